/*
 * Tests CheckArchive and HasProductEntry against FakeArchive, an in-memory ArchiveSource. Each
 * FakeEntry holds what the archive's directory reports (name, size, whether the name was complete)
 * and whether reading its bytes succeeds. Entry chooses the current entry and Read hands back that
 * entry's bytes, counting each call so tests can tell whether anything was read. The tests check
 * the plan built from a good archive and that any single damaged, duplicated or oversized entry
 * makes the whole archive fail.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../framework/backup/archive_check.h"

namespace {

// An archive in memory: each entry with what its directory says and what reading gives.
struct FakeEntry {
    std::string name;
    std::string bytes;
    // UINT64_MAX means "report the size of bytes"; any other value is reported as the directory
    // size, so a case can declare a size that disagrees with the real bytes.
    uint64_t declared = UINT64_MAX;   // directory size; default: the bytes' size
    bool readable = true;             // false: checksum or data broken
    // false reports the name as one the reader had to cut short.
    bool nameComplete = true;
};

class FakeArchive : public ArchiveSource {
public:
    // A count of -2 reports the real number of entries; any other value, such as -1 or one above
    // kMaxArchiveEntries, is returned unchanged to fake an unreadable or oversized directory.
    explicit FakeArchive(std::vector<FakeEntry> entries, long count = -2) : entries_(std::move(entries)), count_(count) {}
    long EntryCount() override { return count_ == -2 ? static_cast<long>(entries_.size()) : count_; }
    // Sets current_ so the next Read returns this entry's bytes. dosDate is 0x5A210000 plus the
    // index, so each plan entry can be checked for its own date: index 1 gives 0x5A210001.
    bool Entry(long index, ArchiveEntryInfo* info) override {
        if (index < 0 || index >= static_cast<long>(entries_.size())) return false;
        current_ = index;
        const FakeEntry& e = entries_[index];
        info->name = e.name;
        info->nameComplete = e.nameComplete;
        info->size = e.declared == UINT64_MAX ? e.bytes.size() : e.declared;
        info->dosDate = 0x5A210000u + static_cast<uint32_t>(index);
        return true;
    }
    // Fails for an unreadable entry and for any size other than the real byte count, which is how
    // a wrong declared size, e.g. 2 for "abc", turns into a failed read.
    bool Read(unsigned char* out, uint64_t size) override {
        ++reads;
        const FakeEntry& e = entries_[current_];
        if (!e.readable || size != e.bytes.size()) return false;
        if (size) memcpy(out, e.bytes.data(), size);
        return true;
    }
    int reads = 0;

private:
    std::vector<FakeEntry> entries_;
    long count_;
    long current_ = -1;
};

const std::string kProduct = "Plexaro";
// Keep patterns come before the zero byte (none here) and a version string after it; the explicit
// length 6 keeps the embedded zero in the string.
const std::string kProductEntry = std::string("\0" "1.0.0", 6);

TEST(CheckArchive, PlansEveryEntryButTheProductsInOrderWithItsBytes) {
    FakeArchive archive({{kProduct, kProductEntry}, {"Options.dcf", "options"}, {"FAV0.dcf", "fav"},
                         {"x/name.dcf", "sub"}, {"x/", ""}});
    ArchivePlan plan;
    ASSERT_EQ(ArchiveCheck::Ok, CheckArchive(archive, kProduct, &plan));
    EXPECT_EQ("", plan.keepPatterns);
    // Five entries minus the product entry leave four; the "x/" entry stays as a folder.
    ASSERT_EQ(4u, plan.entries.size());
    EXPECT_EQ("Options.dcf", plan.entries[0].relativePath);
    EXPECT_EQ("options", std::string(plan.entries[0].data.begin(), plan.entries[0].data.end()));
    EXPECT_EQ(0x5A210001u, plan.entries[0].dosDate);
    EXPECT_EQ("FAV0.dcf", plan.entries[1].relativePath);
    // Forward slashes in archive names become backslashes in relativePath.
    EXPECT_EQ("x\\name.dcf", plan.entries[2].relativePath);
    EXPECT_FALSE(plan.entries[2].folder);
    EXPECT_EQ("x", plan.entries[3].relativePath);
    EXPECT_TRUE(plan.entries[3].folder);
    EXPECT_EQ(5, archive.reads) << "every entry is read, the product entry too";
}

TEST(CheckArchive, TakesTheKeepPatternsUpToTheZeroByte) {
    // The explicit length 22 keeps the zero byte that ends the patterns, followed by the version.
    FakeArchive archive({{"a.dcf", "a"}, {kProduct, std::string("*.ini;keep\\*.txt\0" "2.3.4", 22)}});
    ArchivePlan plan;
    ASSERT_EQ(ArchiveCheck::Ok, CheckArchive(archive, kProduct, &plan));
    EXPECT_EQ("*.ini;keep\\*.txt", plan.keepPatterns);
    ASSERT_EQ(1u, plan.entries.size());
}

TEST(CheckArchive, KeepPatternsWithoutAZeroByteEndWithTheEntry) {
    FakeArchive archive({{kProduct, "*.ini"}});
    ArchivePlan plan;
    ASSERT_EQ(ArchiveCheck::Ok, CheckArchive(archive, kProduct, &plan));
    EXPECT_EQ("*.ini", plan.keepPatterns);
}

TEST(CheckArchive, RefusedNamesStayInThePlanWithoutATarget) {
    // Refused names still take their place in the plan but with an empty relativePath;
    // "C:/Options.dcf" only loses its drive prefix and is kept.
    FakeArchive archive({{kProduct, kProductEntry}, {"../evil.dcf", "e"}, {"C:\\..\\x", "e"}, {"NUL", "n"},
                         {"C:/Options.dcf", "o"}, {std::string(1023, 'a'), "cut", UINT64_MAX, true, false}});
    ArchivePlan plan;
    ASSERT_EQ(ArchiveCheck::Ok, CheckArchive(archive, kProduct, &plan));
    ASSERT_EQ(5u, plan.entries.size());
    EXPECT_EQ("", plan.entries[0].relativePath);
    EXPECT_EQ("", plan.entries[1].relativePath);
    EXPECT_EQ("", plan.entries[2].relativePath);
    EXPECT_EQ("Options.dcf", plan.entries[3].relativePath);
    EXPECT_EQ("", plan.entries[4].relativePath) << "a name the reader had to cut is never used";
}

struct DamageCase {
    const char* what;
    std::vector<FakeEntry> entries;
    ArchiveCheck expected;
};

TEST(CheckArchive, AnyFaultRejectsTheWholeArchive) {
    const std::string big(1000, 'b');
    const DamageCase cases[] = {
        {"no product entry", {{"Options.dcf", "o"}}, ArchiveCheck::NoProduct},
        {"product in another case", {{"PLEXARO", kProductEntry}, {"a.dcf", "a"}}, ArchiveCheck::NoProduct},
        {"product name cut", {{kProduct, kProductEntry, UINT64_MAX, true, false}}, ArchiveCheck::NoProduct},
        {"bad checksum", {{kProduct, kProductEntry}, {"a.dcf", "a", UINT64_MAX, false}}, ArchiveCheck::Damaged},
        {"bad checksum in the product entry", {{kProduct, kProductEntry, UINT64_MAX, false}}, ArchiveCheck::Damaged},
        {"bad checksum in a refused entry", {{kProduct, kProductEntry}, {"../a", "a", UINT64_MAX, false}},
         ArchiveCheck::Damaged},
        {"declared size wrong", {{kProduct, kProductEntry}, {"a.dcf", "abc", 2}}, ArchiveCheck::Damaged},
        {"entry over the cap", {{kProduct, kProductEntry}, {"a.dcf", "", kMaxEntryBytes + 1}}, ArchiveCheck::Damaged},
        {"product entry too long", {{kProduct, std::string(2600, ';')}}, ArchiveCheck::Damaged},
        {"same file twice", {{kProduct, kProductEntry}, {"a.dcf", "1"}, {"a.dcf", "2"}}, ArchiveCheck::Damaged},
        {"same file in other case and separators",
         {{kProduct, kProductEntry}, {"x/A.dcf", "1"}, {"X\\a.DCF", "2"}}, ArchiveCheck::Damaged},
        {"same file after cleaning", {{kProduct, kProductEntry}, {"a.dcf", "1"}, {"C:\\a.dcf", "2"}},
         ArchiveCheck::Damaged},
        {"product entry twice", {{kProduct, kProductEntry}, {kProduct, kProductEntry}}, ArchiveCheck::Damaged},
    };
    for (const DamageCase& c : cases) {
        FakeArchive archive(c.entries);
        ArchivePlan plan;
        // The plan starts out non-empty, so each case runs with entries already present.
        plan.entries.resize(3);
        EXPECT_EQ(c.expected, CheckArchive(archive, kProduct, &plan)) << c.what;
    }
}

TEST(CheckArchive, BoundsTheWholeArchiveAndItsEntryCount) {
    std::vector<FakeEntry> entries = {{kProduct, kProductEntry}};
    // Five entries of 15 MiB each are each under the entry cap, together over the archive's.
    for (int i = 0; i < 5; ++i) entries.push_back({"f" + std::to_string(i), "", 15u * 1024 * 1024});
    FakeArchive archive(entries);
    ArchivePlan plan;
    EXPECT_EQ(ArchiveCheck::Damaged, CheckArchive(archive, kProduct, &plan));
    EXPECT_EQ(0, archive.reads) << "refused before anything is read";

    // One entry over kMaxArchiveEntries is refused by its count alone.
    FakeArchive many({{kProduct, kProductEntry}}, kMaxArchiveEntries + 1);
    EXPECT_EQ(ArchiveCheck::Damaged, CheckArchive(many, kProduct, &plan));
    // A count of -1 stands for a directory that could not be read.
    FakeArchive unreadable({{kProduct, kProductEntry}}, -1);
    EXPECT_EQ(ArchiveCheck::Damaged, CheckArchive(unreadable, kProduct, &plan));
}

TEST(HasProductEntry, FindsOnlyTheExactName) {
    FakeArchive ours({{"a.dcf", "a"}, {kProduct, kProductEntry}});
    EXPECT_TRUE(HasProductEntry(ours, kProduct));
    // Neither a longer name nor a different case counts as the product entry.
    FakeArchive other({{"Plexaro2", ""}, {"plexaro", ""}});
    EXPECT_FALSE(HasProductEntry(other, kProduct));
}

}  // namespace
