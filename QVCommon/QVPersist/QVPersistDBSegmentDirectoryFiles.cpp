#include "QVCommon/QVPersist/QVPersistDBSegmentDirectoryFiles.h"

#include "QVCommon/QVPersist/QVIPersistSystem.h"
#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Diagnostics/YXDebug.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"

#include <algorithm>

// ---- The rollback layer of a folder ---------------------------------------------------------------

typedef cQVPersistDBSegmentWithRollbackT<cYXDBSegmentDirectoryFiles> tFolderRollbackLayer;

cIYXPersistDBSegment* tFolderRollbackLayer::GetDBSegment()
{
    return AsIYXPersistDBSegment();
}

bool tFolderRollbackLayer::UsesOverlay(const cYXPersistResourceKey& key) const
{
    return mOverlay && key.mType != kQVPersistCompressedDirectoryType;
}

bool tFolderRollbackLayer::IsDeleted(const cYXPersistResourceKey& key)
{
    if (mDeletedKeysUnsorted) {
        std::sort(mDeletedKeys.begin(), mDeletedKeys.end());
        mDeletedKeysUnsorted = false;
    }
    return std::binary_search(mDeletedKeys.begin(), mDeletedKeys.end(), key);
}

void tFolderRollbackLayer::ForgetDeleted(const cYXPersistResourceKey& key)
{
    const auto found = std::find(mDeletedKeys.begin(), mDeletedKeys.end(), key);
    if (found == mDeletedKeys.end()) {
        return;
    }
    *found = mDeletedKeys.back();
    mDeletedKeys.pop_back();
    mDeletedKeysUnsorted = true;
}

void tFolderRollbackLayer::Tag(cIYXPersistDBRecord* record)
{
    record->SetStateFlags(kOverlayRecordFlag, true);
    record->SetDBSegment(AsIYXPersistDBSegment());
}

bool tFolderRollbackLayer::BeginRollback()
{
    const cJBLock lock(&mSegmentLock);
    if (mOverlay) {
        return true;
    }
    mDeletedKeys.clear();
    mDeletedKeysUnsorted = false;

    // The overlay is always the folder ".0" inside this segment's folder,
    // so that nothing outside the segment is ever removed.
    cJBString overlayPath(GetDirectoryPath());
    const uint32_t length = overlayPath.Strlen();
    if (length == 0) {
        return false;
    }
    const char last = overlayPath.ToChar()[length - 1];
    if (last != '/' && last != '\\') {
        overlayPath.Append("/");
    }
    overlayPath.Append(".0/");
    if (cJBDirectory::Exists(overlayPath) && !cJBDirectory::Remove(overlayPath, true)) {
        return false;
    }
    if (!cJBDirectory::EnsureExists(overlayPath)) {
        return false;
    }

    const cJBAutoRefCount<cYXDBSegmentDirectoryFiles> overlay(new cYXDBSegmentDirectoryFiles());
    if (!overlay->Init()) {
        cJBDirectory::Remove(overlayPath, true);
        return false;
    }
    overlay->GetExtensionMap()->CopyFrom(*GetExtensionMap());
    if (cIYXFileNameToResKeyConverter* const provider = GetFileNameProvider()) {
        overlay->SetFileNameProvider(provider);
    }
    if (!overlay->SetPath(overlayPath) || !overlay->Open(true, true)) {
        overlay->Shutdown();
        cJBDirectory::Remove(overlayPath, true);
        return false;
    }
    mOverlay = overlay;
    return true;
}

bool tFolderRollbackLayer::IsRollbackActive()
{
    const cJBLock lock(&mSegmentLock);
    return static_cast<bool>(mOverlay);
}

bool tFolderRollbackLayer::IsUnmodified()
{
    const cJBLock lock(&mSegmentLock);
    return mOverlay && mOverlay->GetRecordCount(nullptr) == 0;
}

bool tFolderRollbackLayer::CopyFolderRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord* target)
{
    cIYXPersistDBRecord* source = nullptr;
    if (!cYXDBSegmentDirectoryFiles::DoOpenRecord(key, &source, kYXPersistDBRecordRead)) {
        return true;
    }
    const cJBAutoRefCount<cIYXPersistDBRecord> held(source);
    source->Release();
    const uint32_t size = source->GetSize();
    std::vector<uint8_t> bytes(size);
    const bool copied = source->ReadBytes(bytes.data(), size) && target->WriteBytes(bytes.data(), size);
    source->Close();
    target->SeekAbsolute(0);
    return copied;
}

bool tFolderRollbackLayer::CopyToFolder(const cYXPersistResourceKey& key)
{
    cIYXPersistDBRecord* source = nullptr;
    if (!mOverlay->OpenRecord(key, &source, kYXPersistDBRecordRead)) {
        return false;
    }
    const cJBAutoRefCount<cIYXPersistDBRecord> sourceHeld(source);
    source->Release();
    cIYXPersistDBRecord* target = nullptr;
    const bool opened = cYXDBSegmentDirectoryFiles::DoHasRecord(key)
                            ? cYXDBSegmentDirectoryFiles::DoOpenRecord(key, &target, kYXPersistDBRecordWrite)
                            : cYXDBSegmentDirectoryFiles::DoCreateNewRecord(key, &target);
    bool copied = false;
    if (opened) {
        const cJBAutoRefCount<cIYXPersistDBRecord> targetHeld(target);
        target->Release();
        const uint32_t size = source->GetSize();
        std::vector<uint8_t> bytes(size);
        const bool written = source->ReadBytes(bytes.data(), size) && target->WriteBytes(bytes.data(), size) &&
                             target->SetSize(size);
        if (written) {
            copied = target->Close();
        } else {
            target->Abort();
        }
    }
    source->Close();
    return copied;
}

bool tFolderRollbackLayer::CommitRollback()
{
    const cJBLock lock(&mSegmentLock);
    if (!mOverlay) {
        return true;
    }
    // Deletions done are forgotten, so that a retry after a failure does
    // not repeat them; a file that went away meanwhile is as good as deleted.
    std::vector<cYXPersistResourceKey> notDeleted;
    for (const cYXPersistResourceKey& key : mDeletedKeys) {
        if (!cYXDBSegmentDirectoryFiles::DoDeleteRecord(key) && cYXDBSegmentDirectoryFiles::DoHasRecord(key)) {
            notDeleted.push_back(key);
        }
    }
    bool complete = notDeleted.empty();
    mDeletedKeys.swap(notDeleted);
    tYXPersistResourceKeyList overlayKeys;
    mOverlay->GetResourceKeyList(&overlayKeys, nullptr);
    for (const cYXPersistResourceKey& key : overlayKeys) {
        if (!CopyToFolder(key)) {
            complete = false;
        }
    }
    if (!complete) {
        return false;
    }
    return Rollback(true);
}

tYXPersistResourceKeyList tFolderRollbackLayer::DropOverlay()
{
    tYXPersistResourceKeyList overlayKeys;
    mOverlay->GetResourceKeyList(&overlayKeys, nullptr);
    const cJBString overlayPath(mOverlay->GetDirectoryPath());
    mOverlay->Close();
    mOverlay->Shutdown();
    mOverlay = nullptr;
    cJBDirectory::Remove(overlayPath, true);
    mDeletedKeys.clear();
    mDeletedKeysUnsorted = false;
    return overlayKeys;
}

bool tFolderRollbackLayer::Rollback(bool alreadyCommitted)
{
    tYXPersistResourceKeyList overlayKeys;
    {
        const cJBLock lock(&mSegmentLock);
        if (!mOverlay) {
            return false;
        }
        overlayKeys = DropOverlay();
    }
    if (alreadyCommitted) {
        return true;
    }
    // Outside the segment's lock: the manager and the game resource system
    // take their own locks before a segment's.
    if (cIYXPersistResourceManager* const manager = YXPersistResourceManager()) {
        for (const cYXPersistResourceKey& key : overlayKeys) {
            manager->RemoveCachedResource(key);
        }
    }
    if (cIQVPersistSystem* const system = QVPersistSystem()) {
        system->RefreshSegmentGroups(AsIYXPersistDBSegment());
    }
    return true;
}

void tFolderRollbackLayer::SetRemoveIfEmpty(bool remove)
{
    mRemoveIfEmpty = remove;
}

bool tFolderRollbackLayer::Close()
{
    const cJBLock lock(&mSegmentLock);
    const bool committed = CommitRollback();
    const bool closed = cYXDBSegmentDirectoryFiles::Close();
    return committed && closed;
}

bool tFolderRollbackLayer::Flush()
{
    const cJBLock lock(&mSegmentLock);
    if (mOverlay) {
        return mOverlay->Flush();
    }
    return true;
}

void tFolderRollbackLayer::Destroy()
{
    {
        const cJBLock lock(&mSegmentLock);
        mOverlay = nullptr;
        mDeletedKeys.clear();
        mDeletedKeysUnsorted = false;
    }
    cYXDBSegmentDirectoryFiles::Destroy();
}

bool tFolderRollbackLayer::DoHasRecord(const cYXPersistResourceKey& key)
{
    if (!UsesOverlay(key)) {
        return cYXDBSegmentDirectoryFiles::DoHasRecord(key);
    }
    if (IsDeleted(key)) {
        return false;
    }
    return mOverlay->HasRecord(key) || cYXDBSegmentDirectoryFiles::DoHasRecord(key);
}

uint32_t tFolderRollbackLayer::DoGetRecordSize(const cYXPersistResourceKey& key)
{
    if (UsesOverlay(key) && mOverlay->HasRecord(key)) {
        return mOverlay->GetRecordSize(key);
    }
    return cYXDBSegmentDirectoryFiles::DoGetRecordSize(key);
}

bool tFolderRollbackLayer::DoOpenRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out, uint32_t mode)
{
    if (!UsesOverlay(key)) {
        return cYXDBSegmentDirectoryFiles::DoOpenRecord(key, out, mode);
    }
    if (!out || IsDeleted(key)) {
        return false;
    }
    if (mOverlay->HasRecord(key)) {
        const bool opened = mOverlay->OpenRecord(key, out, mode);
        if (opened) {
            Tag(*out);
        }
        return opened;
    }
    if ((mode & kYXPersistDBRecordWrite) == 0) {
        return cYXDBSegmentDirectoryFiles::DoOpenRecord(key, out, mode);
    }
    // Writing starts from a copy of the folder's record, in the overlay.
    if (!mOverlay->CreateNewRecord(key, out)) {
        return false;
    }
    Tag(*out);
    // A loose-file record cannot move its write position back: a copy there
    // would leave the caller writing after the old contents, where the
    // folder's own rewrite starts empty. Only a record that can seek back
    // gets the copy.
    if ((*out)->SeekAbsolute(0)) {
        CopyFolderRecord(key, *out);
    }
    return true;
}

bool tFolderRollbackLayer::DoCreateNewRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out)
{
    if (!UsesOverlay(key)) {
        return cYXDBSegmentDirectoryFiles::DoCreateNewRecord(key, out);
    }
    if (!out || !mOverlay->CreateNewRecord(key, out)) {
        return false;
    }
    Tag(*out);
    ForgetDeleted(key);
    return true;
}

bool tFolderRollbackLayer::DoCloseRecord(cIYXPersistDBRecord* record)
{
    if (!record || !record->TestStateFlags(kOverlayRecordFlag)) {
        return cYXDBSegmentDirectoryFiles::DoCloseRecord(record);
    }
    // The overlay that made the record went with its rollback.
    if (!mOverlay) {
        return false;
    }
    record->SetDBSegment(mOverlay->AsIYXPersistDBSegment());
    return mOverlay->CloseRecord(record);
}

bool tFolderRollbackLayer::DoAbortRecord(cIYXPersistDBRecord* record)
{
    if (!record || !record->TestStateFlags(kOverlayRecordFlag)) {
        return cYXDBSegmentDirectoryFiles::DoAbortRecord(record);
    }
    if (!mOverlay) {
        return false;
    }
    record->SetDBSegment(mOverlay->AsIYXPersistDBSegment());
    return mOverlay->AbortRecord(record);
}

bool tFolderRollbackLayer::DoDeleteRecord(const cYXPersistResourceKey& key)
{
    if (!UsesOverlay(key)) {
        return cYXDBSegmentDirectoryFiles::DoDeleteRecord(key);
    }
    if (mOverlay->HasRecord(key)) {
        mOverlay->DeleteRecord(key);
    }
    if (!DoHasRecord(key)) {
        return false;
    }
    // DoHasRecord sorted the list.
    const auto position = std::lower_bound(mDeletedKeys.begin(), mDeletedKeys.end(), key);
    mDeletedKeys.insert(position, key);
    return true;
}

uint32_t tFolderRollbackLayer::DoReadRecord(const cYXPersistResourceKey& key, void* buffer, uint32_t& size)
{
    if (!UsesOverlay(key)) {
        return cYXDBSegmentDirectoryFiles::DoReadRecord(key, buffer, size);
    }
    if (IsDeleted(key)) {
        size = 0;
        return kYXPersistDBNoRecordSize;
    }
    if (mOverlay->HasRecord(key)) {
        const uint32_t wanted = size;
        const uint32_t read = mOverlay->ReadRecord(key, buffer, size);
        if (read != kYXPersistDBNoRecordSize) {
            return read;
        }
        size = wanted;
    }
    return cYXDBSegmentDirectoryFiles::DoReadRecord(key, buffer, size);
}

bool tFolderRollbackLayer::DoWriteRecord(const cYXPersistResourceKey& key, const void* buffer, uint32_t size)
{
    if (!UsesOverlay(key)) {
        return cYXDBSegmentDirectoryFiles::DoWriteRecord(key, buffer, size);
    }
    return mOverlay->WriteRecord(key, buffer, size);
}

uint32_t tFolderRollbackLayer::DoGetResourceKeyList(tYXPersistResourceKeyList* keys,
                                                    cIYXPersistResourceKeyFilter* filter)
{
    if (!mOverlay) {
        return cYXDBSegmentDirectoryFiles::DoGetResourceKeyList(keys, filter);
    }
    tYXPersistResourceKeyList folderKeys;
    cYXDBSegmentDirectoryFiles::DoGetResourceKeyList(&folderKeys, filter);
    tYXPersistResourceKeyList overlayKeys;
    mOverlay->GetResourceKeyList(&overlayKeys, filter);
    std::sort(overlayKeys.begin(), overlayKeys.end());

    uint32_t count = 0;
    for (const cYXPersistResourceKey& key : folderKeys) {
        if (IsDeleted(key) || std::binary_search(overlayKeys.begin(), overlayKeys.end(), key)) {
            continue;
        }
        if (keys) {
            keys->push_back(key);
        }
        ++count;
    }
    if (keys) {
        keys->insert(keys->end(), overlayKeys.begin(), overlayKeys.end());
    }
    return count + static_cast<uint32_t>(overlayKeys.size());
}

// ---- The game's attributes of a folder -----------------------------------------------------------

template <class Base>
cIYXPersistDBSegment* cQVPersistDBSegmentDirectoryFilesT<Base>::GetDBSegment()
{
    return this->AsIYXPersistDBSegment();
}

template <class Base>
uint32_t cQVPersistDBSegmentDirectoryFilesT<Base>::GetGroupID()
{
    return this->GetDefaultGroup();
}

template <class Base>
void cQVPersistDBSegmentDirectoryFilesT<Base>::SetGroupID(uint32_t groupID)
{
    this->SetDefaultGroup(groupID);
}

template <class Base>
uint32_t cQVPersistDBSegmentDirectoryFilesT<Base>::GetSegmentKind()
{
    return mSegmentKind;
}

template <class Base>
void cQVPersistDBSegmentDirectoryFilesT<Base>::SetSegmentKind(uint32_t kind)
{
    mSegmentKind = kind;
}

template <class Base>
void cQVPersistDBSegmentDirectoryFilesT<Base>::AddLoadKeyTranslation(cIQVPersistKeyTranslation*)
{
}

template <class Base>
void cQVPersistDBSegmentDirectoryFilesT<Base>::AddSaveKeyTranslation(cIQVPersistKeyTranslation*)
{
}

template <class Base>
bool cQVPersistDBSegmentDirectoryFilesT<Base>::TranslateKeyForSave(const cYXPersistResourceKey& in,
                                                                    cYXPersistResourceKey* out)
{
    if (out) {
        *out = in;
    }
    return false;
}

template <class Base>
bool cQVPersistDBSegmentDirectoryFilesT<Base>::TranslateKeyForLoad(const cYXPersistResourceKey& in,
                                                                    cYXPersistResourceKey* out)
{
    if (out) {
        *out = in;
    }
    return false;
}

template <class Base>
bool cQVPersistDBSegmentDirectoryFilesT<Base>::SetTypeCode(uint32_t type, int32_t code)
{
    if (code == -1) {
        return mTypeCodes.erase(type) != 0;
    }
    mTypeCodes[type] = code;
    return true;
}

template <class Base>
int32_t cQVPersistDBSegmentDirectoryFilesT<Base>::GetTypeCode(uint32_t type)
{
    const auto found = mTypeCodes.find(type);
    return found == mTypeCodes.end() ? -1 : found->second;
}

template <class Base>
void cQVPersistDBSegmentDirectoryFilesT<Base>::ReportError(const char* message)
{
    if (message) {
        cJBStd(8, __FILE__, __LINE__).OutputFormatted("Production", 2, "%s", message);
    }
}

template class cQVPersistDBSegmentDirectoryFilesT<cQVPersistDBSegmentWithRollbackT<cYXDBSegmentDirectoryFiles>>;
