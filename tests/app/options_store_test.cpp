/*
 * Tests how LoadOptions fills g_options from the stored record, the Explorer Hidden setting and
 * the MenuShowDelay text, and how SaveOptions writes the record, the favourites files, the delay
 * and the command for files of unknown type. Each test runs against a temporary per-user data
 * folder and the live HKEY_CURRENT_USER and HKEY_CLASSES_ROOT keys. The fixture's SavedValue and
 * SavedTree members snapshot those registry parts before SetUp seeds them and put them back after
 * TearDown. Records are compared as raw bytes, so Defaults sets every byte. ElevationOverride
 * selects the elevated or not-elevated save path, and LockedFile makes a file unreadable during a
 * load.
 */
#include "app/options_store.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/application.h"
#include "framework/core/elevation.h"
#include "tests/support/temp_folder.h"

namespace {

// Registry paths under HKEY_CURRENT_USER (the first two) and HKEY_CLASSES_ROOT (the rest); each
// Unknown path nests inside the one before it, and the tests keep the command in kCommandKey's
// default value.
const char kDesktopKey[] = "Control Panel\\Desktop";
const char kAdvancedKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";
const char kUnknownKey[] = "Unknown";
const char kShellKey[] = "Unknown\\shell";
const char kOpenKey[] = "Unknown\\shell\\open";
const char kCommandKey[] = "Unknown\\shell\\open\\command";

// ---- registry helpers --------------------------------------------------------------

struct RegValue {
    // False when the key or value could not be opened or read; type and data are then meaningless.
    bool exists = false;
    DWORD type = 0;
    std::string data;
};

// Opens read-only and closes at once; only the open's success is reported.
bool KeyExists(HKEY root, const char* path) {
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// Two-call read: the first query only learns the size, the second fills a buffer of that size. If
// the value grows between the calls, the second query fails and exists stays false.
RegValue GetValue(HKEY root, const char* path, const char* name) {
    RegValue value;
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
    DWORD size = 0;
    if (RegQueryValueExA(key, name, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
        value.data.resize(size);
        if (RegQueryValueExA(key, name, nullptr, &value.type, reinterpret_cast<BYTE*>(&value.data[0]), &size) ==
            ERROR_SUCCESS) {
            // Shrinks the buffer to the byte count the second query actually returned.
            value.data.resize(size);
            value.exists = true;
        }
    }
    RegCloseKey(key);
    return value;
}

// The text of a string value without its terminating zero; "<absent>" when missing.
std::string GetText(HKEY root, const char* path, const char* name) {
    RegValue v = GetValue(root, path, name);
    if (!v.exists) return "<absent>";
    // strnlen stops at the first zero but never past the data's size, so a REG_SZ stored without a
    // terminator (as in RegistryCommandWithoutTerminatorComparesAsItsText) still yields its text.
    return std::string(v.data.c_str(), strnlen(v.data.c_str(), v.data.size()));
}

// RegCreateKeyExA creates any missing keys along the path. The ASSERT_EQ returns from this helper
// only, so the calling test goes on after a failed create.
void SetValue(HKEY root, const char* path, const char* name, DWORD type, const std::string& data) {
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                                            static_cast<DWORD>(data.size())));
    RegCloseKey(key);
}

void SetText(HKEY root, const char* path, const char* name, const std::string& text) {
    // Passes the text's bytes plus its terminating zero, e.g. "400" is stored as four bytes. A
    // null name sets the key's default value.
    SetValue(root, path, name, REG_SZ, std::string(text.c_str(), text.size() + 1));
}

// Does nothing when the key cannot be opened; the result of the delete is not checked.
void DeleteValue(HKEY root, const char* path, const char* name) {
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    RegDeleteValueA(key, name);
    RegCloseKey(key);
}

// One value, put back as it was (or removed, with its key when that was new) at scope end.
class SavedValue {
public:
    // keyExisted_ is taken before the value is read so the destructor can tell a missing value
    // from a missing key.
    SavedValue(HKEY root, const char* path, const char* name)
        : root_(root), path_(path), name_(name), keyExisted_(KeyExists(root, path)), saved_(GetValue(root, path, name)) {}
    // Three outcomes: a value that existed is rewritten with its old type and bytes, a value that
    // did not exist is deleted from a key that did, and a key that did not exist is removed with
    // everything below it.
    ~SavedValue() {
        if (saved_.exists) {
            SetValue(root_, path_, name_, saved_.type, saved_.data);
        } else if (keyExisted_) {
            DeleteValue(root_, path_, name_);
        } else {
            RegDeleteTreeA(root_, path_);
        }
    }

private:
    HKEY root_;
    // Only the pointers are kept, so the path and name strings must outlive this object; the
    // fixture passes the constant arrays and string literals above.
    const char* path_;
    const char* name_;
    bool keyExisted_;
    RegValue saved_;
};

// A key with everything below it, rebuilt exactly at scope end.
class SavedTree {
public:
    // existed_ stays false when the key cannot be opened, and the destructor then only deletes.
    SavedTree(HKEY root, const char* path) : root_(root), path_(path) {
        HKEY key;
        if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) == ERROR_SUCCESS) {
            existed_ = true;
            Snapshot(key, tree_);
            RegCloseKey(key);
        }
    }
    // Deletes whatever the test left at the path first, so keys and values the test added do not
    // survive the rebuild.
    ~SavedTree() {
        RegDeleteTreeA(root_, path_);
        if (existed_) Rebuild(root_, path_, tree_);
    }

private:
    struct Tree {
        std::vector<std::pair<std::string, RegValue>> values;
        std::vector<std::pair<std::string, Tree>> keys;
    };

    // Records every value, then recurses into every subkey. Each loop ends on the first index
    // whose enumeration does not succeed.
    static void Snapshot(HKEY key, Tree& tree) {
        for (DWORD i = 0;; ++i) {
            char name[16384];
            DWORD nameSize = sizeof(name), type = 0, size = 0;
            if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
            RegValue v;
            v.type = type;
            v.data.resize(size);
            // The first call replaced nameSize with the name's length, so the buffer size is reset
            // before the call that reads the data.
            nameSize = sizeof(name);
            RegEnumValueA(key, i, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(&v.data[0]), &size);
            v.exists = true;
            tree.values.emplace_back(name, v);
        }
        for (DWORD i = 0;; ++i) {
            char name[256];
            DWORD nameSize = sizeof(name);
            if (RegEnumKeyExA(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            HKEY child;
            Tree sub;
            // A subkey that cannot be opened is still recorded, empty, so Rebuild recreates it
            // without its contents.
            if (RegOpenKeyExA(key, name, 0, KEY_READ, &child) == ERROR_SUCCESS) {
                Snapshot(child, sub);
                RegCloseKey(child);
            }
            tree.keys.emplace_back(name, sub);
        }
    }

    // Recreates the key relative to parent, restores its values, then its subkeys recursively. If
    // the create fails, that key and its whole subtree are skipped.
    static void Rebuild(HKEY parent, const char* path, const Tree& tree) {
        HKEY key;
        if (RegCreateKeyExA(parent, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
            return;
        // The default value is enumerated with an empty name; it is written back through a null
        // name.
        for (const auto& v : tree.values)
            RegSetValueExA(key, v.first.empty() ? nullptr : v.first.c_str(), 0, v.second.type,
                           reinterpret_cast<const BYTE*>(v.second.data.data()), static_cast<DWORD>(v.second.data.size()));
        for (const auto& k : tree.keys) Rebuild(key, k.first.c_str(), k.second);
        RegCloseKey(key);
    }

    HKEY root_;
    const char* path_;
    bool existed_ = false;
    Tree tree_;
};

// ---- record helpers ----------------------------------------------------------------

std::string RecordBytes(const OptionsRecord& record) {
    // Copies every byte of the struct, padding included, which is why comparisons of these strings
    // need records whose every byte was set.
    return std::string(reinterpret_cast<const char*>(&record), sizeof(record));
}

// A shorter input leaves the rest of the record zero, and a longer one is cut to the record's
// size, matching how the tests expect a short Options.dcf to load.
OptionsRecord FromBytes(const std::string& bytes) {
    OptionsRecord record;
    memset(&record, 0, sizeof(record));
    memcpy(&record, bytes.data(), bytes.size() < sizeof(record) ? bytes.size() : sizeof(record));
    return record;
}

// What the extension's InitOptions would give: every byte decided, including its own.
OptionsRecord Defaults() {
    // Filling with 0x5A first gives padding and the fields not set below a known value, so byte
    // comparisons with a loaded record are repeatable.
    OptionsRecord r;
    memset(&r, 0x5A, sizeof(r));
    // -1 leaves IncludeHidden undecided; LoadOptions then takes it from Explorer's Hidden value
    // (see IncludeHiddenFollowsExplorerOnlyWhenUndecided).
    r.IncludeHidden = -1;
    // Only the low 16 bits, 5, are checked, by UnreadableRecordIsNotOverwrittenByTheQuietSave.
    r.ToolTips = (1u << 16) | 5u;
    r.Multicolumn = 0;
    // Nine bytes, the literal's implicit zero included, so the list ends with two zeros; the
    // two-byte copies below give an empty list of two zeros.
    memcpy(r.IncludeExtensions, "exe\0lnk\0", 9);
    memcpy(r.ExcludeExtensions, "\0", 2);
    memcpy(r.ExcludeObjects, "\0", 2);
    r.IncludeAllExtensions = 0;
    // A value no registry case produces, so a test can see whether LoadOptions replaced it.
    r.MenuDelay = 123;
    strcpy(r.UnknownTypeCommand, "");
    strcpy(r.StartMenuRoot, "");
    r.ShowRecent = 1;
    r.RecentCount = 10;
    r.ShowFavorites = 1;
    r.FavoriteCount = 10;
    r.SubOpenAreaWidth = 16;
    strcpy(r.FileManager, "");
    return r;
}

// Holds a file open without sharing, as a scanner or another process might.
class LockedFile {
public:
    // Share mode 0 makes every other open of the file fail while the handle is held. Held() is
    // false when the file could not be opened, e.g. because it does not exist.
    explicit LockedFile(const std::string& path)
        : handle_(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~LockedFile() { Release(); }
    bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }
    // Safe to call twice: the handle is reset after closing, so the destructor does not close it
    // again.
    void Release() {
        if (Held()) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

// Sets the elevation variable to 1 or 0 for the object's lifetime; the tests use it to pick the
// elevated or not-elevated branch of SaveOptions. Its destructor's empty assignment removes the
// variable.
class ElevationOverride {
public:
    explicit ElevationOverride(bool elevated) {
        _putenv(elevated ? "PLEXARO_TEST_ELEVATION=1" : "PLEXARO_TEST_ELEVATION=0");
    }
    ~ElevationOverride() { _putenv("PLEXARO_TEST_ELEVATION="); }
};

// Contents of favourites files, written before a load and compared byte for byte after a save.
const std::string kSeparator("\xFF\xFF\xFF\xFF", 4);
const std::string kDesktopList("\0\0", 2);
const std::string kTwoItemList("\x04\0ab\x03\0c\0\0", 9);

// ---- fixture -----------------------------------------------------------------------

class OptionsStoreTest : public ::testing::Test {
protected:
    // Runs after the members are constructed, so the SavedValue and SavedTree snapshots hold the
    // registry as it was before the values seeded here.
    void SetUp() override {
        ASSERT_FALSE(temp_.Path().empty());
        CApplication& app = App();
        memcpy(savedFolder_, app.perUserDataFolder, sizeof(savedFolder_));
        // Keeps room for the terminating zero that strcpy writes on the next line.
        ASSERT_LT(temp_.Path().size(), sizeof(app.perUserDataFolder));
        strcpy(app.perUserDataFolder, temp_.Path().c_str());
        // Drops favourites a previous test may have left loaded before the next load.
        FreeFavorites();
        g_options = Defaults();
        // A known registry to start from.
        SetText(HKEY_CURRENT_USER, kDesktopKey, "MenuShowDelay", "400");
        SetValue(HKEY_CURRENT_USER, kAdvancedKey, "Hidden", REG_DWORD, std::string("\x01\0\0\0", 4));
        // Each test starts with no Unknown key; unknown_ rebuilds the original one when the
        // fixture is destroyed.
        RegDeleteTreeA(HKEY_CLASSES_ROOT, kUnknownKey);
    }

    void TearDown() override {
        CApplication& app = App();
        // Restores the real data folder before LoadFavorites, so the reload reads from it and not
        // from the temporary folder.
        memcpy(app.perUserDataFolder, savedFolder_, sizeof(savedFolder_));
        // The next test of this program starts from a table that knows no stored series.
        LoadFavorites();
        FreeFavorites();
        // A restart request must not restart the test program at exit.
        app.restartMode = 0;
        app.restartArguments[0] = 0;
        app.broadcastRestart = 0;
        MSG msg;
        // Removes any WM_QUIT already queued for this thread, so a later message loop in the same
        // process does not stop on it.
        while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
    }

    std::string File(const char* name) const { return temp_.File(name); }
    std::string StoredOptions() const { return ReadBytes(File("Options.dcf")); }
    // The ASSERT returns from this helper only; a failed write still lets the calling test run on.
    void Store(const OptionsRecord& record) { ASSERT_TRUE(WriteBytes(File("Options.dcf"), RecordBytes(record))); }

    // The registry command and the record's command set up, then loaded as at a start.
    void StartWith(const char* registryCommand, const char* recordCommand) {
        // A null registryCommand leaves the command key absent, because SetUp deleted the Unknown
        // tree.
        if (registryCommand) SetText(HKEY_CLASSES_ROOT, kCommandKey, nullptr, registryCommand);
        OptionsRecord stored = Defaults();
        strcpy(stored.UnknownTypeCommand, recordCommand);
        Store(stored);
        LoadOptions();
    }

    // Declared first, so it is constructed first and destroyed last, after the registry guards
    // below have restored their keys.
    TempFolder temp_;
    char savedFolder_[260] = {};
    // Members, not SetUp steps: they are constructed before SetUp changes these values and
    // destroyed after TearDown.
    SavedValue delay_{HKEY_CURRENT_USER, kDesktopKey, "MenuShowDelay"};
    SavedValue hidden_{HKEY_CURRENT_USER, kAdvancedKey, "Hidden"};
    SavedTree unknown_{HKEY_CLASSES_ROOT, kUnknownKey};
};

// ---- loading ---------------------------------------------------------------------------

TEST_F(OptionsStoreTest, NoStoredRecordKeepsTheDefaults) {
    // No Options.dcf exists in the new temporary folder, so only the two registry-derived fields
    // differ from what SetUp placed in g_options.
    LoadOptions();
    OptionsRecord expected = Defaults();
    expected.IncludeHidden = 1;   // "Hidden" is 1
    expected.MenuDelay = 400;     // from the registry
    EXPECT_EQ(RecordBytes(expected), RecordBytes(g_options));
}

TEST_F(OptionsStoreTest, ShortRecordReadsTheMissingTailAsZeros) {
    // A 100-byte file: its bytes become the start of the record and every later byte reads as
    // zero, except the two fields excluded below.
    ASSERT_TRUE(WriteBytes(File("Options.dcf"), std::string(100, '\x22')));
    LoadOptions();
    const std::string bytes = RecordBytes(g_options);
    EXPECT_EQ(std::string(100, '\x22'), bytes.substr(0, 100));
    for (size_t i = 100; i < bytes.size(); ++i) {
        if (i >= 1564 && i < 1568) continue;   // MenuDelay comes from the registry
        if (i >= 2136 && i < 2140) continue;   // FavoriteCount is clamped
        ASSERT_EQ(0, bytes[i]) << "byte " << i;
    }
    EXPECT_EQ(0x22222222, g_options.IncludeHidden) << "only -1 asks for Explorer's setting";
    EXPECT_EQ(400, g_options.MenuDelay);
    EXPECT_EQ(1, g_options.FavoriteCount) << "a zero count would delete every stored favourite";
}

// Worked rows: stored -1 with Hidden 2 gives 0, while Hidden 1, 0, 7 or a missing value all give
// 1; a stored 0 or 1 is kept whatever Hidden holds.
TEST_F(OptionsStoreTest, IncludeHiddenFollowsExplorerOnlyWhenUndecided) {
    struct Case {
        int32_t stored;
        const char* hidden;   // 4 bytes, or null for a missing value
        int32_t expected;
    } cases[] = {
        {-1, "\x02\0\0\0", 0}, {-1, "\x01\0\0\0", 1}, {-1, "\x00\0\0\0", 1}, {-1, "\x07\0\0\0", 1},
        {-1, nullptr, 1},      {0, "\x01\0\0\0", 0},  {1, "\x02\0\0\0", 1},
    };
    for (const Case& c : cases) {
        if (c.hidden)
            SetValue(HKEY_CURRENT_USER, kAdvancedKey, "Hidden", REG_DWORD, std::string(c.hidden, 4));
        else
            DeleteValue(HKEY_CURRENT_USER, kAdvancedKey, "Hidden");
        OptionsRecord stored = Defaults();
        stored.IncludeHidden = c.stored;
        Store(stored);
        LoadOptions();
        EXPECT_EQ(c.expected, g_options.IncludeHidden)
            << "stored " << c.stored << ", Hidden " << (c.hidden ? int(c.hidden[0]) : -1);
    }
}

// Only REG_SZ text is parsed, as a leading decimal number: "250ms" gives 250 and "abc" gives 0. An
// absent value, a REG_DWORD value or text longer than the reading buffer all give 1000.
TEST_F(OptionsStoreTest, MenuDelayComesFromTheRegistryText) {
    struct Case {
        const char* what;
        DWORD type;
        std::string data;   // empty type 0 = value absent
        int32_t expected;
    } cases[] = {
        {"absent", 0, "", 1000},
        {"400", REG_SZ, std::string("400", 4), 400},
        {"abc", REG_SZ, std::string("abc", 4), 0},
        {"leading number", REG_SZ, std::string("250ms", 6), 250},
        {"no terminating zero", REG_SZ, std::string("300", 3), 300},
        {"a number, not text", REG_DWORD, std::string("\x90\x01\0\0", 4), 1000},
        {"longer than the buffer", REG_SZ, std::string(300, '7') + '\0', 1000},
    };
    for (const Case& c : cases) {
        if (c.type)
            SetValue(HKEY_CURRENT_USER, kDesktopKey, "MenuShowDelay", c.type, c.data);
        else
            DeleteValue(HKEY_CURRENT_USER, kDesktopKey, "MenuShowDelay");
        // Reset every round so the MenuDelay left by the previous case cannot pass for this case's
        // result.
        g_options = Defaults();
        LoadOptions();
        EXPECT_EQ(c.expected, g_options.MenuDelay) << c.what;
    }
}

TEST_F(OptionsStoreTest, FavoriteCountIsClampedRightAfterReading) {
    // The stored count is held to 1..64: 0 and -5 become 1, 500 becomes 64.
    for (int32_t stored : {0, -5, 500}) {
        OptionsRecord record = Defaults();
        record.FavoriteCount = stored;
        Store(record);
        LoadOptions();
        EXPECT_EQ(stored > 64 ? 64 : 1, g_options.FavoriteCount) << stored;
    }
}

// ---- the quiet save ----------------------------------------------------------------

TEST_F(OptionsStoreTest, QuietSaveWritesTheRecordAndCarriesTheExtensionsBytes) {
    OptionsRecord stored = Defaults();
    stored.IncludeHidden = 0;
    // The extension bytes and the bytes after StartMenuRoot's zero must come back unchanged, so
    // the save writes the whole record and not only the known fields.
    memcpy(stored.extension0, "\x01\x02\x03\x04", 4);
    memcpy(stored.extension4, "\x0A\x0B\x0C\x0D", 4);
    memcpy(stored.StartMenuRoot, "C:\\\0tail after the zero", 23);
    Store(stored);
    LoadOptions();
    // Set after the load, so the file can only hold this value if the save writes the current
    // g_options.
    g_options.LastStart = 0x12345678;
    EXPECT_EQ(SaveResult::Saved, SaveOptions(kSaveQuiet));

    OptionsRecord written = FromBytes(StoredOptions());
    // The written file is exactly one record long.
    ASSERT_EQ(sizeof(OptionsRecord), StoredOptions().size());
    EXPECT_EQ(0x12345678u, written.LastStart);
    EXPECT_EQ(0, memcmp(written.extension0, "\x01\x02\x03\x04", 4));
    EXPECT_EQ(0, memcmp(written.extension4, "\x0A\x0B\x0C\x0D", 4));
    EXPECT_EQ(0, memcmp(written.StartMenuRoot, "C:\\\0tail after the zero", 23));
    EXPECT_EQ(400, written.MenuDelay);
    EXPECT_EQ(0, App().restartMode);
}

// A delay that was absent at load (1000 by default) is not created by a quiet save; once the value
// was read, the quiet save writes the current one as decimal text.
TEST_F(OptionsStoreTest, QuietSaveWritesMenuDelayOnlyWhenItWasRead) {
    DeleteValue(HKEY_CURRENT_USER, kDesktopKey, "MenuShowDelay");
    LoadOptions();
    EXPECT_EQ(1000, g_options.MenuDelay);
    SaveOptions(kSaveQuiet);
    EXPECT_EQ("<absent>", GetText(HKEY_CURRENT_USER, kDesktopKey, "MenuShowDelay"))
        << "a start must not change the system-wide delay nobody touched";

    SetText(HKEY_CURRENT_USER, kDesktopKey, "MenuShowDelay", "400");
    LoadOptions();
    g_options.MenuDelay = 555;
    SaveOptions(kSaveQuiet);
    EXPECT_EQ("555", GetText(HKEY_CURRENT_USER, kDesktopKey, "MenuShowDelay"));
}

TEST_F(OptionsStoreTest, OkAndApplyAlwaysWriteMenuDelay) {
    // Each mode starts from an absent delay, which a quiet save would leave absent; both must
    // write it.
    for (int mode : {kSaveApply, kSaveOk}) {
        DeleteValue(HKEY_CURRENT_USER, kDesktopKey, "MenuShowDelay");
        LoadOptions();
        g_options.MenuDelay = 700 + mode;
        EXPECT_EQ(SaveResult::Saved, SaveOptions(mode));
        EXPECT_EQ(std::to_string(700 + mode), GetText(HKEY_CURRENT_USER, kDesktopKey, "MenuShowDelay"));
    }
}

// A record that exists but cannot be read must not be replaced by defaults at the start.
TEST_F(OptionsStoreTest, UnreadableRecordIsNotOverwrittenByTheQuietSave) {
    OptionsRecord stored = Defaults();
    stored.Multicolumn = 1;
    strcpy(stored.StartMenuRoot, "D:\\Menu");
    Store(stored);
    const std::string before = StoredOptions();
    SetText(HKEY_CLASSES_ROOT, kCommandKey, nullptr, "\"C:\\Viewer.exe\" \"%1\"");
    {
        LockedFile lock(File("Options.dcf"));
        ASSERT_TRUE(lock.Held());
        LoadOptions();
    }
    EXPECT_EQ(0, g_options.Multicolumn) << "the defaults stay, not zeros and not the stored values";
    EXPECT_EQ(5u, g_options.ToolTips & 0xFFFF);

    // Elevated, so the command check is not skipped for lack of rights; the registry command still
    // must stay.
    ElevationOverride elevated(true);
    EXPECT_EQ(SaveResult::Saved, SaveOptions(kSaveQuiet));
    EXPECT_EQ(before, StoredOptions());
    EXPECT_EQ("\"C:\\Viewer.exe\" \"%1\"", GetText(HKEY_CLASSES_ROOT, kCommandKey, nullptr))
        << "the default command must not replace the machine-wide one";

    // An explicit OK writes what the user saw and confirmed.
    EXPECT_EQ(SaveResult::Saved, SaveOptions(kSaveOk));
    EXPECT_EQ(0, FromBytes(StoredOptions()).Multicolumn);
}

// A file stands where the data folder should be, so opening Options.dcf inside it fails for every
// save mode.
TEST_F(OptionsStoreTest, SaveReportsARecordThatCouldNotBeWritten) {
    // The data folder is a file, so nothing can be created inside it.
    ASSERT_TRUE(WriteBytes(File("blocker"), "x"));
    strcpy(App().perUserDataFolder, File("blocker").c_str());
    LoadOptions();
    EXPECT_EQ(SaveResult::NotWritten, SaveOptions(kSaveQuiet));
    EXPECT_EQ(SaveResult::NotWritten, SaveOptions(kSaveOk));

    // Not elevated, with a changed command: no restart that would load a record that is
    // not there; the dialog stays to tell the user.
    SetText(HKEY_CLASSES_ROOT, kCommandKey, nullptr, "old");
    strcpy(g_options.UnknownTypeCommand, "new");
    ElevationOverride notElevated(false);
    EXPECT_EQ(SaveResult::NotWritten, SaveOptions(kSaveOk));
    EXPECT_EQ(0, App().restartMode);

    // With the folder back, the same save succeeds, so the earlier failures came from the folder
    // alone.
    strcpy(App().perUserDataFolder, temp_.Path().c_str());
    EXPECT_EQ(SaveResult::Saved, SaveOptions(kSaveQuiet));
}

// ---- the command for files of unknown type -------------------------------------------

TEST_F(OptionsStoreTest, CommandEqualExceptForCaseChangesNothing) {
    // The command differs only in letter case, so OK neither asks for a restart nor touches the
    // command or the shell key's default value.
    SetText(HKEY_CLASSES_ROOT, kShellKey, nullptr, "keep");
    StartWith("\"C:\\Tools\\View.exe\" \"%1\"", "\"c:\\tools\\VIEW.EXE\" \"%1\"");
    ElevationOverride notElevated(false);
    EXPECT_EQ(SaveResult::Saved, SaveOptions(kSaveOk));
    EXPECT_EQ(0, App().restartMode);
    EXPECT_EQ("\"C:\\Tools\\View.exe\" \"%1\"", GetText(HKEY_CLASSES_ROOT, kCommandKey, nullptr));
    EXPECT_EQ("keep", GetText(HKEY_CLASSES_ROOT, kShellKey, nullptr));
}

// Apply asks for -RESTARTASADMIN and OK for -SAVEASADMIN; both use restart mode 2 with
// broadcastRestart set, and the record with the new command is written before the restart.
TEST_F(OptionsStoreTest, ChangedCommandWhenNotElevatedAsksForAnElevatedRestart) {
    struct Case {
        int mode;
        const char* arguments;
    } cases[] = {{kSaveApply, "-RESTARTASADMIN"}, {kSaveOk, "-SAVEASADMIN"}};
    for (const Case& c : cases) {
        StartWith("\"C:\\Old.exe\" \"%1\"", "\"C:\\Old.exe\" \"%1\"");
        strcpy(g_options.UnknownTypeCommand, "\"C:\\New.exe\" \"%1\"");
        // Destroyed at the end of each round, so the next round sets the variable again.
        ElevationOverride notElevated(false);
        EXPECT_EQ(SaveResult::Saved, SaveOptions(c.mode));
        EXPECT_EQ(2, App().restartMode) << c.arguments;
        EXPECT_STREQ(c.arguments, App().restartArguments);
        EXPECT_EQ(1, App().broadcastRestart);
        EXPECT_EQ("\"C:\\Old.exe\" \"%1\"", GetText(HKEY_CLASSES_ROOT, kCommandKey, nullptr))
            << "only the elevated copy writes the registry";
        EXPECT_STREQ("\"C:\\New.exe\" \"%1\"", FromBytes(StoredOptions()).UnknownTypeCommand)
            << "the elevated copy loads the record written here";
        // TearDown runs only once per test, so the restart fields are cleared here before the next
        // round.
        App().restartMode = 0;
        App().restartArguments[0] = 0;
        App().broadcastRestart = 0;
    }
}

// The stored command differs from the registry one, yet a quiet save leaves restartMode at 0.
TEST_F(OptionsStoreTest, QuietSaveNeverAsksForElevation) {
    StartWith("\"C:\\Old.exe\" \"%1\"", "\"C:\\New.exe\" \"%1\"");
    ElevationOverride notElevated(false);
    SaveOptions(kSaveQuiet);
    EXPECT_EQ(0, App().restartMode);
}

// Elevated, OK writes the new command as REG_SZ, sets the shell key's default value to an empty
// string, replacing "edit", and keeps the new command in the record.
TEST_F(OptionsStoreTest, ElevatedSaveWritesTheCommandAndStoresWhatTheRegistryHolds) {
    SetText(HKEY_CLASSES_ROOT, kShellKey, nullptr, "edit");
    StartWith("\"C:\\Old.exe\" \"%1\"", "\"C:\\Old.exe\" \"%1\"");
    strcpy(g_options.UnknownTypeCommand, "\"C:\\New.exe\" \"%1\"");
    ElevationOverride elevated(true);
    EXPECT_EQ(SaveResult::Saved, SaveOptions(kSaveOk));
    EXPECT_EQ(0, App().restartMode);
    EXPECT_EQ("\"C:\\New.exe\" \"%1\"", GetText(HKEY_CLASSES_ROOT, kCommandKey, nullptr));
    EXPECT_EQ(REG_SZ, GetValue(HKEY_CLASSES_ROOT, kCommandKey, nullptr).type);
    EXPECT_EQ("", GetText(HKEY_CLASSES_ROOT, kShellKey, nullptr));
    EXPECT_STREQ("\"C:\\New.exe\" \"%1\"", FromBytes(StoredOptions()).UnknownTypeCommand);
}

// No Unknown key exists; the save creates the command key with the new command and gives the shell
// key an empty default value.
TEST_F(OptionsStoreTest, CommandIsCreatedWhereNoneExisted) {
    StartWith(nullptr, "");
    strcpy(g_options.UnknownTypeCommand, "notepad.exe \"%1\"");
    ElevationOverride elevated(true);
    EXPECT_EQ(SaveResult::Saved, SaveOptions(kSaveApply));
    EXPECT_EQ("notepad.exe \"%1\"", GetText(HKEY_CLASSES_ROOT, kCommandKey, nullptr));
    EXPECT_EQ("", GetText(HKEY_CLASSES_ROOT, kShellKey, nullptr));
}

// An empty command removes the open and command keys, while the shell key and its default value
// stay.
TEST_F(OptionsStoreTest, EmptyCommandDeletesTheKeysAndCreatesNothing) {
    SetText(HKEY_CLASSES_ROOT, kShellKey, nullptr, "keep me");
    StartWith("\"C:\\Old.exe\" \"%1\"", "\"C:\\Old.exe\" \"%1\"");
    g_options.UnknownTypeCommand[0] = 0;
    ElevationOverride elevated(true);
    EXPECT_EQ(SaveResult::Saved, SaveOptions(kSaveOk));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kCommandKey));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kOpenKey));
    EXPECT_EQ("keep me", GetText(HKEY_CLASSES_ROOT, kShellKey, nullptr));
    EXPECT_STREQ("", FromBytes(StoredOptions()).UnknownTypeCommand);
}

// With nothing stored and nothing in the registry, an empty command creates no key at all.
TEST_F(OptionsStoreTest, EmptyCommandWithNoKeyCreatesNoKey) {
    StartWith(nullptr, "");
    ElevationOverride elevated(true);
    EXPECT_EQ(SaveResult::Saved, SaveOptions(kSaveOk));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kShellKey));
}

// A field without its terminator: only its own 259 characters go to the registry, never
// the bytes of the field after it.
TEST_F(OptionsStoreTest, UnterminatedCommandFieldIsWrittenBounded) {
    StartWith("old", "old");
    // Every byte of the field is 'a', so nothing in it ends the text; "ZZZ" in the next field
    // would show up in the registry text if the write read past the field.
    memset(g_options.UnknownTypeCommand, 'a', sizeof(g_options.UnknownTypeCommand));
    strcpy(g_options.StartMenuRoot, "ZZZ");
    ElevationOverride elevated(true);
    EXPECT_EQ(SaveResult::Saved, SaveOptions(kSaveOk));
    EXPECT_EQ(std::string(259, 'a'), GetText(HKEY_CLASSES_ROOT, kCommandKey, nullptr));
    EXPECT_STREQ("ZZZ", g_options.StartMenuRoot);
    EXPECT_EQ(std::string(259, 'a'), std::string(g_options.UnknownTypeCommand, 259));
}

TEST_F(OptionsStoreTest, RegistryCommandWithoutTerminatorComparesAsItsText) {
    // Three bytes and no zero; the compare still treats it as "abc" and, ignoring case, as equal
    // to the record's "ABC", so no restart is asked for.
    SetValue(HKEY_CLASSES_ROOT, kCommandKey, nullptr, REG_SZ, "abc");   // no zero byte
    OptionsRecord stored = Defaults();
    strcpy(stored.UnknownTypeCommand, "ABC");
    Store(stored);
    LoadOptions();
    ElevationOverride notElevated(false);
    EXPECT_EQ(SaveResult::Saved, SaveOptions(kSaveOk));
    EXPECT_EQ(0, App().restartMode);
}

// A command set by another program that the field cannot hold: left alone, no elevation
// at every OK, and never cut into the record.
TEST_F(OptionsStoreTest, RegistryCommandTooLongForTheFieldIsLeftAlone) {
    // Both lengths exceed the field. OK leaves the registry command alone when not elevated and
    // asks for no restart; when elevated it also writes nothing, and g_options keeps the record's
    // command.
    for (size_t length : {size_t(300), size_t(1500)}) {
        const std::string longCommand = "\"C:\\" + std::string(length, 'x') + ".exe\" \"%1\"";
        StartWith(longCommand.c_str(), "\"C:\\Mine.exe\" \"%1\"");
        {
            ElevationOverride notElevated(false);
            EXPECT_EQ(SaveResult::Saved, SaveOptions(kSaveOk));
            EXPECT_EQ(0, App().restartMode) << length;
        }
        {
            ElevationOverride elevated(true);
            EXPECT_EQ(SaveResult::Saved, SaveOptions(kSaveOk));
        }
        EXPECT_EQ(longCommand, GetText(HKEY_CLASSES_ROOT, kCommandKey, nullptr)) << length;
        EXPECT_STREQ("\"C:\\Mine.exe\" \"%1\"", g_options.UnknownTypeCommand);

        // A command the user typed in this run is written.
        strcpy(g_options.UnknownTypeCommand, "\"C:\\Typed.exe\" \"%1\"");
        // Lives until the end of the round, so the variable is cleared before the next length
        // starts.
        ElevationOverride elevated(true);
        EXPECT_EQ(SaveResult::Saved, SaveOptions(kSaveOk));
        EXPECT_EQ("\"C:\\Typed.exe\" \"%1\"", GetText(HKEY_CLASSES_ROOT, kCommandKey, nullptr)) << length;
    }
}

// The new command is set over the old one instead of after deleting the keys, so nothing
// else under them is lost and a failed write would leave the previous command.
TEST_F(OptionsStoreTest, ChangedCommandIsSetWithoutDeletingTheKeys) {
    // Extra values under the open and command keys must survive a changed command.
    StartWith("old", "old");
    SetText(HKEY_CLASSES_ROOT, kOpenKey, "Other", "kept");
    SetText(HKEY_CLASSES_ROOT, kCommandKey, "Other", "kept too");
    strcpy(g_options.UnknownTypeCommand, "new \"%1\"");
    ElevationOverride elevated(true);
    EXPECT_EQ(SaveResult::Saved, SaveOptions(kSaveOk));
    EXPECT_EQ("new \"%1\"", GetText(HKEY_CLASSES_ROOT, kCommandKey, nullptr));
    EXPECT_EQ("kept", GetText(HKEY_CLASSES_ROOT, kOpenKey, "Other"));
    EXPECT_EQ("kept too", GetText(HKEY_CLASSES_ROOT, kCommandKey, "Other"));
}

// The box cleared: the too-long command goes. Elevated the save deletes it at once; without
// the rights the request asks the elevated copy to replace it, and that copy (told so by the
// switch's value) deletes it, while a copy not told so leaves it alone.
TEST_F(OptionsStoreTest, ClearedBoxRemovesARegistryCommandTooLongForTheField) {
    // First, elevated, clearing the box deletes the too-long command at once.
    const std::string longCommand = "\"C:\\" + std::string(300, 'x') + ".exe\" \"%1\"";
    {
        StartWith(longCommand.c_str(), "\"C:\\Mine.exe\" \"%1\"");
        g_options.UnknownTypeCommand[0] = 0;
        ElevationOverride elevated(true);
        EXPECT_EQ(SaveResult::Saved, SaveOptions(kSaveOk));
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kCommandKey));
    }
    struct Case {
        int mode;
        const char* arguments;
    } cases[] = {{kSaveApply, "-RESTARTASADMIN REPLACECOMMAND"}, {kSaveOk, "-SAVEASADMIN REPLACECOMMAND"}};
    for (const Case& c : cases) {
        StartWith(longCommand.c_str(), "\"C:\\Mine.exe\" \"%1\"");
        g_options.UnknownTypeCommand[0] = 0;
        ElevationOverride notElevated(false);
        EXPECT_EQ(SaveResult::Saved, SaveOptions(c.mode));
        EXPECT_STREQ(c.arguments, App().restartArguments);
        EXPECT_EQ(longCommand, GetText(HKEY_CLASSES_ROOT, kCommandKey, nullptr));
        App().restartMode = 0;
        App().restartArguments[0] = 0;
        App().broadcastRestart = 0;
    }
    // The elevated copy loads the record the first copy stored, with the empty command.
    ElevationOverride elevated(true);
    LoadOptions();
    EXPECT_EQ(SaveResult::Saved, SaveOptions(kSaveOk));
    EXPECT_EQ(longCommand, GetText(HKEY_CLASSES_ROOT, kCommandKey, nullptr)) << "nobody asked to replace it";
    ReplaceLongUnknownTypeCommand();
    EXPECT_EQ(SaveResult::Saved, SaveOptions(kSaveOk));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kCommandKey));
}

// A change that needs the elevated copy, when that copy cannot be started: the save says so.
TEST_F(OptionsStoreTest, RefusedRestartIsReported) {
    // Puts the real RequestRestart back at scope end, even when an ASSERT ends the test early.
    struct Restore {
        ~Restore() { g_requestRestart = RequestRestart; }
    } restore;
    // Stands for a restart that could not be started; both OK and Apply then report RestartRefused
    // and the registry command stays.
    g_requestRestart = [](int, const char*, int) { return false; };
    StartWith("\"C:\\Old.exe\" \"%1\"", "\"C:\\Old.exe\" \"%1\"");
    strcpy(g_options.UnknownTypeCommand, "\"C:\\New.exe\" \"%1\"");
    ElevationOverride notElevated(false);
    EXPECT_EQ(SaveResult::RestartRefused, SaveOptions(kSaveOk));
    EXPECT_EQ(SaveResult::RestartRefused, SaveOptions(kSaveApply));
    EXPECT_EQ("\"C:\\Old.exe\" \"%1\"", GetText(HKEY_CLASSES_ROOT, kCommandKey, nullptr));
}

// ---- favourites through the start-up sequence ------------------------------------------

TEST_F(OptionsStoreTest, StartWithFavoritesSwitchedOffKeepsTheStoredSeries) {
    // With favourites switched off, the quiet save at start leaves all three files byte for byte.
    ASSERT_TRUE(WriteBytes(File("FAV0.dcf"), kTwoItemList));
    ASSERT_TRUE(WriteBytes(File("FAV1.dcf"), kSeparator));
    ASSERT_TRUE(WriteBytes(File("FAV2.dcf"), kDesktopList));
    OptionsRecord stored = Defaults();
    stored.ShowFavorites = 0;
    Store(stored);
    LoadOptions();
    SaveOptions(kSaveQuiet);
    EXPECT_EQ(kTwoItemList, ReadBytes(File("FAV0.dcf")));
    EXPECT_EQ(kSeparator, ReadBytes(File("FAV1.dcf")));
    EXPECT_EQ(kDesktopList, ReadBytes(File("FAV2.dcf")));
}

// A record in the middle of the series that could not be read: no save rewrites the series
// (OK and Apply included) unless the user changed the favourites.
TEST_F(OptionsStoreTest, SavesLeaveASeriesItCouldNotLoadWhole) {
    ASSERT_TRUE(WriteBytes(File("FAV0.dcf"), kTwoItemList));
    ASSERT_TRUE(WriteBytes(File("FAV1.dcf"), kSeparator));
    ASSERT_TRUE(WriteBytes(File("FAV2.dcf"), kDesktopList));
    Store(Defaults());
    {
        // FAV1 is locked during the load, so the series loads only in part and
        // FavoritesLoadComplete reports false.
        LockedFile lock(File("FAV1.dcf"));
        ASSERT_TRUE(lock.Held());
        LoadOptions();
    }
    EXPECT_FALSE(FavoritesLoadComplete());
    ElevationOverride elevated(true);
    // Elevated, every save mode leaves all three files untouched while the list is unchanged.
    for (int mode : {kSaveQuiet, kSaveApply, kSaveOk}) {
        EXPECT_EQ(SaveResult::Saved, SaveOptions(mode)) << mode;
        EXPECT_EQ(kTwoItemList, ReadBytes(File("FAV0.dcf"))) << mode;
        EXPECT_EQ(kSeparator, ReadBytes(File("FAV1.dcf"))) << mode;
        EXPECT_EQ(kDesktopList, ReadBytes(File("FAV2.dcf"))) << mode;
    }

    // A list the user changed (and agreed to save although FAV1 on could not be shown).
    LPITEMIDLIST changed[] = {FAVORITE_SEPARATOR};
    // Once the list is replaced, OK writes it: FAV0 holds the single separator and FAV1 and FAV2
    // are removed.
    ReplaceShownFavorites(changed, 1);
    EXPECT_EQ(SaveResult::Saved, SaveOptions(kSaveOk));
    EXPECT_EQ(kSeparator, ReadBytes(File("FAV0.dcf")));
    EXPECT_FALSE(FileExists(File("FAV1.dcf")));
    EXPECT_FALSE(FileExists(File("FAV2.dcf")));
}

// The stored record could not be read, so the count is the extension's default (10), not
// the stored 20: the favourites above the default count must survive every save.
TEST_F(OptionsStoreTest, UnreadableRecordKeepsTheFavouritesAboveTheDefaultCount) {
    // Fifteen files, more than the default count of 10 that applies when the record is locked;
    // FAV10 to FAV14 must survive both the quiet save and OK.
    OptionsRecord stored = Defaults();
    stored.FavoriteCount = 20;
    Store(stored);
    for (int i = 0; i < 15; ++i) ASSERT_TRUE(WriteBytes(File(("FAV" + std::to_string(i) + ".dcf").c_str()), kTwoItemList));
    {
        LockedFile lock(File("Options.dcf"));
        ASSERT_TRUE(lock.Held());
        LoadOptions();
        EXPECT_EQ(10, g_options.FavoriteCount);
        EXPECT_EQ(SaveResult::Saved, SaveOptions(kSaveQuiet));
    }
    ElevationOverride elevated(true);
    EXPECT_EQ(SaveResult::Saved, SaveOptions(kSaveOk));
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(kTwoItemList, ReadBytes(File(("FAV" + std::to_string(i) + ".dcf").c_str()))) << "FAV" << i;
}

// A short record reads its count as 0, clamped to 1. Nothing the start saves may follow
// from that: the favourites from FAV1 on, the record itself and the machine-wide command
// (its field reads as empty) stay as they are.
TEST_F(OptionsStoreTest, ShortRecordChangesNothingAtTheStart) {
    OptionsRecord stored = Defaults();
    stored.FavoriteCount = 5;
    strcpy(stored.UnknownTypeCommand, "\"C:\\Viewer.exe\" \"%1\"");
    // The first 1000 bytes only, so FavoriteCount and UnknownTypeCommand fall in the missing tail
    // and read as zero.
    const std::string shortRecord = RecordBytes(stored).substr(0, 1000);   // before UnknownTypeCommand
    ASSERT_TRUE(WriteBytes(File("Options.dcf"), shortRecord));
    SetText(HKEY_CLASSES_ROOT, kCommandKey, nullptr, "\"C:\\Viewer.exe\" \"%1\"");
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(WriteBytes(File(("FAV" + std::to_string(i) + ".dcf").c_str()), kSeparator));
    LoadOptions();
    EXPECT_TRUE(OptionsReadIncomplete());
    EXPECT_EQ(1, g_options.FavoriteCount);
    ElevationOverride elevated(true);
    // Elevated, the quiet save still leaves the short file, the registry command and all five
    // favourites as they were.
    EXPECT_EQ(SaveResult::Saved, SaveOptions(kSaveQuiet));
    EXPECT_EQ(shortRecord, StoredOptions());
    EXPECT_EQ("\"C:\\Viewer.exe\" \"%1\"", GetText(HKEY_CLASSES_ROOT, kCommandKey, nullptr));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(FileExists(File(("FAV" + std::to_string(i) + ".dcf").c_str()))) << i;

    // OK stores what the dialog showed, whole; the favourites stay, as the user did not change them.
    EXPECT_EQ(SaveResult::Saved, SaveOptions(kSaveOk));
    EXPECT_EQ(sizeof(OptionsRecord), StoredOptions().size());
    EXPECT_FALSE(OptionsReadIncomplete());
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(FileExists(File(("FAV" + std::to_string(i) + ".dcf").c_str()))) << i;
}

// A favourites write that fails is reported like a record that could not be written.
TEST_F(OptionsStoreTest, FailedFavouritesWriteIsReported) {
    Store(Defaults());
    LoadOptions();
    // A directory holds the name FAV0.dcf_tmp, so the favourites write fails; OK reports
    // NotWritten and FAV0.dcf is not created.
    ASSERT_TRUE(CreateDirectoryA(File("FAV0.dcf_tmp").c_str(), nullptr));
    LPITEMIDLIST changed[] = {FAVORITE_SEPARATOR};
    ReplaceShownFavorites(changed, 1);
    ElevationOverride elevated(true);
    EXPECT_EQ(SaveResult::NotWritten, SaveOptions(kSaveOk));
    EXPECT_FALSE(FileExists(File("FAV0.dcf")));
}

}  // namespace}  // namespace
