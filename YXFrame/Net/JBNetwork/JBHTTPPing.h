#pragma once

// How quickly a web server answers: a TCP connection to the host's HTTP
// port is opened, timed in milliseconds and closed again; no request is
// sent. A ping runs on the caller's thread or, for a caller that names a
// message target, on a thread of its own that reports with a message.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"

#include <cstdint>

class cIYXMessageTarget2;
class cJBNetAddress;

// Data 1 the pinger, data 2 1 when the connect succeeded, data 3 the ping
// request record (valid only during the call).
constexpr uint32_t kMsgHTTPPingDone = 0x243FC6FC;

// Answers interface id 1 only. The count is atomic: an asynchronous ping's
// thread holds a reference until its message is delivered and gives it back
// there, while the caller may still count on its own thread.
class cJBHTTPPing : public cJBUnknownT<cJBCountMT, cIYXUnknown> {
public:
    cJBHTTPPing() = default;
    cJBHTTPPing(const cJBHTTPPing&) = delete;
    cJBHTTPPing& operator=(const cJBHTTPPing&) = delete;

    virtual bool Init();
    virtual bool Shutdown();
    virtual uint32_t GetUserValue() { return mUserValue; }
    virtual void SetUserValue(uint32_t value) { mUserValue = value; }

    // Takes the next id of the process-wide counter. With a target the ping
    // runs on its own thread and the answer is true at once; the time is
    // written to milliseconds (when given) before the message goes out, so
    // the caller keeps that variable until then. Every pointer may be null.
    bool Ping(const cJBString& host, uint32_t* id, cIYXMessageTarget2* target, int32_t* milliseconds);
    // A dotted address (port 80) or a host name with an optional ":port",
    // resolved by the system.
    bool PingHost(const cJBString& host, int32_t& milliseconds);
    // -1 when the connect fails.
    bool PingAddress(const cJBNetAddress& address, int32_t& milliseconds);

private:
    bool mbInitialized = false;
    uint32_t mUserValue = 0;
};
