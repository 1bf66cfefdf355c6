/*
 * Starts a program as a child process and drives its windows from outside with window messages.
 * RunningProgram owns the process handles. WaitForWindow and WaitForOwnedDialog enumerate
 * top-level windows for one process, matched by visibility and by title or owner, then send
 * WM_NULL so they return only once the window's thread pumps messages. The control helpers send
 * the notifications a control would send its dialog, so the dialog's own handlers run. The
 * destructor ends the process if it still runs.
 */
#include "window_driver.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <cstring>
#include <vector>

#include "installation.h"

namespace {

// In and out state for one EnumWindows pass; found stays null until a window matches.
struct WindowSearch {
    DWORD pid;
    const char* title;
    const char* className;
    HWND found;
};

// Returning FALSE stops the enumeration at the first match. Titles are compared exactly and
// case-sensitively, and a null className accepts any class.
BOOL CALLBACK FindProcessWindow(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != search->pid || !IsWindowVisible(window)) return TRUE;
    char text[256] = "";
    GetWindowTextA(window, text, sizeof(text));
    if (strcmp(text, search->title) != 0) return TRUE;
    if (search->className) {
        GetClassNameA(window, text, sizeof(text));
        if (strcmp(text, search->className) != 0) return TRUE;
    }
    search->found = window;
    return FALSE;
}

}  // namespace

// The executable is passed as the application name and also as the quoted first token of the
// command line, so the program sees its own path as argv[0]. On failure process_ is zeroed, so
// Started() is false and the other members do nothing.
RunningProgram::RunningProgram(const std::string& arguments, const std::string& program) {
    std::string exe = program.empty() ? BuildFolder() + "\\Plexaro.exe" : program;
    std::string line = "\"" + exe + "\"" + (arguments.empty() ? "" : " " + arguments);
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back(0);
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    if (!CreateProcessA(exe.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_))
        process_ = {};
}

RunningProgram::~RunningProgram() {
    if (!process_.hProcess) return;
    // A program still running is ended with exit code 255. The wait of up to 5 s lets it go away
    // before its handles are closed and the next test starts.
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_.hProcess, 255);
        WaitForSingleObject(process_.hProcess, 5000);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

// Polls every 20 ms and gives up early once the process has ended, so a program that crashes does
// not cost the whole timeout.
HWND RunningProgram::WaitForWindow(const char* title, const char* className, DWORD timeoutMs) const {
    if (!process_.hProcess) return nullptr;
    DWORD start = GetTickCount();
    for (;;) {
        WindowSearch search = {process_.dwProcessId, title, className, nullptr};
        EnumWindows(FindProcessWindow, (LPARAM)&search);
        if (search.found) {
            // Its thread answers once it is idle in its message loop: its set-up is done.
            DWORD_PTR ignored;
            // With a 5 s limit, a hung program cannot block the test; the window is returned
            // either way.
            SendMessageTimeoutA(search.found, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
            return search.found;
        }
        if (GetTickCount() - start > timeoutMs || WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0)
            return nullptr;
        Sleep(20);
    }
}

// On false, exitCode is left untouched.
bool RunningProgram::WaitForExit(DWORD timeoutMs, DWORD* exitCode) {
    if (!process_.hProcess || WaitForSingleObject(process_.hProcess, timeoutMs) != WAIT_OBJECT_0) return false;
    GetExitCodeProcess(process_.hProcess, exitCode);
    return true;
}

void RunningProgram::ExpectCleanExit(DWORD timeoutMs) {
    // Preset to a nonzero value so that an exit code that cannot be read is never taken for a
    // clean exit.
    DWORD exitCode = 99;
    // A failed ASSERT returns only from this helper; the calling test goes on.
    ASSERT_TRUE(WaitForExit(timeoutMs, &exitCode)) << "the program did not end within " << timeoutMs << " ms";
    EXPECT_EQ(0u, exitCode);
}

void ClickButton(HWND dialog, int id) {
    // Sent, not posted, so the dialog's handler has run when this returns.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

void SetCheck(HWND dialog, int id, bool checked) {
    // The state is set first, so a handler that reads BM_GETCHECK sees the new value.
    SendDlgItemMessageA(dialog, id, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    ClickButton(dialog, id);
}

bool IsChecked(HWND dialog, int id) { return SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void SetSlider(HWND dialog, int id, int position) {
    HWND slider = GetDlgItem(dialog, id);
    // TBM_SETPOS moves and redraws the thumb but notifies nobody, so the parent gets the
    // WM_HSCROLL a drag would end with.
    SendMessageA(slider, TBM_SETPOS, TRUE, position);
    SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position), (LPARAM)slider);
}

int SliderPosition(HWND dialog, int id) { return (int)SendDlgItemMessageA(dialog, id, TBM_GETPOS, 0, 0); }

void SetText(HWND dialog, int id, const std::string& text) { SetDlgItemTextA(dialog, id, text.c_str()); }

std::string GetText(HWND dialog, int id) {
    // Longer texts are cut to 2047 characters.
    char text[2048] = "";
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
}

bool IsEnabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }

void PostClick(HWND dialog, int id) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

namespace {

// Search state for FindOwned.
struct OwnedSearch {
    DWORD process;
    HWND owner;
    HWND found;
};

BOOL CALLBACK FindOwned(HWND window, LPARAM lParam) {
    OwnedSearch* search = reinterpret_cast<OwnedSearch*>(lParam);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char className[32];
    // Matches only visible windows of the process that have exactly this owner and the predefined
    // dialog class "#32770".
    if (process != search->process || !IsWindowVisible(window) || GetWindow(window, GW_OWNER) != search->owner ||
        !GetClassNameA(window, className, sizeof(className)) || strcmp(className, "#32770") != 0)
        return TRUE;
    search->found = window;
    return FALSE;
}

}  // namespace

// Unlike WaitForWindow, this does not stop early when the process ends; it only runs until the
// timeout.
HWND WaitForOwnedDialog(DWORD process, HWND owner, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs) {
        OwnedSearch search = {process, owner, nullptr};
        EnumWindows(FindOwned, reinterpret_cast<LPARAM>(&search));
        if (search.found) {
            SendMessageA(search.found, WM_NULL, 0, 0);   // its set-up is done
            return search.found;
        }
        Sleep(20);
    }
    return nullptr;
}

bool WaitGone(HWND window, DWORD timeoutMs) {
    // Read before waiting, because the owner can no longer be looked up once the window is
    // destroyed.
    const HWND owner = GetWindow(window, GW_OWNER);
    const DWORD start = GetTickCount();
    while (IsWindow(window) && IsWindowVisible(window)) {
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(20);
    }
    // A modal dialog is hidden first and destroyed when its loop ends; what its owner does
    // with the result comes after that. Once it is destroyed, a message sent to the owner is
    // answered only when the owner's thread is back in a message loop, so whatever the
    // closing set off in the owner has happened when this returns.
    for (int i = 0; i < 50 && IsWindow(window); ++i) Sleep(20);
    // With no owner, or one already destroyed, there is nothing left to wait for.
    if (owner && IsWindow(owner)) {
        DWORD_PTR ignored;
        SendMessageTimeoutA(owner, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
    }
    return true;
}

// LB_GETTEXTLEN counts characters without the terminator, hence the extra one. A failed LB_GETTEXT
// yields an empty text, and the ANSI buffer allows two bytes per UTF-16 unit.
std::vector<std::string> ListBoxItems(HWND dialog, int id) {
    std::vector<std::string> items;
    HWND list = GetDlgItem(dialog, id);
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, i, 0);
        std::wstring wide(length > 0 ? static_cast<size_t>(length) + 1 : 1, L'\0');
        const LRESULT got = length > 0 ? SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&wide[0])) : 0;
        wide.resize(got > 0 ? static_cast<size_t>(got) : 0);
        std::string text(wide.size() * 2 + 1, '\0');
        const int bytes = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), &text[0],
                                              static_cast<int>(text.size()), nullptr, nullptr);
        text.resize(bytes > 0 ? static_cast<size_t>(bytes) : 0);
        items.push_back(text);
    }
    return items;
}

std::string ListBoxSelection(HWND dialog, int id) {
    // With nothing selected LB_GETCURSEL returns a negative value, which gives "".
    const LRESULT index = SendDlgItemMessageW(dialog, id, LB_GETCURSEL, 0, 0);
    const std::vector<std::string> items = ListBoxItems(dialog, id);
    return index < 0 || static_cast<size_t>(index) >= items.size() ? "" : items[static_cast<size_t>(index)];
}
