// The configuration archive: the whole data folder as one zip file. Backup writes one
// where the user says; restore and reset leave one in the data folder, which the next
// start applies before any record is read.
#pragma once
#include <windows.h>

enum : int {
    kArchiveRestore = 0,
    kArchiveBackup = 1,
    kArchiveReset = 2,
};

// Results of ArchiveConfiguration.
enum : int {
    kArchiveDone = 0,
    kArchiveCancelled = 1,
    kArchiveFileError = 2,       // cannot be written, or (restore) not opened or damaged
    kArchiveCopyFailed = 3,      // could not be put into the data folder
    kArchiveWrongProduct = 4,
    kArchiveFilesMissing = 5,    // some record files could not be added
};

// Runs backup, restore or reset with the user: file dialog or warning, then the work.
// Shows its own error messages with the owner; success messages are the caller's.
int ArchiveConfiguration(HWND owner, int mode);

// Applies the pending archive of the per-user data folder, if there is one, and deletes it.
// An archive that fails the check (see CheckArchive) is deleted without touching the folder.
void ApplyPendingArchive();

// The pieces of ArchiveConfiguration without the user, for the callers above and tests.
// Writes an archive at path: the product entry, and with records every *.dcf file of the
// data folder and its sub-folders. 0, 2 (not written), or 5 (some files not added).
// io: the file functions minizip writes through (null: the system's).
struct zlib_filefunc64_def_s;
int WriteConfigurationArchive(const char* path, bool withRecords, zlib_filefunc64_def_s* io = nullptr);
// Checks a chosen file: 0 a good archive of this product, -1 not an archive at all,
// 4 another product's, 2 damaged.
int CheckConfigurationFile(const char* path);
// The pending archive's path in the per-user data folder; false when it does not fit.
bool PendingArchivePath(char* out, size_t size);
