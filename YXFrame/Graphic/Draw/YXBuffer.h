#pragma once

// The pixel buffer: a rectangle of pixels in one colour type, with its own
// simple drawing (fills, lines, pixel access, copies between colour types
// with an optional colour key), a colour key, a tint and a link to the
// texture the graphics layer keeps for it. Windows keep their pixels in
// buffers, draw contexts and fonts draw into them.
//
// Buffers are used on the thread that draws; nothing here locks.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Graphic/Draw/YXBufferInterfaces.h"

#include <cstdint>

class cYXBuffer : public cJBUnknownT<cJBCountPlain, cIYXBuffer, cIYXBufferShader, cIYXAggregate> {
public:
    // Empty: colour type 3 (the 16-bit display format), 16 bits per pixel,
    // no pixels.
    cYXBuffer();
    cYXBuffer(const cYXBuffer&) = delete;
    cYXBuffer& operator=(const cYXBuffer&) = delete;

    // With an outer object set, the buffer's identity and lifetime are the
    // outer object's, so the three calls go to it; this is why the class
    // answers them itself. Without one they are the plain count's, and
    // QueryInterface is InnerQueryInterface.
    bool QueryInterface(uint32_t iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    // cIYXBuffer
    bool Init(int32_t width, int32_t height, int32_t colorType, int32_t bitsPerPixel) override;
    bool Shutdown() override;
    bool Reset() override;
    bool Lock(uint32_t flags) override;
    bool Unlock(uint32_t flags) override;
    bool IsLocked() override;
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    const sYXRect* GetRectRef() override;
    void GetRect(sYXRect* out) override;
    int32_t GetMemorySize() override;
    sYXColorType GetColorType() override;
    void GetColorTypeAndBits(int32_t out[2]) override;
    int32_t GetBitsPerPixel() override;
    int32_t GetBytesPerPixel() override;
    bool Fill(uint32_t pixel, const sYXRect* rect, const sYXRect* clip) override;
    bool FillRect(uint32_t pixel, int32_t left, int32_t top, int32_t right, int32_t bottom,
                  const sYXRect* clip) override;
    bool FillAll(uint32_t pixel, const sYXRect* clip) override;
    uint32_t GetPixel(int32_t x, int32_t y) override;
    void SetPixel(int32_t x, int32_t y, uint32_t pixel) override;
    void SetColorKey(uint32_t pixel) override;
    bool HasColorKey() override;
    bool IsColorKeyPixel(uint32_t x, uint32_t y) override;
    bool GetColorKey(uint32_t* out) override;
    void ClearColorKey() override;
    bool DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t pixel, int32_t thickness) override;
    bool Blit(cIYXBuffer* src, const sYXRect& srcRect, const sYXRect& dst, const sYXRect* clip) override;
    uint32_t MapRGB(uint8_t r, uint8_t g, uint8_t b) override;
    bool UnmapRGB(uint32_t pixel, uint8_t* r, uint8_t* g, uint8_t* b) override;
    uint32_t MapRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a) override;
    bool UnmapRGBA(uint32_t pixel, uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a) override;
    void* GetBits() override;
    int32_t GetPitch() override;
    int32_t GetModificationCount() override;
    cIYXBufferHardwareCache* GetHardwareCache() override;
    bool SetHardwareCache(cIYXBufferHardwareCache* cache) override;
    bool IsInitialized() override;

    // cIYXBufferShader
    bool SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) override;
    bool GetColor(uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a) override;

    // cIYXAggregate. Ids 1 and kIID_cIYXBuffer give the buffer,
    // kIID_cIYXBufferShader its tint, kIID_cIYXAggregate this interface;
    // every answer adds a reference through AddRef.
    bool InnerQueryInterface(uint32_t iid, void** out) override;
    void SetOuter(cIYXUnknown* outer) override;
    cIYXUnknown* GetOuter() override;

    // Moves the edges of dst that lie outside dstBounds' rectangle, then
    // outside clip when given, and the same edges of src with them. False as
    // soon as dst is empty.
    virtual bool ClipBlitRects(cIYXBuffer* dstBounds, sYXRect* src, sYXRect* dst, const sYXRect* clip);
    virtual bool SetShaderColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    virtual bool GetShaderColor(uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a);
    // AllocatePixels; on failure no pixels and false.
    virtual bool Allocate();
    // Resolves the display colour types and allocates pitch x height bytes
    // (not cleared). False, with the pitch and pixels as they were, when the
    // storage would not fit the 32-bit sizes the buffer reports or cannot be
    // had.
    virtual bool AllocatePixels();
    virtual bool FreePixels();
    // The display colour types (1 and 3) become the display's format: from
    // the graphic system's display pixel format when it offers one (type 9
    // above 16 bits per pixel, else 7), else the graphic system's screen
    // colour type; without a graphic system RGB565 (5) with 16 bits.
    virtual void ResolveColorType();
    // Copies without clipping: src is locked for reading around the copy,
    // this buffer is not (callers hold it). True even when nothing could be
    // copied.
    virtual bool BlitRaw(cIYXBuffer* src, const sYXRect& srcRect, const sYXRect& dstRect);

protected:
    ~cYXBuffer() override;

    // Flag bit of mFlags: the colour key is on.
    static constexpr uint32_t kFlagColorKey = 2;

    uint8_t* PixelAddress(int32_t x, int32_t y) const;

    bool mInitialized = false;
    int32_t mColorType = kYXColorTypeDisplay16;
    int32_t mBitsPerPixel = 16;
    sYXRect mRect = {0, 0, 0, 0};
    uint32_t mColorKey = 0;
    uint32_t mFlags = 0;
    int32_t mModificationCount = 0;
    uint8_t mShaderColor[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    int16_t mLockCount = 0;
    uint8_t mPixelSize = 0;
    uint8_t* mBits = nullptr;
    int32_t mPitch = 0;
    uint32_t mLockFlags = 0;
    cJBAutoRefCount<cIYXBufferHardwareCache> mHardwareCache;
    cIYXUnknown* mOuter = nullptr;

private:
    void TellHardwareCache();
    void DrawThickPoint(int32_t x, int32_t y, int32_t thickness, bool leftward, bool upward, uint32_t pixel);
};
