// Puts the pointer somewhere for a test that sends the mouse messages itself.
#pragma once
#include <windows.h>

// Under Wine the pointer set by SetCursorPos reaches the X server a moment later or, while
// another client holds the pointer, not at all; and once the position is 100 ms old,
// GetCursorPos asks the X server again and gets the old place back. So the position must
// hold for longer than that before the test goes on; false when it never held.
inline bool PlaceCursor(int x, int y) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!SetCursorPos(x, y)) {
            Sleep(20);
            continue;
        }
        const DWORD start = GetTickCount();
        bool held = true;
        while (held && GetTickCount() - start < 150) {
            MSG pending;
            PeekMessageA(&pending, nullptr, 0, 0, PM_NOREMOVE);
            POINT at;
            held = GetCursorPos(&at) && at.x == x && at.y == y;
            Sleep(5);
        }
        if (held) return true;
    }
    return false;
}
