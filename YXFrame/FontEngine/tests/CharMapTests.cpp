#include "YXFrame/FontEngine/CharMap.h"
#include "YXFrame/FontEngine/tests/FontTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace nYXFontEngine;
using namespace nYXFontEngineTest;

// A font of 300 empty glyphs with the given 'cmap'.
Bytes FontWithCmap(const Bytes& cmap, int32_t glyphCount = 300)
{
    FontLayout layout;
    layout.glyphs.assign(size_t(glyphCount), Bytes{});
    layout.cmap = cmap;
    return BuildFont(layout);
}

// Opens the font, asks for a map and answers the glyph of each code.
struct MappedFont {
    explicit MappedFont(const Bytes& fontBytes, int16_t platform = 3, int16_t encoding = 1) : bytes(fontBytes)
    {
        opened = OpenFace(bytes);
        if (opened.error == 0) {
            opened.face->cmapPlatform = platform;
            opened.face->cmapEncoding = encoding;
            error = RunGuarded(opened, [&] { LoadCharMap(opened.face); });
        } else {
            error = opened.error;
        }
    }
    ~MappedFont() { CloseFace(opened); }

    uint16_t Glyph(uint32_t code)
    {
        uint16_t glyph = 0;
        EXPECT_EQ(RunGuarded(opened, [&] { glyph = GlyphForCode(opened.face, code); }), 0);
        return glyph;
    }
    const CharMap* Map() const { return opened.face->cmap; }

    Bytes bytes;
    OpenedFace opened;
    int32_t error = 0;
};

TEST(CharMapTest, SubtableIsSelectedByRequestThenByFormat)
{
    const Bytes format0 = Format0Subtable({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                           0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                           0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7});
    const Bytes format4 = Format4Subtable({{0x41, 0x41, 8 - 0x41, false, 0}, {0xFFFF, 0xFFFF, 1, false, 0}});
    const Bytes format6 = Format6Subtable(0x41, {9});
    struct Case {
        const char* what;
        std::vector<CmapEncoding> encodings;
        int16_t platform;
        int16_t encoding;
        int16_t selectedFormat;
        uint16_t glyphOfA;
    } const cases[] = {
        {"exact request", {{1, 0, format0}, {3, 1, format4}}, 3, 1, 4, 8},
        {"format 0 before format 4 when the request fails", {{1, 0, format0}, {0, 3, format4}}, 3, 1, 0, 7},
        {"format 4 before format 6", {{1, 0, format6}, {0, 3, format4}}, 3, 1, 4, 8},
        {"any platform with encoding 1", {{1, 0, format0}, {0, 1, format6}}, -1, 1, 6, 9},
        {"any encoding of platform 1", {{3, 1, format4}, {1, 5, format6}}, 1, -1, 6, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MappedFont font(FontWithCmap(CmapTable(c.encodings)), c.platform, c.encoding);
        ASSERT_EQ(font.error, 0);
        EXPECT_EQ(font.Map()->selectedFormat, c.selectedFormat);
        EXPECT_EQ(font.Glyph('A'), c.glyphOfA);
    }
}

TEST(CharMapTest, Format4MapsByDeltaOrThroughTheGlyphArray)
{
    // 40 segments force the binary search; every fifth uses the glyph array.
    std::vector<Format4Segment> segments;
    std::vector<uint16_t> glyphIds;
    std::map<uint32_t, uint16_t> expected;
    for (uint16_t segment = 0; segment < 40; ++segment) {
        const uint16_t start = uint16_t(0x100 + segment * 16);
        const uint16_t end = uint16_t(start + 3);
        if (segment % 5 == 0) {
            segments.push_back({start, end, 2, true, uint16_t(glyphIds.size())});
            for (uint16_t code = start; code <= end; ++code) {
                const uint16_t entry = code == start ? 0 : uint16_t(10 + glyphIds.size());
                glyphIds.push_back(entry);
                expected[code] = entry == 0 ? 0 : uint16_t(entry + 2);
            }
        } else {
            segments.push_back({start, end, int16_t(-0x100 + 1), false, 0});
            for (uint16_t code = start; code <= end; ++code) {
                expected[code] = uint16_t(code - 0x100 + 1);
            }
        }
        expected[end + 1u] = 0;  // between segments
    }
    segments.push_back({0xFFFF, 0xFFFF, 1, false, 0});
    MappedFont font(FontWithCmap(CmapTable({{3, 1, Format4Subtable(segments, glyphIds)}}), 1000));
    ASSERT_EQ(font.error, 0);
    for (const auto& codeGlyph : expected) {
        SCOPED_TRACE(codeGlyph.first);
        EXPECT_EQ(font.Glyph(codeGlyph.first), codeGlyph.second);
    }
    EXPECT_EQ(font.Glyph(0x20), 0);
}

TEST(CharMapTest, Format4EdgeCases)
{
    struct Case {
        const char* what;
        std::vector<Format4Segment> segments;
        std::vector<uint16_t> glyphIds;
        uint32_t code;
        uint16_t expected;
    } const cases[] = {
        {"delta -29", {{0x41, 0x5A, -29, false, 0}, {0xFFFF, 0xFFFF, 1, false, 0}}, {}, 0x41, 0x24},
        {"delta wraps", {{0x41, 0x5A, -0x40, false, 0}, {0xFFFF, 0xFFFF, 1, false, 0}}, {}, 0x42, 2},
        {"array entry 0 whatever the delta", {{0x41, 0x42, 5, true, 0}, {0xFFFF, 0xFFFF, 1, false, 0}}, {0, 3}, 0x41, 0},
        {"array entry plus delta", {{0x41, 0x42, 5, true, 0}, {0xFFFF, 0xFFFF, 1, false, 0}}, {0, 3}, 0x42, 8},
        {"below the segment start", {{0x41, 0x5A, 1, false, 0}, {0xFFFF, 0xFFFF, 1, false, 0}}, {}, 0x30, 0},
        {"code above the last segment", {{0x20, 0x7F, 1, false, 0}}, {}, 0xE9, 0},
        {"glyph array entry past the table", {{0x41, 0x5A, 0, true, 0}}, {1}, 0x5A, 0},
        {"code above 16 bits is taken as 16 bits", {{0x41, 0x41, 1, false, 0}, {0xFFFF, 0xFFFF, 1, false, 0}}, {},
         0x10041, 0x42},
        {"glyph equal to the glyph count", {{0x41, 0x41, int16_t(300 - 0x41), false, 0}}, {}, 0x41, 0},
        {"glyph just below the glyph count", {{0x41, 0x41, int16_t(299 - 0x41), false, 0}}, {}, 0x41, 299},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MappedFont font(FontWithCmap(CmapTable({{3, 1, Format4Subtable(c.segments, c.glyphIds)}})));
        ASSERT_EQ(font.error, 0);
        EXPECT_EQ(font.Glyph(c.code), c.expected);
    }
}

TEST(CharMapTest, Formats0To6AndTheNoneFormat)
{
    std::vector<uint8_t> bytes(256, 0);
    bytes[0x41] = 5;
    const Format2SubHeader oneByte{0x20, 0, {1, 2, 3}};  // 0x20 to 0x22
    const Format2SubHeader lead{0x40, 10, {7, 0, 9}};    // 0x8140 to 0x8142
    const Bytes format2 = Format2Subtable(oneByte, {{0x81, lead}});
    ByteWriter none;
    none.U16(9999).U16(0);
    struct Case {
        const char* what;
        Bytes subtable;
        uint32_t code;
        uint16_t expected;
    } const cases[] = {
        {"format 0", Format0Subtable(bytes), 0x41, 5},
        {"format 0 above 255", Format0Subtable(bytes), 0x141, 0},
        {"format 2 one byte", format2, 0x21, 2},
        {"format 2 lead byte alone", format2, 0x81, 0},
        {"format 2 two bytes", format2, 0x8140, 17},
        {"format 2 entry 0", format2, 0x8141, 0},
        {"format 2 low byte below firstCode", format2, 0x813F, 0},
        {"format 2 unknown lead byte", format2, 0x8240, 0},
        {"format 6", Format6Subtable(0x30, {4, 5, 6}), 0x32, 6},
        {"format 6 before the first code", Format6Subtable(0x30, {4, 5, 6}), 0x2F, 0},
        {"format 6 past the entries", Format6Subtable(0x30, {4, 5, 6}), 0x33, 0},
        {"format 9999", none.Get(), 0x41, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MappedFont font(FontWithCmap(CmapTable({{3, 1, c.subtable}})));
        ASSERT_EQ(font.error, 0);
        EXPECT_EQ(font.Glyph(c.code), c.expected);
    }
}

TEST(CharMapTest, ReadsStayInsideTheSelectedSubtable)
{
    // The format 6 subtable says it has 3 entries but its length covers 2;
    // the next subtable's bytes follow it in the table.
    Bytes format6 = Format6Subtable(0x30, {4, 5, 6});
    format6[3] = 14;
    MappedFont font(FontWithCmap(CmapTable({{3, 1, format6}, {1, 0, Format6Subtable(0x40, {8})}})));
    ASSERT_EQ(font.error, 0);
    EXPECT_EQ(font.Glyph(0x31), 5);
    EXPECT_EQ(font.Glyph(0x32), 0);
}

TEST(CharMapTest, UnusableMapsReportAnErrorAndReleaseTheMemoryObject)
{
    ByteWriter format12;
    format12.U16(12).U16(0).U32(16).U32(0).U32(0);
    ByteWriter noRecords;
    noRecords.U16(0).U16(0);
    Bytes offsetOutside = CmapTable({{3, 1, Format6Subtable(0x30, {4})}});
    offsetOutside[11] = 0xF0;  // the record's offset
    Bytes headerCut = CmapTable({{3, 1, Format6Subtable(0x30, {4})}});
    headerCut.resize(4 + 8 + 8);  // format 6 needs 10 header bytes
    struct Case {
        const char* what;
        Bytes cmap;
        int32_t expected;
    } const cases[] = {
        {"unsupported format", CmapTable({{3, 1, format12.Get()}}), 10021},
        {"no encoding record", noRecords.Get(), 10025},
        {"subtable outside the table", offsetOutside, 10025},
        {"subtable header cut off", headerCut, 10025},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MappedFont font(FontWithCmap(c.cmap));
        EXPECT_EQ(font.error, c.expected);
        EXPECT_EQ(font.opened.memory, nullptr);
    }
}

TEST(CharMapTest, DigitsAreKnownAndTheRequestIsReadOnce)
{
    std::vector<uint8_t> glyphs(256, 0);
    for (int digit = 0; digit < 10; ++digit) {
        glyphs[size_t('0' + digit)] = uint8_t(20 + digit);
    }
    glyphs['5'] = 0;
    MappedFont font(FontWithCmap(CmapTable({{3, 1, Format0Subtable(glyphs)}, {1, 0, Format6Subtable('0', {1})}})));
    ASSERT_EQ(font.error, 0);
    EXPECT_EQ(font.Map()->digitGlyphs[0], 20);
    EXPECT_EQ(font.Map()->digitGlyphs[5], -1);
    bool isDigit = false;
    ASSERT_EQ(RunGuarded(font.opened, [&] { isDigit = IsDigitGlyph(font.opened.face, 29); }), 0);
    EXPECT_TRUE(isDigit);
    ASSERT_EQ(RunGuarded(font.opened, [&] { isDigit = IsDigitGlyph(font.opened.face, 30); }), 0);
    EXPECT_FALSE(isDigit);

    // Asking for another map once one is loaded changes nothing.
    font.opened.face->cmapPlatform = 1;
    font.opened.face->cmapEncoding = 0;
    EXPECT_EQ(font.Glyph('0'), 20);
}

TEST(CharMapTest, FaceWithoutCmapMapsEverythingToZero)
{
    FontLayout layout;
    layout.glyphs = {Bytes{}, Bytes{}};
    MappedFont font(BuildFont(layout));
    ASSERT_EQ(font.error, 0);
    EXPECT_EQ(font.Map(), nullptr);
    EXPECT_EQ(font.Glyph('A'), 0);
    bool isDigit = true;
    ASSERT_EQ(RunGuarded(font.opened, [&] { isDigit = IsDigitGlyph(font.opened.face, 0); }), 0);
    EXPECT_FALSE(isDigit);
}

}  // namespace
