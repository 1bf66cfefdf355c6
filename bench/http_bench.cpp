// HTTP benchmark: the framework's client against WinINet, in the same prefix and the same
// run, against the same loopback server (the tests' own): the median time of many fetches
// of a small document, and the throughput of a 10 MB body.
//   http_bench.exe [FETCHES] [BIG_RUNS]      (default 200 and 10)
// Prints both medians and ratios; a ratio above 1 means the framework's client is faster.
#include <winsock2.h>
#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../framework/net/http_client.h"
#include "../tests/support/test_server.h"

namespace {

double Now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return 1000.0 * (double)counter.QuadPart / (double)frequency.QuadPart;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

// Bytes of the body, or -1 on failure. A fresh client receives into new memory, which the
// system first has to map page by page; a reused one receives into memory it has touched.
long long FetchOwn(const std::string& url, CHttpClient* reused = nullptr) {
    CHttpClient fresh;
    CHttpClient& client = reused ? *reused : fresh;
    if (client.Get(url.c_str(), false, nullptr, nullptr, nullptr) != 0) return -1;
    return client.Response().Size();
}

long long FetchWinINet(HINTERNET session, const std::string& url) {
    const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE;
    HINTERNET request = InternetOpenUrlA(session, url.c_str(), nullptr, 0, flags, 0);
    if (!request) return -1;
    static std::vector<char> buffer(64 * 1024);
    long long total = 0;
    DWORD got = 0;
    while (InternetReadFile(request, buffer.data(), (DWORD)buffer.size(), &got) && got > 0) total += got;
    InternetCloseHandle(request);
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    const int fetches = argc > 1 ? atoi(argv[1]) : 200;
    const int bigRuns = argc > 2 ? atoi(argv[2]) : 10;
    const long long bigSize = 10 * 1024 * 1024;

    TestServer server;
    if (!server.Running()) {
        fprintf(stderr, "the test server did not start\n");
        return 1;
    }
    HINTERNET session = InternetOpenA("PlexaroBench", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    if (!session) {
        fprintf(stderr, "InternetOpen failed: %lu\n", GetLastError());
        return 1;
    }
    const std::string small = server.Url("/ok");
    const std::string big = server.Url("/big/" + std::to_string(bigSize));

    // Warm both up (first connection, first allocation of the big buffers).
    for (int i = 0; i < 5; ++i) {
        if (FetchOwn(small) != 5 || FetchWinINet(session, small) != 5) {
            fprintf(stderr, "a small fetch failed\n");
            return 1;
        }
    }
    FetchOwn(big);
    FetchWinINet(session, big);

    // Alternating, so that a busy moment of the machine hits both alike.
    std::vector<double> own, wininet;
    for (int i = 0; i < fetches; ++i) {
        for (int which = 0; which < 2; ++which) {
            const bool ownFirst = i % 2 == 0;
            const bool measureOwn = (which == 0) == ownFirst;
            const double start = Now();
            const long long bytes = measureOwn ? FetchOwn(small) : FetchWinINet(session, small);
            const double took = Now() - start;
            if (bytes != 5) {
                fprintf(stderr, "a small fetch failed\n");
                return 1;
            }
            (measureOwn ? own : wininet).push_back(took);
        }
    }
    // Three ways in turn: a fresh client, one reused client, WinINet.
    CHttpClient reused;
    std::vector<double> ownBig, reusedBig, wininetBig;
    for (int i = 0; i < bigRuns; ++i) {
        for (int k = 0; k < 3; ++k) {
            const int which = (i + k) % 3;
            const double start = Now();
            const long long bytes = which == 0 ? FetchOwn(big) : which == 1 ? FetchOwn(big, &reused) : FetchWinINet(session, big);
            const double took = Now() - start;
            if (bytes != bigSize) {
                fprintf(stderr, "a 10 MB fetch failed (%lld bytes)\n", bytes);
                return 1;
            }
            (which == 0 ? ownBig : which == 1 ? reusedBig : wininetBig).push_back(took);
        }
    }
    InternetCloseHandle(session);

    const double ownSmall = Median(own), wininetSmall = Median(wininet);
    const double ownLarge = Median(ownBig), reusedLarge = Median(reusedBig), wininetLarge = Median(wininetBig);
    const double mb = (double)bigSize / (1024.0 * 1024.0);
    printf("small document, %d fetches each: CHttpClient median %.2f ms, WinINet median %.2f ms\n", fetches, ownSmall,
           wininetSmall);
    printf("latency ratio (WinINet / CHttpClient): %.2f  (above 1: CHttpClient is quicker)\n", wininetSmall / ownSmall);
    printf("10 MB body, %d fetches each: CHttpClient median %.1f ms (%.0f MB/s) with a new client each time, "
           "%.1f ms (%.0f MB/s) with one client; WinINet median %.1f ms (%.0f MB/s)\n",
           bigRuns, ownLarge, mb / (ownLarge / 1000.0), reusedLarge, mb / (reusedLarge / 1000.0), wininetLarge,
           mb / (wininetLarge / 1000.0));
    printf("throughput ratio (CHttpClient / WinINet): %.2f with one client, %.2f with a new client each time\n",
           wininetLarge / reusedLarge, wininetLarge / ownLarge);
    return 0;
}
