#pragma once

// The engine that draws into a pixel buffer in memory. It keeps its target
// locked while drawing, fills the spans the draw context hands it with a
// solid colour, a gradient or an image (one to one, stretched or tiled)
// through the span renderer of the target's colour type, and draws
// anti-aliased polygons itself.
//
// Without a target every operation is safe: it stores what it can and draws
// nothing.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Graphic/Draw/YXDrawInterfaces.h"
#include "YXFrame/Graphic/Draw/YXSpanList.h"
#include "YXFrame/Graphic/Draw/YXSpanRender.h"

#include <cstdint>
#include <memory>
#include <vector>

class cYXDrawContextRenderToBuffer : public cJBUnknownT<cJBCountPlain, cIYXDrawContextEngine> {
public:
    cYXDrawContextRenderToBuffer();
    cYXDrawContextRenderToBuffer(const cYXDrawContextRenderToBuffer&) = delete;
    cYXDrawContextRenderToBuffer& operator=(const cYXDrawContextRenderToBuffer&) = delete;

    bool SetTarget(cIYXUnknown* target) override;
    void ReleaseTarget() override;
    // Without a target: the empty rectangle.
    void GetTargetRect(sYXRect* out) override;
    void SetClipRect(const sYXRect& rect) override;
    // Without a target the colours are stored and their pixels are 0.
    void SetColors(int32_t first, int32_t count, const uint32_t* argb) override;
    void SetBlendMode(int32_t mode) override;
    void SetPremultipliedAlpha(bool premultiplied) override;
    void SetModulate(bool modulate) override;
    void SetAntiAlias(bool antiAlias) override;
    void SetPenWidth(float width) override;
    void SetGradient(const float* gradient, float x, float y) override;
    bool SetImage(cIYXUnknown* image, float x, float y, float scaleX, float scaleY, sYXRect* bounds) override;
    void ClearImageSourceRect() override;
    void SetImageSourceRect(const sYXRect& rect) override;
    void Flush() override;
    void Suspend() override;
    void Resume() override;
    // False without a target.
    bool LockTarget(sYXTargetDescription* out, bool readOnly) override;
    void UnlockTarget() override;
    int32_t DrawPrimitive(int32_t type, const float* xy, int32_t count) override;
    void FillSpans(const uint32_t* spans, int32_t spanCount) override;

protected:
    // Drops the references without unlocking: the context lets the target go
    // before it releases the engine.
    ~cYXDrawContextRenderToBuffer() override;

private:
    void UpdateLock();
    void ReadTargetDescription();
    void FillImageSpans(const nYXDrawSoftRender::sSpan* spans, uint32_t count);
    void BlitStretched(const nYXDrawSoftRender::sSpan* spans, uint32_t count,
                       const nYXDrawSoftRender::sBufferDesc& source, nYXDrawSoftRender::sBlitParams params,
                       nYXDrawSoftRender::eBlitOperation operation);
    void FillAntiAliasedPolygon(const float* xy, int32_t count);
    void WriteCoverageRow(int32_t row, int32_t left, const std::vector<int32_t>& coverage);

    cJBAutoRefCount<cIYXBuffer> mTarget;
    sYXRect mClip = {0, 0, 0, 0};
    cJBAutoRefCount<cIYXBuffer> mImage;
    int32_t mImageOffset[2] = {0, 0};
    int32_t mScale[2] = {0x10000, 0x10000};
    int32_t mInverseScale[2] = {0x10000, 0x10000};
    bool mStretched = false;
    bool mAlpha = false;
    bool mPremultiplied = false;
    bool mModulate = false;
    bool mAntiAlias = false;
    nYXDrawSoftRender::sGradient mGradient = {};
    bool mGradientOn = false;
    int32_t mLockState = 0;
    int32_t mDrawingLockRequest = 0;
    int32_t mClientLockRequest = 0;
    sYXTargetDescription mTargetDescription = {};
    sYXRect mTileRect = {0, 0, 0, 0};
    bool mTiled = false;
    std::unique_ptr<nYXDrawSoftRender::cSpanRenderBase> mRenderer;
    uint32_t mColors[4] = {0, 0, 0, 0};
    uint32_t mPixels[4] = {0, 0, 0, 0};
    SpanList mSubSpans;
    std::vector<nYXDrawSoftRender::sSpan> mClampedSpans;
};
