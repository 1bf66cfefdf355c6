// The private window messages of the toolkit and the windows that hold its items (numbers in
// the application range, shared with the control message's command codes).
#pragma once
#include <windows.h>
#include <cstdint>

enum : UINT {
    UIM_CONTEXTMENU = 33770,      // to a framework window: show its window menu
    UIM_COMMAND = 33773,          // to an item's owner: LOWORD(wParam) command id, HIWORD buttons
    UIM_SETOPENMENU = 33774,      // to an item's parent: lParam = the menu item whose popup is open, or 0
    UIM_GETOPENMENU = 33775,      // to an item's parent: returns that menu item
    UIM_GETMENULIST = 33776,      // to a menu's owner: wParam id, lParam framework window record; returns ids
    UIM_BARSHOWN = 33781,         // to a framework window: wParam 1 shown / 0 hidden, lParam the bar
    UIM_PAINTBACKGROUND = 33786,  // to an item's parent: paint into wParam's DC, lParam = x, y (signed 16 bit)
    UIM_DRAWIMAGE = 33788,        // to the first framework window: measure (wParam 0) or draw an image
    UIM_DBLCLK = 33794,           // to an item's owner: as UIM_COMMAND, for the second press of a double click
    UIM_GETTEXT = 33797,          // to an item's owner: wParam id, lParam sub-index; returns the text or 0
    UIM_QUERYDROPDOWN = 33798,    // to a menu's owner: wParam id, lParam buttons; 1 = open the popup
};

// Mouse buttons of UIM_COMMAND and UIM_DBLCLK.
enum : unsigned {
    kButtonLeft = 1,
    kButtonRight = 2,
    kButtonMiddle = 4,
};

// The block UIM_DRAWIMAGE points at: the image id, then the rectangle.
#pragma pack(push, 1)
struct ImageDrawBlock {
    uint16_t id;
    RECT rect;
};
#pragma pack(pop)
static_assert(sizeof(ImageDrawBlock) == 18, "UIM_DRAWIMAGE block is 18 bytes");
