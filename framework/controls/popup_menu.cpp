// Opening and closing popups: building the entries from the command table, placing the
// popup beside or below its entry inside the work area, closing whole cascades, and the
// context menu opened at a point.
#include <new>

#include "../core/application.h"
#include "../window/frame_window.h"
#include "menu.h"
#include "painter.h"

namespace {

// Returns the work area of the monitor nearest the point, so a popup opened near an edge is kept
// on that monitor; when no monitor or monitor info is found, the system work area from
// SPI_GETWORKAREA is used instead.
RECT WorkAreaAt(int32_t x, int32_t y) {
    RECT area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    HMONITOR monitor = MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST);
    if (monitor && GetMonitorInfoA(monitor, &info)) return info.rcWork;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

PartRect ToPart(const RECT& r) { return PartRect{r.left, r.top, r.right, r.bottom}; }

}  // namespace

// The window's user data holds its CMenu; until it is set, every message gets default handling.
LRESULT CALLBACK CMenu::PopupWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CMenu* menu = reinterpret_cast<CMenu*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!menu) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            if (HDC dc = BeginPaint(hwnd, &paint)) {
                menu->PaintPopup(dc, 0, 0);
                EndPaint(hwnd, &paint);
            }
            // Each paint of the popup puts the application back into menu mode.
            App().menuMode = 1;
            break;
        }
        case WM_MOUSEACTIVATE:
            // A menu never takes the activation from the window it was opened for.
            return MA_NOACTIVATE;
        // The popup window keeps which cascade child is open on it; ShowPopup registers a menu on
        // its host's parent window this way, and CloseMenus reads and clears it there.
        case UIM_SETOPENMENU:
            menu->openSubmenu = reinterpret_cast<CMenu*>(lParam);
            return 0;
        case UIM_GETOPENMENU:
            return reinterpret_cast<LRESULT>(menu->openSubmenu);
        // wParam is the DC and lParam packs a signed x and y offset, so an entry can have the
        // popup background painted under it in its own coordinates.
        case UIM_PAINTBACKGROUND:
            menu->PaintPopup(reinterpret_cast<HDC>(wParam), (SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam));
            return 0;
        default:
            break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The client rect is shifted by -x,-y so the same drawing lines up in a child's DC; for example,
// with imageColumn 24 and a client 200 wide, the band gets a left-to-right gradient over 0-24 and
// the fill covers 24-200, then a raised bevel frames the whole rect.
void CMenu::PaintPopup(HDC hdc, int x, int y) {
    if (!popupWindow || !hdc) return;
    CPainter& painter = App().painter;
    RECT c;
    GetClientRect(popupWindow, &c);
    OffsetRect(&c, -x, -y);
    const RECT band = {c.left, c.top, c.left + imageColumn, c.bottom};
    const RECT rest = {band.right, c.top, c.right, c.bottom};
    painter.Gradient(hdc, painter.colours[kColourPopupBandLeft], painter.colours[kColourPopupBandRight], band, false);
    painter.Fill(hdc, rest, painter.colours[kColourPopupBackground]);
    painter.Bevel(hdc, c, true, painter.colours[kColourBrightEdge], painter.colours[kColourShadow]);
}

// An entry of a popup, or one of a column of menu entries (a menu entry right above or below
// it among the same parent's children), opens its popup to the side.
bool CMenu::OpensSideways() const {
    if (InPopup()) return true;
    RECT r;
    if (!hostWindow || !GetWindowRect(hostWindow, &r)) return false;
    HWND parent = GetParent(hostWindow);
    const LONG cx = (r.left + r.right) / 2;
    // Probes 5 pixels below and above the middle of the host window for a neighbouring entry.
    const HWND neighbours[2] = {WindowFromPoint(POINT{cx, r.bottom + 5}), WindowFromPoint(POINT{cx, r.top - 5})};
    CApplication& app = App();
    for (HWND neighbour : neighbours) {
        if (!neighbour || GetParent(neighbour) != parent) continue;
        // Finds the item hosted in that neighbour by a scan of all items; it counts only when its
        // command's type is ITEM_MENU.
        for (int i = 0; i < app.items.Count(); ++i) {
            CUIItem* other = app.items[i];
            CommandRecord record;
            if (other && other->hostWindow == neighbour && app.commands.GetCommand(other->commandId, &record) == 0 &&
                record.type == ITEM_MENU)
                return true;
        }
    }
    return false;
}

int CMenu::ShowPopup(const RECT& anchor) {
    CApplication& app = App();
    // Opening again first closes the earlier popup and drops its entries.
    if (popupOpen) HidePopup();
    if (!popupWindow || !hostWindow) return kErrorWindowNotCreated;
    CommandRecord record;
    if (app.commands.GetCommand(commandId, &record) != 0) return kErrorUnknownCommand;
    // Command data 0 means the owner supplies the entry list through UIM_GETMENULIST, with the
    // owner's frame window (possibly null) as lParam; otherwise entryList keeps what it already
    // holds.
    if (record.data == 0) {
        CFrameWindow* frame = app.FindFrameWindowByHandle(ownerWindow);
        const LRESULT list = SendMessageA(ownerWindow, UIM_GETMENULIST, commandId, reinterpret_cast<LPARAM>(frame));
        if (!list) return kErrorNoMenuList;
        entryList = reinterpret_cast<const uint16_t*>(list);
    }

    // Registered on the parent window so CloseMenus can find it; the first menu opened while none
    // is root becomes the root of the cascade.
    SendMessageA(GetParent(hostWindow), UIM_SETOPENMENU, 0, reinterpret_cast<LPARAM>(this));
    if (!app.rootMenu) app.rootMenu = this;

    // The list ends at kChildListEnd, and a null list gives no entries; when an id is unknown or
    // an entry fails, the entries appended so far stay until HidePopup removes them.
    for (const uint16_t* id = entryList; id && *id != kChildListEnd; ++id) {
        CommandRecord entryRecord;
        if (app.commands.GetCommand(*id, &entryRecord) != 0) return kErrorUnknownCommand;
        CUIItem* item = CreateItem(entryRecord.type, reinterpret_cast<void*>(entryRecord.data));
        if (!item) continue;
        // ITEM_CUSTOM items are not the menu's: on failure they are only destroyed, and HidePopup
        // does not schedule their deletion.
        const bool owned = entryRecord.type != ITEM_CUSTOM;
        if (item->Create(*id, popupWindow, ownerWindow, this) != 0) {
            if (owned) delete item;
            else item->Destroy();
            return kErrorEntryNotCreated;
        }
        if (entries.Append(MenuEntry{item, owned}) < 0) {
            if (owned) delete item;
            else item->Destroy();
            return kErrorEntryNotCreated;
        }
    }
    const int count = entries.Count();
    // With no entries it returns 0 without showing the window or setting popupOpen.
    if (count == 0) return 0;
    app.menuMode = 1;

    // Up to 32 sizes go in a stack array and only longer lists use the heap; a failed allocation
    // gives kErrorEntryNotCreated.
    PopupEntrySize stackSizes[32];
    PopupEntrySize* sizes = count <= 32 ? stackSizes : new (std::nothrow) PopupEntrySize[count];
    if (!sizes) return kErrorEntryNotCreated;
    for (int i = 0; i < count; ++i)
        sizes[i] = PopupEntrySize{entries[i].item->width, entries[i].item->height, entries[i].item->imageColumn};
    // One image column and one width are worked out for all entries, so every entry shares them.
    imageColumn = PopupImageColumn(sizes, count);
    const int32_t contentWidth = PopupContentWidth(sizes, count, imageColumn);
    if (sizes != stackSizes) delete[] sizes;

    // Entries are stacked down from the margin, each at its own height and all contentWidth wide;
    // with heights 20, 20 and 6, y ends at margin + 46, and the popup is 46 + 2 x margin high.
    int32_t y = kPopupMargin;
    for (int i = 0; i < count; ++i) {
        CUIItem* item = entries[i].item;
        SetWindowPos(item->hostWindow, nullptr, kPopupMargin, y, contentWidth, item->height,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        y += item->height;
    }

    const bool sideways = OpensSideways();
    const int32_t popupWidth = contentWidth + 2 * kPopupMargin;
    const int32_t popupHeight = y + kPopupMargin;
    const PartRect at = ToPart(anchor);
    int32_t x = 0, top = 0;
    // The work area is looked up at the first-choice origin, so PlacePopup fits the popup into the
    // anchor's monitor.
    PopupOrigin(at, sideways, &x, &top);
    const RECT work = WorkAreaAt(x, top);
    PlacePopup(at, popupWidth, popupHeight, sideways, ToPart(work), &x, &top);
    // Topmost, and shown without activation, like WM_MOUSEACTIVATE, so the owner keeps the focus.
    SetWindowPos(popupWindow, HWND_TOPMOST, x, top, popupWidth, popupHeight,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER);
    popupOpen = 1;
    return 0;
}

int CMenu::HidePopup() {
    CApplication& app = App();
    // The open cascade child is closed first, and it closes its own child in turn, so a whole
    // chain below this menu goes.
    popupOpen = 0;
    if (openSubmenu) {
        CMenu* submenu = openSubmenu;
        submenu->HidePopup();
        openSubmenu = nullptr;
    }
    if (popupWindow) ShowWindow(popupWindow, SW_HIDE);
    // The entries' windows go now; an entry whose own message is being handled (the click
    // that closes this popup) is deleted once that message has returned.
    while (entries.Count() > 0) {
        // Taken from the back, so the index stays valid while the list shrinks.
        const int last = entries.Count() - 1;
        const MenuEntry entry = entries[last];
        entries.Remove(last);
        entry.item->Destroy();
        if (entry.owned) app.DeleteItemWhenIdle(entry.item);
    }
    if (app.rootMenu == this) app.rootMenu = nullptr;
    // The host entry is repainted so it loses its open look.
    if (hostWindow) InvalidateRect(hostWindow, nullptr, TRUE);
    return 0;
}

// With an item, it closes only the menu open among that item's siblings and returns it, or null
// when there is none; with null, it leaves menu mode and closes the whole cascade from the root.
CMenu* CApplication::CloseMenus(CUIItem* item) {
    if (item) {
        if (!item->hostWindow) return nullptr;
        HWND parent = GetParent(item->hostWindow);
        if (!parent) return nullptr;
        CMenu* open = reinterpret_cast<CMenu*>(SendMessageA(parent, UIM_GETOPENMENU, 0, 0));
        if (open) {
            open->HidePopup();
            SendMessageA(parent, UIM_SETOPENMENU, 0, 0);
        }
        return open;
    }
    menuMode = 0;
    if (CMenu* root = rootMenu) {
        if (root->hostWindow)
            if (HWND parent = GetParent(root->hostWindow)) SendMessageA(parent, UIM_SETOPENMENU, 0, 0);
        root->HidePopup();
        rootMenu = nullptr;
        if (activeWindow) activeWindow->SetStatusText(-2, nullptr);
    }
    return nullptr;
}

// One CMenu is reused for every context menu; each attempt's result goes to lastMenuResult, and
// the menu is returned only on success.
CMenu* CApplication::ShowContextMenu(uint16_t id, POINT point, HWND window) {
    // Closing open menus first lets this menu become the new root.
    CloseMenus(nullptr);
    if (!contextMenu) contextMenu = new (std::nothrow) CMenu;
    if (!contextMenu) {
        lastMenuResult = kErrorWindowNotCreated;
        return nullptr;
    }
    // The host window and tooltip tool of the previous use go before the next are made.
    contextMenu->Destroy();
    // The clicked window is both the host's parent and the owner, and there is no parent menu.
    int result = contextMenu->Create(id, window, window, nullptr);
    if (result != 0) {
        lastMenuResult = result;
        return nullptr;
    }
    SetForegroundWindow(window);
    // A zero-size anchor at the point, so the popup is placed as if the point were an entry.
    const RECT anchor = {point.x, point.y, point.x, point.y};
    result = contextMenu->ShowPopup(anchor);
    lastMenuResult = result;
    return result == 0 ? contextMenu : nullptr;
}
