// Layer surfaces on the emulated Direct3D under Mesa's software GL: creation,
// locks, memory figures and copies between pools.

#include "YXFrame/Graphic/YXGraphic4/Win32/source/YXGraphic4SurfaceDX.h"
#include "YXFrame/Graphic/YXGraphic4/tests/YXDeviceDXTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace nYXGraphic4;
using namespace nGraphic4Test;

class SurfaceDX : public DeviceDX {
protected:
    void SetUp() override
    {
        mRecording = new cRecordingDirect3D();
        mRecording->AddRef();
        DeviceDX::SetUp();
        GraphicSystem().direct3D = mRecording;
        ASSERT_TRUE(mDevice->SetParameters(Windowed()));
        mD3D = mRecording->last;
        ASSERT_NE(mD3D, nullptr);
    }

    void TearDown() override
    {
        for (cIYXUnknown* const surface : mMade) {
            surface->Release();
        }
        DeviceDX::TearDown();
        mRecording->Release();
    }

    static const cIPixelFormat* Format(D3DFORMAT code) { return GetPixelFormatsManagerDX()->GetPixelFormat(code); }

    // An image surface of the kind, released with the test.
    cImageSurfaceDX* Image(uint32_t width, uint32_t height, D3DFORMAT format, uint32_t kind)
    {
        auto* const surface = static_cast<cImageSurfaceDX*>(static_cast<cIImageSurface*>(cImageSurfaceDX::Create()));
        surface->AddRef();
        mMade.push_back(static_cast<cIImageSurface*>(surface));
        EXPECT_TRUE(surface->Init(mDevice, width, height, Format(format), kind));
        return surface;
    }

    cRenderTargetDX* Target(uint32_t width, uint32_t height)
    {
        auto* const surface = static_cast<cRenderTargetDX*>(static_cast<cIRenderTarget*>(cRenderTargetDX::Create()));
        surface->AddRef();
        mMade.push_back(static_cast<cIRenderTarget*>(surface));
        EXPECT_TRUE(surface->Init(mDevice, width, height, Format(D3DFMT_A8R8G8B8), D3DMULTISAMPLE_NONE, 0));
        return surface;
    }

    // Clears a render target with a colour word 0xRRGGBBAA.
    void ClearTarget(cRenderTargetDX* target, D3DCOLOR color)
    {
        IDirect3DSurface9* previous = nullptr;
        ASSERT_EQ(mD3D->GetRenderTarget(0, &previous), D3D_OK);
        ASSERT_EQ(mD3D->SetRenderTarget(0, target->Direct3DSurface()), D3D_OK);
        ASSERT_EQ(mD3D->Clear(0, nullptr, D3DCLEAR_TARGET, color, 1.0f, 0), D3D_OK);
        ASSERT_EQ(mD3D->SetRenderTarget(0, previous), D3D_OK);
        previous->Release();
    }

    static uint32_t PixelAt(cILockableSurface* surface, int32_t x, int32_t y)
    {
        cScopedSurfaceLock lock;
        surface->LockRect(lock, x, y, 1, 1, true);
        uint32_t pixel = 0;
        std::memcpy(&pixel, lock.bits, sizeof pixel);
        return pixel;
    }

    static void Fill(cILockableSurface* surface, uint8_t value)
    {
        cScopedSurfaceLock lock;
        surface->Lock(lock, false);
        for (int32_t row = 0; row < lock.rowCount; ++row) {
            std::memset(lock.bits + row * lock.pitch, value, static_cast<size_t>(lock.rowBytes));
        }
    }

    cRecordingDirect3D* mRecording = nullptr;
    cRecordingD3DDevice* mD3D = nullptr;
    std::vector<cIYXUnknown*> mMade;
};

TEST_F(SurfaceDX, LockRectClipsToTheSurfaceAndAnEmptyRectLocksNothing)
{
    cImageSurfaceDX* const image = Image(16, 16, D3DFMT_A8R8G8B8, 1);
    {
        cScopedSurfaceLock lock;
        image->LockRect(lock, -4, -4, 8, 8, false);
        EXPECT_EQ(lock.surface, static_cast<cILockableSurface*>(image));
        EXPECT_EQ(lock.left, 0);
        EXPECT_EQ(lock.top, 0);
        EXPECT_EQ(lock.right, 4);
        EXPECT_EQ(lock.bottom, 4);
        EXPECT_EQ(lock.rowBytes, 16);
        EXPECT_EQ(lock.rowCount, 4);
        EXPECT_NE(lock.bits, nullptr);
        EXPECT_EQ(image->GetLockCount(), 1);

        cScopedSurfaceLock outside;
        image->LockRect(outside, 20, 0, 4, 4, false);
        EXPECT_EQ(outside.surface, nullptr);
        EXPECT_EQ(outside.bits, nullptr);
        EXPECT_EQ(image->GetLockCount(), 1);
        // Giving back an empty record changes nothing.
        image->Unlock(outside);
        EXPECT_EQ(image->GetLockCount(), 1);
    }
    // The record gave its lock back when it went.
    EXPECT_EQ(image->GetLockCount(), 0);
}

TEST_F(SurfaceDX, ALockOfACompressedSurfaceCountsRowsOfBlocks)
{
    cImageSurfaceDX* const image = Image(64, 64, D3DFMT_DXT1, 1);
    cScopedSurfaceLock lock;
    image->Lock(lock, true);
    EXPECT_EQ(lock.rowBytes, 128);
    EXPECT_EQ(lock.rowCount, 16);
    EXPECT_EQ(lock.right, 64);
}

TEST_F(SurfaceDX, CreationKindsPoolsAndFailures)
{
    cImageSurfaceDX* const video = Image(8, 8, D3DFMT_A8R8G8B8, 0);
    cImageSurfaceDX* const system = Image(8, 8, D3DFMT_A8R8G8B8, 1);
    cImageSurfaceDX* const scratch = Image(8, 8, D3DFMT_A8R8G8B8, 2);
    EXPECT_EQ(video->GetPool(), uint32_t{D3DPOOL_DEFAULT});
    EXPECT_EQ(system->GetPool(), uint32_t{D3DPOOL_SYSTEMMEM});
    EXPECT_EQ(scratch->GetPool(), uint32_t{D3DPOOL_SCRATCH});
    EXPECT_FALSE(video->SurvivesDeviceLoss());
    EXPECT_TRUE(system->SurvivesDeviceLoss());
    EXPECT_TRUE(scratch->IsValidForDevice());
    EXPECT_EQ(system->GetWidth(), 8u);
    EXPECT_EQ(system->GetPixelFormat(), Format(D3DFMT_A8R8G8B8));
    EXPECT_EQ(system->GetSurfaceFlags(), kSurfaceLockable);

    // A kind past 3 names no pool.
    auto* const unknown = static_cast<cImageSurfaceDX*>(static_cast<cIImageSurface*>(cImageSurfaceDX::Create()));
    unknown->AddRef();
    EXPECT_FALSE(unknown->Init(mDevice, 8, 8, Format(D3DFMT_A8R8G8B8), 4));
    EXPECT_FALSE(unknown->HasDeviceObject());

    // An invalid call is thrown; other failures answer false.
    mD3D->offscreenFailure = D3DERR_INVALIDCALL;
    EXPECT_THROW(unknown->Init(mDevice, 8, 8, Format(D3DFMT_A8R8G8B8), 1), nJBGraphic4::cD3DException);
    mD3D->offscreenFailure = D3DERR_OUTOFVIDEOMEMORY;
    EXPECT_FALSE(unknown->Init(mDevice, 8, 8, Format(D3DFMT_A8R8G8B8), 1));
    mD3D->offscreenFailure = D3D_OK;

    // Memory: the object and, outside video memory, the pixels.
    EXPECT_EQ(system->GetMemoryUsage(), sizeof(cImageSurfaceDX) + 8 * 8 * 4);
    EXPECT_EQ(video->GetMemoryUsage(), sizeof(cImageSurfaceDX));
    EXPECT_EQ(video->GetVideoMemoryUsage(), 8u * 8 * 4);
    EXPECT_EQ(system->GetVideoMemoryUsage(), 0u);

    // Shutting down unbinds; the surface can be made again.
    system->Shutdown();
    EXPECT_FALSE(system->HasDeviceObject());
    EXPECT_EQ(system->GetWidth(), 0u);
    EXPECT_TRUE(system->Init(mDevice, 4, 4, Format(D3DFMT_A8R8G8B8), 1));
    unknown->Release();
}

TEST(SurfaceSamples, MultisamplingCountsSamplesPerPixel)
{
    const struct {
        uint32_t type;
        uint32_t quality;
        uint32_t samples;
    } cases[] = {{D3DMULTISAMPLE_NONE, 0, 1}, {D3DMULTISAMPLE_NONMASKABLE, 0, 2}, {D3DMULTISAMPLE_NONMASKABLE, 1, 4},
                 {4, 0, 4}, {8, 2, 8}};
    for (const auto& test : cases) {
        EXPECT_EQ(SurfaceSampleCount(test.type, test.quality), test.samples) << test.type << " " << test.quality;
    }
}

TEST_F(SurfaceDX, QueryInterfaceAnswersEachKindsIdsAndTheDirect3DSurfaceUncounted)
{
    cRenderTargetDX* const target = Target(16, 16);
    IDirect3DSurface9* const d3dSurface = target->Direct3DSurface();
    d3dSurface->AddRef();
    const ULONG before = d3dSurface->Release();
    void* out = nullptr;
    ASSERT_TRUE(target->QueryInterface(kIID_RawSurface, &out));
    EXPECT_EQ(out, d3dSurface);
    d3dSurface->AddRef();
    EXPECT_EQ(d3dSurface->Release(), before);

    const struct {
        uint32_t iid;
        bool answered;
    } cases[] = {{1, true},
                 {kIID_cIAllocDeviceResource, true},
                 {kIID_cIDeviceResource, true},
                 {kIID_cISurface, true},
                 {kIID_cIRenderTarget, true},
                 {kIID_cISurfaceDX, true},
                 {kIID_cILockableSurface, false},
                 {kIID_cIImageSurface, false},
                 {0x12345678, false}};
    for (const auto& test : cases) {
        void* face = nullptr;
        EXPECT_EQ(target->QueryInterface(test.iid, &face), test.answered) << std::hex << test.iid;
        if (face) {
            static_cast<cIYXUnknown*>(static_cast<cIRenderTarget*>(target))->Release();
        }
    }
    EXPECT_FALSE(target->QueryInterface(kIID_cISurface, nullptr));
}

TEST_F(SurfaceDX, ARenderTargetCopiedWholeIntoSystemMemoryIsReadBackAndAPartIsReadThroughATwin)
{
    cRenderTargetDX* const target = Target(64, 48);
    ClearTarget(target, 0xFF0000FF);
    cImageSurfaceDX* const image = Image(64, 48, D3DFMT_A8R8G8B8, 1);

    const uint32_t creationsBefore = mD3D->offscreenCreations;
    EXPECT_TRUE(image->CopySurface(target));
    EXPECT_EQ(mD3D->renderTargetReads, 1u);
    EXPECT_EQ(mD3D->offscreenCreations, creationsBefore);
    EXPECT_EQ(PixelAt(image, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(image, 63, 47), 0xFFFF0000u);

    Fill(image, 0);
    ClearTarget(target, 0x00FF00FF);
    EXPECT_TRUE(image->CopyRect(POINT{2, 3}, target, RECT{0, 0, 8, 8}));
    EXPECT_EQ(mD3D->renderTargetReads, 2u);
    EXPECT_EQ(mD3D->offscreenCreations, creationsBefore + 1);
    EXPECT_EQ(PixelAt(image, 2, 3), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(image, 9, 10), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(image, 10, 10), 0u);
    EXPECT_EQ(PixelAt(image, 1, 3), 0u);
}

TEST_F(SurfaceDX, CopiesClipAndRefuseFormatsThatLayOutRowsDifferently)
{
    cImageSurfaceDX* const source = Image(8, 8, D3DFMT_A8R8G8B8, 1);
    cImageSurfaceDX* const destination = Image(8, 8, D3DFMT_A8R8G8B8, 1);
    Fill(source, 0x5A);
    Fill(destination, 0);

    // Wholly outside the source: done, nothing copied.
    EXPECT_TRUE(destination->CopyRect(POINT{0, 0}, source, RECT{9, 0, 12, 4}));
    EXPECT_TRUE(destination->CopyRect(POINT{0, 0}, source, RECT{-8, -8, -1, -1}));
    EXPECT_EQ(PixelAt(destination, 0, 0), 0u);

    // A point left of and above the destination moves the source edges.
    EXPECT_TRUE(destination->CopyRect(POINT{-2, -2}, source, RECT{0, 0, 4, 4}));
    EXPECT_EQ(PixelAt(destination, 0, 0), 0x5A5A5A5Au);
    EXPECT_EQ(PixelAt(destination, 1, 1), 0x5A5A5A5Au);
    EXPECT_EQ(PixelAt(destination, 2, 2), 0u);

    // A copy running past the destination is cut at its edge.
    EXPECT_TRUE(destination->CopyRect(POINT{6, 6}, source, RECT{0, 0, 8, 8}));
    EXPECT_EQ(PixelAt(destination, 7, 7), 0x5A5A5A5Au);

    // Two bytes a pixel cannot take four-byte rows: refused, nothing written.
    cImageSurfaceDX* const narrow = Image(8, 8, D3DFMT_R5G6B5, 1);
    Fill(narrow, 0x11);
    EXPECT_FALSE(narrow->CopySurface(source));
    cScopedSurfaceLock lock;
    narrow->Lock(lock, true);
    for (int32_t row = 0; row < lock.rowCount; ++row) {
        for (int32_t column = 0; column < lock.rowBytes; ++column) {
            ASSERT_EQ(lock.bits[row * lock.pitch + column], 0x11) << row << " " << column;
        }
    }
}

TEST_F(SurfaceDX, TheDeviceKeepsItsBuffersAsLayerSurfaces)
{
    cISurface* const back = mDevice->GetBackBuffer(0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetWidth(), 64u);
    EXPECT_EQ(back->GetHeight(), 48u);
    EXPECT_EQ(back->GetSurfaceFlags(), kSurfaceRenderTarget);
    cISurface* const depth = mDevice->GetDepthStencilSurface();
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->GetSurfaceFlags(), kSurfaceDepthStencil);
    // The device state's render target 0 is the back buffer.
    EXPECT_EQ(mDevice->GetDeviceState()->GetRenderTarget0(), back);
}

TEST_F(SurfaceDX, AStretchOntoAnOverhangingRectangleCopiesTheVisiblePartInProportion)
{
    cRenderTargetDX* const target = Target(64, 48);
    cISurface* const back = mDevice->GetBackBuffer(0);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->StretchCopyRect(RECT{-32, -24, 96, 72}, target, RECT{0, 0, 64, 48}));
    ASSERT_EQ(mD3D->stretches.size(), 1u);
    const RECT source = mD3D->stretches[0].first;
    const RECT destination = mD3D->stretches[0].second;
    EXPECT_EQ((std::vector<LONG>{source.left, source.top, source.right, source.bottom}),
              (std::vector<LONG>{16, 12, 48, 36}));
    EXPECT_EQ((std::vector<LONG>{destination.left, destination.top, destination.right, destination.bottom}),
              (std::vector<LONG>{0, 0, 64, 48}));
    // Nothing of a copy wholly outside the destination remains: done, with
    // nothing sent.
    EXPECT_TRUE(back->StretchCopyRect(RECT{64, 0, 128, 48}, target, RECT{0, 0, 64, 48}));
    EXPECT_EQ(mD3D->stretches.size(), 1u);
}

} // namespace
