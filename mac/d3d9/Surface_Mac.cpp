#include "mac/d3d9/Surface_Mac.h"

#include "mac/d3d9/D3DFormats.h"
#include "mac/d3d9/Device_Mac.h"
#include "mac/d3d9/Texture_Mac.h"

#include <cstdlib>

IDirect3DSurface_Mac::IDirect3DSurface_Mac()
{
    resourceType = D3DRTYPE_SURFACE;
}

IDirect3DSurface_Mac::~IDirect3DSurface_Mac()
{
    std::free(image);
    if (container && !countOwner)
        container->Release();
}

void IDirect3DSurface_Mac::ShareCountWith(IDirect3DTextureCommon_Mac* texture)
{
    if (texture == countOwner)
        return;
    if (texture) {
        // The reference Init took on the container would keep the pair
        // alive for ever.
        if (container == texture)
            container->Release();
    } else if (countOwner && container == countOwner) {
        // The container is being destroyed: the surface must not touch it
        // again.
        container = nullptr;
    }
    countOwner = texture;
}

ULONG IDirect3DSurface_Mac::AddRef()
{
    if (countOwner)
        return countOwner->AddRef();
    return IUnknown_Mac::AddRef();
}

ULONG IDirect3DSurface_Mac::Release()
{
    if (countOwner)
        return countOwner->Release();
    return IUnknown_Mac::Release();
}

HRESULT IDirect3DSurface_Mac::Init(IDirect3DDevice_Mac* owner, uint32_t surfaceKind, DWORD surfaceUsage,
                                   IDirect3DBaseTexture_Mac* surfaceContainer, D3DFORMAT surfaceFormat,
                                   UINT surfaceWidth, UINT surfaceHeight, UINT surfaceLevel)
{
    device = owner;
    kind = surfaceKind;
    usage = surfaceUsage;
    if (surfaceContainer)
        surfaceContainer->AddRef();
    if (container)
        container->Release();
    container = surfaceContainer;
    format = surfaceFormat;
    width = surfaceWidth;
    height = surfaceHeight;
    bufferWidth = surfaceWidth;
    bufferHeight = surfaceHeight;
    level = surfaceLevel;
    pool = D3DPOOL_DEFAULT;
    if (usage != D3DUSAGE_RENDERTARGET)
        return D3D_OK;

    const UINT nextBuffer = GetNextRenderTargetBuffer();
    glBuffer = nextBuffer != 0 ? nextBuffer : GL_AUX0;
    if (device) {
        bufferWidth = device->presentParameters.BackBufferWidth;
        bufferHeight = device->presentParameters.BackBufferHeight;
    }
    if (container && device) {
        // The texture gets storage of the surface's size for the copies.
        const GLenum target = container->glTarget;
        device->BindUnitTexture(target, container->glName, false);
        glTexParameteri(target, GL_TEXTURE_STORAGE_HINT_APPLE, GL_STORAGE_SHARED_APPLE);
        glPixelStorei(GL_UNPACK_CLIENT_STORAGE_APPLE, 0);
        if (target == GL_TEXTURE_CUBE_MAP) {
            for (GLenum faceTarget = GL_TEXTURE_CUBE_MAP_POSITIVE_X; faceTarget <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z;
                 ++faceTarget)
                glTexImage2D(faceTarget, 0, GL_RGBA, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                             GL_RGBA, GL_UNSIGNED_INT_8_8_8_8, nullptr);
        } else {
            glTexImage2D(target, 0, GL_RGBA, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_RGBA,
                         GL_UNSIGNED_INT_8_8_8_8, nullptr);
        }
    }
    return D3D_OK;
}

HRESULT IDirect3DSurface_Mac::SelectBuffer()
{
    if (!device)
        return D3D_OK;
    if (glBuffer != device->drawBuffer) {
        glReadBuffer(glBuffer);
        glDrawBuffer(glBuffer);
        device->drawBuffer = glBuffer;
    }
    return D3D_OK;
}

void IDirect3DSurface_Mac::CopyToContainer()
{
    if (!container || !device)
        return;
    // A cube has no face to copy to before its first GetCubeMapSurface.
    if (container->CopyTarget() == IDirect3DCubeTexture_Mac::kNoFace)
        return;
    const GLenum bindTarget = container->glTarget;
    const GLuint previous = device->BoundUnitTexture(bindTarget);
    device->BindUnitTexture(bindTarget, container->glName, false);
    const GLenum copyTarget = container->CopyTarget();
    for (UINT row = 0; row < height; ++row)
        glCopyTexSubImage2D(copyTarget, 0, 0, static_cast<GLint>(row), 0, static_cast<GLint>(bufferHeight - 1 - row),
                            static_cast<GLsizei>(width), 1);
    device->BindUnitTexture(bindTarget, previous, false);
}

HRESULT IDirect3DSurface_Mac::QueryInterface(REFIID iid, void** out)
{
    if (IsEqualGUID(iid, IID_IUnknown)) {
        AddRef();
        *out = static_cast<IUnknown_Mac*>(this);
        return D3D_OK;
    }
    if (IsEqualGUID(iid, IID_IDirect3DSurface9)) {
        AddRef();
        *out = static_cast<IDirect3DSurface9*>(this);
        return D3D_OK;
    }
    return E_NOINTERFACE;
}

HRESULT IDirect3DSurface_Mac::GetDevice(IDirect3DDevice9** out)
{
    if (!out)
        return D3D_OK;
    IDirect3DDevice9* owner = device;
    if (owner)
        owner->AddRef();
    *out = owner;
    return D3D_OK;
}

D3DRESOURCETYPE IDirect3DSurface_Mac::GetType()
{
    return D3DRTYPE_SURFACE;
}

HRESULT IDirect3DSurface_Mac::GetContainer(REFIID riid, void** out)
{
    if (!container)
        return D3DERR_INVALIDCALL;
    return container->QueryInterface(riid, out);
}

HRESULT IDirect3DSurface_Mac::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    if (kind == kTextureLevel) {
        IDirect3DTexture_Mac* texture = dynamic_cast<IDirect3DTexture_Mac*>(container);
        return texture ? texture->GetLevelDesc(level, desc) : D3DERR_INVALIDCALL;
    }
    if (kind == kCubeFaceLevel) {
        IDirect3DCubeTexture_Mac* cube = dynamic_cast<IDirect3DCubeTexture_Mac*>(container);
        return cube ? cube->GetLevelDesc(level, desc) : D3DERR_INVALIDCALL;
    }
    if (kind != kStandAlone)
        return D3D_OK;
    desc->Format = format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = usage;
    desc->Pool = pool;
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->MultiSampleQuality = 0;
    desc->Width = width;
    desc->Height = height;
    return D3D_OK;
}

HRESULT IDirect3DSurface_Mac::LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags)
{
    if (kind == kTextureLevel) {
        IDirect3DTexture_Mac* texture = dynamic_cast<IDirect3DTexture_Mac*>(container);
        return texture ? texture->LockRect(level, lockedRect, rect, flags) : D3DERR_INVALIDCALL;
    }
    if (kind == kCubeFaceLevel) {
        IDirect3DCubeTexture_Mac* cube = dynamic_cast<IDirect3DCubeTexture_Mac*>(container);
        return cube ? cube->LockRect(face, level, lockedRect, rect, flags) : D3DERR_INVALIDCALL;
    }
    if (kind != kStandAlone || !lockedRect)
        return D3DERR_INVALIDCALL;
    const D3DFormatInfo* info = FindD3DFormat(format, true);
    if (!info)
        return D3DERR_INVALIDCALL;
    if (info->block && rect && ((rect->left | rect->top | rect->right | rect->bottom) & 3) != 0)
        return D3DERR_INVALIDCALL;
    if (rect && !LockAreaInsideLevel(*info, width, height, rect->left, rect->top, rect->right, rect->bottom))
        return D3DERR_INVALIDCALL;
    const D3DLockGeometry whole = LockGeometry(*info, width, height, 0, 0);
    if (!image) {
        image = static_cast<uint8_t*>(std::malloc(whole.imageSize == 0 ? 1 : whole.imageSize));
        if (!image)
            return D3DERR_INVALIDCALL;
    }
    const uint32_t left = rect ? static_cast<uint32_t>(rect->left) : 0;
    const uint32_t top = rect ? static_cast<uint32_t>(rect->top) : 0;
    const D3DLockGeometry geometry = LockGeometry(*info, width, height, left, top);
    lockedRect->Pitch = static_cast<INT>(geometry.rowPitch);
    lockedRect->pBits = image + geometry.offset;
    if (container && !readingBack && device) {
        // The image takes the render target's pixels; the read-back stores
        // them through a lock of its own, which the flag keeps from reading
        // back again.
        readingBack = 1;
        device->GetRenderTargetData(this, this);
        readingBack = 0;
    }
    return D3D_OK;
}

HRESULT IDirect3DSurface_Mac::UnlockRect()
{
    if (kind == kTextureLevel) {
        IDirect3DTexture_Mac* texture = dynamic_cast<IDirect3DTexture_Mac*>(container);
        return texture ? texture->UnlockRect(level) : D3DERR_INVALIDCALL;
    }
    if (kind == kCubeFaceLevel) {
        IDirect3DCubeTexture_Mac* cube = dynamic_cast<IDirect3DCubeTexture_Mac*>(container);
        return cube ? cube->UnlockRect(face, level) : D3DERR_INVALIDCALL;
    }
    // Writes into a stand-alone image stay in the image.
    return D3D_OK;
}

HRESULT IDirect3DSurface_Mac::GetDC(HDC* /*dc*/)
{
    return D3D_OK;
}

HRESULT IDirect3DSurface_Mac::ReleaseDC(HDC /*dc*/)
{
    return D3D_OK;
}
