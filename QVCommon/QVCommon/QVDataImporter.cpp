#include "QVCommon/QVCommon/QVDataImporter.h"

#include "QVCommon/QVCommon/QVAppFWInternal.h"
#include "QVCommon/QVCommon/QVGameStateLinks.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"

#include <vector>

namespace {

typedef std::vector<cJBAutoRefCount<cIQVDataContainer>> tImporterContainers;

// The context's containers that answer the container interface, in order.
tImporterContainers ImporterContainersOf(cIQVDataImportExportContext& context)
{
    cIQVDataImportExportContext::tContainerList held;
    context.GetDataContainers(held);
    tImporterContainers containers;
    for (cIYXUnknown* const object : held) {
        void* answer = nullptr;
        if (object && object->QueryInterface(kIID_cIQVDataContainer, &answer) && answer) {
            containers.emplace_back(static_cast<cIQVDataContainer*>(answer));
            static_cast<cIQVDataContainer*>(answer)->Release();
        }
    }
    return containers;
}

} // namespace

bool cQVDataImporterExporter::GetContext(cIYXUnknown* package, uint32_t contextClass, uint32_t iid, void** out)
{
    if (!out) {
        return false;
    }
    *out = nullptr;
    void* packageFace = nullptr;
    if (!package || !package->QueryInterface(kIID_cIQVPackageSegment, &packageFace) || !packageFace) {
        return false;
    }
    static_cast<cIYXUnknown*>(packageFace)->Release();
    const sQVGameStateLinks& links = QVGameStateLinks();
    cIYXPersistDBSegment* const segment = links.dbSegmentOf ? links.dbSegmentOf(package) : nullptr;
    uint32_t group = 0;
    if (!segment || !links.segmentGroup || !links.segmentGroup(segment, group)) {
        return false;
    }
    const cYXPersistResourceKey key(contextClass, group, 1, 0);
    if (!segment->HasRecord(key)) {
        return false;
    }
    cJBAutoRefCount<cIQVDataImportExportContext> context;
    void* answer = nullptr;
    if (links.getResource && links.getResource(key, kIID_cIQVDataImportExportContext, &answer) && answer) {
        context = static_cast<cIQVDataImportExportContext*>(answer);
        static_cast<cIQVDataImportExportContext*>(answer)->Release();
    } else {
        context = QVCreateObject<cIQVDataImportExportContext>(contextClass, kIID_cIQVDataImportExportContext);
    }
    if (!context) {
        return false;
    }
    context->SetKey(key);
    context->SetSegment(segment);
    context->SetGroup(group);
    return context->QueryInterface(iid, out) && *out;
}

bool cQVDataImporterExporter::Export(cIQVDataImportExportContext* context)
{
    if (!context) {
        return false;
    }
    bool result = true;
    for (cIQVDataContainer* const container : ImporterContainersOf(*context)) {
        result = container->Export(context) && result;
    }
    return result;
}

bool cQVDataImporterExporter::Import(cIQVDataImportExportContext* context)
{
    if (!context) {
        return false;
    }
    const tImporterContainers containers = ImporterContainersOf(*context);
    // Resolving repeats while any container asks for another pass. Data
    // that keeps asking would hang the import: after the last allowed pass
    // the import fails with nothing imported and nothing written.
    bool another = true;
    for (uint32_t pass = 0; another; ++pass) {
        if (pass == kQVImportMaxResolvePasses) {
            return false;
        }
        another = false;
        for (cIQVDataContainer* const container : containers) {
            another = container->Collect(context) || another;
        }
    }
    bool result = true;
    for (cIQVDataContainer* const container : containers) {
        result = container->Import(context) && result;
    }
    const sQVGameStateLinks& links = QVGameStateLinks();
    void* answer = nullptr;
    if (links.saveResource && context->QuerySegment(kIID_cIYXPersistDBSegment, &answer) && answer) {
        const cJBAutoRefCount<cIYXPersistDBSegment> segment(static_cast<cIYXPersistDBSegment*>(answer));
        segment->Release();
        uint32_t group = 0;
        cYXPersistResourceKey key = context->GetKey();
        key.mType = context->GetClassID();
        key.mInstance = 1;
        if (links.segmentGroup && links.segmentGroup(segment, group)) {
            key.mGroup = group;
        }
        context->SetKey(key);
        result = links.saveResource(context, segment) && result;
    }
    return result;
}

void QVInstallDataImporter()
{
    QVCommonCOMDirector()->BindCls(kCLSID_cQVDataImporterExporter, []() -> cIYXUnknown* {
        return static_cast<cIQVDataImporterExporter*>(new cQVDataImporterExporter());
    });
}
