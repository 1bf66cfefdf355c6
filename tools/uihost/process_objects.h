// Counts of what a process holds, for leak checks of the toolkit: its windows and its GDI
// objects.
#pragma once

// Every window of the calling thread: top-level ones, hidden ones and all their children.
int CountThreadWindows();
// The process's GDI objects, or -1 where they cannot be counted. The system's own count
// (GetGuiResources) is used where it answers; Wine leaves it at 0, so there the process's
// shared GDI handle table is read instead (24-byte entries with the object type at byte 14,
// in 32-bit processes too).
int CountGdiObjects();
