#include "mac/include/D3DXSurfaces.h"

#include "mac/d3d9/D3DFormats.h"

#include <cstring>

namespace {

// Formats whose pixels differ only in what an unused field means: their data
// is copied unchanged.
bool SameLayout(D3DFORMAT a, D3DFORMAT b)
{
    if (a == b)
        return true;
    const D3DFORMAT pairs[][2] = {
        {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8},
        {D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5},
        {D3DFMT_A4R4G4B4, D3DFMT_X4R4G4B4},
        {D3DFMT_A8, D3DFMT_L8},
    };
    for (const auto& pair : pairs) {
        if ((a == pair[0] && b == pair[1]) || (a == pair[1] && b == pair[0]))
            return true;
    }
    return false;
}

// Bytes per pixel of the source: a DXT1 source counts 2 and the other DXT
// formats 4.
uint32_t SourcePixelSize(D3DFORMAT format, bool* compressed)
{
    *compressed = IsDXTFormat(format);
    if (format == D3DFMT_DXT1)
        return 2;
    if (*compressed)
        return 4;
    return FormatPixelSize(format);
}

} // namespace

HRESULT D3DXLoadSurfaceFromMemory(IDirect3DSurface9* destSurface, const PALETTEENTRY* /*destPalette*/,
                                  const RECT* destRect, const void* srcMemory, D3DFORMAT srcFormat, UINT srcPitch,
                                  const PALETTEENTRY* srcPalette, const RECT* srcRect, DWORD /*filter*/,
                                  D3DCOLOR /*colorKey*/)
{
    if (!destSurface || !srcMemory)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc{};
    const HRESULT described = destSurface->GetDesc(&desc);
    if (FAILED(described))
        return described;
    if (!srcRect || srcRect->left != 0 || srcRect->top != 0 || srcRect->right <= 0 || srcRect->bottom <= 0 ||
        (desc.Type != D3DRTYPE_SURFACE && desc.Type != D3DRTYPE_TEXTURE))
        return D3DERR_INVALIDCALL;
    const UINT sourceWidth = static_cast<UINT>(srcRect->right);
    const UINT sourceHeight = static_cast<UINT>(srcRect->bottom);
    const RECT whole{0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
    const RECT target = destRect ? *destRect : whole;
    const UINT targetWidth = static_cast<UINT>(target.right - target.left);
    const UINT targetHeight = static_cast<UINT>(target.bottom - target.top);

    bool compressed = false;
    const uint32_t pixelSize = SourcePixelSize(srcFormat, &compressed);
    if (srcPalette && srcFormat != D3DFMT_A8P8 && srcFormat != D3DFMT_P8)
        return D3DERR_INVALIDCALL;
    const bool scaled = targetWidth != sourceWidth || targetHeight != sourceHeight;
    if ((compressed && scaled) || pixelSize < 1 || pixelSize > 4)
        return D3DERR_INVALIDCALL;
    // Only data of the destination's own layout, at its own size, is
    // loaded.
    if (!SameLayout(srcFormat, desc.Format) || scaled)
        return D3DERR_INVALIDCALL;
    if (compressed && (sourceWidth % 4 != 0 || sourceHeight % 4 != 0))
        return D3DERR_INVALIDCALL;

    D3DLOCKED_RECT locked{};
    const HRESULT lockResult = destSurface->LockRect(&locked, destRect ? &target : nullptr, 0);
    if (FAILED(lockResult))
        return lockResult;
    const uint8_t* source = static_cast<const uint8_t*>(srcMemory);
    uint8_t* destination = static_cast<uint8_t*>(locked.pBits);
    // Compressed data goes by rows of blocks: four pixel rows a row.
    const UINT rows = compressed ? sourceHeight / 4 : sourceHeight;
    const size_t rowBytes =
        compressed ? static_cast<size_t>(sourceWidth / (4 / pixelSize)) * 4 : static_cast<size_t>(sourceWidth) * pixelSize;
    for (UINT row = 0; row < rows; ++row)
        std::memcpy(destination + static_cast<size_t>(row) * static_cast<size_t>(locked.Pitch),
                    source + static_cast<size_t>(row) * srcPitch, rowBytes);
    destSurface->UnlockRect();
    return lockResult;
}
