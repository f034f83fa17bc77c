#include "YXFrame/Graphic/Font/YXDrawFontRenderer.h"

#include "YXFrame/Graphic/Draw/YXDrawClasses.h"
#include "YXFrame/Graphic/Draw/YXGraphicSystemInterfaces.h"
#include "YXFrame/Graphic/Draw/tests/DrawTestSupport.h"
#include "YXFrame/Graphic/Font/YXFont.h"
#include "YXFrame/Graphic/Font/tests/FontTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace nDrawTest;

namespace {

// A graphic system that makes plain buffers, keeps the last one, and splits
// a colour's low 16 bits into red = high byte, green = low byte, blue 0x33.
class cFontGraphicSystemDouble : public cJBUnknownT<cJBCountOf<cJBSystemService>, cIYXGraphicSystem> {
public:
    cFontGraphicSystemDouble() : cJBUnknownT(kYXGraphicSystemServiceID, 1499998) {}

    bool CreateBuffer(cIYXBuffer** out) override
    {
        cIYXBuffer* const buffer = new cYXBuffer();
        buffer->AddRef();
        last = buffer;
        *out = buffer;
        return true;
    }
    sYXColorType GetScreenColorType() override { return sYXColorType{kYXColorTypeARGB8888, 32}; }
    void MapColor(uint32_t* out, uint8_t r, uint8_t g, uint8_t b) override
    {
        *out = (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    }
    bool UnmapColor(uint32_t colour, uint8_t* r, uint8_t* g, uint8_t* b) override
    {
        *r = static_cast<uint8_t>(colour >> 8);
        *g = static_cast<uint8_t>(colour);
        *b = 0x33;
        return true;
    }

    cJBAutoRefCount<cIYXBuffer> last;
};

// An engine that refuses to hand out pixels, as a hardware engine does, and
// records where each image is set.
class cAtlasEngine : public cRecordingEngine {
public:
    bool SetImage(cIYXUnknown* image, float x, float y, float sx, float sy, sYXRect* bounds) override
    {
        if (image != nullptr) {
            images.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y)});
            scales.push_back({sx, sy});
        }
        return cRecordingEngine::SetImage(image, x, y, sx, sy, bounds);
    }

    std::vector<std::pair<int32_t, int32_t>> images;
    std::vector<std::pair<float, float>> scales;
};

// Coverage of one glyph, and its record at (left, top).
struct cTestGlyph {
    cTestGlyph(int32_t width, int32_t height, uint8_t value, uint32_t character, int32_t left = 0, int32_t top = 0)
        : coverage(static_cast<size_t>(width * height), value)
    {
        info = {left, top, left + width, top + height, coverage.data(), width, width, height, character};
    }

    std::vector<uint8_t> coverage;
    cIYXFontRenderer::sGlyphInfo info;
};

// A draw-context buffer made by the draw system; with hardware set, drawn by
// an engine that refuses LockTarget.
struct cRendererFixture : cDrawSystemFixture {
    explicit cRendererFixture(bool hardware, int32_t colorType = kYXColorTypeARGB8888)
    {
        YXBindDrawClasses();
        graphicSystem = new cFontGraphicSystemDouble();
        frameWork.AddSystemService(graphicSystem);
        if (hardware) {
            engine->AddRef();
            system->AddEngineFactory(new cRecordingFactory(engine));
        }
        cIYXBuffer* made = nullptr;
        if (system->CreateDrawContextBuffer(&made, 64, 64, colorType)) {
            target = made;
            made->Release();
            target->QueryInterface(kIID_cIYXDrawContextAsBuffer, reinterpret_cast<void**>(&asBuffer));
            asBuffer->Release();
        }
        underlying = graphicSystem->last;
        if (underlying) {
            underlying->FillAll(0, nullptr);
        }
    }

    ~cRendererFixture()
    {
        renderer = nullptr;
        target = nullptr;
        underlying = nullptr;
        graphicSystem->last = nullptr;
        if (engine->images.size() + 1 > 0) {
            engine->Release();
        }
    }

    // Draws the glyphs in one BeginDraw / EndDraw with the font.
    void Draw(cIYXFont* font, const std::vector<cTestGlyph>& glyphs, uint32_t colour = 0xFFFF,
              const sYXRect* clip = nullptr)
    {
        std::vector<cIYXFontRenderer::sGlyphInfo> infos;
        for (const cTestGlyph& glyph : glyphs) {
            infos.push_back(glyph.info);
        }
        ASSERT_TRUE(renderer->BeginDraw(font, target, 3));
        EXPECT_TRUE(renderer->DrawGlyphs(font, target, infos.data(), static_cast<int32_t>(infos.size()), 3,
                                         &colour, clip));
        EXPECT_TRUE(renderer->EndDraw(font, target, 3));
    }

    // Atlas pixels that hold coverage.
    int32_t UsedAtlasPixels()
    {
        cIYXBuffer* const atlas = renderer->GetAtlas();
        int32_t used = 0;
        atlas->Lock(kYXBufferLockRead);
        for (int32_t y = 0; y < atlas->GetHeight(); ++y) {
            for (int32_t x = 0; x < atlas->GetWidth(); ++x) {
                used += PixelAt(atlas, x, y) != 0 ? 1 : 0;
            }
        }
        atlas->Unlock(kYXBufferLockRead);
        return used;
    }

    cFontGraphicSystemDouble* graphicSystem = nullptr;
    cAtlasEngine* engine = new cAtlasEngine();
    cJBAutoRefCount<cIYXBuffer> target;
    cIYXDrawContextAsBuffer* asBuffer = nullptr;
    cJBAutoRefCount<cIYXBuffer> underlying;
    cJBAutoRefCount<cYXDrawFontRenderer> renderer{new cYXDrawFontRenderer()};
    cJBAutoRefCount<cYXFont> font{new cYXFont()};
    cJBAutoRefCount<cYXFont> otherFont{new cYXFont()};
};

std::vector<cTestGlyph> SquareGlyphs(uint32_t firstCharacter, int32_t count)
{
    std::vector<cTestGlyph> glyphs;
    for (int32_t index = 0; index < count; ++index) {
        glyphs.emplace_back(20, 20, 255, firstCharacter + static_cast<uint32_t>(index));
    }
    return glyphs;
}

} // namespace

TEST(YXDrawFontRenderer, GlyphsFillTheAtlasRowByRow)
{
    cRendererFixture f(true);
    ASSERT_TRUE(f.target);
    f.Draw(f.font, SquareGlyphs(1000, 144));
    // Each glyph is drawn from its atlas place: 12 to a row, 21 pixels apart.
    ASSERT_EQ(f.engine->images.size(), 144u);
    for (size_t k = 0; k < 144; ++k) {
        EXPECT_EQ(f.engine->images[k], std::make_pair(-21 * int32_t(k % 12), -21 * int32_t(k / 12))) << k;
        EXPECT_EQ(f.engine->scales[k], std::make_pair(1.0f, 1.0f));
    }
    EXPECT_EQ(f.UsedAtlasPixels(), 144 * 400);
    // Blending and modulation are on while the glyphs are drawn.
    const auto& log = f.engine->log;
    EXPECT_NE(std::find(log.begin(), log.end(), "SetBlendMode 3"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "SetModulate 1"), log.end());
    EXPECT_EQ(f.engine->lastColor, 0xFFFFFF33u);

    // A glyph already placed is drawn before the full atlas is cleared for
    // the new one.
    f.engine->images.clear();
    std::vector<cTestGlyph> mixed;
    mixed.emplace_back(20, 20, 255, 1005, 100, 50);
    mixed.emplace_back(20, 20, 255, 2000, 30, 40);
    f.Draw(f.font, mixed);
    ASSERT_EQ(f.engine->images.size(), 2u);
    EXPECT_EQ(f.engine->images[0], std::make_pair(100 - 105, 50));
    EXPECT_EQ(f.engine->images[1], std::make_pair(30, 40));
    EXPECT_EQ(f.UsedAtlasPixels(), 400);
}

TEST(YXDrawFontRenderer, EachFontHasItsOwnAtlasPlaces)
{
    cRendererFixture f(true);
    f.Draw(f.font, {cTestGlyph(5, 5, 255, 'A')});
    f.Draw(f.otherFont, {cTestGlyph(5, 5, 255, 'A')});
    f.Draw(f.font, {cTestGlyph(5, 5, 255, 'A')});
    ASSERT_EQ(f.engine->images.size(), 3u);
    EXPECT_EQ(f.engine->images[0], std::make_pair(0, 0));
    EXPECT_EQ(f.engine->images[1], std::make_pair(-6, 0));
    EXPECT_EQ(f.engine->images[2], std::make_pair(0, 0));
    // A detached font's places are forgotten; its pixels stay.
    EXPECT_TRUE(f.renderer->DetachFont(f.otherFont));
    f.Draw(f.otherFont, {cTestGlyph(5, 5, 255, 'A')});
    EXPECT_EQ(f.engine->images.back(), std::make_pair(-12, 0));
}

TEST(YXDrawFontRenderer, AtlasPixelsAreWhiteWithCoverageAsAlpha)
{
    cRendererFixture f(true);
    std::vector<cTestGlyph> glyphs;
    glyphs.emplace_back(1, 1, 255, 'a');
    glyphs.emplace_back(1, 1, 128, 'b');
    glyphs.emplace_back(1, 1, 15, 'c');
    f.Draw(f.font, glyphs);
    cIYXBuffer* const atlas = f.renderer->GetAtlas();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->GetColorType().colorType, kYXColorTypeARGB4444);
    atlas->Lock(kYXBufferLockRead);
    EXPECT_EQ(PixelAt(atlas, 0, 0), 0xFFFFu);
    EXPECT_EQ(PixelAt(atlas, 2, 0), 0x8FFFu);
    EXPECT_EQ(PixelAt(atlas, 4, 0), 0x0FFFu);
    EXPECT_EQ(PixelAt(atlas, 1, 0), 0u);
    atlas->Unlock(kYXBufferLockRead);
}

TEST(YXDrawFontRenderer, GlyphsTooLargeForTheAtlasAreLeftOut)
{
    cRendererFixture f(true);
    std::vector<cTestGlyph> glyphs;
    glyphs.emplace_back(300, 2, 255, 'W');
    glyphs.emplace_back(4, 4, 255, 'i');
    glyphs.emplace_back(2, 2, 255, 9);  // control characters are drawn here
    f.Draw(f.font, glyphs);
    EXPECT_EQ(f.engine->images.size(), 2u);
    // A smaller atlas is a fresh one.
    f.renderer->SetAtlasSize(8, 8);
    ASSERT_NE(f.renderer->GetAtlas(), nullptr);
    EXPECT_EQ(f.renderer->GetAtlas()->GetWidth(), 8);
    f.Draw(f.font, {cTestGlyph(8, 2, 255, 'x'), cTestGlyph(3, 3, 255, 'y')});
    EXPECT_EQ(f.engine->images.size(), 3u);
}

TEST(YXDrawFontRenderer, MemoryTargetsGoToTheBufferRendererAtTheOrigin)
{
    cRendererFixture f(false);
    ASSERT_TRUE(f.target);
    ASSERT_TRUE(f.underlying);
    f.asBuffer->GetDrawContext()->SetOrigin(sYXPoint{5, 3});
    f.Draw(f.font, {cTestGlyph(2, 2, 255, 'A', 1, 1)}, 0xFFFFFFFF);
    EXPECT_EQ(f.renderer->GetAtlas(), nullptr);
    f.underlying->Lock(kYXBufferLockRead);
    EXPECT_EQ(PixelAt(f.underlying, 6, 4), 0xFEFEFEFEu);
    EXPECT_EQ(PixelAt(f.underlying, 7, 5), 0xFEFEFEFEu);
    EXPECT_EQ(PixelAt(f.underlying, 1, 1), 0u);
    f.underlying->Unlock(kYXBufferLockRead);
    EXPECT_FALSE(f.underlying->IsLocked());
}

TEST(YXDrawFontRenderer, PlainBuffersAreDrawnDirectly)
{
    cRendererFixture f(false);
    auto buffer = MakeBuffer(8, 8, kYXColorTypeRGB565);
    cTestGlyph glyph(1, 1, 255, 'A', 2, 2);
    const uint32_t colour = 0xFFFF;
    ASSERT_TRUE(f.renderer->BeginDraw(f.font, buffer, 1));
    EXPECT_TRUE(f.renderer->DrawGlyphs(f.font, buffer, &glyph.info, 1, 1, &colour, nullptr));
    EXPECT_TRUE(f.renderer->EndDraw(f.font, buffer, 1));
    EXPECT_EQ(PixelAt(buffer, 2, 2), 0xFFFFu);
}

TEST(YXDrawFontRenderer, FontsDrawThroughTheAtlasOnHardwareTargets)
{
    cRendererFixture f(true);
    auto font = nFontTest::OpenFont(nFontTest::DejaVu("DejaVuSans.ttf"), 12);
    ASSERT_TRUE(font->Open());
    font->SetRenderer(f.renderer);
    EXPECT_TRUE(font->DrawText(f.target, 0, 0, "Hi Hi", 5, 0x1234, kYXFontNoColor, nullptr, nullptr));
    // Four inked glyphs; the repeated ones come from the same places.
    ASSERT_EQ(f.engine->images.size(), 4u);
    EXPECT_EQ(f.engine->lastColor, 0xFF123433u);
    EXPECT_EQ(f.engine->images[0].second, f.engine->images[2].second);
    font->SetRenderer(nullptr);
}
