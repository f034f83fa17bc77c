#pragma once

// What the people tests share: byte streams that are not database records,
// the process's framework with a game resource system double under the
// resource manager's service id, and doubles of the object definitions, data
// tables and live persons the records ask about.

#include "QV/QVMirlD/QVPersonServices.h"
#include "QVCommon/QVPersist/QVPersistSystem.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Persist/YXPersistDBSegment.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace nQVMirlTest {

typedef std::vector<uint8_t> tBytes;

// Little-endian helpers for expected bytes.
void AppendU32(tBytes& bytes, uint32_t value);
void AppendU16(tBytes& bytes, uint16_t value);

class cByteOStream : public cJBOStream {
public:
    bool Flush() override { return true; }
    bool SetVoid(const void* buffer, uint32_t size) override;
    bool HasError() const override { return false; }

    tBytes mBytes;
};

class cByteIStream : public cJBIStream {
public:
    explicit cByteIStream(tBytes bytes) : mBytes(std::move(bytes)) {}

    bool Skip(uint32_t count) override;
    bool GetVoid(void* buffer, uint32_t size) override;
    bool HasError() const override { return mError; }
    size_t Left() const { return mBytes.size() - mPosition; }

private:
    tBytes mBytes;
    size_t mPosition = 0;
    bool mError = false;
};

// The game resource system as the relationship tables use it: the segment
// to write into, the segment that holds a key, and deletions, all from one
// segment the test sets (none: every lookup fails).
class cTestPersistSystem : public cQVPersistSystem {
public:
    bool GetBestSegmentForKey(const cYXPersistResourceKey& key, uint32_t iid, void** out) override;
    bool FindDBSegment(const cYXPersistResourceKey& key, cIYXPersistDBSegment** out) override;
    bool DeleteResource(const cYXPersistResourceKey& key) override;

    cJBAutoRefCount<cIYXPersistDBSegment> mSegment;
    std::vector<cYXPersistResourceKey> mDeleted;
};

// Makes the process's framework once, with the double as its resource
// manager and the simulation module's director bound under the root; the
// double is emptied for the caller.
cTestPersistSystem& TestPersistSystem();

// A package segment over a fresh file, open for reading and writing.
cJBAutoRefCount<cIYXPersistDBSegment> NewOpenPackage(const std::string& name);
// The stored bytes of a key; empty with found false when there are none.
tBytes StoredBytes(cIYXPersistDBSegment& segment, const cYXPersistResourceKey& key, bool* found = nullptr);
void Store(cIYXPersistDBSegment& segment, const cYXPersistResourceKey& key, const tBytes& bytes);

class cTestDefinition : public cJBUnknownT<cJBCountPlain, cJBFace<cIQVObjectDefinition, kIID_cIYXUnknown>> {
public:
    explicit cTestDefinition(uint32_t guid) : mGUID(guid) {}

    uint32_t GetGUID() override { return mGUID; }
    bool GetDefinitionField(int32_t index, int16_t& out) override;
    bool IsUserCharacter() override { return mUserCharacter; }
    bool GetFirstName(cIYXString& out) override;
    bool GetSurname(cIYXString& out) override;
    bool GetName(cIYXString& out) override;
    bool GetDescription(cIYXString& out) override;
    bool GetResourceGroup(uint32_t& group) override;
    bool GetConstants(uint32_t instance, std::vector<int16_t>& out) override;

    uint32_t mGUID;
    bool mHasData = true;
    std::map<int32_t, int16_t> mFields;
    bool mUserCharacter = false;
    std::string mFirstName;
    std::string mSurname;
    std::string mName;
    std::string mDescription;
    bool mHasScope = true;
    uint32_t mGroup = 0x7f001234;
    std::map<uint32_t, std::vector<int16_t>> mConstants;
};

class cTestDataTables : public cJBUnknownT<cJBCountPlain, cIQVDataTables> {
public:
    bool HasTable(int32_t table) override { return mTables.count(table) != 0; }
    uint32_t GetRowCount(int32_t table) override;
    bool GetRow(int32_t table, uint32_t position, int32_t& key, int32_t& value) override;
    bool GetIntCell(int32_t table, int32_t key, int32_t& value) override;
    void SetIntCell(int32_t table, int32_t key, int32_t value) override;
    void SetChanged(bool changed) override { mChanged = changed; }

    // Rows in insertion order.
    std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> mTables;
    bool mChanged = true;
};

// A live person on the lot: person data, age, definition, object data and
// data tables.
class cTestPerson : public cJBUnknownT<cJBCountPlain, cIQVPerson, cIQVObject> {
public:
    int16_t GetPersonData(int32_t index) override;
    int16_t GetNeighborID() override { return mNeighborID; }
    int16_t GetAgeValue() override { return mAge; }
    cIQVObjectDefinition* GetDefinition() override { return mDefinition; }
    int16_t GetObjectData(int32_t index) override;
    cIQVDataTables* GetDataTables() override { return mTables; }

    int16_t mNeighborID = 0;
    int16_t mAge = 0;
    std::map<int32_t, int16_t> mPersonData;
    std::map<int32_t, int16_t> mObjectData;
    cJBAutoRefCount<cIQVObjectDefinition> mDefinition;
    cJBAutoRefCount<cIQVDataTables> mTables;
};

// Puts the links back to their plain answers for the life of the scope, and
// serves definitions and live persons by GUID from the tables it holds.
class cLinksScope {
public:
    cLinksScope();
    ~cLinksScope();

    void AddDefinition(cTestDefinition* definition);
    void AddLivePerson(uint32_t guid, cTestPerson* person);

    static cLinksScope* sCurrent;
    std::vector<cJBAutoRefCount<cTestDefinition>> mDefinitions;
    std::map<uint32_t, cJBAutoRefCount<cTestPerson>> mLivePersons;
};

} // namespace nQVMirlTest
