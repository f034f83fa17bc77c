// Want-tree nodes and the loader of want-tree documents, over small XML
// documents written here.

#include "QV/QVMirlD/QVWantDefinition.h"
#include "QV/QVMirlD/QVWantInstance.h"
#include "QV/QVMirlD/QVWantNode.h"
#include "QV/QVMirlD/QVWantTreeLoader.h"
#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "QVCommon/QVCommon/QVGlobals.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Knows the want definitions the test makes.
class cWantTreeTestSimulator : public cJBUnknownT<cJBCountPlain, cIQVWantSimulator> {
public:
    cIQVWantDefinition* FindWantDefinition(uint32_t wantId) override
    {
        const auto found = mDefinitions.find(wantId);
        return found == mDefinitions.end() ? nullptr : static_cast<cIQVWantDefinition*>(found->second);
    }
    int32_t GetClock() override { return 0; }
    cYXPersistResourceKey GetCategoryPrimaryIcon(int32_t) override { return QVWantIconKey(0); }
    cYXPersistResourceKey GetCategorySecondaryIcon(int32_t) override { return QVWantIconKey(0); }
    void FlushUpdates() override {}
    void QueueUpdate(int16_t, int32_t) override {}

    void Define(uint32_t wantId, int32_t score, const char* op = nullptr)
    {
        cYXPropertySetString properties;
        properties.SetProperty(ibasic_string("id"), AnyUint32(wantId));
        properties.SetProperty(ibasic_string("score"), AnySint32(score));
        if (op) {
            properties.SetProperty(ibasic_string("integerOperator"), AnyString(op));
        }
        cJBAutoRefCount<cQVWantDefinition> definition(new cQVWantDefinition());
        definition->ReadProperties(properties);
        mDefinitions[wantId] = definition;
    }

    std::map<uint32_t, cJBAutoRefCount<cQVWantDefinition>> mDefinitions;
};

// A property-set element with u32 keys.
std::string WantTreeSet(const std::map<std::string, uint32_t>& values)
{
    std::string text = "<cYXPropertySetString>";
    for (const auto& [key, value] : values) {
        text += "<AnyUint32 key=\"" + key + "\" type=\"0xeb61e4f7\">" + std::to_string(value) + "</AnyUint32>";
    }
    return text + "</cYXPropertySetString>";
}

// A node naming a want, with what follows its property set inside it.
std::string WantTreeNode(uint32_t wantId, const std::string& inside = "")
{
    return "<wantNode>" + WantTreeSet({{"wantID", wantId}}) + inside + "</wantNode>";
}

std::string WantTreeDocument(uint32_t treeId, const std::string& nodes)
{
    return "<tree version=\"8\">" + WantTreeSet({{"id", treeId}}) + nodes + "</tree>";
}

bool WantTreeLoad(const std::string& document, cQVWantTrees& trees)
{
    return QVLoadWantTreeDocument(document.data(), document.size(), trees);
}

// The want ids of a tree, depth first, with "(" and ")" around children.
std::string WantTreeShape(cIQVWantNode* node)
{
    cIQVWantDefinition* const definition = node->GetWantDefinition();
    std::string text = std::to_string(definition ? definition->GetID() : 0);
    if (!node->GetChildren().empty()) {
        text += "(";
        for (const cJBAutoRefCount<cIQVWantNode>& child : node->GetChildren()) {
            text += WantTreeShape(child) + " ";
        }
        text.back() = ')';
    }
    return text;
}

class QVWantTrees : public ::testing::Test {
protected:
    void SetUp() override
    {
        mGame = &nQVMirlTest::TestGame();
        mGame->globals->SetWantSimulator(static_cast<cIQVWantSimulator*>(mSimulator));
        for (const uint32_t wantId : {1u, 2u, 4u, 5u}) {
            mSimulator->Define(wantId, static_cast<int32_t>(wantId * 10));
        }
    }
    void TearDown() override { mGame->globals->SetWantSimulator(nullptr); }

    nQVMirlTest::sTestGame* mGame = nullptr;
    cJBAutoRefCount<cWantTreeTestSimulator> mSimulator{new cWantTreeTestSimulator()};
};

} // namespace

TEST_F(QVWantTrees, NodePropertiesTakeTheirTypesAndDefaults)
{
    cYXPropertySetString properties;
    properties.SetProperty(ibasic_string("wantID"), AnyUint32(1));
    properties.SetProperty(ibasic_string("regeneration"), AnyUint32(0));
    properties.SetProperty(ibasic_string("lifetime"), AnySint32(2));
    properties.SetProperty(ibasic_string("subjectType"), AnyUint32(9));
    const cJBAutoRefCount<cQVWantNode> node(new cQVWantNode());
    node->ReadProperties(properties);
    // A u32 regeneration below 0x80000000 is true; without a frequency the
    // lifetime becomes it.
    EXPECT_TRUE(node->Regenerates());
    EXPECT_EQ(node->GetLifetime(), 0);
    EXPECT_EQ(node->GetAdFrequency(), 7200);
    EXPECT_EQ(node->GetSubjectType(), 0);
    EXPECT_EQ(node->GetScore(), 10);

    properties.SetProperty(ibasic_string("scoreOverride"), AnySint32(0));
    properties.SetProperty(ibasic_string("regeneration"), AnyUint32(0x80000000u));
    node->ReadProperties(properties);
    EXPECT_EQ(node->GetScore(), 0);
    EXPECT_FALSE(node->Regenerates());

    node->SetFlag(kQVWantAdAge, 5, true);
    node->SetFlag(kQVWantAdAspiration, 4, true);
    EXPECT_FALSE(node->GetAge(5));
    EXPECT_TRUE(node->GetAspiration(4));
}

TEST_F(QVWantTrees, NodesAcceptInstancesOfTheirSubject)
{
    mSimulator->Define(3, 0, "Less_Then");
    struct {
        const char* name;
        uint32_t subjectType;
        uint32_t objectField;
        uint32_t integerField;
        WantTarget subject;
        bool matches;
    } const cases[] = {
        {"a category instance of the category at any count", 3, 7, 5, {3, 7, 9}, true},
        {"a category instance of another category", 3, 7, 5, {3, 8, 1}, false},
        {"an object of an unknown kind", 3, 7, 5, {2, 0x1234, 1}, false},
        {"a count below the node's", 0, 0, 5, {0, 0, 3}, true},
        {"a count at the node's", 0, 0, 5, {0, 0, 5}, false},
        {"an object of the node's GUID", 2, 0x1234, 9, {2, 0x1234, 1}, true},
        {"an object of another GUID", 2, 0x1234, 9, {2, 0x4321, 1}, false},
        {"a skill of the node's", 4, 9, 0, {4, 9, 3}, true},
        {"a skill at another level", 4, 9, 2, {4, 9, 3}, false},
    };
    for (const auto& row : cases) {
        cYXPropertySetString properties;
        properties.SetProperty(ibasic_string("wantID"), AnyUint32(3));
        properties.SetProperty(ibasic_string("subjectType"), AnyUint32(row.subjectType));
        properties.SetProperty(ibasic_string("objectField"), AnyUint32(row.objectField));
        properties.SetProperty(ibasic_string("integerField"), AnyUint32(row.integerField));
        const cJBAutoRefCount<cQVWantNode> node(new cQVWantNode());
        node->ReadProperties(properties);
        const cJBAutoRefCount<cQVWantInstance> instance(new cQVWantInstance(5, 3, row.subject, nullptr, nullptr));
        EXPECT_EQ(node->Matches(instance), row.matches) << row.name;
    }
    // Another want never matches.
    const cJBAutoRefCount<cQVWantNode> node(new cQVWantNode());
    const cJBAutoRefCount<cQVWantInstance> other(new cQVWantInstance(5, 3, {0, 0, 0}, nullptr, nullptr));
    EXPECT_FALSE(node->Matches(other));
}

TEST_F(QVWantTrees, DocumentsBuildTreesWithTheirAdvertisements)
{
    const std::string ads = "<ads key=\"age\" weight=\"0\" superZero=\"True\"><bool key=\"Teen\" value=\"True\"/>"
                            "<range min=\"-50\" max=\"50\"/></ads>"
                            "<ads key=\"mood\" weight=\"0x10\"><range min=\"-50\" max=\"50\"/>"
                            "<bool key=\"Child\" value=\"True\"/></ads>"
                            "<editorValues><wantNode/><editorValues/></editorValues><comment/>";
    cQVWantTrees trees;
    ASSERT_TRUE(WantTreeLoad(WantTreeDocument(7, WantTreeNode(1, ads + "<children>" + WantTreeNode(2) +
                                                                  WantTreeNode(4) + "</children>")),
                             trees));
    ASSERT_TRUE(trees.HasRoot(7));
    cIQVWantNode* const root = trees.GetRoots().at(7);
    EXPECT_EQ(WantTreeShape(root), "1(2 4)");
    EXPECT_EQ(root->GetChildren()[1]->GetDepth(), 1);
    EXPECT_EQ(root->GetChildren()[1]->GetTreeID(), 7u);
    EXPECT_TRUE(root->HasAd(kQVWantAdAge));
    EXPECT_TRUE(root->GetAge(3));
    EXPECT_FALSE(root->GetAge(1));
    EXPECT_EQ(root->GetAdWeight(kQVWantAdMood), 16);
    int32_t minimum = 0;
    int32_t maximum = 0;
    EXPECT_TRUE(root->GetMoodRange(minimum, maximum));
    EXPECT_EQ(minimum, -50);
    EXPECT_EQ(maximum, 50);
    EXPECT_FALSE(root->GetPersonDataRange(minimum, maximum));

    // A second document under the same tree id is discarded.
    ASSERT_TRUE(WantTreeLoad(WantTreeDocument(7, WantTreeNode(5)), trees));
    EXPECT_EQ(WantTreeShape(trees.GetRoots().at(7)), "1(2 4)");
}

TEST_F(QVWantTrees, NodesOfMissingWantsAreTakenOutAlone)
{
    // Root 1 with children 3 (no definition, holding 2) and 4: the tree is
    // 1(4), and 2 goes with 3.
    cQVWantTrees trees;
    const std::string children =
        "<children>" + WantTreeNode(3, "<children>" + WantTreeNode(2) + "</children>") + WantTreeNode(4) +
        "</children>";
    ASSERT_TRUE(WantTreeLoad(WantTreeDocument(8, WantTreeNode(1, children)), trees));
    EXPECT_EQ(WantTreeShape(trees.GetRoots().at(8)), "1(4)");

    // A root without a want is unregistered, and the next node becomes the
    // root.
    ASSERT_TRUE(WantTreeLoad(WantTreeDocument(9, WantTreeNode(3, "<children>" + WantTreeNode(5) + "</children>")),
                             trees));
    EXPECT_EQ(WantTreeShape(trees.GetRoots().at(9)), "5");
    EXPECT_EQ(trees.GetRoots().at(9)->GetDepth(), 0);

    // A document without a tree id registers under 0; one that is not well
    // formed keeps what was attached.
    const std::string cut = "<tree>" + WantTreeNode(1, "<children>" + WantTreeNode(2));
    EXPECT_FALSE(WantTreeLoad(cut, trees));
    EXPECT_EQ(WantTreeShape(trees.GetRoots().at(0)), "1(2)");
}
