#pragma once

// What the sources of the game application share: the switches of the
// command line the game runs with, and the services looked up by id.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"

#include <cstdint>

// The registered window message and event of a launcher asking the game to
// end.
constexpr const char kQVLauncherShutdownName[] = "UX_LAUNCHER_SHUTDOWN_REQUEST_MIRLS2EP";

// The framework's command line: the arguments the game ini file appended
// are seen too. False without a framework.
bool QVIsSwitchPresent(const char* name);
// The text after "name:", quotes removed; false, out untouched, when the
// switch has no value.
bool QVGetSwitchValue(const char* name, cJBString& out);

// The running framework's service asked for T; null without either. The
// reference is the caller's.
template <class T>
cJBAutoRefCount<T> QVFindService(uint32_t serviceId, uint32_t iid)
{
    cJBAutoRefCount<T> result;
    cIYXFrameWork* const frameWork = YXFrameWork();
    void* answer = nullptr;
    if (frameWork && frameWork->GetSystemService(serviceId, iid, &answer) && answer) {
        result = static_cast<T*>(answer);
        static_cast<T*>(answer)->Release();
    }
    return result;
}

// A new object of the class through the framework's class registry, asked
// for iid; null when the class cannot be made. The reference is the
// caller's.
template <class T>
cJBAutoRefCount<T> QVCreateObject(uint32_t classId, uint32_t iid)
{
    cJBAutoRefCount<T> result;
    cIYXFrameWork* const frameWork = YXFrameWork();
    cIYXCOM* const registry = frameWork ? frameWork->GetCOM() : nullptr;
    void* answer = nullptr;
    if (registry && registry->GetClassObject(classId, iid, &answer) && answer) {
        result = static_cast<T*>(answer);
        static_cast<T*>(answer)->Release();
    }
    return result;
}
