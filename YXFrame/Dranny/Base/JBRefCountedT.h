#pragma once

// A container with a reference count of its own, so that several iterators
// can share one container and the last of them to go frees it.

#include "YXFrame/Dranny/Base/JBRefCount.h"

#include <cstdint>
#include <utility>

// The count is plain (not thread-safe) and starts at 0. Release deletes the
// object when the count is 1 or less and answers 0. Always made with new.
template <class C>
class cJBRefCountedT final : public C, public cIYXUnknown {
public:
    cJBRefCountedT() = default;
    explicit cJBRefCountedT(C&& contents) : C(std::move(contents)) {}
    cJBRefCountedT(const cJBRefCountedT&) = delete;
    cJBRefCountedT& operator=(const cJBRefCountedT&) = delete;

    // Answers kIID_cIYXUnknown only.
    bool QueryInterface(uint32_t iid, void** out) override
    {
        if (!out || iid != kIID_cIYXUnknown) {
            return false;
        }
        *out = static_cast<cIYXUnknown*>(this);
        AddRef();
        return true;
    }

    uint32_t AddRef() override { return ++mRefCount; }

    uint32_t Release() override
    {
        if (mRefCount <= 1) {
            delete this;
            return 0;
        }
        return --mRefCount;
    }

private:
    ~cJBRefCountedT() = default;

    uint32_t mRefCount = 0;
};
