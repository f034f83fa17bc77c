#pragma once

// The constant table of a compiled shader and the fragment linker.
//
// A constant table is a copy of the "CTAB" comment a token stream carries;
// every offset inside it comes from the stream, so each query checks that
// what it follows lies inside the copy. The fragment linker reads fragment
// files (a sequence of fragment records) and links a list of fragments into
// one vertex shader, renumbering the registers their constant tables name.

#include "mac/include/D3DX9Shader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class IDirect3DDevice_Mac;
class ID3DXBuffer_Mac;

// Reads a file of the data folder whole into a new buffer holding one
// reference. False when the name is not a single file name there, or the
// file cannot be measured or read.
bool ReadDataFolderFileIntoBuffer(const std::string& fileName, ID3DXBuffer_Mac** out);

// The four-character code of a constant-table comment ("CTAB" in memory).
constexpr DWORD kConstantTableCode = 0x42415443;

class ID3DXConstantTable_Mac : public IUnknown_Mac, public ID3DXConstantTable {
public:
    // Finds the table in count words of tokens and keeps a copy of it.
    // D3DERR_NOTFOUND when the stream has no version token first or an end
    // token comes before the table.
    HRESULT Load(const DWORD* tokens, size_t count);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return IUnknown_Mac::AddRef(); }
    ULONG Release() override { return IUnknown_Mac::Release(); }
    LPVOID GetBufferPointer() override;
    DWORD GetBufferSize() override;
    HRESULT GetDesc(D3DXCONSTANTTABLE_DESC* desc) override;
    HRESULT GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc, UINT* count) override;
    D3DXHANDLE GetConstant(D3DXHANDLE parent, UINT index) override;
    D3DXHANDLE GetConstantByName(D3DXHANDLE parent, LPCSTR name) override;
    D3DXHANDLE GetConstantElement(D3DXHANDLE constant, UINT index) override;
    HRESULT SetDefaults(IDirect3DDevice9* device) override;
    HRESULT SetValue(IDirect3DDevice9* device, D3DXHANDLE constant, LPCVOID data, UINT bytes) override;
    HRESULT SetBool(IDirect3DDevice9* device, D3DXHANDLE constant, BOOL value) override;
    HRESULT SetBoolArray(IDirect3DDevice9* device, D3DXHANDLE constant, const BOOL* values, UINT count) override;
    HRESULT SetInt(IDirect3DDevice9* device, D3DXHANDLE constant, INT value) override;
    HRESULT SetIntArray(IDirect3DDevice9* device, D3DXHANDLE constant, const INT* values, UINT count) override;
    HRESULT SetFloat(IDirect3DDevice9* device, D3DXHANDLE constant, FLOAT value) override;
    HRESULT SetFloatArray(IDirect3DDevice9* device, D3DXHANDLE constant, const FLOAT* values, UINT count) override;
    HRESULT SetVector(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXVECTOR4* vector) override;
    HRESULT SetVectorArray(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXVECTOR4* vectors,
                           UINT count) override;
    HRESULT SetMatrix(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DMATRIX* matrix) override;
    HRESULT SetMatrixArray(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DMATRIX* matrices,
                           UINT count) override;
    HRESULT SetMatrixPointerArray(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DMATRIX** matrices,
                                  UINT count) override;
    HRESULT SetMatrixTranspose(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DMATRIX* matrix) override;
    HRESULT SetMatrixTransposeArray(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DMATRIX* matrices,
                                    UINT count) override;
    HRESULT SetMatrixTransposePointerArray(IDirect3DDevice9* device, D3DXHANDLE constant,
                                           const D3DMATRIX** matrices, UINT count) override;

private:
    // The 32-bit word at byte offset, or false when it is not inside.
    bool WordAt(size_t offset, uint32_t* value) const;
    uint16_t HalfAt(size_t offset) const;
    // The NUL-terminated text at offset, or null when it does not end
    // inside the copy.
    const char* TextAt(size_t offset) const;
    // The offset of the record a handle names, or false.
    bool RecordOffset(D3DXHANDLE constant, size_t* offset) const;

    std::vector<uint8_t> mTable;
    bool mLoaded = false;
};

// One register a fragment's constant table names.
struct FragmentRegisterInfo {
    std::string name;
    uint16_t registerSet = 0;
    uint16_t registerIndex = 0;
    uint16_t registerCount = 0;
    // The register number in a linked shader, and the two low bits of the
    // field it comes from.
    uint16_t linkedNumber = 0;
    uint16_t reservedLow = 0;
    uint16_t typeClass = 0;
    uint16_t type = 0;
    uint16_t rows = 0;
    uint16_t columns = 0;
    uint16_t elements = 0;
    uint16_t structMembers = 0;
    uint32_t structMemberInfo = 0;
    bool hasDefaults = false;
    std::vector<uint32_t> defaults;
    // Byte offsets into the fragment's code of the parameter tokens that
    // name this register.
    std::vector<uint32_t> patchPositions;
};

struct ShaderFragment {
    std::string name;
    // The version token with bit 31 set.
    uint32_t target = 0;
    std::vector<FragmentRegisterInfo> registers;
    // Without the end token.
    std::vector<uint32_t> code;
};

class IDirect3DFragmentLinker_Mac : public IUnknown_Mac, public ID3DXFragmentLinker {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return IUnknown_Mac::AddRef(); }
    ULONG Release() override { return IUnknown_Mac::Release(); }
    HRESULT GetDevice(IDirect3DDevice9** out) override;
    UINT GetNumberOfFragments() override;
    D3DXHANDLE GetFragmentHandleByIndex(UINT index) override;
    D3DXHANDLE GetFragmentHandleByName(LPCSTR name) override;
    HRESULT GetFragmentDesc(D3DXHANDLE fragment, D3DXFRAGMENT_DESC* desc) override;
    // Appends the fragments of the file; a record that does not lie whole
    // inside the file ends the reading, keeping the fragments before it.
    HRESULT AddFragments(const DWORD* fragments, DWORD sizeInBytes) override;
    HRESULT GetAllFragments(LPD3DXBUFFER* buffer) override;
    HRESULT GetFragment(D3DXHANDLE fragment, LPD3DXBUFFER* buffer) override;
    // D3DERR_INVALIDCALL for an empty list or a handle of no fragment.
    HRESULT LinkShader(LPCSTR profile, DWORD flags, const D3DXHANDLE* fragmentHandles, UINT fragments,
                       LPD3DXBUFFER* buffer, LPD3DXBUFFER* errors) override;
    HRESULT LinkVertexShader(LPCSTR profile, DWORD flags, const D3DXHANDLE* fragmentHandles, UINT fragments,
                             IDirect3DVertexShader9** shader, LPD3DXBUFFER* errors) override;
    HRESULT ClearCache() override;

    IDirect3DDevice_Mac* device = nullptr;
    std::vector<ShaderFragment> fragmentList;
};
