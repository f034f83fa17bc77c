#include "QVCommon/QVPersist/QVPersistSystem.h"

#include "QVCommon/QVCommon/QVAppCommon.h"
#include "QVCommon/QVPersist/QVObjectFileRef.h"
#include "QVCommon/QVPersist/QVPersistDBRecord.h"
#include "QVCommon/QVPersist/QVPersistKeyFilters.h"
#include "QVCommon/QVPersist/QVStringSetResources.h"
#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/JBHash.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"

#include <vector>

namespace {

// The generational strategies' parameter tables and the size the small
// object cache keeps itself to.
constexpr uint32_t kSmallObjectCacheProfile = 1;
constexpr uint32_t kLongTermCacheProfile = 2;
constexpr uint32_t kSmallObjectCacheLimit = 100;

const char kReleaseDataFile[] = "Version.sig";

struct cFactoryRegistration {
    uint32_t classId;
    uint32_t type;
};

// In the order they are registered. Class 0xac870753 is registered though no
// module provides it: its type is left without a factory.
const cFactoryRegistration kFactoryRegistrations[] = {
    {0xaba91de9, 0x54544142}, // interaction tables ('TTAB')
    {0xcc3113e4, 0x2c310f46}, // neighbour genetic data tables
    {0xac870753, 0x8c870733}, // family relationships
    {0xac870757, 0x8c870743}, // family relationship arrays
    {kCLSID_cQVResourceFactoryForIYXSerializable, 0x4f424a44}, // 'OBJD'
    {kCLSID_cQVResourceFactoryForIYXSerializable, 0x42434f4e}, // 'BCON'
    {kCLSID_cQVResourceFactoryForIYXSerializable, 0x43415252}, // 'CARR'
    {kCLSID_cQVResourceFactoryForIYXSerializable, 0x42484156}, // 'BHAV'
    {kCLSID_cQVResourceFactoryForIYXSerializable, 0x54524545}, // 'TREE'
    {kCLSID_cQVResourceFactoryForIYXSerializable, 0x4f424a66}, // 'OBJf'
    {kCLSID_cQVResourceFactoryForIYXSerializable, 0x0c06b721}, // lot catalog
    {kCLSID_cQVResourceFactoryForIYXSerializable, 0xabd0dc63}, // neighbourhood occupant manager
    {kCLSID_cQVResourceFactoryForIYXSerializable, 0xabcb5da4}, // neighbourhood terrain
    {kCLSID_cQVResourceFactoryForIYXSerializable, 0x4e474248}, // 'NGBH'
    {kCLSID_cQVResourceFactoryForIYXSerializable, 0x0bf999e7}, // lot information
    {kCLSID_cQVResourceFactoryForIYXSerializable, 0x6c589723}, // lot information, second type
    {kCLSID_cQVResourceFactoryForIYXSerializable, 0xcc2a6a34}, // neighbour manager
    {kCLSID_cQVResourceFactoryForIYXSerializable, 0xaace2efb}, // neighbour
    {kCLSID_cQVResourceFactoryForIYXSerializable, 0x46414d49}, // 'FAMI'
    {kCLSID_cQVResourceFactoryForIYXSerializable, 0x46414d68}, // 'FAMh'
    {kCLSID_cQVResourceFactoryForIYXSerializable, 0xcc8a6a69}, // neighbourhood manager
    {kCLSID_cQVResourceFactoryForIYXSerializable, 0xac8a7a2e}, // neighbourhood information
    {kCLSID_cQVResourceFactoryForIYXSerializable, 0x54415454}, // 'TATT'
    {kCLSID_cQVResourceFactoryForIYXSerializable, 0xac506764}, // resource key lists
    {kCLSID_cQVResourceFactoryForIYXSerializable, 0x53494d49}, // 'SIMI'
    {kCLSID_cQVResourceFactoryStringSet, 0x53545223},          // 'STR#'
    {kCLSID_cQVResourceFactoryStringSet, 0x43545353},          // 'CTSS'
    {kCLSID_cQVResourceFactoryStringSet, 0x54544173},          // 'TTAs'
    {kCLSID_cQVResourceFactoryForIYXSerializable, 0xcd8b6498}, // lot imposter descriptions
    {kCLSID_cQVResourceFactoryForIYXSerializable, 0x2db5c0f4}, // neighbour data exchange contexts
    {kCLSID_cQVResourceFactoryForIYXSerializable, 0x6db6f410}, // family data exchange contexts
    {kCLSID_cQVResourceFactoryForIYXSerializable, 0x6e9c59cf}, // neighbourhood data exchange contexts
    {kCLSID_cQVResourceFactoryForIYXSerializable, 0x104f6a6e}, // business information
    {kCLSID_cQVResourceFactoryForIYXSerializable, 0x3053cf74}, // data tables
    {kCLSID_cQVResourceFactoryForIYXSerializable, 0xb21be28b}, // weather information
    {kCLSID_cQVResourceFactoryStringSet, 0x46414d73},          // 'FAMs'
};

// Entered at Init, in this order, each with the hash of its name.
const char* const kNamedGroups[] = {
    "uitext", "build", "live", "lumo", "elumo", "credits", "neighborhood", "options",
    "Tutorial", "lumo_shared", "musictitles", "behavior", "global", "eptext", "PetGlobals",
};

// A group name as the table keeps it: cut at its first '.', lower-cased
// the way the name hash lower-cases.
std::string GroupKey(const char* name)
{
    std::string key;
    for (const char* character = name ? name : ""; *character != '\0' && *character != '.'; ++character) {
        const char byte = *character;
        key.push_back(byte >= 'A' && byte <= 'Z' ? char(byte - 'A' + 'a') : byte);
    }
    return key;
}

template <class T>
cJBAutoRefCount<T> CreateByClass(uint32_t classId, uint32_t iid)
{
    cJBAutoRefCount<T> object;
    cIYXCOM* const registry = YXCOM();
    void* answer = nullptr;
    if (registry && registry->GetClassObject(classId, iid, &answer) && answer) {
        object = static_cast<T*>(answer);
        static_cast<T*>(answer)->Release();
    }
    return object;
}

} // namespace

cQVPersistSystem::cQVPersistSystem(nPlatform::Clock* clock)
    : mFlushStopwatch(cJBStopwatch::kMilliseconds, clock), mOwnerThread(std::this_thread::get_id())
{
}

cQVPersistSystem::~cQVPersistSystem()
{
    if (mBackgroundThread) {
        WaitForBackgroundOpen();
        mBackgroundThread->Release();
        mBackgroundThread = nullptr;
    }
}

// ---- The service -------------------------------------------------------------------------------------

bool cQVPersistSystem::Init()
{
    cYXPersistResourceManager::Init();
    ReadCommandLine();
    CreateCacheStrategies();
    FindReleaseData();
    RegisterResourceFactories();
    CreateStringFactories();
    InitObjectFileCache();
    CreateSpeculativeLoader();
    if (cIYXFrameWork* const frameWork = YXFrameWork()) {
        frameWork->AddSystemService(static_cast<cIYXSystemService*>(this));
        frameWork->AddHook(static_cast<cIYXFrameWorkHooks*>(this));
    }
    mFlushInterval = 0;
    mFlushStopwatch.Reset();
    mFlushStopwatch.Start();
    EnterNamedGroups();
    return true;
}

bool cQVPersistSystem::ReadCommandLine()
{
    if (cIYXFrameWork* const frameWork = YXFrameWork()) {
        frameWork->CommandLine();
    }
    return true;
}

void cQVPersistSystem::CreateCacheStrategies()
{
    mGeneralCache = new cQVPersistCacheStrategyGenerational();
    AddCacheStrategy(mGeneralCache);

    auto* const longTerm = new cQVPersistCacheStrategyGenerational();
    mLongTermCache = longTerm;
    longTerm->SelectParameterTable(kLongTermCacheProfile);
    longTerm->SetKeyFilter(new cQVPersistLongTermObjectKeyFilter());
    AddCacheStrategy(mLongTermCache);

    auto* const smallObjects = new cQVPersistCacheStrategyGenerational();
    mSmallObjectCache = smallObjects;
    smallObjects->SetKeyFilter(new cQVPersistSmallObjectKeyFilter());
    smallObjects->SetTargetSize(kSmallObjectCacheLimit);
    smallObjects->SelectParameterTable(kSmallObjectCacheProfile);
    AddCacheStrategy(mSmallObjectCache);

    mPersonCache = new cYXPersistCacheStrategyBasic();
    mPersonCache->SetKeyFilter(new cQVPersistMirlKeyFilter());
    AddCacheStrategy(mPersonCache);
}

void cQVPersistSystem::RemoveCacheStrategies()
{
    for (cJBAutoRefCount<cIYXPersistCacheStrategy>* const cache :
         {&mGeneralCache, &mLongTermCache, &mSmallObjectCache, &mPersonCache}) {
        if (*cache) {
            RemoveCacheStrategy(*cache);
            (*cache)->Shutdown();
            *cache = nullptr;
        }
    }
}

void cQVPersistSystem::FindReleaseData()
{
    std::vector<cJBString> folders;
    QVGetDirectoryList(kQVDirSys, folders);
    for (cJBString& folder : folders) {
        cJBFile::NormalizeDirectoryPath(folder, '/');
        folder.Append(kReleaseDataFile);
        if (cJBFile::Exists(folder)) {
            SetNewSegmentStorageKind(1);
            mReleaseDataFound = true;
            return;
        }
    }
}

void cQVPersistSystem::RegisterResourceFactories()
{
    for (const cFactoryRegistration& registration : kFactoryRegistrations) {
        RegisterFactory(registration.classId, registration.type, nullptr);
    }
}

void cQVPersistSystem::CreateStringFactories()
{
    const cJBAutoRefCount<cIQVPersistResourceFactory> strings =
        CreateByClass<cIQVPersistResourceFactory>(kCLSID_cQVResourceFactoryString, kIID_cIQVPersistResourceFactory);
    if (strings) {
        RegisterFactory(kCLSID_cQVResourceFactoryString, kQVResourceTypeString, strings);
    }
    const cJBAutoRefCount<cIQVPersistResourceFactory> descriptions = CreateByClass<cIQVPersistResourceFactory>(
        kCLSID_cQVResourceFactoryStringDescription, kIID_cIQVPersistResourceFactory);
    if (descriptions) {
        RegisterFactory(kCLSID_cQVResourceFactoryStringDescription, kQVResourceTypeStringDescription, descriptions);
    }
    const cJBLock lock(&mFactoryLock);
    mStringFactory = strings;
    mStringDescriptionFactory = descriptions;
}

void cQVPersistSystem::CreateSpeculativeLoader()
{
    mSpeculativeLoader = CreateByClass<cIQVPersistSpeculativeLoader>(kCLSID_cQVPersistSpeculativeLoader,
                                                                      kIID_cIQVPersistSpeculativeLoader);
    if (mSpeculativeLoader) {
        mSpeculativeLoader->Start();
    }
}

void cQVPersistSystem::StopSpeculativeLoader()
{
    if (mSpeculativeLoader) {
        mSpeculativeLoader->Stop();
        mSpeculativeLoader = nullptr;
    }
}

void cQVPersistSystem::EnterNamedGroups()
{
    for (const char* const name : kNamedGroups) {
        EnterGroupName(name, HashGroupName(name), true);
    }
}

bool cQVPersistSystem::Shutdown()
{
    WriteGroupCache();
    WriteAttributeCaches();
    ShutdownProfilers();
    mFlushStopwatch.Stop();
    ClearPersistContexts();
    StopSpeculativeLoader();
    RemoveCacheStrategies();
    ShutdownObjectFileCache();
    {
        const cJBLock lock(&mFactoryLock);
        mStringFactory = nullptr;
        mStringDescriptionFactory = nullptr;
    }
    if (mBackgroundThread) {
        // The opener may hold the segment lock: it is let finish, never cut
        // short, or the manager's shutdown below would wait for that lock
        // for ever.
        WaitForBackgroundOpen();
        mBackgroundThread->Release();
        mBackgroundThread = nullptr;
    }
    if (cIYXFrameWork* const frameWork = YXFrameWork()) {
        frameWork->RemoveHook(static_cast<cIYXFrameWorkHooks*>(this));
    }
    const bool shutDown = cYXPersistResourceManager::Shutdown();
    const cJBLock lock(&mSegmentLock);
    ClearGroupIndex();
    mSegmentsByPath.clear();
    mRegisteredSegments.clear();
    mSetAsideSegments.clear();
    mKnownSegmentPaths.clear();
    mExcludedFolders.clear();
    return shutDown;
}

bool cQVPersistSystem::OnTick(uint32_t tickCount)
{
    if (mSpeculativeLoader) {
        mSpeculativeLoader->Update();
    }
    WriteAttributeCaches();
    FlushCacheDBSegment();
    if (mFlushInterval != 0 && mFlushStopwatch.GetElapsed() > mFlushInterval) {
        FlushDBSegments();
        mFlushStopwatch.Restart();
    }
    return cYXPersistResourceManager::OnTick(tickCount);
}

int32_t cQVPersistSystem::GetServicePriority()
{
    return kServicePriority_cQVPersistSystem;
}

// ---- The resource manager ----------------------------------------------------------------------------

bool cQVPersistSystem::IsStringType(uint32_t type)
{
    return type == kQVResourceTypeString || type == kQVResourceTypeStringDescription;
}

cJBAutoRefCount<cIQVPersistResourceFactory> cQVPersistSystem::StringFactoryFor(uint32_t type)
{
    const cJBLock lock(&mFactoryLock);
    if (type == kQVResourceTypeString) {
        return mStringFactory;
    }
    if (type == kQVResourceTypeStringDescription) {
        return mStringDescriptionFactory;
    }
    return cJBAutoRefCount<cIQVPersistResourceFactory>();
}

bool cQVPersistSystem::GetResource(const cYXPersistResourceKey& key, uint32_t iid, void** out, uint32_t param1,
                                   uint32_t param2)
{
    if (IsStringType(key.mType)) {
        const cJBAutoRefCount<cIQVPersistResourceFactory> factory = StringFactoryFor(key.mType);
        return factory && factory->GetResource(key, iid, out, param1, param2);
    }
    return cYXPersistResourceManager::GetResource(key, iid, out, param1, param2);
}

bool cQVPersistSystem::GetResource(const cYXPersistResourceKey& key, uint32_t iid, void** out, uint32_t param1,
                                   uint32_t param2, cIYXPersistDBSegment* segment)
{
    if (IsStringType(key.mType)) {
        return GetResource(key, iid, out, param1, param2);
    }
    return cYXPersistResourceManager::GetResource(key, iid, out, param1, param2, segment);
}

bool cQVPersistSystem::GetResourceAny(const cYXPersistResourceKey& key, uint32_t iid, void** out, uint32_t param1,
                                      uint32_t param2)
{
    if (IsStringType(key.mType)) {
        return GetResource(key, iid, out, param1, param2);
    }
    return cYXPersistResourceManager::GetResourceAny(key, iid, out, param1, param2);
}

// ---- The framework hooks ---------------------------------------------------------------------------

bool cQVPersistSystem::PreFrameWorkInit()
{
    return true;
}

bool cQVPersistSystem::PreAppInit()
{
    return true;
}

bool cQVPersistSystem::PostAppInit()
{
    return true;
}

bool cQVPersistSystem::PreAppShutdown()
{
    WaitForBackgroundOpen();
    FlushDBSegments();
    StopSpeculativeLoader();
    PurgeCaches();
    RemoveCacheStrategies();
    return true;
}

bool cQVPersistSystem::PostAppShutdown()
{
    return true;
}

bool cQVPersistSystem::PostSystemServiceShutdown()
{
    return true;
}

bool cQVPersistSystem::AbortiveQuit()
{
    return true;
}

bool cQVPersistSystem::ReservedHook()
{
    return true;
}

// ---- Group names -------------------------------------------------------------------------------------

uint32_t cQVPersistSystem::HashGroupName(const char* name)
{
    return kQVNamedGroupBits | JBHashStringCRC24(GroupKey(name).c_str(), true);
}

uint32_t cQVPersistSystem::GetGroupIDFromName(const cIYXString& name)
{
    return GetGroupIDFromName(name.ToChar());
}

uint32_t cQVPersistSystem::GetGroupIDFromName(const char* name)
{
    std::string key = GroupKey(name);
    const cJBLock lock(&mGroupNameLock);
    const auto found = mGroupNames.find(key);
    if (found != mGroupNames.end()) {
        return found->second;
    }
    const uint32_t groupID = kQVDynamicGroupBits | mNextDynamicGroup++;
    mGroupNames.emplace(std::move(key), groupID);
    return groupID;
}

void cQVPersistSystem::EnterGroupName(const char* name, uint32_t groupID, bool replace)
{
    std::string key = GroupKey(name);
    const cJBLock lock(&mGroupNameLock);
    if (replace) {
        mGroupNames[key] = groupID;
    } else {
        mGroupNames.emplace(std::move(key), groupID);
    }
}

uint32_t cQVPersistSystem::GetGroupIDForSegment(cIYXPersistDBSegment* segment)
{
    if (!segment) {
        return 0;
    }
    cJBString path;
    segment->GetPath(path);
    cJBString name;
    cJBFile::GetFileName(path, name, false);
    return HashGroupName(name.ToChar());
}

// ---- Small operations of the service itself ----------------------------------------------------------

cIYXPersistResourceManager* cQVPersistSystem::GetResourceManager()
{
    return this;
}

void cQVPersistSystem::Reserved() {}

void cQVPersistSystem::SetNewSegmentStorageKind(int32_t storageKind)
{
    mNewSegmentStorageKind = storageKind;
}

bool cQVPersistSystem::IsReleaseData()
{
    return mReleaseDataFound;
}

void cQVPersistSystem::SetFlushInterval(uint32_t milliseconds)
{
    mFlushInterval = milliseconds;
}

uint32_t cQVPersistSystem::GetFlushInterval()
{
    return mFlushInterval;
}

void cQVPersistSystem::DisableRecordShadowing() {}

// ---- The speculative loader ----------------------------------------------------------------------------

bool cQVPersistSystem::RequestSpeculativeLoad(const cYXPersistResourceKey& key, uint32_t priority,
                                              uint32_t lifetime, bool keep, bool loadDependencies)
{
    // The hand-over lifetime is always the lifetime.
    return !mSpeculativeLoader ||
           mSpeculativeLoader->Request(key, keep, loadDependencies, priority, lifetime, lifetime);
}

bool cQVPersistSystem::GetResourceSpeculative(const cYXPersistResourceKey& key, uint32_t iid, void** out,
                                              bool* outWasPrefetched)
{
    if (mSpeculativeLoader) {
        return mSpeculativeLoader->GetResource(key, iid, out, 0, 0, outWasPrefetched);
    }
    if (outWasPrefetched) {
        *outWasPrefetched = false;
    }
    return GetResourceAny(key, iid, out, 0, 0);
}

bool cQVPersistSystem::IsSpeculativeLoadKnown(const cYXPersistResourceKey& key)
{
    return mSpeculativeLoader && mSpeculativeLoader->IsKnown(key);
}

bool cQVPersistSystem::IsSpeculativeLoadInFlight(const cYXPersistResourceKey& key)
{
    return mSpeculativeLoader && mSpeculativeLoader->IsInFlight(key);
}

void cQVPersistSystem::ClearSpeculativeLoads()
{
    if (mSpeculativeLoader) {
        mSpeculativeLoader->Clear();
    }
}

void cQVPersistSystem::WaitForBackgroundOpen()
{
    if (mBackgroundThread && mBackgroundThread->IsRunning()) {
        mBackgroundThread->Join(0);
    }
}

// ---- The accessor ----------------------------------------------------------------------------------------

cIQVPersistSystem* QVPersistSystem()
{
    return YXCachedService<cIQVPersistSystem, kServiceID_cYXPersistResourceManager, kIID_cIQVPersistSystem>();
}
