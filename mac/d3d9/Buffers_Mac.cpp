#include "mac/d3d9/Buffers_Mac.h"

#include "mac/d3d9/Device_Mac.h"
#include "mac/d3d9/ShaderObjects_Mac.h"
#include "mac/include/MacShellServices.h"

#include <cstdlib>

namespace {

bool IsReadOnlyLock(DWORD flags)
{
    return (flags & (D3DLOCK_READONLY | D3DLOCK_NO_DIRTY_UPDATE)) != 0;
}

// Offset and size 0 stand for the whole buffer. A range that does not lie
// inside the buffer would hand out a pointer past its end, so it is refused.
bool ResolveLockRange(uint32_t length, UINT offset, UINT* size)
{
    if (offset == 0 && *size == 0)
        *size = length;
    return uint64_t{offset} + uint64_t{*size} <= uint64_t{length};
}

GLenum BufferUsageHint(DWORD usage)
{
    const bool dynamic = (usage & D3DUSAGE_DYNAMIC) != 0;
    const bool writeOnly = (usage & D3DUSAGE_WRITEONLY) != 0;
    if (dynamic)
        return writeOnly ? GL_DYNAMIC_DRAW : GL_DYNAMIC_COPY;
    return writeOnly ? GL_STATIC_DRAW : GL_STATIC_COPY;
}

HRESULT HandOutDevice(IDirect3DDevice_Mac* device, IDirect3DDevice9** out)
{
    if (!out)
        return D3D_OK;
    IDirect3DDevice9* face = device;
    *out = face;
    if (face)
        face->AddRef();
    return D3D_OK;
}

void ClearLayout(VertexStreamLayout* layout)
{
    layout->position = -1;
    layout->pretransformedPosition = -1;
    layout->normal = -1;
    layout->diffuse = -1;
    layout->specular = -1;
    for (int32_t& offset : layout->texCoord)
        offset = -1;
}

} // namespace

// ---- Vertex buffers ------------------------------------------------------------------

IDirect3DVertexBuffer_Mac::IDirect3DVertexBuffer_Mac()
{
    resourceType = D3DRTYPE_VERTEXBUFFER;
    ClearLayout(&layout);
    for (int32_t& count : layout.texCoordCount)
        count = -1;
}

IDirect3DVertexBuffer_Mac::~IDirect3DVertexBuffer_Mac()
{
    if (vertexDeclaration)
        vertexDeclaration->Release();
    if (glBuffer != 0) {
        glBindBufferARB(GL_ARRAY_BUFFER, 0);
        glDeleteBuffersARB(1, &glBuffer);
    }
    std::free(systemCopy);
    if (device) {
        IDirect3DDevice9* face = device;
        face->Release();
    }
}

HRESULT IDirect3DVertexBuffer_Mac::Init(IDirect3DDevice_Mac* owner, UINT lengthInBytes, DWORD usageBits, DWORD fvfCode,
                                        D3DPOOL poolKind)
{
    device = owner;
    if (device) {
        IDirect3DDevice9* face = device;
        face->AddRef();
    }
    length = lengthInBytes;
    usage = usageBits;
    pool = poolKind;
    UpdateLayout(fvfCode, nullptr, 0);
    // One byte at least, so that an empty buffer still has an address to
    // hand out.
    systemCopy = static_cast<uint8_t*>(std::malloc(length ? length : 1));
    if (!systemCopy)
        return E_OUTOFMEMORY;
    if (!device || !device->useVBO || pool == D3DPOOL_SYSTEMMEM)
        return D3D_OK;

    aliasPosition = device->rendererClass == 1 && SystemVersion() <= 0x103F;
    mapAccess = (usage & D3DUSAGE_WRITEONLY) ? GL_WRITE_ONLY : GL_READ_WRITE;
    glGenBuffersARB(1, &glBuffer);
    if (glBuffer == 0)
        return E_OUTOFMEMORY;
    // Only a failure of this creation counts, not one left from earlier.
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindBufferARB(GL_ARRAY_BUFFER, glBuffer);
    glBufferDataARB(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(length), nullptr, BufferUsageHint(usage));
    if (glGetError() == GL_OUT_OF_MEMORY)
        return E_OUTOFMEMORY;
    return D3D_OK;
}

HRESULT IDirect3DVertexBuffer_Mac::GetDevice(IDirect3DDevice9** out)
{
    return HandOutDevice(device, out);
}

HRESULT IDirect3DVertexBuffer_Mac::Lock(UINT offsetToLock, UINT sizeToLock, void** data, DWORD flags)
{
    if (!data || !ResolveLockRange(length, offsetToLock, &sizeToLock))
        return D3DERR_INVALIDCALL;
    DXLockInfo info{flags, offsetToLock, sizeToLock, nullptr, nullptr, static_cast<uint8_t>(IsReadOnlyLock(flags))};
    const bool mapped = glBuffer != 0 && device && device->useFlushVBO;
    if (glBuffer != 0 && lockDepth == 0) {
        GLenum access = mapAccess;
        if (info.readOnly)
            access = GL_READ_ONLY;
        else if (flags & D3DLOCK_DISCARD)
            access = GL_WRITE_ONLY;
        glBindBufferARB(GL_ARRAY_BUFFER, glBuffer);
        if (flags & D3DLOCK_DISCARD)
            glBufferDataARB(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(length), nullptr, GL_DYNAMIC_DRAW);
        if (mapped) {
            glBufferParameteriAPPLE(GL_ARRAY_BUFFER, GL_BUFFER_FLUSHING_UNMAP_APPLE, GL_FALSE);
            glBufferParameteriAPPLE(GL_ARRAY_BUFFER, GL_BUFFER_SERIALIZED_MODIFY_APPLE,
                                    (flags & D3DLOCK_NOOVERWRITE) ? GL_FALSE : GL_TRUE);
            mappedPointer = glMapBufferARB(GL_ARRAY_BUFFER, access);
        }
    }
    if (mapped) {
        // GL gave no mapping: the lock cannot be served, since its unlock
        // would only flush the mapping.
        if (!mappedPointer)
            return D3DERR_INVALIDCALL;
        info.mappedBase = mappedPointer;
        info.pointer = static_cast<uint8_t*>(mappedPointer) + offsetToLock;
    } else {
        info.pointer = systemCopy + offsetToLock;
    }
    *data = info.pointer;
    lockStack.push_back(info);
    ++lockDepth;
    return D3D_OK;
}

HRESULT IDirect3DVertexBuffer_Mac::Unlock()
{
    if (lockDepth == 0)
        return D3DERR_INVALIDCALL;
    --lockDepth;
    const DXLockInfo info = lockStack.back();
    lockStack.pop_back();
    if (glBuffer == 0)
        return D3D_OK;
    glBindBufferARB(GL_ARRAY_BUFFER, glBuffer);
    if (device && device->useFlushVBO) {
        if (!info.readOnly)
            glFlushMappedBufferRangeAPPLE(GL_ARRAY_BUFFER, info.offset, info.size);
        if (lockDepth == 0) {
            glUnmapBufferARB(GL_ARRAY_BUFFER);
            mappedPointer = nullptr;
        }
    } else if (!info.readOnly) {
        glBufferSubDataARB(GL_ARRAY_BUFFER, info.offset, info.size, systemCopy + info.offset);
    }
    return D3D_OK;
}

HRESULT IDirect3DVertexBuffer_Mac::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    desc->Format = D3DFMT_VERTEXDATA;
    desc->Type = D3DRTYPE_VERTEXBUFFER;
    desc->Usage = usage;
    desc->Pool = pool;
    desc->Size = length;
    desc->FVF = fvf;
    return D3D_OK;
}

int IDirect3DVertexBuffer_Mac::UpdateLayout(DWORD fvfCode, IDirect3DVertexDeclaration_Mac* declaration,
                                            uint32_t streamIndex)
{
    IDirect3DVertexDeclaration_Mac* chosen = nullptr;
    if (fvfCode != 0) {
        if (fvfCode == fvf)
            return 0;
        fvf = fvfCode;
        if (!device)
            return 0;
        const std::vector<D3DVERTEXELEMENT9> elements = device->DeclaratorFromFVF(fvfCode);
        IDirect3DVertexDeclaration9* made = nullptr;
        if (FAILED(device->CreateVertexDeclaration(elements.data(), &made)) || !made)
            return 0;
        chosen = static_cast<IDirect3DVertexDeclaration_Mac*>(made);
    } else {
        if (!declaration || (declaration == vertexDeclaration && streamIndex == stream))
            return 0;
        fvf = 0;
        declaration->AddRef();
        chosen = declaration;
    }
    if (vertexDeclaration)
        vertexDeclaration->Release();
    vertexDeclaration = chosen;
    stream = streamIndex;

    ClearLayout(&layout);
    for (const D3DVERTEXELEMENT9& element : chosen->elements) {
        if (element.Stream == 0xFF)
            break;
        if (element.Stream != streamIndex)
            continue;
        const int32_t offset = element.Offset;
        switch (element.Usage) {
        case D3DDECLUSAGE_POSITION:
            if (element.UsageIndex == 0 && element.Type == D3DDECLTYPE_FLOAT3)
                layout.position = offset;
            break;
        case D3DDECLUSAGE_POSITIONT:
            if (element.UsageIndex == 0 && element.Type == D3DDECLTYPE_FLOAT4)
                layout.pretransformedPosition = offset;
            break;
        case D3DDECLUSAGE_NORMAL:
            layout.normal = offset;
            break;
        case D3DDECLUSAGE_COLOR:
            if (element.UsageIndex == 0)
                layout.diffuse = offset;
            else
                layout.specular = offset;
            break;
        case D3DDECLUSAGE_TEXCOORD:
            if (element.UsageIndex <= 7) {
                layout.texCoord[element.UsageIndex] = offset;
                layout.texCoordCount[element.UsageIndex] = element.Type + 1;
            }
            break;
        default:
            break;
        }
    }
    return 1;
}

// ---- Index buffers -------------------------------------------------------------------

IDirect3DIndexBuffer_Mac::IDirect3DIndexBuffer_Mac()
{
    resourceType = D3DRTYPE_INDEXBUFFER;
}

IDirect3DIndexBuffer_Mac::~IDirect3DIndexBuffer_Mac()
{
    std::free(memory);
    if (device) {
        // SetIndices holds no reference, so the device must not keep a
        // pointer to a buffer that is gone.
        if (device->indexBuffer == this)
            device->indexBuffer = nullptr;
        IDirect3DDevice9* face = device;
        face->Release();
    }
}

HRESULT IDirect3DIndexBuffer_Mac::Init(IDirect3DDevice_Mac* owner, UINT lengthInBytes, DWORD usageBits,
                                       D3DFORMAT indexFormat, D3DPOOL poolKind)
{
    device = owner;
    if (device) {
        IDirect3DDevice9* face = device;
        face->AddRef();
    }
    length = lengthInBytes;
    usage = usageBits;
    format = indexFormat;
    pool = poolKind;
    memory = static_cast<uint8_t*>(std::malloc(length ? length : 1));
    return memory ? D3D_OK : E_OUTOFMEMORY;
}

HRESULT IDirect3DIndexBuffer_Mac::GetDevice(IDirect3DDevice9** out)
{
    return HandOutDevice(device, out);
}

HRESULT IDirect3DIndexBuffer_Mac::Lock(UINT offsetToLock, UINT sizeToLock, void** data, DWORD flags)
{
    if (!data || !ResolveLockRange(length, offsetToLock, &sizeToLock))
        return D3DERR_INVALIDCALL;
    const DXLockInfo info{flags,   offsetToLock, sizeToLock, nullptr, memory + offsetToLock,
                          static_cast<uint8_t>(IsReadOnlyLock(flags))};
    *data = info.pointer;
    lockStack.push_back(info);
    ++lockDepth;
    return D3D_OK;
}

HRESULT IDirect3DIndexBuffer_Mac::Unlock()
{
    if (lockDepth == 0)
        return D3DERR_INVALIDCALL;
    --lockDepth;
    lockStack.pop_back();
    return D3D_OK;
}

HRESULT IDirect3DIndexBuffer_Mac::GetDesc(D3DINDEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    desc->Format = format;
    desc->Type = D3DRTYPE_INDEXBUFFER;
    desc->Usage = usage;
    desc->Pool = pool;
    desc->Size = length;
    return D3D_OK;
}
