#pragma once

// The built-in table of PostScript glyph names. Type 1 and CFF faces name
// their glyphs rather than number them by character, so a character above
// the ASCII range is found through its standard glyph name.

#include <cstdint>

namespace YXFontGlyphNames {

// The standard glyph name of a character, or null when the table has none
// (the caller then tries the "uniXXXX" form). Where the table names a
// character twice, the first name is the one answered.
const char* NameForCharacter(uint32_t character);

// How many characters the table names.
uint32_t CharacterCount();

}  // namespace YXFontGlyphNames
