#include "YXFrame/Graphic/YXGraphic4/YXDeviceResourceManagerDX.h"

#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"
#include "YXFrame/Graphic/YXGraphic4/YXDeviceEnum.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace nYXGraphic4 {

namespace {

constexpr uint32_t kResourcePoolDefault = D3DPOOL_DEFAULT;
constexpr uint32_t kResourcePoolManaged = D3DPOOL_MANAGED;
constexpr uint32_t kResourceDefaultMinimumDimension = 64;
constexpr uint32_t kResourceOptionNoEstimateAdjustment = 5;

// The resource as a balanceable texture, or null; no reference is kept.
cITextureBaseDX* ResourceAsTexture(cIDeviceResource* resource)
{
    void* face = nullptr;
    if (!resource->QueryInterface(kIID_cITextureBaseDX, &face)) {
        return nullptr;
    }
    cITextureBaseDX* const texture = static_cast<cITextureBaseDX*>(face);
    texture->Release();
    return texture;
}

} // namespace

// ---- The iterator ---------------------------------------------------------------------------

cDeviceResourceIterator::cDeviceResourceIterator(tResources* resources, size_t position)
    : mResources(resources), mPosition(position)
{
    mResources->AddRef();
}

cDeviceResourceIterator::~cDeviceResourceIterator()
{
    mResources->Release();
}

cDeviceResourceIterator* cDeviceResourceIterator::Clone() const
{
    return new cDeviceResourceIterator(mResources, mPosition);
}

bool cDeviceResourceIterator::IsEqual(
    const cIYXIterator<cIDeviceResource*, cYXElementByValue<cIDeviceResource*>>& other) const
{
    const auto* const same = dynamic_cast<const cDeviceResourceIterator*>(&other);
    return same && same->mResources == mResources && same->mPosition == mPosition;
}

cIDeviceResource* cDeviceResourceIterator::Current() const
{
    return mPosition < mResources->size() ? (*mResources)[mPosition] : nullptr;
}

void cDeviceResourceIterator::Next()
{
    if (mPosition < mResources->size()) {
        ++mPosition;
    }
}

void cDeviceResourceIterator::Prev()
{
    if (mPosition > 0) {
        --mPosition;
    }
}

// ---- The manager ----------------------------------------------------------------------------

cDeviceResourceManagerDX::cDeviceResourceManagerDX(cIDeviceDX* device) : mDevice(device) {}

cDeviceResourceManagerDX::~cDeviceResourceManagerDX() = default;

bool cDeviceResourceManagerDX::DeviceReady() const
{
    return mDevice && mDevice->IsDeviceReady();
}

uint32_t cDeviceResourceManagerDX::ReadAvailableTextureMemory()
{
    if (!mDevice) {
        return 0;
    }
    mDevice->Synchronize();
    IDirect3DDevice9* const d3dDevice = mDevice->GetD3DDevice();
    if (!d3dDevice) {
        return 0;
    }
    nJBGraphic4::ThrowIfFailed(d3dDevice->EvictManagedResources());
    return d3dDevice->GetAvailableTextureMem();
}

bool cDeviceResourceManagerDX::NeedsBalancing() const
{
    const uint64_t tracked = static_cast<uint64_t>(std::llabs(int64_t{mTrackedChange}));
    return mThreshold < tracked || mThreshold < mAccumulatedChange;
}

void cDeviceResourceManagerDX::AddResource(cIDeviceResource* resource)
{
    if (resource) {
        mResources.insert(resource);
    }
}

void cDeviceResourceManagerDX::AddAllocResource(cIAllocDeviceResource* resource)
{
    if (!resource) {
        return;
    }
    mResources.insert(resource);
    if (mTrackedChange != kTrackingOff) {
        // Kept below the "off" value, which would force a balancing.
        const int64_t sum = int64_t{mTrackedChange} + resource->GetVideoMemoryUsage();
        mTrackedChange = static_cast<int32_t>(std::min<int64_t>(sum, kTrackingOff - 1));
    }
    if (resource->GetPool() == kResourcePoolDefault) {
        mAvailableMemory = 0;
    }
}

void cDeviceResourceManagerDX::RemoveResource(cIDeviceResource* resource)
{
    mResources.erase(resource);
}

void cDeviceResourceManagerDX::RemoveAllocResource(cIAllocDeviceResource* resource)
{
    if (!resource) {
        return;
    }
    mResources.erase(resource);
    if (mDevice) {
        mDevice->Synchronize();
    }
    if (!DeviceReady()) {
        mAvailableMemory = 0;
        return;
    }
    if (mTrackedChange != kTrackingOff) {
        const int64_t difference = int64_t{mTrackedChange} - resource->GetVideoMemoryUsage();
        mTrackedChange = static_cast<int32_t>(std::max<int64_t>(difference, std::numeric_limits<int32_t>::min()));
    }
    if (resource->GetPool() == kResourcePoolDefault) {
        mAvailableMemory = 0;
    }
}

tDeviceResourceSequence cDeviceResourceManagerDX::GetResources()
{
    auto* const resources =
        new cDeviceResourceIterator::tResources(std::vector<cIDeviceResource*>(mResources.begin(), mResources.end()));
    resources->AddRef();
    cDeviceResourceIterator* const begin = new cDeviceResourceIterator(resources, 0);
    cDeviceResourceIterator* const end = new cDeviceResourceIterator(resources, resources->size());
    resources->Release();
    return tDeviceResourceSequence(begin, end);
}

void cDeviceResourceManagerDX::SetBalanceParameters(bool enabled, float percentage, uint32_t threshold)
{
    mBalancingEnabled = enabled;
    mBudgetPercentage = percentage;
    mThreshold = threshold;
    ResetTracking();
}

void cDeviceResourceManagerDX::GetBalanceParameters(bool& enabled, float& percentage, uint32_t& threshold) const
{
    enabled = mBalancingEnabled;
    percentage = mBudgetPercentage;
    threshold = mThreshold;
}

void cDeviceResourceManagerDX::ResetTracking()
{
    mTrackedChange = kTrackingOff;
    mAvailableMemory = 0;
}

void cDeviceResourceManagerDX::SetLevelOfDetail(const cBalanceTextureInfo& entry)
{
    IDirect3DBaseTexture9* const d3dTexture = entry.texture->Direct3DTexture();
    if (d3dTexture && d3dTexture->GetLOD() != entry.levelOfDetail) {
        d3dTexture->SetLOD(entry.levelOfDetail);
    }
}

void cDeviceResourceManagerDX::BalanceTextures()
{
    if (!NeedsBalancing()) {
        return;
    }
    // Every managed texture back at level 0, with its weight.
    uint64_t total = 0;
    for (cIDeviceResource* const resource : mResources) {
        cITextureBaseDX* const texture = ResourceAsTexture(resource);
        if (!texture || texture->GetPool() != kResourcePoolManaged) {
            continue;
        }
        if (IDirect3DBaseTexture9* const d3dTexture = texture->Direct3DTexture()) {
            d3dTexture->SetLOD(0);
        }
        const uint32_t size = texture->GetVideoMemoryUsage();
        total += size;
        mBalanceList.push_back(cBalanceTextureInfo{texture, 0, size, 1.0f / texture->GetBalancePriority()});
    }

    // The budget.
    if (mAvailableMemory == 0) {
        mAvailableMemory = ReadAvailableTextureMemory();
    }
    const double budgetBytes =
        static_cast<double>(mBudgetPercentage) / 100.0 * (static_cast<double>(mAvailableMemory) - static_cast<double>(mReservedMemory));
    const uint64_t budget =
        budgetBytes <= 0.0 ? 0
                           : static_cast<uint64_t>(std::min(budgetBytes, double{std::numeric_limits<uint32_t>::max()}));

    // The smallest level side a texture is lowered to.
    cIDeviceEnumDX* const adapter = mDevice ? mDevice->GetDeviceEnumDX() : nullptr;
    const uint32_t minimumDimension = adapter ? adapter->GetOptionValue(0) : kResourceDefaultMinimumDimension;

    // The largest weighted texture first loses its top level, until the
    // total fits or no texture can lose more.
    if (mBalancingEnabled) {
        bool weighted = true;
        if (cYXPropertySetString* const properties = adapter ? adapter->GetProperties() : nullptr) {
            AnyBoolean value(true);
            properties->GetProperty(ibasic_string("modulateClampedTextureDim"), value);
            weighted = value.mValue;
        }
        const cLessBalanceTextureInfo less;
        std::make_heap(mBalanceList.begin(), mBalanceList.end(), less);
        uint64_t remaining = total;
        while (remaining > budget && !mBalanceList.empty()) {
            std::pop_heap(mBalanceList.begin(), mBalanceList.end(), less);
            cBalanceTextureInfo& entry = mBalanceList.back();
            const uint32_t next = entry.levelOfDetail + 1;
            const double scale = weighted ? entry.weight : 1.0;
            cITextureBaseDX* const texture = entry.texture;
            if (next < texture->GetLevelCount() && texture->GetWidth(next) * scale >= minimumDimension &&
                texture->GetHeight(next) * scale >= minimumDimension) {
                const uint32_t levelSize = texture->GetLevelSize(entry.levelOfDetail);
                remaining -= std::min<uint64_t>(remaining, levelSize);
                entry.size -= std::min(entry.size, levelSize);
                entry.levelOfDetail = next;
                std::push_heap(mBalanceList.begin(), mBalanceList.end(), less);
            } else {
                SetLevelOfDetail(entry);
                mBalanceList.pop_back();
            }
        }
    }

    for (const cBalanceTextureInfo& entry : mBalanceList) {
        SetLevelOfDetail(entry);
    }
    mBalanceList.clear();
    mTrackedChange = 0;
    mAccumulatedChange = 0;
}

uint32_t cDeviceResourceManagerDX::RefreshAvailableTextureMemory()
{
    if (!DeviceReady()) {
        mAvailableMemory = 0;
        return 0;
    }
    mAvailableMemory = ReadAvailableTextureMemory();
    return mAvailableMemory;
}

void cDeviceResourceManagerDX::AddUsageChange(int32_t bytes)
{
    const uint64_t sum = uint64_t{mAccumulatedChange} + static_cast<uint64_t>(std::llabs(int64_t{bytes}));
    mAccumulatedChange = static_cast<uint32_t>(std::min<uint64_t>(sum, std::numeric_limits<uint32_t>::max()));
}

uint32_t cDeviceResourceManagerDX::GetAvailableTextureMemory()
{
    IDirect3DDevice9* const d3dDevice = DeviceReady() ? mDevice->GetD3DDevice() : nullptr;
    if (!d3dDevice) {
        return 0;
    }
    const uint32_t available = d3dDevice->GetAvailableTextureMem();
    return available > mReservedMemory ? available - mReservedMemory : 0;
}

void cDeviceResourceManagerDX::OnDeviceCreated(uint32_t, IDirect3DDevice9* d3dDevice, uint32_t deviceType)
{
    if (mDevice) {
        mDevice->Synchronize();
    }
    if (d3dDevice) {
        nJBGraphic4::ThrowIfFailed(d3dDevice->EvictManagedResources());
        mAvailableMemory = d3dDevice->GetAvailableTextureMem();
    }
    ResetTracking();
    cIDeviceEnumDX* const adapter = mDevice ? mDevice->GetDeviceEnumDX() : nullptr;
    const bool adjust = !(adapter && adapter->GetOptionFlag(kResourceOptionNoEstimateAdjustment));
    if (deviceType != D3DDEVTYPE_REF && deviceType != D3DDEVTYPE_SW && adjust && d3dDevice) {
        if (mDevice) {
            mDevice->Synchronize();
        }
        nJBGraphic4::ThrowIfFailed(d3dDevice->EvictManagedResources());
        mAvailableMemory = d3dDevice->GetAvailableTextureMem();
    }
}

template <class Test>
void cDeviceResourceManagerDX::ShutdownWhere(Test test)
{
    // A Shutdown may release other registered resources: the walk goes over
    // a copy and passes over those that have left the set.
    const std::vector<cIDeviceResource*> resources(mResources.begin(), mResources.end());
    for (cIDeviceResource* const resource : resources) {
        if (mResources.count(resource) != 0 && test(resource)) {
            resource->Shutdown();
        }
    }
}

void cDeviceResourceManagerDX::ReleaseForReset()
{
    ResetTracking();
    ShutdownWhere([](cIDeviceResource* resource) { return !resource->SurvivesDeviceLoss(); });
}

void cDeviceResourceManagerDX::RestoreAfterReset()
{
    ShutdownWhere([](cIDeviceResource* resource) { return !resource->IsValidForDevice(); });
}

void cDeviceResourceManagerDX::ShutdownAll()
{
    while (!mResources.empty()) {
        cIDeviceResource* const first = *mResources.begin();
        first->Shutdown();
        // A resource whose Shutdown left it registered would hold the loop
        // for ever.
        mResources.erase(first);
    }
}

} // namespace nYXGraphic4
