/*
 * Turns plain numbers into the geometry of bars and dock bays: how thick a bar is, where its items
 * go along one line (with the left-out ids gathered for the additional-items menu), how a floating
 * bar wraps its items into rows, and how a dock bay shares its rows among its bars. LayoutDockBay
 * calls CompactRows first, which rewrites the bars' row numbers and fills the rows array.
 * SplitterBand, SplitterAt and RowAtDepth then read that array as CompactRows left it. The record
 * functions convert a placement to and from its 16-byte stored form. No state is kept between
 * calls: everything travels through the arguments.
 */
#include "bar_layout.h"

#include <vector>

#include "../core/command_table.h"

namespace {

int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
int32_t Abs(int32_t a) { return a < 0 ? -a : a; }

constexpr int32_t kEndMargin = 2;   // after the last item, inside the bar's frame

PartRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom) { return PartRect{left, top, right, bottom}; }

}  // namespace

// The extent across is the width when orientation is 1 and the height otherwise, so a floating bar
// (2) measures heights. Example: items 22 and 16 high need max(23, 17) + 4 = 27. A splitter-sized
// bar with a stored 40 keeps 40; with a stored 10 it gets 27. No items give 20 + 4 = 24.
BarThicknessResult ComputeBarThickness(const BarItemInput* items, int count, int orientation, uint16_t barFlags,
                                       int32_t storedThickness) {
    int32_t m = count <= 0 ? kEmptyBarLength : 0;
    for (int i = 0; i < count; ++i) m = Max(m, (orientation == 1 ? items[i].width : items[i].height) + 1);
    m += 4;
    BarThicknessResult result;
    result.minimum = m;
    result.thickness = (barFlags & kBarSplitterSized) ? Max(m, storedThickness) : m;
    return result;
}

BarLineResult LayoutBarLine(const BarItemInput* items, int count, int orientation, const PartRect& content,
                            int32_t spacing, BarItemPlace* out, uint16_t* overflow, int overflowCapacity) {
    BarLineResult result = {};
    // The list is ended first, so it reads as empty even when there are no items and the function
    // returns early.
    if (overflow && overflowCapacity > 0) overflow[0] = kChildListEnd;
    if (count <= 0) return result;
    const bool vertical = orientation == 1;
    const int32_t start = vertical ? content.top : content.left;
    const int32_t available = vertical ? content.bottom - content.top : content.right - content.left;
    const int32_t acrossStart = vertical ? content.left : content.top;
    const int32_t acrossExtent = vertical ? content.right - content.left : content.bottom - content.top;
    auto size = [&](int i) { return vertical ? items[i].height : items[i].width; };
    auto across = [&](int i) { return vertical ? items[i].width : items[i].height; };
    const int last = count - 1;

    for (int i = 0; i < count; ++i) out[i] = BarItemPlace{false, false, Rect(0, 0, 0, 0)};
    int32_t minimum = 0, sum = 0;
    int stretched = 0;
    bool anyOptional = false;
    // The last item, the additional-items entry, stays out of this pass; each other visible item
    // counts with one spacing after it.
    for (int i = 0; i < last; ++i) {
        const uint32_t f = items[i].flags;
        if (f & CMD_HIDDEN) continue;
        sum += size(i) + spacing;
        // The spacing counts for the items that always stay, or a bar at its minimum would cut them.
        if (f & CMD_OPTIONAL) anyOptional = true;
        else minimum += size(i) + spacing;
        out[i].placed = true;
        if (f & CMD_STRETCH) ++stretched;
    }
    result.naturalLength = sum + start + kEndMargin;
    minimum += start + kEndMargin;
    // With its optional items left out a bar shows the additional-items entry.
    const bool entryHidden = (items[last].flags & CMD_HIDDEN) != 0;
    // The entry is counted without a spacing, as nothing follows it.
    if (anyOptional && !entryHidden) minimum += size(last);

    // Worked case: content left 2, width 100, spacing 1, a required item 30 wide, two optional
    // ones 40 wide, entry 10. sum = 31 + 41 + 41 = 113 > 100, so the entry is placed and sum
    // becomes 123. Dropping the last optional item brings it to 82, which fits. Natural length
    // 117, minimum 31 + 4 + 10 = 45, and the overflow holds the dropped item's id.
    if (sum > available && !entryHidden) {
        out[last].placed = true;
        // Without optional items the entry was not yet in the minimum, so it is added once here,
        // and the loop below finds nothing to drop.
        if (!anyOptional) minimum += size(last);
        sum += size(last);
        // Items are dropped backwards from the one before the entry, stopping as soon as the sum
        // fits, so earlier optional items stay longest.
        for (int i = last - 1; i >= 0 && sum > available; --i) {
            const uint32_t f = items[i].flags;
            if (!(f & CMD_OPTIONAL) || (f & CMD_HIDDEN) || !out[i].placed) continue;
            out[i].placed = false;
            sum -= size(i) + spacing;
            if (f & CMD_STRETCH) --stretched;
        }
    }
    result.minimumLength = minimum;
    // Computed after dropping, so only stretched items that are still placed share the room, and
    // any remainder of the division goes unused. Example: 100 available, sum 70, two stretched
    // items get 15 each. A negative room gives 0, never a shrink.
    const int32_t extra = stretched > 0 ? Max((available - sum) / stretched, 0) : 0;

    int32_t q = start;
    int listed = 0;
    for (int i = 0; i < count; ++i) {
        const uint32_t f = items[i].flags;
        if (f & CMD_HIDDEN) continue;
        if (out[i].placed) {
            const int32_t along = size(i) + ((f & CMD_STRETCH) ? extra : 0);
            int32_t a0, a1;
            if (f & CMD_FILL) {
                a0 = acrossStart;
                a1 = acrossStart + acrossExtent;
            } else {
                a0 = acrossStart + (acrossExtent - across(i)) / 2;
                a1 = a0 + across(i);
            }
            out[i].shown = true;
            out[i].rect = vertical ? Rect(a0, q, a1, q + along) : Rect(q, a0, q + along, a1);
            q += along + spacing;
        } else if (i != last) {
            // The menu of the left-out items never opens with a separator.
            if (items[i].separator && listed == 0) continue;
            // listed + 1 < capacity keeps one slot for the end marker written after the loop. An
            // entry that is not placed is never listed.
            if (overflow && listed + 1 < overflowCapacity) overflow[listed++] = items[i].id;
        }
    }
    if (overflow && overflowCapacity > 0) overflow[listed] = kChildListEnd;
    result.overflowCount = listed;
    return result;
}

namespace {

// One row of a floating bar. first and last are item indices, so hidden items between them fall
// inside the range and are skipped by the loops that read it; -1 means the row has no item yet.
struct WrapRow {
    int first = -1, last = -1;
    int32_t width = 0;        // the items' widths with a spacing after each
    int32_t height = 0;
    int stretch = 0;
    bool full = false;        // holds a full-row item
};

}  // namespace

// The entry (the last item) never enters visible, so it keeps the unplaced, hidden place set
// below.
BarWrapResult LayoutBarWrap(const BarItemInput* items, int count, const PartRect& content, int32_t spacing,
                            int32_t length, int32_t thickness, BarItemPlace* out) {
    for (int i = 0; i < count; ++i) out[i] = BarItemPlace{false, false, Rect(0, 0, 0, 0)};
    const int last = count - 1;
    std::vector<int> visible;
    for (int i = 0; i < last; ++i)
        if (!(items[i].flags & CMD_HIDDEN)) visible.push_back(i);

    std::vector<WrapRow> rows;
    int32_t widest = 0, rowWidth = 0;
    WrapRow current;
    for (size_t v = 0; v < visible.size(); ++v) {
        const int i = visible[v];
        const BarItemInput& item = items[i];
        if (!(item.flags & CMD_FULLROW)) widest = Max(widest, item.width);
        // rowWidth already includes the item being tested, and the first item never starts a row.
        // So an item wider than length ends up alone on its row, never after an empty one.
        rowWidth += item.width + spacing;
        if (v > 0) {
            // A full-row item breaks the row before itself and, through current.full, before the
            // item after it, so it always stands alone.
            bool newRow = rowWidth > length || current.full || (item.flags & CMD_FULLROW);
            // A separator that the next item would not fit behind starts the next row instead.
            if (!newRow && item.separator && v + 1 < visible.size())
                newRow = rowWidth + items[visible[v + 1]].width > length;
            if (newRow) {
                current.width = rowWidth - item.width - spacing;
                rows.push_back(current);
                current = WrapRow();
                rowWidth = item.width + spacing;
            }
        }
        if (current.first < 0) current.first = i;
        current.last = i;
        current.height = Max(current.height, item.height);
        if (item.flags & CMD_FULLROW) current.full = true;
        if (item.flags & CMD_STRETCH) ++current.stretch;
    }
    if (current.first >= 0) {
        current.width = rowWidth;
        rows.push_back(current);
    }

    // widest is raised to at least length, so stretched and full-row items reach the bar's
    // requested width even when every item is narrower.
    widest = Max(widest, length);
    int fullRows = 0;
    int32_t otherHeights = 0, widestRow = 0;
    for (const WrapRow& row : rows) {
        if (row.full) ++fullRows;
        else otherHeights += row.height;
        widestRow = Max(widestRow, row.width);
    }

    // The width of each item; the widest row once stretched items have their share is the
    // width a separator that starts a row is drawn across.
    std::vector<int32_t> widths(count > 0 ? count : 0, 0), heights(count > 0 ? count : 0, 0);
    int32_t maxWidth = widestRow;
    for (const WrapRow& row : rows) {
        int32_t x = 0;
        for (int i = row.first; i <= row.last; ++i) {
            const BarItemInput& item = items[i];
            if (item.flags & CMD_HIDDEN) continue;
            int32_t w = item.width, h = row.height;
            if (item.flags & CMD_FULLROW) {
                w = Max(widest, item.width);
                // Full-row items share what thickness leaves after the other rows, never going
                // below their own height. Example: thickness 200, two other rows 24 high, two full
                // rows: (200 - 48) / 2 = 76 each.
                h = fullRows > 0 ? Max((thickness - otherHeights) / fullRows, item.height) : item.height;
            }
            if ((item.flags & CMD_STRETCH) && row.stretch > 0 && !row.full)
                w += Max((widest - row.width) / row.stretch, 0);
            widths[i] = w;
            heights[i] = h;
            // A separator that opens a row is drawn across the bar above the row, so it adds no
            // width to that row.
            if (item.separator && i == row.first) continue;
            x += w + spacing;
            maxWidth = Max(maxWidth, x);
        }
    }

    int32_t y = content.top;
    for (const WrapRow& row : rows) {
        // used ends as the height of the row's last shown item. Ordinary items all carry the row
        // height, and a full-row item stands alone, so used is the row's height.
        int32_t x = content.left, used = 0;
        for (int i = row.first; i <= row.last; ++i) {
            const BarItemInput& item = items[i];
            if (item.flags & CMD_HIDDEN) continue;
            out[i].placed = true;
            out[i].shown = true;
            if (item.separator && i == row.first) {
                out[i].rect = Rect(x, y, x + maxWidth, y + item.height);
                y += item.height;
                continue;
            }
            out[i].rect = Rect(x, y, x + widths[i], y + heights[i]);
            x += widths[i] + spacing;
            used = heights[i];
        }
        y += spacing + used;
    }
    BarWrapResult result;
    // maxWidth includes the spacing after the widest row's last item. y already includes
    // content.top and the spacing after the last row.
    result.length = content.left + maxWidth + kEndMargin;
    result.thickness = y + 3;
    return result;
}

// Changes the bars it is given: out-of-range rows are clamped, and row numbers shift down as empty
// rows are removed.
void CompactRows(DockBar* bars, int count, int32_t rows[kDockRows]) {
    bool splitter[kDockRows] = {};
    for (int r = 0; r < kDockRows; ++r) rows[r] = 0;
    for (int i = 0; i < count; ++i) {
        DockBar& bar = bars[i];
        // A row past the last (from a damaged record) is the last row, never an index past them.
        if (bar.row >= kDockRows) bar.row = kDockRows - 1;
        if (!(bar.flags & kBarVisible)) continue;
        // Only visible bars give a row its thickness; hidden bars keep their row number.
        rows[bar.row] = Max(rows[bar.row], bar.thickness);
        if (bar.flags & kBarSplitterSized) splitter[bar.row] = true;
    }
    for (int r = 0; r < kDockRows; ++r)
        if (splitter[r] && rows[r] > 0) rows[r] = -(rows[r] + kSplitterSize);
    // Empty rows go: the rows above (and their bars, shown or not) move down, until no
    // occupied row is left above an empty one.
    for (int i = 0; i < kDockRows; ++i) {
        // The loop stays on row i, because the row shifted into it may be empty too. It ends once
        // nothing is left above.
        for (;;) {
            if (rows[i] != 0) break;
            bool above = false;
            for (int r = i + 1; r < kDockRows; ++r) above = above || rows[r] != 0;
            if (!above) break;
            for (int r = i; r < kDockRows - 1; ++r) rows[r] = rows[r + 1];
            rows[kDockRows - 1] = 0;
            // Every bar above the removed row moves down with it, whether shown or not.
            for (int b = 0; b < count; ++b)
                if (bars[b].row > i) --bars[b].row;
        }
    }
}

DockBayResult LayoutDockBay(DockBar* bars, int count, const DockBayInput& in, int32_t rows[kDockRows]) {
    CompactRows(bars, count, rows);
    for (int i = 0; i < count; ++i) bars[i].placed = false;
    int highestRow = -1;
    // Counted after compacting, so highestRow is the bay's last occupied row.
    for (int i = 0; i < count; ++i)
        if ((bars[i].flags & kBarVisible) && (int)bars[i].row > highestRow) highestRow = bars[i].row;

    const bool vertical = IsVerticalSide(in.side);
    const bool innerSplitter = in.side == kSideBottom || in.side == kSideRight;
    DockBayResult result = {0, in.gripMode};
    int32_t& total = result.thickness;
    int32_t& grip = result.gripMode;
    std::vector<int> k;
    std::vector<int32_t> x, len, gap;
    for (int r = 0; r < kDockRows; ++r) {
        // The grip is worked out afresh for each row, and a mode of -1 never changes. The loop
        // stops at the first empty row, so the mode returned is the one the row after the last
        // occupied row gets, which follows the same rule as the last row.
        if (grip != -1) grip = (in.side == kSideTop || in.side == kSideLeft) ? 0 : 1;
        k.clear();
        for (int i = 0; i < count; ++i) {
            if (!(bars[i].flags & kBarVisible) || bars[i].row != r) continue;
            // The row's bars are kept ordered by x; bars with equal x keep their order in bars.
            size_t at = 0;
            while (at < k.size() && bars[k[at]].x <= bars[i].x) ++at;
            k.insert(k.begin() + (long)at, i);
        }
        // The grip belongs to the last row of the bay, and to the bottom bay rather than the right one.
        if (grip != -1 && ((in.side == kSideRight && in.bottomBayHasBars) || highestRow > r)) grip = 0;
        if (k.empty()) break;
        const int32_t a = in.length - (grip == 1 ? kGripSize : 0);
        const int m = (int)k.size();
        x.assign((size_t)m, 0);
        len.assign((size_t)m, 0);
        gap.assign((size_t)m, 0);
        int32_t t = 0;
        for (int j = 0; j < m; ++j) {
            x[j] = bars[k[j]].x;
            len[j] = bars[k[j]].length;
            t = Max(t, bars[k[j]].thickness);
        }
        auto flags = [&](int j) { return bars[k[j]].flags; };
        auto minimum = [&](int j) { return bars[k[j]].minimum; };
        auto natural = [&](int j) { return bars[k[j]].natural; };
        // Keeps bars apart: each bar starts at least its predecessor's minimum after it, and the
        // predecessor is cut to end where the next bar starts.
        for (int j = 1; j < m; ++j) {
            x[j] = Max(x[j], x[j - 1] + minimum(j - 1));
            if (x[j - 1] + len[j - 1] > x[j]) len[j - 1] = x[j] - x[j - 1];
        }
        // A packed first bar starts at 0. A later packed bar follows its predecessor's natural
        // length, which also becomes that predecessor's length.
        for (int j = 0; j < m; ++j) {
            if (!(flags(j) & kBarPacked)) continue;
            if (j == 0) {
                x[0] = 0;
            } else {
                x[j] = x[j - 1] + natural(j - 1);
                len[j - 1] = natural(j - 1);
            }
        }
        // Walking backwards lets an end-aligned bar sit against a following bar that has already
        // moved. It never goes below 0 or into the previous bar.
        for (int j = m - 1; j >= 0; --j) {
            if (!(flags(j) & kBarAtEnd)) continue;
            const int32_t end = j == m - 1 ? a : x[j + 1];
            x[j] = Max(end - len[j], 0);
            if (j >= 1) x[j] = Max(x[j], x[j - 1] + len[j - 1]);
        }
        for (int j = 0; j < m; ++j) {
            if (!(flags(j) & kBarStretched)) continue;
            const int32_t end = j == m - 1 ? a : x[j + 1];
            len[j] = Max(end - x[j], len[j]);
        }
        // Bars never overlap: a negative gap would push the overflow the wrong way.
        int32_t used = 0;
        for (int j = 0; j < m; ++j) {
            gap[j] = Max(j == 0 ? x[0] : x[j] - (x[j - 1] + len[j - 1]), 0);
            used += gap[j] + len[j];
        }
        // Worked case: a = 200, gaps 10, 0, 20, lengths 80, 60, 70, so used = 240 and o = 40. The
        // last gap gives 20 and the first gap 10. The remaining 10 comes from a stretched bar or,
        // in the second pass, from any bar with length above its minimum.
        int32_t o = used - a;
        for (int j = m - 1; j >= 0 && o > 0; --j) {
            if (gap[j] > o) {
                gap[j] -= o;
                o = 0;
            } else {
                o -= gap[j];
                gap[j] = 0;
            }
        }
        for (int pass = 0; pass < 2 && o > 0; ++pass) {
            for (int j = m - 1; j >= 0 && o > 0; --j) {
                if (pass == 0 && !(flags(j) & kBarStretched)) continue;
                const int32_t room = len[j] - minimum(j);
                if (room <= 0) continue;
                const int32_t take = Min(room, o);
                len[j] -= take;
                o -= take;
            }
        }
        // In a bottom or right bay a splitter row's band lies before its bars, so the bars start
        // kSplitterSize further in.
        const int32_t depth = total + ((rows[r] < 0 && innerSplitter) ? kSplitterSize : 0);
        int32_t p = 0;
        for (int j = 0; j < m; ++j) {
            // p is rebuilt from the final gaps and lengths. A packed bar keeps p as its x.
            p = j == 0 ? gap[0] : p + len[j - 1] + gap[j];
            DockBar& bar = bars[k[j]];
            if (bar.flags & kBarPacked) bar.x = p;
            bar.placed = true;
            bar.rect = vertical ? Rect(depth, p, depth + t, p + len[j]) : Rect(p, depth, p + len[j], depth + t);
        }
        total += Abs(rows[r]);
    }
    return result;
}

// Example: rows 30 and -34. For row 1, end is 64 and t is 30, so a top bay's band is [60, 64) and
// a bottom bay's is [30, 34). A row at or after the first 0 is never reached, so it gives false.
bool SplitterBand(const int32_t rows[kDockRows], int side, int row, int32_t* from, int32_t* to) {
    int32_t end = 0;
    for (int r = 0; r < kDockRows && rows[r] != 0; ++r) {
        end += Abs(rows[r]);
        if (r != row) continue;
        if (rows[r] > 0) return false;
        const int32_t t = -rows[r] - kSplitterSize;
        if (side == kSideBottom || side == kSideRight) {
            *from = end - t - kSplitterSize;
            *to = end - t;
        } else {
            *from = end - kSplitterSize;
            *to = end;
        }
        return true;
    }
    return false;
}

int SplitterAt(const int32_t rows[kDockRows], int side, int32_t depth) {
    for (int r = 0; r < kDockRows && rows[r] != 0; ++r) {
        int32_t from, to;
        if (SplitterBand(rows, side, r, &from, &to) && depth >= from && depth < to) return r;
    }
    return -1;
}

int32_t DraggedRowThickness(int side, int32_t startThickness, int32_t movement, int32_t largestMinimum) {
    const bool inward = side == kSideBottom || side == kSideRight;
    // Example: a bottom bay's row 30 thick, dragged 10 pixels up (movement -10), becomes 40.
    return Max((inward ? -movement : movement) + startThickness, largestMinimum);
}

int RowAtDepth(const int32_t rows[kDockRows], int side, int32_t depth, bool* newRow) {
    (void)side;
    int used = 0;
    while (used < kDockRows && rows[used] != 0) ++used;
    *newRow = false;
    // A negative depth asks for a new first row; when all 16 rows are in use it gives row 0
    // instead.
    if (depth < 0) {
        if (used == kDockRows) return 0;
        *newRow = true;
        return 0;
    }
    // Example: rows 30 and -34: depth 40 lies in row 1 (30 up to 64), and depth 70 asks for a new
    // row 2.
    int32_t end = 0;
    for (int r = 0; r < used; ++r) {
        end += Abs(rows[r]);
        if (depth < end) return r;
    }
    if (used == kDockRows) return kDockRows - 1;
    *newRow = true;
    return used;
}

BarRecord MakeBarRecord(const BarPlacement& placement, uint16_t windowId) {
    BarRecord record;
    // The casts keep the low 16 bits, so a floating x of -100 is stored as 65436, and
    // ReadBarRecord turns it back into -100.
    record.x = (uint16_t)placement.x;
    record.y = (uint16_t)placement.y;
    record.length = (uint16_t)placement.length;
    record.thickness = (uint16_t)placement.thickness;
    record.windowId = windowId;
    record.side = placement.side == kSideFloating ? 0xFF : (uint16_t)placement.side;
    record.row = placement.row < kDockRows ? placement.row : (uint16_t)(kDockRows - 1);
    record.flags = placement.flags;
    return record;
}

bool ReadBarRecord(const BarRecord& record, uint16_t windowId, BarPlacement* out) {
    // A record of another framework window is refused, and so is a side from 4 to 0xFE or above
    // 0xFF; in both cases out is left unchanged.
    if (record.windowId != windowId) return false;
    BarPlacement p = {};
    if (record.side <= kSideRight) p.side = record.side;
    else if (record.side == 0xFF) p.side = kSideFloating;
    else return false;
    p.row = record.row < kDockRows ? record.row : (uint16_t)(kDockRows - 1);
    // A floating bar's screen position is signed: a bar on a monitor left of or above the
    // primary one comes back there.
    if (p.side == kSideFloating) {
        p.x = (int16_t)record.x;
        p.y = (int16_t)record.y;
    } else {
        p.x = record.x;
        p.y = record.y;
    }
    p.length = record.length;
    p.thickness = record.thickness;
    p.flags = record.flags;
    *out = p;
    return true;
}
