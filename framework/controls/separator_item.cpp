/*
 * Sizes a separator as a square of 6 pixels, or 3 with CMD_SPLIT, with every part size zeroed, and
 * paints it off-screen on its parent's background with an etched line only in the 6-pixel kind.
 */
#include "separator_item.h"

#include "../core/application.h"
#include "painter.h"

namespace {
constexpr int32_t kLineSeparator = 6;
constexpr int32_t kGapSeparator = 3;
}  // namespace

void CSeparator::Measure(const CommandRecord& record, int) {
    flags = record.flags;
    // The same size in both directions serves horizontal and vertical bars alike.
    width = height = (record.flags & CMD_SPLIT) ? kGapSeparator : kLineSeparator;
    imageWidth = imageHeight = auxWidth = auxHeight = textWidth = textHeight = 0;
    secondaryWidth = secondaryHeight = arrowWidth = extraHeight = imageColumn = 0;
}

void CSeparator::Paint(HDC hdc, const RECT& rect) {
    CPainter& painter = App().painter;
    PaintBuffer buffer;
    HDC dc = hdc;
    painter.BeginBuffer(&buffer, &dc, rect.right + 1, rect.bottom + 1);
    const int32_t w = rect.right, h = rect.bottom;
    // A 2-pixel line across the longer side, inset 2 at each end; for 100 x 6 it is {2, 2, 98, 4}.
    const RECT inner = w > h ? RECT{2, h / 2 - 1, w - 2, h / 2 + 1} : RECT{w / 2 - 1, 2, w / 2 + 1, h - 2};
    painter.DrawBackground(dc, rect, kBackgroundParent, 0, 0, -1, -1, -1);
    if (height == kLineSeparator) painter.SeparatorLine(dc, inner);
    painter.EndBuffer(&buffer);
}
