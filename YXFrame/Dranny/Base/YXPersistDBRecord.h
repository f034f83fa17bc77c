#pragma once

// The record interface of the resource database. Records are opened from
// database segments by the resource manager; they are byte streams with a
// size and a position, and most also answer the binary stream interfaces for
// their data. The interface lives here, below the resource manager that
// implements it, because readers and writers of the base library (property
// sets, for one) must tell a record from a plain stream.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/YXPersistResourceKey.h"

#include <cstdint>

constexpr uint32_t kIID_cIYXPersistDBRecord = 0xe56b8f03;

class cIYXPersistDBSegment;

class cIYXPersistDBRecord : public cIYXUnknown {
public:
    virtual const cYXPersistResourceKey& GetKey() = 0;
    virtual void SetKey(const cYXPersistResourceKey& key) = 0;
    // 1 read, 2 write.
    virtual uint8_t GetOpenMode() = 0;
    // Hands the record to its segment's CloseRecord (keep what was written)
    // or AbortRecord (discard it) and lets go of the segment.
    virtual bool Close() = 0;
    virtual bool Abort() = 0;
    // True only when all size bytes were read.
    virtual bool ReadBytes(void* buffer, uint32_t size) = 0;
    virtual bool WriteBytes(const void* buffer, uint32_t size) = 0;
    virtual uint32_t GetSize() = 0;
    // Cuts or extends the record; false for read-only records.
    virtual bool SetSize(uint32_t size) = 0;
    virtual uint32_t GetPosition() = 0;
    // False when the position is out of range or seeking is not possible.
    virtual bool SeekAbsolute(uint32_t position) = 0;
    virtual bool SeekRelative(int32_t delta) = 0;
    // The owning segment asked for an interface.
    virtual bool GetDBSegment(uint32_t iid, void** out) = 0;
    virtual void SetDBSegment(cIYXPersistDBSegment* segment) = 0;
    // True when every bit of the mask is set in the record's state flags.
    virtual bool TestStateFlags(uint8_t bits) = 0;
    virtual void SetStateFlags(uint8_t bits, bool on) = 0;

protected:
    ~cIYXPersistDBRecord() = default;
};

JB_INTERFACE_ID(cIYXPersistDBRecord);
