// The application object's routing of item events: hover, press, click, double click, the
// status text of the item under the pointer, switching between menus, and refreshing the
// items of a command.
#include "../core/application.h"
#include "../window/frame_window.h"
#include "bar.h"
#include "menu.h"
#include "ui_item.h"

namespace {

// The one status key for item texts, so entering sets and leaving clears the same entry.
constexpr int32_t kItemStatusKey = -2;

bool CursorOver(HWND window) {
    POINT cursor;
    // Compares with the topmost window at the pointer, so a window covering host makes this false.
    return window && ItemPointerPosition(&cursor) && WindowFromPoint(cursor) == window;
}

bool AnyButtonDown() {
    return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) || (GetAsyncKeyState(VK_MBUTTON) & 0x8000) ||
           (GetAsyncKeyState(VK_RBUTTON) & 0x8000);
}

// The item as a menu when it is one (class type 3) and its command is a menu command.
CMenu* AsMenu(const CUIItem* item, const CommandRecord& record) {
    return record.type == ITEM_MENU && item->classType == kClassMenu ? static_cast<CMenu*>(const_cast<CUIItem*>(item))
                                                                     : nullptr;
}

// Only menus carry the split-pressed bit, so other items never have it cleared.
uint32_t SplitBitFor(const CUIItem* item) { return item->classType == kClassMenu ? (uint32_t)CMD_SPLITPRESSED : 0u; }

void SetStatus(HWND window, const char* text) {
    if (CFrameWindow* frame = App().FindFrameWindowByHandle(window)) frame->SetStatusText(kItemStatusKey, text);
}

}  // namespace

void CApplication::SetItemState(CUIItem* item, uint32_t set, uint32_t clear) {
    if (!item) return;
    CommandRecord record;
    if (commands.GetCommand(item->commandId, &record) != 0) return;
    // A bit in both set and clear ends up set. Example: flags HOT with set PRESSED and clear HOT
    // give PRESSED. An unknown command or unchanged flags cause no repaint.
    const uint32_t updated = set | (record.flags & ~clear);
    if (updated == record.flags) return;
    commands.SetFlags(item->commandId, updated);
    if (item->hostWindow) InvalidateRect(item->hostWindow, nullptr, TRUE);
}

void CApplication::OnItemEnter(CUIItem* item) {
    SetStatus(item->ownerWindow, item->GetItemText(kTextStatus));
    hotItem = item;
}

void CApplication::OnItemLeave(CUIItem* item) {
    // The status is cleared only for the item that last set it as the hot item.
    SetItemState(item, 0, CMD_HOT | CMD_PRESSED | SplitBitFor(item));
    if (hotItem == item) {
        SetStatus(item->ownerWindow, nullptr);
        hotItem = nullptr;
    }
}

void CApplication::OnItemMouseMove(CUIItem* item) {
    HWND host = item->hostWindow;
    if (!host) return;
    HWND parent = GetParent(host);
    // The parent window reports which of its items has a menu open.
    CUIItem* open = parent ? reinterpret_cast<CUIItem*>(SendMessageA(parent, UIM_GETOPENMENU, 0, 0)) : nullptr;
    const bool same = open == item;
    if (!item->InPopup()) {
        // Outside popups, with nothing open here, a root menu belonging to another item is closed.
        // A different open menu is closed in popups too.
        if (!open && rootMenu && rootMenu != item) CloseMenus(rootMenu);
        else if (open && !same) CloseMenus(item);
    } else if (open && !same) {
        CloseMenus(item);
    }

    CommandRecord record;
    if (commands.GetCommand(item->commandId, &record) != 0) return;
    uint32_t set = CMD_HOT;
    // Entering with a button still held shows the item pressed, unless the command handles the
    // mouse itself.
    if (!(record.flags & CMD_OWNMOUSE) && CursorOver(host) && AnyButtonDown()) set |= CMD_PRESSED;
    CMenu* menu = AsMenu(item, record);
    // In menu mode, moving onto another menu opens its popup; a split menu opens it only over its
    // arrow.
    if (menu && menuMode && !same && !menu->popupOpen && (!(record.flags & CMD_SPLIT) || menu->IsOverArrow())) {
        RECT anchor;
        if (GetWindowRect(host, &anchor)) menu->ShowPopup(anchor);
    }
    // HOT is in both set and clear, so it stays. PRESSED is dropped once no button is down, except
    // for commands with CMD_OWNMOUSE.
    SetItemState(item, set, CMD_HOT | ((record.flags & CMD_OWNMOUSE) ? 0u : (uint32_t)CMD_PRESSED));
}

void CApplication::OnItemButtonDown(CUIItem* item, uint32_t) {
    CommandRecord record;
    if (commands.GetCommand(item->commandId, &record) != 0) return;
    CMenu* menu = AsMenu(item, record);
    // On a split menu the arrow and the main part are pressed separately, each clearing the
    // other's bit.
    if (menu && (record.flags & CMD_SPLIT) && menu->IsOverArrow())
        SetItemState(item, CMD_SPLITPRESSED, CMD_PRESSED);
    else
        SetItemState(item, CMD_PRESSED, SplitBitFor(item));
}

void CApplication::OnItemButtonUp(CUIItem* item, uint32_t buttons) {
    CommandRecord record;
    if (commands.GetCommand(item->commandId, &record) != 0) return;
    // Read before the flags are cleared, so a press on the split arrow is still known below.
    const uint32_t before = record.flags;
    SetItemState(item, 0, CMD_PRESSED | SplitBitFor(item));
    // Copied now: closing the menus below may destroy this very item's window.
    const uint16_t id = item->commandId;
    const HWND owner = item->ownerWindow;

    if (CMenu* menu = AsMenu(item, record)) {
        const bool dropDown =
            (before & CMD_SPLITPRESSED) || SendMessageA(owner, UIM_QUERYDROPDOWN, id, (LPARAM)buttons) == 1;
        // A click on a split command's main part that the owner does not turn into a drop-down
        // falls through to the command.
        const bool mainPartOfSplit = (before & CMD_SPLIT) && !dropDown;
        if (!mainPartOfSplit) {
            menuMode = 0;
            CMenu* closed = CloseMenus(item);
            // A second click on an open top-level menu closes it.
            if (closed == menu && !menu->InPopup()) return;
            RECT anchor;
            if (menu->hostWindow && GetWindowRect(menu->hostWindow, &anchor)) menu->ShowPopup(anchor);
            return;
        }
    }
    CloseMenus(nullptr);
    // The buttons go in the high word and the id in the low word; example: buttons 1 and id 0x0123
    // give 0x00010123.
    SendMessageA(owner, UIM_COMMAND, (WPARAM)((buttons << 16) | id), 0);
}

void CApplication::OnItemDoubleClick(CUIItem* item, uint32_t buttons) {
    SendMessageA(item->ownerWindow, UIM_DBLCLK, (WPARAM)((buttons << 16) | item->commandId), 0);
}

void CApplication::RefreshCommand(uint16_t id, bool relayout, int32_t param) {
    CommandRecord record;
    // Enablement is read once, before any item repaints.
    const bool enabled = commands.GetCommand(id, &record) == 0 && (record.flags & CMD_ENABLED);
    // By index: a repaint may add or remove items.
    for (int i = 0; i < items.Count(); ++i) {
        CUIItem* item = items[i];
        if (!item || item->commandId != id) continue;
        // A param of -1 asks for no refresh. Disabled commands skip Refresh but are still
        // repainted, and a Refresh returning false skips that item entirely.
        if (param != -1 && enabled && !item->Refresh(param)) continue;
        if (relayout && item->bar) item->bar->Relayout();
        if (item->hostWindow) {
            // Invalidated without erasing, then painted at once.
            InvalidateRect(item->hostWindow, nullptr, FALSE);
            UpdateWindow(item->hostWindow);
        }
    }
}

void CApplication::ForgetItem(CUIItem* item) {
    if (hotItem == item) hotItem = nullptr;
    if (rootMenu == item) rootMenu = nullptr;
    if (contextMenu == item) contextMenu = nullptr;
    // Walks backward so Remove does not skip the next entry; every copy of the item is dropped.
    for (int i = itemsToDelete.Count() - 1; i >= 0; --i)
        if (itemsToDelete[i] == item) itemsToDelete.Remove(i);
}

void CApplication::ForgetItemWindow(HWND host) {
    if (!host) return;
    if (hoverWindow == host) hoverWindow = nullptr;
    if (captureWindow == host) captureWindow = nullptr;
}

void CApplication::DeleteItemWhenIdle(CUIItem* item) {
    if (!item) return;
    // Inside item message handling deletion is queued; if the queue cannot take the item it is
    // deleted at once.
    if (itemMessageDepth > 0 && itemsToDelete.Append(item) >= 0) return;
    delete item;
}

void CApplication::DeletePendingItems() {
    while (itemsToDelete.Count() > 0) {
        const int last = itemsToDelete.Count() - 1;
        CUIItem* item = itemsToDelete[last];
        // Taken off the list before delete, so the list never holds the pointer being deleted.
        itemsToDelete.Remove(last);
        delete item;
    }
}
