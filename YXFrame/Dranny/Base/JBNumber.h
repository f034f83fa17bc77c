#pragma once

// Reading numbers from 8-bit text and writing floating-point numbers into
// character buffers. None of this looks at the locale: the decimal point is
// always a full stop.

#include <cstdint>

// ---- Parsing --------------------------------------------------------------
//
// No parser reports an error: each stops at the first character that does
// not fit and answers what it read so far (0 when nothing fitted).

// The C library's strtod, always with the "C" locale's full stop.
double JBStrtod(const char* text);

// The library's own decimal reader: white space, an optional sign, digits,
// an optional fraction after ".", an optional exponent after "e" or "E" (the
// "e" and its sign are taken even when no digit follows). When end is not
// null it receives the first character not used.
double JBParseDouble(const char* text, char** end);

// JBParseDouble without the end position.
double JBAtof(const char* text);

// Hexadecimal after a leading "0x" or "0X", decimal otherwise (leading blanks
// and a sign are the C library's unsigned conversion's business, so a blank
// before "0x" makes the text decimal). A value too wide for 32 bits answers
// 0xFFFFFFFF.
uint32_t JBStrToUint32(const char* text);

// White space, an optional "0x" or "0X", then at most 8 hexadecimal digits.
uint32_t JBParseHex(const char* text);
// The same with at most 16 digits.
uint64_t JBParseHex64(const char* text);

// White space, an optional sign, then C prefixes: "0x"/"0X" hexadecimal, a
// leading "0" octal, else decimal. Accumulates modulo 2^64 without an
// overflow check and negates (two's complement) for "-".
int64_t JBStrToInt64(const char* text);

// ---- Formatting -------------------------------------------------------------
//
// Both answer true when the whole text fitted in size bytes (its NUL
// included); on false the buffer holds a truncated, NUL-terminated text,
// except for a size of 0 or less, where nothing is written.

// Plain notation with at most precision fraction digits after any leading
// fraction zeros; digits past the precision are cut, not rounded, and
// trailing zeros are dropped.
bool JBFormatDouble(double value, char* buffer, int32_t size, int32_t precision);

// Plain notation when the decimal exponent e of the value lies in
// -4 <= e < precision; otherwise a mantissa with precision - 1 fraction
// digits followed by "e", the exponent's sign and its digits ("1.23e+5").
bool JBFormatDoubleG(double value, char* buffer, int32_t size, int32_t precision);
