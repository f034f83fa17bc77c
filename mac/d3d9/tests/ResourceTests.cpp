// What the resources share: formats and lock geometry, stand-alone surfaces,
// the base-texture record with its private data and level of detail, and
// loading pixels from memory.

#include "mac/d3d9/D3DFormats.h"
#include "mac/d3d9/tests/D3D9TestSupport.h"
#include "mac/include/D3DXSurfaces.h"

namespace nD3D9Test {

namespace {

// A texture with no GL side: what every texture kind shares.
class PlainTexture : public BaseTextureInterface_Mac<IDirect3DBaseTexture9, IDirect3DBaseTexture_Mac> {
public:
    PlainTexture(D3DPOOL texturePool, uint32_t levels)
    {
        resourceType = D3DRTYPE_TEXTURE;
        pool = texturePool;
        levelCount = levels;
        width = 16;
        height = 8;
    }
    void BindForSampling() override {}
};

const GUID kFirstKey = {0x11111111, 0x2222, 0x3333, {4, 4, 4, 4, 4, 4, 4, 4}};
const GUID kSecondKey = {0x55555555, 0x6666, 0x7777, {8, 8, 8, 8, 8, 8, 8, 8}};

} // namespace

TEST(D3DFormats, LockGeometryOfTexelAndBlockFormats)
{
    struct Case {
        D3DFORMAT format;
        uint32_t width, height, left, top;
        uint32_t pitch;
        size_t size;
        size_t offset;
    } const cases[] = {
        {D3DFMT_DXT1, 6, 6, 4, 4, 16, 32, 24},
        {D3DFMT_DXT1, 6, 6, 0, 0, 16, 32, 0},
        {D3DFMT_DXT5, 8, 8, 4, 4, 32, 64, 48},
        {D3DFMT_DXT3, 1, 1, 0, 0, 16, 16, 0},
        // Block offsets count whole blocks.
        {D3DFMT_DXT5, 8, 8, 5, 7, 32, 64, 48},
        {D3DFMT_A8R8G8B8, 10, 4, 2, 1, 40, 160, 48},
        {D3DFMT_R5G6B5, 3, 3, 1, 2, 6, 18, 14},
        {D3DFMT_L8, 7, 2, 6, 1, 7, 14, 13},
    };
    for (const Case& test : cases) {
        const D3DFormatInfo* info = FindD3DFormat(test.format, false);
        ASSERT_NE(info, nullptr);
        const D3DLockGeometry geometry = LockGeometry(*info, test.width, test.height, test.left, test.top);
        EXPECT_EQ(geometry.rowPitch, test.pitch) << test.format;
        EXPECT_EQ(geometry.imageSize, test.size) << test.format;
        EXPECT_EQ(geometry.offset, test.offset) << test.format;
    }
}

TEST(D3DFormats, LockableFormatsAndPixelSizes)
{
    EXPECT_EQ(FindD3DFormat(D3DFMT_R8G8B8, true), nullptr);
    EXPECT_EQ(FindD3DFormat(D3DFMT_D24S8, true), nullptr);
    EXPECT_EQ(FindD3DFormat(D3DFMT_P8, false), nullptr);
    ASSERT_NE(FindD3DFormat(D3DFMT_P8, true), nullptr);
    EXPECT_EQ(FindD3DFormat(D3DFMT_P8, true)->internal2D, GL_COLOR_INDEX8_EXT);
    // Premultiplied alpha is not told apart.
    EXPECT_EQ(FindD3DFormat(D3DFMT_DXT2, false)->internal2D, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT);
    EXPECT_EQ(FindD3DFormat(D3DFMT_DXT4, false)->internal2D, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT);
    EXPECT_EQ(FindD3DFormat(D3DFMT_X8R8G8B8, false)->internal2D, GL_RGB);

    const struct {
        D3DFORMAT format;
        uint32_t size;
    } sizes[] = {{D3DFMT_R8G8B8, 3},   {D3DFMT_A8R8G8B8, 4}, {D3DFMT_A2R10G10B10, 4}, {D3DFMT_A4R4G4B4, 2},
                 {D3DFMT_A8L8, 2},     {D3DFMT_A8P8, 2},     {D3DFMT_R3G3B2, 1},      {D3DFMT_A4L4, 1},
                 {D3DFMT_A16B16G16R16, 8}, {D3DFMT_DXT1, 0},  {D3DFMT_D24S8, 0},       {D3DFMT_V8U8, 0}};
    for (const auto& entry : sizes) {
        EXPECT_EQ(FormatPixelSize(entry.format), entry.size) << entry.format;
        EXPECT_EQ(FormatPixelBits(entry.format), entry.size * 8) << entry.format;
    }
}

using Surfaces = D3D9Test;

TEST_F(Surfaces, AStandAloneSurfaceLocksItsOwnImage)
{
    ASSERT_EQ(MakeDevice(Windowed(64, 48)), D3D_OK);
    Held<IDirect3DSurface9> surface;
    ASSERT_EQ(Device()->CreateOffscreenPlainSurface(10, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, surface.Out(), nullptr),
              D3D_OK);
    D3DLOCKED_RECT whole{};
    ASSERT_EQ(surface->LockRect(&whole, nullptr, 0), D3D_OK);
    EXPECT_EQ(whole.Pitch, 40);
    static_cast<uint32_t*>(whole.pBits)[11] = 0x12345678;
    ASSERT_EQ(surface->UnlockRect(), D3D_OK);
    const RECT part{1, 1, 3, 2};
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(surface->LockRect(&locked, &part, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<uint8_t*>(locked.pBits) - static_cast<uint8_t*>(whole.pBits), 44);
    EXPECT_EQ(*static_cast<uint32_t*>(locked.pBits), 0x12345678u);

    // Rectangles reaching outside the image are refused.
    for (const RECT& outside : {RECT{8, 0, 11, 2}, RECT{0, 3, 2, 5}, RECT{-1, 0, 2, 2}, RECT{3, 0, 2, 2}}) {
        EXPECT_EQ(surface->LockRect(&locked, &outside, 0), D3DERR_INVALIDCALL)
            << outside.left << "," << outside.top << "," << outside.right << "," << outside.bottom;
    }
    EXPECT_EQ(surface->LockRect(nullptr, nullptr, 0), D3DERR_INVALIDCALL);

    D3DSURFACE_DESC desc{};
    ASSERT_EQ(surface->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(desc.Type, D3DRTYPE_SURFACE);
    EXPECT_EQ(desc.Usage, 0u);
    EXPECT_EQ(desc.Pool, D3DPOOL_SYSTEMMEM);
    EXPECT_EQ(desc.Width, 10u);
    EXPECT_EQ(desc.Height, 4u);
    EXPECT_EQ(surface->GetType(), D3DRTYPE_SURFACE);
    void* container = this;
    EXPECT_EQ(surface->GetContainer(IID_IDirect3DTexture9, &container), D3DERR_INVALIDCALL);
    EXPECT_EQ(container, this);
}

TEST_F(Surfaces, BlockSurfacesLockWholeBlocks)
{
    ASSERT_EQ(MakeDevice(Windowed(64, 48)), D3D_OK);
    Held<IDirect3DSurface9> dxt5;
    ASSERT_EQ(Device()->CreateOffscreenPlainSurface(8, 4, D3DFMT_DXT5, D3DPOOL_SYSTEMMEM, dxt5.Out(), nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    const RECT misaligned{2, 0, 6, 4};
    EXPECT_EQ(dxt5->LockRect(&locked, &misaligned, 0), D3DERR_INVALIDCALL);
    const RECT aligned{4, 0, 8, 4};
    EXPECT_EQ(dxt5->LockRect(&locked, &aligned, 0), D3D_OK);

    Held<IDirect3DSurface9> dxt1;
    ASSERT_EQ(Device()->CreateOffscreenPlainSurface(6, 6, D3DFMT_DXT1, D3DPOOL_SYSTEMMEM, dxt1.Out(), nullptr), D3D_OK);
    D3DLOCKED_RECT whole{};
    ASSERT_EQ(dxt1->LockRect(&whole, nullptr, 0), D3D_OK);
    EXPECT_EQ(whole.Pitch, 16);
    // The last block holds texels past the edge; its rectangle is whole.
    const RECT lastBlock{4, 4, 8, 8};
    ASSERT_EQ(dxt1->LockRect(&locked, &lastBlock, 0), D3D_OK);
    EXPECT_EQ(static_cast<uint8_t*>(locked.pBits) - static_cast<uint8_t*>(whole.pBits), 24);
    const RECT beyond{4, 4, 12, 8};
    EXPECT_EQ(dxt1->LockRect(&locked, &beyond, 0), D3DERR_INVALIDCALL);

    Held<IDirect3DSurface9> unlockable;
    ASSERT_EQ(Device()->CreateOffscreenPlainSurface(4, 4, D3DFMT_R8G8B8, D3DPOOL_SYSTEMMEM, unlockable.Out(), nullptr),
              D3D_OK);
    EXPECT_EQ(unlockable->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);
}

TEST_F(Surfaces, SurfacesAnswerTheirOwnInterfacesOnly)
{
    ASSERT_EQ(MakeDevice(Windowed(64, 48)), D3D_OK);
    Held<IDirect3DSurface9> surface;
    ASSERT_EQ(Device()->CreateDepthStencilSurface(16, 16, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE, surface.Out(),
                                                  nullptr),
              D3D_OK);
    IDirect3DSurface_Mac* object = IDirect3DDevice_Mac::SurfaceOf(surface.Get());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->usage, static_cast<DWORD>(D3DUSAGE_DEPTHSTENCIL));
    void* out = nullptr;
    ASSERT_EQ(surface->QueryInterface(IID_IDirect3DSurface9, &out), D3D_OK);
    EXPECT_EQ(out, surface.Get());
    EXPECT_EQ(object->RefCount(), 2);
    surface->Release();
    ASSERT_EQ(surface->QueryInterface(IID_IUnknown, &out), D3D_OK);
    EXPECT_EQ(out, static_cast<IUnknown_Mac*>(object));
    surface->Release();
    out = this;
    EXPECT_EQ(surface->QueryInterface(IID_IDirect3DResource9, &out), E_NOINTERFACE);
    EXPECT_EQ(out, this);
    EXPECT_EQ(object->RefCount(), 1);

    Held<IDirect3DDevice9> device;
    ASSERT_EQ(surface->GetDevice(device.Out()), D3D_OK);
    EXPECT_EQ(device.Get(), Device());
    // Surfaces keep no private data.
    EXPECT_EQ(surface->SetPrivateData(kFirstKey, this, 4, 0), D3D_OK);
    EXPECT_EQ(surface->GetPrivateData(kFirstKey, &out, nullptr), D3D_OK);
    EXPECT_EQ(surface->FreePrivateData(kFirstKey), D3D_OK);
    EXPECT_EQ(object->privateData, nullptr);
}

TEST(BaseTextures, PrivateDataKeepsOnePointerPerKey)
{
    PlainTexture* texture = new PlainTexture(D3DPOOL_MANAGED, 5);
    texture->AddRef();
    uintptr_t value = 0;
    EXPECT_EQ(texture->GetPrivateData(kFirstKey, &value, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(texture->FreePrivateData(kFirstKey), D3DERR_INVALIDCALL);

    int first = 0;
    int second = 0;
    EXPECT_EQ(texture->SetPrivateData(kFirstKey, &first, 4, 0), D3D_OK);
    EXPECT_EQ(texture->SetPrivateData(kFirstKey, &second, 4, 0), D3D_OK);
    ASSERT_EQ(texture->privateData->size(), 1u);
    // The pointer itself goes out, whole, whatever size was said.
    EXPECT_EQ(texture->GetPrivateData(kFirstKey, &value, nullptr), D3D_OK);
    EXPECT_EQ(value, reinterpret_cast<uintptr_t>(&second));
    EXPECT_EQ(texture->GetPrivateData(kSecondKey, &value, nullptr), D3DERR_NOTFOUND);
    EXPECT_EQ(texture->FreePrivateData(kSecondKey), D3DERR_NOTFOUND);
    EXPECT_EQ(texture->FreePrivateData(kFirstKey), D3D_OK);
    EXPECT_EQ(texture->GetPrivateData(kFirstKey, &value, nullptr), D3DERR_NOTFOUND);
    texture->Release();
}

TEST(BaseTextures, FreeingTheSurfaceKeyReleasesTheSurface)
{
    PlainTexture* texture = new PlainTexture(D3DPOOL_DEFAULT, 1);
    texture->AddRef();
    IDirect3DSurface_Mac* surface = new IDirect3DSurface_Mac();
    surface->AddRef();
    surface->AddRef();
    IDirect3DSurface9* face = surface;
    EXPECT_EQ(texture->SetPrivateData(IID_IDirect3DSurface9, face, 4, D3DSPD_IUNKNOWN), D3D_OK);
    EXPECT_EQ(texture->FreePrivateData(IID_IDirect3DSurface9), D3D_OK);
    EXPECT_EQ(surface->RefCount(), 1);
    surface->Release();
    texture->Release();
}

TEST(BaseTextures, LevelOfDetailCountsInTheManagedPoolOnly)
{
    PlainTexture managed(D3DPOOL_MANAGED, 5);
    managed.AddRef();
    EXPECT_EQ(managed.SetLOD(20), 0u);
    EXPECT_EQ(managed.GetLOD(), 4u);
    EXPECT_EQ(managed.SetLOD(2), 4u);
    EXPECT_EQ(managed.GetLOD(), 2u);
    EXPECT_EQ(managed.GetLevelCount(), 5u);

    PlainTexture unmanaged(D3DPOOL_DEFAULT, 5);
    unmanaged.AddRef();
    EXPECT_EQ(unmanaged.SetLOD(3), 0u);
    EXPECT_EQ(unmanaged.GetLOD(), 0u);
    EXPECT_EQ(unmanaged.lod, 0u);

    PlainTexture empty(D3DPOOL_MANAGED, 0);
    empty.AddRef();
    empty.SetLOD(7);
    EXPECT_EQ(empty.GetLOD(), 0u);

    DWORD result = 0;
    EXPECT_EQ(managed.CheckSize(0, 16, 8, &result), D3D_OK);
    EXPECT_EQ(result, 0xFFFFFFFFu);
    EXPECT_EQ(managed.CheckSize(0, 17, 8, &result), D3DERR_NOTFOUND);
    EXPECT_EQ(managed.CheckSize(0, 16, 9, &result), D3DERR_NOTFOUND);
    EXPECT_EQ(managed.GetType(), D3DRTYPE_TEXTURE);
    EXPECT_EQ(managed.GetDevice(nullptr), D3D_OK);
    EXPECT_EQ(managed.samplerCache.minFilter, GL_NEAREST_MIPMAP_LINEAR);
    EXPECT_EQ(managed.glName, IDirect3DBaseTexture_Mac::kNoGLName);
    // Nothing but the last release frees a texture.
    managed.AddRef();
    EXPECT_EQ(managed.RefCount(), 2);
}

TEST(BaseTextures, LevelCountsOfTheWholeChain)
{
    const struct {
        UINT levels, width, height;
        uint32_t expected;
    } cases[] = {{0, 256, 64, 9}, {0, 1, 1, 1}, {0, 100, 60, 7}, {0xFFFFFFFFu, 8, 8, 4}, {3, 256, 256, 3},
                 {20, 4, 4, 20}};
    for (const auto& test : cases)
        EXPECT_EQ(IDirect3DBaseTexture_Mac::LevelCountFor(test.levels, test.width, test.height), test.expected)
            << test.levels << " " << test.width << "x" << test.height;
}

using SurfaceLoading = D3D9Test;

TEST_F(SurfaceLoading, DataOfTheDestinationsLayoutIsCopiedRowByRow)
{
    ASSERT_EQ(MakeDevice(Windowed(64, 48)), D3D_OK);
    Held<IDirect3DSurface9> surface;
    ASSERT_EQ(Device()->CreateOffscreenPlainSurface(4, 3, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, surface.Out(), nullptr),
              D3D_OK);
    // Rows five words apart: the pitch is the caller's.
    std::vector<uint32_t> source(15);
    for (size_t index = 0; index < source.size(); ++index)
        source[index] = 0xFF000000u | static_cast<uint32_t>(index);
    const RECT sourceRect{0, 0, 4, 3};
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(surface.Get(), nullptr, nullptr, source.data(), D3DFMT_A8R8G8B8, 20, nullptr,
                                        &sourceRect, D3DX_FILTER_POINT, 0),
              D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
    const uint32_t* texels = static_cast<const uint32_t*>(locked.pBits);
    EXPECT_EQ(texels[0], 0xFF000000u);
    EXPECT_EQ(texels[4], 0xFF000005u);
    EXPECT_EQ(texels[11], 0xFF00000Du);

    // Into a part of the surface.
    const RECT one{0, 0, 1, 1};
    const RECT target{2, 1, 3, 2};
    const uint32_t single = 0xCAFEF00D;
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(surface.Get(), nullptr, &target, &single, D3DFMT_X8R8G8B8, 4, nullptr, &one,
                                        D3DX_FILTER_NONE, 0),
              D3D_OK);
    EXPECT_EQ(texels[6], 0xCAFEF00Du);
    EXPECT_EQ(texels[5], 0xFF000006u);
}

TEST_F(SurfaceLoading, CompressedDataGoesByRowsOfBlocks)
{
    ASSERT_EQ(MakeDevice(Windowed(64, 48)), D3D_OK);
    Held<IDirect3DSurface9> surface;
    ASSERT_EQ(Device()->CreateOffscreenPlainSurface(8, 8, D3DFMT_DXT1, D3DPOOL_SYSTEMMEM, surface.Out(), nullptr),
              D3D_OK);
    std::vector<uint8_t> blocks(4 * 8);
    for (size_t index = 0; index < blocks.size(); ++index)
        blocks[index] = static_cast<uint8_t>(index + 1);
    const RECT sourceRect{0, 0, 8, 8};
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(surface.Get(), nullptr, nullptr, blocks.data(), D3DFMT_DXT1, 16, nullptr,
                                        &sourceRect, D3DX_FILTER_NONE, 0),
              D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(std::memcmp(locked.pBits, blocks.data(), blocks.size()), 0);
}

TEST_F(SurfaceLoading, RefusesWhatItCannotLoad)
{
    ASSERT_EQ(MakeDevice(Windowed(64, 48)), D3D_OK);
    Held<IDirect3DSurface9> surface;
    ASSERT_EQ(Device()->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, surface.Out(), nullptr),
              D3D_OK);
    const uint32_t pixels[16] = {};
    const PALETTEENTRY palette[256] = {};
    const RECT whole{0, 0, 4, 4};
    const RECT offset{1, 0, 4, 4};
    const struct {
        const RECT* sourceRect;
        D3DFORMAT format;
        const PALETTEENTRY* palette;
    } cases[] = {
        {nullptr, D3DFMT_A8R8G8B8, nullptr},
        {&offset, D3DFMT_A8R8G8B8, nullptr},
        {&whole, D3DFMT_A8R8G8B8, palette},
        {&whole, D3DFMT_A16B16G16R16, nullptr},
        {&whole, D3DFMT_UNKNOWN, nullptr},
    };
    for (const auto& test : cases)
        EXPECT_EQ(D3DXLoadSurfaceFromMemory(surface.Get(), nullptr, nullptr, pixels, test.format, 16, test.palette,
                                            test.sourceRect, D3DX_FILTER_NONE, 0),
                  D3DERR_INVALIDCALL)
            << test.format;
    EXPECT_EQ(D3DXLoadSurfaceFromMemory(nullptr, nullptr, nullptr, pixels, D3DFMT_A8R8G8B8, 16, nullptr, &whole,
                                        D3DX_FILTER_NONE, 0),
              D3DERR_INVALIDCALL);
}

} // namespace nD3D9Test
