/*
 * Draws the framework's controls with GDI and keeps the colour table, fonts, icons and scratch
 * bitmap this needs inside a CPainter. Initialise makes a 16 x 16 scratch DIB and the system
 * fonts, and LoadThemeAndFont then fills the colour table from theme, system or custom colours and
 * picks the UI fonts that the text and shape methods use. Images are kept sorted by id and loaded
 * only when first needed; owner-drawn ones are sized and drawn by a window through UIM_DRAWIMAGE.
 * Backgrounds that must show through ask the parent window to paint into the DC, and RoundCorners
 * blends those pixels with the item's own in the scratch bitmap. BeginBuffer and EndBuffer bracket
 * buffered painting, and paintedWindow records the real window between the two calls.
 */
#include "painter.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "../core/application.h"
#include "../core/command_table.h"
#include "../core/framework_records.h"
#include "../core/scoped_handles.h"
#include "../core/system_dialogs.h"
#include "../core/sorted_search.h"
#include "../window/frame_window.h"
#include "ui_messages.h"

namespace {

// The limit applies to each of the two text-size caches (normal and bold). On reaching it,
// MeasureText empties that whole cache rather than dropping single entries.
constexpr size_t kMaxCachedTextSizes = 4096;

// Sent to the parent of an item: paint your background into wParam's DC, shifted so that
// the point lParam (x, y as signed 16-bit) of your client area lands at the DC's origin.
constexpr UINT kPaintBackgroundMessage = UIM_PAINTBACKGROUND;

// The non-client metrics with the padded border width. A system that does not know that
// size fails the call, and the fixed fallback fonts are used.
constexpr UINT kMetricsSize = 344;
static_assert(sizeof(NONCLIENTMETRICSA) == kMetricsSize, "metrics layout");

// Text is cut by vsnprintf to at most one less than this many characters, leaving room for the
// terminator.
constexpr int kTextBufferSize = 1040;

static_assert(kSysActiveCaption == COLOR_ACTIVECAPTION && kSysInactiveCaption == COLOR_INACTIVECAPTION &&
                  kSysMenu == COLOR_MENU && kSysWindow == COLOR_WINDOW && kSysMenuText == COLOR_MENUTEXT &&
                  kSysHighlight == COLOR_HIGHLIGHT && kSysHighlightText == COLOR_HIGHLIGHTTEXT &&
                  kSysBtnFace == COLOR_BTNFACE && kSysBtnShadow == COLOR_BTNSHADOW && kSysGrayText == COLOR_GRAYTEXT &&
                  kSysBtnHighlight == COLOR_BTNHIGHLIGHT && kSys3DLight == COLOR_3DLIGHT &&
                  kSysGradientActiveCaption == COLOR_GRADIENTACTIVECAPTION &&
                  kSysGradientInactiveCaption == COLOR_GRADIENTINACTIVECAPTION,
              "the colour math numbers system colours as the system does");

class Library {
public:
    // A null module means loading failed. Both Get and the bool conversion check for it, so a
    // missing library only makes lookups return null.
    explicit Library(const char* name) : module_(LoadLibraryA(name)) {}
    ~Library() {
        if (module_) FreeLibrary(module_);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    template <typename Fn>
    Fn Get(const char* name) const {
        // The cast goes through void* so that the FARPROC result can become any function pointer
        // type Fn. It yields null when the module or the export is absent.
        return module_ ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module_, name))) : nullptr;
    }
    explicit operator bool() const { return module_ != nullptr; }

private:
    HMODULE module_;
};

// The visual style's colours, when the theme library is there and a theme is active.
// Every function is looked up at run time: a system without them keeps the system colours.
bool ReadThemeColours(const char* libraryName, ThemeColours* out) {
    // A null or empty library name means that theme colours are not wanted.
    if (!libraryName || !*libraryName) return false;
    using IsThemeActiveFn = BOOL(WINAPI*)();
    using OpenThemeDataFn = HANDLE(WINAPI*)(HWND, LPCWSTR);
    using GetThemeSysColorFn = COLORREF(WINAPI*)(HANDLE, int);
    using CloseThemeDataFn = HRESULT(WINAPI*)(HANDLE);
    Library library(libraryName);
    if (!library) return false;
    auto isThemeActive = library.Get<IsThemeActiveFn>("IsThemeActive");
    auto openThemeData = library.Get<OpenThemeDataFn>("OpenThemeData");
    auto getThemeSysColor = library.Get<GetThemeSysColorFn>("GetThemeSysColor");
    auto closeThemeData = library.Get<CloseThemeDataFn>("CloseThemeData");
    // CloseThemeData is not required. Without it the theme handle is simply not closed, and the
    // colours are still used.
    if (!isThemeActive || !openThemeData || !getThemeSysColor) return false;
    if (!isThemeActive()) return false;
    HANDLE theme = openThemeData(nullptr, L"WINDOW");
    if (!theme) return false;
    out->base.activeCaption = getThemeSysColor(theme, COLOR_ACTIVECAPTION);
    out->base.inactiveCaption = getThemeSysColor(theme, COLOR_INACTIVECAPTION);
    out->base.highlight = getThemeSysColor(theme, COLOR_HIGHLIGHT);
    out->base.menuText = getThemeSysColor(theme, COLOR_MENUTEXT);
    out->base.highlightedText = getThemeSysColor(theme, COLOR_HIGHLIGHTTEXT);
    out->gradientActiveCaption = getThemeSysColor(theme, COLOR_GRADIENTACTIVECAPTION);
    out->gradientInactiveCaption = getThemeSysColor(theme, COLOR_GRADIENTINACTIVECAPTION);
    // The theme handle is closed here, before `library` is destroyed at return, so it never
    // outlives the library that made it.
    if (closeThemeData) closeThemeData(theme);
    return true;
}

class WindowsSystemColours final : public ISystemColours {
public:
    Colour SysColour(int index) override { return GetSysColor(index); }
    // If the system query fails, flat captions are assumed.
    bool GradientCaptions() override {
        BOOL on = FALSE;
        if (!SystemParametersInfoA(SPI_GETGRADIENTCAPTIONS, 0, &on, 0)) return false;
        return on != FALSE;
    }
};

// The LOGFONT comes by value, so the caller's copy keeps its own weight and angles while only this
// copy is changed before the font is created.
HFONT MakeFont(LOGFONTA font, LONG weight, LONG escapement, LONG orientation, BYTE outPrecision) {
    font.lfWeight = weight;
    font.lfEscapement = escapement;
    font.lfOrientation = orientation;
    font.lfOutPrecision = outPrecision;
    return CreateFontIndirectA(&font);
}

// The handle is cleared after deletion, so calling this twice, or on a null font, does nothing
// harmful.
void DeleteFont(HFONT* font) {
    if (*font) DeleteObject(*font);
    *font = nullptr;
}

// Both icons are reset to null, so a later LoadEntry or Release can call this again on the same
// entry.
void DestroyIcons(ImageEntry* entry) {
    if (entry->normal) DestroyIcon(entry->normal);
    if (entry->disabled) DestroyIcon(entry->disabled);
    entry->normal = nullptr;
    entry->disabled = nullptr;
}

// Clamps into the 16-bit size fields. For example, -3 becomes 0 and 70000 becomes 65535.
uint16_t ToSize(long long v) { return (uint16_t)(v < 0 ? 0 : (v > 0xFFFF ? 0xFFFF : v)); }

void Line(HDC hdc, COLORREF colour, int x0, int y0, int x1, int y1) {
    GdiObject pen(CreatePen(PS_SOLID, 1, colour));
    Selected selected(hdc, pen.get());
    MoveToEx(hdc, x0, y0, nullptr);
    LineTo(hdc, x1, y1);
}

void FilledPolygon(HDC hdc, COLORREF colour, const POINT* points, int count) {
    GdiObject pen(CreatePen(PS_SOLID, 1, colour));
    GdiObject brush(CreateSolidBrush(colour));
    Selected selectedPen(hdc, pen.get());
    Selected selectedBrush(hdc, brush.get());
    Polygon(hdc, points, count);
}

// The window a DC paints and that window's position in its parent's client area.
struct PaintTarget {
    HWND window;
    HWND parent;
    POINT offset;
};

// The painted window comes from the DC. A memory DC from BeginBuffer has no window, so
// paintedWindow takes its place. The offset starts at (0, 0) and becomes the window's client
// origin in the parent's client coordinates.
PaintTarget FindPaintTarget(HWND parent, HDC hdc, HWND paintedWindow) {
    PaintTarget target = {WindowFromDC(hdc), parent, {0, 0}};
    if (!target.window) target.window = paintedWindow;
    if (!target.parent && target.window) target.parent = GetParent(target.window);
    if (target.window && target.parent) MapWindowPoints(target.window, target.parent, &target.offset, 1);
    return target;
}

// Each value is cut to signed 16 bits so the receiver can read a negative offset back. For
// example, x = -5 packs as 0xFFFB in the low word. Values beyond ±32767 wrap.
LPARAM PackPoint(int x, int y) { return (LPARAM)MAKELONG((WORD)(SHORT)x, (WORD)(SHORT)y); }

// Corner blending: per pixel of the 3 x 3 block (row-major), weight in percent, source
// flag (0: pixel A from the parent's background, 1: from the item) and pixels A and B.
struct CornerTable {
    int flag;
    uint8_t entries[9][4];
};

// Each entry is read by RoundCorners as weight, source flag, pixel A index and pixel B index,
// where an index n means row n / 3 and column n % 3 of the 3 x 3 block.
const CornerTable kCorners[4] = {
    {kCornerTopLeft,
     {{5, 0, 0, 0}, {30, 0, 1, 1}, {55, 0, 2, 2}, {30, 0, 3, 3}, {45, 1, 4, 3}, {20, 1, 5, 2}, {55, 0, 6, 6},
      {20, 1, 7, 6}, {0, 1, 8, 8}}},
    {kCornerBottomLeft,
     {{55, 0, 0, 0}, {20, 1, 1, 0}, {0, 1, 2, 2}, {30, 0, 3, 3}, {45, 1, 4, 3}, {20, 1, 5, 8}, {5, 0, 6, 6},
      {30, 0, 7, 7}, {55, 0, 8, 8}}},
    {kCornerTopRight,
     {{55, 0, 0, 0}, {30, 0, 1, 1}, {5, 0, 2, 2}, {20, 1, 3, 0}, {45, 1, 4, 5}, {30, 0, 5, 5}, {0, 1, 6, 6},
      {20, 1, 7, 8}, {55, 0, 8, 8}}},
    {kCornerBottomRight,
     {{0, 1, 0, 0}, {20, 1, 1, 2}, {55, 0, 2, 2}, {20, 1, 3, 6}, {45, 1, 4, 5}, {30, 0, 5, 5}, {55, 0, 6, 6},
      {30, 0, 7, 7}, {5, 0, 8, 8}}},
};

}  // namespace

PaintBuffer::~PaintBuffer() { Free(); }

// The old bitmap is selected back before the DC is deleted, so the buffer's bitmap is no longer
// selected anywhere when it is freed. All fields are reset, so Free can be called again safely.
void PaintBuffer::Free() {
    if (memory_) {
        if (previous_) SelectObject(memory_, previous_);
        DeleteDC(memory_);
    }
    if (bitmap_) DeleteObject(bitmap_);
    target_ = nullptr;
    memory_ = nullptr;
    bitmap_ = nullptr;
    previous_ = nullptr;
    width_ = height_ = 0;
}

CPainter::~CPainter() { Release(); }

// The UI fonts are freed before the system fonts because they may be the very same handles.
// FreeUIFonts deletes only the fonts it owns and leaves the shared ones for the DeleteFont calls
// below.
void CPainter::Release() {
    // Each cached icon pair is destroyed before the list is emptied. Entries keep no other GDI
    // objects.
    for (int i = 0; i < images_.Count(); ++i) DestroyIcons(&images_[i]);
    images_.Clear();
    if (scratchDC) {
        if (previousBitmap) SelectObject(scratchDC, previousBitmap);
        DeleteDC(scratchDC);
    }
    if (scratchBitmap) DeleteObject(scratchBitmap);
    scratchDC = nullptr;
    scratchBitmap = nullptr;
    previousBitmap = nullptr;
    scratchBits = nullptr;
    FreeUIFonts();
    DeleteFont(&systemFont);
    DeleteFont(&systemBoldFont);
    DeleteFont(&systemVerticalFont);
    textHeight = 0;
    spacingUnit = 0;
}

// Release runs first so that calling Initialise again does not leak the previous scratch bitmap,
// fonts or images.
int CPainter::Initialise() {
    Release();
    {
        WindowDC screen(nullptr);
        scratchDC = CreateCompatibleDC(screen.get());
        scratchHeader = {};
        scratchHeader.biSize = sizeof(BITMAPINFOHEADER);
        scratchHeader.biWidth = 16;
        // A negative height makes the DIB top-down. Row 0 is then the top row, and each row is 16
        // x 4 = 64 bytes, which is the stride that RoundCorners' pixel lambda assumes.
        scratchHeader.biHeight = -16;
        scratchHeader.biPlanes = 1;
        scratchHeader.biBitCount = 32;
        scratchHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        scratchBitmap = CreateDIBSection(screen.get(), reinterpret_cast<BITMAPINFO*>(&scratchHeader), DIB_RGB_COLORS,
                                         &bits, nullptr, 0);
        // scratchBits is kept only when the section exists. RoundCorners checks it before writing
        // pixels directly.
        scratchBits = scratchBitmap ? static_cast<uint8_t*>(bits) : nullptr;
        if (scratchDC && scratchBitmap) previousBitmap = SelectObject(scratchDC, scratchBitmap);
        int dpi = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSX) : 0;
        // The scale is horizontal DPI over 96. For example, 120 DPI gives 1.25. Without a screen
        // DC, 1.0 is used.
        dpiScale = dpi > 0 ? dpi / 96.0 : 1.0;
    }

    NONCLIENTMETRICSA metrics;
    memset(&metrics, 0, sizeof(metrics));
    metrics.cbSize = kMetricsSize;
    // When the call fails, the face name is cleared so that the fixed fallback fonts below are
    // chosen.
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, kMetricsSize, &metrics, 0)) metrics.lfMessageFont.lfFaceName[0] = 0;
    if (metrics.lfMessageFont.lfFaceName[0]) {
        systemFont = CreateFontIndirectA(&metrics.lfMenuFont);
        systemBoldFont = MakeFont(metrics.lfMenuFont, 600, metrics.lfMenuFont.lfEscapement,
                                  metrics.lfMenuFont.lfOrientation, metrics.lfMenuFont.lfOutPrecision);
        // Escapement and orientation are in tenths of a degree, so -900 turns the text by 90
        // degrees. TrueType-only output precision is asked for because rotation needs an outline
        // font.
        systemVerticalFont = MakeFont(metrics.lfMenuFont, 400, -900, -900, OUT_TT_ONLY_PRECIS);
    } else {
        LOGFONTA font = {};
        font.lfHeight = 14;
        strcpy(font.lfFaceName, "MS Shell Dlg");
        systemFont = MakeFont(font, 400, 0, 0, 0);
        systemBoldFont = MakeFont(font, 700, 0, 0, 0);
        systemVerticalFont = MakeFont(font, 400, 0, -900, OUT_TT_ONLY_PRECIS);
    }
    // With no face name, the UI fonts become the system fonts just made, and the text height and
    // spacing unit are measured from them.
    SetUIFont(nullptr, 0);
    return 0;
}

int CPainter::LoadThemeAndFont() { return LoadThemeAndFont(&App().settings); }

int CPainter::LoadThemeAndFont(AppSettingsRecord* settings) {
    ComputeColours(settings);
    SetUIFontFromSettings(*settings);
    return 0;
}

int CPainter::ComputeColours() { return ComputeColours(&App().settings); }

// The scheme code may change the colour scheme mode, so the mode is passed by pointer and written
// back to the settings afterwards. Theme colours are offered only when a visual style was read.
int CPainter::ComputeColours(AppSettingsRecord* settings) {
    ThemeColours theme = {};
    bool themed = ReadThemeColours(themeLibrary, &theme);
    WindowsSystemColours system;
    CustomColours custom = {settings->customBaseColor, settings->customHighlightColor, settings->customTextColor,
                            settings->customHighlightedTextColor};
    uint8_t mode = settings->colorSchemeMode;
    ComputeColourScheme(&scheme, themed ? &theme : nullptr, system, &mode, custom);
    settings->colorSchemeMode = mode;
    // Drawing methods read `colours`, not `scheme`, so the table is copied once here. Disabled
    // icons already loaded keep the shades they were recoloured with until ReloadImages runs.
    memcpy(colours, scheme.table, sizeof(colours));
    return 0;
}

void CPainter::FreeUIFonts() {
    // System fonts that were borrowed as UI fonts are only forgotten here, never deleted, because
    // Release still owns them.
    if (uiFontsOwned_) {
        DeleteFont(&uiFont);
        DeleteFont(&uiBoldFont);
        DeleteFont(&uiVerticalFont);
    }
    uiFont = uiBoldFont = uiVerticalFont = nullptr;
    uiFontsOwned_ = false;
    // Both size caches are emptied and unbound from their fonts. MeasureText therefore stops
    // caching until SetUIFont binds them to the new fonts.
    for (int k = 0; k < 2; ++k) {
        textSizes_[k].clear();
        textSizeFonts_[k] = nullptr;
    }
}

void CPainter::SetUIFont(const char* face, int32_t points) {
    FreeUIFonts();
    // A logical font's face name holds 31 characters: a longer one cannot name a font, and
    // only the first 32 bytes are read so an unterminated field is never run past.
    size_t length = face ? strnlen(face, LF_FACESIZE) : 0;
    // A length of 0 (no face) or of 32 (no terminator within the field) falls through to the
    // system fonts.
    if (length > 0 && length < LF_FACESIZE) {
        int dpiY = 0;
        {
            WindowDC screen(nullptr);
            if (screen.get()) dpiY = GetDeviceCaps(screen.get(), LOGPIXELSY);
        }
        LOGFONTA font = {};
        // A negative height asks for the character height in pixels. For example, 9 points at 96
        // DPI gives MulDiv(9, 96, 72) = 12, so the height is -12. Without a screen DC, 96 DPI is
        // assumed.
        font.lfHeight = -MulDiv(points, dpiY > 0 ? dpiY : 96, 72);
        // Only the characters are copied. The zeroed LOGFONT supplies the terminator, since the
        // length is below LF_FACESIZE.
        memcpy(font.lfFaceName, face, length);
        HFONT normal = MakeFont(font, 400, 0, 0, 0);
        HFONT bold = MakeFont(font, 700, 0, 0, 0);
        HFONT vertical = MakeFont(font, 400, 0, -900, OUT_TT_ONLY_PRECIS);
        // The three fonts are taken only together. If any one fails, all three are deleted and the
        // system fonts are used, so bold and vertical text always match the normal face.
        if (normal && bold && vertical) {
            uiFont = normal;
            uiBoldFont = bold;
            uiVerticalFont = vertical;
            uiFontsOwned_ = true;
        } else {
            DeleteFont(&normal);
            DeleteFont(&bold);
            DeleteFont(&vertical);
        }
    }
    if (!uiFontsOwned_) {
        uiFont = systemFont;
        uiBoldFont = systemBoldFont;
        uiVerticalFont = systemVerticalFont;
    }
    // The caches are bound to the fonts that are now current. MeasureText caches only while the
    // font in use still matches these handles.
    textSizeFonts_[0] = uiFont;
    textSizeFonts_[1] = uiBoldFont;
    MeasureUIFont();
}

void CPainter::SetUIFontFromSettings(const AppSettingsRecord& settings) {
    SetUIFont(settings.fontFaceName, settings.fontPointSize);
}

void CPainter::MeasureUIFont() {
    int32_t unused = 0;
    // "Ag" gives the line height of the normal UI font, and a single space gives the horizontal
    // spacing unit.
    MeasureText("Ag", false, &unused, &textHeight);
    MeasureText(" ", false, &spacingUnit, &unused);
}

// ---- Images ----

HWND CPainter::OwnerDrawWindow() const {
    // An explicitly set image window wins. Otherwise the first application window is used, and
    // null means owner-drawn images are neither sized nor drawn.
    if (imageWindow) return imageWindow;
    const CApplication& app = App();
    if (app.windows.Count() > 0 && app.windows[0]) return app.windows[0]->window;
    return nullptr;
}

HINSTANCE CPainter::ImageModule() const {
    // The image module is chosen in order: the set module, then the application instance, then the
    // executable's own module.
    HINSTANCE module = imageModule ? imageModule : App().instance;
    return module ? module : GetModuleHandleA(nullptr);
}

ImageEntry& CPainter::LoadedEntry(int index) {
    ImageEntry& entry = images_[index];
    // A failed load is not tried again at every paint; the image then draws as nothing.
    if (!entry.loaded) LoadEntry(&entry);
    return entry;
}

const ImageEntry& CPainter::Image(int index) { return LoadedEntry(index); }

int CPainter::LoadEntry(ImageEntry* entry) {
    // The entry is marked loaded before any step can fail, so a failed load is not repeated.
    entry->loaded = true;
    if (entry->flags == kImageOwnerDrawn) {
        // For owner-drawn images, source points at two int32 values, width then height. Only their
        // low 16 bits are kept. Without a source, the size set by AddImage stays.
        if (entry->source) {
            const int32_t* size = reinterpret_cast<const int32_t*>(entry->source);
            entry->width = (uint16_t)(size[0] & 0xFFFF);
            entry->height = (uint16_t)(size[1] & 0xFFFF);
        }
        return 0;
    }
    DestroyIcons(entry);
    // A source above 16 bits would be taken for a resource name pointer.
    if (entry->source == 0 || entry->source > 0xFFFF) return kErrorImageNotLoaded;
    // The icon is asked for square, at the entry's width. The real size is then read back from its
    // bitmaps below.
    HICON icon = (HICON)LoadImageA(entry->module, MAKEINTRESOURCEA(entry->source), IMAGE_ICON, entry->width,
                                   entry->width, LR_DEFAULTCOLOR);
    if (!icon) return kErrorImageNotLoaded;
    ICONINFO info = {};
    if (!GetIconInfo(icon, &info)) {
        DestroyIcon(icon);
        return kErrorImageNotLoaded;
    }
    // The bitmaps from GetIconInfo belong to the caller and are held here for the rest of the
    // function. The normal icon keeps its own copies, so recolouring `colour` later does not touch
    // it.
    GdiObject colour(info.hbmColor), mask(info.hbmMask);
    BITMAP bitmap = {};
    if (info.hbmColor && GetObjectA(info.hbmColor, sizeof(bitmap), &bitmap)) {
        entry->width = ToSize(bitmap.bmWidth);
        entry->height = ToSize(bitmap.bmHeight);
    } else if (info.hbmMask && GetObjectA(info.hbmMask, sizeof(bitmap), &bitmap)) {
        entry->width = ToSize(bitmap.bmWidth);   // a monochrome icon: image and mask stacked
        entry->height = ToSize(bitmap.bmHeight / 2);
    }
    entry->normal = icon;
    MakeDisabledIcon(entry, info.hbmColor, info.hbmMask);
    return 0;
}

void CPainter::MakeDisabledIcon(ImageEntry* entry, HBITMAP colour, HBITMAP mask) {
    int width = entry->width, height = entry->height;
    // Both bitmaps must exist and each side must be at most 1024 pixels, which caps each buffer at
    // 4 MiB.
    if (colour && mask && width > 0 && height > 0 && width <= 1024 && height <= 1024) {
        size_t bytes = (size_t)width * height * 4;
        std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[bytes]);
        std::unique_ptr<uint8_t[]> maskPixels(new (std::nothrow) uint8_t[bytes]);
        WindowDC screen(nullptr);
        BITMAPINFO header = {};
        // The header is rebuilt before every GetDIBits and SetDIBits call because GetDIBits may
        // write back into it. A positive height reads both bitmaps bottom-up in the same row
        // order.
        auto resetHeader = [&header, width, height]() {
            header = {};
            header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            header.bmiHeader.biWidth = width;
            header.bmiHeader.biHeight = height;
            header.bmiHeader.biPlanes = 1;
            header.bmiHeader.biBitCount = 32;
            header.bmiHeader.biCompression = BI_RGB;
        };
        bool read = false;
        if (pixels && maskPixels && screen.get()) {
            resetHeader();
            read = GetDIBits(screen.get(), colour, 0, height, pixels.get(), &header, DIB_RGB_COLORS) == height;
            resetHeader();
            read = read && GetDIBits(screen.get(), mask, 0, height, maskPixels.get(), &header, DIB_RGB_COLORS) == height;
        }
        if (read) {
            // The recolouring uses the colour table as it is now. Recolouring with later colours
            // needs ReloadImages.
            RecolourDisabledPixels(pixels.get(), maskPixels.get(), width * height, colours[kColourLightEdge],
                                   colours[kColourShadow]);
            resetHeader();
            if (SetDIBits(screen.get(), colour, 0, height, pixels.get(), &header, DIB_RGB_COLORS) == height) {
                // This builds an icon (TRUE) with a zero hotspot from the shared mask and the
                // recoloured colour bitmap. CreateIconIndirect copies both bitmaps.
                ICONINFO disabled = {TRUE, 0, 0, mask, colour};
                entry->disabled = CreateIconIndirect(&disabled);
            }
        }
    }
    // An icon that cannot be recoloured is still drawn when disabled.
    if (!entry->disabled) entry->disabled = CopyIcon(entry->normal);
}

// The size is scaled by DPI. For example, 16 at 1.5 gives 24. Icons are only checked to exist here
// and are loaded on first use. Owner-drawn images are loaded at once so that they take their size
// from source.
int CPainter::AddImage(uint16_t id, uintptr_t source, uint32_t flags, int32_t size) {
    ImageEntry entry = {};
    entry.id = id;
    entry.source = source;
    entry.flags = flags;
    entry.module = ImageModule();
    double scaled = size * dpiScale;
    entry.width = entry.height = ToSize(scaled >= 65535.0 ? 65535 : (long long)scaled);
    if (flags == kImageOwnerDrawn) {
        LoadEntry(&entry);
    } else if (source == 0 || source > 0xFFFF ||   // above 16 bits it would be a resource name pointer
               !FindResourceA(entry.module, MAKEINTRESOURCEA(source), RT_GROUP_ICON)) {
        return kErrorImageNotLoaded;
    }
    // Entries stay sorted by id so that FindImage can search them. The return value is the new
    // entry's index, which later inserts shift.
    int position = SortedInsertPosition(images_.Count(), id, [this](int i) { return images_[i].id; });
    if (images_.Insert(position, &entry) < 0) {
        // Only an owner-drawn entry has been through LoadEntry at this point. Clearing icons here
        // leaves nothing behind when the insert fails.
        DestroyIcons(&entry);
        return -1;
    }
    return position;
}

int CPainter::FindImage(uint16_t id) const {
    return SortedFind(images_.Count(), id, [this](int i) { return images_[i].id; });
}

// Only entries already loaded are loaded again, with the current colour table and their current
// size. The others still load lazily.
void CPainter::ReloadImages() {
    for (int i = 0; i < images_.Count(); ++i)
        if (images_[i].loaded) LoadEntry(&images_[i]);
}

// kNoImage reports zero sizes and returns 0. An unknown id returns -1 with zero sizes.
int CPainter::GetImageSize(uint16_t id, int32_t* width, int32_t* height) {
    if (width) *width = 0;
    if (height) *height = 0;
    if (id == kNoImage) return 0;
    int index = FindImage(id);
    if (index < 0) return -1;
    ImageEntry& entry = LoadedEntry(index);
    // An owner-drawn image with no known width asks the window once. The window answers by filling
    // rect.right and rect.bottom, a zero wParam means no DC, and a reported width of 0 makes it
    // ask again next time.
    if (entry.flags == kImageOwnerDrawn && entry.width == 0) {
        if (HWND window = OwnerDrawWindow()) {
            ImageDrawBlock block = {id, {0, 0, 0, 0}};
            SendMessageA(window, UIM_DRAWIMAGE, 0, (LPARAM)&block);
            entry.width = ToSize(block.rect.right);
            entry.height = ToSize(block.rect.bottom);
        }
    }
    if (width) *width = entry.width;
    if (height) *height = entry.height;
    return index;
}

int CPainter::DrawImage(HDC hdc, uint16_t id, uint32_t commandFlags, const RECT& rect) {
    int index = FindImage(id);
    if (index < 0) return kErrorUnknownImage;
    const ImageEntry& entry = LoadedEntry(index);
    if (entry.flags == kImageOwnerDrawn) {
        HWND window = OwnerDrawWindow();
        if (!window) return 0;
        ImageDrawBlock block = {id, rect};
        // Owner-drawn images return whatever the window answers, and the block carries the target
        // rectangle.
        return (int)SendMessageA(window, UIM_DRAWIMAGE, (WPARAM)hdc, (LPARAM)&block);
    }
    // Disabled commands use the recoloured icon. Since MakeDisabledIcon falls back to a copy of
    // the normal icon, a null here means the load failed, and nothing is drawn.
    HICON icon = (commandFlags & CMD_ENABLED) ? entry.normal : entry.disabled;
    if (!icon) return 0;
    SetStretchBltMode(hdc, HALFTONE);
    // The icon is centred, with an odd leftover pixel going to the left side. For example, a rect
    // from 0 to 23 and width 16 give x = (23 - 16 + 1) / 2 = 4, leaving 4 pixels left and 3 right.
    int x = (rect.left + rect.right - entry.width + 1) / 2;
    int y = (rect.top + rect.bottom - entry.height + 1) / 2;
    DrawIconEx(hdc, x, y, icon, entry.width, entry.height, 0, nullptr, DI_NORMAL);
    return 0;
}

// ---- Text ----

COLORREF CPainter::CodeColour(uint32_t colourCode) const {
    // The low two bits select a table colour. Any other value takes the COLORREF from bits 8 to
    // 31. For example, a code of 0x0000FFxx yields 0x0000FF, which is red.
    switch (colourCode & 3) {
        case kCodeDisabledText: return colours[kColourShadow];
        case kCodeText: return colours[kColourText];
        case kCodeHighlightedText: return colours[kColourHighlightedText];
        default: return (colourCode >> 8) & 0xFFFFFF;
    }
}

COLORREF CPainter::TableColour(int index, int defaultIndex) const {
    // Any index outside the table, including -1, falls back to defaultIndex.
    if (index < 0 || index >= kColourCount) index = defaultIndex;
    return colours[index];
}

int CPainter::MeasureText(const char* text, bool bold, int32_t* width, int32_t* height) {
    if (width) *width = 0;
    if (height) *height = 0;
    if (!text) return kErrorNoText;
    // The cache slot is 0 for normal text and 1 for bold.
    const HFONT uiFontNow = bold ? uiBoldFont : uiFont;
    std::unordered_map<std::string, SIZE>& sizes = textSizes_[bold ? 1 : 0];
    // The cache is used only while the font matches the one its slot was bound to, so sizes
    // measured with an older font are never returned.
    const bool cached = uiFontNow && uiFontNow == textSizeFonts_[bold ? 1 : 0];
    if (cached) {
        const auto known = sizes.find(text);
        if (known != sizes.end()) {
            if (width) *width = known->second.cx;
            if (height) *height = known->second.cy;
            return 0;
        }
    }
    WindowDC fallback(nullptr);   // only taken when Initialise never made the scratch DC
    HDC dc = scratchDC ? scratchDC : fallback.get();
    // Without any DC, the sizes stay zero and 0 is still returned.
    if (!dc) return 0;
    Selected font(dc, uiFontNow);
    RECT r = {0, 0, 0, 0};
    // DT_CALCRECT only measures. Starting from an empty rectangle, right and bottom come back as
    // the text's width and height.
    DrawTextA(dc, text, -1, &r, DT_CALCRECT | DT_NOPREFIX | DT_NOCLIP);
    if (width) *width = r.right;
    if (height) *height = r.bottom;
    if (cached) {
        // Bounded: texts the program makes up as it runs (counts, sizes) would otherwise pile up.
        if (sizes.size() >= kMaxCachedTextSizes) sizes.clear();
        sizes.emplace(text, SIZE{r.right, r.bottom});
    }
    return 0;
}

int CPainter::DrawTextFormatted(HDC hdc, const char* format, uint32_t colourCode, const RECT& rect,
                                uint32_t alignment, int bold, ...) {
    va_list arguments;
    va_start(arguments, bold);
    // The int `bold` is the last named parameter so that va_start has a promoted type to start
    // from.
    int result = DrawTextFormattedV(hdc, format, colourCode, rect, alignment, bold != 0, arguments);
    va_end(arguments);
    return result;
}

int CPainter::DrawTextFormattedV(HDC hdc, const char* format, uint32_t colourCode, const RECT& rect,
                                 uint32_t alignment, bool bold, va_list arguments) {
    if (!format) return kErrorNoText;
    // Captions and owner texts can be longer than the buffer: cut, never overrun.
    char text[kTextBufferSize];
    // An encoding error gives empty text. Output longer than the buffer is cut by vsnprintf
    // itself.
    if (vsnprintf(text, sizeof(text), format, arguments) < 0) text[0] = 0;
    text[sizeof(text) - 1] = 0;

    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, CodeColour(colourCode));
    // Bit 0x100 asks for rotated text. The low byte then places it along the height: 0 at the top,
    // 1 centred, 2 at the bottom.
    if (alignment & 0x100) {
        if (uiVerticalFont) SelectObject(hdc, uiVerticalFont);
        SetMapMode(hdc, MM_TEXT);
        int length = (int)strlen(text);
        SIZE size = {0, 0};
        GetTextExtentPoint32A(hdc, text, length, &size);
        // The extents are measured along the baseline, so cx runs down the rect and cy is the
        // line's thickness. For example, a rect 20 pixels wide and cy = 14 give x = (0 + 20 + 14)
        // / 2 = 17.
        int x = (rect.left + rect.right + size.cy) / 2;
        int y = rect.top;
        if ((alignment & 0xFF) == 1) y = (rect.top + rect.bottom - size.cx) / 2;
        if ((alignment & 0xFF) == 2) y = rect.bottom - size.cx;
        ExtTextOutA(hdc, x, y, ETO_CLIPPED, &rect, text, (UINT)length, nullptr);
    } else {
        HFONT font = bold ? uiBoldFont : uiFont;
        if (font) SelectObject(hdc, font);
        RECT r = rect;
        // Here `alignment` is passed to DrawText as DT_ flags, and the text is always a single,
        // vertically centred line that ends in an ellipsis when it is too long.
        DrawTextA(hdc, text, -1, &r, alignment | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    return 0;
}

// ---- Shapes ----

void CPainter::Fill(HDC hdc, const RECT& rect, COLORREF colour) {
    GdiObject brush(CreateSolidBrush(colour));
    Selected selected(hdc, brush.get());
    // PatBlt with PATCOPY paints the selected brush over the whole rect.
    PatBlt(hdc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, PATCOPY);
}

void CPainter::FrameColour(HDC hdc, const RECT& rect, COLORREF colour) {
    GdiObject brush(CreateSolidBrush(colour));
    if (brush.get()) FrameRect(hdc, &rect, (HBRUSH)brush.get());
}

// A raised bevel draws colourA on the top and left edges and colourB on the bottom and right. A
// sunken bevel swaps them. LineTo leaves out its end point, so the corners are not drawn twice.
void CPainter::Bevel(HDC hdc, const RECT& rect, bool raised, COLORREF colourA, COLORREF colourB) {
    {
        GdiObject pen(CreatePen(PS_SOLID, 1, raised ? colourA : colourB));
        Selected selected(hdc, pen.get());
        MoveToEx(hdc, rect.left, rect.bottom - 1, nullptr);
        LineTo(hdc, rect.left, rect.top);
        LineTo(hdc, rect.right, rect.top);
    }
    GdiObject pen(CreatePen(PS_SOLID, 1, raised ? colourB : colourA));
    Selected selected(hdc, pen.get());
    MoveToEx(hdc, rect.right - 1, rect.top + 1, nullptr);
    LineTo(hdc, rect.right - 1, rect.bottom - 1);
    LineTo(hdc, rect.left, rect.bottom - 1);
}

void CPainter::Box(HDC hdc, const RECT& rect, COLORREF penColour, COLORREF brushColour) {
    Selected pen(hdc, GetStockObject(DC_PEN));
    SetDCPenColor(hdc, penColour);
    // CLR_INVALID as the brush colour draws only the outline. Both colours go through the DC pen
    // and brush.
    bool hollow = brushColour == CLR_INVALID;
    Selected brush(hdc, GetStockObject(hollow ? NULL_BRUSH : DC_BRUSH));
    if (!hollow) SetDCBrushColor(hdc, brushColour);
    Rectangle(hdc, rect.left, rect.top, rect.right, rect.bottom);
}

void CPainter::Gradient(HDC hdc, COLORREF from, COLORREF to, const RECT& rect, bool vertical) {
    // TRIVERTEX channels are 16 bits wide, so each 8-bit value moves to the high byte. For
    // example, 0xFF becomes 0xFF00.
    TRIVERTEX vertices[2] = {
        {rect.left, rect.top, (COLOR16)(GetRValue(from) << 8), (COLOR16)(GetGValue(from) << 8),
         (COLOR16)(GetBValue(from) << 8), 0},
        {rect.right, rect.bottom, (COLOR16)(GetRValue(to) << 8), (COLOR16)(GetGValue(to) << 8),
         (COLOR16)(GetBValue(to) << 8), 0},
    };
    GRADIENT_RECT mesh = {0, 1};
    SystemGradientFill(hdc, vertices, 2, &mesh, 1, vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
}

RECT CPainter::Deflate(const RECT& rect) {
    return RECT{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
}

void CPainter::Arrow(HDC hdc, uint32_t colourCode, int direction, const RECT& rect) {
    int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    int height = rect.bottom - rect.top;
    // The arrow's half size is at most 3 pixels times 0.8, scaled and truncated. For example, at
    // 1.0 this is 2.4, so 2. At 1.5 it is 3.6, so 3. kArrowLeft has no shape, and any other
    // direction draws nothing.
    int d = (int)((height < 3 ? height : 3) * 0.8 * dpiScale);
    POINT points[3];
    switch (direction) {
        case kArrowRight:
            points[0] = {cx - d - 1, cy - d};
            points[1] = {cx + d, cy};
            points[2] = {cx - d - 1, cy + d};
            break;
        case kArrowDown:
            points[0] = {cx - d - 1, cy - d - 1};
            points[1] = {cx - 1, cy + d};
            points[2] = {cx - 1 + d, cy - d - 1};
            break;
        case kArrowUp:
            points[0] = {cx - d - 1, cy + d};
            points[1] = {cx - 1, cy - d - 1};
            points[2] = {cx - 1 + d, cy + d};
            break;
        default: return;
    }
    FilledPolygon(hdc, CodeColour(colourCode), points, 3);
}

void CPainter::CheckMark(HDC hdc, uint32_t colourCode, const RECT& rect) {
    int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    // Both sizes are truncated. For example, at 1.25 s = 1 and t = 3, so the mark grows only at
    // whole steps of the scale.
    int s = (int)dpiScale, t = (int)(3 * dpiScale);
    const POINT points[6] = {{cx - t, cy - s}, {cx - s, cy + s}, {cx + t, cy - t},
                             {cx + t, cy - s}, {cx - s, cy + t}, {cx - t, cy + s}};
    FilledPolygon(hdc, CodeColour(colourCode), points, 6);
}

void CPainter::SeparatorLine(HDC hdc, const RECT& rect) {
    COLORREF dark = colours[kColourSeparatorDark], light = colours[kColourSeparatorLight];
    // A rect wider than it is tall gets a horizontal line: a dark row with a light row one below
    // and one pixel further right. Otherwise it gets the same pair as columns.
    if (rect.right - rect.left > rect.bottom - rect.top) {
        Line(hdc, dark, rect.left, rect.top, rect.right - 1, rect.top);
        Line(hdc, light, rect.left + 1, rect.top + 1, rect.right, rect.top + 1);
    } else {
        Line(hdc, dark, rect.left, rect.top, rect.left, rect.bottom - 1);
        Line(hdc, light, rect.left + 1, rect.top + 1, rect.left + 1, rect.bottom);
    }
}

void CPainter::SizeGrip(HDC hdc, const RECT& rect) {
    // The pairs (column, row) with column + row at most 2 give six dots in a triangle, 4 pixels
    // apart, counted from the bottom-right corner.
    static const int kSteps[6][2] = {{0, 0}, {1, 0}, {0, 1}, {2, 0}, {1, 1}, {0, 2}};
    for (const auto& step : kSteps) {
        int c = step[0], r = step[1];
        RECT light = {rect.right - 4 * c - 3, rect.bottom - 4 * r - 3, rect.right - 4 * c - 1, rect.bottom - 4 * r - 1};
        Fill(hdc, light, colours[kColourGripLight]);
        RECT dark = {light.left - 1, light.top - 1, light.right - 1, light.bottom - 1};
        // The dark square, one pixel up and left, is painted after the light one. Only the light
        // square's lower-right edge stays visible.
        Fill(hdc, dark, colours[kColourGripDark]);
    }
}

void CPainter::Splitter(HDC hdc, RECT* rect, bool vertical, RECT* band) {
    // The band is 4 pixels thick at the left or top of rect. With no band pointer, rect itself is
    // shrunk to the band. A null hdc only computes it.
    RECT b = vertical ? RECT{rect->left, rect->top, rect->left + 4, rect->bottom}
                      : RECT{rect->left, rect->top, rect->right, rect->top + 4};
    if (band)
        *band = b;
    else
        *rect = b;
    if (!hdc) return;
    Bevel(hdc, b, true, colours[kColourBrightEdge], colours[kColourShadow]);
    Fill(hdc, Deflate(b), colours[kColourSplitterFace]);
}

void CPainter::WindowBorder(HDC hdc, const RECT& rect, bool active) {
    int base = active ? kColourActiveBorder : kColourInactiveBorder;
    int cx = GetSystemMetrics(SM_CXFRAME), cy = GetSystemMetrics(SM_CYFRAME);
    if (cx <= 0 || cy <= 0) return;
    // The eight shades cover four steps: a frame taller than it is wide must not step past them.
    auto shade = [cx](int i) { int k = (4 * i) / cx; return k > 3 ? 3 : k; };
    for (int i = 0; i < cy; ++i) {
        int k = shade(i);
        Fill(hdc, RECT{rect.left + i, rect.top + i, rect.right - i + 1, rect.top + i + 1}, colours[base + k]);
        Fill(hdc, RECT{rect.left + i, rect.bottom - i - 1, rect.right - i, rect.bottom - i}, colours[base + 4 + k]);
    }
    for (int j = 0; j < cx; ++j) {
        int k = shade(j);
        Fill(hdc, RECT{rect.right - 1 - j, rect.top + j, rect.right - j, rect.bottom - j}, colours[base + 4 + k]);
        Fill(hdc, RECT{rect.left + j, rect.top + j, rect.left + j + 1, rect.bottom - j}, colours[base + k]);
    }
}

// ---- Backgrounds ----

void CPainter::ParentBackground(HWND parent, HDC hdc, const RECT& rect) {
    PaintTarget target = FindPaintTarget(parent, hdc, paintedWindow);
    if (!target.parent) return;
    // The parent may select objects or move the origin: all of it goes with the clip.
    int saved = SaveDC(hdc);
    IntersectClipRect(hdc, rect.left, rect.top, rect.right, rect.bottom);
    // The offset moves the parent's coordinates so that the item's client origin lands on the DC's
    // origin.
    SendMessageA(target.parent, kPaintBackgroundMessage, (WPARAM)hdc, PackPoint(target.offset.x, target.offset.y));
    if (saved) RestoreDC(hdc, saved);
}

void CPainter::DrawBackground(HDC hdc, const RECT& rect, int kind, int corners, int leftWidth, int colour,
                              int gradientTop, int gradientBottom) {
    RECT r = rect;
    switch (kind) {
        case kBackgroundParent:
            ParentBackground(nullptr, hdc, r);
            break;
        case kBackgroundHot:
            FrameColour(hdc, r, TableColour(colour, kColourHotFrame));
            Gradient(hdc, colours[kColourHotTop], colours[kColourHotBottom], Deflate(r), true);
            break;
        case kBackgroundChecked:
            // With leftWidth set, the parent's background is painted across the whole rect first.
            // Only the left part then gets the pressed look, and corners are rounded on that part.
            if (leftWidth != 0) {
                ParentBackground(nullptr, hdc, r);
                r.right = r.left + leftWidth;
            }
            [[fallthrough]];   // the checked look is the pressed one
        case kBackgroundPressed:
            FrameColour(hdc, r, TableColour(colour, kColourHotFrame));
            Gradient(hdc, colours[kColourPressedTop], colours[kColourPressedBottom], Deflate(r), true);
            break;
        case kBackgroundSunken:
            // Colour -1 uses the light panel shade for the bevel's top-left edges, and a table
            // colour uses the face shade.
            Bevel(hdc, r, false, colour == -1 ? colours[kColourPanelLight] : colours[kColourPanelFace],
                  colours[kColourPanelDark]);
            Fill(hdc, Deflate(r), TableColour(colour, kColourPanelFace));
            break;
        case kBackgroundRaised:
            Bevel(hdc, r, false, colours[kColourPanelDark],
                  colour == -1 ? colours[kColourPanelLight] : colours[kColourPanelFace]);
            Fill(hdc, Deflate(r), TableColour(colour, kColourPanelFace));
            break;
        case kBackgroundFlat:
            Fill(hdc, r, TableColour(colour, kColourPanelFace));
            break;
        case kBackgroundCheckedDisabled:
            if (leftWidth != 0) {
                ParentBackground(nullptr, hdc, r);
                r.right = r.left + leftWidth;
            } else {
                Fill(hdc, Deflate(r), TableColour(colour, kColourPanelFace));
            }
            Bevel(hdc, r, false, colours[kColourBrightEdge], colours[kColourShadow]);
            break;
        case kBackgroundGradient:
            FrameColour(hdc, r, TableColour(colour, kColourHotFrame));
            Gradient(hdc, TableColour(gradientTop, kColourPressedTop), TableColour(gradientBottom, kColourPressedBottom),
                     Deflate(r), true);
            break;
        default:
            break;
    }
    // Rounding works on r, which a checked background may have narrowed.
    if (corners != 0) RoundCorners(nullptr, hdc, r, corners);
}

void CPainter::RoundCorners(HWND parent, HDC hdc, const RECT& rect, int corners) {
    // Blending writes the scratch pixels directly, so both the scratch DC and its bits are
    // required. Rects under 3 x 3 have no room for a corner.
    if (!scratchDC || !scratchBits) return;
    if (rect.right - rect.left < 3 || rect.bottom - rect.top < 3) return;
    PaintTarget target = FindPaintTarget(parent, hdc, paintedWindow);
    for (const CornerTable& corner : kCorners) {
        if (!(corners & corner.flag)) continue;
        bool left = corner.flag == kCornerTopLeft || corner.flag == kCornerBottomLeft;
        bool top = corner.flag == kCornerTopLeft || corner.flag == kCornerTopRight;
        int x0 = left ? rect.left : rect.right - 3;
        int y0 = top ? rect.top : rect.bottom - 3;

        // Rows 3-5 start as the item's own pixels, so a parent that paints nothing leaves
        // the corner as it was; the parent then paints its background there.
        BitBlt(scratchDC, 0, 3, 3, 3, hdc, x0, y0, SRCCOPY);
        if (target.parent) {
            int saved = SaveDC(scratchDC);
            SendMessageA(target.parent, kPaintBackgroundMessage, (WPARAM)scratchDC,
                         PackPoint(x0 + target.offset.x, y0 + target.offset.y - 3));
            if (saved) RestoreDC(scratchDC, saved);
        }
        BitBlt(scratchDC, 0, 0, 3, 3, hdc, x0, y0, SRCCOPY);
        // GDI may still be writing to the DIB section, so its work is flushed before the bits are
        // read directly.
        GdiFlush();

        auto pixel = [this](int row, int column) { return scratchBits + row * 64 + column * 4; };
        for (int n = 0; n < 9; ++n) {
            const uint8_t* e = corner.entries[n];
            const uint8_t* a = e[1] ? pixel(e[2] / 3, e[2] % 3) : pixel(3 + e[2] / 3, e[2] % 3);
            const uint8_t* b = pixel(e[3] / 3, e[3] % 3);
            uint8_t* out = pixel(6 + n / 3, n % 3);
            // Only the first three bytes of each pixel are blended. For example, A = 200, B = 100
            // and a weight of 30 give 200 + (100 - 200) * 30 / 100 = 170. A weight of 0 keeps A.
            for (int c = 0; c < 3; ++c) out[c] = (uint8_t)(int)(a[c] + (b[c] - a[c]) * e[0] / 100.0);
        }
        // Rows 6 to 8 hold the blended block, and it is copied back over the corner.
        BitBlt(hdc, x0, y0, 3, 3, scratchDC, 0, 6, SRCCOPY);
    }
}

// ---- Off-screen painting ----

void CPainter::BeginBuffer(PaintBuffer* buffer, HDC* hdc, int width, int height) {
    // If this returns early, *hdc stays the real DC, so the caller paints directly and EndBuffer
    // then only frees.
    buffer->Free();
    if (!*hdc || width <= 0 || height <= 0) return;
    HDC memory = CreateCompatibleDC(*hdc);
    // The bitmap is made compatible with the target DC, not with the new memory DC, so that it has
    // the target's colour format.
    HBITMAP bitmap = memory ? CreateCompatibleBitmap(*hdc, width, height) : nullptr;
    if (!bitmap) {
        if (memory) DeleteDC(memory);
        return;
    }
    // A memory DC has no window, so the real window is recorded here for FindPaintTarget while the
    // buffer is in use.
    paintedWindow = WindowFromDC(*hdc);
    buffer->target_ = *hdc;
    buffer->memory_ = memory;
    buffer->bitmap_ = bitmap;
    buffer->previous_ = SelectObject(memory, bitmap);
    buffer->width_ = width;
    buffer->height_ = height;
    *hdc = memory;
}

void CPainter::EndBuffer(PaintBuffer* buffer) {
    if (buffer->memory_)
        BitBlt(buffer->target_, 0, 0, buffer->width_, buffer->height_, buffer->memory_, 0, 0, SRCCOPY);
    // paintedWindow is cleared even when no buffer was made, so it never outlasts a
    // BeginBuffer/EndBuffer pair.
    paintedWindow = nullptr;
    buffer->Free();
}
