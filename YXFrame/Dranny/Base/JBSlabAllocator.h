#pragma once

// A two-level slab allocator: power-of-two blocks of 1 to 16 units of 2^U
// bytes, carved from slabs of 32 units that a page source supplies. The large
// allocator's units are 16 KiB (512 KiB slabs from the platform's virtual
// memory); the small allocator's units are 512 bytes, and each of its 16 KiB
// slabs is one block of a large allocator.
//
// The allocators take no lock: callers that share one between threads
// serialise their calls.

#include "YXFrame/Dranny/Base/JBMemory.h"

#include <cstdint>
#include <functional>
#include <map>

template <uint32_t U, uint32_t M>
class cJBSlabAllocator {
public:
    static constexpr uint32_t kUnitCount = 32;
    static constexpr uintptr_t kSlabBytes = uintptr_t(kUnitCount) << U;

    cJBSlabAllocator() : mCursor(mPartial.end()) {}
    cJBSlabAllocator(const cJBSlabAllocator&) = delete;
    cJBSlabAllocator& operator=(const cJBSlabAllocator&) = delete;

    // The base can no longer reach the page source once the derived class
    // is gone, so every page source's destructor runs Clear itself.
    virtual ~cJBSlabAllocator() = default;

    // A block of 2^sizeLog2 bytes (1, 2, 4, 8 or 16 units), aligned within its
    // slab to its own size. Null when the page source has no slab to give or
    // the size is not one of those.
    void* Alloc(uint32_t sizeLog2)
    {
        if (sizeLog2 < U || sizeLog2 > U + 4)
            return nullptr;
        const uint32_t units = 1u << (sizeLog2 - U);
        for (;;) {
            if (mCursor == mPartial.end())
                mCursor = mPartial.begin();
            if (void* const block = TakeFromPartialSlabs(units))
                return block;
            uint32_t initialBits = 0;
            void* const slab = AllocSlab(&initialBits);
            if (!slab)
                return nullptr;
            mCursor = mPartial.emplace(reinterpret_cast<uintptr_t>(slab), initialBits).first;
        }
    }

    // Gives back a block obtained with the same sizeLog2. A slab left empty
    // goes back to the page source at once; a block in no known slab is
    // ignored.
    void Free(void* block, uint32_t sizeLog2)
    {
        if (sizeLog2 < U || sizeLog2 > U + 4)
            return;
        const uintptr_t address = reinterpret_cast<uintptr_t>(block);
        const uint32_t mask = UnitMask(1u << (sizeLog2 - U));

        const auto partial = FindSlab(mPartial, address);
        if (partial != mPartial.end()) {
            partial->second &= ~(mask << UnitIndex(partial->first, address));
            if (partial->second != 0)
                return;
            FreeSlab(&partial->second, reinterpret_cast<void*>(partial->first));
            if (mCursor == partial)
                ++mCursor;
            mPartial.erase(partial);
            return;
        }

        const auto full = FindSlab(mFull, address);
        if (full != mFull.end()) {
            const uint32_t bits = full->second & ~(mask << UnitIndex(full->first, address));
            mPartial.emplace(full->first, bits);
            mFull.erase(full);
        }
    }

    // Gives every slab back to the page source and forgets them all, so that
    // nothing later uses or releases a slab already given back.
    void Clear()
    {
        for (auto& slab : mPartial)
            FreeSlab(&slab.second, reinterpret_cast<void*>(slab.first));
        for (auto& slab : mFull)
            FreeSlab(&slab.second, reinterpret_cast<void*>(slab.first));
        mPartial.clear();
        mFull.clear();
        mCursor = mPartial.end();
        mNextBit = 0;
    }

protected:
    // A new slab of 32 units aligned to at least the unit size, or null. May
    // mark units as taken in *initialBits (bit i for unit i; 0 = all free).
    virtual void* AllocSlab(uint32_t* initialBits) = 0;
    // Takes a slab back.
    virtual void FreeSlab(uint32_t* bits, void* slab) = 0;

private:
    // Slab base address to occupancy mask. The maps allocate from the
    // platform's heap, so the bookkeeping never comes from the allocator
    // itself.
    typedef std::map<uintptr_t, uint32_t, std::less<uintptr_t>,
                     cJBOSHeapSTLAllocator<std::pair<const uintptr_t, uint32_t>>>
        tSlabs;

    // Blocks are at most 16 units, so the shift never reaches the word's width.
    static uint32_t UnitMask(uint32_t units) { return (1u << units) - 1; }

    static uint32_t UnitIndex(uintptr_t slab, uintptr_t address) { return uint32_t((address - slab) >> U); }

    // The slab of the map that holds the address, or the map's end.
    static typename tSlabs::iterator FindSlab(tSlabs& slabs, uintptr_t address)
    {
        auto slab = slabs.upper_bound(address);
        if (slab == slabs.begin())
            return slabs.end();
        --slab;
        return address - slab->first < kSlabBytes ? slab : slabs.end();
    }

    // Tries every partial slab once, from the cursor on in address order,
    // wrapping round; null when none has room.
    void* TakeFromPartialSlabs(uint32_t units)
    {
        if (mPartial.empty())
            return nullptr;
        auto slab = mCursor;
        do {
            if (void* const block = TakeFromSlab(slab, units))
                return block;
            if (++slab == mPartial.end())
                slab = mPartial.begin();
        } while (slab != mCursor);
        return nullptr;
    }

    // Looks at the aligned positions of the slab from the one at or before
    // nextBit, wrapping round the 32 units, and takes the first that is free.
    void* TakeFromSlab(typename tSlabs::iterator slab, uint32_t units)
    {
        const uint32_t mask = UnitMask(units);
        const uint32_t start = (mNextBit / units * units) % kUnitCount;
        for (uint32_t tried = 0; tried < kUnitCount / units; ++tried) {
            const uint32_t position = (start + tried * units) % kUnitCount;
            if ((slab->second & (mask << position)) != 0)
                continue;
            slab->second |= mask << position;
            mNextBit = position + units;
            mCursor = slab;
            const uintptr_t block = slab->first + (uintptr_t(position) << U);
            if (slab->second == 0xFFFFFFFFu) {
                mFull.emplace(slab->first, slab->second);
                mCursor = mPartial.erase(slab);
            }
            return reinterpret_cast<void*>(block);
        }
        return nullptr;
    }

    tSlabs mPartial;
    tSlabs mFull;
    uint32_t mNextBit = 0;
    typename tSlabs::iterator mCursor;
};

// Units of 16 KiB in slabs of 512 KiB, each slab a block of the platform's
// virtual memory.
class cJBSlabAllocatorLarge : public cJBSlabAllocator<14, 16> {
public:
    cJBSlabAllocatorLarge() = default;
    ~cJBSlabAllocatorLarge() override;

protected:
    void* AllocSlab(uint32_t* initialBits) override;
    void FreeSlab(uint32_t* bits, void* slab) override;
};

// Units of 512 bytes in slabs of 16 KiB, each slab one 16 KiB block of the
// large allocator given, which must outlive this one.
class cJBSlabAllocatorSmall : public cJBSlabAllocator<9, 14> {
public:
    explicit cJBSlabAllocatorSmall(cJBSlabAllocator<14, 16>* large) : mLarge(large) {}
    ~cJBSlabAllocatorSmall() override;

protected:
    void* AllocSlab(uint32_t* initialBits) override;
    void FreeSlab(uint32_t* bits, void* slab) override;

private:
    cJBSlabAllocator<14, 16>* mLarge;
};
