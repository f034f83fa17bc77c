#include "mac/include/Win32Kernel.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A counter placed at a given byte offset of a suitably aligned buffer, so
// tests can run the same cases on aligned and misaligned words.
struct PlacedCounter {
    explicit PlacedCounter(size_t offset, LONG initial) : address(storage + offset)
    {
        std::memcpy(address, &initial, sizeof(initial));
    }
    volatile LONG* Pointer() { return reinterpret_cast<volatile LONG*>(address); }
    LONG Value() const
    {
        LONG value;
        std::memcpy(&value, address, sizeof(value));
        return value;
    }
    alignas(16) unsigned char storage[32] = {};
    unsigned char* address;
};

// Whether the process may read or write a byte, asked of the kernel through
// a pipe so that a protected page reports EFAULT instead of faulting.
class AccessProbe {
public:
    AccessProbe() { EXPECT_EQ(pipe(mEnds), 0); }
    ~AccessProbe()
    {
        close(mEnds[0]);
        close(mEnds[1]);
    }
    bool CanRead(const void* address)
    {
        if (write(mEnds[1], address, 1) == 1) {
            char drained;
            EXPECT_EQ(read(mEnds[0], &drained, 1), 1);
            return true;
        }
        EXPECT_EQ(errno, EFAULT);
        return false;
    }
    bool CanWrite(void* address)
    {
        const char byte = 0x5A;
        EXPECT_EQ(write(mEnds[1], &byte, 1), 1);
        if (read(mEnds[0], address, 1) == 1)
            return true;
        EXPECT_EQ(errno, EFAULT);
        char drained;
        EXPECT_EQ(read(mEnds[0], &drained, 1), 1);
        return false;
    }

private:
    int mEnds[2] = {-1, -1};
};

} // namespace

TEST(KernelInterlocked, CountersGiveTheSameAnswersAlignedOrNot)
{
    for (const size_t offset : {size_t{0}, size_t{1}, size_t{2}}) {
        SCOPED_TRACE(offset);
        PlacedCounter counter(offset, 1);
        EXPECT_EQ(InterlockedIncrement(counter.Pointer()), 2);
        EXPECT_EQ(InterlockedExchangeAdd(counter.Pointer(), 5), 2);
        EXPECT_EQ(counter.Value(), 7);
        EXPECT_EQ(InterlockedDecrement(counter.Pointer()), 6);
        EXPECT_EQ(InterlockedExchange(counter.Pointer(), -3), 6);
        EXPECT_EQ(counter.Value(), -3);

        PlacedCounter top(offset, INT_MAX);
        EXPECT_EQ(InterlockedIncrement(top.Pointer()), INT_MIN);
        EXPECT_EQ(InterlockedDecrement(top.Pointer()), INT_MAX);
    }
}

TEST(KernelInterlocked, AlignedCountersLoseNoUpdateAcrossThreads)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    volatile LONG counter = 0;
    volatile LONG slot = 0;
    int64_t answeredSums[kThreads] = {};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([&counter, &slot, &answeredSums, thread] {
            for (int round = 0; round < kRounds; ++round) {
                InterlockedIncrement(&counter);
                InterlockedExchangeAdd(&counter, 2);
                InterlockedDecrement(&counter);
                answeredSums[thread] += InterlockedExchange(&slot, thread * kRounds + round + 1);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, kThreads * kRounds * 2);

    // Every value stored is handed back by exactly one later exchange, except
    // the one left in the slot.
    const int64_t storedCount = int64_t{kThreads} * kRounds;
    const int64_t storedSum = storedCount * (storedCount + 1) / 2;
    int64_t answeredSum = slot;
    for (const int64_t sum : answeredSums)
        answeredSum += sum;
    EXPECT_EQ(answeredSum, storedSum);
}

TEST(KernelInterlocked, PointerExchangeSwapsWholeEightBytePointers)
{
    int first = 0;
    int second = 0;
    alignas(16) unsigned char storage[24] = {};
    for (const size_t offset : {size_t{0}, size_t{4}, size_t{3}}) {
        SCOPED_TRACE(offset);
        void* const start = &first;
        std::memcpy(storage + offset, &start, sizeof(start));
        auto* const slot = reinterpret_cast<void* volatile*>(storage + offset);
        EXPECT_EQ(InterlockedExchangePointer(slot, &second), &first);
        void* stored;
        std::memcpy(&stored, storage + offset, sizeof(stored));
        EXPECT_EQ(stored, &second);
    }
}

TEST(KernelVirtualMemory, BlocksAreMappedWithTheRequestedAccess)
{
    AccessProbe probe;
    const struct {
        DWORD protection;
        bool readable;
        bool writable;
    } cases[] = {
        {PAGE_NOACCESS, false, false},
        {PAGE_READONLY, true, false},
        {PAGE_READWRITE, true, true},
        {PAGE_EXECUTE_READ, true, false},
        {PAGE_EXECUTE_READWRITE, true, true},
        // An unknown protection gives no access at all.
        {0x1234, false, false},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.protection);
        auto* const block = static_cast<unsigned char*>(
            VirtualAlloc(nullptr, 8192, MEM_RESERVE | MEM_COMMIT, entry.protection));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(probe.CanRead(block + 4096), entry.readable);
        EXPECT_EQ(probe.CanWrite(block + 4096), entry.writable);
        EXPECT_EQ(VirtualFree(block, 0, MEM_RELEASE), TRUE);
    }
}

TEST(KernelVirtualMemory, FreshBlocksAreZeroAndEachCallMapsANewBlock)
{
    auto* const reserved =
        static_cast<unsigned char*>(VirtualAlloc(nullptr, 65536, MEM_RESERVE, PAGE_READWRITE));
    ASSERT_NE(reserved, nullptr);
    // Committing inside a reserved block still maps memory of its own.
    auto* const committed =
        static_cast<unsigned char*>(VirtualAlloc(reserved, 4096, MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(committed, nullptr);
    EXPECT_NE(committed, reserved);
    for (size_t index = 0; index < 65536; index += 512)
        EXPECT_EQ(reserved[index], 0) << index;
    reserved[0] = 1;
    committed[0] = 2;
    EXPECT_EQ(VirtualFree(committed, 0, MEM_RELEASE), TRUE);
    EXPECT_EQ(VirtualFree(reserved, 0, MEM_RELEASE), TRUE);
}

TEST(KernelVirtualMemory, OnlyTheStartOfALiveBlockCanBeFreed)
{
    AccessProbe probe;
    auto* const block =
        static_cast<unsigned char*>(VirtualAlloc(nullptr, 8192, MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(VirtualFree(block + 4096, 4096, MEM_RELEASE), FALSE);
    EXPECT_TRUE(probe.CanWrite(block + 4096));

    EXPECT_EQ(VirtualFree(block, 0, MEM_RELEASE), TRUE);
    EXPECT_EQ(VirtualFree(block, 0, MEM_RELEASE), FALSE);

    int notABlock = 0;
    EXPECT_EQ(VirtualFree(&notABlock, 0, MEM_RELEASE), FALSE);
    EXPECT_EQ(VirtualFree(nullptr, 0, MEM_RELEASE), FALSE);
}

TEST(KernelVirtualMemory, BlocksStartOnTheAllocationGranularity)
{
    // Sizes below, at and past a page and past the granularity itself.
    const SIZE_T sizes[] = {1, 4096, 0x5000, 0x10000, 0x80000 + 123};
    std::vector<unsigned char*> blocks;
    for (const SIZE_T size : sizes) {
        SCOPED_TRACE(size);
        auto* const block =
            static_cast<unsigned char*>(VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 0x10000, 0u);
        block[0] = 1;
        block[size - 1] = 2;
        blocks.push_back(block);
    }
    for (unsigned char* const block : blocks) {
        EXPECT_EQ(VirtualFree(block, 0, MEM_RELEASE), TRUE);
        EXPECT_EQ(VirtualFree(block, 0, MEM_RELEASE), FALSE);
    }
}

TEST(KernelVirtualMemory, ImpossibleRequestsAnswerNullAndQueriesTellNothing)
{
    EXPECT_EQ(VirtualAlloc(nullptr, 0, MEM_COMMIT, PAGE_READWRITE), nullptr);
    EXPECT_EQ(VirtualAlloc(nullptr, SIZE_MAX - 4095, MEM_COMMIT, PAGE_READWRITE), nullptr);
    char buffer[64];
    EXPECT_EQ(VirtualQuery(buffer, buffer, sizeof(buffer)), 0u);
}

TEST(KernelHeap, ZeroFlagClearsHeapBlocks)
{
    EXPECT_EQ(GetProcessHeap(), INVALID_HANDLE_VALUE);
    // A block the allocator has used before, so stale bytes would show.
    auto* const used = static_cast<unsigned char*>(HeapAlloc(GetProcessHeap(), 0, 4096));
    ASSERT_NE(used, nullptr);
    std::memset(used, 0xCD, 4096);
    EXPECT_EQ(HeapFree(GetProcessHeap(), 0, used), FALSE);

    auto* const cleared =
        static_cast<unsigned char*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, 4096));
    ASSERT_NE(cleared, nullptr);
    for (size_t index = 0; index < 4096; ++index)
        ASSERT_EQ(cleared[index], 0) << index;
    EXPECT_EQ(HeapFree(GetProcessHeap(), 0, cleared), FALSE);
}

TEST(KernelHeap, GlobalBlocksAreTheirOwnHandles)
{
    const HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 100);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(GlobalLock(handle), handle);
    std::memset(GlobalLock(handle), 7, 100);
    EXPECT_EQ(GlobalUnlock(handle), FALSE);
    EXPECT_EQ(GlobalSize(handle), 0u);
    EXPECT_EQ(GlobalFree(handle), nullptr);
}
