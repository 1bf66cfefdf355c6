/*
 * Implements CFrameWindow, a top-level popup window of the framework. Create registers the window
 * classes, works out a default or stored place, creates the window owned by the phantom window,
 * attaches the object through GWLP_USERDATA, and builds four dock bays and the status list.
 * WindowProc hands every message of an attached window to HandleMessage. HandleMessage lays out
 * the bays on WM_SIZE, tracks the normal rectangle on moves and sizes, and stores the place on
 * WM_CLOSE and WM_DESTROY. The status texts are guarded by a mutex and mirrored into a command's
 * caption, and Destroy runs more than once after FailCreate.
 */
#include "frame_window.h"

#include <shellapi.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "../core/application.h"
#include "../core/blob_store.h"
#include "../core/path_util.h"
#include "../controls/bar.h"
#include "../controls/dock_bay.h"
#include "../controls/menu.h"

namespace {

constexpr char kWindowClass[] = "OMXWindow";
constexpr char kBusyClass[] = "OMXBUSY";
constexpr int kCascadeStep = 40;         // default offset of each further window index
constexpr DWORD kStatusLockWaitMs = 1000;
constexpr uint16_t kTextReady = 61444;
constexpr int kTrayTipSize = 128;

// The status command's caption points here once no status text is left, so it never
// points into the status list after that list moved or was freed.
const char kNoStatusText[] = "";

HINSTANCE Module() {
    return App().instance ? App().instance : GetModuleHandleA(nullptr);
}

// Registering an existing class again fails harmlessly, so each creation just registers.
void RegisterClasses(HINSTANCE module, HICON icon) {
    WNDCLASSA frameClass = {};
    frameClass.lpfnWndProc = CFrameWindow::WindowProc;
    frameClass.hInstance = module;
    frameClass.hIcon = icon;
    frameClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    frameClass.lpszClassName = kWindowClass;
    RegisterClassA(&frameClass);

    // Takes the mouse over a busy window; its own cursor is the wait cursor.
    WNDCLASSA busyClass = {};
    busyClass.lpfnWndProc = DefWindowProcA;
    busyClass.hInstance = module;
    busyClass.hCursor = LoadCursor(nullptr, IDC_WAIT);
    busyClass.lpszClassName = kBusyClass;
    RegisterClassA(&busyClass);
}

// The work area of the monitor that holds the screen origin.
RECT WorkAreaAtOrigin() {
    RECT area = {0, 0, 0, 0};
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    HMONITOR monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    if (monitor && GetMonitorInfoA(monitor, &info)) return info.rcWork;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

// Wraps a cascaded position back into the work area. A window as wide as the area's far
// edge leaves nothing to wrap into: keep the position rather than divide by zero.
int Wrap(int position, int span) {
    return span > 0 ? position % span : position;
}

// Either flag leaves the window without the system caption, so OnActivate repaints its frame
// separately.
bool HasNoCaption(uint32_t flags) {
    return (flags & (kWindowNoCaption | kWindowBorderless)) != 0;
}

}  // namespace

CFrameWindow::~CFrameWindow() { Destroy(); }

// Reads the object pointer that Create stored in GWLP_USERDATA; it is null before attachment and
// after Destroy clears it on a failed DestroyWindow.
CFrameWindow* CFrameWindow::FromHandle(HWND hwnd) {
    return hwnd ? reinterpret_cast<CFrameWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)) : nullptr;
}

// Maps framework flags to window styles, and borderless suppresses the dialog frame, the sizing
// frame and the caption; for example kWindowResizable alone gives WS_POPUP with dialog frame,
// thick frame, minimize and maximize boxes and a caption.
void CFrameWindow::StylesForFlags(uint32_t windowFlags, DWORD* style, DWORD* exStyle) {
    const bool borderless = (windowFlags & kWindowBorderless) != 0;
    DWORD s = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU;
    if (!borderless) s |= WS_DLGFRAME;
    if ((windowFlags & kWindowResizable) && !borderless) s |= WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    if (!(windowFlags & kWindowNoCaption) && !borderless) s |= WS_CAPTION;
    if (windowFlags & kWindowMaximized) s |= WS_MAXIMIZE;

    DWORD ex = 0;
    if (windowFlags & kWindowOnTaskbar) ex |= WS_EX_APPWINDOW;
    if (windowFlags & kWindowSmallCaption) ex |= WS_EX_TOOLWINDOW;
    if (windowFlags & kWindowTopmost) ex |= WS_EX_TOPMOST;
    if (windowFlags & kWindowAcceptsFiles) ex |= WS_EX_ACCEPTFILES;
    *style = s;
    *exStyle = ex;
}

int CFrameWindow::Create(uint16_t windowIndex, WNDPROC procedure, const char* caption, int iconId,
                         uint32_t windowFlags, int x, int y, int width, int height) {
    // A second Create on the same object fails without touching the existing window.
    if (window) return kErrorWindowNotCreated;
    CApplication& app = App();
    index = windowIndex;
    flags = windowFlags;

    HINSTANCE module = Module();
    // The icon serves the window class and, after creation, the window's class icon; iconId 0
    // leaves none.
    HICON icon = iconId ? LoadIconA(module, MAKEINTRESOURCEA(iconId)) : nullptr;
    RegisterClasses(module, icon);

    const RECT work = WorkAreaAtOrigin();
    const int areaWidth = work.right - work.left;
    const int areaHeight = work.bottom - work.top;
    // A zero width, height, x or y asks for the default: two thirds of the work area, centered and
    // cascaded by index. For example, a 1920-wide area at the origin gives w 1280 and left 320 +
    // 40 * index. At index 9 that is 680, which Wrap takes modulo 640 back to 40.
    int w = width ? width : areaWidth * 2 / 3;
    int h = height ? height : areaHeight * 2 / 3;
    int left = x ? x : (areaWidth - w) / 2 + index * kCascadeStep;
    int top = y ? y : (areaHeight - h) / 2 + index * kCascadeStep;
    left = Wrap(left, work.right - w);
    top = Wrap(top, work.bottom - h);

    transparency = 0;
    ghost = 0;
    // A stored place is used only while the application's stamp is unchanged; otherwise the
    // computed place stands.
    if (!app.stampChanged) {
        WindowPositionRecord record = {};
        ReadStatus status = ReadStatus::NotFound;
        ReadRecord(kWindowRecordName, index, &record, sizeof(record), kFolderPerUser, &status);
        if (status == ReadStatus::Ok) {
            left = record.left;
            top = record.top;
            w = record.width;
            h = record.height;
            flags = record.flags;
            // The record's low byte holds the percentage, capped at kMaxTransparency, while a
            // separate bit holds the ghost flag.
            transparency = record.transparency & 0xFF;
            if (transparency > kMaxTransparency) transparency = kMaxTransparency;
            ghost = (record.transparency & kWindowRecordGhost) ? 1 : 0;
        }
    }
    normalRect = RECT{left, top, left + w, top + h};
    lastRect = normalRect;

    DWORD style, exStyle;
    StylesForFlags(flags, &style, &exStyle);
    // Owned by the phantom window, so it stays off the taskbar unless kWindowOnTaskbar adds
    // WS_EX_APPWINDOW, and it is destroyed along with that owner.
    window = CreateWindowExA(exStyle, kWindowClass, caption ? caption : "", style, left, top, w, h, app.phantomWindow,
                             nullptr, module, nullptr);
    if (!window) return FailCreate();

    // Attaches the object; from here on WindowProc hands messages to HandleMessage.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    if (procedure) {
        // The program's procedure takes over, and the previous one, CFrameWindow::WindowProc, is
        // kept in app.chainedWindowProc.
        app.chainedWindowProc =
            reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
        // The program's procedure was not in place for the real WM_CREATE.
        CREATESTRUCTA creation = {};
        SendMessageA(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&creation));
    }
    if (window) SetClassLongPtrA(window, GCLP_HICON, reinterpret_cast<LONG_PTR>(icon));

    // One dock bay per side, and each must land at the index equal to its side, because Layout
    // reads items[0] to items[3] as top, bottom, left and right.
    for (int side = 0; side < 4; ++side) {
        CDockBay* bay = new (std::nothrow) CDockBay;
        if (!bay || !window || bay->CreateDockBay(side, index, this) != 0 || items.Append(bay) != side) {
            delete bay;
            return FailCreate();
        }
    }

    // Unnamed mutex that guards statusTexts; it must exist before the first SetStatusText.
    statusLock = CreateMutexA(nullptr, FALSE, nullptr);
    if (!statusLock || !window) return FailCreate();
    const char* ready = app.Text(kTextReady, 0);
    // Ids -3 and -2 both start with the ready text, so UpdateStatusCommand's fallback to the last
    // entry shows it whenever nothing else is set.
    SetStatusText(-3, ready);
    SetStatusText(-2, ready);

    ApplyTransparency();
    return 0;
}

// A window that was never fully created has no place worth storing.
int CFrameWindow::FailCreate() {
    // 0xFFFF marks the window as never placed: Destroy then skips DeleteBarsOf, and SavePosition
    // writes nothing.
    index = 0xFFFF;
    Destroy();
    return kErrorWindowNotCreated;
}

// Undoes Create and leaves the handles and pointers null, so a second call, such as the
// destructor's after FailCreate, finds the window, bays, lock and tray icon already gone.
void CFrameWindow::Destroy() {
    CApplication& app = App();
    if (window) {
        // Menus opened for this window go with it, before their windows do.
        if (app.rootMenu && app.rootMenu->hostWindow && GetAncestor(app.rootMenu->hostWindow, GA_ROOT) == window)
            app.CloseMenus(nullptr);
        if (app.contextMenu && app.contextMenu->hostWindow && GetParent(app.contextMenu->hostWindow) == window)
            app.contextMenu->Destroy();
    }
    RemoveTrayIcon();
    // The window's bars sit in its bays or are owned by it: they go first, keeping their places.
    if (index != 0xFFFF) DeleteBarsOf(index, !app.noSave);
    for (int i = 0; i < items.Count(); ++i) delete items[i];
    items.Clear();
    // Runs before the list is cleared, so the command's caption never points into freed entries.
    DetachStatusCommand();
    statusTexts.Clear();
    if (statusLock) {
        CloseHandle(statusLock);
        statusLock = nullptr;
    }
    // WM_DESTROY stores the position. A window that cannot go (another thread's) must at
    // least stop reaching this object.
    if (window && !DestroyWindow(window)) SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    window = nullptr;
    busyOverlay = nullptr;
    focus = nullptr;
    openMenuItem = nullptr;
    // The application must not keep pointing at this object once it is torn down.
    if (app.activeWindow == this) app.activeWindow = nullptr;
}

// Removes the icon SetTrayIcon added for this window. The shell finds the icon by window and uID,
// so the desktop window is used once the window is gone, as SetTrayIcon does for an owner without
// a window.
void CFrameWindow::RemoveTrayIcon() {
    if (!notificationIcon) return;
    NOTIFYICONDATAA data = {};
    data.cbSize = sizeof(data);
    data.hWnd = window ? window : GetDesktopWindow();
    data.uID = index;
    Shell_NotifyIconA(NIM_DELETE, &data);
    DestroyIcon(notificationIcon);
    notificationIcon = nullptr;
}

// Adds, changes or, with iconId 0, removes the tray icon of the window with id windowId; the tip
// is the formatted text or the product name, cut to the shell's 128 characters.
void CFrameWindow::SetTrayIcon(uint16_t windowId, int iconId, const char* tipFormat, ...) {
    CApplication& app = App();
    char tip[kMaxPath];
    if (tipFormat) {
        va_list arguments;
        va_start(arguments, tipFormat);
        int n = vsnprintf(tip, sizeof(tip), tipFormat, arguments);
        va_end(arguments);
        // A formatting error leaves an empty tip; on truncation vsnprintf has already terminated
        // the text.
        if (n < 0) tip[0] = 0;
        tip[sizeof(tip) - 1] = 0;
    } else {
        CopyTruncated(tip, sizeof(tip), app.productName);
    }

    HICON icon = iconId ? static_cast<HICON>(LoadImageA(Module(), MAKEINTRESOURCEA(iconId), IMAGE_ICON, 16, 16,
                                                        LR_DEFAULTCOLOR))
                        : nullptr;
    CFrameWindow* owner = app.FindFrameWindowById(windowId);

    NOTIFYICONDATAA data;
    std::memset(&data, 0, sizeof(data));
    data.cbSize = sizeof(data);
    data.hWnd = owner && owner->window ? owner->window : GetDesktopWindow();
    data.uID = windowId;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kMsgTrayIcon;
    CopyTruncated(data.szTip, kTrayTipSize, tip);
    data.hIcon = icon;

    // NIM_MODIFY fails when no icon is registered yet, and NIM_ADD then creates it.
    if (!icon) {
        Shell_NotifyIconA(NIM_DELETE, &data);
    } else if (!Shell_NotifyIconA(NIM_MODIFY, &data)) {
        Shell_NotifyIconA(NIM_ADD, &data);
    }
    // The owner keeps the current icon and frees the one it held before, unless both are the same
    // handle.
    if (owner) {
        if (owner->notificationIcon && owner->notificationIcon != icon) DestroyIcon(owner->notificationIcon);
        owner->notificationIcon = icon;
    } else if (icon) {
        DestroyIcon(icon);   // the shell keeps its own copy; nobody would free this one
    }
}
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(NOTIFYICONDATAA) == 508, "the notification structure is 508 bytes in the 32-bit build");
#endif

// Packs the normal rectangle into 16-bit fields, together with the flags and the transparency byte
// plus ghost bit, and writes it under the window's index; Create reads it back.
void CFrameWindow::SavePosition() const {
    if (index == 0xFFFF) return;
    WindowPositionRecord record = {};
    record.left = static_cast<int16_t>(normalRect.left);
    record.top = static_cast<int16_t>(normalRect.top);
    record.width = static_cast<uint16_t>(normalRect.right - normalRect.left);
    record.height = static_cast<uint16_t>(normalRect.bottom - normalRect.top);
    record.flags = flags;
    record.transparency = (transparency & 0xFF) | (ghost ? kWindowRecordGhost : 0);
    WriteRecord(kWindowRecordName, index, &record, sizeof(record));
}

int CFrameWindow::FindStatusText(int32_t id) const {
    for (int i = 0; i < statusTexts.Count(); ++i)
        if (statusTexts[i].id == id) return i;
    return -1;
}

// Sets (non-empty text) or removes (null or empty text) the entry with this id under statusLock,
// waiting at most one second. On timeout or error it returns the wait result and changes nothing;
// otherwise it returns 0. For example, after Create holds -3 and -2, setting id 5 to "Saving"
// shows that text, and clearing id 5 again falls back to the -2 text.
int CFrameWindow::SetStatusText(int32_t id, const char* text) {
    DWORD wait = WaitForSingleObject(statusLock, kStatusLockWaitMs);
    // An abandoned lock is still ours: its holder ended, the list itself is intact.
    if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) return static_cast<int>(wait);

    const bool hasText = text && text[0];
    int at = FindStatusText(id);
    if (hasText) {
        if (at < 0) {
            StatusTextEntry entry;
            entry.id = id;
            entry.text[0] = 0;
            // Append may move the list's storage; UpdateStatusCommand below re-points the caption.
            at = statusTexts.Append(entry);
        }
        // The text is copied and cut to kStatusTextSize; a failed Append leaves at negative, and
        // the text is not stored.
        if (at >= 0) CopyTruncated(statusTexts[at].text, kStatusTextSize, text);
    } else {
        if (at >= 0) statusTexts.Remove(at);
        // Once only negative ids remain, the -1 text is removed as well.
        bool onlyNegative = true;
        for (int i = 0; i < statusTexts.Count(); ++i)
            if (statusTexts[i].id >= 0) onlyNegative = false;
        if (onlyNegative) statusTexts.Remove(FindStatusText(-1));
    }
    UpdateStatusCommand();
    ReleaseMutex(statusLock);
    return 0;
}

// Points the status command's caption at the current status text. The list's storage
// moves as it grows and shrinks, so this runs after every change.
void CFrameWindow::UpdateStatusCommand() {
    if (statusCommand == kNoStatusCommand) return;
    CApplication& app = App();
    CommandRecord record;
    if (app.commands.GetCommand(statusCommand, &record) != 0) return;
    const char* text = kNoStatusText;
    // Id -1 takes precedence; otherwise the last entry in the list is shown.
    int current = FindStatusText(-1);
    if (current < 0) current = statusTexts.Count() - 1;
    if (current >= 0) text = statusTexts[current].text;
    app.texts.SetText(record.textId, 0, text, app.settings.languageIndex);
    // Lets the command's display redraw the new caption when a refresh handler is set.
    if (app.commands.onRefresh) app.commands.onRefresh(statusCommand);
}

// Points the caption at the empty kNoStatusText so it stays valid after the list is cleared.
void CFrameWindow::DetachStatusCommand() {
    if (statusCommand == kNoStatusCommand) return;
    CApplication& app = App();
    CommandRecord record;
    if (app.commands.GetCommand(statusCommand, &record) == 0)
        app.texts.SetText(record.textId, 0, kNoStatusText, app.settings.languageIndex);
}

// A value of -1 only updates the free-standing bars; any other value is stored in shown and
// applies command to the window. A minimized window asked for SW_SHOW is restored instead, and
// showing brings the window to the front.
void CFrameWindow::Show(int command, int value) {
    if (value != -1 && window) {
        shown = value;
        // Width -1 makes Move resend WM_SIZE, so the layout is fresh before the window appears.
        if (command != SW_HIDE) Move(0, 0, -1, 0, false);
        if (command == SW_SHOW && IsIconic(window)) command = SW_SHOWNORMAL;
        ShowWindow(window, command);
        if (command == SW_SHOW || command == SW_SHOWNORMAL) SetForegroundWindow(window);
    }
    ShowBars(command);
}

// Free-standing bars follow their window: shown with it when their visible flag is set.
void CFrameWindow::ShowBars(int command) {
    CApplication& app = App();
    for (int i = 0; i < app.bars.Count(); ++i) {
        CBar* bar = app.bars[i];
        if (!bar || bar->windowId != index || bar->side != kSideFloating || !bar->window) continue;
        // Bars hide with a hidden or minimized window; otherwise they show, without activation,
        // only when their visible flag is set.
        const bool show = command != SW_HIDE && command != SW_MINIMIZE && (bar->flags & kBarVisible);
        ShowWindow(bar->window, show ? SW_SHOWNOACTIVATE : SW_HIDE);
    }
}

// While busy, a transparent child over the whole client area shows the wait cursor. HandleMessage
// keeps that child sized on WM_SIZE, and WM_SETCURSOR keeps the wait cursor under a size lock.
void CFrameWindow::SetBusy(bool busy) {
    if (busy) {
        if (!busyOverlay && window) {
            busyOverlay = CreateWindowExA(WS_EX_TRANSPARENT, kBusyClass, nullptr, WS_CHILD, 0, 0, 0, 0, window,
                                          nullptr, Module(), nullptr);
            if (busyOverlay) {
                RECT client;
                GetClientRect(window, &client);
                SetWindowPos(busyOverlay, nullptr, 0, 0, client.right, client.bottom,
                             SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOREDRAW);
                SetCursor(LoadCursor(nullptr, IDC_WAIT));
            }
        }
    } else if (busyOverlay) {
        DestroyWindow(busyOverlay);
        busyOverlay = nullptr;
    }
    CApplication& app = App();
    for (int i = 0; i < app.bars.Count(); ++i) {
        CBar* bar = app.bars[i];
        if (bar && bar->windowId == index && bar->side == kSideFloating) bar->SetBusy(busy);
    }
}

// Width -1 only re-runs the layout, sending two WM_SIZE messages with the current client size and
// state through the window's own procedure.
void CFrameWindow::Move(int x, int y, int width, int height, bool show) {
    if (!window) return;
    if (width == -1) {
        RECT client;
        GetClientRect(window, &client);
        const WPARAM kind = IsZoomed(window) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        const LPARAM size = MAKELPARAM(client.right, client.bottom);
        SendMessageA(window, WM_SIZE, kind, size);
        SendMessageA(window, WM_SIZE, kind, size);
        return;
    }
    // The locks guard against the user; the program itself may always move the window.
    const uint32_t locks = flags & (kWindowLockPosition | kWindowLockSize);
    flags &= ~locks;
    // Without clearing the locks, WM_WINDOWPOSCHANGING would add SWP_NOMOVE or SWP_NOSIZE and drop
    // this call's change.
    SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | (show ? SWP_SHOWWINDOW : 0));
    flags |= locks;
    // normalRect, kept current by TrackPlacement while SetWindowPos runs, becomes the last
    // rectangle.
    lastRect = normalRect;
}

// The percentage is capped at kMaxTransparency before it is applied to the window and its bars.
void CFrameWindow::SetTransparency(uint32_t percent, bool ghostOn) {
    transparency = percent > kMaxTransparency ? kMaxTransparency : percent;
    ghost = ghostOn ? 1 : 0;
    ApplyTransparency();
}

void CFrameWindow::ApplyTransparency() {
    if (!window) return;
    LONG_PTR ex = GetWindowLongPtrA(window, GWL_EXSTYLE);
    if (transparency > 0) {
        ex |= WS_EX_LAYERED;
        if (ghost) ex |= WS_EX_TRANSPARENT;
        else ex &= ~static_cast<LONG_PTR>(WS_EX_TRANSPARENT);
        SetWindowLongPtrA(window, GWL_EXSTYLE, ex);
        // Alpha falls as transparency rises: 40 percent gives (100 - 40) * 255 / 100 = 153.
        SetLayeredWindowAttributes(window, 0, static_cast<BYTE>((100 - transparency) * 255 / 100), LWA_ALPHA);
    } else if (ex & (WS_EX_LAYERED | WS_EX_TRANSPARENT)) {
        SetWindowLongPtrA(window, GWL_EXSTYLE, ex & ~static_cast<LONG_PTR>(WS_EX_LAYERED | WS_EX_TRANSPARENT));
        RedrawWindow(window, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    CApplication& app = App();
    for (int i = 0; i < app.bars.Count(); ++i) {
        CBar* bar = app.bars[i];
        if (bar && bar->windowId == index && bar->side == kSideFloating) bar->ApplyTransparency();
    }
}

// Places the four dock bays for a client size and leaves the rest in clientArea. For example,
// 800x600 with a 30-pixel top bay and a 20-pixel bottom bay gives side bays 550 pixels high and a
// clientArea from y 30 to 580; without bays clientArea is the whole client.
void CFrameWindow::Layout(int width, int height) {
    // Top and bottom span the width; left and right fill the height between them.
    int thickness[4] = {0, 0, 0, 0};
    if (items.Count() >= 4 && items[0] && items[1] && items[2] && items[3]) {
        items[0]->PlaceDockBay(0, 0, width, height);
        items[1]->PlaceDockBay(0, height, width, height);
        thickness[0] = items[0]->thickness;
        thickness[1] = items[1]->thickness;
        const int between = height - thickness[0] - thickness[1];
        items[2]->PlaceDockBay(0, thickness[0], width, between > 0 ? between : 0);
        items[3]->PlaceDockBay(width, thickness[0], width, between > 0 ? between : 0);
        thickness[2] = items[2]->thickness;
        thickness[3] = items[3]->thickness;
    }
    clientArea = RECT{thickness[2], thickness[0], width - thickness[3], height - thickness[1]};
}

// Keeps kWindowMaximized in step with the window and updates normalRect only for a window that is
// neither maximized, minimized nor restyling; a position or size lock keeps that part of
// normalRect fixed.
void CFrameWindow::TrackPlacement(HWND hwnd) {
    const bool maximized = IsZoomed(hwnd) != FALSE;
    if (maximized) flags |= kWindowMaximized;
    else flags &= ~kWindowMaximized;
    if (maximized || IsIconic(hwnd) || restyling) return;
    RECT current;
    if (!GetWindowRect(hwnd, &current)) return;
    if (!(flags & kWindowLockPosition)) OffsetRect(&normalRect, current.left - normalRect.left, current.top - normalRect.top);
    if (!(flags & kWindowLockSize)) {
        normalRect.right = normalRect.left + (current.right - current.left);
        normalRect.bottom = normalRect.top + (current.bottom - current.top);
    }
}

// On activation the window becomes the framework's active window and gives the focus back to the
// remembered child, if that is still a child; on deactivation it remembers the focused child.
void CFrameWindow::OnActivate(HWND hwnd, WPARAM wParam) {
    CApplication& app = App();
    if (LOWORD(wParam) != WA_INACTIVE) {
        app.activeWindow = this;
        SetFocus(focus && IsChild(hwnd, focus) ? focus : hwnd);
    } else {
        HWND focused = GetFocus();
        if (focused && IsChild(hwnd, focused)) focus = focused;
        // An open popup menu of the window keeps it the framework's active window.
        if (app.activeWindow == this && !openMenuItem) app.activeWindow = nullptr;
    }
    // Every framework window redraws its caption as active or not (see WM_NCACTIVATE).
    for (int i = 0; i < app.windows.Count(); ++i) {
        CFrameWindow* other = app.windows[i];
        if (!other || !other->window) continue;
        // The 0 in wParam does not matter, because the WM_NCACTIVATE case of HandleMessage passes
        // on whether the window is the framework's active one.
        SendMessageA(other->window, WM_NCACTIVATE, 0, 0);
        if (HasNoCaption(other->flags)) SendMessageA(other->window, WM_NCPAINT, 1, 0);
    }
    for (int i = 0; i < app.bars.Count(); ++i)
        if (app.bars[i] && app.bars[i]->window) SendMessageA(app.bars[i]->window, WM_NCACTIVATE, 0, 0);
}

LRESULT CALLBACK CFrameWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CFrameWindow* self = FromHandle(hwnd);
    // Messages before the object is attached (the creation itself) get the default handling.
    if (!self) return DefWindowProcA(hwnd, message, wParam, lParam);
    return self->HandleMessage(hwnd, message, wParam, lParam);
}

// Framework handling of every attached window: cases that return skip DefWindowProcA, and the rest
// break out to it.
LRESULT CFrameWindow::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            Layout(LOWORD(lParam), HIWORD(lParam));
            // Sent to the window itself, so it passes through whatever procedure is installed,
            // with the same size arguments.
            SendMessageA(hwnd, kMsgLayoutChanged, wParam, lParam);
            if (busyOverlay)
                SetWindowPos(busyOverlay, nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam),
                             SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOREDRAW);
            TrackPlacement(hwnd);
            break;
        case WM_MOVE:
            TrackPlacement(hwnd);
            break;
        case WM_GETMINMAXINFO: {
            MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam);
            // minTrackWidth and minTrackHeight bound how small the user can drag the window.
            info->ptMinTrackSize.x = minTrackWidth;
            info->ptMinTrackSize.y = minTrackHeight;
            break;
        }
        case WM_WINDOWPOSCHANGING: {
            WINDOWPOS* position = reinterpret_cast<WINDOWPOS*>(lParam);
            // Locks strip the move or size part of every position change, the user's included;
            // Move clears them around its own calls.
            if (flags & kWindowLockPosition) position->flags |= SWP_NOMOVE;
            if (flags & kWindowLockSize) position->flags |= SWP_NOSIZE;
            break;
        }
        case WM_ACTIVATE:
            OnActivate(hwnd, wParam);
            // The default handling would take the focus back from the restored child.
            return 0;
        case WM_NCACTIVATE:
            // The caption's active state follows the framework's active window rather than
            // Windows' own activation, so a window with an open popup menu stays drawn active.
            return DefWindowProcA(hwnd, message, App().activeWindow == this, lParam);
        case WM_ACTIVATEAPP:
            // Menus belong to the program's activation: another program's window closes them.
            if (App().menuMode) App().CloseMenus(nullptr);
            break;
        case WM_PAINT: {
            // Through the window's own procedure, so that a program can paint another background.
            PAINTSTRUCT paint;
            if (HDC dc = BeginPaint(hwnd, &paint)) {
                SendMessageA(hwnd, UIM_PAINTBACKGROUND, reinterpret_cast<WPARAM>(dc), 0);
                EndPaint(hwnd, &paint);
            }
            return 0;
        }
        case UIM_PAINTBACKGROUND:
            // LOWORD and HIWORD of lParam are passed on as signed values.
            PaintBackground(reinterpret_cast<HDC>(wParam), (SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam));
            return 0;
        case WM_NCPAINT:
            // Systems before 6.0 would get the toolkit's own frame for caption-less windows.
            break;
        case WM_SETCURSOR:
            if (flags & kWindowLockSize) {
                // A size that cannot change shows no sizing cursors on the frame.
                SetCursor(LoadCursor(nullptr, busyOverlay ? IDC_WAIT : IDC_ARROW));
                return TRUE;
            }
            break;
        case WM_ERASEBKGND:
            // The background is painted during WM_PAINT, so erasing does nothing here.
            return TRUE;
        case WM_HELP:
            // With Ctrl held the request is not sent; either way the default handling follows.
            if (GetKeyState(VK_CONTROL) >= 0) SendMessageA(hwnd, kMsgHelpRequest, wParam, lParam);
            break;
        case WM_SHOWWINDOW:
            // Value -1 keeps shown unchanged and only takes the free-standing bars along.
            Show(wParam ? SW_SHOW : SW_HIDE, -1);
            break;
        case WM_RBUTTONUP:
        case WM_NCRBUTTONUP:
            SendMessageA(hwnd, UIM_CONTEXTMENU, 0, 0);
            return 0;
        case WM_NCRBUTTONDOWN:
            // The press is swallowed so it opens nothing by itself; the release shows the
            // framework's menu.
            return 0;
        case WM_EXITSIZEMOVE:
            // lastRect takes the window's place once the user ends a move or resize.
            GetWindowRect(hwnd, &lastRect);
            break;
        case WM_CLOSE:
            // Closing only stores the place; the window lives until the program destroys it.
            SavePosition();
            return 0;
        case WM_DESTROY:
            SavePosition();
            break;
        case WM_NCDESTROY:
            // Also reached when the owner (the phantom window) takes this window with it.
            window = nullptr;
            busyOverlay = nullptr;
            break;
        case UIM_CONTEXTMENU:
            ShowWindowMenu();
            return 0;
        case UIM_COMMAND:
            OnMenuCommand(LOWORD(wParam));
            return 0;
        case UIM_SETOPENMENU:
            // Set while a popup menu of this window is open; OnActivate then keeps the window the
            // framework's active one.
            openMenuItem = reinterpret_cast<void*>(lParam);
            return 0;
        case UIM_GETOPENMENU:
            return reinterpret_cast<LRESULT>(openMenuItem);
        case kMsgShowNormal:
            Show(SW_SHOWNORMAL, SW_SHOWNORMAL);
            return 0;
        case UIM_DRAWIMAGE:
            DrawSwatch(reinterpret_cast<HDC>(wParam), reinterpret_cast<ImageDrawBlock*>(lParam));
            return 0;
        case kMsgModalDepth:
            // Any positive modal depth makes the window busy, and zero or below clears the busy
            // state.
            SetBusy(static_cast<int>(wParam) > 0);
            return 0;
        default:
            break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
