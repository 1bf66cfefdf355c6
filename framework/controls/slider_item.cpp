/*
 * Binds a slider to three int32 at the command's data: value, minimum and maximum. It sizes the
 * track from the text height, then paints the caption, a sunken track and the thumb, keeping the
 * thumb's rect from the last paint for hit tests. A mouse hook installed at creation turns presses
 * and drags into new values through SetValue, which stores the value, repaints and tells the
 * owner. A single global pointer marks the slider being dragged.
 */
#include "slider_item.h"

#include "../core/application.h"
#include "item_values.h"
#include "painter.h"

namespace {

constexpr int32_t kTrackUnits = 7;   // the track is 7 text heights long

// The slider whose thumb is being dragged (one mouse, one drag at a time).
CSlider* g_dragging = nullptr;

bool Contains(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

// Clearing the pointer here keeps a deleted slider's address from being matched by a later move.
CSlider::~CSlider() {
    if (g_dragging == this) g_dragging = nullptr;
}

int CSlider::OnCreate(const CommandRecord& record, HWND, HWND, CMenu*) {
    value = reinterpret_cast<int32_t*>(record.data);
    if (!value) return kErrorUnknownCommand;
    SetMouseHook(MouseHook);
    return 0;
}

void CSlider::MeasureContent(const CommandRecord&, int) {
    const int32_t text = App().painter.textHeight;
    // With a text height of 16, the track area is 112 x 16.
    auxWidth = kTrackUnits * text;
    auxHeight = text;
}

void CSlider::Paint(HDC hdc, const RECT& rect) {
    CApplication& app = App();
    CPainter& painter = app.painter;
    CommandRecord record = {};
    // An unknown command paints as disabled, with no flags.
    if (app.commands.GetCommand(commandId, &record) != 0) record.flags = 0;
    PaintBuffer buffer;
    HDC dc = hdc;
    painter.BeginBuffer(&buffer, &dc, rect.right + 1, rect.bottom + 1);
    int32_t kind, textColour, alignment, bold;
    GetDrawState(record.flags, &kind, &textColour, &alignment, &bold);
    painter.DrawBackground(dc, rect, kBackgroundParent, 0, 0, -1, -1, -1);
    const bool enabled = (record.flags & CMD_ENABLED) != 0;
    // The caption stays on the parent's background: the hot text colour is made for the hot
    // background and would all but vanish here.
    textColour = enabled ? kCodeText : kCodeDisabledText;
    DrawContent(dc, record, rect, 0, alignment, textColour, bold);

    const int32_t h = auxHeight;
    // The track is inset half a thumb at each end, so the thumb's centre can cover it, and is 5
    // pixels high around the thumb's middle; with h 16 and auxRect.left 10, it runs from x 18 to
    // auxRect.right - 8, y top+6 to top+11.
    const RECT track = {auxRect.left + h / 2, auxRect.top + h / 2 - 2, auxRect.right - h / 2, auxRect.top + h / 2 + 3};
    painter.DrawBackground(dc, track, kBackgroundSunken, 0, 0, enabled ? kColourSliderTrack : kColourDisabledDark, -1,
                           -1);
    if (value) {
        // Placed from the minimum: a 500-1000 slider covers its whole track.
        const int32_t x = SliderThumbLeft(value[0], value[1], value[2], auxWidth, h, auxRect.left);
        thumb = RECT{x, auxRect.top, x + h, auxRect.top + h};
        int thumbKind = enabled ? kBackgroundGradient : kBackgroundRaised;
        // Pressed wins over hot, and hot wins over the enabled or disabled look.
        if (record.flags & CMD_HOT) thumbKind = kBackgroundHot;
        if (record.flags & CMD_PRESSED) thumbKind = kBackgroundPressed;
        painter.DrawBackground(dc, thumb, thumbKind, kCornersAll, 0, enabled ? kColourText : kColourDisabledLight,
                               kColourSliderTrack, kColourSliderThumbEnd);
    }
    painter.EndBuffer(&buffer);
}

void CSlider::SetValue(int32_t next) {
    // An unchanged value does nothing, so there is no repaint and no notification.
    if (!value || next == value[0]) return;
    value[0] = next;
    if (hostWindow) InvalidateRect(hostWindow, nullptr, TRUE);
    // One notification for each change the user made.
    SendMessageA(ownerWindow, UIM_COMMAND, commandId, 1);
}

void CSlider::MouseHook(HWND host, UINT message, WPARAM, LPARAM lParam, CUIItem* item) {
    CSlider* slider = static_cast<CSlider*>(item);
    CommandRecord record;
    // A press on a disabled or unknown command is ignored, as are all other mouse messages.
    if (!slider->value || App().commands.GetCommand(slider->commandId, &record) != 0 || !(record.flags & CMD_ENABLED))
        return;
    const int x = (SHORT)LOWORD(lParam), y = (SHORT)HIWORD(lParam);
    int32_t* v = slider->value;
    switch (message) {
        case WM_LBUTTONDOWN:
            SetFocus(host);
            // A press on the thumb starts a drag; a press elsewhere moves one step, +1 at or right
            // of the thumb's right edge and -1 otherwise, held to the range.
            if (Contains(slider->thumb, x, y)) {
                g_dragging = slider;
            } else {
                g_dragging = nullptr;
                const int32_t step = x >= slider->thumb.right ? 1 : -1;
                slider->SetValue(HoldToRange(v[0] + step, v[1], v[2]));
            }
            break;
        case WM_MOUSEMOVE:
            // Only the slider that started the drag follows the mouse; the x position is mapped
            // back to a value.
            if (g_dragging == slider)
                slider->SetValue(SliderValueAt(x, v[1], v[2], slider->auxWidth, slider->auxHeight, slider->auxRect.left));
            break;
        case WM_LBUTTONUP:
            // Any button release ends the drag, whichever slider gets it.
            g_dragging = nullptr;
            break;
        default:
            break;
    }
}
