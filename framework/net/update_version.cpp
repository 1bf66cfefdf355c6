/*
 * Pure helpers of the update check. ParseVersionText reads the leading three numbers of the
 * document, and IsOtherVersion compares them with the installed version. IsAnnouncedText and
 * StoreVersionText compare the text with, and keep it in, the record's fixed buffer.
 * IsUpdateCheckDue decides from the stored time.
 */
#include "update_version.h"

#include <cstring>

namespace {

// Reads one decimal int32 at *p and advances *p past it only on success; for example " -12.3"
// yields -12 and leaves *p at ".3".
bool ReadNumber(const char** p, int32_t* out) {
    const char* s = *p;
    while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    if (*s < '0' || *s > '9') return false;
    int64_t value = 0;
    while (*s >= '0' && *s <= '9') {
        value = value * 10 + (*s++ - '0');
        // Stops once past INT32_MAX + 1, so the magnitude of INT32_MIN still passes and the int64
        // never overflows.
        if (value > static_cast<int64_t>(INT32_MAX) + 1) return false;
    }
    if (negative) value = -value;
    if (value > INT32_MAX || value < INT32_MIN) return false;
    *out = static_cast<int32_t>(value);
    *p = s;
    return true;
}

// Length capped at kVersionTextChars, the characters that fit before the record's last byte.
size_t StoredLength(const char* text) {
    size_t n = 0;
    while (n < kVersionTextChars && text[n]) ++n;
    return n;
}

}  // namespace

bool ParseVersionText(const char* text, ProgramVersion* out) {
    if (!text) return false;
    ProgramVersion v;
    const char* p = text;
    if (!ReadNumber(&p, &v.major) || *p++ != '.') return false;
    if (!ReadNumber(&p, &v.minor) || *p++ != '.') return false;
    if (!ReadNumber(&p, &v.build)) return false;
    *out = v;
    return true;
}

bool IsOtherVersion(const ProgramVersion& published, const ProgramVersion& installed) {
    return published.major != installed.major || published.minor != installed.minor ||
           published.build != installed.build;
}

bool IsAnnouncedText(const UpdateCheckRecord& record, const char* text) {
    const size_t stored = StoredLength(record.lastVersion);
    return StoredLength(text) == stored && memcmp(record.lastVersion, text, stored) == 0;
}

void StoreVersionText(UpdateCheckRecord* record, const char* text) {
    const size_t n = StoredLength(text);
    memcpy(record->lastVersion, text, n);
    // Zero-fills the rest, so the stored text always ends inside the buffer and later comparisons
    // see exactly the stored prefix.
    memset(record->lastVersion + n, 0, sizeof(record->lastVersion) - n);
}

bool IsUpdateCheckDue(int64_t lastCheckTime, int64_t now) {
    if (lastCheckTime == kAutomaticCheckOff) return false;
    int64_t elapsed;
    // A last time far below zero (a damaged record) makes the difference overflow: it is
    // then certainly more than a day.
    if (__builtin_sub_overflow(now, lastCheckTime, &elapsed)) return lastCheckTime < 0;
    return elapsed > kUpdateCheckInterval;
}
