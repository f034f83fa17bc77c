#pragma once

// The names of bones, channels, chains and objects: their case-insensitive
// name id, and the mirrored twin of a left or right bone's name.

#include "YXFrame/Dranny/Base/JBString.h"

#include <cstdint>

namespace nYXSceneDBAnim {

// 0 for a null or empty name, else the CRC-32 of the lower-cased name.
uint32_t HashNameNoCase(const char* name);

// "l_" and "r_" exchanged at the start of the name (case-sensitive); any
// other name, and one shorter than 2 characters, unchanged.
cJBString MirrorName(const char* name);

} // namespace nYXSceneDBAnim
