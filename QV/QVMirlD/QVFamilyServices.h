#pragma once

// What households and the shared game-UI functions ask of the game's
// services that are built apart from this module: the game state
// controller's current lot and neighbourhood, the simulator's live balances
// and lot value, the person manager, the family manager, the neighbourhood's
// lot values, the object module, the simulation system's resources, and the
// string sets that hold household names. Each is reached through the game
// globals (or its service id) and asked for the interface below; a missing
// globals service, object or interface gives the plain answer of the caller.

#include "QV/QVMirlD/QVBehaviorServices.h"
#include "QVCommon/QVCommon/QVDataExchange.h"
#include "QVCommon/QVPersist/QVStringSet.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/YXPersistResourceKey.h"

#include <cstdint>
#include <vector>

class cIQVFamily;
class cIQVNeighbor;
class cIQVObject;
class cIQVPerson;
class cIQVNeighborhoodInfo;
class cIQVExpenseReport;
class cIQVGlobals;
class cIQVObjectDefinition;
class cIYXPersistResource;

// The game state controller, as households and the game-UI functions ask it.
constexpr uint32_t kIID_cIQVLotPlayState = 0x4bea1c1b;

class cIQVLotPlayState : public cIYXUnknown {
public:
    // The family id of the current lot; false while there is no current lot.
    virtual bool GetCurrentLotFamilyID(int32_t& familyId) = 0;
    // The resource group of the current neighbourhood's package.
    virtual uint32_t GetNeighborhoodGroupID() = 0;
    // The family the controller calls current.
    virtual int16_t GetCurrentFamilyID() = 0;
    // The information of the neighbourhood being played, no reference
    // added; null when none is loaded.
    virtual cIQVNeighborhoodInfo* GetCurrentNeighborhoodInfo() { return nullptr; }

protected:
    ~cIQVLotPlayState() = default;
};

JB_INTERFACE_ID(cIQVLotPlayState);

// The simulator's money of the household that plays its home lot.
constexpr uint32_t kIID_cIQVSimulatorAccounts = 0x7a3e555e;

class cIQVSimulatorAccounts : public cIYXUnknown {
public:
    virtual int32_t GetFunds() = 0;
    virtual void SetFunds(int32_t funds) = 0;
    virtual int32_t GetSecondBalance() = 0;
    virtual void SetSecondBalance(int32_t value) = 0;
    virtual int32_t GetThirdBalance() = 0;
    virtual void SetThirdBalance(int32_t value) = 0;
    // The live value of the current lot; asked with 1.
    virtual int32_t GetLotValue(int32_t which) = 0;
    // The worth of the current lot's objects and of its architecture.
    virtual int32_t GetObjectsValue() { return 0; }
    virtual int32_t GetArchitectureValue() { return 0; }
    // Writes the current household's spending and income by category into
    // the report.
    virtual void FillExpenseReport(cIQVExpenseReport& /*report*/) {}

protected:
    ~cIQVSimulatorAccounts() = default;
};

JB_INTERFACE_ID(cIQVSimulatorAccounts);

// The person manager (game globals' neighbour manager).
constexpr uint32_t kIID_cIQVNeighborManager = 0xcc2a6a30;

class cIQVNeighborManager : public cIYXUnknown {
public:
    // No reference added; null when there is none.
    virtual cIQVNeighbor* FindNeighbor(int16_t neighborId, bool includeRemoved) = 0;
    virtual cIQVNeighbor* FindNeighborByGUID(uint32_t guid) = 0;
    // Empties the household's friend set and adds every friend of its
    // members with AddFriend.
    virtual void CollectFamilyFriends(cIQVFamily& family) = 0;

    // The manager's whole face, in its operations' order.
    virtual bool Subscribe() = 0;
    virtual bool Unsubscribe() = 0;
    virtual bool Load(int32_t group, bool purge) = 0;
    virtual void Unload() = 0;
    virtual bool Save(bool all) = 0;
    virtual bool IsDirty() = 0;
    virtual void SetDirty() = 0;
    virtual int32_t GetSafeCharacterNum() = 0;
    virtual int32_t GetNeighborData(int16_t neighborId, int16_t field, int32_t* extra) = 0;
    // The smallest held id above after; 0 when none.
    virtual int16_t GetNextNeighborID(int16_t after, bool includeRemoved) = 0;
    virtual void GetNeighborIDs(std::vector<int16_t>& out, uint32_t speciesMask, bool includeRemoved) = 0;
    virtual void TouchPerson(cIQVNeighbor* record) = 0;
    // User-made characters: 0 on success, -1 on failure.
    virtual int32_t CreateUserCharacter(cIQVNeighbor** out, uint32_t templateGUID, uint8_t first, uint8_t second,
                                        int32_t third) = 0;
    virtual int32_t DeleteUserCharacter(cIQVNeighbor* record) = 0;
    virtual int32_t RemoveUserCharacter(cIQVNeighbor* record, bool flag) = 0;
    virtual bool DeleteCharacterResources(std::vector<cIYXUnknown*>& segments, bool flag) = 0;
    virtual void DeleteUserCharactersWithValue67(int32_t value) = 0;
    // Person data 61 of every record from the households' member lists.
    virtual void RebuildFamilyIds() = 0;
    virtual void RebuildFamilyFriends(cIQVFamily& family) = 0;
    // The GUIDs of the persons outside the household who are friends (or,
    // with includeRelatives, friends or relatives) of one of its members;
    // answers the list's size.
    virtual int32_t CollectFamilyFriends(cIQVFamily& family, std::vector<uint32_t>& out, bool includeRelatives) = 0;
    virtual void RecountFriends(cIQVNeighbor* record) = 0;
    // A new record under a fresh id; null when none is free. No reference
    // added.
    virtual cIQVNeighbor* AddNeighbor(cIQVObjectDefinition* definition) = 0;
    virtual void TouchInventories() = 0;
    virtual int32_t GetHighestNeighborID() = 0;
    virtual cIYXPersistResource* AsPersistResource() = 0;
    virtual int32_t CountUserCharacters() = 0;

protected:
    ~cIQVNeighborManager() = default;
};

JB_INTERFACE_ID(cIQVNeighborManager);

// The family manager.
constexpr uint32_t kIID_cIQVFamilyManager = 0x0c1e4682;

class cIQVFamilyManager : public cIYXUnknown {
public:
    // No reference added; null when there is none.
    virtual cIQVFamily* GetFamily(int32_t familyId) = 0;
    // Funds plus home lot value.
    virtual int32_t GetNetWorth(cIQVFamily& family) = 0;

    // The manager's whole face, in its operations' order.
    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;
    virtual bool Load(uint32_t group) = 0;
    virtual void Unload() = 0;
    virtual bool SaveAll() = 0;
    virtual void RecordHistory() = 0;
    // No reference added; null when no household has that home lot.
    virtual cIQVFamily* FindFamilyOnLot(int32_t lotId) = 0;
    virtual bool CreateFamily(cJBAutoRefCount<cIQVFamily>& out, int32_t requestedId) = 0;
    // 0, or -1 when refused.
    virtual int32_t DeleteFamily(cIQVFamily* family) = 0;
    virtual void DeleteEmptyFamilies() = 0;
    virtual int32_t GetFamilyCount() = 0;
    virtual int32_t GetHomelessFamilyCount() = 0;
    virtual int32_t GetConstant() = 0;
    virtual int32_t AddPersonToFamily(cIQVNeighbor* record, cIQVFamily* family, cIQVFamily* previous) = 0;
    virtual int32_t RemovePersonFromFamily(cIQVNeighbor* record, cIQVFamily* family) = 0;
    virtual void GetFamilyIDs(std::vector<int16_t>& out) = 0;
    virtual void GetHomelessFamilyIDs(std::vector<int16_t>& out) = 0;
    virtual bool MoveFamilyIntoLot(int32_t familyId, int32_t lotId) = 0;
    virtual int32_t CheckMoveIn(int32_t familyId, int32_t lotId) = 0;

protected:
    ~cIQVFamilyManager() = default;
};

JB_INTERFACE_ID(cIQVFamilyManager);

// One person's links in the neighbourhood's family tree.
constexpr uint32_t kIID_cIQVFamilyRelationship = 0x6c870723;

enum eQVFamilyLink : uint32_t {
    kQVLinkFirstParent = 0,
    kQVLinkSecondParent = 1,
    kQVLinkSpouse = 2,
    kQVLinkSibling = 3,
    kQVLinkChild = 4,
};

class cIQVFamilyRelationship : public cIYXUnknown {
public:
    // The first link of the kind; out may be null.
    virtual bool GetRelative(uint32_t kind, uint16_t* out) = 0;
    virtual bool GetLinkKind(uint16_t personId, uint32_t* out) = 0;
    // Append; true when the list is not empty.
    virtual bool GetChildren(std::vector<uint16_t>* out) = 0;
    virtual bool GetSiblings(std::vector<uint16_t>* out) = 0;

protected:
    ~cIQVFamilyRelationship() = default;
};

JB_INTERFACE_ID(cIQVFamilyRelationship);

// The neighbourhood's family tree (game globals' family relationship array).
constexpr uint32_t kIID_cIQVFamilyRelationshipArray = 0x8c87073f;

class cIQVFamilyRelationshipArray : public cIYXUnknown {
public:
    virtual bool SetRelationship(uint16_t personId, cIQVFamilyRelationship* relationship) = 0;
    // Erases the person's own links only.
    virtual bool RemovePerson(uint16_t personId) = 0;
    virtual bool IsDirty() = 0;
    virtual void SetDirty() = 0;
    // No reference added; null when unknown.
    virtual cIQVFamilyRelationship* GetRelationship(uint16_t personId) = 0;
    // Removes the links between the two persons on both sides.
    virtual void Unlink(uint16_t first, uint16_t second) = 0;

protected:
    ~cIQVFamilyRelationshipArray() = default;
};

JB_INTERFACE_ID(cIQVFamilyRelationshipArray);

// The genetics manager (game globals), as the person manager uses it.
constexpr uint32_t kIID_cIQVGeneticsManager = 0xac4761be;

class cIQVGeneticsManager : public cIYXUnknown {
public:
    virtual bool RemoveGeneticData(int16_t personId) = 0;

protected:
    ~cIQVGeneticsManager() = default;
};

JB_INTERFACE_ID(cIQVGeneticsManager);

// The neighbourhood record as households move in and out: its type, the
// lot information of its lots, their sale and the persons on the lot.
constexpr uint32_t kIID_cIQVNeighborhoodHousing = 0x4e9c59c9;
constexpr int32_t kQVUniversityNeighborhood = 2;

class cIQVNeighborhoodHousing : public cIYXUnknown {
public:
    virtual int32_t GetNeighborhoodType() = 0;
    // False when the neighbourhood has no lot information for the lot.
    virtual bool GetLotInfo(int32_t lotId, int32_t& lotType, uint32_t& flags) = 0;
    // The answer of the lot entry's state query; 0 without an entry.
    virtual int32_t GetLotState(int32_t lotId) = 0;
    // False when the neighbourhood reports no price for the lot.
    virtual bool GetLotSale(int32_t lotId, int32_t& price, bool& forSale) = 0;
    // Brings the current lot's persons in step with the households.
    virtual void RefreshLotPersons() = 0;

protected:
    ~cIQVNeighborhoodHousing() = default;
};

JB_INTERFACE_ID(cIQVNeighborhoodHousing);

// The neighbourhood's side of an exchange: how lots and albums of the
// source neighbourhood map onto this one.
constexpr uint32_t kIID_cIQVNeighborhoodExchange = 0x4e9c59c7;

class cIQVNeighborhoodExchange : public cIYXUnknown {
public:
    // False when the source lot has no mapping.
    virtual bool MapLot(int32_t sourceLot, int32_t& targetLot) = 0;
    virtual bool MapAlbum(uint32_t sourceAlbum, uint32_t& targetAlbum) = 0;

protected:
    ~cIQVNeighborhoodExchange() = default;
};

JB_INTERFACE_ID(cIQVNeighborhoodExchange);

// The neighbourhood constants of the simulation system.
constexpr uint32_t kIID_cIQVNeighborhoodConstants = 0xdae37841;

class cIQVNeighborhoodConstants : public cIYXUnknown {
public:
    // False when the constant is missing.
    virtual bool GetConstant(int32_t kind, const char* name, int32_t& out) = 0;

protected:
    ~cIQVNeighborhoodConstants() = default;
};

JB_INTERFACE_ID(cIQVNeighborhoodConstants);

// The neighbourhood record's lot information.
constexpr uint32_t kIID_cIQVNeighborhoodLots = 0x4e9c59c8;

class cIQVNeighborhoodLots : public cIYXUnknown {
public:
    // False when the neighbourhood has no such lot.
    virtual bool GetLotValue(int32_t lotId, int32_t& value) = 0;

protected:
    ~cIQVNeighborhoodLots() = default;
};

JB_INTERFACE_ID(cIQVNeighborhoodLots);

// The object module's live objects.
constexpr uint32_t kIID_cIQVObjectModule = 0x1b25d762;

class cIQVObjectModule : public cIYXUnknown {
public:
    // No reference added; null when there is none.
    virtual cIQVObject* GetObjectByID(int16_t objectId) = 0;
    // Every live object, in the module's order, without references.
    virtual void GetObjects(std::vector<cIQVObject*>& out) = 0;
    // Every person on the lot, in the module's order, without references.
    virtual void GetPersons(std::vector<cIQVPerson*>& out) = 0;
    // Refreshes the module's marker of the object with that id.
    virtual void RefreshMarker(int16_t /*objectId*/) {}

protected:
    ~cIQVObjectModule() = default;
};

JB_INTERFACE_ID(cIQVObjectModule);

// The simulation system, whose behaviour resources hold the global
// constants, is `cIQVMirlSystem` (QVBehaviorServices.h).

// A behaviour-constants list: signed 16-bit entries.
constexpr uint32_t kIID_cIQVConstants = 0x5b267c89;

class cIQVConstants : public cIYXUnknown {
public:
    virtual uint32_t GetCount() = 0;
    // 0 past the end.
    virtual int16_t GetEntry(uint32_t index) = 0;

protected:
    ~cIQVConstants() = default;
};

JB_INTERFACE_ID(cIQVConstants);

// String sets are `cIQVStringSet` (QVStringSet.h); code 0 is English.
constexpr int32_t kQVDefaultLanguageCode = 0;

// The game globals service, null while it is missing.
cIQVGlobals* QVFamilyGlobals();
