#include "YXFrame/Math/NumericsStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace nYXNumerics;

namespace {

// Byte buffers behind the stream bases, enough to see what goes on the wire.
class BufferOStream : public cJBOStream
{
public:
    bool Flush() override { return true; }
    bool SetVoid(const void* buffer, uint32_t size) override
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
        mBytes.insert(mBytes.end(), bytes, bytes + size);
        return true;
    }
    bool HasError() const override { return false; }

    std::vector<uint8_t> mBytes;
};

class BufferIStream : public cJBIStream
{
public:
    explicit BufferIStream(std::vector<uint8_t> bytes) : mBytes(std::move(bytes)) {}
    bool Skip(uint32_t count) override
    {
        if (mBytes.size() - mPosition < count)
            return Fail();
        mPosition += count;
        return true;
    }
    bool GetVoid(void* buffer, uint32_t size) override
    {
        if (mBytes.size() - mPosition < size)
            return Fail();
        std::memcpy(buffer, mBytes.data() + mPosition, size);
        mPosition += size;
        return true;
    }
    bool HasError() const override { return mError; }

private:
    bool Fail()
    {
        mError = true;
        return false;
    }

    std::vector<uint8_t> mBytes;
    size_t mPosition = 0;
    bool mError = false;
};

typedef cQuaternion<cTypeTraits<float>> Q;
typedef cSqMatrix<3, cTypeTraits<float>> M3;

float FloatAt(const std::vector<uint8_t>& bytes, size_t index)
{
    const uint32_t bits = static_cast<uint32_t>(bytes[4 * index]) | static_cast<uint32_t>(bytes[4 * index + 1]) << 8
        | static_cast<uint32_t>(bytes[4 * index + 2]) << 16 | static_cast<uint32_t>(bytes[4 * index + 3]) << 24;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

TEST(NumericsStream, QuaternionWritesFourLittleEndianFloatsInOrder)
{
    BufferOStream out;
    out << Q(1.5f, -2.0f, 0.25f, 8.0f);
    ASSERT_EQ(out.mBytes.size(), 16u);
    EXPECT_EQ(FloatAt(out.mBytes, 0), 1.5f);
    EXPECT_EQ(FloatAt(out.mBytes, 1), -2.0f);
    EXPECT_EQ(FloatAt(out.mBytes, 2), 0.25f);
    EXPECT_EQ(FloatAt(out.mBytes, 3), 8.0f);
    // 1.5f is 0x3fc00000, lowest byte first.
    EXPECT_EQ(out.mBytes[0], 0x00);
    EXPECT_EQ(out.mBytes[3], 0x3f);

    BufferIStream in(out.mBytes);
    Q back(kIdentity);
    in >> back;
    EXPECT_FALSE(in.HasError());
    EXPECT_EQ(back.x, 1.5f);
    EXPECT_EQ(back.y, -2.0f);
    EXPECT_EQ(back.z, 0.25f);
    EXPECT_EQ(back.w, 8.0f);
}

TEST(NumericsStream, MatrixGoesRowByRow)
{
    M3 m;
    for (unsigned index = 0; index < 9; ++index)
        m[index] = static_cast<float>(index);
    BufferOStream out;
    out << m;
    ASSERT_EQ(out.mBytes.size(), 36u);
    // Row 0 is elements 0, 3, 6 of the column-by-column storage.
    EXPECT_EQ(FloatAt(out.mBytes, 0), 0.0f);
    EXPECT_EQ(FloatAt(out.mBytes, 1), 3.0f);
    EXPECT_EQ(FloatAt(out.mBytes, 2), 6.0f);
    EXPECT_EQ(FloatAt(out.mBytes, 3), 1.0f);
    EXPECT_EQ(FloatAt(out.mBytes, 8), 8.0f);

    BufferIStream in(out.mBytes);
    M3 back(kZero);
    in >> back;
    EXPECT_EQ(back, m);
}

TEST(NumericsStream, ShortInputLeavesZerosAndTheStreamInError)
{
    BufferOStream out;
    out.SetFloat32(3.0f);
    out.SetFloat32(4.0f);
    BufferIStream in(out.mBytes);
    Q back(9.0f, 9.0f, 9.0f, 9.0f);
    in >> back;
    EXPECT_TRUE(in.HasError());
    EXPECT_EQ(back.x, 3.0f);
    EXPECT_EQ(back.y, 4.0f);
    EXPECT_EQ(back.z, 0.0f);
    EXPECT_EQ(back.w, 0.0f);
}
