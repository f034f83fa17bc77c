#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimCommon.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimNames.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimResource.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimTarget.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/IKChain.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/SharedChannelUniformFrames.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/tests/AnimTestSupport.h"

#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"
#include "YXFrame/Persist/tests/PersistTestSupport.h"
#include "YXFrame/SceneDB/YXSceneGraph/source/SceneGraphFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace nYXSceneDBAnim;
using namespace nYXSceneDBAnimTest;
using nPersistTest::cMemorySegment;

namespace {

constexpr uint32_t kAnimTestGroup = 0x7e57a600;
constexpr float kTestPi = 3.14159265358979f;

cJBAutoRefCount<cSharedChannelUniformFrames> NewAnimChannel(const char* name, uint32_t kind)
{
    cJBAutoRefCount<cSharedChannelUniformFrames> channel(new cSharedChannelUniformFrames());
    channel->SetName(name);
    channel->SetChannelType(kind == kChannelKindMorphWeight ? ChannelTypeF1() : ChannelTypeQ(), kind);
    return channel;
}

cJBAutoRefCount<cEventKey> NewAnimEventKey(float time, int32_t type, const char* text)
{
    cJBAutoRefCount<cEventKey> key(new cEventKey());
    key->SetTime(time);
    key->SetType(type);
    key->SetText(text);
    return key;
}

size_t FindBytes(const tBytes& bytes, const tBytes& needle)
{
    const auto found = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end());
    return found == bytes.end() ? std::string::npos : size_t(found - bytes.begin());
}

void PatchU32(tBytes& bytes, size_t at, uint32_t value)
{
    ASSERT_LE(at + 4, bytes.size());
    for (int shift = 0; shift < 32; shift += 8) {
        bytes[at + size_t(shift / 8)] = static_cast<uint8_t>(value >> shift);
    }
}

class AnimResourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetUpAnimClasses();
        mManager = YXPersistResourceManager();
        ASSERT_NE(nullptr, mManager);
        mSegment = new cMemorySegment();
        ASSERT_TRUE(mManager->RegisterDBSegment(mSegment));
        ASSERT_TRUE(nYXSceneGraph::SceneGraphFactory()->RegisterResourceType(kCLSID_cAnimResource));
    }

    void TearDown() override
    {
        mManager->PurgeCaches();
        mManager->UnregisterDBSegment(mSegment);
        mManager->UnregisterFactory(nYXSceneGraph::kCLSID_cSceneGraphFactory);
    }

    // A skeletal target with two channels and one chain with one target,
    // and an event channel of three keys.
    cJBAutoRefCount<cAnimResource> BuildResource()
    {
        cJBAutoRefCount<cAnimResource> resource(new cAnimResource());
        resource->SetSkeletonName("adult_skeleton");
        resource->SetProperties("mood=calm\n");
        resource->SetDuration(1200.0f);
        resource->SetHeadingOffset(0.25f);
        resource->SetLocoKind(101);
        resource->SetStride(1.5f);
        resource->SetCyclePhase(0.5f);
        resource->SetTransitionKey(2.0f);
        resource->SetExtraFloat(3.0f);
        resource->SetGroundSpeed(0.004f);
        resource->SetTurnAngle(-0.5f);
        resource->SetScale(1.25f);
        resource->SetRootMotionScale(0.75f);
        resource->SetExtraMode(0xA5A5A5A5u);
        resource->SetFirstFlag(true);

        const cJBAutoRefCount<cAnimTarget> target(new cAnimTarget());
        target->SetName("skel_target");
        target->SetKind(1);
        target->AddChannel(NewAnimChannel("l_hand", kChannelKindBoneOrientation));
        target->AddChannel(NewAnimChannel("pole_l", kChannelKindBoneTranslation));
        const cJBAutoRefCount<cIKChain> chain(new cIKChain());
        chain->SetFirstBone("l_upperarm");
        chain->SetPoleChannel("pole_l");
        const cJBAutoRefCount<cIKTarget> ikTarget(new cIKTarget());
        ikTarget->SetKind(1);
        ikTarget->SetTargetObject("l_hand");
        chain->AddTarget(ikTarget);
        target->AddIKChain(chain);
        resource->AddTarget(target);

        const cJBAutoRefCount<cEventChannel> events(new cEventChannel());
        events->AddKey(NewAnimEventKey(900, 3, "sound=step\n"));
        events->AddKey(NewAnimEventKey(100, 6, ""));
        events->AddKey(NewAnimEventKey(500, -1, "object=cup\n"));
        resource->SetEventChannel(events);
        return resource;
    }

    // The stored record of a resource saved under instance.
    tBytes Save(cAnimResource* resource, uint32_t instance)
    {
        EXPECT_TRUE(resource->SetGroupAndInstance(kAnimTestGroup, instance));
        resource->SetSegment(mSegment);
        resource->SetDirty(true);
        EXPECT_TRUE(resource->Save());
        const cYXPersistResourceKey key = resource->Key();
        mManager->RemoveCachedResource(key);
        return mSegment->mRecords[key];
    }

    cJBAutoRefCount<cIAnimResource> Load(const cYXPersistResourceKey& key)
    {
        void* out = nullptr;
        if (!mManager->GetResource(key, kIID_cIAnimResource, &out, 0, 0) || !out) {
            return cJBAutoRefCount<cIAnimResource>();
        }
        return AdoptReference<cIAnimResource>(out);
    }

    cIYXPersistResourceManager* mManager = nullptr;
    cJBAutoRefCount<cMemorySegment> mSegment;
};

} // namespace

TEST(AnimResource, LocomotionKindsOfOlderRecordsAreRenumbered)
{
    const struct {
        uint32_t version;
        uint32_t stored;
        uint32_t expected;
    } cases[] = {
        { 28, 5, 5 }, { 28, 10, 10 }, { 28, 11, 100 }, { 28, 29, 118 }, { 28, 30, 200 },
        { 25, 2, 270 }, { 26, 2, 2 }, { 29, 11, 11 }, { 29, 2, 2 },
    };
    for (const auto& test : cases) {
        EXPECT_EQ(ConvertLocoKind(test.stored, test.version), test.expected) << test.version << " " << test.stored;
    }
}

TEST(AnimResource, SidePhaseFollowsTheTurnSector)
{
    SetUpAnimClasses();
    const struct {
        float phase;
        float turn;
        bool side;
        float expected;
    } cases[] = {
        { 0.0f, 0.0f, false, 0.0f },          { 0.0f, 0.0f, true, 0.5f },
        { 0.5f, -kTestPi / 4, true, 0.5f },   { 0.5f, -kTestPi / 4, false, 0.0f },
        { 0.75f, 0.0f, true, 0.25f },          { 0.0f, -kTestPi / 2, true, 0.0f },
    };
    const cJBAutoRefCount<cAnimResource> resource(new cAnimResource());
    for (const auto& test : cases) {
        resource->SetCyclePhase(test.phase);
        resource->SetTurnAngle(test.turn);
        EXPECT_FLOAT_EQ(resource->GetSidePhase(test.side), test.expected) << test.phase << " " << test.turn;
    }
    resource->SetCyclePhase(0.0f);
    resource->SetTurnAngle(std::nanf(""));
    EXPECT_EQ(resource->GetSidePhase(true), 0.5f) << "a NaN turn angle is sector 0, not undefined";
}

TEST(AnimResource, PropertiesCacheStateAndTargetSearches)
{
    SetUpAnimClasses();
    const cJBAutoRefCount<cAnimResource> resource(new cAnimResource());
    EXPECT_STREQ(resource->NameSuffix(), "_anim");
    EXPECT_STREQ(resource->TypeTag(), "5an");
    EXPECT_EQ(resource->GetCacheSize(), 50u);
    EXPECT_EQ(resource->GetScale(), 1.0f);
    EXPECT_EQ(resource->GetRootMotionScale(), -1.0f);

    resource->SetProperty("Speed", "2");
    EXPECT_STREQ(resource->GetProperties(), "Speed=2\n") << "an empty text gets no leading line feed";
    resource->SetProperty("mood", "calm");
    resource->SetProperty("speed", "3");
    EXPECT_STREQ(resource->GetProperties(), "speed=3\nmood=calm\n");
    cJBString value;
    resource->GetProperty("MOOD", value);
    EXPECT_STREQ(value.ToChar(), "calm");

    resource->SetCacheState(true, false);
    EXPECT_TRUE(resource->IsInCache());
    resource->SetCacheState(true, true);
    EXPECT_FALSE(resource->IsInCache());
    EXPECT_TRUE(resource->IsInPermanentCache());
    resource->SetCacheState(false, true);
    EXPECT_FALSE(resource->IsCached());

    void* answer = nullptr;
    ASSERT_TRUE(resource->QueryInterface(kIID_cIYXPersistSerializable2, &answer));
    auto* const serializable = static_cast<cIYXPersistSerializable2*>(answer);
    EXPECT_EQ(serializable->TypeInfo().mTypeID, kCLSID_cAnimResource);
    serializable->Release();
    ASSERT_TRUE(resource->QueryInterface(kIID_cIAnimResource, &answer));
    EXPECT_EQ(static_cast<cIAnimResource*>(answer), static_cast<cIAnimResource*>(resource));
    static_cast<cIAnimResource*>(answer)->Release();
    ASSERT_TRUE(resource->QueryInterface(nYXSceneGraph::kIID_cISGResource, &answer));
    static_cast<nYXSceneGraph::cISGResource*>(answer)->Release();

    for (const uint32_t kind : { 7u, 1u, 3u }) {
        const cJBAutoRefCount<cAnimTarget> target(new cAnimTarget());
        target->SetKind(kind);
        resource->AddTarget(target);
    }
    EXPECT_EQ(resource->FindSkeletalTarget(0), resource->GetTarget(1));
    EXPECT_EQ(resource->FindSkeletalTarget(2), resource->GetTarget(2));
    EXPECT_EQ(resource->FindTargetOfKind(7, 1), nullptr);
    EXPECT_EQ(resource->CountSkeletalTargets(), 2);
    EXPECT_EQ(resource->CountTargetsOfKind(7), 1);
    EXPECT_EQ(resource->IndexOfTarget(resource->GetTarget(2)), 2);
    const cJBAutoRefCount<cIAnimTarget> removed = resource->GetTarget(0);
    resource->RemoveTarget(0);
    EXPECT_EQ(removed->GetOwner(), nullptr);
}

TEST(AnimResource, ExcludedChannelsAreRemovedOnce)
{
    SetUpAnimClasses();
    const cJBAutoRefCount<cAnimResource> resource(new cAnimResource());
    const cJBAutoRefCount<cAnimTarget> skeleton(new cAnimTarget());
    skeleton->SetKind(2);
    skeleton->AddChannel(NewAnimChannel("PonyTail", kChannelKindBoneOrientation));
    skeleton->AddChannel(NewAnimChannel("ponytail", kChannelKindMorphWeight));
    skeleton->AddChannel(NewAnimChannel("l_toe", kChannelKindBoneTranslation));
    skeleton->AddChannel(NewAnimChannel("spine", kChannelKindBoneOrientation));
    const cJBAutoRefCount<cAnimTarget> face(new cAnimTarget());
    face->SetKind(7);
    face->AddChannel(NewAnimChannel("r_eye", kChannelKindMorphWeight));
    face->AddChannel(NewAnimChannel("r_eye", kChannelKindBoneOrientation));
    resource->AddTarget(skeleton);
    resource->AddTarget(face);

    resource->RemoveExcludedChannels();
    ASSERT_EQ(skeleton->NumChannels(), 2);
    EXPECT_STREQ(skeleton->GetChannel(0)->GetName(), "ponytail");
    EXPECT_EQ(skeleton->GetChannel(0)->GetKind(), kChannelKindMorphWeight);
    EXPECT_STREQ(skeleton->GetChannel(1)->GetName(), "spine");
    ASSERT_EQ(face->NumChannels(), 1);
    EXPECT_EQ(face->GetChannel(0)->GetKind(), kChannelKindBoneOrientation);

    skeleton->AddChannel(NewAnimChannel("dress", kChannelKindBoneOrientation));
    resource->RemoveExcludedChannels();
    EXPECT_EQ(skeleton->NumChannels(), 3) << "the second call does nothing";
}

TEST_F(AnimResourceTest, SavedResourceReadsBackEqualAndOwned)
{
    const cJBAutoRefCount<cAnimResource> original = BuildResource();
    Save(original, 0x101);
    const cJBAutoRefCount<cIAnimResource> loaded = Load(original->Key());
    ASSERT_TRUE(loaded);
    EXPECT_NE(static_cast<cIAnimResource*>(loaded), static_cast<cIAnimResource*>(original));

    EXPECT_STREQ(loaded->GetSkeletonName(), "adult_skeleton");
    EXPECT_STREQ(loaded->GetProperties(), "mood=calm\n");
    EXPECT_EQ(loaded->GetDuration(), 1200.0f);
    EXPECT_EQ(loaded->GetHeadingOffset(), 0.25f);
    EXPECT_EQ(loaded->GetLocoKind(), 101u);
    EXPECT_EQ(loaded->GetStride(), 1.5f);
    EXPECT_EQ(loaded->GetCyclePhase(), 0.5f);
    EXPECT_EQ(loaded->GetTransitionKey(), 2.0f);
    EXPECT_EQ(loaded->GetExtraFloat(), 3.0f);
    EXPECT_EQ(loaded->GetGroundSpeed(), 0.004f);
    EXPECT_EQ(loaded->GetTurnAngle(), -0.5f);
    EXPECT_EQ(loaded->GetScale(), 1.25f);
    EXPECT_EQ(loaded->GetRootMotionScale(), 0.75f);
    EXPECT_EQ(loaded->GetExtraMode(), 0xA5A5A5A5u);
    EXPECT_TRUE(loaded->GetFirstFlag());
    EXPECT_FALSE(loaded->GetSecondFlag());

    cIYXPersistResource2* const asResource = static_cast<cIYXPersistResource2*>(static_cast<cIAnimResource*>(loaded));
    ASSERT_EQ(loaded->NumTargets(), 1);
    cIAnimTarget* const target = loaded->GetTarget(0);
    EXPECT_STREQ(target->GetName(), "skel_target");
    EXPECT_EQ(target->GetKind(), 1u);
    EXPECT_EQ(target->Resource(), asResource);
    ASSERT_EQ(target->NumChannels(), 2);
    for (int32_t index = 0; index < 2; ++index) {
        EXPECT_EQ(target->GetChannel(index)->Resource(), asResource) << index;
    }
    EXPECT_EQ(target->GetChannel(1)->GetKind(), kChannelKindBoneTranslation);
    EXPECT_STREQ(target->GetChannel(0)->GetName(), "l_hand");
    ASSERT_EQ(target->NumIKChains(), 1);
    cIIKChain* const chain = target->GetIKChain(0);
    EXPECT_STREQ(chain->GetFirstBoneName(), "l_upperarm");
    EXPECT_EQ(chain->GetPoleChannelId(), HashNameNoCase("pole_l"));
    EXPECT_EQ(chain->Resource(), asResource);
    ASSERT_EQ(chain->GetNumTargets(), 1);
    EXPECT_EQ(chain->GetTarget(0)->GetKind(), 1);
    EXPECT_STREQ(chain->GetTarget(0)->GetTargetObjectName(), "l_hand");
    EXPECT_EQ(chain->GetTarget(0)->Resource(), asResource);
    EXPECT_TRUE(loaded->HasIKTargetOfKind(1));

    cIEventChannel* const events = loaded->GetEventChannel();
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->AsSerializableReferent()->Resource(), asResource);
    ASSERT_EQ(events->GetNumKeys(), 3);
    EXPECT_EQ(events->GetKey(0)->GetTime(), 100.0f);
    EXPECT_EQ(events->GetKey(1)->GetType(), -1);
    EXPECT_STREQ(events->GetKey(2)->GetText(), "sound=step\n");
}

TEST_F(AnimResourceTest, HostileRecordsAreRefusedAndNotCached)
{
    const cJBAutoRefCount<cAnimResource> original = BuildResource();
    const tBytes stored = Save(original, 0x102);
    const cYXPersistResourceKey key = original->Key();

    // The flags follow the extra mode; then the event channel reference
    // (presence, other-resource byte, index) and the target count.
    tBytes mode;
    PutU32(mode, 0xA5A5A5A5u);
    const size_t modeAt = FindBytes(stored, mode);
    ASSERT_NE(modeAt, std::string::npos);
    const size_t targetCountAt = modeAt + 4 + 8 + 6;

    tBytes targetName = Counted("skel_target");
    const size_t targetAt = FindBytes(stored, targetName);
    ASSERT_NE(targetAt, std::string::npos);
    const size_t channelIndexAt = targetAt + targetName.size() + 4 + 4 + 2;

    tBytes keyList = Counted("cEventKeyList");
    const size_t listAt = FindBytes(stored, keyList);
    ASSERT_NE(listAt, std::string::npos);
    const size_t firstKeyTypeAt = listAt + keyList.size() + 4 + 4 + 4;

    tBytes chainName = Counted("cIKChain");
    const size_t chainAt = FindBytes(stored, chainName);
    ASSERT_NE(chainAt, std::string::npos);
    const size_t strategyAt = chainAt + chainName.size() + 4 + 4;

    const struct {
        const char* name;
        size_t at;
        uint32_t value;
    } cases[] = {
        { "target count", targetCountAt, 0xFFFFFFFFu },
        { "channel reference past the object table", channelIndexAt, 0x7FFFu },
        { "key entry of type id 0", firstKeyTypeAt, 0u },
        { "strategy of another class", strategyAt, kCLSID_cAnimResource },
    };
    {
        // The offsets point where they should: the unpatched record loads.
        mSegment->Put(key, stored);
        ASSERT_TRUE(Load(key));
        mManager->RemoveCachedResource(key);
        EXPECT_EQ(stored[targetCountAt], 1u);
        EXPECT_EQ(stored[firstKeyTypeAt], kCLSID_cEventKey & 0xff);
        EXPECT_EQ(stored[strategyAt], 0u);
    }
    for (const auto& test : cases) {
        tBytes bytes = stored;
        PatchU32(bytes, test.at, test.value);
        mSegment->Put(key, bytes);
        EXPECT_FALSE(Load(key)) << test.name;
        EXPECT_FALSE(mManager->IsResourceCached(key)) << test.name;
    }
}

TEST(SceneDBAnimClasses, TheRegistryMakesEachEditableAnimationClass)
{
    SetUpAnimClasses();
    const struct {
        uint32_t classId;
        uint32_t iid;
    } cases[] = {
        { kCLSID_cEventKey, kIID_cIEventKey },         { kCLSID_cEventKeyList, kIID_cIEventKeyList },
        { kCLSID_cEventChannel, kIID_cIEventChannel }, { kCLSID_cEventHandler, kIID_cIEventHandler },
        { kCLSID_cIKChain, kIID_cIIKChain },           { kCLSID_cIKTarget, kIID_cIIKTarget },
        { kCLSID_cAnimTarget, kIID_cIAnimTarget },     { kCLSID_cAnimResource, kIID_cIAnimResource },
    };
    for (const auto& test : cases) {
        void* made = nullptr;
        ASSERT_TRUE(YXCOM()->GetClassObject(test.classId, test.iid, &made)) << std::hex << test.classId;
        if (test.iid == kIID_cIAnimResource) {
            static_cast<cIAnimResource*>(made)->Release();
        } else {
            // The other interfaces derive from cIYXUnknown alone.
            static_cast<cIYXUnknown*>(made)->Release();
        }
    }
}
