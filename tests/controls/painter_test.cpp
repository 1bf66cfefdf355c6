/*
 * Exercises CPainter against real GDI objects: fonts, colour tables, icons and their disabled
 * copies, text, shapes, item backgrounds, corner blending and off-screen buffering. The
 * PainterTest fixture loads the shell library as the image module, applies default settings with
 * the classic scheme, and calls Initialise before ComputeColours; tests that build their own
 * CPainter follow the same order. Drawing goes to Canvas, a memory DIB whose pixels are read back
 * directly. Background tests use test windows that answer the painter's background and image
 * messages, so the pixels and call counts can be checked.
 */
#include "framework/controls/painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "framework/core/command_table.h"
#include "framework/core/framework_records.h"

namespace {

// Message ids the test window procedures below answer: the parent's background request and the
// image window's owner-drawn image request.
constexpr UINT kMsgPaintBackground = 33786;
constexpr UINT kMsgDrawImage = 33788;
// The system shell library's folder icon: a coloured icon every system has.
constexpr uintptr_t kFolderIcon = 4;

LOGFONTA FontOf(HFONT font) {
    LOGFONTA f = {};
    // If GetObjectA fails, the zeroed struct is returned, so face-name and weight checks fail
    // instead of reading garbage.
    GetObjectA(font, sizeof(f), &f);
    return f;
}

bool IsGrey(COLORREF c) { return GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c); }

// A 32-bit top-down bitmap in a memory DC, read back pixel by pixel.
class Canvas {
public:
    // Only the width is kept, because At needs the row stride and Clear fills a fixed tall
    // rectangle that GDI clips to the bitmap.
    Canvas(int width, int height) : width_(width) {
        dc_ = CreateCompatibleDC(nullptr);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        // A negative height makes the DIB top-down, so row y starts at byte y × width × 4, as At
        // assumes.
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<uint8_t*>(bits);
        // The DC's original bitmap is kept so the destructor can select it back, because GDI does
        // not delete a bitmap that is still selected into a DC.
        previous_ = SelectObject(dc_, bitmap_);
        Clear(RGB(255, 255, 255));
    }
    ~Canvas() {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }
    void Clear(COLORREF c) {
        HBRUSH brush = CreateSolidBrush(c);
        RECT all = {0, 0, width_, 4096};
        FillRect(dc_, &all, brush);
        DeleteObject(brush);
    }
    COLORREF At(int x, int y) const {
        // GDI may batch drawing calls. GdiFlush makes the DIB memory hold every earlier call
        // before its bytes are read.
        GdiFlush();
        const uint8_t* p = bits_ + ((size_t)y * width_ + x) * 4;
        // 32-bit BI_RGB pixels are stored blue, green, red, unused, so the bytes are reordered
        // into a COLORREF.
        return RGB(p[2], p[1], p[0]);
    }

private:
    int width_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    uint8_t* bits_ = nullptr;
};

class PainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        shell = LoadLibraryA("shell32.dll");
        ASSERT_NE(shell, nullptr);
        SetDefaultAppSettings(&settings);
        // Classic mode ties the colour table to GetSysColor values, so tests can compare against
        // the system colours.
        settings.colorSchemeMode = 0;   // classic: the colours are the system's
        // Must be set before AddImage is called: image loads use the module current at that time.
        painter.imageModule = shell;
        ASSERT_EQ(painter.Initialise(), 0);
        ASSERT_EQ(painter.ComputeColours(&settings), 0);
    }
    void TearDown() override {
        painter.Release();
        if (shell) FreeLibrary(shell);
    }

    HMODULE shell = nullptr;
    AppSettingsRecord settings = {};
    CPainter painter;
};

TEST_F(PainterTest, InitialiseMakesTheFontsAndBoldIsBold) {
    ASSERT_NE(painter.systemFont, nullptr);
    ASSERT_NE(painter.systemBoldFont, nullptr);
    ASSERT_NE(painter.systemVerticalFont, nullptr);
    // Until a custom font is set the UI fonts are the system fonts.
    EXPECT_EQ(painter.uiFont, painter.systemFont);
    EXPECT_EQ(painter.uiBoldFont, painter.systemBoldFont);

    LOGFONTA normal = FontOf(painter.uiFont), bold = FontOf(painter.uiBoldFont);
    LOGFONTA vertical = FontOf(painter.systemVerticalFont);
    // The bold font keeps the normal font's face and height and differs only in weight. The
    // vertical font is rotated by -900 tenths of a degree.
    EXPECT_GE(bold.lfWeight, 600);
    EXPECT_LT(normal.lfWeight, bold.lfWeight);
    EXPECT_STREQ(bold.lfFaceName, normal.lfFaceName);
    EXPECT_EQ(bold.lfHeight, normal.lfHeight);
    EXPECT_EQ(vertical.lfOrientation, -900);
    EXPECT_EQ(vertical.lfWeight, 400);

    int32_t w = 0, h = 0;
    ASSERT_EQ(painter.MeasureText("Ag", false, &w, &h), 0);
    EXPECT_GT(h, 0);
    // MeasureText reports the same text height and space width the painter holds in textHeight and
    // spacingUnit.
    EXPECT_EQ(painter.textHeight, h);
    ASSERT_EQ(painter.MeasureText(" ", false, &w, &h), 0);
    EXPECT_GT(w, 0);
    EXPECT_EQ(painter.spacingUnit, w);

    HDC screen = GetDC(nullptr);
    EXPECT_DOUBLE_EQ(painter.dpiScale, GetDeviceCaps(screen, LOGPIXELSX) / 96.0);
    ReleaseDC(nullptr, screen);
    EXPECT_NE(painter.scratchDC, nullptr);
    EXPECT_NE(painter.scratchBits, nullptr);
    // A negative height in the scratch bitmap's header means a top-down layout 16 rows tall.
    EXPECT_EQ(painter.scratchHeader.biHeight, -16);
}

struct FaceCase {
    const char* label;
    // Raw bytes, not a C string, so the cases can fill the whole field with no terminator.
    std::string field;   // bytes of the 260-byte face name field
    bool used;
};

// gtest calls this to print a parameter, so failures show the label instead of a byte dump.
void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.label; }

class FaceNameTest : public PainterTest, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(FaceNameTest, OnlyShortTerminatedNamesAreUsed) {
    const FaceCase& c = GetParam();
    // The field is zeroed first, so a shorter name is terminated and nothing is left over from the
    // default settings.
    memset(settings.fontFaceName, 0, sizeof(settings.fontFaceName));
    memcpy(settings.fontFaceName, c.field.data(), c.field.size());
    settings.fontPointSize = 12;
    ASSERT_EQ(painter.LoadThemeAndFont(&settings), 0);
    // A rejected name leaves all three UI fonts on the system fonts: 32 or more characters, a
    // field with no terminator, or an empty name. Names of up to 31 characters are used.
    if (!c.used) {
        EXPECT_EQ(painter.uiFont, painter.systemFont);
        EXPECT_EQ(painter.uiBoldFont, painter.systemBoldFont);
        EXPECT_EQ(painter.uiVerticalFont, painter.systemVerticalFont);
        return;
    }
    ASSERT_NE(painter.uiFont, painter.systemFont);
    LOGFONTA normal = FontOf(painter.uiFont), bold = FontOf(painter.uiBoldFont);
    EXPECT_STREQ(normal.lfFaceName, c.field.c_str());
    EXPECT_EQ(normal.lfWeight, 400);
    EXPECT_EQ(bold.lfWeight, 700);
    HDC screen = GetDC(nullptr);
    // The point size converts to a negative cell height, -MulDiv(points, LOGPIXELSY, 72), which is
    // the usual point-to-pixel rule.
    EXPECT_EQ(normal.lfHeight, -MulDiv(12, GetDeviceCaps(screen, LOGPIXELSY), 72));
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(FontOf(painter.uiVerticalFont).lfOrientation, -900);
    int32_t w = 0, h = 0;
    painter.MeasureText("Ag", false, &w, &h);
    EXPECT_EQ(painter.textHeight, h);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, FaceNameTest,
    ::testing::Values(FaceCase{"Short", "Courier New", true}, FaceCase{"Longest", std::string(31, 'F'), true},
                      FaceCase{"TooLongForAFont", std::string(32, 'F'), false},
                      FaceCase{"FortyCharacters", std::string(40, 'F'), false},
                      FaceCase{"Unterminated", std::string(260, 'X'), false}, FaceCase{"Empty", "", false}),
    [](const ::testing::TestParamInfo<FaceCase>& info) { return std::string(info.param.label); });

TEST_F(PainterTest, ReplacingACustomFontDeletesTheOldOne) {
    painter.SetUIFont("Courier New", 10);
    HFONT custom = painter.uiFont, customBold = painter.uiBoldFont;
    ASSERT_NE(custom, painter.systemFont);
    // An empty name returns to the system fonts. GetObjectType returns 0 for the old custom
    // handles because they were deleted, while the system font stays alive.
    painter.SetUIFont("", 0);
    EXPECT_EQ(painter.uiFont, painter.systemFont);
    EXPECT_EQ(GetObjectType(custom), 0u);
    EXPECT_EQ(GetObjectType(customBold), 0u);
    EXPECT_EQ(GetObjectType(painter.systemFont), (DWORD)OBJ_FONT);
}

TEST_F(PainterTest, MissingThemeLibraryOrFunctionsFallBackToSystemColours) {
    // Three ways the theme step can fail: a file that does not exist, a library that loads but
    // lacks the theme functions, and an empty name.
    for (const char* library : {"plexaro_no_such_theme.dll", "kernel32.dll", ""}) {
        SCOPED_TRACE(library);
        CPainter p;
        p.themeLibrary = library;
        ASSERT_EQ(p.Initialise(), 0);
        AppSettingsRecord s;
        SetDefaultAppSettings(&s);   // scheme undecided
        strcpy(s.fontFaceName, "Courier New");
        s.fontPointSize = 9;
        ASSERT_EQ(p.LoadThemeAndFont(&s), 0);
        EXPECT_FALSE(p.scheme.themeUsed);
        // The undecided scheme in the settings is written back as 0 (classic) when no visual style
        // is found.
        EXPECT_EQ(s.colorSchemeMode, 0);   // no visual style: classic
        EXPECT_EQ(p.colours[kColourFace], GetSysColor(COLOR_BTNFACE));
        EXPECT_EQ(p.colours[kColourShadow], GetSysColor(COLOR_BTNSHADOW));
        EXPECT_EQ(p.colours[kColourWindowBackground], GetSysColor(COLOR_WINDOW));
        EXPECT_EQ(p.colours[kColourHotFrame], GetSysColor(COLOR_ACTIVECAPTION));
        EXPECT_EQ(p.colours[kColourText], GetSysColor(COLOR_MENUTEXT));
        // The font step still runs after the colours.
        EXPECT_STREQ(FontOf(p.uiFont).lfFaceName, "Courier New");
    }
}

TEST_F(PainterTest, UndecidedSchemeFollowsTheSystemsVisualStyle) {
    CPainter p;
    p.Initialise();
    AppSettingsRecord s;
    SetDefaultAppSettings(&s);
    ASSERT_EQ(p.ComputeColours(&s), 0);
    // Whether a visual style is active depends on the machine running the test, so only the
    // agreement between the settings and scheme.themeUsed is checked.
    EXPECT_EQ(s.colorSchemeMode, p.scheme.themeUsed ? 1 : 0);
    if (p.scheme.themeUsed) {
        // Derived colours come from the scheme base, not from the button face.
        EXPECT_EQ(p.colours[kColourSliderThumbEnd], AdjustColor(p.scheme.schemeBase, 0, 0, 0));
    }
}

TEST_F(PainterTest, ColourCodes) {
    // The disabled-text code maps to the shadow entry. An explicit code carries its RGB value
    // through unchanged. TableColour falls back to its second index when the first is -1.
    EXPECT_EQ(painter.CodeColour(kCodeDisabledText), painter.colours[kColourShadow]);
    EXPECT_EQ(painter.CodeColour(kCodeText), painter.colours[kColourText]);
    EXPECT_EQ(painter.CodeColour(kCodeHighlightedText), painter.colours[kColourHighlightedText]);
    EXPECT_EQ(painter.CodeColour(ExplicitColourCode(RGB(1, 2, 3))), RGB(1, 2, 3));
    EXPECT_EQ(painter.TableColour(-1, kColourPanelFace), painter.colours[kColourPanelFace]);
    EXPECT_EQ(painter.TableColour(kColourShadow, kColourPanelFace), painter.colours[kColourShadow]);
}

// ---- Images ----

TEST_F(PainterTest, ImagesAreKeptInIdOrderAtTheRequestedSize) {
    const uint16_t ids[] = {300, 100, 200};
    // Added out of id order. The painter keeps them sorted, so FindImage gives an index into that
    // order and -1 for an id not present.
    for (uint16_t id : ids) ASSERT_GE(painter.AddImage(id, kFolderIcon, 0, 16), 0) << id;
    ASSERT_EQ(painter.ImageCount(), 3);
    EXPECT_EQ(painter.Image(0).id, 100);
    EXPECT_EQ(painter.Image(1).id, 200);
    EXPECT_EQ(painter.Image(2).id, 300);
    EXPECT_EQ(painter.FindImage(200), 1);
    EXPECT_EQ(painter.FindImage(250), -1);

    // The requested size is scaled by the DPI and truncated, for example 16 × 1.25 = 20.
    int expected = (int)(16 * painter.dpiScale);
    int32_t w = -1, h = -1;
    // GetImageSize returns the index of the image found, here 2 for id 300.
    EXPECT_EQ(painter.GetImageSize(300, &w, &h), 2);
    EXPECT_EQ(w, expected);
    EXPECT_EQ(h, expected);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(painter.Image(i).normal, nullptr);
        EXPECT_NE(painter.Image(i).disabled, nullptr);
        EXPECT_NE(painter.Image(i).disabled, painter.Image(i).normal);
    }
}

TEST_F(PainterTest, SizeZeroLoadsTheIconAtItsOwnSize) {
    ASSERT_GE(painter.AddImage(1, kFolderIcon, 0, 0), 0);
    int32_t w = 0, h = 0;
    painter.GetImageSize(1, &w, &h);
    EXPECT_GT(w, 0);
    EXPECT_EQ(w, h);
}

TEST_F(PainterTest, AnImageThatCannotBeLoadedIsNotAdded) {
    // Three requests that load nothing all report kErrorImageNotLoaded and leave the list empty.
    EXPECT_EQ(painter.AddImage(5, 64999, 0, 16), kErrorImageNotLoaded);
    EXPECT_EQ(painter.AddImage(6, (uintptr_t)0x12345678, 0, 16), kErrorImageNotLoaded);
    EXPECT_EQ(painter.AddImage(7, 0, 0, 16), kErrorImageNotLoaded);
    EXPECT_EQ(painter.ImageCount(), 0);
    EXPECT_EQ(painter.FindImage(5), -1);

    int32_t w = 9, h = 9;
    // An unknown id returns -1 and still zeroes both outputs. kNoImage returns 0 with a zero size,
    // so "no image" is not an error.
    EXPECT_EQ(painter.GetImageSize(5, &w, &h), -1);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    w = h = 9;
    EXPECT_EQ(painter.GetImageSize(kNoImage, &w, &h), 0);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    Canvas canvas(4, 4);
    EXPECT_EQ(painter.DrawImage(canvas.dc(), 5, CMD_ENABLED, RECT{0, 0, 4, 4}), kErrorUnknownImage);
}

// Pixels of an image drawn on white, enabled or not.
std::vector<COLORREF> DrawnImage(CPainter& painter, uint16_t id, uint32_t flags) {
    // The pixels are returned row by row, so index i is pixel (i % 32, i / 32).
    Canvas canvas(32, 32);
    EXPECT_EQ(painter.DrawImage(canvas.dc(), id, flags, RECT{0, 0, 32, 32}), 0);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) pixels.push_back(canvas.At(x, y));
    return pixels;
}

TEST_F(PainterTest, DisabledImageIsARecolouredCopy) {
    // Grey edges make every recoloured pixel grey, whatever the icon's colours.
    painter.colours[kColourLightEdge] = RGB(230, 230, 230);
    painter.colours[kColourShadow] = RGB(60, 60, 60);
    ASSERT_GE(painter.AddImage(42, kFolderIcon, 0, 16), 0);

    std::vector<COLORREF> enabled = DrawnImage(painter, 42, CMD_ENABLED);
    std::vector<COLORREF> disabled = DrawnImage(painter, 42, 0);
    int coloured = 0, differing = 0, painted = 0;
    for (size_t i = 0; i < enabled.size(); ++i) {
        if (!IsGrey(enabled[i])) ++coloured;
        if (enabled[i] != disabled[i]) ++differing;
        if (disabled[i] != RGB(255, 255, 255)) ++painted;
        // Pixels the mask calls opaque are recoloured to grey; the others are drawn as they are.
        EXPECT_TRUE(disabled[i] == enabled[i] || IsGrey(disabled[i]))
            << "pixel " << i << std::hex << " enabled " << enabled[i] << " disabled " << disabled[i];
    }
    // Without coloured pixels the enabled and disabled drawings could match, and the test would
    // prove nothing.
    ASSERT_GT(coloured, 0) << "the folder icon should have colour";
    EXPECT_GT(differing, 0);
    EXPECT_GT(painted, 0);
    // Centred in the 32 x 32 rectangle at its own size.
    int size = painter.Image(0).width;
    // Centring rounds up: a 16-pixel icon in 32 starts at (32 - 16 + 1) / 2 = 8 and covers 8..23.
    int first = (32 - size + 1) / 2;
    for (int i = 0; i < 32 * 32; ++i) {
        if (enabled[i] == RGB(255, 255, 255)) continue;
        int x = i % 32, y = i / 32;
        EXPECT_TRUE(x >= first && x < first + size && y >= first && y < first + size) << x << "," << y;
    }
}

TEST_F(PainterTest, ReloadImagesFollowsNewColours) {
    painter.colours[kColourLightEdge] = RGB(230, 230, 230);
    painter.colours[kColourShadow] = RGB(60, 60, 60);
    ASSERT_GE(painter.AddImage(42, kFolderIcon, 0, 16), 0);
    std::vector<COLORREF> before = DrawnImage(painter, 42, 0);

    painter.colours[kColourLightEdge] = RGB(150, 180, 255);
    painter.colours[kColourShadow] = RGB(0, 0, 128);
    // ReloadImages rebuilds the disabled copies from the colours now in the table, so the blue
    // edge colours show as bluish pixels.
    painter.ReloadImages();
    std::vector<COLORREF> after = DrawnImage(painter, 42, 0);
    int bluish = 0;
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i] && GetBValue(after[i]) > GetRValue(after[i])) ++bluish;
    EXPECT_GT(bluish, 0);
    EXPECT_NE(painter.Image(0).normal, nullptr);
}

TEST_F(PainterTest, AnImageTakesTheColoursOfItsFirstDrawing) {
    // Icons are loaded when first drawn: colours set after AddImage must still reach the
    // disabled copy, as ReloadImages would have made them.
    painter.colours[kColourLightEdge] = RGB(230, 230, 230);
    painter.colours[kColourShadow] = RGB(60, 60, 60);
    ASSERT_GE(painter.AddImage(42, kFolderIcon, 0, 16), 0);
    ASSERT_GE(painter.AddImage(43, kFolderIcon, 0, 16), 0);
    // Image 42 is drawn first with the grey colours. Image 43 is drawn only after the colours
    // change, so its disabled copy is built with blue.
    std::vector<COLORREF> grey = DrawnImage(painter, 42, 0);

    painter.colours[kColourLightEdge] = RGB(150, 180, 255);
    painter.colours[kColourShadow] = RGB(0, 0, 128);
    std::vector<COLORREF> blue = DrawnImage(painter, 43, 0);
    int bluish = 0;
    for (size_t i = 0; i < blue.size(); ++i)
        if (blue[i] != grey[i] && GetBValue(blue[i]) > GetRValue(blue[i])) ++bluish;
    EXPECT_GT(bluish, 0);
    // The first one keeps the colours it was loaded with.
    EXPECT_EQ(grey, DrawnImage(painter, 42, 0));
}

TEST_F(PainterTest, AnImageIsLoadedFromTheModuleItWasAddedFrom) {
    ASSERT_GE(painter.AddImage(42, kFolderIcon, 0, 16), 0);
    // The test program has no icon resources: a load from it would find nothing.
    painter.imageModule = GetModuleHandleA(nullptr);
    EXPECT_NE(nullptr, painter.Image(0).normal);
    EXPECT_EQ(kErrorImageNotLoaded, painter.AddImage(43, kFolderIcon, 0, 16));
}

// A window that answers UIM_DRAWIMAGE as the framework window does for its swatches.
struct DrawImageLog {
    // Counts measure and draw requests separately, so the test can check that measuring happens
    // only once.
    int measures = 0;
    int draws = 0;
    WPARAM hdc = 0;
    uint16_t id = 0;
    RECT rect = {};
} g_drawLog;

LRESULT CALLBACK ImageWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kMsgDrawImage) {
        auto* block = reinterpret_cast<uint8_t*>(lParam);
        RECT rect;
        // The request block is a 2-byte image id followed by a RECT. A wParam of 0 asks for a
        // size, and otherwise wParam is the DC to draw into.
        memcpy(&g_drawLog.id, block, 2);
        memcpy(&rect, block + 2, sizeof(rect));
        if (wParam == 0) {
            ++g_drawLog.measures;
            // A zero size is answered as 16 x 16 and written back into the block for the painter
            // to read.
            if (rect.right == 0 && rect.bottom == 0) rect.right = rect.bottom = 16;
            memcpy(block + 2, &rect, sizeof(rect));
            return 0;
        }
        ++g_drawLog.draws;
        g_drawLog.hdc = wParam;
        g_drawLog.rect = rect;
        // Returned as is by DrawImage, which the test checks with 7.
        return 7;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND MakeWindow(const char* className, WNDPROC procedure, HWND parent, DWORD style, int x, int y) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = className;
    // Registering an existing class fails, but the class stays usable, so helpers may call this
    // more than once with the same name.
    RegisterClassA(&wc);
    return CreateWindowExA(0, className, "", style, x, y, 100, 60, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
}

TEST_F(PainterTest, OwnerDrawnImageIsMeasuredOnceAndDrawnByTheWindow) {
    // HWND_MESSAGE makes a message-only window: it receives sent messages but shows nothing.
    HWND window = MakeWindow("PainterTestImageWindow", ImageWindowProc, HWND_MESSAGE, 0, 0, 0);
    ASSERT_NE(window, nullptr);
    painter.imageWindow = window;
    g_drawLog = {};

    int32_t unmeasured[2] = {0, 0};
    // For owner-drawn images the resource value is the address of a width and height pair. {0, 0}
    // leaves the size to be asked from imageWindow.
    ASSERT_GE(painter.AddImage(61748, (uintptr_t)unmeasured, kImageOwnerDrawn, 0), 0);
    int32_t w = 0, h = 0;
    EXPECT_GE(painter.GetImageSize(61748, &w, &h), 0);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
    EXPECT_EQ(g_drawLog.measures, 1);
    EXPECT_EQ(g_drawLog.id, 61748);
    // The second query is answered from the cached size, so the measure count stays at 1.
    painter.GetImageSize(61748, &w, &h);
    EXPECT_EQ(g_drawLog.measures, 1);

    Canvas canvas(8, 8);
    // The rectangle and DC reach the window unchanged, and the window's return value is passed
    // back.
    EXPECT_EQ(painter.DrawImage(canvas.dc(), 61748, 0, RECT{1, 2, 3, 4}), 7);
    EXPECT_EQ(g_drawLog.draws, 1);
    EXPECT_EQ(g_drawLog.hdc, (WPARAM)canvas.dc());
    EXPECT_EQ(g_drawLog.rect.left, 1);
    EXPECT_EQ(g_drawLog.rect.bottom, 4);

    // A size given at registration needs no measuring.
    int32_t given[2] = {20, 24};
    ASSERT_GE(painter.AddImage(61749, (uintptr_t)given, kImageOwnerDrawn, 0), 0);
    painter.GetImageSize(61749, &w, &h);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 24);
    EXPECT_EQ(g_drawLog.measures, 1);
    DestroyWindow(window);
}

// ---- Text ----

TEST_F(PainterTest, NullTextAndFormatAreRefused) {
    int32_t w = 5, h = 5;
    // A null text is refused with kErrorNoText, the outputs are zeroed, and DrawTextFormatted
    // paints nothing.
    EXPECT_EQ(painter.MeasureText(nullptr, false, &w, &h), kErrorNoText);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    Canvas canvas(8, 8);
    EXPECT_EQ(painter.DrawTextFormatted(canvas.dc(), nullptr, kCodeText, RECT{0, 0, 8, 8}, 0, 0), kErrorNoText);
    EXPECT_EQ(canvas.At(4, 4), RGB(255, 255, 255));
}

TEST_F(PainterTest, BoldTextMeasuresAtLeastAsWide) {
    int32_t normal = 0, bold = 0, h = 0;
    painter.MeasureText("Options and favourites", false, &normal, &h);
    painter.MeasureText("Options and favourites", true, &bold, &h);
    EXPECT_GT(normal, 0);
    EXPECT_GE(bold, normal);
}

TEST_F(PainterTest, MeasuredTextFollowsTheFontInUseNotAnEarlierMeasurement) {
    const char* text = "Options and favourites";
    int32_t systemWidth = 0, systemHeight = 0, w = 0, h = 0;
    painter.MeasureText(text, false, &systemWidth, &systemHeight);
    painter.MeasureText(text, false, &w, &h);
    // Measuring twice in a row gives the same width.
    EXPECT_EQ(w, systemWidth) << "measured again: the same";
    // A larger UI font measures larger; going back to the system font measures as before.
    painter.SetUIFont("Courier New", 28);
    painter.MeasureText(text, false, &w, &h);
    EXPECT_GT(w, systemWidth);
    EXPECT_GT(h, systemHeight);
    painter.SetUIFont("", 0);
    painter.MeasureText(text, false, &w, &h);
    EXPECT_EQ(w, systemWidth);
    EXPECT_EQ(h, systemHeight);
    // A font put in place of the UI font for a while is measured as itself, and so is the UI
    // font once it is back.
    LOGFONTA large = FontOf(painter.systemFont);
    large.lfHeight = -40;
    HFONT borrowed = CreateFontIndirectA(&large);
    ASSERT_TRUE(borrowed);
    HFONT ui = painter.uiFont;
    // uiFont is swapped directly, with no setter, to show that MeasureText reads the handle in use
    // at each call.
    painter.uiFont = borrowed;
    painter.MeasureText(text, false, &w, &h);
    EXPECT_GT(h, systemHeight);
    painter.uiFont = ui;
    DeleteObject(borrowed);
    painter.MeasureText(text, false, &w, &h);
    EXPECT_EQ(w, systemWidth);
    EXPECT_EQ(h, systemHeight);
}

TEST_F(PainterTest, FormattedTextIsDrawnInTheCodesColour) {
    Canvas formatted(200, 20), plain(200, 20);
    const RECT rect = {0, 0, 200, 20};
    uint32_t red = ExplicitColourCode(RGB(255, 0, 0));
    // printf-style arguments follow the rectangle. The formatted and the preformatted text must
    // give identical pixels.
    ASSERT_EQ(painter.DrawTextFormatted(formatted.dc(), "%s %d", red, rect, 0, 0, "Menu", 42), 0);
    ASSERT_EQ(painter.DrawTextFormatted(plain.dc(), "Menu 42", red, rect, 0, 0), 0);
    int inked = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 200; ++x) {
            ASSERT_EQ(formatted.At(x, y), plain.At(x, y));
            if (formatted.At(x, y) != RGB(255, 255, 255)) {
                ++inked;
                // Antialiased edges blend toward white, so the check is only that red dominates
                // green, not that the pixel is exactly red.
                EXPECT_GT(GetRValue(formatted.At(x, y)), GetGValue(formatted.At(x, y)));
            }
        }
    EXPECT_GT(inked, 0);
}

TEST_F(PainterTest, OverlongFormattedTextIsCut) {
    std::string caption(5000, 'W');
    Canvas canvas(100, 20);
    // The formatted result would be 10000 characters. The call still succeeds and inks the row,
    // with the text cut.
    EXPECT_EQ(painter.DrawTextFormatted(canvas.dc(), "%s%s", kCodeText, RECT{0, 0, 100, 20}, 0, 1, caption.c_str(),
                                        caption.c_str()),
              0);
    int inked = 0;
    for (int x = 0; x < 100; ++x)
        if (canvas.At(x, 10) != RGB(255, 255, 255)) ++inked;
    EXPECT_GT(inked, 0);
}

// ---- Shapes ----

TEST_F(PainterTest, BevelPutsColourAOnTopAndLeftWhenRaised) {
    Canvas canvas(10, 10);
    const COLORREF a = RGB(255, 0, 0), b = RGB(0, 0, 255);
    // Raised puts colour a on the top and left and b on the bottom and right. The inside stays
    // white. Not raised swaps the two colours.
    painter.Bevel(canvas.dc(), RECT{0, 0, 10, 10}, true, a, b);
    EXPECT_EQ(canvas.At(0, 5), a);
    EXPECT_EQ(canvas.At(5, 0), a);
    EXPECT_EQ(canvas.At(9, 5), b);
    EXPECT_EQ(canvas.At(5, 9), b);
    EXPECT_EQ(canvas.At(5, 5), RGB(255, 255, 255));
    painter.Bevel(canvas.dc(), RECT{0, 0, 10, 10}, false, a, b);
    EXPECT_EQ(canvas.At(0, 5), b);
    EXPECT_EQ(canvas.At(9, 5), a);
}

TEST_F(PainterTest, FillBoxAndFrame) {
    Canvas canvas(12, 12);
    painter.Fill(canvas.dc(), RECT{2, 2, 4, 4}, RGB(1, 2, 3));
    EXPECT_EQ(canvas.At(2, 2), RGB(1, 2, 3));
    EXPECT_EQ(canvas.At(3, 3), RGB(1, 2, 3));
    // The right and bottom edges are exclusive, so (4, 4) is left unfilled.
    EXPECT_EQ(canvas.At(4, 4), RGB(255, 255, 255));

    canvas.Clear(RGB(9, 9, 9));
    // CLR_INVALID as the fill leaves the box hollow. A real colour fills the inside.
    painter.Box(canvas.dc(), RECT{0, 0, 12, 12}, RGB(200, 0, 0), CLR_INVALID);
    EXPECT_EQ(canvas.At(0, 6), RGB(200, 0, 0));
    EXPECT_EQ(canvas.At(6, 6), RGB(9, 9, 9));   // hollow
    painter.Box(canvas.dc(), RECT{0, 0, 12, 12}, RGB(200, 0, 0), RGB(0, 100, 0));
    EXPECT_EQ(canvas.At(6, 6), RGB(0, 100, 0));

    canvas.Clear(RGB(9, 9, 9));
    painter.FrameColour(canvas.dc(), RECT{0, 0, 12, 12}, RGB(0, 0, 50));
    EXPECT_EQ(canvas.At(11, 3), RGB(0, 0, 50));
    EXPECT_EQ(canvas.At(5, 5), RGB(9, 9, 9));
    // Deflate moves each edge in by 1.
    RECT d = CPainter::Deflate(RECT{0, 0, 12, 12});
    EXPECT_EQ(d.left, 1);
    EXPECT_EQ(d.bottom, 11);
}

TEST_F(PainterTest, GradientRunsFromOneColourToTheOther) {
    Canvas canvas(100, 4);
    // Only the ends are checked, at near-full red on the left and near-full blue on the right,
    // leaving room for rounding in the steps.
    painter.Gradient(canvas.dc(), RGB(255, 0, 0), RGB(0, 0, 255), RECT{0, 0, 100, 4}, false);
    EXPECT_GT(GetRValue(canvas.At(0, 1)), 240);
    EXPECT_GT(GetBValue(canvas.At(99, 1)), 240);
    EXPECT_LT(GetRValue(canvas.At(99, 1)), 15);
}

// Bounding box of the non-white pixels.
RECT InkBounds(const Canvas& canvas, int size) {
    // Starts inverted, so a blank canvas yields right = -1. The ASSERT below uses that to catch an
    // arrow that drew nothing.
    RECT box = {size, size, -1, -1};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (canvas.At(x, y) != RGB(255, 255, 255)) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x);
                box.bottom = std::max<LONG>(box.bottom, y);
            }
    return box;
}

TEST_F(PainterTest, ArrowAndCheckMarkGrowWithTheDpiScale) {
    const uint32_t black = ExplicitColourCode(RGB(0, 0, 0));
    Canvas small(20, 20), large(20, 20);
    painter.dpiScale = 1.0;   // half-size 2
    painter.Arrow(small.dc(), black, kArrowRight, RECT{0, 0, 20, 20});
    painter.dpiScale = 1.5;   // half-size 3
    painter.Arrow(large.dc(), black, kArrowRight, RECT{0, 0, 20, 20});
    RECT s = InkBounds(small, 20), l = InkBounds(large, 20);
    ASSERT_GE(s.right, 0);
    // Centre (10, 10): the triangle spans x 7..12 and y 8..12 at half-size 2.
    EXPECT_GE(s.left, 7);
    EXPECT_LE(s.right, 12);
    EXPECT_GE(s.top, 8);
    EXPECT_LE(s.bottom, 12);
    // The 1.5 scale draws a strictly larger triangle in both directions than the 1.0 scale.
    EXPECT_GT(l.right - l.left, s.right - s.left);
    EXPECT_GT(l.bottom - l.top, s.bottom - s.top);

    Canvas mark(20, 20);
    painter.dpiScale = 1.0;   // s = 1, t = 3
    painter.CheckMark(mark.dc(), black, RECT{0, 0, 20, 20});
    RECT m = InkBounds(mark, 20);
    EXPECT_GE(m.left, 7);
    EXPECT_LE(m.right, 13);
    EXPECT_GE(m.top, 7);
    EXPECT_LE(m.bottom, 13);
    EXPECT_GE(m.right, 12);
}

TEST_F(PainterTest, SizeGripDotsAndSeparator) {
    painter.colours[kColourGripLight] = RGB(250, 0, 0);
    painter.colours[kColourGripDark] = RGB(0, 0, 90);
    Canvas canvas(20, 20);
    painter.SizeGrip(canvas.dc(), RECT{0, 0, 20, 20});
    // The dots step 4 pixels apart (18, 14, 10). Each light dot has dark dots one and two pixels
    // up and to the left.
    EXPECT_EQ(canvas.At(18, 18), RGB(250, 0, 0));   // light dot of the corner step
    EXPECT_EQ(canvas.At(17, 17), RGB(0, 0, 90));    // its dark dot, one pixel up and left
    EXPECT_EQ(canvas.At(16, 16), RGB(0, 0, 90));
    EXPECT_EQ(canvas.At(14, 18), RGB(250, 0, 0));   // the step to the left
    EXPECT_EQ(canvas.At(10, 18), RGB(250, 0, 0));   // two steps left
    EXPECT_EQ(canvas.At(14, 14), RGB(250, 0, 0));   // diagonal step
    // x = 6 would be a fourth step along the bottom, but it stays white.
    EXPECT_EQ(canvas.At(6, 18), RGB(255, 255, 255));   // only three steps along the bottom

    painter.colours[kColourSeparatorDark] = RGB(10, 10, 10);
    painter.colours[kColourSeparatorLight] = RGB(240, 240, 0);
    Canvas line(20, 4);
    painter.SeparatorLine(line.dc(), RECT{0, 0, 20, 2});
    // The dark line is the top row and the light line the row below it.
    EXPECT_EQ(line.At(5, 0), RGB(10, 10, 10));
    EXPECT_EQ(line.At(5, 1), RGB(240, 240, 0));
}

TEST_F(PainterTest, SplitterBand) {
    RECT rect = {10, 20, 100, 200}, band = {};
    // With a band pointer, the 4-pixel strip along the left edge, at full height, is written to
    // band and rect is left alone. The second call, without a band, shrinks rect itself to a
    // 4-pixel strip at the top.
    painter.Splitter(nullptr, &rect, true, &band);
    EXPECT_EQ(band.left, 10);
    EXPECT_EQ(band.right, 14);
    EXPECT_EQ(band.bottom, 200);
    EXPECT_EQ(rect.right, 100);   // untouched when a band is given
    painter.Splitter(nullptr, &rect, false, nullptr);
    EXPECT_EQ(rect.top, 20);
    EXPECT_EQ(rect.bottom, 24);
    EXPECT_EQ(rect.right, 100);
}

// ---- Backgrounds ----

struct BackgroundLog {
    int calls = 0;
    LPARAM lastOffset = 0;
} g_backgroundLog;

constexpr COLORREF kParentColour = RGB(0, 255, 0);

// Fills far beyond any item, so only the clip the painter sets decides which pixels turn green.
// lParam carries the child's offset in the parent.
LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kMsgPaintBackground) {
        ++g_backgroundLog.calls;
        g_backgroundLog.lastOffset = lParam;
        HBRUSH brush = CreateSolidBrush(kParentColour);
        RECT all = {-1000, -1000, 1000, 1000};
        FillRect((HDC)wParam, &all, brush);
        DeleteObject(brush);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class BackgroundTest : public PainterTest {
protected:
    void SetUp() override {
        PainterTest::SetUp();
        parent = MakeWindow("PainterTestParent", ParentProc, nullptr, WS_POPUP, 0, 0);
        ASSERT_NE(parent, nullptr);
        // The child sits at (5, 7) in its parent. The background offset checks and the corner
        // pattern sums rely on that.
        child = MakeWindow("PainterTestChild", DefWindowProcA, parent, WS_CHILD, 5, 7);
        ASSERT_NE(child, nullptr);
        g_backgroundLog = {};
        windowDC = GetDC(child);
        ASSERT_NE(windowDC, nullptr);
        hdc = windowDC;
        // BeginBuffer replaces hdc with a buffer DC and records the window being painted.
        // EndBuffer in TearDown must clear it again.
        painter.BeginBuffer(&buffer, &hdc, 40, 20);
        ASSERT_NE(hdc, windowDC);
        ASSERT_EQ(painter.paintedWindow, child);
    }
    void TearDown() override {
        painter.EndBuffer(&buffer);
        EXPECT_EQ(painter.paintedWindow, nullptr);
        if (windowDC) ReleaseDC(child, windowDC);
        if (parent) DestroyWindow(parent);
        PainterTest::TearDown();
    }

    HWND parent = nullptr, child = nullptr;
    HDC windowDC = nullptr, hdc = nullptr;
    PaintBuffer buffer;
};

TEST_F(BackgroundTest, CheckedWithALeftWidthPaintsOnlyTheLeftColumn) {
    // Left width 10: columns 0..9 get the checked colour and everything else is left to the
    // parent, asked once.
    painter.DrawBackground(hdc, RECT{0, 0, 40, 20}, kBackgroundChecked, 0, 10, -1, -1, -1);
    EXPECT_EQ(g_backgroundLog.calls, 1);
    EXPECT_EQ(LOWORD(g_backgroundLog.lastOffset), 5);   // the child's place in the parent
    EXPECT_EQ(HIWORD(g_backgroundLog.lastOffset), 7);
    EXPECT_EQ(GetPixel(hdc, 0, 10), painter.colours[kColourHotFrame]);
    EXPECT_EQ(GetPixel(hdc, 9, 10), painter.colours[kColourHotFrame]);
    EXPECT_EQ(GetPixel(hdc, 10, 10), kParentColour);
    EXPECT_EQ(GetPixel(hdc, 30, 10), kParentColour);
}

TEST_F(BackgroundTest, CheckedAndDisabledWithALeftWidthLeavesTheRestToTheParent) {
    painter.DrawBackground(hdc, RECT{0, 0, 40, 20}, kBackgroundCheckedDisabled, 0, 10, -1, -1, -1);
    // The disabled checked column is sunken: the shadow colour B goes on the left, unlike a raised
    // bevel.
    EXPECT_EQ(GetPixel(hdc, 0, 10), painter.colours[kColourShadow]);   // not raised: B on the left
    EXPECT_EQ(GetPixel(hdc, 20, 10), kParentColour);
    EXPECT_EQ(GetPixel(hdc, 20, 0), kParentColour);
}

TEST_F(BackgroundTest, FlatPanelAndParentKinds) {
    painter.colours[kColourPanelFace] = RGB(10, 20, 30);
    painter.DrawBackground(hdc, RECT{0, 0, 40, 20}, kBackgroundFlat, 0, 0, -1, -1, -1);
    EXPECT_EQ(GetPixel(hdc, 20, 10), RGB(10, 20, 30));
    // A flat background is filled with the panel face and never asks the parent.
    EXPECT_EQ(g_backgroundLog.calls, 0);
    painter.DrawBackground(hdc, RECT{0, 0, 40, 20}, kBackgroundParent, 0, 0, -1, -1, -1);
    EXPECT_EQ(GetPixel(hdc, 20, 10), kParentColour);
    // The parent's clip stayed inside the rectangle asked for.
    painter.Fill(hdc, RECT{0, 0, 40, 20}, RGB(1, 1, 1));
    // The parent's fill is clipped to the 10 x 10 rectangle asked for, so (15, 15) keeps the
    // colour filled before.
    painter.ParentBackground(nullptr, hdc, RECT{0, 0, 10, 10});
    EXPECT_EQ(GetPixel(hdc, 5, 5), kParentColour);
    EXPECT_EQ(GetPixel(hdc, 15, 15), RGB(1, 1, 1));
}

TEST_F(BackgroundTest, RoundedCornerBlendsIntoTheParent) {
    const COLORREF red = RGB(255, 0, 0);
    painter.colours[kColourPanelFace] = red;
    painter.DrawBackground(hdc, RECT{0, 0, 40, 20}, kBackgroundFlat, kCornerTopLeft, 0, -1, -1, -1);
    // Pixel 0: parent + (item - parent) * 5%.
    EXPECT_EQ(GetPixel(hdc, 0, 0), RGB(12, 242, 0));
    // Pixel 2 (top row, third column): 55%.
    EXPECT_EQ(GetPixel(hdc, 2, 0), RGB(140, 114, 0));
    // Pixel 8 keeps the item's own colour; the other corners are untouched.
    EXPECT_EQ(GetPixel(hdc, 2, 2), red);
    EXPECT_EQ(GetPixel(hdc, 39, 0), red);
    EXPECT_EQ(GetPixel(hdc, 0, 19), red);

    painter.DrawBackground(hdc, RECT{0, 0, 40, 20}, kBackgroundFlat, kCornerBottomRight, 0, -1, -1, -1);
    EXPECT_EQ(GetPixel(hdc, 39, 19), RGB(12, 242, 0));   // entry 8 of the bottom-right table: 5%
    EXPECT_EQ(GetPixel(hdc, 37, 17), red);
}

// ---- Pixels of the frame and panel colours and of the corner tables ----

// The window border: eight shades per state, stepping inwards; top and left take the first
// four, bottom and right the last four.
TEST_F(PainterTest, WindowBorderPaintsItsShadesWhereTheyBelong) {
    const int cx = GetSystemMetrics(SM_CXFRAME), cy = GetSystemMetrics(SM_CYFRAME);
    ASSERT_GT(cx, 0);
    ASSERT_GT(cy, 0);
    // Colours 10..25 get distinct values, so a pixel drawn with the wrong entry shows. Active
    // borders use 10..17 and inactive ones 18..25.
    for (int i = 10; i <= 25; ++i) painter.colours[i] = RGB(10 * i % 256, 255 - 7 * i, 3 * i);
    for (bool active : {true, false}) {
        SCOPED_TRACE(active ? "active" : "inactive");
        const int b = active ? 10 : 18;
        Canvas canvas(60, 40);
        painter.WindowBorder(canvas.dc(), RECT{0, 0, 60, 40}, active);
        // Maps a step inwards to one of four shades: with a frame 8 wide, steps 0-1 give shade 0
        // and steps 6-7 give shade 3.
        auto shade = [](int step, int size) { return (4 * step) / size; };
        for (int i = 0; i < cy && shade(i, cx) < 4; ++i) {
            EXPECT_EQ(painter.colours[b + shade(i, cx)], canvas.At(30, i)) << "top row " << i;
            EXPECT_EQ(painter.colours[b + 4 + shade(i, cx)], canvas.At(30, 39 - i)) << "bottom row " << i;
        }
        for (int j = 0; j < cx; ++j) {
            EXPECT_EQ(painter.colours[b + shade(j, cx)], canvas.At(j, 20)) << "left column " << j;
            EXPECT_EQ(painter.colours[b + 4 + shade(j, cx)], canvas.At(59 - j, 20)) << "right column " << j;
        }
        // The pixel just inside the frame width stays white on each side.
        EXPECT_EQ(RGB(255, 255, 255), canvas.At(30, cy)) << "the border is the frame's width, no more";
        EXPECT_EQ(RGB(255, 255, 255), canvas.At(cx, 20));
    }
}

// Sunken and raised panels: the dark panel edge on top and left when sunken, on bottom and
// right when raised; an explicit colour takes the light edge's place and fills the inside.
TEST_F(PainterTest, PanelBevelsUseThePanelEdgeColours) {
    const COLORREF face = RGB(11, 22, 33), light = RGB(200, 210, 220), dark = RGB(60, 50, 40), own = RGB(1, 99, 7);
    painter.colours[kColourPanelFace] = face;
    painter.colours[kColourPanelLight] = light;
    painter.colours[kColourPanelDark] = dark;
    // Index 30 is passed as the explicit colour. The rows show that it fills the inside, and that
    // the panel face then takes the light edge's place.
    painter.colours[30] = own;
    struct Case {
        int kind;
        int colour;
        COLORREF topLeft, bottomRight, inside;
    } cases[] = {
        {kBackgroundSunken, -1, dark, light, face},
        {kBackgroundSunken, 30, dark, face, own},
        {kBackgroundRaised, -1, light, dark, face},
        {kBackgroundRaised, 30, face, dark, own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", colour " << c.colour);
        Canvas canvas(40, 20);
        painter.DrawBackground(canvas.dc(), RECT{0, 0, 40, 20}, c.kind, 0, 0, c.colour, -1, -1);
        EXPECT_EQ(c.topLeft, canvas.At(0, 10));
        EXPECT_EQ(c.topLeft, canvas.At(20, 0));
        EXPECT_EQ(c.topLeft, canvas.At(0, 0));
        EXPECT_EQ(c.bottomRight, canvas.At(39, 10));
        EXPECT_EQ(c.bottomRight, canvas.At(20, 19));
        EXPECT_EQ(c.bottomRight, canvas.At(39, 19));
        EXPECT_EQ(c.inside, canvas.At(1, 1));
        EXPECT_EQ(c.inside, canvas.At(20, 10));
        EXPECT_EQ(c.inside, canvas.At(38, 18));
    }
}

// A colour for every pixel, so that a blend that takes the wrong pixel shows.
COLORREF ParentPattern(int x, int y) { return RGB((x * 37 + 11) & 0xFF, (y * 53 + 7) & 0xFF, ((x + y) * 29 + 3) & 0xFF); }
COLORREF ItemPattern(int x, int y) { return RGB((200 - x * 5 + y * 3) & 0xFF, (x * 17 + y * 31 + 90) & 0xFF, (x * 3 + y * 41 + 150) & 0xFF); }

// The parent paints its background pixel by pixel, each in the colour of its own position.
LRESULT CALLBACK PatternParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kMsgPaintBackground) {
        // SHORT casts keep negative offsets negative. Each pixel is painted in the pattern for its
        // position in the parent, so a blend that reads the wrong parent pixel shows.
        const int ox = (SHORT)LOWORD(lParam), oy = (SHORT)HIWORD(lParam);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 48; ++x) SetPixel((HDC)wParam, x, y, ParentPattern(x + ox, y + oy));
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Every entry of the four corner tables, each as weight in percent, source (0 the parent's
// pixel, 1 the item's), pixel A and pixel B of the corner's 3 x 3 block, in row order.
struct CornerCase {
    int flag;
    bool left, top;
    // Nine entries, one per pixel of the 3 x 3 corner block. For example, top-left entry 4, {45,
    // 1, 4, 3}, moves item pixel 4 by 45% toward item pixel 3.
    int entries[9][4];
};
const CornerCase kCornerCases[] = {
    {kCornerTopLeft, true, true,
     {{5, 0, 0, 0}, {30, 0, 1, 1}, {55, 0, 2, 2}, {30, 0, 3, 3}, {45, 1, 4, 3}, {20, 1, 5, 2}, {55, 0, 6, 6},
      {20, 1, 7, 6}, {0, 1, 8, 8}}},
    {kCornerBottomLeft, true, false,
     {{55, 0, 0, 0}, {20, 1, 1, 0}, {0, 1, 2, 2}, {30, 0, 3, 3}, {45, 1, 4, 3}, {20, 1, 5, 8}, {5, 0, 6, 6},
      {30, 0, 7, 7}, {55, 0, 8, 8}}},
    {kCornerTopRight, false, true,
     {{55, 0, 0, 0}, {30, 0, 1, 1}, {5, 0, 2, 2}, {20, 1, 3, 0}, {45, 1, 4, 5}, {30, 0, 5, 5}, {0, 1, 6, 6},
      {20, 1, 7, 8}, {55, 0, 8, 8}}},
    {kCornerBottomRight, false, false,
     {{0, 1, 0, 0}, {20, 1, 1, 2}, {55, 0, 2, 2}, {20, 1, 3, 6}, {45, 1, 4, 5}, {30, 0, 5, 5}, {55, 0, 6, 6},
      {30, 0, 7, 7}, {5, 0, 8, 8}}},
};

TEST_F(PainterTest, EveryCornerPixelBlendsThePixelsItsTableNames) {
    HWND parent = MakeWindow("PainterTestPatternParent", PatternParentProc, nullptr, WS_POPUP, 0, 0);
    ASSERT_NE(parent, nullptr);
    HWND child = MakeWindow("PainterTestPatternChild", DefWindowProcA, parent, WS_CHILD, 5, 7);
    ASSERT_NE(child, nullptr);
    HDC windowDC = GetDC(child);
    HDC hdc = windowDC;
    PaintBuffer buffer;
    painter.BeginBuffer(&buffer, &hdc, 40, 20);
    ASSERT_NE(hdc, windowDC);
    for (const CornerCase& corner : kCornerCases) {
        SCOPED_TRACE(corner.flag);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x) SetPixel(hdc, x, y, ItemPattern(x, y));
        painter.RoundCorners(nullptr, hdc, RECT{0, 0, 40, 20}, corner.flag);
        // The block starts at column 37 = 40 - 3 or row 17 = 20 - 3 for the right and bottom
        // corners.
        const int x0 = corner.left ? 0 : 37, y0 = corner.top ? 0 : 17;
        for (int n = 0; n < 9; ++n) {
            const int* e = corner.entries[n];
            const int ax = x0 + e[2] % 3, ay = y0 + e[2] / 3, bx = x0 + e[3] % 3, by = y0 + e[3] / 3;
            // The child lies at (5, 7) in its parent.
            const COLORREF a = e[1] ? ItemPattern(ax, ay) : ParentPattern(ax + 5, ay + 7);
            const COLORREF b = ItemPattern(bx, by);
            // The same truncating blend as the corner colours: a + (b - a) × weight / 100.
            auto blend = [&](int ca, int cb) { return (int)(ca + (cb - ca) * e[0] / 100.0); };
            const COLORREF expected = RGB(blend(GetRValue(a), GetRValue(b)), blend(GetGValue(a), GetGValue(b)),
                                          blend(GetBValue(a), GetBValue(b)));
            EXPECT_EQ(expected, GetPixel(hdc, x0 + n % 3, y0 + n / 3)) << "pixel " << n;
        }
        // Only the corner's block changes.
        EXPECT_EQ(ItemPattern(corner.left ? 3 : 36, corner.top ? 0 : 19), GetPixel(hdc, corner.left ? 3 : 36, corner.top ? 0 : 19));
        EXPECT_EQ(ItemPattern(20, 10), GetPixel(hdc, 20, 10));
    }
    painter.EndBuffer(&buffer);
    ReleaseDC(child, windowDC);
    DestroyWindow(parent);
}

TEST_F(PainterTest, BufferIsCopiedToTheRealDCAtTheEnd) {
    Canvas canvas(40, 20);
    HDC dc = canvas.dc();
    PaintBuffer buffer;
    painter.BeginBuffer(&buffer, &dc, 40, 20);
    ASSERT_NE(dc, canvas.dc());
    painter.Fill(dc, RECT{0, 0, 40, 20}, RGB(3, 4, 5));
    EXPECT_EQ(GetPixel(dc, 39, 19), RGB(3, 4, 5));
    // Drawing goes only to the buffer. The canvas changes only when EndBuffer copies it across.
    EXPECT_EQ(canvas.At(39, 19), RGB(255, 255, 255));   // nothing shows before the end
    painter.EndBuffer(&buffer);
    EXPECT_EQ(canvas.At(0, 0), RGB(3, 4, 5));
    EXPECT_EQ(canvas.At(39, 19), RGB(3, 4, 5));
}

// ---- Lifetime ----

TEST(PainterLifetime, DestructionReleasesEveryObject) {
    HMODULE shell = LoadLibraryA("shell32.dll");
    ASSERT_NE(shell, nullptr);
    DWORD before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    std::vector<HGDIOBJ> objects;
    std::vector<HICON> icons;
    DWORD during = 0;
    {
        CPainter p;
        p.imageModule = shell;
        p.Initialise();
        AppSettingsRecord s;
        SetDefaultAppSettings(&s);
        strcpy(s.fontFaceName, "Courier New");
        s.fontPointSize = 10;
        p.LoadThemeAndFont(&s);
        ASSERT_GE(p.AddImage(1, kFolderIcon, 0, 16), 0);
        ASSERT_GE(p.AddImage(2, kFolderIcon, 0, 32), 0);
        // The handles are copied out before the painter is destroyed, so they can be checked
        // afterwards.
        for (HGDIOBJ o : {(HGDIOBJ)p.systemFont, (HGDIOBJ)p.systemBoldFont, (HGDIOBJ)p.systemVerticalFont,
                          (HGDIOBJ)p.uiFont, (HGDIOBJ)p.uiBoldFont, (HGDIOBJ)p.uiVerticalFont,
                          (HGDIOBJ)p.scratchBitmap, (HGDIOBJ)p.scratchDC})
            objects.push_back(o);
        for (int i = 0; i < p.ImageCount(); ++i) {
            icons.push_back(p.Image(i).normal);
            icons.push_back(p.Image(i).disabled);
        }
        ASSERT_NE(p.uiFont, p.systemFont);
        during = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    }
    for (HGDIOBJ o : objects) {
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(GetObjectType(o), 0u) << o;
    }
    for (HICON icon : icons) {
        ICONINFO info = {};
        // GetIconInfo succeeds only for a live icon, and it makes bitmap copies the caller must
        // delete. They are deleted here so the GDI count below is not thrown off.
        BOOL alive = GetIconInfo(icon, &info);
        if (alive) {
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
        }
        EXPECT_FALSE(alive) << icon;
    }
    // Where the system counts GDI objects (Wine reports 0), the count is back where it was.
    DWORD after = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    // A count of 0 means the system does not report GDI objects, so the comparison is skipped.
    if (during != 0) {
        EXPECT_GT(during, before);
        EXPECT_EQ(after, before);
    }
    FreeLibrary(shell);
}

}  // namespace
