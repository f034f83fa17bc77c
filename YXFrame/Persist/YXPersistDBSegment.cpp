#include "YXFrame/Persist/YXPersistDBSegment.h"

// ---- cYXPersistDBSegment -------------------------------------------------------------------------

cYXPersistDBSegment::cYXPersistDBSegment() = default;

cYXPersistDBSegment::~cYXPersistDBSegment() = default;

void cYXPersistDBSegment::FinalRelease()
{
    // Whatever Destroy does (a subclass shuts down and may hand itself to
    // helpers that add and drop references) must not reach 0 again.
    AddRef();
    Destroy();
}

void cYXPersistDBSegment::Destroy()
{
    delete this;
}

bool cYXPersistDBSegment::Shutdown()
{
    mKeyTranslator = nullptr;
    mIndexCacheSegment = nullptr;
    return true;
}

bool cYXPersistDBSegment::Lock()
{
    mSegmentLock.Lock();
    return true;
}

bool cYXPersistDBSegment::Unlock()
{
    mSegmentLock.Unlock();
    return true;
}

void cYXPersistDBSegment::SetIndexCacheSegment(cIYXPersistDBSegment* segment)
{
    mIndexCacheSegment = segment;
}

uint32_t cYXPersistDBSegment::GetRecordCount(cIYXPersistResourceKeyFilter* filter)
{
    const cJBLock lock(&mSegmentLock);
    return DoGetRecordCount(filter);
}

uint32_t cYXPersistDBSegment::GetResourceKeyList(tYXPersistResourceKeyList* keys, cIYXPersistResourceKeyFilter* filter)
{
    const cJBLock lock(&mSegmentLock);
    return DoGetResourceKeyList(keys, filter);
}

bool cYXPersistDBSegment::HasRecord(const cYXPersistResourceKey& key)
{
    const cJBLock lock(&mSegmentLock);
    return DoHasRecord(key);
}

uint32_t cYXPersistDBSegment::GetRecordSize(const cYXPersistResourceKey& key)
{
    const cJBLock lock(&mSegmentLock);
    return DoGetRecordSize(key);
}

bool cYXPersistDBSegment::OpenRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out, uint32_t mode)
{
    const cJBLock lock(&mSegmentLock);
    return DoOpenRecord(key, out, mode);
}

bool cYXPersistDBSegment::CreateNewRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out)
{
    const cJBLock lock(&mSegmentLock);
    return DoCreateNewRecord(key, out);
}

bool cYXPersistDBSegment::CloseRecord(cIYXPersistDBRecord* record)
{
    const cJBLock lock(&mSegmentLock);
    return DoCloseRecord(record);
}

bool cYXPersistDBSegment::AbortRecord(cIYXPersistDBRecord* record)
{
    const cJBLock lock(&mSegmentLock);
    return DoAbortRecord(record);
}

bool cYXPersistDBSegment::DeleteRecord(const cYXPersistResourceKey& key)
{
    const cJBLock lock(&mSegmentLock);
    return DoDeleteRecord(key);
}

uint32_t cYXPersistDBSegment::ReadRecord(const cYXPersistResourceKey& key, void* buffer, uint32_t& size)
{
    const cJBLock lock(&mSegmentLock);
    return DoReadRecord(key, buffer, size);
}

bool cYXPersistDBSegment::WriteRecord(const cYXPersistResourceKey& key, const void* buffer, uint32_t size)
{
    const cJBLock lock(&mSegmentLock);
    return DoWriteRecord(key, buffer, size);
}

uint32_t cYXPersistDBSegment::GetSegmentStamp()
{
    const cJBLock lock(&mSegmentLock);
    return DoGetSegmentStamp();
}

bool cYXPersistDBSegment::GetRecordStamp(const cYXPersistResourceKey& key, uint32_t& out)
{
    const cJBLock lock(&mSegmentLock);
    return DoGetRecordStamp(key, out);
}

void cYXPersistDBSegment::SetKeyTranslator(cIYXPersistDBSegmentNamespace* translator)
{
    const cJBLock lock(&mSegmentLock);
    DoSetKeyTranslator(translator);
}

bool cYXPersistDBSegment::GetKeyTranslator(cIYXPersistDBSegmentNamespace** out)
{
    const cJBLock lock(&mSegmentLock);
    return DoGetKeyTranslator(out);
}

uint32_t cYXPersistDBSegment::DoGetSegmentStamp()
{
    return 0;
}

bool cYXPersistDBSegment::DoGetRecordStamp(const cYXPersistResourceKey& key, uint32_t& out)
{
    if (!DoHasRecord(key)) {
        return false;
    }
    out = 0;
    return true;
}

void cYXPersistDBSegment::DoSetKeyTranslator(cIYXPersistDBSegmentNamespace* translator)
{
    mKeyTranslator = translator;
}

bool cYXPersistDBSegment::DoGetKeyTranslator(cIYXPersistDBSegmentNamespace** out)
{
    cIYXPersistDBSegmentNamespace* const translator = mKeyTranslator;
    if (!translator) {
        return false;
    }
    translator->AddRef();
    *out = translator;
    return true;
}

// ---- cYXPersistDBRecord --------------------------------------------------------------------------

cYXPersistDBRecord::cYXPersistDBRecord(const cYXPersistResourceKey& key, cIYXPersistDBSegment* segment)
    : mKey(key), mSegment(segment)
{
    if (mSegment) {
        mSegment->AddRef();
    }
}

cYXPersistDBRecord::cYXPersistDBRecord(cIYXPersistDBSegment* segment)
    : cYXPersistDBRecord(cYXPersistResourceKey(), segment)
{
}

cYXPersistDBRecord::~cYXPersistDBRecord()
{
    if (mSegment) {
        mSegment->Release();
    }
}

const cYXPersistResourceKey& cYXPersistDBRecord::GetKey()
{
    return mKey;
}

void cYXPersistDBRecord::SetKey(const cYXPersistResourceKey& key)
{
    mKey = key;
}

uint8_t cYXPersistDBRecord::GetOpenMode()
{
    return mOpenMode;
}

void cYXPersistDBRecord::SetOpenMode(uint8_t mode)
{
    mOpenMode = mode;
}

bool cYXPersistDBRecord::EndWithSegment(bool keep)
{
    cIYXPersistDBSegment* const segment = mSegment;
    if (!segment) {
        return false;
    }
    const bool result = keep ? segment->CloseRecord(this) : segment->AbortRecord(this);
    // The segment may have unlinked the record itself while ending it.
    if (mSegment == segment) {
        mSegment = nullptr;
        segment->Release();
    }
    return result;
}

bool cYXPersistDBRecord::Close()
{
    return EndWithSegment(true);
}

bool cYXPersistDBRecord::Abort()
{
    return EndWithSegment(false);
}

bool cYXPersistDBRecord::GetDBSegment(uint32_t iid, void** out)
{
    if (!mSegment) {
        return false;
    }
    return mSegment->QueryInterface(iid, out);
}

void cYXPersistDBRecord::SetDBSegment(cIYXPersistDBSegment* segment)
{
    if (segment == mSegment) {
        return;
    }
    if (segment) {
        segment->AddRef();
    }
    cIYXPersistDBSegment* const previous = mSegment;
    mSegment = segment;
    if (previous) {
        previous->Release();
    }
}

bool cYXPersistDBRecord::TestStateFlags(uint8_t bits)
{
    return (mStateFlags & bits) == bits;
}

void cYXPersistDBRecord::SetStateFlags(uint8_t bits, bool on)
{
    if (on) {
        mStateFlags = static_cast<uint8_t>(mStateFlags | bits);
    } else {
        mStateFlags = static_cast<uint8_t>(mStateFlags & ~bits);
    }
}
