// The favourites dialog opened for real on the test thread, over real folders of a
// temporary tree, driven from a second thread with the messages its controls send.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../app/favorites_dialog.h"
#include "../../app/options_store.h"
#include "../../app/program_texts.h"
#include "../../app/shell_objects.h"
#include "../../framework/core/application.h"
#include "../../framework/core/dialog_helpers.h"
#include "../../framework/core/message_box.h"
#include "../support/dialog_driver.h"
#include "../support/temp_folder.h"

namespace {

// Put into App().productName during SetUp so message boxes can be recognised by their caption.
const char kProduct[] = "FavoritesTestProduct";
// The text the dialog's list shows for a separator entry.
const std::string kSeparator = kFavoritesSeparatorText;

// Gives the same path in another letter case for the duplicate test.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
}

// The parsing name of a table entry, or "<sep>" / "<empty>".
std::string EntryName(LPITEMIDLIST entry) {
    // A null slot is empty; the separator marker is checked before naming because it is not a real
    // item list.
    if (!entry) return "<empty>";
    if (entry == FAVORITE_SEPARATOR) return "<sep>";
    char name[260];
    // Names the entry in parsing form, the same form Path() produces, so table names compare
    // directly with paths.
    GetItemName(g_desktopFolder, entry, name, sizeof(name), SHGDN_FORPARSING);
    return name;
}

std::vector<std::string> Items(HWND dialog) { return ListItems(dialog, kFavoritesList); }
std::string Selected(HWND dialog) { return SelectedItem(dialog, kFavoritesList); }

class FavoritesDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp_.Path().empty());
        // Installs the program's texts so the dialog and its messages show their real strings,
        // such as "Invalid path!".
        App().texts.SetTextTable(0, g_programTexts);
        // Only a desktop folder obtained here is released in TearDown; an existing one is left as
        // found.
        if (!g_desktopFolder) {
            ASSERT_TRUE(SUCCEEDED(SHGetDesktopFolder(&g_desktopFolder)));
            ownDesktop_ = true;
        }
        // The options are changed below and restored whole in TearDown.
        saved_ = g_options;
        strcpy(savedProduct_, App().productName);
        strcpy(App().productName, kProduct);
        // Real folders, so the shell can parse their paths into item lists.
        for (const char* name : {"Alpha", "Beta", "Gamma"}) ASSERT_TRUE(MakeFolders(temp_.File(name)));
        g_options.ShowFavorites = 1;
        // Ten shown slots; tests that need a full or shorter list lower this.
        g_options.FavoriteCount = 10;
        // Starts each test from an empty table.
        FreeFavorites();
    }
    void TearDown() override {
        // Loading with no data folder empties the table and forgets what this test loaded.
        LoadFavorites();
        // Releases whatever the test put into the table, after the reload has cleared what it
        // loaded.
        FreeFavorites();
        // Restored only after the table is freed.
        g_options = saved_;
        strcpy(App().productName, savedProduct_);
        if (ownDesktop_) {
            g_desktopFolder->Release();
            g_desktopFolder = nullptr;
        }
    }

    // The shell's list of a path; the table takes it over.
    static LPITEMIDLIST ListOf(const std::string& path) {
        wchar_t wide[260];
        // ParseDisplayName takes a wide string.
        MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, 260);
        LPITEMIDLIST list = nullptr;
        // On failure the list stays null and the path is reported.
        EXPECT_TRUE(SUCCEEDED(g_desktopFolder->ParseDisplayName(nullptr, nullptr, wide, nullptr, &list, nullptr)))
            << path;
        return list;
    }

    std::vector<std::string> Table() const {
        std::vector<std::string> names;
        // Every slot up to kMaxFavorites, shown or not, so entries beyond FavoriteCount are
        // checked too.
        for (int i = 0; i < kMaxFavorites; ++i) names.push_back(EntryName(g_favorites[i]));
        return names;
    }

    // The names the table is expected to hold: these, then empty slots.
    static std::vector<std::string> Expected(std::vector<std::string> names) {
        names.resize(kMaxFavorites, "<empty>");
        return names;
    }

    // The path box gets the text, then "Add Path" is pressed; returns a window it opened.
    static void AddPath(HWND dialog, const std::string& path) {
        SetDlgItemTextA(dialog, kFavoritesPathBox, path.c_str());
        Press add(dialog, kFavoritesAddPath);
        // Fails when pressing the button opened any window, such as the invalid-path message.
        EXPECT_EQ(nullptr, add.Opened()) << "a message for " << path;
    }

    static INT_PTR Run(const std::function<void(HWND)>& drive) {
        // The dialog runs modally on the test thread while drive gets its handle. The result tests
        // compare with is 1 for IDOK and 2 for IDCANCEL.
        return RunDriven("Favorites", [] { return RunModalDialog(nullptr, kFavoritesDialogId, FavoritesDialog, 0); },
                         drive);
    }

    std::string Path(const char* name) const { return temp_.File(name); }

    // Root of the three folders and of the data folder used by the unlisted-favourites test.
    TempFolder temp_;
    OptionsRecord saved_;
    // Holds the product name so TearDown can put it back.
    char savedProduct_[260] = {};
    bool ownDesktop_ = false;
};

TEST_F(FavoritesDialogTest, OpeningShowsTheShownSlotsWithNamesAndSeparators) {
    g_favorites[0] = ListOf(Path("Alpha"));
    g_favorites[1] = FAVORITE_SEPARATOR;
    g_favorites[2] = ListOf(Path("Beta"));
    g_favorites[3] = ListOf(Path("Gamma"));   // beyond the slots: neither shown nor touched
    g_options.FavoriteCount = 3;
    // Kept to prove OK leaves the pointer in the slot beyond FavoriteCount alone.
    LPITEMIDLIST hidden = g_favorites[3];
    EXPECT_EQ(1, Run([&](HWND dialog) {
        EXPECT_EQ((std::vector<std::string>{Path("Alpha"), kSeparator, Path("Beta")}), Items(dialog));
        EXPECT_EQ("<none>", Selected(dialog));
        // A horizontal extent above 2 shows the list was widened for its names.
        EXPECT_GT(SendDlgItemMessageA(dialog, kFavoritesList, LB_GETHORIZONTALEXTENT, 0, 0), 2)
            << "the list scrolls as far as its widest name";
        SelectItem(dialog, kFavoritesList, 2);
        EXPECT_EQ(Path("Beta"), ControlText(dialog, kFavoritesPathBox)) << "a selected item fills the path box";
        // Selecting the separator also fills the path box, with the separator's text.
        SelectItem(dialog, kFavoritesList, 1);
        EXPECT_EQ(kSeparator, ControlText(dialog, kFavoritesPathBox));
        Press ok(dialog, IDOK);
    }));
    // OK keeps slot 3's Gamma, which was never shown.
    EXPECT_EQ(Expected({Path("Alpha"), "<sep>", Path("Beta"), Path("Gamma")}), Table());
    EXPECT_EQ(hidden, g_favorites[3]);
}

TEST_F(FavoritesDialogTest, AddedPathsAndSeparatorsGoAfterTheSelectionAndOkStoresTheOrder) {
    EXPECT_EQ(1, Run([&](HWND dialog) {
        AddPath(dialog, Path("Alpha"));
        EXPECT_EQ(Path("Alpha"), Selected(dialog)) << "an added item is selected";
        AddPath(dialog, Path("Beta"));
        // Selecting Alpha makes the separator go in directly after it.
        SelectItem(dialog, kFavoritesList, 0);
        { Press separator(dialog, kFavoritesSeparator); }
        EXPECT_EQ((std::vector<std::string>{Path("Alpha"), kSeparator, Path("Beta")}), Items(dialog));
        EXPECT_EQ(kSeparator, Selected(dialog));
        // Clearing the selection with index -1 sends the next addition to the top.
        SendDlgItemMessageA(dialog, kFavoritesList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        AddPath(dialog, Path("Gamma"));
        EXPECT_EQ(Path("Gamma"), Items(dialog)[0]) << "with nothing selected an item goes to the top";
        Press ok(dialog, IDOK);
    }));
    // Gamma went first, then the order built while Alpha was selected.
    EXPECT_EQ(Expected({Path("Gamma"), Path("Alpha"), "<sep>", Path("Beta")}), Table());
}

TEST_F(FavoritesDialogTest, AnObjectAlreadyListedInAnyLetterCaseIsSelectedNotAdded) {
    g_favorites[0] = ListOf(Path("Alpha"));
    g_favorites[1] = ListOf(Path("Beta"));
    EXPECT_EQ(1, Run([&](HWND dialog) {
        // Beta is selected first so a move of the selection to Alpha is visible.
        SelectItem(dialog, kFavoritesList, 1);
        // The lower-case path is matched to the listed Alpha instead of being added.
        AddPath(dialog, Lower(Path("Alpha")));
        EXPECT_EQ((std::vector<std::string>{Path("Alpha"), Path("Beta")}), Items(dialog));
        EXPECT_EQ(Path("Alpha"), Selected(dialog));
        Press ok(dialog, IDOK);
    }));
    EXPECT_EQ(Expected({Path("Alpha"), Path("Beta")}), Table());
}

TEST_F(FavoritesDialogTest, APathTheShellCannotParseGivesTheMessageAndAddsNothing) {
    // 300 characters past the drive, longer than the 260-character buffers used for paths.
    const std::string tooLong = "C:\\" + std::string(300, 'x');
    // A missing folder inside the real tree, a drive letter the test assumes absent, and an
    // over-long path.
    for (const std::string& typed : {Path("Missing\\Folder"), std::string("Q:\\No Drive\\Here"), tooLong}) {
        // No OK is pressed, so each run is expected to end with 2.
        EXPECT_EQ(2, Run([&](HWND dialog) {
            SetDlgItemTextA(dialog, kFavoritesPathBox, typed.c_str());
            Press add(dialog, kFavoritesAddPath);
            HWND box = add.Opened();
            ASSERT_NE(nullptr, box) << "no message for " << typed;
            // The message's caption is the product name set in SetUp.
            EXPECT_EQ(kProduct, Caption(box));
            EXPECT_EQ("Invalid path!", ControlText(box, kMessageBoxFirstLine));
            EXPECT_TRUE(add.Close(IDOK));
            EXPECT_TRUE(Items(dialog).empty()) << typed;
        })) << typed;
    }
    // An empty box does nothing at all.
    EXPECT_EQ(2, Run([&](HWND dialog) { AddPath(dialog, ""); EXPECT_TRUE(Items(dialog).empty()); }));
}

TEST_F(FavoritesDialogTest, UpDownAndRemoveKeepTheSelectionWhereThePartSays) {
    g_favorites[0] = ListOf(Path("Alpha"));
    g_favorites[1] = FAVORITE_SEPARATOR;
    g_favorites[2] = ListOf(Path("Beta"));
    EXPECT_EQ(1, Run([&](HWND dialog) {
        SelectItem(dialog, kFavoritesList, 0);
        { Press up(dialog, kFavoritesUp); }   // already first: nothing moves
        EXPECT_EQ(Path("Alpha"), Items(dialog)[0]);
        { Press down(dialog, kFavoritesDown); }
        { Press down(dialog, kFavoritesDown); }
        EXPECT_EQ((std::vector<std::string>{kSeparator, Path("Beta"), Path("Alpha")}), Items(dialog));
        EXPECT_EQ(Path("Alpha"), Selected(dialog)) << "a moved item stays selected";
        { Press down(dialog, kFavoritesDown); }   // already last
        EXPECT_EQ(Path("Alpha"), Items(dialog)[2]);
        SelectItem(dialog, kFavoritesList, 1);
        { Press up(dialog, kFavoritesUp); }
        EXPECT_EQ((std::vector<std::string>{Path("Beta"), kSeparator, Path("Alpha")}), Items(dialog));
        SelectItem(dialog, kFavoritesList, 1);
        { Press remove(dialog, kFavoritesRemove); }
        EXPECT_EQ(Path("Alpha"), Selected(dialog)) << "the item moving into the place is selected";
        { Press remove(dialog, kFavoritesRemove); }
        EXPECT_EQ("<none>", Selected(dialog)) << "removing the last item leaves no selection";
        EXPECT_EQ((std::vector<std::string>{Path("Beta")}), Items(dialog));
        Press ok(dialog, IDOK);
    }));
    EXPECT_EQ(Expected({Path("Beta")}), Table());
}

TEST_F(FavoritesDialogTest, WithEverySlotTakenNoAddButtonDoesAnything) {
    // Two shown slots, both filled below, so the list is full.
    g_options.FavoriteCount = 2;
    g_favorites[0] = ListOf(Path("Alpha"));
    g_favorites[1] = FAVORITE_SEPARATOR;
    EXPECT_EQ(1, Run([&](HWND dialog) {
        SetDlgItemTextA(dialog, kFavoritesPathBox, Path("Beta").c_str());
        // A press of the object button would open the picker if an item could be added, so no
        // opened window means all three were ignored.
        for (int button : {kFavoritesAddPath, kFavoritesSeparator, kFavoritesAddObject}) {
            Press press(dialog, button);
            EXPECT_EQ(nullptr, press.Opened()) << "button " << button << " opened a window";
        }
        EXPECT_EQ((std::vector<std::string>{Path("Alpha"), kSeparator}), Items(dialog));
        Press ok(dialog, IDOK);
    }));
    EXPECT_EQ(Expected({Path("Alpha"), "<sep>"}), Table());
}

TEST_F(FavoritesDialogTest, CancelAfterChangesLeavesTheTableAsItWas) {
    g_favorites[0] = ListOf(Path("Alpha"));
    g_favorites[1] = ListOf(Path("Beta"));
    // The pointers are kept to prove Cancel leaves the very same lists in the table.
    LPITEMIDLIST first = g_favorites[0], second = g_favorites[1];
    EXPECT_EQ(2, Run([&](HWND dialog) {
        AddPath(dialog, Path("Gamma"));
        { Press separator(dialog, kFavoritesSeparator); }
        SelectItem(dialog, kFavoritesList, 0);
        { Press remove(dialog, kFavoritesRemove); }
        // Two items, plus Gamma and a separator, minus the removed first item, gives 3.
        EXPECT_EQ(3u, Items(dialog).size());
        Press cancel(dialog, IDCANCEL);
    }));
    EXPECT_EQ(first, g_favorites[0]);
    EXPECT_EQ(second, g_favorites[1]);
    EXPECT_EQ(Expected({Path("Alpha"), Path("Beta")}), Table());
}

// Stored favourites that the list does not show (FAV1 could not be accepted, so it and
// FAV2 were never loaded) are removed when a changed list is saved: the user is asked
// first. Cancel keeps the dialog open and the table as it was; OK without changes asks
// nothing.
TEST_F(FavoritesDialogTest, AChangedListThatWouldRemoveUnlistedFavouritesAsksFirst) {
    char savedFolder[260];
    strcpy(savedFolder, App().perUserDataFolder);
    // Restores the per-user data folder even when an ASSERT below leaves the test early.
    struct RestoreFolder {
        char* saved;
        ~RestoreFolder() { strcpy(App().perUserDataFolder, saved); }
    } restoreFolder{savedFolder};
    const std::string data = temp_.File("data");
    // The data folder is pointed into the temporary tree so LoadFavorites reads the files written
    // here.
    strcpy(App().perUserDataFolder, data.c_str());
    LPITEMIDLIST alpha = ListOf(Path("Alpha"));
    ASSERT_NE(nullptr, alpha);
    // FAV0 holds Alpha's item list as bytes, its full size from ItemIdListSize.
    ASSERT_TRUE(WriteBytes(data + "\\FAV0.dcf",
                           std::string(reinterpret_cast<const char*>(alpha), ItemIdListSize(alpha))));
    // The file holds its own copy, so the list built here is freed.
    CoTaskMemFree(alpha);
    ASSERT_TRUE(WriteBytes(data + "\\FAV1.dcf", std::string("\x10\0ab\0\0", 6)));
    ASSERT_TRUE(WriteBytes(data + "\\FAV2.dcf", "\xFF\xFF\xFF\xFF"));
    LoadFavorites();
    // The first unlisted favourite must be number 1, the one the question later names as FAV1.dcf.
    ASSERT_EQ(1, FirstUnlistedFavorite());

    // An unchanged list closes on OK without a question.
    EXPECT_EQ(1, Run([&](HWND dialog) {
        Press ok(dialog, IDOK);
        EXPECT_EQ(nullptr, ok.Opened()) << "nothing changed, nothing to ask";
    }));
    EXPECT_FALSE(FavoritesChanged());

    EXPECT_EQ(1, Run([&](HWND dialog) {
        // The table is not full and nothing is selected, so Beta goes to the top, ahead of the
        // loaded Alpha.
        AddPath(dialog, Path("Beta"));
        {
            Press ok(dialog, IDOK);
            HWND box = ok.Opened();
            ASSERT_NE(nullptr, box) << "no question";
            EXPECT_EQ("Not all stored favorites are in this list!", ControlText(box, kMessageBoxFirstLine));
            EXPECT_NE(std::string::npos, ControlText(box, kMessageBoxMoreLines).find("FAV1.dcf"))
                << ControlText(box, kMessageBoxMoreLines);
            // Cancelling the question must keep the dialog open and leave the table and its
            // changed state untouched.
            EXPECT_TRUE(ok.Close(IDCANCEL));
        }
        EXPECT_TRUE(IsWindowVisible(dialog)) << "Cancel closed the dialog";
        EXPECT_FALSE(FavoritesChanged());
        EXPECT_EQ(Expected({Path("Alpha")}), Table());
        Press ok(dialog, IDOK);
        // The question comes again on the second OK, and accepting it stores the list.
        ASSERT_NE(nullptr, ok.Opened()) << "no question";
        EXPECT_TRUE(ok.Close(IDOK));
    }));
    EXPECT_TRUE(FavoritesChanged());
    // Beta first, then the loaded Alpha.
    EXPECT_EQ(Expected({Path("Beta"), Path("Alpha")}), Table());
}

// The real picker: the first object under the desktop, named in parsing form (or by its
// shown name when it is a virtual folder).
TEST_F(FavoritesDialogTest, AddObjectInsertsThePickedObject) {
    std::string picked;
    EXPECT_EQ(1, Run([&](HWND dialog) {
        Press add(dialog, kFavoritesAddObject);
        HWND picker = add.Opened();
        ASSERT_NE(nullptr, picker) << "the picker did not open";
        EXPECT_EQ("Select Object", Caption(picker));
        HWND tree = GetDlgItem(picker, kPickerTreeId);
        // The tree's root is the desktop; its first child is the object the test picks.
        HTREEITEM root = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
        HTREEITEM first = reinterpret_cast<HTREEITEM>(
            SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(root)));
        ASSERT_NE(nullptr, first) << "the desktop shows no objects";
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(first));
        // Closing the picker with OK inserts the object selected in its tree.
        ASSERT_TRUE(add.Close(IDOK));
        ASSERT_EQ(1u, Items(dialog).size());
        picked = Items(dialog)[0];
        // The list's text for an object without a name; the picked one must have a real name.
        EXPECT_NE("(Name unavailable)", picked);
        EXPECT_EQ(picked, Selected(dialog));
        Press ok(dialog, IDOK);
    }));
    ASSERT_NE(nullptr, g_favorites[0]);
    // The name stored in slot 0 matches the one the dialog showed.
    EXPECT_EQ(picked, EntryName(g_favorites[0])) << "the stored list is the picked object's";
    // Only the picked object was stored, so slot 1 stays empty.
    EXPECT_EQ(nullptr, g_favorites[1]);
}

}  // namespace
