// What the toolkit's bar host and the tests that drive it agree on: its window, its bars and
// the commands of their items, and the questions a test may send it (cross-process
// SendMessage; each returns a number).
#pragma once
#include <windows.h>
#include <cstdint>

constexpr char kBarHostCaption[] = "Plexaro Bar Host";
constexpr uint16_t kBarHostWindowId = 6;

// Bars (also their window-menu commands).
enum : uint16_t {
    kBarStandard = 1001,   // top: buttons, separators, a label with an image and a percentage, a menu
    kBarStatus = 1002,     // bottom: a stretched progress label, sliders, a brush size
    kBarTools = 1003,      // left: brush size, colour wells, palette
    kBarExplorer = 1004,   // right, its thickness set by the row splitter: tree and list
    kBarColors = 1005,     // floating: a full-row label, a colour well, a palette, a button
};

// Commands of the items.
enum : uint16_t {
    kHostItemNew = 300,
    kHostItemOpen = 301,
    kHostItemSave = 302,
    kHostItemCut = 303,       // disabled
    kHostItemBold = 304,      // checked
    kHostItemDisk = 305,      // label "#300@40Disk"
    kHostItemReady = 306,     // sunken label
    kHostItemView = 307,      // menu
    kHostItemZoom = 308,      // slider 500..1000
    kHostItemBrush = 309,     // brush size 1..40
    kHostItemWell = 310,      // colour well
    kHostItemWell2 = 311,     // colour well, the other image
    kHostItemPalette = 312,
    kHostItemTree = 313,
    kHostItemList = 314,
    kHostItemProgress = 315,  // label "@70Progress", stretched
    kHostItemDimmed = 316,    // disabled slider
    kHostItemRaised = 317,    // raised label
    kHostItemHelp = 318,
    kHostItemTitle = 319,     // full-row label of the floating bar
    kHostItemLarge = 320,     // entries of the View menu
    kHostItemDetails = 321,
    kHostItemSize = 322,      // brush size of the left bar
    kHostItemFloatWell = 323,
    kHostItemFloatPalette = 324,
    kHostItemApply = 325,
};

// Questions (sent to the host's framework window).
enum : UINT {
    kBarAskCommands = WM_APP + 201,   // wParam id; lParam 0: UIM_COMMAND count, 1: of them with lParam 1,
                                      // 2: the last one's lParam, 3: count of list codes wParam
    kBarAskValue = WM_APP + 202,      // wParam which value (below), lParam a palette cell
    kBarAskBar = WM_APP + 203,        // wParam bar id, lParam field (below); -1 for no such bar
    kBarAskBay = WM_APP + 204,        // wParam side; lParam 0 window, 1 thickness, 2 grip mode, 3+r row r
    kBarAskList = WM_APP + 205,       // wParam 0 count, 1 entry id at index lParam, 2 sort column,
                                      // 3 direction, 4 header window, 5 list box window
    kBarAskItem = WM_APP + 206,       // wParam command id: the host window of its item in a bar
    kBarAskOverflow = WM_APP + 207,   // wParam bar id, lParam index: the id there (0xFFFF past the end)
    kBarAskSwatch = WM_APP + 208,     // the window that shows the known colour
    kBarResetCounts = WM_APP + 209,
    kBarAskFlags = WM_APP + 210,      // wParam id: the command's flags
    kBarAskThumb = WM_APP + 211,      // wParam slider id: its thumb's centre, client x (low), y (high)
    kBarAskCell = WM_APP + 212,       // wParam palette id, lParam cell: its centre, client x (low), y (high)
    kBarAskRepeats = WM_APP + 213,    // wParam id: value commands (lParam 1) that came without a new value
    kBarAskCursor = WM_APP + 214,     // where the host has the pointer: screen x (low), y (high)
    kBarAskLastMouse = WM_APP + 215,  // where its last mouse message had it: screen x (low), y (high)
};

// Fields of kBarAskBar.
enum : LPARAM {
    kBarFieldWindow = 0,
    kBarFieldSide = 1,
    kBarFieldRow = 2,
    kBarFieldFlags = 3,
    kBarFieldX = 4,
    kBarFieldY = 5,
    kBarFieldThickness = 6,
    kBarFieldMinimumThickness = 7,
};

// Values of kBarAskValue.
enum : WPARAM {
    kValueZoom = 0,
    kValueBrush = 1,
    kValueSize = 2,
    kValueWell = 3,
    kValuePaletteSelected = 4,
    kValuePaletteCell = 5,
    kValueFloatWell = 6,
    kValueDimmed = 7,
};

// The colour of the swatch (a COLORREF), where tests pick from.
constexpr COLORREF kSwatchColour = RGB(30, 160, 90);
