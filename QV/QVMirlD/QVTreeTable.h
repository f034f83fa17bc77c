#pragma once

// Tree tables ('TTAB'): an object's table of interactions, one tree table
// entry per row, in file order. The entries' names live in the string set
// of type 'TTAs' with the table's group and instance: string id + 1 names
// the entry with that id. A table loads through its own resource factory,
// which the game resource system registers for the type.
//
// The body is read in the current form (it starts with two 16-bit -1
// markers) or the legacy one; the version of either is handed to the
// entries through the stream's user data. Writing always gives the current
// form at version 86.

#include "QV/QVMirlD/QVTreeTableEntry.h"
#include "QVCommon/QVPersist/QVObjectFileRef.h"
#include "QVCommon/QVPersist/QVStringSet.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Base/YXPersistDBRecord.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"

#include <cstdint>
#include <vector>

constexpr uint32_t kQVTreeTableType = 0x54544142; // 'TTAB'
constexpr uint32_t kCLSID_cQVTreeTable = 0x54544142;
constexpr uint32_t kIID_cIQVTreeTable = 0xbb5a2041;
constexpr uint32_t kCLSID_cQVPersistResourceFactoryTreeTable = 0xaba91de9;
// The motive count of a table the factory makes.
constexpr int32_t kQVTreeTableMotiveCount = 16;

class cIQVTreeTable : public cIYXSerializable {
public:
    // Keeps the motive count, lets go of the object file, resets the key to
    // (TTAB, 0, 0, instance-high as it was) and the user value to 0; true.
    virtual bool Init(int32_t motiveCount) = 0;
    // The key's instance as 16 bits.
    virtual int16_t GetTableID() = 0;
    virtual int32_t GetMotiveCount() = 0;
    virtual int32_t GetEntryCount() = 0;
    virtual int32_t GetUserValue() = 0;
    virtual void SetUserValue(int32_t value) = 0;
    // Null outside the table; no reference added.
    virtual cIQVTreeTableEntry* GetEntryAt(int32_t index) = 0;
    virtual cIQVTreeTableEntry* FindEntryByID(int32_t id) = 0;
    virtual cIQVTreeTableEntry* FindEntryByTrees(int16_t checkTree, int16_t actionTree) = 0;
    // Appends an entry for the tree pair with the next free id; false when
    // an entry has the pair already.
    virtual bool AddEntry(int16_t checkTree, int16_t actionTree) = 0;
    // False when the entry is not in the table.
    virtual bool RemoveEntry(cIQVTreeTableEntry* entry) = 0;
    virtual void ClearAdCheckTreeInfo() = 0;
    // The table as tab-separated text; answers the line counter after it.
    virtual int32_t Dump(cIYXOStream& stream, int32_t line) = 0;
    virtual bool GetName(cIYXString& out) = 0;
    virtual void SetName(const cIYXString& name) = 0;
    // Takes the record's key, reads its name field and body, and names the
    // entries from the table's string set; true whatever the body held.
    virtual bool LoadFromRecord(cIYXPersistDBRecord* record) = 0;
    // Writes the name field and the body, then the entries' names into the
    // string set of the record key's group; true.
    virtual bool SaveToRecord(cIYXPersistDBRecord* record) = 0;
    // No reference added.
    virtual cIYXPersistResource* GetPersistResource() = 0;
    virtual uint32_t GetRefCount() = 0;

protected:
    ~cIQVTreeTable() = default;
};

JB_INTERFACE_ID(cIQVTreeTable);

class cQVTreeTable
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<cIQVTreeTable, kIID_cIYXUnknown, kIID_cIQVTreeTable, kIID_cIYXSerializable>,
                         cJBFace<cIYXPersistResource, kIID_cIYXPersistResource>> {
public:
    // Empty, motive count 0, key (TTAB, 0, 0, 0).
    cQVTreeTable();
    ~cQVTreeTable() override;

    bool Write(cIYXOStream& stream) override;
    // Appends the entries read to those held.
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override { return kQVTreeTableType; }

    bool Init(int32_t motiveCount) override;
    int16_t GetTableID() override { return static_cast<int16_t>(mKey.mInstance); }
    int32_t GetMotiveCount() override { return mMotiveCount; }
    int32_t GetEntryCount() override { return static_cast<int32_t>(mEntries.size()); }
    int32_t GetUserValue() override { return mUserValue; }
    void SetUserValue(int32_t value) override { mUserValue = value; }
    cIQVTreeTableEntry* GetEntryAt(int32_t index) override;
    cIQVTreeTableEntry* FindEntryByID(int32_t id) override;
    cIQVTreeTableEntry* FindEntryByTrees(int16_t checkTree, int16_t actionTree) override;
    bool AddEntry(int16_t checkTree, int16_t actionTree) override;
    bool RemoveEntry(cIQVTreeTableEntry* entry) override;
    void ClearAdCheckTreeInfo() override;
    int32_t Dump(cIYXOStream& stream, int32_t line) override;
    bool GetName(cIYXString& out) override;
    void SetName(const cIYXString& name) override { mName.FromChar(name.ToChar()); }
    bool LoadFromRecord(cIYXPersistDBRecord* record) override;
    bool SaveToRecord(cIYXPersistDBRecord* record) override;
    cIYXPersistResource* GetPersistResource() override { return this; }
    uint32_t GetRefCount() override { return RefCount(); }

    cYXPersistResourceKey GetKey() override { return mKey; }
    bool SetKey(const cYXPersistResourceKey& key) override;
    uint32_t GetType() override { return mKey.mType; }
    uint32_t GetGroup() override { return mKey.mGroup; }
    uint32_t GetInstance() override { return mKey.mInstance; }
    bool SetType(uint32_t type) override;
    bool SetGroup(uint32_t group) override;
    bool SetInstance(uint32_t instance) override;

private:
    // Both body forms; hands the version to the entries as the stream's
    // user data.
    bool ReadBody(cIYXIStream& stream);
    // Names each entry from the string set, else from its action tree's
    // record, else "?" and the action tree id.
    void NameEntries();
    // Writes the entries' names and descriptions into the string set of
    // the object file's group and the instance; true when the set saved.
    bool WriteEntryNames(cIQVObjectFileRef* file, uint32_t instance);
    // Empties the strings of ids no entry has; true when one was not empty.
    bool EmptyUnusedNames(cIQVStringSet* names);
    cJBAutoRefCount<cIQVStringSet> FindNames(uint32_t group, uint32_t instance, bool create);

    int32_t mUserValue;
    int32_t mMotiveCount;
    std::vector<cJBAutoRefCount<cIQVTreeTableEntry>> mEntries;
    cJBString mName;
    cYXPersistResourceKey mKey;
    cJBAutoRefCount<cIQVObjectFileRef> mFileRef;
};

// The resource factory of tree tables: makes tables of type 'TTAB' with the
// factory's motive count and reads and writes them through their records.
class cQVPersistResourceFactoryTreeTable
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIYXPersistResourceFactory, kIID_cIYXUnknown,
                                                kIID_cIYXPersistResourceFactory>> {
public:
    // Only for type 'TTAB'.
    bool CreateInstance(uint32_t type, uint32_t iid, void** out, uint32_t param1, uint32_t param2) override;
    // A new table of the record key's type, asked for iid and read from the
    // record; the answer is the read's.
    bool CreateInstance(cIYXPersistDBRecord* record, uint32_t iid, void** out, uint32_t param1,
                        uint32_t param2) override;
    // False when the resource is not a tree table.
    bool Read(cIYXPersistResource* resource, cIYXPersistDBRecord* record) override;
    bool Write(cIYXPersistResource* resource, cIYXPersistDBRecord* record) override;
};
