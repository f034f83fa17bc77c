#include "YXFrame/Graphic/Draw/YXDrawContextAsBuffer.h"

#include "YXFrame/Graphic/Draw/YXPixelFormat.h"

#include <cstdlib>
#include <cstring>

using namespace nYXDrawSoftRender::nPixelDetail;

namespace {

constexpr uint32_t kDrawLockFlags = 0x8010;

} // namespace

cYXDrawContextAsBuffer::cYXDrawContextAsBuffer() = default;

cYXDrawContextAsBuffer::~cYXDrawContextAsBuffer()
{
    mShader = nullptr;
    mBuffer = nullptr;
    mContext = nullptr;
}

bool cYXDrawContextAsBuffer::QueryOtherInterface(uint32_t iid, void** out)
{
    return mBuffer && mBuffer->QueryInterface(iid, out);
}

// ---- The buffer ---------------------------------------------------------------------------

bool cYXDrawContextAsBuffer::Init(int32_t, int32_t, int32_t, int32_t)
{
    return false;
}

bool cYXDrawContextAsBuffer::Shutdown()
{
    return true;
}

bool cYXDrawContextAsBuffer::Reset()
{
    return false;
}

bool cYXDrawContextAsBuffer::Lock(uint32_t flags)
{
    ++mLockCount;
    if (mLockCount != 1 || !mContext) {
        return true;
    }
    const bool write = (flags & kYXBufferLockWrite) != 0;
    mResuspend = write && (!mContext->HasTarget() || mContext->IsSuspended());
    mContext->SetTarget(mBuffer);
    if (write && mContext->IsSuspended()) {
        mContext->Resume();
    }
    mContext->LockTarget(&mDescription, !write);
    return true;
}

bool cYXDrawContextAsBuffer::Unlock(uint32_t)
{
    // An unlock without a lock changes nothing.
    if (mLockCount == 0) {
        return true;
    }
    --mLockCount;
    if (mLockCount == 0 && mContext) {
        mContext->UnlockTarget();
        if (mResuspend) {
            mContext->Suspend();
        }
    }
    return true;
}

bool cYXDrawContextAsBuffer::IsLocked()
{
    return mLockCount != 0;
}

int32_t cYXDrawContextAsBuffer::GetWidth()
{
    return mRect.right - mRect.left;
}

int32_t cYXDrawContextAsBuffer::GetHeight()
{
    return mRect.bottom - mRect.top;
}

const sYXRect* cYXDrawContextAsBuffer::GetRectRef()
{
    return &mRect;
}

void cYXDrawContextAsBuffer::GetRect(sYXRect* out)
{
    if (out) {
        *out = mRect;
    }
}

int32_t cYXDrawContextAsBuffer::GetMemorySize()
{
    return 0;
}

sYXColorType cYXDrawContextAsBuffer::GetColorType()
{
    return sYXColorType{mColorType, YXBitsPerPixelOfColorType(mColorType)};
}

void cYXDrawContextAsBuffer::GetColorTypeAndBits(int32_t out[2])
{
    out[0] = mColorType;
    out[1] = YXBitsPerPixelOfColorType(mColorType);
}

int32_t cYXDrawContextAsBuffer::GetBitsPerPixel()
{
    return 8 * mDescription.pixelBytes;
}

int32_t cYXDrawContextAsBuffer::GetBytesPerPixel()
{
    return mDescription.pixelBytes;
}

bool cYXDrawContextAsBuffer::FillThroughContext(uint32_t pixel, const sYXRect& rect, const sYXRect* clip)
{
    if (!mContext) {
        return true;
    }
    mContext->PushTransform();
    if (clip) {
        mContext->IntersectClip(*clip);
    }
    mContext->SetColorAt(0, PixelToARGB(pixel));
    mContext->FillRect(rect);
    mContext->PopTransform();
    mContext->Flush();
    return true;
}

bool cYXDrawContextAsBuffer::Fill(uint32_t pixel, const sYXRect* rect, const sYXRect* clip)
{
    if (!rect) {
        return FillAll(pixel, clip);
    }
    return FillThroughContext(pixel, *rect, clip);
}

bool cYXDrawContextAsBuffer::FillRect(uint32_t pixel, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                      const sYXRect* clip)
{
    return FillThroughContext(pixel, sYXRect{left, top, right, bottom}, clip);
}

bool cYXDrawContextAsBuffer::FillAll(uint32_t pixel, const sYXRect* clip)
{
    if (!mContext) {
        return true;
    }
    mContext->PushTransform();
    if (clip) {
        mContext->IntersectClip(*clip);
    }
    mContext->SetColorAt(0, PixelToARGB(pixel));
    mContext->FillClip();
    mContext->PopTransform();
    mContext->Flush();
    return true;
}

uint32_t cYXDrawContextAsBuffer::ReadPixel(const sYXTargetDescription& description, int32_t x, int32_t y) const
{
    if (!description.bits) {
        return 0;
    }
    const uint8_t* const at = static_cast<const uint8_t*>(description.bits) +
                              static_cast<intptr_t>(y) * description.pitch +
                              static_cast<intptr_t>(x) * description.pixelBytes;
    switch (description.pixelBytes) {
    case 1:
        return at[0];
    case 2: {
        uint16_t value;
        std::memcpy(&value, at, sizeof(value));
        return value;
    }
    case 3: {
        uint16_t low;
        std::memcpy(&low, at, sizeof(low));
        return low | (static_cast<uint32_t>(at[2]) << 16);
    }
    case 4: {
        uint32_t value;
        std::memcpy(&value, at, sizeof(value));
        return value;
    }
    default:
        return 0;
    }
}

uint32_t cYXDrawContextAsBuffer::GetPixel(int32_t x, int32_t y)
{
    if (!mContext) {
        return 0;
    }
    if (mLockCount > 0) {
        return ReadPixel(mDescription, x, y);
    }
    // The context keeps one client lock request, not a count: with nobody
    // holding the object locked, the read's own request can be ended at
    // once without taking anyone's access away.
    sYXTargetDescription description;
    if (!mContext->LockTarget(&description, true)) {
        return 0;
    }
    mDescription = description;
    const uint32_t pixel = ReadPixel(description, x, y);
    mContext->UnlockTarget();
    return pixel;
}

void cYXDrawContextAsBuffer::SetPixel(int32_t x, int32_t y, uint32_t pixel)
{
    if (!mContext) {
        return;
    }
    mContext->SetColorAt(0, PixelToARGB(pixel));
    mContext->DrawPoint(x, y);
    mContext->Flush();
}

void cYXDrawContextAsBuffer::SetColorKey(uint32_t pixel)
{
    mColorKeyOn = true;
    if (mBuffer) {
        mBuffer->SetColorKey(pixel);
    }
}

bool cYXDrawContextAsBuffer::HasColorKey()
{
    return mColorKeyOn;
}

bool cYXDrawContextAsBuffer::IsColorKeyPixel(uint32_t x, uint32_t y)
{
    uint32_t key = 0;
    if (!mBuffer || !mContext || !mBuffer->GetColorKey(&key)) {
        return false;
    }
    const sYXPoint origin = mContext->GetOrigin();
    x += static_cast<uint32_t>(origin.x);
    y += static_cast<uint32_t>(origin.y);
    if (x >= static_cast<uint32_t>(mDescription.width) || y >= static_cast<uint32_t>(mDescription.height)) {
        return false;
    }
    const uint32_t mask = YXColorKeyMask(mDescription.colourType);
    return ((GetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y)) ^ key) & mask) == 0;
}

bool cYXDrawContextAsBuffer::GetColorKey(uint32_t* out)
{
    return mBuffer && mBuffer->GetColorKey(out);
}

void cYXDrawContextAsBuffer::ClearColorKey()
{
    mColorKeyOn = false;
    if (mBuffer) {
        mBuffer->ClearColorKey();
    }
}

bool cYXDrawContextAsBuffer::DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t pixel, int32_t width)
{
    const uint32_t penWidth = static_cast<uint32_t>(width);
    if (penWidth > 1 && x0 == x1) {
        return FillRect(pixel, x0, y0, x0 + width, y1, nullptr);
    }
    if (penWidth > 1 && y0 == y1) {
        return FillRect(pixel, x0, y0, x1, y0 + width, nullptr);
    }
    if (!mContext) {
        return true;
    }
    mContext->PushTransform();
    mContext->SetColorAt(0, PixelToARGB(pixel));
    mContext->SetPenWidth(static_cast<float>(penWidth));
    if (penWidth <= 1) {
        mContext->DrawLine(x0, y0, x1, y1);
    } else {
        // The rasterizer centres a thick pen on the line; the shift puts the
        // band on the same side as the thick straight lines above.
        const float shift = static_cast<float>(penWidth - 1) / 2.0f;
        float ends[4] = {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                         static_cast<float>(y1)};
        if (std::abs(static_cast<int64_t>(x1) - x0) >= std::abs(static_cast<int64_t>(y1) - y0)) {
            ends[1] += shift;
            ends[3] += shift;
        } else {
            ends[0] += shift;
            ends[2] += shift;
        }
        mContext->DrawPrimitive(kYXPrimitiveLines, ends, 2);
    }
    mContext->PopTransform();
    mContext->Flush();
    return true;
}

bool cYXDrawContextAsBuffer::Blit(cIYXBuffer* src, const sYXRect& srcRect, const sYXRect& dst, const sYXRect* clip)
{
    if (!mContext) {
        return true;
    }
    mContext->PushTransform();
    if (clip) {
        mContext->IntersectClip(*clip);
    }
    SetColorFromShader(src);
    const sYXRect imageRect{srcRect.left, srcRect.top, srcRect.left + (dst.right - dst.left),
                            srcRect.top + (dst.bottom - dst.top)};
    mContext->StretchImage(src, imageRect, dst);
    mContext->PopTransform();
    mContext->Flush();
    return true;
}

uint32_t cYXDrawContextAsBuffer::MapRGB(uint8_t r, uint8_t g, uint8_t b)
{
    switch (mColorType) {
    case kYXColorTypeXRGB1555:
    case kYXColorTypeARGB1555:
        return 0x8000u + ((r & 0xF8u) << 7) + ((g & 0xF8u) << 2) + (b >> 3);
    case kYXColorTypeRGB565:
        return ((r & 0xF8u) << 8) + ((g & 0xFCu) << 3) + (b >> 3);
    case kYXColorTypeARGB4444:
        return 0xF000u + ((r & 0xF0u) << 4) + (g & 0xF0u) + (b >> 4);
    case kYXColorTypeXRGB8888:
    case kYXColorTypeARGB8888:
        return 0xFF000000u + (static_cast<uint32_t>(r) << 16) + (static_cast<uint32_t>(g) << 8) + b;
    default:
        return 0;
    }
}

bool cYXDrawContextAsBuffer::UnmapRGB(uint32_t pixel, uint8_t* r, uint8_t* g, uint8_t* b)
{
    const uint32_t argb = PixelToARGB(pixel);
    if (r) {
        *r = static_cast<uint8_t>(argb >> 16);
    }
    if (g) {
        *g = static_cast<uint8_t>(argb >> 8);
    }
    if (b) {
        *b = static_cast<uint8_t>(argb);
    }
    return true;
}

uint32_t cYXDrawContextAsBuffer::MapRGBA(uint8_t, uint8_t, uint8_t, uint8_t)
{
    return 0;
}

bool cYXDrawContextAsBuffer::UnmapRGBA(uint32_t, uint8_t*, uint8_t*, uint8_t*, uint8_t*)
{
    return false;
}

void* cYXDrawContextAsBuffer::GetBits()
{
    return mDescription.bits;
}

int32_t cYXDrawContextAsBuffer::GetPitch()
{
    return mDescription.pitch;
}

int32_t cYXDrawContextAsBuffer::GetModificationCount()
{
    return mBuffer ? mBuffer->GetModificationCount() : 0;
}

cIYXBufferHardwareCache* cYXDrawContextAsBuffer::GetHardwareCache()
{
    return mBuffer ? mBuffer->GetHardwareCache() : nullptr;
}

bool cYXDrawContextAsBuffer::SetHardwareCache(cIYXBufferHardwareCache* cache)
{
    return mBuffer && mBuffer->SetHardwareCache(cache);
}

bool cYXDrawContextAsBuffer::IsInitialized()
{
    return true;
}

uint32_t cYXDrawContextAsBuffer::PixelToARGB(uint32_t pixel) const
{
    switch (mColorType) {
    case kYXColorTypeXRGB1555:
    case kYXColorTypeARGB1555:
        return MakeARGB(0xFF, Widen5((pixel >> 10) & 31), Widen5((pixel >> 5) & 31), Widen5(pixel & 31));
    case kYXColorTypeRGB565:
        return MakeARGB(0xFF, Widen5((pixel >> 11) & 31), Widen6((pixel >> 5) & 63), Widen5(pixel & 31));
    case kYXColorTypeARGB4444:
        return MakeARGB(0xFF, Widen4((pixel >> 8) & 15), Widen4((pixel >> 4) & 15), Widen4(pixel & 15));
    case kYXColorTypeXRGB8888:
    case kYXColorTypeARGB8888:
        return 0xFF000000u | (pixel & 0xFFFFFFu);
    default:
        return 0;
    }
}

// ---- The tint ------------------------------------------------------------------------------

bool cYXDrawContextAsBuffer::SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    if (mShader) {
        mShader->SetColor(r, g, b, a);
    }
    mShaderColor = r | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16) |
                   (static_cast<uint32_t>(a) << 24);
    return true;
}

bool cYXDrawContextAsBuffer::GetColor(uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a)
{
    if (mShaderColor == 0xFFFFFFFF) {
        return false;
    }
    if (r) {
        *r = static_cast<uint8_t>(mShaderColor);
    }
    if (g) {
        *g = static_cast<uint8_t>(mShaderColor >> 8);
    }
    if (b) {
        *b = static_cast<uint8_t>(mShaderColor >> 16);
    }
    if (a) {
        *a = static_cast<uint8_t>(mShaderColor >> 24);
    }
    return true;
}

// ---- The draw-context buffer ------------------------------------------------------------

cIYXBuffer* cYXDrawContextAsBuffer::AsBuffer()
{
    return this;
}

cIYXDrawContext* cYXDrawContextAsBuffer::GetDrawContext()
{
    if (mContext && !mContext->HasTarget()) {
        mContext->SetTarget(mBuffer);
        mContext->Suspend();
    }
    return mContext;
}

cIYXDrawContext* cYXDrawContextAsBuffer::BeginDraw()
{
    Lock(kDrawLockFlags);
    return mContext;
}

void cYXDrawContextAsBuffer::EndDraw()
{
    Unlock(kDrawLockFlags);
}

void cYXDrawContextAsBuffer::Init(cIYXDrawContext* context, cIYXBuffer* buffer)
{
    mContext = context;
    mBuffer = buffer;
    if (buffer) {
        buffer->GetRect(&mRect);
        mColorType = buffer->GetColorType().colorType;
        mDescription.pixelBytes = buffer->GetBytesPerPixel();
    }
    mDescription.width = mRect.right - mRect.left;
    mDescription.height = mRect.bottom - mRect.top;
    if (context) {
        context->SetTarget(nullptr);
    }
    mShaderColor = 0xFFFFFFFF;
    mShader = nullptr;
    cIYXBufferShader* shader = nullptr;
    if (buffer && buffer->QueryInterface(kIID_cIYXBufferShader, reinterpret_cast<void**>(&shader))) {
        mShader = shader;
        shader->Release();
        uint8_t r = 0;
        uint8_t g = 0;
        uint8_t b = 0;
        uint8_t a = 0;
        if (shader->GetColor(&r, &g, &b, &a)) {
            mShaderColor = r | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16) |
                           (static_cast<uint32_t>(a) << 24);
        }
    }
}

void cYXDrawContextAsBuffer::Refresh()
{
    if (mBuffer) {
        mBuffer->GetRect(&mRect);
    }
    if (mContext) {
        mContext->SetTarget(nullptr);
        mContext->SetTarget(mBuffer);
        mContext->Suspend();
    }
}

void cYXDrawContextAsBuffer::SetColorFromShader(cIYXUnknown* object)
{
    if (!mContext) {
        return;
    }
    cIYXBufferShader* shader = nullptr;
    if (object && object->QueryInterface(kIID_cIYXBufferShader, reinterpret_cast<void**>(&shader))) {
        uint8_t r = 0;
        uint8_t g = 0;
        uint8_t b = 0;
        uint8_t a = 0;
        const bool tinted = shader->GetColor(&r, &g, &b, &a);
        shader->Release();
        if (tinted) {
            mContext->SetColor((static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) |
                               (static_cast<uint32_t>(g) << 8) | b);
            return;
        }
    }
    mContext->SetColor(0xFFFFFFFF);
}
