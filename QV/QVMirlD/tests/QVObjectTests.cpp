// The game object's side of the behaviour thread: the order in which
// aggregates and the dispatcher get a primitive, the opcode table's
// handlers, the multi-tile fallback of animation primitives, the aggregate
// list, the per-tick run entry and the behaviour stack report.

#include "QV/QVMirlD/QVObject.h"

#include "QV/QVMirlD/tests/QVTreeMirlTestDoubles.h"
#include "YXFrame/Dranny/Base/JBTextStream.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"

#include <gtest/gtest.h>

#include <set>

using namespace nQVMirlTest;
using namespace nQVThreadTest;

namespace {

constexpr uint32_t kObjectTestQueryIID = 0x5e5e0001;

class cObjectTestCapture : public cJBTextOStream {
public:
    bool Flush() override { return true; }
    bool SetString(const char* text) override
    {
        captured += text;
        return true;
    }

    std::string captured;
};

class cTestObject : public cQVObject {
public:
    int16_t EvaluateOperand(uint8_t, int16_t, int32_t, int32_t, int32_t, int32_t, int32_t) override { return 0; }
    void OnError(int16_t code) override { mErrors.push_back(code); }
    int16_t GetObjectID() override { return mId; }
    void GetSelectorName(std::string& out) override { out = mName; }
    bool IsRunnable() override { return mRunnable; }
    int16_t GetObjectData(int32_t index) override { return mData[index]; }
    void SetObjectData(int32_t index, int16_t value) override { mData[index] = value; }
    cQVObject* FindMultiTileLead() override { return mLead; }
    void ReportEnvironmentChanges(int32_t tickCount, bool advanced) override
    {
        mReports.push_back({tickCount, advanced});
    }
    void FlushFootprintUpdate() override { mLog->push_back("flush"); }
    bool FindObjectName(int16_t objectId, std::string& name) override
    {
        const auto found = mNames.find(objectId);
        if (found == mNames.end()) {
            return false;
        }
        name = found->second;
        return true;
    }

    int16_t mId = 1;
    std::string mName = "lamp";
    bool mRunnable = false;
    int16_t mData[115] = {};
    cQVObject* mLead = nullptr;
    std::vector<std::pair<int32_t, bool>> mReports;
    std::vector<int16_t> mErrors;
    std::map<int16_t, std::string> mNames;
    std::vector<std::string> mOwnLog;
    std::vector<std::string>* mLog = &mOwnLog;
};

// An aggregate that logs every call under its name and takes the opcodes
// it is given with its result.
class cTestAggregate
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIMarloObjectAggregate, kIID_cIYXUnknown>> {
public:
    cTestAggregate(std::string name, std::vector<std::string>* log) : mName(std::move(name)), mLog(log) {}

    void SetOwner(cIMarloObject*) override {}
    bool QueryOwner(uint32_t, void**) override { return false; }
    void OnInitialized() override { Log("initialized"); }
    void Detach() override { Log("detach"); }
    bool OnObjectRemoved(cIYXUnknown*) override { return Log("removed"), false; }
    bool OfferReset(bool) override { return Log("reset"), mTakesReset; }
    void OnRestarted() override { Log("restarted"); }
    void OnResetDone() override { Log("reset done"); }
    void OnCreated() override { Log("created"); }
    void OnLoaded(int32_t) override { Log("loaded"); }
    void OnListed() override { Log("listed"); }
    void Tick(int32_t tickCount) override { Log("tick " + std::to_string(tickCount)); }
    bool HandlePrimitive(cQVTreeStackElem*, cIQVBehaviorNode* node, int32_t& result) override
    {
        Log("offer");
        if (mTakes.count(node->GetOpcode()) == 0) {
            return false;
        }
        if (mOnTake) {
            mOnTake();
        }
        result = mResult;
        return true;
    }
    void AfterPrimitive(cQVTreeStackElem*, cIQVBehaviorNode*) override { Log("after"); }
    void OnError() override { Log("error"); }
    void Load(cIYXUnknown*) override { Log("load"); }
    void Save(cIYXUnknown*) override { Log("save"); }

    std::set<int16_t> mTakes;
    int32_t mResult = kQVPrimTrue;
    bool mTakesReset = false;
    bool mAnswersQuery = false;
    int mQueries = 0;
    std::function<void()> mOnTake;

protected:
    bool QueryOtherInterface(uint32_t iid, void** out) override
    {
        if (iid != kObjectTestQueryIID) {
            return false;
        }
        ++mQueries;
        if (!mAnswersQuery) {
            return false;
        }
        *out = static_cast<cIMarloObjectAggregate*>(this);
        AddRef();
        return true;
    }

private:
    void Log(const std::string& what) { mLog->push_back(mName + " " + what); }

    std::string mName;
    std::vector<std::string>* mLog;
};

class QVObjectThread : public ::testing::Test {
protected:
    void SetUp() override { mGame = &TestGame(); }

    cJBAutoRefCount<cTestObject> NewObject()
    {
        cJBAutoRefCount<cTestObject> object(new cTestObject());
        object->mLog = &mLog;
        return object;
    }

    cJBAutoRefCount<cTestAggregate> NewAggregate(const char* name)
    {
        return cJBAutoRefCount<cTestAggregate>(new cTestAggregate(name, &mLog));
    }

    // Executes the first node of a one-node tree of that opcode on the
    // object.
    int32_t Execute(cTestObject& object, int16_t opcode)
    {
        mBehavior->AddTree(300, {{opcode, 0, 0}});
        object.StartTree(mBehavior, 300, object.GetObjectID());
        return object.ExecutePrimitive(object.GetTopFrame(), mBehavior->mTrees[300]->GetNode(0));
    }

    sTestGame* mGame = nullptr;
    cJBAutoRefCount<cTestBehavior> mBehavior{new cTestBehavior()};
    std::vector<std::string> mLog;
};

int16_t ThrownCode(const std::function<void()>& run)
{
    try {
        run();
    } catch (const cQVBehaviorError& error) {
        return error.code;
    }
    return 0;
}

} // namespace

TEST_F(QVObjectThread, TutorialLoopHitsTheIterationLimitAndIsReported)
{
    for (const auto& [global51, limit] : {std::pair<int16_t, int32_t>{0, 100000}, {1, 300000}}) {
        mGame->simulator->mGlobals[51] = global51;
        mBehavior->AddTree(300, {{kQVOpcodeTutorial, 0, 0}});
        cJBAutoRefCount<cTestObject> object = NewObject();
        object->SetIterationLimit(kQVIterationLimit);
        object->StartTree(mBehavior, 300, 1);
        EXPECT_TRUE(object->Run(0, true, true));
        EXPECT_EQ(object->GetErrorCode(), 1101);
        EXPECT_EQ(object->mErrors, std::vector<int16_t>{1101});

        cObjectTestCapture report;
        object->WriteStackReport(&report);
        const std::string iterations = "Iterations: " + std::to_string(limit) + "\n";
        for (const std::string& line : {std::string("Stack size: 1\n"), std::string("Error: Too many iterations.\n"),
                                        iterations, std::string("  Frame 0:\n"), std::string("    Node: 0\n")}) {
            EXPECT_NE(report.captured.find(line), std::string::npos) << line;
        }
        object->WriteStackReport(nullptr);
    }
}

TEST_F(QVObjectThread, StackReportListsTheInnermostFrameFirst)
{
    cJBAutoRefCount<cTestObject> object = NewObject();
    object->mId = 12;
    object->mNames[7] = "chair";
    cObjectTestCapture empty;
    object->WriteStackReport(&empty);
    EXPECT_EQ(empty.captured, "Object id: 12\nname: lamp\nStack size: 0\nIterations: 0\n");

    cQVBehaviorTree& tree = mBehavior->AddTree(300, {{kQVOpcodeDebug, 0, 0}, {kQVOpcodeDebug, 0, 0}}, 2, 1);
    tree.SetVersion(5);
    mBehavior->mOrigin = "shared trees";
    const int16_t params[2] = {3, -4};
    ASSERT_TRUE(object->PushTree(mBehavior, params, 300, 0, 12, 12, 3));
    object->GetTopFrame()->SetStackObjectId(7);
    object->GetTopFrame()->SetNodeIndex(1);
    object->GetTopFrame()->SetLocal(0, 9);
    cJBAutoRefCount<cQVTreeStackElem> bare(new cQVTreeStackElem());
    bare->SetTreeId(-1);
    bare->SetStackObjectId(8);
    bare->SetReentry(true);
    object->GetTreeStack().PushFrame(bare);

    cObjectTestCapture report;
    object->WriteStackReport(&report);
    EXPECT_EQ(report.captured, "Object id: 12\nname: lamp\nStack size: 2\nIterations: 0\n"
                               "  Frame 1:\n"
                               "    Stack Object id: 8\n"
                               "    Node: 0\n"
                               "    Tree: id -1 name 'No behavior' version 0\n"
                               "    from \n"
                               "    Prim state: 1\n"
                               "    Params:    Locals:\n"
                               "  Frame 0:\n"
                               "    Stack Object id: 7\n"
                               "    Stack Object name: chair\n"
                               "    Node: 1\n"
                               "    Tree: id 300 name 'tree 300' version 5\n"
                               "    from shared trees\n"
                               "    Prim state: 0\n"
                               "    Params: 3 -4    Locals: 9\n");
}

TEST_F(QVObjectThread, AggregatesComeFirstAndAllHearAfterEveryPrimitive)
{
    cJBAutoRefCount<cTestObject> object = NewObject();
    cJBAutoRefCount<cTestAggregate> first = NewAggregate("a");
    cJBAutoRefCount<cTestAggregate> second = NewAggregate("b");
    ASSERT_TRUE(object->AddAggregate(1, first));
    ASSERT_TRUE(object->AddAggregate(2, second));

    EXPECT_EQ(ThrownCode([&] { Execute(*object, 60); }), 5);
    EXPECT_EQ(mLog, (std::vector<std::string>{"a offer", "b offer", "a after", "b after", "flush"}));

    // Both take it: both are asked, the later result stands, the dispatcher
    // is not asked (Debug would answer 1).
    first->mTakes = {kQVOpcodeDebug};
    first->mResult = 7;
    second->mTakes = {kQVOpcodeDebug};
    second->mResult = 8;
    mLog.clear();
    EXPECT_EQ(Execute(*object, kQVOpcodeDebug), 8);
    EXPECT_EQ(mLog.size(), 5u);

    // A primitive that changes the configuration global is mirrored into
    // the framework property.
    second->mTakes.insert(62);
    second->mOnTake = [&] { mGame->simulator->mGlobals[kQVGlobalConfigFlags] = 0x41; };
    Execute(*object, 62);
    AnyUint32 flags;
    ASSERT_TRUE(mGame->properties->GetProperty(ibasic_string("marloConfigFlags"), flags));
    EXPECT_EQ(flags.mValue, 0x41u);
}

TEST_F(QVObjectThread, DispatcherTableAndAnimationFallback)
{
    cJBAutoRefCount<cTestObject> lead = NewObject();
    cJBAutoRefCount<cTestAggregate> model = NewAggregate("model");
    model->mTakes = {105, 111};
    model->mResult = 0;
    lead->AddAggregate(1, model);
    struct {
        int16_t opcode;
        bool withLead;
        int32_t result;
        int16_t error;
    } const cases[] = {
        {kQVOpcodeTutorial, false, kQVPrimTrue, 0},
        {kQVOpcodeDebug, false, kQVPrimTrue, 0},
        {17, false, 0, 5},
        {kQVOpcodeCallNamedTree, false, kQVPrimFalse, 0},
        {105, false, 0, 71},
        {108, false, 0, 71},
        {111, false, 0, 146},
        {105, true, kQVPrimFalse, 0},
        {111, true, kQVPrimFalse, 0},
    };
    for (const auto& c : cases) {
        cJBAutoRefCount<cTestObject> object = NewObject();
        object->mLead = c.withLead ? static_cast<cQVObject*>(lead) : nullptr;
        int32_t result = -1;
        EXPECT_EQ(ThrownCode([&] { result = Execute(*object, c.opcode); }), c.error) << c.opcode;
        if (c.error == 0) {
            EXPECT_EQ(result, c.result) << c.opcode;
        }
    }
    // A lead that is the object itself has no model either.
    lead->mLead = lead;
    lead->RemoveAggregateById(1);
    EXPECT_EQ(ThrownCode([&] { Execute(*lead, 105); }), 71);
}

TEST_F(QVObjectThread, AggregateListKeepsIdsUniqueAndBroadcastsToAll)
{
    cJBAutoRefCount<cTestObject> object = NewObject();
    cJBAutoRefCount<cTestAggregate> first = NewAggregate("a");
    cJBAutoRefCount<cTestAggregate> second = NewAggregate("b");
    cJBAutoRefCount<cTestAggregate> third = NewAggregate("c");
    EXPECT_TRUE(object->AddAggregate(1, first));
    EXPECT_TRUE(object->AddAggregate(2, second));
    EXPECT_FALSE(object->AddAggregate(1, third));
    void* found = nullptr;
    ASSERT_TRUE(object->QueryAggregate(1, kIID_cIYXUnknown, &found));
    EXPECT_EQ(found, static_cast<cIYXUnknown*>(static_cast<cIMarloObjectAggregate*>(first)));
    static_cast<cIYXUnknown*>(found)->Release();
    EXPECT_FALSE(object->QueryAggregate(3, kIID_cIYXUnknown, &found));

    first->mAnswersQuery = true;
    second->mAnswersQuery = true;
    ASSERT_TRUE(object->QueryAnyAggregate(kObjectTestQueryIID, &found));
    static_cast<cIMarloObjectAggregate*>(found)->Release();
    EXPECT_EQ(found, static_cast<cIMarloObjectAggregate*>(first));
    EXPECT_EQ(second->mQueries, 0);

    first->mTakesReset = true;
    mLog.clear();
    EXPECT_TRUE(object->OfferReset(false));
    EXPECT_FALSE(object->NotifyObjectRemoved(nullptr));
    EXPECT_EQ(mLog, (std::vector<std::string>{"a reset", "b reset", "a removed", "b removed"}));

    // The behaviour object answers its own face and passes the rest to the
    // interpreter.
    cTestObject* const raw = object;
    const std::pair<uint32_t, void*> faces[] = {{kIID_cIMarloObject, static_cast<cIMarloObject*>(raw)},
                                                {kIID_cIQVTreeMirl, static_cast<cIQVTreeMirl*>(raw)}};
    for (const auto& [iid, expected] : faces) {
        void* face = nullptr;
        ASSERT_TRUE(object->QueryInterface(iid, &face)) << iid;
        EXPECT_EQ(face, expected) << iid;
        object->Release();
    }
    void* none = nullptr;
    EXPECT_FALSE(object->QueryInterface(kIID_cIQVTreeStack, &none));

    tMarloAggregateList list;
    object->GetAggregates(list);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_TRUE(object->RemoveAggregate(second));
    EXPECT_FALSE(object->RemoveAggregate(second));
    EXPECT_FALSE(object->RemoveAggregateById(2));
    object->Reset();
    EXPECT_FALSE(object->QueryAggregate(1, kIID_cIYXUnknown, &found));
    EXPECT_FALSE(object->QueryAnyAggregate(kObjectTestQueryIID, &found));
}

TEST_F(QVObjectThread, RunBehaviorTicksRunsAndCountsDown)
{
    mBehavior->AddTree(300, {{kQVOpcodeDebug, 1, 1}, {62, 1, 1}});
    cJBAutoRefCount<cTestObject> object = NewObject();
    cJBAutoRefCount<cTestAggregate> yielder = NewAggregate("a");
    yielder->mTakes = {62};
    yielder->mResult = kQVPrimYield;
    object->AddAggregate(1, yielder);
    object->mRunnable = true;
    object->mData[kQVObjectDataRunCountdownA] = 2;
    object->mData[kQVObjectDataRunCountdownB] = 0;
    object->StartTree(mBehavior, 300, 1);
    EXPECT_TRUE(object->RunBehavior(40, true, true));
    EXPECT_EQ(mLog.front(), "a tick 40");
    EXPECT_EQ(object->GetTopFrame()->GetNodeIndex(), 1);
    EXPECT_EQ(object->mData[kQVObjectDataRunCountdownA], 1);
    EXPECT_EQ(object->mData[kQVObjectDataRunCountdownB], 0);
    ASSERT_EQ(object->mReports.size(), 1u);
    EXPECT_EQ(object->mReports[0], (std::pair<int32_t, bool>{40, true}));

    // Not the first tick of a frame: no tick for the aggregates.
    mLog.clear();
    object->RunBehavior(41, false, false);
    EXPECT_EQ(mLog.front(), "a offer");
    EXPECT_EQ(object->mReports[1], (std::pair<int32_t, bool>{41, false}));

    // Only a stop frame: the thread is not run and nothing counts down.
    cJBAutoRefCount<cTestObject> stopped = NewObject();
    cJBAutoRefCount<cQVTreeStackElem> stop(new cQVTreeStackElem());
    stop->SetTreeId(-1);
    stopped->GetTreeStack().PushFrame(stop);
    stopped->mData[kQVObjectDataRunCountdownB] = 3;
    EXPECT_TRUE(stopped->RunBehavior(1, true, true));
    EXPECT_TRUE(stopped->mReports.empty());
    EXPECT_EQ(stopped->mData[kQVObjectDataRunCountdownB], 3);
    EXPECT_EQ(stopped->GetIterationCount(), 0);
}
