// The device's vertex and index buffers and its FVF-to-elements conversion.

#include "mac/d3d9/Buffers_Mac.h"
#include "mac/d3d9/Device_Mac.h"

namespace {

D3DVERTEXELEMENT9 MakeElement(WORD offset, BYTE type, BYTE usage, BYTE usageIndex)
{
    return D3DVERTEXELEMENT9{0, offset, type, 0, usage, usageIndex};
}

// FLOAT1 to FLOAT4 for 1 to 4 components.
BYTE FloatType(uint32_t components)
{
    return static_cast<BYTE>(D3DDECLTYPE_FLOAT1 + components - 1);
}

// The position and blend elements of the position bits; answers the bytes
// they take.
WORD AppendPositionElements(DWORD fvfCode, std::vector<D3DVERTEXELEMENT9>* elements)
{
    const DWORD positionBits = fvfCode & D3DFVF_POSITION_MASK;
    switch (positionBits) {
    case D3DFVF_XYZ:
        elements->push_back(MakeElement(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0));
        return 12;
    case D3DFVF_XYZRHW:
        elements->push_back(MakeElement(0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0));
        return 16;
    case D3DFVF_XYZW:
        elements->push_back(MakeElement(0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0));
        return 16;
    case D3DFVF_XYZB1:
    case D3DFVF_XYZB2:
    case D3DFVF_XYZB3:
    case D3DFVF_XYZB4:
    case D3DFVF_XYZB5:
        break;
    default:
        return 0;
    }
    const uint32_t blendValues = (positionBits - D3DFVF_XYZB1) / 2 + 1;
    elements->push_back(MakeElement(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0));
    BYTE indexType = 0;
    bool hasIndices = true;
    if (fvfCode & D3DFVF_LASTBETA_UBYTE4)
        indexType = D3DDECLTYPE_UBYTE4;
    else if (fvfCode & D3DFVF_LASTBETA_D3DCOLOR)
        indexType = D3DDECLTYPE_D3DCOLOR;
    else
        hasIndices = false;
    if (!hasIndices) {
        elements->push_back(MakeElement(12, FloatType(blendValues), D3DDECLUSAGE_BLENDWEIGHT, 0));
        return static_cast<WORD>(12 + 4 * blendValues);
    }
    const uint32_t weights = blendValues - 1;
    if (weights > 0)
        elements->push_back(MakeElement(12, FloatType(weights), D3DDECLUSAGE_BLENDWEIGHT, 0));
    elements->push_back(MakeElement(static_cast<WORD>(12 + 4 * weights), indexType, D3DDECLUSAGE_BLENDINDICES, 0));
    return static_cast<WORD>(16 + 4 * weights);
}

} // namespace

std::vector<D3DVERTEXELEMENT9> IDirect3DDevice_Mac::DeclaratorFromFVF(DWORD fvfCode)
{
    std::vector<D3DVERTEXELEMENT9> elements;
    WORD offset = AppendPositionElements(fvfCode, &elements);
    const struct {
        DWORD bit;
        BYTE type;
        BYTE usage;
        BYTE usageIndex;
        WORD size;
    } extras[] = {
        {D3DFVF_NORMAL, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0, 12},
        {D3DFVF_PSIZE, D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0, 4},
        {D3DFVF_DIFFUSE, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0, 4},
        {D3DFVF_SPECULAR, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1, 4},
    };
    for (const auto& extra : extras) {
        if (fvfCode & extra.bit) {
            elements.push_back(MakeElement(offset, extra.type, extra.usage, extra.usageIndex));
            offset = static_cast<WORD>(offset + extra.size);
        }
    }
    // The format code of a set: 0 two floats, 1 three, 2 four, 3 one.
    static constexpr uint32_t kSetComponents[4] = {2, 3, 4, 1};
    const uint32_t setCount = (fvfCode >> D3DFVF_TEXCOUNT_SHIFT) & 15;
    for (uint32_t set = 0; set < setCount; ++set) {
        const uint32_t components = kSetComponents[(fvfCode >> (16 + 2 * set)) & 3];
        elements.push_back(
            MakeElement(offset, FloatType(components), D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(set)));
        offset = static_cast<WORD>(offset + 4 * components);
    }
    elements.push_back(D3DVERTEXELEMENT9 D3DDECL_END());
    return elements;
}

HRESULT IDirect3DDevice_Mac::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvfCode, D3DPOOL pool,
                                                IDirect3DVertexBuffer9** buffer, HANDLE* /*sharedHandle*/)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    IDirect3DVertexBuffer_Mac* made = new IDirect3DVertexBuffer_Mac();
    made->AddRef();
    const HRESULT result = made->Init(this, length, usage, fvfCode, pool);
    if (FAILED(result)) {
        made->Release();
        *buffer = nullptr;
        return result;
    }
    *buffer = made;
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                               IDirect3DIndexBuffer9** buffer, HANDLE* /*sharedHandle*/)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    IDirect3DIndexBuffer_Mac* made = new IDirect3DIndexBuffer_Mac();
    made->AddRef();
    const HRESULT result = made->Init(this, length, usage, format, pool);
    if (FAILED(result)) {
        made->Release();
        *buffer = nullptr;
        return result;
    }
    *buffer = made;
    return D3D_OK;
}

// ---- Streams, indices and the vertex layout ---------------------------------------------

HRESULT IDirect3DDevice_Mac::SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9* streamData,
                                             UINT offsetInBytes, UINT stride)
{
    if (streamNumber > 1)
        return D3DERR_INVALIDCALL;
    if (streamBuffer[streamNumber] != streamData || streamStride[streamNumber] != stride ||
        streamOffset[streamNumber] != offsetInBytes)
        arraysDirty = 1;
    if (streamData)
        streamData->AddRef();
    if (streamBuffer[streamNumber])
        streamBuffer[streamNumber]->Release();
    streamBuffer[streamNumber] = streamData;
    streamOffset[streamNumber] = offsetInBytes;
    streamStride[streamNumber] = stride;
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9** streamData,
                                             UINT* offsetInBytes, UINT* stride)
{
    if (streamNumber > 1 || !streamData || !stride)
        return D3DERR_INVALIDCALL;
    *streamData = streamBuffer[streamNumber];
    if (*streamData)
        (*streamData)->AddRef();
    // The offset has always been reported as 0.
    if (offsetInBytes)
        *offsetInBytes = 0;
    *stride = streamStride[streamNumber];
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::SetIndices(IDirect3DIndexBuffer9* indexData)
{
    // Held without a reference: the buffer clears this pointer when it goes.
    indexBuffer = indexData ? dynamic_cast<IDirect3DIndexBuffer_Mac*>(indexData) : nullptr;
    return indexData && !indexBuffer ? D3DERR_INVALIDCALL : D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetIndices(IDirect3DIndexBuffer9** indexData)
{
    if (!indexData)
        return D3DERR_INVALIDCALL;
    *indexData = indexBuffer;
    if (*indexData)
        (*indexData)->AddRef();
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::SetFVF(DWORD fvfCode)
{
    fvf = fvfCode;
    if (fvfCode != 0)
        SetVertexDeclaration(nullptr);
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetFVF(DWORD* fvfCode)
{
    if (!fvfCode)
        return D3DERR_INVALIDCALL;
    *fvfCode = fvf;
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration)
{
    if (declaration) {
        declaration->AddRef();
        fvf = 0;
    }
    if (vertexDeclaration)
        vertexDeclaration->Release();
    vertexDeclaration = declaration;
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration)
{
    if (!declaration)
        return D3DERR_INVALIDCALL;
    *declaration = vertexDeclaration;
    if (*declaration)
        (*declaration)->AddRef();
    return D3D_OK;
}
