#pragma once

// Behaviour trees: the programs of the object behaviour language. A tree is
// a named, numbered list of nodes; node 0 is the entry. Each node names a
// primitive (opcode 0 to 255) or another tree to call (256 and above), the
// node that follows when the step answers true and when it answers false,
// and owns an operand record of the opcode's class. Trees are resources of
// type 'BHAV' and read every stored format; they always write the newest.
//
// A target is a node index or one of three exit codes: 0xFFFC error,
// 0xFFFD return true, 0xFFFE return false. A target at or beyond the node
// count is kept as read; a walk over the nodes treats it as an exit.

#include "QV/QVMirlD/QVBehaviorServices.h"
#include "QV/QVMirlD/QVPrimParams.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr uint32_t kCLSID_cQVBehaviorTree = 0x42484156; // 'BHAV'
constexpr uint32_t kQVBehaviorTreeType = 0x42484156;
constexpr uint32_t kIID_cIQVBehaviorTree = 0x5b267c7c;
constexpr uint32_t kCLSID_cQVBehaviorNode = 0xeb54985f;
constexpr uint32_t kIID_cIQVBehaviorNode = 0x1b2497eb;

// The exit codes a target may hold in place of a node index.
constexpr uint16_t kQVTargetError = 0xFFFC;
constexpr uint16_t kQVTargetTrue = 0xFFFD;
constexpr uint16_t kQVTargetFalse = 0xFFFE;

// The format word every tree is written with, and the tree version of a new
// tree.
constexpr int16_t kQVBehaviorTreeFormat = static_cast<int16_t>(0x8009);
constexpr int32_t kQVNewBehaviorTreeVersion = static_cast<int32_t>(0xFFFF8009);
// The opcode word's breakpoint mark, and the first opcode that calls a tree.
constexpr uint16_t kQVBreakpointMark = 0x8000;
constexpr int16_t kQVFirstTreeCall = 256;

// The flag bits of a tree.
constexpr uint8_t kQVTreeFlagsComputed = 0x01;
constexpr uint8_t kQVTreeFlagsResultA = 0x02;
constexpr uint8_t kQVTreeFlagsResultB = 0x04;
constexpr uint8_t kQVTreeFlagsCacheable = 0x08;
constexpr uint8_t kQVTreeFlagsCacheWithoutStackObject = 0x10;

class cIQVBehaviorNode : public cIYXUnknown {
public:
    // The opcode word without its breakpoint mark.
    virtual int16_t GetOpcode() = 0;
    virtual int16_t* GetOpcodeAddress() = 0;
    // Stores the opcode, makes a new operand record of its class and puts
    // back the breakpoint mark the node had.
    virtual void SetOpcode(int16_t opcode) = 0;
    virtual uint16_t GetTrueTarget() = 0;
    virtual uint16_t* GetTrueTargetAddress() = 0;
    virtual uint16_t GetFalseTarget() = 0;
    virtual uint16_t* GetFalseTargetAddress() = 0;
    virtual void SetTrueTarget(uint16_t target) = 0;
    virtual void SetFalseTarget(uint16_t target) = 0;
    // Always 8.
    virtual int32_t GetOperandCount() = 0;
    // Word i as a signed value; 0 outside 0 to 7.
    virtual int16_t GetOperand(int32_t index) = 0;
    // Ignored outside 0 to 7.
    virtual void SetOperand(int32_t index, int16_t value) = 0;
    // A copy of the words and the operand version.
    virtual XPrimParam GetOperands() = 0;
    virtual XPrimParam* GetOperandRecord() = 0;
    // The other record's words and version; the node's record class stays.
    virtual void SetOperands(const XPrimParam& operands) = 0;
    virtual bool IsBreakpoint() = 0;
    virtual void SetBreakpoint(bool set) = 0;
    // Opcode word as held, both targets as u16, then the operand record.
    virtual bool Write(cIYXOStream& stream) = 0;
    // The node layout of the tree's format code.
    virtual bool Read(cIYXIStream& stream, int32_t formatCode) = 0;
    virtual uint32_t GetClassID() = 0;

protected:
    ~cIQVBehaviorNode() = default;
};

JB_INTERFACE_ID(cIQVBehaviorNode);

// What WalkGraph tells, in order: Start; one VisitNode per node placed; one
// BackEdge per edge that leads to a node already placed at a smaller depth;
// one Unvisited per node from 1 on that the walk never reached; End.
class cQVTreeGraphVisitor {
public:
    virtual void Start() = 0;
    virtual void VisitNode(uint16_t node, uint16_t trueTarget, uint16_t falseTarget) = 0;
    virtual void BackEdge(uint16_t fromNode, int32_t fromDepth, uint16_t toNode, int32_t toDepth) = 0;
    virtual void Unvisited(uint16_t node) = 0;
    virtual void End() = 0;

protected:
    ~cQVTreeGraphVisitor() = default;
};

class cIQVBehaviorTree : public cIYXSerializable {
public:
    virtual int16_t GetFormat() = 0;
    virtual void SetFormat(int16_t format) = 0;
    virtual int32_t GetVersion() = 0;
    virtual void SetVersion(int32_t version) = 0;
    virtual uint8_t GetTreeType() = 0;
    virtual void SetTreeType(uint8_t type) = 0;
    // The counts the format gives: 8 arguments and 0 locals in format
    // 0x8000, at most 4 of each in 0x8001, the stored bytes otherwise. The
    // setters store the raw bytes.
    virtual uint8_t GetArgCount() = 0;
    virtual void SetArgCount(uint8_t count) = 0;
    virtual uint8_t GetLocalCount() = 0;
    virtual void SetLocalCount(uint8_t count) = 0;
    virtual uint8_t GetFlags() = 0;
    virtual void SetFlags(uint8_t flags) = 0;
    virtual uint8_t GetCacheMask() = 0;
    virtual void SetCacheMask(uint8_t mask) = 0;
    virtual int16_t GetNodeCount() = 0;
    // Null outside the list; the caller receives no reference.
    virtual cIQVBehaviorNode* GetNode(uint32_t index) = 0;
    // Appends a node with a copy of the operands; false once the tree holds
    // more than 65530 nodes.
    virtual bool AddNode(int16_t opcode, uint16_t trueTarget, uint16_t falseTarget, const XPrimParam& operands) = 0;
    // Answers the new node count, 0.
    virtual int16_t RemoveAllNodes() = 0;
    // True when another node names the index as a target.
    virtual bool IsNodeTarget(int32_t index) = 0;
    // True when the node can leave only by its true exit, as far as the
    // tree can tell: no node there, the describer's answer for a primitive,
    // for a tree call no node of this tree returning false.
    virtual bool HasTrueExitOnly(int32_t index) = 0;
    virtual cIMarloLanguage* GetDescriber() = 0;
    virtual void SetDescriber(cIMarloLanguage* describer) = 0;
    // Replaces the other tree's header and nodes with copies of this one's;
    // answers this tree's node count.
    virtual int16_t CopyTo(cIQVBehaviorTree* tree) = 0;
    virtual void GetName(cIYXString& out) = 0;
    virtual void SetName(const char* name) = 0;
    // Marks the tree computed (bit 0) and works out bits 1 and 2 from its
    // primitives and, through the finder, from the trees it calls; answers
    // flags bits 1 and 2.
    virtual uint8_t ComputeFlags(cIQVBehavior* finder) = 0;
    virtual void WalkGraph(cQVTreeGraphVisitor& visitor) = 0;

protected:
    ~cIQVBehaviorTree() = default;
};

JB_INTERFACE_ID(cIQVBehaviorTree);

class cQVBehaviorNode
    : public cJBUnknownT<cJBCountPlainT<uint16_t>, cJBFace<cIQVBehaviorNode, kIID_cIYXUnknown, kIID_cIQVBehaviorNode>> {
public:
    // Opcode 0 with its record, both targets 0.
    cQVBehaviorNode();

    int16_t GetOpcode() override;
    int16_t* GetOpcodeAddress() override { return &mOpcode; }
    void SetOpcode(int16_t opcode) override;
    uint16_t GetTrueTarget() override { return mTrueTarget; }
    uint16_t* GetTrueTargetAddress() override { return &mTrueTarget; }
    uint16_t GetFalseTarget() override { return mFalseTarget; }
    uint16_t* GetFalseTargetAddress() override { return &mFalseTarget; }
    void SetTrueTarget(uint16_t target) override { mTrueTarget = target; }
    void SetFalseTarget(uint16_t target) override { mFalseTarget = target; }
    int32_t GetOperandCount() override { return kQVOperandCount; }
    int16_t GetOperand(int32_t index) override;
    void SetOperand(int32_t index, int16_t value) override;
    XPrimParam GetOperands() override;
    XPrimParam* GetOperandRecord() override { return mOperands.get(); }
    void SetOperands(const XPrimParam& operands) override;
    bool IsBreakpoint() override;
    void SetBreakpoint(bool set) override;
    bool Write(cIYXOStream& stream) override;
    bool Read(cIYXIStream& stream, int32_t formatCode) override;
    uint32_t GetClassID() override { return kCLSID_cQVBehaviorNode; }

    ~cQVBehaviorNode() override;

private:

    int16_t mOpcode;
    uint16_t mTrueTarget;
    uint16_t mFalseTarget;
    std::unique_ptr<XPrimParam> mOperands;
};

class cQVBehaviorTree
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<cIQVBehaviorTree, kIID_cIYXUnknown, kIID_cIQVBehaviorTree, kIID_cIYXSerializable>,
                         cJBFace<cIYXPersistResource, kIID_cIYXPersistResource>> {
public:
    // Empty: format word 0, tree version 0xFFFF8009, no name.
    cQVBehaviorTree();

    bool Write(cIYXOStream& stream) override;
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override { return kCLSID_cQVBehaviorTree; }

    int16_t GetFormat() override { return mFormat; }
    void SetFormat(int16_t format) override { mFormat = format; }
    int32_t GetVersion() override { return mVersion; }
    void SetVersion(int32_t version) override { mVersion = version; }
    uint8_t GetTreeType() override { return mTreeType; }
    void SetTreeType(uint8_t type) override { mTreeType = type; }
    uint8_t GetArgCount() override;
    void SetArgCount(uint8_t count) override { mArgCount = count; }
    uint8_t GetLocalCount() override;
    void SetLocalCount(uint8_t count) override { mLocalCount = count; }
    uint8_t GetFlags() override { return mFlags; }
    void SetFlags(uint8_t flags) override { mFlags = flags; }
    uint8_t GetCacheMask() override { return mCacheMask; }
    void SetCacheMask(uint8_t mask) override { mCacheMask = mask; }
    int16_t GetNodeCount() override { return mNodeCount; }
    cIQVBehaviorNode* GetNode(uint32_t index) override;
    bool AddNode(int16_t opcode, uint16_t trueTarget, uint16_t falseTarget, const XPrimParam& operands) override;
    int16_t RemoveAllNodes() override;
    bool IsNodeTarget(int32_t index) override;
    bool HasTrueExitOnly(int32_t index) override;
    cIMarloLanguage* GetDescriber() override { return mDescriber; }
    void SetDescriber(cIMarloLanguage* describer) override { mDescriber = describer; }
    int16_t CopyTo(cIQVBehaviorTree* tree) override;
    void GetName(cIYXString& out) override;
    void SetName(const char* name) override;
    uint8_t ComputeFlags(cIQVBehavior* finder) override;
    void WalkGraph(cQVTreeGraphVisitor& visitor) override;

    // ---- The resource key.
    cYXPersistResourceKey GetKey() override { return mKey; }
    bool SetKey(const cYXPersistResourceKey& key) override;
    uint32_t GetType() override { return mKey.mType; }
    uint32_t GetGroup() override { return mKey.mGroup; }
    uint32_t GetInstance() override { return mKey.mInstance; }
    bool SetType(uint32_t type) override;
    bool SetGroup(uint32_t group) override;
    bool SetInstance(uint32_t instance) override;
    uint32_t GetRefCount() override { return RefCount(); }

    ~cQVBehaviorTree() override;

private:

    // True when the target names a node of this tree.
    bool IsNodeIndex(uint16_t target, uint16_t self) const;
    // The header fields Read takes first; false for a header that
    // cannot be a tree.
    bool ReadHeader(cIYXIStream& stream);
    void ReadNodes(cIYXIStream& stream, int32_t nodeCount);
    // First pass of WalkGraph: the smallest depth at which each node was
    // reached.
    std::vector<int32_t> RecordDepths() const;

    cYXPersistResourceKey mKey;
    int16_t mFormat;
    int16_t mNodeCount;
    uint8_t mTreeType;
    uint8_t mArgCount;
    uint8_t mLocalCount;
    uint8_t mFlags;
    uint8_t mCacheMask;
    int32_t mVersion;
    std::vector<cJBAutoRefCount<cQVBehaviorNode>> mNodes;
    std::string mName;
    cJBAutoRefCount<cIMarloLanguage> mDescriber;
};
