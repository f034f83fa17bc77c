#pragma once

// Binary streams: the one definition of how typed values become bytes for
// every stream of the program.
//
// Encoding:
// - integers in the stream's byte order, little-endian unless switched off;
// - floats always as little-endian IEEE 754 bytes, whatever the byte order;
// - strings as a 7-bit variable-length byte count (low group first, bit 7
//   set on every byte but the last) followed by the bytes, no terminator.
//
// A concrete stream supplies only the raw transfer (SetVoid/GetVoid), its
// error state (HasError) and Flush or Skip; the bases build everything else
// on those. Failures are results, never exceptions.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"

#include <cstdint>

constexpr uint32_t kIID_cIYXOStream = 0xc51b11cb;
constexpr uint32_t kIID_cIYXIStream = 0x051b11bd;
constexpr uint32_t kIID_cIYXSerializable = 0xe4fda3d4;

class cIYXOStream;
class cIYXIStream;

// An object that writes itself to and reads itself from a binary stream.
class cIYXSerializable : public cIYXUnknown {
public:
    // True when the stream did not fail.
    virtual bool Write(cIYXOStream& stream) = 0;
    virtual bool Read(cIYXIStream& stream) = 0;
    virtual uint32_t GetClassID() = 0;

protected:
    ~cIYXSerializable() = default;
};

JB_INTERFACE_ID(cIYXSerializable);

class cIYXOStream : public cIYXUnknown {
public:
    virtual bool Flush() = 0;
    virtual bool SetSint8(int8_t value) = 0;
    virtual bool SetUint8(uint8_t value) = 0;
    virtual bool SetSint16(int16_t value) = 0;
    virtual bool SetUint16(uint16_t value) = 0;
    virtual bool SetSint32(int32_t value) = 0;
    virtual bool SetUint32(uint32_t value) = 0;
    virtual bool SetSint64(int64_t value) = 0;
    virtual bool SetUint64(uint64_t value) = 0;
    virtual bool SetFloat32(float value) = 0;
    virtual bool SetFloat64(double value) = 0;
    // The text without its terminator, as a counted string.
    virtual bool SetString(const char* text) = 0;
    virtual bool SetYXString(const cIYXString& text) = 0;
    // The object's own Write with this stream.
    virtual bool SetSerializable(cIYXSerializable& object) = 0;
    // Raw bytes.
    virtual bool SetVoid(const void* buffer, uint32_t size) = 0;
    virtual bool HasError() const = 0;
    // Context that users of the stream attach to it; the stream holds one
    // reference and never looks at it.
    virtual bool SetUserData(cIYXUnknown* userData) = 0;
    // The attached context, without adding a reference.
    virtual cIYXUnknown* GetUserData() const = 0;
    virtual ~cIYXOStream() = default;
    virtual bool SetLittleEndian(bool littleEndian) = 0;
    virtual bool IsValid() const = 0;
};

JB_INTERFACE_ID(cIYXOStream);

class cIYXIStream : public cIYXUnknown {
public:
    virtual bool Skip(uint32_t count) = 0;
    virtual bool GetSint8(int8_t& value) = 0;
    virtual bool GetUint8(uint8_t& value) = 0;
    virtual bool GetSint16(int16_t& value) = 0;
    virtual bool GetUint16(uint16_t& value) = 0;
    virtual bool GetSint32(int32_t& value) = 0;
    virtual bool GetUint32(uint32_t& value) = 0;
    virtual bool GetSint64(int64_t& value) = 0;
    virtual bool GetUint64(uint64_t& value) = 0;
    virtual bool GetFloat32(float& value) = 0;
    virtual bool GetFloat64(double& value) = 0;
    // Reads a counted string into a buffer of size bytes, terminator
    // included; the part that does not fit is skipped.
    virtual bool GetString(char* buffer, uint32_t size) = 0;
    virtual bool GetYXString(cIYXString& text) = 0;
    // The object's own Read with this stream.
    virtual bool GetSerializable(cIYXSerializable& object) = 0;
    // Raw bytes.
    virtual bool GetVoid(void* buffer, uint32_t size) = 0;
    virtual bool HasError() const = 0;
    virtual bool SetUserData(cIYXUnknown* userData) = 0;
    virtual cIYXUnknown* GetUserData() const = 0;
    virtual ~cIYXIStream() = default;
    virtual bool SetLittleEndian(bool littleEndian) = 0;
    virtual bool IsValid() const = 0;
};

JB_INTERFACE_ID(cIYXIStream);

// The output base: typed writes over the concrete stream's SetVoid.
class cJBOStream : public cJBUnknownT<cJBCountPlain, cIYXOStream> {
public:
    cJBOStream();
    explicit cJBOStream(bool littleEndian);
    cJBOStream(const cJBOStream&) = delete;
    cJBOStream& operator=(const cJBOStream&) = delete;

    bool SetSint8(int8_t value) override;
    bool SetUint8(uint8_t value) override;
    bool SetSint16(int16_t value) override;
    bool SetUint16(uint16_t value) override;
    bool SetSint32(int32_t value) override;
    bool SetUint32(uint32_t value) override;
    bool SetSint64(int64_t value) override;
    bool SetUint64(uint64_t value) override;
    bool SetFloat32(float value) override;
    bool SetFloat64(double value) override;
    bool SetString(const char* text) override;
    bool SetYXString(const cIYXString& text) override;
    bool SetSerializable(cIYXSerializable& object) override;
    bool SetUserData(cIYXUnknown* userData) override;
    cIYXUnknown* GetUserData() const override;
    ~cJBOStream() override;
    bool SetLittleEndian(bool littleEndian) override;
    bool IsValid() const override;

private:
    bool SetCountedBytes(const char* bytes, uint32_t count);

    bool mLittleEndian = true;
    cJBAutoRefCount<cIYXUnknown> mUserData;
};

// The input base: typed reads over the concrete stream's GetVoid.
class cJBIStream : public cJBUnknownT<cJBCountPlain, cIYXIStream> {
public:
    cJBIStream();
    explicit cJBIStream(bool littleEndian);
    cJBIStream(const cJBIStream&) = delete;
    cJBIStream& operator=(const cJBIStream&) = delete;

    bool GetSint8(int8_t& value) override;
    bool GetUint8(uint8_t& value) override;
    bool GetSint16(int16_t& value) override;
    bool GetUint16(uint16_t& value) override;
    bool GetSint32(int32_t& value) override;
    bool GetUint32(uint32_t& value) override;
    bool GetSint64(int64_t& value) override;
    bool GetUint64(uint64_t& value) override;
    bool GetFloat32(float& value) override;
    bool GetFloat64(double& value) override;
    bool GetString(char* buffer, uint32_t size) override;
    bool GetYXString(cIYXString& text) override;
    bool GetSerializable(cIYXSerializable& object) override;
    bool SetUserData(cIYXUnknown* userData) override;
    cIYXUnknown* GetUserData() const override;
    ~cJBIStream() override;
    bool SetLittleEndian(bool littleEndian) override;
    bool IsValid() const override;

private:
    // Reads a string's byte count; false when the stream failed during it or
    // the count is damaged (longer than five bytes or wider than 32 bits).
    bool GetCount(uint32_t& count);

    bool mLittleEndian = true;
    cJBAutoRefCount<cIYXUnknown> mUserData;
};

// Accepts every write and keeps nothing.
class cJBNullOStream : public cJBOStream {
public:
    cJBNullOStream();

    bool Flush() override;
    bool SetVoid(const void* buffer, uint32_t size) override;
    bool HasError() const override;
};

// Refuses every read; the first one puts it in error.
class cJBNullIStream : public cJBIStream {
public:
    cJBNullIStream();

    bool Skip(uint32_t count) override;
    bool GetVoid(void* buffer, uint32_t size) override;
    bool HasError() const override;

private:
    bool mError = false;
};

// Gives any output stream the base encodings: only Flush, SetVoid and
// HasError reach the wrapped stream, so its own typed writes are bypassed.
// Without a wrapped stream every write fails.
class cOStreamStringBehaviourAdaptor : public cJBOStream {
public:
    explicit cOStreamStringBehaviourAdaptor(cIYXOStream* stream);

    bool Flush() override;
    bool SetVoid(const void* buffer, uint32_t size) override;
    bool HasError() const override;

private:
    cJBAutoRefCount<cIYXOStream> mStream;
};

// The input counterpart. A request for a database record's serial-read
// interface goes to the wrapped stream. Without a wrapped stream every read
// fails.
class cIStreamStringBehaviourAdaptor : public cJBIStream {
public:
    explicit cIStreamStringBehaviourAdaptor(cIYXIStream* stream);

    bool Skip(uint32_t count) override;
    bool GetVoid(void* buffer, uint32_t size) override;
    bool HasError() const override;

protected:
    bool QueryOtherInterface(uint32_t iid, void** out) override;

private:
    cJBAutoRefCount<cIYXIStream> mStream;
};
