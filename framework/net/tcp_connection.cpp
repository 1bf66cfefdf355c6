#include "tcp_connection.h"

// wincrypt.h before OpenSSL: OpenSSL undoes the names the two share.
#include <wincrypt.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cstring>
#include <new>

namespace {

// Milliseconds since start; a counter that wrapped counts from 0.
DWORD Elapsed(DWORD start) {
    DWORD now = GetTickCount();
    if (now < start) start = 0;
    return now - start;
}

// Name lookups can take a resolver's whole time-out when the network is gone. The lookup
// runs on a thread of its own so that the connection can give up on it at once when asked
// to; whichever side finishes last frees the job.
struct Lookup {
    std::atomic<int> references{2};
    HANDLE done = nullptr;
    char host[260] = {};
    bool found = false;
    in_addr address = {};
};

void Release(Lookup* job) {
    if (--job->references == 0) {
        CloseHandle(job->done);
        delete job;
    }
}

bool LookupNow(const char* host, in_addr* address) {
    hostent* entry = gethostbyname(host);
    if (!entry || entry->h_addrtype != AF_INET || entry->h_length != 4 || !entry->h_addr_list ||
        !entry->h_addr_list[0])
        return false;
    memcpy(address, entry->h_addr_list[0], 4);
    return true;
}

DWORD WINAPI LookupThread(void* parameter) {
    Lookup* job = static_cast<Lookup*>(parameter);
    job->found = LookupNow(job->host, &job->address);
    SetEvent(job->done);
    Release(job);
    return 0;
}

// The trusted roots of the system, for OpenSSL to check a server's chain against.
void AddSystemRoots(X509_STORE* trusted) {
    HCERTSTORE store = CertOpenSystemStoreA(0, "ROOT");
    if (!store) return;
    for (PCCERT_CONTEXT cert = CertEnumCertificatesInStore(store, nullptr); cert;
         cert = CertEnumCertificatesInStore(store, cert)) {
        const unsigned char* bytes = cert->pbCertEncoded;
        if (X509* x509 = d2i_X509(nullptr, &bytes, static_cast<long>(cert->cbCertEncoded))) {
            X509_STORE_add_cert(trusted, x509);   // a duplicate is refused harmlessly
            X509_free(x509);
        }
    }
    CertCloseStore(store, 0);
}

}  // namespace

CTcpConnection::~CTcpConnection() { Close(); }

bool CTcpConnection::WaitSocket(DWORD milliseconds, bool* ready) {
    // The socket's network events set the event; reading them resets it for the next wait.
    const DWORD waited = WaitForSingleObject(event_, milliseconds);
    if (waited == WAIT_FAILED) return false;
    WSANETWORKEVENTS events;
    if (WSAEnumNetworkEvents(socket_, event_, &events) != 0) return false;
    networkEvents_ |= events.lNetworkEvents;
    if (events.lNetworkEvents & FD_CONNECT) connectError_ = events.iErrorCode[FD_CONNECT_BIT];
    *ready = waited == WAIT_OBJECT_0;
    return true;
}

int CTcpConnection::ResolveHost(const char* host, int32_t seconds, in_addr* address) {
    unsigned long literal = inet_addr(host);
    if (literal != INADDR_NONE || strcmp(host, "255.255.255.255") == 0) {
        address->s_addr = literal;
        return kTcpOk;
    }
    if (strlen(host) >= sizeof(Lookup::host)) return kTcpHostNotFound;
    Lookup* job = new (std::nothrow) Lookup;
    if (!job) return LookupNow(host, address) ? kTcpOk : kTcpHostNotFound;
    strcpy(job->host, host);
    job->done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = job->done ? CreateThread(nullptr, 0, LookupThread, job, 0, nullptr) : nullptr;
    if (!thread) {
        if (job->done) CloseHandle(job->done);
        delete job;
        return LookupNow(host, address) ? kTcpOk : kTcpHostNotFound;
    }
    CloseHandle(thread);
    const DWORD start = GetTickCount();
    const DWORD limit = static_cast<DWORD>(seconds) * 1000;
    int result = kTcpTimeout;
    for (;;) {
        if (WaitForSingleObject(job->done, 50) == WAIT_OBJECT_0) {
            result = job->found ? kTcpOk : kTcpHostNotFound;
            if (job->found) *address = job->address;
            break;
        }
        if (Aborted() || Elapsed(start) > limit) break;
    }
    Release(job);
    return result;
}

int CTcpConnection::Connect(const char* host, int32_t port, int32_t secureMode, int32_t seconds) {
    if (IsOpen()) return kTcpAlreadyConnected;
    if (!host) host = "";
    socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (socket_ == INVALID_SOCKET) {
        if (WSAGetLastError() != WSANOTINITIALISED) return kTcpSocketFailed;
        WSADATA data;
        // Version 2.2: the waits use event selection, which version 1.1 does not have.
        if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return kTcpStartupFailed;
        socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (socket_ == INVALID_SOCKET) return kTcpSocketFailed;
    }
    u_long nonBlocking = 1;
    ioctlsocket(socket_, FIONBIO, &nonBlocking);
    // Waits are on an event that the socket's network events set: under Wine a wait on it
    // wakes about twice as fast as select does, which is most of a small fetch's time.
    event_ = WSACreateEvent();
    if (event_ == WSA_INVALID_EVENT || WSAEventSelect(socket_, event_, FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE) != 0) {
        CloseSocket();
        return kTcpSocketFailed;
    }
    networkEvents_ = 0;
    connectError_ = 0;

    if (seconds <= 0) {
        CloseSocket();
        return kTcpTimeout;
    }
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    int resolved = ResolveHost(host, seconds, &address.sin_addr);
    if (resolved != kTcpOk) {
        CloseSocket();
        return resolved;
    }
    if (connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == SOCKET_ERROR &&
        WSAGetLastError() != WSAEWOULDBLOCK) {
        CloseSocket();
        return kTcpConnectFailed;
    }
    // The connect event tells connected from refused or failed; the abort byte is looked at
    // every 100 ms.
    bool connected = false;
    for (int32_t pass = 0; pass < seconds * 10 && !connected; ++pass) {
        if (Aborted()) {
            CloseSocket();
            return kTcpTimeout;
        }
        bool ready = false;
        if (!WaitSocket(100, &ready)) {
            CloseSocket();
            return kTcpConnectFailed;
        }
        if (networkEvents_ & FD_CONNECT) {
            if (connectError_ != 0) {
                CloseSocket();
                return kTcpConnectFailed;
            }
            connected = true;
        }
    }
    if (!connected) {
        CloseSocket();
        return kTcpTimeout;
    }
    pendingLength_ = 0;
    if (secureMode > 0 && !StartTls(host, secureMode)) {
        CloseSocket();
        return kTcpTlsFailed;
    }
    return kTcpOk;
}

bool CTcpConnection::StartTls(const char* host, int32_t mode) {
    secureMode_ = 0;
    if (!tlsInitialised_) {
        OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
        tlsInitialised_ = true;
    }
    int version;
    switch (mode) {
    case 1:
#ifdef OPENSSL_NO_SSL3
        return false;   // not built into this OpenSSL
#else
        version = SSL3_VERSION;
        break;
#endif
    case 2: version = TLS1_VERSION; break;
    case 3: version = TLS1_1_VERSION; break;
    default: version = TLS1_2_VERSION; break;
    }
    tlsContext_ = SSL_CTX_new(TLS_client_method());
    bool ok = tlsContext_ && SSL_CTX_set_min_proto_version(tlsContext_, version) &&
              SSL_CTX_set_max_proto_version(tlsContext_, version);
    if (ok) {
        SSL_CTX_set_verify(tlsContext_, SSL_VERIFY_PEER, nullptr);
        AddSystemRoots(SSL_CTX_get_cert_store(tlsContext_));
        tls_ = SSL_new(tlsContext_);
        ok = tls_ && SSL_set_fd(tls_, static_cast<int>(socket_)) == 1;
    }
    if (ok) {
        // The certificate must name the host asked for: an address by its IP entry, a name
        // by its DNS entries (and the name is sent, so the server can pick its certificate).
        if (inet_addr(host) != INADDR_NONE) {
            ok = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(tls_), host) == 1;
        } else {
            ok = SSL_set_tlsext_host_name(tls_, host) == 1 && SSL_set1_host(tls_, host) == 1;
        }
    }
    for (int attempt = 0; ok && attempt < 100; ++attempt) {
        if (Aborted()) break;
        int r = SSL_connect(tls_);
        if (r == 1) {
            secureMode_ = mode;
            return true;
        }
        int error = SSL_get_error(tls_, r);
        if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) break;
        bool ready = false;
        if (!WaitSocket(100, &ready)) break;
    }
    EndTls();
    ERR_clear_error();
    return false;
}

void CTcpConnection::EndTls() {
    if (tls_) {
        if (SSL_is_init_finished(tls_)) SSL_shutdown(tls_);
        SSL_free(tls_);
        tls_ = nullptr;
    }
    if (tlsContext_) {
        SSL_CTX_free(tlsContext_);
        tlsContext_ = nullptr;
    }
    secureMode_ = 0;
}

void CTcpConnection::CloseSocket() {
    EndTls();
    if (socket_ != INVALID_SOCKET) closesocket(socket_);
    socket_ = INVALID_SOCKET;
    CloseEvent();
}

void CTcpConnection::CloseEvent() {
    if (event_ != WSA_INVALID_EVENT) WSACloseEvent(event_);
    event_ = WSA_INVALID_EVENT;
}

int CTcpConnection::Close() {
    if (!IsOpen()) return kTcpNotOpen;
    EndTls();
    shutdown(socket_, SD_BOTH);
    bool closed = closesocket(socket_) == 0;
    for (int retry = 0; !closed && retry < 200; ++retry) {
        Sleep(50);
        closed = closesocket(socket_) == 0;
    }
    socket_ = INVALID_SOCKET;
    CloseEvent();
    pendingLength_ = 0;
    return closed ? kTcpOk : kTcpSocketFailed;
}

int CTcpConnection::Send(const void* data, int32_t length, bool progress) {
    DWORD start = GetTickCount();
    if (!IsOpen()) return kTcpNotOpen;
    const char* bytes = static_cast<const char*>(data);
    if (length == 0) length = static_cast<int32_t>(strlen(bytes));
    Report(0, progress);
    int32_t sent = 0;
    while (sent < length) {
        if (Aborted()) return kTcpAborted;
        const int32_t chunk = length - sent < kChunk ? length - sent : kChunk;
        if (!tls_) {
            if (Elapsed(start) > timeout_) return kTcpTimeout;
            // A connection with room to send takes the chunk at once; wait only when it has none.
            int accepted = send(socket_, bytes + sent, chunk, 0);
            if (accepted == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) {
                bool writable = false;
                if (!WaitSocket(10, &writable)) return kTcpSocketFailed;
                continue;
            }
            if (accepted < chunk) return kTcpShortSend;
        } else {
            int written;
            for (;;) {
                written = SSL_write(tls_, bytes + sent, chunk);
                int error = written > 0 ? SSL_ERROR_NONE : SSL_get_error(tls_, written);
                bool retry = error == SSL_ERROR_WANT_WRITE || error == SSL_ERROR_WANT_READ;
                if (retry) {
                    bool ready = false;
                    WaitSocket(1, &ready);
                }
                if (Elapsed(start) > timeout_) return kTcpTimeout;
                if (Aborted()) return kTcpAborted;
                if (!retry) break;
            }
            if (written < chunk) return kTcpShortSend;
        }
        sent += chunk;
        Report(sent, progress);
        start = GetTickCount();
    }
    return kTcpOk;
}

int32_t CTcpConnection::ReadSocket(void* buffer, int32_t max) {
    if (!IsOpen()) return -1;
    int n;
    if (!tls_) {
        // Read first and wait only when nothing is there: a transfer in full flow then costs
        // one call per chunk instead of two.
        n = recv(socket_, static_cast<char*>(buffer), max, 0);
        if (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) {
            bool readable = false;
            if (!WaitSocket(10, &readable)) return -1;
            if (!readable) return 0;
            n = recv(socket_, static_cast<char*>(buffer), max, 0);
            if (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) return 0;
        }
        return n > 0 ? n : -1;
    }
    n = SSL_read(tls_, buffer, max);
    if (n > 0) return n;
    int error = SSL_get_error(tls_, n);
    if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) return -1;
    // Nothing yet: wait a moment for the socket and let Receive judge time-out and abort.
    bool ready = false;
    if (!WaitSocket(10, &ready)) return -1;
    return 0;
}

int32_t CTcpConnection::ReceiveStep(void* destination, int32_t max) {
    if (pendingLength_ == 0) {
        const int32_t n = ReadSocket(pending_, kChunk);
        if (n <= 0) return n;
        pendingLength_ = n;
    }
    int32_t count = pendingLength_ < max ? pendingLength_ : max;
    if (count < 0) count = 0;
    memcpy(destination, pending_, static_cast<size_t>(count));
    memmove(pending_, pending_ + count, static_cast<size_t>(pendingLength_ - count));
    pendingLength_ -= count;
    return count;
}

void CTcpConnection::PushBack(const void* data, int32_t count) {
    if (count <= 0) return;
    // What is put back always came out of the pending buffer in the last step, so it fits.
    if (count > kChunk - pendingLength_) count = kChunk - pendingLength_;
    memmove(pending_ + count, pending_, static_cast<size_t>(pendingLength_));
    memcpy(pending_, data, static_cast<size_t>(count));
    pendingLength_ += count;
}

int CTcpConnection::Receive(CByteArray* array, const char* terminator, uint32_t maxLength, bool progress) {
    DWORD lastData = GetTickCount();
    if (!IsOpen()) return kTcpNotOpen;
    array->Clear();
    Report(0, progress);
    // Nothing asked for is done at once: a server that already closed (as HTTP/1.0 servers
    // do after an empty body) must not turn an empty answer into a failure.
    if (maxLength == 0) return kTcpOk;
    const int32_t terminatorLength = terminator ? static_cast<int32_t>(strlen(terminator)) : 0;
    uint8_t chunk[kChunk];
    for (;;) {
        if (Elapsed(lastData) > timeout_) return kTcpTimeout;
        if (Aborted()) return kTcpAborted;
        const uint32_t left = maxLength - static_cast<uint32_t>(array->Size());
        const int32_t scan = array->Size();
        int32_t n;
        if (terminatorLength == 0 && pendingLength_ == 0) {
            // Without a terminator nothing is put back: once the pending bytes are delivered,
            // read straight into the array in large blocks. Small chunks cost a system call
            // each, which under Wine bounds the throughput far below the network's.
            const int32_t want = left < static_cast<uint32_t>(kBulkChunk) ? static_cast<int32_t>(left) : kBulkChunk;
            uint8_t* room = array->Extend(want);
            if (!room) return kTcpNoMemory;
            n = ReadSocket(room, want);
            if (n < 0) return array->Size() == 0 ? kTcpEnded : kTcpOk;
            array->Commit(n);
        } else {
            const int32_t want = left < static_cast<uint32_t>(kChunk) ? static_cast<int32_t>(left) : kChunk;
            n = ReceiveStep(chunk, want);
            if (n < 0) return array->Size() == 0 ? kTcpEnded : kTcpOk;
            if (!array->Append(chunk, n)) return kTcpNoMemory;
        }
        Report(array->Size(), progress);
        if (n > 0) lastData = GetTickCount();
        if (terminatorLength > 0 && n > 0) {
            // Only positions that this chunk can complete: the data is scanned once.
            int32_t first = scan - terminatorLength + 1;
            if (first < 0) first = 0;
            const uint8_t* data = array->Data();
            for (int32_t p = first; p + terminatorLength <= array->Size(); ++p) {
                if (memcmp(data + p, terminator, static_cast<size_t>(terminatorLength)) != 0) continue;
                const int32_t end = p + terminatorLength;
                PushBack(data + end, array->Size() - end);
                array->SetSize(end);
                return kTcpOk;
            }
        }
        if (static_cast<uint32_t>(array->Size()) == maxLength) return kTcpOk;
    }
}
