#pragma once

// cQVPersistSystem: the game resource system. One object is at once the
// framework's resource manager (the resource manager service, so every
// caller that asks for the resource manager gets it), the game's interface
// to it, a framework hook (it flushes and lets go of its caches when the
// framework begins to shut down) and the scene graph's group-name table.
//
// At Init it registers the factories of the game's resource types, sets up
// its cache strategies, makes its string factories and its speculative
// loader by class id (a class nobody has bound yet is simply left out) and
// enters the game's named groups. It ticks once per framework tick: the
// loader's update, the cache segment's flush and the periodic flush of every
// segment.
//
// Group names are kept under a lock of their own: the background opener
// reads and enters them from its thread while the main thread asks for
// them. That lock is never held while the segment lock is taken.

#include "QVCommon/QVPersist/QVIPersistSystem.h"
#include "QVCommon/QVPersist/QVPersistAttributeCache.h"
#include "QVCommon/QVPersist/QVPersistContext.h"
#include "QVCommon/QVPersist/QVPersistGroupRecords.h"
#include "QVCommon/QVPersist/QVPersistResourceFactories.h"
#include "QVCommon/QVPersist/QVPersistSpeculativeLoader.h"
#include "QVCommon/QVPersist/QVPersistSystemProfiler.h"
#include "YXFrame/Dranny/Base/JBCriticalSection.h"
#include "YXFrame/Dranny/Base/JBStopwatch.h"
#include "YXFrame/Dranny/Base/JBThread.h"
#include "YXFrame/Dranny/Framework/YXIFrameWork.h"
#include "YXFrame/Persist/YXPersistCacheStrategy.h"
#include "YXFrame/Persist/YXPersistResourceManager.h"
#include "YXFrame/Persist/YXSceneResourceNames.h"

#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

class cIYXPersistDBSegmentDirectoryFiles;

namespace nPlatform {
class Clock;
}

constexpr int32_t kServicePriority_cQVPersistSystem = 1750001;

// Resource types served by the string factories rather than by segments.
constexpr uint32_t kQVResourceTypeString = 0x2026960b;
constexpr uint32_t kQVResourceTypeStringDescription = 0x4d45f8e6;

// The group ids of named groups and of names first met while running.
constexpr uint32_t kQVNamedGroupBits = 0x7f000000;
constexpr uint32_t kQVDynamicGroupBits = 0x6f000000;

// The group of scene-graph resources, whose real grouping is their type:
// the group index files their keys under the type.
constexpr uint32_t kQVSceneGraphGroup = 0x1c0532fa;

// The first segment id the service gives.
constexpr uint32_t kQVFirstSegmentID = 5000;

// The directory ids of the game's data folders that the data-segment
// opening scans.
constexpr uint32_t kQVDirObjects = 0x2bd0234d;
constexpr uint32_t kQVDirObjectScripts = 0x2f46701b;
constexpr uint32_t kQVDirCatalog = 0x2bd051f9;
constexpr uint32_t kQVDirLotTemplates = 0xac4f3639;
constexpr uint32_t kQVDirGlobalLots = 0x2c891701;
constexpr uint32_t kQVDirStuffPack = 0x313fa8b2;
constexpr uint32_t kQVDirBins = 0x8c4f2dba;
constexpr uint32_t kQVDirSkins = 0xcbe2f142;
constexpr uint32_t kQVDirMaterials = 0xcdd17ed5;
constexpr uint32_t kQVDirTerrain = 0xee5c0210;
constexpr uint32_t kQVDirEffects = 0xec9f78aa;
constexpr uint32_t kQVDirLighting = 0x2e5c023e;
constexpr uint32_t kQVDir3D = 0xcc4368f3;
constexpr uint32_t kQVDirUI = 0x6cbe1ca3;
constexpr uint32_t kQVDirSound = 0xccbe1c05;


class cQVPersistSystem
    : public cJBUnknownT<cJBCountOf<cYXPersistResourceManager>, cIQVPersistSystem, cIYXFrameWorkHooks,
                         nJBSceneGraph::cGroupNameTranslationProvider> {
public:
    // The stopwatch of the periodic flush runs on the clock given, the
    // process clock when none; a clock given must outlive the object.
    explicit cQVPersistSystem(nPlatform::Clock* clock = nullptr);
    ~cQVPersistSystem() override;

    // ---- The service
    bool Init() override;
    bool Shutdown() override;
    bool OnTick(uint32_t tickCount) override;
    int32_t GetServicePriority() override;
    // Asks the framework for its command line and reads no option; true.
    virtual bool ReadCommandLine();

    // ---- The resource manager: requests for the string types go to the
    // string factories, all others to the manager.
    bool GetResource(const cYXPersistResourceKey& key, uint32_t iid, void** out, uint32_t param1,
                     uint32_t param2) override;
    bool GetResource(const cYXPersistResourceKey& key, uint32_t iid, void** out, uint32_t param1, uint32_t param2,
                     cIYXPersistDBSegment* segment) override;
    bool GetResourceAny(const cYXPersistResourceKey& key, uint32_t iid, void** out, uint32_t param1,
                        uint32_t param2) override;

    // ---- The framework hooks: only PreAppShutdown does anything.
    bool PreFrameWorkInit() override;
    bool PreAppInit() override;
    bool PostAppInit() override;
    // Waits for the background opener, flushes every segment, stops the
    // loader, trims and then removes the service's own cache strategies.
    bool PreAppShutdown() override;
    bool PostAppShutdown() override;
    bool PostSystemServiceShutdown() override;
    bool AbortiveQuit() override;
    bool ReservedHook() override;

    // ---- cIQVPersistSystem
    cIYXPersistResourceManager* GetResourceManager() override;
    bool RequestSpeculativeLoad(const cYXPersistResourceKey& key, uint32_t priority, uint32_t lifetime, bool keep,
                                bool loadDependencies) override;
    bool GetResourceSpeculative(const cYXPersistResourceKey& key, uint32_t iid, void** out,
                                bool* outWasPrefetched) override;
    bool IsSpeculativeLoadKnown(const cYXPersistResourceKey& key) override;
    bool IsSpeculativeLoadInFlight(const cYXPersistResourceKey& key) override;
    uint32_t GetGroupIDFromName(const cIYXString& name) override;
    // Also the scene graph's translation of group names.
    uint32_t GetGroupIDFromName(const char* name) override;
    uint32_t GetGroupIDForSegment(cIYXPersistDBSegment* segment) override;
    uint32_t HashGroupName(const char* name) override;
    uint16_t GetProductIDForGroup(uint32_t groupID) override;
    void Reserved() override;
    bool SaveResourceToSegment(cIYXPersistResource* resource, cIYXPersistDBSegment* segment) override;
    bool DeleteResource(const cYXPersistResourceKey& key) override;
    bool HasSegmentAtPath(const cIYXString& path, const char* name, int32_t storageKind) override;
    void SetNewSegmentStorageKind(int32_t storageKind) override;
    bool OpenSegment(uint32_t iid, void** out, uint32_t segmentKind, const cIYXString& path, const cIYXString& name,
                     int32_t storageKind, bool addExtension) override;
    bool OpenSegment(uint32_t iid, void** out, uint32_t segmentKind, const char* path, const char* name,
                     int32_t storageKind, bool addExtension) override;
    bool OpenSegmentFromInfo(uint32_t iid, void** out, cIQVPersistDBSegmentInfo* info) override;
    bool FlushSegmentFromInfo(cIQVPersistDBSegmentInfo* info) override;
    bool DeleteGroupOfFile(const cIYXString& path, bool onlyUserSegments) override;
    bool DeleteGroup(uint32_t groupID, bool onlyUserSegments) override;
    bool MakeGroupOfFileWritable(const cIYXString& path) override;
    bool MakeSegmentWritable(cIYXPersistDBSegment* segment) override;
    bool IsSegmentWritable(cIYXPersistDBSegment* segment) override;
    void GetWritableSegments(tQVPersistSegmentList& out) override;
    bool SegmentHasGroup(cIYXPersistDBSegment* segment, uint32_t groupID) override;
    bool GetSegmentPath(cIYXPersistDBSegment* segment, cIYXString& out) override;
    int32_t RateSegmentForKey(cIYXPersistDBSegment* segment, const cYXPersistResourceKey& key) override;
    bool GetBestSegmentForKey(const cYXPersistResourceKey& key, uint32_t iid, void** out) override;
    bool GetBestGroupSegmentForKey(const cYXPersistResourceKey& key, uint32_t iid, void** out) override;
    uint32_t GetKeysOfGroup(tYXPersistResourceKeyList& out, uint32_t groupID) override;
    uint32_t GetKeysOfGroupAndType(tYXPersistResourceKeyList& out, uint32_t groupID, uint32_t type) override;
    bool CopyRecord(const cYXPersistResourceKey& fromKey, cIYXPersistDBSegment* fromSegment,
                    const cYXPersistResourceKey& toKey, cIYXPersistDBSegment* toSegment) override;
    bool CopySegmentRecords(cIYXPersistDBSegment* toSegment, cIYXPersistDBSegment* fromSegment,
                            cIQVPersistKeyTranslation* keyMapper, cIYXPersistResourceKeyFilter* filter) override;
    bool TrimCaches() override;
    bool AgeCaches() override;
    // Record shadowing is never on: there is nothing to turn off.
    void DisableRecordShadowing() override;
    bool CloseAllSegments() override;
    bool UnregisterSegmentsUnderPath(const cIYXString& prefix) override;
    bool WriteGroupCache() override;
    bool OpenDataSegments(uint32_t mask, bool rereadGroupCache) override;
    void AddExcludedFolder(tDirType dirType, const char* name) override;
    bool RefreshSegmentGroups(cIYXPersistDBSegment* segment) override;
    bool OpenPackageFile(const cIYXString& path) override;
    bool OpenFolderSegments(const cIYXString& path, std::set<uint32_t>& outGroups) override;
    void AppendGroupSegments(uint32_t groupID, tQVPersistSegmentList& out) override;
    bool BeginRollbacks(const tQVPersistSegmentList& segments) override;
    bool CommitSegments(const tQVPersistSegmentList& segments, bool backUpFiles) override;
    bool RollBackSegments(const tQVPersistSegmentList& segments) override;
    bool LockSegments() override;
    bool UnlockSegments() override;
    bool SetNameMapString(cIYXPersistDBSegment* segment, const cYXPersistResourceKey& key,
                          const cIYXString& name) override;
    bool GetNameMapString(cIYXPersistDBSegment* segment, const cYXPersistResourceKey& key,
                          cIYXString** out) override;
    bool WriteNameMaps(cIYXPersistDBSegment* segment) override;
    bool NoteRecordWritten(cIYXPersistDBSegment* segment, const cYXPersistResourceKey& key,
                           bool checkGroup) override;
    bool GetAttribute(uint32_t attributeID, const cYXPersistResourceKey& key, cIYXVariant** out) override;
    void SetAttribute(uint32_t attributeID, const cYXPersistResourceKey& key, const cIYXVariant& value) override;
    bool IsReleaseData() override;
    bool AddProfiler(cIQVPersistSystemProfiler* profiler) override;
    bool RemoveProfiler(cIQVPersistSystemProfiler* profiler) override;
    void SetPersistContext(uint32_t id, cIQVPersistContext* context) override;
    cIQVPersistContext* GetPersistContext(uint32_t id) override;
    void SetFlushInterval(uint32_t milliseconds) override;
    uint32_t GetFlushInterval() override;
    bool OpenResourcesInBackground() override;
    void WaitForBackgroundOpen() override;
    bool OpenObjectRecord(cIQVObjectFileRef* fileRef, uint32_t type, uint16_t id, uint32_t iid, void** out,
                          int32_t* outCode) override;
    bool CreatePersistRecord(uint32_t iid, void** out) override;
    bool WriteObjectRecord(cIQVObjectFileRef* fileRef, cIQVPersistDBRecord* record, uint32_t type, uint16_t id,
                           const char* name) override;
    int32_t GetObjectResource(uint32_t type, cIQVObjectFileRef* fileRef, uint16_t id, uint32_t iid,
                              void** out) override;
    int32_t SaveObject(cIYXSerializable* object, cIQVObjectFileRef* fileRef, uint16_t id) override;
    int32_t LoadObject(cIYXSerializable* object, cIQVObjectFileRef* fileRef, uint16_t id,
                       cIYXUnknown* userData) override;
    bool GetAnimTable(const cYXPersistResourceKey& key, uint32_t iid, void** out) override;

    // The loader's Clear; nothing without a loader.
    virtual void ClearSpeculativeLoads();

    // ---- The manager's load, record open and cache lookup, each framed by
    // its profiler events.
    bool LoadResource(const cYXPersistResourceKey& key, uint32_t iid, void** out, uint32_t param1, uint32_t param2,
                      cIYXPersistDBSegment* segment) override;
    bool OpenDBRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out, bool write) override;
    bool FindCachedResource(const cYXPersistResourceKey& key, uint32_t iid, void** out) override;
    // The manager's idle call between profiler events 9 and 10.
    bool OnIdle(int32_t idleCount) override;

    // Sends the event to every registered profiler, in registration order,
    // under the profiler lock. The caller may hold the segment lock; the
    // segment lock is never taken while the profiler lock is held.
    void NotifyProfilers(uint32_t code, const cYXPersistResourceKey& key);

    // ---- Registration: all three register at the front of the search
    // order, give the segment its id and index its groups.
    bool RegisterDBSegment(cIYXPersistDBSegment* segment) override;
    bool RegisterDBSegmentAtBack(cIYXPersistDBSegment* segment) override;
    bool UnregisterDBSegment(cIYXPersistDBSegment* segment) override;

    // ---- Lookups through the group index.
    bool IsResourceInDatabase(const cYXPersistResourceKey& key) override;
    bool FindDBSegment(const cYXPersistResourceKey& key, cIYXPersistDBSegment** out) override;
    uint32_t GetResourceKeysByType(tYXPersistResourceKeyList* keys, uint32_t type) override;
    // The record stamp of the segment that holds the key; false when none.
    virtual bool GetKeyStamp(const cYXPersistResourceKey& key, uint32_t& out);

    // The path in its portable form: lower-cased, "/" separators, no
    // trailing separator, the user data folder or a product's data folder
    // replaced by its placeholder.
    std::string PortablePath(const char* path);
    // The segment counts of the last data-segment opening, by storage kind
    // 1 to 3; 0 for other kinds.
    int32_t GetSegmentCount(int32_t storageKind) const;
    // A copy of the group cache, for inspection.
    tQVGroupCache GetGroupCache();

protected:
    // Enters the name, cut at its first '.' and compared without case, with
    // the id; an entry already there is replaced only when replace is set.
    void EnterGroupName(const char* name, uint32_t groupID, bool replace);
    // The id of the neighbourhood loaded now; false when none is. Packages
    // of other neighbourhoods are then left out of the scans.
    virtual bool GetLoadedNeighborhoodID(uint32_t& out);

    // The background opener's thread, owned; Shutdown lets it end before it
    // goes.
    cIYXThread* mBackgroundThread = nullptr;

private:
    // The factory of a string type, with a reference; null for other types
    // and while there is none.
    cJBAutoRefCount<cIQVPersistResourceFactory> StringFactoryFor(uint32_t type);
    static bool IsStringType(uint32_t type);
    void CreateCacheStrategies();
    // Removes each of the service's strategies from the manager, empties
    // it and lets go of it.
    void RemoveCacheStrategies();
    void FindReleaseData();
    void RegisterResourceFactories();
    void CreateStringFactories();
    void CreateSpeculativeLoader();
    void StopSpeculativeLoader();
    void EnterNamedGroups();

    // ---- Opening segments (the folder scan and the segment set-up)
    struct cScanEntry;
    void ScanDirectoryID(uint32_t id, uint32_t segmentKind, bool recursive, tDirType exclusions, bool alternates,
                         bool thisEditionLast);
    void ScanFolder(uint32_t segmentKind, const std::string& folder, bool recursive,
                    const std::vector<std::string>* exclusions, std::vector<cJBAutoRefCount<cIYXPersistDBSegment>>* out,
                    const std::vector<std::string>* acceptedNames);
    void ScanEntry(uint32_t segmentKind, const cScanEntry& entry, int32_t storageKind, bool writable,
                   std::vector<cJBAutoRefCount<cIYXPersistDBSegment>>* out,
                   const std::vector<std::string>* acceptedNames);
    bool IsNeighborhoodPathSkipped(const std::string& path, bool folder);
    cJBAutoRefCount<cIYXPersistDBSegment> CreateSegment(int32_t storageKind, const std::string& path);
    void ConfigureSegment(cIYXPersistDBSegment* segment, const std::string& path, const std::string& name,
                          uint32_t segmentKind, int32_t storageKind);
    uint32_t NamespaceFor(const std::string& path, uint32_t groupID);
    void ReadGroupNameRecords(cIYXPersistDBSegment* segment);
    void RegisterFolderExtensions(cIYXPersistDBSegmentDirectoryFiles* folder, int32_t storageKind, uint32_t groupID);
    void AddKeyTranslations(cIYXPersistDBSegment* segment);
    // Opens the segment for reading and, when asked, writing; a package
    // open in the other mode is closed and opened again with its key
    // translations added back.
    void SetSegmentAccess(cIYXPersistDBSegment* segment, bool write);
    void StampProductID(cIYXPersistDBSegment* segment, int32_t productID);
    // Appends to mSegments and enters the path; the caller holds the lock.
    void AdoptSegment(cIYXPersistDBSegment* segment);
    bool IsOwnerThread() const;

    // The best of the candidates for saving the key, asked for iid: the
    // highest rating wins, a package beats a folder on a tie.
    bool PickBestSegment(const std::vector<cIYXPersistDBSegment*>& candidates, const cYXPersistResourceKey& key,
                         uint32_t iid, void** out);
    // Every stored context lets go of the group's resources.
    void TellContextsGroupGone(uint32_t groupID);
    void ClearPersistContexts();

    // ---- The group index
    void LinkSegment(cIYXPersistDBSegment* segment);
    void RebuildSegmentGroups(cIYXPersistDBSegment* segment);
    // The segment's indexed groups, linking it when needed; null when it
    // cannot be linked.
    const std::vector<uint32_t>* LinkedGroups(cIYXPersistDBSegment* segment);
    // The list of a group, built when missing.
    const std::vector<cJBAutoRefCount<cIYXPersistDBSegment>>& GroupSegments(uint32_t groupID);
    void DropSegmentFromGroupIndex(cIYXPersistDBSegment* segment);
    void ClearGroupIndex();
    void ReadGroupCache();
    uint32_t OwnGroupID(cIYXPersistDBSegment* segment);

    bool mReleaseDataFound = false;
    cJBAutoRefCount<cIQVPersistResourceFactory> mStringFactory;
    cJBAutoRefCount<cIQVPersistResourceFactory> mStringDescriptionFactory;
    cJBAutoRefCount<cIYXPersistCacheStrategy> mSmallObjectCache;
    cJBAutoRefCount<cIYXPersistCacheStrategy> mLongTermCache;
    cJBAutoRefCount<cIYXPersistCacheStrategy> mGeneralCache;
    cJBAutoRefCount<cIYXPersistCacheStrategy> mPersonCache;
    int32_t mNewSegmentStorageKind = 1;
    cJBAutoRefCount<cIQVPersistSpeculativeLoader> mSpeculativeLoader;
    cJBStopwatch mFlushStopwatch;
    uint32_t mFlushInterval = 0;

    cJBCriticalSection mGroupNameLock;
    std::unordered_map<std::string, uint32_t> mGroupNames;
    uint32_t mNextDynamicGroup = 1;

    // The segments, their paths and the group index; all under the
    // manager's segment lock.
    bool mStampNewPackages = true;
    int32_t mSegmentCounts[3] = {0, 0, 0};
    uint32_t mNextSegmentID = kQVFirstSegmentID;
    std::vector<cJBAutoRefCount<cIYXPersistDBSegment>> mRegisteredSegments;
    std::multimap<std::string, cIYXPersistDBSegment*> mSegmentsByPath;
    std::map<uint32_t, std::vector<cJBAutoRefCount<cIYXPersistDBSegment>>> mSegmentsByGroup;
    // Segment id to the portable path of its group cache entry.
    std::map<uint32_t, std::string> mGroupsBySegment;
    tQVGroupCache mGroupCache;
    bool mOpeningDataSegments = false;
    bool mGroupCacheRead = false;
    std::map<std::string, cJBAutoRefCount<cIYXPersistDBSegment>> mSetAsideSegments;
    std::map<std::string, cIYXPersistDBSegment*> mKnownSegmentPaths;
    std::map<tDirType, std::vector<std::string>> mExcludedFolders;
    std::thread::id mOwnerThread;

    cJBCriticalSection mPersistContextLock;
    std::map<uint32_t, cJBAutoRefCount<cIQVPersistContext>> mPersistContexts;

    // ---- Profilers and attribute caches, under the manager's fourth lock
    // (the profiler lock).
    cJBCriticalSection& ProfilerLock() { return mUniqueKeyLock; }
    // Event 1 to every profiler, then none are left.
    void ShutdownProfilers();
    // Writes every dirty cache into the cache segment; nothing unless some
    // cache changed.
    void WriteAttributeCaches();
    // The cache of the attribute, read from the cache segment when not yet
    // in memory; null when it is not in memory and its record does not
    // open. The caller holds neither the profiler nor the segment lock.
    cQVPersistAttributeCache* AttributeCacheFor(uint32_t attributeID, cIYXPersistDBSegment* cacheSegment);
    // Reads the attribute's record into the cache (left empty and dirty
    // when damaged); false when the record does not open.
    bool ReadAttributeCache(uint32_t attributeID, cIYXPersistDBSegment* cacheSegment, cQVPersistAttributeCache& out);
    std::vector<cJBAutoRefCount<cIQVPersistSystemProfiler>> mProfilers;
    std::map<uint32_t, cQVPersistAttributeCache> mAttributeCaches;
    bool mAttributesDirty = false;

    // ---- Name maps: segment id to type to names; main thread only.
    std::map<uint32_t, tQVNameMap>& NameMapsOf(cIYXPersistDBSegment* segment);
    std::map<uint32_t, std::map<uint32_t, tQVNameMap>> mNameMaps;

    // ---- The background opener's body.
    static int BackgroundOpenEntry(void* system);
    void RunBackgroundOpen();
};

// Binds the classes of the game resource module to the persist module's
// director and gives the director the builder of the game resource system.
// Called once, before the framework starts.
void QVPersistInstallModule();
