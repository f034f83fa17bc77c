#include "YXFrame/Sound/System/tests/SoundTestSupport.h"

#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXClassTables.h"
#include "YXFrame/Dranny/Framework/YXDirector.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySet.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySetResource.h"
#include "YXFrame/Persist/YXPersistCacheStrategy.h"
#include "YXFrame/Persist/YXPersistResourceManager.h"
#include "YXFrame/Persist/YXResManCOMDirector.h"
#include "YXFrame/Sound/System/YXSndCaches.h"
#include "YXFrame/Sound/System/YXSoundClasses.h"

#include <cstdio>

namespace nSoundTest {

namespace {

class cSoundTestDirector : public cJBCOMDllDirector {
public:
    uint32_t GetDirectorID() override { return kDirectorID_cYXSoundCOMDirector; }
};

struct sSoundWorld {
    cYXFramework frameWork;
    cSoundTestDirector director;
    cYXPersistResourceManager* manager = nullptr;
    cYXMessageServer2* server = nullptr;
    nPersistTest::cMemorySegment* segment = nullptr;
};

sSoundWorld& World()
{
    static sSoundWorld world;
    static const bool started = [] {
        YXRegisterClassTable(world.director, kClassTable_cYXSoundCOMDirector);
        YXBindSoundSystemClasses(world.director);
        YXRootCOMDirector()->AddDirector(YXResManCOMDirector());
        YXRootCOMDirector()->AddDirector(&world.director);
        world.manager = new cYXPersistResourceManager();
        world.frameWork.AddSystemService(world.manager);
        world.manager->AddCacheStrategy(new cYXPersistCacheStrategyBasic());
        world.manager->RegisterFactory(kCLSID_cYXPropertySetFactory, kSoundPropertySetType,
                                       new cYXPropertySetFactory());
        world.server = new cYXMessageServer2();
        world.frameWork.AddSystemService(world.server);
        world.segment = new nPersistTest::cMemorySegment();
        world.manager->RegisterDBSegment(world.segment);
        YXSetFrameWork(&world.frameWork);
        return world.frameWork.GetCOM()->Init();
    }();
    EXPECT_TRUE(started);
    YXSetFrameWork(&world.frameWork);
    return world;
}

std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%x", value);
    return text;
}

} // namespace

cYXFramework& SoundFrameWork()
{
    return World().frameWork;
}

cIYXPersistResourceManager* SoundResourceManager()
{
    return World().manager;
}

cIYXMessageServer2* SoundMessageServer()
{
    return World().server;
}

nPersistTest::cMemorySegment& SoundSegment()
{
    return *World().segment;
}

void BindSoundTestClass(uint32_t classId, tYXClassFactory factory)
{
    World().director.AddCls(classId, factory);
}

void PutSoundPropertySet(uint32_t setId, const std::vector<std::pair<uint32_t, uint32_t>>& values)
{
    const cJBAutoRefCount<cYXPropertySetFactory> factory(new cYXPropertySetFactory());
    void* made = nullptr;
    ASSERT_TRUE(factory->CreateInstance(kSoundPropertySetType, kIID_cIYXPersistResource, &made, 0, 0));
    const cJBAutoRefCount<cIYXPersistResource> resource(static_cast<cIYXPersistResource*>(made));
    resource->Release();
    void* setAnswer = nullptr;
    ASSERT_TRUE(resource->QueryInterface(kIID_cIYXPropertySetUint32, &setAnswer));
    cIYXPropertySetUint32* const set = static_cast<cIYXPropertySetUint32*>(setAnswer);
    for (const auto& value : values) {
        set->SetProperty(value.first, AnyUint32(value.second));
    }
    set->Release();
    const cYXPersistResourceKey key = cYXSndPropertyCache::KeyOfSet(setId);
    // Written in the binary form, which the set's reader takes under the
    // sound property set type as well.
    nPersistTest::cBufferRecord* const record = nPersistTest::cBufferRecord::Make();
    record->SetKey(cYXPersistResourceKey(kResourceType_PropertySetUint32Binary, key.mGroup, key.mInstance));
    const bool written = factory->Write(resource, record);
    const nPersistTest::tBytes bytes = record->mBytes;
    record->Release();
    ASSERT_TRUE(written);
    SoundSegment().Put(key, bytes);
    // A set an earlier test loaded and changed must not be answered from
    // the caches.
    SoundResourceManager()->RemoveCachedResource(key);
}

// ---- Doubles ------------------------------------------------------------------------------------------

bool cFakeRenderer::SetMasterLevel(int32_t level)
{
    mLevel = level;
    mCalls.push_back("level " + std::to_string(level));
    return true;
}

void cFakeRenderer::SetListenerPosition(float x, float y, float z)
{
    mCalls.push_back("position " + std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)) +
                     " " + std::to_string(static_cast<int>(z)));
}

void cFakeRenderer::SetListenerOrientation(float frontX, float, float, float, float, float)
{
    mCalls.push_back("orientation " + std::to_string(static_cast<int>(frontX)));
}

void cFakeRenderer::SetListenerVelocity(float x, float, float)
{
    mCalls.push_back("velocity " + std::to_string(static_cast<int>(x)));
}

void cFakeRenderer::SetRolloffFactor(float value)
{
    mCalls.push_back("rolloff " + std::to_string(static_cast<int>(value)));
}

void* cFakeRenderer::FindInterface(uint32_t iid)
{
    if (!mListener && (iid == kIID_cIYXSnd3DListener || iid == kIID_cIYXSnd3DListenerEx)) {
        return nullptr;
    }
    return cJBUnknownT::FindInterface(iid);
}

bool cFakeSound::Play(int32_t volume, bool, int32_t)
{
    ++mPlays;
    mVolume = volume;
    mPlaying = !mEndsAtOnce;
    return true;
}

bool cFakeSound::ReleaseSound()
{
    ++mReleases;
    return Stop();
}

bool cFakeSound::Stop()
{
    ++mStops;
    mPlaying = false;
    return true;
}

bool cFakeSound::SetVolume(int32_t volume)
{
    mVolume = volume;
    return true;
}

bool cRecordingHandler::HandleEvent(cIYXSndEventStd* event)
{
    mLog.push_back(mName + " " + Hex(event->GetEventID()));
    if (mAction) {
        mAction();
    }
    return mClaims;
}

bool cRecordingTarget::Update(uint32_t elapsedMs)
{
    mLog.push_back(mName + " " + std::to_string(elapsedMs));
    if (mAction) {
        mAction();
    }
    return true;
}

bool cRecordingCreator::CreateSound(uint32_t firstWord, uint32_t secondWord, uint32_t, uint32_t, uint32_t iid,
                                    void** out)
{
    mRequests.emplace_back(firstWord, secondWord);
    return mSound && mSound->QueryInterface(iid, out);
}

// ---- The fixture ----------------------------------------------------------------------------------------

void SoundSystemFixture::SetUp()
{
    cYXFramework& frameWork = SoundFrameWork();
    mSystem = new cYXSndSys(&mClock);
    mSystem->SetDrivesOwnUpdates(false);
    ASSERT_TRUE(frameWork.AddSystemService(mSystem));
    ASSERT_TRUE(mSystem->Init());
    ASSERT_TRUE(mSystem->IsInitialized());
}

void SoundSystemFixture::TearDown()
{
    mSystem->Shutdown();
    SoundFrameWork().RemoveSystemService(mSystem);
}

} // namespace nSoundTest
