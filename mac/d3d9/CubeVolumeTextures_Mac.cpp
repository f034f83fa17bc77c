#include "mac/d3d9/D3DFormats.h"
#include "mac/d3d9/Device_Mac.h"
#include "mac/d3d9/Surface_Mac.h"
#include "mac/d3d9/Texture_Mac.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr uint32_t kCubeFaces = 6;

UINT HalvedSize(UINT size, uint32_t level)
{
    return level >= 32 ? 1 : std::max<UINT>(1, size >> level);
}

bool ValidFace(D3DCUBEMAP_FACES face)
{
    return static_cast<uint32_t>(face) < kCubeFaces;
}

} // namespace

// ---- IDirect3DCubeTexture_Mac ----------------------------------------------------------

IDirect3DCubeTexture_Mac::IDirect3DCubeTexture_Mac()
{
    glTarget = GL_TEXTURE_CUBE_MAP;
}

IDirect3DCubeTexture_Mac::~IDirect3DCubeTexture_Mac()
{
    ReleaseTextureResources();
    for (std::vector<uint8_t*>& images : faceImages) {
        for (uint8_t* image : images)
            std::free(image);
        images.clear();
    }
}

HRESULT IDirect3DCubeTexture_Mac::Init(IDirect3DDevice_Mac* owner, UINT edge, UINT levels, DWORD textureUsage,
                                       D3DFORMAT textureFormat, D3DPOOL texturePool)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glName = name;
    device = owner;
    resourceType = D3DRTYPE_CUBETEXTURE;
    edgeLength = edge;
    levelCount = LevelCountFor(levels, edge, edge);
    usage = textureUsage;
    format = textureFormat;
    pool = texturePool;
    for (std::vector<uint8_t*>& images : faceImages)
        images.assign(levelCount, nullptr);
    return D3D_OK;
}

HRESULT IDirect3DCubeTexture_Mac::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_NOINTERFACE;
    void* answer = nullptr;
    if (IsEqualGUID(iid, IID_IUnknown))
        answer = static_cast<IUnknown_Mac*>(this);
    else if (IsEqualGUID(iid, IID_IDirect3DBaseTexture9))
        answer = static_cast<IDirect3DBaseTexture9*>(this);
    else if (IsEqualGUID(iid, IID_IDirect3DCubeTexture9))
        answer = static_cast<IDirect3DCubeTexture9*>(this);
    if (!answer)
        return E_NOINTERFACE;
    AddRef();
    *out = answer;
    return D3D_OK;
}

UINT IDirect3DCubeTexture_Mac::LevelEdge(uint32_t level) const
{
    return HalvedSize(edgeLength, level);
}

HRESULT IDirect3DCubeTexture_Mac::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (glName == kNoGLName || level >= levelCount || !desc)
        return D3DERR_INVALIDCALL;
    desc->Format = format;
    desc->Type = D3DRTYPE_CUBETEXTURE;
    desc->Usage = usage;
    desc->Pool = pool;
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->MultiSampleQuality = 0;
    desc->Width = LevelEdge(level);
    desc->Height = LevelEdge(level);
    return D3D_OK;
}

HRESULT IDirect3DCubeTexture_Mac::GetCubeMapSurface(D3DCUBEMAP_FACES faceType, UINT level,
                                                    IDirect3DSurface9** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (glName == kNoGLName || level >= levelCount || !ValidFace(faceType))
        return D3DERR_INVALIDCALL;
    if (IDirect3DSurface_Mac* target = RenderTargetSurface()) {
        // The one render-target surface serves every face: the face asked
        // for is where its next copy goes.
        currentFaceTarget = GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(faceType);
        target->AddRef();
        *surface = target;
        return D3D_OK;
    }
    IDirect3DSurface_Mac* view = new IDirect3DSurface_Mac();
    view->AddRef();
    view->Init(device, IDirect3DSurface_Mac::kCubeFaceLevel, usage, this, format, 0, 0, level);
    view->SetFace(faceType);
    *surface = view;
    return D3D_OK;
}

HRESULT IDirect3DCubeTexture_Mac::LockRect(D3DCUBEMAP_FACES faceType, UINT level, D3DLOCKED_RECT* lockedRect,
                                           const RECT* rect, DWORD flags)
{
    if (!lockedRect || level >= levelCount || !ValidFace(faceType))
        return D3DERR_INVALIDCALL;
    const D3DFormatInfo* info = FindD3DFormat(format, false);
    const UINT edge = LevelEdge(level);
    // A rectangle outside the level is refused before anything changes.
    if (info && rect && !LockAreaInsideLevel(*info, edge, edge, rect->left, rect->top, rect->right, rect->bottom))
        return D3DERR_INVALIDCALL;
    lockFlags = flags;
    if (!info)
        return D3DERR_INVALIDCALL;
    uint8_t*& image = faceImages[faceType][level];
    if (!image) {
        image = static_cast<uint8_t*>(std::malloc(LockGeometry(*info, edge, edge, 0, 0).imageSize));
        if (!image)
            return D3DERR_INVALIDCALL;
    }
    const uint32_t left = rect ? static_cast<uint32_t>(rect->left) : 0;
    const uint32_t top = rect ? static_cast<uint32_t>(rect->top) : 0;
    const D3DLockGeometry geometry = LockGeometry(*info, edge, edge, left, top);
    lockedRect->Pitch = static_cast<INT>(geometry.rowPitch);
    lockedRect->pBits = image + geometry.offset;
    return D3D_OK;
}

HRESULT IDirect3DCubeTexture_Mac::UnlockRect(D3DCUBEMAP_FACES faceType, UINT level)
{
    if (level >= levelCount || !ValidFace(faceType) || !faceImages[faceType][level])
        return D3DERR_INVALIDCALL;
    if ((lockFlags & D3DLOCK_READONLY) || !device)
        return D3D_OK;
    device->BindUnitTexture(GL_TEXTURE_CUBE_MAP, glName, false);
    glPixelStorei(GL_UNPACK_CLIENT_STORAGE_APPLE, 1);
    UploadLevel(static_cast<uint32_t>(faceType), level, faceImages[faceType][level]);
    glPixelStorei(GL_UNPACK_CLIENT_STORAGE_APPLE, 0);
    return D3D_OK;
}

void IDirect3DCubeTexture_Mac::UploadLevel(uint32_t faceIndex, uint32_t level, const uint8_t* image)
{
    if (!device)
        return;
    device->BindUnitTexture(GL_TEXTURE_CUBE_MAP, glName, false);
    const D3DFormatInfo* info = FindD3DFormat(format, false);
    if (!info)
        return;
    const GLenum faceTarget = GL_TEXTURE_CUBE_MAP_POSITIVE_X + faceIndex;
    const UINT edge = LevelEdge(level);
    const GLsizei glEdge = static_cast<GLsizei>(edge);
    if (info->block) {
        const size_t size = LockGeometry(*info, edge, edge, 0, 0).imageSize;
        glCompressedTexImage2DARB(faceTarget, static_cast<GLint>(level), info->internalCube, glEdge, glEdge, 0,
                                  static_cast<GLsizei>(size), image);
    } else {
        glTexImage2D(faceTarget, static_cast<GLint>(level), static_cast<GLint>(info->internalCube), glEdge, glEdge, 0,
                     info->glFormat, info->glType, image);
    }
    SetUploadedLevelRange(GL_TEXTURE_CUBE_MAP, level, levelCount);
}

HRESULT IDirect3DCubeTexture_Mac::AddDirtyRect(D3DCUBEMAP_FACES /*faceType*/, const RECT* /*dirtyRect*/)
{
    return D3D_OK;
}

void IDirect3DCubeTexture_Mac::BindForSampling()
{
    CopyBackBufferIfRenderTarget();
    if (device)
        device->BindUnitTexture(GL_TEXTURE_CUBE_MAP, glName, false);
}

// ---- IDirect3DVolumeTexture_Mac --------------------------------------------------------

IDirect3DVolumeTexture_Mac::IDirect3DVolumeTexture_Mac()
{
    glTarget = GL_TEXTURE_3D;
}

IDirect3DVolumeTexture_Mac::~IDirect3DVolumeTexture_Mac()
{
    ReleaseTextureResources();
}

HRESULT IDirect3DVolumeTexture_Mac::Init(IDirect3DDevice_Mac* owner, UINT textureWidth, UINT textureHeight,
                                         UINT textureDepth, UINT levels, DWORD textureUsage, D3DFORMAT textureFormat,
                                         D3DPOOL texturePool)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glName = name;
    device = owner;
    width = textureWidth;
    height = textureHeight;
    depth = textureDepth;
    levelCount = levels;
    usage = textureUsage;
    format = textureFormat;
    pool = texturePool;
    levelImages.assign(levelCount, nullptr);
    return D3D_OK;
}

HRESULT IDirect3DVolumeTexture_Mac::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_NOINTERFACE;
    void* answer = nullptr;
    if (IsEqualGUID(iid, IID_IUnknown))
        answer = static_cast<IUnknown_Mac*>(this);
    else if (IsEqualGUID(iid, IID_IDirect3DBaseTexture9))
        answer = static_cast<IDirect3DBaseTexture9*>(this);
    else if (IsEqualGUID(iid, IID_IDirect3DVolumeTexture9))
        answer = static_cast<IDirect3DVolumeTexture9*>(this);
    if (!answer)
        return E_NOINTERFACE;
    AddRef();
    *out = answer;
    return D3D_OK;
}

D3DRESOURCETYPE IDirect3DVolumeTexture_Mac::GetType()
{
    return static_cast<D3DRESOURCETYPE>(0);
}

DWORD IDirect3DVolumeTexture_Mac::SetLOD(DWORD /*newLod*/)
{
    return 0;
}

DWORD IDirect3DVolumeTexture_Mac::GetLOD()
{
    return 0;
}

DWORD IDirect3DVolumeTexture_Mac::GetLevelCount()
{
    return 1;
}

HRESULT IDirect3DVolumeTexture_Mac::GetLevelDesc(UINT /*level*/, D3DVOLUME_DESC* /*desc*/)
{
    return D3D_OK;
}

HRESULT IDirect3DVolumeTexture_Mac::GetVolumeLevel(UINT /*level*/, IDirect3DVolume9** /*volume*/)
{
    return D3D_OK;
}

HRESULT IDirect3DVolumeTexture_Mac::AddDirtyBox(const D3DBOX* /*dirtyBox*/)
{
    return D3D_OK;
}

void IDirect3DVolumeTexture_Mac::LevelSize(uint32_t level, UINT* levelWidth, UINT* levelHeight,
                                           UINT* levelDepth) const
{
    *levelWidth = HalvedSize(width, level);
    *levelHeight = HalvedSize(height, level);
    *levelDepth = HalvedSize(depth, level);
}

HRESULT IDirect3DVolumeTexture_Mac::LockBox(UINT level, D3DLOCKED_BOX* lockedVolume, const D3DBOX* box, DWORD flags)
{
    if (!lockedVolume)
        return D3D_OK;
    if (level >= levelCount)
        return D3DERR_INVALIDCALL;
    UINT levelWidth = 0;
    UINT levelHeight = 0;
    UINT levelDepth = 0;
    LevelSize(level, &levelWidth, &levelHeight, &levelDepth);
    const D3DFormatInfo* info = FindD3DFormat(format, false);
    // A box outside the level is refused before anything changes.
    if (info && box &&
        (!LockAreaInsideLevel(*info, levelWidth, levelHeight, box->Left, box->Top, box->Right, box->Bottom) ||
         box->Front > box->Back || box->Back > levelDepth))
        return D3DERR_INVALIDCALL;
    lockFlags = flags;
    if (!info)
        return D3DERR_INVALIDCALL;
    // A slice is one level-sized 2D image, whole blocks for block formats;
    // the image holds every slice the box can reach.
    const D3DLockGeometry slice = LockGeometry(*info, levelWidth, levelHeight, 0, 0);
    uint8_t*& image = levelImages[level];
    if (!image) {
        image = static_cast<uint8_t*>(std::malloc(slice.imageSize * levelDepth));
        if (!image)
            return D3DERR_INVALIDCALL;
    }
    const uint32_t left = box ? box->Left : 0;
    const uint32_t top = box ? box->Top : 0;
    const uint32_t front = box ? box->Front : 0;
    const D3DLockGeometry geometry = LockGeometry(*info, levelWidth, levelHeight, left, top);
    lockedVolume->RowPitch = static_cast<INT>(geometry.rowPitch);
    lockedVolume->SlicePitch = static_cast<INT>(slice.imageSize);
    lockedVolume->pBits = image + slice.imageSize * front + geometry.offset;
    return D3D_OK;
}

HRESULT IDirect3DVolumeTexture_Mac::UnlockBox(UINT level)
{
    if (level >= levelCount || !levelImages[level])
        return D3DERR_INVALIDCALL;
    if ((lockFlags & D3DLOCK_READONLY) || !device)
        return D3D_OK;
    device->BindUnitTexture(GL_TEXTURE_3D, glName, false);
    glPixelStorei(GL_UNPACK_CLIENT_STORAGE_APPLE, 1);
    UploadLevel(level, levelImages[level]);
    glPixelStorei(GL_UNPACK_CLIENT_STORAGE_APPLE, 0);
    return D3D_OK;
}

void IDirect3DVolumeTexture_Mac::UploadLevel(uint32_t level, const uint8_t* image)
{
    if (!device)
        return;
    device->BindUnitTexture(GL_TEXTURE_3D, glName, false);
    const D3DFormatInfo* info = FindD3DFormat(format, false);
    if (!info)
        return;
    UINT levelWidth = 0;
    UINT levelHeight = 0;
    UINT levelDepth = 0;
    LevelSize(level, &levelWidth, &levelHeight, &levelDepth);
    const GLint glLevel = static_cast<GLint>(level);
    if (info->block) {
        const size_t size = LockGeometry(*info, levelWidth, levelHeight, 0, 0).imageSize * levelDepth;
        glCompressedTexImage3DARB(GL_TEXTURE_3D, glLevel, info->internalVolume, static_cast<GLsizei>(levelWidth),
                                  static_cast<GLsizei>(levelHeight), static_cast<GLsizei>(levelDepth), 0,
                                  static_cast<GLsizei>(size), image);
    } else {
        glTexImage3D(GL_TEXTURE_3D, glLevel, static_cast<GLint>(info->internalVolume), static_cast<GLsizei>(levelWidth),
                     static_cast<GLsizei>(levelHeight), static_cast<GLsizei>(levelDepth), 0, info->glFormat,
                     info->glType, image);
    }
    SetUploadedLevelRange(GL_TEXTURE_3D, level, levelCount);
}

void IDirect3DVolumeTexture_Mac::BindForSampling()
{
    if (device)
        device->BindUnitTexture(GL_TEXTURE_3D, usage == D3DUSAGE_RENDERTARGET ? 0 : glName, false);
}
