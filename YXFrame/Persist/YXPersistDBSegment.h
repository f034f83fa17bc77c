#pragma once

// Database segments and records: the storage contract of the resource
// database. A segment (a package file, a folder of loose files, a set of
// packages) holds records addressed by resource key; a record is opened from
// a segment, read or written as bytes, and ended exactly once by the
// segment's close (keep what was written) or abort (discard it).
//
// The bases here implement what every segment and record shares: the
// segment's atomic count, its recursive lock around every record operation,
// its key translator and index-cache segment; the record's key, open mode,
// state flags and link to its segment.

#include "YXFrame/Dranny/Base/JBCriticalSection.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"
// tYXPersistResourceKeyList, the key lists every enumeration fills.
#include "YXFrame/Dranny/Base/YXPersistDBRecord.h"
#include "YXFrame/Dranny/Base/YXPersistResourceKey.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint32_t kIID_cIYXPersistDBSegment = 0x656b8f0c;
constexpr uint32_t kIID_cIYXPersistDBSegmentNamespace = 0xad095a01;

// Open modes of a record.
constexpr uint32_t kYXPersistDBRecordRead = 1;
constexpr uint32_t kYXPersistDBRecordWrite = 2;

// The size answered for a key the segment does not hold.
constexpr uint32_t kYXPersistDBNoRecordSize = 0xffffffff;

class cIYXPersistResourceKeyFilter;

// Hash of a resource key for hash containers of keys: the instance word, so
// a container takes the instance modulo its bucket count. Equality still
// compares all four words.
struct cYXPersistResourceKeyHash {
    size_t operator()(const cYXPersistResourceKey& key) const { return key.mInstance; }
};

// Maps keys between the form callers use and the form stored in a segment.
// The game provides the objects; segments only call the two mappings.
class cIYXPersistDBSegmentNamespace : public cIYXUnknown {
public:
    virtual bool MapKeyToStored(const cYXPersistResourceKey& in, cYXPersistResourceKey& out) = 0;
    virtual bool MapKeyFromStored(cYXPersistResourceKey& in, cYXPersistResourceKey& out) = 0;
    virtual uint32_t GetNamespaceGroup() = 0;
    virtual void SetNamespaceGroup(uint32_t group) = 0;

protected:
    ~cIYXPersistDBSegmentNamespace() = default;
};

JB_INTERFACE_ID(cIYXPersistDBSegmentNamespace);

class cIYXPersistDBSegment : public cIYXUnknown {
public:
    // Marks the segment initialised; nothing else works before it.
    virtual bool Init() = 0;
    // Closes the segment if open and clears what Init and the setters set.
    virtual bool Shutdown() = 0;
    virtual bool Open(bool read, bool write) = 0;
    // The mode with which a closed segment opens itself on the first record
    // operation.
    virtual bool SetOpenOnDemand(bool read, bool write) = 0;
    virtual bool IsOpen() = 0;
    virtual bool IsOpenForWrite() = 0;
    // Closes the open records and the storage.
    virtual bool Close() = 0;
    virtual bool Flush() = 0;
    virtual bool GetPath(cIYXString& out) = 0;
    // Only while closed.
    virtual bool SetPath(const cIYXString& path) = 0;
    // Enter and leave the segment lock, to hold it across several calls.
    virtual bool Lock() = 0;
    virtual bool Unlock() = 0;
    virtual uint32_t GetSegmentID() = 0;
    virtual bool SetSegmentID(const uint32_t& id) = 0;
    // Another segment in which this one may keep a copy of its index.
    virtual void SetIndexCacheSegment(cIYXPersistDBSegment* segment) = 0;

    // The number of keys the filter accepts (all with no filter).
    virtual uint32_t GetRecordCount(cIYXPersistResourceKeyFilter* filter) = 0;
    // Appends every accepted key to the list when one is given; answers the
    // number of accepted keys.
    virtual uint32_t GetResourceKeyList(tYXPersistResourceKeyList* keys, cIYXPersistResourceKeyFilter* filter) = 0;
    virtual bool HasRecord(const cYXPersistResourceKey& key) = 0;
    // kYXPersistDBNoRecordSize for an unknown key.
    virtual uint32_t GetRecordSize(const cYXPersistResourceKey& key) = 0;
    // Opens an existing record; mode bits 1 read, 2 write. The record comes
    // out with one reference for the caller.
    virtual bool OpenRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out, uint32_t mode) = 0;
    virtual bool CreateNewRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out) = 0;
    // Ends the record and keeps what was written.
    virtual bool CloseRecord(cIYXPersistDBRecord* record) = 0;
    // Ends the record and discards what was written.
    virtual bool AbortRecord(cIYXPersistDBRecord* record) = 0;
    // False for an unknown or open record.
    virtual bool DeleteRecord(const cYXPersistResourceKey& key) = 0;
    // The whole record into the buffer, without a record object; with a
    // null buffer the record's size.
    virtual uint32_t ReadRecord(const cYXPersistResourceKey& key, void* buffer, uint32_t& size) = 0;
    virtual bool WriteRecord(const cYXPersistResourceKey& key, const void* buffer, uint32_t size) = 0;
    // A number that changes when the storage changes; 0 when there is none.
    virtual uint32_t GetSegmentStamp() = 0;
    virtual bool GetRecordStamp(const cYXPersistResourceKey& key, uint32_t& out) = 0;
    virtual void SetKeyTranslator(cIYXPersistDBSegmentNamespace* translator) = 0;
    // False, out untouched, when none is set.
    virtual bool GetKeyTranslator(cIYXPersistDBSegmentNamespace** out) = 0;

protected:
    ~cIYXPersistDBSegment() = default;
};

JB_INTERFACE_ID(cIYXPersistDBSegment);

// The segment base. Subclasses implement the record operations through the
// protected Do operations only; the public ones take the segment lock around
// them, so every record operation of every segment runs under its lock.
//
// Counted like the persistent resources: only the step from 1 to 0 ends the
// segment.
class cYXPersistDBSegment : public cJBUnknownT<cJBCountMTToZero, cIYXPersistDBSegment> {
public:
    cYXPersistDBSegment();
    cYXPersistDBSegment(const cYXPersistDBSegment&) = delete;
    cYXPersistDBSegment& operator=(const cYXPersistDBSegment&) = delete;

    // Drops the key translator and the index-cache segment.
    bool Shutdown() override;
    bool Lock() override;
    bool Unlock() override;
    void SetIndexCacheSegment(cIYXPersistDBSegment* segment) override;

    uint32_t GetRecordCount(cIYXPersistResourceKeyFilter* filter) override;
    uint32_t GetResourceKeyList(tYXPersistResourceKeyList* keys, cIYXPersistResourceKeyFilter* filter) override;
    bool HasRecord(const cYXPersistResourceKey& key) override;
    uint32_t GetRecordSize(const cYXPersistResourceKey& key) override;
    bool OpenRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out, uint32_t mode) override;
    bool CreateNewRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out) override;
    bool CloseRecord(cIYXPersistDBRecord* record) override;
    bool AbortRecord(cIYXPersistDBRecord* record) override;
    bool DeleteRecord(const cYXPersistResourceKey& key) override;
    uint32_t ReadRecord(const cYXPersistResourceKey& key, void* buffer, uint32_t& size) override;
    bool WriteRecord(const cYXPersistResourceKey& key, const void* buffer, uint32_t size) override;
    uint32_t GetSegmentStamp() override;
    bool GetRecordStamp(const cYXPersistResourceKey& key, uint32_t& out) override;
    void SetKeyTranslator(cIYXPersistDBSegmentNamespace* translator) override;
    bool GetKeyTranslator(cIYXPersistDBSegmentNamespace** out) override;

    virtual ~cYXPersistDBSegment();
    // Deletes the object; a subclass may shut down first.
    virtual void Destroy();

protected:
    virtual bool DoHasRecord(const cYXPersistResourceKey& key) = 0;
    virtual uint32_t DoGetRecordSize(const cYXPersistResourceKey& key) = 0;
    virtual bool DoOpenRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out, uint32_t mode) = 0;
    virtual bool DoCreateNewRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out) = 0;
    virtual bool DoCloseRecord(cIYXPersistDBRecord* record) = 0;
    virtual bool DoAbortRecord(cIYXPersistDBRecord* record) = 0;
    virtual bool DoDeleteRecord(const cYXPersistResourceKey& key) = 0;
    virtual uint32_t DoReadRecord(const cYXPersistResourceKey& key, void* buffer, uint32_t& size) = 0;
    virtual bool DoWriteRecord(const cYXPersistResourceKey& key, const void* buffer, uint32_t size) = 0;
    virtual uint32_t DoGetRecordCount(cIYXPersistResourceKeyFilter* filter) = 0;
    virtual uint32_t DoGetResourceKeyList(tYXPersistResourceKeyList* keys, cIYXPersistResourceKeyFilter* filter) = 0;
    // 0: the base keeps no stamps.
    virtual uint32_t DoGetSegmentStamp();
    // False for a key the segment does not hold, else 0 and true.
    virtual bool DoGetRecordStamp(const cYXPersistResourceKey& key, uint32_t& out);
    virtual void DoSetKeyTranslator(cIYXPersistDBSegmentNamespace* translator);
    virtual bool DoGetKeyTranslator(cIYXPersistDBSegmentNamespace** out);

    // At 0 the count is set back to 1 and Destroy runs, so the object is not
    // released a second time while it tears itself down.
    void FinalRelease() override;

    // The current count, for subclasses that tear down in Destroy.
    uint32_t GetRefCount() const { return RefCount(); }
    cJBCriticalSection mSegmentLock;
    cJBAutoRefCount<cIYXPersistDBSegment> mIndexCacheSegment;
    cJBAutoRefCount<cIYXPersistDBSegmentNamespace> mKeyTranslator;
};

// The record base: key, open mode, state flags and the owning segment, which
// the record holds one reference to. The count is a plain 16-bit number: a
// record belongs to one thread at a time.
class cYXPersistDBRecord : public cJBUnknownT<cJBCountPlainT<uint16_t>, cIYXPersistDBRecord> {
public:
    // Both add a reference to a non-null segment; the second has a zero key.
    cYXPersistDBRecord(const cYXPersistResourceKey& key, cIYXPersistDBSegment* segment);
    explicit cYXPersistDBRecord(cIYXPersistDBSegment* segment);
    cYXPersistDBRecord(const cYXPersistDBRecord&) = delete;
    cYXPersistDBRecord& operator=(const cYXPersistDBRecord&) = delete;

    const cYXPersistResourceKey& GetKey() override;
    void SetKey(const cYXPersistResourceKey& key) override;
    uint8_t GetOpenMode() override;
    // False without a segment; else the segment's CloseRecord with this
    // record, after which the record lets go of the segment.
    bool Close() override;
    // The same with the segment's AbortRecord.
    bool Abort() override;
    bool GetDBSegment(uint32_t iid, void** out) override;
    void SetDBSegment(cIYXPersistDBSegment* segment) override;
    bool TestStateFlags(uint8_t bits) override;
    void SetStateFlags(uint8_t bits, bool on) override;

    virtual ~cYXPersistDBRecord();
    virtual void SetOpenMode(uint8_t mode);

protected:
    // The owning segment without a reference added, or null.
    cIYXPersistDBSegment* GetSegmentPointer() const { return mSegment; }

private:
    // Hands the record to the segment's close or abort and unlinks it.
    bool EndWithSegment(bool keep);

    [[maybe_unused]] uint16_t mRefCount = 0;
    uint8_t mOpenMode = 0;
    uint8_t mStateFlags = 0;
    cYXPersistResourceKey mKey;
    cIYXPersistDBSegment* mSegment = nullptr;
};
