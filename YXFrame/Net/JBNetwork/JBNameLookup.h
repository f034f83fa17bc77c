#pragma once

// Host names to IPv4 addresses: dotted addresses at once, a process-wide
// cache of resolved names, and the system's resolver either on the caller's
// thread or, for a caller that gives a message target, on up to three
// workers whose answers arrive as messages on the worker's thread.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"

#include <cstdint>
#include <set>

class cIYXMessageTarget2;
class cJBNetClock;

// The answer to a queued lookup: data 1 the request id, data 2 the address
// (network order; 0 when the name was not found), data 3 the host name
// (a cJBString, valid only during the call).
constexpr uint32_t kMsgNameLookupDone = 0x43544312;

class cJBNameLookup {
public:
    enum : int {
        kLookupFailed = 0,
        kLookupResolved = 1,
        kLookupQueued = 2,
    };

    static constexpr uint32_t kWorkerSlots = 3;
    static constexpr uint32_t kDefaultLifetime = 1800;

    struct CacheEntry {
        uint32_t address = 0;
        uint32_t lifetime = 0;
        uint32_t storedTime = 0;
    };

    // The system's resolver: the first IPv4 address of the name, in network
    // order; false when there is none.
    typedef bool (*tResolver)(const char* hostName, uint32_t& address);

    cJBNameLookup();
    cJBNameLookup(const cJBNameLookup&) = delete;
    cJBNameLookup& operator=(const cJBNameLookup&) = delete;
    // Shutdown first.
    virtual ~cJBNameLookup();

    virtual bool Init();
    // Cancels the requests this object queued that no worker has taken.
    virtual bool Shutdown();
    // The shared counting rule: a count below 2 deletes.
    virtual uint32_t AddRef();
    virtual uint32_t Release();

    // kLookupFailed, kLookupResolved (address stored) or kLookupQueued (the
    // answer comes to the target). requestId and address may be null.
    int Lookup(const cJBString& hostName, uint32_t* requestId, cIYXMessageTarget2* target, uint32_t* address);
    int LookupText(const char* hostName, uint32_t* requestId, cIYXMessageTarget2* target, uint32_t* address);

    static bool FindCached(const cJBString& hostName, CacheEntry& out);
    // A lifetime of 0 is the default, 1800 seconds. True.
    static bool StoreCached(cJBString& hostName, uint32_t address, uint32_t lifetime);
    // Removes a request no worker has taken yet.
    static bool CancelRequest(uint32_t id);
    static uint32_t CancelAll(const std::set<uint32_t>& ids);
    // Ends the workers, waiting up to the seconds for busy ones (-1: one
    // pass); answers how many were removed.
    static uint32_t StopWorkers(int32_t seconds);

    // The resolver and the clock of the cache, for every lookup object; null
    // restores the system's. A test's clock must outlive its use.
    static void SetResolver(tResolver resolver);
    static void SetClock(cJBNetClock* clock);
    // Forgets every cached name.
    static void ClearCache();

private:
    bool mbInitialized = false;
    cJBCountPlain mRefCount;
    // The requests this object queued, which Shutdown cancels when no worker
    // has taken them yet.
    std::set<uint32_t> mRequestIds;
};
