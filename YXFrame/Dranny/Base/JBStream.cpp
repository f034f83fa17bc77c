#include "YXFrame/Dranny/Base/JBStream.h"

#include <algorithm>
#include <cstring>

namespace {

// A database record's serial-read interface: the input adaptor hands requests
// for it on to the stream it wraps, so readers of records still find it.
constexpr uint32_t kSerialRecordInterface = 0xc56b8f08;

// A 32-bit count takes at most five 7-bit groups.
constexpr int kMaxCountBytes = 5;
// The fifth group may only carry the count's top four bits.
constexpr uint8_t kFifthGroupOverflow = 0x70;

constexpr uint32_t kStringChunk = 255;

// The value's bytes, least significant first when littleEndian is true and
// most significant first otherwise.
template <class tUnsigned>
void EncodeInteger(tUnsigned value, bool littleEndian, uint8_t* bytes)
{
    const size_t width = sizeof(tUnsigned);
    for (size_t index = 0; index < width; ++index) {
        const uint8_t byte = static_cast<uint8_t>(value >> (8 * index));
        bytes[littleEndian ? index : width - 1 - index] = byte;
    }
}

template <class tUnsigned>
tUnsigned DecodeInteger(const uint8_t* bytes, bool littleEndian)
{
    const size_t width = sizeof(tUnsigned);
    tUnsigned value = 0;
    for (size_t index = 0; index < width; ++index) {
        const uint8_t byte = bytes[littleEndian ? index : width - 1 - index];
        value = static_cast<tUnsigned>(value | (static_cast<tUnsigned>(byte) << (8 * index)));
    }
    return value;
}

template <class tUnsigned>
bool WriteInteger(cIYXOStream& stream, tUnsigned value, bool littleEndian)
{
    uint8_t bytes[sizeof(tUnsigned)];
    EncodeInteger(value, littleEndian, bytes);
    return stream.SetVoid(bytes, sizeof(bytes));
}

// The destination changes only when the read succeeded.
template <class tUnsigned, class tValue>
bool ReadInteger(cIYXIStream& stream, tValue& value, bool littleEndian)
{
    static_assert(sizeof(tUnsigned) == sizeof(tValue), "same width");
    uint8_t bytes[sizeof(tUnsigned)];
    if (!stream.GetVoid(bytes, sizeof(bytes))) {
        return false;
    }
    value = static_cast<tValue>(DecodeInteger<tUnsigned>(bytes, littleEndian));
    return true;
}

template <class tUnsigned, class tFloat>
tUnsigned FloatBits(tFloat value)
{
    static_assert(sizeof(tUnsigned) == sizeof(tFloat), "same width");
    tUnsigned bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

template <class tFloat, class tUnsigned>
tFloat BitsFloat(tUnsigned bits)
{
    tFloat value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

} // namespace

// ---- cJBOStream ----------------------------------------------------------------

cJBOStream::cJBOStream() = default;

cJBOStream::cJBOStream(bool littleEndian) : mLittleEndian(littleEndian) {}

cJBOStream::~cJBOStream() = default;

bool cJBOStream::SetSint8(int8_t value)
{
    return SetUint8(static_cast<uint8_t>(value));
}

bool cJBOStream::SetUint8(uint8_t value)
{
    return SetVoid(&value, 1);
}

bool cJBOStream::SetSint16(int16_t value)
{
    return SetUint16(static_cast<uint16_t>(value));
}

bool cJBOStream::SetUint16(uint16_t value)
{
    return WriteInteger(*this, value, mLittleEndian);
}

bool cJBOStream::SetSint32(int32_t value)
{
    return SetUint32(static_cast<uint32_t>(value));
}

bool cJBOStream::SetUint32(uint32_t value)
{
    return WriteInteger(*this, value, mLittleEndian);
}

bool cJBOStream::SetSint64(int64_t value)
{
    return SetUint64(static_cast<uint64_t>(value));
}

bool cJBOStream::SetUint64(uint64_t value)
{
    return WriteInteger(*this, value, mLittleEndian);
}

bool cJBOStream::SetFloat32(float value)
{
    // Floats are little-endian whatever the stream's byte order.
    return WriteInteger(*this, FloatBits<uint32_t>(value), true);
}

bool cJBOStream::SetFloat64(double value)
{
    return WriteInteger(*this, FloatBits<uint64_t>(value), true);
}

bool cJBOStream::SetCountedBytes(const char* bytes, uint32_t count)
{
    uint32_t rest = count;
    while (rest >= 0x80) {
        SetUint8(static_cast<uint8_t>((rest & 0x7F) | 0x80));
        rest >>= 7;
    }
    SetUint8(static_cast<uint8_t>(rest));
    if (count == 0) {
        return true;
    }
    return SetVoid(bytes, count);
}

bool cJBOStream::SetString(const char* text)
{
    if (!text) {
        return SetCountedBytes("", 0);
    }
    return SetCountedBytes(text, static_cast<uint32_t>(std::strlen(text)));
}

bool cJBOStream::SetYXString(const cIYXString& text)
{
    return SetCountedBytes(text.ToChar(), text.Strlen());
}

bool cJBOStream::SetSerializable(cIYXSerializable& object)
{
    return object.Write(*this);
}

bool cJBOStream::SetUserData(cIYXUnknown* userData)
{
    mUserData = userData;
    return true;
}

cIYXUnknown* cJBOStream::GetUserData() const
{
    return mUserData;
}

bool cJBOStream::SetLittleEndian(bool littleEndian)
{
    mLittleEndian = littleEndian;
    return true;
}

bool cJBOStream::IsValid() const
{
    return true;
}

// ---- cJBIStream ----------------------------------------------------------------

cJBIStream::cJBIStream() = default;

cJBIStream::cJBIStream(bool littleEndian) : mLittleEndian(littleEndian) {}

cJBIStream::~cJBIStream() = default;

bool cJBIStream::GetSint8(int8_t& value)
{
    return ReadInteger<uint8_t>(*this, value, mLittleEndian);
}

bool cJBIStream::GetUint8(uint8_t& value)
{
    return GetVoid(&value, 1);
}

bool cJBIStream::GetSint16(int16_t& value)
{
    return ReadInteger<uint16_t>(*this, value, mLittleEndian);
}

bool cJBIStream::GetUint16(uint16_t& value)
{
    return ReadInteger<uint16_t>(*this, value, mLittleEndian);
}

bool cJBIStream::GetSint32(int32_t& value)
{
    return ReadInteger<uint32_t>(*this, value, mLittleEndian);
}

bool cJBIStream::GetUint32(uint32_t& value)
{
    return ReadInteger<uint32_t>(*this, value, mLittleEndian);
}

bool cJBIStream::GetSint64(int64_t& value)
{
    return ReadInteger<uint64_t>(*this, value, mLittleEndian);
}

bool cJBIStream::GetUint64(uint64_t& value)
{
    return ReadInteger<uint64_t>(*this, value, mLittleEndian);
}

bool cJBIStream::GetFloat32(float& value)
{
    uint32_t bits = 0;
    if (!ReadInteger<uint32_t>(*this, bits, true)) {
        return false;
    }
    value = BitsFloat<float>(bits);
    return true;
}

bool cJBIStream::GetFloat64(double& value)
{
    uint64_t bits = 0;
    if (!ReadInteger<uint64_t>(*this, bits, true)) {
        return false;
    }
    value = BitsFloat<double>(bits);
    return true;
}

bool cJBIStream::GetCount(uint32_t& count)
{
    count = 0;
    for (int index = 0; index < kMaxCountBytes; ++index) {
        uint8_t byte = 0;
        if (!GetUint8(byte)) {
            return false;
        }
        if (index == kMaxCountBytes - 1 && (byte & (0x80 | kFifthGroupOverflow)) != 0) {
            // No writer makes a count wider than 32 bits or longer than five
            // bytes: the data is damaged.
            return false;
        }
        count |= static_cast<uint32_t>(byte & 0x7F) << (7 * index);
        if ((byte & 0x80) == 0) {
            return true;
        }
    }
    return false;
}

bool cJBIStream::GetString(char* buffer, uint32_t size)
{
    // size is the buffer's capacity, terminator included: callers pass
    // sizeof(buffer), so at most size - 1 bytes of text are stored.
    const uint32_t capacity = buffer ? size : 0;
    if (capacity > 0) {
        buffer[0] = 0;
    }

    uint32_t count = 0;
    if (!GetCount(count)) {
        return false;
    }
    if (HasError() || count == 0) {
        return !HasError();
    }

    const uint32_t stored = std::min(count, capacity > 0 ? capacity - 1 : 0);
    if (stored > 0) {
        if (!GetVoid(buffer, stored)) {
            buffer[0] = 0;
            return false;
        }
        buffer[stored] = 0;
    }
    // The rest of a string too long for the buffer is skipped, so the next
    // read starts after the string.
    if (!HasError() && count > stored && !Skip(count - stored)) {
        return false;
    }
    return !HasError();
}

bool cJBIStream::GetYXString(cIYXString& text)
{
    text.FromChar("");
    uint32_t count = 0;
    if (!GetCount(count)) {
        return false;
    }
    // Read in small chunks: the text grows only by bytes that really arrived,
    // so a damaged count can never cause a large allocation.
    char chunk[kStringChunk + 1];
    while (count > 0 && !HasError()) {
        const uint32_t taken = std::min(count, kStringChunk);
        if (!GetVoid(chunk, taken)) {
            return false;
        }
        chunk[taken] = 0;
        text.Append(chunk, taken);
        count -= taken;
    }
    return !HasError();
}

bool cJBIStream::GetSerializable(cIYXSerializable& object)
{
    return object.Read(*this);
}

bool cJBIStream::SetUserData(cIYXUnknown* userData)
{
    mUserData = userData;
    return true;
}

cIYXUnknown* cJBIStream::GetUserData() const
{
    return mUserData;
}

bool cJBIStream::SetLittleEndian(bool littleEndian)
{
    mLittleEndian = littleEndian;
    return true;
}

bool cJBIStream::IsValid() const
{
    return true;
}

// ---- Null streams --------------------------------------------------------------

cJBNullOStream::cJBNullOStream() : cJBOStream(false) {}

bool cJBNullOStream::Flush()
{
    return true;
}

bool cJBNullOStream::SetVoid(const void*, uint32_t)
{
    return true;
}

bool cJBNullOStream::HasError() const
{
    return false;
}

cJBNullIStream::cJBNullIStream() : cJBIStream(false) {}

bool cJBNullIStream::Skip(uint32_t)
{
    mError = true;
    return false;
}

bool cJBNullIStream::GetVoid(void*, uint32_t)
{
    mError = true;
    return false;
}

bool cJBNullIStream::HasError() const
{
    return mError;
}

// ---- String-behaviour adaptors ---------------------------------------------------

cOStreamStringBehaviourAdaptor::cOStreamStringBehaviourAdaptor(cIYXOStream* stream)
    : mStream(stream)
{
}

bool cOStreamStringBehaviourAdaptor::Flush()
{
    return mStream && mStream->Flush();
}

bool cOStreamStringBehaviourAdaptor::SetVoid(const void* buffer, uint32_t size)
{
    return mStream && mStream->SetVoid(buffer, size);
}

bool cOStreamStringBehaviourAdaptor::HasError() const
{
    return !mStream || mStream->HasError();
}

cIStreamStringBehaviourAdaptor::cIStreamStringBehaviourAdaptor(cIYXIStream* stream)
    : mStream(stream)
{
}

bool cIStreamStringBehaviourAdaptor::QueryOtherInterface(uint32_t iid, void** out)
{
    return iid == kSerialRecordInterface && mStream && mStream->QueryInterface(iid, out);
}

bool cIStreamStringBehaviourAdaptor::Skip(uint32_t count)
{
    return mStream && mStream->Skip(count);
}

bool cIStreamStringBehaviourAdaptor::GetVoid(void* buffer, uint32_t size)
{
    return mStream && mStream->GetVoid(buffer, size);
}

bool cIStreamStringBehaviourAdaptor::HasError() const
{
    return !mStream || mStream->HasError();
}
