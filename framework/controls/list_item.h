// A list as an item: a header over an owner-drawn, sorted list box, in a host window that
// scrolls both sideways. The program fills the list by messages to the list box, draws its rows
// on WM_DRAWITEM and compares them on WM_COMPAREITEM (both passed on to the owner), adds the
// columns, and hears of header clicks, list box commands, double clicks and right clicks as
// UIM_COMMAND with a code in the high word of wParam.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include "../core/growable_list.h"
#include "ui_item.h"

// Codes in the high word of UIM_COMMAND's wParam from a list.
enum : uint16_t {
    kListSortChanged = 33778,    // lParam: the clicked column
    kListCommand = 33779,        // any WM_COMMAND of the list box
    kListDoubleClick = 33780,    // lParam: the list box's
    kListRightClick = 33787,     // lParam: the list box's
};

struct ListColumn {
    char title[260];
    int32_t left;
    int32_t width;
};

class CList : public CUIItem {
public:
    CList() { classType = kClassList; }
    ~CList() override;

    int Create(uint16_t id, HWND parent, HWND owner, CMenu* menu) override;
    void MeasureContent(const CommandRecord&, int) override {}
    void OnDestroy() override;
    void Paint(HDC, const RECT&) override {}

    // Appends a column; its index, or -1.
    int AddColumn(const char* title, int32_t width);
    // The column the list is sorted by (-1: none; header clicks then do nothing) and the
    // direction (0 none, 1, -1), with the header's indicator.
    void SetSortColumn(int32_t column, int32_t direction);
    // Places the header and the list box for the host's size and the scroll position.
    void Layout();

    HWND headerWindow = nullptr;
    HWND listWindow = nullptr;
    CGrowableList<ListColumn> columns;
    int32_t sortColumn = -1;
    int32_t sortDirection = 0;
    WNDPROC listPrevious = nullptr;
    int32_t rowHeight = 0;
    int32_t totalWidth = 0;
    uint8_t columnsFixed = 0;
    uint8_t sortSuspended = 0;
    int32_t ownsItemData = 0;     // above 0: each entry's item data is a malloc block freed with the list
    int32_t scrollPosition = 0;
    HIMAGELIST imageList = nullptr;

private:
    static LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnHostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
    LRESULT OnHeaderNotify(NMHDR* header, bool* handled);
    void OnListBoxMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled, LRESULT* result);
    void ShowSortIndicator(int32_t column, int32_t direction);
    void Scroll(int code, int thumb);
    void PlaceChildren();
    void Notify(uint16_t code, LPARAM lParam);
    void MakeSortImages();
    void InvalidateSelection();
};
