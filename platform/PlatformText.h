#pragma once

// Text in the host's encodings. Encodings are named by Windows code page
// numbers throughout the program, so the Win32 layer and the shell speak of
// them the same way. UTF-8 is this host's own encoding: file names, user and
// machine names and the texts shown to the player are UTF-8.

#include <cstddef>
#include <cstdint>
#include <string>

namespace nPlatform {

constexpr uint32_t kCodePageUTF8 = 65001;
constexpr uint32_t kCodePageMacRoman = 10000;
constexpr uint32_t kCodePageLatin1 = 28591;

// The code page of the host's 8-bit text.
constexpr uint32_t kSystemCodePage = kCodePageUTF8;

// True for the code pages this host converts: UTF-8, Mac Roman, 874, 932,
// 936, 949, 950, 1250 to 1258 and 28591 (ISO Latin 1).
bool IsCodePageSupported(uint32_t codePage);

// Decodes bytes of the code page into UTF-16 code units. False for an
// unsupported code page or a byte sequence the code page does not define;
// the output is then empty.
bool DecodeToUTF16(const char* bytes, size_t length, uint32_t codePage, std::u16string& units);

enum class EncodeResult {
    kOk,
    // A character the code page lacks ended the text: the output holds the
    // bytes of everything before it.
    kUnmappable,
    // The units are not well-formed UTF-16 (a lone surrogate) or the code page
    // is not supported; the output is empty.
    kFailed,
};

// Encodes UTF-16 code units into the code page. A character the code page
// lacks becomes `replacement` when that is not 0; otherwise encoding stops
// before it.
EncodeResult EncodeFromUTF16(const char16_t* units, size_t count, uint32_t codePage, char replacement,
                             std::string& bytes);

// Converts between two code pages; false when the text cannot be decoded or
// has a character the target lacks.
bool ConvertText(const char* bytes, size_t length, uint32_t fromCodePage, uint32_t toCodePage,
                 std::string& converted);

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool IsValidUTF8(const char* bytes, size_t length);

// The length of the longest prefix of at most maxBytes bytes that does not
// end inside a UTF-8 character, so text can be cut without leaving half a
// character behind.
size_t UTF8PrefixLength(const char* text, size_t length, size_t maxBytes);

// The number of characters (code points) of well-formed UTF-8 text.
size_t UTF8CharacterCount(const char* text, size_t length);

} // namespace nPlatform
