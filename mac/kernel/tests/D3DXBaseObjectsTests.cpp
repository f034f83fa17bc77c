#include "mac/kernel/D3DXBaseObjects.h"

#include <gtest/gtest.h>

namespace {

struct CountedBuffer : ID3DXBuffer_Mac {
    CountedBuffer(BYTE* data, DWORD size, int* destroyed)
        : ID3DXBuffer_Mac(data, size), mDestroyed(destroyed)
    {
    }
    ~CountedBuffer() override { ++*mDestroyed; }
    int* mDestroyed;
};

struct CountedMesh : ID3DXBaseMesh_Mac {
    explicit CountedMesh(int* destroyed) : mDestroyed(destroyed) {}
    ~CountedMesh() override { ++*mDestroyed; }
    int* mDestroyed;
};

const IID kAnyInterface = {0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};

} // namespace

TEST(D3DXBuffer, HandsOutItsDataAndLivesUntilTheLastRelease)
{
    int destroyed = 0;
    BYTE* const data = new BYTE[16]();
    ID3DXBuffer* const buffer = new CountedBuffer(data, 16, &destroyed);
    EXPECT_EQ(buffer->AddRef(), 1u);
    EXPECT_EQ(buffer->AddRef(), 2u);
    EXPECT_EQ(buffer->GetBufferPointer(), data);
    EXPECT_EQ(buffer->GetBufferSize(), 16u);

    void* untouched = &destroyed;
    EXPECT_EQ(buffer->QueryInterface(kAnyInterface, &untouched), S_OK);
    EXPECT_EQ(untouched, &destroyed);

    EXPECT_EQ(buffer->Release(), 1u);
    EXPECT_EQ(destroyed, 0);
    // The last release frees the object and its data block.
    EXPECT_EQ(buffer->Release(), 0u);
    EXPECT_EQ(destroyed, 1);
}

TEST(D3DXBuffer, WithoutDataTheSizeIsZeroWhateverIsStored)
{
    ID3DXBuffer_Mac empty(nullptr, 10);
    EXPECT_EQ(empty.GetBufferPointer(), nullptr);
    EXPECT_EQ(empty.GetBufferSize(), 0u);

    ID3DXBuffer_Mac filled;
    filled.SetData(new BYTE[4](), 4);
    EXPECT_EQ(filled.GetBufferSize(), 4u);
    // Replacing the data frees the old block.
    filled.SetData(new BYTE[8](), 8);
    EXPECT_EQ(filled.GetBufferSize(), 8u);
    filled.SetData(nullptr, 8);
    EXPECT_EQ(filled.GetBufferSize(), 0u);
}

TEST(D3DXBaseMesh, EveryMethodAnswersZeroAndWritesNothing)
{
    int destroyed = 0;
    ID3DXBaseMesh* const mesh = new CountedMesh(&destroyed);
    EXPECT_EQ(mesh->AddRef(), 1u);

    void* untouched = &destroyed;
    EXPECT_EQ(mesh->QueryInterface(kAnyInterface, &untouched), S_OK);
    EXPECT_EQ(untouched, &destroyed);

    IDirect3DDevice9* device = reinterpret_cast<IDirect3DDevice9*>(&destroyed);
    IDirect3DVertexBuffer9* vertexBuffer = reinterpret_cast<IDirect3DVertexBuffer9*>(&destroyed);
    IDirect3DIndexBuffer9* indexBuffer = reinterpret_cast<IDirect3DIndexBuffer9*>(&destroyed);
    ID3DXMesh* clone = reinterpret_cast<ID3DXMesh*>(&destroyed);
    LPVOID locked = &destroyed;
    DWORD words[4] = {7, 7, 7, 7};
    D3DXATTRIBUTERANGE range = {7, 7, 7, 7, 7};
    DWORD rangeCount = 7;

    EXPECT_EQ(mesh->DrawSubset(0), S_OK);
    EXPECT_EQ(mesh->GetNumFaces(), 0u);
    EXPECT_EQ(mesh->GetNumVertices(), 0u);
    EXPECT_EQ(mesh->GetFVF(), 0u);
    EXPECT_EQ(mesh->GetDeclaration(nullptr), S_OK);
    EXPECT_EQ(mesh->GetNumBytesPerVertex(), 0u);
    EXPECT_EQ(mesh->GetOptions(), 0u);
    EXPECT_EQ(mesh->GetDevice(&device), S_OK);
    EXPECT_EQ(mesh->CloneMeshFVF(0, 0, device, &clone), S_OK);
    EXPECT_EQ(mesh->CloneMesh(0, nullptr, device, &clone), S_OK);
    EXPECT_EQ(mesh->GetVertexBuffer(&vertexBuffer), S_OK);
    EXPECT_EQ(mesh->GetIndexBuffer(&indexBuffer), S_OK);
    EXPECT_EQ(mesh->LockVertexBuffer(0, &locked), S_OK);
    EXPECT_EQ(mesh->UnlockVertexBuffer(), S_OK);
    EXPECT_EQ(mesh->LockIndexBuffer(0, &locked), S_OK);
    EXPECT_EQ(mesh->UnlockIndexBuffer(), S_OK);
    EXPECT_EQ(mesh->GetAttributeTable(&range, &rangeCount), S_OK);
    EXPECT_EQ(mesh->ConvertPointRepsToAdjacency(words, words), S_OK);
    EXPECT_EQ(mesh->ConvertAdjacencyToPointReps(words, words), S_OK);
    EXPECT_EQ(mesh->GenerateAdjacency(0.5f, words), S_OK);
    EXPECT_EQ(mesh->UpdateSemantics(nullptr), S_OK);

    void* const sentinel = &destroyed;
    EXPECT_EQ(static_cast<void*>(device), sentinel);
    EXPECT_EQ(static_cast<void*>(vertexBuffer), sentinel);
    EXPECT_EQ(static_cast<void*>(indexBuffer), sentinel);
    EXPECT_EQ(static_cast<void*>(clone), sentinel);
    EXPECT_EQ(locked, sentinel);
    for (const DWORD word : words)
        EXPECT_EQ(word, 7u);
    EXPECT_EQ(range.AttribId, 7u);
    EXPECT_EQ(rangeCount, 7u);

    EXPECT_EQ(mesh->Release(), 0u);
    EXPECT_EQ(destroyed, 1);
}
