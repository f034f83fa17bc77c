#pragma once

// Formats numbers into a short template text such as "(%g,%g,%g,%g)" for
// commands that print values.

#include <cstddef>
#include <cstdint>

namespace nYXCommandParser {

// Copies the template into the buffer; each "%" and the character after it
// stand for the next value, written with six significant digits in plain
// notation or, for large and small magnitudes, with an exponent. A "%" at
// the very end of the template stands for a value too. Once the values are
// used up, the rest of the template is copied unchanged, so nothing is read
// beyond them. False when the text or a number does not fit the buffer.
bool FormatNumbers(char* buffer, int32_t size, const char* format, const double* values, size_t valueCount);

// The same with the values listed after the template.
template <class... tValues>
bool FormatNumbers(char* buffer, int32_t size, const char* format, tValues... values)
{
    const double list[] = {static_cast<double>(values)..., 0.0};
    return FormatNumbers(buffer, size, format, list, sizeof...(values));
}

} // namespace nYXCommandParser
