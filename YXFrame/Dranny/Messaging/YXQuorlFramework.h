#pragma once

// The game's framework. Beside the framework object it keeps a set of
// pausable game services: they are not set running by the start-up bands
// nor stopped by the shutdown bands, but by two messages that the game sends
// around neighbourhood and lot loads, and the tick passes them by while they
// are stopped. It also announces, as soon as the resource manager has
// started, that the resource system is ready.

#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"

#include <cstdint>
#include <set>

// The messages of the game framework.
constexpr uint32_t kMessageResumePausableServices = 205;
constexpr uint32_t kMessageSuspendPausableServices = 206;
constexpr uint32_t kMessageResourceSystemReady = 0xCE1505FD;

// The service whose start makes the resource system ready.
constexpr uint32_t kServiceID_ResourceManager = 0x056B906E;

class cQuorlFramework : public cJBUnknownT<cJBCountOf<cYXFramework>, cIYXMessageTarget2> {
public:
    cQuorlFramework();

    // 205 sets every pausable service running, in table order; 206 stops
    // them, in reverse table order. False for other messages and for a
    // message that is not a standard message.
    bool DoMessage(cIYXMessage2* message) override;

    // Ticks only the services that are running.
    bool OnTick(uint32_t tickCount) override;

    bool InitFrameWorkServices() override;
    bool InitAppServices() override;
    bool InitLateServices() override;
    bool ShutdownLateServices() override;
    bool ShutdownAppServices() override;
    bool ShutdownFrameWorkServices() override;

    bool IsPausable(uint32_t serviceId) const;

private:
    // Initialises the services of the band, highest priority first, and sets
    // those that started running unless they are pausable. With
    // applicationStops, a failed application ends the band with false.
    bool InitBand(int32_t highest, int32_t lowest, bool applicationStops, bool announceResources);
    bool ShutdownPausableBand(int32_t highest, int32_t lowest);
    void SetPausableRunning(bool running);
    void SendResourceSystemReady();
    void SetMessageServerRunning(bool running);

    cJBMessageTypeSet mMessageTypes;
    std::set<uint32_t> mPausable;
};
