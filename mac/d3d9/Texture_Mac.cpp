#include "mac/d3d9/Texture_Mac.h"

#include "mac/d3d9/D3DFormats.h"
#include "mac/d3d9/DXTDecompress.h"
#include "mac/d3d9/Device_Mac.h"
#include "mac/d3d9/Surface_Mac.h"
#include "mac/include/MacShellServices.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

void SetUploadedLevelRange(GLenum target, uint32_t level, uint32_t levelCount)
{
    if (level == 0) {
        glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levelCount == 0 ? 0 : levelCount - 1));
    } else {
        glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(level));
    }
}

// ---- IDirect3DTextureCommon_Mac --------------------------------------------------------

IDirect3DTextureCommon_Mac::~IDirect3DTextureCommon_Mac() = default;

IDirect3DSurface_Mac* IDirect3DTextureCommon_Mac::RenderTargetSurface()
{
    void* stored = nullptr;
    if (GetPrivateDataEntry(IID_IDirect3DSurface9, &stored) != D3D_OK || !stored)
        return nullptr;
    return IDirect3DDevice_Mac::SurfaceOf(static_cast<IDirect3DSurface9*>(stored));
}

void IDirect3DTextureCommon_Mac::AdoptRenderTargetSurface(IDirect3DSurface_Mac* surface)
{
    SetPrivateDataEntry(IID_IDirect3DSurface9, static_cast<IDirect3DSurface9*>(surface));
    surface->ShareCountWith(this);
}

void IDirect3DTextureCommon_Mac::ReleaseTextureResources()
{
    if (glName != kNoGLName && device)
        device->ForgetTexture(glName);
    glName = kNoGLName;
    // The surface counts with this texture: it must count on its own again
    // before the entry's reference, its own, is given back.
    if (IDirect3DSurface_Mac* surface = RenderTargetSurface())
        surface->ShareCountWith(nullptr);
    FreePrivateDataEntry(IID_IDirect3DSurface9);
    for (uint8_t*& image : levelImages) {
        std::free(image);
        image = nullptr;
    }
}

void IDirect3DTextureCommon_Mac::CopyBackBufferIfRenderTarget()
{
    if (!IsRenderTarget() || !device)
        return;
    IDirect3DSurface_Mac* surface = RenderTargetSurface();
    if (!surface || surface->glBuffer != GL_BACK)
        return;
    const GLenum remembered = device->drawBuffer;
    if (remembered != GL_BACK)
        glReadBuffer(GL_BACK);
    surface->CopyToContainer();
    if (remembered != GL_BACK)
        glReadBuffer(remembered);
}

// ---- IDirect3DTexture_Mac -------------------------------------------------------------

IDirect3DTexture_Mac::~IDirect3DTexture_Mac()
{
    ReleaseTextureResources();
}

HRESULT IDirect3DTexture_Mac::Init(IDirect3DDevice_Mac* owner, UINT textureWidth, UINT textureHeight, UINT levels,
                                   DWORD textureUsage, D3DFORMAT textureFormat, D3DPOOL texturePool)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glName = name;
    device = owner;
    resourceType = D3DRTYPE_TEXTURE;
    width = textureWidth;
    height = textureHeight;
    glTarget = GL_TEXTURE_2D;
    levelCount = LevelCountFor(levels, textureWidth, textureHeight);
    usage = textureUsage;
    format = textureFormat;
    pool = texturePool;
    levelImages.assign(levelCount, nullptr);
    return D3D_OK;
}

HRESULT IDirect3DTexture_Mac::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_NOINTERFACE;
    void* answer = nullptr;
    if (IsEqualGUID(iid, IID_IUnknown))
        answer = static_cast<IUnknown_Mac*>(this);
    else if (IsEqualGUID(iid, IID_IDirect3DBaseTexture9))
        answer = static_cast<IDirect3DBaseTexture9*>(this);
    else if (IsEqualGUID(iid, IID_IDirect3DTexture9))
        answer = static_cast<IDirect3DTexture9*>(this);
    if (!answer)
        return E_NOINTERFACE;
    AddRef();
    *out = answer;
    return D3D_OK;
}

UINT IDirect3DTexture_Mac::LevelWidth(uint32_t level) const
{
    return level >= 32 ? 1 : std::max<UINT>(1, width >> level);
}

UINT IDirect3DTexture_Mac::LevelHeight(uint32_t level) const
{
    return level >= 32 ? 1 : std::max<UINT>(1, height >> level);
}

HRESULT IDirect3DTexture_Mac::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (glName == kNoGLName || level >= levelCount || !desc)
        return D3DERR_INVALIDCALL;
    desc->Format = format;
    desc->Type = resourceType;
    desc->Usage = usage;
    desc->Pool = pool;
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->MultiSampleQuality = 0;
    desc->Width = LevelWidth(level);
    desc->Height = LevelHeight(level);
    return D3D_OK;
}

HRESULT IDirect3DTexture_Mac::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface)
{
    if (glName == kNoGLName || level >= levelCount || !surface)
        return D3DERR_INVALIDCALL;
    if (IDirect3DSurface_Mac* target = RenderTargetSurface()) {
        // Every level of a render-target texture is its one surface.
        target->AddRef();
        *surface = target;
        return D3D_OK;
    }
    IDirect3DSurface_Mac* view = new IDirect3DSurface_Mac();
    view->AddRef();
    view->Init(device, IDirect3DSurface_Mac::kTextureLevel, usage, this, format, 0, 0, level);
    *surface = view;
    return D3D_OK;
}

HRESULT IDirect3DTexture_Mac::LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags)
{
    if (!lockedRect || level >= levelCount)
        return D3DERR_INVALIDCALL;
    const D3DFormatInfo* info = FindD3DFormat(format, true);
    const UINT levelWidth = LevelWidth(level);
    const UINT levelHeight = LevelHeight(level);
    // A rectangle outside the level is refused before anything changes.
    if (info && rect &&
        !LockAreaInsideLevel(*info, levelWidth, levelHeight, rect->left, rect->top, rect->right, rect->bottom))
        return D3DERR_INVALIDCALL;
    lockFlags = flags;
    if (!info)
        return D3DERR_INVALIDCALL;
    const D3DLockGeometry whole = LockGeometry(*info, levelWidth, levelHeight, 0, 0);
    if (levelImages[level]) {
        lockFlags |= kLockedLevelHadImage;
    } else {
        levelImages[level] = static_cast<uint8_t*>(std::malloc(whole.imageSize));
        if (!levelImages[level])
            return D3DERR_INVALIDCALL;
    }
    const uint32_t left = rect ? static_cast<uint32_t>(rect->left) : 0;
    const uint32_t top = rect ? static_cast<uint32_t>(rect->top) : 0;
    const D3DLockGeometry geometry = LockGeometry(*info, levelWidth, levelHeight, left, top);
    lockedRect->Pitch = static_cast<INT>(geometry.rowPitch);
    lockedRect->pBits = levelImages[level] + geometry.offset;
    return D3D_OK;
}

HRESULT IDirect3DTexture_Mac::UnlockRect(UINT level)
{
    if (level >= levelCount || !levelImages[level])
        return D3DERR_INVALIDCALL;
    if (lockFlags & D3DLOCK_READONLY)
        return D3D_OK;
    if (!device)
        return D3D_OK;
    device->BindUnitTexture(glTarget, glName, false);
    glPixelStorei(GL_UNPACK_CLIENT_STORAGE_APPLE, 1);
    UploadLevel(level, levelImages[level], (lockFlags & kLockedLevelHadImage) != 0);
    glPixelStorei(GL_UNPACK_CLIENT_STORAGE_APPLE, 0);
    return D3D_OK;
}

void IDirect3DTexture_Mac::UploadLevel(uint32_t level, const uint8_t* image, bool subImage)
{
    if (!device)
        return;
    device->BindUnitTexture(glTarget, glName, false);
    const D3DFormatInfo* info = FindD3DFormat(format, true);
    if (!info)
        return;
    const GLsizei levelWidth = static_cast<GLsizei>(LevelWidth(level));
    const GLsizei levelHeight = static_cast<GLsizei>(LevelHeight(level));
    if (info->block) {
        UploadCompressedLevel(*info, level, image, subImage);
    } else if (format == D3DFMT_P8) {
        UploadPalettedLevel(level, image, subImage);
    } else if (subImage) {
        glTexSubImage2D(glTarget, static_cast<GLint>(level), 0, 0, levelWidth, levelHeight, info->glFormat,
                        info->glType, image);
    } else {
        if (level == 0 && levelCount > 1)
            glTexParameteri(glTarget, GL_GENERATE_MIPMAP, 1);
        glTexImage2D(glTarget, static_cast<GLint>(level), static_cast<GLint>(info->internal2D), levelWidth,
                     levelHeight, 0, info->glFormat, info->glType, image);
    }
    SetUploadedLevelRange(glTarget, level, levelCount);
}

void IDirect3DTexture_Mac::UploadCompressedLevel(const D3DFormatInfo& info, uint32_t level, const uint8_t* image,
                                                 bool subImage)
{
    const UINT levelWidth = LevelWidth(level);
    const UINT levelHeight = LevelHeight(level);
    const size_t size = LockGeometry(info, levelWidth, levelHeight, 0, 0).imageSize;
    const GLsizei glWidth = static_cast<GLsizei>(levelWidth);
    const GLsizei glHeight = static_cast<GLsizei>(levelHeight);
    const GLint glLevel = static_cast<GLint>(level);
    const bool decompress = device->rendererClass == 1 && SystemVersion() <= 0x1032;
    if (!decompress) {
        if (subImage)
            glCompressedTexSubImage2DARB(glTarget, glLevel, 0, 0, glWidth, glHeight, info.internal2D,
                                         static_cast<GLsizei>(size), image);
        else
            glCompressedTexImage2DARB(glTarget, glLevel, info.internal2D, glWidth, glHeight, 0,
                                      static_cast<GLsizei>(size), image);
        return;
    }
    // The renderer cannot take these levels: they go decoded, from a
    // temporary image GL must copy.
    glPixelStorei(GL_UNPACK_CLIENT_STORAGE_APPLE, 0);
    void* decoded = nullptr;
    GLenum internal = GL_RGBA;
    GLenum type = GL_UNSIGNED_INT_8_8_8_8_REV;
    if (format == D3DFMT_DXT1) {
        decoded = DecompressDXT1ToA1R5G5B5(image, size, levelWidth, levelHeight);
        internal = GL_RGB5_A1;
        type = GL_UNSIGNED_SHORT_1_5_5_5_REV;
    } else if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3) {
        decoded = DecompressDXT3ToBGRA8(image, size, levelWidth, levelHeight);
    } else {
        decoded = DecompressDXT5ToBGRA8(image, size, levelWidth, levelHeight);
    }
    if (!decoded)
        return;
    if (subImage)
        glTexSubImage2D(glTarget, glLevel, 0, 0, glWidth, glHeight, GL_BGRA, type, decoded);
    else
        glTexImage2D(glTarget, glLevel, static_cast<GLint>(internal), glWidth, glHeight, 0, GL_BGRA, type, decoded);
    std::free(decoded);
}

void IDirect3DTexture_Mac::UploadPalettedLevel(uint32_t level, const uint8_t* image, bool subImage)
{
    // GL here has no indexed-colour textures: the level goes as RGBA through
    // the current palette (palette 0 when none is selected), the entry's
    // flags byte being the alpha.
    const UINT levelWidth = LevelWidth(level);
    const UINT levelHeight = LevelHeight(level);
    const uint32_t paletteIndex = device->currentPalette == kNoPalette ? 0 : device->currentPalette;
    const PALETTEENTRY* palette =
        paletteIndex < device->palettes.size() ? device->palettes[paletteIndex].get() : nullptr;
    const size_t texels = static_cast<size_t>(levelWidth) * levelHeight;
    std::vector<uint8_t> expanded(texels * 4, 0xFF);
    if (palette) {
        for (size_t texel = 0; texel < texels; ++texel) {
            const PALETTEENTRY& entry = palette[image[texel]];
            expanded[texel * 4 + 0] = entry.peRed;
            expanded[texel * 4 + 1] = entry.peGreen;
            expanded[texel * 4 + 2] = entry.peBlue;
            expanded[texel * 4 + 3] = entry.peFlags;
        }
    }
    glPixelStorei(GL_UNPACK_CLIENT_STORAGE_APPLE, 0);
    const GLint glLevel = static_cast<GLint>(level);
    const GLsizei glWidth = static_cast<GLsizei>(levelWidth);
    const GLsizei glHeight = static_cast<GLsizei>(levelHeight);
    if (subImage)
        glTexSubImage2D(glTarget, glLevel, 0, 0, glWidth, glHeight, GL_RGBA, GL_UNSIGNED_BYTE, expanded.data());
    else
        glTexImage2D(glTarget, glLevel, GL_RGBA, glWidth, glHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, expanded.data());
}

HRESULT IDirect3DTexture_Mac::AddDirtyRect(const RECT* /*dirtyRect*/)
{
    return D3D_OK;
}

void IDirect3DTexture_Mac::BindForSampling()
{
    CopyBackBufferIfRenderTarget();
    if (device)
        device->BindUnitTexture(glTarget, glName, false);
}
