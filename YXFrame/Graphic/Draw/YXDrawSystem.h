#pragma once

// The draw system service: it keeps the draw-context engine factories and
// picks the engine for a target, makes buffers drawn through a draw context,
// converts pixel rectangles, and keeps the memory of transient buffers and of
// the hardware caches of buffers in check, dropping the pixels of unused
// transient buffers every fifth tick until they fit a byte budget.
//
// The registries, the purge, ReleaseAllCaches and the statistics run under
// the service's recursive lock, so buffers may register from loader threads
// while the main thread ticks. The factory list, CreateEngine, the budget
// and the blending flag belong to the main thread.

#include "YXFrame/Dranny/Base/JBCriticalSection.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Graphic/Draw/YXDrawInterfaces.h"

#include <cstdint>
#include <list>
#include <vector>

class cYXDrawSystem : public cJBUnknownT<cJBCountOf<cJBSystemService>, cIYXDrawSystem> {
public:
    struct TransientBufferEntry {
        cIYXTransientBuffer* buffer;
        // The buffer's access count when last seen changing, and the tick
        // count of that moment.
        int32_t lastAccessCount;
        int32_t lastAccessTick;
        // Computed during a purge.
        float cost;
    };

    // Largest cost first.
    static bool SortByDescendingCost(const TransientBufferEntry& a, const TransientBufferEntry& b);

    static constexpr int32_t kPurgeInterval = 5;

    cYXDrawSystem();

    // cIYXSystemService
    bool Init() override;
    bool Shutdown() override;
    bool OnTick(uint32_t tickCount) override;

    // cIYXDrawSystem
    void AddEngineFactory(cIYXDrawContextEngineFactory* factory) override;
    bool CreateEngine(cIYXUnknown* target, cIYXDrawContextEngine** out) override;
    bool CreateDrawContextBuffer(cIYXBuffer** out, int32_t width, int32_t height, int32_t colorType) override;
    bool ConvertPixels(void* dst, int32_t dstPitch, int32_t dstType, const void* src, int32_t srcPitch,
                       int32_t srcType, int32_t width, int32_t height, const uint32_t* colorKey) override;
    void SetTransientBudget(int32_t bytes) override;
    int32_t GetTransientBudget() override;
    void RegisterTransientBuffer(cIYXTransientBuffer* buffer) override;
    void UnregisterTransientBuffer(cIYXTransientBuffer* buffer) override;
    void RegisterHardwareCache(cIYXBufferHardwareCache* cache) override;
    void UnregisterHardwareCache(cIYXBufferHardwareCache* cache) override;
    void PurgeTransientBuffers(int32_t minAge) override;
    void ReleaseAllCaches() override;
    int32_t GetTickCount() override;
    void GetHardwareCacheStats(int32_t* count, int32_t* bytes) override;
    void GetTransientBufferStats(int32_t* total, int32_t* loaded, int32_t* bytes) override;
    int32_t Reserved() override;
    void SetHardwareBlending(bool blending) override;
    bool GetHardwareBlending() override;

protected:
    ~cYXDrawSystem() override;

private:
    bool IsRegistered(const cIYXTransientBuffer* buffer) const;

    std::list<cJBAutoRefCount<cIYXDrawContextEngineFactory>> mFactories;
    cJBCriticalSection mLock;
    std::vector<cIYXBufferHardwareCache*> mHardwareCaches;
    int32_t mTickCount = 0;
    std::vector<TransientBufferEntry> mTransientBuffers;
    // The candidates of one purge, copied out of the registry: a hook that
    // registers or unregisters a buffer while the purge releases pixels
    // cannot leave them pointing at moved entries. Empty between purges.
    std::vector<TransientBufferEntry> mPurgeCandidates;
    int32_t mTransientBudget = 1000000;
    bool mHardwareBlending = true;
};

// The built-in engine factory, tried after every other: it draws into any
// pixel buffer with the render-to-buffer engine.
class cYXDrawContextRenderToBufferFactory : public cJBUnknownT<cJBCountPlain, cIYXDrawContextEngineFactory> {
public:
    bool CreateEngine(cIYXUnknown* target, cIYXDrawContextEngine** out) override;
};
