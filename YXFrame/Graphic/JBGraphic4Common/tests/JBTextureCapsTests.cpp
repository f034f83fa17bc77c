// Texture requests fitted to a device's capabilities, and filtering set-ups
// lowered to what the device and the texture allow.

#include "YXFrame/Graphic/JBGraphic4Common/JBMemBlockTexture.h"
#include "YXFrame/Graphic/JBGraphic4Common/JBTextureCaps.h"
#include "YXFrame/Graphic/JBGraphic4Common/tests/JBD3DStubs.h"
#include "YXFrame/Graphic/JBGraphic4Common/tests/JBGraphic4TestDoubles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace nJBGraphic4;
using namespace nJBGraphic4Test;
using nYXGraphic4::cTextureFilterState;
using nYXGraphic4::cTextureMipFilterState;

namespace {

cTestPixelFormat& FormatARGB()
{
    static cTestPixelFormat format(21, nYXGraphic4::kIID_cIPixelFormatARGB, 32);
    return format;
}

cTestPixelFormat& FormatDXT()
{
    static cTestPixelFormat format(0x31545844, nYXGraphic4::kIID_cIPixelFormatDXT, 4, 8);
    return format;
}

cTestPixelFormat& FormatYUV()
{
    static cTestPixelFormat format(0x32595559, nYXGraphic4::kIID_cIPixelFormatYUV, 16);
    return format;
}

D3DCAPS9 MakeCaps(DWORD textureCaps, DWORD aspect = 0, DWORD maxSize = 4096)
{
    D3DCAPS9 caps{};
    caps.TextureCaps = textureCaps;
    caps.MaxTextureWidth = maxSize;
    caps.MaxTextureHeight = maxSize;
    caps.MaxTextureAspectRatio = aspect;
    return caps;
}

// The Direct3D side of a texture: its device, the device's adapter and
// display format, and the Direct3D object's answer to the format check.
struct cFilterRig {
    struct cDirect3D final : cStubDirect3D {
        HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                  D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override
        {
            calls.push_back({ adapter, static_cast<UINT>(type), static_cast<UINT>(adapterFormat), usage,
                              static_cast<UINT>(resourceType), static_cast<UINT>(checkFormat) });
            return answer;
        }
        HRESULT answer = D3D_OK;
        std::vector<std::vector<UINT>> calls;
    };
    struct cDevice final : cStubDevice {
        HRESULT GetDirect3D(IDirect3D9** out) override
        {
            *out = direct3D;
            return D3D_OK;
        }
        HRESULT GetDisplayMode(UINT, D3DDISPLAYMODE* mode) override
        {
            *mode = D3DDISPLAYMODE{ 800, 600, 60, D3DFMT_A8R8G8B8 };
            return D3D_OK;
        }
        HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override
        {
            *parameters = D3DDEVICE_CREATION_PARAMETERS{ 1, D3DDEVTYPE_HAL, nullptr, 0 };
            return creationResult;
        }
        IDirect3D9* direct3D = nullptr;
        HRESULT creationResult = D3D_OK;
    };
    struct cTexture final : cStubTexture {
        HRESULT GetDevice(IDirect3DDevice9** out) override
        {
            *out = device;
            return D3D_OK;
        }
        HRESULT GetLevelDesc(UINT, D3DSURFACE_DESC* desc) override
        {
            *desc = D3DSURFACE_DESC{};
            desc->Format = D3DFMT_A8R8G8B8;
            desc->Usage = 0x1;
            return D3D_OK;
        }
        D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
        IDirect3DDevice9* device = nullptr;
    };

    cFilterRig()
    {
        device.direct3D = &direct3D;
        texture.device = &device;
        layerDevice.deviceEnum = &deviceEnum;
    }

    cDirect3D direct3D;
    cDevice device;
    cTexture texture;
    cTestDeviceEnum deviceEnum;
    cTestDevice layerDevice;
};

// A memory-block texture that reports the rig's device and Direct3D texture.
class cRigTexture final : public cMemBlockAsTexture {
public:
    explicit cRigTexture(cFilterRig& rig) : mRig(rig) {}

    nYXGraphic4::cIDevice* GetDevice() override { return &mRig.layerDevice; }

protected:
    bool QueryOtherInterface(uint32_t iid, void** out) override
    {
        if (iid == 0x8B54DA90) {
            *out = static_cast<IDirect3DTexture9*>(&mRig.texture);
            return true;
        }
        return cMemBlockAsTexture::QueryOtherInterface(iid, out);
    }

private:
    cFilterRig& mRig;
};

} // namespace

TEST(TextureCaps, AdjustTextureSizeFitsRequestsToTheDevice)
{
    const struct {
        const char* name;
        D3DCAPS9 caps;
        const nYXGraphic4::cIPixelFormat* format;
        int32_t width, height, levels;
        bool relaxed;
        int32_t expectedWidth, expectedHeight, expectedLevels;
    } cases[] = {
        { "powers of two, rounded up", MakeCaps(0x2), &FormatARGB(), 300, 20, 1, false, 512, 32, 1 },
        { "relaxed needs both sides above 32", MakeCaps(0x2), &FormatARGB(), 300, 20, 1, true, 512, 32, 1 },
        { "relaxed rounds down", MakeCaps(0x2), &FormatARGB(), 300, 40, 1, true, 256, 32, 1 },
        { "empty request", MakeCaps(0x2), &FormatARGB(), 0, -5, 1, false, 1, 1, 1 },
        { "conditional keeps the size", MakeCaps(0x2 | 0x100 | 0x4000), &FormatARGB(), 300, 40, 5, true, 300, 40,
          1 },
        { "conditional needs relaxed", MakeCaps(0x2 | 0x100), &FormatARGB(), 300, 40, 1, false, 512, 64, 1 },
        { "conditional excludes blocks", MakeCaps(0x2 | 0x100), &FormatDXT(), 300, 40, 1, true, 256, 32, 1 },
        { "blocks of four", MakeCaps(0), &FormatDXT(), 30, 30, 1, false, 32, 32, 1 },
        { "YUV pairs", MakeCaps(0), &FormatYUV(), 31, 31, 1, false, 32, 31, 1 },
        { "largest texture", MakeCaps(0, 0, 2048), &FormatARGB(), 8192, 100, 1, false, 2048, 100, 1 },
        { "huge power of two clamped", MakeCaps(0x2, 0, 4096), &FormatARGB(), INT32_MAX, INT32_MAX, 1, false, 4096,
          4096, 1 },
        { "aspect ratio 8", MakeCaps(0, 8), &FormatARGB(), 1024, 16, 1, false, 1024, 128, 1 },
        { "aspect ratio, taller", MakeCaps(0, 8), &FormatARGB(), 16, 1024, 1, false, 128, 1024, 1 },
        { "square only", MakeCaps(0x20, 8), &FormatARGB(), 256, 64, 1, false, 256, 256, 1 },
        { "levels cut to the chain", MakeCaps(0x4000), &FormatARGB(), 256, 64, 20, false, 256, 64, 9 },
        { "levels 0 is the chain", MakeCaps(0x4000), &FormatARGB(), 256, 64, 0, false, 256, 64, 0 },
        { "negative levels", MakeCaps(0x4000), &FormatARGB(), 256, 64, -3, false, 256, 64, 0 },
        { "one texel, one level", MakeCaps(0x4000), &FormatARGB(), 1, 1, 4, false, 1, 1, 1 },
        { "no mip maps", MakeCaps(0), &FormatARGB(), 256, 64, 9, false, 256, 64, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cTestDeviceEnum deviceEnum;
        deviceEnum.caps = c.caps;
        cTestDevice device;
        device.deviceEnum = &deviceEnum;
        int32_t width = c.width;
        int32_t height = c.height;
        int32_t levels = c.levels;
        AdjustTextureSize(&device, c.format, width, height, levels, c.relaxed);
        EXPECT_EQ(width, c.expectedWidth);
        EXPECT_EQ(height, c.expectedHeight);
        EXPECT_EQ(levels, c.expectedLevels);
    }
}

TEST(TextureCaps, AdjustTextureSizeWithoutCapabilitiesOnlyFitsTheFormat)
{
    cTestDevice device;
    int32_t width = 0;
    int32_t height = 7;
    int32_t levels = 0;
    AdjustTextureSize(&device, &FormatDXT(), width, height, levels, false);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 8);
    EXPECT_EQ(levels, 1);
}

TEST(TextureCaps, FilterSupportedAsksTheFormatCheckWithTheFilterQuery)
{
    cFilterRig rig;
    EXPECT_TRUE(FilterSupported(&rig.texture));
    ASSERT_EQ(rig.direct3D.calls.size(), 1u);
    const std::vector<UINT> expected = { 1, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, 0x20001, D3DRTYPE_TEXTURE,
                                         D3DFMT_A8R8G8B8 };
    EXPECT_EQ(rig.direct3D.calls[0], expected);

    rig.direct3D.answer = D3DERR_NOTAVAILABLE;
    EXPECT_FALSE(FilterSupported(&rig.texture));

    rig.direct3D.answer = D3DERR_INVALIDCALL;
    try {
        FilterSupported(&rig.texture);
        ADD_FAILURE() << "no exception";
    } catch (const cD3DException& error) {
        EXPECT_EQ(error.GetResult(), D3DERR_INVALIDCALL);
    }

    rig.direct3D.answer = D3D_OK;
    rig.device.creationResult = D3DERR_NOTAVAILABLE;
    EXPECT_THROW(FilterSupported(&rig.texture), cD3DException);
}

TEST(TextureCaps, AdjustFilterStatesLowersTheSetUp)
{
    const struct {
        const char* name;
        HRESULT formatCheck;
        DWORD filterCaps, textureCaps, rasterCaps, maxAnisotropy;
        int32_t width, height;
        uint8_t mag, min;
        uint32_t anisotropy;
        uint8_t mipFilter;
        float bias;
        uint8_t expectedMag, expectedMin;
        uint32_t expectedAnisotropy;
        uint8_t expectedMip;
        float expectedBias;
    } cases[] = {
        { "device without anisotropy or bias", D3D_OK, 0x1010300, 0x4000, 0, 4, 64, 64, 2, 2, 8, 2, 0.5f, 0, 1, 4, 1,
          0.0f },
        { "unfilterable format", D3DERR_NOTAVAILABLE, 0x7030700, 0x4000, 0x2000, 16, 64, 64, 2, 1, 8, 2, 0.5f, 0, 0,
          1, 0, 0.0f },
        { "everything allowed", D3D_OK, 0x7030700, 0x4000, 0x2000, 16, 64, 64, 2, 1, 8, 2, 0.5f, 2, 1, 8, 2, 0.5f },
        { "no point falls to linear, no anisotropy 0", D3D_OK, 0x2020200, 0x4000, 0, 16, 64, 64, 0, 0, 0, 1, 0.0f, 1,
          1, 1, 0, 0.0f },
        { "no mip maps", D3D_OK, 0x7030700, 0, 0x2000, 16, 64, 64, 1, 1, 1, 2, 0.0f, 1, 1, 1, 0, 0.0f },
        { "power of two needed, not one", D3D_OK, 0x7030700, 0x4002, 0x2000, 16, 48, 32, 2, 2, 8, 2, 0.5f, 2, 2, 1, 0,
          0.0f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cFilterRig rig;
        rig.direct3D.answer = c.formatCheck;
        rig.deviceEnum.caps.TextureFilterCaps = c.filterCaps;
        rig.deviceEnum.caps.TextureCaps = c.textureCaps;
        rig.deviceEnum.caps.RasterCaps = c.rasterCaps;
        rig.deviceEnum.caps.MaxAnisotropy = c.maxAnisotropy;
        std::vector<uint32_t> pixels(static_cast<size_t>(c.width * c.height));
        cRigTexture texture(rig);
        texture.AddRef();
        texture.Init(pixels.data(), &FormatARGB(), c.width, c.height, c.width * 4);

        cTextureFilterState filter(0, c.mag, c.min, c.anisotropy);
        cTextureMipFilterState mip(0, c.mipFilter, c.bias);
        AdjustFilterStates(filter, mip, &texture);
        EXPECT_EQ(filter.mFirstFilter, c.expectedMag);
        EXPECT_EQ(filter.mSecondFilter, c.expectedMin);
        EXPECT_EQ(filter.mValue, c.expectedAnisotropy);
        EXPECT_EQ(mip.mMipFilter, c.expectedMip);
        EXPECT_EQ(mip.mBias, c.expectedBias);
    }
}

TEST(TextureCaps, AdjustFilterStatesWithoutADirect3DTexturePointSamples)
{
    cMemBlockAsTexture texture;
    texture.AddRef();
    cTextureFilterState filter(0, 1, 1, 4);
    cTextureMipFilterState mip(0, 2, 0.5f);
    AdjustFilterStates(filter, mip, &texture);
    EXPECT_EQ(filter.mFirstFilter, 0);
    EXPECT_EQ(filter.mSecondFilter, 0);
    EXPECT_EQ(filter.mValue, 1u);
    EXPECT_EQ(mip.mMipFilter, 0);
    EXPECT_EQ(mip.mBias, 0.0f);
}
