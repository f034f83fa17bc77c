#pragma once

// Character classes over 16-bit units for laying out and editing text:
// which units end a line, which may not begin or end one, where a word may
// be broken, and how Thai characters combine into display clusters.

#include <cstdint>

// 0x000A, 0x000D, 0x0085, 0x2028 and 0x2029.
bool JBIsLineSeparator(uint16_t unit);
// False for closing punctuation, small kana and the like.
bool JBCanBeginLine(uint16_t unit);
// False for opening brackets, currency signs and the like.
bool JBCanEndLine(uint16_t unit);
// A line may be broken after the unit: blanks, dashes and the control
// characters other than line feed and carriage return.
bool JBIsBreakChar(uint16_t unit);

// Units from the start of text up to the next place where a line may be
// broken: a word runs up to and including its trailing blanks and dashes, a
// line separator stands alone, an ideograph is a word of its own unless the
// line-position classes bind it to its neighbour, and the text ends after
// 0x0E46. 0 for length 0.
uint32_t JBNextWordLength(const uint16_t* text, uint32_t length);

// The Thai combining marks 0x0E31, 0x0E34 to 0x0E3A and 0x0E47 to 0x0E4E.
bool JBIsThaiCombining(uint16_t unit);
// The Thai character class (1 consonant, 2 leading vowel, ... 17 other
// sign); 0 outside the Thai block and for units of it without a class.
uint32_t JBThaiClass(uint16_t unit);
// Units of the Thai cluster at text: a base, up to two combining marks and
// an optional 0x0E33. 0 for length 0.
uint32_t JBThaiClusterLength(const uint16_t* text, uint32_t length);

// Elements of the display cluster at text (bytes, or units for code page
// 16), of which available may be read; 0 when available is 0.
uint32_t JBClusterByteCount(const void* text, uint32_t available, int32_t codePage);
// Elements of the display cluster that ends just before text; available is
// the number of elements before text.
uint32_t JBPrevClusterByteCount(const void* text, uint32_t available, int32_t codePage);

// Whether unit may follow previous when typed: 0 refuses, any other value
// accepts. next is the unit after the insertion point (0 when none).
uint32_t JBThaiInputCheck(uint16_t unit, uint16_t previous, uint16_t next);
