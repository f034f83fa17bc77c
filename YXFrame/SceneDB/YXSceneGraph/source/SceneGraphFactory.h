#pragma once

// The one resource factory of every scene-graph resource type. It makes the
// resource by the class id equal to the record's type id and reads or writes
// it with one shared persist reader and writer, under the factory's lock.
// The factory is a process-wide object made on first use; the class
// registry hands out the same one.

#include "YXFrame/Dranny/Base/YXPersistResource.h"
#include "YXFrame/Persist/YXPersistStream.h"

#include <cstdint>

namespace nYXSceneGraph {

constexpr uint32_t kCLSID_cSceneGraphFactory = 0xe5259c1b;
constexpr uint32_t kIID_cISceneGraphFactory = 0x85259c23;

class cSceneGraphFactory;

class cISceneGraphFactory : public cIYXUnknown {
public:
    // Tells the resource manager that this factory serves the type.
    virtual bool RegisterResourceType(uint32_t typeId) = 0;
    virtual void SetReader(cIYXPersistReader* reader) = 0;
    virtual void SetWriter(cIYXPersistWriter* writer) = 0;
    // Kept and never read.
    virtual void SetReaderContext(void* context) = 0;
    // While set, the default writer is made on demand but not made current.
    virtual void UseCustomWriter(bool useCustom) = 0;
    virtual cSceneGraphFactory* AsSceneGraphFactory() = 0;
    virtual cIYXPersistReader* Reader() = 0;
    virtual cIYXPersistWriter* Writer() = 0;

protected:
    ~cISceneGraphFactory() = default;
};

JB_INTERFACE_ID(cISceneGraphFactory);

class cSceneGraphFactory : public cYXPersistResourceFactory, public cISceneGraphFactory {
public:
    cSceneGraphFactory();
    cSceneGraphFactory(const cSceneGraphFactory&) = delete;
    cSceneGraphFactory& operator=(const cSceneGraphFactory&) = delete;
    ~cSceneGraphFactory() override;

    bool QueryInterface(uint32_t iid, void** out) override;
    uint32_t AddRef() override { return cYXPersistResourceFactory::AddRef(); }
    uint32_t Release() override { return cYXPersistResourceFactory::Release(); }

    bool RegisterResourceType(uint32_t typeId) override;
    void SetReader(cIYXPersistReader* reader) override;
    void SetWriter(cIYXPersistWriter* writer) override;
    void SetReaderContext(void* context) override { mReaderContext = context; }
    void UseCustomWriter(bool useCustom) override;
    cSceneGraphFactory* AsSceneGraphFactory() override { return this; }
    cIYXPersistReader* Reader() override;
    cIYXPersistWriter* Writer() override;

    // A new object of the class id typeId, asked for iid.
    bool CreateResource(uint32_t typeId, uint32_t iid, void** out);
    // Reads the record (any face of it) into the resource; false when the
    // record has no input stream or its data is short or damaged, so nothing
    // half-read is kept.
    bool ReadResource(cIYXPersistResource* resource, cIYXUnknown* record);
    // Writes the resource into the record's output stream, for its segment.
    bool WriteResource(cIYXPersistResource* resource, cIYXUnknown* record);

    bool NewResource(uint32_t type, uint32_t iid, void** out) override;
    bool ReadFromRecord(cIYXPersistResource* resource, cIYXPersistDBSerialRecord* record) override;
    bool WriteToRecord(cIYXPersistResource* resource, cIYXPersistDBSerialRecord* record) override;

private:
    void* mReaderContext = nullptr;
    bool mCustomWriter = false;
    cJBAutoRefCount<cIYXPersistWriter> mDefaultWriter;
    cJBAutoRefCount<cIYXPersistReader> mReader;
    cJBAutoRefCount<cIYXPersistWriter> mWriter;
    cJBCriticalSection mFactoryLock;
};

// The factory, made on first use; no reference is added. When its last
// reference goes the next call makes a new one.
cSceneGraphFactory* SceneGraphFactory();

} // namespace nYXSceneGraph
