#include "YXFrame/Dranny/Base/YXSystemService.h"

cJBSystemService::cJBSystemService(uint32_t serviceId, int32_t priority)
    : cJBSystemService(serviceId, priority, priority)
{
}

cJBSystemService::cJBSystemService(uint32_t serviceId, int32_t priority, int32_t tickPriority)
    : mServiceID(serviceId), mPriority(priority), mTickPriority(tickPriority)
{
}

cJBSystemService::~cJBSystemService() = default;

uint32_t cJBSystemService::GetServiceID()
{
    return mServiceID;
}

void cJBSystemService::SetServiceID(uint32_t id)
{
    mServiceID = id;
}

int32_t cJBSystemService::GetServicePriority()
{
    return mPriority;
}

bool cJBSystemService::IsServiceRunning()
{
    return mRunning;
}

void cJBSystemService::SetServiceRunning(bool running)
{
    mRunning = running;
}

bool cJBSystemService::Init()
{
    return true;
}

bool cJBSystemService::Shutdown()
{
    return true;
}

bool cJBSystemService::OnTick(uint32_t)
{
    return true;
}

bool cJBSystemService::OnIdle(int32_t)
{
    return true;
}

int32_t cJBSystemService::GetServiceTickPriority()
{
    return mTickPriority;
}
