// One TCP connection over Windows Sockets in non-blocking mode, optionally secured with
// TLS. Every wait is a short poll, so the caller's abort byte is seen within about 10 ms
// while data moves and within 100 ms while connecting.
#pragma once
#include <winsock2.h>
#include <windows.h>
#include <atomic>
#include <cstdint>

#include "byte_array.h"

// Results of Connect, Close, Send and Receive.
enum : int {
    kTcpOk = 0,
    kTcpSocketFailed = 1,        // Connect: no socket; Send: the wait failed; Close: kept failing
    kTcpAlreadyConnected = 2,
    kTcpNotOpen = 3,
    kTcpHostNotFound = 4,
    kTcpConnectFailed = 5,
    kTcpTimeout = 6,             // also an abort while connecting
    kTcpShortSend = 7,
    kTcpAborted = 8,
    kTcpNoMemory = 9,            // Receive: the array could not grow
    kTcpStartupFailed = 11,
    kTcpEnded = 12,              // Receive: the connection ended before any byte
    kTcpTlsFailed = 13,
};

using TcpProgressObserver = void (*)(int32_t bytesSoFar, int32_t cookie);

class CTcpConnection {
public:
    static constexpr int32_t kChunk = 1500;
    static constexpr int32_t kBulkChunk = 256 * 1024;   // reads of a body without terminator
    static constexpr uint32_t kDefaultTimeout = 15000;
    static constexpr uint32_t kNoLimit = 0xFFFFFFFFu;

    CTcpConnection() = default;
    ~CTcpConnection();
    CTcpConnection(const CTcpConnection&) = delete;
    CTcpConnection& operator=(const CTcpConnection&) = delete;

    // Secure mode 0 is plain; 1 SSL 3, 2 TLS 1.0, 3 TLS 1.1, anything else TLS 1.2. A secure
    // connection checks the server's certificate against the system's trusted roots and its
    // name against host; any TLS failure, a protocol this build does not offer included,
    // gives 13.
    int Connect(const char* host, int32_t port, int32_t secureMode, int32_t seconds);
    int Close();
    bool IsOpen() const { return socket_ != INVALID_SOCKET; }
    // length 0: the zero-terminated text.
    int Send(const void* data, int32_t length, bool progress);
    // Bytes delivered (0: nothing yet), or -1 when the connection ended or failed.
    int32_t ReceiveStep(void* destination, int32_t max);
    // Collects into array until terminator (kept in the array; what followed it is put back
    // for the next Receive), maxLength bytes, or the end of the connection.
    int Receive(CByteArray* array, const char* terminator, uint32_t maxLength, bool progress);
    // Puts count bytes in front of the pending bytes (at most what the last step delivered).
    void PushBack(const void* data, int32_t count);

    void SetAbortFlag(const std::atomic<uint8_t>* flag) { abort_ = flag; }
    void SetProgressObserver(TcpProgressObserver observer) { observer_ = observer; }
    void SetProgressCookie(int32_t cookie) { cookie_ = cookie; }
    void SetTimeout(uint32_t milliseconds) { timeout_ = milliseconds; }
    uint32_t Timeout() const { return timeout_; }
    int32_t SecureMode() const { return secureMode_; }

private:
    bool Aborted() const { return abort_ && abort_->load() != 0; }
    void Report(int32_t bytes, bool progress) const {
        if (progress && observer_) observer_(bytes, cookie_);
    }
    int32_t ReadSocket(void* buffer, int32_t max);
    int ResolveHost(const char* host, int32_t seconds, in_addr* address);
    bool StartTls(const char* host, int32_t mode);
    void EndTls();
    void CloseSocket();
    // Waits up to milliseconds for a network event of the socket; ready when one came.
    bool WaitSocket(DWORD milliseconds, bool* ready);
    void CloseEvent();

    int32_t secureMode_ = 0;
    SOCKET socket_ = INVALID_SOCKET;
    WSAEVENT event_ = WSA_INVALID_EVENT;   // set by the socket's network events
    long networkEvents_ = 0;               // seen since Connect
    int connectError_ = 0;
    uint32_t timeout_ = kDefaultTimeout;
    TcpProgressObserver observer_ = nullptr;
    int32_t cookie_ = 0;
    const std::atomic<uint8_t>* abort_ = nullptr;
    uint8_t pending_[kChunk];
    int32_t pendingLength_ = 0;
    struct ssl_ctx_st* tlsContext_ = nullptr;
    struct ssl_st* tls_ = nullptr;
    bool tlsInitialised_ = false;
};
