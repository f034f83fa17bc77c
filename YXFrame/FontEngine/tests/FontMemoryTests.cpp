#include "YXFrame/FontEngine/FontMemory.h"
#include "YXFrame/FontEngine/FontStream.h"
#include "YXFrame/FontEngine/tests/FontTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using namespace nYXFontEngine;
using nYXFontEngineTest::RunGuarded;

class FontMemoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        int32_t error = -1;
        memory = CreateFontMemory(&error);
        ASSERT_NE(memory, nullptr);
        ASSERT_EQ(error, 0);
    }
    void TearDown() override { DestroyFontMemory(memory); }

    // After an error the memory object is gone.
    int32_t Guarded(const std::function<void()>& work)
    {
        const int32_t error = RunGuarded(memory, work);
        if (error != 0) {
            memory = nullptr;
        }
        return error;
    }

    FontMemory* memory = nullptr;
};

TEST_F(FontMemoryTest, NewMemoryObjectIsHealthyAndEmpty)
{
    EXPECT_EQ(memory->stamp, 0xAB1500FFu);
    EXPECT_EQ(memory->endStamp, 0xA5A55A5Au);
    EXPECT_EQ(memory->state, 0xAA005501u);
    EXPECT_EQ(memory->tableCapacity, 501);
    EXPECT_EQ(memory->liveBlocks, 0);
    for (const ScratchSlot& slot : memory->scratch) {
        EXPECT_EQ(slot.buffer, nullptr);
        EXPECT_TRUE(slot.available);
    }
}

TEST_F(FontMemoryTest, BlocksAreAlignedCountedAndResizedInPlaceOfTheirSlot)
{
    std::vector<void*> blocks;
    ASSERT_EQ(Guarded([&] {
                  for (uint32_t size : {1u, 3u, 17u, 100u}) {
                      blocks.push_back(FontAlloc(memory, size));
                  }
              }),
              0);
    for (void* block : blocks) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    }
    EXPECT_EQ(memory->liveBlocks, 4);

    std::memcpy(blocks[0], "x", 1);
    ASSERT_EQ(Guarded([&] { blocks[0] = FontRealloc(memory, blocks[0], 4000); }), 0);
    EXPECT_EQ(static_cast<char*>(blocks[0])[0], 'x');
    EXPECT_EQ(FontBlockSize(blocks[0]), 4000u);
    EXPECT_EQ(memory->liveBlocks, 4);

    ASSERT_EQ(Guarded([&] {
                  for (void* block : blocks) {
                      FontFree(memory, block);
                  }
                  FontFree(memory, nullptr);
              }),
              0);
    EXPECT_EQ(memory->liveBlocks, 0);
}

TEST_F(FontMemoryTest, The502ndLiveBlockReports10012AndReleasesTheWholeMemoryObject)
{
    EXPECT_EQ(Guarded([&] {
                  for (int block = 0; block < 502; ++block) {
                      FontAlloc(memory, 8);
                  }
              }),
              10012);
    // LeakSanitizer checks that the 501 blocks and the 502nd went with it.
}

TEST_F(FontMemoryTest, DamagedBlocksAreRefusedWhenFreedOrResized)
{
    // Offsets into the 16-byte header in front of the caller's bytes, and
    // the two guard bytes after them.
    struct Case {
        const char* what;
        int offset;
        bool resize;
        int32_t expected;
    } const cases[] = {
        {"guard byte 0 freed", 8, false, 10009},
        {"guard byte 1 freed", 9, false, 10009},
        {"guard byte 0 resized", 8, true, 10009},
        {"header stamp freed", -16, false, 10009},
        {"slot index freed", -8, false, 10015},
        {"slot index resized", -8, true, 10015},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DestroyFontMemory(memory);
        int32_t error = 0;
        memory = CreateFontMemory(&error);
        uint8_t* block = nullptr;
        ASSERT_EQ(Guarded([&] { block = static_cast<uint8_t*>(FontAlloc(memory, 8)); }), 0);
        block[c.offset] ^= 0x01;
        EXPECT_EQ(Guarded([&] {
                      if (c.resize) {
                          FontRealloc(memory, block, 64);
                      } else {
                          FontFree(memory, block);
                      }
                  }),
                  c.expected);
    }
}

TEST_F(FontMemoryTest, ScratchSlotsAreReusedGrownAndLentOutOnce)
{
    ASSERT_EQ(Guarded([&] {
                  void* first = GetScratch(memory, 64, kScratchPoints);
                  ReleaseScratch(memory, first, kScratchPoints);
                  EXPECT_TRUE(memory->scratch[kScratchPoints].available);

                  // Large enough: the same buffer again.
                  void* again = GetScratch(memory, 32, kScratchPoints);
                  EXPECT_EQ(again, first);
                  // In use: an ordinary block, freed when released.
                  void* ordinary = GetScratch(memory, 16, kScratchPoints);
                  EXPECT_NE(ordinary, again);
                  EXPECT_EQ(memory->liveBlocks, 2);
                  ReleaseScratch(memory, ordinary, kScratchPoints);
                  EXPECT_EQ(memory->liveBlocks, 1);
                  EXPECT_FALSE(memory->scratch[kScratchPoints].available);
                  ReleaseScratch(memory, again, kScratchPoints);

                  // Too small: replaced by a larger one.
                  GetScratch(memory, 1000, kScratchPoints);
                  EXPECT_EQ(memory->scratch[kScratchPoints].size, 1000u);
                  EXPECT_EQ(memory->liveBlocks, 1);
              }),
              0);
    // DestroyFontMemory frees the scratch buffers, in use or not.
}

TEST_F(FontMemoryTest, FreeScratchFreesEveryBufferAndResetsTheSlots)
{
    ASSERT_EQ(Guarded([&] {
                  GetScratch(memory, 10, kScratchOutline);
                  ReleaseScratch(memory, GetScratch(memory, 10, kScratchBitmap), kScratchBitmap);
                  FreeScratch(memory);
              }),
              0);
    EXPECT_EQ(memory->liveBlocks, 0);
    for (const ScratchSlot& slot : memory->scratch) {
        EXPECT_EQ(slot.buffer, nullptr);
        EXPECT_EQ(slot.size, 0u);
        EXPECT_TRUE(slot.available);
    }
}

TEST_F(FontMemoryTest, InnerCallsPassErrorsToTheRunningEntryPointAndTopLevelCallsCatchThem)
{
    const uint8_t bytes[4] = {};
    FontStream* stream = OpenMemoryStream(memory, bytes, sizeof(bytes), nullptr);
    ASSERT_NE(stream, nullptr);

    // Inside an entry point, a call without an out-parameter lets the error
    // travel to the entry point.
    bool reachedAfter = false;
    int32_t error = 0;
    FontMemory* inner = memory;
    RunEntryPoint(inner, &error, [&] {
        OpenSubStream(inner, stream, 2, 4, false, nullptr);
        reachedAfter = true;
    });
    EXPECT_EQ(error, 10025);
    EXPECT_FALSE(reachedAfter);

    // Called by itself without an out-parameter, it still ends the error
    // road there: null, and the memory object released.
    int32_t createError = 0;
    memory = CreateFontMemory(&createError);
    stream = OpenMemoryStream(memory, bytes, sizeof(bytes), nullptr);
    EXPECT_EQ(OpenSubStream(memory, stream, 2, 4, false, nullptr), nullptr);
    memory = nullptr;
}

TEST_F(FontMemoryTest, RaisingMarksTheMemoryObjectFailed)
{
    int32_t error = 0;
    uint32_t stateSeen = 0;
    FontMemory* failing = memory;
    RunEntryPoint(failing, &error, [&] {
        try {
            RaiseFontError(failing, kFontErrorBadFont);
        } catch (const FontError&) {
            stateSeen = failing->state;
            throw;
        }
    });
    memory = nullptr;
    EXPECT_EQ(error, 10025);
    EXPECT_EQ(stateSeen, 0x5500AAFFu);
}

}  // namespace
