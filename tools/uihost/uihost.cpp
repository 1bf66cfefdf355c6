// A test host for the control toolkit: starts the framework, shows a framework window with a
// menu bar, a tool bar and a column of menu entries, and answers the questions of the tests
// that drive it (uihost_protocol.h). Built with the tests, never shipped or installed.
#include <windows.h>

#include <cstring>
#include <map>
#include <vector>

#include "framework/controls/menu.h"
#include "framework/controls/painter.h"
#include "framework/controls/ui_item.h"
#include "framework/core/application.h"
#include "framework/core/crc32.h"
#include "framework/core/startup.h"
#include "framework/window/frame_window.h"
#include "checked_heap.h"
#include "process_objects.h"
#include "uihost_protocol.h"

namespace {

// Text id of the product name. It is the first record of g_hostTexts and is handed to
// InitApplication as its product text.
constexpr uint16_t kTextProduct = 1;
// Window class of the three strip windows, registered in WinMain.
constexpr char kStripClass[] = "PlexaroHostStrip";
// Least thickness of the two row strips. Items shorter than this are centred within it.
constexpr int kMenuBarHeightMin = 24;

// N marks a missing text in the table below and is undefined right after it. The table ends with
// the kTextTableEnd record.
#define N nullptr
// Caption, secondary text (shown in popups), status text, tooltip text.
TextRecord g_hostTexts[] = {
    {kTextProduct, {"Plexaro"}},
    {kHostMenuFile, {"File", N, "File commands"}},
    {kHostMenuEdit, {"Edit", N, "Edit commands"}},
    {kHostMenuView, {"View", N, "View commands"}},
    {kHostMenuTools, {"Tools", N, "Tools and their options"}},
    {kHostMenuLeftA, {"Left A", N, "First menu of the column"}},
    {kHostMenuLeftB, {"Left B", N, "Second menu of the column"}},
    {kHostNew, {"New", "Ctrl+N", "Makes a new document"}},
    {kHostOpen, {"Open...", "Ctrl+O", "Opens a document"}},
    {kHostRecent, {"Recent Documents", N, "Documents opened lately"}},
    {kHostWordWrap, {"Word Wrap", N, "Wraps long lines"}},
    {kHostUnavailable, {"Unavailable", "Ctrl+U", "Not available now"}},
    {kHostExport, {"Export", N, "Exports the document"}},
    {kHostExit, {"Exit", "Alt+F4", "Ends the host"}},
    {kHostRecent1, {"First.txt", N, "C:\\First.txt"}},
    {kHostRecent2, {"Second.txt", N, "C:\\Second.txt"}},
    {kHostRecent3, {"Third.txt", N, "C:\\Third.txt"}},
    {kHostExportText, {"As Text", N, "Exports as text"}},
    {kHostExportImage, {"As Image", N, "Exports as image"}},
    {kHostUndo, {"Undo", "Ctrl+Z", "Undoes the last change"}},
    {kHostRedo, {"Redo", "Ctrl+Y", "Nothing to redo"}},
    {kHostSelectAll, {"Select All", "Ctrl+A", "Selects everything"}},
    {kHostToolbar, {"Toolbar", N, "Shows the toolbar"}},
    {kHostStatusBar, {"Status Bar", N, "Shows the status bar"}},
    {kHostZoom, {"Zoom", N, "Zoom level"}},
    {kHostZoom100, {"100%", N, "Actual size"}},
    {kHostZoom200, {"200%", N, "Twice the size"}},
    {kHostOptions, {"Options...", N, "Sets the options"}},
    {kHostCustomize, {"Customize...", N, "Customizes the toolbar"}},
    {kHostLeft1, {"Alpha", N, "First entry"}},
    {kHostLeft2, {"Beta", N, "Second entry"}},
    {kHostLeft3, {"Gamma", N, "Third entry"}},
    {kHostApply, {"Apply", "F5", "Applies the changes", "Apply the changes now"}},
    {kHostDisabled, {"Disabled", N, "Not available"}},
    {kHostBold, {"Bold", N, "A bold caption"}},
    {kHostChecked, {"Checked", N, "A checked button"}},
    {kTextTableEnd, {}},
};
#undef N

// Child lists of the menu commands, each closed by kChildListEnd. RegisterHostCommands hands each
// list's address to the framework as the command's data.
const uint16_t kFileEntries[] = {kHostNew, kHostOpen, kHostRecent, kHostWordWrap, kHostUnavailable,
                                 kHostExport, kHostExit, kChildListEnd};
const uint16_t kRecentEntries[] = {kHostRecent1, kHostRecent2, kHostRecent3, kChildListEnd};
const uint16_t kExportEntries[] = {kHostExportText, kHostExportImage, kChildListEnd};
const uint16_t kEditEntries[] = {kHostUndo, kHostRedo, kHostSelectAll, kChildListEnd};
const uint16_t kViewEntries[] = {kHostToolbar, kHostStatusBar, kHostZoom, kChildListEnd};
const uint16_t kZoomEntries[] = {kHostZoom100, kHostZoom200, kChildListEnd};
const uint16_t kToolsEntries[] = {kHostOptions, kHostCustomize, kChildListEnd};
const uint16_t kLeftAEntries[] = {kHostLeft1, kHostLeft2, kChildListEnd};
const uint16_t kLeftBEntries[] = {kHostLeft3, kChildListEnd};

// One row of kCommands: the command id, its item type, its CMD_ flags, the resource of its image
// and, for menus, their child list.
struct HostCommand {
    uint16_t id;
    uint16_t type;
    uint32_t flags;
    uint16_t icon;   // icon resource of its image, 0 for none
    const uint16_t* entries;
};

// Registered row by row by RegisterHostCommands, and a failing row ends the start with exit code
// 2. kHostOwnerText has a row here but no text record, because its texts come from HostProc.
const HostCommand kCommands[] = {
    {kHostMenuFile, ITEM_MENU, CMD_TEXT, 0, kFileEntries},
    {kHostMenuEdit, ITEM_MENU, CMD_TEXT, 0, kEditEntries},
    {kHostMenuView, ITEM_MENU, CMD_TEXT, 0, kViewEntries},
    {kHostMenuTools, ITEM_MENU, CMD_TEXT | CMD_SPLIT, 0, kToolsEntries},
    {kHostMenuLeftA, ITEM_MENU, CMD_TEXT, 0, kLeftAEntries},
    {kHostMenuLeftB, ITEM_MENU, CMD_TEXT, 0, kLeftBEntries},
    {kHostNew, ITEM_BUTTON, CMD_TEXT | CMD_IMAGE, 50007, nullptr},
    {kHostOpen, ITEM_BUTTON, CMD_TEXT | CMD_IMAGE, 50008, nullptr},
    {kHostRecent, ITEM_MENU, CMD_TEXT | CMD_IMAGE, 50000, kRecentEntries},
    {kHostWordWrap, ITEM_BUTTON, CMD_TEXT | CMD_CHECKED, 0, nullptr},
    {kHostUnavailable, ITEM_BUTTON, CMD_TEXT | CMD_IMAGE, 50003, nullptr},
    {kHostExport, ITEM_MENU, CMD_TEXT | CMD_SPLIT, 0, kExportEntries},
    {kHostExit, ITEM_BUTTON, CMD_TEXT, 0, nullptr},
    {kHostRecent1, ITEM_BUTTON, CMD_TEXT, 0, nullptr},
    {kHostRecent2, ITEM_BUTTON, CMD_TEXT, 0, nullptr},
    {kHostRecent3, ITEM_BUTTON, CMD_TEXT, 0, nullptr},
    {kHostExportText, ITEM_BUTTON, CMD_TEXT, 0, nullptr},
    {kHostExportImage, ITEM_BUTTON, CMD_TEXT, 0, nullptr},
    {kHostUndo, ITEM_BUTTON, CMD_TEXT, 0, nullptr},
    {kHostRedo, ITEM_BUTTON, CMD_TEXT, 0, nullptr},
    {kHostSelectAll, ITEM_BUTTON, CMD_TEXT, 0, nullptr},
    {kHostToolbar, ITEM_BUTTON, CMD_TEXT | CMD_CHECKED, 0, nullptr},
    {kHostStatusBar, ITEM_BUTTON, CMD_TEXT, 0, nullptr},
    {kHostZoom, ITEM_MENU, CMD_TEXT, 0, kZoomEntries},
    {kHostZoom100, ITEM_BUTTON, CMD_TEXT | CMD_CHECKED, 0, nullptr},
    {kHostZoom200, ITEM_BUTTON, CMD_TEXT, 0, nullptr},
    {kHostOptions, ITEM_BUTTON, CMD_TEXT | CMD_IMAGE, 50001, nullptr},
    {kHostCustomize, ITEM_BUTTON, CMD_TEXT, 0, nullptr},
    {kHostLeft1, ITEM_BUTTON, CMD_TEXT, 0, nullptr},
    {kHostLeft2, ITEM_BUTTON, CMD_TEXT, 0, nullptr},
    {kHostLeft3, ITEM_BUTTON, CMD_TEXT, 0, nullptr},
    {kHostApply, ITEM_BUTTON, CMD_TEXT | CMD_IMAGE, 50004, nullptr},
    {kHostDisabled, ITEM_BUTTON, CMD_TEXT | CMD_IMAGE, 50005, nullptr},
    {kHostBold, ITEM_BUTTON, CMD_TEXT | CMD_BOLD, 0, nullptr},
    {kHostOwnerText, ITEM_BUTTON, CMD_TEXT, 0, nullptr},
    {kHostChecked, ITEM_BUTTON, CMD_TEXT | CMD_CHECKED | CMD_IMAGE, 50006, nullptr},
};

// What the host has seen, for the tests' questions.
struct Seen {
    // UIM_COMMAND counts per command id. An id never sent has no entry and reads as 0.
    std::map<uint16_t, int> commands;
    // UIM_DBLCLK counts per command id, read when kHostAskCommands comes with lParam 1.
    std::map<uint16_t, int> doubleClicks;
    // High word of the last UIM_COMMAND's wParam.
    uint32_t lastButtons = 0;
    int contextMenus = 0;
    // Right-button messages that reached the frame window's procedure.
    int rightDowns = 0, rightUps = 0;
} g_seen;

// The last mouse message any window of the host took from its queue: the tests' proof that
// a pointer they moved has arrived.
POINT g_pointer = {-1, -1};
// Mouse messages taken since the start. kHostResetCounts clears neither this nor g_pointer.
LONG g_mouseMessages = 0;

// WH_MOUSE hook of the host's thread, called as the thread takes a mouse message. Only HC_ACTION
// calls are recorded, and every call is passed on to the next hook.
LRESULT CALLBACK MouseSeen(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && lParam) {
        g_pointer = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam)->pt;
        ++g_mouseMessages;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A strip of items (the menu bar, the tool bar, the column): answers what a window that
// holds items must answer, and paints a panel behind them.
struct Strip {
    // The strip's own child window of the frame, holding the items' windows.
    HWND window = nullptr;
    // The item last named by UIM_SETOPENMENU, handed back by UIM_GETOPENMENU.
    CUIItem* openMenu = nullptr;
    // Items created on this strip. WinMain deletes them after the message loop.
    std::vector<CUIItem*> items;
};
// Index 0 is the menu bar, 1 the tool bar and 2 the column, as WinMain assigns them.
Strip g_strips[3];

LRESULT CALLBACK StripProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The Strip pointer is stored only after CreateWindowExA returns, so messages sent during
    // creation find null. The open-menu cases check for that.
    Strip* strip = reinterpret_cast<Strip*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    switch (message) {
        case UIM_SETOPENMENU:
            if (strip) strip->openMenu = reinterpret_cast<CUIItem*>(lParam);
            return 0;
        case UIM_GETOPENMENU:
            return strip ? reinterpret_cast<LRESULT>(strip->openMenu) : 0;
        // wParam is the DC to paint into, and lParam packs a signed x, y offset. The client rect
        // is moved by minus that offset before the flat panel is drawn into that DC. The strip's
        // own WM_PAINT sends offset 0.
        case UIM_PAINTBACKGROUND: {
            RECT client;
            GetClientRect(hwnd, &client);
            OffsetRect(&client, -(SHORT)LOWORD(lParam), -(SHORT)HIWORD(lParam));
            App().painter.DrawBackground(reinterpret_cast<HDC>(wParam), client, kBackgroundFlat, 0, 0, -1, -1, -1);
            return 0;
        }
        case WM_PAINT: {
            PAINTSTRUCT paint;
            if (HDC dc = BeginPaint(hwnd, &paint)) {
                SendMessageA(hwnd, UIM_PAINTBACKGROUND, reinterpret_cast<WPARAM>(dc), 0);
                EndPaint(hwnd, &paint);
            }
            return 0;
        }
        // Reporting the background as erased keeps the default erase from painting; WM_PAINT draws
        // the whole panel instead.
        case WM_ERASEBKGND:
            return 1;
        default:
            return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// Creates an item of the command on the strip; null when it could not be made.
CUIItem* AddItem(Strip* strip, uint16_t id, HWND owner) {
    // Looks the command up, then builds an item of its registered type from its registered data.
    // For menus that data is the child list.
    CommandRecord record;
    if (App().commands.GetCommand(id, &record) != 0) return nullptr;
    CUIItem* item = CreateItem(record.type, reinterpret_cast<void*>(record.data));
    if (!item) return nullptr;
    // An item whose Create fails is deleted at once and never joins the strip, so items holds only
    // live items.
    if (item->Create(id, strip->window, owner, nullptr) != 0) {
        delete item;
        return nullptr;
    }
    strip->items.push_back(item);
    return item;
}

// Lays the strip's items out in a row (or a column) from (x, y) and sizes the strip.
void PlaceStrip(Strip* strip, HWND parent, int x, int y, bool column, int minimumHeight) {
    // Thickness is the largest item extent across the strip, at least minimumHeight. Length runs
    // along the strip from a 2-pixel margin. For example, a row with items 40 and 50 wide, both 20
    // high, with a minimum of 24, gets thickness 24. The items land at x 2 and 44, both at y 4,
    // and the strip is 98 by 28.
    int length = 2, thickness = minimumHeight;
    for (CUIItem* item : strip->items) {
        if (column) {
            thickness = item->width > thickness ? item->width : thickness;
        } else {
            thickness = item->height > thickness ? item->height : thickness;
        }
    }
    for (CUIItem* item : strip->items) {
        if (column) {
            // Column items are stacked from y 2 at x 2, each stretched to the widest item's width,
            // with no gap between them.
            SetWindowPos(item->hostWindow, nullptr, 2, length, thickness, item->height,
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
            length += item->height;
        } else {
            // Row items are centred in the thickness, shifted 2 down, with 2 pixels between
            // neighbours.
            SetWindowPos(item->hostWindow, nullptr, length, (thickness - item->height) / 2 + 2, item->width,
                         item->height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
            length += item->width + 2;
        }
    }
    (void)parent;
    // The strip window gets a 2-pixel margin on every side of its items; only the strip is moved
    // to (x, y).
    if (column)
        SetWindowPos(strip->window, nullptr, x, y, thickness + 4, length + 2, SWP_NOZORDER | SWP_NOACTIVATE);
    else
        SetWindowPos(strip->window, nullptr, x, y, length + 2, thickness + 4, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Returns the CRC-32 of the frame's status text with id -2. It returns 0 when the window is not a
// framework frame or has no such text.
uint32_t StatusCrc(HWND window) {
    CFrameWindow* frame = App().FindFrameWindowByHandle(window);
    if (!frame) return 0;
    for (int i = 0; i < frame->statusTexts.Count(); ++i)
        if (frame->statusTexts[i].id == -2) return Crc32(frame->statusTexts[i].text, kCrc32ToTerminator);
    return 0;
}

// What a window of the host shows: its client area read back from the screen it paints on.
std::vector<uint32_t> ClientPixels(HWND window, int* width) {
    std::vector<uint32_t> pixels;
    RECT client;
    // A window that is gone or has an empty client area gives no pixels, and width is left
    // untouched.
    if (!IsWindow(window) || !GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0)
        return pixels;
    *width = client.right;
    HDC source = GetDC(window);
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = client.right;
    // A negative height makes the copy top-down, so pixel (x, y) sits at index y * width + x.
    info.bmiHeader.biHeight = -client.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (memory && bitmap) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, client.right, client.bottom, source, 0, 0, SRCCOPY);
        // Finishes the batched BitBlt before its result is read from the DIB section's memory.
        GdiFlush();
        const uint32_t* p = static_cast<uint32_t*>(bits);
        pixels.assign(p, p + static_cast<size_t>(client.right) * client.bottom);
        // The top byte is cleared, so the checksum and colours depend only on red, green and blue.
        for (uint32_t& pixel : pixels) pixel &= 0x00FFFFFF;
        SelectObject(memory, previous);
    }
    // Freed after the memory DC's previous object is selected back in.
    if (bitmap) DeleteObject(bitmap);
    if (memory) DeleteDC(memory);
    ReleaseDC(window, source);
    return pixels;
}

LRESULT Answer(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CApplication& app = App();
    switch (message) {
        case kHostAskFlags: {
            CommandRecord record;
            // Returns -1 for an id the framework does not know.
            return app.commands.GetCommand((uint16_t)wParam, &record) == 0 ? (LRESULT)record.flags : -1;
        }
        case kHostAskCommands: {
            // lParam 1 asks for double clicks, and any other value for commands.
            auto& counts = lParam == 1 ? g_seen.doubleClicks : g_seen.commands;
            auto found = counts.find((uint16_t)wParam);
            return found == counts.end() ? 0 : found->second;
        }
        case kHostAskButtons:
            return g_seen.lastButtons;
        case kHostAskObjects:
            // Any wParam other than kObjectsWindows counts GDI objects.
            return wParam == kObjectsWindows ? CountThreadWindows() : CountGdiObjects();
        case kHostAskSettings:
            if (wParam == 0) return app.settings.colorSchemeMode;
            if (wParam >= 1 && wParam <= 5) {
                uint32_t colour;
                // Slots are consecutive 4-byte words from customBaseColor's address. For example,
                // wParam 3 copies bytes 8 to 11.
                std::memcpy(&colour, reinterpret_cast<const char*>(&app.settings.customBaseColor) + 4 * (wParam - 1),
                            sizeof(colour));
                return colour;
            }
            if (wParam == 6) return app.settings.fontPointSize;
            if (wParam == 7) {
                LOGFONTA font = {};
                // Returns 0 when there is no UI font or its LOGFONT cannot be read.
                if (!app.painter.uiFont || !GetObjectA(app.painter.uiFont, sizeof(font), &font)) return 0;
                return (LRESULT)Crc32(font.lfFaceName, kCrc32ToTerminator);
            }
            return -1;
        case kHostAskItems:
            return app.items.Count();
        case kHostAskMenus:
            // wParam 3 and 4 give the right-button down and up counts. Any other value not handled
            // above gives the context-menu count.
            if (wParam == 0) return app.menuMode;
            if (wParam == 1) return app.rootMenu != nullptr;
            if (wParam == 3) return g_seen.rightDowns;
            if (wParam == 4) return g_seen.rightUps;
            return g_seen.contextMenus;
        case kHostAskStatus:
            return (LRESULT)StatusCrc(hwnd);
        case kHostAskWindow: {
            CFrameWindow* frame = app.FindFrameWindowByHandle(hwnd);
            if (!frame) return -1;
            // wParam 0 gives the flags, 1 the transparency and anything else the ghost value. A
            // window that is not a framework frame gives -1.
            return wParam == 0 ? (LRESULT)frame->flags : wParam == 1 ? (LRESULT)frame->transparency : frame->ghost;
        }
        case kHostAskHeap:
            return CheckedHeapFreedBlocks();
        case kHostAskPixels: {
            int width = 0;
            const std::vector<uint32_t> pixels = ClientPixels(reinterpret_cast<HWND>(wParam), &width);
            // Returns 0 when the window yields no pixels.
            return pixels.empty() ? 0 : (LRESULT)Crc32(pixels.data(), pixels.size() * sizeof(uint32_t));
        }
        case kHostAskPixel: {
            int width = 0;
            const std::vector<uint32_t> pixels = ClientPixels(reinterpret_cast<HWND>(wParam), &width);
            const int x = (SHORT)LOWORD(lParam), y = (SHORT)HIWORD(lParam);
            // Row-major index in the top-down copy: at width 100, lParam x 3 and y 2 give index
            // 203. Negative or too-large coordinates, or a window with no pixels, give -1.
            const size_t at = static_cast<size_t>(y) * width + x;
            if (x < 0 || y < 0 || x >= width || at >= pixels.size()) return -1;
            // The word holds 0x00RRGGBB, and RGB() repacks it as a COLORREF. A pure red pixel read
            // as 0x00FF0000 therefore returns 0x000000FF.
            return RGB((pixels[at] >> 16) & 0xFF, (pixels[at] >> 8) & 0xFF, pixels[at] & 0xFF);
        }
        case kHostResetCounts:
            // Clears every Seen counter and the last buttons. The pointer record is kept.
            g_seen = Seen();
            return 0;
        case kHostAskPointer:
            // Coordinates are cut to 16 bits each. Before any mouse message, the point reads as
            // -1, -1.
            return wParam == 1 ? g_mouseMessages : MAKELONG((SHORT)g_pointer.x, (SHORT)g_pointer.y);
        default:
            return 0;
    }
}

LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case UIM_COMMAND: {
            // Counts the command and keeps its button state. Exit also ends the message loop.
            const uint16_t id = LOWORD(wParam);
            ++g_seen.commands[id];
            g_seen.lastButtons = HIWORD(wParam);
            if (id == kHostExit) PostQuitMessage(0);
            break;   // the framework carries out its own window-menu commands
        }
        case UIM_DBLCLK:
            ++g_seen.doubleClicks[LOWORD(wParam)];
            // Counted and answered here without passing it on to the framework.
            return 0;
        case UIM_GETTEXT:
            // Only kHostOwnerText is answered. lParam 0 to 3 picks the caption, secondary, status
            // or tooltip text, two of which are null. The strings are static, so the pointer
            // outlives the call.
            if (wParam == kHostOwnerText) {
                static const char* const texts[] = {"Owner Text", nullptr, "Text from the host", nullptr};
                return lParam >= 0 && lParam < 4 ? reinterpret_cast<LRESULT>(texts[lParam]) : 0;
            }
            return 0;
        case UIM_CONTEXTMENU:
            ++g_seen.contextMenus;
            break;
        case WM_RBUTTONDOWN:
            ++g_seen.rightDowns;
            break;
        case WM_RBUTTONUP:
            ++g_seen.rightUps;
            break;
        // Ends the message loop and still passes WM_CLOSE on to the framework.
        case WM_CLOSE:
            PostQuitMessage(0);
            break;
        default:
            // Test questions are answered here and never reach the framework.
            if (message >= kHostAskFlags && message <= kHostAskPointer) return Answer(hwnd, message, wParam, lParam);
            break;
    }
    // Everything that breaks out of the switch goes on to the framework's own window procedure.
    return CallWindowProcA(App().chainedWindowProc, hwnd, message, wParam, lParam);
}

bool RegisterHostCommands(CApplication& app) {
    for (const HostCommand& c : kCommands) {
        // A command with an image registers it under the command's own id, and that id becomes the
        // command's image.
        if (c.icon && app.painter.AddImage(c.id, c.icon, 0, 0) < 0) return false;
        // kHostOwnerText is registered with kOwnerSuppliesText instead of a text id, so its texts
        // are asked of HostProc through UIM_GETTEXT.
        const uint16_t textId = c.id == kHostOwnerText ? kOwnerSuppliesText : c.id;
        if (app.commands.RegisterCommand(c.id, c.type, c.flags, c.icon ? c.id : 0, textId,
                                         reinterpret_cast<uintptr_t>(c.entries)) < 0)
            return false;
    }
    // The states a user would find: nothing to undo again, one entry never available.
    app.commands.EnableCommand(kHostUnavailable, false);
    app.commands.EnableCommand(kHostRedo, false);
    app.commands.EnableCommand(kHostDisabled, false);
    return true;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand) {
    // A nonzero result from the framework start becomes the exit code. The host's own failures use
    // 2 (commands), 3 (frame window) and 4 (strips).
    int started = InitApplication(instance, kTextProduct, g_hostTexts, 1, 1, commandLine, showCommand);
    if (started != 0) return started;
    CApplication& app = App();
    if (!RegisterHostCommands(app)) return 2;

    // Messages to the frame go first to HostProc, which chains to the framework's procedure.
    const int at = app.CreateFrameWindow(kHostWindowId, HostProc, kHostCaption, 1, kWindowResizable | kWindowOnTaskbar,
                                         60, 40, 560, 380);
    if (at < 0) return 3;
    HWND frame = app.windows[at]->window;

    WNDCLASSA stripClass = {};
    stripClass.lpfnWndProc = StripProc;
    stripClass.hInstance = instance;
    stripClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    stripClass.lpszClassName = kStripClass;
    RegisterClassA(&stripClass);
    // Each strip window is a child of the frame and carries its Strip through GWLP_USERDATA for
    // StripProc.
    for (Strip& strip : g_strips) {
        strip.window = CreateWindowExA(0, kStripClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                       0, 0, 0, 0, frame, nullptr, instance, nullptr);
        if (!strip.window) return 4;
        SetWindowLongPtrA(strip.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&strip));
    }
    Strip& menuBar = g_strips[0];
    Strip& toolBar = g_strips[1];
    Strip& column = g_strips[2];
    // Items that fail to be made are left out silently, and their strip is laid out without them.
    for (uint16_t id : {kHostMenuFile, kHostMenuEdit, kHostMenuView, kHostMenuTools}) AddItem(&menuBar, id, frame);
    // kHostApply is added twice, giving two items of one command on the tool bar.
    for (uint16_t id : {kHostApply, kHostApply, kHostDisabled, kHostBold, kHostOwnerText, kHostChecked})
        AddItem(&toolBar, id, frame);
    for (uint16_t id : {kHostMenuLeftA, kHostMenuLeftB}) AddItem(&column, id, frame);
    // The order matters: the tool bar is placed below the menu bar's height, and the column below
    // both bars plus 16 pixels.
    PlaceStrip(&menuBar, frame, 0, 0, false, kMenuBarHeightMin);
    RECT bar;
    GetWindowRect(menuBar.window, &bar);
    const int barHeight = bar.bottom - bar.top;
    PlaceStrip(&toolBar, frame, 0, barHeight + 4, false, kMenuBarHeightMin);
    GetWindowRect(toolBar.window, &bar);
    PlaceStrip(&column, frame, 8, barHeight + 4 + (bar.bottom - bar.top) + 16, true, 0);

    // Hooked before the window is shown, so the first mouse messages are counted too.
    HHOOK mouseSeen = SetWindowsHookExA(WH_MOUSE, MouseSeen, nullptr, GetCurrentThreadId());
    app.windows[at]->Show(SW_SHOWNORMAL, SW_SHOWNORMAL);

    MSG message;
    // Runs until WM_QUIT from Exit or WM_CLOSE; GetMessageA's -1 on error also ends it.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }

    if (mouseSeen) UnhookWindowsHookEx(mouseSeen);
    // Menus are closed before the items are deleted. Under the checked heap, any later touch of a
    // deleted item ends the host with exit code 97.
    app.CloseMenus(nullptr);
    for (Strip& strip : g_strips) {
        for (CUIItem* item : strip.items) delete item;
        strip.items.clear();
    }
    return 0;
}
