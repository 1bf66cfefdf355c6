// The window menu's rules without a window: which of its commands are checked and enabled for
// a window's settings, what a command does to the window flags, the transparency's alpha and
// the list of entries the menu shows.
#pragma once
#include <cstdint>

// Command ids of the window menu.
enum : uint16_t {
    kCmdWindowMenu = 61701,          // the popup the window menu is shown as
    kCmdAlwaysOnTop = 61712,
    kCmdShowOnTaskbar = 61713,
    kCmdCaptionMenu = 61728,
    kCmdCaptionNormal = 61729,
    kCmdCaptionSmall = 61730,
    kCmdCaptionNone = 61731,
    kCmdCaptionBorderless = 61732,
    kCmdColorMenu = 61744,
    kCmdColorNone = 61745,
    kCmdColorDefault = 61746,
    kCmdColorCustom = 61747,
    kCmdColorBackground = 61748,
    kCmdColorFocus = 61749,
    kCmdColorText = 61750,
    kCmdColorHighlightedText = 61751,
    kCmdFontMenu = 61760,
    kCmdFontDefault = 61761,
    kCmdFontCustom = 61762,
    kCmdLockMenu = 61776,
    kCmdLockBarPositions = 61777,
    kCmdLockBarSizes = 61778,
    kCmdLockWindowPosition = 61779,
    kCmdLockWindowSize = 61780,
    kCmdLockAll = 61781,
    kCmdLockResolution = 61782,
    kCmdTransparencyMenu = 61792,
    kCmdTransparencyOff = 61793,
    kCmdTransparency10 = 61794,
    kCmdTransparency90 = 61802,
    kCmdGhost = 61803,
};

// The window menu's list holds at most this many ids, its end marker included.
constexpr int kWindowMenuListSize = 64;

// What the window menu reads of a window and of the framework settings.
struct WindowMenuInput {
    uint32_t windowFlags;
    uint32_t transparency;   // percent
    bool ghost;
    uint8_t schemeMode;      // 0 none, 1 default, 2 and above custom
    bool customFont;         // a custom user-interface font is set
    bool hasBars;            // the window has at least one bar
};

struct CommandState {
    uint16_t id;
    bool checked;
    bool enabled;
};

// Fills out with the checked and enabled state of every window-menu command (out holds at
// least kWindowMenuCommandCount entries); returns the number written.
constexpr int kWindowMenuCommandCount = 37;
int WindowMenuStates(const WindowMenuInput& in, CommandState* out, int capacity);

// The ids of the menu: the bars' commands (a separator after them when there are any), then
// the seven settings entries, ended by 0xFFFF; bars beyond the room are left out. Returns
// the number of ids before the end marker.
int BuildWindowMenuList(const uint16_t* barCommands, int barCount, uint16_t* out, int capacity);

// What a window-menu command asks of the window after its flags changed.
enum WindowMenuAction : int {
    kActionNone = 0,        // not a command of the window flags
    kActionTopmost,         // into or out of the topmost band
    kActionRestyle,         // new caption or taskbar styles
    kActionRelayout,        // a lock changed
    kActionFlagsOnly,       // stored, nothing to apply now
};

// The window flags after the command (caption styles, taskbar, topmost and the locks);
// *action says what has to be applied. Commands that do not change flags leave them alone
// and give kActionNone.
uint32_t ApplyFlagCommand(uint16_t id, uint32_t flags, WindowMenuAction* action);

// Percent of transparency of a transparency command (61793 "Off" to 61802 "90%"), or -1.
int TransparencyOfCommand(uint16_t id);

// The layered window's alpha for a transparency in percent: (100 - p) * 255 / 100.
uint8_t TransparencyAlpha(uint32_t percent);

// Custom colour slot of a colour command (61748 to 61751 give 0, 2, 3, 4), or -1.
int CustomColourSlot(uint16_t id);
