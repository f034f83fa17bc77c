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

// Loads the source rectangle (which starts at (0, 0)) of pixels in memory
// into the destination rectangle of a surface (the whole surface when
// destRect is null). Data already in the destination's layout is copied row
// by row; the result is that of locking the destination.
HRESULT D3DXLoadSurfaceFromMemory(IDirect3DSurface9* destSurface, const PALETTEENTRY* destPalette,
                                  const RECT* destRect, const void* srcMemory, D3DFORMAT srcFormat, UINT srcPitch,
                                  const PALETTEENTRY* srcPalette, const RECT* srcRect, DWORD filter,
                                  D3DCOLOR colorKey);
