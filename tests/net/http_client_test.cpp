// The HTTP client against the tests' own server on port 80 of a loopback address.
#include "framework/net/http_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "../support/test_server.h"

namespace {

// Copies the body of the last response out of the client, using the Data and Size of Response.
std::string Body(CHttpClient& client) {
    return std::string((const char*)client.Response().Data(), client.Response().Size());
}

// All tests share one server created for the suite; SetUp stops a test at once when that server is
// not running.
class HttpClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new TestServer; }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(server_->Running()) << "the test server did not start"; }

    static std::string Url(const std::string& path) { return server_->Url(path); }
    // Whether a request for path reached the server.
    static bool Asked(const std::string& path) { return server_->HasEvent("open " + path); }

    static TestServer* server_;
};

TestServer* HttpClientTest::server_ = nullptr;

TEST_F(HttpClientTest, EachKindOfAnswerGivesItsResult) {
    // Each row pairs a path with its expected result. Success gives 0 and the body. A 3xx or 4xx
    // with a Location is followed, except 304, 400, 401, 403 and 404, which come back as their own
    // numbers. 500 and 503 become kHttpServerError. Six redirects and a loop are reported like a
    // redirect without a target.
    const struct {
        const char* path;
        int result;
        const char* body;   // checked when the result is 0
    } cases[] = {
        {"/ok", 0, "hello"},
        {"/nolength", 0, "no length here"},
        {"/len0", 0, ""},
        {"/no-content", 0, ""},
        {"/empty", kHttpReceiveFailed, nullptr},              // no length, nothing after the header
        {"/close-after-header", kHttpReceiveFailed, nullptr},
        {"/close", kHttpReceiveFailed, nullptr},
        {"/relative", 0, "hello"},                           // 301, "lOcAtIoN:    ok   "
        {"/absolute", 0, "hello"},                           // 302, "LOCATION:   http://.../ok  "
        {"/status/402", 0, "hello"},                         // other 4xx statuses redirect
        {"/status/405", 0, "hello"},
        {"/status/407", 0, "hello"},
        {"/status-noloc/302", kHttpRedirectWithoutLocation, nullptr},
        {"/content-location", kHttpRedirectWithoutLocation, nullptr},
        {"/redirect/5", 0, "hello"},                         // five redirects are followed
        {"/redirect/6", kHttpRedirectWithoutLocation, nullptr},
        {"/loop", kHttpRedirectWithoutLocation, nullptr},
        {"/status/304", 304, nullptr},
        {"/status/400", 400, nullptr},
        {"/status/401", 401, nullptr},
        {"/status/403", 403, nullptr},
        {"/status/404", 404, nullptr},
        {"/nowhere", 404, nullptr},
        {"/status/500", kHttpServerError, nullptr},
        {"/status/503", kHttpServerError, nullptr},
        {"/drip", 0, "dripping"},                            // a byte at a time
        {"/endless-header", kHttpReceiveFailed, nullptr},
        {"/short-body", kHttpReceiveFailed, nullptr},        // Content-Length 100, ten bytes
        {"/long-body", 0, "12345"},                          // Content-Length 5, more sent
        {"/garbage", kHttpReceiveFailed, nullptr},
        {"/hugelength", kHttpReceiveFailed, nullptr},
        {"/negativelength", kHttpReceiveFailed, nullptr},
        {"/long-location/1100", kHttpBadUrl, nullptr},       // a target longer than the URL field
    };
    for (const auto& c : cases) {
        CHttpClient client;
        // The arguments after the URL are whether to report progress, the user and password for
        // Basic authorization, and a buffer for the Last-Modified date; these tests pass false and
        // nulls to leave them out.
        const int result = client.Get(Url(c.path).c_str(), false, nullptr, nullptr, nullptr);
        EXPECT_EQ(c.result, result) << c.path;
        if (result == 0 && c.body) {
            EXPECT_EQ(c.body, Body(client)) << c.path;
        }
        EXPECT_FALSE(client.Connection().IsOpen()) << c.path << ": the connection is closed before Get returns";
    }
}

TEST_F(HttpClientTest, TheRequestIsTheWholeUrlAndTheHostLine) {
    CHttpClient client;
    const std::string url = Url("/echo");
    ASSERT_EQ(0, client.Get(url.c_str(), false, nullptr, nullptr, nullptr));
    // The request line carries the full URL, not only the path, followed by HTTP/1.0 and a lone
    // Host header; /echo sends the request back as its body.
    EXPECT_EQ("GET " + url + " HTTP/1.0\r\nHost: " + server_->Address() + "\r\n\r\n", Body(client));
}

TEST_F(HttpClientTest, ASecureSchemeIsFetchedPlainOnPort80) {
    CHttpClient client;
    // "https" changes neither the port nor the protocol: the request goes unencrypted to port 80.
    EXPECT_EQ(80, client.Port());
    ASSERT_EQ(0, client.Get(("https://" + server_->Address() + "/ok").c_str(), false, nullptr, nullptr, nullptr));
    EXPECT_EQ("hello", Body(client));
}

TEST_F(HttpClientTest, AUrlItCannotSendConnectsNowhere) {
    CHttpClient client;
    // A URL without "//", one with a space, and one too long for the request line are each refused
    // as kHttpBadUrl.
    EXPECT_EQ(kHttpBadUrl, client.Get((server_->Address() + "/no-slashes").c_str(), false, nullptr, nullptr, nullptr));
    EXPECT_EQ(kHttpBadUrl, client.Get(Url("/a b").c_str(), false, nullptr, nullptr, nullptr));
    const std::string longPath = "/too-long-" + std::string(1040, 'u');
    EXPECT_EQ(kHttpBadUrl, client.Get(Url(longPath).c_str(), false, nullptr, nullptr, nullptr));
    // A port after the host name is part of the name, which no lookup knows.
    EXPECT_EQ(kHttpNoConnection,
              client.Get(("http://" + server_->Address() + ":80/colon").c_str(), false, nullptr, nullptr, nullptr));
    EXPECT_EQ(kHttpNoConnection, client.Get("http://no-such-host.invalid/x", false, nullptr, nullptr, nullptr));
    const std::string longHost = "http://" + std::string(260, 'h') + "/x";
    // A host of 260 characters is over the host field, which Get reports as no connection rather
    // than as a bad URL.
    EXPECT_EQ(kHttpNoConnection, client.Get(longHost.c_str(), false, nullptr, nullptr, nullptr));
    // None of the refused URLs produced a request at the server.
    EXPECT_FALSE(Asked("/no-slashes"));
    EXPECT_FALSE(Asked("/a"));
    EXPECT_FALSE(Asked(longPath));
}

TEST_F(HttpClientTest, CredentialsGoAsOneBasicLine) {
    CHttpClient client;
    ASSERT_EQ(0, client.Get(Url("/echo").c_str(), false, "user", "pw", nullptr));
    // The header sits directly before Host, and its value is the same encoding of "user:pw" that
    // the Base64 test expects.
    EXPECT_NE(std::string::npos, Body(client).find("\r\nAuthorization: Basic dXNlcjpwdw==\r\nHost: ")) << Body(client);

    // Long enough for the encoder to break its line: the header must stay one line.
    const std::string user(60, 'u');
    ASSERT_EQ(0, client.Get(Url("/echo").c_str(), false, user.c_str(), "secret", nullptr));
    const std::string echo = Body(client);
    const size_t at = echo.find("\r\nAuthorization: Basic ");
    ASSERT_NE(std::string::npos, at) << echo;
    const size_t end = echo.find("\r\n", at + 2);
    EXPECT_EQ(0u, echo.compare(end, 8, "\r\nHost: ")) << echo;
    // 23 counts the CRLF before the header plus "Authorization: Basic ", so the rest up to the
    // next CRLF is the encoded value. That value must hold no line break, even though the encoder
    // breaks lines after 76 characters.
    EXPECT_EQ(23u + 92u, end - at) << "66 bytes encode to 88 characters" << echo;

    // Credentials whose line would not fit are refused before anything is sent.
    const std::string huge(250, 'x');
    // 250 characters plus ":pw" make 253 bytes, which encode to 340 characters, more than a header
    // line holds. Get stops with kHttpSendFailed, and the server sees no request.
    EXPECT_EQ(kHttpSendFailed, client.Get(Url("/echo-refused").c_str(), false, huge.c_str(), "pw", nullptr));
    EXPECT_FALSE(Asked("/echo-refused"));
}

TEST_F(HttpClientTest, TheDateComesFromLastModifiedAndMakesTheNextRequestConditional) {
    CHttpClient client;
    char date[260] = "";
    // Get writes the Last-Modified value into date. Passing the same buffer back sends it as
    // If-Modified-Since; the server then answers 304, which Get returns as is.
    ASSERT_EQ(0, client.Get(Url("/last-modified").c_str(), false, nullptr, nullptr, date));
    EXPECT_STREQ("Tue, 01 Jul 2025 10:00:00 GMT", date);
    EXPECT_EQ(304, client.Get(Url("/last-modified").c_str(), false, nullptr, nullptr, date));
    ASSERT_EQ(0, client.Get(Url("/echo").c_str(), false, nullptr, nullptr, date));
    // The echo shows the conditional header line exactly as it was sent.
    EXPECT_NE(std::string::npos, Body(client).find("\r\nIf-Modified-Since: Tue, 01 Jul 2025 10:00:00 GMT\r\n"));
}

TEST_F(HttpClientTest, TheBodyLimitRefusesLargerDocuments) {
    CHttpClient client;
    // A body of exactly the limit passes and one byte more fails, whether the length is announced
    // in the head or only found while reading.
    client.SetBodyLimit(64);
    EXPECT_EQ(0, client.Get(Url("/big/64").c_str(), false, nullptr, nullptr, nullptr));
    EXPECT_EQ(64, client.Response().Size());
    EXPECT_EQ(kHttpReceiveFailed, client.Get(Url("/big/65").c_str(), false, nullptr, nullptr, nullptr));
    EXPECT_EQ(0, client.Get(Url("/big-nolength/64").c_str(), false, nullptr, nullptr, nullptr));
    EXPECT_EQ(64, client.Response().Size());
    EXPECT_EQ(kHttpReceiveFailed, client.Get(Url("/big-nolength/65").c_str(), false, nullptr, nullptr, nullptr));

    CHttpClient unlimited;   // the default holds 16 MiB
    EXPECT_EQ(0, unlimited.Get(Url("/big/3000000").c_str(), false, nullptr, nullptr, nullptr));
    EXPECT_EQ(3000000, unlimited.Response().Size());
    // 16777217 is one byte over 16 MiB (16 × 1,048,576 = 16,777,216), so an unannounced body of
    // that size is refused.
    EXPECT_EQ(kHttpReceiveFailed,
              unlimited.Get(Url("/big-nolength/16777217").c_str(), false, nullptr, nullptr, nullptr));
}

TEST_F(HttpClientTest, ProgressCarriesTheContentLengthAsCookie) {
    // Static, so that a lambda without captures can reach it.
    static std::vector<std::pair<int32_t, int32_t>> seen;
    seen.clear();
    CHttpClient client;
    client.Connection().SetProgressObserver([](int32_t bytes, int32_t cookie) { seen.emplace_back(bytes, cookie); });
    ASSERT_EQ(0, client.Get(Url("/big/20000").c_str(), true, nullptr, nullptr, nullptr));
    ASSERT_FALSE(seen.empty());
    // The last report has received all 20000 bytes, and its cookie is the Content-Length.
    EXPECT_EQ(std::make_pair(20000, 20000), seen.back());
    seen.clear();
    ASSERT_EQ(0, client.Get(Url("/ok").c_str(), false, nullptr, nullptr, nullptr));
    // With progress off, the observer is never called.
    EXPECT_TRUE(seen.empty());
}

TEST_F(HttpClientTest, AServerThatNeverAnswersTimesOut) {
    CHttpClient client;
    // The default wait is 15000 ms. Cutting it to 500 makes the failure arrive within the 2-second
    // bound.
    EXPECT_EQ(15000u, client.Connection().Timeout());
    client.Connection().SetTimeout(500);
    const DWORD start = GetTickCount();
    EXPECT_EQ(kHttpReceiveFailed, client.Get(Url("/silent").c_str(), false, nullptr, nullptr, nullptr));
    EXPECT_LT(GetTickCount() - start, 2000u);
    EXPECT_TRUE(server_->WaitForEvent("closed /silent", 5000)) << "the connection was left open";
}

// Sets the abort byte from another thread after a delay.
void AbortLater(std::atomic<uint8_t>* flag, DWORD delay, std::atomic<DWORD>* setAt) {
    Sleep(delay);
    *setAt = GetTickCount();
    *flag = 1;
}

TEST_F(HttpClientTest, AbortEndsTheWaitForAnAnswerAtOnce) {
    CHttpClient client;
    std::atomic<uint8_t> abort{0};
    std::atomic<DWORD> setAt{0};
    client.SetAbortFlag(&abort);
    std::thread aborter(AbortLater, &abort, 300, &setAt);
    EXPECT_EQ(kHttpAborted, client.Get(Url("/silent").c_str(), false, nullptr, nullptr, nullptr));
    // Measured before the join, from the flag being set to Get returning. Under 100 ms is far
    // below the 15-second default timeout.
    const DWORD after = GetTickCount() - setAt;
    aborter.join();
    EXPECT_LT(after, 100u);
}

TEST_F(HttpClientTest, AbortDuringTheBodyGivesAborted) {
    CHttpClient client;
    std::atomic<uint8_t> abort{0};
    std::atomic<DWORD> setAt{0};
    client.SetAbortFlag(&abort);
    std::thread aborter(AbortLater, &abort, 500, &setAt);
    // The abort at 500 ms is meant to land while the body of /slow/41 is being read. The server
    // must then see its connection closed.
    EXPECT_EQ(kHttpAborted, client.Get(Url("/slow/41").c_str(), false, nullptr, nullptr, nullptr));
    const DWORD after = GetTickCount() - setAt;
    aborter.join();
    EXPECT_LT(after, 100u);
    EXPECT_TRUE(server_->WaitForEvent("closed /slow/41", 5000));
}

TEST_F(HttpClientTest, AbortWhileConnectingGivesNoConnection) {
    const std::string hole = TestServer::RandomLoopbackAddress();
    ASSERT_TRUE(server_->Blackhole(hole, 80));
    CHttpClient client;
    std::atomic<uint8_t> abort{0};
    std::atomic<DWORD> setAt{0};
    client.SetAbortFlag(&abort);
    std::thread aborter(AbortLater, &abort, 300, &setAt);
    // An abort before the connection completes is reported as kHttpNoConnection, not kHttpAborted,
    // and within 200 ms.
    EXPECT_EQ(kHttpNoConnection, client.Get(("http://" + hole + "/x").c_str(), false, nullptr, nullptr, nullptr));
    const DWORD after = GetTickCount() - setAt;
    aborter.join();
    EXPECT_LT(after, 200u);
}

TEST_F(HttpClientTest, ATunnelThroughAProxyCarriesTheRequest) {
    CHttpClient client;
    // The last argument asks for a tunnel. The server's event shows a connect to target.example:80
    // carrying the proxy credentials, while the request sent through the tunnel has no
    // Proxy-Authorization line.
    client.SetProxy(server_->Address().c_str(), 80, "proxyuser", "proxypw", true);
    ASSERT_EQ(0, client.Get("http://target.example/echo", false, nullptr, nullptr, nullptr));
    EXPECT_EQ("GET http://target.example/echo HTTP/1.0\r\nHost: target.example\r\n\r\n", Body(client));
    EXPECT_TRUE(server_->HasEvent("connect target.example:80 Basic cHJveHl1c2VyOnByb3h5cHc="));
}

TEST_F(HttpClientTest, AProxyThatRefusesTheTunnelMeansNoConnection) {
    CHttpClient client;
    client.SetProxy(server_->Address().c_str(), 80, nullptr, nullptr, true);
    // The server refuses the tunnel to "deny". Get reports that refusal as kHttpNoConnection and
    // leaves the connection closed.
    EXPECT_EQ(kHttpNoConnection, client.Get("http://deny/ok", false, nullptr, nullptr, nullptr));
    EXPECT_TRUE(server_->HasEvent("connect deny:80"));
    EXPECT_FALSE(client.Connection().IsOpen());
}

TEST_F(HttpClientTest, APlainProxyGetsTheAbsoluteUrlAndItsCredentials) {
    CHttpClient client;
    // Without a tunnel, the proxy receives the absolute URL together with the target's Host and a
    // Proxy-Authorization line for "u" and "p".
    client.SetProxy(server_->Address().c_str(), 80, "u", "p", false);
    ASSERT_EQ(0, client.Get("http://elsewhere.example/echo", false, nullptr, nullptr, nullptr));
    EXPECT_EQ("GET http://elsewhere.example/echo HTTP/1.0\r\nHost: elsewhere.example\r\n"
              "Proxy-Authorization: Basic dTpw\r\n\r\n",
              Body(client));
}

}  // namespace
