#include "YXFrame/Dranny/Base/JBRefCount.h"

#include "mac/include/Win32Kernel.h"

#include <vector>

namespace {

uint32_t AtomicLoad(const uint32_t* word)
{
    return __atomic_load_n(word, __ATOMIC_ACQUIRE);
}

// One compare-and-swap step: stores desired when the word still holds
// expected; on failure expected receives the word's current value.
bool AtomicCompareExchange(uint32_t* word, uint32_t& expected, uint32_t desired)
{
    return __atomic_compare_exchange_n(word, &expected, desired, false, __ATOMIC_ACQ_REL,
                                       __ATOMIC_ACQUIRE);
}

// Decrements the word unless it is 0; returns the count afterwards.
uint32_t AtomicDecrementUnlessZero(uint32_t* word)
{
    uint32_t current = AtomicLoad(word);
    while (current != 0) {
        if (AtomicCompareExchange(word, current, current - 1)) {
            return current - 1;
        }
    }
    return 0;
}

} // namespace

// ---- Atomic helpers ------------------------------------------------------------

uint32_t JBAtomicAdd(uint32_t* word, int32_t delta)
{
    // Same-width signed and unsigned words may alias each other.
    const LONG before = InterlockedExchangeAdd(reinterpret_cast<volatile LONG*>(word), delta);
    return static_cast<uint32_t>(before) + static_cast<uint32_t>(delta);
}

void* JBAtomicExchange(void** slot, void* value)
{
    return InterlockedExchangePointer(slot, value);
}

// ---- cJBRefCount ---------------------------------------------------------------

cJBRefCount::~cJBRefCount() = default;

uint32_t cJBRefCount::Release()
{
    if (mRefCount <= 1) {
        delete this;
        return 0;
    }
    return --mRefCount;
}

uint32_t cJBRefCount::AddRef()
{
    return ++mRefCount;
}

uint32_t cJBRefCount::RemoveRef()
{
    if (mRefCount != 0) {
        --mRefCount;
    }
    return mRefCount;
}

uint32_t cJBRefCount::RefCount() const
{
    return mRefCount;
}

// ---- cJBRefCountMT -------------------------------------------------------------

cJBRefCountMT::~cJBRefCountMT() = default;

uint32_t cJBRefCountMT::AddRef()
{
    return JBAtomicAdd(&mRefCount, 1);
}

uint32_t cJBRefCountMT::Release()
{
    const uint32_t count = JBAtomicAdd(&mRefCount, -1);
    if (count == 0) {
        delete this;
    }
    return count;
}

// ---- cJBUnknown ----------------------------------------------------------------

cJBUnknown::~cJBUnknown() = default;

bool cJBUnknown::QueryInterface(uint32_t iid, void** out)
{
    if (iid != kIID_cIYXUnknown) {
        return false;
    }
    *out = static_cast<cIYXUnknown*>(this);
    AddRef();
    return true;
}

uint32_t cJBUnknown::AddRef()
{
    return ++mRefCount;
}

uint32_t cJBUnknown::Release()
{
    if (mRefCount <= 1) {
        delete this;
        return 0;
    }
    return --mRefCount;
}

uint32_t cJBUnknown::RemoveRef()
{
    if (mRefCount != 0) {
        --mRefCount;
    }
    return mRefCount;
}

uint32_t cJBUnknown::RefCount() const
{
    return mRefCount;
}

// ---- cJBUnknownMT --------------------------------------------------------------

cJBUnknownMT::~cJBUnknownMT() = default;

bool cJBUnknownMT::QueryInterface(uint32_t iid, void** out)
{
    if (iid != kIID_cIYXUnknown) {
        return false;
    }
    *out = static_cast<cIYXUnknown*>(this);
    AddRef();
    return true;
}

uint32_t cJBUnknownMT::AddRef()
{
    return JBAtomicAdd(&mRefCount, 1);
}

uint32_t cJBUnknownMT::Release()
{
    // The count is tested and decremented in one compare-and-swap, so of two
    // threads dropping the last two references exactly one sees the count
    // that destroys.
    uint32_t current = AtomicLoad(&mRefCount);
    for (;;) {
        if (current <= 1) {
            delete this;
            return 0;
        }
        if (AtomicCompareExchange(&mRefCount, current, current - 1)) {
            return current - 1;
        }
    }
}

uint32_t cJBUnknownMT::RemoveRef()
{
    return AtomicDecrementUnlessZero(&mRefCount);
}

uint32_t cJBUnknownMT::RefCount() const
{
    return AtomicLoad(&mRefCount);
}

// ---- cJBUnknownList ------------------------------------------------------------

cJBUnknownList::~cJBUnknownList() = default;

bool cJBUnknownList::QueryInterface(uint32_t iid, void** out)
{
    if (iid == kIID_cIYXUnknown) {
        *out = static_cast<cIYXUnknown*>(this);
    } else if (iid == kIID_cIYXUnknownList) {
        *out = static_cast<cIYXUnknownList*>(this);
    } else {
        return false;
    }
    AddRef();
    return true;
}

uint32_t cJBUnknownList::AddRef()
{
    return ++mRefCount;
}

uint32_t cJBUnknownList::Release()
{
    if (mRefCount <= 1) {
        delete this;
        return 0;
    }
    return --mRefCount;
}

namespace {

bool QueryElement(cIYXUnknown* element, uint32_t iid, void** out)
{
    return element != nullptr && element->QueryInterface(iid, out);
}

} // namespace

uint32_t cJBUnknownList::Count()
{
    return static_cast<uint32_t>(mItems.size());
}

bool cJBUnknownList::GetAt(uint32_t index, uint32_t iid, void** out)
{
    if (index >= Count()) {
        return false;
    }
    auto item = mItems.begin();
    std::advance(item, index);
    return QueryElement(*item, iid, out);
}

bool cJBUnknownList::Enumerate(cIYXUnknownEnumerator* visitor, uint32_t context1,
                               uint32_t context2)
{
    if (!visitor) {
        return false;
    }
    // The visitor may change this list: visit a snapshot, which also keeps
    // every element alive while it is visited.
    const std::vector<cJBAutoRefCount<cIYXUnknown>> snapshot(mItems.begin(), mItems.end());
    for (cIYXUnknown* const element : snapshot) {
        visitor->Visit(element, context1, context2);
    }
    return true;
}

bool cJBUnknownList::AddFront(cIYXUnknown* element)
{
    mItems.emplace_front(element);
    return true;
}

void cJBUnknownList::CopyItems(cIYXUnknownList* other, tItems& into)
{
    if (!other) {
        return;
    }
    const uint32_t count = other->Count();
    for (uint32_t index = 0; index < count; ++index) {
        void* element = nullptr;
        if (!other->GetAt(index, kIID_cIYXUnknown, &element)) {
            continue;
        }
        // The list's own reference replaces the one GetAt handed out.
        cIYXUnknown* const unknown = static_cast<cIYXUnknown*>(element);
        into.emplace_back(unknown);
        unknown->Release();
    }
}

bool cJBUnknownList::AddListFront(cIYXUnknownList* other)
{
    tItems copied;
    CopyItems(other, copied);
    mItems.splice(mItems.begin(), copied);
    return true;
}

bool cJBUnknownList::Add(cIYXUnknown* element)
{
    mItems.emplace_back(element);
    return true;
}

bool cJBUnknownList::AddList(cIYXUnknownList* other)
{
    tItems copied;
    CopyItems(other, copied);
    mItems.splice(mItems.end(), copied);
    return true;
}

bool cJBUnknownList::GetFirst(uint32_t iid, void** out)
{
    if (mItems.empty()) {
        return false;
    }
    return QueryElement(mItems.front(), iid, out);
}

bool cJBUnknownList::GetLast(uint32_t iid, void** out)
{
    if (mItems.empty()) {
        return false;
    }
    return QueryElement(mItems.back(), iid, out);
}

bool cJBUnknownList::PopFront(uint32_t iid, void** out)
{
    if (mItems.empty() || !QueryElement(mItems.front(), iid, out)) {
        return false;
    }
    mItems.pop_front();
    return true;
}

bool cJBUnknownList::PopBack(uint32_t iid, void** out)
{
    if (mItems.empty() || !QueryElement(mItems.back(), iid, out)) {
        return false;
    }
    mItems.pop_back();
    return true;
}

bool cJBUnknownList::Clear()
{
    // Released from a detached list: an element's destructor may reach back
    // into this one.
    tItems released;
    released.swap(mItems);
    released.clear();
    return true;
}

bool cJBUnknownList::Assign(cIYXUnknownList* other)
{
    Clear();
    return AddListFront(other);
}

bool cJBUnknownList::Clone(cIYXUnknownList** out)
{
    if (!out) {
        return false;
    }
    cJBUnknownList* const copy = new cJBUnknownList;
    copy->AddRef();
    *out = copy;
    return copy->AddListFront(this);
}
