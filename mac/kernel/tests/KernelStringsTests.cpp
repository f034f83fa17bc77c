#include "mac/include/Win32Kernel.h"

#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

TEST(KernelStrings, CaseInsensitiveComparisonAnswersMinusOneZeroOrOne)
{
    const struct {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"ABC", "abd", -1},
        {"abc", "ABC", 0},
        {"abc", "ab", 1},
        {"ab", "abc", -1},
        {"", "", 0},
        {"Zebra", "apple", 1},
        // Bytes from 0x80 up compare as negative values.
        {"\x80", "a", -1},
        {"a", "\xE9", 1},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(std::string(entry.a) + " / " + entry.b);
        EXPECT_EQ(_stricmp(entry.a, entry.b), entry.expected);
        EXPECT_EQ(lstrcmpiA(entry.a, entry.b), entry.expected);
        EXPECT_EQ(_stricmp(entry.b, entry.a), -entry.expected);
    }
}

TEST(KernelStrings, BoundedComparisonStopsAfterCountOrAtAMatchingEnd)
{
    EXPECT_EQ(_strnicmp("abcX", "ABCy", 3), 0);
    EXPECT_EQ(_strnicmp("abcX", "ABCy", 4), -1);
    EXPECT_EQ(_strnicmp("abc", "xyz", 0), 0);
    EXPECT_EQ(_strnicmp("ab\0x", "AB\0y", 5), 0);
    EXPECT_EQ(_strnicmp("ab", "abc", 5), -1);
}

TEST(KernelStrings, WideComparisonAnswersTheDifferenceOfLoweredCharacters)
{
    EXPECT_EQ(_wcsicmp(L"Hello", L"hELLO"), 0);
    EXPECT_EQ(_wcsicmp(L"ABC", L"abd"), 'c' - 'd');
    EXPECT_EQ(_wcsicmp(L"b", L"A"), 'b' - 'a');
    EXPECT_EQ(_wcsicmp(L"a", L""), 'a');
}

TEST(KernelStrings, CaseChangesHappenInPlace)
{
    char text[] = "Mixed Case 42!";
    EXPECT_EQ(_strupr(text), text);
    EXPECT_STREQ(text, "MIXED CASE 42!");
    EXPECT_EQ(_strlwr(text), text);
    EXPECT_STREQ(text, "mixed case 42!");
}

TEST(KernelStrings, IntegerToTextSignsOnlyInRadixTen)
{
    const struct {
        int value;
        int radix;
        const char* expected;
    } cases[] = {
        {-10, 16, "fffffff6"},
        {-10, 10, "-10"},
        {0, 10, "0"},
        {255, 2, "11111111"},
        {-1, 2, "11111111111111111111111111111111"},
        {INT_MIN, 10, "-2147483648"},
        {INT_MAX, 10, "2147483647"},
        {35, 36, "z"},
        {-1, 8, "37777777777"},
        // No digits exist for these radices.
        {10, 0, ""},
        {10, 1, ""},
        {10, 37, ""},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.expected);
        char buffer[40];
        std::memset(buffer, 'x', sizeof(buffer));
        EXPECT_EQ(_itoa(entry.value, buffer, entry.radix), buffer);
        EXPECT_STREQ(buffer, entry.expected);
    }
}

TEST(KernelStrings, LengthsCountBytesOrWideCharacters)
{
    EXPECT_EQ(lstrlenA("abc"), 3);
    EXPECT_EQ(lstrlenA(""), 0);
    EXPECT_EQ(lstrlenA(nullptr), 0);
    EXPECT_EQ(lstrlenW(L"wide"), 4);
    EXPECT_EQ(lstrlenW(nullptr), 0);
}

TEST(KernelStrings, BoundedCopyFillsExactlyCountBytesAndAlwaysTerminates)
{
    const struct {
        const char* source;
        int count;
        const char* expected;
    } cases[] = {
        {"abcdef", 4, "abc"},
        {"abc", 4, "abc"},
        {"abc", 8, "abc"},
        {"abc", 1, ""},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(std::string(entry.source) + " in " + std::to_string(entry.count));
        char buffer[16];
        std::memset(buffer, '#', sizeof(buffer));
        EXPECT_EQ(lstrcpynA(buffer, entry.source, entry.count), buffer);
        EXPECT_STREQ(buffer, entry.expected);
        // Zeros up to the count, nothing past it.
        for (int index = static_cast<int>(std::strlen(entry.expected)); index < entry.count; ++index)
            EXPECT_EQ(buffer[index], 0) << index;
        EXPECT_EQ(buffer[entry.count], '#');
    }

    char untouched[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(lstrcpynA(untouched, "abc", 0), untouched);
    EXPECT_EQ(untouched[0], '#');
}
