#pragma once

// System services: long-lived objects that the framework initialises, ticks,
// idles and shuts down. A service carries a 32-bit id, a signed priority that
// decides the order of Init and Shutdown and the band it belongs to, and a
// tick priority that orders the per-tick calls.

#include "YXFrame/Dranny/Base/JBRefCount.h"

#include <cstdint>

constexpr uint32_t kIID_cIYXSystemService = 0x287FB697;

class cIYXSystemService : public cIYXUnknown {
public:
    virtual uint32_t GetServiceID() = 0;
    virtual void SetServiceID(uint32_t id) = 0;
    virtual int32_t GetServicePriority() = 0;
    virtual bool IsServiceRunning() = 0;
    virtual void SetServiceRunning(bool running) = 0;
    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;
    virtual bool OnTick(uint32_t tickCount) = 0;
    virtual bool OnIdle(int32_t idleCount) = 0;
    virtual int32_t GetServiceTickPriority() = 0;

protected:
    ~cIYXSystemService() = default;
};

JB_INTERFACE_ID(cIYXSystemService);

// The base every service derives from: a thread-safe count (a count of 1 or
// less at Release deletes the object), the id, both priorities and the
// running flag. Init, Shutdown, OnTick and OnIdle succeed and do nothing.
// Answers kIID_cIYXSystemService; kIID_cIYXUnknown gives the counting base.
class cJBSystemService : public cJBUnknownT<cJBCountOf<cJBUnknownMT>, cIYXSystemService> {
public:
    // The tick priority equals the priority.
    cJBSystemService(uint32_t serviceId, int32_t priority);
    cJBSystemService(uint32_t serviceId, int32_t priority, int32_t tickPriority);
    ~cJBSystemService() override;

    uint32_t GetServiceID() override;
    void SetServiceID(uint32_t id) override;
    int32_t GetServicePriority() override;
    bool IsServiceRunning() override;
    void SetServiceRunning(bool running) override;
    bool Init() override;
    bool Shutdown() override;
    bool OnTick(uint32_t tickCount) override;
    bool OnIdle(int32_t idleCount) override;
    int32_t GetServiceTickPriority() override;

protected:
    // The object as its root interface; the two bases each have one, so
    // converting `this` needs a choice.
    cIYXUnknown* AsUnknown() { return static_cast<cIYXSystemService*>(this); }

private:
    uint32_t mServiceID;
    int32_t mPriority;
    int32_t mTickPriority;
    bool mRunning = false;
};
