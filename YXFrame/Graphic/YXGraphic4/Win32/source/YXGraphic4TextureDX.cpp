#include "YXFrame/Graphic/YXGraphic4/Win32/source/YXGraphic4TextureDX.h"

#include "YXFrame/Graphic/YXGraphic4/YXDeviceResource.h"
#include "YXFrame/Graphic/YXGraphic4/YXPixelFormats.h"

#include <algorithm>

namespace nYXGraphic4 {

namespace {

using nJBGraphic4::ThrowIfFailed;

constexpr HRESULT kTextureOutOfVideoMemory = static_cast<HRESULT>(0x8876017C);
constexpr HRESULT kTextureOutOfMemory = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT kTextureDriverInternalError = static_cast<HRESULT>(0x88760827);

const cIPixelFormat* TextureFormatOf(D3DFORMAT format)
{
    // Palettised textures stand in for alpha-only ones.
    return GetPixelFormatsManagerDX()->GetPixelFormat(format == D3DFMT_P8 ? D3DFMT_A8 : format);
}

// The device's Direct3D face, counted, when it can create now.
cIDeviceDX* TextureReadyDevice(cIDevice* device)
{
    if (!device || !device->IsDeviceReady()) {
        return nullptr;
    }
    void* raw = nullptr;
    if (!device->QueryInterface(kIID_cIDeviceDX, &raw)) {
        return nullptr;
    }
    return static_cast<cIDeviceDX*>(raw);
}

// Gives the counted device face back when the call ends.
class cTextureDeviceHold {
public:
    explicit cTextureDeviceHold(cIDeviceDX* device) : mDevice(device) {}
    cTextureDeviceHold(const cTextureDeviceHold&) = delete;
    cTextureDeviceHold& operator=(const cTextureDeviceHold&) = delete;
    ~cTextureDeviceHold()
    {
        if (mDevice) {
            mDevice->Release();
        }
    }

private:
    cIDeviceDX* mDevice;
};

} // namespace

// ---- cMipSurfaceDX ---------------------------------------------------------------------

const cIPixelFormat* cMipSurfaceDX::GetPixelFormat()
{
    return mSurface ? TextureFormatOf(DescribeSurfaceDX(mSurface).Format) : nullptr;
}

// ---- cTextureDXT ------------------------------------------------------------------------

template <class Interface, class tD3DTexture, uint32_t Faces>
cTextureDXT<Interface, tD3DTexture, Faces>::~cTextureDXT()
{
    Shutdown();
    for (uint32_t index = Faces * kMaxLevels; index-- > 0;) {
        if (mLevels[index]) {
            static_cast<cIImageSurface*>(mLevels[index])->Release();
            mLevels[index] = nullptr;
        }
    }
    if (mTexture) {
        mTexture->Release();
        mTexture = nullptr;
    }
}

template <class Interface, class tD3DTexture, uint32_t Faces>
bool cTextureDXT<Interface, tD3DTexture, Faces>::QueryInterface(uint32_t iid, void** out)
{
    if (!out) {
        return false;
    }
    if (iid == kIID_RawBaseTexture || iid == kIID_RawResource || iid == KindRawId()) {
        // The Direct3D texture itself, uncounted, even while there is none.
        *out = static_cast<IDirect3DBaseTexture9*>(mTexture);
        return true;
    }
    if (iid == kIID_cITextureBaseDX) {
        *out = static_cast<cITextureBaseDX*>(this);
    } else if (iid == kIID_cIYXUnknown || iid == kIID_cIAllocDeviceResource || iid == kIID_cIDeviceResource ||
               iid == kIID_cITextureBase || iid == KindInterfaceId()) {
        *out = static_cast<Interface*>(this);
    } else {
        return false;
    }
    AddRef();
    return true;
}

template <class Interface, class tD3DTexture, uint32_t Faces>
uint32_t cTextureDXT<Interface, tD3DTexture, Faces>::Release()
{
    const int32_t count = --mRefCount;
    if (count == 0) {
        delete this;
    }
    return static_cast<uint32_t>(std::max(count, 0));
}

template <class Interface, class tD3DTexture, uint32_t Faces>
void cTextureDXT<Interface, tD3DTexture, Faces>::Shutdown()
{
    if (!mTexture) {
        return;
    }
    if (mDevice) {
        if (cIDeviceResourceManager* const resources = mDevice->GetResourceManager()) {
            resources->RemoveAllocResource(static_cast<Interface*>(this));
        }
    }
    for (uint32_t face = 0; face < Faces; ++face) {
        for (uint32_t level = 0; level < mLevelCount; ++level) {
            if (cMipSurfaceDX* const surface = mLevels[face * kMaxLevels + level]) {
                surface->SetDeviceAndSurfacePtr(nullptr, nullptr);
            }
        }
    }
    mLevelCount = 0;
    tD3DTexture* const texture = mTexture;
    mTexture = nullptr;
    texture->Release();
    mDevice = nullptr;
}

template <class Interface, class tD3DTexture, uint32_t Faces>
D3DSURFACE_DESC cTextureDXT<Interface, tD3DTexture, Faces>::LevelDescription(uint32_t level) const
{
    D3DSURFACE_DESC description{};
    ThrowIfFailed(mTexture->GetLevelDesc(level, &description));
    return description;
}

template <class Interface, class tD3DTexture, uint32_t Faces>
uint64_t cTextureDXT<Interface, tD3DTexture, Faces>::LevelBytes(uint32_t level) const
{
    const D3DSURFACE_DESC description = LevelDescription(level);
    const cIPixelFormat* const format = TextureFormatOf(description.Format);
    const uint64_t bits = format ? format->GetBitsPerPixel() : 0;
    return (bits * description.Width * description.Height) >> 3;
}

template <class Interface, class tD3DTexture, uint32_t Faces>
uint32_t cTextureDXT<Interface, tD3DTexture, Faces>::GetMemoryUsage()
{
    uint64_t bytes = sizeof(*this);
    if (mTexture && GetPool() != D3DPOOL_DEFAULT) {
        for (uint32_t level = 0; level < mLevelCount; ++level) {
            bytes += LevelBytes(level) * Faces;
        }
    }
    return static_cast<uint32_t>(std::min<uint64_t>(bytes, 0xFFFFFFFFu));
}

template <class Interface, class tD3DTexture, uint32_t Faces>
bool cTextureDXT<Interface, tD3DTexture, Faces>::IsValidForDevice()
{
    cIDeviceEnum* const enumeration = mDevice ? mDevice->GetDeviceEnum() : nullptr;
    const cIPixelFormat* const format = GetPixelFormat();
    return enumeration && format && enumeration->IsRenderFormatUsableForDevice(format, KindUsage());
}

template <class Interface, class tD3DTexture, uint32_t Faces>
uint32_t cTextureDXT<Interface, tD3DTexture, Faces>::GetPool()
{
    return mTexture ? static_cast<uint32_t>(LevelDescription(0).Pool) : static_cast<uint32_t>(D3DPOOL_DEFAULT);
}

template <class Interface, class tD3DTexture, uint32_t Faces>
uint32_t cTextureDXT<Interface, tD3DTexture, Faces>::GetVideoMemoryUsage()
{
    if (!mTexture) {
        return 0;
    }
    const uint32_t pool = GetPool();
    if (pool == D3DPOOL_SYSTEMMEM || pool == D3DPOOL_SCRATCH) {
        return 0;
    }
    uint64_t bytes = 0;
    for (uint32_t level = GetLOD(); level < mLevelCount; ++level) {
        bytes += LevelBytes(level) * Faces;
    }
    return static_cast<uint32_t>(std::min<uint64_t>(bytes, 0xFFFFFFFFu));
}

template <class Interface, class tD3DTexture, uint32_t Faces>
void cTextureDXT<Interface, tD3DTexture, Faces>::SetBalancePriority(float priority)
{
    if (priority == mBalancePriority) {
        return;
    }
    if (!mTexture || GetPool() != D3DPOOL_MANAGED) {
        mBalancePriority = priority;
        return;
    }
    // What the change moves in the balancer's figures: the levels held in
    // video memory count twice when the priority drops.
    const uint32_t lod = mTexture->GetLOD();
    int64_t total = 0;
    int64_t resident = 0;
    for (uint32_t level = 0; level < mLevelCount; ++level) {
        const int64_t bytes = static_cast<int64_t>(LevelBytes(level));
        total += bytes;
        if (level >= lod) {
            resident += bytes;
        }
    }
    int64_t amount = priority < mBalancePriority ? total - 2 * resident : total - resident;
    amount *= Faces;
    if (mDevice) {
        if (cIDeviceResourceManager* const resources = mDevice->GetResourceManager()) {
            resources->AddUsageChange(static_cast<int32_t>(std::clamp<int64_t>(amount, INT32_MIN, INT32_MAX)));
        }
    }
    mBalancePriority = priority;
}

template <class Interface, class tD3DTexture, uint32_t Faces>
uint32_t cTextureDXT<Interface, tD3DTexture, Faces>::GetWidth(uint32_t level)
{
    return mTexture ? LevelDescription(level).Width : 0;
}

template <class Interface, class tD3DTexture, uint32_t Faces>
uint32_t cTextureDXT<Interface, tD3DTexture, Faces>::GetHeight(uint32_t level)
{
    return mTexture ? LevelDescription(level).Height : 0;
}

template <class Interface, class tD3DTexture, uint32_t Faces>
const cIPixelFormat* cTextureDXT<Interface, tD3DTexture, Faces>::GetPixelFormat()
{
    return mTexture ? TextureFormatOf(LevelDescription(0).Format) : nullptr;
}

template <class Interface, class tD3DTexture, uint32_t Faces>
uint32_t cTextureDXT<Interface, tD3DTexture, Faces>::GetLOD()
{
    return mTexture && GetPool() == D3DPOOL_MANAGED ? mTexture->GetLOD() : 0;
}

template <class Interface, class tD3DTexture, uint32_t Faces>
uint32_t cTextureDXT<Interface, tD3DTexture, Faces>::GetD3DFormat()
{
    return mTexture ? static_cast<uint32_t>(LevelDescription(0).Format) : 0;
}

template <class Interface, class tD3DTexture, uint32_t Faces>
uint32_t cTextureDXT<Interface, tD3DTexture, Faces>::GetLevelSize(uint32_t level)
{
    if (!mTexture) {
        return 0;
    }
    const D3DSURFACE_DESC description = LevelDescription(level);
    const cIPixelFormat* const format = GetPixelFormat();
    const uint64_t bits = format ? format->GetBitsPerPixel() : 0;
    const uint64_t bytes = ((bits * description.Width * description.Height) >> 3) * Faces;
    return static_cast<uint32_t>(std::min<uint64_t>(bytes, 0xFFFFFFFFu));
}

template <class Interface, class tD3DTexture, uint32_t Faces>
cMipSurfaceDX* cTextureDXT<Interface, tD3DTexture, Faces>::LevelSurface(uint32_t face, uint32_t level) const
{
    // The table keeps entries past the level count for reuse; they are not
    // the texture's levels now.
    if (face >= Faces || level >= mLevelCount) {
        return nullptr;
    }
    return mLevels[face * kMaxLevels + level];
}

template <class Interface, class tD3DTexture, uint32_t Faces>
bool cTextureDXT<Interface, tD3DTexture, Faces>::InitPlain(cIDevice* device, uint32_t width, uint32_t height,
                                                               const cIPixelFormat* format, uint32_t levels,
                                                               float priority, uint32_t kind)
{
    // Kinds past 2 name no pool.
    if (!format || kind > 2) {
        return false;
    }
    cIDeviceDX* const deviceDX = TextureReadyDevice(device);
    if (!deviceDX) {
        return false;
    }
    const cTextureDeviceHold hold(deviceDX);
    D3DFORMAT d3dFormat = static_cast<D3DFORMAT>(format->GetID());
    if (d3dFormat == D3DFMT_A8) {
        // Adapters without alpha-only textures may take palettised ones.
        cIDeviceEnumDX* const enumeration = deviceDX->GetDeviceEnumDX();
        const uint32_t alpha = enumeration ? enumeration->GetAlphaTextureFormat(kUsageTexture) : 0;
        if (alpha == 0) {
            return false;
        }
        d3dFormat = static_cast<D3DFORMAT>(alpha);
    }
    D3DPOOL pool = D3DPOOL_DEFAULT;
    if (kind == 1) {
        pool = D3DPOOL_SYSTEMMEM;
    } else if (kind == 2) {
        pool = D3DPOOL_MANAGED;
    } else if (cIDeviceResourceManager* const resources = deviceDX->GetResourceManager()) {
        resources->RefreshAvailableTextureMemory();
    }
    const uint32_t levelFlags = pool == D3DPOOL_DEFAULT ? kSurfaceTextureLevel : kSurfaceTextureLevel | kSurfaceLockable;
    return Create(deviceDX, width, height, levels, 0, d3dFormat, pool, levelFlags, priority);
}

template <class Interface, class tD3DTexture, uint32_t Faces>
bool cTextureDXT<Interface, tD3DTexture, Faces>::InitTarget(cIDevice* device, uint32_t width, uint32_t height,
                                                                const cIPixelFormat* format, uint32_t levels,
                                                                DWORD usage)
{
    if (!format) {
        return false;
    }
    cIDeviceDX* const deviceDX = TextureReadyDevice(device);
    if (!deviceDX) {
        return false;
    }
    const cTextureDeviceHold hold(deviceDX);
    if (cIDeviceResourceManager* const resources = deviceDX->GetResourceManager()) {
        resources->RefreshAvailableTextureMemory();
    }
    const uint32_t levelFlags =
        kSurfaceTextureLevel | (usage == D3DUSAGE_RENDERTARGET ? kSurfaceRenderTarget : kSurfaceDepthStencil);
    return Create(deviceDX, width, height, levels, usage, static_cast<D3DFORMAT>(format->GetID()), D3DPOOL_DEFAULT,
                  levelFlags, 1.0f);
}

template <class Interface, class tD3DTexture, uint32_t Faces>
bool cTextureDXT<Interface, tD3DTexture, Faces>::Create(cIDeviceDX* device, uint32_t width, uint32_t height,
                                                            uint32_t levels, DWORD usage, D3DFORMAT format,
                                                            D3DPOOL pool, uint32_t levelFlags, float priority)
{
    tD3DTexture* texture = nullptr;
    const HRESULT result =
        CreateDirect3D(device->GetD3DDevice(), width, height, levels, usage, format, pool, &texture);
    if (result == kTextureOutOfVideoMemory || result == kTextureOutOfMemory || result == kTextureDriverInternalError) {
        return false;
    }
    ThrowIfFailed(result);
    if (!texture) {
        return false;
    }
    // A texture made again replaces the Direct3D texture; its levels are
    // rebound and it stays registered once.
    const bool registered = mTexture != nullptr && mDevice == device;
    if (mTexture && !registered && mDevice) {
        if (cIDeviceResourceManager* const resources = mDevice->GetResourceManager()) {
            resources->RemoveAllocResource(static_cast<Interface*>(this));
        }
    }
    try {
        const uint32_t levelCount = std::min<uint32_t>(texture->GetLevelCount(), kMaxLevels);
        for (uint32_t face = 0; face < Faces; ++face) {
            for (uint32_t level = 0; level < levelCount; ++level) {
                cMipSurfaceDX*& entry = mLevels[face * kMaxLevels + level];
                if (!entry) {
                    entry = new cMipSurfaceDX();
                    static_cast<cIImageSurface*>(entry)->AddRef();
                }
                IDirect3DSurface9* surface = nullptr;
                ThrowIfFailed(GetLevelSurface(texture, face, level, &surface));
                entry->SetSurfaceFlags(levelFlags);
                entry->SetDeviceAndSurfacePtr(device, surface);
                surface->Release();
            }
            // Levels past the new chain no longer belong to the texture.
            for (uint32_t level = levelCount; level < mLevelCount; ++level) {
                if (cMipSurfaceDX* const entry = mLevels[face * kMaxLevels + level]) {
                    entry->SetDeviceAndSurfacePtr(nullptr, nullptr);
                }
            }
        }
        mLevelCount = levelCount;
    } catch (...) {
        texture->Release();
        throw;
    }
    mBalancePriority = priority;
    mDevice = device;
    if (mTexture) {
        mTexture->Release();
    }
    mTexture = texture;
    if (!registered) {
        if (cIDeviceResourceManager* const resources = device->GetResourceManager()) {
            resources->AddAllocResource(static_cast<Interface*>(this));
        }
    }
    return true;
}

template class cTextureDXT<cITexture, IDirect3DTexture9, 1>;
template class cTextureDXT<cICubeTexture, IDirect3DCubeTexture9, 6>;

// ---- The two kinds ---------------------------------------------------------------------

cIYXUnknown* cTextureDX::Create()
{
    return static_cast<cITexture*>(new cTextureDX());
}

bool cTextureDX::Init(cIDevice* device, uint32_t width, uint32_t height, const cIPixelFormat* format,
                      uint32_t levels, float priority, uint32_t kind)
{
    return InitPlain(device, width, height, format, levels, priority, kind);
}

bool cTextureDX::InitRenderTarget(cIDevice* device, uint32_t width, uint32_t height, const cIPixelFormat* format,
                                  uint32_t levels)
{
    return InitTarget(device, width, height, format, levels, D3DUSAGE_RENDERTARGET);
}

bool cTextureDX::InitDepthStencil(cIDevice* device, uint32_t width, uint32_t height, const cIPixelFormat* format,
                                  uint32_t levels)
{
    return InitTarget(device, width, height, format, levels, D3DUSAGE_DEPTHSTENCIL);
}

HRESULT cTextureDX::CreateDirect3D(IDirect3DDevice9* device, uint32_t width, uint32_t height, uint32_t levels,
                                   DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** out)
{
    return device->CreateTexture(width, height, levels, usage, format, pool, out, nullptr);
}

HRESULT cTextureDX::GetLevelSurface(IDirect3DTexture9* texture, uint32_t, uint32_t level, IDirect3DSurface9** out)
{
    return texture->GetSurfaceLevel(level, out);
}

cIYXUnknown* cCubeTextureDX::Create()
{
    return static_cast<cICubeTexture*>(new cCubeTextureDX());
}

bool cCubeTextureDX::Init(cIDevice* device, uint32_t edgeLength, const cIPixelFormat* format, uint32_t levels,
                          float priority, uint32_t kind)
{
    return InitPlain(device, edgeLength, edgeLength, format, levels, priority, kind);
}

bool cCubeTextureDX::InitRenderTarget(cIDevice* device, uint32_t edgeLength, const cIPixelFormat* format,
                                      uint32_t levels)
{
    return InitTarget(device, edgeLength, edgeLength, format, levels, D3DUSAGE_RENDERTARGET);
}

bool cCubeTextureDX::InitDepthStencil(cIDevice* device, uint32_t edgeLength, const cIPixelFormat* format,
                                      uint32_t levels)
{
    return InitTarget(device, edgeLength, edgeLength, format, levels, D3DUSAGE_DEPTHSTENCIL);
}

HRESULT cCubeTextureDX::CreateDirect3D(IDirect3DDevice9* device, uint32_t width, uint32_t, uint32_t levels,
                                       DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DCubeTexture9** out)
{
    return device->CreateCubeTexture(width, levels, usage, format, pool, out, nullptr);
}

HRESULT cCubeTextureDX::GetLevelSurface(IDirect3DCubeTexture9* texture, uint32_t face, uint32_t level,
                                        IDirect3DSurface9** out)
{
    return texture->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), level, out);
}

} // namespace nYXGraphic4
