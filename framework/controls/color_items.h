// Items that pick a value with the mouse, bound to a variable of the program through the
// command's data: a colour well that picks a colour from anywhere on the screen while the
// button is held, a palette of 16 cells that picks into the cell pressed, and a brush size
// dragged up and down. All three track the mouse themselves (CMD_OWNMOUSE) through the item's
// mouse hook and tell the owner (UIM_COMMAND) when the button is let go outside the item;
// over the item the click routing tells it.
#pragma once
#include "ui_item.h"

// Standard images drawn over the colour well (by its style byte) and behind the brush size.
enum : uint16_t { kImageColorWell = 61804, kImageColorWellPlain = 61805 };
// The program's cursor resource shown while picking from the screen.
constexpr int kPickCursorId = 50106;

class CColorItemBase : public CUIItem {
public:
    // 61447 when the command has no value pointer; else sets CMD_OWNMOUSE on the command.
    int OnCreate(const CommandRecord& record, HWND parent, HWND owner, CMenu* menu) override;

protected:
    virtual ItemMouseHook Hook() const = 0;
    // The standard frame of the colour items: background with rounded corners for the state,
    // the left column only the text height inside a popup. Returns the pressed offset.
    int32_t DrawFrame(HDC dc, const CommandRecord& record, const RECT& rect, int32_t* textColour, int32_t* alignment,
                      int32_t* bold);
    // The frame and the standard parts without the image (the item draws its own image over
    // them), then the parts laid out with the image's room. Returns the pressed offset;
    // textColour, when given, receives the state's text colour.
    int32_t DrawFrameWithoutImage(HDC dc, const CommandRecord& record, const RECT& rect, int32_t* textColour = nullptr);
    void* valuePointer = nullptr;
};

// The value is an int32 colour (0xAARRGGBB) followed by a style byte.
class CColor : public CColorItemBase {
public:
    CColor() { classType = kClassColor; }
    void MeasureContent(const CommandRecord& record, int orientation) override;
    void Paint(HDC hdc, const RECT& rect) override;

protected:
    ItemMouseHook Hook() const override { return MouseHook; }

private:
    static void MouseHook(HWND host, UINT message, WPARAM wParam, LPARAM lParam, CUIItem* item);
};

// The value is 18 int32: 16 cell colours (0xAARRGGBB), the colour under the pointer, the
// selected cell.
class CPalette : public CColorItemBase {
public:
    CPalette() { classType = kClassPalette; }
    void MeasureContent(const CommandRecord& record, int orientation) override;
    void Paint(HDC hdc, const RECT& rect) override;

    RECT cells[16] = {};   // of the last paint, row by row

protected:
    ItemMouseHook Hook() const override { return MouseHook; }

private:
    static void MouseHook(HWND host, UINT message, WPARAM wParam, LPARAM lParam, CUIItem* item);
};

// The value is three int32: value, minimum, maximum.
class CBrushSize : public CColorItemBase {
public:
    CBrushSize() { classType = kClassBrushSize; }
    ~CBrushSize() override;
    void MeasureContent(const CommandRecord& record, int orientation) override;
    void Paint(HDC hdc, const RECT& rect) override;

    int32_t lastValue = -1;     // the value drawn last
    int32_t lastLength = -1;    // the length of its text, which the big font was chosen for
    HFONT bigFont = nullptr;
    RECT measure = {};
    char text[16] = {};

protected:
    ItemMouseHook Hook() const override { return MouseHook; }

private:
    static void MouseHook(HWND host, UINT message, WPARAM wParam, LPARAM lParam, CUIItem* item);
};
