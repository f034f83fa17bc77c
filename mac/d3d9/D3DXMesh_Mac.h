#pragma once

// The D3DX mesh: one vertex buffer, one index buffer and an attribute block
// that is both the per-face attribute buffer and the attribute table.
//
// The block holds face-count ranges of five words (id, first face, face
// count, first vertex, vertex count), zero-filled, and the attribute count
// is the face count, so every reader of the table stays inside the block.

#include "mac/include/D3DX9Mesh.h"
#include "mac/kernel/D3DXBaseObjects.h"

#include <cstdint>
#include <vector>

class IDirect3DDevice_Mac;
class IDirect3DVertexBuffer_Mac;
class IDirect3DIndexBuffer_Mac;

class ID3DXMesh_Mac : public ID3DXBaseMesh_Mac, public ID3DXMesh {
public:
    ID3DXMesh_Mac() = default;
    // Releases both buffers and frees the attribute block.
    ~ID3DXMesh_Mac() override;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return IUnknown_Mac::AddRef(); }
    ULONG Release() override { return IUnknown_Mac::Release(); }

    // D3DERR_INVALIDCALL and nothing drawn for an id at or beyond the
    // attribute count.
    HRESULT DrawSubset(DWORD attribId) override;
    DWORD GetNumFaces() override { return faceCount; }
    DWORD GetNumVertices() override { return vertexCount; }
    DWORD GetFVF() override { return fvf; }
    HRESULT GetDeclaration(D3DVERTEXELEMENT9*) override { return D3D_OK; }
    DWORD GetNumBytesPerVertex() override { return 0; }
    DWORD GetOptions() override { return 0; }
    HRESULT GetDevice(IDirect3DDevice9** out) override;
    HRESULT CloneMeshFVF(DWORD options, DWORD newFvf, IDirect3DDevice9* targetDevice, LPD3DXMESH* clone) override;
    HRESULT CloneMesh(DWORD, const D3DVERTEXELEMENT9*, IDirect3DDevice9*, LPD3DXMESH*) override { return D3D_OK; }
    HRESULT GetVertexBuffer(IDirect3DVertexBuffer9** out) override;
    HRESULT GetIndexBuffer(IDirect3DIndexBuffer9** out) override;
    HRESULT LockVertexBuffer(DWORD flags, LPVOID* data) override;
    HRESULT UnlockVertexBuffer() override;
    HRESULT LockIndexBuffer(DWORD flags, LPVOID* data) override;
    HRESULT UnlockIndexBuffer() override;
    HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* size) override;
    HRESULT ConvertPointRepsToAdjacency(const DWORD*, DWORD*) override { return D3D_OK; }
    HRESULT ConvertAdjacencyToPointReps(const DWORD*, DWORD*) override { return D3D_OK; }
    HRESULT GenerateAdjacency(FLOAT, DWORD*) override { return D3D_OK; }
    HRESULT UpdateSemantics(D3DVERTEXELEMENT9*) override { return D3D_OK; }
    HRESULT LockAttributeBuffer(DWORD flags, DWORD** data) override;
    HRESULT UnlockAttributeBuffer() override { return D3D_OK; }
    // D3DERR_INVALIDCALL, with no clone handed out, when a range lies
    // outside the faces or an index outside the vertices.
    HRESULT Optimize(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut, DWORD* faceRemap,
                     LPD3DXBUFFER* vertexRemap, LPD3DXMESH* optimized) override;
    HRESULT OptimizeInplace(DWORD, const DWORD*, DWORD*, DWORD*, LPD3DXBUFFER*) override { return D3D_OK; }
    HRESULT SetAttributeTable(const D3DXATTRIBUTERANGE*, DWORD) override { return D3D_OK; }

    DWORD faceCount = 0;
    DWORD vertexCount = 0;
    DWORD fvf = 0;
    DWORD bytesPerVertex = 0;
    // Held without a reference.
    IDirect3DDevice9* device = nullptr;
    // One reference each.
    IDirect3DIndexBuffer_Mac* indexBuffer = nullptr;
    IDirect3DVertexBuffer_Mac* vertexBuffer = nullptr;
    DWORD attributeCount = 0;
    // attributeCount ranges of five words.
    std::vector<DWORD> attributeBlock;

private:
    // The range at index, read from the block.
    D3DXATTRIBUTERANGE Range(DWORD index) const;
    void SetRange(DWORD index, const D3DXATTRIBUTERANGE& range);
};
