#pragma once

// Doubles the behaviour-thread tests share: a behaviour that maps tree ids
// to trees made in the test, a short way to build such a tree, and a thread
// whose primitives are functions the test gives per opcode.

#include "QV/QVMirlD/QVBehavior.h"
#include "QV/QVMirlD/QVBehaviorTree.h"
#include "QV/QVMirlD/QVTreeMirl.h"
#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace nQVThreadTest {

// One node: opcode, true and false targets, and operand bytes by position.
struct sNode {
    int16_t opcode;
    uint16_t trueTarget;
    uint16_t falseTarget;
    std::map<int32_t, uint8_t> bytes = {};
};

// A behaviour finder that finds the trees the test adds, in one group,
// named by their ids, from the file the test names.
class cTestBehavior : public cQVBehavior {
public:
    cIQVBehaviorTree* FindTree(int16_t id) override
    {
        const auto found = mTrees.find(id);
        return found == mTrees.end() ? nullptr : static_cast<cIQVBehaviorTree*>(found->second);
    }
    int32_t GetGroupOfTree(int16_t) override { return mGroup; }
    void GetTreeName(int16_t id, cIYXString& out) override { out.FromChar(("tree " + std::to_string(id)).c_str()); }
    bool GetFileNameOfTree(int16_t, cIYXString& out) override
    {
        out.FromChar(mOrigin.c_str());
        return !mOrigin.empty();
    }

    // Adds a tree of these nodes under the id; argument and local counts as
    // given, the newest format.
    cQVBehaviorTree& AddTree(int16_t id, const std::vector<sNode>& nodes, uint8_t args = 0, uint8_t locals = 0)
    {
        cJBAutoRefCount<cQVBehaviorTree> tree(new cQVBehaviorTree());
        tree->SetFormat(kQVBehaviorTreeFormat);
        tree->SetArgCount(args);
        tree->SetLocalCount(locals);
        for (const sNode& node : nodes) {
            XPrimParam operands;
            for (const auto& [position, value] : node.bytes) {
                operands.SetByte(position, value);
            }
            tree->AddNode(node.opcode, node.trueTarget, node.falseTarget, operands);
        }
        mTrees[id] = tree;
        return *tree;
    }

    std::map<int16_t, cJBAutoRefCount<cQVBehaviorTree>> mTrees;
    int32_t mGroup = 0x7f001234;
    std::string mOrigin;
};

// A thread whose primitives are the test's functions; an opcode without one
// answers true. Evaluated operands answer owner * 1000 + data, in order.
class cTestThread : public cQVTreeMirl {
public:
    typedef std::function<int32_t(cTestThread&, cQVTreeStackElem&, cIQVBehaviorNode&)> tPrimitive;

    int32_t RunPrimitive(cQVTreeStackElem* frame, cIQVBehaviorNode* node) override
    {
        const auto found = mPrimitives.find(node->GetOpcode());
        return found == mPrimitives.end() ? kQVPrimTrue : found->second(*this, *frame, *node);
    }
    int16_t EvaluateOperand(uint8_t owner, int16_t data, int32_t, int32_t, int32_t, int32_t, int32_t) override
    {
        mEvaluated.push_back(data);
        return static_cast<int16_t>(owner * 1000 + data);
    }
    void OnError(int16_t code) override { mErrors.push_back(code); }
    int16_t GetCacheTemp(int32_t index) override { return mTemps[index]; }
    void SetCacheTemp(int32_t index, int16_t value) override { mTemps[index] = value; }

    std::map<int16_t, tPrimitive> mPrimitives;
    std::vector<int16_t> mEvaluated;
    std::vector<int16_t> mErrors;
    int16_t mTemps[8] = {};
};

} // namespace nQVThreadTest
