#include "QVCommon/QVPersist/QVPersistResKeyList.h"

#include "QVCommon/QVPersist/QVIPersistSystem.h"
#include "QVCommon/QVPersist/QVPersistDBSegment.h"
#include "YXFrame/Dranny/Base/YXPersistDBRecord.h"

namespace {

constexpr uint32_t kKeyListMarker = 0xdeadbeef;
constexpr uint32_t kKeyListVersion = 2;

// The game face of the segment that owns the stream, when the stream is a
// record of one.
cJBAutoRefCount<cIQVPersistDBSegment> KeyListTranslator(cIYXUnknown& stream)
{
    cIYXPersistDBRecord* record = nullptr;
    if (!stream.QueryInterface(kIID_cIYXPersistDBRecord, reinterpret_cast<void**>(&record))) {
        return cJBAutoRefCount<cIQVPersistDBSegment>();
    }
    cIQVPersistDBSegment* segment = nullptr;
    const bool found = record->GetDBSegment(kIID_cIQVPersistDBSegment, reinterpret_cast<void**>(&segment));
    record->Release();
    if (!found) {
        return cJBAutoRefCount<cIQVPersistDBSegment>();
    }
    const cJBAutoRefCount<cIQVPersistDBSegment> held(segment);
    segment->Release();
    return held;
}

} // namespace

void cQVPersistResKeyList::Clear()
{
    mKeys.clear();
}

bool cQVPersistResKeyList::Save(cIYXPersistDBSegment* segment)
{
    cIQVPersistSystem* const system = QVPersistSystem();
    if (!system || !system->SaveResourceToSegment(this, segment)) {
        return false;
    }
    cJBAutoRefCount<cIYXPersistDBSegment> flushed(segment);
    if (!flushed) {
        cIYXPersistDBSegment* best = nullptr;
        if (!system->GetBestGroupSegmentForKey(GetKey(), kIID_cIYXPersistDBSegment, reinterpret_cast<void**>(&best))) {
            return false;
        }
        flushed = best;
        best->Release();
    }
    return flushed->Flush();
}

cIYXPersistResource* cQVPersistResKeyList::AsPersistResource()
{
    return this;
}

std::vector<cYXPersistResourceKey>& cQVPersistResKeyList::GetKeys()
{
    return mKeys;
}

const std::vector<cYXPersistResourceKey>& cQVPersistResKeyList::GetKeys() const
{
    return mKeys;
}

bool cQVPersistResKeyList::Write(cIYXOStream& stream)
{
    const cJBAutoRefCount<cIQVPersistDBSegment> translator = KeyListTranslator(stream);
    stream.SetUint32(kKeyListMarker);
    stream.SetUint32(kKeyListVersion);
    stream.SetUint32(static_cast<uint32_t>(mKeys.size()));
    for (const cYXPersistResourceKey& key : mKeys) {
        cYXPersistResourceKey stored = key;
        if (translator) {
            stored = cYXPersistResourceKey();
            if (!translator->TranslateKeyForSave(key, &stored)) {
                stored = key;
            }
        }
        stream.SetUint32(stored.mType);
        stream.SetUint32(stored.mGroup);
        stream.SetUint32(stored.mInstance);
        stream.SetUint32(stored.mInstanceHigh);
    }
    return !stream.HasError();
}

bool cQVPersistResKeyList::Read(cIYXIStream& stream)
{
    const cJBAutoRefCount<cIQVPersistDBSegment> translator = KeyListTranslator(stream);
    uint32_t first = 0;
    uint32_t version = 0;
    uint32_t count = 0;
    if (!stream.GetUint32(first)) {
        return false;
    }
    if (first == kKeyListMarker) {
        if (!stream.GetUint32(version) || !stream.GetUint32(count)) {
            return false;
        }
    } else {
        count = first;
    }
    // The count comes from the data, so nothing is sized from it;
    // keys are taken one at a time until the count or the data runs out.
    mKeys.clear();
    for (uint32_t index = 0; index < count; ++index) {
        cYXPersistResourceKey key;
        bool whole = stream.GetUint32(key.mType) && stream.GetUint32(key.mGroup) && stream.GetUint32(key.mInstance);
        if (whole && version > 1) {
            whole = stream.GetUint32(key.mInstanceHigh);
        }
        if (!whole) {
            break;
        }
        cYXPersistResourceKey loaded;
        if (translator && translator->TranslateKeyForLoad(key, &loaded)) {
            key = loaded;
        }
        mKeys.push_back(key);
    }
    return !stream.HasError() && mKeys.size() == count;
}

uint32_t cQVPersistResKeyList::GetClassID()
{
    return kCLSID_cQVPersistResKeyList;
}
