#include "YXFrame/Graphic/Font/YXFont.h"

#include "YXFrame/Graphic/Draw/YXBuffer.h"
#include "YXFrame/Graphic/Font/tests/FontTestFiles.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace nFontTest;

namespace {

uint32_t Len(const char* text)
{
    return static_cast<uint32_t>(std::strlen(text));
}

cJBAutoRefCount<cIYXBuffer> MakeTarget(int32_t width, int32_t height, int32_t colorType, int32_t bits)
{
    cJBAutoRefCount<cIYXBuffer> buffer(new cYXBuffer());
    buffer->Init(width, height, colorType, bits);
    buffer->FillAll(0, nullptr);
    return buffer;
}

uint32_t Pixel32(cIYXBuffer* buffer, int32_t x, int32_t y)
{
    uint32_t value = 0;
    std::memcpy(&value, static_cast<const uint8_t*>(buffer->GetBits()) + y * buffer->GetPitch() + x * 4, 4);
    return value;
}

int32_t LitPixels(cIYXBuffer* buffer)
{
    int32_t lit = 0;
    for (int32_t y = 0; y < buffer->GetHeight(); ++y) {
        for (int32_t x = 0; x < buffer->GetWidth(); ++x) {
            lit += Pixel32(buffer, x, y) != 0 ? 1 : 0;
        }
    }
    return lit;
}

} // namespace

TEST(YXFont, DejaVuFacesOpenWithTheirNamesAndMetrics)
{
    const struct {
        const char* file;
        int32_t style;
        int32_t pitch;
        const char* family;
    } cases[] = {
        {"DejaVuSans.ttf", 0, 1, "DejaVu Sans"},
        {"DejaVuSans-Bold.ttf", 1, 1, "DejaVu Sans"},
        {"DejaVuSansMono.ttf", 0, 2, "DejaVu Sans Mono"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto font = OpenFont(DejaVu(c.file), 12);
        ASSERT_TRUE(font->Open());
        cJBString family;
        font->GetFamilyName(family);
        EXPECT_STREQ(family.Data(), c.family);
        EXPECT_EQ(font->GetStyle(), c.style);
        EXPECT_EQ(font->GetPitchKind(), c.pitch);
    }
    auto font = OpenFont(DejaVu("DejaVuSans.ttf"), 12);
    EXPECT_EQ(font->GetHeight(), 13);
    EXPECT_EQ(font->GetAscent(), 11);
    EXPECT_EQ(font->GetDescent(), 2);
    EXPECT_EQ(font->GetLineHeight(), 13);
    EXPECT_EQ(font->GetCharAdvance(" ", 1), 4);
    // Spacing is added to what is measured.
    font->SetSpacing(1, 2);
    EXPECT_EQ(font->GetCharAdvance(" ", 1), 5);
    EXPECT_EQ(font->GetLineHeight(), 15);
    EXPECT_EQ(font->GetAscent(), 13);
}

TEST(YXFont, ScrambledCopyOpensLikeThePlainFile)
{
    std::vector<uint8_t> bytes = ReadWholeFile(DejaVu("DejaVuSans.ttf"));
    ASSERT_GT(bytes.size(), 1000u);
    std::vector<uint8_t> scrambled = {'K', 'V', 'F', 'N', 0, 0, 0x03, 0xE8, 0x5A};
    for (size_t index = 0; index < bytes.size(); ++index) {
        scrambled.push_back(index < 1000 ? static_cast<uint8_t>(bytes[index] ^ 0x5A) : bytes[index]);
    }
    const std::string path = nQmTest::MakeTempFolder("kvf") + "/Sans.kvf";
    WriteWholeFile(path, scrambled);

    auto plain = OpenFont(DejaVu("DejaVuSans.ttf"), 12);
    auto copy = OpenFont(path, 12);
    ASSERT_TRUE(copy->Open());
    cJBString family;
    copy->GetFamilyName(family);
    EXPECT_STREQ(family.Data(), "DejaVu Sans");
    EXPECT_EQ(copy->GetHeight(), plain->GetHeight());
    EXPECT_EQ(copy->GetTextWidth("Quillmoor 42", 12), plain->GetTextWidth("Quillmoor 42", 12));
}

TEST(YXFont, FilesThatAreNoFontsLeaveTheFontClosed)
{
    const std::string folder = nQmTest::MakeTempFolder("bad");
    WriteWholeFile(folder + "/text.ttf", std::vector<uint8_t>(64, 'x'));
    std::vector<uint8_t> truncated = ReadWholeFile(DejaVu("DejaVuSans.ttf"));
    truncated.resize(300);
    WriteWholeFile(folder + "/cut.ttf", truncated);
    WriteWholeFile(folder + "/short.kvf", {'K', 'V', 'F', 'N'});
    for (const char* name : {"/text.ttf", "/cut.ttf", "/short.kvf", "/absent.ttf"}) {
        SCOPED_TRACE(name);
        auto font = OpenFont(folder + name, 12);
        EXPECT_FALSE(font->Open());
        EXPECT_EQ(font->GetTextWidth("abc", 3), 0);
        EXPECT_FALSE(font->DrawText(nullptr, 0, 0, "abc", 3, 0, 0, nullptr, nullptr));
    }
}

TEST(YXFont, ClosedFontAnswersOnlyTheSafeQuestions)
{
    cJBAutoRefCount<cYXFont> font(new cYXFont());
    EXPECT_TRUE(font->HasGlyphs("", 0));
    EXPECT_FALSE(font->HasGlyphs("a", 1));
    EXPECT_TRUE(font->SupportsCodePage(8));
    EXPECT_TRUE(font->SupportsCodePage(16));
    EXPECT_FALSE(font->SupportsCodePage(1252));
    EXPECT_EQ(font->GetCharAdvance("a", 1), 0);
    EXPECT_EQ(font->BreakLine("a b", 3, 100, nullptr, 2), 0u);
}

TEST(YXFont, SizeChangesOnlyWhileNoGlyphIsCached)
{
    auto font = OpenFont(DejaVu("DejaVuSans.ttf"), 12);
    ASSERT_TRUE(font->Open());
    EXPECT_FALSE(font->SetSize(0));
    auto target = MakeTarget(64, 32, kYXColorTypeARGB8888, 32);
    EXPECT_TRUE(font->DrawText(target, 2, 2, "Hi", 2, 0xFFFFFFFF, kYXFontNoColor, nullptr, nullptr));
    EXPECT_FALSE(font->SetSize(14));
    EXPECT_EQ(font->GetSize(), 12u);
    font->SetScale(1.0f, 1.0f);  // unchanged: the caches stay
    EXPECT_FALSE(font->SetSize(14));
    font->SetScale(1.5f, 1.0f);
    EXPECT_TRUE(font->SetSize(14));
    EXPECT_EQ(font->GetSize(), 14u);
}

TEST(YXFont, PreparedTextIsConvertedAndShaped)
{
    auto font = OpenFont(DejaVu("DejaVuSans.ttf"), 12, 16);
    const struct {
        std::vector<uint16_t> text;
        std::vector<uint16_t> expected;
    } cases[] = {
        {{0x0E01, 0x0E48, 0x0E33}, {0x0E01, 0x0E4D, 0x0E48, 0x0E32}},
        {{0x0E2D, 0x0E33}, {0x0E2D, 0x0E4D, 0x0E32}},
        {{0x0E1B, 0x0E48}, {0x0E1B, 0xF705}},
        {{0x0E01, 0x0E48}, {0x0E01, 0xF70A}},
        {{0x0E1B, 0x0E34}, {0x0E1B, 0xF701}},
    };
    for (const auto& c : cases) {
        uint32_t length = 0;
        const uint16_t* prepared =
            font->PrepareText(0, c.text.data(), static_cast<uint32_t>(c.text.size()), length, false);
        EXPECT_EQ(std::vector<uint16_t>(prepared, prepared + length), c.expected);
    }
    // UTF-8 text: each unit maps back to the byte its character starts at.
    font->SetCodePage(8);
    const char utf8[] = "a\xE0\xB8\x81\xE0\xB8\xB3";  // a, U+0E01, U+0E33
    uint32_t length = 0;
    const uint16_t* prepared = font->PrepareText(2, utf8, Len(utf8), length, true);
    EXPECT_EQ(std::vector<uint16_t>(prepared, prepared + length),
              (std::vector<uint16_t>{0x61, 0x0E01, 0x0E4D, 0x0E32}));
    EXPECT_EQ(font->IndexMap(), (std::vector<uint32_t>{0, 1, 4, 4, 7}));
}

TEST(YXFont, BreakLineKeepsLineEndsAndWholeWords)
{
    auto font = OpenFont(DejaVu("DejaVuSans.ttf"), 12);
    ASSERT_TRUE(font->Open());
    uint32_t width = 0;
    // The line feed belongs to the first line.
    EXPECT_EQ(font->BreakLine("ab\ncd", 5, 500, &width, 2), 3u);
    EXPECT_EQ(static_cast<int32_t>(width), font->GetTextWidth("ab\n", 3));
    // Words that fit go on the line, with one following blank.
    const char* words = "one two three";
    const uint32_t firstTwo = font->BreakLine(words, Len(words), font->GetTextWidth("one two", 7) + 1, nullptr, 2);
    EXPECT_EQ(firstTwo, 8u);
    // A word wider than the line: whole in mode 1, cut by characters in
    // mode 2, nothing in other modes.
    const char* word = "Quillmoorish";
    EXPECT_EQ(font->BreakLine(word, Len(word), 10, nullptr, 1), Len(word));
    const uint32_t cut = font->BreakLine(word, Len(word), 20, nullptr, 2);
    EXPECT_GE(cut, 1u);
    EXPECT_LT(cut, Len(word));
    EXPECT_EQ(font->BreakLine(word, Len(word), 10, nullptr, 3), 0u);
    EXPECT_EQ(font->BreakLine(word, Len(word), 0, nullptr, 2), 0u);
    // Lines of a wrapped paragraph.
    EXPECT_EQ(font->CountLines("ab\ncd", 5, 500), 2u);
    EXPECT_EQ(font->CountLines(words, Len(words), font->GetTextWidth("three", 5) + 1), 3u);
}

TEST(YXFont, WidthForHeightAndTextBoxes)
{
    auto font = OpenFont(DejaVu("DejaVuSans.ttf"), 12);
    ASSERT_TRUE(font->Open());
    const char* words = "one two three four";
    const uint32_t oneLine = font->GetWidthForHeight(words, Len(words), 13);
    EXPECT_GE(static_cast<int32_t>(oneLine), font->GetInkWidth(words, Len(words), nullptr));
    const uint32_t twoLines = font->GetWidthForHeight(words, Len(words), 26);
    EXPECT_LT(twoLines, oneLine);
    EXPECT_EQ(font->CountLinesEx(words, Len(words), twoLines, false, nullptr), 2u);
    // Text that cannot fit in 4000 pixels at the height.
    std::string longText;
    for (int i = 0; i < 300; ++i) {
        longText += "word ";
    }
    EXPECT_EQ(font->GetWidthForHeight(longText.data(), static_cast<uint32_t>(longText.size()), 13), 0u);

    sYXRect rect = {10, 20, 0, 0};
    EXPECT_TRUE(font->FitTextBox("Hi", 2, rect, -1, -1, 100));
    EXPECT_EQ(rect.right - rect.left, font->GetTextWidth("Hi", 2));
    EXPECT_EQ(rect.bottom - rect.top, 13);

    sYXRect calc = {0, 0, 0, 0};
    font->CalcTextRect(words, Len(words), calc, false, false);
    EXPECT_EQ(calc.right, font->GetTextWidth(words, Len(words)));
    EXPECT_EQ(calc.bottom, 13);
}

TEST(YXFont, NegativeLineSpacingDividesByOne)
{
    auto font = OpenFont(DejaVu("DejaVuSans.ttf"), 12);
    ASSERT_TRUE(font->Open());
    font->SetSpacing(0, -20);
    ASSERT_LT(font->GetLineHeight(), 1);
    const char* words = "one two";
    // A height of 2 allows two lines of height 1.
    EXPECT_NE(font->GetWidthForHeight(words, Len(words), 2), 0u);
    sYXRect box = {0, 0, 0, 0};
    font->FitTextBox(words, Len(words), box, -1, -1, 50);
    cJBString text("one two three");
    font->TruncateTextLines(text, cJBString("..."), sYXRect{0, 0, 200, 1});
    EXPECT_FALSE(text.IsEmpty());
}

TEST(YXFont, TruncationMarksCutTextOnce)
{
    auto font = OpenFont(DejaVu("DejaVuSans.ttf"), 12);
    ASSERT_TRUE(font->Open());
    const cJBString suffix("...");
    // Single line.
    cJBString fits("short");
    EXPECT_EQ(font->TruncateText(fits, suffix, sYXRect{0, 0, 200, 13}, false), 5u);
    EXPECT_STREQ(fits.Data(), "short");
    cJBString cut("a rather long line of text");
    EXPECT_EQ(font->TruncateText(cut, suffix, sYXRect{0, 0, 60, 13}, false), 26u);
    EXPECT_TRUE(cut.EndsWith(suffix, true));
    EXPECT_LE(font->GetTextWidth(cut.Data(), cut.Strlen()), 60);
    cJBString tooNarrow("abc");
    font->TruncateText(tooNarrow, suffix, sYXRect{0, 0, 2, 13}, false);
    EXPECT_TRUE(tooNarrow.IsEmpty());
    // Several lines: nothing cut, no suffix; cut text carries it once.
    cJBString whole("one two");
    font->TruncateText(whole, suffix, sYXRect{0, 0, 300, 60}, true);
    EXPECT_STREQ(whole.Data(), "one two");
    cJBString paragraph("one two three four five six seven eight nine ten");
    font->TruncateText(paragraph, suffix, sYXRect{0, 0, 70, 26}, true);
    const std::string result(paragraph.Data(), paragraph.Strlen());
    EXPECT_EQ(result.find("..."), result.size() - 3) << result;
    EXPECT_LT(result.size(), 40u);
}

TEST(YXFont, DrawnTextMovesThePenByItsWidth)
{
    auto font = OpenFont(DejaVu("DejaVuSans.ttf"), 12);
    ASSERT_TRUE(font->Open());
    auto target = MakeTarget(80, 20, kYXColorTypeARGB8888, 32);
    sYXPoint pen = {3, 1};
    EXPECT_TRUE(font->DrawText(target, 0, 0, "Hi!", 3, 0xFFFFFFFF, kYXFontNoColor, nullptr, &pen));
    EXPECT_EQ(pen.x, 3 + font->GetTextWidth("Hi!", 3));
    EXPECT_GT(LitPixels(target), 10);
    // A clip that excludes every glyph leaves the buffer alone.
    auto clipped = MakeTarget(80, 20, kYXColorTypeARGB8888, 32);
    const sYXRect clip = {70, 0, 80, 20};
    EXPECT_TRUE(font->DrawText(clipped, 0, 0, "Hi", 2, 0xFFFFFFFF, kYXFontNoColor, &clip, nullptr));
    EXPECT_EQ(LitPixels(clipped), 0);
    // Lines of a rectangle start one line height apart.
    auto rectTarget = MakeTarget(80, 40, kYXColorTypeARGB8888, 32);
    EXPECT_TRUE(font->DrawTextRect(rectTarget, sYXRect{0, 0, 80, 40}, "a\nb", 3, 0, 0xFFFFFFFF, kYXFontNoColor,
                                   nullptr, nullptr));
    int32_t lowest = 0;
    for (int32_t y = 0; y < 40; ++y) {
        for (int32_t x = 0; x < 80; ++x) {
            if (Pixel32(rectTarget, x, y) != 0) {
                lowest = y;
            }
        }
    }
    EXPECT_GE(lowest, 13);
}

TEST(YXFont, CharactersWithoutGlyphsTakeTheDefaultCharactersGlyph)
{
    auto font = OpenFont(DejaVu("DejaVuSans.ttf"), 12, 16);
    ASSERT_TRUE(font->Open());
    const uint16_t space[] = {0x20};
    const uint16_t privateUse[] = {0xE123};
    EXPECT_EQ(font->GetCharAdvance(privateUse, 1), font->GetCharAdvance(space, 1));
    // Zero-width characters never move the pen.
    const uint16_t zeroWidth[] = {0x200B, 0xFEFF};
    EXPECT_EQ(font->GetCharAdvance(zeroWidth, 1), 0);
    EXPECT_EQ(font->GetCharAdvance(zeroWidth + 1, 1), 0);
}

TEST(YXFont, AdvanceScaleJustBelowOneNarrowsOnlyTheSpace)
{
    auto plain = OpenFont(DejaVu("DejaVuSans.ttf"), 12);
    auto narrow = OpenFont(DejaVu("DejaVuSans.ttf"), 12);
    narrow->SetAdvanceScale(0.99f);
    EXPECT_LE(narrow->GetCharAdvance(" ", 1), plain->GetCharAdvance(" ", 1) - 1);
    EXPECT_EQ(narrow->GetCharAdvance("m", 1), plain->GetCharAdvance("m", 1));
    narrow->SetAdvanceScale(2.0f);
    EXPECT_EQ(narrow->GetCharAdvance("m", 1), 2 * plain->GetCharAdvance("m", 1));
}

TEST(YXFont, UnderlineCoversTheWholeAdvance)
{
    auto font = OpenFont(DejaVu("DejaVuSans.ttf"), 12);
    ASSERT_TRUE(font->Open());
    font->SetStyle(kYXFontUnderline, true);
    EXPECT_TRUE(font->HasStyle(kYXFontUnderline));
    const int32_t advance = font->GetCharAdvance("i", 1);
    EXPECT_GE(font->GetCharWidth("i", 1), advance);
}

TEST(YXFont, CodePagesAreSupportedByTheirTestCharacters)
{
    auto font = OpenFont(DejaVu("DejaVuSans.ttf"), 12);
    ASSERT_TRUE(font->Open());
    EXPECT_TRUE(font->SupportsCodePage(1252));
    EXPECT_TRUE(font->SupportsCodePage(65001));
    EXPECT_FALSE(font->SupportsCodePage(932));
    EXPECT_TRUE(font->HasGlyphs("abc", 3));
    const char thai[] = "\xE0\xB8\x81";
    EXPECT_FALSE(font->HasGlyphs(thai, 3));
    EXPECT_TRUE(font->QueryCapability(2));
    EXPECT_FALSE(font->QueryCapability(1));
}

TEST(YXFont, AGlyphTheEngineCannotLoadLeavesBoxesUntilReopened)
{
    const char* const source = std::getenv("QM_SOURCE_DIR");
    if (source == nullptr) {
        GTEST_SKIP() << "QM_SOURCE_DIR names the checkout; CTest sets it";
    }
    // The small face of the font-file fuzz seeds, without its first byte.
    std::vector<uint8_t> face = ReadWholeFile(std::string(source) + "/fuzz/corpus/FontFile/seed-sans-12.ttf");
    ASSERT_GT(face.size(), 100u);
    face.erase(face.begin());
    const std::string folder = nQmTest::MakeTempFolder("glyph");
    WriteWholeFile(folder + "/good.ttf", face);
    // The square glyph's last point index far beyond its points.
    const size_t glyf = (size_t(face[12 + 16 + 8]) << 24) | (size_t(face[12 + 16 + 9]) << 16) |
                        (size_t(face[12 + 16 + 10]) << 8) | face[12 + 16 + 11];
    face[glyf + 10] = 0xEA;
    face[glyf + 11] = 0x60;
    WriteWholeFile(folder + "/bad.ttf", face);

    auto good = OpenFont(folder + "/good.ttf", 30);
    ASSERT_TRUE(good->Open());
    auto font = OpenFont(folder + "/bad.ttf", 30);
    ASSERT_TRUE(font->Open());
    const int32_t box = font->GetHeight() / 2;
    EXPECT_NE(good->GetCharWidth("A", 1), box);
    EXPECT_EQ(font->GetCharWidth("A", 1), box);
    EXPECT_EQ(font->GetCharAdvance("A", 1), box);
    // The engine is gone: every later glyph is a box too, and drawing goes on.
    EXPECT_EQ(font->GetCharWidth("B", 1), box);
    auto target = MakeTarget(40, 40, kYXColorTypeARGB8888, 32);
    EXPECT_TRUE(font->DrawText(target, 0, 0, "AB", 2, 0xFFFFFFFF, kYXFontNoColor, nullptr, nullptr));
    EXPECT_GT(LitPixels(target), 0);
    // Closed and opened again over a sound file, glyphs come back.
    font->Close();
    font->SetFileName(cJBString(folder + "/good.ttf"));
    ASSERT_TRUE(font->Open());
    EXPECT_EQ(font->GetCharWidth("A", 1), good->GetCharWidth("A", 1));
}

TEST(YXFont, RampModeDrawsStepsFromBackgroundToColour)
{
    auto font = OpenFont(DejaVu("DejaVuSans.ttf"), 24);
    ASSERT_TRUE(font->Open());
    font->SetAntiAliasMode(kYXFontAntiAliasRamp);
    // Without a graphic system colours are 5-6-5: the ramp's steps from
    // black to white.
    std::vector<uint32_t> steps = {0x0000, 0xFFFF};
    for (int32_t i = 0; i <= 14; ++i) {
        const uint32_t m = static_cast<uint32_t>(255 * i / 16);
        steps.push_back(((m >> 3) << 11) | ((m >> 2) << 5) | (m >> 3));
    }
    cJBAutoRefCount<cIYXBuffer> target(new cYXBuffer());
    target->Init(60, 30, kYXColorTypeRGB565, 16);
    target->FillAll(0x1234, nullptr);
    EXPECT_TRUE(font->DrawText(target, 2, 2, "IO", 2, 0xFFFF, 0x0000, nullptr, nullptr));
    bool full = false;
    int32_t drawn = 0;
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 60; ++x) {
            uint16_t pixel = 0;
            std::memcpy(&pixel, static_cast<const uint8_t*>(target->GetBits()) + y * target->GetPitch() + x * 2, 2);
            if (pixel == 0x1234) {
                continue;
            }
            ++drawn;
            full = full || pixel == 0xFFFF;
            EXPECT_NE(std::find(steps.begin(), steps.end(), pixel), steps.end()) << std::hex << pixel;
        }
    }
    EXPECT_TRUE(full);
    EXPECT_GT(drawn, 20);
}
