#include "YXFrame/Graphic/Draw/YXDrawContextRenderToHardware.h"

#include "YXFrame/Graphic/Draw/YXDrawMath.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kHardwareDepth = 0.5f;
constexpr uint32_t kHardwareOpaqueWhite = 0xFFFFFFFFu;
// Unscaled images sample a little inside each texel so that a texel edge
// never rounds to its neighbour.
constexpr float kHardwareTexelBias = 0.03125f;
// 255 with 12 fraction bits: a gradient channel of 1.0.
constexpr double kHardwareGradientOne = 1044480.0;

int32_t HardwareGradientFixed(float value)
{
    return YXSaturateInt32(std::floor(static_cast<double>(value) * kHardwareGradientOne + 0.5));
}

float HardwareTruncate(double value)
{
    return static_cast<float>(YXSaturateInt32(value));
}

int32_t HardwareAdd(int32_t a, int32_t b)
{
    return YXSaturateInt32(static_cast<double>(a) + static_cast<double>(b));
}

} // namespace

cYXDrawContextRenderToHardware::cYXDrawContextRenderToHardware() = default;

cYXDrawContextRenderToHardware::~cYXDrawContextRenderToHardware() = default;

bool cYXDrawContextRenderToHardware::SetTarget(cIYXUnknown* target)
{
    mTarget = nullptr;
    cIYXBuffer* buffer = nullptr;
    if (!target || !target->QueryInterface(kIID_cIYXBuffer, reinterpret_cast<void**>(&buffer))) {
        return false;
    }
    mTarget = buffer;
    buffer->Release();
    if (!OnAttachTarget()) {
        mTarget = nullptr;
        return false;
    }
    mRenderStateDirty = true;
    return true;
}

void cYXDrawContextRenderToHardware::ReleaseTarget()
{
    // The reference stays until the next target or the engine's end: the
    // device layer may still be drawing into it.
    OnDetachTarget();
}

void cYXDrawContextRenderToHardware::GetTargetRect(sYXRect* out)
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

void cYXDrawContextRenderToHardware::SetClipRect(const sYXRect& rect)
{
    sYXRect targetRect = {0, 0, 0, 0};
    GetTargetRect(&targetRect);
    mClip = YXIntersectRect(rect, targetRect);
    mClipDirty = true;
}

void cYXDrawContextRenderToHardware::SetColors(int32_t first, int32_t count, const uint32_t* argb)
{
    if (!argb || first < 0 || count < 0 || first > 4 || count > 4 - first) {
        return;
    }
    std::copy(argb, argb + count, mColors + first);
}

void cYXDrawContextRenderToHardware::SetBlendMode(int32_t mode)
{
    mAlphaTest = mode == 2;
    mBlend = mode > 0 && mode != 2;
    mOver = mode > 2;
    mRenderStateDirty = true;
}

void cYXDrawContextRenderToHardware::SetPremultipliedAlpha(bool premultiplied)
{
    mPremultiplied = premultiplied;
    mRenderStateDirty = true;
}

void cYXDrawContextRenderToHardware::SetModulate(bool modulate)
{
    mModulate = modulate;
    mRenderStateDirty = true;
}

void cYXDrawContextRenderToHardware::SetAntiAlias(bool antiAlias)
{
    mAntiAlias = antiAlias;
}

void cYXDrawContextRenderToHardware::SetPenWidth(float)
{
}

void cYXDrawContextRenderToHardware::SetGradient(const float* gradient, float x, float y)
{
    if (!gradient) {
        mGradientOn = false;
        return;
    }
    for (int32_t channel = 0; channel < 4; ++channel) {
        const int32_t dx = HardwareGradientFixed(gradient[4 + channel]);
        const int32_t dy = HardwareGradientFixed(gradient[8 + channel]);
        // The offset of the origin is summed in single precision, the rest
        // in double.
        const float atOrigin = static_cast<float>(dx) * x + static_cast<float>(dy) * y;
        const int32_t base = YXSaturateInt32(std::floor(static_cast<double>(gradient[channel]) * kHardwareGradientOne -
                                                        static_cast<double>(atOrigin) + 0.5));
        mGradientDx[channel] = static_cast<uint32_t>(dx);
        mGradientDy[channel] = static_cast<uint32_t>(dy);
        mGradientBase[channel] = (static_cast<uint32_t>(base) << 8) + 0x80000u;
    }
    mGradientOn = true;
}

uint32_t cYXDrawContextRenderToHardware::GradientColourAt(float x, float y) const
{
    const uint32_t atX = static_cast<uint32_t>(YXSaturateInt32(std::floor(static_cast<double>(x) * 256.0 + 0.5)));
    const uint32_t atY = static_cast<uint32_t>(YXSaturateInt32(std::floor(static_cast<double>(y) * 256.0 + 0.5)));
    uint32_t channels[4];
    for (int32_t channel = 0; channel < 4; ++channel) {
        const uint32_t sum = mGradientBase[channel] + atX * mGradientDx[channel] + atY * mGradientDy[channel];
        channels[channel] = (sum >> 20) & 0xFFu;
    }
    return (channels[3] << 24) | (channels[2] << 16) | (channels[1] << 8) | channels[0];
}

bool cYXDrawContextRenderToHardware::SetImage(cIYXUnknown* image, float x, float y, float scaleX, float scaleY,
                                              sYXRect* bounds)
{
    if (!image) {
        DropImage();
        return false;
    }
    if (image != mImageObject && !TakeImage(image)) {
        DropImage();
        return false;
    }
    mImageX = x;
    mImageY = y;
    mScaleX = scaleX;
    mScaleY = scaleY;
    mInverseScaleX = 1.0f / scaleX;
    mInverseScaleY = 1.0f / scaleY;
    mScaled = std::fabs(scaleX - 1.0f) + std::fabs(scaleY - 1.0f) > 1e-5f;

    sYXRect r = {0, 0, 0, 0};
    mImage->GetRect(&r);
    mImageWidth = static_cast<float>(static_cast<double>(r.right) - r.left);
    mImageHeight = static_cast<float>(static_cast<double>(r.bottom) - r.top);

    sYXRect covered = r;
    if (mScaled) {
        covered.left = YXFirstCoveredPixel(static_cast<double>(r.left) * scaleX);
        covered.top = YXFirstCoveredPixel(static_cast<double>(r.top) * scaleY);
        covered.right = YXFirstCoveredPixel(static_cast<double>(r.right) * scaleX);
        covered.bottom = YXFirstCoveredPixel(static_cast<double>(r.bottom) * scaleY);
    }
    const int32_t offsetX = YXSaturateInt32(x);
    const int32_t offsetY = YXSaturateInt32(y);
    mImageBounds = sYXRect{HardwareAdd(covered.left, offsetX), HardwareAdd(covered.top, offsetY),
                           HardwareAdd(covered.right, offsetX), HardwareAdd(covered.bottom, offsetY)};
    if (bounds) {
        *bounds = mImageBounds;
    }
    return false;
}

bool cYXDrawContextRenderToHardware::TakeImage(cIYXUnknown* object)
{
    mImage = nullptr;
    cIYXBuffer* buffer = nullptr;
    if (!object->QueryInterface(kIID_cIYXBuffer, reinterpret_cast<void**>(&buffer))) {
        return false;
    }
    mImage = buffer;
    buffer->Release();
    Flush();
    if (!SetImageBuffer(buffer)) {
        return false;
    }
    mImageTextures.clear();
    mImageFragments.clear();
    GetImageLayout(mImageTextures, mImageFragments);
    mImageObject = object;
    mRenderStateDirty = true;
    mCurrentTexture = -1;
    return true;
}

void cYXDrawContextRenderToHardware::DropImage()
{
    Flush();
    mRenderStateDirty = true;
    if (mClipToImage) {
        mClipToImage = false;
        mClipDirty = true;
    }
    SetImageBuffer(nullptr);
    mImage = nullptr;
    mImageObject = nullptr;
    mImageTextures.clear();
    mImageFragments.clear();
}

void cYXDrawContextRenderToHardware::ClearImageSourceRect()
{
    mTiled = false;
}

void cYXDrawContextRenderToHardware::SetImageSourceRect(const sYXRect& rect)
{
    mTileRect = rect;
    mTiled = true;
}

void cYXDrawContextRenderToHardware::Flush()
{
    if (mBatch.empty()) {
        return;
    }
    const int32_t count = static_cast<int32_t>(mBatch.size());
    if (mQuadBatch) {
        DrawQuadList(mBatch.data(), count);
    } else {
        DrawTriangleList(mBatch.data(), count);
    }
    mBatch.clear();
}

void cYXDrawContextRenderToHardware::Suspend()
{
    Flush();
    mRenderStateDirty = true;
    mClipDirty = true;
    mCurrentTexture = -1;
}

void cYXDrawContextRenderToHardware::Resume()
{
}

bool cYXDrawContextRenderToHardware::LockTarget(sYXTargetDescription*, bool)
{
    return false;
}

void cYXDrawContextRenderToHardware::UnlockTarget()
{
}

void cYXDrawContextRenderToHardware::FillSpans(const uint32_t*, int32_t)
{
}

void cYXDrawContextRenderToHardware::RestoreDeviceState()
{
    ApplyRenderState();
    ApplyClip();
    mRenderStateDirty = false;
    mClipDirty = false;
    mCurrentTexture = -1;
}

void cYXDrawContextRenderToHardware::ApplyClip()
{
    mClipDirty = false;
    sYXRect rect = mClip;
    if (mClipToImage) {
        const sYXRect& b = mImageBounds;
        if (rect.right < b.left || rect.left > b.right || rect.bottom < b.top || rect.top > b.bottom) {
            rect = sYXRect{0, 0, 0, 0};
        } else {
            rect = sYXRect{std::max(rect.left, b.left), std::max(rect.top, b.top), std::min(rect.right, b.right),
                           std::min(rect.bottom, b.bottom)};
        }
    }
    float matrix[16] = {};
    matrix[14] = 0.5f;
    matrix[15] = 1.0f;
    if (rect.right <= rect.left || rect.bottom <= rect.top) {
        // Every vertex collapses onto one point: nothing is drawn.
        SetProjection(matrix);
        return;
    }
    SetViewport(rect);
    matrix[0] = static_cast<float>(2.0 / (static_cast<double>(rect.right) - rect.left));
    matrix[5] = static_cast<float>(-2.0 / (static_cast<double>(rect.bottom) - rect.top));
    matrix[12] = -1.0f - matrix[0] * static_cast<float>(rect.left);
    matrix[13] = 1.0f - matrix[5] * static_cast<float>(rect.top);
    SetProjection(matrix);
}

void cYXDrawContextRenderToHardware::PrepareForPrimitive()
{
    if (mRenderStateDirty) {
        Flush();
        ApplyRenderState();
        mRenderStateDirty = false;
    }
    if (mClipDirty) {
        Flush();
        ApplyClip();
    }
}

void cYXDrawContextRenderToHardware::AppendVertex(float x, float y, uint32_t colour, float u, float v)
{
    mBatch.push_back(cVertex{x, y, kHardwareDepth, colour, u, v});
}

void cYXDrawContextRenderToHardware::AppendQuad(float x0, float y0, float x1, float y1, const uint32_t colours[4],
                                                float u0, float v0, float u1, float v1)
{
    AppendVertex(x0, y0, colours[0], u0, v0);
    AppendVertex(x0, y1, colours[1], u0, v1);
    AppendVertex(x1, y1, colours[2], u1, v1);
    AppendVertex(x1, y0, colours[3], u1, v0);
}

int32_t cYXDrawContextRenderToHardware::DrawPrimitive(int32_t type, const float* xy, int32_t count)
{
    if (type != kYXPrimitiveTriangles && type != kYXPrimitiveRects) {
        return kYXEngineWantsPolygons;
    }
    // Only whole groups are drawn; a trailing part of one is ignored.
    const int32_t groupSize = type == kYXPrimitiveTriangles ? 3 : 2;
    const int32_t whole = xy && count > 0 ? count / groupSize * groupSize : 0;
    if (whole == 0) {
        return kYXEngineDrew;
    }
    PrepareForPrimitive();
    if (type == kYXPrimitiveTriangles) {
        DrawTriangles(xy, whole);
    } else {
        DrawRects(xy, whole);
    }
    return kYXEngineDrew;
}

void cYXDrawContextRenderToHardware::DrawTriangles(const float* xy, int32_t count)
{
    if (mQuadBatch) {
        Flush();
        mQuadBatch = false;
    }
    if (!mImage) {
        for (int32_t point = 0; point < count; ++point) {
            const float x = xy[2 * point];
            const float y = xy[2 * point + 1];
            AppendVertex(x, y, mGradientOn ? GradientColourAt(x, y) : mColors[0], 0.0f, 0.0f);
        }
        return;
    }
    Flush();
    float minX = xy[0];
    float maxX = xy[0];
    float minY = xy[1];
    float maxY = xy[1];
    for (int32_t point = 0; point < count; ++point) {
        const float x = xy[2 * point];
        const float y = xy[2 * point + 1];
        AppendVertex(x, y, mGradientOn ? GradientColourAt(x, y) : kHardwareOpaqueWhite, 0.0f, 0.0f);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    const sYXRect clipInForce = mClip;
    const sYXRect covered = YXIntersectRect(
        sYXRect{YXFirstCoveredPixel(minX), YXFirstCoveredPixel(minY), YXFirstCoveredPixel(maxX),
                YXFirstCoveredPixel(maxY)},
        clipInForce);
    const cRectFloat32 region = {
        HardwareTruncate((static_cast<double>(covered.left) - mImageX) / mScaleX),
        HardwareTruncate((static_cast<double>(covered.top) - mImageY) / mScaleY),
        HardwareTruncate((static_cast<double>(covered.right) - mImageX) / mScaleX),
        HardwareTruncate((static_cast<double>(covered.bottom) - mImageY) / mScaleY)};

    if (!mTiled) {
        if (!mClipToImage) {
            mClipToImage = true;
            ApplyClip();
        }
        DrawBatchPerFragment(mImageX, mImageY, region, clipInForce);
    } else {
        const double tileWidth = static_cast<double>(mTileRect.right) - mTileRect.left;
        const double tileHeight = static_cast<double>(mTileRect.bottom) - mTileRect.top;
        // An empty tile repeats nothing; its bounds would have no end.
        if (tileWidth > 0.0 && tileHeight > 0.0) {
            const cRectFloat32 tile = {static_cast<float>(mTileRect.left), static_cast<float>(mTileRect.top),
                                       static_cast<float>(mTileRect.right), static_cast<float>(mTileRect.bottom)};
            const int64_t firstRow = YXSaturateInt32(std::floor(region.top * (1.0 / tileHeight)));
            const int64_t endRow = YXSaturateInt32(std::ceil(region.bottom * (1.0 / tileHeight)));
            const int64_t firstColumn = YXSaturateInt32(std::floor(region.left * (1.0 / tileWidth)));
            const int64_t endColumn = YXSaturateInt32(std::ceil(region.right * (1.0 / tileWidth)));
            for (int64_t row = firstRow; row < endRow; ++row) {
                for (int64_t column = firstColumn; column < endColumn; ++column) {
                    const float originX = static_cast<float>(
                        mImageX + (static_cast<double>(column) * tileWidth - mTileRect.left) * mScaleX);
                    const float originY = static_cast<float>(
                        mImageY + (static_cast<double>(row) * tileHeight - mTileRect.top) * mScaleY);
                    DrawBatchPerFragment(originX, originY, tile, clipInForce);
                }
            }
        }
    }
    mBatch.clear();
    SetClipRect(clipInForce);
}

void cYXDrawContextRenderToHardware::DrawBatchPerFragment(float originX, float originY, const cRectFloat32& region,
                                                          const sYXRect& clip)
{
    const float bias = mScaled ? 0.0f : kHardwareTexelBias;
    size_t fragmentIndex = 0;
    for (const cImageTexture& texture : mImageTextures) {
        for (uint32_t k = 0; k < texture.fragmentCount && fragmentIndex < mImageFragments.size(); ++k) {
            const cImageFragment& f = mImageFragments[fragmentIndex++];
            if (!(f.x0 < region.right && f.x1 > region.left && f.y0 < region.bottom && f.y1 > region.top) ||
                texture.width <= 0 || texture.height <= 0) {
                continue;
            }
            if (texture.textureId != mCurrentTexture) {
                mCurrentTexture = texture.textureId;
                SetTexture(texture.textureId, mScaled, 0);
            }
            for (cVertex& vertex : mBatch) {
                const float s = (vertex.x - originX) / mScaleX;
                const float t = (vertex.y - originY) / mScaleY;
                vertex.u = (s - static_cast<float>(f.x0) + static_cast<float>(f.tx0) + bias) /
                           static_cast<float>(texture.width);
                vertex.v = (t - static_cast<float>(f.y0) + static_cast<float>(f.ty0) + bias) /
                           static_cast<float>(texture.height);
            }
            const sYXRect area = {YXSaturateInt32(originX + static_cast<double>(f.x0) * mScaleX),
                                  YXSaturateInt32(originY + static_cast<double>(f.y0) * mScaleY),
                                  YXSaturateInt32(originX + static_cast<double>(f.x1) * mScaleX),
                                  YXSaturateInt32(originY + static_cast<double>(f.y1) * mScaleY)};
            mClip = YXIntersectRect(area, clip);
            mClipToImage = false;
            ApplyClip();
            DrawTriangleList(mBatch.data(), static_cast<int32_t>(mBatch.size()));
        }
    }
}

void cYXDrawContextRenderToHardware::DrawRects(const float* xy, int32_t count)
{
    if (!mQuadBatch) {
        Flush();
        mQuadBatch = true;
    }
    const int32_t rectCount = count / 2;
    if (!mImage) {
        for (int32_t index = 0; index < rectCount; ++index) {
            const float x0 = xy[4 * index];
            const float y0 = xy[4 * index + 1];
            const float x1 = xy[4 * index + 2];
            const float y1 = xy[4 * index + 3];
            uint32_t colours[4] = {mColors[0], mColors[0], mColors[0], mColors[0]};
            if (mGradientOn) {
                colours[0] = GradientColourAt(x0, y0);
                colours[1] = GradientColourAt(x0, y1);
                colours[2] = GradientColourAt(x1, y1);
                colours[3] = GradientColourAt(x1, y0);
            }
            AppendQuad(x0, y0, x1, y1, colours, 0.0f, 0.0f, 0.0f, 0.0f);
        }
        return;
    }
    if (mClipToImage) {
        // The viewport becomes the plain clip: rectangles are clipped in
        // image space instead.
        mClipToImage = false;
        Flush();
        ApplyClip();
    }
    mRects.clear();
    for (int32_t index = 0; index < rectCount; ++index) {
        cRectFloat32 r = {(xy[4 * index] - mImageX) * mInverseScaleX, (xy[4 * index + 1] - mImageY) * mInverseScaleY,
                          (xy[4 * index + 2] - mImageX) * mInverseScaleX,
                          (xy[4 * index + 3] - mImageY) * mInverseScaleY};
        if (!mTiled) {
            r.left = std::clamp(r.left, 0.0f, mImageWidth);
            r.right = std::clamp(r.right, 0.0f, mImageWidth);
            r.top = std::clamp(r.top, 0.0f, mImageHeight);
            r.bottom = std::clamp(r.bottom, 0.0f, mImageHeight);
        }
        mRects.push_back(r);
    }
    const float bias = mScaled ? 0.0f : kHardwareTexelBias;
    if (mTiled) {
        DrawRectsTiled(bias);
    } else {
        DrawRectsUntiled(bias);
    }
}

void cYXDrawContextRenderToHardware::DrawRectsUntiled(float bias)
{
    const uint32_t colours[4] = {mColors[0], mColors[0], mColors[0], mColors[0]};
    size_t fragmentIndex = 0;
    for (const cImageTexture& texture : mImageTextures) {
        const float w = static_cast<float>(texture.width);
        const float h = static_cast<float>(texture.height);
        for (uint32_t k = 0; k < texture.fragmentCount && fragmentIndex < mImageFragments.size(); ++k) {
            const cImageFragment& f = mImageFragments[fragmentIndex++];
            if (texture.width <= 0 || texture.height <= 0) {
                continue;
            }
            for (const cRectFloat32& r : mRects) {
                const float a0 = std::max(static_cast<float>(f.x0), r.left);
                const float b0 = std::max(static_cast<float>(f.y0), r.top);
                const float a1 = std::min(static_cast<float>(f.x1), r.right);
                const float b1 = std::min(static_cast<float>(f.y1), r.bottom);
                if (!(a1 > a0 && b1 > b0)) {
                    continue;
                }
                if (texture.textureId != mCurrentTexture) {
                    Flush();
                    mCurrentTexture = texture.textureId;
                    SetTexture(texture.textureId, mScaled, 0);
                }
                const float shiftU = static_cast<float>(f.tx0 - f.x0) + bias;
                const float shiftV = static_cast<float>(f.ty0 - f.y0) + bias;
                AppendQuad(a0 * mScaleX + mImageX, b0 * mScaleY + mImageY, a1 * mScaleX + mImageX,
                           b1 * mScaleY + mImageY, colours, (a0 + shiftU) / w, (b0 + shiftV) / h, (a1 + shiftU) / w,
                           (b1 + shiftV) / h);
            }
        }
    }
}

void cYXDrawContextRenderToHardware::DrawRectsTiled(float bias)
{
    const double tileWidth = static_cast<double>(mTileRect.right) - mTileRect.left;
    const double tileHeight = static_cast<double>(mTileRect.bottom) - mTileRect.top;
    // An empty tile repeats nothing; its bounds would have no end.
    if (!(tileWidth > 0.0 && tileHeight > 0.0)) {
        return;
    }
    const bool singleColumn = tileWidth == 1.0;
    const bool singleRow = tileHeight == 1.0;
    const uint32_t colours[4] = {mColors[0], mColors[0], mColors[0], mColors[0]};
    const sYXRect& tile = mTileRect;
    size_t fragmentIndex = 0;
    for (const cImageTexture& texture : mImageTextures) {
        const float w = static_cast<float>(texture.width);
        const float h = static_cast<float>(texture.height);
        for (uint32_t k = 0; k < texture.fragmentCount && fragmentIndex < mImageFragments.size(); ++k) {
            const cImageFragment& f = mImageFragments[fragmentIndex++];
            if (!(f.x0 < tile.right && f.x1 > tile.left && f.y0 < tile.bottom && f.y1 > tile.top) ||
                texture.width <= 0 || texture.height <= 0) {
                continue;
            }
            if (texture.textureId != mCurrentTexture) {
                Flush();
                mCurrentTexture = texture.textureId;
                SetTexture(texture.textureId, mScaled, 0);
            }
            const double clipLeft = std::max(tile.left, f.x0);
            const double clipTop = std::max(tile.top, f.y0);
            const double clipRight = std::min(tile.right, f.x1);
            const double clipBottom = std::min(tile.bottom, f.y1);
            for (const cRectFloat32& r : mRects) {
                const int64_t firstColumn = singleColumn ? 0 : YXSaturateInt32(std::floor(r.left * (1.0 / tileWidth)));
                const int64_t endColumn = singleColumn ? 1 : YXSaturateInt32(std::ceil(r.right * (1.0 / tileWidth)));
                const int64_t firstRow = singleRow ? 0 : YXSaturateInt32(std::floor(r.top * (1.0 / tileHeight)));
                const int64_t endRow = singleRow ? 1 : YXSaturateInt32(std::ceil(r.bottom * (1.0 / tileHeight)));
                for (int64_t row = firstRow; row < endRow; ++row) {
                    const double rowShift = tile.top - static_cast<double>(row) * tileHeight;
                    const double top = singleRow ? tile.top : r.top + rowShift;
                    const double bottom = singleRow ? tile.top + 1.0 : r.bottom + rowShift;
                    const double b0 = std::max(top, clipTop);
                    const double b1 = std::min(bottom, clipBottom);
                    if (!(b1 > b0)) {
                        continue;
                    }
                    for (int64_t column = firstColumn; column < endColumn; ++column) {
                        const double columnShift = tile.left - static_cast<double>(column) * tileWidth;
                        const double left = singleColumn ? tile.left : r.left + columnShift;
                        const double right = singleColumn ? tile.left + 1.0 : r.right + columnShift;
                        const double a0 = std::max(left, clipLeft);
                        const double a1 = std::min(right, clipRight);
                        if (!(a1 > a0)) {
                            continue;
                        }
                        float x0, x1, u0, u1;
                        if (singleColumn) {
                            // The one texel column stretched over the whole
                            // rectangle: sample its centre.
                            x0 = r.left * mScaleX + mImageX;
                            x1 = r.right * mScaleX + mImageX;
                            u0 = u1 = static_cast<float>((a0 - f.x0 + f.tx0 + 0.5) / w);
                        } else {
                            const double shiftX = mImageX + static_cast<double>(column) * tileWidth * mScaleX;
                            x0 = static_cast<float>((a0 - tile.left) * mScaleX + shiftX);
                            x1 = static_cast<float>((a1 - tile.left) * mScaleX + shiftX);
                            u0 = static_cast<float>((a0 - f.x0 + f.tx0 + bias) / w);
                            u1 = static_cast<float>((a1 - f.x0 + f.tx0 + bias) / w);
                        }
                        float y0, y1, v0, v1;
                        if (singleRow) {
                            y0 = r.top * mScaleY + mImageY;
                            y1 = r.bottom * mScaleY + mImageY;
                            v0 = v1 = static_cast<float>((b0 - f.y0 + f.ty0 + 0.5) / h);
                        } else {
                            const double shiftY = mImageY + static_cast<double>(row) * tileHeight * mScaleY;
                            y0 = static_cast<float>((b0 - tile.top) * mScaleY + shiftY);
                            y1 = static_cast<float>((b1 - tile.top) * mScaleY + shiftY);
                            v0 = static_cast<float>((b0 - f.y0 + f.ty0 + bias) / h);
                            v1 = static_cast<float>((b1 - f.y0 + f.ty0 + bias) / h);
                        }
                        AppendQuad(x0, y0, x1, y1, colours, u0, v0, u1, v1);
                    }
                }
            }
        }
    }
}
