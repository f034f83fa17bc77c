#include "YXFrame/Graphic/Font/YXFontText.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint16_t> Shape(const std::vector<uint16_t>& text, std::vector<uint32_t>* indexMap = nullptr) {
    std::vector<uint16_t> shaped;
    YXFontText::ShapeThai(text.data(), static_cast<uint32_t>(text.size()), shaped, indexMap);
    return shaped;
}

TEST(YXFontText, ThaiTextTakesPositionalForms) {
    const struct {
        std::vector<uint16_t> text;
        std::vector<uint16_t> expected;
    } cases[] = {
        // SARA AM splits; a tone mark before it stays above the NIKHAHIT.
        {{0x0E01, 0x0E48, 0x0E33}, {0x0E01, 0x0E4D, 0x0E48, 0x0E32}},
        {{0x0E2D, 0x0E33}, {0x0E2D, 0x0E4D, 0x0E32}},
        // A lone tone mark drops; beside an ascender it also shifts left.
        {{0x0E1B, 0x0E48}, {0x0E1B, 0xF705}},
        {{0x0E01, 0x0E48}, {0x0E01, 0xF70A}},
        {{0x0E01, 0x0E4C}, {0x0E01, 0xF70E}},
        // Upper vowels shift left of an ascender only.
        {{0x0E1B, 0x0E34}, {0x0E1B, 0xF701}},
        {{0x0E01, 0x0E34}, {0x0E01, 0x0E34}},
        // A tone mark over an upper vowel keeps its height, shifted like it.
        {{0x0E1B, 0x0E34, 0x0E48}, {0x0E1B, 0xF701, 0xF713}},
        {{0x0E01, 0x0E34, 0x0E48}, {0x0E01, 0x0E34, 0x0E48}},
        // YO YING loses its tail above a lower vowel, and only then.
        {{0x0E0D, 0x0E38}, {0xF70F, 0x0E38}},
        {{0x0E0D, 0x0E32}, {0x0E0D, 0x0E32}},
        // A lower vowel under an ascender carries the shift to the mark above.
        {{0x0E1B, 0x0E38, 0x0E48}, {0x0E1B, 0x0E38, 0xF705}},
        // Text outside the Thai block is untouched.
        {{0x0041, 0x00E9}, {0x0041, 0x00E9}},
        {{}, {}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(Shape(testCase.text), testCase.expected) << "first unit " << std::hex
                                                           << (testCase.text.empty() ? 0 : testCase.text[0]);
    }
}

TEST(YXFontText, IndexMapLeadsEachShapedUnitBackToItsSource) {
    std::vector<uint32_t> indexMap{99, 99};
    const std::vector<uint16_t> shaped = Shape({0x0E01, 0x0E48, 0x0E33, 0x0041}, &indexMap);
    EXPECT_EQ(shaped, (std::vector<uint16_t>{0x0E01, 0x0E4D, 0x0E48, 0x0E32, 0x0041}));
    // The NIKHAHIT and SARA AA come from unit 2; one last entry is the length.
    EXPECT_EQ(indexMap, (std::vector<uint32_t>{0, 2, 1, 2, 3, 4}));
}

TEST(YXFontText, OnlyCharactersThatShapingChangesAskForIt) {
    const struct {
        uint16_t unit;
        bool expected;
    } cases[] = {
        {0x0E0D, true},  {0x0E31, true},  {0x0E33, true},  {0x0E37, true},  {0x0E47, true},
        {0x0E4D, true},  {0x0E01, false}, {0x0E32, false}, {0x0E38, false}, {0x0E46, false},
        {0x0E4E, false}, {0x0041, false},
    };
    for (const auto& testCase : cases) {
        const uint16_t text[] = {0x0041, testCase.unit};
        EXPECT_EQ(YXFontText::NeedsThaiShaping(text, 2), testCase.expected) << std::hex << testCase.unit;
    }
    EXPECT_FALSE(YXFontText::NeedsThaiShaping(nullptr, 0));
}

}  // namespace
