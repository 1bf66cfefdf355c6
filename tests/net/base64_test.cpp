/*
 * Tests Base64Encode, whose result is a buffer the caller releases with free. The cases cover "="
 * padding for a last group of one or two bytes, a CRLF after each 76 output characters, a negative
 * length meaning the input is a zero-terminated text, and a null result for empty input.
 */
#include "framework/net/base64.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::string Encode(const std::string& bytes) {
    // The encoder's buffer is released with free when `out` goes away. A null result becomes
    // "<null>", so a failed encode shows up in the comparison instead of crashing.
    std::unique_ptr<char, decltype(&free)> out(Base64Encode(bytes.data(), static_cast<int>(bytes.size())), &free);
    return out ? std::string(out.get()) : std::string("<null>");
}

TEST(Base64, PadsTheLastGroup) {
    const struct { const char* in; const char* out; } cases[] = {
        {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"Aladdin:open sesame", "QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
        {"\xff\xfe\xfd", "//79"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.out, Encode(c.in)) << c.in;
}

TEST(Base64, BreaksTheLineAfterEvery76Characters) {
    // 57 bytes are 19 full groups, which make 76 characters, then the CRLF, for 78 in all. 58
    // bytes put "YQ==" after the break, for 82, and add no break at the end.
    const std::string full = Encode(std::string(57, 'a'));
    ASSERT_EQ(78u, full.size());
    EXPECT_EQ("\r\n", full.substr(76));

    const std::string more = Encode(std::string(58, 'a'));
    ASSERT_EQ(82u, more.size());
    EXPECT_EQ("\r\n", more.substr(76, 2));
    EXPECT_EQ("YQ==", more.substr(78));
    EXPECT_EQ(std::string::npos, more.find("\r\n", 78));
}

TEST(Base64, ANegativeLengthEncodesTheTextAndEmptyInputGivesNull) {
    char* text = Base64Encode("user:pw", -1);
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("dXNlcjpwdw==", text);
    free(text);
    EXPECT_EQ(nullptr, Base64Encode("", -1));
    EXPECT_EQ(nullptr, Base64Encode("abc", 0));
}

}  // namespace
