#include "YXFrame/SceneDB/YXSceneGraph/source/MissingTexture.h"

#include "YXFrame/Graphic/Draw/YXBuffer.h"
#include "YXFrame/Graphic/Font/YXFont.h"
#include "YXFrame/Graphic/YXGraphic4/YXPixelFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace nYXSceneGraph;

namespace {

// A format of 32 bits (A8R8G8B8) or 16 bits (R5G6B5).
class cTestPixelFormat
    : public cJBUnknownT<cJBCountStatic, cJBFace<nYXGraphic4::cIPixelFormatARGB, kIID_cIYXUnknown>> {
public:
    explicit cTestPixelFormat(uint32_t bits) : mBits(bits) {}

    uint32_t GetID() const override { return mBits == 16 ? 23 : 21; }
    const char* GetName() const override { return "test"; }
    uint32_t GetInterfaceID() const override { return nYXGraphic4::kIID_cIPixelFormatARGB; }
    uint32_t GetBitsPerPixel() const override { return mBits; }
    uint32_t GetBlockHeight() const override { return 1; }
    uint32_t GetBlockWidth() const override { return 1; }
    uint32_t GetRowBytes(uint32_t width) const override { return width * mBits / 8; }
    bool Less(const nYXGraphic4::cIPixelFormat*, bool) const override { return false; }
    int32_t GetAlphaBits() const override { return mBits == 16 ? 0 : 8; }
    int32_t GetRedBits() const override { return mBits == 16 ? 5 : 8; }
    int32_t GetGreenBits() const override { return mBits == 16 ? 6 : 8; }
    int32_t GetBlueBits() const override { return mBits == 16 ? 5 : 8; }
    int32_t GetXBits() const override { return 0; }
    uint32_t PackColor(const nYXGraphic4::cColorARGBPacked& colour) const override
    {
        if (mBits == 16) {
            return uint32_t(colour.mRed >> 3) << 11 | uint32_t(colour.mGreen >> 2) << 5 | uint32_t(colour.mBlue >> 3);
        }
        return uint32_t(colour.mAlpha) << 24 | uint32_t(colour.mRed) << 16 | uint32_t(colour.mGreen) << 8 |
               colour.mBlue;
    }
    nYXGraphic4::cColorARGBPacked UnpackColor(uint32_t) const override { return {}; }

private:
    uint32_t mBits;
};

struct sDrawCall {
    int32_t x;
    int32_t y;
    std::string text;
    uint32_t colour;

    bool operator==(const sDrawCall& other) const
    {
        return x == other.x && y == other.y && text == other.text && colour == other.colour;
    }
};

// Measures two units per character (or nothing) and records what it draws.
class cMeasuringFont : public cYXFont {
public:
    cMeasuringFont(int32_t unitWidth, int32_t lineHeight) : mUnitWidth(unitWidth), mLineHeight(lineHeight) {}

    int32_t GetTextWidth(const void*, uint32_t length) override { return mUnitWidth * static_cast<int32_t>(length); }
    int32_t GetLineHeight() override { return mLineHeight; }
    bool DrawText(cIYXBuffer*, int32_t x, int32_t y, const void* text, uint32_t length, uint32_t colour,
                  uint32_t background, const sYXRect*, sYXPoint*) override
    {
        EXPECT_EQ(kYXFontNoColor, background);
        mCalls.push_back({x, y, std::string(static_cast<const char*>(text), length), colour});
        return true;
    }

    std::vector<sDrawCall> mCalls;

private:
    int32_t mUnitWidth;
    int32_t mLineHeight;
};

class MissingTextureTest : public ::testing::Test {
protected:
    void Make(int32_t width, int32_t height, uint32_t bits)
    {
        mBuffer = new cYXBuffer();
        mBuffer->AddRef();
        ASSERT_TRUE(mBuffer->Init(width, height, bits == 16 ? kYXColorTypeRGB565 : kYXColorTypeARGB8888,
                                  static_cast<int32_t>(bits)));
    }

    void TearDown() override
    {
        if (mBuffer) {
            mBuffer->Release();
        }
    }

    uint32_t PixelAt(int32_t x, int32_t y, uint32_t bits)
    {
        const uint8_t* const row = static_cast<const uint8_t*>(mBuffer->GetBits()) + y * mBuffer->GetPitch();
        if (bits == 16) {
            uint16_t value = 0;
            std::memcpy(&value, row + 2 * x, sizeof(value));
            return value;
        }
        uint32_t value = 0;
        std::memcpy(&value, row + 4 * x, sizeof(value));
        return value;
    }

    cYXBuffer* mBuffer = nullptr;
};

} // namespace

TEST_F(MissingTextureTest, NarrowSurfaceGetsDiagonalsOnlyForItsWidthInRows)
{
    for (const uint32_t bits : {32u, 16u}) {
        SCOPED_TRACE(bits);
        const cTestPixelFormat format(bits);
        Make(4, 6, bits);
        PaintMissingTextureWithFont(mBuffer, &format, "", nullptr);
        const uint32_t white = bits == 16 ? 0xffffu : 0xffffffffu;
        const uint32_t red = bits == 16 ? 0xf800u : 0xffff0000u;
        for (int32_t y = 0; y < 6; ++y) {
            for (int32_t x = 0; x < 4; ++x) {
                const bool diagonal = y < 4 && (x == y || x == 3 - y);
                EXPECT_EQ(diagonal ? red : white, PixelAt(x, y, bits)) << x << "," << y;
            }
        }
        mBuffer->Release();
        mBuffer = nullptr;
    }
}

TEST_F(MissingTextureTest, NameRunsAcrossEachLineShiftedTwoCharactersALine)
{
    const cTestPixelFormat format(32);
    Make(20, 10, 32);
    cMeasuringFont* const font = new cMeasuringFont(2, 5);
    font->AddRef();
    PaintMissingTextureWithFont(mBuffer, &format, "door", font);
    const uint32_t black = 0xff000000u;
    const uint32_t blue = 0xff0000ffu;
    const std::vector<sDrawCall> expected = {
        {0, 0, "door", black}, {8, 0, "door", blue}, {16, 0, "door", black},
        {0, 5, "or", black},   {4, 5, "door", blue}, {12, 5, "door", black},
    };
    EXPECT_EQ(expected, font->mCalls);
    font->Release();
}

TEST_F(MissingTextureTest, FontThatMeasuresNothingDrawsNoText)
{
    const cTestPixelFormat format(32);
    Make(8, 8, 32);
    for (const auto& measures : {std::make_pair(0, 5), std::make_pair(2, 0)}) {
        cMeasuringFont* const font = new cMeasuringFont(measures.first, measures.second);
        font->AddRef();
        PaintMissingTextureWithFont(mBuffer, &format, "door", font);
        EXPECT_TRUE(font->mCalls.empty());
        font->Release();
    }
    EXPECT_EQ(0xffff0000u, PixelAt(0, 0, 32));
    EXPECT_EQ(0xffffffffu, PixelAt(1, 0, 32));
}

TEST_F(MissingTextureTest, WithoutAFontSystemOnlyTheBackgroundIsPainted)
{
    const cTestPixelFormat format(32);
    Make(3, 3, 32);
    PaintMissingTexture(mBuffer, &format, "door");
    EXPECT_EQ(0xffff0000u, PixelAt(1, 1, 32));
    EXPECT_EQ(0xffffffffu, PixelAt(1, 0, 32));
    PaintMissingTexture(nullptr, &format, "door");
}
