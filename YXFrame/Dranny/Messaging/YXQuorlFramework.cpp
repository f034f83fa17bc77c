#include "YXFrame/Dranny/Messaging/YXQuorlFramework.h"

#include "YXFrame/Dranny/Framework/YXApplication.h"
#include "YXFrame/Dranny/Framework/YXServicePtr.h"

#include <climits>

namespace {

// The pausable game services, among them ids that no service of this
// program carries.
constexpr uint32_t kPausableServices[] = {
    0x6BAA8BA3, 0xEB7D6513, 0x2B33D319, 0x9B3798F7, 0x4A037EE3, 0xDAE3783F, 0x7A3E667D, 0x9A353CE8,
    0x056B906E, 0x8AF76DC8, 0xE92DB716, 0x1835D96F, 0x0BD09B0B, 0x67780399, 0x6778039A,
};

bool IsApplicationService(cIYXSystemService* service)
{
    void* application = nullptr;
    if (!service->QueryInterface(kIID_cIYXApp, &application)) {
        return false;
    }
    static_cast<cIYXApp*>(application)->Release();
    return true;
}

} // namespace

cQuorlFramework::cQuorlFramework() : mPausable(std::begin(kPausableServices), std::end(kPausableServices))
{
    mMessageTypes.Add(kMessageResumePausableServices);
    mMessageTypes.Add(kMessageSuspendPausableServices);
}

bool cQuorlFramework::IsPausable(uint32_t serviceId) const
{
    return mPausable.count(serviceId) != 0;
}

bool cQuorlFramework::DoMessage(cIYXMessage2* message)
{
    if (!message) {
        return false;
    }
    void* standard = nullptr;
    if (!message->QueryInterface(kIID_cIYXMessage2Standard, &standard)) {
        return false;
    }
    static_cast<cIYXMessage2Standard*>(standard)->Release();
    switch (message->GetType()) {
    case kMessageResumePausableServices:
        SetPausableRunning(true);
        return true;
    case kMessageSuspendPausableServices:
        SetPausableRunning(false);
        return true;
    default:
        return false;
    }
}

void cQuorlFramework::SetPausableRunning(bool running)
{
    // Resumed in table order, suspended in reverse.
    for (const tRankedService& entry : CopyServiceTable(!running)) {
        if (IsPausable(entry.second->GetServiceID())) {
            entry.second->SetServiceRunning(running);
        }
    }
}

bool cQuorlFramework::OnTick(uint32_t tickCount)
{
    return TickPass(tickCount, true);
}

void cQuorlFramework::SendResourceSystemReady()
{
    const cYXMessageServer2Ptr server;
    void* made = nullptr;
    if (!server || !server->CreateMessage(kCLSID_cJBMessage2Standard, kIID_cIYXMessage2Standard, &made)) {
        return;
    }
    auto* const message = static_cast<cIYXMessage2Standard*>(made);
    message->SetType(kMessageResourceSystemReady);
    server->MessageSend(message);
    message->Release();
}

void cQuorlFramework::SetMessageServerRunning(bool running)
{
    const cYXServicePtr<cIYXSystemService, kServiceID_cYXMessageServer2, kIID_cIYXSystemService> server;
    if (server) {
        server->SetServiceRunning(running);
    }
}

bool cQuorlFramework::InitBand(int32_t highest, int32_t lowest, bool applicationStops, bool announceResources)
{
    for (const tRankedService& entry : CopyServiceTable(true)) {
        if (entry.first > highest) {
            continue;
        }
        if (entry.first < lowest) {
            break;
        }
        cIYXSystemService* const service = entry.second;
        if (service->Init()) {
            const uint32_t serviceId = service->GetServiceID();
            if (!IsPausable(serviceId)) {
                service->SetServiceRunning(true);
            }
            // Sent even though the resource manager, being pausable, is not
            // running yet.
            if (announceResources && serviceId == kServiceID_ResourceManager) {
                SendResourceSystemReady();
            }
        } else if (applicationStops && IsApplicationService(service)) {
            return false;
        }
    }
    return true;
}

bool cQuorlFramework::InitFrameWorkServices()
{
    if (cIYXApp* const application = Application()) {
        void* service = nullptr;
        if (application->QueryInterface(kIID_cIYXSystemService, &service)) {
            AddSystemService(static_cast<cIYXSystemService*>(service));
            static_cast<cIYXSystemService*>(service)->Release();
        }
    }
    InitBand(INT32_MAX, kYXFrameWorkBandLowest, false, true);
    mMessageTypes.AddNotifications(this, nullptr);
    SetMessageServerRunning(true);
    return true;
}

bool cQuorlFramework::InitAppServices()
{
    return InitBand(kYXAppBandHighest, kYXAppBandLowest, true, false);
}

bool cQuorlFramework::InitLateServices()
{
    return InitBand(kYXAppBandLowest - 1, INT32_MIN, false, false);
}

bool cQuorlFramework::ShutdownPausableBand(int32_t highest, int32_t lowest)
{
    bool allStopped = true;
    for (const tRankedService& entry : CopyServiceTable(false)) {
        if (entry.first < lowest) {
            continue;
        }
        if (entry.first > highest) {
            break;
        }
        cIYXSystemService* const service = entry.second;
        if (!service->Shutdown()) {
            allStopped = false;
        } else if (!IsPausable(service->GetServiceID())) {
            service->SetServiceRunning(false);
        }
    }
    return allStopped;
}

bool cQuorlFramework::ShutdownLateServices()
{
    return ShutdownPausableBand(kYXAppBandLowest - 1, INT32_MIN);
}

bool cQuorlFramework::ShutdownAppServices()
{
    return ShutdownPausableBand(kYXAppBandHighest, kYXAppBandLowest);
}

bool cQuorlFramework::ShutdownFrameWorkServices()
{
    SetMessageServerRunning(false);
    mMessageTypes.RemoveNotifications(this, nullptr);
    return ShutdownPausableBand(INT32_MAX, kYXFrameWorkBandLowest);
}
