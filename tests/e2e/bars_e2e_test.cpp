// The toolkit's bars in their test host, driven with the real mouse (SendInput): sliders,
// brush sizes, colour picking, list sorting, row splitters, overflow into the additional-items
// menu, undocking and docking, the window menu's bar entries, and bars that come back where
// they were left. Looked at through the host's answers, the windows and the records it leaves.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../framework/controls/bar_layout.h"
#include "../../tools/driver/mouse_input.h"
#include "../../tools/uihost/barhost_protocol.h"
#include "../support/installation.h"
#include "../support/temp_folder.h"
#include "../support/window_driver.h"

namespace {

constexpr uint16_t kEntry = 61696;   // the additional-items menu entry of every bar
constexpr uint32_t kHot = 0x200, kPressed = 0x400;   // command flags of the item under the pointer

bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(2);
    }
    return true;
}

uint32_t WithAlpha(COLORREF c) {
    return 0xFF000000u | ((uint32_t)GetRValue(c) << 16) | ((uint32_t)GetGValue(c) << 8) | GetBValue(c);
}

// What the screen shows of a window's client area, as 32-bit pixels row by row.
std::vector<uint32_t> ScreenPixels(HWND window) {
    RECT client;
    POINT origin = {0, 0};
    if (!GetClientRect(window, &client) || !ClientToScreen(window, &origin)) return {};
    const int w = client.right, h = client.bottom;
    std::vector<uint32_t> pixels;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits && w > 0 && h > 0) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        if (BitBlt(memory, 0, 0, w, h, screen, origin.x, origin.y, SRCCOPY)) {
            GdiFlush();
            const uint32_t* p = static_cast<const uint32_t*>(bits);
            pixels.assign(p, p + (size_t)w * h);
        }
        SelectObject(memory, old);
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// The screen once the window has finished painting: two looks 200 ms apart agree.
std::vector<uint32_t> SettledPixels(HWND window) {
    std::vector<uint32_t> last = ScreenPixels(window);
    for (int i = 0; i < 25; ++i) {
        Sleep(200);
        std::vector<uint32_t> now = ScreenPixels(window);
        if (!now.empty() && now == last) return now;
        last.swap(now);
    }
    return {};
}

class BarsE2E : public ::testing::Test {
protected:
    void SetUp() override { Start(); }

    void TearDown() override {
        Stop();
        host_.reset();   // ends it, should it still run
    }

    void Start(const std::string& arguments = "") {
        host_.reset(new RunningProgram(arguments, BuildFolder() + "\\plexaro_barhost.exe"));
        ASSERT_TRUE(host_->Started());
        window_ = host_->WaitForWindow(kBarHostCaption);
        ASSERT_TRUE(window_) << "the bar host did not appear";
        ASSERT_TRUE(WaitForItemWindow(host_->ProcessId(), kHostItemNew)) << "the host shows no bars";
        ASSERT_TRUE(Park());
    }

    void Stop() {
        if (release_) ReleaseMouse(MouseButton::Left);
        release_ = false;
        if (window_ && IsWindow(window_)) {
            PostMessageA(window_, WM_CLOSE, 0, 0);
            DWORD code = 0;
            EXPECT_TRUE(host_->WaitForExit(10000, &code));
            EXPECT_EQ(0u, code);
        }
        window_ = nullptr;
    }

    // The pointer away from every item: over the swatch in the middle of the client area.
    bool Park() const {
        HWND swatch = reinterpret_cast<HWND>(Ask(kBarAskSwatch));
        if (!swatch) return false;
        RECT r;
        GetWindowRect(swatch, &r);
        return MoveMouse(r.left - 40, r.top - 40);
    }

    LRESULT Ask(UINT question, WPARAM wParam = 0, LPARAM lParam = 0) const {
        DWORD_PTR answer = static_cast<DWORD_PTR>(-1);
        if (!SendMessageTimeoutA(window_, question, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &answer)) return -1;
        return static_cast<LRESULT>(answer);
    }
    int Commands(uint16_t id, LPARAM which = 0) const { return static_cast<int>(Ask(kBarAskCommands, id, which)); }
    LRESULT BarField(uint16_t bar, LPARAM field) const { return Ask(kBarAskBar, bar, field); }
    HWND BarWindow(uint16_t bar) const { return reinterpret_cast<HWND>(BarField(bar, kBarFieldWindow)); }
    HWND ItemWindow(uint16_t id) const { return reinterpret_cast<HWND>(Ask(kBarAskItem, id)); }

    // A point given in a window's client coordinates, on the screen.
    static POINT OnScreen(HWND window, int x, int y) {
        POINT p = {x, y};
        ClientToScreen(window, &p);
        return p;
    }
    static POINT Packed(HWND window, LRESULT packed) {
        return OnScreen(window, (SHORT)LOWORD(packed), (SHORT)HIWORD(packed));
    }

    // Real input under Wine now and then arrives late or never reaches the window, and a
    // pointer that stood still for 100 ms is read back from the X server, which a late motion
    // event may have left elsewhere. So the pointer must hold longer than that before a
    // button goes down, each press is made until the window under the pointer (or its
    // framework window, for the size grip) holds the capture, and a release until the host
    // lets go.
    // A button goes down or up where the pointer was moved last, named in the same input: a
    // motion event of the X server that arrives late cannot move the press somewhere else.
    bool MoveMouse(int x, int y) const {
        pointer_ = POINT{x, y};
        return ::MoveMouse(x, y);
    }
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

    DWORD HostThread() const { return GetWindowThreadProcessId(window_, nullptr); }
    HWND HostCapture() const {
        GUITHREADINFO info = {};
        info.cbSize = sizeof(info);
        return GetGUIThreadInfo(HostThread(), &info) ? info.hwndCapture : nullptr;
    }
    // The host turns the X server's motion events into pointer moves when it next looks at
    // its input; one still pending from an earlier move would put the pointer back there. A
    // question it answers makes it take them in first, and tells where it has the pointer.
    // The pointer can also come back silently, with the last message the host took still
    // naming the late position. A test whose values follow the pointer pixel by pixel sets
    // movesTaken_: where the host gets the pointer's messages (it holds the capture, or the
    // point is over one of its windows), one from the point itself must then have arrived.
    // (Not for every test: a window that moves under the pointer, as a dragged bar does,
    // does not always give a message from the point it ends on.)
    bool MoveHeld(int x, int y) const {
        auto isTarget = [x, y](LRESULT packed) { return (SHORT)LOWORD(packed) == x && (SHORT)HIWORD(packed) == y; };
        for (int attempt = 0; attempt < 5; ++attempt) {
            // A retry goes by way of a neighbouring pixel, so that the move is sent anew,
            // and always ends on the point asked for: a drag measures from it.
            if (attempt > 0) MoveMouse(x + 1, y);
            if (!MoveMouse(x, y)) continue;
            const DWORD start = GetTickCount();
            bool held = true;
            while (held && GetTickCount() - start < 150) {
                Sleep(10);
                POINT at;
                held = GetCursorPos(&at) && at.x == x && at.y == y;
            }
            if (!held) continue;
            if (!window_) return true;
            POINT at;
            if (!isTarget(Ask(kBarAskCursor)) || !GetCursorPos(&at) || at.x != x || at.y != y) continue;
            if (!movesTaken_ || !HostGetsPointerAt(at)) return true;
            if (WaitUntil([&] { return isTarget(Ask(kBarAskLastMouse)); }, 300)) return true;
        }
        return false;
    }
    bool HostGetsPointerAt(POINT at) const {
        if (HostCapture()) return true;
        DWORD process = 0;
        HWND under = WindowFromPoint(at);
        return under && GetWindowThreadProcessId(under, &process) && process == host_->ProcessId();
    }
    bool PressAt(POINT at) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!MoveHeld(at.x, at.y)) return false;
            HWND under = WindowFromPoint(at);
            PressMouse(MouseButton::Left);
            release_ = true;
            HWND capture = nullptr;
            WaitUntil([&] { return (capture = HostCapture()) != nullptr; }, 1500);
            if (capture && (capture == under || IsChild(capture, under))) return true;
            ReleaseMouse(MouseButton::Left);
            release_ = false;
            WaitUntil([&] { return HostCapture() == nullptr; }, 1500);
            Sleep(GetDoubleClickTime());   // the next press is not a double click
        }
        return false;
    }
    bool Release() {
        for (int attempt = 0; attempt < 3; ++attempt) {
            ReleaseMouse(MouseButton::Left);
            if (WaitUntil([&] { return HostCapture() == nullptr; }, 1500)) {
                release_ = false;
                return true;
            }
        }
        return false;
    }

    // Presses the left button at from, moves to to in steps, and releases there unless told
    // to hold.
    bool Drag(POINT from, POINT to, int steps = 12, bool release = true) {
        if (!PressAt(from)) return Failed("the press did not arrive at", from);
        for (int i = 1; i < steps; ++i) {
            const POINT at = {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
            if (!MoveMouse(at.x, at.y)) return Failed("the pointer did not get to", at);
            Sleep(15);
        }
        if (!MoveHeld(to.x, to.y)) return Failed("the pointer did not stay at", to);
        return !release || Release() || Failed("the host kept the capture after the release", to);
    }
    static bool Failed(const char* what, POINT at) {
        ADD_FAILURE() << what << " (" << at.x << ", " << at.y << ")";
        return false;
    }

    // A click where something takes the capture on the press (an item, the list's header).
    bool ClickAtConfirmed(int x, int y) { return PressAt(POINT{x, y}) && Release(); }

    // A click on an item: it turns hot under the pointer, pressed, and let go.
    bool ClickItem(uint16_t id) {
        HWND item = WaitForItemWindow(host_->ProcessId(), id);
        if (!item) return false;
        const POINT c = CentreOf(item);
        bool hot = false;
        for (int attempt = 0; attempt < 4 && !hot; ++attempt)
            hot = MoveHeld(c.x + attempt % 2, c.y) &&
                  WaitUntil([&] { return (Ask(kBarAskFlags, id) & kHot) != 0; }, 1500);
        if (!hot) return Failed("the item did not turn hot", c);
        bool pressed = false;
        for (int attempt = 0; attempt < 3 && !pressed; ++attempt) {
            PressMouse(MouseButton::Left);
            release_ = true;
            pressed = WaitUntil([&] { return (Ask(kBarAskFlags, id) & kPressed) != 0; }, 1500);
            if (!pressed) ReleaseMouse(MouseButton::Left);
        }
        if (!pressed) return Failed("the item did not look pressed", c);
        for (int attempt = 0; attempt < 3; ++attempt) {
            ReleaseMouse(MouseButton::Left);
            if (WaitUntil([&] { return (Ask(kBarAskFlags, id) & kPressed) == 0; }, 1500)) {
                release_ = false;
                return true;
            }
        }
        return Failed("the item stayed pressed", c);
    }

    // Right click on the empty client area: the window menu, with the bars' entries first.
    bool OpenWindowMenu() const {
        HWND swatch = reinterpret_cast<HWND>(Ask(kBarAskSwatch));
        RECT r;
        GetWindowRect(swatch, &r);
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!MoveHeld(r.left - 30 + attempt, r.bottom + 30)) continue;
            PressMouse(MouseButton::Right);
            ReleaseMouse(MouseButton::Right);
            if (WaitForItemWindow(host_->ProcessId(), 61712, 2000)) return true;
        }
        return false;
    }

    TestInstallation install_;
    std::unique_ptr<RunningProgram> host_;
    HWND window_ = nullptr;
    bool release_ = false;
    bool movesTaken_ = false;
    mutable POINT pointer_ = {};
};

TEST_F(BarsE2E, DraggingTheSliderGivesOneCommandPerChangeAndCoversTheWholeTrack) {
    HWND slider = ItemWindow(kHostItemZoom);
    ASSERT_TRUE(slider);
    ASSERT_EQ(750, Ask(kBarAskValue, kValueZoom));
    // The thumb is where the slider last painted it.
    ASSERT_TRUE(WaitUntil([&] { return Ask(kBarAskThumb, kHostItemZoom) != 0; }));
    // A press beside the thumb moves the value one step toward the press.
    const POINT thumb = Packed(slider, Ask(kBarAskThumb, kHostItemZoom));
    ASSERT_TRUE(ClickAtConfirmed(thumb.x - 12, thumb.y));
    ASSERT_TRUE(WaitUntil([&] { return Ask(kBarAskValue, kValueZoom) == 749; }));
    EXPECT_EQ(1, Commands(kHostItemZoom, 1));

    // Dragged from the thumb far past the right end: the 500-1000 slider reaches 1000.
    Ask(kBarResetCounts);
    const POINT from = Packed(slider, Ask(kBarAskThumb, kHostItemZoom));
    RECT r;
    GetWindowRect(slider, &r);
    ASSERT_TRUE(Drag(from, POINT{r.right + 200, from.y}, 30));
    ASSERT_TRUE(WaitUntil([&] { return Ask(kBarAskValue, kValueZoom) == 1000; })) << Ask(kBarAskValue, kValueZoom);
    const int changes = Commands(kHostItemZoom, 1);
    EXPECT_GE(changes, 5) << "the value followed the pointer";
    EXPECT_EQ(0, Ask(kBarAskRepeats, kHostItemZoom)) << "no command without a change";
    // And back past the left end: 500, the minimum, at the track's left end.
    const POINT atMax = Packed(slider, Ask(kBarAskThumb, kHostItemZoom));
    EXPECT_GT(atMax.x, from.x);
    ASSERT_TRUE(Drag(atMax, POINT{r.left - 200, atMax.y}, 30));
    ASSERT_TRUE(WaitUntil([&] { return Ask(kBarAskValue, kValueZoom) == 500; }));
    EXPECT_EQ(0, Ask(kBarAskRepeats, kHostItemZoom));
    const POINT atMin = Packed(slider, Ask(kBarAskThumb, kHostItemZoom));
    EXPECT_LT(atMin.x, from.x);
    // The disabled slider takes nothing.
    HWND dimmed = ItemWindow(kHostItemDimmed);
    ASSERT_TRUE(dimmed);
    ASSERT_TRUE(WaitUntil([&] { return Ask(kBarAskThumb, kHostItemDimmed) != 0; }));
    const POINT dimmedThumb = Packed(dimmed, Ask(kBarAskThumb, kHostItemDimmed));
    // It takes no capture either, so the drag is known to have arrived once a later press
    // on the enabled slider has.
    ASSERT_TRUE(MoveHeld(dimmedThumb.x, dimmedThumb.y));
    PressMouse(MouseButton::Left);
    release_ = true;
    for (int i = 1; i <= 8; ++i) {
        ASSERT_TRUE(MoveMouse(dimmedThumb.x + 5 * i, dimmedThumb.y));
        Sleep(15);
    }
    ReleaseMouse(MouseButton::Left);
    release_ = false;
    const POINT zoomThumb = Packed(slider, Ask(kBarAskThumb, kHostItemZoom));
    ASSERT_TRUE(ClickAtConfirmed(zoomThumb.x, zoomThumb.y));
    EXPECT_EQ(0, Commands(kHostItemDimmed));
    EXPECT_EQ(20, Ask(kBarAskValue, kValueDimmed));
}

TEST_F(BarsE2E, DraggingABrushSizeUpRaisesItAndGivesOneCommandWhereverItIsReleased) {
    HWND brush = ItemWindow(kHostItemBrush);
    ASSERT_TRUE(brush);
    ASSERT_EQ(8, Ask(kBarAskValue, kValueBrush));
    const POINT c = CentreOf(brush);
    movesTaken_ = true;
    // Up by 25 pixels, released above the item: 5 steps up, one command (from the item's hook).
    // The release waits until the host has taken in the last move: input that arrives late
    // under load would otherwise be released before it counted.
    ASSERT_TRUE(Drag(c, POINT{c.x, c.y - 25}, 5, false));
    ASSERT_TRUE(WaitUntil([&] { return Ask(kBarAskValue, kValueBrush) == 13; }));
    EXPECT_EQ(0, Commands(kHostItemBrush)) << "a command before the release";
    ASSERT_TRUE(Release());
    EXPECT_TRUE(WaitUntil([&] { return Commands(kHostItemBrush) == 1; }));
    Sleep(100);
    EXPECT_EQ(1, Commands(kHostItemBrush));
    // Up and back down, released over the item: no change, one command (from the click).
    ASSERT_TRUE(Drag(c, POINT{c.x, c.y - 30}, 6, false));
    ASSERT_TRUE(WaitUntil([&] { return Ask(kBarAskValue, kValueBrush) == 19; }));
    ASSERT_TRUE(MoveHeld(c.x, c.y));
    ASSERT_TRUE(WaitUntil([&] { return Ask(kBarAskValue, kValueBrush) == 13; }));
    ASSERT_TRUE(Release());
    EXPECT_TRUE(WaitUntil([&] { return Commands(kHostItemBrush) == 2; }));
    Sleep(100);
    EXPECT_EQ(2, Commands(kHostItemBrush));
    // Far beyond its range: held at the maximum.
    ASSERT_TRUE(Drag(c, POINT{c.x, c.y - 400}, 10, false));
    EXPECT_TRUE(WaitUntil([&] { return Ask(kBarAskValue, kValueBrush) == 40; }));
    ASSERT_TRUE(Release());
}

TEST_F(BarsE2E, PickingTheSwatchColourFillsAWellAndThePressedPaletteCell) {
    HWND swatch = reinterpret_cast<HWND>(Ask(kBarAskSwatch));
    ASSERT_TRUE(swatch);
    const POINT onSwatch = CentreOf(swatch);
    HWND well = ItemWindow(kHostItemWell);
    ASSERT_TRUE(well);
    ASSERT_NE(WithAlpha(kSwatchColour), static_cast<uint32_t>(Ask(kBarAskValue, kValueWell)));
    ASSERT_TRUE(Drag(CentreOf(well), onSwatch, 15));
    EXPECT_TRUE(WaitUntil([&] { return static_cast<uint32_t>(Ask(kBarAskValue, kValueWell)) == WithAlpha(kSwatchColour); }))
        << std::hex << Ask(kBarAskValue, kValueWell);
    EXPECT_TRUE(WaitUntil([&] { return Commands(kHostItemWell) == 1; })) << "one command, released outside the well";
    Sleep(100);
    EXPECT_EQ(1, Commands(kHostItemWell));

    // Moving only inside the well picks nothing.
    Ask(kBarResetCounts);
    const uint32_t picked = static_cast<uint32_t>(Ask(kBarAskValue, kValueWell));
    RECT w;
    GetWindowRect(well, &w);
    ASSERT_TRUE(Drag(POINT{w.left + 3, w.top + 3}, POINT{w.right - 3, w.bottom - 3}, 4));
    EXPECT_TRUE(WaitUntil([&] { return Commands(kHostItemWell) == 1; })) << "the click's command";
    EXPECT_EQ(picked, static_cast<uint32_t>(Ask(kBarAskValue, kValueWell)));

    // The palette: the pressed cell is selected and takes the colour.
    HWND palette = ItemWindow(kHostItemPalette);
    ASSERT_TRUE(palette);
    const uint32_t before = static_cast<uint32_t>(Ask(kBarAskValue, kValuePaletteCell, 6));
    ASSERT_NE(WithAlpha(kSwatchColour), before);
    ASSERT_TRUE(WaitUntil([&] { return Ask(kBarAskCell, kHostItemPalette, 5) != 0; })) << "painted";
    const POINT cell = Packed(palette, Ask(kBarAskCell, kHostItemPalette, 5));
    const uint32_t other = static_cast<uint32_t>(Ask(kBarAskValue, kValuePaletteCell, 4));
    ASSERT_TRUE(Drag(cell, onSwatch, 15));
    EXPECT_TRUE(WaitUntil([&] { return Ask(kBarAskValue, kValuePaletteSelected) == 5; }));
    EXPECT_TRUE(WaitUntil(
        [&] { return static_cast<uint32_t>(Ask(kBarAskValue, kValuePaletteCell, 5)) == WithAlpha(kSwatchColour); }));
    EXPECT_EQ(other, static_cast<uint32_t>(Ask(kBarAskValue, kValuePaletteCell, 4))) << "only the pressed cell";
    EXPECT_TRUE(WaitUntil([&] { return Commands(kHostItemPalette) == 1; }));
}

TEST_F(BarsE2E, TwoClicksOnTheHeaderSortTheListOneWayAndBack) {
    auto order = [&] {
        std::string ids;
        const LRESULT count = Ask(kBarAskList, 0);
        for (LRESULT i = 0; i < count; ++i) ids += std::to_string(Ask(kBarAskList, 1, i));
        return ids;
    };
    ASSERT_EQ("2134", order()) << "alpha, beta, delta, gamma";
    HWND header = reinterpret_cast<HWND>(Ask(kBarAskList, 4));
    ASSERT_TRUE(header);
    RECT h;
    GetWindowRect(header, &h);
    const POINT name = {h.left + 30, (h.top + h.bottom) / 2};
    ASSERT_TRUE(ClickAtConfirmed(name.x, name.y));
    EXPECT_TRUE(WaitUntil([&] { return order() == "4312"; })) << order();
    EXPECT_EQ(-1, Ask(kBarAskList, 3));
    // Two clicks, not a double click.
    Sleep(GetDoubleClickTime() + 100);
    ASSERT_TRUE(ClickAtConfirmed(name.x, name.y));
    EXPECT_TRUE(WaitUntil([&] { return order() == "2134"; })) << order();
    EXPECT_EQ(1, Ask(kBarAskList, 3));
    EXPECT_EQ(2, Commands(33778, 3)) << "the owner heard of each click";
    // The size column keeps the direction: smallest first.
    Sleep(GetDoubleClickTime() + 100);
    ASSERT_TRUE(ClickAtConfirmed(h.left + 100 + 20, name.y));
    EXPECT_TRUE(WaitUntil([&] { return order() == "3214"; })) << order();
    EXPECT_EQ(1, Ask(kBarAskList, 2));
}

TEST_F(BarsE2E, TheRowSplitterWidensTheRowButNeverMakesItThinnerThanItsBar) {
    HWND bay = reinterpret_cast<HWND>(Ask(kBarAskBay, kSideRight, 0));
    ASSERT_TRUE(bay);
    const LRESULT start = BarField(kBarExplorer, kBarFieldThickness);
    ASSERT_EQ(180, start);
    const LRESULT minimum = BarField(kBarExplorer, kBarFieldMinimumThickness);
    ASSERT_GT(minimum, 100);
    ASSERT_LT(minimum, 180);
    ASSERT_EQ(-(180 + 4), Ask(kBarAskBay, kSideRight, 3)) << "a row with a splitter";
    RECT b;
    GetWindowRect(bay, &b);
    // In a right bay the splitter lies before the row, at the bay's left edge.
    const POINT grip = {b.left + 2, (b.top + b.bottom) / 2};
    ASSERT_TRUE(Drag(grip, POINT{grip.x - 50, grip.y}, 10));
    EXPECT_TRUE(WaitUntil([&] { return BarField(kBarExplorer, kBarFieldThickness) == 230; }))
        << BarField(kBarExplorer, kBarFieldThickness);
    EXPECT_TRUE(WaitUntil([&] { return Ask(kBarAskBay, kSideRight, 1) == 234; })) << "the bay follows";
    GetWindowRect(bay, &b);
    const POINT again = {b.left + 2, (b.top + b.bottom) / 2};
    ASSERT_TRUE(Drag(again, POINT{again.x + 300, again.y}, 15));
    EXPECT_TRUE(WaitUntil([&] { return BarField(kBarExplorer, kBarFieldThickness) == minimum; }))
        << BarField(kBarExplorer, kBarFieldThickness);
    RECT list;
    GetWindowRect(ItemWindow(kHostItemList), &list);
    RECT bar;
    GetWindowRect(BarWindow(kBarExplorer), &bar);
    EXPECT_LE(list.right, bar.right) << "the list is not cut";
}

TEST_F(BarsE2E, AfterEveryResizeTheScreenShowsWhatAFullRepaintShows) {
    // The pointer away from the window, so that nothing turns hot as the items move.
    RECT frame;
    ASSERT_TRUE(GetWindowRect(window_, &frame));
    ASSERT_TRUE(MoveMouse(GetSystemMetrics(SM_CXSCREEN) - 4, GetSystemMetrics(SM_CYSCREEN) - 4));
    struct Size {
        int width, height;
    };
    // Narrower, wider and taller, shorter, back: every bay moves or changes length, each way.
    const Size sizes[] = {{560, 520}, {900, 640}, {700, 400}, {760, 560}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        ASSERT_TRUE(SetWindowPos(window_, nullptr, 0, 0, size.width, size.height,
                                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
        ASSERT_NE(-1, Ask(kBarAskCursor)) << "the host answers";
        const std::vector<uint32_t> shown = SettledPixels(window_);
        ASSERT_FALSE(shown.empty()) << "the screen did not settle";
        ASSERT_TRUE(RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN));
        ASSERT_NE(-1, Ask(kBarAskCursor));
        const std::vector<uint32_t> repainted = SettledPixels(window_);
        ASSERT_EQ(shown.size(), repainted.size());
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i] != repainted[i] && differing++ == 0) first = i;
        RECT client;
        GetClientRect(window_, &client);
        EXPECT_EQ(0u, differing) << "first at (" << first % client.right << ", " << first / client.right << ")";
    }
}

TEST_F(BarsE2E, ANarrowWindowOffersWhatDoesNotFitInTheAdditionalItemsMenu) {
    ASSERT_EQ(0xFFFF, Ask(kBarAskOverflow, kBarStandard, 0)) << "everything fits at first";
    HWND help = ItemWindow(kHostItemHelp);
    ASSERT_TRUE(help && IsWindowVisible(help));
    // The size grip in the corner of the bottom bay narrows the window.
    HWND bottom = reinterpret_cast<HWND>(Ask(kBarAskBay, kSideBottom, 0));
    ASSERT_TRUE(bottom);
    ASSERT_EQ(1, Ask(kBarAskBay, kSideBottom, 2)) << "the grip shows";
    RECT before, b;
    GetWindowRect(window_, &before);
    GetWindowRect(bottom, &b);
    const POINT corner = {b.right - 4, b.bottom - 4};
    // The window's sizing holds the X pointer, so the pointer is not waited for on the way.
    ASSERT_TRUE(PressAt(corner));
    for (int i = 1; i <= 12; ++i) {
        ASSERT_TRUE(MoveMouse(corner.x - 330 * i / 12, corner.y));
        Sleep(15);
    }
    ASSERT_TRUE(Release());
    RECT after;
    ASSERT_TRUE(WaitUntil([&] {
        GetWindowRect(window_, &after);
        return after.right - after.left < before.right - before.left - 200;
    })) << "the grip did not size the window";
    ASSERT_TRUE(WaitUntil([&] { return Ask(kBarAskOverflow, kBarStandard, 0) != 0xFFFF; }));
    EXPECT_FALSE(IsWindowVisible(help)) << "left out of the bar";
    bool helpOffered = false;
    for (LPARAM i = 0; Ask(kBarAskOverflow, kBarStandard, i) != 0xFFFF; ++i)
        helpOffered = helpOffered || Ask(kBarAskOverflow, kBarStandard, i) == kHostItemHelp;
    EXPECT_TRUE(helpOffered);
    EXPECT_NE(61440, Ask(kBarAskOverflow, kBarStandard, 0)) << "the menu never opens with a separator";

    HWND entry = ItemWindow(kEntry);
    ASSERT_TRUE(entry);
    ASSERT_TRUE(IsWindowVisible(entry)) << "the additional-items entry shows";
    ASSERT_TRUE(ClickItem(kEntry));
    HWND offered = WaitForItemWindow(host_->ProcessId(), kHostItemHelp);
    ASSERT_TRUE(offered);
    EXPECT_NE(help, offered) << "an entry of the popup";
    ASSERT_TRUE(ClickItem(kHostItemHelp));
    EXPECT_TRUE(WaitUntil([&] { return Commands(kHostItemHelp) == 1; }));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(offered) || !IsWindowVisible(offered); })) << "the menu closed";
}

// Reads "(OMX)Bar<id>.dcf" from the test's data folder.
bool ReadBar(const TestInstallation& install, uint16_t id, BarRecord* record) {
    const std::string bytes = ReadBytes(install.DataFile("(OMX)Bar" + std::to_string(id) + ".dcf"));
    if (bytes.size() != sizeof(BarRecord)) return false;
    std::memcpy(record, bytes.data(), sizeof(BarRecord));
    return true;
}

TEST_F(BarsE2E, AnUndockedBarDocksOnAnotherSideHidesFromTheWindowMenuAndComesBackWhereItWasLeft) {
    HWND standard = BarWindow(kBarStandard);
    ASSERT_TRUE(standard);
    ASSERT_EQ(kSideTop, BarField(kBarStandard, kBarFieldSide));
    RECT s;
    GetWindowRect(standard, &s);
    HWND swatch = reinterpret_cast<HWND>(Ask(kBarAskSwatch));
    RECT sw;
    GetWindowRect(swatch, &sw);
    // By its gripper into the middle of the window: it floats.
    const POINT gripper = {s.left + 4, (s.top + s.bottom) / 2};
    ASSERT_TRUE(Drag(gripper, POINT{sw.right + 40, sw.bottom + 40}, 12, false));
    ASSERT_TRUE(WaitUntil([&] { return BarField(kBarStandard, kBarFieldSide) == kSideFloating; }));
    EXPECT_EQ(GetDesktopWindow(), GetAncestor(standard, GA_PARENT)) << "a top-level window of its own";
    EXPECT_EQ(window_, GetWindow(standard, GW_OWNER)) << "owned by its framework window";
    EXPECT_TRUE(GetWindowLongPtrA(standard, GWL_STYLE) & WS_CAPTION);
    EXPECT_EQ(0, Ask(kBarAskBay, kSideTop, 1)) << "the top bay is empty now";
    // Still held: on to the left edge, where it docks in the left bay.
    RECT client;
    GetClientRect(window_, &client);
    const POINT left = OnScreen(window_, 6, client.bottom / 2);
    for (int i = 1; i <= 12; ++i) {
        const POINT from = {sw.right + 40, sw.bottom + 40};
        ASSERT_TRUE(MoveMouse(from.x + (left.x - from.x) * i / 12, from.y + (left.y - from.y) * i / 12));
        Sleep(15);
    }
    ASSERT_TRUE(MoveHeld(left.x, left.y));
    ASSERT_TRUE(Release());
    ASSERT_TRUE(WaitUntil([&] { return BarField(kBarStandard, kBarFieldSide) == kSideLeft; }));
    HWND leftBay = reinterpret_cast<HWND>(Ask(kBarAskBay, kSideLeft, 0));
    EXPECT_EQ(leftBay, GetParent(standard));
    RECT v;
    GetWindowRect(standard, &v);
    EXPECT_GT(v.bottom - v.top, v.right - v.left) << "laid out along the left edge";
    const LRESULT dockedRow = BarField(kBarStandard, kBarFieldRow);
    const LRESULT dockedX = BarField(kBarStandard, kBarFieldX);

    // The window menu lists the bars: hide the standard bar and show it again.
    ASSERT_TRUE(OpenWindowMenu());
    EXPECT_TRUE(Ask(kBarAskFlags, kBarStandard) & 0x800) << "checked while visible";
    ASSERT_TRUE(ClickItem(kBarStandard));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(standard); }));
    EXPECT_FALSE(BarField(kBarStandard, kBarFieldFlags) & kBarVisible);
    ASSERT_TRUE(OpenWindowMenu());
    EXPECT_FALSE(Ask(kBarAskFlags, kBarStandard) & 0x800);
    ASSERT_TRUE(ClickItem(kBarStandard));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(standard); }));
    EXPECT_EQ(kSideLeft, BarField(kBarStandard, kBarFieldSide));
    // The status bar stays hidden.
    ASSERT_TRUE(OpenWindowMenu());
    ASSERT_TRUE(ClickItem(kBarStatus));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(BarWindow(kBarStatus)); }));
    // The floating bar moved by its caption.
    HWND colors = BarWindow(kBarColors);
    RECT c;
    GetWindowRect(colors, &c);
    const POINT caption = {c.left + 30, c.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYSMCAPTION) / 2};
    ASSERT_TRUE(Drag(caption, POINT{caption.x - 40, caption.y + 300}, 10));
    ASSERT_TRUE(WaitUntil([&] { return BarField(kBarColors, kBarFieldY) > c.top + 200; }));
    EXPECT_EQ(kSideFloating, BarField(kBarColors, kBarFieldSide)) << "moved, not docked";
    RECT moved;
    GetWindowRect(colors, &moved);

    // A restart shows every bar where it was left, shown or hidden.
    Stop();
    host_.reset();
    BarRecord record = {};
    ASSERT_TRUE(ReadBar(install_, kBarStandard, &record));
    EXPECT_EQ(kSideLeft, record.side);
    EXPECT_TRUE(record.flags & kBarVisible);
    ASSERT_TRUE(ReadBar(install_, kBarStatus, &record));
    EXPECT_FALSE(record.flags & kBarVisible);
    Start();
    standard = BarWindow(kBarStandard);
    EXPECT_EQ(kSideLeft, BarField(kBarStandard, kBarFieldSide));
    EXPECT_EQ(dockedRow, BarField(kBarStandard, kBarFieldRow));
    EXPECT_EQ(dockedX, BarField(kBarStandard, kBarFieldX));
    EXPECT_TRUE(IsWindowVisible(standard));
    EXPECT_EQ(reinterpret_cast<HWND>(Ask(kBarAskBay, kSideLeft, 0)), GetParent(standard));
    EXPECT_FALSE(IsWindowVisible(BarWindow(kBarStatus)));
    EXPECT_FALSE(BarField(kBarStatus, kBarFieldFlags) & kBarVisible);
    EXPECT_EQ(kSideBottom, BarField(kBarStatus, kBarFieldSide));
    EXPECT_EQ(0, Ask(kBarAskBay, kSideBottom, 1)) << "a hidden bar takes no room";
    RECT back;
    GetWindowRect(BarWindow(kBarColors), &back);
    EXPECT_EQ(moved.left, back.left);
    EXPECT_EQ(moved.top, back.top);
    EXPECT_EQ(kSideFloating, BarField(kBarColors, kBarFieldSide));
    EXPECT_EQ(kSideRight, BarField(kBarExplorer, kBarFieldSide));
    // And the window menu shows it so.
    ASSERT_TRUE(OpenWindowMenu());
    EXPECT_TRUE(Ask(kBarAskFlags, kBarStandard) & 0x800);
    EXPECT_FALSE(Ask(kBarAskFlags, kBarStatus) & 0x800);
}

TEST_F(BarsE2E, ADamagedBarRecordNeverPutsABarPastTheLastRow) {
    Stop();
    host_.reset();
    BarRecord record = {0, 0, 200, 30, kBarHostWindowId, kSideTop, 999, kBarVisible};
    ASSERT_TRUE(WriteBytes(install_.DataFile("(OMX)Bar1001.dcf"),
                           std::string(reinterpret_cast<const char*>(&record), sizeof(record))));
    record.side = 77;   // no such side: the bar keeps the host's own place
    ASSERT_TRUE(WriteBytes(install_.DataFile("(OMX)Bar1002.dcf"),
                           std::string(reinterpret_cast<const char*>(&record), sizeof(record))));
    Start();
    EXPECT_EQ(kSideTop, BarField(kBarStandard, kBarFieldSide));
    EXPECT_EQ(0, BarField(kBarStandard, kBarFieldRow)) << "the only row of its bay";
    EXPECT_TRUE(IsWindowVisible(BarWindow(kBarStandard)));
    EXPECT_EQ(kSideBottom, BarField(kBarStatus, kBarFieldSide));
    EXPECT_TRUE(IsWindowVisible(BarWindow(kBarStatus)));
}

}  // namespace
