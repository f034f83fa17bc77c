#include "platform/PlatformText.h"

#include <gtest/gtest.h>

using namespace nPlatform;

TEST(PlatformText, DecodesAndEncodesEachKindOfCodePage)
{
    const struct {
        uint32_t codePage;
        std::string bytes;
        std::u16string units;
    } cases[] = {
        {kCodePageUTF8, "a\xC3\xA9\xF0\x9F\x98\x80", u"a\u00E9\U0001F600"},
        {1252, "\xE9\x80", u"\u00E9\u20AC"},
        {kCodePageMacRoman, "\x8E", u"\u00E9"},
        {932, "\x82\xA0", u"\u3042"},
        {949, "\xB0\xA1", u"\uAC00"},
        {kCodePageLatin1, "\xFF", u"\u00FF"},
    };
    for (const auto& c : cases) {
        std::u16string units;
        ASSERT_TRUE(DecodeToUTF16(c.bytes.data(), c.bytes.size(), c.codePage, units)) << c.codePage;
        EXPECT_EQ(units, c.units) << c.codePage;
        std::string bytes;
        EXPECT_EQ(EncodeFromUTF16(c.units.data(), c.units.size(), c.codePage, 0, bytes), EncodeResult::kOk);
        EXPECT_EQ(bytes, c.bytes) << c.codePage;
    }
}

TEST(PlatformText, MalformedInputIsRefused)
{
    std::u16string units;
    for (const std::string bad : {"\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE3\x81"})
        EXPECT_FALSE(DecodeToUTF16(bad.data(), bad.size(), kCodePageUTF8, units));
    // A lead byte of Shift-JIS with nothing after it.
    EXPECT_FALSE(DecodeToUTF16("\x82", 1, 932, units));
    EXPECT_FALSE(DecodeToUTF16("a", 1, 12345, units));

    std::string bytes;
    const char16_t loneSurrogate[] = {u'a', 0xD800, u'b'};
    EXPECT_EQ(EncodeFromUTF16(loneSurrogate, 3, kCodePageUTF8, 0, bytes), EncodeResult::kFailed);
    EXPECT_EQ(EncodeFromUTF16(loneSurrogate, 3, 1252, '?', bytes), EncodeResult::kFailed);
}

TEST(PlatformText, UnmappableCharactersStopOrAreReplaced)
{
    const std::u16string text = u"ab\u3042c\U0001F600d";
    std::string bytes;
    EXPECT_EQ(EncodeFromUTF16(text.data(), text.size(), 1252, 0, bytes), EncodeResult::kUnmappable);
    EXPECT_EQ(bytes, "ab");
    // A surrogate pair is one character and takes one replacement.
    EXPECT_EQ(EncodeFromUTF16(text.data(), text.size(), 1252, '?', bytes), EncodeResult::kOk);
    EXPECT_EQ(bytes, "ab?c?d");
}

TEST(PlatformText, ConvertsBetweenCodePages)
{
    std::string converted;
    ASSERT_TRUE(ConvertText("caf\xC3\xA9", 5, kCodePageUTF8, kCodePageMacRoman, converted));
    EXPECT_EQ(converted, "caf\x8E");
    EXPECT_FALSE(ConvertText("\xE3\x81\x82", 3, kCodePageUTF8, 1252, converted));
    EXPECT_FALSE(ConvertText("\xFF", 1, kCodePageUTF8, kCodePageUTF8, converted));
}

TEST(PlatformText, CutsUTF8OnlyBetweenCharacters)
{
    const std::string text = "a\xC3\xA9z";
    EXPECT_EQ(UTF8PrefixLength(text.data(), text.size(), 10), 4u);
    EXPECT_EQ(UTF8PrefixLength(text.data(), text.size(), 3), 3u);
    EXPECT_EQ(UTF8PrefixLength(text.data(), text.size(), 2), 1u);
    EXPECT_EQ(UTF8CharacterCount(text.data(), text.size()), 3u);
}
