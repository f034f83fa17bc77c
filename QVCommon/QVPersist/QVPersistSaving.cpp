// The writing side of the game resource system: choosing the segment a
// resource is saved to, saving and deleting, copying records between
// segments, committing several segments together (with a rollback and an
// in-memory copy of the package files should one commit fail), the segment
// lock for callers that work in several steps, and the persist contexts.

#include "QVCommon/QVPersist/QVObjectFileRef.h"
#include "QVCommon/QVPersist/QVPersistContext.h"
#include "QVCommon/QVPersist/QVPersistDBRecord.h"
#include "QVCommon/QVPersist/QVPersistDBSegment.h"
#include "QVCommon/QVPersist/QVPersistSystem.h"
#include "QVCommon/QVPersist/QVStringSetResources.h"
#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Persist/YXPersistDBPFSegment.h"

#include <memory>
#include <vector>

namespace {

template <class T>
cJBAutoRefCount<T> SaveQuery(cIYXUnknown* object, uint32_t iid)
{
    T* answer = nullptr;
    if (!object || !object->QueryInterface(iid, reinterpret_cast<void**>(&answer))) {
        return cJBAutoRefCount<T>();
    }
    const cJBAutoRefCount<T> held(answer);
    answer->Release();
    return held;
}

bool SaveIsPackage(cIYXPersistDBSegment* segment)
{
    return SaveQuery<cIYXDBSegmentPackedFile>(segment, kIID_cIYXDBSegmentPackedFile);
}

// Answers of the object operations.
constexpr int32_t kQVObjectOK = 0;
// Not written, or the key is there but its resource could not be made.
constexpr int32_t kQVObjectFailed = -1;
constexpr int32_t kQVObjectNotRead = -91;
constexpr int32_t kQVObjectNoInterface = -92;
// No object file or no output.
constexpr int32_t kQVObjectNoFile = -97;
constexpr int32_t kQVObjectNoRecord = -98;

// Records below this size are copied through a buffer on the stack.
constexpr uint32_t kInlineCopySize = 2048;

// A buffer of the record's size: the inline one when it is small enough.
class cCopyBuffer {
public:
    explicit cCopyBuffer(uint32_t size)
    {
        if (size >= kInlineCopySize) {
            mHeap.reset(new uint8_t[size]);
        }
    }
    uint8_t* Data() { return mHeap ? mHeap.get() : mInline; }

private:
    uint8_t mInline[kInlineCopySize];
    std::unique_ptr<uint8_t[]> mHeap;
};

// A package file's bytes, kept while a commit runs.
struct tSegFileInfo {
    cJBAutoRefCount<cIYXPersistDBSegment> segment;
    uint32_t size = 0;
    std::vector<uint8_t> bytes;
};

std::string SaveSegmentPath(cIYXPersistDBSegment* segment)
{
    cJBString path;
    segment->GetPath(path);
    return std::string(path.ToChar());
}

bool SaveReadWholeFile(const std::string& path, tSegFileInfo& out)
{
    cJBFile file(path.c_str());
    if (!file.Open(cJBFile::kAccessRead, cJBFile::kOpenExisting, cJBFile::kShareReadWrite)) {
        return false;
    }
    out.size = file.Length();
    out.bytes.resize(out.size);
    const bool read = out.size == 0 || file.Read(out.bytes.data(), out.size);
    file.Close();
    return read;
}

bool SaveWriteWholeFile(const std::string& path, const tSegFileInfo& backup)
{
    cJBFile file(path.c_str());
    if (!file.Open(cJBFile::kAccessWrite, cJBFile::kTruncateExisting, cJBFile::kShareRead)) {
        return false;
    }
    bool written = backup.size == 0 || file.Write(backup.bytes.data(), backup.size);
    written = file.Commit() && written;
    return file.Close() && written;
}

} // namespace

// ---- Choosing a segment ------------------------------------------------------------------------------

int32_t cQVPersistSystem::RateSegmentForKey(cIYXPersistDBSegment* segment, const cYXPersistResourceKey& key)
{
    if (!SegmentHasGroup(segment, key.mGroup)) {
        return 0;
    }
    const cJBAutoRefCount<cIQVPersistDBSegment> game =
        SaveQuery<cIQVPersistDBSegment>(segment, kIID_cIQVPersistDBSegment);
    const int32_t heldRating = segment->HasRecord(key) ? 4 : 1;
    if (!game) {
        return heldRating;
    }
    const int32_t code = game->GetTypeCode(key.mType);
    if (code == 2) {
        return key.mInstance == 147 || key.mInstance == 301 || key.mInstance == 302 ? 3 : 0;
    }
    if (code != -1) {
        return code;
    }
    const int32_t defaultCode = game->GetTypeCode(0xffffffff);
    return defaultCode != -1 ? defaultCode : heldRating;
}

bool cQVPersistSystem::PickBestSegment(const std::vector<cIYXPersistDBSegment*>& candidates,
                                       const cYXPersistResourceKey& key, uint32_t iid, void** out)
{
    cIYXPersistDBSegment* best = nullptr;
    int32_t bestRating = 0;
    bool bestIsPackage = false;
    for (cIYXPersistDBSegment* const segment : candidates) {
        const int32_t rating = RateSegmentForKey(segment, key);
        const bool isPackage = SaveIsPackage(segment);
        if (rating > bestRating) {
            best = segment;
            bestRating = rating;
            bestIsPackage = isPackage;
        } else if (!bestIsPackage && rating == bestRating && isPackage) {
            // A package beats a folder on a tie, and may win with rating 0.
            best = segment;
            bestIsPackage = true;
        }
    }
    return best && best->QueryInterface(iid, out);
}

bool cQVPersistSystem::GetBestSegmentForKey(const cYXPersistResourceKey& key, uint32_t iid, void** out)
{
    const cJBLock lock(&mSegmentLock);
    const std::vector<cIYXPersistDBSegment*> searchOrder(mSegments.begin(), mSegments.end());
    return PickBestSegment(searchOrder, key, iid, out);
}

bool cQVPersistSystem::GetBestGroupSegmentForKey(const cYXPersistResourceKey& key, uint32_t iid, void** out)
{
    const cJBLock lock(&mSegmentLock);
    std::vector<cIYXPersistDBSegment*> groupList;
    for (const cJBAutoRefCount<cIYXPersistDBSegment>& segment : GroupSegments(key.mGroup)) {
        groupList.push_back(segment);
    }
    return PickBestSegment(groupList, key, iid, out);
}

// ---- Saving and deleting ------------------------------------------------------------------------------

bool cQVPersistSystem::SaveResourceToSegment(cIYXPersistResource* resource, cIYXPersistDBSegment* segment)
{
    if (!resource) {
        return false;
    }
    const cYXPersistResourceKey key = resource->GetKey();
    RemoveCachedResource(key);
    cJBAutoRefCount<cIYXPersistDBSegment> target(segment);
    if (!target) {
        cIYXPersistDBSegment* chosen = nullptr;
        if (!GetBestGroupSegmentForKey(key, kIID_cIYXPersistDBSegment, reinterpret_cast<void**>(&chosen))) {
            return false;
        }
        target = chosen;
        chosen->Release();
    }
    if (!IsSegmentWritable(target)) {
        return false;
    }
    NotifyProfilers(kQVProfilerSaveBegin, key);
    const bool saved = SaveResource(resource, key, target);
    NotifyProfilers(saved ? kQVProfilerSaveSucceeded : kQVProfilerSaveFailed, key);
    NoteRecordWritten(target, key, true);
    return saved;
}

bool cQVPersistSystem::DeleteResource(const cYXPersistResourceKey& key)
{
    cIYXPersistDBSegment* holder = nullptr;
    if (FindDBSegment(key, &holder)) {
        holder->DeleteRecord(key);
        holder->Release();
    }
    RemoveCachedResource(key);
    return true;
}

// ---- Copying records ----------------------------------------------------------------------------------

bool cQVPersistSystem::CopyRecord(const cYXPersistResourceKey& fromKey, cIYXPersistDBSegment* fromSegment,
                                  const cYXPersistResourceKey& toKey, cIYXPersistDBSegment* toSegment)
{
    if (!fromSegment || !toSegment) {
        return false;
    }
    // Between packages the stored bytes move as they are.
    const cJBAutoRefCount<cIYXDBSegmentPackedFile> fromPackage =
        SaveQuery<cIYXDBSegmentPackedFile>(fromSegment, kIID_cIYXDBSegmentPackedFile);
    const cJBAutoRefCount<cIYXDBSegmentPackedFile> toPackage =
        SaveQuery<cIYXDBSegmentPackedFile>(toSegment, kIID_cIYXDBSegmentPackedFile);
    if (fromPackage && toPackage) {
        const bool compressed = fromPackage->IsRecordCompressed(fromKey);
        uint32_t rawSize = fromPackage->GetStoredRecordSize(fromKey);
        if (rawSize == 0xffffffff) {
            return false;
        }
        const uint32_t plainSize = fromSegment->GetRecordSize(fromKey);
        cCopyBuffer buffer(rawSize);
        const uint32_t wanted = rawSize;
        fromPackage->ReadStoredRecord(fromKey, buffer.Data(), rawSize);
        if (rawSize != wanted || !toPackage->WriteStoredRecord(toKey, buffer.Data(), rawSize)) {
            return false;
        }
        toPackage->SetRecordDecompressedSize(toKey, compressed, plainSize);
        return true;
    }
    // Otherwise through records.
    cIYXPersistDBRecord* source = nullptr;
    if (!fromSegment->OpenRecord(fromKey, &source, kYXPersistDBRecordRead)) {
        return false;
    }
    const cJBAutoRefCount<cIYXPersistDBRecord> heldSource(source);
    source->Release();
    cIYXPersistDBRecord* target = nullptr;
    if (!toSegment->CreateNewRecord(toKey, &target)) {
        fromSegment->CloseRecord(heldSource);
        return false;
    }
    const cJBAutoRefCount<cIYXPersistDBRecord> heldTarget(target);
    target->Release();
    const uint32_t size = heldSource->GetSize();
    cCopyBuffer buffer(size);
    const bool copied = size == 0 || (heldSource->ReadBytes(buffer.Data(), size) &&
                                      heldTarget->WriteBytes(buffer.Data(), size));
    fromSegment->CloseRecord(heldSource);
    if (!copied) {
        // A part copy must not stand as the record.
        toSegment->AbortRecord(heldTarget);
        return false;
    }
    if (!toSegment->CloseRecord(heldTarget)) {
        toSegment->AbortRecord(heldTarget);
        return false;
    }
    return true;
}

bool cQVPersistSystem::CopySegmentRecords(cIYXPersistDBSegment* toSegment, cIYXPersistDBSegment* fromSegment,
                                          cIQVPersistKeyTranslation* keyMapper, cIYXPersistResourceKeyFilter* filter)
{
    if (!toSegment || !fromSegment) {
        return false;
    }
    tYXPersistResourceKeyList keys;
    if (!fromSegment->IsOpen()) {
        return false;
    }
    fromSegment->GetResourceKeyList(&keys, filter);
    for (const cYXPersistResourceKey& key : keys) {
        cYXPersistResourceKey toKey = key;
        if (keyMapper) {
            toKey = cYXPersistResourceKey();
            keyMapper->TranslateKey(key, &toKey);
        }
        if (!CopyRecord(key, fromSegment, toKey, toSegment)) {
            return false;
        }
    }
    toSegment->Flush();
    return true;
}

// ---- Rollbacks and commits ---------------------------------------------------------------------------

bool cQVPersistSystem::BeginRollbacks(const tQVPersistSegmentList& segments)
{
    bool result = true;
    for (const auto& segment : segments) {
        if (!result) {
            break;
        }
        const cJBAutoRefCount<cIQVPersistDBSegmentWithRollback> rollback =
            SaveQuery<cIQVPersistDBSegmentWithRollback>(segment, kIID_cIQVPersistDBSegmentWithRollback);
        if (rollback && !rollback->IsRollbackActive()) {
            result = rollback->BeginRollback();
        }
    }
    return result;
}

bool cQVPersistSystem::CommitSegments(const tQVPersistSegmentList& segments, bool backUpFiles)
{
    ClearSpeculativeLoads();
    // Every package with unflushed changes is backed up, whatever
    // the free space; committing some segments and rolling back the rest
    // would leave a save of mixed generations.
    std::vector<tSegFileInfo> backups;
    bool ok = true;
    for (const auto& segment : segments) {
        if (!ok) {
            break;
        }
        const cJBAutoRefCount<cIQVPersistDBSegmentWithRollback> rollback =
            SaveQuery<cIQVPersistDBSegmentWithRollback>(segment, kIID_cIQVPersistDBSegmentWithRollback);
        if (!rollback || !rollback->IsRollbackActive()) {
            continue;
        }
        if (backUpFiles && !rollback->IsUnmodified() && SaveIsPackage(segment)) {
            tSegFileInfo backup;
            backup.segment = static_cast<cIYXPersistDBSegment*>(segment);
            if (!SaveReadWholeFile(SaveSegmentPath(segment), backup)) {
                ok = false;
                break;
            }
            backups.push_back(std::move(backup));
        }
        ok = rollback->CommitRollback();
    }
    if (!ok) {
        RollBackSegments(segments);
        for (const tSegFileInfo& backup : backups) {
            backup.segment->Close();
            SaveWriteWholeFile(SaveSegmentPath(backup.segment), backup);
            backup.segment->Open(true, true);
        }
    }
    // The backups go with the vector.
    return ok;
}

bool cQVPersistSystem::RollBackSegments(const tQVPersistSegmentList& segments)
{
    ClearSpeculativeLoads();
    bool result = true;
    for (const auto& segment : segments) {
        if (!result) {
            break;
        }
        const cJBAutoRefCount<cIQVPersistDBSegmentWithRollback> rollback =
            SaveQuery<cIQVPersistDBSegmentWithRollback>(segment, kIID_cIQVPersistDBSegmentWithRollback);
        if (rollback && rollback->IsRollbackActive()) {
            result = rollback->Rollback(false);
        }
    }
    return result;
}

bool cQVPersistSystem::LockSegments()
{
    mSegmentLock.Lock();
    return true;
}

bool cQVPersistSystem::UnlockSegments()
{
    return mSegmentLock.Unlock() == 0;
}

// ---- Persist contexts -------------------------------------------------------------------------------

void cQVPersistSystem::SetPersistContext(uint32_t id, cIQVPersistContext* context)
{
    const cJBLock lock(&mPersistContextLock);
    mPersistContexts[id] = context;
}

cIQVPersistContext* cQVPersistSystem::GetPersistContext(uint32_t id)
{
    const cJBLock lock(&mPersistContextLock);
    const auto found = mPersistContexts.find(id);
    return found == mPersistContexts.end() ? nullptr : static_cast<cIQVPersistContext*>(found->second);
}

void cQVPersistSystem::TellContextsGroupGone(uint32_t groupID)
{
    std::vector<cJBAutoRefCount<cIQVPersistContext>> contexts;
    {
        const cJBLock lock(&mPersistContextLock);
        for (const auto& entry : mPersistContexts) {
            if (entry.second) {
                contexts.push_back(entry.second);
            }
        }
    }
    for (const cJBAutoRefCount<cIQVPersistContext>& context : contexts) {
        context->RemoveGroup(groupID);
    }
}

void cQVPersistSystem::ClearPersistContexts()
{
    std::map<uint32_t, cJBAutoRefCount<cIQVPersistContext>> contexts;
    {
        const cJBLock lock(&mPersistContextLock);
        contexts.swap(mPersistContexts);
    }
}

// ---- Objects in object files ------------------------------------------------------------------------

bool cQVPersistSystem::CreatePersistRecord(uint32_t iid, void** out)
{
    const cJBAutoRefCount<cQVPersistDBRecord> record(new cQVPersistDBRecord());
    record->SetUserFlag(true);
    return record->QueryInterface(iid, out);
}

bool cQVPersistSystem::OpenObjectRecord(cIQVObjectFileRef* fileRef, uint32_t type, uint16_t id, uint32_t iid,
                                        void** out, int32_t* outCode)
{
    int32_t code = kQVObjectNoFile;
    bool opened = false;
    if (fileRef && out) {
        cIQVPersistDBRecord* record = nullptr;
        if (!fileRef->OpenRecord(type, id, &record)) {
            code = kQVObjectNoRecord;
        } else {
            opened = record->QueryInterface(iid, out);
            record->Release();
            code = opened ? kQVObjectOK : kQVObjectNoInterface;
        }
    }
    if (outCode) {
        *outCode = code;
    }
    return opened;
}

bool cQVPersistSystem::WriteObjectRecord(cIQVObjectFileRef* fileRef, cIQVPersistDBRecord* record, uint32_t type,
                                         uint16_t id, const char* name)
{
    if (!fileRef || !record) {
        return false;
    }
    const std::string copied(name ? name : "");
    if (fileRef->WriteRecord(record, type, id, copied.c_str(), 1) != 0) {
        return false;
    }
    // A second save that fails leaves the record the first one stored:
    // deleting it would lose the object that was just written.
    return fileRef->SaveRecord(record) == 0;
}

int32_t cQVPersistSystem::GetObjectResource(uint32_t type, cIQVObjectFileRef* fileRef, uint16_t id, uint32_t iid,
                                            void** out)
{
    if (!fileRef) {
        return kQVObjectNoFile;
    }
    const cYXPersistResourceKey key(type, fileRef->GetGroup(), id, 0);
    if (GetResource(key, iid, out, 0, 0)) {
        return kQVObjectOK;
    }
    return FindDBSegment(key, nullptr) ? kQVObjectFailed : kQVObjectNoRecord;
}

int32_t cQVPersistSystem::SaveObject(cIYXSerializable* object, cIQVObjectFileRef* fileRef, uint16_t id)
{
    if (!object || !fileRef) {
        return kQVObjectFailed;
    }
    cIQVPersistDBRecord* made = nullptr;
    if (!CreatePersistRecord(kIID_cIQVPersistDBRecord, reinterpret_cast<void**>(&made))) {
        return kQVObjectFailed;
    }
    const cJBAutoRefCount<cIQVPersistDBRecord> record(made);
    made->Release();
    const uint32_t type = object->GetClassID();
    const cYXPersistResourceKey key(type, fileRef->GetGroup(), id, 0);
    record->SetKey(key);
    NotifyProfilers(kQVProfilerObjectWriteBegin, key);
    const bool written = object->Write(*record->AsOStream());
    NotifyProfilers(written ? kQVProfilerObjectWritten : kQVProfilerObjectNotWritten, key);
    if (!written) {
        return kQVObjectFailed;
    }
    return WriteObjectRecord(fileRef, record, type, id, nullptr) ? kQVObjectOK : kQVObjectFailed;
}

int32_t cQVPersistSystem::LoadObject(cIYXSerializable* object, cIQVObjectFileRef* fileRef, uint16_t id,
                                     cIYXUnknown* userData)
{
    if (!object) {
        return kQVObjectNoFile;
    }
    cIQVPersistDBRecord* opened = nullptr;
    int32_t code = kQVObjectNoRecord;
    if (!OpenObjectRecord(fileRef, object->GetClassID(), id, kIID_cIQVPersistDBRecord,
                          reinterpret_cast<void**>(&opened), &code)) {
        return code;
    }
    const cJBAutoRefCount<cIQVPersistDBRecord> record(opened);
    opened->Release();
    if (userData) {
        record->AsIStream()->SetUserData(userData);
    }
    const cYXPersistResourceKey key(object->GetClassID(), fileRef ? fileRef->GetGroup() : 0, id, 0);
    NotifyProfilers(kQVProfilerLoadBegin, key);
    const bool read = object->Read(*record->AsIStream());
    NotifyProfilers(kQVProfilerLoadEnd, key);
    return read ? kQVObjectOK : kQVObjectNotRead;
}

bool cQVPersistSystem::GetAnimTable(const cYXPersistResourceKey& key, uint32_t iid, void** out)
{
    if (IsResourceCached(key)) {
        return cYXPersistResourceManager::GetResource(key, iid, out, 0, 0);
    }
    const cJBAutoRefCount<cQVAnimTable> table(new cQVAnimTable());
    if (table->LoadFromGroup(key.mGroup, int16_t(key.mInstance)) != 0) {
        return false;
    }
    AddToCaches(key, table->AsPersistResource());
    return table->QueryInterface(iid, out);
}
