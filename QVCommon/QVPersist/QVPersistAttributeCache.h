#pragma once

// Two small stores of the game resource system, with their stored forms.
//
// An attribute cache remembers one value per resource key for one attribute
// id, with the key's record stamp at the time the value was set, so a value
// whose resource was rewritten since is seen as stale. It is stored in the
// manager's cache segment under (0xAD1A6720, 0, attribute id, 0): version 1,
// the entry count, then per entry the 16-byte key, the stamp and the value
// as a serialised variant.
//
// A name map gives the resources of one type in one segment their display
// names. It is stored in the segment under (0x4E6D6150, 0x52737256, type, 0):
// the entry count, then per entry the group, the instance and the name.
//
// Counts read from a record never size anything: entries are read one at a
// time until the count or the data ends.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBVariant.h"
#include "YXFrame/Dranny/Base/YXPersistDBSerialRecord.h"
#include "YXFrame/Dranny/Base/YXPersistResourceKey.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>

constexpr uint32_t kQVAttributeCacheType = 0xad1a6720;
constexpr uint32_t kQVAttributeCacheVersion = 1;
constexpr uint32_t kQVNameMapType = 0x4e6d6150;
constexpr uint32_t kQVNameMapGroup = 0x52737256;

class cQVPersistAttributeCache {
public:
    // The wrapping sum of type, group and instance; instance-high is not
    // hashed (equal keys still need all four words equal).
    struct KeyHash {
        size_t operator()(const cYXPersistResourceKey& key) const
        {
            return static_cast<uint32_t>(key.mType + key.mGroup + key.mInstance);
        }
    };
    struct Entry {
        cJBAutoRefCount<cIYXVariant> value;
        uint32_t stamp = 0;
    };
    typedef std::unordered_map<cYXPersistResourceKey, Entry, KeyHash> tEntries;

    // The record of the attribute id in the cache segment.
    static cYXPersistResourceKey RecordKey(uint32_t attributeID);

    // Replaces the entries with the record's. Any failure (a version other
    // than 1, a short or damaged entry) leaves the cache empty and dirty and
    // answers false.
    bool Read(cIYXPersistDBSerialRecord& record);
    // Writes version, count and entries in bucket order.
    bool Write(cIYXPersistDBSerialRecord& record) const;

    // The value stored under the key with that stamp, with a reference; an
    // entry with another stamp is removed (marking the cache dirty) and,
    // like a missing one, answers false.
    bool Get(const cYXPersistResourceKey& key, uint32_t stamp, cIYXVariant** out);
    // Stores a copy of the value with the stamp; marks the cache dirty.
    void Set(const cYXPersistResourceKey& key, const cIYXVariant& value, uint32_t stamp);
    // Removes the key's entry, marking the cache dirty when there was one.
    void Remove(const cYXPersistResourceKey& key);

    const tEntries& Entries() const { return mEntries; }
    bool IsDirty() const { return mDirty; }
    void SetDirty(bool dirty) { mDirty = dirty; }

private:
    tEntries mEntries;
    bool mDirty = false;
};

// A segment's names of one resource type, by (group, instance).
typedef std::map<std::pair<uint32_t, uint32_t>, cJBAutoRefCount<cJBString>> tQVNameMap;

// Adds the record's entries to the map (a later entry of the same resource
// replaces an earlier one); false at the first entry that cannot be read,
// keeping those read before it.
bool QVReadNameMap(cIYXPersistDBSerialRecord& record, tQVNameMap& out);
bool QVWriteNameMap(cIYXPersistDBSerialRecord& record, const tQVNameMap& map);
