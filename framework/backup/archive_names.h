// Entry names of the configuration archive: the cleaning a stored name goes through before
// it names a file, the test that the result stays inside the data folder, and the name a
// record file is stored under. No window or file calls: builds natively too.
#pragma once
#include <cstddef>
#include <string>

// Cleans a stored name, repeatedly until nothing changes: a leading character followed by
// ":" goes, a leading "\" or "/" goes, and everything up to and including the first "\..\",
// "\../", "/../" or "/..\" goes.
std::string CleanEntryName(const std::string& name);

// What a cleaned name may become under the data folder.
enum class EntryTarget {
    File,      // a file at the relative path
    Folder,    // a folder (the name ended with a separator)
    Refused,   // would leave the data folder or name a device: never written
};

// Turns a cleaned name into a relative path with "\" separators. Refused when any segment
// is "..", "." or empty, ends in a dot or blank (the system drops those, so ".. " is ".."),
// names a device (CON, NUL, COM1, LPT1, ... with or without an extension), or when the name
// holds a colon, a control character or one of <>"|?*, starts with a separator, or is empty.
EntryTarget EntryRelativePath(const std::string& cleaned, std::string* relative);

// True when fullPath lies inside folder: it begins with folder (letter case ignored)
// followed by "\" and at least one more character. Both are full paths without "." or ".."
// segments; folder has no trailing "\".
bool PathInsideFolder(const char* folder, const char* fullPath);

// The name a file of the data folder is stored under: its path relative to the folder with
// "/" between folder names. False when path does not lie inside folder.
bool ArchiveEntryName(const char* folder, const char* path, std::string* name);

// Case-insensitive comparison of two relative paths as the file system compares them
// (ASCII letters only).
bool SameRelativePath(const std::string& a, const std::string& b);
