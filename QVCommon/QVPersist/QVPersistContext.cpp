#include "QVCommon/QVPersist/QVPersistContext.h"

#include "QVCommon/QVPersist/QVIPersistSystem.h"

#include <algorithm>
#include <vector>

cQVPersistContext::cQVPersistContext() : mEntries(100) {}

cQVPersistContext::~cQVPersistContext() = default;

bool cQVPersistContext::GetResource(const cYXPersistResourceKey& key, uint32_t iid, void** out)
{
    const auto held = mEntries.find(key);
    if (held != mEntries.end() && held->second.resource && held->second.resource->QueryInterface(iid, out)) {
        return true;
    }
    cIQVPersistSystem* const system = QVPersistSystem();
    cIYXPersistResource* loaded = nullptr;
    if (!system || !system->GetResourceManager()->GetResource(key, kIID_cIYXPersistResource,
                                                               reinterpret_cast<void**>(&loaded), 0, 0)) {
        return false;
    }
    const cJBAutoRefCount<cIYXPersistResource> resource(loaded);
    loaded->Release();
    if (!resource->QueryInterface(iid, out)) {
        return false;
    }
    AddResource(resource, false, 0, 0xffffffff);
    return true;
}

bool cQVPersistContext::AddResource(cIYXPersistResource* resource, bool modified, int32_t priority, uint32_t flags)
{
    if (!resource) {
        return false;
    }
    const cYXPersistResourceKey key = resource->GetKey();
    if (mEntries.count(key) != 0) {
        return false;
    }
    cPersistData& entry = mEntries[key];
    entry.modified = modified;
    entry.priority = priority;
    entry.flags = flags;
    entry.resource = resource;
    cIQVPersistResource* gameResource = nullptr;
    if (resource->QueryInterface(kIID_cIQVPersistResource, reinterpret_cast<void**>(&gameResource))) {
        entry.gameResource = gameResource;
        gameResource->Release();
        entry.modified = modified || gameResource->IsModified();
    }
    return true;
}

bool cQVPersistContext::RemoveResource(const cYXPersistResourceKey& key)
{
    return mEntries.erase(key) != 0;
}

bool cQVPersistContext::ForgetResource(const cYXPersistResourceKey& key)
{
    const bool removed = RemoveResource(key);
    cIQVPersistSystem* const system = QVPersistSystem();
    const bool deleted = system && system->DeleteResource(key);
    return removed || deleted;
}

bool cQVPersistContext::QueryResource(const cYXPersistResourceKey& key, uint32_t iid, void** out)
{
    const auto held = mEntries.find(key);
    return held != mEntries.end() && held->second.resource && held->second.resource->QueryInterface(iid, out);
}

bool cQVPersistContext::HasResource(const cYXPersistResourceKey& key)
{
    return mEntries.count(key) != 0;
}

bool cQVPersistContext::RemoveGroup(const uint32_t& group)
{
    bool removed = false;
    for (auto entry = mEntries.begin(); entry != mEntries.end();) {
        if (entry->first.mGroup == group) {
            entry = mEntries.erase(entry);
            removed = true;
        } else {
            ++entry;
        }
    }
    return removed;
}

bool cQVPersistContext::SetModified(const cYXPersistResourceKey& key, bool modified)
{
    const auto held = mEntries.find(key);
    if (held == mEntries.end()) {
        return false;
    }
    held->second.modified = modified;
    if (held->second.gameResource) {
        held->second.gameResource->SetModified(modified);
    }
    return true;
}

bool cQVPersistContext::IsModified(const cYXPersistResourceKey& key, bool* out)
{
    const auto held = mEntries.find(key);
    if (held == mEntries.end()) {
        return false;
    }
    if (out) {
        *out = held->second.gameResource ? held->second.gameResource->IsModified() : held->second.modified;
    }
    return true;
}

bool cQVPersistContext::SetFlags(const cYXPersistResourceKey& key, uint32_t flags)
{
    const auto held = mEntries.find(key);
    if (held == mEntries.end()) {
        return false;
    }
    held->second.flags = flags;
    return true;
}

bool cQVPersistContext::GetFlags(const cYXPersistResourceKey& key, uint32_t* out)
{
    const auto held = mEntries.find(key);
    if (held == mEntries.end()) {
        return false;
    }
    if (out) {
        *out = held->second.flags;
    }
    return true;
}

bool cQVPersistContext::SaveResources(bool all, uint32_t mask)
{
    // The entries within the mask that must be saved.
    std::vector<cPersistData*> selected;
    for (auto& entry : mEntries) {
        cPersistData& data = entry.second;
        if ((data.flags & mask) != data.flags) {
            continue;
        }
        const bool ownModified = data.gameResource && data.gameResource->IsModified();
        if (all || data.modified || ownModified) {
            selected.push_back(&data);
        }
    }
    // Lower priorities first; equal ones keep no particular order.
    std::stable_sort(selected.begin(), selected.end(),
                     [](const cPersistData* a, const cPersistData* b) { return a->priority < b->priority; });
    // Each goes to the best segment of its group.
    cIQVPersistSystem* const system = QVPersistSystem();
    bool allSaved = true;
    for (cPersistData* const data : selected) {
        const bool saved = system && system->SaveResourceToSegment(data->resource, nullptr);
        data->modified = !saved;
        if (data->gameResource) {
            data->gameResource->SetModified(!saved);
        }
        allSaved = allSaved && saved;
    }
    return allSaved;
}

bool cQVPersistContext::Clear()
{
    mEntries.clear();
    return true;
}

bool cQVPersistContext::ReleaseResources(uint32_t mask)
{
    cIQVPersistSystem* const system = QVPersistSystem();
    bool allDropped = true;
    for (auto entry = mEntries.begin(); entry != mEntries.end();) {
        if ((entry->second.flags & mask) != entry->second.flags) {
            ++entry;
            continue;
        }
        const bool dropped = system && system->GetResourceManager()->RemoveCachedResource(entry->first);
        allDropped = allDropped && dropped;
        entry = mEntries.erase(entry);
    }
    return allDropped;
}
