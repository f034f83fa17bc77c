#include "YXFrame/FontEngine/FontFixed.h"
#include "YXFrame/FontEngine/NameCodeTable.h"
#include "YXFrame/FontEngine/tests/FontTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

using namespace nYXFontEngine;
using nYXFontEngineTest::RunGuarded;

TEST(FontFixedTest, ProductsAndQuotientsTruncateTowardZero)
{
    struct Case {
        const char* what;
        int32_t (*fn)(int32_t, int32_t);
        int32_t a;
        int32_t b;
        int32_t expected;
    } const cases[] = {
        {"FixedMul", FixedMul, -0x18000, 0x8000, -0xC000},
        {"FixedMul", FixedMul, 0x30000, 0x20000, 0x60000},
        {"FixedMul rounds toward zero", FixedMul, -1, 0x8000, 0},
        {"FixedDiv", FixedDiv, 1, 3, 0x5555},
        {"FixedDiv", FixedDiv, -1, 3, -0x5555},
        {"FixedDiv", FixedDiv, 0x60000, -0x20000, -0x30000},
        // The remainder needs halving to fit 16 bits before the fraction.
        {"FixedDiv", FixedDiv, 0x7FFFFFFF, 0x30000, 0x2AAAAAAA},
        {"FixedDiv by zero", FixedDiv, 5, 0, 0x7FFFFFFF},
        {"FixedDiv by zero", FixedDiv, -5, 0, -0x7FFFFFFF},
        {"FixedDiv of zero by zero", FixedDiv, 0, 0, 0},
        {"Mul26Dot6", Mul26Dot6, 96, 96, 144},
        {"Mul26Dot6", Mul26Dot6, -96, 96, -144},
        {"Mul26Dot6", Mul26Dot6, 0x20000, 0x40, 0x20000},
        {"MulF2Dot14", MulF2Dot14, 100, 0x2000, 50},
        {"MulF2Dot14", MulF2Dot14, -100, 0x2000, -50},
        {"MulF2Dot14 negative factor", MulF2Dot14, 100, 0xE000, -50},
        {"MulF2Dot14 of a large value", MulF2Dot14, 0x30000, 0x4000, 0x30000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << "(" << c.a << ", " << c.b << ")");
        EXPECT_EQ(c.fn(c.a, c.b), c.expected);
    }
}

TEST(FontFixedTest, ResultsWrapInsteadOfOverflowing)
{
    // Checked by the undefined-behaviour sanitizer: the extremes of every
    // routine compute in unsigned arithmetic.
    for (const int32_t a : {int32_t(0x80000000), 0x7FFFFFFF, -1, 0}) {
        for (const int32_t b : {int32_t(0x80000000), 0x7FFFFFFF, -1, 1}) {
            FixedMul(a, b);
            FixedDiv(a, b);
            Mul26Dot6(a, b);
            MulF2Dot14(a, b);
            VectorLength(a, b);
        }
    }
    EXPECT_EQ(FixedMul(0x10000, int32_t(0x80000000)), int32_t(0x80000000));
}

TEST(FontFixedTest, VectorLengthAndSine)
{
    EXPECT_NEAR(VectorLength(3 * 65536, 4 * 65536), 5 * 65536, 2);
    EXPECT_NEAR(VectorLength(-3 * 65536, 4 * 65536), 5 * 65536, 2);
    EXPECT_EQ(VectorLength(0, -7), 7);
    EXPECT_EQ(VectorLength(9, 0), 9);

    struct Case {
        int32_t angle;
        int32_t expected;
    } const sines[] = {
        {30 * 65536, 32767},
        {90 * 65536, 65536},
        {91 * 65536, 65536},
        {-1, 2},
    };
    for (const Case& c : sines) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(FixedSinDegrees(c.angle), c.expected);
    }
    EXPECT_NEAR(FixedSinDegrees(45 * 65536), 46341, 4);
    EXPECT_NEAR(FixedSinDegrees(0), 0, 4);
}

class NameCodeTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        int32_t error = 0;
        memory = CreateFontMemory(&error);
        ASSERT_NE(memory, nullptr);
    }
    void TearDown() override { DestroyFontMemory(memory); }

    // Keys of names are their position in this list.
    static bool MatchName(void* context, const char* name, int16_t key)
    {
        const char* const* names = static_cast<const char* const*>(context);
        return key >= 0 && key < 4 && std::strcmp(names[key], name) == 0;
    }

    FontMemory* memory = nullptr;
};

TEST_F(NameCodeTableTest, SizeIsTheFirstUsableOddNumberAboveTheRoomAsked)
{
    struct Case {
        int32_t expected;
        int32_t size;
    } const cases[] = {{10, 23}, {0, 11}, {1, 11}, {3, 11}, {100, 173}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        NameCodeTable* table = nullptr;
        ASSERT_EQ(RunGuarded(memory, [&] { table = CreateNameCodeTable(memory, c.expected, nullptr, nullptr); }), 0);
        EXPECT_EQ(table->size, c.size);
        DestroyNameCodeTable(table);
    }
    EXPECT_EQ(memory->liveBlocks, 0);
}

TEST_F(NameCodeTableTest, CodesAreFoundReplacedAndTheLastEmptySlotIsKept)
{
    NameCodeTable* table = nullptr;
    ASSERT_EQ(RunGuarded(memory, [&] {
                  table = CreateNameCodeTable(memory, 10, nullptr, nullptr);
                  // 23 slots; codes 5 and 28 and 51 collide.
                  for (int16_t code = 0; code < 22; ++code) {
                      InsertNameOrCode(table, int16_t(code * 23 + 5), int16_t(100 + code), nullptr);
                  }
                  EXPECT_EQ(table->count, 22);
                  int16_t value = 0;
                  EXPECT_TRUE(FindByCode(table, 5 + 23 * 21, &value));
                  EXPECT_EQ(value, 121);
                  // Present: replaced, not added.
                  InsertNameOrCode(table, 5 + 23, 7, nullptr);
                  EXPECT_TRUE(FindByCode(table, 5 + 23, &value));
                  EXPECT_EQ(value, 7);
                  EXPECT_EQ(table->count, 22);
                  // A miss in a nearly full table still ends.
                  EXPECT_FALSE(FindByCode(table, 6, &value));
              }),
              0);
    EXPECT_EQ(RunGuarded(memory, [&] { InsertNameOrCode(table, 6, 1, nullptr); }), 10025);
    memory = nullptr;
}

TEST_F(NameCodeTableTest, NamesAreMatchedByTheOwnerThenInTheExtraList)
{
    const char* names[] = {"space", "exclam", "quotedbl", "numbersign"};
    NameCodeTable* table = nullptr;
    ASSERT_EQ(RunGuarded(memory, [&] {
                  table = CreateNameCodeTable(memory, 4, MatchName, names);
                  for (int16_t key = 0; key < 4; ++key) {
                      InsertNameOrCode(table, key, int16_t(32 + key), names[key]);
                  }
                  int16_t value = 0;
                  EXPECT_TRUE(FindByName(table, "quotedbl", &value));
                  EXPECT_EQ(value, 34);
                  EXPECT_FALSE(FindByName(table, "dollar", &value));

                  table->extra = static_cast<NameCodeExtra*>(FontAlloc(memory, sizeof(NameCodeExtra)));
                  table->extra[0] = NameCodeExtra{"dollar", 36};
                  table->extraCount = 1;
                  EXPECT_TRUE(FindByName(table, "dollar", &value));
                  EXPECT_EQ(value, 36);
                  DestroyNameCodeTable(table);
              }),
              0);
    EXPECT_EQ(memory->liveBlocks, 0);
}

}  // namespace
