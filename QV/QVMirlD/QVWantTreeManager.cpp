// The want tree manager: the want data's packages and folders, the
// resource factory of want and goal definitions, loading and reloading.

#include "QV/QVMirlD/QVWantTreeManager.h"

#include "QV/QVMirlD/QVFamilyServices.h"
#include "QV/QVMirlD/QVPersonServices.h"
#include "QVCommon/QVCommon/QVAppCommon.h"
#include "QVCommon/QVCommon/QVGlobals.h"
#include "YXFrame/Dranny/Base/YXPersistDBRecord.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySetSerializer.h"
#include "YXFrame/Persist/YXDBSegmentDirectoryFiles.h"
#include "YXFrame/Persist/YXPersistDBPFSegment.h"
#include "YXFrame/Persist/YXPersistDirectoryWatcher.h"
#include "mac/include/Win32Files.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace {

constexpr uint32_t kWantManagerWantsFolder = 0x4dd1e035;
constexpr uint32_t kWantManagerDefinitionsFolder = 0x0d7eb18b;
constexpr uint32_t kWantManagerTreesFolder = 0x0d7ebaf1;
constexpr uint32_t kWantManagerGoalsFolder = 0x0beeffff;
constexpr uint32_t kWantManagerDefinitionsGroup = 0x4dd1cdc1;
constexpr uint32_t kWantManagerTreesGroup = 0x4dd1cdc4;
constexpr uint32_t kWantManagerGoalsGroup = 0x4dd1cdc7;

// The first path of a folder of the game's directory registry; empty
// without one.
std::string WantManagerFirstPath(uint32_t folderId)
{
    std::vector<cJBString> paths;
    if (!QVGetDirectoryList(folderId, paths) || paths.empty()) {
        return std::string();
    }
    return std::string(paths.front().ToChar(), paths.front().Strlen());
}

bool WantManagerExists(const std::string& path, bool folder)
{
    struct ::stat info = {};
    if (path.empty() || nCRT::stat(path.c_str(), &info) != 0) {
        return false;
    }
    return folder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode);
}

// The whole of a record or a file as text.
bool WantManagerRecordText(cIYXPersistDBRecord& record, std::string& out)
{
    const uint32_t size = record.GetSize();
    out.assign(size, '\0');
    return record.SeekAbsolute(0) && (size == 0 || record.ReadBytes(&out[0], size));
}

void WantManagerSend(uint32_t type)
{
    cIYXMessageServer2* const server = YXMessageServer2();
    void* made = nullptr;
    if (!server || !server->CreateMessage(kCLSID_cJBMessage2Standard, kIID_cIYXMessage2Standard, &made) || !made) {
        return;
    }
    const cJBAutoRefCount<cIYXMessage2Standard> message(static_cast<cIYXMessage2Standard*>(made));
    message->Release();
    message->SetType(type);
    server->MessagePost(message, false);
}

// The definition's property-set face: a want or a goal by the record type.
template <class tDefinition>
tDefinition* WantManagerFace(cIYXPersistResource* resource, uint32_t iid)
{
    void* face = nullptr;
    if (!resource || !resource->QueryInterface(iid, &face) || !face) {
        return nullptr;
    }
    tDefinition* const definition = static_cast<tDefinition*>(face);
    // The caller holds the resource.
    definition->Release();
    return definition;
}

} // namespace

cQVWantTreeManager::cQVWantTreeManager() = default;

cQVWantTreeManager::~cQVWantTreeManager()
{
    Shutdown();
}

// ---- Loading ---------------------------------------------------------------------------------

bool cQVWantTreeManager::Init()
{
    if (mInitialised) {
        return true;
    }
    mInitialised = true;
    cIYXPersistResourceManager* const resources = YXPersistResourceManager();
    if (!resources) {
        return false;
    }
    resources->RegisterFactory(kCLSID_cQVWantTreeManagerFactory, kQVWantDefinitionType,
                               static_cast<cIYXPersistResourceFactory*>(this));
    resources->RegisterFactory(kCLSID_cQVWantTreeManagerFactory, kQVGoalDefinitionType,
                               static_cast<cIYXPersistResourceFactory*>(this));
    OpenSource("Wants.package", kWantManagerDefinitionsFolder, kWantManagerDefinitionsGroup, kQVWantDefinitionType,
               mWantSegments, mWantWatchers);
    OpenSource("WantTrees.package", kWantManagerTreesFolder, kWantManagerTreesGroup, kQVWantTreeType, mTreeSegments,
               mTreeWatchers);
    OpenSource("Goals.package", kWantManagerGoalsFolder, kWantManagerGoalsGroup, kQVGoalDefinitionType,
               mGoalSegments, mGoalWatchers);
    LoadWantDefinitions();
    LoadTrees();
    LoadGoalDefinitions();
    if (cIYXMessageServer2* const server = YXMessageServer2()) {
        server->AddNotification(static_cast<cIYXMessageTarget2*>(this), kMsgQVWantReload);
    }
    return true;
}

void cQVWantTreeManager::OpenSource(const char* packageName, uint32_t folderId, uint32_t group, uint32_t type,
                                    tSegments& segments, tWatchers& watchers)
{
    cIYXPersistResourceManager* const resources = YXPersistResourceManager();
    const std::string packagePath = WantManagerFirstPath(kWantManagerWantsFolder) + packageName;
    if (WantManagerExists(packagePath, false)) {
        const cJBAutoRefCount<cYXDBSegmentPackedFile> package(new cYXDBSegmentPackedFile());
        package->Init();
        package->SetPath(cJBString(packagePath.c_str()));
        if (package->Open(true, false)) {
            cIYXPersistDBSegment* const segment = package->AsDBSegment();
            resources->RegisterDBSegment(segment);
            segments.push_back(segment);
        }
    }
    const std::string folderPath = WantManagerFirstPath(folderId);
    if (!WantManagerExists(folderPath, true)) {
        return;
    }
    const cJBAutoRefCount<cYXDBSegmentDirectoryFiles> folder(new cYXDBSegmentDirectoryFiles());
    folder->Init();
    folder->SetPath(cJBString(folderPath.c_str()));
    folder->SetDefaultGroup(group);
    folder->AddExtensionMapping(type, cJBString("xml"));
    if (folder->Open(true, false)) {
        cIYXPersistDBSegment* const segment = folder->AsIYXPersistDBSegment();
        resources->RegisterDBSegment(segment);
        segments.push_back(segment);
    }
    std::vector<cJBString> paths;
    QVGetDirectoryList(folderId, paths);
    for (const cJBString& path : paths) {
        const cJBAutoRefCount<cYXPersistDirectoryWatcher> watcher(new cYXPersistDirectoryWatcher());
        watcher->Init();
        watcher->SetTarget(static_cast<cIYXMessageTarget2*>(this));
        watcher->SetPath(path.ToChar(), 0, 0);
        watcher->StartWatching();
        watchers.push_back(static_cast<cIYXPersistDirectoryWatcher*>(watcher));
    }
}

void cQVWantTreeManager::LoadWantDefinitions()
{
    cIYXPersistResourceManager* const resources = YXPersistResourceManager();
    tYXPersistResourceKeyList keys;
    resources->GetResourceKeysByType(&keys, kQVWantDefinitionType);
    for (const cYXPersistResourceKey& key : keys) {
        cIQVWantDefinition* definition = nullptr;
        if (resources->GetResource(key, kIID_cIQVWantDefinition, reinterpret_cast<void**>(&definition), 0, 0) &&
            definition) {
            mWantDefinitions[definition->GetID()] = definition;
            definition->Release();
        }
    }
}

void cQVWantTreeManager::LoadGoalDefinitions()
{
    cIYXPersistResourceManager* const resources = YXPersistResourceManager();
    tYXPersistResourceKeyList keys;
    resources->GetResourceKeysByType(&keys, kQVGoalDefinitionType);
    for (const cYXPersistResourceKey& key : keys) {
        cIQVGoalDefinition* definition = nullptr;
        if (resources->GetResource(key, kIID_cIQVGoalDefinition, reinterpret_cast<void**>(&definition), 0, 0) &&
            definition) {
            mGoalDefinitions[definition->GetID()] = definition;
            definition->Release();
        }
    }
}

void cQVWantTreeManager::LoadTrees()
{
    cIYXPersistResourceManager* const resources = YXPersistResourceManager();
    tYXPersistResourceKeyList keys;
    resources->GetResourceKeysByType(&keys, kQVWantTreeType);
    for (const cYXPersistResourceKey& key : keys) {
        cIYXPersistDBRecord* record = nullptr;
        if (!resources->OpenDBRecord(key, &record, false) || !record) {
            continue;
        }
        std::string text;
        if (WantManagerRecordText(*record, text)) {
            QVLoadWantTreeDocument(text.data(), text.size(), mTrees);
        }
        resources->CloseDBRecord(key, record);
    }
}

bool cQVWantTreeManager::Shutdown()
{
    if (!mInitialised) {
        return true;
    }
    mInitialised = false;
    if (cIYXMessageServer2* const server = YXMessageServer2()) {
        server->RemoveNotification(static_cast<cIYXMessageTarget2*>(this), kMsgQVWantReload);
    }
    cIYXPersistResourceManager* const resources = YXPersistResourceManager();
    if (!resources) {
        return false;
    }
    resources->UnregisterFactory(kCLSID_cQVWantTreeManagerFactory);
    for (tSegments* const segments : {&mWantSegments, &mTreeSegments, &mGoalSegments}) {
        for (const cJBAutoRefCount<cIYXPersistDBSegment>& segment : *segments) {
            resources->UnregisterDBSegment(segment);
            segment->Close();
        }
        segments->clear();
    }
    mTrees.ClearAll();
    mWantDefinitions.clear();
    mGoalDefinitions.clear();
    for (tWatchers* const watchers : {&mWantWatchers, &mTreeWatchers, &mGoalWatchers}) {
        for (const cJBAutoRefCount<cIYXPersistDirectoryWatcher>& watcher : *watchers) {
            watcher->StopWatching();
            watcher->Shutdown();
        }
        watchers->clear();
    }
    return true;
}

bool cQVWantTreeManager::Reload()
{
    if (cIQVWantSimulator* const simulator = QVWantSimulator()) {
        simulator->FlushUpdates();
    }
    Shutdown();
    return Init();
}

// ---- Lookups -------------------------------------------------------------------------------

cIQVWantDefinition* cQVWantTreeManager::FindWantDefinition(uint32_t wantId)
{
    const auto found = mWantDefinitions.find(wantId);
    return found == mWantDefinitions.end() ? nullptr : static_cast<cIQVWantDefinition*>(found->second);
}

cIQVGoalDefinition* cQVWantTreeManager::FindGoalDefinition(uint32_t goalId)
{
    const auto found = mGoalDefinitions.find(goalId);
    return found == mGoalDefinitions.end() ? nullptr : static_cast<cIQVGoalDefinition*>(found->second);
}

bool cQVWantTreeManager::LoadTestTree(int32_t number)
{
    mTrees.ClearAll();
    char name[64];
    std::snprintf(name, sizeof name, "Test%ctest%d_tree.xml", 92, number);
    std::string path;
    if (!TranslatePath((WantManagerFirstPath(kWantManagerWantsFolder) + name).c_str(), path)) {
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    QVLoadWantTreeDocument(text.data(), text.size(), mTrees);
    return !mTrees.GetRoots().empty();
}

// ---- Resource factory ---------------------------------------------------------------------------

bool cQVWantTreeManager::CreateInstance(uint32_t type, uint32_t iid, void** out, uint32_t, uint32_t)
{
    if (!out) {
        return false;
    }
    if (type == kQVWantDefinitionType) {
        const cJBAutoRefCount<cQVWantDefinition> definition(new cQVWantDefinition());
        definition->SetType(type);
        return definition->QueryInterface(iid, out);
    }
    if (type == kQVGoalDefinitionType) {
        const cJBAutoRefCount<cQVGoalDefinition> definition(new cQVGoalDefinition());
        definition->SetType(type);
        return definition->QueryInterface(iid, out);
    }
    return false;
}

bool cQVWantTreeManager::CreateInstance(cIYXPersistDBRecord* record, uint32_t iid, void** out, uint32_t param1,
                                        uint32_t param2)
{
    if (!record || !out) {
        return false;
    }
    cIYXPersistResource* made = nullptr;
    if (!CreateInstance(record->GetKey().mType, kIID_cIYXPersistResource, reinterpret_cast<void**>(&made), param1,
                        param2) ||
        !made) {
        return false;
    }
    const cJBAutoRefCount<cIYXPersistResource> resource(made);
    made->Release();
    resource->SetKey(record->GetKey());
    return Read(resource, record) && resource->QueryInterface(iid, out);
}

bool cQVWantTreeManager::Read(cIYXPersistResource* resource, cIYXPersistDBRecord* record)
{
    if (!resource || !record) {
        return false;
    }
    const uint32_t type = record->GetKey().mType;
    if (type != kQVWantDefinitionType && type != kQVGoalDefinitionType) {
        return false;
    }
    cIYXIStream* stream = nullptr;
    if (!record->QueryInterface(kIID_cIYXIStream, reinterpret_cast<void**>(&stream)) || !stream) {
        return false;
    }
    const cJBAutoRefCount<cIYXIStream> input(stream);
    stream->Release();
    const cJBAutoRefCount<cYXPropertySetString> properties(new cYXPropertySetString());
    const cJBAutoRefCount<cYXPropertySetSerializerT<cKeyStringTraitsT>> serializer(
        new cYXPropertySetSerializerT<cKeyStringTraitsT>());
    if (!serializer->Read(*input, *properties)) {
        return false;
    }
    if (type == kQVGoalDefinitionType) {
        cIQVGoalDefinition* const goal = WantManagerFace<cIQVGoalDefinition>(resource, kIID_cIQVGoalDefinition);
        if (goal) {
            goal->ReadProperties(*properties);
        }
        return goal != nullptr;
    }
    cIQVWantDefinition* const want = WantManagerFace<cIQVWantDefinition>(resource, kIID_cIQVWantDefinition);
    if (want) {
        want->ReadProperties(*properties);
    }
    return want != nullptr;
}

bool cQVWantTreeManager::Write(cIYXPersistResource* resource, cIYXPersistDBRecord* record)
{
    if (!resource || !record) {
        return false;
    }
    const uint32_t type = record->GetKey().mType;
    const cJBAutoRefCount<cYXPropertySetString> properties(new cYXPropertySetString());
    if (type == kQVGoalDefinitionType) {
        cIQVGoalDefinition* const goal = WantManagerFace<cIQVGoalDefinition>(resource, kIID_cIQVGoalDefinition);
        if (!goal) {
            return false;
        }
        goal->WriteProperties(*properties);
    } else if (type == kQVWantDefinitionType) {
        cIQVWantDefinition* const want = WantManagerFace<cIQVWantDefinition>(resource, kIID_cIQVWantDefinition);
        if (!want) {
            return false;
        }
        want->WriteProperties(*properties);
    } else {
        return false;
    }
    cIYXOStream* stream = nullptr;
    if (!record->QueryInterface(kIID_cIYXOStream, reinterpret_cast<void**>(&stream)) || !stream) {
        return false;
    }
    const cJBAutoRefCount<cIYXOStream> output(stream);
    stream->Release();
    const cJBAutoRefCount<cYXPropertySetSerializerXmlT<cKeyStringTraitsT>> serializer(
        new cYXPropertySetSerializerXmlT<cKeyStringTraitsT>());
    return serializer->Write(*output, *properties, false);
}

// ---- Messages ------------------------------------------------------------------------------

bool cQVWantTreeManager::DoMessage(cIYXMessage2* message)
{
    if (!message) {
        return false;
    }
    if (message->GetType() == kMsgYXPersistDirectoryChanged) {
        if (!mReloadPending) {
            mReloadPending = true;
            WantManagerSend(kMsgQVWantReload);
        }
        return true;
    }
    if (message->GetType() != kMsgQVWantReload) {
        return false;
    }
    mReloadPending = false;
    cIQVWantSimulator* const simulator = QVWantSimulator();
    cIQVGlobals* const globals = QVFamilyGlobals();
    const cJBAutoRefCount<cIQVObjectModule> objects = YXCOM_Interface<cIYXUnknown, cIQVObjectModule>(
        globals ? globals->GetObjectModule() : nullptr, kIID_cIQVObjectModule);
    if (!simulator || !objects) {
        return false;
    }
    simulator->FlushUpdates();
    Shutdown();
    Init();
    std::vector<cIQVPerson*> persons;
    objects->GetPersons(persons);
    for (cIQVPerson* const person : persons) {
        simulator->QueueUpdate(person->GetNeighborID(), 0);
    }
    return false;
}
