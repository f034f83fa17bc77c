#include "YXFrame/Net/JBNetwork/JBHTTPPing.h"

#include "YXFrame/Dranny/Base/JBStopwatch.h"
#include "YXFrame/Dranny/Base/JBThread.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Net/JBNetwork/JBNetSocket.h"

#include "mac/include/Win32Threads.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdlib>
#include <string>

namespace {

// Shared by every pinger and every thread that pings.
std::atomic<uint32_t> gPingCounter{0};

// One asynchronous ping.
struct sPingRequest {
    // Held until the message is delivered: the caller may give its own
    // reference back while the ping runs, and the message names the pinger.
    cJBHTTPPing* pinger = nullptr;
    uint32_t requestId = 0;
    cJBNetAddress address;
    cJBString host;
    int32_t* result = nullptr;
    cIYXMessageTarget2* target = nullptr;
};

int PingThreadMain(void* data)
{
    sPingRequest* const request = static_cast<sPingRequest*>(data);
    YieldToAnyThread();
    int32_t local = 0;
    int32_t& milliseconds = request->result ? *request->result : local;
    const bool connected = !request->host.IsEmpty() ? request->pinger->PingHost(request->host, milliseconds)
                                                     : request->pinger->PingAddress(request->address, milliseconds);
    cJBMessage2Standard* const message = new cJBMessage2Standard();
    message->AddRef();
    message->SetType(kMsgHTTPPingDone);
    message->SetVoid1(request->pinger);
    message->SetData2(connected ? 1 : 0);
    message->SetVoid3(request);
    request->target->DoMessage(message);
    message->Release();
    request->target->Release();
    request->pinger->Release();
    delete request;
    return 0;
}

} // namespace

bool cJBHTTPPing::Init()
{
    mbInitialized = true;
    return true;
}

bool cJBHTTPPing::Shutdown()
{
    mbInitialized = false;
    return true;
}

bool cJBHTTPPing::Ping(const cJBString& host, uint32_t* id, cIYXMessageTarget2* target, int32_t* milliseconds)
{
    const uint32_t requestId = ++gPingCounter;
    if (id) {
        *id = requestId;
    }
    // On a thread of its own, which the record keeps the pinger and the
    // target alive for.
    if (target) {
        target->AddRef();
        AddRef();
        sPingRequest* const request = new sPingRequest();
        request->pinger = this;
        request->requestId = requestId;
        request->host = host;
        request->result = milliseconds;
        request->target = target;
        cJBThread* const thread = new cJBThread();
        const bool started = thread->Start(&PingThreadMain, request);
        // The thread is not kept: its record lives until it ends.
        delete thread;
        if (!started) {
            delete request;
            target->Release();
            Release();
            return false;
        }
        return true;
    }
    int32_t local = 0;
    return PingHost(host, milliseconds ? *milliseconds : local);
}

bool cJBHTTPPing::PingHost(const cJBString& host, int32_t& milliseconds)
{
    cJBNetAddress address;
    if (cJBNetAddress::IsDottedAddress(host)) {
        address = cJBNetAddress(htons(80), cJBNetAddress::ParseAddress(host));
        return PingAddress(address, milliseconds);
    }
    std::string name(host.Data(), host.Strlen());
    uint16_t port = 80;
    const std::string::size_type colon = name.rfind(':');
    if (colon != std::string::npos) {
        port = uint16_t(std::atoi(name.c_str() + colon + 1));
        name.erase(colon);
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* answer = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &answer) != 0 || !answer) {
        return false;
    }
    address = cJBNetAddress(htons(port), reinterpret_cast<const sockaddr_in*>(answer->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(answer);
    return PingAddress(address, milliseconds);
}

bool cJBHTTPPing::PingAddress(const cJBNetAddress& address, int32_t& milliseconds)
{
    cJBNetStreamSocket* const socket = new cJBNetStreamSocket();
    socket->AddRef();
    socket->Init();
    bool connected = false;
    if (socket->Open() && socket->Bind(cJBNetAddress(0, 0))) {
        cJBStopwatch stopwatch(cJBStopwatch::kMilliseconds);
        stopwatch.Start();
        socket->ConnectTo(address, connected, 0);
        if (connected) {
            milliseconds = int32_t(stopwatch.GetElapsed());
        }
    }
    if (!connected) {
        milliseconds = -1;
    }
    socket->Close();
    socket->Release();
    return connected;
}
