#pragma once

// Free functions that many game windows and dialogs share, and that the
// simulation calls too: look-ups of people, objects, families and their
// records through the game's services, names of ages and motives for debug
// texts, global and object constants, a few behaviour calls on objects, the
// food-handling operations, and the conversions between levels and bit
// flags. None keeps state. Every look-up answers null, 0 or false when the
// game globals or the service it asks is missing; pointers come without a
// reference added unless said otherwise.

#include "QV/QVMirlD/QVInventory.h"
#include "QV/QVMirlD/QVNeighbor.h"
#include "QV/QVMirlD/QVPersonServices.h"
#include "YXFrame/Dranny/Base/JBString.h"

#include <cstdint>
#include <vector>

class cIQVFamily;

// The global group of the game's constants lists, their resource type, and
// the token whose value 3 counts a person's expected additions.
constexpr uint32_t kQVGlobalConstantsGroup = 0x7fd46cd0;
constexpr uint32_t kQVConstantsType = 0x42434f4e;
constexpr uint32_t kQVExpectedAdditionsTokenGUID = 0xed4cb1a4;
constexpr int32_t kQVFridgeFoodData = 3;
constexpr int32_t kQVFridgeFoodLimit = 30000;
// The outfit resource of a person: its type, the interface it is asked as,
// and its instance in the group of the person's definition.
constexpr uint32_t kQVPersonResourceType = 0xac598eac;
constexpr uint32_t kQVPersonResourceIID = 0xac598ea8;
constexpr uint32_t kQVPersonResourceInstance = 1;

uint32_t GetNeighborhoodGroupID();
int16_t GetCurrentFamilyID();
// With one reference.
cJBAutoRefCount<cIQVObjectDefinition> FindObjectDefinitionByGUID(uint32_t guid);
cIQVObject* GetObjectByObjectID(int16_t objectId);
cIQVNeighbor* GetNeighborByID(int16_t neighborId);
cIQVNeighbor* FindNeighborByGUID(uint32_t guid);
// With one reference.
cJBAutoRefCount<cIQVPerson> FindPersonObjectByGUID(uint32_t guid);
cJBAutoRefCount<cIQVPerson> GetPersonObjectOfNeighbor(cIQVNeighbor* neighbor);
cJBAutoRefCount<cIQVPerson> GetPersonObjectByNeighborID(int16_t neighborId);
cIQVNeighbor* GetNeighborOfPerson(cIQVPerson* person);
cIQVFamily* GetFamilyOfNeighbor(int16_t neighborId);
// With one reference.
cJBAutoRefCount<cIQVInventory> GetCurrentFamilyInventory();
// The one database segment registered for the neighbourhood's group, with
// a reference; false when there is none or more than one.
bool GetNeighborhoodSegment(cIYXPersistDBSegment** out);
// The first person on the lot whose name is name, letter case aside.
cIQVPerson* FindPersonObjectByName(const char* name);
// The first live object whose definition has 1 at field 42.
cIQVObject* FindControllerObject();

// The live person's value while the person is on the lot, else the person
// record's; 0 when neither exists.
int16_t GetPersonData(uint32_t guid, int32_t index);
bool HasPersonDataFlag256(cIQVPerson* person);
// The count of expected additions kept in the person's inventory.
int16_t GetPersonTokenValue(uint32_t guid);

bool GetObjectCatalogName(cIQVObject* object, cIYXString& out);
bool GetPersonCatalogName(cIQVPerson* person, cIYXString& out);
// The key of the person's outfit resource; false without a definition with
// a resource group.
bool MakePersonResourceKey(cIQVNeighbor* neighbor, cYXPersistResourceKey& out);
bool MakePersonObjectResourceKey(cIQVPerson* person, cYXPersistResourceKey& out);
// That resource through the persist system, with one reference.
bool LoadPersonResource(cIQVNeighbor* neighbor, cIYXUnknown** out);
bool LoadPersonObjectResource(cIQVPerson* person, cIYXUnknown** out);

// The constants list of the global group with that instance, asked as iid,
// with one reference.
bool GetGlobalConstantsResource(uint32_t instance, uint32_t iid, void** out);
// False when the list is missing or the index is outside it; out is then
// left alone.
bool GetGlobalConstant(uint32_t instance, int32_t index, int16_t& out);
bool GetObjectConstant(uint32_t guid, uint32_t instance, int32_t index, int16_t& out);

// 1 → 2, 2 → 4, 3 → 8, else 1; and back, else 0.
int32_t LevelToBit(int32_t level);
int32_t BitToLevel(int32_t bit);
const char* GetAgeName(int32_t ageCode);
const char* GetMotiveName(int32_t motive);

// The pet's value from the controller object's behaviour function.
int16_t GetPetValue(cIQVObject* pet);
// The juicer runs its private tree 0x2011 for every object id.
void SendItemsToJuicer(cIQVObject* juicer, const std::vector<int16_t>& objectIds);
// Marks the tokens of the food among the objects for removal; a receiving
// object runs its private tree 0x2010 for each. The change's result.
bool ConsumeFoodItems(cIQVInventory& inventory, cIQVObject* receiver, const std::vector<int16_t>& objectIds,
                      const std::vector<int16_t>& tokenIndices);
// Fresh food goes into the fridge as food points (its object data 3, capped
// at 30000), packaged food into the current family's inventory; each
// token is marked for removal. The change's result.
bool StoreFreshFood(cIQVInventory& inventory, cIQVObject* fridge, const std::vector<int16_t>& objectIds,
                    const std::vector<int16_t>& tokenIndices);
