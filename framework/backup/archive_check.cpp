/*
 * Checks a configuration archive through the ArchiveSource interface and turns it into an
 * ArchivePlan. CheckArchive walks the entry directory twice, restarting with index 0: the first
 * pass only sums sizes against the bounds, and the second reads each entry whole. In that second
 * pass the product entry supplies the keep patterns and every other entry gets a cleaned relative
 * path from archive_names. HasProductEntry is a name-only scan that reads no data.
 */
#include "archive_check.h"

#include <algorithm>
#include <unordered_set>

#include "archive_names.h"

namespace {

// Folds ASCII letters to lower case and "/" to "\", so two targets that differ only in case or
// separator style collide in the set.
std::string LowerPath(const std::string& path) {
    std::string out = path;
    for (char& c : out) {
        if (c == '/') c = '\\';
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

bool HasProductEntry(ArchiveSource& source, const std::string& productName) {
    const long count = source.EntryCount();
    if (count < 0) return false;
    ArchiveEntryInfo info;
    for (long i = 0; i < count; ++i) {
        if (!source.Entry(i, &info)) return false;
        // A name the reader cut short never counts as the product, even when its visible part
        // matches.
        if (info.nameComplete && info.name == productName) return true;
    }
    return false;
}

ArchiveCheck CheckArchive(ArchiveSource& source, const std::string& productName, ArchivePlan* plan) {
    // Emptied first, so a failed check never leaves entries from an earlier call in the plan.
    plan->keepPatterns.clear();
    plan->entries.clear();
    const long count = source.EntryCount();
    if (count < 0 || count > kMaxArchiveEntries) return ArchiveCheck::Damaged;

    // The directory first: an archive over a bound is refused before anything is inflated.
    uint64_t total = 0;
    ArchiveEntryInfo info;
    for (long i = 0; i < count; ++i) {
        if (!source.Entry(i, &info) || info.size > kMaxEntryBytes) return ArchiveCheck::Damaged;
        total += info.size;
        if (total > kMaxArchiveBytes) return ArchiveCheck::Damaged;
    }

    bool haveProduct = false;
    std::unordered_set<std::string> targets;   // lower-cased file paths, to find a file named twice
    // Entry(0) restarts the walk at the first entry; the size bound is tested again because this
    // pass allocates info.size bytes.
    for (long i = 0; i < count; ++i) {
        if (!source.Entry(i, &info) || info.size > kMaxEntryBytes) return ArchiveCheck::Damaged;
        const bool isProduct = info.nameComplete && info.name == productName;
        if (isProduct && haveProduct) return ArchiveCheck::Damaged;   // a second product entry
        if (isProduct && info.size > kMaxProductEntryBytes) return ArchiveCheck::Damaged;

        std::vector<unsigned char> data(static_cast<size_t>(info.size));
        if (!source.Read(data.data(), info.size)) return ArchiveCheck::Damaged;

        if (isProduct) {
            haveProduct = true;
            const auto zero = std::find(data.begin(), data.end(), 0);
            // The keep patterns are the bytes before the first zero; with no zero byte the whole
            // entry is taken.
            plan->keepPatterns.assign(data.begin(), zero);
            continue;
        }

        PlannedEntry entry;
        entry.name = info.name;
        entry.dosDate = info.dosDate;
        if (info.nameComplete) {
            std::string relative;
            const EntryTarget target = EntryRelativePath(CleanEntryName(info.name), &relative);
            // A refused name stays in the plan with an empty relativePath, and ExtractEntry skips
            // such entries.
            if (target != EntryTarget::Refused) {
                entry.relativePath = relative;
                entry.folder = target == EntryTarget::Folder;
            }
        }
        if (!entry.relativePath.empty() && !entry.folder) {
            if (!targets.insert(LowerPath(entry.relativePath)).second) return ArchiveCheck::Damaged;
        }
        entry.data = std::move(data);
        plan->entries.push_back(std::move(entry));
    }
    if (!haveProduct) {
        plan->entries.clear();
        return ArchiveCheck::NoProduct;
    }
    return ArchiveCheck::Ok;
}
