#pragma once

// The speculative loader's interface: resources are asked for ahead of
// need, read on a thread of the loader's own and handed to the resource
// manager's caches (or kept for an explicit pick-up) on the main thread,
// within a time budget per frame. The game resource system makes one loader
// at start-up by class id, starts it, updates it from its tick and stops it
// at shutdown.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBStopwatch.h"
#include "YXFrame/Dranny/Base/YXPersistDBRecord.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"
#include "YXFrame/Dranny/Base/YXPersistResourceKey.h"

#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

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

// ---- The loader ----------------------------------------------------------------------------------------


class cIYXPersistDBSegment;
class cIYXPersistResourceManager;

namespace nPlatform {
class Clock;
}

// Types whose records are read ahead as bytes even when dependencies are
// asked for: their records list none.
constexpr uint32_t kQVSpecImageDataType = 0x1c4a276c;
constexpr uint32_t kQVSpecGeometryDataType = 0xac4f8687;
constexpr uint32_t kQVSpecLevelInfoType = 0xed534136;
// The group tried when no segment holds a key under its own group.
constexpr uint32_t kQVSpecDefaultGroup = 0x1c0532fa;
// The most items one Update hands over, before re-queued decompressions.
constexpr uint32_t kQVSpecItemLimit = 5000;

// One request. Times are milliseconds of the monotonic clock, 64-bit, so
// request time + lifetime never wraps.
struct cQVPersistSpeculativeLoaderItem {
    cYXPersistResourceKey key;
    // For the last dependency queued for a resource: that resource's key; a
    // group of 0 means none.
    cYXPersistResourceKey parentKey;
    uint64_t requestTime = 0;
    uint32_t priority = 0;
    // 0 never expires in the queues.
    uint32_t lifetime = 0;
    // 0 is dropped at hand-over.
    uint32_t handOverLifetime = 0;
    bool keep = false;
    bool loadDependencies = false;

    // What the thread read: a record read ahead as bytes (preloaded) or a
    // record opened in its segment; then, on the main thread, the resource.
    cJBAutoRefCount<cIYXPersistDBRecord> record;
    bool preloaded = false;
    // For a preloaded record stored compressed: the size the package's
    // directory gives for its bytes once decompressed.
    bool compressed = false;
    uint32_t uncompressedSize = 0;
    cJBAutoRefCount<cIYXPersistResource> resource;

    bool HasObject() const { return record || resource; }
    // Lets go of the object; a record opened in its segment is closed.
    void ReleaseObject();
    // True when the lifetime is not 0 and has run out by now.
    bool IsExpired(uint64_t now, bool inclusive) const;
};

// Merges a new request into an existing item of the same key.
void QVSpecMergeRuleA(cQVPersistSpeculativeLoaderItem& existing, const cQVPersistSpeculativeLoaderItem& request);
void QVSpecMergeRuleB(cQVPersistSpeculativeLoaderItem& existing, const cQVPersistSpeculativeLoaderItem& request);

// Items in ascending priority.
class cQVPersistSpeculativeLoaderQueue {
public:
    typedef std::list<cQVPersistSpeculativeLoaderItem> tItems;

    // Inserts before the first item of priority >= the new one's (the
    // newest first among equals). A same-key item met before that point
    // absorbs the request (rule A) and nothing is inserted; one met after it
    // is removed. True.
    bool Insert(const cQVPersistSpeculativeLoaderItem& item);
    // Appends at the end, whatever the priority.
    void Append(const cQVPersistSpeculativeLoaderItem& item);
    cQVPersistSpeculativeLoaderItem* Find(const cYXPersistResourceKey& key);
    // Removes the key's item, releasing its object; false when absent.
    bool Remove(const cYXPersistResourceKey& key);
    // Moves the key's item out; false when absent.
    bool Take(const cYXPersistResourceKey& key, cQVPersistSpeculativeLoaderItem& out);
    bool PopFront(cQVPersistSpeculativeLoaderItem& out);
    // Removes (and releases) the items the predicate picks.
    template <class Predicate>
    void RemoveIf(Predicate predicate)
    {
        for (auto item = mItems.begin(); item != mItems.end();) {
            if (predicate(*item)) {
                item->ReleaseObject();
                item = mItems.erase(item);
            } else {
                ++item;
            }
        }
    }
    void Clear();
    bool IsEmpty() const { return mItems.empty(); }
    size_t Size() const { return mItems.size(); }
    const tItems& Items() const { return mItems; }

private:
    tItems mItems;
};

// The items whose resource was made and kept for pick-up.
class cQVPersistSpeculativeLoaderPool {
public:
    cQVPersistSpeculativeLoaderItem* Find(const cYXPersistResourceKey& key);
    bool Take(const cYXPersistResourceKey& key, cQVPersistSpeculativeLoaderItem& out);
    bool Remove(const cYXPersistResourceKey& key);
    void Append(const cQVPersistSpeculativeLoaderItem& item) { mItems.push_back(item); }
    void DropExpired(uint64_t now);
    void Clear();
    size_t Size() const { return mItems.size(); }

private:
    std::list<cQVPersistSpeculativeLoaderItem> mItems;
};

class cQVPersistSpeculativeLoader;

// The loader thread's side: the queues, the item being read and the stop
// flag, under one recursive lock that the thread lets go of while it reads.
// The signal is a flag under that lock: it stays set until reset, so a
// request made between a pass and the wait is never lost.
class cQVPersistSpeculativeLoaderPhysicalLayer {
public:
    explicit cQVPersistSpeculativeLoaderPhysicalLayer(cQVPersistSpeculativeLoader& loader);

    void Run();
    // One pass of the thread: reads the next item worth reading; false
    // when the thread should end.
    bool Pass();
    void SetSignal();
    void RequestStop();

    cQVPersistSpeculativeLoader& mLoader;
    std::recursive_mutex mLock;
    std::condition_variable_any mSignalChanged;
    bool mSignal = false;
    bool mStop = false;
    cQVPersistSpeculativeLoaderQueue mPending;
    cQVPersistSpeculativeLoaderQueue mWaiting;
    cQVPersistSpeculativeLoaderQueue mCompleted;
    cQVPersistSpeculativeLoaderItem mCurrent;
    bool mHasCurrent = false;

private:
    // Reads the item's record from its segment, outside the lock.
    bool ReadItem(cQVPersistSpeculativeLoaderItem& item);
    // Queues the dependencies the opened record lists; answers how many.
    uint32_t QueueDependencies(cQVPersistSpeculativeLoaderItem& item);
    // Moves the waiting parents of the item to the completed queue.
    void ReleaseParents(const cQVPersistSpeculativeLoaderItem& item);
};

// The main thread's side: the pick-up pool.
class cQVPersistSpeculativeLoaderLogicalLayer {
public:
    explicit cQVPersistSpeculativeLoaderLogicalLayer(cQVPersistSpeculativeLoader& loader) : mLoader(loader) {}

    cQVPersistSpeculativeLoader& mLoader;
    cQVPersistSpeculativeLoaderPool mPool;
};

class cQVPersistSpeculativeLoader : public cJBUnknownT<cJBCountPlain, cIQVPersistSpeculativeLoader> {
public:
    // The resource manager service and the process clock when none is
    // given; both must outlive the loader.
    explicit cQVPersistSpeculativeLoader(cIYXPersistResourceManager* manager = nullptr,
                                         nPlatform::Clock* clock = nullptr);
    cQVPersistSpeculativeLoader(const cQVPersistSpeculativeLoader&) = delete;
    cQVPersistSpeculativeLoader& operator=(const cQVPersistSpeculativeLoader&) = delete;
    // Stops the thread if it still runs.
    ~cQVPersistSpeculativeLoader() override;

    bool Start() override;
    bool Stop() override;
    bool Request(const cYXPersistResourceKey& key, bool keep, bool loadDependencies, uint32_t priority,
                 uint32_t lifetime, uint32_t handOverLifetime) override;
    bool Cancel(const cYXPersistResourceKey& key) override;
    bool IsKnown(const cYXPersistResourceKey& key) override;
    bool IsInFlight(const cYXPersistResourceKey& key) override;
    bool GetResource(const cYXPersistResourceKey& key, uint32_t iid, void** out, uint32_t param1, uint32_t param2,
                     bool* wasPrefetched) override;
    bool Update() override;
    bool Clear() override;
    bool GetStatistics(uint32_t& pickedUp, uint32_t& discarded, uint32_t& cancelled, uint32_t& missed) override;

    // For tests and diagnostics: copies of the queues, whether an item is
    // being read, and the pool's size.
    std::vector<cQVPersistSpeculativeLoaderItem> GetPendingItems();
    void GetQueueLengths(size_t& pending, size_t& waiting, size_t& completed, bool& reading);
    size_t GetPoolSize() const { return mLogical.mPool.Size(); }
    // For tests: one pass of the loader thread, run on the calling thread
    // (for a loader not started).
    bool RunPass();
    // The budget of the last Update, in milliseconds.
    uint32_t GetLastBudget() const { return mLastBudget; }

    // The resource manager the loader works with.
    cIYXPersistResourceManager* Manager();
    // Milliseconds of the loader's clock.
    uint64_t Now() const;

private:
    uint32_t ComputeBudget();
    // Takes the next completed item worth handing over, counting those
    // dropped; false when none is left.
    bool TakeNextCompleted(cQVPersistSpeculativeLoaderItem& out, uint64_t now);
    bool Decompress(cQVPersistSpeculativeLoaderItem& item);
    void HandOver(cQVPersistSpeculativeLoaderItem& item);

    cIYXPersistResourceManager* mManager;
    nPlatform::Clock* mClock;
    cQVPersistSpeculativeLoaderPhysicalLayer mPhysical;
    cQVPersistSpeculativeLoaderLogicalLayer mLogical;
    std::thread mThread;
    // Between Update calls, main thread only.
    cJBStopwatch mFrameStopwatch;
    float mSmoothedFrameTime;
    uint32_t mLastBudget = 0;
    uint32_t mPickedUp = 0;
    uint32_t mDiscarded = 0;
    uint32_t mCancelled = 0;
    uint32_t mMissed = 0;
};
