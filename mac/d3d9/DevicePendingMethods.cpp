// Processor vertex processing, whose work is not done here yet: it accepts
// and changes nothing. It does not touch GL.

#include "mac/d3d9/Device_Mac.h"

HRESULT IDirect3DDevice_Mac::ProcessVertices(UINT /*sourceStartIndex*/, UINT /*destIndex*/, UINT /*vertexCount*/,
                                             IDirect3DVertexBuffer9* /*destBuffer*/,
                                             IDirect3DVertexDeclaration9* /*vertexDecl*/, DWORD /*flags*/)
{
    return D3D_OK;
}
