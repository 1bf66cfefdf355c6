#pragma once
#include "../framework/core/text_table.h"

// The program's English text table (unsorted, ended by the end record).
extern TextRecord g_programTexts[];

enum : uint16_t {
    kTextProductName = 0,
    kTextExeFilter = 10,         // the open-file filter for programs: description, pattern, ...
    kTextRestartComputer = 11,
    kTextInvalidPath = 20,
    kTextFilterFull = 21,        // 0 the excluded objects, 1 the excluded extensions
    kTextFavoritesUnlisted = 22,
    kTextRestartRefused = 23,
    kTextIncludeTooLong = 24,
};
