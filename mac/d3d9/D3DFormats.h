#pragma once

// The Direct3D formats as the emulation stores and uploads them: the lock
// unit of each lockable format, the GL upload parameters of each texture
// kind, the geometry of a lock, and the pixel sizes D3DX loading uses.

#include "mac/include/Direct3D9Types.h"
#include "platform/PlatformGL.h"

#include <cstddef>
#include <cstdint>

// A lockable format: its lock unit and its GL upload parameters.
struct D3DFormatInfo {
    D3DFORMAT format;
    // Bytes of one texel, or of one 4 x 4 block for the block formats.
    uint32_t lockUnit;
    bool block;
    // The internal formats of 2D, cube and volume textures.
    GLenum internal2D;
    GLenum internalCube;
    GLenum internalVolume;
    // 0 for the compressed formats.
    GLenum glFormat;
    GLenum glType;
};

// The format's entry, or null for a format no lock accepts. D3DFMT_P8 is
// lockable only where allowP8 says (2D textures and stand-alone surfaces).
const D3DFormatInfo* FindD3DFormat(D3DFORMAT format, bool allowP8);

// Where a lock of a level of width x height texels starting at (left, top)
// points, and how its rows lie.
struct D3DLockGeometry {
    uint32_t rowPitch;
    // Bytes of the whole level image.
    size_t imageSize;
    // Bytes from the start of the image to (left, top).
    size_t offset;
};
D3DLockGeometry LockGeometry(const D3DFormatInfo& info, uint32_t width, uint32_t height, uint32_t left,
                             uint32_t top);

// Whether the area [left, right) x [top, bottom) lies inside a level of
// width x height texels (for block formats, inside its whole blocks). A lock
// of an area outside it would hand out a pointer beyond the level image.
bool LockAreaInsideLevel(const D3DFormatInfo& info, uint32_t width, uint32_t height, int64_t left, int64_t top,
                         int64_t right, int64_t bottom);

// Bytes per pixel: 3 for format 20; 4 for 21, 22 and 31 to 35; 2 for 23 to
// 26, 29, 30, 40 and 51; 1 for 27, 28, 41, 50 and 52; 8 for 36; 0 for every
// other format, the compressed ones included. FormatPixelBits is eight times
// as much.
uint32_t FormatPixelSize(D3DFORMAT format);
uint32_t FormatPixelBits(D3DFORMAT format);

// Whether the format is one of the DXT block formats.
bool IsDXTFormat(D3DFORMAT format);
