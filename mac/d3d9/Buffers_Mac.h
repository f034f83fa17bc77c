#pragma once

// Vertex and index buffers. Every buffer keeps its contents in system
// memory; a vertex buffer outside the system-memory pool also owns a GL
// buffer object when the device allows one, and remembers where the elements
// of its vertices lie for the current declaration and stream (its stream
// layout), which the draw path reads to set up the GL arrays.

#include "mac/d3d9/D3DResource_Mac.h"

#include <cstdint>
#include <vector>

class IDirect3DVertexDeclaration_Mac;

// One open lock.
struct DXLockInfo {
    DWORD flags;
    uint32_t offset;
    uint32_t size;
    // The mapping the lock used, or null.
    void* mappedBase;
    void* pointer;
    // Read-only and no-dirty-update locks neither flush nor upload.
    uint8_t readOnly;
};

// Where a vertex's elements lie, byte offsets within the vertex, -1 when
// absent.
struct VertexStreamLayout {
    int32_t position;
    int32_t pretransformedPosition;
    int32_t normal;
    int32_t diffuse;
    int32_t specular;
    int32_t texCoord[8];
    // Components of each texture coordinate set; only ever overwritten.
    int32_t texCoordCount[8];
};

class IDirect3DVertexBuffer_Mac : public ResourceInterface_Mac<IDirect3DVertexBuffer9, IDirect3DResource_Mac> {
public:
    IDirect3DVertexBuffer_Mac();
    ~IDirect3DVertexBuffer_Mac() override;

    // D3D_OK, or E_OUTOFMEMORY when the system copy or the GL buffer object
    // cannot be made.
    HRESULT Init(IDirect3DDevice_Mac* owner, UINT length, DWORD usage, DWORD fvfCode, D3DPOOL pool);

    HRESULT GetDevice(IDirect3DDevice9** out) override;
    HRESULT Lock(UINT offsetToLock, UINT sizeToLock, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

    // 1 when the layout was recomputed for fvfCode (non-zero) or for
    // declaration on stream, 0 when nothing changed.
    int UpdateLayout(DWORD fvfCode, IDirect3DVertexDeclaration_Mac* declaration, uint32_t stream);

    uint32_t length = 0;
    DWORD usage = 0;
    DWORD fvf = 0;
    D3DPOOL pool = D3DPOOL_DEFAULT;
    uint8_t* systemCopy = nullptr;
    // Holds a reference.
    IDirect3DVertexDeclaration_Mac* vertexDeclaration = nullptr;
    uint32_t stream = 0;
    uint32_t lockDepth = 0;
    GLenum mapAccess = GL_READ_WRITE;
    GLuint glBuffer = 0;
    void* mappedPointer = nullptr;
    std::vector<DXLockInfo> lockStack;
    // The draw path also gives attribute 0 as the fixed-function position.
    uint8_t aliasPosition = 0;
    VertexStreamLayout layout;
};

class IDirect3DIndexBuffer_Mac : public ResourceInterface_Mac<IDirect3DIndexBuffer9, IDirect3DResource_Mac> {
public:
    IDirect3DIndexBuffer_Mac();
    ~IDirect3DIndexBuffer_Mac() override;

    // D3D_OK, or E_OUTOFMEMORY when the memory cannot be had.
    HRESULT Init(IDirect3DDevice_Mac* owner, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);

    HRESULT GetDevice(IDirect3DDevice9** out) override;
    HRESULT Lock(UINT offsetToLock, UINT sizeToLock, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;

    uint32_t length = 0;
    DWORD usage = 0;
    D3DPOOL pool = D3DPOOL_DEFAULT;
    uint8_t* memory = nullptr;
    D3DFORMAT format = D3DFMT_INDEX16;
    uint32_t lockDepth = 0;
    std::vector<DXLockInfo> lockStack;
};
