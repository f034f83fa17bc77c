#include "YXFrame/Dranny/Events/YXEventSystem.h"

namespace nYXEvent {

cEventSystemService::cEventSystemService()
    : cJBUnknownT(kServiceID_cEventSystemService, kServicePriority_cEventSystemService)
{
}

cEventSystemService::~cEventSystemService() = default;

cIYXUnknown* cEventSystemService::Create()
{
    return static_cast<cIYXSystemService*>(new cEventSystemService);
}

bool cEventSystemService::Init()
{
    return true;
}

bool cEventSystemService::Shutdown()
{
    return true;
}

cIConnectionManager* cEventSystemService::GetConnectionManager()
{
    // One manager for the whole run, made once even when several threads
    // ask first; it is never destroyed.
    static cConnectionManager* const manager = new cConnectionManager;
    return manager;
}

} // namespace nYXEvent
