// Checks the test main's own promises, run by CTest in two steps:
// 1. Hang.StartsAChildAndNeverEnds starts a child process (on Windows) that waits forever, then
//    never ends itself: the watchdog must end the program and name the test;
// 2. Hang.LeftNoChildBehind, run afterwards, finds that child gone: the job ended it with the
//    program that started it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "test_main.h"

#ifdef _WIN32
#include <windows.h>

namespace {

std::string ChildRecord() {
    char folder[MAX_PATH] = {};
    GetTempPathA(sizeof(folder), folder);
    return std::string(folder) + "plexaro_watchdog_child.txt";
}

}  // namespace
#endif

TEST(Hang, StartsAChildAndNeverEnds) {
#ifdef _WIN32
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, sizeof(self));
    std::string command = std::string("\"") + self + "\" --child-waits-forever";
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    FILE* record = fopen(ChildRecord().c_str(), "w");
    ASSERT_NE(nullptr, record);
    fprintf(record, "%lu\n", process.dwProcessId);
    fclose(record);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
#endif
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

TEST(Hang, LeftNoChildBehind) {
#ifdef _WIN32
    FILE* record = fopen(ChildRecord().c_str(), "r");
    ASSERT_NE(nullptr, record) << "the hanging test did not run first";
    unsigned long id = 0;
    ASSERT_EQ(1, fscanf(record, "%lu", &id));
    fclose(record);
    remove(ChildRecord().c_str());
    HANDLE child = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id);
    if (child) {
        // The id may have been reused by now; only a process that still runs the child counts.
        const bool running = WaitForSingleObject(child, 2000) == WAIT_TIMEOUT;
        if (running) TerminateProcess(child, 1);
        CloseHandle(child);
        EXPECT_FALSE(running) << "the child of the ended test program still runs";
    }
#else
    GTEST_SKIP() << "child processes are only kept in a job on Windows";
#endif
}

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (strcmp(argv[i], "--child-waits-forever") == 0)
            for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    return PlexaroTestMain(argc, argv);
}
