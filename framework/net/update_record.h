// "(OMX)UpdateCheck": what the update check keeps between runs. Byte-identical in both
// builds: packed, fixed-width, with its size and offsets asserted.
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct UpdateCheckRecord {
    char    lastVersionText[260];   // the version document at the last successful check
    uint8_t zero[4];
    int64_t lastCheckTime;          // seconds since 1970 (UTC); -1 = automatic check off
};
#pragma pack(pop)

static_assert(sizeof(UpdateCheckRecord) == 272, "(OMX)UpdateCheck is 272 bytes");
static_assert(offsetof(UpdateCheckRecord, zero) == 260, "layout");
static_assert(offsetof(UpdateCheckRecord, lastCheckTime) == 264, "layout");

constexpr char kUpdateCheckRecordName[] = "(OMX)UpdateCheck";
constexpr int kUpdateCheckRecordSize = 272;
constexpr int64_t kUpdateCheckOff = -1;
