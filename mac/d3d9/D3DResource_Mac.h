#pragma once

// What the emulation's Direct3D resources share: the resource record with
// its device and private data, the base-texture record with its level images
// and GL sampler cache, and the layer that lays a published interface over
// an emulation class.
//
// An object is an IUnknown_Mac (the count) and, through the interface layer,
// its published interface; callers hold the interface. Code that receives
// an interface pointer finds the object with a dynamic_cast to the _Mac
// class, which fails for objects that are not the emulation's.

#include "mac/glservices/GLServices.h"
#include "mac/include/Direct3D9.h"
#include "platform/PlatformGL.h"

#include <cstdint>
#include <memory>
#include <vector>

class IDirect3DDevice_Mac;

// One private-data entry. The value is the data pointer the caller passed,
// kept whole (pointer-sized).
struct ResourceChildInfo {
    GUID key;
    uintptr_t value;
};

class IDirect3DResource_Mac : public IUnknown_Mac {
public:
    IDirect3DResource_Mac() = default;
    ~IDirect3DResource_Mac() override;

    // The resource base does not answer interfaces: 0, nothing written.
    HRESULT QueryInterface(REFIID iid, void** out) override;

    // The published resource methods. Here they are the stubs every kind
    // starts from (0, nothing written); the kinds replace what they do.
    virtual HRESULT GetDevice(IDirect3DDevice9** out);
    virtual HRESULT SetPrivateData(REFGUID key, const void* data, DWORD size, DWORD flags);
    virtual HRESULT GetPrivateData(REFGUID key, void* data, DWORD* size);
    virtual HRESULT FreePrivateData(REFGUID key);
    virtual DWORD SetPriority(DWORD priority);
    virtual DWORD GetPriority();
    virtual void PreLoad();
    virtual D3DRESOURCETYPE GetType();

    // The device, without a reference for textures and surfaces.
    IDirect3DDevice_Mac* device = nullptr;
    D3DRESOURCETYPE resourceType{};
    // Null until the first entry.
    std::unique_ptr<std::vector<ResourceChildInfo>> privateData;

protected:
    // The private-data list behind the kinds that keep one.
    HRESULT SetPrivateDataEntry(REFGUID key, const void* data);
    HRESULT GetPrivateDataEntry(REFGUID key, void* data) const;
    HRESULT FreePrivateDataEntry(REFGUID key);
};

// Lays Interface (a published resource interface) over Object: its IUnknown
// and resource methods are Object's. Object's own overrides of those methods
// are what callers of the interface reach.
template <class Interface, class Object>
class ResourceInterface_Mac : public Object, public Interface {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override { return Object::QueryInterface(iid, out); }
    ULONG AddRef() override { return Object::AddRef(); }
    ULONG Release() override { return Object::Release(); }
    HRESULT GetDevice(IDirect3DDevice9** out) override { return Object::GetDevice(out); }
    HRESULT SetPrivateData(REFGUID key, const void* data, DWORD size, DWORD flags) override
    {
        return Object::SetPrivateData(key, data, size, flags);
    }
    HRESULT GetPrivateData(REFGUID key, void* data, DWORD* size) override
    {
        return Object::GetPrivateData(key, data, size);
    }
    HRESULT FreePrivateData(REFGUID key) override { return Object::FreePrivateData(key); }
    DWORD SetPriority(DWORD priority) override { return Object::SetPriority(priority); }
    DWORD GetPriority() override { return Object::GetPriority(); }
    void PreLoad() override { Object::PreLoad(); }
    D3DRESOURCETYPE GetType() override { return Object::GetType(); }
};


// The 2D, cube and volume textures' shared record.
class IDirect3DBaseTexture_Mac : public IDirect3DResource_Mac {
public:
    // GL texture name before the kind makes one.
    static constexpr GLuint kNoGLName = 0xFFFFFFFFu;
    // Marks a lock of a level that already had an image: its next upload
    // updates the GL level in place.
    static constexpr DWORD kLockedLevelHadImage = 0x10000000;

    IDirect3DBaseTexture_Mac();
    ~IDirect3DBaseTexture_Mac() override;

    // Textures hand out their device with a reference; 0 and nothing for
    // null out.
    HRESULT GetDevice(IDirect3DDevice9** out) override;
    HRESULT SetPrivateData(REFGUID key, const void* data, DWORD size, DWORD flags) override;
    HRESULT GetPrivateData(REFGUID key, void* data, DWORD* size) override;
    HRESULT FreePrivateData(REFGUID key) override;
    // The resource type field.
    D3DRESOURCETYPE GetType() override;

    // The level of detail counts only in the managed pool, and never
    // reaches GL.
    virtual DWORD SetLOD(DWORD lod);
    virtual DWORD GetLOD();
    virtual DWORD GetLevelCount();
    virtual HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE filterType);
    virtual D3DTEXTUREFILTERTYPE GetAutoGenFilterType();
    virtual void GenerateMipSubLevels();
    // Binds the texture on the device's active unit for drawing.
    virtual void BindForSampling() = 0;
    // D3DERR_NOTFOUND when width or height exceeds the texture's, else -1
    // in *out and 0.
    virtual HRESULT CheckSize(DWORD ignored, UINT width, UINT height, DWORD* out);
    // The GL target that copies from a render target go to.
    virtual GLenum CopyTarget() const { return glTarget; }

    // The level count of a Levels argument: 0 and 0xFFFFFFFF ask for the
    // whole chain down to 1 x 1.
    static uint32_t LevelCountFor(UINT levels, UINT width, UINT height);

    GLenum glTarget = GL_TEXTURE_2D;
    UINT width = 0;
    UINT height = 0;
    uint32_t levelCount = 0;
    DWORD usage = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    D3DPOOL pool = D3DPOOL_DEFAULT;
    // One system-memory image per level (malloc), null until its first lock.
    std::vector<uint8_t*> levelImages;
    DWORD lockFlags = 0;
    DWORD lod = 0;
    GLuint glName = kNoGLName;
    TextureSamplerCache samplerCache;
};

// Lays a published texture interface over a texture class: the resource
// methods as ResourceInterface_Mac does, and the base-texture methods.
template <class Interface, class Object>
class BaseTextureInterface_Mac : public ResourceInterface_Mac<Interface, Object> {
public:
    DWORD SetLOD(DWORD lod) override { return Object::SetLOD(lod); }
    DWORD GetLOD() override { return Object::GetLOD(); }
    DWORD GetLevelCount() override { return Object::GetLevelCount(); }
    HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE filterType) override
    {
        return Object::SetAutoGenFilterType(filterType);
    }
    D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { return Object::GetAutoGenFilterType(); }
    void GenerateMipSubLevels() override { Object::GenerateMipSubLevels(); }
};
