/*
 * Checks CGrowableList<T>, an array that manages its own storage. Capacity begins at 16 and
 * doubles unless a fixed step is given, Insert returns the index it used, positions out of range
 * append, and empty or impossible insertions return -1 and leave the list unchanged. Copies taken
 * from the list's own elements, Remove with bad ranges, and Clear keeping its storage are covered
 * too. Contents turns Data() and Count() into a vector, so whole lists can be compared at once.
 */
#include "framework/core/growable_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An empty list has a null Data() and a Count() of 0, which gives an empty vector.
template <typename T>
std::vector<T> Contents(const CGrowableList<T>& list) {
    return std::vector<T>(list.Data(), list.Data() + list.Count());
}

// Appends 0 to n-1, so in a fresh list each value equals its index.
CGrowableList<int>* Filled(CGrowableList<int>* list, int n) {
    for (int i = 0; i < n; ++i) list->Append(i);
    return list;
}

TEST(GrowableList, StartsEmptyWithoutStorage) {
    CGrowableList<int> list;
    EXPECT_EQ(0, list.Count());
    EXPECT_EQ(0, list.Capacity());
    EXPECT_EQ(nullptr, list.Data());
}

TEST(GrowableList, CapacityStartsAt16AndDoubles) {
    struct Step { int count; int capacity; };
    // Each step gives the count reached and the capacity expected then: the first element
    // allocates 16, and the 17th, 33rd and 65th each double it.
    const Step steps[] = {{1, 16}, {16, 16}, {17, 32}, {32, 32}, {33, 64}, {65, 128}};
    CGrowableList<int> list;
    int appended = 0;
    for (const Step& s : steps) {
        while (appended < s.count) list.Append(appended++);
        EXPECT_EQ(s.capacity, list.Capacity()) << "after " << s.count;
    }
    for (int i = 0; i < list.Count(); ++i) ASSERT_EQ(i, list[i]);
}

// The constructor's step of 5 replaces doubling after the first 16. The 17th element raises
// capacity from 16 to 21; five more appends make 22 elements, so 21 becomes 26.
TEST(GrowableList, PositiveGrowthStepAddsThatMany) {
    CGrowableList<int> list(5);
    Filled(&list, 16);
    EXPECT_EQ(16, list.Capacity());
    list.Append(16);
    EXPECT_EQ(21, list.Capacity());
    Filled(&list, 5);
    EXPECT_EQ(26, list.Capacity());
}

// Capacity climbs 16, 32, 64 until the 40 elements fit, and Insert returns position 0.
TEST(GrowableList, BlockInsertRaisesCapacityUntilItFits) {
    CGrowableList<int> list;
    std::vector<int> block(40, 7);
    EXPECT_EQ(0, list.Insert(0, block.data(), 40));
    EXPECT_EQ(64, list.Capacity());
    EXPECT_EQ(block, Contents(list));
}

TEST(GrowableList, InsertMovesTheTailUp) {
    CGrowableList<int> list;
    Filled(&list, 5);
    const int two[] = {100, 101};
    EXPECT_EQ(2, list.Insert(2, two, 2));
    EXPECT_EQ((std::vector<int>{0, 1, 100, 101, 2, 3, 4}), Contents(list));
    const int front = -1;
    EXPECT_EQ(0, list.Insert(0, &front));
    EXPECT_EQ(-1, list[0]);
}

// Positions past the end and negative ones both append: 99 puts 50 at index 3, then -5 puts 60 at
// index 4.
TEST(GrowableList, OutOfRangePositionAppends) {
    CGrowableList<int> list;
    Filled(&list, 3);
    const int a = 50, b = 60;
    EXPECT_EQ(3, list.Insert(99, &a));
    EXPECT_EQ(4, list.Insert(-5, &b));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 50, 60}), Contents(list));
}

// A count of zero or below returns -1 before any storage is allocated, so capacity stays 0.
TEST(GrowableList, InsertOfNothingFailsAndChangesNothing) {
    CGrowableList<int> list;
    const int a = 1;
    EXPECT_EQ(-1, list.Insert(0, &a, 0));
    EXPECT_EQ(-1, list.Insert(0, &a, -3));
    EXPECT_EQ(0, list.Count());
    EXPECT_EQ(0, list.Capacity());
}

TEST(GrowableList, InsertThatCannotGrowLeavesTheListUnchanged) {
    struct Big { char bytes[260]; };
    CGrowableList<Big> list;
    Big one = {};
    one.bytes[0] = 'x';
    list.Append(one);
    // Far more than the storage can address: the insertion must fail before any copy.
    EXPECT_EQ(-1, list.Insert(1, &one, 10000000));
    EXPECT_EQ(1, list.Count());
    EXPECT_EQ(16, list.Capacity());
    EXPECT_EQ('x', list[0].bytes[0]);
}

// Appending or inserting an element of the list itself: the source must be read before
// the storage is reallocated (full list) or the tail moved over it (room left).
TEST(GrowableList, ElementsOfTheListItselfAreCopiedWhole) {
    // Worked, for "block at full capacity": the list holds 1000 to 1015, and 1002 to 1005 are
    // inserted at 3, giving 1000, 1001, 1002, 1002, 1003, 1004, 1005, 1003 and so on. The 20
    // elements need new storage while the source still points into the old.
    struct Case {
        const char* what;
        int count;      // elements before the insertion; 16 fills the first storage
        int position;   // where the copy goes; -1 appends
        int source;     // first element copied
        int n;
    } cases[] = {
        {"append at full capacity", 16, -1, 0, 1},
        {"append the last at full capacity", 16, -1, 15, 1},
        {"block at full capacity", 16, 3, 2, 4},
        {"insert before its source", 5, 0, 2, 2},
        {"insert over its source", 5, 3, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGrowableList<int> list;
        for (int i = 0; i < c.count; ++i) list.Append(1000 + i);
        std::vector<int> expected = Contents(list);
        // For "insert over its source", the copied pair 1002, 1003 straddles position 3, so the
        // result must be 1000, 1001, 1002, 1002, 1003, 1003, 1004.
        const std::vector<int> copied(expected.begin() + c.source, expected.begin() + c.source + c.n);
        // A position of -1 means append, so the expected index is then the old count.
        const int at = c.position < 0 ? c.count : c.position;
        expected.insert(expected.begin() + at, copied.begin(), copied.end());
        // A single append goes through Append, so the full-capacity cases pass a reference into
        // the very storage that is about to be replaced.
        if (c.n == 1 && c.position < 0)
            EXPECT_EQ(at, list.Append(list[c.source]));
        else
            EXPECT_EQ(at, list.Insert(c.position, &list[c.source], c.n));
        EXPECT_EQ(expected, Contents(list));
    }
}

struct RemoveCase {
    int position;
    int n;
    std::vector<int> after;
};

// Only a range lying wholly inside the list is removed. A negative position, a count of zero or
// below, or a range past the end removes nothing and is not clamped; e.g. (3, 3) on five elements
// keeps all five.
TEST(GrowableList, RemoveMovesTheTailDownOrDoesNothing) {
    const RemoveCase cases[] = {
        {0, 1, {1, 2, 3, 4}},
        {1, 3, {0, 4}},
        {4, 1, {0, 1, 2, 3}},
        {0, 5, {}},
        {-1, 1, {0, 1, 2, 3, 4}},   // negative position
        {2, 0, {0, 1, 2, 3, 4}},    // nothing to remove
        {2, -2, {0, 1, 2, 3, 4}},
        {3, 3, {0, 1, 2, 3, 4}},    // runs past the end
        {5, 1, {0, 1, 2, 3, 4}},
    };
    for (const RemoveCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << "," << c.n);
        CGrowableList<int> list;
        Filled(&list, 5);
        list.Remove(c.position, c.n);
        EXPECT_EQ(c.after, Contents(list));
    }
}

// 20 appends grow the capacity to 32. Clear resets only the count, and the next Append reuses that
// storage.
TEST(GrowableList, ClearKeepsStorageForReuse) {
    CGrowableList<int> list;
    Filled(&list, 20);
    list.Clear();
    EXPECT_EQ(0, list.Count());
    EXPECT_EQ(32, list.Capacity());
    list.Append(9);
    EXPECT_EQ((std::vector<int>{9}), Contents(list));
}

}  // namespace
