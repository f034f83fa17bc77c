#pragma once

// Free functions over 8-bit text and raw memory: wildcard matching, field
// splitting, case-insensitive search, hexadecimal text, resource keys as
// text, memory fills, the environment, opening a URL and the program's own
// path. Case-insensitive always means ASCII lower-casing byte by byte.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/YXPersistResourceKey.h"

#include <cstdint>

// ---- Wildcards ------------------------------------------------------------

// Matches the whole name against the pattern, case-sensitively: "*" stands
// for any run of characters (none too), "?" for exactly one. A "*" that is
// not the pattern's last character needs at least one more character of the
// name to meet it at the name's end, so ("", "**") does not match.
bool JBWildcardMatch(const char* name, const char* pattern);
bool JBWildcardMatch(const char* name, const char* pattern, bool caseSensitive);
bool JBWildcardMatch(const cIYXString& name, const cIYXString& pattern, bool caseSensitive);

// ---- Splitting --------------------------------------------------------------

// Splits length bytes of text into fields at the separator. On entry count is
// the capacity of tokens, on return the number of fields stored.
// - Blanks and tabs around the text and after each separator are skipped;
//   with a separator other than a blank, trailing blanks and tabs of each
//   field go too. A blank separator also splits at tabs.
// - A separator inside double quotes belongs to the field, and a field that
//   begins and ends with a double quote loses both.
// - Empty fields between two separators are stored; nothing is stored for an
//   empty text or after a trailing separator.
// Answers false, with the fields stored so far, when more fields follow than
// tokens can hold.
bool JBSplitString(const char* text, uint32_t length, char separator, cJBString tokens[], uint32_t& count);

// ---- Searching ----------------------------------------------------------------

// The first place in haystack where needle occurs, both lower-cased; null
// when there is none. An empty needle answers haystack.
const char* JBStrIStr(const char* haystack, const char* needle);

// ---- Hexadecimal text and bytes ------------------------------------------------

// Two upper-case digits per byte, high nibble first. out must hold
// 2 * count + 1 characters; the caller stores the NUL at 2 * count.
void JBBytesToHex(const uint8_t* bytes, uint32_t count, char* out);

// Decodes (length + 1) / 2 bytes, two digits per byte, high nibble first.
// Digits are 0-9, A-F and a-f; any other character counts as 0 and makes
// the answer false, but decoding goes on to the end. With an odd length the
// last byte has no second digit and the answer is false.
bool JBHexToBytes(const char* text, uint32_t length, uint8_t* out);

// ---- Resource keys as text ------------------------------------------------------

// Appends the key's type, group and instance (and with flag 8 the high
// instance word) to out, separated by the separator. Flag 1 writes them in
// hexadecimal after "0x" (flag 2: eight digits with leading zeros, flag 4:
// upper-case digits); without flag 1 in decimal. out is not cleared first.
void JBFormatResourceKey(const cYXPersistResourceKey& key, cIYXString& out, uint32_t flags,
                         const char* separator);

// ---- Memory -------------------------------------------------------------------------

// Fills count bytes with the value's low byte; answers buffer.
void* JBMemSet(void* buffer, uint32_t value, uint32_t count);
// Fills count 16-bit units.
void JBFillShorts(uint16_t* buffer, uint16_t value, uint32_t count);
// Fills count 32-bit words; answers buffer + count.
uint32_t* JBFillWords(uint32_t* buffer, uint32_t value, uint32_t count);

// ---- Environment ----------------------------------------------------------------------

// The Win32 layer keeps no environment: the lookup always answers 0 (not
// set) and the setter false.
uint32_t JBGetEnvironmentVariable(const char* name, char* buffer, uint32_t size);
bool JBSetEnvironmentVariable(const char* name, const char* value);

// ---- Opening a URL ---------------------------------------------------------------------

// Asks the system shell to open the text; false when the shell could not be
// reached or refused.
bool JBOpenURL(const char* url);

// ---- Program path ----------------------------------------------------------------------

// The full path of the program's executable as the installation recorded it,
// followed by one NUL byte; answers the stored length (the path's length plus
// 1), or 0 with out left empty when no installation is recorded.
uint32_t JBGetProgramPath(cIYXString& out);
// The same into a buffer: when the length n of the first form is below size,
// copies its n bytes, stores a NUL at n and answers n; otherwise answers 0
// and leaves the buffer untouched.
uint32_t JBGetProgramPath(char* buffer, uint32_t size);
