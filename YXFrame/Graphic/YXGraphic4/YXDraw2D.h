#pragma once

// The 2-D drawing service and its drawer: brushes, coordinate spaces with
// clipping, lines, rectangles and polygons, and images kept in texture
// pages and counted by index.
//
// Header only and pure virtual. Points, sizes and rectangles are signed
// 32-bit pixels in the current coordinate space unless a float is named;
// rectangles are (left, top, right, bottom).

#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Dranny/Events/YXBehavior.h"
#include "YXFrame/Dranny/Events/YXBehaviorAttributes.h"
#include "YXFrame/Graphic/YXGraphic4/YXPixelFormat.h"
#include "mac/include/Win32UserTypes.h"

#include <cstdint>

namespace nYXGraphic4 {

class cIBrush;

constexpr uint32_t kServiceID_cDraw2DSystemService = 0x89027355;
constexpr uint32_t kIID_cIDraw2DSystemService = 0x4C9282F2;
constexpr uint32_t kIID_cIDraw2D = 0xBA25716F;

class cIDraw2D : public nYXEvent::cIAbstractBehaviorType {
public:
    typedef cIDraw2DAttributes cAttributes;

    virtual void SetBrush(cIBrush* brush) = 0;
    virtual void PushCoordSpace(int32_t x, int32_t y, const RECT& clip, bool relative, float depth) = 0;
    virtual void PushOrigin(int32_t x, int32_t y, bool relative, float depth) = 0;
    virtual void PushClipRect(const RECT& clip, bool relative, float depth) = 0;
    virtual void PopCoordSpace() = 0;
    virtual void DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, float width) = 0;
    virtual void FillRect(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual void FillTriangle(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
    virtual void FillQuad(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                          int32_t y3) = 0;
    // Mode 0 to 3.
    virtual void SetImageBlendMode(uint32_t mode, float alpha) = 0;
    // Images are indices; -1 is no image.
    virtual void DrawImage(int32_t x, int32_t y, int32_t image) = 0;
    virtual void DrawImagePart(int32_t x, int32_t y, int32_t image, const RECT& source) = 0;
    virtual void DrawImageStretched(const RECT& destination, int32_t image) = 0;
    virtual void DrawImagePartStretched(const RECT& destination, int32_t image, const RECT& source) = 0;
    virtual int32_t CreateImage(uint32_t width, uint32_t height, uint32_t bitsPerPixel, uint32_t alphaBits) = 0;
    virtual void SetImagePixels(int32_t image, const void* pixels, const cIPixelFormat* format, uint32_t width,
                                uint32_t height, uint32_t pitch, const cColorARGBPacked* colorKey) = 0;
    virtual void RepackImages() = 0;
    virtual void Update() = 0;
    virtual void AddRefImage(int32_t image) = 0;
    virtual void ReleaseImage(int32_t image) = 0;
    virtual void SetBaseState() = 0;
    virtual bool LockGeometry(uint32_t vertexCount, uint32_t indexCount, float** positions, uint32_t** colors,
                              float** textureCoordinates, uint16_t** indices) = 0;
    virtual void DrawGeometry() = 0;
    virtual uint32_t GetCoordSpaceDepth() = 0;
    virtual POINT GetOrigin() = 0;
    virtual RECT GetClipRect() = 0;
    // No reference is added.
    virtual cIBrush* GetBrush() = 0;
    virtual void GetImageInfo(int32_t image, uint32_t& width, uint32_t& height, const cIPixelFormat*& format) = 0;

protected:
    ~cIDraw2D() = default;
};

class cIDraw2DSystemService : public cIYXSystemService {
public:
    // No reference is added; null before the service's Init.
    virtual cIDraw2D* GetDraw2D() = 0;

protected:
    ~cIDraw2DSystemService() = default;
};

JB_INTERFACE_ID(cIDraw2D);
JB_INTERFACE_ID(cIDraw2DSystemService);

} // namespace nYXGraphic4
