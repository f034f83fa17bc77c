#include "YXFrame/Graphic/JBGraphic4Common/JBMemBlockTexture.h"

#include "YXFrame/Dranny/Framework/YXServicePtr.h"
#include "YXFrame/Graphic/YXGraphic4/YXDevice.h"
#include "YXFrame/Graphic/YXGraphic4/YXDeviceResource.h"

#include <algorithm>

namespace nJBGraphic4 {

using namespace nYXGraphic4;

namespace {

constexpr DWORD kMemBlockLockReadOnly = 0x10;
constexpr DWORD kMemBlockLockNoSysLock = 0x800;

constexpr uint32_t kIID_MemBlockD3DSurface = 0x4A5A7223;
constexpr uint32_t kIID_MemBlockD3DResource = 0xCB60E61D;
constexpr uint32_t kIID_MemBlockD3DBaseTexture = 0x0998DBD2;
constexpr uint32_t kIID_MemBlockD3DTexture = 0x8B54DA90;

DWORD MemBlockLockFlags(bool readOnly)
{
    return readOnly ? (kMemBlockLockReadOnly | kMemBlockLockNoSysLock) : kMemBlockLockNoSysLock;
}

// Bytes per 4 x 4 block of a block-compressed format, 0 for other formats.
int32_t MemBlockBlockBytes(const cIPixelFormat* format)
{
    if (!format || format->GetInterfaceID() != kIID_cIPixelFormatDXT) {
        return 0;
    }
    void* found = nullptr;
    if (!const_cast<cIPixelFormat*>(format)->QueryInterface(kIID_cIPixelFormatDXT, &found) || !found) {
        return 0;
    }
    auto* const dxt = static_cast<cIPixelFormatDXT*>(found);
    const int32_t bytes = static_cast<int32_t>(dxt->GetBlockBytes());
    dxt->Release();
    return bytes;
}

// Pixel rows per row of blocks.
int32_t MemBlockBlockHeight(const cIPixelFormat* format)
{
    const int32_t blockHeight = format ? static_cast<int32_t>(format->GetBlockHeight()) : 1;
    return std::max(blockHeight, 1);
}

// The graphic system's null Direct3D device, or null.
IDirect3DDevice9* MemBlockNullDevice()
{
    cYXServicePtr<cIGraphicSystemDX, kServiceID_cGraphicSystemDX, kIID_cIGraphicSystemDX> system;
    cIDevice* const device = system ? system->GetNullDevice() : nullptr;
    void* found = nullptr;
    if (!device || !device->QueryInterface(kIID_cIDeviceDX, &found) || !found) {
        return nullptr;
    }
    auto* const deviceDX = static_cast<cIDeviceDX*>(found);
    IDirect3DDevice9* const direct3D = deviceDX->GetD3DDevice();
    deviceDX->Release();
    return direct3D;
}

} // namespace

// ---- cMemBlockAsSurfaceImpl ------------------------------------------------------

cMemBlockAsSurfaceImpl::cMemBlockAsSurfaceImpl(void* bits, const cIPixelFormat* format, int32_t width,
                                               int32_t height, int32_t pitch, int32_t kind,
                                               cMemBlockAsTextureImpl* container)
    : mKind(kind),
      mContainer(container),
      mBits(static_cast<uint8_t*>(bits)),
      mPitch(pitch),
      mWidth(width),
      mHeight(height),
      mBlockBytes(MemBlockBlockBytes(format)),
      mFormat(format)
{
}

HRESULT cMemBlockAsSurfaceImpl::QueryInterface(REFIID, void** out)
{
    if (out) {
        *out = nullptr;
    }
    return E_NOINTERFACE;
}

ULONG cMemBlockAsSurfaceImpl::AddRef()
{
    return static_cast<ULONG>(++mRefCount);
}

ULONG cMemBlockAsSurfaceImpl::Release()
{
    if (mRefCount <= 1) {
        delete this;
        return 0;
    }
    return static_cast<ULONG>(--mRefCount);
}

HRESULT cMemBlockAsSurfaceImpl::GetDevice(IDirect3DDevice9** device)
{
    if (!device) {
        return D3DERR_INVALIDCALL;
    }
    *device = MemBlockNullDevice();
    return *device ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT cMemBlockAsSurfaceImpl::SetPrivateData(REFGUID, const void*, DWORD, DWORD)
{
    return D3DERR_INVALIDCALL;
}

HRESULT cMemBlockAsSurfaceImpl::GetPrivateData(REFGUID, void*, DWORD*)
{
    return D3DERR_INVALIDCALL;
}

HRESULT cMemBlockAsSurfaceImpl::FreePrivateData(REFGUID)
{
    return D3DERR_INVALIDCALL;
}

DWORD cMemBlockAsSurfaceImpl::SetPriority(DWORD)
{
    return 0;
}

DWORD cMemBlockAsSurfaceImpl::GetPriority()
{
    return 0;
}

void cMemBlockAsSurfaceImpl::PreLoad() {}

D3DRESOURCETYPE cMemBlockAsSurfaceImpl::GetType()
{
    return D3DRTYPE_SURFACE;
}

HRESULT cMemBlockAsSurfaceImpl::GetContainer(REFIID iid, void** container)
{
    if (!container) {
        return D3DERR_INVALIDCALL;
    }
    *container = nullptr;
    if (mKind == kMemBlockLevelKind) {
        // A level whose texture object has gone has no container to ask.
        if (!mContainer) {
            return D3DERR_INVALIDCALL;
        }
        return mContainer->QueryInterface(iid, container) == D3D_OK ? D3D_OK : D3DERR_INVALIDCALL;
    }
    IDirect3DDevice9* device = nullptr;
    if (GetDevice(&device) != D3D_OK || !device) {
        return D3DERR_INVALIDCALL;
    }
    return device->QueryInterface(iid, container) == D3D_OK ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT cMemBlockAsSurfaceImpl::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc) {
        return D3DERR_INVALIDCALL;
    }
    desc->Format = static_cast<D3DFORMAT>(mFormat ? mFormat->GetID() : 0);
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = 0;
    desc->Pool = D3DPOOL_SCRATCH;
    desc->MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(0);
    desc->MultiSampleQuality = 0;
    desc->Width = static_cast<UINT>(mWidth);
    desc->Height = static_cast<UINT>(mHeight);
    return D3D_OK;
}

HRESULT cMemBlockAsSurfaceImpl::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD)
{
    if (!locked) {
        return D3DERR_INVALIDCALL;
    }
    // A rectangle must start inside the surface; compared unsigned, a
    // negative start fails too. Its right and bottom are not looked at.
    if (rect && (static_cast<uint32_t>(rect->left) >= static_cast<uint32_t>(mWidth) ||
                 static_cast<uint32_t>(rect->top) >= static_cast<uint32_t>(mHeight))) {
        return D3DERR_INVALIDCALL;
    }
    ++mLockCount;
    const int64_t x = rect ? rect->left : 0;
    const int64_t y = rect ? rect->top : 0;
    int64_t offset;
    if (mBlockBytes != 0) {
        offset = mBlockBytes * (x / 4) + (y / 4) * mPitch;
    } else {
        const int64_t bitsPerPixel = mFormat ? mFormat->GetBitsPerPixel() : 0;
        offset = x * bitsPerPixel / 8 + y * mPitch;
    }
    locked->Pitch = mPitch;
    locked->pBits = mBits + offset;
    return D3D_OK;
}

HRESULT cMemBlockAsSurfaceImpl::UnlockRect()
{
    if (mLockCount == 0) {
        return D3DERR_INVALIDCALL;
    }
    --mLockCount;
    return D3D_OK;
}

HRESULT cMemBlockAsSurfaceImpl::GetDC(HDC*)
{
    return D3DERR_INVALIDCALL;
}

HRESULT cMemBlockAsSurfaceImpl::ReleaseDC(HDC)
{
    return D3DERR_INVALIDCALL;
}

// ---- cMemBlockAsSurface ----------------------------------------------------------

cMemBlockAsSurface::cMemBlockAsSurface(void* bits, const cIPixelFormat* format, int32_t width, int32_t height,
                                       int32_t pitch)
{
    Init(bits, format, width, height, pitch);
}

cMemBlockAsSurface::~cMemBlockAsSurface()
{
    Shutdown();
}

void cMemBlockAsSurface::Init(void* bits, const cIPixelFormat* format, int32_t width, int32_t height, int32_t pitch)
{
    InitImpl(bits, format, width, height, pitch, kMemBlockSurfaceKind, nullptr);
}

void cMemBlockAsSurface::InitImpl(void* bits, const cIPixelFormat* format, int32_t width, int32_t height,
                                  int32_t pitch, int32_t kind, cMemBlockAsTextureImpl* container)
{
    Shutdown();
    mImpl = new cMemBlockAsSurfaceImpl(bits, format, width, height, pitch, kind, container);
    mImpl->AddRef();
}

bool cMemBlockAsSurface::QueryOtherInterface(uint32_t iid, void** out)
{
    if (iid != kIID_MemBlockD3DSurface && iid != kIID_MemBlockD3DResource) {
        return false;
    }
    *out = static_cast<IDirect3DSurface9*>(mImpl);
    return mImpl != nullptr;
}

void cMemBlockAsSurface::Shutdown()
{
    if (cMemBlockAsSurfaceImpl* const impl = mImpl) {
        mImpl = nullptr;
        impl->Release();
    }
}

uint32_t cMemBlockAsSurface::GetSurfaceFlags()
{
    return mImpl ? static_cast<uint32_t>(mImpl->GetKind()) : 0;
}

uint32_t cMemBlockAsSurface::GetWidth()
{
    return mImpl ? static_cast<uint32_t>(mImpl->GetWidth()) : 0;
}

uint32_t cMemBlockAsSurface::GetHeight()
{
    return mImpl ? static_cast<uint32_t>(mImpl->GetHeight()) : 0;
}

const cIPixelFormat* cMemBlockAsSurface::GetPixelFormat()
{
    return mImpl ? mImpl->GetPixelFormat() : nullptr;
}

void cMemBlockAsSurface::Lock(cScopedSurfaceLock& out, bool readOnly)
{
    D3DLOCKED_RECT locked{};
    if (!mImpl || mImpl->LockRect(&locked, nullptr, MemBlockLockFlags(readOnly)) != D3D_OK) {
        out.Clear();
        return;
    }
    D3DSURFACE_DESC desc{};
    mImpl->GetDesc(&desc);
    FillLockRecord(out, locked, 0, 0, static_cast<int32_t>(desc.Width), static_cast<int32_t>(desc.Height));
}

void cMemBlockAsSurface::LockRect(cScopedSurfaceLock& out, int32_t x, int32_t y, int32_t width, int32_t height,
                                  bool readOnly)
{
    if (!mImpl) {
        out.Clear();
        return;
    }
    // Clip to the surface, in 64 bits so that no edge overflows.
    int64_t left = x;
    int64_t top = y;
    int64_t w = width;
    int64_t h = height;
    if (left < 0) {
        w += left;
        left = 0;
    }
    if (top < 0) {
        h += top;
        top = 0;
    }
    if (left + w > mImpl->GetWidth()) {
        w = mImpl->GetWidth() - left;
    }
    if (top + h > mImpl->GetHeight()) {
        h = mImpl->GetHeight() - top;
    }
    // Nothing left: nothing is locked.
    if (w <= 0 || h < 1) {
        out.Clear();
        return;
    }
    const RECT rect = { static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(left + w),
                        static_cast<LONG>(top + h) };
    D3DLOCKED_RECT locked{};
    if (mImpl->LockRect(&locked, &rect, MemBlockLockFlags(readOnly)) != D3D_OK) {
        out.Clear();
        return;
    }
    FillLockRecord(out, locked, static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(w),
                   static_cast<int32_t>(h));
}

void cMemBlockAsSurface::FillLockRecord(cScopedSurfaceLock& out, const D3DLOCKED_RECT& locked, int32_t x, int32_t y,
                                        int32_t width, int32_t height)
{
    const cIPixelFormat* const format = mImpl->GetPixelFormat();
    out.SetSurface(this);
    out.left = x;
    out.top = y;
    out.right = x + width;
    out.bottom = y + height;
    out.bits = static_cast<uint8_t*>(locked.pBits);
    out.pitch = locked.Pitch;
    out.rowBytes = format ? static_cast<int32_t>(format->GetRowBytes(static_cast<uint32_t>(width))) : 0;
    out.rowCount = std::max(1, height / MemBlockBlockHeight(format));
}

void cMemBlockAsSurface::Unlock(cScopedSurfaceLock& record)
{
    if (mImpl) {
        mImpl->UnlockRect();
    }
    record.Clear();
}

int32_t cMemBlockAsSurface::GetLockCount()
{
    return mImpl ? mImpl->GetLockCount() : 0;
}

// ---- cMemBlockAsTextureImpl ------------------------------------------------------

cMemBlockAsTextureImpl::~cMemBlockAsTextureImpl()
{
    for (cMemBlockAsSurface* const level : mLevels) {
        if (cMemBlockAsSurfaceImpl* const impl = level->GetImpl()) {
            impl->ForgetContainer();
        }
        level->Release();
    }
}

HRESULT cMemBlockAsTextureImpl::QueryInterface(REFIID, void** out)
{
    if (out) {
        *out = nullptr;
    }
    return E_NOINTERFACE;
}

ULONG cMemBlockAsTextureImpl::AddRef()
{
    return static_cast<ULONG>(++mRefCount);
}

ULONG cMemBlockAsTextureImpl::Release()
{
    if (mRefCount <= 1) {
        delete this;
        return 0;
    }
    return static_cast<ULONG>(--mRefCount);
}

cMemBlockAsSurfaceImpl* cMemBlockAsTextureImpl::LevelImpl(UINT level) const
{
    cMemBlockAsSurface* const surface = GetLevel(level);
    return surface ? surface->GetImpl() : nullptr;
}

HRESULT cMemBlockAsTextureImpl::GetDevice(IDirect3DDevice9** device)
{
    cMemBlockAsSurfaceImpl* const level = LevelImpl(0);
    if (!level) {
        if (device) {
            *device = nullptr;
        }
        return D3DERR_INVALIDCALL;
    }
    return level->GetDevice(device);
}

HRESULT cMemBlockAsTextureImpl::SetPrivateData(REFGUID, const void*, DWORD, DWORD)
{
    return D3DERR_INVALIDCALL;
}

HRESULT cMemBlockAsTextureImpl::GetPrivateData(REFGUID, void*, DWORD*)
{
    return D3DERR_INVALIDCALL;
}

HRESULT cMemBlockAsTextureImpl::FreePrivateData(REFGUID)
{
    return D3DERR_INVALIDCALL;
}

DWORD cMemBlockAsTextureImpl::SetPriority(DWORD)
{
    return 0;
}

DWORD cMemBlockAsTextureImpl::GetPriority()
{
    return 0;
}

void cMemBlockAsTextureImpl::PreLoad() {}

D3DRESOURCETYPE cMemBlockAsTextureImpl::GetType()
{
    return D3DRTYPE_TEXTURE;
}

DWORD cMemBlockAsTextureImpl::SetLOD(DWORD)
{
    return 0;
}

DWORD cMemBlockAsTextureImpl::GetLOD()
{
    return 0;
}

DWORD cMemBlockAsTextureImpl::GetLevelCount()
{
    return static_cast<DWORD>(mLevels.size());
}

HRESULT cMemBlockAsTextureImpl::SetAutoGenFilterType(D3DTEXTUREFILTERTYPE)
{
    return D3D_OK;
}

D3DTEXTUREFILTERTYPE cMemBlockAsTextureImpl::GetAutoGenFilterType()
{
    return static_cast<D3DTEXTUREFILTERTYPE>(0);
}

void cMemBlockAsTextureImpl::GenerateMipSubLevels() {}

HRESULT cMemBlockAsTextureImpl::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    cMemBlockAsSurfaceImpl* const impl = LevelImpl(level);
    return impl ? impl->GetDesc(desc) : D3DERR_INVALIDCALL;
}

HRESULT cMemBlockAsTextureImpl::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface)
{
    if (!surface) {
        return D3DERR_INVALIDCALL;
    }
    cMemBlockAsSurfaceImpl* const impl = LevelImpl(level);
    *surface = impl;
    if (!impl) {
        return D3DERR_INVALIDCALL;
    }
    impl->AddRef();
    return D3D_OK;
}

HRESULT cMemBlockAsTextureImpl::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    cMemBlockAsSurfaceImpl* const impl = LevelImpl(level);
    return impl ? impl->LockRect(locked, rect, flags) : D3DERR_INVALIDCALL;
}

HRESULT cMemBlockAsTextureImpl::UnlockRect(UINT level)
{
    cMemBlockAsSurfaceImpl* const impl = LevelImpl(level);
    return impl ? impl->UnlockRect() : D3DERR_INVALIDCALL;
}

HRESULT cMemBlockAsTextureImpl::AddDirtyRect(const RECT*)
{
    return D3D_OK;
}

void cMemBlockAsTextureImpl::AddLevel(cMemBlockAsSurface* level)
{
    level->AddRef();
    mLevels.push_back(level);
}

cMemBlockAsSurface* cMemBlockAsTextureImpl::GetLevel(uint32_t level) const
{
    return level < mLevels.size() ? mLevels[level] : nullptr;
}

// ---- cMemBlockAsTexture ----------------------------------------------------------

cMemBlockAsTexture::~cMemBlockAsTexture()
{
    Shutdown();
}

void cMemBlockAsTexture::Init(void* bits, const cIPixelFormat* format, int32_t width, int32_t height, int32_t pitch)
{
    Shutdown();
    mImpl = new cMemBlockAsTextureImpl;
    mImpl->AddRef();
    AppendLevel(bits, format, width, height, pitch);
}

void cMemBlockAsTexture::AddLevel(void* bits, int32_t width, int32_t height, int32_t pitch)
{
    cMemBlockAsSurface* const first = mImpl ? mImpl->GetLevel(0) : nullptr;
    if (!first) {
        return;
    }
    AppendLevel(bits, first->GetPixelFormat(), width, height, pitch);
}

void cMemBlockAsTexture::AppendLevel(void* bits, const cIPixelFormat* format, int32_t width, int32_t height,
                                     int32_t pitch)
{
    auto* const level = new cMemBlockAsSurface;
    level->InitImpl(bits, format, width, height, pitch, kMemBlockLevelKind, mImpl);
    mImpl->AddLevel(level);
}

bool cMemBlockAsTexture::QueryOtherInterface(uint32_t iid, void** out)
{
    if (iid != kIID_MemBlockD3DBaseTexture && iid != kIID_MemBlockD3DTexture && iid != kIID_MemBlockD3DResource) {
        return false;
    }
    *out = static_cast<IDirect3DTexture9*>(mImpl);
    return mImpl != nullptr;
}

void cMemBlockAsTexture::Shutdown()
{
    if (cMemBlockAsTextureImpl* const impl = mImpl) {
        mImpl = nullptr;
        impl->Release();
    }
}

bool cMemBlockAsTexture::HasDeviceObject()
{
    return mImpl && mImpl->GetLevelCount() > 0;
}

uint32_t cMemBlockAsTexture::GetLevelCount()
{
    return mImpl ? mImpl->GetLevelCount() : 0;
}

uint32_t cMemBlockAsTexture::GetWidth(uint32_t level)
{
    cMemBlockAsSurface* const surface = mImpl ? mImpl->GetLevel(level) : nullptr;
    return surface ? surface->GetWidth() : 0;
}

uint32_t cMemBlockAsTexture::GetHeight(uint32_t level)
{
    cMemBlockAsSurface* const surface = mImpl ? mImpl->GetLevel(level) : nullptr;
    return surface ? surface->GetHeight() : 0;
}

const cIPixelFormat* cMemBlockAsTexture::GetPixelFormat()
{
    cMemBlockAsSurface* const surface = mImpl ? mImpl->GetLevel(0) : nullptr;
    return surface ? surface->GetPixelFormat() : nullptr;
}

cISurface* cMemBlockAsTexture::GetISurface(uint32_t level)
{
    return GetLockableSurface(level);
}

cISurface* cMemBlockAsTexture::GetSurface(uint32_t level)
{
    return GetLockableSurface(level);
}

cILockableSurface* cMemBlockAsTexture::GetLockableSurface(uint32_t level)
{
    return mImpl ? mImpl->GetLevel(level) : nullptr;
}

cILockableSurface* cMemBlockAsTexture::GetImageSurface(uint32_t level)
{
    return GetLockableSurface(level);
}

} // namespace nJBGraphic4
