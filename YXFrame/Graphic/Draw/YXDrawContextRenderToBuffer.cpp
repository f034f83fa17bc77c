#include "YXFrame/Graphic/Draw/YXDrawContextRenderToBuffer.h"

#include "YXFrame/Graphic/Draw/YXDrawMath.h"

#include <algorithm>
#include <cmath>

using namespace nYXDrawSoftRender;

namespace {

constexpr uint32_t kEngineLockRead = kYXBufferLockRead;
constexpr uint32_t kEngineLockDraw = kYXBufferLockDraw;
constexpr uint32_t kEngineLockImage = 0x800;

uint32_t EngineLockFlags(int32_t state)
{
    return state == 1 ? kEngineLockRead : kEngineLockDraw;
}

std::unique_ptr<cSpanRenderBase> SpanRendererFor(int32_t colorType)
{
    switch (colorType) {
    case kYXColorTypeA8:
        return std::make_unique<cSpanRender8>();
    case kYXColorTypeXRGB1555:
    case kYXColorTypeARGB1555:
        return std::make_unique<cSpanRender1555>();
    case kYXColorTypeRGB565:
        return std::make_unique<cSpanRender565>();
    case kYXColorTypeARGB4444:
        return std::make_unique<cSpanRender4444>();
    case kYXColorTypeXRGB8888:
    case kYXColorTypeARGB8888:
        return std::make_unique<cSpanRender8888>();
    default:
        return nullptr;
    }
}

// The blitter row of an image's layout; -1 for colour types that cannot be
// drawn from.
int32_t SourceIndexOf(int32_t colorType)
{
    switch (colorType) {
    case kYXColorTypeA8:
        return 6;
    case kYXColorTypeXRGB1555:
        return 2;
    case kYXColorTypeRGB565:
        return 3;
    case kYXColorTypeARGB1555:
        return 1;
    case kYXColorTypeARGB4444:
        return 0;
    case kYXColorTypeXRGB8888:
        return 5;
    case kYXColorTypeARGB8888:
        return 4;
    default:
        return -1;
    }
}

int32_t GradientFixed(float value)
{
    return YXSaturateInt32(std::floor(static_cast<double>(value) * 16711680.0 + 0.5));
}

// Which side of the image a stretched sample falls on: before its first
// column or row, inside, or past its last.
enum eStretchSide { kStretchBefore = 0, kStretchInside = 1, kStretchAfter = 2 };

int64_t CeilDiv(int64_t numerator, int64_t denominator)
{
    const int64_t quotient = numerator / denominator;
    return (numerator % denominator != 0 && numerator > 0) ? quotient + 1 : quotient;
}

} // namespace

cYXDrawContextRenderToBuffer::cYXDrawContextRenderToBuffer() = default;

cYXDrawContextRenderToBuffer::~cYXDrawContextRenderToBuffer() = default;

bool cYXDrawContextRenderToBuffer::SetTarget(cIYXUnknown* target)
{
    ReleaseTarget();
    mTarget = nullptr;
    cIYXBuffer* buffer = nullptr;
    if (!target || !target->QueryInterface(kIID_cIYXBuffer, reinterpret_cast<void**>(&buffer))) {
        return false;
    }
    mTarget = buffer;
    buffer->Release();
    if (!buffer->Lock(kEngineLockDraw)) {
        mTarget = nullptr;
        return false;
    }
    mRenderer = SpanRendererFor(buffer->GetColorType().colorType);
    if (!mRenderer) {
        buffer->Unlock(kEngineLockDraw);
        mTarget = nullptr;
        return false;
    }
    ReadTargetDescription();
    mTiled = false;
    mLockState = 2;
    mDrawingLockRequest = 2;
    return true;
}

void cYXDrawContextRenderToBuffer::ReleaseTarget()
{
    mRenderer.reset();
    if (mTarget) {
        mDrawingLockRequest = 0;
        mClientLockRequest = 0;
        UpdateLock();
        mTarget = nullptr;
    }
    mLockState = 0;
    mTargetDescription = sYXTargetDescription{};
}

void cYXDrawContextRenderToBuffer::GetTargetRect(sYXRect* out)
{
    if (!out) {
        return;
    }
    if (mTarget) {
        mTarget->GetRect(out);
    } else {
        *out = sYXRect{0, 0, 0, 0};
    }
}

void cYXDrawContextRenderToBuffer::SetClipRect(const sYXRect& rect)
{
    mClip = rect;
}

void cYXDrawContextRenderToBuffer::SetColors(int32_t first, int32_t count, const uint32_t* argb)
{
    if (!argb || first < 0 || count < 0 || first > 4 || count > 4 - first) {
        return;
    }
    for (int32_t index = 0; index < count; ++index) {
        const uint32_t colour = argb[index];
        mColors[first + index] = colour;
        mPixels[first + index] =
            mTarget ? mTarget->MapRGBA(static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                                       static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 24))
                    : 0;
    }
}

void cYXDrawContextRenderToBuffer::SetBlendMode(int32_t mode)
{
    mAlpha = mode > 0;
}

void cYXDrawContextRenderToBuffer::SetPremultipliedAlpha(bool premultiplied)
{
    mPremultiplied = premultiplied;
}

void cYXDrawContextRenderToBuffer::SetModulate(bool modulate)
{
    mModulate = modulate;
}

void cYXDrawContextRenderToBuffer::SetAntiAlias(bool antiAlias)
{
    mAntiAlias = antiAlias;
}

void cYXDrawContextRenderToBuffer::SetPenWidth(float)
{
}

void cYXDrawContextRenderToBuffer::SetGradient(const float* gradient, float x, float y)
{
    if (!gradient) {
        mGradientOn = false;
        return;
    }
    for (int32_t channel = 0; channel < 4; ++channel) {
        const int32_t dx = GradientFixed(gradient[4 + channel]);
        const int32_t dy = GradientFixed(gradient[8 + channel]);
        const float atOrigin = static_cast<float>(static_cast<double>(GradientFixed(gradient[channel])) + 0x8000);
        const float base = atOrigin - (static_cast<float>(dx) * x + static_cast<float>(dy) * y);
        mGradient.dx[channel] = dx;
        mGradient.dy[channel] = dy;
        mGradient.base[channel] = YXSaturateInt32(base);
    }
    mGradientOn = true;
}

bool cYXDrawContextRenderToBuffer::SetImage(cIYXUnknown* image, float x, float y, float scaleX, float scaleY,
                                            sYXRect* bounds)
{
    mImage = nullptr;
    if (!image) {
        return false;
    }
    cIYXBuffer* buffer = nullptr;
    if (!image->QueryInterface(kIID_cIYXBuffer, reinterpret_cast<void**>(&buffer))) {
        return false;
    }
    mImage = buffer;
    buffer->Release();
    sYXRect r;
    buffer->GetRect(&r);
    mScale[0] = YXSaturateInt32(std::floor(static_cast<double>(scaleX) * 65536.0 + 0.5));
    mScale[1] = YXSaturateInt32(std::floor(static_cast<double>(scaleY) * 65536.0 + 0.5));
    mInverseScale[0] = YXSaturateInt32(std::floor(65536.0 / static_cast<double>(scaleX) + 0.5));
    mInverseScale[1] = YXSaturateInt32(std::floor(65536.0 / static_cast<double>(scaleY) + 0.5));
    sYXRect out;
    if (mScale[0] == 0x10000 && mScale[1] == 0x10000) {
        mImageOffset[0] = YXSaturateInt32(std::floor(static_cast<double>(x) + 0.5));
        mImageOffset[1] = YXSaturateInt32(std::floor(static_cast<double>(y) + 0.5));
        mStretched = false;
        out = sYXRect{r.left + mImageOffset[0], r.top + mImageOffset[1], r.right + mImageOffset[0],
                      r.bottom + mImageOffset[1]};
    } else {
        mImageOffset[0] = YXSaturateInt32(std::floor(static_cast<double>(mInverseScale[0]) * x + 0.5));
        mImageOffset[1] = YXSaturateInt32(std::floor(static_cast<double>(mInverseScale[1]) * y + 0.5));
        mStretched = true;
        // Single precision, as the pixel-centre test of the image's extent
        // is defined.
        out.left = YXSaturateInt32(std::ceil(x - 0.5f));
        out.top = YXSaturateInt32(std::ceil(y - 0.5f));
        out.right = YXSaturateInt32(std::ceil(static_cast<float>(r.right - r.left) * scaleX + x - 0.5f));
        out.bottom = YXSaturateInt32(std::ceil(static_cast<float>(r.bottom - r.top) * scaleY + y - 0.5f));
    }
    if (bounds) {
        *bounds = out;
    }
    return true;
}

void cYXDrawContextRenderToBuffer::ClearImageSourceRect()
{
    mTiled = false;
}

void cYXDrawContextRenderToBuffer::SetImageSourceRect(const sYXRect& rect)
{
    mTileRect = rect;
    mTiled = true;
}

void cYXDrawContextRenderToBuffer::Flush()
{
}

void cYXDrawContextRenderToBuffer::Suspend()
{
    mDrawingLockRequest = 0;
    UpdateLock();
}

void cYXDrawContextRenderToBuffer::Resume()
{
    mDrawingLockRequest = 2;
    UpdateLock();
}

bool cYXDrawContextRenderToBuffer::LockTarget(sYXTargetDescription* out, bool readOnly)
{
    if (!mTarget) {
        return false;
    }
    mClientLockRequest = readOnly ? 1 : 2;
    UpdateLock();
    if (out) {
        *out = mTargetDescription;
    }
    return true;
}

void cYXDrawContextRenderToBuffer::UnlockTarget()
{
    mClientLockRequest = 0;
    UpdateLock();
}

void cYXDrawContextRenderToBuffer::UpdateLock()
{
    if (!mTarget) {
        return;
    }
    const int32_t wanted = std::max(mDrawingLockRequest, mClientLockRequest);
    if (wanted == mLockState) {
        return;
    }
    if (mLockState != 0) {
        mTarget->Unlock(EngineLockFlags(mLockState));
    }
    mLockState = wanted;
    if (wanted != 0) {
        mTarget->Lock(EngineLockFlags(wanted));
        ReadTargetDescription();
    }
}

void cYXDrawContextRenderToBuffer::ReadTargetDescription()
{
    mTargetDescription.bits = mTarget->GetBits();
    mTargetDescription.pitch = mTarget->GetPitch();
    mTargetDescription.width = mTarget->GetWidth();
    mTargetDescription.height = mTarget->GetHeight();
    mTargetDescription.colourType = mTarget->GetColorType().colorType;
    mTargetDescription.pixelBytes = mTarget->GetBytesPerPixel();
}

int32_t cYXDrawContextRenderToBuffer::DrawPrimitive(int32_t type, const float* xy, int32_t count)
{
    if (!mAntiAlias) {
        return kYXEngineWantsSpans;
    }
    switch (type) {
    case kYXPrimitiveTriangles:
        for (int32_t first = 0; count - first > 2; first += 3) {
            FillAntiAliasedPolygon(xy + 2 * first, 3);
        }
        return kYXEngineDrew;
    case kYXPrimitiveQuads:
        for (int32_t first = 0; count - first > 3; first += 4) {
            FillAntiAliasedPolygon(xy + 2 * first, 4);
        }
        return kYXEngineDrew;
    case kYXPrimitivePolygon:
        FillAntiAliasedPolygon(xy, count);
        return kYXEngineDrew;
    default:
        return kYXEngineWantsPolygons;
    }
}

void cYXDrawContextRenderToBuffer::FillSpans(const uint32_t* spanWords, int32_t spanCount)
{
    if (!mRenderer || !mTargetDescription.bits || !spanWords || spanCount <= 0) {
        return;
    }
    const sSpan* spans = reinterpret_cast<const sSpan*>(spanWords);
    static_assert(sizeof(sSpan) == 2 * sizeof(uint32_t), "a span is two words");
    const uint32_t count = static_cast<uint32_t>(spanCount);
    if (mImage) {
        FillImageSpans(spans, count);
    } else if (mGradientOn) {
        if (mAlpha) {
            mRenderer->BlendGradient(spans, count, mTargetDescription, mGradient);
        } else {
            mRenderer->FillGradient(spans, count, mTargetDescription, mGradient);
        }
    } else if (mAlpha) {
        mRenderer->BlendSolid(spans, count, mTargetDescription, mPixels[0], mColors[0]);
    } else {
        mRenderer->FillSolid(spans, count, mTargetDescription, mPixels[0]);
    }
}

void cYXDrawContextRenderToBuffer::FillImageSpans(const sSpan* spans, uint32_t count)
{
    cIYXBuffer* const image = mImage;
    if (!image->Lock(kEngineLockImage)) {
        return;
    }
    sBufferDesc source;
    source.bits = image->GetBits();
    source.pitch = image->GetPitch();
    source.width = image->GetWidth();
    source.height = image->GetHeight();
    source.colourType = image->GetColorType().colorType;
    source.pixelBytes = image->GetBytesPerPixel();
    const int32_t sourceIndex = SourceIndexOf(source.colourType);
    if (sourceIndex < 0 || !source.bits) {
        image->Unlock(kEngineLockImage);
        return;
    }
    sBlitParams params = {};
    params.sourceIndex = static_cast<uint32_t>(sourceIndex);
    params.colour = mColors[0];
    uint32_t key = 0;
    if (source.colourType != kYXColorTypeA8 && image->GetColorKey(&key)) {
        params.colourKey = key & YXColorKeyMask(source.colourType);
        params.keyed = 1;
    }
    eBlitOperation operation;
    if (mAlpha) {
        operation = mModulate ? (mPremultiplied ? kBlitModulatePremultiplied : kBlitModulateAlpha) : kBlitAlpha;
    } else {
        operation = mModulate ? kBlitModulate : kBlitCopy;
    }
    const uint32_t targetPixelBytes = static_cast<uint32_t>(mTargetDescription.pixelBytes);

    if (mTiled) {
        // The tile is cut to the image first: a tile reaching past the image
        // would read outside its pixels, and an empty one has no width to
        // wrap by.
        const sYXRect tile = YXIntersectRect(mTileRect, sYXRect{0, 0, source.width, source.height});
        if (!tile.IsEmpty()) {
            sBufferDesc tileSource = source;
            tileSource.bits = static_cast<uint8_t*>(source.bits) + static_cast<intptr_t>(tile.left) * source.pixelBytes +
                              static_cast<intptr_t>(tile.top) * source.pitch;
            tileSource.width = tile.Width();
            tileSource.height = tile.Height();
            const uint32_t width = static_cast<uint32_t>(tileSource.width);
            const uint32_t height = static_cast<uint32_t>(tileSource.height);
            params.offsetX = (0x7FFFFFFFu - (0x7FFFFFFFu % width) - static_cast<uint32_t>(mImageOffset[0])) % width;
            params.offsetY = (0x7FFFFFFFu - (0x7FFFFFFFu % height) - static_cast<uint32_t>(mImageOffset[1])) % height;
            mRenderer->MakeTileSpans(spans, count, mTargetDescription, tileSource, params, targetPixelBytes);
            mRenderer->Blit(spans, count, mTargetDescription, tileSource, params, BlitColumn(kBlitTile, operation));
        }
    } else if (mStretched) {
        params.offsetX = static_cast<uint32_t>((mInverseScale[0] >> 1)) - static_cast<uint32_t>(mImageOffset[0]);
        params.offsetY = static_cast<uint32_t>((mInverseScale[1] >> 1)) - static_cast<uint32_t>(mImageOffset[1]);
        params.stepX = static_cast<uint32_t>(mInverseScale[0]);
        params.stepY = static_cast<uint32_t>(mInverseScale[1]);
        BlitStretched(spans, count, source, params, operation);
    } else {
        // Moved back so that target pixel (x, y) reads image pixel
        // (x - image x, y - image y); the address is formed as an integer
        // because it may lie before the pixels.
        sBufferDesc shifted = source;
        shifted.bits = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(source.bits) -
                                               static_cast<uintptr_t>(static_cast<intptr_t>(mImageOffset[0]) *
                                                                      source.pixelBytes) -
                                               static_cast<uintptr_t>(static_cast<intptr_t>(mImageOffset[1]) *
                                                                      source.pitch));
        mRenderer->Blit(spans, count, mTargetDescription, shifted, params, BlitColumn(kBlitOneToOne, operation));
    }
    image->Unlock(kEngineLockImage);
}

void cYXDrawContextRenderToBuffer::BlitStretched(const sSpan* spans, uint32_t count, const sBufferDesc& source,
                                                 sBlitParams params, eBlitOperation operation)
{
    const int64_t stepX = static_cast<int32_t>(params.stepX);
    const int64_t stepY = static_cast<int32_t>(params.stepY);
    // A scale of zero or below maps no pixel onto the image.
    if (stepX <= 0 || stepY <= 0) {
        return;
    }
    const int64_t offsetX = static_cast<int32_t>(params.offsetX);
    const int64_t offsetY = static_cast<int32_t>(params.offsetY);
    const int64_t columnLimit = static_cast<int64_t>(source.width) << 16;
    const int64_t rowLimit = static_cast<int64_t>(source.height) << 16;

    // The nearest sample can fall one column or row outside the image at
    // its edges (the step is rounded): such pixels take the first or last
    // column or row instead. Spans are split by the side each pixel falls
    // on and each group is blitted with a step of 0 at the edge.
    std::vector<sSpan> groups[3][3];
    for (uint32_t index = 0; index < count; ++index) {
        const uint32_t y = spans[index].start >> 16;
        const uint32_t x0 = spans[index].start & 0xFFFF;
        const uint32_t x1 = spans[index].end & 0xFFFF;
        const int64_t row = static_cast<int64_t>(y) * stepY + offsetY;
        const int32_t rowSide = row < 0 ? kStretchBefore : (row >= rowLimit ? kStretchAfter : kStretchInside);
        // The first x whose column is at least 0 and the first whose column
        // is past the image.
        const int64_t firstInside = CeilDiv(-offsetX, stepX);
        const int64_t firstAfter = CeilDiv(columnLimit - offsetX, stepX);
        const int64_t insideFrom = std::clamp<int64_t>(firstInside, x0, x1);
        const int64_t afterFrom = std::clamp<int64_t>(firstAfter, insideFrom, x1);
        const int64_t cuts[4] = {x0, insideFrom, afterFrom, x1};
        const uint32_t rowWord = y << 16;
        for (int32_t side = kStretchBefore; side <= kStretchAfter; ++side) {
            if (cuts[side] < cuts[side + 1]) {
                groups[rowSide][side].push_back(sSpan{rowWord + static_cast<uint32_t>(cuts[side]),
                                                      rowWord + static_cast<uint32_t>(cuts[side + 1])});
            }
        }
    }
    const uint32_t targetPixelBytes = static_cast<uint32_t>(mTargetDescription.pixelBytes);
    const uint32_t lastColumn = (static_cast<uint32_t>(source.width - 1) << 16) + 0x8000;
    const uint32_t lastRow = (static_cast<uint32_t>(source.height - 1) << 16) + 0x8000;
    for (int32_t rowSide = 0; rowSide < 3; ++rowSide) {
        for (int32_t columnSide = 0; columnSide < 3; ++columnSide) {
            std::vector<sSpan>& group = groups[rowSide][columnSide];
            if (group.empty()) {
                continue;
            }
            sBlitParams groupParams = params;
            if (rowSide != kStretchInside) {
                groupParams.stepY = 0;
                groupParams.offsetY = rowSide == kStretchBefore ? 0x8000 : lastRow;
            }
            if (columnSide != kStretchInside) {
                groupParams.stepX = 0;
                groupParams.offsetX = columnSide == kStretchBefore ? 0x8000 : lastColumn;
            }
            const uint32_t groupCount = static_cast<uint32_t>(group.size());
            mRenderer->MakeStretchSpans(group.data(), groupCount, mTargetDescription, source, groupParams,
                                        targetPixelBytes);
            mRenderer->Blit(group.data(), groupCount, mTargetDescription, source, groupParams,
                            BlitColumn(kBlitStretch, operation));
        }
    }
}

void cYXDrawContextRenderToBuffer::FillAntiAliasedPolygon(const float* xy, int32_t count)
{
    if (count < 3 || !mTarget || !mTargetDescription.bits) {
        return;
    }
    std::vector<float> scaled(2 * static_cast<size_t>(count));
    float minX = xy[0] * 8.0f;
    float maxX = minX;
    float minY = xy[1] * 8.0f;
    float maxY = minY;
    for (int32_t index = 0; index < count; ++index) {
        const float x = xy[2 * index] * 8.0f;
        const float y = xy[2 * index + 1] * 8.0f;
        scaled[2 * index] = x;
        scaled[2 * index + 1] = y;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    int32_t left = YXFirstCoveredPixel(minX) >> 3;
    int32_t top = YXFirstCoveredPixel(minY) >> 3;
    int32_t right = static_cast<int32_t>((static_cast<int64_t>(YXFirstCoveredPixel(maxX)) + 7) >> 3);
    int32_t bottom = static_cast<int32_t>((static_cast<int64_t>(YXFirstCoveredPixel(maxY)) + 7) >> 3);
    PolygonSpans(mSubSpans, scaled.data(), count);
    // The clip, and the target's own columns: pixels are written one by one
    // through the buffer, which checks nothing.
    left = std::max({left, mClip.left, 0});
    right = std::min({right, mClip.right, mTargetDescription.width});
    top = std::max(top, mClip.top);
    bottom = std::min(bottom, mClip.bottom);
    if (left >= right || top >= bottom) {
        return;
    }
    std::vector<int32_t> coverage(static_cast<size_t>(right - left), 0);
    const int64_t subLeft = static_cast<int64_t>(left) * 8;
    const int64_t subRight = static_cast<int64_t>(right) * 8;
    const int64_t subTop = static_cast<int64_t>(top) * 8;
    const int64_t subBottom = static_cast<int64_t>(bottom) * 8;
    bool havePrevious = false;
    int32_t previousRow = 0;
    for (size_t index = 0; index <= mSubSpans.size(); ++index) {
        const bool last = index == mSubSpans.size();
        const int32_t subRow = last ? -1 : mSubSpans[index].row;
        const int32_t pixelRow = subRow >> 3;
        if (havePrevious && pixelRow != previousRow) {
            if (previousRow >= 0 && previousRow < mTargetDescription.height) {
                WriteCoverageRow(previousRow, left, coverage);
            }
            std::fill(coverage.begin(), coverage.end(), 0);
        }
        havePrevious = true;
        previousRow = pixelRow;
        if (last || subRow < subTop || subRow >= subBottom) {
            continue;
        }
        const int64_t xs = std::max<int64_t>(mSubSpans[index].x1, subLeft);
        const int64_t xe = std::min<int64_t>(mSubSpans[index].x2, subRight);
        if (xs >= xe) {
            continue;
        }
        const int64_t cs = xs >> 3;
        const int64_t ce = xe >> 3;
        if (cs == ce) {
            coverage[static_cast<size_t>(cs - left)] += static_cast<int32_t>(xe - xs);
        } else {
            coverage[static_cast<size_t>(cs - left)] += 8 - static_cast<int32_t>(xs & 7);
            for (int64_t column = cs + 1; column < ce; ++column) {
                coverage[static_cast<size_t>(column - left)] += 8;
            }
            if ((xe & 7) != 0) {
                coverage[static_cast<size_t>(ce - left)] += static_cast<int32_t>(xe & 7);
            }
        }
    }
}

void cYXDrawContextRenderToBuffer::WriteCoverageRow(int32_t row, int32_t left, const std::vector<int32_t>& coverage)
{
    const uint32_t colour = mColors[0];
    const int32_t channels[3] = {static_cast<int32_t>((colour >> 16) & 0xFF), static_cast<int32_t>((colour >> 8) & 0xFF),
                                 static_cast<int32_t>(colour & 0xFF)};
    for (size_t index = 0; index < coverage.size(); ++index) {
        const int32_t alpha = (coverage[index] * 255) >> 6;
        const int32_t x = left + static_cast<int32_t>(index);
        if (alpha == 0) {
            continue;
        }
        if (alpha >= 255) {
            mTarget->SetPixel(x, row, mPixels[0]);
            continue;
        }
        uint8_t rgb[3] = {0, 0, 0};
        mTarget->UnmapRGB(mTarget->GetPixel(x, row), &rgb[0], &rgb[1], &rgb[2]);
        for (int32_t channel = 0; channel < 3; ++channel) {
            const int32_t v = rgb[channel];
            rgb[channel] = static_cast<uint8_t>(v + (((channels[channel] - v) * alpha + 128) >> 8));
        }
        mTarget->SetPixel(x, row, mTarget->MapRGB(rgb[0], rgb[1], rgb[2]));
    }
}
