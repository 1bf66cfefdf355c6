// The connection's secure mode against `openssl s_server` on loopback, with a throwaway CA
// that the test trusts in the system's root store for its run.
#include "framework/net/tcp_connection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../support/test_server.h"

namespace {

// The length comes from Size, so any zero bytes in the data are kept in the string.
std::string Text(const CByteArray& a) { return std::string((const char*)a.Data(), a.Size()); }

class TlsConnectionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new TestServer;
        // The TLS servers start only if the test server runs. StartTls fills ports_ and ca_, and
        // SetUp takes a zero ports_.good as a failed start.
        if (server_->Running()) server_->StartTls(&ports_, &ca_);
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(server_->Running()) << "the test server did not start";
        ASSERT_NE(0, ports_.good) << "the TLS servers did not start";
        // A fresh TrustedRoot per test makes each test start with the CA trusted. Resetting it
        // removes the CA again.
        trusted_.reset(new TrustedRoot(ca_));
        ASSERT_TRUE(trusted_->Added()) << "the test CA could not be trusted";
    }

    static TestServer* server_;
    static TestServer::TlsPorts ports_;
    static std::string ca_;
    std::unique_ptr<TrustedRoot> trusted_;   // for the test's run only
};

TestServer* TlsConnectionTest::server_ = nullptr;
TestServer::TlsPorts TlsConnectionTest::ports_;
std::string TlsConnectionTest::ca_;

TEST_F(TlsConnectionTest, ATrustedCertificateForTheHostConnectsAndCarriesData) {
    CTcpConnection c;
    ASSERT_EQ(kTcpOk, c.Connect("localhost", ports_.good, 4, 10));
    // Mode 4 is reported while connected. After Close, SecureMode drops back to 0.
    EXPECT_EQ(4, c.SecureMode());
    ASSERT_EQ(kTcpOk, c.Send("GET / HTTP/1.0\r\n\r\n", 0, false));
    CByteArray a;
    ASSERT_EQ(kTcpOk, c.Receive(&a, "\r\n\r\n", CTcpConnection::kNoLimit, false));
    // rfind with position 0 returns 0 only when the text starts with the status line.
    EXPECT_EQ(0u, Text(a).rfind("HTTP/1.0 200 ok\r\n", 0)) << Text(a);
    ASSERT_EQ(kTcpOk, c.Receive(&a, nullptr, CTcpConnection::kNoLimit, false));
    EXPECT_NE(std::string::npos, Text(a).find("</HTML>")) << Text(a);
    EXPECT_EQ(kTcpOk, c.Close());
    EXPECT_EQ(0, c.SecureMode());
}

TEST_F(TlsConnectionTest, ACertificateThatDoesNotNameTheHostIsRefused) {
    CTcpConnection c;
    EXPECT_EQ(kTcpTlsFailed, c.Connect("localhost", ports_.wrongName, 4, 10));
    EXPECT_FALSE(c.IsOpen());
    // The right certificate asked for by address: it names "localhost" only.
    EXPECT_EQ(kTcpTlsFailed, c.Connect("127.0.0.1", ports_.good, 4, 10));
    EXPECT_FALSE(c.IsOpen());
}

TEST_F(TlsConnectionTest, ACertificateFromAnUntrustedAuthorityIsRefused) {
    CTcpConnection c;
    EXPECT_EQ(kTcpTlsFailed, c.Connect("localhost", ports_.untrusted, 4, 10));
    EXPECT_FALSE(c.IsOpen());
    EXPECT_EQ(0, c.SecureMode());
}

TEST_F(TlsConnectionTest, AProtocolThisBuildDoesNotOfferFailsCleanly) {
    // SSL 3 is not built into the linked OpenSSL.
    CTcpConnection c;
    // Mode 1 fails with kTcpTlsFailed and leaves the object closed. The next Connect on the same
    // object then succeeds.
    EXPECT_EQ(kTcpTlsFailed, c.Connect("localhost", ports_.good, 1, 10));
    EXPECT_FALSE(c.IsOpen());
    EXPECT_EQ(kTcpOk, c.Connect("localhost", ports_.good, 4, 10));
    EXPECT_EQ(4, c.SecureMode());
}

TEST_F(TlsConnectionTest, WithoutTheTestAuthorityTheSameServerIsRefused) {
    // Dropping the trust before connecting makes the same good server fail verification.
    trusted_.reset();
    CTcpConnection c;
    EXPECT_EQ(kTcpTlsFailed, c.Connect("localhost", ports_.good, 4, 10));
}

}  // namespace
