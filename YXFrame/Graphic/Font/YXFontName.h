#pragma once

// The family and style words of a font's names. Many files repeat the style
// in the family name ("Serif Bold Italic"); a font is found by its bare
// family, so the style words are cut off it.

#include <cstdint>
#include <string>

namespace YXFontName {

// The family name with everything from the earlier of the last "bold" and
// the last "italic" (in any case) cut off, trimmed of blanks and tabs.
std::string FamilyPart(const std::string& name);

// The style name with everything before the earlier of the last "bold" and
// the last "italic" cut off, trimmed of blanks and tabs.
std::string StylePart(const std::string& name);

// Style bits 1 (bold) and 2 (italic) named by a style name, in any case.
int32_t StyleBitsOf(const std::string& styleName);

}  // namespace YXFontName
