#include "YXFrame/Persist/YXSerializableStream.h"

#include "PersistTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using nPersistTest::cBufferRecord;
using nPersistTest::tBytes;

namespace {

tBytes Contents(cJBSerializableStream& stream)
{
    const uint8_t* const data = stream.GetBuffer();
    return data ? tBytes(data, data + stream.GetLength()) : tBytes();
}

} // namespace

TEST(SerializableStream, BigEndianStreamWritesMostSignificantFirstAndKeepsItsOrder)
{
    cJBSerializableStream stream(false);
    stream.SetUint32(1);
    EXPECT_TRUE(stream.SetLittleEndian(true));
    stream.SetUint16(2);
    EXPECT_EQ((tBytes{0, 0, 0, 1, 0, 2}), Contents(stream));

    uint32_t word = 0;
    ASSERT_TRUE(stream.GetUint32(word));
    EXPECT_EQ(1u, word);
}

TEST(SerializableStream, WritesGrowTheBufferByTheCountAndSlack)
{
    cJBSerializableStream stream;
    const std::vector<uint8_t> bytes(128, 0xab);
    ASSERT_TRUE(stream.Write(bytes.data(), 10));
    EXPECT_EQ(138u, stream.GetCapacity());
    EXPECT_EQ(10u, stream.GetLength());
    // 128 is not less than the 128 bytes free: the buffer is replaced.
    ASSERT_TRUE(stream.Write(bytes.data(), 128));
    EXPECT_EQ(394u, stream.GetCapacity());
    EXPECT_EQ(138u, stream.GetLength());

    ASSERT_TRUE(stream.Write(nullptr, 5));
    ASSERT_TRUE(stream.Write(bytes.data(), 0));
    EXPECT_EQ(138u, stream.GetLength());
}

TEST(SerializableStream, ShortReadFailsWithoutMovingAndTheNextGoodReadClearsTheError)
{
    cJBSerializableStream stream;
    const uint8_t bytes[3] = {1, 2, 3};
    stream.Write(bytes, 3);
    uint8_t out[4] = {9, 9, 9, 9};
    EXPECT_FALSE(stream.Read(out, 4));
    EXPECT_TRUE(stream.GetError());
    EXPECT_EQ(9, out[0]);
    EXPECT_EQ(0u, stream.GetReadPosition());

    EXPECT_TRUE(stream.Read(out, 3));
    EXPECT_FALSE(stream.GetError());
    EXPECT_EQ((tBytes{1, 2, 3}), tBytes(out, out + 3));

    EXPECT_FALSE(stream.Skip(1));
    EXPECT_TRUE(stream.HasError());
}

TEST(SerializableStream, SavedBlockLoadsIntoAnotherStream)
{
    cJBSerializableStream source;
    source.SetString("hello");
    cJBSerializableStream carrier;
    ASSERT_TRUE(source.SaveTo(carrier));

    cJBSerializableStream target;
    ASSERT_TRUE(target.LoadFrom(carrier));
    EXPECT_EQ(Contents(source), Contents(target));
    char text[16] = {};
    ASSERT_TRUE(target.GetString(text, sizeof(text)));
    EXPECT_STREQ("hello", text);
}

TEST(SerializableStream, EmptyStreamSavesOnlyAZeroCount)
{
    cJBSerializableStream empty;
    cJBSerializableStream carrier;
    empty.SaveTo(carrier);
    EXPECT_EQ((tBytes{0, 0, 0, 0}), Contents(carrier));

    cJBSerializableStream target;
    ASSERT_TRUE(target.LoadFrom(carrier));
    EXPECT_EQ(0u, target.GetLength());
}

TEST(SerializableStream, LoadedCountBeyondTheBytesLeftIsRefused)
{
    // A count of 0xFFFFFFF0 with four bytes behind it, once from another
    // stream (read in pieces) and once from a record (checked up front).
    cJBSerializableStream carrier;
    carrier.SetUint32(0xfffffff0u);
    carrier.SetUint32(7);

    cJBSerializableStream target;
    const uint8_t kept[2] = {5, 6};
    target.Write(kept, 2);
    EXPECT_FALSE(target.LoadFrom(carrier));
    EXPECT_EQ((tBytes{5, 6}), Contents(target));

    cBufferRecord* const record = cBufferRecord::Make(tBytes{0xf0, 0xff, 0xff, 0xff, 7, 0, 0, 0});
    EXPECT_FALSE(target.LoadFrom(*static_cast<cIYXIStream*>(record)));
    EXPECT_EQ((tBytes{5, 6}), Contents(target));
    for (const uint32_t size : record->mReadSizes) {
        EXPECT_LE(size, 8u);
    }
    record->Release();
}

TEST(SerializableStream, ReadPositionPastAShorterLoadedBlockReadsNothing)
{
    cJBSerializableStream target;
    target.SetUint32(1);
    target.SetUint32(2);
    uint32_t word = 0;
    ASSERT_TRUE(target.GetUint32(word));
    ASSERT_TRUE(target.GetUint32(word));

    cJBSerializableStream carrier;
    carrier.SetUint32(2);
    carrier.SetUint16(0x0403);
    ASSERT_TRUE(target.LoadFrom(carrier));
    EXPECT_EQ(2u, target.GetLength());
    uint8_t byte = 0;
    EXPECT_FALSE(target.GetUint8(byte));
}

TEST(SerializableStream, InterfacesShareOneCount)
{
    cJBSerializableStream* const stream = new cJBSerializableStream();
    stream->AddRef();
    void* face = nullptr;
    ASSERT_TRUE(stream->QueryInterface(kIID_cIYXSerializableStream, &face));
    EXPECT_EQ(static_cast<cIYXSerializableStream*>(stream), face);
    ASSERT_TRUE(stream->QueryInterface(kIID_cIYXSerializable, &face));
    ASSERT_TRUE(stream->QueryInterface(kIID_cIYXIStream, &face));
    EXPECT_EQ(static_cast<cIYXIStream*>(stream), face);
    ASSERT_TRUE(stream->QueryInterface(kIID_cIYXOStream, &face));
    EXPECT_EQ(6u, stream->AddRef());
    EXPECT_EQ(0u, static_cast<cIYXSerializableStream*>(stream)->GetClassID());
    for (int release = 0; release < 5; ++release) {
        static_cast<cIYXIStream*>(stream)->Release();
    }
    EXPECT_EQ(0u, stream->Release());

    cJBSerializableStream cleared;
    cleared.SetUint32(3);
    EXPECT_TRUE(cleared.Clear());
    EXPECT_EQ(nullptr, cleared.GetBuffer());
    EXPECT_EQ(0u, cleared.GetCapacity());
}
