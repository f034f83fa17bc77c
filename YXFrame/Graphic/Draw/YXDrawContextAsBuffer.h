#pragma once

// A buffer drawn through a draw context: it wraps a context and the buffer
// the context draws into and presents both as one pixel buffer. Fills,
// lines, pixels and copies become draw-context calls (so they obey the
// context's origin and clip), and Lock hands out the context's direct pixel
// access. While unlocked the context is normally detached or suspended, so
// the buffer underneath is free for others.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Graphic/Draw/YXDrawInterfaces.h"

#include <cstdint>

class cYXDrawContextAsBuffer
    : public cJBUnknownT<cJBCountPlain, cIYXBuffer, cIYXBufferShader, cIYXDrawContextAsBuffer> {
public:
    cYXDrawContextAsBuffer();
    cYXDrawContextAsBuffer(const cYXDrawContextAsBuffer&) = delete;
    cYXDrawContextAsBuffer& operator=(const cYXDrawContextAsBuffer&) = delete;

    // cIYXBuffer. The object cannot allocate pixels of its own: Init fails.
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
    // Reads through the held direct access while the object is locked;
    // otherwise asks for read-only access for the one read.
    uint32_t GetPixel(int32_t x, int32_t y) override;
    void SetPixel(int32_t x, int32_t y, uint32_t pixel) override;
    void SetColorKey(uint32_t pixel) override;
    bool HasColorKey() override;
    bool IsColorKeyPixel(uint32_t x, uint32_t y) override;
    bool GetColorKey(uint32_t* out) override;
    void ClearColorKey() override;
    // A thick vertical or horizontal line is a filled rectangle.
    bool DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t pixel, int32_t width) override;
    // Only the left and top of srcRect count: the copy has dst's size, at
    // scale 1.
    bool Blit(cIYXBuffer* src, const sYXRect& srcRect, const sYXRect& dst, const sYXRect* clip) override;
    uint32_t MapRGB(uint8_t r, uint8_t g, uint8_t b) override;
    bool UnmapRGB(uint32_t pixel, uint8_t* r, uint8_t* g, uint8_t* b) override;
    // Not supported: 0 and false.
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

    // cIYXDrawContextAsBuffer
    cIYXBuffer* AsBuffer() override;
    cIYXDrawContext* GetDrawContext() override;
    cIYXDrawContext* BeginDraw() override;
    void EndDraw() override;
    void Init(cIYXDrawContext* context, cIYXBuffer* buffer) override;
    void Refresh() override;
    void SetColorFromShader(cIYXUnknown* object) override;

    // The ARGB colour of a native pixel of the stored colour type, opaque.
    uint32_t PixelToARGB(uint32_t pixel) const;

protected:
    ~cYXDrawContextAsBuffer() override;
    // Ids the object does not answer are asked of the buffer underneath.
    bool QueryOtherInterface(uint32_t iid, void** out) override;

private:
    bool FillThroughContext(uint32_t pixel, const sYXRect& rect, const sYXRect* clip);
    uint32_t ReadPixel(const sYXTargetDescription& description, int32_t x, int32_t y) const;

    cJBAutoRefCount<cIYXDrawContext> mContext;
    cJBAutoRefCount<cIYXBuffer> mBuffer;
    cJBAutoRefCount<cIYXBufferShader> mShader;
    sYXRect mRect = {0, 0, 0, 0};
    int32_t mColorType = 0;
    int32_t mLockCount = 0;
    sYXTargetDescription mDescription = {nullptr, 0, 0, 0, 1, 0};
    // Red, green, blue, alpha from the low byte up; 0xFFFFFFFF is none.
    uint32_t mShaderColor = 0xFFFFFFFF;
    bool mColorKeyOn = false;
    bool mResuspend = false;
};
