#pragma once

// The interfaces of pixel buffers: the buffer itself, its tint, its
// aggregation, the transient buffer whose pixels come and go, the hook that
// supplies them, and the texture cache the graphics layer keeps for a buffer.

#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Graphic/Draw/YXDrawTypes.h"

#include <cstdint>

constexpr uint32_t kIID_cIYXBuffer = 0x20732180;
constexpr uint32_t kIID_cIYXBufferShader = 0x86D72B57;
constexpr uint32_t kIID_cIYXAggregate = 303;
constexpr uint32_t kIID_cIYXTransientBuffer = 0x8CF55D38;
constexpr uint32_t kIID_cIYXTransientBufferHook = 0x8CF55D46;
constexpr uint32_t kIID_cIYXBufferHardwareCache = 0x0C99579D;

constexpr uint32_t kCLSID_cYXBuffer = 0xC470D325;
constexpr uint32_t kCLSID_cYXTransientBuffer = 0x6CF55D22;

// Lock flags: reading, writing (counts as a modification of the pixels), and
// the drawing engines' read-and-write lock.
constexpr uint32_t kYXBufferLockRead = 0x40;
constexpr uint32_t kYXBufferLockWrite = 0x8000;
constexpr uint32_t kYXBufferLockDraw = 0x8040;

class cIYXBufferHardwareCache;

// A rectangle of pixels in one colour type. Pixel (x, y) lies at
// GetBits() + y * GetPitch() + x * GetBytesPerPixel(). Pixel access and
// rectangle copies do not check coordinates: callers keep them inside the
// buffers and hold the pixels locked.
class cIYXBuffer : public cIYXUnknown {
public:
    // Only on a buffer not yet initialised, with a width and height above 0:
    // stores the size and type and allocates the pixels. False, with nothing
    // changed, otherwise or when the pixels cannot be had.
    virtual bool Init(int32_t width, int32_t height, int32_t colorType, int32_t bitsPerPixel) = 0;
    // Frees the pixels; size and type stay. True.
    virtual bool Shutdown() = 0;
    virtual bool Reset() = 0;
    // False without pixels. Flag kYXBufferLockWrite counts as a modification.
    virtual bool Lock(uint32_t flags) = 0;
    virtual bool Unlock(uint32_t flags) = 0;
    virtual bool IsLocked() = 0;
    virtual int32_t GetWidth() = 0;
    virtual int32_t GetHeight() = 0;
    // Always (0, 0, width, height).
    virtual const sYXRect* GetRectRef() = 0;
    virtual void GetRect(sYXRect* out) = 0;
    // 0 without pixels; else the width rounded up to 4 pixels, times the
    // bytes per pixel, times the height.
    virtual int32_t GetMemorySize() = 0;
    virtual sYXColorType GetColorType() = 0;
    // out[0] the colour type, out[1] the bits per pixel.
    virtual void GetColorTypeAndBits(int32_t out[2]) = 0;
    virtual int32_t GetBitsPerPixel() = 0;
    virtual int32_t GetBytesPerPixel() = 0;
    // Fills the rectangle, clipped to the buffer and to clip when given;
    // false when nothing is left to fill or there are no pixels.
    virtual bool Fill(uint32_t pixel, const sYXRect* rect, const sYXRect* clip) = 0;
    virtual bool FillRect(uint32_t pixel, int32_t left, int32_t top, int32_t right, int32_t bottom,
                          const sYXRect* clip) = 0;
    virtual bool FillAll(uint32_t pixel, const sYXRect* clip) = 0;
    virtual uint32_t GetPixel(int32_t x, int32_t y) = 0;
    virtual void SetPixel(int32_t x, int32_t y, uint32_t pixel) = 0;
    virtual void SetColorKey(uint32_t pixel) = 0;
    virtual bool HasColorKey() = 0;
    // Whether the pixel inside the buffer equals the key under the colour
    // type's key mask; false without a key.
    virtual bool IsColorKeyPixel(uint32_t x, uint32_t y) = 0;
    virtual bool GetColorKey(uint32_t* out) = 0;
    virtual void ClearColorKey() = 0;
    // A line from (x0, y0) to (x1, y1), both ends included, thickness pixels
    // thick, clipped to the buffer.
    virtual bool DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t pixel, int32_t thickness) = 0;
    // Copies srcRect of src, converted to this buffer's colour type and
    // skipping src's colour key, to dst's left and top, clipped to both
    // buffers and to clip when given. False when nothing is left to copy.
    virtual bool Blit(cIYXBuffer* src, const sYXRect& srcRect, const sYXRect& dst, const sYXRect* clip) = 0;
    // The native value of an opaque colour; 0 for types without a layout.
    virtual uint32_t MapRGB(uint8_t r, uint8_t g, uint8_t b) = 0;
    // False, outputs untouched, for types outside 4 to 9.
    virtual bool UnmapRGB(uint32_t pixel, uint8_t* r, uint8_t* g, uint8_t* b) = 0;
    virtual uint32_t MapRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a) = 0;
    virtual bool UnmapRGBA(uint32_t pixel, uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a) = 0;
    virtual void* GetBits() = 0;
    virtual int32_t GetPitch() = 0;
    virtual int32_t GetModificationCount() = 0;
    // No reference added.
    virtual cIYXBufferHardwareCache* GetHardwareCache() = 0;
    // Drops the current cache; keeps the new one, with a reference, when it
    // accepts this buffer, and answers whether it did.
    virtual bool SetHardwareCache(cIYXBufferHardwareCache* cache) = 0;
    virtual bool IsInitialized() = 0;

protected:
    ~cIYXBuffer() = default;
};

JB_INTERFACE_ID(cIYXBuffer);

// The tint a buffer is drawn with: windows set (255, 255, 255, alpha) to
// draw their buffer translucently. All four 0xFF means no tint.
class cIYXBufferShader : public cIYXUnknown {
public:
    virtual bool SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) = 0;
    // False when there is no tint.
    virtual bool GetColor(uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a) = 0;

protected:
    ~cIYXBufferShader() = default;
};

JB_INTERFACE_ID(cIYXBufferShader);

// An object that can live inside another: with an outer object set, its
// identity and lifetime are the outer object's.
class cIYXAggregate : public cIYXUnknown {
public:
    // The object's own interfaces, whatever the outer object answers.
    virtual bool InnerQueryInterface(uint32_t iid, void** out) = 0;
    // No reference is held to the outer object.
    virtual void SetOuter(cIYXUnknown* outer) = 0;
    virtual cIYXUnknown* GetOuter() = 0;

protected:
    ~cIYXAggregate() = default;
};

JB_INTERFACE_ID(cIYXAggregate);

class cIYXTransientBufferHook;

// A buffer whose pixels come from elsewhere on demand: its hook loads them
// when the buffer is locked and unloads them when memory is reclaimed.
class cIYXTransientBuffer : public cIYXUnknown {
public:
    // The same object as a buffer; no reference added.
    virtual cIYXBuffer* GetBuffer() = 0;
    // Attaches pixels the buffer does not own, kept alive by owner (held);
    // null bits leave the buffer with its size and type but no pixels.
    virtual void SetPixels(void* bits, int32_t pitch, int32_t width, int32_t height, int32_t colorType,
                           cIYXUnknown* owner) = 0;
    // Has the hook unload attached pixels.
    virtual void ReleasePixels() = 0;
    // Has the hook load the pixels unless the buffer has them; answers
    // whether it has them now.
    virtual bool EnsureLoaded() = 0;
    // The hook is held and told of its attachment and detachment.
    virtual void SetHook(cIYXTransientBufferHook* hook) = 0;
    virtual cIYXTransientBufferHook* GetHook() = 0;
    // How many locks the buffer has been asked for.
    virtual int32_t GetAccessCount() = 0;

protected:
    ~cIYXTransientBuffer() = default;
};

JB_INTERFACE_ID(cIYXTransientBuffer);

class cIYXTransientBufferHook : public cIYXUnknown {
public:
    virtual void OnAttach(cIYXTransientBuffer* buffer) = 0;
    virtual void OnDetach(cIYXTransientBuffer* buffer) = 0;
    // Hands the buffer its pixels through SetPixels; answers whether it did.
    virtual bool Load(cIYXTransientBuffer* buffer) = 0;
    // Takes the pixels back: SetPixels with null bits.
    virtual void Unload(cIYXTransientBuffer* buffer) = 0;

protected:
    ~cIYXTransientBufferHook() = default;
};

JB_INTERFACE_ID(cIYXTransientBufferHook);

// The texture the graphics layer keeps for one buffer.
class cIYXBufferHardwareCache : public cIYXUnknown {
public:
    // Takes the buffer; answers whether it accepted it.
    virtual bool Attach(cIYXBuffer* buffer) = 0;
    virtual void Detach() = 0;
    virtual bool Refresh(uint32_t count) = 0;
    // Lets the texture go.
    virtual void DropImage() = 0;
    virtual cIYXBuffer* GetBuffer() = 0;
    virtual bool IsDirty() = 0;
    // The buffer's pixels or colour key changed.
    virtual void MarkDirty() = 0;
    virtual bool HasImage() = 0;
    virtual bool Prepare(uint32_t count) = 0;
    // The count given to the last Prepare.
    virtual uint32_t GetLastUse() = 0;

protected:
    ~cIYXBufferHardwareCache() = default;
};

JB_INTERFACE_ID(cIYXBufferHardwareCache);
