#pragma once

// The reset of the cursors' process-wide state between tests. The cursor
// library defines the part it owns; the platform's cursors are reset through
// the platform's own hook.

#include "platform/tests/PlatformTestHooks.h"

namespace nMacCursor {

// Frees every record, forgets the current and invisible cursors, puts the
// display counter back to 0 and couples the mouse to the cursor again.
void ResetCursorRecordsForTesting();

// That, and every platform cursor unregistered.
inline void ResetCursorsForTesting()
{
    ResetCursorRecordsForTesting();
    nPlatform::ResetCursorsForTesting();
}

} // namespace nMacCursor
