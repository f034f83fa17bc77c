#include "QVCommon/QVPersist/QVPersistResourceFactories.h"

#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/YXPersistDBRecord.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"

bool cQVResourceFactoryForIYXSerializable::CreateInstance(uint32_t type, uint32_t iid, void** out, uint32_t,
                                                          uint32_t)
{
    cIYXCOM* const registry = YXCOM();
    return registry && registry->GetClassObject(type, iid, out);
}

bool cQVResourceFactoryForIYXSerializable::CreateInstance(cIYXPersistDBRecord* record, uint32_t iid, void** out,
                                                          uint32_t, uint32_t)
{
    cIYXCOM* const registry = YXCOM();
    if (!record || !out || !registry) {
        return false;
    }
    cIYXPersistResource* resource = nullptr;
    if (!registry->GetClassObject(record->GetKey().mType, kIID_cIYXPersistResource,
                                  reinterpret_cast<void**>(&resource)) ||
        !resource) {
        return false;
    }
    const cJBAutoRefCount<cIYXPersistResource> held(resource);
    resource->Release();
    if (!held->QueryInterface(iid, out)) {
        return false;
    }
    if (Read(held, record)) {
        return true;
    }
    // Callers take false for "nothing made": an object handed out with it
    // would never be given back.
    // The reference out carries is one on the same object.
    held->Release();
    *out = nullptr;
    return false;
}

bool cQVResourceFactoryForIYXSerializable::Read(cIYXPersistResource* resource, cIYXPersistDBRecord* record)
{
    const cJBAutoRefCount<cIYXSerializable> object =
        YXCOM_Interface<cIYXPersistResource, cIYXSerializable>(resource, kIID_cIYXSerializable);
    const cJBAutoRefCount<cIYXIStream> stream =
        YXCOM_Interface<cIYXPersistDBRecord, cIYXIStream>(record, kIID_cIYXIStream);
    return object && stream && object->Read(*stream);
}

bool cQVResourceFactoryForIYXSerializable::Write(cIYXPersistResource* resource, cIYXPersistDBRecord* record)
{
    const cJBAutoRefCount<cIYXSerializable> object =
        YXCOM_Interface<cIYXPersistResource, cIYXSerializable>(resource, kIID_cIYXSerializable);
    const cJBAutoRefCount<cIYXOStream> stream =
        YXCOM_Interface<cIYXPersistDBRecord, cIYXOStream>(record, kIID_cIYXOStream);
    return object && stream && object->Write(*stream);
}
