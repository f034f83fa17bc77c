#include "YXFrame/Graphic/YXGraphic4/YXPixelFormats.h"

#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace nYXGraphic4;

namespace {

cIPixelFormatsManager* Manager()
{
    return GetPixelFormatsManagerDX();
}

const cIPixelFormatARGB* AsARGB(uint32_t id)
{
    void* face = nullptr;
    const cIPixelFormat* const format = Manager()->GetPixelFormat(id);
    if (!const_cast<cIPixelFormat*>(format)->QueryInterface(kIID_cIPixelFormatARGB, &face)) {
        return nullptr;
    }
    static_cast<cIPixelFormatARGB*>(face)->Release();
    return static_cast<cIPixelFormatARGB*>(face);
}

std::vector<std::string> Names(uint32_t kindID)
{
    std::vector<std::string> names;
    for (tPixelFormatSequence walk = Manager()->GetPixelFormats(kindID); !walk.AtEnd(); walk.Next()) {
        names.push_back(walk.Current()->GetName());
    }
    return names;
}

constexpr uint32_t kDXT1 = 0x31545844;
constexpr uint32_t kDXT5 = 0x35545844;
constexpr uint32_t kYUY2 = 0x32595559;

} // namespace

TEST(YXPixelFormats, CodesOutsideTheTableAnswerTheUnknownFormat)
{
    for (const uint32_t id : {0u, 99u, 0xFFFFFFFFu}) {
        const cIPixelFormat* const format = Manager()->GetPixelFormat(id);
        ASSERT_EQ(format, Manager()->GetUnknownPixelFormat()) << id;
        EXPECT_STREQ(format->GetName(), "UNKNOWN");
        EXPECT_EQ(format->GetID(), 0u);
        EXPECT_EQ(format->GetBitsPerPixel(), 0u);
        EXPECT_EQ(format->GetBlockWidth(), 0u);
        EXPECT_EQ(format->GetBlockHeight(), 0u);
        EXPECT_EQ(format->GetRowBytes(64), 0u);
    }
}

TEST(YXPixelFormats, NamesFollowEachFamilysRule)
{
    const struct {
        uint32_t id;
        const char* name;
    } cases[] = {
        {22, "BPP32R8G8B8"},  {28, "BPP8A8"},          {21, "BPP32A8R8G8B8"}, {50, "BPP8L8"},
        {51, "BPP16A8L8"},    {113, "A16B16G16R16F"},  {114, "R32F"},         {kDXT1, "DXT1"},
        {kYUY2, "YUY2"},      {79, "D24S4X4"},         {83, "D24FS8"},        {77, "D24X8"},
        {32, "Unimplemented:32"}, {0x3154454D, "Unimplemented:827606349"},
    };
    for (const auto& test : cases) {
        EXPECT_STREQ(Manager()->GetPixelFormat(test.id)->GetName(), test.name) << test.id;
    }
}

TEST(YXPixelFormats, FindersAnswerTheTableFormatOfALayoutOrNull)
{
    EXPECT_EQ(Manager()->FindARGB(32, 0, 8, 8, 8)->GetID(), 22u);
    EXPECT_EQ(Manager()->FindARGB(24, 0, 8, 8, 8)->GetID(), 20u);
    EXPECT_EQ(Manager()->FindARGB(32, 8, 8, 8, 0), nullptr);
    EXPECT_EQ(Manager()->FindDepthStencil(32, 24, 8, false)->GetID(), 75u);
    EXPECT_EQ(Manager()->FindDepthStencil(32, 24, 8, true)->GetID(), 83u);
    // The lockable 16-bit depth format is known by code only and never found.
    EXPECT_EQ(Manager()->FindDepthStencil(16, 16, 0, false)->GetID(), 80u);
    EXPECT_EQ(Manager()->FindAlphaLuminance(16, 8, 8)->GetID(), 51u);
    EXPECT_EQ(Manager()->FindAlphaLuminance(16, 0, 8), nullptr);
    EXPECT_EQ(Manager()->FindABGRFloat(0, 0, 16, 16)->GetID(), 112u);
    EXPECT_EQ(Manager()->FindDXT(5)->GetID(), kDXT5);
    EXPECT_EQ(Manager()->FindDXT(6), nullptr);
    EXPECT_EQ(Manager()->FindYUV("YUY2")->GetID(), kYUY2);
    EXPECT_EQ(Manager()->FindYUV("ABCD"), nullptr);
}

TEST(YXPixelFormats, RowBytesAndBlocksFollowTheFamily)
{
    const struct {
        uint32_t id;
        uint32_t width;
        uint32_t rowBytes;
        uint32_t blockWidth;
        uint32_t blockHeight;
    } cases[] = {
        {kDXT1, 5, 16, 4, 4}, {kDXT5, 5, 32, 4, 4}, {kYUY2, 3, 8, 2, 1}, {23, 3, 6, 1, 1},
        {28, 1, 1, 1, 1},     {32, 7, 7, 1, 1},     {116, 1, 16, 1, 1},  {20, 3, 9, 1, 1},
    };
    for (const auto& test : cases) {
        const cIPixelFormat* const format = Manager()->GetPixelFormat(test.id);
        EXPECT_EQ(format->GetRowBytes(test.width), test.rowBytes) << format->GetName();
        EXPECT_EQ(format->GetBlockWidth(), test.blockWidth) << format->GetName();
        EXPECT_EQ(format->GetBlockHeight(), test.blockHeight) << format->GetName();
    }
}

TEST(YXPixelFormats, PackingRoundsEachChannelToItsWidth)
{
    const struct {
        uint32_t id;
        cColorARGBPacked color;
        uint32_t pixel;
    } cases[] = {
        {23, {255, 255, 255, 255}, 0xFFFF},
        {25, {0, 0, 0, 128}, 0x8000},
        {25, {0, 0, 0, 127}, 0x0000},
        {21, {0x12, 0x34, 0x56, 0x78}, 0x78123456},
        {35, {255, 0, 0, 255}, 0xFFF00000},
        {28, {255, 255, 255, 0x40}, 0x40},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(AsARGB(test.id)->PackColor(test.color), test.pixel) << test.id;
    }
}

TEST(YXPixelFormats, UnpackingHandsBackRawChannels)
{
    const cColorARGBPacked color = AsARGB(23)->UnpackColor(0xFFFF);
    EXPECT_EQ(color.mRed, 31);
    EXPECT_EQ(color.mGreen, 63);
    EXPECT_EQ(color.mBlue, 31);
    EXPECT_EQ(color.mAlpha, 0);

    const cColorARGBPacked wide = AsARGB(26)->UnpackColor(0x1234);
    EXPECT_EQ(wide.mAlpha, 1);
    EXPECT_EQ(wide.mRed, 2);
    EXPECT_EQ(wide.mGreen, 3);
    EXPECT_EQ(wide.mBlue, 4);
}

TEST(YXPixelFormats, FamiliesAnswerTheirOwnInterfacesOnly)
{
    const struct {
        uint32_t id;
        uint32_t iid;
        bool answers;
    } cases[] = {
        {22, kIID_cIYXUnknown, true},
        {22, kIID_cIPixelFormat, true},
        {22, kIID_cIPixelFormatRGBColorSpace, true},
        {22, kIID_cIPixelFormatDepthStencil, false},
        {50, kIID_cIPixelFormatRGBColorSpace, true},
        {75, kIID_cIPixelFormatRGBColorSpace, false},
        {kYUY2, kIID_cIPixelFormatYUV, true},
        {kYUY2, kIID_cIPixelFormatRGBColorSpace, false},
        {32, kIID_cIPixelFormat, true},
        {32, kIID_cIPixelFormatARGB, false},
        {0, kIID_cIPixelFormatUnknown, true},
    };
    for (const auto& test : cases) {
        cIPixelFormat* const format = const_cast<cIPixelFormat*>(Manager()->GetPixelFormat(test.id));
        void* face = nullptr;
        EXPECT_EQ(format->QueryInterface(test.iid, &face), test.answers) << test.id << " " << test.iid;
        if (test.answers) {
            EXPECT_EQ(face, static_cast<void*>(format));
        }
    }
    // The statics count nothing.
    EXPECT_EQ(const_cast<cIPixelFormat*>(Manager()->GetPixelFormat(22))->Release(), 1u);
}

TEST(YXPixelFormats, WalksFollowTheFormatOrder)
{
    EXPECT_EQ(Names(kIID_cIPixelFormatARGB),
              (std::vector<std::string>{"BPP8R3G3B2", "BPP8A8", "BPP16R4G4B4", "BPP16R5G5B5", "BPP16R5G6B5",
                                        "BPP16A1R5G5B5", "BPP16A4R4G4B4", "BPP16A8R3G3B2", "BPP24R8G8B8",
                                        "BPP32R8G8B8", "BPP32A2R10G10B10", "BPP32A8R8G8B8"}));
    EXPECT_EQ(Names(kIID_cIPixelFormatDepthStencil),
              (std::vector<std::string>{"D15S1", "D16", "D24X8", "D24S4X4", "D24S8", "D32", "D24FS8"}));

    // All 56, grouped by kind in ascending kind id.
    std::vector<uint32_t> kinds;
    for (tPixelFormatSequence walk = Manager()->GetPixelFormats(0); !walk.AtEnd(); walk.Next()) {
        kinds.push_back(walk.Current()->GetInterfaceID());
    }
    ASSERT_EQ(kinds.size(), kPixelFormatTableSize);
    EXPECT_TRUE(std::is_sorted(kinds.begin(), kinds.end()));
    EXPECT_EQ(kinds.front(), kIID_cIPixelFormatABGRFloat);
    EXPECT_EQ(kinds.back(), kIID_cIPixelFormatDXT);
}

TEST(YXPixelFormats, IteratorFromTheRegistryStartsEmptyAndHonoursItsFilter)
{
    ASSERT_TRUE(BindGraphic4Classes());
    void* face = nullptr;
    ASSERT_TRUE(GetDllCOMDirector()->GetClassObject(kCLSID_cPixelFormatIterator, kIID_cIPixelFormatIterator, &face));
    cIPixelFormatIterator* const iterator = static_cast<cIPixelFormatIterator*>(face);

    cIPixelFormatIterator* const end = iterator->Clone();
    end->AddRef();
    end->SeekEnd();
    EXPECT_TRUE(iterator->IsEqual(*end));

    iterator->SetKindFilter(kIID_cIPixelFormatARGB);
    iterator->Add(Manager()->GetPixelFormat(75));
    EXPECT_TRUE(iterator->SeekBegin()->IsEqual(*end->SeekEnd()));

    // Adding the same format twice keeps one; the clones share the set.
    iterator->Add(Manager()->GetPixelFormat(23));
    iterator->Add(Manager()->GetPixelFormat(23));
    iterator->Add(Manager()->GetPixelFormat(27));
    EXPECT_EQ(iterator->Current()->GetID(), 27u);
    iterator->Next();
    EXPECT_EQ(iterator->Current()->GetID(), 23u);
    iterator->Next();
    EXPECT_TRUE(iterator->IsEqual(*end->SeekEnd()));
    iterator->Prev();
    EXPECT_EQ(iterator->Current()->GetID(), 23u);
    EXPECT_EQ(iterator->GetKindFilter(), kIID_cIPixelFormatARGB);

    end->Release();
    EXPECT_EQ(iterator->Release(), 0u);
}
