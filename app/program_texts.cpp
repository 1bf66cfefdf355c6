// The program's English texts; installed as the language-0 program table at start-up.
#include "program_texts.h"

// Each entry pairs a text ID with its texts in order, and App().Text(id, sub) returns the text at
// index sub. ExeFilter, for example, reads texts 0 to 3 of kTextExeFilter as two rows of
// description and pattern for the open-file dialog, so the order of those four strings matters.
// Entries holding several messages keep each one as its own numbered text.
TextRecord g_programTexts[] = {
    {kTextProductName, {"Plexaro"}},
    {kTextExeFilter, {"Executable Files (.EXE)", "*.EXE", "All Files (*.*)", "*.*"}},
    {kTextRestartComputer,
     {"You must restart your computer before the new settings will take effect.",
      "You must restart your computer before the new settings will take effect.\n\nDo you want to restart your computer now?"}},
    {kTextInvalidPath, {"Invalid path!"}},
    {kTextFilterFull,
     {"The list of excluded objects is full.\nRemove an object before adding another one.",
      "The list of excluded extensions is too long.\nRemove an extension before saving the list."}},
    {kTextFavoritesUnlisted,
     {"Not all stored favorites are in this list!\nThe favorites from %s on could not be read, or lie beyond the "
      "number of items shown.\nSaving the changed list deletes them. Do you want to continue?"}},
    {kTextRestartRefused,
     {"The command for files of unknown type was not changed!\nThe program could not be restarted with "
      "administrator rights to change it."}},
    {kTextIncludeTooLong,
     {"The list of file extensions is too long.\nRemove an extension before saving the list."}},
    {kTextTableEnd, {}},
};
