// The test host's heap checker: every block freed with delete is filled with a pattern and
// held back from reuse for a long while, so a use of a deleted object reads the pattern (a
// virtual call through it crashes the host) and a write to it is found by the check.
#pragma once

// Freed blocks still held whose pattern was overwritten since they were freed.
int CheckedHeapDamage();
// Freed blocks held back at the moment.
int CheckedHeapQuarantined();
