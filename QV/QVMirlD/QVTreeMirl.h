#pragma once

// The interpreter of one behaviour thread. It steps the top frame's tree
// node by node, hands primitives (opcodes below 256) to its owner, calls and
// returns from trees, enforces the iteration and depth limits, and catches
// behaviour errors into its error code. It also runs a tree to completion on
// request (a run-now call) and keeps a cache of the results of cacheable
// tree calls.
//
// Node ids: below 0xFFFB a node of the tree; 0xFFFD return true; 0xFFFE
// return false; 0xFFFC no transition. Primitive results: 0 false, 1 true, 2
// yield until the next run, 3 step the same node again in this run, any
// other value stops the run.

#include "QV/QVMirlD/QVBehaviorServices.h"
#include "QV/QVMirlD/QVBehaviorTree.h"
#include "QV/QVMirlD/QVTreeStack.h"
#include "QVCommon/QVCommon/QVGameServices.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

constexpr uint32_t kIID_cIQVTreeMirl = 0x3ac12b12;

// The node ids that are not nodes.
constexpr uint16_t kQVNodeReturnTrue = 0xFFFD;
constexpr uint16_t kQVNodeReturnFalse = 0xFFFE;
constexpr uint16_t kQVNodeNoTransition = 0xFFFC;
constexpr uint16_t kQVFirstSpecialNode = 0xFFFB;

// Primitive results.
constexpr int32_t kQVPrimFalse = 0;
constexpr int32_t kQVPrimTrue = 1;
constexpr int32_t kQVPrimYield = 2;
constexpr int32_t kQVPrimContinue = 3;

// StepNode's answers: step again, yield, the run stops.
constexpr int32_t kQVStepAgain = 0;
constexpr int32_t kQVStepYield = 1;
constexpr int32_t kQVStepStop = 2;

// The iteration limits, and how many of a run's steps all threads may take
// together, as a multiple of the limit.
constexpr int32_t kQVIterationLimit = 100000;
constexpr int32_t kQVRaisedIterationLimit = 300000;
constexpr int64_t kQVSharedStepFactor = 10;
// Run-now calls in progress at once across all threads.
constexpr int32_t kQVMaxRunNowNesting = 256;
// The simulator globals the interpreter reads.
constexpr int16_t kQVGlobalIterationFlags = 51;

class cQVTreeMirl;

class cIQVTreeMirl : public cIYXUnknown {
public:
    virtual cIQVTreeStack* GetStack() = 0;
    virtual const cIQVTreeStack* GetStack() const = 0;
    virtual bool CreateFrame(uint32_t iid, void** out) = 0;
    // The owner executes a primitive.
    virtual int32_t RunPrimitive(cQVTreeStackElem* frame, cIQVBehaviorNode* node) = 0;
    // The owner's value of an (owner, data) pair; the other arguments are
    // passed as 0 by a tree call.
    virtual int16_t EvaluateOperand(uint8_t owner, int16_t data, int32_t a, int32_t b, int32_t c, int32_t d,
                                    int32_t e) = 0;
    // The owner learns of a caught behaviour error.
    virtual void OnError(int16_t code) = 0;
    virtual void OnFramePopped() = 0;
    // Of the top frame; throws the stack error on an empty stack.
    virtual void GetPosition(int16_t& treeId, uint16_t& nodeIndex) = 0;
    virtual void StartTree(cIQVBehavior* behavior, int16_t treeId, int16_t objectId) = 0;
    virtual bool PushTree(cIQVBehavior* behavior, const int16_t* params, int16_t treeId, uint8_t writeProtect,
                          int16_t ownerId, int16_t contextId, int16_t startKind) = 0;
    virtual int32_t StepNode(cQVTreeStackElem* frame, void* unused) = 0;
    virtual int32_t ResumeFrame(cQVTreeStackElem* frame, cIQVBehaviorNode* node) = 0;
    virtual bool PushTreeFrame(cIQVBehavior* behavior, int16_t contextId, int16_t treeId, int16_t ownerId,
                               int16_t startKind, const int16_t* params, int16_t runTag, uint8_t writeProtect) = 0;
    virtual void ResetStack(int32_t frames, int16_t* paramBlock, int32_t paramCount) = 0;
    virtual int16_t GetErrorCode() const = 0;
    virtual void ClearErrorCode() = 0;
    virtual cQVTreeStackElem* FindBehaviorEntryFrame() = 0;
    virtual cQVTreeStackElem* GetTopFrame() = 0;
    virtual cQVTreeStackElem* GetTopOwnFrame() = 0;
    virtual cQVTreeStackElem* GetFrame(int16_t index) = 0;
    virtual int16_t GetDepth() const = 0;
    virtual int16_t GetCurrentOpcode() = 0;
    virtual int32_t GetIterationCount() const = 0;
    virtual int16_t GetRunTag() const = 0;
    virtual void ClearRunTag() = 0;
    virtual bool LastReturnWasTrue() const = 0;
    virtual bool GetLastResult() const = 0;
    virtual int32_t GetIterationLimit() const = 0;
    virtual void SetIterationLimit(int32_t limit) = 0;
    virtual void ClearGosubCache() = 0;
    virtual bool IsTopLevelRun() const = 0;
    virtual cQVTreeMirl* AsTreeMirl() = 0;
    virtual const cQVTreeMirl* AsTreeMirl() const = 0;

protected:
    ~cIQVTreeMirl() = default;
};

JB_INTERFACE_ID(cIQVTreeMirl);

class cQVTreeMirl : public cJBUnknownT<cJBCountPlain, cIQVTreeMirl> {
public:
    // What a cacheable tree left behind when it returned.
    struct cGosubTreeInfo {
        std::vector<int16_t> params;
        int32_t result = 0;
        // Empty unless the tree's cache mask asked for the temps.
        std::vector<int16_t> temps;
    };

    // Sums the two halves of a key.
    struct cKeyHash {
        size_t operator()(uint64_t key) const
        {
            return static_cast<size_t>(static_cast<uint32_t>(key) + static_cast<uint32_t>(key >> 32));
        }
    };

    // Takes the simulator from the game globals.
    cQVTreeMirl();
    ~cQVTreeMirl() override;

    cIQVTreeStack* GetStack() override { return &mStack; }
    const cIQVTreeStack* GetStack() const override { return &mStack; }
    bool CreateFrame(uint32_t iid, void** out) override { return mStack.CreateFrame(iid, out); }
    void OnFramePopped() override {}
    void GetPosition(int16_t& treeId, uint16_t& nodeIndex) override;
    void StartTree(cIQVBehavior* behavior, int16_t treeId, int16_t objectId) override;
    bool PushTree(cIQVBehavior* behavior, const int16_t* params, int16_t treeId, uint8_t writeProtect,
                  int16_t ownerId, int16_t contextId, int16_t startKind) override;
    int32_t StepNode(cQVTreeStackElem* frame, void* unused) override;
    int32_t ResumeFrame(cQVTreeStackElem* frame, cIQVBehaviorNode* node) override;
    bool PushTreeFrame(cIQVBehavior* behavior, int16_t contextId, int16_t treeId, int16_t ownerId,
                       int16_t startKind, const int16_t* params, int16_t runTag, uint8_t writeProtect) override;
    // The block serves trees pushed without parameters; paramCount values of
    // it are read, the rest count as 0.
    void ResetStack(int32_t frames, int16_t* paramBlock, int32_t paramCount) override;
    int16_t GetErrorCode() const override { return mErrorCode; }
    void ClearErrorCode() override { mErrorCode = 0; }
    cQVTreeStackElem* FindBehaviorEntryFrame() override;
    cQVTreeStackElem* GetTopFrame() override { return mStack.GetFrameElem(mStack.GetDepth() - 1); }
    cQVTreeStackElem* GetTopOwnFrame() override;
    cQVTreeStackElem* GetFrame(int16_t index) override { return mStack.GetFrameElem(index); }
    int16_t GetDepth() const override { return static_cast<int16_t>(mStack.GetDepth()); }
    int16_t GetCurrentOpcode() override;
    int32_t GetIterationCount() const override { return mIterationCount; }
    int16_t GetRunTag() const override { return mRunTag; }
    void ClearRunTag() override { mRunTag = 0; }
    bool LastReturnWasTrue() const override { return mLastTarget == kQVNodeReturnTrue; }
    bool GetLastResult() const override { return mLastResult; }
    int32_t GetIterationLimit() const override { return sIterationLimit; }
    void SetIterationLimit(int32_t limit) override { sIterationLimit = limit; }
    void ClearGosubCache() override { mGosubCache.clear(); }
    bool IsTopLevelRun() const override { return sTopLevel; }
    cQVTreeMirl* AsTreeMirl() override { return this; }
    const cQVTreeMirl* AsTreeMirl() const override { return this; }

    // One slice of the thread: steps until a primitive yields or stops the
    // run, the thread fails or the iteration limit is reached. True after a
    // yield or a caught error, false when a primitive stopped the run. The
    // arguments are not read here.
    virtual bool Run(int32_t tickCount, bool advancing, bool firstOfFrame);
    // Removes every frame and drops the services.
    virtual void Reset();

    // The top frame; throws the stack error on an empty stack.
    cQVTreeStackElem* GetTopFrameElem() { return mStack.GetFrameElemChecked(mStack.GetDepth() - 1); }
    cQVTreeStack& GetTreeStack() { return mStack; }
    uint16_t GetLastTarget() const { return mLastTarget; }
    void SetLastTarget(uint16_t target) { mLastTarget = target; }
    int16_t GetRunNowDepth() const { return mRunNowDepth; }
    bool IsGosubCacheEnabled() const { return mCacheEnabled; }
    void SetGosubCacheEnabled(bool enabled) { mCacheEnabled = enabled; }
    cIQVSimulator* GetSimulator() const { return mSimulator; }
    void SetSimulator(cIQVSimulator* simulator) { mSimulator = simulator; }

    // The steps every thread has taken since the current run of the
    // simulator's object pass began, and the run-now calls in progress.
    static int64_t GetSharedStepCount() { return sSharedSteps; }
    static int32_t GetRunNowsInProgress() { return sRunNowsInProgress; }

protected:
    // Temp i of the owning object, for the results cache; the game object
    // answers with its temps.
    virtual int16_t GetCacheTemp(int32_t /*index*/) { return 0; }
    virtual void SetCacheTemp(int32_t /*index*/, int16_t /*value*/) {}
    // A run-now call made from outside the simulator's object pass failed
    // for the owner of that id; the game object shows or logs the error.
    virtual void ReportRunNowFailure(int16_t /*ownerId*/) {}

    // Stores the code and tells the owner.
    void CatchError(int16_t code);

private:
    typedef std::unordered_map<uint64_t, std::vector<cGosubTreeInfo>, cKeyHash> tGosubCache;

    // Steps of a node's outcome, the tree call and the return of StepNode.
    int32_t TakeOutcome(cQVTreeStackElem& frame, cIQVBehaviorNode& node, int32_t result);
    int32_t CallTree(cQVTreeStackElem& frame, cIQVBehaviorTree& callerTree, cIQVBehaviorNode& node, int16_t treeId);
    int32_t ReturnFromTree(cQVTreeStackElem& frame, uint16_t nodeIndex);
    // An empty tree returns true.
    int32_t ReturnFromEmptyTree(cQVTreeStackElem* frame);
    // Counts one step against this run's limit and the shared one.
    void CountStep();
    void EvaluateArguments(int32_t argCount, const XPrimParam& operands, int16_t* args);
    bool LookupGosubCache(cQVTreeStackElem& caller, cIQVBehavior& behavior, cIQVBehaviorTree& tree, int16_t treeId,
                          const int16_t* args, int32_t& result);
    void RecordGosubCache(cQVTreeStackElem& returning, cIQVBehavior& behavior, cIQVBehaviorTree& tree,
                          int16_t treeId, bool returnedTrue);
    uint64_t GosubKey(cIQVBehavior& behavior, cIQVBehaviorTree& tree, int16_t treeId, int16_t stackObject) const;
    // The loop of a run-now call; answers its result.
    bool RunNowLoop();
    int16_t ReadGlobal(int16_t index) const;
    bool SimulatorRunning() const;
    void SetSimulatorRunning(bool running);

    int32_t mIterationCount = 0;
    int32_t mRememberedIterationCount = 0;
    cQVTreeStack mStack;
    uint16_t mLastTarget = kQVNodeNoTransition;
    bool mLastResult = false;
    int16_t* mParamBlock = nullptr;
    int32_t mParamBlockCount = 0;
    int16_t mErrorCode = 0;
    int16_t mRunTag = 0;
    int16_t mRunNowDepth = 0;
    cJBAutoRefCount<cIQVSimulator> mSimulator;
    tGosubCache mGosubCache;
    bool mCacheEnabled = false;

    static int32_t sIterationLimit;
    static bool sTopLevel;
    static int64_t sSharedSteps;
    static int32_t sRunNowsInProgress;
};
