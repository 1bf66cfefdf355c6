// The favourites table and its storage as the numbered series "FAV"; the recent list.
#include <cstring>

#include "../framework/core/blob_store.h"
#include "item_id_list.h"
#include "options_store.h"
#include "string_list.h"

LPITEMIDLIST g_favorites[kMaxFavorites] = {};

namespace {

constexpr const char* kFavoriteSeries = "FAV";
constexpr const char* kRecentSeries = "MRU";
constexpr int kMaxFavoriteRecord = 65535;
const uint8_t kSeparatorBytes[4] = {0xFF, 0xFF, 0xFF, 0xFF};

// The table differs from the stored series: the user changed the favourites in this run.
// Only then is the series rewritten; every other save leaves the stored records alone.
bool s_changed = false;
// Number of the first record the last load could not read or accept, or -1.
int s_firstRefused = -1;
// Entries the last load filled, or the last save wrote.
int s_listed = 0;

enum class LoadStep { Loaded, SeriesEnd, Refused };

// Loads FAV{i} into entry i. Anything that is neither the separator nor a whole, well
// formed item ID list is refused, and so is a record that could not be read.
LoadStep LoadFavorite(int i) {
    ReadStatus status = ReadStatus::Ok;
    int size = ReadRecord(kFavoriteSeries, i, nullptr, 0, kFolderPerUser, &status);
    if (status == ReadStatus::NotFound) return LoadStep::SeriesEnd;
    if (status != ReadStatus::Ok || size <= 0 || size > kMaxFavoriteRecord) return LoadStep::Refused;

    void* data = AllocateShellMemory(static_cast<size_t>(size));
    if (!data) return LoadStep::Refused;
    int read = ReadRecord(kFavoriteSeries, i, data, size, kFolderPerUser, &status);
    // A file that changed size in between is not trusted either.
    if (status != ReadStatus::Ok || read != size || !IsValidFavoriteRecord(data, static_cast<size_t>(size)) ||
        ReadRecord(kFavoriteSeries, i, nullptr, 0, kFolderPerUser) != size) {
        FreeShellMemory(data);
        return LoadStep::Refused;
    }
    if (IsSeparatorRecord(data, static_cast<size_t>(size))) {
        FreeShellMemory(data);
        g_favorites[i] = FAVORITE_SEPARATOR;
    } else {
        g_favorites[i] = static_cast<LPITEMIDLIST>(data);
    }
    return LoadStep::Loaded;
}

// Also true for a record that exists but cannot be opened (held by another program).
bool RecordExists(int number) {
    if (!DataFolder(kFolderPerUser)[0]) return false;
    ReadStatus status = ReadStatus::Ok;
    ReadRecord(kFavoriteSeries, number, nullptr, 0, kFolderPerUser, &status);
    return status != ReadStatus::NotFound;
}

bool SameEntry(LPCITEMIDLIST a, LPCITEMIDLIST b) {
    if (a == b) return true;
    if (!a || !b || a == FAVORITE_SEPARATOR || b == FAVORITE_SEPARATOR) return false;
    const size_t size = ItemIdListSizeBounded(a, kMaxFavoriteRecord);
    return size != 0 && size == ItemIdListSizeBounded(b, kMaxFavoriteRecord) && memcmp(a, b, size) == 0;
}

// Writes FAV{i}'s bytes to its staging file.
bool StageFavorite(int i) {
    LPITEMIDLIST entry = g_favorites[i];
    if (entry == FAVORITE_SEPARATOR)
        return StageRecord(kFavoriteSeries, i, kSeparatorBytes, sizeof(kSeparatorBytes), kFolderPerUser);
    // A list too large for a record cannot be stored; it counts as a failed write.
    const size_t size = ItemIdListSizeBounded(entry, kMaxFavoriteRecord);
    return size != 0 && StageRecord(kFavoriteSeries, i, entry, static_cast<int>(size), kFolderPerUser);
}

void DiscardStaged(int from, int to) {
    for (int i = from; i < to; ++i) DiscardStagedRecord(kFavoriteSeries, i, kFolderPerUser);
}

}  // namespace

// The shell allocator and the COM task allocator are the same heap; the fallback serves
// callers (and tests) that run before the shell allocator is taken.
void* AllocateShellMemory(size_t size) {
    return g_shellMalloc ? g_shellMalloc->Alloc(size) : CoTaskMemAlloc(size);
}

void FreeShellMemory(void* memory) {
    if (g_shellMalloc)
        g_shellMalloc->Free(memory);
    else
        CoTaskMemFree(memory);
}

int FavoriteSlots() {
    int32_t count = g_options.FavoriteCount;
    ClampInt(&count, 1, kMaxFavorites);
    return count;
}

void FreeFavorites() {
    for (LPITEMIDLIST& entry : g_favorites) {
        if (entry && entry != FAVORITE_SEPARATOR) FreeShellMemory(entry);
        entry = nullptr;
    }
}

// The series is loaded whether or not favourites are shown: the flag only decides what
// the menus show.
void LoadFavorites() {
    FreeFavorites();
    s_changed = false;
    s_firstRefused = -1;
    s_listed = 0;
    if (!DataFolder(kFolderPerUser)[0]) return;   // no data folder, no series
    const int slots = FavoriteSlots();
    for (int i = 0; i < slots; ++i) {
        LoadStep step = LoadFavorite(i);
        if (step == LoadStep::SeriesEnd) break;
        if (step == LoadStep::Refused) {
            s_firstRefused = i;
            break;
        }
        s_listed = i + 1;
    }
}

bool FavoritesLoadComplete() { return s_firstRefused < 0; }

int FirstUnlistedFavorite() {
    if (s_firstRefused >= 0) return s_firstRefused;
    return RecordExists(s_listed) ? s_listed : -1;
}

bool FavoritesDiffer(const LPITEMIDLIST* items, int count) {
    const int slots = FavoriteSlots();
    for (int i = 0; i < slots; ++i)
        if (!SameEntry(g_favorites[i], i < count ? items[i] : nullptr)) return true;
    return false;
}

void ReplaceShownFavorites(const LPITEMIDLIST* items, int count) {
    const int slots = FavoriteSlots();
    if (FavoritesDiffer(items, count)) s_changed = true;
    for (int i = 0; i < slots; ++i) {
        LPITEMIDLIST& entry = g_favorites[i];
        if (entry && entry != FAVORITE_SEPARATOR) FreeShellMemory(entry);
        entry = i < count ? items[i] : nullptr;
    }
    for (int i = slots; i < count; ++i)
        if (items[i] && items[i] != FAVORITE_SEPARATOR) FreeShellMemory(items[i]);
}

bool FavoritesChanged() { return s_changed; }

bool SaveFavorites() {
    if (!s_changed) return true;
    // Entries are filled from 0 without gaps; the first empty one ends the series.
    const int slots = FavoriteSlots();
    int count = 0;
    while (count < slots && g_favorites[count]) ++count;
    // Every record is staged before any is replaced, so a record that cannot be written
    // leaves the stored series as it was. A replacement that fails (a record another
    // program holds) is reported like any other failure, and the next save tries again.
    for (int i = 0; i < count; ++i) {
        if (!StageFavorite(i)) {
            DiscardStaged(0, i + 1);
            return false;
        }
    }
    for (int i = 0; i < count; ++i) {
        if (!CommitRecord(kFavoriteSeries, i, kFolderPerUser)) {
            DiscardStaged(i, count);
            return false;
        }
    }
    DeleteRecordSeriesFrom(kFavoriteSeries, count, kFolderPerUser);
    DeleteRecord(kFavoriteSeries, false, kFolderPerUser);
    // A removed favourite that another program holds open would still be read back.
    if (RecordExists(count)) return false;
    s_changed = false;   // the stored series is now the table
    s_firstRefused = -1;
    s_listed = count;
    return true;
}

void ClearRecentList() { DeleteRecord(kRecentSeries, true, kFolderPerUser); }
