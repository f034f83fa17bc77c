#include "YXFrame/Dranny/Base/JBVariant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string ValString(const cIYXVariant& variant, uint32_t flags = 0, char separator = ' ')
{
    cJBString text;
    variant.GetValString(text, flags, separator);
    return std::string(text.Data(), text.Strlen());
}

cJBVariant FromText(const char* text)
{
    return cJBVariant(cJBString(text));
}

// A counted object that is not a string.
class cCountedObject : public cJBUnknown {
};

} // namespace

TEST(JBVariant, StringsConvertToNumbers)
{
    EXPECT_EQ(FromText("123").GetValUint32(), 123u);
    EXPECT_DOUBLE_EQ(FromText("123").GetValFloat64(), 123.0);
    EXPECT_EQ(FromText("0x1F").GetValUint32(), 31u);
    EXPECT_EQ(FromText("1.5e2").GetValSint32(), 150);
    EXPECT_EQ(FromText("-7").GetValSint32(), -7);
    EXPECT_EQ(FromText("-7").GetValUint8(), 249);
    EXPECT_EQ(FromText("010").GetValUint32(), 8u); // C prefixes: octal
    EXPECT_EQ(FromText("abc").GetValUint32(), 0u);
    EXPECT_EQ(FromText("").GetValSint64(), 0);
    EXPECT_FLOAT_EQ(FromText("2.5").GetValFloat32(), 2.5f);
    EXPECT_EQ(FromText("-2.9").GetValSint32(), -2);
    // An unsigned text converts to a float as a signed 64-bit value.
    EXPECT_DOUBLE_EQ(FromText("18446744073709551615").GetValFloat64(), -1.0);
}

TEST(JBVariant, OnlyExactLowerCaseWordsAreBoolsOnTheConversionPath)
{
    EXPECT_TRUE(FromText("t").GetValBool());
    EXPECT_TRUE(FromText("true").GetValBool());
    EXPECT_FALSE(FromText("True").GetValBool());
    EXPECT_FALSE(FromText("false").GetValBool());
    EXPECT_TRUE(FromText("2").GetValBool());

    cJBVariant parsed;
    EXPECT_TRUE(parsed.SetValFromString(cJBString("True"), cIYXVariant::kTypeBool, 0, ','));
    EXPECT_TRUE(parsed.GetValBool());
    for (const char* falseWord : {"f", "FALSE", "0", "  False "}) {
        SCOPED_TRACE(falseWord);
        EXPECT_TRUE(parsed.SetValFromString(cJBString(falseWord), cIYXVariant::kTypeBool, 0, ','));
        EXPECT_FALSE(parsed.GetValBool());
    }
}

TEST(JBVariant, TextReadAsACharacterKindGivesZero)
{
    const cJBVariant text = FromText("A");
    EXPECT_EQ(text.GetValChar(), 0);
    EXPECT_EQ(text.GetValWChar(), 0);
    EXPECT_EQ(text.GetValStringChar(), 0);
    // A number converts to a character kind by its low bits.
    EXPECT_EQ(cJBVariant(static_cast<uint32_t>(0x141)).GetValChar(), 'A');
}

TEST(JBVariant, NumbersConvertBetweenKinds)
{
    EXPECT_EQ(cJBVariant(2.9f).GetValSint32(), 2);
    EXPECT_EQ(cJBVariant(-2.9f).GetValSint32(), -2);
    EXPECT_EQ(cJBVariant(static_cast<int8_t>(-1)).GetValUint32(), 0xFFFFFFFFu);
    EXPECT_EQ(cJBVariant(static_cast<uint32_t>(0x1FF)).GetValUint8(), 0xFF);
    EXPECT_DOUBLE_EQ(cJBVariant(static_cast<uint64_t>(1ull << 63)).GetValFloat64(), 9223372036854775808.0);
    EXPECT_DOUBLE_EQ(cJBVariant(static_cast<int16_t>(-3)).GetValFloat64(), -3.0);
    EXPECT_TRUE(cJBVariant(static_cast<uint8_t>(4)).GetValBool());
    EXPECT_FALSE(cJBVariant(0.5).GetValBool()); // truncated toward zero first
    // Out-of-range and NaN floats convert without undefined behaviour.
    EXPECT_EQ(cJBVariant(1e300).GetValSint64(), INT64_MAX);
    EXPECT_EQ(cJBVariant(std::nan("")).GetValSint32(), 0);
    EXPECT_EQ(cJBVariant().GetValUint32(), 0u);
}

TEST(JBVariant, NumbersReadAsPointersAreHexadecimalText)
{
    EXPECT_EQ(cJBVariant(static_cast<uint32_t>(123)).GetValVoidPtr(), reinterpret_cast<void*>(0x123));
    int target = 0;
    const cJBVariant pointer(static_cast<void*>(&target));
    EXPECT_EQ(pointer.GetValVoidPtr(), &target);
    // A pointer keeps all its bits through its text.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(FromText(ValString(pointer).c_str()).GetValVoidPtr()),
              reinterpret_cast<uintptr_t>(&target));
}

TEST(JBVariant, ScalarFormatting)
{
    EXPECT_EQ(ValString(cJBVariant(true), 2), "True");
    EXPECT_EQ(ValString(cJBVariant(false), 2), "False");
    EXPECT_EQ(ValString(cJBVariant(true), 0), "1");
    EXPECT_EQ(ValString(cJBVariant(static_cast<uint16_t>(10)), 1), "0x000a");
    EXPECT_EQ(ValString(cJBVariant(static_cast<int8_t>(-1)), 1), "0xffffffff");
    EXPECT_EQ(ValString(cJBVariant(static_cast<int8_t>(-1)), 0), "-1");
    EXPECT_EQ(ValString(cJBVariant(static_cast<uint32_t>(255)), 1), "0x000000ff");
    EXPECT_EQ(ValString(cJBVariant(static_cast<uint64_t>(255)), 1), "255"); // no hex for 64 bits
    EXPECT_EQ(ValString(cJBVariant(static_cast<int64_t>(-5))), "-5");
    EXPECT_EQ(ValString(cJBVariant(2.5)), "2.5");
    EXPECT_EQ(ValString(cJBVariant(0.1)), "0.100000000000000005551115");
    EXPECT_EQ(ValString(cJBVariant()), "");

    cJBVariant wide;
    wide.SetValWChar(u'A');
    EXPECT_EQ(ValString(wide), "A");
    wide.SetValWChar(u'\u4E00');
    EXPECT_EQ(ValString(wide), "?");
}

TEST(JBVariant, LargeFloatsFormatWithoutBeingCut)
{
    const cJBVariant large(1e100);
    const std::string text = ValString(large);
    EXPECT_EQ(text.size(), 101u);
    EXPECT_EQ(text.substr(0, 2), "10");
    cJBVariant readBack;
    EXPECT_TRUE(readBack.SetValFromString(cJBString(text.c_str()), cIYXVariant::kTypeFloat64, 0, ','));
    EXPECT_EQ(readBack.ValFloat64(), 1e100);
}

TEST(JBVariant, StringReaderAnswersTrueOnlyForText)
{
    cJBString out;
    EXPECT_TRUE(FromText("abc").GetValString(out, 0, ' '));
    EXPECT_STREQ(out.ToChar(), "abc");
    EXPECT_FALSE(cJBVariant(static_cast<uint32_t>(7)).GetValString(out, 0, ' '));
    EXPECT_STREQ(out.ToChar(), "7");
    // A C string becomes a character array, which is not the string type.
    EXPECT_FALSE(cJBVariant("chars").GetValString(out, 0, ' '));
    EXPECT_STREQ(out.ToChar(), "chars");

    cIYXString* handed = nullptr;
    EXPECT_TRUE(FromText("xy").GetValString(&handed, 0, ' '));
    ASSERT_NE(handed, nullptr);
    EXPECT_STREQ(handed->ToChar(), "xy");
    handed->Release();
    handed = reinterpret_cast<cIYXString*>(1);
    EXPECT_FALSE(cJBVariant(1.5).GetValString(&handed, 0, ' '));
    EXPECT_EQ(handed, nullptr);
}

TEST(JBVariant, ArraysFormatAndParse)
{
    const uint32_t values[] = {1, 2, 3};
    cJBVariant array;
    array.SetValUint32Array(values, 3);
    EXPECT_EQ(array.GetType(), 0x8006);
    EXPECT_EQ(ValString(array, 0, ','), "1,2,3");

    cJBVariant parsed;
    EXPECT_TRUE(parsed.SetValFromString(cJBString("1,2,3"), 0x8006, 5, ','));
    ASSERT_EQ(parsed.GetCount(), 5u);
    const uint32_t* const elements = parsed.RefValUint32Array();
    EXPECT_EQ(std::vector<uint32_t>(elements, elements + 5), (std::vector<uint32_t>{1, 2, 3, 3, 3}));

    EXPECT_TRUE(parsed.SetValFromString(cJBString(" 4 | 0x10 "), 0x8006, 0, '|'));
    ASSERT_EQ(parsed.GetCount(), 2u);
    EXPECT_EQ(parsed.RefValUint32Array()[1], 16u);

    const bool bools[] = {true, false, true};
    array.SetValBoolArray(bools, 3);
    EXPECT_EQ(ValString(array, 2, ','), "1,0,1");
    const int8_t bytes[] = {-1, 2};
    array.SetValSint8Array(bytes, 2);
    EXPECT_EQ(ValString(array, 1, ' '), "0xffffffff 0x02");
    const double doubles[] = {1.5, -2.0};
    array.SetValFloat64Array(doubles, 2);
    EXPECT_EQ(ValString(array, 0, ';'), "1.500000;-2.000000");
    const uint8_t raw[] = {1, 2};
    array.SetValVoidArray(raw, 2);
    EXPECT_EQ(ValString(array), "");
}

TEST(JBVariant, ParsingTextIntoEachKind)
{
    cJBVariant parsed;
    EXPECT_TRUE(parsed.SetValFromString(cJBString(" 0x1F "), cIYXVariant::kTypeUint16, 0, ','));
    EXPECT_EQ(parsed.GetType(), cIYXVariant::kTypeUint16);
    EXPECT_EQ(parsed.ValUint16(), 31);
    EXPECT_TRUE(parsed.SetValFromString(cJBString("-5"), cIYXVariant::kTypeSint32, 0, ','));
    EXPECT_EQ(parsed.ValSint32(), -5);
    EXPECT_TRUE(parsed.SetValFromString(cJBString("-0x10"), cIYXVariant::kTypeSint64, 0, ','));
    EXPECT_EQ(parsed.ValSint64(), -16);
    EXPECT_TRUE(parsed.SetValFromString(cJBString("2.25"), cIYXVariant::kTypeFloat64, 0, ','));
    EXPECT_DOUBLE_EQ(parsed.ValFloat64(), 2.25);
    EXPECT_TRUE(parsed.SetValFromString(cJBString("  xyz"), cIYXVariant::kTypeChar, 0, ','));
    EXPECT_EQ(parsed.ValChar(), 'x');
    EXPECT_TRUE(parsed.SetValFromString(cJBString("0x40"), cIYXVariant::kTypeVoidPtr, 0, ','));
    EXPECT_EQ(parsed.ValVoidPtr(), reinterpret_cast<void*>(0x40));
    EXPECT_TRUE(parsed.SetValFromString(cJBString("a,b"), 0x800E, 7, ','));
    EXPECT_EQ(parsed.GetType(), 0x800E);
    EXPECT_EQ(ValString(parsed), "a,b");
}

TEST(JBVariant, ParsingFailuresLeaveTheVariantEmpty)
{
    const struct {
        const char* text;
        uint16_t type;
        uint32_t count;
    } failures[] = {
        {"", cIYXVariant::kTypeUint32, 0},
        {"abc", 0x800C, 0},
        {"1", 0x800F, 0},
        {"1", 0x8000, 0},
        {"1", 0x8010, 0},
        {"", 0x8006, 3},
        {"0x1234", cIYXVariant::kTypeUnknown, 0},
        {"1", 17, 0},
        {"", 0x8011, 0},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(testing::Message() << failure.text << " as " << failure.type);
        cJBVariant variant(static_cast<uint32_t>(9));
        EXPECT_FALSE(variant.SetValFromString(cJBString(failure.text), failure.type, failure.count, ','));
        EXPECT_TRUE(variant.IsEmpty());
    }

    cJBVariant empty;
    EXPECT_TRUE(empty.SetValFromString(cJBString("  "), 0x8006, 0, ','));
    EXPECT_EQ(empty.GetType(), 0x8006);
    EXPECT_EQ(empty.GetCount(), 0u);
    EXPECT_EQ(empty.RefValUint32Array(), nullptr);
    EXPECT_TRUE(empty.SetValFromString(cJBString(""), 0x8010, 0, ','));
    EXPECT_EQ(ValString(empty), "0x00000000");
}

TEST(JBVariant, BlankSeparatedArraysSplitAtTabsToo)
{
    cJBVariant parsed;
    EXPECT_TRUE(parsed.SetValFromString(cJBString("1\t2 3"), 0x8007, 0, ' '));
    ASSERT_EQ(parsed.GetCount(), 3u);
    EXPECT_EQ(parsed.RefValSint32Array()[2], 3);
}

TEST(JBVariant, Equality)
{
    const uint8_t bytes[] = {1, 2, 3};
    const cJBVariant rawA(bytes, 3, 0x8000);
    const cJBVariant rawB(bytes, 3, 0x8000);
    EXPECT_FALSE(rawA.IsEqual(rawB));
    EXPECT_FALSE(rawA.IsEqual(rawA));

    cJBVariant emptyA;
    cJBVariant emptyB;
    emptyA.SetValFromString(cJBString(""), 0x8006, 0, ',');
    emptyB.SetValFromString(cJBString(""), 0x8006, 0, ',');
    EXPECT_TRUE(emptyA.IsEqual(emptyB));

    const cJBVariant nan(std::nan(""));
    EXPECT_FALSE(nan.IsEqual(nan));
    EXPECT_TRUE(nan.IsNotEqual(nan));

    EXPECT_TRUE(FromText("abc").IsEqual(FromText("abc")));
    EXPECT_FALSE(FromText("abc").IsEqual(FromText("abd")));
    EXPECT_FALSE(cJBVariant(static_cast<uint32_t>(1)).IsEqual(cJBVariant(static_cast<int32_t>(1))));
    EXPECT_TRUE(cJBVariant().IsEqual(cJBVariant()));

    const uint32_t values[] = {1, 2};
    cJBVariant arrayA;
    cJBVariant arrayB;
    arrayA.SetValUint32Array(values, 2);
    arrayB.SetValUint32Array(values, 1);
    EXPECT_FALSE(arrayA.IsEqual(arrayB));
    arrayB.SetValUint32Array(values, 2);
    EXPECT_TRUE(arrayA.IsEqual(arrayB));

    // Bools compare their stored bytes.
    cJBVariant boolA(true);
    cJBVariant boolB(true);
    *reinterpret_cast<uint8_t*>(boolB.RefValBool()) = 2;
    EXPECT_FALSE(boolA.IsEqual(boolB));
    EXPECT_TRUE(boolB.GetValBool());
}

TEST(JBVariant, SameSizedArrayReusesItsBlock)
{
    const uint32_t first[] = {1, 2, 3};
    const uint32_t second[] = {4, 5, 6};
    cJBVariant array;
    array.SetValUint32Array(first, 3);
    const uint32_t* const block = array.RefValUint32Array();
    array.SetValUint32Array(second, 3);
    EXPECT_EQ(array.RefValUint32Array(), block);
    EXPECT_EQ(block[2], 6u);

    // Copying a variant onto itself keeps its elements.
    EXPECT_TRUE(array.CopyFrom(array));
    EXPECT_EQ(array.RefValUint32Array()[0], 4u);

    // A null source gives zeroed elements in a new block.
    array.SetValUint32Array(nullptr, 2);
    EXPECT_EQ(array.GetCount(), 2u);
    EXPECT_EQ(array.RefValUint32Array()[1], 0u);
}

TEST(JBVariant, HeldObjectsAreCounted)
{
    cCountedObject* const object = new cCountedObject();
    object->AddRef();
    {
        cJBVariant variant(static_cast<cIYXUnknown*>(object));
        EXPECT_EQ(object->RefCount(), 2u);
        variant.SetValUnknown(object);
        EXPECT_EQ(object->RefCount(), 2u);
        EXPECT_EQ(variant.GetValUnknown(), object);

        void* queried = nullptr;
        EXPECT_TRUE(variant.GetValUnknown(kIID_cIYXUnknown, &queried));
        EXPECT_EQ(object->RefCount(), 3u);
        object->Release();
        EXPECT_FALSE(variant.GetValUnknown(kIID_cIYXString, &queried));

        cJBVariant copy(variant);
        EXPECT_EQ(object->RefCount(), 3u);
        copy.SetValUint32(1);
        EXPECT_EQ(object->RefCount(), 2u);
        EXPECT_EQ(copy.GetValUnknown(), nullptr);
    }
    EXPECT_EQ(object->RefCount(), 1u);
    object->Release();
}

TEST(JBVariant, HeldStringsAreText)
{
    cJBString* const text = new cJBString("held");
    text->AddRef();
    cJBVariant variant(static_cast<cIYXUnknown*>(text));
    cJBString out;
    EXPECT_TRUE(variant.GetValString(out, 0, ' '));
    EXPECT_STREQ(out.ToChar(), "held");
    EXPECT_EQ(text->Release(), 1u);

    // Parsing the held string itself into another type releases it only
    // after its text was read.
    EXPECT_TRUE(variant.SetValFromString(*text, 0x800E, 0, ','));
    EXPECT_EQ(ValString(variant), "held");
}

TEST(JBVariant, CopyingByType)
{
    cJBVariant target(static_cast<uint32_t>(5));
    EXPECT_TRUE(target.CopyFrom(FromText("copied")));
    EXPECT_EQ(target.GetType(), 0x800E);
    EXPECT_EQ(ValString(target), "copied");

    int a = 0;
    void* const pointers[] = {&a, nullptr};
    cJBVariant pointerArray;
    pointerArray.SetValVoidPtrArray(pointers, 2);
    EXPECT_FALSE(target.CopyFrom(pointerArray));
    EXPECT_TRUE(target.IsEmpty());

    // The copy constructor copies pointer arrays too.
    const cJBVariant copied(pointerArray);
    ASSERT_EQ(copied.GetType(), 0x800F);
    EXPECT_EQ(copied.RefValVoidPtrArray()[0], &a);
    EXPECT_NE(copied.RefValVoidPtrArray(), pointerArray.RefValVoidPtrArray());

    cJBVariant objects;
    objects.SetValFromString(cJBString(""), 0x8010, 0, ',');
    cJBVariant assigned(1.5);
    assigned = objects;
    EXPECT_TRUE(assigned.IsEmpty());

    const cJBVariant fromInterface(static_cast<const cIYXVariant&>(cJBVariant(static_cast<int16_t>(-4))));
    EXPECT_EQ(fromInterface.GetType(), cIYXVariant::kTypeSint16);
    EXPECT_EQ(fromInterface.ValSint16(), -4);
}

TEST(JBVariant, RawBytesAndTheirReader)
{
    const uint8_t bytes[] = {9, 8, 7, 6};
    const cJBVariant raw(bytes, 4, 0x8000);
    EXPECT_EQ(raw.GetType(), 0x8000);
    EXPECT_EQ(raw.GetCount(), 4u);
    uint8_t out[8] = {};
    uint32_t size = 2;
    EXPECT_TRUE(raw.GetValVoidData(out, size));
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(out[1], 8);
    size = 8;
    EXPECT_TRUE(raw.GetValVoidData(out, size));
    EXPECT_EQ(size, 4u);
    EXPECT_FALSE(FromText("x").GetValVoidData(out, size));

    // A wider element kind keeps whole elements only.
    const cJBVariant words(bytes, 3, cIYXVariant::kTypeUint16);
    EXPECT_EQ(words.GetType(), 0x8004);
    EXPECT_EQ(words.GetCount(), 1u);
}

TEST(JBVariant, ReferenceCountingAndInterfaces)
{
    cJBVariant* const variant = new cJBVariant(static_cast<uint32_t>(3));
    EXPECT_EQ(variant->AddRef(), 1u);
    EXPECT_EQ(variant->AddRef(), 2u);
    EXPECT_EQ(variant->Release(), 1u);

    void* out = nullptr;
    EXPECT_TRUE(variant->QueryInterface(kIID_cIYXVariant, &out));
    EXPECT_EQ(out, static_cast<cIYXVariant*>(variant));
    EXPECT_FALSE(variant->QueryInterface(kIID_cIYXString, &out));

    cIYXVariant* clone = nullptr;
    EXPECT_TRUE(variant->Clone(&clone));
    EXPECT_TRUE(clone->IsEqual(*variant));
    EXPECT_EQ(clone->Release(), 0u);

    EXPECT_EQ(variant->Release(), 1u);
    EXPECT_EQ(variant->Release(), 0u); // deleted at a count of 1

    cJBVariant* const unheld = new cJBVariant();
    EXPECT_EQ(unheld->Release(), 0u); // and at a count of 0
}
