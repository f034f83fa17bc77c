#include "YXFrame/Graphic/YXGraphic4/YXBufferViews.h"

#include "YXFrame/Graphic/YXGraphic4/YXPixelFormat.h"

#include <algorithm>
#include <cstring>

namespace nJBGraphic4 {

using nYXGraphic4::cIPixelFormat;
using nYXGraphic4::cIPixelFormatARGB;

namespace {

// The format's packed ARGB layout, or null. The formats live for the run;
// the reference the question adds is given back at once.
const cIPixelFormatARGB* ViewPackedARGB(const cIPixelFormat* format)
{
    void* face = nullptr;
    if (!format || !const_cast<cIPixelFormat*>(format)->QueryInterface(nYXGraphic4::kIID_cIPixelFormatARGB, &face)) {
        return nullptr;
    }
    const cIPixelFormatARGB* const argb = static_cast<const cIPixelFormatARGB*>(face);
    const_cast<cIPixelFormatARGB*>(argb)->Release();
    return argb;
}

} // namespace

// ---- cYXBufferStub ---------------------------------------------------------------------

bool cYXBufferStub::QueryInterface(uint32_t iid, void** out)
{
    if (!out || (iid != kIID_cIYXUnknown && iid != kIID_cIYXBuffer)) {
        return false;
    }
    *out = static_cast<cIYXBuffer*>(this);
    AddRef();
    return true;
}

uint32_t cYXBufferStub::Release()
{
    const int32_t count = --mRefCount;
    if (count == 0) {
        delete this;
    }
    return static_cast<uint32_t>(std::max(count, 0));
}

const sYXRect* cYXBufferStub::GetRectRef()
{
    static const sYXRect empty = {0, 0, 0, 0};
    return &empty;
}

// ---- Colour types ----------------------------------------------------------------------

sYXColorType BufferColorTypeOf(const cIPixelFormat* format)
{
    const cIPixelFormatARGB* const argb = ViewPackedARGB(format);
    if (!argb) {
        return sYXColorType{kYXColorTypeNone, 0};
    }
    int32_t type = kYXColorTypeNone;
    switch (argb->GetBitsPerPixel()) {
    case 8:
        type = kYXColorTypeA8;
        break;
    case 16:
        if (argb->GetAlphaBits() == 1) {
            type = kYXColorTypeARGB1555;
        } else if (argb->GetAlphaBits() == 4) {
            type = kYXColorTypeARGB4444;
        } else if (argb->GetGreenBits() == 6) {
            type = kYXColorTypeRGB565;
        } else if (argb->GetGreenBits() == 5) {
            type = kYXColorTypeXRGB1555;
        } else {
            type = kYXColorTypeDisplay16;
        }
        break;
    case 32:
        if (argb->GetAlphaBits() == 8) {
            type = kYXColorTypeARGB8888;
        } else if (argb->GetXBits() == 8) {
            type = kYXColorTypeXRGB8888;
        }
        break;
    default:
        break;
    }
    return sYXColorType{type, YXBitsPerPixelOfColorType(type)};
}

// ---- cSurfaceLockAsYXBuffer ------------------------------------------------------------

cSurfaceLockAsYXBuffer::cSurfaceLockAsYXBuffer(nYXGraphic4::cILockableSurface* surface)
{
    if (surface) {
        surface->Lock(mLock, false);
    }
}

const cIPixelFormat* cSurfaceLockAsYXBuffer::Format() const
{
    return mLock.surface ? mLock.surface->GetPixelFormat() : nullptr;
}

const sYXRect* cSurfaceLockAsYXBuffer::GetRectRef()
{
    static sYXRect shared = {0, 0, 0, 0};
    shared = sYXRect{mLock.left, mLock.top, mLock.right, mLock.bottom};
    return &shared;
}

void cSurfaceLockAsYXBuffer::GetRect(sYXRect* out)
{
    if (out) {
        *out = sYXRect{mLock.left, mLock.top, mLock.right, mLock.bottom};
    }
}

sYXColorType cSurfaceLockAsYXBuffer::GetColorType()
{
    return BufferColorTypeOf(Format());
}

void cSurfaceLockAsYXBuffer::GetColorTypeAndBits(int32_t out[2])
{
    const sYXColorType type = GetColorType();
    out[0] = type.colorType;
    out[1] = type.bitsPerPixel;
}

int32_t cSurfaceLockAsYXBuffer::GetBitsPerPixel()
{
    const cIPixelFormat* const format = Format();
    return format ? static_cast<int32_t>(format->GetBitsPerPixel()) : 0;
}

uint8_t* cSurfaceLockAsYXBuffer::PixelAddress(int32_t x, int32_t y, int32_t bytesPerPixel) const
{
    // Coordinates can come from layout scripts: a pixel outside the lock
    // would be read or written past the locked memory.
    if (!mLock.bits || x < 0 || y < 0 || x >= mLock.right - mLock.left || y >= mLock.bottom - mLock.top) {
        return nullptr;
    }
    return mLock.bits + static_cast<ptrdiff_t>(y) * mLock.pitch + static_cast<ptrdiff_t>(x) * bytesPerPixel;
}

uint32_t cSurfaceLockAsYXBuffer::GetPixel(int32_t x, int32_t y)
{
    const int32_t bytes = GetBytesPerPixel();
    const uint8_t* const address = PixelAddress(x, y, bytes);
    if (!address) {
        return 0;
    }
    switch (bytes) {
    case 1:
        return address[0];
    case 2:
        return uint32_t{address[0]} | (uint32_t{address[1]} << 8);
    case 3:
        return uint32_t{address[0]} | (uint32_t{address[1]} << 8) | (uint32_t{address[2]} << 16);
    case 4: {
        uint32_t value = 0;
        std::memcpy(&value, address, sizeof value);
        return value;
    }
    default:
        return 0;
    }
}

void cSurfaceLockAsYXBuffer::SetPixel(int32_t x, int32_t y, uint32_t value)
{
    const int32_t bytes = GetBytesPerPixel();
    uint8_t* const address = PixelAddress(x, y, bytes);
    if (!address || bytes < 1 || bytes > 4) {
        return;
    }
    // Little-endian: the low bytes of the value, lowest first.
    for (int32_t index = 0; index < bytes; ++index) {
        address[index] = static_cast<uint8_t>(value >> (8 * index));
    }
}

uint32_t cSurfaceLockAsYXBuffer::MapRGB(uint8_t r, uint8_t g, uint8_t b)
{
    const cIPixelFormatARGB* const argb = ViewPackedARGB(Format());
    if (!argb) {
        return 0;
    }
    nYXGraphic4::cColorARGBPacked color;
    color.mRed = r;
    color.mGreen = g;
    color.mBlue = b;
    color.mAlpha = 255;
    return argb->PackColor(color);
}

bool cSurfaceLockAsYXBuffer::UnmapRGB(uint32_t pixel, uint8_t* r, uint8_t* g, uint8_t* b)
{
    const cIPixelFormatARGB* const argb = ViewPackedARGB(Format());
    if (!argb) {
        return false;
    }
    const nYXGraphic4::cColorARGBPacked color = argb->UnpackColor(pixel);
    if (r) {
        *r = color.mRed;
    }
    if (g) {
        *g = color.mGreen;
    }
    if (b) {
        *b = color.mBlue;
    }
    return true;
}

} // namespace nJBGraphic4
