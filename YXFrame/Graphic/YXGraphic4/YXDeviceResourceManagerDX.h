#pragma once

// One device's resource manager: the set of its registered resources, their
// shut-down around resets, and the balancing of managed textures' memory
// against a budget taken from the available texture memory.

#include "YXFrame/Dranny/Base/JBRefCountedT.h"
#include "YXFrame/Graphic/YXGraphic4/YXDeviceResource.h"

#include <cstdint>
#include <set>
#include <vector>

namespace nYXGraphic4 {

typedef std::set<cIDeviceResource*> tDeviceResourceSet;

// A walk over a copy of the registered resources, which the iterator and
// its clones share.
class cDeviceResourceIterator final
    : public cJBUnknownT<cJBCountPlain, cJBFace<tDeviceResourceIterator, kIID_cIYXUnknown>> {
public:
    typedef cJBRefCountedT<std::vector<cIDeviceResource*>> tResources;

    cDeviceResourceIterator(tResources* resources, size_t position);
    cDeviceResourceIterator(const cDeviceResourceIterator&) = delete;
    cDeviceResourceIterator& operator=(const cDeviceResourceIterator&) = delete;

    cDeviceResourceIterator* Clone() const override;
    bool IsEqual(const cIYXIterator<cIDeviceResource*, cYXElementByValue<cIDeviceResource*>>& other) const override;
    // Null past the end.
    cIDeviceResource* Current() const override;
    void Next() override;
    void Prev() override;

private:
    ~cDeviceResourceIterator() override;

    tResources* mResources;
    size_t mPosition;
};

class cDeviceResourceManagerDX final
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIDeviceResourceManager, kIID_cIYXUnknown,
                                                kIID_cIDeviceResourceManager>> {
public:
    // Not counted: the device owns the manager.
    explicit cDeviceResourceManagerDX(cIDeviceDX* device);
    cDeviceResourceManagerDX(const cDeviceResourceManagerDX&) = delete;
    cDeviceResourceManagerDX& operator=(const cDeviceResourceManagerDX&) = delete;

    // The one entry of a balancing pass.
    struct cBalanceTextureInfo {
        cITextureBaseDX* texture;
        // The first mip level kept.
        uint32_t levelOfDetail;
        // Bytes, reduced as levels are dropped.
        uint32_t size;
        float weight;
    };

    // The largest weighted size on top of the heap.
    struct cLessBalanceTextureInfo {
        bool operator()(const cBalanceTextureInfo& a, const cBalanceTextureInfo& b) const
        {
            return static_cast<double>(a.size) * a.weight < static_cast<double>(b.size) * b.weight;
        }
    };

    // True when the tracked or the accumulated change passes the threshold.
    bool NeedsBalancing() const;
    void OnDeviceCreated(uint32_t adapter, IDirect3DDevice9* d3dDevice, uint32_t deviceType);
    // Shuts down every resource that does not survive a device loss.
    void ReleaseForReset();
    // Shuts down every resource that no longer suits the device.
    void RestoreAfterReset();
    void ShutdownAll();
    uint32_t GetResourceCount() const { return static_cast<uint32_t>(mResources.size()); }

    cIDeviceDX* GetDevice() override { return mDevice; }
    void AddResource(cIDeviceResource* resource) override;
    void AddAllocResource(cIAllocDeviceResource* resource) override;
    void RemoveResource(cIDeviceResource* resource) override;
    void RemoveAllocResource(cIAllocDeviceResource* resource) override;
    tDeviceResourceSequence GetResources() override;
    void SetBalanceParameters(bool enabled, float percentage, uint32_t threshold) override;
    void ResetTracking() override;
    void BalanceTextures() override;
    uint32_t RefreshAvailableTextureMemory() override;
    void AddUsageChange(int32_t bytes) override;
    const cIDeviceDX* GetDevice() const override { return mDevice; }
    void GetBalanceParameters(bool& enabled, float& percentage, uint32_t& threshold) const override;
    uint32_t GetAvailableTextureMemory() override;
    float GetBudgetPercentage() const override { return mBudgetPercentage; }

private:
    static constexpr int32_t kTrackingOff = 0x7FFFFFFF;

    ~cDeviceResourceManagerDX() override;

    bool DeviceReady() const;
    // Evicts the managed resources and reads the available texture memory;
    // 0 without a Direct3D device.
    uint32_t ReadAvailableTextureMemory();
    // Shuts down, one at a time, each registered resource the test picks,
    // walking a copy and skipping resources that left the set meanwhile.
    template <class Test>
    void ShutdownWhere(Test test);
    void SetLevelOfDetail(const cBalanceTextureInfo& entry);

    cIDeviceDX* mDevice;
    int32_t mTrackedChange = 0;
    uint32_t mAccumulatedChange = 0;
    bool mBalancingEnabled = true;
    float mBudgetPercentage = 95.0f;
    uint32_t mThreshold = 0x200000;
    // Nothing changes it.
    uint32_t mReservedMemory = 0;
    // 0 when it has to be read again.
    uint32_t mAvailableMemory = 0;
    std::vector<cBalanceTextureInfo> mBalanceList;
    tDeviceResourceSet mResources;
};

} // namespace nYXGraphic4
