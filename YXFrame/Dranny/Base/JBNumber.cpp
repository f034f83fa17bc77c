#include "YXFrame/Dranny/Base/JBNumber.h"

#include "mac/include/Win32Kernel.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

// Exponents read from text are clamped here: anything larger already makes
// every double overflow or vanish, and the clamp keeps the int from
// overflowing on absurd exponent texts.
constexpr int32_t kExponentLimit = 100000;

// Digits after the point that the plain formatter looks at: enough for the
// exact expansion of every double of interest.
constexpr int32_t kFractionDigits = 64;

// The largest fixed-notation text of a double with kFractionDigits fraction
// digits: sign, 309 integer digits, point, fraction, NUL.
constexpr size_t kDigitBufferSize = 400;

bool IsSpace(char character)
{
    return std::isspace(static_cast<unsigned char>(character)) != 0;
}

// The value of a hexadecimal digit, or -1.
int HexDigitValue(char character)
{
    if (character >= '0' && character <= '9') {
        return character - '0';
    }
    if (character >= 'a' && character <= 'f') {
        return character - 'a' + 10;
    }
    if (character >= 'A' && character <= 'F') {
        return character - 'A' + 10;
    }
    return -1;
}

// The value of a digit or letter in bases up to 36, or 99.
int AlnumDigitValue(char character)
{
    if (character >= '0' && character <= '9') {
        return character - '0';
    }
    if (character >= 'a' && character <= 'z') {
        return character - 'a' + 10;
    }
    if (character >= 'A' && character <= 'Z') {
        return character - 'A' + 10;
    }
    return 99;
}

uint64_t ParseHexDigits(const char* text, int maxDigits)
{
    const char* cursor = text;
    while (IsSpace(*cursor)) {
        ++cursor;
    }
    if (cursor[0] == '0' && (cursor[1] == 'x' || cursor[1] == 'X')) {
        cursor += 2;
    }
    uint64_t value = 0;
    for (int count = 0; count < maxDigits; ++count, ++cursor) {
        const int digit = HexDigitValue(*cursor);
        if (digit < 0) {
            break;
        }
        value = (value << 4) | static_cast<uint64_t>(digit);
    }
    return value;
}

// An unsigned conversion as a 32-bit C library does it: white space, an
// optional sign, digits of the base; a magnitude too wide for 32 bits
// saturates, and "-" negates the magnitude modulo 2^32.
uint32_t StrToUlong32(const char* text, int base)
{
    const char* cursor = text;
    while (IsSpace(*cursor)) {
        ++cursor;
    }
    bool negative = false;
    if (*cursor == '+' || *cursor == '-') {
        negative = (*cursor == '-');
        ++cursor;
    }
    // After the sign the number itself must begin; strtoull would otherwise
    // accept a second sign or more blanks.
    if (AlnumDigitValue(*cursor) >= base) {
        return 0;
    }
    const unsigned long long magnitude = std::strtoull(cursor, nullptr, base);
    if (magnitude > 0xFFFFFFFFull) {
        return 0xFFFFFFFFu;
    }
    const uint32_t value = static_cast<uint32_t>(magnitude);
    return negative ? 0u - value : value;
}

locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Writes into a caller's buffer of a fixed size. A character is stored while
// there is a place for it; the first one that finds none ends the text in
// place of the last character stored, and every later write is ignored.
class cBoundedWriter {
public:
    cBoundedWriter(char* buffer, int32_t size) : mBuffer(buffer), mSize(size) {}

    bool Put(char character)
    {
        if (mOverflowed) {
            return false;
        }
        if (mLength < mSize) {
            mBuffer[mLength++] = character;
            return true;
        }
        mOverflowed = true;
        mLength = mLength > 0 ? mLength - 1 : 0;
        mBuffer[mLength] = '\0';
        return false;
    }

    // Stores the NUL; false when it did not fit (the text is then cut).
    bool Finish()
    {
        if (mOverflowed) {
            return false;
        }
        if (mLength < mSize) {
            mBuffer[mLength] = '\0';
            return true;
        }
        return Put('\0');
    }

    // After a cut inside the fraction: the zeros left just before the cut go
    // as well, but never a digit at or before the point.
    void TrimFractionZeros(int32_t pointIndex)
    {
        while (mLength - 1 > pointIndex && mBuffer[mLength - 1] == '0') {
            --mLength;
        }
        mBuffer[mLength] = '\0';
    }

    bool Overflowed() const { return mOverflowed; }
    int32_t Length() const { return mLength; }

private:
    char* mBuffer;
    int32_t mSize;
    int32_t mLength = 0;
    bool mOverflowed = false;
};

// The digits of |value| with kFractionDigits digits after the point, the
// way fcvt gives them: no point, leading zeros dropped, and the position of
// the point relative to the first digit in decimalPosition (negative when
// zeros follow the point before the first digit). A zero value gives only
// zeros and a position of 0. Thread-safe, unlike fcvt itself.
void FixedDigits(double magnitude, char* digits, int32_t& decimalPosition)
{
    char text[kDigitBufferSize];
    const std::to_chars_result result = std::to_chars(text, text + sizeof(text) - 1, magnitude,
                                                      std::chars_format::fixed, kFractionDigits);
    *result.ptr = '\0';

    int32_t integerDigits = 0;
    while (text[integerDigits] >= '0' && text[integerDigits] <= '9') {
        ++integerDigits;
    }
    const char* const fraction = text + integerDigits + 1;

    if (!(integerDigits == 1 && text[0] == '0')) {
        decimalPosition = integerDigits;
        std::memcpy(digits, text, static_cast<size_t>(integerDigits));
        std::strcpy(digits + integerDigits, fraction);
        return;
    }
    int32_t leadingZeros = 0;
    while (fraction[leadingZeros] == '0') {
        ++leadingZeros;
    }
    if (fraction[leadingZeros] == '\0') {
        decimalPosition = 0;
        std::strcpy(digits, fraction);
        return;
    }
    decimalPosition = -leadingZeros;
    std::strcpy(digits, fraction + leadingZeros);
}

bool FormatNonFinite(double value, cBoundedWriter& writer)
{
    const char* const text = std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    for (const char* cursor = text; *cursor; ++cursor) {
        writer.Put(*cursor);
    }
    return writer.Finish();
}

// value / 10^exponent, with the power exact wherever a double can hold it,
// so that exact values give exact mantissas; extreme exponents are taken in
// two steps so the power itself neither overflows nor vanishes.
double ScaleByPowerOfTen(double value, int32_t exponent)
{
    if (exponent > 0) {
        return value / std::pow(10.0, exponent);
    }
    if (exponent < -300) {
        return value * 1e300 * std::pow(10.0, -exponent - 300);
    }
    return value * std::pow(10.0, -exponent);
}

} // namespace

double JBStrtod(const char* text)
{
    return strtod_l(text, nullptr, CLocale());
}

double JBParseDouble(const char* text, char** end)
{
    const char* cursor = text;
    while (IsSpace(*cursor)) {
        ++cursor;
    }
    bool negative = false;
    if (*cursor == '+' || *cursor == '-') {
        negative = (*cursor == '-');
        ++cursor;
    }
    double value = 0.0;
    while (*cursor >= '0' && *cursor <= '9') {
        value = value * 10.0 + (*cursor - '0');
        ++cursor;
    }
    if (*cursor == '.') {
        ++cursor;
        double scale = 1.0;
        while (*cursor >= '0' && *cursor <= '9') {
            scale *= 0.1;
            value += (*cursor - '0') * scale;
            ++cursor;
        }
    }
    if (*cursor == 'e' || *cursor == 'E') {
        ++cursor;
        bool negativeExponent = false;
        if (*cursor == '+' || *cursor == '-') {
            negativeExponent = (*cursor == '-');
            ++cursor;
        }
        int32_t exponent = 0;
        while (*cursor >= '0' && *cursor <= '9') {
            if (exponent < kExponentLimit) {
                exponent = exponent * 10 + (*cursor - '0');
            }
            ++cursor;
        }
        const double power = std::pow(10.0, exponent);
        value = negativeExponent ? value * (1.0 / power) : value * power;
    }
    if (end) {
        *end = const_cast<char*>(cursor);
    }
    return negative ? -value : value;
}

double JBAtof(const char* text)
{
    return JBParseDouble(text, nullptr);
}

uint32_t JBStrToUint32(const char* text)
{
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        return StrToUlong32(text + 2, 16);
    }
    return StrToUlong32(text, 10);
}

uint32_t JBParseHex(const char* text)
{
    return static_cast<uint32_t>(ParseHexDigits(text, 8));
}

uint64_t JBParseHex64(const char* text)
{
    return ParseHexDigits(text, 16);
}

int64_t JBStrToInt64(const char* text)
{
    const char* cursor = text;
    while (IsSpace(*cursor)) {
        ++cursor;
    }
    bool negative = false;
    if (*cursor == '+' || *cursor == '-') {
        negative = (*cursor == '-');
        ++cursor;
    }
    int base = 10;
    if (cursor[0] == '0' && (cursor[1] == 'x' || cursor[1] == 'X')) {
        base = 16;
        cursor += 2;
    } else if (cursor[0] == '0') {
        base = 8;
    }
    uint64_t value = 0;
    for (;; ++cursor) {
        const int digit = AlnumDigitValue(*cursor);
        if (digit >= base) {
            break;
        }
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    }
    return static_cast<int64_t>(negative ? 0 - value : value);
}

bool JBFormatDouble(double value, char* buffer, int32_t size, int32_t precision)
{
    if (size <= 0) {
        return false;
    }
    cBoundedWriter writer(buffer, size);
    if (!std::isfinite(value)) {
        return FormatNonFinite(value, writer);
    }

    char digits[kDigitBufferSize];
    int32_t decimalPosition = 0;
    const double magnitude = std::fabs(value);
    FixedDigits(magnitude, digits, decimalPosition);

    if (std::signbit(value) && magnitude != 0.0) {
        writer.Put('-');
    }
    if (magnitude < 1.0) {
        writer.Put('0');
    }
    const int32_t digitCount = static_cast<int32_t>(std::strlen(digits));
    const int32_t integerDigits = decimalPosition > 0 ? decimalPosition : 0;
    for (int32_t index = 0; index < integerDigits && index < digitCount; ++index) {
        writer.Put(digits[index]);
    }

    // The fraction: its digits stop after the last non-zero one within the
    // precision, so no trailing zero is ever written.
    int32_t lastNonZero = -1;
    const int32_t leadingZeros = decimalPosition < 0 ? -decimalPosition : 0;
    const int32_t fractionEnd = integerDigits + (precision > 0 ? precision : 0);
    for (int32_t index = integerDigits; index < digitCount && index < fractionEnd; ++index) {
        if (digits[index] != '0') {
            lastNonZero = index;
        }
    }
    if (lastNonZero >= 0 && !writer.Overflowed()) {
        const int32_t pointIndex = writer.Length();
        writer.Put('.');
        for (int32_t zero = 0; zero < leadingZeros; ++zero) {
            writer.Put('0');
        }
        for (int32_t index = integerDigits; index <= lastNonZero; ++index) {
            writer.Put(digits[index]);
        }
        if (!writer.Finish()) {
            writer.TrimFractionZeros(pointIndex);
            return false;
        }
        return true;
    }
    return writer.Finish();
}

bool JBFormatDoubleG(double value, char* buffer, int32_t size, int32_t precision)
{
    const double logarithm = std::floor(std::log10(std::fabs(value)));
    const int32_t exponent = std::isfinite(logarithm) ? static_cast<int32_t>(logarithm) : 0;
    if (exponent >= -4 && exponent < precision) {
        return JBFormatDouble(value, buffer, size, precision);
    }

    char exponentDigits[16];
    _itoa(exponent < 0 ? -exponent : exponent, exponentDigits, 10);
    const int32_t exponentLength = static_cast<int32_t>(std::strlen(exponentDigits));
    // The mantissa leaves room for "e", the sign and the exponent's digits.
    const double mantissa = ScaleByPowerOfTen(value, exponent);
    if (!JBFormatDouble(mantissa, buffer, size - 2 - exponentLength, precision - 1)) {
        return false;
    }
    size_t length = std::strlen(buffer);
    buffer[length++] = 'e';
    buffer[length++] = exponent < 0 ? '-' : '+';
    std::memcpy(buffer + length, exponentDigits, static_cast<size_t>(exponentLength) + 1);
    return true;
}
