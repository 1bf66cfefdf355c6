/*
 * Tests the pixel arithmetic of tool bars and of the bays they dock in, using plain structs and
 * hand-traced expected values. A bar's thickness is worked out first. Its items are then placed
 * either on one line or in wrapped rows. On one line, optional items drop out from the end into a
 * 0xFFFF-terminated list reached through an entry item. Bays are closed up by CompactRows and laid
 * out by LayoutDockBay into a row table whose negative entries mark splitter rows. The splitter,
 * drag and row-finding functions read that same table. The last tests fix the 16-byte saved record
 * of a bar's placement and how damaged records are held or refused.
 */
#include "framework/controls/bar_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/core/command_table.h"

namespace {

constexpr uint32_t kOpt = CMD_OPTIONAL;
// Id of the last item in each list below, the entry that opens the menu of left-out items.
constexpr uint16_t kEntryId = 61696;

// Field order follows BarItemInput: flags, separator, id, width, height.
BarItemInput Item(uint16_t id, int32_t width, int32_t height, uint32_t flags = 0, bool separator = false) {
    return BarItemInput{flags, separator, id, width, height};
}

// Collects ids up to the 0xFFFF end marker, which the layout must write after the listed ids.
std::vector<uint16_t> Overflow(const uint16_t* list) {
    std::vector<uint16_t> ids;
    for (const uint16_t* p = list; *p != 0xFFFF; ++p) ids.push_back(*p);
    return ids;
}

TEST(BarThickness, TheThickestItemAcrossPlusFrameOrTheSplittersThicknessWhenLarger) {
    // Heights 20, 26 and 22 and widths 40, 70 and 30. The minimum is the largest extent across the
    // bar plus 5: 26 + 5 = 31 for a horizontal or floating bar, 70 + 5 = 75 for a vertical one,
    // and 24 with no items.
    const BarItemInput items[] = {Item(1, 40, 20), Item(2, 70, 26), Item(3, 30, 22)};
    struct Case {
        const char* name;
        int count, orientation;
        uint16_t flags;
        int32_t stored, minimum, thickness;
    } cases[] = {
        {"horizontal: heights", 3, 0, 0, 0, 31, 31},
        {"floating: heights", 3, 2, 0, 0, 31, 31},
        {"vertical: widths", 3, 1, 0, 0, 75, 75},
        {"no items", 0, 0, 0, 0, 24, 24},
        {"a stored thickness without the splitter flag is ignored", 3, 0, 0, 60, 31, 31},
        {"splitter-sized keeps the user's thickness", 3, 0, kBarSplitterSized, 60, 31, 60},
        {"but never below what the items need", 3, 0, kBarSplitterSized, 12, 31, 31},
    };
    // A stored thickness counts only with kBarSplitterSized, and then as the larger of it and the
    // minimum: 60 stays 60, while 12 becomes 31.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BarThicknessResult r = ComputeBarThickness(items, c.count, c.orientation, c.flags, c.stored);
        EXPECT_EQ(c.minimum, r.minimum);
        EXPECT_EQ(c.thickness, r.thickness);
    }
}

// A horizontal bar: content from x 10 (after the gripper), 2 pixels inside the frame, 26 high.
PartRect Content(int32_t available) { return PartRect{10, 2, 10 + available, 28}; }

struct LineCase {
    const char* name;
    // Length of the content along the bar, passed to Content.
    int32_t available;
    std::vector<BarItemInput> items;   // the last one is the additional-items entry
    std::vector<int32_t> lefts;        // per item: its left edge, or -1 when hidden
    std::vector<uint16_t> overflow;
};

// Optional items go from the end until the kept items plus the 12-pixel entry fit. In 85 pixels 30
// + 30 + 30 is too long, and dropping item 2 leaves 30 + 30 + 12 = 72. Required items stay even
// past the content end, as 30 + 12 = 42 in 36 pixels shows, and a separator is listed only between
// left-out items.
TEST(LayoutBarLine, LeavesOptionalItemsOutFromTheEndAndListsThemInOrder) {
    const BarItemInput entry = Item(kEntryId, 12, 22);
    const std::vector<LineCase> cases = {
        {"everything fits: the entry stays hidden",
         100,
         {Item(1, 30, 20, kOpt), Item(2, 30, 20, kOpt), Item(3, 30, 20), entry},
         {10, 40, 70, -1},
         {}},
        {"the last optional item goes first, the entry shows",
         85,
         {Item(1, 30, 20, kOpt), Item(2, 30, 20, kOpt), Item(3, 30, 20), entry},
         {10, -1, 40, 70},
         {2}},
        {"items that must stay are never left out",
         45,
         {Item(1, 30, 20, kOpt), Item(2, 30, 20, kOpt), Item(3, 30, 20), entry},
         {-1, -1, 10, 40},
         {1, 2}},
        {"hidden items take no room and are not offered",
         70,
         {Item(1, 30, 20, kOpt), Item(2, 30, 20, kOpt | CMD_HIDDEN), Item(3, 30, 20), entry},
         {10, -1, 40, -1},
         {}},
        {"a separator never opens the menu of left-out items",
         36,
         {Item(1, 30, 20), Item(4, 6, 20, kOpt, true), Item(2, 30, 20, kOpt), entry},
         {10, -1, -1, 40},
         {2}},
        {"a separator that still fits stays, before the entry",
         50,
         {Item(1, 30, 20), Item(4, 6, 20, kOpt, true), Item(2, 30, 20, kOpt), Item(3, 30, 20, kOpt), entry},
         {10, 40, -1, -1, 46},
         {2, 3}},
        {"a separator between left-out items stays in the menu",
         30,
         {Item(1, 30, 20, kOpt), Item(4, 6, 20, kOpt, true), Item(2, 30, 20, kOpt), entry},
         {-1, -1, -1, 10},
         {1, 4, 2}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BarItemPlace> places(c.items.size());
        // One slot more than there are items, for the end marker; filled with 0x1234 so the ids
        // and the marker must really be written.
        std::vector<uint16_t> overflow(c.items.size() + 1, 0x1234);
        LayoutBarLine(c.items.data(), (int)c.items.size(), 0, Content(c.available), 0, places.data(), overflow.data(),
                      (int)overflow.size());
        for (size_t i = 0; i < c.items.size(); ++i) {
            SCOPED_TRACE(i);
            // A left edge of -1 in a case means the item must not be shown; shown items keep their
            // own width.
            EXPECT_EQ(c.lefts[i] >= 0, places[i].shown);
            if (c.lefts[i] >= 0) {
                EXPECT_EQ(c.lefts[i], places[i].rect.left);
                EXPECT_EQ(c.items[i].width, places[i].rect.right - places[i].rect.left);
            }
        }
        EXPECT_EQ(c.overflow, Overflow(overflow.data()));
    }
}

TEST(LayoutBarLine, NaturalAndMinimumLengthsCountTheFrameAndTheEntryWhenSomethingCanGo) {
    const BarItemInput items[] = {Item(1, 30, 20, kOpt), Item(2, 40, 20), Item(3, 25, 20, kOpt), Item(kEntryId, 12, 22)};
    BarItemPlace places[4];
    uint16_t overflow[5];
    // With 1 as the fifth argument each item counts one pixel more. The natural length is start 10
    // + 31 + 41 + 26 + end 2, without the entry, because everything fits. The minimum keeps only
    // item 2 (41) and adds the 12-pixel entry.
    BarLineResult r = LayoutBarLine(items, 4, 0, Content(500), 1, places, overflow, 5);
    EXPECT_EQ(10 + 31 + 41 + 26 + 2, r.naturalLength);
    EXPECT_EQ(10 + 41 + 12 + 2, r.minimumLength) << "start, the item that stays with its spacing, the entry, end";
    EXPECT_EQ(0, r.overflowCount);
    // At its minimum length every optional item goes and the rest still fits.
    r = LayoutBarLine(items, 4, 0, PartRect{10, 2, r.minimumLength - 2, 28}, 1, places, overflow, 5);
    EXPECT_FALSE(places[0].shown);
    EXPECT_TRUE(places[1].shown);
    EXPECT_FALSE(places[2].shown);
    EXPECT_TRUE(places[3].shown);
    EXPECT_LE(places[3].rect.right, r.minimumLength - 2);
    EXPECT_EQ(2, r.overflowCount);

    // With no optional item nothing can be left out, so the entry adds nothing, and 0 as the fifth
    // argument adds no spacing: 10 + 30 + 2.
    const BarItemInput fixed[] = {Item(1, 30, 20), Item(kEntryId, 12, 22)};
    EXPECT_EQ(10 + 30 + 2, LayoutBarLine(fixed, 2, 0, Content(500), 0, places, overflow, 5).minimumLength)
        << "a bar without optional items never needs the entry";
}

TEST(LayoutBarLine, StretchedItemsShareTheRoomLeftAndFillOrCentreAcross) {
    const BarItemInput items[] = {Item(1, 30, 20, CMD_STRETCH), Item(2, 30, 10, CMD_FILL), Item(3, 30, 14, CMD_STRETCH),
                                  Item(kEntryId, 12, 22)};
    BarItemPlace places[4];
    uint16_t overflow[5];
    // Content runs from 10 to 141 and the items use 90 of its 131 pixels. Each stretched item gets
    // 41 / 2 = 20, and the last pixel stays unused.
    LayoutBarLine(items, 4, 0, Content(131), 0, places, overflow, 5);
    // 41 pixels left over, 20 for each stretched item (integer share).
    EXPECT_EQ(10, places[0].rect.left);
    EXPECT_EQ(60, places[0].rect.right);
    EXPECT_EQ(60, places[1].rect.left);
    EXPECT_EQ(90, places[1].rect.right);
    EXPECT_EQ(90, places[2].rect.left);
    EXPECT_EQ(140, places[2].rect.right);
    EXPECT_EQ(2 + 3, places[0].rect.top) << "centred across the 26-pixel content";
    EXPECT_EQ(2, places[1].rect.top) << "CMD_FILL takes the content's full extent";
    EXPECT_EQ(28, places[1].rect.bottom);
    // Item 3 is 14 high: (26 - 14) / 2 = 6 below the content top.
    EXPECT_EQ(2 + 6, places[2].rect.top);

    // A vertical bar measures along the heights and centres across the widths.
    const BarItemInput column[] = {Item(1, 20, 30), Item(2, 10, 40, CMD_FILL), Item(kEntryId, 12, 22)};
    // Content 26 wide from x 2. Item 1, 20 wide, is centred at 2 + 3 = 5 and runs from 10 to 40
    // down the bar. The filled item spans 2 to 28 across and 40 to 80 down. Everything fits, so
    // the entry stays hidden.
    LayoutBarLine(column, 3, 1, PartRect{2, 10, 28, 300}, 0, places, overflow, 5);
    EXPECT_EQ((PartRect{5, 10, 25, 40}).left, places[0].rect.left);
    EXPECT_EQ(40, places[0].rect.bottom);
    EXPECT_EQ(2, places[1].rect.left);
    EXPECT_EQ(28, places[1].rect.right);
    EXPECT_EQ(80, places[1].rect.bottom);
    EXPECT_FALSE(places[2].shown);
}

TEST(LayoutBarWrap, RowsBreakWhereTheNextItemWouldNotFit) {
    const PartRect content = {2, 2, 500, 500};
    const BarItemInput items[] = {Item(1, 40, 20), Item(2, 40, 24), Item(3, 40, 20), Item(kEntryId, 12, 22)};
    BarItemPlace places[4];
    // 100 is the longest a row may be; rows start at the content's corner (2, 2).
    const BarWrapResult r = LayoutBarWrap(items, 4, content, 0, 100, 0, places);
    EXPECT_EQ(2, places[0].rect.left);
    EXPECT_EQ(42, places[1].rect.left);
    EXPECT_EQ(2, places[2].rect.left) << "120 > 100: a new row";
    EXPECT_EQ(2 + 24, places[2].rect.top) << "below the tallest item of the first row";
    EXPECT_EQ(24, places[0].rect.bottom - places[0].rect.top) << "items are as high as their row";
    EXPECT_FALSE(places[3].shown) << "nothing is left out of a floating bar";
    // The length is the widest row, 80, plus 2 on each side. The thickness is 2 before, rows of 24
    // and 20, and 3 after: 49.
    EXPECT_EQ(2 + 80 + 2, r.length);
    EXPECT_EQ(2 + 24 + 20 + 3, r.thickness);
}

TEST(LayoutBarWrap, FullRowItemsStandAloneAndShareTheHeightTheOtherRowsLeave) {
    const PartRect content = {2, 2, 500, 500};
    const BarItemInput items[] = {Item(1, 40, 20), Item(2, 60, 50, CMD_FULLROW), Item(3, 30, 20, CMD_STRETCH),
                                  Item(4, 20, 20), Item(kEntryId, 12, 22)};
    BarItemPlace places[5];
    // Row width 100 and thickness 200. Row 1 holds item 1 (20 high), the full-row item takes a row
    // of its own from y 22, and row 3 holds items 3 and 4 (20 high). That leaves 200 - 40 = 160
    // for the full-row item, and item 3 stretches by 100 - 50 = 50.
    const BarWrapResult r = LayoutBarWrap(items, 5, content, 0, 100, 200, places);
    EXPECT_EQ(2, places[1].rect.left);
    EXPECT_EQ(22, places[1].rect.top);
    EXPECT_EQ(100, places[1].rect.right - places[1].rect.left) << "as wide as the widest row";
    EXPECT_EQ(200 - 40, places[1].rect.bottom - places[1].rect.top) << "the thickness less the other rows";
    EXPECT_EQ(2, places[2].rect.left) << "a full-row item ends its row";
    EXPECT_EQ(30 + 50, places[2].rect.right - places[2].rect.left) << "the stretched item takes the rest of 100";
    EXPECT_EQ(places[2].rect.right, places[3].rect.left);
    EXPECT_EQ(2 + 100 + 2, r.length);
}

TEST(LayoutBarWrap, ASeparatorTheNextItemWouldNotFitBehindStartsTheRowAndSpansTheBar) {
    const PartRect content = {2, 2, 500, 500};
    const BarItemInput items[] = {Item(1, 40, 20), Item(4, 6, 6, 0, true), Item(2, 40, 20), Item(3, 40, 20),
                                  Item(kEntryId, 12, 22)};
    BarItemPlace places[5];
    // In a row of 80, 40 + 6 + 40 = 86 does not fit, so the separator opens row 2 at y 22 as a
    // 6-pixel band across the bar. Item 2 follows below it at y 28. The separator's 6 still counts
    // toward that row, so item 3 starts row 3 at 28 + 20 = 48.
    const BarWrapResult r = LayoutBarWrap(items, 5, content, 0, 80, 0, places);
    EXPECT_EQ(2, places[1].rect.left);
    EXPECT_EQ(22, places[1].rect.top) << "the separator went to the next row";
    EXPECT_EQ(6, places[1].rect.bottom - places[1].rect.top);
    EXPECT_EQ(r.length - 4, places[1].rect.right - places[1].rect.left) << "drawn across the bar";
    EXPECT_EQ(2, places[2].rect.left);
    EXPECT_EQ(28, places[2].rect.top) << "below the separator, in the separator's row";
    EXPECT_EQ(2, places[3].rect.left) << "6 + 40 + 40 do not fit in 80";
    EXPECT_EQ(48, places[3].rect.top);
}

// A visible bar whose natural length is its length and whose minimum defaults to it; the thickness
// defaults to 30.
DockBar Bar(uint16_t row, int32_t x, int32_t length, int32_t minimum = 0, uint16_t flags = 0, int32_t thickness = 30) {
    DockBar b = {};
    b.flags = (uint16_t)(flags | kBarVisible);
    b.row = row;
    b.x = x;
    b.thickness = thickness;
    b.length = length;
    b.minimum = minimum ? minimum : length;
    b.natural = length;
    return b;
}

TEST(CompactRows, EmptyRowsCloseUpAndSplitterRowsAreMarked) {
    // Visible bars in rows 0, 3 and 5 close up to rows 0, 1 and 2. Each row entry holds its
    // thickness; it is negative, with 4 pixels for the splitter added, when a bar in it is
    // splitter-sized. Unused rows are 0, and the hidden bar's 99 counts nowhere.
    DockBar bars[] = {Bar(0, 0, 50, 0, 0, 30), Bar(3, 0, 50, 0, kBarSplitterSized, 40), Bar(5, 0, 50, 0, 0, 25),
                      Bar(2, 0, 50, 0, 0, 99)};
    bars[3].flags &= (uint16_t)~kBarVisible;   // hidden: no thickness of its own
    int32_t rows[kDockRows];
    CompactRows(bars, 4, rows);
    EXPECT_EQ(30, rows[0]);
    EXPECT_EQ(-(40 + 4), rows[1]);
    EXPECT_EQ(25, rows[2]);
    EXPECT_EQ(0, rows[3]);
    EXPECT_EQ(0, bars[0].row);
    EXPECT_EQ(1, bars[1].row);
    EXPECT_EQ(2, bars[2].row);
    EXPECT_EQ(1, bars[3].row) << "a hidden bar moves down with the rows above its own";

    // A row number of 16 or more is the last row, never an index past the rows.
    DockBar damaged[] = {Bar(0, 0, 50), Bar(16, 0, 50, 0, 0, 20), Bar(65535, 0, 50, 0, 0, 21)};
    // Two entries past the row table, preset to a pattern, catch any write beyond kDockRows.
    int32_t guard[kDockRows + 2];
    for (int32_t& g : guard) g = 0x5A5A5A5A;
    CompactRows(damaged, 3, guard);
    EXPECT_EQ(0x5A5A5A5A, guard[kDockRows]);
    EXPECT_EQ(30, guard[0]);
    // Rows 16 and 65535 both become the last row and then close up to row 1, whose entry holds 21.
    EXPECT_EQ(21, guard[1]);
    EXPECT_EQ(1, damaged[1].row);
    EXPECT_EQ(1, damaged[2].row);
}

struct RowResult {
    std::vector<int32_t> positions, lengths;
};

// Lays out one bay and returns each bar's position and length along the bay: top and height for
// vertical sides, left and width otherwise.
RowResult LayOut(std::vector<DockBar>& bars, int32_t length, int side = kSideTop, int32_t grip = -1) {
    int32_t rows[kDockRows];
    LayoutDockBay(bars.data(), (int)bars.size(), DockBayInput{side, length, grip, false}, rows);
    RowResult r;
    for (const DockBar& b : bars) {
        const bool vertical = IsVerticalSide(side);
        r.positions.push_back(vertical ? b.rect.top : b.rect.left);
        r.lengths.push_back(vertical ? b.rect.bottom - b.rect.top : b.rect.right - b.rect.left);
    }
    return r;
}

TEST(LayoutDockBay, PackedBarsFollowEachOtherAndKeepTheirComputedPlace) {
    std::vector<DockBar> bars = {Bar(0, 300, 50, 0, kBarPacked), Bar(0, 310, 60, 0, kBarPacked),
                                 Bar(0, 320, 70, 0, kBarPacked)};
    // Packed bars ignore their stored x and follow each other from 0: 0, 50, then 50 + 60 = 110,
    // and x is rewritten to match.
    const RowResult r = LayOut(bars, 400);
    EXPECT_EQ((std::vector<int32_t>{0, 50, 110}), r.positions);
    EXPECT_EQ((std::vector<int32_t>{50, 60, 70}), r.lengths);
    EXPECT_EQ(0, bars[0].x);
    EXPECT_EQ(50, bars[1].x);
    EXPECT_EQ(110, bars[2].x);
}

TEST(LayoutDockBay, EndAlignedAndStretchedBarsTakeTheRowsEnd) {
    std::vector<DockBar> bars = {Bar(0, 0, 50), Bar(0, 60, 40, 0, kBarAtEnd)};
    RowResult r = LayOut(bars, 200);
    // The end-aligned bar sits at 200 - 40 = 160. A bottom bay given grip 0 ends its last row at
    // 184, so the bar moves to 184 - 40 = 144.
    EXPECT_EQ((std::vector<int32_t>{0, 160}), r.positions);
    // In the last row of a bay with a size grip the row is 16 pixels shorter.
    bars = {Bar(0, 0, 50), Bar(0, 60, 40, 0, kBarAtEnd)};
    r = LayOut(bars, 200, kSideBottom, 0);
    EXPECT_EQ(144, r.positions[1]);

    // A stretched bar grows up to the next bar (0 to 120) or, as the last bar, to the row end: 200
    // - 120 = 80.
    bars = {Bar(0, 0, 50, 30, kBarStretched), Bar(0, 120, 40)};
    r = LayOut(bars, 200);
    EXPECT_EQ((std::vector<int32_t>{0, 120}), r.positions);
    EXPECT_EQ((std::vector<int32_t>{120, 40}), r.lengths) << "stretched to the next bar";
    bars = {Bar(0, 0, 50), Bar(0, 120, 40, 30, kBarStretched)};
    r = LayOut(bars, 200);
    EXPECT_EQ(80, r.lengths[1]) << "stretched to the row end";
}

TEST(LayoutDockBay, OverflowIsTakenFromTheGapsFirstThenFromStretchedBarsThenFromAnyBar) {
    // In the first cases bars sit at 20 and 100, 50 long with minimum 30. At 130 the 30-pixel gap
    // before the last bar takes the 20 too many. At 110 that gap is gone and the first gap gives
    // 10. At 90 both gaps are gone and the last bar shrinks to 40; at 60 both bars are at their
    // minimum. Overlapping bars: the first shrinks to its minimum 60 and the second moves to 50 +
    // 60 = 110.
    struct Case {
        const char* name;
        int32_t length;
        std::vector<DockBar> bars;
        std::vector<int32_t> positions, lengths;
    } cases[] = {
        {"room enough", 300, {Bar(0, 20, 50, 30), Bar(0, 100, 50, 30)}, {20, 100}, {50, 50}},
        {"the last gap shrinks first", 130, {Bar(0, 20, 50, 30), Bar(0, 100, 50, 30)}, {20, 80}, {50, 50}},
        {"then the first gap", 110, {Bar(0, 20, 50, 30), Bar(0, 100, 50, 30)}, {10, 60}, {50, 50}},
        {"then the last bar down to its minimum", 90, {Bar(0, 20, 50, 30), Bar(0, 100, 50, 30)}, {0, 50}, {50, 40}},
        {"then the one before", 60, {Bar(0, 20, 50, 30), Bar(0, 100, 50, 30)}, {0, 30}, {30, 30}},
        {"a stretched bar gives before the others",
         90,
         {Bar(0, 0, 50, 20, kBarStretched), Bar(0, 100, 50, 30)},
         {0, 40},
         {40, 50}},
        {"stretched bar first", 80, {Bar(0, 0, 60, 20, kBarStretched), Bar(0, 60, 50, 30)}, {0, 30}, {30, 50}},
        {"overlapping bars are moved apart", 400, {Bar(0, 50, 80, 60), Bar(0, 60, 40)}, {50, 110}, {60, 40}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RowResult r = LayOut(c.bars, c.length);
        EXPECT_EQ(c.positions, r.positions);
        EXPECT_EQ(c.lengths, r.lengths);
    }
}

TEST(LayoutDockBay, RowsStackWithTheirSplittersAndTheGripGoesWithTheLastRow) {
    std::vector<DockBar> bars = {Bar(0, 0, 50, 0, 0, 30), Bar(1, 0, 60, 0, kBarSplitterSized, 40), Bar(1, 80, 60)};
    int32_t rows[kDockRows];
    DockBayResult r = LayoutDockBay(bars.data(), 3, DockBayInput{kSideBottom, 300, 0, false}, rows);
    // Row 0 is 30 thick; row 1 is 40 plus its 4-pixel splitter. A bottom bay given grip 0 returns
    // grip mode 1.
    EXPECT_EQ(30 + 44, r.thickness);
    EXPECT_EQ(1, r.gripMode);
    EXPECT_EQ(0, bars[0].rect.top);
    EXPECT_EQ(30, bars[0].rect.bottom);
    EXPECT_EQ(30 + 4, bars[1].rect.top) << "in a bottom bay the splitter lies before its row";
    EXPECT_EQ(30 + 4 + 40, bars[1].rect.bottom);
    EXPECT_EQ(40, bars[2].rect.bottom - bars[2].rect.top) << "every bar of a row is as thick as the row";

    // Left bay: across is x.
    bars = {Bar(0, 10, 50, 0, 0, 30), Bar(1, 0, 60, 0, kBarSplitterSized, 40)};
    // A left bay given grip -1 returns -1, and a bar's x becomes its top. The splitter band 70 to
    // 74 lies after its row, unlike in the bottom bay. Row 0 has no splitter, so SplitterBand
    // fails there.
    r = LayoutDockBay(bars.data(), 2, DockBayInput{kSideLeft, 300, -1, false}, rows);
    EXPECT_EQ(30 + 44, r.thickness);
    EXPECT_EQ(-1, r.gripMode);
    EXPECT_EQ(10, bars[0].rect.top);
    EXPECT_EQ(30, bars[1].rect.left);
    EXPECT_EQ(70, bars[1].rect.right);
    int32_t from = 0, to = 0;
    ASSERT_TRUE(SplitterBand(rows, kSideLeft, 1, &from, &to));
    EXPECT_EQ(70, from);
    EXPECT_EQ(74, to);
    EXPECT_FALSE(SplitterBand(rows, kSideLeft, 0, &from, &to));

    // A right bay leaves the grip to a bottom bay that has bars.
    bars = {Bar(0, 0, 50)};
    // A right bay given grip 0 with the last field true returns grip mode 0 and keeps its bar's
    // full length of 50.
    r = LayoutDockBay(bars.data(), 1, DockBayInput{kSideRight, 300, 0, true}, rows);
    EXPECT_EQ(0, r.gripMode);
    EXPECT_EQ(50, bars[0].rect.bottom - bars[0].rect.top);
    // A bay without bars is 0 thick.
    r = LayoutDockBay(nullptr, 0, DockBayInput{kSideTop, 300, -1, false}, rows);
    EXPECT_EQ(0, r.thickness);
}

TEST(DockSplitters, TheBandIsHitAndADragNeverMakesARowThinnerThanItsBars) {
    // Row 0 is 20 thick, row 1 is 30 with a 4-pixel splitter, and row 2 is 25. From the top, row 1
    // runs from 20 to 50 and its splitter from 50 to 54, so depths 50 to 53 hit. From the bottom
    // the splitter comes first, at 20 to 24. A table with no negative entry has no splitter to
    // hit.
    const int32_t rows[kDockRows] = {20, -(30 + 4), 25};
    EXPECT_EQ(1, SplitterAt(rows, kSideTop, 50));
    EXPECT_EQ(1, SplitterAt(rows, kSideTop, 53));
    EXPECT_EQ(-1, SplitterAt(rows, kSideTop, 54));
    EXPECT_EQ(-1, SplitterAt(rows, kSideTop, 49));
    EXPECT_EQ(1, SplitterAt(rows, kSideBottom, 20));
    EXPECT_EQ(1, SplitterAt(rows, kSideBottom, 23));
    EXPECT_EQ(-1, SplitterAt(rows, kSideBottom, 50));
    const int32_t none[kDockRows] = {20, 30};
    EXPECT_EQ(-1, SplitterAt(none, kSideTop, 20));

    // The arguments are the current thickness 30, the drag and the thickest bar 25. The result is
    // 30 plus the drag, held at 25 or more. The drag counts the other way for bottom and right
    // bays, so -10 widens a bottom row, while +10 narrows a right one to 20, which is held at 25.
    EXPECT_EQ(40, DraggedRowThickness(kSideTop, 30, 10, 25));
    EXPECT_EQ(25, DraggedRowThickness(kSideTop, 30, -20, 25)) << "never below the thickest bar";
    EXPECT_EQ(40, DraggedRowThickness(kSideBottom, 30, -10, 25)) << "upwards widens a bottom row";
    EXPECT_EQ(25, DraggedRowThickness(kSideRight, 30, 10, 25));
}

TEST(DockRows, ADraggedBarJoinsTheRowUnderThePointerOrOpensANewOne) {
    // From the top the rows cover 0 to 20, 20 to 54 with the splitter, and 54 to 79. Depth 79 lies
    // past the last row and opens row 3. A negative depth from the bottom opens a new row 0, as
    // does any depth in an empty bay.
    const int32_t rows[kDockRows] = {20, -(30 + 4), 25};
    // Preset to true so the first check shows that the call writes false.
    bool added = true;
    EXPECT_EQ(0, RowAtDepth(rows, kSideTop, 5, &added));
    EXPECT_FALSE(added);
    EXPECT_EQ(1, RowAtDepth(rows, kSideTop, 20, &added));
    EXPECT_EQ(2, RowAtDepth(rows, kSideTop, 78, &added));
    EXPECT_EQ(3, RowAtDepth(rows, kSideTop, 79, &added));
    EXPECT_TRUE(added);
    EXPECT_EQ(0, RowAtDepth(rows, kSideBottom, -3, &added));
    EXPECT_TRUE(added);
    const int32_t empty[kDockRows] = {};
    EXPECT_EQ(0, RowAtDepth(empty, kSideLeft, 7, &added));
    EXPECT_TRUE(added);
    int32_t full[kDockRows];
    for (int32_t& r : full) r = 10;
    // With all 16 rows in use, a depth past them returns the last row, 15, and opens nothing.
    EXPECT_EQ(15, RowAtDepth(full, kSideTop, 500, &added));
    EXPECT_FALSE(added) << "no seventeenth row";
}

TEST(BarRecord, SixteenBytesOfEightLittleEndianWords) {
    BarPlacement placement = {kSideRight, 2, 300, 7, 120, 34, kBarVisible | kBarSplitterSized};
    // The second argument is stored with the placement, and reading with another value fails, as
    // the next test shows. The bytes are compared whole, which fixes both the field order and the
    // byte order.
    BarRecord record = MakeBarRecord(placement, 5);
    const unsigned char expected[16] = {44, 1, 7, 0, 120, 0, 34, 0, 5, 0, 3, 0, 2, 0, 0x28, 0};
    ASSERT_EQ(16u, sizeof(record));
    EXPECT_EQ(0, std::memcmp(expected, &record, 16));

    // Floating: side 0xFF, the screen position as two's complement.
    placement = {kSideFloating, 0, -120, 40, 200, 60, kBarVisible};
    // A floating bar stores side 0xFF and its negative x as a two's complement word, which reads
    // back as -120.
    record = MakeBarRecord(placement, 5);
    const unsigned char floating[16] = {0x88, 0xFF, 40, 0, 200, 0, 60, 0, 5, 0, 0xFF, 0, 0, 0, 0x20, 0};
    EXPECT_EQ(0, std::memcmp(floating, &record, 16));
    BarPlacement back = {};
    ASSERT_TRUE(ReadBarRecord(record, 5, &back));
    EXPECT_EQ(kSideFloating, back.side);
    EXPECT_EQ(-120, back.x) << "a bar left of the primary monitor comes back there";
    EXPECT_EQ(40, back.y);
    EXPECT_EQ(200, back.length);
    EXPECT_EQ(60, back.thickness);
}

TEST(BarRecord, DamagedRecordsAreClampedOrDropped) {
    // Row 40 reads back as 15. Side values 7 and 0x1FF are refused, and so is a record read with 6
    // when it was made with 5.
    BarRecord record = {12, 0, 90, 30, 5, 1, 40, kBarVisible};
    BarPlacement p = {};
    ASSERT_TRUE(ReadBarRecord(record, 5, &p));
    EXPECT_EQ(15, p.row) << "row 40 is held to the last row";
    EXPECT_EQ(kSideBottom, p.side);
    EXPECT_EQ(12, p.x);
    record.side = 7;
    EXPECT_FALSE(ReadBarRecord(record, 5, &p)) << "no such side";
    record.side = 0x1FF;
    EXPECT_FALSE(ReadBarRecord(record, 5, &p));
    record.side = 2;
    EXPECT_FALSE(ReadBarRecord(record, 6, &p)) << "another window's bar";
    // A docked x is read as unsigned: 60000 stays 60000.
    record.x = 60000;
    ASSERT_TRUE(ReadBarRecord(record, 5, &p));
    EXPECT_EQ(60000, p.x) << "docked positions are unsigned";
    // Writing holds the row too.
    BarPlacement out = {kSideTop, 99, 0, 0, 10, 10, 0};
    // MakeBarRecord holds the row to 15 as well.
    EXPECT_EQ(15, MakeBarRecord(out, 1).row);
}

}  // namespace
