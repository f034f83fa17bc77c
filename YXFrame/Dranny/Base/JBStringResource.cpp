#include "YXFrame/Dranny/Base/JBStringResource.h"

#include "YXFrame/Dranny/Base/YXPersistDBSerialRecord.h"

// ---- The string resource ----------------------------------------------------------------------

cJBStringResource::cJBStringResource() = default;

cJBStringResource::~cJBStringResource() = default;

// ---- The factory ------------------------------------------------------------------------------

namespace {

// The resource's string face, with a reference, or null.
cIYXString* StringOf(cIYXPersistResource* resource)
{
    void* text = nullptr;
    if (!resource || !resource->QueryInterface(kIID_cIYXString, &text)) {
        return nullptr;
    }
    return static_cast<cIYXString*>(text);
}

} // namespace

cJBStringResourceFactory::cJBStringResourceFactory() = default;

cJBStringResourceFactory::~cJBStringResourceFactory() = default;

bool cJBStringResourceFactory::NewResource(uint32_t, uint32_t iid, void** out)
{
    auto* const resource = new cJBStringResource;
    // Held for the query, so a refused interface deletes the resource.
    resource->AddRef();
    const bool answered = resource->QueryInterface(iid, out);
    resource->Release();
    return answered;
}

bool cJBStringResourceFactory::ReadFromRecord(cIYXPersistResource* resource, cIYXPersistDBSerialRecord* record)
{
    cIYXString* const text = StringOf(resource);
    if (!text) {
        return false;
    }
    const bool result = record && record->ReadString(*text);
    text->Release();
    return result;
}

bool cJBStringResourceFactory::WriteToRecord(cIYXPersistResource* resource, cIYXPersistDBSerialRecord* record)
{
    cIYXString* const text = StringOf(resource);
    if (!text) {
        return false;
    }
    const bool result = record && record->WriteString(*text);
    text->Release();
    return result;
}
