#pragma once

// Our declarations of the shader side of D3DX: the constant table of a
// compiled shader, the fragment linker, the assembler and the loader of
// precompiled shaders, and the error text of a Direct3D result.

#include "mac/include/Direct3D9.h"

#include <cstdint>

// A constant or fragment handle. Constant handles are addresses inside a
// table; fragment handles are a fragment's position plus 1 (0: none).
typedef const char* D3DXHANDLE;

struct D3DXCONSTANTTABLE_DESC {
    LPCSTR Creator;
    DWORD Version;
    UINT Constants;
};

struct D3DXCONSTANT_DESC {
    LPCSTR Name;
    UINT RegisterSet;
    UINT RegisterIndex;
    UINT RegisterCount;
    UINT Class;
    UINT Type;
    UINT Rows;
    UINT Columns;
    UINT Elements;
    UINT StructMembers;
    UINT Bytes;
    LPCVOID DefaultValue;
};

struct D3DXFRAGMENT_DESC {
    LPCSTR Name;
    DWORD Target;
};

struct D3DXVECTOR4 {
    FLOAT x;
    FLOAT y;
    FLOAT z;
    FLOAT w;
};

struct ID3DXConstantTable;
struct ID3DXFragmentLinker;
typedef ID3DXConstantTable* LPD3DXCONSTANTTABLE;
typedef ID3DXFragmentLinker* LPD3DXFRAGMENTLINKER;

// The read-only view of a compiled shader's constant table.
struct ID3DXConstantTable : IUnknown {
    virtual LPVOID GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;
    virtual HRESULT GetDesc(D3DXCONSTANTTABLE_DESC* desc) = 0;
    virtual HRESULT GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc, UINT* count) = 0;
    virtual D3DXHANDLE GetConstant(D3DXHANDLE parent, UINT index) = 0;
    virtual D3DXHANDLE GetConstantByName(D3DXHANDLE parent, LPCSTR name) = 0;
    virtual D3DXHANDLE GetConstantElement(D3DXHANDLE constant, UINT index) = 0;
    virtual HRESULT SetDefaults(IDirect3DDevice9* device) = 0;
    virtual HRESULT SetValue(IDirect3DDevice9* device, D3DXHANDLE constant, LPCVOID data, UINT bytes) = 0;
    virtual HRESULT SetBool(IDirect3DDevice9* device, D3DXHANDLE constant, BOOL value) = 0;
    virtual HRESULT SetBoolArray(IDirect3DDevice9* device, D3DXHANDLE constant, const BOOL* values, UINT count) = 0;
    virtual HRESULT SetInt(IDirect3DDevice9* device, D3DXHANDLE constant, INT value) = 0;
    virtual HRESULT SetIntArray(IDirect3DDevice9* device, D3DXHANDLE constant, const INT* values, UINT count) = 0;
    virtual HRESULT SetFloat(IDirect3DDevice9* device, D3DXHANDLE constant, FLOAT value) = 0;
    virtual HRESULT SetFloatArray(IDirect3DDevice9* device, D3DXHANDLE constant, const FLOAT* values,
                                  UINT count) = 0;
    virtual HRESULT SetVector(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXVECTOR4* vector) = 0;
    virtual HRESULT SetVectorArray(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXVECTOR4* vectors,
                                   UINT count) = 0;
    virtual HRESULT SetMatrix(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DMATRIX* matrix) = 0;
    virtual HRESULT SetMatrixArray(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DMATRIX* matrices,
                                   UINT count) = 0;
    virtual HRESULT SetMatrixPointerArray(IDirect3DDevice9* device, D3DXHANDLE constant,
                                          const D3DMATRIX** matrices, UINT count) = 0;
    virtual HRESULT SetMatrixTranspose(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DMATRIX* matrix) = 0;
    virtual HRESULT SetMatrixTransposeArray(IDirect3DDevice9* device, D3DXHANDLE constant,
                                            const D3DMATRIX* matrices, UINT count) = 0;
    virtual HRESULT SetMatrixTransposePointerArray(IDirect3DDevice9* device, D3DXHANDLE constant,
                                                   const D3DMATRIX** matrices, UINT count) = 0;

protected:
    ~ID3DXConstantTable() = default;
};

// Holds shader fragments and links a list of them into one vertex shader.
struct ID3DXFragmentLinker : IUnknown {
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual UINT GetNumberOfFragments() = 0;
    virtual D3DXHANDLE GetFragmentHandleByIndex(UINT index) = 0;
    virtual D3DXHANDLE GetFragmentHandleByName(LPCSTR name) = 0;
    virtual HRESULT GetFragmentDesc(D3DXHANDLE fragment, D3DXFRAGMENT_DESC* desc) = 0;
    // fragments is a whole fragment file of sizeInBytes bytes.
    virtual HRESULT AddFragments(const DWORD* fragments, DWORD sizeInBytes) = 0;
    virtual HRESULT GetAllFragments(LPD3DXBUFFER* buffer) = 0;
    virtual HRESULT GetFragment(D3DXHANDLE fragment, LPD3DXBUFFER* buffer) = 0;
    virtual HRESULT LinkShader(LPCSTR profile, DWORD flags, const D3DXHANDLE* fragmentHandles, UINT fragments,
                               LPD3DXBUFFER* buffer, LPD3DXBUFFER* errors) = 0;
    virtual HRESULT LinkVertexShader(LPCSTR profile, DWORD flags, const D3DXHANDLE* fragmentHandles,
                                     UINT fragments, IDirect3DVertexShader9** shader, LPD3DXBUFFER* errors) = 0;
    virtual HRESULT ClearCache() = 0;

protected:
    ~ID3DXFragmentLinker() = default;
};

// The constant table a token stream carries. The stream must end with its
// end token (every caller here hands out streams of known length).
HRESULT D3DXGetShaderConstantTable(const DWORD* function, LPD3DXCONSTANTTABLE* constantTable);
// The same for a stream of sizeInBytes bytes: nothing beyond them is read.
HRESULT D3DXGetShaderConstantTableSized(const DWORD* function, UINT sizeInBytes,
                                        LPD3DXCONSTANTTABLE* constantTable);

HRESULT D3DXCreateFragmentLinker(IDirect3DDevice9* device, UINT shaderCacheSize, LPD3DXFRAGMENTLINKER* linker);
// Reads the data folder's "gatherfragments.bin" into a buffer; the source
// arguments are ignored.
HRESULT D3DXGatherFragments(LPCSTR sourceData, UINT sourceDataLength, const void* defines, void* include,
                            DWORD flags, LPD3DXBUFFER* shader, LPD3DXBUFFER* errors);

// Assembles vertex shader text into tokens, or hands ARB program text ("!"
// first) back with a zero byte added. Pixel shader text is refused with
// D3DERR_NOTAVAILABLE.
HRESULT D3DXAssembleShader(LPCSTR sourceData, UINT sourceDataLength, const void* defines, void* include, DWORD flags,
                           LPD3DXBUFFER* shader, LPD3DXBUFFER* errors);
// Loads the data folder's precompiled shader of the current material
// (its name plus ".bin"); every source argument is ignored.
HRESULT D3DXCompileShader(LPCSTR sourceData, UINT sourceDataLength, const void* defines, void* include,
                          LPCSTR functionName, LPCSTR profile, DWORD flags, LPD3DXBUFFER* shader,
                          LPD3DXBUFFER* errors, LPD3DXCONSTANTTABLE* constantTable);

// "DirectX9 error: <code>\n" in one static buffer that the next call
// overwrites.
const char* GetD3DErrorText(HRESULT code);

// D3DX functions this system does not provide: both answer
// D3DERR_INVALIDCALL and do nothing.
HRESULT D3DXLoadSurfaceFromFileInMemory(IDirect3DSurface9* destSurface, const PALETTEENTRY* destPalette,
                                        const RECT* destRect, LPCVOID srcData, UINT srcDataSize, const RECT* srcRect,
                                        DWORD filter, D3DCOLOR colorKey, void* srcInfo);
HRESULT D3DXComputeNormalMap(IDirect3DTexture9* texture, IDirect3DTexture9* srcTexture,
                             const PALETTEENTRY* srcPalette, DWORD flags, DWORD channel, FLOAT amplitude);
