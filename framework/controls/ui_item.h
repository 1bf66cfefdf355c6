// The toolkit's item model: every control is an item bound to one command of the command
// table, living in a child window of its own ("OMXAppUIItem"), measuring and painting itself
// with the painter and telling its owner window what the user did. The state it shows (hot,
// pressed, checked, enabled) is the command's, so all items of one command look alike.
#pragma once
#include <windows.h>
#include <cstdint>

#include "../core/command_table.h"
#include "item_layout.h"
#include "ui_messages.h"

class CMenu;
class CBar;
class CUIItem;

// Class type values of the items (the routing tests for kClassMenu).
enum : int32_t {
    kClassNone = 0,
    kClassButton = 1,
    kClassStatic = 2,
    kClassMenu = 3,
    kClassTree = 5,
    kClassList = 6,
    kClassSlider = 9,
    kClassBrushSize = 10,
    kClassColor = 11,
    kClassPalette = 12,
};

// Orientation an item is measured for.
enum : int { kOrientationHorizontal = 0, kOrientationVertical = 1, kOrientationFloating = 2 };

// Text sub-indexes of an item's text-table entry.
enum : int { kTextCaption = 0, kTextSecondary = 1, kTextStatus = 2, kTextToolTip = 3 };

// Called first with every message of the host window; its result is ignored.
using ItemMouseHook = void (*)(HWND host, UINT message, WPARAM wParam, LPARAM lParam, CUIItem* item);

constexpr char kItemWindowClass[] = "OMXAppUIItem";

// Registers the host window class (once per process; later calls are harmless).
bool RegisterItemWindowClass(HINSTANCE instance);

class CUIItem {
public:
    CUIItem();
    virtual ~CUIItem();
    CUIItem(const CUIItem&) = delete;
    CUIItem& operator=(const CUIItem&) = delete;

    // Creates the (hidden) host window as a child of parent and measures the item. 0, or
    // 61442 when the window or the class's own part could not be made (also for an item
    // that already has a host window), or 61447 for a command that is not registered.
    virtual int Create(uint16_t id, HWND parent, HWND owner, CMenu* menu);
    virtual int OnCreate(const CommandRecord& record, HWND parent, HWND owner, CMenu* menu);
    // Measures the item for orientation (0 horizontal, 1 vertical, 2 floating).
    virtual void Measure(const CommandRecord& record, int orientation);
    // A class presets any of its sizes here; the base measures the rest.
    virtual void MeasureContent(const CommandRecord& record, int orientation);
    // OnDestroy, the tooltip tool and the host window go; callable more than once.
    virtual void Destroy();
    virtual void OnDestroy();
    virtual void Paint(HDC hdc, const RECT& rect) = 0;
    virtual void OnSize();
    virtual void ReservedHook(int32_t value);
    // param 0 repaints at once; the result says whether the item takes the param.
    virtual bool Refresh(int32_t param);
    virtual bool MatchesParam(int32_t param);

    // Fills the four part rectangles for the host window's client rectangle.
    void LayoutParts(const RECT& rect, int32_t offset, int32_t alignment, bool inPopup);
    // Background kind, text colour code, alignment and bold for the flags; returns the
    // pressed offset (0 or 1).
    int32_t GetDrawState(uint32_t commandFlags, int32_t* background, int32_t* textColour, int32_t* alignment,
                         int32_t* bold) const;
    // The item's text of that sub-index (from the owner for text id 0xFFFE), or null.
    const char* GetItemText(int index) const;
    // Adds the host window to the shared tooltip window; Destroy removes it.
    void RegisterTooltip();
    void SetMouseHook(ItemMouseHook hook) { mouseHook = hook; }

    bool InPopup() const { return parentMenu != nullptr; }
    // The item a host window belongs to, or null.
    static CUIItem* FromHandle(HWND host);
    static LRESULT CALLBACK HostWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    // Members, in the framework's order.
    HWND hostWindow = nullptr;
    HWND ownerWindow = nullptr;
    uint16_t commandId = 0xFFFF;
    uint32_t flags = 0;              // the command's flags as of the last Measure
    int32_t classType = kClassNone;
    int32_t width = 0, height = 0;
    int32_t imageWidth = 0, imageHeight = 0;
    int32_t auxWidth = 0, auxHeight = 0;
    int32_t textWidth = 0, textHeight = 0;
    int32_t secondaryWidth = 0, secondaryHeight = 0;
    int32_t arrowWidth = 0;
    int32_t extraHeight = 0;
    CMenu* parentMenu = nullptr;     // the menu whose popup holds the item
    CBar* bar = nullptr;             // the bar that holds the item
    int32_t imageColumn = 0;
    uint8_t placed = 0;
    LPARAM lastPointer = 0;
    RECT imageRect = {}, textRect = {}, auxRect = {}, secondaryRect = {};
    ItemMouseHook mouseHook = nullptr;

protected:
    // Standard painting steps 4 to 8: the parts, then the image, the caption, the secondary
    // text and (in a popup, without image) the check mark, into the buffered DC.
    void DrawContent(HDC dc, const CommandRecord& record, const RECT& rect, int32_t offset, int32_t alignment,
                     int32_t textColour, int32_t bold);

private:
    LRESULT HandleHostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void OnHostMouseMove(HWND hwnd, LPARAM lParam, uint32_t commandFlags);
    void OnHostButtonDown(HWND hwnd, unsigned button);
    void OnHostButtonUp(HWND hwnd, LPARAM lParam, unsigned button);
    void RemoveTooltip();

    HWND toolOwner_ = nullptr;   // set while a tooltip tool is registered
};

// The plain push button: standard painting, its click gives UIM_COMMAND.
class CButton : public CUIItem {
public:
    CButton() { classType = kClassButton; }
    void Paint(HDC hdc, const RECT& rect) override;
};

// A new item of the class for a command type, or null for an unknown type; type 99 gives
// the object supplied (the command's data), which the caller does not own.
CUIItem* CreateItem(uint16_t type, void* custom);

// Where the pointer is, on the screen: while a host window handles a mouse message, the
// position that message carries (the event's own, not wherever the pointer got to since);
// otherwise the cursor position. False when neither is known.
bool ItemPointerPosition(POINT* screen);

// Mouse buttons for a message's own button plus every button that is down now.
uint32_t MouseButtonsNow(unsigned messageButton);
