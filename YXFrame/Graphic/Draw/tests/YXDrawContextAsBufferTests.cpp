#include "YXFrame/Graphic/Draw/YXDrawContextAsBuffer.h"
#include "YXFrame/Graphic/Draw/YXGraphicSystemInterfaces.h"
#include "YXFrame/Graphic/Draw/tests/DrawTestSupport.h"

#include <gtest/gtest.h>

using namespace nDrawTest;

namespace {

// A graphic system that makes plain buffers and keeps the last one.
class cGraphicSystemDouble : public cJBUnknownT<cJBCountOf<cJBSystemService>, cIYXGraphicSystem> {
public:
    cGraphicSystemDouble() : cJBUnknownT(kYXGraphicSystemServiceID, 1499998) {}

    bool CreateBuffer(cIYXBuffer** out) override
    {
        cIYXBuffer* const buffer = new cYXBuffer();
        buffer->AddRef();
        last = buffer;
        *out = buffer;
        return true;
    }
    sYXColorType GetScreenColorType() override { return sYXColorType{kYXColorTypeRGB565, 16}; }
    void MapColor(uint32_t* out, uint8_t, uint8_t, uint8_t) override { *out = 0; }
    bool UnmapColor(uint32_t, uint8_t* r, uint8_t* g, uint8_t* b) override
    {
        *r = *g = *b = 0;
        return true;
    }

    cJBAutoRefCount<cIYXBuffer> last;
};

// A draw-context buffer made by the draw system, with its buffer underneath.
struct cContextBuffer : cDrawSystemFixture {
    explicit cContextBuffer(int32_t colorType, int32_t size = 16)
    {
        graphicSystem = new cGraphicSystemDouble();
        frameWork.AddSystemService(graphicSystem);
        cIYXBuffer* made = nullptr;
        if (system->CreateDrawContextBuffer(&made, size, size, colorType)) {
            buffer = made;
            made->Release();
            buffer->QueryInterface(kIID_cIYXDrawContextAsBuffer, reinterpret_cast<void**>(&asBuffer));
            asBuffer->Release(); // the test keeps the buffer's reference
        }
        underlying = graphicSystem->last;
        underlying->FillAll(0, nullptr);
    }

    ~cContextBuffer()
    {
        buffer = nullptr;
        underlying = nullptr;
        graphicSystem->last = nullptr;
    }

    cGraphicSystemDouble* graphicSystem = nullptr;
    cJBAutoRefCount<cIYXBuffer> buffer;
    cIYXDrawContextAsBuffer* asBuffer = nullptr;
    cJBAutoRefCount<cIYXBuffer> underlying;
};

} // namespace

TEST(DrawContextAsBuffer, ThickVerticalLineIsAFilledRectangle)
{
    cContextBuffer b(kYXColorTypeARGB1555);
    ASSERT_TRUE(b.buffer);
    EXPECT_EQ(b.buffer->MapRGB(0, 0, 0), 0x8000u);
    EXPECT_EQ(b.buffer->MapRGB(255, 0, 0), 0xFC00u);
    cIYXDrawContext* const context = b.asBuffer->BeginDraw();
    ASSERT_NE(context, nullptr);
    EXPECT_FALSE(context->IsSuspended());
    EXPECT_TRUE(b.buffer->DrawLine(5, 2, 5, 9, 0xFC00, 3));
    b.asBuffer->EndDraw();
    EXPECT_TRUE(context->IsSuspended());
    EXPECT_FALSE(b.underlying->IsLocked());
    b.underlying->Lock(kYXBufferLockRead);
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
            const bool inside = x >= 5 && x < 8 && y >= 2 && y < 9;
            ASSERT_EQ(PixelAt(b.underlying, x, y), inside ? 0xFC00u : 0u) << x << "," << y;
        }
    }
    b.underlying->Unlock(kYXBufferLockRead);
}

TEST(DrawContextAsBuffer, MapAndUnmapByColourType)
{
    const struct {
        int32_t colorType;
        uint32_t black;
        uint32_t pixel;
        uint32_t argb;
    } cases[] = {
        {kYXColorTypeARGB1555, 0x8000, 0x8000, 0xFF000000},
        {kYXColorTypeXRGB1555, 0x8000, 0x7C00, 0xFFFF0000},
        {kYXColorTypeRGB565, 0, 0x07E0, 0xFF00FF00},
        {kYXColorTypeARGB4444, 0xF000, 0x000F, 0xFF0000FF},
        {kYXColorTypeARGB8888, 0xFF000000, 0x00123456, 0xFF123456},
    };
    for (const auto& c : cases) {
        cContextBuffer b(c.colorType);
        ASSERT_TRUE(b.buffer);
        cYXDrawContextAsBuffer* const object =
            static_cast<cYXDrawContextAsBuffer*>(static_cast<cIYXBuffer*>(b.buffer));
        EXPECT_EQ(b.buffer->MapRGB(0, 0, 0), c.black) << c.colorType;
        EXPECT_EQ(object->PixelToARGB(c.pixel), c.argb) << c.colorType;
        uint8_t r = 1, g = 1, bl = 1;
        EXPECT_TRUE(b.buffer->UnmapRGB(c.pixel, &r, &g, &bl));
        EXPECT_EQ((static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | bl, c.argb & 0xFFFFFF);
        EXPECT_EQ(b.buffer->MapRGBA(1, 2, 3, 4), 0u);
    }
}

TEST(DrawContextAsBuffer, NestedLocksAttachOnceAndDetachAtTheLast)
{
    cContextBuffer b(kYXColorTypeRGB565);
    ASSERT_TRUE(b.buffer);
    EXPECT_FALSE(b.buffer->IsLocked());
    ASSERT_TRUE(b.buffer->Lock(kYXBufferLockWrite));
    ASSERT_TRUE(b.buffer->Lock(kYXBufferLockWrite));
    EXPECT_NE(b.buffer->GetBits(), nullptr);
    EXPECT_EQ(b.buffer->GetPitch(), b.underlying->GetPitch());
    b.buffer->Unlock(kYXBufferLockWrite);
    EXPECT_TRUE(b.underlying->IsLocked());
    b.buffer->Unlock(kYXBufferLockWrite);
    EXPECT_FALSE(b.underlying->IsLocked());
    EXPECT_FALSE(b.buffer->IsLocked());
    EXPECT_TRUE(b.buffer->Unlock(kYXBufferLockWrite)) << "an unbalanced unlock changes nothing";
    EXPECT_FALSE(b.buffer->IsLocked());
}

TEST(DrawContextAsBuffer, GetDrawContextAttachesSuspended)
{
    cContextBuffer b(kYXColorTypeRGB565);
    ASSERT_TRUE(b.buffer);
    cIYXDrawContext* const context = b.asBuffer->GetDrawContext();
    EXPECT_TRUE(context->HasTarget());
    EXPECT_TRUE(context->IsSuspended());
    EXPECT_FALSE(b.underlying->IsLocked());
}

TEST(DrawContextAsBuffer, PixelsFillsAndCopiesGoThroughTheContext)
{
    cContextBuffer b(kYXColorTypeRGB565, 8);
    ASSERT_TRUE(b.buffer);
    b.asBuffer->BeginDraw();
    b.buffer->SetPixel(1, 1, 0x1234);
    EXPECT_EQ(b.buffer->GetPixel(1, 1), 0x1234u);
    const sYXRect clip = {0, 0, 2, 8};
    b.buffer->FillRect(0xFFFF, 0, 4, 8, 5, &clip);
    EXPECT_EQ(b.buffer->GetPixel(1, 4), 0xFFFFu);
    EXPECT_EQ(b.buffer->GetPixel(2, 4), 0u);

    // A copy takes the destination's size from the source's left and top.
    const cJBAutoRefCount<cIYXBuffer> source = MakeBuffer(4, 4, kYXColorTypeRGB565);
    source->FillAll(0x07E0, nullptr);
    EXPECT_TRUE(b.buffer->Blit(source, sYXRect{2, 2, 3, 3}, sYXRect{6, 6, 8, 8}, nullptr));
    EXPECT_EQ(b.buffer->GetPixel(7, 7), 0x07E0u);
    b.asBuffer->EndDraw();
    // Read while unlocked: read-only access for the one read.
    EXPECT_EQ(b.buffer->GetPixel(7, 7), 0x07E0u);
    EXPECT_FALSE(b.underlying->IsLocked());
}

TEST(DrawContextAsBuffer, ShaderColourAndColourKey)
{
    cContextBuffer b(kYXColorTypeRGB565);
    ASSERT_TRUE(b.buffer);
    cIYXBufferShader* shader = nullptr;
    ASSERT_TRUE(b.buffer->QueryInterface(kIID_cIYXBufferShader, reinterpret_cast<void**>(&shader)));
    uint8_t r, g, bl, a;
    EXPECT_FALSE(shader->GetColor(&r, &g, &bl, &a));
    shader->SetColor(255, 255, 255, 255);
    EXPECT_FALSE(shader->GetColor(&r, &g, &bl, &a)) << "all four 0xFF is no tint";
    shader->SetColor(1, 2, 3, 4);
    ASSERT_TRUE(shader->GetColor(&r, &g, &bl, &a));
    EXPECT_EQ(a, 4);
    shader->Release();

    EXPECT_FALSE(b.buffer->HasColorKey());
    b.buffer->SetColorKey(0x1234);
    EXPECT_TRUE(b.buffer->HasColorKey());
    uint32_t key = 0;
    EXPECT_TRUE(b.underlying->GetColorKey(&key));
    EXPECT_EQ(key, 0x1234u);
    b.buffer->SetPixel(0, 0, 0x1234); // detached: draws nothing
    EXPECT_FALSE(b.buffer->IsColorKeyPixel(0, 0));
    b.asBuffer->BeginDraw();
    b.buffer->SetPixel(0, 0, 0x1234);
    b.asBuffer->EndDraw();
    EXPECT_TRUE(b.buffer->IsColorKeyPixel(0, 0));
    EXPECT_FALSE(b.buffer->IsColorKeyPixel(1, 0));
    EXPECT_FALSE(b.buffer->IsColorKeyPixel(16, 0));
    b.buffer->ClearColorKey();
    EXPECT_FALSE(b.buffer->HasColorKey());
    EXPECT_FALSE(b.buffer->IsColorKeyPixel(0, 0));
}

TEST(DrawContextAsBuffer, RefusesPixelsOfItsOwnAndPassesOtherInterfacesOn)
{
    cContextBuffer b(kYXColorTypeRGB565);
    ASSERT_TRUE(b.buffer);
    EXPECT_FALSE(b.buffer->Init(4, 4, kYXColorTypeRGB565, 16));
    EXPECT_TRUE(b.buffer->IsInitialized());
    EXPECT_EQ(b.buffer->GetMemorySize(), 0);
    EXPECT_EQ(b.buffer->GetBytesPerPixel(), 2);
    int32_t typeAndBits[2] = {};
    b.buffer->GetColorTypeAndBits(typeAndBits);
    EXPECT_EQ(typeAndBits[0], kYXColorTypeRGB565);
    EXPECT_EQ(typeAndBits[1], 16);
    void* aggregate = nullptr;
    ASSERT_TRUE(b.buffer->QueryInterface(kIID_cIYXAggregate, &aggregate));
    static_cast<cIYXUnknown*>(aggregate)->Release();
    void* nothing = nullptr;
    EXPECT_FALSE(b.buffer->QueryInterface(0x12345678, &nothing));
}
