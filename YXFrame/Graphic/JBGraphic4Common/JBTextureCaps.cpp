#include "YXFrame/Graphic/JBGraphic4Common/JBTextureCaps.h"

#include "YXFrame/Graphic/YXGraphic4/YXDeviceEnum.h"

#include <algorithm>

namespace nJBGraphic4 {

using namespace nYXGraphic4;

namespace {

constexpr DWORD kRasterMipLodBias = 0x2000;
constexpr DWORD kTexturePow2 = 0x2;
constexpr DWORD kTextureSquareOnly = 0x20;
constexpr DWORD kTextureNonPow2Conditional = 0x100;
constexpr DWORD kTextureMipMap = 0x4000;

constexpr DWORD kFilterMinPoint = 0x100;
constexpr DWORD kFilterMinLinear = 0x200;
constexpr DWORD kFilterMinAnisotropic = 0x400;
constexpr DWORD kFilterMipPoint = 0x10000;
constexpr DWORD kFilterMipLinear = 0x20000;
constexpr DWORD kFilterMagPoint = 0x1000000;
constexpr DWORD kFilterMagLinear = 0x2000000;
constexpr DWORD kFilterMagAnisotropic = 0x4000000;

constexpr uint8_t kFilterPoint = 0;
constexpr uint8_t kFilterLinear = 1;
constexpr uint8_t kFilterAnisotropic = 2;
constexpr uint8_t kMipNone = 0;
constexpr uint8_t kMipPoint = 1;
constexpr uint8_t kMipLinear = 2;

constexpr DWORD kUsageQueryFilter = 0x20000;
constexpr uint32_t kIID_Direct3DTexture = 0x8B54DA90;

// Sizes are worked on in 64 bits so that rounding a huge request up to a
// power of two cannot overflow before it is clamped to the device's maximum.
uint64_t CapsPowerOfTwoAtMost(uint64_t value)
{
    uint64_t power = 1;
    while (power * 2 <= value) {
        power *= 2;
    }
    return power;
}

uint64_t CapsPowerOfTwoAtLeast(uint64_t value)
{
    uint64_t power = 1;
    while (power < value) {
        power *= 2;
    }
    return power;
}

uint64_t CapsRoundUpTo(uint64_t value, uint64_t multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

bool CapsIsPowerOfTwo(uint32_t value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

// Levels of the full chain down to 1 x 1.
int32_t CapsChainLength(uint64_t width, uint64_t height)
{
    int32_t count = 1;
    while (width > 1 || height > 1) {
        width = std::max<uint64_t>(1, width / 2);
        height = std::max<uint64_t>(1, height / 2);
        ++count;
    }
    return count;
}

// Fits the size to the format's blocks: 4 x 4 blocks for block-compressed
// formats, pixel pairs for YUV formats.
void CapsFitToFormat(uint32_t kind, uint64_t& width, uint64_t& height)
{
    if (kind == kIID_cIPixelFormatDXT) {
        width = CapsRoundUpTo(width, 4);
        height = CapsRoundUpTo(height, 4);
    } else if (kind == kIID_cIPixelFormatYUV) {
        width = CapsRoundUpTo(width, 2);
    }
}

int32_t CapsToInt(uint64_t value)
{
    return static_cast<int32_t>(std::min<uint64_t>(value, INT32_MAX));
}

// Drops a filter the device lacks to the next one it may have: anisotropic
// to linear, linear to point, point to linear, in this order, so an
// anisotropic request can end at point.
uint8_t CapsLowerFilter(uint8_t filter, DWORD filterCaps, DWORD pointBit, DWORD linearBit, DWORD anisotropicBit)
{
    if (filter == kFilterAnisotropic && !(filterCaps & anisotropicBit)) {
        filter = kFilterLinear;
    }
    if (filter == kFilterLinear && !(filterCaps & linearBit)) {
        filter = kFilterPoint;
    }
    if (filter == kFilterPoint && !(filterCaps & pointBit)) {
        filter = kFilterLinear;
    }
    return filter;
}

// Releases a Direct3D object the holder was given a reference to.
template <class T>
class cCapsHeld {
public:
    cCapsHeld() = default;
    cCapsHeld(const cCapsHeld&) = delete;
    cCapsHeld& operator=(const cCapsHeld&) = delete;
    ~cCapsHeld()
    {
        if (mObject) {
            mObject->Release();
        }
    }
    T** Out() { return &mObject; }
    T* operator->() const { return mObject; }
    explicit operator bool() const { return mObject != nullptr; }

private:
    T* mObject = nullptr;
};

} // namespace

const D3DCAPS9* GetDeviceCaps(cIDevice* device)
{
    if (!device) {
        return nullptr;
    }
    cIDeviceEnum* const enumeration = device->GetDeviceEnum();
    void* found = nullptr;
    if (!enumeration || !enumeration->QueryInterface(kIID_cIDeviceEnumDX, &found) || !found) {
        return nullptr;
    }
    auto* const enumerationDX = static_cast<cIDeviceEnumDX*>(found);
    const D3DCAPS9* const caps = enumerationDX->GetCurrentCaps();
    enumerationDX->Release();
    return caps;
}

void AdjustTextureSize(cIDevice* device, const cIPixelFormat* format, int32_t& width, int32_t& height,
                       int32_t& levels, bool relaxed)
{
    if (const D3DCAPS9* const caps = GetDeviceCaps(device)) {
        AdjustTextureSizeToCaps(*caps, format, width, height, levels, relaxed);
        return;
    }
    uint64_t w = static_cast<uint64_t>(std::max(width, 1));
    uint64_t h = static_cast<uint64_t>(std::max(height, 1));
    CapsFitToFormat(format ? format->GetInterfaceID() : 0, w, h);
    width = CapsToInt(w);
    height = CapsToInt(h);
    levels = 1;
}

void AdjustTextureSizeToCaps(const D3DCAPS9& caps, const cIPixelFormat* format, int32_t& width, int32_t& height,
                             int32_t& levels, bool relaxed)
{
    // The device's rules and the format's kind.
    const uint32_t kind = format ? format->GetInterfaceID() : 0;
    const DWORD textureCaps = caps.TextureCaps;
    const bool conditional = relaxed && (textureCaps & kTextureNonPow2Conditional) &&
                             (textureCaps & kTexturePow2) && kind != kIID_cIPixelFormatDXT;

    // At least one pixel each way.
    uint64_t w = static_cast<uint64_t>(std::max(width, 1));
    uint64_t h = static_cast<uint64_t>(std::max(height, 1));

    // Powers of two where the device needs them.
    if (!conditional && (textureCaps & kTexturePow2)) {
        if (relaxed && w > 32 && h > 32) {
            w = CapsPowerOfTwoAtMost(w);
            h = CapsPowerOfTwoAtMost(h);
        } else {
            w = CapsPowerOfTwoAtLeast(w);
            h = CapsPowerOfTwoAtLeast(h);
        }
    }

    // Whole blocks of the format.
    CapsFitToFormat(kind, w, h);

    // The device's largest texture.
    w = std::min<uint64_t>(w, caps.MaxTextureWidth);
    h = std::min<uint64_t>(h, caps.MaxTextureHeight);

    // The aspect-ratio limit: the shorter side grows.
    const uint64_t ratio = (textureCaps & kTextureSquareOnly) ? 1 : caps.MaxTextureAspectRatio;
    if (ratio != 0) {
        if (h < w) {
            h = std::max(h, w / ratio);
        } else {
            w = std::max(w, h / ratio);
        }
    }

    // Mip levels: 0 stays the full chain, more are cut to it.
    if (!conditional && (textureCaps & kTextureMipMap)) {
        levels = std::max(levels, 0);
        if (levels != 0) {
            levels = std::min(levels, CapsChainLength(w, h));
        }
    } else {
        levels = 1;
    }

    width = CapsToInt(w);
    height = CapsToInt(h);
}

bool FilterSupported(IDirect3DTexture9* texture)
{
    if (!texture) {
        throw cD3DException(D3DERR_INVALIDCALL);
    }

    // The texture's device and level 0.
    cCapsHeld<IDirect3DDevice9> device;
    ThrowIfFailed(texture->GetDevice(device.Out()));
    if (!device) {
        throw cD3DException(D3DERR_INVALIDCALL);
    }
    D3DSURFACE_DESC level{};
    ThrowIfFailed(texture->GetLevelDesc(0, &level));

    // The device's adapter, display format and Direct3D object.
    D3DDEVICE_CREATION_PARAMETERS creation{};
    ThrowIfFailed(device->GetCreationParameters(&creation));
    D3DDISPLAYMODE mode{};
    ThrowIfFailed(device->GetDisplayMode(0, &mode));
    cCapsHeld<IDirect3D9> direct3D;
    ThrowIfFailed(device->GetDirect3D(direct3D.Out()));
    if (!direct3D) {
        throw cD3DException(D3DERR_INVALIDCALL);
    }

    // The format check with the filter query.
    const HRESULT result = direct3D->CheckDeviceFormat(creation.AdapterOrdinal, creation.DeviceType, mode.Format,
                                                       level.Usage | kUsageQueryFilter, texture->GetType(),
                                                       level.Format);
    if (result == D3DERR_NOTAVAILABLE) {
        return false;
    }
    ThrowIfFailed(result);
    return true;
}

void AdjustFilterStates(cTextureFilterState& filter, cTextureMipFilterState& mip, cITexture* texture)
{
    // Unfilterable: point sampling of one level. A texture without a
    // Direct3D texture cannot be filtered either.
    void* found = nullptr;
    const bool hasTexture = texture && texture->QueryInterface(kIID_Direct3DTexture, &found) && found;
    if (!hasTexture || !FilterSupported(static_cast<IDirect3DTexture9*>(found))) {
        filter.mFirstFilter = kFilterPoint;
        filter.mSecondFilter = kFilterPoint;
        filter.mValue = 1;
        mip.mMipFilter = kMipNone;
        mip.mBias = 0.0f;
        return;
    }

    // The device's capabilities.
    const D3DCAPS9* const caps = GetDeviceCaps(texture->GetDevice());
    if (!caps) {
        throw cD3DException(D3DERR_INVALIDCALL);
    }

    // Anisotropy within the device's maximum, at least 1.
    filter.mValue = std::min<uint32_t>(filter.mValue, caps->MaxAnisotropy);
    if (filter.mValue == 0) {
        filter.mValue = 1;
    }

    // Magnification, then minification.
    filter.mFirstFilter = CapsLowerFilter(filter.mFirstFilter, caps->TextureFilterCaps, kFilterMagPoint,
                                          kFilterMagLinear, kFilterMagAnisotropic);
    filter.mSecondFilter = CapsLowerFilter(filter.mSecondFilter, caps->TextureFilterCaps, kFilterMinPoint,
                                           kFilterMinLinear, kFilterMinAnisotropic);

    // The bias needs the device's support.
    if (mip.mBias != 0.0f && !(caps->RasterCaps & kRasterMipLodBias)) {
        mip.mBias = 0.0f;
    }

    // The mip filter.
    if (!(caps->TextureCaps & kTextureMipMap)) {
        mip.mMipFilter = kMipNone;
    }
    if (mip.mMipFilter == kMipLinear && !(caps->TextureFilterCaps & kFilterMipLinear)) {
        mip.mMipFilter = kMipPoint;
    }
    if (mip.mMipFilter == kMipPoint && !(caps->TextureFilterCaps & kFilterMipPoint)) {
        mip.mMipFilter = kMipNone;
    }

    // A device that needs powers of two cannot mip or filter anisotropically
    // a texture that is not one.
    if ((caps->TextureCaps & kTexturePow2) &&
        (!CapsIsPowerOfTwo(texture->GetWidth(0)) || !CapsIsPowerOfTwo(texture->GetHeight(0)))) {
        filter.mValue = 1;
        mip.mMipFilter = kMipNone;
        mip.mBias = 0.0f;
    }
}

} // namespace nJBGraphic4
