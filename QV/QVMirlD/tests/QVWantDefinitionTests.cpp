// Want and goal definitions read from and written to property sets, their
// text fallbacks, and the local neighbour tokens of goal texts.

#include "QV/QVMirlD/QVNeighbor.h"
#include "QV/QVMirlD/QVWantDefinition.h"
#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string WantDefinitionText(cIQVWantDefinition& definition, int32_t index)
{
    cJBString text;
    definition.GetText(index, text);
    return std::string(text.ToChar(), text.Strlen());
}

cJBAutoRefCount<cQVWantDefinition> WantDefinitionFrom(cYXPropertySetString& properties)
{
    cJBAutoRefCount<cQVWantDefinition> definition(new cQVWantDefinition());
    definition->ReadProperties(properties);
    return definition;
}

std::vector<int16_t> gWantDefinitionLocals;

void WantDefinitionLocals(std::vector<int16_t>& out)
{
    out = gWantDefinitionLocals;
}

} // namespace

TEST(WantDefinition, MissingPropertiesTakeTheirDefaults)
{
    cYXPropertySetString properties;
    properties.SetProperty(ibasic_string("id"), AnyUint32(42));
    properties.SetProperty(ibasic_string("score"), AnySint32(-5));
    const cJBAutoRefCount<cQVWantDefinition> fear = WantDefinitionFrom(properties);
    EXPECT_TRUE(fear->IsFear());
    EXPECT_EQ(fear->GetLevel(), 0);
    EXPECT_EQ(fear->GetIntegerMultiplier(), 1);
    EXPECT_EQ(fear->GetGameVersionFlags(), 1u);
    EXPECT_EQ(fear->GetPrimaryIcon(), QVWantIconKey(0));
    cJBString text;
    fear->GetCategory(text);
    EXPECT_STREQ(text.ToChar(), "Miscellaneous");
    fear->GetFeedbackTree(text);
    EXPECT_STREQ(text.ToChar(), "CT - Handle Feedback");
    fear->GetName(text);
    EXPECT_STREQ(text.ToChar(), "<unnamed want 0x0000002a>");
    // No string table: every text but the last falls back to the name.
    EXPECT_EQ(WantDefinitionText(*fear, 1), "<<unnamed want 0x0000002a>>");
    EXPECT_EQ(WantDefinitionText(*fear, 5), "");
}

TEST(WantDefinition, NamedValuesAndFlagsChooseTheFields)
{
    cYXPropertySetString properties;
    properties.SetProperty(ibasic_string("score"), AnySint32(5));
    properties.SetProperty(ibasic_string("eventRequiresMirl"), AnyBoolean(true));
    properties.SetProperty(ibasic_string("objectType"), AnyString("Guid"));
    properties.SetProperty(ibasic_string("level"), AnyString("Story"));
    properties.SetProperty(ibasic_string("integerOperator"), AnyString("Less_Then_Or_Equals"));
    properties.SetProperty(ibasic_string("integerMultiplier"), AnySint32(100));
    properties.SetProperty(ibasic_string("name"), AnyString("second choice"));
    properties.SetProperty(ibasic_string("nodeText"), AnyString("first choice"));
    properties.SetProperty(ibasic_string("folder"), AnyString("Skills"));
    properties.SetProperty(ibasic_string("primaryIcon"), AnyUint32(0x1234));
    // A value of the wrong type counts as absent.
    properties.SetProperty(ibasic_string("isFear"), AnyUint32(1));
    properties.SetProperty(ibasic_string("gameVersionFlags"), AnySint32(4));
    const cJBAutoRefCount<cQVWantDefinition> want = WantDefinitionFrom(properties);
    EXPECT_EQ(want->GetObjectType(), 2);
    EXPECT_EQ(want->GetLevel(), 4);
    EXPECT_EQ(want->GetIntegerOperator(), 4);
    EXPECT_EQ(want->GetIntegerMultiplier(), 100);
    EXPECT_FALSE(want->IsFear());
    EXPECT_EQ(want->GetGameVersionFlags(), 1u);
    EXPECT_EQ(want->GetPrimaryIcon(), QVWantIconKey(0x1234));
    cJBString text;
    want->GetName(text);
    EXPECT_STREQ(text.ToChar(), "first choice");
    want->GetCategory(text);
    EXPECT_STREQ(text.ToChar(), "Skills");

    // Unknown texts: an unknown level is 0, an unknown subject kind or
    // operator leaves the field.
    cYXPropertySetString odd;
    odd.SetProperty(ibasic_string("eventRequiresObject"), AnyBoolean(true));
    odd.SetProperty(ibasic_string("objectType"), AnyString("guid"));
    odd.SetProperty(ibasic_string("level"), AnyString("Epic"));
    const cJBAutoRefCount<cQVWantDefinition> other = WantDefinitionFrom(odd);
    EXPECT_EQ(other->GetObjectType(), 2);
    EXPECT_EQ(other->GetLevel(), 0);
}

TEST(WantDefinition, StringTablesOutsideTheirRangeLoadNothing)
{
    for (const uint32_t stringSet : {0u, 32768u}) {
        cYXPropertySetString properties;
        properties.SetProperty(ibasic_string("nodeText"), AnyString("dance"));
        properties.SetProperty(ibasic_string("stringSet"), AnyUint32(stringSet));
        const cJBAutoRefCount<cQVWantDefinition> want = WantDefinitionFrom(properties);
        EXPECT_EQ(WantDefinitionText(*want, 1), "<dance>") << stringSet;
        EXPECT_EQ(WantDefinitionText(*want, 5), "") << stringSet;
    }
    // A table in range whose strings are missing names the want in text 1,
    // which texts 2 and 3 copy.
    cYXPropertySetString properties;
    properties.SetProperty(ibasic_string("nodeText"), AnyString("dance"));
    properties.SetProperty(ibasic_string("stringSet"), AnyUint32(7));
    const cJBAutoRefCount<cQVWantDefinition> want = WantDefinitionFrom(properties);
    EXPECT_EQ(WantDefinitionText(*want, 1), "#### missing string for <dance>");
    EXPECT_EQ(WantDefinitionText(*want, 3), "#### missing string for <dance>");
    EXPECT_EQ(WantDefinitionText(*want, 4), "<dance>");
}

TEST(WantDefinition, WritersStoreTheirFewKeys)
{
    cYXPropertySetString properties;
    properties.SetProperty(ibasic_string("id"), AnyUint32(7));
    properties.SetProperty(ibasic_string("score"), AnySint32(-3));
    properties.SetProperty(ibasic_string("nodeText"), AnyString("worry"));
    properties.SetProperty(ibasic_string("category"), AnyString("Fears"));
    cYXPropertySetString written;
    WantDefinitionFrom(properties)->WriteProperties(written);
    EXPECT_EQ(written.GetPropertyCount(), 5u);
    AnyUint32 fear;
    ASSERT_TRUE(written.GetProperty(ibasic_string("isFear"), fear));
    EXPECT_EQ(fear.mValue, 1u);

    // A goal reads no name; once asked for, the generated one is its name
    // and is written.
    const cJBAutoRefCount<cQVGoalDefinition> goal(new cQVGoalDefinition());
    goal->ReadProperties(properties);
    EXPECT_EQ(goal->GetScore(), -3);
    cJBString asked;
    goal->GetName(asked);
    cYXPropertySetString goalWritten;
    goal->WriteProperties(goalWritten);
    AnyString name;
    ASSERT_TRUE(goalWritten.GetProperty(ibasic_string("nodeText"), name));
    EXPECT_STREQ(name.Text(), "<unnamed want 0x00000007>");
}

TEST(WantDefinition, GoalTextsNameTheLocalNeighbours)
{
    nQVMirlTest::sTestGame& game = nQVMirlTest::TestGame();
    for (const int16_t id : {int16_t(3), int16_t(4)}) {
        cJBAutoRefCount<cQVNeighbor> record(new cQVNeighbor());
        cJBAutoRefCount<nQVMirlTest::cTestDefinition> definition(new nQVMirlTest::cTestDefinition(0x100u + id));
        definition->mName = id == 3 ? "Ada" : "Bea";
        record->SetObjectDefinition(definition);
        game.neighbors->mNeighbors[id] = static_cast<cIQVNeighbor*>(record);
    }
    const std::string text = "Visit $neighborlocal:1:3 twice";
    // Without a mission controller the token stays.
    EXPECT_EQ(QVExpandNeighborLocal(text), text);

    QVWantLinks().getLocalNeighbors = WantDefinitionLocals;
    gWantDefinitionLocals = {3, 4};
    EXPECT_EQ(QVExpandNeighborLocal(text), "Visit Bea twice");
    EXPECT_EQ(QVExpandNeighborLocal("$NeighborLocal:0 and $NEIGHBORLOCAL:1"), "Ada and Bea");
    // An index past the list, a huge one, or none at all leaves the token.
    EXPECT_EQ(QVExpandNeighborLocal("$NeighborLocal:2"), "$NeighborLocal:2");
    EXPECT_EQ(QVExpandNeighborLocal("$NeighborLocal:99999999999"), "$NeighborLocal:99999999999");
    EXPECT_EQ(QVExpandNeighborLocal("$NeighborLocal"), "$NeighborLocal");
    gWantDefinitionLocals = {3};
    EXPECT_EQ(QVExpandNeighborLocal(text), text);
    QVWantLinks().getLocalNeighbors = nullptr;
}
