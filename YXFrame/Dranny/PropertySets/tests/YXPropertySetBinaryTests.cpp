#include "YXFrame/Dranny/PropertySets/YXPropertySetBinary.h"

#include "PropertySetTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace nPropertySetTest;

typedef cYXPropertySetSerializerBinaryT<cKeyUint32TraitsT> tNumericBinary;
typedef cYXPropertySetSerializerBinaryT<cKeyStringTraitsT> tTextBinary;

tBytes Header(uint32_t magic, uint16_t version, uint32_t count)
{
    tBytes bytes;
    PutU32(bytes, magic);
    PutU16(bytes, version);
    PutU32(bytes, count);
    return bytes;
}

template <class TSerializer, class TSet>
bool ReadBytesInto(const tBytes& bytes, TSet& set)
{
    cJBAutoRefCount<TSerializer> serializer(new TSerializer());
    cMemoryRecord record(bytes);
    return serializer->Read(record.In(), set);
}

TEST(PropertySetBinary, OneUnsignedPropertyUnderANumericKeyIsTwentyTwoBytes)
{
    cYXPropertySetUint32 set;
    set.SetProperty(1, AnyUint32(5));
    cMemoryOStream stream;
    tNumericBinary serializer;
    ASSERT_TRUE(serializer.Write(stream, set, true));
    EXPECT_EQ(Bytes({0x62, 0x48, 0xEA, 0x2B, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0xF7, 0xE4, 0x61, 0xEB, 0x01,
                     0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00}),
              stream.mBytes);
}

TEST(PropertySetBinary, OneBooleanUnderATextKeyIsTwentyTwoBytes)
{
    cYXPropertySetString set;
    set.SetProperty("abc", AnyBoolean(true));
    cMemoryOStream stream;
    tTextBinary serializer;
    ASSERT_TRUE(serializer.Write(stream, set, false));
    EXPECT_EQ(Bytes({0xE0, 0x50, 0xE7, 0xCB, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0xE1, 0x08, 0xA9, 0xCB, 0x03,
                     0x00, 0x00, 0x00, 0x61, 0x62, 0x63, 0x01}),
              stream.mBytes);
}

TEST(PropertySetBinary, EverySixTypesRoundTripUnderBothKeyFlavours)
{
    AnyStringSet members;
    members.mValue.insert("one");
    members.mValue.insert("");
    AnyStringSet noMembers;

    cYXPropertySetUint32 numeric;
    numeric.SetProperty(1, AnyBoolean(true));
    numeric.SetProperty(2, AnyUint32(0xFFFFFFFF));
    numeric.SetProperty(3, AnySint32(-7));
    numeric.SetProperty(4, AnyFloat32(-0.1f));
    numeric.SetProperty(5, AnyString("text"));
    numeric.SetProperty(6, members);
    numeric.SetProperty(7, noMembers);
    numeric.SetProperty(8, AnyString());

    cMemoryRecord record;
    tNumericBinary writer;
    ASSERT_TRUE(writer.Write(record.Out(), numeric, true));
    ASSERT_TRUE(record.SeekAbsolute(0));
    cYXPropertySetUint32 readBack;
    tNumericBinary reader;
    ASSERT_TRUE(reader.Read(record.In(), readBack));
    EXPECT_EQ(2, reader.GetVersion());
    ASSERT_EQ(numeric.GetPropertyCount(), readBack.GetPropertyCount());
    for (uint32_t key = 1; key <= 7; ++key) {
        cIYXAny* const original = numeric.GetPropertyValue(key);
        cIYXAny* const copy = readBack.GetPropertyValue(key);
        ASSERT_NE(nullptr, copy) << key;
        ASSERT_EQ(original->GetTypeID(), copy->GetTypeID()) << key;
        EXPECT_EQ(original->GetTypeID() == AnyStringSet::kTypeID ? 1 : 0, original->Compare(*copy)) << key;
    }
    // A holder without a string is written as the empty text.
    EXPECT_STREQ("", static_cast<AnyString*>(readBack.GetPropertyValue(8))->Text());

    cYXPropertySetString text;
    text.SetProperty("Flag", AnyBoolean(false));
    text.SetProperty("Members", members);
    text.SetProperty("Ratio", AnyFloat32(2.5f));
    cMemoryRecord textRecord;
    tTextBinary textWriter;
    ASSERT_TRUE(textWriter.Write(textRecord.Out(), text, true));
    ASSERT_TRUE(textRecord.SeekAbsolute(0));
    cYXPropertySetString textBack;
    tTextBinary textReader;
    ASSERT_TRUE(textReader.Read(textRecord.In(), textBack));
    AnyFloat32 ratio;
    EXPECT_TRUE(textBack.GetProperty("ratio", ratio));
    EXPECT_EQ(2.5f, ratio.mValue);
    EXPECT_EQ(1, members.Compare(*textBack.GetPropertyValue("MEMBERS")));
}

TEST(PropertySetBinary, VersionsUpToTwoAreReadAndHigherOnesRefused)
{
    const struct {
        uint16_t version;
        bool accepted;
    } cases[] = {{0, true}, {1, true}, {2, true}, {3, false}, {0xFFFF, false}};
    for (const auto& entry : cases) {
        tBytes bytes = Header(kPropertySetMagicUint32, entry.version, 1);
        PutU32(bytes, AnyUint32::kTypeID);
        PutU32(bytes, 1);
        PutU32(bytes, 5);
        cYXPropertySetUint32 set;
        EXPECT_EQ(entry.accepted, ReadBytesInto<tNumericBinary>(bytes, set)) << entry.version;
        EXPECT_EQ(entry.accepted ? 1u : 0u, set.GetPropertyCount()) << entry.version;
    }
}

TEST(PropertySetBinary, EachReaderRefusesTheOtherFlavoursMagic)
{
    cYXPropertySetString textSet;
    EXPECT_FALSE(ReadBytesInto<tTextBinary>(Header(kPropertySetMagicUint32, 2, 0), textSet));
    cYXPropertySetUint32 numericSet;
    EXPECT_FALSE(ReadBytesInto<tNumericBinary>(Header(kPropertySetMagicString, 2, 0), numericSet));
    EXPECT_TRUE(ReadBytesInto<tNumericBinary>(Header(kPropertySetMagicUint32, 2, 0), numericSet));
}

TEST(PropertySetBinary, UnknownTypeStopsTheReadAfterTheRecordsBeforeIt)
{
    tBytes bytes = Header(kPropertySetMagicUint32, 2, 3);
    PutU32(bytes, AnySint32::kTypeID);
    PutU32(bytes, 1);
    PutU32(bytes, static_cast<uint32_t>(-4));
    PutU32(bytes, AnyVector::kTypeID);
    PutU32(bytes, 2);
    PutU32(bytes, 0);
    PutU32(bytes, AnyUint32::kTypeID);
    PutU32(bytes, 3);
    PutU32(bytes, 3);
    cYXPropertySetUint32 set;
    EXPECT_FALSE(ReadBytesInto<tNumericBinary>(bytes, set));
    EXPECT_EQ(1u, set.GetPropertyCount());
    EXPECT_EQ(-4, static_cast<AnySint32*>(set.GetPropertyValue(1))->mValue);
}

TEST(PropertySetBinary, ReadingMergesAndSkipsValuesWhoseTypeClashes)
{
    tBytes bytes = Header(kPropertySetMagicUint32, 2, 4);
    PutU32(bytes, AnyBoolean::kTypeID);
    PutU32(bytes, 1);
    PutU8(bytes, 7);
    // Key 2 holds an unsigned value in the set: the signed one is skipped.
    PutU32(bytes, AnySint32::kTypeID);
    PutU32(bytes, 2);
    PutU32(bytes, 9);
    // Key 3 holds a string set: its members are replaced.
    PutU32(bytes, AnyStringSet::kTypeID);
    PutU32(bytes, 3);
    PutU32(bytes, 1);
    PutText(bytes, "new");
    // Key 2 again as a string set: its members are read and dropped.
    PutU32(bytes, AnyStringSet::kTypeID);
    PutU32(bytes, 2);
    PutU32(bytes, 2);
    PutText(bytes, "x");
    PutText(bytes, "y");

    cYXPropertySetUint32 set;
    set.SetProperty(2, AnyUint32(100));
    AnyStringSet old;
    old.mValue.insert("old");
    set.SetProperty(3, old);
    set.SetProperty(4, AnyString("kept"));
    ASSERT_TRUE(ReadBytesInto<tNumericBinary>(bytes, set));
    EXPECT_TRUE(static_cast<AnyBoolean*>(set.GetPropertyValue(1))->mValue);
    EXPECT_EQ(100u, static_cast<AnyUint32*>(set.GetPropertyValue(2))->mValue);
    const auto& members = static_cast<AnyStringSet*>(set.GetPropertyValue(3))->mValue;
    EXPECT_EQ(1u, members.size());
    EXPECT_EQ(1u, members.count("new"));
    EXPECT_STREQ("kept", static_cast<AnyString*>(set.GetPropertyValue(4))->Text());
}

TEST(PropertySetBinary, CountsTheInputCannotSupplyFailWithoutExhaustingMemory)
{
    // A string, a set's member count and the record count claiming far more
    // than the file holds; from a record and from a plain stream alike.
    tBytes hugeString = Header(kPropertySetMagicUint32, 2, 1);
    PutU32(hugeString, AnyString::kTypeID);
    PutU32(hugeString, 1);
    PutU32(hugeString, 0xFFFFFFF0);
    PutText(hugeString, "short");

    tBytes hugeKey = Header(kPropertySetMagicString, 2, 1);
    PutU32(hugeKey, AnyUint32::kTypeID);
    PutU32(hugeKey, 0x7FFFFFFF);

    tBytes hugeMembers = Header(kPropertySetMagicUint32, 2, 1);
    PutU32(hugeMembers, AnyStringSet::kTypeID);
    PutU32(hugeMembers, 1);
    PutU32(hugeMembers, 0xFFFFFFFF);
    PutText(hugeMembers, "a");

    tBytes hugeRecordCount = Header(kPropertySetMagicUint32, 2, 0xFFFFFFFF);
    PutU32(hugeRecordCount, AnyUint32::kTypeID);
    PutU32(hugeRecordCount, 1);
    PutU32(hugeRecordCount, 1);

    for (const tBytes* bytes : {&hugeString, &hugeMembers, &hugeRecordCount}) {
        cYXPropertySetUint32 fromRecord;
        EXPECT_FALSE(ReadBytesInto<tNumericBinary>(*bytes, fromRecord));
        cYXPropertySetUint32 fromStream;
        cMemoryIStream stream(*bytes);
        tNumericBinary reader;
        EXPECT_FALSE(reader.Read(stream, fromStream));
    }
    cYXPropertySetString textSet;
    EXPECT_FALSE(ReadBytesInto<tTextBinary>(hugeKey, textSet));
    cMemoryIStream keyStream(hugeKey);
    tTextBinary textReader;
    EXPECT_FALSE(textReader.Read(keyStream, textSet));
    EXPECT_EQ(0u, textSet.GetPropertyCount());
}

TEST(PropertySetBinary, AnEmptySetIsWrittenAndReplacesOlderContent)
{
    cYXPropertySetUint32 set;
    set.SetProperty(1, AnyUint32(5));
    set.SetProperty(2, AnyString("longer content"));
    cMemoryRecord record;
    tNumericBinary serializer;
    ASSERT_TRUE(serializer.Write(record.Out(), set, true));

    set.RemoveAllProperties();
    ASSERT_TRUE(record.SeekAbsolute(0));
    ASSERT_TRUE(serializer.Write(record.Out(), set, true));
    EXPECT_EQ(Header(kPropertySetMagicUint32, 2, 0), record.mBytes);

    ASSERT_TRUE(record.SeekAbsolute(0));
    cYXPropertySetUint32 readBack;
    EXPECT_TRUE(serializer.Read(record.In(), readBack));
    EXPECT_EQ(0u, readBack.GetPropertyCount());
}

TEST(PropertySetBinary, WritingOverLongerContentLeavesExactlyTheNewBytes)
{
    cYXPropertySetUint32 set;
    set.SetProperty(1, AnyUint32(5));
    cMemoryRecord record(tBytes(100, 0xAA));
    tNumericBinary serializer;
    ASSERT_TRUE(serializer.Write(record.Out(), set, true));
    EXPECT_EQ(22u, record.mBytes.size());

    // A record that cannot be resized is left at its size; the write itself
    // still succeeds.
    cMemoryRecord growing;
    growing.mResizable = false;
    EXPECT_TRUE(serializer.Write(growing.Out(), set, true));
    EXPECT_EQ(22u, growing.mBytes.size());
}

TEST(PropertySetBinary, WriteFailsOnUnknownTypesAndOnStreamFailure)
{
    cYXPropertySetUint32 set;
    set.SetProperty(1, AnyUint32(5));
    set.SetProperty(2, AnyVector());
    cMemoryOStream stream;
    tNumericBinary serializer;
    EXPECT_FALSE(serializer.Write(stream, set, true));

    set.RemoveProperty(2);
    cMemoryOStream shortStream(12);
    EXPECT_FALSE(serializer.Write(shortStream, set, true));

    EXPECT_FALSE(serializer.WriteString(stream, nullptr));
}

} // namespace
