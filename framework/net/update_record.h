// "(OMX)UpdateCheck": what the update check keeps between runs, and the switch of the
// automatic check. The framework holds one copy in memory for the whole run.
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct UpdateCheckRecord {
    char    lastVersion[260];   // body of the version document at the last successful check
    uint8_t zero[4];
    int64_t lastCheckTime;      // seconds since 1970 (UTC); -1 = automatic check off
};
#pragma pack(pop)

static_assert(sizeof(UpdateCheckRecord) == 272, "(OMX)UpdateCheck is 272 bytes");
static_assert(offsetof(UpdateCheckRecord, zero) == 260, "layout");
static_assert(offsetof(UpdateCheckRecord, lastCheckTime) == 264, "layout");

constexpr char kUpdateRecordName[] = "(OMX)UpdateCheck";
constexpr int kUpdateRecordSize = 272;
constexpr int64_t kAutomaticCheckOff = -1;

// The time field after the About dialog's OK: a checked box switches an "off" record on with
// time 0 (so the next start checks at once) and keeps any other time; an unchecked box
// switches the check off. Any negative time reads as off (the box showed it unchecked), so
// checking the box always switches the check on.
inline int64_t AutomaticCheckTimeAfterOk(int64_t current, bool checked) {
    if (!checked) return kAutomaticCheckOff;
    return current < 0 ? 0 : current;
}

// Whether the box shows the automatic check as on.
inline bool AutomaticCheckOn(int64_t time) { return time >= 0; }

// The memory copy, all zero at start (never checked, automatic check on).
UpdateCheckRecord& UpdateRecord();
// Reads the record from the data folder into the memory copy (a missing file leaves it as
// it is, a short one reads with the missing bytes zero); writes the memory copy. True on
// success.
bool ReadUpdateRecord();
bool WriteUpdateRecord();
