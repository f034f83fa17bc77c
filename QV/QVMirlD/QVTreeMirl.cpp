#include "QV/QVMirlD/QVTreeMirl.h"

#include "QVCommon/QVCommon/QVGlobals.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"

#include <algorithm>

namespace {

// Parameters enough for any argument count a tree can hold: a call copies
// its arguments into such a block, so the callee never reads past it.
constexpr int32_t kTreeMirlArgBlock = 256;
constexpr int32_t kTreeMirlOperandArgs = 4;
constexpr int32_t kTreeMirlCopiedArgs = 8;
constexpr int32_t kTreeMirlCacheTemps = 8;
constexpr uint8_t kTreeMirlModeEvaluate = 0x01;
constexpr uint8_t kTreeMirlModeCallerParams = 0x02;
constexpr uint8_t kTreeMirlModeLiteral = 0xFF;
constexpr int32_t kTreeMirlModeByte = 12;
constexpr uint8_t kTreeMirlTypeStartsAtParam = 4;
constexpr int16_t kTreeMirlMainStartKind = 3;

const int16_t kTreeMirlZeroArgs[kTreeMirlArgBlock] = {};

// True when the first eight operand bytes are all 0xFF: the call passes no
// arguments of its own.
bool TreeMirlNoOperandArgs(const XPrimParam& operands)
{
    for (int32_t index = 0; index < 8; ++index) {
        if (operands.GetByte(index) != 0xFF) {
            return false;
        }
    }
    return true;
}

// Counts a run-now call as in progress for as long as it lives.
class cTreeMirlRunNowScope {
public:
    explicit cTreeMirlRunNowScope(int32_t& count) : mCount(count) { ++mCount; }
    ~cTreeMirlRunNowScope() { --mCount; }
    cTreeMirlRunNowScope(const cTreeMirlRunNowScope&) = delete;
    cTreeMirlRunNowScope& operator=(const cTreeMirlRunNowScope&) = delete;

private:
    int32_t& mCount;
};

} // namespace

int32_t cQVTreeMirl::sIterationLimit = kQVIterationLimit;
bool cQVTreeMirl::sTopLevel = true;
int64_t cQVTreeMirl::sSharedSteps = 0;
int32_t cQVTreeMirl::sRunNowsInProgress = 0;

cQVTreeMirl::cQVTreeMirl() : mGosubCache(100)
{
    cIQVGlobals* const globals = YXCachedService<cIQVGlobals, kServiceID_cQVGlobals, kIID_cIQVGlobals>();
    if (globals) {
        mSimulator = globals->GetSimulator();
    }
}

cQVTreeMirl::~cQVTreeMirl() = default;

// ---- Services --------------------------------------------------------------------------

int16_t cQVTreeMirl::ReadGlobal(int16_t index) const
{
    return mSimulator ? mSimulator->GetGlobal(index) : 0;
}

bool cQVTreeMirl::SimulatorRunning() const
{
    return mSimulator && mSimulator->IsRunningBehavior();
}

void cQVTreeMirl::SetSimulatorRunning(bool running)
{
    if (mSimulator) {
        mSimulator->SetRunningBehavior(running);
    }
}

void cQVTreeMirl::CatchError(int16_t code)
{
    mErrorCode = code;
    OnError(code);
}

// ---- Run ---------------------------------------------------------------------------------

bool cQVTreeMirl::Run(int32_t, bool, bool)
{
    SetSimulatorRunning(true);
    mIterationCount = 0;
    sSharedSteps = 0;
    bool result = true;
    try {
        for (;;) {
            const int32_t step = StepNode(GetTopFrameElem(), nullptr);
            if (step == kQVStepYield) {
                break;
            }
            if (step == kQVStepStop) {
                result = false;
                break;
            }
            // A run-now call that failed inside this step left its error and
            // its frames: they are not this run's to step, so the run ends as
            // after a caught error.
            if (mErrorCode != 0) {
                break;
            }
        }
    } catch (const cQVBehaviorError& error) {
        CatchError(error.code);
    } catch (const cQVTreeStackError& error) {
        CatchError(static_cast<int16_t>(error.code));
    }
    SetSimulatorRunning(false);
    return result;
}

void cQVTreeMirl::CountStep()
{
    ++mIterationCount;
    ++sSharedSteps;
    const bool raised = (ReadGlobal(kQVGlobalIterationFlags) & 1) != 0;
    if (raised && sIterationLimit < kQVRaisedIterationLimit) {
        sIterationLimit = kQVRaisedIterationLimit;
        mRememberedIterationCount = mIterationCount;
    } else if (!raised && sIterationLimit > kQVIterationLimit) {
        sIterationLimit = kQVIterationLimit;
        mIterationCount = mRememberedIterationCount;
    }
    if (mIterationCount >= sIterationLimit) {
        QVThrowBehaviorError(1101);
    }
    // Nested run-now calls each count from 0, so only the steps of all
    // threads together bound a pass whose trees keep running others at once.
    if (sSharedSteps >= kQVSharedStepFactor * sIterationLimit) {
        QVThrowBehaviorError(1101);
    }
}

// ---- StepNode ----------------------------------------------------------------------------

int32_t cQVTreeMirl::StepNode(cQVTreeStackElem* frameArg, void*)
{
    if (!frameArg || !frameArg->GetBehavior()) {
        if (mStack.GetDepth() < 2) {
            QVThrowBehaviorError(1001);
        }
        mStack.PopFrame();
        OnFramePopped();
        return kQVStepAgain;
    }
    // The primitive may pop the frame; it stays alive until the step ends.
    const cJBAutoRefCount<cQVTreeStackElem> held(frameArg);
    cQVTreeStackElem& frame = *frameArg;
    if (frame.IsBreakSet()) {
        return ResumeFrame(&frame, nullptr);
    }
    const uint16_t nodeIndex = frame.GetNodeIndex();
    if (nodeIndex >= kQVFirstSpecialNode) {
        return ReturnFromTree(frame, nodeIndex);
    }
    const cJBAutoRefCount<cIQVBehaviorTree> tree(frame.GetBehavior()->FindTree(frame.GetTreeId()));
    if (!tree) {
        QVThrowBehaviorError(1103);
    }
    if (tree->GetNodeCount() <= 0) {
        return ReturnFromEmptyTree(nullptr);
    }
    cIQVBehaviorNode* const node = tree->GetNode(nodeIndex);
    if (!node) {
        QVThrowBehaviorError(1104);
    }
    const cJBAutoRefCount<cIQVBehaviorNode> heldNode(node);
    if (node->IsBreakpoint()) {
        return ResumeFrame(&frame, node);
    }
    CountStep();
    const int16_t opcode = node->GetOpcode();
    if (opcode >= kQVFirstTreeCall) {
        return CallTree(frame, *tree, *node, opcode);
    }
    return TakeOutcome(frame, *node, RunPrimitive(&frame, node));
}

int32_t cQVTreeMirl::ReturnFromEmptyTree(cQVTreeStackElem* frame)
{
    if (mStack.GetDepth() < 2) {
        return kQVStepYield;
    }
    if (!frame) {
        mStack.PopFrame();
        OnFramePopped();
        frame = GetTopFrameElem();
    }
    frame->SetNodeIndex(kQVNodeReturnTrue);
    mLastTarget = kQVNodeReturnTrue;
    return kQVStepAgain;
}

int32_t cQVTreeMirl::TakeOutcome(cQVTreeStackElem& frame, cIQVBehaviorNode& node, int32_t result)
{
    if (result == kQVPrimTrue || result == kQVPrimFalse) {
        const uint16_t target = result == kQVPrimTrue ? node.GetTrueTarget() : node.GetFalseTarget();
        if (target == kQVNodeNoTransition) {
            QVThrowBehaviorError(1100);
        }
        frame.SetNodeIndex(target);
        mLastTarget = target;
        mLastResult = result == kQVPrimTrue;
        frame.SetReentry(false);
        return kQVStepAgain;
    }
    if (result == kQVPrimYield) {
        return kQVStepYield;
    }
    if (result == kQVPrimContinue) {
        return kQVStepAgain;
    }
    return kQVStepStop;
}

// ---- Tree call ---------------------------------------------------------------------------

void cQVTreeMirl::EvaluateArguments(int32_t argCount, const XPrimParam& operands, int16_t* args)
{
    int32_t pairs = 0;
    if (argCount >= 1 && argCount <= 3) {
        pairs = argCount;
    } else if (argCount >= 4 && argCount <= 8) {
        pairs = kTreeMirlOperandArgs;
    }
    // The last pair first: trees were written against this order of side
    // effects.
    for (int32_t pair = pairs - 1; pair >= 0; --pair) {
        const uint8_t owner = operands.GetByte(pair * 3);
        const int16_t data = static_cast<int16_t>(operands.GetWordAt(pair * 3 + 1));
        args[pair] = EvaluateOperand(owner, data, 0, 0, 0, 0, 0);
    }
}

int32_t cQVTreeMirl::CallTree(cQVTreeStackElem& frame, cIQVBehaviorTree& callerTree, cIQVBehaviorNode& node,
                              int16_t treeId)
{
    frame.SetOperandLent(0);
    cIQVBehavior* const behavior = frame.GetBehavior();
    const cJBAutoRefCount<cIQVBehaviorTree> callee(behavior->FindTree(treeId));
    if (!callee) {
        QVThrowBehaviorError(17);
    }
    const int32_t argCount = callee->GetArgCount();
    int16_t args[kTreeMirlArgBlock] = {};
    const int16_t* passed = args;
    static const XPrimParam noOperands;
    const XPrimParam& operands = node.GetOperandRecord() ? *node.GetOperandRecord() : noOperands;
    const bool noOperandArgs = TreeMirlNoOperandArgs(operands);
    // Trees older than the eight-word operand layout always pass literally.
    const uint8_t mode = callerTree.GetFormat() >= kQVOperandFormatEightWords ? operands.GetByte(kTreeMirlModeByte)
                                                                               : kTreeMirlModeLiteral;
    if ((mode & kTreeMirlModeEvaluate) != 0 && mode != kTreeMirlModeLiteral) {
        if (!noOperandArgs) {
            EvaluateArguments(argCount, operands, args);
        }
    } else if ((mode & kTreeMirlModeCallerParams) != 0 && mode != kTreeMirlModeLiteral) {
        if (!noOperandArgs) {
            const int32_t copied = std::min<int32_t>({argCount, kTreeMirlCopiedArgs, frame.GetParamCount()});
            for (int32_t index = 0; index < copied; ++index) {
                args[index] = frame.GetParam(index);
            }
        }
    } else if (noOperandArgs) {
        passed = nullptr;
    } else {
        frame.SetOperandLent(1);
        for (int32_t index = 0; index < kTreeMirlOperandArgs; ++index) {
            args[index] = operands.GetWord(index);
        }
    }

    int32_t cached = 0;
    if (mCacheEnabled && (callee->GetFlags() & kQVTreeFlagsCacheable) != 0 &&
        LookupGosubCache(frame, *behavior, *callee, treeId, passed, cached)) {
        return TakeOutcome(frame, node, cached);
    }

    if (PushTree(nullptr, passed, treeId, frame.GetWriteProtect(), frame.GetOwnerId(), frame.GetContextId(),
                 frame.GetStartKind())) {
        frame.SetOperandLent(0);
        return kQVStepAgain;
    }
    if (!frame.GetBehavior()) {
        QVThrowBehaviorError(1102);
    }
    if (!frame.GetBehavior()->FindTree(treeId)) {
        QVThrowBehaviorError(1104);
    }
    QVThrowBehaviorError(1000);
}

// ---- Return ------------------------------------------------------------------------------

int32_t cQVTreeMirl::ReturnFromTree(cQVTreeStackElem& frame, uint16_t nodeIndex)
{
    if (nodeIndex != kQVNodeReturnTrue && nodeIndex != kQVNodeReturnFalse) {
        QVThrowBehaviorError(1100);
    }
    if (mStack.GetDepth() < 2) {
        QVThrowBehaviorError(1001);
    }
    const cJBAutoRefCount<cQVTreeStackElem> returning(&frame);
    mStack.PopFrame();
    OnFramePopped();
    cQVTreeStackElem& caller = *GetTopFrameElem();
    const bool returnedTrue = nodeIndex == kQVNodeReturnTrue;
    mLastResult = returnedTrue;
    if (caller.IsReentry()) {
        return kQVStepAgain;
    }
    cIQVBehavior* const behavior = caller.GetBehavior();
    if (!behavior) {
        QVThrowBehaviorError(1102);
    }
    const cJBAutoRefCount<cIQVBehaviorTree> tree(behavior->FindTree(caller.GetTreeId()));
    if (!tree) {
        QVThrowBehaviorError(1104);
    }
    if (tree->GetNodeCount() <= 0) {
        return ReturnFromEmptyTree(&caller);
    }
    cIQVBehaviorNode* const callNode = tree->GetNode(caller.GetNodeIndex());
    if (!callNode) {
        QVThrowBehaviorError(1104);
    }
    if (mCacheEnabled) {
        const int16_t calledId = callNode->GetOpcode();
        const cJBAutoRefCount<cIQVBehaviorTree> called(behavior->FindTree(calledId));
        if (called && (called->GetFlags() & kQVTreeFlagsCacheable) != 0) {
            RecordGosubCache(frame, *behavior, *called, calledId, returnedTrue);
        }
    }
    const uint16_t target = returnedTrue ? callNode->GetTrueTarget() : callNode->GetFalseTarget();
    if (target == kQVNodeNoTransition) {
        QVThrowBehaviorError(1100);
    }
    caller.SetNodeIndex(target);
    mLastTarget = target;
    return kQVStepAgain;
}

// ---- Cache -------------------------------------------------------------------------------

uint64_t cQVTreeMirl::GosubKey(cIQVBehavior& behavior, cIQVBehaviorTree& tree, int16_t treeId,
                               int16_t stackObject) const
{
    const uint16_t keyObject =
        (tree.GetFlags() & kQVTreeFlagsCacheWithoutStackObject) != 0 ? 0 : static_cast<uint16_t>(stackObject);
    const uint32_t low = (static_cast<uint32_t>(static_cast<uint16_t>(treeId)) << 16) | keyObject;
    return (static_cast<uint64_t>(static_cast<uint32_t>(behavior.GetGroupOfTree(treeId))) << 32) | low;
}

bool cQVTreeMirl::LookupGosubCache(cQVTreeStackElem& caller, cIQVBehavior& behavior, cIQVBehaviorTree& tree,
                                   int16_t treeId, const int16_t* args, int32_t& result)
{
    const auto found = mGosubCache.find(GosubKey(behavior, tree, treeId, caller.GetStackObjectId()));
    if (found == mGosubCache.end()) {
        return false;
    }
    const size_t argCount = tree.GetArgCount();
    for (const cGosubTreeInfo& entry : found->second) {
        if (argCount != 0 && (!args || entry.params.size() < argCount ||
                              !std::equal(entry.params.begin(), entry.params.begin() + argCount, args))) {
            continue;
        }
        result = entry.result;
        const uint8_t mask = tree.GetCacheMask();
        for (int32_t temp = 0; temp < kTreeMirlCacheTemps; ++temp) {
            if ((mask & (1u << temp)) != 0 && static_cast<size_t>(temp) < entry.temps.size()) {
                SetCacheTemp(temp, entry.temps[static_cast<size_t>(temp)]);
            }
        }
        return true;
    }
    return false;
}

void cQVTreeMirl::RecordGosubCache(cQVTreeStackElem& returning, cIQVBehavior& behavior, cIQVBehaviorTree& tree,
                                   int16_t treeId, bool returnedTrue)
{
    cGosubTreeInfo entry;
    for (int32_t index = 0; index < returning.GetParamCount(); ++index) {
        entry.params.push_back(returning.GetParam(index));
    }
    entry.result = returnedTrue ? 1 : 0;
    if (tree.GetCacheMask() != 0) {
        for (int32_t temp = 0; temp < kTreeMirlCacheTemps; ++temp) {
            entry.temps.push_back(GetCacheTemp(temp));
        }
    }
    mGosubCache[GosubKey(behavior, tree, treeId, returning.GetStackObjectId())].push_back(std::move(entry));
}

// ---- Pushing trees -----------------------------------------------------------------------

bool cQVTreeMirl::PushTree(cIQVBehavior* behavior, const int16_t* params, int16_t treeId, uint8_t writeProtect,
                           int16_t ownerId, int16_t contextId, int16_t startKind)
{
    try {
        cQVTreeStackElem* const top = GetTopFrame();
        if (!behavior) {
            if (!top || !top->GetBehavior()) {
                return false;
            }
            behavior = top->GetBehavior();
        }
        const cJBAutoRefCount<cIQVBehaviorTree> tree(behavior->FindTree(treeId));
        if (!tree) {
            return false;
        }
        if (static_cast<uint32_t>(mStack.GetDepth()) >= kQVMaxStackFrames) {
            mErrorCode = 1106;
            return false;
        }
        const cJBAutoRefCount<cQVTreeStackElem> frame(new cQVTreeStackElem());
        frame->SetBehavior(behavior);
        frame->SetReentry(false);
        frame->SetTreeId(treeId);
        frame->SetStackObjectId(top ? top->GetStackObjectId() : 0);
        frame->SetWriteProtect(writeProtect);
        frame->SetOwnerId(ownerId);
        frame->SetContextId(contextId);
        frame->SetStartKind(startKind);

        // The thread's block is copied, so a tree with more arguments than
        // the block holds reads zeros rather than past its end.
        int16_t threadParams[kTreeMirlArgBlock] = {};
        if (!params) {
            if (mParamBlock) {
                std::copy(mParamBlock, mParamBlock + std::min(mParamBlockCount, kTreeMirlArgBlock), threadParams);
            }
            params = threadParams;
        }
        const int32_t nodeCount = tree->GetNodeCount();
        int32_t startNode = 0;
        if (tree->GetTreeType() == kTreeMirlTypeStartsAtParam) {
            startNode = static_cast<uint16_t>(params[0]);
            if (startNode >= nodeCount) {
                startNode = nodeCount - 1;
            }
        }
        if (startNode < 0 || startNode >= nodeCount) {
            return false;
        }
        frame->SetNodeIndex(static_cast<uint16_t>(startNode));
        frame->SetLocalCount(tree->GetLocalCount());
        frame->SetParamCount(tree->GetArgCount());
        frame->SetParams(tree->GetArgCount(), params);
        mStack.PushFrame(frame);
        return true;
    } catch (const cQVBehaviorError& error) {
        OnError(error.code);
        mErrorCode = error.code;
    } catch (const cQVTreeStackError& error) {
        OnError(static_cast<int16_t>(error.code));
        mErrorCode = static_cast<int16_t>(error.code);
    }
    return false;
}

void cQVTreeMirl::StartTree(cIQVBehavior* behavior, int16_t treeId, int16_t objectId)
{
    mStack.ClearFrames();
    PushTree(behavior, kTreeMirlZeroArgs, treeId, 0, objectId, objectId, kTreeMirlMainStartKind);
    mErrorCode = 0;
}

bool cQVTreeMirl::PushTreeFrame(cIQVBehavior* behavior, int16_t contextId, int16_t treeId, int16_t ownerId,
                                int16_t startKind, const int16_t* params, int16_t runTag, uint8_t writeProtect)
{
    if (mErrorCode != 0) {
        return false;
    }
    // Each nested run-now call sits on the native stack of the ones around
    // it, whichever thread they run on; their number is bounded across all.
    if (static_cast<uint32_t>(mStack.GetDepth()) >= kQVMaxStackFrames ||
        sRunNowsInProgress >= kQVMaxRunNowNesting) {
        mErrorCode = 1106;
        return false;
    }
    const cTreeMirlRunNowScope inProgress(sRunNowsInProgress);
    const int16_t savedRunNowDepth = mRunNowDepth;
    ++mRunNowDepth;
    mRunTag = runTag;

    const cJBAutoRefCount<cQVTreeStackElem> stop(new cQVTreeStackElem());
    stop->SetNodeIndex(0);
    stop->SetReentry(true);
    stop->SetTreeId(-1);
    stop->SetWriteProtect(writeProtect);
    stop->SetOwnerId(ownerId);
    stop->SetContextId(contextId);
    stop->SetStartKind(startKind);
    mStack.PushFrame(stop);

    const bool wasRunning = SimulatorRunning();
    SetSimulatorRunning(true);
    // A call from outside the simulator's object pass starts a fresh count
    // of the steps all threads take.
    if (!wasRunning) {
        sSharedSteps = 0;
    }

    if (!PushTree(behavior, params, treeId, writeProtect, ownerId, contextId, startKind)) {
        if (mStack.GetDepth() > 0) {
            mStack.PopFrame();
        }
        mRunNowDepth = savedRunNowDepth;
        OnFramePopped();
        SetSimulatorRunning(wasRunning);
        return false;
    }

    const bool savedTopLevel = sTopLevel;
    const int32_t savedIterationLimit = sIterationLimit;
    const int32_t savedIterationCount = mIterationCount;
    bool result = false;
    try {
        GetTopFrameElem()->SetStackObjectId(contextId);
        sTopLevel = false;
        mIterationCount = 0;
        result = RunNowLoop();
    } catch (const cQVBehaviorError& error) {
        CatchError(error.code);
        result = false;
    } catch (const cQVTreeStackError& error) {
        CatchError(static_cast<int16_t>(error.code));
        result = false;
    }
    if (mErrorCode != 0 && !wasRunning) {
        ReportRunNowFailure(ownerId);
    }
    mRunNowDepth = savedRunNowDepth;
    mIterationCount = savedIterationCount;
    sIterationLimit = savedIterationLimit;
    sTopLevel = savedTopLevel;
    SetSimulatorRunning(wasRunning);
    return result;
}

bool cQVTreeMirl::RunNowLoop()
{
    for (;;) {
        cQVTreeStackElem* const top = GetTopFrameElem();
        if (top->GetTreeWord() == kQVStopFrameTreeWord) {
            mStack.PopFrame();
            OnFramePopped();
            return LastReturnWasTrue();
        }
        const int32_t step = StepNode(top, nullptr);
        if (step == kQVStepYield || step == kQVStepStop) {
            QVThrowBehaviorError(1105);
        }
        // A nested run-now on this thread failed and left its frames above
        // the stop frame: this run fails with it.
        if (mErrorCode != 0) {
            return false;
        }
    }
}

void cQVTreeMirl::ResetStack(int32_t frames, int16_t* paramBlock, int32_t paramCount)
{
    mStack.Reset(frames);
    mParamBlock = paramBlock;
    mParamBlockCount = paramBlock ? std::max(paramCount, 0) : 0;
}

int32_t cQVTreeMirl::ResumeFrame(cQVTreeStackElem* frame, cIQVBehaviorNode* node)
{
    if (frame) {
        frame->SetBreak(false);
    }
    if (node) {
        node->SetBreakpoint(false);
    }
    return StepNode(frame, nullptr);
}

void cQVTreeMirl::Reset()
{
    mStack.ClearFrames();
    mParamBlock = nullptr;
    mParamBlockCount = 0;
    mSimulator = nullptr;
}

// ---- Queries -----------------------------------------------------------------------------

void cQVTreeMirl::GetPosition(int16_t& treeId, uint16_t& nodeIndex)
{
    const cQVTreeStackElem* const top = GetTopFrameElem();
    treeId = top->GetTreeId();
    nodeIndex = top->GetNodeIndex();
}

cQVTreeStackElem* cQVTreeMirl::FindBehaviorEntryFrame()
{
    cQVTreeStackElem* const top = GetTopFrameElem();
    cIQVBehavior* const behavior = top->GetBehavior();
    if (!behavior) {
        QVThrowBehaviorError(1102);
    }
    int32_t index = mStack.GetDepth() - 1;
    while (index > 0 && mStack.GetFrameElem(index - 1)->GetBehavior() == behavior) {
        --index;
    }
    return mStack.GetFrameElem(index);
}

cQVTreeStackElem* cQVTreeMirl::GetTopOwnFrame()
{
    const int32_t depth = mStack.GetDepth();
    for (int32_t index = 0; index < depth; ++index) {
        const int16_t treeId = mStack.GetFrameElem(index)->GetTreeId();
        if (treeId == 0 || treeId == -1) {
            return index == 0 ? nullptr : mStack.GetFrameElem(index - 1);
        }
    }
    return GetTopFrame();
}

int16_t cQVTreeMirl::GetCurrentOpcode()
{
    cQVTreeStackElem* const top = GetTopFrame();
    if (!top || !top->GetBehavior()) {
        return -1;
    }
    const cJBAutoRefCount<cIQVBehaviorTree> tree(top->GetBehavior()->FindTree(top->GetTreeId()));
    cIQVBehaviorNode* const node = tree ? tree->GetNode(top->GetNodeIndex()) : nullptr;
    return node ? node->GetOpcode() : -1;
}
