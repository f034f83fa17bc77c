#include "YXFrame/Persist/YXPersistBinaryResource.h"

#include "YXFrame/Dranny/Base/YXPersistDBRecord.h"

#include <cstring>
#include <memory>

// ---- cYXPersistBinaryResource ----------------------------------------------------------------------

cYXPersistBinaryResource::cYXPersistBinaryResource() = default;

cYXPersistBinaryResource::~cYXPersistBinaryResource()
{
    delete[] mData;
}

bool cYXPersistBinaryResource::QueryOtherInterface(uint32_t, void** out)
{
    *out = nullptr;
    return false;
}

bool cYXPersistBinaryResource::SetData(const void* bytes, uint32_t size)
{
    if (!bytes || size == 0) {
        delete[] mData;
        mData = nullptr;
        mSize = 0;
        mCapacity = 0;
        return true;
    }
    if (mCapacity < size) {
        uint8_t* const block = new uint8_t[size];
        delete[] mData;
        mData = block;
        mCapacity = size;
    }
    std::memmove(mData, bytes, size);
    mSize = size;
    return true;
}

void* cYXPersistBinaryResource::GetData()
{
    return mData;
}

uint32_t cYXPersistBinaryResource::GetDataSize()
{
    return mSize;
}

// ---- cYXPersistBinaryResourceFactory ---------------------------------------------------------------

namespace {

// The resource's binary face with a reference added, or null.
cIYXPersistBinaryResource* BinaryFace(cIYXPersistResource* resource)
{
    void* face = nullptr;
    if (!resource || !resource->QueryInterface(kIID_cIYXPersistBinaryResource, &face)) {
        return nullptr;
    }
    return static_cast<cIYXPersistBinaryResource*>(face);
}

} // namespace

cYXPersistBinaryResourceFactory::cYXPersistBinaryResourceFactory() = default;

bool cYXPersistBinaryResourceFactory::NewResource(uint32_t, uint32_t iid, void** out)
{
    cYXPersistBinaryResource* const resource = new cYXPersistBinaryResource();
    resource->AddRef();
    const bool result = resource->QueryInterface(iid, out);
    resource->Release();
    return result;
}

bool cYXPersistBinaryResourceFactory::Read(cIYXPersistResource* resource, cIYXPersistDBRecord* record)
{
    const cJBLock lock(&mReadWriteLock);
    cIYXPersistBinaryResource* const binary = BinaryFace(resource);
    if (!binary) {
        return false;
    }
    bool result = false;
    const uint32_t size = record ? record->GetSize() : 0;
    if (!record) {
        result = false;
    } else if (size == 0) {
        result = binary->SetData(nullptr, 0);
    } else {
        std::unique_ptr<uint8_t[]> buffer(new uint8_t[size]);
        result = record->ReadBytes(buffer.get(), size) && binary->SetData(buffer.get(), size);
    }
    binary->Release();
    return result;
}

bool cYXPersistBinaryResourceFactory::Write(cIYXPersistResource* resource, cIYXPersistDBRecord* record)
{
    const cJBLock lock(&mReadWriteLock);
    cIYXPersistBinaryResource* const binary = BinaryFace(resource);
    if (!binary) {
        return false;
    }
    bool result = false;
    const void* const data = binary->GetData();
    const uint32_t size = binary->GetDataSize();
    if (!data || size == 0) {
        result = true;
    } else if (record) {
        result = record->WriteBytes(data, size);
    }
    binary->Release();
    return result;
}

bool cYXPersistBinaryResourceFactory::ReadFromRecord(cIYXPersistResource*, cIYXPersistDBSerialRecord*)
{
    return false;
}

bool cYXPersistBinaryResourceFactory::WriteToRecord(cIYXPersistResource*, cIYXPersistDBSerialRecord*)
{
    return false;
}
