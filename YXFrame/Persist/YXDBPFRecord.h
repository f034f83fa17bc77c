#pragma once

// The records a package segment hands out:
//
// - cYXDBReadRecordPackedFile reads stored, uncompressed bytes straight from
//   the package file through a 4,096-byte window;
// - cYXDBReadRecordRAM reads a record held in memory (a small record read
//   whole, or a compressed record after decoding), in a block that several
//   records of one key may share;
// - cYXDBWriteRecordPackedFile collects the bytes of a record being written,
//   in memory or, from 2,000,000 bytes on, in a temporary file; the segment
//   stores them when the record is closed.
//
// All are little-endian serial records. A record is used by one thread at a
// time; its reads and writes of the package go through the segment, which
// takes its own lock.

#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Persist/YXPersistSerialRecord.h"

#include <cstdint>
#include <vector>

class cYXDBSegmentPackedFile;

// Record kinds.
constexpr uint32_t kYXDBRecordKindReadFile = 1;
constexpr uint32_t kYXDBRecordKindReadRAM = 2;
constexpr uint32_t kYXDBRecordKindWrite = 3;

// A block of record bytes shared by the RAM records of one key: one
// allocation, an atomic count followed by the bytes. Whoever keeps the block
// holds one count; the holder that brings the count to 0 frees it.
class cYXDBPFRecordBlock {
public:
    // A block of size bytes with count 0, or null when there is no memory
    // for it.
    static cYXDBPFRecordBlock* Create(uint32_t size);

    // Counted with the persistent resources' rule, but written here rather
    // than taken from cJBUnknownT: the block is no interface object, and the
    // last Release frees it as the one allocation it was made from.
    void AddRef();
    void Release();
    uint32_t GetRefCount() const { return mRefCount.Get(); }
    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(this + 1); }

private:
    cYXDBPFRecordBlock() = default;
    ~cYXDBPFRecordBlock() = default;

    cJBCountMTToZero mRefCount;
    // Keeps the bytes that follow 8-byte aligned.
    [[maybe_unused]] uint32_t mUnused = 0;
};

// Reads the record's stored bytes from the package file.
class cYXDBReadRecordPackedFile : public cYXDBRecordPackedFile {
public:
    static constexpr uint32_t kWindowSize = 4096;

    cYXDBReadRecordPackedFile(uint32_t offset, uint32_t size, const cYXPersistResourceKey& key,
                              cIYXPersistDBSegment* segment);

    bool ReadBytes(void* buffer, uint32_t size) override;
    bool WriteBytes(const void* buffer, uint32_t size) override;
    uint32_t GetSize() override;
    bool SetSize(uint32_t size) override;
    uint32_t GetPosition() override;
    bool SeekAbsolute(uint32_t position) override;
    bool SeekRelative(int32_t delta) override;
    bool ResetRecord() override;
    // Both keep the segment alive until its close or abort has returned.
    bool Close() override;
    bool Abort() override;

    // Reads the package through the segment; a failure sets the error flag.
    virtual bool ReadFromSegment(void* buffer, uint32_t offset, uint32_t size);
    // Copies through the window, refilling it as needed.
    virtual bool ReadBuffered(void* buffer, uint32_t size);
    // The window's bytes from the position on.
    virtual uint32_t GetBufferedByteCount();

    uint32_t GetOffset() const { return mOffset; }

private:
    static constexpr uint32_t kNoWindow = 0xFFFFFFFF;

    uint32_t mOffset;
    uint32_t mPosition = 0;
    uint32_t mSize;
    uint32_t mWindowStart = kNoWindow;
    uint32_t mWindowLength = 0;
    uint8_t mWindow[kWindowSize];
};

// Reads a record held in a shared block. Writes change the block, which
// every record sharing it sees.
class cYXDBReadRecordRAM : public cYXDBRecordPackedFile {
public:
    // Takes a count of the block.
    cYXDBReadRecordRAM(cYXDBPFRecordBlock* block, uint32_t size, const cYXPersistResourceKey& key,
                       cIYXPersistDBSegment* segment);
    ~cYXDBReadRecordRAM() override;

    bool ReadBytes(void* buffer, uint32_t size) override;
    bool WriteBytes(const void* buffer, uint32_t size) override;
    uint32_t GetSize() override;
    bool SetSize(uint32_t size) override;
    uint32_t GetPosition() override;
    bool SeekAbsolute(uint32_t position) override;
    bool SeekRelative(int32_t delta) override;
    bool ResetRecord() override;
    bool Close() override;
    bool Abort() override;

    cYXDBPFRecordBlock* GetBlock() const { return mBlock; }

private:
    cYXDBPFRecordBlock* mBlock;
    uint32_t mPosition = 0;
    uint32_t mSize;
};

// Collects a record's bytes until the segment stores them.
class cYXDBWriteRecordPackedFile : public cYXDBRecordPackedFile {
public:
    // From this size on the bytes move to a temporary file.
    static constexpr uint32_t kSpillSize = 2000000;
    static constexpr uint32_t kCopyChunkSize = 16384;

    struct FromPackage {};

    // An empty record.
    cYXDBWriteRecordPackedFile(const cYXPersistResourceKey& key, cIYXPersistDBSegment* segment);
    // A copy of the bytes.
    cYXDBWriteRecordPackedFile(const void* bytes, uint32_t length, const cYXPersistResourceKey& key,
                               cIYXPersistDBSegment* segment);
    // The stored bytes of the package at (offset, size). When they cannot be
    // read the record comes out with its error flag set.
    cYXDBWriteRecordPackedFile(FromPackage, uint32_t offset, uint32_t size, const cYXPersistResourceKey& key,
                               cIYXPersistDBSegment* segment);
    ~cYXDBWriteRecordPackedFile() override;

    bool ReadBytes(void* buffer, uint32_t size) override;
    bool WriteBytes(const void* buffer, uint32_t size) override;
    uint32_t GetSize() override;
    bool SetSize(uint32_t size) override;
    uint32_t GetPosition() override;
    bool SeekAbsolute(uint32_t position) override;
    bool SeekRelative(int32_t delta) override;
    // Closes and deletes the spill file and frees the bytes.
    bool ResetRecord() override;
    bool Close() override;
    bool Abort() override;

    // Writes the record's bytes into the package at offset; at most size of
    // them.
    virtual bool WriteToSegment(uint32_t offset, uint32_t size);

    bool IsSpilled() const { return mSpillFile != nullptr; }

private:
    // A new temporary file opened for reading and writing, or null.
    cJBFile* MakeSpillFile();
    void DropSpillFile();
    // Moves the bytes and the n new ones into a spill file; false (nothing
    // changed) when it cannot be set up.
    bool SpillWith(const void* buffer, uint32_t n);
    bool FillFromPackage(uint32_t offset, uint32_t size);

    std::vector<uint8_t> mData;
    uint32_t mPosition = 0;
    cJBFile* mSpillFile = nullptr;
    bool mSpillAttempted = false;
};
