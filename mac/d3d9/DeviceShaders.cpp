// The device's creation methods of vertex declarations, vertex shaders and
// pixel shaders.

#include "mac/d3d9/Device_Mac.h"
#include "mac/d3d9/ShaderObjects_Mac.h"

namespace {

// Makes an object, gives it its first reference and initialises it; a
// failing initialisation releases it again.
template <typename Object, typename Interface, typename Source>
HRESULT MakeShaderObject(IDirect3DDevice_Mac* device, Source source, Interface** out)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    Object* made = new Object();
    made->AddRef();
    const HRESULT result = made->Init(device, source);
    if (FAILED(result)) {
        made->Release();
        return result;
    }
    *out = made;
    return D3D_OK;
}

} // namespace

HRESULT IDirect3DDevice_Mac::CreateVertexDeclaration(const D3DVERTEXELEMENT9* vertexElements,
                                                     IDirect3DVertexDeclaration9** declaration)
{
    return MakeShaderObject<IDirect3DVertexDeclaration_Mac>(this, vertexElements, declaration);
}

HRESULT IDirect3DDevice_Mac::CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader)
{
    return MakeShaderObject<IDirect3DVertexShader_Mac>(this, function, shader);
}

HRESULT IDirect3DDevice_Mac::CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader)
{
    // Pixel shaders come as ARB fragment program text only.
    return MakeShaderObject<IDirect3DPixelShader_Mac>(this, reinterpret_cast<const char*>(function), shader);
}
