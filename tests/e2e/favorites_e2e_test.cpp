// The favourites dialog in the real program: opened with the options dialog's "Edit"
// button, worked with window messages, its results read back from the FAV series.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <string>
#include <vector>

#include "../support/installation.h"
#include "../support/window_driver.h"

namespace {

// The options dialog's "Edit" button shares the value 1060 with kAddPath; the two live in
// different dialogs, so the ids do not clash.
constexpr int kEditFavorites = 1060;   // in the options dialog
// Control ids inside the favourites dialog, used against its window handle only.
enum : int {
    kPathBox = 1067,
    kList = 1059,
    kAddPath = 1060,
    kSeparatorButton = 1062,
    kRemove = 1061,
    kUp = 1011,
    kAddObject = 1063,
};
// The stored form of a separator: four bytes, each 0xFF, which is what the FAV file after a
// separator must hold byte for byte.
const std::string kSeparatorRecord("\xFF\xFF\xFF\xFF", 4);
// A separator appears in the list box as 32 hyphens, so item texts are compared against this.
const std::string kSeparatorText(32, '-');

// Each favourite has its own numbered file in the data folder; for example, i = 2 gives
// "FAV2.dcf".
std::string FavFile(const TestInstallation& install, int i) {
    return install.DataFile("FAV" + std::to_string(i) + ".dcf");
}

// The parsing name the test's own shell gives a stored list.
std::string NameOfList(const std::string& bytes) {
    // The bytes are taken as an item id list relative to the desktop. Fewer than two bytes cannot
    // even hold the list's ending, so they give "<no list>", as does a missing desktop folder.
    IShellFolder* desktop = nullptr;
    if (bytes.size() < 2 || FAILED(SHGetDesktopFolder(&desktop))) return "<no list>";
    STRRET answer = {};
    // Stays "<no name>" when the shell cannot name the list, so a caller can tell that failure
    // from a missing list.
    char name[MAX_PATH] = "<no name>";
    // SHGDN_FORPARSING gives a folder's full file-system path, which is what Folder() returns.
    if (SUCCEEDED(desktop->GetDisplayNameOf(reinterpret_cast<LPCITEMIDLIST>(bytes.data()), SHGDN_FORPARSING, &answer)))
        StrRetToBufA(&answer, reinterpret_cast<LPCITEMIDLIST>(bytes.data()), name, sizeof(name));
    // Reached only after SHGetDesktopFolder succeeded, since the early return covers its failure.
    desktop->Release();
    return name;
}


std::vector<std::string> Items(HWND dialog) { return ListBoxItems(dialog, kList); }

// LB_SETCURSEL sends no notification to the owner, so LBN_SELCHANGE is sent by hand to let the
// dialog react to the new selection as it would to a user's click.
void Select(HWND dialog, int index) {
    SendDlgItemMessageA(dialog, kList, LB_SETCURSEL, index, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kList, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, kList)));
}

class FavoritesE2E : public ::testing::Test {
protected:
    // Every test starts with the folders "First" and "Second" in the installation's temporary
    // folder; a failure here stops the test.
    void SetUp() override {
        for (const char* name : {"First", "Second"}) ASSERT_TRUE(MakeFolders(Folder(name)));
    }

    std::string Folder(const char* name) { return install.Temp().File(name); }

    // Keeps the options dialog in options_ for Finish. The click is posted so this thread can go
    // on to wait for the modal favourites dialog it opens.
    HWND OpenFavorites(RunningProgram& program) {
        options_ = program.WaitForWindow("Plexaro", "#32770");
        if (!options_) {
            ADD_FAILURE() << "the options dialog did not appear";
            return nullptr;
        }
        PostClick(options_, kEditFavorites);
        HWND favorites = WaitForOwnedDialog(program.ProcessId(), options_);
        EXPECT_NE(nullptr, favorites) << "the favourites dialog did not open";
        return favorites;
    }

    static void AddPath(HWND favorites, const std::string& path) {
        SetText(favorites, kPathBox, path);
        ClickButton(favorites, kAddPath);
    }

    // Closes the favourites dialog with a button and the options dialog with OK.
    void Finish(RunningProgram& program, HWND favorites, int button) {
        // The options dialog gets its OK only after the favourites dialog is gone, and the program
        // must then end cleanly before the tests read the FAV files.
        ClickButton(favorites, button);
        EXPECT_TRUE(WaitGone(favorites));
        ClickButton(options_, IDOK);
        program.ExpectCleanExit();
    }

    TestInstallation install;
    // Null until OpenFavorites has found the options dialog.
    HWND options_ = nullptr;
};

// A path, an object from the picker and a separator, reordered, reach FAV0..FAV2 in the
// list's order; a restart shows the same list.
TEST_F(FavoritesE2E, AddedFavouritesAreStoredInOrderAndComeBackAfterARestart) {
    // Outlives the first program so the restarted one can be compared with it.
    std::vector<std::string> shown;
    {
        RunningProgram program("");
        HWND favorites = OpenFavorites(program);
        ASSERT_NE(nullptr, favorites);
        // An empty start makes the positions 0..2 below predictable.
        ASSERT_TRUE(Items(favorites).empty());
        AddPath(favorites, Folder("First"));

        // Posted because the picker is modal and the wait below must run meanwhile.
        PostClick(favorites, kAddObject);
        HWND picker = WaitForOwnedDialog(program.ProcessId(), favorites);
        ASSERT_NE(nullptr, picker) << "the picker did not open";
        // The picker's tree control; the root's first child is the first object the desktop shows.
        HWND tree = GetDlgItem(picker, 1000);
        HTREEITEM root = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
        HTREEITEM first = reinterpret_cast<HTREEITEM>(
            SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(root)));
        ASSERT_NE(nullptr, first) << "the desktop shows no objects";
        EXPECT_FALSE(IsEnabled(picker, IDOK)) << "OK waits for a selection";
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(first));
        EXPECT_TRUE(IsEnabled(picker, IDOK));
        ClickButton(picker, IDOK);
        ASSERT_TRUE(WaitGone(picker));
        ASSERT_EQ(2u, Items(favorites).size());
        // Depends on the machine's desktop, so it is read back instead of written into the test.
        const std::string picked = Items(favorites)[1];

        // Trace: the separator goes in after index 0, giving [First, separator, picked]. Up on
        // index 2 then gives [First, picked, separator].
        Select(favorites, 0);
        ClickButton(favorites, kSeparatorButton);   // after "First"
        Select(favorites, 2);
        ClickButton(favorites, kUp);                // the picked object moves above the separator
        shown = Items(favorites);
        EXPECT_EQ((std::vector<std::string>{Folder("First"), picked, kSeparatorText}), shown);
        Finish(program, favorites, IDOK);
    }
    // File-system lists carry the folders' times, which reading them changes: compare what
    // they name.
    EXPECT_EQ(Folder("First"), NameOfList(ReadBytes(FavFile(install, 0))));
    const std::string pickedName = NameOfList(ReadBytes(FavFile(install, 1)));
    EXPECT_NE("<no list>", pickedName);
    EXPECT_NE("<no name>", pickedName);
    EXPECT_EQ(kSeparatorRecord, ReadBytes(FavFile(install, 2)));
    EXPECT_FALSE(FileExists(FavFile(install, 3)));

    // A second program over the same installation must load the three files back into the list.
    RunningProgram program("");
    HWND favorites = OpenFavorites(program);
    ASSERT_NE(nullptr, favorites);
    EXPECT_EQ(shown, Items(favorites)) << "the restarted program shows the stored list";
    // Cancel in the favourites dialog, followed by OK in the options dialog, must leave the stored
    // series untouched.
    Finish(program, favorites, IDCANCEL);
    EXPECT_EQ(kSeparatorRecord, ReadBytes(FavFile(install, 2))) << "the series is still there";
}

// Removing every favourite shrinks the stored series to nothing.
TEST_F(FavoritesE2E, RemovingAllFavouritesLeavesNoRecordBehind) {
    // The series is written directly, in the order Second, separator, First, separator.
    const std::string list = ItemIdListBytes(Folder("Second"));
    ASSERT_FALSE(list.empty());
    const std::string stored[] = {list, kSeparatorRecord, ItemIdListBytes(Folder("First")), kSeparatorRecord};
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(WriteBytes(FavFile(install, i), stored[i]));

    RunningProgram program("");
    HWND favorites = OpenFavorites(program);
    ASSERT_NE(nullptr, favorites);
    EXPECT_EQ((std::vector<std::string>{Folder("Second"), kSeparatorText, Folder("First"), kSeparatorText}),
              Items(favorites));
    // Each pass selects the entry that has moved to the top and removes it.
    for (int i = 0; i < 4; ++i) {
        Select(favorites, 0);
        ClickButton(favorites, kRemove);
    }
    EXPECT_TRUE(Items(favorites).empty());
    Finish(program, favorites, IDOK);
    // Checks one file beyond the four that were written.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(FileExists(FavFile(install, i))) << "FAV" << i;
}

// A path the shell cannot parse gets the message; nothing is added or stored.
TEST_F(FavoritesE2E, AnInvalidPathGivesTheMessageAndAddsNothing) {
    RunningProgram program("");
    HWND favorites = OpenFavorites(program);
    ASSERT_NE(nullptr, favorites);
    // A path below a folder that was never created.
    SetText(favorites, kPathBox, Folder("Missing") + "\\Nowhere");
    // Posted because the message box is modal.
    PostClick(favorites, kAddPath);
    HWND box = WaitForOwnedDialog(program.ProcessId(), favorites);
    ASSERT_NE(nullptr, box) << "no message";
    char caption[64] = "";
    GetWindowTextA(box, caption, sizeof(caption));
    EXPECT_STREQ("Plexaro", caption);
    EXPECT_EQ("Invalid path!", GetText(box, 51002));
    ClickButton(box, IDOK);
    EXPECT_TRUE(WaitGone(box));
    EXPECT_TRUE(Items(favorites).empty());
    Finish(program, favorites, IDOK);
    EXPECT_FALSE(FileExists(FavFile(install, 0)));
}

}  // namespace
