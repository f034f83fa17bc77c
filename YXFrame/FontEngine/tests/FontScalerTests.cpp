#include "YXFrame/FontEngine/FontScaler.h"
#include "YXFrame/FontEngine/tests/FontTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace nYXFontEngine;
using namespace nYXFontEngineTest;

constexpr Fixed kOne = 0x10000;
// A square of the given size at the origin.
Bytes Square(int16_t size)
{
    return SimpleGlyph({{{0, 0, true}, {size, 0, true}, {size, size, true}, {0, size, true}}});
}

// A 1000-unit font: glyph 1 a 100-unit square with advance 700, glyph 2
// a 530-unit square with advance 530, the rest composites.
FontLayout HandMadeFont(std::vector<Bytes> composites)
{
    FontLayout font;
    font.glyphs = {Square(0), Square(100), Square(530)};
    font.advances = {500, 700, 530};
    for (Bytes& composite : composites) {
        font.glyphs.push_back(std::move(composite));
        font.advances.push_back(500);
    }
    return font;
}

class FontScalerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (opened.memory != nullptr) {
            int32_t error = 0;
            DestroyScaler(scaler, &error);
            EXPECT_EQ(error, 0);
            CloseFace(opened);
        }
    }

    // Opens the bytes and makes a scaler the way the font object does: the
    // (3, 1) character map and the full grey range.
    void Open(Bytes fontBytes)
    {
        bytes = std::move(fontBytes);
        opened = OpenFace(bytes);
        ASSERT_EQ(opened.error, 0);
        int32_t error = 0;
        scaler = CreateScaler(opened.memory, opened.face, &error);
        ASSERT_EQ(error, 0);
        opened.face->cmapPlatform = 3;
        opened.face->cmapEncoding = 1;
        scaler->fullGreyRange = true;
    }

    void OpenSystemFont()
    {
        Bytes font = ReadSystemFont();
        ASSERT_GT(font.size(), 100000u) << kSystemFontPath << " is missing: run scripts/setup";
        Open(std::move(font));
    }

    int32_t Transform(Fixed xx, Fixed xy, Fixed yx, Fixed yy)
    {
        const Fixed matrix[4] = {xx, xy, yx, yy};
        int32_t error = 0;
        SetTransform(scaler, true, 72, 72, matrix, true, &error);
        return Forget(error);
    }

    int32_t Render(uint32_t glyph, uint32_t flags, int32_t grey = 0, int8_t xFraction = 0)
    {
        int32_t error = 0;
        RenderGlyph(scaler, glyph, xFraction, 0, grey, flags, &error);
        return Forget(error);
    }

    // After a reported error the memory object and every handle are gone.
    int32_t Forget(int32_t error)
    {
        if (error != 0) {
            opened = OpenedFace{};
            scaler = nullptr;
        }
        return error;
    }

    Bytes bytes;
    OpenedFace opened;
    FontScaler* scaler = nullptr;
};

TEST_F(FontScalerTest, TransformDerivesPpemScalesAndResidualMatrix)
{
    OpenSystemFont();
    const struct {
        Fixed matrix[4];
        int32_t ppemX;
        int32_t ppemY;
        Fixed fUnitToPixelY;
        Fixed residual[4];
        bool unitMatrix;
    } cases[] = {
        {{12 * kOne, 0, 0, 12 * kOne}, 12, 12, 384, {kOne, 0, 0, kOne}, true},
        {{12 * kOne, 0, 0, 18 * kOne}, 12, 18, 576, {kOne, 0, 0, kOne}, true},
        {{0, 12 * kOne, -12 * kOne, 0}, 12, 12, 384, {0, kOne, -kOne, 0}, false},
        {{655, 0, 0, 655}, 0, 0, 0, {0, 0, 0, 0}, false},  // 0.01 point
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Transform(c.matrix[0], c.matrix[1], c.matrix[2], c.matrix[3]), 0);
        EXPECT_EQ(scaler->ppemX, c.ppemX);
        EXPECT_EQ(scaler->ppemY, c.ppemY);
        EXPECT_EQ(opened.face->ppemX, c.ppemX);
        EXPECT_EQ(scaler->fUnitToPixelX, c.ppemX == 0 ? 0 : 384);
        EXPECT_EQ(scaler->fUnitToPixelY, c.fUnitToPixelY);
        EXPECT_EQ(scaler->xx, c.residual[0]);
        EXPECT_EQ(scaler->xy, c.residual[1]);
        EXPECT_EQ(scaler->yx, c.residual[2]);
        EXPECT_EQ(scaler->yy, c.residual[3]);
        EXPECT_EQ(scaler->unitMatrix, c.unitMatrix);
        EXPECT_FALSE(scaler->embeddedBitmapsOn);
        EXPECT_EQ(scaler->hintedPpemX, c.ppemX);
    }
}

TEST_F(FontScalerTest, TransformRefusesMissingMatrixAndBadResolution)
{
    const Fixed matrix[4] = {12 * kOne, 0, 0, 12 * kOne};
    const struct {
        const Fixed* matrix;
        int32_t xResolution;
        int32_t yResolution;
        int32_t expected;
    } cases[] = {
        {nullptr, 72, 72, kFontErrorNoMatrix},
        {matrix, 0, 72, kFontErrorBadResolution},
        {matrix, 72, -1, kFontErrorBadResolution},
    };
    for (const auto& c : cases) {
        Open(BuildFont(HandMadeFont({})));
        int32_t error = 0;
        SetTransform(scaler, true, c.xResolution, c.yResolution, c.matrix, true, &error);
        EXPECT_EQ(Forget(error), c.expected);
    }
}

TEST_F(FontScalerTest, LineMetricsAreScaledAndFollowTheResidualMatrix)
{
    OpenSystemFont();
    const LineMetricsTable* hhea = opened.face->hhea;
    ASSERT_NE(hhea, nullptr);
    const Fixed ascender = hhea->ascender * 384;
    const Fixed descender = hhea->descender * 384;
    const Fixed maxAdvance = hhea->advanceMax * 384;

    ASSERT_EQ(Transform(12 * kOne, 0, 0, 12 * kOne), 0);
    ASSERT_TRUE(scaler->hMetricsValid);
    EXPECT_EQ(scaler->hMetrics.ascender.x, 0);
    EXPECT_EQ(scaler->hMetrics.ascender.y, ascender);
    EXPECT_EQ(scaler->hMetrics.descender.y, descender);
    EXPECT_EQ(scaler->hMetrics.maxAdvance.x, maxAdvance);
    EXPECT_EQ(scaler->hMetrics.maxAdvance.y, 0);
    EXPECT_EQ(scaler->underlinePosition.y, opened.face->underlinePosition * 384);

    // A quarter turn: vertical distances become horizontal ones.
    ASSERT_EQ(Transform(0, 12 * kOne, -12 * kOne, 0), 0);
    EXPECT_EQ(scaler->hMetrics.ascender.x, ascender);
    EXPECT_EQ(scaler->hMetrics.ascender.y, 0);
    EXPECT_EQ(scaler->hMetrics.maxAdvance.x, 0);
    EXPECT_EQ(scaler->hMetrics.maxAdvance.y, -maxAdvance);
}

TEST_F(FontScalerTest, SystemFontGlyphAdvancesAndGreyBitmap)
{
    OpenSystemFont();
    int32_t error = 0;
    EXPECT_EQ(GetGlyphIndex(scaler, 'A', &error), 36);
    ASSERT_EQ(error, 0);
    ASSERT_EQ(Transform(12 * kOne, 0, 0, 12 * kOne), 0);
    ASSERT_EQ(Render(36, 0x0A, 3), 0);
    EXPECT_EQ(scaler->advance.x, 524288);  // 8 whole pixels
    EXPECT_EQ(scaler->advance.y, 0);
    EXPECT_EQ(scaler->linearAdvance.x, 537984);  // 1401 × 12 / 2048
    EXPECT_EQ(scaler->linearAdvance.y, 0);
    EXPECT_TRUE(scaler->advanceValid);
    EXPECT_FALSE(scaler->vAdvanceValid);
    EXPECT_EQ(scaler->currentGlyph, 36);
    EXPECT_EQ(scaler->currentOutline, nullptr);
    ASSERT_NE(scaler->bitmap, nullptr);
    EXPECT_TRUE(scaler->bitmapOwnedByEngine);
    EXPECT_EQ(scaler->rowBytes, scaler->bitmapWidth);
    EXPECT_GE(scaler->bitmapWidth, 8);
    EXPECT_LE(scaler->bitmapWidth, 10);
    EXPECT_GE(scaler->bitmapHeight, 9);
    EXPECT_LE(scaler->bitmapHeight, 11);
    EXPECT_EQ(scaler->bitmapTop % 64, 0);
    EXPECT_EQ(scaler->bitmapTop, scaler->bitmapHeight * 64);  // 'A' sits on the baseline
    int32_t full = 0;
    for (int32_t index = 0; index < scaler->rowBytes * scaler->bitmapHeight; ++index) {
        full += scaler->bitmap[index] == 255 ? 1 : 0;
    }
    EXPECT_GT(full, 0);

    // The same glyph by its character code, and turned a quarter.
    ASSERT_EQ(Transform(0, 12 * kOne, -12 * kOne, 0), 0);
    ASSERT_EQ(Render('A', 0x02, 0), 0);
    EXPECT_EQ(scaler->currentGlyph, 36);
    EXPECT_EQ(scaler->advance.x, 0);
    EXPECT_EQ(scaler->advance.y, -524288);
    EXPECT_EQ(scaler->linearAdvance.y, -537984);
    EXPECT_EQ(scaler->rowBytes, (scaler->bitmapWidth + 7) / 8);
    EXPECT_GE(scaler->bitmapHeight, 8);
    EXPECT_LE(scaler->bitmapHeight, 10);
}

TEST_F(FontScalerTest, GreyLevelAboveFiveIsRefusedAndReleasesTheFont)
{
    OpenSystemFont();
    ASSERT_EQ(Transform(12 * kOne, 0, 0, 12 * kOne), 0);
    EXPECT_EQ(Render(36, 0x0A, 6), kFontErrorGreyLevel);
    EXPECT_EQ(opened.memory, nullptr);
}

TEST_F(FontScalerTest, TinySizeGivesEmptyBitmaps)
{
    OpenSystemFont();
    ASSERT_EQ(Transform(655, 0, 0, 655), 0);
    ASSERT_EQ(Render(36, 0x0A, 3), 0);
    EXPECT_EQ(scaler->bitmapWidth, 0);
    EXPECT_EQ(scaler->bitmapHeight, 0);
    EXPECT_EQ(scaler->bitmap, nullptr);
    EXPECT_EQ(scaler->advance.x, 0);
}

TEST_F(FontScalerTest, FaceNameAndGlyphLookups)
{
    OpenSystemFont();
    int32_t error = 0;
    GetFaceName(scaler, 1033, 1, &error);
    ASSERT_EQ(error, 0);
    ASSERT_NE(scaler->name16, nullptr);
    std::string family;
    for (const uint16_t* unit = scaler->name16; *unit != 0; ++unit) {
        family.push_back(char(*unit));
    }
    EXPECT_EQ(family, "DejaVu Sans");

    EXPECT_TRUE(HasGlyph(scaler, 'A', 0, &error));
    EXPECT_FALSE(HasGlyph(scaler, 0xFFFE, 0, &error));  // not a character
    EXPECT_TRUE(HasGlyph(scaler, 0xFFFF, kRenderGlyphIndex, &error));
    EXPECT_EQ(GetCodeForGlyphName(scaler, "A", &error), 0);
    EXPECT_EQ(error, 0);
}

TEST_F(FontScalerTest, EntryPointsRefuseMissingObjects)
{
    int32_t error = 0;
    EXPECT_EQ(CreateScaler(nullptr, nullptr, &error), nullptr);
    EXPECT_EQ(error, kFontErrorScalerWithoutMemory);
    RenderGlyph(nullptr, 0, 0, 0, 0, 0x0A, &error);
    EXPECT_EQ(error, kFontErrorBadScaler);
    DestroyScaler(nullptr, &error);
    EXPECT_EQ(error, kFontErrorBadScaler);
}

TEST_F(FontScalerTest, DestroyingADamagedScalerReports10007)
{
    Open(BuildFont(HandMadeFont({})));
    scaler->endStamp = 0;
    int32_t error = 0;
    DestroyScaler(scaler, &error);
    EXPECT_EQ(Forget(error), kFontErrorBadScaler);
}

TEST_F(FontScalerTest, ComponentOffsetsBecomePixelOffsets)
{
    const struct {
        uint16_t flags;
        int16_t arg1;
        int16_t arg2;
        int32_t expectedX;
        int32_t expectedY;
    } cases[] = {
        {kComponentArgsAreWords | kComponentArgsAreOffsets, 500, -250, 512, -255},
        {kComponentArgsAreWords | kComponentArgsAreOffsets, 1, 0, 1, 0},
        {kComponentArgsAreOffsets, -100, 100, -101, 102},  // bytes; division truncates toward zero
        {kComponentArgsAreWords | kComponentArgsAreOffsets | kComponentRoundOffsets, 500, 40, 512, 64},
    };
    for (const auto& c : cases) {
        Open(BuildFont(HandMadeFont({CompositeGlyph({{c.flags, 1, c.arg1, c.arg2, {}}})})));
        ASSERT_EQ(Transform(16 * kOne, 0, 0, 16 * kOne), 0);
        ASSERT_EQ(Render(3, kRenderGlyphIndex | kRenderKeepOutline), 0);
        const GlyphOutline* outline = scaler->currentOutline;
        ASSERT_NE(outline, nullptr);
        ASSERT_EQ(outline->pointCount, 4);
        EXPECT_EQ(outline->scaledX[0], c.expectedX) << c.arg1;
        EXPECT_EQ(outline->scaledY[0], c.expectedY) << c.arg2;
        EXPECT_EQ(outline->scaledX[1], c.expectedX + 102) << c.arg1;  // 100 units
        TearDown();
    }
}

TEST_F(FontScalerTest, UseMyMetricsGivesTheCompositeItsComponentsAdvance)
{
    const struct {
        uint16_t flags;
        Fixed expectedAdvance;
    } cases[] = {
        {kComponentArgsAreOffsets, 8 * kOne},                           // the composite's 500 units
        {kComponentArgsAreOffsets | kComponentUseMyMetrics, 11 * kOne},  // glyph 1's 700 units
    };
    for (const auto& c : cases) {
        Open(BuildFont(HandMadeFont({CompositeGlyph({{c.flags, 1, 0, 0, {}}, {kComponentArgsAreOffsets, 2, 0, 0, {}}})})));
        ASSERT_EQ(Transform(16 * kOne, 0, 0, 16 * kOne), 0);
        ASSERT_EQ(Render(3, kRenderGlyphIndex | kRenderBitmap), 0);
        EXPECT_EQ(scaler->advance.x, c.expectedAdvance) << c.flags;
        EXPECT_EQ(scaler->linearAdvance.x, 500 * 1048);  // the composite's own, 16/1000 in 16.16
        EXPECT_EQ(scaler->bitmapWidth, 9);  // the larger square, and the column of its right edge
        TearDown();
    }
}

TEST_F(FontScalerTest, ComponentScalesTransformTheComponent)
{
    // A scale of 2.0 (0x8000 in 2.14) doubles the 100-unit square.
    Open(BuildFont(HandMadeFont({CompositeGlyph({{kComponentArgsAreOffsets | kComponentHasScale, 1, 0, 0, {0x7FFF}}}),
                                 CompositeGlyph({{kComponentArgsAreOffsets | kComponentHasXYScale, 1, 0, 0,
                                                  {0x4000, 0x2000}}})})));
    ASSERT_EQ(Transform(16 * kOne, 0, 0, 16 * kOne), 0);
    ASSERT_EQ(Render(3, kRenderGlyphIndex | kRenderKeepOutline), 0);
    EXPECT_EQ(scaler->currentOutline->scaledX[2], 203);  // 102 × 0x7FFF / 0x4000, truncated
    ASSERT_EQ(Render(4, kRenderGlyphIndex | kRenderKeepOutline), 0);
    EXPECT_EQ(scaler->currentOutline->scaledX[2], 102);
    EXPECT_EQ(scaler->currentOutline->scaledY[2], 51);
}

TEST_F(FontScalerTest, CompositesThatNestForeverAreDamage)
{
    const std::vector<std::vector<Bytes>> fonts = {
        {CompositeGlyph({{kComponentArgsAreOffsets, 3, 0, 0, {}}})},  // names itself
        {CompositeGlyph({{kComponentArgsAreOffsets, 4, 0, 0, {}}}),   // 3 -> 4 -> 3
         CompositeGlyph({{kComponentArgsAreOffsets, 3, 0, 0, {}}})},
    };
    for (const auto& composites : fonts) {
        Open(BuildFont(HandMadeFont(composites)));
        ASSERT_EQ(Transform(16 * kOne, 0, 0, 16 * kOne), 0);
        EXPECT_EQ(Render(3, kRenderGlyphIndex | kRenderBitmap), kFontErrorBadFont);
        EXPECT_EQ(opened.memory, nullptr);
    }
}

TEST_F(FontScalerTest, PenFractionAndCentringMoveThePoints)
{
    // Glyph 2: 530 units scale to 543 (26.6) at 16 ppem; rounded, 512.
    const struct {
        uint32_t flags;
        int8_t xFraction;
        int32_t expectedX;
        Fixed expectedAdvance;
    } cases[] = {
        {0, 0, 0, 512 << 10},
        {kRenderFractional, 32, 32, 543 << 10},
        {kRenderCentre, 0, -16, 512 << 10},
        {kRenderOwnBitmap, 0, -16, 512 << 10},
    };
    Open(BuildFont(HandMadeFont({})));
    ASSERT_EQ(Transform(16 * kOne, 0, 0, 16 * kOne), 0);
    for (const auto& c : cases) {
        ASSERT_EQ(Render(2, kRenderGlyphIndex | kRenderKeepOutline | c.flags, 0, c.xFraction), 0);
        EXPECT_EQ(scaler->currentOutline->scaledX[0], c.expectedX) << c.flags;
        EXPECT_EQ(scaler->currentOutline->scaledX[1], c.expectedX + 543) << c.flags;
        EXPECT_EQ(scaler->advance.x, c.expectedAdvance) << c.flags;
    }
}

TEST_F(FontScalerTest, HintRequestBelowLowestRecommendedPpemRendersUnhinted)
{
    // The font recommends at least 8 ppem; at 4 the glyph is drawn as if
    // hinting had not been asked for.
    Open(BuildFont(HandMadeFont({})));
    ASSERT_EQ(Transform(4 * kOne, 0, 0, 4 * kOne), 0);
    // The first render fills the scan cache, which can change the bounds:
    // compare renders made with the same cache.
    ASSERT_EQ(Render(2, kRenderGlyphIndex | kRenderBitmap), 0);
    ASSERT_EQ(Render(2, kRenderGlyphIndex | kRenderKeepOutline | kRenderBitmap), 0);
    const std::vector<uint8_t> plain(scaler->bitmap, scaler->bitmap + scaler->rowBytes * scaler->bitmapHeight);
    const int32_t plainX = scaler->currentOutline->scaledX[1];
    ASSERT_EQ(Render(2, kRenderGlyphIndex | kRenderKeepOutline | kRenderBitmap | kRenderHint), 0);
    EXPECT_EQ(opened.face->hintingRequested, kRenderHint);
    EXPECT_EQ(scaler->currentOutline->scaledX[1], plainX);
    EXPECT_EQ(std::vector<uint8_t>(scaler->bitmap, scaler->bitmap + scaler->rowBytes * scaler->bitmapHeight), plain);
}

TEST_F(FontScalerTest, MetricsOnlyGivesBoundsWithoutBitmap)
{
    Open(BuildFont(HandMadeFont({})));
    ASSERT_EQ(Transform(16 * kOne, 0, 0, 16 * kOne), 0);
    ASSERT_EQ(Render(2, kRenderGlyphIndex | kRenderBitmap | kRenderMetricsOnly), 0);
    EXPECT_EQ(scaler->bitmap, nullptr);
    EXPECT_EQ(scaler->bitmapWidth, 9);  // 543 units: 8 pixel centres and the edge's column
    EXPECT_EQ(scaler->bitmapHeight, 9);
    EXPECT_EQ(scaler->bitmapTop, 9 * 64);
    EXPECT_EQ(scaler->bitmapLeft, 0);
}

struct ClientAllocation {
    std::vector<uint8_t> buffer;
    int32_t calls = 0;
};

void* AllocateForClient(void* context, int32_t byteCount)
{
    auto* allocation = static_cast<ClientAllocation*>(context);
    ++allocation->calls;
    allocation->buffer.assign(size_t(byteCount), 0);
    return allocation->buffer.data();
}

void CountGlyphDone(FontScaler*, void* context)
{
    ++*static_cast<int32_t*>(context);
}

TEST_F(FontScalerTest, ClientAllocatorIsUsedUnlessOwnBitmapOrAGlyphHook)
{
    const struct {
        uint32_t flags;
        bool hook;
        bool expectClient;
    } cases[] = {
        {0, false, true},
        {kRenderOwnBitmap, false, false},
        {0, true, false},
    };
    for (const auto& c : cases) {
        Open(BuildFont(HandMadeFont({})));
        ASSERT_EQ(Transform(16 * kOne, 0, 0, 16 * kOne), 0);
        ClientAllocation allocation;
        int32_t hookCalls = 0;
        scaler->bitmapAllocFn = AllocateForClient;
        scaler->bitmapAllocContext = &allocation;
        if (c.hook) {
            scaler->glyphDoneHook = CountGlyphDone;
            scaler->glyphDoneContext = &hookCalls;
        }
        ASSERT_EQ(Render(2, kRenderGlyphIndex | kRenderBitmap | c.flags, 3), 0);
        EXPECT_EQ(allocation.calls, c.expectClient ? 1 : 0);
        EXPECT_EQ(scaler->bitmapOwnedByEngine, !c.expectClient);
        EXPECT_EQ(scaler->bitmap == allocation.buffer.data(), c.expectClient);
        EXPECT_EQ(hookCalls, c.hook ? 1 : 0);
        // The client's bitmap stays the client's when the glyph is purged.
        int32_t error = 0;
        const uint8_t* bitmap = scaler->bitmap;
        PurgeGlyph(scaler, 1, &error);
        EXPECT_EQ(scaler->bitmap, c.expectClient ? bitmap : nullptr);
        TearDown();
    }
}

TEST_F(FontScalerTest, PurgeLevelHundredFreesALargeBitmapSlot)
{
    Open(BuildFont(HandMadeFont({})));
    ASSERT_EQ(Transform(40 * kOne, 0, 0, 40 * kOne), 0);
    ASSERT_EQ(Render(2, kRenderGlyphIndex | kRenderBitmap, 3), 0);
    ASSERT_GT(scaler->rowBytes * scaler->bitmapHeight, 256);
    const ScratchSlot& slot = opened.memory->scratch[kScratchBitmap];
    int32_t error = 0;
    PurgeGlyph(scaler, 1, &error);
    EXPECT_EQ(scaler->bitmap, nullptr);
    EXPECT_NE(slot.buffer, nullptr);
    EXPECT_TRUE(slot.available);
    PurgeGlyph(scaler, 100, &error);
    EXPECT_EQ(slot.buffer, nullptr);
    EXPECT_EQ(error, 0);
}

TEST_F(FontScalerTest, ScanCacheRemembersUselessDropoutPassesPerPpem)
{
    Open(BuildFont(HandMadeFont({})));
    ASSERT_EQ(Transform(16 * kOne, 0, 0, 16 * kOne), 0);
    const ScanCache& cache = scaler->scanCache;
    ASSERT_NE(cache.skipRowDropout, nullptr);
    EXPECT_EQ(cache.cachePpem[0], 16);
    ASSERT_EQ(Render(2, kRenderGlyphIndex | kRenderBitmap), 0);
    EXPECT_EQ(cache.skipRowDropout[0] & 0x04, 0x04);
    EXPECT_EQ(cache.skipColumnDropout[0] & 0x04, 0x04);
    // The same size keeps the bits; another ppemX clears them.
    ASSERT_EQ(Transform(16 * kOne, 0, 0, 20 * kOne), 0);
    EXPECT_EQ(cache.skipRowDropout[0] & 0x04, 0x04);
    ASSERT_EQ(Transform(17 * kOne, 0, 0, 17 * kOne), 0);
    EXPECT_EQ(cache.skipRowDropout[0], 0);
    EXPECT_EQ(cache.cachePpem[0], 17);
}

TEST_F(FontScalerTest, VerticalMetricsAndTheCaretOfAHandMadeFont)
{
    FontLayout font = HandMadeFont({});
    font.hasVhea = true;
    Open(BuildFont(font));
    ASSERT_EQ(Transform(16 * kOne, 0, 0, 16 * kOne), 0);
    const Fixed perUnit = 1048;  // 16 / 1000 in 16.16
    ASSERT_TRUE(scaler->hMetricsValid);
    EXPECT_EQ(scaler->hMetrics.ascender.y, 800 * perUnit);
    EXPECT_EQ(scaler->hMetrics.descender.y, -200 * perUnit);
    // An upright caret (rise 1, run 0) is doubled while it stays in 16 bits.
    EXPECT_EQ(scaler->hMetrics.caretDx, 0);
    EXPECT_EQ(scaler->hMetrics.caretDy, 0x8000);
    ASSERT_TRUE(scaler->vMetricsValid);
    EXPECT_EQ(scaler->vMetrics.ascender.x, 800 * perUnit);
    EXPECT_EQ(scaler->vMetrics.ascender.y, 0);
    EXPECT_EQ(scaler->vMetrics.maxAdvance.x, 0);
    EXPECT_NE(scaler->vMetrics.maxAdvance.y, 0);
}

TEST_F(FontScalerTest, DropoutStopsAbove255PixelsPerEm)
{
    // A bar one unit wide: at these sizes it covers no pixel centre and
    // shows only through dropout control.
    FontLayout font = HandMadeFont({});
    font.glyphs.push_back(SimpleGlyph({{{0, 0, true}, {1, 0, true}, {1, 1000, true}, {0, 1000, true}}}));
    font.advances.push_back(100);
    const struct {
        int32_t ppem;
        bool shows;
    } cases[] = {{255, true}, {256, false}};
    for (const auto& c : cases) {
        Open(BuildFont(font));
        ASSERT_EQ(Transform(c.ppem * kOne, 0, 0, c.ppem * kOne), 0);
        ASSERT_EQ(Render(3, kRenderGlyphIndex | kRenderBitmap), 0);
        int32_t setBits = 0;
        for (int32_t index = 0; index < scaler->rowBytes * scaler->bitmapHeight; ++index) {
            setBits += scaler->bitmap[index] != 0 ? 1 : 0;
        }
        EXPECT_EQ(setBits > 0, c.shows) << c.ppem;
        TearDown();
    }
}

TEST(FUnitScaleTest, KindsAndRounding)
{
    const struct {
        int32_t ppem;
        int32_t unitsPerEm;
        int16_t kind;
        int16_t value;
        int32_t expected;
    } cases[] = {
        {12, 2048, kScaleByShift, 1401, 525},
        {12, 2048, kScaleByShift, -1401, -525},
        {16, 1000, kScaleByDivision, 100, 102},
        {16, 1000, kScaleByDivision, -100, -102},
        {1024, 3, kScaleByFixed, 3, 65535},
        {0, 1000, kScaleByDivision, 500, 0},
    };
    for (const auto& c : cases) {
        const FUnitScale scale = MakeFUnitScale(c.ppem, c.unitsPerEm);
        EXPECT_EQ(scale.kind, c.kind) << c.ppem << "/" << c.unitsPerEm;
        int32_t out = 0;
        ScaleFUnits(&c.value, &out, 1, scale);
        EXPECT_EQ(out, c.expected) << c.ppem << "/" << c.unitsPerEm << " " << c.value;
    }
}

}  // namespace
