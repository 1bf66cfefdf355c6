/*
 * Tests the version helpers: reading three numbers from a fetched document, comparing them with
 * the installed version, keeping the announced text in the record's fixed field, and deciding when
 * the daily automatic check is due.
 */
#include "framework/net/update_version.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Per the cases, leading whitespace and signs are accepted and anything after the third number is
// ignored. A missing number, a space before a dot, a leading letter or a value above INT32_MAX
// fails.
TEST(UpdateVersion, ReadsThreeNumbersFromTheStartOfTheDocument) {
    const struct {
        const char* text;
        bool ok;
        int32_t major, minor, build;
    } cases[] = {
        {"2.1.5", true, 2, 1, 5},
        {"2.1.5 (beta)", true, 2, 1, 5},
        {"  10.0.123\r\nnotes", true, 10, 0, 123},
        {"1.-2.+3", true, 1, -2, 3},
        {"2.1", false, 0, 0, 0},
        {"2.1.", false, 0, 0, 0},
        {"2 .1.5", false, 0, 0, 0},
        {"v2.1.5", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"2147483647.0.0", true, INT32_MAX, 0, 0},
        {"2147483648.0.0", false, 0, 0, 0},
        {"99999999999999999999.1.1", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        ProgramVersion v;
        // 77 marks untouched fields, so a failed read can be told apart from one that wrote zeros.
        v.major = v.minor = v.build = 77;
        EXPECT_EQ(c.ok, ParseVersionText(c.text, &v)) << c.text;
        if (c.ok) {
            EXPECT_EQ(c.major, v.major) << c.text;
            EXPECT_EQ(c.minor, v.minor) << c.text;
            EXPECT_EQ(c.build, v.build) << c.text;
        } else {
            EXPECT_EQ(77, v.major) << c.text;   // a failed read leaves the caller's numbers
        }
    }
}

TEST(UpdateVersion, AnyDifferenceIsAnotherVersion) {
    const ProgramVersion installed{1, 2, 3};
    EXPECT_FALSE(IsOtherVersion({1, 2, 3}, installed));
    EXPECT_TRUE(IsOtherVersion({1, 2, 4}, installed));
    EXPECT_TRUE(IsOtherVersion({1, 1, 9}, installed));   // lower counts too
    EXPECT_TRUE(IsOtherVersion({2, 2, 3}, installed));
}

TEST(UpdateVersion, StoredTextKeeps259CharactersAndComparesOnThem) {
    UpdateCheckRecord record;
    // Filling with 0x5A makes every byte the store leaves alone visible afterwards.
    memset(&record, 0x5A, sizeof(record));
    const std::string longText = "2.0.0 " + std::string(400, 'n');
    StoreVersionText(&record, longText.c_str());
    EXPECT_EQ(longText.substr(0, 259), std::string(record.lastVersion));
    EXPECT_EQ(0, record.lastVersion[259]);
    EXPECT_EQ(0x5A5A5A5A5A5A5A5A, (uint64_t)record.lastCheckTime);   // only the text is written

    // The same long document seen again is the one already announced.
    EXPECT_TRUE(IsAnnouncedText(record, longText.c_str()));
    // The change sits at index 300, past the 259 stored characters, so the text still matches.
    const std::string changedLate = longText.substr(0, 300) + "X";
    EXPECT_TRUE(IsAnnouncedText(record, changedLate.c_str()));
    std::string changedEarly = longText;
    // Index 100 lies inside the stored part, so this text counts as new.
    changedEarly[100] = 'X';
    EXPECT_FALSE(IsAnnouncedText(record, changedEarly.c_str()));
}

TEST(UpdateVersion, ShortTextsCompareWhole) {
    UpdateCheckRecord record = {};
    StoreVersionText(&record, "2.0.0");
    EXPECT_TRUE(IsAnnouncedText(record, "2.0.0"));
    // With short texts, the trailing space or the missing last digit falls within the stored
    // length and breaks the match.
    EXPECT_FALSE(IsAnnouncedText(record, "2.0.0 "));
    EXPECT_FALSE(IsAnnouncedText(record, "2.0."));
    StoreVersionText(&record, "1.0");
    EXPECT_STREQ("1.0", record.lastVersion);
    // "2.0.0" had '0' at index 4; after "1.0" and its terminator at 3, that byte must be zero.
    EXPECT_EQ(0, record.lastVersion[4]);   // the tail of the longer text is cleared
}

TEST(UpdateVersion, AStoredFieldWithoutTerminatorEndsAt259) {
    UpdateCheckRecord record;
    memset(record.lastVersion, 'a', sizeof(record.lastVersion));
    // All bytes are 'a', so the field reads as its first 259 characters: equal texts of 259 or
    // more match, and a 258-character one does not.
    EXPECT_TRUE(IsAnnouncedText(record, std::string(259, 'a').c_str()));
    EXPECT_TRUE(IsAnnouncedText(record, std::string(300, 'a').c_str()));
    EXPECT_FALSE(IsAnnouncedText(record, std::string(258, 'a').c_str()));
}

// The check is due only when more than 86400 seconds have passed; -1 means off, and a time ahead
// of now is never due.
TEST(UpdateVersion, TheAutomaticCheckIsDueAfterMoreThanADay) {
    const int64_t now = 1750000000;
    const struct {
        int64_t last;
        bool due;
    } cases[] = {
        {0, true},                     // never checked
        {-1, false},                   // switched off
        {now - 86400, false},
        {now - 86401, true},
        {now, false},
        {now + 5000, false},           // clock set back
        {INT64_MIN, true},             // damaged record: the difference overflows
        {INT64_MAX, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.due, IsUpdateCheckDue(c.last, now)) << c.last;
}

// Byte 0 starts the text, byte 260 lies past the text field and stays zero, and the time fills
// bytes 264 to 271 low byte first.
TEST(UpdateCheckRecordLayout, FieldsSitAtTheirStoredOffsets) {
    UpdateCheckRecord record = {};
    StoreVersionText(&record, "1.2.3");
    record.lastCheckTime = 0x0102030405060708;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&record);
    EXPECT_EQ('1', bytes[0]);
    EXPECT_EQ(0, bytes[260]);
    EXPECT_EQ(0x08, bytes[264]);   // little-endian
    EXPECT_EQ(0x01, bytes[271]);
}

}  // namespace
