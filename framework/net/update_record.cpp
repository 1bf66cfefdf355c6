/*
 * Holds the single in-memory UpdateCheckRecord and moves it whole, as kUpdateRecordSize bytes with
 * index -1, to and from the per-user store.
 */
#include "update_record.h"

#include "../core/blob_store.h"

namespace {
UpdateCheckRecord g_updateRecord = {};
}

UpdateCheckRecord& UpdateRecord() { return g_updateRecord; }

bool ReadUpdateRecord() {
    ReadStatus status = ReadStatus::Failed;
    ReadRecord(kUpdateRecordName, -1, &g_updateRecord, kUpdateRecordSize, kFolderPerUser, &status);
    return status == ReadStatus::Ok;
}

bool WriteUpdateRecord() {
    return WriteRecord(kUpdateRecordName, -1, &g_updateRecord, kUpdateRecordSize) == kUpdateRecordSize;
}
