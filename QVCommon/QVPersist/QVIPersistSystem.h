#pragma once

// The game's face of the resource manager: the game resource system. The
// resource manager service (service id kServiceID_cYXPersistResourceManager)
// answers this interface besides the framework's own, so game code asks the
// one service for both. It adds the game's named resource groups, the
// opening of the game's data and user segments, the index of which segments
// hold which groups, saving into the best segment, commits and rollbacks of
// several segments together, background loading, object files and the
// profiling hooks.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/YXPersistResourceKey.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"

#include <cstdint>
#include <set>
#include <vector>

constexpr uint32_t kIID_cIQVPersistSystem = 0x9af5e924;

class cIQVObjectFileRef;
class cIQVPersistContext;
class cIQVPersistDBRecord;
class cIQVPersistDBSegmentInfo;
class cIQVPersistKeyTranslation;
class cIQVPersistSystemProfiler;
class cIYXPersistDBSegment;
class cIYXPersistResource;
class cIYXPersistResourceKeyFilter;
class cIYXSerializable;
class cIYXVariant;

// Segments handed in and out by the operations over several segments; the
// service keeps its own references to the segments it registered.
typedef std::vector<cIYXPersistDBSegment*> tQVPersistSegmentList;

class cIQVPersistSystem : public cIYXUnknown {
public:
    // The groups of folders of the data-segment opening, as masks: product
    // data, user data, text and the rest.
    typedef uint32_t tDirType;

    // This object as the framework's resource manager; no reference added.
    virtual cIYXPersistResourceManager* GetResourceManager() = 0;
    // The manager's get; a string or string-description type goes to its
    // string factory instead, without caches or segments.
    virtual bool GetResource(const cYXPersistResourceKey& key, uint32_t iid, void** out, uint32_t param1,
                             uint32_t param2) = 0;

    // ---- Loading ahead of need: without a loader every key counts as done.
    virtual bool RequestSpeculativeLoad(const cYXPersistResourceKey& key, uint32_t priority, uint32_t lifetime,
                                        bool keep, bool loadDependencies) = 0;
    // outWasPrefetched may be null.
    virtual bool GetResourceSpeculative(const cYXPersistResourceKey& key, uint32_t iid, void** out,
                                        bool* outWasPrefetched) = 0;
    virtual bool IsSpeculativeLoadKnown(const cYXPersistResourceKey& key) = 0;
    virtual bool IsSpeculativeLoadInFlight(const cYXPersistResourceKey& key) = 0;

    // ---- Group names
    // A named group's id, or for a name not known yet the next id of this
    // run (0x6F000001, 0x6F000002, ...). Names compare without case and end
    // at their first '.'. Never fails.
    virtual uint32_t GetGroupIDFromName(const cIYXString& name) = 0;
    virtual uint32_t GetGroupIDFromName(const char* name) = 0;
    // HashGroupName of the segment's file name without folder and extension;
    // 0 for no segment.
    virtual uint32_t GetGroupIDForSegment(cIYXPersistDBSegment* segment) = 0;
    // 0x7F000000 | the CRC-24 of the lower-cased name cut at its first '.'.
    virtual uint32_t HashGroupName(const char* name) = 0;
    virtual uint16_t GetProductIDForGroup(uint32_t groupID) = 0;
    virtual void Reserved() = 0;

    // ---- Saving and deleting
    virtual bool SaveResourceToSegment(cIYXPersistResource* resource, cIYXPersistDBSegment* segment) = 0;
    virtual bool DeleteResource(const cYXPersistResourceKey& key) = 0;

    // ---- Opening segments
    virtual bool HasSegmentAtPath(const cIYXString& path, const char* name, int32_t storageKind) = 0;
    virtual void SetNewSegmentStorageKind(int32_t storageKind) = 0;
    virtual bool OpenSegment(uint32_t iid, void** out, uint32_t segmentKind, const cIYXString& path,
                             const cIYXString& name, int32_t storageKind, bool addExtension) = 0;
    virtual bool OpenSegment(uint32_t iid, void** out, uint32_t segmentKind, const char* path, const char* name,
                             int32_t storageKind, bool addExtension) = 0;
    virtual bool OpenSegmentFromInfo(uint32_t iid, void** out, cIQVPersistDBSegmentInfo* info) = 0;
    virtual bool FlushSegmentFromInfo(cIQVPersistDBSegmentInfo* info) = 0;
    virtual bool DeleteGroupOfFile(const cIYXString& path, bool onlyUserSegments) = 0;
    virtual bool DeleteGroup(uint32_t groupID, bool onlyUserSegments) = 0;
    virtual bool MakeGroupOfFileWritable(const cIYXString& path) = 0;
    virtual bool MakeSegmentWritable(cIYXPersistDBSegment* segment) = 0;
    virtual bool IsSegmentWritable(cIYXPersistDBSegment* segment) = 0;
    virtual void GetWritableSegments(tQVPersistSegmentList& out) = 0;
    virtual bool SegmentHasGroup(cIYXPersistDBSegment* segment, uint32_t groupID) = 0;
    virtual bool GetSegmentPath(cIYXPersistDBSegment* segment, cIYXString& out) = 0;
    virtual int32_t RateSegmentForKey(cIYXPersistDBSegment* segment, const cYXPersistResourceKey& key) = 0;
    virtual bool GetBestSegmentForKey(const cYXPersistResourceKey& key, uint32_t iid, void** out) = 0;
    virtual bool GetBestGroupSegmentForKey(const cYXPersistResourceKey& key, uint32_t iid, void** out) = 0;
    // Both answer the number of keys in the list afterwards.
    virtual uint32_t GetKeysOfGroup(tYXPersistResourceKeyList& out, uint32_t groupID) = 0;
    virtual uint32_t GetKeysOfGroupAndType(tYXPersistResourceKeyList& out, uint32_t groupID, uint32_t type) = 0;
    virtual bool CopyRecord(const cYXPersistResourceKey& fromKey, cIYXPersistDBSegment* fromSegment,
                            const cYXPersistResourceKey& toKey, cIYXPersistDBSegment* toSegment) = 0;
    // keyMapper (may be null) gives each copied key its key in toSegment.
    virtual bool CopySegmentRecords(cIYXPersistDBSegment* toSegment, cIYXPersistDBSegment* fromSegment,
                                    cIQVPersistKeyTranslation* keyMapper, cIYXPersistResourceKeyFilter* filter) = 0;

    // ---- Caches
    virtual bool TrimCaches() = 0;
    virtual bool AgeCaches() = 0;
    virtual void DisableRecordShadowing() = 0;

    // ---- The data and user segments
    virtual bool CloseAllSegments() = 0;
    virtual bool UnregisterSegmentsUnderPath(const cIYXString& prefix) = 0;
    virtual bool WriteGroupCache() = 0;
    virtual bool OpenDataSegments(uint32_t mask, bool rereadGroupCache) = 0;
    virtual void AddExcludedFolder(tDirType dirType, const char* name) = 0;
    virtual bool RefreshSegmentGroups(cIYXPersistDBSegment* segment) = 0;
    virtual bool OpenPackageFile(const cIYXString& path) = 0;
    virtual bool OpenFolderSegments(const cIYXString& path, std::set<uint32_t>& outGroups) = 0;
    virtual void AppendGroupSegments(uint32_t groupID, tQVPersistSegmentList& out) = 0;

    // ---- Commits and rollbacks over several segments
    virtual bool BeginRollbacks(const tQVPersistSegmentList& segments) = 0;
    virtual bool CommitSegments(const tQVPersistSegmentList& segments, bool backUpFiles) = 0;
    virtual bool RollBackSegments(const tQVPersistSegmentList& segments) = 0;
    virtual bool LockSegments() = 0;
    virtual bool UnlockSegments() = 0;

    // ---- Names of resources and attributes kept per key
    virtual bool SetNameMapString(cIYXPersistDBSegment* segment, const cYXPersistResourceKey& key,
                                  const cIYXString& name) = 0;
    // The stored string with a reference added.
    virtual bool GetNameMapString(cIYXPersistDBSegment* segment, const cYXPersistResourceKey& key,
                                  cIYXString** out) = 0;
    virtual bool WriteNameMaps(cIYXPersistDBSegment* segment) = 0;
    // Tells the service that a record with the key was written in the
    // segment, so that its group is indexed.
    virtual bool NoteRecordWritten(cIYXPersistDBSegment* segment, const cYXPersistResourceKey& key,
                                   bool checkGroup) = 0;
    // The value with a reference added.
    virtual bool GetAttribute(uint32_t attributeID, const cYXPersistResourceKey& key, cIYXVariant** out) = 0;
    virtual void SetAttribute(uint32_t attributeID, const cYXPersistResourceKey& key, const cIYXVariant& value) = 0;

    // True when a "Version.sig" file was found in a product's "Sys/" folder
    // at Init.
    virtual bool IsReleaseData() = 0;
    virtual bool AddProfiler(cIQVPersistSystemProfiler* profiler) = 0;
    virtual bool RemoveProfiler(cIQVPersistSystemProfiler* profiler) = 0;
    virtual void SetPersistContext(uint32_t id, cIQVPersistContext* context) = 0;
    // No reference added.
    virtual cIQVPersistContext* GetPersistContext(uint32_t id) = 0;
    // Every registered segment is flushed from the tick once more than this
    // many milliseconds have passed since the last such flush; 0 never.
    virtual void SetFlushInterval(uint32_t milliseconds) = 0;
    virtual uint32_t GetFlushInterval() = 0;
    virtual bool OpenResourcesInBackground() = 0;
    // Returns once the background opener, if any, has ended.
    virtual void WaitForBackgroundOpen() = 0;

    // ---- Object files. The operations answering int32_t answer 0 for
    // success or a small negative error code.
    virtual bool OpenObjectRecord(cIQVObjectFileRef* fileRef, uint32_t type, uint16_t id, uint32_t iid, void** out,
                                  int32_t* outCode) = 0;
    // A new in-memory record asked for iid.
    virtual bool CreatePersistRecord(uint32_t iid, void** out) = 0;
    virtual bool WriteObjectRecord(cIQVObjectFileRef* fileRef, cIQVPersistDBRecord* record, uint32_t type,
                                   uint16_t id, const char* name) = 0;
    virtual int32_t GetObjectResource(uint32_t type, cIQVObjectFileRef* fileRef, uint16_t id, uint32_t iid,
                                      void** out) = 0;
    virtual int32_t SaveObject(cIYXSerializable* object, cIQVObjectFileRef* fileRef, uint16_t id) = 0;
    virtual int32_t LoadObject(cIYXSerializable* object, cIQVObjectFileRef* fileRef, uint16_t id,
                               cIYXUnknown* userData) = 0;
    virtual bool GetAnimTable(const cYXPersistResourceKey& key, uint32_t iid, void** out) = 0;

protected:
    ~cIQVPersistSystem() = default;
};

JB_INTERFACE_ID(cIQVPersistSystem);

// The game resource system, found once and kept (see YXCachedService); null,
// and looked for again, while there is none.
cIQVPersistSystem* QVPersistSystem();
