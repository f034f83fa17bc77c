#pragma once

// What the person records ask of parts of the game that are built apart
// from them: object definitions, live persons on the lot, the inventories of
// the neighbourhood, the outfit data and the language's name formatting. The
// interfaces carry only the operations the records call; data tables are the
// common typed tables. The lookups are links, each null until the part that owns
// it fills it in; a null link gives the plain answer written beside it
// (nothing found), so records work without those parts.

#include "QVCommon/QVCommon/QVDataTables.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"

#include <cstdint>
#include <vector>

class cIQVInventory;
class cIQVInventoryToken;
class cIQVInteraction;
class cIQVNeighbor;
class cIQVTreeTable;

constexpr uint32_t kIID_cIQVPerson = 0x5a69d3d5;
constexpr uint32_t kIID_cIQVObject = 0x9b25d761;

// The catalog definition of an object or a person.
class cIQVObjectDefinition : public cIYXUnknown {
public:
    virtual uint32_t GetGUID() = 0;
    // A 16-bit field of the definition's data; false when the definition
    // has no data.
    virtual bool GetDefinitionField(int32_t index, int16_t& out) = 0;
    virtual bool IsUserCharacter() = 0;
    virtual bool GetFirstName(cIYXString& out) = 0;
    // From the definition's catalog strings.
    virtual bool GetSurname(cIYXString& out) = 0;
    virtual bool GetName(cIYXString& out) = 0;
    virtual bool GetDescription(cIYXString& out) = 0;
    // The group of the definition's resource scope; false without a scope.
    virtual bool GetResourceGroup(uint32_t& group) = 0;
    // The signed 16-bit entries of a behaviour-constants list through the
    // definition's resource scope; false when the list is missing.
    virtual bool GetConstants(uint32_t instance, std::vector<int16_t>& out) = 0;

protected:
    ~cIQVObjectDefinition() = default;
};

// A live game object, as the records use it.
class cIQVObject : public cIYXUnknown {
public:
    virtual int16_t GetObjectData(int32_t index) = 0;
    // No reference added; null when the object has none.
    virtual cIQVDataTables* GetDataTables() = 0;
    virtual int16_t GetObjectID() = 0;
    virtual void SetObjectData(int32_t index, int16_t value) = 0;
    // The object's definition; no reference added, null when it has none.
    virtual cIQVObjectDefinition* GetObjectDefinition() = 0;
    // Runs the behaviour function of that name with one parameter; its
    // temporary 0 goes to temp0. False when the function is missing or
    // fails.
    virtual bool RunFunctionByName(const char* name, int16_t parameter, int16_t& temp0) = 0;
    // Runs one of the object's own behaviour trees with its arguments.
    virtual bool RunPrivateTree(uint16_t treeId, const std::vector<int16_t>& arguments) = 0;
    // The object's tree table of interactions; no reference added, null
    // when it has none.
    virtual cIQVTreeTable* GetTreeTable() = 0;

protected:
    ~cIQVObject() = default;
};

JB_INTERFACE_ID(cIQVObject);

// A person on the current lot, as the records use it.
class cIQVPerson : public cIYXUnknown {
public:
    // The person's current value of a person-data index.
    virtual int16_t GetPersonData(int32_t index) = 0;
    virtual int16_t GetNeighborID() = 0;
    virtual int16_t GetAgeValue() = 0;
    // No reference added.
    virtual cIQVObjectDefinition* GetDefinition() = 0;
    // Not an animal.
    virtual bool IsHuman() = 0;
    // The person kind: 0 Adult, 1 Child, 2 Toddler, 3 Teen, 4 Elder, 6 to 13
    // the animal kinds, 15 Baby, 16 Young Adult.
    virtual int32_t GetPersonKind() = 0;
    // The same with a Young Adult reported as an Adult (0).
    virtual int32_t GetPersonKindAdultForYoungAdult() = 0;
    virtual void SetPersonData(int32_t index, int16_t value) = 0;
    virtual bool IsVisitor() = 0;
    // The interaction running now and the one to run next; no reference
    // added, null when none.
    virtual cIQVInteraction* GetCurrentInteraction() = 0;
    virtual cIQVInteraction* GetNextInteraction() = 0;
    // The interaction queues: 0 the first, 1 the second. No reference
    // added; null outside the queue.
    virtual int32_t GetQueueCount(int32_t queue) = 0;
    virtual cIQVInteraction* GetQueuedInteraction(int32_t queue, int32_t index) = 0;
    // Takes the queued interaction with the unique id out of the queues.
    virtual void RemoveInteraction(int32_t uniqueId) = 0;

protected:
    ~cIQVPerson() = default;
};

JB_INTERFACE_ID(cIQVPerson);

struct sQVPersonLinks {
    // The definition with the GUID, with one reference. Null: none.
    cIQVObjectDefinition* (*findDefinitionByGUID)(uint32_t guid) = nullptr;
    // Every object definition of the registry, in its order, without
    // references. Null: none.
    void (*listDefinitions)(std::vector<cIQVObjectDefinition*>& out) = nullptr;
    // The live person of the GUID on the current lot, with one reference.
    // Null: none.
    cIQVPerson* (*findLivePersonByGUID)(uint32_t guid) = nullptr;
    // The person record of a neighbour id, with one reference. Null: none.
    cIQVNeighbor* (*findNeighborRecordByID)(int16_t neighborId) = nullptr;
    // The tokens of the inventory the neighbourhood holds for a neighbour
    // id, in order; false without one. Null: no inventory.
    bool (*getNeighborInventoryTokens)(int16_t neighborId, std::vector<cJBAutoRefCount<cIQVInventoryToken>>& out) =
        nullptr;
    // The inventory the neighbourhood holds for a family id, with one
    // reference. Null: none.
    cIQVInventory* (*findFamilyInventory)(int16_t familyId) = nullptr;
    // The outfit data's property in the group; false without outfit data.
    // Null: none.
    bool (*getOutfitProperty)(uint32_t group, uint16_t index, uint16_t kind, int16_t& out) = nullptr;
    // The current language's full name of a first name and a surname;
    // false when no language formats names. Null: none.
    bool (*formatFullName)(const cIYXString& firstName, const cIYXString& surname, cIYXString& out) = nullptr;
    // Entry index (from 1) of string list listId in a resource group, in
    // the current language. Null: the text is left empty.
    void (*getListText)(uint32_t group, uint32_t listId, uint32_t index, cIYXString& out) = nullptr;
};

// The process's links; tests and the parts that own the lookups fill them.
sQVPersonLinks& QVPersonLinks();
