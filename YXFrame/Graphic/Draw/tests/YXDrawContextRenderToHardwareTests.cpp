#include "YXFrame/Graphic/Draw/YXDrawContextRenderToHardware.h"
#include "YXFrame/Graphic/Draw/tests/DrawTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nDrawTest;

namespace {

typedef cYXDrawContextRenderToHardware::cVertex tVertex;

// A device layer that records the device operations it gets, and lays every
// image out as the textures and fragments a test gives it.
class cRecordingDevice : public cYXDrawContextRenderToHardware {
public:
    bool OnAttachTarget() override
    {
        log.push_back("attach");
        return acceptTarget;
    }
    void OnDetachTarget() override { log.push_back("detach"); }
    void ApplyRenderState() override
    {
        log.push_back("state");
        blend = IsBlend();
        alphaTest = IsAlphaTest();
        over = IsOver();
    }
    void SetViewport(const sYXRect& rect) override
    {
        log.push_back("viewport " + std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
                      std::to_string(rect.right) + " " + std::to_string(rect.bottom));
    }
    void SetProjection(const float* m) override
    {
        log.push_back("projection");
        projection.assign(m, m + 16);
    }
    bool SetImageBuffer(cIYXBuffer* buffer) override
    {
        log.push_back(buffer ? "image" : "no image");
        return true;
    }
    void GetImageLayout(std::vector<cImageTexture>& t, std::vector<cImageFragment>& f) override
    {
        t = textures;
        f = fragments;
    }
    void SetTexture(int32_t id, bool filter, int32_t stage) override
    {
        log.push_back("texture " + std::to_string(id) + " " + std::to_string(filter) + " " + std::to_string(stage));
    }
    void DrawTriangleList(const tVertex* v, int32_t count) override
    {
        log.push_back("triangles " + std::to_string(count));
        batches.emplace_back(v, v + count);
    }
    void DrawQuadList(const tVertex* v, int32_t count) override
    {
        log.push_back("quads " + std::to_string(count));
        batches.emplace_back(v, v + count);
    }

    bool acceptTarget = true;
    bool blend = false, alphaTest = false, over = false;
    std::vector<std::string> log;
    std::vector<float> projection;
    std::vector<std::vector<tVertex>> batches;
    std::vector<cImageTexture> textures;
    std::vector<cImageFragment> fragments;
};

// An engine brought up as a draw context does: a 64 x 48 target, its whole
// area as clip and no image, which turns clipping to the image off.
struct cHardwareEngine : cDrawSystemFixture {
    cHardwareEngine()
    {
        engine->SetTarget(target);
        engine->SetClipRect(sYXRect{0, 0, 64, 48});
        sYXRect bounds = {0, 0, 0, 0};
        engine->SetImage(nullptr, 0, 0, 1, 1, &bounds);
        engine->log.clear();
    }

    // One 256 x 256 texture holding the whole 64 x 64 image at texel (32, 16).
    void SetPagedImage(float x, float y, float scale)
    {
        engine->textures = {{7, 1, 256, 256}};
        engine->fragments = {{0, 0, 64, 64, 32, 16, 96, 80}};
        engine->SetImage(image, x, y, scale, scale, nullptr);
        engine->log.clear();
    }

    cJBAutoRefCount<cIYXBuffer> target = MakeBuffer(64, 48, kYXColorTypeARGB8888);
    cJBAutoRefCount<cIYXBuffer> image = MakeBuffer(64, 64, kYXColorTypeARGB8888);
    cJBAutoRefCount<cRecordingDevice> engine{new cRecordingDevice()};
};

const float kRect[] = {0, 0, 2, 2};
const float kTriangle[] = {0, 0, 4, 0, 0, 4};

} // namespace

TEST(RenderToHardware, FirstPrimitiveAppliesStateThenViewportAndProjection)
{
    cHardwareEngine e;
    EXPECT_EQ(e.engine->DrawPrimitive(kYXPrimitiveTriangles, kTriangle, 3), kYXEngineDrew);
    EXPECT_EQ(e.engine->log, (std::vector<std::string>{"state", "viewport 0 0 64 48", "projection"}));
    const std::vector<float> expected = {0.03125f, 0, 0, 0, 0, -2.0f / 48, 0, 0, 0, 0, 0, 0, -1, 1, 0.5f, 1};
    EXPECT_EQ(e.engine->projection, expected);
    // Shapes other than triangles and rectangles go back to the context.
    EXPECT_EQ(e.engine->DrawPrimitive(kYXPrimitiveLines, kTriangle, 2), kYXEngineWantsPolygons);
    sYXTargetDescription description = {};
    EXPECT_FALSE(e.engine->LockTarget(&description, true));
}

TEST(RenderToHardware, ClipOutsideTargetCollapsesEveryVertex)
{
    cHardwareEngine e;
    e.engine->DrawPrimitive(kYXPrimitiveTriangles, kTriangle, 3);
    e.engine->log.clear();
    e.engine->SetClipRect(sYXRect{100, 100, 200, 200});
    e.engine->DrawPrimitive(kYXPrimitiveTriangles, kTriangle, 3);
    EXPECT_EQ(e.engine->log, (std::vector<std::string>{"triangles 3", "projection"}));
    std::vector<float> collapsed(16, 0.0f);
    collapsed[14] = 0.5f;
    collapsed[15] = 1.0f;
    EXPECT_EQ(e.engine->projection, collapsed);
}

TEST(RenderToHardware, BlendModesMapToStates)
{
    const struct {
        int32_t mode;
        bool blend, alphaTest, over;
    } cases[] = {{2, false, true, false}, {1, true, false, false}, {3, true, false, true},
                 {0, false, false, false}, {-1, false, false, false}};
    for (const auto& c : cases) {
        cHardwareEngine e;
        e.engine->SetBlendMode(c.mode);
        e.engine->DrawPrimitive(kYXPrimitiveRects, kRect, 2);
        EXPECT_EQ(e.engine->blend, c.blend) << c.mode;
        EXPECT_EQ(e.engine->alphaTest, c.alphaTest) << c.mode;
        EXPECT_EQ(e.engine->over, c.over) << c.mode;
    }
}

TEST(RenderToHardware, BatchKindChangeFlushesAndQuadCornersComeInOrder)
{
    cHardwareEngine e;
    const uint32_t red = 0xFFFF0000;
    e.engine->SetColors(0, 1, &red);
    e.engine->DrawPrimitive(kYXPrimitiveTriangles, kTriangle, 3);
    // A trailing part of a triangle is ignored.
    const float fivePoints[] = {0, 0, 4, 0, 0, 4, 9, 9, 8, 8};
    e.engine->DrawPrimitive(kYXPrimitiveTriangles, fivePoints, 5);
    e.engine->DrawPrimitive(kYXPrimitiveRects, kRect, 2);
    ASSERT_EQ(e.engine->batches.size(), 1u);
    EXPECT_EQ(e.engine->log.back(), "triangles 6");
    e.engine->Flush();
    ASSERT_EQ(e.engine->batches.size(), 2u);
    const std::vector<tVertex>& quad = e.engine->batches[1];
    ASSERT_EQ(quad.size(), 4u);
    const float corners[4][2] = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quad[i].x, corners[i][0]);
        EXPECT_EQ(quad[i].y, corners[i][1]);
        EXPECT_EQ(quad[i].z, 0.5f);
        EXPECT_EQ(quad[i].colour, red);
    }
}

TEST(RenderToHardware, GradientColoursEachCorner)
{
    cHardwareEngine e;
    const float gradient[12] = {0, 0, 0, 1.0f, 0, 0, 1.0f / 255, 0, 0, 0, 0, 0};
    e.engine->SetGradient(gradient, 0, 0);
    const float rect[] = {10, 0, 20, 5};
    e.engine->DrawPrimitive(kYXPrimitiveRects, rect, 2);
    e.engine->Flush();
    ASSERT_EQ(e.engine->batches.size(), 1u);
    const std::vector<tVertex>& quad = e.engine->batches[0];
    const uint32_t expected[4] = {0xFF0A0000, 0xFF0A0000, 0xFF140000, 0xFF140000};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quad[i].colour, expected[i]) << i;
    }
}

TEST(RenderToHardware, TexturedRectangleIsClampedToTheImage)
{
    cHardwareEngine e;
    e.SetPagedImage(0, 0, 1);
    const float rect[] = {-8, -8, 16, 16};
    e.engine->DrawPrimitive(kYXPrimitiveRects, rect, 2);
    e.engine->Flush();
    EXPECT_EQ(std::count(e.engine->log.begin(), e.engine->log.end(), "texture 7 0 0"), 1);
    ASSERT_EQ(e.engine->batches.size(), 1u);
    const std::vector<tVertex>& quad = e.engine->batches[0];
    ASSERT_EQ(quad.size(), 4u);
    const float u0 = 32.03125f / 256, u1 = 48.03125f / 256, v0 = 16.03125f / 256, v1 = 32.03125f / 256;
    const float expected[4][4] = {{0, 0, u0, v0}, {0, 16, u0, v1}, {16, 16, u1, v1}, {16, 0, u1, v0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quad[i].x, expected[i][0]) << i;
        EXPECT_EQ(quad[i].y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(quad[i].u, expected[i][2]) << i;
        EXPECT_FLOAT_EQ(quad[i].v, expected[i][3]) << i;
    }
}

TEST(RenderToHardware, SameImageObjectIsNotSetAgainAndBoundsStillReported)
{
    cHardwareEngine e;
    e.SetPagedImage(0, 0, 1);
    sYXRect bounds = {0, 0, 0, 0};
    EXPECT_FALSE(e.engine->SetImage(e.image, 10.7f, -3.2f, 1, 1, &bounds));
    EXPECT_EQ(std::count(e.engine->log.begin(), e.engine->log.end(), "image"), 0);
    EXPECT_EQ(bounds.left, 10);
    EXPECT_EQ(bounds.top, -3);
    EXPECT_EQ(bounds.right, 74);
    EXPECT_EQ(bounds.bottom, 61);
    EXPECT_FALSE(e.engine->SetImage(e.image, 0, 0, 2, 0.5f, &bounds));
    EXPECT_EQ(bounds.right, 128);
    EXPECT_EQ(bounds.bottom, 32);
}

TEST(RenderToHardware, TexturedTriangleIsClippedToEachFragment)
{
    cHardwareEngine e;
    e.SetPagedImage(4, 4, 1);
    const float inside[] = {4, 4, 12, 4, 4, 12};
    e.engine->DrawPrimitive(kYXPrimitiveTriangles, inside, 3);
    // The plain clip first, then the clip to the image, then the clip to the
    // fragment's area for the draw.
    EXPECT_EQ(e.engine->log,
              (std::vector<std::string>{"state", "viewport 0 0 64 48", "projection", "viewport 4 4 64 48", "projection",
                                        "texture 7 0 0", "viewport 4 4 64 48", "projection", "triangles 3"}));
    ASSERT_EQ(e.engine->batches.size(), 1u);
    // Target (4, 4) is image pixel (0, 0), at texel (32, 16).
    EXPECT_FLOAT_EQ(e.engine->batches[0][1].u, (8 + 32.03125f) / 256);
    EXPECT_FLOAT_EQ(e.engine->batches[0][2].v, (8 + 16.03125f) / 256);
    EXPECT_EQ(e.engine->batches[0][0].colour, 0xFFFFFFFFu);
    // The clip in force before the triangle comes back for the next one.
    e.engine->log.clear();
    e.engine->DrawPrimitive(kYXPrimitiveTriangles, inside, 3);
    ASSERT_GE(e.engine->log.size(), 2u);
    EXPECT_EQ(e.engine->log[0], "viewport 0 0 64 48");
    EXPECT_EQ(e.engine->log[1], "projection");
}

TEST(RenderToHardware, EmptyTileDrawsNothing)
{
    const sYXRect tiles[] = {{5, 0, 5, 10}, {0, 7, 10, 7}, {9, 0, 3, 10}};
    for (const sYXRect& tile : tiles) {
        cHardwareEngine e;
        e.SetPagedImage(0, 0, 1);
        e.engine->SetImageSourceRect(tile);
        const float big[] = {0, 0, 64, 48};
        EXPECT_EQ(e.engine->DrawPrimitive(kYXPrimitiveRects, big, 2), kYXEngineDrew);
        EXPECT_EQ(e.engine->DrawPrimitive(kYXPrimitiveTriangles, kTriangle, 3), kYXEngineDrew);
        e.engine->Flush();
        EXPECT_TRUE(e.engine->batches.empty()) << tile.left << " " << tile.right;
    }
}

TEST(RenderToHardware, TiledRectangleOverOnePixelColumnStretchesThatTexel)
{
    cHardwareEngine e;
    e.SetPagedImage(0, 0, 1);
    // Column 5, rows 0 to 10 of the image, repeated over a 20 x 25 rectangle.
    e.engine->SetImageSourceRect(sYXRect{5, 0, 6, 10});
    const float rect[] = {0, 0, 20, 25};
    e.engine->DrawPrimitive(kYXPrimitiveRects, rect, 2);
    e.engine->Flush();
    ASSERT_EQ(e.engine->batches.size(), 1u);
    const std::vector<tVertex>& quads = e.engine->batches[0];
    ASSERT_EQ(quads.size(), 12u); // rows of tiles 0-10, 10-20, 20-25
    const float centre = (32 + 5 + 0.5f) / 256;
    for (size_t q = 0; q < 3; ++q) {
        EXPECT_EQ(quads[4 * q].x, 0.0f);
        EXPECT_EQ(quads[4 * q + 2].x, 20.0f);
        EXPECT_EQ(quads[4 * q].y, 10.0f * q);
        for (int c = 0; c < 4; ++c) {
            EXPECT_FLOAT_EQ(quads[4 * q + c].u, centre) << q << " " << c;
        }
    }
    EXPECT_EQ(quads[9].y, 25.0f);
}

TEST(RenderToHardware, SuspendReappliesEverythingAndRefusedTargetIsDropped)
{
    cHardwareEngine e;
    e.SetPagedImage(0, 0, 1);
    e.engine->DrawPrimitive(kYXPrimitiveRects, kRect, 2);
    e.engine->Suspend();
    e.engine->log.clear();
    e.engine->DrawPrimitive(kYXPrimitiveRects, kRect, 2);
    EXPECT_EQ(e.engine->log, (std::vector<std::string>{"state", "viewport 0 0 64 48", "projection", "texture 7 0 0"}));

    e.engine->acceptTarget = false;
    EXPECT_FALSE(e.engine->SetTarget(e.target));
    sYXRect rect = {1, 1, 1, 1};
    e.engine->GetTargetRect(&rect);
    EXPECT_EQ(rect.right, 0);
}
