// The check a configuration archive passes before anything of the data folder is touched:
// every entry is read whole, its checksum compared, its size bounded; only an archive that
// passes is applied. No window or file calls: the archive is reached through ArchiveSource,
// so the check also builds natively.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Bounds on what applying an archive may unpack. Records are a few KiB; anything beyond
// these is a damaged or hostile archive, not a configuration.
constexpr uint64_t kMaxEntryBytes = 16u * 1024 * 1024;
constexpr uint64_t kMaxArchiveBytes = 64u * 1024 * 1024;
constexpr long kMaxArchiveEntries = 65536;
// The product entry holds the keep patterns, a zero byte and the version.
constexpr uint64_t kMaxProductEntryBytes = 2599;

struct ArchiveEntryInfo {
    std::string name;          // as stored
    bool nameComplete = true;  // false when the stored name did not fit the reader's buffer
    uint64_t size = 0;         // uncompressed size the archive's directory gives
    uint32_t dosDate = 0;      // the entry's time, MS-DOS date (high word) and time (low word)
};

// An opened archive, read in archive order.
class ArchiveSource {
public:
    virtual ~ArchiveSource() = default;
    // The number of entries the directory lists; -1 when it cannot be read.
    virtual long EntryCount() = 0;
    // Entry index, called with 0, 1, 2, ... in order (0 starts again at the first entry);
    // false on a read failure.
    virtual bool Entry(long index, ArchiveEntryInfo* info) = 0;
    // Reads the entry last given by Entry whole into out (size bytes, its directory size):
    // true only when exactly that many bytes came out and their checksum matched.
    virtual bool Read(unsigned char* out, uint64_t size) = 0;
};

struct PlannedEntry {
    std::string name;                 // as stored
    std::string relativePath;         // with "\" separators; empty when the entry is refused
    bool folder = false;
    uint32_t dosDate = 0;
    std::vector<unsigned char> data;  // the entry's bytes, read and checked
};

struct ArchivePlan {
    std::string keepPatterns;           // ";"-separated, up to the product entry's zero byte
    std::vector<PlannedEntry> entries;  // every entry but the product entry, in archive order
};

enum class ArchiveCheck {
    Ok,
    NoProduct,   // no entry named exactly like the product
    Damaged,     // unreadable, checksum or size wrong, over a bound, or one target named twice
};

// Reads and checks the whole archive. On Ok the plan holds what applying it writes; refused
// names (see EntryRelativePath) are in the plan without a path. Two entries that would
// write the same file (letter case and separator style ignored) make the archive Damaged:
// which one a restore should keep cannot be known.
ArchiveCheck CheckArchive(ArchiveSource& source, const std::string& productName, ArchivePlan* plan);

// Only whether the archive names this product: the first step of a restore.
bool HasProductEntry(ArchiveSource& source, const std::string& productName);
