#pragma once

// The pixel-format interfaces of the graphics layer. The layer never passes
// raw Direct3D format codes between its users: it passes pointers to
// immutable format objects, one per format, compared by pointer.
//
// Header only and pure virtual, so that code below the graphics layer can
// include it without linking the layer.

#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Base/YXColorPacked.h"
#include "YXFrame/Dranny/Events/YXIterator.h"

#include <cstdint>

namespace nYXGraphic4 {

constexpr uint32_t kIID_cIPixelFormat = 0xBAC3896F;
constexpr uint32_t kIID_cIPixelFormatUnknown = 0x5B672736;
constexpr uint32_t kIID_cIPixelFormatRGBColorSpace = 0x4C96818D;
constexpr uint32_t kIID_cIPixelFormatARGB = 0x9AC38991;
constexpr uint32_t kIID_cIPixelFormatAlphaLuminance = 0x2CB4C095;
constexpr uint32_t kIID_cIPixelFormatABGRFloat = 0x2B3F3457;
constexpr uint32_t kIID_cIPixelFormatDXT = 0xBAC3F24F;
constexpr uint32_t kIID_cIPixelFormatYUV = 0x9AC3899E;
constexpr uint32_t kIID_cIPixelFormatDepthStencil = 0x5AC389B6;
constexpr uint32_t kIID_cIPixelFormatsManager = 0xDAC38A6F;
constexpr uint32_t kIID_cIPixelFormatIterator = 0x3B6739F5;

// The class id of the iterator the class registry makes.
constexpr uint32_t kCLSID_cPixelFormatIterator = 0xBB782354;

// One Direct3D 9 surface format. The family's interface id is also what the
// format reports as its kind.
class cIPixelFormat : public cIYXUnknown {
public:
    // The D3DFORMAT value; 0 for the unknown format.
    virtual uint32_t GetID() const = 0;
    virtual const char* GetName() const = 0;
    virtual uint32_t GetInterfaceID() const = 0;
    virtual uint32_t GetBitsPerPixel() const = 0;
    // Pixel rows per block row (4 for block-compressed formats).
    virtual uint32_t GetBlockHeight() const = 0;
    // Pixels per block.
    virtual uint32_t GetBlockWidth() const = 0;
    // Bytes per row of blocks for a width in pixels.
    virtual uint32_t GetRowBytes(uint32_t width) const = 0;
    // True when this format sorts before other; with ignoreID two formats of
    // the same layout are equal.
    virtual bool Less(const cIPixelFormat* other, bool ignoreID) const = 0;

protected:
    ~cIPixelFormat() = default;
};

class cIPixelFormatUnknown : public cIPixelFormat {
protected:
    ~cIPixelFormatUnknown() = default;
};

class cIPixelFormatRGBColorSpace : public cIPixelFormat {
public:
    virtual int32_t GetAlphaBits() const = 0;
    virtual int32_t GetRedBits() const = 0;
    virtual int32_t GetGreenBits() const = 0;
    virtual int32_t GetBlueBits() const = 0;

protected:
    ~cIPixelFormatRGBColorSpace() = default;
};

class cIPixelFormatARGB : public cIPixelFormatRGBColorSpace {
public:
    // Bits per pixel minus the four channel widths.
    virtual int32_t GetXBits() const = 0;
    virtual uint32_t PackColor(const cColorARGBPacked& color) const = 0;
    // The raw channel values, not rescaled to 0..255.
    virtual cColorARGBPacked UnpackColor(uint32_t pixel) const = 0;

protected:
    ~cIPixelFormatARGB() = default;
};

class cIPixelFormatAlphaLuminance : public cIPixelFormatRGBColorSpace {
public:
    virtual int32_t GetLuminanceBits() const = 0;

protected:
    ~cIPixelFormatAlphaLuminance() = default;
};

class cIPixelFormatABGRFloat : public cIPixelFormatRGBColorSpace {
public:
    // The OR of the four channel widths: all present channels share one.
    virtual int32_t GetChannelBits() const = 0;

protected:
    ~cIPixelFormatABGRFloat() = default;
};

class cIPixelFormatDXT : public cIPixelFormatRGBColorSpace {
public:
    virtual int32_t GetDXTNumber() const = 0;
    // Bytes per 4 x 4 block.
    virtual uint32_t GetBlockBytes() const = 0;

protected:
    ~cIPixelFormatDXT() = default;
};

class cIPixelFormatYUV : public cIPixelFormat {
public:
    virtual uint32_t GetFourCC() const = 0;

protected:
    ~cIPixelFormatYUV() = default;
};

class cIPixelFormatDepthStencil : public cIPixelFormat {
public:
    virtual int32_t GetDepthBits() const = 0;
    virtual bool IsFloat() const = 0;
    virtual int32_t GetStencilBits() const = 0;

protected:
    ~cIPixelFormatDepthStencil() = default;
};

typedef cYXElementByValue<const cIPixelFormat*> tPixelFormatElement;

// A walk over an ordered set of formats that clones share.
class cIPixelFormatIterator : public cIYXBidirectionalIterator<const cIPixelFormat*, tPixelFormatElement> {
public:
    // A new iterator sharing the set, the filter and the position.
    cIPixelFormatIterator* Clone() const override = 0;
    virtual cIPixelFormatIterator* SeekBegin() = 0;
    virtual cIPixelFormatIterator* SeekEnd() = 0;
    // Keeps only formats of this kind in the shared set (0 = no filter) and
    // moves to the first format.
    virtual void SetKindFilter(uint32_t kindID) = 0;
    // Inserts a format that passes the filter and moves to the first format.
    virtual void Add(const cIPixelFormat* format) = 0;
    virtual uint32_t GetKindFilter() const = 0;

protected:
    ~cIPixelFormatIterator() = default;
};

typedef cYXSequence<cIYXIteratorTraits<cIPixelFormatIterator>> tPixelFormatSequence;

// Looks formats up by code, finds them by channel layout and walks them by
// family.
class cIPixelFormatsManager : public cIYXUnknown {
public:
    // The formats of one kind (all when kindID is 0), in format order.
    virtual tPixelFormatSequence GetPixelFormats(uint32_t kindID) = 0;
    // Never null: the unknown format when the code has no format.
    virtual const cIPixelFormat* GetPixelFormat(uint32_t id) = 0;
    virtual const cIPixelFormat* GetUnknownPixelFormat() = 0;
    // The finders answer null when no format has the layout.
    virtual const cIPixelFormatARGB* FindARGB(int32_t bitsPerPixel, int32_t alphaBits, int32_t redBits,
                                              int32_t greenBits, int32_t blueBits) = 0;
    virtual const cIPixelFormatAlphaLuminance* FindAlphaLuminance(int32_t bitsPerPixel, int32_t alphaBits,
                                                                  int32_t luminanceBits) = 0;
    virtual const cIPixelFormatABGRFloat* FindABGRFloat(int32_t alphaBits, int32_t blueBits, int32_t greenBits,
                                                        int32_t redBits) = 0;
    virtual const cIPixelFormatYUV* FindYUV(const char fourCC[4]) = 0;
    virtual const cIPixelFormatDXT* FindDXT(int32_t number) = 0;
    virtual const cIPixelFormatDepthStencil* FindDepthStencil(int32_t bitsPerPixel, int32_t depthBits,
                                                              int32_t stencilBits, bool isFloat) = 0;

protected:
    ~cIPixelFormatsManager() = default;
};

JB_INTERFACE_ID(cIPixelFormat);
JB_INTERFACE_ID(cIPixelFormatUnknown);
JB_INTERFACE_ID(cIPixelFormatRGBColorSpace);
JB_INTERFACE_ID(cIPixelFormatARGB);
JB_INTERFACE_ID(cIPixelFormatAlphaLuminance);
JB_INTERFACE_ID(cIPixelFormatABGRFloat);
JB_INTERFACE_ID(cIPixelFormatDXT);
JB_INTERFACE_ID(cIPixelFormatYUV);
JB_INTERFACE_ID(cIPixelFormatDepthStencil);
JB_INTERFACE_ID(cIPixelFormatsManager);
JB_INTERFACE_ID(cIPixelFormatIterator);

} // namespace nYXGraphic4
