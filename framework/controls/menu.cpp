// The menu entry item: its popup window, measuring with an arrow part, and painting with the
// open and split looks. Opening and closing the popup is in popup_menu.cpp.
#include "menu.h"

#include "../core/application.h"
#include "painter.h"

namespace {

// Width of the arrow part in spacing units: a spacing unit of 4 gives 24 pixels.
constexpr int kArrowUnits = 6;

HINSTANCE Module() { return App().instance ? App().instance : GetModuleHandleA(nullptr); }

// Registered by the first menu; with the drop shadow when the system has it.
void RegisterPopupClass(HINSTANCE module) {
    WNDCLASSA popupClass = {};
    // The class is registered once per module; later menus find it and return here.
    if (GetClassInfoA(module, kPopupWindowClass, &popupClass)) return;
    popupClass = {};
    popupClass.style = CS_DROPSHADOW;
    popupClass.lpfnWndProc = CMenu::PopupWindowProc;
    popupClass.hInstance = module;
    popupClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    popupClass.lpszClassName = kPopupWindowClass;
    // A failed registration is retried once with no class style. If that also fails, the
    // CreateWindowExA in OnCreate fails and OnCreate returns kErrorWindowNotCreated.
    if (!RegisterClassA(&popupClass)) {
        popupClass.style = 0;
        RegisterClassA(&popupClass);
    }
}

}  // namespace

CMenu::~CMenu() {
    // The base destructor can no longer reach this class's OnDestroy.
    Destroy();
}

int CMenu::OnCreate(const CommandRecord& record, HWND parent, HWND, CMenu*) {
    // The entry list is the command record's data, kept as a pointer to command ids and not
    // copied.
    entryList = reinterpret_cast<const uint16_t*>(record.data);
    HINSTANCE module = Module();
    RegisterPopupClass(module);
    // The popup starts hidden, has no WS_VISIBLE, and is owned by parent; its user data points
    // back at this menu.
    popupWindow = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kPopupWindowClass, "",
                                  WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0, parent, nullptr, module,
                                  nullptr);
    if (!popupWindow) return kErrorWindowNotCreated;
    SetWindowLongPtrA(popupWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return 0;
}

void CMenu::MeasureContent(const CommandRecord& record, int) {
    // Only split entries and entries inside a popup reserve an arrow part; others keep their
    // arrowWidth unchanged.
    if ((record.flags & CMD_SPLIT) || InPopup()) arrowWidth = kArrowUnits * App().painter.spacingUnit;
}

void CMenu::OnDestroy() {
    // The open popup, with anything cascaded from it, is closed before the references to this menu
    // are dropped.
    if (popupOpen) HidePopup();
    ForgetAsOpenMenu();
    if (popupWindow) {
        HWND popup = popupWindow;
        // popupWindow is cleared and the popup's user data zeroed before DestroyWindow, so
        // messages sent during destruction no longer lead back to this menu.
        popupWindow = nullptr;
        SetWindowLongPtrA(popup, GWLP_USERDATA, 0);
        DestroyWindow(popup);
    }
}

// Nothing may keep pointing at a menu that goes: its level's open menu and the root menu.
void CMenu::ForgetAsOpenMenu() {
    CApplication& app = App();
    if (hostWindow) {
        HWND parent = GetParent(hostWindow);
        // The level's open menu is cleared only when it is this one.
        if (parent && reinterpret_cast<CMenu*>(SendMessageA(parent, UIM_GETOPENMENU, 0, 0)) == this)
            SendMessageA(parent, UIM_SETOPENMENU, 0, 0);
    }
    if (parentMenu && parentMenu->openSubmenu == this) parentMenu->openSubmenu = nullptr;
    if (app.rootMenu == this) app.rootMenu = nullptr;
}

bool CMenu::IsOverArrow() const {
    if (!hostWindow) return false;
    POINT cursor;
    RECT client;
    // Any failing step, or no host window, counts as not over the arrow.
    if (!ItemPointerPosition(&cursor) || !ScreenToClient(hostWindow, &cursor) || !GetClientRect(hostWindow, &client))
        return false;
    return IsOverArrowPart(cursor.x, client.right, arrowWidth);
}

void CMenu::Paint(HDC hdc, const RECT& rect) {
    CApplication& app = App();
    CPainter& painter = app.painter;
    CommandRecord record = {};
    // An unknown command paints with no flags.
    if (app.commands.GetCommand(commandId, &record) != 0) record.flags = 0;
    PaintBuffer buffer;
    HDC dc = hdc;
    // Drawing goes to a buffer one pixel larger than the rectangle in each direction.
    painter.BeginBuffer(&buffer, &dc, rect.right + 1, rect.bottom + 1);

    int32_t kind, textColour, alignment, bold;
    int32_t offset = GetDrawState(record.flags, &kind, &textColour, &alignment, &bold);
    // The entry whose popup is open looks pressed.
    if (popupOpen && kind != kBackgroundHot) {
        kind = kBackgroundPressed;
        textColour = kCodeHighlightedText;
    }
    const int32_t unit = painter.spacingUnit;
    const bool inPopup = InPopup();
    // The two parts overlap by one pixel; with arrowWidth 0 the arrow part is empty.
    RECT main = {rect.left, rect.top, rect.right - arrowWidth + 1, rect.bottom};
    RECT arrow = {rect.right - arrowWidth, rect.top, rect.right, rect.bottom};
    int32_t arrowOffset = 0;

    if (!(record.flags & CMD_SPLIT)) {
        // In a popup the background keeps a left strip of text height plus two spacing units.
        painter.DrawBackground(dc, rect, kind, kind != kBackgroundParent ? kCornersAll : 0,
                               inPopup ? textHeight + 2 * unit : 0, -1, -1, -1);
    } else {
        const bool over = IsOverArrow();
        int32_t mainKind = kind, arrowKind = kind;
        if (popupOpen) mainKind = arrowKind = kBackgroundPressed;
        // When hot, the part under the pointer gets the hot look and the other the pressed look.
        // CMD_PRESSED then overrides this with both parts pressed, and CMD_SPLITPRESSED overrides
        // again, also pressing the arrow part's drawing offset instead of the content's.
        if (record.flags & CMD_HOT) {
            mainKind = over ? kBackgroundPressed : kBackgroundHot;
            arrowKind = over ? kBackgroundHot : kBackgroundPressed;
        }
        if (record.flags & CMD_PRESSED) {
            mainKind = arrowKind = kBackgroundPressed;
            offset = 1;
            arrowOffset = 0;
        }
        int32_t mainCorners;
        if (record.flags & CMD_SPLITPRESSED) {
            mainKind = arrowKind = kBackgroundPressed;
            arrowOffset = 1;
            offset = 0;
            mainCorners = kCornerTopLeft | kCornerBottomLeft;
        } else {
            mainCorners = mainKind != kBackgroundParent ? kCornerTopLeft | kCornerBottomLeft : 0;
        }
        int32_t mainLeftWidth = 0;
        // A checked main part takes all four corners and the left strip, and the arrow part falls
        // back to the parent background.
        if (mainKind == kBackgroundChecked) {
            mainLeftWidth = textHeight + 2 * unit;
            mainCorners = kCornersAll;
            arrowKind = kBackgroundParent;
        }
        painter.DrawBackground(dc, main, mainKind, mainCorners, mainLeftWidth, -1, -1, -1);
        painter.DrawBackground(dc, arrow, arrowKind,
                               arrowKind != kBackgroundParent ? kCornerTopRight | kCornerBottomRight : 0, 0, -1, -1, -1);
    }

    DrawContent(dc, record, rect, offset, alignment, textColour, bold);
    // A pressed arrow part draws its arrow one pixel down and right.
    if (arrowOffset == 1) OffsetRect(&arrow, 1, 1);
    // Entries inside a popup get a right arrow, split entries elsewhere a down arrow, and other
    // entries none.
    if (inPopup)
        painter.Arrow(dc, (uint32_t)textColour, kArrowRight, arrow);
    else if (record.flags & CMD_SPLIT)
        painter.Arrow(dc, (uint32_t)textColour, kArrowDown, arrow);
    painter.EndBuffer(&buffer);
}
