#pragma once

// Framework pixel buffers (cIYXBuffer) over the graphics layer's surfaces:
// a base that answers every buffer operation with "nothing done", and a view
// that keeps one lockable surface locked for its whole life so that the 2D
// code can read and write the surface's pixels directly.

#include "YXFrame/Graphic/Draw/YXBufferInterfaces.h"
#include "YXFrame/Graphic/YXGraphic4/YXSurface.h"

#include <cstdint>

namespace nJBGraphic4 {

// Every buffer operation as doing nothing; the layer's buffer views derive
// from it and override what they support.
class cYXBufferStub : public cIYXBuffer {
public:
    cYXBufferStub() = default;
    cYXBufferStub(const cYXBufferStub&) = delete;
    cYXBufferStub& operator=(const cYXBufferStub&) = delete;

    bool QueryInterface(uint32_t iid, void** out) override;
    uint32_t AddRef() override { return static_cast<uint32_t>(++mRefCount); }
    uint32_t Release() override;

    bool Init(int32_t, int32_t, int32_t, int32_t) override { return false; }
    bool Shutdown() override { return false; }
    bool Reset() override { return false; }
    bool Lock(uint32_t) override { return false; }
    bool Unlock(uint32_t) override { return false; }
    bool IsLocked() override { return false; }
    int32_t GetWidth() override { return 0; }
    int32_t GetHeight() override { return 0; }
    // One empty rectangle shared by every stub.
    const sYXRect* GetRectRef() override;
    void GetRect(sYXRect*) override {}
    int32_t GetMemorySize() override { return 0; }
    sYXColorType GetColorType() override { return sYXColorType{0, 0}; }
    void GetColorTypeAndBits(int32_t[2]) override {}
    int32_t GetBitsPerPixel() override { return 0; }
    int32_t GetBytesPerPixel() override { return 0; }
    bool Fill(uint32_t, const sYXRect*, const sYXRect*) override { return false; }
    bool FillRect(uint32_t, int32_t, int32_t, int32_t, int32_t, const sYXRect*) override { return false; }
    bool FillAll(uint32_t, const sYXRect*) override { return false; }
    uint32_t GetPixel(int32_t, int32_t) override { return 0; }
    void SetPixel(int32_t, int32_t, uint32_t) override {}
    void SetColorKey(uint32_t) override {}
    bool HasColorKey() override { return false; }
    bool IsColorKeyPixel(uint32_t, uint32_t) override { return false; }
    bool GetColorKey(uint32_t*) override { return false; }
    void ClearColorKey() override {}
    bool DrawLine(int32_t, int32_t, int32_t, int32_t, uint32_t, int32_t) override { return false; }
    bool Blit(cIYXBuffer*, const sYXRect&, const sYXRect&, const sYXRect*) override { return false; }
    uint32_t MapRGB(uint8_t, uint8_t, uint8_t) override { return 0; }
    bool UnmapRGB(uint32_t, uint8_t*, uint8_t*, uint8_t*) override { return false; }
    uint32_t MapRGBA(uint8_t, uint8_t, uint8_t, uint8_t) override { return 0; }
    bool UnmapRGBA(uint32_t, uint8_t*, uint8_t*, uint8_t*, uint8_t*) override { return false; }
    void* GetBits() override { return nullptr; }
    int32_t GetPitch() override { return 0; }
    int32_t GetModificationCount() override { return 0; }
    cIYXBufferHardwareCache* GetHardwareCache() override { return nullptr; }
    bool SetHardwareCache(cIYXBufferHardwareCache*) override { return false; }
    bool IsInitialized() override { return false; }

protected:
    virtual ~cYXBufferStub() = default;

private:
    int32_t mRefCount = 0;
};

// The framework's colour type for a pixel format, with its bits per pixel:
// (0, 0) for a format the buffers cannot represent.
sYXColorType BufferColorTypeOf(const nYXGraphic4::cIPixelFormat* format);

// One lockable surface, locked whole for reading and writing from
// construction to destruction, as a framework buffer. Pixel access outside
// the locked rectangle reads 0 and writes nothing.
class cSurfaceLockAsYXBuffer final : public cYXBufferStub {
public:
    // A failing lock throws cD3DException out of the constructor.
    explicit cSurfaceLockAsYXBuffer(nYXGraphic4::cILockableSurface* surface);

    // The surface is locked already: true, and the surface is not touched.
    bool Lock(uint32_t) override { return true; }
    bool Unlock(uint32_t) override { return true; }
    bool IsLocked() override { return mLock.surface != nullptr; }
    int32_t GetWidth() override { return mLock.right - mLock.left; }
    int32_t GetHeight() override { return mLock.bottom - mLock.top; }
    // One rectangle shared by every view, overwritten with this view's on
    // each call.
    const sYXRect* GetRectRef() override;
    void GetRect(sYXRect* out) override;
    sYXColorType GetColorType() override;
    void GetColorTypeAndBits(int32_t out[2]) override;
    int32_t GetBitsPerPixel() override;
    int32_t GetBytesPerPixel() override { return GetBitsPerPixel() / 8; }
    uint32_t GetPixel(int32_t x, int32_t y) override;
    void SetPixel(int32_t x, int32_t y, uint32_t value) override;
    // 0 and false for a format without a packed ARGB layout.
    uint32_t MapRGB(uint8_t r, uint8_t g, uint8_t b) override;
    bool UnmapRGB(uint32_t pixel, uint8_t* r, uint8_t* g, uint8_t* b) override;
    void* GetBits() override { return mLock.bits; }
    int32_t GetPitch() override { return mLock.pitch; }
    bool IsInitialized() override { return mLock.surface != nullptr; }

private:
    // Gives the lock back (through the record) and drops the surface.
    ~cSurfaceLockAsYXBuffer() override = default;

    const nYXGraphic4::cIPixelFormat* Format() const;
    // The pixel's address, or null outside the locked rectangle.
    uint8_t* PixelAddress(int32_t x, int32_t y, int32_t bytesPerPixel) const;

    nYXGraphic4::cScopedSurfaceLock mLock;
};

} // namespace nJBGraphic4
