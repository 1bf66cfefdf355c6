// A spacer between items: 6 pixels with an etched line across the middle, or (CMD_SPLIT) a
// blank gap of 3.
#pragma once
#include "ui_item.h"

class CSeparator : public CUIItem {
public:
    void Measure(const CommandRecord& record, int orientation) override;
    void Paint(HDC hdc, const RECT& rect) override;
};
