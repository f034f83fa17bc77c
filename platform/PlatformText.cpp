#include "platform/PlatformText.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <iconv.h>

namespace nPlatform {

namespace {

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
const char kHostUTF16[] = "UTF-16BE";
#else
const char kHostUTF16[] = "UTF-16LE";
#endif

// The converter's name of each code page other than UTF-8, which is handled
// here directly.
const char* ConverterName(uint32_t codePage)
{
    switch (codePage) {
    case kCodePageMacRoman: return "MACINTOSH";
    case kCodePageLatin1: return "ISO-8859-1";
    case 874: return "CP874";
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1252: return "CP1252";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    default: return nullptr;
    }
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Decodes one UTF-8 character at text[position]; returns its length, or 0
// when the bytes there do not form a valid character.
size_t DecodeUTF8Character(const unsigned char* text, size_t length, size_t position, char32_t& character)
{
    const unsigned char lead = text[position];
    size_t size;
    char32_t value;
    char32_t minimum;
    if (lead < 0x80) {
        character = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        size = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        size = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        size = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (length - position < size)
        return 0;
    for (size_t i = 1; i < size; ++i) {
        const unsigned char next = text[position + i];
        if ((next & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (next & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    character = value;
    return size;
}

void AppendUTF8(char32_t character, std::string& out)
{
    if (character < 0x80) {
        out += static_cast<char>(character);
    } else if (character < 0x800) {
        out += static_cast<char>(0xC0 | (character >> 6));
        out += static_cast<char>(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        out += static_cast<char>(0xE0 | (character >> 12));
        out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (character >> 18));
        out += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (character & 0x3F));
    }
}

// A converter opened for one conversion and closed with its owner.
class Converter {
public:
    Converter(const char* to, const char* from) : mHandle(iconv_open(to, from)) {}
    ~Converter()
    {
        if (IsOpen())
            iconv_close(mHandle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool IsOpen() const { return mHandle != reinterpret_cast<iconv_t>(-1); }

    // Converts as much of the input as possible into out. Returns 0 when all
    // of it was converted, else the errno that stopped it (EILSEQ or EINVAL);
    // `input` and `inputLeft` then describe what was not converted.
    int Run(const char*& input, size_t& inputLeft, std::string& out)
    {
        char chunk[1024];
        for (;;) {
            char* output = chunk;
            size_t outputLeft = sizeof(chunk);
            char* in = const_cast<char*>(input);
            const size_t result = iconv(mHandle, inputLeft ? &in : nullptr, &inputLeft, &output, &outputLeft);
            const int error = result == static_cast<size_t>(-1) ? errno : 0;
            input = in;
            out.append(chunk, output - chunk);
            if (error == E2BIG)
                continue;
            if (error != 0)
                return error;
            if (inputLeft == 0) {
                // Flush the shift state of stateful code pages.
                output = chunk;
                outputLeft = sizeof(chunk);
                if (iconv(mHandle, nullptr, nullptr, &output, &outputLeft) == static_cast<size_t>(-1))
                    return errno;
                out.append(chunk, output - chunk);
                return 0;
            }
        }
    }

private:
    iconv_t mHandle;
};

bool DecodeUTF8ToUTF16(const char* bytes, size_t length, std::u16string& units)
{
    const auto* text = reinterpret_cast<const unsigned char*>(bytes);
    size_t position = 0;
    while (position < length) {
        char32_t character = 0;
        const size_t size = DecodeUTF8Character(text, length, position, character);
        if (size == 0) {
            units.clear();
            return false;
        }
        position += size;
        if (character >= 0x10000) {
            character -= 0x10000;
            units += static_cast<char16_t>(0xD800 + (character >> 10));
            units += static_cast<char16_t>(0xDC00 + (character & 0x3FF));
        } else {
            units += static_cast<char16_t>(character);
        }
    }
    return true;
}

bool IsWellFormedUTF16(const char16_t* units, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (IsHighSurrogate(units[i])) {
            if (i + 1 >= count || !IsLowSurrogate(units[i + 1]))
                return false;
            ++i;
        } else if (IsLowSurrogate(units[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

bool IsCodePageSupported(uint32_t codePage)
{
    return codePage == kCodePageUTF8 || ConverterName(codePage) != nullptr;
}

bool DecodeToUTF16(const char* bytes, size_t length, uint32_t codePage, std::u16string& units)
{
    units.clear();
    if (length == 0)
        return IsCodePageSupported(codePage);
    if (codePage == kCodePageUTF8)
        return DecodeUTF8ToUTF16(bytes, length, units);
    const char* name = ConverterName(codePage);
    if (!name)
        return false;
    Converter converter(kHostUTF16, name);
    if (!converter.IsOpen())
        return false;
    std::string raw;
    const char* input = bytes;
    size_t inputLeft = length;
    if (converter.Run(input, inputLeft, raw) != 0)
        return false;
    units.resize(raw.size() / sizeof(char16_t));
    std::memcpy(units.data(), raw.data(), units.size() * sizeof(char16_t));
    return true;
}

EncodeResult EncodeFromUTF16(const char16_t* units, size_t count, uint32_t codePage, char replacement,
                             std::string& bytes)
{
    bytes.clear();
    if (!IsCodePageSupported(codePage) || !IsWellFormedUTF16(units, count))
        return EncodeResult::kFailed;
    if (codePage == kCodePageUTF8) {
        // Every well-formed UTF-16 text has a UTF-8 form.
        for (size_t i = 0; i < count; ++i) {
            char32_t character = units[i];
            if (IsHighSurrogate(units[i])) {
                character = 0x10000 + ((character - 0xD800) << 10) + (units[i + 1] - 0xDC00);
                ++i;
            }
            AppendUTF8(character, bytes);
        }
        return EncodeResult::kOk;
    }
    Converter converter(ConverterName(codePage), kHostUTF16);
    if (!converter.IsOpen())
        return EncodeResult::kFailed;
    const char* input = reinterpret_cast<const char*>(units);
    size_t inputLeft = count * sizeof(char16_t);
    for (;;) {
        const int error = converter.Run(input, inputLeft, bytes);
        if (error == 0)
            return EncodeResult::kOk;
        if (error != EILSEQ || inputLeft < sizeof(char16_t)) {
            bytes.clear();
            return EncodeResult::kFailed;
        }
        // The input was checked above, so the converter stopped at a
        // character the code page has no bytes for.
        if (replacement == 0)
            return EncodeResult::kUnmappable;
        bytes += replacement;
        char16_t first;
        std::memcpy(&first, input, sizeof(first));
        const size_t skipped = IsHighSurrogate(first) ? 2 * sizeof(char16_t) : sizeof(char16_t);
        input += skipped;
        inputLeft -= skipped;
        if (inputLeft == 0)
            return EncodeResult::kOk;
    }
}

bool ConvertText(const char* bytes, size_t length, uint32_t fromCodePage, uint32_t toCodePage,
                 std::string& converted)
{
    converted.clear();
    if (fromCodePage == toCodePage && fromCodePage == kCodePageUTF8) {
        if (!IsValidUTF8(bytes, length))
            return false;
        converted.assign(bytes, length);
        return true;
    }
    std::u16string units;
    if (!DecodeToUTF16(bytes, length, fromCodePage, units))
        return false;
    if (EncodeFromUTF16(units.data(), units.size(), toCodePage, 0, converted) != EncodeResult::kOk) {
        converted.clear();
        return false;
    }
    return true;
}

bool IsValidUTF8(const char* bytes, size_t length)
{
    const auto* text = reinterpret_cast<const unsigned char*>(bytes);
    size_t position = 0;
    while (position < length) {
        char32_t character = 0;
        const size_t size = DecodeUTF8Character(text, length, position, character);
        if (size == 0)
            return false;
        position += size;
    }
    return true;
}

size_t UTF8PrefixLength(const char* text, size_t length, size_t maxBytes)
{
    if (length <= maxBytes)
        return length;
    size_t cut = maxBytes;
    // Step back over continuation bytes to the start of the cut character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

size_t UTF8CharacterCount(const char* text, size_t length)
{
    size_t count = 0;
    for (size_t i = 0; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

} // namespace nPlatform
