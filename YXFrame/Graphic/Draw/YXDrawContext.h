#pragma once

// The draw context: the drawing state of a window or buffer in front of an
// engine that draws into one target. State changes are recorded and reach
// the engine only just before something is drawn, each changed value once;
// shapes the engine does not draw itself are turned into polygons or into
// clipped spans here.
//
// A context belongs to the thread that draws with it and takes no locks.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Graphic/Draw/YXDrawInterfaces.h"
#include "YXFrame/Graphic/Draw/YXDrawMath.h"

#include <cstdint>
#include <vector>

class cYXDrawContext : public cJBUnknownT<cJBCountPlain, cIYXDrawContext> {
public:
    typedef sYXTargetDescription TargetDescription;

    struct cState {
        bool antiAlias = false;
        bool modulate = false;
        bool premultipliedAlpha = false;
        int32_t blendMode = 0;
        float penWidth = 1.0f;
        // The pen width in whole pixels, at least 1.
        int32_t penPixels = 1;
    };

    struct cTransform {
        float originX;
        float originY;
        sYXRect clip;
    };

    cYXDrawContext();
    cYXDrawContext(const cYXDrawContext&) = delete;
    cYXDrawContext& operator=(const cYXDrawContext&) = delete;

    void PushTransform() override;
    void ResetClip() override;
    void IntersectClip(const sYXRect& r) override;
    void IntersectClipAbsolute(const sYXRect& r) override;
    void OffsetOrigin(const sYXPoint& p) override;
    void SetOrigin(const sYXPoint& p) override;
    void PopTransform() override;
    void PushState() override;
    void PopState() override;
    sYXRect GetDefaultClip() override;
    sYXRect GetClip() override;
    sYXPoint GetOrigin() override;
    int32_t GetTransformDepth() override;
    bool HasTarget() override;
    void SetTarget(cIYXBuffer* target) override;
    cIYXDrawContextEngine* GetEngine() override;
    void ResetState() override;
    void SetColor(uint32_t argb) override;
    void SetColorAt(int32_t index, uint32_t argb) override;
    void SetBlendMode(int32_t mode) override;
    void SetPremultipliedAlpha(bool premultiplied) override;
    void SetModulate(bool modulate) override;
    void SetAntiAlias(bool antiAlias) override;
    void SetPenWidth(float width) override;
    void ClearGradient() override;
    void SetGradient(const float* gradient, float x, float y) override;
    void ClearImage() override;
    void SetImage(cIYXUnknown* image, float x, float y, float scaleX, float scaleY) override;
    void ClearImageSourceRect() override;
    void SetImageSourceRect(const sYXRect& r) override;
    void FillClip() override;
    void DrawPoint(int32_t x, int32_t y) override;
    void DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1) override;
    void FillRect(const sYXRect& r) override;
    void FillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void FillOval(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void StretchImage(cIYXUnknown* image, const sYXRect& src, const sYXRect& dst) override;
    void TileImage(cIYXUnknown* image, const sYXRect& src, const sYXRect& dst, int32_t dx, int32_t dy) override;
    void Flush() override;
    bool IsSuspended() override;
    void Suspend() override;
    void Resume() override;
    void DrawPrimitive(int32_t type, const float* xy, int32_t count) override;
    void DrawPrimitiveAbsolute(int32_t type, const float* xy, int32_t count) override;
    bool LockTarget(sYXTargetDescription* out, bool readOnly) override;
    void UnlockTarget() override;

protected:
    ~cYXDrawContext() override;
    // Tells the engine to let the target go before both are released.
    void FinalRelease() override;

private:
    // Sends the changed state and the effective clip to the engine.
    void FlushState();
    void SetEngineFrom(cIYXBuffer* target);

    // The rasterizer: offers the shape to the engine, then converts it or
    // turns it into spans as the engine answers.
    void RasterizePrimitive(int32_t type, const float* xy, int32_t count);
    void ConvertPrimitive(int32_t type, const float* xy, int32_t count);
    void SpanPrimitive(int32_t type, const float* xy, int32_t count);
    void OfferLineQuads(const float* quads, int32_t quadCount);
    void ConvertLines(std::vector<float>& out, const float* xy, int32_t lineCount) const;
    void AddLineQuad(std::vector<float>& out, float x0, float y0, float x1, float y1) const;
    void ConvertEllipseBand(std::vector<float>& out, const float* xy, int32_t ellipseCount) const;
    void EllipseCurves(std::vector<float>& out, const float* xy, int32_t ellipseCount) const;
    void RectSpans(const float* xy, int32_t rectCount);
    void EllipseSpans(const float* xy, int32_t ellipseCount);
    void PolygonGroupSpans(const float* xy, int32_t groupCount, int32_t groupSize);
    void LineSpans(const float* xy, int32_t lineCount);
    void BezierSpans(const float* xy, int32_t curveCount);
    // One line in 24.8 fixed point into the span vector.
    void RasterizeLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    void AddSpan(int32_t y, int32_t x0, int32_t x1);
    void SendSpans();
    // The scratch vector a conversion of input writes into: never the one
    // the input lives in, so conversions can nest.
    std::vector<float>& ScratchFor(const float* input);

    uint32_t mColors[4] = {0, 0, 0, 0};
    cJBAutoRefCount<cIYXBuffer> mTarget;
    cJBAutoRefCount<cIYXDrawContextEngine> mEngine;
    float mOriginX = 0.0f;
    float mOriginY = 0.0f;
    sYXRect mClip = {0, 0, 0, 0};
    sYXRect mSentClip = {0, 0, 0, 0};
    cState mState;
    cState mSentState;
    bool mStateDirty = false;
    bool mClipDirty = false;
    sYXRect mDefaultClip = {0, 0, 0, 0};
    sYXRect mImageBounds = {0, 0, 0, 0};
    bool mImageClips = false;
    bool mSourceRectSet = false;
    int32_t mSuspendCount = 0;
    std::vector<cTransform> mTransformStack;
    std::vector<cState> mStateStack;
    std::vector<float> mPoints;
    std::vector<float> mScratchA;
    std::vector<float> mScratchB;
    std::vector<uint32_t> mSpans;
};
