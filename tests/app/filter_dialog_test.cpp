// The advanced filter dialog is opened for real on the test thread while a second thread
// drives it with the messages its controls would send, and reads its controls back.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "../../app/filter_dialog.h"
#include "../../app/options_store.h"
#include "../../app/program_texts.h"
#include "../../framework/core/application.h"
#include "../../framework/core/dialog_helpers.h"
#include "../../framework/core/message_box.h"
#include "../support/dialog_driver.h"

namespace {

// Both sizes come from the record itself, so each comparison covers every byte of its field; the
// full-list test asserts that the objects field is 1024 bytes.
constexpr size_t kObjectsSize = sizeof(OptionsRecord::ExcludeObjects);
// The long-list tests treat this field as 260 bytes: a 260-byte list is described as the whole
// field.
constexpr size_t kExtensionsSize = sizeof(OptionsRecord::ExcludeExtensions);
const char kProduct[] = "FilterTestProduct";
// SetUp fills all of g_options with this byte, so any byte the dialog writes outside a list shows
// up in Stored() or in a whole-record memcmp.
const uint8_t kFill = 0x5A;   // bytes the dialog must never touch

// ---- the picker stand-in -------------------------------------------------------------

struct PickerAnswer {
    // A result of 2 counts as a cancel: FakePicker then leaves the caller's text buffer as it was.
    int result;
    std::string name;
};

// The arguments of one picker call, kept so a test can check them after the dialog has made its
// calls.
struct PickerCall {
    HWND owner;
    int mode;
    bool textEmpty;
    bool listGiven;
};

// Answers are consumed front first, one per call of the picker; SetUp clears both containers so no
// test sees another's leftovers.
std::deque<PickerAnswer> s_answers;
std::vector<PickerCall> s_calls;

// Records the call, then hands out the next queued answer; an empty queue answers 2, like a
// cancelled picker. The caller's text buffer must hold at least 260 bytes, since index 259 is
// written.
int FakePicker(HINSTANCE, HWND owner, int pickerMode, char* text, LPITEMIDLIST* list) {
    s_calls.push_back({owner, pickerMode, text[0] == 0, list != nullptr});
    if (s_answers.empty()) return 2;
    PickerAnswer answer = s_answers.front();
    s_answers.pop_front();
    if (answer.result != 2) {
        // strncpy leaves no terminator when the name has 259 or more characters, so the next line
        // always closes the buffer.
        strncpy(text, answer.name.c_str(), 259);
        text[259] = 0;
    }
    return answer.result;
}

// Control 1025 is the object list: a double click on it sends LBN_DBLCLK, and items, selection and
// removal are all read or driven through it.
std::vector<std::string> Items(HWND dialog) { return ListItems(dialog, 1025); }
std::string Selected(HWND dialog) { return SelectedItem(dialog, 1025); }
void Select(HWND dialog, int index) { SelectItem(dialog, 1025, index); }
std::string Text(HWND window, int id) { return ControlText(window, id); }
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// Checks that a window is the refusal box of a full list, then closes it.
void ExpectFullListBox(HWND dialog, HWND box) {
    // ASSERT inside a void helper only returns from the helper, so the remaining checks are
    // skipped when no box appeared.
    ASSERT_NE(nullptr, box) << "no refusal";
    // The box must be owned by the filter dialog, not by an edit dialog or the desktop.
    EXPECT_EQ(dialog, GetWindow(box, GW_OWNER));
    EXPECT_EQ(kProduct, Caption(box));
    EXPECT_EQ("The list of excluded objects is full.", Text(box, kMessageBoxFirstLine));
    EXPECT_EQ("Remove an object before adding another one.", Text(box, kMessageBoxMoreLines));
}

// Uses an explicit length so zero bytes inside the field are kept and compared, not treated as its
// end.
std::string Field(const char* field, size_t size) { return std::string(field, size); }

// Bytes of a stored list followed by the untouched fill up to the field's size.
std::string Stored(const std::string& list, size_t size) { return list + std::string(size - list.size(), (char)kFill); }

// Each test swaps in a known text table, product name, picker and a fill-patterned options record,
// then restores all of them in TearDown.
class FilterDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The text table must be installed before the refusal texts can be looked up; the next
        // line stops the test early if the full-list text is missing.
        App().texts.SetTextTable(0, g_programTexts);
        ASSERT_NE(nullptr, App().GetText(kTextFilterFull, 0));
        saved_ = g_options;
        savedPicker_ = g_filterObjectPicker;
        strcpy(savedProduct_, App().productName);
        strcpy(App().productName, kProduct);
        // Done after saved_ is taken, so TearDown restores the real options and not the fill
        // pattern.
        memset(&g_options, kFill, sizeof(g_options));
        // Add then calls FakePicker; only the shell-picker test puts the saved picker back.
        g_filterObjectPicker = FakePicker;
        s_answers.clear();
        s_calls.clear();
    }
    void TearDown() override {
        g_options = saved_;
        g_filterObjectPicker = savedPicker_;
        strcpy(App().productName, savedProduct_);
    }

    // Copies only the list's bytes, leaving the fill after them; the list must fit the field.
    static void SetList(char* field, const std::string& list) { memcpy(field, list.data(), list.size()); }

    // Runs the dialog on this thread while drive(dialog) works it from another; whatever
    // drive leaves open is cancelled. Returns the dialog's result.
    INT_PTR Run(const std::function<void(HWND)>& drive) {
        return RunDriven("Advanced Filter",
                         [] { return RunModalDialog(nullptr, kFilterDialogId, ExclusionFilterDialog, 0); }, drive);
    }

    // A whole-record copy restored in TearDown, because every test writes into g_options.
    OptionsRecord saved_;
    ObjectPicker savedPicker_ = nullptr;
    // strcpy in SetUp and TearDown relies on the product name fitting these 260 bytes.
    char savedProduct_[260] = {};
};

TEST_F(FilterDialogTest, OpeningShowsBothListsAndOkStoresThemBack) {
    SetList(g_options.ExcludeExtensions, std::string("exe\0lnk\0\0", 9));
    // The names are stored out of order; the list shows them sorted.
    SetList(g_options.ExcludeObjects, std::string("zeta\0Alpha\0mid\0\0", 16));
    OptionsRecord expected = g_options;

    const INT_PTR result = Run([](HWND dialog) {
        // Stored extensions are shown as one line joined by ", ".
        EXPECT_EQ("exe, lnk", Text(dialog, 1021));
        EXPECT_EQ((std::vector<std::string>{"Alpha", "mid", "zeta"}), Items(dialog));
        // With nothing selected, Edit (1009) and Remove (1010) are disabled while Add (1007) stays
        // available.
        EXPECT_EQ("<none>", Selected(dialog));
        EXPECT_FALSE(Enabled(dialog, 1009));
        EXPECT_FALSE(Enabled(dialog, 1010));
        EXPECT_TRUE(Enabled(dialog, 1007));
        Press ok(dialog, IDOK);
        // A plain OK opens no box.
        EXPECT_EQ(nullptr, ok.Opened());
    });
    // 1 is IDOK's value: the dialog ended through OK.
    EXPECT_EQ(1, result);
    // The names in list order, then two zero bytes; the rest of each field is the
    // extension's and stays as it was, as does every other byte of the record.
    EXPECT_EQ(Stored(std::string("Alpha\0mid\0zeta\0\0\0", 17), kObjectsSize),
              Field(g_options.ExcludeObjects, kObjectsSize));
    EXPECT_EQ(Stored(std::string("exe\0lnk\0\0", 9), kExtensionsSize),
              Field(g_options.ExcludeExtensions, kExtensionsSize));
    // Taking the objects field from the result makes the memcmp check only that every other byte
    // of the record kept its value.
    memcpy(expected.ExcludeObjects, g_options.ExcludeObjects, kObjectsSize);
    EXPECT_EQ(0, memcmp(&expected, &g_options, sizeof(expected)));
}

TEST_F(FilterDialogTest, OkParsesTheTypedExtensions) {
    SetList(g_options.ExcludeExtensions, std::string("\0\0", 2));
    SetList(g_options.ExcludeObjects, std::string("\0\0", 2));
    EXPECT_EQ(1, Run([](HWND dialog) {
        EXPECT_EQ("", Text(dialog, 1021));
        EXPECT_TRUE(Items(dialog).empty());
        // Traced through the expected result: "*.tmp" loses its "*." to give tmp, " bak" gives
        // bak, the empty entry between the commas is dropped, and "*.*" is stored as "*".
        SetDlgItemTextA(dialog, 1021, "*.tmp, bak,,*.*");
        Press ok(dialog, IDOK);
    }));
    EXPECT_EQ(Stored(std::string("tmp\0bak\0*\0\0", 11), kExtensionsSize),
              Field(g_options.ExcludeExtensions, kExtensionsSize));
    // OK also rewrites an empty object list as the same two zero bytes.
    EXPECT_EQ(Stored(std::string("\0\0", 2), kObjectsSize), Field(g_options.ExcludeObjects, kObjectsSize));
}

// Lists as long as the field holds, shown whole (more characters than a path) and stored
// back entry for entry: OK without changes changes nothing.
TEST_F(FilterDialogTest, OkWithoutChangesStoresTheSameEntriesHoweverLongTheList) {
    std::string html, full;
    for (int i = 0; i < 51; ++i) html += std::string("html", 5);
    html += '\0';                                             // 256 bytes, 305 characters as text
    for (int i = 0; i < 129; ++i) full += std::string(1, char('a' + i % 26)) + '\0';
    full += '\0';                                             // 259 bytes: one-letter entries
    // substr(2) drops the first "a\0", so the first entry becomes "ab", one byte longer, bringing
    // the list to 260 bytes.
    full = std::string("ab\0", 3) + full.substr(2);           // and 260, the whole field
    ASSERT_EQ(260u, full.size());
    for (const std::string& list : {html, full}) {
        SCOPED_TRACE(list.size());
        // Refilled each round because the previous round's OK wrote into the record.
        memset(&g_options, kFill, sizeof(g_options));
        SetList(g_options.ExcludeExtensions, list);
        SetList(g_options.ExcludeObjects, std::string("\0\0", 2));
        const OptionsRecord before = g_options;
        std::string shown;
        EXPECT_EQ(1, Run([&](HWND dialog) {
            shown = Text(dialog, 1021);
            Press ok(dialog, IDOK);
            EXPECT_EQ(nullptr, ok.Opened());
        }));
        // The shown text is longer than a path buffer, so the extension box must hold more than
        // 259 characters.
        EXPECT_GT(shown.size(), 259u);
        EXPECT_EQ(Field(before.ExcludeExtensions, kExtensionsSize), Field(g_options.ExcludeExtensions, kExtensionsSize));
    }
}

// A typed list that does not fit the field is refused, never cut (a cut "html" would
// exclude ".h" files): the dialog stays open and nothing is stored.
TEST_F(FilterDialogTest, TypedExtensionsThatDoNotFitAreRefused) {
    SetList(g_options.ExcludeExtensions, std::string("exe\0\0", 5));
    SetList(g_options.ExcludeObjects, std::string("keep\0\0", 6));
    const OptionsRecord before = g_options;
    std::string typed;
    for (int i = 0; i < 52; ++i) typed += "*.html, ";   // 52 x 5 bytes: one entry too many
    // 52 entries of "html\0" take 260 bytes, and the closing zero makes 261. The expected result
    // is 2 because the dialog is finally closed with Cancel.
    EXPECT_EQ(2, Run([&](HWND dialog) {
        SetDlgItemTextA(dialog, 1021, typed.c_str());
        {
            Press ok(dialog, IDOK);
            ASSERT_NE(nullptr, ok.Opened()) << "no refusal";
            EXPECT_EQ(dialog, GetWindow(ok.Opened(), GW_OWNER));
            EXPECT_EQ("The list of excluded extensions is too long.", Text(ok.Opened(), kMessageBoxFirstLine));
            // Closing the box returns to the still-open filter dialog.
            EXPECT_TRUE(ok.Close(IDOK));
        }
        EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog closed";
        EXPECT_EQ(typed, Text(dialog, 1021)) << "the typed text is kept for the user to shorten";
        Press cancel(dialog, IDCANCEL);
    }));
    // A refused OK stores nothing, not even the untouched object list.
    EXPECT_EQ(0, memcmp(&before, &g_options, sizeof(before)));
}

TEST_F(FilterDialogTest, AddTakesEachPickedNameOnceWhateverItsLetterCase) {
    SetList(g_options.ExcludeObjects, std::string("Music\0\0", 7));
    struct Step {
        PickerAnswer answer;
        std::vector<std::string> items;
        const char* selected;
    };
    // Each step is one press of Add, taking the next queued answer, followed by the list and
    // selection it must leave.
    const Step steps[] = {
        {{1, "Documents"}, {"Documents", "Music"}, "Documents"},
        {{1, "MUSIC"}, {"Documents", "Music"}, "Music"},       // found, selected, not added
        {{2, "Cancelled"}, {"Documents", "Music"}, "Music"},   // the picker was cancelled
        {{1, ""}, {"Documents", "Music"}, "Music"},            // no name: nothing to exclude
        {{1, "Archive"}, {"Archive", "Documents", "Music"}, "Archive"},
    };
    // Queued before Run starts, because FakePicker is called from the dialog while the driver only
    // presses buttons.
    for (const Step& step : steps) s_answers.push_back(step.answer);

    EXPECT_EQ(1, Run([&](HWND dialog) {
        for (const Step& step : steps) {
            Press add(dialog, 1007);
            // The fake picker shows no window, so pressing Add opens nothing.
            EXPECT_EQ(nullptr, add.Opened()) << step.answer.name;
            ASSERT_TRUE(add.Finish());
            EXPECT_EQ(step.items, Items(dialog)) << step.answer.name;
            EXPECT_EQ(step.selected, Selected(dialog)) << step.answer.name;
            // Every step leaves an item selected, even a cancel or an empty name, so Edit and
            // Remove stay enabled.
            EXPECT_TRUE(Enabled(dialog, 1009));
            EXPECT_TRUE(Enabled(dialog, 1010));
        }
        // One picker call per press, including the cancelled one and the one with an empty name.
        ASSERT_EQ(std::size(steps), s_calls.size());
        for (const PickerCall& call : s_calls) {
            EXPECT_EQ(dialog, call.owner);
            EXPECT_EQ(0, call.mode);
            // Each call starts with an empty name buffer, mode 0 and no item ID list pointer.
            EXPECT_TRUE(call.textEmpty);
            EXPECT_FALSE(call.listGiven);
        }
        Press ok(dialog, IDOK);
    }));
    // Traced: "Archive\0" 8 + "Documents\0" 10 + "Music\0" 6 = 24 bytes, then the two closing
    // zeros make 26.
    EXPECT_EQ(Stored(std::string("Archive\0Documents\0Music\0\0\0", 26), kObjectsSize),
              Field(g_options.ExcludeObjects, kObjectsSize));
}

TEST_F(FilterDialogTest, EditReplacesTheSelectedNameUnlessEmptiedOrCancelled) {
    SetList(g_options.ExcludeObjects, std::string("beta\0delta\0\0", 12));
    EXPECT_EQ(1, Run([](HWND dialog) {
        Select(dialog, 1);
        EXPECT_TRUE(Enabled(dialog, 1009));
        {
            Press edit(dialog, 1009);
            ASSERT_NE(nullptr, edit.Opened());
            EXPECT_EQ("Edit Object", Caption(edit.Opened()));
            // The edit box opens holding the selected name; index 1 is delta.
            EXPECT_EQ("delta", Text(edit.Opened(), 1032));
            SetDlgItemTextA(edit.Opened(), 1032, "alpha");
            ASSERT_TRUE(edit.Close(IDOK));
        }
        // The renamed item takes its sorted place and stays selected.
        EXPECT_EQ((std::vector<std::string>{"alpha", "beta"}), Items(dialog));
        EXPECT_EQ("alpha", Selected(dialog));

        Select(dialog, 1);
        {
            Press edit(dialog, 1009);
            ASSERT_NE(nullptr, edit.Opened());
            // An emptied name is not stored: the old item stays.
            SetDlgItemTextA(edit.Opened(), 1032, "");
            ASSERT_TRUE(edit.Close(IDOK));
        }
        EXPECT_EQ((std::vector<std::string>{"alpha", "beta"}), Items(dialog));

        // A double click on an item edits it too; Cancel keeps it.
        Select(dialog, 1);
        {
            // A double click on the list opens the same edit dialog as the Edit button.
            Press doubleClick(dialog, 1025, LBN_DBLCLK);
            ASSERT_NE(nullptr, doubleClick.Opened());
            EXPECT_EQ("beta", Text(doubleClick.Opened(), 1032));
            SetDlgItemTextA(doubleClick.Opened(), 1032, "gamma");
            ASSERT_TRUE(doubleClick.Close(IDCANCEL));
        }
        EXPECT_EQ((std::vector<std::string>{"alpha", "beta"}), Items(dialog));
        Press ok(dialog, IDOK);
    }));
    EXPECT_EQ(Stored(std::string("alpha\0beta\0\0\0", 13), kObjectsSize), Field(g_options.ExcludeObjects, kObjectsSize));
}

TEST_F(FilterDialogTest, RemoveDeletesTheSelectionAndAnEmptyListIsTwoZeroBytes) {
    SetList(g_options.ExcludeObjects, std::string("one\0two\0\0", 9));
    EXPECT_EQ(1, Run([](HWND dialog) {
        Select(dialog, 0);
        { Press remove(dialog, 1010); }
        EXPECT_EQ((std::vector<std::string>{"two"}), Items(dialog));
        // Removing clears the selection, which turns Edit and Remove off again.
        EXPECT_EQ("<none>", Selected(dialog));
        EXPECT_FALSE(Enabled(dialog, 1009));
        EXPECT_FALSE(Enabled(dialog, 1010));
        { Press remove(dialog, 1010); }   // nothing selected: nothing removed
        EXPECT_EQ((std::vector<std::string>{"two"}), Items(dialog));
        Select(dialog, 0);
        { Press remove(dialog, 1010); }
        EXPECT_TRUE(Items(dialog).empty());
        Press ok(dialog, IDOK);
    }));
    // The list ends at once; what follows the closing zeros is never read.
    const std::string field = Field(g_options.ExcludeObjects, kObjectsSize);
    // An empty list is stored as its two closing zeros alone.
    EXPECT_EQ(std::string("\0\0", 2), field.substr(0, 2));
    // Only bytes from offset 9 on, past the old 9-byte list, are checked for the fill; bytes 2 to
    // 8 may hold anything.
    EXPECT_EQ(std::string(kObjectsSize - 9, (char)kFill), field.substr(9)) << "nothing written past the old list";
}

TEST_F(FilterDialogTest, CancelLeavesTheWholeRecordAsItWasAtOpening) {
    SetList(g_options.ExcludeExtensions, std::string("exe\0\0", 5));
    SetList(g_options.ExcludeObjects, std::string("keep\0drop\0\0", 11));
    const OptionsRecord before = g_options;
    // One answer for the single Add press below.
    s_answers.push_back({1, "added"});
    EXPECT_EQ(2, Run([](HWND dialog) {
        { Press add(dialog, 1007); }
        Select(dialog, 1);
        { Press remove(dialog, 1010); }
        SetDlgItemTextA(dialog, 1021, "*.*");
        // The changes are visible in the dialog before Cancel throws them away.
        EXPECT_EQ((std::vector<std::string>{"added", "keep"}), Items(dialog));
        Press cancel(dialog, IDCANCEL);
    }));
    EXPECT_EQ(0, memcmp(&before, &g_options, sizeof(before)));
}

// Names of 259 characters fill the 1024 bytes after three; the room left then takes one
// name of 241 characters exactly, and nothing more.
TEST_F(FilterDialogTest, AFullListRefusesMoreNamesAndStaysInsideTheField) {
    SetList(g_options.ExcludeObjects, std::string("\0\0", 2));
    const std::string last(241, 'z');
    // Each 259-character name takes 260 bytes with its terminator.
    for (char c = 'a'; c <= 'e'; ++c) s_answers.push_back({1, std::string(259, c)});

    EXPECT_EQ(1, Run([&](HWND dialog) {
        int added = 0;
        // Presses Add until a refusal appears. Three names use 780 bytes; a fourth would need 260
        // more plus the two closing zeros, 1042, more than 1024.
        for (;;) {
            Press add(dialog, 1007);
            if (add.Opened()) {
                ExpectFullListBox(dialog, add.Opened());
                ASSERT_TRUE(add.Close(IDOK));
                break;
            }
            // Stops the loop if no refusal ever comes.
            ASSERT_LT(++added, 5);
        }
        EXPECT_EQ(3, added);
        EXPECT_EQ(3u, Items(dialog).size());

        // Drops the unused 'e' name so the next three presses get known answers.
        s_answers.clear();
        s_answers.push_back({1, last});
        s_answers.push_back({1, "y"});
        // 259 'A's match the stored 'a' name when letter case is ignored, so it is found and needs
        // no room.
        s_answers.push_back({1, std::string(259, 'A')});   // already there: selected, needs no room
        {
            // Room left is 1024 - 780 - 2 = 242: the 241-character name plus its terminator fills
            // it exactly.
            Press add(dialog, 1007);
            EXPECT_EQ(nullptr, add.Opened());
        }
        {
            // Even "y" needs two bytes, and none are left.
            Press add(dialog, 1007);
            ExpectFullListBox(dialog, add.Opened());
            ASSERT_TRUE(add.Close(IDOK));
        }
        {
            Press add(dialog, 1007);
            EXPECT_EQ(nullptr, add.Opened());
            EXPECT_EQ(std::string(259, 'a'), Selected(dialog));
        }
        // Editing a name longer is refused as well, and the name stays.
        Select(dialog, 3);
        {
            Press edit(dialog, 1009);
            ASSERT_NE(nullptr, edit.Opened());
            SetDlgItemTextA(edit.Opened(), 1032, (last + "z").c_str());
            // OK is posted rather than pressed so the driver can wait for the refusal box while
            // the edit dialog is still open.
            PostMessageA(edit.Opened(), WM_COMMAND, IDOK, 0);
            HWND box = WaitForOwnedDialog(dialog, edit.Opened());
            ExpectFullListBox(dialog, box);
            // When no box appeared, ExpectFullListBox has already failed the test.
            if (box) PostMessageA(box, WM_COMMAND, IDOK, 0);
            ASSERT_TRUE(edit.Finish());
        }
        // Sorted, the four names are the a, b, c and z runs, so index 3 is still the unchanged
        // 241-character name.
        EXPECT_EQ(last, Items(dialog)[3]);
        Press ok(dialog, IDOK);
        EXPECT_EQ(nullptr, ok.Opened());
    }));

    // 3 × 260 + 242 + 2 = 1024 bytes, the whole field.
    const std::string expected = std::string(259, 'a') + '\0' + std::string(259, 'b') + '\0' +
                                 std::string(259, 'c') + '\0' + last + '\0' + std::string(2, '\0');
    ASSERT_EQ(kObjectsSize, expected.size());
    EXPECT_EQ(expected, Field(g_options.ExcludeObjects, kObjectsSize));
    // IncludeAllExtensions' first four bytes keep the fill: a full list changed nothing outside
    // its field.
    EXPECT_EQ(Stored("", 4), std::string((const char*)&g_options.IncludeAllExtensions, 4));
}

// A stored field without terminators is read only inside the field. Its name cannot be
// written back with the closing zeros, so OK refuses until it is removed.
TEST_F(FilterDialogTest, AFieldWithoutTerminatorsIsReadInsideItAndNotCutOnOk) {
    // No zero byte anywhere in the field.
    memset(g_options.ExcludeObjects, 'q', kObjectsSize);
    EXPECT_EQ(1, Run([](HWND dialog) {
        // The name is read two bytes short of the field's end, which leaves room for the closing
        // zeros.
        EXPECT_EQ((std::vector<std::string>{std::string(kObjectsSize - 2, 'q')}), Items(dialog));
        Select(dialog, 0);
        {
            // Too long for the 259-character edit box: not edited.
            Press edit(dialog, 1009);
            // The edit dialog is not opened for a name longer than its 259-character box.
            EXPECT_EQ(nullptr, edit.Opened());
        }
        {
            Press ok(dialog, IDOK);
            ExpectFullListBox(dialog, ok.Opened());
            ASSERT_TRUE(ok.Close(IDOK));
        }
        EXPECT_TRUE(IsWindow(dialog));
        // The refused OK has not written the field while the dialog stays open.
        EXPECT_EQ(std::string(kObjectsSize, 'q'), Field(g_options.ExcludeObjects, kObjectsSize));
        Select(dialog, 0);
        { Press remove(dialog, 1010); }
        Press ok(dialog, IDOK);
        EXPECT_EQ(nullptr, ok.Opened());
    }));
    // Only the two closing zeros are written; the rest of the old bytes stay.
    EXPECT_EQ(std::string("\0\0", 2) + std::string(kObjectsSize - 2, 'q'), Field(g_options.ExcludeObjects, kObjectsSize));
    EXPECT_EQ(Stored("", 4), std::string((const char*)&g_options.IncludeAllExtensions, 4));
}

// A stored name longer than the edit box cannot be edited, but OK writes it back whole.
TEST_F(FilterDialogTest, ALongStoredNameIsKeptWholeButNotEdited) {
    // 300 characters, more than the edit box's 259.
    const std::string longName(300, 'L');
    SetList(g_options.ExcludeObjects, "short" + std::string(1, '\0') + longName + std::string(2, '\0'));
    EXPECT_EQ(1, Run([&](HWND dialog) {
        EXPECT_EQ((std::vector<std::string>{longName, "short"}), Items(dialog));
        Select(dialog, 0);
        {
            Press edit(dialog, 1009);
            EXPECT_EQ(nullptr, edit.Opened());
        }
        EXPECT_EQ((std::vector<std::string>{longName, "short"}), Items(dialog));
        Press ok(dialog, IDOK);
    }));
    // Sorted first ('L' before 's') and stored with every one of its 300 characters.
    EXPECT_EQ(Stored(longName + '\0' + "short" + std::string(3, '\0'), kObjectsSize),
              Field(g_options.ExcludeObjects, kObjectsSize));
}

// Runs the edit dialog alone, passing the name buffer as its lParam, to check what OK and Cancel
// do to that buffer.
TEST(EditObjectDialog, OkCopiesTheBoxIntoTheBufferAndCancelLeavesIt) {
    struct Case {
        int button;
        const char* typed;
        INT_PTR result;
        std::string buffer;
    };
    const Case cases[] = {
        {IDOK, "Renamed", 1, "Renamed"},
        {IDCANCEL, "Renamed", 2, "Original"},
        {IDOK, "", 1, ""},
    };
    for (const Case& c : cases) {
        // 260 bytes: the box's 259-character limit plus the terminator.
        char buffer[260] = "Original";
        const DWORD thread = GetCurrentThreadId();
        std::string shown;
        LRESULT limit = 0;
        // A second thread drives the dialog because RunModalDialog blocks this thread until the
        // dialog ends.
        std::thread driver([&] {
            HWND dialog = WaitForThreadWindow(thread, "Edit Object", 10000);
            if (!dialog) return;
            shown = Text(dialog, 1032);
            limit = SendDlgItemMessageA(dialog, 1032, EM_GETLIMITTEXT, 0, 0);
            SetDlgItemTextA(dialog, 1032, c.typed);
            // Posted, not sent, so the driver does not wait on the dialog's thread and can finish
            // before join.
            PostMessageA(dialog, WM_COMMAND, c.button, 0);
        });
        const INT_PTR result = RunModalDialog(nullptr, kObjectNameDialogId, EditObjectDialog, (LPARAM)buffer);
        driver.join();
        EXPECT_EQ("Original", shown);
        // The box accepts at most 259 characters, so a typed name always fits the buffer.
        EXPECT_EQ(259, limit);
        EXPECT_EQ(c.result, result) << c.typed;
        EXPECT_EQ(c.buffer, buffer) << c.button;
    }
}

// The real picker: the first object under the desktop is added by its name in the folder.
TEST_F(FilterDialogTest, AddWithTheShellPickerStoresThePickedName) {
    // Restores the shell's picker, which SetUp saved.
    g_filterObjectPicker = savedPicker_;
    SetList(g_options.ExcludeObjects, std::string("\0\0", 2));
    std::string picked;
    EXPECT_EQ(1, Run([&](HWND dialog) {
        Press add(dialog, 1007);
        HWND picker = add.Opened();
        ASSERT_NE(nullptr, picker) << "the picker did not open";
        EXPECT_EQ("Select Object", Caption(picker));
        // Control 1000 in the picker is its tree; the test takes the tree's root as the desktop
        // and selects the root's first child.
        HWND tree = GetDlgItem(picker, 1000);
        HTREEITEM root = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
        HTREEITEM first = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)root);
        ASSERT_NE(nullptr, first) << "the desktop shows no objects";
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)first);
        char text[260] = "";
        TVITEMA item = {};
        item.mask = TVIF_TEXT;
        item.hItem = first;
        item.pszText = text;
        item.cchTextMax = sizeof(text);
        SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&item);
        picked = item.pszText ? item.pszText : "";
        ASSERT_FALSE(picked.empty());
        // Selecting an object enables the picker's OK.
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(picker, IDOK)));
        ASSERT_TRUE(add.Close(IDOK));
        EXPECT_EQ((std::vector<std::string>{picked}), Items(dialog));
        EXPECT_EQ(picked, Selected(dialog));
        Press ok(dialog, IDOK);
    }));
    // The picked name, its terminator, then the two closing zeros.
    EXPECT_EQ(Stored(picked + std::string(3, '\0'), kObjectsSize), Field(g_options.ExcludeObjects, kObjectsSize));
}

}  // namespace
