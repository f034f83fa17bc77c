#include "YXFrame/Graphic/YXGraphic4/YXColor.h"
#include "YXFrame/Graphic/YXGraphic4/YXDeviceEnumDX.h"
#include "YXFrame/Graphic/YXGraphic4/YXGraphicHelpers.h"
#include "YXFrame/Graphic/YXGraphic4/YXPixelFormats.h"
#include "YXFrame/Graphic/YXGraphic4/tests/YXGraphic4TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace nYXGraphic4;
using nGraphic4Test::cTestDevice;

// An adapter that offers a fixed list of modes and the multisample counts a
// test gives, and records the counts it is asked about.
class cTestAdapter final : public cJBUnknownT<cJBCountStatic, cIDeviceEnum> {
public:
    cIDevice* GetDevice() override { return nullptr; }
    cIDevice* GetOwningDevice() override { return nullptr; }
    void GetDriverInfo(cJBString*, cJBString*, cJBString*, cJBString*, cJBString*, cJBString*) override {}
    cDisplayMode GetCurrentDisplayMode() override { return current; }
    tDisplayModeSequence GetDisplayModes(const cIPixelFormat*) override
    {
        return cDisplayModeIterator::MakeSequence(std::vector<cDisplayMode>(modes));
    }
    tPixelFormatSequence GetDisplayFormats() override { return NoFormats(); }
    tPixelFormatSequence GetRenderFormats(uint32_t, const cIPixelFormat*, uint32_t) override { return NoFormats(); }
    tPixelFormatSequence GetRenderFormatsForDevice(uint32_t, uint32_t) override { return NoFormats(); }
    bool IsRenderFormatUsable(const cIPixelFormat*, uint32_t, const cIPixelFormat*) override { return false; }
    bool IsRenderFormatUsableForDevice(const cIPixelFormat*, uint32_t) override { return false; }
    tPixelFormatSequence GetDepthStencilFormats(uint32_t, const cIPixelFormat*, const cIPixelFormat*) override
    {
        return NoFormats();
    }
    tPixelFormatSequence GetDepthStencilFormatsForDevice(uint32_t, const cIPixelFormat*) override
    {
        return NoFormats();
    }
    bool IsDepthStencilFormatUsable(const cIPixelFormat*, uint32_t, const cIPixelFormat*,
                                    const cIPixelFormat*) override
    {
        return false;
    }
    bool IsDepthStencilFormatUsableForDevice(const cIPixelFormat*, uint32_t, const cIPixelFormat*) override
    {
        return false;
    }
    int32_t GetMultisampleQualityLevels(uint32_t sampleType, const cIPixelFormat*, const cIPixelFormat*) override
    {
        asked.push_back(sampleType);
        for (const auto& offer : offers) {
            if (offer.first == sampleType) {
                return offer.second;
            }
        }
        return -1;
    }
    int32_t GetMultisampleQualityLevelsForDevice(uint32_t, const cIPixelFormat*) override { return -1; }
    bool CanStretchRect(uint32_t, const cSurfaceSize&, const RECT*, const cIPixelFormat*, uint32_t,
                        const cSurfaceSize&, const RECT*, const cIPixelFormat*) override
    {
        return false;
    }
    bool GetCapFlag(uint32_t) override { return false; }
    uint32_t GetCapValue(uint32_t) override { return 0; }
    cYXPropertySetString* GetProperties() override { return nullptr; }

    static tPixelFormatSequence NoFormats() { return GetPixelFormatsManagerDX()->GetPixelFormats(1); }

    cDisplayMode current;
    std::vector<cDisplayMode> modes;
    std::vector<std::pair<uint32_t, int32_t>> offers;
    std::vector<uint32_t> asked;
};

class DeviceHelpers : public nGraphic4Test::cGraphic4Test {
protected:
    void SetUp() override
    {
        cGraphic4Test::SetUp();
        for (cTestDevice& device : mDevices) {
            device.AddRef();
            device.deviceEnum = &mAdapter;
            GraphicSystem().devices.push_back(&device);
        }
        GraphicSystem().currentDevice = 0;
        mDevices[0].parameters.displayMode = Mode(1024, 768, 60, D3DFMT_X8R8G8B8);
    }

    static cDisplayMode Mode(uint32_t width, uint32_t height, uint32_t refresh, uint32_t format)
    {
        return cDisplayMode{width, height, 1.0f, refresh, GetPixelFormatsManagerDX()->GetPixelFormat(format)};
    }

    cTestDevice mDevices[2];
    cTestAdapter mAdapter;
};

TEST_F(DeviceHelpers, TheActiveDeviceIsTheCurrentIndexOfTheGraphicSystem)
{
    EXPECT_EQ(GetActiveGraphicDevice(), &mDevices[0]);
    EXPECT_EQ(GetDeviceAdapter(), &mAdapter);
    EXPECT_EQ(GetPixelFormatManager(), GetPixelFormatsManagerDX());
    GraphicSystem().currentDevice = -1;
    EXPECT_EQ(GetActiveGraphicDevice(), nullptr);
    EXPECT_EQ(GetDeviceAdapter(), nullptr);
    EXPECT_FALSE(SetDisplayFlags(1, true));
    EXPECT_FALSE(SetFullscreenResolution(800, 600));
}

TEST_F(DeviceHelpers, MultisampleCountsAreAskedFromSixteenDownSkippingOne)
{
    mAdapter.offers = {{4, 2}};
    uint32_t count = 20;
    uint32_t quality = 7;
    EXPECT_EQ(ChooseMultisampleCount(count, quality, &mDevices[0], nullptr, nullptr), 2);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(quality, 2u);
    ASSERT_FALSE(mAdapter.asked.empty());
    EXPECT_EQ(mAdapter.asked.front(), 16u);
    EXPECT_EQ(mAdapter.asked.back(), 4u);

    // Nothing offered, not even 0: -1 with count 0, and 1 is never asked.
    mAdapter.offers.clear();
    mAdapter.asked.clear();
    count = 3;
    EXPECT_EQ(ChooseMultisampleCount(count, quality, &mDevices[0], nullptr, nullptr), -1);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(mAdapter.asked, (std::vector<uint32_t>{3, 2, 0}));

    // A count of 1 answers quality + 1; refused, it falls to 0.
    count = 1;
    quality = 5;
    EXPECT_EQ(ChooseMultisampleCount(count, quality, &mDevices[0], nullptr, nullptr), 1);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(quality, 0u);
}

TEST_F(DeviceHelpers, RefusedChangesFallBackToTheOldSettingsThenToAReset)
{
    cTestDevice& device = mDevices[0];
    // Display flags: both requests refused, and the device had its Direct3D
    // device, so it is reset.
    device.parameters.behaviorFlags = 0x4;
    device.answers = {false, false};
    EXPECT_FALSE(SetDisplayFlags(0x1, true));
    EXPECT_EQ(device.flagRequests, (std::vector<uint32_t>{0x5, 0x4}));
    EXPECT_EQ(device.resets, 1u);
    EXPECT_TRUE(SetDisplayFlags(0x4, false));
    EXPECT_EQ(device.parameters.behaviorFlags, 0u);

    // Resolution: the same size needs no request; a refused one asks for the
    // old mode again.
    EXPECT_TRUE(SetFullscreenResolution(1024, 768));
    EXPECT_TRUE(device.requests.empty());
    device.answers = {false, true};
    EXPECT_FALSE(SetFullscreenResolution(800, 600));
    ASSERT_EQ(device.requests.size(), 2u);
    EXPECT_EQ(device.requests[0].displayMode.width, 800u);
    EXPECT_EQ(device.requests[0].displayMode.refreshRate, 60u);
    EXPECT_EQ(device.requests[1].displayMode.width, 1024u);
    EXPECT_EQ(device.resets, 1u);
}

TEST_F(DeviceHelpers, FittingTheDefaultModeStateAsksForTheStoredDefaultMode)
{
    mDevices[0].defaultMode = true;
    DefaultDisplayMode() = Mode(1280, 1024, 75, D3DFMT_X8R8G8B8);
    EXPECT_TRUE(FitFullscreenModeToWindow());
    ASSERT_EQ(mDevices[0].requests.size(), 1u);
    EXPECT_EQ(mDevices[0].requests[0].displayMode, DefaultDisplayMode());
    DefaultDisplayMode() = cDisplayMode();
    mDevices[0].ready = false;
    EXPECT_FALSE(FitFullscreenModeToWindow());
}

TEST_F(DeviceHelpers, AFailedMoveToAnotherDeviceBringsTheOldOneBack)
{
    mDevices[1].answers = {false};
    const cDisplayMode wanted = Mode(800, 600, 60, D3DFMT_R5G6B5);
    EXPECT_FALSE(ChangeDeviceSettings(1, wanted, nullptr, nullptr, 1, 0, 0, 0));
    EXPECT_EQ(mDevices[0].releases, 1u);
    EXPECT_EQ(mDevices[1].releases, 1u);
    EXPECT_EQ(GraphicSystem().currentDevice, 0);
    ASSERT_EQ(mDevices[1].requests.size(), 1u);
    EXPECT_EQ(mDevices[1].requests[0].displayMode, wanted);
    ASSERT_EQ(mDevices[0].requests.size(), 1u);
    EXPECT_EQ(mDevices[0].requests[0].displayMode.width, 1024u);

    // Device indices past the count are refused before anything changes.
    EXPECT_FALSE(ChangeDeviceSettings(2, nullptr, nullptr, 1, 0, 0, 0));
    EXPECT_EQ(GraphicSystem().currentDevice, 0);

    EXPECT_TRUE(ChangeDeviceSettings(1, wanted, nullptr, nullptr, 1, 0, 0, 0));
    EXPECT_EQ(GraphicSystem().currentDevice, 1);
}

TEST(DeviceHelperTypes, SequenceCopiesWalkOnTheirOwnAndColoursAdd)
{
    cDisplayMode first;
    first.width = 1;
    cDisplayMode second;
    second.width = 2;
    tDisplayModeSequence original = cDisplayModeIterator::MakeSequence({first, second});
    original.Next();
    tDisplayModeSequence copy(original);
    EXPECT_EQ(copy.Current().width, 2u);
    copy.Next();
    EXPECT_TRUE(copy.AtEnd());
    EXPECT_FALSE(original.AtEnd());
    EXPECT_EQ(original.Current().width, 2u);

    cColorRGB sum{0.25f, 0.5f, 1.0f};
    sum += cColorRGB{0.25f, -0.5f, 2.0f};
    EXPECT_EQ(sum.red, 0.5f);
    EXPECT_EQ(sum.green, 0.0f);
    EXPECT_EQ(sum.blue, 3.0f);
}

} // namespace

namespace {

TEST_F(DeviceHelpers, ImageHandlesCountTheirImageAtTheDrawer)
{
    ASSERT_EQ(GetDraw2DManager(), &Draw2D());
    {
        cDraw2DResourceHandle handle;
        EXPECT_TRUE(handle.IsNull());
        handle.Set(5);
        EXPECT_EQ(Draw2D().references[5], 1);
        // Assigned to itself: a reference is added, then one released, and
        // the image stays.
        cDraw2DResourceHandle& same = handle;
        handle = same;
        EXPECT_EQ(Draw2D().calls, (std::vector<int32_t>{5, 5, -105}));
        EXPECT_EQ(handle.GetID(), 5);
        EXPECT_EQ(Draw2D().references[5], 1);

        cDraw2DResourceHandle copy(handle);
        EXPECT_EQ(Draw2D().references[5], 2);
        // Taking another image lets the first one go.
        copy.Set(8);
        EXPECT_EQ(Draw2D().references[5], 1);
        EXPECT_EQ(Draw2D().references[8], 1);
        handle.Clear();
        EXPECT_TRUE(handle.IsNull());
        EXPECT_EQ(Draw2D().references[5], 0);
    }
    // The copy released its image when it went.
    EXPECT_EQ(Draw2D().references[8], 0);
}

} // namespace
