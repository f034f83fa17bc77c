#include "YXFrame/Persist/YXResManCOMDirector.h"

#include "YXFrame/Persist/PackageCompression.h"
#include "YXFrame/Persist/YXPersistBinaryResource.h"
#include "YXFrame/Persist/YXPersistMemoryRecord.h"
#include "YXFrame/Persist/YXPersistResourceManager.h"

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

} // namespace

cYXResManCOMDirector::cYXResManCOMDirector()
{
    AddCls(kCLSID_cYXPersistResourceManager, CreateResourceManager);
    AddCls(kCLSID_cYXDBSerialRecordAsIYXFile, CreateRecordAsFile);
    AddCls(kCLSID_cJBFastCompression3, CreateFastCompressor);
    AddCls(kCLSID_cYXPersistBinaryResourceFactory, CreateBinaryResourceFactory);
    AddCls(kCLSID_cYXPersistBinaryResource, CreateBinaryResource);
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
