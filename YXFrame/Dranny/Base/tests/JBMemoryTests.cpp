#include "YXFrame/Dranny/Base/JBMemory.h"
#include "YXFrame/Dranny/Base/JBProcessAllocators.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <vector>

namespace nJBMemoryTests {

struct Record40 {
    unsigned char bytes[40];
};

} // namespace nJBMemoryTests

TEST(JBFastAllocator, HandsOutSeparateBlocksOfTheElementSize)
{
    cJBFastAllocator<nJBMemoryTests::Record40> records;
    cIYXFastFixedAllocator2& allocator = records;
    void* const first = allocator.Allocate();
    void* const second = allocator.Allocate();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    std::memset(first, 0x11, sizeof(nJBMemoryTests::Record40));
    std::memset(second, 0x22, sizeof(nJBMemoryTests::Record40));
    EXPECT_EQ(static_cast<unsigned char*>(first)[39], 0x11);
    allocator.Free(first);
    allocator.Free(second);
}

TEST(JBSTLAllocators, ContainersGrowThroughEachEntryPoint)
{
    std::vector<uint32_t, cJBFastSTLAllocator<uint32_t>> fast;
    std::vector<uint32_t, cJBFastSTLAllocatorThreadSafe<uint32_t>> shared;
    std::map<int, int, std::less<int>, cJBOSHeapSTLAllocator<std::pair<const int, int>>> platform;
    for (uint32_t value = 0; value < 1000; ++value) {
        fast.push_back(value);
        shared.push_back(value * 2);
        platform[int(value)] = int(value * 3);
    }
    EXPECT_EQ(fast[999], 999u);
    EXPECT_EQ(shared[999], 1998u);
    EXPECT_EQ(platform.size(), 1000u);
    EXPECT_EQ(platform[500], 1500);
}

TEST(JBSTLAllocators, ACountWhoseBytesOverflowThrowsInsteadOfAllocatingLess)
{
    // count * 8 wraps round to 8 bytes in 64-bit arithmetic.
    const size_t wrappingCount = (SIZE_MAX / 8) + 2;
    cJBFastSTLAllocator<uint64_t> fast;
    EXPECT_THROW(fast.allocate(wrappingCount), std::bad_alloc);
    cJBOSHeapSTLAllocator<uint64_t> platform;
    EXPECT_THROW(platform.allocate(wrappingCount), std::bad_alloc);
}

TEST(JBProcessAllocators, AreMadeOnceAndServeBlocks)
{
    cJBSlabAllocatorLarge& large = JBProcessLargeSlabAllocator();
    EXPECT_EQ(&JBProcessLargeSlabAllocator(), &large);
    EXPECT_EQ(&JBProcessSmallSlabAllocator(), &JBProcessSmallSlabAllocator());
    EXPECT_EQ(&JBProcessAllocatorLock(), &JBProcessAllocatorLock());

    {
        const cJBLock lock(&JBProcessAllocatorLock());
        auto* const block = static_cast<unsigned char*>(JBProcessSmallSlabAllocator().Alloc(9));
        ASSERT_NE(block, nullptr);
        block[511] = 1;
        JBProcessSmallSlabAllocator().Free(block, 9);
    }

    JBMemHeap* const heap = JBProcessHeap();
    EXPECT_EQ(JBProcessHeap(), heap);
    EXPECT_TRUE(heap->locked);
    void* const block = JBMemHeapAlloc(heap, 100);
    ASSERT_NE(block, nullptr);
    JBMemHeapFree(heap, block);
}
