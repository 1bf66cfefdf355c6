/*
 * Checks that UpdateCheckRecord keeps its check time as eight little-endian bytes at offset 264
 * after 264 zeroed bytes, and how confirming the automatic-check choice rewrites that time.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "../../framework/net/update_record.h"

namespace {

TEST(UpdateCheckRecord, TimeIsALittleEndianSignedCountAtOffset264) {
    UpdateCheckRecord record = {};
    record.lastCheckTime = kAutomaticCheckOff;
    unsigned char bytes[272];
    memcpy(bytes, &record, sizeof(bytes));
    for (int i = 264; i < 272; ++i) EXPECT_EQ(0xFF, bytes[i]) << i;
    for (int i = 0; i < 264; ++i) EXPECT_EQ(0, bytes[i]) << i;
    // Every byte differs, so 0x08 at 264 and 0x01 at 271 prove the low byte comes first.
    record.lastCheckTime = 0x0102030405060708LL;
    memcpy(bytes, &record, sizeof(bytes));
    EXPECT_EQ(0x08, bytes[264]);
    EXPECT_EQ(0x01, bytes[271]);
}

// Per the cases, a checked box turns any negative time into 0 and keeps a time of 0 or more, while
// an unchecked box always yields -1.
TEST(AutomaticCheckTimeAfterOk, CheckedSwitchesOnWithoutLosingTheLastCheck) {
    struct Case { int64_t before; bool checked; int64_t after; } cases[] = {
        {-1, true, 0},                 // switched on: the next start checks at once
        {-1, false, -1},
        {0, true, 0},
        {1700000000, true, 1700000000},
        {1700000000, false, -1},
        {0, false, -1},
        {-5, true, 0},                 // a damaged negative time shows as off: checking turns it on
    };
    for (const Case& c : cases) EXPECT_EQ(c.after, AutomaticCheckTimeAfterOk(c.before, c.checked)) << c.before;
    EXPECT_TRUE(AutomaticCheckOn(0));
    EXPECT_FALSE(AutomaticCheckOn(-1));
}

}  // namespace
