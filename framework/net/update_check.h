// The update check: asks the maker's server on a worker thread, at most once a day at
// start-up and whenever the user asks, whether another version is published, and reports
// in the update dialog. Nothing of it ever waits on the network on the user-interface thread.
#pragma once
#include <windows.h>
#include <atomic>
#include <cstdint>

// Shared by the user-interface thread and the worker, without locks: two bytes and a handle.
struct UpdateCheckState {
    std::atomic<uint8_t> abort{0};     // non-zero asks the running check to stop
    std::atomic<uint8_t> running{0};   // non-zero while a worker lives
    std::atomic<HWND> dialog{nullptr}; // the open update dialog
    std::atomic<uint8_t> ending{0};    // the program ends: an announcement still open goes unseen
};
UpdateCheckState& UpdateCheck();

// Results of StartUpdateCheck.
enum : int {
    kUpdateCheckStarted = 0,
    kUpdateCheckNotStarted = 3,
};

// Status texts: sub-texts of text 61452.
constexpr uint16_t kTextUpdateCheck = 61452;
enum : int {
    kUpdateCaption = 0,
    kUpdateChecking = 1,
    kUpdateDownloadError = 2,
    kUpdateFormatError = 3,
    kUpdateNewVersion = 4,
    kUpdateNoUpdate = 5,
    kUpdateCouldNotStart = 6,
};

// The version document is a few bytes; anything much larger is not one.
constexpr int32_t kUpdateDocumentLimit = 64 * 1024;

// At the end of a successful start-up: starts a check when the automatic check is on and
// the last one is more than a day old.
void ScheduleUpdateCheck();
// Starts a check on a new worker thread, after asking a running one to stop and waiting up
// to 3 s for it. 3 (and status 6 in an open dialog) when no worker could be started,
// also when the previous one still runs: two workers never share the record.
int StartUpdateCheck();
// At program end, before anything the worker uses goes: asks the check to stop, closes an
// update dialog the worker runs, and waits up to 3 s for the worker to end.
void StopUpdateCheck();
// Shows status text n in the open update dialog, if there is one.
void ShowUpdateStatus(int n);
