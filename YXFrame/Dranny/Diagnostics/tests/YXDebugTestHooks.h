#pragma once

// Tests answer the assertion dialog themselves. The base library defines the
// hook; no production header declares it.

#include "YXFrame/Dranny/Diagnostics/YXDebug.h"

// While set, the function answers every assertion dialog in place of the
// message box; null restores the message box.
void JBSetAssertDialogForTesting(cJBStd::tDialog dialog);
