#include "mac/d3d9/D3DResource_Mac.h"

#include "mac/d3d9/Device_Mac.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

// ---- IDirect3DResource_Mac ------------------------------------------------------------

IDirect3DResource_Mac::~IDirect3DResource_Mac() = default;

HRESULT IDirect3DResource_Mac::QueryInterface(REFIID /*iid*/, void** /*out*/)
{
    return D3D_OK;
}

HRESULT IDirect3DResource_Mac::GetDevice(IDirect3DDevice9** /*out*/)
{
    return D3D_OK;
}

HRESULT IDirect3DResource_Mac::SetPrivateData(REFGUID /*key*/, const void* /*data*/, DWORD /*size*/, DWORD /*flags*/)
{
    return D3D_OK;
}

HRESULT IDirect3DResource_Mac::GetPrivateData(REFGUID /*key*/, void* /*data*/, DWORD* /*size*/)
{
    return D3D_OK;
}

HRESULT IDirect3DResource_Mac::FreePrivateData(REFGUID /*key*/)
{
    return D3D_OK;
}

DWORD IDirect3DResource_Mac::SetPriority(DWORD /*priority*/)
{
    return 0;
}

DWORD IDirect3DResource_Mac::GetPriority()
{
    return 0;
}

void IDirect3DResource_Mac::PreLoad() {}

D3DRESOURCETYPE IDirect3DResource_Mac::GetType()
{
    return static_cast<D3DRESOURCETYPE>(0);
}

HRESULT IDirect3DResource_Mac::SetPrivateDataEntry(REFGUID key, const void* data)
{
    if (!privateData)
        privateData = std::make_unique<std::vector<ResourceChildInfo>>();
    // A replaced entry's value is not released: only FreePrivateData gives
    // a held interface back.
    privateData->erase(std::remove_if(privateData->begin(), privateData->end(),
                                      [&key](const ResourceChildInfo& entry) { return IsEqualGUID(entry.key, key); }),
                       privateData->end());
    privateData->push_back(ResourceChildInfo{key, reinterpret_cast<uintptr_t>(data)});
    return D3D_OK;
}

HRESULT IDirect3DResource_Mac::GetPrivateDataEntry(REFGUID key, void* data) const
{
    if (!privateData)
        return D3DERR_INVALIDCALL;
    for (const ResourceChildInfo& entry : *privateData) {
        if (IsEqualGUID(entry.key, key)) {
            // The value is a pointer: it goes out whole, whatever size the
            // caller said it passed.
            std::memcpy(data, &entry.value, sizeof(entry.value));
            return D3D_OK;
        }
    }
    return D3DERR_NOTFOUND;
}

HRESULT IDirect3DResource_Mac::FreePrivateDataEntry(REFGUID key)
{
    if (!privateData)
        return D3DERR_INVALIDCALL;
    const auto found = std::find_if(privateData->begin(), privateData->end(),
                                    [&key](const ResourceChildInfo& entry) { return IsEqualGUID(entry.key, key); });
    if (found == privateData->end())
        return D3DERR_NOTFOUND;
    const uintptr_t value = found->value;
    privateData->erase(found);
    if (IsEqualGUID(key, IID_IDirect3DSurface9) && value != 0)
        reinterpret_cast<IUnknown*>(value)->Release();
    return D3D_OK;
}

// ---- IDirect3DBaseTexture_Mac ---------------------------------------------------------

IDirect3DBaseTexture_Mac::IDirect3DBaseTexture_Mac()
{
    InitTextureSamplerCache(&samplerCache);
}

IDirect3DBaseTexture_Mac::~IDirect3DBaseTexture_Mac()
{
    for (uint8_t* image : levelImages)
        std::free(image);
}

HRESULT IDirect3DBaseTexture_Mac::GetDevice(IDirect3DDevice9** out)
{
    if (!out)
        return D3D_OK;
    IDirect3DDevice9* face = device;
    *out = face;
    if (face)
        face->AddRef();
    return D3D_OK;
}

HRESULT IDirect3DBaseTexture_Mac::SetPrivateData(REFGUID key, const void* data, DWORD /*size*/, DWORD /*flags*/)
{
    return SetPrivateDataEntry(key, data);
}

HRESULT IDirect3DBaseTexture_Mac::GetPrivateData(REFGUID key, void* data, DWORD* /*size*/)
{
    return GetPrivateDataEntry(key, data);
}

HRESULT IDirect3DBaseTexture_Mac::FreePrivateData(REFGUID key)
{
    return FreePrivateDataEntry(key);
}

D3DRESOURCETYPE IDirect3DBaseTexture_Mac::GetType()
{
    return resourceType;
}

DWORD IDirect3DBaseTexture_Mac::SetLOD(DWORD newLod)
{
    if (pool != D3DPOOL_MANAGED)
        return 0;
    const DWORD previous = lod;
    lod = levelCount == 0 ? 0 : std::min<DWORD>(newLod, levelCount - 1);
    return previous;
}

DWORD IDirect3DBaseTexture_Mac::GetLOD()
{
    return pool == D3DPOOL_MANAGED ? lod : 0;
}

DWORD IDirect3DBaseTexture_Mac::GetLevelCount()
{
    return levelCount;
}

HRESULT IDirect3DBaseTexture_Mac::SetAutoGenFilterType(D3DTEXTUREFILTERTYPE /*filterType*/)
{
    return D3D_OK;
}

D3DTEXTUREFILTERTYPE IDirect3DBaseTexture_Mac::GetAutoGenFilterType()
{
    return D3DTEXF_NONE;
}

void IDirect3DBaseTexture_Mac::GenerateMipSubLevels() {}

HRESULT IDirect3DBaseTexture_Mac::CheckSize(DWORD /*ignored*/, UINT checkWidth, UINT checkHeight, DWORD* out)
{
    if (checkWidth > width || checkHeight > height)
        return D3DERR_NOTFOUND;
    *out = 0xFFFFFFFFu;
    return D3D_OK;
}

uint32_t IDirect3DBaseTexture_Mac::LevelCountFor(UINT levels, UINT levelWidth, UINT levelHeight)
{
    if (levels != 0 && levels != 0xFFFFFFFFu)
        return levels;
    uint32_t count = 1;
    while (levelWidth > 1 || levelHeight > 1) {
        levelWidth = std::max<UINT>(levelWidth / 2, 1);
        levelHeight = std::max<UINT>(levelHeight / 2, 1);
        ++count;
    }
    return count;
}
