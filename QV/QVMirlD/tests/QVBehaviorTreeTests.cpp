#include "QV/QVMirlD/QVBehavior.h"
#include "QV/QVMirlD/QVMarloLanguage.h"
#include "QV/QVMirlD/QVBehaviorConstants.h"
#include "QV/QVMirlD/QVBehaviorTree.h"
#include "QV/QVMirlD/QVTreeProperties.h"
#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <typeinfo>

using nQVMirlTest::cByteIStream;
using nQVMirlTest::cByteOStream;
using nQVMirlTest::tBytes;

namespace {

void AppendName(tBytes& bytes, const std::string& name)
{
    tBytes field(64, 0);
    std::copy(name.begin(), name.end(), field.begin());
    bytes.insert(bytes.end(), field.begin(), field.end());
}

void AppendWord(tBytes& bytes, uint16_t word)
{
    bytes.push_back(static_cast<uint8_t>(word & 0xFF));
    bytes.push_back(static_cast<uint8_t>(word >> 8));
}

// A tree header of a format that has one: name, format word, node count,
// type, arguments, locals, flags, version, and the mask from 0x8009 on.
tBytes TreeHeader(uint16_t format, int16_t nodeCount, uint8_t args, uint8_t locals, uint8_t flags, uint8_t mask = 0)
{
    tBytes bytes;
    AppendName(bytes, "tree");
    AppendWord(bytes, format);
    AppendWord(bytes, static_cast<uint16_t>(nodeCount));
    bytes.insert(bytes.end(), {0, args, locals, flags, 7, 0, 0, 0});
    if (format >= 0x8009) {
        bytes.push_back(mask);
    }
    return bytes;
}

// A node of the newest layout with every operand word set to one value.
void AppendNode(tBytes& bytes, uint16_t opcode, uint16_t trueTarget, uint16_t falseTarget, uint16_t word = 0)
{
    AppendWord(bytes, opcode);
    AppendWord(bytes, trueTarget);
    AppendWord(bytes, falseTarget);
    bytes.push_back(0);
    for (int index = 0; index < 8; ++index) {
        AppendWord(bytes, word);
    }
}

// The record's dynamic class.
const std::type_info& OperandClassOf(const XPrimParam& record)
{
    return typeid(record);
}

cJBAutoRefCount<cQVBehaviorTree> ReadTree(const tBytes& bytes, bool* read = nullptr)
{
    cJBAutoRefCount<cQVBehaviorTree> tree(new cQVBehaviorTree());
    cByteIStream in(bytes);
    const bool answer = tree->Read(in);
    if (read) {
        *read = answer;
    }
    return tree;
}

tBytes WrittenBytes(cQVBehaviorTree& tree)
{
    cByteOStream out;
    EXPECT_TRUE(tree.Write(out));
    return out.mBytes;
}

std::string TreeName(cIQVBehaviorTree& tree)
{
    cJBString name;
    tree.GetName(name);
    return name.ToChar();
}

// A finder over trees the test registers by id.
class cTestFinder : public cQVBehavior {
public:
    cIQVBehaviorTree* FindTree(int16_t id) override
    {
        ++mLookups;
        const auto found = mTrees.find(id);
        return found == mTrees.end() ? nullptr : static_cast<cIQVBehaviorTree*>(found->second);
    }

    std::map<int16_t, cJBAutoRefCount<cQVBehaviorTree>> mTrees;
    int mLookups = 0;
};

class cTestDescriber : public cMarloLanguage {
public:
    bool PrimitiveHasTrueExitOnly(cIQVBehaviorNode* node) override { return node->GetOperand(0) == 1; }
};

class cRecordingVisitor : public cQVTreeGraphVisitor {
public:
    void Start() override { mCalls += "start;"; }
    void VisitNode(uint16_t node, uint16_t trueTarget, uint16_t falseTarget) override
    {
        mCalls += "node " + std::to_string(node) + " " + std::to_string(trueTarget) + " " +
                  std::to_string(falseTarget) + ";";
    }
    void BackEdge(uint16_t fromNode, int32_t fromDepth, uint16_t toNode, int32_t toDepth) override
    {
        mCalls += "edge " + std::to_string(fromNode) + "@" + std::to_string(fromDepth) + " " +
                  std::to_string(toNode) + "@" + std::to_string(toDepth) + ";";
    }
    void Unvisited(uint16_t node) override { mCalls += "unvisited " + std::to_string(node) + ";"; }
    void End() override { mCalls += "end"; }

    std::string mCalls;
};

} // namespace

TEST(BehaviorTree, ANewTreeWritesTheNewestFormat)
{
    cJBAutoRefCount<cQVBehaviorTree> tree(new cQVBehaviorTree());
    tree->SetName("t");
    XPrimParam operands;
    for (int16_t index = 0; index < 8; ++index) {
        operands.SetWord(index, static_cast<int16_t>(index + 1));
    }
    ASSERT_TRUE(tree->AddNode(2, kQVTargetTrue, kQVTargetFalse, operands));

    tBytes expected;
    AppendName(expected, "t");
    expected.insert(expected.end(), {0x09, 0x80, 0x01, 0x00, 0, 0, 0, 0, 0x09, 0x80, 0xFF, 0xFF, 0x00});
    expected.insert(expected.end(), {0x02, 0x00, 0xFD, 0xFF, 0xFE, 0xFF, 0x00, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0,
                                     7, 0, 8, 0});
    ASSERT_EQ(expected.size(), 100u);
    EXPECT_EQ(WrittenBytes(*tree), expected);
}

TEST(BehaviorTree, AnOlderFormatReadsAndIsWrittenInTheNewest)
{
    tBytes bytes = TreeHeader(0x8003, 1, 2, 1, 0xFF);
    bytes.insert(bytes.end(), {0x6D, 0x00, 0xFE, 0xFD});
    for (int index = 0; index < 8; ++index) {
        AppendWord(bytes, 0xFFFF);
    }
    ASSERT_EQ(bytes.size(), 96u);

    bool read = false;
    const cJBAutoRefCount<cQVBehaviorTree> tree = ReadTree(bytes, &read);
    ASSERT_TRUE(read);
    EXPECT_EQ(TreeName(*tree), "tree");
    EXPECT_EQ(tree->GetFlags(), 0);
    EXPECT_EQ(tree->GetArgCount(), 2);
    EXPECT_EQ(tree->GetLocalCount(), 1);
    EXPECT_EQ(tree->GetVersion(), 7);
    ASSERT_EQ(tree->GetNodeCount(), 1);
    cIQVBehaviorNode* const node = tree->GetNode(0);
    EXPECT_EQ(node->GetTrueTarget(), kQVTargetTrue);
    EXPECT_EQ(node->GetFalseTarget(), kQVTargetError);
    XPrimParam* const record = node->GetOperandRecord();
    EXPECT_EQ(OperandClassOf(*record), typeid(MaterialChangeParam));
    EXPECT_EQ(record->GetStoredVersion(), 3);
    EXPECT_EQ(record->GetByte(13), 0xE3);

    const tBytes written = WrittenBytes(*tree);
    ASSERT_EQ(written.size(), 100u);
    EXPECT_EQ(written[64], 0x09);
    EXPECT_EQ(written[65], 0x80);
    const tBytes nodeStart(written.begin() + 77, written.begin() + 84);
    EXPECT_EQ(nodeStart, (tBytes{0x6D, 0x00, 0xFD, 0xFF, 0xFC, 0xFF, 0x03}));
    EXPECT_EQ(static_cast<uint16_t>(node->GetOperand(6)), 0xE3FF);

    const cJBAutoRefCount<cQVBehaviorTree> again = ReadTree(written, &read);
    ASSERT_TRUE(read);
    EXPECT_EQ(WrittenBytes(*again), written);
    EXPECT_EQ(again->GetNode(0)->GetOperandRecord()->GetStoredVersion(), 3);
    EXPECT_EQ(again->GetNode(0)->GetOperand(6), node->GetOperand(6));
}

TEST(BehaviorTree, TheHeaderFollowsTheFormatWord)
{
    struct {
        const char* what;
        uint16_t format;
        uint8_t args, locals, flags, mask;
        uint8_t expectedArgs, expectedLocals, expectedFlags, expectedMask;
    } const cases[] = {
        {"0x8000 has eight arguments and no locals", 0x8000, 2, 3, 0, 0, 8, 0, 0, 0},
        {"0x8001 caps both counts at 4", 0x8001, 6, 5, 0, 0, 4, 4, 0, 0},
        {"0x8002 keeps the stored counts", 0x8002, 6, 5, 0, 0, 6, 5, 0, 0},
        {"0x8007 reads flags as 0", 0x8007, 1, 1, 0xFF, 0, 1, 1, 0, 0},
        {"0x8008 keeps flags but bit 0", 0x8008, 1, 1, 0xFF, 0, 1, 1, 0xFE, 0},
        {"0x8009 reads the cache mask", 0x8009, 1, 1, 0x0B, 0x81, 1, 1, 0x0A, 0x81},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        bool read = false;
        const cJBAutoRefCount<cQVBehaviorTree> tree =
            ReadTree(TreeHeader(testCase.format, 0, testCase.args, testCase.locals, testCase.flags, testCase.mask),
                     &read);
        EXPECT_TRUE(read);
        EXPECT_EQ(tree->GetArgCount(), testCase.expectedArgs);
        EXPECT_EQ(tree->GetLocalCount(), testCase.expectedLocals);
        EXPECT_EQ(tree->GetFlags(), testCase.expectedFlags);
        EXPECT_EQ(tree->GetCacheMask(), testCase.expectedMask);
    }

    // A positive word is the node count of a tree without a header.
    tBytes headerless;
    AppendName(headerless, "old");
    AppendWord(headerless, 2);
    AppendNode(headerless, 1, 1, kQVTargetFalse, 9);
    AppendNode(headerless, 0, kQVTargetTrue, kQVTargetFalse);
    bool read = false;
    const cJBAutoRefCount<cQVBehaviorTree> tree = ReadTree(headerless, &read);
    EXPECT_TRUE(read);
    EXPECT_EQ(tree->GetNodeCount(), 2);
    EXPECT_EQ(tree->GetArgCount(), 4);
    EXPECT_EQ(tree->GetLocalCount(), 4);
    EXPECT_EQ(tree->GetVersion(), 0);
    EXPECT_EQ(tree->GetNode(0)->GetOperand(7), 9);
}

TEST(BehaviorTree, ByteTargetsAndTheBreakpointMark)
{
    // Format 0x8000: four words, byte targets.
    tBytes bytes = TreeHeader(0x8000, 2, 0, 0, 0);
    bytes.insert(bytes.end(), {0x6E, 0x80, 0x01, 0xFF, 0xF9, 0xFF, 0, 0, 0xF9, 0xFF, 0, 0});
    bytes.insert(bytes.end(), {0x2C, 0x01, 0xFE, 0xFD, 1, 0, 2, 0, 3, 0, 4, 0});
    bool read = false;
    const cJBAutoRefCount<cQVBehaviorTree> tree = ReadTree(bytes, &read);
    ASSERT_TRUE(read);
    cIQVBehaviorNode* const marked = tree->GetNode(0);
    EXPECT_TRUE(marked->IsBreakpoint());
    EXPECT_EQ(marked->GetOpcode(), 110);
    EXPECT_EQ(OperandClassOf(*marked->GetOperandRecord()), typeid(LookAtParam));
    EXPECT_EQ(marked->GetOperandRecord()->GetByte(4), 0xFD);
    EXPECT_EQ(marked->GetOperandRecord()->GetByte(15), 0x02);
    EXPECT_EQ(marked->GetTrueTarget(), 1);
    EXPECT_EQ(marked->GetFalseTarget(), kQVTargetFalse);
    cIQVBehaviorNode* const call = tree->GetNode(1);
    EXPECT_EQ(call->GetOpcode(), 300);
    EXPECT_EQ(OperandClassOf(*call->GetOperandRecord()), typeid(RunPrivateTreeParam));
    EXPECT_EQ(call->GetTrueTarget(), kQVTargetTrue);
    EXPECT_EQ(call->GetFalseTarget(), kQVTargetError);
    EXPECT_EQ(call->GetOperand(3), 4);
    EXPECT_EQ(call->GetOperand(4), 0);

    // A new opcode makes a record of its class and keeps the mark.
    marked->SetOpcode(109);
    EXPECT_TRUE(marked->IsBreakpoint());
    EXPECT_EQ(marked->GetOpcode(), 109);
    EXPECT_EQ(OperandClassOf(*marked->GetOperandRecord()), typeid(MaterialChangeParam));
    marked->SetBreakpoint(false);
    EXPECT_EQ(static_cast<uint16_t>(*marked->GetOpcodeAddress()), 109);
}

TEST(BehaviorTree, DamagedTreesFailTheRead)
{
    bool read = true;
    const cJBAutoRefCount<cQVBehaviorTree> negative = ReadTree(TreeHeader(0x8009, -1, 0, 0, 0), &read);
    EXPECT_FALSE(read);
    EXPECT_EQ(negative->GetNodeCount(), 0);

    // A count far beyond the bytes: the nodes read so far stay, the one
    // whose read failed among them.
    tBytes cut = TreeHeader(0x8009, 32767, 0, 0, 0);
    AppendNode(cut, 2, 1, 1);
    AppendNode(cut, 2, 0, 0);
    cut.resize(cut.size() - 5);
    const cJBAutoRefCount<cQVBehaviorTree> truncated = ReadTree(cut, &read);
    EXPECT_FALSE(read);
    EXPECT_EQ(truncated->GetNodeCount(), 2);

    const cJBAutoRefCount<cQVBehaviorTree> headerOnly = ReadTree(tBytes(60, 0), &read);
    EXPECT_FALSE(read);
}

TEST(BehaviorTree, NodeListEditsAndQuestions)
{
    cJBAutoRefCount<cQVBehaviorTree> tree(new cQVBehaviorTree());
    const XPrimParam none;
    XPrimParam trueOnly;
    trueOnly.SetWord(0, 1);
    tree->AddNode(2, 1, 2, trueOnly);
    tree->AddNode(2, 2, kQVTargetTrue, none);
    tree->AddNode(300, kQVTargetTrue, kQVTargetTrue, none);
    EXPECT_EQ(tree->GetNode(3), nullptr);

    EXPECT_FALSE(tree->IsNodeTarget(0));
    EXPECT_TRUE(tree->IsNodeTarget(1));
    EXPECT_TRUE(tree->IsNodeTarget(2));
    EXPECT_FALSE(tree->IsNodeTarget(3));
    EXPECT_FALSE(tree->IsNodeTarget(-1));

    // Primitives ask the describer; a tree call looks for a false return.
    EXPECT_FALSE(tree->HasTrueExitOnly(0));
    cJBAutoRefCount<cTestDescriber> describer(new cTestDescriber());
    tree->SetDescriber(describer);
    EXPECT_TRUE(tree->HasTrueExitOnly(0));
    EXPECT_FALSE(tree->HasTrueExitOnly(1));
    EXPECT_TRUE(tree->HasTrueExitOnly(2));
    EXPECT_TRUE(tree->HasTrueExitOnly(9));
    tree->GetNode(1)->SetFalseTarget(kQVTargetFalse);
    EXPECT_FALSE(tree->HasTrueExitOnly(2));

    // A copy takes the raw header and every node without its mark.
    tree->SetFormat(static_cast<int16_t>(0x8001));
    tree->SetArgCount(6);
    tree->SetFlags(0x0F);
    tree->GetNode(2)->SetBreakpoint(true);
    cJBAutoRefCount<cQVBehaviorTree> copy(new cQVBehaviorTree());
    copy->AddNode(0, 0, 0, none);
    EXPECT_EQ(tree->CopyTo(copy), 3);
    EXPECT_EQ(copy->GetFormat(), static_cast<int16_t>(0x8001));
    EXPECT_EQ(copy->GetArgCount(), 4);
    EXPECT_EQ(copy->GetFlags(), 0x0E);
    ASSERT_EQ(copy->GetNodeCount(), 3);
    EXPECT_FALSE(copy->GetNode(2)->IsBreakpoint());
    EXPECT_EQ(copy->GetNode(2)->GetOpcode(), 300);
    EXPECT_EQ(copy->GetNode(0)->GetOperand(0), 1);
    copy->SetFormat(0);
    EXPECT_EQ(copy->GetArgCount(), 6);

    EXPECT_EQ(tree->RemoveAllNodes(), 0);
    EXPECT_EQ(tree->GetNodeCount(), 0);
}

TEST(BehaviorTree, AddNodeRefusesTheNodeBeyondTheLimit)
{
    cJBAutoRefCount<cQVBehaviorTree> tree(new cQVBehaviorTree());
    const XPrimParam none;
    for (int index = 0; index < 65531; ++index) {
        ASSERT_TRUE(tree->AddNode(0, 0, 0, none));
    }
    EXPECT_FALSE(tree->AddNode(0, 0, 0, none));
}

TEST(BehaviorTree, ComputeFlagsFollowsPrimitivesAndCalls)
{
    const XPrimParam none;
    XPrimParam expression;
    expression.SetByte(5, 9);
    expression.SetByte(6, 28);
    XPrimParam otherExpression;
    otherExpression.SetByte(5, 8);
    otherExpression.SetByte(6, 28);
    struct {
        int16_t opcode;
        const XPrimParam& operands;
        uint8_t flags;
    } const cases[] = {
        {2, expression, 0x02}, {2, otherExpression, 0x00}, {126, none, 0x02},
        {20, none, 0x06},      {28, none, 0x06},          {50, none, 0x04},
        {60, none, 0x00},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.opcode);
        cJBAutoRefCount<cQVBehaviorTree> tree(new cQVBehaviorTree());
        tree->SetFlags(0xF6);
        tree->AddNode(testCase.opcode, kQVTargetTrue, kQVTargetFalse, testCase.operands);
        EXPECT_EQ(tree->ComputeFlags(nullptr), testCase.flags);
        EXPECT_EQ(tree->GetFlags(), 0xF1 | testCase.flags);
    }

    // Two trees that call each other: the walk ends, both are computed, and
    // what one finds the other takes over.
    cJBAutoRefCount<cTestFinder> finder(new cTestFinder());
    cJBAutoRefCount<cQVBehaviorTree> first(new cQVBehaviorTree());
    cJBAutoRefCount<cQVBehaviorTree> second(new cQVBehaviorTree());
    first->AddNode(4097, kQVTargetTrue, kQVTargetFalse, none);
    second->AddNode(4096, 1, kQVTargetFalse, none);
    second->AddNode(50, kQVTargetTrue, kQVTargetFalse, none);
    finder->mTrees[4096] = first;
    finder->mTrees[4097] = second;
    EXPECT_EQ(first->ComputeFlags(finder), 0x04);
    EXPECT_EQ(first->GetFlags() & 1, 1);
    EXPECT_EQ(second->GetFlags() & 1, 1);
    EXPECT_EQ(second->GetFlags() & 6, 0x04);
    EXPECT_EQ(finder->mLookups, 2);
}

TEST(BehaviorTree, WalkGraphTellsNodesBackEdgesAndUnreachedNodes)
{
    cJBAutoRefCount<cQVBehaviorTree> tree(new cQVBehaviorTree());
    const XPrimParam none;
    tree->AddNode(0, 1, 2, none);             // 0
    tree->AddNode(0, 0, kQVTargetTrue, none); // 1: back to the entry
    tree->AddNode(0, kQVTargetTrue, kQVTargetFalse, none); // 2
    tree->AddNode(0, kQVTargetTrue, kQVTargetFalse, none); // 3: never reached
    cRecordingVisitor visitor;
    tree->WalkGraph(visitor);
    EXPECT_EQ(visitor.mCalls, "start;node 0 1 2;node 1 0 65533;edge 1@1 0@0;node 2 65533 65534;unvisited 3;end");
}

TEST(BehaviorTree, WalkGraphTreatsTargetsPastTheLastNodeAsExits)
{
    cJBAutoRefCount<cQVBehaviorTree> tree(new cQVBehaviorTree());
    const XPrimParam none;
    tree->AddNode(0, 40, 1, none);
    tree->AddNode(0, 2, 0xFFFB, none);
    tree->AddNode(0, kQVTargetTrue, 3, none);
    cRecordingVisitor visitor;
    tree->WalkGraph(visitor);
    EXPECT_EQ(visitor.mCalls, "start;node 0 40 1;node 1 2 65531;node 2 65533 3;end");
}

TEST(BehaviorTree, TheDirectorMakesEachBehaviourResourceWithItsFaces)
{
    nQVMirlTest::TestPersistSystem();
    struct {
        uint32_t classId;
        uint32_t iid;
    } const cases[] = {
        {kCLSID_cQVBehaviorTree, kIID_cIYXPersistResource},
        {kCLSID_cQVBehaviorTree, kIID_cIYXSerializable},
        {kCLSID_cQVBehaviorNode, kIID_cIQVBehaviorNode},
        {kCLSID_cQVBehaviorConstants, kIID_cIYXPersistResource},
        {kCLSID_cQVBehaviorConstants, kIID_cIQVBehaviorConstants},
        {kCLSID_cQVTreeConstants, kIID_cIQVTreeConstants},
        {kCLSID_cQVTreeProperties, kIID_cIQVTreeProperties},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.classId);
        cIYXUnknown* made = nullptr;
        ASSERT_TRUE(YXCOM()->GetClassObject(testCase.classId, testCase.iid, reinterpret_cast<void**>(&made)));
        ASSERT_NE(made, nullptr);
        made->Release();
    }
}
