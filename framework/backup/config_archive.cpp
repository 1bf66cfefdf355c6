/*
 * Backs up, resets and restores the per-user data folder through zip archives read and written
 * with minizip. ArchiveConfiguration drives the user side. A backup writes the product entry plus
 * every *.dcf record. A reset writes a product-only archive to the pending path, and a restore
 * checks the chosen file and copies it to that same pending path. ApplyPendingArchive checks the
 * pending archive fully through ZipReader and CheckArchive, and only then recycles unkept files
 * and writes each planned entry. It then deletes the pending file.
 */
#include "config_archive.h"

#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// iowin32.h relies on the OF macro that the other two headers bring.
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <minizip/iowin32.h>

#include "../core/application.h"
#include "../core/blob_store.h"
#include "../core/file_dialog.h"
#include "../core/file_search.h"
#include "../core/message_box.h"
#include "../core/path_util.h"
#include "archive_check.h"
#include "archive_names.h"

namespace {

constexpr uint16_t kTextArchiveMessages = 61449;   // 0 warning, 1 to 4 the error codes 2 to 5
constexpr char kArchiveExtension[] = "OmbrixConfig";
// Pairs of description and pattern, each ended by a zero, the list by another.
constexpr char kArchiveFilter[] = "Ombrix Configuration Data\0*.OmbrixConfig\0All files\0*.*\0";
// FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI
constexpr FILEOP_FLAGS kRecycleFlags = 0x654;
static_assert((FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI) == kRecycleFlags,
              "recycle flags");

// Win32 ANSI file functions for minizip's 64-bit API, used for reading and as the default for
// writing.
zlib_filefunc64_def SystemFileFunctions() {
    zlib_filefunc64_def io;
    fill_win32_filefunc64A(&io);
    return io;
}

// A zip file opened for reading, closed at the end.
class ZipReader final : public ArchiveSource {
public:
    // A failed open leaves zip_ null, and every member then fails, so callers check Opened first.
    explicit ZipReader(const char* path) {
        zlib_filefunc64_def io = SystemFileFunctions();
        zip_ = unzOpen2_64(path, &io);
    }
    ~ZipReader() override { Close(); }
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    bool Opened() const { return zip_ != nullptr; }
    void Close() {
        if (zip_) unzClose(zip_);
        zip_ = nullptr;
    }

    long EntryCount() override {
        unz_global_info64 global;
        if (!zip_ || unzGetGlobalInfo64(zip_, &global) != UNZ_OK) return -1;
        // Counts that do not fit a positive long are reported as unreadable.
        return global.number_entry > 0x7FFFFFFF ? -1 : static_cast<long>(global.number_entry);
    }

    bool Entry(long index, ArchiveEntryInfo* info) override {
        if (!zip_) return false;
        // Index 0 rewinds and any other index moves one entry on; the value is not used otherwise,
        // so callers must go in order.
        if ((index == 0 ? unzGoToFirstFile(zip_) : unzGoToNextFile(zip_)) != UNZ_OK) return false;
        unz_file_info64 file;
        char name[1024];
        if (unzGetCurrentFileInfo64(zip_, &file, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK) return false;
        // minizip cuts a long name to the buffer and leaves it unterminated.
        info->nameComplete = file.size_filename < sizeof(name);
        // Example: a 1500-byte name keeps its first 1023 bytes and is marked incomplete, so it can
        // never match the product or name a file.
        name[info->nameComplete ? file.size_filename : sizeof(name) - 1] = 0;
        info->name = name;
        info->size = file.uncompressed_size;
        info->dosDate = static_cast<uint32_t>(file.dosDate);
        return true;
    }

    bool Read(unsigned char* out, uint64_t size) override {
        if (!zip_ || unzOpenCurrentFile(zip_) != UNZ_OK) return false;
        uint64_t done = 0;
        bool ok = true;
        while (ok && done < size) {
            // Reads in slices of at most 1 MiB so that each request fits the unsigned count.
            const uint64_t want = size - done > (1u << 20) ? (1u << 20) : size - done;
            const int got = unzReadCurrentFile(zip_, out + done, static_cast<unsigned>(want));
            if (got <= 0) ok = false;
            else done += static_cast<uint64_t>(got);
        }
        // The checksum is compared when the whole entry has been read.
        const bool crcOk = unzCloseCurrentFile(zip_) == UNZ_OK;
        // An entry that ends early fails even when the checksum call succeeds.
        return ok && crcOk && done == size;
    }

private:
    unzFile zip_ = nullptr;
};

uint32_t DosDateOf(const FILETIME& time) {
    FILETIME local;
    WORD date = 0, clock = 0;
    if (!FileTimeToLocalFileTime(&time, &local) || !FileTimeToDosDateTime(&local, &date, &clock)) return 0;
    // Date in the high word and time in the low word, the layout ArchiveEntryInfo::dosDate
    // describes; 0 on any conversion failure.
    return (static_cast<uint32_t>(date) << 16) | clock;
}

uint32_t DosDateNow() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return DosDateOf(now);
}

bool AddEntry(zipFile zip, const char* name, const void* data, size_t size, uint32_t dosDate) {
    zip_fileinfo info = {};
    info.dosDate = dosDate;
    // The last argument asks for zip64 fields only when the size reaches 0xFFFFFFFF bytes.
    if (zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION,
                              size >= 0xFFFFFFFFu) != ZIP_OK)
        return false;
    // An empty entry skips the write call but is still closed, so it appears in the archive with
    // no data.
    const bool written = size == 0 || zipWriteInFileInZip(zip, data, static_cast<unsigned>(size)) == ZIP_OK;
    const bool closed = zipCloseFileInZip(zip) == ZIP_OK;
    return written && closed;
}

// Reads a whole record file. Others may hold it open: share everything.
bool ReadWholeFile(const char* path, std::vector<unsigned char>* data, FILETIME* written) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    // Files over kMaxEntryBytes are refused here, so the archive never holds an entry that
    // CheckArchive would reject for size.
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart <= static_cast<LONGLONG>(kMaxEntryBytes) &&
              GetFileTime(file, nullptr, nullptr, written);
    if (ok) {
        data->resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        ok = data->empty() || (ReadFile(file, data->data(), static_cast<DWORD>(data->size()), &read, nullptr) &&
                               read == data->size());
    }
    CloseHandle(file);
    return ok;
}

bool WriteWholeFile(const char* path, const std::vector<unsigned char>& data, uint32_t dosDate) {
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = data.empty() || (WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written, nullptr) &&
                               written == data.size());
    FILETIME local, time;
    // The stored time becomes both creation and last-write time; if it cannot be converted, the
    // file keeps the time it was written.
    if (ok && DosDateTimeToFileTime(HIWORD(dosDate), LOWORD(dosDate), &local) && LocalFileTimeToFileTime(&local, &time))
        SetFileTime(file, &time, nullptr, &time);
    return CloseHandle(file) && ok;
}

// The data folder as a full path without a trailing backslash.
bool FullDataFolder(char* out, size_t size) {
    const char* folder = App().perUserDataFolder;
    if (!folder[0]) return false;
    DWORD n = GetFullPathNameA(folder, static_cast<DWORD>(size), out, nullptr);
    if (n == 0 || n >= size) return false;
    size_t length = strlen(out);
    while (length > 3 && out[length - 1] == '\\') out[--length] = 0;
    return true;
}

// Moves one file into the recycle bin. The call takes a list of names ended by two zero
// bytes: the path goes into a zero-filled buffer with room for both.
void RecycleFile(const char* path) {
    // The two extra bytes keep the double zero terminator, since the copy is capped at kMaxPath -
    // 1 characters.
    char list[kMaxPath + 2] = {};
    memcpy(list, path, strnlen(path, kMaxPath - 1));
    SHFILEOPSTRUCTA operation = {};
    operation.wFunc = FO_DELETE;
    operation.pFrom = list;
    operation.fFlags = kRecycleFlags;
    SHFileOperationA(&operation);
}

// Moves every file of the folder that no keep pattern names into the recycle bin, one file
// per call. The pending archive is left for its own deletion.
void ClearDataFolder(const char* folder, const std::string& keepPatterns, const char* pendingArchive) {
    CFileList all;
    SearchFiles(&all, folder, "*.*");
    CFileList keep;
    if (!keepPatterns.empty()) SearchFiles(&keep, folder, "%s", keepPatterns.c_str());
    std::vector<const char*> paths;
    for (int i = 0; i < all.files.Count(); ++i) {
        const char* path = all.files[i].path;
        if (_stricmp(path, pendingArchive) == 0) continue;
        bool kept = false;
        // A file is kept only when its path equals, byte for byte, one that the pattern search
        // found.
        for (int k = 0; k < keep.files.Count() && !kept; ++k) kept = strcmp(keep.files[k].path, path) == 0;
        if (!kept) paths.push_back(path);
    }
    // Paths are collected first and recycled afterwards, while the file lists still own the
    // strings.
    for (const char* path : paths) RecycleFile(path);
}

// Writes one checked entry under the folder, only where it stays inside.
void ExtractEntry(const char* folder, const PlannedEntry& entry) {
    if (entry.relativePath.empty()) return;
    char joined[kMaxPath], full[kMaxPath];
    // The joined path is resolved again and must still lie inside folder; one that is too long or
    // that resolves elsewhere is skipped silently.
    if (!FormatBounded(joined, sizeof(joined), "%s\\%s", folder, entry.relativePath.c_str())) return;
    DWORD n = GetFullPathNameA(joined, sizeof(full), full, nullptr);
    if (n == 0 || n >= sizeof(full) || !PathInsideFolder(folder, full)) return;
    if (entry.folder) {
        CreateFolderPath(full, false);
        return;
    }
    char parent[kMaxPath];
    // Cutting the copy at its last backslash leaves the containing folder, which is created only
    // when it is deeper than folder itself.
    memcpy(parent, full, sizeof(parent));
    char* slash = strrchr(parent, '\\');
    if (!slash) return;
    *slash = 0;
    if (strlen(parent) > strlen(folder)) CreateFolderPath(parent, false);
    WriteWholeFile(full, entry.data, entry.dosDate);
}

void ShowArchiveError(HWND owner, int code) {
    CApplication& app = App();
    ShowMessage(owner, app.productName, "%s", 0x111, 0, app.Text(kTextArchiveMessages, code - 1));
}

bool AskToOverwrite(HWND owner) {
    CApplication& app = App();
    return ShowMessage(owner, app.productName, "%s", 0x588, 0, app.Text(kTextArchiveMessages, 0)) == 6;
}

}  // namespace

bool PendingArchivePath(char* out, size_t size) {
    CApplication& app = App();
    // False when there is no data folder or the path does not fit; the archive is named after the
    // product, with the archive extension.
    return app.perUserDataFolder[0] &&
           FormatBounded(out, size, "%s\\%s.%s", app.perUserDataFolder, app.productName, kArchiveExtension);
}

int WriteConfigurationArchive(const char* path, bool withRecords, zlib_filefunc64_def_s* io) {
    CApplication& app = App();
    zlib_filefunc64_def systemIo = SystemFileFunctions();
    // io lets a caller supply its own file functions; null uses the Win32 ones.
    zipFile zip = zipOpen2_64(path, APPEND_STATUS_CREATE, nullptr, io ? io : &systemIo);
    if (!zip) return kArchiveFileError;

    // The keep patterns (none), a zero byte, and the version, without a terminating zero.
    char product[64];
    // The version goes after a reserved first byte, which becomes the zero that ends the empty
    // keep patterns. Example: version 3.1.4 gives a 6-byte entry, a zero followed by "3.1.4".
    const int versionLength = snprintf(product + 1, sizeof(product) - 1, "%d.%d.%d", (int)app.versionMajor,
                                       (int)app.versionMinor, (int)app.versionRelease);
    product[0] = 0;
    if (!AddEntry(zip, app.productName, product, 1 + static_cast<size_t>(versionLength), DosDateNow())) {
        zipClose(zip, nullptr);
        return kArchiveFileError;
    }

    int failed = 0;
    if (withRecords) {
        char folder[kMaxPath];
        CFileList records;
        if (FullDataFolder(folder, sizeof(folder))) SearchFiles(&records, folder, "*.dcf");
        std::vector<unsigned char> data;
        for (int i = 0; i < records.files.Count(); ++i) {
            std::string name;
            FILETIME written;
            // A record that cannot be named, read or added only counts as missing; the others are
            // still stored.
            if (!ArchiveEntryName(folder, records.files[i].path, &name) ||
                !ReadWholeFile(records.files[i].path, &data, &written) ||
                !AddEntry(zip, name.c_str(), data.data(), data.size(), DosDateOf(written)))
                ++failed;
        }
    }
    // The close writes the archive's directory: without it there is no archive.
    if (zipClose(zip, nullptr) != ZIP_OK) return kArchiveFileError;
    return failed ? kArchiveFilesMissing : kArchiveDone;
}

int CheckConfigurationFile(const char* path) {
    ZipReader reader(path);
    // -1 separates a file that is not a zip at all from a zip with the wrong product or damaged
    // content.
    if (!reader.Opened()) return -1;
    const std::string product = App().productName;
    // The name scan runs first, so a foreign archive reports kArchiveWrongProduct without being
    // read in full; CheckArchive restarts the walk with Entry(0).
    if (!HasProductEntry(reader, product)) return kArchiveWrongProduct;
    ArchivePlan plan;
    return CheckArchive(reader, product, &plan) == ArchiveCheck::Ok ? kArchiveDone : kArchiveFileError;
}

int ArchiveConfiguration(HWND owner, int mode) {
    CApplication& app = App();
    char pending[kMaxPath];
    const bool havePending = PendingArchivePath(pending, sizeof(pending));
    char chosen[kMaxPath] = {};
    // Restore and backup ask for a file, reset asks for confirmation, and any other mode does
    // nothing.
    if (mode == kArchiveRestore || mode == kArchiveBackup) {
        char defaultName[kMaxPath];
        if (!FormatBounded(defaultName, sizeof(defaultName), "%s.%s", app.productName, kArchiveExtension))
            defaultName[0] = 0;
        const char* path = FileDialog(mode == kArchiveBackup, kArchiveFilter, 0, nullptr, nullptr, defaultName);
        if (!path) return kArchiveCancelled;
        if (!CopyBounded(chosen, sizeof(chosen), path)) return kArchiveCancelled;
    } else if (mode == kArchiveReset) {
        if (!AskToOverwrite(owner)) return kArchiveCancelled;
    } else {
        return kArchiveCancelled;
    }

    int code = kArchiveDone;
    if (mode == kArchiveBackup) {
        code = WriteConfigurationArchive(chosen, true);
    } else if (mode == kArchiveReset) {
        // Reset writes an archive that holds only the product entry; applying it recycles every
        // file, because the keep list is empty.
        code = havePending ? WriteConfigurationArchive(pending, false) : kArchiveFileError;
    } else {
        // Only an archive that will apply is accepted: the next start must not find out.
        code = CheckConfigurationFile(chosen);
        if (code < 0) return kArchiveFileError;   // not an archive: nothing to say
        if (code == kArchiveDone) {
            if (!AskToOverwrite(owner)) return kArchiveCancelled;
            // The chosen archive overwrites any pending one; it changes the data folder only when
            // ApplyPendingArchive applies it.
            code = havePending && CopyFileA(chosen, pending, FALSE) ? kArchiveDone : kArchiveCopyFailed;
        }
    }
    // Only codes in this range have a message text.
    if (code >= kArchiveFileError && code <= kArchiveFilesMissing) ShowArchiveError(owner, code);
    return code;
}

void ApplyPendingArchive() {
    char pending[kMaxPath], folder[kMaxPath];
    if (!PendingArchivePath(pending, sizeof(pending)) || !FullDataFolder(folder, sizeof(folder))) return;
    // Without a pending archive there is nothing to apply or delete.
    if (GetFileAttributesA(pending) == INVALID_FILE_ATTRIBUTES) return;

    ArchivePlan plan;
    bool apply = false;
    {
        ZipReader reader(pending);
        apply = reader.Opened() && CheckArchive(reader, App().productName, &plan) == ArchiveCheck::Ok;
    }
    // Nothing is cleared before every entry has been read and checked.
    if (apply) {
        char fullPending[kMaxPath];
        DWORD n = GetFullPathNameA(pending, sizeof(fullPending), fullPending, nullptr);
        // If the path cannot be resolved, the path as built is used for the comparison.
        if (n == 0 || n >= sizeof(fullPending)) memcpy(fullPending, pending, sizeof(fullPending));
        ClearDataFolder(folder, plan.keepPatterns, fullPending);
        for (const PlannedEntry& entry : plan.entries) ExtractEntry(folder, entry);
    }
    // Deleted whether it applied or not, so a damaged archive is not tried again.
    DeleteFileA(pending);
}
