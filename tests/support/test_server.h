// The tests' own HTTP server (tests/net/test_server.py) on port 80 of a loopback address
// of its own, so that runs beside each other never meet. Started by the constructor and
// ended by the destructor: the server lives exactly as long as the connection this object
// holds to it, also when the test process dies.
#pragma once
#include <winsock2.h>
#include <windows.h>
#include <string>
#include <vector>

class TestServer {
public:
    TestServer();
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    bool Running() const { return lifeline_ != INVALID_SOCKET; }
    // "127.a.b.c"; the HTTP server listens on its port 80.
    const std::string& Address() const { return address_; }
    // "http://127.a.b.c" + path.
    std::string Url(const std::string& path) const { return "http://" + address_ + path; }
    // "http://127.a.b.c/doc/<hex>": a document with exactly this body.
    std::string DocumentUrl(const std::string& body) const { return Url("/doc/" + Hex(body)); }
    // The bytes as lower-case hex digits, as the server's paths take them.
    static std::string Hex(const std::string& bytes);

    // What the handlers saw, in order: "open /p", "done /p", "closed /p" (the client went
    // away first), "connect host:port [credentials]".
    std::vector<std::string> Events();
    bool WaitForEvent(const std::string& event, DWORD timeoutMs);
    bool HasEvent(const std::string& event);

    // Makes address:port a place where connection attempts go unanswered.
    bool Blackhole(const std::string& address, int port);

    // Three TLS servers on 127.0.0.1 (`openssl s_server -www`): a certificate for
    // "localhost" from a throwaway CA, one for another name from the same CA, and one for
    // "localhost" from a CA nobody trusts. caPem receives the throwaway CA.
    struct TlsPorts {
        int good = 0, wrongName = 0, untrusted = 0;
    };
    bool StartTls(TlsPorts* ports, std::string* caPem);

    // Another loopback address, unused by any server of this run.
    static std::string RandomLoopbackAddress();

private:
    bool Start(const std::string& address);
    bool SendLine(const std::string& line);
    bool ReadLine(std::string* line);
    bool ReadBytes(size_t n, std::string* out);

    std::string address_;
    SOCKET lifeline_ = INVALID_SOCKET;
    std::string buffered_;
};

// Trusts a CA certificate (PEM) in the system's root store for the life of the object.
class TrustedRoot {
public:
    explicit TrustedRoot(const std::string& pem);
    ~TrustedRoot();
    TrustedRoot(const TrustedRoot&) = delete;
    TrustedRoot& operator=(const TrustedRoot&) = delete;
    bool Added() const { return added_; }

private:
    std::vector<unsigned char> der_;
    bool added_ = false;
};
