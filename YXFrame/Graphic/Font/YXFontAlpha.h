#pragma once

// The coverage correction a font applies to anti-aliased glyphs: a gamma
// curve, then an S-curve that sharpens (or, below 0, softens) edges.

#include <cstdint>
#include <vector>

namespace YXFontAlpha {

// The 256-entry table for a gamma in [0, 10] and a sharpness in [-1, 1];
// empty for gamma 1 and sharpness 0, where coverage stays as rendered.
std::vector<uint8_t> BuildAlphaTable(float gamma, float sharpness);

}  // namespace YXFontAlpha
