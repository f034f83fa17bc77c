#pragma once

// The device's programmable-drawing objects: vertex declarations, vertex
// shaders (ARB text, translated tokens, a replacement program chosen by the
// tokens' hash, or tokens kept for the processor) and pixel shaders (ARB
// fragment text), with the token-stream helpers shader creation uses.

#include "mac/include/Direct3D9.h"
#include "mac/kernel/D3DXBaseObjects.h"
#include "platform/PlatformGL.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class IDirect3DDevice_Mac;

// A declaration usage and index bound to a register: a GL vertex attribute
// for a program's inputs, the token register for a software shader.
struct ShaderAttribBinding {
    uint32_t usage;
    uint32_t usageIndex;
    uint32_t reg;

    // Usage, then usage index; the register is no part of the key, so the
    // first binding of a usage and index stays.
    struct less {
        bool operator()(const ShaderAttribBinding& left, const ShaderAttribBinding& right) const
        {
            if (left.usage != right.usage)
                return left.usage < right.usage;
            return left.usageIndex < right.usageIndex;
        }
    };
};
typedef std::set<ShaderAttribBinding, ShaderAttribBinding::less> ShaderAttribBindingSet;

// The hash that names a shader whatever the byte order of the machine that
// first computed it: the words before the end token, with the constant
// table's byte-order-dependent fields exchanged. Only fields that lie inside
// the constant table's comment are touched.
uint32_t ComputeShaderHash(const DWORD* tokens, size_t count);
// Whether a version 3 stream uses only instructions the processor runs.
bool CanRunInSoftware(const DWORD* tokens, size_t count);
// Adds the dcl bindings of a vertex stream's inputs and outputs; answers the
// byte length from the version token to the end token inclusive (4 for a
// stream that is not a vertex shader, 0 when the walk leaves the stream).
uint32_t CollectDclBindings(const DWORD* tokens, size_t count, ShaderAttribBindingSet* inputs,
                            ShaderAttribBindingSet* outputs);
// Adds the binding of every "#pragma dcl_" line of an ARB program.
void ParseDclPragmas(const char* text, ShaderAttribBindingSet* bindings);
// The hand-written program that stands in for the shader of hash, or null.
const char* GetReplacementProgram(uint32_t hash);

class IDirect3DVertexDeclaration_Mac : public IUnknown_Mac, public IDirect3DVertexDeclaration9 {
public:
    // A declaration holds at most this many elements before its end marker.
    static constexpr size_t kMaxElements = 64;

    // Copies the elements up to and including the end marker;
    // D3DERR_INVALIDCALL when none comes within kMaxElements + 1 elements.
    HRESULT Init(IDirect3DDevice_Mac* owner, const D3DVERTEXELEMENT9* vertexElements);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return IUnknown_Mac::AddRef(); }
    ULONG Release() override { return IUnknown_Mac::Release(); }
    HRESULT GetDevice(IDirect3DDevice9** out) override;
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* out, UINT* numElements) override;

    // Bytes of one vertex: where the last element ends; 0 without elements.
    UINT GetVertexSize() const;

    IDirect3DDevice_Mac* device = nullptr;
    std::vector<D3DVERTEXELEMENT9> elements;
    uint8_t hasTransformedPosition = 0;
};

class IDirect3DPixelShader_Mac : public IUnknown_Mac, public IDirect3DPixelShader9 {
public:
    ~IDirect3DPixelShader_Mac() override;

    // Compiles NUL-terminated ARB fragment program text.
    HRESULT Init(IDirect3DDevice_Mac* owner, const char* text);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return IUnknown_Mac::AddRef(); }
    ULONG Release() override { return IUnknown_Mac::Release(); }
    HRESULT GetDevice(IDirect3DDevice9** out) override;
    HRESULT GetFunction(void* data, UINT* sizeOfData) override;

    IDirect3DDevice_Mac* device = nullptr;
    // Owned: deleted with the shader.
    GLuint program = 0;
    // The GL compiler's complaint about the text, when it had one.
    std::string compileError;
};

class IDirect3DVertexShader_Mac : public IUnknown_Mac, public IDirect3DVertexShader9 {
public:
    // source is ARB vertex program text, or a token stream whose end token
    // lies inside the caller's buffer.
    HRESULT Init(IDirect3DDevice_Mac* owner, const DWORD* source);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return IUnknown_Mac::AddRef(); }
    ULONG Release() override { return IUnknown_Mac::Release(); }
    HRESULT GetDevice(IDirect3DDevice9** out) override;
    HRESULT GetFunction(void* data, UINT* sizeOfData) override;

    IDirect3DDevice_Mac* device = nullptr;
    // Belongs to the device's program cache, never deleted by the shader.
    GLuint program = 0;
    ShaderAttribBindingSet inputBindings;
    uint8_t isSoftware = 0;
    std::vector<uint8_t> scratch;
    uint32_t hash = 0;
    ShaderAttribBindingSet outputBindings;
    // A software shader's token stream.
    ID3DXBuffer_Mac tokens;
    std::string compileError;

private:
    // Compiles text through the device's cache and reads its bindings.
    HRESULT UseProgramText(const char* text);
};
