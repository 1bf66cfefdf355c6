// The main of every test program. Beside GoogleTest's own it keeps two promises a test run
// depends on:
// - a hung test fails quickly and names itself: a watchdog ends the program when one test
//   runs longer than --plexaro_test_timeout=SECONDS (default 60), after printing its name;
// - nothing a test started outlives the program (Windows): the program puts itself into a job
//   that ends every process in it when the last handle closes, so a viewer, a program under
//   test or a dialog host left behind by a failed or killed test cannot hold ctest's output.
#include "test_main.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

class Watchdog : public ::testing::EmptyTestEventListener {
public:
    explicit Watchdog(int seconds) : limit_(std::chrono::seconds(seconds)), thread_([this] { Watch(); }) {}

    // Ends the watch before the program exits: no second thread may run while it does.
    void Stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void OnTestStart(const ::testing::TestInfo& info) override {
        std::lock_guard<std::mutex> lock(mutex_);
        name_ = std::string(info.test_suite_name()) + "." + info.name();
        started_ = Clock::now();
        running_ = true;
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
    }

private:
    void Watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait_for(lock, std::chrono::milliseconds(200));
            if (stopping_) return;
            if (!running_ || Clock::now() - started_ < limit_) continue;
            fprintf(stderr, "\n[  TIMEOUT ] %s ran longer than %lld s: the test program ends here\n", name_.c_str(),
                    (long long)std::chrono::duration_cast<std::chrono::seconds>(limit_).count());
            fflush(stdout);
            fflush(stderr);
            // No clean-up of the hung test can be trusted to return: end at once. The job
            // object ends whatever the test started.
            _Exit(124);
        }
    }

    const Clock::duration limit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string name_;
    Clock::time_point started_;
    bool running_ = false;
    bool stopping_ = false;
    std::thread thread_;   // last: starts once everything it reads is made
};

#ifdef _WIN32
void KeepChildrenInAJob() {
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    if (!job) return;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION info = {};
    info.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    // A test program already inside a job (nested jobs are not everywhere) keeps that one.
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &info, sizeof(info)) ||
        !AssignProcessToJobObject(job, GetCurrentProcess()))
        CloseHandle(job);
    // The handle stays open until the process ends; then the job ends its processes.
}
#endif

int TimeoutFromArguments(int argc, char** argv) {
    static const char kFlag[] = "--plexaro_test_timeout=";
    int seconds = 60;
    for (int i = 1; i < argc; ++i)
        if (strncmp(argv[i], kFlag, sizeof(kFlag) - 1) == 0) seconds = atoi(argv[i] + sizeof(kFlag) - 1);
    return seconds > 0 ? seconds : 60;
}

}  // namespace

int PlexaroTestMain(int argc, char** argv) {
#ifdef _WIN32
    KeepChildrenInAJob();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    // Owned by GoogleTest's listener list, which lives until the program ends.
    Watchdog* watchdog = new Watchdog(TimeoutFromArguments(argc, argv));
    ::testing::UnitTest::GetInstance()->listeners().Append(watchdog);
    const int result = RUN_ALL_TESTS();
    watchdog->Stop();
    return result;
}
