#include "YXFrame/Graphic/YXGraphic4/YXDeviceEnumDX.h"

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"
#include "YXFrame/Graphic/YXGraphic4/YXPixelFormats.h"
#include "YXFrame/Graphic/YXGraphic4/YXSharedHelpers.h"
#include "mac/include/Win32Locale.h"
#include "mac/include/Win32System.h"

#include <algorithm>
#include <iterator>

namespace nYXGraphic4 {

namespace {

using nJBGraphic4::cD3DException;
using nJBGraphic4::ThrowIfFailed;

constexpr uint32_t kEnumUsageBlendedRenderTarget = D3DUSAGE_RENDERTARGET | 0x80000;
constexpr uint32_t kEnumFormatP8 = 41;
constexpr DWORD kEnumWhqlLevel = 2;
constexpr uint32_t kEnumFormatA8 = 28;
constexpr uint32_t kEnumCapsPow2 = 0x2;
constexpr uint32_t kEnumCapsAlphaPalette = 0x80;
constexpr uint32_t kEnumCapsNonPow2Conditional = 0x100;
constexpr uint32_t kEnumCapsProjected = 0x400;
constexpr uint32_t kEnumCapsCubeMap = 0x800;
constexpr uint32_t kEnumDevCapsHardwareTnL = 0x10000;
constexpr uint32_t kEnumDevCapsPureDevice = 0x100000;
constexpr uint32_t kEnumDevCaps2StreamOffset = 0x1;
constexpr uint32_t kEnumDevCaps2StretchFromTextures = 0x10;
constexpr uint32_t kEnumCreateSoftwareVP = 0x20;
constexpr uint32_t kEnumCreateMixedVP = 0x80;

// The usage and resource type of each usage kind (kind 0, the back buffer,
// is checked its own way).
struct cEnumUsage {
    uint32_t usage;
    uint32_t resourceType;
};

constexpr cEnumUsage kEnumUsages[] = {
    {0, D3DRTYPE_SURFACE},
    {0, D3DRTYPE_SURFACE},
    {kEnumUsageBlendedRenderTarget, D3DRTYPE_SURFACE},
    {D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE},
    {0, D3DRTYPE_TEXTURE},
    {0, D3DRTYPE_VOLUMETEXTURE},
    {0, D3DRTYPE_CUBETEXTURE},
    {kEnumUsageBlendedRenderTarget, D3DRTYPE_TEXTURE},
    {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE},
    {kEnumUsageBlendedRenderTarget, D3DRTYPE_CUBETEXTURE},
    {D3DUSAGE_RENDERTARGET, D3DRTYPE_CUBETEXTURE},
    {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE},
    {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_TEXTURE},
    {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_CUBETEXTURE},
};

// The display formats whose modes are listed, in the order they are asked.
constexpr D3DFORMAT kEnumDisplayFormats[] = {D3DFMT_A8R8G8B8, D3DFMT_A1R5G5B5, D3DFMT_X8R8G8B8, D3DFMT_X1R5G5B5,
                                             D3DFMT_R5G6B5};

// The formats a back buffer may have.
constexpr uint32_t kEnumBackBufferFormats[] = {35, 21, 25, 22, 24, 23};

constexpr const char* kEnumOptionFlagNames[kOptionFlagCount] = {
    "queriesOK",
    "skipValidateDevice",
    "enableDriverMemoryManager",
    "disableVSyncSupport",
    "substituteFlipForDiscardSwapEffect",
    "disableTexMemEstimateAdjustment",
    "createNVidiaWorkaroundTexture",
};
constexpr bool kEnumOptionFlagDefaults[kOptionFlagCount] = {false, false, true, false, false, false, false};

// Answers a format check: success is yes, "not available" and other
// positive results are no, any other failure is thrown.
bool EnumCheckResult(HRESULT result)
{
    if (result == D3D_OK) {
        return true;
    }
    if (result == D3DERR_NOTAVAILABLE || result > 0) {
        return false;
    }
    throw cD3DException(result);
}

uint32_t EnumMajor(uint32_t version)
{
    return (version >> 8) & 0xFF;
}

uint32_t EnumMinor(uint32_t version)
{
    return version & 0xFF;
}

// Drops the vertex shaders of caps that have no pixel shader (when asked),
// the projected-texture cap (when asked), clamps the counts the layer uses,
// and drops the conditional non-power-of-two cap when powers of two are not
// required at all.
void EnumSanitiseCaps(D3DCAPS9& caps, bool dropVertexShaders, bool clearProjected)
{
    if (dropVertexShaders && EnumMajor(caps.VertexShaderVersion) != 0 && EnumMajor(caps.PixelShaderVersion) == 0) {
        caps.VertexShaderVersion = 0;
        caps.MaxVertexShaderConst = 0;
        caps.VS20Caps = D3DVSHADERCAPS2_0{};
        caps.MaxVShaderInstructionsExecuted = 0;
        caps.MaxVertexShader30InstructionSlots = 0;
    }
    if (clearProjected) {
        caps.TextureCaps &= ~kEnumCapsProjected;
    }
    caps.NumSimultaneousRTs = std::min<DWORD>(caps.NumSimultaneousRTs, 4);
    caps.MaxTextureBlendStages = std::min<DWORD>(caps.MaxTextureBlendStages, 8);
    caps.MaxSimultaneousTextures = std::min<DWORD>(caps.MaxSimultaneousTextures, 16);
    caps.MaxStreams = std::min<DWORD>(caps.MaxStreams, 16);
    caps.MaxVertexShaderConst = std::min<DWORD>(caps.MaxVertexShaderConst, 1024);
    caps.MaxActiveLights = std::min<DWORD>(caps.MaxActiveLights, 16);
    if ((caps.TextureCaps & kEnumCapsPow2) == 0) {
        caps.TextureCaps &= ~kEnumCapsNonPow2Conditional;
    }
}

bool EnumIsDXT(const cIPixelFormat* format)
{
    return format && format->GetInterfaceID() == kIID_cIPixelFormatDXT;
}

// The stretch class of a usage kind: 0 texture, 1 render-target texture, 2
// render-target surface, 3 plain surface; -1 for kinds that cannot be copied this way.
int32_t EnumStretchClass(uint32_t kind)
{
    switch (kind) {
    case 0:
    case 1:
        return 3;
    case 2:
    case 3:
        return 2;
    case 4:
    case 6:
        return 0;
    case 7:
    case 8:
    case 9:
    case 10:
        return 1;
    default:
        return -1;
    }
}

bool EnumCoversWhole(const RECT* rect, const cSurfaceSize& size)
{
    return !rect || (rect->left == 0 && rect->top == 0 && rect->right == static_cast<LONG>(size.width) &&
                     rect->bottom == static_cast<LONG>(size.height));
}

int64_t EnumRectWidth(const RECT* rect, const cSurfaceSize& size)
{
    return rect ? int64_t{rect->right} - rect->left : int64_t{size.width};
}

int64_t EnumRectHeight(const RECT* rect, const cSurfaceSize& size)
{
    return rect ? int64_t{rect->bottom} - rect->top : int64_t{size.height};
}

tPixelFormatSequence EnumFormatSequence(cPixelFormatIterator* begin)
{
    begin->SeekBegin();
    cIPixelFormatIterator* const end = begin->Clone();
    end->SeekEnd();
    return tPixelFormatSequence(begin, end);
}

} // namespace

// ---- Display modes ------------------------------------------------------------------------

bool cLessDisplayMode::operator()(const cDisplayMode& a, const cDisplayMode& b) const
{
    if (a.format != b.format) {
        if (!a.format || !b.format) {
            return !a.format;
        }
        if (a.format->Less(b.format, false)) {
            return true;
        }
        if (b.format->Less(a.format, false)) {
            return false;
        }
    }
    if (a.width != b.width) {
        return a.width < b.width;
    }
    if (a.height != b.height) {
        return a.height < b.height;
    }
    if (a.refreshRate != b.refreshRate) {
        return a.refreshRate < b.refreshRate;
    }
    return a.pixelAspect < b.pixelAspect;
}

cDisplayModeIterator::cDisplayModeIterator(tModes* modes, size_t position) : mModes(modes), mPosition(position)
{
    mModes->AddRef();
}

cDisplayModeIterator::~cDisplayModeIterator()
{
    mModes->Release();
}

cDisplayModeIterator* cDisplayModeIterator::Clone() const
{
    return new cDisplayModeIterator(mModes, mPosition);
}

bool cDisplayModeIterator::IsEqual(const cIYXIterator<cDisplayMode, cYXElementByValue<cDisplayMode>>& other) const
{
    const auto* const same = dynamic_cast<const cDisplayModeIterator*>(&other);
    return same && same->mModes == mModes && same->mPosition == mPosition;
}

cDisplayMode cDisplayModeIterator::Current() const
{
    return mPosition < mModes->size() ? (*mModes)[mPosition] : cDisplayMode();
}

void cDisplayModeIterator::Next()
{
    if (mPosition < mModes->size()) {
        ++mPosition;
    }
}

void cDisplayModeIterator::Prev()
{
    if (mPosition > 0) {
        --mPosition;
    }
}

tDisplayModeSequence cDisplayModeIterator::MakeSequence(std::vector<cDisplayMode>&& modes)
{
    tModes* const shared = new tModes(std::move(modes));
    shared->AddRef();
    cDisplayModeIterator* const begin = new cDisplayModeIterator(shared, 0);
    cDisplayModeIterator* const end = new cDisplayModeIterator(shared, shared->size());
    shared->Release();
    return tDisplayModeSequence(begin, end);
}

// ---- The enumeration ----------------------------------------------------------------------

uint32_t RoundVideoMemory(uint32_t bytes)
{
    // In 32 bits, 0xFFC00000 bytes or more wrapped to 0 after the 4 MB was
    // added; the largest multiple of 8 MB in 32 bits caps the rounding.
    constexpr uint64_t kHalfStep = 4u << 20;
    constexpr uint64_t kStepMask = ~((uint64_t{8} << 20) - 1);
    constexpr uint64_t kLargest = 0xFF800000u;
    return static_cast<uint32_t>(std::min((uint64_t{bytes} + kHalfStep) & kStepMask, kLargest));
}

cDeviceEnumDX::cDeviceEnumDX(uint32_t adapter, cIDevice* device) : mAdapter(adapter), mDevice(device)
{
    IDirect3D9* const direct3D = Direct3D();
    if (!direct3D) {
        throw cD3DException(D3DERR_NOTAVAILABLE);
    }
    ThrowIfFailed(direct3D->GetAdapterIdentifier(adapter, kEnumWhqlLevel, &mIdentifier));
    mVideoMemory = RoundVideoMemory(GetAdapterVideoMemory(direct3D, adapter));
}

cDeviceEnumDX::~cDeviceEnumDX() = default;

IDirect3D9* cDeviceEnumDX::Direct3D() const
{
    cYXServicePtr<cIGraphicSystemDX, kServiceID_cGraphicSystemDX, kIID_cIGraphicSystemDX> system;
    return system ? system->GetD3D(mDeviceType) : nullptr;
}

bool cDeviceEnumDX::PropertyBool(const char* key, bool fallback)
{
    AnyBoolean value(fallback);
    mProperties.GetProperty(ibasic_string(key), value);
    return value.mValue;
}

uint32_t cDeviceEnumDX::PropertyUint32(const char* key, uint32_t fallback)
{
    AnyUint32 value(fallback);
    mProperties.GetProperty(ibasic_string(key), value);
    return value.mValue;
}

uint32_t cDeviceEnumDX::Refresh(IDirect3DDevice9* d3dDevice, uint32_t behaviorFlags)
{
    // The device; both caps records are to be read again.
    mD3DDevice = d3dDevice;
    mHardwareCapsValid = false;
    mSoftwareCapsValid = false;

    // The device type.
    uint32_t deviceType = (behaviorFlags & kDeviceFlagSoftwareDevice) != 0 || PropertyBool("forceSoftwareDevice", false)
                              ? D3DDEVTYPE_SW
                              : D3DDEVTYPE_HAL;
    if ((behaviorFlags & kDeviceFlagReferenceDevice) != 0) {
        deviceType = D3DDEVTYPE_REF;
    }
    {
        cYXServicePtr<cIGraphicSystemDX, kServiceID_cGraphicSystemDX, kIID_cIGraphicSystemDX> system;
        if (!system || !system->SupportsDeviceType(deviceType)) {
            deviceType = D3DDEVTYPE_HAL;
        }
    }
    if (deviceType != mDeviceType) {
        mDisplayModes.clear();
    }
    mDeviceType = deviceType;

    // The display modes, once per device type.
    if (mDisplayModes.empty()) {
        EnumerateDisplayModes();
    }

    // The tables start empty; the video memory estimate.
    std::fill(std::begin(mCapFlags), std::end(mCapFlags), false);
    std::fill(std::begin(mCapValues), std::end(mCapValues), 0u);
    mCapValues[0] = mDeviceType == D3DDEVTYPE_REF
                        ? 0x10000000u
                        : std::max(mVideoMemory, PropertyUint32("deviceLocalVideoMemorySizeDefault", 0));

    mForceSoftwareVertexProcessing = (behaviorFlags & kDeviceFlagNoHardwareVertexProcessing) != 0;

    // The caps, with or without the Direct3D device.
    if (d3dDevice) {
        ReadCapsWithDevice(d3dDevice);
    } else {
        ReadCapsWithoutDevice();
    }

    // The tables from the caps just read, then the options.
    FillCapTables(mLastCaps);
    if (!PropertyBool("fixedFunctionHWVertexProcessingOK", true)) {
        mCapFlags[kCapHardwareVertexProcessing] = false;
    }
    ReadOptions();
    mMultisampleLevelsEnumerated = false;
    mClearProjectedTextureCap = true;

    return mDeviceType;
}

void cDeviceEnumDX::EnumerateDisplayModes()
{
    IDirect3D9* const direct3D = Direct3D();
    if (!direct3D) {
        return;
    }
    cIDisplayMonitor* const monitor = mDevice ? mDevice->GetDisplayMonitor() : nullptr;
    const float monitorAspect = monitor ? monitor->GetPixelAspect() : 0.0f;
    cPixelFormatsManagerDX* const formats = GetPixelFormatsManagerDX();
    for (const D3DFORMAT code : kEnumDisplayFormats) {
        const cIPixelFormat* const format = formats->GetPixelFormat(code);
        const UINT modeCount = direct3D->GetAdapterModeCount(mAdapter, code);
        for (UINT index = 0; index < modeCount; ++index) {
            D3DDISPLAYMODE mode{};
            ThrowIfFailed(direct3D->EnumAdapterModes(mAdapter, code, index, &mode));
            if (!EnumCheckResult(direct3D->CheckDeviceType(mAdapter, D3DDEVTYPE_HAL, code, code, FALSE))) {
                continue;
            }
            if (GetDepthStencilFormats(kUsageDepthStencilSurface, format, format).AtEnd()) {
                continue;
            }
            cDisplayMode entry;
            entry.width = mode.Width;
            entry.height = mode.Height;
            entry.pixelAspect = monitorAspect != 0.0f && mode.Height != 0
                                    ? static_cast<float>(mode.Width) / (static_cast<float>(mode.Height) * monitorAspect)
                                    : 1.0f;
            entry.refreshRate = mode.RefreshRate;
            entry.format = format;
            mDisplayModes.insert(entry);
        }
    }
}

void cDeviceEnumDX::ReadCapsWithDevice(IDirect3DDevice9* d3dDevice)
{
    D3DDEVICE_CREATION_PARAMETERS creation{};
    ThrowIfFailed(d3dDevice->GetCreationParameters(&creation));
    const uint32_t flags = creation.BehaviorFlags;
    if ((flags & kEnumCreateSoftwareVP) != 0) {
        ThrowIfFailed(d3dDevice->SetSoftwareVertexProcessing(TRUE));
        ThrowIfFailed(d3dDevice->GetDeviceCaps(&mSoftwareCaps));
        EnumSanitiseCaps(mSoftwareCaps, false, mClearProjectedTextureCap);
        mSoftwareCapsValid = true;
        mLastCaps = mSoftwareCaps;
        mCapFlags[kCapHardwareVertexProcessing] = false;
        mCapFlags[kCapHardwareVertexShaders] = false;
    } else {
        if ((flags & kEnumCreateMixedVP) != 0) {
            ThrowIfFailed(d3dDevice->SetSoftwareVertexProcessing(TRUE));
            ThrowIfFailed(d3dDevice->GetDeviceCaps(&mSoftwareCaps));
            EnumSanitiseCaps(mSoftwareCaps, false, mClearProjectedTextureCap);
            mSoftwareCapsValid = true;
        }
        ThrowIfFailed(d3dDevice->SetSoftwareVertexProcessing(FALSE));
        ThrowIfFailed(d3dDevice->GetDeviceCaps(&mHardwareCaps));
        EnumSanitiseCaps(mHardwareCaps, true, mClearProjectedTextureCap);
        mHardwareCapsValid = true;
        mLastCaps = mHardwareCaps;
        mCapFlags[kCapHardwareVertexProcessing] = (mHardwareCaps.DevCaps & kEnumDevCapsHardwareTnL) != 0;
        mCapFlags[kCapHardwareVertexShaders] = EnumMajor(mHardwareCaps.VertexShaderVersion) != 0;
    }
    const bool software = (flags & (kEnumCreateSoftwareVP | kEnumCreateMixedVP)) != 0;
    mCapFlags[kCapSoftwareVertexProcessing] = software;
    mCapFlags[kCapSoftwareVertexShaders] = software;
}

void cDeviceEnumDX::ReadCapsWithoutDevice()
{
    IDirect3D9* const direct3D = Direct3D();
    if (!direct3D) {
        throw cD3DException(D3DERR_NOTAVAILABLE);
    }
    D3DCAPS9 caps{};
    ThrowIfFailed(direct3D->GetDeviceCaps(mAdapter, static_cast<D3DDEVTYPE>(mDeviceType), &caps));
    const bool hardwareTnL = (caps.DevCaps & kEnumDevCapsHardwareTnL) != 0;
    EnumSanitiseCaps(caps, hardwareTnL, mClearProjectedTextureCap);
    mHardwareCaps = caps;
    mHardwareCapsValid = true;
    mLastCaps = caps;
    mStreamOffsetSupported = (caps.DevCaps2 & kEnumDevCaps2StreamOffset) != 0;
    // Hardware that cannot stride, index or light as the layer needs
    // processes vertices in software.
    constexpr uint32_t kDirectionalAndPositionalLights = 0x8 | 0x10;
    if (hardwareTnL && (caps.MaxStreamStride < 252 || caps.MaxVertexIndex < 0xFFFF ||
                        (caps.VertexProcessingCaps & kDirectionalAndPositionalLights) !=
                            kDirectionalAndPositionalLights)) {
        mForceSoftwareVertexProcessing = true;
    }
    mCapFlags[kCapSoftwareVertexProcessing] = true;
    mCapFlags[kCapSoftwareVertexShaders] = true;
    if (!mForceSoftwareVertexProcessing && hardwareTnL) {
        mCapFlags[kCapHardwareVertexProcessing] = true;
        mCapFlags[kCapHardwareVertexShaders] = EnumMajor(caps.VertexShaderVersion) != 0;
    } else {
        mCapFlags[kCapHardwareVertexProcessing] = false;
        mCapFlags[kCapHardwareVertexShaders] = false;
    }
}

void cDeviceEnumDX::FillCapTables(const D3DCAPS9& caps)
{
    const bool hardwareVP = mCapFlags[kCapHardwareVertexProcessing];
    const bool hardwareVS = mCapFlags[kCapHardwareVertexShaders];
    const bool softwareVP = mCapFlags[kCapSoftwareVertexProcessing];
    const bool softwareVS = mCapFlags[kCapSoftwareVertexShaders];
    const bool hardwareAny = hardwareVP || hardwareVS;

    mCapFlags[kCapHardwareUByte4] = hardwareAny && (caps.DeclTypes & 0x1) != 0;
    mCapFlags[kCapSoftwareUByte4] = softwareVP || softwareVS;
    mCapFlags[kCapCubeTextures] = (caps.TextureCaps & kEnumCapsCubeMap) != 0;
    mCapFlags[kCapPureDevice] = (caps.DevCaps & kEnumDevCapsPureDevice) != 0;
    mCapFlags[kCapAlphaPalettes] = (caps.TextureCaps & kEnumCapsAlphaPalette) != 0;
    mCapFlags[kCapNonPowerOfTwoTextures] = (caps.TextureCaps & kEnumCapsPow2) == 0;
    mCapFlags[kCapConditionalNonPowerOfTwoTextures] = (caps.TextureCaps & kEnumCapsNonPow2Conditional) != 0;

    const uint32_t vsMajor = EnumMajor(caps.VertexShaderVersion);
    const uint32_t psMajor = EnumMajor(caps.PixelShaderVersion);
    const uint32_t psMinor = EnumMinor(caps.PixelShaderVersion);
    uint32_t* const values = mCapValues;
    values[1] = std::min<uint32_t>(caps.NumSimultaneousRTs, 4);
    values[2] = std::min<uint32_t>(caps.MaxTextureBlendStages, 8);
    values[3] = std::min<uint32_t>(caps.MaxSimultaneousTextures, 16);
    if (hardwareVS) {
        values[4] = vsMajor;
        values[5] = EnumMinor(caps.VertexShaderVersion);
        values[16] = std::min<uint32_t>(caps.MaxVertexShaderConst, 1024);
        values[18] = vsMajor >= 2 ? 16 : 0;
        values[20] = vsMajor >= 2 ? 16 : 0;
    }
    if (softwareVS) {
        values[6] = 3;
        values[7] = 0;
        values[17] = 1024;
        values[19] = 256;
        values[21] = 256;
    }
    values[8] = psMajor;
    values[9] = psMinor;
    if (hardwareAny) {
        values[10] = caps.MaxStreams != 0 ? caps.MaxStreams : 1;
        values[12] = caps.MaxVertexIndex;
        values[14] = caps.MaxStreamStride;
    }
    if (softwareVP) {
        values[11] = 2;
        values[13] = 0xFFFFFFFFu;
        values[15] = 256;
        values[26] = 16;
    }
    values[22] = psMajor == 1 ? 8 : psMajor == 2 ? 32 : psMajor == 3 ? 224 : 0;
    const bool psIntegerConstants = psMajor == 3 || (psMajor == 2 && psMinor != 0);
    values[23] = psIntegerConstants ? 16 : 0;
    values[24] = psIntegerConstants ? 16 : 0;
    values[25] = std::min<uint32_t>(caps.MaxActiveLights, 16);
}

void cDeviceEnumDX::ReadOptions()
{
    for (uint32_t position = 0; position < kOptionFlagCount; ++position) {
        mOptionFlags[position] = PropertyBool(kEnumOptionFlagNames[position], kEnumOptionFlagDefaults[position]);
    }
    mOptionValue = PropertyUint32("minTextureDimensionForBalance", 64);
    mWindowedFormatConversion = PropertyBool("windowedModeFormatConversionOK", mStreamOffsetSupported);
}

void cDeviceEnumDX::GetDriverInfo(cJBString* name, cJBString* version, cJBString* driver, cJBString* versionText,
                                  cJBString* description, cJBString* ids)
{
    if (name) {
        name->FromChar("Graphic4 DX9 Driver");
    }
    if (version) {
        version->FromChar("4");
    }
    if (driver) {
        driver->FromChar(mIdentifier.Driver);
    }
    if (versionText) {
        WCHAR wide[64] = {};
        char guid[64] = {};
        const int length = StringFromGUID2(mIdentifier.DeviceIdentifier, wide, 64);
        if (length > 0) {
            WideCharToMultiByte(CP_UTF8, 0, wide, -1, guid, sizeof(guid), nullptr, nullptr);
        }
        const uint32_t high = static_cast<uint32_t>(mIdentifier.DriverVersion.u.HighPart);
        const uint32_t low = mIdentifier.DriverVersion.u.LowPart;
        versionText->Sprintf("%d.%d.%d.%d, GUID: %s", static_cast<int>(high >> 16), static_cast<int>(high & 0xFFFF),
                             static_cast<int>(low >> 16), static_cast<int>(low & 0xFFFF), guid);
    }
    if (description) {
        description->FromChar(mIdentifier.Description);
    }
    if (ids) {
        ids->Sprintf("Vendor: %04x, Device: %04x, Board: %08x, Chipset: %04x", mIdentifier.VendorId,
                     mIdentifier.DeviceId, mIdentifier.SubSysId, mIdentifier.Revision);
    }
}

cDisplayMode cDeviceEnumDX::GetCurrentDisplayMode()
{
    D3DDISPLAYMODE mode{};
    if (mD3DDevice) {
        ThrowIfFailed(mD3DDevice->GetDisplayMode(0, &mode));
    } else {
        IDirect3D9* const direct3D = Direct3D();
        if (!direct3D) {
            throw cD3DException(D3DERR_NOTAVAILABLE);
        }
        ThrowIfFailed(direct3D->GetAdapterDisplayMode(mAdapter, &mode));
    }
    cIDisplayMonitor* const monitor = mDevice ? mDevice->GetDisplayMonitor() : nullptr;
    const float monitorAspect = monitor ? monitor->GetPixelAspect() : 0.0f;
    cDisplayMode result;
    result.width = mode.Width;
    result.height = mode.Height;
    result.pixelAspect = monitorAspect != 0.0f && mode.Height != 0
                             ? static_cast<float>(mode.Width) / (static_cast<float>(mode.Height) * monitorAspect)
                             : 1.0f;
    result.refreshRate = mode.RefreshRate;
    result.format = GetPixelFormatsManagerDX()->GetPixelFormat(mode.Format);
    return result;
}

tDisplayModeSequence cDeviceEnumDX::GetDisplayModes(const cIPixelFormat* format)
{
    std::vector<cDisplayMode> modes;
    for (const cDisplayMode& mode : mDisplayModes) {
        if (!format || mode.format == format) {
            modes.push_back(mode);
        }
    }
    return cDisplayModeIterator::MakeSequence(std::move(modes));
}

tPixelFormatSequence cDeviceEnumDX::GetDisplayFormats()
{
    cPixelFormatIterator* const formats = new cPixelFormatIterator;
    for (const cDisplayMode& mode : mDisplayModes) {
        formats->Add(mode.format);
    }
    return EnumFormatSequence(formats);
}

tPixelFormatSequence cDeviceEnumDX::GetRenderFormats(uint32_t usageKind, const cIPixelFormat* displayFormat,
                                                     uint32_t kindFilter)
{
    cPixelFormatIterator* const usable = new cPixelFormatIterator;
    usable->SetKindFilter(kindFilter);
    try {
        for (tPixelFormatSequence all = GetPixelFormatsManagerDX()->GetPixelFormats(kindFilter); !all.AtEnd();
             all.Next()) {
            if (IsRenderFormatUsable(all.Current(), usageKind, displayFormat)) {
                usable->Add(all.Current());
            }
        }
    } catch (...) {
        usable->AddRef();
        usable->Release();
        throw;
    }
    return EnumFormatSequence(usable);
}

tPixelFormatSequence cDeviceEnumDX::GetRenderFormatsForDevice(uint32_t usageKind, uint32_t kindFilter)
{
    return GetRenderFormats(usageKind, DeviceDisplayFormat(), kindFilter);
}

uint32_t cDeviceEnumDX::DisplayCode(const cIPixelFormat* displayFormat)
{
    if (!displayFormat || displayFormat == GetPixelFormatsManagerDX()->GetUnknownPixelFormat()) {
        const cDisplayMode current = GetCurrentDisplayMode();
        return current.format ? current.format->GetID() : 0;
    }
    return displayFormat->GetID();
}

const cIPixelFormat* cDeviceEnumDX::DeviceDisplayFormat()
{
    if (mDevice) {
        const cDisplayMode mode = mDevice->GetParameters().displayMode;
        if (mode != cDisplayMode()) {
            return mode.format;
        }
    }
    return GetCurrentDisplayMode().format;
}

bool cDeviceEnumDX::CheckFormat(uint32_t displayCode, uint32_t usage, uint32_t resourceType, uint32_t format)
{
    IDirect3D9* const direct3D = Direct3D();
    if (!direct3D) {
        return false;
    }
    return EnumCheckResult(direct3D->CheckDeviceFormat(mAdapter, static_cast<D3DDEVTYPE>(mDeviceType),
                                                       static_cast<D3DFORMAT>(displayCode), usage,
                                                       static_cast<D3DRESOURCETYPE>(resourceType),
                                                       static_cast<D3DFORMAT>(format)));
}

bool cDeviceEnumDX::IsRenderFormatUsable(const cIPixelFormat* format, uint32_t usageKind,
                                         const cIPixelFormat* displayFormat)
{
    // Formats the layer knows by code only, and palettes.
    if (!format || format->GetInterfaceID() == kIID_cIPixelFormat || format->GetID() == kEnumFormatP8 ||
        usageKind >= std::size(kEnumUsages)) {
        return false;
    }
    IDirect3D9* const direct3D = Direct3D();
    if (!direct3D) {
        return false;
    }
    // The display format's code.
    const bool windowed = !displayFormat || displayFormat == GetPixelFormatsManagerDX()->GetUnknownPixelFormat();
    const uint32_t displayCode = DisplayCode(displayFormat);
    const cEnumUsage& use = kEnumUsages[usageKind];
    // Surfaces and textures.
    if (usageKind != kUsageBackBuffer) {
        const HRESULT result =
            direct3D->CheckDeviceFormat(mAdapter, static_cast<D3DDEVTYPE>(mDeviceType),
                                        static_cast<D3DFORMAT>(displayCode), use.usage,
                                        static_cast<D3DRESOURCETYPE>(use.resourceType),
                                        static_cast<D3DFORMAT>(format->GetID()));
        if (result == D3DERR_NOTAVAILABLE && format->GetID() == kEnumFormatA8 &&
            (usageKind == kUsageTexture || usageKind == kUsageVolumeTexture || usageKind == kUsageCubeTexture)) {
            return mCapFlags[kCapAlphaPalettes] && CheckFormat(displayCode, use.usage, use.resourceType, kEnumFormatP8);
        }
        return EnumCheckResult(result);
    }
    // The back buffer.
    if (std::find(std::begin(kEnumBackBufferFormats), std::end(kEnumBackBufferFormats), format->GetID()) ==
        std::end(kEnumBackBufferFormats)) {
        return false;
    }
    if (!CheckFormat(displayCode, kEnumUsageBlendedRenderTarget, D3DRTYPE_SURFACE, format->GetID())) {
        return false;
    }
    if (windowed && !mWindowedFormatConversion) {
        return GetCurrentDisplayMode().format == format;
    }
    return EnumCheckResult(direct3D->CheckDeviceType(mAdapter, static_cast<D3DDEVTYPE>(mDeviceType),
                                                     static_cast<D3DFORMAT>(displayCode),
                                                     static_cast<D3DFORMAT>(format->GetID()), windowed));
}

bool cDeviceEnumDX::IsRenderFormatUsableForDevice(const cIPixelFormat* format, uint32_t usageKind)
{
    return IsRenderFormatUsable(format, usageKind, DeviceDisplayFormat());
}

tPixelFormatSequence cDeviceEnumDX::GetDepthStencilFormats(uint32_t usageKind, const cIPixelFormat* displayFormat,
                                                           const cIPixelFormat* renderFormat)
{
    cPixelFormatIterator* const usable = new cPixelFormatIterator;
    usable->SetKindFilter(kIID_cIPixelFormatDepthStencil);
    try {
        for (tPixelFormatSequence all = GetPixelFormatsManagerDX()->GetPixelFormats(kIID_cIPixelFormatDepthStencil);
             !all.AtEnd(); all.Next()) {
            if (IsDepthStencilFormatUsable(all.Current(), usageKind, displayFormat, renderFormat)) {
                usable->Add(all.Current());
            }
        }
    } catch (...) {
        usable->AddRef();
        usable->Release();
        throw;
    }
    return EnumFormatSequence(usable);
}

tPixelFormatSequence cDeviceEnumDX::GetDepthStencilFormatsForDevice(uint32_t usageKind,
                                                                    const cIPixelFormat* renderFormat)
{
    return GetDepthStencilFormats(usageKind, DeviceDisplayFormat(), renderFormat);
}

bool cDeviceEnumDX::IsDepthStencilFormatUsable(const cIPixelFormat* depthFormat, uint32_t usageKind,
                                               const cIPixelFormat* displayFormat, const cIPixelFormat* renderFormat)
{
    if (!depthFormat || !renderFormat || usageKind < kUsageDepthStencilSurface ||
        usageKind > kUsageDepthStencilCubeTexture) {
        return false;
    }
    IDirect3D9* const direct3D = Direct3D();
    if (!direct3D) {
        return false;
    }
    const uint32_t displayCode = DisplayCode(displayFormat);
    const cEnumUsage& use = kEnumUsages[usageKind];
    if (!CheckFormat(displayCode, use.usage, use.resourceType, depthFormat->GetID())) {
        return false;
    }
    return EnumCheckResult(direct3D->CheckDepthStencilMatch(
        mAdapter, static_cast<D3DDEVTYPE>(mDeviceType), static_cast<D3DFORMAT>(displayCode),
        static_cast<D3DFORMAT>(renderFormat->GetID()), static_cast<D3DFORMAT>(depthFormat->GetID())));
}

bool cDeviceEnumDX::IsDepthStencilFormatUsableForDevice(const cIPixelFormat* depthFormat, uint32_t usageKind,
                                                        const cIPixelFormat* renderFormat)
{
    return IsDepthStencilFormatUsable(depthFormat, usageKind, DeviceDisplayFormat(), renderFormat);
}

int32_t cDeviceEnumDX::GetMultisampleQualityLevels(uint32_t sampleType, const cIPixelFormat*, const cIPixelFormat*)
{
    // Multisampling is never offered.
    return sampleType == 0 ? 0 : -1;
}

int32_t cDeviceEnumDX::GetMultisampleQualityLevelsForDevice(uint32_t sampleType, const cIPixelFormat* renderFormat)
{
    return GetMultisampleQualityLevels(sampleType, nullptr, renderFormat);
}

bool cDeviceEnumDX::CanStretchRect(uint32_t srcKind, const cSurfaceSize& srcSize, const RECT* srcRect,
                                   const cIPixelFormat* srcFormat, uint32_t dstKind, const cSurfaceSize& dstSize,
                                   const RECT* dstRect, const cIPixelFormat* dstFormat)
{
    // The rectangles as the copy would clip them against their surfaces; a
    // copy with nothing left to do can always be made.
    const RECT srcBounds{0, 0, static_cast<LONG>(srcSize.width), static_cast<LONG>(srcSize.height)};
    const RECT dstBounds{0, 0, static_cast<LONG>(dstSize.width), static_cast<LONG>(dstSize.height)};
    RECT srcClipped = srcRect ? *srcRect : srcBounds;
    RECT dstClipped = dstRect ? *dstRect : dstBounds;
    if (!ClipStretchRects(srcClipped, srcBounds, dstClipped, dstBounds)) {
        return true;
    }
    srcRect = &srcClipped;
    dstRect = &dstClipped;

    const D3DCAPS9* const caps = GetCurrentCaps();
    const bool fromTextures = caps && (caps->DevCaps2 & kEnumDevCaps2StretchFromTextures) != 0;
    const int64_t srcWidth = EnumRectWidth(srcRect, srcSize);
    const int64_t srcHeight = EnumRectHeight(srcRect, srcSize);
    const int64_t dstWidth = EnumRectWidth(dstRect, dstSize);
    const int64_t dstHeight = EnumRectHeight(dstRect, dstSize);

    // Depth-stencil copies: whole surfaces of one format and size only.
    if (srcKind == kUsageDepthStencilSurface || dstKind == kUsageDepthStencilSurface) {
        return fromTextures && srcFormat == dstFormat && EnumCoversWhole(srcRect, srcSize) &&
               EnumCoversWhole(dstRect, dstSize) && srcWidth == dstWidth && srcHeight == dstHeight;
    }

    const bool stretching = srcWidth != dstWidth || srcHeight != dstHeight;
    if (stretching && (EnumIsDXT(srcFormat) || EnumIsDXT(dstFormat))) {
        return false;
    }
    if (srcFormat != dstFormat) {
        IDirect3D9* const direct3D = Direct3D();
        if (!direct3D || !srcFormat || !dstFormat) {
            return false;
        }
        if (direct3D->CheckDeviceFormatConversion(mAdapter, static_cast<D3DDEVTYPE>(mDeviceType),
                                                  static_cast<D3DFORMAT>(srcFormat->GetID()),
                                                  static_cast<D3DFORMAT>(dstFormat->GetID())) != D3D_OK) {
            return false;
        }
    }

    const int32_t source = EnumStretchClass(srcKind);
    const int32_t destination = EnumStretchClass(dstKind);
    if (source < 0 || destination < 0) {
        return false;
    }
    // Rows: source texture, render-target texture, render-target surface,
    // plain surface; columns the same for the destination.
    static constexpr bool kWithCapStretching[4][4] = {{0, 1, 1, 0}, {0, 1, 1, 0}, {0, 1, 1, 0}, {0, 1, 1, 0}};
    static constexpr bool kWithCapCopying[4][4] = {{0, 1, 1, 0}, {0, 1, 1, 0}, {0, 1, 1, 0}, {0, 1, 1, 1}};
    static constexpr bool kWithoutCapStretching[4][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 1, 0}, {0, 1, 1, 0}};
    static constexpr bool kWithoutCapCopying[4][4] = {{0, 0, 0, 0}, {0, 1, 1, 0}, {0, 1, 1, 0}, {0, 1, 1, 1}};
    const bool(*const table)[4] = fromTextures ? (stretching ? kWithCapStretching : kWithCapCopying)
                                               : (stretching ? kWithoutCapStretching : kWithoutCapCopying);
    return table[source][destination];
}

bool cDeviceEnumDX::GetCapFlag(uint32_t position)
{
    return position < kCapFlagCount && mCapFlags[position];
}

uint32_t cDeviceEnumDX::GetCapValue(uint32_t index)
{
    return index < kCapValueCount ? mCapValues[index] : 0;
}

const D3DCAPS9* cDeviceEnumDX::GetCurrentCaps()
{
    if (mD3DDevice && mD3DDevice->GetSoftwareVertexProcessing() && mSoftwareCapsValid) {
        return &mSoftwareCaps;
    }
    return mHardwareCapsValid ? &mHardwareCaps : nullptr;
}

const D3DCAPS9* cDeviceEnumDX::GetCaps(bool hardware)
{
    if (hardware) {
        return mHardwareCapsValid ? &mHardwareCaps : nullptr;
    }
    return mSoftwareCapsValid ? &mSoftwareCaps : nullptr;
}

bool cDeviceEnumDX::GetOptionFlag(uint32_t position)
{
    return position < kOptionFlagCount && mOptionFlags[position];
}

uint32_t cDeviceEnumDX::GetOptionValue(uint32_t index)
{
    return index == 0 ? mOptionValue : 0;
}

void cDeviceEnumDX::CopyAdapterIdentifier(D3DADAPTER_IDENTIFIER9* out)
{
    if (out) {
        *out = mIdentifier;
    }
}

uint32_t cDeviceEnumDX::GetAlphaTextureFormat(uint32_t usageKind)
{
    if (!Direct3D() || usageKind >= std::size(kEnumUsages)) {
        return 0;
    }
    const uint32_t displayCode = DisplayCode(DeviceDisplayFormat());
    const cEnumUsage& use = kEnumUsages[usageKind];
    if (CheckFormat(displayCode, use.usage, use.resourceType, kEnumFormatA8)) {
        return kEnumFormatA8;
    }
    if (mCapFlags[kCapAlphaPalettes] && CheckFormat(displayCode, use.usage, use.resourceType, kEnumFormatP8)) {
        return kEnumFormatP8;
    }
    return 0;
}

void cDeviceEnumDX::DumpInfo(cIYXString& text)
{
    const uint32_t high = static_cast<uint32_t>(mIdentifier.DriverVersion.u.HighPart);
    const uint32_t low = mIdentifier.DriverVersion.u.LowPart;
    cJBString line;
    text.Append("Device name: '").Append(mIdentifier.Description).Append("'\n");
    line.Sprintf("Driver version: %d.%d.%d.%d\n", static_cast<int>(high >> 16), static_cast<int>(high & 0xFFFF),
                 static_cast<int>(low >> 16), static_cast<int>(low & 0xFFFF));
    text.Append(line);
    line.Sprintf("VendorId: 0x%04x\nDeviceId: 0x%04x\nSubSysId: 0x%08x\nRevision: 0x%04x\n", mIdentifier.VendorId,
                 mIdentifier.DeviceId, mIdentifier.SubSysId, mIdentifier.Revision);
    text.Append(line);
    text.Append("WHQL cert: ");
    const uint32_t level = mIdentifier.WHQLLevel;
    if (level == 0) {
        text.Append("no\n");
    } else if (level == 1) {
        text.Append("yes\n");
    } else {
        line.Sprintf("%u-%u-%u\n", level >> 16, (level >> 8) & 0xFF, level & 0xFF);
        text.Append(line);
    }
}

} // namespace nYXGraphic4
