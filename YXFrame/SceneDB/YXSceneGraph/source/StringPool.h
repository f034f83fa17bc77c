#pragma once

// The scene graph's string pool: every distinct text (node, resource,
// attribute names) is kept once and referred to by a small integer handle
// that carries a reference count. Handles are reused newest-freed first, so
// the handle table stays as large as the peak number of live texts. The pool
// is one process-wide object, used on the main thread only; it answers for
// every invalid, free or -1 handle with an empty text and zeros.
//
// cStringHandleRef holds one handle and keeps the pool's count right when it
// is copied, assigned and destroyed.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Events/YXIterator.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace nYXSceneGraph {

constexpr uint32_t kIID_cIStringPool = 0x4caa9810;
// The handle that names no text.
constexpr int32_t kNoStringHandle = -1;

typedef cIYXForwardIterator<uint32_t, cYXElementByValue<uint32_t>> tStringHandleIterator;
typedef cYXSequence<cIYXIteratorTraits<tStringHandleIterator>> tStringHandleSequence;

class cIStringPool : public cIYXUnknown {
public:
    using cIYXUnknown::AddRef;
    using cIYXUnknown::Release;

    virtual void Init() = 0;
    // Forgets every text; handles held across it become invalid.
    virtual void Shutdown() = 0;
    // The handle of the text, adding an entry when needed; adds no
    // reference. -1 for a null or empty text and while stopped.
    virtual int32_t Intern(const char* text, bool caseSensitive) = 0;
    virtual void AddRef(int32_t handle) = 0;
    // At zero the entry goes and its handle is free for reuse.
    virtual void Release(int32_t handle) = 0;
    virtual const char* GetString(int32_t handle) const = 0;
    virtual uint32_t GetLength(int32_t handle) const = 0;
    // The entry's lookup2 hash.
    virtual uint32_t GetHash(int32_t handle) const = 0;
    // The CRC-32 of the lower-cased text, computed once per entry; 0 for an
    // invalid handle or an empty text.
    virtual uint32_t GetNameHash(int32_t handle) = 0;
    // The live handles, ascending.
    virtual tStringHandleSequence Handles() const = 0;

protected:
    ~cIStringPool() = default;
};

JB_INTERFACE_ID(cIStringPool);

// Not counted: the one pool lives as long as the process. Its counting
// calls are written here, beside the handle calls of the same names, so that
// neither set hides the other.
class cStringPool : public cIStringPool {
public:
    bool QueryInterface(uint32_t iid, void** out) override;
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }

    cStringPool();
    cStringPool(const cStringPool&) = delete;
    cStringPool& operator=(const cStringPool&) = delete;
    ~cStringPool();

    void Init() override;
    void Shutdown() override;
    int32_t Intern(const char* text, bool caseSensitive) override;
    void AddRef(int32_t handle) override;
    void Release(int32_t handle) override;
    const char* GetString(int32_t handle) const override;
    uint32_t GetLength(int32_t handle) const override;
    uint32_t GetHash(int32_t handle) const override;
    uint32_t GetNameHash(int32_t handle) override;
    tStringHandleSequence Handles() const override;

    // The first live handle at or after handle; the table's size when none.
    uint32_t NextLiveHandle(uint32_t handle) const;

    struct cStringData {
        uint32_t mRefCount = 0;
        uint32_t mHash = 0;
        uint32_t mNameHash = 0;
        int32_t mHandle = kNoStringHandle;
        cJBString mText;
    };
    struct cHashStringData {
        size_t operator()(const cStringData* entry) const { return entry->mHash; }
    };
    struct cEqualStringData {
        bool operator()(const cStringData* a, const cStringData* b) const;
    };

private:
    cStringData* EntryOf(int32_t handle) const;
    void Clear();

    bool mStarted = false;
    std::unordered_set<cStringData*, cHashStringData, cEqualStringData> mEntries;
    std::vector<cStringData*> mHandles;
    std::vector<int32_t> mFreeHandles;
    // The text being looked up, as an entry, so the set can compare it.
    cStringData mScratch;
};

// The pool, made on first use and kept for the life of the process.
cIStringPool* StringPool();

} // namespace nYXSceneGraph

namespace nJBSceneGraph {

// One pool handle with one reference on it; -1 when empty.
class cStringHandleRef {
public:
    cStringHandleRef() = default;
    cStringHandleRef(const cStringHandleRef& other);
    cStringHandleRef& operator=(const cStringHandleRef& other);
    ~cStringHandleRef();

    // Forgets the handle without touching the pool.
    void Reset() { mHandle = nYXSceneGraph::kNoStringHandle; }
    bool IsNull() const { return mHandle == nYXSceneGraph::kNoStringHandle; }
    int32_t Handle() const { return mHandle; }
    const char* GetString() const;
    uint32_t GetLength() const;
    // Gives the reference back and empties the holder.
    void Release();
    // Both store without giving back a handle held before: they construct.
    void SetHandle(int32_t handle);
    void SetString(const char* text, bool caseSensitive);

private:
    int32_t mHandle = nYXSceneGraph::kNoStringHandle;
};

// Holders made from a text; -1 for a null text. The first two intern with
// the case folded, the other three with the case kept.
cStringHandleRef StringHandleRefFromText(const char* text);
cStringHandleRef StringHandleRefFromString(const cIYXString& text);
cStringHandleRef StringHandleRefFromTextCase(const char* text);
cStringHandleRef StringHandleRefFromStringCase(const cIYXString& text);
cStringHandleRef StringHandleRefFromTextLength(const char* text, uint32_t length);

} // namespace nJBSceneGraph
