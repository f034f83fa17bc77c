// The D3DX mesh: creation, attribute ranges, cloning, drawing subsets and
// optimising into contiguous vertex runs.

#include "mac/d3d9/Buffers_Mac.h"
#include "mac/d3d9/tests/D3D9TestSupport.h"
#include "mac/include/D3DX9Mesh.h"

using namespace nD3D9Test;

namespace {

class D3DXMeshes : public D3D9Test {
protected:
    void SetUp() override
    {
        D3D9Test::SetUp();
        ASSERT_EQ(MakeDevice(Windowed(64, 64)), D3D_OK);
    }

    // A mesh of faces over vertices whose x is their number.
    ID3DXMesh* MakeMesh(DWORD faces, DWORD vertices, const std::vector<uint16_t>& indices, DWORD options = 0)
    {
        ID3DXMesh* mesh = nullptr;
        EXPECT_EQ(D3DXCreateMeshFVF(faces, vertices, options, D3DFVF_XYZ, Device(), &mesh), D3D_OK);
        float* positions = nullptr;
        EXPECT_EQ(mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&positions)), D3D_OK);
        for (DWORD vertex = 0; vertex < vertices; ++vertex) {
            positions[vertex * 3] = static_cast<float>(vertex);
            positions[vertex * 3 + 1] = 0.0f;
            positions[vertex * 3 + 2] = 0.0f;
        }
        mesh->UnlockVertexBuffer();
        if (!indices.empty()) {
            uint16_t* written = nullptr;
            EXPECT_EQ(mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&written)), D3D_OK);
            std::memcpy(written, indices.data(), indices.size() * 2);
            mesh->UnlockIndexBuffer();
        }
        return mesh;
    }

    static void SetRanges(ID3DXMesh* mesh, const std::vector<D3DXATTRIBUTERANGE>& ranges)
    {
        DWORD* block = nullptr;
        ASSERT_EQ(mesh->LockAttributeBuffer(0, &block), D3D_OK);
        std::memcpy(block, ranges.data(), ranges.size() * sizeof(D3DXATTRIBUTERANGE));
        mesh->UnlockAttributeBuffer();
    }

    static std::vector<DWORD> WordsOf(ID3DXBuffer* buffer)
    {
        std::vector<DWORD> words(buffer->GetBufferSize() / 4);
        std::memcpy(words.data(), buffer->GetBufferPointer(), words.size() * 4);
        return words;
    }
};

} // namespace

TEST_F(D3DXMeshes, CreationMakesBuffersAndAZeroedTable)
{
    Held<ID3DXMesh> mesh(MakeMesh(4, 6, {}, D3DXMESH_32BIT));
    EXPECT_EQ(mesh->GetNumFaces(), 4u);
    EXPECT_EQ(mesh->GetNumVertices(), 6u);
    EXPECT_EQ(mesh->GetFVF(), static_cast<DWORD>(D3DFVF_XYZ));
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(mesh->GetIndexBuffer(&indices), D3D_OK);
    D3DINDEXBUFFER_DESC indexDesc{};
    indices->GetDesc(&indexDesc);
    EXPECT_EQ(indexDesc.Size, 4u * 12);
    EXPECT_EQ(indexDesc.Format, D3DFMT_INDEX32);
    IDirect3DVertexBuffer9* vertices = nullptr;
    ASSERT_EQ(mesh->GetVertexBuffer(&vertices), D3D_OK);
    const ULONG count = vertices->AddRef();
    vertices->Release();
    ASSERT_EQ(mesh->GetVertexBuffer(&vertices), D3D_OK);
    EXPECT_EQ(vertices->AddRef(), count) << "handed out without a reference";
    vertices->Release();

    DWORD size = 0;
    D3DXATTRIBUTERANGE table[4];
    std::memset(table, 0xFF, sizeof(table));
    ASSERT_EQ(mesh->GetAttributeTable(table, &size), D3D_OK);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(table[3].VertexCount, 0u);

    IDirect3DDevice9* owner = nullptr;
    ASSERT_EQ(mesh->GetDevice(&owner), D3D_OK);
    EXPECT_EQ(owner, Device());
    owner->Release();
}

TEST_F(D3DXMeshes, SubsetsBeyondTheTableDrawNothing)
{
    Held<ID3DXMesh> mesh(MakeMesh(2, 4, {0, 1, 2, 1, 2, 3}));
    SetRanges(mesh.Get(), {{0, 0, 1, 0, 3}, {1, 1, 1, 1, 3}});
    GLCallCounter calls;
    EXPECT_EQ(mesh->DrawSubset(5), D3DERR_INVALIDCALL);
    EXPECT_EQ(mesh->DrawSubset(2), D3DERR_INVALIDCALL);
    EXPECT_EQ(calls.Total(), 0);
    EXPECT_EQ(mesh->DrawSubset(1), D3D_OK);
    DWORD fvf = 0;
    Device()->GetFVF(&fvf);
    EXPECT_EQ(fvf, static_cast<DWORD>(D3DFVF_XYZ));
    EXPECT_GT(calls.Total(), 0);
    // The device's stream holds the buffer, which holds the device.
    Device()->SetStreamSource(0, nullptr, 0, 0);
    Device()->SetIndices(nullptr);
}

TEST_F(D3DXMeshes, ClonesCopyEverythingAndKeepTheSourceFVF)
{
    Held<ID3DXMesh> mesh(MakeMesh(1, 3, {2, 1, 0}));
    SetRanges(mesh.Get(), {{7, 0, 1, 0, 3}});
    Held<ID3DXMesh> clone;
    ASSERT_EQ(mesh->CloneMeshFVF(0, D3DFVF_XYZ | D3DFVF_NORMAL, Device(), clone.Out()), D3D_OK);
    EXPECT_EQ(clone->GetFVF(), static_cast<DWORD>(D3DFVF_XYZ));
    uint16_t* indices = nullptr;
    ASSERT_EQ(clone->LockIndexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&indices)), D3D_OK);
    EXPECT_EQ(indices[0], 2);
    clone->UnlockIndexBuffer();
    float* positions = nullptr;
    ASSERT_EQ(clone->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&positions)), D3D_OK);
    EXPECT_EQ(positions[6], 2.0f);
    clone->UnlockVertexBuffer();
    D3DXATTRIBUTERANGE range{};
    ASSERT_EQ(clone->GetAttributeTable(&range, nullptr), D3D_OK);
    EXPECT_EQ(range.AttribId, 7u);

    // One range: the clone and an identity remap.
    Held<ID3DXMesh> single(MakeMesh(1, 3, {0, 1, 2}));
    SetRanges(single.Get(), {{0, 0, 1, 0, 3}});
    ID3DXBuffer* remap = nullptr;
    Held<ID3DXMesh> optimized;
    ASSERT_EQ(single->Optimize(0, nullptr, nullptr, nullptr, &remap, optimized.Out()), D3D_OK);
    ASSERT_NE(optimized.Get(), nullptr);
    EXPECT_EQ(WordsOf(remap), (std::vector<DWORD>{0, 1, 2}));
    remap->Release();
}

TEST_F(D3DXMeshes, OptimizeGivesEachRangeItsOwnVertices)
{
    Held<ID3DXMesh> mesh(MakeMesh(2, 5, {0, 1, 2, 2, 3, 4}));
    SetRanges(mesh.Get(), {{0, 0, 1, 0, 0}, {1, 1, 1, 0, 0}});
    ID3DXBuffer* remap = nullptr;
    Held<ID3DXMesh> optimized;
    ASSERT_EQ(mesh->Optimize(0, nullptr, nullptr, nullptr, &remap, optimized.Out()), D3D_OK);
    EXPECT_EQ(optimized->GetNumVertices(), 6u);
    EXPECT_EQ(WordsOf(remap), (std::vector<DWORD>{0, 1, 2, 2, 3, 4}));
    remap->Release();
    D3DXATTRIBUTERANGE ranges[2];
    ASSERT_EQ(optimized->GetAttributeTable(ranges, nullptr), D3D_OK);
    EXPECT_EQ(ranges[0].VertexStart, 0u);
    EXPECT_EQ(ranges[0].VertexCount, 3u);
    EXPECT_EQ(ranges[1].VertexStart, 3u);
    EXPECT_EQ(ranges[1].VertexCount, 3u);
    uint16_t* indices = nullptr;
    ASSERT_EQ(optimized->LockIndexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&indices)), D3D_OK);
    EXPECT_EQ(std::vector<uint16_t>(indices, indices + 6), (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
    optimized->UnlockIndexBuffer();
    float* positions = nullptr;
    ASSERT_EQ(optimized->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&positions)), D3D_OK);
    EXPECT_EQ(positions[3 * 3], 2.0f) << "vertex 2 copied again for the second range";
    EXPECT_EQ(positions[5 * 3], 4.0f);
    optimized->UnlockVertexBuffer();

    // Ranges past the faces and indices past the vertices are refused.
    Held<ID3DXMesh> pastFaces(MakeMesh(2, 5, {0, 1, 2, 2, 3, 4}));
    SetRanges(pastFaces.Get(), {{0, 0, 1, 0, 0}, {1, 1, 9, 0, 0}});
    ID3DXMesh* refused = nullptr;
    EXPECT_EQ(pastFaces->Optimize(0, nullptr, nullptr, nullptr, nullptr, &refused), D3DERR_INVALIDCALL);
    Held<ID3DXMesh> pastVertices(MakeMesh(2, 5, {0, 1, 2, 2, 3, 40}));
    SetRanges(pastVertices.Get(), {{0, 0, 1, 0, 0}, {1, 1, 1, 0, 0}});
    EXPECT_EQ(pastVertices->Optimize(0, nullptr, nullptr, nullptr, nullptr, &refused), D3DERR_INVALIDCALL);
    EXPECT_EQ(refused, nullptr);
}
