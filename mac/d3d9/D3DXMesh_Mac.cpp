#include "mac/d3d9/D3DXMesh_Mac.h"

#include "mac/d3d9/Buffers_Mac.h"
#include "mac/d3d9/Device_Mac.h"
#include "mac/include/D3DXSurfaces.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

constexpr size_t kRangeWords = 5;

// The index at position of an index buffer's memory, by its format.
uint32_t MeshIndexAt(const uint8_t* indices, bool wide, size_t position)
{
    if (wide) {
        uint32_t value = 0;
        std::memcpy(&value, indices + position * 4, 4);
        return value;
    }
    uint16_t value = 0;
    std::memcpy(&value, indices + position * 2, 2);
    return value;
}

void MeshPutIndex(uint8_t* indices, bool wide, size_t position, uint32_t value)
{
    if (wide) {
        std::memcpy(indices + position * 4, &value, 4);
        return;
    }
    const uint16_t narrow = static_cast<uint16_t>(value);
    std::memcpy(indices + position * 2, &narrow, 2);
}

ID3DXBuffer_Mac* MakeRemapBuffer(const std::vector<DWORD>& remap)
{
    BYTE* bytes = new BYTE[remap.empty() ? 1 : remap.size() * 4];
    if (!remap.empty())
        std::memcpy(bytes, remap.data(), remap.size() * 4);
    ID3DXBuffer_Mac* buffer = new ID3DXBuffer_Mac(bytes, static_cast<DWORD>(remap.size() * 4));
    buffer->AddRef();
    return buffer;
}

} // namespace

HRESULT D3DXCreateMeshFVF(DWORD numFaces, DWORD numVertices, DWORD options, DWORD fvf, IDirect3DDevice9* device,
                          LPD3DXMESH* mesh)
{
    IDirect3DDevice_Mac* const owner = device ? dynamic_cast<IDirect3DDevice_Mac*>(device) : nullptr;
    if (!owner || !mesh)
        return D3DERR_INVALIDCALL;
    ID3DXMesh_Mac* made = new ID3DXMesh_Mac;
    made->AddRef();
    made->faceCount = numFaces;
    made->vertexCount = numVertices;
    made->fvf = fvf;
    made->bytesPerVertex = D3DXGetFVFVertexSize(fvf);
    made->device = device;
    const uint64_t vertexBytes = static_cast<uint64_t>(numVertices) * made->bytesPerVertex;
    const uint64_t indexBytes = static_cast<uint64_t>(numFaces) * 3 * ((options & D3DXMESH_32BIT) ? 4 : 2);
    if (vertexBytes > UINT32_MAX || indexBytes > UINT32_MAX ||
        static_cast<uint64_t>(numFaces) * kRangeWords * 4 > UINT32_MAX) {
        made->Release();
        return D3DERR_INVALIDCALL;
    }
    made->vertexBuffer = new IDirect3DVertexBuffer_Mac;
    made->vertexBuffer->AddRef();
    HRESULT result = made->vertexBuffer->Init(owner, static_cast<UINT>(vertexBytes), 0, fvf, D3DPOOL_DEFAULT);
    made->indexBuffer = new IDirect3DIndexBuffer_Mac;
    made->indexBuffer->AddRef();
    if (SUCCEEDED(result))
        result = made->indexBuffer->Init(owner, static_cast<UINT>(indexBytes), 0,
                                         (options & D3DXMESH_32BIT) ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
                                         D3DPOOL_DEFAULT);
    if (FAILED(result)) {
        made->Release();
        return result;
    }
    made->attributeBlock.assign(static_cast<size_t>(numFaces) * kRangeWords, 0);
    made->attributeCount = numFaces;
    *mesh = made;
    return D3D_OK;
}

ID3DXMesh_Mac::~ID3DXMesh_Mac()
{
    if (vertexBuffer)
        vertexBuffer->Release();
    if (indexBuffer)
        indexBuffer->Release();
}

HRESULT ID3DXMesh_Mac::QueryInterface(REFIID /*iid*/, void** /*out*/)
{
    return D3D_OK;
}

D3DXATTRIBUTERANGE ID3DXMesh_Mac::Range(DWORD index) const
{
    const DWORD* words = &attributeBlock[static_cast<size_t>(index) * kRangeWords];
    return D3DXATTRIBUTERANGE{words[0], words[1], words[2], words[3], words[4]};
}

void ID3DXMesh_Mac::SetRange(DWORD index, const D3DXATTRIBUTERANGE& range)
{
    DWORD* words = &attributeBlock[static_cast<size_t>(index) * kRangeWords];
    words[0] = range.AttribId;
    words[1] = range.FaceStart;
    words[2] = range.FaceCount;
    words[3] = range.VertexStart;
    words[4] = range.VertexCount;
}

HRESULT ID3DXMesh_Mac::DrawSubset(DWORD attribId)
{
    if (!vertexBuffer || !indexBuffer)
        return D3D_OK;
    const bool hasBlock = !attributeBlock.empty();
    if (hasBlock && attribId >= attributeCount)
        return D3DERR_INVALIDCALL;
    IDirect3DDevice9* const owner = device;
    owner->SetVertexShader(nullptr);
    owner->SetFVF(fvf);
    owner->SetStreamSource(0, vertexBuffer, 0, bytesPerVertex);
    owner->SetIndices(indexBuffer);
    if (hasBlock) {
        const D3DXATTRIBUTERANGE range = Range(attribId);
        owner->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, range.VertexCount, range.FaceStart * 3,
                                    range.FaceCount);
    } else {
        owner->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, vertexCount, 0, faceCount);
    }
    return D3D_OK;
}

HRESULT ID3DXMesh_Mac::GetDevice(IDirect3DDevice9** out)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    if (device)
        device->AddRef();
    *out = device;
    return D3D_OK;
}

HRESULT ID3DXMesh_Mac::CloneMeshFVF(DWORD /*options*/, DWORD /*newFvf*/, IDirect3DDevice9* targetDevice,
                                    LPD3DXMESH* clone)
{
    IDirect3DDevice_Mac* const owner = targetDevice ? dynamic_cast<IDirect3DDevice_Mac*>(targetDevice) : nullptr;
    if (!owner || !clone || !vertexBuffer || !indexBuffer)
        return D3DERR_INVALIDCALL;
    ID3DXMesh_Mac* made = new ID3DXMesh_Mac;
    made->AddRef();
    made->faceCount = faceCount;
    made->vertexCount = vertexCount;
    made->fvf = fvf;
    made->bytesPerVertex = bytesPerVertex;
    made->attributeCount = attributeCount;
    made->device = static_cast<IDirect3DDevice9*>(owner);

    made->indexBuffer = new IDirect3DIndexBuffer_Mac;
    made->indexBuffer->AddRef();
    HRESULT result = made->indexBuffer->Init(owner, indexBuffer->length, indexBuffer->usage, indexBuffer->format,
                                             indexBuffer->pool);
    if (SUCCEEDED(result) && indexBuffer->length > 0)
        std::memcpy(made->indexBuffer->memory, indexBuffer->memory, indexBuffer->length);

    made->vertexBuffer = new IDirect3DVertexBuffer_Mac;
    made->vertexBuffer->AddRef();
    if (SUCCEEDED(result))
        result = made->vertexBuffer->Init(owner, vertexBuffer->length, vertexBuffer->usage, vertexBuffer->fvf,
                                          vertexBuffer->pool);
    if (SUCCEEDED(result) && vertexBuffer->length > 0) {
        void* from = nullptr;
        void* to = nullptr;
        result = vertexBuffer->Lock(0, 0, &from, D3DLOCK_READONLY);
        if (SUCCEEDED(result)) {
            result = made->vertexBuffer->Lock(0, 0, &to, 0);
            if (SUCCEEDED(result)) {
                std::memcpy(to, from, vertexBuffer->length);
                made->vertexBuffer->Unlock();
            }
            vertexBuffer->Unlock();
        }
    }
    if (FAILED(result)) {
        made->Release();
        return result;
    }
    made->attributeBlock = attributeBlock;
    *clone = made;
    return D3D_OK;
}

HRESULT ID3DXMesh_Mac::GetVertexBuffer(IDirect3DVertexBuffer9** out)
{
    if (!vertexBuffer || !out)
        return D3DERR_INVALIDCALL;
    *out = vertexBuffer;
    return D3D_OK;
}

HRESULT ID3DXMesh_Mac::GetIndexBuffer(IDirect3DIndexBuffer9** out)
{
    if (!indexBuffer || !out)
        return D3DERR_INVALIDCALL;
    *out = indexBuffer;
    return D3D_OK;
}

HRESULT ID3DXMesh_Mac::LockVertexBuffer(DWORD flags, LPVOID* data)
{
    return vertexBuffer ? vertexBuffer->Lock(0, 0, data, flags) : D3DERR_INVALIDCALL;
}

HRESULT ID3DXMesh_Mac::UnlockVertexBuffer()
{
    return vertexBuffer ? vertexBuffer->Unlock() : D3DERR_INVALIDCALL;
}

HRESULT ID3DXMesh_Mac::LockIndexBuffer(DWORD flags, LPVOID* data)
{
    return indexBuffer ? indexBuffer->Lock(0, 0, data, flags) : D3DERR_INVALIDCALL;
}

HRESULT ID3DXMesh_Mac::UnlockIndexBuffer()
{
    return indexBuffer ? indexBuffer->Unlock() : D3DERR_INVALIDCALL;
}

HRESULT ID3DXMesh_Mac::GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* size)
{
    if (attributeBlock.empty())
        return D3DERR_INVALIDCALL;
    if (size)
        *size = attributeCount;
    if (table) {
        for (DWORD index = 0; index < attributeCount; ++index)
            table[index] = Range(index);
    }
    return D3D_OK;
}

HRESULT ID3DXMesh_Mac::LockAttributeBuffer(DWORD /*flags*/, DWORD** data)
{
    if (attributeBlock.empty() || !data)
        return D3DERR_INVALIDCALL;
    *data = attributeBlock.data();
    return D3D_OK;
}

HRESULT ID3DXMesh_Mac::Optimize(DWORD /*flags*/, const DWORD* /*adjacencyIn*/, DWORD* /*adjacencyOut*/,
                                DWORD* /*faceRemap*/, LPD3DXBUFFER* vertexRemap, LPD3DXMESH* optimized)
{
    if (!optimized || !vertexBuffer || !indexBuffer)
        return D3DERR_INVALIDCALL;
    const bool wide = indexBuffer->format == D3DFMT_INDEX32;
    const uint8_t* sourceIndices = indexBuffer->memory;
    // Every range and every index it names is checked before anything is
    // made: a range past the faces or an index past the vertices would send
    // the copies below outside the buffers.
    for (DWORD index = 0; index < attributeCount; ++index) {
        const D3DXATTRIBUTERANGE range = Range(index);
        if (static_cast<uint64_t>(range.FaceStart) + range.FaceCount > faceCount)
            return D3DERR_INVALIDCALL;
        for (size_t position = static_cast<size_t>(range.FaceStart) * 3;
             position < (static_cast<size_t>(range.FaceStart) + range.FaceCount) * 3; ++position) {
            if (MeshIndexAt(sourceIndices, wide, position) >= vertexCount)
                return D3DERR_INVALIDCALL;
        }
    }

    // The result starts as a clone of this mesh.
    LPD3DXMESH cloneInterface = nullptr;
    const HRESULT cloned = CloneMeshFVF(0, fvf, device, &cloneInterface);
    if (FAILED(cloned))
        return cloned;
    ID3DXMesh_Mac* const clone = dynamic_cast<ID3DXMesh_Mac*>(cloneInterface);

    // With one range or none the vertices stay where they are.
    if (attributeCount <= 1) {
        if (attributeCount == 1 && vertexRemap) {
            std::vector<DWORD> identity(vertexCount);
            for (DWORD index = 0; index < vertexCount; ++index)
                identity[index] = index;
            *vertexRemap = MakeRemapBuffer(identity);
        }
        *optimized = cloneInterface;
        return D3D_OK;
    }

    // Each range's distinct vertices, ascending, placed one range
    // after the other.
    std::vector<std::vector<uint32_t>> rangeVertices(attributeCount);
    DWORD total = 0;
    DWORD lastFace = 0;
    for (DWORD index = 0; index < attributeCount; ++index) {
        D3DXATTRIBUTERANGE range = clone->Range(index);
        std::vector<uint32_t>& used = rangeVertices[index];
        for (size_t position = static_cast<size_t>(range.FaceStart) * 3;
             position < (static_cast<size_t>(range.FaceStart) + range.FaceCount) * 3; ++position)
            used.push_back(MeshIndexAt(sourceIndices, wide, position));
        std::sort(used.begin(), used.end());
        used.erase(std::unique(used.begin(), used.end()), used.end());
        range.VertexStart = total;
        range.VertexCount = static_cast<DWORD>(used.size());
        clone->SetRange(index, range);
        total += range.VertexCount;
        lastFace = std::max<DWORD>(lastFace, range.FaceStart + range.FaceCount);
    }
    clone->faceCount = lastFace;
    clone->vertexCount = total;

    // The new vertex buffer, each range's vertices copied in order.
    if (static_cast<uint64_t>(total) * bytesPerVertex > UINT32_MAX) {
        clone->Release();
        return D3DERR_INVALIDCALL;
    }
    IDirect3DVertexBuffer_Mac* rebuilt = new IDirect3DVertexBuffer_Mac;
    rebuilt->AddRef();
    HRESULT result = rebuilt->Init(vertexBuffer->device, total * bytesPerVertex, vertexBuffer->usage,
                                   vertexBuffer->fvf, vertexBuffer->pool);
    std::vector<DWORD> remap(total, 0);
    std::vector<std::map<uint32_t, uint32_t>> newIndexOf(attributeCount);
    void* to = nullptr;
    void* from = nullptr;
    if (SUCCEEDED(result) && total > 0)
        result = rebuilt->Lock(0, 0, &to, 0);
    if (SUCCEEDED(result) && total > 0) {
        result = clone->vertexBuffer->Lock(0, 0, &from, D3DLOCK_READONLY);
        if (FAILED(result))
            rebuilt->Unlock();
    }
    if (FAILED(result)) {
        rebuilt->Release();
        clone->Release();
        return result;
    }
    uint32_t next = 0;
    for (DWORD index = 0; index < attributeCount; ++index) {
        for (const uint32_t old : rangeVertices[index]) {
            newIndexOf[index][old] = next;
            remap[next] = old;
            std::memcpy(static_cast<uint8_t*>(to) + static_cast<size_t>(next) * bytesPerVertex,
                        static_cast<const uint8_t*>(from) + static_cast<size_t>(old) * bytesPerVertex, bytesPerVertex);
            ++next;
        }
    }
    if (total > 0) {
        clone->vertexBuffer->Unlock();
        rebuilt->Unlock();
    }
    clone->vertexBuffer->Release();
    clone->vertexBuffer = rebuilt;

    // The clone's indices name the new vertices.
    uint8_t* cloneIndices = clone->indexBuffer->memory;
    for (DWORD index = 0; index < attributeCount; ++index) {
        const D3DXATTRIBUTERANGE range = clone->Range(index);
        for (size_t position = static_cast<size_t>(range.FaceStart) * 3;
             position < (static_cast<size_t>(range.FaceStart) + range.FaceCount) * 3; ++position)
            MeshPutIndex(cloneIndices, wide, position, newIndexOf[index][MeshIndexAt(sourceIndices, wide, position)]);
    }

    if (vertexRemap)
        *vertexRemap = MakeRemapBuffer(remap);
    *optimized = cloneInterface;
    return D3D_OK;
}
