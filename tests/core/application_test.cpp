#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <cstring>
#include <string>

#include "../../framework/core/application.h"
#include "../../framework/core/elevation.h"
#include "../support/temp_folder.h"

namespace {

// Sets the installation record value for a product name of the test's own and removes it again.
class InstallationRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        strcpy(saved_, App().productName);
        strcpy(App().productName, "PlexaroRecordTest");
    }
    void TearDown() override {
        HKEY key;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Ombrix", 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            RegDeleteValueA(key, "PlexaroRecordTest");
            RegCloseKey(key);
        }
        strcpy(App().productName, saved_);
    }
    static void Write(const std::string& bytes) {
        HKEY key;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Ombrix", 0, nullptr, 0, KEY_SET_VALUE,
                                                 nullptr, &key, nullptr));
        RegSetValueExA(key, "PlexaroRecordTest", 0, REG_BINARY, (const BYTE*)bytes.data(), (DWORD)bytes.size());
        RegCloseKey(key);
    }
    char saved_[260];
};

TEST_F(InstallationRecordTest, MissingOrShortRecordIsRefused) {
    EXPECT_FALSE(App().ReadInstallationRecord());
    Write(std::string(1325, 'a'));
    EXPECT_FALSE(App().ReadInstallationRecord());
}

TEST_F(InstallationRecordTest, LongerRecordIsCutAndItsTextsAlwaysEnd) {
    // Every byte non-zero: no text field carries a terminator of its own.
    Write(std::string(1400, 'a'));
    ASSERT_TRUE(App().ReadInstallationRecord());
    const InstallationRecord& r = App().installation;
    EXPECT_EQ(259u, strlen(r.installFolder));
    EXPECT_EQ(259u, strlen(r.customDataFolder));
    EXPECT_EQ(259u, strlen(r.updateAddress));
    EXPECT_EQ(259u, strlen(r.downloadAddress));
    EXPECT_EQ('a', r.reserved2[5]);
}

// A restart request posts the quit message and is carried out at exit: every test here
// takes its quit message back and clears the request, or the test program would restart.
class RestartRequestTest : public ::testing::Test {
protected:
    void TearDown() override {
        App().restartMode = 0;
        App().restartArguments[0] = 0;
        App().broadcastRestart = 0;
        _putenv("PLEXARO_TEST_ELEVATION=");
    }
    static bool TookQuitMessage() {
        MSG message;
        return PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
    }
};

TEST_F(RestartRequestTest, ArgumentsThatWouldNotFitAreRefusedNotCut) {
    std::string tooLong(sizeof(App().restartArguments), 'a');
    EXPECT_FALSE(RequestRestart(2, tooLong.c_str(), 1));
    EXPECT_EQ(0, App().restartMode);
    EXPECT_EQ(0, App().broadcastRestart);
    EXPECT_FALSE(TookQuitMessage());

    std::string fits(sizeof(App().restartArguments) - 1, 'b');
    EXPECT_TRUE(RequestRestart(2, fits.c_str(), 1));
    EXPECT_EQ(2, App().restartMode);
    EXPECT_EQ(fits, App().restartArguments);
    EXPECT_EQ(1, App().broadcastRestart);
    EXPECT_TRUE(TookQuitMessage());
}

TEST_F(RestartRequestTest, KeepingTheElevationFollowsTheElevationTest) {
    _putenv("PLEXARO_TEST_ELEVATION=0");
    EXPECT_TRUE(RequestRestart(-1, "-x", 0));
    EXPECT_EQ(1, App().restartMode);
    EXPECT_TRUE(TookQuitMessage());
    _putenv("PLEXARO_TEST_ELEVATION=1");
    EXPECT_TRUE(RequestRestart(-1, "-x", 0));
    EXPECT_EQ(2, App().restartMode);
    EXPECT_TRUE(TookQuitMessage());
}

// This start's own command line always fits, however long: a restart with it (another
// instance's broadcast, a restored configuration) is never dropped.
TEST_F(RestartRequestTest, TheLongestCommandLineOfThisStartFits) {
    char saved[sizeof(App().commandLine)];
    memcpy(saved, App().commandLine, sizeof(saved));
    const std::string longest = "-AUTOSTART \"" + std::string(sizeof(App().commandLine) - 14, 'p') + "\"";
    ASSERT_EQ(sizeof(App().commandLine) - 1, longest.size());
    strcpy(App().commandLine, longest.c_str());
    EXPECT_TRUE(RequestRestart(1, nullptr, 0));
    EXPECT_EQ(longest, App().restartArguments);
    EXPECT_TRUE(TookQuitMessage());
    memcpy(App().commandLine, saved, sizeof(saved));
}

TEST_F(RestartRequestTest, WithoutArgumentsTheCommandLineOfThisStartIsUsed) {
    char saved[sizeof(App().commandLine)];
    memcpy(saved, App().commandLine, sizeof(saved));
    strcpy(App().commandLine, "-AUTOSTART \"C:\\a b\"");
    EXPECT_TRUE(RequestRestart(1, nullptr, 0));
    EXPECT_STREQ("-AUTOSTART \"C:\\a b\"", App().restartArguments);
    EXPECT_TRUE(TookQuitMessage());
    memcpy(App().commandLine, saved, sizeof(saved));
}

// "(OMX)App" in a data folder of the test's own, read as at start-up and written as at exit.
class AppSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp_.Path().empty());
        memcpy(savedFolder_, App().perUserDataFolder, sizeof(savedFolder_));
        strcpy(App().perUserDataFolder, temp_.Path().c_str());
        saved_ = App().settings;
        savedRead_ = App().settingsRead;
        SetDefaultAppSettings(&stored_);
        stored_.settingsStamp = 1;
        stored_.colorSchemeMode = 2;
        stored_.customBaseColor = 0x00336699;
        strcpy(stored_.fontFaceName, "Tahoma");
        stored_.fontPointSize = 9;
        bytes_.assign(reinterpret_cast<const char*>(&stored_), sizeof(stored_));
        ASSERT_TRUE(WriteBytes(File(), bytes_));
        SetDefaultAppSettings(&App().settings);
    }
    void TearDown() override {
        memcpy(App().perUserDataFolder, savedFolder_, sizeof(savedFolder_));
        App().settings = saved_;
        App().settingsRead = savedRead_;
    }
    std::string File() const { return temp_.File("(OMX)App.dcf"); }

    TempFolder temp_;
    char savedFolder_[260] = {};
    AppSettingsRecord saved_ = {}, stored_ = {};
    uint8_t savedRead_ = 0;
    std::string bytes_;
};

// Before the start-up has read the record (it ended at the data folder's test, say) the
// defaults in memory are not written over it.
TEST_F(AppSettingsTest, SettingsNeverReadAreNotWritten) {
    App().settingsRead = 0;
    App().SaveWindowStates();
    EXPECT_EQ(bytes_, ReadBytes(File()));
}

TEST_F(AppSettingsTest, ReadSettingsAreWrittenBackUnchanged) {
    App().ReadSettings(1);
    EXPECT_EQ(0x00336699u, App().settings.customBaseColor);
    App().SaveWindowStates();
    EXPECT_EQ(bytes_, ReadBytes(File()));
}

// Held open by another program while the start reads it: the defaults in memory are not
// what the user stored, and the end of the run must not write them over it.
TEST_F(AppSettingsTest, UnreadableSettingsAreNotReplacedByTheDefaults) {
    HANDLE lock = CreateFileA(File().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, lock);
    App().ReadSettings(1);
    CloseHandle(lock);
    EXPECT_EQ(255, App().settings.colorSchemeMode) << "the defaults stay";
    App().SaveWindowStates();
    EXPECT_EQ(bytes_, ReadBytes(File()));
}

TEST(ModalDepth, EndModalNeverGoesBelowZero) {
    CApplication& app = App();
    app.modalDepth = 0;
    app.BeginModal();
    EXPECT_EQ(1, app.modalDepth);
    app.EndModal();
    app.EndModal();
    EXPECT_EQ(0, app.modalDepth);
}

TEST(ToolTipWindow, IsMadeWhenFirstAskedForAndThenKept) {
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    CApplication& app = App();
    if (app.tooltipWindow) DestroyWindow(app.tooltipWindow);
    app.tooltipWindow = nullptr;

    HWND tip = app.ToolTipWindow();
    ASSERT_NE(nullptr, tip);
    EXPECT_EQ(tip, app.tooltipWindow);
    EXPECT_EQ(tip, app.ToolTipWindow());
    char className[64] = "";
    GetClassNameA(tip, className, sizeof(className));
    EXPECT_STREQ(TOOLTIPS_CLASSA, className);
    EXPECT_TRUE(GetWindowLongA(tip, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(GetWindowLongA(tip, GWL_STYLE) & TTS_ALWAYSTIP);

    DestroyWindow(tip);
    app.tooltipWindow = nullptr;
}

}  // namespace

namespace {
// Tests point the data folder at temporary folders that are gone by the time the process
// ends: the test program must not write "(OMX)App" at exit.
class NoSaveAtExit : public ::testing::Environment {
    void SetUp() override { App().noSave = 1; }
};
[[maybe_unused]] ::testing::Environment* const kNoSaveAtExit = ::testing::AddGlobalTestEnvironment(new NoSaveAtExit);
}  // namespace
