// The About dialog: product and version, the maker's address and the program's folders as
// links, the automatic update check switch, and backup, restore and reset.
#pragma once
#include <windows.h>
#include <cstdint>

constexpr int kAboutDialogId = 50102;

// Control ids of the About dialog.
enum : int {
    kAboutIconLeft = 51000,
    kAboutIconRight = 51001,
    kAboutProductLine = 51002,
    kAboutRestore = 51005,
    kAboutBackup = 51006,
    kAboutReset = 51007,
    kAboutGroup = 51008,
    kAboutWebLink = 51010,
    kAboutNotice = 51014,
    kAboutConfigurationGroup = 51023,
    kAboutProgramLink = 51024,
    kAboutDataLink = 51025,
    kAboutAutomaticCheck = 51026,
    kAboutCheckNow = 51027,
    kAboutUpdateGroup = 51032,
};

// Runs the About dialog modally. Owner: the given window, else this process's foreground
// window, else none; it is shown and brought forward (a framework window flagged to stay
// hidden is left alone). The parameter is handed to the dialog, which does not use it.
void ShowAboutDialog(HWND owner, int32_t parameter);

INT_PTR CALLBACK AboutDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
