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
class cIQVGlobals;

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

protected:
    ~cIQVFamilyManager() = default;
};

JB_INTERFACE_ID(cIQVFamilyManager);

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
