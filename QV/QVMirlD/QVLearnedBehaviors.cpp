#include "QV/QVMirlD/QVLearnedBehaviors.h"

#include "QV/QVMirlD/QVNeighbor.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"

#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kBehaviorFunctionField = 75;
constexpr int32_t kBehaviorIdField = 76;
// The function code of the behaviours teachable from the constants list.
constexpr int32_t kTeachableFunction = 149;
constexpr int32_t kCountdownActiveKey = 1;
constexpr int32_t kCountdownLeftKey = 2;
constexpr int32_t kCountdownStopWord = 24;
constexpr int16_t kCountdownStopFlag = 0x200;
// Behaviours already held above this strength are not offered again.
constexpr int32_t kTaughtAbove = 999;
// The teachable listing looks at kind-1 behaviours of any strength above
// this.
constexpr int32_t kTeachableMinimumStrength = -1000;

// The integer (key, value) pairs of a table, in the cell map's own order;
// empty when the table is missing.
std::vector<std::pair<int32_t, int32_t>> LearnedIntRows(cIQVDataTables* tables, uint32_t table)
{
    std::vector<std::pair<int32_t, int32_t>> rows;
    const tQVDataCellMap* const cells = tables->GetTableCellMap(table);
    if (cells) {
        rows.reserve(cells->size());
        for (const auto& cell : *cells) {
            rows.emplace_back(cell.first.AsInt(), cell.second.AsInt());
        }
    }
    return rows;
}

// The key of the cell under an integer key, stored signed or unsigned;
// false when neither is there.
bool LearnedFindIntKey(cIQVDataTables* tables, uint32_t table, int32_t key, cQVDataVariant& found)
{
    found.SetSigned(key);
    if (tables->HasCell(table, found)) {
        return true;
    }
    found.SetUnsigned(static_cast<uint32_t>(key));
    return tables->HasCell(table, found);
}

// The integer value of the cell under an integer key; false when absent.
bool LearnedGetIntCell(cIQVDataTables* tables, uint32_t table, int32_t key, int32_t& value)
{
    cQVDataVariant stored;
    cQVDataVariant cell;
    if (!LearnedFindIntKey(tables, table, key, stored) || !tables->GetCell(table, stored, cell)) {
        return false;
    }
    value = cell.AsInt();
    return true;
}

// Writes an integer into the cell under an integer key, keeping the kinds of
// an existing key and an unsigned value so the stored form does not change
// shape; a new cell is signed.
bool LearnedSetIntCell(cIQVDataTables* tables, uint32_t table, int32_t key, int32_t value)
{
    cQVDataVariant stored;
    cQVDataVariant cell;
    if (!LearnedFindIntKey(tables, table, key, stored)) {
        stored.SetSigned(key);
    }
    const bool wasUnsigned = tables->GetCell(table, stored, cell) && cell.GetKind() == cQVDataVariant::kUnsigned;
    if (wasUnsigned) {
        cell.SetUnsigned(static_cast<uint32_t>(value));
    } else {
        cell.SetSigned(value);
    }
    return tables->SetCell(table, stored, cell);
}

// The behaviour id to GUID map of every teachable behaviour definition.
std::unordered_map<int16_t, uint32_t>& BehaviorMap()
{
    static std::unordered_map<int16_t, uint32_t> map;
    return map;
}

cJBAutoRefCount<cIQVObjectDefinition> LearnedFindDefinition(uint32_t guid)
{
    cJBAutoRefCount<cIQVObjectDefinition> held;
    if (QVPersonLinks().findDefinitionByGUID) {
        if (cIQVObjectDefinition* const definition = QVPersonLinks().findDefinitionByGUID(guid)) {
            held = definition;
            definition->Release();
        }
    }
    return held;
}

int32_t LearnedKindOfGUID(uint32_t guid)
{
    const cJBAutoRefCount<cIQVObjectDefinition> definition = LearnedFindDefinition(guid);
    int16_t function = 0;
    if (!definition || !definition->GetDefinitionField(kBehaviorFunctionField, function)) {
        return 0;
    }
    return QVBehaviorKindOfFunction(function);
}

bool LearnedKindSelected(uint32_t kindMask, int32_t kind)
{
    return ((kindMask >> kind) & 1u) != 0;
}

void BuildBehaviorMap()
{
    std::unordered_map<int16_t, uint32_t>& map = BehaviorMap();
    if (!map.empty() || !QVPersonLinks().listDefinitions) {
        return;
    }
    std::vector<cIQVObjectDefinition*> definitions;
    QVPersonLinks().listDefinitions(definitions);
    for (cIQVObjectDefinition* const definition : definitions) {
        int16_t function = 0;
        int16_t behaviorId = 0;
        if (definition && definition->GetDefinitionField(kBehaviorFunctionField, function) &&
            function == kTeachableFunction && definition->GetDefinitionField(kBehaviorIdField, behaviorId)) {
            map[behaviorId] = definition->GetGUID();
        }
    }
}

} // namespace

int32_t QVBehaviorKindOfFunction(int32_t functionCode)
{
    switch (functionCode) {
    case 149:
        return 1;
    case 150:
        return 2;
    case 151:
        return 3;
    case 152:
        return 4;
    case 154:
        return 5;
    default:
        return 0;
    }
}

// ---- One behaviour ----------------------------------------------------------------------------------------

cQVLearnedBehavior::cQVLearnedBehavior(uint32_t guid, int32_t strength) : mGUID(guid), mStrength(strength) {}

uint32_t cQVLearnedBehavior::GetGUID()
{
    return mGUID;
}

int32_t cQVLearnedBehavior::GetKind()
{
    return LearnedKindOfGUID(mGUID);
}

int32_t cQVLearnedBehavior::GetStrength()
{
    return mStrength;
}

bool cQVLearnedBehavior::IsLearned()
{
    return mStrength >= kQVLearnedThreshold;
}

bool cQVLearnedBehavior::GetText(cIYXString& out, bool fromList, uint32_t listEntry)
{
    const cJBAutoRefCount<cIQVObjectDefinition> definition = LearnedFindDefinition(mGUID);
    if (fromList) {
        uint32_t group = 0;
        if (definition) {
            definition->GetResourceGroup(group);
        }
        if (QVPersonLinks().getListText) {
            QVPersonLinks().getListText(group, kQVBehaviorTextList, listEntry, out);
        }
        return true;
    }
    if (!definition) {
        return false;
    }
    return listEntry == 1 ? definition->GetName(out) : definition->GetDescription(out);
}

bool cQVLearnedBehavior::GetName(cIYXString& out, bool fromList)
{
    return GetText(out, fromList, 1);
}

bool cQVLearnedBehavior::GetDescription(cIYXString& out, bool fromList)
{
    return GetText(out, fromList, 2);
}

cIQVObjectDefinition* cQVLearnedBehavior::GetDefinition()
{
    return QVPersonLinks().findDefinitionByGUID ? QVPersonLinks().findDefinitionByGUID(mGUID) : nullptr;
}

// ---- A person's behaviours --------------------------------------------------------------------------------

void cQVLearnedBehaviors::BindPerson(cIYXUnknown* person)
{
    mPerson = person;
}

void cQVLearnedBehaviors::ForgetBehaviorMap()
{
    BehaviorMap().clear();
}

cIQVDataTables* cQVLearnedBehaviors::StrengthTables()
{
    const cJBAutoRefCount<cIQVNeighbor> record =
        YXCOM_Interface<cIYXUnknown, cIQVNeighbor>(mPerson, kIID_cIQVNeighbor);
    if (record) {
        return record->GetDataTables(true);
    }
    const cJBAutoRefCount<cIQVPerson> person = YXCOM_Interface<cIYXUnknown, cIQVPerson>(mPerson, kIID_cIQVPerson);
    if (!person || !QVPersonLinks().findNeighborRecordByID) {
        return nullptr;
    }
    cIQVNeighbor* const found = QVPersonLinks().findNeighborRecordByID(person->GetNeighborID());
    if (!found) {
        return nullptr;
    }
    // The person manager keeps the record: the tables outlive this call.
    cIQVDataTables* const tables = found->GetDataTables(true);
    found->Release();
    return tables;
}

cIQVDataTables* cQVLearnedBehaviors::CountdownTables()
{
    const cJBAutoRefCount<cIQVObject> object = YXCOM_Interface<cIYXUnknown, cIQVObject>(mPerson, kIID_cIQVObject);
    return object ? object->GetDataTables() : nullptr;
}

void cQVLearnedBehaviors::GetBehaviors(tQVLearnedBehaviorList& out, uint32_t kindMask, int32_t minimum)
{
    out.clear();
    cIQVDataTables* const tables = StrengthTables();
    if (!tables) {
        return;
    }
    for (const auto& row : LearnedIntRows(tables, kQVLearnedStrengthTable)) {
        const int32_t guid = row.first;
        const int32_t strength = row.second;
        if (strength < minimum) {
            continue;
        }
        if (LearnedKindSelected(kindMask, LearnedKindOfGUID(static_cast<uint32_t>(guid)))) {
            out.push_back(new cQVLearnedBehavior(static_cast<uint32_t>(guid), strength));
        }
    }
}

bool cQVLearnedBehaviors::HasBehaviorOfKinds(uint32_t kindMask)
{
    cIQVDataTables* const tables = StrengthTables();
    if (!tables) {
        return false;
    }
    for (const auto& row : LearnedIntRows(tables, kQVLearnedStrengthTable)) {
        if (LearnedKindSelected(kindMask, LearnedKindOfGUID(static_cast<uint32_t>(row.first)))) {
            return true;
        }
    }
    return false;
}

void cQVLearnedBehaviors::GetTeachableBehaviors(tQVLearnedBehaviorList& out)
{
    out.clear();
    const cJBAutoRefCount<cIQVPerson> person = YXCOM_Interface<cIYXUnknown, cIQVPerson>(mPerson, kIID_cIQVPerson);
    cIQVObjectDefinition* const definition = person ? person->GetDefinition() : nullptr;
    std::vector<int16_t> pairs;
    if (!definition || !definition->GetConstants(kQVTeachableBehaviorsList, pairs)) {
        return;
    }
    BuildBehaviorMap();
    tQVLearnedBehaviorList held;
    GetBehaviors(held, 1u << 1, kTeachableMinimumStrength);
    const int32_t age = person->GetAgeValue();
    for (size_t pair = 0; pair + 1 < pairs.size(); pair += 2) {
        const int16_t behaviorId = pairs[pair];
        const int32_t minimumAge = pairs[pair + 1];
        if (minimumAge > age + 1) {
            continue;
        }
        const auto found = BehaviorMap().find(behaviorId);
        if (found == BehaviorMap().end()) {
            continue;
        }
        const uint32_t guid = found->second;
        bool taught = false;
        for (const cJBAutoRefCount<cIQVLearnedBehavior>& behavior : held) {
            if (behavior->GetGUID() == guid && behavior->GetStrength() > kTaughtAbove) {
                taught = true;
            }
        }
        if (!taught) {
            out.push_back(new cQVLearnedBehavior(guid, kQVLearnedThreshold));
        }
    }
}

bool cQVLearnedBehaviors::IsCountdownActive()
{
    cIQVDataTables* const tables = CountdownTables();
    int32_t active = 0;
    int32_t left = 0;
    return tables && tables->HasTable(kQVLearnedCountdownTable) &&
           LearnedGetIntCell(tables, kQVLearnedCountdownTable, kCountdownActiveKey, active) && active != 0 &&
           LearnedGetIntCell(tables, kQVLearnedCountdownTable, kCountdownLeftKey, left) && left > 0;
}

void cQVLearnedBehaviors::StepCountdown()
{
    const cJBAutoRefCount<cIQVObject> object = YXCOM_Interface<cIYXUnknown, cIQVObject>(mPerson, kIID_cIQVObject);
    if (!object || (object->GetObjectData(kCountdownStopWord) & kCountdownStopFlag) != 0) {
        return;
    }
    if (IsCountdownActive()) {
        int32_t left = 0;
        cIQVDataTables* const tables = CountdownTables();
        LearnedGetIntCell(tables, kQVLearnedCountdownTable, kCountdownLeftKey, left);
        LearnedSetIntCell(tables, kQVLearnedCountdownTable, kCountdownLeftKey, left - 1);
    }
}
