/*
 * Get checks the URL and builds the credentials and If-Modified-Since lines once. Fetch then runs
 * one request per round: it takes the host from url_, connects directly, through a proxy or
 * through a CONNECT tunnel, sends the request and reads the header into response_. It then either
 * puts a redirect target into url_ or reads the body into the same buffer. Get closes the
 * connection after every round and loops while Fetch reports a redirect, so response_ holds first
 * the header and then the body.
 */
#include "http_client.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base64.h"

namespace {

// "name: Basic <user:password in Base64>\r\n" in a header line of its own. The encoder's
// line breaks are left out: inside a header they would start a new (broken) field.
bool CredentialsLine(char* line, size_t size, const char* field, const char* user, const char* password) {
    // Large enough for a 259-character user, the colon and a 259-character password; a pair that
    // does not fit makes the call fail rather than send cut credentials.
    char pair[2 * 260 + 2];
    if (!HttpFormatLine(pair, sizeof(pair), "%s:%s", user, password ? password : "")) return false;
    char* encoded = Base64Encode(pair, -1);
    if (!encoded) return false;
    // The compaction works in place: to never gets ahead of from, so it only overwrites bytes that
    // were already read.
    char* to = encoded;
    for (const char* from = encoded; *from; ++from)
        if (*from != '\r' && *from != '\n') *to++ = *from;
    *to = 0;
    bool ok = HttpFormatLine(line, size, "%s: Basic %s\r\n", field, encoded);
    free(encoded);
    return ok;
}

// Used on the date, where a carriage return or line feed would otherwise add header lines of its
// own to the request.
bool HasControlCharacters(const char* text) {
    for (; *text; ++text)
        if (static_cast<unsigned char>(*text) < ' ') return true;
    return false;
}

}  // namespace

// Starts with 4096 bytes and doubles (-1) as the header and body arrive.
CHttpClient::CHttpClient() : response_(4096, -1) {}

CHttpClient::~CHttpClient() { connection_.Close(); }

void CHttpClient::SetProxy(const char* host, int32_t port, const char* user, const char* password, bool tunnel) {
    auto copy = [](char* field, const char* text) {
        field[0] = 0;
        // A text of 260 or more characters leaves the field empty; for the host, that means no
        // proxy.
        if (text && strlen(text) < 260) strcpy(field, text);
    };
    copy(proxyHost_, host);
    copy(proxyUser_, user);
    copy(proxyPassword_, password);
    proxyPort_ = port;
    proxyTunnel_ = tunnel;
}

int CHttpClient::OpenConnection(const char* host, int32_t port) {
    const char* slashes = strstr(host, "//");
    const char* start = slashes ? slashes + 2 : host;
    const size_t n = strcspn(start, "/");
    // Host text that would not fit host_ is refused as an unknown host rather than cut.
    if (n >= sizeof(host_)) return kTcpHostNotFound;
    memcpy(host_, start, n);
    host_[n] = 0;
    port_ = port;

    // Cleared on every connection so that credentials from an earlier call are not reused when no
    // proxy user is set.
    proxyAuthorization_[0] = 0;
    if (!proxyHost_[0]) return connection_.Connect(host_, port_, 0, 30);
    if (proxyUser_[0] &&
        !CredentialsLine(proxyAuthorization_, sizeof(proxyAuthorization_), "Proxy-Authorization", proxyUser_,
                         proxyPassword_))
        return kTcpConnectFailed;
    int connected = connection_.Connect(proxyHost_, proxyPort_, 0, 30);
    // A plain proxy is used as it is; only a tunnel needs the CONNECT exchange.
    if (connected != kTcpOk || !proxyTunnel_) return connected;
    int tunnel = OpenTunnel();
    // A half-opened tunnel is closed so the caller is not left connected to a proxy that refused.
    if (tunnel != kTcpOk) connection_.Close();
    return tunnel;
}

int CHttpClient::OpenTunnel() {
    char line[kHttpLineField];
    if (!HttpFormatLine(line, sizeof(line), "CONNECT %s:%d HTTP/1.0\r\n", host_, static_cast<int>(port_)))
        return kTcpConnectFailed;
    char request[2 * kHttpLineField + 2];
    // line holds at most 259 characters and proxyAuthorization_ at most 259, so request[522] holds
    // both plus the blank line.
    snprintf(request, sizeof(request), "%s%s\r\n", line, proxyAuthorization_);
    int sent = connection_.Send(request, 0, false);
    if (sent != kTcpOk) return sent;
    int received = connection_.Receive(&response_, "\r\n\r\n", kHttpHeaderLimit, false);
    if (received != kTcpOk) return received;
    // Only 200 counts. Any other reply, or an unreadable status line, makes the tunnel fail.
    const int status = HttpStatusOf(reinterpret_cast<const char*>(response_.Data()), response_.Size());
    return status == 200 ? kTcpOk : kTcpConnectFailed;
}

int CHttpClient::Get(const char* url, bool progress, const char* user, const char* password, char* date) {
    if (!url || !strstr(url, "//") || !HttpUrlIsSendable(url)) return kHttpBadUrl;
    // This fits, because HttpUrlIsSendable only passes URLs shorter than kHttpUrlField.
    strcpy(url_, url);

    char authorization[kHttpLineField] = "";
    if (user && *user &&
        !CredentialsLine(authorization, sizeof(authorization), "Authorization", user, password))
        return kHttpSendFailed;
    char ifModifiedSince[kHttpLineField] = "";
    if (date && *date &&
        (HasControlCharacters(date) ||
         !HttpFormatLine(ifModifiedSince, sizeof(ifModifiedSince), "If-Modified-Since: %s\r\n", date)))
        return kHttpSendFailed;

    // Every redirect opens a new connection; a loop ends after the fifth.
    for (int followed = 0;;) {
        bool redirected = false;
        // Fetch reads url_, which a redirect has replaced with the new target.
        const int result = Fetch(progress, authorization, ifModifiedSince, date, &redirected);
        connection_.Close();
        if (!redirected) return result;
        // followed counts redirects: five are followed, and the sixth gives
        // kHttpRedirectWithoutLocation.
        if (++followed > kHttpMaxRedirects) return kHttpRedirectWithoutLocation;
    }
}

int CHttpClient::Fetch(bool progress, const char* authorization, const char* ifModifiedSince, char* date,
                       bool* redirected) {
    char host[kHttpLineField];
    const int hostResult = HttpHostFromUrl(url_, host, sizeof(host));
    if (hostResult != 0) return hostResult;
    char hostLine[kHttpLineField];
    if (!HttpFormatLine(hostLine, sizeof(hostLine), "Host: %s\r\n", host)) return kHttpNoConnection;
    // port_ is passed back in, so each round keeps the port last given to OpenConnection (80 at
    // first); a ":port" in the URL stays part of host.
    if (OpenConnection(host, port_) != kTcpOk) return kHttpNoConnection;

    // A proxy that is not tunnelled reads the request itself, so its credentials go along.
    const char* proxyLine = proxyTunnel_ ? "" : proxyAuthorization_;
    char request[kHttpUrlField];
    // All the parts together must fit in 1039 characters; a longer request is refused as a bad
    // URL.
    if (!HttpFormatLine(request, sizeof(request), "GET %s HTTP/1.0\r\n%s%s%s%s\r\n", url_, authorization, hostLine,
                        ifModifiedSince, proxyLine))
        return kHttpBadUrl;
    if (connection_.Send(request, 0, false) != kTcpOk) return kHttpSendFailed;

    int received = connection_.Receive(&response_, "\r\n\r\n", kHttpHeaderLimit, false);
    if (received == kTcpAborted) return kHttpAborted;
    if (received != kTcpOk) return kHttpReceiveFailed;
    const char* head = reinterpret_cast<const char*>(response_.Data());
    const int32_t headLength = response_.Size();
    // Full but not ended: a header longer than anyone sends.
    if (headLength == kHttpHeaderLimit && memcmp(head + headLength - 4, "\r\n\r\n", 4) != 0)
        return kHttpReceiveFailed;

    const HttpResponseHead answer = HttpReadResponseHead(head, static_cast<size_t>(headLength), bodyLimit_);
    if (answer.next == HttpNext::Finish) {
        if (answer.result == kHttpOk) response_.Clear();   // No Content
        return answer.result;
    }
    if (answer.next == HttpNext::Redirect) {
        char target[kHttpUrlField];
        if (HttpResolveLocation(url_, answer.location, answer.locationLength, target, sizeof(target)) != 0)
            return kHttpBadUrl;
        // The target fits because url_ and target are both kHttpUrlField bytes.
        strcpy(url_, target);
        *redirected = true;
        return kHttpOk;
    }

    // The header's bytes are overwritten by the body: take the date first.
    if (date && answer.lastModified) {
        // date holds 260 bytes: at most 259 characters plus the terminator.
        const size_t n = answer.lastModifiedLength < 259 ? answer.lastModifiedLength : 259;
        memcpy(date, answer.lastModified, n);
        date[n] = 0;
    }
    if (answer.contentLength >= 0) {
        const int32_t length = static_cast<int32_t>(answer.contentLength);
        // The capacity is set to exactly the announced length; a Content-Length of 0 frees the
        // storage and empties the buffer.
        if (!response_.SetCapacity(length, -1)) return kHttpReceiveFailed;
        connection_.SetProgressCookie(length);
        received = connection_.Receive(&response_, nullptr, static_cast<uint32_t>(length), progress);
        if (received == kTcpAborted) return kHttpAborted;
        // A body shorter than announced is a cut document, not a smaller one.
        if (received != kTcpOk || response_.Size() != length) return kHttpReceiveFailed;
        return kHttpOk;
    }
    // One byte more than the limit is asked for, so that an over-long body can be told apart from
    // one of exactly bodyLimit_ bytes.
    received = connection_.Receive(&response_, nullptr, static_cast<uint32_t>(bodyLimit_) + 1, progress);
    if (received == kTcpAborted) return kHttpAborted;
    if (received != kTcpOk || response_.Size() > bodyLimit_) return kHttpReceiveFailed;
    return kHttpOk;
}
