// A label item: the command's image and caption, where the caption may start with "#" and an
// image id (drawn in front of the text) and "@" and a percentage (drawn as a bar after it).
#pragma once
#include "ui_item.h"

class CStatic : public CUIItem {
public:
    CStatic() { classType = kClassStatic; }
    void Paint(HDC hdc, const RECT& rect) override;
    // A stretched label fills whatever its bar gives it: it repaints at its new size at once.
    void OnSize() override;
};
