// Bars and dock bays on a framework window in this process: the bays frame the client area,
// bars keep their places in their records, the window menu shows and hides them, a busy
// window covers its floating bars, and a window that goes takes its bars with it.
#include "framework/controls/bar.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "framework/controls/dock_bay.h"
#include "framework/controls/ui_item.h"
#include "framework/core/application.h"
#include "framework/core/blob_store.h"
#include "framework/window/frame_window.h"
#include "tests/support/cursor.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr uint16_t kWindowId = 14;
enum : uint16_t {
    kTop = 4201,
    kBottom = 4202,
    kLeft = 4203,
    kRight = 4204,
    kFloat = 4205,
    kButtonA = 4210,
    kButtonB = 4211,
    kButtonC = 4212,
    kGrow = 4213,   // its caption comes from the owner and can change
};

const uint16_t kItems[] = {kButtonA, kButtonB, kChildListEnd};
const uint16_t kGrowItems[] = {kGrow, kButtonC, kChildListEnd};

std::map<uint16_t, std::string> g_captions;
std::vector<std::pair<WPARAM, LPARAM>> g_barShown;

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case UIM_GETTEXT: {
            auto found = g_captions.find(static_cast<uint16_t>(wParam));
            return found != g_captions.end() && lParam == 0 ? reinterpret_cast<LRESULT>(found->second.c_str()) : 0;
        }
        case UIM_BARSHOWN:
            g_barShown.push_back({wParam, lParam});
            return 0;
    }
    return CallWindowProcA(App().chainedWindowProc, window, message, wParam, lParam);
}

class BarTest : public ::testing::Test {
protected:
    // Runs once for the suite: it registers the item window class, requires that no framework
    // windows are left over, and points perUserDataFolder at a temporary folder so that records
    // written by SaveBar land there.
    static void SetUpTestSuite() {
        ASSERT_TRUE(RegisterItemWindowClass(GetModuleHandleA(nullptr)));
        CApplication& app = App();
        ASSERT_EQ(0, app.windows.Count()) << "another test left framework windows behind";
        suiteTemp_ = new TempFolder;
        // The current folder is kept byte for byte so that TearDownTestSuite can put it back.
        std::memcpy(savedFolder_, app.perUserDataFolder, sizeof(savedFolder_));
        std::strcpy(app.perUserDataFolder, suiteTemp_->Path().c_str());
        // The painter is initialised only if it has no scratch DC yet, so state set up by an
        // earlier suite is kept.
        if (!app.painter.scratchDC) {
            app.painter.Initialise();
            app.painter.ComputeColours();
        }
        // The additional-items entry and the separator every program has from its start-up.
        if (app.commands.FindCommand(kCmdAdditionalItems) < 0) {
            app.commands.RegisterCommand(kCmdAdditionalItems, ITEM_MENU, CMD_TEXT, 0, 61442, (uintptr_t)-1);
            ownEntry_ = true;
        }
    }

    static void TearDownTestSuite() {
        CApplication& app = App();
        if (ownEntry_) app.commands.RemoveCommand(kCmdAdditionalItems);
        std::memcpy(app.perUserDataFolder, savedFolder_, sizeof(savedFolder_));
        delete suiteTemp_;
        suiteTemp_ = nullptr;
    }

    // Runs per test: it resets captions and notifications, and registers the four button commands
    // with kOwnerSuppliesText so their captions come from OwnerProc. It then creates a resizable
    // 520x360 frame at 60,60.
    void SetUp() override {
        CApplication& app = App();
        g_barShown.clear();
        g_captions = {{kButtonA, "Alpha"}, {kButtonB, "Beta"}, {kButtonC, "Gamma"}, {kGrow, "Go"},
                      {kTop, "Top"},       {kBottom, "Bottom"}, {kLeft, "Left"},    {kRight, "Right"},
                      {kFloat, "Float"}};
        for (uint16_t id : {kButtonA, kButtonB, kButtonC, kGrow})
            ASSERT_GE(app.commands.RegisterCommand(id, ITEM_BUTTON, CMD_TEXT, 0, kOwnerSuppliesText, 0), 0);
        // The baseline is taken after the commands are registered and before the window exists, so
        // TearDown can compare item counts once the window and its bars are gone.
        baseItems_ = app.items.Count();
        const int at = app.CreateFrameWindow(kWindowId, OwnerProc, "Bars", 0, kWindowResizable, 60, 60, 520, 360);
        ASSERT_GE(at, 0);
        frame_ = app.windows[at];
        // The window must be visible for the IsWindowVisible checks on its bars, and it is shown
        // without taking activation.
        ShowWindow(frame_->window, SW_SHOWNOACTIVATE);
    }

    void TearDown() override {
        CApplication& app = App();
        // Destroying the window must also remove its bars and their commands. DeletePendingItems
        // runs before the item count is compared, so deferred deletions are counted.
        app.DestroyFrameWindow(kWindowId);
        app.DeletePendingItems();
        EXPECT_EQ(0, app.bars.Count()) << "the window took its bars with it";
        for (uint16_t id : {kTop, kBottom, kLeft, kRight, kFloat})
            EXPECT_LT(app.commands.FindCommand(id), 0) << "the bar's command went with it";
        for (uint16_t id : {kButtonA, kButtonB, kButtonC, kGrow}) app.commands.RemoveCommand(id);
        EXPECT_EQ(baseItems_, app.items.Count()) << "items left behind";
        // Record files are deleted so a saved place cannot reach the next test; without this, the
        // kTop record saved at left row 1 would move a later Make(kTop, kSideTop) into the left
        // bay.
        for (uint16_t id : {kTop, kBottom, kLeft, kRight, kFloat})
            DeleteFileA((suiteTemp_->Path() + "\\(OMX)Bar" + std::to_string(id) + ".dcf").c_str());
    }

    // Builds a definition with defaults (visible, kItems, length 120, thickness 60) and returns
    // the bar, or nullptr. EXPECT rather than ASSERT lets callers reach their own ASSERT_TRUE.
    CBar* Make(uint16_t id, int side, uint16_t flags = kBarVisible, const uint16_t* items = kItems, int32_t x = 0,
               int32_t y = 0, int32_t length = 120, int32_t thickness = 60) {
        BarDefinition definition = {id, kWindowId, kOwnerSuppliesText, items, flags, side, 0, x, y, length, thickness};
        CBar* bar = nullptr;
        EXPECT_EQ(0, CreateBar(definition, &bar));
        return bar;
    }

    // Converts the child's screen rectangle into the parent's client coordinates; passing 2 points
    // maps both corners.
    RECT WindowRectIn(HWND window, HWND parent) const {
        RECT r;
        GetWindowRect(window, &r);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    static TempFolder* suiteTemp_;
    static char savedFolder_[260];
    static bool ownEntry_;
    // Points into app.windows and stays valid only until TearDown calls DestroyFrameWindow.
    CFrameWindow* frame_ = nullptr;
    int baseItems_ = 0;
};

TempFolder* BarTest::suiteTemp_ = nullptr;
char BarTest::savedFolder_[260] = {};
bool BarTest::ownEntry_ = false;

TEST_F(BarTest, BarsOnEverySideFrameTheClientAreaAndSitInTheirBays) {
    CBar* top = Make(kTop, kSideTop);
    CBar* bottom = Make(kBottom, kSideBottom);
    CBar* left = Make(kLeft, kSideLeft);
    CBar* right = Make(kRight, kSideRight);
    ASSERT_TRUE(top && bottom && left && right);
    // Relayout sets each bay's thickness and the frame's clientArea from the bars it holds.
    frame_->Relayout();
    RECT client;
    GetClientRect(frame_->window, &client);
    int32_t t[4];
    // frame_->items indexed 0 to 3 are the four dock bays, indexed by the kSide constants.
    for (int side = 0; side < 4; ++side) {
        t[side] = frame_->items[side]->thickness;
        EXPECT_GT(t[side], 16) << side;
    }
    EXPECT_EQ(top->thickness, t[kSideTop]);
    EXPECT_EQ(left->thickness, t[kSideLeft]);
    // The client area is what the four bays leave. For example, bays 30 thick on every side of a
    // 500x300 client give {30, 30, 470, 270}.
    const RECT expected = {t[kSideLeft], t[kSideTop], client.right - t[kSideRight], client.bottom - t[kSideBottom]};
    EXPECT_TRUE(EqualRect(&expected, &frame_->clientArea));
    for (CBar* bar : {top, bottom, left, right}) {
        EXPECT_EQ(frame_->items[bar->side]->window, GetParent(bar->window)) << bar->barId;
        EXPECT_TRUE(IsWindowVisible(bar->window)) << bar->barId;
        EXPECT_FALSE(GetWindowLongPtrA(bar->window, GWL_STYLE) & WS_CAPTION);
    }
    // Vertical bays stack their bar's items down, horizontal ones across.
    const RECT a = WindowRectIn(left->items[0]->hostWindow, left->window);
    // In the left bar, both items share a horizontal centre (left plus right sums within 2) and
    // the second starts below the first. In the top bar, the second starts right of the first.
    const RECT b = WindowRectIn(left->items[1]->hostWindow, left->window);
    EXPECT_NEAR(a.left + a.right, b.left + b.right, 2) << "centred across the bar";
    EXPECT_LE(a.bottom, b.top);
    const RECT c = WindowRectIn(top->items[0]->hostWindow, top->window);
    const RECT d = WindowRectIn(top->items[1]->hostWindow, top->window);
    EXPECT_LE(c.right, d.left);
    // The bottom bay of a sizable window keeps its last 16 pixels for the size grip.
    EXPECT_EQ(1, frame_->items[kSideBottom]->gripMode);
    EXPECT_EQ(0, frame_->items[kSideRight]->gripMode) << "the grip is the bottom bay's";
    // The point lies 4 pixels inside the client's bottom-right corner; it is converted to screen
    // coordinates because WM_NCHITTEST takes screen coordinates.
    const POINT grip = {client.right - 4, client.bottom - 4};
    POINT screen = grip;
    ClientToScreen(frame_->window, &screen);
    EXPECT_EQ(HTBOTTOMRIGHT, SendMessageA(frame_->items[kSideBottom]->window, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)));
    // The flag is set directly and cleared afterwards, so later checks and TearDown see the normal
    // window.
    frame_->flags |= kWindowBorderless;
    EXPECT_NE(HTBOTTOMRIGHT, SendMessageA(frame_->items[kSideBottom]->window, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)))
        << "a borderless window is not sized by the grip";
    frame_->flags &= ~kWindowBorderless;
}

TEST_F(BarTest, ABarsRecordKeepsItsPlaceForTheNextTimeItIsMade) {
    CBar* bar = Make(kTop, kSideTop);
    ASSERT_TRUE(bar);
    // Moved into the left bay's second row by the program.
    Make(kLeft, kSideLeft);
    // Places the bar 40 pixels along the left bay of this window. Row 1 is set after placing, and
    // Relayout must keep it.
    bar->PlaceBar(DockCodeOf(kSideLeft, kWindowId), 40, 0, bar->length, bar->thickness, true);
    bar->row = 1;
    frame_->Relayout();
    ASSERT_EQ(kSideLeft, bar->side);
    ASSERT_EQ(1, bar->row) << "a row of its own";
    // SaveBar reports 16, the same size ReadRecord returns for the record stored under
    // kBarRecordName and keyed by the bar id.
    EXPECT_EQ(16, bar->SaveBar());
    BarRecord record = {};
    ASSERT_EQ(16, ReadRecord(kBarRecordName, kTop, &record, sizeof(record)));
    EXPECT_EQ(kSideLeft, record.side);
    EXPECT_EQ(1, record.row);
    EXPECT_EQ(40, record.x);
    EXPECT_EQ(kWindowId, record.windowId);
    EXPECT_TRUE(record.flags & kBarVisible);
    DeleteBar(bar);
    EXPECT_EQ(nullptr, FindBar(kTop));
    // Made again as a top bar: the record puts it back.
    bar = Make(kTop, kSideTop);
    ASSERT_TRUE(bar);
    // The definition asks for the top bay, but the saved record wins and restores the left bay,
    // row 1.
    EXPECT_EQ(kSideLeft, bar->side);
    EXPECT_EQ(1, bar->row);
    EXPECT_EQ(frame_->items[kSideLeft]->window, GetParent(bar->window));
    const RECT r = WindowRectIn(bar->window, frame_->items[kSideLeft]->window);
    // In a vertical bay, the place along the row is the y offset within the bay.
    EXPECT_EQ(40, r.top) << "at its place along the row";
}

TEST_F(BarTest, TheWindowMenuEntryOfABarHidesAndShowsItAndTellsTheWindow) {
    CBar* bar = Make(kTop, kSideTop);
    ASSERT_TRUE(bar);
    frame_->Relayout();
    ASSERT_GT(frame_->items[kSideTop]->thickness, 0);
    // A bar's id doubles as a window menu command that toggles it; OnMenuCommand reports true when
    // it handled the id.
    ASSERT_TRUE(frame_->OnMenuCommand(kTop));
    EXPECT_FALSE(bar->flags & kBarVisible);
    EXPECT_FALSE(IsWindowVisible(bar->window));
    EXPECT_EQ(0, frame_->items[kSideTop]->thickness) << "a hidden bar takes no room";
    // Each toggle notifies the owner once: wParam 0 for hidden, 1 for shown, and lParam carries
    // the bar pointer.
    ASSERT_EQ(1u, g_barShown.size());
    EXPECT_EQ(0u, g_barShown[0].first);
    EXPECT_EQ(reinterpret_cast<LPARAM>(bar), g_barShown[0].second);
    ASSERT_TRUE(frame_->OnMenuCommand(kTop));
    EXPECT_TRUE(IsWindowVisible(bar->window));
    EXPECT_GT(frame_->items[kSideTop]->thickness, 0);
    ASSERT_EQ(2u, g_barShown.size());
    EXPECT_EQ(1u, g_barShown[1].first);
    // 4299 is neither a window command nor a bar id, so it is not handled.
    EXPECT_FALSE(frame_->OnMenuCommand(4299)) << "neither a window command nor a bar";
}

TEST_F(BarTest, ARefreshWithRelayoutGivesAnItemWithALongerTextItsRoom) {
    CBar* bar = Make(kTop, kSideTop, kBarVisible, kGrowItems);
    ASSERT_TRUE(bar);
    frame_->Relayout();
    const int32_t before = bar->naturalLength;
    const RECT gamma = WindowRectIn(bar->items[1]->hostWindow, bar->window);
    // After the caption changes, the refresh must ask OwnerProc again and relay out the bar. The
    // item after kGrow (kButtonC, index 1) must then move right.
    g_captions[kGrow] = "Go a much longer way";
    App().RefreshCommand(kGrow, true, -1);
    EXPECT_GT(bar->naturalLength, before);
    const RECT moved = WindowRectIn(bar->items[1]->hostWindow, bar->window);
    EXPECT_GT(moved.left, gamma.left) << "the next item made way";
}

TEST_F(BarTest, ABusyWindowCoversItsFloatingBarsAndTheirPlaceFollowsItsTransparency) {
    // A floating bar is positioned in screen coordinates, so its window rectangle starts at
    // 200,200.
    CBar* floating = Make(kFloat, kSideFloating, kBarVisible | kBarSystemMenu, kItems, 200, 200, 140, 60);
    ASSERT_TRUE(floating);
    EXPECT_EQ(kSideFloating, floating->side);
    // The bar is a top-level window whose parent is the desktop, but the frame owns it.
    EXPECT_EQ(GetDesktopWindow(), GetAncestor(floating->window, GA_PARENT));
    EXPECT_EQ(frame_->window, GetWindow(floating->window, GW_OWNER));
    const LONG_PTR style = GetWindowLongPtrA(floating->window, GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(GetWindowLongPtrA(floating->window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    RECT r;
    GetWindowRect(floating->window, &r);
    EXPECT_EQ(200, r.left);
    EXPECT_EQ(200, r.top);

    // SetBusy(true) gives each floating bar a visible OMXBUSY window covering its whole client
    // area. SetBusy(false) destroys that window and clears the field.
    frame_->SetBusy(true);
    ASSERT_TRUE(floating->busyOverlay);
    char name[32] = {};
    GetClassNameA(floating->busyOverlay, name, sizeof(name));
    EXPECT_STREQ("OMXBUSY", name);
    RECT client, cover;
    GetClientRect(floating->window, &client);
    GetClientRect(floating->busyOverlay, &cover);
    EXPECT_TRUE(EqualRect(&client, &cover));
    EXPECT_TRUE(IsWindowVisible(floating->busyOverlay));
    const HWND overlay = floating->busyOverlay;
    frame_->SetBusy(false);
    EXPECT_EQ(nullptr, floating->busyOverlay);
    EXPECT_FALSE(IsWindow(overlay));

    // A transparency of 30 must give the floating bar a layered alpha of 178, and 0 must remove
    // the layered style altogether.
    frame_->SetTransparency(30, false);
    BYTE alpha = 0;
    DWORD how = 0;
    EXPECT_TRUE(GetWindowLongPtrA(floating->window, GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_TRUE(GetLayeredWindowAttributes(floating->window, nullptr, &alpha, &how));
    EXPECT_EQ(178, alpha);
    frame_->SetTransparency(0, false);
    EXPECT_FALSE(GetWindowLongPtrA(floating->window, GWL_EXSTYLE) & WS_EX_LAYERED);

    // The window hidden, its floating bars go too; shown, they come back.
    frame_->Show(SW_HIDE, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(floating->window));
    frame_->Show(SW_SHOWNOACTIVATE, SW_SHOWNOACTIVATE);
    EXPECT_TRUE(IsWindowVisible(floating->window));
}

TEST_F(BarTest, ASplitterRowIsNeverDraggedThinnerThanItsBarNorDraggedAtAllWhenLocked) {
    CBar* bar = Make(kRight, kSideRight, kBarVisible | kBarSplitterSized, kItems, 0, 0, 120, 90);
    ASSERT_TRUE(bar);
    frame_->Relayout();
    CDockBay* bay = frame_->items[kSideRight];
    // rows[0] holds the row's size as a negative number: 90 plus the 4-pixel splitter. The bay is
    // therefore 94 thick.
    ASSERT_EQ(-(90 + 4), bay->rows[0]);
    ASSERT_EQ(94, bay->thickness);
    RECT b;
    GetWindowRect(bay->window, &b);
    // In a right bay the splitter is the 4 pixels before the row.
    ASSERT_TRUE(PlaceCursor(b.left + 1, (b.top + b.bottom) / 2));
    // The cursor is placed over the splitter in screen coordinates. The button-down starts a drag
    // of row 0, which the later moves read back from the cursor position.
    SendMessageA(bay->window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 20));
    ASSERT_EQ(0, bay->draggedRow);
    // Moving 30 pixels left widens the right row from 90 to 120.
    ASSERT_TRUE(PlaceCursor(b.left + 1 - 30, (b.top + b.bottom) / 2));
    SendMessageA(bay->window, WM_MOUSEMOVE, MK_LBUTTON, 0);
    EXPECT_EQ(120, bar->thickness) << "30 pixels to the left widen a right row by 30";
    // Moving 200 pixels right would ask for 90 - 200, so the thickness is held at the bar's
    // minimum.
    ASSERT_TRUE(PlaceCursor(b.left + 1 + 200, (b.top + b.bottom) / 2));
    SendMessageA(bay->window, WM_MOUSEMOVE, MK_LBUTTON, 0);
    EXPECT_EQ(bar->minimumThickness, bar->thickness) << "not thinner than the bar's items need";
    EXPECT_LT(bar->minimumThickness, 90);
    // Releasing the button ends the drag and sets draggedRow back to -1.
    SendMessageA(bay->window, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(-1, bay->draggedRow);

    // With kWindowLockBarSizes set and the bays laid out again, a press on the splitter starts no
    // drag.
    frame_->flags |= kWindowLockBarSizes;
    frame_->Relayout();
    GetWindowRect(bay->window, &b);
    EXPECT_TRUE(PlaceCursor(b.left + 1, (b.top + b.bottom) / 2));
    SendMessageA(bay->window, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(-1, bay->draggedRow) << "locked sizes: the splitter does not react";
    frame_->flags &= ~kWindowLockBarSizes;
}

TEST_F(BarTest, ABarOfAnUnknownWindowOrWithAMissingCommandIsNotMade) {
    const uint16_t missing[] = {kButtonA, 4298, kChildListEnd};
    BarDefinition definition = {kTop, 99, kOwnerSuppliesText, kItems, kBarVisible, kSideTop, 0, 0, 0, 100, 30};
    // A non-null value shows that CreateBar writes nullptr when it fails.
    CBar* bar = reinterpret_cast<CBar*>(1);
    // No frame window has id 99.
    EXPECT_EQ(kErrorWindowNotCreated, CreateBar(definition, &bar));
    EXPECT_EQ(nullptr, bar);
    definition.windowId = kWindowId;
    definition.items = missing;
    // The count is taken before the failing call, to check that an unknown item command leaves
    // behind no item, no bar and no bar command.
    const int items = App().items.Count();
    EXPECT_EQ(kErrorUnknownCommand, CreateBar(definition, &bar));
    EXPECT_EQ(nullptr, FindBar(kTop));
    EXPECT_LT(App().commands.FindCommand(kTop), 0);
    EXPECT_EQ(items, App().items.Count());
}

}  // namespace
