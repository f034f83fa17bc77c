#include "QVCommon/QVPersist/QVPersistDBSegment.h"

#include "QVCommon/QVPersist/QVIPersistSystem.h"
#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"

namespace {

const cYXPersistResourceKey kPassThroughKey(kQVPersistPassThroughType, 0, 0, 0);

} // namespace

// ---- The rollback layer of a package -------------------------------------------------------------

typedef cQVPersistDBSegmentWithRollbackT<cYXDBSegmentPackedFile> tPackageRollbackLayer;

cIYXPersistDBSegment* tPackageRollbackLayer::GetDBSegment()
{
    return AsDBSegment();
}

bool tPackageRollbackLayer::BeginRollback()
{
    const cJBLock lock(&mSegmentLock);
    // The flush is never suppressed, nor is a compaction it starts: it
    // makes the rollback point.
    const bool wasActive = mRollbackActive;
    mRollbackActive = false;
    const bool flushed = cYXDBSegmentPackedFile::Flush();
    // A repeated call that fails keeps the earlier rollback point open.
    mRollbackActive = flushed || wasActive;
    return flushed;
}

bool tPackageRollbackLayer::IsRollbackActive()
{
    return mRollbackActive;
}

bool tPackageRollbackLayer::IsUnmodified()
{
    return !IsModified();
}

bool tPackageRollbackLayer::CommitRollback()
{
    const cJBLock lock(&mSegmentLock);
    mRollbackActive = false;
    const bool flushed = cYXDBSegmentPackedFile::Flush();
    if (mCompactionPending) {
        mCompactionPending = false;
        CompactNow();
    }
    return flushed;
}

bool tPackageRollbackLayer::Rollback(bool alreadyCommitted)
{
    if (alreadyCommitted) {
        return true;
    }
    bool reverted = false;
    {
        const cJBLock lock(&mSegmentLock);
        if (!mRollbackActive) {
            return false;
        }
        mRollbackActive = false;
        reverted = Revert();
        OnReverted();
    }
    if (!mRemoveIfEmpty) {
        return reverted;
    }

    const cJBAutoRefCount<cIYXPersistResourceKeyFilter> everything(new cYXPersistResourceKeyFilter());
    cJBString path;
    GetPath(path);
    if (cYXDBSegmentPackedFile::GetResourceKeyList(nullptr, everything) == 0) {
        // Unregistering may drop the last reference but the caller's: the
        // segment keeps itself until it is done. The segment's lock is not
        // held here, as the manager takes its own lock before a segment's.
        const cJBAutoRefCount<cIYXPersistDBSegment> self(AsDBSegment());
        Close();
        if (cIYXPersistResourceManager* const manager = YXPersistResourceManager()) {
            manager->UnregisterDBSegment(self);
        }
        cJBFile::Remove(path);
    }
    return reverted;
}

void tPackageRollbackLayer::SetRemoveIfEmpty(bool remove)
{
    mRemoveIfEmpty = remove;
}

bool tPackageRollbackLayer::Close()
{
    const cJBLock lock(&mSegmentLock);
    mRollbackActive = false;
    return cYXDBSegmentPackedFile::Close();
}

bool tPackageRollbackLayer::Shutdown()
{
    const cJBLock lock(&mSegmentLock);
    mRollbackActive = false;
    return cYXDBSegmentPackedFile::Shutdown();
}

bool tPackageRollbackLayer::Flush()
{
    const cJBLock lock(&mSegmentLock);
    if (mRollbackActive && !mCompacting) {
        return true;
    }
    return cYXDBSegmentPackedFile::Flush();
}

bool tPackageRollbackLayer::Compact()
{
    const cJBLock lock(&mSegmentLock);
    if (mRollbackActive) {
        mCompactionPending = true;
        return true;
    }
    return CompactNow();
}

bool tPackageRollbackLayer::CompactNow()
{
    mCompacting = true;
    const bool compacted = cYXDBSegmentPackedFile::Compact();
    mCompacting = false;
    return compacted;
}

// ---- The game's attributes of a segment ----------------------------------------------------------

template <class Base>
cQVPersistDBSegmentT<Base>::cQVPersistDBSegmentT() : mNamespaceFace(*this)
{
    this->SetKeyTranslator(&mNamespaceFace);
}

template <class Base>
cQVPersistDBSegmentT<Base>::~cQVPersistDBSegmentT()
{
    // The base segment outlives this layer by a moment: it must neither
    // flush through the translations nor hold the face once they are gone.
    if (this->IsOpen()) {
        Close();
    }
    this->SetKeyTranslator(nullptr);
}

template <class Base>
cIYXPersistDBSegment* cQVPersistDBSegmentT<Base>::GetDBSegment()
{
    return this->AsDBSegment();
}

template <class Base>
uint32_t cQVPersistDBSegmentT<Base>::GetGroupID()
{
    return mGroupID;
}

template <class Base>
void cQVPersistDBSegmentT<Base>::SetGroupID(uint32_t groupID)
{
    mGroupID = groupID;
}

template <class Base>
uint32_t cQVPersistDBSegmentT<Base>::GetSegmentKind()
{
    return mSegmentKind;
}

template <class Base>
void cQVPersistDBSegmentT<Base>::SetSegmentKind(uint32_t kind)
{
    mSegmentKind = kind;
}

template <class Base>
void cQVPersistDBSegmentT<Base>::AddLoadKeyTranslation(cIQVPersistKeyTranslation* translation)
{
    if (translation) {
        mLoadTranslations.emplace_back(translation);
    }
}

template <class Base>
void cQVPersistDBSegmentT<Base>::AddSaveKeyTranslation(cIQVPersistKeyTranslation* translation)
{
    if (translation) {
        mSaveTranslations.emplace_back(translation);
    }
}

template <class Base>
bool cQVPersistDBSegmentT<Base>::Translate(const tTranslations& translations, const cYXPersistResourceKey& in,
                                            cYXPersistResourceKey* out)
{
    if (!out) {
        return false;
    }
    // in and out may be one key.
    const cYXPersistResourceKey original = in;
    *out = original;
    if (mPassThrough) {
        return true;
    }
    for (auto translation = translations.rbegin(); translation != translations.rend(); ++translation) {
        cYXPersistResourceKey translated = original;
        if ((*translation)->TranslateKey(original, &translated)) {
            *out = translated;
            return true;
        }
    }
    return false;
}

template <class Base>
bool cQVPersistDBSegmentT<Base>::TranslateKeyForSave(const cYXPersistResourceKey& in, cYXPersistResourceKey* out)
{
    return Translate(mSaveTranslations, in, out);
}

template <class Base>
bool cQVPersistDBSegmentT<Base>::TranslateKeyForLoad(const cYXPersistResourceKey& in, cYXPersistResourceKey* out)
{
    return Translate(mLoadTranslations, in, out);
}

template <class Base>
bool cQVPersistDBSegmentT<Base>::SetTypeCode(uint32_t type, int32_t code)
{
    if (code == -1) {
        return mTypeCodes.erase(type) != 0;
    }
    mTypeCodes[type] = code;
    return true;
}

template <class Base>
int32_t cQVPersistDBSegmentT<Base>::GetTypeCode(uint32_t type)
{
    const auto found = mTypeCodes.find(type);
    return found == mTypeCodes.end() ? -1 : found->second;
}

template <class Base>
bool cQVPersistDBSegmentT<Base>::MapKeyToStored(const cYXPersistResourceKey& in, cYXPersistResourceKey& out)
{
    return TranslateKeyForSave(in, &out);
}

template <class Base>
bool cQVPersistDBSegmentT<Base>::MapKeyFromStored(cYXPersistResourceKey& in, cYXPersistResourceKey& out)
{
    return TranslateKeyForLoad(in, &out);
}

template <class Base>
uint32_t cQVPersistDBSegmentT<Base>::GetNamespaceGroup()
{
    return mNamespaceID;
}

template <class Base>
void cQVPersistDBSegmentT<Base>::SetNamespaceGroup(uint32_t namespaceID)
{
    mNamespaceID = namespaceID;
}

template <class Base>
void cQVPersistDBSegmentT<Base>::LookForPassThrough()
{
    mPassThrough = this->HasRecord(kPassThroughKey);
}

template <class Base>
bool cQVPersistDBSegmentT<Base>::Open(bool read, bool write)
{
    const bool opened = Base::Open(read, write);
    if (opened) {
        LookForPassThrough();
    }
    return opened;
}

template <class Base>
void cQVPersistDBSegmentT<Base>::OnReverted()
{
    // The reopened package is the one of the rollback point, which may lack
    // a marker written since.
    if (this->IsOpen()) {
        LookForPassThrough();
    }
}

template <class Base>
bool cQVPersistDBSegmentT<Base>::Close()
{
    // Records written since the last flush reach the file now, through the
    // save translations like those of every other flush.
    const bool closed = Base::Close();
    mLoadTranslations.clear();
    mSaveTranslations.clear();
    return closed;
}

template <class Base>
bool cQVPersistDBSegmentT<Base>::CloseRecord(cIYXPersistDBRecord* record)
{
    if (!record) {
        return Base::CloseRecord(record);
    }
    const bool written = (record->GetOpenMode() & kYXPersistDBRecordWrite) != 0;
    const cYXPersistResourceKey key = record->GetKey();
    const bool closed = Base::CloseRecord(record);
    if (written) {
        if (cIQVPersistSystem* const system = QVPersistSystem()) {
            system->NoteRecordWritten(this->AsDBSegment(), key, true);
        }
    }
    return closed;
}

template <class Base>
bool cQVPersistDBSegmentT<Base>::cNamespaceFace::MapKeyToStored(const cYXPersistResourceKey& in,
                                                                cYXPersistResourceKey& out)
{
    return mOwner.MapKeyToStored(in, out);
}

template <class Base>
bool cQVPersistDBSegmentT<Base>::cNamespaceFace::MapKeyFromStored(cYXPersistResourceKey& in,
                                                                  cYXPersistResourceKey& out)
{
    return mOwner.MapKeyFromStored(in, out);
}

template <class Base>
uint32_t cQVPersistDBSegmentT<Base>::cNamespaceFace::GetNamespaceGroup()
{
    return mOwner.GetNamespaceGroup();
}

template <class Base>
void cQVPersistDBSegmentT<Base>::cNamespaceFace::SetNamespaceGroup(uint32_t namespaceID)
{
    mOwner.SetNamespaceGroup(namespaceID);
}

template class cQVPersistDBSegmentT<cQVPersistDBSegmentWithRollbackT<cYXDBSegmentPackedFile>>;
