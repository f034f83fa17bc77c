#include "YXFrame/Dranny/Events/YXBehavior.h"

#include "YXFrame/Dranny/Events/YXEventSystem.h"
#include "YXFrame/Dranny/Events/tests/EventTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

using namespace nYXEvent;
using nEventTest::cCall;
using nEventTest::cRecorder;

namespace {

// Holds one reference to a recorder for the length of a test; letting go
// is the recorder's last release, which removes its connections.
class cHeld {
public:
    explicit cHeld(const char* name, std::vector<std::string>* journal = nullptr)
        : mRecorder(new cRecorder(name, journal))
    {
        mRecorder->AddRef();
    }
    cHeld(const cHeld&) = delete;
    cHeld& operator=(const cHeld&) = delete;
    ~cHeld()
    {
        if (mRecorder) {
            mRecorder->Release();
        }
    }

    cRecorder* operator->() const { return mRecorder; }
    cRecorder& operator*() const { return *mRecorder; }
    cIAbstractBehaviorType* Self() const { return mRecorder->Self(); }
    // Lets go early; the recorder may be gone afterwards.
    void Drop()
    {
        cRecorder* const recorder = mRecorder;
        mRecorder = nullptr;
        recorder->Release();
    }

private:
    cRecorder* mRecorder;
};

class Behavior : public nEventTest::cEventSystemTest {};

} // namespace

TEST_F(Behavior, StartsUncountedUnconnectedAndWithTheCommonAttributes)
{
    cRecorder* const behavior = new cRecorder("fresh");
    EXPECT_FALSE(behavior->HasOutputConnections());
    EXPECT_EQ(2u, behavior->NumAttributes());
    EXPECT_EQ(1u, behavior->AddRef());
    EXPECT_EQ(1u, behavior->Count());
    bool destroyed = false;
    behavior->mDestroyed = &destroyed;
    EXPECT_EQ(0u, behavior->Release());
    EXPECT_TRUE(destroyed);
}

TEST_F(Behavior, QueryInterfaceCountsExceptForTheIdentity)
{
    cHeld behavior("B");
    void* out = nullptr;

    ASSERT_TRUE(behavior->QueryInterface(kYXIID_BehaviorIdentity, &out));
    EXPECT_EQ(behavior.Self(), out);
    EXPECT_EQ(1u, behavior->Count());

    out = nullptr;
    ASSERT_TRUE(behavior->QueryInterface(kIID_cIYXUnknown, &out));
    EXPECT_EQ(behavior.Self(), out);
    EXPECT_EQ(2u, behavior->Count());
    behavior->Release();

    ASSERT_TRUE(behavior->QueryInterface(kYXIID_cIAbstractBehaviorType, &out));
    EXPECT_EQ(2u, behavior->Count());
    behavior->Release();

    EXPECT_FALSE(behavior->QueryInterface(kYXIID_cIAbstractBehaviorType, nullptr));
    out = &out;
    EXPECT_FALSE(behavior->QueryInterface(0x12345678, &out));
    EXPECT_EQ(&out, out);
    EXPECT_EQ(1u, behavior->Count());
}

TEST_F(Behavior, NotificationsReachEveryConnectedInputWithTheSameEvent)
{
    cHeld source("S");
    cHeld first("T1");
    cHeld second("T2");
    const cScalarEvent<float> event(2.5f);

    // Without connections nothing is called.
    source->SendNotification(7, 3, event);
    EXPECT_TRUE(first->EventCalls().empty());
    EXPECT_FALSE(source->HasOutputConnections());

    source->ConnectTarget(7, first.Self(), 11);
    source->ConnectTarget(7, second.Self(), 12);
    source->ConnectTarget(7, first.Self(), 13);
    EXPECT_TRUE(source->HasOutputConnections());
    EXPECT_FALSE(first->HasOutputConnections());

    source->SendNotification(7, 3, event);
    source->SendNotification(8, 3, event);

    const std::vector<cCall> firstCalls = first->EventCalls();
    ASSERT_EQ(2u, firstCalls.size());
    EXPECT_EQ(cCall::kNotification, firstCalls[0].kind);
    EXPECT_EQ(11u, firstCalls[0].id);
    EXPECT_EQ(13u, firstCalls[1].id);
    for (const cCall& call : firstCalls) {
        EXPECT_EQ(3u, call.index);
        EXPECT_EQ(&event, call.event);
        EXPECT_EQ(source.Self(), call.source);
    }
    ASSERT_EQ(1u, second->EventCalls().size());
    EXPECT_EQ(12u, second->EventCalls()[0].id);
}

TEST_F(Behavior, ForwardRequestAsksEveryTargetAndNeedsAllToAgree)
{
    cHeld source("S");
    cHeld yes("yes");
    cHeld no("no");
    const cNullEvent event;

    EXPECT_FALSE(source->ForwardRequest(5, 0, event));

    source->ConnectTarget(5, no.Self(), 6);
    source->ConnectTarget(5, yes.Self(), 7);
    no->mRequestAnswer = false;
    EXPECT_FALSE(source->ForwardRequest(5, 1, event));
    EXPECT_EQ(1u, no->EventCalls().size());
    ASSERT_EQ(1u, yes->EventCalls().size());
    EXPECT_EQ(cCall::kRequest, yes->EventCalls()[0].kind);
    EXPECT_EQ(7u, yes->EventCalls()[0].id);
    EXPECT_EQ(1u, yes->EventCalls()[0].index);

    no->mRequestAnswer = true;
    EXPECT_TRUE(source->ForwardRequest(5, 1, event));
}

TEST_F(Behavior, ARequestIsForwardedOnTheOutputOfTheSameIdByDefault)
{
    cHeld relay("relay");
    cHeld end("end");
    relay->mForwardRequests = true;
    relay->ConnectTarget(40, end.Self(), 41);
    const cNullEvent event;

    EXPECT_TRUE(relay->HandleRequest(40, 2, event));
    ASSERT_EQ(1u, end->EventCalls().size());
    EXPECT_EQ(41u, end->EventCalls()[0].id);
    EXPECT_EQ(2u, end->EventCalls()[0].index);

    // No output with that id: nobody answers.
    EXPECT_FALSE(relay->HandleRequest(42, 0, event));
}

TEST_F(Behavior, TheFlagFollowsTheLastConnectionAway)
{
    cHeld source("S");
    cHeld target("T");
    source->ConnectTarget(1, target.Self(), 2);
    source->ConnectTarget(3, target.Self(), 4);
    source->DisconnectTarget(1, target.Self(), 2);
    EXPECT_TRUE(source->HasOutputConnections());
    source->DisconnectTarget(3, target.Self(), 4);
    EXPECT_FALSE(source->HasOutputConnections());

    // The word's count is not disturbed by the flag.
    EXPECT_EQ(1u, source->Count());
}

TEST_F(Behavior, LastReleaseRemovesTheConnectionsBeforeTheObjectGoes)
{
    std::vector<std::string> journal;
    cHeld other("other", &journal);
    cHeld doomed("doomed", &journal);
    doomed->ConnectTarget(1, other.Self(), 2);
    other->ConnectTarget(3, doomed.Self(), 4);
    // A handler that takes and drops a reference during the removal does
    // not destroy the object a second time.
    cRecorder* const doomedRecorder = &*doomed;
    doomed->mOnNotification = [doomedRecorder](uint32_t) {
        doomedRecorder->AddRef();
        doomedRecorder->Release();
    };
    journal.clear();

    doomed.Drop();
    const std::string removed = std::to_string(kEventID_ConnectionChanged);
    EXPECT_EQ((std::vector<std::string>{"doomed notified " + removed, "other notified " + removed,
                                        "other notified " + removed, "doomed notified " + removed, "doomed destroyed"}),
              journal);
    EXPECT_FALSE(other->HasOutputConnections());
}

namespace {

// A behaviour interface whose set adds to the common attributes; its
// derived set redeclares one of them.
struct cITestBase : public cIAbstractBehaviorType {
    class cAttributes;
};

constexpr cAttributeInfo kHigh{0xF0000001, "High", 1, cNullEvent::kEventType, kAttributeKindRequest, kAttributeInput};
constexpr cAttributeInfo kLow{0x00000010, "Low", 2, cScalarEvent<float>::kEventType, kAttributeKindValue,
                              kAttributeInputOutput};

class cITestBase::cAttributes : public cAttributesBase<cITestBase::cAttributes, cIAbstractBehaviorType::cAttributes> {
public:
    cAttributes()
    {
        RegisterAttribute(kHigh.id, kHigh);
        RegisterAttribute(kLow.id, kLow);
    }
};

struct cITestDerived : public cITestBase {
    class cAttributes;
};

class cITestDerived::cAttributes : public cAttributesBase<cITestDerived::cAttributes, cITestBase::cAttributes> {
public:
    cAttributes() { RegisterAttribute(kLow.id, kLow.WithDirection(kAttributeInput)); }
};

// An interface without a set of its own answers from its base's.
struct cITestPlain : public cITestDerived {};

std::vector<uint32_t> Walk(tAttributeIDSequence sequence)
{
    std::vector<uint32_t> ids;
    for (; !sequence.AtEnd(); sequence.Next()) {
        ids.push_back(sequence.Current());
    }
    return ids;
}

} // namespace

TEST_F(Behavior, AttributeQueriesAnswerFromTheSetOfTheInterface)
{
    nEventTest::cRecorderT<cITestBase> base;
    nEventTest::cRecorderT<cITestPlain> plain;

    EXPECT_EQ(4u, base.NumAttributes());
    EXPECT_EQ((std::vector<uint32_t>{0x10, kEventID_ConnectionChanged, kEventID_AttributeInfosUpdated, 0xF0000001}),
              Walk(base.AttributeIDs()));

    const cAttributeInfo low = base.AttributeInfo(0x10);
    EXPECT_STREQ("Low", low.name);
    EXPECT_EQ(2u, low.count);
    EXPECT_EQ(kAttributeKindValue, low.kind);
    EXPECT_EQ(kAttributeInputOutput, low.directionMask);

    // The derived set replaces the record in itself only.
    EXPECT_EQ(4u, plain.NumAttributes());
    EXPECT_EQ(kAttributeInput, plain.AttributeInfo(0x10).directionMask);
    EXPECT_EQ(kAttributeInputOutput, base.AttributeInfo(0x10).directionMask);
    EXPECT_STREQ("High", plain.AttributeInfo(0xF0000001).name);

    const cAttributeInfo missing = base.AttributeInfo(0x11);
    EXPECT_EQ(0u, missing.id);
    ASSERT_NE(nullptr, missing.name);
    EXPECT_STREQ("", missing.name);
    EXPECT_EQ(0u, missing.count + missing.eventType + missing.kind + missing.directionMask);

    const cAttributeInfo changed = plain.AttributeInfo(kEventID_ConnectionChanged);
    EXPECT_STREQ("ConnectionChanged", changed.name);
    EXPECT_EQ(1u, changed.count);
    EXPECT_EQ(0xDB27D6D4u, changed.eventType);
    EXPECT_EQ(kAttributeKindNotification, changed.kind);
    EXPECT_EQ(kAttributeInput, changed.directionMask);
}

TEST_F(Behavior, AnAttributeIdListIsASnapshot)
{
    nEventTest::cRecorderT<cITestDerived> behavior;
    tAttributeIDSequence before = behavior.AttributeIDs();
    constexpr cAttributeInfo kLater{0x20, "Later", 1, cNullEvent::kEventType, kAttributeKindRequest,
                                    kAttributeInput};
    cITestDerived::cAttributes::RegisterAttribute(kLater.id, kLater);

    EXPECT_EQ(4u, Walk(std::move(before)).size());
    EXPECT_EQ(5u, behavior.NumAttributes());
    EXPECT_EQ(4u, nEventTest::cRecorderT<cITestBase>().NumAttributes());
}

namespace {

// A behaviour interface reached along two paths: through the V interface
// and through a second interface that shares its virtual base.
struct cIShared : public cIAbstractBehaviorType {};
struct cISharedV : public virtual cIShared {};
struct cIOtherPath : public virtual cIShared {};

class cTwoPaths : public cAbstractBehaviorTypeT<cISharedV, cRefSingleThreaded>, public cIOtherPath {};

} // namespace

TEST_F(Behavior, AVariantInterfaceHandsOutTheSharedBase)
{
    cTwoPaths* const object = new cTwoPaths;
    object->AddRef();
    cIAbstractBehaviorType* const shared = static_cast<cIShared*>(static_cast<cISharedV*>(object));
    EXPECT_EQ(shared, static_cast<cIAbstractBehaviorType*>(static_cast<cIShared*>(static_cast<cIOtherPath*>(object))));

    void* out = nullptr;
    ASSERT_TRUE(object->QueryInterface(kYXIID_BehaviorIdentity, &out));
    EXPECT_EQ(shared, out);

    cHeld target("T");
    object->ConnectTarget(1, target.Self(), 2);
    ASSERT_EQ(1u, target->ChangeCalls().size());
    EXPECT_EQ(shared, target->ChangeCalls()[0].changeSource);
    EXPECT_TRUE(object->HasOutputConnections());
    EXPECT_EQ(0u, object->Release());
}

TEST_F(Behavior, DeliveryCopesWithHandlersThatRewireOrReleaseLaterTargets)
{
    cHeld source("S");
    cHeld first("first");
    cHeld second("second");
    cHeld third("third");
    cHeld newcomer("newcomer");
    source->ConnectTarget(1, first.Self(), 10);
    source->ConnectTarget(1, second.Self(), 20);
    source->ConnectTarget(1, third.Self(), 30);

    // The first target disconnects the second, releases the third (its last
    // reference) and connects a newcomer while the notification is on its
    // way: the second and third are not called, and the newcomer waits for
    // the next notification.
    bool thirdDestroyed = false;
    third->mDestroyed = &thirdDestroyed;
    bool rewired = false;
    first->mOnNotification = [&](uint32_t id) {
        if (id != 10 || rewired) {
            return;
        }
        rewired = true;
        source->DisconnectTarget(1, second.Self(), 20);
        third.Drop();
        source->ConnectTarget(1, newcomer.Self(), 40);
    };

    const cNullEvent event;
    source->SendNotification(1, 0, event);
    EXPECT_TRUE(thirdDestroyed);
    EXPECT_EQ(1u, first->EventCalls().size());
    EXPECT_TRUE(second->EventCalls().empty());
    EXPECT_TRUE(newcomer->EventCalls().empty());

    source->SendNotification(1, 0, event);
    EXPECT_EQ(2u, first->EventCalls().size());
    EXPECT_EQ(1u, newcomer->EventCalls().size());

}

TEST_F(Behavior, RequestsPassTargetsThatAnEarlierTargetReleased)
{
    cHeld source("S");
    cHeld first("first");
    cHeld second("second");
    cHeld third("third");
    source->ConnectTarget(2, first.Self(), 11);
    source->ConnectTarget(2, second.Self(), 12);
    source->ConnectTarget(2, third.Self(), 13);
    second->mRequestAnswer = false;
    bool secondDestroyed = false;
    second->mDestroyed = &secondDestroyed;
    first->mOnRequest = [&](uint32_t) { second.Drop(); };

    // The second would have said no; it is gone before its turn, and the
    // third still is asked.
    EXPECT_TRUE(source->ForwardRequest(2, 0, cNullEvent()));
    EXPECT_TRUE(secondDestroyed);
    EXPECT_EQ(1u, third->EventCalls().size());
}

namespace {

struct cIShared2 : public cIAbstractBehaviorType {};

typedef nEventTest::cRecorderT<cIShared2, cRefMultiThreaded> cSharedRecorder;

} // namespace

TEST_F(Behavior, MultiThreadedCountsSurviveConcurrentReferences)
{
    cSharedRecorder* const behavior = new cSharedRecorder("shared");
    behavior->AddRef();
    cHeld target("T");
    behavior->ConnectTarget(1, target.Self(), 2);

    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread) {
        threads.emplace_back([behavior] {
            for (int round = 0; round < 2000; ++round) {
                behavior->AddRef();
                behavior->Release();
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(1u, behavior->Count());
    EXPECT_TRUE(behavior->HasOutputConnections());
    EXPECT_EQ(0u, behavior->Release());
    EXPECT_EQ(2u, target->ChangeCalls().size());
}

namespace {

// An instantiation that never meets an event system service.
struct cILonely : public cIAbstractBehaviorType {};

} // namespace

TEST(BehaviorWithoutEventSystem, LivesAndDiesWithoutAConnectionManager)
{
    nEventTest::cRecorderT<cILonely>* const behavior = new nEventTest::cRecorderT<cILonely>("lonely");
    EXPECT_EQ(nullptr, behavior->ConnectionManager());
    // Nothing to connect to; nothing is sent.
    behavior->ConnectTarget(1, behavior->Self(), 2);
    EXPECT_FALSE(behavior->HasOutputConnections());
    behavior->SendNotification(1, 0, cNullEvent());
    EXPECT_FALSE(behavior->ForwardRequest(1, 0, cNullEvent()));
    EXPECT_TRUE(behavior->mCalls.empty());

    bool destroyed = false;
    behavior->mDestroyed = &destroyed;
    EXPECT_EQ(1u, behavior->AddRef());
    EXPECT_EQ(0u, behavior->Release());
    EXPECT_TRUE(destroyed);
}
