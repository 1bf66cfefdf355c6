/*
 * Checks the item geometry and behaviour helpers from plain values, with no window or device
 * context. MeasureItemSizes turns a MeasureInput into ItemSizes. LayoutItemParts turns ItemSizes
 * and a PartsInput into the rectangles of the image, auxiliary, text and secondary parts. The
 * remaining tests cover the drawing state taken from the command flags, pointer hit and
 * double-click tests, tooltip text, popup column widths and popup placement. Small builder
 * functions fill only the fields a case needs, and each table row is traced by name so that a
 * failure names its case.
 */
#include "framework/controls/item_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/core/command_table.h"

namespace {

// Spacing unit passed to both MeasureInput and PartsInput. The expected numbers are written as
// sums of it, as in 4 + 30 + 4 for one unit on each side of a 30-wide text.
constexpr int32_t kUnit = 4;

// An input as the item would hand it over: nothing preset by the class.
MeasureInput Input(uint32_t flags, bool inPopup) {
    // Zero-initialised first, so every field the builders below leave alone is 0, for example no
    // secondary text, no auxiliary part and no arrow.
    MeasureInput in = {};
    in.flags = flags;
    in.inPopup = inPopup;
    in.unit = kUnit;
    // kSizeNotSet marks the four sizes a class may preset as open, so MeasureItemSizes computes
    // them. SizesAClassPresetAreKept sets them instead.
    in.imageWidth = in.imageHeight = kSizeNotSet;
    in.textWidth = in.textHeight = kSizeNotSet;
    return in;
}

struct MeasureCase {
    const char* name;
    MeasureInput in;
    int32_t width, height, imageWidth, textWidth, textHeight, secondaryWidth, imageColumn;
};

// The secondary size defaults to 0 x 0, which the cases treat as no secondary text.
MeasureInput With(MeasureInput in, int32_t imageW, int32_t imageH, int32_t captionW, int32_t captionH,
                  int32_t secondaryW = 0, int32_t secondaryH = 0) {
    in.commandImageWidth = imageW;
    in.commandImageHeight = imageH;
    in.captionWidth = captionW;
    in.captionHeight = captionH;
    in.secondaryWidth = secondaryW;
    in.secondaryHeight = secondaryH;
    return in;
}

MeasureInput Factors(MeasureInput in, float w, float h) {
    in.widthFactor = w;
    in.heightFactor = h;
    return in;
}

MeasureInput Preset(MeasureInput in, int32_t auxW, int32_t auxH, int32_t arrow, int32_t extra) {
    in.auxWidth = auxW;
    in.auxHeight = auxH;
    in.arrowWidth = arrow;
    in.extraHeight = extra;
    return in;
}

TEST(MeasureItemSizes, PartsShownAndSizesFollowTheFlagsAndThePlace) {
    // Traced from the rows: "bar, image and text" is 4 + (16 + 4) + (30 + 4) = 58 wide and 16 + 2U
    // = 24 high. "Popup with secondary" adds the 40-wide secondary after 4U = 16. "Extra height"
    // gives 58, which is 50 + 2U. In "factors truncate toward zero" the width is 30 + trunc(-0.5 ×
    // 15) = 30 - 7 = 23, and the height 15 + trunc(1.5) = 16 is also the 16 minimum.
    const MeasureCase cases[] = {
        // Caption 30 x 13 is held to 16 high; U on the left and after the text.
        {"bar, text", With(Input(CMD_TEXT, false), 16, 16, 30, 13), 4 + 30 + 4, 16 + 8, 0, 30, 16, 0, 0},
        {"bar, image and text", With(Input(CMD_TEXT | CMD_IMAGE, false), 16, 16, 30, 13), 4 + 20 + 34, 24, 16, 30, 16,
         0, 16},
        {"bar, image only", With(Input(CMD_IMAGE, false), 16, 16, 30, 13), 4 + 20, 24, 16, 0, 16, 0, 16},
        {"bar, neither: 16 + 2U high", With(Input(0, false), 16, 16, 30, 13), 4, 24, 0, 0, 16, 0, 0},
        {"bar ignores a secondary text", With(Input(CMD_TEXT, false), 0, 0, 30, 13, 40, 13), 38, 24, 0, 30, 16, 0, 0},
        {"popup shows the caption without CMD_TEXT", With(Input(0, true), 16, 16, 30, 13), 38, 24, 0, 30, 16, 0, 0},
        {"popup with secondary: four units before it", With(Input(0, true), 0, 0, 30, 13, 40, 13),
         4 + 34 + 40 + 16, 24, 0, 30, 16, 40, 0},
        {"popup menu entry with image, secondary and arrow",
         Preset(With(Input(CMD_IMAGE, true), 16, 16, 30, 13, 40, 13), 0, 0, 24, 0), 4 + 24 + 20 + 34 + 56, 24, 16, 30,
         16, 40, 16},
        {"tall image sets the height", With(Input(CMD_IMAGE | CMD_TEXT, false), 32, 32, 30, 13), 4 + 36 + 34, 40, 32,
         30, 16, 0, 32},
        {"extra height", Preset(With(Input(CMD_TEXT, false), 0, 0, 30, 13), 0, 0, 0, 50), 38, 58, 0, 30, 16, 0, 0},
        {"auxiliary part in a popup leaves the caption out",
         Preset(With(Input(0, true), 0, 0, 30, 13), 10, 30, 0, 0), 4 + 14, 38, 0, 0, 16, 0, 0},
        {"auxiliary part with CMD_TEXT keeps it", Preset(With(Input(CMD_TEXT, true), 0, 0, 30, 13), 10, 30, 0, 0),
         4 + 14 + 34, 38, 0, 30, 16, 0, 0},
        {"split entry outside popups: arrow width",
         Preset(With(Input(CMD_TEXT | CMD_SPLIT, false), 0, 0, 30, 13), 0, 0, 24, 0), 4 + 24 + 34, 24, 0, 30, 16, 0,
         0},
        {"factors of the text height", Factors(With(Input(CMD_TEXT, false), 0, 0, 30, 20), 0.5f, 1.0f),
         4 + 40 + 4, 40 + 8, 0, 40, 40, 0, 0},
        {"factors truncate toward zero", Factors(With(Input(CMD_TEXT, false), 0, 0, 30, 15), -0.5f, 0.1f),
         4 + 23 + 4, 16 + 8, 0, 23, 16, 0, 0},
    };
    for (const MeasureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each field is compared separately, so a failure shows which size is off within the
        // traced case.
        const ItemSizes s = MeasureItemSizes(c.in);
        EXPECT_EQ(c.width, s.width);
        EXPECT_EQ(c.height, s.height);
        EXPECT_EQ(c.imageWidth, s.imageWidth);
        EXPECT_EQ(c.textWidth, s.textWidth);
        EXPECT_EQ(c.textHeight, s.textHeight);
        EXPECT_EQ(c.secondaryWidth, s.secondaryWidth);
        EXPECT_EQ(c.imageColumn, s.imageColumn);
    }
}

TEST(MeasureItemSizes, SizesAClassPresetAreKept) {
    // Image and text are both flagged, so the preset sizes reach both the width and the height.
    MeasureInput in = With(Input(CMD_TEXT | CMD_IMAGE, false), 16, 16, 30, 13);
    in.imageWidth = 8;
    in.imageHeight = 40;
    in.textWidth = 5;
    in.textHeight = 20;
    const ItemSizes s = MeasureItemSizes(in);
    EXPECT_EQ(8, s.imageWidth);
    EXPECT_EQ(40, s.imageHeight);
    EXPECT_EQ(5, s.textWidth);
    EXPECT_EQ(20, s.textHeight);
    // 48 is the preset image height of 40 plus 2U. The width is U + (8 + U) + (5 + U) = 25, so the
    // 16 x 16 command image and the 30 x 13 caption are ignored.
    EXPECT_EQ(48, s.height);
    EXPECT_EQ(4 + 12 + 9, s.width);
}

// Builds ItemSizes directly, so LayoutItemParts is tested apart from measuring. The secondary
// height copies the text height only when a secondary width is given.
ItemSizes Sizes(int32_t width, int32_t height, int32_t imageW, int32_t imageH, int32_t textW, int32_t textH,
                int32_t auxW = 0, int32_t auxH = 0, int32_t secondaryW = 0, int32_t arrow = 0) {
    ItemSizes s = {};
    s.width = width;
    s.height = height;
    s.imageWidth = imageW;
    s.imageHeight = imageH;
    s.textWidth = textW;
    s.textHeight = textH;
    s.auxWidth = auxW;
    s.auxHeight = auxH;
    s.secondaryWidth = secondaryW;
    s.secondaryHeight = secondaryW ? textH : 0;
    s.arrowWidth = arrow;
    return s;
}

PartsInput Parts(int32_t w, int32_t h, int32_t offset = 0, int32_t alignment = 0, bool inPopup = false,
                 int32_t column = 0, uint32_t flags = 0) {
    // Braced in the order PartsInput declares its fields, so the argument order here must follow
    // that struct.
    return PartsInput{w, h, offset, alignment, inPopup, column, flags, kUnit};
}

struct PartsCase {
    const char* name;
    ItemSizes sizes;
    PartsInput in;
    PartRect image, text, secondary;
};

void ExpectRect(const PartRect& expected, const PartRect& actual, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(expected.left, actual.left);
    EXPECT_EQ(expected.top, actual.top);
    EXPECT_EQ(expected.right, actual.right);
    EXPECT_EQ(expected.bottom, actual.bottom);
}

TEST(LayoutItemParts, PartsSitInOrderCentredInTheHeight) {
    const ItemSizes button = Sizes(58, 24, 16, 16, 30, 16);
    // For the 58 x 24 button the image top is U + (24 - 8 - 16 + 1) / 2 = 4. With alignment 1 in a
    // 100-wide item the content moves right by (100 - 58) / 2 = 21, so the image left is 25. In a
    // popup the text starts at the column given (28) instead of after the image (24). With no
    // secondary part, the secondary rectangle is empty at the text's top. CMD_STRETCH widens the
    // text to the secondary's left (82), or to the width minus U (116) when there is no secondary.
    const PartsCase cases[] = {
        {"bar button", button, Parts(58, 24), {4, 4, 20, 20}, {24, 5, 54, 21}, {0, 5, 0, 5}},
        {"pressed moves everything by one", button, Parts(58, 24, 1), {5, 5, 21, 21}, {25, 6, 55, 22}, {0, 6, 0, 6}},
        {"centred in a wider item", button, Parts(100, 24, 0, 1), {25, 4, 41, 20}, {45, 5, 75, 21}, {0, 5, 0, 5}},
        {"no centring in a popup", button, Parts(100, 24, 0, 1, true, 28), {4, 4, 20, 20}, {28, 5, 58, 21},
         {0, 5, 0, 5}},
        {"without image the text starts after one unit", Sizes(38, 24, 0, 0, 30, 16), Parts(38, 24), {4, 12, 4, 12},
         {4, 5, 34, 21}, {0, 5, 0, 5}},
        // (20 - 8 - 16 + 1) / 2 is -1, not -2: truncation toward zero.
        {"part taller than the room", Sizes(58, 20, 16, 16, 30, 16), Parts(58, 20), {4, 3, 20, 19}, {24, 4, 54, 20},
         {0, 4, 0, 4}},
        {"popup entry: text on the image column, secondary at the right", Sizes(150, 24, 16, 16, 30, 16, 0, 0, 40, 24),
         Parts(150, 24, 0, 0, true, 28), {4, 4, 20, 20}, {28, 5, 58, 21}, {82, 5, 122, 21}},
        {"stretched text reaches to the secondary part", Sizes(150, 24, 16, 16, 30, 16, 0, 0, 40, 24),
         Parts(150, 24, 0, 0, true, 28, CMD_STRETCH), {4, 4, 20, 20}, {28, 5, 82, 21}, {82, 5, 122, 21}},
        {"stretched in a bar", button, Parts(120, 24, 0, 0, false, 0, CMD_STRETCH), {4, 4, 20, 20}, {24, 5, 116, 21},
         {0, 5, 0, 5}},
    };
    for (const PartsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ItemParts p = LayoutItemParts(c.sizes, c.in);
        ExpectRect(c.image, p.image, "image");
        ExpectRect(c.text, p.text, "text");
        ExpectRect(c.secondary, p.secondary, "secondary");
    }
}

TEST(LayoutItemParts, AuxiliaryPartSitsBetweenImageAndText) {
    // In 80 x 30 each part is centred on its own height: the image top is 4 + (30 - 8 - 16 + 1) /
    // 2 = 7, the 22-high aux top is 4, and the aux sits U after the image at 24..34, with the text
    // U after it at 38.
    const ItemParts p = LayoutItemParts(Sizes(80, 30, 16, 16, 30, 16, 10, 22), Parts(80, 30));
    ExpectRect({4, 7, 20, 23}, p.image, "image");
    ExpectRect({24, 4, 34, 26}, p.aux, "aux");
    ExpectRect({38, 8, 68, 24}, p.text, "text");
}

struct LookCase {
    uint32_t flags;
    bool inPopup;
    int32_t background, textColour, alignment, bold, offset;
};

TEST(ItemDrawState, LaterStatesWin) {
    // Each row shows a later flag overriding an earlier one. Checked sets background 6 when
    // enabled and 7 when not. Hot sets background 1 and text colour 2 even when checked. Pressed
    // sets background 2 and a pressed offset of 1 even without hot. CMD_CENTER aligns only outside
    // popups.
    const LookCase cases[] = {
        {0, false, 0, 0, 0, 0, 0},
        {CMD_ENABLED, false, 0, 1, 0, 0, 0},
        {CMD_ENABLED | CMD_CHECKED, false, 6, 1, 0, 0, 0},
        {CMD_CHECKED, false, 7, 0, 0, 0, 0},
        {CMD_ENABLED | CMD_CHECKED | CMD_HOT, false, 1, 2, 0, 0, 0},
        {CMD_ENABLED | CMD_HOT | CMD_PRESSED, false, 2, 2, 0, 0, 1},
        {CMD_ENABLED | CMD_CHECKED | CMD_PRESSED, false, 2, 2, 0, 0, 1},
        {CMD_ENABLED | CMD_CENTER, false, 0, 1, 1, 0, 0},
        {CMD_ENABLED | CMD_CENTER, true, 0, 1, 0, 0, 0},
        {CMD_ENABLED | CMD_BOLD, true, 0, 1, 0, 1, 0},
    };
    for (const LookCase& c : cases) {
        // The flags are printed in hex because they are bit sets.
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags << (c.inPopup ? " in popup" : ""));
        const ItemLook look = ItemDrawState(c.flags, c.inPopup);
        EXPECT_EQ(c.background, look.background);
        EXPECT_EQ(c.textColour, look.textColour);
        EXPECT_EQ(c.alignment, look.alignment);
        EXPECT_EQ(c.bold, look.bold);
        EXPECT_EQ(c.offset, look.pressedOffset);
    }
}

TEST(ItemPointer, ArrowPartIsTheRightEnd) {
    // With width 100 and arrow 24 the arrow part starts at x = 76. x = 120, past the width, still
    // counts. An arrow width of 0 means no arrow part at all.
    EXPECT_FALSE(IsOverArrowPart(75, 100, 24));
    EXPECT_TRUE(IsOverArrowPart(76, 100, 24));
    EXPECT_TRUE(IsOverArrowPart(120, 100, 24));
    EXPECT_FALSE(IsOverArrowPart(99, 100, 0));
}

TEST(ItemPointer, DoubleClickTimeIsMeasuredAcrossTheTickWrap) {
    // The elapsed time must be below the limit: 200 is, while 500 and 600 are not. In the wrapped
    // case, 100 - 0xFFFFFF00 in unsigned 32-bit arithmetic is 356, which is under 500.
    EXPECT_TRUE(IsDoubleClickPress(1000, 800, 500));
    EXPECT_FALSE(IsDoubleClickPress(1000, 500, 500));
    EXPECT_FALSE(IsDoubleClickPress(1000, 400, 500));
    EXPECT_TRUE(IsDoubleClickPress(100, 0xFFFFFF00u, 500));
    // A "previous press" after this one (a clock set back) is no double click.
    EXPECT_FALSE(IsDoubleClickPress(5, 10, 500));
}

TEST(FormatItemToolTip, TooltipTextElseCaptionWithSecondary) {
    char out[260];
    // A non-empty tooltip text wins. Without one the caption is used, with the secondary text in
    // parentheses after it when there is one. An empty tooltip counts as none. A missing or empty
    // caption returns false, and for a null caption the output is an empty string.
    EXPECT_TRUE(FormatItemToolTip(out, sizeof(out), "Apply now", "Apply", "F5"));
    EXPECT_STREQ("Apply now", out);
    EXPECT_TRUE(FormatItemToolTip(out, sizeof(out), nullptr, "Apply", "F5"));
    EXPECT_STREQ("Apply (F5)", out);
    EXPECT_TRUE(FormatItemToolTip(out, sizeof(out), "", "Apply", nullptr));
    EXPECT_STREQ("Apply", out);
    EXPECT_FALSE(FormatItemToolTip(out, sizeof(out), nullptr, nullptr, "F5"));
    EXPECT_STREQ("", out);
    EXPECT_FALSE(FormatItemToolTip(out, sizeof(out), nullptr, "", "F5"));
}

TEST(FormatItemToolTip, LongTextsAreCutAt259Characters) {
    // The buffer is 16 bytes longer than the size passed in and is filled with 'x', so any write
    // past 260 would show at out[260].
    char out[260 + 16];
    std::memset(out, 'x', sizeof(out));
    const std::string caption(300, 'c'), secondary(50, 's');
    ASSERT_TRUE(FormatItemToolTip(out, 260, nullptr, caption.c_str(), secondary.c_str()));
    EXPECT_EQ(259u, std::string(out).size());
    // The caption alone fills all 259 characters, so nothing of the secondary text appears.
    EXPECT_EQ(caption.substr(0, 259), out);
    EXPECT_EQ('x', out[260]) << "nothing written past the buffer";
    const std::string tip(400, 't');
    ASSERT_TRUE(FormatItemToolTip(out, 260, tip.c_str(), nullptr, nullptr));
    EXPECT_EQ(259u, std::string(out).size());
    const std::string shortCaption(250, 'c');
    ASSERT_TRUE(FormatItemToolTip(out, 260, nullptr, shortCaption.c_str(), "Ctrl+Shift+F12"));
    // 250 + " (Ctrl+Sh" is 259 characters: the secondary text is cut partway, with no closing
    // parenthesis.
    EXPECT_EQ(shortCaption + " (Ctrl+Sh", out);
}

TEST(PopupSizes, ImageColumnAndWidthLineTheTextsUp) {
    // Each entry is given as width, height and image width. The expected widths fit width - image
    // width + column, taken over all entries: 120 - 16 + 28 = 132 is the widest of 128, 132 and
    // 108. For the single wide entry, 50 - 32 + 36 = 54. An empty list gives 0 for both.
    const PopupEntrySize entries[] = {{100, 24, 0}, {120, 24, 16}, {80, 22, 0}};
    const int32_t column = PopupImageColumn(entries, 3);
    EXPECT_EQ(28, column);
    EXPECT_EQ(132, PopupContentWidth(entries, 3, column));
    const PopupEntrySize wide[] = {{50, 20, 32}};
    EXPECT_EQ(36, PopupImageColumn(wide, 1));
    EXPECT_EQ(54, PopupContentWidth(wide, 1, 36));
    EXPECT_EQ(0, PopupImageColumn(entries, 0));
    EXPECT_EQ(0, PopupContentWidth(entries, 0, 28));
}

struct PlaceCase {
    const char* name;
    PartRect anchor;
    int32_t width, height;
    bool sideways;
    PartRect work;
    int32_t x, y;
};

TEST(PlacePopup, FlipsAtTheWorkAreaEdges) {
    const PartRect screen = {0, 0, 1024, 768};
    // Below an anchor the popup opens at (left, bottom). It moves to right - width when x + width
    // passes the work area, for example 980 - 200 = 780, and to top - height when y + height
    // passes it, for example 600 - 300 = 300. Sideways it opens at (right - 2, top - 2) and flips
    // to left - width, or to bottom - height. A result that would lie left of or above the work
    // area is held at its edge, giving 0. Exactly touching the edge, 824 + 200 = 1024, is not a
    // flip.
    const PlaceCase cases[] = {
        {"below, room enough", {100, 50, 180, 70}, 200, 300, false, screen, 100, 70},
        {"below, right edge: aligned to the anchor's right", {900, 50, 980, 70}, 200, 300, false, screen, 780, 70},
        {"below, bottom edge: above the anchor", {100, 600, 180, 620}, 200, 300, false, screen, 100, 300},
        {"below, both edges", {900, 600, 980, 620}, 200, 300, false, screen, 780, 300},
        {"exactly fitting is no flip", {824, 50, 900, 70}, 200, 698, false, screen, 824, 70},
        {"sideways, room enough", {100, 100, 300, 124}, 200, 300, true, screen, 298, 98},
        {"sideways, right edge: to the left", {800, 100, 1000, 124}, 200, 300, true, screen, 600, 98},
        {"sideways, bottom edge: bottoms aligned", {100, 600, 300, 624}, 200, 300, true, screen, 298, 324},
        {"context point at the bottom right corner", {1000, 700, 1000, 700}, 150, 200, false, screen, 850, 500},
        {"flipped past the left edge stays on the screen", {50, 50, 250, 70}, 200, 100, true, {0, 0, 300, 300}, 0,
         48},
        {"flipped past the top edge stays on the screen", {10, 100, 60, 120}, 100, 350, false, {0, 0, 1024, 400}, 10,
         0},
        {"second monitor", {1900, 300, 1980, 320}, 200, 100, false, {1024, 0, 2048, 768}, 1780, 320},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting at -1 makes an output the function never writes show as a failure.
        int32_t x = -1, y = -1;
        PlacePopup(c.anchor, c.width, c.height, c.sideways, c.work, &x, &y);
        EXPECT_EQ(c.x, x);
        EXPECT_EQ(c.y, y);
    }
}

TEST(PlacePopup, OriginIsWhereThePopupOpensBeforeFlipping) {
    int32_t x, y;
    // Same anchor as the first placement row: the origin below it is (left, bottom), and sideways
    // it is (right - 2, top - 2) = (178, 48), before any flip.
    PopupOrigin({100, 50, 180, 70}, false, &x, &y);
    EXPECT_EQ(100, x);
    EXPECT_EQ(70, y);
    PopupOrigin({100, 50, 180, 70}, true, &x, &y);
    EXPECT_EQ(178, x);
    EXPECT_EQ(48, y);
}

}  // namespace
