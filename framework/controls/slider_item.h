// A horizontal value slider bound to three int32 of the program (value, minimum, maximum) that
// the command's data points at. A press beside the thumb moves the value one step towards the
// press; dragging the thumb sets it; each change is told to the owner as UIM_COMMAND with
// lParam 1.
#pragma once
#include "ui_item.h"

class CSlider : public CUIItem {
public:
    CSlider() { classType = kClassSlider; }
    ~CSlider() override;

    // 61447 when the command has no value pointer.
    int OnCreate(const CommandRecord& record, HWND parent, HWND owner, CMenu* menu) override;
    void MeasureContent(const CommandRecord& record, int orientation) override;
    void Paint(HDC hdc, const RECT& rect) override;

    int32_t* value = nullptr;   // value, minimum, maximum
    RECT thumb = {};            // where the last paint drew the thumb, for hit tests

private:
    static void MouseHook(HWND host, UINT message, WPARAM wParam, LPARAM lParam, CUIItem* item);
    void SetValue(int32_t next);
};
