#include "YXFrame/Dranny/Base/JBCodePage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Converts a whole source into a fresh target of the given capacity and
// answers the elements written as 32-bit values.
struct Converted {
    uint32_t used;
    std::vector<uint32_t> elements;
};

uint32_t ElementBytes(int32_t codePage)
{
    return codePage == 16 ? 2 : codePage == 32 ? 4 : 1;
}

template <typename Element>
Converted Convert(const std::vector<Element>& source, int32_t from, int32_t to, uint32_t capacity)
{
    const uint32_t size = ElementBytes(to);
    std::vector<uint8_t> target(static_cast<size_t>(capacity) * size + 1, 0xCC);
    uint32_t written = capacity;
    const uint32_t used =
        JBConvertText(source.data(), static_cast<uint32_t>(source.size()), from, target.data(), written, to);
    Converted result{used, {}};
    for (uint32_t i = 0; i < written; ++i) {
        uint32_t value = 0;
        std::memcpy(&value, target.data() + static_cast<size_t>(i) * size, size);
        result.elements.push_back(value);
    }
    return result;
}

std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> bytes;
    for (const int value : values)
        bytes.push_back(static_cast<uint8_t>(value));
    return bytes;
}

std::vector<uint32_t> Elements(std::initializer_list<uint32_t> values)
{
    return std::vector<uint32_t>(values);
}

} // namespace

TEST(JBConvertText, UTF8IntoUTF16)
{
    const struct {
        std::vector<uint8_t> source;
        uint32_t capacity;
        uint32_t used;
        std::vector<uint32_t> units;
    } cases[] = {
        {Bytes({0xC3, 0xA9}), 4, 2, Elements({0x00E9})},
        {Bytes({0x61, 0xE2, 0x82, 0xAC}), 4, 4, Elements({0x61, 0x20AC})},
        // A supplementary character becomes a surrogate pair, whole or not
        // at all.
        {Bytes({0xF0, 0x9F, 0x98, 0x80}), 4, 4, Elements({0xD83D, 0xDE00})},
        {Bytes({0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80}), 2, 2, Elements({0x00E9})},
        // Overlong, surrogate, above U+10FFFF, five bytes, cut short.
        {Bytes({0xC0, 0x80}), 4, 0, Elements({})},
        {Bytes({0xED, 0xA0, 0x80}), 4, 0, Elements({})},
        {Bytes({0xF4, 0x90, 0x80, 0x80}), 4, 0, Elements({})},
        {Bytes({0xF8, 0x88, 0x80, 0x80, 0x80}), 4, 0, Elements({})},
        {Bytes({0xC3, 0xA9, 0xE2, 0x82}), 4, 2, Elements({0x00E9})},
    };
    for (const auto& testCase : cases) {
        const Converted result = Convert(testCase.source, 8, 16, testCase.capacity);
        EXPECT_EQ(result.used, testCase.used);
        EXPECT_EQ(result.elements, testCase.units);
    }
}

TEST(JBConvertText, UnitsIntoUTF8WriteOnlyWholeCharacters)
{
    const std::vector<uint16_t> euro = {0x20AC};
    EXPECT_EQ(Convert(euro, 16, 8, 2).used, 0u);
    EXPECT_TRUE(Convert(euro, 16, 8, 2).elements.empty());
    EXPECT_EQ(Convert(euro, 16, 8, 3).elements, Elements({0xE2, 0x82, 0xAC}));

    const std::vector<uint16_t> pair = {0xD83D, 0xDE00, 0x41};
    const Converted fromPair = Convert(pair, 16, 8, 8);
    EXPECT_EQ(fromPair.used, 3u);
    EXPECT_EQ(fromPair.elements, Elements({0xF0, 0x9F, 0x98, 0x80, 0x41}));
    EXPECT_EQ(Convert(pair, 16, 8, 3).used, 0u);

    // A lone surrogate names no character.
    const std::vector<uint16_t> lone = {0x41, 0xDC00, 0x42};
    EXPECT_EQ(Convert(lone, 16, 8, 8).used, 1u);
    const std::vector<uint16_t> cutPair = {0x41, 0xD83D};
    EXPECT_EQ(Convert(cutPair, 16, 8, 8).used, 1u);
}

TEST(JBConvertText, UTF32KeepsFullValues)
{
    const std::vector<uint8_t> grinning = Bytes({0xF0, 0x9F, 0x98, 0x80});
    EXPECT_EQ(Convert(grinning, 8, 32, 4).elements, Elements({0x1F600}));

    const std::vector<uint32_t> values = {0x1F600, 0xE9};
    EXPECT_EQ(Convert(values, 32, 8, 8).elements, Elements({0xF0, 0x9F, 0x98, 0x80, 0xC3, 0xA9}));
    EXPECT_EQ(Convert(values, 32, 16, 8).elements, Elements({0xD83D, 0xDE00, 0xE9}));

    const std::vector<uint16_t> pair = {0xD83D, 0xDE00};
    EXPECT_EQ(Convert(pair, 16, 32, 4).elements, Elements({0x1F600}));

    const std::vector<uint32_t> tooLarge = {0x41, 0x110000};
    EXPECT_EQ(Convert(tooLarge, 32, 8, 8).used, 1u);
}

TEST(JBConvertText, PlainTextIsCopiedOrWidenedElementForElement)
{
    const std::vector<uint8_t> ascii = Bytes({'a', 'b', 'c'});
    // ASCII needs no converter, whatever the code page.
    EXPECT_EQ(Convert(ascii, 8, 932, 8).elements, Elements({'a', 'b', 'c'}));
    EXPECT_EQ(Convert(ascii, 1252, 16, 8).elements, Elements({'a', 'b', 'c'}));
    EXPECT_EQ(Convert(ascii, -1, 32, 2).elements, Elements({'a', 'b'}));

    const std::vector<uint16_t> units = {0x0141, 0x0062};
    EXPECT_EQ(Convert(units, 16, 0, 8).elements, Elements({0x41, 0x62}));

    const std::vector<uint8_t> high = Bytes({0xE9});
    EXPECT_EQ(Convert(high, 0, 16, 8).elements, Elements({0xE9}));
    EXPECT_EQ(Convert(high, 8, 0, 8).elements, Elements({0xE9}));
}

TEST(JBConvertText, InPlaceOnlyNarrowsOrCopies)
{
    uint16_t units[3] = {0x61, 0x62, 0x63};
    uint32_t length = 3;
    EXPECT_EQ(JBConvertText(units, 3, 16, units, length, 0), 3u);
    EXPECT_EQ(std::memcmp(units, "abc", 3), 0);

    char text[4] = {'\xC3', '\xA9', 0, 0};
    length = 2;
    EXPECT_EQ(JBConvertText(text, 2, 8, text, length, 16), 0u);
    EXPECT_EQ(length, 0u);
}

TEST(JBConvertText, EmptySourceOrNoRoomConvertsNothing)
{
    uint16_t unit = 0;
    uint32_t length = 1;
    EXPECT_EQ(JBConvertText("", 0, 8, &unit, length, 16), 0u);
    EXPECT_EQ(length, 0u);
    length = 0;
    EXPECT_EQ(JBConvertText("\xC3\xA9", 2, 8, &unit, length, 16), 0u);
    EXPECT_EQ(JBConvertText("\x82\xA0", 2, 932, &unit, length, 16), 0u);
}

TEST(JBConvertText, WindowsCodePagesGoThroughTheSystemConverters)
{
    const std::vector<uint8_t> katakana = Bytes({0x83, 0x65, 0x83, 0x58, 0x83, 0x67});
    EXPECT_EQ(Convert(katakana, 932, 16, 8).elements, Elements({0x30C6, 0x30B9, 0x30C8}));
    EXPECT_EQ(Convert(katakana, 932, 32, 8).elements, Elements({0x30C6, 0x30B9, 0x30C8}));

    const std::vector<uint8_t> euroIn1252 = Bytes({0x80});
    EXPECT_EQ(Convert(euroIn1252, 1252, 8, 8).elements, Elements({0xE2, 0x82, 0xAC}));

    const std::vector<uint16_t> units = {0x30C6, 0x30B9};
    EXPECT_EQ(Convert(units, 16, 932, 8).elements, Elements({0x83, 0x65, 0x83, 0x58}));
    // Too small a target takes nothing rather than half the text.
    EXPECT_EQ(Convert(units, 16, 932, 3).used, 0u);

    // A character the code page lacks becomes a blank.
    const std::vector<uint16_t> unmapped = {0x41, 0x30C6};
    EXPECT_EQ(Convert(unmapped, 16, 1252, 8).elements, Elements({0x41, 0x20}));

    // One Windows code page into another is not offered.
    EXPECT_EQ(Convert(katakana, 932, 1252, 16).used, 0u);
}

TEST(JBConvertStrings, KatakanaRoundTripsThroughCodePage932)
{
    const cJBString utf8("\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88");
    cJBString shiftJis;
    ASSERT_TRUE(JBConvertFromUTF8(utf8, shiftJis, 932));
    EXPECT_EQ(std::string(shiftJis.Data(), shiftJis.Strlen()), "\x83\x65\x83\x58\x83\x67");

    cJBString back;
    ASSERT_TRUE(JBConvertToUTF8(shiftJis, 932, back));
    EXPECT_EQ(back, utf8);
}

TEST(JBConvertStrings, UTF8AndTheSystemCodePageAreCopies)
{
    const cJBString text("caf\xC3\xA9");
    cJBString copy;
    EXPECT_TRUE(JBConvertFromUTF8(text, copy, -1));
    EXPECT_EQ(copy, text);
    cJBString back;
    EXPECT_TRUE(JBConvertToUTF8(text, -2, back));
    EXPECT_EQ(back, text);
}

TEST(JBConvertStrings, UTF16IsRefusedIntoUTF8ButMadeInFull)
{
    cJBString target("untouched");
    EXPECT_FALSE(JBConvertToUTF8(cJBString("ab"), 16, target));
    EXPECT_EQ(target, cJBString("untouched"));

    cJBString units;
    ASSERT_TRUE(JBConvertFromUTF8(cJBString("a\xC3\xA9"), units, 16));
    ASSERT_EQ(units.Strlen(), 4u);
    uint16_t stored[2];
    std::memcpy(stored, units.Data(), sizeof stored);
    EXPECT_EQ(stored[0], 0x61);
    EXPECT_EQ(stored[1], 0xE9);

    EXPECT_FALSE(JBConvertFromUTF8(cJBString("a\xFF"), units, 16));
}

TEST(JBConvertStrings, RawBuffers)
{
    const cJBString text("\xC3\xA9t\xC3\xA9");
    uint32_t units[4] = {};
    uint32_t length = 4;
    EXPECT_EQ(JBConvertToBuffer(text, units, length, 32), 5u);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(units[0], 0xE9u);
    EXPECT_EQ(units[1], static_cast<uint32_t>('t'));

    char bytes[3] = {};
    length = 3;
    EXPECT_EQ(JBConvertToBuffer(text, bytes, length, 8), 3u);
    EXPECT_EQ(std::memcmp(bytes, "\xC3\xA9t", 3), 0);

    cJBString fromLatin1;
    EXPECT_EQ(JBConvertFromBuffer("\xE9t\xE9", 3, 28591, fromLatin1), 3u);
    EXPECT_EQ(fromLatin1, text);
    cJBString fromUnits;
    EXPECT_EQ(JBConvertFromBuffer(units, 3, 32, fromUnits), 3u);
    EXPECT_EQ(fromUnits, text);
}

TEST(JBCodePageStepping, CharacterSizes)
{
    const struct {
        const char* text;
        uint32_t available;
        int32_t codePage;
        uint32_t elements;
    } cases[] = {
        {"\x82\xA0", 2, 932, 2},
        {"\x82", 1, 932, 1},
        {"\xB0\xA1", 2, 949, 2},
        {"\xC9\xA1", 2, 949, 1},
        {"\xE2\x82\xAC", 3, 8, 3},
        {"\xE2\x82\xAC", 2, 8, 2},
        {"\xE2\x41\x41", 3, 8, 1},
        {"\xFC\x80", 2, 8, 2},
        {"a", 1, 8, 1},
        {"a", 0, 8, 0},
        {"\xE9", 1, 1252, 1},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(JBCharByteCount(testCase.text, testCase.available, testCase.codePage), testCase.elements)
            << testCase.text;

    EXPECT_EQ(JBCharsToBytes("a\xC3\xA9\xE2\x82\xAC", 3, 8), 6u);
    EXPECT_EQ(JBCharsToBytes("\x82\xA0" "a", 2, 932), 3u);
}

TEST(JBCodePageStepping, PreviousCharacterSizes)
{
    const char aAcute[] = "a\xC3\xA9";
    EXPECT_EQ(JBPrevCharByteCount(aAcute + 3, 3, 8), 2u);
    EXPECT_EQ(JBPrevCharByteCount(aAcute + 1, 1, 8), 1u);
    EXPECT_EQ(JBPrevCharByteCount(aAcute + 3, 1, 8), 1u);

    // 0x82 0x82 is a lead and its trail; the 'a' after stands alone.
    const char shiftJis[] = "\x82\x82" "a" "\x82\xA0";
    EXPECT_EQ(JBPrevCharByteCount(shiftJis + 2, 2, 932), 2u);
    EXPECT_EQ(JBPrevCharByteCount(shiftJis + 3, 3, 932), 1u);
    EXPECT_EQ(JBPrevCharByteCount(shiftJis + 5, 5, 932), 2u);
}

TEST(JBCodePageStepping, CountsAndLeadBytes)
{
    EXPECT_EQ(JBCountChars("a\xC3\xA9\xE2\x82\xAC", 6, 8), 3u);
    EXPECT_EQ(JBCountChars("\x82\xA0" "a", 3, 932), 2u);
    EXPECT_EQ(JBCountChars("abc", 3, 16), 3u);

    EXPECT_TRUE(JBIsLeadByte(0xC0, 8));
    EXPECT_FALSE(JBIsLeadByte(0xFE, 8));
    EXPECT_TRUE(JBIsLeadByte(0xE0, 932));
    EXPECT_FALSE(JBIsLeadByte(0xA0, 932));
    EXPECT_FALSE(JBIsLeadByte(0x81, 1252));

    EXPECT_EQ(JBTrailByteCount(0xC0, 8), 0u);
    EXPECT_EQ(JBTrailByteCount(0xC2, 8), 1u);
    EXPECT_EQ(JBTrailByteCount(0xF0, 8), 3u);
    EXPECT_EQ(JBTrailByteCount(0xFD, 8), 5u);
    EXPECT_EQ(JBTrailByteCount(0xA1, 936), 1u);
    EXPECT_EQ(JBTrailByteCount(0xA1, 949), 0u);
}

TEST(JBCodePageStepping, ReadingCharacters)
{
    const struct {
        const char* text;
        uint32_t available;
        int32_t codePage;
        uint16_t unit;
        uint32_t used;
    } cases[] = {
        {"a", 1, 8, 0x61, 1},
        {"\xC3\xA9z", 3, 8, 0xE9, 2},
        {"\x83\x65", 2, 932, 0x30C6, 2},
        {"\x80", 1, 1252, 0x20AC, 1},
        // Beyond the first 65536: no single unit, but the whole character.
        {"\xF0\x9F\x98\x80", 4, 8, 0xFFFD, 4},
        {"\xC3", 1, 8, 0, 0},
        {"a", 0, 8, 0, 0},
    };
    for (const auto& testCase : cases) {
        uint32_t length = testCase.available;
        EXPECT_EQ(JBReadChar(testCase.text, length, testCase.codePage), testCase.unit) << testCase.text;
        EXPECT_EQ(length, testCase.used) << testCase.text;
    }

    const uint16_t units[] = {0x0141, 0x20AC};
    uint32_t length = 2;
    EXPECT_EQ(JBReadChar(units, length, 16), 0x0141);
    EXPECT_EQ(length, 1u);

    const char text[] = "a\xC3\xA9";
    length = 3;
    EXPECT_EQ(JBReadPrevChar(text + 3, length, 8), 0xE9);
    EXPECT_EQ(length, 2u);
    length = 2;
    EXPECT_EQ(JBReadPrevChar(units + 2, length, 16), 0x20AC);
    EXPECT_EQ(length, 1u);
}

TEST(JBIsValidUTF8, RefusesOverlongFormsSurrogatesAndValuesAbove10FFFF)
{
    const struct {
        const char* text;
        uint32_t length;
        bool valid;
    } cases[] = {
        {"a\xC3\xA9\xE2\x82\xAC", 6, true},
        {"\xF0\x9F\x98\x80", 4, true},
        {"\xF4\x8F\xBF\xBF", 4, true},
        {"\xED\x9F\xBF", 3, true},
        {"", 0, true},
        {"\xED\xA0\x80", 3, false},
        {"\xE0\x80\x80", 3, false},
        {"\xC1\xBF", 2, false},
        {"\xF4\x90\x80\x80", 4, false},
        {"\xF8\x88\x80\x80\x80", 5, false},
        {"\xFC\x84\x80\x80\x80\x80", 6, false},
        {"\xE2\x82", 2, false},
        {"\x80", 1, false},
        {"\xFE", 1, false},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(JBIsValidUTF8(testCase.text, testCase.length), testCase.valid) << testCase.text;
}

TEST(JBCodePage, SystemAndStringCodePagesAreUTF8)
{
    EXPECT_EQ(JBGetSystemCodePage(), 8);
    EXPECT_EQ(JBGetStringCodePage(), 8);
    EXPECT_TRUE(JBIsThai(0x0E01));
    EXPECT_FALSE(JBIsThai(0x0E80));
}
