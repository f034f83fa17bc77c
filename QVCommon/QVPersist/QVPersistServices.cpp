// The smaller services of the game resource system: profilers and the
// events of loads, opens and cache lookups, cache trimming and ageing, name
// maps, attribute caches and the background opener.

#include "QVCommon/QVPersist/QVObjectFileRef.h"
#include "QVCommon/QVPersist/QVPersistSystem.h"
#include "YXFrame/Persist/YXDBSegmentDirectoryFiles.h"
#include "YXFrame/Persist/YXPersistMemoryRecord.h"

#include <string>
#include <utility>
#include <vector>

namespace {

const cYXPersistResourceKey kSvcNoKey;

template <class T>
cJBAutoRefCount<T> SvcQuery(cIYXUnknown* object, uint32_t iid)
{
    cJBAutoRefCount<T> answer;
    void* out = nullptr;
    if (object && object->QueryInterface(iid, &out) && out) {
        answer = static_cast<T*>(out);
        static_cast<T*>(out)->Release();
    }
    return answer;
}

// The serial face of a record opened in a segment; null when it has none.
cJBAutoRefCount<cIYXPersistDBSerialRecord> SvcSerial(cIYXPersistDBRecord* record)
{
    return SvcQuery<cIYXPersistDBSerialRecord>(record, kIID_cIYXPersistDBSerialRecord);
}

// The file name without its folder and extension.
std::string SvcNamePart(const std::string& fileName)
{
    const size_t slash = fileName.find_last_of("/\\");
    std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot != 0) {
        name.erase(dot);
    }
    return name;
}

// The game's data folders the background opener leaves to the user-data
// opening.
const char* const kSvcExcludedDataFolders[] = {"Characters", "LotCatalog", "Lots"};
constexpr uint32_t kSvcUserDataDirType = 0xf00;
// Every group of folders except user data (0xF00) and texts (0xF000).
constexpr uint32_t kSvcBackgroundOpenMask = 0xffff00ff;
constexpr int32_t kSvcBackgroundOpenPriority = 2;

} // namespace

// ---- Profilers -----------------------------------------------------------------------------------------

bool cQVPersistSystem::AddProfiler(cIQVPersistSystemProfiler* profiler)
{
    if (!profiler) {
        return false;
    }
    const cJBLock lock(&ProfilerLock());
    mProfilers.emplace_back(profiler);
    profiler->OnPersistEvent(kQVProfilerAdded, kSvcNoKey);
    return true;
}

bool cQVPersistSystem::RemoveProfiler(cIQVPersistSystemProfiler* profiler)
{
    if (!profiler) {
        return false;
    }
    const cJBLock lock(&ProfilerLock());
    // Held across the call below: the list's reference may be the last.
    const cJBAutoRefCount<cIQVPersistSystemProfiler> held(profiler);
    for (auto entry = mProfilers.begin(); entry != mProfilers.end(); ++entry) {
        if (*entry == profiler) {
            mProfilers.erase(entry);
            break;
        }
    }
    profiler->OnPersistEvent(kQVProfilerShutdown, kSvcNoKey);
    return true;
}

void cQVPersistSystem::NotifyProfilers(uint32_t code, const cYXPersistResourceKey& key)
{
    const cJBLock lock(&ProfilerLock());
    if (mProfilers.empty()) {
        return;
    }
    // A profiler may add or remove profilers from its call.
    const std::vector<cJBAutoRefCount<cIQVPersistSystemProfiler>> profilers = mProfilers;
    for (const cJBAutoRefCount<cIQVPersistSystemProfiler>& profiler : profilers) {
        profiler->OnPersistEvent(code, key);
    }
}

void cQVPersistSystem::ShutdownProfilers()
{
    const cJBLock lock(&ProfilerLock());
    NotifyProfilers(kQVProfilerShutdown, kSvcNoKey);
    mProfilers.clear();
}

bool cQVPersistSystem::LoadResource(const cYXPersistResourceKey& key, uint32_t iid, void** out, uint32_t param1,
                                    uint32_t param2, cIYXPersistDBSegment* segment)
{
    NotifyProfilers(kQVProfilerLoadBegin, key);
    const bool loaded = cYXPersistResourceManager::LoadResource(key, iid, out, param1, param2, segment);
    NotifyProfilers(kQVProfilerLoadEnd, key);
    return loaded;
}

bool cQVPersistSystem::OpenDBRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out, bool write)
{
    NotifyProfilers(kQVProfilerOpenBegin, key);
    const bool opened = cYXPersistResourceManager::OpenDBRecord(key, out, write);
    NotifyProfilers(kQVProfilerOpenEnd, key);
    return opened;
}

bool cQVPersistSystem::FindCachedResource(const cYXPersistResourceKey& key, uint32_t iid, void** out)
{
    NotifyProfilers(kQVProfilerCacheLookupBegin, key);
    const bool found = cYXPersistResourceManager::FindCachedResource(key, iid, out);
    NotifyProfilers(found ? kQVProfilerCacheHit : kQVProfilerCacheMiss, key);
    return found;
}

bool cQVPersistSystem::OnIdle(int32_t idleCount)
{
    NotifyProfilers(kQVProfilerTrimBegin, kSvcNoKey);
    const bool busy = cYXPersistResourceManager::OnIdle(idleCount);
    NotifyProfilers(kQVProfilerTrimEnd, kSvcNoKey);
    return busy;
}

// ---- Trimming and ageing the caches ----------------------------------------------------------------------

bool cQVPersistSystem::TrimCaches()
{
    NotifyProfilers(kQVProfilerTrimBegin, kSvcNoKey);
    for (cIYXPersistCacheStrategy* const cache : {mLongTermCache.operator->(), mSmallObjectCache.operator->(),
                                                  mGeneralCache.operator->()}) {
        if (cache) {
            cache->PurgeAll();
        }
    }
    PurgeObjectFileNames();
    NotifyProfilers(kQVProfilerTrimEnd, kSvcNoKey);
    return true;
}

bool cQVPersistSystem::AgeCaches()
{
    NotifyProfilers(kQVProfilerTrimBegin, kSvcNoKey);
    for (cIYXPersistCacheStrategy* const cache : {mSmallObjectCache.operator->(), mLongTermCache.operator->(),
                                                  mGeneralCache.operator->()}) {
        // The three are the generational strategies made at Init.
        if (cache) {
            static_cast<cQVPersistCacheStrategyGenerational*>(cache)->Purge(
                1, false, cQVPersistCacheStrategyGenerational::kNoLimit);
        }
    }
    NotifyProfilers(kQVProfilerTrimEnd, kSvcNoKey);
    return true;
}

// ---- Name maps -------------------------------------------------------------------------------------------

std::map<uint32_t, tQVNameMap>& cQVPersistSystem::NameMapsOf(cIYXPersistDBSegment* segment)
{
    const uint32_t id = segment->GetSegmentID();
    const auto known = mNameMaps.find(id);
    if (known != mNameMaps.end()) {
        return known->second;
    }
    std::map<uint32_t, tQVNameMap>& maps = mNameMaps[id];
    tYXPersistResourceKeyList keys;
    segment->GetResourceKeyList(&keys, nullptr);
    for (const cYXPersistResourceKey& key : keys) {
        if (key.mType != kQVNameMapType || key.mGroup != kQVNameMapGroup) {
            continue;
        }
        cIYXPersistDBRecord* record = nullptr;
        if (!segment->OpenRecord(key, &record, kYXPersistDBRecordRead) || !record) {
            break;
        }
        const cJBAutoRefCount<cIYXPersistDBSerialRecord> serial = SvcSerial(record);
        const bool read = serial && QVReadNameMap(*serial, maps[key.mInstance]);
        record->Close();
        record->Release();
        if (!read) {
            // What was read so far stays; the segment's other maps are not
            // read.
            break;
        }
    }
    return maps;
}

bool cQVPersistSystem::GetNameMapString(cIYXPersistDBSegment* segment, const cYXPersistResourceKey& key,
                                        cIYXString** out)
{
    if (!segment || !out) {
        return false;
    }
    if (const cJBAutoRefCount<cIYXPersistDBSegmentDirectoryFiles> folder =
            SvcQuery<cIYXPersistDBSegmentDirectoryFiles>(segment, kIID_cIYXPersistDBSegmentDirectoryFiles)) {
        cJBString fileName;
        if (folder->GetRecordFileName(key, fileName)) {
            cJBString* const name = new cJBString(SvcNamePart(fileName.ToChar()));
            name->AddRef();
            *out = name;
            return true;
        }
    }
    std::map<uint32_t, tQVNameMap>& maps = NameMapsOf(segment);
    const auto type = maps.find(key.mType);
    if (type == maps.end()) {
        return false;
    }
    const auto entry = type->second.find(std::make_pair(key.mGroup, key.mInstance));
    if (entry == type->second.end() || !entry->second) {
        return false;
    }
    *out = entry->second;
    (*out)->AddRef();
    return true;
}

bool cQVPersistSystem::SetNameMapString(cIYXPersistDBSegment* segment, const cYXPersistResourceKey& key,
                                        const cIYXString& name)
{
    if (!segment) {
        return false;
    }
    NameMapsOf(segment)[key.mType][std::make_pair(key.mGroup, key.mInstance)] = new cJBString(name);
    return true;
}

bool cQVPersistSystem::WriteNameMaps(cIYXPersistDBSegment* segment)
{
    if (!segment) {
        return false;
    }
    const auto known = mNameMaps.find(segment->GetSegmentID());
    if (known == mNameMaps.end()) {
        return true;
    }
    for (const auto& type : known->second) {
        const cYXPersistResourceKey key(kQVNameMapType, kQVNameMapGroup, type.first, 0);
        // Written afresh, so a longer old record leaves no tail behind.
        segment->DeleteRecord(key);
        cIYXPersistDBRecord* record = nullptr;
        if (!segment->CreateNewRecord(key, &record) || !record) {
            return false;
        }
        const cJBAutoRefCount<cIYXPersistDBSerialRecord> serial = SvcSerial(record);
        const bool written = serial && QVWriteNameMap(*serial, type.second);
        const bool closed = written ? record->Close() : record->Abort();
        record->Release();
        if (!(written && closed)) {
            return false;
        }
    }
    RefreshSegmentGroups(segment);
    return true;
}

// ---- Attribute caches ------------------------------------------------------------------------------------

bool cQVPersistSystem::ReadAttributeCache(uint32_t attributeID, cIYXPersistDBSegment* cacheSegment,
                                          cQVPersistAttributeCache& out)
{
    cIYXPersistDBRecord* record = nullptr;
    if (!cacheSegment->OpenRecord(cQVPersistAttributeCache::RecordKey(attributeID), &record,
                                  kYXPersistDBRecordRead) ||
        !record) {
        return false;
    }
    const cJBAutoRefCount<cIYXPersistDBSerialRecord> serial = SvcSerial(record);
    if (!serial || !out.Read(*serial)) {
        out.SetDirty(true);
    }
    record->Close();
    record->Release();
    return true;
}

cQVPersistAttributeCache* cQVPersistSystem::AttributeCacheFor(uint32_t attributeID,
                                                              cIYXPersistDBSegment* cacheSegment)
{
    {
        const cJBLock lock(&ProfilerLock());
        const auto known = mAttributeCaches.find(attributeID);
        if (known != mAttributeCaches.end()) {
            return &known->second;
        }
    }
    // Records are read outside the profiler lock: closing a record may take
    // the segment lock, which is never taken under the profiler lock.
    cQVPersistAttributeCache read;
    if (!ReadAttributeCache(attributeID, cacheSegment, read)) {
        return nullptr;
    }
    const cJBLock lock(&ProfilerLock());
    // Another thread may have read it meanwhile; the first one kept wins.
    const auto entry = mAttributeCaches.emplace(attributeID, read).first;
    if (entry->second.IsDirty()) {
        mAttributesDirty = true;
    }
    return &entry->second;
}

bool cQVPersistSystem::GetAttribute(uint32_t attributeID, const cYXPersistResourceKey& key, cIYXVariant** out)
{
    cJBAutoRefCount<cIYXPersistDBSegment> cacheSegment;
    {
        const cJBLock lock(&mSegmentLock);
        cacheSegment = mCacheSegment;
    }
    if (!cacheSegment || !out) {
        return false;
    }
    // The stamp is a lookup under the segment lock, taken before the
    // profiler lock: the background opener raises events while it holds the
    // segment lock.
    uint32_t stamp = 0;
    const bool stamped = GetKeyStamp(key, stamp) && stamp != 0;
    if (!AttributeCacheFor(attributeID, cacheSegment)) {
        return false;
    }
    const cJBLock lock(&ProfilerLock());
    // Caches are never removed, so the one found above is still there.
    cQVPersistAttributeCache& cache = mAttributeCaches.find(attributeID)->second;
    bool found = false;
    if (stamped) {
        found = cache.Get(key, stamp, out);
    } else {
        cache.Remove(key);
    }
    if (cache.IsDirty()) {
        mAttributesDirty = true;
    }
    return found;
}

void cQVPersistSystem::SetAttribute(uint32_t attributeID, const cYXPersistResourceKey& key, const cIYXVariant& value)
{
    {
        const cJBLock lock(&mSegmentLock);
        if (!mCacheSegment) {
            return;
        }
    }
    uint32_t stamp = 0;
    if (!GetKeyStamp(key, stamp) || stamp == 0) {
        return;
    }
    const cJBLock lock(&ProfilerLock());
    mAttributeCaches[attributeID].Set(key, value, stamp);
    mAttributesDirty = true;
}

void cQVPersistSystem::WriteAttributeCaches()
{
    cJBAutoRefCount<cIYXPersistDBSegment> cacheSegment;
    {
        const cJBLock lock(&mSegmentLock);
        cacheSegment = mCacheSegment;
    }
    if (!cacheSegment) {
        return;
    }
    // The dirty caches are put into bytes under the profiler lock and stored
    // after it is let go: storing a record may take the segment lock.
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> records;
    {
        const cJBLock lock(&ProfilerLock());
        if (!mAttributesDirty) {
            return;
        }
        for (auto& entry : mAttributeCaches) {
            cQVPersistAttributeCache& cache = entry.second;
            if (!cache.IsDirty()) {
                continue;
            }
            const cJBAutoRefCount<cRAMWriteRecord> bytes(new cRAMWriteRecord(cYXPersistResourceKey()));
            if (cache.Write(*bytes)) {
                records.emplace_back(entry.first, bytes->Bytes());
            }
            cache.SetDirty(false);
        }
        mAttributesDirty = false;
    }
    for (const auto& entry : records) {
        const cYXPersistResourceKey key = cQVPersistAttributeCache::RecordKey(entry.first);
        cacheSegment->DeleteRecord(key);
        cIYXPersistDBRecord* record = nullptr;
        if (!cacheSegment->CreateNewRecord(key, &record) || !record) {
            continue;
        }
        const uint32_t size = static_cast<uint32_t>(entry.second.size());
        if (size == 0 || record->WriteBytes(entry.second.data(), size)) {
            record->Close();
        } else {
            record->Abort();
        }
        record->Release();
    }
}

// ---- The background opener -------------------------------------------------------------------------------

bool cQVPersistSystem::OpenResourcesInBackground()
{
    if (mBackgroundThread && mBackgroundThread->IsRunning()) {
        return true;
    }
    if (!mBackgroundThread) {
        mBackgroundThread = new cJBThread();
    }
    mBackgroundThread->SetName("cQVPersistSystem_OpenResourcesInBackground");
    mBackgroundThread->SetPriority(kSvcBackgroundOpenPriority);
    return mBackgroundThread->Start(&cQVPersistSystem::BackgroundOpenEntry, this);
}

int cQVPersistSystem::BackgroundOpenEntry(void* system)
{
    static_cast<cQVPersistSystem*>(system)->RunBackgroundOpen();
    return 0;
}

void cQVPersistSystem::RunBackgroundOpen()
{
    for (const char* const folder : kSvcExcludedDataFolders) {
        AddExcludedFolder(kSvcUserDataDirType, folder);
    }
    OpenDataSegments(kSvcBackgroundOpenMask, false);
    std::vector<cJBAutoRefCount<cIYXPersistDBSegment>> segments;
    {
        const cJBLock lock(&mSegmentLock);
        segments = mRegisteredSegments;
    }
    // Counting the records reads each package's index now, so later lookups
    // on the main thread find it read.
    for (const cJBAutoRefCount<cIYXPersistDBSegment>& segment : segments) {
        segment->GetRecordCount(nullptr);
    }
}
