#pragma once

// The device resources of the graphics layer: every object that owns a
// Direct3D object of a device registers with the device's resource manager,
// which drops and restores them around resets and balances the memory of
// managed textures.
//
// Header only and pure virtual, so that code below the graphics layer can
// include it without linking the layer.

#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Events/YXIterator.h"
#include "YXFrame/Graphic/YXGraphic4/YXDevice.h"
#include "YXFrame/Graphic/YXGraphic4/YXPixelFormat.h"
#include "mac/include/Direct3D9.h"

#include <cstdint>

namespace nYXGraphic4 {

constexpr uint32_t kIID_cIDeviceResource = 0xDA02E09F;
constexpr uint32_t kIID_cIAllocDeviceResource = 0x0973E60F;
constexpr uint32_t kIID_cITextureBase = 0x694312A3;
constexpr uint32_t kIID_cITextureBaseDX = 0x1B891E38;
constexpr uint32_t kIID_cIDeviceResourceManager = 0xBAE8FD06;

class cIDeviceResource : public cIYXUnknown {
public:
    // Releases the Direct3D object, leaves the resource manager and forgets
    // the device.
    virtual void Shutdown() = 0;
    // Not counted.
    virtual cIDevice* GetDevice() = 0;
    virtual bool HasDeviceObject() = 0;
    virtual cIDeviceDX* GetDeviceDX() = 0;
    // An estimate in bytes.
    virtual uint32_t GetMemoryUsage() = 0;
    // The object may be kept across a device reset.
    virtual bool SurvivesDeviceLoss() = 0;
    // The object still suits the device after a reset.
    virtual bool IsValidForDevice() = 0;

protected:
    ~cIDeviceResource() = default;
};

// A resource that allocates device memory.
class cIAllocDeviceResource : public cIDeviceResource {
public:
    virtual uint32_t SetPriority(uint32_t priority) = 0;
    virtual void PreLoad() = 0;
    // The D3DPOOL of the object.
    virtual uint32_t GetPool() = 0;
    // Bytes counted against video memory.
    virtual uint32_t GetVideoMemoryUsage() = 0;
    virtual uint32_t GetPriority() = 0;

protected:
    ~cIAllocDeviceResource() = default;
};

class cITextureBase : public cIAllocDeviceResource {
public:
    // Balancing weighs a managed texture by the reciprocal.
    virtual void SetBalancePriority(float priority) = 0;
    virtual uint32_t GetLevelCount() = 0;
    virtual uint32_t GetWidth(uint32_t level) = 0;
    virtual uint32_t GetHeight(uint32_t level) = 0;
    virtual const cIPixelFormat* GetPixelFormat() = 0;
    // The first mip level kept (0 outside the managed pool).
    virtual uint32_t GetLOD() = 0;
    virtual float GetBalancePriority() = 0;

protected:
    ~cITextureBase() = default;
};

// A texture as the Direct3D back end sees it.
class cITextureBaseDX : public cITextureBase {
public:
    virtual cIDeviceDX* DeviceDX() = 0;
    // No reference is added.
    virtual IDirect3DBaseTexture9* Direct3DTexture() = 0;
    virtual uint32_t GetD3DFormat() = 0;
    // Bytes of one level.
    virtual uint32_t GetLevelSize(uint32_t level) = 0;

protected:
    ~cITextureBaseDX() = default;
};

typedef cIYXBidirectionalIterator<cIDeviceResource*, cYXElementByValue<cIDeviceResource*>> tDeviceResourceIterator;
typedef cYXSequence<cIYXIteratorTraits<tDeviceResourceIterator>> tDeviceResourceSequence;

// The registry of one device's resources.
class cIDeviceResourceManager : public cIYXUnknown {
public:
    virtual cIDeviceDX* GetDevice() = 0;
    virtual void AddResource(cIDeviceResource* resource) = 0;
    virtual void AddAllocResource(cIAllocDeviceResource* resource) = 0;
    virtual void RemoveResource(cIDeviceResource* resource) = 0;
    virtual void RemoveAllocResource(cIAllocDeviceResource* resource) = 0;
    virtual tDeviceResourceSequence GetResources() = 0;
    virtual void SetBalanceParameters(bool enabled, float percentage, uint32_t threshold) = 0;
    // The next balancing check succeeds whatever the usage.
    virtual void ResetTracking() = 0;
    virtual void BalanceTextures() = 0;
    virtual uint32_t RefreshAvailableTextureMemory() = 0;
    virtual void AddUsageChange(int32_t bytes) = 0;
    virtual const cIDeviceDX* GetDevice() const = 0;
    virtual void GetBalanceParameters(bool& enabled, float& percentage, uint32_t& threshold) const = 0;
    virtual uint32_t GetAvailableTextureMemory() = 0;
    virtual float GetBudgetPercentage() const = 0;

protected:
    ~cIDeviceResourceManager() = default;
};

JB_INTERFACE_ID(cIDeviceResource);
JB_INTERFACE_ID(cIAllocDeviceResource);
JB_INTERFACE_ID(cITextureBase);
JB_INTERFACE_ID(cITextureBaseDX);
JB_INTERFACE_ID(cIDeviceResourceManager);

} // namespace nYXGraphic4
