#include "QVCommon/QVPersist/QVPersistDBRecord.h"

#include <cstring>

namespace {

// The framework record's access bits: the record is always both.
constexpr uint8_t kRecordAccessReadWrite = 3;

} // namespace

cQVPersistDBRecord::cQVPersistDBRecord() : cJBUnknownT(true) {}

cQVPersistDBRecord::~cQVPersistDBRecord() = default;

// ---- The game record -----------------------------------------------------------------------------

cIYXOStream* cQVPersistDBRecord::AsOStream()
{
    return GetOStream();
}

cIYXIStream* cQVPersistDBRecord::AsIStream()
{
    return GetIStream();
}

cIYXSerializableStream* cQVPersistDBRecord::AsSerializableStream()
{
    return this;
}

cIYXPersistDBRecord* cQVPersistDBRecord::AsDBRecord()
{
    return this;
}

bool cQVPersistDBRecord::SetLittleEndian(bool littleEndian)
{
    return cJBSerializableStream::SetLittleEndian(littleEndian);
}

bool cQVPersistDBRecord::Clear()
{
    return cJBSerializableStream::Clear();
}

uint8_t* cQVPersistDBRecord::GetData()
{
    uint8_t* const buffer = GetBuffer();
    if (!buffer) {
        return nullptr;
    }
    // A buffer shorter than the header has an empty data part at its end.
    const uint32_t length = GetLength();
    return buffer + (mHeaderSize < length ? mHeaderSize : length);
}

uint32_t cQVPersistDBRecord::GetDataSize()
{
    // A record cut short inside its header (a truncated one from a file) has
    // no data rather than a size that wrapped round.
    const uint32_t length = GetLength();
    return length > mHeaderSize ? length - mHeaderSize : 0;
}

uint8_t* cQVPersistDBRecord::GetBuffer()
{
    return cJBSerializableStream::GetBuffer();
}

uint32_t cQVPersistDBRecord::GetHeaderSize()
{
    return mHeaderSize;
}

void cQVPersistDBRecord::SetHeaderSize(uint32_t size)
{
    mHeaderSize = size;
}

bool cQVPersistDBRecord::GrowData(uint32_t size)
{
    const uint64_t wanted = uint64_t(mHeaderSize) + size;
    if (wanted > UINT32_MAX) {
        return false;
    }
    Reserve(static_cast<uint32_t>(wanted));
    return true;
}

void cQVPersistDBRecord::SetDataSize(uint32_t size)
{
    ResizeData(size);
}

bool cQVPersistDBRecord::ResizeData(uint32_t size)
{
    if (!GrowData(size)) {
        return false;
    }
    SetLength(mHeaderSize + size);
    return true;
}

uint32_t cQVPersistDBRecord::GetSize()
{
    return GetDataSize();
}

uint32_t cQVPersistDBRecord::SetDataPosition(uint32_t position)
{
    const uint64_t wanted = uint64_t(mHeaderSize) + position;
    SetReadPosition(wanted > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(wanted));
    return GetReadPosition();
}

uint32_t cQVPersistDBRecord::GetDataPosition()
{
    const uint32_t position = GetReadPosition();
    return position > mHeaderSize ? position - mHeaderSize : 0;
}

bool cQVPersistDBRecord::Write(const void* bytes, uint32_t count)
{
    return cJBSerializableStream::Write(bytes, count);
}

bool cQVPersistDBRecord::Fill(uint8_t value, uint32_t count)
{
    if (count > 0) {
        if (uint8_t* const start = Extend(count)) {
            std::memset(start, value, count);
        }
    }
    return !GetError();
}

bool cQVPersistDBRecord::ReadString(cIYXString* out)
{
    const uint8_t* const buffer = GetBuffer();
    const uint32_t length = GetLength();
    const uint32_t position = GetReadPosition();
    const void* const end =
        buffer && position < length ? std::memchr(buffer + position, 0, length - position) : nullptr;
    if (!end) {
        SetError(true);
        return false;
    }
    const uint32_t textLength = static_cast<uint32_t>(static_cast<const uint8_t*>(end) - (buffer + position));
    uint32_t next = position + textLength + 1;
    if ((next & 1) != 0) {
        ++next;
    }
    if (out) {
        out->FromChar(reinterpret_cast<const char*>(buffer + position), textLength);
    }
    SetReadPosition(next);
    SetError(false);
    return true;
}

void cQVPersistDBRecord::SetName(const cIYXString* name)
{
    mHasName = name != nullptr;
    mName = name ? cJBString(*name) : cJBString();
}

bool cQVPersistDBRecord::GetName(cIYXString* out)
{
    const uint8_t* const buffer = GetBuffer();
    if (!mHasName && mHeaderSize > 0 && buffer && GetLength() > 0 && buffer[0] != 0) {
        // The name stops at its NUL, at the end of the header, or at the end
        // of a buffer cut short inside the header, whichever comes first.
        const uint32_t limit = mHeaderSize < GetLength() ? mHeaderSize : GetLength();
        const void* const end = std::memchr(buffer, 0, limit);
        const uint32_t nameLength =
            end ? static_cast<uint32_t>(static_cast<const uint8_t*>(end) - buffer) : limit;
        mName.FromChar(reinterpret_cast<const char*>(buffer), nameLength);
        mHasName = true;
    }
    if (!mHasName) {
        return false;
    }
    if (out) {
        out->FromChar(mName.Data(), mName.Strlen());
    }
    return true;
}

const cYXPersistResourceKey& cQVPersistDBRecord::GetKey()
{
    return mKey;
}

void cQVPersistDBRecord::SetKey(const cYXPersistResourceKey& key)
{
    mKey = key;
}

void cQVPersistDBRecord::SetUserFlag(bool flag)
{
    mUserFlag = flag;
}

bool cQVPersistDBRecord::GetUserFlag()
{
    return mUserFlag;
}

// ---- The framework record ------------------------------------------------------------------------

uint8_t cQVPersistDBRecord::GetOpenMode()
{
    return kRecordAccessReadWrite;
}

bool cQVPersistDBRecord::Close()
{
    return Clear();
}

bool cQVPersistDBRecord::Abort()
{
    return Clear();
}

bool cQVPersistDBRecord::ReadBytes(void* buffer, uint32_t size)
{
    return Read(buffer, size);
}

bool cQVPersistDBRecord::WriteBytes(const void* buffer, uint32_t size)
{
    return Write(buffer, size);
}

bool cQVPersistDBRecord::SetSize(uint32_t)
{
    return false;
}

uint32_t cQVPersistDBRecord::GetPosition()
{
    return GetDataPosition();
}

bool cQVPersistDBRecord::SeekAbsolute(uint32_t position)
{
    SetDataPosition(position);
    return true;
}

bool cQVPersistDBRecord::SeekRelative(int32_t delta)
{
    const int64_t wanted = int64_t(GetDataPosition()) + delta;
    SetDataPosition(wanted < 0 ? 0 : wanted > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(wanted));
    return true;
}

bool cQVPersistDBRecord::GetDBSegment(uint32_t iid, void** out)
{
    if (!out) {
        return false;
    }
    if (!mSegment) {
        *out = nullptr;
        return false;
    }
    return mSegment->QueryInterface(iid, out);
}

void cQVPersistDBRecord::SetDBSegment(cIYXPersistDBSegment* segment)
{
    mSegment = segment;
}

bool cQVPersistDBRecord::TestStateFlags(uint8_t bits)
{
    return (mFlags & bits) == bits;
}

void cQVPersistDBRecord::SetStateFlags(uint8_t bits, bool on)
{
    mFlags = on ? uint8_t(mFlags | bits) : uint8_t(mFlags & ~bits);
}
