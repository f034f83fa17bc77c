#include "YXFrame/Dranny/Base/JBStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

typedef std::vector<uint8_t> tBytes;

// Collects what is written; can be told to fail.
class cByteOStream : public cJBOStream {
public:
    explicit cByteOStream(bool littleEndian = true) : cJBOStream(littleEndian) {}

    bool Flush() override
    {
        ++mFlushes;
        return true;
    }
    bool SetVoid(const void* buffer, uint32_t size) override
    {
        if (mFail) {
            return false;
        }
        const uint8_t* const bytes = static_cast<const uint8_t*>(buffer);
        mBytes.insert(mBytes.end(), bytes, bytes + size);
        return true;
    }
    bool HasError() const override { return mFail; }

    tBytes mBytes;
    bool mFail = false;
    int mFlushes = 0;
};

// Reads from a fixed buffer. A read or skip of more than is left fails,
// transfers nothing and puts the stream in error, as the database's memory
// records do.
class cByteIStream : public cJBIStream {
public:
    explicit cByteIStream(tBytes bytes, bool littleEndian = true)
        : cJBIStream(littleEndian), mBytes(std::move(bytes))
    {
    }

    bool Skip(uint32_t count) override
    {
        if (count > mBytes.size() - mPosition) {
            mError = true;
            return false;
        }
        mPosition += count;
        return true;
    }
    bool GetVoid(void* buffer, uint32_t size) override
    {
        mReads.push_back(size);
        if (size > mBytes.size() - mPosition) {
            mError = true;
            return false;
        }
        std::memcpy(buffer, mBytes.data() + mPosition, size);
        mPosition += size;
        return true;
    }
    bool HasError() const override { return mError; }

    tBytes mBytes;
    size_t mPosition = 0;
    bool mError = false;
    std::vector<uint32_t> mReads;
};

// An output stream whose own typed writes differ from the base encodings.
class cOddOStream : public cByteOStream {
public:
    bool SetUint32(uint32_t) override { return SetVoid("X", 1); }
};

class cSerializableProbe : public cJBUnknown, public cIYXSerializable {
public:
    bool QueryInterface(uint32_t iid, void** out) override { return cJBUnknown::QueryInterface(iid, out); }
    uint32_t AddRef() override { return cJBUnknown::AddRef(); }
    uint32_t Release() override { return cJBUnknown::Release(); }

    bool Write(cIYXOStream& stream) override { return stream.SetUint16(mValue); }
    bool Read(cIYXIStream& stream) override { return stream.GetUint16(mValue); }
    uint32_t GetClassID() override { return 0x5e71a1; }

    uint16_t mValue = 0;
};

// The object's current count, seen through an AddRef and Release pair (the
// object must be held already).
uint32_t CountOf(cIYXUnknown& object)
{
    object.AddRef();
    return object.Release();
}

tBytes Repeat(uint8_t byte, size_t count)
{
    return tBytes(count, byte);
}

tBytes Concat(tBytes head, const tBytes& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

} // namespace

// ---- Integers and floats -------------------------------------------------------------

TEST(JBStream, IntegersFollowTheStreamsByteOrder)
{
    struct {
        bool littleEndian;
        tBytes uint16;
        tBytes uint32;
        tBytes uint64;
    } const orders[] = {
        {true, {0x22, 0x11}, {0x44, 0x33, 0x22, 0x11},
         {0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11}},
        {false, {0x11, 0x22}, {0x11, 0x22, 0x33, 0x44},
         {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}},
    };
    for (const auto& order : orders) {
        cByteOStream out(order.littleEndian);
        EXPECT_TRUE(out.SetUint8(0xAB));
        EXPECT_TRUE(out.SetUint16(0x1122));
        EXPECT_TRUE(out.SetUint32(0x11223344));
        EXPECT_TRUE(out.SetUint64(0x1122334455667788ull));
        const tBytes expected =
            Concat(Concat(Concat({0xAB}, order.uint16), order.uint32), order.uint64);
        EXPECT_EQ(out.mBytes, expected) << "little-endian " << order.littleEndian;

        cByteIStream in(out.mBytes, order.littleEndian);
        uint8_t u8 = 0;
        uint16_t u16 = 0;
        uint32_t u32 = 0;
        uint64_t u64 = 0;
        EXPECT_TRUE(in.GetUint8(u8) && in.GetUint16(u16) && in.GetUint32(u32) && in.GetUint64(u64));
        EXPECT_EQ(u8, 0xAB);
        EXPECT_EQ(u16, 0x1122);
        EXPECT_EQ(u32, 0x11223344u);
        EXPECT_EQ(u64, 0x1122334455667788ull);
    }
}

TEST(JBStream, SignedValuesAreTwosComplement)
{
    cByteOStream out;
    out.SetSint64(-2);
    EXPECT_EQ(out.mBytes, (tBytes{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));

    for (const bool littleEndian : {true, false}) {
        cByteOStream signedOut(littleEndian);
        signedOut.SetSint8(-3);
        signedOut.SetSint16(-300);
        signedOut.SetSint32(-70000);
        signedOut.SetSint64(-5000000000ll);
        cByteIStream in(signedOut.mBytes, littleEndian);
        int8_t s8 = 0;
        int16_t s16 = 0;
        int32_t s32 = 0;
        int64_t s64 = 0;
        EXPECT_TRUE(in.GetSint8(s8) && in.GetSint16(s16) && in.GetSint32(s32) && in.GetSint64(s64));
        EXPECT_EQ(s8, -3);
        EXPECT_EQ(s16, -300);
        EXPECT_EQ(s32, -70000);
        EXPECT_EQ(s64, -5000000000ll);
    }
}

TEST(JBStream, FloatsAreLittleEndianOnEveryStream)
{
    for (const bool littleEndian : {true, false}) {
        cByteOStream out(littleEndian);
        EXPECT_TRUE(out.SetFloat32(1.0f));
        EXPECT_TRUE(out.SetFloat64(-2.5));
        EXPECT_EQ(out.mBytes, (tBytes{0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0x04, 0xC0}));

        cByteIStream in(out.mBytes, littleEndian);
        float single = 0;
        double twice = 0;
        EXPECT_TRUE(in.GetFloat32(single) && in.GetFloat64(twice));
        EXPECT_EQ(single, 1.0f);
        EXPECT_EQ(twice, -2.5);
    }
}

TEST(JBStream, SwitchingTheByteOrderAffectsLaterIntegers)
{
    cByteOStream out;
    EXPECT_TRUE(out.SetLittleEndian(false));
    out.SetUint16(0x0102);
    EXPECT_EQ(out.mBytes, (tBytes{0x01, 0x02}));
}

TEST(JBStream, AFailedReadLeavesTheValueAndReportsFalse)
{
    cByteIStream in({0x01, 0x02});
    uint32_t value = 77;
    EXPECT_FALSE(in.GetUint32(value));
    EXPECT_EQ(value, 77u);
    EXPECT_TRUE(in.HasError());
}

// ---- Strings ------------------------------------------------------------------------

TEST(JBStream, StringCountsAreSevenBitGroups)
{
    struct {
        uint32_t length;
        tBytes count;
    } const counts[] = {
        {0, {0x00}}, {127, {0x7F}}, {128, {0x80, 0x01}}, {200, {0xC8, 0x01}}, {300, {0xAC, 0x02}},
        {16384, {0x80, 0x80, 0x01}},
    };
    for (const auto& count : counts) {
        const std::string text(count.length, 'q');
        cByteOStream out;
        EXPECT_TRUE(out.SetString(text.c_str()));
        EXPECT_EQ(out.mBytes, Concat(count.count, Repeat('q', count.length))) << count.length;

        cByteIStream in(out.mBytes);
        cJBString read("stale");
        EXPECT_TRUE(in.GetYXString(read));
        EXPECT_EQ(std::string(read.Data(), read.Strlen()), text);
        EXPECT_EQ(in.mPosition, in.mBytes.size());
    }
}

TEST(JBStream, YXStringsKeepEmbeddedNulBytes)
{
    const cJBString text("a\0b", 3);
    cByteOStream out;
    EXPECT_TRUE(out.SetYXString(text));
    EXPECT_EQ(out.mBytes, (tBytes{0x03, 'a', 0, 'b'}));

    cByteIStream in(out.mBytes);
    cJBString read;
    EXPECT_TRUE(in.GetYXString(read));
    EXPECT_TRUE(read == text);
}

TEST(JBStream, LongStringsAreReadInChunks)
{
    cByteOStream out;
    out.SetString(std::string(600, 'z').c_str());
    cByteIStream in(out.mBytes);
    cJBString read;
    EXPECT_TRUE(in.GetYXString(read));
    EXPECT_EQ(read.Strlen(), 600u);
    // Two count bytes, then the text in chunks of at most 255.
    EXPECT_EQ(in.mReads, (std::vector<uint32_t>{1, 1, 255, 255, 90}));
}

TEST(JBStream, GetStringTreatsSizeAsTheBufferCapacity)
{
    cByteOStream out;
    out.SetString("0123456789");
    out.SetUint8(0x5A);

    struct {
        uint32_t size;
        const char* stored;
    } const sizes[] = {{4, "012"}, {10, "012345678"}, {11, "0123456789"}, {1, ""}};
    for (const auto& size : sizes) {
        cByteIStream in(out.mBytes);
        char buffer[16];
        std::memset(buffer, '#', sizeof(buffer));
        EXPECT_TRUE(in.GetString(buffer, size.size));
        EXPECT_STREQ(buffer, size.stored);
        // Nothing is written past the capacity.
        EXPECT_EQ(buffer[size.size], '#') << size.size;
        // The rest of the string was skipped: the next read follows it.
        uint8_t next = 0;
        EXPECT_TRUE(in.GetUint8(next));
        EXPECT_EQ(next, 0x5A);
    }

    cByteIStream in(out.mBytes);
    EXPECT_TRUE(in.GetString(nullptr, 0));
    uint8_t next = 0;
    EXPECT_TRUE(in.GetUint8(next));
    EXPECT_EQ(next, 0x5A);
}

TEST(JBStream, EmptyStringsWriteOneByte)
{
    cByteOStream out;
    EXPECT_TRUE(out.SetString(""));
    EXPECT_TRUE(out.SetYXString(cJBString()));
    EXPECT_EQ(out.mBytes, (tBytes{0x00, 0x00}));

    cByteIStream in(out.mBytes);
    char buffer[4] = "xyz";
    EXPECT_TRUE(in.GetString(buffer, sizeof(buffer)));
    EXPECT_STREQ(buffer, "");
}

TEST(JBStream, AStringLongerThanTheDataLeftFailsWithoutReadingPastTheEnd)
{
    const tBytes shortData = {0x0A, 'a', 'b', 'c', 'd'};
    cByteIStream forString(shortData);
    cJBString read;
    EXPECT_FALSE(forString.GetYXString(read));
    EXPECT_TRUE(forString.HasError());

    cByteIStream forBuffer(shortData);
    char buffer[32];
    EXPECT_FALSE(forBuffer.GetString(buffer, sizeof(buffer)));
    EXPECT_STREQ(buffer, "");
    EXPECT_TRUE(forBuffer.HasError());

    // The largest count a writer makes, on four bytes of data: the failure
    // comes from the first chunk, never from an allocation of the count.
    cByteIStream huge({0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'a', 'b', 'c', 'd'});
    EXPECT_FALSE(huge.GetYXString(read));
    EXPECT_EQ(read.Strlen(), 0u);
}

TEST(JBStream, DamagedCountsAreRefused)
{
    const tBytes damaged[] = {
        {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, // six count bytes
        {0x80, 0x80, 0x80, 0x80, 0x10},       // wider than 32 bits
        {0x80, 0x80},                         // the data ends inside the count
    };
    for (const tBytes& bytes : damaged) {
        cByteIStream forString(bytes);
        cJBString read("stale");
        EXPECT_FALSE(forString.GetYXString(read));
        EXPECT_EQ(read.Strlen(), 0u);
        // The reading stopped inside the count.
        EXPECT_LE(forString.mReads.size(), 5u);

        cByteIStream forBuffer(bytes);
        char buffer[8] = "stale";
        EXPECT_FALSE(forBuffer.GetString(buffer, sizeof(buffer)));
        EXPECT_STREQ(buffer, "");
    }
}

// ---- Objects, user data and counting ----------------------------------------------------

TEST(JBStream, SerializableObjectsWriteAndReadThemselves)
{
    cSerializableProbe written;
    written.mValue = 0xBEEF;
    cByteOStream out;
    EXPECT_TRUE(out.SetSerializable(written));
    EXPECT_EQ(out.mBytes, (tBytes{0xEF, 0xBE}));

    cSerializableProbe read;
    cByteIStream in(out.mBytes);
    EXPECT_TRUE(in.GetSerializable(read));
    EXPECT_EQ(read.mValue, 0xBEEF);
    EXPECT_FALSE(in.GetSerializable(read));
}

TEST(JBStream, UserDataHoldsOneReference)
{
    cJBAutoRefCount<cJBUnknown> first(new cJBUnknown);
    cJBAutoRefCount<cJBUnknown> second(new cJBUnknown);
    {
        cByteOStream out;
        EXPECT_EQ(out.GetUserData(), nullptr);
        out.SetUserData(first);
        out.SetUserData(first);
        EXPECT_EQ(first->RefCount(), 2u);
        EXPECT_EQ(out.GetUserData(), static_cast<cIYXUnknown*>(first));
        EXPECT_EQ(first->RefCount(), 2u);

        cByteIStream in({});
        in.SetUserData(second);
        out.SetUserData(second);
        EXPECT_EQ(first->RefCount(), 1u);
        EXPECT_EQ(second->RefCount(), 3u);
    }
    EXPECT_EQ(second->RefCount(), 1u);
}

TEST(JBStream, StreamsAnswerTheirInterfacesAndCountReferences)
{
    cByteOStream* const out = new cByteOStream;
    void* answer = nullptr;
    ASSERT_TRUE(out->QueryInterface(kIID_cIYXOStream, &answer));
    EXPECT_EQ(answer, static_cast<cIYXOStream*>(out));
    EXPECT_FALSE(out->QueryInterface(kIID_cIYXIStream, &answer));
    EXPECT_TRUE(out->IsValid());
    EXPECT_EQ(out->Release(), 0u);

    cByteIStream* const in = new cByteIStream({});
    ASSERT_TRUE(in->QueryInterface(kIID_cIYXIStream, &answer));
    ASSERT_TRUE(in->QueryInterface(kIID_cIYXUnknown, &answer));
    EXPECT_FALSE(in->QueryInterface(kIID_cIYXOStream, &answer));
    EXPECT_EQ(in->Release(), 1u);
    EXPECT_EQ(in->Release(), 0u);
}

// ---- Null streams ----------------------------------------------------------------------

TEST(JBNullStreams, EveryWriteSucceedsAndEveryReadFails)
{
    cJBNullOStream out;
    EXPECT_TRUE(out.SetUint8(1) && out.SetUint32(2) && out.SetFloat64(3.0) &&
                out.SetString("text") && out.SetYXString(cJBString("x")) && out.Flush());
    EXPECT_FALSE(out.HasError());

    cJBNullIStream in;
    EXPECT_FALSE(in.HasError());
    uint8_t u8 = 0;
    EXPECT_FALSE(in.GetUint8(u8));
    EXPECT_TRUE(in.HasError());

    cJBNullIStream other;
    int64_t s64 = 0;
    float single = 0;
    cJBString text;
    char buffer[4];
    EXPECT_FALSE(other.GetSint64(s64));
    EXPECT_FALSE(other.GetFloat32(single));
    EXPECT_FALSE(other.GetYXString(text));
    EXPECT_FALSE(other.GetString(buffer, sizeof(buffer)));
    EXPECT_FALSE(other.Skip(1));
    EXPECT_TRUE(other.HasError());
}

TEST(JBNullStreams, NullOutputIsBigEndianForIntegers)
{
    // The null output stream is built with the little-endian flag off; a
    // stream that records what it is given shows the order.
    class cRecordingNull : public cJBNullOStream {
    public:
        bool SetVoid(const void* buffer, uint32_t size) override
        {
            const uint8_t* const bytes = static_cast<const uint8_t*>(buffer);
            mBytes.assign(bytes, bytes + size);
            return true;
        }
        tBytes mBytes;
    } out;
    out.SetUint16(0x0102);
    EXPECT_EQ(out.mBytes, (tBytes{0x01, 0x02}));
}

// ---- String-behaviour adaptors ------------------------------------------------------

TEST(JBStreamAdaptors, OutputAdaptorUsesTheBaseEncodings)
{
    cOddOStream* const target = new cOddOStream;
    cJBAutoRefCount<cIYXOStream> held(target);
    {
        cOStreamStringBehaviourAdaptor adaptor(target);
        EXPECT_EQ(CountOf(*target), 2u);
        EXPECT_TRUE(adaptor.SetUint32(0x11223344));
        EXPECT_TRUE(adaptor.SetString("ab"));
        EXPECT_TRUE(adaptor.Flush());
        EXPECT_FALSE(adaptor.HasError());
        target->mFail = true;
        EXPECT_FALSE(adaptor.SetUint8(1));
        EXPECT_TRUE(adaptor.HasError());
    }
    EXPECT_EQ(CountOf(*target), 1u);
    EXPECT_EQ(target->mBytes, (tBytes{0x44, 0x33, 0x22, 0x11, 0x02, 'a', 'b'}));
    EXPECT_EQ(target->mFlushes, 1);
}

TEST(JBStreamAdaptors, InputAdaptorReadsThroughTheWrappedStream)
{
    cByteIStream* const source = new cByteIStream({0x02, 'h', 'i', 0x01, 0x02, 0x03});
    cJBAutoRefCount<cIYXIStream> held(source);
    cIStreamStringBehaviourAdaptor adaptor(source);
    cJBString text;
    EXPECT_TRUE(adaptor.GetYXString(text));
    EXPECT_TRUE(text.IsEqual("hi", true));
    EXPECT_TRUE(adaptor.Skip(1));
    uint16_t value = 0;
    EXPECT_TRUE(adaptor.GetUint16(value));
    EXPECT_EQ(value, 0x0302);
    uint8_t beyond = 0;
    EXPECT_FALSE(adaptor.GetUint8(beyond));
    EXPECT_TRUE(adaptor.HasError());
}

TEST(JBStreamAdaptors, InputAdaptorPassesTheSerialRecordRequestOn)
{
    constexpr uint32_t kSerialRecordInterface = 0xc56b8f08;
    class cRecord : public cByteIStream {
    public:
        cRecord() : cByteIStream({}) {}
        bool QueryInterface(uint32_t iid, void** out) override
        {
            if (iid == kSerialRecordInterface) {
                ++mAnswered;
                *out = this;
                AddRef();
                return true;
            }
            return cByteIStream::QueryInterface(iid, out);
        }
        int mAnswered = 0;
    };
    cRecord* const record = new cRecord;
    cJBAutoRefCount<cIYXIStream> held(record);
    cIStreamStringBehaviourAdaptor adaptor(record);

    void* out = nullptr;
    ASSERT_TRUE(adaptor.QueryInterface(kSerialRecordInterface, &out));
    EXPECT_EQ(out, static_cast<void*>(record));
    EXPECT_EQ(record->mAnswered, 1);
    record->Release();

    ASSERT_TRUE(adaptor.QueryInterface(kIID_cIYXIStream, &out));
    EXPECT_EQ(out, static_cast<cIYXIStream*>(&adaptor));
    EXPECT_EQ(record->mAnswered, 1);
}

TEST(JBStreamAdaptors, WithoutAWrappedStreamEveryTransferFails)
{
    cOStreamStringBehaviourAdaptor out(nullptr);
    EXPECT_FALSE(out.SetUint8(1));
    EXPECT_FALSE(out.Flush());
    EXPECT_TRUE(out.HasError());

    cIStreamStringBehaviourAdaptor in(nullptr);
    uint8_t value = 0;
    EXPECT_FALSE(in.GetUint8(value));
    EXPECT_FALSE(in.Skip(1));
    EXPECT_TRUE(in.HasError());
    void* answer = nullptr;
    EXPECT_FALSE(in.QueryInterface(0xc56b8f08, &answer));
}
