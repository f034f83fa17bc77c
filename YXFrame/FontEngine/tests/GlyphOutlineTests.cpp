#include "YXFrame/FontEngine/GlyphOutline.h"
#include "YXFrame/FontEngine/tests/FontTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace nYXFontEngine;
using namespace nYXFontEngineTest;

class GlyphOutlineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        int32_t error = 0;
        memory = CreateFontMemory(&error);
        ASSERT_NE(memory, nullptr);
    }
    void TearDown() override { DestroyFontMemory(memory); }

    int32_t Guarded(const std::function<void()>& work)
    {
        const int32_t error = RunGuarded(memory, work);
        if (error != 0) {
            memory = nullptr;
        }
        return error;
    }

    GlyphOutline* Decode(const Bytes& bytes, int32_t* error = nullptr)
    {
        GlyphOutline* outline = nullptr;
        const int32_t result = Guarded([&] {
            FontStream* stream = OpenMemoryStream(memory, bytes.data(), uint32_t(bytes.size()), nullptr);
            outline = DecodeCompactGlyph(memory, stream, 5, 600, 100, 1000);
            CloseStream(stream, nullptr);
        });
        if (error != nullptr) {
            *error = result;
        } else {
            EXPECT_EQ(result, 0);
        }
        return outline;
    }

    // An outline whose scaled points are the given ones, as one contour,
    // with phantoms (1000 + i, 2000 + i).
    GlyphOutline* ScaledOutline(const std::vector<std::pair<int32_t, int32_t>>& points)
    {
        GlyphOutline* outline = nullptr;
        EXPECT_EQ(Guarded([&] {
                      outline = NewOutlineRecord(memory);
                      AllocatePointArrays(outline, int32_t(points.size()));
                  }),
                  0);
        outline->pointCount = int16_t(points.size());
        for (size_t index = 0; index < points.size(); ++index) {
            outline->scaledX[index] = points[index].first;
            outline->scaledY[index] = points[index].second;
            outline->onCurve[index] = index % 2 == 0 ? 1 : 0;
        }
        for (int32_t phantom = 0; phantom < 4; ++phantom) {
            outline->scaledX[points.size() + size_t(phantom)] = 1000 + phantom;
            outline->scaledY[points.size() + size_t(phantom)] = 2000 + phantom;
        }
        if (!points.empty()) {
            outline->contourCount = 1;
            outline->contourStart[0] = 0;
            outline->contourEnd[0] = int16_t(points.size() - 1);
        }
        return outline;
    }

    FontMemory* memory = nullptr;
};

TEST_F(GlyphOutlineTest, CodedPointsDecodeToTheirMoves)
{
    struct Case {
        const char* what;
        Bytes point;
        int16_t x;
        int16_t y;
        bool onCurve;
    } const cases[] = {
        {"0x0899: c 1, d 2", {0x08, 0x99}, 0, 2, false},
        {"explicit, quadrant 1", {0x40, 0x00, 0x00, 0x05, 0xFF, 0xF9}, 5, -7, false},
        {"explicit, quadrant 0", {0x00, 0x00, 0x00, 0x05, 0xFF, 0xF9}, 5, -7, true},
        {"c only", {0x00, 0x03}, 1, 0, false},
        {"zero in quadrant 2", {0x80, 0x00}, 0, 0, true},
        {"two magnitudes, quadrant 1", {0x4A, 0x35}, -3, 5, true},
        {"one more byte, quadrant 3", {0xF1, 0x3D, 10}, 133, -1, false},
        {"two more bytes, quadrant 2", {0xB9, 0x3D, 0, 100}, -3, -1736, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes glyph{0x00, 0x01, 0x00};  // one contour of one point
        glyph.insert(glyph.end(), c.point.begin(), c.point.end());
        GlyphOutline* outline = Decode(glyph);
        ASSERT_NE(outline, nullptr);
        ASSERT_EQ(outline->pointCount, 1);
        EXPECT_EQ(outline->x[0], c.x);
        EXPECT_EQ(outline->y[0], c.y);
        EXPECT_EQ(outline->onCurve[0] != 0, c.onCurve);
        DestroyOutline(outline);
    }
}

TEST_F(GlyphOutlineTest, CompactGlyphBuildsContoursAndPhantomPoints)
{
    // Contours of 3 and 1 points; moves (10, 0), (0, 40), (-20, 0) and
    // (0, -80) as explicit words.
    ByteWriter glyph;
    glyph.I16(2).U8(2).U8(0);
    for (const auto& move : std::vector<std::pair<int16_t, int16_t>>{{10, 0}, {0, 40}, {-20, 0}, {0, -80}}) {
        glyph.U16(0).I16(move.first).I16(move.second);
    }
    GlyphOutline* outline = Decode(glyph.Get());
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->contourCount, 2);
    EXPECT_EQ(outline->pointCount, 4);
    EXPECT_EQ(outline->contourStart[1], 3);
    EXPECT_EQ(outline->contourEnd[0], 2);
    EXPECT_EQ(outline->contourEnd[1], 3);
    EXPECT_EQ(outline->x[3], -10);
    EXPECT_EQ(outline->y[3], -40);
    EXPECT_EQ(outline->xMin, -10);
    EXPECT_EQ(outline->yMax, 40);
    // lsb 5, advance 600, tsb 100, height 1000.
    const int16_t expected[4][2] = {{-15, 0}, {585, 0}, {285, 140}, {285, -860}};
    for (int32_t phantom = 0; phantom < 4; ++phantom) {
        EXPECT_EQ(outline->x[4 + phantom], expected[phantom][0]);
        EXPECT_EQ(outline->y[4 + phantom], expected[phantom][1]);
    }
    DestroyOutline(outline);
}

TEST_F(GlyphOutlineTest, CompactCompositeKeepsItsComponentRecords)
{
    ByteWriter glyph;
    glyph.I16(-1);
    glyph.U16(0x0020 | 0x0008).U16(3).U16(0x0102).I16(0x4000);
    glyph.U16(0x0001).U16(4).I16(-5).I16(6);
    GlyphOutline* outline = Decode(glyph.Get());
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->contourCount, -1);
    EXPECT_EQ(outline->pointCount, 0);
    ASSERT_EQ(outline->componentLength, 4 + 4);
    EXPECT_EQ(outline->components[1], 3);
    EXPECT_EQ(outline->components[3], 0x4000);
    EXPECT_EQ(outline->components[6], -5);
    EXPECT_EQ(outline->x[0], -5);
    EXPECT_EQ(outline->y[2], 100);
    DestroyOutline(outline);
}

TEST_F(GlyphOutlineTest, CompactPointCountsBeyond16BitsAreRefused)
{
    ByteWriter glyph;
    glyph.I16(2).U8(0xA0).U8(0x9C).U8(0x01).U8(0xA0).U8(0x9C).U8(0x01);  // 20000 twice
    int32_t error = 0;
    Decode(glyph.Get(), &error);
    EXPECT_EQ(error, 10025);
}

TEST_F(GlyphOutlineTest, AppendedPointsGrowTheArraysWithoutLoss)
{
    GlyphOutline* outline = nullptr;
    std::vector<int32_t> capacities;
    ASSERT_EQ(Guarded([&] {
                  outline = CreateEmptyOutline(memory, 0, 500, 10, 100);
                  for (int32_t point = 0; point < 100; ++point) {
                      AppendPoint(outline, point, -point, point % 3 == 0);
                      if (capacities.empty() || capacities.back() != outline->pointCapacity) {
                          capacities.push_back(outline->pointCapacity);
                      }
                  }
              }),
              0);
    EXPECT_EQ(capacities, (std::vector<int32_t>{32, 80, 152}));
    for (int32_t point = 0; point < 100; ++point) {
        EXPECT_EQ(outline->x[point], point);
        EXPECT_EQ(outline->y[point], -point);
        EXPECT_EQ(outline->onCurve[point], point % 3 == 0 ? 1 : 0);
    }
    DestroyOutline(outline);

    EXPECT_EQ(Guarded([&] {
                  outline = CreateEmptyOutline(memory, 0, 0, 0, 0);
                  for (int32_t point = 0; point <= 32767; ++point) {
                      AppendPoint(outline, 0, 0, true);
                  }
              }),
              10025);
}

TEST_F(GlyphOutlineTest, EmptyOutlineCarriesOnlyPhantomPoints)
{
    GlyphOutline* outline = nullptr;
    ASSERT_EQ(Guarded([&] { outline = CreateEmptyOutline(memory, 33, 651, 238, 2384); }), 0);
    EXPECT_EQ(outline->pointCount, 0);
    EXPECT_EQ(outline->contourCount, 0);
    EXPECT_EQ(outline->curveKind, kCurveQuadratic);
    EXPECT_EQ(outline->instructionLength, 0);
    const int16_t expected[4][2] = {{0, 0}, {651, 0}, {0, 238}, {0, 238 - 2384}};
    for (int32_t phantom = 0; phantom < 4; ++phantom) {
        EXPECT_EQ(outline->x[phantom], expected[phantom][0]);
        EXPECT_EQ(outline->y[phantom], expected[phantom][1]);
    }
    DestroyOutline(outline);
}

TEST_F(GlyphOutlineTest, ClosingContoursDropsARepeatedStartAndIgnoresEmptyCloses)
{
    GlyphOutline* outline = nullptr;
    ASSERT_EQ(Guarded([&] {
                  outline = CreateEmptyOutline(memory, 0, 0, 0, 0);
                  EXPECT_EQ(CloseContour(outline), -1);
                  EXPECT_EQ(outline->contourCount, 0);

                  AppendPointIfNew(outline, 0, 0);
                  AppendPointIfNew(outline, 0, 0);
                  AppendPoint(outline, 0, 10, true);
                  AppendPoint(outline, 10, 10, false);
                  AppendPoint(outline, 0, 0, true);
                  EXPECT_EQ(CloseContour(outline), 2);
                  EXPECT_EQ(outline->pointCount, 3);
                  EXPECT_EQ(CloseContour(outline), 2);
                  EXPECT_EQ(outline->contourCount, 1);

                  // The same spot off curve is not a repeat.
                  AppendPoint(outline, 50, 50, true);
                  AppendPoint(outline, 50, 50, false);
                  CloseContour(outline);
                  EXPECT_EQ(outline->pointCount, 5);

                  // Nine contours leave the inline room.
                  for (int32_t contour = 0; contour < 7; ++contour) {
                      AppendPoint(outline, contour, 0, true);
                      CloseContour(outline);
                  }
              }),
              0);
    EXPECT_EQ(outline->contourCount, 9);
    EXPECT_NE(outline->contourStart, outline->inlineContourStart);
    const int16_t starts[] = {0, 3, 5, 6, 7, 8, 9, 10, 11};
    for (int32_t contour = 0; contour < 9; ++contour) {
        EXPECT_EQ(outline->contourStart[contour], starts[contour]);
    }
    EXPECT_EQ(outline->contourEnd[8], 11);
    DestroyOutline(outline);
}

TEST_F(GlyphOutlineTest, ReversingKeepsEachContoursFirstPoint)
{
    GlyphOutline* outline = nullptr;
    ASSERT_EQ(Guarded([&] {
                  outline = CreateEmptyOutline(memory, 0, 0, 0, 0);
                  for (int32_t point = 0; point < 4; ++point) {
                      AppendPoint(outline, point, 10 * point, point == 1);
                  }
                  CloseContour(outline);
                  AppendPoint(outline, 7, 7, true);
                  AppendPoint(outline, 8, 8, true);
                  CloseContour(outline);
              }),
              0);
    for (int32_t point = 0; point < 6; ++point) {
        outline->scaledX[point] = 100 + point;
        outline->scaledY[point] = 0;
    }
    ReverseContours(outline, false);
    EXPECT_EQ((std::vector<int16_t>(outline->x, outline->x + 6)), (std::vector<int16_t>{0, 3, 2, 1, 7, 8}));
    EXPECT_EQ(outline->y[1], 30);
    EXPECT_EQ(outline->onCurve[3], 1);
    EXPECT_EQ(outline->scaledX[1], 101);
    ReverseContours(outline, true);
    EXPECT_EQ((std::vector<int32_t>(outline->scaledX, outline->scaledX + 6)),
              (std::vector<int32_t>{100, 103, 102, 101, 104, 105}));
    EXPECT_EQ(outline->onCurve[3], 0);
    DestroyOutline(outline);
}

TEST_F(GlyphOutlineTest, FirstComponentBecomesTheCompositeShiftedOnlyByOffsets)
{
    struct Case {
        const char* what;
        uint16_t flags;
        int32_t arg1;
        int32_t arg2;
        int32_t dx;
        int32_t dy;
    } const cases[] = {
        {"offsets", kComponentArgsAreOffsets, 100, -95, 100, -95},
        {"rounded offsets", kComponentArgsAreOffsets | kComponentRoundOffsets, 100, -95, 128, -64},
        {"point matching adds nothing", 0, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GlyphOutline* component = ScaledOutline({{10, 20}, {30, 40}});
        GlyphOutline* composite = nullptr;
        ASSERT_EQ(Guarded([&] { MergeComponent(&composite, component, c.flags, c.arg1, c.arg2); }), 0);
        ASSERT_EQ(composite, component);
        EXPECT_EQ(composite->scaledX[1], 30 + c.dx);
        EXPECT_EQ(composite->scaledY[0], 20 + c.dy);
        EXPECT_EQ(composite->scaledX[2], 1000);  // phantoms stay
        DestroyOutline(composite);
    }
}

TEST_F(GlyphOutlineTest, LaterComponentsAreAppendedWithTheirContoursAndMetrics)
{
    struct Case {
        const char* what;
        uint16_t flags;
        int32_t arg1;
        int32_t arg2;
        int32_t dx;
        int32_t dy;
        bool componentMetrics;
    } const cases[] = {
        {"offsets", kComponentArgsAreOffsets, 64, 0, 64, 0, false},
        // Composite point 2 (50, 60) meets component point 1 (7, 8).
        {"matched points", 0, 2, 1, 43, 52, false},
        {"use my metrics", kComponentArgsAreOffsets | kComponentUseMyMetrics, 0, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GlyphOutline* composite = ScaledOutline({{10, 20}, {30, 40}, {50, 60}});
        GlyphOutline* component = ScaledOutline({{5, 6}, {7, 8}});
        component->curveKind = kCurveCubic;
        for (int32_t phantom = 0; phantom < 4; ++phantom) {
            component->scaledX[2 + phantom] = 3000 + phantom;
        }
        ASSERT_EQ(Guarded([&] { MergeComponent(&composite, component, c.flags, c.arg1, c.arg2); }), 0);
        EXPECT_EQ(composite->pointCount, 5);
        EXPECT_EQ(composite->contourCount, 2);
        EXPECT_EQ(composite->contourStart[1], 3);
        EXPECT_EQ(composite->contourEnd[1], 4);
        EXPECT_EQ(composite->scaledX[2], 50);
        EXPECT_EQ(composite->scaledX[3], 5 + c.dx);
        EXPECT_EQ(composite->scaledY[4], 8 + c.dy);
        EXPECT_EQ(composite->onCurve[3], 1);
        EXPECT_EQ(composite->scaledX[5], c.componentMetrics ? 3000 : 1000);
        EXPECT_EQ(composite->scaledY[8], 2003);
        EXPECT_EQ(composite->curveKind, kCurveCubic);
        DestroyOutline(component);
        DestroyOutline(composite);
    }
}

TEST_F(GlyphOutlineTest, MatchedPointsMustExistAndMergesStayWithin16Bits)
{
    struct Case {
        const char* what;
        int32_t arg1;
        int32_t arg2;
    } const cases[] = {
        {"composite point past its points", 3, 0},
        {"component point past its points", 0, 2},
        {"negative point", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DestroyFontMemory(memory);
        int32_t error = 0;
        memory = CreateFontMemory(&error);
        GlyphOutline* composite = ScaledOutline({{10, 20}, {30, 40}, {50, 60}});
        GlyphOutline* component = ScaledOutline({{5, 6}, {7, 8}});
        EXPECT_EQ(Guarded([&] { MergeComponent(&composite, component, 0, c.arg1, c.arg2); }), 10025);
    }

    DestroyFontMemory(memory);
    int32_t error = 0;
    memory = CreateFontMemory(&error);
    GlyphOutline* composite = ScaledOutline(std::vector<std::pair<int32_t, int32_t>>(20000));
    GlyphOutline* component = ScaledOutline(std::vector<std::pair<int32_t, int32_t>>(20000));
    EXPECT_EQ(Guarded([&] { MergeComponent(&composite, component, kComponentArgsAreOffsets, 0, 0); }), 10025);
}

TEST_F(GlyphOutlineTest, DestroyingAnOutlineGivesEveryBufferBack)
{
    GlyphOutline* outline = nullptr;
    ASSERT_EQ(Guarded([&] {
                  outline = CreateEmptyOutline(memory, 0, 0, 0, 0);
                  outline->instructions = static_cast<uint8_t*>(GetScratch(memory, 10, kScratchInstructions));
                  outline->components = static_cast<int16_t*>(FontAlloc(memory, 8));
                  for (int32_t contour = 0; contour < 10; ++contour) {
                      AppendPoint(outline, contour, 0, true);
                      CloseContour(outline);
                  }
                  DestroyOutline(outline);
                  DestroyOutline(nullptr);
              }),
              0);
    for (const int32_t slot : {kScratchOutline, kScratchPoints, kScratchInstructions}) {
        EXPECT_TRUE(memory->scratch[slot].available);
    }
    // Only the three scratch buffers remain: the grown point arrays were an
    // ordinary block, freed with the outline.
    EXPECT_EQ(memory->liveBlocks, 3);
}

}  // namespace
