// The item classes beside buttons and menus, in this process: labels with prefixes,
// separators, sliders, trees, lists and the colour, palette and brush-size items, on a strip
// of a framework window, driven with the host windows' own messages.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "framework/controls/color_items.h"
#include "framework/controls/colors.h"
#include "framework/controls/list_item.h"
#include "framework/controls/painter.h"
#include "framework/controls/slider_item.h"
#include "framework/controls/tree_item.h"
#include "framework/core/application.h"
#include "framework/window/frame_window.h"
#include "tests/support/cursor.h"
#include "tests/support/temp_folder.h"

namespace {

// Command ids the tests register through Register; TearDown removes every id still in registered_,
// so each test can reuse them. kImage is an image id instead, added to the painter once in
// SetUpTestSuite and named by the "#" prefix in a caption such as "#4112@40Disk".
enum : uint16_t {
    kStatic = 4101,
    kGap = 4102,
    kLine = 4103,
    kSlider = 4104,
    kNoValue = 4105,
    kTree = 4106,
    kNoProcedure = 4107,
    kList = 4108,
    kWell = 4109,
    kPalette = 4110,
    kBrush = 4111,
    kImage = 4112,   // an image for the "#" prefix
};

// The strip fills its background with this colour, so tests that count it can tell pixels the
// parent showed through from pixels an item drew.
constexpr COLORREF kStripColour = RGB(1, 2, 3);

// One UIM_COMMAND as the owner received it; Commands() filters these by the id in LOWORD(wParam)
// and by lParam.
struct Sent {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Sent> g_sent;
// Texts the owner returns for UIM_GETTEXT, keyed by command id and indexed by lParam; filled by
// Register and cleared in SetUp, so the pointers must stay valid while an item can ask for them.
std::map<uint16_t, std::vector<const char*>> g_texts;
int g_compares = 0;

// Owner procedure of the frame window: it records commands, serves captions from g_texts and
// compares list items by their item data, counting every compare; all other messages go on to the
// application's chained procedure.
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case UIM_COMMAND:
            g_sent.push_back({message, wParam, lParam});
            return 0;
        case UIM_GETTEXT: {
            auto found = g_texts.find(static_cast<uint16_t>(wParam));
            // An unknown id or an index outside the list yields 0 as the text; with one caption
            // registered, index 0 returns it and index 1 returns 0.
            if (found == g_texts.end() || lParam < 0 || static_cast<size_t>(lParam) >= found->second.size()) return 0;
            return reinterpret_cast<LRESULT>(found->second[lParam]);
        }
        case WM_COMPAREITEM: {
            ++g_compares;
            const COMPAREITEMSTRUCT* compare = reinterpret_cast<const COMPAREITEMSTRUCT*>(lParam);
            // Three-way comparison of item data, so a sorted list comes out ascending: data 3, 1,
            // 2 end up as 1, 2, 3.
            return compare->itemData1 < compare->itemData2 ? -1 : compare->itemData1 > compare->itemData2 ? 1 : 0;
        }
    }
    return CallWindowProcA(App().chainedWindowProc, window, message, wParam, lParam);
}

// A window that holds items and paints a known colour behind them.
LRESULT CALLBACK StripProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Both open-menu queries are answered with 0, so the strip never reports an open menu to the
    // items on it.
    switch (message) {
        case UIM_SETOPENMENU:
            return 0;
        case UIM_GETOPENMENU:
            return 0;
        // wParam is the DC to fill; lParam's low and high words are read as signed and subtracted
        // from the strip's client rect, so with (10, 10) the filled rect starts at (-10, -10) and
        // the strip colour lines up under the item.
        case UIM_PAINTBACKGROUND: {
            RECT client;
            GetClientRect(hwnd, &client);
            OffsetRect(&client, -(SHORT)LOWORD(lParam), -(SHORT)HIWORD(lParam));
            // A brush is made and deleted on each request, so repeated paints hold no GDI object.
            HBRUSH brush = CreateSolidBrush(kStripColour);
            FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
            DeleteObject(brush);
            return 0;
        }
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Counts the creates TreeProc handles; the tree test resets it and expects exactly one.
int g_treeCreates = 0;
LRESULT CALLBACK TreeProc(HWND tree, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only a WM_CREATE with both parameters zero is handled here; a WM_CREATE from the system
    // carries a CREATESTRUCT pointer in lParam and goes on to the previous procedure instead. The
    // handled one inserts a single root item, so the tree later reports a count of 1.
    if (message == WM_CREATE && wParam == 0 && lParam == 0) {
        ++g_treeCreates;
        TVINSERTSTRUCTA insert = {};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT;
        insert.item.pszText = const_cast<char*>("Root");
        // The insertion goes straight to the procedure the tree view had before, through
        // CTree::CallPrevious.
        CTree::CallPrevious(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert));
        return 0;
    }
    return CTree::CallPrevious(tree, message, wParam, lParam);
}

// What an item paints: its client area through the real host window, parent background included.
struct Painted {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    // Pixels are stored row by row, so (x, y) sits at y * width + x; nothing checks the range, and
    // callers pass points inside the painted client area.
    COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    int CountInRow(int y, COLORREF colour) const {
        int n = 0;
        for (int x = 0; x < width; ++x) n += At(x, y) == colour;
        return n;
    }
    int Count(COLORREF colour) const {
        int n = 0;
        for (COLORREF p : pixels) n += p == colour;
        return n;
    }
};

// Paints the item onto its host window's own DC, copies that DC into a memory bitmap with BitBlt
// and reads each pixel back with GetPixel; the result is what the window showed after the paint,
// the strip's background included.
Painted PaintItem(CUIItem* item) {
    Painted out;
    RECT client;
    GetClientRect(item->hostWindow, &client);
    out.width = client.right;
    out.height = client.bottom;
    HDC window = GetDC(item->hostWindow);
    HDC memory = CreateCompatibleDC(window);
    HBITMAP bitmap = CreateCompatibleBitmap(window, client.right, client.bottom);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    // Through the window's own DC, so that transparent parts ask the strip for its background.
    item->Paint(window, client);
    BitBlt(memory, 0, 0, client.right, client.bottom, window, 0, 0, SRCCOPY);
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x) out.pixels.push_back(GetPixel(memory, x, y));
    // The previous bitmap is selected back before the bitmap is deleted, since GDI does not delete
    // a bitmap still selected into a DC.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(item->hostWindow, window);
    return out;
}

// One frame window and one strip serve the whole suite; each test registers commands, places items
// on the strip and drives them with messages, and TearDown deletes the items, removes the commands
// and checks the application's item count is back to where SetUp found it.
class ItemClassesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(RegisterItemWindowClass(GetModuleHandleA(nullptr)));
        WNDCLASSA strip = {};
        strip.lpfnWndProc = StripProc;
        strip.hInstance = GetModuleHandleA(nullptr);
        strip.lpszClassName = "ItemClassesStrip";
        // The strip class must be registered before CreateWindowExA below can make a window of it.
        RegisterClassA(&strip);
        InitCommonControls();
        CApplication& app = App();
        // TearDownTestSuite destroys all frame windows, so the suite starts only when no other
        // test left one open.
        ASSERT_EQ(0, app.windows.Count()) << "another test left framework windows behind";
        suiteTemp_ = new TempFolder;
        // The per-user data folder points into a temporary folder for the suite; the old buffer is
        // saved whole and copied back in TearDownTestSuite.
        std::memcpy(savedFolder_, app.perUserDataFolder, sizeof(savedFolder_));
        std::strcpy(app.perUserDataFolder, suiteTemp_->Path().c_str());
        // The painter is initialised only when its scratch DC is missing, so one set up earlier in
        // the process is reused; the colours the tests compare with come from this painter.
        if (!app.painter.scratchDC) {
            app.painter.Initialise();
            app.painter.ComputeColours();
        }
        // CreateFrameWindow returns an index into app.windows, negative on failure.
        const int at = app.CreateFrameWindow(12, OwnerProc, "Item classes", 0, kWindowResizable, 40, 40, 600, 300);
        ASSERT_GE(at, 0);
        frame_ = app.windows[at];
        ShowWindow(frame_->window, SW_SHOWNOACTIVATE);
        // WS_CLIPCHILDREN keeps the strip's own painting off the item windows placed on it.
        strip_ = CreateWindowExA(0, "ItemClassesStrip", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 580, 260,
                                 frame_->window, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_TRUE(strip_);
        // An image for the "#" prefix, without an icon resource: drawn by its owner.
        static int32_t imageSize[2] = {16, 16};
        // Added only when the painter doesn't already hold the id, so running the suite again adds
        // no second image.
        if (app.painter.FindImage(kImage) < 0)
            app.painter.AddImage(kImage, reinterpret_cast<uintptr_t>(imageSize), kImageOwnerDrawn, 0);
    }

    static void TearDownTestSuite() {
        CApplication& app = App();
        // Destroying the frame windows also destroys the strip, its child, so both handles are
        // only cleared here.
        app.DestroyAllFrameWindows();
        frame_ = nullptr;
        strip_ = nullptr;
        std::memcpy(app.perUserDataFolder, savedFolder_, sizeof(savedFolder_));
        delete suiteTemp_;
        suiteTemp_ = nullptr;
    }

    // The shared globals are reset and the item count recorded, so TearDown can tell items a test
    // left behind from items that existed before it.
    void SetUp() override {
        g_sent.clear();
        g_texts.clear();
        g_compares = 0;
        baseItems_ = App().items.Count();
    }

    void TearDown() override {
        CApplication& app = App();
        // Items placed by the test are deleted first, then deletions the application deferred are
        // carried out, and only then are the commands removed.
        for (CUIItem* item : made_) delete item;
        made_.clear();
        app.DeletePendingItems();
        for (uint16_t id : registered_) app.commands.RemoveCommand(id);
        registered_.clear();
        EXPECT_EQ(baseItems_, app.items.Count()) << "items left behind";
    }

    // Registers a command whose owner supplies its text, storing texts under the id so UIM_GETTEXT
    // index k returns texts[k]; the id is queued for removal in TearDown. An ASSERT failure here
    // only returns from this helper.
    void Register(uint16_t id, uint16_t type, uint32_t flags, uintptr_t data, std::vector<const char*> texts = {},
                  float widthFactor = 0) {
        ASSERT_GE(App().commands.RegisterCommand(id, type, flags, 0, kOwnerSuppliesText, data, widthFactor), 0);
        g_texts[id] = texts;
        registered_.push_back(id);
    }

    // Makes, creates and shows an item of the command; null when Create failed (result kept).
    CUIItem* Place(uint16_t id, int x, int y, int* result = nullptr) {
        CommandRecord record;
        EXPECT_EQ(0, App().commands.GetCommand(id, &record));
        CUIItem* item = CreateItem(record.type, reinterpret_cast<void*>(record.data));
        EXPECT_TRUE(item);
        if (!item) return nullptr;
        const int created = item->Create(id, strip_, frame_->window, nullptr);
        if (result) *result = created;
        if (created != 0) {
            delete item;
            return nullptr;
        }
        SetWindowPos(item->hostWindow, HWND_TOP, x, y, item->width, item->height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
        made_.push_back(item);
        return item;
    }

    // Counts recorded commands whose low word of wParam is the id and whose lParam matches, e.g.
    // slider changes arrive with lParam 1.
    int Commands(uint16_t id, LPARAM lParam) const {
        int n = 0;
        for (const Sent& s : g_sent) n += LOWORD(s.wParam) == id && s.lParam == lParam;
        return n;
    }

    static TempFolder* suiteTemp_;
    static CFrameWindow* frame_;
    static HWND strip_;
    // 260 bytes, copied whole in both directions.
    static char savedFolder_[260];
    std::vector<CUIItem*> made_;
    std::vector<uint16_t> registered_;
    int baseItems_ = 0;
};

TempFolder* ItemClassesTest::suiteTemp_ = nullptr;
CFrameWindow* ItemClassesTest::frame_ = nullptr;
HWND ItemClassesTest::strip_ = nullptr;
char ItemClassesTest::savedFolder_[260] = {};

TEST_F(ItemClassesTest, TheFactoryMakesEveryItemClassWithItsClassType) {
    struct Case {
        uint16_t type;
        int32_t classType;
    } cases[] = {{ITEM_STATIC, kClassStatic}, {ITEM_SEPARATOR, kClassNone}, {ITEM_TREE, kClassTree},
                 {ITEM_LIST, kClassList},     {ITEM_SLIDER, kClassSlider},   {ITEM_BRUSHSIZE, kClassBrushSize},
                 {ITEM_COLOR, kClassColor},   {ITEM_PALETTE, kClassPalette}};
    for (const Case& c : cases) {
        CUIItem* item = CreateItem(c.type, nullptr);
        ASSERT_TRUE(item) << c.type;
        EXPECT_EQ(c.classType, item->classType) << c.type;
        delete item;
    }
    // Types 7, 8 and 13 are none of the classes above, and the factory returns null for each.
    for (uint16_t type : {7, 8, 13}) EXPECT_EQ(nullptr, CreateItem(type, nullptr)) << type;
}

TEST_F(ItemClassesTest, ValueItemsWithoutAValueAndTreesWithoutAProcedureAreNotCreated) {
    const HWND before = GetWindow(strip_, GW_CHILD);
    // Each value-bearing class is registered with data 0 and must refuse to be created with
    // kErrorWindowNotCreated.
    for (uint16_t type : {ITEM_SLIDER, ITEM_COLOR, ITEM_PALETTE, ITEM_BRUSHSIZE}) {
        Register(kNoValue, type, CMD_TEXT, 0, {"No value"});
        int result = 0;
        EXPECT_EQ(nullptr, Place(kNoValue, 0, 0, &result)) << type;
        EXPECT_EQ(kErrorWindowNotCreated, result) << type;
        // The id is removed and dropped from registered_ at once, so the next pass can register it
        // again and TearDown does not remove it a second time.
        App().commands.RemoveCommand(kNoValue);
        registered_.pop_back();
    }
    // A tree without a window procedure would get a null one: refused before any window is made.
    Register(kNoProcedure, ITEM_TREE, 0, 0);
    // A stack object, not put into made_: Create fails, so there is no window to destroy.
    CTree tree;
    EXPECT_EQ(kErrorUnknownCommand, tree.Create(kNoProcedure, strip_, frame_->window, nullptr));
    EXPECT_EQ(nullptr, tree.hostWindow);
    // The strip's first child is unchanged, so neither the refused value items nor the refused
    // tree left a window.
    EXPECT_EQ(before, GetWindow(strip_, GW_CHILD)) << "no window was left behind";
}

TEST_F(ItemClassesTest, ATreeRunsTheProgramsProcedureAndGivesTheTreeViewItsOwnBack) {
    // The command's data is the program's window procedure, here TreeProc.
    Register(kTree, ITEM_TREE, CMD_SPLIT, reinterpret_cast<uintptr_t>(TreeProc));
    g_treeCreates = 0;
    CUIItem* item = Place(kTree, 10, 10);
    ASSERT_TRUE(item);
    HWND tree = item->hostWindow;
    char name[32] = {};
    GetClassNameA(tree, name, sizeof(name));
    EXPECT_STREQ(WC_TREEVIEWA, name);
    EXPECT_EQ(1, g_treeCreates) << "filled by the program on WM_CREATE";
    EXPECT_EQ(1, SendMessageA(tree, TVM_GETCOUNT, 0, 0));
    // After creation the host window runs TreeProc itself; the tree view's own procedure is
    // reached through CTree::CallPrevious.
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(TreeProc), GetWindowLongPtrA(tree, GWLP_WNDPROC));
    EXPECT_TRUE(GetWindowLongPtrA(tree, GWL_STYLE) & WS_TABSTOP) << "CMD_SPLIT";
    // Placed with no width or height of its own, a tree comes out 64 by 64.
    EXPECT_EQ(64, item->width);
    EXPECT_EQ(64, item->height);
    EXPECT_TRUE(item->flags & CMD_FILL) << "a tree fills its bar";
    CommandRecord record;
    ASSERT_EQ(0, App().commands.GetCommand(kTree, &record));
    EXPECT_FALSE(record.flags & CMD_OPTIONAL) << "never left out of a bar";
    // Destroy removes the host window only; the item object is still deleted in TearDown.
    item->Destroy();
    EXPECT_FALSE(IsWindow(tree));
}

// "#id" draws that image before the text and "@n" draws a percentage bar, both only at the start
// of the caption: "@150" is held at 100, "@0" draws an empty bar, and "Disk @40" is shown as
// written with no bar.
TEST_F(ItemClassesTest, ALabelDrawsItsPrefixImageAndAPercentageBar) {
    struct Case {
        const char* caption;
        const char* shown;
        int percent;   // -1: no bar
    } cases[] = {
        {"#4112@40Disk", "Disk", 40},
        {"@150Full", "Full", 100},
        {"@0Empty", "Empty", 0},
        {"Disk @40", "Disk @40", -1},
    };
    CPainter& painter = App().painter;
    const COLORREF selection = painter.colours[kColourSelection];
    const COLORREF frame = painter.colours[kColourText];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        Register(kStatic, ITEM_STATIC, CMD_TEXT, 0, {c.caption}, 14.0f);
        CUIItem* item = Place(kStatic, 10, 10);
        ASSERT_TRUE(item);
        const Painted p = PaintItem(item);
        int32_t tw = 0, th = 0;
        painter.MeasureText(c.shown, false, &tw, &th);
        // The bar's geometry follows the text: its top is the text height centred in textRect plus
        // one, its width ten text heights, and mid its middle row. With th = 16 the bar is 160
        // wide, and at 40% row mid holds (160 - 2) * 40 / 100 = 63 selection pixels.
        const int32_t barTop = (item->textRect.bottom - item->textRect.top - th) / 2 + item->textRect.top + 1;
        const int32_t barWidth = 10 * th;
        const int mid = barTop + (th - 2) / 2;
        if (c.percent < 0) {
            EXPECT_EQ(0, p.Count(selection)) << "no bar";
        } else {
            EXPECT_EQ((barWidth - 2) * c.percent / 100, p.CountInRow(mid, selection)) << "the filled part";
            EXPECT_GE(p.CountInRow(barTop, frame), barWidth - 2) << "the bar's frame";
        }
        // Each case deletes its own item and empties made_, so TearDown does not delete it again;
        // the id is freed for the next case.
        delete item;
        made_.clear();
        App().commands.RemoveCommand(kStatic);
        registered_.pop_back();
    }
}

TEST_F(ItemClassesTest, AThreePixelSeparatorIsABlankGapAndASixPixelOneAnEtchedLine) {
    // With CMD_SPLIT a separator is a 3-pixel gap; without it, a 6-pixel line.
    Register(kGap, ITEM_SEPARATOR, CMD_SPLIT, 0);
    Register(kLine, ITEM_SEPARATOR, 0, 0);
    CUIItem* gap = Place(kGap, 10, 10);
    CUIItem* line = Place(kLine, 30, 10);
    ASSERT_TRUE(gap && line);
    EXPECT_EQ(3, gap->width);
    EXPECT_EQ(3, gap->height);
    EXPECT_EQ(6, line->width);
    // Both are widened to 60 pixels so whole rows can be counted.
    SetWindowPos(gap->hostWindow, nullptr, 10, 10, 60, 3, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(line->hostWindow, nullptr, 10, 30, 60, 6, SWP_NOZORDER | SWP_NOACTIVATE);
    const Painted g = PaintItem(gap), l = PaintItem(line);
    // All 60 * 3 = 180 pixels of the gap are the strip colour: it draws nothing of its own.
    EXPECT_EQ(60 * 3, g.Count(kStripColour)) << "nothing but the parent's background";
    const COLORREF dark = App().painter.colours[kColourSeparatorDark];
    // Row 2 of the 6-pixel line is mostly the dark separator colour, while row 0 shows only the
    // strip's background.
    EXPECT_GE(l.CountInRow(2, dark), 50) << "the dark line across the middle";
    EXPECT_EQ(60, l.CountInRow(0, kStripColour));
}

TEST_F(ItemClassesTest, ASliderStepsTowardAPressAndDragsFromItsMinimum) {
    // values[0] is what the slider changes; the test expects it to stop at 5 and 89, the other two
    // entries.
    int32_t values[3] = {5, 5, 89};
    Register(kSlider, ITEM_SLIDER, 0, reinterpret_cast<uintptr_t>(values));
    CSlider* slider = static_cast<CSlider*>(Place(kSlider, 10, 10));
    ASSERT_TRUE(slider);
    // Painted first so thumb and auxRect, the track, hold the laid-out positions the presses below
    // aim at.
    PaintItem(slider);
    // The minimum sits at the track's left end, not 5 steps into it.
    EXPECT_EQ(slider->auxRect.left, slider->thumb.left);
    const int y = (slider->thumb.top + slider->thumb.bottom) / 2;
    // A press 2 pixels left of the thumb, already at the minimum, changes nothing and sends no
    // command.
    SendMessageA(slider->hostWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(slider->thumb.left - 2, y));
    SendMessageA(slider->hostWindow, WM_LBUTTONUP, 0, MAKELPARAM(slider->thumb.left - 2, y));
    EXPECT_EQ(5, values[0]) << "held at the minimum";
    EXPECT_EQ(0, Commands(kSlider, 1)) << "nothing changed, nothing told";
    // A press right of the thumb moves one step, 5 to 6, and sends one command with lParam 1.
    SendMessageA(slider->hostWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(slider->thumb.right + 5, y));
    SendMessageA(slider->hostWindow, WM_LBUTTONUP, 0, MAKELPARAM(slider->thumb.right + 5, y));
    EXPECT_EQ(6, values[0]) << "one step toward the press";
    EXPECT_EQ(1, Commands(kSlider, 1));
    // Dragged by its thumb to the track's right end: the maximum, one command per change.
    PaintItem(slider);
    const int from = (slider->thumb.left + slider->thumb.right) / 2;
    SendMessageA(slider->hostWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from, y));
    int moves = 0;
    // Moves go 3 pixels at a time from the thumb's centre to 20 pixels past the track's end; moves
    // counts them as an upper bound on change commands.
    for (int x = from; x <= slider->auxRect.right + 20; x += 3, ++moves)
        SendMessageA(slider->hostWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(slider->hostWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(slider->auxRect.right + 20, y));
    SendMessageA(slider->hostWindow, WM_LBUTTONUP, 0, MAKELPARAM(slider->auxRect.right + 20, y));
    EXPECT_EQ(89, values[0]);
    // One is subtracted for the command sent by the step press above.
    const int changes = Commands(kSlider, 1) - 1;
    EXPECT_GT(changes, 5);
    EXPECT_LE(changes, moves) << "never more than one command a move";
    // Not dragging any more: moves change nothing.
    SendMessageA(slider->hostWindow, WM_MOUSEMOVE, 0, MAKELPARAM(from, y));
    EXPECT_EQ(89, values[0]);
}

TEST_F(ItemClassesTest, AListWithoutASortColumnNeverAsksItsOwnerToCompare) {
    Register(kList, ITEM_LIST, CMD_KEEPSIZE, 0);
    CList* list = static_cast<CList*>(Place(kList, 10, 10));
    ASSERT_TRUE(list);
    SetWindowPos(list->hostWindow, nullptr, 10, 10, 300, 150, SWP_NOZORDER | SWP_NOACTIVATE);
    // AddColumn returns the new column's index; widths add up to totalWidth, 120 + 80 = 200, and
    // column 1 starts where column 0 ends.
    EXPECT_EQ(0, list->AddColumn("Name", 120));
    EXPECT_EQ(1, list->AddColumn("Size", 80));
    EXPECT_EQ(200, list->totalWidth);
    EXPECT_EQ(120, list->columns[1].left);
    // The numbers go in as item data, which LB_GETITEMDATA reads back below; with no sort column
    // set, adding them asks the owner nothing.
    for (uintptr_t data : {3u, 1u, 2u}) SendMessageA(list->listWindow, LB_ADDSTRING, 0, (LPARAM)data);
    EXPECT_EQ(0, g_compares);
    // Sorted by a column, the owner compares.
    list->SetSortColumn(0, 1);
    SendMessageA(list->listWindow, LB_RESETCONTENT, 0, 0);
    for (uintptr_t data : {3u, 1u, 2u}) SendMessageA(list->listWindow, LB_ADDSTRING, 0, (LPARAM)data);
    EXPECT_GT(g_compares, 0);
    // Ascending order from OwnerProc: data 1 at index 0, data 3 at index 2.
    EXPECT_EQ(1, SendMessageA(list->listWindow, LB_GETITEMDATA, 0, 0));
    EXPECT_EQ(3, SendMessageA(list->listWindow, LB_GETITEMDATA, 2, 0));

    // A header click flips the direction on the sort column and tells the owner.
    NMHEADERA click = {};
    click.hdr.hwndFrom = list->headerWindow;
    click.hdr.idFrom = kList;
    click.hdr.code = HDN_ITEMCLICKA;
    click.iItem = 0;
    SendMessageA(list->hostWindow, WM_NOTIFY, kList, reinterpret_cast<LPARAM>(&click));
    // A click on the current sort column turns direction 1 into -1, and the owner gets
    // kListSortChanged in the high word with lParam 0.
    EXPECT_EQ(-1, list->sortDirection);
    ASSERT_FALSE(g_sent.empty());
    EXPECT_EQ(MAKEWPARAM(kList, kListSortChanged), g_sent.back().wParam);
    EXPECT_EQ(0, g_sent.back().lParam);
    HDITEMA item = {};
    item.mask = HDI_IMAGE | HDI_FORMAT;
    SendMessageA(list->headerWindow, HDM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(1, item.iImage) << "the upward arrow";
    // A click on another column moves the indicator and keeps the direction.
    click.iItem = 1;
    SendMessageA(list->hostWindow, WM_NOTIFY, kList, reinterpret_cast<LPARAM>(&click));
    EXPECT_EQ(-1, list->sortDirection);
    EXPECT_EQ(1, list->sortColumn);
    SendMessageA(list->headerWindow, HDM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(-2, item.iImage) << "the old column lost its arrow";
    // Columns cannot be sized while the window's bar sizes are locked.
    click.hdr.code = HDN_BEGINTRACKA;
    frame_->flags |= kWindowLockBarSizes;
    EXPECT_EQ(1, SendMessageA(list->hostWindow, WM_NOTIFY, kList, reinterpret_cast<LPARAM>(&click)));
    frame_->flags &= ~kWindowLockBarSizes;
    EXPECT_EQ(0, SendMessageA(list->hostWindow, WM_NOTIFY, kList, reinterpret_cast<LPARAM>(&click)));
}

TEST_F(ItemClassesTest, APaletteWritesAPickedColourOnlyIntoARealCell) {
    // The palette's data block: sixteen cells, the colour under the pointer, the selected cell
    // index, and guard words after it.
    struct Block {
        uint32_t cells[16];
        uint32_t pointer;
        int32_t selected;
        uint32_t guard[4];
    } block;
    // Each cell holds a different value, so any write into one shows up.
    for (int k = 0; k < 16; ++k) block.cells[k] = 0xFF000000u + (uint32_t)k;
    block.pointer = 0;
    // Guard words after selected catch any write past the cell array.
    for (uint32_t& g : block.guard) g = 0xDEADBEEF;
    Register(kPalette, ITEM_PALETTE, 0, reinterpret_cast<uintptr_t>(&block));
    CPalette* palette = static_cast<CPalette*>(Place(kPalette, 10, 10));
    ASSERT_TRUE(palette);
    CommandRecord record;
    ASSERT_EQ(0, App().commands.GetCommand(kPalette, &record));
    // Creating the palette sets CMD_OWNMOUSE on its command.
    EXPECT_TRUE(record.flags & CMD_OWNMOUSE) << "the palette tracks the mouse itself";
    PaintItem(palette);
    // The pointer away from the item, as while the button is held after a press on it.
    ASSERT_TRUE(PlaceCursor(1000, 750));
    // Indices below 0 or at 16 and above name no cell: the drag writes into neither the cells nor
    // the guard words, yet still updates the pointer colour.
    for (int32_t selected : {-1, 16, 18, 1000}) {
        block.selected = selected;
        SendMessageA(palette->hostWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(900, 700));
        for (int k = 0; k < 16; ++k) EXPECT_EQ(0xFF000000u + (uint32_t)k, block.cells[k]) << selected;
        for (uint32_t g : block.guard) EXPECT_EQ(0xDEADBEEFu, g) << selected;
        EXPECT_EQ(0xFFu, block.pointer >> 24) << "the colour under the pointer is kept all the same";
    }
    // A press on a cell selects it; the picked colour goes there.
    RECT window;
    GetWindowRect(palette->hostWindow, &window);
    // The cursor goes to cell 9's centre, the cell's client coordinates offset by the host
    // window's screen position.
    ASSERT_TRUE(PlaceCursor(window.left + (palette->cells[9].left + palette->cells[9].right) / 2,
                 window.top + (palette->cells[9].top + palette->cells[9].bottom) / 2));
    SendMessageA(palette->hostWindow, WM_LBUTTONDOWN, MK_LBUTTON,
                 MAKELPARAM((palette->cells[9].left + palette->cells[9].right) / 2,
                            (palette->cells[9].top + palette->cells[9].bottom) / 2));
    EXPECT_EQ(9, block.selected);
    ASSERT_TRUE(PlaceCursor(1000, 750));
    SendMessageA(palette->hostWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(900, 700));
    // With cell 9 selected, a drag away writes the colour under the pointer into it.
    EXPECT_EQ(block.pointer, block.cells[9]);
    SendMessageA(palette->hostWindow, WM_LBUTTONUP, 0, MAKELPARAM(900, 700));
    // Released outside the item, the palette itself sends exactly one command, with lParam 0.
    EXPECT_EQ(1, Commands(kPalette, 0)) << "released outside: one command from the palette";
}

TEST_F(ItemClassesTest, ABrushSizeTellsItsOwnerOncePerReleaseAndSizesItsDigitsByTheirCount) {
    int32_t values[3] = {8, 1, 200};
    Register(kBrush, ITEM_BRUSHSIZE, 0, reinterpret_cast<uintptr_t>(values));
    CBrushSize* brush = static_cast<CBrushSize*>(Place(kBrush, 10, 10));
    ASSERT_TRUE(brush);
    RECT window;
    GetWindowRect(brush->hostWindow, &window);
    const POINT centre = {(window.left + window.right) / 2, (window.top + window.bottom) / 2};
    // Pressed, dragged up by 20 pixels, released there (outside the item): one command. The
    // pointer is where the messages say it is.
    const int cx = brush->width / 2, cy = brush->height / 2;
    ASSERT_TRUE(PlaceCursor(centre.x, centre.y));
    SendMessageA(brush->hostWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cx, cy));
    ASSERT_TRUE(PlaceCursor(centre.x, centre.y - 20));
    SendMessageA(brush->hostWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(cx, cy - 20));
    // Dragging up 20 pixels raises the value from 8 to 12.
    EXPECT_EQ(12, values[0]);
    SendMessageA(brush->hostWindow, WM_LBUTTONUP, 0, MAKELPARAM(cx, cy - 20));
    EXPECT_EQ(1, Commands(kBrush, 0));
    // Released over the item: the click routing tells the owner, the item does not again.
    ASSERT_TRUE(PlaceCursor(centre.x, centre.y));
    SendMessageA(brush->hostWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cx, cy));
    SendMessageA(brush->hostWindow, WM_LBUTTONUP, 0, MAKELPARAM(cx, cy));
    // Released over the item, the click routing sends the command and the item adds none, so the
    // total is two.
    EXPECT_EQ(2, Commands(kBrush, 0)) << "two releases, two commands";
    // Without the button the pointer changes nothing.
    ASSERT_TRUE(PlaceCursor(centre.x, centre.y + 100));
    // The button isn't held, so the move leaves the value at 12.
    SendMessageA(brush->hostWindow, WM_MOUSEMOVE, 0, MAKELPARAM(cx, cy + 100));
    EXPECT_EQ(12, values[0]);

    // The digits' font: chosen again only when their number changes.
    values[0] = 8;
    PaintItem(brush);
    LOGFONTA one = {}, same = {}, two = {};
    ASSERT_TRUE(brush->bigFont);
    GetObjectA(brush->bigFont, sizeof(one), &one);
    // The handle is kept to check that one digit again, 9, keeps the same font.
    const HFONT first = brush->bigFont;
    values[0] = 9;
    PaintItem(brush);
    EXPECT_EQ(first, brush->bigFont) << "the same number of digits reuses the font";
    GetObjectA(brush->bigFont, sizeof(same), &same);
    EXPECT_EQ(one.lfHeight, same.lfHeight);
    // 188 has three digits, so lastLength becomes 3 and a new, smaller font is chosen; heights are
    // compared negated, as the test expects negative character heights.
    values[0] = 188;
    PaintItem(brush);
    GetObjectA(brush->bigFont, sizeof(two), &two);
    EXPECT_EQ(3, brush->lastLength);
    EXPECT_LT(-two.lfHeight, -one.lfHeight) << "three digits need a smaller font than one";
    // The three measured digits still end more than 6 pixels inside the item's width.
    EXPECT_LT(brush->measure.right, brush->width - 6);
}

TEST_F(ItemClassesTest, AColourWellShowsItsColourAndOnlyAGreyWellWhenDisabled) {
    struct {
        uint32_t colour;
        uint8_t style;
    } value = {0xFF10E020, 0};
    Register(kWell, ITEM_COLOR, 0, reinterpret_cast<uintptr_t>(&value));
    CUIItem* well = Place(kWell, 10, 10);
    ASSERT_TRUE(well);
    const COLORREF shown = RGB(0x10, 0xE0, 0x20);
    EXPECT_GT(PaintItem(well).Count(shown), 10) << "the well in the value's colour";
    // Once the command is disabled, no pixel is in the value's colour and the well is drawn in the
    // face colour.
    ASSERT_EQ(0, App().commands.EnableCommand(kWell, false));
    EXPECT_EQ(0, PaintItem(well).Count(shown));
    EXPECT_GT(PaintItem(well).Count(App().painter.colours[kColourFace]), 10) << "a well in colour 0";
}

}  // namespace
