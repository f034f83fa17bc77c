#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimCommon.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimNames.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/ChannelType.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/tests/AnimTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace nYXSceneDBAnim;
using namespace nYXSceneDBAnimTest;

namespace {

cJBAutoRefCount<cIChannelType> TypeFromRegistry(uint32_t classId)
{
    SetUpAnimClasses();
    void* answer = nullptr;
    EXPECT_TRUE(YXCOM()->GetClassObject(classId, kIID_cIChannelType, &answer));
    return AdoptReference<cIChannelType>(answer);
}

cJBAutoRefCount<cIChannelData> NewData(cIChannelType* type)
{
    void* answer = nullptr;
    EXPECT_TRUE(YXCOM()->GetClassObject(kCLSID_cChannelData, kIID_cIChannelData, &answer));
    cJBAutoRefCount<cIChannelData> data = AdoptReference<cIChannelData>(answer);
    data->SetType(type);
    return data;
}

// The channel data record of the F1 type holding 2.5, with its count and
// type id replaceable.
tBytes ChannelDataRecord(uint32_t typeId, uint32_t count)
{
    tBytes bytes = Counted("cChannelData");
    PutU32(bytes, kCLSID_cChannelData);
    PutU32(bytes, 3);
    PutU32(bytes, typeId);
    if (typeId != 0) {
        Append(bytes, Counted("cChannelTypeF1"));
        PutU32(bytes, kCLSID_cChannelTypeF1);
        PutU32(bytes, 1);
    }
    PutU32(bytes, count);
    PutF32(bytes, 2.5f);
    PutU32(bytes, 1);
    return bytes;
}

cJBAutoRefCount<cIChannelData> ReadChannelData(const tBytes& bytes)
{
    cJBAutoRefCount<cIChannelData> read;
    ReadBody(bytes, [&](cIYXPersistReader& reader) {
        void* answer = nullptr;
        reader.GetObject(kIID_cIChannelData, &answer);
        read = AdoptReference<cIChannelData>(answer);
    });
    return read;
}

} // namespace

TEST(ChannelType, EachClassHasOneInstanceThatKeepsItsStrategy)
{
    const cJBAutoRefCount<cIChannelType> first = TypeFromRegistry(kCLSID_cChannelTypeF1);
    const cJBAutoRefCount<cIChannelType> second = TypeFromRegistry(kCLSID_cChannelTypeF1);
    EXPECT_EQ(static_cast<cIChannelType*>(first), static_cast<cIChannelType*>(second));
    EXPECT_TRUE(*first == *second);
    EXPECT_EQ(static_cast<cIYXUnknown*>(first->GetStrategy()), StandInStrategy(kCLSID_cChannelStrategy));
    EXPECT_EQ(static_cast<cIYXUnknown*>(ChannelTypeQ()->GetStrategy()), StandInStrategy(kCLSID_cChannelStrategyQ));
    EXPECT_EQ(static_cast<cIYXUnknown*>(ChannelTypeXYZ()->GetStrategy()),
              StandInStrategy(kCLSID_cChannelStrategyXYZ));
}

TEST(ChannelType, SizesAndEqualityFollowDimensionAndStrategy)
{
    SetUpAnimClasses();
    const struct {
        cIChannelType* type;
        int32_t dimension;
        int32_t valueSize;
        int32_t elements;
    } cases[] = {
        { ChannelTypeF1(), 1, 4, 1 },  { ChannelTypeF2(), 2, 8, 2 },   { ChannelTypeF3(), 3, 12, 3 },
        { ChannelTypeF4(), 4, 16, 4 }, { ChannelTypeXYZ(), 3, 12, 3 }, { ChannelTypeQ(), 4, 16, 3 },
    };
    for (const auto& row : cases) {
        EXPECT_EQ(row.type->Dimension(), row.dimension);
        EXPECT_EQ(row.type->NumValueFloats(), row.dimension);
        EXPECT_EQ(row.type->ValueSize(), row.valueSize);
        EXPECT_EQ(row.type->NumElements(), row.elements);
    }
    EXPECT_FALSE(*ChannelTypeQ() == *ChannelTypeF4());
    EXPECT_FALSE(*ChannelTypeXYZ() == *ChannelTypeF3());
    EXPECT_FALSE(*ChannelTypeF2() == *ChannelTypeF1());
}

TEST(ChannelType, TheRotationTypeAnswersItsOwnAndItsF4Interfaces)
{
    SetUpAnimClasses();
    for (const uint32_t iid : { kIID_cIYXUnknown, kIID_cIYXPersistSerializable2, kIID_cIChannelType,
                                kIID_cIChannelTypeQ, kIID_cIChannelTypeF4 }) {
        void* answer = nullptr;
        ASSERT_TRUE(ChannelTypeQ()->QueryInterface(iid, &answer)) << std::hex << iid;
        static_cast<cIYXUnknown*>(answer)->Release();
    }
    void* answer = nullptr;
    EXPECT_FALSE(ChannelTypeQ()->QueryInterface(kIID_cIChannelTypeF3, &answer));
    EXPECT_FALSE(ChannelTypeF4()->QueryInterface(kIID_cIChannelTypeQ, &answer));
}

TEST(ChannelType, TheRotationTypeIsWrittenAsTwoTypeRecordsAndReadWhole)
{
    const tBytes written = WriteBody([](cIYXPersistWriter& writer) { writer.SetObject(ChannelTypeQ()); });
    tBytes expected;
    PutU32(expected, kCLSID_cChannelTypeQ);
    Append(expected, Counted("cChannelTypeQ"));
    PutU32(expected, kCLSID_cChannelTypeQ);
    PutU32(expected, 1);
    Append(expected, Counted("cChannelTypeF4"));
    PutU32(expected, kCLSID_cChannelTypeF4);
    PutU32(expected, 1);
    ASSERT_EQ(expected.size(), 49u);
    EXPECT_EQ(written, expected);

    tBytes withTail = written;
    PutU32(withTail, 0xfeedf00d);
    ReadBody(withTail, [](cIYXPersistReader& reader) {
        void* answer = nullptr;
        reader.GetObject(kIID_cIChannelType, &answer);
        const cJBAutoRefCount<cIChannelType> type = AdoptReference<cIChannelType>(answer);
        EXPECT_EQ(static_cast<cIChannelType*>(type), ChannelTypeQ());
        EXPECT_EQ(reader.GetUint32(), 0xfeedf00du);
    });
}

TEST(ChannelData, ANewValueOfATypeIsZerosWithTheFlagSet)
{
    SetUpAnimClasses();
    const cJBAutoRefCount<cIChannelData> data = NewData(ChannelTypeQ());
    for (int32_t index = 0; index < 4; ++index) {
        EXPECT_EQ(data->GetComponent(index), 0.0f);
    }
    EXPECT_TRUE(data->GetFlag());
    data->SetComponent(3.0f, 3);
    data->SetType(ChannelTypeF2());
    EXPECT_EQ(data->GetComponent(0), 0.0f);
    EXPECT_EQ(data->GetComponent(1), 0.0f);
}

TEST(ChannelData, AValueWritesItsRecordAndReadsBackEqual)
{
    SetUpAnimClasses();
    const cJBAutoRefCount<cIChannelData> data = NewData(ChannelTypeF1());
    data->SetComponent(2.5f, 0);
    // The object's own record; held by value, its type id goes first.
    const tBytes written = WriteBody([&](cIYXPersistWriter& writer) { data->WriteTo(writer); });
    const tBytes expected = ChannelDataRecord(kCLSID_cChannelTypeF1, 1);
    ASSERT_EQ(expected.size(), 60u);
    EXPECT_EQ(written, expected);

    tBytes byValue;
    PutU32(byValue, kCLSID_cChannelData);
    Append(byValue, written);
    const cJBAutoRefCount<cIChannelData> read = ReadChannelData(byValue);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetType(), ChannelTypeF1());
    EXPECT_EQ(read->GetComponent(0), 2.5f);
    EXPECT_TRUE(read->GetFlag());
}

TEST(ChannelData, ARecordWithAWrongCountOrNoTypeFailsToRead)
{
    const struct {
        uint32_t typeId;
        uint32_t count;
    } cases[] = { { kCLSID_cChannelTypeF1, 2 }, { kCLSID_cChannelTypeF1, 0xffffffff }, { 0, 1 } };
    for (const auto& row : cases) {
        tBytes bytes;
        PutU32(bytes, kCLSID_cChannelData);
        Append(bytes, ChannelDataRecord(row.typeId, row.count));
        const cJBAutoRefCount<cIChannelData> read = ReadChannelData(bytes);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->GetType(), nullptr) << row.typeId << " " << row.count;
        EXPECT_EQ(read->GetValues(), nullptr);
    }
}

TEST(AnimNames, MirrorNamesSwapOnlyALowerCaseSidePrefix)
{
    const struct {
        const char* name;
        const char* mirror;
    } cases[] = { { "l_wrist", "r_wrist" }, { "r_x", "l_x" }, { "L_wrist", "L_wrist" },
                  { "wrist", "wrist" },     { "l", "l" },     { "", "" } };
    for (const auto& row : cases) {
        EXPECT_STREQ(MirrorName(row.name).ToChar(), row.mirror) << row.name;
    }
    EXPECT_STREQ(MirrorName(nullptr).ToChar(), "");
}

TEST(AnimNames, NameIdsIgnoreCaseAndAreZeroForNoName)
{
    EXPECT_EQ(HashNameNoCase("l_wrist"), 0xd6f7ec81u);
    EXPECT_EQ(HashNameNoCase("L_WRIST"), 0xd6f7ec81u);
    EXPECT_EQ(HashNameNoCase("r_wrist"), 0xe48e0d7au);
    EXPECT_EQ(HashNameNoCase(""), 0u);
    EXPECT_EQ(HashNameNoCase(nullptr), 0u);
}

TEST(AnimCommon, TruncationIsDefinedForEveryFloat)
{
    const struct {
        float value;
        int32_t expected;
    } cases[] = {
        { 2.9f, 2 },
        { -2.9f, -2 },
        { std::numeric_limits<float>::quiet_NaN(), 0 },
        { 3.0e9f, INT32_MAX },
        { -3.0e9f, INT32_MIN },
        { std::numeric_limits<float>::infinity(), INT32_MAX },
        { -std::numeric_limits<float>::infinity(), INT32_MIN },
    };
    for (const auto& row : cases) {
        EXPECT_EQ(TruncateToInt(row.value), row.expected) << row.value;
    }
}
