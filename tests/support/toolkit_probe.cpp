/*
 * Reads what toolkit items show from inside the test process: a tooltip tool's text, a frame's
 * status text by id, and what an item paints. Paint renders the item into an off-screen 32-bit DIB
 * filled first with a marker colour and copies the pixels out. PaintedHash takes a CRC-32 of those
 * pixels, and PaintedPixel picks one and converts it to a COLORREF.
 */
#include "toolkit_probe.h"

#include <commctrl.h>

#include <vector>

#include "framework/controls/ui_item.h"
#include "framework/core/crc32.h"
#include "framework/window/frame_window.h"

// The tool is looked up by the host's window handle (TTF_IDISHWND). Its text is converted to the
// ANSI code page, so characters the code page lacks come back substituted.
std::string ToolText(HWND tip, HWND host) {
    // The narrow message hands out at most 80 characters of a tool's text: ask in UTF-16.
    wchar_t text[1024] = L"";
    TTTOOLINFOW tool = {};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = host;
    tool.uId = reinterpret_cast<UINT_PTR>(host);
    tool.lpszText = text;
    // For TTM_GETTEXTW, wParam is the buffer length in characters, not bytes.
    SendMessageW(tip, TTM_GETTEXTW, sizeof(text) / sizeof(text[0]), reinterpret_cast<LPARAM>(&tool));
    char narrow[1024] = "";
    WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof(narrow), nullptr, nullptr);
    return narrow;
}

// Linear search that returns the first entry with the id. An absent id and an empty text both give
// "".
std::string StatusText(const CFrameWindow& frame, int32_t id) {
    for (int i = 0; i < frame.statusTexts.Count(); ++i)
        if (frame.statusTexts[i].id == id) return frame.statusTexts[i].text;
    return "";
}

namespace {

// Paints the item into a 32-bit top-down bitmap prefilled with a marker colour.
std::vector<uint32_t> Paint(CUIItem* item, int* width) {
    // Takes the host window's client area when there is one, otherwise the item's own size.
    RECT client = {0, 0, item->width, item->height};
    if (item->hostWindow) GetClientRect(item->hostWindow, &client);
    *width = client.right;
    std::vector<uint32_t> pixels;
    // A zero or negative size gives an empty vector, with width set to that client width.
    if (client.right <= 0 || client.bottom <= 0) return pixels;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = client.right;
    // A negative height makes the DIB top-down, so pixel (x, y) sits at index y * width + x.
    info.bmiHeader.biHeight = -client.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (dc && bitmap) {
        HGDIOBJ previous = SelectObject(dc, bitmap);
        const size_t count = static_cast<size_t>(client.right) * client.bottom;
        // Pixels the item leaves unpainted keep a known value, so the hash is the same from run to
        // run.
        for (size_t i = 0; i < count; ++i) static_cast<uint32_t*>(bits)[i] = 0x00A5A5A5;
        item->Paint(dc, client);
        // GDI may batch drawing calls, so it is flushed before the bits are read.
        GdiFlush();
        pixels.assign(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + count);
        SelectObject(dc, previous);
    }
    if (bitmap) DeleteObject(bitmap);
    if (dc) DeleteDC(dc);
    return pixels;
}

}  // namespace

uint32_t PaintedHash(CUIItem* item) {
    int width = 0;
    const std::vector<uint32_t> pixels = Paint(item, &width);
    // An item with no area hashes to 0.
    return pixels.empty() ? 0 : Crc32(pixels.data(), pixels.size() * sizeof(uint32_t));
}

COLORREF PaintedPixel(CUIItem* item, int x, int y) {
    int width = 0;
    const std::vector<uint32_t> pixels = Paint(item, &width);
    // For example, width 100 and (3, 2) give index 203. Any point outside the painted area returns
    // CLR_INVALID.
    const size_t at = static_cast<size_t>(y) * width + x;
    if (x < 0 || y < 0 || x >= width || at >= pixels.size()) return CLR_INVALID;
    const uint32_t p = pixels[at];
    // The DIB stores 0x00RRGGBB, while RGB builds 0x00BBGGRR, so the channels are pulled apart and
    // swapped.
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}
