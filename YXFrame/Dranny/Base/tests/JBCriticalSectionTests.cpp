#include "YXFrame/Dranny/Base/JBCriticalSection.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace {

uint32_t TryLockOnOtherThread(cIYXCriticalSection& section)
{
    uint32_t result = 0xDEAD;
    std::thread other([&] {
        result = section.TryLock();
        if (result > 0)
            section.Unlock();
    });
    other.join();
    return result;
}

} // namespace

TEST(JBCriticalSection, NewSectionIsFreeAndValid)
{
    cJBCriticalSection section;
    EXPECT_EQ(section.GetLockCount(), 0u);
    EXPECT_TRUE(section.IsValid());
}

TEST(JBCriticalSection, CountsNestedLocksAndFreesAtTheLastUnlock)
{
    cJBCriticalSection section;
    EXPECT_EQ(section.Lock(), 1u);
    EXPECT_EQ(section.Lock(), 2u);
    EXPECT_EQ(section.TryLock(), 3u);
    EXPECT_EQ(section.GetLockCount(), 3u);
    EXPECT_EQ(section.Unlock(), 2u);
    EXPECT_EQ(section.Unlock(), 1u);
    EXPECT_EQ(TryLockOnOtherThread(section), 0u);
    EXPECT_EQ(section.GetLockCount(), 1u);
    EXPECT_EQ(section.Unlock(), 0u);
    EXPECT_EQ(TryLockOnOtherThread(section), 1u);
}

TEST(JBCriticalSection, ExcludesOtherThreads)
{
    cJBCriticalSection section;
    constexpr int kThreads = 4;
    constexpr int kRounds = 5000;
    int counter = 0;
    std::vector<std::thread> workers;
    for (int i = 0; i < kThreads; ++i) {
        workers.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                const cJBLock outer(&section);
                const cJBLock inner(&section);
                counter = counter + 1;
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(counter, kThreads * kRounds);
    EXPECT_EQ(section.GetLockCount(), 0u);
}

TEST(JBCriticalSection, ReleaseDeletesTheSection)
{
    cIYXCriticalSection* section = new cJBCriticalSection();
    section->Lock();
    section->Unlock();
    EXPECT_EQ(section->Release(), 0u);
}

TEST(JBLock, UnlocksWhenTheBlockIsLeftByAnException)
{
    cJBCriticalSection section;
    try {
        const cJBLock lock(&section);
        EXPECT_EQ(section.GetLockCount(), 1u);
        throw std::runtime_error("leave the block");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(section.GetLockCount(), 0u);
    EXPECT_EQ(TryLockOnOtherThread(section), 1u);
}
