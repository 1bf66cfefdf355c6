#include "mouse_input.h"

#include <cstring>

namespace {

void Send(DWORD flags, LONG dx = 0, LONG dy = 0) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = dx;
    input.mi.dy = dy;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof(input));
}

struct ItemSearch {
    DWORD process;
    int id;
    HWND found;
};

BOOL CALLBACK FindInChildren(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<ItemSearch*>(param);
    char name[32] = "";
    if (GetDlgCtrlID(window) == search->id && IsWindowVisible(window) && GetClassNameA(window, name, sizeof(name)) &&
        strcmp(name, "OMXAppUIItem") == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK FindInTopLevel(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<ItemSearch*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if ((search->process && process != search->process) || !IsWindowVisible(window)) return TRUE;
    EnumChildWindows(window, FindInChildren, param);
    return search->found ? FALSE : TRUE;
}

}  // namespace

bool MoveMouse(int x, int y) {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    if (width <= 1 || height <= 1) return false;
    // Absolute coordinates run from 0 to 65535 across the primary screen.
    const LONG dx = static_cast<LONG>((x * 65535LL + (width - 1) / 2) / (width - 1));
    const LONG dy = static_cast<LONG>((y * 65535LL + (height - 1) / 2) / (height - 1));
    auto there = [x, y]() {
        POINT at;
        return GetCursorPos(&at) && at.x == x && at.y == y;
    };
    // Under Wine the X server's pointer follows a moment later, and a motion event still on
    // its way can put the pointer back: the position must hold before a button goes down.
    for (int attempt = 0; attempt < 5; ++attempt) {
        Send(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, dx, dy);
        int held = 0;
        for (int i = 0; i < 200 && held < 4; ++i) {
            held = there() ? held + 1 : 0;
            Sleep(2);
        }
        if (held >= 4) return true;
    }
    return false;
}

void PressMouse(MouseButton button) {
    Send(button == MouseButton::Left ? MOUSEEVENTF_LEFTDOWN
         : button == MouseButton::Right ? MOUSEEVENTF_RIGHTDOWN
                                        : MOUSEEVENTF_MIDDLEDOWN);
}

void ReleaseMouse(MouseButton button) {
    Send(button == MouseButton::Left ? MOUSEEVENTF_LEFTUP
         : button == MouseButton::Right ? MOUSEEVENTF_RIGHTUP
                                        : MOUSEEVENTF_MIDDLEUP);
}

bool ClickAt(int x, int y, MouseButton button) {
    if (!MoveMouse(x, y)) return false;
    // The press and the release name the point themselves: a motion event of the X server
    // that arrives late cannot move them somewhere else.
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    const LONG dx = static_cast<LONG>((x * 65535LL + (width - 1) / 2) / (width - 1));
    const LONG dy = static_cast<LONG>((y * 65535LL + (height - 1) / 2) / (height - 1));
    const DWORD at = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    Send(at | (button == MouseButton::Left    ? MOUSEEVENTF_LEFTDOWN
               : button == MouseButton::Right ? MOUSEEVENTF_RIGHTDOWN
                                              : MOUSEEVENTF_MIDDLEDOWN),
         dx, dy);
    Send(at | (button == MouseButton::Left    ? MOUSEEVENTF_LEFTUP
               : button == MouseButton::Right ? MOUSEEVENTF_RIGHTUP
                                              : MOUSEEVENTF_MIDDLEUP),
         dx, dy);
    return true;
}

POINT CentreOf(HWND window) {
    RECT r = {};
    GetWindowRect(window, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

HWND FindItemWindow(DWORD process, int commandId) {
    ItemSearch search = {process, commandId, nullptr};
    EnumWindows(FindInTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForItemWindow(DWORD process, int commandId, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (HWND found = FindItemWindow(process, commandId)) return found;
        if (GetTickCount() - start > timeoutMs) return nullptr;
        Sleep(10);
    }
}
