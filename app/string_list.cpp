#include "string_list.h"

#include <cstring>

namespace {

constexpr size_t kExtensionFieldSize = 260;

bool IsSeparator(char c) { return c == ' ' || c == ','; }

}  // namespace

int ParseExtensionList(const char* text, char* field, bool* whole) {
    // Entries are stored whole or not at all: a cut entry would name another extension.
    // An entry fits when it, its zero and the list's closing zero stay inside the field.
    size_t at = 0;
    int result = 0;
    bool complete = true;
    char entry[kExtensionFieldSize];
    size_t length = 0;       // characters of the entry being read (may exceed the buffer)
    bool star = false;
    auto close = [&] {
        if (length == 0) return;
        if (complete && at + length + 2 <= kExtensionFieldSize) {
            memcpy(field + at, entry, length);
            field[at + length] = 0;
            at += length + 1;
            if (star) result = 1;
        } else {
            // Entries after one that does not fit are left out too, so the stored list is
            // always the front of what was typed.
            complete = false;
        }
        length = 0;
        star = false;
    };
    for (const char* p = text; *p;) {
        if (p[0] == '*' && p[1] == '.') {
            p += 2;
        } else if (IsSeparator(*p)) {
            // Only an entry that holds characters is closed: an empty entry would end the
            // list early and hide every entry typed after it.
            close();
            while (IsSeparator(*p)) ++p;
        } else {
            if (*p == '*') star = true;
            if (length < sizeof(entry)) entry[length] = *p;
            ++length;
            ++p;
        }
    }
    close();
    field[at] = 0;
    if (at == 0) field[1] = 0;   // an empty list is two zero bytes
    if (whole) *whole = complete;
    return result;
}

void FormatStringList(const char* field, size_t fieldSize, char* out, size_t room) {
    if (room == 0) return;
    // The field's last two bytes count as the list's terminators, so a field that lacks
    // them ends there instead of running into whatever follows it.
    const size_t limit = fieldSize >= 2 ? fieldSize - 2 : 0;
    auto at = [&](size_t i) -> char { return i < limit ? field[i] : 0; };

    size_t written = 0;            // one byte of room always stays for the terminator
    size_t i = 0;
    while (true) {
        const char c = at(i);
        if (c != 0) {
            if (written + 1 >= room) break;
            out[written++] = c;
            ++i;
            continue;
        }
        if (at(i + 1) == 0) break;
        if (written + 3 >= room) break;     // ", " plus at least one character
        out[written++] = ',';
        out[written++] = ' ';
        ++i;
    }
    out[written] = 0;
}

void ClampInt(int32_t* value, int32_t a, int32_t b) {
    if (b < a) {
        const int32_t t = a;
        a = b;
        b = t;
    }
    if (*value < a) *value = a;
    if (*value > b) *value = b;
}

size_t FieldLength(const char* field, size_t size) {
    if (size == 0) return 0;
    size_t n = 0;
    while (n < size - 1 && field[n]) ++n;
    return n;
}
