#pragma once

// Property sets kept in the resource database. A property-set resource is at
// once a persistent resource, a property set and a front serializer; the
// property-set factory makes them for four resource types and reads and
// writes them through database records. Reading accepts either form under
// any of the four types (the binary form is told by its magic number);
// writing uses the form the type names.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySet.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySetSerializer.h"

#include <cstdint>

constexpr uint32_t kCLSID_cYXPropertySetFactory = 0xEBFEEC33;

// Resource types: key flavour and the form written.
constexpr uint32_t kResourceType_PropertySetStringXml = 0xEBFEE33F;
constexpr uint32_t kResourceType_PropertySetStringBinary = 0xEBFEE342;
constexpr uint32_t kResourceType_PropertySetUint32Xml = 0xEBFEE345;
constexpr uint32_t kResourceType_PropertySetUint32Binary = 0xEBFEE349;

// The set interface of the key flavour gives the set part, the serializer
// interface the serializer part; anything else is the persistent resource's
// answer. All counting goes to the persistent resource's atomic count.
template <class K, class Set>
class cYXPropertySetResourceT
    : public cJBUnknownT<cJBCountOf<cYXPersistResource>, cJBFace<Set, K::kIID_PropertySet>,
                         cJBFace<cYXPropertySetSerializerT<K>, kIID_cIYXPropertySetSerializer>> {
public:
    cYXPropertySetResourceT();
    ~cYXPropertySetResourceT() override;
};

typedef cYXPropertySetResourceT<cKeyStringTraitsT, cYXPropertySetString> cYXPropertySetResourceString;
typedef cYXPropertySetResourceT<cKeyUint32TraitsT, cYXPropertySetUint32> cYXPropertySetResourceUint32;

extern template class cYXPropertySetResourceT<cKeyStringTraitsT, cYXPropertySetString>;
extern template class cYXPropertySetResourceT<cKeyUint32TraitsT, cYXPropertySetUint32>;

// kIID_cIYXPersistResourceFactory gives the factory; anything else the
// counting part's answer (kIID_cIYXUnknown).
class cYXPropertySetFactory : public cJBUnknownT<cJBCountOf<cJBUnknown>, cIYXPersistResourceFactory> {
public:
    cYXPropertySetFactory();
    ~cYXPropertySetFactory() override;

    // A new, empty resource of one of the four types, with that type set,
    // asked for iid. Any other type makes nothing.
    bool CreateInstance(uint32_t type, uint32_t iid, void** out, uint32_t param1, uint32_t param2) override;
    // A resource of the record key's type filled from the record. The key
    // itself is not copied: the resource manager sets it. When reading
    // fails, the new resource is let go again and out is left null.
    bool CreateInstance(cIYXPersistDBRecord* record, uint32_t iid, void** out, uint32_t param1,
                        uint32_t param2) override;
    // Reads the record's input stream into the resource, in whichever form
    // it holds.
    bool Read(cIYXPersistResource* resource, cIYXPersistDBRecord* record) override;
    // Writes the resource into the record's output stream in the form of
    // the record key's type.
    bool Write(cIYXPersistResource* resource, cIYXPersistDBRecord* record) override;
};
