#include "QV/QVMirlD/QVObjectFolder.h"

#include "QV/QVMirlD/QVBehavior.h"
#include "QV/QVMirlD/QVFamilyServices.h"
#include "QV/QVMirlD/QVMarloLanguage.h"
#include "QV/QVMirlD/QVMissingObject.h"
#include "QV/QVMirlD/QVObjectDefinition.h"
#include "QV/QVMirlD/QVObjectSelector.h"
#include "QV/QVMirlD/QVObjectTypeAttributes.h"
#include "QVCommon/QVCommon/QVAppCommon.h"
#include "QVCommon/QVCommon/QVGlobals.h"
#include "QVCommon/QVCommon/QVProducts.h"
#include "QVCommon/QVPersist/QVIPersistSystem.h"
#include "QVCommon/QVPersist/QVObjectFileRef.h"
#include "QVCommon/QVPersist/QVPersistDBSegment.h"
#include "QVCommon/QVPersist/QVPersistDBSegmentInfo.h"
#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"
#include "YXFrame/Persist/YXPersistDBSegment.h"

#include <algorithm>
#include <cctype>
#include <list>

namespace {

constexpr int32_t kFolderCharacterType = 2;
constexpr int32_t kFolderTemplateType = 16;
constexpr int32_t kFolderCharacterType17 = 17;
constexpr uint32_t kFolderNameAreaSize = 64;

bool FolderIsCharacterType(int32_t type)
{
    return type == kFolderCharacterType || type == kFolderCharacterType17;
}

// Something a class registry makes, with the one reference it hands out
// taken over; made directly when no registry can.
template <class T, class Fallback>
cJBAutoRefCount<T> FolderMake(uint32_t classId, uint32_t iid)
{
    cJBAutoRefCount<T> result;
    cIYXCOM* const registry = YXCOM();
    T* made = nullptr;
    if (registry && registry->GetClassObject(classId, iid, reinterpret_cast<void**>(&made)) && made) {
        result = made;
        made->Release();
        return result;
    }
    result = static_cast<T*>(new Fallback());
    return result;
}

std::string FolderLower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool FolderIsHexFolder(const std::string& name)
{
    return name.size() == 8 &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// The definition {OBJD, group, instance}, or null.
cJBAutoRefCount<cIMarloObjectDefinition> FolderFetchDefinition(cIQVPersistSystem* persist, uint32_t group,
                                                               int16_t instance)
{
    cJBAutoRefCount<cIMarloObjectDefinition> result;
    void* fetched = nullptr;
    const cYXPersistResourceKey key(kQVObjectDefinitionType, group,
                                    static_cast<uint32_t>(static_cast<int32_t>(instance)), 0);
    if (persist && persist->GetResource(key, kIID_cIMarloObjectDefinition, &fetched, 0, 0) && fetched) {
        result = static_cast<cIMarloObjectDefinition*>(fetched);
        static_cast<cIMarloObjectDefinition*>(fetched)->Release();
    }
    return result;
}

} // namespace

// ---- Hash, names, GLOB records --------------------------------------------------------------------------

size_t sQVObjectGUIDHash::operator()(uint32_t guid) const
{
    uint32_t hash = guid;
    hash *= 4097u;
    hash ^= hash >> 22;
    hash *= 17u;
    hash ^= hash >> 9;
    hash *= 1025u;
    hash ^= hash >> 2;
    hash *= 129u;
    hash ^= hash >> 12;
    return hash;
}

bool sQVNameLessNoCase::operator()(const std::string& a, const std::string& b) const
{
    return FolderLower(a) < FolderLower(b);
}

std::string QVSemiGlobalNameFromRecord(const uint8_t* bytes, size_t size)
{
    if (!bytes || size <= kFolderNameAreaSize) {
        return std::string();
    }
    const uint8_t* const name = bytes + kFolderNameAreaSize;
    const size_t room = size - kFolderNameAreaSize;
    if (bytes[size - 1] == 0) {
        const size_t length = std::find(name, name + room, uint8_t(0)) - name;
        return std::string(reinterpret_cast<const char*>(name), length);
    }
    // A counted name; a count larger than the record is cut to the bytes
    // the record holds after the count.
    const size_t length = std::min<size_t>(name[0], room - 1);
    return std::string(reinterpret_cast<const char*>(name + 1), length);
}

// ---- Construction ---------------------------------------------------------------------------------------

cQVObjectFolder::cQVObjectFolder()
    : mGlobalGUIDs(100, sQVObjectGUIDHash()),
      mMessageTypes{kQVMsgObjectFileChanged,    kQVMsgBehaviorFilesChanged, kQVMsgNeighborhoodAdded,
                    kQVMsgNeighborhoodRemoved,  kQVMsgNeighborhoodCurrent,  kQVMsgDefinitionsReloaded,
                    kQVMsgFolderCounted}
{
}

cQVObjectFolder::~cQVObjectFolder() = default;

void cQVObjectFolder::SendFolderMessage(uint32_t type, uint32_t data1, bool withData)
{
    cIYXMessageServer2* const server = YXMessageServer2();
    void* made = nullptr;
    if (!server || !server->CreateMessage(kCLSID_cJBMessage2Standard, kIID_cIYXMessage2Standard, &made) || !made) {
        return;
    }
    const cJBAutoRefCount<cIYXMessage2Standard> message(static_cast<cIYXMessage2Standard*>(made));
    message->Release();
    message->SetType(type);
    if (withData) {
        message->SetData1(data1);
    }
    server->MessageSend(message);
}

void cQVObjectFolder::RegisterMessageTypes(bool on)
{
    cIYXMessageServer2* const server = YXMessageServer2();
    if (!server) {
        return;
    }
    for (const uint32_t type : mMessageTypes) {
        if (on) {
            server->AddNotification(static_cast<cIYXMessageTarget2*>(this), type);
        } else {
            server->RemoveNotification(static_cast<cIYXMessageTarget2*>(this), type);
        }
    }
}

// ---- Start and end --------------------------------------------------------------------------------------

bool cQVObjectFolder::Init()
{
    cIQVPersistSystem* const persist = QVPersistSystem();
    const uint32_t globalGroup = persist ? persist->GetGroupIDFromName("global") : 0;
    mGlobalFileRef = FolderMake<cIQVObjectFileRef, cQVObjectFileRef>(kCLSID_cQVObjectFileRef, kIID_cIQVObjectFileRef);
    mGlobalFileRef->OpenGroup(globalGroup, 4);
    mGlobalFileRef->SetFileName("global");

    LoadAllObjects();

    const cJBAutoRefCount<cQVObjectSelector> global(new cQVObjectSelector());
    global->SetGroupAndFileRef(static_cast<int32_t>(globalGroup), mGlobalFileRef);
    global->SetSegmentGroup(static_cast<int32_t>(globalGroup));
    mGlobalSelector = static_cast<cIQVObjectSelector*>(global);

    if (!mInitialised) {
        RegisterMessageTypes(true);
    }
    mInitialised = true;
    SendFolderMessage(kQVMsgObjectKindsChanged, 0, false);
    return true;
}

void cQVObjectFolder::Shutdown()
{
    RegisterMessageTypes(false);
    if (mInitialised) {
        mMissingObjects.clear();
    }
    for (const cJBAutoRefCount<cIQVObjectSelector>& selector : mGlobalList) {
        ReleaseSelector(selector);
    }
    mGlobalList.clear();
    mGlobalGUIDs.clear();
    for (const cJBAutoRefCount<cIQVObjectSelector>& selector : mSemiGlobalList) {
        StripSelector(selector);
    }
    mSemiGlobalList.clear();
    if (mGlobalSelector) {
        StripSelector(mGlobalSelector);
        mGlobalSelector = nullptr;
    }
    mCurrentList = nullptr;
    mCurrentGUIDs = nullptr;
    for (auto& neighborhood : mNeighborhoodLists) {
        for (const cJBAutoRefCount<cIQVObjectSelector>& selector : neighborhood.second) {
            StripSelector(selector);
        }
        neighborhood.second.clear();
    }
    mNeighborhoodLists.clear();
    mNeighborhoodGUIDs.clear();
    mGlobalFileRef = nullptr;
    mInitialised = false;
    SendFolderMessage(kQVMsgObjectKindsChanged, 0, false);
}

void cQVObjectFolder::StripSelector(cIQVObjectSelector* selector)
{
    if (!selector) {
        return;
    }
    selector->SetBehavior(nullptr);
    selector->SetLanguage(nullptr);
    selector->SetObjectDefinition(nullptr);
    selector->SetCatalogResource(nullptr);
    selector->SetFunctionTable(nullptr);
}

void cQVObjectFolder::ClearSelector(cIQVObjectSelector* selector)
{
    if (!selector) {
        return;
    }
    selector->SetBehavior(nullptr);
    selector->SetObjectDefinition(nullptr);
    selector->SetCatalogResource(nullptr);
    selector->SetFunctionTable(nullptr);
}

void cQVObjectFolder::ReleaseSelector(cIQVObjectSelector* selector)
{
    if (!selector) {
        return;
    }
    // Held while stripped: the caller may be erasing the last list entry.
    const cJBAutoRefCount<cIQVObjectSelector> held(selector);
    StripSelector(selector);
    selector->SetTreeTable(nullptr);
    const int32_t library = selector->GetSemiGlobalIndex();
    if (library >= 0 && static_cast<size_t>(library) < mSemiGlobalList.size()) {
        StripSelector(mSemiGlobalList[static_cast<size_t>(library)]);
    }
}

uint32_t cQVObjectFolder::InstalledProducts()
{
    return QVGetInstalledProductMask();
}

// ---- Loading --------------------------------------------------------------------------------------------

void cQVObjectFolder::ReadSemiGlobalNames()
{
    mSemiGlobalByGroup.clear();
    mSemiGlobalByLibrary.clear();
    cIQVPersistSystem* const persist = QVPersistSystem();
    if (!persist) {
        return;
    }
    tYXPersistResourceKeyList keys;
    persist->GetResourceManager()->GetResourceKeysByType(&keys, kQVSemiGlobalRecordType);
    std::set<cYXPersistResourceKey> seen;
    for (const cYXPersistResourceKey& key : keys) {
        if (!seen.insert(key).second) {
            continue;
        }
        cIYXPersistDBSegment* segment = nullptr;
        if (!persist->GetResourceManager()->FindDBSegment(key, &segment) || !segment) {
            continue;
        }
        const cJBAutoRefCount<cIYXPersistDBSegment> held(segment);
        segment->Release();
        const uint32_t size = segment->GetRecordSize(key);
        if (size == kYXPersistDBNoRecordSize || size <= kFolderNameAreaSize) {
            continue;
        }
        std::vector<uint8_t> bytes(size);
        uint32_t read = size;
        if (!segment->ReadRecord(key, bytes.data(), read)) {
            continue;
        }
        const std::string name = QVSemiGlobalNameFromRecord(bytes.data(), read);
        if (name.empty()) {
            continue;
        }
        mSemiGlobalByGroup[key.mGroup] = name;
        mSemiGlobalByLibrary[persist->GetGroupIDFromName(name.c_str())] = name;
    }
}

bool cQVObjectFolder::LoadAllObjects()
{
    DropOverrideSegments();
    ReadSemiGlobalNames();
    cIQVPersistSystem* const persist = QVPersistSystem();
    tYXPersistResourceKeyList keys;
    if (persist) {
        persist->GetResourceManager()->GetResourceKeysByType(&keys, kQVObjectDefinitionType);
    }
    int32_t added = 0;
    std::set<cYXPersistResourceKey> seen;
    for (const cYXPersistResourceKey& key : keys) {
        if (!seen.insert(key).second) {
            continue;
        }
        const auto library = mSemiGlobalByGroup.find(key.mGroup);
        if (AddObject(key.mGroup, static_cast<int16_t>(key.mInstance), nullptr, true,
                      library == mSemiGlobalByGroup.end() ? nullptr : &library->second)) {
            ++added;
        }
    }
    const int32_t replaced = ApplyOverrides();
    if (added > 0 || replaced > 0) {
        SendFolderMessage(kQVMsgObjectKindsChanged, 0, false);
    }
    return true;
}

std::string cQVObjectFolder::NeighborhoodOfPath(const std::string& filePath)
{
    cJBString directory;
    if (!QVGetDirectory(kQVDirNeighborhoods, directory)) {
        return std::string();
    }
    std::string path = filePath;
    if (!path.empty() && path[0] == '+') {
        path.erase(0, 1);
    }
    std::replace(path.begin(), path.end(), '\\', '/');
    std::string base(directory.ToChar(), directory.Strlen());
    std::replace(base.begin(), base.end(), '\\', '/');
    if (!base.empty() && base.back() != '/') {
        base += '/';
    }
    const size_t at = FolderLower(path).find(FolderLower(base));
    if (at == std::string::npos) {
        return std::string();
    }
    // Below the directory: an 8-hex-digit folder, the neighbourhood's name,
    // then "Characters".
    std::vector<std::string> parts;
    std::string rest = path.substr(at + base.size());
    size_t start = 0;
    for (size_t slash = rest.find('/'); slash != std::string::npos; slash = rest.find('/', start)) {
        parts.push_back(rest.substr(start, slash - start));
        start = slash + 1;
    }
    if (parts.size() < 3 || !FolderIsHexFolder(parts[0]) || FolderLower(parts[2]) != "characters") {
        return std::string();
    }
    return parts[1];
}

bool cQVObjectFolder::AddObject(uint32_t group, int16_t instance, std::set<cIQVObjectSelector*>* out,
                                bool fromGlobalScan, const std::string* semiGlobalName)
{
    cIQVPersistSystem* const persist = QVPersistSystem();
    if (!persist) {
        return false;
    }
    // A kind asked for again is found in the cache.
    const cYXPersistResourceKey selectorKey(kQVObjectSelectorKeyType, group,
                                            static_cast<uint32_t>(static_cast<int32_t>(instance)), 0);
    cIYXPersistResourceManager* const manager = persist->GetResourceManager();
    if (manager && manager->IsResourceCached(selectorKey)) {
        void* cached = nullptr;
        if (out && manager->GetResource(selectorKey, kIID_cIQVObjectSelector, &cached, 0, 0) && cached) {
            out->insert(static_cast<cIQVObjectSelector*>(cached));
            static_cast<cIQVObjectSelector*>(cached)->Release();
        }
        return false;
    }

    const cJBAutoRefCount<cIQVObjectFileRef> file =
        FolderMake<cIQVObjectFileRef, cQVObjectFileRef>(kCLSID_cQVObjectFileRef, kIID_cIQVObjectFileRef);
    file->OpenGroup(group, 0);
    if (!file->IsOpen()) {
        return false;
    }
    const cJBAutoRefCount<cIMarloObjectDefinition> definition = FolderFetchDefinition(persist, group, instance);
    if (!definition) {
        return false;
    }

    const int32_t objectType = definition->GetFieldValue(9);
    if (objectType != kFolderCharacterType && objectType != kFolderTemplateType &&
        objectType != kFolderCharacterType17 &&
        (static_cast<uint32_t>(definition->GetFieldValue(210)) & InstalledProducts()) == 0) {
        return false;
    }

    const cYXPersistResourceKey definitionKey(kQVObjectDefinitionType, group,
                                              static_cast<uint32_t>(static_cast<int32_t>(instance)), 0);
    uint32_t segmentGroup = 0;
    cIYXPersistDBSegment* segment = nullptr;
    if (persist->GetResourceManager()->FindDBSegment(definitionKey, &segment) && segment) {
        const cJBAutoRefCount<cIQVPersistDBSegment> gameSegment =
            YXCOM_Interface<cIYXPersistDBSegment, cIQVPersistDBSegment>(segment, kIID_cIQVPersistDBSegment);
        segment->Release();
        segmentGroup = gameSegment ? gameSegment->GetGroupID() : 0;
    }

    const uint32_t guid = static_cast<uint32_t>(definition->GetFieldValue(202));
    if (guid == 0) {
        return false;
    }

    const cJBAutoRefCount<cQVObjectSelector> made(new cQVObjectSelector());
    cIQVObjectSelector* const selector = made;
    selector->SetGroupAndFileRef(static_cast<int32_t>(group), file);
    selector->SetSegmentGroup(static_cast<int32_t>(segmentGroup));
    selector->SetObjectDefinition(definition);
    selector->SetInstance(instance);
    {
        cIYXPersistDBSegment* nameSegment = nullptr;
        const cYXPersistResourceKey nameKey(kQVNameReferenceType, group,
                                            static_cast<uint32_t>(static_cast<int32_t>(instance)), 0);
        if (persist->GetResourceManager()->FindDBSegment(nameKey, &nameSegment) && nameSegment) {
            const cJBAutoRefCount<cIYXPersistDBSegment> held(nameSegment);
            nameSegment->Release();
            const uint32_t size = nameSegment->GetRecordSize(nameKey);
            if (size != kYXPersistDBNoRecordSize) {
                std::vector<char> text(size);
                uint32_t read = size;
                if (nameSegment->ReadRecord(nameKey, text.data(), read)) {
                    const std::string name(text.data(), read);
                    selector->SetCatalogName(cJBString(name.c_str()));
                    file->SetFileName(name.c_str());
                }
            }
        }
    }

    // The semi-global library, from the name the global scan passes in or
    // from the group's own GLOB record.
    std::string library;
    if (fromGlobalScan) {
        library = semiGlobalName ? *semiGlobalName : std::string();
    } else {
        tYXPersistResourceKeyList globKeys;
        persist->GetKeysOfGroupAndType(globKeys, group, kQVSemiGlobalRecordType);
        if (!globKeys.empty()) {
            cIYXPersistDBSegment* globSegment = nullptr;
            if (persist->GetResourceManager()->FindDBSegment(globKeys.front(), &globSegment) && globSegment) {
                const cJBAutoRefCount<cIYXPersistDBSegment> held(globSegment);
                globSegment->Release();
                const uint32_t size = globSegment->GetRecordSize(globKeys.front());
                if (size != kYXPersistDBNoRecordSize) {
                    std::vector<uint8_t> bytes(size);
                    uint32_t read = size;
                    if (globSegment->ReadRecord(globKeys.front(), bytes.data(), read)) {
                        library = QVSemiGlobalNameFromRecord(bytes.data(), read);
                    }
                }
            }
        }
    }
    if (!library.empty()) {
        const uint32_t libraryGroup = persist->GetGroupIDFromName(library.c_str());
        const cJBAutoRefCount<cIQVObjectFileRef> libraryFile =
            FolderMake<cIQVObjectFileRef, cQVObjectFileRef>(kCLSID_cQVObjectFileRef, kIID_cIQVObjectFileRef);
        libraryFile->OpenGroup(libraryGroup, 0);
        libraryFile->SetFileName(library.c_str());
        selector->SetSemiGlobal(static_cast<int32_t>(libraryGroup), libraryFile);
        const auto same = std::find_if(mSemiGlobalList.begin(), mSemiGlobalList.end(),
                                       [&library](const cJBAutoRefCount<cIQVObjectSelector>& entry) {
                                           return std::string(entry->GetName()) == library;
                                       });
        if (same != mSemiGlobalList.end()) {
            selector->SetSemiGlobalIndex(static_cast<int32_t>(same - mSemiGlobalList.begin()));
        } else {
            const cJBAutoRefCount<cQVObjectSelector> librarySelector(new cQVObjectSelector());
            librarySelector->SetGroupAndFileRef(static_cast<int32_t>(libraryGroup), libraryFile);
            librarySelector->SetNameString(cJBString(library.c_str()));
            selector->SetSemiGlobalIndex(static_cast<int32_t>(mSemiGlobalList.size()));
            mSemiGlobalList.emplace_back(static_cast<cIQVObjectSelector*>(librarySelector));
        }
    }

    // Behaviour: the describer and the finder of the kind's trees.
    const cJBAutoRefCount<cMarloLanguage> language(new cMarloLanguage());
    language->SetSelector(selector);
    selector->SetLanguage(language);
    const cJBAutoRefCount<cQVBehavior> behavior(new cQVBehavior());
    behavior->Init(guid, language, mGlobalFileRef, file, selector->GetSemiGlobalFileRef());
    selector->SetBehavior(behavior);
    selector->SetFileRefKind(static_cast<int32_t>(file->GetSegmentKind()));
    {
        cJBString name;
        definition->GetName(name);
        selector->SetNameString(name);
    }

    const int32_t attributeCount = definition->GetFieldValue(90);
    if (attributeCount != 0) {
        cIQVGlobals* const globals = QVFamilyGlobals();
        const cJBAutoRefCount<cIQVObjectTypeAttributeManager> attributes =
            YXCOM_Interface<cIYXUnknown, cIQVObjectTypeAttributeManager>(
                globals ? globals->GetAttributeTableRegistry() : nullptr, kIID_cIQVObjectTypeAttributeManager);
        if (attributes) {
            const cJBAutoRefCount<cMarloObjectTypeAttribute> attribute(new cMarloObjectTypeAttribute());
            attribute->Init(guid, attributeCount);
            attributes->Add(attribute);
        }
    }

    bool registeredInNeighborhood = false;
    if (FolderIsCharacterType(objectType) && file->GetSegmentKind() == 1) {
        cJBString filePath;
        file->GetFilePath(filePath);
        const std::string neighborhood = NeighborhoodOfPath(std::string(filePath.ToChar(), filePath.Strlen()));
        if (!neighborhood.empty()) {
            tGUIDMap& guids = mNeighborhoodGUIDs.emplace(neighborhood, tGUIDMap(100, sQVObjectGUIDHash()))
                                  .first->second;
            if (guids.count(guid) != 0) {
                // The describer and the selector hold each other.
                StripSelector(selector);
                return false;
            }
            guids[guid] = selector;
            mNeighborhoodLists[neighborhood].emplace_back(selector);
            LinkToTemplate(selector);
            registeredInNeighborhood = true;
        }
    }
    if (!registeredInNeighborhood) {
        if (mGlobalGUIDs.count(guid) != 0) {
            StripSelector(selector);
            return false;
        }
        mGlobalList.emplace_back(selector);
        mGlobalGUIDs[guid] = selector;
    }

    if (manager) {
        manager->RegisterResourceWithKey(selectorKey, selector->AsPersistResource());
    }
    if (out) {
        out->insert(selector);
    }
    return true;
}

bool cQVObjectFolder::AddObjectsInGroup(uint32_t group, std::set<cIQVObjectSelector*>* out, bool sendNotice)
{
    cIQVPersistSystem* const persist = QVPersistSystem();
    if (!persist) {
        return true;
    }
    tYXPersistResourceKeyList keys;
    persist->GetKeysOfGroupAndType(keys, group, kQVObjectDefinitionType);
    std::set<cYXPersistResourceKey> seen;
    bool added = false;
    for (const cYXPersistResourceKey& key : keys) {
        if (seen.insert(key).second && AddObject(key.mGroup, static_cast<int16_t>(key.mInstance), out, false, nullptr)) {
            added = true;
        }
    }
    if (added && sendNotice) {
        SendFolderMessage(kQVMsgObjectKindsChanged, 0, false);
    }
    return true;
}

bool cQVObjectFolder::AddObjectsFromSegment(cIYXPersistDBSegment* segment, std::set<cIQVObjectSelector*>* out)
{
    if (!segment) {
        return false;
    }
    tYXPersistResourceKeyList keys;
    segment->GetResourceKeyList(&keys, nullptr);
    bool added = false;
    for (const cYXPersistResourceKey& key : keys) {
        if (key.mType == kQVObjectDefinitionType &&
            AddObject(key.mGroup, static_cast<int16_t>(key.mInstance), out, false, nullptr)) {
            added = true;
        }
    }
    if (added) {
        SendFolderMessage(kQVMsgObjectKindsChanged, 0, false);
    }
    return true;
}

void cQVObjectFolder::DropOverrideSegments()
{
    cIQVPersistSystem* const persist = QVPersistSystem();
    cIYXPersistResourceManager* const manager = persist ? persist->GetResourceManager() : nullptr;
    for (const cJBAutoRefCount<cIYXPersistDBSegment>& segment : mOverrideSegments) {
        if (manager) {
            manager->UnregisterDBSegment(segment);
        }
    }
    mOverrideSegments.clear();
}

int32_t cQVObjectFolder::ApplyOverrides()
{
    cIQVPersistSystem* const persist = QVPersistSystem();
    cJBString directory;
    if (!persist || !QVGetDirectory(0x91ec9a5a, directory)) {
        return 0;
    }
    std::string base(directory.ToChar(), directory.Strlen());
    if (!base.empty() && base.back() != '/' && base.back() != '\\') {
        base += '/';
    }
    std::list<cJBString> packages;
    {
        cJBDirectory listing(cJBString(base.c_str()), false);
        listing.SetPattern(cJBString("*.package"), false);
        listing.GetFileNames(packages);
    }
    if (packages.empty()) {
        return 0;
    }
    mLoadingOverrides = true;
    int32_t replacedTotal = 0;
    for (const cJBString& package : packages) {
        void* opened = nullptr;
        if (!persist->OpenSegment(kIID_cIYXPersistDBSegment, &opened, 2, base.c_str(), package.ToChar(),
                                  kQVStoragePackage, false) ||
            !opened) {
            continue;
        }
        const cJBAutoRefCount<cIYXPersistDBSegment> segment(static_cast<cIYXPersistDBSegment*>(opened));
        segment->Release();
        tYXPersistResourceKeyList keys;
        segment->GetResourceKeyList(&keys, nullptr);
        int32_t replaced = 0;
        for (const cYXPersistResourceKey& key : keys) {
            if (key.mType != kQVObjectDefinitionType) {
                continue;
            }
            const cJBAutoRefCount<cIMarloObjectDefinition> definition =
                FolderFetchDefinition(persist, key.mGroup, static_cast<int16_t>(key.mInstance));
            cIQVObjectSelector* const registered =
                definition ? GetObjectByGUID(static_cast<uint32_t>(definition->GetFieldValue(202))) : nullptr;
            if (!registered) {
                continue;
            }
            RemoveObject(registered);
            AddObject(key.mGroup, static_cast<int16_t>(key.mInstance), nullptr, false, nullptr);
            ++replaced;
        }
        if (replaced > 0) {
            mOverrideSegments.push_back(segment);
        } else if (cIYXPersistResourceManager* const manager = persist->GetResourceManager()) {
            manager->UnregisterDBSegment(segment);
        }
        replacedTotal += replaced;
    }
    mLoadingOverrides = false;
    return replacedTotal;
}

void cQVObjectFolder::LinkToTemplate(cIQVObjectSelector* selector)
{
    cIMarloObjectDefinition* const definition = selector ? selector->GetObjectDefinition() : nullptr;
    if (!definition || definition->GetFieldValue(9) != kFolderCharacterType) {
        return;
    }
    cIQVObjectSelector* const source = GetObjectByGUID(static_cast<uint32_t>(definition->GetFieldValue(203)));
    cIMarloObjectDefinition* const sourceDefinition = source ? source->GetObjectDefinition() : nullptr;
    if (!sourceDefinition || sourceDefinition->GetFieldValue(9) != kFolderTemplateType) {
        return;
    }
    if (cIQVBehavior* const behavior = selector->GetBehavior()) {
        behavior->SetPrivate(source->GetGroup(), source->GetFileRef());
    }
    selector->SetInitTreeVersion(source->GetInitTreeVersion());
    selector->SetMainTreeVersion(source->GetMainTreeVersion());
}

// ---- Neighbourhood characters ---------------------------------------------------------------------------

void cQVObjectFolder::LoadNeighborhood(const std::string& name)
{
    const auto list = mNeighborhoodLists.find(name);
    const auto guids = mNeighborhoodGUIDs.find(name);
    if (list == mNeighborhoodLists.end() || guids == mNeighborhoodGUIDs.end()) {
        return;
    }
    mCurrentList = &list->second;
    mCurrentGUIDs = &guids->second;
    if (!guids->second.empty()) {
        return;
    }

    // A character package that cannot be written is opened for reading as
    // it is: the folder never changes a file's attributes, whatever
    // "noStupidIFFUnlocking" says, and never deletes a package.
    cIQVPersistSystem* const persist = QVPersistSystem();
    cIQVGlobals* const globals = QVFamilyGlobals();
    cIQVPlayerProfileManager* const profiles = globals ? globals->GetPlayerProfileManager() : nullptr;
    cJBString root;
    std::set<uint32_t> groups;
    if (persist && QVGetDirectory(kQVDirNeighborhoods, root)) {
        std::string directory(root.ToChar(), root.Strlen());
        if (!directory.empty() && directory.back() != '/' && directory.back() != '\\') {
            directory += '/';
        }
        char profileFolder[16];
        std::snprintf(profileFolder, sizeof profileFolder, "%08X/", profiles ? profiles->GetCurrentProfileId() : 0u);
        directory += profileFolder + name + "/Characters/";
        std::list<cJBString> packages;
        {
            cJBDirectory listing(cJBString(directory.c_str()), false);
            listing.SetPattern(cJBString("*.package"), false);
            listing.GetFileNames(packages);
        }
        for (const cJBString& package : packages) {
            void* opened = nullptr;
            if (!persist->OpenSegment(kIID_cIYXPersistDBSegment, &opened, 1, directory.c_str(), package.ToChar(),
                                      kQVStoragePackage, false) ||
                !opened) {
                continue;
            }
            static_cast<cIYXPersistDBSegment*>(opened)->Release();
            std::string base(package.ToChar(), package.Strlen());
            const size_t dot = base.rfind('.');
            if (dot != std::string::npos) {
                base.erase(dot);
            }
            groups.insert(persist->GetGroupIDFromName(base.c_str()));
        }
    }

    std::vector<uint32_t> empty;
    for (const uint32_t group : groups) {
        std::set<cIQVObjectSelector*> found;
        AddObjectsInGroup(group, &found, false);
        if (found.empty()) {
            empty.push_back(group);
        }
    }
    for (const uint32_t group : empty) {
        tQVPersistSegmentList segments;
        persist->AppendGroupSegments(group, segments);
        for (cIYXPersistDBSegment* const segment : segments) {
            const cJBAutoRefCount<cIYXPersistDBSegment> held(segment);
            segment->Close();
            if (cIYXPersistResourceManager* const manager = persist->GetResourceManager()) {
                manager->UnregisterDBSegment(segment);
            }
        }
    }
    SendFolderMessage(kQVMsgObjectKindsChanged, 0, false);
}
