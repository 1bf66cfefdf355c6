// The update check of the real program, with the installation record's update address on
// the tests' own server.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <ctime>
#include <string>

#include "../../framework/net/update_record.h"
#include "../support/installation.h"
#include "../support/test_server.h"
#include "../support/window_driver.h"

namespace {

// Reads the caption with the ANSI call into a fixed 256-byte buffer, so a longer caption would
// come back cut; the caption compared here is far shorter.
std::string GetWindowTitle(HWND window) {
    char text[256] = "";
    GetWindowTextA(window, text, sizeof(text));
    return text;
}

// Both the dialog announced at start and the one "Check now!" opens carry this caption. The tests
// find the dialog by this caption together with the standard dialog class "#32770".
const char kUpdateCaption[] = "Plexaro Update Check";
// Control identifiers inside the update dialog: the status text, which reads "Checking..." until
// the check ends, and the version the server offered.
constexpr int kStatus = 51031;
constexpr int kAvailable = 51030;
constexpr int kAboutButton = 1004;    // the options dialog's "About..."
constexpr int kCheckNow = 51027;      // the About dialog's "Check now!"
// The About dialog's check box for the automatic check. It shows unchecked when the stored check
// time is -1.
constexpr int kAutomaticCheck = 51026;

class UpdateCheckE2E : public ::testing::Test {
protected:
    // One server serves every test in the suite. It is created before the first test and deleted
    // after the last.
    static void SetUpTestSuite() { server_ = new TestServer; }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    // Each test stops here if the shared server failed to start, instead of failing later on
    // timeouts.
    void SetUp() override { ASSERT_TRUE(server_->Running()) << "the test server did not start"; }

    void SetAddress(const std::string& url) {
        // The address field is a fixed char array inside the record. Requiring the length to be
        // below the field's size leaves room for the terminating zero that strcpy writes.
        ASSERT_LT(url.size(), sizeof(install.Record().updateAddress));
        strcpy(install.Record().updateAddress, url.c_str());
        // The record goes to disk before the program is started, because the program reads its
        // update address from it.
        ASSERT_TRUE(install.WriteRecord());
    }
    // The update-check record is kept in the installation's data folder under this name. The tests
    // delete, overwrite and read it between runs.
    std::string RecordFile() const { return install.DataFile("(OMX)UpdateCheck.dcf"); }
    bool StoredRecord(UpdateCheckRecord* record) const {
        const std::string bytes = ReadBytes(RecordFile());
        // A file that is not exactly one record long, such as a shorter one, counts as no record,
        // which lets the wait loop below simply retry.
        if (bytes.size() != sizeof(*record)) return false;
        memcpy(record, bytes.data(), sizeof(*record));
        return true;
    }
    // The record once a check has stored a time of about now.
    bool WaitForStoredCheck(UpdateCheckRecord* record, DWORD timeoutMs) const {
        const DWORD start = GetTickCount();
        for (;;) {
            // A time within the last 60 seconds marks a check from this run. A record with an
            // older time, such as one moved two days back, does not count until the program
            // overwrites it.
            if (StoredRecord(record) && record->lastCheckTime > _time64(nullptr) - 60) return true;
            // Subtracting unsigned DWORDs keeps the elapsed time right even if the tick count
            // wraps between the two readings.
            if (GetTickCount() - start > timeoutMs) return false;
            Sleep(50);
        }
    }
    static int CountEvents(const std::string& event) {
        int n = 0;
        // The bool from the comparison adds 0 or 1, so only events equal to the whole string are
        // counted.
        for (const std::string& e : server_->Events()) n += e == event;
        return n;
    }
    // Waits until the dialog's status is no longer "Checking...".
    static std::string Outcome(HWND dialog) {
        // Polls every 20 ms for at most 10 seconds. On a timeout it returns "Checking..." itself,
        // so a stuck check fails the caller's comparison with that text.
        for (DWORD start = GetTickCount(); GetText(dialog, kStatus) == "Checking..." && GetTickCount() - start < 10000;)
            Sleep(20);
        return GetText(dialog, kStatus);
    }

    // A record the next start does not check against: last checked just now.
    void StoreRecord(const char* text, int64_t time) {
        // Zero-initialised, so the bytes after the version text are zero and the file written is
        // fully determined.
        UpdateCheckRecord record = {};
        strcpy(record.lastVersion, text);
        record.lastCheckTime = time;
        // The file holds the struct's raw bytes, in the same layout StoredRecord reads back.
        ASSERT_TRUE(WriteBytes(RecordFile(), std::string((const char*)&record, sizeof(record))));
    }

    // The options dialog, the About dialog over it, and the update dialog "Check now!" opens.
    struct CheckNow {
        // The handles are filled in the order the dialogs open. Any handle not yet reached stays
        // null when an assertion stops OpenCheckNow early.
        HWND options = nullptr, about = nullptr, update = nullptr;
    };
    // An ASSERT failure returns only from this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test too. Each dialog is looked up as one owned by the
    // previous dialog, which is what sets the "Check now!" dialog apart from the one announced at
    // start.
    static void OpenCheckNow(RunningProgram& program, CheckNow* opened) {
        opened->options = program.WaitForWindow("Plexaro", "#32770");
        ASSERT_NE(nullptr, opened->options);
        PostClick(opened->options, kAboutButton);
        opened->about = WaitForOwnedDialog(program.ProcessId(), opened->options);
        ASSERT_NE(nullptr, opened->about) << "no About dialog";
        // Checked before the click, so a disabled button gives this message instead of a later "no
        // update dialog".
        ASSERT_TRUE(IsEnabled(opened->about, kCheckNow)) << "\"Check now!\" is disabled";
        PostClick(opened->about, kCheckNow);
        opened->update = WaitForOwnedDialog(program.ProcessId(), opened->about);
        ASSERT_NE(nullptr, opened->update) << "no update dialog over the About dialog";
    }
    // Closes the update dialog, the About dialog (with the given button) and the program.
    static void CloseAll(RunningProgram& program, const CheckNow& opened, int aboutButton) {
        PostClick(opened.update, IDCANCEL);
        EXPECT_TRUE(WaitGone(opened.update, 10000));
        PostClick(opened.about, aboutButton);
        EXPECT_TRUE(WaitGone(opened.about, 10000));
        ClickButton(opened.options, IDCANCEL);
        ASSERT_NO_FATAL_FAILURE(program.ExpectCleanExit());
    }

    static TestServer* server_;
    // gtest builds a new fixture object for each test, so each test gets its own TestInstallation.
    TestInstallation install;
};

TestServer* UpdateCheckE2E::server_ = nullptr;

TEST_F(UpdateCheckE2E, ANewVersionIsAnnouncedByItselfAndTheNextCheckStaysSilent) {
    const std::string url = server_->DocumentUrl("2.0.0");
    SetAddress(url);
    const std::string done = "done " + url.substr(url.find('/', 7));
    {
        RunningProgram program("");
        HWND options = program.WaitForWindow("Plexaro", "#32770");
        ASSERT_NE(nullptr, options);
        HWND update = program.WaitForWindow(kUpdateCaption, "#32770");
        ASSERT_NE(nullptr, update) << "the update dialog did not appear";
        EXPECT_EQ("New version available", Outcome(update));
        EXPECT_EQ("2.0.0", GetText(update, kAvailable));
        EXPECT_TRUE(IsEnabled(update, IDOK));
        // The announcement at start has no owner, unlike the dialog "Check now!" opens over the
        // About dialog.
        EXPECT_EQ(nullptr, GetWindow(update, GW_OWNER));
        PostClick(update, IDCANCEL);
        EXPECT_TRUE(WaitGone(update, 10000));
        UpdateCheckRecord stored;
        // After the announcement, the record holds the version it announced.
        ASSERT_TRUE(WaitForStoredCheck(&stored, 5000));
        EXPECT_STREQ("2.0.0", stored.lastVersion);
        ClickButton(options, IDCANCEL);
        ASSERT_NO_FATAL_FAILURE(program.ExpectCleanExit());
    }
    // Counted after the program ended: the first start fetched the document once.
    EXPECT_EQ(1, CountEvents(done));

    // A day later the same document is fetched again, and stays silent.
    UpdateCheckRecord stored;
    ASSERT_TRUE(StoredRecord(&stored));
    // Moving the check two days back makes the next start check again. It also puts the time
    // outside the 60-second window WaitForStoredCheck looks for, so the wait only ends once the
    // new check has stored its time.
    stored.lastCheckTime = _time64(nullptr) - 2 * 86400;
    ASSERT_TRUE(WriteBytes(RecordFile(), std::string((const char*)&stored, sizeof(stored))));
    {
        RunningProgram program("");
        HWND options = program.WaitForWindow("Plexaro", "#32770");
        ASSERT_NE(nullptr, options);
        ASSERT_TRUE(WaitForStoredCheck(&stored, 10000)) << "the check did not store its time";
        // The document is fetched a second time. Its version matches the stored "2.0.0", so no
        // dialog is expected.
        EXPECT_EQ(2, CountEvents(done));
        EXPECT_EQ(nullptr, program.WaitForWindow(kUpdateCaption, "#32770", 1000)) << "announced twice";
        ClickButton(options, IDCANCEL);
        ASSERT_NO_FATAL_FAILURE(program.ExpectCleanExit());
    }
}

TEST_F(UpdateCheckE2E, TheSameVersionShowsNothingAndStoresTheTime) {
    SetAddress(server_->DocumentUrl("1.0.0"));
    RunningProgram program("");
    HWND options = program.WaitForWindow("Plexaro", "#32770");
    ASSERT_NE(nullptr, options);
    UpdateCheckRecord stored;
    ASSERT_TRUE(WaitForStoredCheck(&stored, 10000));
    // Even with no announcement, the check stores the version it read along with its time.
    EXPECT_STREQ("1.0.0", stored.lastVersion);
    EXPECT_EQ(nullptr, program.WaitForWindow(kUpdateCaption, "#32770", 1000));
    ClickButton(options, IDCANCEL);
    ASSERT_NO_FATAL_FAILURE(program.ExpectCleanExit());
}

TEST_F(UpdateCheckE2E, ALowerVersionIsAnnouncedToo) {
    SetAddress(server_->DocumentUrl("0.9.0"));
    RunningProgram program("");
    HWND update = program.WaitForWindow(kUpdateCaption, "#32770");
    ASSERT_NE(nullptr, update);
    // "0.9.0" is below the installed "1.0.0" and is still announced, so a version lower than the
    // installed one opens the dialog as well.
    EXPECT_EQ("New version available", Outcome(update));
    EXPECT_EQ("0.9.0", GetText(update, kAvailable));
    // The options dialog is looked up after the announcement; both are open at the same time.
    HWND options = program.WaitForWindow("Plexaro", "#32770");
    ASSERT_NE(nullptr, options);
    PostClick(update, IDCANCEL);
    EXPECT_TRUE(WaitGone(update, 10000));
    ClickButton(options, IDCANCEL);
    ASSERT_NO_FATAL_FAILURE(program.ExpectCleanExit());
}

TEST_F(UpdateCheckE2E, CheckNowShowsCheckingThenTheOutcome) {
    StoreRecord("", _time64(nullptr));   // no automatic check at this start
    // The /delay/1500/ path makes the server hold its answer for 1.5 seconds, long enough to read
    // "Checking..." before the outcome appears.
    SetAddress(server_->Url("/delay/1500/" + TestServer::Hex("1.0.0")));
    RunningProgram program("");
    CheckNow opened;
    ASSERT_NO_FATAL_FAILURE(OpenCheckNow(program, &opened));
    EXPECT_EQ(kUpdateCaption, GetWindowTitle(opened.update));
    EXPECT_EQ("Checking...", GetText(opened.update, kStatus));
    EXPECT_EQ("No update available", Outcome(opened.update));
    EXPECT_EQ("1.0.0", GetText(opened.update, kAvailable));
    // "Update" (IDOK) stays disabled when the offered version equals the installed one.
    EXPECT_FALSE(IsEnabled(opened.update, IDOK)) << "\"Update\" for the installed version";
    ASSERT_NO_FATAL_FAILURE(CloseAll(program, opened, IDCANCEL));
}

TEST_F(UpdateCheckE2E, CheckNowWithTheAutomaticCheckOffStoresTheTimeUnlessOkKeepsItOff) {
    // Off: the box shows unchecked; a manual check stores its time, which switches it on...
    StoreRecord("", -1);
    SetAddress(server_->DocumentUrl("1.0.0"));
    {
        RunningProgram program("");
        CheckNow opened;
        ASSERT_NO_FATAL_FAILURE(OpenCheckNow(program, &opened));
        // With the stored time at -1, the About box starts unchecked.
        EXPECT_FALSE(IsChecked(opened.about, kAutomaticCheck));
        EXPECT_EQ("No update available", Outcome(opened.update));
        ASSERT_NO_FATAL_FAILURE(CloseAll(program, opened, IDCANCEL));   // Escape keeps the record
    }
    UpdateCheckRecord stored;
    ASSERT_TRUE(StoredRecord(&stored));
    // After Cancel on the About dialog, the record holds the manual check's time, which turns the
    // automatic check back on.
    EXPECT_GT(stored.lastCheckTime, _time64(nullptr) - 60) << "the manual check stored no time";
    // ...unless the About dialog is then closed with OK while its box is unchecked.
    StoreRecord("", -1);
    {
        RunningProgram program("");
        CheckNow opened;
        ASSERT_NO_FATAL_FAILURE(OpenCheckNow(program, &opened));
        EXPECT_EQ("No update available", Outcome(opened.update));
        ASSERT_NO_FATAL_FAILURE(CloseAll(program, opened, IDOK));
    }
    ASSERT_TRUE(StoredRecord(&stored));
    // OK with the box still unchecked wrote -1 back over the manual check's time.
    EXPECT_EQ(-1, stored.lastCheckTime);
}

TEST_F(UpdateCheckE2E, CancelDuringASlowCheckClosesTheDialogAndStopsTheTransfer) {
    // Any check that completed would store a later time, so comparing against this exact value at
    // the end shows that the cancelled check wrote nothing.
    const int64_t before = _time64(nullptr) - 100;
    StoreRecord("", before);
    const std::string path = "/slow/" + TestServer::Hex("2.0.0");
    SetAddress(server_->Url(path));
    RunningProgram program("");
    CheckNow opened;
    ASSERT_NO_FATAL_FAILURE(OpenCheckNow(program, &opened));
    // Waiting until the server sees the request makes the Cancel land while the transfer is under
    // way, not before it began.
    ASSERT_TRUE(server_->WaitForEvent("open " + path, 10000));
    EXPECT_EQ("Checking...", GetText(opened.update, kStatus));
    PostClick(opened.update, IDCANCEL);
    EXPECT_TRUE(WaitGone(opened.update, 5000)) << "Cancel left the dialog open";
    // The server seeing the connection close shows the download was stopped, not just hidden.
    EXPECT_TRUE(server_->WaitForEvent("closed " + path, 3000)) << "the transfer went on";
    // Cancel closes only the update dialog; the About dialog under it stays open.
    EXPECT_TRUE(IsWindowVisible(opened.about)) << "the About dialog went too";
    PostClick(opened.about, IDCANCEL);
    EXPECT_TRUE(WaitGone(opened.about, 10000));
    ClickButton(opened.options, IDCANCEL);
    ASSERT_NO_FATAL_FAILURE(program.ExpectCleanExit());
    UpdateCheckRecord stored;
    ASSERT_TRUE(StoredRecord(&stored));
    EXPECT_EQ(before, stored.lastCheckTime) << "the cancelled check stored something";
}

TEST_F(UpdateCheckE2E, CheckNowBringsAnOpenAnnouncementForward) {
    SetAddress(server_->DocumentUrl("3.0.0"));
    RunningProgram program("");
    HWND announced = program.WaitForWindow(kUpdateCaption, "#32770");
    ASSERT_NE(nullptr, announced);
    HWND options = program.WaitForWindow("Plexaro", "#32770");
    ASSERT_NE(nullptr, options);
    PostClick(options, kAboutButton);
    HWND about = WaitForOwnedDialog(program.ProcessId(), options);
    ASSERT_NE(nullptr, about);
    PostClick(about, kCheckNow);
    // With an announcement already open, "Check now!" must not open a second dialog; 1.5 seconds
    // without one counts as none.
    EXPECT_EQ(nullptr, WaitForOwnedDialog(program.ProcessId(), about, 1500)) << "a second update dialog";
    EXPECT_TRUE(IsWindowVisible(announced));
    // Instead, the open announcement is brought to the foreground.
    EXPECT_EQ(announced, GetForegroundWindow());
    PostClick(announced, IDCANCEL);
    EXPECT_TRUE(WaitGone(announced, 10000));
    PostClick(about, IDCANCEL);
    EXPECT_TRUE(WaitGone(about, 10000));
    ClickButton(options, IDCANCEL);
    ASSERT_NO_FATAL_FAILURE(program.ExpectCleanExit());
}

// Milliseconds from the start until the options dialog shows; 0 when it did not.
DWORD TimeToOptions(RunningProgram& program) {
    // Timed from this call rather than from the process start, so the baseline and every case
    // measure the same span.
    const DWORD start = GetTickCount();
    return program.WaitForWindow("Plexaro", "#32770") ? GetTickCount() - start : 0;
}

// Milliseconds from a second start's "-QUIT" until the program ends; 0 when it did not end.
DWORD TimeToQuit(RunningProgram& program) {
    RunResult quit = RunProgram("-QUIT");
    // The second start only passes "-QUIT" on and must itself end with code 0.
    EXPECT_EQ(0u, quit.exitCode);
    // The quit request has reached the program when the second start ends.
    const DWORD asked = GetTickCount();
    // Starts nonzero, so the check below fails unless WaitForExit wrote a 0.
    DWORD exitCode = 99;
    if (!program.WaitForExit(10000, &exitCode)) return 0;
    EXPECT_EQ(0u, exitCode);
    // The added 1 keeps an exit within the same tick nonzero, which leaves 0 to mean only that the
    // program did not end.
    return GetTickCount() - asked + 1;
}

TEST_F(UpdateCheckE2E, AServerThatNeverAnswersDelaysNeitherTheDialogNorTheEnd) {
    // The baseline: an address that fails at once. Under Wine without a window manager a
    // closing dialog alone can take two seconds, so both times are compared with it.
    SetAddress("");
    // An empty address fails without any network wait, so these two times are what the program
    // needs when no update check is pending.
    DWORD baselineShown, baselineQuit;
    {
        RunningProgram program("");
        baselineShown = TimeToOptions(program);
        ASSERT_NE(0u, baselineShown);
        baselineQuit = TimeToQuit(program);
        ASSERT_NE(0u, baselineQuit);
    }
    const std::string hole = TestServer::RandomLoopbackAddress();
    // Connections to the blackholed address are never taken, so a connect there waits until the
    // program gives up.
    ASSERT_TRUE(server_->Blackhole(hole, 80));
    const struct {
        std::string url;
        std::string seen;   // the server's event once the program waits for it
    } cases[] = {
        {server_->Url("/silent"), "open /silent"},         // takes the request, never answers
        {"http://" + hole + "/version.txt", ""},           // never takes the connection
        {"http://update.ombrix.invalid/version.txt", ""},  // no such name
    };
    for (const auto& c : cases) {
        SetAddress(c.url);
        // Deleting the record makes this start run the automatic check, just as the first start in
        // the first test did.
        DeleteFileA(RecordFile().c_str());
        RunningProgram program("");
        const DWORD shown = TimeToOptions(program);
        ASSERT_NE(0u, shown) << c.url;
        // Each start may take at most one second longer than the baseline to show the options
        // dialog.
        EXPECT_LT(shown, baselineShown + 1000) << c.url << ": the options dialog waited for the server";
        // In the server case the quit waits until the request has arrived, so the program is
        // surely waiting for an answer. The other two cases get half a second to reach the connect
        // or the name lookup.
        if (!c.seen.empty()) {
            EXPECT_TRUE(server_->WaitForEvent(c.seen, 5000)) << c.url;
        } else {
            Sleep(500);
        }
        const DWORD quit = TimeToQuit(program);
        ASSERT_NE(0u, quit) << c.url << ": the program did not end";
        EXPECT_LT(quit, baselineQuit + 1000) << c.url << ": the end waited for the update check";
        // The check was cut short, so no record may appear.
        EXPECT_FALSE(FileExists(RecordFile())) << c.url << ": an aborted check wrote the record";
    }
    // Once all cases have run, the server must have seen the program close its connection to
    // /silent, rather than leave it open.
    EXPECT_TRUE(server_->WaitForEvent("closed /silent", 5000)) << "the program left its connection open";
}

}  // namespace
