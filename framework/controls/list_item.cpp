/*
 * Builds a host window holding a header control over an owner-drawn, sorted, extended-selection
 * list box, and subclasses the host and the list box so their messages reach this item first.
 * Create takes the row height from the system font, makes the sort-indicator images from it, and
 * lays the children out. Layout and PlaceChildren keep the column left edges, the total width, the
 * children's sideways shift and the host's horizontal scroll bar in step. Header notifications
 * update column widths and sort direction. Drawing, comparing and user actions go to the owner
 * window as WM_DRAWITEM, WM_COMPAREITEM or UIM_COMMAND.
 */
#include "list_item.h"

#include <cstdlib>
#include <cstring>

#include "../core/application.h"
#include "../core/path_util.h"
#include "../core/scoped_handles.h"
#include "../window/frame_window.h"
#include "item_values.h"
#include "painter.h"

namespace {

constexpr uint16_t kTextMeasure = 61443;   // sub-text 1 is "Ag"
// Pixels one scroll-arrow click moves the view sideways.
constexpr int kLineStep = 16;
constexpr int kNoHeaderImage = -2;        // I_IMAGENONE

// All three windows of the item are created with this module: the application's instance when it
// is set, else the executable's.
HINSTANCE Module() { return App().instance ? App().instance : GetModuleHandleA(nullptr); }

// Height of "Ag" in the painter's system font.
int32_t SystemTextHeight() {
    CApplication& app = App();
    const char* sample = app.GetText(kTextMeasure, 1);
    HDC dc = app.painter.scratchDC;
    if (!sample || !dc) return 16;
    // Measures with the painter's system font, or the stock GUI font when there is none; the
    // previous font is selected back so the scratch DC is left as found.
    HGDIOBJ previous = SelectObject(dc, app.painter.systemFont ? (HGDIOBJ)app.painter.systemFont
                                                               : GetStockObject(DEFAULT_GUI_FONT));
    RECT r = {0, 0, 0, 0};
    DrawTextA(dc, sample, -1, &r, DT_CALCRECT | DT_NOPREFIX | DT_NOCLIP);
    SelectObject(dc, previous);
    // Falls back to 16 when there is no sample text or DC, or when DT_CALCRECT gives no height.
    return r.bottom > 0 ? r.bottom : 16;
}

// Walks up the ancestors and lets the first one that is a frame window decide; frames above it are
// not consulted, and no frame at all means not locked.
bool BarSizesLocked(HWND window) {
    CApplication& app = App();
    for (HWND w = GetParent(window); w; w = GetParent(w))
        if (CFrameWindow* frame = app.FindFrameWindowByHandle(w)) return (frame->flags & kWindowLockBarSizes) != 0;
    return false;
}

}  // namespace

CList::~CList() {
    // The base destructor can no longer reach this class's OnDestroy.
    Destroy();
}

int CList::Create(uint16_t id, HWND parent, HWND owner, CMenu* menu) {
    // A second Create on the same item fails before any window is made.
    if (hostWindow) return kErrorWindowNotCreated;
    CApplication& app = App();
    CommandRecord record;
    if (app.commands.GetCommand(id, &record) != 0) return kErrorUnknownCommand;
    // CMD_OPTIONAL is cleared both in the command table and in the item's own copy of the flags.
    app.commands.SetFlags(id, record.flags & ~(uint32_t)CMD_OPTIONAL);
    flags = record.flags & ~(uint32_t)CMD_OPTIONAL;

    // Host, header and list box share the command id as child id, so the list box's WM_COMMAND to
    // the host carries commandId and OnHostMessage can recognise it.
    const HMENU childId = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id));
    HWND host = CreateWindowExA(WS_EX_CONTROLPARENT, kItemWindowClass, "",
                                WS_CHILD | WS_HSCROLL | ((record.flags & CMD_SPLIT) ? WS_BORDER : 0), 0, 0, 0, 0, parent,
                                childId, Module(), nullptr);
    if (!host) return kErrorWindowNotCreated;
    hostWindow = host;
    SetWindowLongPtrA(host, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrA(host, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HostProc));
    ownerWindow = owner;
    commandId = id;
    parentMenu = menu;
    // Truncated: a text height of 16 gives 22. This one value sizes every row (WM_MEASUREITEM),
    // the header (1.1 times it) and the sort images, so it must be set before MakeSortImages.
    rowHeight = (int32_t)(1.4 * SystemTextHeight());

    headerWindow = CreateWindowExA(0, WC_HEADERA, "",
                                   WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | HDS_BUTTONS | HDS_FULLDRAG,
                                   0, 0, 0, 0, host, childId, Module(), nullptr);
    if (!headerWindow) return kErrorWindowNotCreated;
    SendMessageA(headerWindow, WM_SETFONT, reinterpret_cast<WPARAM>(app.painter.systemFont), FALSE);
    MakeSortImages();
    if (imageList) SendMessageA(headerWindow, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(imageList));

    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | LBS_NOINTEGRALHEIGHT |
                  LBS_EXTENDEDSEL | LBS_OWNERDRAWFIXED | LBS_SORT | LBS_NOTIFY;
    if (record.flags & CMD_SPLITPRESSED) style |= WS_TABSTOP;
    // LBS_OWNERDRAWFIXED and LBS_SORT make the list box ask its parent, the host, for
    // WM_MEASUREITEM and WM_COMPAREITEM, which OnHostMessage answers or passes to the owner.
    listWindow = CreateWindowExA(0, "LISTBOX", "", style, 0, 0, 0, 0, host, childId, Module(), nullptr);
    if (!listWindow) return kErrorWindowNotCreated;
    SetWindowLongPtrA(listWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The list box's own procedure is kept so ListBoxProc can chain to it and OnDestroy can put it
    // back.
    listPrevious =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(listWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListBoxProc)));
    width = height = 64;
    Layout();
    return 0;
}

void CList::OnDestroy() {
    if (listWindow) {
        // With owned item data each entry's block is freed. Null and LB_ERR values are skipped,
        // and each entry's data is set to 0 afterwards so nothing later reads a freed pointer.
        if (ownsItemData > 0) {
            const LRESULT count = SendMessageA(listWindow, LB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < count; ++i) {
                void* data = reinterpret_cast<void*>(SendMessageA(listWindow, LB_GETITEMDATA, (WPARAM)i, 0));
                if (data && data != reinterpret_cast<void*>(LB_ERR)) std::free(data);
                SendMessageA(listWindow, LB_SETITEMDATA, (WPARAM)i, 0);
            }
        }
        // Its own procedure takes it down: this item is about to forget it.
        if (listPrevious) SetWindowLongPtrA(listWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(listPrevious));
        SetWindowLongPtrA(listWindow, GWLP_USERDATA, 0);
        DestroyWindow(listWindow);
        listWindow = nullptr;
    }
    if (headerWindow) {
        DestroyWindow(headerWindow);
        headerWindow = nullptr;
    }
    if (imageList) {
        // Destroyed only after the header that used it as its image list is gone.
        ImageList_Destroy(imageList);
        imageList = nullptr;
    }
    listPrevious = nullptr;
    columns.Clear();
    scrollPosition = 0;
}

void CList::MakeSortImages() {
    // The indicator is s pixels high and 2s wide, with s a third of the row height made odd and at
    // least 1: rowHeight 22 gives 7, and 24 gives 8, then 7.
    int32_t s = rowHeight / 3;
    if (s % 2 == 0) s -= 1;
    if (s < 1) s = 1;
    imageList = ImageList_Create(2 * s, s, ILC_COLOR24 | ILC_MASK, 2, 0);
    if (!imageList) return;
    WindowDC screen(nullptr);
    HDC dc = CreateCompatibleDC(screen.get());
    if (!dc) return;
    for (int image = 0; image < 2; ++image) {
        HBITMAP colour = CreateCompatibleBitmap(screen.get(), 2 * s, s);
        HBITMAP mask = CreateBitmap(2 * s, s, 1, 1, nullptr);
        if (colour && mask) {
            HGDIOBJ previous = SelectObject(dc, colour);
            const RECT all = {0, 0, 2 * s, s};
            // Image 0 is filled with the dark shadow colour, image 1 with the button shadow
            // colour; the mask decides which pixels show.
            FillRect(dc, &all, GetSysColorBrush(image == 0 ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW));
            SelectObject(dc, mask);
            FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
            // Row i is a centred run of 2i+1 pixels (LineTo leaves out its end point), drawn black
            // on the white mask so only the triangle is opaque. Image 0 has its one-pixel row at
            // the bottom (pointing down), image 1 at the top. With s = 7 the rows run from 1 to 13
            // pixels in a 14-pixel-wide image.
            for (int i = 0; i < s; ++i) {
                const int y = image == 0 ? s - 1 - i : i;
                MoveToEx(dc, s - 1 - i, y, nullptr);
                LineTo(dc, s + i, y);
            }
            SelectObject(dc, pen);
            SelectObject(dc, previous);
            ImageList_Add(imageList, colour, mask);
        }
        if (colour) DeleteObject(colour);
        if (mask) DeleteObject(mask);
    }
    DeleteDC(dc);
}

int CList::AddColumn(const char* title, int32_t columnWidth) {
    // Columns can only be added after Create has made the header.
    if (!headerWindow) return -1;
    ListColumn column = {};
    // A null title becomes empty; longer titles are cut to the 260-byte field.
    CopyTruncated(column.title, sizeof(column.title), title ? title : "");
    column.width = columnWidth;
    const int at = columns.Append(column);
    if (at < 0) return -1;
    HDITEMA item = {};
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    item.pszText = columns[at].title;
    item.cxy = columnWidth;
    item.fmt = HDF_STRING | HDF_LEFT;
    // The header item goes in at the same index as the array entry. If the insert fails, the entry
    // is removed so the header and columns keep the same count and order.
    if (SendMessageA(headerWindow, HDM_INSERTITEMA, (WPARAM)at, reinterpret_cast<LPARAM>(&item)) < 0) {
        columns.Remove(at);
        return -1;
    }
    Layout();
    return at;
}

void CList::SetSortColumn(int32_t column, int32_t direction) {
    // The direction is stored even when the sort is being cleared.
    sortDirection = direction;
    if (column < 0) {
        // A negative column removes the indicator from the current sort column. Afterwards header
        // clicks do nothing and WM_COMPAREITEM no longer reaches the owner.
        if (sortColumn >= 0) ShowSortIndicator(sortColumn, 0);
        sortColumn = -1;
        return;
    }
    ShowSortIndicator(column, direction);
}

void CList::ShowSortIndicator(int32_t column, int32_t direction) {
    if (!headerWindow) return;
    HDITEMA item = {};
    item.mask = HDI_IMAGE | HDI_FORMAT;
    // When the sort moves to another column, the old column's image is removed first.
    if (sortColumn >= 0 && sortColumn != column) {
        item.iImage = kNoHeaderImage;
        item.fmt = HDF_STRING;
        SendMessageA(headerWindow, HDM_SETITEMA, (WPARAM)sortColumn, reinterpret_cast<LPARAM>(&item));
    }
    // Direction 0 shows no image; 1 picks image 0; any other direction picks image 1. A suspended
    // sort adds 2 to the index.
    item.iImage = direction == 0 ? kNoHeaderImage : (direction == 1 ? 0 : 1) + (sortSuspended ? 2 : 0);
    item.fmt = HDF_STRING | HDF_IMAGE | HDF_BITMAP_ON_RIGHT;
    SendMessageA(headerWindow, HDM_SETITEMA, (WPARAM)column, reinterpret_cast<LPARAM>(&item));
    sortColumn = column;
}

void CList::Layout() {
    if (!hostWindow) return;
    int32_t left = 0;
    // Left edges are running sums of the widths: widths 100 and 50 give lefts 0 and 100 and a
    // total width of 150.
    for (int i = 0; i < columns.Count(); ++i) {
        columns[i].left = left;
        left += columns[i].width;
    }
    totalWidth = left;
    // The children are placed first so the list box's client size read below is the new one.
    PlaceChildren();
    RECT host = {}, list = {};
    GetClientRect(hostWindow, &host);
    if (listWindow) GetClientRect(listWindow, &list);
    // The list box reaches back by the scroll position: what shows is its width less that.
    const int32_t clientWidth = list.right > 0 ? list.right : host.right;
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = totalWidth > 0 ? totalWidth - 1 : 0;
    // PlaceChildren makes the list box scrollPosition wider than the host. Host 300 wide and
    // scroll 40 give a list box 340 wide, and the page is 300 again.
    const int32_t page = clientWidth - (list.right > 0 ? scrollPosition : 0);
    info.nPage = page > 0 ? (UINT)page : 0;
    info.nPos = scrollPosition;
    SetScrollInfo(hostWindow, SB_HORZ, &info, TRUE);
}

void CList::PlaceChildren() {
    RECT host = {};
    GetClientRect(hostWindow, &host);
    // Truncated: a row height of 22 gives a header 24 high.
    const int32_t headerHeight = (int32_t)(1.1 * rowHeight);
    // Both children start scrollPosition pixels left of the host and are that much wider, so their
    // right edges stay at the host's right edge while the content slides left.
    const int32_t w = scrollPosition + host.right;
    if (headerWindow)
        SetWindowPos(headerWindow, nullptr, -scrollPosition, 0, w, headerHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    if (listWindow) {
        // The list box fills the rest below the header; a host shorter than the header gives it
        // zero height.
        const int32_t h = host.bottom - headerHeight;
        SetWindowPos(listWindow, nullptr, -scrollPosition, headerHeight, w, h > 0 ? h : 0, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CList::Scroll(int code, int thumb) {
    RECT list = {};
    if (listWindow) GetClientRect(listWindow, &list);
    // A page step is the list box's client width.
    const int32_t listWidth = list.right;
    int32_t position = scrollPosition;
    switch (code) {
        case SB_LINELEFT: position -= kLineStep; break;
        case SB_LINERIGHT: position += kLineStep; break;
        case SB_PAGELEFT: position -= listWidth; break;
        case SB_PAGERIGHT: position += listWidth; break;
        case SB_THUMBTRACK: position = thumb; break;
        // Other codes, such as SB_THUMBPOSITION and SB_ENDSCROLL, are ignored; the view already
        // follows the thumb while it is tracked.
        default: return;
    }
    // The list box width includes scrollPosition, so this is total width less the visible width:
    // total 500 with 300 visible gives 200. The upper limit is applied first, so content narrower
    // than the view scrolls to 0.
    const int32_t last = totalWidth + scrollPosition - listWidth;
    if (position > last) position = last;
    if (position < 0) position = 0;
    scrollPosition = position;
    SetScrollPos(hostWindow, SB_HORZ, position, TRUE);
    PlaceChildren();
}

void CList::Notify(uint16_t code, LPARAM lParam) {
    // The command id goes in the low word and the code in the high word. SendMessageA makes the
    // owner handle it before this returns.
    SendMessageA(ownerWindow, UIM_COMMAND, MAKEWPARAM(commandId, code), lParam);
}

void CList::InvalidateSelection() {
    // The rowHeight test keeps the division below from dividing by zero.
    if (!listWindow || rowHeight <= 0) return;
    RECT client;
    GetClientRect(listWindow, &client);
    const LRESULT top = SendMessageA(listWindow, LB_GETTOPINDEX, 0, 0);
    // The count of rows that can show, one extra for a partly visible last row; only selected rows
    // in this span are repainted, and LB_GETSEL errors count as unselected.
    const LRESULT visible = client.bottom / rowHeight + 1;
    for (LRESULT i = top; i < top + visible; ++i) {
        if (SendMessageA(listWindow, LB_GETSEL, (WPARAM)i, 0) <= 0) continue;
        RECT r;
        if (SendMessageA(listWindow, LB_GETITEMRECT, (WPARAM)i, reinterpret_cast<LPARAM>(&r)) != LB_ERR)
            InvalidateRect(listWindow, &r, FALSE);
    }
}

LRESULT CList::OnHeaderNotify(NMHDR* header, bool* handled) {
    NMHEADERA* change = reinterpret_cast<NMHEADERA*>(header);
    switch (header->code) {
        case HDN_BEGINTRACKA:
        case HDN_BEGINTRACKW:
            // Returning 1 to HDN_BEGINTRACK stops a column drag before it starts, when the columns
            // are fixed or an enclosing frame locks bar sizes.
            if (columnsFixed || BarSizesLocked(hostWindow)) {
                *handled = true;
                return 1;
            }
            return 0;
        case HDN_ITEMCHANGINGA:
        case HDN_ITEMCHANGINGW:
        case HDN_ITEMCHANGEDA:
        case HDN_ITEMCHANGEDW: {
            const int column = change->iItem;
            // Notifications for indexes outside the columns array are ignored.
            if (column < 0 || column >= columns.Count()) return 0;
            int32_t w = -1;
            // The width comes from the notification when it carries one, else it is asked of the
            // header. A change re-lays out and repaints the whole list box so rows draw with the
            // new column edges.
            if (change->pitem && (change->pitem->mask & HDI_WIDTH)) {
                w = change->pitem->cxy;
            } else {
                HDITEMA item = {};
                item.mask = HDI_WIDTH;
                if (SendMessageA(headerWindow, HDM_GETITEMA, (WPARAM)column, reinterpret_cast<LPARAM>(&item))) w = item.cxy;
            }
            if (w >= 0 && w != columns[column].width) {
                columns[column].width = w;
                Layout();
                if (listWindow) InvalidateRect(listWindow, nullptr, TRUE);
            }
            return 0;
        }
        case HDN_ITEMCLICKA:
        case HDN_ITEMCLICKW: {
            // Clicks do nothing while the sort is suspended or when there is no sort column.
            if (sortSuspended || sortColumn < 0) return 0;
            const int column = change->iItem;
            // Sort column 2 with direction 1: a click on column 2 gives -1, while a click on
            // column 0 keeps 1 and moves the indicator there. The list box is only repainted here.
            sortDirection = NextSortDirection(sortColumn, sortDirection, column);
            ShowSortIndicator(column, sortDirection);
            Notify(kListSortChanged, column);
            if (listWindow) InvalidateRect(listWindow, nullptr, TRUE);
            return 0;
        }
        case NM_RCLICK: {
            if (sortColumn < 0) return 0;
            RECT item;
            POINT cursor;
            // NM_RCLICK carries no point, so the cursor is read and converted to header
            // coordinates. Only a right click inside the sort column's header item toggles
            // suspension, and the indicator is redrawn with the changed image index.
            if (GetCursorPos(&cursor) && ScreenToClient(headerWindow, &cursor) &&
                SendMessageA(headerWindow, HDM_GETITEMRECT, (WPARAM)sortColumn, reinterpret_cast<LPARAM>(&item)) &&
                PtInRect(&item, cursor)) {
                sortSuspended = sortSuspended ? 0 : 1;
                ShowSortIndicator(sortColumn, sortDirection);
            }
            return 0;
        }
        default:
            return 0;
    }
}

LRESULT CList::OnHostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    switch (message) {
        case WM_SIZE:
            Layout();
            break;
        case WM_SETFOCUS:
            if (listWindow) SetFocus(listWindow);
            break;
        case WM_DRAWITEM:
            // The owner's drawing counts only when it returns 1; any other result lets the base
            // procedure have the message.
            if (SendMessageA(ownerWindow, WM_DRAWITEM, wParam, lParam) == 1) {
                *handled = true;
                return 1;
            }
            break;
        case WM_MEASUREITEM:
            // Every row gets the same height, rowHeight.
            reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = (UINT)rowHeight;
            *handled = true;
            return 1;
        case WM_COMPAREITEM:
            *handled = true;
            // Without a sort column the owner is never asked.
            if (sortColumn < 0) return -1;
            return SendMessageA(ownerWindow, WM_COMPAREITEM, wParam, lParam);
        case WM_NOTIFY: {
            NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
            // Only this item's own header is handled here; other notifications, and header ones
            // left unhandled, go to the base procedure.
            if (header && header->hwndFrom == headerWindow && headerWindow) {
                const LRESULT result = OnHeaderNotify(header, handled);
                if (*handled) return result;
            }
            break;
        }
        case WM_NCPAINT:
            if ((flags & CMD_SPLIT)) {
                // Split lists paint the usual non-client area first, then draw a frame in the
                // selection colour over the window's outer edge. The window rectangle is moved to
                // 0,0 because a window DC starts at the window's top-left corner.
                const LRESULT result = CallWindowProcA(CUIItem::HostWindowProc, hwnd, message, wParam, lParam);
                HDC dc = GetWindowDC(hwnd);
                if (dc) {
                    RECT frame;
                    GetWindowRect(hwnd, &frame);
                    OffsetRect(&frame, -frame.left, -frame.top);
                    App().painter.FrameColour(dc, frame, App().painter.colours[kColourSelection]);
                    ReleaseDC(hwnd, dc);
                }
                *handled = true;
                return result;
            }
            break;
        case WM_COMMAND:
            // Any notification code from the list box becomes kListCommand, with lParam 0.
            if (LOWORD(wParam) == commandId) Notify(kListCommand, 0);
            break;
        case WM_HSCROLL:
            // The thumb position is the 16-bit high word of wParam.
            Scroll(LOWORD(wParam), HIWORD(wParam));
            break;
        // These come from ListBoxProc, which copies them to the host, so lParam holds list box
        // client coordinates.
        case WM_LBUTTONDBLCLK:
            Notify(kListDoubleClick, lParam);
            break;
        case WM_RBUTTONUP:
            Notify(kListRightClick, lParam);
            break;
        default:
            break;
    }
    return 0;
}

LRESULT CALLBACK CList::HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CList* list = static_cast<CList*>(CUIItem::FromHandle(hwnd));
    // The item only handles messages for its own host window; everything else, and anything it
    // leaves unhandled, goes to CUIItem::HostWindowProc.
    if (list && list->hostWindow == hwnd) {
        bool handled = false;
        const LRESULT result = list->OnHostMessage(hwnd, message, wParam, lParam, &handled);
        if (handled) return result;
    }
    return CUIItem::HostWindowProc(hwnd, message, wParam, lParam);
}

void CList::OnListBoxMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled, LRESULT* result) {
    HWND host = GetParent(hwnd);
    switch (message) {
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // Selected rows are repainted on focus changes, so their look follows whether the list
            // box has focus.
            InvalidateSelection();
            break;
        case WM_PAINT:
            // An empty list box paints nothing: its update region is validated and the message is
            // not passed on.
            if (SendMessageA(hwnd, LB_GETCOUNT, 0, 0) == 0) {
                ValidateRect(hwnd, nullptr);
                *handled = true;
                *result = 1;
            }
            break;
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(hwnd, &client);
            // The background uses the window colour while the host is enabled and the button face
            // colour while it is disabled.
            FillRect(reinterpret_cast<HDC>(wParam), &client,
                     GetSysColorBrush(IsWindowEnabled(host) ? COLOR_WINDOW : COLOR_BTNFACE));
            *handled = true;
            *result = 1;
            break;
        }
        case WM_KEYDOWN:
            if (wParam == 'A' && (GetKeyState(VK_CONTROL) & 0x8000)) {
                // Index -1 applies LB_SETSEL to every entry. The host is then sent the
                // LBN_SELCHANGE the list box would send, which becomes kListCommand.
                SendMessageA(hwnd, LB_SETSEL, TRUE, -1);
                SendMessageA(host, WM_COMMAND, MAKEWPARAM(commandId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(hwnd));
            } else if ((wParam == VK_LEFT || wParam == VK_RIGHT) && (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_HSCROLL)) {
                // Left and right arrows scroll the host one step, and only while the list box has
                // the WS_HSCROLL style. The key is then consumed.
                SendMessageA(host, WM_HSCROLL, wParam == VK_LEFT ? SB_LINELEFT : SB_LINERIGHT, 0);
                *handled = true;
                *result = 0;
            }
            break;
        case LB_SETSEL:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONUP:
            // These are copied to the host and still passed on to the list box's own procedure.
            SendMessageA(host, message, wParam, lParam);
            break;
        case WM_RBUTTONDOWN: {
            // A non-zero high word means the point is outside the client area. Otherwise the entry
            // must also exist, so a click below the last entry counts as off the list.
            const LRESULT hit = SendMessageA(hwnd, LB_ITEMFROMPOINT, 0, lParam);
            const bool onEntry = HIWORD(hit) == 0 && LOWORD(hit) < SendMessageA(hwnd, LB_GETCOUNT, 0, 0);
            if (onEntry) {
                // Right-clicking an unselected entry makes it the only selection, while a selected
                // entry keeps the whole selection; a click off the entries clears it. The message
                // then goes on to the list box's own procedure.
                if (SendMessageA(hwnd, LB_GETSEL, LOWORD(hit), 0) <= 0) {
                    SendMessageA(hwnd, LB_SETSEL, FALSE, -1);
                    SendMessageA(hwnd, LB_SETSEL, TRUE, LOWORD(hit));
                }
            } else {
                SendMessageA(hwnd, LB_SETSEL, FALSE, -1);
            }
            SetFocus(hwnd);
            break;
        }
        default:
            break;
    }
}

LRESULT CALLBACK CList::ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CList* list = reinterpret_cast<CList*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    // Without an item, or once the saved procedure is cleared, the list box gets default handling
    // only.
    if (!list || !list->listPrevious) return DefWindowProcA(hwnd, message, wParam, lParam);
    bool handled = false;
    LRESULT result = 0;
    list->OnListBoxMessage(hwnd, message, wParam, lParam, &handled, &result);
    if (handled) return result;
    return CallWindowProcA(list->listPrevious, hwnd, message, wParam, lParam);
}
