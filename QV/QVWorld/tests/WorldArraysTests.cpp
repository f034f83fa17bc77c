// The grid stores: their records byte for byte, damaged records, clamped
// access, empty stores, and levels added at either end.

#include "QV/QVWorld/WorldArrays.h"

#include "QV/QVWorld/tests/WorldTestSupport.h"

#include <gtest/gtest.h>

using namespace nQVWorld;
using namespace nWorldTest;

namespace {

// A 2 x 3 x levels store whose element (x, y, level) is 10x + y + 100 level.
cJBAutoRefCount<c3DArray<uint8_t>> CountingStore(int32_t levels)
{
    cJBAutoRefCount<c3DArray<uint8_t>> store(new c3DArray<uint8_t>(0));
    store->Resize(2, 3, levels);
    for (int32_t level = 0; level < levels; ++level) {
        for (int32_t x = 0; x < 2; ++x) {
            for (int32_t y = 0; y < 3; ++y) {
                store->Set(x, y, level, static_cast<uint8_t>(10 * x + y + 100 * level));
            }
        }
    }
    return store;
}

tBytes ArrayHeader(uint32_t version, std::initializer_list<int32_t> sizes)
{
    tBytes bytes;
    AppendU32(bytes, kClassID_c3DArray);
    AppendU32(bytes, version);
    AppendString(bytes, "c3DArray");
    for (const int32_t size : sizes) {
        AppendU32(bytes, static_cast<uint32_t>(size));
    }
    return bytes;
}

} // namespace

TEST(WorldArrays, ThreeDimensionalStoreWritesYFastestThenX)
{
    const auto store = CountingStore(1);
    const tBytes expected = {0x1B, 0x17, 0x51, 0x2A, 1, 0, 0, 0, 8,  'c', '3', 'D', 'A', 'r', 'r', 'a', 'y', 2,
                             0,    0,    0,    3,    0, 0, 0, 1, 0,  0,   0,   0,   1,   2,   10,  11,  12};
    EXPECT_EQ(expected, BytesOf(*store));

    c3DArray<uint8_t> read(0);
    cByteIStream stream(BytesOf(*store));
    ASSERT_TRUE(read.Read(stream));
    EXPECT_EQ(store->Elements(), read.Elements());
    EXPECT_EQ(3, read.SizeY());
}

TEST(WorldArrays, TwoDimensionalStoreWritesXFastest)
{
    c2DArray<uint8_t> store;
    store.Resize(2, 3);
    for (int32_t x = 0; x < 2; ++x) {
        for (int32_t y = 0; y < 3; ++y) {
            store.Set(x, y, static_cast<uint8_t>(10 * x + y));
        }
    }
    tBytes bytes = BytesOf(store);
    ASSERT_EQ(4u + 4 + 9 + 8 + 6, bytes.size());
    EXPECT_EQ(tBytes({0, 10, 1, 11, 2, 12}), tBytes(bytes.end() - 6, bytes.end()));
    EXPECT_EQ(0x43, bytes[0]);

    c2DArray<uint8_t> read;
    cByteIStream stream(bytes);
    ASSERT_TRUE(read.Read(stream));
    EXPECT_EQ(12, read.Get(1, 2));
}

TEST(WorldArrays, IdListsWriteTheirCountAndReadBack)
{
    c3DArray<std::vector<int32_t>> lists;
    lists.Resize(2, 1, 1);
    lists.Set(1, 0, 0, {7, -9});
    const tBytes bytes = BytesOf(lists);
    // The first list is empty: its count alone.
    const size_t firstElement = 4 + 4 + 9 + 12;
    EXPECT_EQ(tBytes({0, 0, 0, 0}), tBytes(bytes.begin() + firstElement, bytes.begin() + firstElement + 4));

    c3DArray<std::vector<int32_t>> read;
    cByteIStream stream(bytes);
    ASSERT_TRUE(read.Read(stream));
    EXPECT_EQ(std::vector<int32_t>({7, -9}), read.Get(1, 0, 0));
}

TEST(WorldArrays, DamagedRecordsFailAndLeaveTheStoreAsItWas)
{
    tBytes truncated = BytesOf(*CountingStore(1));
    truncated.pop_back();
    tBytes foreign = BytesOf(*CountingStore(1));
    foreign[0] ^= 1;
    tBytes huge = ArrayHeader(1, {65536, 65536, 64});
    huge.insert(huge.end(), 10, 0);
    tBytes large = ArrayHeader(1, {1024, 1024, 1024});
    large.insert(large.end(), 10, 0);
    tBytes longList = ArrayHeader(1, {1, 1, 1});
    AppendU32(longList, 0x7FFFFFFF);
    const struct {
        const char* what;
        tBytes bytes;
    } cases[] = {
        {"a truncated element", truncated},
        {"a foreign class id", foreign},
        {"version 2", ArrayHeader(2, {0, 0, 0})},
        {"a negative size", ArrayHeader(1, {2, -3, 1})},
        {"sizes whose product overflows", huge},
        {"a gigabyte claimed by a few bytes", large},
        {"an empty stream", tBytes()},
    };
    for (const auto& c : cases) {
        const auto store = CountingStore(1);
        const std::vector<uint8_t> before = store->Elements();
        cByteIStream stream(c.bytes);
        EXPECT_FALSE(store->Read(stream)) << c.what;
        EXPECT_EQ(before, store->Elements()) << c.what;
        EXPECT_EQ(2, store->SizeX()) << c.what;
    }

    c3DArray<std::vector<int32_t>> lists;
    lists.Resize(1, 1, 1);
    lists.Set(0, 0, 0, {5});
    cByteIStream stream(longList);
    EXPECT_FALSE(lists.Read(stream)) << "an id list claiming more ids than the record holds";
    EXPECT_EQ(std::vector<int32_t>({5}), lists.Get(0, 0, 0));
}

TEST(WorldArrays, AccessIsClampedAndAnEmptyStoreHoldsNothing)
{
    const auto store = CountingStore(2);
    EXPECT_EQ(112, store->Get(5, 9, 7));
    EXPECT_EQ(0, store->Get(-4, -1, -2));
    store->Set(9, -3, 0, 77);
    EXPECT_EQ(77, store->Get(1, 0, 0));

    // With no levels there is no element to clamp to.
    c3DArray<uint8_t> empty(42);
    empty.Resize(3, 3, 0);
    EXPECT_EQ(42, empty.Get(1, 1, 0));
    EXPECT_EQ(nullptr, empty.At(1, 1, 0));
    empty.Set(1, 1, 0, 5);
    EXPECT_TRUE(empty.Elements().empty());

    // An empty dimension writes only the header and reads back empty.
    c3DArray<uint8_t> read(0);
    cByteIStream stream(BytesOf(empty));
    ASSERT_TRUE(read.Read(stream));
    EXPECT_EQ(0, read.SizeLevels());
    EXPECT_EQ(3, read.SizeX());
}

TEST(WorldArrays, LevelsAddedAtTheTopOrTheBottom)
{
    auto store = CountingStore(2);
    store->AddLevels(1, true);
    EXPECT_EQ(3, store->SizeLevels());
    EXPECT_EQ(111, store->Get(1, 1, 1));
    EXPECT_EQ(0, store->Get(1, 1, 2));

    store = CountingStore(2);
    store->AddLevels(2, false);
    EXPECT_EQ(4, store->SizeLevels());
    EXPECT_EQ(0, store->Get(1, 1, 1));
    EXPECT_EQ(11, store->Get(1, 1, 2));
    EXPECT_EQ(111, store->Get(1, 1, 3));

    store = CountingStore(2);
    store->AddLevels(-1, false);
    EXPECT_EQ(1, store->SizeLevels());
    EXPECT_EQ(111, store->Get(1, 1, 0));

    store = CountingStore(2);
    store->AddLevels(-1, true);
    EXPECT_EQ(1, store->SizeLevels());
    EXPECT_EQ(11, store->Get(1, 1, 0));
}
