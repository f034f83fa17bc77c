#include "YXFrame/Graphic/YXGraphic4/YXDeviceDX.h"
#include "YXFrame/Graphic/YXGraphic4/Win32/source/YXGraphic4DeviceStateDX.h"

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBTextStream.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXServicePtr.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Graphic/YXGraphic4/YXCanvas.h"
#include "YXFrame/Graphic/YXGraphic4/YXDeviceEnumDX.h"
#include "YXFrame/Graphic/YXGraphic4/YXDeviceResourceManagerDX.h"
#include "YXFrame/Graphic/YXGraphic4/YXDisplayMonitorW32.h"
#include "YXFrame/Graphic/YXGraphic4/YXGraphicEvents.h"
#include "YXFrame/Graphic/YXGraphic4/YXGraphicHelpers.h"
#include "YXFrame/Graphic/YXGraphic4/YXPixelFormats.h"
#include "mac/include/Win32Threads.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

namespace nYXGraphic4 {

namespace {

// Positions of the enumeration's option flags the device reads.
constexpr uint32_t kDeviceOptionDriverMemoryManager = 2;
constexpr uint32_t kDeviceOptionDisableVSync = 3;
constexpr uint32_t kDeviceOptionFlipForDiscard = 4;

constexpr uint32_t kDeviceMaxRefresh = 1000;
constexpr uint32_t kDeviceRecoveryPauseMs = 100;

typedef cYXServicePtr<cICanvasW32, kServiceID_cCanvasW32, kIID_cICanvasW32> tDeviceCanvasPtr;
typedef cYXServicePtr<cIGraphicSystemDX, kServiceID_cGraphicSystemDX, kIID_cIGraphicSystemDX> tDeviceSystemPtr;

std::atomic<cDeviceDX::tDeviceStateMaker>& DeviceStateMaker()
{
    static std::atomic<cDeviceDX::tDeviceStateMaker> maker{&cDeviceStateDX::Make};
    return maker;
}

std::atomic<cDeviceDX::tSleeper>& DeviceSleeper()
{
    static std::atomic<cDeviceDX::tSleeper> sleeper{nullptr};
    return sleeper;
}

bool IsDesktopMode(const cDisplayMode& mode)
{
    return mode == cDisplayMode();
}

// An object of the class registry, asked for by class and interface; null
// when the registry cannot make it.
template <class Interface>
Interface* DeviceCreateObject(uint32_t classId, uint32_t iid)
{
    void* made = nullptr;
    cIYXCOM* const registry = YXCOM();
    if (registry && registry->GetClassObject(classId, iid, &made) && made) {
        return static_cast<Interface*>(made);
    }
    made = nullptr;
    if (GetDllCOMDirector()->GetClassObject(classId, iid, &made) && made) {
        return static_cast<Interface*>(made);
    }
    return nullptr;
}

uint8_t DeviceColorByte(float channel)
{
    const float scaled = std::round(256.0f * channel);
    return static_cast<uint8_t>(std::clamp(scaled, 0.0f, 255.0f));
}

const cIPixelFormatDepthStencil* AsDepthStencil(const cIPixelFormat* format)
{
    if (!format || format->GetInterfaceID() != kIID_cIPixelFormatDepthStencil) {
        return nullptr;
    }
    return static_cast<const cIPixelFormatDepthStencil*>(format);
}

void DeviceWriteLine(cIYXOStream& stream, const char* text)
{
    stream.SetString(text);
    stream.SetString("\n");
}

} // namespace

uint32_t PackClearColor(const cColorARGB& color)
{
    return static_cast<uint32_t>(DeviceColorByte(color.red)) << 24 |
           static_cast<uint32_t>(DeviceColorByte(color.green)) << 16 |
           static_cast<uint32_t>(DeviceColorByte(color.blue)) << 8 | DeviceColorByte(color.alpha);
}

void cDeviceDX::SetDeviceStateMaker(tDeviceStateMaker maker)
{
    DeviceStateMaker().store(maker);
}

void cDeviceDX::SetSleeper(tSleeper sleeper)
{
    DeviceSleeper().store(sleeper);
}

cIDevice* cDeviceDX::Make(uint32_t adapter)
{
    // Handed over with a count of 0: the graphic system takes its own
    // reference.
    cDeviceDX* const device = new cDeviceDX();
    if (!device->Init(adapter)) {
        device->AddRef();
        device->Release();
        return nullptr;
    }
    return device;
}

cDeviceDX::~cDeviceDX()
{
    if (mD3DDevice) {
        ReleaseDevice();
    }
    ReleaseSurfaces();
    if (mDisplayMonitor) {
        mDisplayMonitor->Release();
    }
    if (mDeviceState) {
        mDeviceState->Release();
    }
    if (mResourceManager) {
        mResourceManager->Release();
    }
    if (mDeviceEnum) {
        mDeviceEnum->Release();
    }
}

bool cDeviceDX::Init(uint32_t adapter)
{
    try {
        tDeviceSystemPtr system;
        IDirect3D9* const direct3D = system ? system->GetD3D(D3DDEVTYPE_HAL) : nullptr;
        const HMONITOR monitorHandle = direct3D ? direct3D->GetAdapterMonitor(adapter) : nullptr;

        cIDisplayMonitorW32* const monitor =
            DeviceCreateObject<cIDisplayMonitorW32>(kCLSID_cDisplayMonitorW32, kIID_cIDisplayMonitorW32);
        if (mDisplayMonitor) {
            mDisplayMonitor->Release();
        }
        mDisplayMonitor = monitor;
        if (mDisplayMonitor) {
            mDisplayMonitor->Init(monitorHandle);
        }

        mAdapter = adapter;
        cDeviceEnumDX* const enumeration = new cDeviceEnumDX(adapter, this);
        enumeration->AddRef();
        mDeviceEnum = enumeration;
        mResourceManager = new cDeviceResourceManagerDX(this);
        mResourceManager->AddRef();
        if (const tDeviceStateMaker maker = DeviceStateMaker().load()) {
            mDeviceState = maker(this, mDeviceEnum);
            if (mDeviceState) {
                mDeviceState->AddRef();
            }
        }
        mDeviceEnum->Refresh(nullptr, mParameters.behaviorFlags);
        return true;
    } catch (...) {
        return false;
    }
}

bool cDeviceDX::QueryInterface(uint32_t iid, void** out)
{
    if (!out) {
        return false;
    }
    if (iid == kIID_IDirect3DDevice9Raw) {
        *out = mD3DDevice;
        return mD3DDevice != nullptr;
    }
    return tBehavior::QueryInterface(iid, out);
}

void* cDeviceDX::FindInterface(uint32_t iid)
{
    switch (iid) {
    case kIID_cIDevice:
    case kIID_cIDeviceDX:
        return static_cast<cIDeviceDX*>(this);
    default:
        return tBehavior::FindInterface(iid);
    }
}

cIDeviceEnum* cDeviceDX::GetDeviceEnum()
{
    return mDeviceEnum;
}

const cIDeviceEnum* cDeviceDX::GetDeviceEnum() const
{
    return mDeviceEnum;
}

cIDeviceEnumDX* cDeviceDX::GetDeviceEnumDX()
{
    return mDeviceEnum;
}

const cIDeviceEnumDX* cDeviceDX::GetDeviceEnumDX() const
{
    return mDeviceEnum;
}

cIDeviceResourceManager* cDeviceDX::GetResourceManager()
{
    return mResourceManager;
}

const cIDeviceResourceManager* cDeviceDX::GetResourceManager() const
{
    return mResourceManager;
}

cIDisplayMonitor* cDeviceDX::GetDisplayMonitor()
{
    return mDisplayMonitor;
}

cISurface* cDeviceDX::GetBackBuffer(uint32_t index)
{
    return index < kMaxBackBuffers && mBackBuffers[index] ? mBackBuffers[index]->AsISurface() : nullptr;
}

cISurface* cDeviceDX::GetDepthStencilSurface()
{
    return mDepthStencil ? mDepthStencil->AsISurface() : nullptr;
}

void cDeviceDX::GetRenderTargetSize(uint32_t& width, uint32_t& height) const
{
    cISurface* const target = mDeviceState ? mDeviceState->GetRenderTarget0() : nullptr;
    width = target ? target->GetWidth() : 0;
    height = target ? target->GetHeight() : 0;
}

void cDeviceDX::SendDeviceEvent(uint32_t kind)
{
    const cDeviceEvent event(kind);
    SendNotification(kNotifyDeviceEvent, 0, event);
}

void cDeviceDX::Pause()
{
    if (const tSleeper sleeper = DeviceSleeper().load()) {
        sleeper(kDeviceRecoveryPauseMs);
    } else {
        Sleep(kDeviceRecoveryPauseMs);
    }
}

// ---- Mode and formats ------------------------------------------------------------------

bool cDeviceDX::ChooseDisplayModeFor(cWorkingSetup& setup)
{
    const cDisplayMode wanted = setup.mode;
    for (tDisplayModeSequence modes = mDeviceEnum->GetDisplayModes(nullptr); !modes.AtEnd(); modes.Next()) {
        if (modes.Current() == wanted) {
            return true;
        }
    }
    const uint32_t bits = wanted.format ? wanted.format->GetBitsPerPixel() : 32;
    struct cSearch {
        uint32_t width, height, minBits, maxBits, minRefresh;
    };
    const cSearch searches[] = {
        {wanted.width, wanted.height, bits, bits, wanted.refreshRate},
        {wanted.width, wanted.height, 16, 32, 0},
        {800, 600, 16, 32, 0},
    };
    for (const cSearch& search : searches) {
        tDisplayModeSequence modes = mDeviceEnum->GetDisplayModes(nullptr);
        if (ChooseDisplayMode(modes, search.width, search.height, search.minBits, search.maxBits,
                              static_cast<int32_t>(search.minRefresh), static_cast<int32_t>(kDeviceMaxRefresh),
                              setup.mode)) {
            return true;
        }
    }
    return false;
}

bool cDeviceDX::ChooseSetup(cWorkingSetup& setup)
{
    setup.mode = mParameters.displayMode;
    setup.desktop = IsDesktopMode(setup.mode);
    if (!setup.desktop && !ChooseDisplayModeFor(setup)) {
        return false;
    }
    setup.desktop = IsDesktopMode(setup.mode);
    setup.displayFormat = setup.desktop ? GetPixelFormatsManagerDX()->GetUnknownPixelFormat() : setup.mode.format;

    // The requested back-buffer format, else the deepest colour format.
    const cIPixelFormat* requested = mParameters.backBufferFormat;
    if (requested && mDeviceEnum->IsRenderFormatUsable(requested, kUsageBackBuffer, setup.displayFormat)) {
        setup.backBufferFormat = requested;
    } else {
        setup.backBufferFormat = nullptr;
        for (tPixelFormatSequence formats =
                 mDeviceEnum->GetRenderFormats(kUsageBackBuffer, setup.displayFormat, kIID_cIPixelFormatARGB);
             !formats.AtEnd(); formats.Next()) {
            const cIPixelFormat* const format = formats.Current();
            if (!setup.backBufferFormat || format->GetBitsPerPixel() > setup.backBufferFormat->GetBitsPerPixel()) {
                setup.backBufferFormat = format;
            }
        }
    }
    if (!setup.backBufferFormat) {
        return false;
    }

    // The requested depth-stencil format, else the deepest one with the
    // stencil bits asked for, else the deepest one at all.
    requested = mParameters.depthStencilFormat;
    if (requested && mDeviceEnum->IsDepthStencilFormatUsable(requested, kUsageDepthStencilSurface,
                                                             setup.displayFormat, setup.backBufferFormat)) {
        setup.depthStencilFormat = requested;
    } else {
        const cIPixelFormatDepthStencil* const asked = AsDepthStencil(requested);
        const int32_t stencil = asked ? asked->GetStencilBits() : 0;
        tPixelFormatSequence formats = mDeviceEnum->GetDepthStencilFormats(
            kUsageDepthStencilSurface, setup.displayFormat, setup.backBufferFormat);
        setup.depthStencilFormat = ChooseDepthStencilFormat(formats, 0, stencil, false);
        if (!setup.depthStencilFormat && stencil > 0) {
            tPixelFormatSequence again = mDeviceEnum->GetDepthStencilFormats(
                kUsageDepthStencilSurface, setup.displayFormat, setup.backBufferFormat);
            setup.depthStencilFormat = ChooseDepthStencilFormat(again, 0, 0, false);
        }
    }
    if (!setup.depthStencilFormat) {
        return false;
    }
    setup.deviceType = mDeviceEnum->GetDeviceType();
    return true;
}

D3DPRESENT_PARAMETERS cDeviceDX::BuildPresentParameters(const cWorkingSetup& setup)
{
    D3DPRESENT_PARAMETERS present{};
    const bool copy = (mParameters.behaviorFlags & kDeviceFlagCopySwapEffect) != 0;
    if (copy) {
        present.SwapEffect = D3DSWAPEFFECT_COPY;
    } else {
        present.SwapEffect = mDeviceEnum->GetOptionFlag(kDeviceOptionFlipForDiscard) ? D3DSWAPEFFECT_FLIP
                                                                                     : D3DSWAPEFFECT_DISCARD;
    }
    if (present.SwapEffect == D3DSWAPEFFECT_DISCARD) {
        uint32_t type = mParameters.multisampleType;
        uint32_t quality = mParameters.multisampleQuality;
        if ((type != 0 || quality != 0) &&
            ChooseMultisampleCount(type, quality, this, setup.displayFormat, setup.backBufferFormat) < 0) {
            type = 0;
            quality = 0;
        }
        present.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(type);
        present.MultiSampleQuality = quality;
    }
    present.BackBufferCount = copy ? 1 : std::min(mParameters.backBufferCount, kMaxBackBuffers);
    present.BackBufferWidth = setup.desktop ? 0 : setup.mode.width;
    present.BackBufferHeight = setup.desktop ? 0 : setup.mode.height;
    present.BackBufferFormat = static_cast<D3DFORMAT>(setup.backBufferFormat->GetID());
    {
        tDeviceCanvasPtr canvas;
        present.hDeviceWindow = canvas ? canvas->GetHWND() : nullptr;
    }
    present.Windowed = setup.desktop ? TRUE : FALSE;
    present.EnableAutoDepthStencil = TRUE;
    present.AutoDepthStencilFormat = static_cast<D3DFORMAT>(setup.depthStencilFormat->GetID());
    present.Flags = D3DPRESENTFLAG_DEVICECLIP;
    present.FullScreen_RefreshRateInHz = setup.mode.refreshRate;
    present.PresentationInterval = (mParameters.behaviorFlags & kDeviceFlagVSync) != 0 &&
                                           !mDeviceEnum->GetOptionFlag(kDeviceOptionDisableVSync)
                                       ? static_cast<UINT>(D3DPRESENT_INTERVAL_ONE)
                                       : static_cast<UINT>(D3DPRESENT_INTERVAL_IMMEDIATE);
    return present;
}

uint32_t cDeviceDX::CreationFlags()
{
    const bool hardwareTL = mDeviceEnum->GetCapFlag(kCapHardwareVertexProcessing);
    const bool hardwareShaders = mDeviceEnum->GetCapFlag(kCapHardwareVertexShaders);
    uint32_t flags;
    if (!hardwareTL && !hardwareShaders) {
        flags = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    } else if ((mParameters.behaviorFlags & kDeviceFlagMixedVertexProcessing) != 0) {
        flags = D3DCREATE_MIXED_VERTEXPROCESSING;
    } else if (hardwareTL && hardwareShaders) {
        flags = D3DCREATE_HARDWARE_VERTEXPROCESSING;
        if (mDeviceEnum->GetCapFlag(kCapPureDevice)) {
            flags |= D3DCREATE_PUREDEVICE;
        }
    } else {
        flags = D3DCREATE_MIXED_VERTEXPROCESSING;
    }
    if (!mDeviceEnum->GetOptionFlag(kDeviceOptionDriverMemoryManager)) {
        flags |= D3DCREATE_DISABLE_DRIVER_MANAGEMENT;
    }
    return flags;
}

// ---- Creating and resetting ------------------------------------------------------------

bool cDeviceDX::ReduceRequest(D3DPRESENT_PARAMETERS& present)
{
    if (present.MultiSampleType != D3DMULTISAMPLE_NONE || present.MultiSampleQuality != 0) {
        present.MultiSampleType = D3DMULTISAMPLE_NONE;
        present.MultiSampleQuality = 0;
        return true;
    }
    if (present.BackBufferCount != 1) {
        present.BackBufferCount = 1;
        return true;
    }
    return false;
}

void cDeviceDX::MarkFailedAndDropObjects()
{
    mFailed = true;
    if (mDeviceState) {
        mDeviceState->ReleaseDeviceObjects();
    }
    mResourceManager->ShutdownAll();
}

HRESULT cDeviceDX::ResetDirect3D(const cWorkingSetup& setup, D3DPRESENT_PARAMETERS& present)
{
    for (;;) {
        D3DPRESENT_PARAMETERS attempt = present;
        const HRESULT result = mD3DDevice->Reset(&attempt);
        if (result == D3DERR_DEVICELOST || result == D3DERR_DRIVERINTERNALERROR) {
            SetDeviceLost();
            MarkFailedAndDropObjects();
            return result;
        }
        if (result < 0) {
            if (ReduceRequest(present)) {
                continue;
            }
            SetDeviceLost();
            MarkFailedAndDropObjects();
            return result;
        }
        present = attempt;
        if (setup.desktop && mFullScreen) {
            // A full-screen device going back to a window: once more in
            // windowed style.
            mFullScreen = false;
            tDeviceCanvasPtr canvas;
            if (canvas) {
                canvas->SetFullScreen(false);
            }
            continue;
        }
        return result;
    }
}

HRESULT cDeviceDX::CreateDirect3D(const cWorkingSetup& setup, D3DPRESENT_PARAMETERS& present)
{
    tDeviceSystemPtr system;
    IDirect3D9* const direct3D = system ? system->GetD3D(setup.deviceType) : nullptr;
    if (!direct3D) {
        return D3DERR_NOTAVAILABLE;
    }
    const uint32_t flags = CreationFlags();
    HRESULT result;
    for (;;) {
        D3DPRESENT_PARAMETERS attempt = present;
        IDirect3DDevice9* made = nullptr;
        result = direct3D->CreateDevice(mAdapter, static_cast<D3DDEVTYPE>(setup.deviceType), present.hDeviceWindow,
                                        flags, &attempt, &made);
        if (result >= 0 && made) {
            mD3DDevice = made;
            present = attempt;
            break;
        }
        if (result == D3DERR_DEVICELOST) {
            SetDeviceLost();
            return result;
        }
        if (!ReduceRequest(present)) {
            return result < 0 ? result : D3DERR_NOTAVAILABLE;
        }
    }
    mResourceManager->OnDeviceCreated(mAdapter, mD3DDevice, setup.deviceType);
    D3DPRESENT_PARAMETERS again = present;
    result = mD3DDevice->Reset(&again);
    if (result == D3DERR_DEVICELOST) {
        mFailed = true;
        SetDeviceLost();
    } else if (result == D3DERR_DRIVERINTERNALERROR) {
        throw cError(cError::kInternalDriverError);
    } else if (result >= 0) {
        present = again;
    }
    return result;
}

void cDeviceDX::MakeSurfaces(const D3DPRESENT_PARAMETERS& present)
{
    mBackBufferCount = std::min<uint32_t>(present.BackBufferCount == 0 ? 1 : present.BackBufferCount,
                                          kMaxBackBuffers);
    for (uint32_t index = 0; index < mBackBufferCount; ++index) {
        cISurfaceDX* const surface =
            DeviceCreateObject<cISurfaceDX>(kCLSID_cRenderTargetSurfaceDX, kIID_cISurfaceDX);
        if (!surface) {
            continue;
        }
        mBackBuffers[index] = surface;
        IDirect3DSurface9* d3dSurface = nullptr;
        nJBGraphic4::ThrowIfFailed(mD3DDevice->GetBackBuffer(0, index, D3DBACKBUFFER_TYPE_MONO, &d3dSurface));
        surface->InitDirect(this, d3dSurface);
        d3dSurface->Release();
    }
    cISurfaceDX* const depth = DeviceCreateObject<cISurfaceDX>(kCLSID_cDepthStencilSurfaceDX, kIID_cISurfaceDX);
    if (depth) {
        mDepthStencil = depth;
        IDirect3DSurface9* d3dSurface = nullptr;
        nJBGraphic4::ThrowIfFailed(mD3DDevice->GetDepthStencilSurface(&d3dSurface));
        depth->InitDirect(this, d3dSurface);
        d3dSurface->Release();
    }
}

void cDeviceDX::ClearAndShowNewBuffers(const D3DPRESENT_PARAMETERS& present)
{
    const uint32_t color = PackClearColor(cColorARGB{1.0f, 64.0f / 256.0f, 64.0f / 256.0f, 128.0f / 256.0f});
    const uint32_t rounds = (present.BackBufferCount == 0 ? 1 : present.BackBufferCount) + 1;
    for (uint32_t round = 0; round < rounds; ++round) {
        nJBGraphic4::ThrowIfFailed(mD3DDevice->Clear(0, nullptr, D3DCLEAR_TARGET, color, 1.0f, 0));
        const HRESULT shown = mD3DDevice->Present(nullptr, nullptr, nullptr, nullptr);
        if (shown == D3DERR_DEVICELOST) {
            SetDeviceLost();
            break;
        }
        if (shown == D3DERR_DRIVERINTERNALERROR) {
            throw cError(cError::kInternalDriverError);
        }
        nJBGraphic4::ThrowIfFailed(shown);
    }
}

void cDeviceDX::ReleaseSurfaces()
{
    for (cISurfaceDX*& surface : mBackBuffers) {
        if (surface) {
            surface->Release();
            surface = nullptr;
        }
    }
    mBackBufferCount = 0;
    if (mDepthStencil) {
        mDepthStencil->Release();
        mDepthStencil = nullptr;
    }
}

void cDeviceDX::ReleaseD3DDevice()
{
    if (mD3DDevice) {
        IDirect3DDevice9* const device = mD3DDevice;
        mD3DDevice = nullptr;
        device->Release();
    }
}

bool cDeviceDX::CreateOrReset()
{
    cWorkingSetup setup;
    if (!ChooseSetup(setup)) {
        ReleaseDevice();
        return false;
    }

    // Owners of Direct3D objects hear of it before anything goes.
    SendDeviceEvent(kDeviceBeforeCreateOrReset);
    const bool existed = mD3DDevice != nullptr;
    if (IsDeviceReady()) {
        if (mSceneDepth != 0) {
            nJBGraphic4::ThrowIfFailed(mD3DDevice->EndScene());
        }
        if (mDeviceState) {
            mDeviceState->ResetToDefaults(kStateGroupAll);
            mDeviceState->Flush(kStateGroupAll);
        }
        nJBGraphic4::ThrowIfFailed(mD3DDevice->EvictManagedResources());
    }
    Synchronize();
    mResetting = true;
    mLost = false;
    mFailed = false;
    {
        tDeviceCanvasPtr canvas;
        if (canvas) {
            canvas->SetSuspended(true);
            canvas->Activate(true);
        }
    }
    if (mDeviceState) {
        mDeviceState->ReleaseDeviceObjects();
    }
    ReleaseSurfaces();
    mResourceManager->ReleaseForReset();
    if (!setup.desktop) {
        tDeviceCanvasPtr canvas;
        if (canvas) {
            canvas->SetFullScreen(true);
        }
    }

    D3DPRESENT_PARAMETERS present = BuildPresentParameters(setup);
    const HRESULT result = existed ? ResetDirect3D(setup, present) : CreateDirect3D(setup, present);

    mResetting = false;
    if (result >= 0) {
        mLost = false;
        mFailed = false;
        mFullScreen = !setup.desktop;
        mDeviceEnum->Refresh(mD3DDevice, mParameters.behaviorFlags);
        mResourceManager->RestoreAfterReset();
        MakeSurfaces(present);
        if (mDeviceState) {
            mDeviceState->RestoreOnDevice(mD3DDevice);
        }
        nJBGraphic4::ThrowIfFailed(mD3DDevice->SetVertexDeclaration(nullptr));
        if (!(setup.desktop && existed)) {
            ClearAndShowNewBuffers(present);
        }
    } else if (mLost && mD3DDevice) {
        // Recovery waits for the cooperative level to ask for a reset, which
        // the emulated device never does: without its Direct3D device, the
        // next render pass makes a fresh one instead. Surfaces, the state's
        // Direct3D objects and the resources are gone already.
        mDeviceEnum->Refresh(nullptr, mParameters.behaviorFlags);
        ReleaseD3DDevice();
    }

    const bool ready = IsDeviceReady();
    {
        tDeviceCanvasPtr canvas;
        if (canvas) {
            canvas->Activate(true);
            canvas->SetFullScreen(mFullScreen);
            canvas->SetSuspended(!ready);
            if (!ready || mLost) {
                canvas->FillBackground();
            }
        }
    }
    if (!ready || mLost) {
        return false;
    }
    SendDeviceEvent(kDeviceCreatedOrReset);
    SendDeviceEvent(2);
    if (mSceneDepth != 0) {
        nJBGraphic4::ThrowIfFailed(mD3DDevice->BeginScene());
    }
    return true;
}

bool cDeviceDX::SetParameters(const cDeviceParameters& parameters)
{
    if (parameters.behaviorFlags != mParameters.behaviorFlags) {
        ReleaseDevice();
    }
    mParameters = parameters;
    const bool existed = mD3DDevice != nullptr;
    if (CreateOrReset()) {
        return true;
    }
    if (existed) {
        ReleaseDevice();
        if (CreateOrReset()) {
            return true;
        }
    }
    ReleaseDevice();
    return false;
}

bool cDeviceDX::SetBehaviorFlags(uint32_t flags)
{
    if (flags == mParameters.behaviorFlags) {
        return true;
    }
    if (IsDeviceReady() && !mLost) {
        cDeviceParameters changed = mParameters;
        changed.behaviorFlags = flags;
        return SetParameters(changed);
    }
    mDeviceEnum->Refresh(nullptr, mParameters.behaviorFlags);
    return true;
}

void cDeviceDX::ReleaseDevice()
{
    if (HasDevice()) {
        tDeviceCanvasPtr canvas;
        if (canvas) {
            canvas->SetSuspended(true);
        }
    }
    if (IsDeviceReady()) {
        if (mSceneDepth != 0) {
            nJBGraphic4::ThrowIfFailed(mD3DDevice->EndScene());
        }
        if (mDeviceState) {
            mDeviceState->ResetToDefaults(kStateGroupAll);
            mDeviceState->Flush(kStateGroupAll);
        }
        SendDeviceEvent(kDeviceReleased);
    }
    Synchronize();
    mResetting = true;
    mResourceManager->ShutdownAll();
    if (mDeviceState) {
        mDeviceState->ReleaseDeviceObjects();
    }
    mDeviceEnum->Refresh(nullptr, mParameters.behaviorFlags);
    ReleaseSurfaces();
    ReleaseD3DDevice();
    mFullScreen = false;
    mLost = false;
    mFailed = false;
    mResetting = false;
    tDeviceCanvasPtr canvas;
    if (canvas) {
        canvas->SetFullScreen(false);
        canvas->FillBackground();
    }
}

void cDeviceDX::SetDeviceLost()
{
    if (mLost) {
        return;
    }
    mLost = true;
    SendDeviceEvent(4);
    tDeviceCanvasPtr canvas;
    if (canvas) {
        canvas->FillBackground();
    }
}

// ---- Render pass and resize ------------------------------------------------------------

void cDeviceDX::HandleNotification(uint32_t id, uint32_t index, const nYXEvent::cIEventHeader& event,
                                   nYXEvent::cIAbstractBehaviorType* sender)
{
    tBehavior::HandleNotification(id, index, event, sender);
    if (id == kNotifyCanvasEvent && event.EventType() == cCanvasEvent::kEventType) {
        const uint32_t kind = static_cast<const cCanvasEvent&>(event).kind;
        if (kind == kCanvasPaint || kind == kCanvasTimer) {
            RenderPass(kind);
        }
    } else if (id == kNotifyCanvasSizeMoveEvent && event.EventType() == cCanvasSizeMoveEvent::kEventType) {
        HandleResize(event);
    }
}

void cDeviceDX::RenderPass(uint32_t kind)
{
    if (mResetting) {
        return;
    }
    if (!mD3DDevice && mLost && !CreateOrReset()) {
        SetDeviceLost();
        Pause();
    }
    if (!mD3DDevice) {
        return;
    }
    HRESULT result = mD3DDevice->TestCooperativeLevel();
    if (kind == kCanvasPaint && result == D3D_OK) {
        if (mLost) {
            return;
        }
        cDeviceRenderSceneEvent scene(0);
        SendNotification(kNotifyDeviceRenderSceneEvent, 0, scene);
        BeginScene();
        scene.kind = 1;
        SendNotification(kNotifyDeviceRenderSceneEvent, 0, scene);
        EndScene();
        scene.kind = 2;
        SendNotification(kNotifyDeviceRenderSceneEvent, 0, scene);
        if (!mD3DDevice) {
            return;
        }
        result = mD3DDevice->Present(nullptr, nullptr, nullptr, nullptr);
        if ((mParameters.behaviorFlags & kDeviceFlagSynchronizeAfterPresent) != 0) {
            Synchronize();
        }
    }
    if (result == D3DERR_DEVICELOST) {
        SetDeviceLost();
        Pause();
    } else if (result == D3DERR_DEVICENOTRESET) {
        if (!CreateOrReset()) {
            SetDeviceLost();
        }
    } else if (result == D3DERR_DRIVERINTERNALERROR) {
        if (!CreateOrReset()) {
            throw cError(cError::kInternalDriverError);
        }
    }
}

void cDeviceDX::HandleResize(const nYXEvent::cIEventHeader& event)
{
    const cCanvasSizeMoveEvent& sized = static_cast<const cCanvasSizeMoveEvent&>(event);
    if (!IsDeviceReady() || mLost || (sized.flags & (kSizeMoveInteractive | kSizeMoveMinimized)) != 0) {
        return;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    if (cISurface* const back = GetBackBuffer(0)) {
        width = back->GetWidth();
        height = back->GetHeight();
    } else {
        // Without a layer surface the Direct3D back buffer tells its size.
        IDirect3DSurface9* d3dSurface = nullptr;
        if (mD3DDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &d3dSurface) >= 0 && d3dSurface) {
            D3DSURFACE_DESC description{};
            d3dSurface->GetDesc(&description);
            width = description.Width;
            height = description.Height;
            d3dSurface->Release();
        }
    }
    if (static_cast<int64_t>(width) == static_cast<int64_t>(sized.right) - sized.left &&
        static_cast<int64_t>(height) == static_cast<int64_t>(sized.bottom) - sized.top) {
        return;
    }
    if (!CreateOrReset()) {
        SetDeviceLost();
    }
}

// ---- Scenes, drawing and clearing ------------------------------------------------------

void cDeviceDX::BeginScene()
{
    if (mSceneDepth++ != 0 || !mD3DDevice) {
        return;
    }
    if (mDeviceState) {
        mDeviceState->Flush(kStateGroupAll);
    }
    nJBGraphic4::ThrowIfFailed(mD3DDevice->BeginScene());
}

void cDeviceDX::EndScene()
{
    if (mSceneDepth == 0 || --mSceneDepth != 0 || !mD3DDevice) {
        return;
    }
    nJBGraphic4::ThrowIfFailed(mD3DDevice->EndScene());
}

void cDeviceDX::DrawPrimitive(uint32_t primitiveType, uint32_t primitiveCount, uint32_t startVertex)
{
    if (mResourceManager->NeedsBalancing()) {
        mResourceManager->BalanceTextures();
    }
    if (mDeviceState && mDeviceState->HasPendingWork()) {
        mDeviceState->Flush(kStateGroupAll);
    }
    if (!mD3DDevice) {
        return;
    }
    nJBGraphic4::ThrowIfFailed(
        mD3DDevice->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(primitiveType + 1), startVertex, primitiveCount));
}

void cDeviceDX::DrawIndexedPrimitive(uint32_t primitiveType, uint32_t primitiveCount, int32_t baseVertexIndex,
                                     uint32_t minVertexIndex, uint32_t vertexCount, uint32_t startIndex)
{
    if (mDeviceState && mDeviceState->HasPendingWork()) {
        mDeviceState->Flush(kStateGroupAll);
    }
    if (!mD3DDevice) {
        return;
    }
    nJBGraphic4::ThrowIfFailed(mD3DDevice->DrawIndexedPrimitive(static_cast<D3DPRIMITIVETYPE>(primitiveType + 1),
                                                                baseVertexIndex, minVertexIndex, vertexCount,
                                                                startIndex, primitiveCount));
}

uint32_t cDeviceDX::ClearFlagsFor(uint32_t flags, cISurface* depthStencil)
{
    if (!depthStencil) {
        return flags & ~static_cast<uint32_t>(D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
    }
    const cIPixelFormatDepthStencil* const format = AsDepthStencil(depthStencil->GetPixelFormat());
    if (!format || format->GetStencilBits() <= 0) {
        flags &= ~static_cast<uint32_t>(D3DCLEAR_STENCIL);
    }
    return flags;
}

void cDeviceDX::Clear(uint32_t flags, const cColorARGB& color, float z, uint32_t stencil)
{
    if (mDeviceState && mDeviceState->HasPendingWork()) {
        mDeviceState->Flush(kStateGroupRenderTargets | kStateGroupViewport);
    }
    cISurface* const depth = mDeviceState ? mDeviceState->GetDepthStencilSurface() : GetDepthStencilSurface();
    flags = ClearFlagsFor(flags, depth);
    if (flags == 0 || !mD3DDevice) {
        return;
    }
    nJBGraphic4::ThrowIfFailed(mD3DDevice->Clear(0, nullptr, flags, PackClearColor(color), z, stencil));
}

void cDeviceDX::ClearRenderTargets(const cRenderTargetsState& targets, const RECT* rect, uint32_t flags,
                                   const cColorARGB& color, float z, uint32_t stencil)
{
    flags = ClearFlagsFor(flags, targets.mDepthStencil);
    if (flags == 0 || !mD3DDevice) {
        return;
    }
    D3DRECT area{};
    if (rect) {
        area = D3DRECT{rect->left, rect->top, rect->right, rect->bottom};
    }
    for (cISurface* const target : targets.mRenderTargets) {
        if (!target) {
            continue;
        }
        if (mDeviceState) {
            mDeviceState->SetClearTarget(target, targets.mDepthStencil);
        }
        nJBGraphic4::ThrowIfFailed(
            mD3DDevice->Clear(rect ? 1 : 0, rect ? &area : nullptr, flags, PackClearColor(color), z, stencil));
        flags &= ~static_cast<uint32_t>(D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
        if (flags == 0) {
            break;
        }
    }
    if (mDeviceState) {
        mDeviceState->InvalidateTargets();
    }
}

void cDeviceDX::ProcessVertices(uint32_t sourceStart, uint32_t destinationIndex, uint32_t vertexCount,
                                cIVertexArray* destination, cIVertexDeclaration* declaration)
{
    // The layer has no vertex arrays or vertex declarations to hand to
    // Direct3D yet, so there is nothing to process into.
    (void)sourceStart;
    (void)destinationIndex;
    (void)vertexCount;
    (void)destination;
    (void)declaration;
}

void cDeviceDX::DumpInfo(cIYXOStream* stream)
{
    cJBTextODSStream fallback;
    cIYXOStream& out = stream ? *stream : static_cast<cIYXOStream&>(fallback);
    const std::string banner(80, '=');
    DeviceWriteLine(out, banner.c_str());
    DeviceWriteLine(out, "=                                Device info                                   =");
    DeviceWriteLine(out, banner.c_str());
    cJBString text;
    mDeviceEnum->DumpInfo(text);
    out.SetString(text.ToChar());
    if (mDeviceState) {
        mDeviceState->DumpStatistics(out);
    }
    DeviceWriteLine(out, "");
}

} // namespace nYXGraphic4
