// A static text of a dialog turned into a link: drawn underlined in link colours, opened
// with the shell's default action on a click or the space bar, its target in a tool tip.
#pragma once
#include <windows.h>
#include <cstdint>

class CHyperlinkWnd {
public:
    CHyperlinkWnd();
    ~CHyperlinkWnd();
    CHyperlinkWnd(const CHyperlinkWnd&) = delete;
    CHyperlinkWnd& operator=(const CHyperlinkWnd&) = delete;

    // Replaces the dialog's static controlId by a link window in its place, with its id, that
    // opens target. False when the link window could not be made (the static is gone then).
    bool Attach(HWND dialog, int controlId, const char* target);
    // Removes the link window, its tool tip and its font; nothing when not attached.
    void Detach();

    HWND Window() const { return linkWindow_; }
    int32_t ClickCount() const { return clickCount_; }
    const char* DisplayText() const { return displayText_; }
    const char* Target() const { return target_; }

private:
    static LRESULT CALLBACK LinkProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint(HWND window);
    void Open();

    int32_t controlId_ = 0;
    HWND linkWindow_ = nullptr;
    HWND dialog_ = nullptr;
    HWND toolTip_ = nullptr;
    char displayText_[260] = {};
    char target_[260] = {};
    int32_t clickCount_ = 0;   // openings in this run; a link once opened stays "visited"
    HFONT font_ = nullptr;
    RECT rect_ = {};
    HINSTANCE module_ = nullptr;
    HCURSOR cursor_ = nullptr;
    bool pathEllipsis_ = false;
    int32_t alignment_ = 0;    // 0 left, 1 centred, 2 right
};

// The link window's size and place in dialog coordinates, from the static's rectangle
// (left, top, width, height), its alignment and the measured text (textWidth x textHeight).
RECT HyperlinkWindowRect(const RECT& staticRect, int alignment, int textWidth, int textHeight);
