// The update dialog: the installed version, the version found on the server and the status
// of a check, with a button that opens the download page.
#pragma once
#include <windows.h>

constexpr int kUpdateDialogId = 50101;

// Control ids of the update dialog.
enum : int {
    kUpdateIconLeft = 51000,
    kUpdateIconRight = 51001,
    kUpdateProductLine = 51002,
    kUpdateWebLink = 51010,
    kUpdateNotice = 51014,
    kUpdateInstalledVersion = 51028,
    kUpdateAvailableVersion = 51030,
    kUpdateStatus = 51031,
};

// The parameter: 1 when the dialog runs modally for "Check now!" and starts the check
// itself; 0 when the update check's worker made it to announce a new version.
INT_PTR CALLBACK UpdateDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// "Check now!": runs the update dialog modally over owner and starts a check. When an
// update dialog is open already (one the automatic check made), that one comes to the
// front instead. Returns the dialog's result, or 0 when it only brought the open one forward.
INT_PTR RunUpdateCheckDialog(HWND owner);

// For the worker: the dialog made modeless on the calling thread, visible, without owner.
HWND CreateUpdateDialog();
