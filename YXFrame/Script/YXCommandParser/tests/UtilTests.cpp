#include "ParserTestSupport.h"

#include "YXFrame/Script/YXCommandParser/YXCommandParserUtil.h"

#include <cmath>

using namespace nParserTest;

namespace {

std::string ErrorOfLookup(const tEnumTable& table, const char* name)
{
    try {
        LookupEnumValue(table, name);
    } catch (const cError& error) {
        return error.GetText();
    }
    return "(no error)";
}

} // namespace

TEST(ParserUtil, EnumTablesSortByLengthThenFromTheEnd)
{
    const cEnumValuePair list[] = {{"bb", 1}, {"a", 2}, {"ab", 3}, {nullptr, 0}};
    tEnumTable table;
    table.push_back({"stale", 9});
    BuildEnumTable(table, list);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_STREQ(table[0].name, "a");
    EXPECT_STREQ(table[1].name, "ab");
    EXPECT_STREQ(table[2].name, "bb");

    uint32_t value = 0;
    EXPECT_TRUE(FindEnumValue(table, "ab", &value));
    EXPECT_EQ(value, 3u);
    EXPECT_FALSE(FindEnumValue(table, "b", &value));
    EXPECT_EQ(LookupEnumValue(table, "abc", 2), 3u);
    EXPECT_EQ(ErrorOfLookup(table, "AB"), "Unknown enum 'AB'");
}

TEST(ParserUtil, UnknownEnumNamesTheRestOfTheText)
{
    const cEnumValuePair list[] = {{"warning", 3}, {nullptr, 0}};
    tEnumTable table;
    BuildEnumTable(table, list);
    try {
        LookupEnumValue(table, "loud words", 4);
        FAIL();
    } catch (const cError& error) {
        EXPECT_STREQ(error.GetText(), "Unknown enum 'loud words'");
    }
}

TEST(ParserUtil, FoldingAndNamePool)
{
    char name[] = "Echo_1";
    FoldNameCase(name, 6);
    char other[] = "eCHO_1";
    FoldNameCase(other, 6);
    EXPECT_STREQ(name, other);

    NamePool pool;
    const cSubString first = pool.Add("abc", 3);
    const std::string huge(5000, 'h');
    const cSubString big = pool.Add(huge.data(), 5000);
    const cSubString after = pool.Add("xyz", 3);
    EXPECT_EQ(std::string(first.text, 3), "abc");
    EXPECT_EQ(std::string(big.text, 5000), huge);
    EXPECT_EQ(std::string(after.text, 3), "xyz");
    // Filling the rest of a block moves the next name to a fresh one; the
    // stored names never move.
    const std::string filler(4094, 'f');
    pool.Add(filler.data(), 4094);
    EXPECT_EQ(std::string(first.text, 3), "abc");
    pool.Clear();
    EXPECT_EQ(std::string(pool.Add("q", 1).text, 1), "q");
}

TEST(ParserUtil, SubStringHashIsTheEndAroundCarrySum)
{
    const cSubStringHash hash;
    EXPECT_EQ(hash(cSubString("", 0)), 0u);
    EXPECT_EQ(hash(cSubString("ab", 2)), static_cast<size_t>('a' + 'b'));
    // 0xFF is -1: 0x61 + 0xFFFFFFFF carries out and comes back as +1.
    EXPECT_EQ(hash(cSubString("a\xff", 2)), static_cast<size_t>(0x61));
    EXPECT_TRUE(cSubString("ab", 2) == cSubString("abc", 2));
    EXPECT_FALSE(cSubString("ab", 2) == cSubString("ab", 1));
}

TEST(ParserUtil, WordsAndTokens)
{
    int length = 0;
    const char* word = NextWord(&length, " \t\r\nfirst second");
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(std::string(word, static_cast<size_t>(length)), "first");
    EXPECT_EQ(NextWord(&length, " \n "), nullptr);

    EXPECT_EQ(CountArgs("word \"quoted run\" (paren run)"), 3);
    EXPECT_EQ(CountArgs(""), 0);
    try {
        CountArgs("a b)");
        FAIL();
    } catch (const cError& error) {
        EXPECT_STREQ(error.GetText(), "unexpected ')'");
    }
    try {
        CountArgs("a \"b");
        FAIL();
    } catch (const cError& error) {
        EXPECT_STREQ(error.GetText(), "missing end quote");
    }

    cJBString text("key=value=more");
    EXPECT_STREQ(SplitAtFirstOf(text, "=").ToChar(), "key");
    EXPECT_STREQ(text.ToChar(), "value=more");
    cJBString plain("nodelimiter");
    EXPECT_STREQ(SplitAtFirstOf(plain, "=;").ToChar(), "nodelimiter");
    EXPECT_TRUE(plain.IsEmpty());
    cJBString noSet("a=b");
    EXPECT_STREQ(SplitAtFirstOf(noSet, "").ToChar(), "a=b");
    EXPECT_TRUE(noSet.IsEmpty());
}

TEST_F(ParserTest, RangeCheckedEvaluation)
{
    EXPECT_EQ(EvalIntInRange(mParser, "2 + 2", 0, 4), 4);
    try {
        EvalIntInRange(mParser, "5", 0, 4);
        FAIL();
    } catch (const cError& error) {
        EXPECT_STREQ(error.GetText(), "argument out of range: expecting [0..4], got 5");
    }
    try {
        EvalFloatInRange(mParser, "1.5", 0, 1);
        FAIL();
    } catch (const cError& error) {
        EXPECT_STREQ(error.GetText(), "argument out of range: expecting [0..1], got 1.5");
    }
    const tVector3 inside = EvalVector3InRange(mParser, "0.5, 1, 0", 0, 1);
    EXPECT_FLOAT_EQ(inside[0], 0.5f);
    try {
        EvalVector3InRange(mParser, "0.5, 2, 0", 0, 1);
        FAIL();
    } catch (const cError& error) {
        EXPECT_STREQ(error.GetText(), "argument out of range: expecting components (0..1), got (0.5, 2, 0)");
    }
    const char* const one[] = {"3"};
    const tVector2 same = EvalFloatPair(mParser, one, 1);
    EXPECT_FLOAT_EQ(same[0], 3.0f);
    EXPECT_FLOAT_EQ(same[1], 3.0f);
    const char* const two[] = {"3", "4"};
    EXPECT_FLOAT_EQ(EvalFloatPair(mParser, two, 2)[1], 4.0f);
}

TEST_F(ParserTest, TypedVariableReads)
{
    mParser->SetVariable("half", "2.5");
    mParser->SetVariable("threeHalves", "3.5");
    mParser->SetVariable("big", "5000000");
    mParser->SetVariable("vector", "(1, 2, 3)");
    mParser->SetVariable("quad", "(1, 2, 3, 4)");

    int32_t integer = 7;
    bool changed = false;
    EXPECT_TRUE(ReadIntVariable(mParser, "half", &integer, &changed));
    EXPECT_EQ(integer, 2);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(ReadIntVariable(mParser, "threeHalves", &integer, nullptr));
    EXPECT_EQ(integer, 4);
    uint32_t unsignedValue = 0;
    EXPECT_TRUE(ReadUintVariable(mParser, "big", &unsignedValue, &changed));
    EXPECT_EQ(unsignedValue, 5000000u);

    bool flag = true;
    EXPECT_FALSE(ReadBoolVariable(mParser, "vector", &flag, &changed));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(ReadBoolVariable(mParser, "absent", &flag, &changed));
    EXPECT_FALSE(ReadBoolVariable(nullptr, "half", &flag, &changed));
    EXPECT_TRUE(ReadBoolVariable(mParser, "half", &flag, &changed));
    EXPECT_FALSE(changed);

    float number = 2.5f;
    EXPECT_TRUE(ReadFloatVariable(mParser, "half", &number, &changed));
    EXPECT_FALSE(changed);

    tVector3 vector(1.0f, 2.0f, 3.0000002f);
    EXPECT_TRUE(ReadVector3Variable(mParser, "vector", &vector, &changed));
    EXPECT_FALSE(changed);
    EXPECT_FLOAT_EQ(vector[2], 3.0f);
    EXPECT_TRUE(ReadVector3Variable(mParser, "quad", &vector, &changed));
    EXPECT_FALSE(ReadVector3Variable(mParser, "half", &vector, &changed));
    tVector3 far(1.0f, 2.0f, 4.0f);
    EXPECT_TRUE(ReadVector3Variable(mParser, "vector", &far, &changed));
    EXPECT_TRUE(changed);
}
