#include "YXFrame/Graphic/YXGraphic4/YXGraphicSystemDX.h"

#include "YXFrame/Dranny/Framework/YXServicePtr.h"
#include "YXFrame/Graphic/YXGraphic4/YXDeviceDX.h"
#include "YXFrame/Graphic/YXGraphic4/YXDeviceEnum.h"
#include "YXFrame/Graphic/YXGraphic4/YXGraphicEvents.h"
#include "YXFrame/Graphic/YXGraphic4/YXPixelFormats.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace nYXGraphic4 {

namespace {

constexpr uint32_t kSystemMaxAdapters = 6;
constexpr size_t kSystemIdentifierBytes = 16;

std::atomic<cGraphicSystemDX::tDeviceMaker>& SystemDeviceMaker()
{
    static std::atomic<cGraphicSystemDX::tDeviceMaker> maker{&cDeviceDX::Make};
    return maker;
}

typedef cYXServicePtr<cICanvasW32, kServiceID_cCanvasW32, kIID_cICanvasW32> tSystemCanvasPtr;

// The device as its Direct3D view, without a reference; null when it has
// none.
cIDeviceDX* SystemDeviceDX(cIDevice* device)
{
    void* face = nullptr;
    if (!device || !device->QueryInterface(kIID_cIDeviceDX, &face)) {
        return nullptr;
    }
    cIDeviceDX* const deviceDX = static_cast<cIDeviceDX*>(face);
    deviceDX->Release();
    return deviceDX;
}

HMONITOR SystemMonitorOf(cIDevice* device)
{
    cIDeviceDX* const deviceDX = SystemDeviceDX(device);
    cIDisplayMonitorW32* const monitor = deviceDX ? deviceDX->GetDisplayMonitorW32() : nullptr;
    return monitor ? monitor->GetHandle() : nullptr;
}

} // namespace

cGraphicSystemDX::cGraphicSystemDX()
{
    for (uint32_t index = 0; index < 256; ++index) {
        mAlphaPalette[index] = PALETTEENTRY{0, 0, 0, static_cast<BYTE>(index)};
    }
}

cGraphicSystemDX::~cGraphicSystemDX()
{
    if (mDirect3D) {
        mDirect3D->Release();
    }
}

cIYXUnknown* cGraphicSystemDX::Create()
{
    return static_cast<cIGraphicSystemDX*>(new cGraphicSystemDX());
}

void cGraphicSystemDX::SetDeviceMaker(tDeviceMaker maker)
{
    SystemDeviceMaker().store(maker);
}

void* cGraphicSystemDX::FindInterface(uint32_t iid)
{
    switch (iid) {
    case kIID_cIGraphicSystem:
    case kIID_cIGraphicSystemDX:
        return static_cast<cIGraphicSystemDX*>(this);
    case kIID_cIYXSystemService:
        return static_cast<cIYXSystemService*>(this);
    default:
        return tBehavior::FindInterface(iid);
    }
}

cIPixelFormatsManager* cGraphicSystemDX::GetPixelFormatsManager()
{
    return GetPixelFormatsManagerDX();
}

cIDevice* cGraphicSystemDX::GetDevice(uint32_t index)
{
    // An unchecked current index used to read past the devices.
    return index < mDevices.size() ? static_cast<cIDevice*>(mDevices[index]) : nullptr;
}

cIDevice* cGraphicSystemDX::CurrentDevice()
{
    return mCurrentDevice >= 0 ? GetDevice(static_cast<uint32_t>(mCurrentDevice)) : nullptr;
}

IDirect3D9* cGraphicSystemDX::GetD3D(uint32_t deviceType)
{
    if (!SupportsDeviceType(deviceType) || (deviceType != D3DDEVTYPE_HAL && deviceType != D3DDEVTYPE_REF)) {
        return nullptr;
    }
    return mDirect3D;
}

bool cGraphicSystemDX::SupportsDeviceType(uint32_t deviceType)
{
    switch (deviceType) {
    case D3DDEVTYPE_HAL:
        return mDirect3D != nullptr;
    case D3DDEVTYPE_REF:
        return mDirect3D != nullptr && mReferenceRasterizer;
    default:
        return false;
    }
}

void cGraphicSystemDX::ConnectCanvas(nYXEvent::cIAbstractBehaviorType* target, bool connect)
{
    tSystemCanvasPtr canvas;
    if (!canvas) {
        return;
    }
    for (const uint32_t id : {kNotifyCanvasSizeMoveEvent, kNotifyCanvasEvent}) {
        if (connect) {
            canvas->ConnectTarget(id, target, id);
        } else {
            canvas->DisconnectTarget(id, target, id);
        }
    }
}

bool cGraphicSystemDX::Init()
{
    ConnectCanvas(this, true);
    CreateDevices();
    if (!mDirect3D) {
        throw cError(cError::kDirect3DCreateFailure);
    }
    if (mDirect3D->GetAdapterCount() == 0 || mDevices.empty() || mCurrentDevice < 0) {
        throw cError(cError::kNoAdapters);
    }
    return true;
}

bool cGraphicSystemDX::Shutdown()
{
    ConnectCanvas(this, false);
    ReleaseDevices();
    return true;
}

void cGraphicSystemDX::CreateDevices()
{
    // The Direct3D object.
    if (mDirect3D) {
        mDirect3D->Release();
    }
    mDirect3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (!mDirect3D || mDirect3D->GetAdapterCount() == 0) {
        return;
    }
    // The reference rasterizer.
    D3DCAPS9 caps{};
    mReferenceRasterizer = mDirect3D->GetDeviceCaps(0, D3DDEVTYPE_REF, &caps) == D3D_OK;
    // One device for each adapter with hardware caps, six at most.
    const tDeviceMaker maker = SystemDeviceMaker().load();
    const uint32_t adapters = std::min(mDirect3D->GetAdapterCount(), kSystemMaxAdapters);
    for (uint32_t adapter = 0; maker && adapter < adapters; ++adapter) {
        if (mDirect3D->GetDeviceCaps(adapter, D3DDEVTYPE_HAL, &caps) != D3D_OK) {
            continue;
        }
        cIDevice* const device = maker(adapter);
        if (!device) {
            continue;
        }
        mDevices.emplace_back(device);
        ConnectCanvas(device, true);
        device->ConnectTarget(kNotifyDeviceEvent, this, kNotifyDeviceEvent);
        device->ConnectTarget(kNotifyDeviceRenderSceneEvent, this, kNotifyDeviceRenderSceneEvent);
    }
    // The current device, and the news.
    if (!mDevices.empty()) {
        const int32_t shown = FindDeviceForCanvas();
        mCurrentDevice = shown != -1 ? shown : 0;
        const nYXEvent::cNullEvent changed;
        SendNotification(kNotifyDevicesChanged, 0, changed);
    }
}

void cGraphicSystemDX::ReleaseDevices()
{
    // A copy: a released device may call back into the system.
    const std::vector<cJBAutoRefCount<cIDevice>> devices = mDevices;
    for (cIDevice* const device : devices) {
        device->ReleaseDevice();
        ConnectCanvas(device, false);
        device->DisconnectTarget(kNotifyDeviceEvent, this, kNotifyDeviceEvent);
        device->DisconnectTarget(kNotifyDeviceRenderSceneEvent, this, kNotifyDeviceRenderSceneEvent);
    }
    mDevices.clear();
    mCurrentDevice = -1;
    if (mDirect3D) {
        mDirect3D->Release();
        mDirect3D = nullptr;
    }
}

int32_t cGraphicSystemDX::FindDeviceForCanvas()
{
    tSystemCanvasPtr canvas;
    if (!canvas || canvas->IsFullScreen()) {
        return -1;
    }
    const HMONITOR monitor = canvas->GetMonitor();
    if (!monitor) {
        return -1;
    }
    for (size_t index = 0; index < mDevices.size(); ++index) {
        if (SystemMonitorOf(mDevices[index]) == monitor) {
            return static_cast<int32_t>(index);
        }
    }
    return -1;
}

void cGraphicSystemDX::RestartDevice(cIDevice& device, const cDeviceParameters& parameters)
{
    device.ReleaseDevice();
    device.SetParameters(parameters);
    device.SetDeviceLost();
}

void cGraphicSystemDX::HandleNotification(uint32_t id, uint32_t index, const nYXEvent::cIEventHeader& event,
                                          nYXEvent::cIAbstractBehaviorType* sender)
{
    tBehavior::HandleNotification(id, index, event, sender);
    switch (id) {
    case kNotifyCanvasEvent:
        if (event.EventType() == cCanvasEvent::kEventType &&
            static_cast<const cCanvasEvent&>(event).kind == kCanvasDisplayChanged) {
            HandleDisplayChange();
        }
        break;
    case kNotifyCanvasSizeMoveEvent:
        HandleSizeMove(event);
        break;
    case kNotifyDeviceEvent:
    case kNotifyDeviceRenderSceneEvent: {
        cIDevice* const current = CurrentDevice();
        if (current && static_cast<nYXEvent::cIAbstractBehaviorType*>(current) == sender) {
            SendNotification(id == kNotifyDeviceEvent ? kNotifyCurrentDeviceEvent : kNotifyCurrentDeviceRenderSceneEvent,
                             index, event);
        }
        break;
    }
    default:
        break;
    }
}

void cGraphicSystemDX::HandleDisplayChange()
{
    if (!mDirect3D) {
        return;
    }
    // What a full-screen current device ran with.
    if (cIDevice* const current = CurrentDevice()) {
        if (current->HasDevice()) {
            mRestorePending = true;
            mSavedParameters = current->GetParameters();
        }
    }
    // The same adapters: only the monitors are looked at again.
    IDirect3D9* const fresh = Direct3DCreate9(D3D_SDK_VERSION);
    bool same = fresh && fresh->GetAdapterCount() == mDevices.size();
    for (uint32_t adapter = 0; same && adapter < mDevices.size(); ++adapter) {
        D3DADAPTER_IDENTIFIER9 now{};
        const HRESULT result = fresh->GetAdapterIdentifier(adapter, 0, &now);
        if (result < 0) {
            fresh->Release();
            throw nJBGraphic4::cD3DException(result);
        }
        cIDeviceDX* const deviceDX = SystemDeviceDX(mDevices[adapter]);
        cIDeviceEnumDX* const enumeration = deviceDX ? deviceDX->GetDeviceEnumDX() : nullptr;
        D3DADAPTER_IDENTIFIER9 stored{};
        if (enumeration) {
            enumeration->CopyAdapterIdentifier(&stored);
        }
        same = std::memcmp(&now, &stored, kSystemIdentifierBytes) == 0;
    }
    if (same) {
        for (uint32_t adapter = 0; adapter < mDevices.size(); ++adapter) {
            cIDeviceDX* const deviceDX = SystemDeviceDX(mDevices[adapter]);
            cIDisplayMonitorW32* const monitor = deviceDX ? deviceDX->GetDisplayMonitorW32() : nullptr;
            const HMONITOR handle = fresh->GetAdapterMonitor(adapter);
            if (monitor && monitor->GetHandle() != handle) {
                monitor->Init(handle);
            }
        }
        fresh->Release();
        cIDevice* const current = CurrentDevice();
        if (mRestorePending && current && !current->IsFullScreen()) {
            mRestorePending = false;
            RestartDevice(*current, mSavedParameters);
        }
        return;
    }
    if (fresh) {
        fresh->Release();
    }
    // Other adapters: the devices are made again.
    ReleaseDevices();
    CreateDevices();
    {
        tSystemCanvasPtr canvas;
        if (canvas) {
            canvas->SetSuspended(true);
        }
    }
    cIDevice* const current = CurrentDevice();
    if (mRestorePending && current) {
        mRestorePending = false;
        RestartDevice(*current, mSavedParameters);
    }
}

void cGraphicSystemDX::HandleSizeMove(const nYXEvent::cIEventHeader& event)
{
    if (mCurrentDevice < 0 || event.EventType() != cCanvasSizeMoveEvent::kEventType ||
        (static_cast<const cCanvasSizeMoveEvent&>(event).flags & kSizeMoveInteractive) != 0) {
        return;
    }
    cIDevice* const current = CurrentDevice();
    if (!current || !current->HasDevice()) {
        return;
    }
    const int32_t target = FindDeviceForCanvas();
    if (target == -1 || target == mCurrentDevice) {
        return;
    }
    // The presentation moves to the adapter that shows the window.
    const cDeviceParameters parameters = current->GetParameters();
    current->ReleaseDevice();
    mCurrentDevice = target;
    cIDevice* const moved = CurrentDevice();
    if (moved && !moved->SetParameters(parameters)) {
        moved->SetDeviceLost();
    }
}

} // namespace nYXGraphic4
