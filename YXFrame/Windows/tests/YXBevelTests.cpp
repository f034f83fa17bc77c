#include "YXFrame/Windows/YXBevels.h"

#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Graphic/Draw/YXBuffer.h"
#include "YXFrame/Graphic/Draw/YXDrawContext.h"
#include "YXFrame/Graphic/Draw/YXDrawSystem.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A framework with a started draw system, a 32-bit target and a draw
// context on it.
class Bevels : public ::testing::Test {
protected:
    void SetUp() override
    {
        YXSetFrameWork(&frameWork);
        system = new cYXDrawSystem();
        system->AddRef();
        frameWork.AddSystemService(system);
        system->Init();
        target = MakeImage(16, 16);
        context = cJBAutoRefCount<cIYXDrawContext>(new cYXDrawContext());
        context->SetTarget(target);
    }

    void TearDown() override
    {
        context->SetTarget(nullptr);
        context = cJBAutoRefCount<cIYXDrawContext>();
        system->Shutdown();
        system->Release();
        YXSetFrameWork(nullptr);
    }

    static cJBAutoRefCount<cIYXBuffer> MakeImage(int32_t width, int32_t height)
    {
        cJBAutoRefCount<cIYXBuffer> buffer(static_cast<cIYXBuffer*>(new cYXBuffer()));
        EXPECT_TRUE(buffer->Init(width, height, kYXColorTypeARGB8888, 32));
        buffer->FillAll(0, nullptr);
        return buffer;
    }

    uint32_t At(int32_t x, int32_t y)
    {
        context->Flush();
        return target->GetPixel(x, y);
    }

    cYXFramework frameWork;
    cYXDrawSystem* system = nullptr;
    cJBAutoRefCount<cIYXBuffer> target;
    cJBAutoRefCount<cIYXDrawContext> context;
};

TEST(BevelColours, DrrGetColorClampsEachChannel)
{
    EXPECT_EQ(0xffff42b8u, drr_get_color(250, 10, 128, 56));
    EXPECT_EQ(0xffc20048u, drr_get_color(250, 10, 128, -56));
    EXPECT_EQ(0xff0a0b0cu, drr_get_color(10, 11, 12, 0));
}

TEST_F(Bevels, BevelLightensTopAndLeftAndDarkensBottomAndRight)
{
    for (const bool raised : {true, false}) {
        target->FillAll(0, nullptr);
        DrawBevel(context, sYXRect{2, 2, 8, 6}, 0xc0c0c0, raised, 0);
        const uint32_t light = raised ? 0xfff8f8f8u : 0xff888888u;
        const uint32_t dark = raised ? 0xff888888u : 0xfff8f8f8u;
        EXPECT_EQ(light, At(2, 2)) << raised;
        EXPECT_EQ(light, At(7, 2)) << raised;
        EXPECT_EQ(light, At(2, 5)) << raised;
        EXPECT_EQ(dark, At(3, 5)) << raised;
        EXPECT_EQ(dark, At(7, 3)) << raised;
        EXPECT_EQ(dark, At(7, 5)) << raised;
        EXPECT_EQ(0xffc0c0c0u, At(4, 4)) << raised;
        EXPECT_EQ(0u, At(8, 4)) << raised;
        EXPECT_EQ(0u, At(4, 6)) << raised;
    }
}

TEST_F(Bevels, FrameRectSetsExactlyTheBorder)
{
    DrawFrameRect(context, sYXRect{3, 3, 13, 13}, 0xffffffff, 1);
    int border = 0;
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
            const bool onBorder = x >= 3 && x < 13 && y >= 3 && y < 13 && (x == 3 || x == 12 || y == 3 || y == 12);
            EXPECT_EQ(onBorder ? 0xffffffffu : 0u, At(x, y)) << x << "," << y;
            border += onBorder;
        }
    }
    EXPECT_EQ(36, border);
}

// A 6 x 6 image of nine 2 x 2 cells, each pixel distinct.
cJBAutoRefCount<cIYXBuffer> MakeNineCells()
{
    cJBAutoRefCount<cIYXBuffer> image(static_cast<cIYXBuffer*>(new cYXBuffer()));
    EXPECT_TRUE(image->Init(6, 6, kYXColorTypeARGB8888, 32));
    for (int32_t y = 0; y < 6; ++y) {
        for (int32_t x = 0; x < 6; ++x) {
            image->SetPixel(x, y, 0xff000000u | static_cast<uint32_t>(y * 16 + x + 1) * 0x010101u);
        }
    }
    return image;
}

TEST_F(Bevels, NineSliceOfThreeCellsReproducesTheImage)
{
    const cJBAutoRefCount<cIYXBuffer> image = MakeNineCells();
    DrawNineSlice(context, image, sYXRect{0, 0, 2, 2}, sYXRect{4, 5, 10, 11}, true);
    for (int32_t y = 0; y < 6; ++y) {
        for (int32_t x = 0; x < 6; ++x) {
            EXPECT_EQ(image->GetPixel(x, y), At(x + 4, y + 5)) << x << "," << y;
        }
    }
    EXPECT_EQ(0u, At(3, 5));
    EXPECT_EQ(0u, At(10, 10));

    // Without the centre, its cell stays as it was.
    target->FillAll(0, nullptr);
    DrawNineSlice(context, image, sYXRect{0, 0, 2, 2}, sYXRect{4, 5, 10, 11}, false);
    EXPECT_EQ(0u, At(6, 7));
    EXPECT_EQ(image->GetPixel(2, 0), At(6, 5));
}

TEST_F(Bevels, NineSliceRepeatsEdgeCellsOverWiderBands)
{
    const cJBAutoRefCount<cIYXBuffer> image = MakeNineCells();
    DrawNineSlice(context, image, sYXRect{0, 0, 2, 2}, sYXRect{0, 0, 10, 6}, true);
    // The top band repeats cell (1, 0); the top-right corner stays whole.
    for (int32_t x = 2; x < 8; ++x) {
        EXPECT_EQ(image->GetPixel(2 + (x - 2) % 2, 0), At(x, 0)) << x;
    }
    EXPECT_EQ(image->GetPixel(4, 0), At(8, 0));
    EXPECT_EQ(image->GetPixel(5, 5), At(9, 5));
}

// Records the gradient a context is given.
class cGradientContext : public cYXDrawContext {
public:
    void SetGradient(const float* gradient, float x, float y) override
    {
        record.assign(gradient, gradient + 12);
        originX = x;
        originY = y;
    }
    std::vector<float> record;
    float originX = 0;
    float originY = 0;
};

TEST(TriangleGradient, StepsTakeEachChannelToTheOtherCorners)
{
    const cJBAutoRefCount<cGradientContext> context(new cGradientContext());
    const float points[6] = {2, 3, 12, 3, 2, 8};
    const uint32_t colours[3] = {0x00000000, 0x000000ff, 0x0000ff00};
    ASSERT_TRUE(SetTriangleGradient(context, points, colours));
    ASSERT_EQ(12u, context->record.size());
    EXPECT_FLOAT_EQ(2.0f, context->originX);
    EXPECT_FLOAT_EQ(3.0f, context->originY);
    // Byte 0 rises by 1 over 10 pixels in x; byte 1 by 1 over 5 in y.
    EXPECT_NEAR(0.1f, context->record[4], 1e-6f);
    EXPECT_NEAR(0.0f, context->record[8], 1e-6f);
    EXPECT_NEAR(0.0f, context->record[5], 1e-6f);
    EXPECT_NEAR(0.2f, context->record[9], 1e-6f);

    const uint32_t flat[3] = {0x80402010, 0x80402010, 0x80402010};
    ASSERT_TRUE(SetTriangleGradient(context, points, flat));
    const float collinear[6] = {0, 0, 5, 5, 10, 10};
    const uint32_t different[3] = {0x80402010, 0xffffffff, 0x00000000};
    for (const float* p : {points, collinear}) {
        ASSERT_TRUE(SetTriangleGradient(context, p, p == points ? flat : different));
        for (int i = 4; i < 12; ++i) {
            EXPECT_EQ(0.0f, context->record[static_cast<size_t>(i)]) << i;
        }
        EXPECT_FLOAT_EQ(0x10 / 255.0f, context->record[0]);
        EXPECT_FLOAT_EQ(0x80 / 255.0f, context->record[3]);
    }
}

} // namespace
