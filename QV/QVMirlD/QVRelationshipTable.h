#pragma once

// The relationships of one person or object toward other persons. Each
// relationship is a short vector of 32-bit values kept in an entry of its
// own; the table maps the other person's id to that entry. The owner's
// stream carries only the list of keys: each entry is a record of its own in
// the same package, keyed by the owner's id and the other person's id,
// loaded on first use and written back only once loaded, so a neighbourhood
// never holds the relationships nobody looked at.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class cIYXPersistDBSegment;

constexpr uint32_t kCLSID_cQVRelationshipTable = 0xcc364c2a;
constexpr uint32_t kIID_cIQVRelationshipTable = 0xcc364c23;
constexpr uint32_t kCLSID_cQVRelationshipEntry = 0xcc364c18;
// The resource type of every entry a table writes.
constexpr uint32_t kQVRelationshipEntryType = 0xcc364c2a;
// The group under which tables of the older layout kept their entries.
constexpr uint32_t kQVRelationshipOldEntryGroup = 0xac3a7122;
// Answered by GetFirstKey and GetNextKey past the last key.
constexpr uint32_t kQVRelationshipNoKey = 0xffffffff;

// One relationship: the values of an owner toward one other person.
class cIQVRelationshipEntry : public cIYXUnknown {
public:
    // No reference added.
    virtual cIYXPersistResource* GetPersistResource() = 0;
    // Reads the stored entry record from the object's input stream: false
    // without one, or for a version other than 2 (the values are then empty).
    virtual bool ReadFrom(cIYXUnknown* object) = 0;
    // Writes the stored entry record into the object's output stream.
    virtual bool WriteTo(cIYXUnknown* object) = 0;
    virtual uint32_t GetCount() = 0;
    // New values are 0; a shorter count drops values from the end. True.
    virtual bool SetCount(uint32_t count) = 0;
    // 0 outside the values.
    virtual uint32_t GetValue(uint32_t index) = 0;
    // False outside the values.
    virtual bool SetValue(uint32_t index, uint32_t value) = 0;

protected:
    ~cIQVRelationshipEntry() = default;
};

class cIQVRelationshipTable : public cIYXUnknown {
public:
    // Sets the owner id, then the table's own Write or Read.
    virtual bool Write(cIYXOStream& stream, uint32_t ownerId) = 0;
    virtual bool Read(cIYXIStream& stream, uint32_t ownerId) = 0;
    // 0 when there is no such key.
    virtual uint32_t GetValueCount(uint32_t otherId) = 0;
    // Creates an empty relationship when the key is missing (owner id set
    // first), else loads the entry; marks the table changed and resizes the
    // values. True.
    virtual bool SetValueCount(uint32_t ownerId, uint32_t otherId, uint32_t count) = 0;
    // Deletes the stored entry too, when the table knows where entries live.
    virtual void Remove(uint32_t otherId) = 0;
    virtual void Clear(bool deleteStored) = 0;
    // 0 when the key is missing or the index is outside the values.
    virtual uint32_t GetValue(uint32_t otherId, uint32_t index) = 0;
    // Never creates a relationship or grows the values: false then. An
    // existing key marks the table changed even when the index is outside.
    virtual bool SetValue(uint32_t otherId, uint32_t index, uint32_t value) = 0;
    // Keys loaded or not.
    virtual uint32_t GetCount() = 0;
    virtual uint32_t GetFirstKey() = 0;
    // kQVRelationshipNoKey at the end or for a key not in the table.
    virtual uint32_t GetNextKey(uint32_t key) = 0;

protected:
    ~cIQVRelationshipTable() = default;
};

JB_INTERFACE_ID(cIQVRelationshipTable);

// An entry: its key says where it is stored. Answers kIID_cIYXUnknown and
// kIID_cIYXPersistResource, both with its persist-resource face.
class cQVRelationshipEntry
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIYXPersistResource, kIID_cIYXUnknown, kIID_cIYXPersistResource>,
                         cJBFace<cIQVRelationshipEntry>, cJBFace<cIYXSerializable>> {
public:
    explicit cQVRelationshipEntry(const cYXPersistResourceKey& key);

    cIYXPersistResource* GetPersistResource() override;
    bool ReadFrom(cIYXUnknown* object) override;
    bool WriteTo(cIYXUnknown* object) override;
    uint32_t GetCount() override;
    bool SetCount(uint32_t count) override;
    uint32_t GetValue(uint32_t index) override;
    bool SetValue(uint32_t index, uint32_t value) override;

    cYXPersistResourceKey GetKey() override;
    bool SetKey(const cYXPersistResourceKey& key) override;
    uint32_t GetType() override;
    uint32_t GetGroup() override;
    uint32_t GetInstance() override;
    bool SetType(uint32_t type) override;
    bool SetGroup(uint32_t group) override;
    bool SetInstance(uint32_t instance) override;
    uint32_t GetRefCount() override;

    // Entries are written only through their stored record: false.
    bool Write(cIYXOStream& stream) override;
    // The inline form: count s32 (negative fails, values empty), then the
    // values.
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override;

private:
    // Reads count values, stopping at the stream's end rather than trusting
    // the count for an allocation.
    static bool ReadValues(cIYXIStream& stream, uint32_t count, std::vector<uint32_t>& into);

    cYXPersistResourceKey mKey;
    std::vector<uint32_t> mValues;
};

class cQVRelationshipTable
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIQVRelationshipTable, kIID_cIYXUnknown, kIID_cIQVRelationshipTable>,
                         cJBFace<cIYXSerializable, kIID_cIYXSerializable>> {
public:
    cQVRelationshipTable();
    ~cQVRelationshipTable() override;

    bool Write(cIYXOStream& stream, uint32_t ownerId) override;
    bool Read(cIYXIStream& stream, uint32_t ownerId) override;
    uint32_t GetValueCount(uint32_t otherId) override;
    bool SetValueCount(uint32_t ownerId, uint32_t otherId, uint32_t count) override;
    void Remove(uint32_t otherId) override;
    void Clear(bool deleteStored) override;
    uint32_t GetValue(uint32_t otherId, uint32_t index) override;
    bool SetValue(uint32_t otherId, uint32_t index, uint32_t value) override;
    uint32_t GetCount() override;
    uint32_t GetFirstKey() override;
    uint32_t GetNextKey(uint32_t key) override;

    void SetSegment(cIYXPersistDBSegment* segment);
    bool IsDirty() const { return mChanged; }
    void SetDirty(bool dirty) { mChanged = dirty; }

    // The key list, and every loaded entry into its own record when the
    // stream is a database record. False also when a loaded entry found no
    // segment or record to go into.
    bool Write(cIYXOStream& stream) override;
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override;

    uint32_t GetEntryType() const { return mEntryType; }
    uint32_t GetEntryGroup() const { return mEntryGroup; }
    uint32_t GetOwnerId() const { return mOwnerId; }
    // The entry of the key, loaded; null when the key is missing.
    cQVRelationshipEntry* GetEntry(uint32_t otherId);

private:
    typedef std::unordered_map<uint32_t, cJBAutoRefCount<cQVRelationshipEntry>> tEntryMap;

    // (entry type, entry group, owner << 16 | other, 0). Both ids are 16-bit
    // ids: they are taken as such, never sign-extended.
    cYXPersistResourceKey EntryKey(uint32_t otherId) const;
    cQVRelationshipEntry* LoadEntry(tEntryMap::iterator position);
    void LoadAllEntries();
    bool ReadKeyList(cIYXIStream& stream);
    bool ReadInline(cIYXIStream& stream);
    // Deletes the stored record of the key when the table knows the type
    // and group of its entries.
    void DeleteStored(uint32_t otherId);
    // Writes one entry into its record of the segment; false when no record
    // could be had.
    static bool WriteEntry(cIYXPersistDBSegment* segment, cQVRelationshipEntry& entry);

    uint32_t mEntryType = 0;
    uint32_t mEntryGroup = 0;
    uint32_t mOwnerId = 0;
    bool mChanged = false;
    // Set by a read of the older layout: the entries still live under the
    // older keys, so the first write into a record loads them all and moves
    // them to the current keys.
    bool mOlderLayout = false;
    tEntryMap mEntries;
    cJBAutoRefCount<cIYXPersistDBSegment> mSegment;
};
