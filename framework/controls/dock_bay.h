// The four strips along the edges of a framework window ("OMXAppDockBay") that hold its docked
// bars in up to 16 rows, with splitters the user drags to set a row's thickness and, in the
// corner of a bottom or right bay of a sizable window, a size grip.
#pragma once
#include <windows.h>
#include <cstdint>

#include "bar_layout.h"

class CFrameWindow;
class CUIItem;

constexpr char kDockBayClass[] = "OMXAppDockBay";

class CDockBay {
public:
    CDockBay() = default;
    ~CDockBay();
    CDockBay(const CDockBay&) = delete;
    CDockBay& operator=(const CDockBay&) = delete;

    // Creates the bay's window on the framework window with that id (or the one given): 0, or
    // 61442 when the window does not exist or the bay's window cannot be made.
    int CreateDockBay(int baySide, uint16_t frameWindowId, CFrameWindow* owner = nullptr);
    // Lays the bay out and places it with its edge at (x, y): the top and left bays from there
    // on, the bottom bay above y, the right bay left of x.
    void PlaceDockBay(int x, int y, int width, int height);
    // Lays the bay's bars out along length; returns the bay's thickness.
    int32_t LayoutDockBay(int32_t length);
    // The rows from the bay's visible bars; empty rows removed.
    void CompactRows();

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window = nullptr;
    uint16_t dockCode = 0;
    uint16_t windowId = 0;
    int side = kSideTop;
    int vertical = 0;
    int32_t rows[kDockRows] = {};
    int32_t gripMode = -1;
    int32_t draggedRow = -1;
    int32_t dragStartThickness = 0;
    POINT dragStartCursor = {};
    int32_t lastSize[2] = {};
    LPARAM lastSizeMessage = 0;
    int32_t thickness = 0;          // of the last layout
    CUIItem* openMenu = nullptr;    // the open menu among the items of this window
    CFrameWindow* frame = nullptr;  // the window the bay belongs to

private:
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint(HDC hdc, int x, int y);
    int SplitterUnderCursor() const;
    int32_t CursorDepth() const;
    void DragRow();
    // Invalidates what a move or resize from before to after (parent's client coordinates),
    // made without redrawing, left wrong on the screen.
    void InvalidateBayChange(HWND parent, const RECT& before, const RECT& after);
};
