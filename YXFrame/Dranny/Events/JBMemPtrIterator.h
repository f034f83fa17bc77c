#pragma once

// A random-access iterator over elements that lie in plain memory at a fixed
// stride, so that graphics code can hand out a walk over one attribute of
// interleaved vertex data without copying it.

#include "YXFrame/Dranny/Events/YXIterator.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// Reads elements by value, byte-wise, so any stride and alignment will do.
// Moves are address arithmetic only: the caller keeps the iterator within
// its memory (or at its end) before reading. Plain count starting at 0;
// answers kIID_cIYXUnknown only.
template <class T, class ElementPolicy = cYXElementByValue<T>>
class cJBMemPtrIterator final
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIYXRandomAccessIterator<T, ElementPolicy>, kIID_cIYXUnknown>> {
    static_assert(std::is_trivially_copyable<T>::value, "elements are read from raw memory");

public:
    typedef typename cIYXIterator<T, ElementPolicy>::tResult tResult;

    // The stride is the distance in bytes from one element to the next, and
    // may be negative.
    cJBMemPtrIterator(const void* address, int32_t stride)
        : mAddress(reinterpret_cast<uintptr_t>(address)), mStride(stride)
    {
    }

    cJBMemPtrIterator(const cJBMemPtrIterator&) = delete;
    cJBMemPtrIterator& operator=(const cJBMemPtrIterator&) = delete;

    cJBMemPtrIterator* Clone() const override
    {
        return new cJBMemPtrIterator(reinterpret_cast<const void*>(mAddress), mStride);
    }

    // Equal when the other is a raw-memory iterator at the same address.
    bool IsEqual(const cIYXIterator<T, ElementPolicy>& other) const override
    {
        const auto* const same = dynamic_cast<const cJBMemPtrIterator*>(&other);
        return same && same->mAddress == mAddress;
    }

    tResult Current() const override { return ReadAt(mAddress); }
    void Next() override { mAddress = Offset(1); }
    void Prev() override { mAddress = Offset(-1); }
    void Advance(int32_t count) override { mAddress = Offset(count); }
    tResult GetAt(int32_t count) const override { return ReadAt(Offset(count)); }

private:
    ~cJBMemPtrIterator() override = default;

    // The address count elements away. The product is taken at pointer width,
    // where a 32-bit count times a 32-bit stride cannot overflow; the sum wraps
    // as unsigned, which makes a move backwards an ordinary subtraction.
    uintptr_t Offset(int32_t count) const
    {
        const ptrdiff_t bytes = ptrdiff_t(count) * ptrdiff_t(mStride);
        return mAddress + uintptr_t(bytes);
    }

    static T ReadAt(uintptr_t address)
    {
        T element;
        std::memcpy(&element, reinterpret_cast<const void*>(address), sizeof(T));
        return element;
    }

    uintptr_t mAddress;
    int32_t mStride;
};
