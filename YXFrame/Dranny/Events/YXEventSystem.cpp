#include "YXFrame/Dranny/Events/YXEventSystem.h"

namespace nYXEvent {

cEventSystemService::cEventSystemService()
    : cJBSystemService(kServiceID_cEventSystemService, kServicePriority_cEventSystemService)
{
}

cEventSystemService::~cEventSystemService() = default;

cIYXUnknown* cEventSystemService::Create()
{
    return static_cast<cIYXSystemService*>(new cEventSystemService);
}

bool cEventSystemService::QueryInterface(uint32_t iid, void** out)
{
    if (iid == kIID_cIEventSystemService) {
        if (!out) {
            return false;
        }
        *out = static_cast<cIEventSystemService*>(this);
        AddRef();
        return true;
    }
    return cJBSystemService::QueryInterface(iid, out);
}

uint32_t cEventSystemService::AddRef()
{
    return cJBSystemService::AddRef();
}

uint32_t cEventSystemService::Release()
{
    return cJBSystemService::Release();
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
