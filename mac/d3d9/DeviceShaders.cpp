// The device's vertex declarations, vertex shaders and pixel shaders: their
// creation, binding and constants.

#include "mac/d3d9/Device_Mac.h"
#include "mac/d3d9/ShaderObjects_Mac.h"

#include <algorithm>
#include <cstring>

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

// ---- Binding shaders and their constants --------------------------------------------------

HRESULT IDirect3DDevice_Mac::SetVertexShader(IDirect3DVertexShader9* shader)
{
    IDirect3DVertexShader_Mac* const current = dynamic_cast<IDirect3DVertexShader_Mac*>(vertexShader);
    // A shader that is not this emulation's has no program to run.
    IDirect3DVertexShader_Mac* const next = shader ? dynamic_cast<IDirect3DVertexShader_Mac*>(shader) : nullptr;
    if (!next) {
        if (vertexProgramEnabled) {
            glDisable(GL_VERTEX_PROGRAM_ARB);
            vertexProgramEnabled = 0;
        }
        if (vertexShader)
            vertexShader->Release();
        vertexShader = nullptr;
        return D3D_OK;
    }
    if (next != current)
        arraysDirty = 1;
    if (next->isSoftware) {
        if (vertexProgramEnabled) {
            glDisable(GL_VERTEX_PROGRAM_ARB);
            vertexProgramEnabled = 0;
        }
    } else {
        if (!vertexProgramEnabled) {
            glEnable(GL_VERTEX_PROGRAM_ARB);
            vertexProgramEnabled = 1;
        }
        if (!current || current->program != next->program)
            glBindProgramARB(GL_VERTEX_PROGRAM_ARB, next->program);
    }
    next->AddRef();
    if (vertexShader)
        vertexShader->Release();
    vertexShader = next;
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetVertexShader(IDirect3DVertexShader9** shader)
{
    if (!shader)
        return D3DERR_INVALIDCALL;
    *shader = vertexShader;
    if (*shader)
        (*shader)->AddRef();
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::SetPixelShader(IDirect3DPixelShader9* shader)
{
    IDirect3DPixelShader_Mac* const current = dynamic_cast<IDirect3DPixelShader_Mac*>(pixelShader);
    IDirect3DPixelShader_Mac* const next = shader ? dynamic_cast<IDirect3DPixelShader_Mac*>(shader) : nullptr;
    if (!next) {
        glDisable(GL_FRAGMENT_PROGRAM_ARB);
        if (pixelShader)
            pixelShader->Release();
        pixelShader = nullptr;
        return D3D_OK;
    }
    glEnable(GL_FRAGMENT_PROGRAM_ARB);
    if (!current || current->program != next->program)
        glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, next->program);
    next->AddRef();
    if (pixelShader)
        pixelShader->Release();
    pixelShader = next;
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetPixelShader(IDirect3DPixelShader9** shader)
{
    if (!shader)
        return D3DERR_INVALIDCALL;
    *shader = pixelShader;
    if (*shader)
        (*shader)->AddRef();
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::SetVertexShaderConstantF(UINT startRegister, const float* constantData,
                                                      UINT vector4fCount)
{
    if (!constantData && vector4fCount != 0)
        return D3DERR_INVALIDCALL;
    const uint64_t end = uint64_t{startRegister} + vector4fCount;
    for (uint64_t index = startRegister; index < end && index < kShaderConstants; ++index)
        std::memcpy(vsConstants[index], constantData + 4 * (index - startRegister), sizeof(vsConstants[index]));
    // They reach GL at the next draw.
    const uint64_t dirtyEnd = std::min<uint64_t>(end, vsConstantLimit);
    if (startRegister < dirtyEnd)
        MarkVSConstantsDirty(startRegister, static_cast<uint32_t>(dirtyEnd));
    return D3D_OK;
}

void IDirect3DDevice_Mac::UploadDirtyVSConstants()
{
    for (const auto& range : dirtyVSConstantRanges) {
        for (uint32_t index = range.first; index < range.second && index < kShaderConstants; ++index)
            glProgramEnvParameter4fvARB(GL_VERTEX_PROGRAM_ARB, index, vsConstants[index]);
    }
    dirtyVSConstantRanges.clear();
}

HRESULT IDirect3DDevice_Mac::SetPixelShaderConstantF(UINT startRegister, const float* constantData,
                                                     UINT vector4fCount)
{
    if (!constantData && vector4fCount != 0)
        return D3DERR_INVALIDCALL;
    const uint64_t end = uint64_t{startRegister} + vector4fCount;
    for (uint64_t index = startRegister; index < end && index < kShaderConstants; ++index) {
        const float* const vector = constantData + 4 * (index - startRegister);
        // Unchanged constants are not sent again.
        if (std::memcmp(psConstants[index], vector, sizeof(psConstants[index])) == 0)
            continue;
        std::memcpy(psConstants[index], vector, sizeof(psConstants[index]));
        glProgramEnvParameter4fvARB(GL_FRAGMENT_PROGRAM_ARB, static_cast<GLuint>(index), psConstants[index]);
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetPixelShaderConstantF(UINT startRegister, float* constantData, UINT vector4fCount)
{
    if (!constantData && vector4fCount != 0)
        return D3DERR_INVALIDCALL;
    // Only the stored constants are copied: vectors past the table are left
    // as the caller had them.
    const uint64_t end = uint64_t{startRegister} + vector4fCount;
    for (uint64_t index = startRegister; index < end && index < kShaderConstants; ++index)
        std::memcpy(constantData + 4 * (index - startRegister), psConstants[index], sizeof(psConstants[index]));
    return D3D_OK;
}
