#pragma once

// The engine that draws through a graphics device instead of into memory. It
// turns the draw context's triangles and rectangles into batches of
// coloured, textured vertices in target pixel coordinates and leaves every
// device-specific step to ten abstract operations of a subclass: the device
// layer's 2D service derives from it. Every other shape is handed back to the
// context to convert, and the target's pixels are never offered directly.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Graphic/Draw/YXDrawInterfaces.h"

#include <cstdint>
#include <vector>

class cYXDrawContextRenderToHardware : public cJBUnknownT<cJBCountPlain, cIYXDrawContextEngine> {
public:
    // The device vertex: position in target pixels, depth always 0.5, ARGB
    // colour and texture coordinates.
    struct cVertex {
        float x;
        float y;
        float z;
        uint32_t colour;
        float u;
        float v;
    };
    // One texture of the current image, followed in the fragment list by
    // fragmentCount fragments.
    struct cImageTexture {
        int32_t textureId;
        uint32_t fragmentCount;
        int32_t width;
        int32_t height;
    };
    // Image pixel (x0, y0) lies at texel (tx0, ty0); right and bottom are
    // exclusive.
    struct cImageFragment {
        int32_t x0, y0, x1, y1;
        int32_t tx0, ty0, tx1, ty1;
    };
    struct cRectFloat32 {
        float left, top, right, bottom;
    };

    cYXDrawContextRenderToHardware();
    cYXDrawContextRenderToHardware(const cYXDrawContextRenderToHardware&) = delete;
    cYXDrawContextRenderToHardware& operator=(const cYXDrawContextRenderToHardware&) = delete;

    bool SetTarget(cIYXUnknown* target) override;
    void ReleaseTarget() override;
    void GetTargetRect(sYXRect* out) override;
    void SetClipRect(const sYXRect& rect) override;
    void SetColors(int32_t first, int32_t count, const uint32_t* argb) override;
    void SetBlendMode(int32_t mode) override;
    void SetPremultipliedAlpha(bool premultiplied) override;
    void SetModulate(bool modulate) override;
    void SetAntiAlias(bool antiAlias) override;
    void SetPenWidth(float width) override;
    void SetGradient(const float* gradient, float x, float y) override;
    // Always false, so the context never clips to the image itself; *bounds
    // still receives where the image lands.
    bool SetImage(cIYXUnknown* image, float x, float y, float scaleX, float scaleY, sYXRect* bounds) override;
    void ClearImageSourceRect() override;
    void SetImageSourceRect(const sYXRect& rect) override;
    void Flush() override;
    void Suspend() override;
    void Resume() override;
    bool LockTarget(sYXTargetDescription* out, bool readOnly) override;
    void UnlockTarget() override;
    int32_t DrawPrimitive(int32_t type, const float* xy, int32_t count) override;
    void FillSpans(const uint32_t* spans, int32_t spanCount) override;

protected:
    ~cYXDrawContextRenderToHardware() override;

    // The device operations the device layer supplies.
    // False refuses the target.
    virtual bool OnAttachTarget() = 0;
    virtual void OnDetachTarget() = 0;
    // Sets the device states from image set, scaled, modulate, blend, alpha
    // test, over and premultiplied.
    virtual void ApplyRenderState() = 0;
    virtual void SetViewport(const sYXRect& rect) = 0;
    // A 4 x 4 matrix in rows of four, for row vectors.
    virtual void SetProjection(const float* matrix) = 0;
    // Null when the image goes away; false refuses the image.
    virtual bool SetImageBuffer(cIYXBuffer* buffer) = 0;
    virtual void GetImageLayout(std::vector<cImageTexture>& textures, std::vector<cImageFragment>& fragments) = 0;
    virtual void SetTexture(int32_t textureId, bool filter, int32_t stage) = 0;
    virtual void DrawTriangleList(const cVertex* vertices, int32_t count) = 0;
    // Each quad's corners come as (x0, y0), (x0, y1), (x1, y1), (x1, y0).
    virtual void DrawQuadList(const cVertex* vertices, int32_t count) = 0;

    // Applies the render state and the clip again and forgets the bound
    // texture, for when someone else changed the device's state.
    void RestoreDeviceState();

    // What the device layer reads to set its states.
    bool HasImage() const { return mImage; }
    bool IsScaled() const { return mScaled; }
    bool IsModulate() const { return mModulate; }
    bool IsBlend() const { return mBlend; }
    bool IsAlphaTest() const { return mAlphaTest; }
    bool IsOver() const { return mOver; }
    bool IsPremultiplied() const { return mPremultiplied; }
    bool IsAntiAlias() const { return mAntiAlias; }

private:
    void ApplyClip();
    void PrepareForPrimitive();
    uint32_t GradientColourAt(float x, float y) const;
    void AppendVertex(float x, float y, uint32_t colour, float u, float v);
    void AppendQuad(float x0, float y0, float x1, float y1, const uint32_t colours[4], float u0, float v0, float u1,
                    float v1);
    bool TakeImage(cIYXUnknown* object);
    void DropImage();
    void DrawTriangles(const float* xy, int32_t count);
    void DrawBatchPerFragment(float originX, float originY, const cRectFloat32& region, const sYXRect& clip);
    void DrawRects(const float* xy, int32_t count);
    void DrawRectsUntiled(float bias);
    void DrawRectsTiled(float bias);

    cJBAutoRefCount<cIYXBuffer> mTarget;
    sYXRect mClip = {0, 0, 0, 0};
    cJBAutoRefCount<cIYXBuffer> mImage;
    const void* mImageObject = nullptr;
    float mImageX = 0.0f;
    float mImageY = 0.0f;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    float mInverseScaleX = 1.0f;
    float mInverseScaleY = 1.0f;
    bool mScaled = false;
    float mImageWidth = 0.0f;
    float mImageHeight = 0.0f;
    sYXRect mImageBounds = {0, 0, 0, 0};
    bool mClipToImage = true;
    sYXRect mTileRect = {0, 0, 0, 0};
    bool mTiled = false;
    bool mBlend = false;
    bool mAlphaTest = false;
    bool mOver = false;
    bool mPremultiplied = false;
    bool mModulate = false;
    bool mAntiAlias = false;
    bool mRenderStateDirty = false;
    bool mClipDirty = false;
    bool mQuadBatch = false;
    int32_t mCurrentTexture = -1;
    // Base, step in x and step in y per 1/256 pixel, blue, green, red, alpha;
    // 1.0 is 255 with 20 fraction bits.
    uint32_t mGradientBase[4] = {0, 0, 0, 0};
    uint32_t mGradientDx[4] = {0, 0, 0, 0};
    uint32_t mGradientDy[4] = {0, 0, 0, 0};
    bool mGradientOn = false;
    std::vector<cVertex> mBatch;
    std::vector<cImageTexture> mImageTextures;
    std::vector<cImageFragment> mImageFragments;
    std::vector<cRectFloat32> mRects;
    uint32_t mColors[4] = {0, 0, 0, 0};
};
