#pragma once

// The two stored forms of a token record. The binary serialiser writes and
// reads token headers and elements through the serial record's typed
// fields; the text serialiser writes readable lines through the record's
// raw bytes and parses them back. The token record writes the 4-byte format
// tag itself; a serialiser starts right after it.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/YXPersistDBSerialRecord.h"
#include "YXFrame/Persist/YXTokenRecord.h"

#include <cstdint>
#include <string>

class cWQTokenSerialRecordIO {
public:
    // The record is not held: the token record holds it.
    explicit cWQTokenSerialRecordIO(cIYXPersistDBSerialRecord* record);
    cWQTokenSerialRecordIO(const cWQTokenSerialRecordIO&) = delete;
    cWQTokenSerialRecordIO& operator=(const cWQTokenSerialRecordIO&) = delete;
    virtual ~cWQTokenSerialRecordIO();

    virtual bool ReadTokenHeader(cYXPersistTokenDef& out);
    virtual bool ReadUint8(uint8_t* out);
    virtual bool ReadSint8(int8_t* out);
    virtual bool ReadUint16(uint16_t* out);
    virtual bool ReadSint16(int16_t* out);
    virtual bool ReadUint32(uint32_t* out);
    virtual bool ReadSint32(int32_t* out);
    virtual bool ReadUint64(uint64_t* out);
    virtual bool ReadSint64(int64_t* out);
    virtual bool ReadFloat32(float* out);
    virtual bool ReadFloat64(double* out);
    virtual bool ReadString(cJBString* out);
    virtual bool ReadResKey(cYXPersistResourceKey* out);

    // The name is stored by the text form only.
    virtual bool WriteTokenHeader(const cIYXString& name, const cYXPersistTokenDef& definition);
    virtual bool WriteUint8(const uint8_t* value);
    virtual bool WriteSint8(const int8_t* value);
    virtual bool WriteUint16(const uint16_t* value);
    virtual bool WriteSint16(const int16_t* value);
    virtual bool WriteUint32(const uint32_t* value);
    virtual bool WriteSint32(const int32_t* value);
    virtual bool WriteUint64(const uint64_t* value);
    virtual bool WriteSint64(const int64_t* value);
    virtual bool WriteFloat32(const float* value);
    virtual bool WriteFloat64(const double* value);
    virtual bool WriteString(const cJBString* value);
    virtual bool WriteResKey(const cYXPersistResourceKey* value);

protected:
    // Moves the read position over size bytes; false, the position kept,
    // when the new position reaches the record size.
    bool Advance(uint32_t size);

    cIYXPersistDBSerialRecord* mRecord;
    // Bytes of the record consumed so far, the format tag included.
    uint32_t mPosition = 4;
    uint32_t mSize;
};

class cWQTokenSerialRecordIO_Text : public cWQTokenSerialRecordIO {
public:
    explicit cWQTokenSerialRecordIO_Text(cIYXPersistDBSerialRecord* record);

    bool ReadTokenHeader(cYXPersistTokenDef& out) override;
    bool ReadUint8(uint8_t* out) override;
    bool ReadSint8(int8_t* out) override;
    bool ReadUint16(uint16_t* out) override;
    bool ReadSint16(int16_t* out) override;
    bool ReadUint32(uint32_t* out) override;
    bool ReadSint32(int32_t* out) override;
    bool ReadUint64(uint64_t* out) override;
    bool ReadSint64(int64_t* out) override;
    bool ReadFloat32(float* out) override;
    bool ReadFloat64(double* out) override;
    bool ReadString(cJBString* out) override;
    bool ReadResKey(cYXPersistResourceKey* out) override;

    bool WriteTokenHeader(const cIYXString& name, const cYXPersistTokenDef& definition) override;
    bool WriteUint8(const uint8_t* value) override;
    bool WriteSint8(const int8_t* value) override;
    bool WriteUint16(const uint16_t* value) override;
    bool WriteSint16(const int16_t* value) override;
    bool WriteUint32(const uint32_t* value) override;
    bool WriteSint32(const int32_t* value) override;
    bool WriteUint64(const uint64_t* value) override;
    bool WriteSint64(const int64_t* value) override;
    bool WriteFloat32(const float* value) override;
    bool WriteFloat64(const double* value) override;
    bool WriteString(const cJBString* value) override;
    bool WriteResKey(const cYXPersistResourceKey* value) override;

private:
    // Collects bytes up to the terminator (consumed, not kept): a ";" drops
    // everything up to and including the next carriage return, line feeds
    // are dropped, tabs and carriage returns become blanks. Leading blanks
    // are removed afterwards. False when the bytes run out first.
    bool ReadTextToken(char terminator, std::string& out);
    // A token up to "," read as one unsigned number; 0 and false when it
    // does not parse.
    bool ReadUnsignedToken(uint32_t& out);
    bool WriteText(const std::string& text);

    // A token read as one unsigned number and wrapped to T's width; 0 and
    // false when the bytes run out or the token does not parse.
    template <class T>
    bool ReadWrapped(T* out);
    // A token parsed as one number of type T: false with out untouched when
    // the bytes run out, false with 0 when the token does not parse.
    template <class T>
    bool ReadParsed(T* out);
    template <class T>
    bool WriteInteger(const T* value);
};
