// The sound system service: event dispatch, queued events, update targets
// and their lists, the extension map, sounds among the targets, the
// listener forwarded to renderers, and the timer thread that drives Update.

#include "YXFrame/Sound/System/tests/SoundTestSupport.h"

#include "YXFrame/Sound/System/YXSndEvent.h"
#include "mac/include/Win32User.h"

#include <chrono>
#include <thread>

namespace {

using namespace nSoundTest;

template <class T>
cJBAutoRefCount<T> Held(T* object)
{
    return cJBAutoRefCount<T>(object);
}

TEST_F(SoundSystemFixture, HandlersAreAskedNewestFirstUntilOneClaimsTheEvent)
{
    const auto first = Held(new cRecordingHandler(mLog, "H1"));
    const auto second = Held(new cRecordingHandler(mLog, "H2"));
    EXPECT_FALSE(mSystem->SendEvent(5, 0, 0, 0, 0)) << "no handlers";
    mSystem->AddEventHandler(first);
    mSystem->AddEventHandler(second);
    mSystem->AddEventHandler(first);
    EXPECT_FALSE(mSystem->SendEvent(5, 0, 0, 0, 0));
    EXPECT_EQ((tSoundLog{ "H1 5", "H2 5" }), mLog) << "re-adding H1 moved it to the front, once";

    mLog.clear();
    const auto claiming = Held(new cRecordingHandler(mLog, "C", true));
    mSystem->AddEventHandler(claiming);
    EXPECT_TRUE(mSystem->SendEvent(6, 0, 0, 0, 0));
    EXPECT_EQ((tSoundLog{ "C 6" }), mLog);
}

TEST_F(SoundSystemFixture, RegistrationsDuringADispatchWaitForItsEnd)
{
    const auto first = Held(new cRecordingHandler(mLog, "H1"));
    const auto late = Held(new cRecordingHandler(mLog, "H3"));
    const auto leaving = Held(new cRecordingHandler(mLog, "L"));
    mSystem->AddEventHandler(first);
    mSystem->AddEventHandler(leaving);
    leaving->mAction = [&] { mSystem->RemoveEventHandler(leaving); };
    bool added = false;
    first->mAction = [&] {
        if (!added) {
            added = true;
            mSystem->AddEventHandler(late);
        }
    };
    mSystem->SendEvent(1, 0, 0, 0, 0);
    EXPECT_EQ((tSoundLog{ "L 1", "H1 1" }), mLog);
    mLog.clear();
    mSystem->SendEvent(2, 0, 0, 0, 0);
    EXPECT_EQ((tSoundLog{ "H3 2", "H1 2" }), mLog);
}

TEST_F(SoundSystemFixture, PostedEventsWaitForTheNextUpdateAndNeedARenderer)
{
    const auto handler = Held(new cRecordingHandler(mLog, "H"));
    mSystem->AddEventHandler(handler);
    EXPECT_TRUE(mSystem->PostEvent(3, 0, 0, 0, 0));
    EXPECT_TRUE(mSystem->Update(20));
    EXPECT_TRUE(mLog.empty()) << "without a renderer every queued event is dropped";

    const auto renderer = Held(new cFakeRenderer());
    mSystem->AddRenderer(renderer);
    EXPECT_TRUE(mSystem->PostEvent(1, 0, 0, 0, 0));
    EXPECT_TRUE(mSystem->PostEvent(2, 0, 0, 0, 0));
    EXPECT_TRUE(mLog.empty());
    EXPECT_TRUE(mSystem->Update(20));
    EXPECT_EQ((tSoundLog{ "H 1", "H 2" }), mLog);
}

TEST_F(SoundSystemFixture, DoMessageTakesOnlySoundEvents)
{
    const auto handler = Held(new cRecordingHandler(mLog, "H", true));
    mSystem->AddEventHandler(handler);
    const auto event = Held(new cYXSndEventStd(9, 0, 0, 0, 0));
    EXPECT_TRUE(mSystem->DoMessage(event)) << "no renderer: answered, not dispatched";
    EXPECT_TRUE(mLog.empty());

    const auto renderer = Held(new cFakeRenderer());
    mSystem->AddRenderer(renderer);
    EXPECT_TRUE(mSystem->DoMessage(event));
    EXPECT_EQ((tSoundLog{ "H 9" }), mLog);

    const auto plain = Held(new cJBMessage2Standard());
    plain->SetType(kMessageType_SoundEvent);
    EXPECT_FALSE(mSystem->DoMessage(plain)) << "the type without the event face";
    event->SetType(0x1234);
    EXPECT_FALSE(mSystem->DoMessage(event));
}

TEST_F(SoundSystemFixture, SoundEventsSentThroughTheMessageServerAreDispatchedUntilShutdown)
{
    const auto handler = Held(new cRecordingHandler(mLog, "H"));
    const auto renderer = Held(new cFakeRenderer());
    mSystem->AddEventHandler(handler);
    mSystem->AddRenderer(renderer);
    const auto event = Held(new cYXSndEventStd(0x2b, 0, 0, 0, 0));
    SoundMessageServer()->MessageSend(event);
    EXPECT_EQ((tSoundLog{ "H 2b" }), mLog);
    mSystem->Shutdown();
    SoundMessageServer()->MessageSend(event);
    EXPECT_EQ((tSoundLog{ "H 2b" }), mLog);
}

TEST_F(SoundSystemFixture, ObjectsHeldForADispatchGoWhenItEnds)
{
    const auto held = Held(new cRecordingTarget(mLog, "held"));
    const auto handler = Held(new cRecordingHandler(mLog, "H"));
    mSystem->AddEventHandler(handler);
    handler->mAction = [&] { mSystem->HoldUntilDispatchEnd(held); };
    mSystem->SendEvent(1, 0, 0, 0, 0);
    held->AddRef();
    EXPECT_EQ(1u, held->Release()) << "only the test's own reference is left";

    void* out = nullptr;
    EXPECT_FALSE(mSystem->CreateEvent(0x0badf00d, &out));
    EXPECT_EQ(nullptr, out);
}

TEST(SoundSystemLifecycle, ADisabledSystemStartsNothing)
{
    cYXFramework& frameWork = SoundFrameWork();
    const cJBAutoRefCount<cYXSndSys> system(new cYXSndSys());
    system->SetEnabled(false);
    ASSERT_TRUE(frameWork.AddSystemService(system));
    EXPECT_TRUE(system->Init());
    EXPECT_FALSE(system->IsInitialized());
    EXPECT_FALSE(system->Update(20));
    EXPECT_FALSE(system->PostEvent(1, 0, 0, 0, 0));
    EXPECT_EQ(nullptr, system->GetPropertyCache());
    EXPECT_EQ(0u, system->GetTime());
    system->Shutdown();
    frameWork.RemoveSystemService(system);
}

TEST_F(SoundSystemFixture, ATargetThatRemovesItselfIsCalledForTheLastTimeInThatWalk)
{
    const auto leaving = Held(new cRecordingTarget(mLog, "A"));
    const auto staying = Held(new cRecordingTarget(mLog, "B"));
    mSystem->AddUpdateTarget(leaving, 20);
    mSystem->AddUpdateTarget(staying, 20);
    leaving->mAction = [&] { mSystem->RemoveUpdateTarget(leaving); };
    mSystem->Update(20);
    mSystem->Update(30);
    EXPECT_EQ((tSoundLog{ "A 20", "B 20", "B 30" }), mLog);
}

TEST_F(SoundSystemFixture, OnlyThePeriodTwentyChoosesTheFastList)
{
    const auto fast = Held(new cRecordingTarget(mLog, "F"));
    mSystem->AddUpdateTarget(fast, 20);
    std::vector<cJBAutoRefCount<cRecordingTarget>> slow;
    for (const uint32_t period : { 250u, 100u, 0u }) {
        slow.push_back(Held(new cRecordingTarget(mLog, "S" + std::to_string(period))));
        mSystem->AddUpdateTarget(slow.back(), period);
    }
    mSystem->Update(20);
    EXPECT_EQ((tSoundLog{ "F 20" }), mLog);

    mLog.clear();
    mClock.AdvanceMs(250);
    mSystem->Update(20);
    EXPECT_EQ((tSoundLog{ "F 20" }), mLog) << "250 ms is not more than 250";

    mLog.clear();
    mClock.AdvanceMs(1);
    mSystem->Update(40);
    EXPECT_EQ((tSoundLog{ "F 40", "S250 40", "S100 40", "S0 40" }), mLog);

    mLog.clear();
    mSystem->Update(20);
    EXPECT_EQ((tSoundLog{ "F 20" }), mLog) << "the slow list waits for the next 250 ms";
}

TEST_F(SoundSystemFixture, TargetsAddedDuringAWalkJoinTheirListAfterIt)
{
    const auto adder = Held(new cRecordingTarget(mLog, "A"));
    const auto joiningFast = Held(new cRecordingTarget(mLog, "J"));
    const auto joiningSlow = Held(new cRecordingTarget(mLog, "K"));
    mSystem->AddUpdateTarget(adder, 20);
    bool added = false;
    adder->mAction = [&] {
        if (!added) {
            added = true;
            mSystem->AddUpdateTarget(joiningFast, 20);
            mSystem->AddUpdateTarget(joiningSlow, 100);
        }
    };
    mSystem->Update(20);
    EXPECT_EQ((tSoundLog{ "A 20" }), mLog);
    mLog.clear();
    mClock.AdvanceMs(300);
    mSystem->Update(20);
    EXPECT_EQ((tSoundLog{ "A 20", "J 20", "K 20" }), mLog);
}

TEST_F(SoundSystemFixture, UpdatesCanBeSuspendedButQueuedEventsStillGo)
{
    const auto target = Held(new cRecordingTarget(mLog, "T"));
    const auto handler = Held(new cRecordingHandler(mLog, "H"));
    const auto renderer = Held(new cFakeRenderer());
    mSystem->AddRenderer(renderer);
    mSystem->AddEventHandler(handler);
    mSystem->AddUpdateTarget(target, 20);
    mSystem->SuspendUpdates();
    mSystem->PostEvent(4, 0, 0, 0, 0);
    mSystem->Update(20);
    EXPECT_EQ((tSoundLog{ "H 4" }), mLog);
    mSystem->ResumeUpdates();
    mSystem->Update(20);
    EXPECT_EQ((tSoundLog{ "H 4", "T 20" }), mLog);
}

TEST_F(SoundSystemFixture, ExtensionsAreStoredNormalised)
{
    const struct {
        const char* given;
        bool accepted;
        const char* lookup;
    } cases[] = {
        { " .WAV ", true, "wav" },
        { "\tOrv", true, ".ORV" },
        { "..x", true, "..X" },
        { ".", false, "" },
        { " \t ", false, "" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.given);
        EXPECT_EQ(row.accepted, mSystem->SetExtensionClassID(cJBString(row.given), 0x100));
        if (row.accepted) {
            uint32_t classId = 0;
            EXPECT_TRUE(mSystem->GetExtensionClassID(cJBString(row.lookup), &classId));
            EXPECT_EQ(0x100u, classId);
        }
    }
    mSystem->SetExtensionClassID(cJBString("WAV"), kCLSID_cYXWave);
    EXPECT_EQ(3u, mSystem->GetExtensionCount());
    const char* const inOrder[] = { ".x", "orv", "wav" };
    for (uint32_t index = 0; index < 3; ++index) {
        cJBString key;
        ASSERT_TRUE(mSystem->GetExtensionAt(index, &key));
        EXPECT_STREQ(inOrder[index], key.ToChar());
    }
    uint32_t classId = 0;
    EXPECT_TRUE(mSystem->GetExtensionClassIDAt(2, &classId));
    EXPECT_EQ(kCLSID_cYXWave, classId);
    EXPECT_FALSE(mSystem->GetExtensionClassIDAt(3, &classId));
    EXPECT_FALSE(mSystem->GetExtensionClassID(cJBString("mp3"), &classId));
}

TEST_F(SoundSystemFixture, SoundsAmongTheTargetsAreFoundAndStopped)
{
    const auto first = Held(new cFakeSound(7));
    const auto slowTwin = Held(new cFakeSound(7));
    const auto other = Held(new cFakeSound(8));
    const auto plain = Held(new cRecordingTarget(mLog, "T"));
    mSystem->AddUpdateTarget(first, 20);
    mSystem->AddUpdateTarget(plain, 20);
    mSystem->AddUpdateTarget(other, 20);
    mSystem->AddUpdateTarget(slowTwin, 250);

    EXPECT_TRUE(mSystem->HasSound(8));
    EXPECT_FALSE(mSystem->HasSound(9));
    void* found = nullptr;
    ASSERT_TRUE(mSystem->FindSound(7, kIID_cIYXSnd, &found));
    EXPECT_EQ(static_cast<cIYXSnd*>(slowTwin), found) << "a match in the slow list takes the fast one's place";
    static_cast<cIYXSnd*>(found)->Release();

    first->mPlaying = other->mPlaying = slowTwin->mPlaying = true;
    mSystem->StopAllSounds();
    EXPECT_EQ(1, first->mStops);
    EXPECT_EQ(1, other->mStops);
    EXPECT_EQ(1, slowTwin->mStops);
}

TEST_F(SoundSystemFixture, ShutdownStopsSoundsAndLaterRemovalsDoNothing)
{
    const auto sound = Held(new cFakeSound(3));
    mSystem->AddUpdateTarget(sound, 20);
    EXPECT_TRUE(mSystem->Shutdown());
    EXPECT_EQ(1, sound->mStops);
    EXPECT_TRUE(mSystem->RemoveUpdateTarget(sound));
    EXPECT_FALSE(mSystem->Update(20));
    EXPECT_FALSE(mSystem->PostEvent(1, 0, 0, 0, 0)) << "no queue after Shutdown";
    cIYXSndPropertyCache* cache = nullptr;
    EXPECT_FALSE(mSystem->GetPropertyCache(&cache));
    EXPECT_EQ(nullptr, cache);
}

TEST_F(SoundSystemFixture, TheCachesComeFromTheClassRegistryAtInit)
{
    cIYXSndPropertyCache* properties = nullptr;
    ASSERT_TRUE(mSystem->GetPropertyCache(&properties));
    properties->Release();
    cIYXSndInstanceCache* instances = nullptr;
    ASSERT_TRUE(mSystem->GetInstanceCache(&instances));
    EXPECT_EQ(instances, mSystem->GetInstanceCache());
    instances->Release();
}

TEST_F(SoundSystemFixture, ListenerValuesAreStoredAndForwardedToListeningRenderers)
{
    const auto listening = Held(new cFakeRenderer(true));
    const auto deaf = Held(new cFakeRenderer(false));
    mSystem->AddRenderer(listening);
    mSystem->AddRenderer(deaf);
    mSystem->AddRenderer(listening);
    EXPECT_EQ(2u, mSystem->GetRendererCount());

    mSystem->SetListenerPosition(1, 2, 3);
    mSystem->SetListenerVelocity(4, 0, 0);
    mSystem->SetListenerOrientation(5, 0, 0, 0, 1, 0);
    mSystem->SetRolloffFactor(2);
    EXPECT_EQ((std::vector<std::string>{ "position 1 2 3", "velocity 4", "orientation 5", "rolloff 2" }),
              listening->mCalls);
    EXPECT_TRUE(deaf->mCalls.empty());

    listening->mCalls.clear();
    const float ignored[12] = {};
    mSystem->ApplyListenerAll(ignored);
    EXPECT_EQ((std::vector<std::string>{ "velocity 4", "orientation 5", "position 1 2 3" }), listening->mCalls);

    float all[12] = {};
    mSystem->GetListenerAll(all);
    EXPECT_EQ(1.0f, all[0]);
    EXPECT_EQ(4.0f, all[3]);
    EXPECT_EQ(5.0f, all[6]);
    EXPECT_EQ(1.0f, all[10]);

    EXPECT_TRUE(mSystem->ApplyMasterLevel());
    EXPECT_EQ(1024, listening->mLevel);
    EXPECT_TRUE(mSystem->RemoveRenderer(deaf));
    EXPECT_FALSE(mSystem->RemoveRenderer(deaf));
}

TEST(SoundSystemTimer, UpdatesRunOnTheSchedulerThreadOnceInitialised)
{
    cYXFramework& frameWork = SoundFrameWork();
    const cJBAutoRefCount<cYXSndSys> system(new cYXSndSys());
    EXPECT_EQ(0u, system->GetThreadID());
    ASSERT_TRUE(frameWork.AddSystemService(system));
    ASSERT_TRUE(system->Init());
    ASSERT_TRUE(system->IsInitialized());

    std::atomic<uint32_t> updateThread{0};
    std::atomic<int> updates{0};
    tSoundLog unused;
    const auto target = Held(new cRecordingTarget(unused, "T"));
    target->mAction = [&] {
        updateThread = GetCurrentThreadId();
        ++updates;
    };
    {
        cJBLock hold(system->GetLock());
        system->AddUpdateTarget(target, 20);
        unused.clear();
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        {
            cJBLock hold(system->GetLock());
            unused.clear();
            if (updates.load() >= 2) {
                break;
            }
        }
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        std::this_thread::yield();
    }
    EXPECT_NE(0u, system->GetThreadID());
    EXPECT_EQ(system->GetThreadID(), updateThread.load());
    EXPECT_NE(GetCurrentThreadId(), system->GetThreadID());
    system->Shutdown();
    frameWork.RemoveSystemService(system);
}

} // namespace
