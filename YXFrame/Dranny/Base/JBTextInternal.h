#pragma once

// Character rules that several of the base library's sources apply alike:
// the case folding of their case-blind comparisons and the separators of a
// Windows-style path.

#include "YXFrame/Dranny/Base/JBString.h"

#include <cctype>
#include <cstddef>
#include <string>

namespace nJBText {

// Lower case by the C library's current locale, byte by byte: strings, ini
// files and command lines compare case-blind this way.
inline std::string Lowered(const char* bytes, size_t length)
{
    std::string lowered(bytes, length);
    for (char& byte : lowered) {
        byte = static_cast<char>(std::tolower(static_cast<unsigned char>(byte)));
    }
    return lowered;
}

inline std::string Lowered(const std::string& text)
{
    return Lowered(text.data(), text.size());
}

inline std::string Lowered(const cIYXString& text)
{
    return Lowered(text.Data(), text.Strlen());
}

// Lower case of the 26 ASCII letters only, whatever the locale.
inline char AsciiLower(char character)
{
    return (character >= 'A' && character <= 'Z') ? static_cast<char>(character - 'A' + 'a') : character;
}

// A Windows-style path takes either slash between its components.
inline bool IsPathSeparator(char character)
{
    return character == '\\' || character == '/';
}

} // namespace nJBText
