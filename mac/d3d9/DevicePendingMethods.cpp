// The device's methods for states, drawing, vertex input and shader
// binding, whose work is not done on this GL yet: setters accept and
// change nothing, getters write nothing, and creation methods make no object
// and say so. All of them answer without touching GL.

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

HRESULT IDirect3DDevice_Mac::GetRenderState(D3DRENDERSTATETYPE /*state*/, DWORD* /*value*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::BeginStateBlock()
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::EndStateBlock(IDirect3DStateBlock9** stateBlock)
{
    return NothingMade(stateBlock);
}

HRESULT IDirect3DDevice_Mac::GetTexture(DWORD /*stage*/, IDirect3DBaseTexture9** texture)
{
    if (texture)
        *texture = nullptr;
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::SetTexture(DWORD /*stage*/, IDirect3DBaseTexture9* /*texture*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetTextureStageState(DWORD /*stage*/, D3DTEXTURESTAGESTATETYPE /*type*/,
                                                  DWORD* /*value*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::SetTextureStageState(DWORD /*stage*/, D3DTEXTURESTAGESTATETYPE /*type*/,
                                                  DWORD /*value*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetSamplerState(DWORD /*sampler*/, D3DSAMPLERSTATETYPE /*type*/, DWORD* /*value*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::SetSamplerState(DWORD /*sampler*/, D3DSAMPLERSTATETYPE /*type*/, DWORD /*value*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::DrawPrimitive(D3DPRIMITIVETYPE /*primitiveType*/, UINT /*startVertex*/,
                                           UINT /*primitiveCount*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::DrawIndexedPrimitive(D3DPRIMITIVETYPE /*primitiveType*/, INT /*baseVertexIndex*/,
                                                  UINT /*minVertexIndex*/, UINT /*numVertices*/,
                                                  UINT /*startIndex*/, UINT /*primitiveCount*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::DrawPrimitiveUP(D3DPRIMITIVETYPE /*primitiveType*/, UINT /*primitiveCount*/,
                                             const void* /*vertexStreamZeroData*/, UINT /*vertexStreamZeroStride*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE /*primitiveType*/, UINT /*minVertexIndex*/,
                                                    UINT /*numVertices*/, UINT /*primitiveCount*/,
                                                    const void* /*indexData*/, D3DFORMAT /*indexDataFormat*/,
                                                    const void* /*vertexStreamZeroData*/,
                                                    UINT /*vertexStreamZeroStride*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::ProcessVertices(UINT /*sourceStartIndex*/, UINT /*destIndex*/, UINT /*vertexCount*/,
                                             IDirect3DVertexBuffer9* /*destBuffer*/,
                                             IDirect3DVertexDeclaration9* /*vertexDecl*/, DWORD /*flags*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::SetVertexDeclaration(IDirect3DVertexDeclaration9* /*declaration*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration)
{
    if (declaration)
        *declaration = nullptr;
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::SetFVF(DWORD /*fvfCode*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetFVF(DWORD* /*fvfCode*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::SetVertexShader(IDirect3DVertexShader9* /*shader*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetVertexShader(IDirect3DVertexShader9** shader)
{
    if (shader)
        *shader = nullptr;
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::SetVertexShaderConstantF(UINT /*startRegister*/, const float* /*constantData*/,
                                                      UINT /*vector4fCount*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::SetStreamSource(UINT /*streamNumber*/, IDirect3DVertexBuffer9* /*streamData*/,
                                             UINT /*offsetInBytes*/, UINT /*stride*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetStreamSource(UINT /*streamNumber*/, IDirect3DVertexBuffer9** streamData,
                                             UINT* /*offsetInBytes*/, UINT* /*stride*/)
{
    if (streamData)
        *streamData = nullptr;
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::SetIndices(IDirect3DIndexBuffer9* /*indexData*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetIndices(IDirect3DIndexBuffer9** indexData)
{
    if (indexData)
        *indexData = nullptr;
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::SetPixelShader(IDirect3DPixelShader9* /*shader*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetPixelShader(IDirect3DPixelShader9** shader)
{
    if (shader)
        *shader = nullptr;
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::SetPixelShaderConstantF(UINT /*startRegister*/, const float* /*constantData*/,
                                                     UINT /*vector4fCount*/)
{
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetPixelShaderConstantF(UINT /*startRegister*/, float* /*constantData*/,
                                                     UINT /*vector4fCount*/)
{
    return D3D_OK;
}
