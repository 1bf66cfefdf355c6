// The test host's heap checker. Every block lives on pages of its own; freeing a block takes
// its pages away but keeps their addresses, so any later use of a deleted object (a read, a
// write or a call through it) faults at once, and the fault ends the host with exit code 97.
// The tests see the host gone. When the reserved room is used up, blocks come from the
// ordinary heap, unchecked.
#pragma once

constexpr unsigned kFreedMemoryTouched = 97;

// Blocks freed and held away since the start.
int CheckedHeapFreedBlocks();
