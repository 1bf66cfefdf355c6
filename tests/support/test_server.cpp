/*
 * Starts a Python HTTP test server on a random loopback address and talks to it over a TCP control
 * connection on port 81. The constructor picks addresses and calls Start, which launches the
 * script, polls the control port for up to 15 s, and checks a HELLO/OK token handshake. Later
 * requests (EVENTS, BLACKHOLE, TLS) are line commands sent by SendLine and answered through
 * ReadLine and ReadBytes. Those two share buffered_, so bytes received past one reply are kept for
 * the next. TrustedRoot decodes a PEM certificate to DER, adds it to the current user's registry
 * ROOT store, and on destruction deletes the stored certificate whose bytes match.
 */
#include "test_server.h"

#include <wincrypt.h>
#include <cstdio>
#include <cstring>

#ifndef PLEXARO_PYTHON3
// Defaults used when the build defines no tool paths; both are quoted into the server's command
// line.
#define PLEXARO_PYTHON3 "/usr/bin/python3"
#endif
#ifndef PLEXARO_OPENSSL_TOOL
#define PLEXARO_OPENSSL_TOOL "/usr/bin/openssl"
#endif

namespace {

// The control connection goes to this port on the server's own address; the HTTP server is given
// port 80 on the command line.
constexpr int kControlPort = 81;

// Seeds once per process from the performance counter, process id and tick count, so test
// processes started together get different sequences. Each call then takes one linear congruential
// step and drops the low 8 bits, whose cycles are short.
unsigned Random() {
    static unsigned state = 0;
    if (!state) {
        LARGE_INTEGER counter;
        QueryPerformanceCounter(&counter);
        state = (unsigned)counter.QuadPart ^ (GetCurrentProcessId() << 16) ^ GetTickCount();
    }
    state = state * 1103515245u + 12345u;
    return state >> 8;
}

// Its constructor starts Winsock version 2.2 before any socket is made.
struct WinsockUser {
    WinsockUser() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
};

}  // namespace

// The second octet is 1..254, so the address never falls in 127.0.x.x, and the last octet skips 0
// and 255. For example, Random values 300, 7 and 500 give 127.47.7.247.
std::string TestServer::RandomLoopbackAddress() {
    char text[32];
    snprintf(text, sizeof(text), "127.%u.%u.%u", 1 + Random() % 254, Random() % 256, 1 + Random() % 254);
    return text;
}

TestServer::TestServer() {
    // A function-local static, so Winsock is started by the first TestServer of the process and by
    // no other.
    static WinsockUser winsock;
    // A clash with another run's address is very unlikely; it fails the start, so try again.
    for (int attempt = 0; attempt < 3 && !Running(); ++attempt) Start(RandomLoopbackAddress());
}

// Closing the control connection is the only teardown done here.
TestServer::~TestServer() {
    if (lifeline_ != INVALID_SOCKET) closesocket(lifeline_);
}

bool TestServer::Start(const std::string& address) {
    char token[32];
    // 16 hex digits that the server must echo, so a server of another run that answers on the same
    // address fails the handshake.
    snprintf(token, sizeof(token), "%08x%08x", Random(), Random());
    // Arguments in order: the script, its address, the HTTP port, the control port, the token and
    // the openssl path. Paths are quoted in case they hold spaces.
    const std::string command = std::string("\"") + PLEXARO_PYTHON3 + "\" \"" + PLEXARO_TEST_SERVER + "\" " + address +
                                " 80 " + std::to_string(kControlPort) + " " + token + " \"" + PLEXARO_OPENSSL_TOOL + "\"";
    // CreateProcessA may write into its command line, so it gets a writable, zero-terminated copy.
    std::vector<char> line(command.begin(), command.end());
    line.push_back(0);
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // A Linux program started from Wine: there is no process handle to wait on or end it by.
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    // Nothing here waits on the process or ends it through these handles, so both are closed at
    // once.
    if (process.hThread) CloseHandle(process.hThread);
    if (process.hProcess) CloseHandle(process.hProcess);

    sockaddr_in control = {};
    control.sin_family = AF_INET;
    control.sin_port = htons(kControlPort);
    control.sin_addr.s_addr = inet_addr(address.c_str());
    const DWORD start = GetTickCount();
    // Retries every 50 ms while the script starts. The unsigned subtraction stays correct when the
    // tick count wraps.
    while (GetTickCount() - start < 15000) {
        SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (s != INVALID_SOCKET && connect(s, (sockaddr*)&control, sizeof(control)) == 0) {
            // With a 30 s receive limit, ReadLine and ReadBytes fail instead of blocking forever
            // when the server stops answering.
            DWORD timeout = 30000;
            setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, (const char*)&timeout, sizeof(timeout));
            // Set before SendLine, which refuses to send while lifeline_ is INVALID_SOCKET. The
            // buffer is cleared so bytes from an earlier connection cannot mix into this reply.
            lifeline_ = s;
            buffered_.clear();
            std::string reply;
            if (SendLine(std::string("HELLO ") + token) && ReadLine(&reply) && reply == std::string("OK ") + token) {
                address_ = address;
                return true;
            }
            // A failed handshake does not retry this address; the constructor's loop moves on to a
            // new random address.
            closesocket(s);
            lifeline_ = INVALID_SOCKET;
            return false;
        }
        if (s != INVALID_SOCKET) closesocket(s);
        Sleep(50);
    }
    return false;
}

// Two digits per byte, for example "\x01A" becomes "0141".
std::string TestServer::Hex(const std::string& bytes) {
    std::string hex;
    char pair[3];
    for (unsigned char c : bytes) {
        snprintf(pair, sizeof(pair), "%02x", c);
        hex += pair;
    }
    return hex;
}

// Uses a single send, so a partial send counts as failure.
bool TestServer::SendLine(const std::string& line) {
    if (lifeline_ == INVALID_SOCKET) return false;
    const std::string text = line + "\n";
    return send(lifeline_, text.data(), (int)text.size(), 0) == (int)text.size();
}

// Returns the text before the first newline and keeps the rest in buffered_. A '\r' is not
// stripped. The call fails on close, error or time-out, and any partial line stays buffered.
bool TestServer::ReadLine(std::string* line) {
    for (;;) {
        size_t end = buffered_.find('\n');
        if (end != std::string::npos) {
            *line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return true;
        }
        char chunk[4096];
        int n = recv(lifeline_, chunk, sizeof(chunk), 0);
        if (n <= 0) return false;
        buffered_.append(chunk, n);
    }
}

// Blocks until exactly n bytes are buffered; any surplus stays for the next read.
bool TestServer::ReadBytes(size_t n, std::string* out) {
    while (buffered_.size() < n) {
        char chunk[4096];
        int got = recv(lifeline_, chunk, sizeof(chunk), 0);
        if (got <= 0) return false;
        buffered_.append(chunk, got);
    }
    *out = buffered_.substr(0, n);
    buffered_.erase(0, n);
    return true;
}

// The reply is a count line followed by that many lines. A count atoi cannot parse gives 0 and an
// empty list, and a failed read stops early with the lines already read.
std::vector<std::string> TestServer::Events() {
    std::vector<std::string> events;
    std::string line;
    if (!SendLine("EVENTS") || !ReadLine(&line)) return events;
    for (int n = atoi(line.c_str()); n > 0 && ReadLine(&line); --n) events.push_back(line);
    return events;
}

bool TestServer::HasEvent(const std::string& event) {
    for (const std::string& e : Events())
        if (e == event) return true;
    return false;
}

// Fetches the whole event list on each poll, 20 ms apart. Even with a zero timeout, it checks
// once.
bool TestServer::WaitForEvent(const std::string& event, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (HasEvent(event)) return true;
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(20);
    }
}

bool TestServer::Blackhole(const std::string& address, int port) {
    std::string reply;
    return SendLine("BLACKHOLE " + address + " " + std::to_string(port)) && ReadLine(&reply) && reply == "OK";
}

// Reads three lines: "TLS good wrongName untrusted", the CA's size in bytes, then that many raw
// bytes of PEM. The ports are written even when the later reads fail.
bool TestServer::StartTls(TlsPorts* ports, std::string* caPem) {
    std::string line, size;
    if (!SendLine("TLS") || !ReadLine(&line) || !ReadLine(&size)) return false;
    if (sscanf(line.c_str(), "TLS %d %d %d", &ports->good, &ports->wrongName, &ports->untrusted) != 3) return false;
    return ReadBytes((size_t)atoi(size.c_str()), caPem);
}

namespace {
// The user's own root certificates, kept in the registry. Under Wine the system's "ROOT"
// store joins these with the host's roots, and removing a certificate through that joined
// view does not stick: add and remove it here.
HCERTSTORE OpenUserRoots() {
    return CertOpenStore(CERT_STORE_PROV_SYSTEM_REGISTRY_A, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, "ROOT");
}
}  // namespace

// The first call only measures the decoded size and the second decodes. On any failure added_
// stays false, so the destructor leaves the store alone.
TrustedRoot::TrustedRoot(const std::string& pem) {
    DWORD size = 0;
    if (!CryptStringToBinaryA(pem.c_str(), (DWORD)pem.size(), CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr))
        return;
    der_.resize(size);
    if (!CryptStringToBinaryA(pem.c_str(), (DWORD)pem.size(), CRYPT_STRING_BASE64HEADER, der_.data(), &size, nullptr,
                              nullptr))
        return;
    HCERTSTORE store = OpenUserRoots();
    if (!store) return;
    // REPLACE_EXISTING makes adding a certificate that is already present succeed as well.
    added_ = CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der_.data(), size, CERT_STORE_ADD_REPLACE_EXISTING,
                                              nullptr) != FALSE;
    CertCloseStore(store, 0);
}

// Finds the certificate by comparing its encoded bytes exactly.
TrustedRoot::~TrustedRoot() {
    if (!added_) return;
    HCERTSTORE store = OpenUserRoots();
    if (!store) return;
    for (PCCERT_CONTEXT cert = CertEnumCertificatesInStore(store, nullptr); cert;
         cert = CertEnumCertificatesInStore(store, cert)) {
        if (cert->cbCertEncoded == der_.size() && memcmp(cert->pbCertEncoded, der_.data(), der_.size()) == 0) {
            // CertDeleteCertificateFromStore frees the context it is given, so it gets a
            // duplicate. The enumeration's own context is then freed here, and the loop stops
            // because it cannot continue after that.
            CertDeleteCertificateFromStore(CertDuplicateCertificateContext(cert));
            CertFreeCertificateContext(cert);
            break;
        }
    }
    CertCloseStore(store, 0);
}
