#pragma once

// The interfaces of two-dimensional drawing: the draw context every window
// draws through, the engines that carry its drawing out for one kind of
// target, the factories that make engines, the draw system service that
// keeps the factories and the pixel caches, and the buffer that is drawn
// through a draw context.

#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Graphic/Draw/YXBufferInterfaces.h"
#include "YXFrame/Graphic/Draw/YXDrawTypes.h"
#include "YXFrame/Graphic/Draw/YXSoftRenderTypes.h"

#include <cstdint>

constexpr uint32_t kIID_cIYXDrawContext = 0x2AE63219;
constexpr uint32_t kIID_cIYXDrawContextEngine = 0x2AE78A07;
constexpr uint32_t kIID_cIYXDrawContextEngineFactory = 0x6B2EA76C;
constexpr uint32_t kIID_cIYXDrawSystem = 0x4B2EA3B3;
constexpr uint32_t kIID_cIYXDrawContextAsBuffer = 0xAB300B2B;

constexpr uint32_t kCLSID_cYXDrawContext = 0x0AE6320E;
constexpr uint32_t kCLSID_cYXDrawSystem = 0xAB2EA3AA;
constexpr uint32_t kCLSID_cYXDrawContextAsBuffer = 0xAB300B20;

constexpr uint32_t kServiceID_cYXDrawSystem = 0xEB2EA3CB;
constexpr int32_t kServicePriority_cYXDrawSystem = 1500000;

// Primitive types of DrawPrimitive and the point groups each takes.
enum eYXDrawPrimitive : int32_t {
    kYXPrimitivePoints = 0,      // one point each
    kYXPrimitiveLines = 1,       // two points each
    kYXPrimitiveBeziers = 2,     // start, two control points, end
    kYXPrimitiveRects = 3,       // two opposite corners each
    kYXPrimitiveEllipses = 4,    // outline; corners of the bounding rectangle
    kYXPrimitiveFilledEllipses = 5,
    kYXPrimitiveTriangles = 6,   // three points each
    kYXPrimitiveQuads = 7,       // four points each
    kYXPrimitivePolygon = 8,     // all points, one convex polygon
};

// What an engine answers DrawPrimitive with.
enum eYXEngineAnswer : int32_t {
    kYXEngineDrew = 0,
    kYXEngineWantsPolygons = 1,
    kYXEngineWantsSpans = 2,
};

struct sYXPoint {
    int32_t x;
    int32_t y;
};

// The six words that describe a locked target: pixel address, pitch in
// bytes, width, height, colour type, bytes per pixel.
typedef nYXDrawSoftRender::sBufferDesc sYXTargetDescription;

class cIYXDrawContextEngine : public cIYXUnknown {
public:
    // False when the object is no target this engine can draw into.
    virtual bool SetTarget(cIYXUnknown* target) = 0;
    virtual void ReleaseTarget() = 0;
    virtual void GetTargetRect(sYXRect* out) = 0;
    virtual void SetClipRect(const sYXRect& rect) = 0;
    virtual void SetColors(int32_t first, int32_t count, const uint32_t* argb) = 0;
    virtual void SetBlendMode(int32_t mode) = 0;
    virtual void SetPremultipliedAlpha(bool premultiplied) = 0;
    virtual void SetModulate(bool modulate) = 0;
    virtual void SetAntiAlias(bool antiAlias) = 0;
    virtual void SetPenWidth(float width) = 0;
    // Twelve floats: the four channels (blue, green, red, alpha; 1.0 is
    // full) at (x, y), their change per pixel in x, then in y. Null turns
    // the gradient off.
    virtual void SetGradient(const float* gradient, float x, float y) = 0;
    // True asks the context to clip drawing to *bounds, where the image
    // lands.
    virtual bool SetImage(cIYXUnknown* image, float x, float y, float scaleX, float scaleY, sYXRect* bounds) = 0;
    virtual void ClearImageSourceRect() = 0;
    virtual void SetImageSourceRect(const sYXRect& rect) = 0;
    virtual void Flush() = 0;
    virtual void Suspend() = 0;
    virtual void Resume() = 0;
    virtual bool LockTarget(sYXTargetDescription* out, bool readOnly) = 0;
    virtual void UnlockTarget() = 0;
    // An eYXEngineAnswer.
    virtual int32_t DrawPrimitive(int32_t type, const float* xy, int32_t count) = 0;
    // Each span two words, (y << 16) + x0 and (y << 16) + x1, x1 exclusive,
    // already inside the clip.
    virtual void FillSpans(const uint32_t* spans, int32_t spanCount) = 0;

protected:
    ~cIYXDrawContextEngine() = default;
};

JB_INTERFACE_ID(cIYXDrawContextEngine);

class cIYXDrawContextEngineFactory : public cIYXUnknown {
public:
    // Stores a new engine with one reference in *out when the factory can
    // draw into the target; false leaves *out untouched.
    virtual bool CreateEngine(cIYXUnknown* target, cIYXDrawContextEngine** out) = 0;

protected:
    ~cIYXDrawContextEngineFactory() = default;
};

JB_INTERFACE_ID(cIYXDrawContextEngineFactory);

class cIYXDrawContext : public cIYXUnknown {
public:
    virtual void PushTransform() = 0;
    virtual void ResetClip() = 0;
    // r is moved by the origin (truncated) first.
    virtual void IntersectClip(const sYXRect& r) = 0;
    virtual void IntersectClipAbsolute(const sYXRect& r) = 0;
    virtual void OffsetOrigin(const sYXPoint& p) = 0;
    virtual void SetOrigin(const sYXPoint& p) = 0;
    virtual void PopTransform() = 0;
    virtual void PushState() = 0;
    virtual void PopState() = 0;
    virtual sYXRect GetDefaultClip() = 0;
    virtual sYXRect GetClip() = 0;
    virtual sYXPoint GetOrigin() = 0;
    virtual int32_t GetTransformDepth() = 0;
    virtual bool HasTarget() = 0;
    virtual void SetTarget(cIYXBuffer* target) = 0;
    // No reference added.
    virtual cIYXDrawContextEngine* GetEngine() = 0;
    virtual void ResetState() = 0;
    virtual void SetColor(uint32_t argb) = 0;
    virtual void SetColorAt(int32_t index, uint32_t argb) = 0;
    virtual void SetBlendMode(int32_t mode) = 0;
    virtual void SetPremultipliedAlpha(bool premultiplied) = 0;
    virtual void SetModulate(bool modulate) = 0;
    virtual void SetAntiAlias(bool antiAlias) = 0;
    virtual void SetPenWidth(float width) = 0;
    virtual void ClearGradient() = 0;
    virtual void SetGradient(const float* gradient, float x, float y) = 0;
    virtual void ClearImage() = 0;
    virtual void SetImage(cIYXUnknown* image, float x, float y, float scaleX, float scaleY) = 0;
    virtual void ClearImageSourceRect() = 0;
    virtual void SetImageSourceRect(const sYXRect& r) = 0;
    virtual void FillClip() = 0;
    virtual void DrawPoint(int32_t x, int32_t y) = 0;
    virtual void DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1) = 0;
    virtual void FillRect(const sYXRect& r) = 0;
    virtual void FillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    virtual void FillOval(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    virtual void StretchImage(cIYXUnknown* image, const sYXRect& src, const sYXRect& dst) = 0;
    virtual void TileImage(cIYXUnknown* image, const sYXRect& src, const sYXRect& dst, int32_t dx, int32_t dy) = 0;
    virtual void Flush() = 0;
    virtual bool IsSuspended() = 0;
    virtual void Suspend() = 0;
    virtual void Resume() = 0;
    // Points in context coordinates.
    virtual void DrawPrimitive(int32_t type, const float* xy, int32_t count) = 0;
    // Points in target coordinates.
    virtual void DrawPrimitiveAbsolute(int32_t type, const float* xy, int32_t count) = 0;
    virtual bool LockTarget(sYXTargetDescription* out, bool readOnly) = 0;
    virtual void UnlockTarget() = 0;

protected:
    ~cIYXDrawContext() = default;
};

JB_INTERFACE_ID(cIYXDrawContext);

class cIYXDrawSystem : public cIYXUnknown {
public:
    // Tried before every factory added earlier.
    virtual void AddEngineFactory(cIYXDrawContextEngineFactory* factory) = 0;
    virtual bool CreateEngine(cIYXUnknown* target, cIYXDrawContextEngine** out) = 0;
    // A new buffer of the size and colour type, drawn through a draw
    // context; *out gets one reference.
    virtual bool CreateDrawContextBuffer(cIYXBuffer** out, int32_t width, int32_t height, int32_t colorType) = 0;
    virtual bool ConvertPixels(void* dst, int32_t dstPitch, int32_t dstType, const void* src, int32_t srcPitch,
                               int32_t srcType, int32_t width, int32_t height, const uint32_t* colorKey) = 0;
    virtual void SetTransientBudget(int32_t bytes) = 0;
    virtual int32_t GetTransientBudget() = 0;
    // Registered objects are not referenced: each unregisters itself
    // before it goes.
    virtual void RegisterTransientBuffer(cIYXTransientBuffer* buffer) = 0;
    virtual void UnregisterTransientBuffer(cIYXTransientBuffer* buffer) = 0;
    virtual void RegisterHardwareCache(cIYXBufferHardwareCache* cache) = 0;
    virtual void UnregisterHardwareCache(cIYXBufferHardwareCache* cache) = 0;
    // Drops the pixels of buffers unused for minAge ticks, costliest first,
    // until the loaded transient pixels fit the budget.
    virtual void PurgeTransientBuffers(int32_t minAge) = 0;
    virtual void ReleaseAllCaches() = 0;
    virtual int32_t GetTickCount() = 0;
    virtual void GetHardwareCacheStats(int32_t* count, int32_t* bytes) = 0;
    virtual void GetTransientBufferStats(int32_t* total, int32_t* loaded, int32_t* bytes) = 0;
    virtual int32_t Reserved() = 0;
    virtual void SetHardwareBlending(bool blending) = 0;
    virtual bool GetHardwareBlending() = 0;

protected:
    ~cIYXDrawSystem() = default;
};

JB_INTERFACE_ID(cIYXDrawSystem);

class cIYXDrawContextAsBuffer : public cIYXUnknown {
public:
    // No reference added.
    virtual cIYXBuffer* AsBuffer() = 0;
    // No reference added. Attaches the buffer, suspended, when the context
    // has no target.
    virtual cIYXDrawContext* GetDrawContext() = 0;
    // Locks for writing and answers the context to draw with.
    virtual cIYXDrawContext* BeginDraw() = 0;
    virtual void EndDraw() = 0;
    virtual void Init(cIYXDrawContext* context, cIYXBuffer* buffer) = 0;
    virtual void Refresh() = 0;
    virtual void SetColorFromShader(cIYXUnknown* object) = 0;

protected:
    ~cIYXDrawContextAsBuffer() = default;
};

JB_INTERFACE_ID(cIYXDrawContextAsBuffer);
