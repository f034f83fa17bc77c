#include "QVCommon/QVPersist/QVCatalogResource.h"
#include "QVCommon/QVPersist/QVObjectFileRef.h"
#include "QVCommon/QVPersist/QVPersistContext.h"
#include "QVCommon/QVPersist/QVPersistDBRecord.h"
#include "QVCommon/QVPersist/QVPersistDBSegment.h"
#include "QVCommon/QVPersist/QVPersistDBSegmentDirectoryFiles.h"
#include "QVCommon/QVPersist/QVPersistDBSegmentInfo.h"
#include "QVCommon/QVPersist/QVPersistGameStateLinks.h"
#include "QVCommon/QVPersist/QVPersistGroupLinks.h"
#include "QVCommon/QVPersist/QVPersistKeyTranslation.h"
#include "QVCommon/QVPersist/QVPersistResKeyList.h"
#include "QVCommon/QVPersist/QVPersistResourceFactories.h"
#include "QVCommon/QVPersist/QVPersistSpeculativeLoader.h"
#include "QVCommon/QVPersist/QVPersistSystem.h"
#include "QVCommon/QVPersist/QVStringSetResources.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"

namespace {

cIYXUnknown* NewPersistRecord()
{
    return static_cast<cIQVPersistDBRecord*>(new cQVPersistDBRecord());
}

// The segment lives only through the interface it hands out: one that
// refuses the interface is gone again when the creation reference goes.
bool NewPackageSegment(uint32_t iid, void** out)
{
    const cJBAutoRefCount<tQVPersistPackageSegment> segment(new tQVPersistPackageSegment());
    return segment->QueryInterface(iid, out);
}

bool NewFolderSegment(uint32_t iid, void** out)
{
    const cJBAutoRefCount<tQVPersistFolderSegment> segment(new tQVPersistFolderSegment());
    return segment->QueryInterface(iid, out);
}

cIYXUnknown* NewSegmentInfo()
{
    return static_cast<cIQVPersistDBSegmentInfo*>(new cQVPersistDBSegmentInfo());
}

cIYXUnknown* NewGroupIDTranslation()
{
    return static_cast<cIQVPersistGroupIDTranslation*>(new cQVPersistGroupIDTranslation());
}

cIYXUnknown* NewSerializableFactory()
{
    return new cQVResourceFactoryForIYXSerializable();
}

cIYXUnknown* NewPersistContext()
{
    return static_cast<cIQVPersistContext*>(new cQVPersistContext());
}

cIYXUnknown* NewResKeyList()
{
    return static_cast<cIQVPersistResKeyList*>(new cQVPersistResKeyList());
}

cIYXUnknown* NewSpeculativeLoader()
{
    return static_cast<cIQVPersistSpeculativeLoader*>(new cQVPersistSpeculativeLoader());
}

cIYXUnknown* NewObjectFileRef()
{
    return static_cast<cIQVObjectFileRef*>(new cQVObjectFileRef());
}

cIYXUnknown* NewStringSet()
{
    return static_cast<cIQVStringSet*>(new cQVStringSet());
}

cIYXUnknown* NewStringSetFactory()
{
    return new cQVResourceFactoryStringSet();
}

cIYXUnknown* NewStringFactory()
{
    return static_cast<cIQVPersistResourceFactory*>(new cQVResourceFactoryString());
}

cIYXUnknown* NewStringDescriptionFactory()
{
    return static_cast<cIQVPersistResourceFactory*>(new cQVResourceFactoryStringDescription());
}

cIYXUnknown* NewAnimTable()
{
    return static_cast<cIQVAnimTable*>(new cQVAnimTable());
}

cIYXUnknown* NewCatalogResource()
{
    return static_cast<cIQVCatalogResource*>(new cQVCatalogResource());
}

cIYXSystemService* BuildPersistSystem()
{
    cQVPersistSystem* const system = new cQVPersistSystem();
    system->AddRef();
    return system;
}

} // namespace

void QVPersistInstallModule()
{
    cQVPersistCOMDirector* const director = QVPersistCOMDirector();
    director->BindCls(kCLSID_cQVPersistDBRecord, NewPersistRecord);
    director->BindClsWithInterface(kCLSID_tQVPersistPackageSegment, NewPackageSegment);
    director->BindClsWithInterface(kCLSID_tQVPersistFolderSegment, NewFolderSegment);
    director->BindCls(kCLSID_cQVPersistDBSegmentInfo, NewSegmentInfo);
    director->BindCls(kCLSID_cQVPersistGroupIDTranslation, NewGroupIDTranslation);
    director->BindCls(kCLSID_cQVResourceFactoryForIYXSerializable, NewSerializableFactory);
    director->BindCls(kCLSID_cQVPersistContext, NewPersistContext);
    director->BindCls(kCLSID_cQVPersistResKeyList, NewResKeyList);
    director->BindCls(kCLSID_cQVObjectFileRef, NewObjectFileRef);
    director->BindCls(kCLSID_cQVPersistSpeculativeLoader, NewSpeculativeLoader);
    director->BindCls(kCLSID_cQVStringSet, NewStringSet);
    director->BindCls(kCLSID_cQVResourceFactoryStringSet, NewStringSetFactory);
    director->BindCls(kCLSID_cQVResourceFactoryString, NewStringFactory);
    director->BindCls(kCLSID_cQVResourceFactoryStringDescription, NewStringDescriptionFactory);
    director->BindCls(kCLSID_cQVAnimTable, NewAnimTable);
    director->BindCls(kCLSID_cQVCatalogResource, NewCatalogResource);
    director->SetServiceBuilder(BuildPersistSystem);
    QVPersistInstallGroupLinks();
    QVPersistInstallGameStateLinks();
}
