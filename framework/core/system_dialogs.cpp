/*
 * Each wrapper resolves its system function on its first call and keeps the pointer in a
 * function-local static. The lookup goes through Entry, which uses the library when it is already
 * in the process and otherwise loads it from the system directory. When the library or export is
 * missing, the wrapper returns FALSE or 0 without calling anything.
 */
#include "system_dialogs.h"

#include <cstdio>

namespace {

// Loaded from the system folder by full path, never from the search path.
HMODULE SystemLibrary(const char* name) {
    char path[MAX_PATH];
    const UINT length = GetSystemDirectoryA(path, MAX_PATH);
    // Zero means failure, and MAX_PATH or more is the size the path needs, so in both cases no
    // library is loaded rather than one from a cut path.
    if (length == 0 || length >= MAX_PATH) return nullptr;
    char full[MAX_PATH];
    const int written = snprintf(full, sizeof(full), "%s\\%s", path, name);
    // snprintf returns the length it would have written, so a value at or above the buffer size
    // means the joined path was cut.
    if (written <= 0 || written >= (int)sizeof(full)) return nullptr;
    return LoadLibraryA(full);
}

template <class Fn>
Fn Entry(const char* library, const char* name) {
    // Kept for the run: the libraries are never unloaded, so the pointers stay valid.
    HMODULE module = GetModuleHandleA(library);
    if (!module) module = SystemLibrary(library);
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

}  // namespace

BOOL SystemGetOpenFileName(OPENFILENAMEA* ofn) {
    // The static is set once, on the first call; a failed lookup stays null, and every later call
    // returns FALSE.
    static auto call = Entry<BOOL(WINAPI*)(OPENFILENAMEA*)>("comdlg32.dll", "GetOpenFileNameA");
    return call ? call(ofn) : FALSE;
}

BOOL SystemGetSaveFileName(OPENFILENAMEA* ofn) {
    static auto call = Entry<BOOL(WINAPI*)(OPENFILENAMEA*)>("comdlg32.dll", "GetSaveFileNameA");
    return call ? call(ofn) : FALSE;
}

DWORD SystemCommDlgExtendedError() {
    static auto call = Entry<DWORD(WINAPI*)()>("comdlg32.dll", "CommDlgExtendedError");
    return call ? call() : 0;
}

BOOL SystemChooseColor(CHOOSECOLORA* choose) {
    static auto call = Entry<BOOL(WINAPI*)(CHOOSECOLORA*)>("comdlg32.dll", "ChooseColorA");
    return call ? call(choose) : FALSE;
}

BOOL SystemChooseFont(CHOOSEFONTA* choose) {
    static auto call = Entry<BOOL(WINAPI*)(CHOOSEFONTA*)>("comdlg32.dll", "ChooseFontA");
    return call ? call(choose) : FALSE;
}

BOOL SystemGradientFill(HDC hdc, TRIVERTEX* vertices, ULONG count, void* mesh, ULONG meshCount, ULONG mode) {
    static auto call = Entry<BOOL(WINAPI*)(HDC, TRIVERTEX*, ULONG, void*, ULONG, ULONG)>("msimg32.dll", "GradientFill");
    return call ? call(hdc, vertices, count, mesh, meshCount, mode) : FALSE;
}
