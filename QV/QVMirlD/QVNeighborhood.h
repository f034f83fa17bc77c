#pragma once

// The record of one neighbourhood, stored as ("NGBH", group, 1, 0): its size,
// terrain type, settings and options, the registry of its lots (each lot
// information a resource of its own), and the inventories of the
// neighbourhood, its lots, families and neighbours. A sub-neighbourhood
// hands the shared inventories, the lot name strings and the counter record
// to its primary. The stored form starts with
// the tag, the version and a reserved word; the version is also given to
// the nested inventory readers as the stream's user data.

#include "QV/QVMirlD/QVFamilyServices.h"
#include "QV/QVMirlD/QVInventory.h"
#include "QV/QVMirlD/QVLotInfo.h"
#include "QV/QVMirlD/QVNeighborhoodGroupData.h"
#include "QV/QVMirlD/QVNeighborhoodInfo.h"
#include "QV/QVMirlD/QVSeasonLookups.h"
#include "QVCommon/QVPersist/QVStringSet.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr uint32_t kCLSID_cQVNeighborhood = 0x4e474248;
constexpr uint32_t kIID_cIQVNeighborhood = 0x7aa51c46;
constexpr uint32_t kQVNeighborhoodTag = 0x4e474248;
constexpr int32_t kQVNeighborhoodVersion = 206;
constexpr int kQVNeighborhoodSettings = 16;

// Messages of the lot registry; data 1 is the lot or family or neighbour id.
constexpr uint32_t kQVMsgFamilyRemoved = 164;
constexpr uint32_t kQVMsgLotAdded = 174;
constexpr uint32_t kQVMsgLotRemoving = 175;
constexpr uint32_t kQVMsgLotRemovalDone = 176;
constexpr uint32_t kQVMsgNeighborRemoved = 158;

// The lots folder of the current neighbourhood.
constexpr uint32_t kQVDirCurrentLots = 0x6ced477c;
// The business record of a lot, keyed (type, group, lot id, 0).
constexpr uint32_t kQVBusinessRecordType = 0x104f6a6e;
// The group's counter record, keyed (type, group, 0, 0): one u32.
constexpr uint32_t kQVCounterRecordType = 0x0fdfb4f5;
// The lot names string set of a group, keyed ("STR#", group, 500, 1).
constexpr uint32_t kQVLotNameStringsType = 0x53545223;
constexpr uint32_t kQVLotNameStringsInstance = 500;
// Neighbourhood-inventory tokens that tie a lot key (property 1) to a
// string index (property 2) of the lot names string set.
constexpr uint32_t kQVLotNameTokenGUID = 0xafe3c527;
// Neighbour-inventory tokens that refer to a community lot by its id in
// property 0.
constexpr uint32_t kQVLotReferenceTokenGUID1 = 0x0eaa2454;
constexpr uint32_t kQVLotReferenceTokenGUID2 = 0x2eaa244c;
// A lot of this type is a community lot.
constexpr uint8_t kQVCommunityLotType = 3;
// Base lot information flag: the lot is owned by a neighbour.
constexpr uint32_t kQVLotOwnedFlag = 0x40;

class cIQVNeighborhood : public cIYXSerializable {
public:
    // The options record; its meaning is its users'.
    struct tNeighborhoodOptions {
        bool flagA = false;
        bool flagB = false;
        int32_t valueC = 0;
        int32_t valueD = 0;
        int32_t valueE = 0;
        bool flagF = false;

        bool operator==(const tNeighborhoodOptions& other) const
        {
            return flagA == other.flagA && flagB == other.flagB && valueC == other.valueC &&
                   valueD == other.valueD && valueE == other.valueE && flagF == other.flagF;
        }
    };
    typedef std::map<int16_t, cJBAutoRefCount<cIQVInventory>> tInventoryMap;

    virtual bool Init(cIQVNeighborhoodInfo* info) = 0;
    virtual bool Shutdown() = 0;
    // Saves the record through the persist system, no package given.
    virtual bool Save() = 0;
    virtual bool IsFlagBit0Set() = 0;
    virtual void SetFlagBit0() = 0;
    virtual cIQVNeighborhood* GetPrimaryNeighborhood() = 0;
    virtual void SetPrimaryNeighborhood(cIQVNeighborhood* primary) = 0;
    virtual cIQVNeighborhoodGroupData* GetGroupData() = 0;
    virtual void SetGroupData(cIQVNeighborhoodGroupData* groupData) = 0;
    virtual cIQVNeighborhoodInfo* GetNeighborhoodInfo() = 0;
    virtual cIYXPersistResource* AsPersistResource() = 0;

    // Lot services of the neighbourhood view and the simulation; these
    // answer plainly here.
    virtual void ResetLotClock(cIYXUnknown* lotObject, cIYXUnknown* clock, cIYXUnknown* objectModule) = 0;
    virtual bool GetLotValue(int32_t lotId, int32_t& value, bool& firstFlag, bool& secondFlag, bool rules) = 0;
    virtual void ClearFamilyMemberMarks() = 0;
    virtual void CheckRequiredLotObjects(cIYXString* report) = 0;
    virtual void LoadPersonFromNeighbor(cIQVPerson* person) = 0;
    virtual void StorePersonInNeighbor(cIQVPerson* person) = 0;
    virtual bool GetPersonDataPair(int32_t position, int32_t& index, int32_t& kind) = 0;
    virtual int32_t GetPersonDataPairCount() = 0;
    virtual int32_t GetLayoutHistoryFillValue() = 0;
    virtual float GetYardScoreMultiplier() = 0;
    virtual float GetLotSizeScoreWeight() = 0;
    virtual float GetTileSize() = 0;
    virtual cIQVLotInfo* FindLotOverlapping(const sQVLotRect& area) = 0;
    virtual void FindLotsOverlapping(const sQVLotRect& area, std::vector<int32_t>& lotIds) = 0;
    virtual void ShowRelationshipArches(cIQVFamily* family) = 0;
    virtual void ClearLotHighlights() = 0;

    // ---- The lot registry. A lot's id is its GetLotID, its name its base's
    // name; flag 0x20 of the base marks a changed lot.
    virtual bool LoadLots() = 0;
    virtual void UnloadLots() = 0;
    virtual bool SaveLots() = 0;
    // Drops what refers to a lot that is going: community-lot references in
    // neighbour inventories and the lot's stored record.
    virtual bool OnLotRemoved(int32_t lotId) = 0;
    virtual bool SaveLot(cIQVLotInfo* lot) = 0;
    // No references added; none at the end or for an id not registered.
    virtual cIQVLotInfo* GetFirstLotInfo() = 0;
    virtual cIQVLotInfo* GetNextLotInfo() = 0;
    virtual cIQVLotInfo* GetLotInfo(int32_t lotId) = 0;
    // "*" and a decimal id finds that lot; any other name is looked up
    // ignoring case.
    virtual cIQVLotInfo* GetLotInfoByName(const cIYXString& name) = 0;
    virtual bool AddLot(cIQVLotInfo* lot) = 0;
    virtual bool RemoveLot(int32_t lotId) = 0;
    // False when the name is used already, ignoring case.
    virtual bool RenameLot(cIQVLotInfo* lot, const cIYXString& newName) = 0;
    virtual int32_t AllocateLotID() = 0;
    // "<group name>_Lot<id>" of the information, or of the current
    // neighbourhood's when none is given; false for lot id 0.
    virtual bool MakeLotPackageName(cIYXString& out, cIQVLotInfo* lot, cIQVNeighborhoodInfo* info) = 0;
    virtual bool FormatLotPackageName(cIYXString& out, int32_t lotId, cIQVNeighborhoodInfo* info) = 0;
    // Every object reference that the inventories, families and neighbours
    // no longer need is dropped, and every lot, household and neighbour has
    // an inventory.
    virtual void ValidateInventories() = 0;
    virtual void RemoveTokensOfGuid(uint32_t guid) = 0;
    // Marks for deletion each token of the GUID whose property [index]
    // equals the value; true when any was marked.
    virtual bool MarkTokensReferringTo(cIQVInventory* inventory, uint32_t guid, int16_t value, int16_t index) = 0;
    // The group's shared data; a sub-neighbourhood defers to its primary.
    virtual cIQVStringSet* GetLotNameStrings() = 0;
    virtual uint32_t BumpCounter(uint32_t increment) = 0;
    virtual bool GetLotNameString(int16_t key, cIYXString& out) = 0;

    // The address of settings word [index]; callers pass 0 to 15.
    virtual int16_t* GetSettingRef(int32_t index) = 0;
    virtual void SetSetting(int32_t index, int16_t value) = 0;
    virtual cIQVInventory* GetNeighborhoodInventory() = 0;
    // Get or make the inventory of the id.
    virtual cIQVInventory* GetLotInventory(int16_t lotId) = 0;
    virtual cIQVInventory* GetFamilyInventory(int16_t familyId) = 0;
    virtual cIQVInventory* GetNeighborInventory(int16_t neighborId) = 0;
    virtual void ClearLotInventories() = 0;
    virtual void ClearFamilyInventories() = 0;
    virtual void ClearNeighborInventories() = 0;
    virtual const tInventoryMap& GetLotInventories() = 0;
    virtual const tInventoryMap& GetFamilyInventories() = 0;
    virtual const tInventoryMap& GetNeighborInventories() = 0;
    virtual int32_t GetExtraID() = 0;
    virtual void SetExtraID(int32_t id) = 0;
    virtual void GetOptions(tNeighborhoodOptions& out) = 0;
    virtual void SetOptions(const tNeighborhoodOptions& options) = 0;
    virtual void GetShortPair(int16_t& first, int16_t& second) = 0;
    virtual void SetShortPair(int16_t first, int16_t second) = 0;
    virtual void SetSize(uint32_t width, uint32_t height) = 0;
    virtual uint32_t GetWidth() = 0;
    virtual uint32_t GetHeight() = 0;
    virtual void SetTerrainType(const char* type) = 0;
    virtual const char* GetTerrainType() = 0;
    virtual uint8_t GetLotsFlag() = 0;
    virtual void SetLotsFlag(uint8_t flag) = 0;

protected:
    ~cIQVNeighborhood() = default;
};

JB_INTERFACE_ID(cIQVNeighborhood);

class cQVNeighborhood
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<cIQVNeighborhood, kIID_cIYXUnknown, kIID_cIQVNeighborhood, kIID_cIYXSerializable>,
                         cJBFace<cIYXPersistResource, kIID_cIYXPersistResource>,
                         cJBFace<cIQVDataContainer, kIID_cIQVDataContainer>, cJBFace<cIYXMessageTarget2>,
                         cJBFace<cIQVNeighborhoodSeasons, kIID_cIQVNeighborhoodSeasons>> {
public:
    // Orders lot names ignoring case.
    struct cLessJBStringNoCase {
        bool operator()(const std::string& left, const std::string& right) const;
    };

    cQVNeighborhood();
    ~cQVNeighborhood() override;

    // Version 206.
    bool Write(cIYXOStream& stream) override;
    // Every older version; a negative inventory count, an inventory that
    // cannot be made or a stream that ends early fails at once.
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override { return kCLSID_cQVNeighborhood; }

    bool Init(cIQVNeighborhoodInfo* info) override;
    bool Shutdown() override;
    bool Save() override;
    bool IsFlagBit0Set() override { return (mFlags & 1u) != 0; }
    void SetFlagBit0() override { mFlags |= 1u; }
    cIQVNeighborhood* GetPrimaryNeighborhood() override { return mPrimary; }
    void SetPrimaryNeighborhood(cIQVNeighborhood* primary) override { mPrimary = primary; }
    cIQVNeighborhoodGroupData* GetGroupData() override { return mGroupData; }
    void SetGroupData(cIQVNeighborhoodGroupData* groupData) override { mGroupData = groupData; }
    cIQVNeighborhoodInfo* GetNeighborhoodInfo() override { return mInfo; }
    cIYXPersistResource* AsPersistResource() override { return this; }

    void ResetLotClock(cIYXUnknown*, cIYXUnknown*, cIYXUnknown*) override {}
    bool GetLotValue(int32_t lotId, int32_t& value, bool& firstFlag, bool& secondFlag, bool rules) override;
    void ClearFamilyMemberMarks() override {}
    void CheckRequiredLotObjects(cIYXString*) override {}
    void LoadPersonFromNeighbor(cIQVPerson*) override {}
    void StorePersonInNeighbor(cIQVPerson*) override {}
    bool GetPersonDataPair(int32_t position, int32_t& index, int32_t& kind) override;
    int32_t GetPersonDataPairCount() override { return 0; }
    int32_t GetLayoutHistoryFillValue() override { return 0; }
    float GetYardScoreMultiplier() override { return 0.0f; }
    float GetLotSizeScoreWeight() override { return 0.0f; }
    float GetTileSize() override { return 0.0f; }
    cIQVLotInfo* FindLotOverlapping(const sQVLotRect&) override { return nullptr; }
    void FindLotsOverlapping(const sQVLotRect&, std::vector<int32_t>&) override {}
    void ShowRelationshipArches(cIQVFamily*) override {}
    void ClearLotHighlights() override {}

    bool LoadLots() override;
    void UnloadLots() override;
    bool SaveLots() override;
    bool OnLotRemoved(int32_t lotId) override;
    bool SaveLot(cIQVLotInfo* lot) override;
    cIQVLotInfo* GetFirstLotInfo() override;
    cIQVLotInfo* GetNextLotInfo() override;
    cIQVLotInfo* GetLotInfo(int32_t lotId) override;
    cIQVLotInfo* GetLotInfoByName(const cIYXString& name) override;
    bool AddLot(cIQVLotInfo* lot) override;
    bool RemoveLot(int32_t lotId) override;
    bool RenameLot(cIQVLotInfo* lot, const cIYXString& newName) override;
    int32_t AllocateLotID() override;
    bool MakeLotPackageName(cIYXString& out, cIQVLotInfo* lot, cIQVNeighborhoodInfo* info) override;
    bool FormatLotPackageName(cIYXString& out, int32_t lotId, cIQVNeighborhoodInfo* info) override;
    void ValidateInventories() override;
    void RemoveTokensOfGuid(uint32_t guid) override;
    bool MarkTokensReferringTo(cIQVInventory* inventory, uint32_t guid, int16_t value, int16_t index) override;
    cIQVStringSet* GetLotNameStrings() override;
    uint32_t BumpCounter(uint32_t increment) override;
    bool GetLotNameString(int16_t key, cIYXString& out) override;

    // The data-container face: two queries answering false and true, and
    // an import that the exchange of neighbourhood data does not use yet.
    bool Collect(cIYXUnknown*) override { return false; }
    bool Export(cIYXUnknown*) override { return true; }
    bool Import(cIYXUnknown*) override { return false; }

    bool DoMessage(cIYXMessage2* message) override;

    // The season of the quadrant from the neighbourhood information; 1
    // without one, as for a quadrant outside 0-3.
    int32_t GetSeasonOfQuadrant(int32_t quadrant) override;

    // True when the lot's package exists in the lots folder of the player's
    // neighbourhood of the information.
    bool LotPackageExists(cIQVLotInfo* lot, cIQVNeighborhoodInfo* info);
    bool AreLotsLoaded() const { return mLotsLoaded; }
    int32_t GetNextLotIDValue() const { return mNextLotID; }
    int16_t* GetSettingRef(int32_t index) override { return &mSettings[index]; }
    void SetSetting(int32_t index, int16_t value) override { mSettings[index] = value; }
    cIQVInventory* GetNeighborhoodInventory() override;
    cIQVInventory* GetLotInventory(int16_t lotId) override;
    cIQVInventory* GetFamilyInventory(int16_t familyId) override;
    cIQVInventory* GetNeighborInventory(int16_t neighborId) override;
    void ClearLotInventories() override { mLotInventories.clear(); }
    void ClearFamilyInventories() override { mFamilyInventories.clear(); }
    void ClearNeighborInventories() override { mNeighborInventories.clear(); }
    const tInventoryMap& GetLotInventories() override { return mLotInventories; }
    const tInventoryMap& GetFamilyInventories() override;
    const tInventoryMap& GetNeighborInventories() override;
    int32_t GetExtraID() override { return mExtraID; }
    void SetExtraID(int32_t id) override { mExtraID = id; }
    void GetOptions(tNeighborhoodOptions& out) override { out = mOptions; }
    void SetOptions(const tNeighborhoodOptions& options) override { mOptions = options; }
    void GetShortPair(int16_t& first, int16_t& second) override;
    void SetShortPair(int16_t first, int16_t second) override;
    void SetSize(uint32_t width, uint32_t height) override;
    uint32_t GetWidth() override { return mWidth; }
    uint32_t GetHeight() override { return mHeight; }
    void SetTerrainType(const char* type) override { mTerrainType = type ? type : ""; }
    const char* GetTerrainType() override { return mTerrainType.c_str(); }
    uint8_t GetLotsFlag() override { return mLotsFlag; }
    void SetLotsFlag(uint8_t flag) override { mLotsFlag = flag; }

    cYXPersistResourceKey GetKey() override { return mKey; }
    bool SetKey(const cYXPersistResourceKey& key) override;
    uint32_t GetType() override { return mKey.mType; }
    uint32_t GetGroup() override { return mKey.mGroup; }
    uint32_t GetInstance() override { return mKey.mInstance; }
    bool SetType(uint32_t type) override;
    bool SetGroup(uint32_t group) override;
    bool SetInstance(uint32_t instance) override;
    uint32_t GetRefCount() override { return RefCount(); }

    // Makes the neighbourhood inventory when none is held and gives it the
    // primary's group, or the own one.
    void EnsureNeighborhoodInventory();
    uint32_t GetFlags() const { return mFlags; }

protected:
    // The lots folder of the neighbourhood being played.
    virtual bool GetLotsFolder(cIYXString& out);
    // The player's folder below the neighbourhoods folder, ending in '/'.
    virtual bool GetProfileFolder(cIYXString& out);

private:
    // An inventory of the kind and id made through the class registry; null
    // when the registry cannot make one.
    static cJBAutoRefCount<cIQVInventory> MakeInventory(int16_t kind, int16_t id);
    cIQVInventory* GetOrMakeInventory(tInventoryMap& map, int16_t kind, int16_t id, uint32_t group);
    bool ReadInventoryMap(cIYXIStream& stream, tInventoryMap& map, int16_t kind);
    static void WriteInventoryMap(cIYXOStream& stream, const tInventoryMap& map);
    // The group of the neighbour's character data; 0 when the neighbour or
    // its definition is not known.
    static uint32_t NeighborDataGroup(int16_t neighborId);
    uint32_t InfoGroup() const;
    // Inserts the lot into both maps; false, with neither changed, when the
    // id or the name is taken.
    bool RegisterLot(cIQVLotInfo* lot);
    void ForgetLots();

    int16_t mSettings[kQVNeighborhoodSettings] = {};
    uint32_t mWidth = 128;
    uint32_t mHeight = 128;
    std::string mTerrainType = "Temperate";
    tNeighborhoodOptions mOptions;
    int32_t mExtraID = 0;
    int16_t mShortFirst = 0;
    int16_t mShortSecond = 0;
    cJBAutoRefCount<cIQVInventory> mNeighborhoodInventory;
    tInventoryMap mLotInventories;
    tInventoryMap mFamilyInventories;
    tInventoryMap mNeighborInventories;
    cYXPersistResourceKey mKey;
    uint32_t mFlags = 1;
    uint8_t mLotsFlag = 0;
    cJBAutoRefCount<cIQVNeighborhood> mPrimary;

    typedef std::map<int32_t, cJBAutoRefCount<cIQVLotInfo>> tLotsByID;
    typedef std::map<std::string, cJBAutoRefCount<cIQVLotInfo>, cLessJBStringNoCase> tLotsByName;
    tLotsByID mLotsByID;
    tLotsByName mLotsByName;
    int32_t mNextLotID = 1;
    tLotsByID::iterator mLotCursor = mLotsByID.end();
    // Stored lot records that LoadLots left out of the registry (package
    // not found, name taken, record unreadable): SaveLots keeps them, so a
    // briefly missing file or a renamed folder loses no lot.
    std::vector<cYXPersistResourceKey> mSkippedLotKeys;
    cJBAutoRefCount<cIQVStringSet> mLotNames;
    std::map<int32_t, uint32_t> mLotHighlights;
    bool mInitialised = false;
    bool mLotsLoaded = false;
    cJBMessageTypeSet mMessageTypes;
    cJBAutoRefCount<cIQVNeighborhoodGroupData> mGroupData;
    cJBAutoRefCount<cIQVNeighborhoodInfo> mInfo;
};
