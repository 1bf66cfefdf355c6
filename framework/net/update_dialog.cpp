/*
 * Shows the update dialog in two ways: modally from RunUpdateCheckDialog, which starts a check
 * itself, or modeless from CreateUpdateDialog for the worker. The dialog parameter, kept in
 * GWLP_USERDATA, tells the two apart when the dialog closes. UpdateCheck().dialog names the one
 * open dialog. It is set before a modal check starts, whenever the dialog is shown, and on
 * modeless creation. It is cleared on close and destroy only while it still names that dialog, so
 * a later dialog's entry survives. The icon is kept as a window property so WM_DESTROY can free
 * it.
 */
#include "update_dialog.h"

#include <shellapi.h>
#include <initializer_list>
#include <cstdio>

#include "../core/application.h"
#include "../core/dialog_helpers.h"
#include "../window/frame_window.h"
#include "hyperlink.h"
#include "update_check.h"

namespace {

constexpr uint16_t kTextAbout = 61445;   // 1 the maker's notice, 2 the web address
// Dialog parameter of the modal "Check now!" run; the worker's modeless dialog passes 0 instead.
constexpr LPARAM kRunsCheck = 1;

// Is this dialog the modal one of "Check now!" (else the worker's modeless one)?
bool IsModal(HWND dialog) { return GetWindowLongPtrA(dialog, GWLP_USERDATA) == kRunsCheck; }

// Asks the first framework window, if there is one and it has a window, to show the help topic
// named "About"; with no such window the request is dropped.
void RequestHelp() {
    CApplication& app = App();
    if (app.windows.Count() > 0 && app.windows[0]->window)
        SendMessageA(app.windows[0]->window, kMsgHelpRequest, reinterpret_cast<WPARAM>("About"), 0);
}

void Close(HWND dialog, int id) {
    UpdateCheckState& state = UpdateCheck();
    // Sets the check's abort flag on every close, whether by OK or by Cancel.
    state.abort = 1;
    HWND self = dialog;
    // Clears the registration only if it still names this dialog; otherwise
    // compare_exchange_strong writes the current value into self and leaves the entry alone.
    state.dialog.compare_exchange_strong(self, nullptr);
    // A modal dialog must end through EndDialog so that RunModalDialog returns id; the modeless
    // one is destroyed directly.
    if (IsModal(dialog)) EndDialog(dialog, id);
    else DestroyWindow(dialog);
}

void OnInit(HWND dialog, LPARAM parameter, CHyperlinkWnd* link) {
    CApplication& app = App();
    // Stores the parameter for IsModal, which Close reads when the dialog goes.
    SetWindowLongPtrA(dialog, GWLP_USERDATA, parameter);
    PrepareDialog(dialog);
    // Product name followed by the caption text; snprintf cuts anything past 599 characters.
    char caption[600];
    snprintf(caption, sizeof(caption), "%s %s", app.productName, app.Text(kTextUpdateCheck, kUpdateCaption));
    SetWindowTextA(dialog, caption);
    // The link shows and opens the web address, which is text 2 of kTextAbout.
    link->Attach(dialog, kUpdateWebLink, app.Text(kTextAbout, 2));

    // The same version appears twice: here in the product line and below in the installed-version
    // field.
    SetControlTextF(dialog, kUpdateProductLine, "%s V%d.%d.%d", app.productName, (int)app.versionMajor,
                    (int)app.versionMinor, (int)app.versionRelease);
    // The product line, both version fields and the status are all drawn in the dialog's bold
    // font.
    const HFONT bold = DialogBoldFont(dialog);
    for (int id : {kUpdateProductLine, kUpdateInstalledVersion, kUpdateAvailableVersion, kUpdateStatus})
        SendDlgItemMessageA(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(bold), TRUE);
    SetControlTextF(dialog, kUpdateNotice, "%s", app.Text(kTextAbout, 1));
    SetControlTextF(dialog, kUpdateInstalledVersion, "%d.%d.%d", (int)app.versionMajor, (int)app.versionMinor,
                    (int)app.versionRelease);

    // A single 32x32 icon from resource 1 of the resource module serves both icon controls.
    HICON icon = static_cast<HICON>(LoadImageA(ResourceModule(), MAKEINTRESOURCEA(1), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
    SendDlgItemMessageA(dialog, kUpdateIconLeft, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    SendDlgItemMessageA(dialog, kUpdateIconRight, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    // Kept on the dialog so WM_DESTROY can free this one icon; STM_SETICON does not hand the
    // icon's ownership to the controls.
    SetPropA(dialog, "PlexaroIcon", icon);
    SetDlgItemTextA(dialog, kUpdateStatus, app.Text(kTextUpdateCheck, kUpdateChecking));

    if (parameter == kRunsCheck) {
        // Known to the worker before it starts: a quick answer must find this dialog, not
        // open a second one because this one is not shown yet.
        UpdateCheck().dialog = dialog;
        StartUpdateCheck();
    }
}

}  // namespace

// Dialog procedure shared by the modal and the modeless update dialog; it returns TRUE only for
// messages it has fully handled.
INT_PTR CALLBACK UpdateDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Kept for the whole run: a link opened once stays "visited" in later openings. One
    // update dialog is open at a time, so the one link serves whichever it is.
    static CHyperlinkWnd link;
    switch (message) {
        case WM_INITDIALOG:
            OnInit(dialog, lParam, &link);
            return FALSE;   // PrepareDialog has set the focus
        case WM_SHOWWINDOW:
            // Each time the dialog becomes visible it registers itself, so RunUpdateCheckDialog
            // finds it instead of opening a second dialog.
            if (wParam) UpdateCheck().dialog = dialog;
            return FALSE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK:
                    // OK opens the download address with the shell's default handler, then closes
                    // the dialog as IDOK.
                    ShellExecuteA(dialog, nullptr, App().installation.downloadAddress, nullptr, nullptr, SW_SHOWNORMAL);
                    Close(dialog, IDOK);
                    return TRUE;
                case IDCANCEL:
                    Close(dialog, IDCANCEL);
                    return TRUE;
                case IDHELP:
                    RequestHelp();
                    return TRUE;
            }
            return FALSE;
        case WM_HELP:
            RequestHelp();
            return TRUE;
        // Teardown for both kinds of dialog: detaches the shared link, drops the registration if
        // it names this dialog, and frees the icon stored in OnInit; RemovePropA returns null when
        // no icon was stored.
        case WM_DESTROY: {
            link.Detach();
            HWND self = dialog;
            UpdateCheck().dialog.compare_exchange_strong(self, nullptr);
            if (HICON icon = static_cast<HICON>(RemovePropA(dialog, "PlexaroIcon"))) DestroyIcon(icon);
            return FALSE;
        }
    }
    return FALSE;
}

INT_PTR RunUpdateCheckDialog(HWND owner) {
    // An open update dialog of either kind is restored and brought forward instead of starting a
    // second check.
    if (HWND open = UpdateCheck().dialog.load()) {
        ShowWindow(open, SW_SHOWNORMAL);
        SetForegroundWindow(open);
        return 0;
    }
    // Runs modally with kRunsCheck, so OnInit registers the dialog and starts the check.
    return RunModalDialog(owner, kUpdateDialogId, UpdateDialogProc, kRunsCheck);
}

HWND CreateUpdateDialog() {
    // Parameter 0 marks the dialog as modeless; it has no owner window.
    HWND dialog = CreateDialogParamA(ResourceModule(), MAKEINTRESOURCEA(kUpdateDialogId), nullptr, UpdateDialogProc, 0);
    if (dialog) {
        HWND none = nullptr;
        // Registers the new dialog only when none is registered yet; an open dialog keeps the
        // entry.
        UpdateCheck().dialog.compare_exchange_strong(none, dialog);
    }
    return dialog;
}
