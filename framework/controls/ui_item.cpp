/*
 * Implements the item base behind every control: Create makes a child window of the registered
 * item class, stores the object in its user data and measures the item, while Measure, LayoutParts
 * and DrawContent turn the command's flags, texts and image into sizes, rectangles and pixels
 * through the painter. HostWindowProc is the one window procedure for all host windows; it finds
 * the item through the user data, records the position a mouse message carries and hands the
 * message to HandleHostMessage. That routing turns raw mouse messages into the application's
 * enter, leave, move, press, release and double-click callbacks. Measure must run before
 * LayoutParts or painting, since both read the sizes it stores. Items join the application's list
 * when constructed and leave it when destroyed.
 */
#include "ui_item.h"

#include <commctrl.h>

#include <new>

#include "../core/application.h"
#include "../window/frame_window.h"
#include "color_items.h"
#include "list_item.h"
#include "menu.h"
#include "painter.h"
#include "separator_item.h"
#include "slider_item.h"
#include "static_item.h"
#include "tree_item.h"

#if UINTPTR_MAX == 0xFFFFFFFFu
// The tooltip control reads the tool structure by its cbSize, which below is sizeof(tool), so the
// 32-bit build pins that size.
static_assert(sizeof(TTTOOLINFOA) == 48, "the tool structure is 48 bytes in the 32-bit build");
#endif

namespace {

// Room for the whole tooltip text including its terminator; FormatItemToolTip is given this size
// and cuts to it.
constexpr int kToolTipTextSize = 260;

HINSTANCE Module() { return App().instance ? App().instance : GetModuleHandleA(nullptr); }

// The position of the mouse message being handled by a host window, when there is one.
bool g_messagePointerKnown = false;
// Valid only while HostWindowProc runs; it saves and restores both around each message, so a
// nested message leaves the outer one's position in place.
POINT g_messagePointer = {};

// Inside a mouse message this tests the message's own position, not the live cursor; false for a
// null window or when no position is known.
bool CursorOver(HWND window) {
    POINT cursor;
    return window && ItemPointerPosition(&cursor) && WindowFromPoint(cursor) == window;
}

// An lParam of -1 carries no position: the handlers treat -1 as a move or release sent without a
// point, so it keeps whatever position was recorded before.
bool IsPositionedMouseMessage(UINT message, LPARAM lParam) {
    switch (message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            return lParam != -1;
        default:
            return false;
    }
}

// The framework window that holds a window, looking up through its ancestors.
CFrameWindow* EnclosingFrameWindow(HWND window) {
    CApplication& app = App();
    // The search starts at the parent, so the window itself is never taken as the frame; the
    // nearest framework ancestor wins, and null comes back when there is none.
    for (HWND w = GetParent(window); w; w = GetParent(w))
        if (CFrameWindow* frame = app.FindFrameWindowByHandle(w)) return frame;
    return nullptr;
}

// Any value other than left or right maps to 2, so the middle button shares its slot of
// lastPressTick with unknown values.
int ButtonIndex(unsigned button) { return button == kButtonLeft ? 0 : button == kButtonRight ? 1 : 2; }

}  // namespace

bool RegisterItemWindowClass(HINSTANCE instance) {
    // No class styles: the system sends no double-click messages, the toolkit times them.
    WNDCLASSA itemClass = {};
    itemClass.lpfnWndProc = CUIItem::HostWindowProc;
    itemClass.hInstance = instance;
    itemClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    itemClass.lpszClassName = kItemWindowClass;
    // A second registration fails with ERROR_CLASS_ALREADY_EXISTS, which still means the class is
    // there to use, so it counts as success.
    if (RegisterClassA(&itemClass)) return true;
    return GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool ItemPointerPosition(POINT* screen) {
    if (g_messagePointerKnown) {
        *screen = g_messagePointer;
        return true;
    }
    return GetCursorPos(screen) != FALSE;
}

// Bit 0x8000 of GetAsyncKeyState means down at this moment. A release message's own button is no
// longer down, so it is added from messageButton: left released while right is held gives left
// plus right.
uint32_t MouseButtonsNow(unsigned messageButton) {
    uint32_t buttons = messageButton;
    if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) buttons |= kButtonLeft;
    if (GetAsyncKeyState(VK_RBUTTON) & 0x8000) buttons |= kButtonRight;
    if (GetAsyncKeyState(VK_MBUTTON) & 0x8000) buttons |= kButtonMiddle;
    return buttons;
}

// The nothrow allocations return null when memory runs out, which the caller cannot tell from an
// unknown type. ITEM_CUSTOM hands back custom as it is, null included.
CUIItem* CreateItem(uint16_t type, void* custom) {
    switch (type) {
        case ITEM_BUTTON: return new (std::nothrow) CButton;
        case ITEM_STATIC: return new (std::nothrow) CStatic;
        case ITEM_MENU: return new (std::nothrow) CMenu;
        case ITEM_SEPARATOR: return new (std::nothrow) CSeparator;
        case ITEM_TREE: return new (std::nothrow) CTree;
        case ITEM_LIST: return new (std::nothrow) CList;
        case ITEM_SLIDER: return new (std::nothrow) CSlider;
        case ITEM_BRUSHSIZE: return new (std::nothrow) CBrushSize;
        case ITEM_COLOR: return new (std::nothrow) CColor;
        case ITEM_PALETTE: return new (std::nothrow) CPalette;
        case ITEM_CUSTOM: return static_cast<CUIItem*>(custom);
        default: return nullptr;
    }
}

// Every item is in the application's list from construction on; the destructor takes it out.
CUIItem::CUIItem() { App().items.Append(this); }

// The hot and pressed state is dropped first so the application holds no stale hot or pressed
// item.
CUIItem::~CUIItem() {
    CApplication& app = App();
    app.SetItemState(this, 0, CMD_HOT | CMD_PRESSED);
    // Walking backward keeps the remaining indexes valid after each Remove and takes out every
    // occurrence, duplicates included.
    for (int i = app.items.Count() - 1; i >= 0; --i)
        if (app.items[i] == this) app.items.Remove(i);
    // Run from the base destructor, Destroy reaches only CUIItem::OnDestroy, as the derived part
    // is already gone; a class with its own OnDestroy must call Destroy in its own destructor.
    Destroy();
    app.ForgetItem(this);
}

CUIItem* CUIItem::FromHandle(HWND host) {
    // Gives the pointer Create stored. Destroy and WM_NCDESTROY set it to 0, so a host window
    // whose item let go of it yields null.
    return host ? reinterpret_cast<CUIItem*>(GetWindowLongPtrA(host, GWLP_USERDATA)) : nullptr;
}

int CUIItem::Create(uint16_t id, HWND parent, HWND owner, CMenu* menu) {
    if (hostWindow) return kErrorWindowNotCreated;
    CApplication& app = App();
    CommandRecord record;
    if (app.commands.GetCommand(id, &record) != 0) return kErrorUnknownCommand;
    HWND window = CreateWindowExA(0, kItemWindowClass, "", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0,
                                  parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), Module(), nullptr);
    if (!window) return kErrorWindowNotCreated;
    hostWindow = window;
    // The user data is set before OnCreate, so any message the window gets while the class builds
    // its part already finds the item.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    commandId = id;
    ownerWindow = owner;
    parentMenu = menu;
    // Zero makes the first move an entry rather than a repeat of the last position.
    lastPointer = 0;
    // Only items outside a popup get a tooltip.
    if (!parentMenu) RegisterTooltip();
    if (OnCreate(record, parent, owner, menu) != 0) return kErrorWindowNotCreated;
    // Measure only records sizes; nothing here moves, sizes or shows the zero-sized window.
    Measure(record, kOrientationHorizontal);
    return 0;
}

int CUIItem::OnCreate(const CommandRecord&, HWND, HWND, CMenu*) { return 0; }

void CUIItem::MeasureContent(const CommandRecord&, int) {}

void CUIItem::Measure(const CommandRecord& record, int orientation) {
    CPainter& painter = App().painter;
    flags = record.flags;
    // kSizeNotSet marks a size for the base to measure; MeasureContent may overwrite any of them
    // with a class's own value.
    imageWidth = imageHeight = textWidth = textHeight = kSizeNotSet;
    auxWidth = auxHeight = arrowWidth = extraHeight = 0;
    MeasureContent(record, orientation);

    const bool bold = (flags & CMD_BOLD) != 0;
    MeasureInput in = {};
    in.flags = flags;
    in.inPopup = InPopup();
    in.unit = painter.spacingUnit;
    in.widthFactor = record.widthFactor;
    in.heightFactor = record.heightFactor;
    in.imageWidth = imageWidth;
    in.imageHeight = imageHeight;
    in.textWidth = textWidth;
    in.textHeight = textHeight;
    in.auxWidth = auxWidth;
    in.auxHeight = auxHeight;
    in.arrowWidth = arrowWidth;
    in.extraHeight = extraHeight;
    // Only what is shown is measured: looking an image up loads it.
    if (imageWidth == kSizeNotSet && (flags & CMD_IMAGE))
        painter.GetImageSize(record.imageId, &in.commandImageWidth, &in.commandImageHeight);
    // The caption is measured when the text flag is set, or in a popup that has no aux part.
    if (textWidth == kSizeNotSet && ((in.inPopup && auxWidth == 0) || (flags & CMD_TEXT)))
        painter.MeasureText(GetItemText(kTextCaption), bold, &in.captionWidth, &in.captionHeight);
    // Popup items always get their secondary text measured.
    if (in.inPopup) painter.MeasureText(GetItemText(kTextSecondary), bold, &in.secondaryWidth, &in.secondaryHeight);

    const ItemSizes s = MeasureItemSizes(in);
    width = s.width;
    height = s.height;
    imageWidth = s.imageWidth;
    imageHeight = s.imageHeight;
    auxWidth = s.auxWidth;
    auxHeight = s.auxHeight;
    textWidth = s.textWidth;
    textHeight = s.textHeight;
    secondaryWidth = s.secondaryWidth;
    secondaryHeight = s.secondaryHeight;
    arrowWidth = s.arrowWidth;
    extraHeight = s.extraHeight;
    imageColumn = s.imageColumn;
}

void CUIItem::Destroy() {
    // OnDestroy runs while hostWindow is still set, so a class can still reach its window there.
    OnDestroy();
    RemoveTooltip();
    if (hostWindow) {
        HWND window = hostWindow;
        hostWindow = nullptr;
        // The window must not reach this object any more, also when it cannot be destroyed.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        App().ForgetItemWindow(window);
        DestroyWindow(window);
    }
    // Out of its popup now: the menu that held it may be deleted before this item is.
    parentMenu = nullptr;
}

void CUIItem::OnDestroy() {}

void CUIItem::OnSize() {}

void CUIItem::ReservedHook(int32_t) {}

bool CUIItem::Refresh(int32_t param) {
    // InvalidateRect without erasing, then UpdateWindow, makes the item paint before Refresh
    // returns. The base MatchesParam takes no param.
    if (param == 0 && hostWindow) {
        InvalidateRect(hostWindow, nullptr, FALSE);
        UpdateWindow(hostWindow);
    }
    return MatchesParam(param);
}

bool CUIItem::MatchesParam(int32_t) { return false; }

void CUIItem::LayoutParts(const RECT& rect, int32_t offset, int32_t alignment, bool inPopup) {
    ItemSizes s = {};
    s.width = width;
    s.height = height;
    s.imageWidth = imageWidth;
    s.imageHeight = imageHeight;
    s.auxWidth = auxWidth;
    s.auxHeight = auxHeight;
    s.textWidth = textWidth;
    s.textHeight = textHeight;
    s.secondaryWidth = secondaryWidth;
    s.secondaryHeight = secondaryHeight;
    s.arrowWidth = arrowWidth;
    s.extraHeight = extraHeight;
    s.imageColumn = imageColumn;
    PartsInput in = {};
    // The rectangle's right and bottom are used as width and height, so it must start at 0,0, as a
    // client rectangle does.
    in.clientWidth = rect.right;
    in.clientHeight = rect.bottom;
    in.offset = offset;
    in.alignment = alignment;
    in.inPopup = inPopup;
    // Items of one popup take the menu's image column, so their images and texts line up across
    // rows.
    in.parentImageColumn = parentMenu ? parentMenu->imageColumn : 0;
    in.flags = flags;
    in.unit = App().painter.spacingUnit;
    const ItemParts parts = LayoutItemParts(s, in);
    auto toRect = [](const PartRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; };
    imageRect = toRect(parts.image);
    textRect = toRect(parts.text);
    auxRect = toRect(parts.aux);
    secondaryRect = toRect(parts.secondary);
}

// Any out-pointer may be null; that value is simply not reported.
int32_t CUIItem::GetDrawState(uint32_t commandFlags, int32_t* background, int32_t* textColour, int32_t* alignment,
                              int32_t* bold) const {
    const ItemLook state = ItemDrawState(commandFlags, InPopup());
    if (background) *background = state.background;
    if (textColour) *textColour = state.textColour;
    if (alignment) *alignment = state.alignment;
    if (bold) *bold = state.bold;
    return state.pressedOffset;
}

const char* CUIItem::GetItemText(int index) const {
    CApplication& app = App();
    CommandRecord record;
    if (app.commands.GetCommand(commandId, &record) != 0) return nullptr;
    // For owner-supplied text the owner answers UIM_GETTEXT with a pointer in the message result;
    // without an owner there is no text.
    if (record.textId == kOwnerSuppliesText) {
        if (!ownerWindow) return nullptr;
        return reinterpret_cast<const char*>(SendMessageA(ownerWindow, UIM_GETTEXT, commandId, index));
    }
    return app.GetText(record.textId, index);
}

void CUIItem::RegisterTooltip() {
    // A host window gets one tool at most; toolOwner_ is set only when TTM_ADDTOOLA succeeds, so a
    // failed add can be tried again.
    if (!hostWindow || toolOwner_) return;
    // Texts of any length may come from the owner: the tip is cut, never overrun.
    char text[kToolTipTextSize];
    if (!FormatItemToolTip(text, sizeof(text), GetItemText(kTextToolTip), GetItemText(kTextCaption),
                           GetItemText(kTextSecondary)))
        return;
    HWND tip = App().ToolTipWindow();
    if (!tip) return;
    TTTOOLINFOA tool = {};
    tool.cbSize = sizeof(tool);
    // TTF_IDISHWND with uId set to the window makes the whole host window the tool, and
    // TTF_SUBCLASS lets the tip see its mouse messages without relaying.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = hostWindow;
    tool.uId = reinterpret_cast<UINT_PTR>(hostWindow);
    tool.lpszText = text;
    if (SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool))) toolOwner_ = hostWindow;
}

void CUIItem::RemoveTooltip() {
    // The tool is removed through toolOwner_, not hostWindow, which may already be null;
    // toolOwner_ is cleared even when no tip window is left.
    if (!toolOwner_) return;
    HWND tip = App().tooltipWindow;
    if (tip) {
        TTTOOLINFOA tool = {};
        tool.cbSize = sizeof(tool);
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = toolOwner_;
        tool.uId = reinterpret_cast<UINT_PTR>(toolOwner_);
        SendMessageA(tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
    toolOwner_ = nullptr;
}

void CUIItem::DrawContent(HDC dc, const CommandRecord& record, const RECT& rect, int32_t offset, int32_t alignment,
                          int32_t textColour, int32_t bold) {
    CPainter& painter = App().painter;
    const bool inPopup = InPopup();
    // Layout runs at every paint, so the rectangles always fit the current client size and pressed
    // offset.
    LayoutParts(rect, offset, alignment, inPopup);
    if (imageWidth > 0) painter.DrawImage(dc, record.imageId, record.flags, imageRect);
    // A glyph may reach a pixel past its advance width (the "p" of "Top"): the texts are drawn
    // with a unit of room on their open side, which moves nothing of left, centred or right
    // aligned text, so the measured layout stays as it is and nothing is cut.
    const int32_t room = painter.spacingUnit;
    if (textWidth > 0) {
        const char* caption = GetItemText(kTextCaption);
        RECT r = textRect;
        r.right += room;
        // Alignment 1 gets room on both sides; the secondary text below, drawn with alignment 2,
        // gets it on its left.
        if (alignment == 1) r.left -= room;
        painter.DrawTextFormatted(dc, "%s", (uint32_t)textColour, r, (uint32_t)alignment, bold, caption ? caption : "");
    }
    if (secondaryWidth > 0) {
        const char* secondary = GetItemText(kTextSecondary);
        RECT r = secondaryRect;
        r.left -= room;
        // Centred in the caption's height, as its top is, so both sit on one line.
        if (r.bottom - r.top < textHeight) r.bottom = r.top + textHeight;
        painter.DrawTextFormatted(dc, "%s", (uint32_t)textColour, r, 2, bold, secondary ? secondary : "");
    }
    // The check mark takes the image column only when there is no image. With textHeight 16 and a
    // spacing unit of 2 the column is 20 pixels wide and as tall as the item, shifted by the
    // pressed offset.
    if (inPopup && imageWidth <= 0 && (record.flags & CMD_CHECKED)) {
        const int32_t column = textHeight + 2 * painter.spacingUnit;
        const RECT mark = {offset, offset, offset + column, offset + (rect.bottom - rect.top)};
        painter.CheckMark(dc, kCodeHighlightedText, mark);
    }
}

void CButton::Paint(HDC hdc, const RECT& rect) {
    CApplication& app = App();
    CPainter& painter = app.painter;
    CommandRecord record = {};
    // An unknown command paints with flags 0, so it looks disabled.
    if (app.commands.GetCommand(commandId, &record) != 0) record.flags = 0;
    // The buffer is copied out when it goes, also when drawing stops early.
    PaintBuffer buffer;
    HDC dc = hdc;
    // The buffer is one pixel larger than the client width and height.
    painter.BeginBuffer(&buffer, &dc, rect.right + 1, rect.bottom + 1);
    int32_t kind, textColour, alignment, bold;
    const int32_t offset = GetDrawState(record.flags, &kind, &textColour, &alignment, &bold);
    // In a popup the left column matches the check mark column of DrawContent.
    const int32_t leftWidth = InPopup() ? textHeight + 2 * painter.spacingUnit : 0;
    painter.DrawBackground(dc, rect, kind, kind != kBackgroundParent ? kCornersAll : 0, leftWidth, -1, -1, -1);
    DrawContent(dc, record, rect, offset, alignment, textColour, bold);
    painter.EndBuffer(&buffer);
}

// ---- Host window ----

LRESULT CALLBACK CUIItem::HostWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CUIItem* item = FromHandle(hwnd);
    if (!item) return DefWindowProcA(hwnd, message, wParam, lParam);
    // Items deleted while this message is handled (the popup this item sits in may close)
    // go only once every host window message on the stack has returned.
    CApplication& app = App();
    // The pointer decisions of this message (over the item, over its arrow part) follow the
    // position the message carries: the cursor may have moved on since it was queued.
    const bool outerKnown = g_messagePointerKnown;
    // The outer message's position is kept so that a message sent from within this one, such as
    // WM_MOUSELEAVE to another host, does not disturb it.
    const POINT outer = g_messagePointer;
    if (IsPositionedMouseMessage(message, lParam)) {
        // The SHORT casts keep negative coordinates, which a captured mouse gives left of or above
        // the window.
        POINT at = {(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
        // When the conversion fails the earlier position stays in use.
        if (ClientToScreen(hwnd, &at)) {
            g_messagePointer = at;
            g_messagePointerKnown = true;
        }
    }
    ++app.itemMessageDepth;
    LRESULT result = item->HandleHostMessage(hwnd, message, wParam, lParam);
    // Only the outermost host message deletes pending items: if a release closes the popup holding
    // this item, the item lives until every nested call has returned.
    if (--app.itemMessageDepth == 0) app.DeletePendingItems();
    g_messagePointerKnown = outerKnown;
    g_messagePointer = outer;
    return result;
}

LRESULT CUIItem::HandleHostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (mouseHook) mouseHook(hwnd, message, wParam, lParam, this);
    CApplication& app = App();
    CommandRecord record;
    // A command that is gone counts as disabled.
    const uint32_t commandFlags = app.commands.GetCommand(commandId, &record) == 0 ? record.flags : 0;
    const bool enabled = (commandFlags & CMD_ENABLED) != 0;
    switch (message) {
        case WM_MOVE:
            // The background comes from the parent and has moved.
            InvalidateRect(hwnd, nullptr, FALSE);
            break;
        case WM_SIZE:
            OnSize();
            break;
        case WM_SETFOCUS:
            if (CFrameWindow* frame = EnclosingFrameWindow(hwnd)) frame->focus = reinterpret_cast<HWND>(wParam);
            break;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd, &paint);
            if (dc) {
                RECT client;
                GetClientRect(hwnd, &client);
                Paint(dc, client);
                EndPaint(hwnd, &paint);
            }
            break;
        }
        case WM_ERASEBKGND:
            // Returning 1 reports the background as erased; Paint covers the whole client area
            // itself.
            return 1;
        case WM_MOUSEMOVE:
            if (enabled) OnHostMouseMove(hwnd, lParam, commandFlags);
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            if (enabled)
                OnHostButtonDown(hwnd, message == WM_LBUTTONDOWN   ? kButtonLeft
                                       : message == WM_RBUTTONDOWN ? kButtonRight
                                                                   : kButtonMiddle);
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            if (enabled)
                OnHostButtonUp(hwnd, lParam, message == WM_LBUTTONUP   ? kButtonLeft
                                             : message == WM_RBUTTONUP ? kButtonRight
                                                                       : kButtonMiddle);
            break;
        case WM_MOUSELEAVE:
            if (enabled) {
                if (app.hoverWindow == hwnd) app.hoverWindow = nullptr;
                app.OnItemLeave(this);
                // Coming back onto the same pixel is an entry again, not a repeated move.
                lastPointer = 0;
            }
            break;
        case WM_NCDESTROY:
            // Destroyed with its parent: the item stays, without a window.
            if (hostWindow == hwnd) {
                RemoveTooltip();
                hostWindow = nullptr;
                SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
            }
            app.ForgetItemWindow(hwnd);
            break;
        default:
            break;
    }
    // Every message, handled or not, also goes to DefWindowProcA, apart from WM_ERASEBKGND.
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void CUIItem::OnHostMouseMove(HWND hwnd, LPARAM lParam, uint32_t commandFlags) {
    // A repeated move at the same position is ignored. A -1 move never updates lastPointer, so it
    // passes every time.
    if (lParam == lastPointer) return;
    if (lParam != -1) lastPointer = lParam;
    CApplication& app = App();
    if (app.hoverWindow != hwnd) {
        // The previous hover item gets its leave synchronously, before this one becomes hot, so at
        // most one item is hot.
        if (app.hoverWindow) SendMessageA(app.hoverWindow, WM_MOUSELEAVE, 0, 0);
        app.hoverWindow = hwnd;
        // Leave tracking is asked for only on a real position still over this window; a -1 move
        // enters without it.
        if (lParam != -1 && CursorOver(hwnd)) {
            TRACKMOUSEEVENT track = {};
            track.cbSize = sizeof(track);
            track.dwFlags = TME_LEAVE;
            track.hwndTrack = hwnd;
            track.dwHoverTime = 0;
            TrackMouseEvent(&track);
        }
        app.OnItemEnter(this);
    }
    app.OnItemMouseMove(this);
    if ((commandFlags & CMD_SPLIT) && classType == kClassMenu && hostWindow) {
        CMenu* menu = static_cast<CMenu*>(this);
        const uint8_t over = menu->IsOverArrow() ? 1 : 0;
        // The split arrow repaints only when the pointer crosses between the arrow and the rest.
        if (over != menu->arrowHover) {
            menu->arrowHover = over;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
    }
}

void CUIItem::OnHostButtonDown(HWND hwnd, unsigned button) {
    CApplication& app = App();
    const uint32_t buttons = MouseButtonsNow(button);
    // captureWindow is set before the application callback runs, so the callback already sees
    // which window holds the press.
    app.captureWindow = hwnd;
    app.OnItemButtonDown(this, buttons);
    // Capture sends the release here even when it happens outside the item.
    SetCapture(hwnd);
    const uint32_t now = GetTickCount();
    uint32_t& last = app.lastPressTick[ButtonIndex(button)];
    if (IsDoubleClickPress(now, last, app.doubleClickTime)) app.OnItemDoubleClick(this, buttons);
    // The press time is stored after the test, so a third quick press is compared with the second.
    last = now;
}

void CUIItem::OnHostButtonUp(HWND hwnd, LPARAM lParam, unsigned button) {
    CApplication& app = App();
    const uint32_t buttons = MouseButtonsNow(button);
    const HWND capture = app.captureWindow;
    // Capture is released before the test; the click counts only when the release lies over the
    // window that held capture, or carries no position (-1).
    ReleaseCapture();
    const bool over = capture && CursorOver(capture);
    if (lParam == -1 || over) app.OnItemButtonUp(this, buttons);
    // Cleared after the callback, which may still read it.
    app.captureWindow = nullptr;
    // The capture may have ended the leave tracking (Wine ends it): while the pointer is
    // still on the item, ask again, or the item would stay hot after the pointer left.
    if (over && capture == hwnd && hostWindow == hwnd && app.hoverWindow == hwnd) {
        TRACKMOUSEEVENT track = {};
        track.cbSize = sizeof(track);
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = hwnd;
        TrackMouseEvent(&track);
    }
}
