// The pattern name table: counted names in the string pool, index
// allocation, its record and damaged records; the location index.

#include "QV/QVWorld/WorldStringMap.h"
#include "QV/QVWorld/WorldVertexLayer.h"

#include "QV/QVWorld/tests/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace nQVWorld;
using namespace nWorldTest;

namespace {

typedef cStringMap<unsigned short> tNames;

struct cNamesFixture {
    cJBAutoRefCount<cQVStringPool> pool{new cQVStringPool()};
    cJBAutoRefCount<tNames> names{new tNames(pool, true)};
};

tBytes NameTableRecord(std::initializer_list<std::tuple<const char*, uint16_t, uint32_t>> entries, int32_t count)
{
    tBytes bytes;
    AppendU32(bytes, kClassID_cStringMap);
    AppendU32(bytes, 1);
    AppendString(bytes, "cStringMap");
    AppendU32(bytes, static_cast<uint32_t>(count));
    for (const auto& entry : entries) {
        AppendString(bytes, std::get<0>(entry));
        bytes.push_back(static_cast<uint8_t>(std::get<1>(entry)));
        bytes.push_back(static_cast<uint8_t>(std::get<1>(entry) >> 8));
        AppendU32(bytes, std::get<2>(entry));
    }
    return bytes;
}

} // namespace

TEST(WorldNameTable, NamesAreCountedPooledAndGetTheLowestFreeIndex)
{
    cNamesFixture fixture;
    tNames& names = *fixture.names;
    char buffer[] = "Wood";
    names.AddRef(buffer);
    names.AddRef("wood");
    names.AddRef("tile");
    names.AddRef(nullptr);
    EXPECT_EQ(1, names.IndexOf("WOOD"));
    EXPECT_EQ(2, names.IndexOf("tile"));
    EXPECT_EQ(tNames::kNoIndex, names.IndexOf("stone"));
    EXPECT_EQ(tNames::kNoIndex, names.IndexOf(nullptr));
    EXPECT_EQ(2u, names.RefCountOf("Wood"));

    // The table keeps the pool's copy, never the caller's buffer.
    const char* const stored = names.NameOf(1);
    ASSERT_NE(nullptr, stored);
    EXPECT_NE(static_cast<const char*>(buffer), stored);
    std::strcpy(buffer, "Gone");
    EXPECT_STREQ("Wood", names.NameOf(1));
    EXPECT_EQ(1u, fixture.pool->CountOf("Wood"));

    names.Release("Wood");
    names.Release("Wood");
    EXPECT_EQ(nullptr, names.NameOf(1));
    EXPECT_EQ(0u, fixture.pool->CountOf("Wood"));
    EXPECT_EQ(1, names.LowestFreeIndex());
    names.AddRef("stone");
    EXPECT_EQ(1, names.IndexOf("stone"));
    EXPECT_EQ(3, names.LowestFreeIndex());
    names.Release("absent");

    names.Clear();
    EXPECT_EQ(0u, fixture.pool->Size());
}

TEST(WorldNameTable, RecordListsNamesInCaseFreeOrder)
{
    cNamesFixture fixture;
    for (int i = 0; i < 3; ++i) {
        fixture.names->AddRef("Wood");
    }
    fixture.names->AddRef("tile");
    const tBytes bytes = BytesOf(*fixture.names);
    const tBytes expected = NameTableRecord({{"tile", 2, 1}, {"Wood", 1, 3}}, 2);
    EXPECT_EQ(45u, bytes.size());
    EXPECT_EQ(expected, bytes);

    cNamesFixture other;
    other.pool = fixture.pool;
    other.names = new tNames(fixture.pool, true);
    other.names->AddRef("old");
    cByteIStream stream(bytes);
    ASSERT_TRUE(other.names->Read(stream));
    EXPECT_EQ(3u, other.names->RefCountOf("wood"));
    EXPECT_EQ(2, other.names->IndexOf("tile"));
    EXPECT_EQ(nullptr, other.names->NameOf(3));
    // Both tables share the pooled texts; the old name went back.
    EXPECT_EQ(fixture.names->NameOf(1), other.names->NameOf(1));
    EXPECT_EQ(0u, fixture.pool->CountOf("old"));
}

TEST(WorldNameTable, DamagedRecordsFailAndKeepTheTable)
{
    tBytes truncated = NameTableRecord({{"tile", 2, 1}}, 1);
    truncated.pop_back();
    const struct {
        const char* what;
        tBytes bytes;
    } cases[] = {
        {"a repeated index", NameTableRecord({{"a", 2, 1}, {"b", 2, 1}}, 2)},
        {"an index below the first", NameTableRecord({{"a", 0, 1}}, 1)},
        {"one name twice", NameTableRecord({{"Wood", 1, 1}, {"WOOD", 2, 1}}, 2)},
        {"a negative count", NameTableRecord({}, -1)},
        {"more entries claimed than held", NameTableRecord({{"a", 1, 1}}, 0x7FFFFFFF)},
        {"a truncated entry", truncated},
    };
    for (const auto& c : cases) {
        cNamesFixture fixture;
        fixture.names->AddRef("keep");
        cByteIStream stream(c.bytes);
        EXPECT_FALSE(fixture.names->Read(stream)) << c.what;
        EXPECT_EQ(1, fixture.names->IndexOf("keep")) << c.what;
        EXPECT_EQ(1u, fixture.pool->Size()) << c.what;
    }
}

TEST(WorldLocationIndex, ALocationHoldsOneObjectAndAnObjectOneLocation)
{
    cVertexLayer layer;
    const cLocation a(1.5f, 2.0f, 0);
    const cLocation b(3.0f, 4.0f, 1);
    layer.SetVertexObject(7, a);
    EXPECT_EQ(7, layer.GetVertexObject(a));
    // Moving takes the object from its old place.
    layer.SetVertexObject(7, b);
    EXPECT_EQ(-1, layer.GetVertexObject(a));
    EXPECT_EQ(7, layer.GetVertexObject(b));
    // A taken location leaves the newcomer without one.
    layer.SetVertexObject(8, a);
    layer.SetVertexObject(8, b);
    cLocation where;
    EXPECT_FALSE(layer.GetObjectLocation(8, where));
    EXPECT_EQ(-1, layer.GetVertexObject(a));
    EXPECT_EQ(7, layer.GetVertexObject(b));
    // Locations are matched exactly, without the tolerance.
    EXPECT_EQ(-1, layer.GetVertexObject(cLocation(std::nextafter(3.0f, 4.0f), 4.0f, 1)));
    layer.RemoveVertexObject(9, b);
    EXPECT_EQ(7, layer.GetVertexObject(b));
    layer.RemoveVertexObject(7, b);
    EXPECT_EQ(-1, layer.GetVertexObject(b));
    layer.SetVertexObject(3, cLocation(NAN, 1.0f, 0));
    EXPECT_TRUE(layer.Entries().empty());
}

TEST(WorldLocationIndex, RecordRoundTripAndDamage)
{
    cVertexLayer layer;
    layer.SetVertexObject(7, cLocation(1.0f, 2.0f, 1));
    layer.SetVertexObject(5, cLocation(4.0f, 0.5f, 0));
    const tBytes bytes = BytesOf(layer);
    // Header, count, then the level-0 entry first.
    ASSERT_EQ(4u + 4 + 13 + 4 + 32, bytes.size());
    EXPECT_EQ(5, bytes[4 + 4 + 13 + 4 + 12]);

    cVertexLayer read;
    cByteIStream stream(bytes);
    ASSERT_TRUE(read.Read(stream));
    EXPECT_EQ(7, read.GetVertexObject(cLocation(1.0f, 2.0f, 1)));
    EXPECT_EQ(5, read.GetVertexObject(cLocation(4.0f, 0.5f, 0)));

    tBytes shortRecord = bytes;
    shortRecord.resize(bytes.size() - 3);
    cByteIStream shortStream(shortRecord);
    EXPECT_FALSE(read.Read(shortStream));
    EXPECT_EQ(2u, read.Entries().size());
}
