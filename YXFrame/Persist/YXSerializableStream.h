#pragma once

// A growable memory buffer that is at once a binary output stream, a binary
// input stream and a serialisable object: values written into it are read
// back in the same order, and the whole buffer can be stored into or loaded
// from another stream as one block with a 32-bit length in front.

#include "YXFrame/Dranny/Base/JBStream.h"

#include <cstdint>

constexpr uint32_t kIID_cIYXSerializableStream = 0x853d26de;

class cIYXSerializableStream : public cIYXSerializable {
public:
    // The cIYXSerializable operations Write and Read of this interface are
    // SaveTo and LoadFrom under their serialisable names.
    // A u32 length, then the data (a u32 0 for an empty stream).
    virtual bool SaveTo(cIYXOStream& stream) = 0;
    // A u32 length, then that many bytes into the start of the buffer.
    virtual bool LoadFrom(cIYXIStream& stream) = 0;
    virtual cIYXOStream* GetOStream() = 0;
    virtual cIYXIStream* GetIStream() = 0;
    virtual bool SetLittleEndian(bool littleEndian) = 0;
    virtual bool Clear() = 0;
    virtual uint8_t* GetBuffer() = 0;
    virtual uint32_t GetLength() = 0;
    virtual uint32_t GetCapacity() = 0;
    virtual bool GetError() = 0;

protected:
    ~cIYXSerializableStream() = default;
};

JB_INTERFACE_ID(cIYXSerializableStream);

// kIID_cIYXSerializableStream and kIID_cIYXSerializable answer the
// serialisable face, kIID_cIYXIStream the input base; other ids go to the
// output base, whose count serves every face.
class cJBSerializableStream
    : public cJBUnknownT<cJBCountOf<cJBOStream>, cJBFace<cJBIStream, kIID_cIYXIStream>,
                         cJBFace<cIYXSerializableStream, kIID_cIYXSerializableStream, kIID_cIYXSerializable>> {
public:
    explicit cJBSerializableStream(bool littleEndian = true);
    cJBSerializableStream(const cJBSerializableStream&) = delete;
    cJBSerializableStream& operator=(const cJBSerializableStream&) = delete;
    ~cJBSerializableStream() override;

    // Appends at the end of the data, whatever the read position; never
    // fails. A null source or a count of 0 appends nothing.
    bool Write(const void* bytes, uint32_t count);
    // Copies count bytes from the read position when that many remain and
    // clears the error; otherwise copies nothing and sets the error.
    bool Read(void* destination, uint32_t count);

    // The stream faces.
    bool Flush() override;
    bool SetVoid(const void* buffer, uint32_t size) override;
    bool GetVoid(void* buffer, uint32_t size) override;
    bool Skip(uint32_t count) override;
    bool HasError() const override;
    bool SetUserData(cIYXUnknown* userData) override;
    cIYXUnknown* GetUserData() const override;
    bool IsValid() const override;

    void SetError(bool error);

    // cIYXSerializable.
    bool Write(cIYXOStream& stream) override;
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override;

    // cIYXSerializableStream.
    bool SaveTo(cIYXOStream& stream) override;
    bool LoadFrom(cIYXIStream& stream) override;
    cIYXOStream* GetOStream() override;
    cIYXIStream* GetIStream() override;
    // Passed to both stream bases while no buffer exists; afterwards the
    // byte order of the data already written must not change, so the call
    // does nothing. Always true.
    bool SetLittleEndian(bool littleEndian) override;
    // Frees the buffer; length, capacity and read position 0.
    bool Clear() override;
    uint8_t* GetBuffer() override;
    uint32_t GetLength() override;
    uint32_t GetCapacity() override;
    bool GetError() override;

    uint32_t GetReadPosition() const { return mReadPosition; }

protected:
    // For streams that lay a record over the buffer.
    // Adds count bytes at the end of the data, growing the buffer as Write
    // does, and answers where they begin; their contents are left to the
    // caller. Null, with the error set and nothing added, when the length
    // would pass 32 bits.
    uint8_t* Extend(uint32_t count);
    // Grows the buffer to exactly capacity bytes when it is smaller; the new
    // bytes are zero.
    void Reserve(uint32_t capacity);
    // Within the capacity.
    void SetLength(uint32_t length);
    // May lie past the end: reads then fail.
    void SetReadPosition(uint32_t position) { mReadPosition = position; }

private:
    // Replaces the buffer by a zeroed one of newCapacity bytes holding the
    // current data.
    void Reallocate(uint32_t newCapacity);
    uint32_t Remaining() const;

    uint32_t mLength = 0;
    uint32_t mCapacity = 0;
    uint32_t mReadPosition = 0;
    bool mError = false;
    uint8_t* mBuffer = nullptr;
};
