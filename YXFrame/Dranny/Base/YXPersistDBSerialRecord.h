#pragma once

// The serial record: a record of the resource database that reads and writes
// typed fields (integers and floats of every width, single or in arrays,
// strings, resource keys and tagged variants). Resource factories store their
// resources through it. The record classes belong to the resource manager;
// the interface lives here, below it, because the factory bases of the
// framework read and write through it.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/YXPersistResourceKey.h"

#include <cstdint>

constexpr uint32_t kIID_cIYXPersistDBSerialRecord = 0xc56b8f08;

class cIYXPersistDBRecord;
class cIYXString;
class cIYXVariant;

class cIYXPersistDBSerialRecord : public cIYXUnknown {
public:
    // The record face of the same object; no reference is added.
    virtual cIYXPersistDBRecord* GetDBRecord() = 0;

    // Typed reads: true when all bytes were read. The array forms read count
    // elements in one go.
    virtual bool ReadUint8(uint8_t& value) = 0;
    virtual bool ReadUint8Array(uint8_t* values, uint32_t count) = 0;
    virtual bool ReadSint8(int8_t& value) = 0;
    virtual bool ReadSint8Array(int8_t* values, uint32_t count) = 0;
    virtual bool ReadUint16(uint16_t& value) = 0;
    virtual bool ReadUint16Array(uint16_t* values, uint32_t count) = 0;
    virtual bool ReadSint16(int16_t& value) = 0;
    virtual bool ReadSint16Array(int16_t* values, uint32_t count) = 0;
    virtual bool ReadUint32(uint32_t& value) = 0;
    virtual bool ReadUint32Array(uint32_t* values, uint32_t count) = 0;
    virtual bool ReadSint32(int32_t& value) = 0;
    virtual bool ReadSint32Array(int32_t* values, uint32_t count) = 0;
    virtual bool ReadUint64(uint64_t& value) = 0;
    virtual bool ReadUint64Array(uint64_t* values, uint32_t count) = 0;
    virtual bool ReadSint64(int64_t& value) = 0;
    virtual bool ReadSint64Array(int64_t* values, uint32_t count) = 0;
    virtual bool ReadFloat32(float& value) = 0;
    virtual bool ReadFloat32Array(float* values, uint32_t count) = 0;
    virtual bool ReadFloat64(double& value) = 0;
    virtual bool ReadFloat64Array(double* values, uint32_t count) = 0;
    // A string stored as a 32-bit count and its bytes (other stored forms
    // are accepted too).
    virtual bool ReadString(cIYXString& out) = 0;
    // Type, group and instance; the high instance word is not stored and is
    // left as it was.
    virtual bool ReadResKey(cYXPersistResourceKey& out) = 0;
    // A new variant holding one reference for the caller.
    virtual bool ReadVariant(cIYXVariant** out) = 0;
    virtual bool ReadBytes(void* buffer, uint32_t size) = 0;

    // Typed writes: the result of the byte write.
    virtual bool WriteUint8(uint8_t value) = 0;
    virtual bool WriteUint8Array(const uint8_t* values, uint32_t count) = 0;
    virtual bool WriteSint8(int8_t value) = 0;
    virtual bool WriteSint8Array(const int8_t* values, uint32_t count) = 0;
    virtual bool WriteUint16(uint16_t value) = 0;
    virtual bool WriteUint16Array(const uint16_t* values, uint32_t count) = 0;
    virtual bool WriteSint16(int16_t value) = 0;
    virtual bool WriteSint16Array(const int16_t* values, uint32_t count) = 0;
    virtual bool WriteUint32(uint32_t value) = 0;
    virtual bool WriteUint32Array(const uint32_t* values, uint32_t count) = 0;
    virtual bool WriteSint32(int32_t value) = 0;
    virtual bool WriteSint32Array(const int32_t* values, uint32_t count) = 0;
    virtual bool WriteUint64(uint64_t value) = 0;
    virtual bool WriteUint64Array(const uint64_t* values, uint32_t count) = 0;
    virtual bool WriteSint64(int64_t value) = 0;
    virtual bool WriteSint64Array(const int64_t* values, uint32_t count) = 0;
    virtual bool WriteFloat32(float value) = 0;
    virtual bool WriteFloat32Array(const float* values, uint32_t count) = 0;
    virtual bool WriteFloat64(double value) = 0;
    virtual bool WriteFloat64Array(const double* values, uint32_t count) = 0;
    // A 32-bit byte count, then the bytes.
    virtual bool WriteString(const cIYXString& value) = 0;
    virtual bool WriteResKey(const cYXPersistResourceKey& value) = 0;
    virtual bool WriteVariant(const cIYXVariant& value) = 0;

    // The byte-level operations, with the meaning of the record's.
    virtual bool WriteBytes(const void* buffer, uint32_t size) = 0;
    virtual uint32_t GetSize() = 0;
    virtual bool SetSize(uint32_t size) = 0;
    virtual uint32_t GetPosition() = 0;
    virtual bool SeekAbsolute(uint32_t position) = 0;
    virtual bool SeekRelative(int32_t delta) = 0;

protected:
    ~cIYXPersistDBSerialRecord() = default;
};

JB_INTERFACE_ID(cIYXPersistDBSerialRecord);
