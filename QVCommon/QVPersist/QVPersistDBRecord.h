#pragma once

// The game's in-memory database record: a growable byte buffer that is read
// and written as a little-endian binary stream and that can be handed
// wherever the framework expects a database record. Resource readers copy a
// stored record into one and parse it there; writers fill one and have the
// game resource system store its bytes under a key.
//
// A record may carry a header of a given size before its data (the behaviour
// and string formats begin with a 64-byte name): the data operations count
// from the end of the header, the name is read from the header. Positions of
// the stream itself count from the start of the buffer.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/YXPersistDBRecord.h"
#include "YXFrame/Persist/YXPersistDBSegment.h"
#include "YXFrame/Persist/YXSerializableStream.h"

#include <cstdint>

constexpr uint32_t kIID_cIQVPersistDBRecord = 0x3b2271c0;
constexpr uint32_t kCLSID_cQVPersistDBRecord = 0x2b70a71b;

class cIQVPersistDBRecord : public cIYXUnknown {
public:
    // The record's other faces; no reference added.
    virtual cIYXOStream* AsOStream() = 0;
    virtual cIYXIStream* AsIStream() = 0;
    virtual cIYXSerializableStream* AsSerializableStream() = 0;
    virtual cIYXPersistDBRecord* AsDBRecord() = 0;
    // Ignored once the record holds a buffer.
    virtual bool SetLittleEndian(bool littleEndian) = 0;
    // Frees the buffer; the header size, key, name and error flag stay.
    virtual bool Clear() = 0;
    virtual uint8_t* GetData() = 0;
    // The bytes after the header; 0 while the buffer is not longer than it.
    virtual uint32_t GetDataSize() = 0;
    virtual uint8_t* GetBuffer() = 0;
    virtual uint32_t GetHeaderSize() = 0;
    // The buffer is not touched.
    virtual void SetHeaderSize(uint32_t size) = 0;
    // Grows the buffer to exactly header + size bytes when it is smaller
    // (new bytes zero) and makes that the length.
    virtual void SetDataSize(uint32_t size) = 0;
    // The data size.
    virtual uint32_t GetSize() = 0;
    // Moves the read position to header + position and answers it.
    virtual uint32_t SetDataPosition(uint32_t position) = 0;
    // The read position less the header; 0 while inside the header.
    virtual uint32_t GetDataPosition() = 0;
    // Appends at the end, whatever the read position.
    virtual bool Write(const void* bytes, uint32_t count) = 0;
    // Appends count bytes of value; true unless the stream is in error.
    virtual bool Fill(uint8_t value, uint32_t count) = 0;
    // Reads the NUL-terminated text at the read position and moves past it
    // to an even offset from the start of the buffer. False, with the error
    // set, when no NUL comes before the end.
    virtual bool ReadString(cIYXString* out) = 0;
    // As SetDataSize, answering whether the buffer could grow.
    virtual bool ResizeData(uint32_t size) = 0;
    // A null name forgets the stored one.
    virtual void SetName(const cIYXString* name) = 0;
    // The stored name; without one, the text at the start of the header,
    // which is then stored. False when there is neither.
    virtual bool GetName(cIYXString* out) = 0;
    virtual const cYXPersistResourceKey& GetKey() = 0;
    virtual void SetKey(const cYXPersistResourceKey& key) = 0;
    // A flag the record keeps for its callers.
    virtual void SetUserFlag(bool flag) = 0;
    virtual bool GetUserFlag() = 0;

protected:
    ~cIQVPersistDBRecord() = default;
};

JB_INTERFACE_ID(cIQVPersistDBRecord);

// Answers kIID_cIQVPersistDBRecord and kIID_cIYXPersistDBRecord, and the
// stream's ids. As a framework record it is always open for reading and
// writing, belongs to no segment unless one is set, refuses a change of
// size, and its close and abort both empty it.
class cQVPersistDBRecord
    : public cJBUnknownT<cJBCountOf<cJBSerializableStream>, cIQVPersistDBRecord, cIYXPersistDBRecord> {
public:
    // Little-endian in both directions.
    cQVPersistDBRecord();
    ~cQVPersistDBRecord() override;

    using cJBSerializableStream::Write;

    // ---- The game record
    cIYXOStream* AsOStream() override;
    cIYXIStream* AsIStream() override;
    cIYXSerializableStream* AsSerializableStream() override;
    cIYXPersistDBRecord* AsDBRecord() override;
    bool SetLittleEndian(bool littleEndian) override;
    bool Clear() override;
    uint8_t* GetData() override;
    uint32_t GetDataSize() override;
    uint8_t* GetBuffer() override;
    uint32_t GetHeaderSize() override;
    void SetHeaderSize(uint32_t size) override;
    void SetDataSize(uint32_t size) override;
    uint32_t GetSize() override;
    uint32_t SetDataPosition(uint32_t position) override;
    uint32_t GetDataPosition() override;
    bool Write(const void* bytes, uint32_t count) override;
    bool Fill(uint8_t value, uint32_t count) override;
    bool ReadString(cIYXString* out) override;
    bool ResizeData(uint32_t size) override;
    void SetName(const cIYXString* name) override;
    bool GetName(cIYXString* out) override;
    const cYXPersistResourceKey& GetKey() override;
    void SetKey(const cYXPersistResourceKey& key) override;
    void SetUserFlag(bool flag) override;
    bool GetUserFlag() override;

    // ---- The framework record
    uint8_t GetOpenMode() override;
    bool Close() override;
    bool Abort() override;
    bool ReadBytes(void* buffer, uint32_t size) override;
    bool WriteBytes(const void* buffer, uint32_t size) override;
    bool SetSize(uint32_t size) override;
    uint32_t GetPosition() override;
    bool SeekAbsolute(uint32_t position) override;
    // A move before the data stops at its start.
    bool SeekRelative(int32_t delta) override;
    bool GetDBSegment(uint32_t iid, void** out) override;
    void SetDBSegment(cIYXPersistDBSegment* segment) override;
    bool TestStateFlags(uint8_t bits) override;
    void SetStateFlags(uint8_t bits, bool on) override;

private:
    // Grows the buffer to header + size bytes; false when that passes 32
    // bits.
    bool GrowData(uint32_t size);

    uint32_t mHeaderSize = 0;
    bool mUserFlag = false;
    cYXPersistResourceKey mKey;
    bool mHasName = false;
    cJBString mName;
    cJBAutoRefCount<cIYXPersistDBSegment> mSegment;
    uint8_t mFlags = 0;
};
