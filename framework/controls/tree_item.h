// A tree view as an item: the command's data is a window procedure of the program that
// replaces the tree view's own, fills the tree on WM_CREATE and passes on what it does not
// handle through CallPrevious. The tree view is the item's host window, so the item routing
// does not apply to it.
#pragma once
#include "ui_item.h"

class CTree : public CUIItem {
public:
    CTree() { classType = kClassTree; }
    ~CTree() override;

    // 61447 for a command without a window procedure, 61442 when the tree view cannot be made.
    int Create(uint16_t id, HWND parent, HWND owner, CMenu* menu) override;
    void Measure(const CommandRecord&, int) override {}
    void MeasureContent(const CommandRecord&, int) override {}
    void OnDestroy() override;
    void Paint(HDC, const RECT&) override {}

    // The tree view's own procedure, for the program's procedure to pass messages on to.
    static LRESULT CallPrevious(HWND tree, UINT message, WPARAM wParam, LPARAM lParam);

    WNDPROC previousProc = nullptr;
};
