#pragma once

// Persistent resources and their factories: what the resource manager loads
// from the resource database. A resource is an object with a resource key
// and a thread-safe reference count; a factory, registered for a resource
// type, makes empty resources and fills them from database records or writes
// them back. This file has the two interfaces, the two bases most resources
// and factories build on, and the key filters' interface with its base and
// the filter by type.

#include "YXFrame/Dranny/Base/JBCriticalSection.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/YXPersistResourceKey.h"

#include <atomic>
#include <cstdint>

constexpr uint32_t kIID_cIYXPersistResource = 0x456b8f1d;
constexpr uint32_t kIID_cIYXPersistResourceFactory = 0xa56b8f17;
constexpr uint32_t kIID_cIYXPersistResourceKeyFilter = 0x8865cd89;

class cIYXPersistDBRecord;
class cIYXPersistDBSerialRecord;

class cIYXPersistResource : public cIYXUnknown {
public:
    virtual cYXPersistResourceKey GetKey() = 0;
    // All four words, the high instance included; true.
    virtual bool SetKey(const cYXPersistResourceKey& key) = 0;
    virtual uint32_t GetType() = 0;
    virtual uint32_t GetGroup() = 0;
    virtual uint32_t GetInstance() = 0;
    virtual bool SetType(uint32_t type) = 0;
    virtual bool SetGroup(uint32_t group) = 0;
    virtual bool SetInstance(uint32_t instance) = 0;
    // Lets a cache see whether anybody besides itself holds the resource.
    virtual uint32_t GetRefCount() = 0;

protected:
    ~cIYXPersistResource() = default;
};

JB_INTERFACE_ID(cIYXPersistResource);

class cIYXPersistResourceFactory : public cIYXUnknown {
public:
    // A new, empty resource of the type, asked for iid. The two creation
    // values are passed through from the resource manager unchanged.
    virtual bool CreateInstance(uint32_t type, uint32_t iid, void** out, uint32_t param1, uint32_t param2) = 0;
    // A new resource of the record key's type, with that key, filled from
    // the record, asked for iid.
    virtual bool CreateInstance(cIYXPersistDBRecord* record, uint32_t iid, void** out, uint32_t param1,
                                uint32_t param2) = 0;
    // Fills the resource from the record.
    virtual bool Read(cIYXPersistResource* resource, cIYXPersistDBRecord* record) = 0;
    // Writes the resource into the record.
    virtual bool Write(cIYXPersistResource* resource, cIYXPersistDBRecord* record) = 0;

protected:
    ~cIYXPersistResourceFactory() = default;
};

JB_INTERFACE_ID(cIYXPersistResourceFactory);

class cIYXPersistResourceKeyFilter : public cIYXUnknown {
public:
    virtual bool IsKeyIncluded(const cYXPersistResourceKey& key) = 0;

protected:
    ~cIYXPersistResourceKeyFilter() = default;
};

JB_INTERFACE_ID(cIYXPersistResourceKeyFilter);

// The resource base: the key and a count changed only by atomic adds, which
// only the step from 1 to 0 ends. It releases nothing of its own; each
// resource type releases its members in its own destructor.
class cYXPersistResource : public cJBUnknownT<cJBCountMTToZero, cIYXPersistResource> {
public:
    // Count 0, key (0, 0, 0, 0).
    cYXPersistResource();
    cYXPersistResource(const cYXPersistResource&) = delete;
    cYXPersistResource& operator=(const cYXPersistResource&) = delete;

    cYXPersistResourceKey GetKey() override;
    bool SetKey(const cYXPersistResourceKey& key) override;
    uint32_t GetType() override;
    uint32_t GetGroup() override;
    uint32_t GetInstance() override;
    // Each leaves the other words, the high instance included, as they are.
    bool SetType(uint32_t type) override;
    bool SetGroup(uint32_t group) override;
    bool SetInstance(uint32_t instance) override;
    uint32_t GetRefCount() override;

    virtual ~cYXPersistResource();

private:
    cYXPersistResourceKey mKey;
};

// The factory base, with the shared thread-safe count. Every operation runs
// under the factory's own recursive lock, so a factory may be shared between
// loading threads and an operation may call another of the same factory. Making a resource from
// a record is split into three steps the subclass supplies: NewResource,
// ReadFromRecord and WriteToRecord.
class cYXPersistResourceFactory : public cJBUnknownT<cJBCountMT, cIYXPersistResourceFactory> {
public:
    cYXPersistResourceFactory();
    cYXPersistResourceFactory(const cYXPersistResourceFactory&) = delete;
    cYXPersistResourceFactory& operator=(const cYXPersistResourceFactory&) = delete;

    // NewResource; the two creation values are not used here.
    bool CreateInstance(uint32_t type, uint32_t iid, void** out, uint32_t param1, uint32_t param2) override;
    bool CreateInstance(cIYXPersistDBRecord* record, uint32_t iid, void** out, uint32_t param1,
                        uint32_t param2) override;
    // False when the record has no serial-record face; otherwise the
    // subclass's ReadFromRecord.
    bool Read(cIYXPersistResource* resource, cIYXPersistDBRecord* record) override;
    // The same with WriteToRecord.
    bool Write(cIYXPersistResource* resource, cIYXPersistDBRecord* record) override;

    virtual ~cYXPersistResourceFactory();

    // A new, empty resource of the type, asked for iid.
    virtual bool NewResource(uint32_t type, uint32_t iid, void** out) = 0;
    // CreateInstance from a record with both creation values 0.
    virtual bool CreateInstance(cIYXPersistDBRecord* record, uint32_t iid, void** out);
    virtual bool ReadFromRecord(cIYXPersistResource* resource, cIYXPersistDBSerialRecord* record) = 0;
    virtual bool WriteToRecord(cIYXPersistResource* resource, cIYXPersistDBSerialRecord* record) = 0;

private:
    cJBCriticalSection mLock;
};

// The key filter base: a plain count (Release at 1 or less deletes) and a
// filter that includes every key.
class cYXPersistResourceKeyFilter : public cJBUnknownT<cJBCountPlain, cIYXPersistResourceKeyFilter> {
public:
    cYXPersistResourceKeyFilter();
    cYXPersistResourceKeyFilter(const cYXPersistResourceKeyFilter&) = delete;
    cYXPersistResourceKeyFilter& operator=(const cYXPersistResourceKeyFilter&) = delete;

    bool IsKeyIncluded(const cYXPersistResourceKey& key) override;

    virtual ~cYXPersistResourceKeyFilter();
};

// Includes the keys of one resource type, whatever their group and
// instances.
class cYXPersistResourceKeyFilterByType : public cYXPersistResourceKeyFilter {
public:
    // The type of the key.
    explicit cYXPersistResourceKeyFilterByType(const cYXPersistResourceKey& key);
    explicit cYXPersistResourceKeyFilterByType(uint32_t type);

    bool IsKeyIncluded(const cYXPersistResourceKey& key) override;

private:
    uint32_t mType;
};
