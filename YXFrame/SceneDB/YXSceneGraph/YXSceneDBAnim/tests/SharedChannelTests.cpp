#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimCommon.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimResource.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimTarget.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/IKChain.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/SharedChannelFunctionHair.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/SharedChannelUniformFrames.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/tests/AnimTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace nYXSceneDBAnim;
using namespace nYXSceneDBAnimTest;

namespace {

template <class T>
cJBAutoRefCount<T> Make(uint32_t classId, uint32_t iid)
{
    SetUpAnimClasses();
    void* answer = nullptr;
    EXPECT_TRUE(YXCOM()->GetClassObject(classId, iid, &answer));
    return AdoptReference<T>(answer);
}

cJBAutoRefCount<cIChannelData> MakeData(cIChannelType* type, float value)
{
    cJBAutoRefCount<cIChannelData> data = Make<cIChannelData>(kCLSID_cChannelData, kIID_cIChannelData);
    data->SetType(type);
    for (int32_t index = 0; index < type->Dimension(); ++index) {
        data->SetComponent(value, index);
    }
    return data;
}

cJBAutoRefCount<cISharedChannelUniformFrames> FramesChannel(const std::vector<float>& values)
{
    cJBAutoRefCount<cISharedChannelUniformFrames> channel =
        Make<cISharedChannelUniformFrames>(kCLSID_cSharedChannelUniformFrames, kIID_cISharedChannelUniformFrames);
    channel->SetChannelType(ChannelTypeF1(), kChannelKindMorphWeight);
    for (const float value : values) {
        channel->AddFrame(MakeData(ChannelTypeF1(), value));
    }
    return channel;
}

template <class T>
cJBAutoRefCount<T> RoundTrip(cIYXPersistSerializable2* object, uint32_t iid)
{
    const tBytes bytes = WriteBody([&](cIYXPersistWriter& writer) { writer.SetObject(object); });
    cJBAutoRefCount<T> read;
    ReadBody(bytes, [&](cIYXPersistReader& reader) {
        void* answer = nullptr;
        reader.GetObject(iid, &answer);
        read = AdoptReference<T>(answer);
    });
    return read;
}

std::vector<float> FrameValues(cISharedChannelUniformFrames& channel)
{
    std::vector<float> values;
    for (int32_t index = 0; index < channel.NumFrames(); ++index) {
        values.push_back(channel.GetFrame(index)->GetComponent(0));
    }
    return values;
}

} // namespace

TEST(SharedChannel, SetNameGivesTheMirrorNameAndBothIds)
{
    const cJBAutoRefCount<cISharedChannelUniformFrames> channel = FramesChannel({});
    channel->SetName("l_wrist");
    cJBString mirror;
    channel->GetMirrorName(mirror);
    EXPECT_STREQ(channel->GetName(), "l_wrist");
    EXPECT_STREQ(mirror.ToChar(), "r_wrist");
    EXPECT_EQ(channel->GetNameId(), 0xd6f7ec81u);
    EXPECT_EQ(channel->GetMirrorNameId(), 0xe48e0d7au);
    channel->SetName("");
    EXPECT_EQ(channel->GetNameId(), 0u);
    EXPECT_EQ(channel->GetMirrorNameId(), 0u);
}

TEST(SharedChannel, TheIKChainIsFoundAcrossTargetsWithoutRegardToCase)
{
    SetUpAnimClasses();
    const cJBAutoRefCount<cAnimResource> resource(new cAnimResource());
    std::vector<cJBAutoRefCount<cIIKChain>> chains;
    for (const auto& names : { std::vector<const char*>{ "l_thigh" }, std::vector<const char*>{ "r_thigh", "R_Clavicle" } }) {
        const cJBAutoRefCount<cAnimTarget> target(new cAnimTarget());
        for (const char* name : names) {
            const cJBAutoRefCount<cIKChain> chain(new cIKChain());
            chain->SetFirstBone(name);
            target->AddIKChain(chain);
            chains.emplace_back(chain);
        }
        resource->AddTarget(target);
    }
    const cJBAutoRefCount<cAnimTarget> owner(new cAnimTarget());
    const cJBAutoRefCount<cISharedChannelUniformFrames> channel = FramesChannel({});

    channel->SetIKChainName("r_clavicle");
    EXPECT_EQ(channel->FindIKChain(), nullptr) << "no owner, no resource";
    EXPECT_EQ(channel->IKChainIndex(), -1);
    owner->AddChannel(channel);
    EXPECT_EQ(channel->FindIKChain(), nullptr) << "the owner is in no resource yet";
    resource->AddTarget(owner);
    EXPECT_EQ(channel->Resource(), static_cast<cIYXPersistResource2*>(static_cast<cIAnimResource*>(resource)));
    EXPECT_EQ(channel->FindIKChain(), static_cast<cIIKChain*>(chains[2]));
    EXPECT_EQ(channel->IKChainIndex(), 2);

    channel->SetIKChainName("l_elbow");
    EXPECT_EQ(channel->FindIKChain(), nullptr);
    EXPECT_EQ(channel->IKChainIndex(), -1);

    channel->SetIKChainName("");
    EXPECT_EQ(channel->FindIKChain(), nullptr);
}

TEST(UniformFrames, SamplesBlendNeighbouringFramesAndHoldTheEnds)
{
    const cJBAutoRefCount<cISharedChannelUniformFrames> channel = FramesChannel({ 1, 2, 3, 4 });
    EXPECT_EQ(channel->EndTick(), 100.0f);
    EXPECT_EQ(FramesChannel({ 1 })->EndTick(), 0.0f);

    const struct {
        float tick;
        float value;
    } cases[] = { { 50.0f, 2.5f }, { 100.0f, 4.0f }, { 250.0f, 4.0f }, { -1.0f, 1.0f }, { 99.99f, 3.9997f } };
    for (const auto& row : cases) {
        const cJBAutoRefCount<cIChannelData> out = MakeData(ChannelTypeF1(), 0.0f);
        ASSERT_TRUE(channel->Sample(row.tick, nullptr, out)) << row.tick;
        EXPECT_NEAR(out->GetComponent(0), row.value, 1e-4f) << row.tick;
    }
}

TEST(UniformFrames, SamplingRefusesAMismatchedOrMissingTarget)
{
    const cJBAutoRefCount<cISharedChannelUniformFrames> channel = FramesChannel({ 1, 2 });
    const cJBAutoRefCount<cIChannelData> untyped = Make<cIChannelData>(kCLSID_cChannelData, kIID_cIChannelData);
    EXPECT_FALSE(channel->Sample(0.0f, nullptr, nullptr));
    EXPECT_FALSE(channel->Sample(0.0f, nullptr, untyped));
    EXPECT_FALSE(channel->Sample(0.0f, nullptr, MakeData(ChannelTypeF2(), 0.0f)));
    EXPECT_FALSE(FramesChannel({})->Sample(0.0f, nullptr, MakeData(ChannelTypeF1(), 0.0f)));
    EXPECT_FALSE(FramesChannel({})->SampleFlag());
}

TEST(UniformFrames, ClearRangeClearsTheFramesInsideTheRange)
{
    const struct {
        float from;
        float to;
        bool skipEmpty;
        std::vector<float> expected;
    } cases[] = {
        { 0.0f, 100.0f, false, { 0, 0, 0, 0 } },
        { 10.0f, 10.0f, true, { 1, 2, 3, 4 } },
        { 20.0f, 10.0f, false, { 1, 2, 3, 4 } },
        { 10.0f, 70.0f, false, { 1, 0, 0, 4 } },
        { 33.4f, 66.7f, false, { 1, 2, 0, 4 } },
    };
    for (const auto& row : cases) {
        const cJBAutoRefCount<cISharedChannelUniformFrames> channel = FramesChannel({ 1, 2, 3, 4 });
        channel->ClearRange(row.from, row.to, 100.0f, row.skipEmpty);
        EXPECT_EQ(FrameValues(*channel), row.expected) << row.from << " " << row.to;
    }
}

TEST(UniformFrames, EqualFramesCollapseToOneAndANaNIsNeverEqual)
{
    const cJBAutoRefCount<cISharedChannelUniformFrames> flat = FramesChannel({ 2, 2, 2 });
    flat->CollapseConstant();
    EXPECT_TRUE(flat->IsConstant());
    EXPECT_EQ(flat->NumFrames(), 1);

    const cJBAutoRefCount<cISharedChannelUniformFrames> withNaN = FramesChannel({ NAN, NAN });
    EXPECT_FALSE(withNaN->TestConstant());
    EXPECT_FALSE(withNaN->IsConstant());
    EXPECT_TRUE(FramesChannel({})->TestConstant());
}

TEST(UniformFrames, TheRecordReadsBackItsNamesTypeFramesAndFlag)
{
    const cJBAutoRefCount<cISharedChannelUniformFrames> channel = FramesChannel({ 1, 2, 3 });
    channel->SetName("l_wrist");
    channel->SetIKChainName("l_arm");
    channel->GetFrame(0)->SetFlag(false);
    const cJBAutoRefCount<cISharedChannelUniformFrames> read =
        RoundTrip<cISharedChannelUniformFrames>(channel, kIID_cISharedChannelUniformFrames);
    ASSERT_TRUE(read);
    EXPECT_STREQ(read->GetName(), "l_wrist");
    EXPECT_STREQ(read->GetIKChainName(), "l_arm");
    EXPECT_EQ(read->GetNameId(), channel->GetNameId());
    EXPECT_EQ(read->GetKind(), kChannelKindMorphWeight);
    EXPECT_EQ(read->GetChannelType(), ChannelTypeF1());
    EXPECT_EQ(FrameValues(*read), (std::vector<float>{ 1, 2, 3 }));
    EXPECT_FALSE(read->GetFrame(2)->GetFlag()) << "frame 0's flag goes to every frame";
}

TEST(UniformFrames, StoredIdsAreKeptAndOnlyTheMirrorNameIsRecomputed)
{
    const cJBAutoRefCount<cISharedChannelUniformFrames> channel = FramesChannel({ 1 });
    channel->SetName("l_wrist");
    tBytes bytes = WriteBody([&](cIYXPersistWriter& writer) { writer.SetObject(channel); });
    // The name id follows the name in the base record.
    const tBytes nameField = Counted("l_wrist");
    const auto at = std::search(bytes.begin(), bytes.end(), nameField.begin(), nameField.end());
    ASSERT_NE(at, bytes.end());
    const size_t idAt = size_t(at - bytes.begin()) + nameField.size();
    bytes[idAt] = 0x11;
    ReadBody(bytes, [](cIYXPersistReader& reader) {
        void* answer = nullptr;
        reader.GetObject(kIID_cISharedChannelUniformFrames, &answer);
        const cJBAutoRefCount<cISharedChannelUniformFrames> read =
            AdoptReference<cISharedChannelUniformFrames>(answer);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->GetNameId(), 0xd6f7ec11u);
        cJBString mirror;
        read->GetMirrorName(mirror);
        EXPECT_STREQ(mirror.ToChar(), "r_wrist");
    });
}

TEST(UniformFrames, FramesWithoutATypeOrBeyondTheRecordFailTheRead)
{
    // Frames but no type in the base record.
    const cJBAutoRefCount<cISharedChannelUniformFrames> untyped =
        Make<cISharedChannelUniformFrames>(kCLSID_cSharedChannelUniformFrames, kIID_cISharedChannelUniformFrames);
    untyped->AddFrame(MakeData(ChannelTypeF1(), 5.0f));
    const cJBAutoRefCount<cISharedChannelUniformFrames> readUntyped =
        RoundTrip<cISharedChannelUniformFrames>(untyped, kIID_cISharedChannelUniformFrames);
    ASSERT_TRUE(readUntyped);
    EXPECT_EQ(readUntyped->NumFrames(), 0);

    // A frame count far beyond the bytes: refused before anything is made.
    const cJBAutoRefCount<cISharedChannelUniformFrames> channel = FramesChannel({ 7 });
    tBytes bytes = WriteBody([&](cIYXPersistWriter& writer) { writer.SetObject(channel); });
    // The count, the flag and one float end the record.
    const size_t countAt = bytes.size() - 12;
    ASSERT_EQ(bytes[countAt], 1);
    for (const uint8_t high : { uint8_t(0x00), uint8_t(0x40) }) {
        bytes[countAt] = 0xff;
        bytes[countAt + 3] = high;
        ReadBody(bytes, [](cIYXPersistReader& reader) {
            void* answer = nullptr;
            reader.GetObject(kIID_cISharedChannelUniformFrames, &answer);
            const cJBAutoRefCount<cISharedChannelUniformFrames> read =
                AdoptReference<cISharedChannelUniformFrames>(answer);
            ASSERT_TRUE(read);
            EXPECT_EQ(read->NumFrames(), 0);
        });
    }
}

TEST(FunctionHair, AHairChannelNeverEndsAndKeepsItsParameters)
{
    const cJBAutoRefCount<cISharedChannelFunctionHair> hair =
        Make<cISharedChannelFunctionHair>(kCLSID_cSharedChannelFunctionHair, kIID_cISharedChannelFunctionHair);
    EXPECT_EQ(hair->EndTick(), 2147483392.0f);
    EXPECT_TRUE(hair->SampleFlag());
    EXPECT_FALSE(hair->TestConstant());
    EXPECT_EQ(hair->GetFunctionClassId(), kCLSID_cChannelFunctionHair);
    EXPECT_EQ(hair->GetHairMode(), 1);
    EXPECT_EQ(hair->GetHairVector2()[1], 35.0f);
    EXPECT_EQ(hair->GetLowerLimit()[0], -3.4028235e38f);

    const float transform[7] = { 1, 2, 3, 0, 0, 0, 2 };
    const float vector[3] = { 4, 5, 6 };
    hair->SetHairTransform(transform);
    hair->SetHairVector3(vector);
    hair->SetHairFactor(0.5f);
    hair->SetHairFlag2(true);
    const cJBAutoRefCount<cISharedChannelFunctionHair> read =
        RoundTrip<cISharedChannelFunctionHair>(hair, kIID_cISharedChannelFunctionHair);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetHairTransform()->translation[2], 3.0f);
    EXPECT_EQ(read->GetHairTransform()->rotation.w, 2.0f) << "the rotation is taken as stored";
    EXPECT_EQ(read->GetHairVector3()[2], 6.0f);
    EXPECT_EQ(read->GetHairFactor(), 0.5f);
    EXPECT_TRUE(read->GetHairFlag2());
}

TEST(FunctionHair, AVersionOneRecordHasNoSecondFlag)
{
    const cJBAutoRefCount<cISharedChannelFunctionHair> hair =
        Make<cISharedChannelFunctionHair>(kCLSID_cSharedChannelFunctionHair, kIID_cISharedChannelFunctionHair);
    hair->SetHairFlag1(true);
    hair->SetHairFlag2(true);
    tBytes bytes = WriteBody([&](cIYXPersistWriter& writer) { writer.SetObject(hair); });
    // Version 1: the type record's version word, and no last byte.
    const tBytes name = Counted("cSharedChannelFunctionHair");
    ASSERT_TRUE(std::equal(name.begin(), name.end(), bytes.begin() + 4));
    bytes[4 + name.size() + 4] = 1;
    bytes.pop_back();
    PutU32(bytes, 0xfeedf00d);
    ReadBody(bytes, [](cIYXPersistReader& reader) {
        void* answer = nullptr;
        reader.GetObject(kIID_cISharedChannelFunctionHair, &answer);
        const cJBAutoRefCount<cISharedChannelFunctionHair> read =
            AdoptReference<cISharedChannelFunctionHair>(answer);
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->GetHairFlag1());
        EXPECT_FALSE(read->GetHairFlag2());
        EXPECT_EQ(reader.GetUint32(), 0xfeedf00du);
    });
}
