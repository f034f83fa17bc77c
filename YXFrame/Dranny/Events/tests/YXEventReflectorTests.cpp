#include "YXFrame/Dranny/Events/YXEventReflector.h"

#include "YXFrame/Dranny/Events/YXEventSystem.h"
#include "YXFrame/Dranny/Events/tests/EventTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace nYXEvent;
using nEventTest::cCall;
using nEventTest::cRecorder;

namespace {

// One reflected message as the target saw it during the call.
struct cReflected {
    uint32_t type;
    uint32_t eventID;
    uint32_t index;
    const cIEventHeader* event;
    uint32_t eventType;
};

class cTarget : public cJBUnknown, public cIYXMessageTarget2 {
public:
    bool QueryInterface(uint32_t iid, void** out) override
    {
        if (iid == kIID_cIYXMessageTarget2) {
            *out = static_cast<cIYXMessageTarget2*>(this);
            AddRef();
            return true;
        }
        return cJBUnknown::QueryInterface(iid, out);
    }
    uint32_t AddRef() override { return cJBUnknown::AddRef(); }
    uint32_t Release() override { return cJBUnknown::Release(); }

    bool DoMessage(cIYXMessage2* message) override
    {
        cIYXMessage2Standard* standard = nullptr;
        if (!message->QueryInterface(kIID_cIYXMessage2Standard, reinterpret_cast<void**>(&standard))) {
            ADD_FAILURE() << "not a standard message";
            return false;
        }
        const auto* const event = static_cast<const cIEventHeader*>(standard->GetVoid3());
        mMessages.push_back(
            cReflected{standard->GetType(), standard->GetData1(), standard->GetData2(), event, event->EventType()});
        standard->Release();
        if (mOnMessage) {
            mOnMessage();
        }
        return mAnswer;
    }

    std::vector<cReflected> mMessages;
    bool mAnswer = false;
    std::function<void()> mOnMessage;
};

// A behaviour whose set declares one output of its own.
struct cISource : public cIAbstractBehaviorType {
    class cAttributes;
};

constexpr uint32_t kMoved = 0x7E570010;
constexpr cAttributeInfo kMovedInfo{kMoved, "Moved", 3, cVector3fEvent::kEventType, kAttributeKindNotification,
                                    kAttributeOutput};

class cISource::cAttributes : public cAttributesBase<cISource::cAttributes, cIAbstractBehaviorType::cAttributes> {
public:
    cAttributes() { RegisterAttribute(kMoved, kMovedInfo); }
};

typedef nEventTest::cRecorderT<cISource> cSource;

class EventReflector : public nEventTest::cEventSystemTest {
protected:
    void SetUp() override
    {
        cEventSystemTest::SetUp();
        void* out = nullptr;
        cIYXUnknown* const made = cYXEventReflector::Create();
        ASSERT_TRUE(made->QueryInterface(kIID_cIYXEventReflector, &out));
        mReflector = static_cast<cIYXEventReflector*>(out);
        ASSERT_TRUE(mReflector->QueryInterface(kYXIID_cIAbstractBehaviorType, &out));
        mBehavior = static_cast<cIAbstractBehaviorType*>(out);
        mTarget = new cTarget;
        mTarget->AddRef();
        mSource = new cSource("source");
        mSource->AddRef();
        mListener = new cRecorder("listener");
        mListener->AddRef();
    }

    void TearDown() override
    {
        mReflector->Shutdown();
        mBehavior->Release();
        EXPECT_EQ(0u, mReflector->Release());
        mSource->Release();
        mListener->Release();
        EXPECT_EQ(0u, mTarget->Release());
        cEventSystemTest::TearDown();
    }

    std::vector<uint32_t> Ids()
    {
        std::vector<uint32_t> ids;
        for (tAttributeIDSequence sequence = mBehavior->AttributeIDs(); !sequence.AtEnd(); sequence.Next()) {
            ids.push_back(sequence.Current());
        }
        return ids;
    }

    // The reflected messages of events other than connection changes.
    std::vector<cReflected> EventMessages()
    {
        std::vector<cReflected> messages;
        for (const cReflected& message : mTarget->mMessages) {
            if (message.eventID != kEventID_ConnectionChanged) {
                messages.push_back(message);
            }
        }
        return messages;
    }

    cIYXEventReflector* mReflector = nullptr;
    cIAbstractBehaviorType* mBehavior = nullptr;
    cTarget* mTarget = nullptr;
    cSource* mSource = nullptr;
    cRecorder* mListener = nullptr;
};

} // namespace

TEST_F(EventReflector, InitListsTheCommonAttributesInIdOrder)
{
    EXPECT_EQ(0u, mBehavior->NumAttributes());
    mReflector->Init();
    EXPECT_EQ(2u, mBehavior->NumAttributes());
    EXPECT_EQ((std::vector<uint32_t>{kEventID_ConnectionChanged, kEventID_AttributeInfosUpdated}), Ids());
    EXPECT_STREQ("AttributeInfosUpdated", mBehavior->AttributeInfo(kEventID_AttributeInfosUpdated).name);

    const cAttributeInfo missing = mBehavior->AttributeInfo(kMoved);
    EXPECT_EQ(0u, missing.id);
    EXPECT_STREQ("", missing.name);

    mReflector->Init();
    EXPECT_EQ(4u, mBehavior->NumAttributes());
}

TEST_F(EventReflector, ReflectListsTheAttributeOnceAndConnectsEveryTime)
{
    mReflector->Init();
    mBehavior->ConnectTarget(kEventID_AttributeInfosUpdated, mListener->Self(), kEventID_AttributeInfosUpdated);
    mReflector->SetMessageTarget(mTarget);

    mReflector->Reflect(mSource->Self(), kMoved);
    EXPECT_EQ(3u, mBehavior->NumAttributes());
    const cAttributeInfo listed = mBehavior->AttributeInfo(kMoved);
    EXPECT_STREQ("Moved", listed.name);
    EXPECT_EQ(3u, listed.count);
    EXPECT_EQ(cVector3fEvent::kEventType, listed.eventType);
    EXPECT_EQ(kAttributeKindNotification, listed.kind);
    EXPECT_EQ(kAttributeInput, listed.directionMask);
    EXPECT_EQ(1u, mListener->EventCalls().size());
    EXPECT_EQ(1u, Manager().NumOutputConnections(mSource->Self(), kMoved));
    EXPECT_TRUE(Manager().IsConnected(mSource->Self(), kMoved, mBehavior, kMoved));

    mReflector->Reflect(mSource->Self(), kMoved);
    EXPECT_EQ(3u, mBehavior->NumAttributes());
    EXPECT_EQ(1u, mListener->EventCalls().size());
    EXPECT_EQ(2u, Manager().NumOutputConnections(mSource->Self(), kMoved));

    // The target heard of each connection the reflector gained.
    uint32_t changes = 0;
    for (const cReflected& message : mTarget->mMessages) {
        if (message.eventID == kEventID_ConnectionChanged) {
            EXPECT_EQ(cConnectionChangedEvent::kEventType, message.eventType);
            ++changes;
        }
    }
    EXPECT_EQ(2u, changes);

    // A reflected output arrives once per connection.
    const cVector3fEvent moved(1.0f, 2.0f, 3.0f);
    mSource->SendNotification(kMoved, 2, moved);
    const std::vector<cReflected> messages = EventMessages();
    ASSERT_EQ(2u, messages.size());
    for (const cReflected& message : messages) {
        EXPECT_EQ(kMsgType_ReflectedEvent, message.type);
        EXPECT_EQ(kMoved, message.eventID);
        EXPECT_EQ(2u, message.index);
        EXPECT_EQ(&moved, message.event);
    }
}

TEST_F(EventReflector, ReflectIgnoresWhatTheSourceDoesNotDeclare)
{
    mReflector->Init();
    mReflector->Reflect(mSource->Self(), 0x7E570011);
    mReflector->Reflect(nullptr, kMoved);
    EXPECT_EQ(2u, mBehavior->NumAttributes());
    EXPECT_FALSE(Manager().HasOutputConnections(mSource->Self()));
}

TEST_F(EventReflector, UnlistedEventsAreNotSentAndTheirRequestsPassOn)
{
    mReflector->Init();
    mReflector->SetMessageTarget(mTarget);
    mTarget->mAnswer = true;
    const cNullEvent event;

    mBehavior->HandleNotification(0x7E570012, 0, event, nullptr);
    EXPECT_TRUE(EventMessages().empty());

    // Not listed, and no targets of its own: nobody answers.
    EXPECT_FALSE(mBehavior->HandleRequest(0x7E570012, 0, event));
    mBehavior->ConnectTarget(0x7E570012, mListener->Self(), 0x7E570013);
    EXPECT_TRUE(mBehavior->HandleRequest(0x7E570012, 4, event));
    ASSERT_EQ(1u, mListener->EventCalls().size());
    EXPECT_EQ(0x7E570013u, mListener->EventCalls()[0].id);
    EXPECT_TRUE(EventMessages().empty());
}

TEST_F(EventReflector, ARequestTheTargetHandlesStopsThere)
{
    mReflector->Init();
    mReflector->SetMessageTarget(mTarget);
    mReflector->Reflect(mSource->Self(), kMoved);
    mBehavior->ConnectTarget(kMoved, mListener->Self(), kMoved);
    const cVector3fEvent event;

    mTarget->mAnswer = true;
    EXPECT_TRUE(mBehavior->HandleRequest(kMoved, 0, event));
    EXPECT_TRUE(mListener->EventCalls().empty());

    mTarget->mAnswer = false;
    mListener->mRequestAnswer = true;
    EXPECT_TRUE(mBehavior->HandleRequest(kMoved, 0, event));
    EXPECT_EQ(1u, mListener->EventCalls().size());
    EXPECT_EQ(2u, EventMessages().size());

    // Without a target every request passes on.
    mReflector->SetMessageTarget(nullptr);
    mListener->mRequestAnswer = false;
    EXPECT_FALSE(mBehavior->HandleRequest(kMoved, 0, event));
    EXPECT_EQ(2u, mListener->EventCalls().size());
    EXPECT_EQ(2u, EventMessages().size());
}

TEST_F(EventReflector, ShutdownLetsGoOfConnectionsAttributesAndTarget)
{
    mReflector->Init();
    mReflector->SetMessageTarget(mTarget);
    mReflector->Reflect(mSource->Self(), kMoved);
    EXPECT_EQ(3u, mTarget->AddRef());
    mTarget->Release();

    mReflector->Shutdown();
    EXPECT_EQ(0u, mBehavior->NumAttributes());
    EXPECT_FALSE(Manager().HasOutputConnections(mSource->Self()));
    EXPECT_FALSE(Manager().HasInputConnections(mBehavior));
    EXPECT_EQ(2u, mTarget->AddRef());
    mTarget->Release();
}

TEST_F(EventReflector, ATargetMayReplaceItselfWhileHandlingAMessage)
{
    mReflector->Init();
    cTarget* const passing = new cTarget;
    mReflector->SetMessageTarget(passing);
    bool replaced = false;
    passing->mOnMessage = [&] {
        if (!replaced) {
            replaced = true;
            mReflector->SetMessageTarget(mTarget);
        }
    };
    mReflector->Reflect(mSource->Self(), kMoved);
    // The passing target was let go during its own call and is gone now;
    // later messages reach the new one.
    mSource->SendNotification(kMoved, 0, cVector3fEvent());
    EXPECT_EQ(1u, EventMessages().size());
}

TEST(EventSystemService, HandsOutTheOneConnectionManager)
{
    cIYXUnknown* const made = cEventSystemService::Create();
    void* out = nullptr;
    ASSERT_TRUE(made->QueryInterface(kIID_cIYXSystemService, &out));
    auto* const service = static_cast<cIYXSystemService*>(out);
    EXPECT_EQ(kServiceID_cEventSystemService, service->GetServiceID());
    EXPECT_EQ(5000001, service->GetServicePriority());
    EXPECT_EQ(5000001, service->GetServiceTickPriority());
    EXPECT_TRUE(service->Init());
    EXPECT_TRUE(service->Shutdown());

    ASSERT_TRUE(service->QueryInterface(kIID_cIEventSystemService, &out));
    auto* const events = static_cast<cIEventSystemService*>(out);
    cIConnectionManager* const manager = events->GetConnectionManager();
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ(manager, events->GetConnectionManager());
    EXPECT_TRUE(manager->QueryInterface(kIID_cIConnectionManager, &out));

    events->Release();
    EXPECT_EQ(0u, service->Release());
}
