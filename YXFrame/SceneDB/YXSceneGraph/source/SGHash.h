#pragma once

// The byte-string hash the scene graph keys its tables by (the 1996 lookup2
// hash) and the three-word mix it is built on. Both are exact: keys built
// from them must be the same on every run.

#include <cstdint>

namespace nYXSceneGraph {

// Mixes three words in place.
void Mix(uint32_t& a, uint32_t& b, uint32_t& c);

// lookup2 over length bytes of key, starting from initial.
uint32_t HashBytes(const void* key, uint32_t length, uint32_t initial);

} // namespace nYXSceneGraph
