#include "YXFrame/Dranny/Base/JBMemHeap.h"
#include "YXFrame/Dranny/Base/JBMemHeapInternal.h"

#include "platform/PlatformThreadCritical.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace nJBMemHeapTests {

// A heap made ready with the defaults and destroyed after each test.
class JBMemHeapTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(JBMemHeapInit(&heap, nullptr, 0, 0, 0, 0, 0)); }
    void TearDown() override { JBMemHeapDestroy(&heap); }

    void* Alloc(size_t size) { return JBMemHeapAlloc(&heap, size); }
    void Free(void* block) { JBMemHeapFree(&heap, block); }

    JBMemHeap heap;
};

uintptr_t Address(const void* block)
{
    return reinterpret_cast<uintptr_t>(block);
}

void Fill(void* block, size_t size, unsigned char value)
{
    std::memset(block, value, size);
}

bool Holds(const void* block, size_t size, unsigned char value)
{
    const auto* const bytes = static_cast<const unsigned char*>(block);
    for (size_t index = 0; index < size; ++index)
        if (bytes[index] != value)
            return false;
    return true;
}

// Counts its calls and, when given a block, frees it into the heap before
// asking for a retry.
struct OutOfMemoryProbe {
    int calls = 0;
    size_t requested = 0;
    size_t requestedWithSlack = 0;
    uint32_t nestingSeen = 0xFFFFFFFF;
    void* blockToFree = nullptr;
    bool answer = true;
    bool otherThreadGotIn = false;
};

bool ProbeCallback(JBMemHeap* heap, size_t requested, size_t requestedWithSlack, void* userData)
{
    auto* const probe = static_cast<OutOfMemoryProbe*>(userData);
    ++probe->calls;
    probe->requested = requested;
    probe->requestedWithSlack = requestedWithSlack;
    probe->nestingSeen = heap->lockNesting;

    // The heap's lock is given up while the callback runs: another thread
    // can take the critical region meanwhile.
    struct Visit {
        std::mutex lock;
        std::condition_variable changed;
        bool entered = false;
    };
    const auto visit = std::make_shared<Visit>();
    std::thread visitor([visit] {
        nPlatform::ThreadBeginCritical();
        nPlatform::ThreadEndCritical();
        {
            const std::lock_guard<std::mutex> guard(visit->lock);
            visit->entered = true;
        }
        visit->changed.notify_all();
    });
    {
        std::unique_lock<std::mutex> guard(visit->lock);
        probe->otherThreadGotIn =
            visit->changed.wait_for(guard, std::chrono::seconds(30), [&] { return visit->entered; });
    }
    // A visitor still held out gets in only once the heap has finished with
    // the region: it is left to finish on its own rather than waited for.
    if (probe->otherThreadGotIn)
        visitor.join();
    else
        visitor.detach();
    if (probe->blockToFree) {
        JBMemHeapFree(heap, probe->blockToFree);
        probe->blockToFree = nullptr;
    }
    return probe->answer;
}

} // namespace nJBMemHeapTests

using nJBMemHeapTests::Address;
using nJBMemHeapTests::Fill;
using nJBMemHeapTests::Holds;
using nJBMemHeapTests::JBMemHeapTest;
using nJBMemHeapTests::OutOfMemoryProbe;
using nJBMemHeapTests::ProbeCallback;

TEST_F(JBMemHeapTest, BlocksTakeTheChunkSizeOfTheirRequest)
{
    const struct {
        size_t request;
        uintptr_t chunk;
    } cases[] = {
        {1, 32}, {24, 32}, {25, 48}, {40, 48}, {41, 64}, {1000, 1008}, {1001, 1024}, {1016, 1024}, {1017, 1040},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.request);
        JBMemHeapDestroy(&heap);
        ASSERT_TRUE(JBMemHeapInit(&heap, nullptr, 0, 0, 0, 0, 0));
        // On a fresh heap blocks are cut one after the other from top, so
        // the distance between two is the first one's chunk size.
        void* const block = Alloc(entry.request);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(Address(block) % 16, 0u);
        Fill(block, entry.request, 0xA5);
        void* const next = Alloc(1);
        EXPECT_EQ(Address(next) - Address(block), entry.chunk);
        EXPECT_TRUE(Holds(block, entry.request, 0xA5));
    }
}

TEST_F(JBMemHeapTest, ASmallBlockFreedIsTheNextOneOfItsSize)
{
    void* const block = Alloc(40);
    void* const guard = Alloc(40);
    Free(block);
    EXPECT_EQ(heap.maxFast & 1, 1u);
    EXPECT_EQ(Alloc(40), block);
    Free(guard);
}

TEST_F(JBMemHeapTest, WithoutFastBinsFreedChunksMergeAndAreReused)
{
    JBMemHeapSetOption(&heap, kJBMemHeapOptionMaxFast, 0);
    void* const first = Alloc(40);
    void* const second = Alloc(40);
    void* const guard = Alloc(40);
    Free(first);
    Free(second);
    for (JBMemHeapChunk* const head : heap.fastBins)
        EXPECT_EQ(head, nullptr);
    EXPECT_EQ(heap.maxFast & 1, 0u);
    // The two 48-byte chunks merged into the one chunk of an 88-byte block.
    EXPECT_EQ(Alloc(88), first);
    Free(guard);
}

TEST_F(JBMemHeapTest, FreeingEveryBlockMergesBackIntoTop)
{
    std::vector<void*> blocks;
    for (size_t size = 100; size < 3000; size += 300)
        blocks.push_back(Alloc(size));
    // Freed out of order, each merges with its free neighbours and the last
    // with top: the whole run is top again, so the next block is the first.
    for (size_t index = 0; index < blocks.size(); index += 2)
        Free(blocks[index]);
    for (size_t index = 1; index < blocks.size(); index += 2)
        Free(blocks[index]);
    EXPECT_EQ(Alloc(5000), blocks[0]);
}

TEST_F(JBMemHeapTest, LargerChunksComeFromTheBinsSmallestFirst)
{
    std::vector<void*> guards;
    void* const big = Alloc(4000);
    guards.push_back(Alloc(10));
    void* const medium = Alloc(2000);
    guards.push_back(Alloc(10));
    void* const small = Alloc(1200);
    guards.push_back(Alloc(10));
    Free(big);
    Free(medium);
    Free(small);
    // Each request takes the smallest free chunk that holds it.
    EXPECT_EQ(Alloc(1500), medium);
    EXPECT_EQ(Alloc(1100), small);
    EXPECT_EQ(Alloc(3000), big);
    for (void* const guard : guards)
        Free(guard);
}

TEST_F(JBMemHeapTest, RequestsFromTheMapThresholdOnAreMappedAndReleasedAtOnce)
{
    const struct {
        size_t request;
        bool mapped;
    } cases[] = {
        {131048, false},
        {131072, true},
        {1 << 20, true},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.request);
        // A fresh heap has no top that could serve the request first.
        JBMemHeapDestroy(&heap);
        ASSERT_TRUE(JBMemHeapInit(&heap, nullptr, 0, 0, 0, 0, 0));
        auto* const block = static_cast<unsigned char*>(Alloc(entry.request));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(heap.mappedCount, entry.mapped ? 1u : 0u);
        if (entry.mapped) {
            EXPECT_GE(heap.mappedBytes, entry.request);
        }
        block[0] = 1;
        block[entry.request - 1] = 2;
        Free(block);
        EXPECT_EQ(heap.mappedCount, 0u);
        EXPECT_EQ(heap.mappedBytes, 0u);
    }
}

TEST_F(JBMemHeapTest, RequestsTooLargeForAnyChunkAnswerNull)
{
    void* const block = Alloc(64);
    Fill(block, 64, 0x5A);
    // Each would wrap round to a small chunk that the caller then overruns.
    EXPECT_EQ(Alloc(SIZE_MAX), nullptr);
    EXPECT_EQ(Alloc(SIZE_MAX - 22), nullptr);
    EXPECT_EQ(JBMemHeapCalloc(&heap, SIZE_MAX / 2 + 1, 2), nullptr);
    EXPECT_EQ(JBMemHeapCalloc(&heap, size_t(1) << 33, size_t(1) << 33), nullptr);
    EXPECT_EQ(JBMemHeapRealloc(&heap, block, SIZE_MAX - 10), nullptr);
    EXPECT_TRUE(Holds(block, 64, 0x5A));
    Free(block);
}

TEST_F(JBMemHeapTest, CallocClearsAReusedBlock)
{
    void* const block = Alloc(100);
    void* const guard = Alloc(10);
    Fill(block, 100, 0xCD);
    Free(block);
    void* const cleared = JBMemHeapCalloc(&heap, 25, 4);
    ASSERT_EQ(cleared, block);
    EXPECT_TRUE(Holds(cleared, 100, 0));
    Free(guard);
}

TEST_F(JBMemHeapTest, ReallocKeepsTheBlockWhereItCanAndMovesItWhereItMust)
{
    EXPECT_NE(JBMemHeapRealloc(&heap, nullptr, 30), nullptr);

    // Before top: grows into it.
    void* const beforeTop = Alloc(100);
    Fill(beforeTop, 100, 1);
    EXPECT_EQ(JBMemHeapRealloc(&heap, beforeTop, 3000), beforeTop);
    EXPECT_TRUE(Holds(beforeTop, 100, 1));

    // Before a free chunk: takes it over.
    void* const block = Alloc(200);
    void* const neighbour = Alloc(300);
    void* const guard = Alloc(10);
    Fill(block, 200, 2);
    Free(neighbour);
    EXPECT_EQ(JBMemHeapRealloc(&heap, block, 450), block);
    EXPECT_TRUE(Holds(block, 200, 2));

    // Before a block in use: moves, and the old place is free again.
    void* const moved = JBMemHeapRealloc(&heap, block, 2000);
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, block);
    EXPECT_TRUE(Holds(moved, 200, 2));
    EXPECT_EQ(Alloc(450), block);

    // Shrinking stays in place and frees the rest.
    void* const large = Alloc(1000);
    void* const guard2 = Alloc(10);
    EXPECT_EQ(JBMemHeapRealloc(&heap, large, 100), large);
    EXPECT_EQ(Address(Alloc(800)), Address(large) + 112);
    Free(guard);
    Free(guard2);
}

TEST_F(JBMemHeapTest, AMappedBlockShrinksInPlaceAndGrowsByMoving)
{
    auto* const block = static_cast<unsigned char*>(Alloc(300000));
    Fill(block, 300000, 7);
    EXPECT_EQ(JBMemHeapRealloc(&heap, block, 200000), block);
    auto* const grown = static_cast<unsigned char*>(JBMemHeapRealloc(&heap, block, 600000));
    ASSERT_NE(grown, nullptr);
    EXPECT_NE(grown, block);
    EXPECT_TRUE(Holds(grown, 300000, 7));
    EXPECT_EQ(heap.mappedCount, 1u);
    Free(grown);
}

TEST_F(JBMemHeapTest, TheFastBinLimitTakesOnlySizesThatHaveAFastBin)
{
    const struct {
        size_t value;
        size_t maxFast;
    } cases[] = {
        {0, 16},
        {64, 80},
        {168, 176},
        // No fast bin holds the chunk of these: the limit stays.
        {169, 176},
        {SIZE_MAX, 176},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.value);
        JBMemHeapSetOption(&heap, kJBMemHeapOptionMaxFast, entry.value);
        EXPECT_EQ(heap.maxFast, entry.maxFast);
    }
    // The largest fast chunk goes to and comes from the last fast bin.
    void* const block = Alloc(168);
    void* const guard = Alloc(10);
    Free(block);
    EXPECT_NE(heap.fastBins[kJBMemHeapFastBinCount - 1], nullptr);
    EXPECT_EQ(Alloc(168), block);
    Free(guard);
}

TEST_F(JBMemHeapTest, SegmentSizeOptionsRoundToPagesWithinEachOther)
{
    const struct {
        uint32_t option;
        size_t value;
        size_t reserveSize;
        size_t commitStep;
    } settings[] = {
        {kJBMemHeapOptionReserveSize, 1 << 20, 1 << 20, 4 << 20},
        {kJBMemHeapOptionCommitStep, 8 << 20, 1 << 20, 1 << 20},
        {kJBMemHeapOptionCommitStep, 1, 1 << 20, 4096},
        {kJBMemHeapOptionCommitStep, 5000, 1 << 20, 8192},
        {kJBMemHeapOptionReserveSize, 0, 16 << 20, 8192},
        {kJBMemHeapOptionCommitStep, 0, 16 << 20, 4 << 20},
        {kJBMemHeapOptionReserveSize, 1, 4096, 4 << 20},
        {kJBMemHeapOptionCommitStep, 4096, 4096, 4096},
    };
    for (const auto& setting : settings) {
        SCOPED_TRACE(::testing::Message() << setting.option << " " << setting.value);
        JBMemHeapSetOption(&heap, setting.option, setting.value);
        EXPECT_EQ(heap.reserveSize, setting.reserveSize);
        EXPECT_EQ(heap.commitStep, setting.commitStep);
    }
    // Segments follow the options: a small request takes one commit step,
    // here a page, and a block that does not fit there takes a new segment.
    void* const first = Alloc(100);
    ASSERT_NE(first, nullptr);
    EXPECT_LT(Address(first) - Address(heap.segments), 4096u);
    EXPECT_NE(Alloc(3900), nullptr);
    EXPECT_NE(heap.currentSegment, heap.segments);
}

TEST_F(JBMemHeapTest, WithoutGrowthAFreshHeapHasNothingToGive)
{
    JBMemHeapSetOption(&heap, kJBMemHeapOptionGrowth, 0);
    EXPECT_EQ(Alloc(10), nullptr);
    EXPECT_EQ(Alloc(1 << 20), nullptr);
    JBMemHeapSetOption(&heap, kJBMemHeapOptionGrowth, 1);
    EXPECT_NE(Alloc(10), nullptr);
}

TEST(JBMemHeap, ACallersRegionServesBlocksUntilItIsFull)
{
    std::vector<unsigned char> region(16 * 4096 + 100);
    JBMemHeap heap;
    ASSERT_TRUE(JBMemHeapInit(&heap, region.data(), region.size(), 0, 0, 0, 0));
    JBMemHeapSetOption(&heap, kJBMemHeapOptionGrowth, 0);
    const uintptr_t start = Address(region.data());
    // Only whole pages of the region are used.
    const uintptr_t end = start + 16 * 4096;
    size_t count = 0;
    while (void* const block = JBMemHeapAlloc(&heap, 1000)) {
        EXPECT_GE(Address(block), start);
        EXPECT_LE(Address(block) + 1000, end);
        Fill(block, 1000, 0x3C);
        ++count;
    }
    EXPECT_GE(count, 63u);
    EXPECT_LE(count * 1008, 16u * 4096);
    JBMemHeapDestroy(&heap);
    // The region is still the caller's, untouched by the destruction.
    region.assign(region.size(), 0);

    JBMemHeap refused;
    unsigned char tooSmall[4095];
    EXPECT_FALSE(JBMemHeapInit(&refused, tooSmall, 63, 0, 0, 0, 0));
    EXPECT_FALSE(JBMemHeapAddRegion(&refused, tooSmall, 4095, 0, 0, 0, 0));
    JBMemHeapDestroy(&refused);
}

TEST_F(JBMemHeapTest, OnlyTheChunkThatEndsItsSegmentIsTheLast)
{
    void* const block = Alloc(100);
    // Larger than top: mapped.
    void* const mapped = Alloc(8 << 20);
    ASSERT_EQ(heap.mappedCount, 1u);
    const void* const topBlock = reinterpret_cast<const unsigned char*>(heap.top) + 16;
    EXPECT_FALSE(JBMemHeapIsLastChunkOfSegment(&heap, block));
    EXPECT_TRUE(JBMemHeapIsLastChunkOfSegment(&heap, topBlock));
    // Chunks in no segment: a mapping, and memory the heap never had.
    EXPECT_FALSE(JBMemHeapIsLastChunkOfSegment(&heap, mapped));
    unsigned char elsewhere[64] = {};
    EXPECT_FALSE(JBMemHeapIsLastChunkOfSegment(&heap, elsewhere + 16));
    Free(mapped);
}

TEST_F(JBMemHeapTest, TrimGivesNothingBackFromSegmentsObtainedWhole)
{
    JBMemHeapSetOption(&heap, kJBMemHeapOptionMapThreshold, SIZE_MAX);
    void* const block = Alloc(100);
    void* const large = Alloc(1 << 20);
    // Freeing the large block before top offers the segment's end to the
    // trim, which releases nothing and loses nothing.
    Free(large);
    EXPECT_EQ(JBMemHeapTrim(&heap, 0), 0u);
    EXPECT_EQ(Alloc(1 << 20), large);
    Free(block);
}

TEST(JBMemHeap, AZeroFilledHeapMakesItselfReadyOnFirstUse)
{
    JBMemHeap heap{};
    void* const block = JBMemHeapAlloc(&heap, 50);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(heap.initialised, 1);
    EXPECT_TRUE(heap.locked);
    EXPECT_EQ(heap.maxFast & ~size_t(1), 80u);
    JBMemHeapFree(&heap, block);
    JBMemHeapDestroy(&heap);

    JBMemHeap consolidated{};
    JBMemHeapConsolidate(&consolidated);
    EXPECT_EQ(consolidated.initialised, 1);
    JBMemHeapDestroy(&consolidated);
}

TEST_F(JBMemHeapTest, DestroyReleasesEverythingAndLeavesTheHeapUsable)
{
    Alloc(100);
    Alloc(8 << 20);
    Alloc(9 << 20);
    ASSERT_EQ(heap.mappedCount, 2u);
    JBMemHeapDestroy(&heap);
    EXPECT_EQ(heap.initialised, 0);
    EXPECT_EQ(heap.mappedCount, 0u);
    EXPECT_EQ(heap.segments, nullptr);
    EXPECT_EQ(heap.top, nullptr);
    void* const again = Alloc(100);
    ASSERT_NE(again, nullptr);
    Fill(again, 100, 9);
}

TEST_F(JBMemHeapTest, TheOutOfMemoryCallbackRunsWithoutTheLockAndCanFreeForARetry)
{
    JBMemHeapSetOption(&heap, kJBMemHeapOptionGrowth, 0);
    std::vector<unsigned char> region(4 * 4096);
    ASSERT_TRUE(JBMemHeapAddRegion(&heap, region.data(), region.size(), 0, 0, 0, 0));
    void* const hog = Alloc(12000);
    ASSERT_NE(hog, nullptr);

    OutOfMemoryProbe probe;
    probe.blockToFree = hog;
    heap.outOfMemoryCallback = ProbeCallback;
    heap.outOfMemoryUserData = &probe;
    void* const block = Alloc(10000);
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(probe.calls, 1);
    EXPECT_EQ(probe.requested, 10000u);
    EXPECT_EQ(probe.requestedWithSlack, 10064u);
    EXPECT_EQ(probe.nestingSeen, 0u);
    EXPECT_TRUE(probe.otherThreadGotIn);
    EXPECT_EQ(heap.lockNesting, 0u);
    Free(block);
    JBMemHeapDestroy(&heap);
}

TEST_F(JBMemHeapTest, TheOutOfMemoryCallbackIsAskedUpToTheRetryLimit)
{
    JBMemHeapSetOption(&heap, kJBMemHeapOptionGrowth, 0);
    JBMemHeapSetOption(&heap, kJBMemHeapOptionRetryLimit, 3);
    OutOfMemoryProbe probe;
    heap.outOfMemoryCallback = ProbeCallback;
    heap.outOfMemoryUserData = &probe;

    // Answering true without freeing anything: asked until the limit.
    EXPECT_EQ(Alloc(100), nullptr);
    EXPECT_EQ(probe.calls, 3);

    // Answering false: asked once.
    probe.calls = 0;
    probe.answer = false;
    EXPECT_EQ(Alloc(100), nullptr);
    EXPECT_EQ(probe.calls, 1);
}

TEST_F(JBMemHeapTest, ARandomRunOfCallsKeepsEveryBlockIntact)
{
    const struct {
        const char* name;
        uint32_t option;
        size_t value;
    } setups[] = {
        {"defaults", kJBMemHeapOptionTopPad, 64 << 10},
        {"no fast bins", kJBMemHeapOptionMaxFast, 0},
        {"every fast bin", kJBMemHeapOptionMaxFast, 168},
        // Small segments and many mappings: growth by new segments and
        // direct mappings all the time.
        {"small segments", kJBMemHeapOptionCommitStep, 64 << 10},
    };
    for (const auto& setup : setups) {
        SCOPED_TRACE(setup.name);
        JBMemHeapDestroy(&heap);
        ASSERT_TRUE(JBMemHeapInit(&heap, nullptr, 0, 0, 0, 0, 0));
        JBMemHeapSetOption(&heap, setup.option, setup.value);
        JBMemHeapSetOption(&heap, kJBMemHeapOptionMapThreshold, 40000);

        struct Held {
            unsigned char* block;
            size_t size;
            unsigned char mark;
        };
        std::vector<Held> held;
        std::mt19937 random(1234);
        const auto randomSize = [&random] {
            const uint32_t kind = random() % 100;
            return size_t(random() % (kind < 60 ? 200 : kind < 90 ? 5000 : 100000));
        };
        int damaged = 0;
        for (int round = 0; round < 20000; ++round) {
            const uint32_t choice = random() % 100;
            if (choice < 45 || held.empty()) {
                const size_t size = randomSize();
                const auto mark = static_cast<unsigned char>(random());
                const bool cleared = choice % 7 == 0;
                auto* const block =
                    static_cast<unsigned char*>(cleared ? JBMemHeapCalloc(&heap, 1, size) : Alloc(size));
                ASSERT_NE(block, nullptr);
                if (cleared && !Holds(block, size, 0))
                    ++damaged;
                Fill(block, size, mark);
                held.push_back({block, size, mark});
                continue;
            }
            const size_t index = random() % held.size();
            Held& victim = held[index];
            if (!Holds(victim.block, victim.size, victim.mark))
                ++damaged;
            if (choice < 85) {
                Free(victim.block);
                victim = held.back();
                held.pop_back();
            } else if (choice < 97) {
                const size_t size = randomSize();
                auto* const moved = static_cast<unsigned char*>(JBMemHeapRealloc(&heap, victim.block, size));
                ASSERT_NE(moved, nullptr);
                if (!Holds(moved, std::min(size, victim.size), victim.mark))
                    ++damaged;
                Fill(moved, size, victim.mark);
                victim.block = moved;
                victim.size = size;
            } else {
                JBMemHeapConsolidate(&heap);
            }
        }
        for (const Held& block : held) {
            if (!Holds(block.block, block.size, block.mark))
                ++damaged;
            Free(block.block);
        }
        EXPECT_EQ(damaged, 0);
        EXPECT_EQ(heap.mappedCount, 0u);
    }
}

TEST_F(JBMemHeapTest, ThreadsSharingALockedHeapKeepTheirBlocksApart)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::atomic<int> damaged{0};
    std::vector<std::thread> workers;
    for (int worker = 0; worker < kThreads; ++worker) {
        workers.emplace_back([&, worker] {
            std::vector<std::pair<unsigned char*, size_t>> held;
            const auto mark = static_cast<unsigned char>(worker + 1);
            for (int round = 0; round < kRounds; ++round) {
                const size_t size = 16 + size_t((round * 37 + worker * 11) % 700);
                auto* const block = static_cast<unsigned char*>(JBMemHeapAlloc(&heap, size));
                if (!block) {
                    ++damaged;
                    continue;
                }
                std::memset(block, mark, size);
                held.emplace_back(block, size);
                if (held.size() > 20 || round % 3 == 0) {
                    const auto victim = held[size_t(round) % held.size()];
                    if (!Holds(victim.first, victim.second, mark))
                        ++damaged;
                    JBMemHeapFree(&heap, victim.first);
                    held.erase(held.begin() + long(size_t(round) % held.size()));
                }
            }
            for (const auto& block : held) {
                if (!Holds(block.first, block.second, mark))
                    ++damaged;
                JBMemHeapFree(&heap, block.first);
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(damaged.load(), 0);
    EXPECT_EQ(heap.lockNesting, 0u);
}
