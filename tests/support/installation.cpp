/*
 * Gives end-to-end tests a private installation and a way to run the program. TestInstallation
 * saves the machine-wide record value, writes one naming temporary folders, and restores the old
 * bytes or removes the value when destroyed. RunProgram starts the executable, records and closes
 * each visible window it shows, and kills it after a timeout. The remaining helpers wait for an
 * executable to vanish, restore the unknown-type open command, and return the shell's byte form of
 * a path.
 */
#include "installation.h"

#include <shlobj.h>
#include <tlhelp32.h>
#include <cstring>

namespace {

const char kKey[] = "Software\\Ombrix";
const char kValue[] = "Plexaro";

// Queries twice, first for the size and then into a string of exactly that size, so the saved
// bytes can be written back unchanged.
bool ReadValue(std::string* out) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD size = 0;
    bool ok = RegQueryValueExA(key, kValue, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
    if (ok) {
        out->assign(size, '\0');
        ok = RegQueryValueExA(key, kValue, nullptr, nullptr, (BYTE*)&(*out)[0], &size) == ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return ok;
}

struct ProcessWindows {
    DWORD pid;
    std::vector<HWND> windows;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM param) {
    auto* p = reinterpret_cast<ProcessWindows*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    // Only visible windows count; returning TRUE keeps EnumWindows going through all of them.
    if (pid == p->pid && IsWindowVisible(window)) p->windows.push_back(window);
    return TRUE;
}

BOOL CALLBACK CollectText(HWND child, LPARAM param) {
    char text[2048];
    // Controls without text add nothing, so no empty lines appear; longer texts are cut at 2047
    // characters.
    if (GetWindowTextA(child, text, sizeof(text)) > 0) {
        auto* out = reinterpret_cast<std::string*>(param);
        if (!out->empty()) *out += '\n';
        *out += text;
    }
    return TRUE;
}

}  // namespace

std::string BuildFolder() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof(path));
    *strrchr(path, '\\') = 0;
    return path;
}

TestInstallation::TestInstallation() {
    // Read before anything is written, so the destructor can restore what was there.
    hadValue_ = ReadValue(&savedValue_);
    installFolder_ = temp_.File("install");
    dataFolder_ = temp_.File("data");
    // Only the install folder and its Init folder are made; the data folder is only named in the
    // record.
    CreateDirectoryA(installFolder_.c_str(), nullptr);
    CreateDirectoryA((installFolder_ + "\\Init").c_str(), nullptr);
    strcpy(record_.installFolder, installFolder_.c_str());
    record_.customDataFolderFlag = 1;
    strcpy(record_.customDataFolder, dataFolder_.c_str());
    WriteRecord();
}

TestInstallation::~TestInstallation() {
    if (hadValue_) WriteRecordBytes(savedValue_);
    else DeleteRecord();
}

bool TestInstallation::WriteRecord() {
    // The record goes to the registry as its raw struct bytes.
    return WriteRecordBytes(std::string((const char*)&record_, sizeof(record_)));
}

bool TestInstallation::WriteRecordBytes(const std::string& bytes) {
    HKEY key;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    bool ok = RegSetValueExA(key, kValue, 0, REG_BINARY, (const BYTE*)bytes.data(), (DWORD)bytes.size()) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

bool TestInstallation::DeleteRecord() {
    HKEY key;
    // A missing key or value means nothing is left to delete, so both count as success.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return true;
    LONG rc = RegDeleteValueA(key, kValue);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

RunResult RunProgram(const std::string& arguments, DWORD timeoutMs, const std::string& program,
                     const std::function<void(DWORD)>& whilePolling) {
    RunResult result;
    std::string exe = program.empty() ? BuildFolder() + "\\Plexaro.exe" : program;
    // Quoting the path keeps a folder with spaces from splitting it.
    std::string commandLine = "\"" + exe + "\"" + (arguments.empty() ? "" : " " + arguments);
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // CreateProcessA needs a writable command line, hence the copy with its own terminator.
    std::vector<char> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(0);
    if (!CreateProcessA(exe.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return result;
    result.started = true;
    DWORD start = GetTickCount();
    std::vector<HWND> closed;
    while (WaitForSingleObject(process.hProcess, 50) == WAIT_TIMEOUT) {
        if (whilePolling) whilePolling(process.dwProcessId);
        ProcessWindows found = {process.dwProcessId, {}};
        EnumWindows(CollectWindow, (LPARAM)&found);
        for (HWND window : found.windows) {
            bool known = false;
            // closed keeps a window from being recorded twice while its posted WM_CLOSE is still
            // pending.
            for (HWND c : closed) known = known || c == window;
            if (known) continue;
            Sleep(200);   // let the window finish drawing its texts
            SeenWindow seen;
            char text[512] = "";
            GetClassNameA(window, text, sizeof(text));
            seen.className = text;
            GetWindowTextA(window, text, sizeof(text));
            seen.title = text;
            EnumChildWindows(window, CollectText, (LPARAM)&seen.text);
            result.windows.push_back(seen);
            closed.push_back(window);
            // Posted rather than sent, so the runner never waits on the program's message loop.
            PostMessageA(window, WM_CLOSE, 0, 0);
        }
        // The 200 ms pauses count against timeoutMs, so many windows shorten the time left.
        if (GetTickCount() - start > timeoutMs) {
            result.timedOut = true;
            // Ended with code 255, which GetExitCodeProcess then reports once the process has
            // stopped.
            TerminateProcess(process.hProcess, 255);
            WaitForSingleObject(process.hProcess, 5000);
            break;
        }
    }
    GetExitCodeProcess(process.hProcess, &result.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return result;
}

bool WaitForNoProcess(const char* exeName, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        bool running = false;
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        PROCESSENTRY32 entry = {};
        entry.dwSize = sizeof(entry);
        if (snapshot != INVALID_HANDLE_VALUE) {
            // Names compare case-insensitively; a failed snapshot counts as nothing running.
            for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
                running = running || _stricmp(entry.szExeFile, exeName) == 0;
            CloseHandle(snapshot);
        }
        if (!running) return true;
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(100);
    }
}

namespace {
const char kUnknownTypeCommandKey[] = "Unknown\\shell\\open\\command";
}  // namespace

UnknownTypeCommandGuard::UnknownTypeCommandGuard() { had_ = Read(&saved_); }

UnknownTypeCommandGuard::~UnknownTypeCommandGuard() {
    // The child key is deleted before its parent, since RegDeleteKeyA cannot remove a key that
    // still has subkeys.
    RegDeleteKeyA(HKEY_CLASSES_ROOT, kUnknownTypeCommandKey);
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "Unknown\\shell\\open");
    if (!had_) return;
    HKEY key;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, kUnknownTypeCommandKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) == ERROR_SUCCESS) {
        RegSetValueExA(key, nullptr, 0, REG_SZ, (const BYTE*)saved_.c_str(), (DWORD)saved_.size() + 1);
        RegCloseKey(key);
    }
}

bool UnknownTypeCommandGuard::Read(std::string* out) {
    out->clear();
    HKEY key;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kUnknownTypeCommandKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    char value[1024] = "";
    // One byte is held back so the text can always be terminated.
    DWORD size = sizeof(value) - 1;
    const bool ok = RegQueryValueExA(key, nullptr, nullptr, nullptr, (BYTE*)value, &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    // A value larger than the buffer fails the query, so Read returns false.
    value[size < sizeof(value) ? size : sizeof(value) - 1] = 0;
    *out = value;
    return ok;
}

std::string ItemIdListBytes(const std::string& path) {
    wchar_t wide[MAX_PATH];
    if (!MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH)) return "";
    LPITEMIDLIST list = nullptr;
    if (FAILED(SHParseDisplayName(wide, nullptr, &list, 0, nullptr)) || !list) return "";
    // ILGetSize includes the closing zero ID, so the copy holds the whole list before the shell's
    // memory is freed.
    std::string bytes(reinterpret_cast<const char*>(list), ILGetSize(list));
    CoTaskMemFree(list);
    return bytes;
}
