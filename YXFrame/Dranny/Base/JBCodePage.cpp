#include "YXFrame/Dranny/Base/JBCodePage.h"

#include "mac/include/Win32Locale.h"

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstring>
#include <vector>

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

int32_t Normalize(int32_t codePage)
{
    if (codePage == kJBCodePageNone)
        return kJBCodePageUTF8;
    if (codePage == kJBCodePageSystem)
        return JBGetSystemCodePage();
    return codePage;
}

bool IsUnitEncoding(int32_t codePage)
{
    return codePage == kJBCodePageUTF16 || codePage == kJBCodePageUTF32;
}

bool IsUnicode(int32_t codePage)
{
    return codePage == kJBCodePageUTF8 || IsUnitEncoding(codePage);
}

bool IsDoubleByte(int32_t codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

uint32_t ElementSize(int32_t codePage)
{
    if (codePage == kJBCodePageUTF16)
        return 2;
    if (codePage == kJBCodePageUTF32)
        return 4;
    return 1;
}

bool IsDoubleByteLead(uint8_t byte, int32_t codePage)
{
    switch (codePage) {
    case 932:
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
        return byte >= 0xA1 && byte <= 0xFC;
    case 949:
        return byte >= 0xB0 && byte <= 0xC8;
    case 950:
        return byte >= 0x81 && byte <= 0xFE;
    default:
        return false;
    }
}

bool IsContinuation(uint8_t byte)
{
    return (byte & 0xC0) == 0x80;
}

// Elements of unit encodings are read and written through memcpy: callers'
// buffers (string storage among them) need not be aligned for the unit.
uint32_t LoadElement(const void* base, uint32_t index, uint32_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(base) + static_cast<size_t>(index) * size;
    if (size == 1)
        return *bytes;
    if (size == 2) {
        uint16_t unit;
        std::memcpy(&unit, bytes, sizeof unit);
        return unit;
    }
    uint32_t unit;
    std::memcpy(&unit, bytes, sizeof unit);
    return unit;
}

void StoreElement(void* base, uint32_t index, uint32_t size, uint32_t value)
{
    auto* bytes = static_cast<uint8_t*>(base) + static_cast<size_t>(index) * size;
    if (size == 1) {
        *bytes = static_cast<uint8_t>(value);
    } else if (size == 2) {
        const uint16_t unit = static_cast<uint16_t>(value);
        std::memcpy(bytes, &unit, sizeof unit);
    } else {
        std::memcpy(bytes, &value, sizeof value);
    }
}

// ---- One character of a Unicode form ---------------------------------------------

// Decodes the UTF-8 character at text. Answers its length, or 0 when it is
// invalid or runs past the end: overlong forms, surrogates and values above
// U+10FFFF are refused.
uint32_t DecodeUTF8(const uint8_t* text, uint32_t available, char32_t& character)
{
    const uint8_t first = text[0];
    if (first < 0x80) {
        character = first;
        return 1;
    }
    uint32_t length;
    char32_t value;
    uint8_t secondLowest = 0x80;
    uint8_t secondHighest = 0xBF;
    if (first < 0xC2) {
        return 0;
    } else if (first < 0xE0) {
        length = 2;
        value = first & 0x1F;
    } else if (first < 0xF0) {
        length = 3;
        value = first & 0x0F;
        if (first == 0xE0)
            secondLowest = 0xA0;
        if (first == 0xED)
            secondHighest = 0x9F;
    } else if (first < 0xF5) {
        length = 4;
        value = first & 0x07;
        if (first == 0xF0)
            secondLowest = 0x90;
        if (first == 0xF4)
            secondHighest = 0x8F;
    } else {
        return 0;
    }
    if (available < length)
        return 0;
    for (uint32_t i = 1; i < length; ++i) {
        const uint8_t byte = text[i];
        const uint8_t lowest = i == 1 ? secondLowest : 0x80;
        const uint8_t highest = i == 1 ? secondHighest : 0xBF;
        if (byte < lowest || byte > highest)
            return 0;
        value = (value << 6) | (byte & 0x3F);
    }
    character = value;
    return length;
}

bool IsSurrogate(char32_t value)
{
    return value >= 0xD800 && value <= 0xDFFF;
}

// Decodes one character of any Unicode form at element index; answers the
// elements it takes, 0 when it is invalid or incomplete. A lone UTF-16
// surrogate is invalid: it names no character.
uint32_t DecodeCharacter(const void* text, uint32_t index, uint32_t available, int32_t codePage,
                         char32_t& character)
{
    if (codePage == kJBCodePageUTF8)
        return DecodeUTF8(static_cast<const uint8_t*>(text) + index, available, character);
    if (codePage == kJBCodePageUTF32) {
        const char32_t value = LoadElement(text, index, 4);
        if (value > 0x10FFFF || IsSurrogate(value))
            return 0;
        character = value;
        return 1;
    }
    const char32_t unit = LoadElement(text, index, 2);
    if (!IsSurrogate(unit)) {
        character = unit;
        return 1;
    }
    if (unit >= 0xDC00 || available < 2)
        return 0;
    const char32_t low = LoadElement(text, index + 1, 2);
    if (low < 0xDC00 || low > 0xDFFF)
        return 0;
    character = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    return 2;
}

// Encodes one character at element index; answers the elements written, 0
// when it does not fit whole in the room left.
uint32_t EncodeCharacter(char32_t character, void* text, uint32_t index, uint32_t room, int32_t codePage)
{
    if (codePage == kJBCodePageUTF32) {
        if (room < 1)
            return 0;
        StoreElement(text, index, 4, character);
        return 1;
    }
    if (codePage == kJBCodePageUTF16) {
        if (character < 0x10000) {
            if (room < 1)
                return 0;
            StoreElement(text, index, 2, character);
            return 1;
        }
        if (room < 2)
            return 0;
        const char32_t offset = character - 0x10000;
        StoreElement(text, index, 2, 0xD800 + (offset >> 10));
        StoreElement(text, index + 1, 2, 0xDC00 + (offset & 0x3FF));
        return 2;
    }
    auto* bytes = static_cast<uint8_t*>(text) + index;
    if (character < 0x80) {
        if (room < 1)
            return 0;
        bytes[0] = static_cast<uint8_t>(character);
        return 1;
    }
    if (character < 0x800) {
        if (room < 2)
            return 0;
        bytes[0] = static_cast<uint8_t>(0xC0 | (character >> 6));
        bytes[1] = static_cast<uint8_t>(0x80 | (character & 0x3F));
        return 2;
    }
    if (character < 0x10000) {
        if (room < 3)
            return 0;
        bytes[0] = static_cast<uint8_t>(0xE0 | (character >> 12));
        bytes[1] = static_cast<uint8_t>(0x80 | ((character >> 6) & 0x3F));
        bytes[2] = static_cast<uint8_t>(0x80 | (character & 0x3F));
        return 3;
    }
    if (room < 4)
        return 0;
    bytes[0] = static_cast<uint8_t>(0xF0 | (character >> 18));
    bytes[1] = static_cast<uint8_t>(0x80 | ((character >> 12) & 0x3F));
    bytes[2] = static_cast<uint8_t>(0x80 | ((character >> 6) & 0x3F));
    bytes[3] = static_cast<uint8_t>(0x80 | (character & 0x3F));
    return 4;
}

// Between two different Unicode forms, character by character; stops at the
// first invalid or incomplete character and before the first that does not
// fit.
uint32_t ConvertUnicode(const void* source, uint32_t sourceLength, int32_t sourceCodePage, void* target,
                        uint32_t& targetLength, int32_t targetCodePage)
{
    const uint32_t capacity = targetLength;
    uint32_t used = 0;
    uint32_t written = 0;
    while (used < sourceLength) {
        char32_t character = 0;
        const uint32_t taken = DecodeCharacter(source, used, sourceLength - used, sourceCodePage, character);
        if (taken == 0)
            break;
        const uint32_t put = EncodeCharacter(character, target, written, capacity - written, targetCodePage);
        if (put == 0)
            break;
        used += taken;
        written += put;
    }
    targetLength = written;
    return used;
}

// ---- Through the Win32 layer's code-page converters ----------------------------------------

// A double-byte or other code page into UTF-16 units. Every unit of the
// capacity is written: the converted units up to the first zero unit, then
// zeros.
uint32_t CodePageToUTF16(const void* source, uint32_t sourceLength, int32_t codePage, void* target,
                         uint32_t capacity, uint32_t& targetLength)
{
    targetLength = 0;
    if (capacity == 0 || sourceLength > INT_MAX || capacity > INT_MAX - 1)
        return 0;
    std::vector<WCHAR> wide(static_cast<size_t>(capacity) + 1, 0);
    const int reported = MultiByteToWideChar(static_cast<UINT>(codePage), 0, static_cast<const char*>(source),
                                             static_cast<int>(sourceLength), wide.data(),
                                             static_cast<int>(capacity));
    if (reported <= 0)
        return 0;
    bool ended = false;
    for (uint32_t i = 0; i < capacity; ++i) {
        StoreElement(target, i, 2, ended ? 0 : static_cast<uint32_t>(wide[i]));
        if (wide[i] == 0)
            ended = true;
    }
    targetLength = static_cast<uint32_t>(reported);
    return sourceLength;
}

// UTF-16 units into a double-byte or other code page. Characters the code
// page lacks become blanks and still count as converted.
uint32_t UTF16ToCodePage(const void* source, uint32_t sourceLength, int32_t codePage, void* target,
                         uint32_t capacity, uint32_t& targetLength)
{
    targetLength = 0;
    if (capacity == 0 || sourceLength > INT_MAX || capacity > INT_MAX)
        return 0;
    std::vector<WCHAR> wide(sourceLength, 0);
    for (uint32_t i = 0; i < sourceLength; ++i) {
        const uint32_t unit = LoadElement(source, i, 2);
        if (unit == 0)
            break;
        wide[i] = static_cast<WCHAR>(unit);
    }
    BOOL usedDefault = FALSE;
    const int reported =
        WideCharToMultiByte(static_cast<UINT>(codePage), 0, wide.data(), static_cast<int>(sourceLength),
                            static_cast<char*>(target), static_cast<int>(capacity), " ", &usedDefault);
    if (reported <= 0)
        return 0;
    targetLength = static_cast<uint32_t>(reported);
    return sourceLength;
}

// A double-byte or other code page into UTF-8 or UTF-32, through UTF-16.
// All of the text must convert, else nothing is.
uint32_t CodePageToUnicode(const void* source, uint32_t sourceLength, int32_t sourceCodePage, void* target,
                           uint32_t& targetLength, int32_t targetCodePage)
{
    const uint32_t capacity = targetLength;
    targetLength = 0;
    std::vector<uint16_t> middle(2 * static_cast<size_t>(sourceLength) + 4);
    uint32_t middleLength = 0;
    if (CodePageToUTF16(source, sourceLength, sourceCodePage, middle.data(), static_cast<uint32_t>(middle.size()),
                        middleLength) != sourceLength)
        return 0;
    uint32_t written = capacity;
    if (ConvertUnicode(middle.data(), middleLength, kJBCodePageUTF16, target, written, targetCodePage) !=
        middleLength)
        return 0;
    targetLength = written;
    return sourceLength;
}

// UTF-8 or UTF-32 into a double-byte or other code page, through UTF-16.
// All of the text must convert, else nothing is.
uint32_t UnicodeToCodePage(const void* source, uint32_t sourceLength, int32_t sourceCodePage, void* target,
                           uint32_t& targetLength, int32_t targetCodePage)
{
    const uint32_t capacity = targetLength;
    targetLength = 0;
    std::vector<uint16_t> middle(2 * static_cast<size_t>(sourceLength) + 4);
    uint32_t middleLength = static_cast<uint32_t>(middle.size());
    if (ConvertUnicode(source, sourceLength, sourceCodePage, middle.data(), middleLength, kJBCodePageUTF16) !=
        sourceLength)
        return 0;
    uint32_t written = 0;
    if (UTF16ToCodePage(middle.data(), middleLength, targetCodePage, target, capacity, written) != middleLength)
        return 0;
    targetLength = written;
    return sourceLength;
}

bool AllBytesBelow0x80(const void* text, uint32_t length)
{
    const auto* bytes = static_cast<const uint8_t*>(text);
    return std::all_of(bytes, bytes + length, [](uint8_t byte) { return byte < 0x80; });
}

} // namespace

int32_t JBGetSystemCodePage()
{
    return kJBCodePageUTF8;
}

int32_t JBGetStringCodePage()
{
    return kJBCodePageUTF8;
}

const char* JBSetLocale(int category, const char* locale)
{
    return std::setlocale(category, locale);
}

uint32_t JBConvertText(const void* source, uint32_t sourceLength, int32_t sourceCodePage, void* target,
                       uint32_t& targetLength, int32_t targetCodePage)
{
    const uint32_t capacity = targetLength;
    targetLength = 0;
    if (sourceLength == 0)
        return 0;
    int32_t from = Normalize(sourceCodePage);
    const int32_t to = Normalize(targetCodePage);
    if (!IsUnitEncoding(from) && AllBytesBelow0x80(source, sourceLength))
        from = kJBCodePagePlain;

    // Element for element: the same encoding, or plain text on either side of
    // a byte encoding.
    if (from == to || (from == kJBCodePagePlain && !IsUnitEncoding(to)) ||
        (!IsUnitEncoding(from) && to == kJBCodePagePlain)) {
        const uint32_t count = std::min(sourceLength, capacity);
        if (source != target)
            std::memmove(target, source, static_cast<size_t>(count) * ElementSize(from));
        targetLength = count;
        return count;
    }
    // Units narrowed to their low byte; ascending, so it also works in place.
    if (IsUnitEncoding(from) && to == kJBCodePagePlain) {
        const uint32_t count = std::min(sourceLength, capacity);
        const uint32_t size = ElementSize(from);
        for (uint32_t i = 0; i < count; ++i)
            StoreElement(target, i, 1, LoadElement(source, i, size) & 0xFF);
        targetLength = count;
        return count;
    }
    if (source == target)
        return 0;
    if (from == kJBCodePagePlain) {
        const uint32_t count = std::min(sourceLength, capacity);
        for (uint32_t i = 0; i < count; ++i)
            StoreElement(target, i, ElementSize(to), LoadElement(source, i, 1));
        targetLength = count;
        return count;
    }

    uint32_t written = capacity;
    uint32_t used = 0;
    if (IsUnicode(from) && IsUnicode(to)) {
        used = ConvertUnicode(source, sourceLength, from, target, written, to);
    } else if (IsUnicode(from) == IsUnicode(to)) {
        // One double-byte or other code page into another is not offered.
        written = 0;
    } else if (to == kJBCodePageUTF16) {
        used = CodePageToUTF16(source, sourceLength, from, target, capacity, written);
    } else if (from == kJBCodePageUTF16) {
        used = UTF16ToCodePage(source, sourceLength, to, target, capacity, written);
    } else if (IsUnicode(to)) {
        used = CodePageToUnicode(source, sourceLength, from, target, written, to);
    } else {
        used = UnicodeToCodePage(source, sourceLength, from, target, written, to);
    }
    targetLength = written;
    return used;
}

bool JBConvertFromUTF8(const cIYXString& source, cIYXString& target, int32_t codePage)
{
    const int32_t to = Normalize(codePage);
    if (to == kJBCodePageUTF8) {
        if (&target != &source)
            target.FromChar(source.Data(), source.Strlen());
        return true;
    }
    const uint32_t length = source.Strlen();
    const uint32_t elementSize = ElementSize(to);
    std::vector<char> work(6 * static_cast<size_t>(length));
    uint32_t written = static_cast<uint32_t>(work.size() / elementSize);
    const uint32_t used = JBConvertText(source.Data(), length, kJBCodePageUTF8, work.data(), written, to);
    // Every byte of every element written: units are wider than a byte.
    target.FromChar(work.data(), written * elementSize);
    return used == length;
}

bool JBConvertToUTF8(const cIYXString& source, int32_t codePage, cIYXString& target)
{
    const int32_t from = Normalize(codePage);
    if (from == kJBCodePageUTF16)
        return false;
    if (from == kJBCodePageUTF8) {
        if (&target != &source)
            target.FromChar(source.Data(), source.Strlen());
        return true;
    }
    const uint32_t elements = source.Strlen() / ElementSize(from);
    std::vector<char> work(6 * static_cast<size_t>(source.Strlen()));
    uint32_t written = static_cast<uint32_t>(work.size());
    const uint32_t used = JBConvertText(source.Data(), elements, from, work.data(), written, kJBCodePageUTF8);
    target.FromChar(work.data(), written);
    return used == elements;
}

uint32_t JBConvertToBuffer(const cIYXString& source, void* buffer, uint32_t& length, int32_t codePage)
{
    const int32_t to = Normalize(codePage);
    if (to == kJBCodePageUTF8) {
        const uint32_t count = std::min(length, source.Strlen());
        std::memcpy(buffer, source.Data(), count);
        length = count;
        return count;
    }
    return JBConvertText(source.Data(), source.Strlen(), kJBCodePageUTF8, buffer, length, to);
}

uint32_t JBConvertFromBuffer(const void* buffer, uint32_t length, int32_t codePage, cIYXString& target)
{
    const int32_t from = Normalize(codePage);
    if (from == kJBCodePageUTF8) {
        target.FromChar(static_cast<const char*>(buffer), length);
        return length;
    }
    std::vector<char> work(6 * static_cast<size_t>(length));
    uint32_t written = static_cast<uint32_t>(work.size());
    const uint32_t used = JBConvertText(buffer, length, from, work.data(), written, kJBCodePageUTF8);
    target.FromChar(work.data(), written);
    return used;
}

uint32_t JBCharByteCount(const void* text, uint32_t available, int32_t codePage)
{
    if (available == 0)
        return 0;
    const int32_t page = Normalize(codePage);
    if (page == kJBCodePagePlain || IsUnitEncoding(page))
        return 1;
    const auto* bytes = static_cast<const uint8_t*>(text);
    const uint8_t first = bytes[0];
    if (IsDoubleByte(page))
        return IsDoubleByteLead(first, page) && available >= 2 ? 2 : 1;
    if (page != kJBCodePageUTF8)
        return 1;
    if (first < 0xC0 || first > 0xFD || available < 2 || !IsContinuation(bytes[1]))
        return 1;
    const uint32_t length = first < 0xE0 ? 2 : first < 0xF0 ? 3 : first <= 0xF7 ? 4 : first < 0xFC ? 5 : 6;
    return std::min(length, available);
}

uint32_t JBCharsToBytes(const void* text, uint32_t characters, int32_t codePage)
{
    const uint32_t size = ElementSize(Normalize(codePage));
    uint32_t elements = 0;
    for (uint32_t i = 0; i < characters; ++i) {
        const void* at = static_cast<const uint8_t*>(text) + static_cast<size_t>(elements) * size;
        elements += JBCharByteCount(at, UINT32_MAX - elements, codePage);
    }
    return elements;
}

uint32_t JBPrevCharByteCount(const void* text, uint32_t available, int32_t codePage)
{
    if (available == 0)
        return 0;
    const int32_t page = Normalize(codePage);
    const auto* end = static_cast<const uint8_t*>(text);
    if (page == kJBCodePageUTF8) {
        uint32_t continuations = 0;
        while (continuations < available && IsContinuation(end[-1 - static_cast<ptrdiff_t>(continuations)]))
            ++continuations;
        return std::min(continuations + 1, available);
    }
    if (IsDoubleByte(page)) {
        const uint8_t* byte = end - available;
        bool lastWasTrail = false;
        bool previousWasLead = false;
        for (; byte < end; ++byte) {
            lastWasTrail = previousWasLead;
            previousWasLead = !previousWasLead && IsDoubleByteLead(*byte, page);
        }
        return lastWasTrail ? 2 : 1;
    }
    return 1;
}

uint32_t JBCountChars(const void* text, uint32_t length, int32_t codePage)
{
    const int32_t page = Normalize(codePage);
    const auto* bytes = static_cast<const uint8_t*>(text);
    if (IsDoubleByte(page)) {
        uint32_t characters = 0;
        for (uint32_t i = 0; i < length; i += IsDoubleByteLead(bytes[i], page) ? 2 : 1)
            ++characters;
        return characters;
    }
    if (page == kJBCodePageUTF8)
        return static_cast<uint32_t>(
            std::count_if(bytes, bytes + length, [](uint8_t byte) { return !IsContinuation(byte); }));
    return length;
}

bool JBIsLeadByte(uint8_t byte, int32_t codePage)
{
    const int32_t page = Normalize(codePage);
    if (page == kJBCodePageUTF8)
        return byte >= 0xC0 && byte <= 0xFD;
    return IsDoubleByteLead(byte, page);
}

uint32_t JBTrailByteCount(uint8_t byte, int32_t codePage)
{
    const int32_t page = Normalize(codePage);
    if (page == kJBCodePageUTF8) {
        if (byte >= 0xC2 && byte <= 0xDF)
            return 1;
        if (byte >= 0xE0 && byte <= 0xEF)
            return 2;
        if (byte >= 0xF0 && byte <= 0xF7)
            return 3;
        if (byte >= 0xF8 && byte <= 0xFB)
            return 4;
        if (byte == 0xFC || byte == 0xFD)
            return 5;
        return 0;
    }
    return IsDoubleByteLead(byte, page) ? 1 : 0;
}

uint16_t JBReadChar(const void* text, uint32_t& length, int32_t codePage)
{
    const uint32_t available = length;
    if (available == 0)
        return 0;
    const int32_t page = Normalize(codePage);
    const uint8_t first = *static_cast<const uint8_t*>(text);
    if (!IsUnitEncoding(page) && first <= 0x7E) {
        length = 1;
        return first;
    }
    // One character only, with room for a surrogate pair.
    const uint32_t characterLength = JBCharByteCount(text, available, page);
    uint16_t units[2] = {0, 0};
    uint32_t written = 2;
    length = JBConvertText(text, characterLength, page, units, written, kJBCodePageUTF16);
    if (written == 2)
        return static_cast<uint16_t>(kReplacementCharacter);
    return written == 1 ? units[0] : 0;
}

uint16_t JBReadPrevChar(const void* text, uint32_t& length, int32_t codePage)
{
    const uint32_t characterLength = JBPrevCharByteCount(text, length, codePage);
    if (characterLength == 0) {
        length = 0;
        return 0;
    }
    const uint32_t size = ElementSize(Normalize(codePage));
    const void* start = static_cast<const uint8_t*>(text) - static_cast<size_t>(characterLength) * size;
    length = characterLength;
    return JBReadChar(start, length, codePage);
}

bool JBIsValidUTF8(const void* text, uint32_t length)
{
    const auto* bytes = static_cast<const uint8_t*>(text);
    uint32_t position = 0;
    while (position < length) {
        char32_t character = 0;
        const uint32_t taken = DecodeUTF8(bytes + position, length - position, character);
        if (taken == 0)
            return false;
        position += taken;
    }
    return true;
}

bool JBIsThai(uint16_t unit)
{
    return unit >= 0x0E00 && unit <= 0x0E7F;
}
