#include "YXFrame/Graphic/YXGraphic4/YXGraphicHelpers.h"

#include "YXFrame/Graphic/YXGraphic4/QVSGIntervalTreeNode.h"
#include "YXFrame/Graphic/YXGraphic4/YXPixelFormats.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace nYXGraphic4;

namespace {

// A walk over a vector of modes that the clones share.
class cTestModeIterator final : public cJBUnknownT<cJBCountPlain, cJBFace<tDisplayModeIterator, kIID_cIYXUnknown>> {
public:
    cTestModeIterator(std::shared_ptr<const std::vector<cDisplayMode>> modes, size_t at)
        : mModes(std::move(modes)), mAt(at)
    {
    }

    cTestModeIterator* Clone() const override { return new cTestModeIterator(mModes, mAt); }
    bool IsEqual(const cIYXIterator<cDisplayMode, cYXElementByValue<cDisplayMode>>& other) const override
    {
        return static_cast<const cTestModeIterator&>(other).mAt == mAt;
    }
    cDisplayMode Current() const override { return (*mModes)[mAt]; }
    void Next() override { ++mAt; }
    void Prev() override { --mAt; }

private:
    std::shared_ptr<const std::vector<cDisplayMode>> mModes;
    size_t mAt;
};

tDisplayModeSequence Modes(const std::vector<cDisplayMode>& modes)
{
    const auto shared = std::make_shared<const std::vector<cDisplayMode>>(modes);
    return tDisplayModeSequence(new cTestModeIterator(shared, 0), new cTestModeIterator(shared, modes.size()));
}

tPixelFormatSequence Formats(std::initializer_list<uint32_t> ids)
{
    cPixelFormatIterator* const begin = new cPixelFormatIterator;
    for (const uint32_t id : ids) {
        begin->Add(GetPixelFormatsManagerDX()->GetPixelFormat(id));
    }
    cIPixelFormatIterator* const end = begin->Clone();
    end->SeekEnd();
    return tPixelFormatSequence(begin, end);
}

const cIPixelFormat* Format(uint32_t id)
{
    return GetPixelFormatsManagerDX()->GetPixelFormat(id);
}

cDisplayMode Mode(uint32_t width, uint32_t height, uint32_t refresh, uint32_t formatID)
{
    cDisplayMode mode;
    mode.width = width;
    mode.height = height;
    mode.pixelAspect = 1.0f;
    mode.refreshRate = refresh;
    mode.format = Format(formatID);
    return mode;
}

} // namespace

TEST(YXGraphicHelpers, MakePixelFormatNamesTheKindsFormats)
{
    const struct {
        int32_t kind;
        uint32_t id;
    } cases[] = {{2, 28}, {4, 24}, {5, 23}, {6, 25}, {7, 26}, {8, 22}, {9, 21}};
    for (const auto& test : cases) {
        ASSERT_NE(MakePixelFormat(test.kind), nullptr) << test.kind;
        EXPECT_EQ(MakePixelFormat(test.kind)->GetID(), test.id) << test.kind;
    }
    for (const int32_t kind : {-1, 0, 1, 3, 10}) {
        EXPECT_EQ(MakePixelFormat(kind), nullptr) << kind;
    }
}

TEST(YXGraphicHelpers, ChooseDisplayModeOrdersByAreaWidthAndBits)
{
    const struct {
        std::vector<cDisplayMode> modes;
        cDisplayMode expected;
    } cases[] = {
        // Equal area: the smaller width wins.
        {{Mode(1280, 720, 60, 22), Mode(1024, 900, 60, 22)}, Mode(1024, 900, 60, 22)},
        // Equal size: more bits, then fewer unused bits, then lower refresh.
        {{Mode(1024, 768, 60, 23), Mode(1024, 768, 60, 22)}, Mode(1024, 768, 60, 22)},
        {{Mode(1024, 768, 60, 22), Mode(1024, 768, 60, 21)}, Mode(1024, 768, 60, 21)},
        {{Mode(1024, 768, 75, 22), Mode(1024, 768, 60, 22)}, Mode(1024, 768, 60, 22)},
        // The smallest area that fits, whatever the order.
        {{Mode(1600, 1200, 60, 22), Mode(800, 600, 60, 22), Mode(1024, 768, 60, 22)}, Mode(800, 600, 60, 22)},
    };
    for (const auto& test : cases) {
        tDisplayModeSequence modes = Modes(test.modes);
        cDisplayMode chosen;
        ASSERT_TRUE(ChooseDisplayMode(modes, 640, 480, 16, 32, 0, 1000, chosen));
        EXPECT_EQ(chosen, test.expected) << chosen.width << "x" << chosen.height;
    }
}

TEST(YXGraphicHelpers, ChooseDisplayModeLeavesTheOutputWhenNoneQualifies)
{
    const cDisplayMode sentinel = Mode(1, 2, 3, 27);
    const struct {
        uint32_t minWidth;
        uint32_t minBits;
        uint32_t maxBits;
        int32_t minRefresh;
        int32_t maxRefresh;
    } cases[] = {
        {2000, 16, 32, 0, 1000}, // too narrow
        {640, 24, 24, 0, 1000},  // no 24-bit mode
        {640, 16, 32, 61, 1000}, // refresh too low
        {640, 16, 32, 0, 59},    // refresh too high
    };
    for (const auto& test : cases) {
        tDisplayModeSequence modes = Modes({Mode(1024, 768, 60, 22), Mode(800, 600, 60, 23)});
        cDisplayMode out = sentinel;
        EXPECT_FALSE(ChooseDisplayMode(modes, test.minWidth, 480, test.minBits, test.maxBits, test.minRefresh,
                                       test.maxRefresh, out));
        EXPECT_EQ(out, sentinel);
    }
}

TEST(YXGraphicHelpers, ChooseColorFormatTakesTheLeastWastefulFormat)
{
    const struct {
        std::initializer_list<uint32_t> formats;
        uint32_t minBits;
        int32_t minAlpha;
        uint32_t expected; // 0 = none
    } cases[] = {
        {{21, 22, 23}, 16, 0, 23},
        {{21, 22}, 32, 0, 22},     // fewer alpha bits without an alpha wish
        {{21, 22, 35}, 32, 1, 35}, // A2R10G10B10 and A8R8G8B8 waste nothing; fewer alpha bits
        {{21, 22}, 32, 1, 21},
        {{22, 23, 75}, 16, 8, 0},  // no format has the alpha
        {{75, 32}, 1, 0, 0},       // no ARGB format at all
    };
    for (const auto& test : cases) {
        tPixelFormatSequence formats = Formats(test.formats);
        const cIPixelFormat* const chosen = ChooseColorFormat(formats, test.minBits, test.minAlpha);
        EXPECT_EQ(chosen ? chosen->GetID() : 0u, test.expected) << test.minBits << " " << test.minAlpha;
    }
}

TEST(YXGraphicHelpers, ChooseDepthStencilFormatPrefersDepthThenFewerStencilBits)
{
    const struct {
        std::initializer_list<uint32_t> formats;
        int32_t minDepth;
        int32_t minStencil;
        bool requireFloat;
        uint32_t expected; // 0 = none
    } cases[] = {
        {{75, 71}, 16, 0, false, 71},
        {{75, 71}, 16, 8, false, 75},
        {{75, 77, 79}, 24, 0, false, 77},
        {{75, 83, 71}, 16, 0, false, 83}, // floating-point depth wins first
        {{75, 71}, 16, 0, true, 0},
        {{80, 73}, 24, 0, false, 0},
        {{22, 70}, 0, 0, false, 0},
    };
    for (const auto& test : cases) {
        tPixelFormatSequence formats = Formats(test.formats);
        const cIPixelFormat* const chosen =
            ChooseDepthStencilFormat(formats, test.minDepth, test.minStencil, test.requireFloat);
        EXPECT_EQ(chosen ? chosen->GetID() : 0u, test.expected) << test.minDepth << " " << test.minStencil;
    }
}

TEST(YXGraphicHelpers, FindingANotLessFormatAnswersNullOrTheLastWhenNoneQualifies)
{
    {
        tPixelFormatSequence formats = Formats({23, 22, 21});
        EXPECT_EQ(FindFormatNotLess(formats, Format(24))->GetID(), 23u);
    }
    {
        tPixelFormatSequence formats = Formats({23, 22});
        EXPECT_EQ(FindFormatNotLess(formats, Format(22))->GetID(), 22u);
    }
    {
        tPixelFormatSequence formats = Formats({23, 22});
        EXPECT_EQ(FindFormatNotLess(formats, Format(21)), nullptr);
    }
    {
        tPixelFormatSequence formats = Formats({23, 22});
        EXPECT_EQ(FindClosestPixelFormat(formats, Format(21))->GetID(), 22u);
    }
    {
        tPixelFormatSequence formats = Formats({});
        EXPECT_EQ(FindClosestPixelFormat(formats, Format(21)), nullptr);
    }
}

TEST(YXGraphicHelpers, IntervalTreeNodeKeepsLowBelowHigh)
{
    const nQVSG::cIntervalTreeNode swapped(5, 2, 7);
    EXPECT_EQ(swapped.low, 2);
    EXPECT_EQ(swapped.high, 5);
    EXPECT_EQ(swapped.value, 7);
    EXPECT_EQ(swapped.red, 0);
    EXPECT_EQ(swapped.maxHigh, 0);
    EXPECT_EQ(swapped.parent, nullptr);
    const nQVSG::cIntervalTreeNode kept(-3, 4, 0);
    EXPECT_EQ(kept.low, -3);
    EXPECT_EQ(kept.high, 4);
}
