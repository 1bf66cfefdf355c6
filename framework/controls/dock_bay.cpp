/*
 * A dock bay is a child window along one side of a framework window, holding the bars docked on
 * that side. The frame calls PlaceDockBay with the side's edge and length. That runs LayoutDockBay
 * over the bars whose dock code matches, which writes row boundaries into rows and positions back
 * into each bar. The bay window is then moved, and only what changed is invalidated. The window
 * procedure finds the bay through GWLP_USERDATA. It paints the background, the row splitters and
 * an optional size grip, and lets a splitter drag set the thickness of a row's splitter-sized
 * bars, which relays out the frame.
 */
#include "dock_bay.h"

#include <vector>

#include "../core/application.h"
#include "../window/frame_window.h"
#include "bar.h"
#include "painter.h"

namespace {

HINSTANCE Module() { return App().instance ? App().instance : GetModuleHandleA(nullptr); }

void RegisterBayClass(HINSTANCE module) {
    WNDCLASSA bayClass = {};
    // A successful GetClassInfoA means the class is already registered for this module, so it is
    // registered once. There is no background brush, because painting fills the whole client area.
    if (GetClassInfoA(module, kDockBayClass, &bayClass)) return;
    bayClass = {};
    bayClass.lpfnWndProc = CDockBay::WindowProc;
    bayClass.hInstance = module;
    bayClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    bayClass.lpszClassName = kDockBayClass;
    RegisterClassA(&bayClass);
}

int32_t Abs(int32_t v) { return v < 0 ? -v : v; }

}  // namespace

CDockBay::~CDockBay() {
    if (window) {
        // The user data is cleared before DestroyWindow, so messages sent during destruction go to
        // DefWindowProcA rather than to this object.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
        window = nullptr;
    }
}

int CDockBay::CreateDockBay(int baySide, uint16_t frameWindowId, CFrameWindow* owner) {
    // An explicit owner takes precedence over looking the frame up by id.
    CFrameWindow* f = owner ? owner : App().FindFrameWindowById(frameWindowId);
    // Fails when no frame is found, when the frame has no window yet, or when this bay already has
    // a window.
    if (!f || !f->window || window) return kErrorWindowNotCreated;
    frame = f;
    side = baySide;
    windowId = frameWindowId;
    dockCode = DockCodeOf(baySide, frameWindowId);
    // Grip mode 0 allows a grip (resizable frame, bottom or right bay) and -1 rules it out; the
    // layout later sets the mode, and Paint draws the grip only at 1.
    gripMode = ((f->flags & kWindowResizable) && (baySide == kSideBottom || baySide == kSideRight)) ? 0 : -1;
    vertical = IsVerticalSide(baySide) ? 1 : 0;
    for (int32_t& r : rows) r = 0;
    HINSTANCE module = Module();
    RegisterBayClass(module);
    window = CreateWindowExA(0, kDockBayClass, "", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, f->window, nullptr, module, nullptr);
    if (!window) return kErrorWindowNotCreated;
    // The pointer is stored only after creation, so messages sent during CreateWindowExA reach
    // DefWindowProcA.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return 0;
}

void CDockBay::PlaceDockBay(int x, int y, int width, int height) {
    // Layout runs even without a window, so thickness is always up to date.
    const int32_t t = LayoutDockBay(vertical ? height : width);
    thickness = t;
    if (!window) return;
    // For right and bottom bays, x or y is the far edge and the bay extends inward: side right, x
    // 800 and thickness 30 give a left of 770.
    const int left = side == kSideRight ? x - t : x;
    const int top = side == kSideBottom ? y - t : y;
    const RECT after = {left, top, left + (vertical ? t : width), top + (vertical ? height : t)};
    HWND parent = GetParent(window);
    RECT before = {};
    POINT origin = {0, 0};
    const bool shown = (GetWindowLongPtrA(window, GWL_STYLE) & WS_VISIBLE) && parent &&
                       GetWindowRect(window, &before) && ClientToScreen(parent, &origin);
    OffsetRect(&before, -origin.x, -origin.y);
    if (!shown) {
        // A bay that is not yet shown is placed, shown and fully drawn in the usual way.
        SetWindowPos(window, nullptr, after.left, after.top, after.right - after.left, after.bottom - after.top,
                     SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    // An unchanged rectangle needs neither a move nor a repaint.
    if (EqualRect(&before, &after)) return;
    // Under Wine the redraw a resize of the bay makes (erasing the frame behind it and going
    // through every bar and item in it) costs more than moving all the items: it is left out,
    // and what needs painting is invalidated here, to be painted when the window next paints.
    SetWindowPos(window, nullptr, after.left, after.top, after.right - after.left, after.bottom - after.top,
                 SWP_NOREDRAW | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateBayChange(parent, before, after);
}

void CDockBay::InvalidateBayChange(HWND parent, const RECT& before, const RECT& after) {
    // What the bay no longer covers: the frame and whatever of its is there now.
    HRGN uncovered = CreateRectRgnIndirect(&before);
    HRGN now = CreateRectRgnIndirect(&after);
    const UINT how = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN;   // as the resize itself would have
    // Example: a bottom bay whose top goes from 480 to 500 leaves the band 480 to 500 to the
    // parent, which repaints it with its children.
    if (uncovered && now && CombineRgn(uncovered, uncovered, now, RGN_DIFF) > NULLREGION)
        RedrawWindow(parent, nullptr, uncovered, how);
    if (before.left != after.left || before.top != after.top) {
        // Moved: nothing on the screen is where it belongs.
        RedrawWindow(window, nullptr, nullptr, how);
    } else if (now) {
        // Only resized: what it newly covers, bars and items there included (they were placed
        // before the bay grew, and their own invalidation stopped at its old edge).
        HRGN old = CreateRectRgnIndirect(&before);
        if (old && CombineRgn(now, now, old, RGN_DIFF) > NULLREGION) {
            // The regions are in parent coordinates; shifted by the bay's origin, they become the
            // bay's client coordinates. Example: a left bay widening from 30 to 40 repaints only x
            // 30 to 40.
            OffsetRgn(now, -after.left, -after.top);
            RedrawWindow(window, nullptr, now, how);
        }
        if (old) DeleteObject(old);
    }
    if (uncovered) DeleteObject(uncovered);
    if (now) DeleteObject(now);
}

namespace {

// The bars docked in a bay, in the application object's list order.
std::vector<CBar*> BarsOf(uint16_t dockCode) {
    // Bars marked floating are left out even when their dock code matches.
    std::vector<CBar*> found;
    CApplication& app = App();
    for (int i = 0; i < app.bars.Count(); ++i)
        if (app.bars[i] && app.bars[i]->dockCode == dockCode && app.bars[i]->side != kSideFloating)
            found.push_back(app.bars[i]);
    return found;
}

DockBar DockEntry(CBar* bar) {
    // The layout works on these copies and writes row, x, placed and rect into them; the callers
    // copy the results back to the bars.
    DockBar entry = {};
    entry.flags = bar->flags;
    entry.row = bar->row;
    entry.x = bar->x;
    entry.thickness = bar->thickness;
    entry.length = bar->length;
    entry.minimum = bar->minimumLength;
    entry.natural = bar->naturalLength;
    return entry;
}

}  // namespace

void CDockBay::CompactRows() {
    std::vector<CBar*> bars = BarsOf(dockCode);
    std::vector<DockBar> entries;
    for (CBar* bar : bars) {
        if (bar->flags & kBarVisible) bar->BarThickness();
        entries.push_back(DockEntry(bar));
    }
    ::CompactRows(entries.data(), (int)entries.size(), rows);
    for (size_t i = 0; i < bars.size(); ++i) bars[i]->row = entries[i].row;
}

int32_t CDockBay::LayoutDockBay(int32_t length) {
    std::vector<CBar*> bars = BarsOf(dockCode);
    std::vector<DockBar> entries;
    for (CBar* bar : bars) {
        if (bar->flags & kBarVisible) bar->BarThickness();
        entries.push_back(DockEntry(bar));
    }
    DockBayInput in = {side, length, gripMode, false};
    // Only the right bay looks at the bottom bay of the same frame, through that bay's dock code.
    if (side == kSideRight) {
        for (CBar* bar : BarsOf(DockCodeOf(kSideBottom, windowId)))
            if (bar->flags & kBarVisible) in.bottomBayHasBars = true;
    }
    int32_t before[kDockRows];
    // The rows and grip mode from before the layout are kept to tell whether the splitters or the
    // grip moved.
    for (int r = 0; r < kDockRows; ++r) before[r] = rows[r];
    const int32_t gripBefore = gripMode;
    const DockBayResult result = ::LayoutDockBay(entries.data(), (int)entries.size(), in, rows);
    gripMode = result.gripMode;
    // Splitters and the grip are drawn where the rows are: new rows repaint the whole bay.
    bool rowsChanged = gripBefore != gripMode;
    for (int r = 0; r < kDockRows; ++r) rowsChanged = rowsChanged || before[r] != rows[r];
    if (rowsChanged && window) InvalidateRect(window, nullptr, FALSE);
    // Placed together, then each bar lays out its items for its new size.
    HDWP batch = BeginDeferWindowPos((int)bars.size());
    for (size_t i = 0; i < bars.size(); ++i) {
        CBar* bar = bars[i];
        // Row and x are written back for every bar, placed or not; only placed bars with a window
        // are moved.
        bar->row = entries[i].row;
        bar->x = entries[i].x;
        if (!entries[i].placed || !bar->window) continue;
        const PartRect& r = entries[i].rect;
        const UINT how = SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW;
        if (batch) batch = DeferWindowPos(batch, bar->window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, how);
        else SetWindowPos(bar->window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, how);
    }
    if (batch) EndDeferWindowPos(batch);
    // Items are laid out only after every bar has its final size.
    for (size_t i = 0; i < bars.size(); ++i)
        if (entries[i].placed) bars[i]->LayoutBar(0, 0, false);
    return result.thickness;
}

// ---- Window ----

int32_t CDockBay::CursorDepth() const {
    POINT cursor;
    // The pointer's depth into the bay, measured from the left edge of a vertical bay or the top
    // edge of a horizontal one; -1 when it cannot be found.
    if (!window || !GetCursorPos(&cursor) || !ScreenToClient(window, &cursor)) return -1;
    return vertical ? cursor.x : cursor.y;
}

int CDockBay::SplitterUnderCursor() const {
    // A frame with locked bar sizes has no splitters, so there is neither a sizing cursor nor a
    // drag.
    if (!frame || (frame->flags & kWindowLockBarSizes)) return -1;
    return SplitterAt(rows, side, CursorDepth());
}

void CDockBay::Paint(HDC hdc, int x, int y) {
    CPainter& painter = App().painter;
    RECT client;
    GetClientRect(window, &client);
    // x and y are where the bay's origin falls in the target DC: UIM_PAINTBACKGROUND passes a
    // bar's offset so the bay can be painted behind that bar.
    OffsetRect(&client, -x, -y);
    painter.Fill(hdc, client, painter.colours[kColourDockBay]);
    // The rows list ends at its first zero entry.
    for (int r = 0; r < kDockRows && rows[r] != 0; ++r) {
        int32_t from, to;
        if (!SplitterBand(rows, side, r, &from, &to)) continue;
        RECT band = vertical ? RECT{client.left + from, client.top, client.left + to, client.bottom}
                             : RECT{client.left, client.top + from, client.right, client.top + to};
        painter.Splitter(hdc, &band, vertical != 0, nullptr);
    }
    if (gripMode == 1)
        painter.SizeGrip(hdc, RECT{client.right - kGripSize, client.bottom - kGripSize, client.right, client.bottom});
}

void CDockBay::DragRow() {
    if (draggedRow < 0 || !frame) return;
    POINT cursor;
    if (!GetCursorPos(&cursor)) return;
    // Movement along the bay's depth axis since the press, in screen pixels.
    const int32_t movement = vertical ? cursor.x - dragStartCursor.x : cursor.y - dragStartCursor.y;
    int32_t largest = 0;
    std::vector<CBar*> bars = BarsOf(dockCode);
    for (CBar* bar : bars)
        if ((bar->flags & kBarVisible) && bar->row == draggedRow && bar->minimumThickness > largest)
            largest = bar->minimumThickness;
    // The largest minimum thickness among the row's visible bars goes to DraggedRowThickness along
    // with the start thickness and the movement.
    const int32_t d = DraggedRowThickness(side, dragStartThickness, movement, largest);
    bool changed = false;
    for (CBar* bar : bars) {
        // Only bars marked splitter-sized take the new thickness; the others keep theirs.
        if (bar->row != draggedRow || !(bar->flags & kBarSplitterSized) || bar->thickness == d) continue;
        bar->thickness = d;
        changed = true;
    }
    if (!changed) return;
    // The frame is relaid out only when a thickness really changed, which also places this bay
    // again.
    frame->Relayout();
    InvalidateRect(window, nullptr, FALSE);
}

LRESULT CALLBACK CDockBay::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CDockBay* bay = reinterpret_cast<CDockBay*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    // Messages before the pointer is stored, after the destructor clears it, or for another window
    // go to DefWindowProcA.
    if (!bay || bay->window != hwnd) return DefWindowProcA(hwnd, message, wParam, lParam);
    return bay->HandleMessage(hwnd, message, wParam, lParam);
}

LRESULT CDockBay::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE: {
            const int32_t w = LOWORD(lParam), h = HIWORD(lParam);
            // A repeated WM_SIZE with the same size is ignored.
            if (lParam != lastSizeMessage) {
                int32_t oldW = lastSize[0], oldH = lastSize[1];
                // The grip moves with the corner: its old place is repainted too.
                if (gripMode == 1) {
                    oldW -= kGripSize;
                    oldH -= kGripSize;
                }
                // The class has no CS_HREDRAW or CS_VREDRAW, so the strips between the old and new
                // right and bottom edges are invalidated here. Example without a grip: 800 by 30
                // becoming 900 by 30 invalidates x 800 to 900 and an empty bottom strip. With a
                // grip, the old size is reduced by the grip size so the grip's old square is
                // repainted too.
                const RECT right = {oldW < w ? oldW : w, 0, oldW > w ? oldW : w, oldH > h ? oldH : h};
                const RECT bottom = {0, oldH < h ? oldH : h, oldW > w ? oldW : w, oldH > h ? oldH : h};
                InvalidateRect(hwnd, &right, FALSE);
                InvalidateRect(hwnd, &bottom, FALSE);
                lastSize[0] = w;
                lastSize[1] = h;
                lastSizeMessage = lParam;
            }
            break;
        }
        case WM_PAINT: {
            PAINTSTRUCT paint;
            if (HDC dc = BeginPaint(hwnd, &paint)) {
                RECT client;
                GetClientRect(hwnd, &client);
                PaintBuffer buffer;
                HDC target = dc;
                // Painting goes through the buffer at offset 0,0 and covers the whole client area,
                // which is why erasing is skipped below.
                App().painter.BeginBuffer(&buffer, &target, client.right, client.bottom);
                Paint(target, 0, 0);
                App().painter.EndBuffer(&buffer);
                EndPaint(hwnd, &paint);
            }
            return 0;
        }
        case WM_SETCURSOR:
            if (LOWORD(lParam) == HTCLIENT && SplitterUnderCursor() >= 0) {
                SetCursor(LoadCursor(nullptr, vertical ? IDC_SIZEWE : IDC_SIZENS));
                return TRUE;
            }
            break;
        case WM_ERASEBKGND:
            return 1;
        case WM_NCHITTEST:
            if (gripMode == 1 && frame && !(frame->flags & kWindowBorderless)) {
                // SHORT keeps negative screen coordinates on monitors left of or above the primary
                // one.
                POINT p = {(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
                RECT client;
                if (ScreenToClient(hwnd, &p) && GetClientRect(hwnd, &client) && p.x >= client.right - kGripSize &&
                    p.y >= client.bottom - kGripSize && p.x < client.right && p.y < client.bottom)
                    return HTBOTTOMRIGHT;
            }
            break;
        case WM_NCLBUTTONDOWN:
            // The grip sizes the framework window, not the bay.
            if (wParam == HTBOTTOMRIGHT && frame && frame->window)
                return SendMessageA(frame->window, WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, lParam);
            break;
        case WM_LBUTTONDOWN: {
            const int row = SplitterUnderCursor();
            if (row >= 0) {
                draggedRow = row;
                GetCursorPos(&dragStartCursor);
                // Row entries can be negative, so the start thickness is the row's absolute extent
                // minus the splitter: an entry of -34 with a 4-pixel splitter gives 30.
                dragStartThickness = Abs(rows[row]) - kSplitterSize;
                // Capture keeps the drag going while the pointer is outside the bay.
                SetCapture(hwnd);
                return 0;
            }
            break;
        }
        case WM_MOUSEMOVE:
            if (draggedRow >= 0) {
                DragRow();
                return 0;
            }
            break;
        case WM_LBUTTONUP:
            if (draggedRow >= 0) {
                draggedRow = -1;
                if (GetCapture() == hwnd) ReleaseCapture();
                return 0;
            }
            break;
        case WM_CAPTURECHANGED:
            // Losing capture to another window cancels the drag, because the release will not come
            // here.
            if (reinterpret_cast<HWND>(lParam) != hwnd) draggedRow = -1;
            break;
        case WM_RBUTTONUP:
            // A right-click on the bay asks the frame for its context menu.
            if (frame && frame->window) SendMessageA(frame->window, UIM_CONTEXTMENU, 0, 0);
            return 0;
        case UIM_PAINTBACKGROUND:
            Paint(reinterpret_cast<HDC>(wParam), (SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam));
            return 0;
        case UIM_SETOPENMENU:
            // The bay only records which item has its menu open; it does not own that item.
            openMenu = reinterpret_cast<CUIItem*>(lParam);
            return 0;
        case UIM_GETOPENMENU:
            return reinterpret_cast<LRESULT>(openMenu);
        default:
            break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
