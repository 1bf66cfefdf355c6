// The program's Options record and its storage: the data folder, the favourites and the
// system settings that mirror it.
#pragma once
#include <windows.h>
#include <shlobj.h>
#include "options_record.h"

extern OptionsRecord g_options;
extern IMalloc* g_shellMalloc;
extern IShellFolder* g_desktopFolder;

enum SaveMode { kSaveQuiet = 0, kSaveApply = 1, kSaveOk = 2 };

// Fills g_options from the data folder and the registry over the extension's defaults.
void LoadOptions();

// True when the stored Options record exists but could not be read whole (held open by
// another program, or shorter than the record): g_options then holds defaults or zeros
// where the stored values were, and nothing may be saved over the stored record without
// the user seeing it.
bool OptionsReadIncomplete();

enum class SaveResult {
    Saved,            // stored, or handed to the elevated copy
    NotWritten,       // the Options record or the favourites could not be written
    RestartRefused,   // stored, but the elevated copy that changes the system settings cannot be started
};

// Stores the record, the favourites (when the user changed them) and the system settings.
// The quiet save (mode 0) never puts anything over a stored record it could not read whole.
// A record that cannot be written stops the save before anything else is changed; the
// caller tells the user (modes 1 and 2).
SaveResult SaveOptions(int mode);

// The value the elevated save's switch carries when the user replaced a registry command
// too long for the record ("-SAVEASADMIN REPLACECOMMAND"); the copy then calls
// ReplaceLongUnknownTypeCommand after loading.
constexpr char kReplaceCommandValue[] = "REPLACECOMMAND";
void ReplaceLongUnknownTypeCommand();

// Asks for the elevated restart that writes the system settings (mode 2, with the switch
// and a broadcast); false when the request was refused. Replaceable by tests.
using RestartRequester = bool (*)(int mode, const char* arguments, int broadcast);
extern RestartRequester g_requestRestart;

// The favourites table: 64 entries, each empty (null), the separator mark, or an item ID
// list owned by the table and allocated with the shell allocator.
extern LPITEMIDLIST g_favorites[kMaxFavorites];
#define FAVORITE_SEPARATOR ((LPITEMIDLIST)(intptr_t)-1)

// Memory for item ID lists: the shell allocator, or the COM task allocator (the same heap)
// before the shell allocator is taken (early start-up, tests).
void* AllocateShellMemory(size_t size);
void FreeShellMemory(void* memory);
// The favourite slots shown, saved and edited: FavoriteCount kept within 1..64.
int FavoriteSlots();

void LoadFavorites();
// Rewrites the FAV series from the table when the user changed the favourites in this run
// (else it leaves the stored series alone and returns true). Every record is staged first,
// so a failed write leaves the stored series as it was; then FAV0..n-1 replace the old
// records and the rest of the old series is removed. False when the series could not be
// brought to the table (the caller tells the user).
bool SaveFavorites();
// False when the last LoadFavorites stopped at a record it could not read or accept.
bool FavoritesLoadComplete();
// The number of the first stored FAV record that is not in the table (it could not be read
// or accepted, or lies beyond the slots that were loaded), or -1. Rewriting the series from
// the table removes it and everything after it.
int FirstUnlistedFavorite();
// True when the first count items differ from the table's shown entries.
bool FavoritesDiffer(const LPITEMIDLIST* items, int count);
// Replaces the shown entries with the items (the table takes them over; items beyond the
// slots are freed) and marks the favourites changed when they differ.
void ReplaceShownFavorites(const LPITEMIDLIST* items, int count);
bool FavoritesChanged();
void FreeFavorites();
void ClearRecentList();
