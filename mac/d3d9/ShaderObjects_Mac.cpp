#include "mac/d3d9/ShaderObjects_Mac.h"

#include "mac/d3d9/Device_Mac.h"
#include "mac/d3d9/ShaderTokens.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

HRESULT HandOutDevice(IDirect3DDevice_Mac* device, IDirect3DDevice9** out)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    IDirect3DDevice9* face = device;
    if (face)
        face->AddRef();
    *out = face;
    return D3D_OK;
}

// Compiles text as a program of target into a new name. Answers the error
// position (-1 for success); a failure's complaint goes into error.
GLint CompileProgram(GLenum target, const char* text, GLuint* program, const char* what, std::string* error)
{
    glGenProgramsARB(1, program);
    glBindProgramARB(target, *program);
    glProgramStringARB(target, GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(std::strlen(text)), text);
    GLint position = -1;
    glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &position);
    if (position != -1) {
        const GLubyte* driverText = glGetString(GL_PROGRAM_ERROR_STRING_ARB);
        char message[512];
        std::snprintf(message, sizeof(message), "Error creating %s shader '%s' at position %d\n", what,
                      driverText ? reinterpret_cast<const char*>(driverText) : "", static_cast<int>(position));
        *error = message;
    }
    return position;
}

} // namespace

// ---- IDirect3DVertexDeclaration_Mac ---------------------------------------------------

HRESULT IDirect3DVertexDeclaration_Mac::Init(IDirect3DDevice_Mac* owner, const D3DVERTEXELEMENT9* vertexElements)
{
    if (!vertexElements)
        return D3DERR_INVALIDCALL;
    device = owner;
    elements.clear();
    // The list has no count: its end marker must come within the longest
    // declaration there is.
    for (size_t index = 0; index <= kMaxElements; ++index) {
        const D3DVERTEXELEMENT9& element = vertexElements[index];
        elements.push_back(element);
        if (element.Stream == 0xFF)
            return D3D_OK;
        if (element.Usage == D3DDECLUSAGE_POSITIONT)
            hasTransformedPosition = 1;
    }
    return D3DERR_INVALIDCALL;
}

HRESULT IDirect3DVertexDeclaration_Mac::QueryInterface(REFIID /*iid*/, void** /*out*/)
{
    return D3D_OK;
}

HRESULT IDirect3DVertexDeclaration_Mac::GetDevice(IDirect3DDevice9** out)
{
    return HandOutDevice(device, out);
}

HRESULT IDirect3DVertexDeclaration_Mac::GetDeclaration(D3DVERTEXELEMENT9* out, UINT* numElements)
{
    if (!out && !numElements)
        return D3DERR_INVALIDCALL;
    if (out) {
        for (size_t index = 0; index < elements.size(); ++index)
            out[index] = elements[index];
    }
    if (numElements)
        *numElements = static_cast<UINT>(elements.size());
    return D3D_OK;
}

UINT IDirect3DVertexDeclaration_Mac::GetVertexSize() const
{
    if (elements.size() < 2)
        return 0;
    const D3DVERTEXELEMENT9& last = elements[elements.size() - 2];
    UINT typeSize = 0;
    switch (last.Type) {
    case D3DDECLTYPE_FLOAT1:
    case D3DDECLTYPE_D3DCOLOR:
    case D3DDECLTYPE_UBYTE4:
    case D3DDECLTYPE_SHORT2:
    case D3DDECLTYPE_UBYTE4N:
    case D3DDECLTYPE_SHORT2N:
    case D3DDECLTYPE_USHORT2N:
    case D3DDECLTYPE_UDEC3:
    case D3DDECLTYPE_DEC3N:
    case D3DDECLTYPE_FLOAT16_2:
        typeSize = 4;
        break;
    case D3DDECLTYPE_FLOAT2:
    case D3DDECLTYPE_SHORT4:
    case D3DDECLTYPE_SHORT4N:
    case D3DDECLTYPE_USHORT4N:
    case D3DDECLTYPE_FLOAT16_4:
        typeSize = 8;
        break;
    case D3DDECLTYPE_FLOAT3:
        typeSize = 12;
        break;
    case D3DDECLTYPE_FLOAT4:
        typeSize = 16;
        break;
    default:
        typeSize = 0;
        break;
    }
    return last.Offset + typeSize;
}

// ---- IDirect3DPixelShader_Mac ---------------------------------------------------------

IDirect3DPixelShader_Mac::~IDirect3DPixelShader_Mac()
{
    if (program != 0)
        glDeleteProgramsARB(1, &program);
}

HRESULT IDirect3DPixelShader_Mac::Init(IDirect3DDevice_Mac* owner, const char* text)
{
    if (!text)
        return D3DERR_INVALIDCALL;
    device = owner;
    return CompileProgram(GL_FRAGMENT_PROGRAM_ARB, text, &program, "pixel", &compileError) == -1
               ? D3D_OK
               : D3DERR_INVALIDCALL;
}

HRESULT IDirect3DPixelShader_Mac::QueryInterface(REFIID /*iid*/, void** /*out*/)
{
    return D3D_OK;
}

HRESULT IDirect3DPixelShader_Mac::GetDevice(IDirect3DDevice9** out)
{
    return HandOutDevice(device, out);
}

HRESULT IDirect3DPixelShader_Mac::GetFunction(void* /*data*/, UINT* /*sizeOfData*/)
{
    return D3D_OK;
}

// ---- IDirect3DVertexShader_Mac --------------------------------------------------------

HRESULT IDirect3DVertexShader_Mac::Init(IDirect3DDevice_Mac* owner, const DWORD* source)
{
    if (!source)
        return D3DERR_INVALIDCALL;
    device = owner;
    const char* text = reinterpret_cast<const char*>(source);
    if (std::strncmp(text, "!!ARB", 5) == 0)
        return UseProgramText(text);
    // Assembly must go through the assembler first.
    if (std::strncmp(text, "vs_", 3) == 0)
        return D3DERR_INVALIDCALL;
    // A stream in the opposite byte order has no end token of this one to
    // bound it, and nothing here could read it.
    if (!IsShaderVersionToken(source[0]))
        return D3DERR_INVALIDCALL;

    // The caller found the end token inside its buffer.
    const size_t count = FindShaderEnd(source, SIZE_MAX) + 1;
    std::unique_ptr<char, decltype(&std::free)> translated(TranslateShaderToARB(source, count), &std::free);
    if (translated)
        return UseProgramText(translated.get());

    const uint32_t streamHash = ComputeShaderHash(source, count);
    if (CanRunInSoftware(source, count)) {
        isSoftware = 1;
        hash = streamHash;
        const uint32_t length = CollectDclBindings(source, count, &inputBindings, &outputBindings);
        BYTE* copy = new BYTE[length];
        std::memcpy(copy, source, length);
        tokens.SetData(copy, length);
        return D3D_OK;
    }
    const char* replacement = GetReplacementProgram(streamHash);
    if (!replacement)
        return D3DERR_INVALIDCALL;
    return UseProgramText(replacement);
}

HRESULT IDirect3DVertexShader_Mac::UseProgramText(const char* text)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    const std::string key(text);
    const auto cached = device->programCache.find(key);
    if (cached != device->programCache.end()) {
        program = cached->second;
    } else {
        if (CompileProgram(GL_VERTEX_PROGRAM_ARB, text, &program, "vertex", &compileError) != -1) {
            // A program the cache does not hold belongs to nobody.
            glDeleteProgramsARB(1, &program);
            program = 0;
            return D3DERR_INVALIDCALL;
        }
        device->programCache.emplace(key, program);
    }
    ParseDclPragmas(text, &inputBindings);
    return D3D_OK;
}

HRESULT IDirect3DVertexShader_Mac::QueryInterface(REFIID /*iid*/, void** /*out*/)
{
    return D3D_OK;
}

HRESULT IDirect3DVertexShader_Mac::GetDevice(IDirect3DDevice9** out)
{
    return HandOutDevice(device, out);
}

HRESULT IDirect3DVertexShader_Mac::GetFunction(void* /*data*/, UINT* /*sizeOfData*/)
{
    return D3D_OK;
}
