#pragma once

// What the shell's tests make the first-run copy do. The shell library
// defines these; no production header declares them.

// The copy worker stops after this many items, as a run killed while it
// copies would; -1 lets it finish.
void SetFirstRunCopyStopForTesting(int items);
// The copy of this item (counted from 0) fails; -1 for none.
void SetFirstRunCopyFailureForTesting(int item);
