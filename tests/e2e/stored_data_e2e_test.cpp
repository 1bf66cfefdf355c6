// What the user stored survives every start: a table of damaged data folders and registry
// states, each run as a plain start closed with Cancel, as the elevated save
// ("-SAVEASADMIN") and as OK without changes (every sub-dialog that holds stored data is
// opened and confirmed too). Afterwards every file and registry value the user had is
// still there, byte for byte, unless the row says otherwise.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../app/options_record.h"
#include "../../framework/core/framework_records.h"
#include "../support/installation.h"
#include "../support/window_driver.h"

namespace {

// Control ids of the two options-dialog buttons that open sub-dialogs holding stored data. They
// are clicked in turn on the OK run.
enum : int {
    kEditFavorites = 1060,
    kMoreFilters = 1006,
};

const char kDesktopKey[] = "Control Panel\\Desktop";
const char kUnknownShellKey[] = "Unknown\\shell";
const char kUnknownCommandKey[] = "Unknown\\shell\\open\\command";
const char kUsersCommand[] = "\"C:\\Tools\\viewer.exe\" \"%1\"";
constexpr int kStoredFavorites = 15;   // FAV0..FAV14; the record shows 20 slots
constexpr int kDamagedFavorite = 5;
constexpr size_t kShortOptions = 2000;   // ends before FavoriteCount (offset 2136)
// Offset of the 4-byte LastStart field. Before comparing, the old bytes at this offset are copied
// over the new ones.
const size_t kLastStart = offsetof(OptionsRecord, LastStart);

// ---- the registry values the program reads or writes ------------------------------------

struct RegValue {
    bool exists = false;
    DWORD type = 0;
    std::string data;
    // Compares existence, type and raw bytes. The same text stored with a different terminator or
    // type therefore counts as a change.
    bool operator==(const RegValue& o) const { return exists == o.exists && type == o.type && data == o.data; }
};

// Prints the data only up to its first zero byte.
std::ostream& operator<<(std::ostream& out, const RegValue& v) {
    if (!v.exists) return out << "<absent>";
    return out << "type " << v.type << ", " << v.data.size() << " bytes: " << std::string(v.data.c_str());
}

// Queries once for the size and once for the data, then trims to the size the second call reports.
// A missing key or value yields exists == false. A null name reads the key's default value.
RegValue GetValue(HKEY root, const char* path, const char* name) {
    RegValue value;
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
    DWORD size = 0;
    if (RegQueryValueExA(key, name, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
        value.data.assign(size, '\0');
        value.exists = RegQueryValueExA(key, name, nullptr, &value.type, (BYTE*)&value.data[0], &size) == ERROR_SUCCESS;
        value.data.resize(size);
    }
    RegCloseKey(key);
    return value;
}

// An absent value deletes the value but leaves the key in place. A present value creates the key
// if needed and then sets it.
void PutValue(HKEY root, const char* path, const char* name, const RegValue& value) {
    HKEY key;
    if (!value.exists) {
        if (RegOpenKeyExA(root, path, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            RegDeleteValueA(key, name);
            RegCloseKey(key);
        }
        return;
    }
    if (RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) return;
    RegSetValueExA(key, name, 0, value.type, (const BYTE*)value.data.data(), (DWORD)value.data.size());
    RegCloseKey(key);
}

// The terminating zero is part of the data, so Text("400") holds 4 bytes.
RegValue Text(const std::string& text) { return RegValue{true, REG_SZ, std::string(text.c_str(), text.size() + 1)}; }

struct RegPlace {
    HKEY root;
    const char* path;
    const char* name;
};
// The order of this table fixes the indexes used by RegistryState, RegistryGuard and the final
// comparison.
const RegPlace kPlaces[] = {
    {HKEY_CURRENT_USER, kDesktopKey, "MenuShowDelay"},
    {HKEY_CLASSES_ROOT, kUnknownCommandKey, nullptr},
    {HKEY_CLASSES_ROOT, kUnknownShellKey, nullptr},
};

std::vector<RegValue> RegistryState() {
    std::vector<RegValue> state;
    for (const RegPlace& place : kPlaces) state.push_back(GetValue(place.root, place.path, place.name));
    return state;
}

// Puts the values back as they were before the test.
class RegistryGuard {
public:
    // The snapshot is taken at construction. The destructor body restores the values before
    // command_ is destroyed, because members are destroyed after the body runs.
    RegistryGuard() : saved_(RegistryState()) {}
    ~RegistryGuard() {
        for (size_t i = 0; i < saved_.size(); ++i) PutValue(kPlaces[i].root, kPlaces[i].path, kPlaces[i].name, saved_[i]);
    }

private:
    UnknownTypeCommandGuard command_;   // removes keys the program may have made
    std::vector<RegValue> saved_;
};

// ---- files --------------------------------------------------------------------------

// Holds a file open without sharing, as a backup program or a scanner might.
class HeldFile {
public:
    // Share mode 0 makes other opens of the file fail while it is held. A missing file leaves the
    // handle invalid, so Held() is false.
    explicit HeldFile(const std::string& path)
        : handle_(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldFile() { Release(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }
    // Calling Release a second time does nothing.
    void Release() {
        if (Held()) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

// Only files at the top level are read, keyed by name. Directories, including "." and "..", are
// skipped. A missing folder gives an empty map.
std::map<std::string, std::string> FolderFiles(const std::string& folder) {
    std::map<std::string, std::string> files;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return files;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files[found.cFileName] = ReadBytes(folder + "\\" + found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return files;
}


// Each entry is written with its zero, and one more zero ends the list. For example, {"exe","lnk"}
// becomes "exe\0lnk\0\0", which is 9 bytes.
void PutList(char* field, const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
        memcpy(field, entry.c_str(), entry.size() + 1);
        field += entry.size() + 1;
    }
    *field = 0;
}

// A record as this program would have stored it: every field already as the options
// dialog shows and takes it back, so OK without changes writes the same bytes.
OptionsRecord UsersRecord() {
    OptionsRecord r;
    // Zeroing the whole record, padding included, makes its bytes predictable for the
    // byte-for-byte comparison.
    memset(&r, 0, sizeof(r));
    r.IncludeHidden = 1;
    memcpy(r.extension0, "USR0", 4);
    // Packs 1 into the upper 16 bits and 7 into the lower 16, giving 65543.
    r.ToolTips = (1u << 16) | 7u;
    r.Multicolumn = 1;
    PutList(r.IncludeExtensions, {"exe", "lnk"});
    PutList(r.ExcludeExtensions, {"bak", "tmp"});
    PutList(r.ExcludeObjects, {"Private"});
    r.MenuDelay = 400;
    memcpy(r.extension1, "USR1", 4);
    strcpy(r.UnknownTypeCommand, kUsersCommand);
    strcpy(r.StartMenuRoot, "C:\\windows");
    r.DragOpenTarget = 1;
    r.ShowRecent = 1;
    r.RecentCount = 12;
    r.MenuPosition = 2;
    r.ItemHeightAdd = 3;
    r.DragMoveToParent = 1;
    r.ShowFavorites = 1;
    r.FavoriteCount = 20;
    r.SubOpenArea = 1;
    r.SubOpenAreaWidth = 40;
    memcpy(r.extension2, "USR2", 4);
    memcpy(r.extension3, "USR3", 4);
    r.SizeUnits = 1;
    r.TextColors = {1, 0, 0x00123456, 0};
    r.LastStart = 12345;
    memcpy(r.extension4, "USR4", 4);
    return r;
}

AppSettingsRecord UsersAppSettings() {
    AppSettingsRecord s;
    // Starts from the defaults and overrides only the fields listed below.
    SetDefaultAppSettings(&s);
    s.settingsStamp = 1;   // the program's own stamp: a normal end writes the same bytes
    s.colorSchemeMode = 2;
    s.customBaseColor = 0x00336699;
    s.customTextColor = 0x00102030;
    strcpy(s.fontFaceName, "Tahoma");
    s.fontPointSize = 9;
    return s;
}

// ---- the table ------------------------------------------------------------------------

enum class How { CancelAfterPlainStart, SaveAsAdmin, OkWithoutChanges };

// Forward declaration, because Row's damage function takes the fixture by reference.
class StoredDataE2E;

struct Row {
    const char* name;
    // Damages the stored data; may hold files open through the holder list.
    std::function<void(StoredDataE2E&)> damage;
    // Files held while the program starts, released once its dialog shows (else at the end).
    std::vector<std::string> heldUntilDialog;
    // These files are released only after the program has ended.
    std::vector<std::string> heldThroughout;
    // The data-path message is expected for these runs (the Options record cannot be
    // written or was not read whole).
    bool messageOnSaveAsAdmin = false;
    bool messageOnOk = false;
    // OK stores the whole record although the stored one was shorter: only its first
    // bytes are compared.
    bool okRewritesShortRecord = false;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }
// Prints a How as its underlying number.
void PrintTo(How run, std::ostream* out) { *out << static_cast<int>(run); }

class StoredDataE2E : public ::testing::TestWithParam<std::tuple<Row, How>> {
public:
    // Builds 15 favourites. Every fourth one (3, 7, 11) holds four 0xFF bytes instead of the
    // item-id list of a fresh temp folder. The records are only filled in memory here. The
    // registry is set to match the record: the menu delay of 400 and the same open command.
    void SetUp() override {
        ASSERT_TRUE(MakeFolders(install.DataFolder()));
        for (int i = 0; i < kStoredFavorites; ++i) {
            std::string bytes = "\xFF\xFF\xFF\xFF";
            if (i % 4 != 3) {
                std::string folder = install.Temp().File("Favourite" + std::to_string(i));
                ASSERT_TRUE(MakeFolders(folder));
                bytes = ItemIdListBytes(folder);
                ASSERT_FALSE(bytes.empty());
            }
            ASSERT_TRUE(WriteBytes(Fav(i), bytes));
        }
        record = UsersRecord();
        app = UsersAppSettings();
        PutValue(HKEY_CURRENT_USER, kDesktopKey, "MenuShowDelay", Text("400"));
        PutValue(HKEY_CLASSES_ROOT, kUnknownShellKey, nullptr, Text(""));
        PutValue(HKEY_CLASSES_ROOT, kUnknownCommandKey, nullptr, Text(kUsersCommand));
    }

    std::string Fav(int i) const { return install.DataFile("FAV" + std::to_string(i) + ".dcf"); }

    // Writes both records as the raw bytes of the fixture's structures.
    void StoreRecords() {
        ASSERT_TRUE(WriteBytes(install.DataFile("Options.dcf"), std::string((const char*)&record, sizeof(record))));
        ASSERT_TRUE(WriteBytes(install.DataFile("(OMX)App.dcf"), std::string((const char*)&app, sizeof(app))));
    }

    // install is constructed before registry, and registry is destroyed first.
    TestInstallation install;
    RegistryGuard registry;
    OptionsRecord record;
    AppSettingsRecord app;
};

// Joins the texts of all child windows of the box, one per line. A null box fails fatally and
// returns before any text is read.
void ExpectDataPathMessage(HWND box, const std::string& folder) {
    ASSERT_NE(nullptr, box) << "the data-path message did not show";
    char text[2048] = "";
    std::string all;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        GetWindowTextA(child, text, sizeof(text));
        all += text;
        all += '\n';
    }
    EXPECT_NE(std::string::npos, all.find("Could not access the data path!")) << all;
    EXPECT_NE(std::string::npos, all.find(folder)) << all;
}

TEST_P(StoredDataE2E, NothingStoredIsLostOrChanged) {
    const Row& row = std::get<0>(GetParam());
    const How run = std::get<1>(GetParam());
    // Damage runs before the records are stored, so a row that edits t.record gets its edited
    // record written.
    row.damage(*this);
    ASSERT_FALSE(HasFatalFailure());
    // Rows that damage Options.dcf call StoreRecords themselves first, so both files exist and the
    // damage is not overwritten here.
    if (!FileExists(install.DataFile("Options.dcf")) || !FileExists(install.DataFile("(OMX)App.dcf")))
        StoreRecords();

    // The snapshot is taken after the damage and before any file is held open, while every file
    // can still be read.
    const std::map<std::string, std::string> filesBefore = FolderFiles(install.DataFolder());
    const std::vector<RegValue> registryBefore = RegistryState();

    // HeldFile cannot be copied, so it is kept through unique_ptr.
    std::vector<std::unique_ptr<HeldFile>> untilDialog, throughout;
    for (const std::string& name : row.heldUntilDialog) {
        untilDialog.emplace_back(new HeldFile(install.DataFile(name)));
        ASSERT_TRUE(untilDialog.back()->Held()) << name;
    }
    for (const std::string& name : row.heldThroughout) {
        throughout.emplace_back(new HeldFile(install.DataFile(name)));
        ASSERT_TRUE(throughout.back()->Held()) << name;
    }

    bool rewroteShortRecord = false;
    if (run == How::SaveAsAdmin) {
        // Elevated already: the copy saves and ends.
        SetEnvironmentVariableA("PLEXARO_TEST_ELEVATION", "1");
        RunResult result = RunProgram("-SAVEASADMIN");
        SetEnvironmentVariableA("PLEXARO_TEST_ELEVATION", nullptr);
        ASSERT_FALSE(result.timedOut);
        if (row.messageOnSaveAsAdmin) {
            EXPECT_EQ(1u, result.exitCode);
            ASSERT_EQ(1u, result.windows.size());
            EXPECT_NE(std::string::npos, result.windows[0].text.find("Could not access the data path!"))
                << result.windows[0].text;
            EXPECT_NE(std::string::npos, result.windows[0].text.find(install.DataFolder())) << result.windows[0].text;
        } else {
            EXPECT_EQ(0u, result.exitCode);
            // The streamed text is built only if the expectation fails, which happens only when
            // windows is not empty.
            EXPECT_TRUE(result.windows.empty()) << "a window showed: " << result.windows.front().text;
        }
    } else {
        RunningProgram program("");
        HWND options = program.WaitForWindow("Plexaro", "#32770");
        ASSERT_NE(nullptr, options) << "the options dialog did not show";
        // Files held only until the dialog shows are released here, so the program can write them
        // at its end.
        for (auto& held : untilDialog) held->Release();
        if (run == How::CancelAfterPlainStart) {
            ClickButton(options, IDCANCEL);
        } else {
            // Each sub-dialog is opened and confirmed unchanged. One that stays open for 5000 ms
            // is recorded as a failure: any box it raised is closed, and then it is cancelled.
            for (int button : {kEditFavorites, kMoreFilters}) {
                PostClick(options, button);
                HWND sub = WaitForOwnedDialog(program.ProcessId(), options);
                ASSERT_NE(nullptr, sub) << "the dialog of button " << button << " did not open";
                PostClick(sub, IDOK);
                if (!WaitGone(sub, 5000)) {
                    ADD_FAILURE() << "the dialog of button " << button << " refused OK without changes";
                    if (HWND box = WaitForOwnedDialog(program.ProcessId(), sub, 1000)) PostMessageA(box, WM_CLOSE, 0, 0);
                    PostClick(sub, IDCANCEL);
                    ASSERT_TRUE(WaitGone(sub));
                }
            }
            PostClick(options, IDOK);
            if (row.messageOnOk) {
                HWND box = WaitForOwnedDialog(program.ProcessId(), options);
                ExpectDataPathMessage(box, install.DataFolder());
                if (box) ClickButton(box, IDOK);
                // When nothing could be saved, OK must leave the options dialog open; it is then
                // closed with Cancel.
                EXPECT_TRUE(IsWindowVisible(options)) << "the options dialog closed although nothing was saved";
                ClickButton(options, IDCANCEL);
            }
            rewroteShortRecord = row.okRewritesShortRecord;
        }
        // Wrapping the call lets a fatal failure inside it stop this test.
        ASSERT_NO_FATAL_FAILURE(program.ExpectCleanExit());
    }
    // Every handle is closed before the folder is read back.
    untilDialog.clear();
    throughout.clear();

    std::map<std::string, std::string> filesAfter = FolderFiles(install.DataFolder());
    // The command line of this start is the program's own record.
    filesAfter.erase("(OMX)Cmd.dcf");
    // Only files present before are checked, so new files are allowed, but each old one must still
    // exist.
    for (const auto& file : filesBefore) {
        SCOPED_TRACE(file.first);
        auto after = filesAfter.find(file.first);
        ASSERT_NE(filesAfter.end(), after) << "deleted";
        std::string was = file.second, now = after->second;
        if (file.first == "Options.dcf") {
            // The short record comes back at full size and is compared on its first bytes only.
            // For OptionsShort, the first 2000 bytes must match.
            if (rewroteShortRecord) {
                EXPECT_EQ(sizeof(OptionsRecord), now.size());
                now.resize(was.size());
            } else if (was.size() == sizeof(OptionsRecord) && now.size() == sizeof(OptionsRecord)) {
                // The time of the last start is the program's to set.
                now.replace(kLastStart, 4, was, kLastStart, 4);
            }
        }
        EXPECT_EQ(was.size(), now.size()) << "changed size";
        EXPECT_TRUE(was == now) << "changed content";
    }
    const std::vector<RegValue> registryAfter = RegistryState();
    // The registry places are compared by their index in kPlaces.
    for (size_t i = 0; i < registryBefore.size(); ++i)
        EXPECT_EQ(registryBefore[i], registryAfter[i]) << kPlaces[i].path << " " << (kPlaces[i].name ? kPlaces[i].name : "(default)");
}

std::string Numbered(int i) { return "FAV" + std::to_string(i) + ".dcf"; }

// Fields in order: name, damage, held until dialog, held throughout, message on SaveAsAdmin,
// message on OK, OK rewrites short record. OptionsUnreadable expects the message on both runs;
// OptionsShort expects it on SaveAsAdmin only.
const Row kRows[] = {
    {"Intact", [](StoredDataE2E&) {}, {}, {}},
    // Held open without sharing by another program for the whole run.
    {"OptionsUnreadable", [](StoredDataE2E&) {}, {}, {"Options.dcf"}, true, true},
    {"OptionsShort",
     [](StoredDataE2E& t) {
         // Both records are stored first, so the App record exists and Options.dcf can be cut to
         // 2000 bytes.
         t.StoreRecords();
         std::string bytes = ReadBytes(t.install.DataFile("Options.dcf"));
         ASSERT_TRUE(WriteBytes(t.install.DataFile("Options.dcf"), bytes.substr(0, kShortOptions)));
     },
     {}, {}, true, false, true},
    {"FavouriteHeldOpen", [](StoredDataE2E&) {}, {}, {Numbered(kDamagedFavorite)}},
    {"FavouriteMalformed",
     [](StoredDataE2E& t) { ASSERT_TRUE(WriteBytes(t.Fav(kDamagedFavorite), std::string("\x10\0ab\0\0", 6))); }, {}, {}},
    {"FavouriteEmpty", [](StoredDataE2E& t) { ASSERT_TRUE(WriteBytes(t.Fav(kDamagedFavorite), "")); }, {}, {}},
    // Unreadable while the program starts; the program could write it again at its end.
    {"AppSettingsUnreadable", [](StoredDataE2E&) {}, {"(OMX)App.dcf"}, {}},
    {"UnknownTypeCommandTooLong",
     [](StoredDataE2E&) {
         // The command is 310 characters: 300 'x' inside a quoted path, plus the argument.
         PutValue(HKEY_CLASSES_ROOT, kUnknownCommandKey, nullptr,
                  Text("\"C:\\" + std::string(300, 'x') + ".exe\" \"%1\""));
     },
     {}, {}},
    {"ExcludedExtensionsLongerThanTheBox",
     [](StoredDataE2E& t) {
         // 51 entries "html": 255 bytes of the 260-byte field, 305 characters as text.
         t.record = UsersRecord();
         // The record is reset first, so only the exclusion list differs from the user's record.
         PutList(t.record.ExcludeExtensions, std::vector<std::string>(51, "html"));
     },
     {}, {}},
};

// The names are indexed by How's value and follow the enum's order, for example "OptionsShort_Ok".
std::string CaseName(const ::testing::TestParamInfo<std::tuple<Row, How>>& info) {
    static const char* const ways[] = {"Cancel", "SaveAsAdmin", "Ok"};
    return std::string(std::get<0>(info.param).name) + "_" + ways[static_cast<int>(std::get<1>(info.param))];
}

// Nine rows times three ways give 27 cases.
INSTANTIATE_TEST_SUITE_P(Table, StoredDataE2E,
                         ::testing::Combine(::testing::ValuesIn(kRows),
                                            ::testing::Values(How::CancelAfterPlainStart, How::SaveAsAdmin,
                                                              How::OkWithoutChanges)),
                         CaseName);

}  // namespace
