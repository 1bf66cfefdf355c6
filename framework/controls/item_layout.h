// Window-free arithmetic of the toolkit's items and popups: measuring an item from the sizes
// of its parts, placing the parts inside the item, the drawing state that the command flags
// ask for, and where a popup opens. Plain numbers and rectangles only, so every rule can be
// checked without a window.
#pragma once
#include <cstddef>
#include <cstdint>

// A rectangle laid out like the system's RECT (left, top, right, bottom).
struct PartRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// "Not measured yet": a size a class did not preset in its own measuring.
constexpr int32_t kSizeNotSet = -1;

// The minimum content height of any item's text part.
constexpr int32_t kMinimumTextHeight = 16;

// What goes into measuring an item. The class's own sizes (preset by its MeasureContent,
// kSizeNotSet where it left them) come first; the image, caption and secondary sizes are
// what the painter reported for the command's image and texts (0 x 0 when there is none).
struct MeasureInput {
    uint32_t flags;              // the command's flags
    bool inPopup;
    int32_t unit;                // the painter's spacing unit
    float widthFactor;
    float heightFactor;
    // Preset by the class, or kSizeNotSet.
    int32_t imageWidth, imageHeight;
    int32_t textWidth, textHeight;
    // Preset by the class, 0 when it has none.
    int32_t auxWidth, auxHeight;
    int32_t arrowWidth;
    int32_t extraHeight;
    // The painter's measurements.
    int32_t commandImageWidth, commandImageHeight;
    int32_t captionWidth, captionHeight;
    int32_t secondaryWidth, secondaryHeight;
};

// The measured item: its size and the size of each part.
struct ItemSizes {
    int32_t width, height;
    int32_t imageWidth, imageHeight;
    int32_t auxWidth, auxHeight;
    int32_t textWidth, textHeight;
    int32_t secondaryWidth, secondaryHeight;
    int32_t arrowWidth;
    int32_t extraHeight;
    int32_t imageColumn;
};

// Which parts the item shows and how large it is: the image with CMD_IMAGE, the caption with
// CMD_TEXT or (in a popup, without an auxiliary part) always, the secondary text in popups
// only; the caption grows by the command's factors and is at least 16 pixels high; every
// part is separated by the spacing unit, the secondary text by four.
ItemSizes MeasureItemSizes(const MeasureInput& in);

// Where the parts of an item go inside its client rectangle (0, 0, width, height).
struct ItemParts {
    PartRect image;
    PartRect text;
    PartRect aux;
    PartRect secondary;
};

struct PartsInput {
    int32_t clientWidth;         // the client rectangle's right edge
    int32_t clientHeight;        // and bottom edge
    int32_t offset;              // 1 while pressed: the content moves down and right
    int32_t alignment;           // 1 = centred (outside popups only)
    bool inPopup;
    int32_t parentImageColumn;   // in a popup: the popup's image column, where all texts start
    uint32_t flags;              // the item's copy of the command flags (CMD_STRETCH)
    int32_t unit;
};

ItemParts LayoutItemParts(const ItemSizes& sizes, const PartsInput& in);

// How an item draws for the command flags.
struct ItemLook {
    int32_t background;    // background kind of the painter
    int32_t textColour;    // colour code: 0 disabled, 1 text, 2 highlighted
    int32_t alignment;     // 1 centred
    int32_t bold;
    int32_t pressedOffset; // 1 when pressed
};

ItemLook ItemDrawState(uint32_t flags, bool inPopup);

// The pointer (x in the item's client coordinates) is over the arrow part at the right end.
bool IsOverArrowPart(int32_t x, int32_t clientWidth, int32_t arrowWidth);

// A press at tick now, with the previous press of the same button at last, is the second
// press of a double click. Ticks wrap, so the difference is taken unsigned.
bool IsDoubleClickPress(uint32_t now, uint32_t last, uint32_t doubleClickTime);

// The tooltip text of an item into out[size], cut to size - 1 characters: the tooltip text
// when there is one, else the caption, followed by " (secondary)" when there is a secondary
// text. False (and out empty) when there is neither a tooltip text nor a caption.
bool FormatItemToolTip(char* out, size_t size, const char* toolTip, const char* caption, const char* secondary);

// ---- Popups ----

// Popup frame: the entries sit this many pixels inside the popup on every side.
constexpr int32_t kPopupMargin = 3;

struct PopupEntrySize {
    int32_t width;
    int32_t height;
    int32_t imageColumn;
};

// The popup's image column: the first entry's height, or any entry's larger image column,
// plus 4. 0 without entries.
int32_t PopupImageColumn(const PopupEntrySize* entries, int count);
// The width every entry gets: the widest entry once its text is moved to the image column.
int32_t PopupContentWidth(const PopupEntrySize* entries, int count, int32_t imageColumn);

// Where a popup of this size opens for the anchor (screen coordinates): below the anchor, or
// beside it (sideways) for an entry of a popup or of a column of menu entries. A popup that
// would leave the work area's right or bottom edge flips to the other side of the anchor; one
// that would then start left of or above the work area is moved back to its left or top edge.
void PlacePopup(const PartRect& anchor, int32_t width, int32_t height, bool sideways, const PartRect& work,
                int32_t* x, int32_t* y);
// The point the work area is looked up for: where the popup opens before any flipping.
void PopupOrigin(const PartRect& anchor, bool sideways, int32_t* x, int32_t* y);
