// Vertex and index buffers: their locks, what reaches the GL buffer object,
// and the stream layouts the draw path reads.

#include "mac/d3d9/Buffers_Mac.h"
#include "mac/d3d9/ShaderObjects_Mac.h"
#include "mac/d3d9/tests/D3D9TestSupport.h"

namespace nD3D9Test {

namespace {

class BufferTest : public D3D9Test {
protected:
    void SetUp() override
    {
        D3D9Test::SetUp();
        ASSERT_EQ(MakeDevice(Windowed(64, 48)), D3D_OK);
    }

    IDirect3DVertexBuffer_Mac* MakeVertexBuffer(UINT length, D3DPOOL pool, DWORD fvfCode = 0, DWORD usage = 0)
    {
        EXPECT_EQ(Device()->CreateVertexBuffer(length, usage, fvfCode, pool, mVertexBuffer.Out(), nullptr), D3D_OK);
        return dynamic_cast<IDirect3DVertexBuffer_Mac*>(mVertexBuffer.Get());
    }

    Held<IDirect3DVertexBuffer9> mVertexBuffer;
};

TEST_F(BufferTest, LockRangesAndUploadsOfABufferObject)
{
    ASSERT_TRUE(Record()->useVBO);
    ASSERT_FALSE(Record()->useFlushVBO);
    IDirect3DVertexBuffer_Mac* buffer = MakeVertexBuffer(64, D3DPOOL_MANAGED);
    ASSERT_NE(buffer, nullptr);
    ASSERT_NE(buffer->glBuffer, 0u);

    GLCallCounter calls;
    void* whole = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &whole, 0), D3D_OK);
    EXPECT_EQ(whole, buffer->systemCopy);
    EXPECT_EQ(buffer->lockStack.back().size, 64u);
    void* inner = nullptr;
    ASSERT_EQ(buffer->Lock(16, 0, &inner, 0), D3D_OK);
    EXPECT_EQ(inner, buffer->systemCopy + 16);
    EXPECT_EQ(buffer->lockStack.back().size, 0u);

    // Locks close in reverse order: the inner one uploads its 0 bytes first.
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    EXPECT_EQ(buffer->lockStack.size(), 1u);
    EXPECT_EQ(buffer->lockStack.back().offset, 0u);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    EXPECT_EQ(calls.Count("glBufferSubDataARB"), 2);
    EXPECT_EQ(calls.Count("glMapBufferARB"), 0);
    EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL);

    // A read-only lock uploads nothing.
    calls.Clear();
    ASSERT_EQ(buffer->Lock(0, 8, &whole, D3DLOCK_READONLY), D3D_OK);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    EXPECT_EQ(calls.Count("glBufferSubDataARB"), 0);
}

TEST_F(BufferTest, LocksOutsideTheBufferAreRefused)
{
    const struct {
        UINT offset;
        UINT size;
        HRESULT expected;
    } cases[] = {
        {16, 0, D3D_OK},
        {64, 0, D3D_OK},
        {0, 64, D3D_OK},
        {60, 8, D3DERR_INVALIDCALL},
        {65, 0, D3DERR_INVALIDCALL},
        {0xFFFFFFF0u, 0x20, D3DERR_INVALIDCALL},
    };
    IDirect3DVertexBuffer_Mac* buffer = MakeVertexBuffer(64, D3DPOOL_MANAGED);
    Held<IDirect3DIndexBuffer9> indices;
    ASSERT_EQ(Device()->CreateIndexBuffer(64, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, indices.Out(), nullptr), D3D_OK);
    for (const auto& entry : cases) {
        void* data = nullptr;
        EXPECT_EQ(buffer->Lock(entry.offset, entry.size, &data, 0), entry.expected) << entry.offset;
        EXPECT_EQ(indices->Lock(entry.offset, entry.size, &data, 0), entry.expected) << entry.offset;
        if (entry.expected == D3D_OK) {
            EXPECT_EQ(buffer->Unlock(), D3D_OK);
            EXPECT_EQ(indices->Unlock(), D3D_OK);
        }
        EXPECT_EQ(buffer->lockDepth, 0u);
    }
}

TEST_F(BufferTest, NestedLocksShareOneMapping)
{
    Record()->useFlushVBO = 1;
    IDirect3DVertexBuffer_Mac* buffer = MakeVertexBuffer(32, D3DPOOL_DEFAULT);
    GLCallCounter calls;
    void* outer = nullptr;
    void* inner = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &outer, 0), D3D_OK);
    ASSERT_EQ(buffer->Lock(8, 4, &inner, 0), D3D_OK);
    ASSERT_NE(buffer->mappedPointer, nullptr);
    EXPECT_EQ(static_cast<uint8_t*>(inner), static_cast<uint8_t*>(outer) + 8);
    EXPECT_EQ(calls.Count("glMapBufferARB"), 1);

    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    EXPECT_NE(buffer->mappedPointer, nullptr);
    EXPECT_EQ(calls.Count("glUnmapBufferARB"), 0);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    EXPECT_EQ(buffer->mappedPointer, nullptr);
    EXPECT_EQ(calls.Count("glUnmapBufferARB"), 1);
    EXPECT_EQ(calls.Count("glFlushMappedBufferRangeAPPLE"), 2);
    EXPECT_EQ(calls.Count("glBufferSubDataARB"), 0);
    Record()->useFlushVBO = 0;
}

TEST_F(BufferTest, SystemMemoryBuffersHaveNoBufferObject)
{
    IDirect3DVertexBuffer_Mac* buffer = MakeVertexBuffer(32, D3DPOOL_SYSTEMMEM);
    EXPECT_EQ(buffer->glBuffer, 0u);
    GLCallCounter calls;
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(4, 8, &data, 0), D3D_OK);
    EXPECT_EQ(data, buffer->systemCopy + 4);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    EXPECT_EQ(calls.Total(), 0);
}

TEST_F(BufferTest, DescriptionsAndDeviceReferences)
{
    Held<IDirect3DIndexBuffer9> indices;
    ASSERT_EQ(Device()->CreateIndexBuffer(12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32, D3DPOOL_MANAGED, indices.Out(),
                                          nullptr),
              D3D_OK);
    D3DINDEXBUFFER_DESC indexDesc{};
    ASSERT_EQ(indices->GetDesc(&indexDesc), D3D_OK);
    EXPECT_EQ(indexDesc.Format, D3DFMT_INDEX32);
    EXPECT_EQ(indexDesc.Type, D3DRTYPE_INDEXBUFFER);
    EXPECT_EQ(indexDesc.Usage, static_cast<DWORD>(D3DUSAGE_WRITEONLY));
    EXPECT_EQ(indexDesc.Size, 12u);

    MakeVertexBuffer(48, D3DPOOL_MANAGED, D3DFVF_XYZ | D3DFVF_DIFFUSE);
    D3DVERTEXBUFFER_DESC vertexDesc{};
    ASSERT_EQ(mVertexBuffer->GetDesc(&vertexDesc), D3D_OK);
    EXPECT_EQ(vertexDesc.Format, D3DFMT_VERTEXDATA);
    EXPECT_EQ(vertexDesc.Type, D3DRTYPE_VERTEXBUFFER);
    EXPECT_EQ(vertexDesc.Size, 48u);
    EXPECT_EQ(vertexDesc.FVF, static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_DIFFUSE));

    Held<IDirect3DDevice9> owner;
    ASSERT_EQ(mVertexBuffer->GetDevice(owner.Out()), D3D_OK);
    EXPECT_EQ(owner.Get(), Device());
}

TEST_F(BufferTest, ReleasingTheCurrentIndexBufferClearsTheDevicesPointer)
{
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(Device()->CreateIndexBuffer(8, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr), D3D_OK);
    Record()->indexBuffer = dynamic_cast<IDirect3DIndexBuffer_Mac*>(indices);
    indices->Release();
    EXPECT_EQ(Record()->indexBuffer, nullptr);
}

TEST_F(BufferTest, LayoutFollowsTheFVFAndTheDeclaration)
{
    IDirect3DVertexBuffer_Mac* buffer = MakeVertexBuffer(64, D3DPOOL_MANAGED);
    const DWORD fvfCode = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | (1 << D3DFVF_TEXCOUNT_SHIFT);
    EXPECT_EQ(buffer->UpdateLayout(fvfCode, nullptr, 0), 1);
    EXPECT_EQ(buffer->UpdateLayout(fvfCode, nullptr, 0), 0);
    EXPECT_EQ(buffer->layout.position, 0);
    EXPECT_EQ(buffer->layout.normal, 12);
    EXPECT_EQ(buffer->layout.diffuse, 24);
    EXPECT_EQ(buffer->layout.texCoord[0], 28);
    EXPECT_EQ(buffer->layout.texCoordCount[0], 2);

    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
        {0, 24, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
        {0, 32, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 1},
        D3DDECL_END(),
    };
    Held<IDirect3DVertexDeclaration9> declaration;
    ASSERT_EQ(Device()->CreateVertexDeclaration(elements, declaration.Out()), D3D_OK);
    auto* record = dynamic_cast<IDirect3DVertexDeclaration_Mac*>(declaration.Get());
    ASSERT_EQ(buffer->UpdateLayout(0, record, 0), 1);
    EXPECT_EQ(buffer->UpdateLayout(0, record, 0), 0);
    EXPECT_EQ(buffer->fvf, 0u);
    const VertexStreamLayout& layout = buffer->layout;
    EXPECT_EQ(layout.position, 0);
    EXPECT_EQ(layout.normal, 12);
    EXPECT_EQ(layout.texCoord[0], 24);
    EXPECT_EQ(layout.texCoord[1], 32);
    EXPECT_EQ(layout.texCoordCount[0], 2);
    EXPECT_EQ(layout.texCoordCount[1], 2);
    EXPECT_EQ(layout.pretransformedPosition, -1);
    EXPECT_EQ(layout.diffuse, -1);
    EXPECT_EQ(layout.specular, -1);
    for (int set = 2; set < 8; ++set)
        EXPECT_EQ(layout.texCoord[set], -1) << set;

    ASSERT_EQ(buffer->UpdateLayout(0, record, 1), 1);
    EXPECT_EQ(layout.position, -1);
    EXPECT_EQ(layout.normal, -1);
    EXPECT_EQ(layout.texCoord[0], -1);
    EXPECT_EQ(layout.texCoord[1], -1);
}

TEST_F(BufferTest, DeclaratorFromFVF)
{
    struct Expected {
        WORD offset;
        BYTE type;
        BYTE usage;
        BYTE usageIndex;
    };
    const struct {
        DWORD fvfCode;
        std::vector<Expected> elements;
    } cases[] = {
        {D3DFVF_XYZB3 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL | (1 << D3DFVF_TEXCOUNT_SHIFT),
         {{0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0},
          {12, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_BLENDWEIGHT, 0},
          {20, D3DDECLTYPE_UBYTE4, D3DDECLUSAGE_BLENDINDICES, 0},
          {24, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0},
          {36, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0}}},
        {D3DFVF_XYZB1 | D3DFVF_LASTBETA_D3DCOLOR,
         {{0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0}, {12, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_BLENDINDICES, 0}}},
        {D3DFVF_XYZB2 | D3DFVF_PSIZE,
         {{0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0},
          {12, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_BLENDWEIGHT, 0},
          {20, D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0}}},
        {D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | (2 << D3DFVF_TEXCOUNT_SHIFT) | (3 << 18),
         {{0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0},
          {16, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0},
          {20, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1},
          {24, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0},
          {32, D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_TEXCOORD, 1}}},
        {D3DFVF_XYZW | (1 << D3DFVF_TEXCOUNT_SHIFT) | (2 << 16),
         {{0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0}, {16, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_TEXCOORD, 0}}},
        {0, {}},
    };
    for (const auto& entry : cases) {
        const std::vector<D3DVERTEXELEMENT9> made = Record()->DeclaratorFromFVF(entry.fvfCode);
        ASSERT_EQ(made.size(), entry.elements.size() + 1) << std::hex << entry.fvfCode;
        for (size_t index = 0; index < entry.elements.size(); ++index) {
            EXPECT_EQ(made[index].Stream, 0);
            EXPECT_EQ(made[index].Offset, entry.elements[index].offset) << index;
            EXPECT_EQ(made[index].Type, entry.elements[index].type) << index;
            EXPECT_EQ(made[index].Usage, entry.elements[index].usage) << index;
            EXPECT_EQ(made[index].UsageIndex, entry.elements[index].usageIndex) << index;
        }
        EXPECT_EQ(made.back().Stream, 0xFF);
        EXPECT_EQ(made.back().Type, D3DDECLTYPE_UNUSED);
    }
}

} // namespace

} // namespace nD3D9Test
