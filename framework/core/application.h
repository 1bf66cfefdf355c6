// The one process-wide object: product identity, paths, data folders, hidden windows,
// registered messages, the two records and the framework's lists.
#pragma once
#include <windows.h>
#include <cstdint>
#include "command_line.h"
#include "command_table.h"
#include "framework_records.h"
#include "growable_list.h"
#include "text_table.h"
#include "../controls/painter.h"

class CFrameWindow;
class CUIItem;
class CMenu;
class CBar;

// Start-up results and framework error codes.
enum : int {
    kErrorWindowNotCreated = 61442,
    kErrorImageNotRegistered = 61450,
    kErrorCommandNotRegistered = 61451,
    kErrorHandedOver = 61458,
    kErrorCommonControlsTooOld = 61461,
    kErrorInstallationRecord = 61462,
    kErrorDataFolderWait = 61465,
};

// Text ids of the framework table used by the core.
enum : uint16_t {
    kTextStartupError = 61443,
    kTextDataPath = 61448,
};

class CApplication {
public:
    CApplication();
    ~CApplication();
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    const char* GetText(uint16_t id, int32_t sub) const { return texts.GetText(id, sub, settings.languageIndex); }
    // GetText for callers that format or show the text: never null.
    const char* Text(uint16_t id, int32_t sub) const { const char* t = GetText(id, sub); return t ? t : ""; }

    int FindArgument(const char* name) const { return arguments.FindArgument(name); }

    // Reads the installation record from HKLM "Software\Ombrix"\<product>; true when at
    // least 1326 bytes were there (a longer value is cut to 1326).
    bool ReadInstallationRecord();

    // Reads "(OMX)App" over the defaults: a missing or short file leaves zeros where it has
    // no bytes; a file that exists but cannot be read keeps the defaults and is never
    // written back (SaveWindowStates writes only a record that was read), so the user's
    // colours and font survive. Then the stamp and the language index are settled.
    void ReadSettings(int32_t settingsStamp);
    // Stores every bar's and framework window's place, then writes "(OMX)App".
    void SaveWindowStates();

    // Modal depth: after each change the new depth is sent (33793) to every framework window.
    void BeginModal();
    void EndModal();

    // Framework windows, kept sorted by window id.
    CFrameWindow* FindFrameWindowById(uint16_t id) const;
    CFrameWindow* FindFrameWindowByHandle(HWND window) const;
    // Index in the window list, or -1 when the window could not be created.
    int CreateFrameWindow(uint16_t id, WNDPROC procedure, const char* title, int iconId, uint32_t flags, int x, int y,
                          int width, int height);
    void DestroyFrameWindow(uint16_t id);
    void DestroyAllFrameWindows();   // last to first, at exit
    // Sent to the last window flagged as main (0x400), else the first; -1 with no window.
    LRESULT SendToMainWindow(UINT message, WPARAM wParam, LPARAM lParam);
    // The foreground window when it belongs to this process, else null.
    HWND GetOwnForegroundWindow() const;

    // The clean-up the destructor runs; callable once, early, by tests.
    void Shutdown();

    // Routing of the toolkit's item events (framework/controls/item_routing.cpp). Called by
    // the items' host windows; RefreshCommand also by programs and the command table.
    // New flags := set | (flags & ~clear); the item repaints when they changed.
    void SetItemState(CUIItem* item, uint32_t set, uint32_t clear);
    void OnItemEnter(CUIItem* item);
    void OnItemLeave(CUIItem* item);
    void OnItemMouseMove(CUIItem* item);
    void OnItemButtonDown(CUIItem* item, uint32_t buttons);
    void OnItemButtonUp(CUIItem* item, uint32_t buttons);
    void OnItemDoubleClick(CUIItem* item, uint32_t buttons);
    // Repaints every item of the command (param -1: unconditionally; else the items whose
    // Refresh takes the param); relayout lays their bars out again.
    void RefreshCommand(uint16_t id, bool relayout, int32_t param);
    // Popup menus (framework/controls/popup_menu.cpp). With an item: closes the open menu of
    // its level and returns it (null when none was open). With null: closes every menu.
    CMenu* CloseMenus(CUIItem* item);
    // Opens the popup of command id at the point (screen coordinates) for the window; the
    // result code is kept in lastMenuResult. The context menu, or null.
    CMenu* ShowContextMenu(uint16_t id, POINT point, HWND window);
    // An item that goes away: the pointer and mouse state no longer refer to it.
    void ForgetItem(CUIItem* item);
    void ForgetItemWindow(HWND host);
    // Deletes the item once no host window message is being handled, so that an item can
    // close the popup it sits in from its own message.
    void DeleteItemWhenIdle(CUIItem* item);
    void DeletePendingItems();

    // Fields, in the order the framework keeps them.
    HINSTANCE instance = nullptr;
    uint32_t processId = 0;
    uint16_t productTextId = 0;
    char productName[260] = {};
    int32_t versionMajor = 0, versionMinor = 0, versionRelease = 0;
    char commandLine[1040] = {};
    char programPath[260] = {};
    char perUserDataFolder[260] = {};
    char commonDataFolder[260] = {};
    WNDPROC chainedWindowProc = nullptr;
    HWND tooltipWindow = nullptr;
    HWND phantomWindow = nullptr;
    CUIItem* hotItem = nullptr;      // the toolkit item under the mouse
    int32_t modalDepth = 0;
    int32_t osVersionCode = 0;
    uint8_t is64BitSystem = 0;
    UINT taskbarCreatedMessage = 0;
    UINT controlMessage = 0;
    uint8_t noSave = 0;
    uint32_t productCheckValue = 0;
    uint8_t autostart = 0;
    uint8_t startMinimized = 0;
    int32_t restartMode = 0;
    // As large as the command line, so a restart with this start's own command line always fits.
    char restartArguments[sizeof(commandLine)] = {};
    uint8_t broadcastRestart = 0;
    uint32_t doubleClickTime = 0;
    uint8_t stampChanged = 0;
    // "(OMX)App" was read at start-up (or found missing). Until then, and when it exists but
    // could not be read, the record in memory holds defaults that must not replace it.
    uint8_t settingsRead = 0;
    // The data-path message was shown: the start-up ended for a real failure, not by the user.
    uint8_t dataFolderUnusable = 0;
    // Held from the search for a running instance until this instance's main window exists,
    // so two starts at the same moment cannot both miss each other.
    HANDLE instanceCheckLock = nullptr;
    void ReleaseInstanceCheck();
    // The tooltip window the framework's windows share; made when first asked for, so a
    // start does not pay for it before the first window shows. Null after Shutdown.
    HWND ToolTipWindow();
    AppSettingsRecord settings = {};
    InstallationRecord installation = {};

    CFrameWindow* activeWindow = nullptr;   // the framework window that last got activation

    // Toolkit interaction state.
    HWND hoverWindow = nullptr;        // the item host window that last saw the pointer
    HWND captureWindow = nullptr;      // the item host window that got the last press
    uint32_t lastPressTick[3] = {};    // left, right, middle
    CMenu* rootMenu = nullptr;         // the first popup opened, outside any other popup
    uint8_t menuMode = 0;              // a popup shows: moving onto a menu entry opens it
    CMenu* contextMenu = nullptr;      // the one context menu, made on first use
    int32_t lastMenuResult = 0;        // result of the last ShowContextMenu
    int32_t itemMessageDepth = 0;      // host window messages being handled
    CGrowableList<CUIItem*> itemsToDelete;

    CTextTable texts;
    CPainter painter;
    CGrowableList<CFrameWindow*> windows;
    CGrowableList<CBar*> bars;         // CreateBar adds, DeleteBar removes
    CGrowableList<CUIItem*> items;     // every live toolkit item
    CCommandTable commands;
    CArgumentList arguments;

private:
    bool shutDown_ = false;
};

// The application object.
CApplication& App();
