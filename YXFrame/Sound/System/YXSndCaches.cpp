#include "YXFrame/Sound/System/YXSndCaches.h"

#include "YXFrame/Dranny/Framework/YXServicePtr.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySet.h"

#include <algorithm>

namespace {

// The uint32-keyed property set of the id as the resource manager answers
// it, with a reference; null when it cannot be had.
cJBAutoRefCount<cIYXPropertySetUint32> FetchSoundPropertySet(cIYXPersistResourceManager* manager, uint32_t setId)
{
    cJBAutoRefCount<cIYXPropertySetUint32> set;
    void* answer = nullptr;
    if (manager &&
        manager->GetResource(cYXSndPropertyCache::KeyOfSet(setId), kIID_cIYXPropertySetUint32, &answer, 0, 0) &&
        answer) {
        set = static_cast<cIYXPropertySetUint32*>(answer);
        static_cast<cIYXPropertySetUint32*>(answer)->Release();
    }
    return set;
}

} // namespace

// ---- The property cache --------------------------------------------------------------------------------

cYXSndPropertyCache::cYXSndPropertyCache()
{
    const cYXServicePtr<cIYXPersistResourceManager, kServiceID_cYXPersistResourceManager,
                        kIID_cIYXPersistResourceManager>
        manager;
    mResourceManager = manager;
}

cYXSndPropertyCache::~cYXSndPropertyCache() = default;

cYXPersistResourceKey cYXSndPropertyCache::KeyOfSet(uint32_t setId)
{
    return cYXPersistResourceKey(kSoundPropertySetType, kSoundPropertySetGroup, setId, 0);
}

bool cYXSndPropertyCache::LoadPropertySet(uint32_t setId)
{
    if (!mResourceManager) {
        return false;
    }
    void* answer = nullptr;
    if (!mResourceManager->GetResource(KeyOfSet(setId), kIID_cIYXPersistResource, &answer, 0, 0) || !answer) {
        return false;
    }
    cIYXPersistResource* const resource = static_cast<cIYXPersistResource*>(answer);
    const bool cached = mResourceManager->RegisterResource(resource);
    if (cached) {
        mHeldSets[setId] = resource;
    }
    resource->Release();
    return cached;
}

bool cYXSndPropertyCache::UnloadPropertySet(uint32_t setId)
{
    mHeldSets.erase(setId);
    return mResourceManager && mResourceManager->RemoveCachedResource(KeyOfSet(setId));
}

bool cYXSndPropertyCache::IsPropertySetLoaded(uint32_t setId)
{
    return mResourceManager && mResourceManager->IsResourceCached(KeyOfSet(setId));
}

bool cYXSndPropertyCache::SetProperty(uint32_t setId, uint32_t key, const cIYXAny& value)
{
    const cJBAutoRefCount<cIYXPropertySetUint32> set = FetchSoundPropertySet(mResourceManager, setId);
    return set && set->SetProperty(key, value);
}

bool cYXSndPropertyCache::GetProperty(uint32_t setId, uint32_t key, cIYXAny& value)
{
    const cJBAutoRefCount<cIYXPropertySetUint32> set = FetchSoundPropertySet(mResourceManager, setId);
    return set && set->GetProperty(key, value);
}

bool cYXSndPropertyCache::HasProperty(uint32_t setId, uint32_t key)
{
    const cJBAutoRefCount<cIYXPropertySetUint32> set = FetchSoundPropertySet(mResourceManager, setId);
    return set && set->HasProperty(key);
}

bool cYXSndPropertyCache::ClearProperty(uint32_t setId, uint32_t key)
{
    const cJBAutoRefCount<cIYXPropertySetUint32> set = FetchSoundPropertySet(mResourceManager, setId);
    const bool removed = set && set->RemoveProperty(key);
    PostCacheEvent(kEventPropertyCleared, key, setId, 0, 0);
    return removed;
}

bool cYXSndPropertyCache::SetDefaultProperty(uint32_t key, const cIYXAny& value)
{
    const bool changed = SetProperty(kSoundDefaultPropertySet, key, value);
    PostCacheEvent(kEventDefaultPropertySet, key, 0, 0, 0);
    return changed;
}

bool cYXSndPropertyCache::GetDefaultProperty(uint32_t key, cIYXAny& value)
{
    return GetProperty(kSoundDefaultPropertySet, key, value);
}

bool cYXSndPropertyCache::HasDefaultProperty(uint32_t key)
{
    return HasProperty(kSoundDefaultPropertySet, key);
}

bool cYXSndPropertyCache::ClearDefaultProperty(uint32_t key)
{
    ClearProperty(kSoundDefaultPropertySet, key);
    PostCacheEvent(kEventDefaultPropertyCleared, key, 0, 0, 0);
    return true;
}

bool cYXSndPropertyCache::SetPropertyUint32(uint32_t setId, uint32_t key, uint32_t value)
{
    return SetProperty(setId, key, AnyUint32(value));
}

bool cYXSndPropertyCache::SetDefaultPropertyUint32(uint32_t key, uint32_t value)
{
    return SetDefaultProperty(key, AnyUint32(value));
}

void cYXSndPropertyCache::PostCacheEvent(uint32_t eventId, uint32_t data1, uint32_t data2, uint32_t data3,
                                         uint32_t data4)
{
    const cYXServicePtr<cIYXSndSys, kServiceID_cYXSndSys, kIID_cIYXSndSys> soundSystem;
    if (soundSystem) {
        soundSystem->PostEvent(eventId, static_cast<cIYXSndPropertyCache*>(this), data1, data2, data3, data4);
    }
}

// ---- The instance cache -----------------------------------------------------------------------------------

cYXSndInstanceCache::cYXSndInstanceCache() = default;

cYXSndInstanceCache::~cYXSndInstanceCache() = default;

bool cYXSndInstanceCache::AddGroup(uint32_t groupId)
{
    auto& list = mGroups[groupId];
    if (!list) {
        list.reset(new tInstanceList());
    }
    return true;
}

bool cYXSndInstanceCache::RemoveGroup(uint32_t groupId)
{
    mGroups.erase(groupId);
    return true;
}

bool cYXSndInstanceCache::HasGroup(uint32_t groupId)
{
    return mGroups.count(groupId) != 0;
}

bool cYXSndInstanceCache::AddInstance(uint32_t groupId, uint32_t instanceId)
{
    AddGroup(groupId);
    tInstanceList& list = *mGroups[groupId];
    if (std::find(list.begin(), list.end(), instanceId) == list.end()) {
        list.push_back(instanceId);
    }
    return true;
}

bool cYXSndInstanceCache::PopInstance(uint32_t groupId)
{
    const auto group = mGroups.find(groupId);
    if (group == mGroups.end()) {
        return false;
    }
    if (!group->second->empty()) {
        group->second->pop_front();
    }
    return true;
}

bool cYXSndInstanceCache::GroupHasInstances(uint32_t groupId)
{
    const auto group = mGroups.find(groupId);
    return group != mGroups.end() && !group->second->empty();
}

cIYXSndInstanceCache::tInstanceList* cYXSndInstanceCache::GetGroupInstances(uint32_t groupId)
{
    const auto group = mGroups.find(groupId);
    return group == mGroups.end() ? nullptr : group->second.get();
}

bool cYXSndInstanceCache::RemoveInstance(uint32_t instanceId)
{
    for (auto& group : mGroups) {
        const auto entry = std::find(group.second->begin(), group.second->end(), instanceId);
        if (entry != group.second->end()) {
            group.second->erase(entry);
        }
    }
    return true;
}

bool cYXSndInstanceCache::FindInstanceGroup(uint32_t instanceId, uint32_t* groupId)
{
    for (const auto& group : mGroups) {
        if (std::find(group.second->begin(), group.second->end(), instanceId) != group.second->end()) {
            if (groupId) {
                *groupId = group.first;
            }
            return true;
        }
    }
    return false;
}
