// Looking at the toolkit's items from a test in the same process.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>

#include "tools/uihost/process_objects.h"

class CUIItem;
class CFrameWindow;

// The text of the tooltip tool of a host window ("" when it has none).
std::string ToolText(HWND tip, HWND host);
// The framework window's status text with that key ("" when there is none).
std::string StatusText(const CFrameWindow& frame, int32_t id);
// A checksum of what the item paints into an off-screen bitmap of its size.
uint32_t PaintedHash(CUIItem* item);
// The colour at (x, y) of what the item paints.
COLORREF PaintedPixel(CUIItem* item, int x, int y);
