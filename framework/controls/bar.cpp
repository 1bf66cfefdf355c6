/*
 * Builds and runs the bars of a frame window: each bar is a window whose items are laid out in a
 * row, or wrapped in rows when it floats, and whose hidden extras go to an additional-items menu.
 * A bar sits either as a child of one of the frame's dock bays, chosen by a dock code, or as a
 * floating tool window owned by the frame. PlaceBar is the single step that changes between the
 * two, and LayoutBar positions the items' host windows inside the content rect. Dragging by the
 * gripper or caption calls DragTo on each mouse move, which may dock, undock or shift rows.
 * CreateBar builds a bar from its definition or its stored record, and DeleteBar undoes it.
 */
#include "bar.h"

#include <new>
#include <vector>

#include "../core/application.h"
#include "../core/blob_store.h"
#include "../window/frame_window.h"
#include "dock_bay.h"
#include "menu.h"
#include "painter.h"
#include "ui_item.h"

namespace {

constexpr int32_t kFrame = 2;        // the bar's edge inside its window
constexpr int32_t kGripper = 6;      // the strip a docked bar is dragged by, before its items
constexpr int32_t kDockZone = 16;    // how far inside its window a dragged bar still docks at an edge

// The application's instance, or the executable's module when the application has none.
HINSTANCE Module() { return App().instance ? App().instance : GetModuleHandleA(nullptr); }

void RegisterBarClass(HINSTANCE module) {
    WNDCLASSA barClass = {};
    // A class already registered for this module is kept, so repeated bar creation registers it
    // once.
    if (GetClassInfoA(module, kBarWindowClass, &barClass)) return;
    barClass = {};
    barClass.lpfnWndProc = CBar::WindowProc;
    barClass.hInstance = module;
    barClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    barClass.lpszClassName = kBarWindowClass;
    RegisterClassA(&barClass);
}

// Docked bars are plain children of a bay; floating bars get a caption and sizing frame, and a
// system menu only with kBarSystemMenu.
DWORD DockedStyle() { return WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN; }
DWORD FloatingStyle(uint16_t flags) {
    return WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_THICKFRAME |
           ((flags & kBarSystemMenu) ? WS_SYSMENU : 0);
}

// The window's size for a client area of w x h with the floating bar's frame.
SIZE FloatingWindowSize(uint16_t flags, int32_t w, int32_t h) {
    RECT r = {0, 0, w, h};
    // The same style and WS_EX_TOOLWINDOW that PlaceBar gives a floating bar, so the grown rect
    // matches its real frame; a client size of 120 x 60 comes back larger by the caption and
    // border sizes.
    AdjustWindowRectEx(&r, FloatingStyle(flags), FALSE, WS_EX_TOOLWINDOW);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// True for every item type except ITEM_CUSTOM; CreateBarItems deletes such items on failure, and
// DestroyBar hands them to the idle deletion.
bool IsOwnedBy(const CommandRecord& record) { return record.type != ITEM_CUSTOM; }

// A floating bar comes back on a screen: at least its caption stays inside the virtual screen.
void KeepOnScreen(int32_t* x, int32_t* y, int32_t width) {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int right = left + GetSystemMetrics(SM_CXVIRTUALSCREEN), bottom = top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    // With no usable virtual-screen size the position is left as read.
    if (right <= left || bottom <= top) return;
    // Example: a 300-wide window on a screen from 0 to 1920 keeps 40 pixels visible: x = -500
    // gives -200 < 40, so x becomes 0, and x = 1900 becomes 1880. The y is held between the top
    // and 20 above the bottom.
    const int32_t visible = width < 40 ? width : 40;
    if (*x + width < left + visible) *x = left;
    if (*x > right - visible) *x = right - visible;
    if (*y < top) *y = top;
    if (*y > bottom - 20) *y = bottom - 20;
}

}  // namespace

// The busy overlay's class: default handling, with the wait cursor shown over whatever it covers.
void RegisterBusyClass(HINSTANCE module) {
    WNDCLASSA busyClass = {};
    if (GetClassInfoA(module, kBusyWindowClass, &busyClass)) return;
    busyClass = {};
    busyClass.lpfnWndProc = DefWindowProcA;
    busyClass.hInstance = module;
    busyClass.hCursor = LoadCursor(nullptr, IDC_WAIT);
    busyClass.lpszClassName = kBusyWindowClass;
    RegisterClassA(&busyClass);
}

CBar::CBar() = default;

// Repeating DestroyBar after DeleteBar does nothing more, since that call leaves no items, no
// overflow list and no window.
CBar::~CBar() { DestroyBar(); }

// May give null; every caller here checks the result.
CFrameWindow* OwnerFrame(uint16_t windowId) { return App().FindFrameWindowById(windowId); }

int CBar::BarOrientation() const {
    if (side == kSideFloating) return kOrientationFloating;
    return IsVerticalSide(side) ? kOrientationVertical : kOrientationHorizontal;
}

namespace {

// The bar layout's view of the items; re-measured for the orientation unless kept.
std::vector<BarItemInput> ItemInputs(const CGrowableList<CUIItem*>& items, int orientation, bool measure) {
    // Items whose command is unknown are treated as hidden: they are neither measured nor placed.
    std::vector<BarItemInput> inputs;
    inputs.reserve((size_t)items.Count());
    CApplication& app = App();
    for (int i = 0; i < items.Count(); ++i) {
        CUIItem* item = items[i];
        CommandRecord record = {};
        if (app.commands.GetCommand(item->commandId, &record) != 0) record.flags = CMD_HIDDEN;
        // Only when measuring is asked for; items flagged CMD_KEEPSIZE keep the width and height
        // they already have.
        if (measure && !(record.flags & (CMD_HIDDEN | CMD_KEEPSIZE))) item->Measure(record, orientation);
        BarItemInput in;
        // The item's own CMD_FILL is added to its command's flags, so a fill set on the item alone
        // still counts.
        in.flags = record.flags | (item->flags & CMD_FILL);
        in.separator = record.type == ITEM_SEPARATOR;
        in.id = item->commandId;
        in.width = item->width;
        in.height = item->height;
        inputs.push_back(in);
    }
    return inputs;
}

}  // namespace

int32_t CBar::BarThickness() {
    // Uses the sizes from the last measure; the current thickness is passed in as the layout's
    // starting value.
    const std::vector<BarItemInput> inputs = ItemInputs(items, BarOrientation(), false);
    const BarThicknessResult r = ComputeBarThickness(inputs.data(), (int)inputs.size(), BarOrientation(), flags, thickness);
    // An empty bar keeps a fixed length so it can still be seen and grabbed.
    if (inputs.empty()) length = kEmptyBarLength;
    minimumThickness = r.minimum;
    thickness = r.thickness;
    return thickness;
}

void CBar::UpdateContentRect() {
    RECT client = {0, 0, 0, 0};
    if (window) GetClientRect(window, &client);
    // The gripper strip with a frame on each side: 2 + 6 + 2 = 10 pixels. A horizontal docked bar
    // with a 200 x 26 client gets content {10, 2, 198, 24}; a floating bar has no gripper.
    const int32_t start = kFrame + kGripper + kFrame;
    if (side == kSideFloating) content = RECT{kFrame, kFrame, client.right - kFrame, client.bottom - kFrame};
    else if (IsVerticalSide(side)) content = RECT{kFrame, start, client.right - kFrame, client.bottom - kFrame};
    else content = RECT{start, kFrame, client.right - kFrame, client.bottom - kFrame};
}

void CBar::LayoutBar(int32_t atLength, int32_t atThickness, bool force) {
    // Without items nothing is laid out; the bar just takes the size it is given.
    if (items.Count() == 0) {
        length = atLength;
        thickness = atThickness;
        return;
    }
    // The content rect is refreshed on the window's own thread through the private paint request
    // handled in HandleMessage.
    if (window) SendMessageA(window, WM_PAINT, kContentRectRequest, 0);
    // An unforced layout with unchanged content leaves items and sizes as they are.
    if (!force && EqualRect(&content, &previousContent)) return;
    const int o = BarOrientation();
    const std::vector<BarItemInput> inputs = ItemInputs(items, o, true);
    const int n = (int)inputs.size();
    std::vector<BarItemPlace> places((size_t)n);
    const PartRect area = {content.left, content.top, content.right, content.bottom};
    if (o == kOrientationFloating) {
        // The length and thickness are the client area's; the rows wrap inside the margins.
        const BarWrapResult r = LayoutBarWrap(inputs.data(), n, area, itemSpacing, atLength - content.left - kFrame,
                                              atThickness - content.top - 3, places.data());
        length = naturalLength = minimumLength = r.length;
        thickness = r.thickness;
        // A floating bar wraps every item, so the additional-items menu gets an empty list.
        if (overflow) overflow[0] = kChildListEnd;
    } else {
        // The overflow capacity n + 1 fits the count + 2 entries CreateBar allocates, since a bar
        // holds at most one item per listed id plus the additional-items menu.
        const BarLineResult r = LayoutBarLine(inputs.data(), n, o, area, itemSpacing, places.data(), overflow, n + 1);
        length = naturalLength = r.naturalLength;
        minimumLength = r.minimumLength;
    }
    // If the deferred batch cannot be started or a deferral fails, the remaining hosts are moved
    // one at a time with SetWindowPos.
    HDWP batch = BeginDeferWindowPos(n);
    for (int i = 0; i < n; ++i) {
        CUIItem* item = items[i];
        // Items without a host window still get their placed flag, which is all the layout does
        // for them.
        item->placed = places[i].placed ? 1 : 0;
        HWND host = item->hostWindow;
        if (!host) continue;
        const PartRect& r = places[i].rect;
        UINT how = SWP_NOZORDER | SWP_NOACTIVATE;
        if (places[i].shown) {
            how |= SWP_SHOWWINDOW;
        } else {
            // Hosts already hidden are not touched; visible ones are hidden without moving or
            // sizing.
            if (!IsWindowVisible(host)) continue;
            how |= SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE;
        }
        if (batch) batch = DeferWindowPos(batch, host, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, how);
        else SetWindowPos(host, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, how);
    }
    if (batch) EndDeferWindowPos(batch);
    // The background and gripper are repainted only when the content rect has changed.
    if (!EqualRect(&content, &previousContent)) {
        previousContent = content;
        if (window) InvalidateRect(window, nullptr, FALSE);
    }
}

CDockBay* CBar::BayOf(uint16_t code) const {
    // Null stands for floating, for this code and for any code that does not name a live bay.
    if (code == kFloatingDockCode) return nullptr;
    // The high byte is the frame window's id and the low byte the bay's slot: code 0x0302 means
    // slot 2 of frame 3. The bay must also carry the same code.
    CFrameWindow* f = OwnerFrame((uint16_t)(code >> 8));
    const int s = code & 0xFF;
    if (!f || s >= f->items.Count() || !f->items[s] || f->items[s]->dockCode != code) return nullptr;
    return f->items[s];
}

void CBar::ApplyTransparency() {
    if (!window) return;
    CFrameWindow* f = OwnerFrame(windowId);
    LONG_PTR ex = GetWindowLongPtrA(window, GWL_EXSTYLE);
    const LONG_PTR layered = WS_EX_LAYERED | WS_EX_TRANSPARENT;
    // Only a floating bar of a frame with transparency above zero is layered; docked bars and zero
    // transparency lose both bits.
    if (side == kSideFloating && f && f->transparency > 0) {
        ex |= WS_EX_LAYERED;
        // Ghost mode adds WS_EX_TRANSPARENT so the layered bar lets the mouse through to what lies
        // below.
        if (f->ghost) ex |= WS_EX_TRANSPARENT;
        else ex &= ~(LONG_PTR)WS_EX_TRANSPARENT;
        SetWindowLongPtrA(window, GWL_EXSTYLE, ex);
        // Transparency is a percentage: 25 gives an alpha of 75 * 255 / 100 = 191.
        SetLayeredWindowAttributes(window, 0, (BYTE)((100 - f->transparency) * 255 / 100), LWA_ALPHA);
    } else if (ex & layered) {
        SetWindowLongPtrA(window, GWL_EXSTYLE, ex & ~layered);
    }
}

void CBar::PlaceBar(uint16_t code, int32_t atX, int32_t atY, int32_t atLength, int32_t atThickness, bool redock) {
    if (!window) return;
    CDockBay* bay = BayOf(code);
    const bool floating = bay == nullptr;
    const bool wasPlacing = placing_;
    // While set, WM_SIZE, WM_MOVE and WM_CAPTURECHANGED ignore the changes made here; the old
    // value is restored at the end so nested calls leave the outer one's state.
    placing_ = true;
    CFrameWindow* f = OwnerFrame(windowId);
    const DWORD style = floating ? FloatingStyle(flags) : DockedStyle();
    if (redock) {
        if (IsVerticalSide(side)) {
            // The side here is still the old one, before the change below; length and thickness
            // swap when exactly one of kBarSplitterSized and floating holds.
            int exchanges = ((flags & kBarSplitterSized) ? 1 : 0) + (floating ? 1 : 0);
            if (exchanges % 2 == 1) {
                const int32_t t = atLength;
                atLength = atThickness;
                atThickness = t;
            }
        }
        // The window is hidden while its parent and styles change, and shown again by the
        // SetWindowPos below when visible.
        ShowWindow(window, SW_HIDE);
        side = floating ? kSideFloating : bay->side;
        if (floating) {
            SetParent(window, nullptr);
            SetWindowLongPtrA(window, GWL_STYLE, (LONG_PTR)style);
            SetWindowLongPtrA(window, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
            // A floating bar belongs to its window: it stays above it and goes with it.
            if (f && f->window) SetWindowLongPtrA(window, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(f->window));
            // A floating bar has no frame pointer; a docked one points at its frame window.
            frame = nullptr;
        } else {
            SetWindowLongPtrA(window, GWL_STYLE, (LONG_PTR)style);
            SetWindowLongPtrA(window, GWL_EXSTYLE, 0);
            SetParent(window, bay->window);
            frame = f;
        }
        // SWP_FRAMECHANGED makes the new styles' frame take effect before the sizes are used.
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The items are laid out for the new orientation whatever the window's size was.
        LayoutBar(atLength, atThickness, true);
        // With items, the sizes come from the new layout rather than from the caller; a docked
        // bar's thickness is taken from BarThickness.
        if (items.Count() > 0) {
            atLength = length;
            atThickness = floating ? thickness : BarThickness();
        }
        ApplyTransparency();
    }
    int w = atLength, h = atThickness;
    // A floating bar's window is its client size plus the frame; on a vertical side the length
    // runs down the window.
    if (floating) {
        const SIZE s = FloatingWindowSize(flags, atLength, atThickness);
        w = s.cx;
        h = s.cy;
    } else if (IsVerticalSide(side)) {
        w = atThickness;
        h = atLength;
    }
    // Docked bars follow kBarVisible alone; a floating one also stays hidden while its frame
    // window exists but is not visible.
    const bool visible = (flags & kBarVisible) != 0 && (!f || !f->window || IsWindowVisible(f->window) || !floating);
    // Docked bars are put at 0, 0 inside their bay here.
    SetWindowPos(window, nullptr, floating ? atX : 0, floating ? atY : 0, w, h,
                 SWP_NOZORDER | SWP_NOACTIVATE | (visible ? SWP_SHOWWINDOW : 0));
    // Leaving out SWP_SHOWWINDOW does not hide a window already shown, so a floating bar is hidden
    // explicitly.
    if (!visible && floating) ShowWindow(window, SW_HIDE);
    x = atX;
    y = atY;
    length = atLength;
    thickness = atThickness;
    dockCode = floating ? kFloatingDockCode : code;
    // A floating bar is laid out again only if the new window size changed its content rect.
    if (floating) LayoutBar(length, thickness, false);
    placing_ = wasPlacing;
}

void CBar::ShowBar(bool show) {
    // The flag changes even without a window, so a later PlaceBar honours it.
    if (show) flags |= kBarVisible;
    else flags &= (uint16_t)~kBarVisible;
    if (!window) return;
    if (!show) {
        ShowWindow(window, SW_HIDE);
    } else if (side == kSideFloating) {
        CFrameWindow* f = OwnerFrame(windowId);
        // A floating bar appears without taking activation, and only while its frame window is
        // shown or absent.
        if (!f || !f->window || IsWindowVisible(f->window)) ShowWindow(window, SW_SHOWNOACTIVATE);
    }
    // A docked bar shows once its bay has placed it.
}

// A snapshot of the fields a bar record keeps.
BarPlacement CBar::Placement() const {
    BarPlacement p = {};
    p.side = side;
    p.row = row;
    p.x = x;
    p.y = y;
    p.length = length;
    p.thickness = thickness;
    p.flags = flags;
    return p;
}

int CBar::SaveBar() const {
    const BarRecord record = MakeBarRecord(Placement(), windowId);
    // Stored under the bar's id with its window's id; the result is WriteRecord's.
    return WriteRecord(kBarRecordName, barId, &record, sizeof(record));
}

void CBar::Relayout() {
    if (!window) return;
    // A floating bar lays out in its current client, and PlaceBar then sizes the window to what
    // the rows need.
    if (side == kSideFloating) {
        RECT client;
        GetClientRect(window, &client);
        LayoutBar(client.right, client.bottom, true);
        PlaceBar(kFloatingDockCode, x, y, length, thickness, false);
    } else {
        LayoutBar(length, thickness, true);
        // A docked bar keeps its stored size, and the frame rearranges its bays around it.
        if (CFrameWindow* f = OwnerFrame(windowId)) f->Relayout();
    }
}

void CBar::SetBusy(bool on) {
    if (on) {
        // At most one overlay exists; a second call while busy does nothing.
        if (busyOverlay || !window) return;
        RegisterBusyClass(Module());
        // A child covering the whole client at the top of the z-order, so the pointer shows the
        // wait cursor anywhere over the bar.
        busyOverlay = CreateWindowExA(WS_EX_TRANSPARENT, kBusyWindowClass, nullptr, WS_CHILD, 0, 0, 0, 0, window,
                                      nullptr, Module(), nullptr);
        if (busyOverlay) {
            RECT client;
            GetClientRect(window, &client);
            SetWindowPos(busyOverlay, HWND_TOP, 0, 0, client.right, client.bottom,
                         SWP_SHOWWINDOW | SWP_NOREDRAW | SWP_NOACTIVATE);
        }
    } else if (busyOverlay) {
        SetWindowPos(busyOverlay, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOREDRAW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        DestroyWindow(busyOverlay);
        busyOverlay = nullptr;
    }
}

void CBar::DestroyBar() {
    CApplication& app = App();
    // A bar destroyed during a drag gives back the mouse capture first.
    if (dragging_ && window && GetCapture() == window) ReleaseCapture();
    dragging_ = false;
    // Items are taken from the end and removed from the list before they are destroyed.
    while (items.Count() > 0) {
        const int last = items.Count() - 1;
        CUIItem* item = items[last];
        items.Remove(last);
        CommandRecord record = {};
        // Items whose command is unknown and menu items are also handed to the idle deletion,
        // along with every non-custom item.
        const bool owned = app.commands.GetCommand(item->commandId, &record) != 0 || IsOwnedBy(record) ||
                           item->classType == kClassMenu;
        // The back pointer is cleared before Destroy, so the item no longer refers to this bar.
        item->bar = nullptr;
        item->Destroy();
        // An item supplied by its command stays its command's; the others go once no message
        // of theirs is being handled (a picked overflow entry may end its own bar).
        if (owned) app.DeleteItemWhenIdle(item);
    }
    delete[] overflow;
    overflow = nullptr;
    if (window) {
        HWND w = window;
        // The window field and user data are cleared before DestroyWindow, so WindowProc sends the
        // messages of the destruction straight to DefWindowProcA; the overlay, a child, goes with
        // the window.
        window = nullptr;
        busyOverlay = nullptr;
        SetWindowLongPtrA(w, GWLP_USERDATA, 0);
        DestroyWindow(w);
    }
}

// ---- Window ----

bool CBar::OverGripper(int cx, int cy) const {
    // Only docked bars have a gripper: the first 2 + 6 + 1 = 9 pixels along the bar's start.
    if (side == kSideFloating) return false;
    const int32_t end = kFrame + kGripper + 1;
    return IsVerticalSide(side) ? cy < end : cx < end;
}

// ox and oy shift the painting for a child's DC, as UIM_PAINTBACKGROUND passes them.
void CBar::PaintBackground(HDC hdc, int ox, int oy) {
    CPainter& painter = App().painter;
    RECT c;
    GetClientRect(window, &c);
    OffsetRect(&c, -ox, -oy);
    painter.Fill(hdc, c, painter.colours[kColourFace]);
    if (side == kSideFloating) return;
    painter.Bevel(hdc, c, true, painter.colours[kColourBrightEdge], painter.colours[kColourShadow]);
    // The gripper: two lines of dots along the bar's start.
    const bool vertical = IsVerticalSide(side);
    const int32_t extent = vertical ? c.right - c.left : c.bottom - c.top;
    // Example: across 26 pixels the dots start at 4, 8, 12, 16 and 20; 24 fails since 24 + 2 > 23,
    // giving five dots on each of the two lines.
    for (int32_t along = 4; along + 2 <= extent - 3; along += 4) {
        for (int line = 0; line < 2; ++line) {
            const int32_t at = kFrame + 1 + 3 * line;
            const int32_t px = vertical ? c.left + along : c.left + at;
            const int32_t py = vertical ? c.top + at : c.top + along;
            // A light square one pixel below and right of each dark one gives the dots their
            // raised look.
            painter.Fill(hdc, RECT{px + 1, py + 1, px + 3, py + 3}, painter.colours[kColourGripLight]);
            painter.Fill(hdc, RECT{px, py, px + 2, py + 2}, painter.colours[kColourGripDark]);
        }
    }
}

void CBar::BeginDrag(POINT cursor) {
    CFrameWindow* f = OwnerFrame(windowId);
    // Bars of a frame with locked positions cannot be dragged.
    if (!window || (f && (f->flags & kWindowLockBarPositions))) return;
    RECT w;
    GetWindowRect(window, &w);
    // The grab point is the cursor's offset from the window's top-left corner, in screen
    // coordinates.
    grab_ = POINT{cursor.x - w.left, cursor.y - w.top};
    dragging_ = true;
    SetCapture(window);
}

void CBar::EndDrag() {
    dragging_ = false;
    if (window && GetCapture() == window) ReleaseCapture();
}

void CBar::DragTo(POINT p) {
    CFrameWindow* f = OwnerFrame(windowId);
    // Docking needs the frame's four bay slots, 0 to 3; without them the bar is not moved.
    if (!f || !f->window || f->items.Count() < 4) return;
    RECT client;
    GetClientRect(f->window, &client);
    // The frame's client rect is turned into screen coordinates to compare with the pointer.
    MapWindowPoints(f->window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    // Taken along the current side, before any change of side below.
    const int32_t grabAlong = IsVerticalSide(side) ? grab_.y : grab_.x;

    int target = kSideFloating;
    RECT bayRect = {};
    // The bays are looked at only while the pointer is inside the frame's client area, in slot
    // order; the first zone that holds it wins.
    if (PtInRect(&client, p)) {
        for (int s = 0; s < 4 && target == kSideFloating; ++s) {
            CDockBay* bay = f->items[s];
            if (!bay || !bay->window) continue;
            RECT b;
            GetWindowRect(bay->window, &b);
            RECT zone = b;
            switch (s) {
                // Each zone is the bay widened by kDockZone towards the middle; top and bottom
                // zones span the whole client width.
                case kSideTop: zone = RECT{client.left, b.top, client.right, b.bottom + kDockZone}; break;
                case kSideBottom: zone = RECT{client.left, b.top - kDockZone, client.right, b.bottom}; break;
                case kSideLeft: zone = RECT{b.left, b.top, b.right + kDockZone, b.bottom}; break;
                case kSideRight: zone = RECT{b.left - kDockZone, b.top, b.right, b.bottom}; break;
            }
            if (PtInRect(&zone, p)) {
                target = s;
                bayRect = b;
            }
        }
    }

    if (target != kSideFloating) {
        CDockBay* bay = f->items[target];
        const bool vertical = IsVerticalSide(target);
        // The pointer's depth into the bay selects the row, or a new row between the bay's rows.
        const int32_t depth = vertical ? p.x - bayRect.left : p.y - bayRect.top;
        bool newRow = false;
        int r = RowAtDepth(bay->rows, target, depth, &newRow);
        // The bar's start follows the pointer less the grab offset, never before the bay's start.
        int32_t along = (vertical ? p.y - bayRect.top : p.x - bayRect.left) - grabAlong;
        if (along < 0) along = 0;
        const bool sameBay = dockCode == bay->dockCode && side != kSideFloating;
        // Alone in its row, a bar moved to a new row next to that row stays where it is.
        if (sameBay && newRow) {
            bool alone = true;
            CApplication& app = App();
            for (int i = 0; i < app.bars.Count(); ++i) {
                CBar* other = app.bars[i];
                if (other != this && other->dockCode == dockCode && other->row == row && (other->flags & kBarVisible))
                    alone = false;
            }
            // Dropping a lone bar in the gap just after its own row keeps its row, instead of
            // making a row that holds only this bar.
            if (alone && (r == row || r == row + 1)) {
                newRow = false;
                r = row;
            }
        }
        // Nothing changed, so no relayout is done.
        if (sameBay && !newRow && r == row && along == x) return;
        if (newRow) {
            CApplication& app = App();
            for (int i = 0; i < app.bars.Count(); ++i) {
                CBar* other = app.bars[i];
                // Rows from the new one down shift by one; a bar already on the last row stays
                // there, so no row reaches kDockRows.
                if (other != this && other->dockCode == bay->dockCode && other->row >= r && other->row < kDockRows - 1)
                    ++other->row;
            }
        }
        // Cleared on every dock move, leaving the bar at the dropped row and offset.
        flags &= (uint16_t)~(kBarPacked | kBarAtEnd);
        // Only a bar coming from another bay or from floating is reparented; PlaceBar also sets x
        // to along.
        if (!sameBay) PlaceBar(bay->dockCode, along, 0, naturalLength, thickness, true);
        row = (uint16_t)r;
        x = along;
        f->Relayout();
    } else if (side != kSideFloating) {
        // The floating bar takes its natural length, or its current one before any layout has
        // given one.
        const int32_t floatLength = naturalLength > 0 ? naturalLength : length;
        PlaceBar(kFloatingDockCode, p.x - grab_.x, p.y - grab_.y, floatLength, thickness, true);
        // The pointer now holds the floating bar by its caption.
        RECT w;
        GetWindowRect(window, &w);
        const int32_t width = w.right - w.left;
        // The pointer is held at most 8 pixels in from either end of the caption: with a width of
        // 200, grabAlong 3 gives 8 and 250 gives 192.
        grab_.x = grabAlong < 8 ? 8 : grabAlong > width - 8 ? width - 8 : grabAlong;
        // Vertically, the middle of the small caption below the frame.
        grab_.y = GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYSMCAPTION) / 2;
        x = p.x - grab_.x;
        y = p.y - grab_.y;
        SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The frame rearranges its bays now that the bar has left one.
        f->Relayout();
    } else {
        x = p.x - grab_.x;
        y = p.y - grab_.y;
        SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // A new parent or style may have cost the capture.
    if (dragging_ && window && GetCapture() != window) SetCapture(window);
}

LRESULT CALLBACK CBar::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages before CreateBar stores the pointer, or after DestroyBar clears it, go to
    // DefWindowProcA.
    CBar* bar = reinterpret_cast<CBar*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!bar || bar->window != hwnd) return DefWindowProcA(hwnd, message, wParam, lParam);
    return bar->HandleMessage(hwnd, message, wParam, lParam);
}

LRESULT CBar::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CFrameWindow* f = OwnerFrame(windowId);
    switch (message) {
        case WM_PAINT: {
            // LayoutBar's private request, sent through SendMessageA: it only recomputes the
            // content rect and paints nothing.
            if (wParam == kContentRectRequest) {
                UpdateContentRect();
                return 0;
            }
            PAINTSTRUCT paint;
            if (HDC dc = BeginPaint(hwnd, &paint)) {
                RECT c;
                GetClientRect(hwnd, &c);
                PaintBuffer buffer;
                HDC target = dc;
                // The background is drawn through the painter's buffer, and EndBuffer brings it to
                // the window DC.
                App().painter.BeginBuffer(&buffer, &target, c.right, c.bottom);
                PaintBackground(target, 0, 0);
                App().painter.EndBuffer(&buffer);
                EndPaint(hwnd, &paint);
            }
            return 0;
        }
        case WM_ERASEBKGND:
            // The paint fills the whole client, so erasing is skipped.
            return 1;
        case UIM_PAINTBACKGROUND:
            // Child items ask the bar to draw its background into their DC; the signed offsets
            // come from the low and high words of lParam.
            PaintBackground(reinterpret_cast<HDC>(wParam), (SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam));
            return 0;
        case UIM_SETOPENMENU:
            openMenu = reinterpret_cast<CUIItem*>(lParam);
            return 0;
        case UIM_GETOPENMENU:
            return reinterpret_cast<LRESULT>(openMenu);
        case WM_SETCURSOR:
            if (LOWORD(lParam) == HTCLIENT && side != kSideFloating) {
                POINT c;
                // The size-all cursor shows only over a docked bar's gripper, and not while the
                // frame locks bar positions.
                if (GetCursorPos(&c) && ScreenToClient(hwnd, &c) && OverGripper(c.x, c.y) &&
                    !(f && (f->flags & kWindowLockBarPositions))) {
                    SetCursor(LoadCursor(nullptr, IDC_SIZEALL));
                    return TRUE;
                }
            }
            break;
        case WM_LBUTTONDOWN:
            // The gripper test uses client coordinates, but the drag works in screen coordinates
            // from GetMessagePos.
            if (OverGripper((SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam))) {
                const DWORD at = GetMessagePos();
                BeginDrag(POINT{(SHORT)LOWORD(at), (SHORT)HIWORD(at)});
                return 0;
            }
            break;
        case WM_NCLBUTTONDOWN:
            // Returning 0 keeps the system's own caption move loop from starting.
            if (side == kSideFloating && wParam == HTCAPTION) {
                // Moved by the bar itself, so that it can dock where it is dropped.
                BeginDrag(POINT{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)});
                return 0;
            }
            break;
        case WM_MOUSEMOVE:
            if (dragging_) {
                const DWORD at = GetMessagePos();
                // Screen coordinates, which stay valid while the window changes parent during the
                // drag.
                DragTo(POINT{(SHORT)LOWORD(at), (SHORT)HIWORD(at)});
                return 0;
            }
            break;
        case WM_LBUTTONUP:
            if (dragging_) {
                EndDrag();
                return 0;
            }
            break;
        case WM_CAPTURECHANGED:
            // Losing the capture to another window ends the drag, except while PlaceBar is moving
            // the window.
            if (dragging_ && !placing_ && reinterpret_cast<HWND>(lParam) != hwnd) dragging_ = false;
            break;
        case WM_RBUTTONUP:
        case WM_NCRBUTTONUP:
            // Right clicks in the client or frame open the frame window's context menu.
            if (f && f->window) SendMessageA(f->window, UIM_CONTEXTMENU, 0, 0);
            return 0;
        case WM_SIZE:
            // A user resizing a floating bar re-wraps its items on each size change.
            if (side == kSideFloating && !placing_) LayoutBar(LOWORD(lParam), HIWORD(lParam), true);
            break;
        case WM_EXITSIZEMOVE:
            // The user's size gave the rows; the window takes the size they need.
            if (side == kSideFloating) PlaceBar(kFloatingDockCode, x, y, length, thickness, false);
            break;
        case WM_MOVE:
            // The window's screen position, outer frame included, is kept as the floating
            // position.
            if (side == kSideFloating && !placing_) {
                RECT w;
                GetWindowRect(hwnd, &w);
                x = w.left;
                y = w.top;
            }
            break;
        case WM_CLOSE:
            // Closing only hides the bar; every frame window is laid out again and the bar's frame
            // is told.
            ShowBar(false);
            for (int i = 0; i < App().windows.Count(); ++i) App().windows[i]->Relayout();
            if (f && f->window) SendMessageA(f->window, UIM_BARSHOWN, 0, reinterpret_cast<LPARAM>(this));
            return 0;
        case WM_MOUSEACTIVATE:
            // Using a floating bar leaves its framework window the active one.
            if (side == kSideFloating) return MA_NOACTIVATE;
            break;
        case WM_NCACTIVATE:
            // The caption is drawn active exactly when the bar's frame window is the application's
            // active one.
            return DefWindowProcA(hwnd, message, f && App().activeWindow == f, lParam);
        default:
            break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// ---- The bar list ----

CBar* FindBar(uint16_t barId) {
    CApplication& app = App();
    // The first bar with the id; empty slots are skipped.
    for (int i = 0; i < app.bars.Count(); ++i)
        if (app.bars[i] && app.bars[i]->barId == barId) return app.bars[i];
    return nullptr;
}

void DeleteBar(CBar* bar) {
    if (!bar) return;
    CApplication& app = App();
    // Every entry for the bar is removed before it is destroyed.
    for (int i = app.bars.Count() - 1; i >= 0; --i)
        if (app.bars[i] == bar) app.bars.Remove(i);
    const uint16_t id = bar->barId;
    bar->DestroyBar();
    // The command under the bar's id is removed along with the bar.
    app.commands.RemoveCommand(id);
    delete bar;
}

void DeleteBarsOf(uint16_t windowId, bool save) {
    CApplication& app = App();
    for (int i = app.bars.Count() - 1; i >= 0; --i) {
        // DeleteBar removes every entry for a bar, so the list can shrink by more than one and the
        // index is checked again.
        if (i >= app.bars.Count()) continue;
        CBar* bar = app.bars[i];
        if (!bar || bar->windowId != windowId) continue;
        if (save) bar->SaveBar();
        DeleteBar(bar);
    }
}

int CreateBarItems(CBar* bar, const uint16_t* ids) {
    CApplication& app = App();
    CFrameWindow* f = OwnerFrame(bar->windowId);
    HWND owner = f ? f->window : nullptr;
    for (const uint16_t* id = ids; id && *id != kChildListEnd; ++id) {
        CommandRecord record;
        // An unknown id stops here; items already added stay in the bar for the caller to destroy.
        if (app.commands.GetCommand(*id, &record) != 0) return kErrorUnknownCommand;
        CUIItem* item = CreateItem(record.type, reinterpret_cast<void*>(record.data));
        // Types CreateItem cannot make are left out without an error.
        if (!item) continue;
        const int created = item->Create(*id, bar->window, owner, nullptr);
        // On failure an owned item is deleted, and any other item is only destroyed.
        if (created != 0 || bar->items.Append(item) < 0) {
            if (IsOwnedBy(record)) delete item;
            else item->Destroy();
            return created != 0 ? created : kErrorWindowNotCreated;
        }
        item->bar = bar;
    }
    // The additional-items entry: its popup lists what the layout left out.
    CMenu* more = new (std::nothrow) CMenu;
    if (!more) return kErrorWindowNotCreated;
    const int created = more->Create(kCmdAdditionalItems, bar->window, owner, nullptr);
    if (created != 0 || bar->items.Append(more) < 0) {
        delete more;
        return created != 0 ? created : kErrorWindowNotCreated;
    }
    // The menu shares the bar's overflow list, which the docked layout fills with the ids left
    // out.
    more->entryList = bar->overflow;
    more->bar = bar;
    return 0;
}

int CreateBar(const BarDefinition& definition, CBar** created) {
    if (created) *created = nullptr;
    CApplication& app = App();
    CFrameWindow* f = OwnerFrame(definition.windowId);
    // The frame must exist with its window, and the bar's id must not be in use.
    if (!f || !f->window || FindBar(definition.barId)) return kErrorWindowNotCreated;
    CommandRecord record;
    if (app.commands.GetCommand(kCmdAdditionalItems, &record) != 0) return kErrorUnknownCommand;
    int count = 0;
    // Every listed id must be known before anything is created; count sizes the overflow list.
    for (const uint16_t* id = definition.items; id && *id != kChildListEnd; ++id, ++count)
        if (app.commands.GetCommand(*id, &record) != 0) return kErrorUnknownCommand;

    // The bar's own command, a text button, is registered only when none exists, and only that one
    // is removed on failure.
    const bool ownCommand = app.commands.FindCommand(definition.barId) < 0;
    if (ownCommand &&
        app.commands.RegisterCommand(definition.barId, ITEM_BUTTON, CMD_TEXT, 0, definition.textId, 0) < 0)
        return kErrorWindowNotCreated;
    CBar* bar = new (std::nothrow) CBar;
    if (!bar) {
        if (ownCommand) app.commands.RemoveCommand(definition.barId);
        return kErrorWindowNotCreated;
    }
    // Undoes everything done so far; after the bar joins the application's list nothing fails any
    // more.
    auto fail = [&](int code) {
        bar->DestroyBar();
        delete bar;
        if (ownCommand) app.commands.RemoveCommand(definition.barId);
        return code;
    };
    bar->barId = definition.barId;
    bar->windowId = definition.windowId;
    bar->flags = definition.flags;
    // Room for every listed id, the additional-items menu and the end marker.
    bar->overflow = new (std::nothrow) uint16_t[(size_t)count + 2];
    if (!bar->overflow) return fail(kErrorWindowNotCreated);
    bar->overflow[0] = kChildListEnd;

    HINSTANCE module = Module();
    RegisterBarClass(module);
    RegisterBusyClass(module);
    const char* caption = app.GetText(definition.textId, 0);
    // Created as a floating tool window owned by the frame; PlaceBar below moves it to its real
    // place.
    bar->window = CreateWindowExA(WS_EX_TOOLWINDOW, kBarWindowClass, caption ? caption : "",
                                  FloatingStyle(definition.flags), 0, 0, 0, 0, f->window, nullptr, module, nullptr);
    if (!bar->window) return fail(kErrorWindowNotCreated);
    SetWindowLongPtrA(bar->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(bar));
    const int made = CreateBarItems(bar, definition.items);
    if (made != 0) return fail(made);
    if (app.bars.Append(bar) < 0) return fail(kErrorWindowNotCreated);

    BarPlacement place = {definition.side, definition.row, definition.x, definition.y, definition.length,
                          definition.thickness, definition.flags};
    // The stored placement replaces the definition's only when no stamp change is set and the
    // record reads whole and valid.
    if (!app.stampChanged) {
        BarRecord stored = {};
        ReadStatus status = ReadStatus::NotFound;
        BarPlacement read = {};
        if (ReadRecord(kBarRecordName, definition.barId, &stored, sizeof(stored), kFolderPerUser, &status) ==
                (int)sizeof(stored) &&
            status == ReadStatus::Ok && ReadBarRecord(stored, definition.windowId, &read))
            place = read;
    }
    bar->flags = place.flags;
    bar->row = place.row;
    bar->thickness = place.thickness;
    bar->length = place.length;
    // A floating bar's x is the screen position PlaceBar sets; a docked one's x is its offset in
    // the row.
    bar->x = place.side == kSideFloating ? 0 : place.x;
    if (place.side == kSideFloating) {
        const SIZE s = FloatingWindowSize(place.flags, place.length, place.thickness);
        // Checked with the whole window width, frame included, before the bar is placed.
        KeepOnScreen(&place.x, &place.y, s.cx);
        bar->PlaceBar(kFloatingDockCode, place.x, place.y, place.length, place.thickness, true);
    } else {
        bar->PlaceBar(DockCodeOf(place.side, definition.windowId), place.x, place.y, place.length, place.thickness, true);
        // PlaceBar sets x itself; the row is restored here as well before the frame lays out the
        // bay.
        bar->x = place.x;
        bar->row = place.row;
        f->Relayout();
    }
    if (created) *created = bar;
    return 0;
}
