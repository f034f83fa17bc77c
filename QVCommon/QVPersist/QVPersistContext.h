#pragma once

// Persist contexts: a keyed set of loaded resources that belong together.
// Code working within a context gets its resources through it, so each is
// loaded once and kept alive by the context. Per resource the context keeps
// whether it must be saved, a save priority (lower saves first) and category
// bits, so that the modified ones can be saved in order and a whole
// category dropped from memory. The context has no lock of its own.

#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"

#include <cstdint>
#include <unordered_map>

constexpr uint32_t kIID_cIQVPersistContext = 0x105231cf;
constexpr uint32_t kCLSID_cQVPersistContext = 0x105231d4;
constexpr uint32_t kIID_cIQVPersistResource = 0x456b8543;

// The game's resource interface: a resource that tracks whether it has
// changed since it was last saved.
class cIQVPersistResource : public cIYXPersistResource {
public:
    virtual bool IsModified() = 0;
    virtual void SetModified(bool modified) = 0;

protected:
    ~cIQVPersistResource() = default;
};

JB_INTERFACE_ID(cIQVPersistResource);

class cIQVPersistContext : public cIYXUnknown {
public:
    // A held resource answering iid; otherwise the resource is loaded through
    // the game resource system and, when it answers iid, held with flags
    // 0xFFFFFFFF.
    virtual bool GetResource(const cYXPersistResourceKey& key, uint32_t iid, void** out) = 0;
    // False for a null resource or one whose key is already held (the held
    // entry stays as it was).
    virtual bool AddResource(cIYXPersistResource* resource, bool modified, int32_t priority, uint32_t flags) = 0;
    virtual bool RemoveResource(const cYXPersistResourceKey& key) = 0;
    // Removes the entry and deletes the key's record and cached resource.
    virtual bool ForgetResource(const cYXPersistResourceKey& key) = 0;
    // Only entries already held.
    virtual bool QueryResource(const cYXPersistResourceKey& key, uint32_t iid, void** out) = 0;
    virtual bool HasResource(const cYXPersistResourceKey& key) = 0;
    // True when at least one entry had the group.
    virtual bool RemoveGroup(const uint32_t& group) = 0;
    virtual bool SetModified(const cYXPersistResourceKey& key, bool modified) = 0;
    // The resource's own state wins over the entry's when it tracks one.
    virtual bool IsModified(const cYXPersistResourceKey& key, bool* out) = 0;
    virtual bool SetFlags(const cYXPersistResourceKey& key, uint32_t flags) = 0;
    virtual bool GetFlags(const cYXPersistResourceKey& key, uint32_t* out) = 0;
    // Saves the entries whose flags lie within mask and which are modified
    // (or all of those when all is set), lowest priority first; true when
    // every save succeeded.
    virtual bool SaveResources(bool all, uint32_t mask) = 0;
    virtual bool Clear() = 0;
    // Drops every entry whose flags lie within mask from the caches and
    // from the context; true when every drop succeeded.
    virtual bool ReleaseResources(uint32_t mask) = 0;

protected:
    ~cIQVPersistContext() = default;
};

JB_INTERFACE_ID(cIQVPersistContext);

// The wrapping sum of the key's four words.
struct cQVResourceKeyHash {
    size_t operator()(const cYXPersistResourceKey& key) const
    {
        return uint32_t(key.mType + key.mGroup + key.mInstance + key.mInstanceHigh);
    }
};

class cQVPersistContext : public cJBUnknownT<cJBCountPlain, cIQVPersistContext> {
public:
    cQVPersistContext();
    ~cQVPersistContext() override;

    bool GetResource(const cYXPersistResourceKey& key, uint32_t iid, void** out) override;
    bool AddResource(cIYXPersistResource* resource, bool modified, int32_t priority, uint32_t flags) override;
    bool RemoveResource(const cYXPersistResourceKey& key) override;
    bool ForgetResource(const cYXPersistResourceKey& key) override;
    bool QueryResource(const cYXPersistResourceKey& key, uint32_t iid, void** out) override;
    bool HasResource(const cYXPersistResourceKey& key) override;
    bool RemoveGroup(const uint32_t& group) override;
    bool SetModified(const cYXPersistResourceKey& key, bool modified) override;
    bool IsModified(const cYXPersistResourceKey& key, bool* out) override;
    bool SetFlags(const cYXPersistResourceKey& key, uint32_t flags) override;
    bool GetFlags(const cYXPersistResourceKey& key, uint32_t* out) override;
    bool SaveResources(bool all, uint32_t mask) override;
    bool Clear() override;
    bool ReleaseResources(uint32_t mask) override;

private:
    struct cPersistData {
        bool modified = false;
        int32_t priority = 0;
        uint32_t flags = 0;
        cJBAutoRefCount<cIQVPersistResource> gameResource;
        cJBAutoRefCount<cIYXPersistResource> resource;
    };
    typedef std::unordered_map<cYXPersistResourceKey, cPersistData, cQVResourceKeyHash> tEntries;

    tEntries mEntries;
};
