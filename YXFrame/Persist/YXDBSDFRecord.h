#pragma once

// The loose-file record: a serial record whose bytes are one file's bytes.
// The folder segment opens every record of its folder through one; it also
// serves alone, without a segment, for a single file named by its path.
//
// Modes: 1 reads the file in place; 2 rewrites an existing file; 3 creates a
// new file (refused when the file exists). A rewrite goes to a temporary file
// beside the target, which is forced to the disk and renamed over the target
// at Close; Abort deletes it, so the target never holds a half-written state.

#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Persist/YXPersistSerialRecord.h"

#include <cstdint>

constexpr uint32_t kIID_cIYXPersistDBSDFRecord = 0x856c8d04;

class cIYXPersistDBSDFRecord : public cIYXUnknown {
public:
    enum : uint32_t {
        kModeRead = 1,
        kModeRewrite = 2,
        kModeCreate = 3,
    };

    // The file's length while open; 0xFFFFFFFF when not open.
    virtual uint32_t GetSize() = 0;
    // Mode 1 only; true when every byte was read.
    virtual bool ReadBytes(void* buffer, uint32_t size) = 0;
    // Modes 2 and 3; true when every byte was written.
    virtual bool WriteBytes(const void* buffer, uint32_t size) = 0;
    // The number of bytes read (mode 1) or written (modes 2 and 3); 0 in the
    // other modes.
    virtual uint32_t ReadWithCount(void* buffer, uint32_t count) = 0;
    virtual uint32_t WriteWithCount(const void* buffer, uint32_t count) = 0;
    virtual bool GetPosition(uint32_t& out) = 0;
    // Origin 0 begin, 1 current, 2 end; never past the file's end.
    virtual bool Seek(uint32_t offset, uint32_t origin) = 0;
    virtual void Flush() = 0;
    // New strings with one reference for the caller; false when not open.
    virtual bool GetPath(cIYXString** out) = 0;
    virtual bool GetFileName(cIYXString** out) = 0;
    virtual bool GetExtension(cIYXString** out) = 0;
    virtual bool Open(const cYXPersistResourceKey& key, const cIYXString& path, uint32_t mode) = 0;
    // Commits: a rewrite takes the target's place.
    virtual bool Close() = 0;
    // Undoes a rewrite; false in the other modes.
    virtual bool Abort() = 0;

protected:
    ~cIYXPersistDBSDFRecord() = default;
};

JB_INTERFACE_ID(cIYXPersistDBSDFRecord);

// Gives the loose-file interface's Close, Abort and Flush their own
// implementations beside the record interface's operations of the same
// names.
class cYXDBSDFRecordFace : public cIYXPersistDBSDFRecord {
public:
    void Flush() final { FlushFile(); }
    bool Close() final { return CloseFile(); }
    bool Abort() final { return AbortFile(); }

    virtual void FlushFile() = 0;
    virtual bool CloseFile() = 0;
    virtual bool AbortFile() = 0;

protected:
    ~cYXDBSDFRecordFace() = default;
};

class cYXDBSDFRecord : public cJBUnknownT<cJBCountOf<cYXPersistDBSerialRecord>,
                                          cJBFace<cYXDBSDFRecordFace, kIID_cIYXPersistDBSDFRecord>> {
public:
    // The folder segment, or null for a record used alone.
    explicit cYXDBSDFRecord(cIYXPersistDBSegment* segment);
    // Aborts a record whose file is still open.
    ~cYXDBSDFRecord() override;

    cIYXPersistDBRecord* GetDBRecord() override;

    uint32_t GetSize() override;
    bool ReadBytes(void* buffer, uint32_t size) override;
    bool WriteBytes(const void* buffer, uint32_t size) override;
    uint32_t ReadWithCount(void* buffer, uint32_t count) override;
    uint32_t WriteWithCount(const void* buffer, uint32_t count) override;
    bool GetPosition(uint32_t& out) override;
    bool Seek(uint32_t offset, uint32_t origin) override;
    bool GetPath(cIYXString** out) override;
    bool GetFileName(cIYXString** out) override;
    bool GetExtension(cIYXString** out) override;
    bool Open(const cYXPersistResourceKey& key, const cIYXString& path, uint32_t mode) override;
    void FlushFile() override;
    bool CloseFile() override;
    bool AbortFile() override;

    // The record interface's remaining operations.
    bool SetSize(uint32_t size) override;
    // 0xFFFFFFFF when not open.
    uint32_t GetPosition() override;
    // Mode 1 only.
    bool SeekAbsolute(uint32_t position) override;
    bool SeekRelative(int32_t delta) override;

    bool IsFileOpen() const { return mOpen; }
    uint32_t GetMode() const { return mMode; }

private:
    bool IsWriting() const { return mMode == kModeRewrite || mMode == kModeCreate; }
    // The file that takes the bytes: the temporary file of a rewrite, else
    // the target.
    cJBFile& DataFile() { return mMode == kModeRewrite ? mTempFile : mFile; }
    bool MakeString(const cJBString& text, cIYXString** out);

    bool mOpen = false;
    cJBFile mFile;
    cJBFile mTempFile;
    uint32_t mMode = 0;
};
