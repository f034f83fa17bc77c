#include "YXFrame/Graphic/Draw/YXDrawContextRenderToBuffer.h"
#include "YXFrame/Graphic/Draw/tests/DrawTestSupport.h"

#include <gtest/gtest.h>

using namespace nDrawTest;

namespace {

// A draw context on a buffer through the draw system's built-in factory.
struct cBufferContext : cDrawSystemFixture {
    cBufferContext(int32_t width, int32_t height, int32_t colorType) : target(MakeBuffer(width, height, colorType))
    {
        context->SetTarget(target);
    }

    // The pixels of the target that differ from 0, as (x, y).
    std::vector<std::pair<int32_t, int32_t>> Lit() const
    {
        std::vector<std::pair<int32_t, int32_t>> lit;
        for (int32_t y = 0; y < target->GetHeight(); ++y) {
            for (int32_t x = 0; x < target->GetWidth(); ++x) {
                if (PixelAt(target, x, y) != 0) {
                    lit.emplace_back(x, y);
                }
            }
        }
        return lit;
    }

    cJBAutoRefCount<cIYXBuffer> target;
    cJBAutoRefCount<cIYXDrawContext> context = MakeContext();
};

typedef std::vector<std::pair<int32_t, int32_t>> tPixels;

cJBAutoRefCount<cIYXBuffer> NumberedImage(int32_t width, int32_t height)
{
    cJBAutoRefCount<cIYXBuffer> image = MakeBuffer(width, height, kYXColorTypeARGB8888);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            SetPixelAt(image, x, y, 0xFF000000u | (static_cast<uint32_t>(x) << 8) | static_cast<uint32_t>(y));
        }
    }
    return image;
}

} // namespace

TEST(RenderToBuffer, FillRectLineAndPointOnRGB565)
{
    for (const bool antiAlias : {false, true}) {
        cBufferContext b(8, 8, kYXColorTypeRGB565);
        b.context->SetAntiAlias(antiAlias);
        b.context->SetColor(0xFFFF0000);
        b.context->FillRect(sYXRect{0, 0, 2, 2});
        EXPECT_EQ(b.Lit(), (tPixels{{0, 0}, {1, 0}, {0, 1}, {1, 1}})) << antiAlias;
        for (const auto& pixel : b.Lit()) {
            EXPECT_EQ(PixelAt(b.target, pixel.first, pixel.second), 0xF800u);
        }
    }
    cBufferContext line(8, 8, kYXColorTypeRGB565);
    line.context->SetColor(0xFFFF0000);
    line.context->DrawLine(0, 0, 4, 0);
    EXPECT_EQ(line.Lit(), (tPixels{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));

    for (const bool antiAlias : {false, true}) {
        cBufferContext point(8, 8, kYXColorTypeRGB565);
        point.context->SetAntiAlias(antiAlias);
        point.context->SetColor(0xFFFFFFFF);
        point.context->DrawPoint(3, 4);
        EXPECT_EQ(point.Lit(), (tPixels{{3, 4}})) << antiAlias;
    }
}

TEST(RenderToBuffer, AntiAliasedEdgesBlendByCoverage)
{
    cBufferContext b(4, 1, kYXColorTypeXRGB8888);
    b.context->SetAntiAlias(true);
    b.context->SetColor(0x80FFFFFF);
    const float quad[8] = {0, 0, 1.5f, 0, 1.5f, 1, 0, 1};
    b.context->DrawPrimitive(kYXPrimitiveQuads, quad, 4);
    // Full coverage writes colour 0's own pixel, alpha included; half
    // coverage blends with an opaque result.
    EXPECT_EQ(PixelAt(b.target, 0, 0), 0x80FFFFFFu);
    EXPECT_EQ(PixelAt(b.target, 1, 0), 0xFF7F7F7Fu);
    EXPECT_EQ(PixelAt(b.target, 2, 0), 0u);
}

TEST(RenderToBuffer, TargetsByColourType)
{
    const struct {
        int32_t colorType;
        bool accepted;
    } cases[] = {{kYXColorTypeA8, true},        {kYXColorTypeXRGB1555, true}, {kYXColorTypeRGB565, true},
                 {kYXColorTypeARGB1555, true},  {kYXColorTypeARGB4444, true}, {kYXColorTypeXRGB8888, true},
                 {kYXColorTypeARGB8888, true},  {kYXColorTypeDisplay16, false}};
    for (const auto& c : cases) {
        cJBAutoRefCount<cIYXBuffer> target = MakeBuffer(4, 4, c.colorType);
        if (c.colorType == kYXColorTypeDisplay16) {
            // A buffer keeps display type 3 only until it has pixels:
            // refused either way.
            target = cJBAutoRefCount<cIYXBuffer>(new cYXBuffer());
        }
        cIYXDrawContextEngine* const engine = new cYXDrawContextRenderToBuffer();
        engine->AddRef();
        EXPECT_EQ(engine->SetTarget(target), c.accepted) << c.colorType;
        EXPECT_EQ(target->IsLocked(), c.accepted);
        engine->ReleaseTarget();
        EXPECT_FALSE(target->IsLocked());
        engine->Release();
    }
}

TEST(RenderToBuffer, EngineWithoutTargetIsSafe)
{
    cIYXDrawContextEngine* const engine = new cYXDrawContextRenderToBuffer();
    engine->AddRef();
    const cJBAutoRefCount<cIYXBuffer> notABuffer;
    EXPECT_FALSE(engine->SetTarget(nullptr));
    engine->SetClipRect(sYXRect{0, 0, 10, 10});
    const uint32_t colours[4] = {0xFFFFFFFF, 0, 0, 0};
    engine->SetColors(0, 4, colours);
    engine->SetColors(3, 4, colours); // past the registers: ignored
    sYXRect rect = {1, 2, 3, 4};
    engine->GetTargetRect(&rect);
    EXPECT_TRUE(rect.IsEmpty());
    sYXTargetDescription description;
    EXPECT_FALSE(engine->LockTarget(&description, false));
    engine->UnlockTarget();
    engine->Suspend();
    engine->Resume();
    const uint32_t spans[2] = {0, 4};
    engine->FillSpans(spans, 1);
    engine->SetAntiAlias(true);
    const float triangle[6] = {0, 0, 4, 0, 0, 4};
    EXPECT_EQ(engine->DrawPrimitive(kYXPrimitiveTriangles, triangle, 3), kYXEngineDrew);
    engine->Release();
}

TEST(RenderToBuffer, AntiAliasedListsDrawWholeGroupsAndAskForPolygonsOtherwise)
{
    cBufferContext b(16, 16, kYXColorTypeRGB565);
    cIYXDrawContextEngine* const engine = b.context->GetEngine();
    engine->SetAntiAlias(true);
    engine->SetClipRect(sYXRect{0, 0, 16, 16});
    const uint32_t white[4] = {0xFFFFFFFF, 0, 0, 0};
    engine->SetColors(0, 4, white);
    const float points[14] = {0, 0, 4, 0, 0, 4, 8, 8, 12, 8, 8, 12, 15, 15};
    EXPECT_EQ(engine->DrawPrimitive(kYXPrimitiveTriangles, points, 7), kYXEngineDrew);
    EXPECT_NE(PixelAt(b.target, 0, 0), 0u);
    EXPECT_NE(PixelAt(b.target, 8, 8), 0u);
    EXPECT_EQ(PixelAt(b.target, 14, 14), 0u);
    EXPECT_EQ(engine->DrawPrimitive(kYXPrimitiveQuads, points, 3), kYXEngineDrew);
    EXPECT_EQ(engine->DrawPrimitive(kYXPrimitiveRects, points, 2), kYXEngineWantsPolygons);
    engine->SetAntiAlias(false);
    EXPECT_EQ(engine->DrawPrimitive(kYXPrimitiveTriangles, points, 3), kYXEngineWantsSpans);
}

TEST(RenderToBuffer, LockRequestsFollowDrawingAndClients)
{
    cBufferContext b(4, 4, kYXColorTypeRGB565);
    cYXBuffer* const target = static_cast<cYXBuffer*>(static_cast<cIYXBuffer*>(b.target));
    EXPECT_TRUE(target->IsLocked());
    b.context->Suspend();
    EXPECT_FALSE(target->IsLocked());
    sYXTargetDescription description = {};
    EXPECT_TRUE(b.context->LockTarget(&description, true));
    EXPECT_TRUE(target->IsLocked());
    EXPECT_EQ(description.width, 4);
    EXPECT_EQ(description.pixelBytes, 2);
    EXPECT_EQ(description.bits, target->GetBits());
    const int32_t modifications = target->GetModificationCount();
    b.context->Resume(); // read lock becomes the drawing lock, which writes
    EXPECT_EQ(target->GetModificationCount(), modifications + 1);
    b.context->UnlockTarget();
    EXPECT_TRUE(target->IsLocked());
    b.context->SetTarget(nullptr);
    EXPECT_FALSE(target->IsLocked());
}

TEST(RenderToBuffer, SetImageBounds)
{
    const cJBAutoRefCount<cIYXBuffer> image = MakeBuffer(10, 4, kYXColorTypeRGB565);
    cIYXDrawContextEngine* const engine = new cYXDrawContextRenderToBuffer();
    engine->AddRef();
    const struct {
        float x, y, sx, sy;
        sYXRect bounds;
    } cases[] = {
        {2.5f, 1.0f, 1.0f, 1.0f, {3, 1, 13, 5}},
        {0.5f, 0.0f, 2.0f, 1.5f, {0, 0, 20, 6}},
    };
    for (const auto& c : cases) {
        sYXRect bounds = {};
        EXPECT_TRUE(engine->SetImage(image, c.x, c.y, c.sx, c.sy, &bounds));
        EXPECT_EQ(bounds.left, c.bounds.left);
        EXPECT_EQ(bounds.top, c.bounds.top);
        EXPECT_EQ(bounds.right, c.bounds.right);
        EXPECT_EQ(bounds.bottom, c.bounds.bottom);
    }
    sYXRect untouched = {7, 7, 7, 7};
    const cJBAutoRefCount<cIYXDrawContext> notABuffer = MakeContext();
    EXPECT_FALSE(engine->SetImage(notABuffer, 0, 0, 1, 1, &untouched));
    EXPECT_EQ(untouched.left, 7);
    EXPECT_FALSE(engine->SetImage(nullptr, 0, 0, 1, 1, &untouched));
    engine->Release();
}

TEST(RenderToBuffer, StretchedImageSamplesPixelCentres)
{
    cBufferContext b(40, 40, kYXColorTypeARGB8888);
    const cJBAutoRefCount<cIYXBuffer> image = NumberedImage(32, 32);
    b.context->StretchImage(image, sYXRect{10, 10, 20, 20}, sYXRect{0, 0, 40, 40});
    for (int32_t y = 0; y < 40; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
            const uint32_t expected = 0xFF000000u | (static_cast<uint32_t>(10 + x / 4) << 8) |
                                      static_cast<uint32_t>(10 + y / 4);
            ASSERT_EQ(PixelAt(b.target, x, y), expected) << x << "," << y;
        }
    }
}

TEST(RenderToBuffer, StretchedSamplesStayInsideTheImage)
{
    // The rounded inverse scale of 1/365 is 180: pixel 364 would sample
    // column and row 1 of a one-pixel image.
    cBufferContext b(365, 365, kYXColorTypeARGB8888);
    const cJBAutoRefCount<cIYXBuffer> image = MakeBuffer(1, 1, kYXColorTypeARGB8888);
    SetPixelAt(image, 0, 0, 0xFF123456);
    b.context->StretchImage(image, sYXRect{0, 0, 1, 1}, sYXRect{0, 0, 365, 365});
    int32_t wrong = 0;
    for (int32_t y = 0; y < 365; ++y) {
        for (int32_t x = 0; x < 365; ++x) {
            wrong += PixelAt(b.target, x, y) != 0xFF123456u;
        }
    }
    EXPECT_EQ(wrong, 0);

    // The other edge: at x = 0.5 with an odd inverse scale (28087) the
    // rounding puts pixel 0's sample one column and one row before the
    // image.
    cBufferContext small(8, 8, kYXColorTypeARGB8888);
    const cJBAutoRefCount<cIYXBuffer> three = NumberedImage(3, 3);
    small.context->SetImage(three, 0.5f, 0.5f, 7.0f / 3.0f, 7.0f / 3.0f);
    small.context->FillRect(sYXRect{0, 0, 8, 8});
    small.context->ClearImage();
    EXPECT_EQ(PixelAt(small.target, 0, 0), 0xFF000000u);
    EXPECT_EQ(PixelAt(small.target, 6, 6), 0xFF000202u);
}

TEST(RenderToBuffer, TiledImageRepeatsTheTile)
{
    cBufferContext b(8, 8, kYXColorTypeARGB8888);
    const cJBAutoRefCount<cIYXBuffer> image = NumberedImage(8, 8);
    b.context->TileImage(image, sYXRect{4, 4, 12, 12}, sYXRect{0, 0, 8, 8}, 0, 0);
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            const uint32_t expected =
                0xFF000000u | (static_cast<uint32_t>(4 + x % 4) << 8) | static_cast<uint32_t>(4 + y % 4);
            ASSERT_EQ(PixelAt(b.target, x, y), expected) << x << "," << y;
        }
    }
    // A tile wholly outside the image draws nothing.
    cBufferContext outside(4, 4, kYXColorTypeARGB8888);
    outside.context->TileImage(image, sYXRect{20, 20, 24, 24}, sYXRect{0, 0, 4, 4}, 0, 0);
    EXPECT_TRUE(outside.Lit().empty());
}

TEST(RenderToBuffer, TileOffsetWrapsTheImagePosition)
{
    const struct {
        int32_t dx;
        uint32_t firstColumn;
    } cases[] = {{5, 11}, {-5, 5}, {0, 0}};
    for (const auto& c : cases) {
        cBufferContext b(1, 1, kYXColorTypeARGB8888);
        const cJBAutoRefCount<cIYXBuffer> image = NumberedImage(16, 1);
        b.context->TileImage(image, sYXRect{0, 0, 16, 1}, sYXRect{0, 0, 1, 1}, c.dx, 0);
        EXPECT_EQ(PixelAt(b.target, 0, 0) >> 8 & 0xFF, c.firstColumn) << c.dx;
    }
}

TEST(RenderToBuffer, GradientFillsAtPixelPositions)
{
    cBufferContext b(3, 1, kYXColorTypeARGB8888);
    // Blue rises by half per pixel from 0 at x = 0; opaque.
    const float gradient[12] = {0, 0, 0, 1, 0.5f, 0, 0, 0, 0, 0, 0, 0};
    b.context->SetGradient(gradient, 0.0f, 0.0f);
    b.context->FillRect(sYXRect{0, 0, 3, 1});
    EXPECT_EQ(PixelAt(b.target, 0, 0), 0xFF000000u);
    EXPECT_EQ(PixelAt(b.target, 1, 0), 0xFF000080u);
    EXPECT_EQ(PixelAt(b.target, 2, 0), 0xFF0000FFu);
}

TEST(RenderToBuffer, BlendModeTurnsAlphaOn)
{
    const struct {
        int32_t mode;
        uint32_t expected;
    } cases[] = {{-1, 0xFFFFFFFF}, {0, 0xFFFFFFFF}, {1, 0xFF808080}, {2, 0xFF808080}};
    for (const auto& c : cases) {
        cBufferContext b(1, 1, kYXColorTypeXRGB8888);
        SetPixelAt(b.target, 0, 0, 0xFF000000);
        b.context->SetBlendMode(c.mode);
        b.context->SetColor(0x80FFFFFF);
        b.context->FillRect(sYXRect{0, 0, 1, 1});
        const uint32_t pixel = PixelAt(b.target, 0, 0);
        if (c.mode > 0) {
            EXPECT_NEAR(static_cast<int32_t>(pixel & 0xFF), 0x80, 1) << c.mode;
        } else {
            EXPECT_EQ(pixel & 0xFFFFFF, 0xFFFFFFu) << c.mode;
        }
    }
}
