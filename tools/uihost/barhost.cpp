// A test host for the toolkit's bars: a framework window with a bar on each side (every item
// type among them) and a floating bar, a swatch of a known colour to pick from, and answers to
// the questions of the tests that drive it (barhost_protocol.h). Its bars come back where they
// were left, so a test can restart it and look. Built with the tests, never shipped.
//   plexaro_barhost.exe [-SIZE WIDTH HEIGHT] [-RESET]
// -RESET ignores the places stored by earlier runs (the window's and the bars').
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "framework/controls/bar.h"
#include "framework/controls/color_items.h"
#include "framework/controls/dock_bay.h"
#include "framework/controls/list_item.h"
#include "framework/controls/slider_item.h"
#include "framework/controls/tree_item.h"
#include "framework/core/application.h"
#include "framework/core/startup.h"
#include "framework/window/frame_window.h"
#include "barhost_protocol.h"

namespace {

// The text id of the product name, given to InitApplication and listed first in g_texts.
constexpr uint16_t kTextProduct = 1;
constexpr char kSwatchClass[] = "PlexaroHostSwatch";
// Side of the square swatch in pixels; PlaceSwatch centres it in the frame's client area.
constexpr int kSwatchSize = 60;

// Shorthand for the empty strings of the records below. Each record has the id, then up to three
// strings, and items with no label (wells, palettes, brush sizes) carry only the third one. The
// table ends with kTextTableEnd.
#define N nullptr
TextRecord g_texts[] = {
    {kTextProduct, {"Plexaro"}},
    {kBarStandard, {"Standard", N, "Shows the standard bar"}},
    {kBarStatus, {"Status", N, "Shows the status bar"}},
    {kBarTools, {"Tools", N, "Shows the tools"}},
    {kBarExplorer, {"Explorer", N, "Shows the explorer"}},
    {kBarColors, {"Colors", N, "Shows the colours"}},
    {kHostItemNew, {"New", N, "Makes a new picture"}},
    {kHostItemOpen, {"Open", N, "Opens a picture"}},
    {kHostItemSave, {"Save", N, "Saves the picture"}},
    {kHostItemCut, {"Cut", N, "Nothing to cut"}},
    {kHostItemBold, {"Bold", N, "Bold text"}},
    {kHostItemDisk, {"#300@40Disk", N, "Disk space used"}},
    {kHostItemReady, {"Ready", N, "What the host does"}},
    {kHostItemView, {"View", N, "View options"}},
    {kHostItemZoom, {"Zoom", N, "Zoom level"}},
    {kHostItemBrush, {"Brush", N, "Brush size"}},
    {kHostItemWell, {N, N, "Foreground colour"}},
    {kHostItemWell2, {N, N, "Background colour"}},
    {kHostItemPalette, {N, N, "Colour palette"}},
    {kHostItemTree, {"Folders"}},
    {kHostItemList, {"Files"}},
    {kHostItemProgress, {"@70Progress", N, "Work done"}},
    {kHostItemDimmed, {"Dimmed", N, "Not available"}},
    {kHostItemRaised, {"Raised", N, "A raised label"}},
    {kHostItemHelp, {"Help", N, "Shows help"}},
    {kHostItemTitle, {"Colours", N, "The colour bar"}},
    {kHostItemLarge, {"Large Icons", N, "Large icons"}},
    {kHostItemDetails, {"Details", N, "Details"}},
    {kHostItemSize, {N, N, "Pen size"}},
    {kHostItemFloatWell, {N, N, "Fill colour"}},
    {kHostItemFloatPalette, {N, N, "More colours"}},
    {kHostItemApply, {"Apply", N, "Applies the colours"}},
    {kTextTableEnd, {}},
};
#undef N

// The program's values the items are bound to.
int32_t g_zoom[3] = {750, 500, 1000};
// Each array holds the current value, then the low and high end of its range; the protocol's
// 500..1000 and 1..40 match zoom and brush. The items receive a pointer to the array, and Answer
// reports element 0.
int32_t g_dimmed[3] = {20, 0, 100};
int32_t g_brush[3] = {8, 1, 40};
int32_t g_size[3] = {3, 1, 12};
// The value that a colour item is bound to. Style is 0 for every well except the second well of
// the left bar.
struct ColourValue {
    uint32_t colour;
    uint8_t style;
};
// Colours are written as 0xAARRGGBB, the same layout RegisterHostCommands uses to build the
// palette cells.
ColourValue g_well = {0xFF3366CC, 0};
ColourValue g_well2 = {0xFFF0C020, 1};
ColourValue g_floatWell = {0xFF20A0F0, 0};
// Cells 0..15 hold colours and element 17 holds the selected cell, with -1 for none.
uint32_t g_palette[18];
uint32_t g_floatPalette[18];

// The entries of the View menu, passed to that item as its data.
const uint16_t kViewEntries[] = {kHostItemLarge, kHostItemDetails, kChildListEnd};

// One command to register. What data points at depends on the type: a menu's entry list, a value
// array, a ColourValue, a palette, or the tree's window procedure.
struct HostCommand {
    uint16_t id;
    uint16_t type;
    uint32_t flags;
    uint16_t icon;    // icon resource of its image, 0 for none
    uintptr_t data;
    float widthFactor;
};

// Declared ahead because kCommands stores its address.
LRESULT CALLBACK TreeProc(HWND tree, UINT message, WPARAM wParam, LPARAM lParam);

// Registered in this order by RegisterHostCommands. A non-zero icon is added as an image under the
// command's own id.
const HostCommand kCommands[] = {
    {kHostItemNew, ITEM_BUTTON, CMD_TEXT | CMD_IMAGE, 50007, 0, 0},
    {kHostItemOpen, ITEM_BUTTON, CMD_TEXT | CMD_IMAGE, 50008, 0, 0},
    {kHostItemSave, ITEM_BUTTON, CMD_IMAGE, 50003, 0, 0},
    {kHostItemCut, ITEM_BUTTON, CMD_TEXT | CMD_IMAGE, 50005, 0, 0},
    {kHostItemBold, ITEM_BUTTON, CMD_TEXT | CMD_BOLD | CMD_CHECKED, 0, 0, 0},
    {kHostItemDisk, ITEM_STATIC, CMD_TEXT, 0, 0, 11.0f},
    {kHostItemReady, ITEM_STATIC, CMD_TEXT | CMD_SPLITPRESSED, 0, 0, 0},
    {kHostItemView, ITEM_MENU, CMD_TEXT, 0, reinterpret_cast<uintptr_t>(kViewEntries), 0},
    {kHostItemZoom, ITEM_SLIDER, CMD_TEXT, 0, reinterpret_cast<uintptr_t>(g_zoom), 0},
    {kHostItemBrush, ITEM_BRUSHSIZE, 0, 0, reinterpret_cast<uintptr_t>(g_brush), 0},
    {kHostItemWell, ITEM_COLOR, 0, 0, reinterpret_cast<uintptr_t>(&g_well), 0},
    {kHostItemWell2, ITEM_COLOR, 0, 0, reinterpret_cast<uintptr_t>(&g_well2), 0},
    {kHostItemPalette, ITEM_PALETTE, 0, 0, reinterpret_cast<uintptr_t>(g_palette), 0},
    {kHostItemTree, ITEM_TREE, CMD_STRETCH, 0, reinterpret_cast<uintptr_t>(TreeProc), 0},
    {kHostItemList, ITEM_LIST, CMD_FILL | CMD_STRETCH | CMD_KEEPSIZE, 0, 0, 0},
    {kHostItemProgress, ITEM_STATIC, CMD_TEXT | CMD_STRETCH, 0, 0, 11.0f},
    {kHostItemDimmed, ITEM_SLIDER, CMD_TEXT, 0, reinterpret_cast<uintptr_t>(g_dimmed), 0},
    {kHostItemRaised, ITEM_STATIC, CMD_TEXT | CMD_SPLIT | CMD_CENTER, 0, 0, 0},
    {kHostItemHelp, ITEM_BUTTON, CMD_TEXT, 0, 0, 0},
    {kHostItemTitle, ITEM_STATIC, CMD_TEXT | CMD_BOLD | CMD_FULLROW | CMD_CENTER, 0, 0, 0},
    {kHostItemLarge, ITEM_BUTTON, CMD_TEXT | CMD_CHECKED, 0, 0, 0},
    {kHostItemDetails, ITEM_BUTTON, CMD_TEXT, 0, 0, 0},
    {kHostItemSize, ITEM_BRUSHSIZE, 0, 0, reinterpret_cast<uintptr_t>(g_size), 0},
    {kHostItemFloatWell, ITEM_COLOR, 0, 0, reinterpret_cast<uintptr_t>(&g_floatWell), 0},
    {kHostItemFloatPalette, ITEM_PALETTE, 0, 0, reinterpret_cast<uintptr_t>(g_floatPalette), 0},
    {kHostItemApply, ITEM_BUTTON, CMD_TEXT, 0, 0, 0},
};

// The items of each bar, in order, ending with kChildListEnd. 61440 and 61441 are not in
// kCommands.
const uint16_t kStandardItems[] = {kHostItemNew,  kHostItemOpen, kHostItemSave,  61440,          kHostItemCut,
                                   kHostItemBold, 61440,         kHostItemDisk,  kHostItemReady, kHostItemView,
                                   kHostItemHelp, kChildListEnd};
const uint16_t kStatusItems[] = {kHostItemProgress, 61440, kHostItemZoom, kHostItemDimmed, kHostItemBrush, kChildListEnd};
const uint16_t kToolsItems[] = {kHostItemSize, kHostItemWell, kHostItemWell2, 61440, kHostItemPalette, kHostItemRaised,
                                kChildListEnd};
const uint16_t kExplorerItems[] = {kHostItemTree, kHostItemList, kChildListEnd};
const uint16_t kColorsItems[] = {kHostItemTitle, kHostItemFloatWell, kHostItemFloatPalette, 61441, kHostItemApply,
                                 kChildListEnd};

// The list's entries; the item data of each list row points at one.
struct FileEntry {
    // The id is what kBarAskList returns for a row, so a test can tell the rows apart after
    // sorting.
    int id;
    const char* name;
    int size;
};
// These rows are in order neither by name nor by size.
const FileEntry kFiles[] = {{1, "beta.png", 300}, {2, "alpha.bmp", 120}, {3, "delta.jpg", 50}, {4, "gamma.gif", 900}};

// What the host has seen.
struct Seen {
    // Keyed by command id, except codes, which is keyed by list notification code. operator[]
    // inserts a zero, so asking about an unseen id answers 0.
    std::map<uint16_t, int> commands, changes, codes, repeats;
    std::map<uint16_t, LPARAM> lastParam;
    std::map<uint16_t, int32_t> lastValue;
} g_seen;

HWND g_frame = nullptr;
HWND g_swatch = nullptr;

// Where the last mouse message this thread took from its queue had the pointer. Under Wine a
// late motion event can leave the pointer where no message ever reported it, so a test asks
// for this before it counts on a move having arrived.
POINT g_lastMouse = {-1, -1};
HHOOK g_mouseHook = nullptr;

// A hook on this thread only; it sees each mouse message as the thread takes it from its queue. It
// keeps that message's screen point and always passes the message on.
LRESULT CALLBACK MouseHookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && lParam) g_lastMouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam)->pt;
    return CallNextHookEx(g_mouseHook, code, wParam, lParam);
}

// Searches every item of every bar in turn and returns the first one with the id. Null bars are
// skipped, and the result is null when nothing matches.
CUIItem* ItemOf(uint16_t id) {
    CApplication& app = App();
    for (int i = 0; i < app.bars.Count(); ++i) {
        CBar* bar = app.bars[i];
        for (int k = 0; bar && k < bar->items.Count(); ++k)
            if (bar->items[k]->commandId == id) return bar->items[k];
    }
    return nullptr;
}

// The cast holds because kHostItemList is registered as ITEM_LIST.
CList* FileList() { return static_cast<CList*>(ItemOf(kHostItemList)); }

// Empties the list box and adds the four entries again, each one's address as its item data. It is
// also called after a sort change so the rows pass through WM_COMPAREITEM anew, and it does
// nothing before the list window exists.
void FillList() {
    CList* list = FileList();
    if (!list || !list->listWindow) return;
    SendMessageA(list->listWindow, LB_RESETCONTENT, 0, 0);
    for (const FileEntry& file : kFiles)
        SendMessageA(list->listWindow, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(&file));
}

// Sorts by size for column 1 and by name for any other column, reversed when sortDirection is -1.
// The strcmp result is clamped to -1, 0 or 1. For example, beta against alpha by name gives 1, or
// -1 when descending.
int CompareFiles(const FileEntry* a, const FileEntry* b) {
    CList* list = FileList();
    const int column = list ? list->sortColumn : 0;
    const int direction = list && list->sortDirection == -1 ? -1 : 1;
    int order;
    if (column == 1) order = a->size < b->size ? -1 : a->size > b->size ? 1 : 0;
    else order = strcmp(a->name, b->name);
    if (order > 0) order = 1;
    if (order < 0) order = -1;
    return order * direction;
}

void DrawFile(const DRAWITEMSTRUCT* draw) {
    CList* list = FileList();
    // An itemID of -1 means the list box has no rows, so there is nothing to draw.
    if (!list || draw->itemID == (UINT)-1) return;
    const FileEntry* file = reinterpret_cast<const FileEntry*>(draw->itemData);
    const bool selected = (draw->itemState & ODS_SELECTED) != 0;
    FillRect(draw->hDC, &draw->rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetBkMode(draw->hDC, TRANSPARENT);
    SetTextColor(draw->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    HGDIOBJ font = SelectObject(draw->hDC, App().painter.systemFont);
    // Draws at most two columns, using the list's column edges inset by 3 pixels. For example,
    // gamma's size is drawn right-aligned as "900 KB".
    for (int c = 0; c < list->columns.Count() && c < 2; ++c) {
        char text[32];
        if (c == 0) snprintf(text, sizeof(text), "%s", file->name);
        else snprintf(text, sizeof(text), "%d KB", file->size);
        RECT cell = {list->columns[c].left + 3, draw->rcItem.top, list->columns[c].left + list->columns[c].width - 3,
                     draw->rcItem.bottom};
        DrawTextA(draw->hDC, text, -1, &cell, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | (c == 1 ? DT_RIGHT : 0));
    }
    // Puts back the font the DC had so that the caller's DC is left unchanged.
    SelectObject(draw->hDC, font);
}

// Runs before the tree control's own procedure. A WM_CREATE with both parameters zero fills the
// tree; a WM_CREATE from the system has a CREATESTRUCT in lParam, so this branch does not run for
// it.
LRESULT CALLBACK TreeProc(HWND tree, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE && wParam == 0 && lParam == 0) {
        const char* folders[] = {"Desktop", "Pictures", "Holidays", "Drawings"};
        HTREEITEM parent = TVI_ROOT;
        for (int i = 0; i < 4; ++i) {
            TVINSERTSTRUCTA insert = {};
            insert.hParent = parent;
            insert.hInsertAfter = TVI_LAST;
            insert.item.mask = TVIF_TEXT;
            insert.item.pszText = const_cast<char*>(folders[i]);
            // Inserts go straight to the previous procedure so they do not come back through here.
            HTREEITEM item = reinterpret_cast<HTREEITEM>(CTree::CallPrevious(tree, TVM_INSERTITEMA, 0,
                                                                             reinterpret_cast<LPARAM>(&insert)));
            // Desktop is the root and Pictures sits under it. Holidays and Drawings both go under
            // Pictures, because parent stops changing after i is 1.
            if (i < 2) parent = item;
        }
        return 0;
    }
    return CTree::CallPrevious(tree, message, wParam, lParam);
}

LRESULT CALLBACK SwatchProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        if (HDC dc = BeginPaint(hwnd, &paint)) {
            RECT client;
            GetClientRect(hwnd, &client);
            // A brush is made and deleted on each paint, so the swatch holds no GDI object between
            // paints.
            HBRUSH brush = CreateSolidBrush(kSwatchColour);
            FillRect(dc, &client, brush);
            DeleteObject(brush);
            EndPaint(hwnd, &paint);
        }
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Answers the protocol's questions with plain numbers, because they arrive from another process.
// Window handles are returned as numbers too.
LRESULT Answer(UINT message, WPARAM wParam, LPARAM lParam) {
    CApplication& app = App();
    switch (message) {
        case kBarAskCommands: {
            const uint16_t id = (uint16_t)wParam;
            // Any lParam above 2 answers the count of list codes, with wParam taken as the code.
            if (lParam == 0) return g_seen.commands[id];
            if (lParam == 1) return g_seen.changes[id];
            if (lParam == 2) return g_seen.lastParam[id];
            return g_seen.codes[id];
        }
        case kBarAskValue:
            switch (wParam) {
                case kValueZoom: return g_zoom[0];
                case kValueBrush: return g_brush[0];
                case kValueSize: return g_size[0];
                case kValueWell: return (LRESULT)g_well.colour;
                // The index of the selected cell, or -1 when none is selected.
                case kValuePaletteSelected: return (int32_t)g_palette[17];
                case kValuePaletteCell: return lParam >= 0 && lParam < 16 ? (LRESULT)g_palette[lParam] : -1;
                case kValueFloatWell: return (LRESULT)g_floatWell.colour;
                case kValueDimmed: return g_dimmed[0];
                default: return -1;
            }
        case kBarAskBar: {
            CBar* bar = FindBar((uint16_t)wParam);
            if (!bar) return -1;
            switch (lParam) {
                case kBarFieldWindow: return reinterpret_cast<LRESULT>(bar->window);
                case kBarFieldSide: return bar->side;
                case kBarFieldRow: return bar->row;
                case kBarFieldFlags: return bar->flags;
                case kBarFieldX: return bar->x;
                case kBarFieldY: return bar->y;
                case kBarFieldThickness: return bar->thickness;
                case kBarFieldMinimumThickness: return bar->minimumThickness;
                default: return -1;
            }
        }
        // wParam picks one of the frame's first four bays. lParam 3 and up give row lParam - 3 (4
        // gives rows[1]), and rows past kDockRows give 0.
        case kBarAskBay: {
            CFrameWindow* frame = app.FindFrameWindowById(kBarHostWindowId);
            if (!frame || wParam >= 4 || (int)wParam >= frame->items.Count()) return -1;
            CDockBay* bay = frame->items[(int)wParam];
            if (lParam == 0) return reinterpret_cast<LRESULT>(bay->window);
            if (lParam == 1) return bay->thickness;
            if (lParam == 2) return bay->gripMode;
            return lParam - 3 < kDockRows ? bay->rows[lParam - 3] : 0;
        }
        case kBarAskList: {
            CList* list = FileList();
            if (!list) return -1;
            switch (wParam) {
                case 0: return SendMessageA(list->listWindow, LB_GETCOUNT, 0, 0);
                case 1: {
                    const LRESULT data = SendMessageA(list->listWindow, LB_GETITEMDATA, (WPARAM)lParam, 0);
                    // An index outside the list gives LB_ERR, which is answered as -1.
                    return data == LB_ERR || !data ? -1 : reinterpret_cast<const FileEntry*>(data)->id;
                }
                case 2: return list->sortColumn;
                case 3: return list->sortDirection;
                case 4: return reinterpret_cast<LRESULT>(list->headerWindow);
                case 5: return reinterpret_cast<LRESULT>(list->listWindow);
                default: return -1;
            }
        }
        case kBarAskItem: {
            CUIItem* item = ItemOf((uint16_t)wParam);
            return item ? reinterpret_cast<LRESULT>(item->hostWindow) : 0;
        }
        case kBarAskOverflow: {
            CBar* bar = FindBar((uint16_t)wParam);
            if (!bar || !bar->overflow) return -1;
            // Walks from the start up to the asked index, so any index past the terminator answers
            // kChildListEnd. For example, with {a, b, end}, index 5 stops at index 2.
            for (LPARAM i = 0; i <= lParam; ++i)
                if (bar->overflow[i] == kChildListEnd) return kChildListEnd;
            return bar->overflow[lParam];
        }
        case kBarAskSwatch:
            return reinterpret_cast<LRESULT>(g_swatch);
        case kBarResetCounts:
            // Clears every count and every remembered value, so the next repeat check starts
            // fresh.
            g_seen = Seen();
            return 0;
        case kBarAskFlags: {
            CommandRecord record;
            // GetCommand returns 0 on success; any other result is answered as -1.
            return app.commands.GetCommand((uint16_t)wParam, &record) == 0 ? (LRESULT)record.flags : -1;
        }
        case kBarAskThumb: {
            CUIItem* item = ItemOf((uint16_t)wParam);
            if (!item || item->classType != kClassSlider) return -1;
            const RECT& thumb = static_cast<CSlider*>(item)->thumb;
            // Packs the centre as x in the low 16 bits and y in the high 16 bits. A thumb spanning
            // 10..30 and 4..12 gives x 20 and y 8.
            return MAKELONG((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
        }
        case kBarAskCell: {
            CUIItem* item = ItemOf((uint16_t)wParam);
            if (!item || item->classType != kClassPalette || lParam < 0 || lParam >= 16) return -1;
            const RECT& cell = static_cast<CPalette*>(item)->cells[lParam];
            return MAKELONG((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        }
        case kBarAskRepeats:
            return g_seen.repeats[(uint16_t)wParam];
        case kBarAskCursor: {
            POINT at = {};
            GetCursorPos(&at);
            return MAKELONG(at.x, at.y);
        }
        case kBarAskLastMouse:
            return MAKELONG(g_lastMouse.x, g_lastMouse.y);
        default:
            return 0;
    }
}

// Centres the swatch in the frame's client area: an area of 0..700 by 0..400 puts it at 320, 170.
// It is called again on every kMsgLayoutChanged.
void PlaceSwatch() {
    CFrameWindow* frame = App().FindFrameWindowById(kBarHostWindowId);
    if (!frame || !g_swatch) return;
    const RECT& area = frame->clientArea;
    SetWindowPos(g_swatch, nullptr, (area.left + area.right - kSwatchSize) / 2, (area.top + area.bottom - kSwatchSize) / 2,
                 kSwatchSize, kSwatchSize, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The frame window's procedure, given to CreateFrameWindow. Whatever does not return early goes on
// to the framework's chained procedure.
LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case UIM_COMMAND: {
            const uint16_t id = LOWORD(wParam);
            const uint16_t code = HIWORD(wParam);
            // These list notifications are counted by code rather than by id and are not passed
            // on. A sort change refills the list so the new order shows.
            if (code == kListSortChanged || code == kListCommand || code == kListDoubleClick ||
                code == kListRightClick) {
                ++g_seen.codes[code];
                if (code == kListSortChanged) FillList();
                return 0;
            }
            ++g_seen.commands[id];
            g_seen.lastParam[id] = lParam;
            if (lParam == 1) {
                // A value command must bring a new value: the same one twice is a repeat.
                ++g_seen.changes[id];
                // Only zoom and dimmed report their bound value; every other item counts as 0, so
                // its second value command is always a repeat.
                const int32_t value = id == kHostItemZoom ? g_zoom[0] : id == kHostItemDimmed ? g_dimmed[0] : 0;
                auto last = g_seen.lastValue.find(id);
                if (last != g_seen.lastValue.end() && last->second == value) ++g_seen.repeats[id];
                g_seen.lastValue[id] = value;
            }
            break;   // the framework carries out its own window-menu and bar commands
        }
        case WM_COMPAREITEM: {
            const COMPAREITEMSTRUCT* compare = reinterpret_cast<const COMPAREITEMSTRUCT*>(lParam);
            return CompareFiles(reinterpret_cast<const FileEntry*>(compare->itemData1),
                                reinterpret_cast<const FileEntry*>(compare->itemData2));
        }
        case WM_DRAWITEM:
            // Only the file list is drawn here, and returning 1 tells the sender the item was
            // drawn.
            if (wParam == kHostItemList) {
                DrawFile(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
                return 1;
            }
            break;
        case kMsgLayoutChanged:
            PlaceSwatch();
            break;
        case WM_CLOSE:
            // Ends the message loop in WinMain; the chained procedure still receives the close.
            PostQuitMessage(0);
            break;
        default:
            // The questions are the contiguous range WM_APP+201 to WM_APP+215.
            if (message >= kBarAskCommands && message <= kBarAskLastMouse) return Answer(message, wParam, lParam);
            break;
    }
    return CallWindowProcA(App().chainedWindowProc, hwnd, message, wParam, lParam);
}

// Adds each command's image before registering the command, and stops at the first failure, which
// makes WinMain exit with 2. It then disables Cut and Dimmed and fills both palettes.
bool RegisterHostCommands(CApplication& app) {
    for (const HostCommand& c : kCommands) {
        if (c.icon && app.painter.AddImage(c.id, c.icon, 0, 0) < 0) return false;
        if (app.commands.RegisterCommand(c.id, c.type, c.flags, c.icon ? c.id : 0, c.id, c.data, c.widthFactor) < 0)
            return false;
    }
    app.commands.EnableCommand(kHostItemCut, false);
    app.commands.EnableCommand(kHostItemDimmed, false);
    // The palette's cells: a spread of hues, none selected yet.
    for (int k = 0; k < 16; ++k) {
        // Cell 1 is r 16, g 243, b 53, which gives 0xFF10F335. Cell 15 is r 240, g 75, b 27, which
        // gives 0xFFF04B1B. Each part stays within a byte.
        const uint32_t r = (uint32_t)(k * 16), g = (uint32_t)(255 - k * 12), b = (uint32_t)((k * 53) % 256);
        g_palette[k] = g_floatPalette[k] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
    g_palette[17] = g_floatPalette[17] = (uint32_t)-1;
    return true;
}

// One bar to create. Docked bars leave x, y, length and thickness at 0. The floating bar sets all
// four, and the explorer sets only its thickness, 180.
struct BarPlan {
    uint16_t id;
    const uint16_t* items;
    int side;
    uint16_t row;
    uint16_t flags;
    int32_t x, y, length, thickness;
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand) {
    InitCommonControls();
    // A non-zero result from InitApplication becomes the exit code.
    int started = InitApplication(instance, kTextProduct, g_texts, 1, 1, commandLine, showCommand);
    if (started != 0) return started;
    CApplication& app = App();
    if (!RegisterHostCommands(app)) return 2;
    // This is how -RESET takes effect, set before any window or bar is made.
    if (app.FindArgument("-RESET") >= 0) app.stampChanged = 1;
    const int at = app.CreateFrameWindow(kBarHostWindowId, HostProc, kBarHostCaption, 1,
                                         kWindowResizable | kWindowOnTaskbar, 40, 40, 760, 520);
    if (at < 0) return 3;
    CFrameWindow* frame = app.windows[at];
    g_frame = frame->window;
    // Thread-local hook, so no module handle is needed.
    g_mouseHook = SetWindowsHookExA(WH_MOUSE, MouseHookProc, nullptr, GetCurrentThreadId());

    WNDCLASSA swatchClass = {};
    swatchClass.lpfnWndProc = SwatchProc;
    swatchClass.hInstance = instance;
    swatchClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    swatchClass.lpszClassName = kSwatchClass;
    RegisterClassA(&swatchClass);
    // The swatch is made after the frame exists because it is the frame's child; PlaceSwatch
    // positions it later.
    g_swatch = CreateWindowExA(0, kSwatchClass, "", WS_CHILD | WS_VISIBLE, 0, 0, kSwatchSize, kSwatchSize, g_frame,
                               nullptr, instance, nullptr);

    const uint16_t visible = kBarVisible;
    const BarPlan plans[] = {
        {kBarStandard, kStandardItems, kSideTop, 0, visible, 0, 0, 0, 0},
        {kBarStatus, kStatusItems, kSideBottom, 0, (uint16_t)(visible | kBarStretched), 0, 0, 0, 0},
        {kBarTools, kToolsItems, kSideLeft, 0, visible, 0, 0, 0, 0},
        {kBarExplorer, kExplorerItems, kSideRight, 0, (uint16_t)(visible | kBarStretched | kBarSplitterSized), 0, 0, 0,
         180},
        {kBarColors, kColorsItems, kSideFloating, 0, (uint16_t)(visible | kBarSystemMenu), 820, 80, 150, 80},
    };
    for (const BarPlan& plan : plans) {
        BarDefinition definition = {plan.id,   kBarHostWindowId, plan.id, plan.items,      plan.flags,
                                    plan.side, plan.row,         plan.x,  plan.y,          plan.length,
                                    plan.thickness};
        CBar* bar = nullptr;
        const int made = CreateBar(definition, &bar);
        // Gives exit code 100 plus the last two digits: 7 gives 107, 123 gives 123, and -5 gives
        // 95.
        if (made != 0) return 100 + made % 100;
        // FileList finds the list through the bars, so it can be set up only once this bar exists.
        // Relayout then applies the new size and columns.
        if (plan.id == kBarExplorer) {
            // The list is as large as the program makes it; its columns and rows are the program's.
            CList* list = FileList();
            if (list) {
                list->width = 170;
                list->height = 140;
                list->AddColumn("Name", 100);
                list->AddColumn("Size", 64);
                list->SetSortColumn(0, 1);
                FillList();
                bar->Relayout();
            }
        }
    }

    int width = 0, height = 0;
    const int size = app.FindArgument("-SIZE");
    // -SIZE needs two values. atoi gives 0 for text that is not a number, and then the size is
    // ignored.
    if (size >= 0 && app.arguments.ValueCount(size) >= 2) {
        width = atoi(app.arguments.Value(size, 0));
        height = atoi(app.arguments.Value(size, 1));
    }
    frame->Show(SW_SHOWNORMAL, SW_SHOWNORMAL);
    if (width > 0 && height > 0) {
        RECT r;
        GetWindowRect(g_frame, &r);
        // Keeps the window's current top-left corner and changes only its size.
        frame->Move(r.left, r.top, width, height, false);
    }
    frame->Relayout();

    MSG message;
    // Stops on WM_QUIT, where GetMessage returns 0, and also on an error, where it returns -1.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    app.CloseMenus(nullptr);
    if (g_mouseHook) UnhookWindowsHookEx(g_mouseHook);
    return 0;
}
