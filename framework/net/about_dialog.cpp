/*
 * Runs the modal About dialog. ShowAboutDialog brings the owner forward unless it is a hidden
 * frame, then runs DialogBoxParamA between BeginModal and EndModal. AboutDialog hands
 * WM_INITDIALOG to OnInit, which fills the product line, the notice, three links and the
 * automatic-check box from the stored update record. It hands commands to OnCommand, which saves
 * the check choice on OK and runs restore, reset and backup through the configuration archive.
 * Restore and reset then offer a restart. g_icon is shared by both icon controls and released by
 * EndAbout.
 */
#include "about_dialog.h"

#include "../backup/config_archive.h"
#include "../core/application.h"
#include "../core/dialog_helpers.h"
#include "../core/elevation.h"
#include "../core/message_box.h"
#include "../window/frame_window.h"
#include "hyperlink.h"
#include "update_dialog.h"
#include "update_record.h"

namespace {

constexpr uint16_t kTextAbout = 61445;          // 0 version line, 1 notice, 2 web address
constexpr uint16_t kTextArchiveDone = 61450;    // 0 restored, 1 backed up, 2 reset
constexpr uint16_t kTextRestartQuestion = 61451;
constexpr uint32_t kHiddenFrameFlag = 0x10000000;
constexpr UINT kMsgHelpRequest = 33784;
constexpr UINT kMsgSaveData = 33772;

// Loaded by OnInit only while null and destroyed in EndAbout, so each opening loads a fresh icon.
HICON g_icon = nullptr;

void RequestHelp() {
    CApplication& app = App();
    // Help goes to the first frame window only. When there is none, OnInit disables the Help
    // button, and this check also covers F1 through WM_HELP.
    if (app.windows.Count() > 0 && app.windows[0]->window)
        SendMessageA(app.windows[0]->window, kMsgHelpRequest, (WPARAM) "About", 0);
}

void EndAbout(HWND dialog, int id) {
    EndDialog(dialog, id);
    if (g_icon) DestroyIcon(g_icon);
    g_icon = nullptr;
}

// After a restore or reset: say so and offer the restart that applies it.
void OfferRestart(HWND dialog, int doneText) {
    CApplication& app = App();
    // Only OK restarts. Mode -1 keeps the current elevation and uses this start's command line;
    // the actual restart happens at exit, after the quit message.
    if (ShowMessage(dialog, app.productName, "%s\n%s", 0x128, 0, app.Text(kTextArchiveDone, doneText),
                    app.Text(kTextRestartQuestion, 0)) == IDOK)
        RequestRestart(-1, nullptr, 1);
}

void OnInit(HWND dialog, CHyperlinkWnd* links) {
    CApplication& app = App();
    SetWindowTextA(dialog, app.productName);
    // The version-line text is the format: with "%s v%d.%d.%d", version 2.1.7 reads as the product
    // name followed by "v2.1.7".
    SetControlTextF(dialog, kAboutProductLine, app.Text(kTextAbout, 0), app.productName, (int)app.versionMajor,
                    (int)app.versionMinor, (int)app.versionRelease);
    SetControlTextF(dialog, kAboutNotice, "%s", app.Text(kTextAbout, 1));
    PrepareDialog(dialog);
    links[0].Attach(dialog, kAboutWebLink, app.Text(kTextAbout, 2));
    links[1].Attach(dialog, kAboutProgramLink, app.installation.installFolder);
    links[2].Attach(dialog, kAboutDataLink, app.perUserDataFolder);

    // The record as stored: the update check may have written it since the start.
    ReadUpdateRecord();
    CheckDlgButton(dialog, kAboutAutomaticCheck,
                   AutomaticCheckOn(UpdateRecord().lastCheckTime) ? BST_CHECKED : BST_UNCHECKED);
    SendDlgItemMessageA(dialog, kAboutProductLine, WM_SETFONT, (WPARAM)DialogBoldFont(dialog), TRUE);
    // Without a frame window, RequestHelp has nowhere to send the request.
    if (app.windows.Count() == 0) EnableControls(FALSE, dialog, IDHELP, 0);

    if (!g_icon)
        g_icon = (HICON)LoadImageA(ResourceModule(), MAKEINTRESOURCEA(1), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR);
    SendDlgItemMessageA(dialog, kAboutIconLeft, STM_SETICON, (WPARAM)g_icon, 0);
    SendDlgItemMessageA(dialog, kAboutIconRight, STM_SETICON, (WPARAM)g_icon, 0);
}

void OnCommand(HWND dialog, int id) {
    CApplication& app = App();
    switch (id) {
        case IDOK:
            // While the box is hidden, the stored check time stays exactly as it was.
            if (IsWindowVisible(GetDlgItem(dialog, kAboutAutomaticCheck))) {
                UpdateCheckRecord& record = UpdateRecord();
                record.lastCheckTime = AutomaticCheckTimeAfterOk(
                    record.lastCheckTime, IsDlgButtonChecked(dialog, kAboutAutomaticCheck) == BST_CHECKED);
                WriteUpdateRecord();
            }
            EndAbout(dialog, IDOK);
            return;
        case IDCANCEL:
            EndAbout(dialog, IDCANCEL);
            return;
        case IDHELP:
            RequestHelp();
            return;
        case kAboutCheckNow:
            // Brings an announcement that is open already forward instead of a second dialog.
            RunUpdateCheckDialog(dialog);
            return;
        case kAboutRestore:
            // Nothing is offered when the archive step returns anything but kArchiveDone. Sub-text
            // 0 of the done text says "restored", and 2 says "reset".
            if (ArchiveConfiguration(dialog, kArchiveRestore) == kArchiveDone) OfferRestart(dialog, 0);
            return;
        case kAboutReset:
            if (ArchiveConfiguration(dialog, kArchiveReset) == kArchiveDone) OfferRestart(dialog, 2);
            return;
        case kAboutBackup:
            // Every part of the program writes its records first, so the archive is current.
            app.SaveWindowStates();
            app.SendToMainWindow(kMsgSaveData, 0, 0);
            if (ArchiveConfiguration(dialog, kArchiveBackup) == kArchiveDone)
                ShowMessage(dialog, app.productName, "%s", 0x114, 0, app.Text(kTextArchiveDone, 1));
            return;
    }
}

}  // namespace

INT_PTR CALLBACK AboutDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    // Kept for the whole run: a link opened once stays "visited" in later openings.
    static CHyperlinkWnd links[3];
    switch (message) {
        case WM_INITDIALOG:
            OnInit(dialog, links);
            return 1;
        case WM_COMMAND:
            OnCommand(dialog, LOWORD(wParam));
            return 1;
        case WM_HELP:
            RequestHelp();
            return 1;
        case WM_DESTROY:
            // The links outlive each dialog window, so they must let go of its controls before the
            // next opening attaches them again.
            for (CHyperlinkWnd& link : links) link.Detach();
            return 0;
    }
    return 0;
}

void ShowAboutDialog(HWND owner, int32_t parameter) {
    CApplication& app = App();
    // Without an owner, the program's own foreground window is used if there is one; otherwise the
    // dialog has no owner.
    if (!owner) owner = app.GetOwnForegroundWindow();
    if (owner) {
        CFrameWindow* frame = app.FindFrameWindowByHandle(owner);
        // A hidden frame stays hidden, and the dialog is still owned by it.
        if (!frame || !(frame->flags & kHiddenFrameFlag)) {
            if (frame) frame->Show(SW_SHOW, 0);
            else ShowWindow(owner, SW_SHOW);
            SetForegroundWindow(owner);
        }
    }
    app.BeginModal();
    DialogBoxParamA(ResourceModule(), MAKEINTRESOURCEA(kAboutDialogId), owner, AboutDialog, (LPARAM)parameter);
    app.EndModal();
}
