// What the toolkit's test host and the tests that drive it agree on: its window, the command
// ids it puts on the window, and the questions a test may send it (cross-process
// SendMessage; each returns a number).
#pragma once
#include <windows.h>
#include <cstdint>

constexpr char kHostCaption[] = "Plexaro UI Host";
constexpr uint16_t kHostWindowId = 5;

// Commands of the host.
enum : uint16_t {
    kHostMenuFile = 100,
    kHostMenuEdit = 101,
    kHostMenuView = 102,
    kHostMenuTools = 103,     // split entry of the menu bar
    kHostMenuLeftA = 104,     // a column of menu entries at the left edge
    kHostMenuLeftB = 105,
    kHostNew = 110,
    kHostOpen = 111,
    kHostRecent = 112,        // cascading
    kHostWordWrap = 113,      // checked, without image
    kHostUnavailable = 114,   // disabled
    kHostExport = 115,        // split entry inside the popup
    kHostExit = 116,
    kHostRecent1 = 120,
    kHostRecent2 = 121,
    kHostRecent3 = 122,
    kHostExportText = 130,
    kHostExportImage = 131,
    kHostUndo = 140,
    kHostRedo = 141,          // disabled
    kHostSelectAll = 142,
    kHostToolbar = 150,       // checked
    kHostStatusBar = 151,
    kHostZoom = 152,          // cascading
    kHostZoom100 = 160,
    kHostZoom200 = 161,
    kHostOptions = 170,
    kHostCustomize = 171,
    kHostLeft1 = 180,
    kHostLeft2 = 181,
    kHostLeft3 = 182,
    kHostApply = 200,         // two buttons of this one command
    kHostDisabled = 201,      // disabled button
    kHostBold = 202,
    kHostOwnerText = 203,     // its texts come from the host (UIM_GETTEXT)
    kHostChecked = 204,
};

// Questions (sent to the host's framework window).
enum : UINT {
    kHostAskFlags = WM_APP + 101,       // wParam id: the command's flags
    kHostAskCommands = WM_APP + 102,    // wParam id: UIM_COMMAND count (lParam 1: UIM_DBLCLK count)
    kHostAskButtons = WM_APP + 103,     // buttons of the last UIM_COMMAND
    kHostAskObjects = WM_APP + 104,     // wParam 0 windows of the thread, 1 GDI objects (-1: not countable)
    kHostAskSettings = WM_APP + 105,    // wParam 0 scheme mode, 1-5 custom colour slot 0-4, 6 font points,
                                        // 7 CRC-32 of the face name of the font items are drawn with
    kHostAskItems = WM_APP + 106,       // live toolkit items
    kHostAskMenus = WM_APP + 107,       // wParam 0 menu mode, 1 root menu open, 2 context menus shown
    kHostAskStatus = WM_APP + 108,      // CRC-32 of the status text with key -2 (0 when none)
    kHostAskWindow = WM_APP + 109,      // wParam 0 flags, 1 transparency, 2 ghost
    kHostAskHeap = WM_APP + 110,        // blocks freed so far (each one's pages taken away)
    kHostAskPixels = WM_APP + 111,      // wParam a window of the host: CRC-32 of its client area's pixels
    kHostAskPixel = WM_APP + 112,       // wParam a window, lParam x, y (client): the colour there
    kHostResetCounts = WM_APP + 113,    // forgets the command counts
    kHostAskPointer = WM_APP + 114,     // where the last mouse message the host took found the pointer:
                                        // MAKELONG(x, y) on the screen (wParam 1: how many it took)
};

// Asked for with kHostAskObjects.
enum : WPARAM { kObjectsWindows = 0, kObjectsGdi = 1 };
