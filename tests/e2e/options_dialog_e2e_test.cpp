// The options dialog of the real program, driven with window messages.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>
#include <cstring>

#include "../../app/options_record.h"
#include "../support/installation.h"
#include "../support/window_driver.h"

namespace {

// Zero-fills first, then copies at most one record: a shorter file leaves the remaining fields
// zero, and a longer one is cut at the record's size.
OptionsRecord ReadOptionsFile(const std::string& path) {
    OptionsRecord record = {};
    std::string bytes = ReadBytes(path);
    memcpy(&record, bytes.data(), bytes.size() < sizeof(record) ? bytes.size() : sizeof(record));
    return record;
}

// Returns false when the key cannot be opened or the value cannot be read; *out receives the
// buffer's text either way.
bool ReadMenuShowDelay(std::string* out) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    char text[64] = "";
    // One byte is held back, so the zero-filled buffer stays terminated even if the stored value
    // lacks its terminator.
    DWORD size = sizeof(text) - 1;
    bool ok = RegQueryValueExA(key, "MenuShowDelay", nullptr, nullptr, (BYTE*)text, &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    *out = text;
    return ok;
}

// Does nothing if the key cannot be created. The size passed includes the terminator, as REG_SZ
// data needs.
void WriteMenuShowDelay(const std::string& value) {
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExA(key, "MenuShowDelay", 0, REG_SZ, (const BYTE*)value.c_str(), (DWORD)value.size() + 1);
    RegCloseKey(key);
}

// Changes the user's real MenuShowDelay, so SetUp saves it and TearDown puts it back. When no
// value existed before, the "400" is left in place.
class OptionsDialogE2E : public ::testing::Test {
protected:
    // The fixed "400" gives every test a known slider start, which shows as "0.4 seconds".
    void SetUp() override {
        hadDelay_ = ReadMenuShowDelay(&savedDelay_);
        WriteMenuShowDelay("400");
    }
    void TearDown() override {
        if (hadDelay_) WriteMenuShowDelay(savedDelay_);
    }

    // Starts the program and waits for its options dialog.
    HWND Open(RunningProgram& program) {
        HWND dialog = program.WaitForWindow("Plexaro", "#32770");
        EXPECT_NE(nullptr, dialog) << "the options dialog did not appear";
        return dialog;
    }

    TestInstallation install;

private:
    bool hadDelay_ = false;
    std::string savedDelay_;
};

// Trace: 400 ms shows as "0.4 seconds", and moving to 700 shows "0.7 seconds". OK then stores 700
// both as the registry text "700" and in MenuDelay.
TEST_F(OptionsDialogE2E, SliderAndOkWriteTheDelayToTheRecordAndTheRegistry) {
    RunningProgram program("");
    HWND dialog = Open(program);
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(400, SliderPosition(dialog, 1027));
    EXPECT_EQ("0.4 seconds", GetText(dialog, 1028));

    SetSlider(dialog, 1027, 700);
    EXPECT_EQ("0.7 seconds", GetText(dialog, 1028));
    ClickButton(dialog, IDOK);
    ASSERT_NO_FATAL_FAILURE(program.ExpectCleanExit(10000));

    std::string delay;
    ASSERT_TRUE(ReadMenuShowDelay(&delay));
    EXPECT_EQ("700", delay);
    EXPECT_EQ(700, ReadOptionsFile(install.DataFile("Options.dcf")).MenuDelay);
}

TEST_F(OptionsDialogE2E, CancelLeavesTheDiskAndTheRegistryAlone) {
    RunningProgram program("");
    HWND dialog = Open(program);
    ASSERT_NE(nullptr, dialog);
    // The start-up has saved by now; this is what must survive the cancelled edits.
    std::string before = ReadBytes(install.DataFile("Options.dcf"));
    ASSERT_EQ(2516u, before.size());

    // One edit of each kind: slider, check box and typed text.
    SetSlider(dialog, 1027, 900);
    SetCheck(dialog, 1034, !IsChecked(dialog, 1034));
    SetText(dialog, 1037, "17");
    ClickButton(dialog, IDCANCEL);
    ASSERT_NO_FATAL_FAILURE(program.ExpectCleanExit(10000));

    // Compared byte for byte with the file as it was before the edits.
    EXPECT_EQ(before, ReadBytes(install.DataFile("Options.dcf")));
    std::string delay;
    ASSERT_TRUE(ReadMenuShowDelay(&delay));
    // Still the value set by SetUp.
    EXPECT_EQ("400", delay);
}

// Typed counts are clamped on Apply, which saves while the dialog stays open.
struct TypedCase { int box; const char* typed; int32_t OptionsRecord::*field; int32_t stored; };

TEST_F(OptionsDialogE2E, ApplySavesWhileTheDialogStaysAndClampsTypedNumbers) {
    // Traced ranges: RecentCount and FavoriteCount are clamped to at most 64, and RecentCount to
    // at least 1. SubOpenAreaWidth is clamped to 16..1024, and ItemHeightAdd keeps -250. Each
    // field is named by a member pointer.
    const TypedCase cases[] = {
        {1037, "0", &OptionsRecord::RecentCount, 1},        {1037, "500", &OptionsRecord::RecentCount, 64},
        {1059, "2000", &OptionsRecord::SubOpenAreaWidth, 1024}, {1059, "7", &OptionsRecord::SubOpenAreaWidth, 16},
        {1045, "-250", &OptionsRecord::ItemHeightAdd, -250}, {1053, "99", &OptionsRecord::FavoriteCount, 64},
        {1053, "12", &OptionsRecord::FavoriteCount, 12},
    };
    RunningProgram program("");
    HWND dialog = Open(program);
    ASSERT_NE(nullptr, dialog);
    for (const TypedCase& c : cases) {
        SetText(dialog, c.box, c.typed);
        // Button 3 acts as Apply; the dialog must survive it.
        ClickButton(dialog, 3);
        EXPECT_TRUE(IsWindow(dialog)) << c.typed;
        // .* reads whichever record field the case names.
        EXPECT_EQ(c.stored, ReadOptionsFile(install.DataFile("Options.dcf")).*c.field) << "box " << c.box << " typed " << c.typed;
    }
    // Text without a number keeps the value the box had before.
    SetText(dialog, 1037, "many");
    ClickButton(dialog, 3);
    EXPECT_EQ(64, ReadOptionsFile(install.DataFile("Options.dcf")).RecentCount);
    ClickButton(dialog, IDCANCEL);
}

TEST_F(OptionsDialogE2E, CheckBoxesEnableTheirGroupsAndChangeTheRecordAtOnce) {
    RunningProgram program("");
    HWND dialog = Open(program);
    ASSERT_NE(nullptr, dialog);
    // Clearing 1042 must grey out every control of its group, and setting it must enable them
    // again.
    SetCheck(dialog, 1042, false);
    for (int id : {1057, 1037, 1038, 1039, 1040, 1043, 1044}) EXPECT_FALSE(IsEnabled(dialog, id)) << id;
    SetCheck(dialog, 1042, true);
    for (int id : {1057, 1037, 1038, 1039, 1040, 1043, 1044}) EXPECT_TRUE(IsEnabled(dialog, id)) << id;

    // 1065 depends on 1064: greying it out keeps its check.
    SetCheck(dialog, 1064, true);
    SetCheck(dialog, 1065, true);
    SetCheck(dialog, 1064, false);
    EXPECT_FALSE(IsEnabled(dialog, 1065));
    EXPECT_TRUE(IsChecked(dialog, 1065));   // greyed out, value kept

    // These four form one radio group, so checking 1048 clears the other three.
    EXPECT_TRUE(IsChecked(dialog, 1050));   // "Default", the stored position
    SetCheck(dialog, 1048, true);           // "Bottom of menu"
    for (int id : {1050, 1049, 1047}) EXPECT_FALSE(IsChecked(dialog, id)) << id;
    SetCheck(dialog, 1035, true);
    // The program's "store your data" request saves what was never confirmed.
    HWND main = FindWindowA("OMXWindow", "Plexaro");
    ASSERT_NE(nullptr, main);
    SendMessageA(main, 33772, 0, 0);
    OptionsRecord saved = ReadOptionsFile(install.DataFile("Options.dcf"));
    // Per this test and the next, 1047 goes with MenuPosition 2, and 1048 stores 3.
    EXPECT_EQ(3, saved.MenuPosition);
    EXPECT_EQ(1, saved.DragFoldersOnly);
    EXPECT_EQ(0, saved.IncludeHidden);
    EXPECT_EQ(1, saved.IncludeSystemHidden);
    EXPECT_EQ(1, saved.ShowRecent);
    ClickButton(dialog, IDCANCEL);
}

TEST_F(OptionsDialogE2E, OpeningShowsTheRecordAndReadsSlidersBack) {
    // A stored delay beyond the slider and a tool tip speed of 0 are brought into range.
    ASSERT_EQ(0u, RunProgram("-SAVEASADMIN").exitCode);
    OptionsRecord record = ReadOptionsFile(install.DataFile("Options.dcf"));
    record.MenuDelay = 4000;
    // The low 16 bits hold a tool tip speed of 0 and the high half holds 1. After OK the speed
    // reads 1 and the high half is kept.
    record.ToolTips = (1u << 16) | 0;
    record.MenuPosition = 2;
    record.SizeUnits = 1;
    // Thirteen bytes: three zero-ended entries and the list's final zero.
    memcpy(record.IncludeExtensions, "exe\0lnk\0bat\0", 13);
    ASSERT_TRUE(WriteBytes(install.DataFile("Options.dcf"), std::string((const char*)&record, sizeof(record))));
    // The registry gets the same out-of-range delay, so neither source can supply a value in
    // range.
    WriteMenuShowDelay("4000");

    RunningProgram program("");
    HWND dialog = Open(program);
    ASSERT_NE(nullptr, dialog);
    // 4000 is shown at the slider's top, 1000, with the label in the singular.
    EXPECT_EQ(1000, SliderPosition(dialog, 1027));
    EXPECT_EQ("1 second", GetText(dialog, 1028));
    EXPECT_EQ(1, SliderPosition(dialog, 1030));
    EXPECT_TRUE(IsChecked(dialog, 1047));
    for (int id : {1050, 1049, 1048}) EXPECT_FALSE(IsChecked(dialog, id)) << id;
    // Still an automatic radio button, and the group's tab stop.
    LONG style = GetWindowLongA(GetDlgItem(dialog, 1047), GWL_STYLE);
    EXPECT_EQ(BS_AUTORADIOBUTTON, style & BS_TYPEMASK);
    EXPECT_TRUE(style & WS_TABSTOP);
    EXPECT_TRUE(IsChecked(dialog, 1033));
    // The zero-separated stored list is shown joined with ", ".
    EXPECT_EQ("exe, lnk, bat", GetText(dialog, 1020));
    EXPECT_EQ("MB", GetText(dialog, 1081));
    EXPECT_EQ("Plexaro V1.0.0", GetText(dialog, 1001));

    // Typed with "*." prefixes; after OK they are stored bare, as "txt\0doc\0\0".
    SetText(dialog, 1020, "*.txt, *.doc");
    ClickButton(dialog, IDOK);
    DWORD exitCode = 99;
    ASSERT_TRUE(program.WaitForExit(10000, &exitCode));
    OptionsRecord saved = ReadOptionsFile(install.DataFile("Options.dcf"));
    EXPECT_EQ(1000, saved.MenuDelay);
    EXPECT_EQ((1u << 16) | 1u, saved.ToolTips);
    EXPECT_EQ(0, memcmp(saved.IncludeExtensions, "txt\0doc\0\0", 9));
    EXPECT_EQ(0, saved.IncludeAllExtensions);
}

// count entries "x00", "x01", ...: as typed (", " between them) and as stored (each ended by
// a zero, the list by one more).
std::string TypedExtensions(int count) {
    // For example, 2 gives "x00, x01".
    std::string text;
    char entry[8];
    for (int i = 0; i < count; ++i) {
        // Each entry takes three characters, such as "x07", which fits the 8-byte buffer with its
        // terminator.
        snprintf(entry, sizeof(entry), "x%02d", i);
        text += (i ? ", " : "") + std::string(entry);
    }
    return text;
}

// Each entry takes four bytes with its zero, plus one for the list's end: 64 entries need 257
// bytes.
std::string StoredExtensions(int count) {
    std::string field;
    char entry[8];
    for (int i = 0; i < count; ++i) {
        snprintf(entry, sizeof(entry), "x%02d", i);
        // The zero is appended as a char, so it stays in the string.
        field += std::string(entry) + '\0';
    }
    return field + '\0';
}

TEST_F(OptionsDialogE2E, AnIncludeListTooLongForTheRecordIsRefusedNotCut) {
    ASSERT_EQ(0u, RunProgram("-SAVEASADMIN").exitCode);
    OptionsRecord record = ReadOptionsFile(install.DataFile("Options.dcf"));
    // Clearing the whole field makes the bytes past the list zero, so the file comparison below
    // covers the entire field.
    memset(record.IncludeExtensions, 0, sizeof(record.IncludeExtensions));
    memcpy(record.IncludeExtensions, "exe\0lnk\0bat\0", 13);
    const std::string before((const char*)&record, sizeof(record));
    ASSERT_TRUE(WriteBytes(install.DataFile("Options.dcf"), before));

    RunningProgram program("");
    HWND dialog = Open(program);
    ASSERT_NE(nullptr, dialog);
    // 65 entries of four bytes and the list's end need 261 bytes of the 260-byte field.
    SetText(dialog, 1020, TypedExtensions(65));
    // Posted because the refusal comes as a modal message box.
    PostClick(dialog, IDOK);
    HWND box = WaitForOwnedDialog(program.ProcessId(), dialog);
    ASSERT_NE(nullptr, box) << "OK took a list that does not fit without a word";
    char caption[64] = "";
    GetWindowTextA(box, caption, sizeof(caption));
    EXPECT_STREQ("Plexaro", caption);
    EXPECT_EQ("The list of file extensions is too long.", GetText(box, 51002));
    ClickButton(box, IDOK);
    ASSERT_TRUE(WaitGone(box));
    EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog closed after the refusal";
    // The start itself stamps the record's start time; nothing else may have changed.
    OptionsRecord after = ReadOptionsFile(install.DataFile("Options.dcf"));
    // The record as written before the start has its start time copied in, so only the other bytes
    // are compared.
    after.LastStart = record.LastStart;
    EXPECT_EQ(before, std::string((const char*)&after, sizeof(after))) << "the refused list was stored";
    EXPECT_EQ(TypedExtensions(65), GetText(dialog, 1020)) << "the typed list was changed";

    // One entry fewer fits exactly, and is stored whole.
    SetText(dialog, 1020, TypedExtensions(64));
    ClickButton(dialog, IDOK);
    ASSERT_NO_FATAL_FAILURE(program.ExpectCleanExit(10000));
    const OptionsRecord saved = ReadOptionsFile(install.DataFile("Options.dcf"));
    const std::string stored = StoredExtensions(64);
    // Guards the substring read below against going past the field.
    ASSERT_LE(stored.size(), sizeof(saved.IncludeExtensions));
    EXPECT_EQ(stored, std::string(saved.IncludeExtensions, stored.size()));
}

TEST_F(OptionsDialogE2E, AFullIncludeListIsShownWholeAndOkStoresItUnchanged) {
    ASSERT_EQ(0u, RunProgram("-SAVEASADMIN").exitCode);
    OptionsRecord record = ReadOptionsFile(install.DataFile("Options.dcf"));
    // 64 entries fill the field; shown with ", " they take 318 characters.
    const std::string stored = StoredExtensions(64);
    memset(record.IncludeExtensions, 0, sizeof(record.IncludeExtensions));
    memcpy(record.IncludeExtensions, stored.data(), stored.size());
    ASSERT_TRUE(WriteBytes(install.DataFile("Options.dcf"), std::string((const char*)&record, sizeof(record))));

    RunningProgram program("");
    HWND dialog = Open(program);
    ASSERT_NE(nullptr, dialog);
    // All 318 characters are shown, with none cut off.
    EXPECT_EQ(TypedExtensions(64), GetText(dialog, 1020));
    ClickButton(dialog, IDOK);
    ASSERT_NO_FATAL_FAILURE(program.ExpectCleanExit(10000));
    const OptionsRecord saved = ReadOptionsFile(install.DataFile("Options.dcf"));
    // The whole field must come back unchanged, including its trailing zeros.
    EXPECT_EQ(0, memcmp(record.IncludeExtensions, saved.IncludeExtensions, sizeof(saved.IncludeExtensions)));
}

}  // namespace
