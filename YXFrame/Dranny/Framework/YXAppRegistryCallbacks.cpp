#include "YXFrame/Dranny/Framework/YXAppRegistryCallbacks.h"

#include "YXFrame/Dranny/Base/JBNumber.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"
#include "YXFrame/Dranny/Framework/YXRegistry.h"
#include "YXFrame/Dranny/Framework/YXServicePtr.h"

const char* const kRegistryKeyResourceFactories = "CN_PRF";
const char* const kRegistryKeyDataSegments = "CN_PDBS";
const char* const kRegistryKeySegmentDirectoryFiles = "CN_DBSDF";

namespace {

typedef cYXServicePtr<cIYXRegistry, kServiceID_cYXRegistry, kIID_cIYXRegistry> tRegistryPtr;
typedef cYXServicePtr<cIYXPersistResourceManager, kServiceID_cYXPersistResourceManager,
                      kIID_cIYXPersistResourceManager>
    tResourceManagerPtr;

void StoreEntry(const char* key, const cJBString& name, const cJBString& value)
{
    tRegistryPtr registry;
    if (!registry) {
        return;
    }
    cJBString entry;
    if (registry->MakeEntry(key, name, value, entry)) {
        registry->AddEntry(entry);
    }
}

} // namespace

void AddDataSegmentEntry(const cJBString& name, const cJBString& value, void*)
{
    StoreEntry(kRegistryKeyDataSegments, name, value);
}

void AddSegmentDirectoryFileEntry(const cJBString& name, const cJBString& value, void*)
{
    StoreEntry(kRegistryKeySegmentDirectoryFiles, name, value);
}

void AddResourceFactoryEntry(const cJBString& name, const cJBString& value, void*)
{
    StoreEntry(kRegistryKeyResourceFactories, name, value);
}

bool RegisterResourceFactoryEntry(cIYXString& name, cIYXString& value, void*)
{
    const uint32_t type = JBStrToUint32(name.ToChar());
    const uint32_t factoryClassId = JBStrToUint32(value.ToChar());
    tResourceManagerPtr resourceManager;
    return resourceManager && resourceManager->RegisterFactory(factoryClassId, type, nullptr);
}
