#include "QV/QVMirlD/QVBehaviorTree.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr uint32_t kTreeNameBytes = 64;
// Format words, as the signed values they are compared as.
constexpr int32_t kTreeFormat8000 = -32768;
constexpr int32_t kTreeFormat8001 = -32767;
constexpr int32_t kTreeFormat8002 = -32766;
constexpr int32_t kTreeFormat8006 = -32762;
constexpr int32_t kTreeFormat8008 = -32760;
constexpr int32_t kTreeFormat8009 = -32759;
// The positive format word that stands for the oldest node layout.
constexpr int32_t kTreeFormatOldestPositive = 1;
// The largest node list AddNode grows.
constexpr size_t kMostTreeNodes = 65531;
// A walk stops once its stack holds more entries than this.
constexpr size_t kMostWalkEntries = 4096;
// The node layouts of formats 0x8000 to 0x8006 keep targets in a byte; these
// byte values stand for the three exits.
constexpr uint8_t kByteTargetError = 253;
constexpr uint8_t kByteTargetTrue = 254;
constexpr uint8_t kByteTargetFalse = 255;

uint16_t WidenByteTarget(uint8_t target)
{
    switch (target) {
    case kByteTargetError:
        return kQVTargetError;
    case kByteTargetTrue:
        return kQVTargetTrue;
    case kByteTargetFalse:
        return kQVTargetFalse;
    default:
        return target;
    }
}

// The format code the node layouts are chosen by: a positive word is the
// node count of a tree without a header; 1 stands for the oldest layout,
// every other positive word for the newest.
int32_t NodeLayoutCode(int32_t formatCode)
{
    if (formatCode == kTreeFormatOldestPositive) {
        return kTreeFormat8000;
    }
    return formatCode;
}

bool HasByteTargets(int32_t layoutCode)
{
    return layoutCode <= kTreeFormat8006;
}

} // namespace

// ---- Nodes -----------------------------------------------------------------------------

cQVBehaviorNode::cQVBehaviorNode()
    : mOpcode(0), mTrueTarget(0), mFalseTarget(0), mOperands(NewOperandRecord(0))
{
}

cQVBehaviorNode::~cQVBehaviorNode() = default;

int16_t cQVBehaviorNode::GetOpcode()
{
    return static_cast<int16_t>(mOpcode & ~kQVBreakpointMark);
}

void cQVBehaviorNode::SetOpcode(int16_t opcode)
{
    const uint16_t mark = static_cast<uint16_t>(mOpcode) & kQVBreakpointMark;
    mOpcode = opcode;
    mOperands = NewOperandRecord(GetOpcode());
    mOpcode = static_cast<int16_t>((static_cast<uint16_t>(mOpcode) & ~kQVBreakpointMark) | mark);
}

int16_t cQVBehaviorNode::GetOperand(int32_t index)
{
    return mOperands->GetWord(index);
}

void cQVBehaviorNode::SetOperand(int32_t index, int16_t value)
{
    mOperands->SetWord(index, value);
}

XPrimParam cQVBehaviorNode::GetOperands()
{
    return XPrimParam(*mOperands);
}

void cQVBehaviorNode::SetOperands(const XPrimParam& operands)
{
    mOperands->CopyOperands(operands);
}

bool cQVBehaviorNode::IsBreakpoint()
{
    return (static_cast<uint16_t>(mOpcode) & kQVBreakpointMark) != 0;
}

void cQVBehaviorNode::SetBreakpoint(bool set)
{
    const uint16_t opcode = static_cast<uint16_t>(mOpcode) & ~kQVBreakpointMark;
    mOpcode = static_cast<int16_t>(set ? opcode | kQVBreakpointMark : opcode);
}

bool cQVBehaviorNode::Write(cIYXOStream& stream)
{
    stream.SetSint16(mOpcode);
    stream.SetUint16(mTrueTarget);
    stream.SetUint16(mFalseTarget);
    mOperands->Write(stream);
    return !stream.HasError();
}

bool cQVBehaviorNode::Read(cIYXIStream& stream, int32_t formatCode)
{
    const int32_t layoutCode = NodeLayoutCode(formatCode);
    stream.GetSint16(mOpcode);
    if (HasByteTargets(layoutCode)) {
        uint8_t trueTarget = 0;
        uint8_t falseTarget = 0;
        stream.GetUint8(trueTarget);
        stream.GetUint8(falseTarget);
        mTrueTarget = WidenByteTarget(trueTarget);
        mFalseTarget = WidenByteTarget(falseTarget);
    } else {
        stream.GetUint16(mTrueTarget);
        stream.GetUint16(mFalseTarget);
    }
    // The record's class follows the opcode alone, never the breakpoint
    // mark stored with it.
    mOperands = NewOperandRecord(GetOpcode());
    // The oldest layouts carry four words and no version: the record's own
    // read fills the rest with 0 and brings the words up from version 0.
    mOperands->Read(stream, layoutCode);
    return !stream.HasError();
}

// ---- Trees -----------------------------------------------------------------------------

cQVBehaviorTree::cQVBehaviorTree()
    : mFormat(0),
      mNodeCount(0),
      mTreeType(0),
      mArgCount(0),
      mLocalCount(0),
      mFlags(0),
      mCacheMask(0),
      mVersion(kQVNewBehaviorTreeVersion)
{
}

cQVBehaviorTree::~cQVBehaviorTree() = default;

bool cQVBehaviorTree::Write(cIYXOStream& stream)
{
    char name[kTreeNameBytes] = {};
    std::memcpy(name, mName.data(), std::min<size_t>(mName.size(), kTreeNameBytes));
    stream.SetVoid(name, kTreeNameBytes);
    stream.SetSint16(kQVBehaviorTreeFormat);
    stream.SetSint16(mNodeCount);
    stream.SetUint8(mTreeType);
    stream.SetUint8(mArgCount);
    stream.SetUint8(mLocalCount);
    stream.SetUint8(mFlags);
    stream.SetSint32(mVersion);
    stream.SetUint8(mCacheMask);
    for (const cJBAutoRefCount<cQVBehaviorNode>& node : mNodes) {
        if (stream.HasError()) {
            break;
        }
        node->Write(stream);
    }
    return !stream.HasError();
}

bool cQVBehaviorTree::Read(cIYXIStream& stream)
{
    mNodes.clear();
    mNodeCount = 0;
    char name[kTreeNameBytes] = {};
    stream.GetVoid(name, kTreeNameBytes);
    mName.assign(name, strnlen(name, kTreeNameBytes));
    stream.GetSint16(mFormat);
    if (stream.HasError() || !ReadHeader(stream)) {
        return false;
    }
    ReadNodes(stream, mNodeCount);
    return !stream.HasError();
}

bool cQVBehaviorTree::ReadHeader(cIYXIStream& stream)
{
    if (mFormat > 0) {
        mNodeCount = mFormat;
        mTreeType = 0;
        mArgCount = 4;
        mLocalCount = 4;
        mCacheMask = 0;
        mFlags = 0;
        mVersion = 0;
        return true;
    }
    stream.GetSint16(mNodeCount);
    stream.GetUint8(mTreeType);
    stream.GetUint8(mArgCount);
    stream.GetUint8(mLocalCount);
    stream.GetUint8(mFlags);
    stream.GetSint32(mVersion);
    mCacheMask = 0;
    if (mFormat >= kTreeFormat8009) {
        stream.GetUint8(mCacheMask);
    }
    if (mFormat < kTreeFormat8008) {
        mFlags = 0;
    }
    mFlags &= static_cast<uint8_t>(~kQVTreeFlagsComputed);
    // A negative count is damage, not an empty tree.
    if (stream.HasError() || mNodeCount < 0) {
        mNodeCount = 0;
        return false;
    }
    return true;
}

void cQVBehaviorTree::ReadNodes(cIYXIStream& stream, int32_t nodeCount)
{
    // Nothing is reserved ahead from the stored count: nodes are appended
    // one at a time while the bytes last.
    for (int32_t index = 0; index < nodeCount && !stream.HasError(); ++index) {
        cJBAutoRefCount<cQVBehaviorNode> node(new cQVBehaviorNode());
        mNodes.push_back(node);
        node->Read(stream, mFormat);
    }
    mNodeCount = static_cast<int16_t>(mNodes.size());
}

uint8_t cQVBehaviorTree::GetArgCount()
{
    if (mFormat == kTreeFormat8000) {
        return 8;
    }
    if (mFormat == kTreeFormat8001) {
        return std::min<uint8_t>(mArgCount, 4);
    }
    return mArgCount;
}

uint8_t cQVBehaviorTree::GetLocalCount()
{
    if (mFormat == kTreeFormat8000) {
        return 0;
    }
    if (mFormat == kTreeFormat8001) {
        return std::min<uint8_t>(mLocalCount, 4);
    }
    return mLocalCount;
}

cIQVBehaviorNode* cQVBehaviorTree::GetNode(uint32_t index)
{
    return index < mNodes.size() ? static_cast<cIQVBehaviorNode*>(mNodes[index]) : nullptr;
}

bool cQVBehaviorTree::AddNode(int16_t opcode, uint16_t trueTarget, uint16_t falseTarget, const XPrimParam& operands)
{
    if (mNodes.size() >= kMostTreeNodes) {
        return false;
    }
    cJBAutoRefCount<cQVBehaviorNode> node(new cQVBehaviorNode());
    node->SetOpcode(opcode);
    node->SetTrueTarget(trueTarget);
    node->SetFalseTarget(falseTarget);
    node->SetOperands(operands);
    mNodes.push_back(node);
    mNodeCount = static_cast<int16_t>(mNodes.size());
    return true;
}

int16_t cQVBehaviorTree::RemoveAllNodes()
{
    mNodes.clear();
    mNodeCount = 0;
    return mNodeCount;
}

bool cQVBehaviorTree::IsNodeTarget(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= mNodes.size()) {
        return false;
    }
    for (size_t other = 0; other < mNodes.size(); ++other) {
        if (other == static_cast<size_t>(index)) {
            continue;
        }
        if (mNodes[other]->GetTrueTarget() == index || mNodes[other]->GetFalseTarget() == index) {
            return true;
        }
    }
    return false;
}

bool cQVBehaviorTree::HasTrueExitOnly(int32_t index)
{
    cIQVBehaviorNode* const node = GetNode(static_cast<uint32_t>(index));
    if (!node) {
        return true;
    }
    if (node->GetOpcode() < kQVFirstTreeCall) {
        // Without a describer nothing says the false exit is never taken.
        return mDescriber && mDescriber->PrimitiveHasTrueExitOnly(node);
    }
    for (const cJBAutoRefCount<cQVBehaviorNode>& other : mNodes) {
        if (other->GetTrueTarget() == kQVTargetFalse || other->GetFalseTarget() == kQVTargetFalse) {
            return false;
        }
    }
    return true;
}

int16_t cQVBehaviorTree::CopyTo(cIQVBehaviorTree* tree)
{
    if (!tree) {
        return mNodeCount;
    }
    tree->RemoveAllNodes();
    tree->SetFormat(mFormat);
    tree->SetTreeType(mTreeType);
    tree->SetArgCount(mArgCount);
    tree->SetLocalCount(mLocalCount);
    tree->SetFlags(static_cast<uint8_t>(mFlags & ~kQVTreeFlagsComputed));
    tree->SetCacheMask(mCacheMask);
    tree->SetVersion(mVersion);
    for (const cJBAutoRefCount<cQVBehaviorNode>& node : mNodes) {
        tree->AddNode(node->GetOpcode(), node->GetTrueTarget(), node->GetFalseTarget(), node->GetOperands());
    }
    return mNodeCount;
}

void cQVBehaviorTree::GetName(cIYXString& out)
{
    out.FromChar(mName.c_str());
}

void cQVBehaviorTree::SetName(const char* name)
{
    mName = name ? name : "";
}

namespace {

bool ExpressionSetsResultA(const XPrimParam& operands)
{
    const uint8_t operation = operands.GetByte(6);
    const uint8_t owner = operands.GetByte(5);
    const bool operationCounts = operation == 12 || operation == 28 || operation == 29;
    const bool ownerCounts = (owner >= 3 && owner <= 7) || (owner >= 9 && owner <= 13) || (owner >= 17 && owner <= 21);
    return operationCounts && ownerCounts;
}

} // namespace

uint8_t cQVBehaviorTree::ComputeFlags(cIQVBehavior* finder)
{
    constexpr uint8_t kResults = kQVTreeFlagsResultA | kQVTreeFlagsResultB;
    // Marked computed before any called tree is looked at, so that a cycle
    // of calls ends.
    mFlags = static_cast<uint8_t>((mFlags & 0xF8) | kQVTreeFlagsComputed);
    // The list is copied: a called tree may be this one.
    const std::vector<cJBAutoRefCount<cQVBehaviorNode>> nodes = mNodes;
    for (const cJBAutoRefCount<cQVBehaviorNode>& node : nodes) {
        if ((mFlags & kResults) == kResults) {
            break;
        }
        const int16_t opcode = node->GetOpcode();
        switch (opcode) {
        case 2:
            if (ExpressionSetsResultA(*node->GetOperandRecord())) {
                mFlags |= kQVTreeFlagsResultA;
            }
            break;
        case 126:
            mFlags |= kQVTreeFlagsResultA;
            break;
        case 20:
        case 28:
            mFlags |= kResults;
            break;
        case 50:
            mFlags |= kQVTreeFlagsResultB;
            break;
        default:
            if (opcode >= kQVFirstTreeCall && finder) {
                const cJBAutoRefCount<cIQVBehaviorTree> called(finder->FindTree(opcode));
                if (called) {
                    if ((called->GetFlags() & kQVTreeFlagsComputed) == 0) {
                        called->ComputeFlags(finder);
                    }
                    mFlags |= called->GetFlags() & kResults;
                }
            }
            break;
        }
    }
    return mFlags & kResults;
}

bool cQVBehaviorTree::IsNodeIndex(uint16_t target, uint16_t self) const
{
    // A target at or beyond the node count is an exit, whatever its value.
    return target < mNodes.size() && target != self;
}

std::vector<int32_t> cQVBehaviorTree::RecordDepths() const
{
    std::vector<int32_t> depths(mNodes.size(), INT_MAX);
    std::vector<bool> taken(mNodes.size(), false);
    std::vector<std::pair<uint16_t, int32_t>> stack;
    if (!mNodes.empty()) {
        stack.emplace_back(0, 0);
    }
    while (!stack.empty() && stack.size() <= kMostWalkEntries) {
        const std::pair<uint16_t, int32_t> entry = stack.back();
        stack.pop_back();
        const uint16_t node = entry.first;
        const int32_t depth = entry.second;
        if (taken[node]) {
            depths[node] = std::min(depths[node], depth);
            continue;
        }
        taken[node] = true;
        depths[node] = depth;
        const uint16_t trueTarget = mNodes[node]->GetTrueTarget();
        const uint16_t falseTarget = mNodes[node]->GetFalseTarget();
        if (IsNodeIndex(falseTarget, node) && falseTarget != trueTarget) {
            stack.emplace_back(falseTarget, depth + 1);
        }
        if (IsNodeIndex(trueTarget, node)) {
            stack.emplace_back(trueTarget, depth + 1);
        }
    }
    return depths;
}

void cQVBehaviorTree::WalkGraph(cQVTreeGraphVisitor& visitor)
{
    visitor.Start();
    const std::vector<int32_t> depths = RecordDepths();
    std::vector<bool> visited(mNodes.size(), false);
    struct cWalkEntry {
        uint16_t mNode;
        uint16_t mParent;
        int32_t mDepth;
    };
    std::vector<cWalkEntry> stack;
    if (!mNodes.empty()) {
        stack.push_back({0, 0xFFFF, 0});
    }
    while (!stack.empty() && stack.size() <= kMostWalkEntries) {
        const cWalkEntry entry = stack.back();
        stack.pop_back();
        const uint16_t node = entry.mNode;
        visited[node] = true;
        if (depths[node] < entry.mDepth) {
            const int32_t parentDepth = entry.mParent < depths.size() ? depths[entry.mParent] : 0;
            visitor.BackEdge(entry.mParent, parentDepth, node, depths[node]);
            continue;
        }
        const uint16_t trueTarget = mNodes[node]->GetTrueTarget();
        const uint16_t falseTarget = mNodes[node]->GetFalseTarget();
        if (IsNodeIndex(falseTarget, node) && falseTarget != trueTarget) {
            stack.push_back({falseTarget, node, entry.mDepth + 1});
        }
        if (IsNodeIndex(trueTarget, node)) {
            stack.push_back({trueTarget, node, entry.mDepth + 1});
        }
        visitor.VisitNode(node, trueTarget, falseTarget);
    }
    for (size_t node = 1; node < mNodes.size(); ++node) {
        if (!visited[node]) {
            visitor.Unvisited(static_cast<uint16_t>(node));
        }
    }
    visitor.End();
}

bool cQVBehaviorTree::SetKey(const cYXPersistResourceKey& key)
{
    mKey = key;
    return true;
}

bool cQVBehaviorTree::SetType(uint32_t type)
{
    mKey.mType = type;
    return true;
}

bool cQVBehaviorTree::SetGroup(uint32_t group)
{
    mKey.mGroup = group;
    return true;
}

bool cQVBehaviorTree::SetInstance(uint32_t instance)
{
    mKey.mInstance = instance;
    return true;
}
