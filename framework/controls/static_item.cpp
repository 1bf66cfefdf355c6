/*
 * Paints a label off-screen: a raised, sunken or plain panel from its flags, its image, then the
 * caption. The caption's prefixes, parsed by ParseCaptionPrefixes, can add a 16-pixel image before
 * the text and a progress bar with its percentage after it. OnSize repaints stretched labels at
 * once.
 */
#include "static_item.h"

#include "../core/application.h"
#include "item_values.h"
#include "painter.h"

void CStatic::Paint(HDC hdc, const RECT& rect) {
    CApplication& app = App();
    CPainter& painter = app.painter;
    CommandRecord record = {};
    if (app.commands.GetCommand(commandId, &record) != 0) record.flags = 0;
    PaintBuffer buffer;
    HDC dc = hdc;
    painter.BeginBuffer(&buffer, &dc, rect.right + 1, rect.bottom + 1);

    // A label's look is its panel style only: hot, pressed and checked change nothing.
    const uint32_t f = record.flags;
    // CMD_SPLIT (raised) wins over CMD_SPLITPRESSED (sunken); rounded corners are drawn only for a
    // panel.
    const int kind = (f & CMD_SPLIT) ? kBackgroundRaised : (f & CMD_SPLITPRESSED) ? kBackgroundSunken : kBackgroundParent;
    painter.DrawBackground(dc, rect, kind, kind != kBackgroundParent ? kCornersAll : 0, 0, -1, -1, -1);
    const uint32_t colour = (f & CMD_ENABLED) ? kCodeText : kCodeDisabledText;
    const bool inPopup = InPopup();
    // Centring applies only outside popups, so labels in a popup line up with its entries.
    const uint32_t alignment = ((f & CMD_CENTER) && !inPopup) ? 1 : 0;
    const int bold = (f & CMD_BOLD) ? 1 : 0;
    const int32_t unit = painter.spacingUnit;
    LayoutParts(rect, 0, (int32_t)alignment, inPopup);
    if (imageWidth > 0) painter.DrawImage(dc, record.imageId, f, imageRect);

    const char* caption = textWidth > 0 ? GetItemText(kTextCaption) : nullptr;
    if (caption) {
        const CaptionPrefixes prefixes = ParseCaptionPrefixes(caption);
        const char* shown = caption + prefixes.textOffset;
        int32_t shift = 0;
        if (prefixes.imageId != 0) {
            const RECT image = {textRect.left, 1, textRect.left + 16, textRect.bottom};
            // The prefix image is always drawn as enabled, and the text moves right by 16 plus one
            // unit.
            painter.DrawImage(dc, prefixes.imageId, f | CMD_ENABLED, image);
            shift = 16 + unit;
        }
        // A unit of room on the open side for glyphs that reach past their advance width.
        RECT text = {textRect.left + shift, textRect.top, textRect.right + unit, textRect.bottom};
        painter.DrawTextFormatted(dc, "%s", colour, text, alignment, bold, shown);
        if (prefixes.percent >= 0) {
            int32_t tw = 0, th = 0;
            painter.MeasureText(shown, bold != 0, &tw, &th);
            // The bar starts two units after the text, is 10 text heights long and th - 2 high,
            // one pixel below centre; at 25 percent, a bar 160 wide fills 158 x 25 / 100 = 39
            // pixels.
            const int32_t top = (textRect.bottom - textRect.top - th) / 2 + textRect.top + 1;
            const int32_t left = textRect.left + shift + tw + 2 * unit;
            const RECT bar = {left, top, left + 10 * th, top + th - 2};
            painter.FrameColour(dc, bar, painter.colours[kColourText]);
            const RECT filled = {bar.left + 1, bar.top + 1, bar.left + 1 + (bar.right - bar.left - 2) * prefixes.percent / 100,
                                 bar.bottom - 1};
            // At 0 percent nothing is filled.
            if (filled.right > filled.left) painter.Fill(dc, filled, painter.colours[kColourSelection]);
            const RECT percent = {bar.right + 2 * unit, textRect.top, textRect.right + unit, textRect.bottom};
            painter.DrawTextFormatted(dc, "%d%%", colour, percent, 0, bold, prefixes.percent);
        }
    }
    painter.EndBuffer(&buffer);
}

void CStatic::OnSize() {
    // A stretched label's layout depends on its width, so it is invalidated and repainted right
    // away; the buffered paint covers the whole window, so no erase is asked for.
    if ((flags & CMD_STRETCH) && hostWindow) {
        InvalidateRect(hostWindow, nullptr, FALSE);
        UpdateWindow(hostWindow);
    }
}
