/*
 * Pure string rules for archive entry names. CleanEntryName strips drive prefixes, leading
 * separators and everything up to a parent-folder step; EntryRelativePath then splits the result
 * into segments and refuses unsafe ones. PathInsideFolder, ArchiveEntryName and SameRelativePath
 * compare or convert full and relative paths, folding ASCII letters only.
 */
#include "archive_names.h"

#include <cstring>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(const std::string& a, const char* b) {
    const size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// The system reserves these names in every folder, with any extension.
bool IsDeviceName(const std::string& segment) {
    // Only the part before the first dot counts, with trailing blanks dropped, so "nul .txt"
    // matches NUL.
    std::string base = segment.substr(0, segment.find('.'));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
    for (const char* device : kDevices)
        if (EqualNoCase(base, device)) return true;
    // COM or LPT followed by any single digit, so "com0" matches as well as "LPT9".
    if (base.size() == 4 && base[3] >= '0' && base[3] <= '9') {
        const std::string stem = base.substr(0, 3);
        if (EqualNoCase(stem, "COM") || EqualNoCase(stem, "LPT")) return true;
    }
    return false;
}

bool IsForbiddenCharacter(char c) {
    return static_cast<unsigned char>(c) < 32 || std::strchr("<>\"|?*:", c) != nullptr;
}

}  // namespace

std::string CleanEntryName(const std::string& name) {
    std::string s = name;
    // Repeats until a pass changes nothing: "/x/../y" loses its leading "/" and then "x/../",
    // leaving "y". A leading ".." with no separator before it survives here and is refused later
    // by EntryRelativePath.
    for (;;) {
        const std::string before = s;
        if (s.size() >= 2 && s[1] == ':') s.erase(0, 2);
        if (!s.empty() && IsSeparator(s[0])) s.erase(0, 1);
        size_t cut = std::string::npos;
        for (size_t i = 0; i + 3 < s.size(); ++i) {
            if (IsSeparator(s[i]) && s[i + 1] == '.' && s[i + 2] == '.' && IsSeparator(s[i + 3])) {
                cut = i + 4;
                break;
            }
        }
        if (cut != std::string::npos) s.erase(0, cut);
        if (s == before) return s;
    }
}

EntryTarget EntryRelativePath(const std::string& cleaned, std::string* relative) {
    relative->clear();
    if (cleaned.empty() || IsSeparator(cleaned[0])) return EntryTarget::Refused;
    // One trailing separator marks a folder; a second one, as in "a//", leaves an empty last
    // segment, which is refused.
    const bool folder = IsSeparator(cleaned.back());
    const std::string body = folder ? cleaned.substr(0, cleaned.size() - 1) : cleaned;
    if (body.empty()) return EntryTarget::Refused;
    std::string out;
    size_t start = 0;
    for (;;) {
        size_t end = start;
        while (end < body.size() && !IsSeparator(body[end])) ++end;
        const std::string segment = body.substr(start, end - start);
        // Trailing dots and blanks refuse the segment, which also covers "." and "..".
        if (segment.empty() || segment.back() == '.' || segment.back() == ' ') return EntryTarget::Refused;
        for (char c : segment)
            if (IsForbiddenCharacter(c)) return EntryTarget::Refused;
        if (IsDeviceName(segment)) return EntryTarget::Refused;
        if (!out.empty()) out += '\\';
        out += segment;
        if (end >= body.size()) break;
        start = end + 1;
    }
    *relative = out;
    return folder ? EntryTarget::Folder : EntryTarget::File;
}

bool PathInsideFolder(const char* folder, const char* fullPath) {
    if (!folder || !fullPath || !folder[0]) return false;
    const size_t n = std::strlen(folder);
    // Two characters beyond folder are needed: the separator and at least one more. A second
    // separator right after it is rejected.
    if (std::strlen(fullPath) < n + 2) return false;
    for (size_t i = 0; i < n; ++i)
        if (Lower(folder[i]) != Lower(fullPath[i])) return false;
    return fullPath[n] == '\\' && !IsSeparator(fullPath[n + 1]);
}

bool ArchiveEntryName(const char* folder, const char* path, std::string* name) {
    if (!PathInsideFolder(folder, path)) return false;
    // Skips folder and the separator after it, both of which PathInsideFolder has confirmed.
    name->assign(path + std::strlen(folder) + 1);
    for (char& c : *name)
        if (c == '\\') c = '/';
    return true;
}

bool SameRelativePath(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Either separator maps to "\", so "A/b" equals "a\B".
        const char x = IsSeparator(a[i]) ? '\\' : Lower(a[i]);
        const char y = IsSeparator(b[i]) ? '\\' : Lower(b[i]);
        if (x != y) return false;
    }
    return true;
}
