// The window menu of a framework window: built on a right click from the window's settings,
// shown with the toolkit's popup menu, and its commands: topmost, taskbar, caption styles,
// colour schemes with the colour chooser, the user-interface font, the locks, transparency
// and ghost mode.
#include <windows.h>
#include <commdlg.h>

#include <cstddef>
#include <cstring>

#include "../controls/bar.h"
#include "../controls/painter.h"
#include "../core/application.h"
#include "../core/elevation.h"
#include "../core/message_box.h"
#include "../core/path_util.h"
#include "../core/scoped_handles.h"
#include "../core/system_dialogs.h"
#include "frame_window.h"
#include "window_menu_state.h"

namespace {

constexpr uint16_t kTextRestartQuestion = 61451;
constexpr uint32_t kRestartQuestionStyle = 808;   // question, OK and Cancel, bold first line, OK default
constexpr int32_t kSwatchSize = 16;
constexpr int kSwatchInset = 4;

// The ids the window menu shows; the standard popup command points at it while it is open.
uint16_t g_menuList[kWindowMenuListSize];

// The colour chooser's sixteen custom colours, kept for the run.
COLORREF g_chooserColours[16];

// Custom colour slot i of "(OMX)App" (slots are consecutive 32-bit colours from offset 9).
COLORREF SlotColour(const AppSettingsRecord& settings, int slot) {
    uint32_t colour;
    std::memcpy(&colour, reinterpret_cast<const char*>(&settings) + offsetof(AppSettingsRecord, customBaseColor) + 4 * slot,
                sizeof(colour));
    return colour;
}

void SetSlotColour(AppSettingsRecord* settings, int slot, COLORREF colour) {
    uint32_t value = colour;
    std::memcpy(reinterpret_cast<char*>(settings) + offsetof(AppSettingsRecord, customBaseColor) + 4 * slot, &value,
                sizeof(value));
}

bool HasCustomFont(const AppSettingsRecord& settings) {
    return BoundedLength(settings.fontFaceName, sizeof(settings.fontFaceName)) > 0;
}

// The restart question: true when the user chose OK.
bool RestartAgreed(HWND owner) {
    CApplication& app = App();
    return ShowMessage(owner, app.productName, app.Text(kTextRestartQuestion, 0), kRestartQuestionStyle, 0) == IDOK;
}

}  // namespace

void CFrameWindow::ShowWindowMenu() {
    if (!window) return;
    CApplication& app = App();
    // The window's bars lead the menu, checked while they show.
    uint16_t barCommands[kWindowMenuListSize];
    int bars = 0;
    for (int i = 0; i < app.bars.Count() && bars < kWindowMenuListSize; ++i) {
        CBar* bar = app.bars[i];
        if (!bar || bar->windowId != index) continue;
        barCommands[bars++] = bar->barId;
        app.commands.CheckCommand(bar->barId, (bar->flags & kBarVisible) != 0);
    }
    BuildWindowMenuList(barCommands, bars, g_menuList, kWindowMenuListSize);

    WindowMenuInput input = {};
    input.windowFlags = flags;
    input.transparency = transparency;
    input.ghost = ghost != 0;
    input.schemeMode = app.settings.colorSchemeMode;
    input.customFont = HasCustomFont(app.settings);
    input.hasBars = bars > 0;
    CommandState states[kWindowMenuCommandCount];
    const int count = WindowMenuStates(input, states, kWindowMenuCommandCount);
    for (int i = 0; i < count; ++i) {
        app.commands.CheckCommand(states[i].id, states[i].checked);
        app.commands.EnableCommand(states[i].id, states[i].enabled);
    }

    CommandRecord record;
    if (app.commands.GetCommand(kCmdWindowMenu, &record) != 0) return;
    record.data = reinterpret_cast<uintptr_t>(g_menuList);
    app.commands.ReplaceCommand(kCmdWindowMenu, record);
    POINT cursor;
    if (!GetCursorPos(&cursor)) return;
    app.ShowContextMenu(kCmdWindowMenu, cursor, window);
}

bool CFrameWindow::OnMenuCommand(uint16_t id) {
    if (!window) return false;
    CApplication& app = App();
    WindowMenuAction action = kActionNone;
    const uint32_t changed = ApplyFlagCommand(id, flags, &action);
    switch (action) {
        case kActionTopmost:
            flags = changed;
            SetWindowPos(window, (flags & kWindowTopmost) ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING);
            return true;
        case kActionRestyle:
            flags = changed;
            Restyle();
            return true;
        case kActionRelayout:
            flags = changed;
            Relayout();
            return true;
        case kActionFlagsOnly:
            flags = changed;
            return true;
        case kActionNone:
            break;
    }
    const int percent = TransparencyOfCommand(id);
    if (percent >= 0) {
        SetTransparency((uint32_t)percent, ghost != 0);
        return true;
    }
    const int slot = CustomColourSlot(id);
    if (slot >= 0) {
        // The chooser offers the painter's base colours first.
        const BaseColours& base = app.painter.scheme.base;
        const COLORREF offered[5] = {base.activeCaption, base.inactiveCaption, base.highlight, base.menuText,
                                     base.highlightedText};
        std::memcpy(g_chooserColours, offered, sizeof(offered));
        CHOOSECOLORA choose = {};
        choose.lStructSize = sizeof(choose);
        choose.hwndOwner = window;
        choose.rgbResult = SlotColour(app.settings, slot);
        choose.lpCustColors = g_chooserColours;
        choose.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
        if (SystemChooseColor(&choose)) {
            SetSlotColour(&app.settings, slot, choose.rgbResult);
            SetColourScheme(kSchemeCustomFirst);
        }
        return true;
    }
    switch (id) {
        case kCmdGhost:
            SetTransparency(transparency, !ghost);
            return true;
        case kCmdColorNone:
            SetColourScheme(kSchemeClassic);
            return true;
        case kCmdColorDefault:
            SetColourScheme(kSchemeDerived);
            return true;
        case kCmdColorCustom:
            // The main part of the split "Custom" entry: the custom scheme as it stands.
            SetColourScheme(kSchemeCustomFirst);
            return true;
        case kCmdFontDefault:
            // Asked first: a cancelled question keeps the custom font.
            if (HasCustomFont(app.settings) && RestartAgreed(window)) {
                std::memset(app.settings.fontFaceName, 0, sizeof(app.settings.fontFaceName));
                RequestRestart(-1, nullptr, 0);
            }
            return true;
        case kCmdFontCustom: {
            LOGFONTA font = {};
            if (HasCustomFont(app.settings)) {
                CopyTruncated(font.lfFaceName, sizeof(font.lfFaceName), app.settings.fontFaceName);
                WindowDC screen(nullptr);
                const int dpi = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 96;
                font.lfHeight = -MulDiv(app.settings.fontPointSize, dpi, 72);
            }
            CHOOSEFONTA choose = {};
            choose.lStructSize = sizeof(choose);
            choose.hwndOwner = nullptr;
            choose.lpLogFont = &font;
            choose.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_FORCEFONTEXIST;
            if (SystemChooseFont(&choose)) {
                std::memset(app.settings.fontFaceName, 0, sizeof(app.settings.fontFaceName));
                CopyTruncated(app.settings.fontFaceName, sizeof(font.lfFaceName), font.lfFaceName);
                app.settings.fontPointSize = choose.iPointSize / 10;
                // Stored either way: a cancelled restart takes the font at the next start.
                if (RestartAgreed(window)) RequestRestart(-1, nullptr, 0);
            }
            return true;
        }
        default:
            break;
    }
    CBar* bar = FindBar(id);
    if (!bar || bar->windowId != index) return false;
    // A bar's entry shows or hides it; every window is laid out again and the bar's window told.
    const bool show = !(bar->flags & kBarVisible);
    bar->ShowBar(show);
    for (int i = 0; i < app.windows.Count(); ++i) app.windows[i]->Relayout();
    SendMessageA(window, UIM_BARSHOWN, show ? 1 : 0, reinterpret_cast<LPARAM>(bar));
    return true;
}

void CFrameWindow::Restyle() {
    if (!window) return;
    restyling = 1;
    const bool visible = IsWindowVisible(window) != FALSE;
    if (visible) ShowWindow(window, SW_HIDE);
    DWORD style, exStyle;
    StylesForFlags(flags, &style, &exStyle);
    SetWindowLongPtrA(window, GWL_STYLE, static_cast<LONG_PTR>(style));
    SetWindowLongPtrA(window, GWL_EXSTYLE, static_cast<LONG_PTR>(exStyle));
    SendMessageA(window, kMsgStylesChanged, style, exStyle);
    // The new extended style dropped the layered bit: transparency and ghost come back.
    ApplyTransparency();
    if (visible) ShowWindow(window, (flags & kWindowMaximized) ? SW_SHOWMAXIMIZED : SW_SHOW);
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    restyling = 0;
}

void CFrameWindow::SetColourScheme(uint8_t mode) {
    CApplication& app = App();
    app.settings.colorSchemeMode = mode;
    app.painter.ComputeColours();
    app.painter.ReloadImages();
    for (int i = 0; i < app.windows.Count(); ++i) {
        HWND w = app.windows[i]->window;
        if (w) RedrawWindow(w, nullptr, nullptr, RDW_FRAME | RDW_ALLCHILDREN | RDW_INVALIDATE | RDW_UPDATENOW);
    }
    for (int i = 0; i < app.bars.Count(); ++i) {
        HWND w = app.bars[i] ? app.bars[i]->window : nullptr;
        if (w) RedrawWindow(w, nullptr, nullptr, RDW_FRAME | RDW_ALLCHILDREN | RDW_INVALIDATE | RDW_UPDATENOW);
    }
}

void CFrameWindow::DrawSwatch(HDC hdc, ImageDrawBlock* block) const {
    if (!block) return;
    RECT r = block->rect;
    if (r.right <= r.left || r.bottom <= r.top) {
        block->rect.right = kSwatchSize;
        block->rect.bottom = kSwatchSize;
        return;
    }
    const int slot = CustomColourSlot(block->id);
    if (!hdc || slot < 0) return;
    CPainter& painter = App().painter;
    InflateRect(&r, -kSwatchInset, -kSwatchInset);
    painter.FrameColour(hdc, r, painter.colours[kColourShadow]);
    InflateRect(&r, -1, -1);
    painter.Fill(hdc, r, SlotColour(App().settings, slot));
}

void CFrameWindow::PaintBackground(HDC hdc, int x, int y) const {
    if (!window || !hdc) return;
    RECT client;
    GetClientRect(window, &client);
    OffsetRect(&client, -x, -y);
    CPainter& painter = App().painter;
    painter.Fill(hdc, client, painter.colours[kColourDockBay]);
}
