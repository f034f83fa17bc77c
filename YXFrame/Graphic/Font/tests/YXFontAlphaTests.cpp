#include "YXFrame/Graphic/Font/YXFontAlpha.h"

#include <gtest/gtest.h>

namespace {

TEST(YXFontAlpha, NeutralSettingsLeaveCoverageAlone) {
    EXPECT_TRUE(YXFontAlpha::BuildAlphaTable(1.0f, 0.0f).empty());
}

TEST(YXFontAlpha, TablesFollowGammaAndSharpness) {
    const struct {
        float gamma;
        float sharpness;
        int index;
        int expected;
    } cases[] = {
        // Gamma 2 darkens mid coverage: (128/255)^2 × 255 = 64.25.
        {2.0f, 0.0f, 128, 64},
        {2.0f, 0.0f, 255, 255},
        {0.0f, 0.0f, 0, 255},  // 0^0 is 1: gamma 0 makes every pixel solid
        // Full sharpness: exponent 10 pulls coverage towards 0 and 255.
        {1.0f, 1.0f, 64, 0},
        {1.0f, 1.0f, 192, 254},
        {1.0f, 1.0f, 255, 255},
        // Softening (exponent below 1) pulls it towards the middle.
        {1.0f, -0.5f, 0, 0},
        {1.0f, -0.5f, 16, 103},  // (32/255)^0.1 × 0.5 × 255
    };
    for (const auto& testCase : cases) {
        const std::vector<uint8_t> table = YXFontAlpha::BuildAlphaTable(testCase.gamma, testCase.sharpness);
        ASSERT_EQ(table.size(), 256u);
        EXPECT_EQ(table[testCase.index], testCase.expected)
            << testCase.gamma << " " << testCase.sharpness << " at " << testCase.index;
    }
}

}  // namespace
