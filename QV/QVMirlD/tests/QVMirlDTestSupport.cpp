#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"

#include "QV/QVMirlD/QVMirlModule.h"
#include "QV/QVMirlD/QVNeighbor.h"
#include "QVCommon/QVCommon/QVGlobals.h"
#include "YXFrame/Dranny/PropertySets/YXPropertyManager.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"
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

bool cTestPersistSystem::GetResource(const cYXPersistResourceKey& key, uint32_t iid, void** out, uint32_t param1,
                                     uint32_t param2)
{
    const auto served = mServed.find(key);
    if (served != mServed.end()) {
        return out && served->second && served->second->QueryInterface(iid, out);
    }
    return cQVPersistSystem::GetResource(key, iid, out, param1, param2);
}

uint32_t cTestPersistSystem::GetKeysOfGroupAndType(tYXPersistResourceKeyList& out, uint32_t groupID, uint32_t type)
{
    for (const auto& served : mServed) {
        if (served.first.mGroup == groupID && served.first.mType == type) {
            out.push_back(served.first);
        }
    }
    return cQVPersistSystem::GetKeysOfGroupAndType(out, groupID, type);
}

uint32_t cTestPersistSystem::GetResourceKeysByType(tYXPersistResourceKeyList* keys, uint32_t type)
{
    tYXPersistResourceKeyList found;
    for (const auto& served : mServed) {
        if (served.first.mType == type) {
            found.push_back(served.first);
        }
    }
    if (mSegment) {
        tYXPersistResourceKeyList stored;
        mSegment->GetResourceKeyList(&stored, nullptr);
        for (const cYXPersistResourceKey& key : stored) {
            if (key.mType == type) {
                found.push_back(key);
            }
        }
    }
    tYXPersistResourceKeyList registered;
    cQVPersistSystem::GetResourceKeysByType(&registered, type);
    found.insert(found.end(), registered.begin(), registered.end());
    if (keys) {
        keys->insert(keys->end(), found.begin(), found.end());
    }
    return static_cast<uint32_t>(found.size());
}

bool cTestPersistSystem::SaveResourceToSegment(cIYXPersistResource* resource, cIYXPersistDBSegment*)
{
    mSaved.push_back(resource->GetKey());
    return mSaveResult;
}

bool cTestPersistSystem::RemoveCachedResource(const cYXPersistResourceKey& key)
{
    mForgotten.push_back(key);
    return true;
}

void cTestPersistSystem::AppendGroupSegments(uint32_t groupID, tQVPersistSegmentList& out)
{
    for (const cJBAutoRefCount<cIYXPersistDBSegment>& segment : mGroupSegments[groupID]) {
        out.push_back(segment);
    }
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
    system->mServed.clear();
    system->mSaved.clear();
    system->mSaveResult = true;
    system->mForgotten.clear();
    system->mGroupSegments.clear();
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

bool cTestPerson::RunFunctionByName(const char* name, int16_t parameter, int16_t& temp0)
{
    mFunctionRuns.emplace_back(name, parameter);
    const auto found = mFunctions.find(name);
    if (found == mFunctions.end()) {
        return false;
    }
    temp0 = found->second;
    return true;
}

bool cTestPerson::RunPrivateTree(uint16_t treeId, const std::vector<int16_t>& arguments)
{
    mTreeRuns.emplace_back(treeId, arguments);
    return true;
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

// ---- The game's services ---------------------------------------------------------------------------

bool cTestGameState::GetCurrentLotFamilyID(int32_t& familyId)
{
    familyId = mLotFamily;
    return mHasLot;
}

cIQVNeighbor* cTestNeighborManager::FindNeighbor(int16_t neighborId, bool)
{
    const auto found = mNeighbors.find(neighborId);
    return found == mNeighbors.end() ? nullptr : static_cast<cIQVNeighbor*>(found->second);
}

cIQVNeighbor* cTestNeighborManager::FindNeighborByGUID(uint32_t guid)
{
    for (const auto& entry : mNeighbors) {
        if (entry.second->GetGUID() == guid) {
            return entry.second;
        }
    }
    return nullptr;
}

void cTestNeighborManager::CollectFamilyFriends(cIQVFamily& family)
{
    ++mCollections;
    family.ClearFriends();
    for (const uint32_t guid : mFriends) {
        family.AddFriend(guid);
    }
}

cIQVFamily* cTestFamilyManager::GetFamily(int32_t familyId)
{
    const auto found = mFamilies.find(familyId);
    return found == mFamilies.end() ? nullptr : static_cast<cIQVFamily*>(found->second);
}

cIQVFamily* cTestFamilyManager::FindFamilyOnLot(int32_t lotId)
{
    for (const auto& entry : mFamilies) {
        if (entry.second && entry.second->GetHomeLot() == lotId) {
            return entry.second;
        }
    }
    return nullptr;
}

void cTestFamilyManager::GetFamilyIDs(std::vector<int16_t>& out)
{
    for (const auto& entry : mFamilies) {
        out.push_back(static_cast<int16_t>(entry.first));
    }
}

bool cTestNeighborhood::GetLotValue(int32_t lotId, int32_t& value)
{
    const auto found = mLotValues.find(lotId);
    if (found == mLotValues.end()) {
        return false;
    }
    value = found->second;
    return true;
}

cIQVObject* cTestObjectModule::GetObjectByID(int16_t objectId)
{
    for (const cJBAutoRefCount<cTestPerson>& object : mObjects) {
        if (object->GetObjectID() == objectId) {
            return object;
        }
    }
    return nullptr;
}

void cTestObjectModule::GetObjects(std::vector<cIQVObject*>& out)
{
    for (const cJBAutoRefCount<cTestPerson>& object : mObjects) {
        out.push_back(object);
    }
}

void cTestObjectModule::GetPersons(std::vector<cIQVPerson*>& out)
{
    for (const cJBAutoRefCount<cTestPerson>& person : mPersons) {
        out.push_back(person);
    }
}

cIQVInteraction* cTestPerson::GetCurrentInteraction()
{
    return mCurrent;
}

cIQVInteraction* cTestPerson::GetNextInteraction()
{
    return mNext;
}

int32_t cTestPerson::GetQueueCount(int32_t queue)
{
    return queue == 0 || queue == 1 ? static_cast<int32_t>(mQueues[queue].size()) : 0;
}

cIQVInteraction* cTestPerson::GetQueuedInteraction(int32_t queue, int32_t index)
{
    if (index < 0 || index >= GetQueueCount(queue)) {
        return nullptr;
    }
    return mQueues[queue][index];
}

void cTestPerson::RemoveInteraction(int32_t uniqueId)
{
    for (auto& queue : mQueues) {
        for (auto held = queue.begin(); held != queue.end(); ++held) {
            if ((*held)->GetUniqueID() == uniqueId) {
                queue.erase(held);
                return;
            }
        }
    }
}

cTestSimulationSystem::cTestSimulationSystem() : cJBUnknownT(kServiceID_cIQVMirlSystem, 0) {}

bool cTestSimulationSystem::GetTuningValue(int32_t id, int32_t* out)
{
    const auto found = mTuning.find(id);
    int32_t bits = 0;
    if (found != mTuning.end()) {
        std::memcpy(&bits, &found->second, sizeof(bits));
    }
    if (out) {
        *out = bits;
    }
    return found != mTuning.end();
}

int32_t cTestSimulationSystem::GetKindOfTree(int16_t id)
{
    if (id >= 256 && id <= 4095) {
        return 1;
    }
    if (id >= 4096 && id <= 8191) {
        return 2;
    }
    return id >= 8192 && id <= 10000 ? 3 : 0;
}

int16_t cTestSimulationSystem::GetFirstIdOfKind(int32_t kind)
{
    return kind == 1 ? 256 : kind == 2 ? 4096 : kind == 3 ? 8192 : 0;
}

bool cTestSimulationSystem::GetBehaviorResource(const cYXPersistResourceKey& key, uint32_t iid, void** out)
{
    const auto found = mResources.find(key);
    return found != mResources.end() && found->second->QueryInterface(iid, out);
}

std::vector<cJBAutoRefCount<cTestStringSet>> cTestStringSet::sMade;

int32_t cTestStringSet::Save()
{
    ++mSaves;
    return mSaveResult;
}

void cTestStringSet::Put(int32_t index, int32_t language, const char* text)
{
    SetString(cJBString(text), index, language);
}

std::string cTestStringSet::Text(int32_t index, int32_t language)
{
    cJBString text;
    GetString(&text, index, language);
    return std::string(text.ToChar(), text.Strlen());
}

namespace {

constexpr uint32_t kTestGameStateClass = 0x0bea1c24;

cTestGameState* TestGameStateInstance()
{
    static cTestGameState* const state = [] {
        auto* const made = new cTestGameState();
        made->AddRef();
        return made;
    }();
    return state;
}

cIYXUnknown* NewTestGameState()
{
    cTestGameState* const state = TestGameStateInstance();
    state->AddRef();
    return static_cast<cIQVGameStateController*>(state);
}

cIYXUnknown* NewTestStringSet()
{
    cTestStringSet* const set = new cTestStringSet();
    cTestStringSet::sMade.emplace_back(set);
    return static_cast<cIQVStringSet*>(set);
}

} // namespace

cTestSimulationSystem& TestSimulationSystem()
{
    static cTestSimulationSystem* const system = [] {
        TestPersistSystem();
        auto* const made = new cTestSimulationSystem();
        made->AddRef();
        YXFrameWork()->AddSystemService(made);
        return made;
    }();
    return *system;
}

sTestGame& TestGame()
{
    static sTestGame* const game = [] {
        TestPersistSystem();
        cIYXFrameWork* const frameWork = YXFrameWork();
        // The controller and the string set belong to other modules'
        // directors; the doubles stand in for them there.
        YXRootCOMDirector()->AddDirector(QVAppFWCOMDirector());
        YXRootCOMDirector()->AddDirector(QVPersistCOMDirector());
        QVAppFWCOMDirector()->BindCls(kTestGameStateClass, NewTestGameState);
        QVPersistCOMDirector()->BindCls(kCLSID_cQVStringSet, NewTestStringSet);
        auto* const made = new sTestGame();
        auto* const globals = new cQVGlobals();
        globals->AddRef();
        globals->Init();
        frameWork->AddSystemService(globals);
        made->globals = globals;
        made->properties = new cYXPropertyManager();
        made->properties->AddRef();
        frameWork->AddSystemService(made->properties);
        made->simulation = &TestSimulationSystem();
        return made;
    }();
    TestPersistSystem();
    cTestGameState* const state = TestGameStateInstance();
    state->mState = 0;
    state->mHasLot = false;
    state->mLotFamily = 0;
    state->mGroup = 0;
    state->mCurrentFamily = 0;
    state->mCurrentInfo = nullptr;
    game->state = state;
    game->simulator = new cTestSimulator();
    game->neighbors = new cTestNeighborManager();
    game->families = new cTestFamilyManager();
    game->neighborhood = new cTestNeighborhood();
    game->objects = new cTestObjectModule();
    game->globals->SetSimulator(game->simulator);
    game->globals->SetNeighborManager(static_cast<cIQVNeighborManager*>(game->neighbors));
    game->globals->SetFamilyManager(static_cast<cIQVFamilyManager*>(game->families));
    game->globals->SetNeighborhood(static_cast<cIQVNeighborhoodLots*>(game->neighborhood));
    game->globals->SetObjectModule(static_cast<cIQVObjectModule*>(game->objects));
    game->properties->RemoveAllProperties();
    game->simulation->mResources.clear();
    cTestStringSet::sMade.clear();
    return *game;
}

void SetProperty(sTestGame& game, const char* name, uint32_t value)
{
    game.properties->SetProperty(ibasic_string(name), AnyUint32(value));
}

} // namespace nQVMirlTest
