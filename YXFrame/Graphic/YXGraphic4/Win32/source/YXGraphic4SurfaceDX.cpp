#include "YXFrame/Graphic/YXGraphic4/Win32/source/YXGraphic4SurfaceDX.h"

#include "YXFrame/Graphic/YXGraphic4/YXDeviceEnum.h"
#include "YXFrame/Graphic/YXGraphic4/YXDeviceResource.h"
#include "YXFrame/Graphic/YXGraphic4/YXPixelFormats.h"
#include "YXFrame/Graphic/YXGraphic4/YXSharedHelpers.h"

#include <algorithm>
#include <cstring>

namespace nYXGraphic4 {

namespace {

using nJBGraphic4::ThrowIfFailed;

constexpr HRESULT kSurfaceFail = static_cast<HRESULT>(0x80004005);

const cIPixelFormat* SurfaceFormatOf(const D3DSURFACE_DESC& description)
{
    return GetPixelFormatsManagerDX()->GetPixelFormat(description.Format);
}

IDirect3DSurface9* SurfaceRawOf(cISurface* surface)
{
    void* raw = nullptr;
    if (!surface || !surface->QueryInterface(kIID_RawSurface, &raw)) {
        return nullptr;
    }
    return static_cast<IDirect3DSurface9*>(raw);
}

// The texture a surface is a level of, counted; null for a surface of its
// own.
IDirect3DBaseTexture9* SurfaceContainerOf(IDirect3DSurface9* surface)
{
    void* container = nullptr;
    if (FAILED(surface->GetContainer(IID_IDirect3DBaseTexture9, &container)) || !container) {
        return nullptr;
    }
    return static_cast<IDirect3DBaseTexture9*>(container);
}

bool SurfaceInTexture(IDirect3DSurface9* surface)
{
    IDirect3DBaseTexture9* const container = SurfaceContainerOf(surface);
    if (container) {
        container->Release();
    }
    return container != nullptr;
}

// A lock of a Direct3D surface given back when the scope ends.
class cSurfaceLockScope {
public:
    cSurfaceLockScope() = default;
    cSurfaceLockScope(const cSurfaceLockScope&) = delete;
    cSurfaceLockScope& operator=(const cSurfaceLockScope&) = delete;
    ~cSurfaceLockScope()
    {
        if (mSurface) {
            mSurface->UnlockRect();
        }
    }

    bool Lock(IDirect3DSurface9* surface, const RECT& area, DWORD flags)
    {
        if (FAILED(surface->LockRect(&mLocked, &area, flags))) {
            return false;
        }
        mSurface = surface;
        return true;
    }

    // Gives the lock back; failures throw.
    void Unlock()
    {
        IDirect3DSurface9* const surface = mSurface;
        mSurface = nullptr;
        ThrowIfFailed(surface->UnlockRect());
    }

    const D3DLOCKED_RECT& Locked() const { return mLocked; }

private:
    IDirect3DSurface9* mSurface = nullptr;
    D3DLOCKED_RECT mLocked{};
};

// Copies the bytes of a rectangle from one surface to another by locking
// both. Nothing is converted, so the two formats must lay out a row of
// blocks alike: otherwise the destination would be written past its
// rectangle (and, on the last row, past the surface).
bool CopySurfaceByLocking(IDirect3DSurface9* source, const RECT& sourceRect, IDirect3DSurface9* destination,
                          const RECT& destinationRect)
{
    const D3DSURFACE_DESC sourceDescription = DescribeSurfaceDX(source);
    const D3DSURFACE_DESC destinationDescription = DescribeSurfaceDX(destination);
    for (const auto* description : {&sourceDescription, &destinationDescription}) {
        IDirect3DSurface9* const surface = description == &sourceDescription ? source : destination;
        if (description->Pool == D3DPOOL_DEFAULT && !(description->Usage & D3DUSAGE_DYNAMIC) &&
            SurfaceInTexture(surface)) {
            return false;
        }
    }
    const cIPixelFormat* const sourceFormat = SurfaceFormatOf(sourceDescription);
    const cIPixelFormat* const destinationFormat = SurfaceFormatOf(destinationDescription);
    if (!sourceFormat || !destinationFormat || sourceFormat->GetBitsPerPixel() != destinationFormat->GetBitsPerPixel() ||
        sourceFormat->GetBlockWidth() != destinationFormat->GetBlockWidth() ||
        sourceFormat->GetBlockHeight() != destinationFormat->GetBlockHeight()) {
        return false;
    }

    cSurfaceLockScope sourceLock;
    cSurfaceLockScope destinationLock;
    if (!sourceLock.Lock(source, sourceRect, D3DLOCK_NOSYSLOCK | D3DLOCK_READONLY)) {
        return false;
    }
    if (!destinationLock.Lock(destination, destinationRect, D3DLOCK_NOSYSLOCK)) {
        return false;
    }
    const uint32_t blockHeight = std::max<uint32_t>(sourceFormat->GetBlockHeight(), 1);
    const uint32_t rowCount =
        std::max<uint32_t>(static_cast<uint32_t>(sourceRect.bottom - sourceRect.top) / blockHeight, 1);
    const uint32_t rowBytes = sourceFormat->GetRowBytes(static_cast<uint32_t>(sourceRect.right - sourceRect.left));
    const auto* from = static_cast<const uint8_t*>(sourceLock.Locked().pBits);
    auto* to = static_cast<uint8_t*>(destinationLock.Locked().pBits);
    for (uint32_t row = 0; row < rowCount; ++row) {
        std::memcpy(to, from, rowBytes);
        from += sourceLock.Locked().Pitch;
        to += destinationLock.Locked().Pitch;
    }
    sourceLock.Unlock();
    destinationLock.Unlock();
    return true;
}

// A system-memory surface of the same size and format, counted; null when
// none can be made.
IDirect3DSurface9* CreateSystemMemoryTwin(IDirect3DDevice9* d3dDevice, IDirect3DSurface9* surface)
{
    const D3DSURFACE_DESC description = DescribeSurfaceDX(surface);
    IDirect3DSurface9* twin = nullptr;
    IDirect3DBaseTexture9* const container = SurfaceContainerOf(surface);
    if (!container) {
        if (FAILED(d3dDevice->CreateOffscreenPlainSurface(description.Width, description.Height, description.Format,
                                                          D3DPOOL_SYSTEMMEM, &twin, nullptr))) {
            return nullptr;
        }
        return twin;
    }
    const D3DRESOURCETYPE type = container->GetType();
    container->Release();
    if (type == D3DRTYPE_TEXTURE) {
        IDirect3DTexture9* texture = nullptr;
        if (FAILED(d3dDevice->CreateTexture(description.Width, description.Height, 1, 0, description.Format,
                                            D3DPOOL_SYSTEMMEM, &texture, nullptr))) {
            return nullptr;
        }
        texture->GetSurfaceLevel(0, &twin);
        texture->Release();
    } else if (type == D3DRTYPE_CUBETEXTURE) {
        IDirect3DCubeTexture9* cube = nullptr;
        if (FAILED(d3dDevice->CreateCubeTexture(description.Width, 1, 0, description.Format, D3DPOOL_SYSTEMMEM, &cube,
                                                nullptr))) {
            return nullptr;
        }
        cube->GetCubeMapSurface(D3DCUBEMAP_FACE_POSITIVE_X, 0, &twin);
        cube->Release();
    }
    // The level keeps its texture alive until the twin is released.
    return twin;
}

// Releases a counted Direct3D surface when the scope ends.
struct cSurfaceTwinHolder {
    IDirect3DSurface9* surface = nullptr;
    ~cSurfaceTwinHolder()
    {
        if (surface) {
            surface->Release();
        }
    }
};

uint32_t SurfaceUsageKind(uint32_t flags)
{
    static constexpr uint32_t kSurfaceUsageKinds[] = {kUsagePlainSurface, kUsageTexture, kUsageDepthStencilSurface,
                                                      kUsageDepthStencilTexture, kUsageBlendedRenderTargetSurface,
                                                      kUsageBlendedRenderTargetTexture};
    const uint32_t kind = ((flags & kSurfaceDepthStencil) ? 2u : (flags & kSurfaceRenderTarget) ? 4u : 0u) +
                          ((flags & kSurfaceTextureLevel) ? 1u : 0u);
    return kSurfaceUsageKinds[kind];
}

// Whether Direct3D may stretch between the two surfaces, and with which
// filter.
bool CanStretchSurfaceRect(cISurface* source, const D3DSURFACE_DESC& sourceDescription, const RECT& sourceRect,
                           cISurface* destination, const D3DSURFACE_DESC& destinationDescription,
                           const RECT& destinationRect, D3DTEXTUREFILTERTYPE& filter, bool wantLinear)
{
    const uint32_t both = kSurfaceDepthStencil | kSurfaceRenderTarget;
    const uint32_t sourceFlags = source->GetSurfaceFlags();
    const uint32_t destinationFlags = destination->GetSurfaceFlags();
    if (SurfaceRawOf(source) == SurfaceRawOf(destination) || sourceDescription.Pool != D3DPOOL_DEFAULT ||
        destinationDescription.Pool != D3DPOOL_DEFAULT || (sourceFlags & both) == both ||
        (destinationFlags & both) == both) {
        return false;
    }
    cIDeviceDX* const device = destination->GetDeviceDX() ? destination->GetDeviceDX() : source->GetDeviceDX();
    cIDeviceEnum* const enumeration = device ? device->GetDeviceEnum() : nullptr;
    if (!enumeration) {
        return false;
    }
    const cSurfaceSize sourceSize{sourceDescription.Width, sourceDescription.Height};
    const cSurfaceSize destinationSize{destinationDescription.Width, destinationDescription.Height};
    if (!enumeration->CanStretchRect(SurfaceUsageKind(sourceFlags), sourceSize, &sourceRect,
                                     SurfaceFormatOf(sourceDescription), SurfaceUsageKind(destinationFlags),
                                     destinationSize, &destinationRect, SurfaceFormatOf(destinationDescription))) {
        return false;
    }
    filter = D3DTEXF_NONE;
    cIDeviceEnumDX* const enumerationDX = device->GetDeviceEnumDX();
    const D3DCAPS9* const caps = enumerationDX ? enumerationDX->GetCurrentCaps() : nullptr;
    const DWORD filterCaps = caps ? caps->StretchRectFilterCaps : 0;
    if (wantLinear && (filterCaps & 0x200) && (filterCaps & 0x2000000)) {
        filter = D3DTEXF_LINEAR;
    } else if (!wantLinear && (filterCaps & 0x100) && (filterCaps & 0x1000000)) {
        filter = D3DTEXF_POINT;
    }
    return true;
}

bool CopyFromRenderTarget(IDirect3DDevice9* d3dDevice, cIDeviceDX* device, cISurface* source,
                          IDirect3DSurface9* sourceSurface, const D3DSURFACE_DESC& sourceDescription,
                          const RECT& sourceRect, cISurface* destination, IDirect3DSurface9* destinationSurface,
                          const D3DSURFACE_DESC& destinationDescription, const RECT& destinationRect)
{
    const bool whole = sourceRect.left == 0 && sourceRect.top == 0 &&
                       static_cast<UINT>(sourceRect.right) == sourceDescription.Width &&
                       static_cast<UINT>(sourceRect.bottom) == sourceDescription.Height &&
                       destinationRect.left == 0 && destinationRect.top == 0;
    if (destinationDescription.Pool == D3DPOOL_SYSTEMMEM && whole &&
        sourceDescription.Width == destinationDescription.Width &&
        sourceDescription.Height == destinationDescription.Height) {
        device->Synchronize();
        return SUCCEEDED(d3dDevice->GetRenderTargetData(sourceSurface, destinationSurface));
    }
    if (destinationDescription.Pool == D3DPOOL_DEFAULT) {
        D3DTEXTUREFILTERTYPE filter = D3DTEXF_NONE;
        if (CanStretchSurfaceRect(source, sourceDescription, sourceRect, destination, destinationDescription,
                                  destinationRect, filter, false) &&
            SUCCEEDED(d3dDevice->StretchRect(sourceSurface, &sourceRect, destinationSurface, &destinationRect,
                                             filter))) {
            return true;
        }
    }
    if (destinationDescription.MultiSampleType != D3DMULTISAMPLE_NONE || destinationDescription.MultiSampleQuality) {
        return false;
    }
    if ((source->GetSurfaceFlags() & kSurfaceLockable) &&
        CopySurfaceByLocking(sourceSurface, sourceRect, destinationSurface, destinationRect)) {
        return true;
    }
    cSurfaceTwinHolder twin;
    twin.surface = CreateSystemMemoryTwin(d3dDevice, sourceSurface);
    if (!twin.surface || FAILED(d3dDevice->GetRenderTargetData(sourceSurface, twin.surface))) {
        return false;
    }
    return CopySurfaceByLocking(twin.surface, sourceRect, destinationSurface, destinationRect);
}

// Video-memory surfaces make room first: the managed resources leave video
// memory and the free-memory estimate is read again.
void EvictForVideoSurface(cIDeviceDX* device)
{
    ThrowIfFailed(device->GetD3DDevice()->EvictManagedResources());
    if (cIDeviceResourceManager* const resources = device->GetResourceManager()) {
        resources->RefreshAvailableTextureMemory();
    }
}

} // namespace

D3DSURFACE_DESC DescribeSurfaceDX(IDirect3DSurface9* surface)
{
    D3DSURFACE_DESC description{};
    ThrowIfFailed(surface ? surface->GetDesc(&description) : D3DERR_INVALIDCALL);
    return description;
}

uint32_t SurfaceSampleCount(uint32_t type, uint32_t quality)
{
    if (type == D3DMULTISAMPLE_NONE) {
        return 1;
    }
    if (type == D3DMULTISAMPLE_NONMASKABLE) {
        return quality == 0 ? 2 : 4;
    }
    return type;
}

bool CopySurfaceRect(cISurface* source, const RECT& requested, cISurface* destination, const POINT& point)
{
    IDirect3DSurface9* const sourceSurface = SurfaceRawOf(source);
    IDirect3DSurface9* const destinationSurface = SurfaceRawOf(destination);
    cIDeviceDX* const device = destination ? destination->GetDeviceDX() : nullptr;
    IDirect3DDevice9* const d3dDevice = device ? device->GetD3DDevice() : nullptr;
    if (!sourceSurface || !destinationSurface || !d3dDevice) {
        return false;
    }
    const D3DSURFACE_DESC sourceDescription = DescribeSurfaceDX(sourceSurface);
    const D3DSURFACE_DESC destinationDescription = DescribeSurfaceDX(destinationSurface);

    // Clip against the source; the destination point follows the left and
    // top edges. Computed in 64 bits so no edge overflows.
    int64_t left = requested.left;
    int64_t top = requested.top;
    int64_t right = requested.right;
    int64_t bottom = requested.bottom;
    int64_t x = point.x;
    int64_t y = point.y;
    const int64_t sourceWidth = sourceDescription.Width;
    const int64_t sourceHeight = sourceDescription.Height;
    if (left > sourceWidth || right < 0 || top > sourceHeight || bottom < 0) {
        return true;
    }
    if (left < 0) {
        x -= left;
        left = 0;
    }
    if (top < 0) {
        y -= top;
        top = 0;
    }
    right = std::min(right, sourceWidth);
    bottom = std::min(bottom, sourceHeight);
    // A destination point left of or above the surface moves the source edge
    // by the same amount, so nothing is written outside the destination.
    if (x < 0) {
        left -= x;
        x = 0;
    }
    if (y < 0) {
        top -= y;
        y = 0;
    }

    // Clip against the destination.
    const int64_t destinationWidth = destinationDescription.Width;
    const int64_t destinationHeight = destinationDescription.Height;
    if (x + (right - left) > destinationWidth) {
        right = left + (destinationWidth - x);
    }
    if (y + (bottom - top) > destinationHeight) {
        bottom = top + (destinationHeight - y);
    }
    if (right - left <= 0 || bottom - top <= 0) {
        return true;
    }
    const RECT sourceRect{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right),
                          static_cast<LONG>(bottom)};
    const RECT destinationRect{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + right - left),
                               static_cast<LONG>(y + bottom - top)};
    const POINT destinationPoint{static_cast<LONG>(x), static_cast<LONG>(y)};

    if (sourceDescription.Usage & D3DUSAGE_RENDERTARGET) {
        return CopyFromRenderTarget(d3dDevice, device, source, sourceSurface, sourceDescription, sourceRect,
                                    destination, destinationSurface, destinationDescription, destinationRect);
    }

    const D3DPOOL sourcePool = sourceDescription.Pool;
    const D3DPOOL destinationPool = destinationDescription.Pool;
    if (sourcePool == D3DPOOL_DEFAULT && destinationPool == D3DPOOL_DEFAULT) {
        // A depth-stencil copy may not run inside a scene.
        const bool sceneBreak = (sourceDescription.Usage & D3DUSAGE_DEPTHSTENCIL) && device->IsInScene();
        if (sceneBreak) {
            ThrowIfFailed(d3dDevice->EndScene());
        }
        D3DTEXTUREFILTERTYPE filter = D3DTEXF_NONE;
        HRESULT result = kSurfaceFail;
        if (CanStretchSurfaceRect(source, sourceDescription, sourceRect, destination, destinationDescription,
                                  destinationRect, filter, false)) {
            result = d3dDevice->StretchRect(sourceSurface, &sourceRect, destinationSurface, &destinationRect, filter);
        }
        if (sceneBreak) {
            ThrowIfFailed(d3dDevice->BeginScene());
        }
        return SUCCEEDED(result);
    }
    if (destinationPool != D3DPOOL_DEFAULT) {
        return CopySurfaceByLocking(sourceSurface, sourceRect, destinationSurface, destinationRect);
    }
    if (sourcePool == D3DPOOL_SYSTEMMEM) {
        return SUCCEEDED(d3dDevice->UpdateSurface(sourceSurface, &sourceRect, destinationSurface, &destinationPoint));
    }
    if (sourcePool == D3DPOOL_MANAGED || sourcePool == D3DPOOL_SCRATCH) {
        if ((destination->GetSurfaceFlags() & kSurfaceLockable) &&
            CopySurfaceByLocking(sourceSurface, sourceRect, destinationSurface, destinationRect)) {
            return true;
        }
        cSurfaceTwinHolder twin;
        twin.surface = CreateSystemMemoryTwin(d3dDevice, destinationSurface);
        if (!twin.surface || !CopySurfaceByLocking(sourceSurface, sourceRect, twin.surface, destinationRect)) {
            return false;
        }
        return SUCCEEDED(d3dDevice->UpdateSurface(twin.surface, &destinationRect, destinationSurface,
                                                  &destinationPoint));
    }
    return false;
}

// ---- cSurfaceDX ------------------------------------------------------------------------

template <class T>
cSurfaceDX<T>::~cSurfaceDX()
{
    Shutdown();
    if (mSurface) {
        mSurface->Release();
        mSurface = nullptr;
    }
}

template <class T>
bool cSurfaceDX<T>::QueryInterface(uint32_t iid, void** out)
{
    if (!out) {
        return false;
    }
    if (iid == kIID_RawSurface || iid == kIID_RawResource) {
        if (!mSurface) {
            return false;
        }
        *out = mSurface;
        return true;
    }
    if (iid == kIID_cISurfaceDX) {
        *out = static_cast<cISurfaceDX*>(this);
    } else if (iid == kIID_cIYXUnknown || iid == kIID_cIAllocDeviceResource || iid == kIID_cIDeviceResource ||
               iid == kIID_cISurface || iid == KindInterfaceId() ||
               (iid == kIID_cILockableSurface && IsLockableKind())) {
        *out = static_cast<T*>(this);
    } else {
        return false;
    }
    AddRef();
    return true;
}

template <class T>
uint32_t cSurfaceDX<T>::Release()
{
    const int32_t count = --mRefCount;
    if (count == 0) {
        delete this;
    }
    return static_cast<uint32_t>(std::max(count, 0));
}

template <class T>
void cSurfaceDX<T>::SetDeviceAndSurfacePtr(cIDeviceDX* device, IDirect3DSurface9* surface)
{
    mDevice = device;
    if (surface) {
        surface->AddRef();
    }
    if (mSurface) {
        mSurface->Release();
    }
    mSurface = surface;
    if (surface) {
        const D3DSURFACE_DESC description = DescribeSurfaceDX(surface);
        mWidth = static_cast<uint16_t>(std::min<UINT>(description.Width, 0xFFFF));
        mHeight = static_cast<uint16_t>(std::min<UINT>(description.Height, 0xFFFF));
    } else {
        mWidth = mHeight = 0;
    }
}

template <class T>
bool cSurfaceDX<T>::InitDirect(cIDeviceDX* device, IDirect3DSurface9* surface)
{
    SetDeviceAndSurfacePtr(device, surface);
    if (device && surface) {
        if (cIDeviceResourceManager* const resources = device->GetResourceManager()) {
            resources->AddAllocResource(this);
        }
    }
    return surface != nullptr;
}

template <class T>
void cSurfaceDX<T>::Shutdown()
{
    if (!mSurface) {
        return;
    }
    if (mDevice) {
        if (cIDeviceResourceManager* const resources = mDevice->GetResourceManager()) {
            resources->RemoveAllocResource(this);
        }
    }
    IDirect3DSurface9* const surface = mSurface;
    mSurface = nullptr;
    surface->Release();
    mDevice = nullptr;
    mWidth = mHeight = 0;
}

template <class T>
cIDevice* cSurfaceDX<T>::GetDevice()
{
    return mDevice;
}

template <class T>
uint32_t cSurfaceDX<T>::GetPool()
{
    return static_cast<uint32_t>(mSurface ? DescribeSurfaceDX(mSurface).Pool : D3DPOOL_DEFAULT);
}

template <class T>
bool cSurfaceDX<T>::SurvivesDeviceLoss()
{
    return GetPool() != D3DPOOL_DEFAULT;
}

template <class T>
uint32_t cSurfaceDX<T>::GetMemoryUsage()
{
    uint64_t bytes = ObjectSize();
    if (mSurface) {
        const D3DSURFACE_DESC description = DescribeSurfaceDX(mSurface);
        const cIPixelFormat* const format = SurfaceFormatOf(description);
        if (description.Pool != D3DPOOL_DEFAULT && format) {
            bytes += (uint64_t{format->GetBitsPerPixel()} *
                      SurfaceSampleCount(description.MultiSampleType, description.MultiSampleQuality) * mWidth *
                      mHeight) >>
                     3;
        }
    }
    return static_cast<uint32_t>(std::min<uint64_t>(bytes, 0xFFFFFFFFu));
}

template <class T>
uint32_t cSurfaceDX<T>::GetVideoMemoryUsage()
{
    if (!mSurface) {
        return 0;
    }
    const D3DSURFACE_DESC description = DescribeSurfaceDX(mSurface);
    if (description.Pool == D3DPOOL_SYSTEMMEM || description.Pool == D3DPOOL_SCRATCH) {
        return 0;
    }
    const cIPixelFormat* const format = SurfaceFormatOf(description);
    const uint64_t bits = format ? format->GetBitsPerPixel() : 0;
    const uint64_t bytes =
        (bits * SurfaceSampleCount(description.MultiSampleType, description.MultiSampleQuality) * mWidth * mHeight) >>
        3;
    return static_cast<uint32_t>(std::min<uint64_t>(bytes, 0xFFFFFFFFu));
}

template <class T>
const cIPixelFormat* cSurfaceDX<T>::GetPixelFormat()
{
    return mSurface ? SurfaceFormatOf(DescribeSurfaceDX(mSurface)) : nullptr;
}

template <class T>
uint32_t cSurfaceDX<T>::GetMultiSampleType()
{
    return mSurface ? static_cast<uint32_t>(DescribeSurfaceDX(mSurface).MultiSampleType) : 0u;
}

template <class T>
uint32_t cSurfaceDX<T>::GetMultiSampleQuality()
{
    return mSurface ? DescribeSurfaceDX(mSurface).MultiSampleQuality : 0;
}

template <class T>
bool cSurfaceDX<T>::CopySurface(cISurface* source)
{
    if (!source) {
        return false;
    }
    const RECT whole{0, 0, static_cast<LONG>(source->GetWidth()), static_cast<LONG>(source->GetHeight())};
    return CopySurfaceRect(source, whole, this, POINT{0, 0});
}

template <class T>
bool cSurfaceDX<T>::CopyRect(const POINT& destination, cISurface* source, const RECT& sourceRect)
{
    return CopySurfaceRect(source, sourceRect, this, destination);
}

template <class T>
bool cSurfaceDX<T>::StretchCopySurface(cISurface* source)
{
    if (!source) {
        return false;
    }
    const RECT whole{0, 0, static_cast<LONG>(source->GetWidth()), static_cast<LONG>(source->GetHeight())};
    const RECT mine{0, 0, static_cast<LONG>(mWidth), static_cast<LONG>(mHeight)};
    return StretchCopyRect(mine, source, whole);
}

template <class T>
bool cSurfaceDX<T>::StretchCopyRect(const RECT& destinationRect, cISurface* source, const RECT& sourceRect)
{
    IDirect3DSurface9* const sourceSurface = SurfaceRawOf(source);
    IDirect3DDevice9* const d3dDevice = mDevice ? mDevice->GetD3DDevice() : nullptr;
    if (!sourceSurface || !mSurface || !d3dDevice) {
        return false;
    }
    const D3DSURFACE_DESC sourceDescription = DescribeSurfaceDX(sourceSurface);
    const D3DSURFACE_DESC destinationDescription = DescribeSurfaceDX(mSurface);
    // Both rectangles are clipped to their surfaces, each cut carried to the
    // other in proportion; a copy of which nothing remains is done.
    RECT clippedSource = sourceRect;
    RECT clippedDestination = destinationRect;
    const RECT sourceBounds{0, 0, static_cast<LONG>(sourceDescription.Width),
                            static_cast<LONG>(sourceDescription.Height)};
    const RECT destinationBounds{0, 0, static_cast<LONG>(destinationDescription.Width),
                                 static_cast<LONG>(destinationDescription.Height)};
    if (!ClipStretchRects(clippedSource, sourceBounds, clippedDestination, destinationBounds)) {
        return true;
    }
    const bool wantLinear =
        (clippedSource.right - clippedSource.left) != (clippedDestination.right - clippedDestination.left) ||
        (clippedSource.bottom - clippedSource.top) != (clippedDestination.bottom - clippedDestination.top);
    D3DTEXTUREFILTERTYPE filter = D3DTEXF_NONE;
    if (!CanStretchSurfaceRect(source, sourceDescription, clippedSource, this, destinationDescription,
                               clippedDestination, filter, wantLinear)) {
        return false;
    }
    return SUCCEEDED(d3dDevice->StretchRect(sourceSurface, &clippedSource, mSurface, &clippedDestination, filter));
}

template <class T>
cIDeviceDX* cSurfaceDX<T>::ReadyDeviceDX(cIDevice* device)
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

template <class T>
bool cSurfaceDX<T>::FinishCreation(cIDeviceDX* device, HRESULT result, IDirect3DSurface9* surface)
{
    if (result == D3DERR_INVALIDCALL) {
        device->Release();
        throw nJBGraphic4::cD3DException(result);
    }
    if (FAILED(result) || !surface) {
        device->Release();
        return false;
    }
    InitDirect(device, surface);
    surface->Release();
    device->Release();
    return true;
}

// ---- Locks -----------------------------------------------------------------------------

template <class T>
void cLockableSurfaceDX<T>::LockArea(cScopedSurfaceLock& out, const RECT* area, const D3DSURFACE_DESC& description,
                                     bool readOnly)
{
    D3DLOCKED_RECT locked{};
    const DWORD flags = D3DLOCK_NOSYSLOCK | (readOnly ? D3DLOCK_READONLY : 0);
    ThrowIfFailed(this->mSurface->LockRect(&locked, area, flags));
    ++mLockCount;
    const RECT rect = area ? *area
                           : RECT{0, 0, static_cast<LONG>(description.Width), static_cast<LONG>(description.Height)};
    const cIPixelFormat* const format = SurfaceFormatOf(description);
    out.Clear();
    out.SetSurface(this);
    out.left = rect.left;
    out.top = rect.top;
    out.right = rect.right;
    out.bottom = rect.bottom;
    out.bits = static_cast<uint8_t*>(locked.pBits);
    out.pitch = locked.Pitch;
    const uint32_t blockHeight = format ? std::max<uint32_t>(format->GetBlockHeight(), 1) : 1;
    out.rowBytes = format ? static_cast<int32_t>(format->GetRowBytes(static_cast<uint32_t>(rect.right - rect.left))) : 0;
    out.rowCount = std::max<int32_t>(static_cast<int32_t>(static_cast<uint32_t>(rect.bottom - rect.top) / blockHeight), 1);
}

template <class T>
void cLockableSurfaceDX<T>::Lock(cScopedSurfaceLock& out, bool readOnly)
{
    if (out.surface) {
        out.surface->Unlock(out);
    }
    if (!this->mSurface) {
        out.Clear();
        return;
    }
    LockArea(out, nullptr, DescribeSurfaceDX(this->mSurface), readOnly);
}

template <class T>
void cLockableSurfaceDX<T>::LockRect(cScopedSurfaceLock& out, int32_t x, int32_t y, int32_t width, int32_t height,
                                     bool readOnly)
{
    if (out.surface) {
        out.surface->Unlock(out);
    }
    out.Clear();
    if (!this->mSurface) {
        return;
    }
    const D3DSURFACE_DESC description = DescribeSurfaceDX(this->mSurface);
    int64_t left = x;
    int64_t top = y;
    int64_t right = int64_t{x} + width;
    int64_t bottom = int64_t{y} + height;
    left = std::max<int64_t>(left, 0);
    top = std::max<int64_t>(top, 0);
    right = std::min<int64_t>(right, description.Width);
    bottom = std::min<int64_t>(bottom, description.Height);
    if (right - left <= 0 || bottom - top < 1) {
        return;
    }
    const RECT area{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right),
                    static_cast<LONG>(bottom)};
    LockArea(out, &area, description, readOnly);
}

template <class T>
void cLockableSurfaceDX<T>::Unlock(cScopedSurfaceLock& record)
{
    // An empty record holds no lock: nothing is given back, so the count
    // never drops below the locks actually held.
    if (!record.surface || !this->mSurface) {
        record.Clear();
        return;
    }
    --mLockCount;
    record.Clear();
    ThrowIfFailed(this->mSurface->UnlockRect());
}

// ---- The kinds -------------------------------------------------------------------------

cIYXUnknown* cImageSurfaceDX::Create()
{
    return static_cast<cIImageSurface*>(new cImageSurfaceDX());
}

bool cImageSurfaceDX::Init(cIDevice* device, uint32_t width, uint32_t height, const cIPixelFormat* format,
                           uint32_t kind)
{
    // Kinds past 3 name no pool.
    if (kind > 3 || !format) {
        return false;
    }
    cIDeviceDX* const deviceDX = ReadyDeviceDX(device);
    if (!deviceDX) {
        return false;
    }
    D3DPOOL pool = D3DPOOL_DEFAULT;
    if (kind == 1) {
        pool = D3DPOOL_SYSTEMMEM;
    } else if (kind == 2) {
        pool = D3DPOOL_SCRATCH;
    } else if (kind == 3) {
        cIDeviceEnum* const enumeration = deviceDX->GetDeviceEnum();
        pool = enumeration && enumeration->IsRenderFormatUsableForDevice(format, kUsagePlainSurface)
                   ? D3DPOOL_SYSTEMMEM
                   : D3DPOOL_SCRATCH;
    }
    IDirect3DSurface9* surface = nullptr;
    const HRESULT result = deviceDX->GetD3DDevice()->CreateOffscreenPlainSurface(
        width, height, static_cast<D3DFORMAT>(format->GetID()), pool, &surface, nullptr);
    return FinishCreation(deviceDX, result, surface);
}

bool cImageSurfaceDX::IsValidForDevice()
{
    if (!mSurface) {
        return false;
    }
    const D3DSURFACE_DESC description = DescribeSurfaceDX(mSurface);
    if (description.Pool == D3DPOOL_SCRATCH) {
        return true;
    }
    cIDeviceEnum* const enumeration = mDevice ? mDevice->GetDeviceEnum() : nullptr;
    return enumeration && enumeration->IsRenderFormatUsableForDevice(SurfaceFormatOf(description), kUsagePlainSurface);
}

cIYXUnknown* cDepthStencilSurfaceDX::Create()
{
    return static_cast<cIDepthStencilSurface*>(new cDepthStencilSurfaceDX());
}

bool cDepthStencilSurfaceDX::Init(cIDevice* device, uint32_t width, uint32_t height, const cIPixelFormat* format,
                                  uint32_t multiSampleType, uint32_t multiSampleQuality)
{
    cIDeviceDX* const deviceDX = format ? ReadyDeviceDX(device) : nullptr;
    if (!deviceDX) {
        return false;
    }
    EvictForVideoSurface(deviceDX);
    IDirect3DSurface9* surface = nullptr;
    const HRESULT result = deviceDX->GetD3DDevice()->CreateDepthStencilSurface(
        width, height, static_cast<D3DFORMAT>(format->GetID()), static_cast<D3DMULTISAMPLE_TYPE>(multiSampleType),
        multiSampleQuality, FALSE, &surface, nullptr);
    return FinishCreation(deviceDX, result, surface);
}

cIYXUnknown* cRenderTargetDX::Create()
{
    return static_cast<cIRenderTarget*>(new cRenderTargetDX());
}

bool cRenderTargetDX::Init(cIDevice* device, uint32_t width, uint32_t height, const cIPixelFormat* format,
                           uint32_t multiSampleType, uint32_t multiSampleQuality)
{
    cIDeviceDX* const deviceDX = format ? ReadyDeviceDX(device) : nullptr;
    if (!deviceDX) {
        return false;
    }
    EvictForVideoSurface(deviceDX);
    IDirect3DSurface9* surface = nullptr;
    const HRESULT result = deviceDX->GetD3DDevice()->CreateRenderTarget(
        width, height, static_cast<D3DFORMAT>(format->GetID()), static_cast<D3DMULTISAMPLE_TYPE>(multiSampleType),
        multiSampleQuality, FALSE, &surface, nullptr);
    return FinishCreation(deviceDX, result, surface);
}

cIYXUnknown* cLockableRenderTargetDX::Create()
{
    return static_cast<cILockableRenderTarget*>(new cLockableRenderTargetDX());
}

bool cLockableRenderTargetDX::Init(cIDevice* device, uint32_t width, uint32_t height, const cIPixelFormat* format)
{
    cIDeviceDX* const deviceDX = format ? ReadyDeviceDX(device) : nullptr;
    if (!deviceDX) {
        return false;
    }
    EvictForVideoSurface(deviceDX);
    IDirect3DSurface9* surface = nullptr;
    const HRESULT result = deviceDX->GetD3DDevice()->CreateRenderTarget(
        width, height, static_cast<D3DFORMAT>(format->GetID()), D3DMULTISAMPLE_NONE, 0, TRUE, &surface, nullptr);
    return FinishCreation(deviceDX, result, surface);
}

template class cSurfaceDX<cIImageSurface>;
template class cSurfaceDX<cIDepthStencilSurface>;
template class cSurfaceDX<cIRenderTarget>;
template class cSurfaceDX<cILockableRenderTarget>;
template class cLockableSurfaceDX<cIImageSurface>;
template class cLockableSurfaceDX<cILockableRenderTarget>;

} // namespace nYXGraphic4
