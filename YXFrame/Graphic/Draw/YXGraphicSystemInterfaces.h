#pragma once

// What the drawing classes ask of the graphics layer's graphic system, a
// service of a module above them that they reach through the framework by
// its service id. A buffer of a display colour type asks it for the
// display's format when it gets its pixels; the draw system asks it for the
// buffers it draws through a draw context.

#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Graphic/Draw/YXDrawTypes.h"

#include <cstdint>

constexpr uint32_t kYXGraphicSystemServiceID = 0xC416025C;
constexpr uint32_t kIID_cIYXGraphicSystem = 0x0073283C;
constexpr uint32_t kIID_cIYXDisplayPixelFormat = 0xC47B747C;

class cIYXBuffer;
class cIYXCanvas;
class cIYXString;

// The screen's size and depth.
struct sYXScreenMode {
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;
};

// How the graphic system sets up the game window: the client size, the
// least bits per pixel, and four words kept for others.
struct sYXGraphicConfiguration {
    uint32_t width;
    uint32_t height;
    uint32_t minBitsPerPixel;
    uint32_t reserved[4];
};

class cIYXGraphicSystem : public cIYXUnknown {
public:
    // A new empty buffer with one reference for the caller; false when
    // none can be made.
    virtual bool CreateBuffer(cIYXBuffer** out) = 0;
    // The colour type and bits per pixel of the buffer the screen is drawn
    // into.
    virtual sYXColorType GetScreenColorType() = 0;
    // A colour of the display's pixel format from 8-bit components.
    virtual void MapColor(uint32_t* out, uint8_t red, uint8_t green, uint8_t blue) = 0;
    // The components of a display colour; false when the screen's format
    // has none.
    virtual bool UnmapColor(uint32_t pixel, uint8_t* red, uint8_t* green, uint8_t* blue) = 0;

    // The screen and the game window. A graphic system without them keeps
    // these answers.

    // An image object (a framework buffer) asked for iid.
    virtual bool CreateImage(uint32_t iid, void** out)
    {
        (void)iid;
        *out = nullptr;
        return false;
    }
    // The buffer framework drawing targets; no reference added.
    virtual cIYXBuffer* GetScreenBuffer() { return nullptr; }
    virtual sYXScreenMode GetScreenMode() { return sYXScreenMode{0, 0, 0}; }
    virtual bool IsFullScreen() { return false; }
    virtual bool SuspendPainting() { return false; }
    // True while painting stays suspended.
    virtual bool ResumePainting() { return false; }
    virtual bool IsPaintingSuspended() { return false; }
    // A modal message box with painting suspended around it; its answer.
    virtual int32_t ShowMessageBox(const cIYXString& text, const cIYXString& caption)
    {
        (void)text;
        (void)caption;
        return 0;
    }
    // The cursor in the game window's client coordinates.
    virtual bool GetCursorPosition(int32_t* x, int32_t* y)
    {
        *x = *y = 0;
        return false;
    }
    virtual uint32_t MapColorValue(uint8_t red, uint8_t green, uint8_t blue)
    {
        uint32_t pixel = 0;
        MapColor(&pixel, red, green, blue);
        return pixel;
    }
    // Taken by the next Init.
    virtual void SetConfiguration(const sYXGraphicConfiguration& configuration) { (void)configuration; }
    virtual void SetWindowed(bool windowed) { (void)windowed; }

    // The window system's needs. A graphic system that has no canvas and
    // draws no cursor of its own keeps these answers.

    // The canvas, without a reference added; null when there is none.
    virtual cIYXCanvas* GetCanvas() { return nullptr; }
    // The surface the screen is drawn into, without a reference added; null
    // when there is none.
    virtual cIYXBuffer* GetScreenSurface() { return nullptr; }
    // True while the platform's own cursors are shown, false while the
    // graphic system draws its cursor image itself.
    virtual bool UsesPlatformCursors() { return true; }
    // The image of the cursor the graphic system draws, with its hot spot.
    virtual bool SetCursorImage(cIYXBuffer* image, int32_t hotX, int32_t hotY)
    {
        (void)image;
        (void)hotX;
        (void)hotY;
        return false;
    }
    // Shows or hides the cursor the graphic system draws.
    virtual bool ShowCursor(bool show)
    {
        (void)show;
        return false;
    }
    // The description of the display: three words, the first its width.
    // A graphic system that knows nothing of the display answers zeros.
    virtual void GetDisplayDescription(uint32_t out[3])
    {
        out[0] = 0;
        out[1] = 0;
        out[2] = 0;
    }
    // A display pixel as 8-bit components.
    virtual void PixelToRGB(uint32_t pixel, uint8_t* red, uint8_t* green, uint8_t* blue)
    {
        UnmapColor(pixel, red, green, blue);
    }

protected:
    ~cIYXGraphicSystem() = default;
};

JB_INTERFACE_ID(cIYXGraphicSystem);

// The display's pixel format, which a graphic system answers when it knows
// it.
class cIYXDisplayPixelFormat : public cIYXUnknown {
public:
    virtual int32_t GetDisplayBitsPerPixel() = 0;

protected:
    ~cIYXDisplayPixelFormat() = default;
};

JB_INTERFACE_ID(cIYXDisplayPixelFormat);
