// The window menu of a framework window in this process: what it shows, what its commands do
// to the window, and the colour swatches it draws.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/controls/menu.h"
#include "framework/controls/painter.h"
#include "framework/controls/ui_item.h"
#include "framework/core/application.h"
#include "framework/core/crc32.h"
#include "framework/core/instance_control.h"
#include "framework/window/frame_window.h"
#include "framework/window/window_menu_state.h"
#include "tests/support/temp_folder.h"

namespace {

LRESULT CALLBACK PassOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcA(App().chainedWindowProc, window, message, wParam, lParam);
}

uint32_t Flags(uint16_t id) {
    CommandRecord record;
    return App().commands.GetCommand(id, &record) == 0 ? record.flags : 0;
}

class WindowMenuTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(RegisterItemWindowClass(GetModuleHandleA(nullptr)));
        CApplication& app = App();
        ASSERT_EQ(0, app.windows.Count()) << "another test left framework windows behind";
        temp_ = new TempFolder;
        std::memcpy(savedFolder_, app.perUserDataFolder, sizeof(savedFolder_));
        std::strcpy(app.perUserDataFolder, temp_->Path().c_str());
        if (!app.painter.scratchDC) {
            app.painter.Initialise();
            app.painter.ComputeColours();
        }
        // The window menu's commands, as the start-up registers them.
        if (app.commands.FindCommand(kCmdWindowMenu) < 0) {
            ASSERT_EQ(0, RegisterStandardCommands(&app.commands));
            registered_ = true;
        }
        const int at = app.CreateFrameWindow(11, PassOn, "Window menu test", 0, kWindowResizable, 60, 60, 400, 300);
        ASSERT_GE(at, 0);
        frame_ = app.windows[at];
        ShowWindow(frame_->window, SW_SHOWNOACTIVATE);
    }

    static void TearDownTestSuite() {
        CApplication& app = App();
        app.CloseMenus(nullptr);
        delete app.contextMenu;
        app.DestroyAllFrameWindows();
        frame_ = nullptr;
        if (registered_) {
            for (uint16_t id = 61440; id <= 61803; ++id) app.commands.RemoveCommand(id);
            registered_ = false;
        }
        std::memcpy(app.perUserDataFolder, savedFolder_, sizeof(savedFolder_));
        delete temp_;
        temp_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(frame_);
        saved_ = App().settings;
        frame_->flags = kWindowResizable;
        frame_->SetTransparency(0, false);
    }

    void TearDown() override {
        CApplication& app = App();
        app.CloseMenus(nullptr);
        app.settings = saved_;
        app.painter.ComputeColours();
        frame_->SetTransparency(0, false);
    }

    static void Command(uint16_t id) { SendMessageA(frame_->window, UIM_COMMAND, MAKEWPARAM(id, kButtonLeft), 0); }
    static LONG_PTR ExStyle() { return GetWindowLongPtrA(frame_->window, GWL_EXSTYLE); }

    static TempFolder* temp_;
    static CFrameWindow* frame_;
    static char savedFolder_[260];
    static bool registered_;
    AppSettingsRecord saved_ = {};
};

TempFolder* WindowMenuTest::temp_ = nullptr;
CFrameWindow* WindowMenuTest::frame_ = nullptr;
char WindowMenuTest::savedFolder_[260] = {};
bool WindowMenuTest::registered_ = false;

TEST_F(WindowMenuTest, RightClickShowsTheSettingsAtTheCursorWithTheWindowsStates) {
    CApplication& app = App();
    frame_->flags = kWindowResizable | kWindowTopmost | kWindowSmallCaption | kWindowLockSize;
    frame_->SetTransparency(30, true);
    app.settings.colorSchemeMode = 0;
    ASSERT_TRUE(SetCursorPos(300, 200));
    // Under Wine's own desktop the cursor position is taken over a little after the call.
    POINT at = {};
    for (DWORD start = GetTickCount(); GetTickCount() - start < 2000 && !(at.x == 300 && at.y == 200); Sleep(10))
        GetCursorPos(&at);
    ASSERT_EQ(300, at.x);
    ASSERT_EQ(200, at.y);
    SendMessageA(frame_->window, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    CMenu* menu = app.contextMenu;
    ASSERT_TRUE(menu && menu->popupOpen) << "a right click opens the window menu";
    EXPECT_EQ(kCmdWindowMenu, menu->commandId);
    RECT popup;
    GetWindowRect(menu->popupWindow, &popup);
    EXPECT_EQ(300, popup.left);
    EXPECT_EQ(200, popup.top);
    std::vector<uint16_t> ids;
    for (int i = 0; i < menu->entries.Count(); ++i) ids.push_back(menu->entries[i].item->commandId);
    EXPECT_EQ((std::vector<uint16_t>{61712, 61713, 61728, 61744, 61760, 61776, 61792}), ids);
    EXPECT_EQ(frame_->window, menu->entries[0].item->ownerWindow) << "commands come back to the window";

    for (uint16_t id : {61712, 61730, 61745, 61780, 61796, 61803}) EXPECT_TRUE(Flags(id) & CMD_CHECKED) << id;
    for (uint16_t id : {61713, 61729, 61746, 61779, 61781, 61793}) EXPECT_FALSE(Flags(id) & CMD_CHECKED) << id;
    EXPECT_TRUE(Flags(61803) & CMD_ENABLED);
    EXPECT_FALSE(Flags(61777) & CMD_ENABLED) << "no bars to lock";
    EXPECT_FALSE(Flags(61778) & CMD_ENABLED);
}

TEST_F(WindowMenuTest, TransparencyAndGhostKeepEachOther) {
    BYTE alpha = 0;
    DWORD how = 0;
    Command(61796);
    EXPECT_EQ(30u, frame_->transparency);
    ASSERT_TRUE(ExStyle() & WS_EX_LAYERED);
    ASSERT_TRUE(GetLayeredWindowAttributes(frame_->window, nullptr, &alpha, &how));
    EXPECT_EQ(178, alpha);
    EXPECT_FALSE(ExStyle() & WS_EX_TRANSPARENT);
    Command(61803);
    EXPECT_TRUE(ExStyle() & WS_EX_TRANSPARENT);
    Command(61793);
    EXPECT_FALSE(ExStyle() & (WS_EX_LAYERED | WS_EX_TRANSPARENT)) << "off removes the click-through too";
    EXPECT_EQ(1, frame_->ghost) << "the ghost setting is kept";
    Command(61794);
    EXPECT_TRUE(ExStyle() & WS_EX_TRANSPARENT) << "and comes back with the transparency";
    ASSERT_TRUE(GetLayeredWindowAttributes(frame_->window, nullptr, &alpha, &how));
    EXPECT_EQ(229, alpha);
}

TEST_F(WindowMenuTest, ASecondStartSwitchesGhostOffEverywhere) {
    CApplication& app = App();
    const UINT savedMessage = app.controlMessage;
    const uint32_t savedCheck = app.productCheckValue;
    app.controlMessage = RegisterWindowMessageA("OMXMSG_OMXCONTROL");
    app.productCheckValue = Crc32("Window menu test", kCrc32ToTerminator);
    frame_->SetTransparency(40, true);
    ASSERT_TRUE(ExStyle() & WS_EX_TRANSPARENT);
    PhantomWindowProc(nullptr, app.controlMessage, 33789, static_cast<LPARAM>(app.productCheckValue));
    EXPECT_EQ(0, frame_->ghost);
    EXPECT_FALSE(ExStyle() & WS_EX_TRANSPARENT);
    EXPECT_EQ(40u, frame_->transparency);
    EXPECT_TRUE(ExStyle() & WS_EX_LAYERED);
    app.controlMessage = savedMessage;
    app.productCheckValue = savedCheck;
}

TEST_F(WindowMenuTest, LocksAndResolutionChangeSetTheirFlags) {
    const uint32_t all = kWindowLockBarPositions | kWindowLockBarSizes | kWindowLockPosition | kWindowLockSize;
    Command(61779);
    EXPECT_EQ(kWindowLockPosition, frame_->flags & all);
    Command(61781);
    EXPECT_EQ(all, frame_->flags & all);
    Command(61781);
    EXPECT_EQ(0u, frame_->flags & all);
    Command(61782);
    EXPECT_TRUE(frame_->flags & kWindowKeepOnResolutionChange);
    const uint32_t before = frame_->flags;
    Command(61720);   // in no table: nothing happens
    EXPECT_EQ(before, frame_->flags);
}

TEST_F(WindowMenuTest, ColourSchemesRecomputeThePainter) {
    CApplication& app = App();
    Command(61745);
    EXPECT_EQ(0, app.settings.colorSchemeMode);
    EXPECT_EQ(static_cast<COLORREF>(GetSysColor(COLOR_BTNFACE)), app.painter.colours[kColourFace])
        << "None: the classic system colours";
    app.settings.customBaseColor = RGB(10, 120, 40);
    Command(61747);
    EXPECT_EQ(2, app.settings.colorSchemeMode) << "the main part of Custom";
    EXPECT_EQ(static_cast<COLORREF>(RGB(10, 120, 40)), app.painter.scheme.schemeBase);
    Command(61746);
    EXPECT_EQ(1, app.settings.colorSchemeMode);
}

TEST_F(WindowMenuTest, SwatchesMeasureSixteenAndShowTheirSlotsColourInsideAFrame) {
    CApplication& app = App();
    ImageDrawBlock block = {61749, {0, 0, 0, 0}};
    SendMessageA(frame_->window, UIM_DRAWIMAGE, 0, reinterpret_cast<LPARAM>(&block));
    EXPECT_EQ(16, block.rect.right);
    EXPECT_EQ(16, block.rect.bottom);

    app.settings.customHighlightColor = RGB(250, 20, 130);   // slot 2: "Focus"
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = 24;
    info.bmiHeader.biHeight = -24;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(dc && bitmap);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    RECT all = {0, 0, 24, 24};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    block = {61749, {0, 0, 24, 24}};
    SendMessageA(frame_->window, UIM_DRAWIMAGE, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(&block));
    EXPECT_EQ(RGB(250, 20, 130), GetPixel(dc, 12, 12));
    EXPECT_EQ(RGB(250, 20, 130), GetPixel(dc, 5, 5)) << "the fill starts one pixel inside the frame";
    EXPECT_EQ(app.painter.colours[kColourShadow], GetPixel(dc, 4, 12)) << "the frame, 4 pixels in";
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, 3, 12)) << "nothing outside";
    // Not a swatch: nothing drawn.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    block = {61745, {0, 0, 24, 24}};
    SendMessageA(frame_->window, UIM_DRAWIMAGE, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(&block));
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, 12, 12));
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

}  // namespace
