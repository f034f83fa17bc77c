// The root object: adapters from the displays' accelerated renderers, their
// modes and capabilities, and the format checks.

#include "mac/d3d9/tests/D3D9TestSupport.h"

namespace nD3D9Test {

namespace {

nPlatform::DisplayDescription TestDisplay(nPlatform::DisplayId id, int32_t left,
                                          std::vector<nPlatform::DisplayMode> modes, bool isMain)
{
    nPlatform::DisplayDescription display;
    display.id = id;
    display.left = left;
    display.modes = std::move(modes);
    display.isMain = isMain;
    return display;
}

nPlatform::RendererForTesting RendererWithId(GLint rendererID)
{
    nPlatform::RendererForTesting renderer;
    renderer.rendererID = rendererID;
    return renderer;
}

} // namespace

using Direct3DObject = D3D9Test;

TEST_F(Direct3DObject, OneAdapterWithProbedCapabilities)
{
    EXPECT_EQ(Direct3DCreate9(32), nullptr);
    ASSERT_NE(Direct3D(), nullptr);
    EXPECT_EQ(Direct3D()->GetAdapterCount(), 1u);
    D3DCAPS9 caps{};
    ASSERT_EQ(Direct3D()->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.DeviceType, D3DDEVTYPE_HAL);
    EXPECT_EQ(caps.VertexShaderVersion, 0xFFFE0101u);
    EXPECT_EQ(caps.MaxVertexShaderConst, 256u);
    EXPECT_EQ(caps.PixelShaderVersion, 0xFFFF0101u);
    EXPECT_EQ(caps.NumSimultaneousRTs, 4u);
    EXPECT_EQ(caps.DevCaps, 0x19A600u);
    EXPECT_EQ(caps.TextureCaps, 0x1EC07u);
    EXPECT_EQ(caps.MaxSimultaneousTextures, 8u);
    EXPECT_GE(caps.MaxTextureWidth, 2048u);
    EXPECT_EQ(caps.MaxTextureWidth, caps.MaxTextureHeight);
    EXPECT_EQ(caps.MaxStreamStride, 255u);
    EXPECT_EQ(caps.DevCaps2, 1u);

    EXPECT_EQ(Direct3D()->GetDeviceCaps(0, D3DDEVTYPE_REF, &caps), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(Direct3D()->GetDeviceCaps(1, D3DDEVTYPE_HAL, &caps), D3DERR_INVALIDCALL);
    EXPECT_EQ(Direct3D()->GetDeviceCaps(0, D3DDEVTYPE_HAL, nullptr), D3DERR_INVALIDCALL);
    void* out = &caps;
    EXPECT_EQ(Direct3D()->QueryInterface(IID_IDirect3D9, &out), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(out, &caps);
    EXPECT_EQ(Direct3D()->RegisterSoftwareDevice(nullptr), D3DERR_NOTAVAILABLE);
}

TEST_F(Direct3DObject, WithoutVertexProgramsThereIsNoVertexShaderVersion)
{
    nPlatform::SetGLStringForTesting(GL_EXTENSIONS, "GL_ARB_multisample GL_ARB_fragment_program");
    ASSERT_NE(Direct3D(), nullptr);
    nPlatform::SetGLStringForTesting(GL_EXTENSIONS, nullptr);
    D3DCAPS9 caps{};
    ASSERT_EQ(Direct3D()->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.VertexShaderVersion, 0u);
    EXPECT_EQ(caps.MaxVertexShaderConst, 0u);
    EXPECT_EQ(caps.PixelShaderVersion, 0xFFFF0101u);
}

TEST_F(Direct3DObject, ModesAreTheDisplaysThirtyTwoBitModes)
{
    nPlatform::SetDisplaysForTesting(
        {TestDisplay(1, 0, {{1024, 768, 32, 59.94, false}, {800, 600, 16, 60.0, false}}, true)});
    ASSERT_NE(Direct3D(), nullptr);
    EXPECT_EQ(Direct3D()->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 1u);
    EXPECT_EQ(Direct3D()->GetAdapterModeCount(0, D3DFMT_A8R8G8B8), 1u);
    // Every mode is kept as usable with 32-bit formats only.
    EXPECT_EQ(Direct3D()->GetAdapterModeCount(0, D3DFMT_R5G6B5), 0u);
    EXPECT_EQ(Direct3D()->GetAdapterModeCount(0, D3DFMT_A4R4G4B4), 0u);
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(Direct3D()->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 0, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 1024u);
    EXPECT_EQ(mode.Height, 768u);
    EXPECT_EQ(mode.RefreshRate, 59u);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(Direct3D()->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 1, &mode), D3DERR_INVALIDCALL);
    EXPECT_EQ(Direct3D()->EnumAdapterModes(0, D3DFMT_R5G6B5, 0, &mode), D3DERR_INVALIDCALL);
    EXPECT_EQ(Direct3D()->EnumAdapterModes(1, D3DFMT_X8R8G8B8, 0, &mode), D3DERR_INVALIDCALL);
    EXPECT_EQ(Direct3D()->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 0, nullptr), D3DERR_INVALIDCALL);

    ASSERT_EQ(Direct3D()->GetAdapterDisplayMode(0, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 1024u);
    EXPECT_EQ(mode.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(mode.RefreshRate, 0u);
}

TEST_F(Direct3DObject, RenderersOfOneDisplayShareItsModesAndOthersCountTheirOwn)
{
    nPlatform::SetDisplaysForTesting(
        {TestDisplay(1, 0, {{1024, 768, 32, 60.0, false}, {800, 600, 32, 60.0, false}}, true),
         TestDisplay(2, 1024, {{640, 480, 32, 60.0, false}, {640, 480, 16, 60.0, false}}, false)});
    nPlatform::RendererForTesting slow = RendererWithId(0x20600);
    slow.accelerated = false;
    nPlatform::SetRenderersForTesting({RendererWithId(0x21000), slow, RendererWithId(0x22000)});
    ASSERT_NE(Direct3D(), nullptr);
    // Two accelerated renderers on each of two displays.
    ASSERT_EQ(Direct3D()->GetAdapterCount(), 4u);
    IDirect3D_Mac* object = dynamic_cast<IDirect3D_Mac*>(Direct3D());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->adapters[0].modes, object->adapters[1].modes);
    EXPECT_NE(object->adapters[1].modes, object->adapters[2].modes);
    EXPECT_EQ(Direct3D()->GetAdapterModeCount(1, D3DFMT_X8R8G8B8), 2u);
    EXPECT_EQ(Direct3D()->GetAdapterModeCount(3, D3DFMT_X8R8G8B8), 1u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(Direct3D()->GetAdapterMonitor(2)), 2u);
    EXPECT_EQ(Direct3D()->GetAdapterMonitor(4), nullptr);
    EXPECT_EQ(object->adapters[3].rendererID, 0x22000);
}

TEST_F(Direct3DObject, ThePreferredDisplayAloneOrEveryDisplayMainFirst)
{
    nPlatform::SetDisplaysForTesting({TestDisplay(5, 0, {{800, 600, 32, 60.0, false}}, false),
                                      TestDisplay(7, 800, {{1024, 768, 32, 60.0, false}}, true)});
    struct Case {
        int32_t preferred; // 0: no preference
        std::vector<uintptr_t> monitors;
    } const cases[] = {
        {0, {7, 5}},
        {5, {5}},
        // A preferred display without GL falls back to every display.
        {9, {7, 5}},
    };
    for (const Case& test : cases) {
        if (test.preferred != 0)
            PrefSetInt("GameDisplayID", test.preferred);
        Held<IDirect3D9> direct3D(Direct3DCreate9(D3D_SDK_VERSION));
        std::vector<uintptr_t> monitors;
        for (UINT adapter = 0; adapter < direct3D->GetAdapterCount(); ++adapter)
            monitors.push_back(reinterpret_cast<uintptr_t>(direct3D->GetAdapterMonitor(adapter)));
        EXPECT_EQ(monitors, test.monitors) << test.preferred;
        ForgetPreferences();
    }
}

TEST_F(Direct3DObject, MultisamplingOnlyOnTheListedRenderersInFullScreen)
{
    struct Case {
        GLint rendererID;
        D3DDEVTYPE type;
        D3DFORMAT format;
        BOOL windowed;
        D3DMULTISAMPLE_TYPE samples;
        HRESULT expected;
    } const cases[] = {
        {0x00030000, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, FALSE, D3DMULTISAMPLE_4_SAMPLES, D3DERR_NOTAVAILABLE},
        {0x00030000, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, TRUE, D3DMULTISAMPLE_NONE, D3D_OK},
        {0x00030000, D3DDEVTYPE_REF, D3DFMT_A8R8G8B8, FALSE, D3DMULTISAMPLE_NONE, D3DERR_NOTAVAILABLE},
        {0x00021000, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, FALSE, D3DMULTISAMPLE_4_SAMPLES, D3D_OK},
        {0x00021600, D3DDEVTYPE_HAL, D3DFMT_A1R5G5B5, FALSE, D3DMULTISAMPLE_2_SAMPLES, D3D_OK},
        {0x00021000, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, FALSE, D3DMULTISAMPLE_3_SAMPLES, D3DERR_NOTAVAILABLE},
        {0x00021000, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, TRUE, D3DMULTISAMPLE_4_SAMPLES, D3DERR_NOTAVAILABLE},
        {0x00021000, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, FALSE, D3DMULTISAMPLE_4_SAMPLES, D3DERR_NOTAVAILABLE},
        {0x00022400, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, FALSE, D3DMULTISAMPLE_4_SAMPLES, D3DERR_NOTAVAILABLE},
    };
    for (const Case& test : cases) {
        nPlatform::SetRenderersForTesting({RendererWithId(test.rendererID)});
        Held<IDirect3D9> direct3D(Direct3DCreate9(D3D_SDK_VERSION));
        DWORD quality = 0;
        EXPECT_EQ(direct3D->CheckDeviceMultiSampleType(0, test.type, test.format, test.windowed, test.samples,
                                                       &quality),
                  test.expected)
            << std::hex << test.rendererID << " " << test.samples;
        if (test.expected == D3D_OK && test.samples != D3DMULTISAMPLE_NONE) {
            EXPECT_EQ(quality, 1u);
        }
        EXPECT_EQ(direct3D->CheckDeviceMultiSampleType(1, test.type, test.format, test.windowed, test.samples,
                                                       nullptr),
                  D3DERR_INVALIDCALL);
    }
}

TEST_F(Direct3DObject, DepthStencilMatchTable)
{
    struct Case {
        D3DDEVTYPE type;
        D3DFORMAT renderTarget;
        D3DFORMAT depth;
        HRESULT expected;
    } const cases[] = {
        {D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, D3DFMT_D24S8, D3D_OK},
        {D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_D32, D3D_OK},
        {D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_D24S8, D3DERR_NOTAVAILABLE},
        {D3DDEVTYPE_HAL, D3DFMT_A1R5G5B5, D3DFMT_D16, D3D_OK},
        {D3DDEVTYPE_HAL, D3DFMT_X1R5G5B5, D3DFMT_D15S1, D3D_OK},
        {D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, D3DFMT_D16, D3DERR_NOTAVAILABLE},
        {D3DDEVTYPE_HAL, D3DFMT_A4R4G4B4, D3DFMT_D16, D3DERR_INVALIDCALL},
        {D3DDEVTYPE_REF, D3DFMT_A8R8G8B8, D3DFMT_D24S8, D3DERR_INVALIDCALL},
    };
    for (const Case& test : cases)
        EXPECT_EQ(Direct3D()->CheckDepthStencilMatch(0, test.type, D3DFMT_X8R8G8B8, test.renderTarget, test.depth),
                  test.expected)
            << test.renderTarget << " " << test.depth;
    EXPECT_EQ(Direct3D()->CheckDepthStencilMatch(1, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_D24S8),
              D3DERR_INVALIDCALL);
}

TEST_F(Direct3DObject, FormatAndDeviceTypeTables)
{
    struct Case {
        D3DFORMAT adapterFormat;
        DWORD usage;
        D3DRESOURCETYPE resource;
        D3DFORMAT check;
        HRESULT expected;
    } const cases[] = {
        {D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE, D3DFMT_A8R8G8B8, D3D_OK},
        {D3DFMT_X8R8G8B8, 0x80001, D3DRTYPE_SURFACE, D3DFMT_A4R4G4B4, D3D_OK},
        {D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE, D3DFMT_A8, D3DERR_NOTAVAILABLE},
        {D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24S8, D3D_OK},
        {D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24X8, D3DERR_NOTAVAILABLE},
        {D3DFMT_X8R8G8B8, 0, D3DRTYPE_SURFACE, D3DFMT_A8R8G8B8, D3DERR_NOTAVAILABLE},
        {D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT1, D3D_OK},
        {D3DFMT_A1R5G5B5, D3DUSAGE_DYNAMIC, D3DRTYPE_CUBETEXTURE, D3DFMT_A8, D3D_OK},
        {D3DFMT_A8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT2, D3DERR_NOTAVAILABLE},
        {D3DFMT_A8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_L8, D3DERR_NOTAVAILABLE},
        {D3DFMT_R5G6B5, 0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, D3DERR_NOTAVAILABLE},
        {D3DFMT_X8R8G8B8, 0, D3DRTYPE_VOLUMETEXTURE, D3DFMT_A8R8G8B8, D3DERR_NOTAVAILABLE},
    };
    for (const Case& test : cases)
        EXPECT_EQ(Direct3D()->CheckDeviceFormat(0, D3DDEVTYPE_HAL, test.adapterFormat, test.usage, test.resource,
                                                test.check),
                  test.expected)
            << test.resource << " " << test.usage << " " << test.check;
    EXPECT_EQ(Direct3D()->CheckDeviceFormat(1, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT1),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(Direct3D()->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_A4R4G4B4, TRUE), D3D_OK);
    EXPECT_EQ(Direct3D()->CheckDeviceType(0, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, TRUE),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(Direct3D()->CheckDeviceType(1, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, TRUE),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(Direct3D()->CheckDeviceFormatConversion(0, D3DDEVTYPE_HAL, D3DFMT_DXT1, D3DFMT_P8), D3D_OK);
}

TEST_F(Direct3DObject, IdentifiersComeFromTheRendererId)
{
    struct Case {
        GLint rendererID;
        const char* description;
        DWORD vendor;
        DWORD device;
    } const cases[] = {
        {0x00030000, "Unknown Renderer 0x00030000", 0, 0},
        {0x00021400, "ATI Renderer", 0x1002, 0x514F},
        {0x00280000, "NVidia Renderer", 0x10DE, 0x200},
        {0x00020600, "Software Renderer", 0, 0},
    };
    for (const Case& test : cases) {
        nPlatform::SetRenderersForTesting({RendererWithId(test.rendererID)});
        Held<IDirect3D9> direct3D(Direct3DCreate9(D3D_SDK_VERSION));
        D3DADAPTER_IDENTIFIER9 identifier;
        std::memset(&identifier, 0x55, sizeof(identifier));
        ASSERT_EQ(direct3D->GetAdapterIdentifier(0, 0, &identifier), D3D_OK);
        EXPECT_STREQ(identifier.Description, test.description);
        EXPECT_STREQ(identifier.Driver, test.description);
        EXPECT_STREQ(identifier.DeviceName, "\\\\.\\DISPLAY0");
        EXPECT_EQ(identifier.VendorId, test.vendor);
        EXPECT_EQ(identifier.DeviceId, test.device);
        EXPECT_EQ(identifier.DeviceIdentifier.Data1, 1u);
        EXPECT_EQ(identifier.DeviceIdentifier.Data2, test.vendor);
        EXPECT_EQ(identifier.DeviceIdentifier.Data3, test.device);
        EXPECT_EQ(identifier.DriverVersion.QuadPart, 0);
        EXPECT_EQ(identifier.SubSysId, 0u);
        EXPECT_EQ(identifier.WHQLLevel, 1u);
        EXPECT_EQ(direct3D->GetAdapterIdentifier(1, 0, &identifier), D3DERR_INVALIDCALL);
        EXPECT_EQ(direct3D->GetAdapterIdentifier(0, 0, nullptr), D3DERR_INVALIDCALL);
    }
}

TEST_F(Direct3DObject, ABadAdapterIsRefusedAndTheProgramGoesOn)
{
    nPlatform::RendererForTesting renderer;
    renderer.videoMemory = 96 << 20;
    nPlatform::SetRenderersForTesting({renderer});
    EXPECT_EQ(GetAdapterVideoMemory(Direct3D(), 0), 96u << 20);
    EXPECT_EQ(GetAdapterVideoMemory(Direct3D(), 1), 0u);
    EXPECT_EQ(GetAdapterVideoMemory(nullptr, 0), 0u);
    EXPECT_EQ(AdapterAt(dynamic_cast<IDirect3D_Mac*>(Direct3D()), 1), nullptr);

    D3DPRESENT_PARAMETERS parameters = Windowed(64, 48);
    IDirect3DDevice9* device = reinterpret_cast<IDirect3DDevice9*>(0x1);
    EXPECT_EQ(Direct3D()->CreateDevice(1, D3DDEVTYPE_HAL, mWindow, 0, &parameters, &device), D3DERR_INVALIDCALL);
    EXPECT_EQ(device, reinterpret_cast<IDirect3DDevice9*>(0x1));
    EXPECT_EQ(Direct3D()->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &parameters, &device), D3DERR_INVALIDCALL);
    EXPECT_EQ(Direct3D()->CreateDevice(0, D3DDEVTYPE_HAL, mWindow, 0, nullptr, &device), D3DERR_INVALIDCALL);
    EXPECT_EQ(Direct3D()->CreateDevice(0, D3DDEVTYPE_HAL, mWindow, 0, &parameters, nullptr), D3DERR_INVALIDCALL);
    // The object is still whole.
    EXPECT_EQ(MakeDevice(parameters), D3D_OK);
}

} // namespace nD3D9Test
