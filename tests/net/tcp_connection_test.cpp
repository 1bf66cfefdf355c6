// The connection against the tests' own server on loopback.
#include "framework/net/tcp_connection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "../support/test_server.h"

namespace {

// The length comes from Size, so any zero bytes in the data are kept in the string.
std::string Text(const CByteArray& a) { return std::string((const char*)a.Data(), a.Size()); }

// Sets the abort byte after a delay from another thread and says when it did.
class DelayedAbort {
public:
    // The thread starts in the constructor and captures this through [=] to write setAt_. Since()
    // only has meaning once the byte is set; before that, setAt_ is 0.
    DelayedAbort(std::atomic<uint8_t>* flag, DWORD delayMs)
        : thread_([=] {
              Sleep(delayMs);
              setAt_ = GetTickCount();
              flag->store(1);
          }) {}
    // Joining blocks until the delay has passed. The flag must therefore outlive this object,
    // which holds because it is declared before it.
    ~DelayedAbort() { thread_.join(); }
    // Milliseconds from setting the byte until now.
    DWORD Since() const { return GetTickCount() - setAt_.load(); }

private:
    // Must stay declared before thread_, because members are initialised in order and the thread
    // writes setAt_.
    std::atomic<DWORD> setAt_{0};
    std::thread thread_;
};

class TcpConnectionTest : public ::testing::Test {
protected:
    // One server serves the whole suite. SetUp checks that it runs, so each test fails with a
    // clear message instead of on a connect.
    static void SetUpTestSuite() { server_ = new TestServer; }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(server_->Running()) << "the test server did not start"; }

    // Connects to the server and asks for path.
    void Request(CTcpConnection& c, const std::string& path) {
        // The arguments are host, port 80, secure mode 0 (plain, since the TLS tests use 4) and a
        // time-out in seconds.
        ASSERT_EQ(kTcpOk, c.Connect(server_->Address().c_str(), 80, 0, 5));
        ASSERT_EQ(kTcpOk, c.Send(("GET " + path + " HTTP/1.0\r\n\r\n").c_str(), 0, false));
    }

    static TestServer* server_;
};

TestServer* TcpConnectionTest::server_ = nullptr;

TEST_F(TcpConnectionTest, CloseAndConnectTellWhatStateTheyFound) {
    CTcpConnection c;
    // On an object that never connected, Close reports kTcpNotOpen rather than success.
    EXPECT_EQ(kTcpNotOpen, c.Close());
    EXPECT_FALSE(c.IsOpen());
    ASSERT_EQ(kTcpOk, c.Connect(server_->Address().c_str(), 80, 0, 5));
    // A second Connect is refused without dropping the first connection, as IsOpen shows.
    EXPECT_EQ(kTcpAlreadyConnected, c.Connect(server_->Address().c_str(), 80, 0, 5));
    EXPECT_TRUE(c.IsOpen());
    EXPECT_EQ(kTcpOk, c.Close());
    EXPECT_EQ(kTcpNotOpen, c.Close());
    CByteArray a;
    EXPECT_EQ(kTcpNotOpen, c.Send("x", 1, false));
    EXPECT_EQ(kTcpNotOpen, c.Receive(&a, nullptr, 10, false));
}

TEST_F(TcpConnectionTest, ConnectFailuresSayWhyAndLeaveTheObjectReusable) {
    CTcpConnection c;
    const DWORD start = GetTickCount();
    // A time-out of 0 s ends the attempt with kTcpTimeout before any answer can come.
    EXPECT_EQ(kTcpTimeout, c.Connect(server_->Address().c_str(), 80, 0, 0));
    EXPECT_LT(GetTickCount() - start, 500u) << "a time-out of 0 s fails at once";
    EXPECT_FALSE(c.IsOpen());
    // A refused port gives kTcpConnectFailed, while a failed name lookup gives kTcpHostNotFound.
    EXPECT_EQ(kTcpConnectFailed, c.Connect(server_->Address().c_str(), 82, 0, 5));   // nobody listens
    EXPECT_EQ(kTcpHostNotFound, c.Connect("no-such-host.invalid", 80, 0, 5));
    // The ":80" suffix is not read as a port. The whole string is looked up as a host name and
    // fails.
    EXPECT_EQ(kTcpHostNotFound, c.Connect((server_->Address() + ":80").c_str(), 80, 0, 5));
    EXPECT_FALSE(c.IsOpen());
    EXPECT_EQ(kTcpOk, c.Connect(server_->Address().c_str(), 80, 0, 5));
}

TEST_F(TcpConnectionTest, BytesAfterTheTerminatorAreDeliveredByTheNextReceive) {
    CTcpConnection c;
    Request(c, "/ok");
    CByteArray a;
    // Receive returns up to and including the terminator. "hello" stays buffered for the next
    // call. The last argument false means no progress reports.
    ASSERT_EQ(kTcpOk, c.Receive(&a, "\r\n\r\n", CTcpConnection::kNoLimit, false));
    EXPECT_EQ("HTTP/1.0 200 Test\r\nContent-Length: 5\r\n\r\n", Text(a));
    ASSERT_EQ(kTcpOk, c.Receive(&a, nullptr, CTcpConnection::kNoLimit, false));
    EXPECT_EQ("hello", Text(a));
}

TEST_F(TcpConnectionTest, ATerminatorSplitOverManyChunksIsFound) {
    CTcpConnection c;
    // The server sends one byte per chunk, so the four terminator bytes arrive in separate reads.
    // A partial match must therefore survive from one read to the next.
    Request(c, "/drip");   // one byte at a time
    CByteArray a;
    ASSERT_EQ(kTcpOk, c.Receive(&a, "\r\n\r\n", CTcpConnection::kNoLimit, false));
    EXPECT_EQ("HTTP/1.0 200 Test\r\nContent-Length: 8\r\n\r\n", Text(a));
    ASSERT_EQ(kTcpOk, c.Receive(&a, nullptr, CTcpConnection::kNoLimit, false));
    EXPECT_EQ("dripping", Text(a));
}

TEST_F(TcpConnectionTest, AMaximumLengthStopsExactlyThereAndLeavesTheRestUnread) {
    CTcpConnection c;
    Request(c, "/ok");
    CByteArray a;
    // With a limit of 10, exactly the 10 bytes "HTTP/1.0 2" come back and the rest stays queued.
    ASSERT_EQ(kTcpOk, c.Receive(&a, nullptr, 10, false));
    EXPECT_EQ("HTTP/1.0 2", Text(a));
    ASSERT_EQ(kTcpOk, c.Receive(&a, nullptr, CTcpConnection::kNoLimit, false));
    EXPECT_EQ("00 Test\r\nContent-Length: 5\r\n\r\nhello", Text(a));
}

TEST_F(TcpConnectionTest, AConnectionThatEndsBeforeAnyByteIsNotAnEmptyAnswer) {
    CTcpConnection c;
    Request(c, "/close");
    CByteArray a;
    // kTcpEnded with an empty array tells a connection closed before any data apart from a
    // zero-length answer.
    EXPECT_EQ(kTcpEnded, c.Receive(&a, nullptr, CTcpConnection::kNoLimit, false));
    EXPECT_EQ(0, a.Size());
}

TEST_F(TcpConnectionTest, NothingAskedForSucceedsAtOnceEvenAfterTheServerClosed) {
    CTcpConnection c;
    Request(c, "/len0");
    CByteArray a;
    ASSERT_EQ(kTcpOk, c.Receive(&a, "\r\n\r\n", CTcpConnection::kNoLimit, false));
    // Waits until the server has finished, plus 50 ms for its close to arrive. This way the
    // zero-byte Receive meets a connection the peer has already closed.
    ASSERT_TRUE(server_->WaitForEvent("done /len0", 5000));
    Sleep(50);
    EXPECT_EQ(kTcpOk, c.Receive(&a, nullptr, 0, false));
    EXPECT_EQ(0, a.Size());
}

TEST_F(TcpConnectionTest, ProgressReportsEveryChunkWithTheCookie) {
    // Static so the captureless lambda can reach it without a capture.
    static std::vector<std::pair<int32_t, int32_t>> seen;
    seen.clear();
    CTcpConnection c;
    c.SetProgressObserver([](int32_t bytes, int32_t cookie) { seen.emplace_back(bytes, cookie); });
    c.SetProgressCookie(4242);
    Request(c, "/big/1000000");   // several blocks
    CByteArray a;
    // True asks for progress on a 1,000,000-byte body. The reports start at 0, never go down, grow
    // by at most kBulkChunk, end at the total and carry cookie 4242.
    ASSERT_EQ(kTcpOk, c.Receive(&a, nullptr, CTcpConnection::kNoLimit, true));
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(0, seen.front().first);
    EXPECT_EQ(a.Size(), seen.back().first);
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GE(seen[i].first, seen[i - 1].first);
        EXPECT_LE(seen[i].first - seen[i - 1].first, CTcpConnection::kBulkChunk);
        EXPECT_EQ(4242, seen[i].second);
    }
    // Without asking for progress the observer hears nothing.
    c.Close();
    seen.clear();
    Request(c, "/ok");
    ASSERT_EQ(kTcpOk, c.Receive(&a, nullptr, CTcpConnection::kNoLimit, false));
    EXPECT_TRUE(seen.empty());
}

TEST_F(TcpConnectionTest, TheIdleTimeOutEndsAReceiveThatGetsNothing) {
    CTcpConnection c;
    // The default idle time-out is 15000 ms. SetTimeout takes milliseconds too, so 400 has to end
    // the wait between 400 and 1500 ms.
    EXPECT_EQ(CTcpConnection::kDefaultTimeout, c.Timeout());
    EXPECT_EQ(15000u, c.Timeout());
    c.SetTimeout(400);
    Request(c, "/silent");
    CByteArray a;
    const DWORD start = GetTickCount();
    EXPECT_EQ(kTcpTimeout, c.Receive(&a, "\r\n\r\n", CTcpConnection::kNoLimit, false));
    const DWORD took = GetTickCount() - start;
    EXPECT_GE(took, 400u);
    EXPECT_LT(took, 1500u);
}

TEST_F(TcpConnectionTest, TheIdleTimeOutCountsFromTheLastData) {
    // A byte every 5 ms keeps a transfer alive past a 150 ms time-out...
    CTcpConnection c;
    c.SetTimeout(150);
    Request(c, "/drip");
    CByteArray a;
    const DWORD start = GetTickCount();
    ASSERT_EQ(kTcpOk, c.Receive(&a, "\r\n\r\n", CTcpConnection::kNoLimit, false));
    ASSERT_EQ(kTcpOk, c.Receive(&a, nullptr, CTcpConnection::kNoLimit, false));
    EXPECT_EQ("dripping", Text(a));
    // The transfer took longer than 150 ms in total yet did not time out, so the timer restarts
    // with each chunk.
    EXPECT_GT(GetTickCount() - start, 150u);
    c.Close();
    // ...while gaps of 200 ms end it.
    Request(c, "/slow/41");
    ASSERT_EQ(kTcpOk, c.Receive(&a, "\r\n\r\n", CTcpConnection::kNoLimit, false));
    // The headers arrive, then the body's 200 ms gaps exceed the 150 ms time-out.
    EXPECT_EQ(kTcpTimeout, c.Receive(&a, nullptr, CTcpConnection::kNoLimit, false));
}

TEST_F(TcpConnectionTest, AbortEndsAReceiveWithinAFewMilliseconds) {
    CTcpConnection c;
    std::atomic<uint8_t> abort{0};
    c.SetAbortFlag(&abort);
    Request(c, "/silent");
    CByteArray a;
    // Declared last, so it is joined before abort goes out of scope. Receive must notice the byte
    // within 100 ms of it being set.
    DelayedAbort later(&abort, 300);
    EXPECT_EQ(kTcpAborted, c.Receive(&a, "\r\n\r\n", CTcpConnection::kNoLimit, false));
    EXPECT_LT(later.Since(), 100u);
}

TEST_F(TcpConnectionTest, AbortEndsAConnectThatGetsNoAnswer) {
    const std::string hole = TestServer::RandomLoopbackAddress();
    // Connections to this address get no answer, so Connect waits until the time-out or the abort.
    ASSERT_TRUE(server_->Blackhole(hole, 80));
    CTcpConnection c;
    std::atomic<uint8_t> abort{0};
    c.SetAbortFlag(&abort);
    {
        // The braces join the thread before abort is reset to 0. An abort during Connect reports
        // kTcpTimeout, not kTcpAborted.
        DelayedAbort later(&abort, 300);
        EXPECT_EQ(kTcpTimeout, c.Connect(hole.c_str(), 80, 0, 30));
        EXPECT_LT(later.Since(), 200u);
    }
    EXPECT_FALSE(c.IsOpen());
    abort = 0;
    const DWORD start = GetTickCount();
    // With the flag clear, a 1 s time-out on the same object takes between 900 and 2500 ms.
    EXPECT_EQ(kTcpTimeout, c.Connect(hole.c_str(), 80, 0, 1));
    const DWORD took = GetTickCount() - start;
    EXPECT_GE(took, 900u);
    EXPECT_LT(took, 2500u);
}

TEST_F(TcpConnectionTest, AbortStopsASendBeforeItStarts) {
    CTcpConnection c;
    std::atomic<uint8_t> abort{1};
    ASSERT_EQ(kTcpOk, c.Connect(server_->Address().c_str(), 80, 0, 5));
    // The flag is set before it is attached but after Connect, so only Send sees it, and Send
    // refuses at once.
    c.SetAbortFlag(&abort);
    EXPECT_EQ(kTcpAborted, c.Send("GET /ok HTTP/1.0\r\n\r\n", 0, false));
}

}  // namespace
