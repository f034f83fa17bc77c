#include "YXFrame/Script/YXCommandParser/YXCommandParameterSet.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The keys in enumeration order.
std::vector<uint32_t> Keys(cIYXCommandParameterSet& set)
{
    std::vector<uint32_t> keys;
    for (uint32_t key = set.GetFirstKey(); key != cIYXCommandParameterSet::kNoKey; key = set.GetNextKey(key)) {
        keys.push_back(key);
    }
    return keys;
}

} // namespace

TEST(CommandParameterSet, EmptySetAndAppending)
{
    cJBAutoRefCount<cYXCommandParameterSet> set = new cYXCommandParameterSet();
    EXPECT_EQ(set->GetParameterCount(), 0u);
    EXPECT_EQ(set->GetFirstKey(), cIYXCommandParameterSet::kNoKey);
    set->AppendParameter(cJBVariant(int32_t(4)));
    EXPECT_EQ(Keys(*set), (std::vector<uint32_t>{0}));

    set->SetParameterCount(0);
    set->SetParameter(5, cJBVariant(int32_t(5)));
    set->SetParameter(9, cJBVariant(int32_t(9)));
    set->AppendParameter(cJBVariant(int32_t(10)));
    EXPECT_EQ(Keys(*set), (std::vector<uint32_t>{5, 9, 10}));
    EXPECT_EQ(set->GetNextKey(7), cIYXCommandParameterSet::kNoKey);
    EXPECT_EQ(set->GetNextKey(10), cIYXCommandParameterSet::kNoKey);

    EXPECT_EQ(set->SetParameterCount(1), 1u);
    EXPECT_EQ(Keys(*set), (std::vector<uint32_t>{5}));
    EXPECT_EQ(set->SetParameterCount(3), 3u);
    EXPECT_EQ(Keys(*set), (std::vector<uint32_t>{5, 6, 7}));
    EXPECT_TRUE(set->GetParameter(7).IsEmpty());
}

TEST(CommandParameterSet, AbsentKeysAnswerTheEmptyValue)
{
    cJBAutoRefCount<cYXCommandParameterSet> set = new cYXCommandParameterSet();
    set->SetParameter(1, cJBVariant(int32_t(11)));
    EXPECT_TRUE(set->GetParameter(3).IsEmpty());
    EXPECT_EQ(set->FindParameter(3), nullptr);
    EXPECT_EQ(set->GetParameterCount(), 1u);
    ASSERT_NE(set->FindParameter(1), nullptr);
    EXPECT_EQ(set->FindParameter(1)->GetValSint32(), 11);
    EXPECT_TRUE(set->HasParameter(1, cIYXCommandParameterSet::kAnyType));
    EXPECT_FALSE(set->HasParameter(1, 7));
    EXPECT_FALSE(set->HasParameter(3, cIYXCommandParameterSet::kAnyType));
    set->RemoveParameter(1);
    set->RemoveParameter(1);
    EXPECT_EQ(set->GetParameterCount(), 0u);

    set->SetReservedInt(-6);
    ASSERT_NE(set->FindParameter(cIYXCommandParameterSet::kReservedKey), nullptr);
    EXPECT_EQ(set->FindParameter(cIYXCommandParameterSet::kReservedKey)->GetType(), cIYXVariant::kTypeSint32);
    EXPECT_EQ(set->FindParameter(cIYXCommandParameterSet::kReservedKey)->GetValSint32(), -6);
}

TEST(CommandParameterSet, TextComparison)
{
    cJBAutoRefCount<cYXCommandParameterSet> set = new cYXCommandParameterSet();
    set->SetParameter(0, cJBVariant(cJBString("Hello")));
    set->SetParameter(1, cJBVariant(int32_t(5)));
    set->SetParameter(2, cJBVariant(cJBString("Hello there")));
    EXPECT_TRUE(set->ParameterEquals(0, "Hello", true));
    EXPECT_TRUE(set->ParameterEquals(0, "hELLO", false));
    EXPECT_FALSE(set->ParameterEquals(0, "hELLO", true));
    EXPECT_FALSE(set->ParameterEquals(0, "Hell", false));
    EXPECT_FALSE(set->ParameterEquals(2, "Hello", false));
    // A number has no text form here.
    EXPECT_FALSE(set->ParameterEquals(1, "5", false));
    EXPECT_FALSE(set->ParameterEquals(9, "Hello", false));
    EXPECT_TRUE(set->ParameterEquals(cIYXCommandParameterSet::kAnyKey, "hello THERE", false));
    EXPECT_FALSE(set->ParameterEquals(cIYXCommandParameterSet::kAnyKey, "there", false));
}

TEST(CommandParameterSet, InterfacesAndCounting)
{
    auto* const set = new cYXCommandParameterSet();
    void* out = nullptr;
    EXPECT_FALSE(set->QueryInterface(0x12345678, &out));
    EXPECT_EQ(out, nullptr);
    for (const uint32_t iid : {kIID_cIYXUnknown, kIID_cIYXCommandParameterSet, kIID_cIYXCommandParameterSet2}) {
        ASSERT_TRUE(set->QueryInterface(iid, &out));
        EXPECT_EQ(out, static_cast<cIYXCommandParameterSet*>(set));
    }
    EXPECT_EQ(set->AddRef(), 4u);
    EXPECT_EQ(set->Release(), 3u);
    EXPECT_EQ(set->Release(), 2u);
    EXPECT_EQ(set->Release(), 1u);
    // Released at a count below 2: deleted.
    EXPECT_EQ(set->Release(), 0u);
}
