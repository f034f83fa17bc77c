#include "QVCommon/QVPersist/QVPersistSpeculativeLoader.h"

#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"
#include "YXFrame/Persist/PackageCompression.h"
#include "YXFrame/Persist/YXPersistDBPFSegment.h"
#include "YXFrame/Persist/YXPersistDBSegment.h"
#include "YXFrame/Persist/YXPersistMemoryRecord.h"
#include "platform/PlatformClock.h"

#include <algorithm>
#include <cstring>

namespace {

// The smoothed frame time starts at 33.333332 ms, the float 0x42055555.
float SpecInitialFrameTime()
{
    const uint32_t bits = 0x42055555;
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

constexpr uint32_t kSpecFirstBudget = 10;
constexpr uint32_t kSpecLeastBudget = 5;
constexpr uint32_t kSpecMostBudget = 100;
constexpr float kSpecSmoothing = 0.001f;
constexpr float kSpecBudgetShare = 0.2f;
// A dependency count at or above this carries a version in its low 16 bits
// and is followed by the real count.
constexpr uint32_t kSpecVersionedCount = 0xffff0000;

template <class T>
cJBAutoRefCount<T> SpecQuery(cIYXUnknown* object, uint32_t iid)
{
    cJBAutoRefCount<T> answer;
    void* out = nullptr;
    if (object && object->QueryInterface(iid, &out) && out) {
        answer = static_cast<T*>(out);
        static_cast<T*>(out)->Release();
    }
    return answer;
}

// Lifetimes under rule A: 0 wins, otherwise the longer of the two with 0 in
// the existing item meaning "never expires".
uint32_t SpecLifetimeA(uint32_t existing, uint32_t request)
{
    if (request == 0) {
        return 0;
    }
    return existing == 0 || existing >= request ? existing : request;
}

uint32_t SpecLifetimeB(uint32_t existing, uint32_t request)
{
    return request == 0 ? 0 : std::max(existing, request);
}

// Gives the existing item the new one's object when it has none; otherwise
// the new one's object is let go.
void SpecAdoptObject(cQVPersistSpeculativeLoaderItem& existing, cQVPersistSpeculativeLoaderItem request)
{
    if (!existing.HasObject() && request.HasObject()) {
        existing.record = request.record;
        existing.preloaded = request.preloaded;
        existing.compressed = request.compressed;
        existing.uncompressedSize = request.uncompressedSize;
        existing.resource = request.resource;
    } else if (request.HasObject() && request.record != existing.record) {
        request.ReleaseObject();
    }
}

} // namespace

// ---- Items and merging ---------------------------------------------------------------------------------

void cQVPersistSpeculativeLoaderItem::ReleaseObject()
{
    if (record && !preloaded) {
        record->Close();
    }
    record = nullptr;
    resource = nullptr;
    preloaded = false;
    compressed = false;
}

bool cQVPersistSpeculativeLoaderItem::IsExpired(uint64_t now, bool inclusive) const
{
    if (lifetime == 0) {
        return false;
    }
    const uint64_t end = requestTime + lifetime;
    return inclusive ? end <= now : end < now;
}

void QVSpecMergeRuleA(cQVPersistSpeculativeLoaderItem& existing, const cQVPersistSpeculativeLoaderItem& request)
{
    existing.requestTime = request.requestTime;
    existing.lifetime = SpecLifetimeA(existing.lifetime, request.lifetime);
    existing.handOverLifetime = SpecLifetimeA(existing.handOverLifetime, request.handOverLifetime);
    existing.keep = existing.keep && request.keep;
    existing.loadDependencies = existing.loadDependencies || request.loadDependencies;
    if (existing.loadDependencies && request.parentKey.mGroup != 0) {
        existing.parentKey = request.parentKey;
    }
}

void QVSpecMergeRuleB(cQVPersistSpeculativeLoaderItem& existing, const cQVPersistSpeculativeLoaderItem& request)
{
    existing.requestTime = request.requestTime;
    existing.lifetime = SpecLifetimeB(existing.lifetime, request.lifetime);
    existing.handOverLifetime = SpecLifetimeB(existing.handOverLifetime, request.handOverLifetime);
    existing.priority = std::min(existing.priority, request.priority);
    existing.keep = existing.keep && request.keep;
}

// ---- The queue and the pool ------------------------------------------------------------------------------

bool cQVPersistSpeculativeLoaderQueue::Insert(const cQVPersistSpeculativeLoaderItem& item)
{
    bool inserted = false;
    for (auto entry = mItems.begin(); entry != mItems.end();) {
        if (inserted) {
            if (entry->key == item.key) {
                entry->ReleaseObject();
                entry = mItems.erase(entry);
            } else {
                ++entry;
            }
            continue;
        }
        if (entry->priority >= item.priority) {
            // The entry stays where it is; the walk goes on from it.
            mItems.insert(entry, item);
            inserted = true;
            continue;
        }
        if (entry->key == item.key) {
            QVSpecMergeRuleA(*entry, item);
            SpecAdoptObject(*entry, item);
            return true;
        }
        ++entry;
    }
    if (!inserted) {
        mItems.push_back(item);
    }
    return true;
}

void cQVPersistSpeculativeLoaderQueue::Append(const cQVPersistSpeculativeLoaderItem& item)
{
    mItems.push_back(item);
}

cQVPersistSpeculativeLoaderItem* cQVPersistSpeculativeLoaderQueue::Find(const cYXPersistResourceKey& key)
{
    for (cQVPersistSpeculativeLoaderItem& item : mItems) {
        if (item.key == key) {
            return &item;
        }
    }
    return nullptr;
}

bool cQVPersistSpeculativeLoaderQueue::Remove(const cYXPersistResourceKey& key)
{
    for (auto item = mItems.begin(); item != mItems.end(); ++item) {
        if (item->key == key) {
            item->ReleaseObject();
            mItems.erase(item);
            return true;
        }
    }
    return false;
}

bool cQVPersistSpeculativeLoaderQueue::Take(const cYXPersistResourceKey& key, cQVPersistSpeculativeLoaderItem& out)
{
    for (auto item = mItems.begin(); item != mItems.end(); ++item) {
        if (item->key == key) {
            out = *item;
            mItems.erase(item);
            return true;
        }
    }
    return false;
}

bool cQVPersistSpeculativeLoaderQueue::PopFront(cQVPersistSpeculativeLoaderItem& out)
{
    if (mItems.empty()) {
        return false;
    }
    out = mItems.front();
    mItems.pop_front();
    return true;
}

void cQVPersistSpeculativeLoaderQueue::Clear()
{
    for (cQVPersistSpeculativeLoaderItem& item : mItems) {
        item.ReleaseObject();
    }
    mItems.clear();
}

cQVPersistSpeculativeLoaderItem* cQVPersistSpeculativeLoaderPool::Find(const cYXPersistResourceKey& key)
{
    for (cQVPersistSpeculativeLoaderItem& item : mItems) {
        if (item.key == key) {
            return &item;
        }
    }
    return nullptr;
}

bool cQVPersistSpeculativeLoaderPool::Take(const cYXPersistResourceKey& key, cQVPersistSpeculativeLoaderItem& out)
{
    for (auto item = mItems.begin(); item != mItems.end(); ++item) {
        if (item->key == key) {
            out = *item;
            mItems.erase(item);
            return true;
        }
    }
    return false;
}

bool cQVPersistSpeculativeLoaderPool::Remove(const cYXPersistResourceKey& key)
{
    cQVPersistSpeculativeLoaderItem item;
    if (!Take(key, item)) {
        return false;
    }
    item.ReleaseObject();
    return true;
}

void cQVPersistSpeculativeLoaderPool::DropExpired(uint64_t now)
{
    for (auto item = mItems.begin(); item != mItems.end();) {
        if (item->IsExpired(now, false)) {
            item->ReleaseObject();
            item = mItems.erase(item);
        } else {
            ++item;
        }
    }
}

void cQVPersistSpeculativeLoaderPool::Clear()
{
    for (cQVPersistSpeculativeLoaderItem& item : mItems) {
        item.ReleaseObject();
    }
    mItems.clear();
}

// ---- The loader thread's layer --------------------------------------------------------------------------

cQVPersistSpeculativeLoaderPhysicalLayer::cQVPersistSpeculativeLoaderPhysicalLayer(cQVPersistSpeculativeLoader& loader)
    : mLoader(loader)
{
}

void cQVPersistSpeculativeLoaderPhysicalLayer::SetSignal()
{
    const std::lock_guard<std::recursive_mutex> lock(mLock);
    mSignal = true;
    mSignalChanged.notify_all();
}

void cQVPersistSpeculativeLoaderPhysicalLayer::RequestStop()
{
    const std::lock_guard<std::recursive_mutex> lock(mLock);
    mStop = true;
    mSignal = true;
    mSignalChanged.notify_all();
}

void cQVPersistSpeculativeLoaderPhysicalLayer::Run()
{
    std::unique_lock<std::recursive_mutex> lock(mLock);
    for (;;) {
        // The flag stays set until a pass resets it, so a request made
        // during a pass is seen here.
        mSignalChanged.wait(lock, [this] { return mSignal || mStop; });
        if (mStop) {
            return;
        }
        lock.unlock();
        const bool goOn = Pass();
        lock.lock();
        if (!goOn) {
            return;
        }
    }
}

bool cQVPersistSpeculativeLoaderPhysicalLayer::Pass()
{
    const uint64_t now = mLoader.Now();
    std::unique_lock<std::recursive_mutex> lock(mLock);
    cQVPersistSpeculativeLoaderItem item;
    while (mPending.PopFront(item)) {
        if (item.IsExpired(now, true)) {
            item.ReleaseObject();
            continue;
        }
        mCurrent = item;
        mHasCurrent = true;
        // The read works on a copy: the main thread may merge requests into
        // the current item, or cancel it, meanwhile.
        lock.unlock();
        const bool read = ReadItem(item);
        lock.lock();
        if (mHasCurrent && read) {
            cQVPersistSpeculativeLoaderItem done = mCurrent;
            mHasCurrent = false;
            mCurrent = cQVPersistSpeculativeLoaderItem();
            done.key = item.key;
            done.record = item.record;
            done.preloaded = item.preloaded;
            done.compressed = item.compressed;
            done.uncompressedSize = item.uncompressedSize;
            if (done.loadDependencies && !done.preloaded && QueueDependencies(done) > 0) {
                mWaiting.Insert(done);
            } else {
                mCompleted.Insert(done);
                if (done.loadDependencies) {
                    ReleaseParents(done);
                }
            }
            break;
        }
        // Cancelled meanwhile, or nothing read: the record goes, and the
        // parents wait no longer for it.
        const cQVPersistSpeculativeLoaderItem dropped = mHasCurrent ? mCurrent : item;
        mHasCurrent = false;
        mCurrent = cQVPersistSpeculativeLoaderItem();
        item.ReleaseObject();
        ReleaseParents(dropped);
    }
    mWaiting.RemoveIf([now](const cQVPersistSpeculativeLoaderItem& waiting) { return waiting.IsExpired(now, false); });
    if (mPending.IsEmpty() && mWaiting.IsEmpty()) {
        mSignal = false;
    }
    return !mStop;
}

bool cQVPersistSpeculativeLoaderPhysicalLayer::ReadItem(cQVPersistSpeculativeLoaderItem& item)
{
    cIYXPersistResourceManager* const manager = mLoader.Manager();
    if (!manager) {
        return false;
    }
    cIYXPersistDBSegment* found = nullptr;
    if (!manager->FindDBSegment(item.key, &found) || !found) {
        item.key.mGroup = kQVSpecDefaultGroup;
        found = nullptr;
        if (!manager->FindDBSegment(item.key, &found) || !found) {
            return false;
        }
    }
    const cJBAutoRefCount<cIYXPersistDBSegment> segment(found);
    found->Release();

    const uint32_t type = item.key.mType;
    const bool bytesOnly = !item.loadDependencies || type == kQVSpecImageDataType ||
                           type == kQVSpecGeometryDataType || type == kQVSpecLevelInfoType;
    if (bytesOnly) {
        if (const cJBAutoRefCount<cIYXDBSegmentPackedFile> package =
                SpecQuery<cIYXDBSegmentPackedFile>(segment, kIID_cIYXDBSegmentPackedFile)) {
            const uint32_t stored = package->GetStoredRecordSize(item.key);
            if (stored == kYXPersistDBNoRecordSize) {
                return false;
            }
            const cJBAutoRefCount<cPreloadedRecord> record(new cPreloadedRecord(item.key));
            uint8_t* const buffer = record->AllocateBuffer(stored);
            uint32_t size = stored;
            if (package->ReadStoredRecord(item.key, buffer, size) == kYXPersistDBNoRecordSize || size != stored) {
                return false;
            }
            item.compressed = package->IsRecordCompressed(item.key);
            item.uncompressedSize = segment->GetRecordSize(item.key);
            item.record = static_cast<cIYXPersistDBRecord*>(record.operator->());
            item.preloaded = true;
            return true;
        }
    }
    cIYXPersistDBRecord* opened = nullptr;
    if (!segment->OpenRecord(item.key, &opened, kYXPersistDBRecordRead) || !opened) {
        return false;
    }
    item.record = opened;
    opened->Release();
    item.preloaded = false;
    return true;
}

uint32_t cQVPersistSpeculativeLoaderPhysicalLayer::QueueDependencies(cQVPersistSpeculativeLoaderItem& item)
{
    const cJBAutoRefCount<cIYXPersistDBSerialRecord> serial =
        SpecQuery<cIYXPersistDBSerialRecord>(item.record, kIID_cIYXPersistDBSerialRecord);
    if (!serial) {
        return 0;
    }
    const uint32_t start = item.record->GetPosition();
    std::vector<cQVPersistSpeculativeLoaderItem> dependencies;
    uint32_t count = 0;
    uint32_t version = 0;
    bool good = serial->ReadUint32(count);
    if (good && count >= kSpecVersionedCount) {
        version = count & 0xffff;
        good = serial->ReadUint32(count);
    }
    // The count sizes nothing: entries are read until it or the data ends.
    for (uint32_t index = 0; good && index < count; ++index) {
        uint32_t unused = 0;
        uint32_t instance = 0;
        uint32_t instanceHigh = 0;
        uint32_t type = 0;
        good = serial->ReadUint32(unused) && serial->ReadUint32(instance) &&
               (version == 0 || serial->ReadUint32(instanceHigh)) && serial->ReadUint32(type);
        if (good) {
            cQVPersistSpeculativeLoaderItem dependency;
            dependency.key = cYXPersistResourceKey(type, item.key.mGroup, instance, instanceHigh);
            dependency.requestTime = item.requestTime;
            dependency.priority = item.priority;
            dependency.lifetime = item.lifetime;
            dependency.handOverLifetime = item.handOverLifetime;
            dependency.keep = false;
            dependency.loadDependencies = true;
            dependencies.push_back(dependency);
        }
    }
    item.record->SeekAbsolute(start);
    // The last entry read carries the parent, so a table cut short still
    // lets the resource complete.
    if (!dependencies.empty()) {
        dependencies.back().parentKey = item.key;
    }
    for (const cQVPersistSpeculativeLoaderItem& dependency : dependencies) {
        mPending.Insert(dependency);
    }
    return static_cast<uint32_t>(dependencies.size());
}

void cQVPersistSpeculativeLoaderPhysicalLayer::ReleaseParents(const cQVPersistSpeculativeLoaderItem& item)
{
    cYXPersistResourceKey parent = item.parentKey;
    cQVPersistSpeculativeLoaderItem waiting;
    while (parent.mGroup != 0 && mWaiting.Take(parent, waiting)) {
        parent = waiting.parentKey;
        mCompleted.Insert(waiting);
    }
}

// ---- The loader ------------------------------------------------------------------------------------------

cQVPersistSpeculativeLoader::cQVPersistSpeculativeLoader(cIYXPersistResourceManager* manager, nPlatform::Clock* clock)
    : mManager(manager),
      mClock(clock),
      mPhysical(*this),
      mLogical(*this),
      mFrameStopwatch(cJBStopwatch::kMilliseconds, clock),
      mSmoothedFrameTime(SpecInitialFrameTime())
{
}

cQVPersistSpeculativeLoader::~cQVPersistSpeculativeLoader()
{
    Stop();
    Clear();
}

cIYXPersistResourceManager* cQVPersistSpeculativeLoader::Manager()
{
    return mManager ? mManager : YXPersistResourceManager();
}

uint64_t cQVPersistSpeculativeLoader::Now() const
{
    return mClock ? mClock->Microseconds() / 1000u : nPlatform::MillisecondsSinceStart();
}

bool cQVPersistSpeculativeLoader::Start()
{
    mPickedUp = 0;
    mDiscarded = 0;
    mCancelled = 0;
    mMissed = 0;
    if (mThread.joinable()) {
        return true;
    }
    {
        const std::lock_guard<std::recursive_mutex> lock(mPhysical.mLock);
        mPhysical.mStop = false;
    }
    // The thread's name, "QVPersistSpecLoaderThread", is for diagnostics
    // only; the standard thread keeps none.
    mThread = std::thread([this] { mPhysical.Run(); });
    return true;
}

bool cQVPersistSpeculativeLoader::Stop()
{
    mPhysical.RequestStop();
    if (mThread.joinable()) {
        mThread.join();
    }
    return true;
}

bool cQVPersistSpeculativeLoader::Request(const cYXPersistResourceKey& key, bool keep, bool loadDependencies,
                                          uint32_t priority, uint32_t lifetime, uint32_t handOverLifetime)
{
    cIYXPersistResourceManager* const manager = Manager();
    if (manager && manager->IsResourceCached(key)) {
        return true;
    }
    cQVPersistSpeculativeLoaderItem item;
    item.key = key;
    item.requestTime = Now();
    item.priority = priority;
    item.lifetime = lifetime;
    item.handOverLifetime = handOverLifetime;
    item.keep = keep;
    item.loadDependencies = loadDependencies;
    if (cQVPersistSpeculativeLoaderItem* const pooled = mLogical.mPool.Find(key)) {
        QVSpecMergeRuleB(*pooled, item);
        return true;
    }
    const std::lock_guard<std::recursive_mutex> lock(mPhysical.mLock);
    if (mPhysical.mHasCurrent && mPhysical.mCurrent.key == key) {
        QVSpecMergeRuleA(mPhysical.mCurrent, item);
        return true;
    }
    if (cQVPersistSpeculativeLoaderItem* const done = mPhysical.mCompleted.Find(key)) {
        QVSpecMergeRuleB(*done, item);
        return true;
    }
    const bool inserted = mPhysical.mPending.Insert(item);
    mPhysical.SetSignal();
    return inserted;
}

bool cQVPersistSpeculativeLoader::Cancel(const cYXPersistResourceKey& key)
{
    {
        const std::lock_guard<std::recursive_mutex> lock(mPhysical.mLock);
        if (mPhysical.mHasCurrent && mPhysical.mCurrent.key == key) {
            // The thread drops what it reads for it.
            mPhysical.mHasCurrent = false;
            mPhysical.mCurrent = cQVPersistSpeculativeLoaderItem();
            return true;
        }
        if (mPhysical.mPending.Remove(key) || mPhysical.mWaiting.Remove(key) || mPhysical.mCompleted.Remove(key)) {
            return true;
        }
    }
    return mLogical.mPool.Remove(key);
}

bool cQVPersistSpeculativeLoader::IsKnown(const cYXPersistResourceKey& key)
{
    cIYXPersistResourceManager* const manager = Manager();
    return (manager && manager->IsResourceCached(key)) || mLogical.mPool.Find(key);
}

bool cQVPersistSpeculativeLoader::IsInFlight(const cYXPersistResourceKey& key)
{
    const std::lock_guard<std::recursive_mutex> lock(mPhysical.mLock);
    return (mPhysical.mHasCurrent && mPhysical.mCurrent.key == key) || mPhysical.mPending.Find(key) ||
           mPhysical.mWaiting.Find(key) || mPhysical.mCompleted.Find(key);
}

bool cQVPersistSpeculativeLoader::GetResource(const cYXPersistResourceKey& key, uint32_t iid, void** out,
                                              uint32_t param1, uint32_t param2, bool* wasPrefetched)
{
    if (wasPrefetched) {
        *wasPrefetched = false;
    }
    cQVPersistSpeculativeLoaderItem item;
    if (mLogical.mPool.Take(key, item) && item.resource) {
        ++mPickedUp;
        if (wasPrefetched) {
            *wasPrefetched = true;
        }
        return item.resource->QueryInterface(iid, out);
    }
    if (Cancel(key)) {
        ++mCancelled;
    } else {
        ++mMissed;
    }
    cIYXPersistResourceManager* const manager = Manager();
    return manager && manager->GetResource(key, iid, out, param1, param2);
}

uint32_t cQVPersistSpeculativeLoader::ComputeBudget()
{
    if (!mFrameStopwatch.IsRunning()) {
        return kSpecFirstBudget;
    }
    const float elapsed = static_cast<float>(mFrameStopwatch.GetElapsed());
    mSmoothedFrameTime += (elapsed - mSmoothedFrameTime) * kSpecSmoothing;
    const uint32_t budget = static_cast<uint32_t>(std::max(mSmoothedFrameTime * kSpecBudgetShare, 0.0f));
    if (budget <= kSpecLeastBudget - 1) {
        return kSpecLeastBudget;
    }
    return std::min(budget, kSpecMostBudget);
}

bool cQVPersistSpeculativeLoader::TakeNextCompleted(cQVPersistSpeculativeLoaderItem& out, uint64_t now)
{
    const std::lock_guard<std::recursive_mutex> lock(mPhysical.mLock);
    while (mPhysical.mCompleted.PopFront(out)) {
        if (out.HasObject() && !(out.handOverLifetime == 0 && out.requestTime <= now)) {
            return true;
        }
        out.ReleaseObject();
        ++mDiscarded;
    }
    return false;
}

bool cQVPersistSpeculativeLoader::Decompress(cQVPersistSpeculativeLoaderItem& item)
{
    cIYXPersistDBRecord* const stored = item.record;
    const uint32_t size = stored->GetSize();
    std::vector<uint8_t> block(size);
    if (!stored->SeekAbsolute(0) || (size > 0 && !stored->ReadBytes(block.data(), size))) {
        return false;
    }
    // The block is looked at before anything is allocated for it: its
    // header must be sound and state the size the package's directory
    // gives.
    const cJBAutoRefCount<cJBFastCompression3> codec(new cJBFastCompression3());
    if (!codec->IsValidCompressedData(block.data(), size) ||
        codec->GetDecompressedSize(block.data()) != item.uncompressedSize) {
        return false;
    }
    const cJBAutoRefCount<cPreloadedRecord> record(new cPreloadedRecord(item.key));
    uint8_t* const buffer = record->AllocateBuffer(item.uncompressedSize);
    uint32_t produced = 0;
    if (!codec->Decompress(block.data(), size, buffer, item.uncompressedSize, produced) ||
        produced != item.uncompressedSize) {
        return false;
    }
    item.record = static_cast<cIYXPersistDBRecord*>(record.operator->());
    item.compressed = false;
    return true;
}

void cQVPersistSpeculativeLoader::HandOver(cQVPersistSpeculativeLoaderItem& item)
{
    cIYXPersistResourceManager* const manager = Manager();
    const cJBAutoRefCount<cIYXPersistDBRecord> record = item.record;
    cIYXPersistResourceFactory* factory = nullptr;
    if (manager && record && manager->FindFactory(item.key.mType, &factory) && factory) {
        void* made = nullptr;
        if (factory->CreateInstance(record, kIID_cIYXPersistResource, &made, 0, 0) && made) {
            cIYXPersistResource* const resource = static_cast<cIYXPersistResource*>(made);
            resource->SetKey(item.key);
            item.resource = resource;
            resource->Release();
        }
        factory->Release();
    }
    // The record is closed in any case; the item keeps only the resource.
    if (record && !item.preloaded) {
        record->Close();
    }
    item.record = nullptr;
    item.preloaded = false;
    if (!item.resource) {
        return;
    }
    if (item.keep || item.handOverLifetime != 0) {
        mLogical.mPool.Append(item);
    }
    if (!item.keep && manager) {
        manager->RegisterResource(item.resource);
    }
}

bool cQVPersistSpeculativeLoader::Update()
{
    const uint32_t budget = ComputeBudget();
    mLastBudget = budget;
    cJBStopwatch call(cJBStopwatch::kMilliseconds, mClock);
    call.Start();
    uint32_t limit = kQVSpecItemLimit;
    uint32_t handled = 0;
    cQVPersistSpeculativeLoaderItem item;
    while (TakeNextCompleted(item, Now())) {
        if (item.preloaded && item.compressed) {
            if (Decompress(item)) {
                const std::lock_guard<std::recursive_mutex> lock(mPhysical.mLock);
                mPhysical.mCompleted.Append(item);
                ++limit;
            } else {
                item.ReleaseObject();
                ++mDiscarded;
            }
        } else {
            HandOver(item);
        }
        item = cQVPersistSpeculativeLoaderItem();
        ++handled;
        if (call.GetElapsed() > budget || handled >= limit) {
            break;
        }
    }
    mLogical.mPool.DropExpired(Now());
    mFrameStopwatch.Restart();
    return true;
}

bool cQVPersistSpeculativeLoader::Clear()
{
    {
        const std::lock_guard<std::recursive_mutex> lock(mPhysical.mLock);
        mPhysical.mPending.Clear();
        mPhysical.mWaiting.Clear();
        mPhysical.mCompleted.Clear();
        mPhysical.mHasCurrent = false;
        mPhysical.mCurrent = cQVPersistSpeculativeLoaderItem();
    }
    mLogical.mPool.Clear();
    return true;
}

bool cQVPersistSpeculativeLoader::GetStatistics(uint32_t& pickedUp, uint32_t& discarded, uint32_t& cancelled,
                                                uint32_t& missed)
{
    pickedUp = mPickedUp;
    discarded = mDiscarded;
    cancelled = mCancelled;
    missed = mMissed;
    return true;
}

std::vector<cQVPersistSpeculativeLoaderItem> cQVPersistSpeculativeLoader::GetPendingItems()
{
    const std::lock_guard<std::recursive_mutex> lock(mPhysical.mLock);
    return std::vector<cQVPersistSpeculativeLoaderItem>(mPhysical.mPending.Items().begin(),
                                                         mPhysical.mPending.Items().end());
}

void cQVPersistSpeculativeLoader::GetQueueLengths(size_t& pending, size_t& waiting, size_t& completed, bool& reading)
{
    const std::lock_guard<std::recursive_mutex> lock(mPhysical.mLock);
    pending = mPhysical.mPending.Size();
    waiting = mPhysical.mWaiting.Size();
    completed = mPhysical.mCompleted.Size();
    reading = mPhysical.mHasCurrent;
}

bool cQVPersistSpeculativeLoader::RunPass()
{
    return mPhysical.Pass();
}
