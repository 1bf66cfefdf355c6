/*
 * Tests the HTTP client's parsing helpers on plain strings, with no network involved.
 * HttpReadResponseHead turns a response head into the next step (read the body, follow a redirect,
 * or finish) with a result code, and points into the text for the Location and Last-Modified
 * values next to a checked Content-Length. The URL helpers pull out the host, decide whether a URL
 * fits one request line, and resolve a Location against the URL asked for. These helpers and
 * HttpFormatLine refuse input that does not fit rather than cut it.
 */
#include "framework/net/http_parse.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The largest Content-Length these tests accept: 1000 passes and 1001 is refused.
constexpr int64_t kLimit = 1000;

HttpResponseHead Read(const std::string& head, int64_t limit = kLimit) {
    return HttpReadResponseHead(head.data(), head.size(), limit);
}

std::string Location(const HttpResponseHead& h) {
    return h.location ? std::string(h.location, h.locationLength) : "<none>";
}

TEST(HttpResponseHead, StatusDecidesWhatFollows) {
    // A 3xx, or a 4xx other than 400, 401, 403 and 404, with a Location means Redirect with result
    // 0. Without one, or with only blanks after the field name, the result is 300. 304 finishes
    // even with a Location. 500, 503 and the unknown 999 all give 500, and 204 finishes with no
    // body.
    const struct {
        const char* head;
        HttpNext next;
        int result;
    } cases[] = {
        {"HTTP/1.0 200 OK\r\n\r\n", HttpNext::ReadBody, 0},
        {"HTTP/1.1 201 Created\r\n\r\n", HttpNext::ReadBody, 0},
        {"HTTP/1.0 204 No Content\r\n\r\n", HttpNext::Finish, 0},
        {"HTTP/1.0 304 Not Modified\r\nLocation: /x\r\n\r\n", HttpNext::Finish, 304},
        {"HTTP/1.0 400 Bad\r\n\r\n", HttpNext::Finish, 400},
        {"HTTP/1.0 401 Who\r\n\r\n", HttpNext::Finish, 401},
        {"HTTP/1.0 403 No\r\n\r\n", HttpNext::Finish, 403},
        {"HTTP/1.0 404 Gone\r\nLocation: /x\r\n\r\n", HttpNext::Finish, 404},
        {"HTTP/1.0 500 Oops\r\n\r\n", HttpNext::Finish, 500},
        {"HTTP/1.0 503 Busy\r\n\r\n", HttpNext::Finish, 500},
        {"HTTP/1.0 999 What\r\n\r\n", HttpNext::Finish, 500},
        {"HTTP/1.0 302 Found\r\nLocation: /next\r\n\r\n", HttpNext::Redirect, 0},
        {"HTTP/1.0 402 Pay\r\nLocation: /next\r\n\r\n", HttpNext::Redirect, 0},
        {"HTTP/1.0 405 Method\r\nLocation: /next\r\n\r\n", HttpNext::Redirect, 0},
        {"HTTP/1.0 407 Proxy\r\nLocation: /next\r\n\r\n", HttpNext::Redirect, 0},
        {"HTTP/1.0 302 Found\r\n\r\n", HttpNext::Finish, 300},
        {"HTTP/1.0 301 Moved\r\nLocation:   \r\n\r\n", HttpNext::Finish, 300},
        // Only a field named Location redirects.
        {"HTTP/1.0 302 Found\r\nContent-Location: /next\r\n\r\n", HttpNext::Finish, 300},
        {"HTTP/1.0 302 Found\r\nX-Note: see Location: /next\r\n\r\n", HttpNext::Finish, 300},
    };
    for (const auto& c : cases) {
        HttpResponseHead h = Read(c.head);
        EXPECT_EQ(c.next, h.next) << c.head;
        EXPECT_EQ(c.result, h.result) << c.head;
    }
}

TEST(HttpResponseHead, AStatusLineThatDoesNotParseIsAReceiveFailure) {
    // Wrong digits, four digits, a lower-case protocol name, and text too short to hold a status
    // all fail in the same way.
    const char* cases[] = {
        "HELLO WORLD\r\n\r\n",
        "HTTP/1.0 2x0 OK\r\n\r\n",
        "HTTP/1.0 2000 OK\r\n\r\n",
        "http/1.0 200 OK\r\n\r\n",
        "HTTP/1.0 20",        // fewer bytes arrived than the status needs
        "HTTP/1.0",
        "",
    };
    for (const char* c : cases) {
        HttpResponseHead h = Read(c);
        EXPECT_EQ(HttpNext::Finish, h.next) << c;
        EXPECT_EQ(kHttpReceiveFailed, h.result) << c;
    }
    // The digits must lie inside what arrived, not in whatever follows in memory.
    const char buffer[] = "HTTP/1.0 200 OK";
    // Only the length passed counts. Ten bytes end at "HTTP/1.0 2", so there is no status, while
    // twelve reach the third digit and give 200.
    EXPECT_EQ(-1, HttpStatusOf(buffer, 10));
    EXPECT_EQ(200, HttpStatusOf(buffer, 12));
}

TEST(HttpResponseHead, LocationIsFoundInAnyCaseWithBlanksAroundIt) {
    const std::string spaced = "HTTP/1.0 301 Moved\r\nServer: x\r\nlOcAtIoN:   http://h/new  \r\n\r\n";
    // The field name matches in any case, and blanks before and after the value are dropped.
    HttpResponseHead h = Read(spaced);
    ASSERT_EQ(HttpNext::Redirect, h.next);
    EXPECT_EQ("http://h/new", Location(h));

    // Lines ending in a bare line feed are accepted, and so is a tab before the value.
    const std::string bare = "HTTP/1.0 302 Found\nLOCATION:\t/tab\n\n";   // bare line feeds
    h = Read(bare);
    ASSERT_EQ(HttpNext::Redirect, h.next);
    EXPECT_EQ("/tab", Location(h));
}

TEST(HttpResponseHead, FieldsAfterTheHeaderEndAreNotRead) {
    // The empty line ends the head, so a Location line in the body is not read and the 302 counts
    // as having none.
    HttpResponseHead h = Read("HTTP/1.0 302 Found\r\n\r\nLocation: /in-the-body\r\n");
    EXPECT_EQ(kHttpRedirectWithoutLocation, h.result);
}

TEST(HttpResponseHead, ContentLengthMustBeAPlainNumberWithinTheLimit) {
    // A missing or refused length reads as -1. With no valid field the head still asks for a body
    // of unknown length, while a bad field ends with kHttpReceiveFailed. A limit of 1000 admits
    // 1000 itself but no sign, trailing letters or overflowing digits.
    const struct {
        const char* field;
        HttpNext next;
        int64_t length;
    } cases[] = {
        {"Content-Length: 5", HttpNext::ReadBody, 5},
        {"content-length:0", HttpNext::ReadBody, 0},
        {"Content-Length:   1000  ", HttpNext::ReadBody, 1000},
        {"Content-Length: 1001", HttpNext::Finish, -1},
        {"Content-Length: 99999999999999999999999", HttpNext::Finish, -1},
        {"Content-Length: -1", HttpNext::Finish, -1},
        {"Content-Length: -5", HttpNext::Finish, -1},
        {"Content-Length: 12abc", HttpNext::Finish, -1},
        {"Content-Length: +5", HttpNext::Finish, -1},
        {"Content-Length:", HttpNext::Finish, -1},
        {"X-Content-Length: 5", HttpNext::ReadBody, -1},
    };
    for (const auto& c : cases) {
        HttpResponseHead h = Read(std::string("HTTP/1.0 200 OK\r\n") + c.field + "\r\n\r\n");
        EXPECT_EQ(c.next, h.next) << c.field;
        EXPECT_EQ(c.length, h.contentLength) << c.field;
        if (c.next == HttpNext::Finish) {
            EXPECT_EQ(kHttpReceiveFailed, h.result) << c.field;
        }
    }
}

TEST(HttpResponseHead, LastModifiedIsTheFieldOfThatName) {
    // The field must be named exactly Last-Modified; the earlier "X-Last-Modified" line is
    // skipped.
    const std::string dated = "HTTP/1.0 200 OK\r\nX-Last-Modified: wrong\r\nLast-Modified: Tue, 01 Jul 2025 10:00:00 GMT\r\n\r\n";
    HttpResponseHead h = Read(dated);
    ASSERT_NE(nullptr, h.lastModified);
    EXPECT_EQ("Tue, 01 Jul 2025 10:00:00 GMT", std::string(h.lastModified, h.lastModifiedLength));

    h = Read("HTTP/1.0 200 OK\r\nX-Last-Modified: wrong\r\n\r\n");
    EXPECT_EQ(nullptr, h.lastModified);
}

TEST(HttpResponseHead, AHeaderCutShortIsReadAsFarAsItArrived) {
    // The connection ended inside the header: no terminator, the value ends with the data.
    const std::string cut = "HTTP/1.0 301 Moved\r\nLocation: /partial";
    // A head with no blank line is parsed up to the end of the data, so the Location value ends
    // where the data does.
    HttpResponseHead h = Read(cut);
    ASSERT_EQ(HttpNext::Redirect, h.next);
    EXPECT_EQ("/partial", Location(h));
}

TEST(HttpUrl, HostIsTheTextAfterTheSlashesUpToThePath) {
    // The host is copied into a caller's buffer of kHttpLineField bytes.
    char host[kHttpLineField];
    EXPECT_EQ(0, HttpHostFromUrl("http://www.example.com/a/b", host, sizeof(host)));
    EXPECT_STREQ("www.example.com", host);
    // The host runs from the slashes to the first following slash or the end of the URL, so a port
    // stays in the host text.
    EXPECT_EQ(0, HttpHostFromUrl("https://h:8080", host, sizeof(host)));
    EXPECT_STREQ("h:8080", host);
    // Without "//" the URL is refused as bad.
    EXPECT_EQ(kHttpBadUrl, HttpHostFromUrl("www.example.com/x", host, sizeof(host)));

    // The host field holds 259 characters: one more is refused, not cut.
    const std::string longest = "http://" + std::string(259, 'h') + "/x";
    EXPECT_EQ(0, HttpHostFromUrl(longest.c_str(), host, sizeof(host)));
    EXPECT_EQ(259u, strlen(host));
    const std::string tooLong = "http://" + std::string(260, 'h') + "/x";
    // One character too many gives kHttpNoConnection, the code Get also returns for such a host,
    // and leaves host empty.
    EXPECT_EQ(kHttpNoConnection, HttpHostFromUrl(tooLong.c_str(), host, sizeof(host)));
    EXPECT_STREQ("", host);
}

TEST(HttpUrl, OnlyUrlsThatFitOneRequestLineAreSendable) {
    EXPECT_TRUE(HttpUrlIsSendable("http://h/x"));
    EXPECT_FALSE(HttpUrlIsSendable("h/x"));
    EXPECT_FALSE(HttpUrlIsSendable("http://h/a b"));
    EXPECT_FALSE(HttpUrlIsSendable("http://h/x\r\nInjected: 1"));
    const std::string prefix = "http://h/";
    // The 9-character prefix plus padding makes 1039 characters, which fits; 1040 does not.
    EXPECT_TRUE(HttpUrlIsSendable((prefix + std::string(1039 - prefix.size(), 'p')).c_str()));
    EXPECT_FALSE(HttpUrlIsSendable((prefix + std::string(1040 - prefix.size(), 'p')).c_str()));
}

TEST(HttpUrl, LocationsResolveAgainstTheUrlAskedFor) {
    const struct {
        const char* base;
        const char* location;
        const char* expected;
    } cases[] = {
        {"http://h/a/b?q=1", "http://other/x", "http://other/x"},
        {"http://h/a/b", "HTTPS://other/x", "HTTPS://other/x"},
        {"http://h/a/b", "//other/x", "http://other/x"},
        {"http://h/a/b?q=/z", "/x", "http://h/x"},
        {"http://h/a/b?q=/z", "c", "http://h/a/c"},
        {"http://h", "c", "http://h/c"},
        {"http://h/", "c?d", "http://h/c?d"},
    };
    for (const auto& c : cases) {
        char out[kHttpUrlField];
        ASSERT_EQ(0, HttpResolveLocation(c.base, c.location, strlen(c.location), out, sizeof(out))) << c.location;
        EXPECT_STREQ(c.expected, out) << c.base << " + " << c.location;
    }
}

TEST(HttpUrl, ATargetThatDoesNotFitIsRefusedNotCut) {
    char out[kHttpUrlField];
    const std::string target = "http://h/" + std::string(1031, 'x');   // 1040 characters
    EXPECT_EQ(kHttpBadUrl, HttpResolveLocation("http://h/", target.data(), target.size(), out, sizeof(out)));
    EXPECT_STREQ("", out);
    const std::string relative(1030, 'y');   // fits alone, not after the base's folder
    EXPECT_EQ(kHttpBadUrl, HttpResolveLocation("http://h/dir/", relative.data(), relative.size(), out, sizeof(out)));
    // A space in the target is refused, as it is in a sendable URL.
    EXPECT_EQ(kHttpBadUrl, HttpResolveLocation("http://h/", "/a b", 4, out, sizeof(out)));
}

TEST(HttpFormatLine, ALineThatDoesNotFitIsRefused) {
    char line[kHttpLineField];
    // "Host: " (6) + 251 + CRLF (2) = 259 characters, which fills the 260-byte field together with
    // its zero. One character more is refused, and line is left empty.
    EXPECT_TRUE(HttpFormatLine(line, sizeof(line), "Host: %s\r\n", std::string(251, 'h').c_str()));
    EXPECT_EQ(259u, strlen(line));
    EXPECT_FALSE(HttpFormatLine(line, sizeof(line), "Host: %s\r\n", std::string(252, 'h').c_str()));
    EXPECT_STREQ("", line);
}

}  // namespace
