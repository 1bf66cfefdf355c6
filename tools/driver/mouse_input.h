// Real mouse input for tests and scripts: the pointer is moved and buttons are pressed with
// SendInput, so the system routes them to whatever window is under the pointer, as it would
// for the user's hand.
#pragma once
#include <windows.h>

enum class MouseButton { Left, Right, Middle };

// Moves the pointer to the screen point and waits until the system reports it there.
bool MoveMouse(int x, int y);
void PressMouse(MouseButton button);
void ReleaseMouse(MouseButton button);
// Moves there, then presses and releases the button.
bool ClickAt(int x, int y, MouseButton button = MouseButton::Left);
// The centre of a window's rectangle on the screen.
POINT CentreOf(HWND window);

// A visible toolkit item window (class "OMXAppUIItem") with the command id among the
// windows of the process (any process for 0), or null.
HWND FindItemWindow(DWORD process, int commandId);
// Waits up to timeoutMs for FindItemWindow.
HWND WaitForItemWindow(DWORD process, int commandId, DWORD timeoutMs = 5000);
