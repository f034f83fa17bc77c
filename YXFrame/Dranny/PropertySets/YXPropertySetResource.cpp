#include "YXFrame/Dranny/PropertySets/YXPropertySetResource.h"

#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/YXPersistDBRecord.h"

namespace {

enum eFlavour { kNoFlavour, kTextKeys, kNumericKeys };

eFlavour FlavourOf(uint32_t type)
{
    switch (type) {
    case kResourceType_PropertySetStringXml:
    case kResourceType_PropertySetStringBinary:
        return kTextKeys;
    case kResourceType_PropertySetUint32Xml:
    case kResourceType_PropertySetUint32Binary:
        return kNumericKeys;
    default:
        return kNoFlavour;
    }
}

bool WritesBinary(uint32_t type)
{
    return type == kResourceType_PropertySetStringBinary || type == kResourceType_PropertySetUint32Binary;
}

// Asks an object for an interface and keeps the reference in a smart pointer.
template <class T>
cJBAutoRefCount<T> Query(cIYXUnknown* object, uint32_t iid)
{
    void* found = nullptr;
    if (!object || !object->QueryInterface(iid, &found)) {
        return cJBAutoRefCount<T>();
    }
    const cJBAutoRefCount<T> held(static_cast<T*>(found));
    static_cast<T*>(found)->Release();
    return held;
}

// The resource's set and serializer of flavour K, and the call on them.
template <class K>
bool ReadInto(cIYXPersistResource* resource, cIYXIStream& stream)
{
    const auto set = Query<cIYXPropertySetT<K>>(resource, K::kIID_PropertySet);
    const auto serializer = Query<cIYXPropertySetSerializerT<K>>(resource, kIID_cIYXPropertySetSerializer);
    return set && serializer && serializer->Read(stream, *set);
}

template <class K>
bool WriteFrom(cIYXPersistResource* resource, cIYXOStream& stream, bool binary)
{
    const auto set = Query<cIYXPropertySetT<K>>(resource, K::kIID_PropertySet);
    const auto serializer = Query<cIYXPropertySetSerializerT<K>>(resource, kIID_cIYXPropertySetSerializer);
    return set && serializer && serializer->Write(stream, *set, binary);
}

} // namespace

// ---- The resource ------------------------------------------------------------------------------

template <class K, class Set>
cYXPropertySetResourceT<K, Set>::cYXPropertySetResourceT() = default;

template <class K, class Set>
cYXPropertySetResourceT<K, Set>::~cYXPropertySetResourceT() = default;

template class cYXPropertySetResourceT<cKeyStringTraitsT, cYXPropertySetString>;
template class cYXPropertySetResourceT<cKeyUint32TraitsT, cYXPropertySetUint32>;

// ---- The factory -------------------------------------------------------------------------------

cYXPropertySetFactory::cYXPropertySetFactory() = default;

cYXPropertySetFactory::~cYXPropertySetFactory() = default;

bool cYXPropertySetFactory::CreateInstance(uint32_t type, uint32_t iid, void** out, uint32_t, uint32_t)
{
    cYXPersistResource* resource = nullptr;
    switch (FlavourOf(type)) {
    case kTextKeys:
        resource = new cYXPropertySetResourceString();
        break;
    case kNumericKeys:
        resource = new cYXPropertySetResourceUint32();
        break;
    default:
        return false;
    }
    resource->SetType(type);
    // Held for the query, so a refused interface destroys the new resource.
    resource->AddRef();
    const bool answered = resource->QueryInterface(iid, out);
    resource->Release();
    return answered;
}

bool cYXPropertySetFactory::CreateInstance(cIYXPersistDBRecord* record, uint32_t iid, void** out, uint32_t param1,
                                           uint32_t param2)
{
    if (!record) {
        return false;
    }
    void* made = nullptr;
    if (!CreateInstance(record->GetKey().mType, kIID_cIYXPersistResource, &made, param1, param2)) {
        return false;
    }
    const cJBAutoRefCount<cIYXPersistResource> resource(static_cast<cIYXPersistResource*>(made));
    resource->Release();
    if (!Read(resource, record)) {
        return false;
    }
    return resource->QueryInterface(iid, out);
}

bool cYXPropertySetFactory::Read(cIYXPersistResource* resource, cIYXPersistDBRecord* record)
{
    const auto stream = Query<cIYXIStream>(record, kIID_cIYXIStream);
    if (!stream || !resource) {
        return false;
    }
    switch (FlavourOf(record->GetKey().mType)) {
    case kTextKeys:
        return ReadInto<cKeyStringTraitsT>(resource, *stream);
    case kNumericKeys:
        return ReadInto<cKeyUint32TraitsT>(resource, *stream);
    default:
        return false;
    }
}

bool cYXPropertySetFactory::Write(cIYXPersistResource* resource, cIYXPersistDBRecord* record)
{
    const auto stream = Query<cIYXOStream>(record, kIID_cIYXOStream);
    if (!stream || !resource) {
        return false;
    }
    const uint32_t type = record->GetKey().mType;
    switch (FlavourOf(type)) {
    case kTextKeys:
        return WriteFrom<cKeyStringTraitsT>(resource, *stream, WritesBinary(type));
    case kNumericKeys:
        return WriteFrom<cKeyUint32TraitsT>(resource, *stream, WritesBinary(type));
    default:
        return false;
    }
}
