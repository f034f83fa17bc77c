#include "YXFrame/FontEngine/FontFace.h"
#include "YXFrame/FontEngine/GlyphOutline.h"
#include "YXFrame/FontEngine/tests/FontTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace nYXFontEngine;
using namespace nYXFontEngineTest;

Bytes Square()
{
    return SimpleGlyph({{{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}}});
}

FontLayout TwoGlyphFont()
{
    FontLayout layout;
    layout.glyphs = {Bytes{}, Square()};
    layout.advances = {500, 600};
    layout.bearings = {0, 10};
    return layout;
}

int16_t Detect(const Bytes& bytes, int32_t* errorOut, uint32_t* positionAfter = nullptr)
{
    int32_t error = 0;
    FontMemory* memory = CreateFontMemory(&error);
    FontStream* stream = OpenMemoryStream(memory, bytes.data(), uint32_t(bytes.size()), &error);
    const int16_t format = DetectFontFormat(stream, errorOut);
    if (*errorOut == 0) {
        if (positionAfter != nullptr) {
            *positionAfter = TellStream(stream);
        }
        CloseStream(stream, &error);
        DestroyFontMemory(memory);
    }
    return format;
}

TEST(FontFormatTest, DataIsClassifiedByItsOwnBytesAndLeftRewound)
{
    const Bytes trueType = BuildFont(TwoGlyphFont());
    FontLayout signedLayout = TwoGlyphFont();
    signedLayout.extraTables = {{MakeTag('D', 'S', 'I', 'G'), Bytes(8, 0)}};
    FontLayout cffLayout = TwoGlyphFont();
    cffLayout.omit = {MakeTag('l', 'o', 'c', 'a'), MakeTag('g', 'l', 'y', 'f')};
    cffLayout.extraTables = {{MakeTag('C', 'F', 'F', ' '), Bytes(8, 0)}};
    Bytes otto = BuildSfnt(BuildFontTables(cffLayout), MakeTag('O', 'T', 'T', 'O'));
    FontLayout noLoca = TwoGlyphFont();
    noLoca.omit = {MakeTag('l', 'o', 'c', 'a')};

    // A CFF header of 4 bytes, then a Name INDEX of one 3-byte name.
    Bytes cff{1, 0, 4, 1, 0, 1, 1, 1, 4, 'A', 'b', 'c', 0, 0};
    const std::string plain = "%!PS-AdobeFont-1.0: Test";
    Bytes segmented{0x80, 0x01, 0x10, 0x00, 0x00, 0x00};
    segmented.insert(segmented.end(), plain.begin(), plain.end());
    Bytes collectionTag{'t', 't', 'c', 'f', 0, 1, 0, 0};
    Bytes appleTag{'t', 'r', 'u', 'e', 0, 0, 0, 0};

    struct Case {
        const char* what;
        Bytes bytes;
        int16_t expected;
    } const cases[] = {
        {"TrueType with loca", trueType, 2},
        {"TrueType with DSIG", BuildFont(signedLayout), 7},
        {"OTTO with CFF", otto, 7},
        {"sfnt without loca", BuildFont(noLoca), -1},
        {"collection", collectionTag, 2},
        {"'true' tag", appleTag, 2},
        {"bare CFF", cff, 22},
        {"plain Type 1", Bytes(plain.begin(), plain.end()), 1},
        {"segmented Type 1", segmented, 1},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, -1},
        {"nothing", Bytes{}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t error = -1;
        uint32_t position = 99;
        EXPECT_EQ(Detect(c.bytes, &error, &position), c.expected);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(position, 0u);
    }
}

TEST(FontFormatTest, TruncatedDirectoryReports10025AndReleasesEverything)
{
    Bytes bytes = BuildFont(TwoGlyphFont());
    bytes.resize(40);
    int32_t error = 0;
    EXPECT_EQ(Detect(bytes, &error), 10025);
    EXPECT_EQ(error, 10025);
    // LeakSanitizer: detection's own memory object is gone too.
}

TEST(FontFaceTest, TrueTypeFaceReadsItsTablesAndFontWideValues)
{
    FontLayout layout = TwoGlyphFont();
    Bytes post(32, 0);
    post[8] = 0xFF;  // underline position -100
    post[9] = 0x9C;
    post[11] = 50;   // thickness 50
    post[15] = 1;    // fixed pitch
    Bytes os2(78, 0);
    os2[65] = 0x20;  // first char 0x20
    os2[66] = 0x30;  // last char 0x3000
    layout.extraTables = {{MakeTag('p', 'o', 's', 't'), post}, {MakeTag('O', 'S', '/', '2'), os2}};
    const Bytes bytes = BuildFont(layout);
    OpenedFace opened = OpenFace(bytes);
    ASSERT_EQ(opened.error, 0);
    FontFace* face = opened.face;
    EXPECT_EQ(face->glyphCount, 2);
    EXPECT_EQ(face->fontCount, 1);
    EXPECT_EQ(GetUnitsPerEm(face), 1000);
    EXPECT_EQ(face->underlinePosition, -100);
    EXPECT_EQ(face->underlineThickness, 50);
    EXPECT_EQ(face->isFixedPitch, 1u);
    EXPECT_EQ(face->firstChar, 0x20);
    EXPECT_EQ(face->lastChar, 0x3000);
    EXPECT_EQ(face->ppemX, -1);
    EXPECT_EQ(face->hhea->ascender, 800);
    EXPECT_EQ(face->loca->count, 3);
    EXPECT_EQ(face->maxp->maxStackElements, 49);
    EXPECT_EQ(GetGlyphAdvance(face, 1), 600);
    EXPECT_EQ(face->hmtx->bearings[1], 10);
    EXPECT_EQ(FindTable(face, MakeTag('n', 'a', 'm', 'e')), nullptr);
    CloseFace(opened);
}

TEST(FontFaceTest, FaceWithoutPostOrOs2GetsTheDefaults)
{
    const Bytes bytes = BuildFont(TwoGlyphFont());
    OpenedFace opened = OpenFace(bytes);
    ASSERT_EQ(opened.error, 0);
    EXPECT_EQ(opened.face->underlinePosition, 0);
    EXPECT_EQ(opened.face->underlineThickness, 0);
    EXPECT_EQ(opened.face->isFixedPitch, 0u);
    EXPECT_EQ(opened.face->firstChar, 0);
    EXPECT_EQ(opened.face->lastChar, 0xFFFF);
    CloseFace(opened);
}

TEST(FontFaceTest, UnusableFontsReport10025AndReleaseTheMemoryObject)
{
    struct Case {
        const char* what;
        void (*change)(FontLayout&);
    } const cases[] = {
        {"head magic number", [](FontLayout& s) { s.headMagic = 0x5F0F3CF4; }},
        {"even head major version", [](FontLayout& s) { s.headVersion = 0x00020000; }},
        {"loca format 2", [](FontLayout& s) { s.indexToLocFormat = 2; }},
        {"loca format -1", [](FontLayout& s) { s.indexToLocFormat = -1; }},
        {"no head", [](FontLayout& s) { s.omit = {MakeTag('h', 'e', 'a', 'd')}; }},
        {"neither hhea nor vhea", [](FontLayout& s) { s.omit = {MakeTag('h', 'h', 'e', 'a')}; }},
        {"no maxp", [](FontLayout& s) { s.omit = {MakeTag('m', 'a', 'x', 'p')}; }},
        {"maxp version 2", [](FontLayout& s) { s.maxp = MaxpBytes(0x00020000, 2); }},
        {"no glyphs for hmtx", [](FontLayout& s) { s.maxp = MaxpBytes(0x00010000, 0); }},
        {"short hmtx", [](FontLayout& s) {
             s.omit = {MakeTag('h', 'm', 't', 'x')};
             s.extraTables = {{MakeTag('h', 'm', 't', 'x'), Bytes(6, 0)}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FontLayout layout = TwoGlyphFont();
        c.change(layout);
        const Bytes bytes = BuildFont(layout);
        const OpenedFace opened = OpenFace(bytes);
        EXPECT_EQ(opened.error, 10025);
        EXPECT_EQ(opened.face, nullptr);
    }
}

TEST(FontFaceTest, TablesOutsideTheFileAreRefused)
{
    Bytes bytes = BuildFont(TwoGlyphFont());
    // The first directory entry's length (at 12 + 12) made huge.
    bytes[24] = 0x7F;
    const OpenedFace opened = OpenFace(bytes);
    EXPECT_EQ(opened.error, 10025);
}

TEST(FontFaceTest, VerticalMetricsAloneAreEnough)
{
    FontLayout layout = TwoGlyphFont();
    layout.hasVhea = true;
    layout.omit = {MakeTag('h', 'h', 'e', 'a'), MakeTag('h', 'm', 't', 'x')};
    const Bytes bytes = BuildFont(layout);
    OpenedFace opened = OpenFace(bytes);
    ASSERT_EQ(opened.error, 0);
    EXPECT_EQ(opened.face->hhea, nullptr);
    ASSERT_NE(opened.face->vmtx, nullptr);
    EXPECT_EQ(opened.face->vmtx->advances[1], 1000);
    // Without hmtx the advance comes from the charstring cache, which an
    // sfnt face has nothing to fill with.
    int32_t advance = -1;
    ASSERT_EQ(RunGuarded(opened, [&] { advance = GetGlyphAdvance(opened.face, 1); }), 0);
    EXPECT_EQ(advance, 0);
    EXPECT_NE(opened.face->advanceCacheKeys, nullptr);
    CloseFace(opened);
}

TEST(FontFaceTest, MaxpDefaultsAndLimits)
{
    struct Case {
        const char* what;
        Bytes maxp;
        uint16_t maxPoints;
        uint16_t maxZones;
        uint16_t maxFunctionDefs;
        uint16_t maxStackElements;
        uint16_t maxComponentDepth;
    } const cases[] = {
        {"version 0.5", MaxpBytes(0x00005000, 2), 4, 1, 1, 49, 0},
        {"zeros", MaxpBytes(0x00010000, 2, {0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 4}), 4, 2, 1, 49, 1},
        {"as given", MaxpBytes(0x00010000, 2, {10, 1, 0, 0, 1, 0, 0, 5, 0, 100, 0, 0, 1}), 10, 1, 5, 148, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FontLayout layout = TwoGlyphFont();
        layout.maxp = c.maxp;
        const Bytes bytes = BuildFont(layout);
        OpenedFace opened = OpenFace(bytes);
        ASSERT_EQ(opened.error, 0);
        const MaxpTable* maxp = opened.face->maxp;
        EXPECT_EQ(maxp->maxPoints, c.maxPoints);
        EXPECT_EQ(maxp->maxZones, c.maxZones);
        EXPECT_EQ(maxp->maxFunctionDefs, c.maxFunctionDefs);
        EXPECT_EQ(maxp->maxStackElements, c.maxStackElements);
        EXPECT_EQ(maxp->maxComponentDepth, c.maxComponentDepth);
        CloseFace(opened);
    }
}

TEST(FontFaceTest, ShortHorizontalMetricsRepeatTheLastAdvance)
{
    FontLayout layout = TwoGlyphFont();
    layout.glyphs.push_back(Square());
    layout.advances = {700, 600, 500};
    layout.bearings = {1, 2, 3};
    layout.numberOfLongMetrics = 1;
    const Bytes bytes = BuildFont(layout);
    OpenedFace opened = OpenFace(bytes);
    ASSERT_EQ(opened.error, 0);
    for (int32_t glyph = 0; glyph < 3; ++glyph) {
        EXPECT_EQ(GetGlyphAdvance(opened.face, glyph), 700);
        EXPECT_EQ(opened.face->hmtx->bearings[glyph], glyph + 1);
    }
    CloseFace(opened);
}

TEST(FontFaceTest, ShortLocaLowersTheGlyphCount)
{
    FontLayout layout = TwoGlyphFont();
    layout.numGlyphs = 5;
    const Bytes bytes = BuildFont(layout);
    OpenedFace opened = OpenFace(bytes);
    ASSERT_EQ(opened.error, 0);
    EXPECT_EQ(opened.face->maxp->numGlyphs, 5);
    EXPECT_EQ(opened.face->glyphCount, 2);
    CloseFace(opened);
}

TEST(FontFaceTest, ZeroUnitsPerEmCountsAsAbsent)
{
    FontLayout layout = TwoGlyphFont();
    layout.unitsPerEm = 0;
    const Bytes bytes = BuildFont(layout);
    OpenedFace opened = OpenFace(bytes);
    ASSERT_EQ(opened.error, 0);
    EXPECT_EQ(GetUnitsPerEm(opened.face), 2048);
    CloseFace(opened);
}

TEST(FontFaceTest, FormatsWithoutAReaderAreRefused)
{
    FontLayout cffLayout = TwoGlyphFont();
    cffLayout.extraTables = {{MakeTag('C', 'F', 'F', ' '), Bytes(8, 0)}};
    FontLayout signedLayout = TwoGlyphFont();
    signedLayout.extraTables = {{MakeTag('D', 'S', 'I', 'G'), Bytes(8, 0)}};
    const Bytes withCff = BuildFont(cffLayout);
    const Bytes withSignature = BuildFont(signedLayout);
    struct Case {
        const char* what;
        const Bytes* bytes;
        int16_t format;
        int32_t expected;
    } const cases[] = {
        {"Type 1", &withSignature, 1, 10025},
        {"bare CFF", &withSignature, 22, 10025},
        {"OpenType with CFF outlines", &withCff, 7, 10025},
        {"unknown code", &withSignature, 3, 10025},
        {"OpenType with TrueType outlines", &withSignature, 7, 0},
        {"TrueType synonym", &withSignature, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenedFace opened = OpenFace(*c.bytes, c.format);
        EXPECT_EQ(opened.error, c.expected);
        if (opened.error == 0) {
            GlyphOutline* outline = nullptr;
            int32_t advance = 0;
            int32_t height = 0;
            ASSERT_EQ(RunGuarded(opened, [&] { outline = LoadGlyphOutline(opened.face, 1, false, &advance, &height); }), 0);
            EXPECT_EQ(outline->pointCount, 4);
            EXPECT_EQ(opened.face->dsigLength, 8);
            DestroyOutline(outline);
        }
        CloseFace(opened);
    }
}

TEST(FontFaceTest, CollectionMembersAreChosenByIndexWithinTheCollection)
{
    FontLayout second = TwoGlyphFont();
    second.glyphs.push_back(Square());
    const Bytes bytes = BuildCollection({BuildFontTables(TwoGlyphFont()), BuildFontTables(second)});
    struct Case {
        int32_t index;
        int32_t error;
        int32_t glyphCount;
    } const cases[] = {{0, 0, 2}, {1, 0, 3}, {2, 10025, 0}, {-1, 10025, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        OpenedFace opened = OpenFace(bytes, kFontFormatTrueType, c.index);
        ASSERT_EQ(opened.error, c.error);
        if (c.error == 0) {
            EXPECT_EQ(opened.face->fontCount, 2);
            EXPECT_EQ(opened.face->glyphCount, c.glyphCount);
        }
        CloseFace(opened);
    }

    // A font count the file cannot hold offsets for.
    Bytes damaged = bytes;
    damaged[8] = 0x40;
    EXPECT_EQ(OpenFace(damaged).error, 10025);
}

TEST(FontFaceTest, NamesAreReadForTheRequestedPlatformAndEncoding)
{
    const Bytes wide{0, 'Q', 0, 'u', 0, 'i', 0, 'l', 0, 'l'};
    const Bytes narrowEven{'A', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 0, 'k'};
    const Bytes odd{'O', 'd', 'd'};
    FontLayout layout = TwoGlyphFont();
    layout.extraTables = {{MakeTag('n', 'a', 'm', 'e'), NameBytes({{3, 1, 0x409, 1, wide},
                                                                 {3, 1, 0x409, 2, narrowEven},
                                                                 {3, 0, 0x409, 1, odd},
                                                                 {1, 0, 0, 1, odd}})}};
    const Bytes bytes = BuildFont(layout);
    OpenedFace opened = OpenFace(bytes);
    ASSERT_EQ(opened.error, 0);
    FontFace* face = opened.face;

    struct Case {
        int16_t encoding;
        uint16_t nameId;
        const char* narrow;
        const char16_t* wideText;
    } const cases[] = {
        {1, 1, nullptr, u"Quill"},
        {1, 2, "Abcdefghij", nullptr},  // no zero byte among the first ten
        {0, 1, "Odd", nullptr},
        {1, 4, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nameId);
        face->cmapPlatform = 3;
        face->cmapEncoding = c.encoding;
        char* name8 = nullptr;
        uint16_t* name16 = nullptr;
        ASSERT_EQ(RunGuarded(opened, [&] { ReadNameString(face, 0x409, c.nameId, &name8, &name16); }), 0);
        if (c.narrow != nullptr) {
            ASSERT_NE(name8, nullptr);
            EXPECT_EQ(std::string(name8, std::strlen(c.narrow)), c.narrow);
        } else {
            EXPECT_EQ(name8, nullptr);
        }
        if (c.wideText != nullptr) {
            ASSERT_NE(name16, nullptr);
            EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(name16)), c.wideText);
        } else {
            EXPECT_EQ(name16, nullptr);
        }
        FontFree(opened.memory, name8);
        FontFree(opened.memory, name16);
    }
    CloseFace(opened);
}

TEST(FontFaceTest, MetricsHookSeesTheHorizontalMetrics)
{
    struct Seen {
        int32_t glyphCount = 0;
        uint16_t unitsPerEm = 0;
        uintptr_t firstWord = 0;
    };
    static Seen seen;
    seen = Seen{};
    MetricsHook hook{};
    hook.fn = [](MetricsTable* hmtx, FontMemory*, uint16_t unitsPerEm, uintptr_t* words) {
        seen.glyphCount = hmtx->glyphCount;
        seen.unitsPerEm = unitsPerEm;
        seen.firstWord = words[0];
    };
    hook.words[0] = 77;
    const Bytes bytes = BuildFont(TwoGlyphFont());
    int32_t error = 0;
    FontMemory* memory = CreateFontMemory(&error);
    FontStream* stream = OpenMemoryStream(memory, bytes.data(), uint32_t(bytes.size()), &error);
    FontFace* face = CreateFace(memory, kFontFormatTrueType, 0, stream, 0, &hook, &error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(seen.glyphCount, 2);
    EXPECT_EQ(seen.unitsPerEm, 1000);
    EXPECT_EQ(seen.firstWord, 77u);
    DestroyFace(face, &error);
    CloseStream(stream, &error);
    EXPECT_EQ(memory->liveBlocks, 0);
    DestroyFontMemory(memory);
}

}  // namespace
