// The device's creation methods of textures, cube textures and volume
// textures, with the render-target surfaces of the first two.

#include "mac/d3d9/Device_Mac.h"
#include "mac/d3d9/Surface_Mac.h"
#include "mac/d3d9/Texture_Mac.h"

namespace {

// Gives a render-target texture or cube its surface, which renders into the
// next render-target buffer and gives the texture its GL storage.
void AddRenderTargetSurface(IDirect3DDevice_Mac* device, IDirect3DTextureCommon_Mac* texture, D3DFORMAT format,
                            UINT width, UINT height)
{
    IDirect3DSurface_Mac* surface = new IDirect3DSurface_Mac();
    surface->AddRef();
    surface->Init(device, IDirect3DSurface_Mac::kStandAlone, D3DUSAGE_RENDERTARGET, texture, format, width, height, 0);
    texture->AdoptRenderTargetSurface(surface);
}

} // namespace

HRESULT IDirect3DDevice_Mac::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                           D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* /*sharedHandle*/)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    IDirect3DTexture_Mac* made = new IDirect3DTexture_Mac();
    made->AddRef();
    const HRESULT result = made->Init(this, width, height, levels, usage, format, pool);
    if (FAILED(result)) {
        made->Release();
        *texture = nullptr;
        return result;
    }
    if (usage == D3DUSAGE_RENDERTARGET)
        AddRenderTargetSurface(this, made, format, width, height);
    *texture = made;
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format,
                                               D3DPOOL pool, IDirect3DCubeTexture9** texture, HANDLE* /*sharedHandle*/)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    IDirect3DCubeTexture_Mac* made = new IDirect3DCubeTexture_Mac();
    made->AddRef();
    const HRESULT result = made->Init(this, edgeLength, levels, usage, format, pool);
    if (FAILED(result)) {
        made->Release();
        *texture = nullptr;
        return result;
    }
    if (usage == D3DUSAGE_RENDERTARGET)
        AddRenderTargetSurface(this, made, format, edgeLength, edgeLength);
    *texture = made;
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                                                 D3DFORMAT format, D3DPOOL pool, IDirect3DVolumeTexture9** texture,
                                                 HANDLE* /*sharedHandle*/)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    IDirect3DVolumeTexture_Mac* made = new IDirect3DVolumeTexture_Mac();
    made->AddRef();
    const HRESULT result = made->Init(this, width, height, depth, levels, usage, format, pool);
    if (FAILED(result)) {
        made->Release();
        *texture = nullptr;
        return result;
    }
    *texture = made;
    return D3D_OK;
}
