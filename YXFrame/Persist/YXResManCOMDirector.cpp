#include "YXFrame/Persist/YXResManCOMDirector.h"

#include "YXFrame/Dranny/Framework/YXClassTables.h"
#include "YXFrame/Persist/PackageCompression.h"
#include "YXFrame/Persist/YXDBSegmentDirectoryFiles.h"
#include "YXFrame/Persist/YXPersistDBPFSegment.h"
#include "YXFrame/Persist/YXPersistDBSegmentMultiPackedFiles.h"
#include "YXFrame/Persist/YXPersistBinaryResource.h"
#include "YXFrame/Persist/YXPersistDirectoryWatcher.h"
#include "YXFrame/Persist/YXPersistMemoryRecord.h"
#include "YXFrame/Persist/YXPersistResourceManager.h"
#include "YXFrame/Persist/YXPersistStream.h"
#include "YXFrame/Persist/YXPersistSurveyor.h"
#include "YXFrame/Persist/YXTokenRecord.h"

namespace {

cIYXUnknown* CreateResourceManager()
{
    return static_cast<cIYXPersistResourceManager*>(new cYXPersistResourceManager());
}

cIYXUnknown* CreateRecordAsFile()
{
    return static_cast<cIYXDBSerialRecordAsIYXFile*>(new cYXDBSerialRecordAsIYXFile());
}

cIYXUnknown* CreateFastCompressor()
{
    return new cJBFastCompression3();
}

cIYXUnknown* CreateBinaryResourceFactory()
{
    return static_cast<cIYXPersistResourceFactory*>(new cYXPersistBinaryResourceFactory());
}

cIYXUnknown* CreateBinaryResource()
{
    return static_cast<cIYXPersistResource*>(new cYXPersistBinaryResource());
}

cIYXUnknown* CreatePersistBinaryWriter()
{
    return static_cast<cIYXPersistWriter*>(new cYXPersistBinaryWriter());
}

cIYXUnknown* CreatePersistBinaryReader()
{
    return static_cast<cIYXPersistReader*>(new cYXPersistBinaryReader());
}

cIYXUnknown* CreatePersistSurveyorWriter()
{
    return static_cast<cIYXPersistSurveyorWriter*>(new cYXPersistSurveyorWriter());
}

cIYXUnknown* CreateTokenResourceFactory()
{
    return static_cast<cIYXPersistResourceFactory*>(new cWQTokenResourceFactory());
}

cIYXUnknown* CreatePackageSegment()
{
    return static_cast<cIYXPersistDBSegment*>(new cYXDBSegmentPackedFile());
}

cIYXUnknown* CreateFolderSegment()
{
    return static_cast<cIYXPersistDBSegment*>(new cYXDBSegmentDirectoryFiles());
}

cIYXUnknown* CreateMultiPackageSegment()
{
    return static_cast<cIYXPersistDBSegment*>(new cYXPersistDBSegmentMultiPackedFiles());
}

} // namespace

cYXResManCOMDirector::cYXResManCOMDirector()
{
    YXRegisterClassTable(*this, kClassTable_cYXResManCOMDirector);
    BindCls(kCLSID_cYXPersistResourceManager, CreateResourceManager);
    BindCls(kCLSID_cYXDBSerialRecordAsIYXFile, CreateRecordAsFile);
    BindCls(kCLSID_cJBFastCompression3, CreateFastCompressor);
    BindCls(kCLSID_cYXPersistBinaryResourceFactory, CreateBinaryResourceFactory);
    BindCls(kCLSID_cYXPersistBinaryResource, CreateBinaryResource);
    BindCls(kCLSID_cYXPersistBinaryWriter, CreatePersistBinaryWriter);
    BindCls(kCLSID_cYXPersistBinaryReader, CreatePersistBinaryReader);
    BindCls(kCLSID_cYXPersistSurveyorWriter, CreatePersistSurveyorWriter);
    BindCls(kCLSID_cWQTokenResourceFactory, CreateTokenResourceFactory);
    BindCls(kCLSID_cYXDBSegmentPackedFile, CreatePackageSegment);
    BindCls(kCLSID_cYXDBSegmentDirectoryFiles, CreateFolderSegment);
    BindCls(kCLSID_cYXPersistDBSegmentMultiPackedFiles, CreateMultiPackageSegment);
    YXBindPersistDirectoryWatcher(*this);
}

uint32_t cYXResManCOMDirector::GetDirectorID()
{
    return kDirectorID;
}

cYXResManCOMDirector* YXResManCOMDirector()
{
    static cYXResManCOMDirector director;
    return &director;
}
