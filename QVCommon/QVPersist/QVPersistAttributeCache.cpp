#include "QVCommon/QVPersist/QVPersistAttributeCache.h"

namespace {

bool AttrReadKey(cIYXPersistDBSerialRecord& record, cYXPersistResourceKey& key)
{
    return record.ReadUint32(key.mType) && record.ReadUint32(key.mGroup) && record.ReadUint32(key.mInstance) &&
           record.ReadUint32(key.mInstanceHigh);
}

bool AttrWriteKey(cIYXPersistDBSerialRecord& record, const cYXPersistResourceKey& key)
{
    return record.WriteUint32(key.mType) && record.WriteUint32(key.mGroup) && record.WriteUint32(key.mInstance) &&
           record.WriteUint32(key.mInstanceHigh);
}

} // namespace

cYXPersistResourceKey cQVPersistAttributeCache::RecordKey(uint32_t attributeID)
{
    return cYXPersistResourceKey(kQVAttributeCacheType, 0, attributeID, 0);
}

bool cQVPersistAttributeCache::Read(cIYXPersistDBSerialRecord& record)
{
    mEntries.clear();
    uint32_t version = 0;
    uint32_t count = 0;
    bool whole = record.ReadUint32(version) && version == kQVAttributeCacheVersion && record.ReadUint32(count);
    for (uint32_t index = 0; whole && index < count; ++index) {
        cYXPersistResourceKey key;
        Entry entry;
        cIYXVariant* value = nullptr;
        whole = AttrReadKey(record, key) && record.ReadUint32(entry.stamp) && record.ReadVariant(&value) && value;
        if (whole) {
            entry.value = value;
            value->Release();
            mEntries[key] = entry;
        }
    }
    if (!whole) {
        // A damaged cache is dropped whole and written again.
        mEntries.clear();
        mDirty = true;
    }
    return whole;
}

bool cQVPersistAttributeCache::Write(cIYXPersistDBSerialRecord& record) const
{
    bool written = record.WriteUint32(kQVAttributeCacheVersion) &&
                   record.WriteUint32(static_cast<uint32_t>(mEntries.size()));
    for (auto entry = mEntries.begin(); written && entry != mEntries.end(); ++entry) {
        written = AttrWriteKey(record, entry->first) && record.WriteUint32(entry->second.stamp) &&
                  entry->second.value && record.WriteVariant(*entry->second.value);
    }
    return written;
}

bool cQVPersistAttributeCache::Get(const cYXPersistResourceKey& key, uint32_t stamp, cIYXVariant** out)
{
    const auto entry = mEntries.find(key);
    if (entry == mEntries.end()) {
        return false;
    }
    if (entry->second.stamp != stamp || !entry->second.value) {
        mEntries.erase(entry);
        mDirty = true;
        return false;
    }
    *out = entry->second.value;
    (*out)->AddRef();
    return true;
}

void cQVPersistAttributeCache::Set(const cYXPersistResourceKey& key, const cIYXVariant& value, uint32_t stamp)
{
    Entry& entry = mEntries[key];
    entry.value = new cJBVariant(value);
    entry.stamp = stamp;
    mDirty = true;
}

void cQVPersistAttributeCache::Remove(const cYXPersistResourceKey& key)
{
    if (mEntries.erase(key) != 0) {
        mDirty = true;
    }
}

bool QVReadNameMap(cIYXPersistDBSerialRecord& record, tQVNameMap& out)
{
    uint32_t count = 0;
    if (!record.ReadUint32(count)) {
        return false;
    }
    for (uint32_t index = 0; index < count; ++index) {
        uint32_t group = 0;
        uint32_t instance = 0;
        const cJBAutoRefCount<cJBString> name(new cJBString());
        if (!(record.ReadUint32(group) && record.ReadUint32(instance) && record.ReadString(*name))) {
            return false;
        }
        out[std::make_pair(group, instance)] = name;
    }
    return true;
}

bool QVWriteNameMap(cIYXPersistDBSerialRecord& record, const tQVNameMap& map)
{
    bool written = record.WriteUint32(static_cast<uint32_t>(map.size()));
    for (auto entry = map.begin(); written && entry != map.end(); ++entry) {
        written = record.WriteUint32(entry->first.first) && record.WriteUint32(entry->first.second) &&
                  entry->second && record.WriteString(*entry->second);
    }
    return written;
}
