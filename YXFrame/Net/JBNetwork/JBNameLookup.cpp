#include "YXFrame/Net/JBNetwork/JBNameLookup.h"

#include "YXFrame/Dranny/Base/JBThread.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Net/JBNetwork/JBNetClock.h"
#include "YXFrame/Net/JBNetwork/JBNetSocket.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <list>
#include <map>
#include <mutex>

namespace {

struct sLookupEntry {
    cJBNameLookup* owner = nullptr;
    uint32_t requestId = 0;
    cJBString hostName;
    cIYXMessageTarget2* target = nullptr;
};

// The first IPv4 address through the thread-safe resolver.
bool LookupSystemResolver(const char* hostName, uint32_t& address)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* answer = nullptr;
    if (getaddrinfo(hostName, nullptr, &hints, &answer) != 0 || !answer) {
        return false;
    }
    address = reinterpret_cast<const sockaddr_in*>(answer->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(answer);
    return true;
}

// What every lookup object shares. It is made on first use and lives as long
// as the process, so workers never outlive it.
struct sLookupState {
    std::recursive_mutex lock;
    // Wakes idle workers, and a stopper when a worker ends.
    std::condition_variable_any changed;
    std::list<sLookupEntry> queue;
    std::map<std::string, cJBNameLookup::CacheEntry> cache;
    uint32_t requestCounter = 0;
    cJBThread* workers[cJBNameLookup::kWorkerSlots] = {};
    bool idle[cJBNameLookup::kWorkerSlots] = {};
    bool stop[cJBNameLookup::kWorkerSlots] = {};
    cJBNameLookup::tResolver resolver = &LookupSystemResolver;
    cJBNetClock* clock = nullptr;
};

sLookupState& LookupState()
{
    static sLookupState* const state = new sLookupState();
    return *state;
}

std::string LookupKey(const cJBString& hostName)
{
    std::string key(hostName.Data(), hostName.Strlen());
    for (char& character : key) {
        if (character >= 'A' && character <= 'Z') {
            character = char(character - 'A' + 'a');
        }
    }
    return key;
}

uint32_t LookupNow()
{
    sLookupState& state = LookupState();
    return (state.clock ? *state.clock : JBNetSystemClock()).SecondsSince1970();
}

int LookupWorkerMain(void* data);

// With the lock held: an idle worker is woken, or a new one starts in the
// first empty slot; with three busy workers the request waits its turn.
void LookupWakeWorker()
{
    sLookupState& state = LookupState();
    for (uint32_t slot = 0; slot < cJBNameLookup::kWorkerSlots; ++slot) {
        if (state.workers[slot] && state.idle[slot]) {
            state.idle[slot] = false;
            state.changed.notify_all();
            return;
        }
    }
    for (uint32_t slot = 0; slot < cJBNameLookup::kWorkerSlots; ++slot) {
        if (!state.workers[slot]) {
            state.workers[slot] = new cJBThread();
            state.workers[slot]->Start(&LookupWorkerMain, reinterpret_cast<void*>(uintptr_t(slot)));
            return;
        }
    }
}

int LookupWorkerMain(void* data)
{
    const uint32_t slot = uint32_t(reinterpret_cast<uintptr_t>(data));
    sLookupState& state = LookupState();
    std::unique_lock<std::recursive_mutex> hold(state.lock);
    while (!state.stop[slot]) {
        // Nothing queued: one worker waits idle, the others end.
        if (state.queue.empty()) {
            uint32_t occupied = 0;
            for (cJBThread* const worker : state.workers) {
                occupied += worker ? 1 : 0;
            }
            if (occupied > 1) {
                break;
            }
            state.idle[slot] = true;
            state.changed.wait(hold, [&] { return !state.idle[slot] || state.stop[slot]; });
            state.idle[slot] = false;
            continue;
        }
        sLookupEntry entry = state.queue.front();
        state.queue.pop_front();
        const cJBNameLookup::tResolver resolver = state.resolver;
        hold.unlock();

        // The system's answer, outside the lock.
        uint32_t address = 0;
        const bool found = resolver(entry.hostName.ToChar(), address);
        if (!found) {
            address = 0;
        } else {
            cJBString name(entry.hostName);
            cJBNameLookup::StoreCached(name, address, 0);
        }
        cJBMessage2Standard* const message = new cJBMessage2Standard();
        message->AddRef();
        message->SetType(kMsgNameLookupDone);
        message->SetData1(entry.requestId);
        message->SetData2(address);
        message->SetVoid3(&entry.hostName);
        // The answer, on this thread.
        entry.target->DoMessage(message);
        entry.target->Release();
        entry.owner->Release();
        message->Release();
        hold.lock();
    }
    // The worker gives up its slot and its thread object.
    delete state.workers[slot];
    state.workers[slot] = nullptr;
    state.idle[slot] = false;
    state.changed.notify_all();
    return 0;
}

} // namespace

cJBNameLookup::cJBNameLookup() = default;

cJBNameLookup::~cJBNameLookup()
{
    Shutdown();
}

bool cJBNameLookup::Init()
{
    mbInitialized = true;
    return true;
}

bool cJBNameLookup::Shutdown()
{
    if (mbInitialized) {
        CancelAll(mRequestIds);
        mRequestIds.clear();
        mbInitialized = false;
    }
    return true;
}

uint32_t cJBNameLookup::AddRef()
{
    return mRefCount.Add();
}

uint32_t cJBNameLookup::Release()
{
    uint32_t left = 0;
    if (mRefCount.Drop(left)) {
        delete this;
        return 0;
    }
    return left;
}

int cJBNameLookup::LookupText(const char* hostName, uint32_t* requestId, cIYXMessageTarget2* target,
                              uint32_t* address)
{
    return Lookup(cJBString(hostName), requestId, target, address);
}

int cJBNameLookup::Lookup(const cJBString& hostName, uint32_t* requestId, cIYXMessageTarget2* target,
                          uint32_t* address)
{
    sLookupState& state = LookupState();
    // A dotted address answers at once.
    if (cJBNetAddress::IsDottedAddress(hostName)) {
        const uint32_t value = cJBNetAddress::ParseAddress(hostName);
        if (address) {
            *address = value;
        }
        std::lock_guard<std::recursive_mutex> hold(state.lock);
        const uint32_t id = ++state.requestCounter;
        if (requestId) {
            *requestId = id;
        }
        return value != 0 ? kLookupResolved : kLookupFailed;
    }

    cJBNameLookup::tResolver resolver = nullptr;
    {
        std::lock_guard<std::recursive_mutex> hold(state.lock);
        resolver = state.resolver;
        // The cache.
        CacheEntry cached;
        if (FindCached(hostName, cached)) {
            if (address) {
                *address = cached.address;
            }
            const uint32_t id = ++state.requestCounter;
            if (requestId) {
                *requestId = id;
            }
            return kLookupResolved;
        }
        // Queued for a worker; the request holds its owner and target.
        if (target) {
            const uint32_t id = ++state.requestCounter;
            if (requestId) {
                *requestId = id;
            }
            AddRef();
            target->AddRef();
            state.queue.push_back(sLookupEntry{this, id, hostName, target});
            mRequestIds.insert(id);
            LookupWakeWorker();
            return kLookupQueued;
        }
    }

    // The system's answer on the calling thread.
    uint32_t value = 0;
    if (!resolver(hostName.ToChar(), value)) {
        if (address) {
            *address = 0;
        }
        return kLookupFailed;
    }
    if (address) {
        *address = value;
    }
    {
        std::lock_guard<std::recursive_mutex> hold(state.lock);
        const uint32_t id = ++state.requestCounter;
        if (requestId) {
            *requestId = id;
        }
    }
    cJBString name(hostName);
    StoreCached(name, value, 0);
    return kLookupResolved;
}

bool cJBNameLookup::FindCached(const cJBString& hostName, CacheEntry& out)
{
    sLookupState& state = LookupState();
    std::lock_guard<std::recursive_mutex> hold(state.lock);
    const auto found = state.cache.find(LookupKey(hostName));
    if (found == state.cache.end()) {
        return false;
    }
    const CacheEntry& entry = found->second;
    if (uint64_t(LookupNow()) < uint64_t(entry.storedTime) + entry.lifetime) {
        out = entry;
        return true;
    }
    state.cache.erase(found);
    return false;
}

bool cJBNameLookup::StoreCached(cJBString& hostName, uint32_t address, uint32_t lifetime)
{
    hostName = cJBString(LookupKey(hostName));
    sLookupState& state = LookupState();
    std::lock_guard<std::recursive_mutex> hold(state.lock);
    CacheEntry& entry = state.cache[std::string(hostName.Data(), hostName.Strlen())];
    entry.address = address;
    entry.lifetime = lifetime == 0 ? kDefaultLifetime : lifetime;
    entry.storedTime = LookupNow();
    return true;
}

bool cJBNameLookup::CancelRequest(uint32_t id)
{
    sLookupState& state = LookupState();
    sLookupEntry cancelled;
    {
        std::lock_guard<std::recursive_mutex> hold(state.lock);
        auto found = state.queue.begin();
        while (found != state.queue.end() && found->requestId != id) {
            ++found;
        }
        if (found == state.queue.end()) {
            return false;
        }
        cancelled = *found;
        state.queue.erase(found);
    }
    cancelled.target->Release();
    cancelled.owner->Release();
    return true;
}

uint32_t cJBNameLookup::CancelAll(const std::set<uint32_t>& ids)
{
    uint32_t found = 0;
    for (const uint32_t id : ids) {
        found += CancelRequest(id) ? 1 : 0;
    }
    return found;
}

uint32_t cJBNameLookup::StopWorkers(int32_t seconds)
{
    sLookupState& state = LookupState();
    std::unique_lock<std::recursive_mutex> hold(state.lock);
    uint32_t before = 0;
    for (uint32_t slot = 0; slot < kWorkerSlots; ++slot) {
        before += state.workers[slot] ? 1 : 0;
        state.stop[slot] = true;
    }
    state.changed.notify_all();
    // The workers end themselves once they see their stop flags; the wait
    // is on their ending, bounded by the deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds < 0 ? 0 : seconds);
    const auto occupied = [&state] {
        for (cJBThread* const worker : state.workers) {
            if (worker) {
                return true;
            }
        }
        return false;
    };
    state.changed.wait_until(hold, deadline, [&] { return !occupied(); });
    uint32_t left = 0;
    for (uint32_t slot = 0; slot < kWorkerSlots; ++slot) {
        left += state.workers[slot] ? 1 : 0;
        state.stop[slot] = false;
    }
    return before - left;
}

void cJBNameLookup::SetResolver(tResolver resolver)
{
    sLookupState& state = LookupState();
    std::lock_guard<std::recursive_mutex> hold(state.lock);
    state.resolver = resolver ? resolver : &LookupSystemResolver;
}

void cJBNameLookup::SetClock(cJBNetClock* clock)
{
    sLookupState& state = LookupState();
    std::lock_guard<std::recursive_mutex> hold(state.lock);
    state.clock = clock;
}

void cJBNameLookup::ClearCache()
{
    sLookupState& state = LookupState();
    std::lock_guard<std::recursive_mutex> hold(state.lock);
    state.cache.clear();
}
