#include "YXFrame/Dranny/Events/YXConnectionManager.h"

#include "YXFrame/Dranny/Events/tests/EventTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace nYXEvent;
using nEventTest::cCall;

namespace {

// A behaviour that only records the connection manager's notifications; it
// never reaches for the program's manager, so these tests run a manager of
// their own.
class cEnd : public nEventTest::cRecorder {
public:
    cEnd(const char* name, std::vector<std::string>* journal) : nEventTest::cRecorder(name, journal) {}

    void HandleNotification(uint32_t id, uint32_t index, const cIEventHeader& event,
                            cIAbstractBehaviorType* source) override
    {
        const auto& change = static_cast<const cConnectionChangedEvent&>(event);
        mCalls.push_back(cCall{cCall::kNotification, id, index, &event, source, change.changeKind, change.source,
                               change.sourceEventID, change.target, change.targetEventID});
        mJournal->push_back(mName + (change.changeKind == kConnectionMade ? " +" : " -") + " " +
                            Name(change.source) + ":" + std::to_string(change.sourceEventID) + ">" +
                            Name(change.target) + ":" + std::to_string(change.targetEventID));
        if (mOnNotification) {
            mOnNotification(id);
        }
    }

    static std::string Name(cIAbstractBehaviorType* behavior)
    {
        return behavior ? static_cast<cEnd*>(behavior)->mName : "null";
    }
};

class ConnectionManager : public ::testing::Test {
protected:
    std::vector<cConnectionInfo> Outputs(cEnd& behavior, uint32_t eventID)
    {
        tConnectionSequence sequence = mManager.OutputConnections(&behavior, eventID);
        return CopyConnections(sequence);
    }

    std::vector<cConnectionInfo> Inputs(cEnd& behavior, uint32_t eventID)
    {
        tConnectionSequence sequence = mManager.InputConnections(&behavior, eventID);
        return CopyConnections(sequence);
    }

    std::vector<std::string> mJournal;
    cConnectionManager mManager;
    cEnd mA{"A", &mJournal};
    cEnd mB{"B", &mJournal};
    cEnd mC{"C", &mJournal};
    cEnd mD{"D", &mJournal};
};

} // namespace

TEST_F(ConnectionManager, AnswersItsInterfaceAndNeverCountsReferences)
{
    void* out = nullptr;
    ASSERT_TRUE(mManager.QueryInterface(kIID_cIConnectionManager, &out));
    EXPECT_EQ(static_cast<cIConnectionManager*>(&mManager), out);
    EXPECT_TRUE(mManager.QueryInterface(kIID_cIYXUnknown, &out));
    EXPECT_FALSE(mManager.QueryInterface(kYXIID_cIAbstractBehaviorType, &out));
    EXPECT_EQ(1u, mManager.AddRef());
    EXPECT_EQ(1u, mManager.Release());
    EXPECT_EQ(1u, mManager.Release());
}

TEST_F(ConnectionManager, ConnectTellsSourceThenTargetAndDisconnectTellsThemAgain)
{
    mManager.Connect(&mA, 1, &mB, 2);
    EXPECT_EQ((std::vector<std::string>{"A + A:1>B:2", "B + A:1>B:2"}), mJournal);
    ASSERT_EQ(1u, mA.mCalls.size());
    EXPECT_EQ(kEventID_ConnectionChanged, mA.mCalls[0].id);
    EXPECT_EQ(0u, mA.mCalls[0].index);
    EXPECT_EQ(nullptr, mA.mCalls[0].source);

    mJournal.clear();
    mManager.Disconnect(&mA, 1, &mB, 2);
    EXPECT_EQ((std::vector<std::string>{"A - A:1>B:2", "B - A:1>B:2"}), mJournal);
}

TEST_F(ConnectionManager, EqualConnectionsAreSeparateRecords)
{
    mManager.Connect(&mA, 1, &mB, 2);
    mManager.Connect(&mA, 1, &mB, 2);
    EXPECT_EQ(2u, mManager.NumOutputConnections(&mA, 1));
    EXPECT_EQ(2u, mManager.NumInputConnections(&mB, 2));
    EXPECT_EQ(2u, Outputs(mA, 1).size());

    mManager.Disconnect(&mA, 1, &mB, 2);
    EXPECT_EQ(1u, mManager.NumOutputConnections(&mA, 1));
    EXPECT_TRUE(mManager.IsConnected(&mA, 1, &mB, 2));

    mManager.Disconnect(&mA, 1, &mB, 2);
    EXPECT_FALSE(mManager.HasOutputConnections(&mA));
    EXPECT_FALSE(mManager.HasInputConnections(&mB));
    EXPECT_EQ(0u, mManager.OutputTableSize());
    EXPECT_EQ(0u, mManager.InputTableSize());
}

TEST_F(ConnectionManager, HandsOutTheEndsOfOneEventIdInConnectionOrder)
{
    mManager.Connect(&mA, 5, &mC, 1);
    mManager.Connect(&mA, 3, &mD, 4);
    mManager.Connect(&mA, 5, &mB, 2);
    mManager.Connect(&mD, 7, &mB, 2);

    const std::vector<cConnectionInfo> outputs = Outputs(mA, 5);
    ASSERT_EQ(2u, outputs.size());
    EXPECT_EQ(&mC, outputs[0].behavior);
    EXPECT_EQ(1u, outputs[0].eventID);
    EXPECT_EQ(&mB, outputs[1].behavior);
    EXPECT_EQ(2u, outputs[1].eventID);

    const std::vector<cConnectionInfo> inputs = Inputs(mB, 2);
    ASSERT_EQ(2u, inputs.size());
    EXPECT_EQ(&mA, inputs[0].behavior);
    EXPECT_EQ(5u, inputs[0].eventID);
    EXPECT_EQ(&mD, inputs[1].behavior);
    EXPECT_EQ(7u, inputs[1].eventID);

    // Other event ids of a connected behaviour, and a behaviour without
    // connections, give empty sequences.
    EXPECT_TRUE(Outputs(mA, 4).empty());
    EXPECT_TRUE(Outputs(mC, 1).empty());
    EXPECT_TRUE(Inputs(mA, 5).empty());
    EXPECT_EQ(0u, mManager.NumOutputConnections(&mC, 1));

    EXPECT_TRUE(mManager.IsConnected(&mA, 3, &mD, 4));
    EXPECT_FALSE(mManager.IsConnected(&mA, 3, &mD, 5));
    EXPECT_FALSE(mManager.IsConnected(&mD, 4, &mA, 3));

    mManager.DisconnectAll(&mA);
    mManager.DisconnectAll(&mD);
}

TEST_F(ConnectionManager, DisconnectAllRemovesOutputsInIdOrderThenInputs)
{
    mManager.Connect(&mA, 5, &mB, 1);
    mManager.Connect(&mA, 3, &mC, 1);
    mManager.Connect(&mD, 9, &mA, 4);
    mJournal.clear();

    mManager.DisconnectAll(&mA);
    EXPECT_EQ((std::vector<std::string>{"A - A:3>C:1", "C - A:3>C:1", "A - A:5>B:1", "B - A:5>B:1", "D - D:9>A:4",
                                        "A - D:9>A:4"}),
              mJournal);
    EXPECT_EQ(0u, mManager.OutputTableSize());
    EXPECT_EQ(0u, mManager.InputTableSize());
}

TEST_F(ConnectionManager, DisconnectAllCopesWithHandlersThatChangeConnections)
{
    mManager.Connect(&mA, 5, &mB, 1);
    mManager.Connect(&mA, 3, &mC, 1);
    // When C hears that it lost its connection, it drops A's other one and
    // makes a new one into A.
    bool rewired = false;
    mC.mOnNotification = [this, &rewired](uint32_t) {
        if (rewired) {
            return;
        }
        rewired = true;
        mManager.Disconnect(&mA, 5, &mB, 1);
        mManager.Connect(&mC, 8, &mA, 6);
    };

    mManager.DisconnectAll(&mA);
    EXPECT_FALSE(mManager.HasOutputConnections(&mA));
    EXPECT_FALSE(mManager.HasInputConnections(&mA));
    EXPECT_EQ(0u, mManager.OutputTableSize());
    EXPECT_EQ(0u, mManager.InputTableSize());
}

TEST_F(ConnectionManager, SelfConnectionsAreRecordedAtBothEndsOfOneBehaviour)
{
    mManager.Connect(&mA, 1, &mA, 2);
    EXPECT_EQ((std::vector<std::string>{"A + A:1>A:2", "A + A:1>A:2"}), mJournal);
    EXPECT_TRUE(mManager.HasOutputConnections(&mA));
    EXPECT_TRUE(mManager.HasInputConnections(&mA));

    mJournal.clear();
    mManager.DisconnectAll(&mA);
    EXPECT_EQ((std::vector<std::string>{"A - A:1>A:2", "A - A:1>A:2"}), mJournal);
}

TEST_F(ConnectionManager, DisconnectingWhatIsNotConnectedChangesNothing)
{
    mManager.Connect(&mA, 1, &mB, 2);
    mJournal.clear();

    mManager.Disconnect(&mA, 1, &mB, 3);
    mManager.Disconnect(&mA, 2, &mB, 2);
    mManager.Disconnect(&mC, 1, &mB, 2);
    EXPECT_TRUE(mJournal.empty());
    EXPECT_EQ(1u, mManager.NumOutputConnections(&mA, 1));
    EXPECT_EQ(1u, mManager.NumInputConnections(&mB, 2));

    mManager.DisconnectAll(&mA);
}

TEST_F(ConnectionManager, NullEndsAreRecordedWithNobodyToTell)
{
    mManager.Connect(&mA, 1, nullptr, 2);
    mManager.Connect(nullptr, 3, &mB, 4);
    EXPECT_EQ((std::vector<std::string>{"A + A:1>null:2", "B + null:3>B:4"}), mJournal);
    EXPECT_TRUE(mManager.HasInputConnections(nullptr));
    EXPECT_TRUE(mManager.HasOutputConnections(nullptr));

    mManager.DisconnectAll(nullptr);
    EXPECT_EQ(0u, mManager.OutputTableSize());
    EXPECT_EQ(0u, mManager.InputTableSize());
}

namespace {

// An operand record larger than the fixed block the allocation used to hand
// out: a pointer-carrying record grows on 64-bit.
struct cLargeRecord : public cXPrimParamAllocation {
    void* pointers[3];
    uint8_t operands[16];
    uint8_t version;
};

} // namespace

TEST(OperandRecordAllocation, BlocksAreAsLargeAsTheRecordAsks)
{
    static_assert(sizeof(cLargeRecord) > 24, "the record must not fit a 24-byte block");
    cLargeRecord* const record = new cLargeRecord;
    // Writing every byte of the record stays inside its block (the address
    // sanitizer would report otherwise).
    std::memset(static_cast<void*>(record), 0xA5, sizeof(cLargeRecord));
    EXPECT_EQ(0xA5, record->version);
    delete record;

    cLargeRecord* const none = nullptr;
    delete none;
}
