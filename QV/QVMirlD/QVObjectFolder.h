#pragma once

// The object folder: the game's registry of object kinds. It registers one
// selector per object definition that the game resource system can see
// (first listed definition of a GUID wins), keeps them by position, GUID,
// name and save type, keeps the characters of each neighbourhood apart, and
// tracks the semi-global libraries the kinds share. It also numbers the kinds
// a lot uses with save types and reads those numbers back when the lot loads.

#include "QV/QVMirlD/QVBehaviorServices.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class cIQVMissingObject;
class cIYXPersistDBSegment;
class cIMarloObjectDefinition;

constexpr uint32_t kCLSID_cQVObjectFolder = 0x9b14358f;

// Messages the folder sends.
constexpr uint32_t kQVMsgObjectKindsChanged = 142;
constexpr uint32_t kQVMsgObjectKindRemoved = 168;
// Messages the folder follows.
constexpr uint32_t kQVMsgNeighborhoodAdded = 195;
constexpr uint32_t kQVMsgNeighborhoodRemoved = 196;
constexpr uint32_t kQVMsgNeighborhoodCurrent = 197;
constexpr uint32_t kQVMsgDefinitionsReloaded = 181;
constexpr uint32_t kQVMsgBehaviorFilesChanged = 162;
constexpr uint32_t kQVMsgObjectFileChanged = 0x7c26430f;
constexpr uint32_t kQVMsgFolderCounted = 0x8ecc1b6d;

// The semi-global library record: a name area, then the library's name.
constexpr uint32_t kQVSemiGlobalRecordType = 0x474c4f42; // 'GLOB'
// A kind's display name, the whole record.
constexpr uint32_t kQVNameReferenceType = 0x4e524546; // 'NREF'

// GUIDs of the kinds the program knows by name.
constexpr uint32_t kQVPlaceholderObjectGUID = 0x3c08965f;
constexpr uint32_t kQVPlaceholderPersonGUID = 0x7fd96b54;

// The 32-bit GUID hash the folder's maps use.
struct sQVObjectGUIDHash {
    size_t operator()(uint32_t guid) const;
};

// Neighbourhood names compare ignoring ASCII case.
struct sQVNameLessNoCase {
    bool operator()(const std::string& a, const std::string& b) const;
};

// The name of the semi-global library a GLOB record names; empty when it
// names none. Byte 64 starts the name: NUL-terminated when the record's last
// byte is 0, else a length byte and that many bytes, cut to what the record
// holds.
std::string QVSemiGlobalNameFromRecord(const uint8_t* bytes, size_t size);

class cQVObjectFolder
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIQVObjectFolder, kIID_cIYXUnknown, kIID_cIQVObjectFolder>,
                         cJBFace<cIQVBehaviorFinder, kIID_cIQVBehaviorFinder>, cJBFace<cIYXMessageTarget2>> {
public:
    typedef std::vector<cJBAutoRefCount<cIQVObjectSelector>> tSelectorList;
    typedef std::unordered_map<uint32_t, cJBAutoRefCount<cIQVObjectSelector>, sQVObjectGUIDHash> tGUIDMap;

    cQVObjectFolder();
    ~cQVObjectFolder();

    // cIQVBehaviorFinder
    bool WriteBehaviorRef(cIYXOStream& stream, cIQVBehavior* behavior) override;
    bool ReadBehaviorRef(cIYXIStream& stream, cIQVBehavior** out) override;

    // cIQVObjectFolder: registry and loading
    cIQVBehaviorFinder* AsBehaviorFinder() override { return this; }
    bool Init() override;
    void Shutdown() override;
    bool LoadAllObjects() override;
    bool AddObjectsInGroup(uint32_t group, std::set<cIQVObjectSelector*>* out, bool sendNotice) override;
    bool AddObjectsFromSegment(cIYXPersistDBSegment* segment, std::set<cIQVObjectSelector*>* out) override;

    // cIQVObjectFolder: queries
    cIQVObjectFileRef* GetGlobalFileRef() override { return mGlobalFileRef; }
    cIQVObjectFileRef* GetPersonSemiGlobalFileRef() override;
    int32_t GetGlobalObjectCount() override;
    int32_t GetObjectCount() override;
    int32_t GetSemiGlobalCount() override { return static_cast<int32_t>(mSemiGlobalList.size()); }
    cIQVObjectSelector* GetObjectAt(int32_t index) override;
    cIQVObjectSelector* GetObjectByGUID(uint32_t guid) override;
    cIQVObjectSelector* GetObjectByBehavior(cIQVBehavior* behavior) override;
    cIQVObjectSelector* GetObjectByName(const char* name) override;
    cIQVObjectSelector* GetObjectBySaveType(int32_t saveType) override;
    cIQVObjectSelector* GetGlobalSelector() override { return mGlobalSelector; }
    cIQVObjectSelector* GetSemiGlobalAt(int32_t index) override;
    cIQVObjectSelector* GetMultiTilePart(cIQVObjectSelector* kind, int32_t x, int32_t y, int32_t level) override;
    cIQVObjectSelector* GetMultiTileAnchor(cIQVObjectSelector* kind) override;
    cIQVObjectSelector* GetMultiTileLead(cIQVObjectSelector* kind) override;
    cIQVObjectSelector* GetMultiTilePartByIndex(cIQVObjectSelector* kind, int32_t index) override;
    bool RemoveObject(cIQVObjectSelector* selector) override;
    cIQVObjectSelector* GetPlaceholderObject() override { return GetObjectByGUID(kQVPlaceholderObjectGUID); }
    cIQVObjectSelector* GetPlaceholderPerson() override { return GetObjectByGUID(kQVPlaceholderPersonGUID); }
    cIQVObjectSelector* GetFixedObject3() override { return GetObjectByGUID(0x4c859106); }
    cIQVObjectSelector* GetFixedObject4() override { return GetObjectByGUID(0xacc53dff); }
    cIQVObjectSelector* GetFixedObject5() override { return GetObjectByGUID(0xec85f0f3); }
    cIQVObjectSelector* GetFixedObject6() override { return GetObjectByGUID(kQVPlaceholderPersonGUID); }
    bool IsFixedObject3To5(cIQVObjectSelector* kind) override;
    cIQVObjectSelector* GetFixedObject7() override { return GetObjectByGUID(0x000007c4); }
    cIQVObjectSelector* GetFixedObject8() override { return GetObjectByGUID(0xecfedb37); }
    cIQVObjectSelector* GetFixedObject9() override { return GetObjectByGUID(0xb21ada68); }
    cIQVObjectSelector* GetFixedObject10() override { return GetObjectByGUID(0x6cd4a8bc); }
    bool IsFixedObject7Or8(cIQVObjectSelector* kind) override;
    bool IsFixedObject9(cIQVObjectSelector* kind) override;
    bool IsFixedObject10(cIQVObjectSelector* kind) override;
    void RegisterTypeAttributes(cIQVObjectTypeAttributeManager* manager) override;
    void CollectObjectsBySegment(int32_t segmentGroup, std::set<cIQVObjectSelector*>& out) override;
    int32_t GetMessageCounter() override { return mMessageCounter; }

    // cIQVObjectFolder: save types
    bool LoadSaveTypes(cIQVObjectFileRef* lot) override;
    bool SaveSaveTypes(cIQVObjectFileRef* lot) override;
    void ClearSaveTypes() override;
    bool HasMissingObjects() override;
    cIQVMissingObject* GetMissingObjectBySaveType(int16_t saveType) override;

    // cIYXMessageTarget2
    bool DoMessage(cIYXMessage2* message) override;

    // Registers the definition {OBJD, group, instance} when its GUID is new
    // (in the global maps, or in its neighbourhood's for a neighbourhood
    // character); the kind's selector, new or cached, goes to out. True when
    // a new selector was registered.
    bool AddObject(uint32_t group, int16_t instance, std::set<cIQVObjectSelector*>* out, bool fromGlobalScan,
                   const std::string* semiGlobalName);
    // Makes the neighbourhood current and, the first time, registers the
    // characters of the packages in its characters folder.
    void LoadNeighborhood(const std::string& name);
    void ClearSelector(cIQVObjectSelector* selector);
    void LinkToTemplate(cIQVObjectSelector* selector);

    // The save-type table's view of the folder.
    const tSelectorList* CurrentNeighborhoodList() const { return mCurrentList; }
    const tSelectorList& GlobalList() const { return mGlobalList; }
    std::vector<cJBAutoRefCount<cIQVMissingObject>>& MissingObjects() { return mMissingObjects; }
    const std::vector<int32_t>& SaveTypeGUIDs() const { return mSaveTypeGUIDs; }

protected:
    // The mask of installed editions that a non-character kind's field 210
    // must share a bit with.
    virtual uint32_t InstalledProducts();

private:
    // The selectors of the index space in order: global list, then the
    // current neighbourhood's.
    std::vector<cIQVObjectSelector*> IndexSpace() const;
    // Kinds sharing the key group and field 10 of a multi-tile kind.
    std::vector<cIQVObjectSelector*> MultiTileCandidates(cIQVObjectSelector* kind);
    void ReleaseSelector(cIQVObjectSelector* selector);
    void StripSelector(cIQVObjectSelector* selector);
    void SendFolderMessage(uint32_t type, uint32_t data1, bool withData);
    // The semi-global library name of each group with a GLOB record, and of
    // each library's own group.
    void ReadSemiGlobalNames();
    // The neighbourhood a character package path lies in; empty when the
    // path is not below the neighbourhoods directory.
    std::string NeighborhoodOfPath(const std::string& path);
    void RegisterMessageTypes(bool on);
    void DropOverrideSegments();
    int32_t ApplyOverrides();

    bool mInitialised = false;
    bool mLoadingOverrides = false;
    cJBAutoRefCount<cIQVObjectFileRef> mGlobalFileRef;
    std::vector<cJBAutoRefCount<cIQVMissingObject>> mMissingObjects;
    std::map<std::string, tSelectorList, sQVNameLessNoCase> mNeighborhoodLists;
    tGUIDMap mGlobalGUIDs;
    std::map<std::string, tGUIDMap, sQVNameLessNoCase> mNeighborhoodGUIDs;
    tSelectorList mGlobalList;
    tSelectorList mSemiGlobalList;
    cJBAutoRefCount<cIQVObjectSelector> mGlobalSelector;
    tSelectorList* mCurrentList = nullptr;
    tGUIDMap* mCurrentGUIDs = nullptr;
    std::vector<cJBAutoRefCount<cIYXPersistDBSegment>> mOverrideSegments;
    std::vector<int32_t> mSaveTypeGUIDs;
    std::vector<uint32_t> mMessageTypes;
    int32_t mMessageCounter = 0;
    // Library names by the group of their GLOB record, and by the library's
    // own group.
    std::unordered_map<uint32_t, std::string> mSemiGlobalByGroup;
    std::unordered_map<uint32_t, std::string> mSemiGlobalByLibrary;
};
