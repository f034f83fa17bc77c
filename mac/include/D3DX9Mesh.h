#pragma once

// Our declaration of the D3DX mesh-creation function.

#include "mac/include/D3DX9Base.h"
#include "mac/include/Direct3D9.h"

// Index buffers of 32-bit indices instead of 16-bit ones.
#define D3DXMESH_32BIT 0x001

// A triangle-list mesh of numFaces faces over numVertices vertices of the
// FVF layout, with one vertex buffer, one index buffer and an attribute
// table of numFaces zeroed ranges.
HRESULT D3DXCreateMeshFVF(DWORD numFaces, DWORD numVertices, DWORD options, DWORD fvf, IDirect3DDevice9* device,
                          LPD3DXMESH* mesh);
