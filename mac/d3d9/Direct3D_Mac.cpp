#include "mac/d3d9/Direct3D_Mac.h"

#include "mac/d3d9/D3D9ShellNames.h"
#include "mac/d3d9/Device_Mac.h"
#include "platform/PlatformDisplay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A renderer property whose description must succeed.
GLint DescribeRequired(AGLRendererInfo info, GLint property, const char* name)
{
    GLint value = 0;
    if (!aglDescribeRenderer(info, property, &value))
        FatalAlert("kErrFatalErrorNotCaught", (std::string("IDirect3D_Mac::IDirect3D_Mac: error describing ") + name).c_str());
    return value;
}

// The renderer ids of the only renderers that multisample.
bool IsMultisamplingRenderer(GLint rendererID)
{
    return rendererID == 0x21000 || rendererID == 0x21200 || rendererID == 0x21400 || rendererID == 0x21600;
}

// The depth bit a format selects: 2 for the 32-bit formats, 1 for the
// 16-bit ones, 0 for any other.
uint32_t DepthBitOf(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return 2;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        return 1;
    default:
        return 0;
    }
}

struct RendererName {
    GLint rendererID;
    const char* description;
    DWORD vendorId;
    DWORD deviceId;
};

const RendererName kRendererNames[] = {
    {0x21000, "ATI Renderer", 0x1002, 0x514F},     {0x21200, "ATI Renderer", 0x1002, 0x514F},
    {0x21400, "ATI Renderer", 0x1002, 0x514F},     {0x21600, "ATI Renderer", 0x1002, 0x514F},
    {0x22000, "NVidia Renderer", 0x10DE, 0x200},   {0x22200, "NVidia Renderer", 0x10DE, 0x200},
    {0x22400, "NVidia Renderer", 0x10DE, 0x200},   {0x280000, "NVidia Renderer", 0x10DE, 0x200},
    {0x40000, "Mesa 3DFX Renderer", 0, 0},         {0x20200, "Generic Renderer", 0, 0},
    {0x20600, "Software Renderer", 0, 0},
};

} // namespace

// ---- Construction ----------------------------------------------------------------------

IDirect3D_Mac::IDirect3D_Mac()
{
    ListAdapters(AdapterDisplays());
    ListModes();
}

// The caps records go with their adapters.
IDirect3D_Mac::~IDirect3D_Mac() = default;

std::vector<CGDirectDisplayID> IDirect3D_Mac::AdapterDisplays()
{
    GameDisplay::Settings preferences{};
    nD3D9Shell::ReadDisplayPrefs(&preferences, nullptr);
    const CGDirectDisplayID preferred = preferences.display;
    if (preferred != 0 && CGDisplayIDToOpenGLDisplayMask(preferred) != 0)
        return {preferred};

    CGOpenGLDisplayMask mask = 0;
    for (const nPlatform::DisplayId display : nPlatform::ActiveDisplays())
        mask |= CGDisplayIDToOpenGLDisplayMask(display);
    uint32_t count = 0;
    CGGetDisplaysWithOpenGLDisplayMask(mask, 0, nullptr, &count);
    std::vector<CGDirectDisplayID> displays(count);
    CGGetDisplaysWithOpenGLDisplayMask(mask, count, displays.data(), &count);
    displays.resize(count);
    const auto main = std::find(displays.begin(), displays.end(), nD3D9Shell::GetMainDisplay());
    if (main != displays.end() && main != displays.begin())
        std::iter_swap(main, displays.begin());
    return displays;
}

void IDirect3D_Mac::ListAdapters(const std::vector<CGDirectDisplayID>& displays)
{
    for (const CGDirectDisplayID display : displays) {
        GDHandle device = nullptr;
        if (DMGetGDeviceByDisplayID(display, &device, false) != 0 || !device)
            continue;
        AGLRendererInfo head = aglQueryRendererInfo(&device, 1);
        for (AGLRendererInfo info = head; info; info = aglNextRendererInfo(info)) {
            if (!DescribeRequired(info, AGL_ACCELERATED, "AGL_ACCELERATED"))
                continue;
            AdapterRecord record;
            record.device = device;
            record.displayID = display;
            record.rendererID = DescribeRequired(info, AGL_RENDERER_ID, "AGL_RENDERER_ID");
            record.accelerated = 1;
            record.videoMemory = static_cast<uint32_t>(DescribeRequired(info, AGL_VIDEO_MEMORY, "AGL_VIDEO_MEMORY"));
            record.textureMemory =
                static_cast<uint32_t>(DescribeRequired(info, AGL_TEXTURE_MEMORY, "AGL_TEXTURE_MEMORY"));
            record.caps = BuildAdapterCaps(device, display, static_cast<UINT>(adapters.size()));
            adapters.push_back(std::move(record));
        }
        aglDestroyRendererInfo(head);
    }
    adapterCount = static_cast<uint32_t>(adapters.size());
}

void IDirect3D_Mac::ListModes()
{
    for (size_t index = 0; index < adapters.size(); ++index) {
        AdapterRecord& record = adapters[index];
        if (index > 0 && adapters[index - 1].displayID == record.displayID) {
            record.modeCount = adapters[index - 1].modeCount;
            record.modes = adapters[index - 1].modes;
            continue;
        }
        // A mirrored display shows the main display's modes.
        const CGDirectDisplayID source =
            nPlatform::IsDisplayInMirrorSet(record.displayID) ? nD3D9Shell::GetMainDisplay() : record.displayID;
        const std::vector<nPlatform::DisplayMode> displayModes = nPlatform::GetDisplayModes(source);
        auto modes = std::make_shared<std::vector<AdapterMode>>();
        for (size_t position = 0; position < displayModes.size(); ++position) {
            const nPlatform::DisplayMode& mode = displayModes[position];
            if (mode.bitsPerPixel != 32)
                continue;
            modes->push_back(AdapterMode{static_cast<uint32_t>(position), static_cast<uint32_t>(mode.width),
                                         static_cast<uint32_t>(mode.height),
                                         static_cast<uint32_t>(mode.refreshRate * 65536.0), 2});
        }
        record.modeCount = static_cast<uint32_t>(modes->size());
        record.modes = std::move(modes);
    }
}

const AdapterRecord* IDirect3D_Mac::ModeSource(UINT adapter) const
{
    if (adapter >= adapters.size())
        return nullptr;
    for (size_t index = adapter;; --index) {
        if (adapters[index].modeCount != 0)
            return &adapters[index];
        if (index == 0)
            return nullptr;
    }
}

// ---- IUnknown ----------------------------------------------------------------------------

HRESULT IDirect3D_Mac::QueryInterface(REFIID /*iid*/, void** /*out*/)
{
    return D3DERR_NOTAVAILABLE;
}

ULONG IDirect3D_Mac::AddRef()
{
    return IUnknown_Mac::AddRef();
}

ULONG IDirect3D_Mac::Release()
{
    return IUnknown_Mac::Release();
}

// ---- IDirect3D9 --------------------------------------------------------------------------

HRESULT IDirect3D_Mac::RegisterSoftwareDevice(void* /*initializeFunction*/)
{
    return D3DERR_NOTAVAILABLE;
}

UINT IDirect3D_Mac::GetAdapterCount()
{
    return adapterCount;
}

HRESULT IDirect3D_Mac::GetAdapterIdentifier(UINT adapter, DWORD /*flags*/, D3DADAPTER_IDENTIFIER9* identifier)
{
    const AdapterRecord* record = AdapterAt(this, adapter);
    if (!record || !identifier)
        return D3DERR_INVALIDCALL;
    std::memset(identifier, 0, sizeof(*identifier));
    // The host has no registry of display hardware to ask: the identity
    // always comes from the renderer id.
    const RendererName* name = nullptr;
    for (const RendererName& entry : kRendererNames) {
        if (entry.rendererID == record->rendererID)
            name = &entry;
    }
    if (name) {
        std::snprintf(identifier->Description, sizeof(identifier->Description), "%s", name->description);
        identifier->VendorId = name->vendorId;
        identifier->DeviceId = name->deviceId;
    } else {
        std::snprintf(identifier->Description, sizeof(identifier->Description), "Unknown Renderer 0x%08X",
                      static_cast<unsigned>(record->rendererID));
    }
    std::memcpy(identifier->Driver, identifier->Description, sizeof(identifier->Driver));
    identifier->DriverVersion.QuadPart = 0;
    identifier->DeviceIdentifier.Data1 = record->displayID;
    identifier->DeviceIdentifier.Data2 = static_cast<uint16_t>(identifier->VendorId & 0xFFFF);
    identifier->DeviceIdentifier.Data3 = static_cast<uint16_t>(identifier->DeviceId & 0xFFFF);
    std::snprintf(identifier->DeviceName, sizeof(identifier->DeviceName), "\\\\.\\DISPLAY%u", adapter);
    identifier->WHQLLevel = 1;
    return D3D_OK;
}

UINT IDirect3D_Mac::GetAdapterModeCount(UINT adapter, D3DFORMAT format)
{
    const AdapterRecord* source = ModeSource(adapter);
    const uint32_t bit = DepthBitOf(format);
    if (!source || bit == 0)
        return 0;
    return static_cast<UINT>(std::count_if(source->modes->begin(), source->modes->end(),
                                           [bit](const AdapterMode& mode) { return (mode.depthMask & bit) != 0; }));
}

HRESULT IDirect3D_Mac::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode)
{
    const AdapterRecord* source = ModeSource(adapter);
    if (adapter >= adapterCount || !source || !displayMode)
        return D3DERR_INVALIDCALL;
    const uint32_t bit = DepthBitOf(format);
    UINT seen = 0;
    for (const AdapterMode& candidate : *source->modes) {
        if (bit == 0 || (candidate.depthMask & bit) == 0)
            continue;
        if (seen++ == mode) {
            displayMode->Width = candidate.width;
            displayMode->Height = candidate.height;
            displayMode->RefreshRate = candidate.refreshRate >> 16;
            displayMode->Format = format;
            return D3D_OK;
        }
    }
    return D3DERR_INVALIDCALL;
}

HRESULT IDirect3D_Mac::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode)
{
    const AdapterRecord* record = AdapterAt(this, adapter);
    if (!record || !displayMode)
        return D3DERR_INVALIDCALL;
    const nPlatform::Bounds bounds = GDevicePixelMapBounds(record->device);
    displayMode->Width = static_cast<UINT>(bounds.Width());
    displayMode->Height = static_cast<UINT>(bounds.Height());
    displayMode->RefreshRate = 0;
    displayMode->Format = GDevicePixelSize(record->device) == 32 ? D3DFMT_A8R8G8B8 : D3DFMT_A1R5G5B5;
    return D3D_OK;
}

HRESULT IDirect3D_Mac::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT /*adapterFormat*/,
                                       D3DFORMAT /*backBufferFormat*/, BOOL /*windowed*/)
{
    if (adapter >= adapterCount)
        return D3DERR_INVALIDCALL;
    return type == D3DDEVTYPE_REF ? D3DERR_NOTAVAILABLE : D3D_OK;
}

HRESULT IDirect3D_Mac::CheckDeviceFormat(UINT adapter, D3DDEVTYPE /*type*/, D3DFORMAT adapterFormat, DWORD usage,
                                         D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat)
{
    if (adapter >= adapterCount)
        return D3DERR_INVALIDCALL;
    if (resourceType == D3DRTYPE_SURFACE) {
        if (usage == D3DUSAGE_RENDERTARGET || usage == 0x80001) {
            if (checkFormat >= D3DFMT_A8R8G8B8 && checkFormat <= D3DFMT_A4R4G4B4)
                return D3D_OK;
        } else if (usage == D3DUSAGE_DEPTHSTENCIL) {
            if (checkFormat == D3DFMT_D32 || checkFormat == D3DFMT_D15S1 || checkFormat == D3DFMT_D24S8 ||
                checkFormat == D3DFMT_D16)
                return D3D_OK;
        }
        return D3DERR_NOTAVAILABLE;
    }
    if ((resourceType == D3DRTYPE_TEXTURE || resourceType == D3DRTYPE_CUBETEXTURE) &&
        (adapterFormat == D3DFMT_A8R8G8B8 || adapterFormat == D3DFMT_X8R8G8B8 || adapterFormat == D3DFMT_A1R5G5B5)) {
        if ((checkFormat >= D3DFMT_A8R8G8B8 && checkFormat <= D3DFMT_A4R4G4B4) || checkFormat == D3DFMT_A8 ||
            checkFormat == D3DFMT_DXT1 || checkFormat == D3DFMT_DXT3 || checkFormat == D3DFMT_DXT5)
            return D3D_OK;
    }
    return D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D_Mac::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat,
                                                  BOOL windowed, D3DMULTISAMPLE_TYPE multiSampleType,
                                                  DWORD* qualityLevels)
{
    const AdapterRecord* record = AdapterAt(this, adapter);
    if (!record)
        return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;
    if (multiSampleType == D3DMULTISAMPLE_NONE)
        return D3D_OK;
    if (windowed || (surfaceFormat != D3DFMT_A8R8G8B8 && surfaceFormat != D3DFMT_A1R5G5B5))
        return D3DERR_NOTAVAILABLE;
    if (qualityLevels)
        *qualityLevels = 1;
    const bool supported = multiSampleType == D3DMULTISAMPLE_2_SAMPLES || multiSampleType == D3DMULTISAMPLE_4_SAMPLES;
    return supported && IsMultisamplingRenderer(record->rendererID) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D_Mac::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT /*adapterFormat*/,
                                              D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat)
{
    if (adapter >= adapterCount || type != D3DDEVTYPE_HAL)
        return D3DERR_INVALIDCALL;
    switch (renderTargetFormat) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return depthStencilFormat == D3DFMT_D24S8 || depthStencilFormat == D3DFMT_D32 ? D3D_OK : D3DERR_NOTAVAILABLE;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        return depthStencilFormat == D3DFMT_D15S1 || depthStencilFormat == D3DFMT_D16 ? D3D_OK : D3DERR_NOTAVAILABLE;
    default:
        return D3DERR_INVALIDCALL;
    }
}

HRESULT IDirect3D_Mac::CheckDeviceFormatConversion(UINT /*adapter*/, D3DDEVTYPE /*type*/, D3DFORMAT /*sourceFormat*/,
                                                   D3DFORMAT /*targetFormat*/)
{
    return D3D_OK;
}

HRESULT IDirect3D_Mac::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps)
{
    const AdapterRecord* record = AdapterAt(this, adapter);
    if (!record || !caps)
        return D3DERR_INVALIDCALL;
    if (type == D3DDEVTYPE_REF || !record->caps || record->caps->DeviceType != type)
        return D3DERR_NOTAVAILABLE;
    *caps = *record->caps;
    return D3D_OK;
}

HMONITOR IDirect3D_Mac::GetAdapterMonitor(UINT adapter)
{
    const AdapterRecord* record = AdapterAt(this, adapter);
    return record ? reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(record->displayID)) : nullptr;
}

HRESULT IDirect3D_Mac::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                                    D3DPRESENT_PARAMETERS* presentParameters, IDirect3DDevice9** device)
{
    if (!focusWindow || !presentParameters || !device)
        return D3DERR_INVALIDCALL;
    IDirect3DDevice_Mac* created = new IDirect3DDevice_Mac();
    created->AddRef();
    const HRESULT result = created->InitDevice(this, adapter, type, focusWindow, behaviorFlags, presentParameters);
    if (FAILED(result)) {
        created->Release();
        return result;
    }
    *device = created;
    return D3D_OK;
}

// ---- Beside the interface --------------------------------------------------------------

IDirect3D9* Direct3DCreate9(UINT sdkVersion)
{
    if (sdkVersion != D3D_SDK_VERSION)
        return nullptr;
    IDirect3D_Mac* direct3D = new IDirect3D_Mac();
    direct3D->AddRef();
    return direct3D;
}

// A bad index used to end the program; the callers check for null instead.
AdapterRecord* AdapterAt(IDirect3D_Mac* direct3D, UINT index)
{
    if (!direct3D || index >= direct3D->adapterCount || index >= direct3D->adapters.size())
        return nullptr;
    return &direct3D->adapters[index];
}

DWORD GetAdapterVideoMemory(IDirect3D9* direct3D, UINT adapter)
{
    const AdapterRecord* record = AdapterAt(dynamic_cast<IDirect3D_Mac*>(direct3D), adapter);
    return record ? record->videoMemory : 0;
}
