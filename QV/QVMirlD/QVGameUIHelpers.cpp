#include "QV/QVMirlD/QVGameUIHelpers.h"

#include "QV/QVMirlD/QVFamily.h"
#include "QV/QVMirlD/QVFamilyServices.h"
#include "QVCommon/QVCommon/QVGlobals.h"
#include "QVCommon/QVPersist/QVIPersistSystem.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"

#include <algorithm>

namespace {

constexpr int32_t kHelperControllerField = 42;
constexpr int32_t kHelperFunctionField = 75;
constexpr int32_t kHelperBehaviorField = 76;
constexpr int16_t kHelperFreshFood = 124;
constexpr int16_t kHelperJuice = 170;
constexpr int32_t kHelperFlagsData = 84;
constexpr int16_t kHelperFlag256 = 0x100;
constexpr int16_t kHelperExpectedAdditionsProperty = 3;
constexpr int16_t kHelperMarkedToken = 4;
constexpr uint16_t kHelperJuicerTree = 0x2011;
constexpr uint16_t kHelperReceiverTree = 0x2010;
constexpr int16_t kHelperAddedTokenFlags = 1;

const char* const kHelperAgeNames[] = {
    "Adult",          "Child",     "Toddler",         "Teen",            "Elder",
    nullptr,          "Adult Large Dog", "Elder Large Dog", "Adult Small Dog", "Elder Small Dog",
    "Adult Cat",      "Elder Cat", "Puppie",          "Kitten",          nullptr,
    "Baby",           "Young Adult",
};

const char* const kHelperMotiveNames[] = {
    "Shopping", "Scratch-Chew", "unused2",     "Mood",        "Meta-Mood",     "Energy",
    "Comfort",  "Hunger",       "Hygiene",     "Bladder",     "unused3",       "Alertness",
    "unused4",  "Environment",  "Social-Public", "Fun",
};

cJBAutoRefCount<cIQVLotPlayState> HelperLotPlayState()
{
    cIQVGlobals* const globals = QVFamilyGlobals();
    return YXCOM_Interface<cIYXUnknown, cIQVLotPlayState>(globals ? globals->GetGameStateController() : nullptr,
                                                kIID_cIQVLotPlayState);
}

cJBAutoRefCount<cIQVNeighborManager> HelperNeighborManager()
{
    cIQVGlobals* const globals = QVFamilyGlobals();
    return YXCOM_Interface<cIYXUnknown, cIQVNeighborManager>(globals ? globals->GetNeighborManager() : nullptr,
                                                   kIID_cIQVNeighborManager);
}

cJBAutoRefCount<cIQVObjectModule> HelperObjectModule()
{
    cIQVGlobals* const globals = QVFamilyGlobals();
    return YXCOM_Interface<cIYXUnknown, cIQVObjectModule>(globals ? globals->GetObjectModule() : nullptr,
                                                kIID_cIQVObjectModule);
}

bool HelperDefinitionField(cIQVObject* object, int32_t field, int16_t& value)
{
    cIQVObjectDefinition* const definition = object ? object->GetObjectDefinition() : nullptr;
    return definition && definition->GetDefinitionField(field, value);
}

// The singular token of the inventory at a token index marked for removal.
void HelperMarkToken(cIQVInventory& inventory, const std::vector<int16_t>& tokenIndices, size_t position)
{
    if (position >= tokenIndices.size()) {
        return;
    }
    if (cIQVInventoryToken* const token = inventory.GetToken(tokenIndices[position])) {
        token->SetFlagBits(kHelperMarkedToken);
    }
}

cIQVInventoryToken* HelperToken(cIQVInventory& inventory, const std::vector<int16_t>& tokenIndices, size_t position)
{
    return position < tokenIndices.size() ? inventory.GetToken(tokenIndices[position]) : nullptr;
}

bool HelperResourceKey(cIQVObjectDefinition* definition, cYXPersistResourceKey& out)
{
    uint32_t group = 0;
    if (!definition || !definition->GetResourceGroup(group)) {
        return false;
    }
    out = cYXPersistResourceKey(kQVPersonResourceType, group, kQVPersonResourceInstance, 0);
    return true;
}

bool HelperLoadResource(bool haveKey, const cYXPersistResourceKey& key, cIYXUnknown** out)
{
    cIQVPersistSystem* const persist = QVPersistSystem();
    if (!out) {
        return false;
    }
    *out = nullptr;
    return haveKey && persist && persist->GetResource(key, kQVPersonResourceIID, reinterpret_cast<void**>(out), 0, 0);
}

} // namespace

// ---- Look-ups ----

uint32_t GetNeighborhoodGroupID()
{
    const cJBAutoRefCount<cIQVLotPlayState> state = HelperLotPlayState();
    return state ? state->GetNeighborhoodGroupID() : 0;
}

int16_t GetCurrentFamilyID()
{
    const cJBAutoRefCount<cIQVLotPlayState> state = HelperLotPlayState();
    return state ? state->GetCurrentFamilyID() : 0;
}

cJBAutoRefCount<cIQVObjectDefinition> FindObjectDefinitionByGUID(uint32_t guid)
{
    cJBAutoRefCount<cIQVObjectDefinition> result;
    if (!QVPersonLinks().findDefinitionByGUID) {
        return result;
    }
    if (cIQVObjectDefinition* const definition = QVPersonLinks().findDefinitionByGUID(guid)) {
        result = definition;
        definition->Release();
    }
    return result;
}

cIQVObject* GetObjectByObjectID(int16_t objectId)
{
    const cJBAutoRefCount<cIQVObjectModule> objects = HelperObjectModule();
    return objects ? objects->GetObjectByID(objectId) : nullptr;
}

cIQVNeighbor* GetNeighborByID(int16_t neighborId)
{
    const cJBAutoRefCount<cIQVNeighborManager> manager = HelperNeighborManager();
    return manager ? manager->FindNeighbor(neighborId, true) : nullptr;
}

cIQVNeighbor* FindNeighborByGUID(uint32_t guid)
{
    const cJBAutoRefCount<cIQVNeighborManager> manager = HelperNeighborManager();
    return manager ? manager->FindNeighborByGUID(guid) : nullptr;
}

cJBAutoRefCount<cIQVPerson> FindPersonObjectByGUID(uint32_t guid)
{
    cJBAutoRefCount<cIQVPerson> result;
    if (!QVPersonLinks().findLivePersonByGUID) {
        return result;
    }
    if (cIQVPerson* const person = QVPersonLinks().findLivePersonByGUID(guid)) {
        result = person;
        person->Release();
    }
    return result;
}

cJBAutoRefCount<cIQVPerson> GetPersonObjectOfNeighbor(cIQVNeighbor* neighbor)
{
    return neighbor ? FindPersonObjectByGUID(neighbor->GetGUID()) : cJBAutoRefCount<cIQVPerson>();
}

cJBAutoRefCount<cIQVPerson> GetPersonObjectByNeighborID(int16_t neighborId)
{
    return GetPersonObjectOfNeighbor(GetNeighborByID(neighborId));
}

cIQVNeighbor* GetNeighborOfPerson(cIQVPerson* person)
{
    return person ? GetNeighborByID(person->GetNeighborID()) : nullptr;
}

cIQVFamily* GetFamilyOfNeighbor(int16_t neighborId)
{
    cIQVNeighbor* const neighbor = GetNeighborByID(neighborId);
    if (!neighbor) {
        return nullptr;
    }
    cIQVGlobals* const globals = QVFamilyGlobals();
    const cJBAutoRefCount<cIQVFamilyManager> families = YXCOM_Interface<cIYXUnknown, cIQVFamilyManager>(
        globals ? globals->GetFamilyManager() : nullptr, kIID_cIQVFamilyManager);
    return families ? families->GetFamily(neighbor->GetPersonData(kQVPersonDataFamily)) : nullptr;
}

cJBAutoRefCount<cIQVInventory> GetCurrentFamilyInventory()
{
    cJBAutoRefCount<cIQVInventory> result;
    if (!QVFamilyGlobals() || !QVPersonLinks().findFamilyInventory) {
        return result;
    }
    if (cIQVInventory* const inventory = QVPersonLinks().findFamilyInventory(GetCurrentFamilyID())) {
        result = inventory;
        inventory->Release();
    }
    return result;
}

bool GetNeighborhoodSegment(cIYXPersistDBSegment** out)
{
    cIQVPersistSystem* const persist = QVPersistSystem();
    if (!out || !persist || !QVFamilyGlobals()) {
        return false;
    }
    *out = nullptr;
    tQVPersistSegmentList segments;
    persist->AppendGroupSegments(GetNeighborhoodGroupID(), segments);
    if (segments.size() != 1 || !segments[0]) {
        return false;
    }
    *out = segments[0];
    segments[0]->AddRef();
    return true;
}

cIQVPerson* FindPersonObjectByName(const char* name)
{
    const cJBAutoRefCount<cIQVObjectModule> objects = HelperObjectModule();
    if (!objects || !name) {
        return nullptr;
    }
    std::vector<cIQVPerson*> persons;
    objects->GetPersons(persons);
    for (cIQVPerson* const person : persons) {
        cJBString personName;
        if (GetPersonCatalogName(person, personName) && personName.IsEqual(name, false)) {
            return person;
        }
    }
    return nullptr;
}

cIQVObject* FindControllerObject()
{
    const cJBAutoRefCount<cIQVObjectModule> objects = HelperObjectModule();
    if (!objects) {
        return nullptr;
    }
    std::vector<cIQVObject*> live;
    objects->GetObjects(live);
    for (cIQVObject* const object : live) {
        int16_t field = 0;
        if (HelperDefinitionField(object, kHelperControllerField, field) && field == 1) {
            return object;
        }
    }
    return nullptr;
}

// ---- Person data ----

int16_t GetPersonData(uint32_t guid, int32_t index)
{
    if (const cJBAutoRefCount<cIQVPerson> person = FindPersonObjectByGUID(guid)) {
        return person->GetPersonData(index);
    }
    cIQVNeighbor* const neighbor = FindNeighborByGUID(guid);
    return neighbor ? neighbor->GetPersonData(index) : 0;
}

bool HasPersonDataFlag256(cIQVPerson* person)
{
    return person && (person->GetPersonData(kHelperFlagsData) & kHelperFlag256) != 0;
}

int16_t GetPersonTokenValue(uint32_t guid)
{
    cIQVNeighbor* const neighbor = FindNeighborByGUID(guid);
    std::vector<cJBAutoRefCount<cIQVInventoryToken>> tokens;
    if (!neighbor || !QVPersonLinks().getNeighborInventoryTokens ||
        !QVPersonLinks().getNeighborInventoryTokens(neighbor->GetNeighborID(), tokens)) {
        return 0;
    }
    for (const cJBAutoRefCount<cIQVInventoryToken>& token : tokens) {
        if (token && token->GetGUID() == kQVExpectedAdditionsTokenGUID) {
            return token->GetPropertyCount() > kHelperExpectedAdditionsProperty
                       ? token->GetProperty(kHelperExpectedAdditionsProperty)
                       : 0;
        }
    }
    return 0;
}

// ---- Object texts ----

bool GetObjectCatalogName(cIQVObject* object, cIYXString& out)
{
    cIQVObjectDefinition* const definition = object ? object->GetObjectDefinition() : nullptr;
    return definition && definition->GetName(out);
}

bool GetPersonCatalogName(cIQVPerson* person, cIYXString& out)
{
    cIQVObjectDefinition* const definition = person ? person->GetDefinition() : nullptr;
    return definition && definition->GetName(out);
}

bool MakePersonResourceKey(cIQVNeighbor* neighbor, cYXPersistResourceKey& out)
{
    return neighbor && HelperResourceKey(neighbor->GetObjectDefinition(), out);
}

bool MakePersonObjectResourceKey(cIQVPerson* person, cYXPersistResourceKey& out)
{
    return person && HelperResourceKey(person->GetDefinition(), out);
}

bool LoadPersonResource(cIQVNeighbor* neighbor, cIYXUnknown** out)
{
    cYXPersistResourceKey key;
    return HelperLoadResource(MakePersonResourceKey(neighbor, key), key, out);
}

bool LoadPersonObjectResource(cIQVPerson* person, cIYXUnknown** out)
{
    cYXPersistResourceKey key;
    return HelperLoadResource(MakePersonObjectResourceKey(person, key), key, out);
}

// ---- Constants ----

bool GetGlobalConstantsResource(uint32_t instance, uint32_t iid, void** out)
{
    if (!QVFamilyGlobals() || !out) {
        return false;
    }
    cIQVMirlSystem* const simulation = QVSimulationSystem();
    return simulation &&
           simulation->GetBehaviorResource(cYXPersistResourceKey(kQVConstantsType, kQVGlobalConstantsGroup, instance, 0),
                                         iid, out);
}

bool GetGlobalConstant(uint32_t instance, int32_t index, int16_t& out)
{
    if (index < 0) {
        return false;
    }
    cIQVConstants* constants = nullptr;
    if (!GetGlobalConstantsResource(instance, kIID_cIQVConstants, reinterpret_cast<void**>(&constants)) ||
        !constants) {
        return false;
    }
    const bool inside = static_cast<uint32_t>(index) < constants->GetCount();
    if (inside) {
        out = constants->GetEntry(static_cast<uint32_t>(index));
    }
    constants->Release();
    return inside;
}

bool GetObjectConstant(uint32_t guid, uint32_t instance, int32_t index, int16_t& out)
{
    const cJBAutoRefCount<cIQVObjectDefinition> definition = FindObjectDefinitionByGUID(guid);
    std::vector<int16_t> constants;
    if (index < 0 || !definition || !definition->GetConstants(instance, constants) ||
        static_cast<size_t>(index) >= constants.size()) {
        return false;
    }
    out = constants[static_cast<size_t>(index)];
    return true;
}

// ---- Conversions and names ----

int32_t LevelToBit(int32_t level)
{
    return level >= 1 && level <= 3 ? 1 << level : 1;
}

int32_t BitToLevel(int32_t bit)
{
    switch (bit) {
    case 2:
        return 1;
    case 4:
        return 2;
    case 8:
        return 3;
    default:
        return 0;
    }
}

const char* GetAgeName(int32_t ageCode)
{
    const int32_t count = static_cast<int32_t>(sizeof kHelperAgeNames / sizeof kHelperAgeNames[0]);
    if (ageCode < 0 || ageCode >= count || !kHelperAgeNames[ageCode]) {
        return "Invalid mirl age";
    }
    return kHelperAgeNames[ageCode];
}

const char* GetMotiveName(int32_t motive)
{
    const int32_t count = static_cast<int32_t>(sizeof kHelperMotiveNames / sizeof kHelperMotiveNames[0]);
    return motive >= 0 && motive < count ? kHelperMotiveNames[motive] : "Invalid motive ID";
}

// ---- Behaviour calls and food ----

int16_t GetPetValue(cIQVObject* pet)
{
    cIQVObject* const controller = FindControllerObject();
    int16_t value = 0;
    if (!pet || !controller ||
        !controller->RunFunctionByName("Pet - Calculate Value (in Temp 0)", pet->GetObjectID(), value)) {
        return 0;
    }
    return value;
}

void SendItemsToJuicer(cIQVObject* juicer, const std::vector<int16_t>& objectIds)
{
    if (!juicer) {
        return;
    }
    for (const int16_t objectId : objectIds) {
        juicer->RunPrivateTree(kHelperJuicerTree, {objectId, 0, 0});
    }
}

bool ConsumeFoodItems(cIQVInventory& inventory, cIQVObject* receiver, const std::vector<int16_t>& objectIds,
                      const std::vector<int16_t>& tokenIndices)
{
    inventory.BeginChange();
    for (size_t position = 0; position < objectIds.size(); ++position) {
        int16_t function = 0;
        if (!HelperDefinitionField(GetObjectByObjectID(objectIds[position]), kHelperFunctionField, function) ||
            (function != kHelperFreshFood && function != kHelperJuice)) {
            continue;
        }
        HelperMarkToken(inventory, tokenIndices, position);
        if (receiver) {
            receiver->RunPrivateTree(kHelperReceiverTree, {objectIds[position]});
        }
    }
    return inventory.CommitChange();
}

bool StoreFreshFood(cIQVInventory& inventory, cIQVObject* fridge, const std::vector<int16_t>& objectIds,
                    const std::vector<int16_t>& tokenIndices)
{
    inventory.BeginChange();
    for (size_t position = 0; position < objectIds.size(); ++position) {
        cIQVObject* const food = GetObjectByObjectID(objectIds[position]);
        int16_t function = 0;
        if (!HelperDefinitionField(food, kHelperFunctionField, function) || function != kHelperFreshFood) {
            continue;
        }
        int16_t packaged = 0;
        HelperDefinitionField(food, kHelperBehaviorField, packaged);
        if (packaged != 0) {
            cIQVInventoryToken* const token = HelperToken(inventory, tokenIndices, position);
            const cJBAutoRefCount<cIQVInventory> familyInventory = GetCurrentFamilyInventory();
            if (token && familyInventory) {
                familyInventory->AddCountedTokens(token->GetGUID(), static_cast<int16_t>(token->GetCategory()),
                                                  kHelperAddedTokenFlags, token->GetProperty(0));
            }
        } else if (fridge) {
            int16_t points = 0;
            if (!food->RunFunctionByName("CT - Get Fresh Food Points", 0, points)) {
                points = 0;
            }
            const int32_t stored = std::min<int32_t>(
                static_cast<int32_t>(fridge->GetObjectData(kQVFridgeFoodData)) + points, kQVFridgeFoodLimit);
            fridge->SetObjectData(kQVFridgeFoodData, static_cast<int16_t>(stored));
        }
        HelperMarkToken(inventory, tokenIndices, position);
    }
    return inventory.CommitChange();
}
