// The control toolkit in the test host, driven with the real mouse (SendInput): items, popup
// menus and the window menu of a framework window, looked at through the host's answers, the
// host window's styles and the pixels on the screen.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../framework/core/crc32.h"
#include "../../framework/core/framework_records.h"
#include "../../tools/driver/mouse_input.h"
#include "../../tools/uihost/uihost_protocol.h"
#include "../support/installation.h"
#include "../support/temp_folder.h"
#include "../support/window_driver.h"

namespace {

constexpr uint32_t kHot = 0x200, kPressed = 0x400, kSplitPressed = 0x2000000;
constexpr UINT kControlActivate = 33789;
constexpr int kChooserRed = 706, kChooserGreen = 707, kChooserBlue = 708;

bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(2);
    }
    return true;
}

struct ItemSearch {
    int id;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectItem(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<ItemSearch*>(param);
    char name[32] = "";
    if (GetDlgCtrlID(window) == search->id && IsWindowVisible(window) && GetClassNameA(window, name, sizeof(name)) &&
        strcmp(name, "OMXAppUIItem") == 0)
        search->found.push_back(window);
    return TRUE;
}

class ToolkitE2E : public ::testing::Test {
protected:
    void SetUp() override {
        host_.reset(new RunningProgram("", BuildFolder() + "\\plexaro_uihost.exe"));
        ASSERT_TRUE(host_->Started());
        window_ = host_->WaitForWindow(kHostCaption);
        DWORD code = 0;
        ASSERT_TRUE(window_) << "the host window did not appear"
                             << (host_->WaitForExit(0, &code) ? "; the host ended with " + std::to_string(code) : "");
        ASSERT_TRUE(WaitForItemWindow(host_->ProcessId(), kHostMenuFile)) << "the host shows no items";
        // Away from every item, so that no test starts hovering one.
        ASSERT_TRUE(MoveTo(ClientPoint(500, 330).x, ClientPoint(500, 330).y));
    }

    void TearDown() override {
        if (window_ && IsWindow(window_)) {
            PostMessageA(window_, WM_CLOSE, 0, 0);
            DWORD code = 0;
            host_->WaitForExit(10000, &code);
        }
        host_.reset();   // ends it, should it still run
    }

    LRESULT Ask(UINT question, WPARAM wParam = 0, LPARAM lParam = 0) const {
        DWORD_PTR answer = static_cast<DWORD_PTR>(-1);
        if (!SendMessageTimeoutA(window_, question, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &answer)) return -1;
        return static_cast<LRESULT>(answer);
    }
    uint32_t CommandFlags(uint16_t id) const { return static_cast<uint32_t>(Ask(kHostAskFlags, id)); }
    int Commands(uint16_t id) const { return static_cast<int>(Ask(kHostAskCommands, id)); }
    int DoubleClicks(uint16_t id) const { return static_cast<int>(Ask(kHostAskCommands, id, 1)); }

    // A point of the host window's client area, on the screen.
    POINT ClientPoint(int x, int y) const {
        POINT p = {x, y};
        ClientToScreen(window_, &p);
        return p;
    }
    std::vector<HWND> Items(uint16_t id) const {
        ItemSearch search = {id, {}};
        EnumChildWindows(window_, CollectItem, reinterpret_cast<LPARAM>(&search));
        std::sort(search.found.begin(), search.found.end(), [](HWND a, HWND b) {
            RECT ra, rb;
            GetWindowRect(a, &ra);
            GetWindowRect(b, &rb);
            return ra.left < rb.left;
        });
        return search.found;
    }
    HWND Item(uint16_t id) const { return WaitForItemWindow(host_->ProcessId(), id, 5000); }

    // Real input under Wine's desktop now and then never reaches a window; each step below
    // waits until the host shows that it arrived, and makes a lost one again: a pointer move
    // by way of a neighbouring pixel (moving onto the point where the pointer already is gives
    // no message at all), a press after releasing the button that was never seen down.
    bool MoveTo(int x, int y) const {
        pointer_ = POINT{x, y};
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (attempt > 0) {
                MoveMouse(x + 1, y);
            }
            if (!MoveMouse(x, y)) continue;
            if (WaitUntil([&] { return Ask(kHostAskPointer) == MAKELONG(x, y); }, 1000)) return true;
        }
        return false;
    }
    // A button goes down or up where the pointer was moved last, named in the same input: a
    // motion event of the X server that arrives late cannot move the press somewhere else.
    void SendButton(MouseButton button, bool down) const {
        const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
        INPUT input = {};
        input.type = INPUT_MOUSE;
        input.mi.dx = static_cast<LONG>((pointer_.x * 65535LL + (width - 1) / 2) / (width - 1));
        input.mi.dy = static_cast<LONG>((pointer_.y * 65535LL + (height - 1) / 2) / (height - 1));
        input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE |
                           (button == MouseButton::Left    ? (down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP)
                            : button == MouseButton::Right ? (down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP)
                                                           : (down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP));
        SendInput(1, &input, sizeof(input));
    }
    void PressMouse(MouseButton button) const { SendButton(button, true); }
    void ReleaseMouse(MouseButton button) const { SendButton(button, false); }
    bool ClickAt(int x, int y, MouseButton button = MouseButton::Left) const {
        if (!MoveTo(x, y)) return false;
        PressMouse(button);
        ReleaseMouse(button);
        return true;
    }
    bool HoverAt(uint16_t id, int x, int y) const {
        return MoveTo(x, y) && WaitUntil([&] { return (CommandFlags(id) & kHot) != 0; }, 1500);
    }
    bool Hover(uint16_t id, bool arrowPart = false) const {
        HWND item = Item(id);
        if (!item) return false;
        RECT r;
        GetWindowRect(item, &r);
        return HoverAt(id, arrowPart ? r.right - 5 : (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // Presses the button on the item under the pointer and waits for the item to look pressed.
    bool Press(uint16_t id, MouseButton button = MouseButton::Left) const {
        for (int attempt = 0; attempt < 3; ++attempt) {
            PressMouse(button);
            if (WaitUntil([&] { return (CommandFlags(id) & (kPressed | kSplitPressed)) != 0; }, 1500)) return true;
            ReleaseMouse(button);
        }
        return false;
    }
    // Releases the button and waits until the item no longer looks pressed.
    bool Release(uint16_t id, MouseButton button = MouseButton::Left) const {
        for (int attempt = 0; attempt < 3; ++attempt) {
            ReleaseMouse(button);
            if (WaitUntil([&] { return (CommandFlags(id) & (kPressed | kSplitPressed)) == 0; }, 1500)) return true;
        }
        return false;
    }
    bool Click(uint16_t id, MouseButton button = MouseButton::Left, bool arrowPart = false) const {
        return Hover(id, arrowPart) && Press(id, button) && Release(id, button);
    }
    // Right click on the host window's empty client area: the window menu.
    bool OpenWindowMenu(int x = 420, int y = 220) const {
        const POINT p = ClientPoint(x, y);
        const LRESULT before = Ask(kHostAskMenus, 2);
        auto shown = [&] { return WaitUntil([&] { return Ask(kHostAskMenus, 2) == before + 1; }, 2000); };
        for (int attempt = 0; attempt < 3; ++attempt) {
            const LRESULT downs = Ask(kHostAskMenus, 3), ups = Ask(kHostAskMenus, 4);
            if (!ClickAt(p.x, p.y, MouseButton::Right)) return false;
            if (shown()) return Item(61712) != nullptr;
            if (Ask(kHostAskMenus, 3) != downs && Ask(kHostAskMenus, 4) == ups) {
                ReleaseMouse(MouseButton::Right);
                if (shown()) return Item(61712) != nullptr;
            }
            if (Ask(kHostAskMenus, 4) != ups) return false;   // a release arrived and showed no menu
        }
        return false;
    }
    // Moves onto a menu entry of a popup and waits for the popup it opens.
    bool OpenSubmenu(uint16_t entry, uint16_t firstChild, bool arrowPart = false) const {
        return Hover(entry, arrowPart) && Item(firstChild) != nullptr;
    }
    // Why a step failed when the host is gone: its exit code (97: freed memory touched).
    std::string HostGone() const {
        DWORD code = 0;
        return host_ && host_->WaitForExit(0, &code) ? "the host ended with exit code " + std::to_string(code) : "";
    }
    bool MenusClosed() const {
        return WaitUntil([&] { return Ask(kHostAskMenus, 0) == 0 && Ask(kHostAskMenus, 1) == 0; });
    }
    LONG_PTR Style() const { return GetWindowLongPtrA(window_, GWL_STYLE); }
    LONG_PTR ExStyle() const { return GetWindowLongPtrA(window_, GWL_EXSTYLE); }

    TestInstallation install_;
    mutable POINT pointer_ = {};
    std::unique_ptr<RunningProgram> host_;
    HWND window_ = nullptr;
};

TEST_F(ToolkitE2E, HoverAndPressShowOnBothItemsOfOneCommand) {
    const std::vector<HWND> apply = Items(kHostApply);
    ASSERT_EQ(2u, apply.size());
    auto looks = [&](HWND item) { return static_cast<uint32_t>(Ask(kHostAskPixels, reinterpret_cast<WPARAM>(item))); };
    const uint32_t atRest = looks(apply[1]);
    ASSERT_NE(0u, atRest);
    ASSERT_EQ(atRest, looks(apply[0])) << "two items of one command look alike";

    const POINT c = CentreOf(apply[0]);
    ASSERT_TRUE(HoverAt(kHostApply, c.x, c.y));
    EXPECT_EQ(Crc32("Applies the changes", kCrc32ToTerminator), static_cast<uint32_t>(Ask(kHostAskStatus)));
    // The item under the pointer repaints; the other shows the shared state at its next paint.
    ASSERT_TRUE(WaitUntil([&] { return looks(apply[0]) != atRest; })) << "hot looks different from at rest";
    const uint32_t hot = looks(apply[0]);
    InvalidateRect(apply[1], nullptr, FALSE);
    EXPECT_TRUE(WaitUntil([&] { return looks(apply[1]) == hot; }));

    ASSERT_TRUE(Press(kHostApply));
    ASSERT_TRUE(WaitUntil([&] { return looks(apply[0]) != hot; })) << "pressed looks different from hot";
    const uint32_t pressed = looks(apply[0]);
    InvalidateRect(apply[1], nullptr, FALSE);
    EXPECT_TRUE(WaitUntil([&] { return looks(apply[1]) == pressed; }));
    ASSERT_TRUE(Release(kHostApply));
    ASSERT_TRUE(WaitUntil([&] { return Commands(kHostApply) == 1; }));
    EXPECT_EQ(1, Ask(kHostAskButtons) & 1) << "the left button";

    // Leaving the item takes the hot state and the status text away.
    ASSERT_TRUE(MoveTo(ClientPoint(500, 330).x, ClientPoint(500, 330).y));
    EXPECT_TRUE(WaitUntil([&] { return (CommandFlags(kHostApply) & (kHot | kPressed)) == 0; }));
    EXPECT_TRUE(WaitUntil([&] { return Ask(kHostAskStatus) == 0; }));
}

TEST_F(ToolkitE2E, APressReleasedAwayFromTheItemGivesNoCommand) {
    ASSERT_TRUE(Hover(kHostBold));
    ASSERT_TRUE(Press(kHostBold));
    const POINT away = ClientPoint(500, 330);
    bool off = false;
    for (int attempt = 0; attempt < 3 && !off; ++attempt) {
        ASSERT_TRUE(MoveTo(away.x + attempt % 2, away.y));
        off = WaitUntil([&] { return (CommandFlags(kHostBold) & kPressed) == 0; }, 1500);
    }
    EXPECT_TRUE(off) << "dragged off, the item no longer looks pressed";
    ReleaseMouse(MouseButton::Left);
    // A click elsewhere proves that the release above has been handled.
    ASSERT_TRUE(Click(kHostChecked));
    ASSERT_TRUE(WaitUntil([&] { return Commands(kHostChecked) == 1; }));
    EXPECT_EQ(0, Commands(kHostBold));
}

TEST_F(ToolkitE2E, TwoQuickClicksGiveTwoCommandsAndOneDoubleClick) {
    ASSERT_TRUE(Click(kHostBold));
    ASSERT_TRUE(Click(kHostBold));
    ASSERT_TRUE(WaitUntil([&] { return Commands(kHostBold) == 2; }));
    EXPECT_EQ(1, DoubleClicks(kHostBold));
    // A disabled item takes no clicks at all.
    const POINT disabled = CentreOf(Item(kHostDisabled));
    ASSERT_TRUE(ClickAt(disabled.x, disabled.y));
    ASSERT_TRUE(ClickAt(disabled.x, disabled.y));
    ASSERT_TRUE(Click(kHostChecked));
    ASSERT_TRUE(WaitUntil([&] { return Commands(kHostChecked) == 1; }));
    EXPECT_EQ(0, Commands(kHostDisabled));
    EXPECT_EQ(0, DoubleClicks(kHostDisabled));
}

TEST_F(ToolkitE2E, PickFromACascadeAfterSwitchingMenusGivesOneCommandAndTouchesNoFreedItem) {
    const LRESULT items = Ask(kHostAskItems);
    ASSERT_TRUE(Click(kHostMenuFile));
    ASSERT_TRUE(Item(kHostNew)) << "the File popup opened";
    ASSERT_TRUE(OpenSubmenu(kHostRecent, kHostRecent1)) << "moving onto Recent Documents opens it";
    // Menu mode: moving onto the next menu of the bar switches popups without a click.
    ASSERT_TRUE(Hover(kHostMenuView));
    ASSERT_TRUE(Item(kHostToolbar)) << "the View popup opened";
    EXPECT_TRUE(WaitUntil([&] { return !FindItemWindow(host_->ProcessId(), kHostNew); })) << "File closed";
    EXPECT_FALSE(FindItemWindow(host_->ProcessId(), kHostRecent1)) << "its cascade closed too";
    ASSERT_TRUE(OpenSubmenu(kHostZoom, kHostZoom200)) << HostGone();
    ASSERT_TRUE(Click(kHostZoom200)) << HostGone();
    ASSERT_TRUE(WaitUntil([&] { return Commands(kHostZoom200) == 1; }));
    EXPECT_TRUE(MenusClosed());
    Sleep(200);
    EXPECT_EQ(1, Commands(kHostZoom200)) << "exactly once";
    EXPECT_EQ(0, Commands(kHostMenuView) + Commands(kHostZoom) + Commands(kHostMenuFile));
    EXPECT_FALSE(FindItemWindow(host_->ProcessId(), kHostZoom200));
    EXPECT_EQ(items, Ask(kHostAskItems)) << "every entry of the popups was deleted";
    // The host's heap checker takes a deleted item's memory away: touching it after the
    // delete would have ended the host (exit code 97).
    EXPECT_GT(Ask(kHostAskHeap), 0) << "the checker saw the entries go";
    EXPECT_EQ("", HostGone());
}

TEST_F(ToolkitE2E, SplitEntryOfTheBarCommandsFromItsMainPartAndOpensFromItsArrow) {
    HWND tools = Item(kHostMenuTools);
    ASSERT_TRUE(tools);
    RECT r;
    GetWindowRect(tools, &r);
    ASSERT_TRUE(HoverAt(kHostMenuTools, r.left + 4, (r.top + r.bottom) / 2));
    ASSERT_TRUE(Press(kHostMenuTools));
    EXPECT_TRUE(CommandFlags(kHostMenuTools) & kPressed) << "the main part is pressed";
    ASSERT_TRUE(Release(kHostMenuTools));
    ASSERT_TRUE(WaitUntil([&] { return Commands(kHostMenuTools) == 1; }));
    EXPECT_FALSE(FindItemWindow(host_->ProcessId(), kHostOptions));
    ASSERT_TRUE(Click(kHostMenuTools, MouseButton::Left, true));
    EXPECT_TRUE(Item(kHostOptions)) << "the arrow part opens the popup";
    EXPECT_EQ(1, Commands(kHostMenuTools));
    // A second click on the open entry closes it.
    ASSERT_TRUE(Click(kHostMenuTools, MouseButton::Left, true));
    EXPECT_TRUE(MenusClosed());
}

TEST_F(ToolkitE2E, RightClickShowsTheWindowMenuAndAlwaysOnTopActsOnTheWindow) {
    ASSERT_TRUE(OpenWindowMenu());
    for (uint16_t id : {61712, 61713, 61728, 61744, 61760, 61776, 61792})
        EXPECT_TRUE(FindItemWindow(host_->ProcessId(), id)) << "entry " << id;
    EXPECT_FALSE(ExStyle() & WS_EX_TOPMOST);
    ASSERT_TRUE(Click(61712));
    ASSERT_TRUE(WaitUntil([&] { return (ExStyle() & WS_EX_TOPMOST) != 0; }));
    EXPECT_TRUE(Ask(kHostAskWindow, 0) & 0x100);
    EXPECT_TRUE(MenusClosed());
    ASSERT_TRUE(OpenWindowMenu());
    EXPECT_TRUE(CommandFlags(61712) & 0x800) << "checked now";
    ASSERT_TRUE(Click(61712));
    EXPECT_TRUE(WaitUntil([&] { return (Ask(kHostAskWindow, 0) & 0x100) == 0; }));
    // Wine keeps an owned window (this one is owned by the phantom window) in the topmost
    // band once it is there, so the style itself is not checked on the way back.
    ASSERT_TRUE(OpenWindowMenu());
    EXPECT_FALSE(CommandFlags(61712) & 0x800) << "unchecked again";
    ASSERT_TRUE(Click(61713));
    EXPECT_TRUE(WaitUntil([&] { return (ExStyle() & WS_EX_APPWINDOW) == 0; })) << "off the taskbar";
}

TEST_F(ToolkitE2E, CaptionStylesRestyleTheRealWindow) {
    struct Step {
        uint16_t id;
        std::function<bool(LONG_PTR, LONG_PTR)> shows;
    };
    const Step steps[] = {
        {61730, [](LONG_PTR s, LONG_PTR ex) { return (ex & WS_EX_TOOLWINDOW) && (s & WS_CAPTION) == WS_CAPTION; }},
        {61731, [](LONG_PTR s, LONG_PTR ex) { return !(ex & WS_EX_TOOLWINDOW) && (s & WS_CAPTION) == WS_DLGFRAME; }},
        {61732, [](LONG_PTR s, LONG_PTR) { return (s & (WS_CAPTION | WS_THICKFRAME)) == 0; }},
        {61729, [](LONG_PTR s, LONG_PTR ex) {
             return (s & WS_CAPTION) == WS_CAPTION && (s & WS_THICKFRAME) && !(ex & WS_EX_TOOLWINDOW);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.id);
        ASSERT_TRUE(OpenWindowMenu());
        ASSERT_TRUE(OpenSubmenu(61728, 61729));
        ASSERT_TRUE(Click(step.id));
        EXPECT_TRUE(WaitUntil([&] { return step.shows(Style(), ExStyle()) && IsWindowVisible(window_); }))
            << "restyled and shown again";
        EXPECT_TRUE(MenusClosed());
    }
}

TEST_F(ToolkitE2E, TransparencyAndGhostActOnTheWindowUntilASecondStartSwitchesGhostOff) {
    ASSERT_TRUE(OpenWindowMenu());
    EXPECT_FALSE(CommandFlags(61803) & 1) << "Ghost is disabled while transparency is off";
    ASSERT_TRUE(OpenSubmenu(61792, 61796));
    ASSERT_TRUE(Click(61796));
    BYTE alpha = 0;
    DWORD how = 0;
    ASSERT_TRUE(WaitUntil([&] {
        return (ExStyle() & WS_EX_LAYERED) && GetLayeredWindowAttributes(window_, nullptr, &alpha, &how);
    }));
    EXPECT_EQ(178, alpha) << "30% transparency";
    EXPECT_TRUE(how & LWA_ALPHA);
    EXPECT_FALSE(ExStyle() & WS_EX_TRANSPARENT);

    ASSERT_TRUE(OpenWindowMenu());
    EXPECT_TRUE(CommandFlags(61796) & 0x800);
    EXPECT_TRUE(CommandFlags(61803) & 1) << "Ghost is enabled now";
    ASSERT_TRUE(OpenSubmenu(61792, 61803));
    ASSERT_TRUE(Click(61803));
    ASSERT_TRUE(WaitUntil([&] { return (ExStyle() & WS_EX_TRANSPARENT) != 0; }));
    EXPECT_EQ(1, Ask(kHostAskWindow, 2));

    // What a second start of the program broadcasts: ghost mode goes off, the transparency stays.
    const UINT control = RegisterWindowMessageA("OMXMSG_OMXCONTROL");
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(HWND_BROADCAST, control, kControlActivate, static_cast<LPARAM>(Crc32("Plexaro", 7)),
                        SMTO_ABORTIFHUNG, 5000, &ignored);
    EXPECT_TRUE(WaitUntil([&] { return (ExStyle() & WS_EX_TRANSPARENT) == 0; }));
    EXPECT_EQ(0, Ask(kHostAskWindow, 2));
    EXPECT_EQ(30, Ask(kHostAskWindow, 1));
    EXPECT_TRUE(ExStyle() & WS_EX_LAYERED);

    // Clicks reach the window again: transparency off.
    ASSERT_TRUE(OpenWindowMenu());
    ASSERT_TRUE(OpenSubmenu(61792, 61793));
    ASSERT_TRUE(Click(61793));
    EXPECT_TRUE(WaitUntil([&] { return (ExStyle() & (WS_EX_LAYERED | WS_EX_TRANSPARENT)) == 0; }));
}

TEST_F(ToolkitE2E, ACustomColourFromTheChooserSwitchesToCustomAndShowsInItsSwatch) {
    ASSERT_TRUE(OpenWindowMenu());
    ASSERT_TRUE(OpenSubmenu(61744, 61745));
    EXPECT_TRUE(CommandFlags(61746) & 0x800) << "the default scheme to begin with";
    // "Custom" is a split entry: its popup opens from the arrow part only.
    ASSERT_TRUE(OpenSubmenu(61747, 61748, true));
    ASSERT_TRUE(Click(61748));
    HWND chooser = WaitForOwnedDialog(host_->ProcessId(), window_);
    ASSERT_TRUE(chooser) << "the colour chooser did not open";
    EXPECT_TRUE(MenusClosed());
    SetDlgItemInt(chooser, kChooserRed, 200, FALSE);
    SetDlgItemInt(chooser, kChooserGreen, 30, FALSE);
    SetDlgItemInt(chooser, kChooserBlue, 90, FALSE);
    PostMessageA(chooser, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitGone(chooser));
    ASSERT_TRUE(WaitUntil([&] { return Ask(kHostAskSettings, 0) == 2; }))
        << "the scheme is Custom now; it is " << Ask(kHostAskSettings, 0) << ", the colour " << std::hex
        << Ask(kHostAskSettings, 1) << " " << HostGone();
    EXPECT_EQ(static_cast<LRESULT>(RGB(200, 30, 90)), Ask(kHostAskSettings, 1));

    ASSERT_TRUE(OpenWindowMenu());
    ASSERT_TRUE(OpenSubmenu(61744, 61745));
    EXPECT_TRUE(CommandFlags(61747) & 0x800) << "Custom is checked";
    EXPECT_FALSE(CommandFlags(61746) & 0x800);
    ASSERT_TRUE(OpenSubmenu(61747, 61748, true));
    HWND background = Item(61748);
    ASSERT_TRUE(background);
    RECT r;
    GetClientRect(background, &r);
    // The swatch is the 16 x 16 image at the left, filled inside its frame with the colour.
    int shown = 0;
    ASSERT_TRUE(WaitUntil([&] {
        shown = 0;
        for (int x = 0; x < 30; ++x)
            shown += Ask(kHostAskPixel, reinterpret_cast<WPARAM>(background), MAKELPARAM(x, r.bottom / 2)) ==
                     static_cast<LRESULT>(RGB(200, 30, 90));
        return shown >= 4;
    })) << "the swatch shows the chosen colour";
    EXPECT_LE(shown, 8) << "inside its frame only";
}

// The font dialog's face and size lists.
constexpr int kFontFaces = 1136, kFontSizes = 1138;
constexpr int kMessageFirstLine = 51002;

std::wstring ComboText(HWND combo, LRESULT index) {
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, index, 0);
    if (length <= 0) return L"";
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(wcslen(text.c_str()));
    return text;
}

// Picks an entry of a list of the font dialog as a click would, and says which.
std::wstring PickFromCombo(HWND dialog, int id, const std::function<bool(const std::wstring&)>& wanted) {
    HWND combo = GetDlgItem(dialog, id);
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const std::wstring text = ComboText(combo, i);
        if (!wanted(text)) continue;
        SendMessageW(combo, CB_SETCURSEL, i, 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        return text;
    }
    return L"";
}

std::string Narrow(const std::wstring& text) {
    char out[260] = "";
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out, sizeof(out), nullptr, nullptr);
    return out;
}

TEST_F(ToolkitE2E, ACustomFontIsStoredWhenTheRestartIsCancelledAndUsedAtTheNextStart) {
    const LRESULT defaultFace = Ask(kHostAskSettings, 7);
    ASSERT_TRUE(OpenWindowMenu());
    ASSERT_TRUE(OpenSubmenu(61760, 61761));
    EXPECT_TRUE(CommandFlags(61761) & 0x800) << "the default font to begin with";
    ASSERT_TRUE(Click(61762));
    HWND chooser = WaitForOwnedDialog(host_->ProcessId(), nullptr);
    ASSERT_TRUE(chooser) << "the font chooser did not open";
    const std::string face = Narrow(PickFromCombo(chooser, kFontFaces, [&](const std::wstring& name) {
        return !name.empty() && name[0] != L'@' && Crc32(Narrow(name).c_str(), kCrc32ToTerminator) !=
                                                       static_cast<uint32_t>(defaultFace);
    }));
    ASSERT_FALSE(face.empty()) << "no other face to choose";
    ASSERT_EQ(L"14", PickFromCombo(chooser, kFontSizes, [](const std::wstring& size) { return size == L"14"; }));
    PostMessageA(chooser, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitGone(chooser));

    HWND question = WaitForOwnedDialog(host_->ProcessId(), window_);
    ASSERT_TRUE(question) << "no restart question";
    EXPECT_EQ("The program must be restarted to apply the changes.", GetText(question, kMessageFirstLine));
    PostMessageA(question, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitGone(question));
    EXPECT_TRUE(WaitUntil([&] { return Ask(kHostAskSettings, 6) == 14; }));
    EXPECT_EQ(defaultFace, Ask(kHostAskSettings, 7)) << "the items keep their font until the restart";

    PostMessageA(window_, WM_CLOSE, 0, 0);
    DWORD code = 1;
    ASSERT_TRUE(host_->WaitForExit(10000, &code));
    EXPECT_EQ(0u, code) << "Cancel asked for no restart";
    const std::string record = ReadBytes(install_.DataFile("(OMX)App.dcf"));
    ASSERT_EQ(297u, record.size());
    EXPECT_EQ(face, std::string(record.c_str() + 33));
    int32_t points = 0;
    memcpy(&points, record.data() + 293, 4);
    EXPECT_EQ(14, points);

    // The next start draws with it.
    host_.reset(new RunningProgram("", BuildFolder() + "\\plexaro_uihost.exe"));
    window_ = host_->WaitForWindow(kHostCaption);
    ASSERT_TRUE(window_);
    EXPECT_EQ(static_cast<LRESULT>(Crc32(face.c_str(), kCrc32ToTerminator)), Ask(kHostAskSettings, 7));
    ASSERT_TRUE(OpenWindowMenu());
    ASSERT_TRUE(OpenSubmenu(61760, 61761));
    EXPECT_TRUE(CommandFlags(61762) & 0x800) << "Custom... is checked now";
    EXPECT_FALSE(CommandFlags(61761) & 0x800);
}

TEST_F(ToolkitE2E, DroppingTheCustomFontAsksAndRestartsWithoutIt) {
    // A start with a custom font stored.
    host_.reset();
    AppSettingsRecord settings;
    SetDefaultAppSettings(&settings);
    strcpy(settings.fontFaceName, "Tahoma");
    settings.fontPointSize = 12;
    settings.settingsStamp = 1;
    ASSERT_TRUE(WriteBytes(install_.DataFile("(OMX)App.dcf"),
                           std::string(reinterpret_cast<const char*>(&settings), sizeof(settings))));
    host_.reset(new RunningProgram("", BuildFolder() + "\\plexaro_uihost.exe"));
    window_ = host_->WaitForWindow(kHostCaption);
    ASSERT_TRUE(window_);
    ASSERT_TRUE(Item(kHostMenuFile));

    // Cancel keeps the font.
    ASSERT_TRUE(OpenWindowMenu());
    ASSERT_TRUE(OpenSubmenu(61760, 61761));
    ASSERT_TRUE(Click(61761));
    HWND question = WaitForOwnedDialog(host_->ProcessId(), window_);
    ASSERT_TRUE(question);
    PostMessageA(question, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitGone(question));
    EXPECT_EQ(12, Ask(kHostAskSettings, 6));

    // OK drops it and restarts the program.
    ASSERT_TRUE(OpenWindowMenu());
    ASSERT_TRUE(OpenSubmenu(61760, 61761));
    ASSERT_TRUE(Click(61761));
    question = WaitForOwnedDialog(host_->ProcessId(), window_);
    ASSERT_TRUE(question);
    PostMessageA(question, WM_COMMAND, IDOK, 0);
    DWORD code = 1;
    ASSERT_TRUE(host_->WaitForExit(10000, &code)) << "OK ends the program for its restart";
    const std::string record = ReadBytes(install_.DataFile("(OMX)App.dcf"));
    ASSERT_EQ(297u, record.size());
    EXPECT_EQ(0, record[33]) << "no custom face any more";
    // The restarted copy: found by its window, then closed.
    HWND restarted = nullptr;
    EXPECT_TRUE(WaitUntil(
        [&] {
            restarted = FindWindowA("OMXWindow", kHostCaption);
            return restarted != nullptr && IsWindowVisible(restarted);
        },
        15000))
        << "the program did not come back";
    if (restarted) PostMessageA(restarted, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitForNoProcess("plexaro_uihost.exe", 15000));
    window_ = nullptr;
}

TEST_F(ToolkitE2E, AThousandContextMenusLeaveTheWindowAndObjectCountsAlone) {
    // The real right click is driven by the window-menu tests above. A thousand of them with
    // SendInput would measure Wine's lost input more than the menus; here the right button's
    // messages are posted to the window, as the system would queue them, so that every one
    // arrives and each replaces the menu of the one before.
    const POINT at = ClientPoint(120, 250);
    ASSERT_TRUE(MoveTo(at.x, at.y));
    auto rightClick = [&]() {
        const LRESULT before = Ask(kHostAskMenus, 2);
        PostMessageA(window_, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(120, 250));
        PostMessageA(window_, WM_RBUTTONUP, 0, MAKELPARAM(120, 250));
        return WaitUntil(
            [&] { return Ask(kHostAskMenus, 2) == before + 1 && FindItemWindow(host_->ProcessId(), 61712); }, 5000);
    };
    ASSERT_TRUE(rightClick());
    ASSERT_TRUE(rightClick());
    const LRESULT windows = Ask(kHostAskObjects, 0);
    const LRESULT objects = Ask(kHostAskObjects, 1);
    const LRESULT items = Ask(kHostAskItems);
    ASSERT_GT(windows, 0);
    ASSERT_GT(objects, 0) << "the GDI objects can be counted";
    const DWORD start = GetTickCount();
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(rightClick()) << "menu " << i << " " << HostGone();
    RecordProperty("thousand_menus_ms", static_cast<int>(GetTickCount() - start));
    RecordProperty("windows_before", static_cast<int>(windows));
    RecordProperty("windows_after", static_cast<int>(Ask(kHostAskObjects, 0)));
    RecordProperty("gdi_objects_before", static_cast<int>(objects));
    RecordProperty("gdi_objects_after", static_cast<int>(Ask(kHostAskObjects, 1)));
    EXPECT_EQ(windows, Ask(kHostAskObjects, 0));
    EXPECT_EQ(objects, Ask(kHostAskObjects, 1));
    EXPECT_EQ(items, Ask(kHostAskItems));
    EXPECT_EQ(1002, Ask(kHostAskMenus, 2)) << "one menu per click";
    EXPECT_EQ(0, Commands(61712) + Commands(61713)) << "no click landed on a menu entry";
    EXPECT_EQ("", HostGone());
}

}  // namespace
