#include "YXFrame/Graphic/Draw/YXBuffer.h"

#include "YXFrame/Dranny/Base/JBTextUtil.h"
#include "YXFrame/Dranny/Framework/YXServicePtr.h"
#include "YXFrame/Graphic/Draw/YXGraphicSystemInterfaces.h"
#include "YXFrame/Graphic/Draw/YXPixelConvert.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>

namespace {

typedef cJBUnknownT<cJBCountPlain, cIYXBuffer, cIYXBufferShader, cIYXAggregate> tBufferBase;

constexpr int64_t kLargestSize = std::numeric_limits<int32_t>::max();

int32_t SaturateToInt32(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

uint32_t ReadPixelBytes(const uint8_t* at, uint32_t size)
{
    switch (size) {
    case 2: {
        uint16_t value = 0;
        std::memcpy(&value, at, sizeof(value));
        return value;
    }
    case 3:
        return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) | (static_cast<uint32_t>(at[2]) << 16);
    case 4: {
        uint32_t value = 0;
        std::memcpy(&value, at, sizeof(value));
        return value;
    }
    default:
        return at[0];
    }
}

void WritePixelBytes(uint8_t* at, uint32_t size, uint32_t pixel)
{
    switch (size) {
    case 2: {
        const uint16_t value = static_cast<uint16_t>(pixel);
        std::memcpy(at, &value, sizeof(value));
        break;
    }
    case 3:
        at[0] = static_cast<uint8_t>(pixel);
        at[1] = static_cast<uint8_t>(pixel >> 8);
        at[2] = static_cast<uint8_t>(pixel >> 16);
        break;
    case 4:
        std::memcpy(at, &pixel, sizeof(pixel));
        break;
    default:
        at[0] = static_cast<uint8_t>(pixel);
        break;
    }
}

// Moves one edge of dst inward to limit and the same edge of src by the
// same amount; edges move in 64 bits so that extreme rectangles cannot
// overflow.
void CutLowEdge(int32_t* dstEdge, int32_t* srcEdge, int32_t limit)
{
    if (*dstEdge < limit) {
        *srcEdge = SaturateToInt32(static_cast<int64_t>(*srcEdge) + (static_cast<int64_t>(limit) - *dstEdge));
        *dstEdge = limit;
    }
}

void CutHighEdge(int32_t* dstEdge, int32_t* srcEdge, int32_t limit)
{
    if (*dstEdge > limit) {
        *srcEdge = SaturateToInt32(static_cast<int64_t>(*srcEdge) - (static_cast<int64_t>(*dstEdge) - limit));
        *dstEdge = limit;
    }
}

// ---- Line clipping ------------------------------------------------------------------

enum : uint32_t {
    kOutsideTop = 1,
    kOutsideBottom = 2,
    kOutsideRight = 4,
    kOutsideLeft = 8,
};

struct sLinePoint {
    int64_t x;
    int64_t y;
};

uint32_t RegionCode(const sLinePoint& point, int64_t xMax, int64_t yMax)
{
    uint32_t code = 0;
    if (point.y < 0) {
        code |= kOutsideTop;
    } else if (point.y > yMax) {
        code |= kOutsideBottom;
    }
    if (point.x > xMax) {
        code |= kOutsideRight;
    } else if (point.x < 0) {
        code |= kOutsideLeft;
    }
    return code;
}

// a + b * c / d with the division truncating towards zero; the product of
// two coordinate differences can exceed 64 bits.
int64_t Interpolate(int64_t a, int64_t b, int64_t c, int64_t d)
{
    return a + static_cast<int64_t>(static_cast<__int128>(b) * c / d);
}

// Cohen-Sutherland against the inclusive rectangle (0, 0) to (xMax, yMax):
// an endpoint outside moves to the crossing with the edge it lies beyond,
// tried top, bottom, right, left. False when nothing is left.
bool ClipSegment(sLinePoint* p0, sLinePoint* p1, int64_t xMax, int64_t yMax)
{
    for (;;) {
        const uint32_t code0 = RegionCode(*p0, xMax, yMax);
        const uint32_t code1 = RegionCode(*p1, xMax, yMax);
        if ((code0 | code1) == 0) {
            return true;
        }
        if ((code0 & code1) != 0) {
            return false;
        }
        const uint32_t outside = code0 != 0 ? code0 : code1;
        sLinePoint crossing = {0, 0};
        const int64_t dx = p1->x - p0->x;
        const int64_t dy = p1->y - p0->y;
        if (outside & kOutsideTop) {
            crossing = {Interpolate(p0->x, dx, -p0->y, dy), 0};
        } else if (outside & kOutsideBottom) {
            crossing = {Interpolate(p0->x, dx, yMax - p0->y, dy), yMax};
        } else if (outside & kOutsideRight) {
            crossing = {xMax, Interpolate(p0->y, dy, xMax - p0->x, dx)};
        } else {
            crossing = {0, Interpolate(p0->y, dy, -p0->x, dx)};
        }
        *(outside == code0 ? p0 : p1) = crossing;
    }
}

} // namespace

cYXBuffer::cYXBuffer() = default;

cYXBuffer::~cYXBuffer()
{
    cYXBuffer::FreePixels();
}

// ---- Identity and lifetime ------------------------------------------------------------

bool cYXBuffer::QueryInterface(uint32_t iid, void** out)
{
    if (mOuter) {
        return mOuter->QueryInterface(iid, out);
    }
    return InnerQueryInterface(iid, out);
}

uint32_t cYXBuffer::AddRef()
{
    return mOuter ? mOuter->AddRef() : tBufferBase::AddRef();
}

uint32_t cYXBuffer::Release()
{
    return mOuter ? mOuter->Release() : tBufferBase::Release();
}

bool cYXBuffer::InnerQueryInterface(uint32_t iid, void** out)
{
    if (!out) {
        return false;
    }
    void* const face = FindInterface(iid);
    if (!face) {
        return false;
    }
    *out = face;
    AddRef();
    return true;
}

void cYXBuffer::SetOuter(cIYXUnknown* outer)
{
    mOuter = outer;
}

cIYXUnknown* cYXBuffer::GetOuter()
{
    return mOuter;
}

// ---- Size, type and pixels ------------------------------------------------------------------

bool cYXBuffer::Init(int32_t width, int32_t height, int32_t colorType, int32_t bitsPerPixel)
{
    if (mInitialized || width <= 0 || height <= 0) {
        return false;
    }
    const sYXRect previousRect = mRect;
    const int32_t previousType = mColorType;
    const int32_t previousBits = mBitsPerPixel;
    mRect = {0, 0, width, height};
    mColorType = colorType;
    mBitsPerPixel = bitsPerPixel;
    if (!Allocate()) {
        mRect = previousRect;
        mColorType = previousType;
        mBitsPerPixel = previousBits;
        return false;
    }
    mInitialized = true;
    return true;
}

bool cYXBuffer::Shutdown()
{
    FreePixels();
    mInitialized = false;
    return true;
}

bool cYXBuffer::Reset()
{
    return Shutdown();
}

bool cYXBuffer::Allocate()
{
    if (!AllocatePixels()) {
        mBits = nullptr;
        return false;
    }
    return true;
}

bool cYXBuffer::AllocatePixels()
{
    ResolveColorType();
    const int64_t width = mRect.right;
    const int64_t height = mRect.bottom;
    const int64_t bytesPerPixel = mBitsPerPixel / 8;
    const int64_t pitch = (bytesPerPixel * width + 3) & ~int64_t{3};
    // The size the buffer reports rounds the width up to 4 pixels, so it is
    // never below the storage itself: when it fits 32 bits, so does every
    // size here. A width and height that come from an image file or a layout
    // script must not wrap it round to a small allocation.
    const int64_t reportedRow = (((width - 1) | 3) + 1) * bytesPerPixel;
    if (bytesPerPixel < 0 || height < 0 || reportedRow > kLargestSize || reportedRow * height > kLargestSize) {
        return false;
    }
    uint8_t* const storage = new (std::nothrow) uint8_t[static_cast<size_t>(pitch * height)];
    if (!storage) {
        return false;
    }
    mBits = storage;
    mPitch = static_cast<int32_t>(pitch);
    mPixelSize = static_cast<uint8_t>(bytesPerPixel);
    ++mModificationCount;
    return true;
}

bool cYXBuffer::FreePixels()
{
    delete[] mBits;
    mBits = nullptr;
    return true;
}

void cYXBuffer::ResolveColorType()
{
    if (mColorType != kYXColorTypeDisplay && mColorType != kYXColorTypeDisplay16) {
        return;
    }
    // Asked afresh each time rather than cached: resolving is rare, and a
    // graphic system added after the first buffer must still count.
    const cYXServicePtr<cIYXGraphicSystem, kYXGraphicSystemServiceID, kIID_cIYXGraphicSystem> graphicSystem;
    if (!graphicSystem) {
        mColorType = kYXColorTypeRGB565;
        mBitsPerPixel = 16;
        return;
    }
    void* answer = nullptr;
    if (graphicSystem->QueryInterface(kIID_cIYXDisplayPixelFormat, &answer) && answer) {
        auto* const format = static_cast<cIYXDisplayPixelFormat*>(answer);
        const bool deep = format->GetDisplayBitsPerPixel() > 16;
        format->Release();
        mColorType = deep ? kYXColorTypeARGB8888 : kYXColorTypeARGB4444;
        mBitsPerPixel = deep ? 32 : 16;
        return;
    }
    const sYXColorType screen = graphicSystem->GetScreenColorType();
    mColorType = screen.colorType;
    mBitsPerPixel = screen.bitsPerPixel;
}

bool cYXBuffer::Lock(uint32_t flags)
{
    if (!mBits) {
        return false;
    }
    if (flags & kYXBufferLockWrite) {
        ++mModificationCount;
    }
    mLockFlags |= flags;
    ++mLockCount;
    return true;
}

bool cYXBuffer::Unlock(uint32_t flags)
{
    mLockFlags &= ~flags;
    --mLockCount;
    return true;
}

bool cYXBuffer::IsLocked()
{
    return mLockCount != 0;
}

int32_t cYXBuffer::GetWidth()
{
    return mRect.right;
}

int32_t cYXBuffer::GetHeight()
{
    return mRect.bottom;
}

const sYXRect* cYXBuffer::GetRectRef()
{
    return &mRect;
}

void cYXBuffer::GetRect(sYXRect* out)
{
    *out = mRect;
}

int32_t cYXBuffer::GetMemorySize()
{
    if (!mBits) {
        return 0;
    }
    const int64_t roundedWidth = ((static_cast<int64_t>(mRect.right) - 1) | 3) + 1;
    return static_cast<int32_t>(roundedWidth * (mBitsPerPixel / 8) * mRect.bottom);
}

sYXColorType cYXBuffer::GetColorType()
{
    return {mColorType, mBitsPerPixel};
}

void cYXBuffer::GetColorTypeAndBits(int32_t out[2])
{
    out[0] = mColorType;
    out[1] = mBitsPerPixel;
}

int32_t cYXBuffer::GetBitsPerPixel()
{
    return mBitsPerPixel;
}

int32_t cYXBuffer::GetBytesPerPixel()
{
    return mBitsPerPixel / 8;
}

void* cYXBuffer::GetBits()
{
    return mBits;
}

int32_t cYXBuffer::GetPitch()
{
    return mPitch;
}

int32_t cYXBuffer::GetModificationCount()
{
    return mModificationCount;
}

bool cYXBuffer::IsInitialized()
{
    return mInitialized;
}

uint8_t* cYXBuffer::PixelAddress(int32_t x, int32_t y) const
{
    return mBits + static_cast<ptrdiff_t>(y) * mPitch + static_cast<ptrdiff_t>(x) * mPixelSize;
}

uint32_t cYXBuffer::GetPixel(int32_t x, int32_t y)
{
    return ReadPixelBytes(PixelAddress(x, y), mPixelSize);
}

void cYXBuffer::SetPixel(int32_t x, int32_t y, uint32_t pixel)
{
    WritePixelBytes(PixelAddress(x, y), mPixelSize, pixel);
}

// ---- Fills and copies ------------------------------------------------------------------------

bool cYXBuffer::ClipBlitRects(cIYXBuffer* dstBounds, sYXRect* src, sYXRect* dst, const sYXRect* clip)
{
    CutHighEdge(&dst->right, &src->right, dstBounds->GetWidth());
    if (dst->IsEmpty()) {
        return false;
    }
    CutLowEdge(&dst->left, &src->left, 0);
    if (dst->IsEmpty()) {
        return false;
    }
    CutHighEdge(&dst->bottom, &src->bottom, dstBounds->GetHeight());
    if (dst->IsEmpty()) {
        return false;
    }
    CutLowEdge(&dst->top, &src->top, 0);
    if (dst->IsEmpty()) {
        return false;
    }
    if (clip) {
        CutHighEdge(&dst->right, &src->right, clip->right);
        CutLowEdge(&dst->left, &src->left, clip->left);
        CutHighEdge(&dst->bottom, &src->bottom, clip->bottom);
        CutLowEdge(&dst->top, &src->top, clip->top);
    }
    return !dst->IsEmpty();
}

bool cYXBuffer::Fill(uint32_t pixel, const sYXRect* rect, const sYXRect* clip)
{
    // A buffer shut down keeps its size but has no pixels to write.
    if (!rect || !mBits) {
        return false;
    }
    sYXRect area = *rect;
    sYXRect unused = area;
    if (!ClipBlitRects(this, &unused, &area, clip)) {
        return false;
    }
    const uint32_t count = static_cast<uint32_t>(area.Width());
    for (int32_t y = area.top; y < area.bottom; ++y) {
        uint8_t* const row = PixelAddress(area.left, y);
        switch (mBitsPerPixel) {
        case 8:
            JBMemSet(row, pixel, count);
            break;
        case 16:
            JBFillShorts(reinterpret_cast<uint16_t*>(row), static_cast<uint16_t>(pixel), count);
            break;
        case 32:
            JBFillWords(reinterpret_cast<uint32_t*>(row), pixel, count);
            break;
        default:
            break;
        }
    }
    ++mModificationCount;
    return true;
}

bool cYXBuffer::FillRect(uint32_t pixel, int32_t left, int32_t top, int32_t right, int32_t bottom,
                         const sYXRect* clip)
{
    const sYXRect rect = {left, top, right, bottom};
    return Fill(pixel, &rect, clip);
}

bool cYXBuffer::FillAll(uint32_t pixel, const sYXRect* clip)
{
    return Fill(pixel, &mRect, clip);
}

bool cYXBuffer::Blit(cIYXBuffer* src, const sYXRect& srcRect, const sYXRect& dst, const sYXRect* clip)
{
    if (!src) {
        return false;
    }
    sYXRect source = srcRect;
    sYXRect target = {dst.left, dst.top, SaturateToInt32(static_cast<int64_t>(dst.left) + srcRect.Width()),
                      SaturateToInt32(static_cast<int64_t>(dst.top) + srcRect.Height())};
    // The source rectangle is clipped to the source buffer too, so that a
    // rectangle reaching outside it (one taken from a layout script, say)
    // copies only the part inside instead of reading past the pixels.
    CutLowEdge(&source.left, &target.left, 0);
    CutLowEdge(&source.top, &target.top, 0);
    CutHighEdge(&source.right, &target.right, src->GetWidth());
    CutHighEdge(&source.bottom, &target.bottom, src->GetHeight());
    if (target.IsEmpty()) {
        return false;
    }
    if (!ClipBlitRects(this, &source, &target, clip)) {
        return false;
    }
    return BlitRaw(src, source, target);
}

bool cYXBuffer::BlitRaw(cIYXBuffer* src, const sYXRect& srcRect, const sYXRect& dstRect)
{
    if (!src->Lock(kYXBufferLockRead)) {
        return true;
    }
    auto* const srcBits = static_cast<uint8_t*>(src->GetBits());
    if (dstRect.IsEmpty() || !srcBits || !mBits) {
        src->Unlock(kYXBufferLockRead);
        return true;
    }
    ++mModificationCount;
    uint32_t key = 0;
    const bool keyed = src->GetColorKey(&key);
    const uint8_t* const from = srcBits + static_cast<ptrdiff_t>(srcRect.top) * src->GetPitch() +
                                static_cast<ptrdiff_t>(srcRect.left) * src->GetBytesPerPixel();
    ConvertPixels(PixelAddress(dstRect.left, dstRect.top), mPitch, mColorType, from, src->GetPitch(),
                  src->GetColorType().colorType, dstRect.Width(), dstRect.Height(), keyed ? &key : nullptr);
    src->Unlock(kYXBufferLockRead);
    return true;
}

// ---- Lines ---------------------------------------------------------------------------------

bool cYXBuffer::DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t pixel, int32_t thickness)
{
    // A thickness below 1 (a layout script's line width of 0, say) draws as
    // 1: the clip rectangle below keeps a whole block of the thickness
    // inside the buffer, and a smaller one would let a point fall one past
    // the end of a row.
    const int32_t size = std::max(thickness, 1);
    const int64_t xMax = static_cast<int64_t>(mRect.right) - size;
    const int64_t yMax = static_cast<int64_t>(mRect.bottom) - size;
    if (xMax < 0 || yMax < 0) {
        return true;
    }
    sLinePoint start = {x0, y0};
    sLinePoint end = {x1, y1};
    if (!ClipSegment(&start, &end, xMax, yMax)) {
        return true;
    }
    // Clipped, every coordinate lies inside the buffer.
    const int32_t ax = static_cast<int32_t>(start.x);
    const int32_t ay = static_cast<int32_t>(start.y);
    const int32_t bx = static_cast<int32_t>(end.x);
    const int32_t by = static_cast<int32_t>(end.y);
    if (ay == by) {
        FillRect(pixel, std::min(ax, bx), ay, std::max(ax, bx) + 1, ay + size, nullptr);
        return true;
    }
    if (ax == bx) {
        FillRect(pixel, ax, std::min(ay, by), ax + size, std::max(ay, by) + 1, nullptr);
        return true;
    }
    if (!mBits) {
        return true;
    }

    const int32_t stepX = bx < ax ? -1 : 1;
    const int32_t stepY = by < ay ? -1 : 1;
    const int32_t spanX = (bx - ax) * stepX;
    const int32_t spanY = (by - ay) * stepY;
    const bool xMajor = spanX >= spanY;
    const int64_t major = xMajor ? spanX : spanY;
    const int64_t minor = xMajor ? spanY : spanX;
    int64_t error = 2 * minor - major;
    int32_t x = ax;
    int32_t y = ay;
    for (int64_t point = 0; point <= major; ++point) {
        if (size == 1) {
            WritePixelBytes(PixelAddress(x, y), mPixelSize, pixel);
        } else {
            DrawThickPoint(x, y, size, stepX < 0, stepY < 0, pixel);
        }
        if (error > 0) {
            if (xMajor) {
                y += stepY;
            } else {
                x += stepX;
            }
            error += 2 * (minor - major);
        } else {
            error += 2 * minor;
        }
        if (xMajor) {
            x += stepX;
        } else {
            y += stepY;
        }
    }
    return true;
}

void cYXBuffer::DrawThickPoint(int32_t x, int32_t y, int32_t thickness, bool leftward, bool upward, uint32_t pixel)
{
    // The block grows away from where the line came from.
    const int32_t left = std::max(leftward ? x - thickness + 1 : x, 0);
    const int32_t right = std::min(leftward ? x + 1 : x + thickness, mRect.right);
    const int32_t top = std::max(upward ? y - thickness + 1 : y, 0);
    const int32_t bottom = std::min(upward ? y + 1 : y + thickness, mRect.bottom);
    for (int32_t row = top; row < bottom; ++row) {
        for (int32_t column = left; column < right; ++column) {
            WritePixelBytes(PixelAddress(column, row), mPixelSize, pixel);
        }
    }
}

// ---- Colour key ------------------------------------------------------------------------------

void cYXBuffer::TellHardwareCache()
{
    if (mHardwareCache) {
        mHardwareCache->MarkDirty();
    }
}

void cYXBuffer::SetColorKey(uint32_t pixel)
{
    mColorKey = pixel;
    mFlags |= kFlagColorKey;
    TellHardwareCache();
}

bool cYXBuffer::HasColorKey()
{
    return (mFlags & kFlagColorKey) != 0;
}

bool cYXBuffer::IsColorKeyPixel(uint32_t x, uint32_t y)
{
    if (!HasColorKey() || !mBits || x >= static_cast<uint32_t>(mRect.right) ||
        y >= static_cast<uint32_t>(mRect.bottom)) {
        return false;
    }
    const uint32_t mask = YXColorKeyMask(mColorType);
    return (GetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y)) & mask) == (mColorKey & mask);
}

bool cYXBuffer::GetColorKey(uint32_t* out)
{
    if (!HasColorKey()) {
        return false;
    }
    *out = mColorKey;
    return true;
}

void cYXBuffer::ClearColorKey()
{
    mFlags &= ~kFlagColorKey;
    TellHardwareCache();
}

// ---- Colours ---------------------------------------------------------------------------------

uint32_t cYXBuffer::MapRGB(uint8_t r, uint8_t g, uint8_t b)
{
    return MapRGBA(r, g, b, 0xFF);
}

uint32_t cYXBuffer::MapRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    const uint32_t red = r;
    const uint32_t green = g;
    const uint32_t blue = b;
    const uint32_t alpha = a;
    switch (mColorType) {
    case kYXColorTypeXRGB1555:
    case kYXColorTypeARGB1555:
        return (alpha >= 128 ? 0x8000 : 0) | ((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3);
    case kYXColorTypeRGB565:
        return ((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3);
    case kYXColorTypeARGB4444:
        return ((alpha >> 4) << 12) | ((red >> 4) << 8) | ((green >> 4) << 4) | (blue >> 4);
    case kYXColorTypeXRGB8888:
    case kYXColorTypeARGB8888:
        return (alpha << 24) | (red << 16) | (green << 8) | blue;
    default:
        return 0;
    }
}

bool cYXBuffer::UnmapRGB(uint32_t pixel, uint8_t* r, uint8_t* g, uint8_t* b)
{
    uint8_t alpha = 0;
    return UnmapRGBA(pixel, r, g, b, &alpha);
}

bool cYXBuffer::UnmapRGBA(uint32_t pixel, uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a)
{
    uint32_t red = 0;
    uint32_t green = 0;
    uint32_t blue = 0;
    uint32_t alpha = 0;
    switch (mColorType) {
    case kYXColorTypeXRGB1555:
    case kYXColorTypeARGB1555:
        red = ((pixel >> 10) & 31) * 33 >> 2;
        green = ((pixel >> 5) & 31) * 33 >> 2;
        blue = (pixel & 31) * 33 >> 2;
        alpha = (pixel & 0x8000) ? 255 : 0;
        break;
    case kYXColorTypeRGB565:
        red = ((pixel >> 11) & 31) * 33 >> 2;
        green = ((pixel >> 5) & 63) * 65 >> 4;
        blue = (pixel & 31) * 33 >> 2;
        alpha = 255;
        break;
    case kYXColorTypeARGB4444: {
        red = ((pixel >> 8) & 15) * 17;
        green = ((pixel >> 4) & 15) * 17;
        blue = (pixel & 15) * 17;
        const uint32_t nibble = (pixel >> 12) & 15;
        alpha = nibble == 15 ? 255 : nibble * 16;
        break;
    }
    case kYXColorTypeXRGB8888:
    case kYXColorTypeARGB8888:
        red = (pixel >> 16) & 0xFF;
        green = (pixel >> 8) & 0xFF;
        blue = pixel & 0xFF;
        alpha = pixel >> 24;
        break;
    default:
        return false;
    }
    *r = static_cast<uint8_t>(red);
    *g = static_cast<uint8_t>(green);
    *b = static_cast<uint8_t>(blue);
    *a = static_cast<uint8_t>(alpha);
    return true;
}

// ---- Tint and hardware cache --------------------------------------------------------------------

bool cYXBuffer::SetShaderColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    mShaderColor[0] = r;
    mShaderColor[1] = g;
    mShaderColor[2] = b;
    mShaderColor[3] = a;
    return true;
}

bool cYXBuffer::GetShaderColor(uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a)
{
    if (mShaderColor[0] == 0xFF && mShaderColor[1] == 0xFF && mShaderColor[2] == 0xFF && mShaderColor[3] == 0xFF) {
        return false;
    }
    *r = mShaderColor[0];
    *g = mShaderColor[1];
    *b = mShaderColor[2];
    *a = mShaderColor[3];
    return true;
}

bool cYXBuffer::SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return SetShaderColor(r, g, b, a);
}

bool cYXBuffer::GetColor(uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a)
{
    return GetShaderColor(r, g, b, a);
}

cIYXBufferHardwareCache* cYXBuffer::GetHardwareCache()
{
    return mHardwareCache;
}

bool cYXBuffer::SetHardwareCache(cIYXBufferHardwareCache* cache)
{
    mHardwareCache = nullptr;
    if (!cache || !cache->Attach(this)) {
        return false;
    }
    mHardwareCache = cache;
    return true;
}
