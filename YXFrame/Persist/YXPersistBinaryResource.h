#pragma once

// The binary resource: data the system keeps as an opaque block of bytes.
// Loading copies the whole record into the resource; saving writes the
// bytes back as the whole record.

#include "YXFrame/Dranny/Base/JBCriticalSection.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"

#include <cstdint>

constexpr uint32_t kIID_cIYXPersistBinaryResource = 0xca63d8e9;
constexpr uint32_t kCLSID_cYXPersistBinaryResource = 0x4c56f767;
constexpr uint32_t kCLSID_cYXPersistBinaryResourceFactory = 0x0a63df8c;

class cIYXPersistBinaryResource : public cIYXUnknown {
public:
    // Copies size bytes in; null bytes or size 0 empties the resource.
    // Always true.
    virtual bool SetData(const void* bytes, uint32_t size) = 0;
    // Null when empty.
    virtual void* GetData() = 0;
    virtual uint32_t GetDataSize() = 0;

protected:
    ~cIYXPersistBinaryResource() = default;
};

JB_INTERFACE_ID(cIYXPersistBinaryResource);

// kIID_cIYXPersistBinaryResource answers the binary face; every other id goes
// to the resource base.
class cYXPersistBinaryResource : public cJBUnknownT<cJBCountOf<cYXPersistResource>, cIYXPersistBinaryResource> {
public:
    cYXPersistBinaryResource();

    ~cYXPersistBinaryResource() override;
    // The block grows when needed and is kept when smaller data arrive.
    bool SetData(const void* bytes, uint32_t size) override;
    void* GetData() override;
    uint32_t GetDataSize() override;

    uint32_t GetCapacity() const { return mCapacity; }

protected:
    // A refused id leaves out cleared.
    bool QueryOtherInterface(uint32_t iid, void** out) override;

private:
    uint8_t* mData = nullptr;
    uint32_t mCapacity = 0;
    uint32_t mSize = 0;
};

// Moves the bytes of binary resources between resources and records, under
// the factory's lock; it never reads typed fields.
class cYXPersistBinaryResourceFactory : public cYXPersistResourceFactory {
public:
    cYXPersistBinaryResourceFactory();

    // The whole record: an empty record empties the resource; a short read
    // fails and keeps the resource's previous bytes.
    bool Read(cIYXPersistResource* resource, cIYXPersistDBRecord* record) override;
    // The bytes as the record; nothing to write succeeds.
    bool Write(cIYXPersistResource* resource, cIYXPersistDBRecord* record) override;

    // A new binary resource; the type is not used.
    bool NewResource(uint32_t type, uint32_t iid, void** out) override;
    bool ReadFromRecord(cIYXPersistResource* resource, cIYXPersistDBSerialRecord* record) override;
    bool WriteToRecord(cIYXPersistResource* resource, cIYXPersistDBSerialRecord* record) override;

private:
    // Makes reads and writes through one factory exclusive. Recursive, and
    // always taken after the base's own lock when the base calls in, so the
    // two never cross.
    cJBCriticalSection mReadWriteLock;
};
