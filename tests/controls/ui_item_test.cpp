// The item model, the event routing and the popup menus, in this process: items on a strip
// window of a framework window, driven with the host window's own messages.
#include "framework/controls/ui_item.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "framework/controls/menu.h"
#include "framework/controls/painter.h"
#include "framework/core/application.h"
#include "framework/window/frame_window.h"
#include "tests/support/temp_folder.h"
#include "tests/support/toolkit_probe.h"

namespace {

// Test commands; their texts come from the owner (text id 0xFFFE).
enum : uint16_t {
    // Every id except kMissing is registered in SetUp and removed again in TearDown, so each test
    // starts from the same set of commands.
    kApply = 4001,
    kOther = 4002,
    kMenuA = 4010,
    kMenuB = 4011,
    kSubmenu = 4012,
    kSplit = 4013,
    kEntry1 = 4020,
    kEntry2 = 4021,
    kEntry3 = 4022,
    kDeep1 = 4030,
    kCustom = 4040,
    kNoList = 4050,
    kLongText = 4060,
    kSilent = 4061,
    // Registered with type 7, which CreateItem does not know; the factory test expects a null item
    // for that type.
    kUnknownType = 4070,
    kMissing = 4099,   // never registered
};

// A child list is an array of command ids ended by kChildListEnd. The popup tests rely on kListA
// holding the cascading kSubmenu at index 1, between two buttons.
const uint16_t kListA[] = {kEntry1, kSubmenu, kEntry2, kChildListEnd};
const uint16_t kListB[] = {kEntry3, kChildListEnd};
const uint16_t kListSub[] = {kDeep1, kChildListEnd};
// Used to replace kMenuB's list: ShowPopup still returns 0, but it makes no entries and shows no
// popup.
const uint16_t kListEmpty[] = {kChildListEnd};
const uint16_t kListUnknown[] = {kUnknownType, kChildListEnd};
// kEntry1 becomes an entry before kMissing fails, so one entry is left over until HidePopup.
const uint16_t kListMissing[] = {kEntry1, kMissing, kChildListEnd};
// Puts the test's own CountingItem into a popup, at entry index 1.
const uint16_t kListCustom[] = {kEntry1, kCustom, kChildListEnd};

// The owner records one of these per message. Count matches on the low word of wParam, which is
// the command id; the high word carries the mouse button flags.
struct Sent {
    UINT message;
    WPARAM wParam;
};

// These are globals because the window procedures have no other way to reach test state. SetUp
// resets all of them except g_entryWindowDuringCommand.
std::vector<Sent> g_sent;
// The texts of each command, by the index the toolkit asks for. Index 0 is the caption, 1 the
// secondary text shown in brackets in the tooltip, and 2 the text put in the status slot while the
// item is hot.
std::map<uint16_t, std::vector<const char*>> g_texts;
// Handed back for UIM_GETMENULIST; only kNoList, registered with a null list, makes the toolkit
// ask for it.
const uint16_t* g_menuList = nullptr;
// Answer to UIM_QUERYDROPDOWN. When it is nonzero, a click on the main part of a split entry opens
// its popup instead of giving the command.
LRESULT g_dropDown = 0;
// Taken while the owner handles UIM_COMMAND: what the click's popup left behind.
int g_itemsDuringCommand = -1;
bool g_entryWindowDuringCommand = false;

// 300 characters, longer than the 259 the tooltip keeps.
std::string g_longCaption(300, 'c');

// Passed to CreateFrameWindow as the frame's procedure. It answers the toolkit's requests from the
// globals above and passes every other message on to the application's chained procedure.
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case UIM_COMMAND:
            g_sent.push_back({message, wParam});
            // A snapshot taken while the command is handled, which proves that popup entries are
            // still in the item list at that moment.
            g_itemsDuringCommand = App().items.Count();
            // Looks for any top-level window of the popup class, so it also finds a popup that is
            // still open but hidden.
            g_entryWindowDuringCommand = FindWindowExA(nullptr, nullptr, kPopupWindowClass, nullptr) != nullptr;
            return 0;
        case UIM_DBLCLK:
            g_sent.push_back({message, wParam});
            return 0;
        case UIM_GETTEXT: {
            auto found = g_texts.find(static_cast<uint16_t>(wParam));
            // A null answer means no text. Unknown ids, out-of-range indexes and nullptr slots all
            // give it: kSilent's empty vector gives no caption and so no tooltip, and kMenuA's
            // nullptr at index 1 gives no secondary text.
            if (found == g_texts.end() || lParam < 0 || static_cast<size_t>(lParam) >= found->second.size()) return 0;
            return reinterpret_cast<LRESULT>(found->second[lParam]);
        }
        case UIM_GETMENULIST:
            // Recorded so that a test can count how often a menu asked for its list.
            g_sent.push_back({message, wParam});
            // May be null, which ShowPopup reports as kErrorNoMenuList.
            return reinterpret_cast<LRESULT>(g_menuList);
        case UIM_QUERYDROPDOWN:
            return g_dropDown;
    }
    return CallWindowProcA(App().chainedWindowProc, window, message, wParam, lParam);
}

// A window that holds items, as a dock bay would.
struct Strip {
    // The menu item the strip reports as open. The toolkit sets it with UIM_SETOPENMENU and reads
    // it back with UIM_GETOPENMENU, and the tests compare it with the menu they clicked.
    CUIItem* open = nullptr;
};

LRESULT CALLBACK StripProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // GWLP_USERDATA is only set after CreateWindowExA returns, so any message sent during creation
    // sees null. The open-menu handlers check for that.
    Strip* strip = reinterpret_cast<Strip*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    switch (message) {
        case UIM_SETOPENMENU:
            if (strip) strip->open = reinterpret_cast<CUIItem*>(lParam);
            return 0;
        case UIM_GETOPENMENU:
            return strip ? reinterpret_cast<LRESULT>(strip->open) : 0;
        // Answered with 0 and nothing drawn, so the items paint over an untouched strip.
        case UIM_PAINTBACKGROUND:
            return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// An item of the program's own (type 99) that counts its paints and what it was asked.
class CountingItem : public CButton {
public:
    // Counting calls lets a test tell an actual repaint apart from a region that was only
    // invalidated.
    void Paint(HDC hdc, const RECT& rect) override {
        ++paints;
        CButton::Paint(hdc, rect);
    }
    // Keeps every param it is asked about, in order. By default only 7 matches.
    bool MatchesParam(int32_t param) override {
        asked.push_back(param);
        return param == matches;
    }
    int paints = 0;
    int32_t matches = 7;
    std::vector<int32_t> asked;
};

// One framework window with a strip for the whole suite: under an X server without a window
// manager every visible top-level window that goes costs seconds.
class ToolkitTest : public ::testing::Test {
protected:
    // Runs once for the suite, in this order: register the item and strip classes, check that no
    // frame windows are left over, point the per-user data folder into a temp folder, set up the
    // painter, create and show the frame, then create the strip and attach its state.
    static void SetUpTestSuite() {
        ASSERT_TRUE(RegisterItemWindowClass(GetModuleHandleA(nullptr)));
        WNDCLASSA strip = {};
        strip.lpfnWndProc = StripProc;
        strip.hInstance = GetModuleHandleA(nullptr);
        strip.lpszClassName = "ToolkitTestStrip";
        RegisterClassA(&strip);
        CApplication& app = App();
        // Catches frame windows left over from an earlier suite, which would throw off the frame
        // window index returned below.
        ASSERT_EQ(0, app.windows.Count()) << "another test left framework windows behind";
        suiteTemp_ = new TempFolder;
        // The folder is restored from this copy in TearDownTestSuite.
        std::memcpy(savedFolder_, app.perUserDataFolder, sizeof(savedFolder_));
        // ASSERT_LT, not LE, leaves room for the terminator that strcpy writes.
        ASSERT_LT(suiteTemp_->Path().size(), sizeof(app.perUserDataFolder));
        std::strcpy(app.perUserDataFolder, suiteTemp_->Path().c_str());
        // The painter may already be set up by another suite in this process; a scratch DC means
        // it is.
        if (!app.painter.scratchDC) {
            app.painter.Initialise();
            app.painter.ComputeColours();
        }
        // Returns an index into app.windows, negative on failure.
        const int at = app.CreateFrameWindow(9, OwnerProc, "Toolkit test", 0, kWindowResizable, 40, 40, 500, 300);
        ASSERT_GE(at, 0);
        frame_ = app.windows[at];
        // Child windows only count as visible when their parent is, so the frame must be shown
        // before any IsWindowVisible check on items. SW_SHOWNOACTIVATE shows it without taking
        // activation.
        ShowWindow(frame_->window, SW_SHOWNOACTIVATE);
        strip_ = CreateWindowExA(0, "ToolkitTestStrip", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 480, 200,
                                 frame_->window, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_TRUE(strip_);
        // Until this call, StripProc sees a null strip and ignores open-menu messages.
        SetWindowLongPtrA(strip_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&stripState_));
    }

    static void TearDownTestSuite() {
        CApplication& app = App();
        // The context menu that ShowContextMenu created is deleted before the frame windows are
        // destroyed.
        delete app.contextMenu;
        app.DestroyAllFrameWindows();
        frame_ = nullptr;
        strip_ = nullptr;
        std::memcpy(app.perUserDataFolder, savedFolder_, sizeof(savedFolder_));
        delete suiteTemp_;
        suiteTemp_ = nullptr;
    }

    void SetUp() override {
        CApplication& app = App();
        ASSERT_TRUE(frame_ && strip_);
        // Clears the open menu a previous test may have left on the shared strip.
        stripState_.open = nullptr;
        savedClickTime_ = app.doubleClickTime;
        // A fixed 500 ms double-click time, so that the 600-tick step in the double-click test is
        // known to fall outside it.
        app.doubleClickTime = 500;
        // Without this, a press in one test could pair with a press from the previous test into a
        // double click.
        std::memset(app.lastPressTick, 0, sizeof(app.lastPressTick));
        // The baseline for TearDown's leak check. It is taken before custom_ is constructed,
        // because constructing an item adds it to the list, and TearDown deletes custom_ before
        // comparing.
        baseItems_ = app.items.Count();
        g_sent.clear();
        g_texts.clear();
        g_menuList = nullptr;
        g_dropDown = 0;
        g_itemsDuringCommand = -1;

        // Arguments are id, item type, flags, child list and texts. The owner supplies all texts
        // through UIM_GETTEXT.
        Register(kApply, ITEM_BUTTON, CMD_TEXT, nullptr, {"Apply", "F5", "Applies the changes"});
        Register(kOther, ITEM_BUTTON, CMD_TEXT, nullptr, {"Other"});
        Register(kMenuA, ITEM_MENU, CMD_TEXT, kListA, {"Menu A", nullptr, "The first menu"});
        Register(kMenuB, ITEM_MENU, CMD_TEXT, kListB, {"Menu B"});
        Register(kSubmenu, ITEM_MENU, CMD_TEXT, kListSub, {"More"});
        // Splits into a main part that gives the command and an arrow part that opens kListB.
        Register(kSplit, ITEM_MENU, CMD_TEXT | CMD_SPLIT, kListB, {"Split"});
        Register(kEntry1, ITEM_BUTTON, CMD_TEXT, nullptr, {"First entry", "Ctrl+1"});
        Register(kEntry2, ITEM_BUTTON, CMD_TEXT, nullptr, {"Second"});
        Register(kEntry3, ITEM_BUTTON, CMD_TEXT, nullptr, {"Third"});
        Register(kDeep1, ITEM_BUTTON, CMD_TEXT, nullptr, {"Deep"});
        Register(kNoList, ITEM_MENU, CMD_TEXT, nullptr, {"Asks for its list"});
        Register(kLongText, ITEM_BUTTON, CMD_TEXT, nullptr, {g_longCaption.c_str(), "Shift+F9"});
        Register(kSilent, ITEM_BUTTON, CMD_TEXT | CMD_IMAGE, nullptr, {});
        Register(kUnknownType, 7, CMD_TEXT, nullptr, {"Unknown"});
        custom_ = new CountingItem;
        // The data of a custom command is the item itself, and CreateItem(ITEM_CUSTOM, data) hands
        // that same pointer back.
        ASSERT_GE(app.commands.RegisterCommand(kCustom, ITEM_CUSTOM, CMD_TEXT, 0, kOwnerSuppliesText,
                                               reinterpret_cast<uintptr_t>(custom_)),
                  0);
        g_texts[kCustom] = {"Custom item"};
        registered_.push_back(kCustom);
    }

    void TearDown() override {
        CApplication& app = App();
        // Closes any popup first, so its entries are released or queued before the items are
        // deleted.
        app.CloseMenus(nullptr);
        for (CUIItem* item : made_) delete item;
        made_.clear();
        // The context menu lives for the run; it would count as left behind.
        delete app.contextMenu;
        // Frees the entries that closed popups queued for deletion; otherwise the count check
        // below would see them.
        app.DeletePendingItems();
        delete custom_;
        custom_ = nullptr;
        // Removed last, after every item that refers to these commands is gone.
        for (uint16_t id : registered_) app.commands.RemoveCommand(id);
        EXPECT_EQ(baseItems_, app.items.Count()) << "items left behind";
        app.doubleClickTime = savedClickTime_;
        // Status texts set while items were hot would otherwise carry over to the next test
        // through the shared frame.
        frame_->statusTexts.Clear();
    }

    void Register(uint16_t id, uint16_t type, uint32_t flags, const uint16_t* list, std::vector<const char*> texts) {
        // An ASSERT inside a helper only returns from the helper, so a failed registration still
        // lets the test go on.
        ASSERT_GE(App().commands.RegisterCommand(id, type, flags, 0, kOwnerSuppliesText, reinterpret_cast<uintptr_t>(list)),
                  0);
        g_texts[id] = texts;
        registered_.push_back(id);
    }

    // An item of the command on the strip at x, shown.
    CUIItem* Place(uint16_t id, int x, int y = 10) {
        // Looks up the registered record, makes the matching item type, creates it hidden on the
        // strip, then shows it at (x, y) with the width and height it measured for itself.
        CommandRecord record;
        EXPECT_EQ(0, App().commands.GetCommand(id, &record));
        // For menus the data is the child list; for custom items it is the item itself.
        CUIItem* item = CreateItem(record.type, reinterpret_cast<void*>(record.data));
        EXPECT_TRUE(item);
        if (!item) return nullptr;
        EXPECT_EQ(0, item->Create(id, strip_, frame_->window, nullptr));
        SetWindowPos(item->hostWindow, nullptr, x, y, item->width, item->height,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        // TearDown deletes everything in made_. Tests that place the custom item pop it off again,
        // because custom_ is deleted separately.
        made_.push_back(item);
        return item;
    }

    static uint32_t Flags(uint16_t id) {
        CommandRecord record;
        // Gives 0 for an unregistered command, so every flag reads as clear.
        return App().commands.GetCommand(id, &record) == 0 ? record.flags : 0;
    }
    static int Count(UINT message, uint16_t id) {
        int n = 0;
        // The bool adds 0 or 1.
        for (const Sent& s : g_sent) n += s.message == message && LOWORD(s.wParam) == id;
        return n;
    }
    // A click that ends with the pointer wherever it is (lParam -1 counts as on the item).
    static void Click(CUIItem* item, UINT down = WM_LBUTTONDOWN, UINT up = WM_LBUTTONUP) {
        HWND host = item->hostWindow;
        // lParam 0 puts the press at (0, 0), inside the item.
        SendMessageA(host, down, 0, 0);
        SendMessageA(host, up, 0, -1);
    }
    // The frame spans 40..540 by 40..340, so (1000, 760) puts the real cursor well off every item,
    // for code that reads the cursor position rather than lParam.
    static void ParkCursor() { SetCursorPos(1000, 760); }

    static TempFolder* suiteTemp_;
    static CFrameWindow* frame_;
    static HWND strip_;
    static Strip stripState_;
    static char savedFolder_[260];
    CountingItem* custom_ = nullptr;
    std::vector<CUIItem*> made_;
    std::vector<uint16_t> registered_;
    int baseItems_ = 0;

private:
    uint32_t savedClickTime_ = 0;
};

// Static because the frame window and strip are shared by the whole suite.
TempFolder* ToolkitTest::suiteTemp_ = nullptr;
CFrameWindow* ToolkitTest::frame_ = nullptr;
HWND ToolkitTest::strip_ = nullptr;
Strip ToolkitTest::stripState_;
char ToolkitTest::savedFolder_[260] = {};

TEST_F(ToolkitTest, CreateMakesAHiddenChildNamedByTheCommandAndDestroyRemovesIt) {
    CApplication& app = App();
    // Constructing an item adds it to the application's item list, even before Create.
    const int before = app.items.Count();
    CUIItem* item = CreateItem(ITEM_BUTTON, nullptr);
    ASSERT_TRUE(item);
    made_.push_back(item);
    // A new item has no command yet and holds this value until Create.
    EXPECT_EQ(0xFFFF, item->commandId);
    EXPECT_EQ(before + 1, app.items.Count()) << "a new item is in the item list";
    ASSERT_EQ(0, item->Create(kApply, strip_, frame_->window, nullptr));
    HWND host = item->hostWindow;
    ASSERT_TRUE(host);
    char name[64] = {};
    GetClassNameA(host, name, sizeof(name));
    EXPECT_STREQ("OMXAppUIItem", name);
    EXPECT_EQ(kApply, GetDlgCtrlID(host));
    EXPECT_EQ(strip_, GetParent(host));
    EXPECT_FALSE(IsWindowVisible(host));
    const LONG_PTR style = GetWindowLongPtrA(host, GWL_STYLE);
    EXPECT_EQ(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, style & (WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    EXPECT_EQ(item, CUIItem::FromHandle(host));
    EXPECT_EQ(0u, GetClassLongA(host, GCL_STYLE)) << "no double-click messages from the system";
    EXPECT_EQ(kErrorWindowNotCreated, item->Create(kApply, strip_, frame_->window, nullptr))
        << "a second Create would lose the first window";

    item->Destroy();
    EXPECT_FALSE(IsWindow(host));
    EXPECT_EQ(nullptr, item->hostWindow);
    item->Destroy();   // harmless twice
    // made_ is emptied first so that TearDown does not delete the item a second time.
    made_.clear();
    delete item;
    EXPECT_EQ(before, app.items.Count());

    // On the stack, so it is destroyed at the end of the test and leaves the list before TearDown
    // counts.
    CButton missing;
    EXPECT_EQ(kErrorUnknownCommand, missing.Create(kMissing, strip_, frame_->window, nullptr));
    EXPECT_EQ(nullptr, missing.hostWindow);
}

TEST_F(ToolkitTest, FactoryKnowsButtonsAndMenusAndHandsBackCustomItems) {
    CUIItem* button = CreateItem(ITEM_BUTTON, nullptr);
    CUIItem* menu = CreateItem(ITEM_MENU, nullptr);
    ASSERT_TRUE(button && menu);
    EXPECT_EQ(kClassButton, button->classType);
    EXPECT_EQ(kClassMenu, menu->classType);
    delete button;
    delete menu;
    EXPECT_EQ(custom_, CreateItem(ITEM_CUSTOM, custom_));
    // Types outside button, menu and custom give null, even with a non-null data pointer.
    for (uint16_t type : {0, 7, 8, 13, 98, 100}) EXPECT_EQ(nullptr, CreateItem(type, custom_)) << type;
}

TEST_F(ToolkitTest, ItemWithoutTextOrImageIsSixteenPlusTwoUnitsHigh) {
    CUIItem* item = Place(kSilent, 10);
    ASSERT_TRUE(item);
    const int32_t unit = App().painter.spacingUnit;
    ASSERT_GT(unit, 0);
    // Worked example: a spacing unit of 4 gives an item 24 high and 4 wide.
    EXPECT_EQ(16 + 2 * unit, item->height);
    EXPECT_EQ(unit, item->width);
    CUIItem* apply = Place(kApply, 60);
    ASSERT_TRUE(apply);
    int32_t w = 0, h = 0;
    App().painter.MeasureText("Apply", false, &w, &h);
    EXPECT_EQ(w, apply->textWidth);
    // A unit on each side of the caption: with a unit of 4 and "Apply" measuring 30, the item is
    // 38 wide.
    EXPECT_EQ(unit + w + unit, apply->width) << "outside popups the secondary text is not measured";
}

TEST_F(ToolkitTest, TooltipIsCaptionWithSecondaryAndGoesWithTheItem) {
    HWND tip = App().ToolTipWindow();
    ASSERT_TRUE(tip);
    // Counted against the tooltip's own tool list, so tools added elsewhere do not matter.
    const LRESULT before = SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0);
    CUIItem* item = Place(kApply, 10);
    ASSERT_TRUE(item);
    ASSERT_EQ(before + 1, SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0));
    // The caption followed by the secondary text in brackets; the description (index 2) is not
    // part of the tooltip.
    EXPECT_EQ("Apply (F5)", ToolText(tip, item->hostWindow));
    CUIItem* silent = Place(kSilent, 80);
    ASSERT_TRUE(silent);
    EXPECT_EQ(before + 1, SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0)) << "no caption, no tooltip";
    item->Destroy();
    // Destroy removes the item's tool even while the object itself is still alive.
    EXPECT_EQ(before, SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0));
}

TEST_F(ToolkitTest, TooltipOfLongOwnerTextsIsCutAt259Characters) {
    HWND tip = App().ToolTipWindow();
    CUIItem* item = Place(kLongText, 10);
    ASSERT_TRUE(item && tip);
    const std::string text = ToolText(tip, item->hostWindow);
    // The 300-character caption is cut to its first 259 characters, and the secondary text does
    // not appear at all.
    EXPECT_EQ(259u, text.size());
    EXPECT_EQ(g_longCaption.substr(0, 259), text);
}

TEST_F(ToolkitTest, ReleaseOnTheItemGivesOneCommandWithItsButtons) {
    CUIItem* item = Place(kApply, 10);
    ASSERT_TRUE(item);
    Click(item);
    ASSERT_EQ(1, Count(UIM_COMMAND, kApply));
    // The high word of wParam says which button was released.
    EXPECT_EQ(kButtonLeft, HIWORD(g_sent.back().wParam) & kButtonLeft);
    Click(item, WM_RBUTTONDOWN, WM_RBUTTONUP);
    ASSERT_EQ(2, Count(UIM_COMMAND, kApply));
    EXPECT_EQ(kButtonRight, HIWORD(g_sent.back().wParam) & kButtonRight);
    EXPECT_FALSE(Flags(kApply) & CMD_PRESSED);
    // Capture is released once the button is up.
    EXPECT_EQ(nullptr, App().captureWindow);
}

TEST_F(ToolkitTest, ReleaseAwayFromTheItemGivesNoCommand) {
    CUIItem* item = Place(kApply, 10);
    ASSERT_TRUE(item);
    // The release below is placed off the item, and the real cursor is moved off it too, so the
    // two agree.
    ParkCursor();
    // (3, 3) is inside the item, so the press marks the command as pressed.
    SendMessageA(item->hostWindow, WM_LBUTTONDOWN, 0, MAKELPARAM(3, 3));
    EXPECT_TRUE(Flags(kApply) & CMD_PRESSED);
    // Dragged off the item: it no longer looks pressed.
    SendMessageA(item->hostWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(600, 500));
    EXPECT_FALSE(Flags(kApply) & CMD_PRESSED);
    SendMessageA(item->hostWindow, WM_LBUTTONUP, 0, MAKELPARAM(600, 500));
    EXPECT_EQ(0, Count(UIM_COMMAND, kApply));
    EXPECT_EQ(nullptr, App().captureWindow);
}

TEST_F(ToolkitTest, TwoPressesWithinTheDoubleClickTimeGiveTwoCommandsAndOneDoubleClick) {
    CUIItem* item = Place(kApply, 10);
    ASSERT_TRUE(item);
    // The item's class has no CS_DBLCLKS, so the toolkit detects double clicks itself from
    // lastPressTick. Two quick clicks give two commands, and the second press also gives
    // UIM_DBLCLK.
    Click(item);
    Click(item);
    EXPECT_EQ(2, Count(UIM_COMMAND, kApply));
    EXPECT_EQ(1, Count(UIM_DBLCLK, kApply));
    // Presses of different buttons are timed apart.
    g_sent.clear();
    // Clears both buttons' press times, so the first click below cannot pair with the last click
    // above.
    App().lastPressTick[0] = App().lastPressTick[1] = 0;
    Click(item);
    // A right press after a left press is not a double click, because each button keeps its own
    // press time.
    Click(item, WM_RBUTTONDOWN, WM_RBUTTONUP);
    EXPECT_EQ(2, Count(UIM_COMMAND, kApply));
    EXPECT_EQ(0, Count(UIM_DBLCLK, kApply));
    // Outside the double-click time.
    g_sent.clear();
    App().lastPressTick[0] = 0;
    Click(item);
    // Moves the recorded press 600 ms back, past the 500 set in SetUp, so the next press is a new
    // single click.
    App().lastPressTick[0] -= 600;
    Click(item);
    EXPECT_EQ(0, Count(UIM_DBLCLK, kApply));
}

TEST_F(ToolkitTest, DisabledItemIgnoresTheMouseAndStillPaints) {
    CUIItem* item = Place(kApply, 10);
    ASSERT_TRUE(item);
    ASSERT_EQ(0, App().commands.EnableCommand(kApply, false));
    // -1 stands for a point on the item.
    SendMessageA(item->hostWindow, WM_MOUSEMOVE, 0, -1);
    Click(item);
    EXPECT_EQ(0, Count(UIM_COMMAND, kApply));
    EXPECT_EQ(0u, Flags(kApply) & (CMD_HOT | CMD_PRESSED));
    EXPECT_EQ(nullptr, App().hoverWindow);
    // It still paints, in the disabled text colour.
    const uint32_t disabled = PaintedHash(item);
    ASSERT_EQ(0, App().commands.EnableCommand(kApply, true));
    EXPECT_NE(disabled, PaintedHash(item));
}

TEST_F(ToolkitTest, MoveWithMinusOneEntersWithoutKeepingThePosition) {
    CUIItem* a = Place(kApply, 10);
    CUIItem* b = Place(kApply, 120);
    ASSERT_TRUE(a && b);
    ParkCursor();
    // -1 counts as entering the item, but it is not kept as a pointer position: lastPointer stays
    // 0.
    SendMessageA(a->hostWindow, WM_MOUSEMOVE, 0, -1);
    EXPECT_EQ(a->hostWindow, App().hoverWindow);
    EXPECT_EQ(a, App().hotItem);
    EXPECT_EQ(0, a->lastPointer);
    EXPECT_TRUE(Flags(kApply) & CMD_HOT) << "the command, shared by both items, is hot";
    // While the item is hot, its description (index 2) is shown in status slot -2.
    EXPECT_EQ(std::string("Applies the changes"), StatusText(*frame_, -2));

    // Moving onto the other item leaves the first one.
    SendMessageA(b->hostWindow, WM_MOUSEMOVE, 0, MAKELPARAM(4, 4));
    EXPECT_EQ(b->hostWindow, App().hoverWindow);
    EXPECT_EQ(MAKELPARAM(4, 4), b->lastPointer);
    SendMessageA(b->hostWindow, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(nullptr, App().hoverWindow);
    EXPECT_EQ(0u, Flags(kApply) & (CMD_HOT | CMD_PRESSED));
    EXPECT_EQ(std::string(), StatusText(*frame_, -2)) << "leaving clears the item's status text";
}

// A move to the same position is only ignored as a repeat if the pointer has not left the item in
// between.
TEST_F(ToolkitTest, ComingBackOntoTheSamePixelAfterLeavingIsHotAgain) {
    CUIItem* a = Place(kApply, 10);
    CUIItem* other = Place(kOther, 120);
    ASSERT_TRUE(a && other);
    SendMessageA(a->hostWindow, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    ASSERT_TRUE(Flags(kApply) & CMD_HOT);
    // Over to the other item and straight back to the pixel the pointer left from.
    SendMessageA(other->hostWindow, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    SendMessageA(a->hostWindow, WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(Flags(kApply) & CMD_HOT);
    SendMessageA(a->hostWindow, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(Flags(kApply) & CMD_HOT) << "an entry, not a repeated move";
    EXPECT_EQ(a->hostWindow, App().hoverWindow);
    EXPECT_EQ(a, App().hotItem);
    // A move that really repeats the position is still ignored.
    App().SetItemState(a, 0, CMD_HOT);
    SendMessageA(a->hostWindow, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(Flags(kApply) & CMD_HOT);
    SendMessageA(a->hostWindow, WM_MOUSELEAVE, 0, 0);
}

TEST_F(ToolkitTest, ChangedStateRepaintsOnlyTheItemThatChangedIt) {
    CUIItem* a = Place(kApply, 10);
    CUIItem* b = Place(kApply, 120);
    ASSERT_TRUE(a && b);
    // Paints everything once, then marks both items as painted, so any update region after this
    // comes from SetItemState.
    UpdateWindow(frame_->window);
    ValidateRect(a->hostWindow, nullptr);
    ValidateRect(b->hostWindow, nullptr);
    // The two items share one command, yet only the item passed in is invalidated.
    App().SetItemState(a, CMD_HOT, 0);
    EXPECT_TRUE(GetUpdateRect(a->hostWindow, nullptr, FALSE));
    EXPECT_FALSE(GetUpdateRect(b->hostWindow, nullptr, FALSE));
    ValidateRect(a->hostWindow, nullptr);
    App().SetItemState(a, CMD_HOT, 0);
    EXPECT_FALSE(GetUpdateRect(a->hostWindow, nullptr, FALSE)) << "no change, no repaint";
    // The other item shows the shared state once it paints.
    const uint32_t hot = PaintedHash(b);
    EXPECT_EQ(PaintedHash(a), hot);
    App().SetItemState(a, 0, CMD_HOT);
    EXPECT_NE(hot, PaintedHash(b));
    EXPECT_EQ(PaintedHash(a), PaintedHash(b));
}

TEST_F(ToolkitTest, DisablingACommandClearsTheActiveStatusAndRepaintsItsItems) {
    CApplication& app = App();
    CUIItem* item = Place(kCustom, 10);
    ASSERT_EQ(custom_, item);
    // The custom command owns its item, so it must not be deleted through made_; TearDown deletes
    // custom_ instead.
    made_.pop_back();   // the command owns it
    UpdateWindow(item->hostWindow);
    // Makes the frame the active window, whose status text the disable is expected to clear.
    app.activeWindow = frame_;
    frame_->SetStatusText(-2, "Hovered");
    const int paints = custom_->paints;
    ASSERT_EQ(0, app.commands.EnableCommand(kCustom, false));
    EXPECT_EQ(std::string(), StatusText(*frame_, -2));
    EXPECT_EQ(paints + 1, custom_->paints);
    // Disabling a command that is already disabled changes nothing, so no repaint follows.
    ASSERT_EQ(0, app.commands.EnableCommand(kCustom, false));
    EXPECT_EQ(paints + 1, custom_->paints) << "no change, no refresh";
    // Checking the command is a state change of its own and repaints the item once more.
    ASSERT_EQ(0, app.commands.CheckCommand(kCustom, true));
    EXPECT_EQ(paints + 2, custom_->paints);
    // The window goes before TearDown deletes the object.
    custom_->Destroy();
}

TEST_F(ToolkitTest, RefreshWithAParamGoesToTheItemsThatTakeIt) {
    CApplication& app = App();
    CUIItem* item = Place(kCustom, 10);
    ASSERT_EQ(custom_, item);
    made_.pop_back();
    UpdateWindow(item->hostWindow);
    int paints = custom_->paints;
    // A param other than -1 is offered to MatchesParam, and only an item that accepts it repaints;
    // 3 is asked and refused.
    app.RefreshCommand(kCustom, false, 3);
    EXPECT_EQ(std::vector<int32_t>{3}, custom_->asked);
    EXPECT_EQ(paints, custom_->paints) << "an item that does not take the param is left alone";
    app.RefreshCommand(kCustom, false, 7);
    EXPECT_EQ(paints + 1, custom_->paints);
    // -1 repaints every item of the command without calling MatchesParam, so the asked list stays
    // at {3, 7}.
    app.RefreshCommand(kCustom, false, -1);
    EXPECT_EQ(paints + 2, custom_->paints);
    EXPECT_EQ(2u, custom_->asked.size()) << "-1 repaints without asking";
    // A disabled command repaints without asking.
    app.commands.EnableCommand(kCustom, false);
    paints = custom_->paints;
    // For a disabled command, even a param the item refuses repaints it, and MatchesParam is not
    // asked.
    app.RefreshCommand(kCustom, false, 3);
    EXPECT_EQ(paints + 1, custom_->paints);
    custom_->Destroy();
}

TEST_F(ToolkitTest, DestroyedItemLeavesNoPointerOrCaptureBehind) {
    CApplication& app = App();
    CUIItem* item = Place(kApply, 10);
    ASSERT_TRUE(item);
    // Enter and press, so the item is hover window, capture window and hot item all at once.
    SendMessageA(item->hostWindow, WM_MOUSEMOVE, 0, -1);
    SendMessageA(item->hostWindow, WM_LBUTTONDOWN, 0, 0);
    ASSERT_EQ(item->hostWindow, app.hoverWindow);
    ASSERT_EQ(item->hostWindow, app.captureWindow);
    ASSERT_EQ(item, app.hotItem);
    ReleaseCapture();
    made_.clear();
    // The item's destructor must clear all three application pointers and leave the command's hot
    // and pressed flags off.
    delete item;
    EXPECT_EQ(nullptr, app.hoverWindow);
    EXPECT_EQ(nullptr, app.captureWindow);
    EXPECT_EQ(nullptr, app.hotItem);
    EXPECT_EQ(0u, Flags(kApply) & (CMD_HOT | CMD_PRESSED)) << "a deleted item leaves its command at rest";
}

// ---- Popups ----

std::vector<RECT> EntryRects(const CMenu* menu) {
    // Rectangles of the entries' host windows, converted into the popup's client coordinates.
    std::vector<RECT> rects;
    for (int i = 0; i < menu->entries.Count(); ++i) {
        RECT r;
        GetWindowRect(menu->entries[i].item->hostWindow, &r);
        // Two POINTs map the RECT's corners at once.
        MapWindowPoints(nullptr, menu->popupWindow, reinterpret_cast<POINT*>(&r), 2);
        rects.push_back(r);
    }
    return rects;
}

TEST_F(ToolkitTest, ClickOpensThePopupBelowWithTheEntriesStackedAtOneWidth) {
    CMenu* menu = static_cast<CMenu*>(Place(kMenuA, 10));
    ASSERT_TRUE(menu);
    Click(menu);
    ASSERT_TRUE(menu->popupOpen);
    EXPECT_TRUE(IsWindowVisible(menu->popupWindow));
    EXPECT_EQ(menu, App().rootMenu);
    EXPECT_TRUE(App().menuMode);
    // The strip learns about the open menu through UIM_SETOPENMENU.
    EXPECT_EQ(menu, stripState_.open);
    EXPECT_EQ(0, Count(UIM_COMMAND, kMenuA)) << "a menu entry opens, it does not command";
    ASSERT_EQ(3, menu->entries.Count());
    const std::vector<RECT> rects = EntryRects(menu);
    int32_t widest = 0, column = 0;
    for (int i = 0; i < 3; ++i) {
        const CUIItem* e = menu->entries[i].item;
        EXPECT_EQ(menu, e->parentMenu);
        column = e->imageColumn > column ? e->imageColumn : column;
    }
    // The image column is the larger of the first entry's height and the widest entry image
    // column, plus 4. For example, a height of 22 and a column of 18 give 26.
    const int32_t expectedColumn = (menu->entries[0].item->height > column ? menu->entries[0].item->height : column) + 4;
    EXPECT_EQ(expectedColumn, menu->imageColumn);
    for (int i = 0; i < 3; ++i) {
        const CUIItem* e = menu->entries[i].item;
        // Each entry is widened by as much as its own image column falls short of the shared one;
        // the widest result sets the width of every entry.
        const int32_t w = e->width + (expectedColumn - e->imageColumn);
        widest = w > widest ? w : widest;
    }
    // Entries start 3 pixels in and are stacked without gaps. With three entries 20 high, they end
    // at 63 and the popup is 66 high.
    int32_t y = 3;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(3, rects[i].left);
        EXPECT_EQ(y, rects[i].top);
        EXPECT_EQ(widest, rects[i].right - rects[i].left);
        y += menu->entries[i].item->height;
    }
    RECT popup, anchor;
    GetWindowRect(menu->popupWindow, &popup);
    GetWindowRect(menu->hostWindow, &anchor);
    EXPECT_EQ(widest + 6, popup.right - popup.left);
    EXPECT_EQ(y + 3, popup.bottom - popup.top);
    EXPECT_EQ(anchor.left, popup.left);
    // The popup opens flush with the anchor's bottom-left corner.
    EXPECT_EQ(anchor.bottom, popup.top);
    EXPECT_TRUE(GetWindowLongPtrA(menu->popupWindow, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(ToolkitTest, SecondClickOnAnOpenTopLevelMenuClosesIt) {
    CMenu* menu = static_cast<CMenu*>(Place(kMenuA, 10));
    ASSERT_TRUE(menu);
    Click(menu);
    ASSERT_TRUE(menu->popupOpen);
    Click(menu);
    EXPECT_FALSE(menu->popupOpen);
    EXPECT_FALSE(IsWindowVisible(menu->popupWindow));
    EXPECT_EQ(nullptr, stripState_.open);
    EXPECT_EQ(nullptr, App().rootMenu);
    // Closing empties the entry list at once, while the entry objects are only queued for
    // deletion.
    EXPECT_EQ(0, menu->entries.Count());
    App().DeletePendingItems();
    // After DeletePendingItems only the placed menu and custom_ are above the baseline.
    EXPECT_EQ(baseItems_ + 2, App().items.Count()) << "the entries went; the menu and the custom item stay";
}

TEST_F(ToolkitTest, PopupEntryClickClosesEverythingThenCommandsOnceAndDeletesEntriesAfterwards) {
    CMenu* menu = static_cast<CMenu*>(Place(kMenuA, 10));
    ASSERT_TRUE(menu);
    Click(menu);
    ASSERT_EQ(3, menu->entries.Count());
    const int withEntries = App().items.Count();
    CUIItem* entry = menu->entries[0].item;
    HWND entryWindow = entry->hostWindow;
    // Hovers the entry first, as a user would before clicking it.
    SendMessageA(entryWindow, WM_MOUSEMOVE, 0, -1);
    Click(entry);
    ASSERT_EQ(1, Count(UIM_COMMAND, kEntry1));
    EXPECT_FALSE(menu->popupOpen);
    EXPECT_FALSE(App().menuMode);
    EXPECT_EQ(nullptr, App().rootMenu);
    // The entries were still in the item list while the owner handled UIM_COMMAND, even though the
    // menus had already closed.
    EXPECT_EQ(withEntries, g_itemsDuringCommand) << "entries are deleted only after the entry's message returned";
    EXPECT_FALSE(IsWindow(entryWindow));
    // The three entries of kListA are gone once the click returns.
    EXPECT_EQ(withEntries - 3, App().items.Count());
    EXPECT_EQ(nullptr, App().hoverWindow);
    EXPECT_EQ(nullptr, App().captureWindow);
    EXPECT_EQ(nullptr, App().hotItem);
}

TEST_F(ToolkitTest, CascadingEntryOpensBesideItsPopupAndASiblingClosesIt) {
    CMenu* menu = static_cast<CMenu*>(Place(kMenuA, 10));
    ASSERT_TRUE(menu);
    Click(menu);
    ASSERT_EQ(3, menu->entries.Count());
    // Index 1 of kListA is kSubmenu, a menu item of its own.
    CMenu* sub = static_cast<CMenu*>(menu->entries[1].item);
    ASSERT_EQ(kClassMenu, sub->classType);
    EXPECT_GT(sub->arrowWidth, 0) << "entries of a popup have an arrow part";
    // In menu mode, just moving onto a menu entry opens its popup, with no click.
    SendMessageA(sub->hostWindow, WM_MOUSEMOVE, 0, -1);
    ASSERT_TRUE(sub->popupOpen) << "in menu mode moving onto a menu entry opens it";
    EXPECT_EQ(sub, menu->openSubmenu);
    RECT anchor, popup;
    GetWindowRect(sub->hostWindow, &anchor);
    GetWindowRect(sub->popupWindow, &popup);
    // The submenu opens to the right, overlapping its anchor by 2 pixels on the left and the top.
    EXPECT_EQ(anchor.right - 2, popup.left);
    EXPECT_EQ(anchor.top - 2, popup.top);
    ASSERT_EQ(1, sub->entries.Count());

    SendMessageA(menu->entries[2].item->hostWindow, WM_MOUSEMOVE, 0, -1);
    EXPECT_FALSE(sub->popupOpen) << "a sibling closes the open submenu";
    EXPECT_EQ(nullptr, menu->openSubmenu);
    EXPECT_TRUE(menu->popupOpen);
}

TEST_F(ToolkitTest, MovingOntoTheNextTopLevelMenuInMenuModeSwitchesPopups) {
    CMenu* a = static_cast<CMenu*>(Place(kMenuA, 10));
    CMenu* b = static_cast<CMenu*>(Place(kMenuB, 120));
    ASSERT_TRUE(a && b);
    Click(a);
    ASSERT_TRUE(a->popupOpen);
    // In menu mode, moving onto another top-level menu closes the open popup and opens that menu's
    // popup.
    SendMessageA(b->hostWindow, WM_MOUSEMOVE, 0, -1);
    EXPECT_FALSE(a->popupOpen);
    EXPECT_TRUE(b->popupOpen);
    EXPECT_EQ(b, stripState_.open);
    EXPECT_EQ(b, App().rootMenu);
}

TEST_F(ToolkitTest, SplitEntryCommandsFromItsMainPartAndOpensFromItsArrow) {
    CMenu* split = static_cast<CMenu*>(Place(kSplit, 10));
    ASSERT_TRUE(split);
    ASSERT_GT(split->arrowWidth, 0);
    RECT r;
    GetWindowRect(split->hostWindow, &r);
    // IsOverArrow reads the real cursor, so the cursor is placed on the main part, 3 pixels in
    // from the left.
    SetCursorPos(r.left + 3, (r.top + r.bottom) / 2);
    Click(split);
    EXPECT_EQ(1, Count(UIM_COMMAND, kSplit));
    EXPECT_FALSE(split->popupOpen);
    SetCursorPos(r.right - 2, (r.top + r.bottom) / 2);
    ASSERT_TRUE(split->IsOverArrow());
    // The press says where it happened: on the arrow part.
    SendMessageA(split->hostWindow, WM_LBUTTONDOWN, 0, MAKELPARAM(r.right - r.left - 2, (r.bottom - r.top) / 2));
    EXPECT_TRUE(Flags(kSplit) & CMD_SPLITPRESSED);
    EXPECT_FALSE(Flags(kSplit) & CMD_PRESSED);
    // Releasing after an arrow press opens the popup and gives no further command.
    SendMessageA(split->hostWindow, WM_LBUTTONUP, 0, -1);
    EXPECT_TRUE(split->popupOpen);
    EXPECT_EQ(1, Count(UIM_COMMAND, kSplit));
    App().CloseMenus(nullptr);
    // An owner that asks for the drop-down makes every click open it.
    g_dropDown = 1;
    SetCursorPos(r.left + 3, (r.top + r.bottom) / 2);
    Click(split);
    EXPECT_TRUE(split->popupOpen);
    EXPECT_EQ(1, Count(UIM_COMMAND, kSplit));
    // Moves the real cursor back off the strip for later tests.
    ParkCursor();
}

TEST_F(ToolkitTest, PressOnASplitEntryCountsWhereThePressHappenedNotWhereThePointerIsNow) {
    CMenu* split = static_cast<CMenu*>(Place(kSplit, 10));
    ASSERT_TRUE(split);
    RECT r;
    GetWindowRect(split->hostWindow, &r);
    const int middle = (r.bottom - r.top) / 2;
    // The pointer has moved on to the arrow part since the press on the main part was queued.
    SetCursorPos(r.right - 2, (r.top + r.bottom) / 2);
    // The press is at x 3, on the main part, while the real cursor sits on the arrow; the press
    // position decides.
    SendMessageA(split->hostWindow, WM_LBUTTONDOWN, 0, MAKELPARAM(3, middle));
    EXPECT_TRUE(Flags(kSplit) & CMD_PRESSED);
    EXPECT_FALSE(Flags(kSplit) & CMD_SPLITPRESSED);
    SendMessageA(split->hostWindow, WM_LBUTTONUP, 0, MAKELPARAM(3, middle));
    EXPECT_EQ(1, Count(UIM_COMMAND, kSplit)) << "the main part gives the command";
    EXPECT_FALSE(split->popupOpen);
    // And the other way round: a press on the arrow part while the pointer is on the main part.
    SetCursorPos(r.left + 3, (r.top + r.bottom) / 2);
    // The reverse case: the press is at the arrow, while the cursor is on the main part.
    SendMessageA(split->hostWindow, WM_LBUTTONDOWN, 0, MAKELPARAM(r.right - r.left - 2, middle));
    EXPECT_TRUE(Flags(kSplit) & CMD_SPLITPRESSED);
    SendMessageA(split->hostWindow, WM_LBUTTONUP, 0, -1);
    EXPECT_TRUE(split->popupOpen) << "the arrow part opens the popup";
    EXPECT_EQ(1, Count(UIM_COMMAND, kSplit));
    App().CloseMenus(nullptr);
    ParkCursor();
}

TEST_F(ToolkitTest, EmptyOrUnknownEntryListsShowNothingButTheEntryIsOpen) {
    CApplication& app = App();
    for (const uint16_t* list : {kListEmpty, kListUnknown}) {
        CommandRecord record;
        ASSERT_EQ(0, app.commands.GetCommand(kMenuB, &record));
        // Swaps kMenuB's list in place. Each round places a new menu, and both land in made_ for
        // TearDown.
        record.data = reinterpret_cast<uintptr_t>(list);
        ASSERT_EQ(0, app.commands.ReplaceCommand(kMenuB, record));
        CMenu* menu = static_cast<CMenu*>(Place(kMenuB, 10));
        ASSERT_TRUE(menu);
        RECT anchor;
        GetWindowRect(menu->hostWindow, &anchor);
        // Success with nothing to show: kListUnknown's only entry has a type the factory refuses,
        // so no entry is made.
        EXPECT_EQ(0, menu->ShowPopup(anchor));
        EXPECT_FALSE(IsWindowVisible(menu->popupWindow));
        EXPECT_EQ(0, menu->entries.Count());
        EXPECT_EQ(menu, stripState_.open);
        // The empty popup still counts as the open root menu until CloseMenus.
        EXPECT_EQ(menu, app.rootMenu);
        app.CloseMenus(nullptr);
        EXPECT_EQ(nullptr, stripState_.open);
    }
}

TEST_F(ToolkitTest, MissingCommandsAndListsAreReported) {
    CApplication& app = App();
    CommandRecord record;
    ASSERT_EQ(0, app.commands.GetCommand(kMenuB, &record));
    record.data = reinterpret_cast<uintptr_t>(kListMissing);
    ASSERT_EQ(0, app.commands.ReplaceCommand(kMenuB, record));
    CMenu* menu = static_cast<CMenu*>(Place(kMenuB, 10));
    ASSERT_TRUE(menu);
    RECT anchor;
    GetWindowRect(menu->hostWindow, &anchor);
    // Stops at kMissing, after kEntry1 has already become an entry.
    EXPECT_EQ(kErrorUnknownCommand, menu->ShowPopup(anchor));
    EXPECT_FALSE(IsWindowVisible(menu->popupWindow));
    EXPECT_EQ(1, menu->entries.Count()) << "entries made before the failure wait for HidePopup";
    menu->HidePopup();
    EXPECT_EQ(0, menu->entries.Count());

    CMenu* asks = static_cast<CMenu*>(Place(kNoList, 200));
    ASSERT_TRUE(asks);
    // With no list registered, the menu asks its owner, and a null answer fails.
    EXPECT_EQ(kErrorNoMenuList, asks->ShowPopup(anchor));
    EXPECT_EQ(1, Count(UIM_GETMENULIST, kNoList));
    g_menuList = kListB;
    // It asks again on every ShowPopup, so a list that is now provided is used.
    EXPECT_EQ(0, asks->ShowPopup(anchor));
    EXPECT_EQ(2, Count(UIM_GETMENULIST, kNoList));
    ASSERT_EQ(1, asks->entries.Count());
    EXPECT_EQ(kEntry3, asks->entries[0].item->commandId);
}

TEST_F(ToolkitTest, CustomItemOfAPopupIsDestroyedButNeverDeleted) {
    CApplication& app = App();
    CommandRecord record;
    ASSERT_EQ(0, app.commands.GetCommand(kMenuB, &record));
    record.data = reinterpret_cast<uintptr_t>(kListCustom);
    ASSERT_EQ(0, app.commands.ReplaceCommand(kMenuB, record));
    CMenu* menu = static_cast<CMenu*>(Place(kMenuB, 10));
    ASSERT_TRUE(menu);
    // Two rounds show that custom_ survives a close and can be shown again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Click(menu);
        ASSERT_EQ(2, menu->entries.Count());
        // In a popup the custom item is the command's own object, not a copy.
        EXPECT_EQ(custom_, menu->entries[1].item);
        EXPECT_TRUE(custom_->hostWindow);
        EXPECT_EQ(menu, custom_->parentMenu);
        Click(menu);
        // Even after pending items are freed, custom_ is still listed.
        app.DeletePendingItems();
        EXPECT_EQ(nullptr, custom_->hostWindow) << "destroyed with the popup";
        EXPECT_EQ(nullptr, custom_->parentMenu) << "and out of it: the menu may go before the item";
        bool listed = false;
        for (int i = 0; i < app.items.Count(); ++i) listed = listed || app.items[i] == custom_;
        EXPECT_TRUE(listed) << "still alive, to be shown again";
    }
}

TEST_F(ToolkitTest, ActivationChangeClosesTheMenus) {
    CMenu* menu = static_cast<CMenu*>(Place(kMenuA, 10));
    ASSERT_TRUE(menu);
    Click(menu);
    ASSERT_TRUE(menu->popupOpen);
    // Losing activation to another application closes every menu and leaves menu mode.
    SendMessageA(frame_->window, WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_FALSE(menu->popupOpen);
    EXPECT_FALSE(App().menuMode);
}

TEST_F(ToolkitTest, AThousandContextMenusLeaveNoWindowsOrObjectsBehind) {
    CApplication& app = App();
    const POINT at = {200, 200};
    // The first context menu and anything it creates once are made before the counts are taken, so
    // the loop below only measures what each menu leaves.
    ASSERT_TRUE(app.ShowContextMenu(kMenuA, at, frame_->window));
    app.CloseMenus(nullptr);
    const int windows = CountThreadWindows();
    const int objects = CountGdiObjects();
    ASSERT_GT(objects, 0) << "the GDI objects can be counted";
    const int items = app.items.Count();
    for (int i = 0; i < 1000; ++i) {
        CMenu* menu = app.ShowContextMenu(kMenuA, at, frame_->window);
        ASSERT_TRUE(menu) << "menu " << i << ": " << app.lastMenuResult;
        ASSERT_TRUE(menu->popupOpen);
        // Odd rounds close the menu themselves; even rounds leave it open for the next
        // ShowContextMenu to close.
        if (i % 2) app.CloseMenus(nullptr);   // the next context menu closes the others itself
    }
    app.CloseMenus(nullptr);
    EXPECT_EQ(windows, CountThreadWindows());
    EXPECT_EQ(objects, CountGdiObjects());
    EXPECT_EQ(items, app.items.Count());
    EXPECT_EQ(0, app.lastMenuResult);
    // An unregistered command gives a null menu, and the reason is kept in lastMenuResult.
    EXPECT_EQ(nullptr, app.ShowContextMenu(kMissing, at, frame_->window));
    EXPECT_EQ(kErrorUnknownCommand, app.lastMenuResult);
}

}  // namespace
