#pragma once

// The sound property cache and the sound instance cache, which the sound
// system creates at its Init.
//
// The property cache keeps sound property sets (uint32-keyed property-set
// resources of type 0xebfee345, group 0xac31543d, instance = set id) loaded
// and edits their values; the default set is kSoundDefaultPropertySet. The
// instance cache keeps groups of 32-bit instance ids, oldest first.
//
// Neither has a lock: clients use them on the sound thread or under the
// sound-system lock.

#include "YXFrame/Dranny/Base/YXPersistResource.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"
#include "YXFrame/Sound/System/YXSndInterfaces.h"

#include <cstdint>
#include <map>
#include <memory>

constexpr uint32_t kSoundPropertySetType = 0xebfee345;
constexpr uint32_t kSoundPropertySetGroup = 0xac31543d;

class cYXSndPropertyCache : public cJBUnknownT<cJBCountPlain, cIYXSndPropertyCache> {
public:
    enum : uint32_t {
        kEventPropertyCleared = 0xca232cf2,
        kEventDefaultPropertySet = 0xaa232cf8,
        kEventDefaultPropertyCleared = 0xca232cff,
    };

    // Fetches the resource manager.
    cYXSndPropertyCache();
    ~cYXSndPropertyCache() override;

    static cYXPersistResourceKey KeyOfSet(uint32_t setId);

    bool LoadPropertySet(uint32_t setId) override;
    bool UnloadPropertySet(uint32_t setId) override;
    bool IsPropertySetLoaded(uint32_t setId) override;
    bool SetProperty(uint32_t setId, uint32_t key, const cIYXAny& value) override;
    bool GetProperty(uint32_t setId, uint32_t key, cIYXAny& value) override;
    bool HasProperty(uint32_t setId, uint32_t key) override;
    // Removes the key from the set; posts kEventPropertyCleared (key, set).
    bool ClearProperty(uint32_t setId, uint32_t key) override;
    // Posts kEventDefaultPropertySet (key) whether or not the set changed.
    bool SetDefaultProperty(uint32_t key, const cIYXAny& value) override;
    bool GetDefaultProperty(uint32_t key, cIYXAny& value) override;
    bool HasDefaultProperty(uint32_t key) override;
    // ClearProperty on the default set, then posts
    // kEventDefaultPropertyCleared (key); true.
    bool ClearDefaultProperty(uint32_t key) override;
    bool SetPropertyUint32(uint32_t setId, uint32_t key, uint32_t value) override;
    bool SetDefaultPropertyUint32(uint32_t key, uint32_t value) override;
    // Posts a sound event with the cache as its object. The sound system is
    // looked up at each call: a process may make and drop several.
    void PostCacheEvent(uint32_t eventId, uint32_t data1, uint32_t data2, uint32_t data3, uint32_t data4) override;

private:
    cJBAutoRefCount<cIYXPersistResourceManager> mResourceManager;
    std::map<uint32_t, cJBAutoRefCount<cIYXPersistResource>> mHeldSets;
};

class cYXSndInstanceCache : public cJBUnknownT<cJBCountPlain, cIYXSndInstanceCache> {
public:
    cYXSndInstanceCache();
    ~cYXSndInstanceCache() override;

    bool AddGroup(uint32_t groupId) override;
    bool RemoveGroup(uint32_t groupId) override;
    bool HasGroup(uint32_t groupId) override;
    bool AddInstance(uint32_t groupId, uint32_t instanceId) override;
    bool PopInstance(uint32_t groupId) override;
    bool GroupHasInstances(uint32_t groupId) override;
    tInstanceList* GetGroupInstances(uint32_t groupId) override;
    bool RemoveInstance(uint32_t instanceId) override;
    bool FindInstanceGroup(uint32_t instanceId, uint32_t* groupId) override;

private:
    std::map<uint32_t, std::unique_ptr<tInstanceList>> mGroups;
};
