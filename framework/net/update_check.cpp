#include "update_check.h"

#include <process.h>
#include <ctime>

#include "../core/application.h"
#include "http_client.h"
#include "update_dialog.h"
#include "update_record.h"
#include "update_version.h"

namespace {

UpdateCheckState g_state;

constexpr int kWaitSteps = 300;   // of 10 ms: about 3 s
constexpr DWORD kWaitStep = 10;

// While waiting for the worker, take the messages it may be sending to a dialog of this
// thread: otherwise both would wait on each other until the time-out.
void WaitForWorker() {
    for (int i = 0; i < kWaitSteps && g_state.running.load(); ++i) {
        g_state.abort = 1;
        MSG message;
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        Sleep(kWaitStep);
    }
}

bool Aborted() { return g_state.abort.load() != 0; }

void Store(const char* text, int64_t time) {
    UpdateCheckRecord& record = UpdateRecord();
    StoreVersionText(&record, text);
    record.lastCheckTime = time;
    WriteUpdateRecord();
}

// Serves the dialog this thread made until it is closed.
void ServeDialog(HWND dialog) {
    MSG message;
    while (g_state.dialog.load() == dialog && GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (IsDialogMessageA(dialog, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    if (IsWindow(dialog)) DestroyWindow(dialog);
}

void Check() {
    ReadUpdateRecord();
    CApplication& app = App();

    CHttpClient client;
    client.SetAbortFlag(&g_state.abort);
    client.SetBodyLimit(kUpdateDocumentLimit);
    const int result = client.Get(app.installation.updateAddress, false, nullptr, nullptr, nullptr);
    // A cancelled or ended check reports nothing and stores nothing.
    if (Aborted()) return;
    if (result != kHttpOk) {
        ShowUpdateStatus(kUpdateDownloadError);
        return;
    }
    const char zero = 0;
    if (!client.Response().Append(&zero, 1)) return;
    const char* text = reinterpret_cast<const char*>(client.Response().Data());

    ProgramVersion published;
    if (!ParseVersionText(text, &published)) {
        ShowUpdateStatus(kUpdateFormatError);
        return;
    }
    const ProgramVersion installed{app.versionMajor, app.versionMinor, app.versionRelease};
    const bool isNew = IsOtherVersion(published, installed);
    const int64_t now = _time64(nullptr);

    HWND created = nullptr;
    if (isNew && !g_state.dialog.load() && !IsAnnouncedText(UpdateRecord(), text)) {
        created = CreateUpdateDialog();
        // Not shown is not announced: the next start tries again.
        if (!created) return;
    }
    if (HWND dialog = g_state.dialog.load()) {
        SetDlgItemTextA(dialog, kUpdateAvailableVersion, text);
        ShowUpdateStatus(isNew ? kUpdateNewVersion : kUpdateNoUpdate);
        if (isNew) EnableWindow(GetDlgItem(dialog, IDOK), TRUE);
    }
    if (!created) {
        if (!Aborted()) Store(text, now);
        return;
    }
    // The announcement counts once the user has had it: a program that ends meanwhile (an
    // elevated copy that only saves, say) closes it unseen and must not mark it as made.
    ServeDialog(created);
    if (!g_state.ending.load()) Store(text, now);
}

void __cdecl Worker(void*) {
    Check();
    g_state.running = 0;
}

}  // namespace

UpdateCheckState& UpdateCheck() { return g_state; }

void ShowUpdateStatus(int n) {
    if (HWND dialog = g_state.dialog.load()) SetDlgItemTextA(dialog, kUpdateStatus, App().Text(kTextUpdateCheck, n));
}

void ScheduleUpdateCheck() {
    ReadUpdateRecord();
    if (!IsUpdateCheckDue(UpdateRecord().lastCheckTime, _time64(nullptr))) return;
    StartUpdateCheck();
}

int StartUpdateCheck() {
    if (g_state.running.load()) WaitForWorker();
    if (g_state.running.load()) {
        ShowUpdateStatus(kUpdateCouldNotStart);
        return kUpdateCheckNotStarted;
    }
    g_state.abort = 0;
    g_state.ending = 0;
    g_state.running = 1;
    if (_beginthread(Worker, 0, nullptr) == static_cast<uintptr_t>(-1)) {
        g_state.running = 0;
        ShowUpdateStatus(kUpdateCouldNotStart);
        return kUpdateCheckNotStarted;
    }
    return kUpdateCheckStarted;
}

void StopUpdateCheck() {
    if (!g_state.running.load()) return;
    g_state.ending = 1;
    g_state.abort = 1;
    // A dialog the worker runs keeps it in its message loop: close it.
    if (HWND dialog = g_state.dialog.load()) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    WaitForWorker();
}
