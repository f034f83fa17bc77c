#include "YXFrame/SceneDB/YXSceneGraph/source/SceneGraphFactory.h"

#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/YXPersistDBSerialRecord.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"
#include "YXFrame/Persist/YXPersistDBSegment.h"
#include "YXFrame/SceneDB/YXSceneGraph/source/SGResource.h"

#include <cassert>
#include <mutex>
#include <thread>

namespace nYXSceneGraph {

namespace {

std::mutex& FactorySingletonLock()
{
    static std::mutex lock;
    return lock;
}

cSceneGraphFactory*& FactorySingleton()
{
    static cSceneGraphFactory* factory = nullptr;
    return factory;
}

// Resources are read on the thread that made the factory: scene graphs are
// not locked, and the loader makes them on the main thread.
std::thread::id& FactoryThread()
{
    static std::thread::id thread;
    return thread;
}

template <class T>
cJBAutoRefCount<T> MakeByClass(uint32_t classId, uint32_t iid)
{
    cJBAutoRefCount<T> made;
    cIYXCOM* const registry = YXCOM();
    void* object = nullptr;
    if (registry && registry->GetClassObject(classId, iid, &object) && object) {
        made = static_cast<T*>(object);
        static_cast<T*>(object)->Release();
    }
    return made;
}

} // namespace

cSceneGraphFactory::cSceneGraphFactory() = default;

cSceneGraphFactory::~cSceneGraphFactory()
{
    const std::lock_guard<std::mutex> guard(FactorySingletonLock());
    if (FactorySingleton() == this) {
        FactorySingleton() = nullptr;
    }
}

cSceneGraphFactory* SceneGraphFactory()
{
    const std::lock_guard<std::mutex> guard(FactorySingletonLock());
    if (!FactorySingleton()) {
        FactorySingleton() = new cSceneGraphFactory();
        FactoryThread() = std::this_thread::get_id();
    }
    return FactorySingleton();
}

bool cSceneGraphFactory::QueryInterface(uint32_t iid, void** out)
{
    if (!out) {
        return false;
    }
    if (iid == kIID_cISceneGraphFactory) {
        *out = static_cast<cISceneGraphFactory*>(this);
        AddRef();
        return true;
    }
    return cYXPersistResourceFactory::QueryInterface(iid, out);
}

bool cSceneGraphFactory::RegisterResourceType(uint32_t typeId)
{
    cIYXPersistResourceManager* const manager = YXPersistResourceManager();
    return manager && manager->RegisterFactory(kCLSID_cSceneGraphFactory, typeId, this);
}

void cSceneGraphFactory::SetReader(cIYXPersistReader* reader)
{
    const cJBLock hold(&mFactoryLock);
    mReader = reader;
}

void cSceneGraphFactory::SetWriter(cIYXPersistWriter* writer)
{
    const cJBLock hold(&mFactoryLock);
    mWriter = writer;
}

void cSceneGraphFactory::UseCustomWriter(bool useCustom)
{
    const cJBLock hold(&mFactoryLock);
    if (useCustom == mCustomWriter) {
        return;
    }
    mCustomWriter = useCustom;
    if (!mWriter) {
        Writer();
    } else if (!useCustom) {
        if (!mDefaultWriter) {
            mDefaultWriter = MakeByClass<cIYXPersistWriter>(kCLSID_cYXPersistBinaryWriter, kIID_cIYXPersistWriter);
        }
        mWriter = mDefaultWriter;
    }
}

cIYXPersistReader* cSceneGraphFactory::Reader()
{
    const cJBLock hold(&mFactoryLock);
    if (!mReader) {
        mReader = MakeByClass<cIYXPersistReader>(kCLSID_cYXPersistBinaryReader, kIID_cIYXPersistReader);
    }
    return mReader;
}

cIYXPersistWriter* cSceneGraphFactory::Writer()
{
    const cJBLock hold(&mFactoryLock);
    if (!mWriter) {
        if (!mDefaultWriter) {
            mDefaultWriter = MakeByClass<cIYXPersistWriter>(kCLSID_cYXPersistBinaryWriter, kIID_cIYXPersistWriter);
        }
        if (!mCustomWriter) {
            mWriter = mDefaultWriter;
        }
    }
    return mWriter;
}

bool cSceneGraphFactory::CreateResource(uint32_t typeId, uint32_t iid, void** out)
{
    if (!out) {
        return false;
    }
    *out = nullptr;
    cIYXCOM* const registry = YXCOM();
    return registry && registry->GetClassObject(typeId, iid, out);
}

bool cSceneGraphFactory::NewResource(uint32_t type, uint32_t iid, void** out)
{
    const cJBLock hold(&mFactoryLock);
    return CreateResource(type, iid, out);
}

bool cSceneGraphFactory::ReadResource(cIYXPersistResource* resource, cIYXUnknown* record)
{
    const cJBLock hold(&mFactoryLock);
    assert(FactoryThread() == std::this_thread::get_id());
    if (!resource || !record) {
        return false;
    }
    void* answer = nullptr;
    if (!record->QueryInterface(kIID_cIYXIStream, &answer) || !answer) {
        return false;
    }
    const cJBAutoRefCount<cIYXIStream> stream(static_cast<cIYXIStream*>(answer));
    static_cast<cIYXIStream*>(answer)->Release();

    answer = nullptr;
    if (!resource->QueryInterface(kIID_cIYXPersistResource2, &answer) || !answer) {
        return false;
    }
    const cJBAutoRefCount<cIYXPersistResource2> root(static_cast<cIYXPersistResource2*>(answer));
    static_cast<cIYXPersistResource2*>(answer)->Release();

    cJBAutoRefCount<cIYXUnknown> context;
    answer = nullptr;
    if (record->QueryInterface(kIID_cIYXPersistDBSegment, &answer) && answer) {
        context = static_cast<cIYXUnknown*>(static_cast<cIYXPersistDBSegment*>(answer));
        static_cast<cIYXPersistDBSegment*>(answer)->Release();
    }

    cIYXPersistReader* const reader = Reader();
    // A record cut short or marked damaged by one of its objects makes a
    // half-read resource: creation fails and nothing is cached.
    return reader && reader->Read(root, stream, context);
}

bool cSceneGraphFactory::WriteResource(cIYXPersistResource* resource, cIYXUnknown* record)
{
    const cJBLock hold(&mFactoryLock);
    if (!resource || !record) {
        return false;
    }
    void* answer = nullptr;
    if (!record->QueryInterface(kIID_cIYXOStream, &answer) || !answer) {
        return false;
    }
    const cJBAutoRefCount<cIYXOStream> stream(static_cast<cIYXOStream*>(answer));
    static_cast<cIYXOStream*>(answer)->Release();

    answer = nullptr;
    if (!resource->QueryInterface(kIID_cISGResource, &answer) || !answer) {
        return false;
    }
    const cJBAutoRefCount<cISGResource> written(static_cast<cISGResource*>(answer));
    static_cast<cISGResource*>(answer)->Release();

    cIYXPersistWriter* const writer = Writer();
    if (!writer) {
        return false;
    }
    writer->Write(written, stream, written->Segment());
    return true;
}

bool cSceneGraphFactory::ReadFromRecord(cIYXPersistResource* resource, cIYXPersistDBSerialRecord* record)
{
    return ReadResource(resource, record);
}

bool cSceneGraphFactory::WriteToRecord(cIYXPersistResource* resource, cIYXPersistDBSerialRecord* record)
{
    return WriteResource(resource, record);
}

} // namespace nYXSceneGraph
