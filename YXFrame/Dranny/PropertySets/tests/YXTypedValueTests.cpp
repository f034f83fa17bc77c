#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

TEST(TypedValue, HoldersReportTheirTypeIdsAndClassNames)
{
    const struct {
        std::unique_ptr<cIYXAny> holder;
        uint32_t typeId;
        const char* name;
    } cases[] = {
        {std::make_unique<AnyBoolean>(), 0xcba908e1, "AnyBoolean"},
        {std::make_unique<AnyUint32>(), 0xeb61e4f7, "AnyUint32"},
        {std::make_unique<AnySint32>(), 0x0c264712, "AnySint32"},
        {std::make_unique<AnyFloat32>(), 0xabc78708, "AnyFloat32"},
        {std::make_unique<AnyString>(), 0x0b8bea18, "AnyString"},
        {std::make_unique<AnyStringSet>(), 0xad9a861e, "AnyStringSet"},
        {std::make_unique<AnyAny>(), 0xae24d4f7, "AnyAny"},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(entry.typeId, entry.holder->GetTypeID()) << entry.name;
        EXPECT_STREQ(entry.name, entry.holder->GetTypeName());
        const std::unique_ptr<cIYXAny> clone(entry.holder->Clone());
        EXPECT_EQ(entry.typeId, clone->GetTypeID()) << entry.name;
    }
}

TEST(TypedValue, DefaultsAreFalseZeroAndEmpty)
{
    EXPECT_FALSE(AnyBoolean().mValue);
    EXPECT_EQ(0u, AnyUint32().mValue);
    EXPECT_EQ(0, AnySint32().mValue);
    EXPECT_EQ(0.0f, AnyFloat32().mValue);
    EXPECT_EQ(nullptr, static_cast<cIYXString*>(AnyString().mValue));
    EXPECT_TRUE(AnyStringSet().mValue.empty());
}

TEST(TypedValue, AssignRefusesAnotherTypeEvenWithTheSameBits)
{
    AnySint32 target(-3);
    EXPECT_FALSE(target.Assign(AnyUint32(5)));
    EXPECT_EQ(-3, target.mValue);

    AnyUint32 unsignedTarget(9);
    EXPECT_FALSE(unsignedTarget.Assign(AnyBoolean(true)));
    EXPECT_EQ(9u, unsignedTarget.mValue);

    EXPECT_TRUE(unsignedTarget.Assign(AnyUint32(5)));
    EXPECT_EQ(5u, unsignedTarget.mValue);
}

TEST(TypedValue, CopiedStringHoldersShareOneStringObject)
{
    AnyString original("abc");
    AnyString copy(original);
    const std::unique_ptr<cIYXAny> clone(original.Clone());
    AnyString assigned;
    ASSERT_TRUE(assigned.Assign(original));

    original.mValue->FromChar("changed");
    EXPECT_STREQ("changed", copy.Text());
    EXPECT_STREQ("changed", static_cast<AnyString&>(*clone).Text());
    EXPECT_STREQ("changed", assigned.Text());

    // A holder made from the same text has a string of its own.
    AnyString separate("abc");
    EXPECT_STREQ("abc", separate.Text());
    cJBString text("xyz");
    AnyString fromString(text);
    text.FromChar("other");
    EXPECT_STREQ("xyz", fromString.Text());
}

TEST(TypedValue, StringHoldersGiveTheirReferencesBack)
{
    auto* const text = new cJBString("held");
    text->AddRef();
    {
        AnyString holder;
        holder.mValue = text;
        const AnyString copy(holder);
        // The test's reference, the holder's and the copy's.
        EXPECT_EQ(4u, text->AddRef());
        text->Release();
        // Assigning a holder to itself keeps its reference.
        ASSERT_TRUE(holder.Assign(holder));
        EXPECT_EQ(4u, text->AddRef());
        text->Release();
    }
    EXPECT_EQ(2u, text->AddRef());
    text->Release();
    text->Release();
}

TEST(TypedValue, CompareOrdersEachScalarType)
{
    EXPECT_EQ(-1, AnyBoolean(false).Compare(AnyBoolean(true)));
    EXPECT_EQ(1, AnyBoolean(true).Compare(AnyBoolean(false)));
    EXPECT_EQ(0, AnyBoolean(true).Compare(AnyBoolean(true)));
    // Unsigned and signed comparison of the same bits differ.
    EXPECT_EQ(1, AnyUint32(0xFFFFFFFF).Compare(AnyUint32(1)));
    EXPECT_EQ(-1, AnySint32(-1).Compare(AnySint32(1)));
    EXPECT_EQ(0, AnySint32(7).Compare(AnySint32(7)));
    EXPECT_EQ(-1, AnyFloat32(1.5f).Compare(AnyFloat32(2.0f)));
    EXPECT_EQ(1, AnyFloat32(2.0f).Compare(AnyFloat32(1.5f)));
    const AnyFloat32 notANumber(std::nanf(""));
    EXPECT_EQ(0, notANumber.Compare(notANumber));
    EXPECT_EQ(0, notANumber.Compare(AnyFloat32(1.0f)));
    EXPECT_EQ(0, AnyFloat32(1.0f).Compare(notANumber));
}

TEST(TypedValue, StringComparisonIsCaseSensitivePrefixThenLength)
{
    EXPECT_NE(0, AnyString("abc").Compare(AnyString("ABC")));
    EXPECT_EQ(-1, AnyString("ab").Compare(AnyString("abc")));
    EXPECT_EQ(0, AnyString("abc").Compare(AnyString("abc")));
    EXPECT_GT(AnyString("abd").Compare(AnyString("abc")), 0);
}

TEST(TypedValue, StringSetsCompareOneWhenEqualAndZeroOtherwise)
{
    AnyStringSet empty;
    AnyStringSet otherEmpty;
    EXPECT_EQ(1, empty.Compare(otherEmpty));

    AnyStringSet a;
    a.mValue.insert("a");
    AnyStringSet ab;
    ab.mValue.insert("a");
    ab.mValue.insert("b");
    AnyStringSet ba;
    ba.mValue.insert("b");
    ba.mValue.insert("a");
    EXPECT_EQ(0, a.Compare(ab));
    EXPECT_EQ(0, ab.Compare(a));
    EXPECT_EQ(1, ab.Compare(ba));

    // Members are equal only when their bytes are.
    AnyStringSet upper;
    upper.mValue.insert("A");
    EXPECT_EQ(0, a.Compare(upper));
}

TEST(TypedValue, StringSetAssignmentAndCopiesAreDeep)
{
    AnyStringSet source;
    source.mValue.insert("x");
    AnyStringSet copy(source);
    AnyStringSet assigned;
    assigned.mValue.insert("stale");
    ASSERT_TRUE(assigned.Assign(source));
    ASSERT_TRUE(assigned.Assign(assigned));

    source.mValue.insert("y");
    EXPECT_EQ(1u, copy.mValue.size());
    EXPECT_EQ(1u, assigned.mValue.size());
    EXPECT_EQ(1u, assigned.mValue.count("x"));
}

TEST(TypedValue, AnyAnyCopiesThePointerAndComparesIdentity)
{
    AnyUint32 first(1);
    AnyUint32 second(1);
    AnyAny holder(&first);
    const std::unique_ptr<cIYXAny> clone(holder.Clone());
    EXPECT_EQ(&first, static_cast<AnyAny&>(*clone).mValue);
    EXPECT_EQ(0, holder.Compare(*clone));
    EXPECT_NE(0, holder.Compare(AnyAny(&second)));
}

} // namespace
