#pragma once

// The speculative loader's interface: resources are asked for ahead of
// need, read on a thread of the loader's own and handed to the resource
// manager's caches (or kept for an explicit pick-up) on the main thread,
// within a time budget per frame. The game resource system makes one loader
// at start-up by class id, starts it, updates it from its tick and stops it
// at shutdown.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/YXPersistResourceKey.h"

#include <cstdint>

constexpr uint32_t kIID_cIQVPersistSpeculativeLoader = 0x6ccf488d;
constexpr uint32_t kCLSID_cQVPersistSpeculativeLoader = 0x8ccf489d;

class cIQVPersistSpeculativeLoader : public cIYXUnknown {
public:
    virtual bool Start() = 0;
    // Returns once the loader's thread has ended.
    virtual bool Stop() = 0;
    // Smaller priorities are served first; a lifetime of 0 never expires.
    virtual bool Request(const cYXPersistResourceKey& key, bool keep, bool loadDependencies, uint32_t priority,
                         uint32_t lifetime, uint32_t handOverLifetime) = 0;
    virtual bool Cancel(const cYXPersistResourceKey& key) = 0;
    virtual bool IsKnown(const cYXPersistResourceKey& key) = 0;
    virtual bool IsInFlight(const cYXPersistResourceKey& key) = 0;
    // wasPrefetched may be null.
    virtual bool GetResource(const cYXPersistResourceKey& key, uint32_t iid, void** out, uint32_t param1,
                             uint32_t param2, bool* wasPrefetched) = 0;
    // Main thread, once per frame.
    virtual bool Update() = 0;
    virtual bool Clear() = 0;
    virtual bool GetStatistics(uint32_t& pickedUp, uint32_t& discarded, uint32_t& cancelled, uint32_t& missed) = 0;

protected:
    ~cIQVPersistSpeculativeLoader() = default;
};

JB_INTERFACE_ID(cIQVPersistSpeculativeLoader);
