#include "QVCommon/QVCommon/QVDataTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Byte streams over memory; test objects live on the stack.
class cTableOStream : public cJBOStream {
public:
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    bool Flush() override { return true; }
    bool SetVoid(const void* buffer, uint32_t size) override
    {
        const uint8_t* const bytes = static_cast<const uint8_t*>(buffer);
        mBytes.insert(mBytes.end(), bytes, bytes + size);
        return true;
    }
    bool HasError() const override { return false; }

    std::vector<uint8_t> mBytes;
};

class cTableIStream : public cJBIStream {
public:
    explicit cTableIStream(std::vector<uint8_t> bytes) : mBytes(std::move(bytes)) {}
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    bool Skip(uint32_t count) override
    {
        if (mBytes.size() - mPosition < count) {
            mError = true;
            return false;
        }
        mPosition += count;
        return true;
    }
    bool GetVoid(void* buffer, uint32_t size) override
    {
        if (mError || mBytes.size() - mPosition < size) {
            mError = true;
            return false;
        }
        std::memcpy(buffer, mBytes.data() + mPosition, size);
        mPosition += size;
        return true;
    }
    bool HasError() const override { return mError; }

private:
    std::vector<uint8_t> mBytes;
    size_t mPosition = 0;
    bool mError = false;
};

cQVDataVariant FloatVariant(float value)
{
    cQVDataVariant variant;
    variant.SetFloat(value);
    return variant;
}

constexpr uint32_t kTable = 7;

} // namespace

TEST(DataTables, IntegerReadingsOfFloatsRoundHalfToEven)
{
    const struct {
        float value;
        int32_t expected;
    } cases[] = {
        {2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {-3.5f, -4}, {2.4f, 2}, {-0.5f, 0}, {4194303.0f, 4194303},
        {1.0e10f, INT32_MAX}, {-1.0e10f, INT32_MIN},
    };
    cQVDataTables tables;
    ASSERT_TRUE(tables.AddTable(kTable, "numbers"));
    for (const auto& item : cases) {
        ASSERT_TRUE(tables.SetCell(kTable, cQVDataVariant::FromText("cell"), FloatVariant(item.value)));
        EXPECT_EQ(item.expected, tables.GetInt(kTable, "cell")) << item.value;
    }
    EXPECT_EQ(0x80000000u, tables.GetUint(kTable, "cell"));
}

TEST(DataTables, TypedGettersCreateMissingCellsWithoutMarkingChanges)
{
    cQVDataTables tables;
    EXPECT_TRUE(tables.IsDirty());
    EXPECT_EQ(0.0f, tables.GetFloat(kTable, "absent"));
    EXPECT_FALSE(tables.HasTable(kTable));

    ASSERT_TRUE(tables.AddTable(kTable, "moods"));
    tables.SetDirty(false);
    EXPECT_EQ(0.0f, tables.GetFloat(kTable, "absent"));
    EXPECT_TRUE(tables.HasCell(kTable, cQVDataVariant::FromText("absent")));
    EXPECT_FALSE(tables.IsDirty());

    cQVDataVariant seven;
    seven.SetSigned(7);
    ASSERT_TRUE(tables.SetCell(kTable, cQVDataVariant::FromText("level"), seven));
    EXPECT_TRUE(tables.IsDirty());
    tables.SetDirty(false);
    EXPECT_TRUE(tables.SetCell(kTable, cQVDataVariant::FromText("level"), seven));
    EXPECT_FALSE(tables.IsDirty());
    EXPECT_FALSE(tables.SetCell(kTable + 1, cQVDataVariant::FromText("level"), seven));
    EXPECT_FALSE(tables.AddTable(kTable, "again"));
}

TEST(DataTables, VariantsCompareAndHashByKindAndValue)
{
    std::string first = "garden";
    std::string second = "garden";
    const cQVDataVariant a = cQVDataVariant::FromText(first.c_str());
    const cQVDataVariant b = cQVDataVariant::FromText(second.c_str());
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.Hash(), b.Hash());
    EXPECT_EQ(a.AsText(), b.AsText());

    cQVDataVariant number;
    number.SetUnsigned(a.Payload32());
    EXPECT_NE(a, number);

    cQVDataVariant map;
    tQVDataCellMap cells;
    cells[a] = number;
    map.SetMap(cells);
    EXPECT_EQ(10u, map.Hash());
    const cQVDataVariant copy = map;
    EXPECT_EQ(map, copy);
    EXPECT_NE(map.AsMap(), copy.AsMap());

    cJBString text;
    EXPECT_FALSE(map.ToText(text));
    EXPECT_TRUE(FloatVariant(1.5f).ToText(text));
    EXPECT_STREQ("1.500000", text.ToChar());
}

TEST(DataTables, EveryKindSurvivesWritingAndReading)
{
    cQVDataTables tables;
    ASSERT_TRUE(tables.AddTable(1, "first"));
    ASSERT_TRUE(tables.AddTable(0xfffffff0, "second"));
    cQVDataVariant value;
    value.SetFloat(-1.25f);
    tables.SetCell(1, cQVDataVariant::FromText("float"), value);
    value.SetSigned(-9);
    tables.SetCell(1, cQVDataVariant::FromText("signed"), value);
    value.SetUnsigned(0xdeadbeef);
    tables.SetCell(1, cQVDataVariant::FromText("unsigned"), value);
    value.SetBool(true);
    tables.SetCell(1, cQVDataVariant::FromText("bool"), value);
    value.SetString("text value");
    tables.SetCell(1, value, value);
    tQVDataCellMap inner;
    inner[FloatVariant(2.0f)] = cQVDataVariant::FromText("deep");
    cQVDataVariant innerVariant;
    innerVariant.SetMap(inner);
    tQVDataCellMap outer;
    outer[cQVDataVariant::FromText("inner")] = innerVariant;
    value.SetMap(outer);
    tables.SetCell(0xfffffff0, cQVDataVariant::FromText("nested"), value);

    cTableOStream out;
    ASSERT_TRUE(tables.Write(out));
    cQVDataTables read;
    cTableIStream in(out.mBytes);
    ASSERT_TRUE(read.Read(in));
    EXPECT_FALSE(read.IsDirty());

    std::vector<uint32_t> ids;
    read.GetTableIds(ids);
    EXPECT_EQ(2u, ids.size());
    for (const uint32_t id : {1u, 0xfffffff0u}) {
        cJBString name;
        cJBString expectedName;
        ASSERT_TRUE(read.GetTableName(id, name));
        tables.GetTableName(id, expectedName);
        EXPECT_STREQ(expectedName.ToChar(), name.ToChar());
        EXPECT_TRUE(*read.GetTableCellMap(id) == *tables.GetTableCellMap(id)) << id;
    }
    EXPECT_EQ(-9, read.GetInt(1, "signed"));
    EXPECT_TRUE(read.GetBool(1, "bool"));
}

TEST(DataTables, DamagedRecordsFailWithoutReadingOnOrAllocating)
{
    const auto record = [](std::initializer_list<uint8_t> bytes) { return std::vector<uint8_t>(bytes); };
    // Version 1, then the count 0x7fffffff and nothing more.
    cTableIStream hugeCount(record({1, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f}));
    cQVDataTables tables;
    EXPECT_FALSE(tables.Read(hugeCount));
    EXPECT_TRUE(tables.IsEmpty());

    // One table (id 2, empty name) with one pair whose key has kind 9.
    cTableIStream unknownKind(record({1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0, 0}));
    EXPECT_FALSE(tables.Read(unknownKind));

    // A key that is a map inside a map, deeper than the reader accepts.
    std::vector<uint8_t> deep = record({1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0});
    for (int level = 0; level <= cQVDataTables::kMaxMapDepth; ++level) {
        deep.insert(deep.end(), {5, 1, 0, 0, 0});
    }
    cTableIStream tooDeep(deep);
    EXPECT_FALSE(tables.Read(tooDeep));
}
