#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimNames.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimResource.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimTarget.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/IKChain.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/SharedChannelUniformFrames.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/tests/AnimTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace nYXSceneDBAnim;
using namespace nYXSceneDBAnimTest;

namespace {

// A chain record with no targets, of the version given, whose strategy
// entry is strategyType followed by strategyBody.
tBytes ChainRecord(uint32_t version, uint32_t strategyType, const tBytes& strategyBody = tBytes())
{
    tBytes bytes = Counted("cIKChain");
    PutU32(bytes, kCLSID_cIKChain);
    PutU32(bytes, version);
    PutU32(bytes, strategyType);
    Append(bytes, strategyBody);
    for (const char* name : { "l_clavicle", "l_upperarm", "l_hand", "pole_l" }) {
        Append(bytes, Counted(name));
    }
    if (version >= 8) {
        Append(bytes, Counted("l_knee"));
    }
    Append(bytes, Counted("weight_l"));
    PutU32(bytes, 0x1111);
    PutU32(bytes, 0x2222);
    PutU32(bytes, 0x3333);
    if (version >= 8) {
        PutU32(bytes, 0x4444);
        PutU32(bytes, 0x5555);
    }
    PutU32(bytes, 0x6666);
    PutU32(bytes, 0);
    return bytes;
}

cJBAutoRefCount<cIKTarget> NewIKTarget(int32_t kind)
{
    cJBAutoRefCount<cIKTarget> target(new cIKTarget());
    target->SetKind(kind);
    target->SetFirstOrientationChannel("goal_rot");
    target->SetSecondOrientationChannel("goal_rot2");
    target->SetTranslationChannel("goal_pos");
    target->SetExtraChannel("goal_weight");
    return target;
}

cJBAutoRefCount<cSharedChannelUniformFrames> NewChannel(const char* name, uint32_t kind)
{
    cJBAutoRefCount<cSharedChannelUniformFrames> channel(new cSharedChannelUniformFrames());
    channel->SetName(name);
    channel->SetChannelType(nullptr, kind);
    return channel;
}

} // namespace

TEST(IKChain, NameSettersKeepMirroredNamesAndIds)
{
    const cJBAutoRefCount<cIKChain> chain(new cIKChain());
    chain->SetFirstBone("l_hand");
    EXPECT_EQ(chain->GetFirstBoneId(), 0x37631ca5u);
    EXPECT_STREQ(chain->GetFirstBoneMirroredName(), "r_hand");
    EXPECT_EQ(chain->GetFirstBoneMirroredId(), 0x02929242u);
    chain->SetFirstBone("");
    EXPECT_EQ(chain->GetFirstBoneId(), 0u);
    EXPECT_EQ(chain->GetFirstBoneMirroredId(), 0u);

    chain->SetPoleObject("l_knee");
    EXPECT_EQ(chain->GetPoleObjectId(), HashNameNoCase("l_knee"));
    EXPECT_EQ(chain->GetPoleObjectMirroredId(), HashNameNoCase("r_knee"));

    chain->SetSecondBoneId(0x64636261);
    EXPECT_EQ(chain->GetSecondBoneId(), 0x64636261u);
    EXPECT_EQ(std::string(chain->GetSecondBoneName()), "abcd");
}

TEST(IKChain, DrivesAsksItsOwnChannelsThenItsTargets)
{
    const cJBAutoRefCount<cIKChain> chain(new cIKChain());
    chain->SetPoleChannel("pole");
    chain->SetExtraChannel("weight");
    const uint32_t pole = HashNameNoCase("pole");
    EXPECT_FALSE(chain->Drives(pole, kChannelKindBoneOrientation)) << "no targets";
    EXPECT_TRUE(chain->Drives(pole, kChannelKindBoneTranslation));
    EXPECT_TRUE(chain->Drives(HashNameNoCase("weight"), kChannelKindIKChainWeight));
    EXPECT_FALSE(chain->Drives(HashNameNoCase("weight"), kChannelKindIKTargetWeight));
    EXPECT_TRUE(chain->DrivesFreeTranslation(pole)) << "without a pole object the pole channel is free";
    EXPECT_FALSE(chain->HasTargetOfKind(1));

    chain->AddTarget(NewIKTarget(0));
    EXPECT_TRUE(chain->Drives(HashNameNoCase("goal_rot2"), kChannelKindBoneOrientation));
    EXPECT_TRUE(chain->Drives(HashNameNoCase("goal_weight"), kChannelKindIKTargetWeight));
    EXPECT_TRUE(chain->DrivesFreeTranslation(HashNameNoCase("goal_pos")));
    EXPECT_TRUE(chain->HasTargetOfKind(0));

    chain->SetPoleObject("l_knee");
    EXPECT_FALSE(chain->DrivesFreeTranslation(pole)) << "with a pole object only the targets are asked";
    EXPECT_TRUE(chain->HasTargetOfKind(1));
}

TEST(IKChain, TargetsAreOwnedUntilRemovedOrTheChainGoes)
{
    SetUpAnimClasses();
    const cJBAutoRefCount<cAnimResource> resource(new cAnimResource());
    const cJBAutoRefCount<cAnimTarget> animTarget(new cAnimTarget());
    resource->AddTarget(animTarget);
    const cJBAutoRefCount<cIKTarget> kept = NewIKTarget(1);
    {
        const cJBAutoRefCount<cIKChain> chain(new cIKChain());
        animTarget->AddIKChain(chain);
        chain->AddTarget(NewIKTarget(0));
        chain->AddTarget(kept);
        EXPECT_EQ(kept->GetOwner(), static_cast<cIIKChain*>(chain));
        EXPECT_EQ(kept->Resource(), static_cast<cIYXPersistResource2*>(static_cast<cIAnimResource*>(resource)));
        EXPECT_EQ(chain->FindTarget(kept), 1);
        chain->RemoveTarget(0);
        EXPECT_EQ(chain->FindTarget(kept), 0);
        animTarget->RemoveIKChain(0);
        EXPECT_EQ(chain->Resource(), nullptr);
    }
    EXPECT_EQ(kept->GetOwner(), nullptr) << "the chain's destruction clears its targets' owner";
}

TEST(IKChain, RecordRestoresStoredIdsAndRecomputesTheMirroredOnes)
{
    SetUpAnimClasses();
    const cJBAutoRefCount<cIKChain> chain(new cIKChain());
    chain->SetStrategy(static_cast<cIIKStrategy*>(static_cast<cIYXPersistSerializable2*>(NewTestIKStrategy(42))));
    chain->SetFirstBone("l_clavicle");
    chain->SetSecondBone("l_upperarm");
    chain->SetThirdBoneId(0x0a0b0c0d);
    chain->SetPoleChannel("pole_l");
    chain->SetPoleObject("l_knee");
    chain->SetExtraChannel("weight_l");
    const tBytes body = WriteBody([&](cIYXPersistWriter& writer) { chain->WriteTo(writer); });

    const cJBAutoRefCount<cIKChain> read(new cIKChain());
    ASSERT_TRUE(ReadBody(body, [&](cIYXPersistReader& reader) { read->ReadFrom(reader); }));
    EXPECT_EQ(TestIKStrategyValue(read->GetStrategy()), 42u);
    EXPECT_STREQ(read->GetSecondBoneMirroredName(), "r_upperarm");
    EXPECT_EQ(read->GetSecondBoneMirroredId(), HashNameNoCase("r_upperarm"));
    EXPECT_EQ(read->GetThirdBoneId(), 0x0a0b0c0du) << "the stored id wins over the name";
    EXPECT_EQ(read->GetFirstBoneMirroredId(), HashNameNoCase("r_clavicle"));
    EXPECT_EQ(read->GetPoleObjectMirroredId(), HashNameNoCase("r_knee"));
    EXPECT_STREQ(read->GetExtraChannelName(), "weight_l");
}

TEST(IKChain, OlderRecordHasNoPoleObject)
{
    SetUpAnimClasses();
    for (const uint32_t version : { 7u, 8u }) {
        const cJBAutoRefCount<cIKChain> read(new cIKChain());
        ASSERT_TRUE(ReadBody(ChainRecord(version, 0), [&](cIYXPersistReader& reader) { read->ReadFrom(reader); }))
            << version;
        EXPECT_EQ(read->GetStrategy(), nullptr);
        EXPECT_STREQ(read->GetPoleObjectName(), version == 7 ? "" : "l_knee");
        EXPECT_EQ(read->GetPoleObjectId(), version == 7 ? 0u : 0x4444u);
        EXPECT_EQ(read->GetPoleObjectMirroredId(), version == 7 ? 0u : 0x5555u);
        EXPECT_EQ(read->GetExtraChannelId(), 0x6666u) << version;
        EXPECT_STREQ(read->GetExtraChannelName(), "weight_l");
        EXPECT_EQ(read->GetPoleChannelId(), 0x3333u);
    }
}

TEST(IKChain, StrategyOfAnotherClassIsNotReadAndDamagesTheRecord)
{
    SetUpAnimClasses();
    // A whole animation resource named where the strategy goes: it must not
    // read the bytes that follow as its own record.
    const cJBAutoRefCount<cIKChain> read(new cIKChain());
    EXPECT_FALSE(
        ReadBody(ChainRecord(8, kCLSID_cAnimResource), [&](cIYXPersistReader& reader) { read->ReadFrom(reader); }));
    EXPECT_EQ(read->GetStrategy(), nullptr);
}

TEST(IKTarget, DrivesByKindAndRecordKeepsEveryStoredId)
{
    SetUpAnimClasses();
    const cJBAutoRefCount<cIKTarget> target = NewIKTarget(0);
    target->SetTargetObject("l_hand");
    const struct {
        const char* name;
        uint32_t kind;
        bool drives;
    } cases[] = {
        { "goal_rot", kChannelKindBoneOrientation, true },  { "goal_rot2", kChannelKindBoneOrientation, true },
        { "goal_pos", kChannelKindBoneTranslation, true },  { "goal_pos", kChannelKindBoneOrientation, false },
        { "goal_weight", kChannelKindIKTargetWeight, true }, { "goal_weight", kChannelKindIKChainWeight, false },
    };
    for (const auto& test : cases) {
        EXPECT_EQ(target->Drives(HashNameNoCase(test.name), test.kind), test.drives) << test.name;
    }
    EXPECT_TRUE(target->DrivesFreeTranslation(HashNameNoCase("goal_pos")));
    target->SetKind(1);
    EXPECT_FALSE(target->DrivesFreeTranslation(HashNameNoCase("goal_pos"))) << "only kind 0 is free";

    const tBytes body = WriteBody([&](cIYXPersistWriter& writer) { target->WriteTo(writer); });
    const cJBAutoRefCount<cIKTarget> read(new cIKTarget());
    ASSERT_TRUE(ReadBody(body, [&](cIYXPersistReader& reader) { read->ReadFrom(reader); }));
    EXPECT_EQ(read->GetKind(), 1);
    EXPECT_STREQ(read->GetTargetObjectMirroredName(), "r_hand");
    EXPECT_EQ(read->GetTargetObjectMirroredId(), HashNameNoCase("r_hand"));
    EXPECT_EQ(read->GetTranslationChannelId(), HashNameNoCase("goal_pos"));
    EXPECT_STREQ(read->GetExtraChannelName(), "goal_weight");
}

TEST(AnimTarget, ChannelSearchesAndFreeChannels)
{
    SetUpAnimClasses();
    const cJBAutoRefCount<cAnimTarget> target(new cAnimTarget());
    target->SetKind(1);
    const auto rotation = NewChannel("l_Hand", kChannelKindBoneOrientation);
    const auto translation = NewChannel("l_hand", kChannelKindBoneTranslation);
    target->AddChannel(rotation);
    target->AddChannel(translation);
    EXPECT_EQ(target->FindChannel("L_HAND", kChannelKindBoneOrientation), static_cast<cISharedChannel*>(rotation));
    EXPECT_EQ(target->FindChannel("l_hand", kChannelKindBoneTranslation), static_cast<cISharedChannel*>(translation));
    EXPECT_EQ(target->FindChannel("l_hand", kChannelKindMorphWeight), nullptr);
    EXPECT_EQ(target->FindChannelById(HashNameNoCase("l_hand"), kChannelKindBoneTranslation),
              static_cast<cISharedChannel*>(translation));
    EXPECT_EQ(target->IndexOfChannel(translation), 1);

    EXPECT_TRUE(target->IsChannelFree(0));
    EXPECT_FALSE(target->IsChannelFreeTranslation(1));
    EXPECT_FALSE(target->HasIKTargetOfKind(0));
    const cJBAutoRefCount<cIKChain> chain(new cIKChain());
    chain->SetFirstBone("L_Arm");
    chain->SetPoleChannel("l_hand");
    target->AddIKChain(chain);
    EXPECT_TRUE(target->IsChannelFree(0)) << "the pole drives translations only";
    EXPECT_FALSE(target->IsChannelFree(1));
    EXPECT_TRUE(target->IsChannelFreeTranslation(1));
    EXPECT_EQ(target->FindIKChain("l_arm"), static_cast<cIIKChain*>(chain));
    EXPECT_EQ(target->FindIKChainById(HashNameNoCase("l_arm")), static_cast<cIIKChain*>(chain));

    const struct {
        uint32_t kind;
        bool skeletal;
    } kinds[] = { { 0, false }, { 1, true }, { 6, true }, { 7, false } };
    for (const auto& test : kinds) {
        target->SetKind(test.kind);
        EXPECT_EQ(target->IsSkeletal(), test.skeletal) << test.kind;
    }

    const cJBAutoRefCount<cAnimResource> resource(new cAnimResource());
    resource->AddTarget(target);
    EXPECT_NE(rotation->Resource(), nullptr);
    target->RemoveChannel(0);
    EXPECT_EQ(rotation->Resource(), nullptr) << "a removed channel has no owner";
    EXPECT_EQ(target->NumChannels(), 1);
}
