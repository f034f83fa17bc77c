#pragma once

// Our declarations of the D3DX surface functions the graphics layer calls.

#include "mac/include/Direct3D9.h"

// The default of a size, level or filter argument.
#define D3DX_DEFAULT ((UINT)-1)

#define D3DX_FILTER_NONE 1
#define D3DX_FILTER_POINT 2
#define D3DX_FILTER_LINEAR 3
#define D3DX_FILTER_TRIANGLE 4
#define D3DX_FILTER_BOX 5

enum D3DXIMAGE_FILEFORMAT {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
};

// Bytes of one vertex of an FVF code: positions, normal, colours and the
// texture coordinate sets by their format bits.
UINT D3DXGetFVFVertexSize(DWORD fvf);
// The vertex elements of an FVF code, end marker included, into the
// caller's array of MAX_FVF_DECL_SIZE elements.
HRESULT D3DXDeclaratorFromFVF(DWORD fvf, D3DVERTEXELEMENT9* declaration);
// Rebuilds every level below srcLevel (D3DX_DEFAULT: 0) of a texture or of
// each cube face by a 2 x 2 box filter. Levels must be R8G8B8, A8R8G8B8,
// X8R8G8B8, A8 or L8.
HRESULT D3DXFilterTexture(IDirect3DBaseTexture9* texture, const PALETTEENTRY* palette, UINT srcLevel, DWORD filter);
// Loads a rectangle of one surface into another: DXT destinations from
// 32-bit sources are compressed block by block at equal size, everything
// else goes through D3DXLoadSurfaceFromMemory.
HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface9* destSurface, const PALETTEENTRY* destPalette,
                                   const RECT* destRect, IDirect3DSurface9* srcSurface,
                                   const PALETTEENTRY* srcPalette, const RECT* srcRect, DWORD filter,
                                   D3DCOLOR colorKey);
// Writes an X8R8G8B8 surface as a 24-bit BMP file or a DXT1 surface as a DDS
// file; every other combination is D3DERR_INVALIDCALL.
HRESULT D3DXSaveSurfaceToFile(LPCSTR destFile, D3DXIMAGE_FILEFORMAT destFormat, IDirect3DSurface9* srcSurface,
                              const PALETTEENTRY* srcPalette, const RECT* srcRect);

// Loads the source rectangle (which starts at (0, 0)) of pixels in memory
// into the destination rectangle of a surface (the whole surface when
// destRect is null), converting the format (to A8R8G8B8, to A1R5G5B5 or to
// DXT1) and scaling (point sampling, or the filtered resize for linear and
// triangle filters on 32-bit data) where needed. The result is that of
// locking the destination.
HRESULT D3DXLoadSurfaceFromMemory(IDirect3DSurface9* destSurface, const PALETTEENTRY* destPalette,
                                  const RECT* destRect, const void* srcMemory, D3DFORMAT srcFormat, UINT srcPitch,
                                  const PALETTEENTRY* srcPalette, const RECT* srcRect, DWORD filter,
                                  D3DCOLOR colorKey);
