// Surfaces seen as framework buffers: formats, pixel access inside and
// outside the lock, colour mapping, and the lock held for the view's life.

#include "YXFrame/Graphic/YXGraphic4/YXBufferViews.h"
#include "YXFrame/Graphic/JBGraphic4Common/JBMemBlockTexture.h"
#include "YXFrame/Graphic/YXGraphic4/Win32/source/YXGraphic4TextureDX.h"
#include "YXFrame/Graphic/YXGraphic4/tests/YXDeviceDXTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace nYXGraphic4;
using namespace nGraphic4Test;
using nJBGraphic4::cSurfaceLockAsYXBuffer;

const cIPixelFormat* ViewFormat(D3DFORMAT code)
{
    return GetPixelFormatsManagerDX()->GetPixelFormat(code);
}

// A block of memory of the format shown as a lockable surface, and a view
// over it; both released with the fixture.
class cMemoryView {
public:
    cMemoryView(D3DFORMAT format, int32_t width, int32_t height, int32_t bytesPerPixel)
        : bytes(static_cast<size_t>(width * height * bytesPerPixel), 0xEE),
          surface(new nJBGraphic4::cMemBlockAsSurface(bytes.data(), ViewFormat(format), width, height,
                                                      width * bytesPerPixel))
    {
        surface->AddRef();
        view = new cSurfaceLockAsYXBuffer(surface);
        view->AddRef();
    }
    cMemoryView(const cMemoryView&) = delete;
    cMemoryView& operator=(const cMemoryView&) = delete;
    ~cMemoryView()
    {
        view->Release();
        surface->Release();
    }

    std::vector<uint8_t> bytes;
    nJBGraphic4::cMemBlockAsSurface* surface;
    cSurfaceLockAsYXBuffer* view;
};

TEST(BufferViews, ColourTypesFollowThePixelFormat)
{
    const struct {
        D3DFORMAT format;
        int32_t bytesPerPixel;
        int32_t colorType;
        int32_t bits;
        int32_t pixelSize;
    } cases[] = {
        {D3DFMT_A8R8G8B8, 4, 9, 32, 4}, {D3DFMT_X8R8G8B8, 4, 8, 32, 4}, {D3DFMT_R5G6B5, 2, 5, 16, 2},
        {D3DFMT_X1R5G5B5, 2, 4, 16, 2}, {D3DFMT_A1R5G5B5, 2, 6, 16, 2}, {D3DFMT_A4R4G4B4, 2, 7, 16, 2},
        {D3DFMT_A8, 1, 2, 8, 1},        {D3DFMT_DXT1, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        cMemoryView memory(c.format, 8, 4, c.bytesPerPixel);
        const sYXColorType type = memory.view->GetColorType();
        EXPECT_EQ(type.colorType, c.colorType);
        EXPECT_EQ(type.bitsPerPixel, c.bits);
        EXPECT_EQ(memory.view->GetBytesPerPixel(), c.pixelSize);
        int32_t pair[2] = {-1, -1};
        memory.view->GetColorTypeAndBits(pair);
        EXPECT_EQ(pair[0], c.colorType);
    }
}

TEST(BufferViews, PixelsAreReadAndWrittenInTheirWidthOnlyInsideTheLock)
{
    cMemoryView packed(D3DFMT_R8G8B8, 4, 2, 3);
    packed.view->SetPixel(1, 1, 0x99123456);
    const size_t at = (1 * 4 + 1) * 3;
    EXPECT_EQ(packed.bytes[at], 0x56);
    EXPECT_EQ(packed.bytes[at + 1], 0x34);
    EXPECT_EQ(packed.bytes[at + 2], 0x12);
    EXPECT_EQ(packed.bytes[at + 3], 0xEE);
    EXPECT_EQ(packed.view->GetPixel(1, 1), 0x123456u);

    // Outside the locked rectangle nothing is read or written.
    const std::vector<uint8_t> before = packed.bytes;
    for (const auto& point : {std::pair<int32_t, int32_t>{4, 0}, {0, 2}, {-1, 0}, {0, -1}, {INT32_MAX, INT32_MAX}}) {
        packed.view->SetPixel(point.first, point.second, 0);
        EXPECT_EQ(packed.view->GetPixel(point.first, point.second), 0u);
    }
    EXPECT_EQ(packed.bytes, before);

    // A compressed format has no pixel size: nothing is read.
    cMemoryView compressed(D3DFMT_DXT1, 8, 8, 1);
    EXPECT_EQ(compressed.view->GetPixel(0, 0), 0u);
}

TEST(BufferViews, ColoursMapThroughThePackedLayoutAndOtherFormatsHaveNone)
{
    cMemoryView rgb565(D3DFMT_R5G6B5, 4, 4, 2);
    EXPECT_EQ(rgb565.view->MapRGB(255, 0, 0), 0xF800u);
    uint8_t r = 0;
    uint8_t g = 9;
    uint8_t b = 9;
    EXPECT_TRUE(rgb565.view->UnmapRGB(0xF800, &r, &g, &b));
    EXPECT_EQ(r, 31);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 0);

    cMemoryView compressed(D3DFMT_DXT1, 8, 8, 1);
    EXPECT_EQ(compressed.view->MapRGB(255, 255, 255), 0u);
    r = g = b = 7;
    EXPECT_FALSE(compressed.view->UnmapRGB(0xFFFF, &r, &g, &b));
    EXPECT_EQ(r, 7);
}

TEST(BufferViews, TheBoundsPointerIsSharedByEveryView)
{
    cMemoryView first(D3DFMT_A8, 8, 4, 1);
    cMemoryView second(D3DFMT_A8, 3, 2, 1);
    const sYXRect* const shared = first.view->GetRectRef();
    EXPECT_EQ(shared->right, 8);
    second.view->GetRectRef();
    EXPECT_EQ(shared->right, 3);
    EXPECT_EQ(shared->bottom, 2);
    // The stub answers nothing of its own.
    EXPECT_FALSE(first.view->Init(4, 4, 9, 32));
    EXPECT_FALSE(first.view->Fill(0, nullptr, nullptr));
    EXPECT_EQ(first.view->GetMemorySize(), 0);
}

class BufferViewsDX : public DeviceDX {
protected:
    void SetUp() override
    {
        mRecording = new cRecordingDirect3D();
        mRecording->AddRef();
        DeviceDX::SetUp();
        GraphicSystem().direct3D = mRecording;
        ASSERT_TRUE(mDevice->SetParameters(Windowed()));
    }

    void TearDown() override
    {
        DeviceDX::TearDown();
        mRecording->Release();
    }

    cRecordingDirect3D* mRecording = nullptr;
};

TEST_F(BufferViewsDX, AViewOverATextureLevelHoldsOneLockForItsLife)
{
    auto* const texture = static_cast<cTextureDX*>(static_cast<cITexture*>(cTextureDX::Create()));
    static_cast<cITexture*>(texture)->AddRef();
    ASSERT_TRUE(texture->Init(mDevice, 32, 16, ViewFormat(D3DFMT_A8R8G8B8), 1, 1.0f, 2));
    cILockableSurface* const level = texture->GetLockableSurface(0);
    ASSERT_NE(level, nullptr);
    {
        auto* const view = new cSurfaceLockAsYXBuffer(level);
        view->AddRef();
        EXPECT_EQ(level->GetLockCount(), 1);
        EXPECT_EQ(view->GetWidth(), 32);
        EXPECT_EQ(view->GetHeight(), 16);
        EXPECT_EQ(view->GetColorType().colorType, 9);
        EXPECT_EQ(view->GetColorType().bitsPerPixel, 32);
        EXPECT_EQ(view->GetBytesPerPixel(), 4);
        EXPECT_GE(view->GetPitch(), 32 * 4);
        EXPECT_TRUE(view->IsInitialized());
        // The view's own lock calls leave the surface alone.
        EXPECT_TRUE(view->Lock(kYXBufferLockWrite));
        EXPECT_TRUE(view->Unlock(kYXBufferLockWrite));
        EXPECT_EQ(level->GetLockCount(), 1);
        view->SetPixel(31, 15, 0x80112233);
        EXPECT_EQ(view->GetPixel(31, 15), 0x80112233u);
        // Just past the first row: without the bounds it would land on
        // the next row's first pixel.
        view->SetPixel(0, 1, 0x01020304);
        view->SetPixel(32, 0, 0x12345678);
        EXPECT_EQ(view->GetPixel(0, 1), 0x01020304u);
        EXPECT_EQ(view->GetPixel(32, 0), 0u);
        view->Release();
    }
    EXPECT_EQ(level->GetLockCount(), 0);
    static_cast<cITexture*>(texture)->Release();
}

} // namespace
