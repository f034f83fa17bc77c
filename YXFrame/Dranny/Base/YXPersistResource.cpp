#include "YXFrame/Dranny/Base/YXPersistResource.h"

#include "YXFrame/Dranny/Base/YXPersistDBRecord.h"
#include "YXFrame/Dranny/Base/YXPersistDBSerialRecord.h"

// ---- The resource base ------------------------------------------------------------------------

cYXPersistResource::cYXPersistResource() = default;

cYXPersistResource::~cYXPersistResource() = default;

cYXPersistResourceKey cYXPersistResource::GetKey()
{
    return mKey;
}

bool cYXPersistResource::SetKey(const cYXPersistResourceKey& key)
{
    mKey = key;
    return true;
}

uint32_t cYXPersistResource::GetType()
{
    return mKey.mType;
}

uint32_t cYXPersistResource::GetGroup()
{
    return mKey.mGroup;
}

uint32_t cYXPersistResource::GetInstance()
{
    return mKey.mInstance;
}

bool cYXPersistResource::SetType(uint32_t type)
{
    mKey.mType = type;
    return true;
}

bool cYXPersistResource::SetGroup(uint32_t group)
{
    mKey.mGroup = group;
    return true;
}

bool cYXPersistResource::SetInstance(uint32_t instance)
{
    mKey.mInstance = instance;
    return true;
}

uint32_t cYXPersistResource::GetRefCount()
{
    return RefCount();
}

// ---- The factory base -------------------------------------------------------------------------

cYXPersistResourceFactory::cYXPersistResourceFactory() = default;

cYXPersistResourceFactory::~cYXPersistResourceFactory() = default;

bool cYXPersistResourceFactory::CreateInstance(uint32_t type, uint32_t iid, void** out, uint32_t, uint32_t)
{
    cJBLock hold(&mLock);
    return NewResource(type, iid, out);
}

bool cYXPersistResourceFactory::CreateInstance(cIYXPersistDBRecord* record, uint32_t iid, void** out,
                                               uint32_t param1, uint32_t param2)
{
    cJBLock hold(&mLock);
    if (!record) {
        return false;
    }
    const cYXPersistResourceKey key = record->GetKey();
    void* made = nullptr;
    const bool created = (param1 != 0 || param2 != 0)
                             ? CreateInstance(key.mType, kIID_cIYXPersistResource, &made, param1, param2)
                             : NewResource(key.mType, kIID_cIYXPersistResource, &made);
    if (!created || !made) {
        return false;
    }
    auto* const resource = static_cast<cIYXPersistResource*>(made);
    // The key is in place before anybody else can see the resource.
    resource->SetKey(key);
    bool result = false;
    if (Read(resource, record)) {
        result = resource->QueryInterface(iid, out);
    }
    resource->Release();
    return result;
}

bool cYXPersistResourceFactory::CreateInstance(cIYXPersistDBRecord* record, uint32_t iid, void** out)
{
    return CreateInstance(record, iid, out, 0, 0);
}

bool cYXPersistResourceFactory::Read(cIYXPersistResource* resource, cIYXPersistDBRecord* record)
{
    cJBLock hold(&mLock);
    void* serial = nullptr;
    if (!record || !record->QueryInterface(kIID_cIYXPersistDBSerialRecord, &serial)) {
        return false;
    }
    auto* const serialRecord = static_cast<cIYXPersistDBSerialRecord*>(serial);
    const bool result = ReadFromRecord(resource, serialRecord);
    serialRecord->Release();
    return result;
}

bool cYXPersistResourceFactory::Write(cIYXPersistResource* resource, cIYXPersistDBRecord* record)
{
    cJBLock hold(&mLock);
    void* serial = nullptr;
    if (!record || !record->QueryInterface(kIID_cIYXPersistDBSerialRecord, &serial)) {
        return false;
    }
    auto* const serialRecord = static_cast<cIYXPersistDBSerialRecord*>(serial);
    const bool result = WriteToRecord(resource, serialRecord);
    serialRecord->Release();
    return result;
}

// ---- Key filters ------------------------------------------------------------------------------

cYXPersistResourceKeyFilter::cYXPersistResourceKeyFilter() = default;

cYXPersistResourceKeyFilter::~cYXPersistResourceKeyFilter() = default;

bool cYXPersistResourceKeyFilter::IsKeyIncluded(const cYXPersistResourceKey&)
{
    return true;
}

cYXPersistResourceKeyFilterByType::cYXPersistResourceKeyFilterByType(const cYXPersistResourceKey& key)
    : mType(key.mType)
{
}

cYXPersistResourceKeyFilterByType::cYXPersistResourceKeyFilterByType(uint32_t type) : mType(type)
{
}

bool cYXPersistResourceKeyFilterByType::IsKeyIncluded(const cYXPersistResourceKey& key)
{
    return key.mType == mType;
}
