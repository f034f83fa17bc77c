// Sound events and the default event handler.

#include "YXFrame/Sound/System/tests/SoundTestSupport.h"

#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"
#include "YXFrame/Sound/System/YXSndCaches.h"
#include "YXFrame/Sound/System/YXSndEvent.h"

namespace {

using namespace nSoundTest;

TEST(SoundEvent, ANewEventHasItsTypeAndNothingElse)
{
    const cJBAutoRefCount<cYXSndEventStd> event(new cYXSndEventStd());
    EXPECT_EQ(kMessageType_SoundEvent, event->GetType());
    EXPECT_FALSE(event->HasEventID());
    EXPECT_EQ(0u, event->GetEventID());
    EXPECT_FALSE(event->HasData1() || event->HasData2() || event->HasData3() || event->HasData4());
    EXPECT_EQ(7u, event->SetEventID(7));
    EXPECT_TRUE(event->HasEventID());
    EXPECT_EQ(7u, event->GetEventID());
    EXPECT_EQ(static_cast<cIYXMessage2Standard*>(event), event->GetMessage());
}

TEST(SoundEvent, ItHoldsNoPointerDataAndHidesItsObjectFromTheTest)
{
    const cJBAutoRefCount<cYXSndEventStd> event(new cYXSndEventStd(3, 10, 20, 30, 40));
    EXPECT_EQ(3u, event->GetEventID());
    EXPECT_EQ(40u, event->GetData4());
    int target = 0;
    event->SetVoid1(&target);
    event->SetVoid4(&target);
    EXPECT_EQ(nullptr, event->GetVoid1());
    EXPECT_EQ(nullptr, event->GetVoid4());
    EXPECT_EQ(10u, event->GetData1()) << "the pointer setter changed nothing";

    const cJBAutoRefCount<cFakeSound> sound(new cFakeSound());
    event->SetIYXUnknown(static_cast<cIYXSnd*>(sound));
    EXPECT_FALSE(event->HasIYXUnknown());
    EXPECT_EQ(static_cast<cIYXUnknown*>(static_cast<cIYXSnd*>(sound)), event->GetIYXUnknown());
    EXPECT_FALSE(event->HasExtra());
}

TEST(SoundEvent, TheRegistryMakesEventsByTheirClassId)
{
    SoundFrameWork();
    void* made = nullptr;
    ASSERT_TRUE(SoundFrameWork().GetCOM()->GetClassObject(kCLSID_cYXSndEventStd, kIID_cIYXSndEventStd, &made));
    cIYXSndEventStd* const event = static_cast<cIYXSndEventStd*>(made);
    EXPECT_EQ(kMessageType_SoundEvent, event->GetMessage()->GetType());
    void* message = nullptr;
    ASSERT_TRUE(event->QueryInterface(kIID_cIYXMessage2Standard, &message));
    static_cast<cIYXMessage2Standard*>(message)->Release();
    event->Release();
}

class DefaultEventHandler : public SoundSystemFixture {
protected:
    void SetUp() override
    {
        SoundSystemFixture::SetUp();
        mManager = new cYXSndMgr();
        ASSERT_TRUE(SoundFrameWork().AddSystemService(mManager));
        ASSERT_TRUE(mManager->Init());
        mSystem->AddRenderer(mRenderer);
        mManager->AddSoundCreator(mCreator);
        mHandler = new cYXSndDefaultEventHandler();
    }

    void TearDown() override
    {
        mHandler = nullptr;
        mManager->Shutdown();
        SoundFrameWork().RemoveSystemService(mManager);
        SoundSystemFixture::TearDown();
    }

    bool Handle(uint32_t eventId, uint32_t data1, uint32_t data2, uint32_t data3, bool withData2 = true)
    {
        const cJBAutoRefCount<cYXSndEventStd> event(new cYXSndEventStd());
        event->SetEventID(eventId);
        event->SetData1(data1);
        if (withData2) {
            event->SetData2(data2);
        }
        event->SetData3(data3);
        return mHandler->HandleEvent(event);
    }

    cJBAutoRefCount<cYXSndMgr> mManager;
    cJBAutoRefCount<cFakeRenderer> mRenderer{ new cFakeRenderer() };
    cJBAutoRefCount<cFakeSound> mSound{ new cFakeSound() };
    cJBAutoRefCount<cRecordingCreator> mCreator{ new cRecordingCreator(mSound) };
    cJBAutoRefCount<cYXSndDefaultEventHandler> mHandler;
};

TEST_F(DefaultEventHandler, SoundEventsPlayStartAndStopThroughTheManager)
{
    EXPECT_FALSE(Handle(1, 5, 0, 0, false)) << "the handler never claims an event";
    ASSERT_EQ(1u, mCreator->mRequests.size());
    EXPECT_EQ(std::make_pair(5u, 0u), mCreator->mRequests[0]);
    EXPECT_EQ(1, mSound->mPlays);
    EXPECT_EQ(1024, mSound->mVolume) << "the default level";

    EXPECT_FALSE(Handle(2, 6, 1, 0));
    EXPECT_EQ(1, mSound->mReleases);
    EXPECT_FALSE(Handle(4, 6, 1, 0));
    EXPECT_EQ(2, mSound->mStops);
    EXPECT_EQ(std::make_pair(6u, 1u), mCreator->mRequests.back());

    mCreator->mRequests.clear();
    for (const uint32_t eventId : { 1u, 2u, 4u }) {
        EXPECT_FALSE(Handle(eventId, 0, 3, 0));
    }
    EXPECT_TRUE(mCreator->mRequests.empty()) << "a zero first word does nothing";
}

TEST_F(DefaultEventHandler, PropertyEventsEditThePropertyCache)
{
    PutSoundPropertySet(0x5e7, { { 1, 10 } });
    cIYXSndPropertyCache* const cache = mSystem->GetPropertyCache();
    ASSERT_NE(nullptr, cache);
    EXPECT_FALSE(Handle(0xca3553d6, 0x5e7, 0, 0));
    EXPECT_TRUE(cache->IsPropertySetLoaded(0x5e7));
    EXPECT_FALSE(Handle(0xea355407, 0x5e7, 2, 22));
    AnyUint32 value;
    ASSERT_TRUE(cache->GetProperty(0x5e7, 2, value));
    EXPECT_EQ(22u, value.mValue);
    EXPECT_FALSE(Handle(0x0a35540c, 0x5e7, 2, 0));
    EXPECT_FALSE(cache->HasProperty(0x5e7, 2));
    EXPECT_TRUE(cache->HasProperty(0x5e7, 1));
    EXPECT_FALSE(Handle(0xca3553e7, 0x5e7, 0, 0));
    EXPECT_FALSE(cache->IsPropertySetLoaded(0x5e7));
}

} // namespace
