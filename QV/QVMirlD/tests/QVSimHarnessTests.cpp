// The headless run of game objects over a package the test writes with the
// definition and tree writers.

#include "QV/QVMirlD/QVBehaviorTree.h"
#include "QV/QVMirlD/QVObject.h"
#include "QV/QVMirlD/QVObjectDefinition.h"
#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "QV/QVMirlD/tests/harness/QVSimHarness.h"

#include <gtest/gtest.h>

#include <string>

using nQVMirlTest::cByteOStream;

namespace {

constexpr uint32_t kHarnessTestGroup = 0x7f00bb01;
constexpr uint32_t kHarnessTestGUID = 0x0a0b0c0d;
constexpr int16_t kHarnessTestTree = 4096;

// Expression operands: left (owner, data) op right (owner, data).
XPrimParam HarnessTestExpression(uint8_t op, uint8_t leftOwner, int16_t leftData, uint8_t rightOwner,
                                 int16_t rightData)
{
    XPrimParam operands;
    operands.SetWordAt(0, static_cast<uint16_t>(leftData));
    operands.SetWordAt(2, static_cast<uint16_t>(rightData));
    operands.SetByte(5, op);
    operands.SetByte(6, leftOwner);
    operands.SetByte(7, rightOwner);
    return operands;
}

template <class tRecord>
void HarnessTestStore(cIYXPersistDBSegment& package, uint32_t type, uint32_t instance, tRecord& record)
{
    cByteOStream out;
    ASSERT_TRUE(record.Write(out));
    nQVMirlTest::Store(package, cYXPersistResourceKey(type, kHarnessTestGroup, instance, 0), out.mBytes);
}

// A package with one kind whose tree sets temp 0 to 5, multiplies it by 3
// and copies it into data 41.
cJBAutoRefCount<cIYXPersistDBSegment> HarnessTestPackage()
{
    cJBAutoRefCount<cIYXPersistDBSegment> package = nQVMirlTest::NewOpenPackage("harness.package");
    cJBAutoRefCount<cMarloObjectDefinition> definition(new cMarloObjectDefinition());
    definition->SetField(202, static_cast<int32_t>(kHarnessTestGUID));
    definition->SetField(kQVDefinitionFieldAttributeCount, 9);
    HarnessTestStore(*package, kQVObjectDefinitionType, 128, *definition);

    cJBAutoRefCount<cQVBehaviorTree> tree(new cQVBehaviorTree());
    tree->SetFormat(kQVBehaviorTreeFormat);
    tree->AddNode(kQVOpcodeExpression, 1, kQVNodeReturnFalse, HarnessTestExpression(5, 8, 0, 7, 5));
    tree->AddNode(kQVOpcodeExpression, 2, kQVNodeReturnFalse, HarnessTestExpression(6, 8, 0, 7, 3));
    tree->AddNode(kQVOpcodeExpression, kQVNodeReturnTrue, kQVNodeReturnFalse, HarnessTestExpression(5, 3, 41, 8, 0));
    HarnessTestStore(*package, kQVBehaviorTreeType, static_cast<uint16_t>(kHarnessTestTree), *tree);
    return package;
}

} // namespace

TEST(SimHarness, OneTickRunsTheTreeAndTheDumpRepeatsForOneSeed)
{
    nQVMirlTest::TestGame();
    const cJBAutoRefCount<cIYXPersistDBSegment> package = HarnessTestPackage();
    nQVHarness::sHarnessInput input;
    input.package = package;
    input.objects = {{kHarnessTestGUID, kHarnessTestTree}, {0x0badbeef, kHarnessTestTree}};
    input.seed = 7;
    input.ticks = 1;

    const std::string dump = nQVHarness::RunHarness(input);
    EXPECT_NE(dump.find("missing 0x0badbeef\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("object 1\n  temps: 15 0 0 0 0 0 0 0\n"), std::string::npos) << dump;
    // Data 41 and the constructor's data words; nine attributes.
    EXPECT_NE(dump.find("  data: 41=15 57=255 72=255 73=255 74=255 75=255\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("  attributes: 0 0 0 0 0 0 0 0 0\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Object id: 1\n"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("object 2"), std::string::npos) << dump;
    EXPECT_NE(dump.find("globals:\nmessages:"), std::string::npos) << dump;

    EXPECT_EQ(nQVHarness::RunHarness(input), dump);
}
