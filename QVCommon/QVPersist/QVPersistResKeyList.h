#pragma once

// A persistent list of resource keys: modules that must remember a set of
// other resources store one as a record of its own type and load it back
// like any resource (the serialisable factory makes it by class id). Keys
// go through the segment's save translation when written and its load
// translation when read, so keys of a package's local group survive the
// trip.

#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"

#include <cstdint>
#include <vector>

class cIYXPersistDBSegment;

constexpr uint32_t kIID_cIQVPersistResKeyList = 0x6cd04176;
constexpr uint32_t kCLSID_cQVPersistResKeyList = 0xac506764;

class cIQVPersistResKeyList : public cIYXUnknown {
public:
    virtual void Clear() = 0;
    // Saves the list into the segment (the best of its group's when null)
    // and flushes that segment.
    virtual bool Save(cIYXPersistDBSegment* segment) = 0;
    // No reference added.
    virtual cIYXPersistResource* AsPersistResource() = 0;
    virtual std::vector<cYXPersistResourceKey>& GetKeys() = 0;
    virtual const std::vector<cYXPersistResourceKey>& GetKeys() const = 0;

protected:
    ~cIQVPersistResKeyList() = default;
};

JB_INTERFACE_ID(cIQVPersistResKeyList);

// The resource's count is the shared resource base's.
class cQVPersistResKeyList
    : public cJBUnknownT<cJBCountOf<cYXPersistResource>, cIQVPersistResKeyList, cIYXSerializable> {
public:
    void Clear() override;
    bool Save(cIYXPersistDBSegment* segment) override;
    cIYXPersistResource* AsPersistResource() override;
    std::vector<cYXPersistResourceKey>& GetKeys() override;
    const std::vector<cYXPersistResourceKey>& GetKeys() const override;

    // Marker, version 2, count and four words per key.
    bool Write(cIYXOStream& stream) override;
    // Also the older layouts: version 1 (three words per key) and data
    // without the marker, which starts with the count. A short stream
    // answers false and keeps the keys read so far.
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override;

private:
    std::vector<cYXPersistResourceKey> mKeys;
};
