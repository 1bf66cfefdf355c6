// Backup, restore and reset of the configuration, driven through the real program's About
// dialog, and pending archives of every kind applied at the next start.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <algorithm>
#include <functional>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "../../app/options_record.h"
#include "../support/installation.h"
#include "../support/window_driver.h"
#include "../support/zip_builder.h"

namespace {

// The product entry's bytes: a zero byte, then the version text "1.0.0", six bytes in all. The
// literal is split in two so the compiler does not read "\01" as one octal escape. The explicit
// length keeps the leading zero byte, where a C string would end.
const std::string kProductEntry = std::string("\0" "1.0.0", 6);


// Every file below folder, by relative path ("x\name.dcf"), with its bytes.
void CollectFiles(const std::string& folder, const std::string& prefix, std::map<std::string, std::string>* files) {
    WIN32_FIND_DATAA data;
    // A folder that is missing or cannot be read gives INVALID_HANDLE_VALUE and leaves files as it
    // was.
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = data.cFileName;
        // The "." and ".." entries are skipped; recursing into them would walk the same folders
        // again and again.
        if (name == "." || name == "..") continue;
        // Subfolders recurse with the prefix extended by their name and a backslash, so a record
        // in x is keyed "x\name.dcf". An empty folder adds no key, which is why the reset test
        // checks folders with FolderExists.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CollectFiles(folder + "\\" + name, prefix + name + "\\", files);
        else
            (*files)[prefix + name] = ReadBytes(folder + "\\" + name);
    } while (FindNextFileA(find, &data));
    // The search handle is closed only after the loop has read every entry.
    FindClose(find);
}

// Starts from an empty map, so a missing folder yields an empty result rather than stale keys.
std::map<std::string, std::string> FilesBelow(const std::string& folder) {
    std::map<std::string, std::string> files;
    CollectFiles(folder, "", &files);
    return files;
}

// The records a start writes by itself, whatever the archive held.
void DropStartRecords(std::map<std::string, std::string>* files) {
    // Erasing a name that is not there does nothing, so this works whether or not a start wrote
    // each record.
    for (const char* name : {"Options.dcf", "(OMX)App.dcf", "(OMX)Cmd.dcf"}) files->erase(name);
}

// Options.dcf without the time of the last start, which every start stores.
std::string OptionsWithoutStartTime(std::string bytes) {
    // Bytes of any other size, including an empty string for a missing record, come back unchanged
    // and so compare as raw bytes.
    if (bytes.size() != sizeof(OptionsRecord)) return bytes;
    OptionsRecord record;
    // The bytes are copied into an aligned record before the field is cleared, instead of casting
    // the string's buffer.
    memcpy(&record, bytes.data(), sizeof(record));
    record.LastStart = 0;
    // The record goes back to bytes, padding included, so two results compare byte for byte with
    // LastStart as zero on both sides.
    return std::string(reinterpret_cast<const char*>(&record), sizeof(record));
}

// Runs a Linux shell command (Wine starts Linux programs as they are, but does not wait for
// them or pass their exit code back): the command's exit code, or -1.
int RunLinuxShell(const std::string& command, const std::string& resultFile, const std::string& unixResultFile) {
    // A result file left by an earlier call must not be read as this command's result.
    DeleteFileA(resultFile.c_str());
    // The command is joined with ";" so its code is written whether it succeeds or fails. The code
    // goes to a ".part" file that mv renames, so the polling below never reads a half-written
    // file.
    const std::string script = command + "; echo $? > '" + unixResultFile + ".part'; mv '" + unixResultFile +
                               ".part' '" + unixResultFile + "'";
    // The whole script is one double-quoted argument to "sh -c".
    std::string line = "sh -c \"" + script + "\"";
    // CreateProcessA may write into its command line, so it gets a writable copy ending in a zero
    // byte.
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back(0);
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // Under Wine the Z: drive maps the Linux root, so this starts the Linux sh. If the start
    // fails, the result is -1.
    if (!CreateProcessA("Z:\\bin\\sh", buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    // The handles are closed at once, since the program's exit cannot be waited on here; only the
    // result file tells when it has finished.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Polls every 50 ms for up to 30 seconds. The unsigned subtraction of tick counts still works
    // when GetTickCount wraps.
    const DWORD start = GetTickCount();
    while (!FileExists(resultFile) && GetTickCount() - start < 30000) Sleep(50);
    const std::string result = ReadBytes(resultFile);
    // A timeout leaves the result empty and gives -1; atoi reads "0\n" as 0.
    return result.empty() ? -1 : atoi(result.c_str());
}

// The Linux form of a path of the prefix, for Linux programs.
std::string UnixPath(const std::string& path) {
    using Convert = char*(CDECL*)(const wchar_t*);
    // The export is looked up at run time; where kernel32 has no such function, the result is an
    // empty path.
    auto convert = (Convert)(void*)GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
    if (!convert) return "";
    wchar_t wide[MAX_PATH];
    // The path is widened through the ANSI code page into a buffer of MAX_PATH characters.
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    char* unix = convert(wide);
    if (!unix) return "";
    std::string out = unix;
    // The returned name is released with HeapFree on the process heap once it has been copied into
    // out.
    HeapFree(GetProcessHeap(), 0, unix);
    return out;
}

// Ends every copy of the program in the prefix at the end of a test, the restarted ones
// too, with the program's own "-QUIT".
class QuitAllCopies {
public:
    // Runs after each test body, whether it passed or failed, because the fixture owns it as a
    // member.
    ~QuitAllCopies() {
        // Asks every running copy to quit through the program itself, allowing up to 15 seconds.
        RunProgram("-QUIT", 15000);
        // When no Plexaro.exe remains within 15 seconds, nothing is forced.
        if (WaitForNoProcess("Plexaro.exe", 15000)) return;
        // A copy that does not answer would hold the test's output open: end it.
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        PROCESSENTRY32 entry = {};
        entry.dwSize = sizeof(entry);
        for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
            // Process names are compared without regard to case.
            if (_stricmp(entry.szExeFile, "Plexaro.exe") != 0) continue;
            // A process that cannot be opened with these rights is skipped.
            if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID)) {
                TerminateProcess(process, 255);
                // Waits up to 5 seconds so the ended process releases the installation's files
                // before they are removed.
                WaitForSingleObject(process, 5000);
                CloseHandle(process);
            }
        }
        // The snapshot handle is closed after every entry has been visited.
        CloseHandle(snapshot);
    }
};

// The text a framework message box shows: its first line and the rest.
std::string BoxText(HWND box) {
    // Control 51002 holds the first line; 51003, when present, holds the rest. They are joined
    // with a newline, which is why the expected texts in the tests contain "\n".
    std::string first = GetText(box, 51002);
    HWND more = GetDlgItem(box, 51003);
    return more ? first + "\n" + GetText(box, 51003) : first;
}

// EnumChildWindows callback: it stores the first child with control id 1148 and window class
// "Edit" into the HWND that lParam points to.
BOOL CALLBACK FindNameEdit(HWND window, LPARAM lParam) {
    // 16 characters hold "Edit"; a longer class name is cut off and then fails the comparison.
    char className[16];
    if (GetDlgCtrlID(window) == 1148 && GetClassNameA(window, className, sizeof(className)) &&
        strcmp(className, "Edit") == 0) {
        *reinterpret_cast<HWND*>(lParam) = window;
        // Returning FALSE stops the enumeration at the first match.
        return FALSE;
    }
    // TRUE keeps the enumeration going, so the out value stays null when no child matches.
    return TRUE;
}

// Drives the program's options and About dialogs for the tests below. options_ is set by
// OpenAbout, or directly by a test, and CloseAll uses it.
class BackupE2E : public ::testing::Test {
protected:
    // Starts the program and opens its About dialog from the options dialog.
    HWND OpenAbout(RunningProgram& program) {
        // The options dialog is found by its title "Plexaro" and the dialog class #32770.
        options_ = program.WaitForWindow("Plexaro", "#32770");
        if (!options_) return nullptr;
        // Posted rather than sent, so the test does not block while the About dialog runs modally.
        PostClick(options_, 1004);
        // The About dialog is found as a dialog owned by the options dialog in the program's
        // process.
        HWND about = WaitForOwnedDialog(program.ProcessId(), options_);
        if (about) {
            // Only the About dialog is expected to have control 51006, the backup button used
            // below.
            EXPECT_NE(nullptr, GetDlgItem(about, 51006)) << "not the About dialog";
        }
        return about;
    }

    // Types the path into the file dialog the About dialog opened and confirms it.
    bool ChooseFile(RunningProgram& program, HWND about, const std::string& path) {
        // The file dialog is the next dialog owned by the About dialog.
        HWND chooser = WaitForOwnedDialog(program.ProcessId(), about);
        if (!chooser) return false;
        HWND edit = nullptr;
        EnumChildWindows(chooser, FindNameEdit, reinterpret_cast<LPARAM>(&edit));
        // Without the name edit the file dialog is cancelled, so it does not stay open over the
        // About dialog.
        if (!edit) {
            PostMessageA(chooser, WM_COMMAND, IDCANCEL, 0);
            return false;
        }
        // Sent, not posted, so the text is in place before IDOK is queued.
        SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
        PostMessageA(chooser, WM_COMMAND, IDOK, 0);
        // Succeeds only when the file dialog closes within 10 seconds; a path the dialog will not
        // take keeps it open and gives false.
        return WaitGone(chooser, 10000);
    }

    // The next message box over the About dialog: its text, answered with button.
    std::string Answer(RunningProgram& program, HWND about, int button, DWORD timeoutMs = 15000) {
        // Waits up to 15 seconds by default; the refusal check below uses a much shorter wait.
        HWND box = WaitForOwnedDialog(program.ProcessId(), about, timeoutMs);
        // "(no box)" is a sentinel text that the tests compare against.
        if (!box) return "(no box)";
        std::string text = BoxText(box);
        PostClick(box, button);
        // Waits for the box to close, so the next wait does not find the same box again.
        WaitGone(box, 10000);
        return text;
    }

    void CloseAll(RunningProgram& program, HWND about) {
        // The About dialog may already be gone, so it is clicked only while it is a window, and it
        // must be gone before the options dialog is cancelled.
        if (about && IsWindow(about)) PostClick(about, IDCANCEL);
        if (about) WaitGone(about, 10000);
        if (options_ && IsWindow(options_)) PostClick(options_, IDCANCEL);
        // The program is expected to end on its own within 15 seconds once its options dialog
        // closes.
        program.ExpectCleanExit(15000);
    }

    // Waits for a copy of the program that the restart started (another process).
    HWND WaitForRestartedCopy(DWORD oldProcess, DWORD timeoutMs = 20000) {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < timeoutMs) {
            HWND window = nullptr;
            // FindWindowExA is called again, starting after the previous match, so every top-level
            // dialog titled Plexaro is examined in turn.
            while ((window = FindWindowExA(nullptr, window, "#32770", "Plexaro")) != nullptr) {
                DWORD process = 0;
                GetWindowThreadProcessId(window, &process);
                // Windows of the process that asked for the restart are skipped, as are hidden
                // ones, so only a new copy counts.
                if (process != oldProcess && IsWindowVisible(window)) return window;
            }
            Sleep(50);
        }
        return nullptr;
    }

    // Writes two favorites as item ID lists, a record in a subfolder, and one file that is not a
    // record, for the inclusion and exclusion checks.
    void WriteRecords() {
        favorite0_ = ItemIdListBytes("C:\\windows");
        favorite1_ = ItemIdListBytes("C:\\users");
        // A failed ASSERT here returns only from this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_FALSE(favorite0_.empty());
        ASSERT_TRUE(WriteBytes(install.DataFile("FAV0.dcf"), favorite0_));
        ASSERT_TRUE(WriteBytes(install.DataFile("FAV1.dcf"), favorite1_));
        // The explicit length of 10 keeps the embedded zero byte in the record.
        ASSERT_TRUE(WriteBytes(install.DataFile("x\\name.dcf"), std::string("sub\0record", 10)));
        ASSERT_TRUE(WriteBytes(install.DataFile("notes.txt"), "not a record"));
    }

    // Owns the data folder and the temporary folder that every test writes into.
    TestInstallation install;
    QuitAllCopies quit_;   // declared after the installation: ends while the installation is still there
    HWND options_ = nullptr;
    // The favorites' bytes, kept so that restores can be compared with them.
    std::string favorite0_, favorite1_;
};

// Backup through the dialog, then restore and restart: every record is back as it was.
TEST_F(BackupE2E, BackupThenRestoreBringsEveryRecordBackAfterTheRestart) {
    // A fatal failure in WriteRecords stops the test here.
    ASSERT_NO_FATAL_FAILURE(WriteRecords());
    const std::string archive = install.Temp().File("saved.OmbrixConfig");
    std::map<std::string, std::string> saved;
    {
        // The program is started with no arguments.
        RunningProgram program("");
        HWND about = OpenAbout(program);
        ASSERT_NE(nullptr, about);
        char caption[64] = "";
        GetWindowTextA(about, caption, sizeof(caption));
        EXPECT_STREQ("Plexaro", caption);
        // Control 51006 starts the backup.
        PostClick(about, 51006);
        ASSERT_TRUE(ChooseFile(program, about, archive));
        EXPECT_EQ("Data backed up successfully!", Answer(program, about, IDOK));
        // The snapshot is taken right after the backup, while the program still runs, so
        // Options.dcf is the one the archive should hold.
        saved = FilesBelow(install.DataFolder());
        CloseAll(program, about);
    }

    std::vector<ZipListedEntry> entries;
    // The archive is read independently of the program.
    ASSERT_TRUE(ReadZip(archive, &entries));
    ASSERT_FALSE(entries.empty());
    // The product entry must come first in the archive.
    EXPECT_EQ("Plexaro", entries[0].name);
    EXPECT_EQ(kProductEntry, entries[0].data) << "no keep patterns, a zero byte, the version";
    std::map<std::string, std::string> stored;
    // Every entry after the product entry must read back ok; the entries are keyed by their names
    // in the archive.
    for (size_t i = 1; i < entries.size(); ++i) {
        EXPECT_TRUE(entries[i].ok) << entries[i].name;
        stored[entries[i].name] = entries[i].data;
    }
    // Names in the archive use forward slashes, while FilesBelow keys use backslashes.
    for (const char* name : {"Options.dcf", "FAV0.dcf", "FAV1.dcf", "(OMX)App.dcf", "x/name.dcf"})
        EXPECT_EQ(1u, stored.count(name)) << name;
    EXPECT_EQ(0u, stored.count("notes.txt")) << "only records are backed up";
    EXPECT_EQ(favorite0_, stored["FAV0.dcf"]);
    EXPECT_EQ(std::string("sub\0record", 10), stored["x/name.dcf"]);
    EXPECT_TRUE(saved["Options.dcf"] == stored["Options.dcf"]) << "the options as saved before the backup";
    const std::string result = install.Temp().File("result.txt");
    // Info-ZIP's unzip checks the archive under Linux; an exit code of 0 means it found the
    // archive intact.
    EXPECT_EQ(0, RunLinuxShell("unzip -tq '" + UnixPath(archive) + "'", result, UnixPath(result)))
        << "Info-ZIP's test of the archive";

    // Change everything, then restore the backup and take the restart.
    const std::string options = OptionsWithoutStartTime(saved["Options.dcf"]);
    // Each change below must be undone by the restore: one record deleted, one changed, and one
    // added.
    ASSERT_TRUE(DeleteFileA(install.DataFile("FAV1.dcf").c_str()));
    ASSERT_TRUE(WriteBytes(install.DataFile("x\\name.dcf"), "changed"));
    ASSERT_TRUE(WriteBytes(install.DataFile("later.dcf"), "made after the backup"));
    DWORD firstProcess = 0;
    {
        RunningProgram program("");
        firstProcess = program.ProcessId();
        HWND about = OpenAbout(program);
        ASSERT_NE(nullptr, about);
        // A setting kept only in the record (the menu delay also lives in the registry).
        SetCheck(options_, 1035, !IsChecked(options_, 1035));
        // The check on the next line shows that button 3 stores the options into Options.dcf.
        ClickButton(options_, 3);
        ASSERT_TRUE(options != OptionsWithoutStartTime(ReadBytes(install.DataFile("Options.dcf"))));
        // Control 51005 starts the restore.
        PostClick(about, 51005);
        ASSERT_TRUE(ChooseFile(program, about, archive));
        // Button 6 is IDYES, which accepts the warning.
        EXPECT_EQ("Warning: your current configuration will be overwritten!\nDo you want to continue?",
                  Answer(program, about, 6));
        // OK on this box restarts the program; the old process must then exit cleanly.
        EXPECT_EQ("Data restored successfully!\nThe program must be restarted to apply the changes.\n"
                  "Click OK to restart the program now.",
                  Answer(program, about, IDOK));
        ASSERT_NO_FATAL_FAILURE(program.ExpectCleanExit(15000));
    }
    // The new copy is told apart from the old one by its process id.
    HWND restarted = WaitForRestartedCopy(firstProcess);
    ASSERT_NE(nullptr, restarted) << "the program did not start again";

    std::map<std::string, std::string> now = FilesBelow(install.DataFolder());
    EXPECT_EQ(0u, now.count("later.dcf")) << "the restore replaces the whole folder";
    EXPECT_EQ(0u, now.count("notes.txt"));
    EXPECT_EQ(0u, now.count("Plexaro.OmbrixConfig")) << "the pending archive is gone";
    EXPECT_EQ(favorite0_, now["FAV0.dcf"]);
    EXPECT_EQ(favorite1_, now["FAV1.dcf"]);
    // The subfolder record has its zero byte back, and the data written after the backup is gone.
    EXPECT_EQ(std::string("sub\0record", 10), now["x\\name.dcf"]);
    EXPECT_TRUE(options == OptionsWithoutStartTime(now["Options.dcf"])) << "the options as backed up";
}

TEST_F(BackupE2E, ResetAndRestartStartEveryRecordFromItsDefaults) {
    // A start with "-SAVEASADMIN" that exits with 0 writes the default Options.dcf before any
    // record is added; its bytes become the baseline.
    ASSERT_EQ(0u, RunProgram("-SAVEASADMIN").exitCode);
    const std::string defaults = OptionsWithoutStartTime(ReadBytes(install.DataFile("Options.dcf")));
    ASSERT_NO_FATAL_FAILURE(WriteRecords());
    DWORD firstProcess = 0;
    {
        RunningProgram program("");
        firstProcess = program.ProcessId();
        HWND about = OpenAbout(program);
        ASSERT_NE(nullptr, about);
        // Toggling check box 1035 and storing the options makes them differ from the defaults,
        // which the next line confirms.
        SetCheck(options_, 1035, !IsChecked(options_, 1035));
        ClickButton(options_, 3);
        ASSERT_TRUE(defaults != OptionsWithoutStartTime(ReadBytes(install.DataFile("Options.dcf"))));
        // Control 51007 starts the reset.
        PostClick(about, 51007);
        EXPECT_EQ("Warning: your current configuration will be overwritten!\nDo you want to continue?",
                  Answer(program, about, 6));
        EXPECT_EQ("Data reset successfully!\nThe program must be restarted to apply the changes.\n"
                  "Click OK to restart the program now.",
                  Answer(program, about, IDOK));
        ASSERT_NO_FATAL_FAILURE(program.ExpectCleanExit(15000));
    }
    // The reset asks for the same restart as the restore.
    ASSERT_NE(nullptr, WaitForRestartedCopy(firstProcess));
    std::map<std::string, std::string> now = FilesBelow(install.DataFolder());
    EXPECT_TRUE(defaults == OptionsWithoutStartTime(now["Options.dcf"])) << "the options start from their defaults";
    DropStartRecords(&now);
    // googletest evaluates the streamed message only on failure, so now.begin() is dereferenced
    // only when the map is not empty.
    EXPECT_TRUE(now.empty()) << "left over: " << now.begin()->first;
    // Only files go; the subfolder x stays even though it is now empty.
    EXPECT_TRUE(FolderExists(install.DataFile("x"))) << "folders stay";
}

TEST_F(BackupE2E, CancellingTheResetWarningLeavesEverythingAsItWas) {
    ASSERT_NO_FATAL_FAILURE(WriteRecords());
    RunningProgram program("");
    HWND about = OpenAbout(program);
    ASSERT_NE(nullptr, about);
    // A restore made earlier in this run, waiting for the next start.
    const std::string pending = install.DataFile("Plexaro.OmbrixConfig");
    // The pending archive holds the product entry and one record.
    ASSERT_TRUE(BuildZip(pending, {{"Plexaro", kProductEntry}, {"earlier.dcf", "an earlier restore"}}));
    const std::string before = ReadBytes(pending);
    // 7 is IDNO and 2 is IDCANCEL; each answer to the warning must leave the pending archive byte
    // for byte as it was.
    for (int answer : {7, 2}) {
        PostClick(about, 51007);
        Answer(program, about, answer);
        EXPECT_TRUE(before == ReadBytes(pending)) << "answer " << answer;
    }
    CloseAll(program, about);
    // The records are untouched as well.
    EXPECT_EQ(favorite1_, ReadBytes(install.DataFile("FAV1.dcf")));
}

// One restore attempt: its label, which file is chosen, and the box that is expected.
struct RestoreChoice {
    // Label given to SCOPED_TRACE.
    const char* what;
    int kind;              // 0 Info-ZIP archive of ours, 1 another product, 2 not a zip, 3 bad checksum
    const char* message;   // the box the restore shows, null for none
};

// Restore with files of every kind: only a whole archive of this product is accepted, and
// it applies at the next start.
TEST_F(BackupE2E, RestoreAcceptsOnlyAWholeArchiveOfThisProduct) {
    ASSERT_NO_FATAL_FAILURE(WriteRecords());
    // An archive made by Info-ZIP: the product entry first, a record, a folder and its record.
    const std::string source = install.Temp().File("infozip");
    ASSERT_TRUE(WriteBytes(source + "\\Plexaro", kProductEntry));
    ASSERT_TRUE(WriteBytes(source + "\\FAV0.dcf", favorite1_));
    ASSERT_TRUE(WriteBytes(source + "\\y\\deep.dcf", "deep record"));
    const std::string infozip = install.Temp().File("infozip.OmbrixConfig");
    const std::string result = install.Temp().File("result.txt");
    // The product entry is named first on zip's command line, so it is the first entry in the
    // archive.
    ASSERT_EQ(0, RunLinuxShell("cd '" + UnixPath(source) + "' && zip -qr '" + UnixPath(infozip) + "' Plexaro FAV0.dcf y",
                               result, UnixPath(result)));
    const std::string other = install.Temp().File("other.OmbrixConfig");
    // Neither "Plexar" nor "plexaro" matches "Plexaro" exactly; the first differs in length, the
    // second in case.
    ASSERT_TRUE(BuildZip(other, {{"Plexar", kProductEntry}, {"plexaro", kProductEntry}, {"FAV0.dcf", "x"}}));
    const std::string text = install.Temp().File("text.OmbrixConfig");
    ASSERT_TRUE(WriteBytes(text, "just some text, not an archive"));
    const std::string damaged = install.Temp().File("damaged.OmbrixConfig");
    // The marker text must appear as is in the file, which the assertion below checks, so that
    // changing one byte breaks the entry's checksum.
    ASSERT_TRUE(BuildZip(damaged, {{"Plexaro", kProductEntry}, {"FAV0.dcf", "CHECKSUM-GUARDED-BYTES", true}}));
    std::string bytes = ReadBytes(damaged);
    size_t at = bytes.find("CHECKSUM-GUARDED-BYTES");
    ASSERT_NE(std::string::npos, at);
    bytes[at] = 'X';
    ASSERT_TRUE(WriteBytes(damaged, bytes));

    const std::string pending = install.DataFile("Plexaro.OmbrixConfig");
    // The accepted archive comes last, so the pending file can only appear after every refused
    // file.
    const RestoreChoice choices[] = {
        {"another product", 1, "Wrong product!"},
        {"not a zip", 2, nullptr},
        {"bad checksum", 3, "Configuration file error!"},
        {"Info-ZIP archive", 0, "Warning: your current configuration will be overwritten!\nDo you want to continue?"},
    };
    // Indexed by kind: 0 Info-ZIP, 1 another product, 2 not a zip, 3 damaged.
    const std::string files[] = {infozip, other, text, damaged};
    RunningProgram program("");
    HWND about = OpenAbout(program);
    ASSERT_NE(nullptr, about);
    for (const RestoreChoice& c : choices) {
        SCOPED_TRACE(c.what);
        PostClick(about, 51005);
        ASSERT_TRUE(ChooseFile(program, about, files[c.kind]));
        if (c.message) {
            // The warning for the accepted archive is answered with 6 (IDYES); the other boxes are
            // answered with OK.
            EXPECT_EQ(c.message, Answer(program, about, c.kind == 0 ? 6 : IDOK));
        } else {
            // Waits only 1.5 seconds for a box that must not appear, and cancels it if one does.
            HWND box = WaitForOwnedDialog(program.ProcessId(), about, 1500);
            EXPECT_EQ(nullptr, box) << "a file that is not an archive is refused without a word";
            if (box) PostClick(box, IDCANCEL);
        }
        // A refused file must not leave a pending archive behind.
        if (c.kind != 0) {
            EXPECT_FALSE(FileExists(pending));
        }
    }
    // The Info-ZIP archive is waiting; refuse the restart and apply it at the next start.
    EXPECT_NE("(no box)", Answer(program, about, IDCANCEL));
    // The pending archive is a byte-for-byte copy of the chosen file.
    EXPECT_EQ(ReadBytes(infozip), ReadBytes(pending));
    CloseAll(program, about);
    EXPECT_EQ(favorite1_, ReadBytes(install.DataFile("FAV1.dcf"))) << "nothing applied while the program ran";

    // The next start applies the pending archive.
    ASSERT_EQ(0u, RunProgram("-SAVEASADMIN").exitCode);
    std::map<std::string, std::string> now = FilesBelow(install.DataFolder());
    DropStartRecords(&now);
    // FAV1.dcf and the test's other records are gone, because the whole folder is replaced by the
    // archive's records.
    std::map<std::string, std::string> expected = {{"FAV0.dcf", favorite1_}, {"y\\deep.dcf", "deep record"}};
    EXPECT_EQ(expected, now);
}

// A pending archive and what the data folder must hold after the next start.
struct PendingCase {
    // Label given to SCOPED_TRACE.
    const char* what;
    // The entries from which BuildZip writes the pending archive.
    std::vector<ZipEntrySpec> entries;
    // Files the archive leaves (relative paths); empty: the folder stays untouched.
    std::map<std::string, std::string> result;
};

class PendingArchiveE2E : public BackupE2E {
protected:
    // damage, when given, edits the archive's bytes after it is built and before the program
    // starts.
    void Apply(const PendingCase& c, const std::function<void(std::string*)>& damage = nullptr) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh data folder holding two known records.
        RemoveTree(install.DataFolder());
        ASSERT_TRUE(WriteBytes(install.DataFile("keep.dcf"), "the configuration before"));
        ASSERT_TRUE(WriteBytes(install.DataFile("sub\\old.dcf"), "old"));
        // What the folder must still hold when the case expects it to stay untouched.
        const std::map<std::string, std::string> before = FilesBelow(install.DataFolder());
        // A snapshot of the whole temporary folder, to check that no file appears outside the data
        // folder.
        const std::map<std::string, std::string> outsideBefore = FilesBelow(install.Temp().Path());
        const std::string pending = install.DataFile("Plexaro.OmbrixConfig");
        ASSERT_TRUE(BuildZip(pending, c.entries));
        if (damage) {
            std::string bytes = ReadBytes(pending);
            damage(&bytes);
            ASSERT_TRUE(WriteBytes(pending, bytes));
        }
        // A start with "-SAVEASADMIN" applies the pending archive and must not show any window.
        RunResult run = RunProgram("-SAVEASADMIN");
        ASSERT_TRUE(run.started);
        EXPECT_EQ(0u, run.exitCode);
        EXPECT_TRUE(run.windows.empty()) << "a pending archive is applied without a word";

        std::map<std::string, std::string> now = FilesBelow(install.DataFolder());
        DropStartRecords(&now);
        // An empty result stands for "untouched": the folder must then equal its state before the
        // start.
        EXPECT_EQ(c.result.empty() ? before : c.result, now);
        // Nothing appeared beside the data folder, nor at the drive's root.
        std::map<std::string, std::string> outside = FilesBelow(install.Temp().Path());
        for (auto it = outside.begin(); it != outside.end();) {
            // rfind with position 0 tests for the prefix; the data folder's own files are dropped,
            // leaving only what lies beside it.
            if (it->first.rfind("data\\", 0) == 0) it = outside.erase(it);
            else ++it;
        }
        std::map<std::string, std::string> expectedOutside = outsideBefore;
        for (auto it = expectedOutside.begin(); it != expectedOutside.end();) {
            if (it->first.rfind("data\\", 0) == 0) it = expectedOutside.erase(it);
            else ++it;
        }
        EXPECT_EQ(expectedOutside, outside);
        // The absolute paths are checked and then deleted, so a file left by one case cannot fail
        // later cases.
        for (const char* path : {"C:\\evil.dcf", "C:\\windows\\evil.dcf", "C:\\users\\evil.dcf"}) {
            EXPECT_FALSE(FileExists(path)) << path;
            DeleteFileA(path);
        }
    }
};

// Every case that is to be accepted puts this entry first.
ZipEntrySpec Product() { return {"Plexaro", kProductEntry}; }
ZipEntrySpec Good() { return {"good.dcf", "good record"}; }

TEST_F(PendingArchiveE2E, HostileNamesAreSkippedAndTheRestIsRestored) {
    const std::map<std::string, std::string> good = {{"good.dcf", "good record"}};
    // Names of 300 characters are longer than MAX_PATH.
    const std::string longName(300, 'n');
    // Names that leave the folder, devices, streams or overlong names are skipped while good.dcf
    // is restored. Drive and root prefixes are reduced to names inside the folder, and x/../up.dcf
    // resolves to up.dcf.
    const PendingCase cases[] = {
        {"parent first, slash", {Product(), Good(), {"../evil.dcf", "e"}}, good},
        {"parent first, backslash", {Product(), Good(), {"..\\evil.dcf", "e"}}, good},
        {"two parents after a folder", {Product(), Good(), {"a/../../evil.dcf", "e"}}, good},
        {"two parents, backslashes", {Product(), Good(), {"a\\..\\..\\evil.dcf", "e"}}, good},
        {"mixed separators", {Product(), Good(), {"a/..\\../evil.dcf", "e"}, {"a\\../..\\evil.dcf", "e"}}, good},
        {"parent last", {Product(), Good(), {"a/..", "e"}, {"a/../..", "e"}}, good},
        {"parents with blanks and dots", {Product(), Good(), {".. /evil.dcf", "e"}, {"x/.../evil.dcf", "e"}}, good},
        {"deep climb", {Product(), Good(), {"a/b/c/../../../../../../evil.dcf", "e"}}, good},
        {"devices", {Product(), Good(), {"CON", "e"}, {"NUL.dcf", "e"}, {"x/COM1.dcf", "e"}, {"lpt1", "e"}}, good},
        {"a stream name", {Product(), Good(), {"good.dcf:hidden", "e"}}, good},
        {"names of 300 characters", {Product(), Good(), {longName, "e"}, {"x/" + longName + ".dcf", "e"}}, good},
        {"drive and root prefixes stay inside",
         {Product(), {"C:\\evil.dcf", "c"}, {"C:rel.dcf", "r"}, {"/root.dcf", "s"}, {"\\back.dcf", "b"},
          {"x/../up.dcf", "u"}},
         {{"evil.dcf", "c"}, {"rel.dcf", "r"}, {"root.dcf", "s"}, {"back.dcf", "b"}, {"up.dcf", "u"}}},
        {"folders and records in them", {Product(), {"x/", ""}, {"x/y/z.dcf", "z"}}, {{"x\\y\\z.dcf", "z"}}},
        {"an empty archive of ours clears the folder", {Product()}, {}},
    };
    for (const PendingCase& c : cases) {
        // Apply reads an empty result as "untouched", so the case whose archive holds only the
        // product entry is checked here instead.
        if (c.result.empty()) {
            // Reset: the folder ends up empty of files, which an empty expectation cannot say.
            RemoveTree(install.DataFolder());
            // keep.dcf must be gone once the archive with only the product entry has been applied.
            ASSERT_TRUE(WriteBytes(install.DataFile("keep.dcf"), "x"));
            ASSERT_TRUE(BuildZip(install.DataFile("Plexaro.OmbrixConfig"), c.entries));
            ASSERT_EQ(0u, RunProgram("-SAVEASADMIN").exitCode);
            std::map<std::string, std::string> now = FilesBelow(install.DataFolder());
            DropStartRecords(&now);
            EXPECT_TRUE(now.empty()) << c.what;
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(Apply(c));
    }
}

TEST_F(PendingArchiveE2E, DamagedArchivesLeaveTheFolderUntouched) {
    // 17 MiB of zeros for the entry that exceeds the cap.
    const std::string zeros(17u * 1024 * 1024, '\0');
    const std::string bomb(24u * 1024 * 1024, '\0');
    // The deflated data expand to 24 MiB, far beyond the size the entry gives, as the case's name
    // says.
    const std::string bombDeflated = Deflate(bomb);
    const PendingCase cases[] = {
        {"duplicate entries", {Product(), Good(), {"good.dcf", "other"}}, {}},
        {"duplicate in another case", {Product(), Good(), {"GOOD.DCF", "other"}}, {}},
        {"no product entry", {Good()}, {}},
        {"product entry in another case", {{"plexaro", kProductEntry}, Good()}, {}},
        {"product entry too long", {{"Plexaro", std::string(2600, ';')}, Good()}, {}},
        {"an entry over the cap", {Product(), Good(), {"big.dcf", zeros}}, {}},
        {"an entry that inflates past its size",
         {Product(), Good(), {"bomb.dcf", bombDeflated, false, 100, Crc32Of(bomb), true}}, {}},
    };
    // Every case here expects the folder to stay untouched and nothing to appear outside it.
    for (const PendingCase& c : cases) ASSERT_NO_FATAL_FAILURE(Apply(c));

    PendingCase checksum = {"bad checksum", {Product(), Good(), {"c.dcf", "CHECKSUM-GUARDED-BYTES", true}}, {}};
    // One byte of the marker is changed, so the entry's checksum no longer matches.
    ASSERT_NO_FATAL_FAILURE(Apply(checksum, [](std::string* bytes) {
        size_t at = bytes->find("CHECKSUM-GUARDED-BYTES");
        if (at != std::string::npos) (*bytes)[at] = 'X';
    }));
    PendingCase truncated = {"truncated", {Product(), Good(), {"t.dcf", std::string(4000, 't')}}, {}};
    // Cutting the file in half removes part of the data and the whole central directory.
    ASSERT_NO_FATAL_FAILURE(Apply(truncated, [](std::string* bytes) { bytes->resize(bytes->size() / 2); }));
    PendingCase cutDirectory = {"directory cut", {Product(), Good()}, {}};
    // Cutting 30 bytes removes the end-of-central-directory record, which is at least 22 bytes,
    // and part of the directory before it.
    ASSERT_NO_FATAL_FAILURE(Apply(cutDirectory, [](std::string* bytes) { bytes->resize(bytes->size() - 30); }));
}

}  // namespace

namespace {

// Closes the folder windows a link opened (Wine shows a folder in a window of its own
// explorer process), and waits for their processes to end.
class FolderWindows {
public:
    explicit FolderWindows(std::string title) : title_(std::move(title)) {}
    // Folder windows opened by a test are closed even when an assertion ends it early.
    ~FolderWindows() { CloseAll(); }
    FolderWindows(const FolderWindows&) = delete;
    FolderWindows& operator=(const FolderWindows&) = delete;

    // Polls every 50 ms for a window of class ExplorerWClass with the title; null on timeout.
    HWND Wait(DWORD timeoutMs) const {
        const DWORD start = GetTickCount();
        do {
            if (HWND window = FindWindowA("ExplorerWClass", title_.c_str())) return window;
            Sleep(50);
        } while (GetTickCount() - start < timeoutMs);
        return nullptr;
    }
    // Repeats until no such window is left, since a link may have opened several.
    void CloseAll() const {
        while (HWND window = FindWindowA("ExplorerWClass", title_.c_str())) {
            DWORD pid = 0;
            GetWindowThreadProcessId(window, &pid);
            // The process is opened before WM_CLOSE is posted, so its exit can still be waited on.
            HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
            PostMessageA(window, WM_CLOSE, 0, 0);
            // A process still running after 5 seconds is ended with exit code 255.
            if (process && WaitForSingleObject(process, 5000) == WAIT_TIMEOUT) {
                TerminateProcess(process, 255);
                WaitForSingleObject(process, 5000);
            }
            if (process) CloseHandle(process);
            // Without a process handle the same window could be found forever, so the loop stops.
            if (!process) break;
        }
    }

private:
    // Window title to look for.
    std::string title_;
};

void ClickLink(HWND link) {
    // Both messages are sent at client point (3, 3), inside the link, so the link sees a complete
    // press and release.
    SendMessageA(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    SendMessageA(link, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
}

std::string ClassOf(HWND window) {
    // The buffer starts empty, so a null or unknown window gives an empty class name.
    char name[64] = "";
    GetClassNameA(window, name, sizeof(name));
    return name;
}

TEST_F(BackupE2E, AboutShowsTheProductAndItsFoldersAndTheDataLinkOpensTheFolder) {
    // Folder windows titled "data" are closed when the test ends.
    FolderWindows folders("data");
    RunningProgram program("");
    HWND about = OpenAbout(program);
    ASSERT_NE(nullptr, about);
    EXPECT_EQ("Plexaro v1.0.0", GetText(about, 51002));
    EXPECT_EQ("Copyright (c) Ombrix. All rights reserved.", GetText(about, 51014));
    // Controls 51010, 51024 and 51025 must be visible hyperlink windows.
    for (int id : {51010, 51024, 51025}) {
        HWND link = GetDlgItem(about, id);
        EXPECT_EQ("CHyperlinkWnd", ClassOf(link)) << id;
        EXPECT_TRUE(IsWindowVisible(link)) << id;
    }
    EXPECT_TRUE(IsEnabled(about, 51027)) << "\"Check now!\" opens the update dialog";
    // Control 9 is IDHELP.
    EXPECT_TRUE(IsEnabled(about, 9)) << "the program's main window takes help requests";

    // Pressed and released outside: nothing opens. Pressed and released on it: the folder.
    HWND link = GetDlgItem(about, 51025);
    SendMessageA(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    // The release goes to the About dialog, not the link, so the link sees a press that was never
    // released on it.
    SendMessageA(about, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
    EXPECT_EQ(nullptr, folders.Wait(1500)) << "a press released elsewhere opens nothing";
    ClickLink(link);
    EXPECT_NE(nullptr, folders.Wait(15000)) << "the data folder was not shown";
    // Folder windows are closed before the program is, so none outlives the test.
    folders.CloseAll();
    CloseAll(program, about);
}

// A 272-byte update record, all zero except the 64-bit time in its last eight bytes, from offset
// 264.
std::string UpdateRecordBytes(int64_t time) {
    std::string bytes(272, '\0');
    memcpy(&bytes[264], &time, sizeof(time));
    return bytes;
}

struct BoxStep {
    const char* what;
    // When "time", the record is written from the time field before the About dialog opens.
    const char* storedBefore;   // "none", or the time field written before opening
    int64_t time;
    // Expected state of check box 51026 when the dialog opens.
    bool shownChecked;
    int click;                  // -1 leave the box, 0 uncheck, 1 check
    int close;                  // IDOK or IDCANCEL
    // "none": no record may exist; "same": the bytes are unchanged; "time": a record holding
    // timeAfter.
    const char* storedAfter;    // "none", "same", or "time"
    int64_t timeAfter;
};

// The automatic update check box shows and writes the time field of the update record.
TEST_F(BackupE2E, TheUpdateBoxReadsAndWritesTheTimeOfTheUpdateRecord) {
    const std::string record = install.DataFile("(OMX)UpdateCheck.dcf");
    // As the table shows, a time of -1 is displayed unchecked and 0 or a positive time checked.
    // Unchecking with OK stores -1; checking with OK stores 0; OK on an unchanged box keeps the
    // stored time.
    const BoxStep steps[] = {
        {"no record: on; unchecked and OK: off", "none", 0, true, 0, IDOK, "time", -1},
        {"off: shown unchecked; checked and OK: on at once", "time", -1, false, 1, IDOK, "time", 0},
        {"a last check is kept when OK leaves the box on", "time", 1700000000, true, -1, IDOK, "time", 1700000000},
        {"Escape writes nothing", "time", 1700000000, true, 0, IDCANCEL, "same", 0},
        {"Escape without a record writes none", "none", 0, true, 0, IDCANCEL, "none", 0},
    };
    RunningProgram program("");
    // One program serves every step; the About dialog is opened and closed once per step.
    options_ = program.WaitForWindow("Plexaro", "#32770");
    ASSERT_NE(nullptr, options_);
    for (const BoxStep& step : steps) {
        SCOPED_TRACE(step.what);
        // The record is deleted before each step, so no step inherits one from the step before.
        DeleteFileA(record.c_str());
        if (std::string(step.storedBefore) == "time") {
            ASSERT_TRUE(WriteBytes(record, UpdateRecordBytes(step.time)));
        }
        // Empty when the step starts without a record.
        const std::string before = ReadBytes(record);
        PostClick(options_, 1004);
        HWND about = WaitForOwnedDialog(program.ProcessId(), options_);
        ASSERT_NE(nullptr, about);
        EXPECT_EQ(step.shownChecked, IsChecked(about, 51026));
        // -1 leaves the box as shown.
        if (step.click >= 0) SetCheck(about, 51026, step.click == 1);
        PostClick(about, step.close);
        // The record is checked only after the dialog has closed, because the stored result
        // depends on how the dialog was closed.
        ASSERT_TRUE(WaitGone(about, 10000));
        const std::string after = step.storedAfter;
        if (after == "none") {
            EXPECT_FALSE(FileExists(record));
        } else if (after == "same") {
            EXPECT_TRUE(before == ReadBytes(record));
        } else {
            EXPECT_TRUE(UpdateRecordBytes(step.timeAfter) == ReadBytes(record)) << "time " << step.timeAfter;
        }
    }
    // Cancelling the options dialog ends the program.
    PostClick(options_, IDCANCEL);
    program.ExpectCleanExit(15000);
}

}  // namespace
