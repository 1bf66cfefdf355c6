/*
 * Implements three items that set a program variable with the mouse: a colour well, a 16-cell
 * palette and a brush size. They share a base that takes the variable's address from the command
 * record's data. OnCreate stores that pointer, marks the command CMD_OWNMOUSE and installs the
 * subclass's static hook. From then on the hook writes the variable directly and repaints the host
 * at once, and Paint reads the same variable on each paint. A release outside the item sends
 * UIM_COMMAND to the owner. Brush drags are kept in file-level state, so only one brush item drags
 * at a time.
 */
#include "color_items.h"

#include "../core/application.h"
#include "colors.h"
#include "item_values.h"
#include "painter.h"

namespace {

constexpr int32_t kWellImageSize = 16;
// MeasureContent subtracts two spacing units from each of these, so the palette's outer size stays
// this value whatever the painter's spacing.
constexpr int32_t kPaletteWidth = 82, kPaletteHeight = 22;
// Value of g_brushStartY when no drag is running; a press replaces it with a real pointer Y, and a
// release or the dragging item's destructor restores it.
constexpr int32_t kNoDrag = -66666;

// The brush-size drag: where the pointer was pressed, and the value then.
int32_t g_brushStartY = kNoDrag;
int32_t g_brushStartValue = 0;
// The brush item that owns the drag. Moves are ignored by every other brush item, and the
// destructor clears this so a deleted item is not left as the dragger.
CBrushSize* g_brushDragging = nullptr;

// Falls back to the executable's handle when the application has no instance, so the pick cursor
// resource can still be looked up.
HINSTANCE Module() { return App().instance ? App().instance : GetModuleHandleA(nullptr); }

// The pointer as the message being handled has it, as the click routing sees it: the hooks and
// the routing agree on whether a release was over the item, so one of them tells the owner.
bool CursorOver(HWND window) {
    POINT cursor;
    // WindowFromPoint gives the topmost window at the point, so a window lying over the host
    // counts as not over it.
    return window && ItemPointerPosition(&cursor) && WindowFromPoint(cursor) == window;
}

bool Enabled(const CUIItem* item) {
    CommandRecord record;
    // GetCommand returns 0 on success; a command that cannot be found counts as disabled.
    return App().commands.GetCommand(item->commandId, &record) == 0 && (record.flags & CMD_ENABLED);
}

// The colour of the screen under the pointer, as 0xAARRGGBB.
uint32_t ScreenColourAtCursor() {
    POINT cursor;
    // With no pointer position the result is opaque black.
    if (!ItemPointerPosition(&cursor)) return WithAlpha(0, 255);
    HDC screen = GetDC(nullptr);
    // A failed screen DC or a CLR_INVALID pixel both become 0, and alpha is forced to 255, so the
    // result is always opaque.
    const COLORREF pixel = screen ? GetPixel(screen, cursor.x, cursor.y) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return WithAlpha(pixel == CLR_INVALID ? 0 : pixel, 255);
}

void SetPickCursor() {
    // Falls back to the system cross cursor when the program has no such resource.
    HCURSOR cursor = LoadCursorA(Module(), MAKEINTRESOURCEA(kPickCursorId));
    SetCursor(cursor ? cursor : LoadCursor(nullptr, IDC_CROSS));
}

void RepaintNow(HWND host) {
    // Invalidated without erasing, then UpdateWindow paints at once rather than when the queue
    // empties, so the picked colour follows the pointer while it moves.
    InvalidateRect(host, nullptr, FALSE);
    UpdateWindow(host);
}

bool IsButtonUp(UINT message) { return message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP; }
bool IsButtonDown(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

// The release outside the item: over it the click routing tells the owner instead.
void CommandOnReleaseOutside(HWND host, UINT message, CUIItem* item) {
    if (IsButtonUp(message) && !CursorOver(host)) SendMessageA(item->ownerWindow, UIM_COMMAND, item->commandId, 0);
}

}  // namespace

// The variable belongs to the program; the item only keeps its address. Without one, the hook is
// not installed and CMD_OWNMOUSE is not set.
int CColorItemBase::OnCreate(const CommandRecord& record, HWND, HWND, CMenu*) {
    valuePointer = reinterpret_cast<void*>(record.data);
    if (!valuePointer) return kErrorUnknownCommand;
    App().commands.SetFlags(commandId, record.flags | CMD_OWNMOUSE);
    // Hook is virtual, so each subclass installs its own static MouseHook here.
    SetMouseHook(Hook());
    return 0;
}

int32_t CColorItemBase::DrawFrame(HDC dc, const CommandRecord& record, const RECT& rect, int32_t* textColour,
                                  int32_t* alignment, int32_t* bold) {
    CPainter& painter = App().painter;
    int32_t kind;
    // GetDrawState chooses the background kind and the text style from the flags, and returns the
    // pressed offset used to shift the drawing.
    const int32_t offset = GetDrawState(record.flags, &kind, textColour, alignment, bold);
    painter.DrawBackground(dc, rect, kind, kind != kBackgroundParent ? kCornersAll : 0, InPopup() ? textHeight : 0, -1,
                           -1, -1);
    return offset;
}

int32_t CColorItemBase::DrawFrameWithoutImage(HDC dc, const CommandRecord& record, const RECT& rect,
                                              int32_t* textColourOut) {
    int32_t textColour, alignment, bold;
    const int32_t offset = DrawFrame(dc, record, rect, &textColour, &alignment, &bold);
    if (textColourOut) *textColourOut = textColour;
    // imageWidth is zeroed only for DrawContent, so no standard image is drawn. It is restored
    // before LayoutParts so that imageRect still reserves room where the item paints its own
    // image; swapping these steps would leave no image rectangle.
    const int32_t savedImage = imageWidth;
    imageWidth = 0;
    DrawContent(dc, record, rect, offset, alignment, textColour, bold);
    imageWidth = savedImage;
    LayoutParts(rect, offset, alignment, InPopup());
    return offset;
}

// ---- Colour well ----

void CColor::MeasureContent(const CommandRecord&, int) { imageWidth = imageHeight = kWellImageSize; }

void CColor::Paint(HDC hdc, const RECT& rect) {
    CApplication& app = App();
    CPainter& painter = app.painter;
    CommandRecord record = {};
    // A command that cannot be found is drawn with flags 0, so the well looks disabled.
    if (app.commands.GetCommand(commandId, &record) != 0) record.flags = 0;
    PaintBuffer buffer;
    HDC dc = hdc;
    // BeginBuffer may swap dc for a buffer DC; from here on everything draws into dc and EndBuffer
    // copies it out.
    painter.BeginBuffer(&buffer, &dc, rect.right + 1, rect.bottom + 1);
    // The well is drawn below, its image over it.
    const int32_t o = DrawFrameWithoutImage(dc, record, rect);

    const uint32_t* value = static_cast<const uint32_t*>(valuePointer);
    const bool enabled = (record.flags & CMD_ENABLED) != 0;
    {
        // SwapRedBlue turns the value's RGB order into GDI's COLORREF order; a disabled well, or
        // one with no value, shows the face colour.
        const COLORREF fill = enabled && value ? SwapRedBlue(value[0]) : painter.colours[kColourFace];
        // NULL_PEN leaves the circle without an outline, and DC_BRUSH lets SetDCBrushColor set the
        // fill without creating a brush.
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
        SetDCBrushColor(dc, fill);
        // A circle inset by the pressed offset: with height 22 and offset 0 it spans 2 to 21, 19
        // pixels wide.
        Ellipse(dc, o + 2, o + 2, height + o - 1, height + o - 1);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
    }
    // The style byte is the first byte after the colour; 0 selects the plain well image.
    const uint8_t style = value ? *reinterpret_cast<const uint8_t*>(value + 1) : 0;
    painter.DrawImage(dc, style == 0 ? kImageColorWellPlain : kImageColorWell, record.flags, imageRect);
    painter.EndBuffer(&buffer);
}

void CColor::MouseHook(HWND host, UINT message, WPARAM, LPARAM, CUIItem* item) {
    CColor* well = static_cast<CColor*>(item);
    if (!well->valuePointer || !Enabled(item)) return;
    // Each move with the pointer off the item overwrites the variable with the screen colour under
    // it.
    if (message == WM_MOUSEMOVE && !CursorOver(host)) {
        SetPickCursor();
        *static_cast<uint32_t*>(well->valuePointer) = ScreenColourAtCursor();
        RepaintNow(host);
    }
    CommandOnReleaseOutside(host, message, item);
}

// ---- Palette ----

void CPalette::MeasureContent(const CommandRecord&, int orientation) {
    // Example: with a spacing unit of 2 the area is 78 by 18; vertically it is swapped to 18 by
    // 78.
    const int32_t u = App().painter.spacingUnit;
    auxWidth = kPaletteWidth - 2 * u;
    auxHeight = kPaletteHeight - 2 * u;
    if (orientation == kOrientationVertical) {
        const int32_t w = auxWidth;
        auxWidth = auxHeight;
        auxHeight = w;
    }
}

void CPalette::Paint(HDC hdc, const RECT& rect) {
    CApplication& app = App();
    CPainter& painter = app.painter;
    CommandRecord record = {};
    if (app.commands.GetCommand(commandId, &record) != 0) record.flags = 0;
    PaintBuffer buffer;
    HDC dc = hdc;
    painter.BeginBuffer(&buffer, &dc, rect.right + 1, rect.bottom + 1);
    int32_t kind, textColour, alignment, bold;
    GetDrawState(record.flags, &kind, &textColour, &alignment, &bold);
    DrawFrame(dc, record, rect, &textColour, &alignment, &bold);
    // Offset 0: the palette does not shift when pressed, unlike the well and the brush size.
    LayoutParts(rect, 0, alignment, InPopup());

    const int32_t u = painter.spacingUnit;
    // The cell area reaches one spacing unit beyond auxRect, moved right by one unit inside a
    // popup.
    RECT area = {auxRect.left - u, auxRect.top - u, auxRect.right + u, auxRect.bottom + u};
    if (InPopup()) OffsetRect(&area, u, 0);
    // Only a parent-coloured background gets an outline around the cells.
    if (kind == kBackgroundParent) painter.Box(dc, area, painter.colours[kColourDisabledMark], CLR_INVALID);
    area = CPainter::Deflate(area);
    PartRect parts[kPaletteCells];
    // PaletteCells splits the area into the cells and returns the column count, which gives each
    // cell its column and row below.
    const int columns = PaletteCells(PartRect{area.left, area.top, area.right, area.bottom}, parts);
    const uint32_t* colours = static_cast<const uint32_t*>(valuePointer);
    const bool enabled = (record.flags & CMD_ENABLED) != 0;
    for (int k = 0; k < kPaletteCells; ++k) {
        // Stored for the mouse hook's hit test, so a press is matched against the cells as last
        // painted.
        cells[k] = RECT{parts[k].left, parts[k].top, parts[k].right, parts[k].bottom};
        const int i = k % columns, j = k / columns;
        COLORREF colour;
        if (enabled && colours) colour = SwapRedBlue(colours[k]);
        else colour = painter.colours[(i + j) % 2 == 0 ? kColourDisabledLight : kColourDisabledDark];
        painter.Box(dc, cells[k], colour, colour);
    }
    painter.EndBuffer(&buffer);
}

void CPalette::MouseHook(HWND host, UINT message, WPARAM, LPARAM, CUIItem* item) {
    CPalette* palette = static_cast<CPalette*>(item);
    uint32_t* block = static_cast<uint32_t*>(palette->valuePointer);
    if (!block || !Enabled(item)) return;
    // The 18th int32 of the block holds the selected cell index.
    int32_t& selected = *reinterpret_cast<int32_t*>(block + 17);
    if (message == WM_MOUSEMOVE) {
        // The colour under the pointer is written to the 17th entry on every move, over the item
        // or not.
        block[16] = ScreenColourAtCursor();
        if (!CursorOver(host)) {
            SetPickCursor();
            // The selected cell comes from the program: only a real cell is written.
            if (selected >= 0 && selected < kPaletteCells) block[selected] = block[16];
            RepaintNow(host);
        }
    } else if (IsButtonDown(message)) {
        POINT cursor;
        // The press is converted to the host's client coordinates and matched against the cells of
        // the last paint; a press on no cell (-1) keeps the previous selection.
        if (ItemPointerPosition(&cursor) && ScreenToClient(host, &cursor)) {
            PartRect parts[kPaletteCells];
            for (int k = 0; k < kPaletteCells; ++k)
                parts[k] = PartRect{palette->cells[k].left, palette->cells[k].top, palette->cells[k].right,
                                    palette->cells[k].bottom};
            const int cell = PaletteCellAt(parts, cursor.x, cursor.y);
            if (cell >= 0) selected = cell;
        }
    }
    CommandOnReleaseOutside(host, message, item);
}

// ---- Brush size ----

CBrushSize::~CBrushSize() {
    // If this item owned the drag, the drag state is cleared, so a later move does not reach a
    // deleted object.
    if (g_brushDragging == this) {
        g_brushDragging = nullptr;
        g_brushStartY = kNoDrag;
    }
    // The big font is owned by the item and freed with it.
    if (bigFont) DeleteObject(bigFont);
}

void CBrushSize::MeasureContent(const CommandRecord&, int) { imageWidth = imageHeight = kWellImageSize; }

void CBrushSize::Paint(HDC hdc, const RECT& rect) {
    CApplication& app = App();
    CPainter& painter = app.painter;
    CommandRecord record = {};
    if (app.commands.GetCommand(commandId, &record) != 0) record.flags = 0;
    PaintBuffer buffer;
    HDC dc = hdc;
    painter.BeginBuffer(&buffer, &dc, rect.right + 1, rect.bottom + 1);
    int32_t textColour;
    DrawFrameWithoutImage(dc, record, rect, &textColour);

    const int32_t* value = static_cast<const int32_t*>(valuePointer);
    const int32_t current = value ? value[0] : 0;
    // The text is rebuilt only when the value differs from the one drawn last.
    if (current != lastValue) {
        wsprintfA(text, "%d", (int)current);
        lastValue = current;
    }
    const int32_t length = lstrlenA(text);
    // A smaller font only when the number of digits changes.
    if (length != lastLength) {
        lastLength = length;
        const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
        // Heavy Arial from 12 points down to 3 points, keeping the first size whose digits fit
        // within width minus 6 and height minus 2; if none fits, the 3-point font stays. The stock
        // font is selected before deleting the old font, so a font still selected in the DC is
        // never deleted.
        for (int points = 12; points >= 3; --points) {
            SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
            if (bigFont) DeleteObject(bigFont);
            bigFont = CreateFontA(-MulDiv(points, dpi, 72), 0, 0, 0, 800, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
            // If creation fails, bigFont stays null and no digits are drawn.
            if (!bigFont) break;
            SelectObject(dc, bigFont);
            measure = RECT{0, 0, 0, 0};
            DrawTextA(dc, text, -1, &measure, DT_CALCRECT | DT_NOCLIP);
            // measure keeps the chosen size's text extent, which later centres the digits.
            if (measure.right < width - 6 && measure.bottom < height - 2) break;
        }
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    }
    painter.DrawImage(dc, kImageColorWell, record.flags, imageRect);
    if (bigFont) {
        // Centred on the image; as large as the digits, so that none is cut.
        const int32_t cx = (imageRect.left + imageRect.right) / 2, cy = (imageRect.top + imageRect.bottom) / 2;
        // Half the text size rounded up, plus one: a 15 by 20 extent gives an 18 by 22 box around
        // the centre.
        const int32_t hw = (measure.right + 1) / 2 + 1, hh = (measure.bottom + 1) / 2 + 1;
        const RECT digits = {cx - hw, cy - hh, cx + hw, cy + hh};
        HFONT uiFont = painter.uiFont;
        // DrawTextFormatted draws with painter.uiFont, so the big font is put in for this one call
        // and the original is restored afterwards.
        painter.uiFont = bigFont;
        painter.DrawTextFormatted(dc, "%s", (uint32_t)textColour, digits, 1, 0, text);
        painter.uiFont = uiFont;
        // The stock font is selected back so bigFont is not left selected in the DC when it is
        // later deleted.
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    }
    painter.EndBuffer(&buffer);
}

void CBrushSize::MouseHook(HWND host, UINT message, WPARAM wParam, LPARAM, CUIItem* item) {
    CBrushSize* brush = static_cast<CBrushSize*>(item);
    int32_t* value = static_cast<int32_t*>(brush->valuePointer);
    if (!value) return;
    POINT cursor = {0, 0};
    switch (message) {
        case WM_LBUTTONDOWN:
            // The press records the start Y and the value of that moment; each later move is
            // measured from these, not from the previous move.
            if (Enabled(item) && ItemPointerPosition(&cursor)) {
                g_brushStartY = cursor.y;
                g_brushStartValue = value[0];
                g_brushDragging = brush;
            }
            break;
        case WM_MOUSEMOVE:
            // Only the item that started the drag reacts, and only while the left button is held.
            if (g_brushDragging == brush && g_brushStartY != kNoDrag && (wParam & MK_LBUTTON) &&
                ItemPointerPosition(&cursor)) {
                // BrushSizeValue gets the distance moved from the start, the start value, and the
                // second and third entries as bounds. The variable changes and the host repaints
                // only when the result differs.
                const int32_t next = BrushSizeValue(g_brushStartY, cursor.y, g_brushStartValue, value[1], value[2]);
                if (next != value[0]) {
                    value[0] = next;
                    RepaintNow(host);
                }
            }
            break;
        case WM_LBUTTONUP:
            // Every left release ends the drag, even one whose press was not on this item.
            g_brushStartY = kNoDrag;
            g_brushDragging = nullptr;
            // One command per change: over the item the click routing sends it.
            if (!CursorOver(host)) SendMessageA(brush->ownerWindow, UIM_COMMAND, brush->commandId, 0);
            break;
        default:
            break;
    }
}
