#include "YXFrame/Dranny/Base/JBNumber.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

std::string FormatPlain(double value, int32_t precision, int32_t size = 64, bool* fitted = nullptr)
{
    char buffer[512];
    std::memset(buffer, 'Z', sizeof(buffer));
    const bool result = JBFormatDouble(value, buffer, size, precision);
    if (fitted) {
        *fitted = result;
    }
    return buffer;
}

std::string FormatG(double value, int32_t precision, int32_t size = 64, bool* fitted = nullptr)
{
    char buffer[512];
    std::memset(buffer, 'Z', sizeof(buffer));
    const bool result = JBFormatDoubleG(value, buffer, size, precision);
    if (fitted) {
        *fitted = result;
    }
    return buffer;
}

} // namespace

TEST(JBNumber, ParseDoubleReadsSignFractionAndExponent)
{
    char* end = nullptr;
    const char* text = "  -12.5e2x";
    EXPECT_DOUBLE_EQ(JBParseDouble(text, &end), -1250.0);
    EXPECT_EQ(end, text + 9);

    // The "e" is taken even without exponent digits.
    const char* bareExponent = "1e";
    EXPECT_DOUBLE_EQ(JBParseDouble(bareExponent, &end), 1.0);
    EXPECT_EQ(end, bareExponent + 2);

    EXPECT_DOUBLE_EQ(JBAtof(".5"), 0.5);
    EXPECT_DOUBLE_EQ(JBAtof("+3.25E-2"), 0.0325);
    EXPECT_DOUBLE_EQ(JBAtof("abc"), 0.0);
    // An absurd exponent neither overflows the reader nor crashes it.
    EXPECT_TRUE(std::isinf(JBAtof("1e99999999999999999999")));
    EXPECT_EQ(JBAtof("1e-99999999999999999999"), 0.0);
}

TEST(JBNumber, StrtodUsesTheFullStop)
{
    EXPECT_DOUBLE_EQ(JBStrtod("2.75"), 2.75);
    EXPECT_DOUBLE_EQ(JBStrtod(" -1.5e1"), -15.0);
}

TEST(JBNumber, StrToUint32ChoosesTheBaseFromThePrefix)
{
    const struct {
        const char* text;
        uint32_t expected;
    } cases[] = {
        {"0x1F", 31},
        {"0X1f", 31},
        {"31", 31},
        {" 0x1F", 0}, // a blank before the prefix makes it decimal
        {" 42", 42},
        {"-1", 0xFFFFFFFFu},
        {"4294967295", 0xFFFFFFFFu},
        {"4294967296", 0xFFFFFFFFu}, // too wide for 32 bits saturates
        {"0x123456789", 0xFFFFFFFFu},
        {"x", 0},
        {"", 0},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        EXPECT_EQ(JBStrToUint32(testCase.text), testCase.expected);
    }
}

TEST(JBNumber, ParseHexStopsAfterItsDigitLimit)
{
    EXPECT_EQ(JBParseHex("0x123456789"), 0x12345678u);
    EXPECT_EQ(JBParseHex("zz"), 0u);
    EXPECT_EQ(JBParseHex("  aBc"), 0xABCu);
    EXPECT_EQ(JBParseHex("0X10g"), 0x10u);
    EXPECT_EQ(JBParseHex64("0x123456789ABCDEF01"), 0x123456789ABCDEF0ull);
    EXPECT_EQ(JBParseHex64("ffffffffffffffff"), 0xFFFFFFFFFFFFFFFFull);
}

TEST(JBNumber, StrToInt64FollowsCPrefixes)
{
    const struct {
        const char* text;
        int64_t expected;
    } cases[] = {
        {"010", 8},
        {"-0x10", -16},
        {"19", 19},
        {"0x", 0},
        {"  +77", 77},
        {"09", 0}, // 9 is not an octal digit
        {"-9223372036854775808", INT64_MIN},
        {"18446744073709551615", -1}, // modulo 2^64
        {"12ab", 12},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        EXPECT_EQ(JBStrToInt64(testCase.text), testCase.expected);
    }
}

TEST(JBNumber, FormatDoubleCutsAndDropsTrailingZeros)
{
    const struct {
        double value;
        int32_t precision;
        const char* expected;
    } cases[] = {
        {3.14159, 2, "3.14"},
        {2.5, 3, "2.5"},
        {2.0, 3, "2"},
        {0.000123456, 2, "0.00012"},
        {-0.5, 1, "-0.5"},
        {0.129, 2, "0.12"}, // cut, not rounded
        {0.0, 3, "0"},
        {-0.0, 3, "0"},
        {12345.0, 0, "12345"},
        {7.75, 0, "7"},
        {2.0001, 2, "2"}, // no zeros are left at the end of the fraction
        {1e20, 2, "100000000000000000000"},
        {-1234.5, 5, "-1234.5"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.expected);
        bool fitted = false;
        EXPECT_EQ(FormatPlain(testCase.value, testCase.precision, 64, &fitted), testCase.expected);
        EXPECT_TRUE(fitted);
    }
}

TEST(JBNumber, FormatDoubleTruncatesToTheBuffer)
{
    bool fitted = true;
    EXPECT_EQ(FormatPlain(12345.0, 0, 3, &fitted), "12");
    EXPECT_FALSE(fitted);

    // Exactly filling the buffer, the NUL included, still fits.
    EXPECT_EQ(FormatPlain(123.0, 0, 4, &fitted), "123");
    EXPECT_TRUE(fitted);
    EXPECT_EQ(FormatPlain(123.0, 0, 3, &fitted), "12");
    EXPECT_FALSE(fitted);

    // A cut in the fraction takes the zeros before it along, but never a
    // digit of the integer part.
    EXPECT_EQ(FormatPlain(1.0051, 4, 5, &fitted), "1.");
    EXPECT_FALSE(fitted);
    EXPECT_EQ(FormatPlain(10.5, 1, 3, &fitted), "10");
    EXPECT_FALSE(fitted);

    char untouched[4] = "abc";
    EXPECT_FALSE(JBFormatDouble(1.0, untouched, 0, 2));
    EXPECT_STREQ(untouched, "abc");
}

TEST(JBNumber, FormatDoubleOfExtremeValues)
{
    EXPECT_EQ(FormatPlain(DBL_MAX, 0, 400).size(), 309u);
    EXPECT_EQ(FormatPlain(5e-324, 3), "0");
    EXPECT_EQ(FormatPlain(NAN, 3), "nan");
    EXPECT_EQ(FormatPlain(-INFINITY, 3), "-inf");
}

TEST(JBNumber, FormatDoubleGSwitchesToAnExponent)
{
    const struct {
        double value;
        int32_t precision;
        const char* expected;
    } cases[] = {
        {123456.0, 3, "1.23e+5"},
        {0.0000152587890625, 3, "1.52e-5"},
        {12.5, 3, "12.5"},
        {0.0, 3, "0"},
        {-123456.0, 3, "-1.23e+5"},
        {0.0001, 3, "0.0001"},
        {1e6, 3, "1e+6"},
        {3e6, 3, "3e+6"},
        {1e100, 2, "1e+100"},
        {DBL_MAX, 3, "1.79e+308"},
        {5e-324, 3, "4.94e-324"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.expected);
        bool fitted = false;
        EXPECT_EQ(FormatG(testCase.value, testCase.precision, 64, &fitted), testCase.expected);
        EXPECT_TRUE(fitted);
    }
}

TEST(JBNumber, FormatDoubleGKeepsRoomForTheExponent)
{
    bool fitted = true;
    // "1.23e+5" needs 8 bytes with its NUL.
    EXPECT_EQ(FormatG(123456.0, 3, 8, &fitted), "1.23e+5");
    EXPECT_TRUE(fitted);
    EXPECT_EQ(FormatG(123456.0, 3, 7, &fitted).substr(0, 1), "1");
    EXPECT_FALSE(fitted);
    EXPECT_FALSE(JBFormatDoubleG(123456.0, nullptr, 3, 3));
}
