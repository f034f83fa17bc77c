#pragma once

// Code pages and text conversion. The program keeps its text in UTF-8; these
// functions convert it to and from the other encodings it meets and step
// through encoded text character by character.
//
// Code pages: 0 plain 7-bit text, 8 UTF-8, 16 UTF-16 and 32 UTF-32 (host
// byte order, one unit per element), -1 the system code page (8), -2 no
// conversion (8), 932/936/949/950 the double-byte code pages, any other
// number a Windows code page converted by the Win32 layer. Lengths count the
// elements of the encoding they describe: bytes, or 16- or 32-bit units.

#include "YXFrame/Dranny/Base/JBString.h"

#include <cstdint>

constexpr int32_t kJBCodePagePlain = 0;
constexpr int32_t kJBCodePageUTF8 = 8;
constexpr int32_t kJBCodePageUTF16 = 16;
constexpr int32_t kJBCodePageUTF32 = 32;
constexpr int32_t kJBCodePageSystem = -1;
constexpr int32_t kJBCodePageNone = -2;

// 8 on this platform.
int32_t JBGetSystemCodePage();
// 8: the code page of the program's strings.
int32_t JBGetStringCodePage();
// The C library's setlocale.
const char* JBSetLocale(int category, const char* locale);

// Converts sourceLength elements of the source into the target, whose
// capacity in elements is targetLength on entry; targetLength receives the
// elements written. Answers the source elements used: fewer than
// sourceLength when the conversion stopped early (invalid input, a full
// target, or a code page the system cannot convert). Between the Unicode
// forms text is converted character by character, supplementary characters
// included; a character that does not fit whole is not written. The text is
// not terminated.
uint32_t JBConvertText(const void* source, uint32_t sourceLength, int32_t sourceCodePage, void* target,
                       uint32_t& targetLength, int32_t targetCodePage);

// The program's text into the code page; true when all of it converted. For
// 8, -2 and -1 the text is copied.
bool JBConvertFromUTF8(const cIYXString& source, cIYXString& target, int32_t codePage);
// Text in the code page into the program's text; true when all of it
// converted. Code page 16 is refused (false, target untouched); 8, -2 and -1
// copy.
bool JBConvertToUTF8(const cIYXString& source, int32_t codePage, cIYXString& target);
// The program's text into a raw buffer (capacity in elements on entry,
// elements written on return); answers the source bytes used.
uint32_t JBConvertToBuffer(const cIYXString& source, void* buffer, uint32_t& length, int32_t codePage);
// A raw buffer of length elements in the code page into the program's text;
// answers the elements used.
uint32_t JBConvertFromBuffer(const void* buffer, uint32_t length, int32_t codePage, cIYXString& target);

// Elements of the character at text, of which available may be read: 0 when
// available is 0, else at least 1.
uint32_t JBCharByteCount(const void* text, uint32_t available, int32_t codePage);
// Elements taken by the next given number of characters.
uint32_t JBCharsToBytes(const void* text, uint32_t characters, int32_t codePage);
// Elements of the character that ends just before text; available is the
// number of elements before text.
uint32_t JBPrevCharByteCount(const void* text, uint32_t available, int32_t codePage);
uint32_t JBCountChars(const void* text, uint32_t length, int32_t codePage);
bool JBIsLeadByte(uint8_t byte, int32_t codePage);
uint32_t JBTrailByteCount(uint8_t byte, int32_t codePage);

// The character at text as one UTF-16 unit; length holds the elements
// available on entry and the elements used on return (0 when the character
// is invalid or incomplete). A character beyond the first 65536 cannot be one
// unit: it answers U+FFFD, with length covering the whole character.
uint16_t JBReadChar(const void* text, uint32_t& length, int32_t codePage);
// The same for the character that ends just before text; length holds the
// elements available before text.
uint16_t JBReadPrevChar(const void* text, uint32_t& length, int32_t codePage);

// True when the whole buffer is well-formed UTF-8: no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool JBIsValidUTF8(const void* text, uint32_t length);
// U+0E00 to U+0E7F.
bool JBIsThai(uint16_t unit);
