#include "mac/include/Win32Kernel.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <cwchar>
#include <cwctype>

namespace {

// A byte lower-cased by the C library, then read as a signed 8-bit value,
// so bytes from 0x80 up sort before the ASCII range.
int SignedLowered(char byte)
{
    const int lowered = std::tolower(static_cast<unsigned char>(byte));
    return lowered >= 0x80 ? lowered - 0x100 : lowered;
}

int CompareIgnoringCase(const char* a, const char* b, size_t count)
{
    for (size_t index = 0; index < count; ++index) {
        const int loweredA = SignedLowered(a[index]);
        const int loweredB = SignedLowered(b[index]);
        if (loweredA != loweredB)
            return loweredA < loweredB ? -1 : 1;
        if (loweredA == 0)
            return 0;
    }
    return 0;
}

} // namespace

int _stricmp(const char* a, const char* b)
{
    return CompareIgnoringCase(a, b, SIZE_MAX);
}

int _strnicmp(const char* a, const char* b, size_t count)
{
    return CompareIgnoringCase(a, b, count);
}

int _wcsicmp(const WCHAR* a, const WCHAR* b)
{
    for (;; ++a, ++b) {
        const auto loweredA = static_cast<WCHAR>(std::towlower(static_cast<wint_t>(*a)));
        const auto loweredB = static_cast<WCHAR>(std::towlower(static_cast<wint_t>(*b)));
        if (loweredA != loweredB) {
            // Wide characters hold 16-bit units, so the difference fits an
            // int; it is clamped all the same for any other value.
            const int64_t difference = int64_t{loweredA} - int64_t{loweredB};
            if (difference > INT_MAX)
                return INT_MAX;
            if (difference < INT_MIN)
                return INT_MIN;
            return static_cast<int>(difference);
        }
        if (loweredA == 0)
            return 0;
    }
}

char* _strupr(char* text)
{
    for (char* cursor = text; *cursor != 0; ++cursor)
        *cursor = static_cast<char>(std::toupper(static_cast<unsigned char>(*cursor)));
    return text;
}

char* _strlwr(char* text)
{
    for (char* cursor = text; *cursor != 0; ++cursor)
        *cursor = static_cast<char>(std::tolower(static_cast<unsigned char>(*cursor)));
    return text;
}

// Only radix 10 writes a sign; the other radices write the value's 32-bit
// pattern, so -10 in radix 16 is "fffffff6". A radix outside 2 to 36 has no
// digits and gives an empty text (it would otherwise divide by 0 or never
// end).
char* _itoa(int value, char* buffer, int radix)
{
    if (radix < 2 || radix > 36) {
        buffer[0] = 0;
        return buffer;
    }
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    const bool negative = radix == 10 && value < 0;
    uint32_t magnitude = static_cast<uint32_t>(value);
    if (negative)
        magnitude = 0u - magnitude;
    char reversed[32];
    size_t digitCount = 0;
    do {
        reversed[digitCount++] = kDigits[magnitude % static_cast<uint32_t>(radix)];
        magnitude /= static_cast<uint32_t>(radix);
    } while (magnitude != 0);
    char* out = buffer;
    if (negative)
        *out++ = '-';
    while (digitCount > 0)
        *out++ = reversed[--digitCount];
    *out = 0;
    return buffer;
}

// A null text has length 0.
int lstrlenA(LPCSTR text)
{
    return text == nullptr ? 0 : static_cast<int>(std::strlen(text));
}

int lstrlenW(LPCWSTR text)
{
    return text == nullptr ? 0 : static_cast<int>(std::wcslen(text));
}

int lstrcmpiA(LPCSTR a, LPCSTR b)
{
    return _stricmp(a, b);
}

// Writes exactly `count` bytes: the source, then zeros to the end. The last
// byte is always a terminator, so a source of `count` or more characters is
// cut to `count` - 1 of them rather than left unterminated.
LPSTR lstrcpynA(LPSTR destination, LPCSTR source, int count)
{
    if (count <= 0)
        return destination;
    const size_t capacity = static_cast<size_t>(count);
    size_t copied = 0;
    while (copied + 1 < capacity && source[copied] != 0) {
        destination[copied] = source[copied];
        ++copied;
    }
    std::memset(destination + copied, 0, capacity - copied);
    return destination;
}
