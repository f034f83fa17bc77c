#pragma once

// The person manager: every person record of the loaded neighbourhood, by
// neighbour id and by the GUID of the person's definition. It hands out
// neighbour ids, makes records for new persons, loads and saves them with
// the neighbourhood's package, keeps the records' family ids and friend
// counts in step with the households, and removes persons with their
// relationships. It is itself a small persist resource of type 0xCC2A6A34
// that stores only the next id to try.

#include "QV/QVMirlD/QVFamilyServices.h"
#include "QV/QVMirlD/QVNeighbor.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"

#include <cstdint>
#include <map>
#include <unordered_map>

class cIQVPersistSystem;
class cIYXPersistDBSegment;
#include <vector>

constexpr uint32_t kCLSID_cQVNeighborManager = 0xcc2a6a34;
constexpr uint32_t kQVNeighborManagerVersion = 206;
constexpr int32_t kQVFirstNeighborID = 1;
constexpr int32_t kQVLastNeighborID = 32767;

// Messages about persons; data 1 is the neighbour id or the GUID.
constexpr uint32_t kQVMsgPersonRemoved = 156;
constexpr uint32_t kQVMsgUserCharacterDeleting = 157;
constexpr uint32_t kQVMsgUserCharacterRemoving = 158;
constexpr uint32_t kQVMsgDefinitionDropped = 168;

// A standard message with data 1 through the framework's message server:
// sent (handled at once) or posted (handled on the server's tick). False
// without a server.
bool QVPeopleMessage(uint32_t type, uint32_t data1, bool post);

class cQVNeighborManager
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIQVNeighborManager, kIID_cIYXUnknown, kIID_cIQVNeighborManager>,
                         cJBFace<cIYXSerializable, kIID_cIYXSerializable>,
                         cJBFace<cIYXPersistResource, kIID_cIYXPersistResource>,
                         cJBFace<cIQVDataContainer, kIID_cIQVDataContainer>, cJBFace<cIYXMessageTarget2>> {
public:
    cQVNeighborManager();
    ~cQVNeighborManager() override;

    // u32 type, u32 version 206, u32 0, s16 next id.
    bool Write(cIYXOStream& stream) override;
    // Empties the persons; a next id outside 1..32767 reads as 1.
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override;

    bool Subscribe() override;
    bool Unsubscribe() override;
    bool Load(int32_t group, bool purge) override;
    void Unload() override;
    bool Save(bool all) override;
    bool IsDirty() override;
    void SetDirty() override;
    int32_t GetSafeCharacterNum() override;
    int32_t GetNeighborData(int16_t neighborId, int16_t field, int32_t* extra) override;
    int16_t GetNextNeighborID(int16_t after, bool includeRemoved) override;
    cIQVNeighbor* FindNeighbor(int16_t neighborId, bool includeRemoved) override;
    cIQVNeighbor* FindNeighborByGUID(uint32_t guid) override;
    void GetNeighborIDs(std::vector<int16_t>& out, uint32_t speciesMask, bool includeRemoved) override;
    void TouchPerson(cIQVNeighbor* record) override;
    int32_t CreateUserCharacter(cIQVNeighbor** out, uint32_t templateGUID, uint8_t first, uint8_t second,
                                int32_t third) override;
    int32_t DeleteUserCharacter(cIQVNeighbor* record) override;
    int32_t RemoveUserCharacter(cIQVNeighbor* record, bool flag) override;
    bool DeleteCharacterResources(std::vector<cIYXUnknown*>& segments, bool flag) override;
    void DeleteUserCharactersWithValue67(int32_t value) override;
    void RebuildFamilyIds() override;
    void RebuildFamilyFriends(cIQVFamily& family) override;
    int32_t CollectFamilyFriends(cIQVFamily& family, std::vector<uint32_t>& out, bool includeRelatives) override;
    // Rebuilds the household's friends (the households' own request).
    void CollectFamilyFriends(cIQVFamily& family) override;
    void RecountFriends(cIQVNeighbor* record) override;
    cIQVNeighbor* AddNeighbor(cIQVObjectDefinition* definition) override;
    void TouchInventories() override;
    int32_t GetHighestNeighborID() override;
    cIYXPersistResource* AsPersistResource() override;
    int32_t CountUserCharacters() override;

    cYXPersistResourceKey GetKey() override;
    bool SetKey(const cYXPersistResourceKey& key) override;
    uint32_t GetType() override;
    uint32_t GetGroup() override;
    uint32_t GetInstance() override;
    bool SetType(uint32_t type) override;
    bool SetGroup(uint32_t group) override;
    bool SetInstance(uint32_t instance) override;
    uint32_t GetRefCount() override;

    bool Collect(cIYXUnknown* context) override;
    bool Export(cIYXUnknown* context) override;
    bool Import(cIYXUnknown* context) override;

    bool DoMessage(cIYXMessage2* message) override;

    int32_t GetNextIDForTest() const { return mNextID; }
    void SetNextIDForTest(int32_t nextId) { mNextID = nextId; }

    // The two friendship tests between records, through their relationship
    // tables; false when a record or table is missing or either holds no
    // values toward the other.
    static bool AreMutualFriends(cIQVNeighbor* first, cIQVNeighbor* second);
    static bool AreMutualFriendsOrRelatives(cIQVNeighbor* first, cIQVNeighbor* second);

private:
    typedef cJBAutoRefCount<cIQVNeighbor> tRecord;

    int32_t AllocateNeighborID();
    void RebuildGUIDIndex();
    void RemoveNeighbor(int32_t neighborId);
    static void UnlinkFromFamilyTree(int16_t neighborId);
    static bool ShouldPurge(cIQVNeighbor& record);
    static cYXPersistResourceKey RecordKey(uint32_t group, int32_t neighborId);
    // Deletes the stored tables of the neighbour when they are empty, saves
    // them when changed; false when a save fails.
    bool SaveDataTables(cIQVPersistSystem& persist, cIQVDataTables& tables, cIYXPersistDBSegment& segment,
                        int32_t neighborId);

    int32_t mUserFileCounter = 0;
    // Kept in 1..32767.
    int32_t mNextID = kQVFirstNeighborID;
    bool mChanged = false;
    std::map<int32_t, tRecord> mPersons;
    std::unordered_map<uint32_t, tRecord> mByGUID;
    cYXPersistResourceKey mKey;
    cJBMessageTypeSet mMessageTypes;
};
