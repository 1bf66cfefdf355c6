/*
 * Value arithmetic for item captions and controls. It reads the '#image' and '@percent' prefixes
 * of a caption, converts between slider values and thumb positions, and maps a vertical drag to a
 * brush size. It also lays out and hit-tests the palette's cells and steps a column sort's
 * direction. The functions share no state.
 */
#include "item_values.h"

namespace {

// Reads a decimal number at text[*at]; false when no digit is there. Large numbers saturate
// instead of wrapping.
bool ReadNumber(const char* text, size_t* at, uint32_t* value) {
    size_t i = *at;
    uint32_t n = 0;
    bool any = false;
    while (text[i] >= '0' && text[i] <= '9') {
        const uint32_t digit = (uint32_t)(text[i] - '0');
        // Checked before multiplying. Example: "4294967296" ends at 0xFFFFFFFF instead of
        // wrapping.
        n = n > (0xFFFFFFFFu - digit) / 10 ? 0xFFFFFFFFu : n * 10 + digit;
        any = true;
        ++i;
    }
    *at = i;
    *value = n;
    return any;
}

}  // namespace

CaptionPrefixes ParseCaptionPrefixes(const char* caption) {
    // Example: "#12@50Open" gives image 12, percent 50 and text at offset 6. '#' must come before
    // '@'. An image number over 0xFFFF leaves 0 but its digits are still skipped, and a missing
    // '@' leaves percent at -1; a number over 100 is cut to 100.
    CaptionPrefixes p = {0, -1, 0};
    if (!caption) return p;
    size_t at = 0;
    uint32_t n = 0;
    if (caption[at] == '#') {
        ++at;
        if (ReadNumber(caption, &at, &n) && n <= 0xFFFF) p.imageId = (uint16_t)n;
    }
    if (caption[at] == '@') {
        ++at;
        if (ReadNumber(caption, &at, &n)) p.percent = n > 100 ? 100 : (int32_t)n;
    }
    p.textOffset = at;
    return p;
}

namespace {

// Pixels of track and steps of range; one pixel per step where either is missing.
void SliderSteps(int32_t minimum, int32_t maximum, int32_t auxWidth, int32_t thumb, int64_t* track, int64_t* range) {
    *range = (int64_t)maximum - minimum;
    *track = (int64_t)auxWidth - thumb;
    // An empty or reversed range, or a thumb as wide as the part, maps one step to one pixel.
    if (*range <= 0 || *track <= 0) *range = *track = 1;
}

}  // namespace

int32_t HoldToRange(int32_t value, int32_t minimum, int32_t maximum) {
    if (value < minimum) value = minimum;
    if (value > maximum) value = maximum;
    return value;
}

int32_t SliderThumbLeft(int32_t value, int32_t minimum, int32_t maximum, int32_t auxWidth, int32_t thumb,
                        int32_t auxLeft) {
    int64_t track, range;
    SliderSteps(minimum, maximum, auxWidth, thumb, &track, &range);
    const int32_t held = maximum >= minimum ? HoldToRange(value, minimum, maximum) : minimum;
    // Example: value 5 of 0 to 10, width 110, thumb 10 and left 0 give a track of 100, a range of
    // 10 and a left of 50.
    return (int32_t)(((int64_t)held - minimum) * track / range + auxLeft);
}

int32_t SliderValueAt(int32_t x, int32_t minimum, int32_t maximum, int32_t auxWidth, int32_t thumb, int32_t auxLeft) {
    int64_t track, range;
    SliderSteps(minimum, maximum, auxWidth, thumb, &track, &range);
    // (x - auxLeft - thumb / 2) / scale + 1/2 steps, scale being track / range: the step whose
    // thumb centre is nearest, truncated as the pointer moves right.
    const int64_t steps = ((2 * ((int64_t)x - auxLeft) - thumb) * range + track) / (2 * track);
    const int64_t value = (int64_t)minimum + steps;
    if (value <= minimum) return HoldToRange(minimum, minimum, maximum);
    if (value >= maximum) return maximum;
    return (int32_t)value;
}

int32_t BrushSizeValue(int32_t startY, int32_t y, int32_t startValue, int32_t minimum, int32_t maximum) {
    // Each 5 pixels of upward drag add one, truncated toward zero. Example: start 100 and y 80
    // turn 10 into 14.
    int64_t value = ((int64_t)startY - y) / 5 + startValue;
    if (value > maximum) value = maximum;
    if (value < minimum) value = minimum;
    return (int32_t)value;
}

int PaletteCells(const PartRect& area, PartRect cells[kPaletteCells]) {
    const int32_t w = area.right - area.left, h = area.bottom - area.top;
    // A wide area gets 8 columns and a tall one 2. Each cell is square with half the shorter side;
    // example: 160 by 40 gives 20-pixel cells.
    const int columns = w >= h ? 8 : 2;
    const int32_t c = (w < h ? w : h) / 2;
    for (int k = 0; k < kPaletteCells; ++k) {
        const int i = k % columns, j = k / columns;
        cells[k] = PartRect{area.left + i * c, area.top + j * c, area.left + (i + 1) * c, area.top + (j + 1) * c};
    }
    return columns;
}

int PaletteCellAt(const PartRect cells[kPaletteCells], int32_t x, int32_t y) {
    int found = -1;
    for (int k = 0; k < kPaletteCells; ++k)
        if (x >= cells[k].left && x < cells[k].right && y >= cells[k].top && y < cells[k].bottom) found = k;
    return found;
}

int32_t NextSortDirection(int32_t sortColumn, int32_t direction, int32_t clicked) {
    // Clicking the sorted column, or any column with no direction, turns 1 into -1 and anything
    // else into 1. Another column keeps the direction.
    if (clicked == sortColumn || direction == 0) return direction == 1 ? -1 : 1;
    return direction;
}
