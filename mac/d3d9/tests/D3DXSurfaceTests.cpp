// D3DX surface functions: vertex sizes, loading with conversion, scaling
// and compression, mipmap filtering and saving.

#include "mac/d3d9/tests/D3D9TestSupport.h"
#include "mac/include/D3DXSurfaces.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace nD3D9Test;

namespace {

class D3DXSurfaces : public D3D9Test {
protected:
    void SetUp() override
    {
        D3D9Test::SetUp();
        ASSERT_EQ(MakeDevice(Windowed(64, 64)), D3D_OK);
    }

    IDirect3DSurface9* Surface(UINT width, UINT height, D3DFORMAT format)
    {
        IDirect3DSurface9* surface = nullptr;
        EXPECT_EQ(Device()->CreateOffscreenPlainSurface(width, height, format, D3DPOOL_SYSTEMMEM, &surface, nullptr),
                  D3D_OK);
        mHeld.push_back(std::make_unique<Held<IDirect3DSurface9>>(surface));
        return surface;
    }

    static uint32_t PixelAt(IDirect3DSurface9* surface, UINT x, UINT y, UINT bytes = 4)
    {
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        uint32_t pixel = 0;
        std::memcpy(&pixel, static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch + x * bytes, bytes);
        surface->UnlockRect();
        return pixel;
    }

    static void Fill(IDirect3DSurface9* surface, UINT width, UINT height, uint32_t colour)
    {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < height; ++y) {
            for (UINT x = 0; x < width; ++x)
                std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &colour, 4);
        }
        surface->UnlockRect();
    }

    static std::vector<uint8_t> ReadWholeFile(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    void TearDown() override
    {
        mHeld.clear();
        D3D9Test::TearDown();
    }

    std::vector<std::unique_ptr<Held<IDirect3DSurface9>>> mHeld;
};

} // namespace

TEST(D3DXVertexFormats, SizesAndDeclarationsFollowTheFlags)
{
    const struct {
        DWORD fvf;
        UINT size;
    } cases[] = {
        {D3DFVF_XYZ | D3DFVF_NORMAL | (1 << D3DFVF_TEXCOUNT_SHIFT), 32},
        {D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR, 24},
        // Sets of three, four and one float.
        {D3DFVF_XYZ | (3 << 8) | (1 << 16) | (2 << 18) | (3 << 20), 12 + 12 + 16 + 4},
        {0, 0},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(D3DXGetFVFVertexSize(testCase.fvf), testCase.size) << std::hex << testCase.fvf;

    D3DVERTEXELEMENT9 elements[MAX_FVF_DECL_SIZE];
    ASSERT_EQ(D3DXDeclaratorFromFVF(D3DFVF_XYZ | D3DFVF_NORMAL | (1 << D3DFVF_TEXCOUNT_SHIFT), elements), D3D_OK);
    EXPECT_EQ(elements[1].Usage, D3DDECLUSAGE_NORMAL);
    EXPECT_EQ(elements[2].Offset, 24);
    EXPECT_EQ(elements[3].Stream, 0xFF);
}

TEST_F(D3DXSurfaces, PointSamplingTakesTheOddPixelsOfTheOddRows)
{
    std::vector<uint32_t> source(256 * 256);
    for (uint32_t y = 0; y < 256; ++y) {
        for (uint32_t x = 0; x < 256; ++x)
            source[y * 256 + x] = 0xFF000000u | (y << 8) | x;
    }
    IDirect3DSurface9* target = Surface(128, 128, D3DFMT_A8R8G8B8);
    const RECT whole{0, 0, 256, 256};
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(target, nullptr, nullptr, source.data(), D3DFMT_A8R8G8B8, 256 * 4, nullptr,
                                        &whole, D3DX_FILTER_POINT, 0),
              D3D_OK);
    for (const UINT at : {0u, 1u, 64u, 127u})
        EXPECT_EQ(PixelAt(target, at, at), 0xFF000000u | ((2 * at + 1) << 8) | (2 * at + 1)) << at;

    // The filtered resize of a smooth ramp stays on it; a one-colour image
    // keeps its colour exactly, even from two pixels to one.
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(target, nullptr, nullptr, source.data(), D3DFMT_A8R8G8B8, 256 * 4, nullptr,
                                        &whole, D3DX_FILTER_TRIANGLE | 0x70000, 0),
              D3D_OK);
    EXPECT_NEAR(static_cast<int>(PixelAt(target, 60, 5) & 0xFF), 120, 2);
    const uint32_t solid[4] = {0x80402010, 0x80402010, 0x80402010, 0x80402010};
    IDirect3DSurface9* single = Surface(1, 1, D3DFMT_A8R8G8B8);
    const RECT square{0, 0, 2, 2};
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(single, nullptr, nullptr, solid, D3DFMT_A8R8G8B8, 8, nullptr, &square,
                                        D3DX_FILTER_TRIANGLE, 0),
              D3D_OK);
    EXPECT_EQ(PixelAt(single, 0, 0), 0x80402010u);
}

TEST_F(D3DXSurfaces, SourcesAreConvertedToA8R8G8B8)
{
    const struct {
        D3DFORMAT format;
        std::vector<uint8_t> pixel;
        uint32_t expected;
    } cases[] = {
        {D3DFMT_R8G8B8, {0x30, 0x20, 0x10}, 0xFF102030},
        {D3DFMT_R5G6B5, {0x1F, 0xF8}, 0xFFF800F8},
        {D3DFMT_A1R5G5B5, {0x00, 0xFC}, 0xFFF80000},
        {D3DFMT_X1R5G5B5, {0x1F, 0x00}, 0x000000F8},
        {D3DFMT_A4R4G4B4, {0x21, 0x43}, 0x40302010},
        {D3DFMT_R3G3B2, {0xE3}, 0xFFE000C0},
        {D3DFMT_A8R3G3B2, {0xE3, 0x7F}, 0x7FE000C0},
        {D3DFMT_A8B8G8R8, {0x11, 0x22, 0x33, 0x44}, 0x44112233},
        {D3DFMT_A2R10G10B10, {0xFF, 0x03, 0x00, 0xC0}, 0xC00000FF},
        {D3DFMT_A2B10G10R10, {0xFF, 0x03, 0x00, 0xC0}, 0xC0FF0000},
    };
    IDirect3DSurface9* target = Surface(1, 1, D3DFMT_A8R8G8B8);
    const RECT one{0, 0, 1, 1};
    for (const auto& testCase : cases) {
        ASSERT_EQ(D3DXLoadSurfaceFromMemory(target, nullptr, nullptr, testCase.pixel.data(), testCase.format, 4,
                                            nullptr, &one, D3DX_FILTER_NONE, 0),
                  D3D_OK)
            << testCase.format;
        EXPECT_EQ(PixelAt(target, 0, 0), testCase.expected) << testCase.format;
    }

    PALETTEENTRY palette[256] = {};
    palette[7] = {0x10, 0x20, 0x30, 0x40};
    const uint8_t index = 7;
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(target, nullptr, nullptr, &index, D3DFMT_P8, 1, palette, &one,
                                        D3DX_FILTER_NONE, 0),
              D3D_OK);
    EXPECT_EQ(PixelAt(target, 0, 0), 0x40102030u);
    EXPECT_EQ(D3DXLoadSurfaceFromMemory(target, nullptr, nullptr, &index, D3DFMT_P8, 1, nullptr, &one,
                                        D3DX_FILTER_NONE, 0),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXLoadSurfaceFromMemory(target, nullptr, nullptr, cases[0].pixel.data(), D3DFMT_R8G8B8, 4, palette,
                                        &one, D3DX_FILTER_NONE, 0),
              D3DERR_INVALIDCALL);

    // A8R8G8B8 packs into A1R5G5B5.
    IDirect3DSurface9* packed = Surface(1, 1, D3DFMT_A1R5G5B5);
    const uint32_t colour = 0x80F80808;
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(packed, nullptr, nullptr, &colour, D3DFMT_A8R8G8B8, 4, nullptr, &one,
                                        D3DX_FILTER_NONE, 0),
              D3D_OK);
    EXPECT_EQ(PixelAt(packed, 0, 0, 2), 0xFC21u);
}

TEST_F(D3DXSurfaces, DXTBlocksDecodeAndCompress)
{
    // Second colour not below the first: the fourth colour is the
    // transparent one.
    const uint8_t block[8] = {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    IDirect3DSurface9* decoded = Surface(4, 4, D3DFMT_A8R8G8B8);
    const RECT four{0, 0, 4, 4};
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(decoded, nullptr, nullptr, block, D3DFMT_DXT1, 8, nullptr, &four,
                                        D3DX_FILTER_NONE, 0),
              D3D_OK);
    EXPECT_EQ(PixelAt(decoded, 3, 3), 0x00286028u);
    EXPECT_EQ(D3DXLoadSurfaceFromMemory(Surface(2, 2, D3DFMT_A8R8G8B8), nullptr, nullptr, block, D3DFMT_DXT1, 8,
                                        nullptr, &four, D3DX_FILTER_NONE, 0),
              D3DERR_INVALIDCALL);

    // Between surfaces with libsquish, then back.
    IDirect3DSurface9* red = Surface(8, 8, D3DFMT_A8R8G8B8);
    Fill(red, 8, 8, 0xFFFF0000);
    IDirect3DSurface9* compressed = Surface(8, 8, D3DFMT_DXT1);
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(compressed, nullptr, nullptr, red, nullptr, nullptr, D3DX_FILTER_NONE, 0),
              D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(compressed->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    IDirect3DSurface9* back = Surface(8, 8, D3DFMT_A8R8G8B8);
    const RECT eight{0, 0, 8, 8};
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(back, nullptr, nullptr, locked.pBits, D3DFMT_DXT1,
                                        static_cast<UINT>(locked.Pitch), nullptr, &eight, D3DX_FILTER_NONE, 0),
              D3D_OK);
    compressed->UnlockRect();
    EXPECT_EQ(PixelAt(back, 0, 0), 0xFFF80000u);
    EXPECT_EQ(PixelAt(back, 7, 7), 0xFFF80000u);
    // Sizes must match for compression.
    const RECT part{0, 0, 4, 4};
    EXPECT_EQ(D3DXLoadSurfaceFromSurface(compressed, nullptr, nullptr, red, nullptr, &part, D3DX_FILTER_NONE, 0),
              D3DERR_INVALIDCALL);

    // A green 2 x 2 image fills its block by repeating its pixels.
    IDirect3DSurface9* tiny = Surface(2, 2, D3DFMT_X8R8G8B8);
    Fill(tiny, 2, 2, 0xFF00FF00);
    IDirect3DSurface9* tinyCompressed = Surface(2, 2, D3DFMT_DXT1);
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(tinyCompressed, nullptr, nullptr, tiny, nullptr, nullptr, D3DX_FILTER_NONE, 0),
              D3D_OK);
    ASSERT_EQ(tinyCompressed->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(decoded, nullptr, nullptr, locked.pBits, D3DFMT_DXT1,
                                        static_cast<UINT>(locked.Pitch), nullptr, &four, D3DX_FILTER_NONE, 0),
              D3D_OK);
    tinyCompressed->UnlockRect();
    EXPECT_EQ(PixelAt(decoded, 3, 3), 0xFF00FC00u);

    // A partial block at the right edge is fitted to the pixels present.
    IDirect3DSurface9* edge = Surface(6, 4, D3DFMT_A8R8G8B8);
    Fill(edge, 6, 4, 0xFFFF0000);
    IDirect3DSurface9* edgeCompressed = Surface(6, 4, D3DFMT_DXT1);
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(edgeCompressed, nullptr, nullptr, edge, nullptr, nullptr, D3DX_FILTER_NONE, 0),
              D3D_OK);
    ASSERT_EQ(edgeCompressed->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    IDirect3DSurface9* edgeBack = Surface(8, 4, D3DFMT_A8R8G8B8);
    const RECT eightByFour{0, 0, 8, 4};
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(edgeBack, nullptr, nullptr, locked.pBits, D3DFMT_DXT1,
                                        static_cast<UINT>(locked.Pitch), nullptr, &eightByFour, D3DX_FILTER_NONE, 0),
              D3D_OK);
    edgeCompressed->UnlockRect();
    EXPECT_EQ(PixelAt(edgeBack, 5, 3), 0xFFF80000u);

    // From memory through the GL driver.
    std::vector<uint32_t> blue(16, 0xFF0000FF);
    IDirect3DSurface9* driverCompressed = Surface(4, 4, D3DFMT_DXT1);
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(driverCompressed, nullptr, nullptr, blue.data(), D3DFMT_A8R8G8B8, 16,
                                        nullptr, &four, D3DX_FILTER_NONE, 0),
              D3D_OK);
    ASSERT_EQ(driverCompressed->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(decoded, nullptr, nullptr, locked.pBits, D3DFMT_DXT1,
                                        static_cast<UINT>(locked.Pitch), nullptr, &four, D3DX_FILTER_NONE, 0),
              D3D_OK);
    driverCompressed->UnlockRect();
    EXPECT_EQ(PixelAt(decoded, 1, 2), 0xFF0000F8u);
}

TEST_F(D3DXSurfaces, FilteringBuildsEachLevelFromTheOneAbove)
{
    Held<IDirect3DTexture9> texture;
    ASSERT_EQ(Device()->CreateTexture(2, 1, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.Out(), nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    const uint32_t pair[2] = {0x10203040, 0x30405061};
    std::memcpy(locked.pBits, pair, 8);
    texture->UnlockRect(0);
    ASSERT_EQ(D3DXFilterTexture(texture.Get(), nullptr, D3DX_DEFAULT, D3DX_FILTER_TRIANGLE), D3D_OK);
    ASSERT_EQ(texture->LockRect(1, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    uint32_t mean = 0;
    std::memcpy(&mean, locked.pBits, 4);
    texture->UnlockRect(1);
    EXPECT_EQ(mean, 0x20304050u);

    Held<IDirect3DTexture9> wrongFormat;
    ASSERT_EQ(Device()->CreateTexture(2, 2, 2, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, wrongFormat.Out(), nullptr), D3D_OK);
    EXPECT_EQ(D3DXFilterTexture(wrongFormat.Get(), nullptr, 0, 0), D3DERR_INVALIDCALL);
}

TEST_F(D3DXSurfaces, SurfacesSaveAsBitmapsAndDDSFiles)
{
    const std::string folder = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    IDirect3DSurface9* small = Surface(3, 2, D3DFMT_X8R8G8B8);
    Fill(small, 3, 2, 0xFF102030);
    ASSERT_EQ(D3DXSaveSurfaceToFile((folder + "/small.bmp").c_str(), D3DXIFF_BMP, small, nullptr, nullptr), D3D_OK);
    const std::vector<uint8_t> bitmap = ReadWholeFile(folder + "/small.bmp");
    ASSERT_EQ(bitmap.size(), 78u);
    EXPECT_EQ(bitmap[0], 'B');
    EXPECT_EQ(bitmap[2], 78);
    EXPECT_EQ(bitmap[28], 24);
    const std::vector<uint8_t> row(bitmap.begin() + 54, bitmap.begin() + 66);
    EXPECT_EQ(row, (std::vector<uint8_t>{0x30, 0x20, 0x10, 0x30, 0x20, 0x10, 0x30, 0x20, 0x10, 0, 0, 0}));

    IDirect3DSurface9* blocks = Surface(8, 8, D3DFMT_DXT1);
    ASSERT_EQ(D3DXSaveSurfaceToFile((folder + "/blocks.dds").c_str(), D3DXIFF_DDS, blocks, nullptr, nullptr), D3D_OK);
    const std::vector<uint8_t> dds = ReadWholeFile(folder + "/blocks.dds");
    ASSERT_EQ(dds.size(), 160u);
    EXPECT_EQ(std::string(dds.begin(), dds.begin() + 4), "DDS ");
    EXPECT_EQ(dds[8], 0x06);
    EXPECT_EQ(std::string(dds.begin() + 84, dds.begin() + 88), "DXT1");

    EXPECT_EQ(D3DXSaveSurfaceToFile((folder + "/no.png").c_str(), D3DXIFF_PNG, small, nullptr, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXSaveSurfaceToFile((folder + "/no.dds").c_str(), D3DXIFF_DDS, small, nullptr, nullptr),
              D3DERR_INVALIDCALL);
}
