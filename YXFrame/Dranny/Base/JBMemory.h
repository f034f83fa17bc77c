#pragma once

// The base library's allocation entry points and the small allocators built
// on them: the C library's heap, the platform's process heap, fixed-size
// block allocators and the allocators standard containers take.

#include <cstddef>
#include <cstdint>
#include <new>

// ---- Entry points ------------------------------------------------------------------

// The C library's malloc, free and realloc.
void* JBMalloc(size_t size);
void JBFree(void* block);
void* JBRealloc(void* block, size_t size);

// A block of the platform's process heap; null when it has none to give.
void* JBHeapAlloc(size_t size);
// Gives a block of JBHeapAlloc back. Answers what the platform's heap
// answers, which is false even when the block was freed.
bool JBHeapFree(void* block);

// ---- Fixed-size blocks -------------------------------------------------------------

// Hands out blocks of one size, for classes made and destroyed in large
// numbers.
class cIYXFastFixedAllocator2 {
public:
    virtual void* Allocate() = 0;
    virtual void Free(void* block) = 0;

protected:
    ~cIYXFastFixedAllocator2() = default;
};

// Blocks of N bytes straight from the C library: the C library's own heap is
// already quick at one size.
template <size_t N>
class cJBFastFixedAllocator2 : public cIYXFastFixedAllocator2 {
public:
    void* Allocate() override { return JBMalloc(N); }
    void Free(void* block) override { JBFree(block); }
    virtual ~cJBFastFixedAllocator2() = default;
};

// Blocks the size of a T.
template <class T>
class cJBFastAllocator : public cJBFastFixedAllocator2<sizeof(T)> {};

// ---- Allocators for standard containers --------------------------------------------

namespace nJBMemoryDetail {

// n elements of `size` bytes, or bad_alloc when the product does not fit.
inline size_t ArrayBytes(size_t count, size_t size)
{
    size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes))
        throw std::bad_alloc();
    return bytes;
}

// The allocator operations over one pair of entry points. A container cannot
// take a null answer, so a failed allocation throws bad_alloc.
template <class T, void* (*Allocate)(size_t), void (*Release)(void*)>
class cSTLAllocatorOver {
public:
    typedef T value_type;

    cSTLAllocatorOver() = default;
    template <class U>
    cSTLAllocatorOver(const cSTLAllocatorOver<U, Allocate, Release>&)
    {
    }

    template <class U>
    struct rebind {
        typedef cSTLAllocatorOver<U, Allocate, Release> other;
    };

    T* allocate(size_t count)
    {
        void* const block = Allocate(ArrayBytes(count, sizeof(T)));
        if (!block)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }

    void deallocate(T* block, size_t) { Release(block); }

    template <class U>
    bool operator==(const cSTLAllocatorOver<U, Allocate, Release>&) const
    {
        return true;
    }
    template <class U>
    bool operator!=(const cSTLAllocatorOver<U, Allocate, Release>&) const
    {
        return false;
    }
};

inline void ReleaseToHeap(void* block)
{
    JBHeapFree(block);
}

} // namespace nJBMemoryDetail

// Elements from JBMalloc, given back with JBFree. The thread-safe form is the
// same allocator: the C library's heap is thread-safe.
template <class T>
using cJBFastSTLAllocator = nJBMemoryDetail::cSTLAllocatorOver<T, JBMalloc, JBFree>;
template <class T>
using cJBFastSTLAllocatorThreadSafe = nJBMemoryDetail::cSTLAllocatorOver<T, JBMalloc, JBFree>;

// Elements from the platform's process heap, for the bookkeeping of
// allocators that must not allocate from themselves.
template <class T>
using cJBOSHeapSTLAllocator = nJBMemoryDetail::cSTLAllocatorOver<T, JBHeapAlloc, nJBMemoryDetail::ReleaseToHeap>;
