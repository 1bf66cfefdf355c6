/*
 * Exercises the data-folder start-up code, which works on the global application object: probing
 * whether a folder can be made and written, waiting for a folder that is not there yet, dimming
 * icon pixels, resolving special folders, settling the per-user and common folders from the
 * installation record, the start check that ends with a message, and copying the installation's
 * Init files. DataFoldersTest saves the application fields the tests overwrite and restores them
 * afterwards. Unreachable folders go on a drive letter MissingDrive finds unused, and blocking
 * calls are driven from second threads that find the waiting window by class or close the message
 * window.
 */
#include "framework/core/data_folders.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/application.h"
#include "tests/support/temp_folder.h"

namespace {

// Window class the tests search for with FindWindowA to learn whether WaitForFolder's waiting
// window exists; they expect it to be gone again once WaitForFolder returns.
constexpr char kWaiterClass[] = "OMXWaitForDataPath";

// A drive letter that names no drive here, e.g. "Q:".
std::string MissingDrive() {
    // Tries Q through Y in turn. GetDriveTypeA needs the root with its trailing backslash and
    // reports DRIVE_NO_ROOT_DIR for a letter with no volume, so the first such letter comes back
    // as e.g. "Q:". When all nine letters are in use the empty string is returned, and every
    // caller asserts against it before building paths on it.
    for (char letter = 'Q'; letter <= 'Y'; ++letter) {
        const char root[] = {letter, ':', '\\', 0};
        if (GetDriveTypeA(root) == DRIVE_NO_ROOT_DIR) return std::string(1, letter) + ":";
    }
    return "";
}

// The application fields are 260-byte arrays, so the size check keeps the value and its
// terminating zero inside them: a 259-character path still fits, while a 260-character one stops
// the helper before strcpy runs.
void SetField(char* field, const std::string& value) {
    ASSERT_LT(value.size(), 260u);
    std::strcpy(field, value.c_str());
}

// Saves and restores the parts of the application object the tests change.
class DataFoldersTest : public ::testing::Test {
protected:
    // Everything is copied before the first change, the installation record included, because the
    // tests replace whole records as well as single fields.
    void SetUp() override {
        // An empty path means the temporary folder could not be made, and every file path below is
        // built from it.
        ASSERT_FALSE(temp_.Path().empty());
        std::memcpy(savedPerUser_, App().perUserDataFolder, sizeof(savedPerUser_));
        std::memcpy(savedCommon_, App().commonDataFolder, sizeof(savedCommon_));
        std::memcpy(savedProduct_, App().productName, sizeof(savedProduct_));
        savedInstallation_ = App().installation;
        // The settled folder names end in this product name, so a fixed value makes the expected
        // paths in SettledUnderTheApplicationDataFolders independent of what the running program
        // had set.
        SetField(App().productName, "Plexaro");
    }
    // gtest runs this after failed assertions too, so the next test always starts from the saved
    // values; the full 260 bytes are copied back, not just the string.
    void TearDown() override {
        std::memcpy(App().perUserDataFolder, savedPerUser_, sizeof(savedPerUser_));
        std::memcpy(App().commonDataFolder, savedCommon_, sizeof(savedCommon_));
        std::memcpy(App().productName, savedProduct_, sizeof(savedProduct_));
        App().installation = savedInstallation_;
    }

    TempFolder temp_;

private:
    // These buffers must match the size of the application fields, since SetUp and TearDown copy
    // sizeof of them in both directions.
    char savedPerUser_[260] = {};
    char savedCommon_[260] = {};
    char savedProduct_[260] = {};
    InstallationRecord savedInstallation_ = {};
};

// The expected codes, as the cases show: 0 for a folder that exists or could be made and written,
// 1 when it cannot be made because a file stands in the path or the drive is missing, and 2 when
// the folder is there but the probe file cannot be written into it.
TEST_F(DataFoldersTest, TestDataFolder) {
    const std::string drive = MissingDrive();
    ASSERT_FALSE(drive.empty());
    // A plain file named "file": the cases use it both as the folder itself and as the parent of
    // one.
    ASSERT_TRUE(WriteBytes(temp_.File("file"), "f"));
    // MakeFolders also creates the last component, so "blocked" exists and holds a folder under
    // the probe file's name.
    ASSERT_TRUE(MakeFolders(temp_.File("blocked\\OMXWriteTest.tmp")));   // the test file cannot be made
    struct Case {
        std::string folder;
        int expected;
    };
    const Case cases[] = {
        {temp_.Path(), 0},
        {temp_.File("new\\deeper"), 0},   // created with its parents
        {temp_.File("slash") + "\\", 0},
        {temp_.File("file"), 1},
        {temp_.File("file\\sub"), 1},
        {drive + "\\Plexaro", 1},
        {temp_.File("blocked"), 2},
    };
    // SCOPED_TRACE adds the folder to any failure inside the loop body, so the failing case can be
    // told apart.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(c.expected, TestDataFolder(c.folder.c_str()));
        // A success must leave the folder behind but not the probe file. The separator is added
        // only when the folder has none, so "slash\" gives "slash\OMXWriteTest.tmp" rather than a
        // doubled backslash.
        if (c.expected == 0) {
            EXPECT_TRUE(FolderExists(c.folder));
            EXPECT_FALSE(FileExists(c.folder + (c.folder.back() == '\\' ? "" : "\\") + "OMXWriteTest.tmp"));
        }
    }
}

// The second argument is the number of tries, -1 here. Both a folder that exists and a three-level
// one that can be created must come back with 0 before any waiting starts.
TEST_F(DataFoldersTest, WaitForFolderReturnsAtOnceWhenTheFolderCanBeMade) {
    for (const std::string& folder : {temp_.Path(), temp_.File("x\\y\\z")}) {
        SCOPED_TRACE(folder);
        const DWORD start = GetTickCount();
        EXPECT_EQ(0, WaitForFolder(folder.c_str(), -1, 1, "tip", "Quit"));
        // A cycle lasts about a second (see the give-up test), so under 500 ms shows that none
        // started. Unsigned subtraction of tick counts still gives the right span if the counter
        // wraps.
        EXPECT_LT(GetTickCount() - start, 500u);   // no waiting cycle ran
        EXPECT_TRUE(FolderExists(folder));
    }
}

// A result of 2 means the tries are used up. With 0 tries the call gives up at once, and so does
// an empty folder name, even with -1.
TEST_F(DataFoldersTest, WaitForFolderGivesUpWhenTheTriesRunOut) {
    const std::string drive = MissingDrive();
    ASSERT_FALSE(drive.empty());
    const std::string folder = drive + "\\Ombrix\\Plexaro";
    DWORD start = GetTickCount();
    EXPECT_EQ(2, WaitForFolder(folder.c_str(), 0, 1, "tip", "Quit"));
    EXPECT_EQ(2, WaitForFolder("", -1, 1, "tip", "Quit"));   // can never appear: no endless wait
    EXPECT_LT(GetTickCount() - start, 500u);

    // Two tries must spend two cycles. The 1800 ms floor leaves 200 ms of slack under two full
    // seconds for the tick counter's granularity.
    start = GetTickCount();
    EXPECT_EQ(2, WaitForFolder(folder.c_str(), 2, 1, "tip", "Quit"));
    const DWORD elapsed = GetTickCount() - start;
    EXPECT_GE(elapsed, 1800u);   // two cycles of about a second
    EXPECT_LT(elapsed, 10000u);  // (Wine takes two more seconds to remove a tray icon)
    // The waiting window must be destroyed before WaitForFolder returns, not merely hidden.
    EXPECT_EQ(nullptr, FindWindowA(kWaiterClass, nullptr));   // the window is gone again
}

// Finds the waiter's window from another thread, as the notification area would.
HWND WaitForWaiterWindow() {
    // Polls up to 100 times at 50 ms, about five seconds, because the window appears only after
    // WaitForFolder has started on the other thread; null means it never appeared.
    for (int i = 0; i < 100; ++i) {
        HWND window = FindWindowA(kWaiterClass, nullptr);
        if (window) return window;
        Sleep(50);
    }
    return nullptr;
}

// WaitForFolder blocks the test thread, so a second thread plays the user. Ten tries take about
// ten seconds, far more than the 1.5 s the thread waits, so a result of 1 can only come from the
// posted quit command.
TEST_F(DataFoldersTest, QuitFromTheIconMenuEndsTheWait) {
    const std::string drive = MissingDrive();
    ASSERT_FALSE(drive.empty());
    // running turns false only after WaitForFolder returns. The user thread samples it 1.5 s after
    // its first two messages to learn whether they ended the wait.
    std::atomic<bool> running{true};
    std::atomic<bool> stillWaitingAfterOtherCommands{false};
    std::atomic<bool> found{false};
    std::thread user([&] {
        HWND window = WaitForWaiterWindow();
        // Without a window the thread ends quietly; found stays false, and the ASSERT after join
        // reports it once the ten tries have run out.
        if (!window) return;
        found = true;
        // Other icon notifications and other commands leave the wait running.
        PostMessageA(window, 33777, 1, WM_MOUSEMOVE);
        PostMessageA(window, WM_COMMAND, 2, 0);
        // 1.5 s is longer than one waiting cycle, so the wait has had time to react to the two
        // messages before running is sampled.
        Sleep(1500);
        stillWaitingAfterOtherCommands = running.load();
        PostMessageA(window, WM_COMMAND, 1, 0);   // the menu's only item
    });
    const int result = WaitForFolder((drive + "\\Plexaro").c_str(), 10, 1, "Plexaro: Waiting", "Quit Plexaro");
    // Set before join, so a sample taken after WaitForFolder returned reads false and the check
    // fails.
    running = false;
    // Joined before any check, because the thread captures these locals by reference and writes
    // found and the flag.
    user.join();
    ASSERT_TRUE(found);
    EXPECT_TRUE(stillWaitingAfterOtherCommands);
    EXPECT_EQ(1, result);
    EXPECT_EQ(nullptr, FindWindowA(kWaiterClass, nullptr));
}

// The folder's parent is a file, so the folder cannot be made while that file exists. Deleting the
// file after 1.2 s lets the first attempt fail and a later cycle succeed within the six tries.
TEST_F(DataFoldersTest, FolderThatBecomesAvailableEndsTheWait) {
    // A file in the way keeps the folder from being made until it goes.
    ASSERT_TRUE(WriteBytes(temp_.File("share"), "not yet"));
    const std::string folder = temp_.File("share\\Plexaro");
    std::thread network([&] {
        Sleep(1200);
        DeleteFileA(temp_.File("share").c_str());
    });
    const int result = WaitForFolder(folder.c_str(), 6, 1, "tip", "Quit");
    // Joined before the thread object is destroyed, which would otherwise terminate the process,
    // and before the folder is checked.
    network.join();
    EXPECT_EQ(0, result);
    EXPECT_TRUE(FolderExists(folder));
}

// Arguments as used here: 0xAARRGGBB pixels, a mask in which 0 marks a visible pixel, the pixel
// count, then the light and the shadow colour.
TEST(DimIconPixels, RecoloursVisiblePixelsBetweenLightAndShadow) {
    // Black and white: mean brightness 127.5, so white lands on the light colour and
    // black (almost) on the shadow colour. COLORREF red is the pixels' bits 16-23.
    const uint32_t red = 0x000000FF, blue = 0x00FF0000;
    uint32_t pixels[] = {0x80000000, 0x40FFFFFF, 0x12345678};
    const uint32_t mask[] = {0x000000, 0x000000, 0xFFFFFF};   // the last is transparent
    DimIconPixels(pixels, mask, 3, red, blue);
    // Worked: blue's COLORREF 0x00FF0000 lands in the pixel's low byte as 0x0000FF, and the black
    // pixel's alpha 0x80 stays in the top byte.
    EXPECT_EQ(0x800000FFu, pixels[0]);   // blue, alpha kept
    EXPECT_EQ(0x40FF0000u, pixels[1]);   // red, alpha kept
    EXPECT_EQ(0x12345678u, pixels[2]);   // transparent pixels stay as they are

    // A mid-grey icon: t = (3g + 128 - g) / 765, here between white and black.
    uint32_t grey[] = {0xFF808080, 0xFF808080};
    const uint32_t visible[] = {0, 0};
    DimIconPixels(grey, visible, 2, 0x00FFFFFF, 0x00000000);
    EXPECT_EQ(0xFF808080u, grey[0]);
    EXPECT_EQ(grey[0], grey[1]);

    // A darker pixel ends nearer the shadow than a brighter one.
    uint32_t mixed[] = {0xFF202020, 0xFFC0C0C0};
    DimIconPixels(mixed, visible, 2, 0x00FFFFFF, 0x00000000);
    EXPECT_LT(mixed[0] & 0xFF, mixed[1] & 0xFF);
}

// Reads a bitmap as 32-bit pixels. The negative height asks for top-down rows, so index row *
// width + column is in reading order for both colour and mask. An empty vector means GetDIBits
// delivered fewer lines than asked.
std::vector<uint32_t> IconBits(HBITMAP bitmap, int width, int height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Multiplied in size_t, so width times height is not computed in int.
    std::vector<uint32_t> bits(static_cast<size_t>(width) * height);
    HDC dc = GetDC(nullptr);
    const int lines = GetDIBits(dc, bitmap, 0, height, bits.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    return lines == height ? bits : std::vector<uint32_t>();
}

TEST(MakeDimmedIcon, KeepsSizeAndMaskAndRecoloursTheVisiblePixels) {
    // A null source must give null rather than an icon.
    EXPECT_EQ(nullptr, MakeDimmedIcon(nullptr));
    // LR_SHARED returns the system's shared icon, which is why only the dimmed copy is destroyed
    // at the end.
    HICON source = static_cast<HICON>(LoadImageA(nullptr, MAKEINTRESOURCEA(32512) /* IDI_APPLICATION */, IMAGE_ICON,
                                                 0, 0, LR_DEFAULTSIZE | LR_SHARED));
    ASSERT_NE(nullptr, source);
    HICON dimmed = MakeDimmedIcon(source);
    ASSERT_NE(nullptr, dimmed);

    // GetIconInfo creates new colour and mask bitmaps for the caller, so all four are deleted at
    // the end.
    ICONINFO before = {}, after = {};
    ASSERT_TRUE(GetIconInfo(source, &before));
    ASSERT_TRUE(GetIconInfo(dimmed, &after));
    BITMAP bitmap = {};
    ASSERT_TRUE(GetObjectA(before.hbmColor, sizeof(bitmap), &bitmap));
    const int width = bitmap.bmWidth, height = bitmap.bmHeight;
    ASSERT_TRUE(GetObjectA(after.hbmColor, sizeof(bitmap), &bitmap));
    EXPECT_EQ(width, bitmap.bmWidth);
    EXPECT_EQ(height, bitmap.bmHeight);
    const std::vector<uint32_t> colour = IconBits(before.hbmColor, width, height);
    const std::vector<uint32_t> mask = IconBits(before.hbmMask, width, height);
    const std::vector<uint32_t> dimmedColour = IconBits(after.hbmColor, width, height);
    // The mask must come through bit for bit; only the colour bitmap may change.
    EXPECT_EQ(mask, IconBits(after.hbmMask, width, height));
    ASSERT_FALSE(colour.empty());
    ASSERT_EQ(colour.size(), dimmedColour.size());

    // Every visible pixel lies between the shadow and the light colour, channel by channel.
    const COLORREF light = GetSysColor(COLOR_3DLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
    int visible = 0;
    for (size_t i = 0; i < colour.size(); ++i) {
        // A white mask pixel (255) marks a transparent pixel, so it is left out of the colour
        // check.
        if ((mask[i] & 0xFF) == 255) continue;
        ++visible;
        // The DIB stores blue in the low byte, so red is bits 16-23 and is compared with
        // GetRValue, which reads the low byte of a COLORREF.
        const int pixel[3] = {int((dimmedColour[i] >> 16) & 0xFF), int((dimmedColour[i] >> 8) & 0xFF),
                              int(dimmedColour[i] & 0xFF)};
        const int lo[3] = {std::min(GetRValue(light), GetRValue(shadow)), std::min(GetGValue(light), GetGValue(shadow)),
                           std::min(GetBValue(light), GetBValue(shadow))};
        const int hi[3] = {std::max(GetRValue(light), GetRValue(shadow)), std::max(GetGValue(light), GetGValue(shadow)),
                           std::max(GetBValue(light), GetBValue(shadow))};
        for (int c = 0; c < 3; ++c) {
            EXPECT_GE(pixel[c], lo[c]) << i;
            EXPECT_LE(pixel[c], hi[c]) << i;
        }
        // The alpha in the top byte must not change.
        EXPECT_EQ(colour[i] & 0xFF000000u, dimmedColour[i] & 0xFF000000u) << i;
    }
    // The application icon must have at least one visible pixel, or the loop would have checked
    // nothing.
    EXPECT_GT(visible, 0);
    for (HBITMAP b : {before.hbmColor, before.hbmMask, after.hbmColor, after.hbmMask}) DeleteObject(b);
    DestroyIcon(dimmed);
}

TEST_F(DataFoldersTest, SpecialFolders) {
    // "junk" shows that the call rewrites the buffer. For the last id, 0x7FFF, the test expects no
    // folder, and the result must then be the empty string rather than the old text.
    char path[260] = "junk";
    GetSpecialFolderPath(CSIDL_APPDATA, path);
    EXPECT_TRUE(FolderExists(path)) << path;
    GetSpecialFolderPath(CSIDL_COMMON_APPDATA, path);
    EXPECT_TRUE(FolderExists(path)) << path;
    GetSpecialFolderPath(0x7FFF, path);
    EXPECT_STREQ("", path);
}

// An empty installation record means no custom folder, so both folders are expected under the
// system's special folders, with the company and product subfolders appended.
TEST_F(DataFoldersTest, SettledUnderTheApplicationDataFolders) {
    App().installation = InstallationRecord{};
    SettleDataFolders();
    char appData[260], commonAppData[260];
    GetSpecialFolderPath(CSIDL_APPDATA, appData);
    GetSpecialFolderPath(CSIDL_COMMON_APPDATA, commonAppData);
    // A failed lookup would give "" and make the expected path relative; this check stops the test
    // first.
    ASSERT_STRNE("", appData);
    EXPECT_EQ(std::string(appData) + "\\Ombrix\\Plexaro", App().perUserDataFolder);
    EXPECT_EQ(std::string(commonAppData) + "\\Ombrix\\Plexaro", App().commonDataFolder);
}

// The user name is read first, because the per-user folder is expected to be the custom folder
// plus that name. Only the settled strings are compared, so the drive in the custom folder need
// not exist.
TEST_F(DataFoldersTest, SettledInTheCustomFolder) {
    char user[260] = {};
    DWORD length = sizeof(user);
    ASSERT_TRUE(GetUserNameA(user, &length));
    App().installation = InstallationRecord{};
    App().installation.customDataFolderFlag = 1;
    SetField(App().installation.customDataFolder, "D:\\Shared\\Ombrix");

    // With the flag set, only the per-user folder gets the user name appended; the common folder
    // stays the custom folder itself.
    App().installation.perUserSubfolderFlag = 1;
    SettleDataFolders();
    EXPECT_EQ(std::string("D:\\Shared\\Ombrix\\") + user, App().perUserDataFolder);
    EXPECT_STREQ("D:\\Shared\\Ombrix", App().commonDataFolder);

    // With the flag cleared, both folders become the custom folder.
    App().installation.perUserSubfolderFlag = 0;
    SettleDataFolders();
    EXPECT_STREQ("D:\\Shared\\Ombrix", App().perUserDataFolder);
    EXPECT_STREQ("D:\\Shared\\Ombrix", App().commonDataFolder);
}

// Each case must pass without any wait: two separate folders, one folder written in two letter
// cases (the file system treats them as the same folder), and a per-user folder three levels deep
// that does not exist yet and must be created.
TEST_F(DataFoldersTest, WaitForDataFoldersPassesWritableFolders) {
    struct Case {
        std::string perUser, common;
    };
    const Case cases[] = {
        {temp_.File("user"), temp_.File("common")},
        {temp_.File("same"), temp_.File("SAME")},
        {temp_.File("not\\yet\\there"), temp_.File("common")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.perUser);
        SetField(App().perUserDataFolder, c.perUser);
        SetField(App().commonDataFolder, c.common);
        const DWORD start = GetTickCount();
        EXPECT_EQ(0, WaitForDataFolders());
        EXPECT_LT(GetTickCount() - start, 1000u);   // no icon, no message
        EXPECT_TRUE(FolderExists(c.perUser));
        EXPECT_TRUE(FolderExists(c.common));
    }
}

// Closes whatever window this process shows (the data-path message) until told to stop;
// counts the windows it closed and keeps the texts they showed.
class MessageCloser {
public:
    // thread_ is declared last, so stop_, closed_ and texts_ are constructed before the thread
    // starts running Run.
    MessageCloser() : thread_([this] { Run(); }) {}
    ~MessageCloser() { Stop(); }
    // Sets the flag and joins, so texts_ and closed_ are complete when they are read. The joinable
    // check lets the destructor call Stop again after a test already did.
    int Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return closed_;
    }
    // The texts of the closed windows' controls, one window per entry.
    const std::vector<std::string>& Texts() const { return texts_; }

private:
    // Keeps only the visible top-level windows of this process; returning TRUE lets EnumWindows
    // visit all of them.
    static BOOL CALLBACK Collect(HWND window, LPARAM param) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId() && IsWindowVisible(window))
            reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
        return TRUE;
    }
    void Run() {
        // Each pass lists the windows anew. After closing some, it waits 300 ms so that a window
        // given IDOK has gone before the next pass and is not counted twice; otherwise it polls
        // every 50 ms.
        while (!stop_) {
            std::vector<HWND> windows;
            EnumWindows(Collect, reinterpret_cast<LPARAM>(&windows));
            for (HWND window : windows) {
                std::string text;
                // Walks the direct children in z-order. Each control's text becomes one line, so a
                // folder can be matched on a line of its own as "\n" + folder + "\n".
                for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                    char line[1100] = "";
                    GetWindowTextA(child, line, sizeof(line));
                    text += line;
                    text += '\n';
                }
                texts_.push_back(text);
                // Posted rather than sent, so the command is handled in the window's own thread
                // while this one goes on.
                PostMessageA(window, WM_COMMAND, IDOK, 0);
                ++closed_;
            }
            Sleep(windows.empty() ? 50 : 300);
        }
    }
    std::atomic<bool> stop_{false};
    std::atomic<int> closed_{0};
    std::vector<std::string> texts_;   // written by the thread, read after Stop
    std::thread thread_;
};

// WaitForDataFolders blocks while its message shows, so the closer, created just before the call,
// dismisses the message from its own thread. Stop is called right after the call, so the count is
// final before the checks.
TEST_F(DataFoldersTest, UnwritableFolderShowsTheDataPathMessageAndEndsTheStart) {
    // The same blocked folder as in TestDataFolder: it exists, but a folder occupies the probe
    // file's name.
    ASSERT_TRUE(MakeFolders(temp_.File("blocked\\OMXWriteTest.tmp")));
    struct Case {
        std::string perUser, common;
    };
    const Case cases[] = {
        {temp_.File("blocked"), temp_.File("common")},
        {temp_.File("user"), temp_.File("blocked")},   // the common folder is tested as well
        {"", temp_.File("common")},                    // a folder that could not be settled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.perUser + " | " + c.common);
        SetField(App().perUserDataFolder, c.perUser);
        SetField(App().commonDataFolder, c.common);
        MessageCloser closer;
        const int result = WaitForDataFolders();
        const int closed = closer.Stop();
        EXPECT_EQ(kErrorDataFolderWait, result);
        EXPECT_EQ(1, closed) << "one message";
        ASSERT_EQ(1u, closer.Texts().size());
        // The message names the folder that failed, on a line of its own, and no other.
        const std::string& text = closer.Texts()[0];
        EXPECT_NE(std::string::npos, text.find("Could not access the data path!")) << text;
        // Worked: in the first case the per-user folder is "blocked", so it is the one that
        // failed. In the second, "user" is writable, so the failed one is the common folder and
        // "user" must not appear. In the third the failed folder is "", so the text must contain
        // an empty line, "\n\n".
        const std::string failed = c.perUser.empty() || c.perUser == temp_.File("blocked") ? c.perUser : c.common;
        const std::string other = failed == c.perUser ? c.common : c.perUser;
        EXPECT_NE(std::string::npos, text.find("\n" + failed + "\n")) << text;
        EXPECT_EQ(std::string::npos, text.find(other)) << text;
    }
}

// Builds an installation with Init files and points the per-user folder at a data folder that does
// not exist yet; the common folder gets its own folder.
class StartupFilesTest : public DataFoldersTest {
protected:
    void SetUp() override {
        DataFoldersTest::SetUp();
        // An ASSERT in the base SetUp ends only that function, so this check keeps the rest of
        // SetUp from running on a broken state.
        if (HasFatalFailure()) return;
        install_ = temp_.File("Program Files\\Plexaro");
        data_ = temp_.File("data\\Ombrix\\Plexaro");
        App().installation = InstallationRecord{};
        SetField(App().installation.installFolder, install_);
        SetField(App().perUserDataFolder, data_);
        SetField(App().commonDataFolder, temp_.File("common"));
        // Four files at three depths, each holding "init:" plus its relative name, so every copy
        // can be traced to its source and a copy in the wrong place shows up.
        for (const char* file : {"a.dcf", "b.dcf", "sub\\c.dcf", "sub\\deep\\d.txt"})
            ASSERT_TRUE(WriteBytes(install_ + "\\Init\\" + file, std::string("init:") + file));
    }
    std::string install_, data_;
};

// The missing data folder and its subfolders must be created, mirroring the Init tree.
TEST_F(StartupFilesTest, CopiesIntoAMissingDataFolderWithItsSubFolders) {
    CopyStartupFiles();
    for (const char* file : {"a.dcf", "b.dcf", "sub\\c.dcf", "sub\\deep\\d.txt"})
        EXPECT_EQ(std::string("init:") + file, ReadBytes(data_ + "\\" + file)) << file;
    EXPECT_EQ("init:a.dcf", ReadBytes(install_ + "\\Init\\a.dcf"));   // the source stays
}

// Files already present keep the user's contents, while missing ones beside them, even in the same
// subfolder, are still added.
TEST_F(StartupFilesTest, KeepsFilesTheUserAlreadyHas) {
    ASSERT_TRUE(WriteBytes(data_ + "\\a.dcf", "mine"));
    ASSERT_TRUE(WriteBytes(data_ + "\\sub\\c.dcf", "mine too"));
    CopyStartupFiles();
    EXPECT_EQ("mine", ReadBytes(data_ + "\\a.dcf"));
    EXPECT_EQ("mine too", ReadBytes(data_ + "\\sub\\c.dcf"));
    EXPECT_EQ("init:b.dcf", ReadBytes(data_ + "\\b.dcf"));
    EXPECT_EQ("init:sub\\deep\\d.txt", ReadBytes(data_ + "\\sub\\deep\\d.txt"));
}

// Builds a data folder exactly 250 characters long from 40-character segments plus a shorter last
// one. Worked: a 30-character start grows to 71, 112, 153, 194 and 235, then "\" and 14 more
// characters reach 250. "\a.dcf" then makes 256 characters, which still fits.
TEST_F(StartupFilesTest, TargetThatWouldNotFitIsSkipped) {
    std::string data = temp_.File("d");
    while (250 - data.size() > 41) data += "\\" + std::string(40, 'x');
    data += "\\" + std::string(250 - data.size() - 1, 'x');
    ASSERT_EQ(250u, data.size());
    SetField(App().perUserDataFolder, data);
    CopyStartupFiles();
    EXPECT_EQ("init:a.dcf", ReadBytes(data + "\\a.dcf"));
    EXPECT_EQ("init:b.dcf", ReadBytes(data + "\\b.dcf"));
    // data + "\sub\c.dcf" is 260 characters: skipped, and no cut name appears instead.
    EXPECT_FALSE(FolderExists(data + "\\sub"));
    // Counts the entries other than "." and ".."; only the two top-level files may be there.
    int entries = 0;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((data + "\\*").c_str(), &found);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    do {
        if (std::strcmp(found.cFileName, ".") && std::strcmp(found.cFileName, "..")) ++entries;
    } while (FindNextFileA(find, &found));
    FindClose(find);
    EXPECT_EQ(2, entries);
}

// The installation folder points at a folder without an Init subfolder; then not even the data
// folder may be created.
TEST_F(StartupFilesTest, NoInitFolderCopiesNothing) {
    SetField(App().installation.installFolder, temp_.File("elsewhere"));
    CopyStartupFiles();
    EXPECT_FALSE(FolderExists(data_));
}

}  // namespace
