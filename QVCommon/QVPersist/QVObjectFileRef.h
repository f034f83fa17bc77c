#pragma once

// Object files: the resources of one resource group (in practice one object
// package or loose folder), addressed by resource type and a 16-bit id or by
// the name stored in front of each record. A cQVObjectFileRef opens such a
// file by group or by file name, reads records by id or by name, gives new
// records unique names, and writes, re-keys and deletes records.
//
// Every record written here starts with a name field of kStringSetNameSize
// bytes (the name cut to fit, zero-padded) followed by the record's body; the
// 16-bit id is the low half of the key's instance, the group is the key's
// group.
//
// Name lookups go through the directory cache: per group and type, the
// names of the records and the id of each name, built on the first lookup
// after the group changed. Names are kept in a private string pool, so a
// name compares by identity: matching is exact, case included. The cache and
// the pool have no lock: object files are used from the main thread.

#include "QVCommon/QVPersist/QVPersistDBRecord.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/YXPersistResourceKey.h"

#include <cstdint>

constexpr uint32_t kIID_cIQVObjectFileRef = 0xeb54e473;
constexpr uint32_t kCLSID_cQVObjectFileRef = 0x0b54e37d;

// The size of the name field in front of every record.
constexpr uint32_t kStringSetNameSize = 64;

// Result codes of the file operations.
constexpr int8_t kQVObjectFileOK = 0;
// Nothing found: no segment holds the group, or the file does not exist.
constexpr int8_t kQVObjectFileNotFound = -98;
// No record given, the file cannot be written, or the record could not be
// opened for writing.
constexpr int8_t kQVObjectFileNotWritable = -96;
// No segment for the record's key, or that segment cannot be written.
constexpr int8_t kQVObjectFileNoSegment = -94;

// Flag bits of OpenFile and OpenGroup.
constexpr uint32_t kQVObjectFileCreate = 1;
constexpr uint32_t kQVObjectFileOpenAnyway = 2;

class cIQVObjectFileRef : public cIYXUnknown {
public:
    // Creates the file empty when it is missing, opens it as a package and
    // forgets its group's names. 0 when the file was made, -1 when it was
    // there.
    virtual int8_t CreateFile(const char* path) = 0;
    // Forgets the file's resources and group and deletes the file.
    virtual int8_t DeleteFile(const char* path) = 0;
    // Binds to the group of the file's base name. With flag bit 0 a file no
    // segment holds is created; with bit 0 or 1 the open succeeds even when
    // no segment holds the group.
    virtual int8_t OpenFile(const char* path, uint32_t flags) = 0;
    // Binds to the group; succeeds when some segment holds it.
    virtual int8_t OpenGroup(uint32_t group, uint32_t flags) = 0;
    virtual int8_t Reopen() = 0;
    // Unbinds. With release, every key of the group's segments leaves the
    // caches and the segments are closed (to open again for reading and
    // writing on demand); without, the segments are flushed.
    virtual int8_t Close(bool release) = 0;
    // Some segment of the group can be written.
    virtual bool IsWritable() = 0;
    virtual uint32_t GetSegmentKind() = 0;
    virtual uint32_t GetGroup() = 0;
    // "+" followed by the path of the first segment of the group that has
    // one.
    virtual int8_t GetFilePath(cIYXString& out) = 0;
    // The file's path without its extension.
    virtual int8_t GetFileName(cIYXString& out) = 0;
    // The name given by SetFileName, else the first segment's file name
    // without folder and extension.
    virtual int8_t GetBaseName(cIYXString& out) = 0;
    virtual void SetFileName(const char* name) = 0;
    virtual bool IsOpen() = 0;
    // The product id all of the group's segments agree on; 0xFFFF when none.
    virtual uint16_t GetProductID() = 0;
    // The record as an in-memory record whose header is its name field and
    // whose data starts after it; one reference for the caller.
    virtual bool OpenRecord(uint32_t type, uint16_t id, cIQVPersistDBRecord** out) = 0;
    virtual bool OpenRecordByKey(const cYXPersistResourceKey& key, cIQVPersistDBRecord** out) = 0;
    virtual bool GetResourceName(uint32_t type, uint16_t id, cIYXString& out) = 0;
    virtual bool OpenRecordByName(uint32_t type, const char* name, cIQVPersistDBRecord** out) = 0;
    // False for an empty name, without looking anything up.
    virtual bool FindResourceID(uint32_t type, const char* name, uint16_t& outID) = 0;
    // The record's name; empty when it has none.
    virtual bool GetRecordName(cIQVPersistDBRecord* record, cIYXString& out) = 0;
    virtual bool GetRecordID(cIQVPersistDBRecord* record, uint16_t& out) = 0;
    virtual bool GetRecordType(cIQVPersistDBRecord* record, uint32_t& out) = 0;
    // Appends 1, 2, 3 ... to a name some record of the type already has,
    // until no record has it.
    virtual void MakeUniqueName(uint32_t type, cIYXString& name) = 0;
    // Keys the record (type 0 keeps its own type) and names it, then stores
    // the name field and the record's body under the key in the segment the
    // key belongs to. The flag is not used.
    virtual int8_t WriteRecord(cIQVPersistDBRecord* record, uint32_t type, uint16_t id, const char* name,
                               uint32_t flag) = 0;
    // WriteRecord with the record's own type, id and name.
    virtual int8_t SaveRecord(cIQVPersistDBRecord* record) = 0;
    virtual int8_t DeleteRecord(cIQVPersistDBRecord* record) = 0;
    virtual int8_t WriteRecordAs(cIQVPersistDBRecord* record, uint32_t type, uint16_t id, const char* name,
                                 uint32_t flag) = 0;

protected:
    ~cIQVObjectFileRef() = default;
};

JB_INTERFACE_ID(cIQVObjectFileRef);

class cQVObjectFileRef : public cJBUnknownT<cJBCountPlainT<uint16_t>, cIQVObjectFileRef> {
public:
    cQVObjectFileRef() = default;
    ~cQVObjectFileRef() override;

    int8_t CreateFile(const char* path) override;
    int8_t DeleteFile(const char* path) override;
    int8_t OpenFile(const char* path, uint32_t flags) override;
    int8_t OpenGroup(uint32_t group, uint32_t flags) override;
    int8_t Reopen() override;
    int8_t Close(bool release) override;
    bool IsWritable() override;
    uint32_t GetSegmentKind() override;
    uint32_t GetGroup() override;
    int8_t GetFilePath(cIYXString& out) override;
    int8_t GetFileName(cIYXString& out) override;
    int8_t GetBaseName(cIYXString& out) override;
    void SetFileName(const char* name) override;
    bool IsOpen() override;
    uint16_t GetProductID() override;
    bool OpenRecord(uint32_t type, uint16_t id, cIQVPersistDBRecord** out) override;
    bool OpenRecordByKey(const cYXPersistResourceKey& key, cIQVPersistDBRecord** out) override;
    bool GetResourceName(uint32_t type, uint16_t id, cIYXString& out) override;
    bool OpenRecordByName(uint32_t type, const char* name, cIQVPersistDBRecord** out) override;
    bool FindResourceID(uint32_t type, const char* name, uint16_t& outID) override;
    bool GetRecordName(cIQVPersistDBRecord* record, cIYXString& out) override;
    bool GetRecordID(cIQVPersistDBRecord* record, uint16_t& out) override;
    bool GetRecordType(cIQVPersistDBRecord* record, uint32_t& out) override;
    void MakeUniqueName(uint32_t type, cIYXString& name) override;
    int8_t WriteRecord(cIQVPersistDBRecord* record, uint32_t type, uint16_t id, const char* name,
                       uint32_t flag) override;
    int8_t SaveRecord(cIQVPersistDBRecord* record) override;
    int8_t DeleteRecord(cIQVPersistDBRecord* record) override;
    int8_t WriteRecordAs(cIQVPersistDBRecord* record, uint32_t type, uint16_t id, const char* name,
                         uint32_t flag) override;

private:
    // Binds to the group and notes the kind of its segments; true when a
    // segment holds it.
    bool BindGroup(uint32_t group, uint32_t flags);

    uint32_t mGroup = 0;
    // Pooled; null when none was set.
    const char* mFileName = nullptr;
    // Bit 0 open; bits 1-4 the low four flag bits of the last open. A new
    // reference holds flags 4, closed.
    uint8_t mState = 8;
    // Bits 6-7 the kind of the group's segments.
    uint8_t mKind = 0;
};

// The process's directory cache and name pool, made by the game resource
// system's start-up and dropped at its shutdown. Object files work without
// them, only without names.
void InitObjectFileCache();
void ShutdownObjectFileCache();
// Drops the pooled names nobody refers to any more.
void PurgeObjectFileNames();
// Forgets the group's names; they are listed again on the next lookup.
void ForgetObjectFileGroup(uint32_t group);
