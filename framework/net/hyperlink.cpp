/*
 * Replaces a static control in a dialog with a child window of its own class. The window draws the
 * static's text (or the target) underlined, blue until clicked and purple after, and opens the
 * target through the shell on a click or Space. Attach takes the static's place, style and text,
 * destroys it, and creates the link window, storing this in the window's user data for
 * LinkProcedure. It then sizes the window to the measured text and adds a tooltip that shows the
 * target. Detach clears the user data before destroying the window, so the procedure stops using
 * the object.
 */
#include "hyperlink.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cstring>

#include "../core/path_util.h"
#include "../core/scoped_handles.h"

namespace {

constexpr char kClassName[] = "CHyperlinkWnd";
constexpr COLORREF kLinkColor = RGB(0, 0, 255);
constexpr COLORREF kVisitedColor = RGB(128, 0, 128);

HINSTANCE ProgramModule() { return GetModuleHandleA(nullptr); }

}  // namespace

RECT HyperlinkWindowRect(const RECT& staticRect, int alignment, int textWidth, int textHeight) {
    // staticRect: left and top in dialog coordinates, right and bottom hold width and height.
    const int width = staticRect.right;
    // The link is never wider than the static: a 60-pixel text in a 100-pixel static stays 60
    // wide.
    const int w = textWidth < width ? textWidth : width;
    RECT out = staticRect;
    // Right-aligned links keep the static's full rectangle.
    if (alignment == 2) return out;
    // Centred, 100 wide with a 60-pixel text: left + 20 - 2, and the window is 64 wide, with 2
    // pixels of margin on each side.
    out.left = alignment == 1 ? staticRect.left + (width - w) / 2 - 2 : staticRect.left;
    out.right = w + 4;
    out.bottom = textHeight + 2;
    return out;
}

CHyperlinkWnd::CHyperlinkWnd() {
    module_ = ProgramModule();
    cursor_ = LoadCursor(nullptr, IDC_HAND);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = LinkProcedure;
    windowClass.hInstance = module_;
    windowClass.hCursor = cursor_;
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kClassName;
    RegisterClassA(&windowClass);   // fails harmlessly when another link registered it
}

CHyperlinkWnd::~CHyperlinkWnd() { Detach(); }

void CHyperlinkWnd::Detach() {
    if (!linkWindow_) return;
    if (IsWindow(linkWindow_)) {
        // The pointer is cleared first, so messages sent during destruction go straight to
        // DefWindowProcA.
        SetWindowLongPtrA(linkWindow_, GWLP_USERDATA, 0);
        DestroyWindow(linkWindow_);
    }
    linkWindow_ = nullptr;
    if (toolTip_) DestroyWindow(toolTip_);
    toolTip_ = nullptr;
    if (font_) DeleteObject(font_);
    font_ = nullptr;
}

bool CHyperlinkWnd::Attach(HWND dialog, int controlId, const char* target) {
    Detach();
    controlId_ = controlId;
    dialog_ = dialog;
    HWND control = GetDlgItem(dialog, controlId);
    if (!control) return false;

    displayText_[0] = 0;
    GetWindowTextA(control, displayText_, sizeof(displayText_));
    CopyTruncated(target_, sizeof(target_), target ? target : "");
    // A static with no text shows the target instead.
    if (!displayText_[0]) CopyTruncated(displayText_, sizeof(displayText_), target_);

    RECT client;
    GetClientRect(control, &client);
    POINT corner = {client.left, client.top};
    MapWindowPoints(control, dialog, &corner, 1);
    // Here right and bottom hold width and height, the form that HyperlinkWindowRect and
    // CreateWindowExA expect.
    RECT original = {corner.x, corner.y, client.right - client.left, client.bottom - client.top};
    const LONG style = GetWindowLongA(control, GWL_STYLE);
    // The static is destroyed, and the link window takes its id and position.
    DestroyWindow(control);

    pathEllipsis_ = (style & SS_PATHELLIPSIS) != 0;
    // SS_RIGHT (2) wins over SS_CENTER (1); both are bits of the static's type field.
    alignment_ = (style & SS_RIGHT) ? 2 : (style & SS_CENTER) ? 1 : 0;

    linkWindow_ = CreateWindowExA(0, kClassName, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, original.left, original.top,
                                  original.right, original.bottom, dialog, (HMENU)(INT_PTR)controlId, module_, nullptr);
    if (!linkWindow_) return false;
    // Until this is set, LinkProcedure sees null and passes every message to DefWindowProcA.
    SetWindowLongPtrA(linkWindow_, GWLP_USERDATA, (LONG_PTR)this);

    if (pathEllipsis_) {
        NONCLIENTMETRICSA metrics = {};
        metrics.cbSize = sizeof(metrics);
        static_assert(sizeof(NONCLIENTMETRICSA) == 344, "the metrics in their 344-byte form");
        if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
            // Links with SS_PATHELLIPSIS use the system's menu font, underlined.
            metrics.lfMenuFont.lfUnderline = TRUE;
            font_ = CreateFontIndirectA(&metrics.lfMenuFont);
        }
    } else {
        // 16 pixels high and underlined (the seventh argument).
        font_ = CreateFontA(16, 0, 0, 0, FW_NORMAL, FALSE, TRUE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Times New Roman");
    }

    RECT measured = {0, 0, 0, 0};
    {
        WindowDC dc(linkWindow_);
        Selected selected(dc.get(), font_);
        // DT_CALCRECT only measures: measured receives the text's width and height, and nothing is
        // drawn.
        DrawTextA(dc.get(), displayText_, -1, &measured, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE | DT_CENTER);
    }
    const RECT place = HyperlinkWindowRect(original, alignment_, measured.right - measured.left,
                                           measured.bottom - measured.top);
    // place.right and place.bottom are a width and a height, as SetWindowPos takes them.
    SetWindowPos(linkWindow_, nullptr, place.left, place.top, place.right, place.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    // rect_ is the client area from 0,0; Paint draws the text and the focus rectangle within it.
    GetClientRect(linkWindow_, &rect_);

    toolTip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, module_, nullptr);
    if (toolTip_) {
        TOOLINFOA tool = {};
        tool.cbSize = sizeof(tool);
        // TTF_IDISHWND makes uId the link window, and TTF_SUBCLASS lets the tooltip watch that
        // window's mouse messages itself.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = dialog;
        tool.uId = (UINT_PTR)linkWindow_;
        // The tooltip text points into target_, which lives as long as the object does.
        tool.lpszText = target_;
        SendMessageA(toolTip_, TTM_ADDTOOLA, 0, (LPARAM)&tool);
    }
    return true;
}

void CHyperlinkWnd::Open() {
    // Any nonzero count paints the link in the visited colour.
    ++clickCount_;
    InvalidateRect(linkWindow_, nullptr, TRUE);
    ShellExecuteA(nullptr, nullptr, target_, nullptr, nullptr, SW_SHOWNORMAL);
}

void CHyperlinkWnd::Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    {
        Selected selected(dc, font_);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, clickCount_ == 0 ? kLinkColor : kVisitedColor);
        RECT text = rect_;
        // Two pixels, matching the margin that HyperlinkWindowRect adds.
        text.left += 2;
        UINT format = DT_NOPREFIX | DT_SINGLELINE | (pathEllipsis_ ? DT_PATH_ELLIPSIS : 0);
        DrawTextA(dc, displayText_, -1, &text, format);
        // Focus is shown by a dotted rectangle around the whole client area.
        if (GetFocus() == window) {
            SetTextColor(dc, RGB(0, 0, 0));
            DrawFocusRect(dc, &rect_);
        }
    }
    EndPaint(window, &paint);
}

LRESULT CALLBACK CHyperlinkWnd::LinkProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* link = reinterpret_cast<CHyperlinkWnd*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (link) {
        switch (message) {
            case WM_SETFOCUS:
            case WM_KILLFOCUS:
                // Repaints so the focus rectangle appears or disappears.
                InvalidateRect(window, nullptr, TRUE);
                return 0;
            case WM_PAINT:
                link->Paint(window);
                return 0;
            case WM_LBUTTONDOWN:
                SetFocus(window);
                if (link->toolTip_) {
                    // Switching the tooltip off and on again hides it for the click.
                    SendMessageA(link->toolTip_, TTM_ACTIVATE, FALSE, 0);
                    SendMessageA(link->toolTip_, TTM_ACTIVATE, TRUE, 0);
                }
                break;
            case WM_LBUTTONUP:
                // Opens only while the link still has the focus that WM_LBUTTONDOWN gave it.
                if (GetFocus() == window) link->Open();
                break;
            case WM_KEYDOWN:
                if (wParam == VK_SPACE && GetFocus() == window) link->Open();
                break;
        }
    }
    // Mouse and key messages reach DefWindowProcA even after they are handled above.
    return DefWindowProcA(window, message, wParam, lParam);
}
