#pragma once

// The D3DX buffer object and the default mesh that the Direct3D emulation
// builds on. Both keep their count in IUnknown_Mac and hand callers their
// interface part (ID3DXBuffer, ID3DXBaseMesh).

#include "mac/include/D3DX9Base.h"

// A byte block owned by the object: it is released with `delete[]` when the
// object goes.
class ID3DXBuffer_Mac : public IUnknown_Mac, public ID3DXBuffer {
public:
    ID3DXBuffer_Mac() = default;
    // Takes `data`, a block made with `new[]`, and its size in bytes.
    ID3DXBuffer_Mac(BYTE* data, DWORD size);
    ~ID3DXBuffer_Mac() override;

    // Answers S_OK and writes nothing. AddRef and Release give the
    // interface's own root the count of IUnknown_Mac.
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    LPVOID GetBufferPointer() override;
    // The stored size, or 0 while there is no data.
    DWORD GetBufferSize() override;

    // Replaces the data by `data` (made with `new[]`, now owned) and its size.
    void SetData(BYTE* data, DWORD size);

private:
    BYTE* mData = nullptr;
    DWORD mSize = 0;
};

// A mesh whose every method answers 0 and does nothing; meshes that do the
// work derive from it and replace what they implement.
class ID3DXBaseMesh_Mac : public IUnknown_Mac, public ID3DXBaseMesh {
public:
    ID3DXBaseMesh_Mac() = default;
    ~ID3DXBaseMesh_Mac() override;

    // Answers S_OK and writes nothing. AddRef and Release give the
    // interface's own root the count of IUnknown_Mac.
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT DrawSubset(DWORD attribId) override;
    DWORD GetNumFaces() override;
    DWORD GetNumVertices() override;
    DWORD GetFVF() override;
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* declaration) override;
    DWORD GetNumBytesPerVertex() override;
    DWORD GetOptions() override;
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device,
                         LPD3DXMESH* cloneMesh) override;
    HRESULT CloneMesh(DWORD options, const D3DVERTEXELEMENT9* declaration,
                      IDirect3DDevice9* device, LPD3DXMESH* cloneMesh) override;
    HRESULT GetVertexBuffer(IDirect3DVertexBuffer9** vertexBuffer) override;
    HRESULT GetIndexBuffer(IDirect3DIndexBuffer9** indexBuffer) override;
    HRESULT LockVertexBuffer(DWORD flags, LPVOID* data) override;
    HRESULT UnlockVertexBuffer() override;
    HRESULT LockIndexBuffer(DWORD flags, LPVOID* data) override;
    HRESULT UnlockIndexBuffer() override;
    HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* attribTable, DWORD* attribTableSize) override;
    HRESULT ConvertPointRepsToAdjacency(const DWORD* pointReps, DWORD* adjacency) override;
    HRESULT ConvertAdjacencyToPointReps(const DWORD* adjacency, DWORD* pointReps) override;
    HRESULT GenerateAdjacency(FLOAT epsilon, DWORD* adjacency) override;
    HRESULT UpdateSemantics(D3DVERTEXELEMENT9* declaration) override;
};
