// Blocks of pixels in memory as Direct3D surfaces and textures and as the
// device layer's lockable surfaces and textures.

#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Graphic/JBGraphic4Common/JBMemBlockTexture.h"
#include "YXFrame/Graphic/JBGraphic4Common/tests/JBD3DStubs.h"
#include "YXFrame/Graphic/JBGraphic4Common/tests/JBGraphic4TestDoubles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace nJBGraphic4;
using namespace nJBGraphic4Test;
using nYXGraphic4::cScopedSurfaceLock;

namespace {

cTestPixelFormat& BlockFormatARGB()
{
    static cTestPixelFormat format(21, nYXGraphic4::kIID_cIPixelFormatARGB, 32);
    return format;
}

cTestPixelFormat& BlockFormatDXT()
{
    static cTestPixelFormat format(0x31545844, nYXGraphic4::kIID_cIPixelFormatDXT, 4, 8);
    return format;
}

// A framework whose graphic system service is the double, kept for the
// whole run and installed by the tests that need it.
cYXFramework& MemBlockFrameWork()
{
    static cYXFramework frameWork;
    static cTestGraphicSystem* const system = [] {
        auto* const made = new cTestGraphicSystem;
        EXPECT_TRUE(frameWork.AddSystemService(made));
        return made;
    }();
    system->nullDevice = nullptr;
    return frameWork;
}

cTestGraphicSystem& MemBlockGraphicSystem()
{
    void* service = nullptr;
    EXPECT_TRUE(MemBlockFrameWork().GetSystemService(nYXGraphic4::kServiceID_cGraphicSystemDX,
                                                     nYXGraphic4::kIID_cIGraphicSystemDX, &service));
    auto* const system = static_cast<cTestGraphicSystem*>(static_cast<nYXGraphic4::cIGraphicSystemDX*>(service));
    system->Release();
    return *system;
}

// A Direct3D device that may answer one id as its container role.
class cContainerDevice final : public cStubDevice {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (answers && std::memcmp(&iid, &answeredIID, sizeof(IID)) == 0) {
            *out = this;
            return D3D_OK;
        }
        return cStubDevice::QueryInterface(iid, out);
    }
    bool answers = false;
    IID answeredIID{};
};

// Any id: the Direct3D objects answer none.
const IID kAnyIID = { 0x12345678, 0x1234, 0x5678, { 1, 2, 3, 4, 5, 6, 7, 8 } };

} // namespace

TEST(MemBlockTexture, SurfaceDescribesItsBlock)
{
    std::vector<uint32_t> pixels(64 * 32);
    cMemBlockAsSurface surface(pixels.data(), &BlockFormatARGB(), 64, 32, 256);
    surface.AddRef();
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(surface.GetImpl()->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(desc.Type, D3DRTYPE_SURFACE);
    EXPECT_EQ(desc.Usage, 0u);
    EXPECT_EQ(desc.Pool, D3DPOOL_SCRATCH);
    EXPECT_EQ(desc.Width, 64u);
    EXPECT_EQ(desc.Height, 32u);
    EXPECT_EQ(surface.GetSurfaceFlags(), 1u);
    EXPECT_EQ(surface.GetPool(), 3u);
    EXPECT_TRUE(surface.HasDeviceObject());
    EXPECT_FALSE(surface.CopySurface(&surface));
}

TEST(MemBlockTexture, DirectLockAddressesTheRectangleStart)
{
    std::vector<uint8_t> block(128 * 16);
    cMemBlockAsSurface compressed(block.data(), &BlockFormatDXT(), 64, 64, 128);
    compressed.AddRef();
    cMemBlockAsSurface plain(block.data(), &BlockFormatARGB(), 32, 16, 128);
    plain.AddRef();

    const struct {
        const char* name;
        cMemBlockAsSurface* surface;
        bool hasRect;
        RECT rect;
        HRESULT result;
        ptrdiff_t offset;
    } cases[] = {
        { "blocks", &compressed, true, { 8, 4, 12, 8 }, D3D_OK, 8 * 2 + 1 * 128 },
        { "pixels", &plain, true, { 3, 2, 4, 3 }, D3D_OK, 3 * 4 + 2 * 128 },
        { "whole surface", &plain, false, {}, D3D_OK, 0 },
        { "last column, reaching beyond", &plain, true, { 31, 15, 90, 90 }, D3D_OK, 31 * 4 + 15 * 128 },
        { "starts at the width", &plain, true, { 32, 0, 33, 1 }, D3DERR_INVALIDCALL, 0 },
        { "starts at the height", &plain, true, { 0, 16, 1, 17 }, D3DERR_INVALIDCALL, 0 },
        { "starts left of the surface", &plain, true, { -1, 0, 1, 1 }, D3DERR_INVALIDCALL, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cMemBlockAsSurfaceImpl* const impl = c.surface->GetImpl();
        D3DLOCKED_RECT locked{ -1, nullptr };
        EXPECT_EQ(impl->LockRect(&locked, c.hasRect ? &c.rect : nullptr, 0), c.result);
        if (c.result == D3D_OK) {
            EXPECT_EQ(locked.Pitch, 128);
            EXPECT_EQ(static_cast<uint8_t*>(locked.pBits) - block.data(), c.offset);
            EXPECT_EQ(impl->GetLockCount(), 1);
            EXPECT_EQ(impl->UnlockRect(), D3D_OK);
        }
        EXPECT_EQ(impl->GetLockCount(), 0);
        EXPECT_EQ(impl->UnlockRect(), D3DERR_INVALIDCALL);
    }
}

TEST(MemBlockTexture, SurfaceLockRectClipsAndFillsTheRecord)
{
    std::vector<uint32_t> pixels(16 * 8);
    cMemBlockAsSurface surface(pixels.data(), &BlockFormatARGB(), 16, 8, 64);
    surface.AddRef();
    {
        cScopedSurfaceLock record;
        surface.LockRect(record, -3, 6, 10, 5, false);
        EXPECT_EQ(record.surface, &surface);
        EXPECT_EQ(record.left, 0);
        EXPECT_EQ(record.top, 6);
        EXPECT_EQ(record.right, 7);
        EXPECT_EQ(record.bottom, 8);
        EXPECT_EQ(record.bits, reinterpret_cast<uint8_t*>(pixels.data()) + 6 * 64);
        EXPECT_EQ(record.pitch, 64);
        EXPECT_EQ(record.rowBytes, 7 * 4);
        EXPECT_EQ(record.rowCount, 2);
        EXPECT_EQ(surface.GetLockCount(), 1);
        surface.Unlock(record);
        EXPECT_EQ(record.surface, nullptr);
        EXPECT_EQ(record.bits, nullptr);
        EXPECT_EQ(record.left, record.right);
        EXPECT_EQ(record.top, record.bottom);
        EXPECT_EQ(surface.GetLockCount(), 0);

        // Wholly outside: nothing is locked.
        surface.LockRect(record, 16, 0, 4, 4, true);
        EXPECT_EQ(record.surface, nullptr);
        surface.LockRect(record, -5, 0, 5, 4, true);
        EXPECT_EQ(record.surface, nullptr);
        EXPECT_EQ(surface.GetLockCount(), 0);

        // The record gives its lock back when it goes.
        surface.Lock(record, true);
        EXPECT_EQ(record.right, 16);
        EXPECT_EQ(record.bottom, 8);
        EXPECT_EQ(record.rowCount, 8);
        EXPECT_EQ(surface.GetLockCount(), 1);
    }
    EXPECT_EQ(surface.GetLockCount(), 0);

    std::vector<uint8_t> blocks(8 * 4 * 4);
    cMemBlockAsSurface compressed(blocks.data(), &BlockFormatDXT(), 16, 16, 32);
    compressed.AddRef();
    cScopedSurfaceLock record;
    compressed.Lock(record, false);
    EXPECT_EQ(record.rowBytes, 32);
    EXPECT_EQ(record.rowCount, 4);
}

TEST(MemBlockTexture, TextureLevelsAreSurfacesOfTheFirstLevelsFormat)
{
    std::vector<uint32_t> level0(64 * 64);
    std::vector<uint32_t> level1(32 * 32);
    cMemBlockAsTexture texture;
    texture.AddRef();
    EXPECT_FALSE(texture.HasDeviceObject());
    texture.AddLevel(level1.data(), 32, 32, 128);
    EXPECT_EQ(texture.GetLevelCount(), 0u);

    texture.Init(level0.data(), &BlockFormatARGB(), 64, 64, 256);
    texture.AddLevel(level1.data(), 32, 32, 128);
    EXPECT_TRUE(texture.HasDeviceObject());
    EXPECT_EQ(texture.GetLevelCount(), 2u);
    EXPECT_EQ(texture.GetWidth(1), 32u);
    EXPECT_EQ(texture.GetHeight(0), 64u);
    EXPECT_EQ(texture.GetPixelFormat(), &BlockFormatARGB());
    EXPECT_EQ(texture.GetBalancePriority(), 1.0f);
    EXPECT_EQ(texture.GetLockableSurface(5), nullptr);
    nYXGraphic4::cILockableSurface* const second = texture.GetLockableSurface(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetSurfaceFlags(), 9u);
    EXPECT_EQ(second->GetPixelFormat(), &BlockFormatARGB());

    IDirect3DTexture9* const direct = texture.GetImpl();
    EXPECT_EQ(direct->GetLevelCount(), 2u);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(direct->GetLevelDesc(1, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 32u);
    EXPECT_EQ(direct->GetLevelDesc(2, &desc), D3DERR_INVALIDCALL);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(direct->LockRect(1, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(locked.pBits, level1.data());
    EXPECT_EQ(second->GetLockCount(), 1);
    EXPECT_EQ(direct->UnlockRect(1), D3D_OK);
    IDirect3DSurface9* missing = reinterpret_cast<IDirect3DSurface9*>(&desc);
    EXPECT_EQ(direct->GetSurfaceLevel(2, &missing), D3DERR_INVALIDCALL);
    EXPECT_EQ(missing, nullptr);

    // Init again starts over.
    texture.Init(level1.data(), &BlockFormatDXT(), 32, 32, 64);
    EXPECT_EQ(texture.GetLevelCount(), 1u);
    EXPECT_EQ(texture.GetPixelFormat(), &BlockFormatDXT());
}

TEST(MemBlockTexture, QueryInterfaceAnswersTheFacadeAndItsDirect3DObject)
{
    cMemBlockAsTexture texture;
    texture.AddRef();
    void* out = &texture;
    EXPECT_FALSE(texture.QueryInterface(0x0998DBD2, &out));
    EXPECT_EQ(out, nullptr);
    EXPECT_FALSE(texture.QueryInterface(1, nullptr));

    std::vector<uint32_t> pixels(4 * 4);
    texture.Init(pixels.data(), &BlockFormatARGB(), 4, 4, 16);
    for (const uint32_t iid : { 0x0998DBD2u, 0x8B54DA90u, 0xCB60E61Du }) {
        out = nullptr;
        EXPECT_TRUE(texture.QueryInterface(iid, &out));
        EXPECT_EQ(out, static_cast<IDirect3DTexture9*>(texture.GetImpl()));
    }
    for (const uint32_t iid : { 1u, 0x0973E60Fu, 0x5B891E1Eu, 0x694312A3u, 0xDA02E09Fu }) {
        out = nullptr;
        EXPECT_TRUE(texture.QueryInterface(iid, &out));
        EXPECT_EQ(out, static_cast<nYXGraphic4::cITexture*>(&texture));
        EXPECT_EQ(texture.Release(), 1u);
    }
    EXPECT_FALSE(texture.QueryInterface(0x9B71BF9D, &out));

    cMemBlockAsSurface surface;
    surface.AddRef();
    EXPECT_FALSE(surface.QueryInterface(0x4A5A7223, &out));
    EXPECT_EQ(out, nullptr);
    surface.Init(pixels.data(), &BlockFormatARGB(), 4, 4, 16);
    EXPECT_TRUE(surface.QueryInterface(0x4A5A7223, &out));
    EXPECT_EQ(out, static_cast<IDirect3DSurface9*>(surface.GetImpl()));
    EXPECT_TRUE(surface.QueryInterface(0xDB75B6E9, &out));
    EXPECT_EQ(out, static_cast<nYXGraphic4::cILockableSurface*>(&surface));
    EXPECT_EQ(surface.Release(), 1u);
    EXPECT_FALSE(surface.QueryInterface(0x5B891E1E, &out));
}

TEST(MemBlockTexture, GetContainerAnswersInvalidCallWithANullContainer)
{
    std::vector<uint32_t> pixels(8 * 8);
    void* container = &pixels;

    // A stand-alone surface, with no graphic system to give a device.
    cMemBlockAsSurface surface(pixels.data(), &BlockFormatARGB(), 8, 8, 32);
    surface.AddRef();
    EXPECT_EQ(surface.GetImpl()->GetContainer(kAnyIID, &container), D3DERR_INVALIDCALL);
    EXPECT_EQ(container, nullptr);
    IDirect3DDevice9* device = reinterpret_cast<IDirect3DDevice9*>(&pixels);
    EXPECT_EQ(surface.GetImpl()->GetDevice(&device), D3DERR_INVALIDCALL);
    EXPECT_EQ(device, nullptr);

    // A level while its texture lives: the texture object answers no id.
    IDirect3DSurface9* level = nullptr;
    {
        cMemBlockAsTexture texture;
        texture.AddRef();
        texture.Init(pixels.data(), &BlockFormatARGB(), 8, 8, 32);
        ASSERT_EQ(texture.GetImpl()->GetSurfaceLevel(0, &level), D3D_OK);
        container = &pixels;
        EXPECT_EQ(level->GetContainer(kAnyIID, &container), D3DERR_INVALIDCALL);
        EXPECT_EQ(container, nullptr);
    }

    // The same level kept past its texture.
    container = &pixels;
    EXPECT_EQ(level->GetContainer(kAnyIID, &container), D3DERR_INVALIDCALL);
    EXPECT_EQ(container, nullptr);
    D3DSURFACE_DESC desc{};
    EXPECT_EQ(level->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, 8u);
    level->Release();
}

TEST(MemBlockTexture, SurfacesReachTheGraphicSystemsNullDevice)
{
    MemBlockFrameWork();
    YXSetFrameWork(&MemBlockFrameWork());
    cTestGraphicSystem& system = MemBlockGraphicSystem();
    cContainerDevice direct3DDevice;
    cTestDevice nullDevice;
    nullDevice.AddRef();
    nullDevice.direct3DDevice = &direct3DDevice;

    std::vector<uint32_t> pixels(8 * 8);
    cMemBlockAsTexture texture;
    texture.AddRef();
    texture.Init(pixels.data(), &BlockFormatARGB(), 8, 8, 32);
    cMemBlockAsSurface surface(pixels.data(), &BlockFormatARGB(), 8, 8, 32);
    surface.AddRef();
    IDirect3DDevice9* device = nullptr;
    void* container = &pixels;

    // A graphic system without a null device.
    EXPECT_EQ(surface.GetImpl()->GetDevice(&device), D3DERR_INVALIDCALL);
    EXPECT_EQ(device, nullptr);

    system.nullDevice = &nullDevice;
    EXPECT_EQ(surface.GetImpl()->GetDevice(&device), D3D_OK);
    EXPECT_EQ(device, &direct3DDevice);
    device = nullptr;
    EXPECT_EQ(texture.GetImpl()->GetDevice(&device), D3D_OK);
    EXPECT_EQ(device, &direct3DDevice);

    // A stand-alone surface asks the device for its container; a level asks
    // its texture object, never the device.
    EXPECT_EQ(surface.GetImpl()->GetContainer(kAnyIID, &container), D3DERR_INVALIDCALL);
    EXPECT_EQ(container, nullptr);
    direct3DDevice.answers = true;
    direct3DDevice.answeredIID = kAnyIID;
    EXPECT_EQ(surface.GetImpl()->GetContainer(kAnyIID, &container), D3D_OK);
    EXPECT_EQ(container, &direct3DDevice);
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(texture.GetImpl()->GetSurfaceLevel(0, &level), D3D_OK);
    EXPECT_EQ(level->GetContainer(kAnyIID, &container), D3DERR_INVALIDCALL);
    EXPECT_EQ(container, nullptr);
    level->Release();

    system.nullDevice = nullptr;
    YXSetFrameWork(nullptr);
}
