#include "YXFrame/Graphic/Draw/YXDrawContext.h"

#include "YXFrame/Dranny/Framework/YXServicePtr.h"

#include <algorithm>

namespace {

bool SameRect(const sYXRect& a, const sYXRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

cYXDrawContext::cYXDrawContext() : mSentState(mState) {}

cYXDrawContext::~cYXDrawContext() = default;

void cYXDrawContext::FinalRelease()
{
    if (mEngine) {
        mEngine->ReleaseTarget();
    }
    mEngine = nullptr;
    mTarget = nullptr;
    cJBUnknownT::FinalRelease();
}

void cYXDrawContext::PushTransform()
{
    mTransformStack.push_back(cTransform{mOriginX, mOriginY, mClip});
}

void cYXDrawContext::ResetClip()
{
    mClip = mDefaultClip;
    mClipDirty = true;
}

void cYXDrawContext::IntersectClip(const sYXRect& r)
{
    const sYXPoint origin = GetOrigin();
    // The sum is taken in 64 bits and saturated: a far-off rectangle must not
    // wrap round onto the target.
    auto moved = [](int32_t value, int32_t by) {
        const int64_t sum = static_cast<int64_t>(value) + by;
        return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    };
    const sYXRect movedRect{moved(r.left, origin.x), moved(r.top, origin.y), moved(r.right, origin.x),
                            moved(r.bottom, origin.y)};
    mClip = YXIntersectRect(mClip, movedRect);
    mClipDirty = true;
}

void cYXDrawContext::IntersectClipAbsolute(const sYXRect& r)
{
    mClip = YXIntersectRect(mClip, r);
    mClipDirty = true;
}

void cYXDrawContext::OffsetOrigin(const sYXPoint& p)
{
    mOriginX += static_cast<float>(p.x);
    mOriginY += static_cast<float>(p.y);
}

void cYXDrawContext::SetOrigin(const sYXPoint& p)
{
    mOriginX = static_cast<float>(p.x);
    mOriginY = static_cast<float>(p.y);
}

void cYXDrawContext::PopTransform()
{
    if (mTransformStack.empty()) {
        return;
    }
    const cTransform& top = mTransformStack.back();
    mOriginX = top.originX;
    mOriginY = top.originY;
    mClip = top.clip;
    mTransformStack.pop_back();
    mClipDirty = true;
}

void cYXDrawContext::PushState()
{
    mStateStack.push_back(mState);
}

void cYXDrawContext::PopState()
{
    if (mStateStack.empty()) {
        return;
    }
    const cState saved = mStateStack.back();
    SetAntiAlias(saved.antiAlias);
    SetModulate(saved.modulate);
    SetBlendMode(saved.blendMode);
    SetPremultipliedAlpha(saved.premultipliedAlpha);
    SetPenWidth(saved.penWidth);
    mStateStack.pop_back();
}

sYXRect cYXDrawContext::GetDefaultClip()
{
    return mDefaultClip;
}

sYXRect cYXDrawContext::GetClip()
{
    return mClip;
}

sYXPoint cYXDrawContext::GetOrigin()
{
    return sYXPoint{YXSaturateInt32(mOriginX), YXSaturateInt32(mOriginY)};
}

int32_t cYXDrawContext::GetTransformDepth()
{
    return static_cast<int32_t>(mTransformStack.size());
}

bool cYXDrawContext::HasTarget()
{
    return mTarget != nullptr;
}

void cYXDrawContext::SetTarget(cIYXBuffer* target)
{
    if (target == mTarget) {
        return;
    }
    if (mEngine) {
        mEngine->ReleaseTarget();
        mEngine = nullptr;
    }
    mTarget = target;
    if (!target) {
        return;
    }
    target->GetRect(&mClip);
    mOriginX = 0.0f;
    mOriginY = 0.0f;
    SetEngineFrom(target);
    mSentClip = mClip;
    mClipDirty = false;
    mImageClips = false;
    mSourceRectSet = false;
    mSuspendCount = 0;
}

void cYXDrawContext::SetEngineFrom(cIYXBuffer* target)
{
    const cYXServicePtr<cIYXDrawSystem, kServiceID_cYXDrawSystem, kIID_cIYXDrawSystem> drawSystem;
    if (!drawSystem) {
        return;
    }
    cIYXDrawContextEngine* engine = nullptr;
    if (!drawSystem->CreateEngine(target, &engine) || !engine) {
        return;
    }
    mEngine = engine;
    engine->Release(); // the member holds the one reference CreateEngine gave
    engine->SetTarget(target);
    engine->SetClipRect(mClip);
    engine->SetColors(0, 4, mColors);
    // The engine learns what the last engine was sent, so a change made
    // while detached arrives with the next change of that value.
    engine->SetBlendMode(mSentState.blendMode);
    engine->SetPremultipliedAlpha(mSentState.premultipliedAlpha);
    engine->SetModulate(mSentState.modulate);
    engine->SetAntiAlias(mSentState.antiAlias);
    engine->SetPenWidth(mSentState.penWidth);
    mStateDirty = false;
    sYXRect unused;
    engine->SetImage(nullptr, 0.0f, 0.0f, 0.0f, 0.0f, &unused);
    engine->SetGradient(nullptr, 0.0f, 0.0f);
    engine->GetTargetRect(&mDefaultClip);
}

cIYXDrawContextEngine* cYXDrawContext::GetEngine()
{
    return mEngine;
}

void cYXDrawContext::ResetState()
{
    SetBlendMode(0);
    SetPremultipliedAlpha(false);
    SetModulate(false);
    SetAntiAlias(false);
    SetPenWidth(1.0f);
    ClearImage();
    ClearImageSourceRect();
    ClearGradient();
}

void cYXDrawContext::SetColor(uint32_t argb)
{
    SetColorAt(0, argb);
}

void cYXDrawContext::SetColorAt(int32_t index, uint32_t argb)
{
    // Only four registers exist; other indices are ignored.
    if (index < 0 || index > 3) {
        return;
    }
    mColors[index] = argb;
    if (mEngine) {
        mEngine->SetColors(0, 4, mColors);
    }
}

void cYXDrawContext::SetBlendMode(int32_t mode)
{
    mState.blendMode = mode;
    mStateDirty = true;
}

void cYXDrawContext::SetPremultipliedAlpha(bool premultiplied)
{
    mState.premultipliedAlpha = premultiplied;
    mStateDirty = true;
}

void cYXDrawContext::SetModulate(bool modulate)
{
    mState.modulate = modulate;
    mStateDirty = true;
}

void cYXDrawContext::SetAntiAlias(bool antiAlias)
{
    mState.antiAlias = antiAlias;
    mStateDirty = true;
}

void cYXDrawContext::SetPenWidth(float width)
{
    mState.penWidth = width > 0.0f ? width : 0.0f;
    mStateDirty = true;
}

void cYXDrawContext::ClearGradient()
{
    if (mEngine) {
        mEngine->SetGradient(nullptr, 0.0f, 0.0f);
    }
}

void cYXDrawContext::SetGradient(const float* gradient, float x, float y)
{
    if (mEngine) {
        mEngine->SetGradient(gradient, x, y);
    }
}

void cYXDrawContext::ClearImage()
{
    if (!mEngine) {
        return;
    }
    sYXRect unused;
    mEngine->SetImage(nullptr, 0.0f, 0.0f, 1.0f, 1.0f, &unused);
    if (mImageClips) {
        mImageClips = false;
        mClipDirty = true;
    }
}

void cYXDrawContext::SetImage(cIYXUnknown* image, float x, float y, float scaleX, float scaleY)
{
    if (!mEngine) {
        return;
    }
    const bool clips = mEngine->SetImage(image, x + mOriginX, y + mOriginY, scaleX, scaleY, &mImageBounds);
    if (clips || mImageClips) {
        mClipDirty = true;
    }
    mImageClips = clips;
}

void cYXDrawContext::ClearImageSourceRect()
{
    if (!mEngine) {
        return;
    }
    mEngine->ClearImageSourceRect();
    if (mSourceRectSet) {
        mSourceRectSet = false;
        if (mImageClips) {
            mClipDirty = true;
        }
    }
}

void cYXDrawContext::SetImageSourceRect(const sYXRect& r)
{
    if (r.IsEmpty()) {
        ClearImageSourceRect();
        return;
    }
    if (!mEngine) {
        return;
    }
    mEngine->SetImageSourceRect(r);
    if (!mSourceRectSet) {
        mSourceRectSet = true;
        if (mImageClips) {
            mClipDirty = true;
        }
    }
}

void cYXDrawContext::FillClip()
{
    const float corners[4] = {static_cast<float>(mClip.left), static_cast<float>(mClip.top),
                              static_cast<float>(mClip.right), static_cast<float>(mClip.bottom)};
    DrawPrimitiveAbsolute(kYXPrimitiveRects, corners, 2);
}

void cYXDrawContext::DrawPoint(int32_t x, int32_t y)
{
    const float point[2] = {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
    DrawPrimitive(kYXPrimitivePoints, point, 1);
}

void cYXDrawContext::DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    const float ends[4] = {static_cast<float>(x0) + 0.5f, static_cast<float>(y0) + 0.5f,
                           static_cast<float>(x1) + 0.5f, static_cast<float>(y1) + 0.5f};
    DrawPrimitive(kYXPrimitiveLines, ends, 2);
}

void cYXDrawContext::FillRect(const sYXRect& r)
{
    const float corners[4] = {static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
                              static_cast<float>(r.bottom)};
    DrawPrimitive(kYXPrimitiveRects, corners, 2);
}

void cYXDrawContext::FillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const float corners[4] = {static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                              static_cast<float>(bottom)};
    DrawPrimitive(kYXPrimitiveFilledEllipses, corners, 2);
}

void cYXDrawContext::FillOval(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    FillEllipse(left, top, right, bottom);
}

void cYXDrawContext::StretchImage(cIYXUnknown* image, const sYXRect& src, const sYXRect& dst)
{
    if (src.IsEmpty() || dst.IsEmpty()) {
        return;
    }
    const float scaleX = static_cast<float>(dst.right - dst.left) / static_cast<float>(src.right - src.left);
    const float scaleY = static_cast<float>(dst.bottom - dst.top) / static_cast<float>(src.bottom - src.top);
    SetImage(image, static_cast<float>(dst.left) - static_cast<float>(src.left) * scaleX,
             static_cast<float>(dst.top) - static_cast<float>(src.top) * scaleY, scaleX, scaleY);
    ClearImageSourceRect();
    FillRect(dst);
    ClearImage();
}

void cYXDrawContext::TileImage(cIYXUnknown* image, const sYXRect& src, const sYXRect& dst, int32_t dx, int32_t dy)
{
    if (src.IsEmpty() || dst.IsEmpty()) {
        return;
    }
    SetImage(image, static_cast<float>(dst.left) + static_cast<float>(dx),
             static_cast<float>(dst.top) + static_cast<float>(dy), 1.0f, 1.0f);
    SetImageSourceRect(src);
    FillRect(dst);
    ClearImageSourceRect();
    ClearImage();
}

void cYXDrawContext::Flush()
{
    if (mEngine) {
        mEngine->Flush();
    }
}

bool cYXDrawContext::IsSuspended()
{
    return mSuspendCount > 0;
}

void cYXDrawContext::Suspend()
{
    ++mSuspendCount;
    if (mEngine) {
        mEngine->Flush();
        mEngine->Suspend();
    }
}

void cYXDrawContext::Resume()
{
    if (mSuspendCount == 0) {
        return;
    }
    --mSuspendCount;
    if (mSuspendCount == 0 && mEngine) {
        mEngine->Resume();
    }
}

void cYXDrawContext::DrawPrimitive(int32_t type, const float* xy, int32_t count)
{
    if (!mEngine || count <= 0) {
        return;
    }
    mPoints.resize(2 * static_cast<size_t>(count));
    for (int32_t index = 0; index < count; ++index) {
        mPoints[2 * index] = xy[2 * index] + mOriginX;
        mPoints[2 * index + 1] = xy[2 * index + 1] + mOriginY;
    }
    FlushState();
    RasterizePrimitive(type, mPoints.data(), count);
}

void cYXDrawContext::DrawPrimitiveAbsolute(int32_t type, const float* xy, int32_t count)
{
    if (!mEngine || count <= 0) {
        return;
    }
    FlushState();
    RasterizePrimitive(type, xy, count);
}

bool cYXDrawContext::LockTarget(sYXTargetDescription* out, bool readOnly)
{
    return mEngine && mEngine->LockTarget(out, readOnly);
}

void cYXDrawContext::UnlockTarget()
{
    if (mEngine) {
        mEngine->UnlockTarget();
    }
}

void cYXDrawContext::FlushState()
{
    if (!mEngine) {
        return;
    }
    if (mStateDirty) {
        mStateDirty = false;
        if (mState.blendMode != mSentState.blendMode) {
            mSentState.blendMode = mState.blendMode;
            mEngine->SetBlendMode(mState.blendMode);
        }
        if (mState.premultipliedAlpha != mSentState.premultipliedAlpha) {
            mSentState.premultipliedAlpha = mState.premultipliedAlpha;
            mEngine->SetPremultipliedAlpha(mState.premultipliedAlpha);
        }
        if (mState.modulate != mSentState.modulate) {
            mSentState.modulate = mState.modulate;
            mEngine->SetModulate(mState.modulate);
        }
        if (mState.antiAlias != mSentState.antiAlias) {
            mSentState.antiAlias = mState.antiAlias;
            mEngine->SetAntiAlias(mState.antiAlias);
        }
        if (mState.penWidth != mSentState.penWidth) {
            mSentState.penWidth = mState.penWidth;
            const int32_t pixels = YXSaturateInt32(static_cast<double>(mState.penWidth) + 0.5);
            mSentState.penPixels = pixels != 0 ? pixels : 1;
            mEngine->SetPenWidth(mState.penWidth);
        }
    }
    if (mClipDirty) {
        mClipDirty = false;
        const sYXRect effective =
            (mImageClips && !mSourceRectSet) ? YXIntersectRect(mClip, mImageBounds) : mClip;
        if (!SameRect(effective, mSentClip)) {
            mSentClip = effective;
            mEngine->SetClipRect(effective);
        }
    }
}
