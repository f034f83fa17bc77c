#pragma once

// A string that is also a persistent resource, and the factory that makes
// it. The resource manager keeps string resources in its caches under their
// keys; any code reads them as plain strings. Only the resource part's
// atomic count is used, whichever face a reference is taken through.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"

#include <cstdint>

// The class id the resource manager's module registers the factory under.
constexpr uint32_t kCLSID_cJBStringResourceFactory = 0x00436eb4;

// kIID_cIYXPersistResource gives the resource face; kIID_cIYXUnknown and
// kIID_cIYXString give the string.
class cJBStringResource
    : public cJBUnknownT<cJBCountOf<cYXPersistResource>, cJBFace<cJBString, kIID_cIYXUnknown, kIID_cIYXString>> {
public:
    // Empty text, count 0, key (0, 0, 0, 0).
    cJBStringResource();
    cJBStringResource(const cJBStringResource&) = delete;
    cJBStringResource& operator=(const cJBStringResource&) = delete;

    ~cJBStringResource() override;
};

// Makes string resources and moves their text to and from serial records
// (a 32-bit count, then the bytes).
class cJBStringResourceFactory : public cYXPersistResourceFactory {
public:
    cJBStringResourceFactory();
    ~cJBStringResourceFactory() override;

    // A new string resource asked for iid; false, and nothing kept, when it
    // refuses.
    bool NewResource(uint32_t type, uint32_t iid, void** out) override;
    // False when the resource has no string face or the read fails.
    bool ReadFromRecord(cIYXPersistResource* resource, cIYXPersistDBSerialRecord* record) override;
    bool WriteToRecord(cIYXPersistResource* resource, cIYXPersistDBSerialRecord* record) override;
};
