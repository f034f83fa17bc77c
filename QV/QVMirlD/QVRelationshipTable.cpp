#include "QV/QVMirlD/QVRelationshipTable.h"

#include "QVCommon/QVPersist/QVIPersistSystem.h"
#include "YXFrame/Dranny/Base/YXPersistDBRecord.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"
#include "YXFrame/Persist/YXPersistDBSegment.h"

namespace {

constexpr int32_t kTableVersion = 3;
constexpr int32_t kOlderTableVersion = 2;
constexpr uint32_t kEntryVersion = 2;

// The key of the database record the stream is, when it is one.
bool StreamRecordKey(cIYXUnknown& stream, cYXPersistResourceKey& key)
{
    const cJBAutoRefCount<cIYXPersistDBRecord> record =
        YXCOM_Interface<cIYXUnknown, cIYXPersistDBRecord>(&stream, kIID_cIYXPersistDBRecord);
    if (!record) {
        return false;
    }
    key = record->GetKey();
    return true;
}

} // namespace

// ---- The entry ------------------------------------------------------------------------------------------

cQVRelationshipEntry::cQVRelationshipEntry(const cYXPersistResourceKey& key) : mKey(key) {}

cIYXPersistResource* cQVRelationshipEntry::GetPersistResource()
{
    return this;
}

bool cQVRelationshipEntry::ReadValues(cIYXIStream& stream, uint32_t count, std::vector<uint32_t>& into)
{
    into.clear();
    for (uint32_t index = 0; index < count; ++index) {
        uint32_t value = 0;
        if (!stream.GetUint32(value) || stream.HasError()) {
            into.clear();
            return false;
        }
        into.push_back(value);
    }
    return true;
}

bool cQVRelationshipEntry::ReadFrom(cIYXUnknown* object)
{
    const cJBAutoRefCount<cIYXIStream> stream = YXCOM_Interface<cIYXUnknown, cIYXIStream>(object, kIID_cIYXIStream);
    if (!stream) {
        return false;
    }
    mValues.clear();
    uint32_t version = 0;
    uint32_t count = 0;
    if (!stream->GetUint32(version) || version != kEntryVersion || !stream->GetUint32(count)) {
        return false;
    }
    return ReadValues(*stream, count, mValues);
}

bool cQVRelationshipEntry::WriteTo(cIYXUnknown* object)
{
    const cJBAutoRefCount<cIYXOStream> stream = YXCOM_Interface<cIYXUnknown, cIYXOStream>(object, kIID_cIYXOStream);
    if (!stream) {
        return false;
    }
    stream->SetUint32(kEntryVersion);
    stream->SetUint32(static_cast<uint32_t>(mValues.size()));
    for (const uint32_t value : mValues) {
        stream->SetUint32(value);
    }
    return !stream->HasError();
}

uint32_t cQVRelationshipEntry::GetCount()
{
    return static_cast<uint32_t>(mValues.size());
}

bool cQVRelationshipEntry::SetCount(uint32_t count)
{
    mValues.resize(count, 0);
    return true;
}

uint32_t cQVRelationshipEntry::GetValue(uint32_t index)
{
    return index < mValues.size() ? mValues[index] : 0;
}

bool cQVRelationshipEntry::SetValue(uint32_t index, uint32_t value)
{
    if (index >= mValues.size()) {
        return false;
    }
    mValues[index] = value;
    return true;
}

cYXPersistResourceKey cQVRelationshipEntry::GetKey()
{
    return mKey;
}

bool cQVRelationshipEntry::SetKey(const cYXPersistResourceKey& key)
{
    mKey = key;
    return true;
}

uint32_t cQVRelationshipEntry::GetType()
{
    return mKey.mType;
}

uint32_t cQVRelationshipEntry::GetGroup()
{
    return mKey.mGroup;
}

uint32_t cQVRelationshipEntry::GetInstance()
{
    return mKey.mInstance;
}

bool cQVRelationshipEntry::SetType(uint32_t type)
{
    mKey.mType = type;
    return true;
}

bool cQVRelationshipEntry::SetGroup(uint32_t group)
{
    mKey.mGroup = group;
    return true;
}

bool cQVRelationshipEntry::SetInstance(uint32_t instance)
{
    mKey.mInstance = instance;
    return true;
}

uint32_t cQVRelationshipEntry::GetRefCount()
{
    return RefCount();
}

bool cQVRelationshipEntry::Write(cIYXOStream&)
{
    return false;
}

bool cQVRelationshipEntry::Read(cIYXIStream& stream)
{
    mValues.clear();
    int32_t count = 0;
    if (!stream.GetSint32(count) || count < 0) {
        return false;
    }
    return ReadValues(stream, static_cast<uint32_t>(count), mValues);
}

uint32_t cQVRelationshipEntry::GetClassID()
{
    return kCLSID_cQVRelationshipEntry;
}

// ---- The table ------------------------------------------------------------------------------------------

cQVRelationshipTable::cQVRelationshipTable()
{
    mEntries.reserve(100);
}

cQVRelationshipTable::~cQVRelationshipTable() = default;

cYXPersistResourceKey cQVRelationshipTable::EntryKey(uint32_t otherId) const
{
    const uint32_t owner = static_cast<uint16_t>(mOwnerId);
    const uint32_t other = static_cast<uint16_t>(otherId);
    return cYXPersistResourceKey(mEntryType, mEntryGroup, owner << 16 | other, 0);
}

cQVRelationshipEntry* cQVRelationshipTable::LoadEntry(tEntryMap::iterator position)
{
    if (position->second) {
        return position->second;
    }
    const cJBAutoRefCount<cQVRelationshipEntry> entry(new cQVRelationshipEntry(EntryKey(position->first)));
    position->second = entry;
    cIYXPersistDBRecord* record = nullptr;
    if (mSegment && mSegment->OpenRecord(entry->GetKey(), &record, kYXPersistDBRecordRead) && record) {
        // A stored entry that does not read leaves the relationship with no
        // values.
        entry->ReadFrom(record);
        mSegment->CloseRecord(record);
        record->Release();
    }
    return entry;
}

void cQVRelationshipTable::LoadAllEntries()
{
    for (tEntryMap::iterator position = mEntries.begin(); position != mEntries.end(); ++position) {
        LoadEntry(position);
    }
}

cQVRelationshipEntry* cQVRelationshipTable::GetEntry(uint32_t otherId)
{
    const tEntryMap::iterator position = mEntries.find(otherId);
    return position == mEntries.end() ? nullptr : LoadEntry(position);
}

bool cQVRelationshipTable::Write(cIYXOStream& stream, uint32_t ownerId)
{
    mOwnerId = ownerId;
    return Write(stream);
}

bool cQVRelationshipTable::Read(cIYXIStream& stream, uint32_t ownerId)
{
    mOwnerId = ownerId;
    return Read(stream);
}

uint32_t cQVRelationshipTable::GetValueCount(uint32_t otherId)
{
    cQVRelationshipEntry* const entry = GetEntry(otherId);
    return entry ? entry->GetCount() : 0;
}

bool cQVRelationshipTable::SetValueCount(uint32_t ownerId, uint32_t otherId, uint32_t count)
{
    cQVRelationshipEntry* entry = GetEntry(otherId);
    if (!entry) {
        // A new relationship is not looked for in the segment.
        mOwnerId = ownerId;
        const cJBAutoRefCount<cQVRelationshipEntry> created(new cQVRelationshipEntry(EntryKey(otherId)));
        mEntries[otherId] = created;
        entry = created;
    }
    mChanged = true;
    return entry->SetCount(count);
}

void cQVRelationshipTable::DeleteStored(uint32_t otherId)
{
    if (mEntryType == 0 || mEntryGroup == 0) {
        return;
    }
    if (cIQVPersistSystem* const persist = QVPersistSystem()) {
        persist->DeleteResource(EntryKey(otherId));
    }
}

void cQVRelationshipTable::Remove(uint32_t otherId)
{
    const tEntryMap::iterator position = mEntries.find(otherId);
    if (position == mEntries.end()) {
        return;
    }
    DeleteStored(otherId);
    mEntries.erase(position);
    mChanged = true;
}

void cQVRelationshipTable::Clear(bool deleteStored)
{
    if (deleteStored) {
        for (const tEntryMap::value_type& item : mEntries) {
            DeleteStored(item.first);
        }
    }
    mEntries.clear();
    mChanged = true;
}

uint32_t cQVRelationshipTable::GetValue(uint32_t otherId, uint32_t index)
{
    cQVRelationshipEntry* const entry = GetEntry(otherId);
    return entry ? entry->GetValue(index) : 0;
}

bool cQVRelationshipTable::SetValue(uint32_t otherId, uint32_t index, uint32_t value)
{
    cQVRelationshipEntry* const entry = GetEntry(otherId);
    if (!entry) {
        return false;
    }
    mChanged = true;
    return entry->SetValue(index, value);
}

uint32_t cQVRelationshipTable::GetCount()
{
    return static_cast<uint32_t>(mEntries.size());
}

uint32_t cQVRelationshipTable::GetFirstKey()
{
    return mEntries.empty() ? kQVRelationshipNoKey : mEntries.begin()->first;
}

uint32_t cQVRelationshipTable::GetNextKey(uint32_t key)
{
    tEntryMap::const_iterator position = mEntries.find(key);
    if (position == mEntries.end() || ++position == mEntries.end()) {
        return kQVRelationshipNoKey;
    }
    return position->first;
}

void cQVRelationshipTable::SetSegment(cIYXPersistDBSegment* segment)
{
    mSegment = segment;
}

bool cQVRelationshipTable::WriteEntry(cIYXPersistDBSegment* segment, cQVRelationshipEntry& entry)
{
    if (!segment) {
        return false;
    }
    const cYXPersistResourceKey key = entry.GetKey();
    cIYXPersistDBRecord* record = nullptr;
    if (!segment->OpenRecord(key, &record, kYXPersistDBRecordWrite) || !record) {
        record = nullptr;
        if (!segment->CreateNewRecord(key, &record) || !record) {
            return false;
        }
    }
    bool written = entry.WriteTo(record);
    if (written) {
        written = segment->CloseRecord(record);
    } else {
        segment->AbortRecord(record);
    }
    record->Release();
    segment->Flush();
    return written;
}

bool cQVRelationshipTable::Write(cIYXOStream& stream)
{
    // 1. Is the stream a database record? Its key names the segment and the
    // group the entries go to.
    cYXPersistResourceKey recordKey;
    const bool intoRecord = StreamRecordKey(stream, recordKey);
    cJBAutoRefCount<cIYXPersistDBSegment> writeSegment;
    const uint32_t writeType = kQVRelationshipEntryType;
    const uint32_t writeGroup = recordKey.mGroup;
    if (intoRecord) {
        cIQVPersistSystem* const persist = QVPersistSystem();
        cIYXPersistDBSegment* segment = nullptr;
        if (persist &&
            persist->GetBestSegmentForKey(recordKey, kIID_cIYXPersistDBSegment, reinterpret_cast<void**>(&segment)) &&
            segment) {
            writeSegment = segment;
            segment->Release();
        }
        if (mOlderLayout) {
            // The entries of the older layout live under keys this table will
            // not read again once it is written: bring them all in first, so
            // that each is written under the current keys.
            LoadAllEntries();
            mOlderLayout = false;
            mEntryType = writeType;
            mEntryGroup = writeGroup;
        }
    }

    // 2. The key list.
    stream.SetSint32(kTableVersion);
    stream.SetUint32(static_cast<uint32_t>(mEntries.size()));
    for (const tEntryMap::value_type& item : mEntries) {
        stream.SetUint32(item.first);
    }

    // 3. Every loaded entry into its own record.
    bool entriesSaved = true;
    if (intoRecord) {
        for (const tEntryMap::value_type& item : mEntries) {
            cQVRelationshipEntry* const entry = item.second;
            if (!entry) {
                continue;
            }
            const cYXPersistResourceKey key = entry->GetKey();
            entry->SetKey(cYXPersistResourceKey(writeType, writeGroup, key.mInstance, key.mInstanceHigh));
            if (!WriteEntry(writeSegment, *entry)) {
                entriesSaved = false;
            }
        }
    }
    return entriesSaved && !stream.HasError();
}

bool cQVRelationshipTable::ReadKeyList(cIYXIStream& stream)
{
    uint32_t count = 0;
    if (!stream.GetUint32(count)) {
        return false;
    }
    for (uint32_t index = 0; index < count; ++index) {
        uint32_t key = 0;
        if (!stream.GetUint32(key) || stream.HasError()) {
            return false;
        }
        mEntries[key];
    }
    return true;
}

bool cQVRelationshipTable::ReadInline(cIYXIStream& stream)
{
    int32_t count = 0;
    if (!stream.GetSint32(count) || count < 0) {
        return false;
    }
    for (int32_t item = 0; item < count; ++item) {
        int32_t present = 0;
        if (!stream.GetSint32(present)) {
            return false;
        }
        if (present == 0) {
            mEntries[static_cast<uint32_t>(item)];
            continue;
        }
        uint32_t otherId = 0;
        if (!stream.GetUint32(otherId)) {
            return false;
        }
        const cJBAutoRefCount<cQVRelationshipEntry> entry(new cQVRelationshipEntry(EntryKey(otherId)));
        // A negative value count leaves the entry empty and the stream where
        // the next item starts.
        entry->Read(stream);
        if (stream.HasError()) {
            return false;
        }
        mEntries[otherId] = entry;
    }
    return true;
}

bool cQVRelationshipTable::Read(cIYXIStream& stream)
{
    mEntries.clear();
    mOlderLayout = false;
    int32_t version = 0;
    if (!stream.GetSint32(version)) {
        return false;
    }

    // 2. Where the entries of a table read from a database record live.
    cYXPersistResourceKey recordKey;
    if (StreamRecordKey(stream, recordKey)) {
        cIQVPersistSystem* const persist = QVPersistSystem();
        cIYXPersistDBSegment* segment = nullptr;
        cIYXPersistResourceManager* const manager = persist ? persist->GetResourceManager() : nullptr;
        if (manager && manager->FindDBSegment(recordKey, &segment) && segment) {
            mSegment = segment;
            segment->Release();
        } else {
            mSegment = nullptr;
        }
        if (version == kTableVersion) {
            mEntryType = kQVRelationshipEntryType;
            mEntryGroup = recordKey.mGroup;
        } else {
            mEntryType = recordKey.mType;
            mEntryGroup = kQVRelationshipOldEntryGroup;
        }
    }

    bool read = false;
    if (version == kTableVersion || version == kOlderTableVersion) {
        read = ReadKeyList(stream);
        mOlderLayout = read && version == kOlderTableVersion;
    } else if (version < 0) {
        read = ReadInline(stream);
    }
    // 5. An unknown version, or keys cut short: nothing is kept.
    if (!read || stream.HasError()) {
        mEntries.clear();
        mOlderLayout = false;
        return false;
    }
    return true;
}

uint32_t cQVRelationshipTable::GetClassID()
{
    return kCLSID_cQVRelationshipTable;
}
