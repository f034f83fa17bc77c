#pragma once

// New files for downloaded bodies, named after the time.

#include "YXFrame/Dranny/Base/JBString.h"

// Tries folder + the decimal text of (now − i) + extension for i = 0 to
// 8191, and takes the first name that can be created as a new file; the file
// is left there, empty and closed. After 8192 failures path is emptied and
// the answer is false.
bool MakeUniqueTempFile(const cJBString& folder, const cJBString& extension, cJBString& path);
