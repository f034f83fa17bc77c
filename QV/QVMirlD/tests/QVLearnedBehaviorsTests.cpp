// Learned behaviours: kinds from the behaviour definitions, the strengths of
// a person's data tables through a live person or a stored record, the
// teachable listing and the training countdown.

#include "QV/QVMirlD/QVLearnedBehaviors.h"

#include "QV/QVMirlD/QVNeighbor.h"
#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

using namespace nQVMirlTest;

namespace {

cJBAutoRefCount<cTestDefinition> Behavior(uint32_t guid, int16_t function, int16_t behaviorId = 0)
{
    cJBAutoRefCount<cTestDefinition> definition(new cTestDefinition(guid));
    definition->mFields[75] = function;
    definition->mFields[76] = behaviorId;
    return definition;
}

std::vector<std::pair<uint32_t, int32_t>> Listed(const tQVLearnedBehaviorList& behaviors)
{
    std::vector<std::pair<uint32_t, int32_t>> listed;
    for (const cJBAutoRefCount<cIQVLearnedBehavior>& behavior : behaviors) {
        listed.emplace_back(behavior->GetGUID(), behavior->GetStrength());
    }
    return listed;
}

typedef std::vector<std::pair<uint32_t, int32_t>> tListed;

// The listing in GUID order: the tables visit their rows in their map's own
// order, so listings compare without order.
tListed SortedListed(const tQVLearnedBehaviorList& behaviors)
{
    tListed listed = Listed(behaviors);
    std::sort(listed.begin(), listed.end());
    return listed;
}

tListed Sorted(tListed listed)
{
    std::sort(listed.begin(), listed.end());
    return listed;
}

// Data tables holding one table of signed integer rows.
cJBAutoRefCount<cQVDataTables> IntTables(uint32_t table, const std::vector<std::pair<int32_t, int32_t>>& rows)
{
    cJBAutoRefCount<cQVDataTables> tables(new cQVDataTables());
    tables->AddTable(table, "");
    for (const auto& row : rows) {
        cQVDataVariant key;
        cQVDataVariant value;
        key.SetSigned(row.first);
        value.SetSigned(row.second);
        tables->SetCell(table, key, value);
    }
    return tables;
}

// The integer value of the cell under a signed key.
int32_t CellUnderSignedKey(cIQVDataTables* tables, uint32_t table, int32_t key)
{
    cQVDataVariant keyVariant;
    keyVariant.SetSigned(key);
    cQVDataVariant value;
    EXPECT_TRUE(tables->GetCell(table, keyVariant, value));
    return value.AsInt();
}

} // namespace

TEST(LearnedBehaviors, KindComesFromTheFunctionCode)
{
    const struct {
        int32_t function;
        int32_t kind;
    } cases[] = {{149, 1}, {150, 2}, {151, 3}, {152, 4}, {153, 0}, {154, 5}, {155, 0}, {0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.kind, QVBehaviorKindOfFunction(c.function)) << c.function;
    }

    cLinksScope links;
    links.AddDefinition(Behavior(0x51, 151));
    const cJBAutoRefCount<cQVLearnedBehavior> known(new cQVLearnedBehavior(0x51, 999));
    const cJBAutoRefCount<cQVLearnedBehavior> unknown(new cQVLearnedBehavior(0x52, 1000));
    EXPECT_EQ(3, known->GetKind());
    EXPECT_EQ(0, unknown->GetKind());
    EXPECT_FALSE(known->IsLearned());
    EXPECT_TRUE(unknown->IsLearned());
    cIQVObjectDefinition* const definition = known->GetDefinition();
    ASSERT_NE(nullptr, definition);
    definition->Release();
    EXPECT_EQ(nullptr, unknown->GetDefinition());
}

TEST(LearnedBehaviors, NamesComeFromTheListOrTheDefinition)
{
    cLinksScope links;
    const cJBAutoRefCount<cTestDefinition> definition = Behavior(0x51, 149);
    definition->mName = "Sit";
    definition->mDescription = "Sits down";
    definition->mGroup = 0x7f000010;
    links.AddDefinition(definition);
    QVPersonLinks().getListText = [](uint32_t group, uint32_t listId, uint32_t index, cIYXString& out) {
        out.Sprintf("%x/%u/%u", group, listId, index);
    };
    const cJBAutoRefCount<cQVLearnedBehavior> behavior(new cQVLearnedBehavior(0x51, 10));
    cJBString text;
    EXPECT_TRUE(behavior->GetName(text, true));
    EXPECT_STREQ("7f000010/301/1", text.ToChar());
    EXPECT_TRUE(behavior->GetDescription(text, true));
    EXPECT_STREQ("7f000010/301/2", text.ToChar());
    EXPECT_TRUE(behavior->GetName(text, false));
    EXPECT_STREQ("Sit", text.ToChar());
    EXPECT_TRUE(behavior->GetDescription(text, false));
    EXPECT_STREQ("Sits down", text.ToChar());
    const cJBAutoRefCount<cQVLearnedBehavior> orphan(new cQVLearnedBehavior(0x99, 10));
    EXPECT_FALSE(orphan->GetName(text, false));
}

TEST(LearnedBehaviors, BehaviorsAreFilteredByKindAndStrength)
{
    TestPersistSystem();
    cLinksScope links;
    links.AddDefinition(Behavior(0x51, 149));
    links.AddDefinition(Behavior(0x52, 150));
    links.AddDefinition(Behavior(0x53, 153));
    const cJBAutoRefCount<cQVDataTables> tables =
        IntTables(kQVLearnedStrengthTable, {{0x52, 500}, {0x51, 1200}, {0x53, 999}, {0x54, -5}});
    const cJBAutoRefCount<cQVNeighbor> record(new cQVNeighbor());
    record->SetDataTables(tables);

    const struct {
        uint32_t mask;
        int32_t minimum;
        tListed expected;
    } cases[] = {
        {0x3f, -1000, {{0x52, 500}, {0x51, 1200}, {0x53, 999}, {0x54, -5}}},
        {0x02, -1000, {{0x51, 1200}}},
        {0x06, 600, {{0x51, 1200}}},
        {0x04, 500, {{0x52, 500}}},
        // Kind 0 (function 153, or no definition) needs bit 0.
        {0x01, -1000, {{0x53, 999}, {0x54, -5}}},
        {0x3e, 0, {{0x52, 500}, {0x51, 1200}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        tQVLearnedBehaviorList out;
        record->GetLearnedBehaviors(out, c.mask, c.minimum);
        EXPECT_EQ(Sorted(c.expected), SortedListed(out));
    }

    const cJBAutoRefCount<cQVLearnedBehaviors> behaviors(new cQVLearnedBehaviors());
    behaviors->BindPerson(static_cast<cIQVNeighbor*>(record));
    EXPECT_TRUE(behaviors->HasBehaviorOfKinds(0x04));
    EXPECT_FALSE(behaviors->HasBehaviorOfKinds(0x30));
}

TEST(LearnedBehaviors, LivePersonReachesItsRecordsTables)
{
    TestPersistSystem();
    cLinksScope links;
    links.AddDefinition(Behavior(0x51, 149));
    static cQVNeighbor* record = nullptr;
    const cJBAutoRefCount<cQVNeighbor> held(new cQVNeighbor());
    record = held;
    const cJBAutoRefCount<cQVDataTables> tables = IntTables(kQVLearnedStrengthTable, {{0x51, 1000}});
    record->SetDataTables(tables);
    QVPersonLinks().findNeighborRecordByID = [](int16_t id) -> cIQVNeighbor* {
        if (id != 8) {
            return nullptr;
        }
        record->AddRef();
        return record;
    };
    const cJBAutoRefCount<cTestPerson> person(new cTestPerson());
    person->mNeighborID = 8;
    const cJBAutoRefCount<cQVLearnedBehaviors> behaviors(new cQVLearnedBehaviors());
    behaviors->BindPerson(static_cast<cIQVPerson*>(person));
    tQVLearnedBehaviorList out;
    behaviors->GetBehaviors(out, 0x02, 0);
    EXPECT_EQ((tListed{{0x51, 1000}}), Listed(out));

    person->mNeighborID = 9;
    behaviors->GetBehaviors(out, 0x02, 0);
    EXPECT_TRUE(out.empty());

    // Nothing bound: nothing answered.
    behaviors->BindPerson(nullptr);
    EXPECT_FALSE(behaviors->HasBehaviorOfKinds(0x3f));
    EXPECT_FALSE(behaviors->IsCountdownActive());
    behaviors->GetTeachableBehaviors(out);
    EXPECT_TRUE(out.empty());
    record = nullptr;
}

TEST(LearnedBehaviors, TeachableBehaviorsFollowAgeAndWhatIsKnown)
{
    TestPersistSystem();
    cLinksScope links;
    cQVLearnedBehaviors::ForgetBehaviorMap();
    links.AddDefinition(Behavior(0x61, 149, 1));
    links.AddDefinition(Behavior(0x62, 149, 2));
    links.AddDefinition(Behavior(0x63, 149, 3));
    links.AddDefinition(Behavior(0x64, 149, 4));
    links.AddDefinition(Behavior(0x65, 150, 5)); // not a teachable function
    const cJBAutoRefCount<cTestDefinition> personDefinition(new cTestDefinition(0x1000));
    // (behaviour id, minimum age) pairs.
    personDefinition->mConstants[kQVTeachableBehaviorsList] = {1, 4, 2, 5, 3, 0, 4, 0, 5, 0, 6, 0};

    static cQVNeighbor* record = nullptr;
    const cJBAutoRefCount<cQVNeighbor> held(new cQVNeighbor());
    record = held;
    // Behaviour 3 is learned; behaviour 4 is on its way.
    const cJBAutoRefCount<cQVDataTables> tables = IntTables(kQVLearnedStrengthTable, {{0x63, 1000}, {0x64, 400}});
    record->SetDataTables(tables);
    QVPersonLinks().findNeighborRecordByID = [](int16_t) -> cIQVNeighbor* {
        record->AddRef();
        return record;
    };

    const cJBAutoRefCount<cTestPerson> person(new cTestPerson());
    person->mAge = 3;
    person->mDefinition = personDefinition;
    const cJBAutoRefCount<cQVLearnedBehaviors> behaviors(new cQVLearnedBehaviors());
    behaviors->BindPerson(static_cast<cIQVPerson*>(person));
    tQVLearnedBehaviorList out;
    behaviors->GetTeachableBehaviors(out);
    EXPECT_EQ((tListed{{0x61, 1000}, {0x64, 1000}}), Listed(out));

    personDefinition->mConstants.clear();
    behaviors->GetTeachableBehaviors(out);
    EXPECT_TRUE(out.empty());
    cQVLearnedBehaviors::ForgetBehaviorMap();
    record = nullptr;
}

TEST(LearnedBehaviors, CountdownStepsDownToZeroUnlessStopped)
{
    const cJBAutoRefCount<cTestPerson> person(new cTestPerson());
    const cJBAutoRefCount<cQVDataTables> tables(new cQVDataTables());
    person->mTables = tables;
    const cJBAutoRefCount<cQVLearnedBehaviors> behaviors(new cQVLearnedBehaviors());
    behaviors->BindPerson(static_cast<cIQVObject*>(person));
    EXPECT_FALSE(behaviors->IsCountdownActive());

    person->mTables = IntTables(kQVLearnedCountdownTable, {{1, 1}, {2, 2}});
    person->mObjectData[24] = 0x200;
    behaviors->StepCountdown();
    EXPECT_EQ(2, CellUnderSignedKey(person->mTables, kQVLearnedCountdownTable, 2));

    person->mObjectData[24] = 0x1ff;
    for (const int32_t expected : {1, 0, 0}) {
        behaviors->StepCountdown();
        EXPECT_EQ(expected, CellUnderSignedKey(person->mTables, kQVLearnedCountdownTable, 2));
    }
    EXPECT_FALSE(behaviors->IsCountdownActive());

    person->mTables = IntTables(kQVLearnedCountdownTable, {{1, 0}, {2, 5}});
    EXPECT_FALSE(behaviors->IsCountdownActive());
    behaviors->StepCountdown();
    EXPECT_EQ(5, CellUnderSignedKey(person->mTables, kQVLearnedCountdownTable, 2));
}

TEST(LearnedBehaviors, CountdownReadsUnsignedCellsAndKeepsTheirKinds)
{
    // Stored tables may hold the countdown under unsigned keys and values.
    const cJBAutoRefCount<cTestPerson> person(new cTestPerson());
    const cJBAutoRefCount<cQVDataTables> tables(new cQVDataTables());
    tables->AddTable(kQVLearnedCountdownTable, "");
    for (const uint32_t key : {1u, 2u}) {
        cQVDataVariant keyVariant;
        cQVDataVariant value;
        keyVariant.SetUnsigned(key);
        value.SetUnsigned(3);
        tables->SetCell(kQVLearnedCountdownTable, keyVariant, value);
    }
    person->mTables = tables;
    const cJBAutoRefCount<cQVLearnedBehaviors> behaviors(new cQVLearnedBehaviors());
    behaviors->BindPerson(static_cast<cIQVObject*>(person));
    EXPECT_TRUE(behaviors->IsCountdownActive());
    behaviors->StepCountdown();

    cQVDataVariant key;
    key.SetUnsigned(2);
    cQVDataVariant left;
    ASSERT_TRUE(tables->GetCell(kQVLearnedCountdownTable, key, left));
    EXPECT_EQ(cQVDataVariant::kUnsigned, left.GetKind());
    EXPECT_EQ(2, left.AsInt());
    key.SetSigned(2);
    EXPECT_FALSE(tables->HasCell(kQVLearnedCountdownTable, key));
}
