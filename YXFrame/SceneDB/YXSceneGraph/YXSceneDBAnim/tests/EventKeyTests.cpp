#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimCommon.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/EventKeys.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/tests/AnimTestSupport.h"

#include "YXFrame/Dranny/Framework/YXClassRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nYXSceneDBAnim;
using namespace nYXSceneDBAnimTest;

namespace {

cJBAutoRefCount<cEventKey> NewKey(float time, int32_t type = 0, const char* text = nullptr)
{
    cJBAutoRefCount<cEventKey> key(new cEventKey());
    key->SetTime(time);
    key->SetType(type);
    key->SetText(text);
    return key;
}

std::string ParameterOf(const cIEventKey& key, const char* name)
{
    cJBString out("stale");
    key.GetParameter(name, out);
    return out.ToChar();
}

tBytes KeyRecord(uint32_t version)
{
    tBytes bytes = Counted("cEventKey");
    PutU32(bytes, kCLSID_cEventKey);
    PutU32(bytes, version);
    PutF32(bytes, 500.0f);
    PutU32(bytes, 7);
    Append(bytes, Counted("sound=step\n"));
    return bytes;
}

} // namespace

TEST(EventKey, ParametersAreReadAndReplacedByNameWithoutRegardToCase)
{
    const auto key = NewKey(0, 0, "speed=2\nobject=cup\n");
    EXPECT_EQ(ParameterOf(*key, "OBJECT"), "cup");
    EXPECT_EQ(ParameterOf(*key, "obj"), "") << "a longer name is not matched by its prefix";
    EXPECT_EQ(ParameterOf(*NewKey(0, 0, "a=1\nb"), "b"), "") << "a line shorter than name= does not match";

    const struct {
        const char* text;
        const char* name;
        const char* value;
        const char* expected;
    } cases[] = {
        { "a=1\nb=2\nc=3", "b", "5", "a=1\nb=5\nc=3" },
        { "a=1\nb=2\nc=3", "b", nullptr, "a=1\nc=3" },
        { "a=1", "d", "4", "a=1\nd=4\n" },
        { "", "d", "4", "\nd=4\n" },
        { "b=1\nB=2\n", "b", "3", "b=3\nb=3\n" },
        { "b=1\nB=2\n", "b", nullptr, "" },
    };
    for (const auto& test : cases) {
        const auto changed = NewKey(0, 0, test.text);
        changed->SetParameter(test.name, test.value);
        EXPECT_STREQ(changed->GetText(), test.expected) << test.text << " / " << test.name;
    }
}

TEST(EventKey, CloneCopiesEveryFieldIntoANewKey)
{
    const auto key = NewKey(12.5f, -1, "x=y\n");
    const cJBAutoRefCount<cIEventKey> copy(key->Clone());
    EXPECT_NE(static_cast<cIEventKey*>(copy), static_cast<cIEventKey*>(key));
    EXPECT_EQ(copy->GetTime(), 12.5f);
    EXPECT_EQ(copy->GetType(), -1);
    EXPECT_STREQ(copy->GetText(), "x=y\n");
}

TEST(EventKey, RecordBytesAndAnyVersionReadAlike)
{
    const auto key = NewKey(500.0f, 7, "sound=step\n");
    tBytes expected;
    PutU32(expected, kCLSID_cEventKey);
    Append(expected, KeyRecord(5));
    ASSERT_EQ(expected.size(), 4u + 38u);
    EXPECT_EQ(WriteBody([&](cIYXPersistWriter& writer) { writer.SetObject(key); }), expected);

    const cJBAutoRefCount<cEventKeyList> list(new cEventKeyList());
    list->AddKey(key);
    tBytes listExpected = Counted("cEventKeyList");
    PutU32(listExpected, kCLSID_cEventKeyList);
    PutU32(listExpected, 1);
    PutU32(listExpected, 1);
    PutU32(listExpected, kCLSID_cEventKey);
    Append(listExpected, KeyRecord(5));
    EXPECT_EQ(WriteBody([&](cIYXPersistWriter& writer) { list->WriteTo(writer); }), listExpected);

    for (const uint32_t version : { 3u, 5u, 9u }) {
        const cJBAutoRefCount<cEventKey> read(new cEventKey());
        EXPECT_TRUE(ReadBody(KeyRecord(version), [&](cIYXPersistReader& reader) { read->ReadFrom(reader); }));
        EXPECT_EQ(read->GetTime(), 500.0f) << version;
        EXPECT_EQ(read->GetType(), 7) << version;
        EXPECT_STREQ(read->GetText(), "sound=step\n") << version;
    }
}

TEST(EventChannel, KeysAreSortedByTimeAndEqualTimesKeepTheirOrder)
{
    const cJBAutoRefCount<cEventChannel> channel(new cEventChannel());
    const float times[] = { 5, 2, 5, 2 };
    std::vector<cJBAutoRefCount<cEventKey>> keys;
    for (const float time : times) {
        keys.push_back(NewKey(time));
        channel->AddKey(keys.back());
    }
    ASSERT_EQ(channel->GetNumKeys(), 4);
    const int expectedOrder[] = { 1, 3, 0, 2 };
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(channel->GetKey(index), static_cast<cIEventKey*>(keys[size_t(expectedOrder[index])])) << index;
    }
    EXPECT_EQ(channel->FindKey(keys[2], 0), 3);
    EXPECT_EQ(channel->FindKey(keys[1], 1), -1);

    // A plain list keeps the order of adding.
    const cJBAutoRefCount<cEventKeyList> list(new cEventKeyList());
    for (const auto& key : keys) {
        list->AddKey(key);
    }
    EXPECT_EQ(list->GetKey(0), static_cast<cIEventKey*>(keys[0]));
    list->RemoveKeysFrom(1);
    EXPECT_EQ(list->GetNumKeys(), 1);
}

TEST(EventChannel, TimeTypeAndParameterSearches)
{
    const cJBAutoRefCount<cEventChannel> channel(new cEventChannel());
    EXPECT_EQ(channel->FindKeyAfterTime(3, 0), 0);
    EXPECT_EQ(channel->FindKeyOfType(1, 5, true), -1);
    channel->AddKey(NewKey(0, 1, "side=Left\nstep=2\n"));
    channel->AddKey(NewKey(10, 2, "step=99999999999\n"));
    channel->AddKey(NewKey(20, 1, "side=right\nstep= -3x\n"));

    EXPECT_EQ(channel->FindKeyAfterTime(10, 0), 2);
    EXPECT_EQ(channel->FindKeyAtOrAfterTime(10, 0), 1);
    EXPECT_EQ(channel->FindKeyAfterTime(25, 0), 3);
    EXPECT_EQ(channel->FindKeyAtOrAfterTime(20, 0), 2);
    EXPECT_EQ(channel->FindKeyAfterTime(-1, 2), 2) << "the search starts at start";

    EXPECT_EQ(channel->FindKeyOfType(1, 1, false), 2);
    EXPECT_EQ(channel->FindKeyOfType(1, 99, true), 2) << "backwards from beyond the end starts at the last key";
    EXPECT_EQ(channel->FindKeyOfType(2, 0, true), -1);
    EXPECT_EQ(channel->FindKeyWithParameter(1, "SIDE", "left", 0, false), 0);
    EXPECT_EQ(channel->FindKeyWithParameter(1, "side", "left", 1, false), -1);
    EXPECT_EQ(channel->FindKeyWithIntParameter(1, "step", -3, 0, false), 2) << "read as atoi reads";
    EXPECT_EQ(channel->FindKeyWithIntParameter(2, "step", INT32_MAX, 0, false), 1) << "clamped, not overflowed";
    EXPECT_EQ(channel->FindKeyWithIntParameter(1, "missing", 0, 2, true), 2) << "a missing parameter reads as 0";
}

TEST(EventChannel, RecordRoundTripsThroughTheKeyListRecord)
{
    const cJBAutoRefCount<cEventChannel> channel(new cEventChannel());
    channel->AddKey(NewKey(30, 3, "a=1\n"));
    channel->AddKey(NewKey(10, 6));
    const tBytes body = WriteBody([&](cIYXPersistWriter& writer) { channel->WriteTo(writer); });
    tBytes head = Counted("cEventChannel");
    PutU32(head, kCLSID_cEventChannel);
    PutU32(head, 1);
    Append(head, Counted("cEventKeyList"));
    ASSERT_GE(body.size(), head.size());
    EXPECT_EQ(tBytes(body.begin(), body.begin() + long(head.size())), head);

    const cJBAutoRefCount<cEventChannel> read(new cEventChannel());
    ReadBody(body, [&](cIYXPersistReader& reader) { read->ReadFrom(reader); });
    ASSERT_EQ(read->GetNumKeys(), 2);
    EXPECT_EQ(read->GetKey(0)->GetTime(), 10.0f);
    EXPECT_STREQ(read->GetKey(1)->GetText(), "a=1\n");
}

TEST(EventChannel, DamagedKeyEntriesAreSkippedAndMarkTheRecord)
{
    // A key entry of type id 0, an entry of a class that is no key, and a
    // count far beyond the data.
    tBytes zeroEntry = Counted("cEventKeyList");
    PutU32(zeroEntry, kCLSID_cEventKeyList);
    PutU32(zeroEntry, 1);
    PutU32(zeroEntry, 2);
    PutU32(zeroEntry, 0);
    PutU32(zeroEntry, kCLSID_cEventKey);
    Append(zeroEntry, KeyRecord(5));

    tBytes foreignEntry = Counted("cEventKeyList");
    PutU32(foreignEntry, kCLSID_cEventKeyList);
    PutU32(foreignEntry, 1);
    PutU32(foreignEntry, 1);
    PutU32(foreignEntry, kCLSID_cEventKeyList);
    Append(foreignEntry, Counted("cEventKeyList"));
    PutU32(foreignEntry, kCLSID_cEventKeyList);
    PutU32(foreignEntry, 1);
    PutU32(foreignEntry, 0);

    tBytes hugeCount = Counted("cEventKeyList");
    PutU32(hugeCount, kCLSID_cEventKeyList);
    PutU32(hugeCount, 1);
    PutU32(hugeCount, 0xFFFFFFFFu);
    PutU32(hugeCount, kCLSID_cEventKey);
    Append(hugeCount, KeyRecord(5));

    const struct {
        const char* name;
        const tBytes& body;
        int32_t keys;
    } cases[] = { { "type id 0", zeroEntry, 1 }, { "not a key", foreignEntry, 0 }, { "huge count", hugeCount, 1 } };
    for (const auto& test : cases) {
        const cJBAutoRefCount<cEventKeyList> list(new cEventKeyList());
        EXPECT_FALSE(ReadBody(test.body, [&](cIYXPersistReader& reader) { list->ReadFrom(reader); })) << test.name;
        EXPECT_EQ(list->GetNumKeys(), test.keys) << test.name;
    }
}
