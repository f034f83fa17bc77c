#pragma once

// Serial records that hold their bytes themselves, and the adapter that
// presents a serial record as a file.
//
// The in-memory records belong to no segment: a copy of a stored record, a
// record whose bytes were read ahead of time (both read-only), and a record
// written into memory before it is stored. None is thread-safe.

#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Persist/YXPersistSerialRecord.h"

#include <cstdint>
#include <memory>
#include <vector>

constexpr uint32_t kIID_cPreloadedRecord = 0xcdb88c9a;
constexpr uint32_t kIID_cIYXDBSerialRecordAsIYXFile = 0x8a32c0ac;
constexpr uint32_t kCLSID_cYXDBSerialRecordAsIYXFile = 0x0a32c0da;

// A read-only in-memory copy of a stored record. Writes and resizing set the
// error flag and fail; a read that comes up short sets it too, so a stream
// laid over the record stops.
class cRAMShadowRecord : public cYXPersistDBSerialRecord {
public:
    explicit cRAMShadowRecord(const cYXPersistResourceKey& key);

    // The record's bytes, for the owner to fill.
    std::vector<uint8_t>& Bytes() { return mBytes; }

    // Copies size bytes at the read position and advances it; fewer left:
    // error flag, nothing copied, false.
    bool ReadBytes(void* buffer, uint32_t size) override;
    bool WriteBytes(const void* buffer, uint32_t size) override;
    uint32_t GetSize() override;
    bool SetSize(uint32_t size) override;
    uint32_t GetPosition() override;
    // Clamped to the size; true.
    bool SeekAbsolute(uint32_t position) override;
    // Clamped to [0, size]; true.
    bool SeekRelative(int32_t delta) override;
    bool HasError() const override;
    // The record has no segment: both answer false and leave it readable.
    bool Close() override;
    bool Abort() override;

private:
    uint32_t mReadPosition = 0;
    std::vector<uint8_t> mBytes;
    uint8_t mError = 0;
};

// A read-only record over a buffer read ahead of time, which it owns.
class cPreloadedRecord : public cYXPersistDBSerialRecord {
public:
    explicit cPreloadedRecord(const cYXPersistResourceKey& key);
    ~cPreloadedRecord() override;

    // Replaces the buffer with a new one of size bytes for the owner to
    // fill; the read position and the error flag start again.
    uint8_t* AllocateBuffer(uint32_t size);

    bool ReadBytes(void* buffer, uint32_t size) override;
    bool WriteBytes(const void* buffer, uint32_t size) override;
    uint32_t GetSize() override;
    bool SetSize(uint32_t size) override;
    uint32_t GetPosition() override;
    bool SeekAbsolute(uint32_t position) override;
    bool SeekRelative(int32_t delta) override;
    bool HasError() const override;
    bool Close() override;
    bool Abort() override;

protected:
    // kIID_cPreloadedRecord answers the record itself; the rest as the base.
    void* FindInterface(uint32_t iid) override;

private:
    uint32_t mReadPosition = 0;
    uint8_t* mBuffer = nullptr;
    uint32_t mBufferSize = 0;
    uint8_t mError = 0;
    [[maybe_unused]] uint8_t mFlags = 0;
};

// A record written into memory first. It cannot seek.
class cRAMWriteRecord : public cYXPersistDBSerialRecord {
public:
    explicit cRAMWriteRecord(const cYXPersistResourceKey& key);

    const std::vector<uint8_t>& Bytes() const { return mBytes; }

    // Copies size bytes at the position and advances; past the end: error
    // flag and false.
    bool ReadBytes(void* buffer, uint32_t size) override;
    // Writes at the position, growing the bytes when needed; true.
    bool WriteBytes(const void* buffer, uint32_t size) override;
    uint32_t GetSize() override;
    // New bytes are 0; true.
    bool SetSize(uint32_t size) override;
    uint32_t GetPosition() override;
    bool HasError() const override;

private:
    std::vector<uint8_t> mBytes;
    uint32_t mPosition = 0;
    uint8_t mError = 0;
};

// A serial record seen as a file, for code that reads and writes only files.
// The adapter is open while it holds a record.
class cIYXDBSerialRecordAsIYXFile : public cIYXUnknown {
public:
    // Holds the new record and lets go of the old one without closing it.
    virtual bool SetSerialRecord(cIYXPersistDBSerialRecord* record) = 0;
    // No reference added.
    virtual cIYXPersistDBSerialRecord* GetSerialRecord() = 0;
    // The file face of the same object, no reference added.
    virtual cIYXFile* AsIYXFile() = 0;

protected:
    ~cIYXDBSerialRecordAsIYXFile() = default;
};

JB_INTERFACE_ID(cIYXDBSerialRecordAsIYXFile);

// kIID_cIYXUnknown and kIID_cIYXDBSerialRecordAsIYXFile give the adapter,
// kIID_cIYXFile its file face.
class cYXDBSerialRecordAsIYXFile : public cJBUnknownT<cJBCountPlain, cIYXDBSerialRecordAsIYXFile, cIYXFile> {
public:
    cYXDBSerialRecordAsIYXFile();
    explicit cYXDBSerialRecordAsIYXFile(cIYXPersistDBSerialRecord* record);
    cYXDBSerialRecordAsIYXFile(const cYXDBSerialRecordAsIYXFile&) = delete;
    cYXDBSerialRecordAsIYXFile& operator=(const cYXDBSerialRecordAsIYXFile&) = delete;

    bool SetSerialRecord(cIYXPersistDBSerialRecord* record) override;
    cIYXPersistDBSerialRecord* GetSerialRecord() override;
    cIYXFile* AsIYXFile() override;

    // Deleting the adapter while it holds a record closes that record.
    virtual ~cYXDBSerialRecordAsIYXFile();

    bool Open(uint32_t access, uint32_t creation, uint32_t share) override;
    bool IsOpen() const override;
    // Closes the record through its record face (committing it to its
    // segment) and empties the adapter.
    bool Close() override;
    uint32_t Position() override;
    uint32_t Length() override;
    bool SetLength(uint32_t length) override;
    uint32_t SeekToBegin() override;
    uint32_t SeekToEnd() override;
    uint32_t SeekToRelativePosition(int32_t delta) override;
    uint32_t SeekToPosition(uint32_t position) override;
    uint32_t Seek(int32_t offset, uint32_t origin) override;
    bool Read(void* buffer, uint32_t size) override;
    bool ReadWithCount(void* buffer, uint32_t& count) override;
    bool Write(const void* buffer, uint32_t size) override;
    bool WriteWithCount(const void* buffer, uint32_t& count) override;
    bool Flush() override;
    bool Commit() override;
    bool Remove() override;
    bool Rename(const cIYXString& newPath) override;
    bool Exists() const override;
    bool CopyFrom(const cIYXString& sourcePath, bool overwrite) override;
    bool CopyFrom(const cIYXFile& source, bool overwrite) override;
    void GetPath(cIYXString& out) const override;
    const cJBString& GetPathString() const override;
    const char* GetPathChars() const override;
    void SetPath(const cIYXString& path) override;
    void SetPath(const char* path) override;
    bool GetOpenModes(uint32_t& access, uint32_t& creation, uint32_t& share) const override;
    void GetBufferSizes(uint32_t& readSize, uint32_t& writeSize) const override;
    bool SetBuffering(uint32_t readSize, uint32_t writeSize) override;

protected:
    // The last release drops the record without closing it, then deletes
    // the adapter.
    void FinalRelease() override;

private:
    cIYXPersistDBSerialRecord* mRecord = nullptr;
};
