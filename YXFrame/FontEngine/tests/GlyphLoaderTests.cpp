#include "YXFrame/FontEngine/GlyphOutline.h"
#include "YXFrame/FontEngine/tests/FontTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace nYXFontEngine;
using namespace nYXFontEngineTest;

struct LoadedGlyph {
    GlyphOutline* outline = nullptr;
    int32_t advance = -1;
    int32_t advanceHeight = -1;
    int32_t error = 0;
};

// Opens the font and loads one glyph; the outline stays with the face.
class GlyphLoaderTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (loaded.outline != nullptr && opened.memory != nullptr) {
            DestroyOutline(loaded.outline);
        }
        CloseFace(opened);
    }

    const LoadedGlyph& Load(const FontLayout& layout, int32_t glyph, bool loadInstructions = false)
    {
        bytes = BuildFont(layout);
        opened = OpenFace(bytes);
        EXPECT_EQ(opened.error, 0);
        if (opened.error == 0) {
            loaded.error = RunGuarded(opened, [&] {
                loaded.outline =
                    LoadGlyphOutline(opened.face, glyph, loadInstructions, &loaded.advance, &loaded.advanceHeight);
            });
        }
        return loaded;
    }

    void ExpectPhantoms(const int16_t (&expected)[4][2])
    {
        const int32_t n = loaded.outline->pointCount;
        for (int32_t phantom = 0; phantom < 4; ++phantom) {
            SCOPED_TRACE(phantom);
            EXPECT_EQ(loaded.outline->x[n + phantom], expected[phantom][0]);
            EXPECT_EQ(loaded.outline->y[n + phantom], expected[phantom][1]);
        }
    }

    Bytes bytes;
    OpenedFace opened;
    LoadedGlyph loaded;
};

FontLayout LayoutWith(const Bytes& glyph)
{
    FontLayout layout;
    layout.glyphs = {Bytes{}, glyph};
    layout.advances = {500, 700};
    layout.bearings = {0, 5};
    return layout;
}

TEST_F(GlyphLoaderTest, SimpleGlyphReadsPackedFlagsAndCoordinates)
{
    // Six points: flags with a repeat; x by bytes (+20, same, -5) and words;
    // y by words and same.
    ByteWriter glyph;
    glyph.I16(2).I16(10).I16(0).I16(40).I16(30);
    glyph.U16(2).U16(5).U16(2).U8(0xB0).U8(0x21);  // ends 2 and 5, two instruction bytes
    // Flags: on-curve x byte positive (0x13), repeated twice; then x same
    // (0x10), then x byte negative (0x02), then a plain word point (0x01).
    glyph.U8(0x13 | 0x08).U8(2).U8(0x10).U8(0x02).U8(0x01);
    glyph.U8(20).U8(20).U8(20).U8(5).I16(-25);  // x: 20, 40, 60, 60, 55, 30
    glyph.I16(10).I16(10).I16(10).I16(0).I16(-30).I16(30);  // y: 10, 20, 30, 30, 0, 30
    const LoadedGlyph& result = Load(LayoutWith(glyph.Get()), 1, true);
    ASSERT_EQ(result.error, 0);
    const GlyphOutline* outline = result.outline;
    EXPECT_EQ(outline->contourCount, 2);
    EXPECT_EQ(outline->pointCount, 6);
    EXPECT_EQ(outline->contourStart[1], 3);
    EXPECT_EQ(outline->contourEnd[1], 5);
    EXPECT_EQ(outline->contourStart, outline->inlineContourStart);
    EXPECT_EQ((std::vector<int16_t>(outline->x, outline->x + 6)), (std::vector<int16_t>{20, 40, 60, 60, 55, 30}));
    EXPECT_EQ((std::vector<int16_t>(outline->y, outline->y + 6)), (std::vector<int16_t>{10, 20, 30, 30, 0, 30}));
    EXPECT_EQ((std::vector<uint8_t>(outline->onCurve, outline->onCurve + 6)),
              (std::vector<uint8_t>{1, 1, 1, 0, 0, 1}));
    ASSERT_EQ(outline->instructionLength, 2);
    EXPECT_EQ(outline->instructions[1], 0x21);
    EXPECT_EQ(outline->glyphIndex, 1);
    EXPECT_EQ(result.advance, 700);
    // Box xMin 10, yMax 30; lsb 5, advance 700; no vmtx: height 1000, tsb 100.
    ExpectPhantoms({{5, 0}, {705, 0}, {355, 130}, {355, -870}});
}

TEST_F(GlyphLoaderTest, RepeatCountPastTheLastPointStopsThere)
{
    ByteWriter glyph;
    glyph.I16(1).I16(0).I16(0).I16(0).I16(0).U16(2).U16(0);
    glyph.U8(0x01 | 0x08 | 0x10 | 0x20).U8(200);  // one flag for all three points and more
    const LoadedGlyph& result = Load(LayoutWith(glyph.Get()), 1);
    ASSERT_EQ(result.error, 0);
    EXPECT_EQ(result.outline->pointCount, 3);
    EXPECT_EQ(result.outline->onCurve[2], 1);
}

TEST_F(GlyphLoaderTest, InstructionsAreSkippedWhenNotWanted)
{
    const LoadedGlyph& result = Load(LayoutWith(SimpleGlyph({{{0, 0, true}, {9, 9, true}}}, {1, 2, 3})), 1, false);
    ASSERT_EQ(result.error, 0);
    EXPECT_EQ(result.outline->instructionLength, 0);
    EXPECT_EQ(result.outline->x[1], 9);
}

TEST_F(GlyphLoaderTest, NineContoursUseAllocatedContourArrays)
{
    std::vector<std::vector<GlyphPoint>> contours;
    for (int16_t contour = 0; contour < 9; ++contour) {
        contours.push_back({{contour, 0, true}});
    }
    const LoadedGlyph& result = Load(LayoutWith(SimpleGlyph(contours)), 1);
    ASSERT_EQ(result.error, 0);
    EXPECT_EQ(result.outline->contourCount, 9);
    EXPECT_NE(result.outline->contourStart, result.outline->inlineContourStart);
    EXPECT_EQ(result.outline->contourEnd[8], 8);
}

TEST_F(GlyphLoaderTest, CompositeKeepsEveryComponentRecord)
{
    std::vector<ComponentLayout> components;
    for (uint16_t index = 0; index < 300; ++index) {
        const uint16_t flags = index % 2 == 0 ? 0x0003 : 0x0002 | 0x0080;
        components.push_back({flags, uint16_t(index % 2), int16_t(index), int16_t(-index),
                              index % 2 == 0 ? std::vector<int16_t>{} : std::vector<int16_t>{1, 2, 3, 4}});
    }
    const LoadedGlyph& result = Load(LayoutWith(CompositeGlyph(components, {7, 8})), 1, true);
    ASSERT_EQ(result.error, 0);
    const GlyphOutline* outline = result.outline;
    EXPECT_EQ(outline->contourCount, -1);
    EXPECT_EQ(outline->pointCount, 0);
    EXPECT_EQ(outline->instructionLength, 2);
    ASSERT_EQ(outline->componentLength, 150 * 4 + 150 * 7);
    // Walk the records the way the renderer does.
    int32_t at = 0;
    for (int32_t index = 0; index < 300; ++index) {
        SCOPED_TRACE(index);
        const uint16_t flags = uint16_t(outline->components[at]);
        if (index % 2 == 0) {
            EXPECT_EQ(outline->components[at + 2], index);
            EXPECT_EQ(outline->components[at + 3], -index);
        } else {
            EXPECT_EQ(outline->components[at + 2], int16_t(((index & 0xFF) << 8) | (-index & 0xFF)));
            EXPECT_EQ(outline->components[at + 6], 4);
        }
        EXPECT_EQ((flags & kComponentMoreComponents) != 0, index < 299);
        at += ComponentRecordLength(flags);
    }
}

TEST_F(GlyphLoaderTest, GlyphsWithoutDataGetEmptyOutlines)
{
    FontLayout layout = LayoutWith(SimpleGlyph({{{0, 0, true}}}));
    layout.hasVhea = true;  // advance height 1000, top bearing 100
    {
        SCOPED_TRACE("equal loca offsets");
        const LoadedGlyph& result = Load(layout, 0);
        ASSERT_EQ(result.error, 0);
        EXPECT_EQ(result.outline->pointCount, 0);
        EXPECT_EQ(result.advance, 500);
        EXPECT_EQ(result.advanceHeight, 1000);
        ExpectPhantoms({{0, 0}, {500, 0}, {0, 100}, {0, -900}});
        TearDown();
        loaded = LoadedGlyph{};
    }
    {
        SCOPED_TRACE("index equal to the glyph count");
        const LoadedGlyph& result = Load(layout, 2);
        ASSERT_EQ(result.error, 0);
        EXPECT_EQ(result.advance, 0);
        EXPECT_EQ(result.advanceHeight, 0);
        EXPECT_EQ(result.outline->glyphIndex, 2);
        ExpectPhantoms({{0, 0}, {0, 0}, {0, 0}, {0, 0}});
        TearDown();
        loaded = LoadedGlyph{};
    }
    {
        SCOPED_TRACE("data without contours");
        ByteWriter glyph;
        glyph.I16(0).I16(0).I16(0).I16(0).I16(0);
        const LoadedGlyph& result = Load(LayoutWith(glyph.Get()), 1);
        ASSERT_EQ(result.error, 0);
        EXPECT_EQ(result.outline->pointCount, 0);
        ExpectPhantoms({{0, 0}, {700, 0}, {0, 100}, {0, -900}});
    }
}

TEST_F(GlyphLoaderTest, MissingMetricsTablesGiveTheDefaults)
{
    {
        SCOPED_TRACE("no hmtx: advance 2048");
        FontLayout layout = LayoutWith(SimpleGlyph({{{0, 0, true}}}));
        layout.hasVhea = true;
        layout.omit = {MakeTag('h', 'm', 't', 'x')};
        const LoadedGlyph& result = Load(layout, 1);
        ASSERT_EQ(result.error, 0);
        EXPECT_EQ(result.advance, 2048);
        EXPECT_EQ(result.outline->x[2], 2048);
        TearDown();
        loaded = LoadedGlyph{};
    }
    {
        SCOPED_TRACE("no vmtx: height from hhea");
        FontLayout layout = LayoutWith(SimpleGlyph({{{0, 0, true}}}));
        layout.ascender = 1900;
        layout.descender = -500;
        const LoadedGlyph& result = Load(layout, 0);
        ASSERT_EQ(result.error, 0);
        EXPECT_EQ(result.advanceHeight, 2400);
        EXPECT_EQ(result.outline->y[2], 240);
    }
}

TEST_F(GlyphLoaderTest, DamagedGlyphDataReports10025AndReleasesTheMemoryObject)
{
    ByteWriter decreasing;
    decreasing.I16(2).I16(0).I16(0).I16(0).I16(0).U16(5).U16(3).U16(0);
    ByteWriter repeated;
    repeated.I16(2).I16(0).I16(0).I16(0).I16(0).U16(5).U16(5).U16(0);
    ByteWriter tooManyPoints;
    tooManyPoints.I16(1).I16(0).I16(0).I16(0).I16(0).U16(40000).U16(0);
    Bytes truncated = SimpleGlyph({{{0, 0, true}, {100, 100, true}, {0, 100, true}}});
    truncated.resize(truncated.size() - 7);
    struct Case {
        const char* what;
        FontLayout layout;
    };
    std::vector<Case> cases{
        {"contour ends 5 then 3", LayoutWith(decreasing.Get())},
        {"contour ends 5 then 5", LayoutWith(repeated.Get())},
        {"more than 32767 points", LayoutWith(tooManyPoints.Get())},
        {"truncated coordinates", LayoutWith(truncated)},
        {"loca past the end of glyf", LayoutWith(SimpleGlyph({{{0, 0, true}}}))},
        {"glyph data format 1", LayoutWith(SimpleGlyph({{{0, 0, true}}}))},
    };
    cases[4].layout.locaOffsets = {0, 0, 4000};
    cases[5].layout.glyphDataFormat = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LoadedGlyph& result = Load(c.layout, 1);
        EXPECT_EQ(result.error, 10025);
        EXPECT_EQ(opened.memory, nullptr);
        loaded = LoadedGlyph{};
    }
}

TEST_F(GlyphLoaderTest, CompactGlyphDataIsDecodedThroughTheLoader)
{
    ByteWriter glyph;
    glyph.I16(1).U8(1).U16(0).I16(10).I16(20).U16(0).I16(30).I16(0);
    FontLayout layout = LayoutWith(glyph.Get());
    layout.glyphDataFormat = 2000;
    const LoadedGlyph& result = Load(layout, 1);
    ASSERT_EQ(result.error, 0);
    EXPECT_EQ(result.outline->pointCount, 2);
    EXPECT_EQ(result.outline->x[1], 40);
    EXPECT_EQ(result.advance, 700);
    // xMin 10 less lsb 5.
    EXPECT_EQ(result.outline->x[2], 5);
}

}  // namespace
