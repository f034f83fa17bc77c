#include "YXFrame/SceneDB/YXSceneGraph/source/StringPool.h"

#include "YXFrame/Dranny/Base/JBHash.h"
#include "YXFrame/SceneDB/YXSceneGraph/source/SGHash.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace nYXSceneGraph {

namespace {

constexpr size_t kPoolBucketHint = 100;
constexpr size_t kPoolHandleReserve = 200;
constexpr size_t kPoolFreeReserve = 100;

// A position in the pool's handle table. Iterators live on the C heap, as
// every iterator the pool hands out does.
class cStringHandleIterator
    : public cJBUnknownT<cJBCountPlain, cJBFace<tStringHandleIterator, kIID_cIYXUnknown>> {
public:
    static void* operator new(size_t size)
    {
        void* const memory = std::malloc(size);
        if (!memory) {
            throw std::bad_alloc();
        }
        return memory;
    }
    static void operator delete(void* memory) { std::free(memory); }

    cStringHandleIterator(const cStringPool* pool, uint32_t position)
        : mPool(pool), mPosition(pool->NextLiveHandle(position))
    {
    }

    tStringHandleIterator* Clone() const override { return new cStringHandleIterator(mPool, mPosition); }
    bool IsEqual(const cIYXIterator<uint32_t, cYXElementByValue<uint32_t>>& other) const override
    {
        return mPosition == static_cast<const cStringHandleIterator&>(other).mPosition;
    }
    uint32_t Current() const override { return mPosition; }
    void Next() override { mPosition = mPool->NextLiveHandle(mPosition + 1); }

private:
    const cStringPool* mPool;
    uint32_t mPosition;
};

} // namespace

bool cStringPool::cEqualStringData::operator()(const cStringData* a, const cStringData* b) const
{
    return a->mHash == b->mHash && a->mText.Strlen() == b->mText.Strlen() &&
           std::memcmp(a->mText.ToChar(), b->mText.ToChar(), a->mText.Strlen()) == 0;
}

cStringPool::cStringPool() : mEntries(kPoolBucketHint)
{
    mHandles.reserve(kPoolHandleReserve);
    mFreeHandles.reserve(kPoolFreeReserve);
}

cStringPool::~cStringPool()
{
    Clear();
}

void cStringPool::Clear()
{
    for (cStringData* const entry : mHandles) {
        delete entry;
    }
    mEntries.clear();
    mHandles.clear();
    mFreeHandles.clear();
}

bool cStringPool::QueryInterface(uint32_t iid, void** out)
{
    if (!out || (iid != kIID_cIYXUnknown && iid != kIID_cIStringPool)) {
        return false;
    }
    *out = static_cast<cIStringPool*>(this);
    return true;
}

void cStringPool::Init()
{
    mStarted = true;
}

void cStringPool::Shutdown()
{
    Clear();
    mStarted = false;
}

cStringPool::cStringData* cStringPool::EntryOf(int32_t handle) const
{
    if (!mStarted || handle < 0 || static_cast<size_t>(handle) >= mHandles.size()) {
        return nullptr;
    }
    return mHandles[static_cast<size_t>(handle)];
}

int32_t cStringPool::Intern(const char* text, bool caseSensitive)
{
    if (!mStarted || !text) {
        return kNoStringHandle;
    }
    mScratch.mText.FromChar(text);
    if (mScratch.mText.Strlen() == 0) {
        return kNoStringHandle;
    }
    if (!caseSensitive) {
        mScratch.mText.MakeLower();
    }
    mScratch.mHash = HashBytes(mScratch.mText.ToChar(), mScratch.mText.Strlen(), 0);
    const auto found = mEntries.find(&mScratch);
    if (found != mEntries.end()) {
        return (*found)->mHandle;
    }

    int32_t handle = 0;
    if (!mFreeHandles.empty()) {
        handle = mFreeHandles.back();
        mFreeHandles.pop_back();
    } else {
        handle = static_cast<int32_t>(mHandles.size());
        mHandles.push_back(nullptr);
    }
    cStringData* const entry = new cStringData();
    entry->mHash = mScratch.mHash;
    entry->mHandle = handle;
    entry->mText.FromChar(mScratch.mText.ToChar(), mScratch.mText.Strlen());
    mEntries.insert(entry);
    mHandles[static_cast<size_t>(handle)] = entry;
    return handle;
}

void cStringPool::AddRef(int32_t handle)
{
    if (cStringData* const entry = EntryOf(handle)) {
        ++entry->mRefCount;
    }
}

void cStringPool::Release(int32_t handle)
{
    cStringData* const entry = EntryOf(handle);
    if (!entry) {
        return;
    }
    // An entry interned and never referenced is released at 0 like one at
    // 1: the count never wraps.
    if (entry->mRefCount > 1) {
        --entry->mRefCount;
        return;
    }
    mEntries.erase(entry);
    mHandles[static_cast<size_t>(handle)] = nullptr;
    mFreeHandles.push_back(handle);
    delete entry;
}

const char* cStringPool::GetString(int32_t handle) const
{
    const cStringData* const entry = EntryOf(handle);
    return entry ? entry->mText.ToChar() : "";
}

uint32_t cStringPool::GetLength(int32_t handle) const
{
    const cStringData* const entry = EntryOf(handle);
    return entry ? entry->mText.Strlen() : 0;
}

uint32_t cStringPool::GetHash(int32_t handle) const
{
    const cStringData* const entry = EntryOf(handle);
    return entry ? entry->mHash : 0;
}

uint32_t cStringPool::GetNameHash(int32_t handle)
{
    cStringData* const entry = EntryOf(handle);
    if (!entry || entry->mText.Strlen() == 0) {
        return 0;
    }
    if (entry->mNameHash == 0) {
        entry->mNameHash = JBHashStringCRC32(entry->mText.ToChar(), true);
    }
    return entry->mNameHash;
}

uint32_t cStringPool::NextLiveHandle(uint32_t handle) const
{
    while (handle < mHandles.size() && !mHandles[handle]) {
        ++handle;
    }
    return handle < mHandles.size() ? handle : static_cast<uint32_t>(mHandles.size());
}

tStringHandleSequence cStringPool::Handles() const
{
    cJBAutoRefCount<cStringHandleIterator> begin(new cStringHandleIterator(this, 0));
    cJBAutoRefCount<cStringHandleIterator> end(
        new cStringHandleIterator(this, static_cast<uint32_t>(mHandles.size())));
    return tStringHandleSequence(begin, end);
}

cIStringPool* StringPool()
{
    static cStringPool* const pool = new cStringPool();
    return pool;
}

} // namespace nYXSceneGraph

namespace nJBSceneGraph {

using nYXSceneGraph::StringPool;

cStringHandleRef::cStringHandleRef(const cStringHandleRef& other) : mHandle(other.mHandle)
{
    StringPool()->AddRef(mHandle);
}

cStringHandleRef& cStringHandleRef::operator=(const cStringHandleRef& other)
{
    // The new reference is taken before the old one goes, so assigning a
    // holder to itself keeps its entry alive.
    const int32_t handle = other.mHandle;
    StringPool()->AddRef(handle);
    StringPool()->Release(mHandle);
    mHandle = handle;
    return *this;
}

cStringHandleRef::~cStringHandleRef()
{
    StringPool()->Release(mHandle);
}

const char* cStringHandleRef::GetString() const
{
    return StringPool()->GetString(mHandle);
}

uint32_t cStringHandleRef::GetLength() const
{
    return StringPool()->GetLength(mHandle);
}

void cStringHandleRef::Release()
{
    if (mHandle != nYXSceneGraph::kNoStringHandle) {
        StringPool()->Release(mHandle);
        mHandle = nYXSceneGraph::kNoStringHandle;
    }
}

void cStringHandleRef::SetHandle(int32_t handle)
{
    mHandle = handle;
    StringPool()->AddRef(handle);
}

void cStringHandleRef::SetString(const char* text, bool caseSensitive)
{
    SetHandle(StringPool()->Intern(text, caseSensitive));
}

namespace {

cStringHandleRef MakeStringHandleRef(const char* text, bool caseSensitive)
{
    cStringHandleRef made;
    if (text) {
        made.SetString(text, caseSensitive);
    }
    return made;
}

} // namespace

cStringHandleRef StringHandleRefFromText(const char* text)
{
    return MakeStringHandleRef(text, false);
}

cStringHandleRef StringHandleRefFromString(const cIYXString& text)
{
    return MakeStringHandleRef(text.ToChar(), false);
}

cStringHandleRef StringHandleRefFromTextCase(const char* text)
{
    return MakeStringHandleRef(text, true);
}

cStringHandleRef StringHandleRefFromStringCase(const cIYXString& text)
{
    return MakeStringHandleRef(text.ToChar(), true);
}

cStringHandleRef StringHandleRefFromTextLength(const char* text, uint32_t length)
{
    if (!text) {
        return cStringHandleRef();
    }
    cJBString copy;
    copy.FromChar(text, length);
    return MakeStringHandleRef(copy.ToChar(), true);
}

} // namespace nJBSceneGraph
