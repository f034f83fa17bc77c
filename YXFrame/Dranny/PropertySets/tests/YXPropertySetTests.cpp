#include "YXFrame/Dranny/PropertySets/YXPropertySet.h"

#include "YXFrame/Dranny/Base/JBHash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Two key texts whose CRC-32 values are equal, so the second is stored one
// probe step past the first.
const char* const kCollidingKeyA = "key14591828";
const char* const kCollidingKeyB = "key40040200";

// A holder type that sets know nothing about: kept as an owned clone.
class AnyCounted : public cYXAny<AnyCounted> {
public:
    static constexpr uint32_t kTypeID = 0x2BCB870C;
    explicit AnyCounted(int* liveCount) : mLiveCount(liveCount) { ++*mLiveCount; }
    AnyCounted(const AnyCounted& other) : cYXAny<AnyCounted>(other), mLiveCount(other.mLiveCount) { ++*mLiveCount; }
    ~AnyCounted() override { --*mLiveCount; }
    int32_t Compare(const cIYXAny&) const override { return 0; }
    cIYXAny* Clone() const override { return new AnyCounted(*this); }
    const char* GetTypeName() const override { return "AnyCounted"; }
    void AssignFrom(const AnyCounted& other) { mLiveCount = other.mLiveCount; }
    int* mLiveCount;
};

std::vector<uint32_t> NumericKeys(cYXPropertySetUint32& set)
{
    std::vector<uint32_t> keys;
    uint32_t key = 0;
    cIYXAny* value = nullptr;
    for (bool more = set.GetFirstProperty(&key, &value); more; more = set.GetNextProperty(&key, &value)) {
        keys.push_back(key);
    }
    return keys;
}

std::vector<std::string> TextKeys(cYXPropertySetString& set)
{
    std::vector<std::string> keys;
    ibasic_string key;
    cIYXAny* value = nullptr;
    for (bool more = set.GetFirstProperty(&key, &value); more; more = set.GetNextProperty(&key, &value)) {
        keys.emplace_back(key.c_str(), key.size());
    }
    return keys;
}

TEST(PropertySet, StoreOfAnotherTypeUnderAnExistingKeyFailsAndKeepsTheOldValue)
{
    cYXPropertySetUint32 set;
    EXPECT_TRUE(set.SetProperty(7, AnyUint32(1)));
    EXPECT_FALSE(set.SetProperty(7, AnySint32(2)));
    cIYXAny* const stored = set.GetPropertyValue(7);
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ(AnyUint32::kTypeID, stored->GetTypeID());
    EXPECT_EQ(1u, static_cast<AnyUint32*>(stored)->mValue);

    EXPECT_TRUE(set.SetPropertySilent(7, AnyUint32(3)));
    EXPECT_EQ(3u, static_cast<AnyUint32*>(set.GetPropertyValue(7))->mValue);
}

TEST(PropertySet, GetPropertyAssignsOnlyIntoAHolderOfTheStoredType)
{
    cYXPropertySetUint32 set;
    set.SetProperty(7, AnyUint32(1));
    AnySint32 wrongType(-5);
    EXPECT_FALSE(set.GetProperty(7, wrongType));
    EXPECT_EQ(-5, wrongType.mValue);
    AnyUint32 rightType;
    EXPECT_TRUE(set.GetProperty(7, rightType));
    EXPECT_EQ(1u, rightType.mValue);
    EXPECT_FALSE(set.GetProperty(8, rightType));
    EXPECT_EQ(nullptr, set.GetPropertyValue(8));
    EXPECT_FALSE(set.HasProperty(8));
}

TEST(PropertySet, StringValuesShareTheCallersStringAndStringSetsAreCloned)
{
    cYXPropertySetUint32 set;
    AnyString text("before");
    AnyStringSet members;
    members.mValue.insert("a");
    set.SetProperty(1, text);
    set.SetProperty(2, members);

    text.mValue->FromChar("after");
    members.mValue.insert("b");
    EXPECT_STREQ("after", static_cast<AnyString*>(set.GetPropertyValue(1))->Text());
    cIYXAny* const storedSet = set.GetPropertyValue(2);
    ASSERT_EQ(AnyStringSet::kTypeID, storedSet->GetTypeID());
    EXPECT_EQ(1u, static_cast<AnyStringSet*>(storedSet)->mValue.size());
}

TEST(PropertySet, ForeignHoldersAreOwnedClonesDeletedWithTheirEntry)
{
    int live = 0;
    {
        cYXPropertySetUint32 set;
        {
            const AnyCounted original(&live);
            set.SetProperty(4, original);
            // Inserting in front moves the entry; the clone must survive it.
            for (uint32_t key = 0; key < 4; ++key) {
                set.SetProperty(key, AnyUint32(key));
            }
            EXPECT_EQ(2, live);
        }
        EXPECT_EQ(1, live);
        EXPECT_EQ(AnyCounted::kTypeID, set.GetPropertyValue(4)->GetTypeID());
        set.SetProperty(5, AnyCounted(&live));
        EXPECT_EQ(2, live);
        EXPECT_TRUE(set.RemoveProperty(4));
        EXPECT_EQ(1, live);
    }
    EXPECT_EQ(0, live);
}

TEST(PropertySet, EnumerationIsInAscendingKeyOrderAndStaysFinished)
{
    cYXPropertySetUint32 set;
    uint32_t key = 0;
    cIYXAny* value = nullptr;
    EXPECT_FALSE(set.GetFirstProperty(&key, &value));

    set.SetProperty(5, AnyUint32(50));
    set.SetProperty(1, AnyUint32(10));
    set.SetProperty(3, AnyUint32(30));
    EXPECT_EQ((std::vector<uint32_t>{1, 3, 5}), NumericKeys(set));
    EXPECT_FALSE(set.GetNextProperty(&key, &value));
    EXPECT_FALSE(set.GetNextProperty(&key, &value));

    ASSERT_TRUE(set.GetFirstProperty(&key, &value));
    EXPECT_EQ(10u, static_cast<AnyUint32*>(value)->mValue);
    EXPECT_FALSE(set.GetFirstProperty(nullptr, &value));
    EXPECT_FALSE(set.GetNextProperty(&key, nullptr));
    EXPECT_EQ(3u, set.GetPropertyCount());
}

TEST(PropertySet, EnumerationAfterTheSetShrankEndsSafely)
{
    cYXPropertySetUint32 set;
    set.SetProperty(1, AnyUint32(1));
    set.SetProperty(2, AnyUint32(2));
    uint32_t key = 0;
    cIYXAny* value = nullptr;
    ASSERT_TRUE(set.GetFirstProperty(&key, &value));
    ASSERT_TRUE(set.GetNextProperty(&key, &value));
    set.RemoveAllProperties();
    EXPECT_FALSE(set.GetNextProperty(&key, &value));
}

TEST(PropertySet, RemovalAndCopying)
{
    cYXPropertySetUint32 set;
    EXPECT_FALSE(set.RemoveProperty(9));
    set.SetProperty(9, AnyUint32(9));
    set.SetProperty(10, AnyString("x"));
    EXPECT_TRUE(set.RemoveProperty(9));
    EXPECT_FALSE(set.HasProperty(9));

    cYXPropertySetUint32 copy;
    copy.SetProperty(77, AnyBoolean(true));
    copy.CopyFrom(set);
    EXPECT_EQ((std::vector<uint32_t>{10}), NumericKeys(copy));

    cYXPropertySetUint32 empty;
    copy.CopyFrom(empty);
    EXPECT_EQ(0u, copy.GetPropertyCount());

    // Copying a set into itself keeps what it holds.
    set.CopyFrom(set);
    EXPECT_EQ((std::vector<uint32_t>{10}), NumericKeys(set));

    set.RemoveAllProperties();
    EXPECT_EQ(0u, set.GetPropertyCount());
}

TEST(PropertySet, CountingAndInterfaces)
{
    auto* const set = new cYXPropertySetUint32();
    void* out = nullptr;
    EXPECT_FALSE(set->QueryInterface(kIID_cIYXPropertySetString, &out));
    ASSERT_TRUE(set->QueryInterface(kIID_cIYXPropertySetUint32, &out));
    EXPECT_EQ(static_cast<cIYXPropertySetUint32*>(set), out);
    ASSERT_TRUE(set->QueryInterface(kIID_cIYXUnknown, &out));
    EXPECT_EQ(1u, set->Release());
    // The last reference deletes the set.
    EXPECT_EQ(0u, set->Release());

    auto* const textSet = new cYXPropertySetString();
    EXPECT_FALSE(textSet->QueryInterface(kIID_cIYXPropertySetUint32, &out));
    ASSERT_TRUE(textSet->QueryInterface(kIID_cIYXPropertySetString, &out));
    EXPECT_EQ(0u, textSet->Release());
}

TEST(PropertySet, NumericKeyToStringIsEightHexDigits)
{
    cYXPropertySetUint32 set;
    cJBString text;
    EXPECT_STREQ("0x0000abcd", set.KeyToString(0xABCD, text));
    EXPECT_STREQ("0x0000abcd", text.ToChar());
}

TEST(PropertySetString, KeysThatDifferOnlyInCaseAreOneProperty)
{
    cYXPropertySetString set;
    EXPECT_TRUE(set.SetProperty("Volume", AnyFloat32(0.5f)));
    EXPECT_TRUE(set.SetProperty("VOLUME", AnyFloat32(0.25f)));
    EXPECT_EQ(1u, set.GetPropertyCount());
    AnyFloat32 value;
    EXPECT_TRUE(set.GetProperty("volume", value));
    EXPECT_EQ(0.25f, value.mValue);
    // The form registered first is the one handed back.
    EXPECT_EQ((std::vector<std::string>{"Volume"}), TextKeys(set));
    cJBString text;
    EXPECT_STREQ("Volume", set.KeyToString("vOLUME", text));
    EXPECT_STREQ("", set.KeyToString("never", text));
    EXPECT_FALSE(set.HasProperty("never"));
    EXPECT_EQ(nullptr, set.GetPropertyValue("never"));
    EXPECT_FALSE(set.RemoveProperty("never"));
}

TEST(PropertySetString, IdsAreTheLowerCaseCrcAndAnAllOnesHashBecomes37)
{
    EXPECT_EQ(JBHashStringCRC32("volume", false), cYXPropertySetString::KeyHash("VoLuMe"));
    // The CRC of the empty text is 0xFFFFFFFF.
    EXPECT_EQ(37u, cYXPropertySetString::KeyHash(""));

    cYXPropertySetString set;
    EXPECT_TRUE(set.SetProperty("", AnyUint32(1)));
    EXPECT_TRUE(set.HasProperty(""));
    EXPECT_EQ((std::vector<std::string>{""}), TextKeys(set));
}

TEST(PropertySetString, EnumerationFollowsIdOrder)
{
    cYXPropertySetString set;
    const char* const keys[] = {"alpha", "beta", "gamma", "delta"};
    for (const char* key : keys) {
        set.SetProperty(key, AnyBoolean(true));
    }
    std::vector<std::pair<uint32_t, std::string>> expected;
    for (const char* key : keys) {
        expected.emplace_back(cYXPropertySetString::KeyHash(key), key);
    }
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> expectedKeys;
    for (const auto& entry : expected) {
        expectedKeys.push_back(entry.second);
    }
    EXPECT_EQ(expectedKeys, TextKeys(set));
}

TEST(PropertySetString, CollidingKeysStayReachableAfterTheFirstIsRemoved)
{
    ASSERT_EQ(cYXPropertySetString::KeyHash(kCollidingKeyA), cYXPropertySetString::KeyHash(kCollidingKeyB));
    cYXPropertySetString set;
    set.SetProperty(kCollidingKeyA, AnyUint32(1));
    set.SetProperty(kCollidingKeyB, AnyUint32(2));
    EXPECT_EQ(2u, set.GetPropertyCount());

    EXPECT_TRUE(set.RemoveProperty(kCollidingKeyA));
    EXPECT_FALSE(set.HasProperty(kCollidingKeyA));
    ASSERT_TRUE(set.HasProperty(kCollidingKeyB));
    EXPECT_EQ(2u, static_cast<AnyUint32*>(set.GetPropertyValue(kCollidingKeyB))->mValue);

    // Storing the first key again neither disturbs nor merges with the second.
    set.SetProperty(kCollidingKeyA, AnyUint32(3));
    EXPECT_EQ(2u, set.GetPropertyCount());
    EXPECT_EQ(3u, static_cast<AnyUint32*>(set.GetPropertyValue(kCollidingKeyA))->mValue);
    EXPECT_EQ(2u, static_cast<AnyUint32*>(set.GetPropertyValue(kCollidingKeyB))->mValue);
    EXPECT_EQ((std::vector<std::string>{kCollidingKeyA, kCollidingKeyB}), TextKeys(set));
}

TEST(PropertySetString, FailedStoreStillRegistersTheKeyAndCopyingUsesTexts)
{
    cYXPropertySetString set;
    set.SetProperty("Speed", AnySint32(3));
    EXPECT_FALSE(set.SetProperty("SPEED", AnyUint32(4)));
    set.SetProperty("Name", AnyString("n"));

    cYXPropertySetString copy;
    copy.CopyFrom(set);
    EXPECT_EQ(TextKeys(set), TextKeys(copy));
    AnySint32 speed;
    EXPECT_TRUE(copy.GetProperty("speed", speed));
    EXPECT_EQ(3, speed.mValue);

    // Removing every property keeps the registered texts.
    set.RemoveAllProperties();
    cJBString text;
    EXPECT_STREQ("Speed", set.KeyToString("speed", text));
}

TEST(PropertySetString, KeyOrderingIgnoresCase)
{
    const cKeyStringTraitsT::cKeyLess less;
    EXPECT_FALSE(less("abc", "ABC"));
    EXPECT_FALSE(less("ABC", "abc"));
    EXPECT_TRUE(less("ABC", "abd"));
    EXPECT_TRUE(less("ab", "ABC"));
}

} // namespace
