// The neighbourhood record's life (Init, Shutdown, Save), its lot registry,
// the messages it handles, the upkeep of its inventories and the data a
// neighbourhood group shares (lot name strings, the counter record).

#include "QV/QVMirlD/QVNeighborhood.h"

#include "QV/QVMirlD/QVNeighbor.h"
#include "QV/QVMirlD/QVPersonServices.h"
#include "QVCommon/QVCommon/QVAppCommon.h"
#include "QVCommon/QVCommon/QVGameServices.h"
#include "QVCommon/QVCommon/QVGlobals.h"
#include "QVCommon/QVPersist/QVIPersistSystem.h"
#include "QVCommon/QVPersist/QVPersistContext.h"
#include "QVCommon/QVPersist/QVPersistDBSegment.h"
#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"
#include "YXFrame/Dranny/Base/YXPersistDBRecord.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

constexpr uint32_t kNgbhLotNameStringsInstanceHigh = 1;
constexpr int16_t kNgbhLotNameKeyProperty = 1;
constexpr int16_t kNgbhLotNameIndexProperty = 2;
constexpr int16_t kNgbhLotReferenceProperty = 0;
constexpr int32_t kNgbhDefinitionKindField = 9;
constexpr int16_t kNgbhDefinitionKindNotPerson = 16;
constexpr uint32_t kNgbhOpenPackageKind = 1;
constexpr int32_t kNgbhOpenPackageStorage = 1;
constexpr char kNgbhPackageExtension[] = ".package";

template <typename tInterface>
cJBAutoRefCount<tInterface> NgbhAsk(cIYXUnknown* object, uint32_t iid)
{
    return YXCOM_Interface<cIYXUnknown, tInterface>(object, iid);
}

cJBAutoRefCount<cIQVLotPlayState> NgbhLotPlayState()
{
    cIQVGlobals* const globals = QVFamilyGlobals();
    return NgbhAsk<cIQVLotPlayState>(globals ? globals->GetGameStateController() : nullptr, kIID_cIQVLotPlayState);
}

cJBAutoRefCount<cIQVNeighborManager> NgbhNeighborManager()
{
    cIQVGlobals* const globals = QVFamilyGlobals();
    return NgbhAsk<cIQVNeighborManager>(globals ? globals->GetNeighborManager() : nullptr, kIID_cIQVNeighborManager);
}

cJBAutoRefCount<cIQVFamilyManager> NgbhFamilyManager()
{
    cIQVGlobals* const globals = QVFamilyGlobals();
    return NgbhAsk<cIQVFamilyManager>(globals ? globals->GetFamilyManager() : nullptr, kIID_cIQVFamilyManager);
}

cJBAutoRefCount<cIQVInventory> NgbhGlobalInventory()
{
    cIQVGlobals* const globals = QVFamilyGlobals();
    return NgbhAsk<cIQVInventory>(globals ? globals->GetInventory() : nullptr, kIID_cIQVInventory);
}

cIQVNeighborhoodInfo* NgbhCurrentInfo()
{
    const cJBAutoRefCount<cIQVLotPlayState> state = NgbhLotPlayState();
    return state ? state->GetCurrentNeighborhoodInfo() : nullptr;
}

// Deletes the key's record and cached resource through the neighbourhood
// persist context.
void NgbhForgetInContext(const cYXPersistResourceKey& key)
{
    cIQVPersistSystem* const persist = QVPersistSystem();
    cIQVPersistContext* const context = persist ? persist->GetPersistContext(kQVNeighborhoodPersistContext) : nullptr;
    if (context) {
        context->ForgetResource(key);
    }
}

// A standard message with data 1 and, when given, a string: sent (handled
// at once) or posted. False without a message server.
bool NgbhMessage(uint32_t type, uint32_t data1, const cIYXString* text, bool post)
{
    cIYXMessageServer2* const server = YXMessageServer2();
    void* made = nullptr;
    if (!server || !server->CreateMessage(kCLSID_cJBMessage2Standard, kIID_cIYXMessage2Standard, &made) || !made) {
        return false;
    }
    const cJBAutoRefCount<cIYXMessage2Standard> message(static_cast<cIYXMessage2Standard*>(made));
    message->Release();
    message->SetType(type);
    message->SetData1(data1);
    if (text) {
        const cJBAutoRefCount<cIYXString> copy(new cJBString(text->ToChar()));
        message->SetString(copy);
    }
    return post ? server->MessagePost(message, false) : server->MessageSend(message);
}

// A name read from a stored record may only become a file name when it is
// one path component.
bool NgbhIsSingleComponent(const std::string& name)
{
    return !name.empty() && name[0] != '.' && name.find_first_of("/\\:") == std::string::npos &&
           name.find("..") == std::string::npos;
}

bool NgbhPackageFileExists(const cIYXString& folder, const cIYXString& packageName)
{
    if (packageName.IsEmpty()) {
        return false;
    }
    cJBString path(folder.ToChar());
    path.Append(packageName);
    path.Append(kNgbhPackageExtension);
    return cJBFile::Exists(path);
}

void NgbhRemoveFirst(tYXPersistResourceKeyList& keys, const cYXPersistResourceKey& key)
{
    const auto found = std::find(keys.begin(), keys.end(), key);
    if (found != keys.end()) {
        keys.erase(found);
    }
}

cIQVInventory* NgbhRawInventory(const cJBAutoRefCount<cIQVInventory>& inventory)
{
    return static_cast<cIQVInventory*>(inventory);
}

} // namespace

bool cQVNeighborhood::cLessJBStringNoCase::operator()(const std::string& left, const std::string& right) const
{
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
                                        [](unsigned char a, unsigned char b) { return std::tolower(a) < std::tolower(b); });
}

// ---- Life of the record ---------------------------------------------------------------------------------

bool cQVNeighborhood::Init(cIQVNeighborhoodInfo* info)
{
    if (mInitialised) {
        return true;
    }
    mInitialised = true;
    mInfo = info;
    EnsureNeighborhoodInventory();
    mMessageTypes.AddNotifications(this, nullptr);
    return true;
}

bool cQVNeighborhood::Shutdown()
{
    if (mInitialised) {
        mMessageTypes.RemoveNotifications(this, nullptr);
    }
    mInitialised = false;
    mNeighborhoodInventory = nullptr;
    mPrimary = nullptr;
    mGroupData = nullptr;
    mInfo = nullptr;
    ForgetLots();
    // With the registry emptied the lots count as not loaded: SaveLots would
    // otherwise take every stored lot for one no longer registered and
    // delete it.
    mLotsLoaded = false;
    return true;
}

bool cQVNeighborhood::Save()
{
    cIQVPersistSystem* const persist = QVPersistSystem();
    return persist && persist->SaveResourceToSegment(this, nullptr);
}

void cQVNeighborhood::ForgetLots()
{
    mLotsByID.clear();
    mLotsByName.clear();
    mLotCursor = mLotsByID.end();
    mNextLotID = 1;
    mSkippedLotKeys.clear();
}

uint32_t cQVNeighborhood::InfoGroup() const
{
    return mInfo ? mInfo->AsPersistResource()->GetGroup() : 0;
}

// ---- Folders --------------------------------------------------------------------------------------------

bool cQVNeighborhood::GetLotsFolder(cIYXString& out)
{
    return QVGetDirectory(kQVDirCurrentLots, out);
}

bool cQVNeighborhood::GetProfileFolder(cIYXString& out)
{
    cIQVGlobals* const globals = QVFamilyGlobals();
    cIQVPlayerProfileManager* const profiles = globals ? globals->GetPlayerProfileManager() : nullptr;
    if (!profiles || !QV::DirNeighborhoods(out, true)) {
        return false;
    }
    char profileFolder[16];
    std::snprintf(profileFolder, sizeof profileFolder, "%08X/", profiles->GetCurrentProfileId());
    out.Append(profileFolder);
    return true;
}

bool cQVNeighborhood::LotPackageExists(cIQVLotInfo* lot, cIQVNeighborhoodInfo* info)
{
    cJBString folder;
    if (!lot || !info || !GetProfileFolder(folder)) {
        return false;
    }
    folder.Append(info->GetGroupName());
    folder.Append("/Lots/");
    return NgbhPackageFileExists(folder, lot->GetGroupName());
}

// ---- Lot names and ids ----------------------------------------------------------------------------------

bool cQVNeighborhood::FormatLotPackageName(cIYXString& out, int32_t lotId, cIQVNeighborhoodInfo* info)
{
    cIQVNeighborhoodInfo* const source = info ? info : NgbhCurrentInfo();
    out.Sprintf("%s_Lot%d", source ? source->GetGroupName().ToChar() : "", lotId);
    return lotId != 0;
}

bool cQVNeighborhood::MakeLotPackageName(cIYXString& out, cIQVLotInfo* lot, cIQVNeighborhoodInfo* info)
{
    return lot && FormatLotPackageName(out, lot->GetLotID(), info);
}

int32_t cQVNeighborhood::AllocateLotID()
{
    cJBString folder;
    const bool haveFolder = GetLotsFolder(folder);
    // Counted unsigned so that running past the largest id wraps instead of
    // overflowing; the search stops at 0.
    uint32_t candidate = static_cast<uint32_t>(mNextLotID);
    while (haveFolder && candidate != 0) {
        cJBString name;
        FormatLotPackageName(name, static_cast<int32_t>(candidate), nullptr);
        if (!NgbhPackageFileExists(folder, name)) {
            break;
        }
        ++candidate;
    }
    mNextLotID = static_cast<int32_t>(candidate + 1);
    return static_cast<int32_t>(candidate);
}

// ---- The lot registry -----------------------------------------------------------------------------------

bool cQVNeighborhood::RegisterLot(cIQVLotInfo* lot)
{
    const int32_t lotId = lot->GetLotID();
    const std::string name = lot->GetName().ToChar();
    if (!mLotsByID.emplace(lotId, cJBAutoRefCount<cIQVLotInfo>(lot)).second) {
        return false;
    }
    if (!mLotsByName.emplace(name, cJBAutoRefCount<cIQVLotInfo>(lot)).second) {
        mLotsByID.erase(lotId);
        return false;
    }
    return true;
}

bool cQVNeighborhood::LoadLots()
{
    if (mLotsLoaded) {
        return true;
    }
    const uint32_t group = InfoGroup();
    mLotsLoaded = true;
    mSkippedLotKeys.clear();
    cIQVPersistSystem* const persist = QVPersistSystem();
    if (!persist) {
        return true;
    }
    tYXPersistResourceKeyList keys;
    persist->GetKeysOfGroupAndType(keys, group, kCLSID_cQVLotInfo);
    for (const cYXPersistResourceKey& key : keys) {
        void* fetched = nullptr;
        if (!persist->GetResource(key, kIID_cIQVLotInfo, &fetched, 0, 0) || !fetched) {
            mSkippedLotKeys.push_back(key);
            continue;
        }
        const cJBAutoRefCount<cIQVLotInfo> lot(static_cast<cIQVLotInfo*>(fetched));
        lot->Release();
        const int32_t lotId = lot->GetLotID();
        if (lotId == 0 || !lot->GetBaseLotInfo()) {
            mSkippedLotKeys.push_back(key);
            continue;
        }
        if (lotId >= mNextLotID && lotId < INT32_MAX) {
            mNextLotID = lotId + 1;
        }
        lot->LoadNameFromStrings(static_cast<uint32_t>(lotId), group);
        cJBString packageName;
        MakeLotPackageName(packageName, lot, mInfo);
        lot->SetGroupName(packageName);
        bool found = LotPackageExists(lot, mInfo);
        if (!found && mInfo) {
            // An older package named after the lot: tried only when that
            // name is a plain file name.
            std::string fallback = mInfo->GetGroupName().ToChar();
            fallback += "_";
            fallback += lot->GetName().ToChar();
            if (NgbhIsSingleComponent(fallback)) {
                lot->SetGroupName(fallback.c_str());
                found = LotPackageExists(lot, mInfo);
            }
        }
        if (!found) {
            mSkippedLotKeys.push_back(key);
            continue;
        }
        lot->GetBaseLotInfo()->ClearFlags(kQVLotChangedFlag);
        if (!RegisterLot(lot)) {
            mSkippedLotKeys.push_back(key);
        }
    }
    return true;
}

void cQVNeighborhood::UnloadLots()
{
    mLotsLoaded = false;
    cIQVPersistSystem* const persist = QVPersistSystem();
    cIYXPersistResourceManager* const manager = persist ? persist->GetResourceManager() : nullptr;
    if (manager) {
        for (const auto& entry : mLotsByID) {
            manager->RemoveCachedResource(entry.second->AsPersistResource()->GetKey());
        }
    }
    ForgetLots();
}

bool cQVNeighborhood::SaveLot(cIQVLotInfo* lot)
{
    cIQVPersistSystem* const persist = QVPersistSystem();
    if (!lot || !persist) {
        return false;
    }
    const int32_t lotId = lot->GetLotID();
    const cYXPersistResourceKey key(kCLSID_cQVLotInfo, mKey.mGroup, static_cast<uint32_t>(lotId), 0);
    persist->DeleteResource(key);
    lot->AsPersistResource()->SetKey(key);
    if (!persist->SaveResourceToSegment(lot->AsPersistResource(), nullptr)) {
        return false;
    }
    if (!lot->SaveNameToStrings(static_cast<uint32_t>(lotId), mKey.mGroup)) {
        return false;
    }
    if (cIQVBaseLotInfo* const base = lot->GetBaseLotInfo()) {
        base->ClearFlags(kQVLotChangedFlag);
    }
    return true;
}

bool cQVNeighborhood::SaveLots()
{
    if (!mLotsLoaded) {
        return true;
    }
    cIQVPersistSystem* const persist = QVPersistSystem();
    if (!persist) {
        return false;
    }
    tYXPersistResourceKeyList keys;
    persist->GetKeysOfGroupAndType(keys, mKey.mGroup, kCLSID_cQVLotInfo);
    bool result = true;
    for (const auto& entry : mLotsByID) {
        cIQVLotInfo* const lot = entry.second;
        cIQVBaseLotInfo* const base = lot->GetBaseLotInfo();
        if (base && base->HasFlags(kQVLotChangedFlag)) {
            result = SaveLot(lot) && result;
        }
        NgbhRemoveFirst(keys, lot->AsPersistResource()->GetKey());
    }
    // What is left is stored but not registered. Lots that loading left out
    // stay stored: only records of lots gone from the registry are deleted.
    for (const cYXPersistResourceKey& key : keys) {
        if (std::find(mSkippedLotKeys.begin(), mSkippedLotKeys.end(), key) == mSkippedLotKeys.end()) {
            persist->DeleteResource(key);
        }
    }
    return result;
}

cIQVLotInfo* cQVNeighborhood::GetFirstLotInfo()
{
    mLotCursor = mLotsByID.begin();
    return GetNextLotInfo();
}

cIQVLotInfo* cQVNeighborhood::GetNextLotInfo()
{
    if (mLotCursor == mLotsByID.end()) {
        return nullptr;
    }
    cIQVLotInfo* const lot = mLotCursor->second;
    ++mLotCursor;
    return lot;
}

cIQVLotInfo* cQVNeighborhood::GetLotInfo(int32_t lotId)
{
    const auto found = mLotsByID.find(lotId);
    return found != mLotsByID.end() ? static_cast<cIQVLotInfo*>(found->second) : nullptr;
}

cIQVLotInfo* cQVNeighborhood::GetLotInfoByName(const cIYXString& name)
{
    const char* const text = name.ToChar();
    if (text[0] == '*') {
        char* end = nullptr;
        errno = 0;
        const long lotId = std::strtol(text + 1, &end, 10);
        if (end != text + 1 && errno == 0 && lotId >= INT32_MIN && lotId <= INT32_MAX) {
            return GetLotInfo(static_cast<int32_t>(lotId));
        }
    }
    const auto found = mLotsByName.find(text);
    return found != mLotsByName.end() ? static_cast<cIQVLotInfo*>(found->second) : nullptr;
}

bool cQVNeighborhood::AddLot(cIQVLotInfo* lot)
{
    if (!lot) {
        return false;
    }
    const cJBAutoRefCount<cIQVLotInfo> held(lot);
    if (lot->GetLotID() == 0 || lot->GetLotID() == -1) {
        lot->SetLotID(AllocateLotID());
    }
    const int32_t lotId = lot->GetLotID();
    mLotsByID.emplace(lotId, held);
    mLotsByName.emplace(lot->GetName().ToChar(), held);

    cJBString packageName;
    MakeLotPackageName(packageName, lot, mInfo);
    lot->SetGroupName(packageName);
    cIQVPersistSystem* const persist = QVPersistSystem();
    cJBString folder;
    if (persist && GetLotsFolder(folder)) {
        void* opened = nullptr;
        if (persist->OpenSegment(kIID_cIQVPersistDBSegment, &opened, kNgbhOpenPackageKind, folder, packageName,
                                 kNgbhOpenPackageStorage, true) &&
            opened) {
            static_cast<cIQVPersistDBSegment*>(opened)->Release();
        }
    }
    cIQVNeighborhoodInfo* const current = NgbhCurrentInfo();
    cJBString currentGroup(current ? current->GetGroupName().ToChar() : "");
    NgbhMessage(kQVMsgLotAdded, static_cast<uint32_t>(lotId), &currentGroup, true);
    // A new lot never inherits the business record of an earlier lot of
    // that id.
    NgbhForgetInContext(cYXPersistResourceKey(kQVBusinessRecordType, mKey.mGroup, static_cast<uint32_t>(lotId), 0));
    if (mGroupData) {
        mGroupData->AddLot(lotId);
    }
    mLotsLoaded = true;
    return true;
}

bool cQVNeighborhood::RemoveLot(int32_t lotId)
{
    const auto found = mLotsByID.find(lotId);
    if (found == mLotsByID.end()) {
        return false;
    }
    const cJBAutoRefCount<cIQVLotInfo> lot = found->second;
    NgbhMessage(kQVMsgLotRemoving, static_cast<uint32_t>(lotId), nullptr, false);

    cIQVPersistSystem* const persist = QVPersistSystem();
    cJBString packagePath;
    if (persist && !lot->GetGroupName().IsEmpty() && GetLotsFolder(packagePath)) {
        packagePath.Append(lot->GetGroupName());
        packagePath.Append(kNgbhPackageExtension);
        persist->UnregisterSegmentsUnderPath(packagePath);
    }

    // The message handlers may have changed the maps: look the lot up again.
    const auto again = mLotsByID.find(lotId);
    if (again != mLotsByID.end()) {
        if (mLotCursor == again) {
            ++mLotCursor;
        }
        mLotsByID.erase(again);
    }
    const auto byName = mLotsByName.find(lot->GetName().ToChar());
    if (byName != mLotsByName.end() && byName->second == lot) {
        mLotsByName.erase(byName);
    }
    mLotInventories.erase(static_cast<int16_t>(lotId));
    NgbhMessage(kQVMsgLotRemovalDone, static_cast<uint32_t>(lotId), nullptr, true);
    if (mGroupData) {
        mGroupData->RebuildLotIndexExcept(lotId);
    }
    return true;
}

bool cQVNeighborhood::RenameLot(cIQVLotInfo* lot, const cIYXString& newName)
{
    cIQVBaseLotInfo* const base = lot ? lot->GetBaseLotInfo() : nullptr;
    if (!base || !mLotsByName.emplace(newName.ToChar(), cJBAutoRefCount<cIQVLotInfo>(lot)).second) {
        return false;
    }
    const std::string oldName = base->GetName().ToChar();
    base->SetName(newName);
    const auto old = mLotsByName.find(oldName);
    if (old != mLotsByName.end() && old->second == lot) {
        mLotsByName.erase(old);
    }
    return true;
}

// ---- Messages -------------------------------------------------------------------------------------------

bool cQVNeighborhood::DoMessage(cIYXMessage2* message)
{
    const cJBAutoRefCount<cIYXMessage2Standard> standard =
        YXCOM_Interface<cIYXMessage2, cIYXMessage2Standard>(message, kIID_cIYXMessage2Standard);
    if (!standard) {
        return false;
    }
    switch (standard->GetType()) {
    case kQVMsgFamilyRemoved:
        if (standard->HasData1()) {
            mFamilyInventories.erase(static_cast<int16_t>(standard->GetData1()));
        }
        return true;
    case kQVMsgLotRemoving:
        if (!standard->HasData1()) {
            return false;
        }
        OnLotRemoved(static_cast<int32_t>(standard->GetData1()));
        return true;
    case kQVMsgNeighborRemoved: {
        if (!standard->HasData1()) {
            return false;
        }
        const int32_t owner = static_cast<int32_t>(standard->GetData1());
        for (const auto& entry : mLotsByID) {
            cIQVLotInfo* const lot = entry.second;
            if (lot->GetLotOwner() != owner) {
                continue;
            }
            lot->SetLotOwner(0);
            if (cIQVBaseLotInfo* const base = lot->GetBaseLotInfo()) {
                base->ClearFlags(kQVLotOwnedFlag);
            }
            if (mGroupData) {
                mGroupData->MarkChanged(mKey.mGroup);
            }
        }
        return true;
    }
    default:
        return false;
    }
}

bool cQVNeighborhood::OnLotRemoved(int32_t lotId)
{
    cIQVLotInfo* const lot = GetLotInfo(lotId);
    if (!lot) {
        return false;
    }
    if (lot->GetLotType() == kQVCommunityLotType) {
        const int16_t reference = static_cast<int16_t>(lotId);
        for (const auto& entry : GetNeighborInventories()) {
            cIQVInventory* const inventory = entry.second;
            if (!inventory) {
                continue;
            }
            const bool first =
                MarkTokensReferringTo(inventory, kQVLotReferenceTokenGUID1, reference, kNgbhLotReferenceProperty);
            const bool second =
                MarkTokensReferringTo(inventory, kQVLotReferenceTokenGUID2, reference, kNgbhLotReferenceProperty);
            if (first || second) {
                inventory->RemoveSingularTokensIfMarked();
            }
        }
    }
    NgbhForgetInContext(lot->AsPersistResource()->GetKey());
    return true;
}

bool cQVNeighborhood::MarkTokensReferringTo(cIQVInventory* inventory, uint32_t guid, int16_t value, int16_t index)
{
    if (!inventory || index < 0) {
        return false;
    }
    bool marked = false;
    for (auto position = inventory->SingularBegin(); position != inventory->SingularEnd(); ++position) {
        cIQVInventoryToken* const token = *position;
        if (token && token->GetGUID() == guid && token->GetPropertyCount() > index &&
            token->GetProperty(index) == value) {
            token->SetFlagBits(kQVInventoryTokenMarkedForDelete);
            marked = true;
        }
    }
    return marked;
}

// ---- Inventory upkeep -----------------------------------------------------------------------------------

void cQVNeighborhood::RemoveTokensOfGuid(uint32_t guid)
{
    if (mPrimary) {
        mPrimary->RemoveTokensOfGuid(guid);
    }
    if (const cJBAutoRefCount<cIQVInventory> global = NgbhGlobalInventory()) {
        global->RemoveSingularTokensIfGuid(guid);
    }
    if (mNeighborhoodInventory) {
        mNeighborhoodInventory->RemoveSingularTokensIfGuid(guid);
    }
    for (tInventoryMap* const map : {&mLotInventories, &mFamilyInventories, &mNeighborInventories}) {
        for (const auto& entry : *map) {
            if (entry.second) {
                entry.second->RemoveSingularTokensIfGuid(guid);
            }
        }
    }
}

uint32_t cQVNeighborhood::NeighborDataGroup(int16_t neighborId)
{
    const cJBAutoRefCount<cIQVNeighborManager> manager = NgbhNeighborManager();
    cIQVNeighbor* const neighbor = manager ? manager->FindNeighbor(neighborId, true) : nullptr;
    cIQVObjectDefinition* const definition = neighbor ? neighbor->GetObjectDefinition() : nullptr;
    uint32_t group = 0;
    if (definition && !definition->GetResourceGroup(group)) {
        group = 0;
    }
    return group;
}

void cQVNeighborhood::ValidateInventories()
{
    if (mPrimary) {
        mPrimary->ValidateInventories();
    }
    const uint32_t ownGroup = mKey.mGroup;
    const uint32_t sharedGroup = mPrimary ? mPrimary->AsPersistResource()->GetGroup() : ownGroup;
    std::set<uint32_t> sharedIds;
    std::set<uint32_t> ownIds;
    std::set<uint32_t> neighborManagerIds;

    if (const cJBAutoRefCount<cIQVInventory> global = NgbhGlobalInventory()) {
        global->ValidateTokenData(neighborManagerIds, nullptr, nullptr, nullptr);
    }
    EnsureNeighborhoodInventory();
    if (mNeighborhoodInventory) {
        mNeighborhoodInventory->ValidateTokenData(sharedIds, nullptr, nullptr, nullptr);
    }

    if (mLotsLoaded) {
        for (auto entry = mLotInventories.begin(); entry != mLotInventories.end();) {
            if (mLotsByID.count(entry->first) == 0) {
                entry = mLotInventories.erase(entry);
                continue;
            }
            if (entry->second) {
                entry->second->SetDataGroup(ownGroup);
                entry->second->ValidateTokenData(ownGroup == sharedGroup ? sharedIds : ownIds, nullptr, nullptr,
                                                 nullptr);
            }
            ++entry;
        }
        for (const auto& lot : mLotsByID) {
            if (lot.first != 0) {
                GetLotInventory(static_cast<int16_t>(lot.first));
            }
        }
    }

    const cJBAutoRefCount<cIQVNeighborManager> neighbors = NgbhNeighborManager();
    if (!mPrimary) {
        if (const cJBAutoRefCount<cIQVFamilyManager> families = NgbhFamilyManager()) {
            for (auto entry = mFamilyInventories.begin(); entry != mFamilyInventories.end();) {
                if (!families->GetFamily(entry->first)) {
                    entry = mFamilyInventories.erase(entry);
                    continue;
                }
                if (entry->second) {
                    entry->second->SetDataGroup(sharedGroup);
                    entry->second->ValidateTokenData(sharedIds, nullptr, nullptr, nullptr);
                }
                ++entry;
            }
            std::vector<int16_t> familyIds;
            families->GetFamilyIDs(familyIds);
            for (const int16_t familyId : familyIds) {
                GetFamilyInventory(familyId);
            }
        }
        if (neighbors) {
            for (auto entry = mNeighborInventories.begin(); entry != mNeighborInventories.end();) {
                cIQVNeighbor* const neighbor = neighbors->FindNeighbor(entry->first, true);
                cIQVObjectDefinition* const definition = neighbor ? neighbor->GetObjectDefinition() : nullptr;
                int16_t kind = 0;
                if (!neighbor || (definition && definition->GetDefinitionField(kNgbhDefinitionKindField, kind) &&
                                  kind == kNgbhDefinitionKindNotPerson)) {
                    entry = mNeighborInventories.erase(entry);
                    continue;
                }
                // Without a known group there is nothing to check the
                // inventory against, and no group to purge.
                const uint32_t group = NeighborDataGroup(entry->first);
                if (entry->second && group != 0) {
                    entry->second->SetDataGroup(group);
                    std::set<uint32_t> neighborIds;
                    entry->second->ValidateTokenData(neighborIds, nullptr, nullptr, nullptr);
                    cQVInventory::PurgeUnusedTokenData(neighborIds, group, nullptr);
                }
                ++entry;
            }
            neighbors->TouchInventories();
        }
    }

    if (!ownIds.empty()) {
        cQVInventory::PurgeUnusedTokenData(ownIds, ownGroup, nullptr);
    }
    if (!sharedIds.empty()) {
        cQVInventory::PurgeUnusedTokenData(sharedIds, sharedGroup, nullptr);
    }
    cIYXPersistResource* const managerRecord = neighbors ? neighbors->AsPersistResource() : nullptr;
    if (!neighborManagerIds.empty() && managerRecord) {
        cQVInventory::PurgeUnusedTokenData(neighborManagerIds, managerRecord->GetGroup(), nullptr);
    }
}

// ---- Data the group shares ------------------------------------------------------------------------------

cIQVStringSet* cQVNeighborhood::GetLotNameStrings()
{
    if (mPrimary) {
        return mPrimary->GetLotNameStrings();
    }
    if (!mLotNames) {
        cIYXCOM* const registry = YXCOM();
        cIQVStringSet* made = nullptr;
        if (registry &&
            registry->GetClassObject(kCLSID_cQVStringSet, kIID_cIQVStringSet, reinterpret_cast<void**>(&made)) &&
            made) {
            mLotNames = made;
            made->Release();
            mLotNames->SetKey(cYXPersistResourceKey(kQVLotNameStringsType, mKey.mGroup, kQVLotNameStringsInstance,
                                                    kNgbhLotNameStringsInstanceHigh));
            mLotNames->LoadNow();
        }
    }
    return mLotNames;
}

bool cQVNeighborhood::GetLotNameString(int16_t key, cIYXString& out)
{
    if (mPrimary) {
        return mPrimary->GetLotNameString(key, out);
    }
    if (!mNeighborhoodInventory) {
        return false;
    }
    cIQVStringSet* const strings = GetLotNameStrings();
    if (!strings) {
        return false;
    }
    cIQVInventory* const inventory = NgbhRawInventory(mNeighborhoodInventory);
    for (auto position = inventory->SingularBegin(); position != inventory->SingularEnd(); ++position) {
        cIQVInventoryToken* const token = *position;
        if (token && token->GetGUID() == kQVLotNameTokenGUID && token->GetPropertyCount() > kNgbhLotNameIndexProperty &&
            token->GetProperty(kNgbhLotNameKeyProperty) == key) {
            return strings->GetString(&out, token->GetProperty(kNgbhLotNameIndexProperty), kQVCurrentLanguage);
        }
    }
    return false;
}

uint32_t cQVNeighborhood::BumpCounter(uint32_t increment)
{
    if (mPrimary) {
        return mPrimary->BumpCounter(increment);
    }
    cIQVPersistSystem* const persist = QVPersistSystem();
    const cYXPersistResourceKey key(kQVCounterRecordType, mKey.mGroup, 0, 0);
    cIYXPersistDBSegment* found = nullptr;
    if (!persist || !persist->GetBestSegmentForKey(key, kIID_cIYXPersistDBSegment, reinterpret_cast<void**>(&found)) ||
        !found) {
        return 0;
    }
    const cJBAutoRefCount<cIYXPersistDBSegment> segment(found);
    found->Release();
    cIYXPersistDBRecord* record = nullptr;
    if (segment->HasRecord(key)) {
        if (!segment->OpenRecord(key, &record, kYXPersistDBRecordRead | kYXPersistDBRecordWrite) || !record) {
            return 0;
        }
        uint8_t bytes[4] = {};
        const bool read = record->ReadBytes(bytes, sizeof bytes);
        uint32_t value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                         uint32_t(bytes[3]) << 24;
        if (read && increment != 0) {
            value += increment;
            const uint8_t written[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                                        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
            record->SeekAbsolute(0);
            record->WriteBytes(written, sizeof written);
        }
        segment->CloseRecord(record);
        record->Release();
        segment->Flush();
        // A record too short to hold the counter gives no value.
        return read ? value : 0;
    }
    if (!segment->CreateNewRecord(key, &record) || !record) {
        return 0;
    }
    const uint8_t first[4] = {1, 0, 0, 0};
    record->WriteBytes(first, sizeof first);
    segment->CloseRecord(record);
    record->Release();
    segment->Flush();
    return 1;
}

int32_t cQVNeighborhood::GetSeasonOfQuadrant(int32_t quadrant)
{
    return mInfo ? mInfo->GetSeasonOfQuadrant(quadrant) : 1;
}

// ---- Lot services that answer plainly -------------------------------------------------------------------

bool cQVNeighborhood::GetLotValue(int32_t, int32_t& value, bool& firstFlag, bool& secondFlag, bool)
{
    value = 0;
    firstFlag = false;
    secondFlag = false;
    return false;
}

bool cQVNeighborhood::GetPersonDataPair(int32_t, int32_t& index, int32_t& kind)
{
    index = 0;
    kind = 0;
    return false;
}
