#pragma once

// Pixel format masks and per-byte conversion tables: a pixel of one format
// becomes a pixel of another by one table read per source byte and a sum,
// over rectangles of memory and between buffers, and a buffer can be
// re-created in another format with its pixels and colour key kept.

#include "YXFrame/Graphic/Draw/YXBufferInterfaces.h"

#include <cstdint>

// Bits per pixel and the four channel masks of a pixel format code.
struct PixelFormatMasks {
    uint32_t bitsPerPixel;
    uint32_t alphaMask;
    uint32_t redMask;
    uint32_t greenMask;
    uint32_t blueMask;
};

// Four 256-entry tables, one per source byte, then the source and the
// destination pixel sizes in bytes. Owned by the caller.
constexpr uint32_t kPixelConversionTableWords = 1026;
typedef uint32_t PixelConversionTable[kPixelConversionTableWords];

// Codes 4 to 9 (X1R5G5B5, R5G6B5, A1R5G5B5, A4R4G4B4, X8R8G8B8, A8R8G8B8)
// have masks; every other code gives all five values 0.
void GetPixelFormatMasks(PixelFormatMasks* out, uint32_t formatCode);
void GetBufferPixelFormatMasks(PixelFormatMasks* out, cIYXBuffer* buffer);

// The bit depth a buffer of the code is created with: 2 gives 8, 3 to 7
// give 16, 8 and 9 give 32, others 0.
int32_t PixelFormatBitDepth(uint32_t formatCode);

// Fills the table; answers the destination pixel size in bytes. Destination
// channels that have no source channel are filled (full alpha for a source
// without alpha).
uint32_t BuildPixelConversionTable(PixelConversionTable table, const PixelFormatMasks& dst,
                                   const PixelFormatMasks& src);

uint32_t ConvertPixel(const PixelConversionTable table, uint32_t sourcePixel);

// Converts a width x height rectangle; pitches in bytes. Only 2-, 3- and
// 4-byte pixels on both sides convert; other sizes leave the destination
// untouched.
void ConvertPixels(const PixelConversionTable table, void* dst, int32_t dstPitch, const void* src, int32_t srcPitch,
                   int32_t width, int32_t height);

// Converts the overlap of two buffers through the table, both locked for
// the copy; false when either lock fails.
bool CopyBufferConverted(const PixelConversionTable table, cIYXBuffer* dst, cIYXBuffer* src);

// Re-creates the buffer's pixels in another format, keeping the picture and
// the colour key's colour. False, with the buffer's pixels, format and key
// as they were, when the temporary copy cannot be made or filled; false
// also when the pixels cannot be re-created or refilled.
bool ConvertBufferFormat(cIYXBuffer* buffer, uint32_t formatCode);

// A new empty buffer object (one reference for the caller) from the running
// framework's class registry, or from the drawing module's director when
// no framework is running; null when neither makes one.
cIYXBuffer* YXWinMakeBufferObject();
