/*
 * Tests CByteArray, a growable byte buffer with a size, a capacity and a growth step. A negative
 * step doubles the capacity, a positive step adds itself, and an empty array starts from the step
 * or from sixteen. Other tests cover empty appends that do nothing, SetCapacity cutting the size
 * or freeing the storage, SetSize filling new bytes with zeros, Clear keeping the storage, and a
 * request too large for an int32 being refused.
 */
#include "framework/net/byte_array.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Text(const CByteArray& a) { return std::string(reinterpret_cast<const char*>(a.Data()), a.Size()); }

TEST(ByteArray, AppendGrowsByDoublingFromTheCapacityItHas) {
    // The constructor takes a start capacity and a growth step; a step of -1 means doubling.
    CByteArray a(4, -1);
    ASSERT_TRUE(a.Append("abc", 3));
    EXPECT_EQ(4, a.Capacity());
    // 3 + 5 = 8 bytes exactly fill the doubled capacity of 8.
    ASSERT_TRUE(a.Append("defgh", 5));
    EXPECT_EQ(8, a.Size());
    EXPECT_EQ(8, a.Capacity());
    // The ninth byte doubles the capacity again, to 16.
    ASSERT_TRUE(a.Append("i", 1));
    EXPECT_EQ(16, a.Capacity());
    EXPECT_EQ("abcdefghi", Text(a));
}

TEST(ByteArray, AnEmptyArrayStartsFromTheGrowthStepOrSixteen) {
    CByteArray stepped(0, 10);
    ASSERT_TRUE(stepped.Append("0123456789abc", 13));
    // With a step of 10, 13 bytes need more than the first 10, so the capacity grows once by the
    // step, to 20.
    EXPECT_EQ(20, stepped.Capacity());   // from the step, then adding the step

    CByteArray doubling;
    ASSERT_TRUE(doubling.Append("x", 1));
    EXPECT_EQ(16, doubling.Capacity());

    // A step of zero must not leave the growth loop spinning.
    CByteArray zero(0, 0);
    ASSERT_TRUE(zero.Append("0123456789abcdefg", 17));
    // With a step of 0, 17 bytes end at a capacity of 32, the same result as doubling from
    // sixteen.
    EXPECT_EQ(32, zero.Capacity());
}

TEST(ByteArray, NothingOrNoDataAppendsNothing) {
    CByteArray a;
    EXPECT_TRUE(a.Append(nullptr, 5));
    EXPECT_TRUE(a.Append("abc", 0));
    EXPECT_TRUE(a.Append("abc", -3));
    EXPECT_EQ(0, a.Size());
    EXPECT_EQ(0, a.Capacity());
}

TEST(ByteArray, CapacityBelowTheSizeCutsTheSizeAndZeroFrees) {
    CByteArray a;
    ASSERT_TRUE(a.Append("abcdef", 6));
    ASSERT_TRUE(a.SetCapacity(3, 7));
    EXPECT_EQ("abc", Text(a));
    EXPECT_EQ(7, a.Growth());
    ASSERT_TRUE(a.SetCapacity(0, -1));
    EXPECT_EQ(0, a.Size());
    EXPECT_EQ(0, a.Capacity());
    EXPECT_EQ(nullptr, a.Data());
    ASSERT_TRUE(a.Append("z", 1));   // usable again after being freed
    EXPECT_EQ("z", Text(a));
}

TEST(ByteArray, SetSizeZeroesTheNewBytesAndClearKeepsTheStorage) {
    CByteArray a;
    ASSERT_TRUE(a.Append("ab", 2));
    ASSERT_TRUE(a.SetSize(5));
    EXPECT_EQ(std::string("ab\0\0\0", 5), Text(a));
    const int32_t capacity = a.Capacity();
    a.Clear();
    EXPECT_EQ(0, a.Size());
    EXPECT_EQ(capacity, a.Capacity());
    // Clear resets only the size, so the old bytes can still be read through At.
    EXPECT_EQ('b', *a.At(1));
}

TEST(ByteArray, ARequestBeyondWhatAnInt32HoldsFailsAndChangesNothing) {
    CByteArray a;
    ASSERT_TRUE(a.Append("abc", 3));
    // 3 + INT32_MAX does not fit an int32, so the append fails and leaves the content as it was.
    EXPECT_FALSE(a.Append("x", INT32_MAX));
    EXPECT_EQ("abc", Text(a));
}

}  // namespace
