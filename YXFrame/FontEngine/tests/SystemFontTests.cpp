#include "YXFrame/FontEngine/CharMap.h"
#include "YXFrame/FontEngine/FontCheck.h"
#include "YXFrame/FontEngine/GlyphOutline.h"
#include "YXFrame/FontEngine/tests/FontTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace nYXFontEngine;
using namespace nYXFontEngineTest;

int32_t ReadFromBytes(void* context, void* destination, uint32_t offset, int32_t count)
{
    const Bytes* bytes = static_cast<const Bytes*>(context);
    if (uint64_t(offset) + uint32_t(count) > bytes->size()) {
        return -1;
    }
    std::memcpy(destination, bytes->data() + offset, size_t(count));
    return count;
}

// The font object reads fonts through a read callback; memory streams serve
// fonts already in memory. Both must give the same face.
class SystemFontTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        bytes = ReadSystemFont();
        ASSERT_GT(bytes.size(), 100000u) << kSystemFontPath << " is missing: run scripts/setup";
        memory = CreateFontMemory(&error);
        if (GetParam()) {
            stream = OpenCallbackStream(memory, &bytes, ReadFromBytes, uint32_t(bytes.size()), &error);
        } else {
            stream = OpenMemoryStream(memory, bytes.data(), uint32_t(bytes.size()), &error);
        }
        ASSERT_EQ(error, 0);
        format = DetectFontFormat(stream, &error);
        ASSERT_EQ(error, 0);
        face = CreateFace(memory, format, 0, stream, 0, nullptr, &error);
        ASSERT_EQ(error, 0);
    }
    void TearDown() override
    {
        if (error == 0) {
            DestroyFace(face, &error);
            CloseStream(stream, &error);
            DestroyFontMemory(memory);
        }
    }

    GlyphOutline* Load(int32_t glyph, int32_t* advance, int32_t* height)
    {
        GlyphOutline* outline = nullptr;
        error = RunGuarded(memory, [&] { outline = LoadGlyphOutline(face, glyph, true, advance, height); });
        return outline;
    }

    Bytes bytes;
    int32_t error = 0;
    FontMemory* memory = nullptr;
    FontStream* stream = nullptr;
    FontFace* face = nullptr;
    int16_t format = 0;
};

TEST_P(SystemFontTest, OpensAsTrueTypeWithItsGlyphCount)
{
    EXPECT_EQ(format, kFontFormatTrueType);
    EXPECT_EQ(face->glyphCount, 6253);
    EXPECT_EQ(GetUnitsPerEm(face), 2048);
}

TEST_P(SystemFontTest, UnicodeMapGivesTheGlyphsOfLettersAndDigits)
{
    face->cmapPlatform = 3;
    face->cmapEncoding = 1;
    uint16_t letter = 0;
    uint16_t digit = 0;
    bool isDigit = false;
    ASSERT_EQ((error = RunGuarded(memory, [&] {
                   letter = GlyphForCode(face, 'A');
                   digit = GlyphForCode(face, '0');
                   isDigit = IsDigitGlyph(face, digit);
               })),
              0);
    EXPECT_EQ(face->cmap->selectedPlatform, 3);
    EXPECT_EQ(face->cmap->selectedEncoding, 1);
    EXPECT_EQ(face->cmap->selectedFormat, 4);
    EXPECT_EQ(letter, 36);
    EXPECT_EQ(digit, 19);
    EXPECT_TRUE(isDigit);
}

TEST_P(SystemFontTest, GlyphsLoadWithTheirOutlinesAndMetrics)
{
    int32_t advance = 0;
    int32_t height = 0;
    GlyphOutline* letter = Load(36, &advance, &height);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(letter->contourCount, 2);
    EXPECT_EQ(letter->pointCount, 11);
    EXPECT_EQ(advance, 1401);
    DestroyOutline(letter);

    GlyphOutline* space = Load(3, &advance, &height);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(space->pointCount, 0);
    EXPECT_EQ(space->contourCount, 0);
    EXPECT_EQ(advance, 651);
    // No vmtx: the height comes from hhea, the top bearing is a tenth of it.
    EXPECT_EQ(height, 2384);
    EXPECT_EQ(space->x[1], 651);
    EXPECT_EQ(space->y[2], 238);
    EXPECT_EQ(space->y[3], 238 - 2384);
    DestroyOutline(space);
}

INSTANTIATE_TEST_SUITE_P(BothStreams, SystemFontTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Callback" : "Memory";
                         });

TEST(FontCheckTest, EveryGlyphOfTheSystemFontLoads)
{
    const Bytes bytes = ReadSystemFont();
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(OpenFaceAndLoadEveryGlyph(bytes.data(), bytes.size()), 0);
}

TEST(FontCheckTest, DamagedSmallFontsFailCleanly)
{
    FontLayout layout;
    layout.glyphs = {Bytes{}, SimpleGlyph({{{0, 0, true}, {0, 100, false}, {100, 100, true}}}),
                   CompositeGlyph({{0x0002, 1, 10, 10, {}}, {0x0000, 1, 0, 2, {}}})};
    layout.cmap = CmapTable({{3, 1, Format4Subtable({{0x41, 0x42, -0x40, false, 0}, {0xFFFF, 0xFFFF, 1, false, 0}})}});
    layout.extraTables = {{MakeTag('n', 'a', 'm', 'e'), NameBytes({{3, 1, 0x409, 1, Bytes{0, 'a'}}})}};
    const Bytes font = BuildFont(layout);
    ASSERT_EQ(OpenFaceAndLoadEveryGlyph(font.data(), font.size()), 0);

    // Every prefix, and every byte replaced by 0xFF and by 0x80: each ends
    // with 0 or an engine error, and the sanitizers see no fault or leak.
    for (size_t length = 0; length < font.size(); ++length) {
        const Bytes prefix(font.begin(), font.begin() + ptrdiff_t(length));
        const int32_t result = OpenFaceAndLoadEveryGlyph(prefix.data(), prefix.size());
        EXPECT_TRUE(result == 0 || (result >= 10000 && result <= 10025)) << length;
    }
    for (size_t at = 0; at < font.size(); ++at) {
        for (const uint8_t value : {uint8_t(0xFF), uint8_t(0x80)}) {
            Bytes damaged = font;
            damaged[at] = value;
            const int32_t result = OpenFaceAndLoadEveryGlyph(damaged.data(), damaged.size());
            EXPECT_TRUE(result == 0 || (result >= 10000 && result <= 10025)) << at;
        }
    }
}

}  // namespace
