// Window-free arithmetic of the items that show or pick a value: the "#" image and "@"
// percentage prefixes of a static's caption, where a slider's thumb sits for a value and which
// value a pointer position gives, the value a brush-size drag reaches, the cells of a palette,
// and the sort direction a list's header click gives.
#pragma once
#include <cstddef>
#include <cstdint>

#include "item_layout.h"

// ---- Static captions ----

struct CaptionPrefixes {
    uint16_t imageId;    // 0: no image
    int32_t percent;     // 0-100, or -1: no bar
    size_t textOffset;   // where the shown caption starts
};

// "#" and a decimal number first: an image id (a missing number, 0 or one past 65535 gives no
// image); then "@" and a decimal number: a percentage held to 0..100 (none without a number).
// A prefix character goes from the shown text also when no number follows it.
CaptionPrefixes ParseCaptionPrefixes(const char* caption);

// ---- Sliders ----

// The thumb (thumb pixels wide) moves along a track of auxWidth - thumb pixels for the range
// maximum - minimum; an empty or reversed range, or a track without room, moves one pixel per
// step. Integer arithmetic: both builds place the thumb on the same pixel.
// The thumb's left edge for a value, measured from the minimum; values outside the range are
// drawn at its ends.
int32_t SliderThumbLeft(int32_t value, int32_t minimum, int32_t maximum, int32_t auxWidth, int32_t thumb,
                        int32_t auxLeft);
// The value for the pointer at x (the nearest step whose thumb centre is there), held to the
// range.
int32_t SliderValueAt(int32_t x, int32_t minimum, int32_t maximum, int32_t auxWidth, int32_t thumb, int32_t auxLeft);
// value held to [minimum, maximum] (the maximum wins when the range is reversed).
int32_t HoldToRange(int32_t value, int32_t minimum, int32_t maximum);

// ---- Brush size ----

// Moving the pointer up by 5 pixels adds 1 to the value at the start of the drag; held to the
// range.
int32_t BrushSizeValue(int32_t startY, int32_t y, int32_t startValue, int32_t minimum, int32_t maximum);

// ---- Palette ----

constexpr int kPaletteCells = 16;

// The 16 cells in an area: 8 x 2 when the area is at least as wide as high, else 2 x 8; square
// cells of half the shorter side, row by row from the top left. Returns the columns (8 or 2).
int PaletteCells(const PartRect& area, PartRect cells[kPaletteCells]);
// The last cell (in cell order) that holds the point, or -1.
int PaletteCellAt(const PartRect cells[kPaletteCells], int32_t x, int32_t y);

// ---- List sorting ----

// A header click on column clicked: the direction flips between 1 and -1 when the clicked
// column is the sort column or no direction is set (0 becomes 1); it is kept otherwise.
int32_t NextSortDirection(int32_t sortColumn, int32_t direction, int32_t clicked);
