#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"

#include "QV/QVMirlD/QVMirlModule.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXDirector.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Persist/YXPersistDBPFSegment.h"
#include "testsupport/QmTestSupport.h"

#include <cstring>

namespace nQVMirlTest {

void AppendU32(tBytes& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void AppendU16(tBytes& bytes, uint16_t value)
{
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

bool cByteOStream::SetVoid(const void* buffer, uint32_t size)
{
    const uint8_t* const bytes = static_cast<const uint8_t*>(buffer);
    mBytes.insert(mBytes.end(), bytes, bytes + size);
    return true;
}

bool cByteIStream::Skip(uint32_t count)
{
    if (count > Left()) {
        mError = true;
        mPosition = mBytes.size();
        return false;
    }
    mPosition += count;
    return true;
}

bool cByteIStream::GetVoid(void* buffer, uint32_t size)
{
    if (size > Left()) {
        mError = true;
        mPosition = mBytes.size();
        return false;
    }
    if (size != 0) {
        std::memcpy(buffer, mBytes.data() + mPosition, size);
    }
    mPosition += size;
    return true;
}

// ---- The game resource system double ------------------------------------------------------------------

bool cTestPersistSystem::GetBestSegmentForKey(const cYXPersistResourceKey&, uint32_t iid, void** out)
{
    return mSegment && mSegment->QueryInterface(iid, out);
}

bool cTestPersistSystem::FindDBSegment(const cYXPersistResourceKey& key, cIYXPersistDBSegment** out)
{
    if (!out) {
        return false;
    }
    *out = nullptr;
    if (!mSegment || !mSegment->HasRecord(key)) {
        return false;
    }
    *out = mSegment;
    mSegment->AddRef();
    return true;
}

bool cTestPersistSystem::DeleteResource(const cYXPersistResourceKey& key)
{
    mDeleted.push_back(key);
    if (mSegment) {
        mSegment->DeleteRecord(key);
    }
    return true;
}

cTestPersistSystem& TestPersistSystem()
{
    // Kept for the whole process: the cached service accessors hold on to
    // the first service they find.
    static cTestPersistSystem* const system = [] {
        static cYXFramework frameWork;
        YXSetFrameWork(&frameWork);
        frameWork.GetCOM()->Init();
        YXRootCOMDirector()->AddDirector(QVMirlCOMDirector());
        QVMirlInstallModule();
        auto* const made = new cTestPersistSystem();
        made->AddRef();
        frameWork.AddSystemService(made);
        return made;
    }();
    system->mSegment = nullptr;
    system->mDeleted.clear();
    return *system;
}

cJBAutoRefCount<cIYXPersistDBSegment> NewOpenPackage(const std::string& name)
{
    const cJBAutoRefCount<cYXDBSegmentPackedFile> package(new cYXDBSegmentPackedFile());
    package->Init();
    package->SetPath(cJBString((nQmTest::MakeTempFolder("people") + "/" + name).c_str()));
    package->Open(true, true);
    return cJBAutoRefCount<cIYXPersistDBSegment>(package->AsDBSegment());
}

tBytes StoredBytes(cIYXPersistDBSegment& segment, const cYXPersistResourceKey& key, bool* found)
{
    const uint32_t size = segment.GetRecordSize(key);
    if (found) {
        *found = size != kYXPersistDBNoRecordSize;
    }
    if (size == kYXPersistDBNoRecordSize) {
        return tBytes();
    }
    tBytes bytes(size);
    uint32_t read = size;
    segment.ReadRecord(key, bytes.data(), read);
    bytes.resize(read);
    return bytes;
}

void Store(cIYXPersistDBSegment& segment, const cYXPersistResourceKey& key, const tBytes& bytes)
{
    segment.WriteRecord(key, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// ---- Definitions, tables and persons --------------------------------------------------------------------

bool cTestDefinition::GetDefinitionField(int32_t index, int16_t& out)
{
    if (!mHasData) {
        return false;
    }
    const auto found = mFields.find(index);
    out = found == mFields.end() ? 0 : found->second;
    return true;
}

bool cTestDefinition::GetFirstName(cIYXString& out)
{
    out.FromChar(mFirstName.c_str());
    return true;
}

bool cTestDefinition::GetSurname(cIYXString& out)
{
    out.FromChar(mSurname.c_str());
    return true;
}

bool cTestDefinition::GetName(cIYXString& out)
{
    out.FromChar(mName.c_str());
    return !mName.empty();
}

bool cTestDefinition::GetDescription(cIYXString& out)
{
    out.FromChar(mDescription.c_str());
    return !mDescription.empty();
}

bool cTestDefinition::GetResourceGroup(uint32_t& group)
{
    group = mGroup;
    return mHasScope;
}

bool cTestDefinition::GetConstants(uint32_t instance, std::vector<int16_t>& out)
{
    const auto found = mConstants.find(instance);
    if (!mHasScope || found == mConstants.end()) {
        return false;
    }
    out = found->second;
    return true;
}

uint32_t cTestDataTables::GetRowCount(int32_t table)
{
    const auto found = mTables.find(table);
    return found == mTables.end() ? 0 : static_cast<uint32_t>(found->second.size());
}

bool cTestDataTables::GetRow(int32_t table, uint32_t position, int32_t& key, int32_t& value)
{
    const auto found = mTables.find(table);
    if (found == mTables.end() || position >= found->second.size()) {
        return false;
    }
    key = found->second[position].first;
    value = found->second[position].second;
    return true;
}

bool cTestDataTables::GetIntCell(int32_t table, int32_t key, int32_t& value)
{
    const auto found = mTables.find(table);
    if (found == mTables.end()) {
        return false;
    }
    for (const auto& row : found->second) {
        if (row.first == key) {
            value = row.second;
            return true;
        }
    }
    return false;
}

void cTestDataTables::SetIntCell(int32_t table, int32_t key, int32_t value)
{
    for (auto& row : mTables[table]) {
        if (row.first == key) {
            row.second = value;
            return;
        }
    }
    mTables[table].emplace_back(key, value);
}

int16_t cTestPerson::GetPersonData(int32_t index)
{
    const auto found = mPersonData.find(index);
    return found == mPersonData.end() ? 0 : found->second;
}

int16_t cTestPerson::GetObjectData(int32_t index)
{
    const auto found = mObjectData.find(index);
    return found == mObjectData.end() ? 0 : found->second;
}

// ---- The links --------------------------------------------------------------------------------------

cLinksScope* cLinksScope::sCurrent = nullptr;

namespace {

cIQVObjectDefinition* TestFindDefinition(uint32_t guid)
{
    for (const cJBAutoRefCount<cTestDefinition>& definition : cLinksScope::sCurrent->mDefinitions) {
        if (definition->GetGUID() == guid) {
            definition->AddRef();
            return definition;
        }
    }
    return nullptr;
}

void TestListDefinitions(std::vector<cIQVObjectDefinition*>& out)
{
    for (const cJBAutoRefCount<cTestDefinition>& definition : cLinksScope::sCurrent->mDefinitions) {
        out.push_back(definition);
    }
}

cIQVPerson* TestFindLivePerson(uint32_t guid)
{
    const auto found = cLinksScope::sCurrent->mLivePersons.find(guid);
    if (found == cLinksScope::sCurrent->mLivePersons.end()) {
        return nullptr;
    }
    found->second->AddRef();
    return found->second;
}

} // namespace

cLinksScope::cLinksScope()
{
    sCurrent = this;
    QVPersonLinks() = sQVPersonLinks();
    QVPersonLinks().findDefinitionByGUID = TestFindDefinition;
    QVPersonLinks().listDefinitions = TestListDefinitions;
    QVPersonLinks().findLivePersonByGUID = TestFindLivePerson;
}

cLinksScope::~cLinksScope()
{
    QVPersonLinks() = sQVPersonLinks();
    sCurrent = nullptr;
}

void cLinksScope::AddDefinition(cTestDefinition* definition)
{
    mDefinitions.push_back(definition);
}

void cLinksScope::AddLivePerson(uint32_t guid, cTestPerson* person)
{
    mLivePersons[guid] = person;
}

} // namespace nQVMirlTest
