// The device's state-block recording and processor vertex processing,
// whose work is not done here yet: they accept and change nothing, and make
// no object and say so. None of them touches GL.

#include "mac/d3d9/Device_Mac.h"

namespace {

template <typename Object>
HRESULT NothingMade(Object** out)
{
    if (out)
        *out = nullptr;
    return D3DERR_NOTAVAILABLE;
}

} // namespace

HRESULT IDirect3DDevice_Mac::BeginStateBlock()
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::EndStateBlock(IDirect3DStateBlock9** stateBlock)
{
    return NothingMade(stateBlock);
}

HRESULT IDirect3DDevice_Mac::ProcessVertices(UINT /*sourceStartIndex*/, UINT /*destIndex*/, UINT /*vertexCount*/,
                                             IDirect3DVertexBuffer9* /*destBuffer*/,
                                             IDirect3DVertexDeclaration9* /*vertexDecl*/, DWORD /*flags*/)
{
    return D3D_OK;
}
