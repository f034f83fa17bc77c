#include "YXFrame/FontEngine/FontStream.h"
#include "YXFrame/FontEngine/tests/FontTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using namespace nYXFontEngine;
using nYXFontEngineTest::RunGuarded;

// A read callback over bytes in memory that records every call.
struct CallbackSource {
    std::vector<uint8_t> bytes;
    std::vector<std::pair<uint32_t, int32_t>> calls;  // offset, count
    bool fail = false;

    static int32_t Read(void* context, void* destination, uint32_t offset, int32_t count)
    {
        CallbackSource* source = static_cast<CallbackSource*>(context);
        source->calls.emplace_back(offset, count);
        if (source->fail || uint64_t(offset) + uint32_t(count) > source->bytes.size()) {
            return -1;
        }
        std::memcpy(destination, source->bytes.data() + offset, size_t(count));
        return count;
    }
};

std::vector<uint8_t> CountingBytes(size_t count)
{
    std::vector<uint8_t> bytes(count);
    for (size_t index = 0; index < count; ++index) {
        bytes[index] = uint8_t(index);
    }
    return bytes;
}

class FontStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        int32_t error = 0;
        memory = CreateFontMemory(&error);
        ASSERT_NE(memory, nullptr);
    }
    void TearDown() override { DestroyFontMemory(memory); }

    FontStream* MemoryStream(const std::vector<uint8_t>& bytes)
    {
        int32_t error = 0;
        FontStream* stream = OpenMemoryStream(memory, bytes.data(), uint32_t(bytes.size()), &error);
        EXPECT_EQ(error, 0);
        return stream;
    }

    FontStream* CallbackStream(CallbackSource& source)
    {
        int32_t error = 0;
        FontStream* stream = OpenCallbackStream(memory, &source, CallbackSource::Read,
                                                uint32_t(source.bytes.size()), &error);
        EXPECT_EQ(error, 0);
        return stream;
    }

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

TEST_F(FontStreamTest, ReadersAreBigEndianAndAdvanceByTheirWidth)
{
    const std::vector<uint8_t> bytes{0x81, 0xFF, 0xFE, 0x12, 0x34, 0x01, 0x02, 0x03, 0xDE, 0xAD, 0xBE, 0xEF,
                                     0x01, 0x02, 0x03, 0x04, 0x96, 0x01, 0x05};
    for (const bool callback : {false, true}) {
        SCOPED_TRACE(callback ? "callback stream" : "memory stream");
        CallbackSource source{bytes, {}, false};
        FontStream* stream = callback ? CallbackStream(source) : MemoryStream(bytes);
        ASSERT_EQ(Guarded([&] {
                      EXPECT_EQ(ReadByte(stream), 0x81);
                      EXPECT_EQ(ReadI16(stream), -2);
                      EXPECT_EQ(ReadU16(stream), 0x1234);
                      EXPECT_EQ(TellStream(stream), 5u);
                      SeekStream(stream, 3);
                      EXPECT_EQ(ReadU16(stream), 0x1234);
                      EXPECT_EQ(ReadU24(stream), 0x010203u);
                      EXPECT_EQ(ReadU32(stream), 0xDEADBEEFu);
                      EXPECT_EQ(ReadOffset32(stream), 0x01020304u);
                      // 0x96 0x01: low group 0x16 first, then 1 << 7.
                      EXPECT_EQ(ReadVarUInt(stream), 150u);
                      EXPECT_EQ(ReadVarUInt(stream), 5u);
                      EXPECT_EQ(TellStream(stream), StreamLength(stream));
                      CloseStream(stream, nullptr);
                  }),
                  0);
    }
}

TEST_F(FontStreamTest, EverySingleValueReaderRefusesToPassTheEnd)
{
    const std::vector<std::pair<const char*, std::function<void(FontStream*)>>> readers{
        {"ReadByte", [](FontStream* s) { ReadByte(s); }},
        {"ReadI16", [](FontStream* s) { ReadI16(s); }},
        {"ReadU16", [](FontStream* s) { ReadU16(s); }},
        {"ReadU24", [](FontStream* s) { ReadU24(s); }},
        {"ReadU32", [](FontStream* s) { ReadU32(s); }},
        {"ReadOffset32", [](FontStream* s) { ReadOffset32(s); }},
        {"ReadVarUInt", [](FontStream* s) { ReadVarUInt(s); }},
    };
    // Three bytes, all with the continuation bit set: every reader started
    // on the last byte (ReadByte: at the end) needs more than there is.
    const std::vector<uint8_t> bytes{0xFF, 0xFF, 0xFF};
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.first);
        DestroyFontMemory(memory);
        int32_t error = 0;
        memory = CreateFontMemory(&error);
        FontStream* stream = MemoryStream(bytes);
        EXPECT_EQ(Guarded([&] {
                      SeekStream(stream, reader.first == std::string("ReadByte") ? 3 : 2);
                      reader.second(stream);
                  }),
                  10025);
    }
}

TEST_F(FontStreamTest, ReadBytesPastTheEndZeroFillsAndStopsAtTheEnd)
{
    const std::vector<uint8_t> bytes = CountingBytes(20);
    FontStream* stream = MemoryStream(bytes);
    uint8_t destination[10];
    std::memset(destination, 0xEE, sizeof(destination));
    ASSERT_EQ(Guarded([&] {
                  SeekStream(stream, 16);
                  ReadBytes(stream, destination, 10);
                  ReadBytes(stream, destination, 0);
                  ReadBytes(stream, destination, -5);
              }),
              0);
    const uint8_t expected[10] = {16, 17, 18, 19, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(destination, expected, sizeof(expected)), 0);
    EXPECT_EQ(TellStream(stream), 20u);

    // At the end there is nothing to read but no error; past it, an error.
    ASSERT_EQ(Guarded([&] { ReadBytes(stream, destination, 4); }), 0);
    EXPECT_EQ(Guarded([&] {
                  SeekStream(stream, 21);
                  ReadBytes(stream, destination, 4);
              }),
              10025);
}

TEST_F(FontStreamTest, CallbackStreamReadsUnbufferedUntilASubStreamFillsItsCache)
{
    CallbackSource source{CountingBytes(2000), {}, false};
    FontStream* stream = CallbackStream(source);
    ASSERT_EQ(Guarded([&] {
                  ReadU32(stream);
                  ReadByte(stream);
                  EXPECT_EQ(source.calls.size(), 2u);
                  EXPECT_EQ(source.calls[0], std::make_pair(0u, 4));
                  EXPECT_EQ(source.calls[1], std::make_pair(4u, 1));

                  // A 1200-byte table is streamed in chunks of at most 512.
                  source.calls.clear();
                  FontStream* table = OpenSubStream(memory, stream, 100, 1200, false, nullptr);
                  EXPECT_EQ(source.calls.size(), 1u);
                  EXPECT_EQ(source.calls[0], std::make_pair(100u, 512));
                  for (uint32_t offset = 0; offset < 1200; offset += 4) {
                      EXPECT_EQ(ReadU32(table) >> 24, uint8_t(100 + offset));
                  }
                  ASSERT_EQ(source.calls.size(), 3u);
                  EXPECT_EQ(source.calls[1], std::make_pair(612u, 512));
                  EXPECT_EQ(source.calls[2], std::make_pair(1124u, 176));

                  // Seeking back before the cache empties it; a small read
                  // then refills at least 8 bytes from the new position.
                  SeekStream(table, 10);
                  EXPECT_EQ(table->cacheCount, 0u);
                  EXPECT_EQ(ReadByte(table), 110);
                  EXPECT_EQ(source.calls.back(), std::make_pair(110u, 8));
                  CloseStream(table, nullptr);
                  CloseStream(stream, nullptr);
              }),
              0);
}

TEST_F(FontStreamTest, CallbackFailureReports10024)
{
    CallbackSource source{CountingBytes(16), {}, false};
    source.fail = true;
    FontStream* stream = CallbackStream(source);
    EXPECT_EQ(Guarded([&] { ReadU16(stream); }), 10024);
}

TEST_F(FontStreamTest, SubStreamsMustLieInsideTheirParent)
{
    const std::vector<uint8_t> bytes = CountingBytes(100);
    // Windows of an 80-byte parent that itself starts at byte 10.
    struct Case {
        uint64_t offset;
        uint64_t length;
        int32_t expected;
    } const cases[] = {
        {0, 80, 0},
        {50, 30, 0},
        {80, 0, 0},
        {50, 31, 10025},
        {75, 10, 10025},  // inside the data, not inside the parent
        {81, 0, 10025},
        {0xFFFFFFFFu, 2, 10025},
        {2, 0xFFFFFFFFu, 10025},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << "+" << c.length);
        DestroyFontMemory(memory);
        int32_t error = 0;
        memory = CreateFontMemory(&error);
        FontStream* root = MemoryStream(bytes);
        EXPECT_EQ(Guarded([&] {
                      FontStream* parent = OpenSubStream(memory, root, 10, 80, false, nullptr);
                      FontStream* window = OpenSubStream(memory, parent, c.offset, c.length, false, nullptr);
                      EXPECT_EQ(window->base, 10 + c.offset);
                      EXPECT_EQ(StreamLength(window), c.length);
                      CloseStream(window, nullptr);
                      CloseStream(parent, nullptr);
                      CloseStream(root, nullptr);
                  }),
                  c.expected);
    }
}

TEST_F(FontStreamTest, ClosingTheScratchSubStreamGivesTheSlotBackWithoutFreeingIt)
{
    const std::vector<uint8_t> bytes = CountingBytes(64);
    FontStream* stream = MemoryStream(bytes);
    ASSERT_EQ(Guarded([&] {
                  FontStream* first = OpenSubStream(memory, stream, 0, 8, true, nullptr);
                  EXPECT_EQ(static_cast<void*>(first), memory->scratch[kScratchSubStream].buffer);
                  // The slot is taken: the second record is an ordinary block.
                  FontStream* second = OpenSubStream(memory, stream, 8, 8, true, nullptr);
                  EXPECT_NE(static_cast<void*>(second), memory->scratch[kScratchSubStream].buffer);
                  EXPECT_EQ(memory->liveBlocks, 3);
                  CloseStream(second, nullptr);
                  CloseStream(first, nullptr);
                  EXPECT_EQ(memory->liveBlocks, 2);
                  EXPECT_TRUE(memory->scratch[kScratchSubStream].available);
                  CloseStream(stream, nullptr);
              }),
              0);
}

TEST_F(FontStreamTest, WholeDataOfACallbackStreamIsLoadedOnceAndFreedOnClose)
{
    CallbackSource source{CountingBytes(300), {}, false};
    FontStream* stream = CallbackStream(source);
    ASSERT_EQ(Guarded([&] {
                  FontStream* window = OpenSubStream(memory, stream, 40, 100, false, nullptr);
                  const uint8_t* whole = GetWholeData(stream);
                  EXPECT_EQ(stream->kind, kStreamLoadedCallback);
                  EXPECT_EQ(whole[250], 250);
                  EXPECT_EQ(GetWholeData(stream), whole);
                  EXPECT_EQ(GetWholeData(window)[0], 40);
                  CloseStream(window, nullptr);
                  CloseStream(stream, nullptr);
              }),
              0);
    EXPECT_EQ(memory->liveBlocks, 0);
}

TEST_F(FontStreamTest, SeekingFarPastTheEndDoesNotWrapToTheStart)
{
    const std::vector<uint8_t> bytes = CountingBytes(16);
    FontStream* stream = MemoryStream(bytes);
    EXPECT_EQ(Guarded([&] {
                  FontStream* window = OpenSubStream(memory, stream, 8, 8, false, nullptr);
                  SeekStream(window, 0xFFFFFFFFull - 4);
                  ReadU16(window);
              }),
              10025);
}

}  // namespace
