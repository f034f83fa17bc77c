// Render-state records: each reports its kind and its class's size whatever
// its values (the size is what a copy into caller storage needs), and copies
// itself into caller storage.

#include "YXFrame/Dranny/Base/YXRenderStateRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace nYXGraphic4;

TEST(RenderStateRecords, EachRecordReportsItsKindAndSize)
{
    const uint32_t color = 0x80FF4020;
    const std::unique_ptr<const cStateHeader> records[] = {
        std::make_unique<cDepthTestState>(1, 1),
        std::make_unique<cDepthTestState>(0, 0),
        std::make_unique<cDepthTestFunction>(7),
        std::make_unique<cTextureFilterState>(15, 1, 1, 1),
        std::make_unique<cColorScalarState>(color),
        std::make_unique<cAlphaBlendState>(1, 4, 5, 0),
        std::make_unique<cFFTextureTransformTypeState>(7, 4, 1),
        std::make_unique<cTextureMipFilterState>(2, 1, 0.5f),
    };
    const struct {
        uint8_t kind;
        uint16_t size;
    } expected[] = {
        {20, sizeof(cDepthTestState)},     {20, sizeof(cDepthTestState)},
        {21, sizeof(cDepthTestFunction)},  {30, sizeof(cTextureFilterState)},
        {26, sizeof(cColorScalarState)},   {17, sizeof(cAlphaBlendState)},
        {16, sizeof(cFFTextureTransformTypeState)}, {31, sizeof(cTextureMipFilterState)},
    };
    for (size_t index = 0; index < std::size(expected); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(expected[index].kind, records[index]->GetStateType());
        EXPECT_EQ(expected[index].size, records[index]->GetStateSize());
    }
}

TEST(RenderStateRecords, ConstructorsKeepTheirArgumentsInOrder)
{
    const cTextureFilterState filter(3, 1, 2, 0x01020304);
    EXPECT_EQ(3u, filter.GetSampler());
    EXPECT_EQ(1, filter.mFirstFilter);
    EXPECT_EQ(2, filter.mSecondFilter);
    EXPECT_EQ(0x01020304u, filter.mValue);

    const cAlphaBlendState blend(1, 4, 1, 0);
    EXPECT_EQ(1, blend.mEnabled);
    EXPECT_EQ(4, blend.mSourceFactor);
    EXPECT_EQ(1, blend.mDestinationFactor);
    EXPECT_EQ(0, blend.mOperation);

    const cFFTextureTransformTypeState transform(1, 4, 1);
    EXPECT_EQ(1u, transform.GetStage());
    EXPECT_EQ(4, transform.mTransformType);
    EXPECT_EQ(1, transform.mFlag);

    const cDepthTestState depth(1, 0);
    EXPECT_EQ(1, depth.mFirstSwitch);
    EXPECT_EQ(0, depth.mSecondSwitch);
}

TEST(RenderStateRecords, CloneIntoCopiesKindSizeAndFields)
{
    const cDepthTestState depth(1, 0);
    alignas(cDepthTestState) unsigned char depthStorage[sizeof(cDepthTestState)];
    depth.CloneInto(depthStorage);
    auto* const depthCopy = std::launder(reinterpret_cast<cDepthTestState*>(depthStorage));
    EXPECT_EQ(20, depthCopy->GetStateType());
    EXPECT_EQ(sizeof(cDepthTestState), static_cast<size_t>(depthCopy->GetStateSize()));
    EXPECT_EQ(1, depthCopy->mFirstSwitch);
    EXPECT_EQ(0, depthCopy->mSecondSwitch);
    depthCopy->~cDepthTestState();

    const cTextureFilterState filter(9, 1, 0, 7);
    alignas(cTextureFilterState) unsigned char filterStorage[sizeof(cTextureFilterState)];
    // Through the header, as the device copies records into its state blocks.
    static_cast<const cStateHeader&>(filter).CloneInto(filterStorage);
    auto* const filterCopy = std::launder(reinterpret_cast<cTextureFilterState*>(filterStorage));
    EXPECT_EQ(30, filterCopy->GetStateType());
    EXPECT_EQ(sizeof(cTextureFilterState), static_cast<size_t>(filterCopy->GetStateSize()));
    EXPECT_EQ(9u, filterCopy->GetSampler());
    EXPECT_EQ(1, filterCopy->mFirstFilter);
    EXPECT_EQ(0, filterCopy->mSecondFilter);
    EXPECT_EQ(7u, filterCopy->mValue);
    filterCopy->~cTextureFilterState();

    const uint32_t color = 0xDEADBEEF;
    const cColorScalarState scalar(color);
    alignas(cColorScalarState) unsigned char scalarStorage[sizeof(cColorScalarState)];
    scalar.CloneInto(scalarStorage);
    auto* const scalarCopy = std::launder(reinterpret_cast<cColorScalarState*>(scalarStorage));
    EXPECT_EQ(color, scalarCopy->mColor);
    EXPECT_EQ(26, scalarCopy->GetStateType());
    scalarCopy->~cColorScalarState();
}

TEST(RenderStateRecords, StorageSizedFromTheHeaderHoldsTheWholeCopy)
{
    // A state block copies records into storage of the header's size; the
    // sanitizer catches a copy that runs past it.
    const cFFTextureTransformTypeState transform(3, 2, 1);
    std::unique_ptr<unsigned char[]> storage(new unsigned char[transform.GetStateSize()]);
    transform.CloneInto(storage.get());
    auto* const copy = std::launder(reinterpret_cast<cFFTextureTransformTypeState*>(storage.get()));
    EXPECT_EQ(3u, copy->GetStage());
    EXPECT_EQ(2, copy->mTransformType);
    EXPECT_EQ(1, copy->mFlag);
    copy->~cFFTextureTransformTypeState();
}

TEST(RenderStateRecords, TheColourFactorTakesAPackedColourAsAlphaRedGreenBlue)
{
    cColorARGBPacked color;
    color.mRed = 0x11;
    color.mGreen = 0x22;
    color.mBlue = 0x33;
    color.mAlpha = 0x44;
    EXPECT_EQ(0x44112233u, cColorScalarState(color).mColor);
    const cColorARGBPacked back = cColorARGBPacked::FromARGB(0x44112233u);
    EXPECT_EQ(0x11, back.mRed);
    EXPECT_EQ(0x44, back.mAlpha);
}

TEST(RenderStateRecords, CloneIntoNoStorageDoesNothing)
{
    const cDepthTestFunction function(0);
    function.CloneInto(nullptr);
    const cFFTextureTransformTypeState transform(0, 0, 0);
    transform.CloneInto(nullptr);
    EXPECT_EQ(21, function.GetStateType());
}

TEST(RenderStateRecords, DestroyingThroughTheHeaderRunsTheRecordsDestructor)
{
    // The family's deleting destructor: a record made on the heap goes away
    // through a header pointer (the sanitizer catches a mismatch).
    cStateHeader* const record = new cAlphaBlendState(0, 1, 0, 0);
    delete record;
}
