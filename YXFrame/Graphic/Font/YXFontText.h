#pragma once

// Text preparation shared by every measuring and drawing operation of a font:
// Thai text is rewritten so that each glyph drawn is the positional form that
// fits the marks around it. The font's glyph tables carry those forms in the
// private-use block U+F701 to U+F717.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace YXFontText {

// True when UTF-16 text holds a character that shaping changes (U+0E0D,
// U+0E31, U+0E33 to U+0E37, U+0E47 to U+0E4D); other text is used as it is.
bool NeedsThaiShaping(const uint16_t* text, uint32_t length);

// Shapes UTF-16 text into shaped. Each U+0E33 is first split into U+0E4D
// U+0E32 (the U+0E4D going before a tone mark that precedes it), then upper
// marks and lower vowels take their positional forms. When indexMap is
// given it receives, for each unit of shaped, the index of the source unit
// it came from, followed by one entry holding the source length.
void ShapeThai(const uint16_t* text, uint32_t length, std::vector<uint16_t>& shaped,
               std::vector<uint32_t>* indexMap);

}  // namespace YXFontText
