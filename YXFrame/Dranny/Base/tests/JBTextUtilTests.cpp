#include "YXFrame/Dranny/Base/JBTextUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct tSplitResult {
    bool result;
    std::vector<std::string> fields;
};

tSplitResult Split(const std::string& text, char separator, uint32_t capacity = 8)
{
    std::vector<cJBString> tokens(capacity);
    uint32_t count = capacity;
    tSplitResult split;
    split.result = JBSplitString(text.c_str(), static_cast<uint32_t>(text.size()), separator, tokens.data(), count);
    for (uint32_t index = 0; index < count; ++index) {
        split.fields.push_back(tokens[index].ToChar());
    }
    return split;
}

} // namespace

TEST(JBTextUtil, WildcardMatchCases)
{
    const struct {
        const char* name;
        const char* pattern;
        bool expected;
    } cases[] = {
        {"readme.txt", "*.txt", true},
        {"readme.txt", "*.TXT", false},
        {"a", "*", true},
        {"", "*", true},
        {"", "**", false},
        {"", "", true},
        {"abc", "a?c", true},
        {"ab", "a?c", false},
        {"abc", "a*c", true},
        {"abcbc", "a*bc", true},
        {"abcd", "a*c", false},
        {"abc", "abc*", true},
        {"abc", "ab", false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(std::string(testCase.name) + " ~ " + testCase.pattern);
        EXPECT_EQ(JBWildcardMatch(testCase.name, testCase.pattern), testCase.expected);
    }
}

TEST(JBTextUtil, WildcardMatchWithoutCase)
{
    EXPECT_TRUE(JBWildcardMatch("README.TXT", "*.txt", false));
    EXPECT_FALSE(JBWildcardMatch("README.TXT", "*.txt", true));
    EXPECT_TRUE(JBWildcardMatch(cJBString("Data.Pkg"), cJBString("d*.PKG"), false));
    EXPECT_FALSE(JBWildcardMatch(cJBString("Data.Pkg"), cJBString("d*.PKG"), true));
}

TEST(JBTextUtil, SplitStringFields)
{
    const struct {
        const char* text;
        char separator;
        bool result;
        std::vector<std::string> fields;
    } cases[] = {
        {" a , b , c ", ',', true, {"a", "b", "c"}},
        {"a,,b", ',', true, {"a", "", "b"}},
        {"a,", ',', true, {"a"}},
        {"a,  ", ',', true, {"a"}},
        {"\"x,y\",z", ',', true, {"x,y", "z"}},
        {"a  b\tc", ' ', true, {"a", "b", "c"}},
        {"a|b", '|', true, {"a", "b"}},
        {"   ", ',', true, {}},
        {"", ',', true, {}},
        {"\"\",\"", ',', true, {"", ""}}, // a lone quote is both first and last
        {"a ,b", ' ', true, {"a", ",b"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        const tSplitResult split = Split(testCase.text, testCase.separator);
        EXPECT_EQ(split.result, testCase.result);
        EXPECT_EQ(split.fields, testCase.fields);
    }
}

TEST(JBTextUtil, SplitStringStopsAtTheCapacity)
{
    const tSplitResult split = Split("a,b,c", ',', 2);
    EXPECT_FALSE(split.result);
    EXPECT_EQ(split.fields, (std::vector<std::string>{"a", "b"}));

    const tSplitResult exact = Split("a,b", ',', 2);
    EXPECT_TRUE(exact.result);
    EXPECT_EQ(exact.fields, (std::vector<std::string>{"a", "b"}));

    EXPECT_FALSE(Split("a", ',', 0).result);
}

TEST(JBTextUtil, SplitStringReadsOnlyTheGivenLength)
{
    cJBString tokens[4];
    uint32_t count = 4;
    EXPECT_TRUE(JBSplitString("a,b,c", 3, ',', tokens, count));
    ASSERT_EQ(count, 2u);
    EXPECT_STREQ(tokens[1].ToChar(), "b");
}

TEST(JBTextUtil, StrIStrFindsWithoutCase)
{
    const char* const text = "Hello World";
    EXPECT_EQ(JBStrIStr(text, "WORLD"), text + 6);
    EXPECT_EQ(JBStrIStr(text, "o w"), text + 4);
    EXPECT_EQ(JBStrIStr(text, ""), text);
    EXPECT_EQ(JBStrIStr(text, "worlds"), nullptr);
    EXPECT_EQ(JBStrIStr("", "a"), nullptr);
}

TEST(JBTextUtil, HexTextAndBytes)
{
    const uint8_t bytes[] = {0x0A, 0xFF};
    char text[5];
    JBBytesToHex(bytes, 2, text);
    text[4] = '\0';
    EXPECT_STREQ(text, "0AFF");

    uint8_t decoded[2] = {0x55, 0x55};
    EXPECT_TRUE(JBHexToBytes("0aFF", 4, decoded));
    EXPECT_EQ(decoded[0], 0x0A);
    EXPECT_EQ(decoded[1], 0xFF);

    // An invalid digit counts as 0 and decoding goes on.
    uint8_t invalid[2] = {0x55, 0x55};
    EXPECT_FALSE(JBHexToBytes("0g1f", 4, invalid));
    EXPECT_EQ(invalid[0], 0x00);
    EXPECT_EQ(invalid[1], 0x1F);
}

TEST(JBTextUtil, HexToBytesWithAnOddLengthNeverReadsPastTheText)
{
    // No NUL follows the three digits: the missing one is not read.
    const char digits[3] = {'1', '2', '3'};
    uint8_t decoded[2] = {0x55, 0x55};
    EXPECT_FALSE(JBHexToBytes(digits, 3, decoded));
    EXPECT_EQ(decoded[0], 0x12);
    EXPECT_EQ(decoded[1], 0x30);
}

TEST(JBTextUtil, FormatResourceKeyFlags)
{
    const cYXPersistResourceKey key(0x1A, 0xFFFFFFFF, 255, 7);
    const struct {
        uint32_t flags;
        const char* expected;
    } cases[] = {
        {0, "26, 4294967295, 255"},
        {1, "0x1a, 0xffffffff, 0xff"},
        {3, "0x0000001a, 0xffffffff, 0x000000ff"},
        {7, "0x0000001A, 0xFFFFFFFF, 0x000000FF"},
        {11, "0x0000001a, 0xffffffff, 0x000000ff, 0x00000007"},
        {8, "26, 4294967295, 255, 7"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.flags);
        cJBString out;
        JBFormatResourceKey(key, out, testCase.flags, ", ");
        EXPECT_STREQ(out.ToChar(), testCase.expected);
    }

    cJBString appended("key=");
    JBFormatResourceKey(key, appended, 0, "-");
    EXPECT_STREQ(appended.ToChar(), "key=26-4294967295-255");
}

TEST(JBTextUtil, MemoryFills)
{
    uint8_t bytes[5] = {};
    EXPECT_EQ(JBMemSet(bytes, 0x1AB, 4), bytes);
    EXPECT_EQ(bytes[3], 0xAB);
    EXPECT_EQ(bytes[4], 0);

    uint32_t words[4] = {};
    EXPECT_EQ(JBFillWords(words, 0xDEADBEEF, 3), words + 3);
    EXPECT_EQ(words[2], 0xDEADBEEFu);
    EXPECT_EQ(words[3], 0u);
}

TEST(JBTextUtil, FillShortsFillsEveryUnitAtAnyAlignment)
{
    alignas(8) uint16_t storage[80];
    for (const uint32_t offset : {0u, 1u}) {
        for (const uint32_t count : {0u, 1u, 32u, 33u, 34u, 77u}) {
            SCOPED_TRACE(testing::Message() << "offset " << offset << " count " << count);
            std::memset(storage, 0, sizeof(storage));
            JBFillShorts(storage + offset, 0xBEEF, count);
            for (uint32_t index = 0; index < 80; ++index) {
                const bool inside = index >= offset && index < offset + count;
                EXPECT_EQ(storage[index], inside ? 0xBEEF : 0) << index;
            }
        }
    }
}

TEST(JBTextUtil, EnvironmentUrlAndProgramPathAnswerNothingHere)
{
    char buffer[16] = "untouched";
    EXPECT_EQ(JBGetEnvironmentVariable("HOME", buffer, sizeof(buffer)), 0u);
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_FALSE(JBSetEnvironmentVariable("QM_TEST", "1"));
    EXPECT_FALSE(JBOpenURL("http://example.invalid/"));

    cJBString path("stale");
    EXPECT_EQ(JBGetProgramPath(path), 0u);
    EXPECT_TRUE(path.IsEmpty());
    EXPECT_EQ(JBGetProgramPath(buffer, 0), 0u);
    EXPECT_STREQ(buffer, "untouched");
}
