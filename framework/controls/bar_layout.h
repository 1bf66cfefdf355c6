// Window-free arithmetic of bars and dock bays: how thick a bar is, where a bar puts its items
// along its length (and which are left out for the additional-items menu), how a floating bar
// wraps its items into rows, how a dock bay stacks its bars in rows, shares each row's length
// among them and which splitter the pointer is over, and what a stored "(OMX)Bar" record may
// ask of a bar once it is read back. Plain numbers only, so every rule is checked without a
// window.
#pragma once
#include <cstddef>
#include <cstdint>

#include "item_layout.h"

// Bar flags, kept in the bar and stored in its record.
enum : uint16_t {
    kBarAtEnd = 0x2,            // placed at the end of its row (against the next bar or the row end)
    kBarStretched = 0x4,        // stretched to the next bar or the row end
    kBarSplitterSized = 0x8,    // its thickness is set by the row splitter
    kBarSystemMenu = 0x10,      // a floating bar's window has a system menu
    kBarVisible = 0x20,
    kBarPacked = 0x200,         // packed right after the previous bar; its computed position becomes x
};

// Sides of a framework window a bar docks on; -1 floats.
enum : int { kSideTop = 0, kSideBottom = 1, kSideLeft = 2, kSideRight = 3, kSideFloating = -1 };

constexpr int kDockRows = 16;
constexpr int32_t kSplitterSize = 4;      // the band after (top, left) or before (bottom, right) a row
constexpr int32_t kGripSize = 16;         // the size grip in the corner of a bottom or right bay
constexpr uint16_t kFloatingDockCode = 0xFFFF;
constexpr int32_t kEmptyBarLength = 20;   // a bar without items

// The dock code of a side of a framework window: side + 256 x window id.
inline uint16_t DockCodeOf(int side, uint16_t windowId) { return (uint16_t)(side + 256 * windowId); }
inline int SideOfDockCode(uint16_t dockCode) { return dockCode == kFloatingDockCode ? kSideFloating : (dockCode & 0xFF); }
inline bool IsVerticalSide(int side) { return side == kSideLeft || side == kSideRight; }

// ---- The items of one bar ----

// One item as the bar layout sees it. The flags are the command's (CMD_...), plus the item's
// own CMD_FILL (a tree fills its bar whatever its command says).
struct BarItemInput {
    uint32_t flags;
    bool separator;       // command type 4
    uint16_t id;          // command id, listed in the overflow when the item is left out
    int32_t width;
    int32_t height;
};

// Where an item goes: shown at rect (the bar window's client coordinates), or hidden.
struct BarItemPlace {
    bool shown;
    bool placed;          // got a place in the bar (the additional-items entry: something overflows)
    PartRect rect;
};

// The thickness a bar needs across its length: the largest item extent across (height, or
// width in a vertical bar) plus 1, plus 4 for the frame; 20 + 4 without items. The thickness
// is that minimum, or the stored thickness when the row splitter set it (kBarSplitterSized)
// and it is larger.
struct BarThicknessResult {
    int32_t minimum;
    int32_t thickness;
};
BarThicknessResult ComputeBarThickness(const BarItemInput* items, int count, int orientation, uint16_t barFlags,
                                       int32_t storedThickness);

struct BarLineResult {
    int32_t naturalLength;   // room for every item; also the bar's length
    int32_t minimumLength;   // room with every optional item left out (and the additional-items entry in)
    int overflowCount;       // ids in the overflow list before its 0xFFFF
};

// Lays the items of a horizontal (orientation 0) or vertical (1) bar out along its content
// rectangle. The last item is the additional-items entry: it shows only when something did
// not fit. Items that do not fit are left out from the last optional one backwards; their ids
// (never a separator first) go to overflow, ended by 0xFFFF (capacity: count + 1). Stretched
// items share the room that is left; CMD_FILL items take the content's whole extent across,
// the others are centred. Hidden items (CMD_HIDDEN) are hidden and take no room.
BarLineResult LayoutBarLine(const BarItemInput* items, int count, int orientation, const PartRect& content,
                            int32_t spacing, BarItemPlace* out, uint16_t* overflow, int overflowCapacity);

struct BarWrapResult {
    int32_t length;      // the floating bar's client width
    int32_t thickness;   // and height
};

// Lays the items of a floating bar out in rows no longer than length (the additional-items
// entry stays hidden: nothing is left out). A row ends before an item that does not fit any
// more, around a full-row item (CMD_FULLROW, as wide as the widest item and sharing the height
// the other rows leave of thickness), and before a separator that the next item would not fit
// behind; a separator that starts a row is drawn across the bar above it. Stretched items
// share what their row leaves of the widest item's width.
BarWrapResult LayoutBarWrap(const BarItemInput* items, int count, const PartRect& content, int32_t spacing,
                            int32_t length, int32_t thickness, BarItemPlace* out);

// ---- Dock bays ----

// One bar as its dock bay sees it. Lengths are along the bay, thickness across.
struct DockBar {
    uint16_t flags;        // kBar...; only visible bars (kBarVisible) take part
    uint16_t row;          // 0-15; moved down over empty rows by CompactRows
    int32_t x;             // position along the row; a packed bar gets its computed position here
    int32_t thickness;     // from ComputeBarThickness
    int32_t length;
    int32_t minimum;       // minimum length
    int32_t natural;       // natural length
    // Set by LayoutDockBay:
    bool placed;
    PartRect rect;         // in the bay's client coordinates
};

// The rows of a bay: each row as thick as its thickest visible bar; a row holding a bar whose
// thickness the splitter sets becomes -(t + 4) (a 4-pixel splitter goes with it); 0 ends the
// rows. Empty rows are removed by moving the bars of the rows above down. A row number of 16
// or more (a damaged record) is taken as the last row, never as an index past the rows.
void CompactRows(DockBar* bars, int count, int32_t rows[kDockRows]);

struct DockBayInput {
    int side;
    int32_t length;              // along the bay
    int32_t gripMode;            // -1 never, 0 possible, 1 shown now
    bool bottomBayHasBars;       // a visible bar of the same window is docked at the bottom
};

struct DockBayResult {
    int32_t thickness;           // the sum of the rows
    int32_t gripMode;            // 1 when the size grip shows
};

// CompactRows, then each row in turn: its bars ordered by x, kept apart, packed, end-aligned
// and stretched as their flags ask; what does not fit is taken from the gaps (last first),
// then from stretched bars, then from any bar (last first, each down to its minimum). The last
// row of a bay with a size grip is 16 pixels shorter. Sets each visible bar's rect.
DockBayResult LayoutDockBay(DockBar* bars, int count, const DockBayInput& in, int32_t rows[kDockRows]);

// The row whose splitter band holds depth (across the bay, client coordinates), or -1.
int SplitterAt(const int32_t rows[kDockRows], int side, int32_t depth);

// The band of row r's splitter along the bay's depth: [*from, *to). False when the row has
// no splitter.
bool SplitterBand(const int32_t rows[kDockRows], int side, int row, int32_t* from, int32_t* to);

// The thickness a splitter drag gives its row: the start thickness plus the movement across
// the bay (towards the window's inside for bottom and right bays), never below the thickest
// minimum of the row's bars.
int32_t DraggedRowThickness(int side, int32_t startThickness, int32_t movement, int32_t largestMinimum);

// Where a dragged bar goes in a bay, for the pointer at depth (across the bay, bay client
// coordinates): the row whose band holds it, or, before the first row (negative depth: the
// band inside a bottom or right bay) or past the last, a new row inserted at that index
// (*newRow set).
int RowAtDepth(const int32_t rows[kDockRows], int side, int32_t depth, bool* newRow);

// ---- The stored record ----

constexpr char kBarRecordName[] = "(OMX)Bar";   // followed by the bar id in decimal

#pragma pack(push, 1)
// "(OMX)Bar<id>": where a bar was, 16 bytes, eight u16.
struct BarRecord {
    uint16_t x;           // docked: along the row; floating: screen x (signed)
    uint16_t y;
    uint16_t length;
    uint16_t thickness;
    uint16_t windowId;
    uint16_t side;        // 0-3, or 0xFF floating (the low byte of the dock code)
    uint16_t row;         // 0-15
    uint16_t flags;
};
#pragma pack(pop)

static_assert(sizeof(BarRecord) == 16, "(OMX)Bar is 16 bytes");
static_assert(offsetof(BarRecord, x) == 0, "x at 0");
static_assert(offsetof(BarRecord, y) == 2, "y at 2");
static_assert(offsetof(BarRecord, length) == 4, "length at 4");
static_assert(offsetof(BarRecord, thickness) == 6, "thickness at 6");
static_assert(offsetof(BarRecord, windowId) == 8, "window id at 8");
static_assert(offsetof(BarRecord, side) == 10, "side at 10");
static_assert(offsetof(BarRecord, row) == 12, "row at 12");
static_assert(offsetof(BarRecord, flags) == 14, "flags at 14");

// Where a bar is, in the bar's own terms.
struct BarPlacement {
    int side;             // 0-3, or kSideFloating
    uint16_t row;
    int32_t x, y;         // floating: screen position, may be negative
    int32_t length, thickness;
    uint16_t flags;
};

BarRecord MakeBarRecord(const BarPlacement& placement, uint16_t windowId);
// A record read back, for the bar of that window: false when it cannot be used (another
// window's, or a side that is neither 0-3 nor floating); the row is held to 0-15.
bool ReadBarRecord(const BarRecord& record, uint16_t windowId, BarPlacement* out);
