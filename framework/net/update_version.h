// The window- and socket-free half of the update check: reading the version document,
// comparing it with the installed version and with the text last announced, and when the
// automatic check is due.
#pragma once
#include <cstddef>
#include <cstdint>

#include "update_record.h"

struct ProgramVersion {
    int32_t major = 0, minor = 0, build = 0;
};

// The three numbers at the start of the document, read as "%d.%d.%d" reads them (blanks
// before each number, an optional sign). False when there are fewer than three, or one
// does not fit an int32.
bool ParseVersionText(const char* text, ProgramVersion* out);

// Any difference counts: a lower published version is announced as well.
bool IsOtherVersion(const ProgramVersion& published, const ProgramVersion& installed);

// The record keeps 259 characters of the document; texts are compared on those, so a long
// document is announced once and not at every check.
constexpr size_t kVersionTextChars = 259;
bool IsAnnouncedText(const UpdateCheckRecord& record, const char* text);
void StoreVersionText(UpdateCheckRecord* record, const char* text);

// A check is due when the automatic check is on and more than a day has passed since the
// last one; a last check in the future (clock set back) waits until it is a day old.
constexpr int64_t kUpdateCheckInterval = 86400;
bool IsUpdateCheckDue(int64_t lastCheckTime, int64_t now);
