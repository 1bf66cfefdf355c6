// Counts of what a process holds, for leak checks of the toolkit: its windows and its GDI
// objects.
#pragma once

// Every window of the calling thread: top-level ones, hidden ones and all their children.
int CountThreadWindows();
// The process's GDI objects, or -1 where they cannot be counted. The system's own count
// (GetGuiResources) is used where it answers; Wine leaves it at 0, so there the process's
// shared GDI handle table is read instead (its 64-bit layout: 24-byte entries with the
// object type at byte 14).
int CountGdiObjects();
