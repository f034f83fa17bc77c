#pragma once

// The game's resource factories that the game resource system itself knows:
// the interface of the factories that answer single resources on request
// (the string factories), and the one factory through which every
// serialisable framework object is a resource.

#include "YXFrame/Dranny/Base/YXPersistResource.h"

#include <cstdint>

constexpr uint32_t kIID_cIQVPersistResourceFactory = 0xa56b8e23;
constexpr uint32_t kCLSID_cQVResourceFactoryForIYXSerializable = 0xaba91d51;

// A factory that makes the resource of a key itself, without a record.
class cIQVPersistResourceFactory : public cIYXPersistResourceFactory {
public:
    virtual bool GetResource(const cYXPersistResourceKey& key, uint32_t iid, void** out, uint32_t language,
                             uint32_t extra) = 0;

protected:
    ~cIQVPersistResourceFactory() = default;
};

JB_INTERFACE_ID(cIQVPersistResourceFactory);

// The resource type of a key is the class id of the object that holds the
// resource: the factory has the class registry make the object and the
// object read or write itself on the record's stream. Counted plainly.
class cQVResourceFactoryForIYXSerializable : public cJBUnknownT<cJBCountPlain, cIYXPersistResourceFactory> {
public:
    // The class registry's object of class id type, asked for iid.
    bool CreateInstance(uint32_t type, uint32_t iid, void** out, uint32_t param1, uint32_t param2) override;
    // The object of the record key's type, asked for iid, read from the
    // record. A read that fails gives the object back: out is then null.
    bool CreateInstance(cIYXPersistDBRecord* record, uint32_t iid, void** out, uint32_t param1,
                        uint32_t param2) override;
    // The resource reads itself from the record's input stream; false when
    // either lacks its interface.
    bool Read(cIYXPersistResource* resource, cIYXPersistDBRecord* record) override;
    // The resource writes itself to the record's output stream; false when
    // either lacks its interface.
    bool Write(cIYXPersistResource* resource, cIYXPersistDBRecord* record) override;
};
