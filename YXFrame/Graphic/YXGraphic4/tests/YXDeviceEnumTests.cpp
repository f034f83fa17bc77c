#include "YXFrame/Graphic/YXGraphic4/YXDeviceDX.h"
#include "YXFrame/Graphic/YXGraphic4/YXDeviceEnumDX.h"
#include "YXFrame/Graphic/YXGraphic4/YXPixelFormats.h"
#include "YXFrame/Graphic/YXGraphic4/tests/YXGraphic4TestSupport.h"
#include "mac/include/Direct3D9.h"
#include "platform/tests/PlatformGLTestHooks.h"
#include "platform/tests/PlatformTestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace nYXGraphic4;
using nGraphic4Test::cTestDevice;

// One adapter on one display of one 1024 x 768, 59.94 Hz, 32-bit mode, on
// the Direct3D object of the emulation; the device has no monitor aspect.
class DeviceEnum : public nGraphic4Test::cGraphic4Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        nPlatform::UseSoftwareGLForTesting();
    }

    void SetUp() override
    {
        cGraphic4Test::SetUp();
        nPlatform::DisplayDescription display;
        display.id = 1;
        display.isMain = true;
        display.modes = {{1024, 768, 32, 59.94, false}};
        nPlatform::SetDisplaysForTesting({display});
        UseVideoMemory(100u << 20);
    }

    void TearDown() override
    {
        if (mEnum) {
            mEnum->Release();
        }
        if (mDirect3D) {
            mDirect3D->Release();
        }
        nPlatform::SetRenderersForTesting({});
        nPlatform::SetDisplaysForTesting({});
        cGraphic4Test::TearDown();
    }

    void UseVideoMemory(uint32_t bytes)
    {
        nPlatform::RendererForTesting renderer;
        renderer.videoMemory = static_cast<GLint>(bytes);
        nPlatform::SetRenderersForTesting({renderer});
    }

    // A fresh Direct3D object and enumeration of adapter 0.
    cDeviceEnumDX& MakeEnum()
    {
        mDirect3D = Direct3DCreate9(D3D_SDK_VERSION);
        EXPECT_NE(mDirect3D, nullptr);
        GraphicSystem().direct3D = mDirect3D;
        mEnum = new cDeviceEnumDX(0, &mDevice);
        mEnum->AddRef();
        return *mEnum;
    }

    static const cIPixelFormat* Format(uint32_t id) { return GetPixelFormatsManagerDX()->GetPixelFormat(id); }

    static std::vector<cDisplayMode> Modes(tDisplayModeSequence sequence)
    {
        std::vector<cDisplayMode> modes;
        for (; !sequence.AtEnd(); sequence.Next()) {
            modes.push_back(sequence.Current());
        }
        return modes;
    }

    static std::vector<uint32_t> FormatIDs(tPixelFormatSequence sequence)
    {
        std::vector<uint32_t> ids;
        for (; !sequence.AtEnd(); sequence.Next()) {
            ids.push_back(sequence.Current()->GetID());
        }
        return ids;
    }

    cTestDevice mDevice;
    IDirect3D9* mDirect3D = nullptr;
    cDeviceEnumDX* mEnum = nullptr;
};

TEST_F(DeviceEnum, TheModeIsListedOncePerUsable32BitFormatInFormatOrder)
{
    cDeviceEnumDX& enumeration = MakeEnum();
    EXPECT_EQ(enumeration.Refresh(nullptr, 0), 1u);

    const std::vector<cDisplayMode> modes = Modes(enumeration.GetDisplayModes(nullptr));
    ASSERT_EQ(modes.size(), 2u);
    const uint32_t expectedFormats[] = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8};
    for (size_t index = 0; index < modes.size(); ++index) {
        EXPECT_EQ(modes[index].width, 1024u);
        EXPECT_EQ(modes[index].height, 768u);
        EXPECT_EQ(modes[index].pixelAspect, 1.0f);
        EXPECT_EQ(modes[index].refreshRate, 59u);
        EXPECT_EQ(modes[index].format, Format(expectedFormats[index]));
    }
    // A format no mode has yields nothing.
    EXPECT_TRUE(enumeration.GetDisplayModes(Format(D3DFMT_R5G6B5)).AtEnd());
    EXPECT_EQ(Modes(enumeration.GetDisplayModes(Format(D3DFMT_A8R8G8B8))).size(), 1u);
    EXPECT_EQ(FormatIDs(enumeration.GetDisplayFormats()).size(), 2u);
}

TEST_F(DeviceEnum, DepthStencilFormatsAndMultisampling)
{
    cDeviceEnumDX& enumeration = MakeEnum();
    enumeration.Refresh(nullptr, 0);
    const cIPixelFormat* const x8r8g8b8 = Format(D3DFMT_X8R8G8B8);
    EXPECT_EQ(FormatIDs(enumeration.GetDepthStencilFormats(kUsageDepthStencilSurface, x8r8g8b8, x8r8g8b8)),
              (std::vector<uint32_t>{D3DFMT_D24S8, D3DFMT_D32}));
    // Only the depth-stencil usages are asked about.
    EXPECT_FALSE(enumeration.IsDepthStencilFormatUsable(Format(D3DFMT_D24S8), kUsageTexture, x8r8g8b8, x8r8g8b8));
    EXPECT_EQ(enumeration.GetMultisampleQualityLevels(0, x8r8g8b8, x8r8g8b8), 0);
    EXPECT_EQ(enumeration.GetMultisampleQualityLevels(4, x8r8g8b8, x8r8g8b8), -1);
}

TEST_F(DeviceEnum, VideoMemoryIsRoundedToEightMegabytesWithoutWrapping)
{
    const struct {
        uint32_t reported;
        uint32_t rounded;
    } cases[] = {
        {100u << 20, 104u << 20},
        {99u << 20, 96u << 20},
        // Rounded in 32 bits these wrapped to 0.
        {0xFFC00000u, 0xFF800000u},
        {0xFFFFFFFFu, 0xFF800000u},
        {0, 0},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(RoundVideoMemory(test.reported), test.rounded) << test.reported;
    }
    UseVideoMemory(0xFFFFFFFFu);
    cDeviceEnumDX& enumeration = MakeEnum();
    EXPECT_EQ(enumeration.GetVideoMemory(), 0xFF800000u);
    enumeration.Refresh(nullptr, 0);
    // The estimate is no longer 0 for the largest cards.
    EXPECT_EQ(enumeration.GetCapValue(0), 0xFF800000u);
}

TEST_F(DeviceEnum, PropertiesSetTheOptionsAndTheVideoMemoryFloor)
{
    cDeviceEnumDX& enumeration = MakeEnum();
    enumeration.Refresh(nullptr, 0);
    EXPECT_FALSE(enumeration.GetOptionFlag(0));
    EXPECT_TRUE(enumeration.GetOptionFlag(2));
    EXPECT_EQ(enumeration.GetOptionValue(0), 64u);
    EXPECT_EQ(enumeration.GetCapValue(0), 104u << 20);

    cYXPropertySetString& properties = *enumeration.GetProperties();
    properties.SetProperty(ibasic_string("queriesOK"), AnyBoolean(true));
    properties.SetProperty(ibasic_string("enableDriverMemoryManager"), AnyBoolean(false));
    properties.SetProperty(ibasic_string("minTextureDimensionForBalance"), AnyUint32(128));
    properties.SetProperty(ibasic_string("deviceLocalVideoMemorySizeDefault"), AnyUint32(512u << 20));
    enumeration.Refresh(nullptr, 0);
    EXPECT_TRUE(enumeration.GetOptionFlag(0));
    EXPECT_FALSE(enumeration.GetOptionFlag(2));
    EXPECT_EQ(enumeration.GetOptionValue(0), 128u);
    EXPECT_EQ(enumeration.GetCapValue(0), 512u << 20);
}

TEST_F(DeviceEnum, CapabilitiesComeFromTheAdapterCaps)
{
    cDeviceEnumDX& enumeration = MakeEnum();
    enumeration.Refresh(nullptr, 0);
    const D3DCAPS9* const caps = enumeration.GetCaps(true);
    ASSERT_NE(caps, nullptr);
    EXPECT_EQ(enumeration.GetCaps(false), nullptr);
    EXPECT_EQ(enumeration.GetCurrentCaps(), caps);
    // Software vertex processing is always there.
    EXPECT_TRUE(enumeration.GetCapFlag(kCapSoftwareVertexProcessing));
    EXPECT_EQ(enumeration.GetCapValue(13), 0xFFFFFFFFu);
    EXPECT_EQ(enumeration.GetCapFlag(kCapCubeTextures), (caps->TextureCaps & 0x800) != 0);
    EXPECT_LE(enumeration.GetCapValue(2), 8u);
    EXPECT_FALSE(enumeration.GetCapFlag(kCapFlagCount));
    EXPECT_EQ(enumeration.GetCapValue(kCapValueCount), 0u);
    // No adapter can ask for fixed-function hardware processing once the
    // property says no.
    enumeration.GetProperties()->SetProperty(ibasic_string("fixedFunctionHWVertexProcessingOK"), AnyBoolean(false));
    enumeration.Refresh(nullptr, 0);
    EXPECT_FALSE(enumeration.GetCapFlag(kCapHardwareVertexProcessing));
}

TEST_F(DeviceEnum, RenderFormatsRefusePlainAndPaletteFormats)
{
    cDeviceEnumDX& enumeration = MakeEnum();
    enumeration.Refresh(nullptr, 0);
    const cIPixelFormat* const display = Format(D3DFMT_X8R8G8B8);
    EXPECT_FALSE(enumeration.IsRenderFormatUsable(Format(41), kUsageTexture, display));
    const cPixelFormat plain(0x12345678);
    EXPECT_FALSE(enumeration.IsRenderFormatUsable(&plain, kUsageTexture, display));
    EXPECT_TRUE(enumeration.IsRenderFormatUsable(Format(D3DFMT_A8R8G8B8), kUsageTexture, display));
    // A back buffer must be one of the six colour formats.
    EXPECT_FALSE(enumeration.IsRenderFormatUsable(Format(D3DFMT_DXT1), kUsageBackBuffer, display));
    EXPECT_TRUE(enumeration.IsRenderFormatUsable(Format(D3DFMT_X8R8G8B8), kUsageBackBuffer, display));
}

TEST_F(DeviceEnum, StretchCopiesFollowTheSurfaceClasses)
{
    cDeviceEnumDX& enumeration = MakeEnum();
    enumeration.Refresh(nullptr, 0);
    const bool fromTextures = (enumeration.GetCurrentCaps()->DevCaps2 & 0x10) != 0;
    const cIPixelFormat* const argb = Format(D3DFMT_A8R8G8B8);
    const cSurfaceSize size{64, 64};
    const RECT half{0, 0, 32, 32};
    // Plain surface to plain surface without stretching.
    EXPECT_TRUE(enumeration.CanStretchRect(kUsagePlainSurface, size, nullptr, argb, kUsagePlainSurface, size,
                                           nullptr, argb));
    // Stretching to a plain surface never works.
    EXPECT_FALSE(enumeration.CanStretchRect(kUsagePlainSurface, size, nullptr, argb, kUsagePlainSurface, size,
                                            &half, argb));
    // A texture source needs the stretch-from-textures cap.
    EXPECT_EQ(enumeration.CanStretchRect(kUsageTexture, size, nullptr, argb, kUsageRenderTargetSurface, size,
                                         nullptr, argb),
              fromTextures);
    // Volume textures take no part; compressed formats do not stretch.
    EXPECT_FALSE(enumeration.CanStretchRect(kUsageVolumeTexture, size, nullptr, argb, kUsageRenderTargetSurface,
                                            size, nullptr, argb));
    EXPECT_FALSE(enumeration.CanStretchRect(kUsagePlainSurface, size, nullptr, Format(D3DFMT_DXT1),
                                            kUsageRenderTargetSurface, size, &half, Format(D3DFMT_DXT1)));
    // The rectangles are clipped first: a source outside its surface leaves
    // nothing to copy, which any two surfaces can do.
    const RECT outside{100, 100, 164, 164};
    EXPECT_TRUE(enumeration.CanStretchRect(kUsagePlainSurface, size, &outside, argb, kUsagePlainSurface, size,
                                           &half, argb));
}

TEST_F(DeviceEnum, DriverTextsAndTheCertificationDate)
{
    cDeviceEnumDX& enumeration = MakeEnum();
    cJBString name;
    cJBString version;
    cJBString versionText;
    cJBString ids;
    enumeration.GetDriverInfo(&name, &version, nullptr, &versionText, nullptr, &ids);
    EXPECT_STREQ(name.ToChar(), "Graphic4 DX9 Driver");
    EXPECT_STREQ(version.ToChar(), "4");
    EXPECT_EQ(std::string(versionText.ToChar()).rfind("0.0.0.0, GUID: {", 0), 0u) << versionText.ToChar();
    EXPECT_EQ(std::string(ids.ToChar()).rfind("Vendor: ", 0), 0u);

    cJBString dump;
    enumeration.DumpInfo(dump);
    const std::string text = dump.ToChar();
    EXPECT_EQ(text.rfind("Device name: '", 0), 0u);
    EXPECT_NE(text.find("Driver version: 0.0.0.0\n"), std::string::npos);
    EXPECT_NE(text.find("WHQL cert: yes\n"), std::string::npos) << text;
}

TEST(DisplayModeIterator, ClonesShareTheModesAndStopAtTheEnds)
{
    cDisplayMode first;
    first.width = 640;
    cDisplayMode second;
    second.width = 800;
    tDisplayModeSequence sequence = cDisplayModeIterator::MakeSequence({first, second});
    EXPECT_EQ(sequence.Current().width, 640u);
    sequence.Next();
    EXPECT_EQ(sequence.Current().width, 800u);
    sequence.Next();
    ASSERT_TRUE(sequence.AtEnd());
    // Past the end: the all-zero mode, and Next stands still.
    EXPECT_EQ(sequence.Current(), cDisplayMode());
    sequence.Next();
    EXPECT_TRUE(sequence.AtEnd());

    EXPECT_TRUE(cDisplayModeIterator::MakeSequence({}).AtEnd());
}

TEST(DisplayModeOrder, FormatThenSizeThenRefreshThenAspect)
{
    const cIPixelFormat* const r5g6b5 = GetPixelFormatsManagerDX()->GetPixelFormat(D3DFMT_R5G6B5);
    const cIPixelFormat* const x8r8g8b8 = GetPixelFormatsManagerDX()->GetPixelFormat(D3DFMT_X8R8G8B8);
    const cLessDisplayMode less;
    const cDisplayMode small{640, 480, 1.0f, 60, x8r8g8b8};
    const cDisplayMode wide{800, 480, 1.0f, 60, x8r8g8b8};
    const cDisplayMode fast{640, 480, 1.0f, 75, x8r8g8b8};
    const cDisplayMode stretched{640, 480, 1.25f, 60, x8r8g8b8};
    const cDisplayMode other{1600, 1200, 1.0f, 85, r5g6b5};
    EXPECT_TRUE(less(small, wide));
    EXPECT_TRUE(less(small, fast));
    EXPECT_TRUE(less(fast, wide));
    EXPECT_TRUE(less(small, stretched));
    EXPECT_FALSE(less(small, small));
    EXPECT_EQ(less(other, small), r5g6b5->Less(x8r8g8b8, false));
}

} // namespace

#include "YXFrame/Graphic/YXGraphic4/YXGraphicEvents.h"
#include "YXFrame/Graphic/YXGraphic4/YXGraphicSystemDX.h"

namespace {

// Lists the notifications that reach it, by id, leaving out the
// connection manager's own.
class cSystemListener final
    : public nYXEvent::cAbstractBehaviorTypeT<nYXEvent::cIAbstractBehaviorType, nYXEvent::cRefSingleThreaded> {
public:
    void HandleNotification(uint32_t id, uint32_t index, const nYXEvent::cIEventHeader& event,
                            nYXEvent::cIAbstractBehaviorType* source) override
    {
        cAbstractBehaviorTypeT::HandleNotification(id, index, event, source);
        if (id != nYXEvent::kEventID_ConnectionChanged) {
            ids.push_back(id);
        }
    }

    std::vector<uint32_t> ids;
};

cIDevice* MakeTestDevice(uint32_t)
{
    return new cTestDevice;
}

// The graphic system over the emulation's Direct3D object, its devices made
// as doubles.
class GraphicSystemDX : public DeviceEnum {
protected:
    void SetUp() override
    {
        DeviceEnum::SetUp();
        cGraphicSystemDX::SetDeviceMaker(&MakeTestDevice);
        mSystem = static_cast<cGraphicSystemDX*>(static_cast<cIGraphicSystemDX*>(cGraphicSystemDX::Create()));
        mSystem->AddRef();
        mListener.AddRef();
        for (const uint32_t id : {kNotifyDevicesChanged, kNotifyCurrentDeviceEvent}) {
            mSystem->ConnectTarget(id, &mListener, id);
        }
    }

    void TearDown() override
    {
        mSystem->Shutdown();
        mSystem->Release();
        cGraphicSystemDX::SetDeviceMaker(&cDeviceDX::Make);
        DeviceEnum::TearDown();
    }

    cGraphicSystemDX* mSystem = nullptr;
    cSystemListener mListener;
};

TEST_F(GraphicSystemDX, InitMakesADevicePerAdapterAndPassesOnTheCurrentOnesEvents)
{
    ASSERT_TRUE(mSystem->Init());
    ASSERT_EQ(mSystem->GetDeviceCount(), 1u);
    EXPECT_EQ(mSystem->GetCurrentDeviceIndex(), 0);
    EXPECT_EQ(mListener.ids, (std::vector<uint32_t>{kNotifyDevicesChanged}));
    EXPECT_NE(mSystem->GetD3D(D3DDEVTYPE_HAL), nullptr);
    EXPECT_EQ(mSystem->GetD3D(D3DDEVTYPE_SW), nullptr);
    EXPECT_FALSE(mSystem->SupportsDeviceType(D3DDEVTYPE_SW));
    EXPECT_EQ(mSystem->GetAlphaPalette()[7].peFlags, 7);
    EXPECT_EQ(mSystem->GetAlphaPalette()[7].peRed, 0);
    // An index outside the devices answers null instead of reading past them.
    EXPECT_EQ(mSystem->GetDevice(5), nullptr);

    cIDevice* const device = mSystem->GetDevice(0);
    ASSERT_NE(device, nullptr);
    device->AddRef();
    const cDeviceEvent created(kDeviceCreatedOrReset);
    device->SendNotification(kNotifyDeviceEvent, 0, created);
    EXPECT_EQ(mListener.ids.back(), kNotifyCurrentDeviceEvent);
    // A device that is not current is not passed on.
    mSystem->SetCurrentDevice(3);
    device->SendNotification(kNotifyDeviceEvent, 0, created);
    EXPECT_EQ(mListener.ids.size(), 2u);

    EXPECT_TRUE(mSystem->Shutdown());
    EXPECT_EQ(mSystem->GetDeviceCount(), 0u);
    EXPECT_EQ(mSystem->GetCurrentDeviceIndex(), -1);
    EXPECT_EQ(static_cast<cTestDevice*>(static_cast<nYXGraphic4::cIDeviceDX*>(device))->releases, 1u);
    device->Release();
}

TEST_F(GraphicSystemDX, WithoutAUsableAdapterInitThrowsNoAdapters)
{
    cGraphicSystemDX::SetDeviceMaker(nullptr);
    try {
        mSystem->Init();
        FAIL() << "Init answered";
    } catch (const cError& error) {
        EXPECT_EQ(error.GetCode(), uint32_t{cError::kNoAdapters});
        EXPECT_STREQ(error.GetText(), "kNoAdapters");
    }
    EXPECT_TRUE(mListener.ids.empty());
    EXPECT_STREQ(cError(7).GetText(), "UNKNOWN");
    EXPECT_STREQ(cError(0).GetText(), "kInternalDriverError");
    // The system's text of a Direct3D result, for the layer's exceptions.
    EXPECT_STREQ(mSystem->GetErrorText(D3DERR_NOTFOUND), "DirectX9 error: -2005530522\n");
}

TEST_F(GraphicSystemDX, ADisplayChangeWithOtherAdaptersMakesTheDevicesAgain)
{
    ASSERT_TRUE(mSystem->Init());
    cIDevice* const before = mSystem->GetDevice(0);
    before->AddRef();
    auto* const old = static_cast<cTestDevice*>(static_cast<nYXGraphic4::cIDeviceDX*>(before));
    old->parameters.displayMode = cDisplayMode{1024, 768, 1.0f, 59, Format(D3DFMT_X8R8G8B8)};

    // The doubles keep no adapter identifier, so the adapters look new.
    const cCanvasEvent changed(kCanvasDisplayChanged);
    mSystem->HandleNotification(kNotifyCanvasEvent, 0, changed, nullptr);
    EXPECT_EQ(old->releases, 1u);
    ASSERT_EQ(mSystem->GetDeviceCount(), 1u);
    cIDevice* const after = mSystem->GetDevice(0);
    EXPECT_NE(after, before);
    EXPECT_EQ(mListener.ids, (std::vector<uint32_t>{kNotifyDevicesChanged, kNotifyDevicesChanged}));
    // The full-screen parameters carry over to the new current device,
    // which is then marked lost so that it is made again with them.
    auto* const made = static_cast<cTestDevice*>(static_cast<nYXGraphic4::cIDeviceDX*>(after));
    EXPECT_EQ(made->parameters.displayMode.width, 1024u);
    EXPECT_EQ(made->resets, 1u);

    // Moves during an interactive size-move are left alone.
    const uint32_t releases = made->releases;
    const cCanvasSizeMoveEvent moving(0, 0, 10, 10, kSizeMoveInteractive | kSizeMoveMoved);
    mSystem->HandleNotification(kNotifyCanvasSizeMoveEvent, 0, moving, nullptr);
    EXPECT_EQ(made->releases, releases);
    before->Release();
}

} // namespace
