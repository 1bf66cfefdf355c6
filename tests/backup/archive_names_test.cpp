/*
 * Tests for the helpers that turn archive entry names into paths below a data folder and back. On
 * extraction CleanEntryName runs first and strips what a stored name may carry before the folder
 * part. EntryRelativePath then sorts the cleaned name into a file, a folder or a refusal. On
 * backup, PathInsideFolder and ArchiveEntryName map a full path under the folder to a
 * slash-separated entry name. SameRelativePath compares relative names regardless of letter case
 * and separator style.
 */
#include <gtest/gtest.h>

#include "../../framework/backup/archive_names.h"

namespace {

// One CleanEntryName case: the name as stored in the archive and the name expected after cleaning.
struct CleanCase { const char* stored; const char* cleaned; };

// Taken together the cases show drive prefixes and leading slashes or backslashes stripped in any
// mix and number, and the first parent step removing everything up to and including it. Later
// parent steps survive so that EntryRelativePath refuses them, and an empty name stays empty.
TEST(CleanEntryName, DropsDrivesLeadingSeparatorsAndEverythingUpToAParentStep) {
    const CleanCase cases[] = {
        {"Options.dcf", "Options.dcf"},
        {"x/name.dcf", "x/name.dcf"},
        {"C:Options.dcf", "Options.dcf"},
        {"C:\\Options.dcf", "Options.dcf"},
        {"C:/x/a.dcf", "x/a.dcf"},
        {"\\Options.dcf", "Options.dcf"},
        {"/x/a.dcf", "x/a.dcf"},
        {"//\\a.dcf", "a.dcf"},                 // again and again until nothing changes
        {"C:C:\\D:/a.dcf", "a.dcf"},
        {"x/../a.dcf", "a.dcf"},
        {"x\\..\\a.dcf", "a.dcf"},
        {"x\\../a.dcf", "a.dcf"},
        {"x/..\\a.dcf", "a.dcf"},
        {"a/b/../../c.dcf", "../c.dcf"},        // only the first step goes: refused later
        {"a\\..\\..\\x", "..\\x"},              // what is left still climbs: refused later
        {"a/../../x", "../x"},
        {"..\\x", "..\\x"},
        {"", ""},
    };
    // The stored name is streamed with each failure so a broken case can be told apart from the
    // others in the loop.
    for (const CleanCase& c : cases) EXPECT_EQ(c.cleaned, CleanEntryName(c.stored)) << c.stored;
}

// One EntryRelativePath case; relative is the expected backslash path, and it is empty whenever
// the name is refused.
struct TargetCase { const char* cleaned; EntryTarget target; const char* relative; };

// A trailing separator makes a Folder and is dropped from the path. Reserved device names are
// refused in any letter case, with an extension or a trailing blank; empty, dot or parent
// segments, leading separators, colons, wildcards and control characters are refused too. COM10,
// console and x..y.dcf pass because the device word or parent step must be the whole segment or
// the part before its first dot.
TEST(EntryRelativePath, AcceptsNamesInsideTheFolderAndRefusesEverythingElse) {
    const TargetCase cases[] = {
        {"Options.dcf", EntryTarget::File, "Options.dcf"},
        {"x/name.dcf", EntryTarget::File, "x\\name.dcf"},
        {"x\\y/z.dcf", EntryTarget::File, "x\\y\\z.dcf"},
        {"(OMX)App.dcf", EntryTarget::File, "(OMX)App.dcf"},
        {"x/", EntryTarget::Folder, "x"},
        {"x/y\\", EntryTarget::Folder, "x\\y"},
        {"con.dcf.txt", EntryTarget::Refused, ""},
        {"..\\x", EntryTarget::Refused, ""},
        {"../x", EntryTarget::Refused, ""},
        {"x/..", EntryTarget::Refused, ""},
        {"x/../..", EntryTarget::Refused, ""},
        {"..", EntryTarget::Refused, ""},
        {".. /x", EntryTarget::Refused, ""},     // the system drops the blank: ".."
        {"... /x", EntryTarget::Refused, ""},
        {"x/./y", EntryTarget::Refused, ""},
        {"x//y", EntryTarget::Refused, ""},
        {"/x", EntryTarget::Refused, ""},
        {"\\x", EntryTarget::Refused, ""},
        {"a.dcf:stream", EntryTarget::Refused, ""},
        {"C:x", EntryTarget::Refused, ""},
        {"CON", EntryTarget::Refused, ""},
        {"nul.dcf", EntryTarget::Refused, ""},
        {"x/Com1", EntryTarget::Refused, ""},
        {"LPT9.txt", EntryTarget::Refused, ""},
        {"aux /b", EntryTarget::Refused, ""},
        {"CONIN$", EntryTarget::Refused, ""},
        {"a?.dcf", EntryTarget::Refused, ""},
        {"a*.dcf", EntryTarget::Refused, ""},
        {"a\x01.dcf", EntryTarget::Refused, ""},
        {"", EntryTarget::Refused, ""},
        {"/", EntryTarget::Refused, ""},
        {"COM10.dcf", EntryTarget::File, "COM10.dcf"},
        {"console.dcf", EntryTarget::File, "console.dcf"},
        {"x..y.dcf", EntryTarget::File, "x..y.dcf"},
    };
    for (const TargetCase& c : cases) {
        // Seeded with a value no case expects, so a refusal has to clear the output and an
        // accepted name has to replace it rather than append to it.
        std::string relative = "old";
        EXPECT_EQ(c.target, EntryRelativePath(c.cleaned, &relative)) << c.cleaned;
        EXPECT_EQ(c.relative, relative) << c.cleaned;
    }
}

// The folder must match as a prefix ignoring letter case, followed by exactly one backslash and at
// least one more character. The folder itself, a trailing backslash, a doubled backslash and a
// sibling such as Data2 all fail, and an empty folder contains nothing.
TEST(PathInsideFolder, NeedsTheFolderAndABackslashAndMore) {
    const char folder[] = "C:\\Users\\me\\Data";
    EXPECT_TRUE(PathInsideFolder(folder, "C:\\Users\\me\\Data\\a.dcf"));
    EXPECT_TRUE(PathInsideFolder(folder, "c:\\users\\ME\\data\\x\\a.dcf"));
    EXPECT_FALSE(PathInsideFolder(folder, "C:\\Users\\me\\Data"));
    EXPECT_FALSE(PathInsideFolder(folder, "C:\\Users\\me\\Data\\"));
    EXPECT_FALSE(PathInsideFolder(folder, "C:\\Users\\me\\Data2\\a.dcf"));
    EXPECT_FALSE(PathInsideFolder(folder, "C:\\Users\\me\\a.dcf"));
    EXPECT_FALSE(PathInsideFolder(folder, "C:\\Users\\me\\Data\\\\a.dcf"));
    EXPECT_FALSE(PathInsideFolder("", "C:\\a"));
}

// ArchiveEntryName keeps the part below the folder and turns its backslashes into forward slashes.
TEST(ArchiveEntryName, StoresThePathBelowTheFolderWithSlashes) {
    std::string name;
    ASSERT_TRUE(ArchiveEntryName("C:\\Data", "C:\\Data\\Options.dcf", &name));
    EXPECT_EQ("Options.dcf", name);
    ASSERT_TRUE(ArchiveEntryName("C:\\Data", "C:\\Data\\x\\y\\name.dcf", &name));
    EXPECT_EQ("x/y/name.dcf", name);
    // Only the result is checked for a path outside the folder; what name holds afterwards is left
    // open.
    EXPECT_FALSE(ArchiveEntryName("C:\\Data", "C:\\Other\\a.dcf", &name));
}

// Letter case and separator style are ignored, but every character must still match, so a longer
// extension differs.
TEST(SameRelativePath, IgnoresLetterCaseAndSeparatorStyle) {
    EXPECT_TRUE(SameRelativePath("x\\A.dcf", "X/a.DCF"));
    EXPECT_FALSE(SameRelativePath("x\\a.dcf", "x\\b.dcf"));
    EXPECT_FALSE(SameRelativePath("x\\a.dcf", "x\\a.dcf2"));
}

}  // namespace
