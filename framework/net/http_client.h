// A small HTTP/1.0 client that fetches one document with GET: it builds the request,
// reads and interprets the response header, follows redirects and reads the body, all
// over one plain connection per request.
#pragma once
#include <atomic>
#include <cstdint>

#include "byte_array.h"
#include "http_parse.h"
#include "tcp_connection.h"

class CHttpClient {
public:
    CHttpClient();
    ~CHttpClient();
    CHttpClient(const CHttpClient&) = delete;
    CHttpClient& operator=(const CHttpClient&) = delete;

    void SetAbortFlag(const std::atomic<uint8_t>* flag) { connection_.SetAbortFlag(flag); }

    // Fetches url; on 0 the response buffer holds the body. user (when not empty) and
    // password go as Basic credentials. date, when given, is sent as If-Modified-Since and
    // receives the Last-Modified field of the answer: it must hold 260 bytes.
    int Get(const char* url, bool progress, const char* user, const char* password, char* date);
    // Connects to host (a leading scheme and "//" are skipped, the text is cut at the first
    // '/') and port, through the proxy when one is set; 0 or non-zero on failure.
    int OpenConnection(const char* host, int32_t port);
    int Close() { return connection_.Close(); }

    // An empty host means no proxy. With tunnel, a CONNECT tunnel is opened through it.
    void SetProxy(const char* host, int32_t port, const char* user, const char* password, bool tunnel);
    // The largest body Get accepts; a longer one (or a Content-Length above it) gives 101.
    void SetBodyLimit(int32_t bytes) { bodyLimit_ = bytes < 0 ? 0 : bytes; }

    uint8_t* ByteAt(int32_t index) { return response_.At(index); }
    CByteArray& Response() { return response_; }
    CTcpConnection& Connection() { return connection_; }
    int32_t Port() const { return port_; }

private:
    int Fetch(bool progress, const char* authorization, const char* ifModifiedSince, char* date,
              bool* redirected);
    int OpenTunnel();

    CByteArray response_;
    char host_[kHttpLineField] = {};
    int32_t port_ = 80;
    bool proxyTunnel_ = false;
    char proxyHost_[260] = {};
    int32_t proxyPort_ = 0;
    char proxyUser_[260] = {};
    char proxyPassword_[260] = {};
    char url_[kHttpUrlField] = {};
    CTcpConnection connection_;

    char proxyAuthorization_[kHttpLineField] = {};
    int32_t bodyLimit_ = kHttpDefaultBodyLimit;
};
