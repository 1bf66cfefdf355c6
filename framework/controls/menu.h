// The toolkit's menus: a menu entry (CMenu, command type 3) owns a popup window
// ("OMXAppMenuPopup") that it fills with fresh items, one per command id of its list, while
// open. Entries can be menus themselves, so popups cascade. Driven by the mouse only.
#pragma once
#include <windows.h>
#include <cstdint>

#include "../core/growable_list.h"
#include "ui_item.h"

// Results of ShowPopup.
enum : int {
    kErrorEntryNotCreated = 61443,
    kErrorNoMenuList = 61456,
};

constexpr char kPopupWindowClass[] = "OMXAppMenuPopup";

// One item of an open popup. A type-99 item was supplied by its command and is only
// destroyed when the popup closes, never deleted, so the same command can be shown again.
struct MenuEntry {
    CUIItem* item;
    bool owned;
};

class CMenu : public CUIItem {
public:
    CMenu() { classType = kClassMenu; }
    ~CMenu() override;

    int OnCreate(const CommandRecord& record, HWND parent, HWND owner, CMenu* menu) override;
    void MeasureContent(const CommandRecord& record, int orientation) override;
    void OnDestroy() override;
    void Paint(HDC hdc, const RECT& rect) override;

    // Opens the popup at the anchor (screen coordinates): below it, or beside it for an entry
    // of a popup or of a column of menu entries. 0 (also for a list without entries, which
    // shows nothing), 61443, 61447 or 61456; after a failure the popup stays hidden.
    int ShowPopup(const RECT& anchor);
    // Closes the popup and any popup opened from it, and lets the entries go. Always 0.
    int HidePopup();
    // The cursor is over the arrow part at the right end of the entry.
    bool IsOverArrow() const;
    // Paints the popup's background into hdc with the popup's point (x, y) at the DC's origin.
    void PaintPopup(HDC hdc, int x, int y);

    static LRESULT CALLBACK PopupWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    CMenu* openSubmenu = nullptr;    // the entry of this popup whose own popup is open
    uint8_t popupOpen = 0;
    uint8_t arrowHover = 0;          // split entries: the pointer is over the arrow part
    const uint16_t* entryList = nullptr;
    HWND popupWindow = nullptr;
    CGrowableList<MenuEntry> entries;

private:
    bool OpensSideways() const;
    void ForgetAsOpenMenu();
};
