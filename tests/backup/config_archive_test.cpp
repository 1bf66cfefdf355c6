// The configuration archive's file work in this process: what a backup writes and when it
// says it failed, and which chosen files a restore accepts.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <map>

// iowin32.h relies on the OF macro that the other two headers bring.
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <minizip/iowin32.h>

#include "../../framework/backup/config_archive.h"
#include "../../framework/core/application.h"
#include "../support/temp_folder.h"
#include "../support/zip_builder.h"

namespace {

// The system's file functions with faults on demand: writes beyond a byte budget fail (a
// full disk), or the final close fails (a lost network share).
struct FaultyIo {
    // io is the table handed to the archive writer; system holds the unchanged Win32 functions
    // that the fault functions forward to.
    zlib_filefunc64_def io;
    zlib_filefunc64_def system;
    // Total bytes accepted across all writes; UINT64_MAX means no limit.
    uint64_t budget = UINT64_MAX;
    // Counts accepted writes only; after a fault-free run it is the size of the whole archive, and
    // the full-disk budgets are cut from it.
    uint64_t written = 0;
    bool failClose = false;
};
// The callbacks ignore their opaque pointer and reach their state through this global, so only one
// FaultyIo can be in use at a time; TearDown clears it.
FaultyIo* g_faulty = nullptr;

// A write that would pass the budget is refused whole and writes nothing, returning 0. With a
// budget of 20, writes of 15 and then 10 leave the second refused and written at 15.
uLong ZCALLBACK FaultyWrite(voidpf opaque, voidpf stream, const void* buf, uLong size) {
    (void)opaque;
    FaultyIo& f = *g_faulty;
    if (f.written + size > f.budget) return 0;
    f.written += size;
    return f.system.zwrite_file(f.system.opaque, stream, buf, size);
}
// The real file is always closed first so no handle stays open; only then is the result replaced
// by -1 when the fault is asked for.
int ZCALLBACK FaultyClose(voidpf opaque, voidpf stream) {
    (void)opaque;
    const int closed = g_faulty->system.zclose_file(g_faulty->system.opaque, stream);
    return g_faulty->failClose ? -1 : closed;
}

// For each test, points the application's data folder, product name and version at a temporary
// folder and fixed values. The saved values are restored afterwards so other tests see the
// originals.
class ConfigArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        CApplication& app = App();
        memcpy(savedFolder_, app.perUserDataFolder, sizeof(savedFolder_));
        memcpy(savedProduct_, app.productName, sizeof(savedProduct_));
        saved_[0] = app.versionMajor, saved_[1] = app.versionMinor, saved_[2] = app.versionRelease;
        data_ = temp_.File("data");
        // Guards the strcpy below: the path plus its terminator must fit the application's buffer.
        ASSERT_LT(data_.size(), sizeof(app.perUserDataFolder));
        strcpy(app.perUserDataFolder, data_.c_str());
        strcpy(app.productName, "Plexaro");
        app.versionMajor = 2, app.versionMinor = 3, app.versionRelease = 41;
        // Three records, one of them in a subfolder, and a .txt file that the backup test shows is
        // not stored.
        ASSERT_TRUE(WriteBytes(data_ + "\\Options.dcf", std::string(2516, 'o')));
        ASSERT_TRUE(WriteBytes(data_ + "\\FAV0.dcf", "favourite"));
        ASSERT_TRUE(WriteBytes(data_ + "\\x\\name.dcf", "sub record"));
        ASSERT_TRUE(WriteBytes(data_ + "\\notes.txt", "no record"));
    }
    void TearDown() override {
        CApplication& app = App();
        memcpy(app.perUserDataFolder, savedFolder_, sizeof(savedFolder_));
        memcpy(app.productName, savedProduct_, sizeof(savedProduct_));
        app.versionMajor = saved_[0], app.versionMinor = saved_[1], app.versionRelease = saved_[2];
        g_faulty = nullptr;
    }
    // Builds the table from the Win32 functions, swaps in the faulty write and close, then writes
    // a backup with records through it and returns the writer's code.
    int WriteWith(FaultyIo* faulty, const std::string& path) {
        fill_win32_filefunc64A(&faulty->system);
        faulty->io = faulty->system;
        faulty->io.zwrite_file = FaultyWrite;
        faulty->io.zclose_file = FaultyClose;
        g_faulty = faulty;
        return WriteConfigurationArchive(path.c_str(), true, &faulty->io);
    }

    TempFolder temp_;
    std::string data_;

private:
    char savedFolder_[260], savedProduct_[260];
    int32_t saved_[3];
};

TEST_F(ConfigArchiveTest, BackupHoldsTheProductEntryFirstAndEveryRecordUnderItsName) {
    const std::string path = temp_.File("backup.OmbrixConfig");
    ASSERT_EQ(0, WriteConfigurationArchive(path.c_str(), true));
    std::vector<ZipListedEntry> entries;
    ASSERT_TRUE(ReadZip(path, &entries));
    ASSERT_EQ(4u, entries.size());
    EXPECT_EQ("Plexaro", entries[0].name);
    // The product entry holds a zero byte followed by the version set in SetUp. The length 7 must
    // be given because a literal starting with a zero byte would otherwise read as empty.
    EXPECT_EQ(std::string("\0" "2.3.41", 7), entries[0].data);
    std::map<std::string, std::string> records;
    // Records are compared as a map, so their order after the product entry does not matter.
    for (size_t i = 1; i < entries.size(); ++i) records[entries[i].name] = entries[i].data;
    const std::map<std::string, std::string> expected = {
        {"Options.dcf", std::string(2516, 'o')}, {"FAV0.dcf", "favourite"}, {"x/name.dcf", "sub record"}};
    EXPECT_EQ(expected, records);
}

TEST_F(ConfigArchiveTest, AResetArchiveHoldsOnlyTheProductEntry) {
    const std::string path = temp_.File("reset.OmbrixConfig");
    ASSERT_EQ(0, WriteConfigurationArchive(path.c_str(), false));
    std::vector<ZipListedEntry> entries;
    ASSERT_TRUE(ReadZip(path, &entries));
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ("Plexaro", entries[0].name);
}

TEST_F(ConfigArchiveTest, ARecordInUseIsLeftOutAndSaidSo) {
    // Share mode 0 holds the file exclusively, so the backup cannot read this record while the
    // handle is open.
    HANDLE locked = CreateFileA((data_ + "\\FAV0.dcf").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, locked);
    const std::string path = temp_.File("backup.OmbrixConfig");
    const int code = WriteConfigurationArchive(path.c_str(), true);
    CloseHandle(locked);
    // 5 reports a record left out; the archive is still written with the product entry and the two
    // other records.
    EXPECT_EQ(5, code);
    std::vector<ZipListedEntry> entries;
    ASSERT_TRUE(ReadZip(path, &entries)) << "the archive stays, with the other records";
    ASSERT_EQ(3u, entries.size());
    for (const ZipListedEntry& e : entries) EXPECT_NE("FAV0.dcf", e.name);
}

TEST_F(ConfigArchiveTest, AFailedWriteOrCloseIsNeverReportedAsDone) {
    const std::string path = temp_.File("backup.OmbrixConfig");
    FaultyIo lostShare;
    lostShare.failClose = true;
    EXPECT_EQ(2, WriteWith(&lostShare, path)) << "the close that writes the directory failed";
    FaultyIo healthy;
    // A fault-free run with the same functions measures the archive's full size for the budgets
    // below.
    ASSERT_EQ(0, WriteWith(&healthy, path)) << "the same functions without a fault";
    // From the first byte up to the last byte of the directory.
    for (uint64_t budget : {uint64_t(0), uint64_t(20), healthy.written / 2, healthy.written - 1}) {
        FaultyIo fullDisk;
        fullDisk.budget = budget;
        EXPECT_EQ(2, WriteWith(&fullDisk, path)) << "disk full after " << budget << " of " << healthy.written;
    }
}

TEST_F(ConfigArchiveTest, ARestoreAcceptsOnlyAWholeArchiveOfThisProduct) {
    // A zero byte and then a version unlike SetUp's; the good archive is still accepted with it.
    const std::string product = std::string("\0" "1.0.0", 6);
    const std::string good = temp_.File("good.zip"), other = temp_.File("other.zip"), text = temp_.File("text.zip");
    const std::string damaged = temp_.File("damaged.zip"), twice = temp_.File("twice.zip");
    // The ../b.dcf entry does not make the archive count as damaged, so the result stays 0.
    ASSERT_TRUE(BuildZip(good, {{"Plexaro", product}, {"a.dcf", "a"}, {"../b.dcf", "refused, not damaged"}}));
    // The entry name differs from the product name only in letter case, and that yields 4.
    ASSERT_TRUE(BuildZip(other, {{"PLEXARO", product}, {"a.dcf", "a"}}));
    // Bytes that form no archive give -1, the same as a missing file.
    ASSERT_TRUE(WriteBytes(text, "PK but no archive"));
    ASSERT_TRUE(BuildZip(damaged, {{"Plexaro", product}, {"a.dcf", "CHECKSUM-GUARDED", true}}));
    std::string bytes = ReadBytes(damaged);
    // The search needs the content stored byte for byte in the file; changing one of its bytes
    // makes the check report 2.
    bytes[bytes.find("CHECKSUM-GUARDED")] = 'X';
    ASSERT_TRUE(WriteBytes(damaged, bytes));
    // Two names that differ only in letter case also give 2.
    ASSERT_TRUE(BuildZip(twice, {{"Plexaro", product}, {"a.dcf", "1"}, {"A.dcf", "2"}}));
    EXPECT_EQ(0, CheckConfigurationFile(good.c_str()));
    EXPECT_EQ(4, CheckConfigurationFile(other.c_str()));
    EXPECT_EQ(-1, CheckConfigurationFile(text.c_str()));
    EXPECT_EQ(-1, CheckConfigurationFile(temp_.File("missing.zip").c_str()));
    EXPECT_EQ(2, CheckConfigurationFile(damaged.c_str()));
    EXPECT_EQ(2, CheckConfigurationFile(twice.c_str()));
}

TEST_F(ConfigArchiveTest, ThePendingArchiveLivesInTheDataFolder) {
    char path[260];
    // The pending archive is named after the product set in SetUp and placed in the data folder.
    ASSERT_TRUE(PendingArchivePath(path, sizeof(path)));
    EXPECT_EQ(data_ + "\\Plexaro.OmbrixConfig", std::string(path));
    char small[10];
    // A buffer too small for the whole path makes the call fail instead of writing a shortened
    // path.
    EXPECT_FALSE(PendingArchivePath(small, sizeof(small))) << "never cut";
}

}  // namespace
