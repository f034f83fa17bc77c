// The layer's 2D and cube textures on the emulated Direct3D: level chains,
// memory figures, shut-down and reuse of the level surfaces, the raw ids.

#include "YXFrame/Graphic/YXGraphic4/Win32/source/YXGraphic4TextureDX.h"
#include "YXFrame/Graphic/YXGraphic4/tests/YXDeviceDXTestFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace nYXGraphic4;
using namespace nGraphic4Test;

class TextureDX : public DeviceDX {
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
        for (cIYXUnknown* const texture : mMade) {
            texture->Release();
        }
        DeviceDX::TearDown();
        mRecording->Release();
    }

    static const cIPixelFormat* Format(D3DFORMAT code) { return GetPixelFormatsManagerDX()->GetPixelFormat(code); }

    // A new, uninitialised texture released with the test.
    cTextureDX* NewTexture()
    {
        auto* const texture = static_cast<cTextureDX*>(static_cast<cITexture*>(cTextureDX::Create()));
        texture->AddRef();
        mMade.push_back(static_cast<cITexture*>(texture));
        return texture;
    }

    cCubeTextureDX* NewCube()
    {
        auto* const texture = static_cast<cCubeTextureDX*>(static_cast<cICubeTexture*>(cCubeTextureDX::Create()));
        texture->AddRef();
        mMade.push_back(static_cast<cICubeTexture*>(texture));
        return texture;
    }

    cRecordingDirect3D* mRecording = nullptr;
    cRecordingD3DDevice* mD3D = nullptr;
    std::vector<cIYXUnknown*> mMade;
};

TEST_F(TextureDX, AFullChainHasALevelSurfacePerLevelAndNoneBeyond)
{
    cTextureDX* const texture = NewTexture();
    ASSERT_TRUE(texture->Init(mDevice, 256, 256, Format(D3DFMT_A8R8G8B8), 0, 1.0f, 2));
    EXPECT_TRUE(texture->HasDeviceObject());
    EXPECT_EQ(texture->GetLevelCount(), 9u);
    EXPECT_EQ(texture->GetWidth(3), 32u);
    ASSERT_NE(texture->GetSurface(8), nullptr);
    EXPECT_EQ(texture->GetSurface(8)->GetWidth(), 1u);
    // Levels at or past the count are not the texture's.
    EXPECT_EQ(texture->GetSurface(9), nullptr);
    EXPECT_EQ(texture->GetISurface(16), nullptr);
    EXPECT_EQ(texture->GetLockableSurface(1000), nullptr);
    EXPECT_EQ(texture->GetPixelFormat(), Format(D3DFMT_A8R8G8B8));
    EXPECT_EQ(texture->GetD3DFormat(), static_cast<uint32_t>(D3DFMT_A8R8G8B8));
    // A managed level is lockable and a level of a texture.
    EXPECT_EQ(texture->GetSurface(0)->GetSurfaceFlags(), kSurfaceTextureLevel | kSurfaceLockable);
    EXPECT_EQ(texture->GetLevelSize(1), 128u * 128u * 4u);
}

TEST_F(TextureDX, MemoryFiguresFollowThePool)
{
    cTextureDX* const managed = NewTexture();
    ASSERT_TRUE(managed->Init(mDevice, 64, 64, Format(D3DFMT_A8R8G8B8), 1, 1.0f, 2));
    EXPECT_EQ(managed->GetMemoryUsage(), sizeof(cTextureDX) + 16384u);
    EXPECT_EQ(managed->GetPool(), static_cast<uint32_t>(D3DPOOL_MANAGED));
    EXPECT_TRUE(managed->SurvivesDeviceLoss());

    cTextureDX* const inDefault = NewTexture();
    ASSERT_TRUE(inDefault->Init(mDevice, 64, 64, Format(D3DFMT_A8R8G8B8), 1, 1.0f, 0));
    EXPECT_EQ(inDefault->GetMemoryUsage(), sizeof(cTextureDX));
    EXPECT_EQ(inDefault->GetVideoMemoryUsage(), 16384u);
    EXPECT_FALSE(inDefault->SurvivesDeviceLoss());
    EXPECT_EQ(inDefault->GetSurface(0)->GetSurfaceFlags(), kSurfaceTextureLevel);

    cTextureDX* const system = NewTexture();
    ASSERT_TRUE(system->Init(mDevice, 64, 64, Format(D3DFMT_A8R8G8B8), 1, 1.0f, 1));
    EXPECT_EQ(system->GetVideoMemoryUsage(), 0u);

    // A kind with no pool is refused.
    cTextureDX* const unknownKind = NewTexture();
    EXPECT_FALSE(unknownKind->Init(mDevice, 64, 64, Format(D3DFMT_A8R8G8B8), 1, 1.0f, 3));
    EXPECT_FALSE(unknownKind->HasDeviceObject());
}

TEST_F(TextureDX, ShutDownLevelsAreEmptyAndTheNextInitReusesThem)
{
    cTextureDX* const texture = NewTexture();
    ASSERT_TRUE(texture->Init(mDevice, 32, 32, Format(D3DFMT_A8R8G8B8), 2, 1.0f, 2));
    cISurface* const first = texture->GetSurface(0);
    cISurface* const second = texture->GetSurface(1);
    ASSERT_NE(first, nullptr);
    texture->Shutdown();
    EXPECT_FALSE(texture->HasDeviceObject());
    EXPECT_EQ(texture->GetLevelCount(), 0u);
    EXPECT_EQ(first->GetWidth(), 0u);
    EXPECT_EQ(first->GetHeight(), 0u);
    EXPECT_FALSE(first->HasDeviceObject());
    EXPECT_EQ(texture->GetDevice(), nullptr);

    ASSERT_TRUE(texture->Init(mDevice, 16, 16, Format(D3DFMT_A8R8G8B8), 2, 1.0f, 0));
    EXPECT_EQ(texture->GetSurface(0), first);
    EXPECT_EQ(texture->GetSurface(1), second);
    EXPECT_EQ(first->GetWidth(), 16u);
    EXPECT_EQ(first->GetSurfaceFlags(), kSurfaceTextureLevel);
    // Made again without a shut-down: the levels are rebound.
    ASSERT_TRUE(texture->Init(mDevice, 8, 8, Format(D3DFMT_A8R8G8B8), 1, 1.0f, 2));
    EXPECT_EQ(first->GetWidth(), 8u);
    EXPECT_EQ(texture->GetSurface(1), nullptr);
    EXPECT_FALSE(second->HasDeviceObject());
}

TEST_F(TextureDX, QueryInterfaceAnswersTheLayerIdsAndTheDirect3DTextureUncounted)
{
    cTextureDX* const texture = NewTexture();
    void* out = &out;
    EXPECT_TRUE(texture->QueryInterface(kIID_RawTexture, &out));
    EXPECT_EQ(out, nullptr);
    EXPECT_FALSE(texture->QueryInterface(kIID_RawTexture, nullptr));
    EXPECT_FALSE(texture->QueryInterface(kIID_cICubeTexture, &out));

    ASSERT_TRUE(texture->Init(mDevice, 16, 16, Format(D3DFMT_A8R8G8B8), 1, 1.0f, 2));
    EXPECT_TRUE(texture->QueryInterface(kIID_RawBaseTexture, &out));
    EXPECT_EQ(out, static_cast<void*>(texture->Direct3DTexture()));
    for (const uint32_t iid : {kIID_cIYXUnknown, kIID_cIDeviceResource, kIID_cIAllocDeviceResource,
                               kIID_cITextureBase, kIID_cITexture, kIID_cITextureBaseDX}) {
        ASSERT_TRUE(texture->QueryInterface(iid, &out)) << std::hex << iid;
        static_cast<cIYXUnknown*>(static_cast<cITextureBase*>(static_cast<cITexture*>(texture)))->Release();
    }
}

TEST_F(TextureDX, OutOfMemoryIsAPlainNoAndOtherFailuresThrow)
{
    cTextureDX* const texture = NewTexture();
    mD3D->textureFailure = static_cast<HRESULT>(0x8876017C);
    EXPECT_FALSE(texture->Init(mDevice, 16, 16, Format(D3DFMT_A8R8G8B8), 1, 1.0f, 2));
    EXPECT_FALSE(texture->HasDeviceObject());
    mD3D->textureFailure = D3DERR_INVALIDCALL;
    EXPECT_THROW(texture->Init(mDevice, 16, 16, Format(D3DFMT_A8R8G8B8), 1, 1.0f, 2), nJBGraphic4::cD3DException);
    EXPECT_FALSE(texture->HasDeviceObject());
}

TEST_F(TextureDX, ARenderTargetTextureHasTargetLevelsAndDefaultBalance)
{
    cTextureDX* const texture = NewTexture();
    ASSERT_TRUE(texture->InitRenderTarget(mDevice, 32, 32, Format(D3DFMT_A8R8G8B8), 1));
    EXPECT_EQ(texture->GetSurface(0)->GetSurfaceFlags(), kSurfaceTextureLevel | kSurfaceRenderTarget);
    EXPECT_EQ(texture->GetPool(), static_cast<uint32_t>(D3DPOOL_DEFAULT));
    EXPECT_FLOAT_EQ(texture->GetBalancePriority(), 1.0f);
    // Outside the managed pool a new balance priority is only stored.
    texture->SetBalancePriority(0.25f);
    EXPECT_FLOAT_EQ(texture->GetBalancePriority(), 0.25f);
}

TEST_F(TextureDX, ACubeKeepsSixFacesOfOneChain)
{
    cCubeTextureDX* const cube = NewCube();
    ASSERT_TRUE(cube->Init(mDevice, 16, Format(D3DFMT_A8R8G8B8), 0, 1.0f, 2));
    EXPECT_EQ(cube->GetLevelCount(), 5u);
    for (uint32_t face = 0; face < 6; ++face) {
        ASSERT_NE(cube->GetSurface(face, 4), nullptr) << face;
        EXPECT_EQ(cube->GetSurface(face, 0)->GetWidth(), 16u);
        EXPECT_NE(cube->GetSurface(face, 0), cube->GetSurface((face + 1) % 6, 0));
    }
    EXPECT_EQ(cube->GetSurface(6, 0), nullptr);
    EXPECT_EQ(cube->GetSurface(0, 5), nullptr);
    // Every face counts in the memory figures.
    EXPECT_EQ(cube->GetLevelSize(0), 16u * 16u * 4u * 6u);
    void* out = nullptr;
    EXPECT_TRUE(cube->QueryInterface(kIID_RawCubeTexture, &out));
    EXPECT_EQ(out, static_cast<void*>(cube->Direct3DTexture()));
    EXPECT_FALSE(cube->QueryInterface(kIID_RawTexture, &out));
}

} // namespace
