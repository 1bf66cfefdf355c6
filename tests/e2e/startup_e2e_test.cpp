// The real program, started in the Wine prefix against an installation of the test's own.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <ctime>

#include "../../app/options_record.h"
#include "../support/installation.h"

namespace {

// Copies at most sizeof(OptionsRecord) bytes into a zeroed record, so a shorter file leaves the
// remaining fields zero and bytes past the record's size are ignored.
OptionsRecord ReadOptions(const std::string& path) {
    OptionsRecord record = {};
    std::string bytes = ReadBytes(path);
    memcpy(&record, bytes.data(), bytes.size() < sizeof(record) ? bytes.size() : sizeof(record));
    return record;
}

// A normal start shows the options dialog and nothing else (the runner closes it: Cancel).
bool ShowedOnlyTheOptionsDialog(const RunResult& run) {
    // The run counts as a normal start only when exactly one window was recorded and it is a
    // standard dialog box ("#32770") titled "Plexaro".
    return run.windows.size() == 1 && run.windows[0].title == "Plexaro" && run.windows[0].className == "#32770";
}

// Searches both the text and the title of every recorded window and stops at the first match.
bool SawText(const RunResult& run, const char* text) {
    for (const SeenWindow& w : run.windows)
        if (w.text.find(text) != std::string::npos || w.title.find(text) != std::string::npos) return true;
    return false;
}

// Each test gets its own TestInstallation as a member, constructed before the test body runs.
class StartupE2E : public ::testing::Test {
protected:
    TestInstallation install;
};

// The clock is read before and after the run, so LastStart must fall inside that window. Both
// readings are cut to 32 bits, as the record's field is compared against them.
TEST_F(StartupE2E, FirstStartWritesTheOptionsAndFrameworkRecords) {
    uint32_t before = (uint32_t)time(nullptr);
    RunResult run = RunProgram("");
    uint32_t after = (uint32_t)time(nullptr);
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(0u, run.exitCode);
    EXPECT_TRUE(ShowedOnlyTheOptionsDialog(run));

    std::string options = ReadBytes(install.DataFile("Options.dcf"));
    // The exact size is checked before the fields are read, so a short file fails here instead of
    // comparing fields that ReadOptions left at zero.
    ASSERT_EQ(2516u, options.size());
    OptionsRecord record = ReadOptions(install.DataFile("Options.dcf"));
    EXPECT_GE(record.LastStart, before);
    EXPECT_LE(record.LastStart, after);
    // Explorer's setting decided the undecided default; the extension's own bytes are untouched.
    EXPECT_TRUE(record.IncludeHidden == 0 || record.IncludeHidden == 1) << record.IncludeHidden;
    EXPECT_EQ(0, memcmp(record.extension0, "PX0!", 4));
    EXPECT_EQ(0, memcmp(record.extension4, "PX4!", 4));
    EXPECT_EQ(10, record.FavoriteCount);

    // With an empty command line, the command record is a single terminating zero byte.
    EXPECT_EQ(297u, ReadBytes(install.DataFile("(OMX)App.dcf")).size());
    EXPECT_EQ(std::string(1, '\0'), ReadBytes(install.DataFile("(OMX)Cmd.dcf")));
    // A save must leave no "_tmp" file behind once the run ends.
    EXPECT_FALSE(FileExists(install.DataFile("Options.dcf_tmp")));
}

// The first run creates the record. Three fields are then changed and the whole record is written
// back. The second run must keep the two edited settings and set a new LastStart above the planted
// 7.
TEST_F(StartupE2E, StoredOptionsAreReadOverTheDefaultsAndKept) {
    RunResult first = RunProgram("");
    ASSERT_EQ(0u, first.exitCode);
    OptionsRecord record = ReadOptions(install.DataFile("Options.dcf"));
    record.RecentCount = 33;
    record.LastStart = 7;
    strcpy(record.StartMenuRoot, "C:\\windows");
    ASSERT_TRUE(WriteBytes(install.DataFile("Options.dcf"), std::string((const char*)&record, sizeof(record))));

    RunResult second = RunProgram("-AUTOSTART -MINIMIZE");
    ASSERT_EQ(0u, second.exitCode);
    OptionsRecord again = ReadOptions(install.DataFile("Options.dcf"));
    EXPECT_EQ(33, again.RecentCount);
    EXPECT_STREQ("C:\\windows", again.StartMenuRoot);
    EXPECT_GT(again.LastStart, 7u);
    // c_str() stops at the stored terminator, so only the command-line text is compared.
    EXPECT_EQ("-AUTOSTART -MINIMIZE", std::string(ReadBytes(install.DataFile("(OMX)Cmd.dcf")).c_str()));
}

// The elevated save records no window at all, yet it still writes both records at their full
// sizes.
TEST_F(StartupE2E, SaveAsAdminSavesAndEndsWithoutAWindow) {
    RunResult run = RunProgram("-SAVEASADMIN");
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(0u, run.exitCode);
    EXPECT_TRUE(run.windows.empty());
    EXPECT_EQ(2516u, ReadBytes(install.DataFile("Options.dcf")).size());
    EXPECT_EQ(297u, ReadBytes(install.DataFile("(OMX)App.dcf")).size());
}

// With "-quit" and no instance to address, the start ends before any of the three records is
// written.
TEST_F(StartupE2E, QuitWithoutARunningInstanceEndsAtOnceAndSavesNothing) {
    RunResult run = RunProgram("-quit -WAITFORDATAPATH");
    EXPECT_EQ(0u, run.exitCode);
    EXPECT_TRUE(run.windows.empty());
    EXPECT_FALSE(FileExists(install.DataFile("(OMX)App.dcf")));
    EXPECT_FALSE(FileExists(install.DataFile("(OMX)Cmd.dcf")));
    EXPECT_FALSE(FileExists(install.DataFile("Options.dcf")));
}

// A missing, short or long installation record: only an exact or longer value is accepted.
struct RecordCase { const char* name; int size; bool accepted; };
// Lets gtest print a parameter as its name and size in failure output.
void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name << " (" << c.size << " bytes)"; }

// The parameterised fixture inherits StartupE2E, so each case gets a fresh installation.
class InstallationRecordE2E : public StartupE2E, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(InstallationRecordE2E, StartsOnlyWithAWholeRecord) {
    const RecordCase& c = GetParam();
    // A negative size deletes the record. Otherwise the test's record is copied and resized:
    // "short" (1325) and "empty" (0) cut the copy, while "long" (1400) pads it with 'x' bytes
    // after the record.
    if (c.size < 0) {
        ASSERT_TRUE(install.DeleteRecord());
    } else {
        std::string bytes((const char*)&install.Record(), sizeof(InstallationRecord));
        bytes.resize(c.size, 'x');
        ASSERT_TRUE(install.WriteRecordBytes(bytes));
    }
    RunResult run = RunProgram("");
    ASSERT_FALSE(run.timedOut);
    if (c.accepted) {
        EXPECT_EQ(0u, run.exitCode);
        EXPECT_EQ(2516u, ReadBytes(install.DataFile("Options.dcf")).size());
    } else {
        // 61462 is 0xF016, the same code that the message shows.
        EXPECT_EQ(61462u, run.exitCode);
        ASSERT_EQ(1u, run.windows.size());
        EXPECT_EQ("Plexaro", run.windows[0].title);
        EXPECT_TRUE(SawText(run, "Error initializing the application!")) << run.windows[0].text;
        EXPECT_TRUE(SawText(run, "Error code 0x0000F016.")) << run.windows[0].text;
        // A rejected record ends the start before the data folder is created.
        EXPECT_FALSE(FileExists(install.DataFolder()));
    }
}

// The lambda names each instance after its case, for example
// Cases/InstallationRecordE2E.StartsOnlyWithAWholeRecord/short.
INSTANTIATE_TEST_SUITE_P(Cases, InstallationRecordE2E,
                         ::testing::Values(RecordCase{"missing", -1, false}, RecordCase{"short", 1325, false},
                                           RecordCase{"empty", 0, false}, RecordCase{"exact", 1326, true},
                                           RecordCase{"long", 1400, true}),
                         [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

TEST_F(StartupE2E, MissingExtensionLibraryIsReportedAndNothingIsSaved) {
    // A copy of the program alone: the extension beside it is missing.
    std::string lonely = install.Temp().File("lonely");
    // The copy goes into its own folder under the temp area, then runs with a 30000 ms limit. It
    // must end with exit code 1, and the message must show code 0x00000001.
    CreateDirectoryA(lonely.c_str(), nullptr);
    std::string exe = lonely + "\\Plexaro.exe";
    ASSERT_TRUE(CopyFileA((BuildFolder() + "\\Plexaro.exe").c_str(), exe.c_str(), FALSE));
    RunResult run = RunProgram("", 30000, exe);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(1u, run.exitCode);
    EXPECT_TRUE(SawText(run, "Error code 0x00000001.")) << (run.windows.empty() ? "" : run.windows[0].text);
    EXPECT_FALSE(FileExists(install.DataFile("Options.dcf")));
}

TEST_F(StartupE2E, StartupFilesAreCopiedWithoutReplacingExistingOnes) {
    // Setup files are placed in "Init" beside the installation, including a subfolder. A user file
    // with the same name as one of them already sits in the data folder.
    std::string init = install.InstallFolder() + "\\Init";
    CreateDirectoryA((init + "\\Sub").c_str(), nullptr);
    ASSERT_TRUE(WriteBytes(init + "\\Extra.dat", "from setup"));
    ASSERT_TRUE(WriteBytes(init + "\\Sub\\Nested.dat", "nested"));
    ASSERT_TRUE(WriteBytes(init + "\\Kept.dat", "from setup"));
    CreateDirectoryA(install.DataFolder().c_str(), nullptr);
    ASSERT_TRUE(WriteBytes(install.DataFile("Kept.dat"), "user's own"));

    RunResult run = RunProgram("");
    EXPECT_EQ(0u, run.exitCode);
    EXPECT_EQ("from setup", ReadBytes(install.DataFile("Extra.dat")));
    EXPECT_EQ("nested", ReadBytes(install.DataFile("Sub\\Nested.dat")));
    // The existing file keeps the user's content: copying does not overwrite.
    EXPECT_EQ("user's own", ReadBytes(install.DataFile("Kept.dat")));
}

TEST_F(StartupE2E, HostileCommandLinesAreParsedWithoutHarm) {
    // Each switch and each value is 1000 characters long, so the second line has 2013 characters
    // and gets cut when stored.
    std::string longSwitch = "-" + std::string(1000, 'S');
    std::string longValue(1000, 'v');
    const std::string lines[] = {
        "\"unterminated quote -SAVEASADMIN",
        longSwitch + " " + longValue + " -AUTOSTART",
        "   -   \"\"  \"\" -MINIMIZE\t-x",
    };
    for (const std::string& line : lines) {
        RunResult run = RunProgram(line);
        EXPECT_FALSE(run.timedOut) << line;
        EXPECT_EQ(0u, run.exitCode) << line;
        // Inside the unterminated quote "-SAVEASADMIN" is a value, not a switch: every line
        // opens the options dialog.
        EXPECT_TRUE(ShowedOnlyTheOptionsDialog(run)) << line;
        // The command line as the program got it (the runtime drops the blanks that follow
        // the program name) is kept, cut to 1039 characters, as "(OMX)Cmd".
        std::string stored = ReadBytes(install.DataFile("(OMX)Cmd.dcf"));
        // Leading blanks are dropped and the rest is cut to 1039 characters. For "   -   ..." the
        // expected text starts at the "-". For the 2013-character line, only its first 1039
        // characters are expected.
        std::string expected = line.substr(line.find_first_not_of(' ')).substr(0, 1039);
        // The stored record holds the text plus one terminating zero.
        EXPECT_EQ(expected.size() + 1, stored.size()) << line;
        EXPECT_EQ(expected, std::string(stored.c_str())) << line;
    }
}

TEST_F(StartupE2E, UncreatableDataFolderWritesNothingElsewhere) {
    // The data folder would lie below a file: it can never be created.
    std::string blocker = install.Temp().File("blocker");
    ASSERT_TRUE(WriteBytes(blocker, "a file, not a folder"));
    // The custom data folder is set to a path under a plain file, and the installation record is
    // rewritten with it.
    strcpy(install.Record().customDataFolder, (blocker + "\\data").c_str());
    ASSERT_TRUE(install.WriteRecord());

    RunResult run = RunProgram("");
    EXPECT_FALSE(run.timedOut);
    // The start still ends with 0. It must neither overwrite the blocking file nor fall back to
    // the install's data folder, the build folder or the temp area.
    EXPECT_EQ(0u, run.exitCode);
    EXPECT_EQ("a file, not a folder", ReadBytes(blocker));
    EXPECT_FALSE(FileExists(install.DataFile("Options.dcf")));
    EXPECT_FALSE(FileExists(BuildFolder() + "\\Options.dcf"));
    EXPECT_FALSE(FileExists(install.Temp().File("Options.dcf")));
}

}  // namespace

namespace {

// Carries the process id into the window search and the matching window back out.
struct WaiterSearch { DWORD pid; HWND found; };

// EnumWindows callback. Returning FALSE stops the enumeration at the first window of the process
// with the class "OMXWaitForDataPath". If GetClassNameA fails it returns 0, so the class compare
// is skipped.
BOOL CALLBACK FindWaiter(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<WaiterSearch*>(param);
    char cls[64];
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == search->pid && GetClassNameA(window, cls, sizeof(cls)) && strcmp(cls, "OMXWaitForDataPath") == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

TEST_F(StartupE2E, QuittingTheDataFolderWaitEndsQuietlyAndWritesNothing) {
    std::string blocker = install.Temp().File("blocker");
    ASSERT_TRUE(WriteBytes(blocker, "a file, not a folder"));
    strcpy(install.Record().customDataFolder, (blocker + "\\data").c_str());
    ASSERT_TRUE(install.WriteRecord());

    bool sawWaiter = false;
    // The runner calls this with the child's process id. sawWaiter makes sure the command is
    // posted only once, however often the window is found.
    RunResult run = RunProgram("-WAITFORDATAPATH", 30000, "", [&](DWORD pid) {
        WaiterSearch search = {pid, nullptr};
        EnumWindows(FindWaiter, (LPARAM)&search);
        if (search.found && !sawWaiter) {
            sawWaiter = true;
            // The only item of the notification icon's menu.
            PostMessageA(search.found, WM_COMMAND, 1, 0);
        }
    });
    EXPECT_TRUE(sawWaiter);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(0u, run.exitCode);
    EXPECT_TRUE(run.windows.empty());
    EXPECT_EQ("a file, not a folder", ReadBytes(blocker));
    EXPECT_FALSE(FileExists(install.DataFile("Options.dcf")));
}

// The data folder exists but cannot be written (a folder stands where the write test's
// file goes): the message names that folder, and the start ends with 61465.
TEST_F(StartupE2E, UnusableDataFolderIsNamedInTheMessageAndEndsTheStartWith61465) {
    // Creating folders down to the write test's file path puts a folder where that file must go.
    ASSERT_TRUE(MakeFolders(install.DataFile("OMXWriteTest.tmp")));
    RunResult run = RunProgram("-WAITFORDATAPATH");
    EXPECT_FALSE(run.timedOut);
    // 61465 is 0xF019. The message must show the data folder followed by a line break.
    EXPECT_EQ(61465u, run.exitCode);
    ASSERT_EQ(1u, run.windows.size());
    EXPECT_EQ("Plexaro", run.windows[0].title);
    EXPECT_TRUE(SawText(run, "Could not access the data path!")) << run.windows[0].text;
    EXPECT_TRUE(SawText(run, (install.DataFolder() + "\n").c_str())) << run.windows[0].text;
    EXPECT_FALSE(FileExists(install.DataFile("Options.dcf")));
    EXPECT_FALSE(FileExists(install.DataFile("(OMX)App.dcf")));
}

// With a writable folder, "-WAITFORDATAPATH" starts normally and removes its write-test file.
TEST_F(StartupE2E, WritableDataFolderIsNotWaitedFor) {
    RunResult run = RunProgram("-WAITFORDATAPATH");
    EXPECT_EQ(0u, run.exitCode);
    EXPECT_TRUE(ShowedOnlyTheOptionsDialog(run));
    EXPECT_EQ(2516u, ReadBytes(install.DataFile("Options.dcf")).size());
    EXPECT_FALSE(FileExists(install.DataFile("OMXWriteTest.tmp")));
}

// One value of HKEY_CURRENT_USER, put back as it was at scope end.
class UserValueGuard {
public:
    // Queries twice: first for the size, then for the bytes and type. had_ becomes true only if
    // the key opens and both queries succeed.
    UserValueGuard(const char* path, const char* name) : path_(path), name_(name) {
        HKEY key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
        DWORD size = 0;
        if (RegQueryValueExA(key, name, nullptr, &type_, nullptr, &size) == ERROR_SUCCESS) {
            data_.assign(size, '\0');
            had_ = RegQueryValueExA(key, name, nullptr, &type_, (BYTE*)&data_[0], &size) == ERROR_SUCCESS;
        }
        RegCloseKey(key);
    }
    // Creates the key if needed, then restores the saved bytes and type, or deletes the value when
    // none existed at construction.
    ~UserValueGuard() {
        HKEY key;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, path_, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            return;
        if (had_)
            RegSetValueExA(key, name_, 0, type_, (const BYTE*)data_.data(), (DWORD)data_.size());
        else
            RegDeleteValueA(key, name_);
        RegCloseKey(key);
    }
    // The size passed is one less than the buffer, so a zero always follows the data. text is set
    // from the buffer whether or not the query succeeded, and the return value reports the query.
    static bool Read(const char* path, const char* name, std::string* text) {
        char value[260] = "";
        DWORD size = sizeof(value) - 1;
        HKEY key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        const bool ok = RegQueryValueExA(key, name, nullptr, nullptr, (BYTE*)value, &size) == ERROR_SUCCESS;
        RegCloseKey(key);
        *text = value;
        return ok;
    }
    // A missing key is ignored.
    static void Delete(const char* path, const char* name) {
        HKEY key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
        RegDeleteValueA(key, name);
        RegCloseKey(key);
    }

private:
    // Only the pointers are kept, so the strings passed in must outlive the guard.
    const char* path_;
    const char* name_;
    bool had_ = false;
    DWORD type_ = 0;
    std::string data_;
};

// "-RESTARTASADMIN" is the switch of the elevated copy that Apply starts: it saves as Apply
// does, system settings included, and then shows the options dialog. A plain start leaves
// a menu delay that was never set alone; Apply writes the one the dialog holds.
TEST_F(StartupE2E, RestartAsAdminSavesAsApplyThenShowsTheDialog) {
    const char desktop[] = "Control Panel\\Desktop";
    // The guard is created before the value is deleted, so the user's original value comes back at
    // scope end.
    UserValueGuard delay(desktop, "MenuShowDelay");
    UserValueGuard::Delete(desktop, "MenuShowDelay");
    std::string value;
    RunResult plain = RunProgram("");
    ASSERT_EQ(0u, plain.exitCode);
    ASSERT_FALSE(UserValueGuard::Read(desktop, "MenuShowDelay", &value)) << value;

    // The variable is set in this process only around the run and cleared right after.
    SetEnvironmentVariableA("PLEXARO_TEST_ELEVATION", "1");
    RunResult restarted = RunProgram("-RESTARTASADMIN");
    SetEnvironmentVariableA("PLEXARO_TEST_ELEVATION", nullptr);
    EXPECT_FALSE(restarted.timedOut);
    EXPECT_EQ(0u, restarted.exitCode);
    EXPECT_TRUE(ShowedOnlyTheOptionsDialog(restarted));
    EXPECT_TRUE(UserValueGuard::Read(desktop, "MenuShowDelay", &value));
    // "1000" is the delay that the saved dialog state writes, even though the plain start left the
    // value unset.
    EXPECT_EQ("1000", value);
    EXPECT_EQ("-RESTARTASADMIN", std::string(ReadBytes(install.DataFile("(OMX)Cmd.dcf")).c_str()));
}

TEST_F(StartupE2E, ElevatedSaveWritesTheCommandWithoutRestarting) {
    // Declared first, so it is destroyed after the test body.
    UnknownTypeCommandGuard guard;
    ASSERT_EQ(0u, RunProgram("").exitCode);
    OptionsRecord record = ReadOptions(install.DataFile("Options.dcf"));
    const char command[] = "\"C:\\Tools\\other.exe\" \"%1\"";
    strcpy(record.UnknownTypeCommand, command);
    ASSERT_TRUE(WriteBytes(install.DataFile("Options.dcf"), std::string((const char*)&record, sizeof(record))));

    SetEnvironmentVariableA("PLEXARO_TEST_ELEVATION", "1");
    RunResult run = RunProgram("-SAVEASADMIN -AUTOSTART");
    SetEnvironmentVariableA("PLEXARO_TEST_ELEVATION", nullptr);
    EXPECT_EQ(0u, run.exitCode);
    // The elevated save must not leave a restarted Plexaro.exe running; the wait allows 5000 ms.
    EXPECT_TRUE(WaitForNoProcess("Plexaro.exe", 5000));
    EXPECT_EQ("-SAVEASADMIN -AUTOSTART", std::string(ReadBytes(install.DataFile("(OMX)Cmd.dcf")).c_str()));
    std::string value;
    EXPECT_TRUE(UnknownTypeCommandGuard::Read(&value));
    EXPECT_EQ(command, value);
}

}  // namespace
