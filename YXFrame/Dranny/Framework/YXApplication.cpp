#include "YXFrame/Dranny/Framework/YXApplication.h"

#include "YXFrame/Dranny/Framework/YXFramework.h"

cYXApp::cYXApp(uint32_t serviceId, const char* name)
    : cJBSystemService(serviceId, kServicePriority_cYXApp), mName(name)
{
}

cYXApp::~cYXApp() = default;

bool cYXApp::QueryInterface(uint32_t iid, void** out)
{
    if (iid == kIID_cIYXApp) {
        *out = static_cast<cIYXApp*>(this);
        AddRef();
        return true;
    }
    return cJBSystemService::QueryInterface(iid, out);
}

uint32_t cYXApp::AddRef()
{
    return cJBSystemService::AddRef();
}

uint32_t cYXApp::Release()
{
    return cJBSystemService::Release();
}

cIYXUnknown* cYXApp::GetAppObject()
{
    return AsUnknown();
}

bool cYXApp::AddSystemService(cIYXSystemService* service)
{
    cIYXFrameWork* const frameWork = YXFrameWork();
    return frameWork && frameWork->AddSystemService(service);
}

cIYXString* cYXApp::GetAppName()
{
    return &mName;
}

bool cYXApp::AppStart()
{
    return true;
}

bool cYXApp::PostAppStart()
{
    return true;
}

bool cYXApp::RunsOwnLoop()
{
    return false;
}

bool cYXApp::AppStop()
{
    return true;
}

cIYXFrameWork* cYXApp::GetFrameWork()
{
    return YXFrameWork();
}

void cYXApp::PreAppStart() {}

void cYXApp::CreateDirectors() {}

bool cYXApp::CreateServices()
{
    return true;
}

bool cYXApp::ConfigureResources()
{
    return true;
}
