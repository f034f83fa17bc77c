#pragma once

// A container with a reference count of its own, so that several iterators
// can share one container and the last of them to go frees it.

#include "YXFrame/Dranny/Base/JBRefCount.h"

#include <utility>

// The count is plain (not thread-safe), starts at 0 and follows the shared
// rule; answers kIID_cIYXUnknown only. Always made with new.
template <class C>
class cJBRefCountedT final : public C, public cJBUnknownT<cJBCountPlain, cIYXUnknown> {
public:
    cJBRefCountedT() = default;
    explicit cJBRefCountedT(C&& contents) : C(std::move(contents)) {}
    cJBRefCountedT(const cJBRefCountedT&) = delete;
    cJBRefCountedT& operator=(const cJBRefCountedT&) = delete;

private:
    ~cJBRefCountedT() override = default;
};
