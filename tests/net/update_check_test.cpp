// The update check and its dialog in this process, against the tests' own server: the
// worker thread, the record it keeps, and the dialog run as "Check now!" runs it.
#include "framework/net/update_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <initializer_list>
#include <string>

#include "framework/core/application.h"
#include "framework/net/update_dialog.h"
#include "framework/net/update_record.h"
#include "../support/dialog_driver.h"
#include "../support/temp_folder.h"
#include "../support/test_server.h"

namespace {

const char kProduct[] = "UpdateTestProduct";
// The dialog title the helpers search for. SetUp sets productName to kProduct, so the dialog's
// caption matches.
const char kCaption[] = "UpdateTestProduct Update Check";

class UpdateCheckTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new TestServer; }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    // SetUp saves every application field it changes so TearDown can restore them. It points the
    // per-user folder at the temp folder, where the record file goes. It sets the installed
    // version to 1.0.0 as the baseline for the documents.
    void SetUp() override {
        ASSERT_TRUE(server_->Running()) << "the test server did not start";
        CApplication& app = App();
        memcpy(savedProduct_, app.productName, sizeof(savedProduct_));
        memcpy(savedFolder_, app.perUserDataFolder, sizeof(savedFolder_));
        savedInstallation_ = app.installation;
        savedVersion_[0] = app.versionMajor;
        savedVersion_[1] = app.versionMinor;
        savedVersion_[2] = app.versionRelease;
        strcpy(app.productName, kProduct);
        // Checks there is room for the terminator before strcpy writes into the fixed array.
        ASSERT_LT(temp_.Path().size(), sizeof(app.perUserDataFolder));
        strcpy(app.perUserDataFolder, temp_.Path().c_str());
        app.versionMajor = 1;
        app.versionMinor = 0;
        app.versionRelease = 0;
        // Clears the in-memory record, abort byte and dialog handle so that no state from the
        // previous test carries over.
        UpdateRecord() = UpdateCheckRecord{};
        UpdateCheck().abort = 0;
        UpdateCheck().dialog = nullptr;
    }

    void TearDown() override {
        // Stops the worker before the fields are restored, so no worker reads them half restored.
        StopUpdateCheck();
        EXPECT_EQ(0, UpdateCheck().running.load()) << "the worker outlived its test";
        CApplication& app = App();
        memcpy(app.productName, savedProduct_, sizeof(savedProduct_));
        memcpy(app.perUserDataFolder, savedFolder_, sizeof(savedFolder_));
        app.installation = savedInstallation_;
        app.versionMajor = savedVersion_[0];
        app.versionMinor = savedVersion_[1];
        app.versionRelease = savedVersion_[2];
    }

    static void SetAddress(const std::string& url) {
        // Checks there is room for the terminator before strcpy writes into the fixed array.
        ASSERT_LT(url.size(), sizeof(App().installation.updateAddress));
        strcpy(App().installation.updateAddress, url.c_str());
    }
    static std::string Path(const std::string& url) { return url.substr(url.find('/', 7)); }

    // Polls the running flag every 10 ms. Returns false if the worker is still running after
    // timeoutMs.
    static bool WaitForWorker(DWORD timeoutMs) {
        const DWORD start = GetTickCount();
        while (UpdateCheck().running.load()) {
            if (GetTickCount() - start > timeoutMs) return false;
            Sleep(10);
        }
        return true;
    }

    std::string RecordFile() const { return temp_.File("(OMX)UpdateCheck.dcf"); }
    // The record is stored as the struct's raw bytes. A file of any other size counts as no
    // record.
    bool StoredRecord(UpdateCheckRecord* record) const {
        const std::string bytes = ReadBytes(RecordFile());
        if (bytes.size() != sizeof(*record)) return false;
        memcpy(record, bytes.data(), sizeof(*record));
        return true;
    }
    void Store(const char* text, int64_t time) {
        // Zero-filled, so the version text is terminated and the unused bytes are predictable.
        UpdateCheckRecord record = {};
        strcpy(record.lastVersion, text);
        record.lastCheckTime = time;
        ASSERT_TRUE(WriteBytes(RecordFile(), std::string((const char*)&record, sizeof(record))));
    }
    // True for a time within the last 60 s and not in the future.
    static bool AboutNow(int64_t time) { return time > _time64(nullptr) - 60 && time <= _time64(nullptr); }

    static TestServer* server_;
    TempFolder temp_;

private:
    char savedProduct_[260];
    char savedFolder_[260];
    InstallationRecord savedInstallation_;
    int32_t savedVersion_[3];
};

TestServer* UpdateCheckTest::server_ = nullptr;

std::string ProgramFolder() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof(path));
    *strrchr(path, '\\') = 0;
    return path;
}

// A download page of a file type of our own, opened by our command recorder: the recorder
// writes the command line it was started with and ends, so nothing like a browser starts.
class RecordedDownload {
public:
    // Registers the extension, which names a class, whose open command starts the recorder with
    // the file. The environment variable tells the recorder where to write and is inherited by
    // processes this one starts.
    explicit RecordedDownload(TempFolder& folder) : page_(folder.File("download.plxupdate")) {
        record_ = folder.File("opened.txt");
        SetEnvironmentVariableA("PLEXARO_RECORD_FILE", record_.c_str());
        const std::string command = "\"" + ProgramFolder() + "\\command_recorder.exe\" \"%1\"";
        ok_ = WriteBytes(page_, "page") && Write(kClass + std::string("\\shell\\open\\command"), command) &&
              Write(".plxupdate", kClass);
    }
    ~RecordedDownload() {
        // Subkeys go first, deepest first, because RegDeleteKeyA does not delete a key that still
        // has subkeys.
        for (const char* sub : {"\\shell\\open\\command", "\\shell\\open", "\\shell", ""})
            RegDeleteKeyA(HKEY_CLASSES_ROOT, (std::string(kClass) + sub).c_str());
        RegDeleteKeyA(HKEY_CLASSES_ROOT, ".plxupdate");
        SetEnvironmentVariableA("PLEXARO_RECORD_FILE", nullptr);
    }
    RecordedDownload(const RecordedDownload&) = delete;
    RecordedDownload& operator=(const RecordedDownload&) = delete;

    bool Registered() const { return ok_; }
    const std::string& Page() const { return page_; }
    // The command line the recorder got; empty when it did not run in time.
    std::string WaitForCommandLine(DWORD timeoutMs) const {
        for (const DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs; Sleep(20)) {
            const std::string line = ReadBytes(record_);
            // Only a line ending in a newline counts, so a line still being written is not taken.
            if (!line.empty() && line.back() == '\n') return line.substr(0, line.size() - 1);
        }
        return "";
    }

private:
    static constexpr const char* kClass = "PlexaroTest.UpdateDownload";
    static bool Write(const std::string& key, const std::string& value) {
        return RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), (DWORD)value.size()) == ERROR_SUCCESS;
    }

    std::string page_, record_;
    bool ok_ = false;
};

TEST_F(UpdateCheckTest, TheAutomaticCheckRunsOnlyWhenItIsDue) {
    // A check is due when the last one is more than 86400 s old. 30 s short of that is not due,
    // one second past it is due, and 0 is always due.
    const int64_t now = _time64(nullptr);
    const struct {
        bool hasRecord;
        int64_t time;
        bool checks;
    } cases[] = {
        {false, 0, true},        // never checked
        {true, 0, true},
        {true, -1, false},       // switched off
        {true, now - 86400 + 30, false},
        {true, now - 86401, true},
        {true, now + 3600, false},   // the clock was set back
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case has its own document, so the server's events show which case reached it.
        const std::string url = server_->DocumentUrl("1.0.0 case " + std::to_string(n++));
        SetAddress(url);
        // The file is removed first, so a case without a record really has none.
        DeleteFileA(RecordFile().c_str());
        if (c.hasRecord) Store("", c.time);
        // Cleared so that ScheduleUpdateCheck has to read the record from the file.
        UpdateRecord() = UpdateCheckRecord{};
        ScheduleUpdateCheck();
        ASSERT_TRUE(WaitForWorker(10000));
        EXPECT_EQ(c.checks, server_->HasEvent("done " + Path(url))) << c.time;
        UpdateCheckRecord stored;
        if (c.checks) {
            ASSERT_TRUE(StoredRecord(&stored));
            // n was already incremented when the URL was built, so n - 1 names this case's
            // document.
            EXPECT_STREQ(("1.0.0 case " + std::to_string(n - 1)).c_str(), stored.lastVersion);
            EXPECT_TRUE(AboutNow(stored.lastCheckTime)) << stored.lastCheckTime;
        } else if (c.hasRecord) {
            ASSERT_TRUE(StoredRecord(&stored));
            EXPECT_EQ(c.time, stored.lastCheckTime) << "a check that did not run changed the record";
        }
    }
}

TEST_F(UpdateCheckTest, TheSameVersionIsStoredSilently) {
    // The document equals the installed version 1.0.0, so no dialog may appear within 300 ms.
    SetAddress(server_->DocumentUrl("1.0.0"));
    ASSERT_EQ(kUpdateCheckStarted, StartUpdateCheck());
    ASSERT_TRUE(WaitForWorker(10000));
    EXPECT_EQ(nullptr, WaitForProcessDialog(kCaption, 300));
    UpdateCheckRecord stored;
    ASSERT_TRUE(StoredRecord(&stored));
    EXPECT_STREQ("1.0.0", stored.lastVersion);
    EXPECT_TRUE(AboutNow(stored.lastCheckTime));
}

TEST_F(UpdateCheckTest, ANewVersionIsAnnouncedOnceInADialogOfTheWorker) {
    SetAddress(server_->DocumentUrl("2.1.5 (beta)"));
    ASSERT_EQ(kUpdateCheckStarted, StartUpdateCheck());
    HWND dialog = WaitForProcessDialog(kCaption, 10000);
    ASSERT_NE(nullptr, dialog) << "no update dialog";
    // The dialog belongs to the worker thread, has no owner, and is published through
    // UpdateCheck().dialog.
    EXPECT_NE(GetCurrentThreadId(), GetWindowThreadProcessId(dialog, nullptr)) << "the worker owns its dialog";
    EXPECT_EQ(nullptr, GetWindow(dialog, GW_OWNER));
    EXPECT_EQ(dialog, UpdateCheck().dialog.load());
    // Waits up to 5 s while the status still reads "Checking...".
    for (DWORD start = GetTickCount(); ControlText(dialog, kUpdateStatus) == "Checking..." && GetTickCount() - start < 5000;)
        Sleep(10);
    EXPECT_EQ("New version available", ControlText(dialog, kUpdateStatus));
    EXPECT_EQ("2.1.5 (beta)", ControlText(dialog, kUpdateAvailableVersion));
    EXPECT_EQ("1.0.0", ControlText(dialog, kUpdateInstalledVersion));
    EXPECT_EQ("UpdateTestProduct V1.0.0", ControlText(dialog, kUpdateProductLine));
    char linkClass[64] = "";
    GetClassNameA(GetDlgItem(dialog, kUpdateWebLink), linkClass, sizeof(linkClass));
    EXPECT_STREQ("CHyperlinkWnd", linkClass) << "the maker's address is not a link";
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    EXPECT_TRUE(UpdateCheck().running.load()) << "the worker serves its dialog until it closes";

    // Cancelling ends the worker, clears the published handle and stores the announced document.
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitForWorker(3000));
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(nullptr, UpdateCheck().dialog.load());
    UpdateCheckRecord stored;
    ASSERT_TRUE(StoredRecord(&stored));
    EXPECT_STREQ("2.1.5 (beta)", stored.lastVersion);

    // Announced: the next check of the same document stays silent and stores the time.
    Store("2.1.5 (beta)", 5);
    ASSERT_EQ(kUpdateCheckStarted, StartUpdateCheck());
    ASSERT_TRUE(WaitForWorker(10000));
    EXPECT_EQ(nullptr, WaitForProcessDialog(kCaption, 300));
    ASSERT_TRUE(StoredRecord(&stored));
    EXPECT_TRUE(AboutNow(stored.lastCheckTime));
}

TEST_F(UpdateCheckTest, ALongDocumentIsAnnouncedOnceNotAtEveryCheck) {
    // The record's version field takes 259 characters plus the terminator. The second check stays
    // silent only if the comparison uses the same truncated text.
    const std::string document = "3.0.0 " + std::string(400, 'n');
    SetAddress(server_->Url("/long-doc/400"));
    ASSERT_EQ(kUpdateCheckStarted, StartUpdateCheck());
    HWND dialog = WaitForProcessDialog(kCaption, 10000);
    ASSERT_NE(nullptr, dialog);
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitForWorker(3000));
    UpdateCheckRecord stored;
    ASSERT_TRUE(StoredRecord(&stored));
    EXPECT_EQ(document.substr(0, 259), std::string(stored.lastVersion));

    ASSERT_EQ(kUpdateCheckStarted, StartUpdateCheck());
    ASSERT_TRUE(WaitForWorker(10000));
    EXPECT_EQ(nullptr, WaitForProcessDialog(kCaption, 300)) << "announced again";
}

TEST_F(UpdateCheckTest, FailedChecksShowNothingAndStoreNothing) {
    // A 404, a malformed version, an unreadable body, an unknown host and an empty address. None
    // may show a dialog or write a record.
    const std::string urls[] = {server_->Url("/status/404"), server_->DocumentUrl("2.1"), server_->Url("/garbage"),
                                "http://no-such-host.invalid/version.txt", ""};
    for (const std::string& url : urls) {
        SetAddress(url);
        ASSERT_EQ(kUpdateCheckStarted, StartUpdateCheck());
        ASSERT_TRUE(WaitForWorker(10000)) << url;
        EXPECT_EQ(nullptr, WaitForProcessDialog(kCaption, 200)) << url;
        EXPECT_FALSE(FileExists(RecordFile())) << url;
    }
}

TEST_F(UpdateCheckTest, CheckNowShowsCheckingThenTheOutcome) {
    const struct {
        std::string url;
        const char* status;
        const char* available;
        bool update;
    } cases[] = {
        {server_->Url("/delay/700/" + TestServer::Hex("1.0.0")), "No update available", "1.0.0", false},
        {server_->Url("/delay/700/" + TestServer::Hex("2.1.5 (beta)")), "New version available", "2.1.5 (beta)", true},
        {server_->Url("/delay/700/" + TestServer::Hex("0.9.9")), "New version available", "0.9.9", true},
        {server_->Url("/delay/700/" + TestServer::Hex("2.1")), "Version format error", "", false},
        {server_->Url("/status/404"), "Version download error", "", false},
        // A previous check announced this one already: asked for, it is shown all the same.
        {server_->DocumentUrl("7.0.0"), "New version available", "7.0.0", true},
    };
    // Stored once before the loop. Only the last case's document matches it.
    Store("7.0.0", 5);
    for (const auto& c : cases) {
        SetAddress(c.url);
        std::string first, status, available;
        bool update = false;
        const INT_PTR result = RunDriven(kCaption, [] { return RunUpdateCheckDialog(nullptr); }, [&](HWND dialog) {
            first = ControlText(dialog, kUpdateStatus);
            for (DWORD start = GetTickCount();
                 ControlText(dialog, kUpdateStatus) == "Checking..." && GetTickCount() - start < 5000;)
                Sleep(10);
            status = ControlText(dialog, kUpdateStatus);
            available = ControlText(dialog, kUpdateAvailableVersion);
            // OK is enabled only when an update is offered.
            update = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(IDCANCEL, result) << c.url;
        // Only the delayed cases are checked for "Checking...", because an undelayed answer can
        // arrive before the first read.
        if (c.url.find("/delay/") != std::string::npos) {
            EXPECT_EQ("Checking...", first) << c.url;
        }
        EXPECT_EQ(c.status, status) << c.url;
        EXPECT_EQ(c.available, available) << c.url;
        EXPECT_EQ(c.update, update) << c.url;
        EXPECT_TRUE(WaitForWorker(3000)) << c.url;
        EXPECT_EQ(nullptr, UpdateCheck().dialog.load()) << c.url;
    }
}

TEST_F(UpdateCheckTest, UpdateOpensTheDownloadPageAndCloses) {
    RecordedDownload download(temp_);
    ASSERT_TRUE(download.Registered());
    // The download address is the local page, so opening it starts the registered recorder instead
    // of a browser.
    strcpy(App().installation.downloadAddress, download.Page().c_str());
    SetAddress(server_->DocumentUrl("2.0.0"));
    const INT_PTR result = RunDriven(kCaption, [] { return RunUpdateCheckDialog(nullptr); }, [&](HWND dialog) {
        // Waits until OK is enabled, that is, until the check has found an update.
        for (DWORD start = GetTickCount(); !IsWindowEnabled(GetDlgItem(dialog, IDOK)) && GetTickCount() - start < 5000;)
            Sleep(10);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(IDOK, result);
    const std::string opened = download.WaitForCommandLine(10000);
    EXPECT_NE(std::string::npos, opened.find("download.plxupdate")) << opened;
    EXPECT_EQ(nullptr, UpdateCheck().dialog.load());
}

TEST_F(UpdateCheckTest, CancelDuringACheckClosesTheDialogStopsTheTransferAndStoresNothing) {
    const std::string path = "/slow/" + TestServer::Hex("2.0.0");
    SetAddress(server_->Url(path));
    DWORD cancelledAt = 0;
    const INT_PTR result = RunDriven(kCaption, [] { return RunUpdateCheckDialog(nullptr); }, [&](HWND dialog) {
        // Waits until the server sees the request, then 300 ms more, so the cancel lands while the
        // transfer is running.
        ASSERT_TRUE(server_->WaitForEvent("open " + path, 5000));
        Sleep(300);
        EXPECT_EQ("Checking...", ControlText(dialog, kUpdateStatus));
        cancelledAt = GetTickCount();
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        // Under Xvfb without a window manager Wine takes two seconds to let a window go.
        for (DWORD start = GetTickCount(); IsWindow(dialog) && GetTickCount() - start < 8000;) Sleep(10);
        EXPECT_FALSE(IsWindow(dialog)) << "the dialog stayed";
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_TRUE(WaitForWorker(1000)) << "the worker went on";
    EXPECT_TRUE(server_->WaitForEvent("closed " + path, 3000)) << "the transfer went on";
    // The whole teardown, from cancel to the closed transfer, must take under 3 s. No record may
    // be written.
    EXPECT_LT(GetTickCount() - cancelledAt, 3000u);
    EXPECT_FALSE(FileExists(RecordFile()));
}

TEST_F(UpdateCheckTest, CheckNowBringsTheAnnouncementForwardInsteadOfASecondDialog) {
    SetAddress(server_->DocumentUrl("2.0.0"));
    ASSERT_EQ(kUpdateCheckStarted, StartUpdateCheck());
    HWND announced = WaitForProcessDialog(kCaption, 10000);
    ASSERT_NE(nullptr, announced);
    const DWORD start = GetTickCount();
    // While the worker's announcement is open, RunUpdateCheckDialog returns 0 within 1 s. The
    // existing dialog stays visible and published.
    EXPECT_EQ(0, RunUpdateCheckDialog(nullptr));
    EXPECT_LT(GetTickCount() - start, 1000u);
    EXPECT_EQ(nullptr, WaitForProcessDialog(kCaption, 300, nullptr, announced)) << "a second update dialog";
    EXPECT_EQ(announced, UpdateCheck().dialog.load());
    EXPECT_TRUE(IsWindowVisible(announced));
}

TEST_F(UpdateCheckTest, NoSecondWorkerStartsWhileTheFirstStillRuns) {
    // The worker serving its announcement does not end on the abort byte alone.
    SetAddress(server_->DocumentUrl("2.0.0"));
    ASSERT_EQ(kUpdateCheckStarted, StartUpdateCheck());
    HWND announced = WaitForProcessDialog(kCaption, 10000);
    ASSERT_NE(nullptr, announced);
    SetAddress(server_->DocumentUrl("2.0.0 second"));
    const DWORD start = GetTickCount();
    // StartUpdateCheck waits about 3 s (2900 to 5000 ms) for the running worker and then gives up.
    // It writes the failure into the open dialog, and the second document is never requested.
    EXPECT_EQ(kUpdateCheckNotStarted, StartUpdateCheck());
    const DWORD waited = GetTickCount() - start;
    EXPECT_GE(waited, 2900u);
    EXPECT_LT(waited, 5000u);
    EXPECT_EQ("Could not start update check", ControlText(announced, kUpdateStatus));
    EXPECT_FALSE(server_->HasEvent("open /doc/" + TestServer::Hex("2.0.0 second")));
}

TEST_F(UpdateCheckTest, StopClosesTheWorkersDialogAndWaitsForIt) {
    SetAddress(server_->DocumentUrl("2.0.0"));
    ASSERT_EQ(kUpdateCheckStarted, StartUpdateCheck());
    HWND announced = WaitForProcessDialog(kCaption, 10000);
    ASSERT_NE(nullptr, announced);
    // Without closing the dialog the worker would still run after the 3 s wait.
    StopUpdateCheck();
    // Once StopUpdateCheck returns, the worker has ended and its dialog is gone.
    EXPECT_EQ(0, UpdateCheck().running.load());
    EXPECT_FALSE(IsWindow(announced));
    // Closed by the program's end, not by the user: not counted as announced.
    EXPECT_FALSE(FileExists(RecordFile()));
}

TEST_F(UpdateCheckTest, StopEndsACheckThatWaitsForAnAnswerAndItStoresNothing) {
    SetAddress(server_->Url("/silent"));
    ASSERT_EQ(kUpdateCheckStarted, StartUpdateCheck());
    // The server never answers /silent, so the worker is waiting on the connection when Stop is
    // called.
    ASSERT_TRUE(server_->WaitForEvent("open /silent", 5000));
    const DWORD start = GetTickCount();
    StopUpdateCheck();
    // Stop must end that wait within 300 ms, leave no worker running and write no record.
    EXPECT_LT(GetTickCount() - start, 300u);
    EXPECT_EQ(0, UpdateCheck().running.load());
    EXPECT_FALSE(FileExists(RecordFile()));
}

}  // namespace
