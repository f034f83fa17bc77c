#include "YXFrame/Dranny/Base/JBLineBreak.h"

#include "YXFrame/Dranny/Base/JBCodePage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

TEST(JBLineBreak, NextWordLengthCases)
{
    const struct {
        const char* name;
        std::u16string text;
        uint32_t expected;
    } cases[] = {
        {"word and its blank", u"ab cd", 3},
        {"line feed stands alone", u"\na", 1},
        {"word ends before a line feed", u"ab\ncd", 2},
        {"two ideographs", u"\u4E00\u4E01", 1},
        {"ideograph bound to a no-begin stop", u"\u4E00\u3002", 2},
        {"Hangul is not ideographic", u"\uAC00\uAC01", 2},
        {"break after the dash", u"a-b", 2},
        {"run of blanks stays with the word", u"ab   c", 5},
        {"no break before a closing bracket", u"a )b", 4},
        {"no break after an opening bracket", u"( a", 2},
        {"text ends after the repetition mark", u"\u0E01\u0E46\u0E01", 2},
        {"single unit", u"x", 1},
        {"whole text without a break", u"abc", 3},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto* const units = reinterpret_cast<const uint16_t*>(testCase.text.data());
        EXPECT_EQ(JBNextWordLength(units, static_cast<uint32_t>(testCase.text.size())), testCase.expected);
    }
    EXPECT_EQ(JBNextWordLength(nullptr, 0), 0u);
}

TEST(JBLineBreak, LinePositionClasses)
{
    EXPECT_FALSE(JBCanBeginLine(0x3002));
    EXPECT_FALSE(JBCanBeginLine(0xFFE0));
    EXPECT_FALSE(JBCanBeginLine(0x0021));
    EXPECT_TRUE(JBCanBeginLine(0x0041));
    EXPECT_FALSE(JBCanEndLine(0x0028));
    EXPECT_FALSE(JBCanEndLine(0xFF3A));
    EXPECT_FALSE(JBCanEndLine(0xFFE5));
    EXPECT_TRUE(JBCanEndLine(0x0029));

    EXPECT_TRUE(JBIsBreakChar(0x0009));
    EXPECT_TRUE(JBIsBreakChar(0x0000));
    EXPECT_FALSE(JBIsBreakChar(0x000A));
    EXPECT_FALSE(JBIsBreakChar(0x000D));
    EXPECT_TRUE(JBIsBreakChar(0x200B));
    EXPECT_TRUE(JBIsBreakChar(0xFE58));
    EXPECT_FALSE(JBIsBreakChar(0x2011));
    EXPECT_FALSE(JBIsBreakChar(0x0041));

    for (const uint16_t separator : {0x000A, 0x000D, 0x0085, 0x2028, 0x2029}) {
        EXPECT_TRUE(JBIsLineSeparator(separator)) << separator;
    }
    EXPECT_FALSE(JBIsLineSeparator(0x000B));
}

TEST(JBLineBreak, ThaiClassesAndCombiningMarks)
{
    EXPECT_EQ(JBThaiClass(0x0E01), 1u);
    EXPECT_EQ(JBThaiClass(0x0E24), 5u);
    EXPECT_EQ(JBThaiClass(0x0E33), 3u);
    EXPECT_EQ(JBThaiClass(0x0E4E), 12u);
    EXPECT_EQ(JBThaiClass(0x0E5B), 17u);
    EXPECT_EQ(JBThaiClass(0x0E00), 0u);
    EXPECT_EQ(JBThaiClass(0x0E7F), 0u);
    EXPECT_EQ(JBThaiClass(0x0041), 0u);

    EXPECT_TRUE(JBIsThaiCombining(0x0E31));
    EXPECT_TRUE(JBIsThaiCombining(0x0E3A));
    EXPECT_TRUE(JBIsThaiCombining(0x0E4E));
    EXPECT_FALSE(JBIsThaiCombining(0x0E32));
    EXPECT_FALSE(JBIsThaiCombining(0x0E3B));
    EXPECT_FALSE(JBIsThaiCombining(0x0E01));
}

TEST(JBLineBreak, ThaiClusterLength)
{
    const struct {
        std::u16string text;
        uint32_t expected;
    } cases[] = {
        {u"", 0},
        {u"\u0E01", 1},
        {u"\u0E01\u0E34\u0E48\u0E01", 3},
        {u"\u0E01\u0E33", 2},
        {u"\u0E01\u0E01", 1},
        {u"\u0E01\u0E34", 2},
        {u"\u0E01\u0E34\u0E33", 3},
        {u"\u0E01\u0E34\u0E01", 2},
        {u"\u0E01\u0E31\u0E48\u0E33", 4},
        // Three units of a possible four: the missing fourth is not read.
        {u"\u0E01\u0E31\u0E48", 3},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.text.size());
        const auto* const units = reinterpret_cast<const uint16_t*>(testCase.text.data());
        EXPECT_EQ(JBThaiClusterLength(units, static_cast<uint32_t>(testCase.text.size())), testCase.expected);
    }
}

TEST(JBLineBreak, ThaiInputCheck)
{
    const struct {
        uint16_t unit;
        uint16_t previous;
        uint16_t next;
        uint32_t expected;
    } cases[] = {
        {0x0E48, 0x0E01, 0, 3},
        {0x0E48, 0x0E01, 0x0E33, 2},
        {0x0E48, 0x0E40, 0, 0},
        {0x0E48, 0x0E34, 0, 2},
        {0x0E48, 0x0E38, 0, 3},
        {0x0E33, 0x0E01, 0, 4},
        {0x0E33, 0x0E48, 0, 4},
        {0x0E33, 0x0E40, 0, 0},
        {0x0E38, 0x0E01, 0, 5},
        {0x0E38, 0x0E40, 0, 0},
        {0x0E4C, 0x0E39, 0, 3},
        {0x0E47, 0x0E35, 0, 2},
        {0x0E47, 0x0E40, 0, 0},
        {0x0E34, 0x0E01, 0, 3},
        {0x0E34, 0x0E34, 0, 0},
        {0x0E01, 0x0E48, 0, 4},
        {0x0041, 0, 0, 4},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << testCase.unit << " after " << testCase.previous);
        EXPECT_EQ(JBThaiInputCheck(testCase.unit, testCase.previous, testCase.next), testCase.expected);
    }
}

TEST(JBLineBreak, ClusterSizesInUtf8)
{
    // "a", then Thai ko kai + sara i + mai ek (3 bytes each), then "b".
    const std::string text = "a\xE0\xB8\x81\xE0\xB8\xB4\xE0\xB9\x88" "b";
    const auto* const bytes = reinterpret_cast<const uint8_t*>(text.data());
    const uint32_t size = static_cast<uint32_t>(text.size());

    EXPECT_EQ(JBClusterByteCount(bytes, 0, kJBCodePageUTF8), 0u);
    EXPECT_EQ(JBClusterByteCount(bytes, size, kJBCodePageUTF8), 1u);
    EXPECT_EQ(JBClusterByteCount(bytes + 1, size - 1, kJBCodePageUTF8), 9u);
    EXPECT_EQ(JBClusterByteCount(bytes + 1, size - 1, kJBCodePageSystem), 9u);
    // Only the bytes available count.
    EXPECT_EQ(JBClusterByteCount(bytes + 1, 4, kJBCodePageUTF8), 3u);
    // A non-Thai character of two bytes.
    const uint8_t eAcute[] = {0xC3, 0xA9};
    EXPECT_EQ(JBClusterByteCount(eAcute, 2, kJBCodePageUTF8), 2u);

    EXPECT_EQ(JBPrevClusterByteCount(bytes + size, size, kJBCodePageUTF8), 1u);
    EXPECT_EQ(JBPrevClusterByteCount(bytes + 10, 10, kJBCodePageUTF8), 9u);
    EXPECT_EQ(JBPrevClusterByteCount(bytes + 10, 6, kJBCodePageUTF8), 6u);
    EXPECT_EQ(JBPrevClusterByteCount(eAcute + 2, 2, kJBCodePageUTF8), 2u);
    EXPECT_EQ(JBPrevClusterByteCount(bytes, 0, kJBCodePageUTF8), 0u);
}

TEST(JBLineBreak, ClusterSizesInUtf16)
{
    const std::u16string text = u"a\u0E01\u0E34\u0E48b\u00E9";
    const auto* const units = reinterpret_cast<const uint16_t*>(text.data());
    EXPECT_EQ(JBClusterByteCount(units, 6, kJBCodePageUTF16), 1u);
    EXPECT_EQ(JBClusterByteCount(units + 1, 5, kJBCodePageUTF16), 3u);
    EXPECT_EQ(JBClusterByteCount(units + 5, 1, kJBCodePageUTF16), 1u);

    EXPECT_EQ(JBPrevClusterByteCount(units + 4, 4, kJBCodePageUTF16), 3u);
    EXPECT_EQ(JBPrevClusterByteCount(units + 4, 2, kJBCodePageUTF16), 2u);
    EXPECT_EQ(JBPrevClusterByteCount(units + 5, 5, kJBCodePageUTF16), 1u);
    EXPECT_EQ(JBPrevClusterByteCount(units + 6, 6, kJBCodePageUTF16), 1u);
}

TEST(JBLineBreak, ClusterSizesInOtherCodePages)
{
    // Shift-JIS: a lead byte and its trail byte form one character.
    const uint8_t doubleByte[] = {0x82, 0xA0, 0x41};
    EXPECT_EQ(JBClusterByteCount(doubleByte, 3, 932), 2u);
    EXPECT_EQ(JBPrevClusterByteCount(doubleByte + 2, 2, 932), 2u);
    EXPECT_EQ(JBPrevClusterByteCount(doubleByte + 3, 3, 932), 1u);
}
