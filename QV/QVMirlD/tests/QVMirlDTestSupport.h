#pragma once

// What the people tests share: byte streams that are not database records,
// the process's framework with a game resource system double under the
// resource manager's service id, and doubles of the object definitions, data
// tables and live persons the records ask about.

#include "QV/QVMirlD/QVFamily.h"
#include "QV/QVMirlD/QVFamilyServices.h"
#include "QV/QVMirlD/QVInteraction.h"
#include "QV/QVMirlD/QVNeighborhoodInfo.h"
#include "QV/QVMirlD/QVPersonServices.h"
#include "QV/QVMirlD/QVTreeTable.h"
#include "QVCommon/QVCommon/QVGameServices.h"
#include "YXFrame/Dranny/PropertySets/YXPropertyManager.h"
#include "QVCommon/QVPersist/QVPersistSystem.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Persist/YXPersistDBSegment.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace nQVMirlTest {

typedef std::vector<uint8_t> tBytes;

// Little-endian helpers for expected bytes.
void AppendU32(tBytes& bytes, uint32_t value);
void AppendU16(tBytes& bytes, uint16_t value);

class cByteOStream : public cJBOStream {
public:
    bool Flush() override { return true; }
    bool SetVoid(const void* buffer, uint32_t size) override;
    bool HasError() const override { return false; }

    tBytes mBytes;
};

class cByteIStream : public cJBIStream {
public:
    explicit cByteIStream(tBytes bytes) : mBytes(std::move(bytes)) {}

    bool Skip(uint32_t count) override;
    bool GetVoid(void* buffer, uint32_t size) override;
    bool HasError() const override { return mError; }
    size_t Left() const { return mBytes.size() - mPosition; }

private:
    tBytes mBytes;
    size_t mPosition = 0;
    bool mError = false;
};

// The game resource system as the relationship tables use it: the segment
// to write into, the segment that holds a key, and deletions, all from one
// segment the test sets (none: every lookup fails).
class cTestPersistSystem : public cQVPersistSystem {
public:
    using cQVPersistSystem::GetResource;

    bool GetBestSegmentForKey(const cYXPersistResourceKey& key, uint32_t iid, void** out) override;
    bool FindDBSegment(const cYXPersistResourceKey& key, cIYXPersistDBSegment** out) override;
    bool DeleteResource(const cYXPersistResourceKey& key) override;
    // A key of mServed answers with that object; other keys go to the
    // resource system.
    bool GetResource(const cYXPersistResourceKey& key, uint32_t iid, void** out, uint32_t param1,
                     uint32_t param2) override;
    // Records the key and answers mSaveResult.
    bool SaveResourceToSegment(cIYXPersistResource* resource, cIYXPersistDBSegment* segment) override;
    bool RemoveCachedResource(const cYXPersistResourceKey& key) override;
    // mGroupSegments of the group.
    void AppendGroupSegments(uint32_t groupID, tQVPersistSegmentList& out) override;

    cJBAutoRefCount<cIYXPersistDBSegment> mSegment;
    std::vector<cYXPersistResourceKey> mDeleted;
    std::map<cYXPersistResourceKey, cJBAutoRefCount<cIYXUnknown>> mServed;
    // The keys of mServed of the group and type.
    uint32_t GetKeysOfGroupAndType(tYXPersistResourceKeyList& out, uint32_t groupID, uint32_t type) override;
    // The keys of mServed of the type in key order, then mSegment's, then
    // the resource system's.
    uint32_t GetResourceKeysByType(tYXPersistResourceKeyList* keys, uint32_t type) override;
    std::vector<cYXPersistResourceKey> mSaved;
    bool mSaveResult = true;
    std::vector<cYXPersistResourceKey> mForgotten;
    std::map<uint32_t, std::vector<cJBAutoRefCount<cIYXPersistDBSegment>>> mGroupSegments;
};

// Makes the process's framework once, with the double as its resource
// manager and the simulation module's director bound under the root; the
// double is emptied for the caller.
cTestPersistSystem& TestPersistSystem();

// A package segment over a fresh file, open for reading and writing.
cJBAutoRefCount<cIYXPersistDBSegment> NewOpenPackage(const std::string& name);
// The stored bytes of a key; empty with found false when there are none.
tBytes StoredBytes(cIYXPersistDBSegment& segment, const cYXPersistResourceKey& key, bool* found = nullptr);
void Store(cIYXPersistDBSegment& segment, const cYXPersistResourceKey& key, const tBytes& bytes);

class cTestDefinition : public cJBUnknownT<cJBCountPlain, cJBFace<cIQVObjectDefinition, kIID_cIYXUnknown>> {
public:
    explicit cTestDefinition(uint32_t guid) : mGUID(guid) {}

    uint32_t GetGUID() override { return mGUID; }
    bool GetDefinitionField(int32_t index, int16_t& out) override;
    bool IsUserCharacter() override { return mUserCharacter; }
    bool GetFirstName(cIYXString& out) override;
    bool GetSurname(cIYXString& out) override;
    bool GetName(cIYXString& out) override;
    bool GetDescription(cIYXString& out) override;
    bool GetResourceGroup(uint32_t& group) override;
    bool GetConstants(uint32_t instance, std::vector<int16_t>& out) override;

    uint32_t mGUID;
    bool mHasData = true;
    std::map<int32_t, int16_t> mFields;
    bool mUserCharacter = false;
    std::string mFirstName;
    std::string mSurname;
    std::string mName;
    std::string mDescription;
    bool mHasScope = true;
    uint32_t mGroup = 0x7f001234;
    std::map<uint32_t, std::vector<int16_t>> mConstants;
};

// A live person on the lot: person data, age, definition, object data and
// data tables.
class cTestPerson : public cJBUnknownT<cJBCountPlain, cIQVPerson, cIQVObject> {
public:
    int16_t GetPersonData(int32_t index) override;
    int16_t GetNeighborID() override { return mNeighborID; }
    int16_t GetAgeValue() override { return mAge; }
    cIQVObjectDefinition* GetDefinition() override { return mDefinition; }
    bool IsHuman() override { return mHuman; }
    int32_t GetPersonKind() override { return mKind; }
    int32_t GetPersonKindAdultForYoungAdult() override { return mKind == 16 ? 0 : mKind; }
    void SetPersonData(int32_t index, int16_t value) override { mPersonData[index] = value; }
    bool IsVisitor() override { return mVisitor; }
    cIQVInteraction* GetCurrentInteraction() override;
    cIQVInteraction* GetNextInteraction() override;
    int32_t GetQueueCount(int32_t queue) override;
    cIQVInteraction* GetQueuedInteraction(int32_t queue, int32_t index) override;
    // Drops the queued interaction with the id from both queues.
    void RemoveInteraction(int32_t uniqueId) override;
    cIQVTreeTable* GetTreeTable() override { return mTreeTable; }
    int16_t GetObjectData(int32_t index) override;
    cIQVDataTables* GetDataTables() override { return mTables; }
    int16_t GetObjectID() override { return mObjectID; }
    void SetObjectData(int32_t index, int16_t value) override { mObjectData[index] = value; }
    cIQVObjectDefinition* GetObjectDefinition() override { return mDefinition; }
    // Answers the temporary of mFunctions; false for a name not there.
    bool RunFunctionByName(const char* name, int16_t parameter, int16_t& temp0) override;
    // Records the run.
    bool RunPrivateTree(uint16_t treeId, const std::vector<int16_t>& arguments) override;

    int16_t mObjectID = 0;
    std::map<std::string, int16_t> mFunctions;
    std::vector<std::pair<std::string, int16_t>> mFunctionRuns;
    std::vector<std::pair<uint16_t, std::vector<int16_t>>> mTreeRuns;

    int16_t mNeighborID = 0;
    int16_t mAge = 0;
    bool mHuman = true;
    int32_t mKind = 0;
    bool mVisitor = false;
    cJBAutoRefCount<cIQVInteraction> mCurrent;
    cJBAutoRefCount<cIQVInteraction> mNext;
    std::vector<cJBAutoRefCount<cIQVInteraction>> mQueues[2];
    cJBAutoRefCount<cIQVTreeTable> mTreeTable;
    std::map<int32_t, int16_t> mPersonData;
    std::map<int32_t, int16_t> mObjectData;
    cJBAutoRefCount<cIQVObjectDefinition> mDefinition;
    cJBAutoRefCount<cIQVDataTables> mTables;
};

// Puts the links back to their plain answers for the life of the scope, and
// serves definitions and live persons by GUID from the tables it holds.
class cLinksScope {
public:
    cLinksScope();
    ~cLinksScope();

    void AddDefinition(cTestDefinition* definition);
    void AddLivePerson(uint32_t guid, cTestPerson* person);

    static cLinksScope* sCurrent;
    std::vector<cJBAutoRefCount<cTestDefinition>> mDefinitions;
    std::map<uint32_t, cJBAutoRefCount<cTestPerson>> mLivePersons;
};

// ---- The game's services, registered under their real ids --------------------------------------------

class cTestGameState : public cJBUnknownT<cJBCountPlain, cIQVGameStateController, cIQVLotPlayState> {
public:
    bool Init() override { return true; }
    bool Shutdown() override { return true; }
    uint32_t GetState() override { return mState; }
    bool GetCurrentLotFamilyID(int32_t& familyId) override;
    uint32_t GetNeighborhoodGroupID() override { return mGroup; }
    int16_t GetCurrentFamilyID() override { return mCurrentFamily; }
    cIQVNeighborhoodInfo* GetCurrentNeighborhoodInfo() override { return mCurrentInfo; }

    uint32_t mState = 0;
    bool mHasLot = false;
    int32_t mLotFamily = 0;
    uint32_t mGroup = 0;
    int16_t mCurrentFamily = 0;
    cJBAutoRefCount<cIQVNeighborhoodInfo> mCurrentInfo;
};

class cTestSimulator : public cJBUnknownT<cJBCountPlain, cIQVSimulator, cIQVSimulatorAccounts> {
public:
    uint16_t NextLinkID() override { return ++mLinkIDs; }
    uint16_t mLinkIDs = 0;
    int32_t FrameUpdate() override { return 0; }
    void Pause(bool) override {}
    bool IsPaused() override { return false; }
    int32_t GetFunds() override { return mFunds; }
    void SetFunds(int32_t funds) override { mFunds = funds; }
    int32_t GetSecondBalance() override { return mSecond; }
    void SetSecondBalance(int32_t value) override { mSecond = value; }
    int32_t GetThirdBalance() override { return mThird; }
    void SetThirdBalance(int32_t value) override { mThird = value; }
    int32_t GetLotValue(int32_t) override { return mLotValue; }
    int16_t GetGlobal(int16_t index) override { return index >= 0 && index < 60 ? mGlobals[index] : 0; }
    void SetGlobal(int16_t index, int16_t value) override
    {
        if (index >= 0 && index < 60) {
            mGlobals[index] = value;
        }
    }
    bool IsRunningBehavior() override { return mRunningBehavior; }
    void SetRunningBehavior(bool running) override { mRunningBehavior = running; }
    int16_t* GetGlobalAddress(int16_t index) override { return index >= 0 && index < 60 ? &mGlobals[index] : nullptr; }

    int16_t mGlobals[60] = {};
    bool mRunningBehavior = false;
    int32_t mFunds = 0;
    int32_t mSecond = 0;
    int32_t mThird = 0;
    int32_t mLotValue = 0;
};

class cTestNeighborManager : public cJBUnknownT<cJBCountPlain, cIQVNeighborManager> {
public:
    cIQVNeighbor* FindNeighbor(int16_t neighborId, bool includeRemoved) override;
    cIQVNeighbor* FindNeighborByGUID(uint32_t guid) override;
    // Gives the household mFriends.
    void CollectFamilyFriends(cIQVFamily& family) override;

    // The rest of the manager's face answers plainly.
    bool Subscribe() override { return true; }
    bool Unsubscribe() override { return true; }
    bool Load(int32_t, bool) override { return true; }
    void Unload() override {}
    bool Save(bool) override { return true; }
    bool IsDirty() override { return false; }
    void SetDirty() override {}
    int32_t GetSafeCharacterNum() override { return 0; }
    int32_t GetNeighborData(int16_t, int16_t, int32_t*) override { return 0; }
    int16_t GetNextNeighborID(int16_t, bool) override { return 0; }
    void GetNeighborIDs(std::vector<int16_t>& out, uint32_t, bool) override { out.clear(); }
    void TouchPerson(cIQVNeighbor*) override {}
    int32_t CreateUserCharacter(cIQVNeighbor**, uint32_t, uint8_t, uint8_t, int32_t) override { return -1; }
    int32_t DeleteUserCharacter(cIQVNeighbor*) override { return -1; }
    int32_t RemoveUserCharacter(cIQVNeighbor*, bool) override { return -1; }
    bool DeleteCharacterResources(std::vector<cIYXUnknown*>&, bool) override { return false; }
    void DeleteUserCharactersWithValue67(int32_t) override {}
    void RebuildFamilyIds() override {}
    void RebuildFamilyFriends(cIQVFamily& family) override { CollectFamilyFriends(family); }
    int32_t CollectFamilyFriends(cIQVFamily&, std::vector<uint32_t>& out, bool) override
    {
        return static_cast<int32_t>(out.size());
    }
    void RecountFriends(cIQVNeighbor*) override {}
    cIQVNeighbor* AddNeighbor(cIQVObjectDefinition*) override { return nullptr; }
    void TouchInventories() override {}
    int32_t GetHighestNeighborID() override { return 0; }
    cIYXPersistResource* AsPersistResource() override { return nullptr; }
    int32_t CountUserCharacters() override { return 0; }

    std::map<int16_t, cJBAutoRefCount<cIQVNeighbor>> mNeighbors;
    std::vector<uint32_t> mFriends;
    int mCollections = 0;
};

class cTestFamilyManager : public cJBUnknownT<cJBCountPlain, cIQVFamilyManager> {
public:
    cIQVFamily* GetFamily(int32_t familyId) override;
    int32_t GetNetWorth(cIQVFamily& family) override { return family.GetFunds() + mLotWorth; }

    // The rest of the manager's face answers plainly; the households are
    // listed in id order.
    bool Init() override { return true; }
    bool Shutdown() override { return true; }
    bool Load(uint32_t) override { return true; }
    void Unload() override {}
    bool SaveAll() override { return true; }
    void RecordHistory() override {}
    cIQVFamily* FindFamilyOnLot(int32_t lotId) override;
    bool CreateFamily(cJBAutoRefCount<cIQVFamily>&, int32_t) override { return false; }
    int32_t DeleteFamily(cIQVFamily*) override { return -1; }
    void DeleteEmptyFamilies() override {}
    int32_t GetFamilyCount() override { return static_cast<int32_t>(mFamilies.size()); }
    int32_t GetHomelessFamilyCount() override { return 0; }
    int32_t GetConstant() override { return 12; }
    int32_t AddPersonToFamily(cIQVNeighbor*, cIQVFamily*, cIQVFamily*) override { return -1; }
    int32_t RemovePersonFromFamily(cIQVNeighbor*, cIQVFamily*) override { return -1; }
    void GetFamilyIDs(std::vector<int16_t>& out) override;
    void GetHomelessFamilyIDs(std::vector<int16_t>&) override {}
    bool MoveFamilyIntoLot(int32_t, int32_t) override { return false; }
    int32_t CheckMoveIn(int32_t, int32_t) override { return -1; }

    std::map<int32_t, cJBAutoRefCount<cIQVFamily>> mFamilies;
    int32_t mLotWorth = 0;
};

class cTestNeighborhood : public cJBUnknownT<cJBCountPlain, cIQVNeighborhoodLots> {
public:
    bool GetLotValue(int32_t lotId, int32_t& value) override;

    std::map<int32_t, int32_t> mLotValues;
};

class cTestObjectModule : public cJBUnknownT<cJBCountPlain, cIQVObjectModule> {
public:
    cIQVObject* GetObjectByID(int16_t objectId) override;
    void GetObjects(std::vector<cIQVObject*>& out) override;
    void GetPersons(std::vector<cIQVPerson*>& out) override;

    std::vector<cJBAutoRefCount<cTestPerson>> mObjects;
    std::vector<cJBAutoRefCount<cTestPerson>> mPersons;
};

class cTestConstants : public cJBUnknownT<cJBCountPlain, cIQVConstants> {
public:
    uint32_t GetCount() override { return static_cast<uint32_t>(mEntries.size()); }
    int16_t GetEntry(uint32_t index) override { return index < mEntries.size() ? mEntries[index] : 0; }

    std::vector<int16_t> mEntries;
};

class cTestSimulationSystem : public cJBUnknownT<cJBCountOf<cJBSystemService>, cIQVMirlSystem> {
public:
    cTestSimulationSystem();

    bool GetBehaviorResource(const cYXPersistResourceKey& key, uint32_t iid, void** out) override;
    // mTuning's value as float bits; false for an id not there.
    bool GetTuningValue(int32_t id, int32_t* out) override;
    // The fixed ranges of tree ids.
    int32_t GetKindOfTree(int16_t id) override;
    int16_t GetFirstIdOfKind(int32_t kind) override;

    std::map<cYXPersistResourceKey, cJBAutoRefCount<cIYXUnknown>> mResources;
    std::map<int32_t, float> mTuning;
};

// The simulation system double, registered once with the tests' framework;
// the household tests and the behaviour resource tests share it, since the
// simulation system's accessor keeps the first service it finds.
cTestSimulationSystem& TestSimulationSystem();

// The string set double, made by the class registry under the real class
// id; every one made is kept in sMade.
class cTestStringSet : public cQVStringSet {
public:
    // Saves are counted and answer mSaveResult; nothing is written.
    int32_t Save() override;

    void Put(int32_t index, int32_t language, const char* text);
    std::string Text(int32_t index, int32_t language);

    int mSaves = 0;
    int32_t mSaveResult = 0;

    static std::vector<cJBAutoRefCount<cTestStringSet>> sMade;
};

// The game globals service with the doubles in its slots, the property
// manager and the simulation system, made once for the process; each call
// gives fresh doubles to the globals and empties the properties.
struct sTestGame {
    cIQVGlobals* globals = nullptr;
    cYXPropertyManager* properties = nullptr;
    cTestSimulationSystem* simulation = nullptr;
    cJBAutoRefCount<cTestGameState> state;
    cJBAutoRefCount<cTestSimulator> simulator;
    cJBAutoRefCount<cTestNeighborManager> neighbors;
    cJBAutoRefCount<cTestFamilyManager> families;
    cJBAutoRefCount<cTestNeighborhood> neighborhood;
    cJBAutoRefCount<cTestObjectModule> objects;
};

sTestGame& TestGame();
void SetProperty(sTestGame& game, const char* name, uint32_t value);

} // namespace nQVMirlTest
