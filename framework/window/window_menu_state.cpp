/*
 * Works out the window menu from plain values, with no window or framework calls. WindowMenuStates
 * gives each command's check and enable state from a WindowMenuInput. BuildWindowMenuList lays out
 * the ids the popup shows. ApplyFlagCommand turns a command into new window flags plus the action
 * the caller still has to apply. TransparencyOfCommand, TransparencyAlpha and CustomColourSlot map
 * command ids to a percent, an alpha and a colour slot; no state is kept between calls.
 */
#include "window_menu_state.h"

#include "window_records.h"

namespace {

// The three caption bits; the caption commands keep at most one of them set, and none set means
// the normal caption.
constexpr uint32_t kCaptionFlags = kWindowNoCaption | kWindowSmallCaption | kWindowBorderless;
// The four lock bits that "Lock all" tests and toggles together.
constexpr uint32_t kAllLocks = kWindowLockBarPositions | kWindowLockBarSizes | kWindowLockPosition | kWindowLockSize;
// Written between the bars' ids and the settings entries; kEnd closes the list.
constexpr uint16_t kSeparator = 61440;
constexpr uint16_t kEnd = 0xFFFF;

// The seven top-level settings entries, which always come last in the list after any bars.
const uint16_t kSettingsEntries[] = {kCmdAlwaysOnTop, kCmdShowOnTaskbar, kCmdCaptionMenu, kCmdColorMenu,
                                     kCmdFontMenu,    kCmdLockMenu,      kCmdTransparencyMenu};

}  // namespace

// Writes the commands in a fixed order; put silently drops anything past capacity, so a short
// buffer loses the last entries. The 37 put calls, counting both loops, match
// kWindowMenuCommandCount.
int WindowMenuStates(const WindowMenuInput& in, CommandState* out, int capacity) {
    const uint32_t f = in.windowFlags;
    // Mode 255 is not custom, so it checks none of None, Default or Custom.
    const bool custom = in.schemeMode >= 2 && in.schemeMode != 255;
    int n = 0;
    auto put = [&](uint16_t id, bool checked, bool enabled) {
        if (n < capacity) out[n++] = CommandState{id, checked, enabled};
    };
    put(kCmdAlwaysOnTop, (f & kWindowTopmost) != 0, true);
    put(kCmdShowOnTaskbar, (f & kWindowOnTaskbar) != 0, true);
    put(kCmdCaptionMenu, false, true);
    // Normal is checked only when no caption bit is set.
    put(kCmdCaptionNormal, (f & kCaptionFlags) == 0, true);
    put(kCmdCaptionSmall, (f & kWindowSmallCaption) != 0, true);
    put(kCmdCaptionNone, (f & kWindowNoCaption) != 0, true);
    put(kCmdCaptionBorderless, (f & kWindowBorderless) != 0, true);
    put(kCmdColorMenu, false, true);
    put(kCmdColorNone, in.schemeMode == 0, true);
    put(kCmdColorDefault, in.schemeMode == 1, true);
    put(kCmdColorCustom, custom, true);
    // The colour entries open the chooser and are never checked.
    for (uint16_t id = kCmdColorBackground; id <= kCmdColorHighlightedText; ++id) put(id, false, true);
    put(kCmdFontMenu, false, true);
    put(kCmdFontDefault, !in.customFont, true);
    put(kCmdFontCustom, in.customFont, true);
    put(kCmdLockMenu, false, true);
    // The two bar locks are disabled for a window without bars, but their checks still follow the
    // flags.
    put(kCmdLockBarPositions, (f & kWindowLockBarPositions) != 0, in.hasBars);
    put(kCmdLockBarSizes, (f & kWindowLockBarSizes) != 0, in.hasBars);
    put(kCmdLockWindowPosition, (f & kWindowLockPosition) != 0, true);
    put(kCmdLockWindowSize, (f & kWindowLockSize) != 0, true);
    // Checked only when all four locks are set; three of four leaves it unchecked.
    put(kCmdLockAll, (f & kAllLocks) == kAllLocks, true);
    put(kCmdLockResolution, (f & kWindowKeepOnResolutionChange) != 0, true);
    put(kCmdTransparencyMenu, false, true);
    // Exactly one entry is checked when the percent is a multiple of 10 from 0 to 90. For example,
    // 30 checks 61796; a value such as 25 checks none.
    for (uint16_t id = kCmdTransparencyOff; id <= kCmdTransparency90; ++id)
        put(id, in.transparency == (uint32_t)TransparencyOfCommand(id), true);
    // Ghost can only be toggled while the window is transparent.
    put(kCmdGhost, in.ghost, in.transparency > 0);
    return n;
}

// The settings entries need seven slots plus the end marker. A smaller buffer gets only the end
// marker and 0 is returned.
int BuildWindowMenuList(const uint16_t* barCommands, int barCount, uint16_t* out, int capacity) {
    const int settings = (int)(sizeof(kSettingsEntries) / sizeof(kSettingsEntries[0]));
    if (capacity < settings + 1) {
        if (capacity > 0) out[0] = kEnd;
        return 0;
    }
    // The settings entries always fit: bars take only the room that is left.
    int room = capacity - settings - 1;
    int n = 0;
    // Bars need room for at least one id plus the separator. With capacity 10, room is 2: one bar,
    // the separator, seven entries and the end marker fill all 10 slots; capacity 9 shows no bars.
    if (barCount > 0 && room >= 2) {
        // Stops at room - 1 so the separator still fits.
        for (int i = 0; i < barCount && n < room - 1; ++i) out[n++] = barCommands[i];
        out[n++] = kSeparator;
    }
    for (int i = 0; i < settings; ++i) out[n++] = kSettingsEntries[i];
    out[n] = kEnd;
    return n;
}

uint32_t ApplyFlagCommand(uint16_t id, uint32_t flags, WindowMenuAction* action) {
    // Restyle is the default, used by the taskbar and caption cases that do not override it.
    WindowMenuAction result = kActionRestyle;
    switch (id) {
        case kCmdAlwaysOnTop:
            flags ^= kWindowTopmost;
            result = kActionTopmost;
            break;
        case kCmdShowOnTaskbar: flags ^= kWindowOnTaskbar; break;
        case kCmdCaptionNormal: flags &= ~kCaptionFlags; break;
        // The other caption bits are cleared first, so switching from small to none never leaves
        // both set.
        case kCmdCaptionSmall: flags = (flags & ~kCaptionFlags) | kWindowSmallCaption; break;
        case kCmdCaptionNone: flags = (flags & ~kCaptionFlags) | kWindowNoCaption; break;
        case kCmdCaptionBorderless: flags = (flags & ~kCaptionFlags) | kWindowBorderless; break;
        case kCmdLockBarPositions:
        case kCmdLockBarSizes:
        case kCmdLockWindowPosition:
        case kCmdLockWindowSize: {
            static const uint32_t kLock[] = {kWindowLockBarPositions, kWindowLockBarSizes, kWindowLockPosition,
                                             kWindowLockSize};
            // Indexes by offset from 61777, so the four lock ids must stay consecutive and in this
            // order.
            flags ^= kLock[id - kCmdLockBarPositions];
            result = kActionRelayout;
            break;
        }
        case kCmdLockAll:
            // All four set clears them all; any other mix, such as two set, sets all four.
            flags = (flags & kAllLocks) == kAllLocks ? flags & ~kAllLocks : flags | kAllLocks;
            result = kActionRelayout;
            break;
        case kCmdLockResolution:
            flags ^= kWindowKeepOnResolutionChange;
            result = kActionFlagsOnly;
            break;
        default:
            // Any other id gives kActionNone and the flags come back unchanged. A null action
            // pointer is allowed.
            result = kActionNone;
            break;
    }
    if (action) *action = result;
    return flags;
}

int TransparencyOfCommand(uint16_t id) {
    if (id < kCmdTransparencyOff || id > kCmdTransparency90) return -1;
    // 61793 gives 0, 61796 gives 30 and 61802 gives 90.
    return 10 * (id - kCmdTransparencyOff);
}

uint8_t TransparencyAlpha(uint32_t percent) {
    // Above 100 is clamped so 100 - percent cannot wrap. For example, 30 gives 70 * 255 / 100 =
    // 178, 0 gives 255 and 90 gives 25.
    if (percent > 100) percent = 100;
    return (uint8_t)((100 - percent) * 255 / 100);
}

int CustomColourSlot(uint16_t id) {
    // No command maps to slot 1.
    switch (id) {
        case kCmdColorBackground: return 0;
        case kCmdColorFocus: return 2;
        case kCmdColorText: return 3;
        case kCmdColorHighlightedText: return 4;
        default: return -1;
    }
}
