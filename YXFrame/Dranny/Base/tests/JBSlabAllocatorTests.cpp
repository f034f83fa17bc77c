#include "YXFrame/Dranny/Base/JBSlabAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace nJBSlabAllocatorTests {

// A large allocator whose page source hands out made-up, well-aligned
// addresses (the allocator never touches slab memory) and records every
// call.
class CountingSlabs : public cJBSlabAllocator<14, 16> {
public:
    ~CountingSlabs() override { Clear(); }

    std::vector<uintptr_t> obtained;
    std::vector<uintptr_t> givenBack;
    bool refuse = false;

protected:
    void* AllocSlab(uint32_t*) override
    {
        if (refuse)
            return nullptr;
        const uintptr_t slab = 0x10000000u + uintptr_t(obtained.size()) * 0x100000u;
        obtained.push_back(slab);
        return reinterpret_cast<void*>(slab);
    }

    void FreeSlab(uint32_t*, void* slab) override { givenBack.push_back(reinterpret_cast<uintptr_t>(slab)); }
};

constexpr uintptr_t kUnit = 0x4000;
constexpr uintptr_t kSlab = 32 * kUnit;

uintptr_t Address(void* block)
{
    return reinterpret_cast<uintptr_t>(block);
}

void* Pointer(uintptr_t address)
{
    return reinterpret_cast<void*>(address);
}

} // namespace nJBSlabAllocatorTests

using nJBSlabAllocatorTests::Address;
using nJBSlabAllocatorTests::CountingSlabs;
using nJBSlabAllocatorTests::kSlab;
using nJBSlabAllocatorTests::kUnit;
using nJBSlabAllocatorTests::Pointer;

TEST(JBSlabAllocator, BlocksFollowEachOtherInTheFirstSlab)
{
    CountingSlabs slabs;
    const uintptr_t first = Address(slabs.Alloc(14));
    ASSERT_EQ(slabs.obtained.size(), 1u);
    EXPECT_EQ(first, slabs.obtained[0]);
    EXPECT_EQ(Address(slabs.Alloc(14)), first + kUnit);
    EXPECT_EQ(slabs.obtained.size(), 1u);
}

TEST(JBSlabAllocator, AFullSlabMakesTheNextBlockTakeANewOne)
{
    CountingSlabs slabs;
    std::vector<uintptr_t> blocks;
    for (int index = 0; index < 32; ++index)
        blocks.push_back(Address(slabs.Alloc(14)));
    ASSERT_EQ(slabs.obtained.size(), 1u);
    for (uintptr_t index = 0; index < 32; ++index)
        EXPECT_EQ(blocks[index], slabs.obtained[0] + index * kUnit);

    const uintptr_t next = Address(slabs.Alloc(14));
    ASSERT_EQ(slabs.obtained.size(), 2u);
    EXPECT_EQ(next, slabs.obtained[1]);
}

TEST(JBSlabAllocator, LargerBlocksLieAtMultiplesOfTheirSizeWithinTheSlab)
{
    for (uint32_t sizeLog2 = 15; sizeLog2 <= 18; ++sizeLog2) {
        SCOPED_TRACE(sizeLog2);
        CountingSlabs slabs;
        // One unit taken first, so the next position tried is not aligned.
        const uintptr_t base = Address(slabs.Alloc(14));
        const uintptr_t block = Address(slabs.Alloc(sizeLog2));
        EXPECT_NE(block, base);
        EXPECT_EQ((block - base) % (uintptr_t(1) << sizeLog2), 0u);
        EXPECT_LT(block - base, kSlab);
    }
}

TEST(JBSlabAllocator, ASlabGoesBackAsSoonAsItsLastBlockIsFreed)
{
    CountingSlabs slabs;
    // One slab filled completely, then one left partly used by blocks of
    // three sizes.
    std::vector<void*> full;
    for (int index = 0; index < 32; ++index)
        full.push_back(slabs.Alloc(14));
    void* const partial[3] = {slabs.Alloc(16), slabs.Alloc(14), slabs.Alloc(15)};
    ASSERT_EQ(slabs.obtained.size(), 2u);

    slabs.Free(partial[0], 16);
    slabs.Free(partial[2], 15);
    EXPECT_TRUE(slabs.givenBack.empty());
    slabs.Free(partial[1], 14);
    ASSERT_EQ(slabs.givenBack.size(), 1u);
    EXPECT_EQ(slabs.givenBack[0], slabs.obtained[1]);

    for (void* const block : full)
        slabs.Free(block, 14);
    ASSERT_EQ(slabs.givenBack.size(), 2u);
    EXPECT_EQ(slabs.givenBack[1], slabs.obtained[0]);

    // Nothing is left: the next block needs a new slab.
    const uintptr_t next = Address(slabs.Alloc(14));
    ASSERT_EQ(slabs.obtained.size(), 3u);
    EXPECT_LT(next - slabs.obtained[2], kSlab);
}

TEST(JBSlabAllocator, AFreedBlockOfAFullSlabIsHandedOutAgain)
{
    CountingSlabs slabs;
    std::vector<void*> blocks;
    for (int index = 0; index < 32; ++index)
        blocks.push_back(slabs.Alloc(14));
    slabs.Free(blocks[5], 14);
    EXPECT_EQ(slabs.Alloc(14), blocks[5]);
    EXPECT_EQ(slabs.obtained.size(), 1u);
}

TEST(JBSlabAllocator, FreeingOutsideEverySlabChangesNothing)
{
    CountingSlabs slabs;
    const uintptr_t base = Address(slabs.Alloc(14));
    slabs.Free(Pointer(base + kSlab), 14);
    slabs.Free(Pointer(base - kUnit), 14);
    slabs.Free(nullptr, 14);
    EXPECT_TRUE(slabs.givenBack.empty());
    // The first unit is still taken.
    EXPECT_EQ(Address(slabs.Alloc(14)), base + kUnit);
}

TEST(JBSlabAllocator, ClearGivesEverySlabBackOnceAndStartsAfresh)
{
    CountingSlabs slabs;
    for (int index = 0; index < 33; ++index)
        slabs.Alloc(14);
    ASSERT_EQ(slabs.obtained.size(), 2u);

    slabs.Clear();
    std::sort(slabs.givenBack.begin(), slabs.givenBack.end());
    EXPECT_EQ(slabs.givenBack, slabs.obtained);

    // The slabs given back are forgotten: a block needs a new slab, and
    // freeing one of the old blocks or clearing again touches only the new.
    const uintptr_t next = Address(slabs.Alloc(14));
    ASSERT_EQ(slabs.obtained.size(), 3u);
    EXPECT_EQ(next, slabs.obtained[2]);
    slabs.Free(Pointer(slabs.obtained[0]), 14);
    slabs.Clear();
    ASSERT_EQ(slabs.givenBack.size(), 3u);
    EXPECT_EQ(slabs.givenBack[2], slabs.obtained[2]);
}

TEST(JBSlabAllocator, RefusedSlabsAndUnknownSizesAnswerNull)
{
    CountingSlabs slabs;
    slabs.refuse = true;
    EXPECT_EQ(slabs.Alloc(14), nullptr);
    slabs.refuse = false;
    EXPECT_EQ(slabs.Alloc(13), nullptr);
    EXPECT_EQ(slabs.Alloc(19), nullptr);
    EXPECT_TRUE(slabs.obtained.empty());
}

TEST(JBSlabAllocatorSmall, TakesEachSlabAsOneBlockOfTheLargeAllocator)
{
    CountingSlabs large;
    cJBSlabAllocatorSmall small(&large);
    std::vector<uintptr_t> blocks;
    for (int index = 0; index < 33; ++index)
        blocks.push_back(Address(small.Alloc(9)));
    ASSERT_EQ(large.obtained.size(), 1u);
    const uintptr_t base = large.obtained[0];
    EXPECT_EQ(blocks[0], base);
    EXPECT_EQ(blocks[31], base + 31 * 512);
    // The 33rd block opens a second small slab: the large allocator's next
    // unit.
    EXPECT_EQ(blocks[32], base + kUnit);

    // Each small slab emptied goes back to the large allocator as its unit;
    // once both are back, the large allocator's slab is empty and goes too.
    for (int index = 0; index < 32; ++index)
        small.Free(Pointer(blocks[index]), 9);
    EXPECT_TRUE(large.givenBack.empty());
    small.Free(Pointer(blocks[32]), 9);
    ASSERT_EQ(large.givenBack.size(), 1u);
    EXPECT_EQ(large.givenBack[0], base);
}

TEST(JBSlabAllocatorLarge, HandsOutWritableBlocksOfPlatformMemory)
{
    cJBSlabAllocatorLarge large;
    auto* const unit = static_cast<unsigned char*>(large.Alloc(14));
    auto* const wide = static_cast<unsigned char*>(large.Alloc(16));
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 0x10000, 0u);
    unit[0] = 1;
    unit[kUnit - 1] = 2;
    wide[0] = 3;
    wide[0x10000 - 1] = 4;
    EXPECT_EQ(unit[kUnit - 1], 2);
    large.Free(unit, 14);
    large.Free(wide, 16);
}
