#pragma once

// The serial record base: a database record that reads and writes typed
// fields (integers and floats of every width, single or in arrays, strings,
// resource keys and tagged variants) over the byte operations its subclasses
// supply, and that answers as the base library's output and input streams.
//
// Byte order: the record's flag says little-endian (bytes pass unchanged) or
// big-endian (every multi-byte value is swapped on the way in and out).
// Strings are stored as a 32-bit byte count and the bytes; the reader also
// takes UTF-16 counted text, raw text and the streams' 7-bit counted form.
// Keys are three 32-bit words (type, group, instance). Variants are a 32-bit
// tag and the value.

#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBVariant.h"
#include "YXFrame/Dranny/Base/YXPersistDBSerialRecord.h"
#include "YXFrame/Persist/YXPersistDBSegment.h"

#include <cstdint>

// The byte-order flag of a serial record.
constexpr uint8_t kYXRecordBigEndian = 0;
constexpr uint8_t kYXRecordLittleEndian = 1;

// The largest character count of a counted string field.
constexpr uint32_t kYXRecordMaxStringCharacters = 200000;

// The tags of variant fields.
enum RecordVariantTag : uint32_t {
    kRecordVariantEmpty = 0,
    kRecordVariantUint8 = 1,
    kRecordVariantUint16 = 2,
    kRecordVariantUint32 = 3,
    kRecordVariantUint64 = 4,
    kRecordVariantSint8 = 5,
    kRecordVariantSint16 = 6,
    kRecordVariantSint32 = 7,
    kRecordVariantSint64 = 8,
    kRecordVariantFloat32 = 9,
    kRecordVariantFloat64 = 10,
    kRecordVariantBool = 11,
    kRecordVariantStringChar = 12,
    kRecordVariantWChar = 16,
    kRecordVariantChar = 17,
    kRecordVariantPointer = 18,
    // Set on the tag of an array; alone it tags untyped bytes.
    kRecordVariantArray = 0x8000,
};

// Answers kIID_cIYXUnknown, kIID_cIYXPersistDBRecord,
// kIID_cIYXPersistDBSerialRecord, kIID_cIYXOStream and kIID_cIYXIStream;
// every face shares the record's one count.
class cYXPersistDBSerialRecord
    : public cJBUnknownT<cJBCountOf<cYXPersistDBRecord>,
                         cJBFace<cIYXPersistDBSerialRecord, kIID_cIYXUnknown, kIID_cIYXPersistDBSerialRecord>,
                         cJBFace<cJBOStream, kIID_cIYXOStream>, cJBFace<cJBIStream, kIID_cIYXIStream>> {
public:
    cYXPersistDBSerialRecord(const cYXPersistResourceKey& key, cIYXPersistDBSegment* segment, uint8_t byteOrder);
    cYXPersistDBSerialRecord(cIYXPersistDBSegment* segment, uint8_t byteOrder);

    cIYXPersistDBRecord* GetDBRecord() override;

    bool ReadUint8(uint8_t& value) override;
    bool ReadUint8Array(uint8_t* values, uint32_t count) override;
    bool ReadSint8(int8_t& value) override;
    bool ReadSint8Array(int8_t* values, uint32_t count) override;
    bool ReadUint16(uint16_t& value) override;
    bool ReadUint16Array(uint16_t* values, uint32_t count) override;
    bool ReadSint16(int16_t& value) override;
    bool ReadSint16Array(int16_t* values, uint32_t count) override;
    bool ReadUint32(uint32_t& value) override;
    bool ReadUint32Array(uint32_t* values, uint32_t count) override;
    bool ReadSint32(int32_t& value) override;
    bool ReadSint32Array(int32_t* values, uint32_t count) override;
    bool ReadUint64(uint64_t& value) override;
    bool ReadUint64Array(uint64_t* values, uint32_t count) override;
    bool ReadSint64(int64_t& value) override;
    bool ReadSint64Array(int64_t* values, uint32_t count) override;
    bool ReadFloat32(float& value) override;
    bool ReadFloat32Array(float* values, uint32_t count) override;
    bool ReadFloat64(double& value) override;
    bool ReadFloat64Array(double* values, uint32_t count) override;
    bool ReadString(cIYXString& out) override;
    bool ReadResKey(cYXPersistResourceKey& out) override;
    bool ReadVariant(cIYXVariant** out) override;
    bool ReadBytes(void* buffer, uint32_t size) override = 0;

    bool WriteUint8(uint8_t value) override;
    bool WriteUint8Array(const uint8_t* values, uint32_t count) override;
    bool WriteSint8(int8_t value) override;
    bool WriteSint8Array(const int8_t* values, uint32_t count) override;
    bool WriteUint16(uint16_t value) override;
    bool WriteUint16Array(const uint16_t* values, uint32_t count) override;
    bool WriteSint16(int16_t value) override;
    bool WriteSint16Array(const int16_t* values, uint32_t count) override;
    bool WriteUint32(uint32_t value) override;
    bool WriteUint32Array(const uint32_t* values, uint32_t count) override;
    bool WriteSint32(int32_t value) override;
    bool WriteSint32Array(const int32_t* values, uint32_t count) override;
    bool WriteUint64(uint64_t value) override;
    bool WriteUint64Array(const uint64_t* values, uint32_t count) override;
    bool WriteSint64(int64_t value) override;
    bool WriteSint64Array(const int64_t* values, uint32_t count) override;
    bool WriteFloat32(float value) override;
    bool WriteFloat32Array(const float* values, uint32_t count) override;
    bool WriteFloat64(double value) override;
    bool WriteFloat64Array(const double* values, uint32_t count) override;
    bool WriteString(const cIYXString& value) override;
    bool WriteResKey(const cYXPersistResourceKey& value) override;
    bool WriteVariant(const cIYXVariant& value) override;

    bool WriteBytes(const void* buffer, uint32_t size) override = 0;
    uint32_t GetSize() override = 0;
    bool SetSize(uint32_t size) override = 0;
    uint32_t GetPosition() override = 0;
    // The base cannot seek: false.
    bool SeekAbsolute(uint32_t position) override;
    bool SeekRelative(int32_t delta) override;

    ~cYXPersistDBSerialRecord() override;

    const cYXPersistResourceKey& GetKey() override;
    // SeekRelative.
    virtual bool Skip(int32_t count);
    virtual bool ReadRaw(void* buffer, uint32_t size);
    virtual bool ReadRawArray(void* buffer, uint32_t size, uint32_t count);
    virtual bool WriteRaw(const void* buffer, uint32_t size);
    virtual bool WriteRawArray(const void* buffer, uint32_t size, uint32_t count);
    // False here; subclasses that keep an error flag answer it. Both stream
    // faces use it as their error test.
    bool HasError() const override;
    virtual void FlushStream();
    virtual bool WriteCString(const char* text);
    virtual bool WriteYXString(const cIYXString& text);
    virtual cIYXOStream& GetOStream();
    virtual cIYXOStream& WriteStringToStream(const cIYXString& text);
    // Not supported: false.
    virtual bool ReadCString(char* buffer, uint32_t size);
    virtual bool ReadYXString(cIYXString& out);
    virtual cIYXIStream& ReadStringFromStream(cIYXString& out);

    // The stream faces: raw bytes go through the record's byte operations,
    // strings through the record's string form.
    bool Flush() override;
    bool SetString(const char* text) override;
    bool SetYXString(const cIYXString& text) override;
    bool SetVoid(const void* buffer, uint32_t size) override;
    bool Skip(uint32_t count) override;
    bool GetString(char* buffer, uint32_t size) override;
    bool GetYXString(cIYXString& text) override;
    bool GetVoid(void* buffer, uint32_t size) override;

    bool IsLittleEndianRecord() const { return mByteOrder != kYXRecordBigEndian; }

protected:
    // The bytes between the position and the end; 0 when the position lies
    // past the end. Counts read from the record are checked against it
    // before anything is allocated for them.
    uint32_t BytesLeft();

private:
    template <class T>
    bool ReadValue(T& value);
    template <class T>
    bool ReadArray(T* values, uint32_t count);
    template <class T>
    bool WriteValue(T value);
    template <class T>
    bool WriteArray(const T* values, uint32_t count);

    // ReadString's fallback forms.
    bool ReadWholeRecordAsText(cIYXString& out);
    bool ReadRestAsText(cIYXString& out);
    bool ReadSevenBitString(cIYXString& out);
    bool ReadCountedString(uint32_t mark, uint32_t count, cIYXString& out);

    // ReadVariant's values: false when the tag is not known or a read fails.
    bool ReadVariantValue(uint32_t tag, cJBVariant& variant);
    bool ReadVariantArray(uint32_t tag, cJBVariant& variant);
    bool WriteVariantArray(uint32_t tag, const cIYXVariant& value);

    uint8_t mByteOrder;
};

// The base of the package segment's records: a record kind and an error
// flag that the stream faces read through HasError.
class cYXDBRecordPackedFile : public cYXPersistDBSerialRecord {
public:
    cYXDBRecordPackedFile(const cYXPersistResourceKey& key, cIYXPersistDBSegment* segment, uint32_t recordKind);

    bool HasError() const override;
    virtual bool ResetRecord() = 0;
    virtual void SetError(uint8_t error);

    uint32_t GetRecordKind() const { return mRecordKind; }

private:
    uint32_t mRecordKind;
    uint8_t mError = 0;
};
