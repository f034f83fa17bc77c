#include "YXFrame/Dranny/Base/JBRefCount.h"

#include "mac/include/Win32Kernel.h"

#include <vector>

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
    uint32_t left = 0;
    if (!mRefCount.Drop(left)) {
        return left;
    }
    delete this;
    return 0;
}

uint32_t cJBRefCount::AddRef()
{
    return mRefCount.Add();
}

uint32_t cJBRefCount::RemoveRef()
{
    return mRefCount.Remove();
}

uint32_t cJBRefCount::RefCount() const
{
    return mRefCount.Get();
}

// ---- cJBRefCountMT -------------------------------------------------------------

cJBRefCountMT::~cJBRefCountMT() = default;

uint32_t cJBRefCountMT::AddRef()
{
    return mRefCount.Add();
}

uint32_t cJBRefCountMT::Release()
{
    uint32_t left = 0;
    if (mRefCount.Drop(left)) {
        delete this;
    }
    return left;
}

// ---- cJBUnknown ----------------------------------------------------------------

cJBUnknown::~cJBUnknown() = default;

uint32_t cJBUnknown::RemoveRef()
{
    return cJBUnknownT::RemoveRef();
}

uint32_t cJBUnknown::RefCount() const
{
    return cJBUnknownT::RefCount();
}

// ---- cJBUnknownMT --------------------------------------------------------------

cJBUnknownMT::~cJBUnknownMT() = default;

uint32_t cJBUnknownMT::RemoveRef()
{
    return cJBUnknownT::RemoveRef();
}

uint32_t cJBUnknownMT::RefCount() const
{
    return cJBUnknownT::RefCount();
}

// ---- cJBUnknownList ------------------------------------------------------------

cJBUnknownList::~cJBUnknownList() = default;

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
