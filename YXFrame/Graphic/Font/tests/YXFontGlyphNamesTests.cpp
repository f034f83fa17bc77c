#include "YXFrame/Graphic/Font/YXFontGlyphNames.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(YXFontGlyphNames, NamesTheTellingCharacters)
{
    struct Row {
        uint32_t character;
        const char* name;
    };
    // Includes the two characters named twice, where the first name wins.
    const Row rows[] = {
        {0x0020, "space"}, {0x0027, "quotesingle"}, {0x0041, "A"}, {0x0060, "grave"},
        {0x007A, "z"}, {0x007E, "asciitilde"}, {0x00AD, "softhyphen"}, {0x00B5, "mu"},
        {0x00B7, "periodcentered"}, {0x00FF, "ydieresis"}, {0x0131, "dotlessi"},
        {0x03A5, "Upsilon"}, {0x03C9, "omega"}, {0x20AC, "Euro"}, {0x2126, "Omega"},
        {0x2206, "increment"}, {0xEFD6, "trademarksans"}, {0xEFEC, "epsilon"},
        {0xF000, "apple"}, {0xFB01, "fi"}, {0xFB02, "fl"},
    };
    for (const Row& row : rows) {
        const char* name = YXFontGlyphNames::NameForCharacter(row.character);
        ASSERT_NE(name, nullptr) << std::hex << row.character;
        EXPECT_STREQ(name, row.name) << std::hex << row.character;
    }
}

TEST(YXFontGlyphNames, LeavesOtherCharactersToTheUniForm)
{
    EXPECT_EQ(YXFontGlyphNames::CharacterCount(), 477u);
    for (uint32_t character : {0x0000u, 0x001Fu, 0x007Fu, 0x00A0u, 0x010Au, 0x03A2u, 0x03B5u, 0x03A9u,
                               0x2204u, 0xEFDCu, 0xFB03u, 0x10020u}) {
        EXPECT_EQ(YXFontGlyphNames::NameForCharacter(character), nullptr) << std::hex << character;
    }
}

}  // namespace
