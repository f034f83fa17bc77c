#pragma once

// An in-memory database record for the tests of resources and factories:
// bytes with a position, the record face, and (unless switched off) the
// serial-record face with strings stored as a 32-bit count and the bytes.
// Typed fields other than strings are not needed by these tests and fail.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/YXPersistDBRecord.h"
#include "YXFrame/Dranny/Base/YXPersistDBSerialRecord.h"

#include <cstring>
#include <string>

namespace nPersistTest {

class cMemoryRecord : public cIYXPersistDBRecord, public cIYXPersistDBSerialRecord {
public:
    explicit cMemoryRecord(const cYXPersistResourceKey& key, bool serial = true) : mKey(key), mSerial(serial) {}
    virtual ~cMemoryRecord() = default;

    bool QueryInterface(uint32_t iid, void** out) override
    {
        if (iid == kIID_cIYXUnknown || iid == kIID_cIYXPersistDBRecord) {
            *out = static_cast<cIYXPersistDBRecord*>(this);
        } else if (iid == kIID_cIYXPersistDBSerialRecord && mSerial) {
            *out = static_cast<cIYXPersistDBSerialRecord*>(this);
        } else {
            return false;
        }
        AddRef();
        return true;
    }
    uint32_t AddRef() override { return ++mRefCount; }
    uint32_t Release() override
    {
        if (mRefCount <= 1) {
            delete this;
            return 0;
        }
        return --mRefCount;
    }

    // ---- The record face
    const cYXPersistResourceKey& GetKey() override { return mKey; }
    void SetKey(const cYXPersistResourceKey& key) override { mKey = key; }
    uint8_t GetOpenMode() override { return 1; }
    bool Close() override { return true; }
    bool Abort() override { return true; }
    bool ReadBytes(void* buffer, uint32_t size) override
    {
        if (mBytes.size() - mPosition < size) {
            return false;
        }
        std::memcpy(buffer, mBytes.data() + mPosition, size);
        mPosition += size;
        ++mReads;
        return true;
    }
    bool WriteBytes(const void* buffer, uint32_t size) override
    {
        mBytes.replace(mPosition, size, static_cast<const char*>(buffer), size);
        mPosition += size;
        return true;
    }
    uint32_t GetSize() override { return static_cast<uint32_t>(mBytes.size()); }
    bool SetSize(uint32_t size) override
    {
        mBytes.resize(size);
        return true;
    }
    uint32_t GetPosition() override { return mPosition; }
    bool SeekAbsolute(uint32_t position) override
    {
        if (position > mBytes.size()) {
            return false;
        }
        mPosition = position;
        return true;
    }
    bool SeekRelative(int32_t delta) override { return SeekAbsolute(static_cast<uint32_t>(mPosition + delta)); }
    bool GetDBSegment(uint32_t, void**) override { return false; }
    void SetDBSegment(cIYXPersistDBSegment*) override {}
    bool TestStateFlags(uint8_t) override { return false; }
    void SetStateFlags(uint8_t, bool) override {}

    // ---- The serial face: strings only
    cIYXPersistDBRecord* GetDBRecord() override { return this; }
    bool ReadUint8(uint8_t&) override { return false; }
    bool ReadUint8Array(uint8_t*, uint32_t) override { return false; }
    bool ReadSint8(int8_t&) override { return false; }
    bool ReadSint8Array(int8_t*, uint32_t) override { return false; }
    bool ReadUint16(uint16_t&) override { return false; }
    bool ReadUint16Array(uint16_t*, uint32_t) override { return false; }
    bool ReadSint16(int16_t&) override { return false; }
    bool ReadSint16Array(int16_t*, uint32_t) override { return false; }
    bool ReadUint32(uint32_t& value) override { return ReadBytes(&value, sizeof value); }
    bool ReadUint32Array(uint32_t*, uint32_t) override { return false; }
    bool ReadSint32(int32_t&) override { return false; }
    bool ReadSint32Array(int32_t*, uint32_t) override { return false; }
    bool ReadUint64(uint64_t&) override { return false; }
    bool ReadUint64Array(uint64_t*, uint32_t) override { return false; }
    bool ReadSint64(int64_t&) override { return false; }
    bool ReadSint64Array(int64_t*, uint32_t) override { return false; }
    bool ReadFloat32(float&) override { return false; }
    bool ReadFloat32Array(float*, uint32_t) override { return false; }
    bool ReadFloat64(double&) override { return false; }
    bool ReadFloat64Array(double*, uint32_t) override { return false; }
    bool ReadString(cIYXString& out) override
    {
        uint32_t count = 0;
        if (!ReadUint32(count) || mBytes.size() - mPosition < count) {
            return false;
        }
        out.FromChar(mBytes.data() + mPosition, count);
        mPosition += count;
        return true;
    }
    bool ReadResKey(cYXPersistResourceKey&) override { return false; }
    bool ReadVariant(cIYXVariant**) override { return false; }
    bool WriteUint8(uint8_t) override { return false; }
    bool WriteUint8Array(const uint8_t*, uint32_t) override { return false; }
    bool WriteSint8(int8_t) override { return false; }
    bool WriteSint8Array(const int8_t*, uint32_t) override { return false; }
    bool WriteUint16(uint16_t) override { return false; }
    bool WriteUint16Array(const uint16_t*, uint32_t) override { return false; }
    bool WriteSint16(int16_t) override { return false; }
    bool WriteSint16Array(const int16_t*, uint32_t) override { return false; }
    bool WriteUint32(uint32_t value) override { return WriteBytes(&value, sizeof value); }
    bool WriteUint32Array(const uint32_t*, uint32_t) override { return false; }
    bool WriteSint32(int32_t) override { return false; }
    bool WriteSint32Array(const int32_t*, uint32_t) override { return false; }
    bool WriteUint64(uint64_t) override { return false; }
    bool WriteUint64Array(const uint64_t*, uint32_t) override { return false; }
    bool WriteSint64(int64_t) override { return false; }
    bool WriteSint64Array(const int64_t*, uint32_t) override { return false; }
    bool WriteFloat32(float) override { return false; }
    bool WriteFloat32Array(const float*, uint32_t) override { return false; }
    bool WriteFloat64(double) override { return false; }
    bool WriteFloat64Array(const double*, uint32_t) override { return false; }
    bool WriteString(const cIYXString& value) override
    {
        return WriteUint32(value.Strlen()) && WriteBytes(value.Data(), value.Strlen());
    }
    bool WriteResKey(const cYXPersistResourceKey&) override { return false; }
    bool WriteVariant(const cIYXVariant&) override { return false; }

    std::string mBytes;
    uint32_t mPosition = 0;
    // Successful byte reads, so a test can tell whether a reader ran.
    int mReads = 0;

private:
    uint32_t mRefCount = 0;
    cYXPersistResourceKey mKey;
    bool mSerial;
};

} // namespace nPersistTest
