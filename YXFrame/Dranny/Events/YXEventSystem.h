#pragma once

// The event system service: the system service through which behaviours
// find the program's one connection manager. The event module's director
// creates it at start and adds it to the framework; behaviours ask the
// framework for service 0x5B1E896F with interface 0x1B1E895A.

#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Dranny/Events/YXConnectionManager.h"

#include <cstdint>

namespace nYXEvent {

constexpr uint32_t kIID_cIEventSystemService = 0x1B1E895A;
constexpr uint32_t kServiceID_cEventSystemService = 0x5B1E896F;
constexpr int32_t kServicePriority_cEventSystemService = 5000001;

// Class ids of the event module.
constexpr uint32_t kCLSID_cEventSystemService = 0x3B1E8967;
constexpr uint32_t kCLSID_cYXEventReflector = 0xAD6C43E8;
constexpr uint32_t kCLSID_cInputDeviceMap = 0xBC168268;

class cIEventSystemService : public cIYXUnknown {
public:
    // The program's connection manager, made on the first call. The caller
    // gets no reference to give back.
    virtual cIConnectionManager* GetConnectionManager() = 0;

protected:
    ~cIEventSystemService() = default;
};

JB_INTERFACE_ID(cIEventSystemService);

// No state beyond the service base; Init and Shutdown succeed and do
// nothing. The tick priority equals the priority.
class cEventSystemService : public cJBUnknownT<cJBCountOf<cJBSystemService>, cIEventSystemService> {
public:
    cEventSystemService();
    ~cEventSystemService() override;

    // The class factory: a new service with a count of 0.
    static cIYXUnknown* Create();

    bool Init() override;
    bool Shutdown() override;

    cIConnectionManager* GetConnectionManager() override;
};

} // namespace nYXEvent
