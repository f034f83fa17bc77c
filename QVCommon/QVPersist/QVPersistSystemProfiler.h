#pragma once

// The hook through which tools watch the game resource system: each
// registered profiler is told of every load, record open, cache lookup,
// cache trim and save, as an event code with the resource key it concerns
// (all zero where none applies). Events arrive under the service's profiler
// lock, from whichever thread raises them, possibly the background opener.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/YXPersistResourceKey.h"

#include <cstdint>

enum eQVPersistProfilerEvent : uint32_t {
    kQVProfilerAdded = 0,
    kQVProfilerShutdown = 1,
    kQVProfilerLoadBegin = 2,
    kQVProfilerLoadEnd = 3,
    kQVProfilerOpenBegin = 4,
    kQVProfilerOpenEnd = 5,
    kQVProfilerCacheLookupBegin = 6,
    kQVProfilerCacheHit = 7,
    kQVProfilerCacheMiss = 8,
    kQVProfilerTrimBegin = 9,
    kQVProfilerTrimEnd = 10,
    kQVProfilerSaveBegin = 11,
    kQVProfilerSaveSucceeded = 12,
    kQVProfilerSaveFailed = 13,
    kQVProfilerObjectWriteBegin = 14,
    kQVProfilerObjectWritten = 15,
    kQVProfilerObjectNotWritten = 16,
};

class cIQVPersistSystemProfiler : public cIYXUnknown {
public:
    virtual void OnPersistEvent(uint32_t code, const cYXPersistResourceKey& key) = 0;

protected:
    ~cIQVPersistSystemProfiler() = default;
};
