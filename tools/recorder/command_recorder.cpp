// Stands in for a program the system starts on our behalf (a file viewer) in tests: writes the
// command line it was started with, and a line end, to the file named by PLEXARO_RECORD_FILE,
// and ends at once, so a test reads what it was given and nothing is left running.
#include <windows.h>

int main() {
    char path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA("PLEXARO_RECORD_FILE", path, sizeof(path));
    if (length == 0 || length >= sizeof(path)) return 2;
    // Written to a temporary name first, so a reader never sees half a line.
    char temporary[MAX_PATH + 4];
    wsprintfA(temporary, "%s.tmp", path);
    HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 3;
    const char* line = GetCommandLineA();
    DWORD written = 0;
    const BOOL ok = WriteFile(file, line, lstrlenA(line), &written, nullptr) && WriteFile(file, "\n", 1, &written, nullptr);
    CloseHandle(file);
    return ok && MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING) ? 0 : 4;
}
