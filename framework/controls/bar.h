// Bars: strips of items docked in a dock bay of a framework window, or floating in a small
// window of their own. A bar lays its items out along its length (a floating one wraps them
// into rows), offers the items that do not fit through its last item, the additional-items
// menu entry, and keeps its place in its "(OMX)Bar<id>" record, so that it comes back where the
// user left it. The user moves a bar by its gripper (docked) or caption (floating): onto an
// edge of its window it docks there, anywhere else it floats.
#pragma once
#include <windows.h>
#include <cstdint>

#include "../core/growable_list.h"
#include "bar_layout.h"

class CFrameWindow;
class CUIItem;
class CDockBay;

constexpr char kBarWindowClass[] = "OMXAppBar";
constexpr char kBusyWindowClass[] = "OMXBUSY";
constexpr uint16_t kCmdAdditionalItems = 61696;   // the " * " menu entry every bar ends with
// Sent to the bar window, it updates the bar's content rectangle from its size.
constexpr WPARAM kContentRectRequest = 1234;

// What a program asks for when it creates a bar. The placement is the one for the first run;
// a stored record of the bar replaces it.
struct BarDefinition {
    uint16_t barId;            // record number, and the id of the bar's window-menu command
    uint16_t windowId;         // the framework window it belongs to
    uint16_t textId;           // the bar's name: its window-menu entry and floating caption
    const uint16_t* items;     // command ids, ended by 0xFFFF
    uint16_t flags;            // kBar...; kBarVisible to show it
    int side;                  // kSideTop ... kSideRight, or kSideFloating
    uint16_t row;
    int32_t x, y;              // docked: x along the row; floating: screen position
    int32_t length, thickness; // floating: width and height; splitter-sized: its thickness
};

class CBar {
public:
    CBar();
    ~CBar();
    CBar(const CBar&) = delete;
    CBar& operator=(const CBar&) = delete;

    // Writes "(OMX)Bar<id>"; 16 when written, else 0.
    int SaveBar() const;
    // Shows or hides the bar (the visible flag follows); the window is laid out by the caller.
    void ShowBar(bool show);
    // 0 horizontal, 1 vertical, 2 floating.
    int BarOrientation() const;
    // The thickness the items need (stored as minimum thickness), or the splitter's when larger.
    int32_t BarThickness();
    // Docks the bar in the bay with that code, or floats it (0xFFFF) at (x, y) on the screen.
    // With redock the bar changes its window style and parent and lays its items out again.
    void PlaceBar(uint16_t code, int32_t atX, int32_t atY, int32_t atLength, int32_t atThickness, bool redock);
    // Lays the items out; unless forced only when the content rectangle changed.
    void LayoutBar(int32_t atLength, int32_t atThickness, bool force);
    // Items, overflow list and window go.
    void DestroyBar();
    // The "OMXBUSY" overlay that takes the mouse over the bar while its window is busy.
    void SetBusy(bool on);
    // The bar's place as stored.
    BarPlacement Placement() const;
    // Lays the bar out again at its size: a floating one is placed again, a docked one's window
    // laid out again.
    void Relayout();
    // A floating bar is as transparent as its framework window; a docked one is not.
    void ApplyTransparency();

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    // Members, in the framework's order.
    HWND window = nullptr;
    uint16_t barId = 0;
    uint16_t windowId = 0;
    uint16_t dockCode = kFloatingDockCode;
    uint16_t row = 0;
    int32_t x = 0, y = 0;
    int32_t length = 0, thickness = 0;
    int32_t minimumLength = 0, minimumThickness = 0, naturalLength = 0;
    uint16_t flags = 0;
    int32_t side = kSideFloating;
    RECT content = {}, previousContent = {};
    int32_t itemSpacing = 0;
    CGrowableList<CUIItem*> items;
    CFrameWindow* frame = nullptr;
    uint16_t* overflow = nullptr;

    HWND busyOverlay = nullptr;
    CUIItem* openMenu = nullptr;   // the open menu among its items

private:
    friend int CreateBarItems(CBar* bar, const uint16_t* ids);
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void UpdateContentRect();
    void PaintBackground(HDC hdc, int ox, int oy);
    bool OverGripper(int cx, int cy) const;
    void BeginDrag(POINT cursor);
    void DragTo(POINT cursor);
    void EndDrag();
    CDockBay* BayOf(uint16_t code) const;

    bool dragging_ = false;
    POINT grab_ = {};      // the pointer's offset from the window's top left when the drag began
    bool placing_ = false; // inside PlaceBar: size changes are the bar's own
};

// Creates a bar from the definition and shows it where its record says (or the definition,
// without one). The bar is added to the application object's bar list, its command to the
// command table. 0, 61442 (no such framework window, or a window could not be made) or 61447
// (an item's command is missing); nothing is left behind on failure.
int CreateBar(const BarDefinition& definition, CBar** created);
// The bar with that id, or null.
CBar* FindBar(uint16_t barId);
// Destroys a bar: its command goes, it leaves the bar list and the memory.
void DeleteBar(CBar* bar);
// Every bar of the framework window is stored and destroyed (the window goes).
void DeleteBarsOf(uint16_t windowId, bool save);
// Registers "OMXBUSY" (a window that takes the mouse, with the wait cursor) once.
void RegisterBusyClass(HINSTANCE module);
