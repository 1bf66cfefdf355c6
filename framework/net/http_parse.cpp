/*
 * Text functions for the client: they check and split URLs, resolve redirect targets, format
 * request lines and read the status and fields from a received header. The header readers only
 * look inside the length they are given, and each copy into a fixed buffer either fits whole or
 * fails. HttpReadResponseHead ties them together, using HttpStatusOf and HttpFindField to decide
 * whether the client reads a body, follows a redirect or stops.
 */
#include "http_parse.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Length of the scheme and its "://" when text starts with one, else 0.
size_t SchemePrefix(const char* text, size_t length) {
    size_t i = 0;
    while (i < length && ((text[i] >= 'a' && text[i] <= 'z') || (text[i] >= 'A' && text[i] <= 'Z') ||
                          (i > 0 && (IsDigit(text[i]) || text[i] == '+' || text[i] == '-' || text[i] == '.'))))
        ++i;
    if (i == 0 || i + 3 > length || text[i] != ':' || text[i + 1] != '/' || text[i + 2] != '/') return 0;
    return i + 3;
}

// Appends n bytes at *used; false when out[size] cannot hold them and a terminator.
bool Put(char* out, size_t size, size_t* used, const char* text, size_t n) {
    // ">=" keeps one byte for the terminator, so a size of 10 holds at most 9 characters.
    if (*used + n >= size) return false;
    memcpy(out + *used, text, n);
    *used += n;
    out[*used] = 0;
    return true;
}

}  // namespace

bool HttpUrlIsSendable(const char* url) {
    if (!url) return false;
    // strnlen bounds the scan, so an over-long URL is rejected without reading all of it.
    size_t length = strnlen(url, kHttpUrlField);
    if (length >= kHttpUrlField || !strstr(url, "//")) return false;
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        // A space, a control character or DEL would end or split the request line.
        if (c <= ' ' || c == 0x7F) return false;
    }
    return true;
}

int HttpHostFromUrl(const char* url, char* host, size_t size) {
    if (size) host[0] = 0;
    const char* start = url ? strstr(url, "//") : nullptr;
    if (!start) return kHttpBadUrl;
    start += 2;
    // '\r' also ends the host, so a host does not carry a line break into the "Host:" line.
    size_t n = strcspn(start, "/\r");
    if (n >= size) return kHttpNoConnection;
    memcpy(host, start, n);
    host[n] = 0;
    return 0;
}

int HttpResolveLocation(const char* base, const char* location, size_t locationLength, char* out, size_t size) {
    if (!size) return kHttpBadUrl;
    out[0] = 0;
    size_t used = 0;
    bool ok;
    const size_t baseLength = strlen(base);
    const size_t baseScheme = SchemePrefix(base, baseLength);
    // The base's host ends at the first '/' after "//" (or the end).
    const char* slashes = strstr(base, "//");
    // Without "//", the host is empty and sits at the end of base.
    const size_t hostStart = slashes ? static_cast<size_t>(slashes - base) + 2 : baseLength;
    size_t hostEnd = hostStart;
    while (hostEnd < baseLength && base[hostEnd] != '/') ++hostEnd;

    if (SchemePrefix(location, locationLength)) {
        ok = Put(out, size, &used, location, locationLength);
    } else if (locationLength >= 2 && location[0] == '/' && location[1] == '/') {
        ok = Put(out, size, &used, base, baseScheme ? baseScheme - 2 : 0) &&
             Put(out, size, &used, location, locationLength);
    } else if (locationLength >= 1 && location[0] == '/') {
        ok = Put(out, size, &used, base, hostEnd) && Put(out, size, &used, location, locationLength);
    } else {
        // Relative to the folder of the base's path (its query left out).
        size_t pathEnd = hostEnd;
        while (pathEnd < baseLength && base[pathEnd] != '?' && base[pathEnd] != '#') ++pathEnd;
        size_t folderEnd = pathEnd;
        while (folderEnd > hostEnd && base[folderEnd - 1] != '/') --folderEnd;
        if (folderEnd == hostEnd)
            ok = Put(out, size, &used, base, hostEnd) && Put(out, size, &used, "/", 1);
        else
            ok = Put(out, size, &used, base, folderEnd);
        ok = ok && Put(out, size, &used, location, locationLength);
    }
    // The result must also pass the request-line check, so a Location holding blanks is refused.
    if (!ok || !HttpUrlIsSendable(out)) {
        out[0] = 0;
        return kHttpBadUrl;
    }
    return 0;
}

bool HttpFormatLine(char* out, size_t size, const char* format, ...) {
    if (!size) return false;
    va_list args;
    va_start(args, format);
    // vsnprintf returns the full length it wanted, so n >= size means the text was cut.
    int n = vsnprintf(out, size, format, args);
    va_end(args);
    if (n < 0 || static_cast<size_t>(n) >= size) {
        out[0] = 0;
        return false;
    }
    return true;
}

int HttpStatusOf(const char* head, size_t length) {
    if (!head || length < 12 || memcmp(head, "HTTP/", 5) != 0) return -1;
    // Offsets 9 to 11 are where the code sits in "HTTP/1.1 200"; the characters before them are
    // not examined.
    if (!IsDigit(head[9]) || !IsDigit(head[10]) || !IsDigit(head[11])) return -1;
    // A fourth digit, as in "HTTP/1.1 2000", is refused.
    if (length > 12 && IsDigit(head[12])) return -1;
    return (head[9] - '0') * 100 + (head[10] - '0') * 10 + (head[11] - '0');
}

const char* HttpFindField(const char* head, size_t length, const char* name, size_t* valueLength) {
    const size_t nameLength = strlen(name);
    size_t line = 0;
    // The status line is never a field: start at the second line.
    while (line < length && head[line] != '\n') ++line;
    while (++line < length) {
        if (head[line] == '\r' || head[line] == '\n') return nullptr;   // the empty line ends the header
        size_t end = line;
        while (end < length && head[end] != '\n') ++end;
        // The colon must follow the name directly, so "Content-Length :" and "Content-Length2:" do
        // not match.
        if (end - line > nameLength && head[line + nameLength] == ':') {
            size_t i = 0;
            while (i < nameLength && Lower(head[line + i]) == Lower(name[i])) ++i;
            if (i == nameLength) {
                size_t value = line + nameLength + 1;
                while (value < end && IsBlank(head[value])) ++value;
                size_t valueEnd = value;
                while (valueEnd < end && head[valueEnd] != '\r' && head[valueEnd] != 0) ++valueEnd;
                while (valueEnd > value && IsBlank(head[valueEnd - 1])) --valueEnd;
                *valueLength = valueEnd - value;
                return head + value;
            }
        }
        line = end;
    }
    return nullptr;
}

HttpResponseHead HttpReadResponseHead(const char* head, size_t length, int64_t bodyLimit) {
    HttpResponseHead out;
    out.status = HttpStatusOf(head, length);
    if (out.status < 0) return out;
    const int status = out.status;
    // These statuses are passed on unchanged as Get's result: 404 gives 404.
    if (status == 304 || status == 400 || status == 401 || status == 403 || status == 404) {
        out.result = status;
        return out;
    }
    if (status >= 500) {
        out.result = kHttpServerError;
        return out;
    }
    if (status >= 300) {
        out.location = HttpFindField(head, length, "Location", &out.locationLength);
        if (!out.location || out.locationLength == 0) {
            out.location = nullptr;
            out.result = kHttpRedirectWithoutLocation;
            return out;
        }
        out.next = HttpNext::Redirect;
        out.result = 0;
        return out;
    }
    out.lastModified = HttpFindField(head, length, "Last-Modified", &out.lastModifiedLength);
    size_t n = 0;
    if (const char* value = HttpFindField(head, length, "Content-Length", &n)) {
        // An empty value keeps the defaults: Finish with kHttpReceiveFailed.
        if (n == 0) return out;
        int64_t contentLength = 0;
        for (size_t i = 0; i < n; ++i) {
            if (!IsDigit(value[i])) return out;
            contentLength = contentLength * 10 + (value[i] - '0');
            // Checked after each digit, so a long run of digits stops before the value can
            // overflow int64; a '-' already fails IsDigit.
            if (contentLength > bodyLimit) return out;
        }
        out.contentLength = contentLength;
    }
    out.result = 0;
    // No Content: there is no body to wait for, whatever the connection does next.
    out.next = status == 204 ? HttpNext::Finish : HttpNext::ReadBody;
    return out;
}
