#include "YXFrame/Dranny/Framework/YXApplication.h"

#include "YXFrame/Dranny/Framework/YXFramework.h"

cYXApp::cYXApp(uint32_t serviceId, const char* name)
    : cJBUnknownT(serviceId, kServicePriority_cYXApp), mName(name)
{
}

cYXApp::~cYXApp() = default;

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
