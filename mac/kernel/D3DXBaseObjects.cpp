#include "mac/kernel/D3DXBaseObjects.h"

// ---- ID3DXBuffer_Mac --------------------------------------------------------

ID3DXBuffer_Mac::ID3DXBuffer_Mac(BYTE* data, DWORD size) : mData(data), mSize(size) {}

ID3DXBuffer_Mac::~ID3DXBuffer_Mac()
{
    delete[] mData;
}

HRESULT ID3DXBuffer_Mac::QueryInterface(REFIID /*iid*/, void** /*out*/)
{
    return S_OK;
}

ULONG ID3DXBuffer_Mac::AddRef()
{
    return IUnknown_Mac::AddRef();
}

ULONG ID3DXBuffer_Mac::Release()
{
    return IUnknown_Mac::Release();
}

LPVOID ID3DXBuffer_Mac::GetBufferPointer()
{
    return mData;
}

DWORD ID3DXBuffer_Mac::GetBufferSize()
{
    return mData == nullptr ? 0 : mSize;
}

void ID3DXBuffer_Mac::SetData(BYTE* data, DWORD size)
{
    if (data != mData)
        delete[] mData;
    mData = data;
    mSize = size;
}

// ---- ID3DXBaseMesh_Mac ------------------------------------------------------

ID3DXBaseMesh_Mac::~ID3DXBaseMesh_Mac() = default;

HRESULT ID3DXBaseMesh_Mac::QueryInterface(REFIID /*iid*/, void** /*out*/)
{
    return S_OK;
}

ULONG ID3DXBaseMesh_Mac::AddRef()
{
    return IUnknown_Mac::AddRef();
}

ULONG ID3DXBaseMesh_Mac::Release()
{
    return IUnknown_Mac::Release();
}

HRESULT ID3DXBaseMesh_Mac::DrawSubset(DWORD /*attribId*/)
{
    return S_OK;
}

DWORD ID3DXBaseMesh_Mac::GetNumFaces()
{
    return 0;
}

DWORD ID3DXBaseMesh_Mac::GetNumVertices()
{
    return 0;
}

DWORD ID3DXBaseMesh_Mac::GetFVF()
{
    return 0;
}

HRESULT ID3DXBaseMesh_Mac::GetDeclaration(D3DVERTEXELEMENT9* /*declaration*/)
{
    return S_OK;
}

DWORD ID3DXBaseMesh_Mac::GetNumBytesPerVertex()
{
    return 0;
}

DWORD ID3DXBaseMesh_Mac::GetOptions()
{
    return 0;
}

HRESULT ID3DXBaseMesh_Mac::GetDevice(IDirect3DDevice9** /*device*/)
{
    return S_OK;
}

HRESULT ID3DXBaseMesh_Mac::CloneMeshFVF(DWORD /*options*/, DWORD /*fvf*/,
                                        IDirect3DDevice9* /*device*/, LPD3DXMESH* /*cloneMesh*/)
{
    return S_OK;
}

HRESULT ID3DXBaseMesh_Mac::CloneMesh(DWORD /*options*/, const D3DVERTEXELEMENT9* /*declaration*/,
                                     IDirect3DDevice9* /*device*/, LPD3DXMESH* /*cloneMesh*/)
{
    return S_OK;
}

HRESULT ID3DXBaseMesh_Mac::GetVertexBuffer(IDirect3DVertexBuffer9** /*vertexBuffer*/)
{
    return S_OK;
}

HRESULT ID3DXBaseMesh_Mac::GetIndexBuffer(IDirect3DIndexBuffer9** /*indexBuffer*/)
{
    return S_OK;
}

HRESULT ID3DXBaseMesh_Mac::LockVertexBuffer(DWORD /*flags*/, LPVOID* /*data*/)
{
    return S_OK;
}

HRESULT ID3DXBaseMesh_Mac::UnlockVertexBuffer()
{
    return S_OK;
}

HRESULT ID3DXBaseMesh_Mac::LockIndexBuffer(DWORD /*flags*/, LPVOID* /*data*/)
{
    return S_OK;
}

HRESULT ID3DXBaseMesh_Mac::UnlockIndexBuffer()
{
    return S_OK;
}

HRESULT ID3DXBaseMesh_Mac::GetAttributeTable(D3DXATTRIBUTERANGE* /*attribTable*/,
                                             DWORD* /*attribTableSize*/)
{
    return S_OK;
}

HRESULT ID3DXBaseMesh_Mac::ConvertPointRepsToAdjacency(const DWORD* /*pointReps*/,
                                                       DWORD* /*adjacency*/)
{
    return S_OK;
}

HRESULT ID3DXBaseMesh_Mac::ConvertAdjacencyToPointReps(const DWORD* /*adjacency*/,
                                                       DWORD* /*pointReps*/)
{
    return S_OK;
}

HRESULT ID3DXBaseMesh_Mac::GenerateAdjacency(FLOAT /*epsilon*/, DWORD* /*adjacency*/)
{
    return S_OK;
}

HRESULT ID3DXBaseMesh_Mac::UpdateSemantics(D3DVERTEXELEMENT9* /*declaration*/)
{
    return S_OK;
}
