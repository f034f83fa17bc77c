#include "YXFrame/Graphic/YXGraphic4/YXDeviceResourceManagerDX.h"
#include "YXFrame/Graphic/YXGraphic4/tests/YXGraphic4TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace nYXGraphic4;
using nGraphic4Test::cTestDevice;

// The Direct3D side of a test texture: only its level of detail is real.
class cTestD3DTexture final : public IDirect3DBaseTexture9 {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetDevice(IDirect3DDevice9**) override { return D3DERR_INVALIDCALL; }
    HRESULT SetPrivateData(REFGUID, const void*, DWORD, DWORD) override { return D3DERR_INVALIDCALL; }
    HRESULT GetPrivateData(REFGUID, void*, DWORD*) override { return D3DERR_INVALIDCALL; }
    HRESULT FreePrivateData(REFGUID) override { return D3DERR_INVALIDCALL; }
    DWORD SetPriority(DWORD) override { return 0; }
    DWORD GetPriority() override { return 0; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD SetLOD(DWORD level) override
    {
        const DWORD old = lod;
        lod = level;
        ++setCount;
        return old;
    }
    DWORD GetLOD() override { return lod; }
    DWORD GetLevelCount() override { return 0; }
    HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE) override { return D3D_OK; }
    D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { return D3DTEXF_NONE; }
    void GenerateMipSubLevels() override {}

    DWORD lod = 0;
    uint32_t setCount = 0;
};

// A square 32-bit texture of full mip chain in a pool.
class cTestTexture final
    : public cJBUnknownT<cJBCountStatic, cJBFace<cITextureBaseDX, kIID_cIYXUnknown, kIID_cIDeviceResource,
                                                 kIID_cIAllocDeviceResource, kIID_cITextureBase, kIID_cITextureBaseDX>> {
public:
    cTestTexture(uint32_t sideIn, uint32_t levelsIn, uint32_t poolIn) : side(sideIn), levels(levelsIn), pool(poolIn) {}

    void Shutdown() override {}
    cIDevice* GetDevice() override { return nullptr; }
    bool HasDeviceObject() override { return true; }
    cIDeviceDX* GetDeviceDX() override { return nullptr; }
    uint32_t GetMemoryUsage() override { return 0; }
    bool SurvivesDeviceLoss() override { return pool != D3DPOOL_DEFAULT; }
    bool IsValidForDevice() override { return true; }
    uint32_t SetPriority(uint32_t) override { return 0; }
    void PreLoad() override {}
    uint32_t GetPool() override { return pool; }
    uint32_t GetVideoMemoryUsage() override
    {
        uint32_t total = 0;
        for (uint32_t level = d3d.lod; level < levels; ++level) {
            total += GetLevelSize(level);
        }
        return total;
    }
    uint32_t GetPriority() override { return 0; }
    void SetBalancePriority(float priorityIn) override { priority = priorityIn; }
    uint32_t GetLevelCount() override { return levels; }
    uint32_t GetWidth(uint32_t level) override { return std::max(side >> level, 1u); }
    uint32_t GetHeight(uint32_t level) override { return std::max(side >> level, 1u); }
    const cIPixelFormat* GetPixelFormat() override { return nullptr; }
    uint32_t GetLOD() override { return d3d.lod; }
    float GetBalancePriority() override { return priority; }
    cIDeviceDX* DeviceDX() override { return nullptr; }
    IDirect3DBaseTexture9* Direct3DTexture() override { return &d3d; }
    uint32_t GetD3DFormat() override { return D3DFMT_A8R8G8B8; }
    uint32_t GetLevelSize(uint32_t level) override { return GetWidth(level) * GetHeight(level) * 4; }

    uint32_t side;
    uint32_t levels;
    uint32_t pool;
    float priority = 1.0f;
    cTestD3DTexture d3d;
};

// A plain resource whose answers and shut-down a test sets.
class cTestResource final
    : public cJBUnknownT<cJBCountStatic, cJBFace<cIDeviceResource, kIID_cIYXUnknown, kIID_cIDeviceResource>> {
public:
    void Shutdown() override
    {
        ++shutdowns;
        if (onShutdown) {
            onShutdown();
        }
    }
    cIDevice* GetDevice() override { return nullptr; }
    bool HasDeviceObject() override { return true; }
    cIDeviceDX* GetDeviceDX() override { return nullptr; }
    uint32_t GetMemoryUsage() override { return 0; }
    bool SurvivesDeviceLoss() override { return survives; }
    bool IsValidForDevice() override { return valid; }

    bool survives = false;
    bool valid = true;
    uint32_t shutdowns = 0;
    std::function<void()> onShutdown;
};

class DeviceResources : public ::testing::Test {
protected:
    void SetUp() override
    {
        mDevice.AddRef();
        mManager = new cDeviceResourceManagerDX(&mDevice);
        mManager->AddRef();
    }

    void TearDown() override { mManager->Release(); }

    cTestDevice mDevice;
    cDeviceResourceManagerDX* mManager = nullptr;
};

TEST_F(DeviceResources, AResetShutsDownWhatDoesNotSurviveAndSkipsWhatAShutdownReleased)
{
    cTestResource kept;
    kept.survives = true;
    cTestResource dropped;
    cTestResource third;
    // Whichever of the two is reached first, the other must not be shut
    // down once it has left the set.
    bool shutDownAfterLeaving = false;
    dropped.onShutdown = [&] {
        mManager->RemoveResource(&dropped);
        mManager->RemoveResource(&third);
    };
    third.onShutdown = [&] {
        bool registered = false;
        for (tDeviceResourceSequence all = mManager->GetResources(); !all.AtEnd(); all.Next()) {
            registered = registered || all.Current() == &third;
        }
        shutDownAfterLeaving = shutDownAfterLeaving || !registered;
        mManager->RemoveResource(&third);
    };
    for (cTestResource* resource : {&kept, &dropped, &third}) {
        mManager->AddResource(resource);
    }
    mManager->ReleaseForReset();
    EXPECT_EQ(dropped.shutdowns, 1u);
    EXPECT_EQ(kept.shutdowns, 0u);
    EXPECT_EQ(mManager->GetResourceCount(), 1u);
    tDeviceResourceSequence left = mManager->GetResources();
    ASSERT_FALSE(left.AtEnd());
    EXPECT_EQ(left.Current(), &kept);
    // The third was shut down, if at all, while it was still registered.
    EXPECT_FALSE(shutDownAfterLeaving);
    EXPECT_LE(third.shutdowns, 1u);
    EXPECT_TRUE(mManager->NeedsBalancing());

    // Resources that no longer suit the device go after a reset.
    kept.valid = false;
    mManager->RestoreAfterReset();
    EXPECT_EQ(kept.shutdowns, 1u);

    // Shutting everything down ends even when a Shutdown leaves its
    // resource registered.
    mManager->AddResource(&third);
    third.onShutdown = nullptr;
    mManager->ShutdownAll();
    EXPECT_EQ(mManager->GetResourceCount(), 0u);
}

TEST_F(DeviceResources, TrackingForcesBalancingAfterCreationAndThenFollowsTheThreshold)
{
    mManager->OnDeviceCreated(0, nullptr, D3DDEVTYPE_HAL);
    EXPECT_TRUE(mManager->NeedsBalancing());
    mManager->BalanceTextures();
    EXPECT_FALSE(mManager->NeedsBalancing());
    mManager->AddUsageChange(-0x100000);
    EXPECT_FALSE(mManager->NeedsBalancing());
    mManager->AddUsageChange(0x100001);
    EXPECT_TRUE(mManager->NeedsBalancing());
    mManager->BalanceTextures();
    cTestTexture texture(1024, 11, D3DPOOL_MANAGED);
    mManager->AddAllocResource(&texture);
    EXPECT_TRUE(mManager->NeedsBalancing());
    mManager->RemoveAllocResource(&texture);
}

TEST_F(DeviceResources, ManagedTexturesLoseLevelsDownToTheWeightedMinimumSide)
{
    const struct {
        float priority;
        uint32_t lod;
    } cases[] = {
        {1.0f, 2},
        // Weight 0.5: a level must be 128 texels to count as 64.
        {2.0f, 1},
    };
    for (const auto& test : cases) {
        cTestTexture managed(256, 9, D3DPOOL_MANAGED);
        managed.priority = test.priority;
        cTestTexture onCard(256, 9, D3DPOOL_DEFAULT);
        onCard.d3d.lod = 3;
        mManager->AddAllocResource(&managed);
        mManager->AddAllocResource(&onCard);
        // No Direct3D device: no texture memory at all, far over budget.
        mManager->ResetTracking();
        mManager->BalanceTextures();
        EXPECT_EQ(managed.d3d.lod, test.lod) << test.priority;
        EXPECT_EQ(onCard.d3d.lod, 3u);
        EXPECT_EQ(onCard.d3d.setCount, 0u);
        EXPECT_FALSE(mManager->NeedsBalancing());
        mManager->RemoveAllocResource(&managed);
        mManager->RemoveAllocResource(&onCard);
    }
}

TEST_F(DeviceResources, DisabledBalancingPutsManagedTexturesBackAtTheTopLevel)
{
    cTestTexture managed(256, 9, D3DPOOL_MANAGED);
    managed.d3d.lod = 4;
    mManager->AddAllocResource(&managed);
    mManager->SetBalanceParameters(false, 50.0f, 0x1000);
    bool enabled = true;
    float percentage = 0.0f;
    uint32_t threshold = 0;
    mManager->GetBalanceParameters(enabled, percentage, threshold);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(percentage, 50.0f);
    EXPECT_EQ(threshold, 0x1000u);
    mManager->BalanceTextures();
    EXPECT_EQ(managed.d3d.lod, 0u);
    EXPECT_FALSE(mManager->NeedsBalancing());
    mManager->RemoveAllocResource(&managed);
}

} // namespace
