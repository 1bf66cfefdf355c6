// Help, file dialogs and window placement.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "../../framework/core/application.h"
#include "../../framework/core/file_dialog.h"
#include "../../framework/core/help.h"
#include "../../framework/core/message_box.h"
#include "../../framework/core/monitors.h"
#include "tests/support/temp_folder.h"

namespace {

// Dialog boxes made by the dialog manager have the system class "#32770", which is how the file
// dialogs and message boxes are recognised here.
bool IsDialog(HWND window) {
    char className[32];
    return GetClassNameA(window, className, sizeof(className)) && strcmp(className, "#32770") == 0;
}

struct FirstDialog {
    HWND found;
};

// Skips hidden and non-dialog windows; returning FALSE stops the enumeration at the first visible
// dialog.
BOOL CALLBACK FindVisibleDialog(HWND window, LPARAM lParam) {
    if (!IsDialog(window) || !IsWindowVisible(window)) return TRUE;
    reinterpret_cast<FirstDialog*>(lParam)->found = window;
    return FALSE;
}

// A visible dialog of the thread, or null.
HWND VisibleDialogOf(DWORD thread) {
    FirstDialog data = {nullptr};
    // EnumThreadWindows visits only the top-level windows of that thread.
    EnumThreadWindows(thread, FindVisibleDialog, reinterpret_cast<LPARAM>(&data));
    return data.found;
}

// Reads a control's text by id; longer texts are cut to 2047 characters.
std::string TextOf(HWND dialog, int id) {
    char text[2048] = {};
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
}

// Runs call() while a second thread handles every dialog this thread shows with act();
// the first dialog is handed over once it is shown and idle. Returns call()'s result.
int WithDialogs(const std::function<int()>& call, const std::function<void(HWND)>& act, int* dialogsSeen) {
    // Taken here, on the thread that will run call(), because the dialogs belong to that thread
    // and the driver looks them up by its id.
    const DWORD thread = GetCurrentThreadId();
    std::atomic<bool> done{false};
    int seen = 0;
    std::thread driver([&] {
        HWND last = nullptr;
        const DWORD start = GetTickCount();
        // Polls every 10 ms until call() returns. last keeps one dialog from being handed to act()
        // twice; a new handle counts as a new dialog.
        while (!done) {
            HWND dialog = VisibleDialogOf(thread);
            if (dialog && dialog != last) {
                // SendMessageA waits until the dialog's thread has handled WM_NULL, which happens
                // only once its modal loop is pumping, so the commands act() posts are not lost.
                SendMessageA(dialog, WM_NULL, 0, 0);   // its thread is idle in the dialog's loop
                last = dialog;
                ++seen;
                act(dialog);
            } else if (dialog && GetTickCount() - start > 20000) {
                PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);   // never hang the run
            }
            Sleep(10);
        }
    });
    const int result = call();
    // done is set only after call() returns, and the join comes before seen is read, since only
    // the driver writes it.
    done = true;
    driver.join();
    if (dialogsSeen) *dialogsSeen = seen;
    return result;
}

// The texts of a message box, then OK.
struct SeenBox {
    std::string first, second;
};

// The lambda keeps box as a pointer, so box must outlive the WithDialogs call. The texts are read
// before OK is posted, while the box still shows them.
std::function<void(HWND)> RecordAndConfirm(SeenBox* box) {
    return [box](HWND dialog) {
        box->first = TextOf(dialog, kMessageBoxFirstLine);
        box->second = TextOf(dialog, kMessageBoxMoreLines);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
}

// GetShortPathNameA returns 0 on failure and the needed size when the buffer is too small; in both
// cases the path is returned as given.
std::string ShortPath(const std::string& path) {
    char out[MAX_PATH];
    const DWORD n = GetShortPathNameA(path.c_str(), out, sizeof(out));
    return n > 0 && n < sizeof(out) ? out : path;
}

// The test program's own folder, where the build puts the compiled manual and
// command_recorder.exe.
std::string ProgramFolder() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof(path));
    std::string folder = path;
    return folder.substr(0, folder.find_last_of('\\'));
}

// Points the installation folder at a test folder, and the current folder elsewhere.
class HelpTest : public ::testing::Test {
protected:
    // The installation folder's name contains blanks, so its short form differs from the long one,
    // and the command-line checks can tell which form the viewer got.
    void SetUp() override {
        saved_ = App().installation;
        GetCurrentDirectoryA(sizeof(savedCurrent_), savedCurrent_);
        install_ = installRoot_.File("Ombrix Plexaro Installation");
        ASSERT_TRUE(MakeFolders(install_));
        strcpy(App().installation.installFolder, install_.c_str());
    }
    // Restored before the members are destroyed, because Windows cannot delete a folder that is
    // the process's current directory.
    void TearDown() override {
        SetCurrentDirectoryA(savedCurrent_);
        App().installation = saved_;
    }

    // elsewhere_ serves as the current folder, so that a name wrongly resolved against the current
    // folder would find a different file.
    TempFolder installRoot_, elsewhere_;
    std::string install_;
    InstallationRecord saved_ = {};
    char savedCurrent_[MAX_PATH] = {};
};

// The check is on the exact ".chm" ending: "manual.CHM" is refused even though the file exists,
// and so are an empty name and null, all without a dialog. dialogs starts at -1, so a result of 0
// shows that WithDialogs wrote it.
TEST_F(HelpTest, ANameWithoutChmIsRefusedSilently) {
    ASSERT_TRUE(WriteBytes(install_ + "\\readme.txt", "text"));
    ASSERT_TRUE(WriteBytes(install_ + "\\manual.CHM", "not as written"));
    for (const char* name : {"readme.txt", "manual.CHM", ""}) {
        int dialogs = -1;
        EXPECT_EQ(kHelpNotCompiledHelp, WithDialogs([&] { return OpenHelp(name, "Options.htm"); },
                                                    [](HWND d) { PostMessageA(d, WM_COMMAND, IDOK, 0); }, &dialogs))
            << name;
        EXPECT_EQ(0, dialogs) << name;
    }
    EXPECT_EQ(kHelpNotCompiledHelp, OpenHelp(nullptr, nullptr));
}

// A name that is not there gives kHelpNotFound and one message naming the full path in the
// installation folder.
TEST_F(HelpTest, AMissingFileShowsTheReinstallMessage) {
    SeenBox box;
    int dialogs = 0;
    EXPECT_EQ(kHelpNotFound, WithDialogs([] { return OpenHelp("Missing.chm", "Options.htm"); }, RecordAndConfirm(&box),
                                         &dialogs));
    EXPECT_EQ(1, dialogs);
    EXPECT_EQ("Could not find the manual \"" + install_ + "\\Missing.chm\".", box.first);
    EXPECT_EQ("Please reinstall the program.", box.second);
}

// A help file in the folder the program was started from is never opened in place of the
// installed one.
TEST_F(HelpTest, ARelativeNameIsNeverTakenFromTheCurrentFolder) {
    // The planted file in the current folder must be ignored; the message still names the
    // installation folder's path.
    ASSERT_TRUE(WriteBytes(elsewhere_.File("Plexaro.chm"), "planted"));
    ASSERT_TRUE(SetCurrentDirectoryA(elsewhere_.Path().c_str()));
    SeenBox box;
    EXPECT_EQ(kHelpNotFound,
              WithDialogs([] { return OpenHelp("Plexaro.chm", "Options.htm"); }, RecordAndConfirm(&box), nullptr));
    EXPECT_EQ("Could not find the manual \"" + install_ + "\\Plexaro.chm\".", box.first);

    // Names that depend on the current drive have no place in the installation folder.
    for (const char* name : {"\\Plexaro.chm", "C:Plexaro.chm"}) {
        SeenBox refused;
        EXPECT_EQ(kHelpNotFound, WithDialogs([&] { return OpenHelp(name, nullptr); }, RecordAndConfirm(&refused), nullptr))
            << name;
        // Root-relative and drive-relative names are reported as given, not joined to the
        // installation folder.
        EXPECT_EQ(std::string("Could not find the manual \"") + name + "\".", refused.first);
    }

    // Without an installation folder a relative name cannot be found at all.
    App().installation.installFolder[0] = 0;
    // The current folder still holds the planted file, so this case also shows that the name is
    // never looked up there.
    SeenBox none;
    EXPECT_EQ(kHelpNotFound, WithDialogs([] { return OpenHelp("Plexaro.chm", nullptr); }, RecordAndConfirm(&none), nullptr));
}

// An extension no program is registered for gives kHelpNoViewer, and this message names the file
// as passed, not its full path.
TEST_F(HelpTest, AFileTypeWithoutAViewerShowsTheViewerMessage) {
    // Not ".chmxyz": its short form ends in ".CHM" and finds the help viewer.
    ASSERT_TRUE(WriteBytes(install_ + "\\manual.chm.plxnoviewer", "no program opens this"));
    SeenBox box;
    EXPECT_EQ(kHelpNoViewer,
              WithDialogs([] { return OpenHelp("manual.chm.plxnoviewer", nullptr); }, RecordAndConfirm(&box), nullptr));
    EXPECT_EQ("Could not display the manual \"manual.chm.plxnoviewer\".", box.first);
    EXPECT_EQ("Please make sure that a viewer for this file type is installed on your system.", box.second);
}

// Makes our command recorder the viewer of .chm files while it lives: the recorder writes the
// command line it was started with to a file and ends. So what the program hands its viewer
// is read back the same way on every architecture (a 32-bit test cannot read the command line
// of the 64-bit system viewer). Wine's classes root does not take per-user classes into
// account, so the machine-wide association is changed; the one it replaced is also kept under
// our own class, so a run that was ended before it could restore it is repaired by the next.
class RecordingViewer {
public:
    // The output path goes into an environment variable of this process, which the recorder
    // inherits when it is started.
    RecordingViewer() {
        record_ = folder_.File("command.txt");
        SetEnvironmentVariableA("PLEXARO_RECORD_FILE", record_.c_str());
        std::string current;
        // A missing association, or one still pointing at kClass after a run that never restored
        // it, gives nothing new to keep. The value saved earlier under kClass is taken instead, or
        // nothing if there is none.
        if (!ReadDefault(".chm", &current) || current == kClass) {
            if (!ReadValue(kClass, "Replaced", &replaced_)) replaced_.clear();
        } else {
            replaced_ = current;
        }
        // The file being opened replaces "%1", which is quoted so that a path with blanks stays
        // one argument.
        const std::string command = "\"" + ProgramFolder() + "\\command_recorder.exe\" \"%1\"";
        // && stops at the first failed write. The .chm association is changed last, only after the
        // class and its command exist.
        ok_ = WriteValue(kClass, "Replaced", replaced_) &&
              WriteDefault((std::string(kClass) + "\\shell\\open\\command").c_str(), command) &&
              WriteDefault(".chm", kClass);
    }
    ~RecordingViewer() {
        // When no previous association is known, .chm is left pointing at kClass, whose keys are
        // deleted next.
        if (!replaced_.empty()) WriteDefault(".chm", replaced_);
        // Deepest key first, because RegDeleteKeyA does not delete a key that still has subkeys.
        for (const char* sub : {"\\shell\\open\\command", "\\shell\\open", "\\shell", ""})
            RegDeleteKeyA(HKEY_CLASSES_ROOT, (std::string(kClass) + sub).c_str());
        SetEnvironmentVariableA("PLEXARO_RECORD_FILE", nullptr);
    }
    // Copying is refused so the registry is restored only once.
    RecordingViewer(const RecordingViewer&) = delete;
    RecordingViewer& operator=(const RecordingViewer&) = delete;

    bool Registered() const { return ok_; }
    // The command line the recorder was started with; empty when it did not run in time.
    std::string WaitForCommandLine(DWORD timeoutMs) const {
        const DWORD start = GetTickCount();
        for (;;) {
            std::string line = ReadBytes(record_);
            // The recorder ends its line with '\n'. A file without it may still be being written,
            // so polling continues every 20 ms.
            if (!line.empty() && line.back() == '\n') return line.substr(0, line.size() - 1);
            if (GetTickCount() - start > timeoutMs) return "";
            Sleep(20);
        }
    }

private:
    // A class name of the tests' own, so the association can be restored later and the replaced
    // value stored under it.
    static constexpr const char* kClass = "PlexaroTest.RecordedViewer";

    static bool ReadDefault(const char* key, std::string* out) {
        char value[MAX_PATH] = {};
        // RegQueryValueA takes and returns the size in bytes, terminator included.
        LONG size = sizeof(value);
        if (RegQueryValueA(HKEY_CLASSES_ROOT, key, value, &size) != ERROR_SUCCESS) return false;
        *out = value;
        return true;
    }
    static bool WriteDefault(const char* key, const std::string& value) {
        return RegSetValueA(HKEY_CLASSES_ROOT, key, REG_SZ, value.c_str(), (DWORD)value.size()) == ERROR_SUCCESS;
    }
    static bool ReadValue(const char* key, const char* name, std::string* out) {
        char value[MAX_PATH] = {};
        // One byte less than the buffer, so the zero-filled last byte terminates the value even if
        // it was stored without a terminator.
        DWORD size = sizeof(value) - 1;
        if (RegGetValueA(HKEY_CLASSES_ROOT, key, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
            return false;
        *out = value;
        return true;
    }
    static bool WriteValue(const char* key, const char* name, const std::string& value) {
        HKEY handle;
        if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr) !=
            ERROR_SUCCESS)
            return false;
        // The size includes the terminating zero that REG_SZ data carries.
        const bool ok = RegSetValueExA(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                       (DWORD)value.size() + 1) == ERROR_SUCCESS;
        RegCloseKey(handle);
        return ok;
    }

    TempFolder folder_;
    std::string record_, replaced_;
    bool ok_ = false;
};

// The process id of a process's parent, or 0.
DWORD ParentOf(DWORD process) {
    // Takes a snapshot of all processes and scans it for the given id, keeping that entry's
    // parent. 0 comes back if the snapshot fails or the id is not in it.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    DWORD parent = 0;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        if (entry.th32ProcessID == process) parent = entry.th32ParentProcessID;
    CloseHandle(snapshot);
    return parent;
}

// The system's help viewer started by this test program: a window of the viewer's class in a
// process whose parent is this one. Ended by its handle when the test ends, passed or not.
class SystemViewer {
public:
    SystemViewer() = default;
    // Closes the viewer's window first, then waits up to 3 s for its process and ends the process
    // if it is still running.
    ~SystemViewer() {
        if (window_) PostMessageA(window_, WM_CLOSE, 0, 0);
        if (process_) {
            if (WaitForSingleObject(process_, 3000) != WAIT_OBJECT_0) TerminateProcess(process_, 1);
            CloseHandle(process_);
        }
    }
    SystemViewer(const SystemViewer&) = delete;
    SystemViewer& operator=(const SystemViewer&) = delete;

    // Repeats the window search every 50 ms until a window matches or the timeout passes.
    bool WaitFor(DWORD timeoutMs) {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < timeoutMs) {
            EnumWindows(Match, reinterpret_cast<LPARAM>(this));
            if (window_) return true;
            Sleep(50);
        }
        return false;
    }
    std::string Title() const {
        char title[256] = {};
        GetWindowTextA(window_, title, sizeof(title));
        return title;
    }

private:
    static BOOL CALLBACK Match(HWND window, LPARAM lParam) {
        SystemViewer* self = reinterpret_cast<SystemViewer*>(lParam);
        char className[32];
        // Only windows of the help viewer's class are considered; the parent check below then
        // limits them to processes this test started.
        if (!GetClassNameA(window, className, sizeof(className)) || strcmp(className, "HH Parent") != 0) return TRUE;
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        if (ParentOf(pid) != GetCurrentProcessId()) return TRUE;   // another program's viewer
        // SYNCHRONIZE and PROCESS_TERMINATE are what the destructor needs to wait for the process
        // and end it. Returning FALSE stops the search at this window.
        self->process_ = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
        self->window_ = window;
        return FALSE;
    }

    HWND window_ = nullptr;
    HANDLE process_ = nullptr;
};

// Needs the manual the build made, and is skipped without it.
TEST_F(HelpTest, TheViewerGetsTheInstalledFileAtTheTopic) {
    const std::string built = ProgramFolder() + "\\Plexaro.chm";
    if (!FileExists(built)) GTEST_SKIP() << "the build made no Plexaro.chm (chmcmd missing)";
    ASSERT_TRUE(CopyFileA(built.c_str(), (install_ + "\\Plexaro.chm").c_str(), FALSE));
    // Started from elsewhere: the name is resolved against the installation folder.
    ASSERT_TRUE(SetCurrentDirectoryA(elsewhere_.Path().c_str()));
    const std::string shortPath = ShortPath(install_ + "\\Plexaro.chm");
    // The checks below look for the short form; a blank in it would mean the system gave the
    // folder no short name.
    ASSERT_EQ(std::string::npos, shortPath.find(' ')) << "the short form has no blanks";

    RecordingViewer viewer;
    ASSERT_TRUE(viewer.Registered());
    int dialogs = 0;
    // kHelpShown with no dialog at all: the recorder's output, not a message, shows the viewer was
    // started.
    EXPECT_EQ(kHelpShown, WithDialogs([] { return OpenHelp("Plexaro.chm", "Options.htm"); },
                                      [](HWND d) { PostMessageA(d, WM_COMMAND, IDOK, 0); }, &dialogs));
    EXPECT_EQ(0, dialogs);
    const std::string line = viewer.WaitForCommandLine(15000);
    ASSERT_FALSE(line.empty()) << "the viewer was not started";
    EXPECT_NE(std::string::npos, line.find("command_recorder.exe")) << line;
    // Expected shape: the short path and the topic joined by "::/", together inside one pair of
    // quotes after a blank.
    EXPECT_NE(std::string::npos, line.find(" \"" + shortPath + "::/Options.htm\"")) << line;
}

TEST_F(HelpTest, WithoutATopicTheViewerGetsTheQuotedPathAlone) {
    const std::string built = ProgramFolder() + "\\Plexaro.chm";
    if (!FileExists(built)) GTEST_SKIP() << "the build made no Plexaro.chm (chmcmd missing)";
    const std::string full = install_ + "\\Full Name.chm";
    ASSERT_TRUE(CopyFileA(built.c_str(), full.c_str(), FALSE));
    const std::string shortPath = ShortPath(full);
    RecordingViewer viewer;
    ASSERT_TRUE(viewer.Registered());
    // A fully qualified name is used as it is.
    EXPECT_EQ(kHelpShown, OpenHelp(full.c_str(), ""));
    const std::string line = viewer.WaitForCommandLine(15000);
    ASSERT_FALSE(line.empty()) << "the viewer was not started";
    EXPECT_NE(std::string::npos, line.find(" \"" + shortPath + "\"")) << line;
    // An empty topic gives the quoted short path alone, with no "::/" appended.
    EXPECT_EQ(std::string::npos, line.find("::/")) << line;
}

// With the system's own association, the system's help viewer opens the installed file.
TEST_F(HelpTest, TheSystemViewerOpensTheInstalledFile) {
    // Uses whatever .chm association the system already has.
    const std::string built = ProgramFolder() + "\\Plexaro.chm";
    if (!FileExists(built)) GTEST_SKIP() << "the build made no Plexaro.chm (chmcmd missing)";
    ASSERT_TRUE(CopyFileA(built.c_str(), (install_ + "\\Plexaro.chm").c_str(), FALSE));
    SystemViewer viewer;
    EXPECT_EQ(kHelpShown, OpenHelp("Plexaro.chm", "Options.htm"));
    // Found only if a help-viewer window belongs to a child process of this test.
    ASSERT_TRUE(viewer.WaitFor(15000)) << "no help viewer window of a process started by this test";
    // The viewer's caption is the manual's own title, read from the file it opened.
    EXPECT_NE(std::string::npos, viewer.Title().find("Plexaro")) << viewer.Title();
}

// A filter string is pairs of description and pattern, each zero-terminated, ended by an empty
// string. By row: "*.OmbrixConfig" gives "OmbrixConfig", "*.png;*.jpg" gives the first pattern's
// "png", while "*.*", "data*" and "*." give none, and so do row 6 (one past the six rows), -1 and
// 100.
TEST(FilterDefaultExtension, TakesTheSelectedRowsPattern) {
    static const char kFilter[] = "Ombrix Configuration Data\0*.OmbrixConfig\0Executable Files (.EXE)\0*.EXE\0"
                                  "Pictures\0*.png;*.jpg\0All Files\0*.*\0Odd\0data*\0Empty\0*.\0";
    struct Case {
        int row;
        const char* expected;   // null: no default extension
    } cases[] = {
        {0, "OmbrixConfig"}, {1, "EXE"}, {2, "png"}, {3, nullptr}, {4, nullptr},
        {5, nullptr},        {6, nullptr}, {-1, nullptr}, {100, nullptr},
    };
    for (const Case& c : cases) {
        // "stale" shows the buffer is cleared to "" when no extension is found.
        char out[260] = "stale";
        const bool found = FilterDefaultExtension(kFilter, c.row, out, sizeof(out));
        EXPECT_EQ(c.expected != nullptr, found) << "row " << c.row;
        EXPECT_STREQ(c.expected ? c.expected : "", out) << "row " << c.row;
    }
    // The 12 characters of "OmbrixConfig" plus a terminator do not fit in 4 bytes: the result is
    // false and the buffer empty, not a cut extension.
    char small[4];
    EXPECT_FALSE(FilterDefaultExtension(kFilter, 0, small, sizeof(small))) << "does not fit: not cut";
    EXPECT_STREQ("", small);
    EXPECT_FALSE(FilterDefaultExtension(nullptr, 0, small, sizeof(small)));
}

const char kConfigFilter[] = "Ombrix Configuration Data\0*.OmbrixConfig\0All Files\0*.*\0";

// EnumChildWindows visits all descendants, so the edit inside the combo box is reached; returning
// FALSE stops the search.
BOOL CALLBACK FindNameEdit(HWND window, LPARAM lParam) {
    char className[16];
    // The file name field: an edit inside the combo box with the dialog's file-name id.
    if (GetDlgCtrlID(window) == 1148 && GetClassNameA(window, className, sizeof(className)) &&
        strcmp(className, "Edit") == 0) {
        *reinterpret_cast<HWND*>(lParam) = window;
        return FALSE;
    }
    return TRUE;
}

// Types the name into the file dialog and confirms it; records where the dialog stood.
std::function<void(HWND)> ChooseFile(const std::string& name, RECT* where) {
    return [name, where](HWND dialog) {
        // The position is recorded as soon as the dialog is handed over, before the name is typed.
        if (where) GetWindowRect(dialog, where);
        HWND edit = nullptr;
        EnumChildWindows(dialog, FindNameEdit, reinterpret_cast<LPARAM>(&edit));
        // Cancelling when the field is missing makes the call return at once, instead of waiting
        // for WithDialogs' 20 s cancel.
        if (!edit) {
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        // Sent, not posted, so the text is in the field before the posted OK is handled.
        SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
}

// FileDialog as used here: save or open, the filter, the row to select, an out-parameter for the
// chosen row, a folder buffer updated in place, and the initial name. Row 0 adds ".OmbrixConfig",
// row 1 ("All Files") adds nothing, and a name with its own extension keeps it.
TEST(FileDialog, SaveAddsTheSelectedRowsExtensionAndReturnsTheFolder) {
    TempFolder folder;
    struct Case {
        int row;
        const char* typed;
        const char* expected;
    } cases[] = {
        {0, "backup", "backup.OmbrixConfig"},
        {1, "backup", "backup"},
        {0, "named.zip", "named.zip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        char path[260];
        strcpy(path, folder.Path().c_str());
        // -5 lets the check show that the chosen row was written back.
        int row = -5;
        std::string chosen;
        RECT where = {};
        WithDialogs(
            [&] {
                const char* result = FileDialog(true, kConfigFilter, c.row, &row, path, "start");
                chosen = result ? result : "(none)";
                return 0;
            },
            ChooseFile(c.typed, &where), nullptr);
        // Compared without letter case: the system may write the extension in lower case.
        EXPECT_EQ(0, lstrcmpiA(folder.File(c.expected).c_str(), chosen.c_str())) << chosen;
        EXPECT_EQ(folder.Path() + "\\", std::string(path)) << "the folder with its trailing backslash";
        EXPECT_EQ(c.row, row);
        // Centred on the desktop by the hook, within the monitor.
        RECT monitor;
        GetMonitorRect(0, 0, 0, &monitor);
        const int width = where.right - where.left;
        // Checked only when the dialog fits on the monitor, where centring needs no clamping; NEAR
        // allows the 1-pixel difference of odd widths.
        if (width > 0 && width <= monitor.right - monitor.left) {
            RECT desktop;
            GetWindowRect(GetDesktopWindow(), &desktop);
            EXPECT_NEAR(desktop.left + (desktop.right - desktop.left - width) / 2, where.left, 1);
        }
    }
}

TEST(FileDialog, OpenReturnsAnExistingFile) {
    TempFolder folder;
    ASSERT_TRUE(WriteBytes(folder.File("saved.OmbrixConfig"), "zip"));
    char path[260];
    strcpy(path, folder.Path().c_str());
    int row = -5;
    std::string chosen;
    WithDialogs(
        [&] {
            // Open with no initial name; row 0 is written back even though it was never changed.
            const char* result = FileDialog(false, kConfigFilter, 0, &row, path, nullptr);
            chosen = result ? result : "(none)";
            return 0;
        },
        ChooseFile("saved.OmbrixConfig", nullptr), nullptr);
    EXPECT_EQ(folder.File("saved.OmbrixConfig"), chosen);
    EXPECT_EQ(folder.Path() + "\\", std::string(path));
    EXPECT_EQ(0, row);
}

TEST(FileDialog, CancelReturnsNoneAndLeavesTheArgumentsAlone) {
    char path[260] = "C:\\windows";
    int row = 7;
    bool none = false;
    int dialogs = 0;
    WithDialogs(
        [&] {
            // Cancel returns null and must leave the folder buffer and the row as they were.
            none = FileDialog(true, kConfigFilter, 1, &row, path, "name") == nullptr;
            return 0;
        },
        [](HWND d) { PostMessageA(d, WM_COMMAND, IDCANCEL, 0); }, &dialogs);
    EXPECT_EQ(1, dialogs);
    EXPECT_TRUE(none);
    EXPECT_STREQ("C:\\windows", path);
    EXPECT_EQ(7, row);
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Holds up to kMaxMonitors rectangles in the order the system reports them; CollectMonitor drops
// any beyond that.
struct SystemMonitors {
    int count = 0;
    RECT rects[kMaxMonitors];
};

BOOL CALLBACK CollectMonitor(HMONITOR, HDC, LPRECT rect, LPARAM data) {
    SystemMonitors* list = reinterpret_cast<SystemMonitors*>(data);
    if (list->count < kMaxMonitors) list->rects[list->count++] = *rect;
    return TRUE;
}

TEST(Monitors, TheListHoldsTheSystemsMonitorsAndKeepsThePreviousOne) {
    SystemMonitors system;
    EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&system));
    ASSERT_GE(system.count, 1);
    // List 0 is the current monitor list and is expected in the system's order; list 1 is the
    // previous one.
    EnumerateMonitors();
    const MonitorList& current = GetMonitorList(0);
    ASSERT_EQ(system.count, current.count);
    for (int i = 0; i < system.count; ++i) EXPECT_TRUE(SameRect(system.rects[i], current.rects[i])) << i;

    // A point on the first monitor gives that monitor, from either list.
    RECT found;
    GetMonitorRect(system.rects[0].left + 1, system.rects[0].top + 1, 0, &found);
    EXPECT_TRUE(SameRect(system.rects[0], found));
    GetMonitorRect(system.rects[0].left + 1, system.rects[0].top + 1, 1, &found);
    EXPECT_TRUE(SameRect(system.rects[0], found)) << "an empty previous list answers with the current monitors";

    // Copied by value, because current refers to list 0, which the refresh rewrites.
    const MonitorList before = current;
    // The refresh must move the old current list into list 1 and enumerate the monitors again into
    // list 0.
    RefreshMonitorsAfterDisplayChange();
    const MonitorList& previous = GetMonitorList(1);
    ASSERT_EQ(before.count, previous.count);
    for (int i = 0; i < before.count; ++i) EXPECT_TRUE(SameRect(before.rects[i], previous.rects[i])) << i;
    EXPECT_EQ(system.count, GetMonitorList(0).count);
}

class CentreWindowTest : public ::testing::Test {
protected:
    // In later tests RegisterClassA fails because the class already exists; the result is ignored,
    // since the existing class behaves the same. The monitors are enumerated so GetMonitorRect has
    // a list, and monitor_ is the monitor at the origin.
    void SetUp() override {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "CentreWindowTest";
        RegisterClassA(&windowClass);
        EnumerateMonitors();
        GetMonitorRect(0, 0, 0, &monitor_);
    }
    // The owned window is destroyed before its owner, because destroying an owner also destroys
    // its owned windows, and the owned handle would then be stale.
    void TearDown() override {
        if (window_) DestroyWindow(window_);
        if (parent_) DestroyWindow(parent_);
    }
    // Popup windows with an optional owner; their coordinates are screen coordinates.
    HWND Make(HWND owner, int x, int y, int width, int height) {
        return CreateWindowExA(0, "CentreWindowTest", "", WS_POPUP, x, y, width, height, owner, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    }
    RECT monitor_ = {};
    HWND parent_ = nullptr, window_ = nullptr;
};

// Worked: the parent's 400 × 300 at (100, 100) from the monitor corner centres a 200 × 100
// rectangle at 100 + (400 - 200) / 2 = 200 and 100 + (300 - 100) / 2 = 200.
TEST_F(CentreWindowTest, ComputesThePositionIntoTheRectangle) {
    parent_ = Make(nullptr, monitor_.left + 100, monitor_.top + 100, 400, 300);
    window_ = Make(parent_, 0, 0, 50, 50);
    RECT r = {0, 0, 200, 100};
    CentreWindow(window_, &r);
    EXPECT_EQ(monitor_.left + 200, r.left);
    EXPECT_EQ(monitor_.top + 200, r.top);
    EXPECT_EQ(200, r.right) << "only left and top are computed";
    EXPECT_EQ(100, r.bottom);
    RECT actual;
    GetWindowRect(window_, &actual);
    EXPECT_EQ(50, actual.right - actual.left) << "the window itself stays";
}

// Centring the 300-wide window on the parent would put its left edge at right - 200 + 50 = right -
// 150, 150 pixels past the edge, so it is moved to right - 300. The top is 100 + (300 - 200) / 2 =
// 150.
TEST_F(CentreWindowTest, KeepsTheWindowInsideTheMonitorOfItsParent) {
    // The parent stands half off the right edge.
    parent_ = Make(nullptr, monitor_.right - 200, monitor_.top + 100, 400, 300);
    window_ = Make(parent_, 0, 0, 300, 200);
    CentreWindow(window_, nullptr);
    RECT r;
    GetWindowRect(window_, &r);
    EXPECT_EQ(monitor_.right - 300, r.left);
    EXPECT_EQ(monitor_.top + 150, r.top);
    EXPECT_EQ(300, r.right - r.left) << "not resized";
}

// With no owner, the window is centred on the desktop window's rectangle on both axes.
TEST_F(CentreWindowTest, AWindowWithoutParentIsCentredOnTheDesktop) {
    window_ = Make(nullptr, 0, 0, 300, 200);
    CentreWindow(window_, nullptr);
    RECT desktop, r;
    GetWindowRect(GetDesktopWindow(), &desktop);
    GetWindowRect(window_, &r);
    EXPECT_EQ(desktop.left + (desktop.right - desktop.left - 300) / 2, r.left);
    EXPECT_EQ(desktop.top + (desktop.bottom - desktop.top - 200) / 2, r.top);
}

}  // namespace
