#pragma once

// Texts of named values, one "name=value" entry per line (lines end with a
// line feed; the last may lack it). Names compare without regard to case.
// Event keys keep their parameters so, animation resources their properties.

#include "YXFrame/Dranny/Base/JBString.h"

#include <string>

namespace nYXSceneDBAnim {

// The value of the first entry that begins with name followed by '=': the
// characters after the '=' up to the line's end. Empty when none does.
std::string GetNamedValue(const char* text, const char* name);

// The text with every entry of that name dropped and, when value is not
// null, name=value put in place of the first (or appended when none was
// there). emptyGetsLineFeed: an appended entry on an empty text is preceded
// by a line feed.
std::string SetNamedValue(const char* text, const char* name, const char* value, bool emptyGetsLineFeed);

} // namespace nYXSceneDBAnim
