#include "mac/d3d9/D3DFormats.h"

namespace {

const D3DFormatInfo kLockableFormats[] = {
    {D3DFMT_A8R8G8B8, 4, false, GL_RGBA, GL_RGBA, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV},
    // The X byte is not alpha: every kind keeps only the colour channels, so
    // that whatever the unused byte holds never blends or fails an alpha
    // test.
    {D3DFMT_X8R8G8B8, 4, false, GL_RGB, GL_RGB, GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV},
    {D3DFMT_R5G6B5, 2, false, GL_RGB5, GL_RGB5, GL_RGB5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {D3DFMT_X1R5G5B5, 2, false, GL_RGB5_A1, GL_RGB5_A1, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV},
    {D3DFMT_A1R5G5B5, 2, false, GL_RGB5_A1, GL_RGB5_A1, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV},
    {D3DFMT_A4R4G4B4, 2, false, GL_RGBA4, GL_RGBA4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV},
    {D3DFMT_A8, 1, false, GL_ALPHA8, GL_ALPHA8, GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE},
    // Only 2D textures have a GL form for indexed colour.
    {D3DFMT_P8, 1, false, GL_COLOR_INDEX8_EXT, 0, 0, GL_COLOR_INDEX, GL_UNSIGNED_BYTE},
    {D3DFMT_L8, 1, false, GL_LUMINANCE8, GL_LUMINANCE8, GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE},
    {D3DFMT_A8L8, 2, false, GL_LUMINANCE8_ALPHA8, GL_LUMINANCE8_ALPHA8, GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA,
     GL_UNSIGNED_BYTE},
    {D3DFMT_DXT1, 8, true, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT,
     GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0},
    // Premultiplied alpha is not told apart: DXT2 and DXT4 go as DXT3 and
    // DXT5.
    {D3DFMT_DXT2, 16, true, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT,
     GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0},
    {D3DFMT_DXT3, 16, true, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT,
     GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0},
    {D3DFMT_DXT4, 16, true, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT,
     GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0},
    {D3DFMT_DXT5, 16, true, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT,
     GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0},
};

} // namespace

const D3DFormatInfo* FindD3DFormat(D3DFORMAT format, bool allowP8)
{
    if (format == D3DFMT_P8 && !allowP8)
        return nullptr;
    for (const D3DFormatInfo& info : kLockableFormats) {
        if (info.format == format)
            return &info;
    }
    return nullptr;
}

D3DLockGeometry LockGeometry(const D3DFormatInfo& info, uint32_t width, uint32_t height, uint32_t left, uint32_t top)
{
    D3DLockGeometry geometry{};
    if (info.block) {
        const size_t blocksAcross = (static_cast<size_t>(width) + 3) / 4;
        const size_t blocksDown = (static_cast<size_t>(height) + 3) / 4;
        geometry.rowPitch = static_cast<uint32_t>(blocksAcross * info.lockUnit);
        geometry.imageSize = blocksAcross * blocksDown * info.lockUnit;
        geometry.offset = static_cast<size_t>(geometry.rowPitch) * (top / 4) + static_cast<size_t>(info.lockUnit) * (left / 4);
    } else {
        geometry.rowPitch = width * info.lockUnit;
        geometry.imageSize = static_cast<size_t>(width) * height * info.lockUnit;
        geometry.offset = static_cast<size_t>(geometry.rowPitch) * top + static_cast<size_t>(info.lockUnit) * left;
    }
    return geometry;
}

bool LockAreaInsideLevel(const D3DFormatInfo& info, uint32_t width, uint32_t height, int64_t left, int64_t top,
                         int64_t right, int64_t bottom)
{
    // Block formats store whole blocks, so their edge rounds up to one.
    const int64_t limitWidth = info.block ? (static_cast<int64_t>(width) + 3) / 4 * 4 : width;
    const int64_t limitHeight = info.block ? (static_cast<int64_t>(height) + 3) / 4 * 4 : height;
    return left >= 0 && top >= 0 && left <= right && top <= bottom && right <= limitWidth && bottom <= limitHeight;
}

uint32_t FormatPixelSize(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_R8G8B8:
        return 3;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A2B10G10R10:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
    case D3DFMT_G16R16:
    case D3DFMT_A2R10G10B10:
        return 4;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8R3G3B2:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8P8:
    case D3DFMT_A8L8:
        return 2;
    case D3DFMT_R3G3B2:
    case D3DFMT_A8:
    case D3DFMT_P8:
    case D3DFMT_L8:
    case D3DFMT_A4L4:
        return 1;
    case D3DFMT_A16B16G16R16:
        return 8;
    default:
        return 0;
    }
}

uint32_t FormatPixelBits(D3DFORMAT format)
{
    return FormatPixelSize(format) * 8;
}

bool IsDXTFormat(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_DXT1:
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
        return true;
    default:
        return false;
    }
}
