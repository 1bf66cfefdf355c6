#include "application.h"

#include <commctrl.h>

#include "blob_store.h"
#include "crc32.h"
#include "elevation.h"
#include "../net/update_check.h"
#include "../window/frame_window.h"
#include "../controls/bar.h"
#include "../controls/menu.h"

namespace {
// Constructed before the program entry runs and destroyed after it returns.
CApplication g_app;
}

CApplication& App() { return g_app; }

namespace {
// A changed command repaints the items that show it.
void RefreshItemsOf(uint16_t id) { App().RefreshCommand(id, false, -1); }
// A disabled command leaves no status text behind in the active window.
void ClearActiveStatus(uint16_t) {
    if (CFrameWindow* active = App().activeWindow) active->SetStatusText(-2, nullptr);
}
}  // namespace

CApplication::CApplication() {
    SetDefaultAppSettings(&settings);
    commands.onRefresh = RefreshItemsOf;
    commands.onDisable = ClearActiveStatus;
}

CApplication::~CApplication() { Shutdown(); }

bool CApplication::ReadInstallationRecord() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Ombrix", 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    // A longer value is accepted and cut to the record; read it whole and keep the front.
    DWORD size = 0, type = 0;
    bool ok = false;
    if (RegQueryValueExA(key, productName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && size >= kInstallationRecordSize) {
        BYTE* data = new BYTE[size];
        if (RegQueryValueExA(key, productName, nullptr, &type, data, &size) == ERROR_SUCCESS && size >= kInstallationRecordSize) {
            memcpy(&installation, data, kInstallationRecordSize);
            TerminateInstallationStrings(&installation);
            ok = true;
        }
        delete[] data;
    }
    RegCloseKey(key);
    return ok;
}

void CApplication::ReadSettings(int32_t settingsStamp) {
    ReadStatus status = ReadStatus::Ok;
    AppSettingsRecord stored = settings;
    ReadRecord("(OMX)App", -1, &stored, kAppSettingsSize, kFolderPerUser, &status);
    settingsRead = status != ReadStatus::Failed;
    if (settingsRead) settings = stored;
    if (settings.settingsStamp != settingsStamp) stampChanged = 1;
    settings.settingsStamp = settingsStamp;
    if ((uint32_t)settings.languageIndex >= kTextLanguages) settings.languageIndex = 0;
}

void CApplication::SaveWindowStates() {
    for (int i = 0; i < bars.Count(); ++i)
        if (bars[i]) bars[i]->SaveBar();
    for (int i = 0; i < windows.Count(); ++i) windows[i]->SavePosition();
    if (settingsRead) WriteRecord("(OMX)App", -1, &settings, kAppSettingsSize);
}

void CApplication::ReleaseInstanceCheck() {
    if (!instanceCheckLock) return;
    ReleaseMutex(instanceCheckLock);
    CloseHandle(instanceCheckLock);
    instanceCheckLock = nullptr;
}

HWND CApplication::ToolTipWindow() {
    if (!tooltipWindow && !shutDown_) {
        tooltipWindow = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, nullptr,
                                        nullptr, instance, nullptr);
        if (tooltipWindow)
            SetWindowPos(tooltipWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return tooltipWindow;
}

void CApplication::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    // The update check's worker uses the texts, the painter's fonts and the data folder:
    // stop it before any of them goes.
    StopUpdateCheck();
    ReleaseInstanceCheck();
    // Menus first: their windows belong to the framework windows and the tooltip to come.
    CloseMenus(nullptr);
    DeletePendingItems();
    delete contextMenu;
    if (tooltipWindow) { DestroyWindow(tooltipWindow); tooltipWindow = nullptr; }
    // Bars go before their windows. Their places are stored as they go: the state saving
    // below comes after them, and a bar should come back where the user left it.
    while (bars.Count() > 0) {
        CBar* bar = bars[bars.Count() - 1];
        if (bar && !noSave && perUserDataFolder[0]) bar->SaveBar();
        if (bar) DeleteBar(bar);
        else bars.Remove(bars.Count() - 1);
    }
    if (phantomWindow) { DestroyWindow(phantomWindow); phantomWindow = nullptr; }
    DestroyAllFrameWindows();
    // A start that ended before it read "(OMX)App" (no data folder, or one that failed its
    // test) writes nothing: the defaults in memory would replace the user's record.
    if (!noSave && perUserDataFolder[0]) SaveWindowStates();
    if (broadcastRestart)
        PostMessageA(HWND_BROADCAST, controlMessage, 33796, (LPARAM)productCheckValue);
    if (restartMode) PerformRestart();
    arguments.Clear();
    commands.Clear();
}
