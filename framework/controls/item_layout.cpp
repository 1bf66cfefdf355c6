/*
 * Implements the measuring and placing declared in item_layout.h. MeasureItemSizes merges a
 * class's preset sizes with the painter's measurements into an ItemSizes. LayoutItemParts then
 * turns that ItemSizes into part rectangles inside the client area, taking a pressed offset and an
 * alignment like those ItemDrawState reports. For a popup, PopupImageColumn and PopupContentWidth
 * combine the entries' sizes into one shared text column and one width, and PlacePopup picks the
 * popup's screen position from its anchor and the work area.
 */
#include "item_layout.h"

#include <cstdio>
#include <cstring>

#include "../core/command_table.h"

namespace {

int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }

// The product of a pixel count and a stored factor, truncated. Taken in double, where it is
// exact, so both builds truncate the same value whatever precision their float math keeps.
int32_t Scaled(int32_t pixels, float factor) { return (int32_t)((double)pixels * (double)factor); }

}  // namespace

ItemSizes MeasureItemSizes(const MeasureInput& in) {
    ItemSizes s = {};
    s.imageWidth = in.imageWidth;
    s.imageHeight = in.imageHeight;
    s.textWidth = in.textWidth;
    s.textHeight = in.textHeight;
    s.auxWidth = in.auxWidth;
    s.auxHeight = in.auxHeight;
    s.arrowWidth = in.arrowWidth;
    s.extraHeight = in.extraHeight;
    const int32_t u = in.unit;

    if (s.imageWidth == kSizeNotSet) {
        const bool shown = (in.flags & CMD_IMAGE) != 0;
        s.imageWidth = shown ? in.commandImageWidth : 0;
        s.imageHeight = shown ? in.commandImageHeight : 0;
    }
    // The width may have been preset while the height was left unset; zero it so no -1 reaches the
    // Max and the centring below.
    if (s.imageHeight == kSizeNotSet) s.imageHeight = 0;
    if (s.textWidth == kSizeNotSet) {
        // In a popup the caption shows whenever there is no auxiliary part, even without CMD_TEXT.
        const bool shown = (in.inPopup && s.auxWidth == 0) || (in.flags & CMD_TEXT) != 0;
        s.textWidth = shown ? in.captionWidth : 0;
        s.textHeight = shown ? in.captionHeight : 0;
    }
    if (s.textHeight == kSizeNotSet) s.textHeight = 0;
    s.secondaryWidth = in.inPopup ? in.secondaryWidth : 0;
    s.secondaryHeight = in.inPopup ? in.secondaryHeight : 0;

    // Taken before the text grows; popups compare these columns so their texts can start at a
    // common x.
    s.imageColumn = s.imageWidth;
    // Both growths are taken from the unscaled text height. Example: height 16 with factors 0.5
    // and 0.25 gives width + 8 and height 20.
    s.textWidth += Scaled(s.textHeight, in.widthFactor);
    s.textHeight += Scaled(s.textHeight, in.heightFactor);
    // This also applies when no caption is shown (height 0), so every item is at least 16 + 2 *
    // unit high.
    if (s.textHeight < kMinimumTextHeight) s.textHeight = kMinimumTextHeight;

    // The tallest part plus a unit above and below. The width is a leading unit plus the arrow,
    // then each present part with a unit after it. Example: unit 2, no arrow, image 16 and text 40
    // give 2 + 18 + 42 = 62.
    s.height = Max(Max(Max(s.imageHeight, s.auxHeight), Max(s.textHeight, s.secondaryHeight)), s.extraHeight) + 2 * u;
    s.width = u + s.arrowWidth;
    if (s.imageWidth > 0) s.width += s.imageWidth + u;
    if (s.auxWidth > 0) s.width += s.auxWidth + u;
    if (s.textWidth > 0) s.width += s.textWidth + u;
    if (s.secondaryWidth > 0) s.width += s.secondaryWidth + 4 * u;
    return s;
}

ItemParts LayoutItemParts(const ItemSizes& s, const PartsInput& in) {
    ItemParts p = {};
    const int32_t u = in.unit;
    const int32_t h = in.clientHeight;
    // Each part is centred in the height less the margins; divisions truncate toward zero.
    const int32_t imageTop = u + (h - 2 * u - s.imageHeight + 1) / 2 + in.offset;
    const int32_t auxTop = u + (h - 2 * u - s.auxHeight + 1) / 2 + in.offset;
    const int32_t textTop = u + (h - 2 * u - s.textHeight + 1) / 2 + in.offset + 1;

    int32_t x = in.offset;
    // Half the spare width, which is negative and truncated toward zero when the item is narrower
    // than its content.
    if (!in.inPopup && in.alignment == 1) x += (in.clientWidth - s.width) / 2;

    p.image = PartRect{x + u, imageTop, x + u + s.imageWidth, imageTop + s.imageHeight};
    // Without an image the next part starts at the image's left edge, so no gap is left for it.
    int32_t next = s.imageWidth > 0 ? p.image.right + u : p.image.left;
    // In a popup all texts line up on the popup's image column.
    if (in.inPopup) next = in.offset + in.parentImageColumn;

    p.aux = PartRect{next, auxTop, next + s.auxWidth, auxTop + s.auxHeight};
    if (s.auxWidth > 0) next = p.aux.right + u;

    p.text = PartRect{next, textTop, next + s.textWidth, textTop + s.textHeight};
    // Left and right stay 0 unless a popup has a secondary text, which is then right-aligned
    // against the arrow with a unit of gap.
    p.secondary = PartRect{0, textTop, 0, textTop + s.secondaryHeight};
    if (in.inPopup && s.secondaryWidth > 0) {
        p.secondary.left = in.clientWidth - s.arrowWidth - s.secondaryWidth - u;
        p.secondary.right = p.secondary.left + s.secondaryWidth;
    }
    // Stretching overrides the text's measured width. Outside popups secondaryWidth is 0, so only
    // the arrow and a unit are kept free.
    if (in.flags & CMD_STRETCH) p.text.right = in.clientWidth - s.arrowWidth - s.secondaryWidth - u;
    return p;
}

ItemLook ItemDrawState(uint32_t flags, bool inPopup) {
    ItemLook d = {};
    d.background = 0;
    // Later checks override earlier ones: pressed beats hot, and hot beats checked. Hot or pressed
    // text is highlighted even when disabled.
    if (flags & CMD_CHECKED) d.background = (flags & CMD_ENABLED) ? 6 : 7;
    if (flags & CMD_HOT) d.background = 1;
    if (flags & CMD_PRESSED) d.background = 2;
    d.textColour = (flags & CMD_ENABLED) ? 1 : 0;
    if (flags & (CMD_HOT | CMD_PRESSED)) d.textColour = 2;
    d.alignment = ((flags & CMD_CENTER) && !inPopup) ? 1 : 0;
    d.bold = (flags & CMD_BOLD) ? 1 : 0;
    d.pressedOffset = (flags & CMD_PRESSED) ? 1 : 0;
    return d;
}

// With arrowWidth 0 only x at or beyond the right edge counts.
bool IsOverArrowPart(int32_t x, int32_t clientWidth, int32_t arrowWidth) { return x >= clientWidth - arrowWidth; }

bool IsDoubleClickPress(uint32_t now, uint32_t last, uint32_t doubleClickTime) {
    // Example: last 0xFFFFFFF0 and now 0x10 differ by 0x20, not by a huge negative.
    return (uint32_t)(now - last) < doubleClickTime;
}

bool FormatItemToolTip(char* out, size_t size, const char* toolTip, const char* caption, const char* secondary) {
    if (!out || size == 0) return false;
    out[0] = 0;
    int written;
    if (toolTip && *toolTip)
        written = snprintf(out, size, "%s", toolTip);
    else if (!caption || !*caption)
        return false;
    else if (secondary && *secondary)
        written = snprintf(out, size, "%s (%s)", caption, secondary);
    else
        written = snprintf(out, size, "%s", caption);
    // An encoding error leaves no text. Truncation keeps the first size - 1 characters, and the
    // terminator below covers both cases.
    if (written < 0) out[0] = 0;
    out[size - 1] = 0;
    return out[0] != 0;
}

// The column starts from the first entry's height and grows to the largest image column. Example:
// height 20 and columns 16 and 24 give 24 + 4 = 28.
int32_t PopupImageColumn(const PopupEntrySize* entries, int count) {
    if (count <= 0) return 0;
    int32_t column = entries[0].height;
    for (int i = 0; i < count; ++i) column = Max(column, entries[i].imageColumn);
    return column + 4;
}

int32_t PopupContentWidth(const PopupEntrySize* entries, int count, int32_t imageColumn) {
    int32_t width = 0;
    for (int i = 0; i < count; ++i) {
        // An entry whose own column is narrower gets its text pushed right by the difference.
        // Example: column 28 and an entry with column 16 and width 80 need 92.
        const int32_t shift = imageColumn - entries[i].imageColumn;
        width = Max(width, entries[i].width + (shift > 0 ? shift : 0));
    }
    return width;
}

void PopupOrigin(const PartRect& anchor, bool sideways, int32_t* x, int32_t* y) {
    *x = sideways ? anchor.right - 2 : anchor.left;
    *y = sideways ? anchor.top - 2 : anchor.bottom;
}

void PlacePopup(const PartRect& anchor, int32_t width, int32_t height, bool sideways, const PartRect& work,
                int32_t* x, int32_t* y) {
    PopupOrigin(anchor, sideways, x, y);
    // Example: anchor 100 to 200 opened sideways with width 150 would start at 198 and pass a
    // right edge of 300. It flips to 100 - 150 = -50, which the clamp below then raises to
    // work.left.
    if (*x + width > work.right) *x = sideways ? anchor.left - width : anchor.right - width;
    if (*y + height > work.bottom) *y = sideways ? anchor.bottom - height : anchor.top - height;
    // Flipped past the other edge (an anchor near both edges of a small work area): keep
    // the popup's top-left corner, where its first entries are, on the screen.
    if (*x < work.left) *x = work.left;
    if (*y < work.top) *y = work.top;
}
