#include "YXFrame/Graphic/Font/YXFontName.h"

#include <gtest/gtest.h>

namespace {

TEST(YXFontName, StyleWordsAreSplitOffTheFamily) {
    const struct {
        const char* name;
        const char* family;
        const char* style;
    } cases[] = {
        {"Serif Bold Italic", "Serif", "Bold Italic"},
        {"Serif Italic Bold", "Serif", "Italic Bold"},
        {"\tSerif BOLD ", "Serif", "BOLD"},
        {"Sans Condensed", "Sans Condensed", "Sans Condensed"},
        // The last of each word counts, so a family holding one keeps it.
        {"Boldface Bold", "Boldface", "Bold"},
        {"Bold", "", "Bold"},
        {"  ", "", ""},
        {"", "", ""},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(YXFontName::FamilyPart(testCase.name), testCase.family) << testCase.name;
        EXPECT_EQ(YXFontName::StylePart(testCase.name), testCase.style) << testCase.name;
    }
}

TEST(YXFontName, StyleNamesGiveBoldAndItalicBits) {
    const struct {
        const char* styleName;
        int32_t expected;
    } cases[] = {
        {"Book", 0}, {"Bold", 1}, {"Oblique", 0}, {"italic", 2}, {"BoldItalic", 3}, {"", 0},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(YXFontName::StyleBitsOf(testCase.styleName), testCase.expected) << testCase.styleName;
    }
}

}  // namespace
