#pragma once

// The family manager: every household of the loaded neighbourhood, kept
// sorted newest first. It hands out family ids, creates and deletes
// households, finds them by id or by lot, moves them into lots and checks
// whether one may move in, adds persons to and removes them from households
// with the person records kept in step, records the statistics snapshots
// with the cheats used since the last one, and loads, saves and unloads the
// households with the neighbourhood.

#include "QV/QVMirlD/QVFamily.h"
#include "QV/QVMirlD/QVFamilyServices.h"
#include "YXFrame/Persist/YXPersistDBSegment.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"

#include <cstdint>

class cIQVNeighborhood;
class cIQVNeighborDataImportExportContext;
#include <list>
#include <vector>

constexpr uint32_t kCLSID_cQVFamilyManager = 0x2c1e46ae;

// Messages about households; data 1 is the family id.
constexpr uint32_t kQVMsgFamilyMembersChanged = 148;
constexpr uint32_t kQVMsgFamilyDeleted = 164;
constexpr uint32_t kQVMsgFamilyCreated = 165;
// Handled: a lot leaves the neighbourhood (data 1 its id), cheat recording
// on and off, deleting empty households, and a cheat used (its text).
constexpr uint32_t kQVMsgLotRemoved = 175;
constexpr uint32_t kQVMsgRecordCheatsOn = 178;
constexpr uint32_t kQVMsgRecordCheatsOff = 181;
constexpr uint32_t kQVMsgDeleteEmptyFamilies = 182;
constexpr uint32_t kQVMsgCheatUsed = 0xcded7b51;

// The newest cheat texts kept for the next snapshot.
constexpr size_t kQVCheatListLimit = 25;

// CheckMoveIn answers.
enum eQVMoveIn : int32_t {
    kQVMoveInNoNeighborhood = -1,
    kQVMoveInAllowed = 0,
    kQVMoveInNoFamily = 1,
    kQVMoveInNoLot = 2,
    kQVMoveInCommunityLot = 3,
    kQVMoveInLotClosed = 4,
    kQVMoveInTooMany = 5,
    kQVMoveInTooManyExpected = 6,
    kQVMoveInTooPoor = 7,
    kQVMoveInOccupantsAway = 8,
    kQVMoveInNoHuman = 9,
};

class cQVFamilyManager
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIQVFamilyManager, kIID_cIYXUnknown, kIID_cIQVFamilyManager>,
                         cJBFace<cIQVDataContainer, kIID_cIQVDataContainer>, cJBFace<cIYXMessageTarget2>> {
public:
    cQVFamilyManager();
    ~cQVFamilyManager() override;

    cIQVFamily* GetFamily(int32_t familyId) override;
    int32_t GetNetWorth(cIQVFamily& family) override;
    bool Init() override;
    bool Shutdown() override;
    bool Load(uint32_t group) override;
    void Unload() override;
    bool SaveAll() override;
    void RecordHistory() override;
    cIQVFamily* FindFamilyOnLot(int32_t lotId) override;
    // Ids below 32751 take the lowest free id; 32751 only when it is free;
    // higher ids are refused.
    bool CreateFamily(cJBAutoRefCount<cIQVFamily>& out, int32_t requestedId) override;
    int32_t DeleteFamily(cIQVFamily* family) override;
    void DeleteEmptyFamilies() override;
    int32_t GetFamilyCount() override;
    int32_t GetHomelessFamilyCount() override;
    int32_t GetConstant() override;
    int32_t AddPersonToFamily(cIQVNeighbor* record, cIQVFamily* family, cIQVFamily* previous) override;
    int32_t RemovePersonFromFamily(cIQVNeighbor* record, cIQVFamily* family) override;
    void GetFamilyIDs(std::vector<int16_t>& out) override;
    void GetHomelessFamilyIDs(std::vector<int16_t>& out) override;
    bool MoveFamilyIntoLot(int32_t familyId, int32_t lotId) override;
    int32_t CheckMoveIn(int32_t familyId, int32_t lotId) override;

    // Always false: households travel by the ids the context lists.
    bool Collect(cIYXUnknown* context) override;
    // The listed households, with their name sets, histories, outfits and
    // inventories, into the context's segment under its exchange group;
    // the result of the last household, false when none was written.
    bool Export(cIYXUnknown* context) override;
    // The households of the context's segment onto the local households
    // their ids map to: name, money, flags, description, album, lots and
    // outfits; false when none was handled.
    bool Import(cIYXUnknown* context) override;

    bool DoMessage(cIYXMessage2* message) override;

    const std::list<cJBString>& GetCheatList() const { return mCheats; }
    size_t GetDeletedCount() const { return mDeleted.size(); }

private:
    typedef cJBAutoRefCount<cIQVFamily> tFamily;

    void SortFamilies();
    void DropUnknownMembers(cIQVFamily& family);
    int32_t FreeFamilyID(int32_t requestedId);
    int32_t NextCreationOrder();
    static bool IsValidFamilyID(int32_t familyId);
    static void FillMemberCounts(cIQVFamily& family, cIQVFamilyHistory::cFamilyStat& stat);
    // Income and spending by category from an expense report the simulator
    // fills; nothing when the report class cannot be made.
    static void FillSpending(cIQVSimulatorAccounts& accounts, cIQVFamilyHistory::cFamilyStat& stat);
    static bool ExportInventory(int16_t familyId, cIYXPersistDBSegment& segment, uint32_t exportGroup);
    static void CopyImportedHousehold(cIQVFamily& source, cIQVFamily& local, cIQVNeighborhoodExchange* lots);
    // Replaces the local household's inventory in this neighbourhood with
    // the travelling household's: the one the imported neighbourhood record
    // holds, else the one stored beside the household in the package. Tokens
    // of unknown objects are left behind. False only when the stored
    // inventory had to be read and could not be.
    static bool ImportInventory(int32_t sourceId, int32_t localId, cIYXPersistDBSegment& segment,
                                uint32_t importGroup, cIQVNeighborhood* imported,
                                cIQVNeighborDataImportExportContext* persons);

    uint32_t mGroup = 0;
    std::vector<tFamily> mFamilies;
    std::vector<tFamily> mDeleted;
    bool mRecordingCheats = false;
    cJBMessageTypeSet mMessageTypes;
    std::list<cJBString> mCheats;
};
