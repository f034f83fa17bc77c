// The object folder's lookups, multi-tile queries, removal and the messages
// through which it follows the neighbourhoods.

#include "QV/QVMirlD/QVObjectFolder.h"

#include "QV/QVMirlD/QVObjectDefinition.h"
#include "QV/QVMirlD/QVObjectTypeAttributes.h"
#include "QVCommon/QVPersist/QVIPersistSystem.h"
#include "QVCommon/QVPersist/QVObjectFileRef.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

int32_t QueryField(cIQVObjectSelector* selector, int32_t field)
{
    cIMarloObjectDefinition* const definition = selector ? selector->GetObjectDefinition() : nullptr;
    return definition ? definition->GetFieldValue(field) : 0;
}

bool QueryIsSingleTile(cIQVObjectSelector* selector)
{
    cIMarloObjectDefinition* const definition = selector ? selector->GetObjectDefinition() : nullptr;
    return !definition || definition->IsSingleTile();
}

bool QueryEqualNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) {
            return false;
        }
        if (*a == 0) {
            return true;
        }
    }
}

std::string QueryMessageText(cIYXMessage2Standard* message)
{
    void* text = nullptr;
    if (!message || !message->HasString() || !message->GetString(kIID_cIYXString, &text) || !text) {
        return std::string();
    }
    const cJBAutoRefCount<cIYXString> held(static_cast<cIYXString*>(text));
    held->Release();
    return std::string(held->ToChar(), held->Strlen());
}

} // namespace

std::vector<cIQVObjectSelector*> cQVObjectFolder::IndexSpace() const
{
    std::vector<cIQVObjectSelector*> space;
    space.reserve(mGlobalList.size() + (mCurrentList ? mCurrentList->size() : 0));
    for (const cJBAutoRefCount<cIQVObjectSelector>& selector : mGlobalList) {
        space.push_back(selector);
    }
    if (mCurrentList) {
        for (const cJBAutoRefCount<cIQVObjectSelector>& selector : *mCurrentList) {
            space.push_back(selector);
        }
    }
    return space;
}

cIQVObjectFileRef* cQVObjectFolder::GetPersonSemiGlobalFileRef()
{
    if (!mInitialised || !mCurrentList) {
        return nullptr;
    }
    for (const cJBAutoRefCount<cIQVObjectSelector>& selector : *mCurrentList) {
        const int32_t type = QueryField(selector, 9);
        if (type == 2 || type == 17) {
            cIQVBehavior* const behavior = selector->GetBehavior();
            return behavior ? behavior->GetSemiGlobalFile() : nullptr;
        }
    }
    return nullptr;
}

int32_t cQVObjectFolder::GetGlobalObjectCount()
{
    return mInitialised ? static_cast<int32_t>(mGlobalList.size()) : 0;
}

int32_t cQVObjectFolder::GetObjectCount()
{
    if (!mInitialised) {
        return 0;
    }
    return static_cast<int32_t>(mGlobalList.size() + (mCurrentList ? mCurrentList->size() : 0));
}

cIQVObjectSelector* cQVObjectFolder::GetObjectAt(int32_t index)
{
    if (!mInitialised || index < 0) {
        return nullptr;
    }
    const size_t at = static_cast<size_t>(index);
    if (at < mGlobalList.size()) {
        return mGlobalList[at];
    }
    if (mCurrentList && at - mGlobalList.size() < mCurrentList->size()) {
        return (*mCurrentList)[at - mGlobalList.size()];
    }
    return nullptr;
}

cIQVObjectSelector* cQVObjectFolder::GetObjectByGUID(uint32_t guid)
{
    if (!mInitialised && !mLoadingOverrides) {
        return nullptr;
    }
    const auto global = mGlobalGUIDs.find(guid);
    if (global != mGlobalGUIDs.end()) {
        return global->second;
    }
    if (mCurrentGUIDs) {
        const auto local = mCurrentGUIDs->find(guid);
        if (local != mCurrentGUIDs->end()) {
            return local->second;
        }
    }
    return nullptr;
}

cIQVObjectSelector* cQVObjectFolder::GetObjectByBehavior(cIQVBehavior* behavior)
{
    if (!mInitialised) {
        return nullptr;
    }
    for (cIQVObjectSelector* const selector : IndexSpace()) {
        if (selector->GetBehavior() == behavior) {
            return selector;
        }
    }
    return nullptr;
}

cIQVObjectSelector* cQVObjectFolder::GetObjectByName(const char* name)
{
    if (!mInitialised || !name) {
        return nullptr;
    }
    for (cIQVObjectSelector* const selector : IndexSpace()) {
        if (QueryEqualNoCase(selector->GetName(), name)) {
            return selector;
        }
    }
    return nullptr;
}

cIQVObjectSelector* cQVObjectFolder::GetObjectBySaveType(int32_t saveType)
{
    if (saveType <= 0 || static_cast<size_t>(saveType) >= mSaveTypeGUIDs.size()) {
        return nullptr;
    }
    return GetObjectByGUID(static_cast<uint32_t>(mSaveTypeGUIDs[static_cast<size_t>(saveType)]));
}

cIQVObjectSelector* cQVObjectFolder::GetSemiGlobalAt(int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < mSemiGlobalList.size()
               ? static_cast<cIQVObjectSelector*>(mSemiGlobalList[static_cast<size_t>(index)])
               : nullptr;
}

// ---- Multi-tile objects ---------------------------------------------------------------------------------

std::vector<cIQVObjectSelector*> cQVObjectFolder::MultiTileCandidates(cIQVObjectSelector* kind)
{
    std::vector<cIQVObjectSelector*> candidates;
    const int32_t group = QueryField(kind, 10);
    for (cIQVObjectSelector* const selector : IndexSpace()) {
        if (selector->GetGroup() == kind->GetGroup() && QueryField(selector, 10) == group) {
            candidates.push_back(selector);
        }
    }
    return candidates;
}

cIQVObjectSelector* cQVObjectFolder::GetMultiTilePart(cIQVObjectSelector* kind, int32_t x, int32_t y, int32_t level)
{
    if (!mInitialised || !kind || x < 0 || y < 0 || QueryIsSingleTile(kind)) {
        return nullptr;
    }
    const int16_t position = static_cast<int16_t>(static_cast<uint16_t>((x << 8) | (y & 255)));
    for (cIQVObjectSelector* const candidate : MultiTileCandidates(kind)) {
        if (static_cast<int16_t>(QueryField(candidate, 11)) == position && QueryField(candidate, 56) == level) {
            return candidate;
        }
    }
    return nullptr;
}

cIQVObjectSelector* cQVObjectFolder::GetMultiTileAnchor(cIQVObjectSelector* kind)
{
    if (!mInitialised || !kind || QueryIsSingleTile(kind)) {
        return nullptr;
    }
    for (cIQVObjectSelector* const candidate : MultiTileCandidates(kind)) {
        if (QueryField(candidate, 63) != 0) {
            return candidate;
        }
    }
    return GetMultiTilePart(kind, 0, 0, 0);
}

cIQVObjectSelector* cQVObjectFolder::GetMultiTileLead(cIQVObjectSelector* kind)
{
    if (!kind) {
        return nullptr;
    }
    if (QueryIsSingleTile(kind)) {
        return kind;
    }
    if (!mInitialised) {
        return nullptr;
    }
    for (cIQVObjectSelector* const candidate : MultiTileCandidates(kind)) {
        cIMarloObjectDefinition* const definition = candidate->GetObjectDefinition();
        if (definition && definition->IsMultiTileLead()) {
            return candidate;
        }
    }
    return nullptr;
}

cIQVObjectSelector* cQVObjectFolder::GetMultiTilePartByIndex(cIQVObjectSelector* kind, int32_t index)
{
    if (!mInitialised || !kind || index < 0 || QueryIsSingleTile(kind)) {
        return nullptr;
    }
    int32_t seen = 0;
    for (cIQVObjectSelector* const candidate : MultiTileCandidates(kind)) {
        cIMarloObjectDefinition* const definition = candidate->GetObjectDefinition();
        if (definition && definition->IsMultiTileLead()) {
            continue;
        }
        if (seen++ == index) {
            return candidate;
        }
    }
    return nullptr;
}

// ---- Fixed kinds ----------------------------------------------------------------------------------------

bool cQVObjectFolder::IsFixedObject3To5(cIQVObjectSelector* kind)
{
    return kind && (kind == GetFixedObject3() || kind == GetFixedObject4() || kind == GetFixedObject5());
}

bool cQVObjectFolder::IsFixedObject7Or8(cIQVObjectSelector* kind)
{
    return kind && (kind == GetFixedObject7() || kind == GetFixedObject8());
}

bool cQVObjectFolder::IsFixedObject9(cIQVObjectSelector* kind)
{
    return kind && kind == GetFixedObject9();
}

bool cQVObjectFolder::IsFixedObject10(cIQVObjectSelector* kind)
{
    return kind && kind == GetFixedObject10();
}

// ---- Maintenance ----------------------------------------------------------------------------------------

bool cQVObjectFolder::RemoveObject(cIQVObjectSelector* selector)
{
    if (!selector || (!mInitialised && !mLoadingOverrides)) {
        return false;
    }
    tSelectorList* list = &mGlobalList;
    auto found = std::find(list->begin(), list->end(), selector);
    if (found == list->end()) {
        list = mCurrentList;
        if (!list) {
            return false;
        }
        found = std::find(list->begin(), list->end(), selector);
        if (found == list->end()) {
            return false;
        }
    }
    const cJBAutoRefCount<cIQVObjectSelector> held(selector);
    const uint32_t guid = selector->GetGUID();
    list->erase(found);
    mGlobalGUIDs.erase(guid);
    if (mCurrentGUIDs) {
        mCurrentGUIDs->erase(guid);
    }
    if (!mLoadingOverrides) {
        SendFolderMessage(kQVMsgObjectKindRemoved, guid, true);
        SendFolderMessage(kQVMsgObjectKindsChanged, 0, true);
    }
    cIQVPersistSystem* const persist = QVPersistSystem();
    if (cIYXPersistResourceManager* const manager = persist ? persist->GetResourceManager() : nullptr) {
        manager->RemoveCachedResource(selector->AsPersistResource()->GetKey());
    }
    ReleaseSelector(selector);
    return true;
}

void cQVObjectFolder::RegisterTypeAttributes(cIQVObjectTypeAttributeManager* manager)
{
    if (!manager || !mInitialised) {
        return;
    }
    for (cIQVObjectSelector* const selector : IndexSpace()) {
        const int32_t count = QueryField(selector, 90);
        if (count == 0) {
            continue;
        }
        const cJBAutoRefCount<cMarloObjectTypeAttribute> attribute(new cMarloObjectTypeAttribute());
        attribute->Init(static_cast<uint32_t>(QueryField(selector, 202)), count);
        manager->Add(attribute);
    }
}

void cQVObjectFolder::CollectObjectsBySegment(int32_t segmentGroup, std::set<cIQVObjectSelector*>& out)
{
    out.clear();
    if (!mInitialised) {
        return;
    }
    for (cIQVObjectSelector* const selector : IndexSpace()) {
        if (selector->GetSegmentGroup() == segmentGroup) {
            out.insert(selector);
        }
    }
}

// ---- Messages -------------------------------------------------------------------------------------------

bool cQVObjectFolder::DoMessage(cIYXMessage2* message)
{
    const cJBAutoRefCount<cIYXMessage2Standard> standard =
        YXCOM_Interface<cIYXMessage2, cIYXMessage2Standard>(message, kIID_cIYXMessage2Standard);
    if (!standard) {
        return false;
    }
    switch (standard->GetType()) {
    case kQVMsgNeighborhoodAdded: {
        const std::string name = QueryMessageText(standard);
        if (!name.empty() && mNeighborhoodLists.find(name) == mNeighborhoodLists.end()) {
            mNeighborhoodLists[name];
            mNeighborhoodGUIDs.emplace(name, tGUIDMap(100, sQVObjectGUIDHash()));
        }
        return true;
    }
    case kQVMsgNeighborhoodRemoved: {
        const std::string name = QueryMessageText(standard);
        const auto list = mNeighborhoodLists.find(name);
        if (list == mNeighborhoodLists.end()) {
            return true;
        }
        cIQVPersistSystem* const persist = QVPersistSystem();
        cIYXPersistResourceManager* const manager = persist ? persist->GetResourceManager() : nullptr;
        for (const cJBAutoRefCount<cIQVObjectSelector>& selector : list->second) {
            if (manager) {
                manager->RemoveCachedResource(selector->AsPersistResource()->GetKey());
            }
        }
        if (mCurrentList == &list->second) {
            mCurrentList = nullptr;
            mCurrentGUIDs = nullptr;
        }
        mNeighborhoodLists.erase(list);
        mNeighborhoodGUIDs.erase(name);
        return true;
    }
    case kQVMsgNeighborhoodCurrent:
        LoadNeighborhood(QueryMessageText(standard));
        return true;
    case kQVMsgDefinitionsReloaded: {
        if (!standard->HasData1() || standard->GetData1() != 0 || !mCurrentList) {
            return true;
        }
        cIQVPersistSystem* const persist = QVPersistSystem();
        std::vector<cIQVObjectSelector*> gone;
        for (const cJBAutoRefCount<cIQVObjectSelector>& selector : *mCurrentList) {
            void* fetched = nullptr;
            const cYXPersistResourceKey key(kQVObjectDefinitionType, static_cast<uint32_t>(selector->GetGroup()),
                                            static_cast<uint32_t>(static_cast<int32_t>(selector->GetInstance())), 0);
            if (persist && persist->GetResource(key, kIID_cIMarloObjectDefinition, &fetched, 0, 0) && fetched) {
                selector->SetObjectDefinition(static_cast<cIMarloObjectDefinition*>(fetched));
                static_cast<cIMarloObjectDefinition*>(fetched)->Release();
            } else {
                gone.push_back(selector);
            }
        }
        for (cIQVObjectSelector* const selector : gone) {
            RemoveObject(selector);
        }
        return true;
    }
    case kQVMsgBehaviorFilesChanged: {
        const cJBAutoRefCount<cIQVBehavior> changed =
            YXCOM_Interface<cIYXUnknown, cIQVBehavior>(standard->GetIYXUnknown(), kIID_cIQVBehavior);
        if (!changed) {
            return true;
        }
        for (cIQVObjectSelector* const selector : IndexSpace()) {
            cIQVBehavior* const behavior = selector->GetBehavior();
            if (!behavior) {
                continue;
            }
            const bool samePrivate = behavior->GetPrivateFile() && behavior->GetPrivateFile() == changed->GetPrivateFile();
            const bool sameSemiGlobal =
                behavior->GetSemiGlobalFile() && behavior->GetSemiGlobalFile() == changed->GetSemiGlobalFile();
            if (samePrivate || sameSemiGlobal) {
                selector->SetTreeTable(nullptr);
            }
        }
        return true;
    }
    case kQVMsgObjectFileChanged: {
        const cJBAutoRefCount<cIQVObjectFileRef> file =
            YXCOM_Interface<cIYXUnknown, cIQVObjectFileRef>(standard->GetIYXUnknown(), kIID_cIQVObjectFileRef);
        const auto uses = [&file](cIQVObjectSelector* selector) {
            cIQVBehavior* const behavior = selector->GetBehavior();
            return file && behavior &&
                   (behavior->GetPrivateFile() == file || behavior->GetSemiGlobalFile() == file ||
                    behavior->GetGlobalFile() == file);
        };
        for (const cJBAutoRefCount<cIQVObjectSelector>& selector : mGlobalList) {
            if (uses(selector)) {
                selector->SetInitTreeVersion(-1);
                selector->SetMainTreeVersion(-1);
            }
        }
        if (mCurrentList) {
            for (const cJBAutoRefCount<cIQVObjectSelector>& selector : *mCurrentList) {
                if (uses(selector)) {
                    LinkToTemplate(selector);
                }
            }
        }
        return true;
    }
    case kQVMsgFolderCounted:
        ++mMessageCounter;
        return false;
    default:
        return false;
    }
}
