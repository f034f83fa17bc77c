#include "YXFrame/Persist/YXSerializableStream.h"

#include "YXFrame/Dranny/Base/YXPersistDBSerialRecord.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Extra room taken on each reallocation so that runs of small writes do not
// reallocate every time.
constexpr uint32_t kGrowthSlack = 128;

// Blocks loaded from a stream whose size is unknown arrive in pieces of this
// size, so that a damaged length costs no more memory than the bytes that
// really arrive.
constexpr uint32_t kLoadChunk = 64 * 1024;

} // namespace

cJBSerializableStream::cJBSerializableStream(bool littleEndian)
{
    SetLittleEndian(littleEndian);
}

cJBSerializableStream::~cJBSerializableStream()
{
    delete[] mBuffer;
}

void cJBSerializableStream::Reallocate(uint32_t newCapacity)
{
    uint8_t* const buffer = new uint8_t[newCapacity]();
    if (mBuffer) {
        std::memcpy(buffer, mBuffer, mLength);
        delete[] mBuffer;
    }
    mBuffer = buffer;
    mCapacity = newCapacity;
}

uint8_t* cJBSerializableStream::Extend(uint32_t count)
{
    if (count >= mCapacity - mLength) {
        const uint64_t grown = uint64_t(mCapacity) + count + kGrowthSlack;
        if (grown > UINT32_MAX) {
            // The length is a 32-bit field: data beyond it cannot be held.
            mError = true;
            return nullptr;
        }
        Reallocate(static_cast<uint32_t>(grown));
    }
    uint8_t* const start = mBuffer + mLength;
    mLength += count;
    return start;
}

void cJBSerializableStream::Reserve(uint32_t capacity)
{
    if (capacity > mCapacity) {
        Reallocate(capacity);
    }
}

void cJBSerializableStream::SetLength(uint32_t length)
{
    mLength = length <= mCapacity ? length : mCapacity;
}

bool cJBSerializableStream::Write(const void* bytes, uint32_t count)
{
    if (!bytes || count == 0) {
        return !mError;
    }
    uint8_t* const start = Extend(count);
    if (!start) {
        return false;
    }
    std::memcpy(start, bytes, count);
    return !mError;
}

uint32_t cJBSerializableStream::Remaining() const
{
    // LoadFrom keeps the read position, so a shorter block can leave it past
    // the end: nothing is left to read then.
    return mReadPosition < mLength ? mLength - mReadPosition : 0;
}

bool cJBSerializableStream::Read(void* destination, uint32_t count)
{
    if (Remaining() < count) {
        mError = true;
        return false;
    }
    if (count > 0) {
        std::memcpy(destination, mBuffer + mReadPosition, count);
    }
    mReadPosition += count;
    mError = false;
    return true;
}

bool cJBSerializableStream::Skip(uint32_t count)
{
    if (Remaining() < count) {
        mError = true;
        return false;
    }
    mReadPosition += count;
    mError = false;
    return true;
}

bool cJBSerializableStream::Flush()
{
    return true;
}

bool cJBSerializableStream::SetVoid(const void* buffer, uint32_t size)
{
    return Write(buffer, size);
}

bool cJBSerializableStream::GetVoid(void* buffer, uint32_t size)
{
    return Read(buffer, size);
}

bool cJBSerializableStream::HasError() const
{
    return mError;
}

bool cJBSerializableStream::SetUserData(cIYXUnknown* userData)
{
    return cJBOStream::SetUserData(userData);
}

cIYXUnknown* cJBSerializableStream::GetUserData() const
{
    return cJBOStream::GetUserData();
}

bool cJBSerializableStream::IsValid() const
{
    return true;
}

void cJBSerializableStream::SetError(bool error)
{
    mError = error;
}

bool cJBSerializableStream::Write(cIYXOStream& stream)
{
    return SaveTo(stream);
}

bool cJBSerializableStream::Read(cIYXIStream& stream)
{
    return LoadFrom(stream);
}

uint32_t cJBSerializableStream::GetClassID()
{
    return 0;
}

bool cJBSerializableStream::SaveTo(cIYXOStream& stream)
{
    if (mBuffer && mLength > 0) {
        stream.SetUint32(mLength);
        stream.SetVoid(mBuffer, mLength);
    } else {
        stream.SetUint32(0);
    }
    return true;
}

bool cJBSerializableStream::LoadFrom(cIYXIStream& stream)
{
    uint32_t count = 0;
    if (!stream.GetUint32(count)) {
        return false;
    }
    // The count comes from the data: it is trusted only as far as the bytes
    // that are there. A record tells how many are left; any other stream is
    // read in pieces and the block taken only once all of it arrived. A
    // block that falls short leaves this stream as it was.
    void* face = nullptr;
    if (stream.QueryInterface(kIID_cIYXPersistDBSerialRecord, &face)) {
        auto* const record = static_cast<cIYXPersistDBSerialRecord*>(face);
        const uint32_t size = record->GetSize();
        const uint32_t position = record->GetPosition();
        record->Release();
        if (position > size || count > size - position) {
            return false;
        }
    }
    std::vector<uint8_t> block;
    while (block.size() < count) {
        const uint32_t taken = std::min<uint32_t>(kLoadChunk, count - static_cast<uint32_t>(block.size()));
        const size_t start = block.size();
        block.resize(start + taken);
        if (!stream.GetVoid(block.data() + start, taken)) {
            return false;
        }
    }
    if (mCapacity < count) {
        Reallocate(count);
    }
    if (count > 0) {
        std::memcpy(mBuffer, block.data(), count);
    }
    mLength = count;
    return true;
}

cIYXOStream* cJBSerializableStream::GetOStream()
{
    return static_cast<cIYXOStream*>(this);
}

cIYXIStream* cJBSerializableStream::GetIStream()
{
    return static_cast<cIYXIStream*>(this);
}

bool cJBSerializableStream::SetLittleEndian(bool littleEndian)
{
    if (!mBuffer) {
        cJBOStream::SetLittleEndian(littleEndian);
        cJBIStream::SetLittleEndian(littleEndian);
    }
    return true;
}

bool cJBSerializableStream::Clear()
{
    delete[] mBuffer;
    mBuffer = nullptr;
    mLength = 0;
    mCapacity = 0;
    mReadPosition = 0;
    return true;
}

uint8_t* cJBSerializableStream::GetBuffer()
{
    return mBuffer;
}

uint32_t cJBSerializableStream::GetLength()
{
    return mLength;
}

uint32_t cJBSerializableStream::GetCapacity()
{
    return mCapacity;
}

bool cJBSerializableStream::GetError()
{
    return mError;
}
