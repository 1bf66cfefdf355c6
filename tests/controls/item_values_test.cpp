#include "framework/controls/item_values.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PrefixCase {
    const char* caption;
    uint16_t image;
    int32_t percent;
    const char* shown;
};

TEST(CaptionPrefixes, ImageAndPercentPrefixesAreTakenOnlyAtTheStartAndInThatOrder) {
    const PrefixCase cases[] = {
        {"#12@40Disk", 12, 40, "Disk"},
        {"#12Disk", 12, -1, "Disk"},
        {"@40Disk", 0, 40, "Disk"},
        {"Disk @40", 0, -1, "Disk @40"},        // after other text: all of it shows, no bar
        {"Disk #12", 0, -1, "Disk #12"},
        {"@150Full", 0, 100, "Full"},           // held to 100
        {"@0Empty", 0, 0, "Empty"},              // a bar with nothing in it is still a bar
        {"#Disk", 0, -1, "Disk"},                // no number: the prefix goes, nothing is drawn
        {"#0Disk", 0, -1, "Disk"},               // image 0 is no image
        {"@Disk", 0, -1, "Disk"},
        {"#@40Disk", 0, 40, "Disk"},
        {"#12 @40Disk", 12, -1, " @40Disk"},     // "@" must follow the image number directly
        {"@40#12Disk", 0, 40, "#12Disk"},        // the image prefix comes first or not at all
        {"#65535x", 65535, -1, "x"},
        {"#65536x", 0, -1, "x"},                 // no such image id
        {"#99999999999999999999@5x", 0, 5, "x"}, // saturates instead of wrapping to some id
        {"##5", 0, -1, "#5"},
        {"@-5x", 0, -1, "-5x"},
        {"", 0, -1, ""},
    };
    for (const PrefixCase& c : cases) {
        SCOPED_TRACE(c.caption);
        const CaptionPrefixes p = ParseCaptionPrefixes(c.caption);
        EXPECT_EQ(c.image, p.imageId);
        EXPECT_EQ(c.percent, p.percent);
        EXPECT_EQ(std::string(c.shown), std::string(c.caption + p.textOffset));
    }
    const CaptionPrefixes none = ParseCaptionPrefixes(nullptr);
    EXPECT_EQ(0, none.imageId);
    EXPECT_EQ(-1, none.percent);
}

// A track 100 pixels long with a 16-pixel thumb: 84 pixels for the range.
constexpr int32_t kAuxLeft = 30, kAuxWidth = 100, kThumb = 16;

struct SliderCase {
    int32_t minimum, maximum, value;
    int32_t thumbLeft;
};

TEST(SliderMapping, TheThumbCoversTheWholeTrackFromMinimumToMaximum) {
    const SliderCase cases[] = {
        {0, 84, 0, kAuxLeft},
        {0, 84, 84, kAuxLeft + 84},
        {0, 84, 42, kAuxLeft + 42},
        {500, 1000, 500, kAuxLeft},              // measured from the minimum, not from 0
        {500, 1000, 1000, kAuxLeft + 84},
        {500, 1000, 750, kAuxLeft + 42},
        {5, 89, 5, kAuxLeft},
        {500, 1000, 2000, kAuxLeft + 84},        // beyond the ends: drawn at the ends
        {500, 1000, -7, kAuxLeft},
        {10, 10, 10, kAuxLeft},                  // an empty range: scale 1, at the start
        {-100, 100, 0, kAuxLeft + 42},
    };
    for (const SliderCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << " value " << c.value);
        const int32_t left = SliderThumbLeft(c.value, c.minimum, c.maximum, kAuxWidth, kThumb, kAuxLeft);
        EXPECT_EQ(c.thumbLeft, left);
        EXPECT_LE(left + kThumb, kAuxLeft + kAuxWidth) << "the thumb never leaves the track";
    }
    EXPECT_EQ(kAuxLeft, SliderThumbLeft(6, 5, 5, kAuxWidth, kThumb, kAuxLeft)) << "held to an empty range";
    EXPECT_EQ(kAuxLeft + 3, SliderThumbLeft(3, 0, 100, 10, kThumb, kAuxLeft)) << "no room: one pixel a step";
}

TEST(SliderMapping, ThePointerGivesTheValueUnderTheThumbsCentreHeldToTheRange) {
    struct Case {
        int32_t minimum, maximum, x, value;
    } cases[] = {
        {500, 1000, kAuxLeft - 500, 500},             // far left of the track
        {500, 1000, kAuxLeft + kAuxWidth + 500, 1000},  // far right
        {500, 1000, kAuxLeft + kAuxWidth - kThumb / 2, 1000},
        {500, 1000, kAuxLeft + kThumb / 2, 500},
        {500, 1000, kAuxLeft + kAuxWidth / 2, 750},
        {0, 84, kAuxLeft + kThumb / 2 + 10, 10},
        {-50, -10, kAuxLeft - 1000, -50},
        {7, 7, kAuxLeft + 50, 7},
        {0, 84, INT32_MAX, 84},
        {0, 84, INT32_MIN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << " at " << c.x);
        EXPECT_EQ(c.value, SliderValueAt(c.x, c.minimum, c.maximum, kAuxWidth, kThumb, kAuxLeft));
    }
    // Where each step has pixels of its own, the centre of the thumb drawn for a value gives
    // that value back, over the whole range.
    for (int32_t v = 0; v <= 100; ++v) {
        const int32_t centre = SliderThumbLeft(v, 0, 100, 216, kThumb, kAuxLeft) + kThumb / 2;
        EXPECT_EQ(v, SliderValueAt(centre, 0, 100, 216, kThumb, kAuxLeft));
    }
    for (int32_t v = 500; v <= 1000; v += 50) {
        const int32_t centre = SliderThumbLeft(v, 500, 1000, 1016, kThumb, kAuxLeft) + kThumb / 2;
        EXPECT_EQ(v, SliderValueAt(centre, 500, 1000, 1016, kThumb, kAuxLeft));
    }
}

TEST(BrushSize, FivePixelsUpAddOneAndTheValueStaysInItsRange) {
    struct Case {
        int32_t y, value;
    } cases[] = {
        {100, 10}, {95, 11}, {96, 10}, {90, 12}, {105, 9}, {104, 10}, {-10000, 40}, {10000, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value, BrushSizeValue(100, c.y, 10, 2, 40)) << "y " << c.y;
}

TEST(Palette, SixteenCellsEightAcrossInAWideAreaAndTwoAcrossInATallOne) {
    PartRect cells[kPaletteCells];
    ASSERT_EQ(8, PaletteCells(PartRect{10, 20, 90, 40}, cells));
    EXPECT_EQ((PartRect{10, 20, 20, 30}).right, cells[0].right);
    EXPECT_EQ(80, cells[7].left);
    EXPECT_EQ(20, cells[7].top);
    EXPECT_EQ(10, cells[8].left);
    EXPECT_EQ(30, cells[8].top);
    EXPECT_EQ(90, cells[15].right);
    EXPECT_EQ(40, cells[15].bottom);
    EXPECT_EQ(9, PaletteCellAt(cells, 25, 35));
    EXPECT_EQ(-1, PaletteCellAt(cells, 95, 35));
    EXPECT_EQ(-1, PaletteCellAt(cells, 90, 30)) << "right edges belong to no cell";

    // A palette in a vertical bar: 2 cells wide and 8 high.
    ASSERT_EQ(2, PaletteCells(PartRect{0, 0, 20, 80}, cells));
    EXPECT_EQ(10, cells[1].left);
    EXPECT_EQ(0, cells[1].top);
    EXPECT_EQ(70, cells[15].top);
    EXPECT_EQ(20, cells[15].right);
    EXPECT_EQ(5, PaletteCellAt(cells, 15, 25));
}

TEST(ListSorting, AClickOnTheSortColumnFlipsTheDirectionAndAnotherColumnKeepsIt) {
    struct Case {
        int32_t column, direction, clicked, next;
    } cases[] = {
        {0, 1, 0, -1}, {0, -1, 0, 1}, {0, 0, 0, 1}, {0, 1, 2, 1}, {0, -1, 2, -1}, {0, 0, 2, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.next, NextSortDirection(c.column, c.direction, c.clicked))
            << c.column << " " << c.direction << " " << c.clicked;
}

}  // namespace
