// The window- and socket-free half of the HTTP client: URLs, the request text and the
// response header. Network text is only ever read inside the bytes that arrived, and
// every copy into a fixed field is refused rather than cut.
#pragma once
#include <cstddef>
#include <cstdint>

// Results of CHttpClient::Get.
enum : int {
    kHttpOk = 0,
    kHttpSendFailed = 100,
    kHttpReceiveFailed = 101,
    kHttpAborted = 102,
    kHttpNoConnection = 105,
    kHttpBadUrl = 106,
    kHttpRedirectWithoutLocation = 300,
    kHttpServerError = 500,
};

constexpr size_t kHttpUrlField = 1040;     // URL, redirect target, request text: 1039 characters
constexpr size_t kHttpLineField = 260;     // host, each header line, CONNECT line: 259 characters
constexpr int32_t kHttpHeaderLimit = 16 * 1024;
constexpr int32_t kHttpDefaultBodyLimit = 16 * 1024 * 1024;
constexpr int kHttpMaxRedirects = 5;

// A URL the client can put into a request line: at most 1039 characters, holding "//",
// and no blanks or control characters (which would end the request line early).
bool HttpUrlIsSendable(const char* url);

// The host of a URL: the text after "//" up to the first '/', carriage return or the end
// (a ":port" stays part of it). 0, kHttpBadUrl without "//", kHttpNoConnection when the
// host does not fit host[size].
int HttpHostFromUrl(const char* url, char* host, size_t size);

// The URL a Location value names, resolved against the URL that was asked for: absolute
// ("scheme://…"), scheme-relative ("//host/…"), host-relative ("/path") or relative to the
// base's folder. 0, or kHttpBadUrl when the result does not fit out[size] or is not sendable.
int HttpResolveLocation(const char* base, const char* location, size_t locationLength, char* out, size_t size);

// printf into out[size] when the whole text fits; false (out empty) otherwise.
bool HttpFormatLine(char* out, size_t size, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

// Status number of a response or proxy reply: "HTTP/" at the start and exactly three
// digits at offset 9, inside the length that arrived; -1 otherwise.
int HttpStatusOf(const char* head, size_t length);

// The value of the header field name (without its colon), matched without regard to case
// at the start of a header line only. Leading and trailing blanks are skipped; the value
// ends at the line's end. Null when the field is not there.
const char* HttpFindField(const char* head, size_t length, const char* name, size_t* valueLength);

// What the client does with a response header.
enum class HttpNext {
    ReadBody,    // status below 300: read the body (contentLength bytes, or to the end)
    Redirect,    // follow location
    Finish,      // Get returns result without a body
};

struct HttpResponseHead {
    HttpNext next = HttpNext::Finish;
    int result = kHttpReceiveFailed;
    int status = -1;
    int64_t contentLength = -1;   // -1: no Content-Length field
    const char* location = nullptr;
    size_t locationLength = 0;
    const char* lastModified = nullptr;
    size_t lastModifiedLength = 0;
};

// Interprets the header bytes that arrived (length bytes, the terminator included when it
// came). A status line that does not read "HTTP/… nnn" gives Finish with kHttpReceiveFailed,
// and so does a Content-Length that is not a plain number, is negative or exceeds bodyLimit.
HttpResponseHead HttpReadResponseHead(const char* head, size_t length, int64_t bodyLimit);
