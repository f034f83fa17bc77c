#include "mac/glservices/GLServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

D3DVECTOR TransformRow(const D3DVECTOR& v, const D3DMATRIX& m) {
    return D3DVECTOR{v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
                     v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
                     v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

} // namespace

TEST(GLRotation, RowVectorsTurnAboutEachAxis) {
    const float quarter = 1.5707963f;
    struct {
        char axis;
        D3DVECTOR in;
        D3DVECTOR out;
    } const cases[] = {
        {'y', {1, 0, 0}, {0, 0, -1}},
        {'Y', {0, 0, 1}, {1, 0, 0}},
        {'x', {0, 1, 0}, {0, 0, 1}},
        {'z', {1, 0, 0}, {0, 1, 0}},
        // Any other axis leaves vectors as they are.
        {'w', {1, 2, 3}, {1, 2, 3}},
    };
    for (const auto& entry : cases) {
        const D3DMATRIX m = RotationMatrix(entry.axis, quarter);
        const D3DVECTOR out = TransformRow(entry.in, m);
        EXPECT_NEAR(out.x, entry.out.x, 1e-6) << entry.axis;
        EXPECT_NEAR(out.y, entry.out.y, 1e-6) << entry.axis;
        EXPECT_NEAR(out.z, entry.out.z, 1e-6) << entry.axis;
        EXPECT_EQ(m.m[3][3], 1.0f);
        EXPECT_EQ(m.m[3][0], 0.0f);
    }
}

TEST(GLDefaults, RecordsHoldTheLayersStartingState) {
    RenderStateDefaults renderStates{};
    InitRenderStateDefaults(&renderStates);
    float fogStart = 0;
    float fogEnd = 0;
    std::memcpy(&fogStart, &renderStates.words[22], 4);
    std::memcpy(&fogEnd, &renderStates.words[23], 4);
    EXPECT_EQ(renderStates.words[1], GL_FUNC_ADD);
    EXPECT_EQ(renderStates.words[7], 0x333333FFu);
    EXPECT_EQ(renderStates.words[15], GL_CCW);
    EXPECT_EQ(fogStart, 1.0f);
    EXPECT_EQ(fogEnd, 1.0f);
    EXPECT_EQ(renderStates.words[30], 0xCCCCCCFFu);
    EXPECT_EQ(renderStates.words[38], GL_LESS);
    EXPECT_EQ(renderStates.words[46], 0xFFFFFFFFu);
    EXPECT_EQ(renderStates.words[51], 1u);

    TextureUnitShadow stage;
    std::memset(&stage, 0xAB, sizeof(stage));
    InitTextureStageDefaults(&stage);
    EXPECT_EQ(stage.enabled[4], 0u);
    EXPECT_EQ(stage.combineAlpha, GL_MODULATE);
    EXPECT_EQ(stage.sourceAlpha[2], GL_CONSTANT);
    EXPECT_EQ(stage.operandRGB[1], GL_SRC_COLOR);
    EXPECT_EQ(stage.operandRGB[2], GL_SRC_ALPHA);
    EXPECT_EQ(stage.alphaScale, 1);
    EXPECT_EQ(stage.genMode[3], GL_EYE_LINEAR);
    for (const auto& planes : stage.genPlanes) {
        const float expected[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
        EXPECT_EQ(std::memcmp(planes, expected, sizeof(expected)), 0);
    }

    TextureSamplerCache sampler{};
    InitSamplerDefaults(&sampler);
    EXPECT_EQ(sampler.wrapR, GL_REPEAT);
    EXPECT_EQ(sampler.minFilter, GL_NEAREST_MIPMAP_LINEAR);
    EXPECT_EQ(sampler.maxAnisotropy, 1.0f);
}

TEST(GLMovieLayout, PicturesAreLetterboxedToTheDrawable) {
    struct {
        float movieWidth, movieHeight, width, height;
        float left, top, boxWidth, boxHeight;
    } const cases[] = {
        {640, 480, 1280, 800, 106.666672f, 0, 1066.66667f, 800},
        {64, 48, 128, 48, 32, 0, 64, 48},
        {1280, 720, 640, 480, 0, 60, 640, 360},
        {100, 100, 100, 100, 0, 0, 100, 100},
    };
    for (const auto& entry : cases) {
        const LetterboxRect rect = LetterboxMovie(entry.movieWidth, entry.movieHeight, entry.width, entry.height);
        EXPECT_NEAR(rect.left, entry.left, 1e-3);
        EXPECT_NEAR(rect.top, entry.top, 1e-3);
        EXPECT_NEAR(rect.width, entry.boxWidth, 1e-3);
        EXPECT_NEAR(rect.height, entry.boxHeight, 1e-3);
    }
}
