#pragma once

// Sockets with the Winsock programming model: blocking stream and datagram
// sockets over the system's descriptors, Winsock error codes and texts, and
// event notification through a hidden window (which this platform never
// sets up: every user runs its sockets on its own worker thread).
//
// A socket has no lock and a plain count: one thread owns it at a time.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"

#include <cstdint>

class cIYXMessage2Standard;
class cIYXMessageTarget2;

constexpr uint32_t kIID_cIYXNetSocket = 0xCC7CCC99;
constexpr uint32_t kIID_cIYXNetStreamSocket = 0xEC7CCCB5;
constexpr uint32_t kIID_cIYXNetDatagramSocket = 0xEC7CCC9C;

// Event message types of the notification window.
constexpr uint32_t kMsgSocketRead = 0xAB2045C3;
constexpr uint32_t kMsgSocketWrite = 0xAB2045C4;
constexpr uint32_t kMsgSocketOutOfBand = 0xAB2045C6;
constexpr uint32_t kMsgSocketAccept = 0xAB2045CA;
constexpr uint32_t kMsgSocketConnect = 0xAB2045D2;
constexpr uint32_t kMsgSocketClose = 0xAB2045E2;

// An IPv4 address. The port and address words are kept in network byte
// order as given; the first 16 bytes are the system's IPv4 socket address,
// filled field by field for each call.
class cJBNetAddress {
public:
    cJBNetAddress() = default;
    // Family 2 (IPv4), then Set.
    cJBNetAddress(uint16_t port, uint32_t address);

    // Stores both words and zeroes the padding.
    void Set(uint16_t port, uint32_t address);
    uint16_t GetFamily() const { return mFamily; }
    void SetFamily(uint16_t family) { mFamily = family; }
    void SetPort(uint16_t port) { mPort = port; }
    uint16_t GetPort() const { return mPort; }
    void SetAddress(uint32_t address) { mAddress = address; }
    uint32_t GetAddress() const { return mAddress; }
    // Byte n of the word in memory order: byte 0 of the address is its first
    // dotted component.
    uint8_t GetPortByte(uint32_t n) const;
    uint8_t GetAddressByte(uint32_t n) const;
    void SetHostName(const cJBString& name) { mHostName = name; }
    const cJBString& GetHostName() const { return mHostName; }

    // The text reads as a dotted address (255.255.255.255 does not).
    static bool IsDottedAddress(const cJBString& text);
    // A dotted address, or a decimal number in host order (the empty text is
    // 0); 0xFFFFFFFF for a text that is neither. Network order.
    static uint32_t ParseAddress(const cJBString& text);
    // SetAddress of ParseAddress.
    void SetAddressText(const cJBString& text);

    // Copies the 16-byte socket-address part only.
    void CopyAddressFrom(const cJBNetAddress& other);

private:
    uint16_t mFamily = 0;
    uint16_t mPort = 0;
    uint32_t mAddress = 0;
    uint8_t mZero[8] = {};
    cJBString mHostName;
};

// The last Winsock error of a socket and its category (1 to 52).
class cJBSocketError {
public:
    static constexpr int32_t kCategoryUnknown = 1;

    virtual ~cJBSocketError() = default;
    // Maps the code to its category and stores both; answers the code.
    virtual int32_t SetError(int32_t code);
    virtual int32_t GetCategory() const { return mCategory; }
    // "Winsock error <code> <text of the code>".
    virtual void GetErrorText(cIYXString& out) const;

    int32_t GetCode() const { return mCode; }
    // The category of a code; 1 for any code without a row.
    static int32_t CategoryOf(int32_t code);

private:
    int32_t mCategory = kCategoryUnknown;
    int32_t mCode = 0;
};

class cIYXNetSocket : public cIYXUnknown {
public:
    // Event bits of AsyncSelect.
    enum : uint32_t {
        kEventRead = 1,
        kEventWrite = 2,
        kEventOutOfBand = 4,
        kEventAccept = 8,
        kEventConnect = 16,
        kEventClose = 32,
    };

    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;
    virtual uintptr_t GetUserData() = 0;
    virtual void SetUserData(uintptr_t data) = 0;
    virtual bool IsOpen() = 0;
    virtual int GetHandle() = 0;
    virtual bool SetHandle(int descriptor) = 0;
    virtual bool Close() = 0;
    virtual bool ShutdownConnection(int how) = 0;
    virtual bool Open() = 0;
    virtual bool Bind(const cJBNetAddress& address) = 0;
    virtual bool BindLocal() = 0;
    virtual bool SetSocketType(int32_t family, int32_t type, uint32_t protocol) = 0;
    virtual bool SetDetached(bool detached) = 0;
    virtual bool GetSocketName(cJBNetAddress& out, const int& descriptor) = 0;
    virtual bool GetLocalAddress(cJBNetAddress& out) = 0;
    virtual bool SetLocalAddress(const cJBNetAddress& address) = 0;
    virtual bool GetPeerName(cJBNetAddress& out, const int& descriptor) = 0;
    virtual bool GetRemoteAddress(cJBNetAddress& out) = 0;
    virtual bool SetRemoteAddress(const cJBNetAddress& address) = 0;
    virtual cIYXMessageTarget2* GetNotifyTarget() = 0;
    virtual bool SetNotifyTarget(cIYXMessageTarget2* target) = 0;
    virtual bool SelectStreamEvents() = 0;
    virtual bool SelectAcceptEvents() = 0;
    virtual bool AsyncSelect(uint32_t events) = 0;
    virtual bool CancelAsyncSelect() = 0;
    virtual uint32_t GetUserValue() = 0;
    virtual void SetUserValue(uint32_t value) = 0;
    virtual int32_t GetLastError() = 0;
    virtual bool GetBytesAvailable(uint32_t& count, uint32_t timeoutMs) = 0;
    virtual bool WaitReadable(uint32_t timeoutMs) = 0;
    virtual bool WaitWritable(uint32_t timeoutMs) = 0;
    // 1 when readable plus 2 when writable (as flags bits 0 and 1 ask), 0
    // when the time passed, -4 when the wait fails. 0xFFFFFFFF: no limit.
    virtual int Wait(uint32_t flags, uint32_t timeoutMs) = 0;
    virtual bool GetBroadcast(bool& on) = 0;
    virtual bool SetBroadcast(bool on) = 0;
    virtual bool GetDebug(bool& on) = 0;
    virtual bool SetDebug(bool on) = 0;
    virtual bool GetLinger(bool& on, int& seconds) = 0;
    virtual bool SetLinger(bool on, uint16_t seconds) = 0;
    // Inverted: routing is on while the don't-route option is off.
    virtual bool GetRoute(bool& on) = 0;
    virtual bool SetRoute(bool on) = 0;
    virtual bool GetKeepAlive(bool& on) = 0;
    virtual bool SetKeepAlive(bool on) = 0;
    virtual bool GetOutOfBandInline(bool& on) = 0;
    virtual bool SetOutOfBandInline(bool on) = 0;
    virtual bool GetReceiveBufferSize(uint32_t& size) = 0;
    virtual bool SetReceiveBufferSize(uint32_t size) = 0;
    virtual bool GetSendBufferSize(uint32_t& size) = 0;
    virtual bool SetSendBufferSize(uint32_t size) = 0;
    virtual bool GetReuseAddress(bool& on) = 0;
    virtual bool SetReuseAddress(bool on) = 0;
    virtual bool GetDebug2(bool& on) = 0;
    virtual bool SetDebug2(bool on) = 0;
    // Milliseconds.
    virtual bool GetSendTimeout(uint32_t& milliseconds) = 0;
    virtual bool SetSendTimeout(uint32_t milliseconds) = 0;
    virtual bool GetReceiveTimeout(uint32_t& milliseconds) = 0;
    virtual bool SetReceiveTimeout(uint32_t milliseconds) = 0;
    virtual bool HandleAsyncEvent(int descriptor, uint32_t event, uint32_t error) = 0;
    virtual bool OnSocketMessage(cIYXMessage2Standard* message) = 0;

protected:
    ~cIYXNetSocket() = default;
};

JB_INTERFACE_ID(cIYXNetSocket);

class cIYXNetStreamSocket : public cIYXUnknown {
public:
    enum : int {
        kStateClosed = 0,
        kStateConnected = 2,
        kStateListening = 3,
        kStateShutDown = 4,
    };

    virtual cIYXNetSocket* GetSocket() = 0;
    virtual bool IsConnectionAlive() = 0;
    virtual bool Close() = 0;
    virtual bool ShutdownConnection(int how) = 0;
    virtual bool Listen(int backlog) = 0;
    virtual bool CloseHandle() = 0;
    // With a time-out (and no events selected) the connect is bounded on the
    // calling thread; a time-out answers false with code 10060. 0 leaves the
    // bound to the system.
    virtual bool Connect(bool& connected, uint32_t timeoutMs) = 0;
    virtual bool ConnectTo(const cJBNetAddress& address, bool& connected, uint32_t timeoutMs) = 0;
    virtual int GetState() = 0;
    virtual bool SetState(int state) = 0;
    virtual bool AcceptConnection(cIYXNetStreamSocket* newSocket, bool& accepted) = 0;
    virtual bool Accept(int& descriptor, cJBNetAddress& address, bool& accepted) = 0;
    virtual bool Attach(int descriptor, const cJBNetAddress& remote, int state, int32_t family, int32_t type,
                        uint32_t protocol) = 0;
    // Sizes are in and out. "Nothing yet" (10035, 10036) answers true with
    // size 0; a peer that closed answers false with code 10057.
    virtual bool Receive(void* buffer, int& size) = 0;
    virtual bool Peek(void* buffer, int& size) = 0;
    virtual bool Send(const void* buffer, int& size, int flags) = 0;
    virtual bool ReceiveOutOfBand(void* buffer, int& size) = 0;
    virtual bool SendOutOfBand(const void* buffer, int& size, int flags) = 0;
    virtual bool OnSocketMessage(cIYXMessage2Standard* message) = 0;

protected:
    ~cIYXNetStreamSocket() = default;
};

JB_INTERFACE_ID(cIYXNetStreamSocket);

class cIYXNetDatagramSocket : public cIYXUnknown {
public:
    virtual cIYXNetSocket* GetSocket() = 0;
    virtual uint32_t GetMaxDatagramSize() = 0;
    virtual bool SetMaxDatagramSize(uint32_t size) = 0;
    virtual bool ReceiveFrom(void* buffer, int& size, cJBNetAddress& from) = 0;
    virtual bool PeekFrom(void* buffer, int& size, cJBNetAddress& from) = 0;
    virtual bool SendTo(const void* buffer, int& size, const cJBNetAddress& to) = 0;
    virtual bool Send(const void* buffer, int& size) = 0;
    virtual bool OnSocketMessage(cIYXMessage2Standard* message) = 0;

protected:
    ~cIYXNetDatagramSocket() = default;
};

JB_INTERFACE_ID(cIYXNetDatagramSocket);

// The base of every socket. Created with a count of 0; a Release that finds
// a count below 2 runs Destroy.
class cJBNetSocket
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIYXNetSocket, kIID_cIYXUnknown, kIID_cIYXNetSocket>> {
public:
    cJBNetSocket();
    cJBNetSocket(const cJBNetSocket&) = delete;
    cJBNetSocket& operator=(const cJBNetSocket&) = delete;

    bool Init() override;
    bool Shutdown() override;
    uintptr_t GetUserData() override { return mUserData; }
    void SetUserData(uintptr_t data) override { mUserData = data; }
    bool IsOpen() override { return mDescriptor != -1; }
    int GetHandle() override { return mDescriptor; }
    bool SetHandle(int descriptor) override;
    bool Close() override;
    bool ShutdownConnection(int how) override;
    bool Open() override;
    bool Bind(const cJBNetAddress& address) override;
    bool BindLocal() override;
    bool SetSocketType(int32_t family, int32_t type, uint32_t protocol) override;
    bool SetDetached(bool detached) override;
    bool GetSocketName(cJBNetAddress& out, const int& descriptor) override;
    bool GetLocalAddress(cJBNetAddress& out) override;
    bool SetLocalAddress(const cJBNetAddress& address) override;
    bool GetPeerName(cJBNetAddress& out, const int& descriptor) override;
    bool GetRemoteAddress(cJBNetAddress& out) override;
    bool SetRemoteAddress(const cJBNetAddress& address) override;
    cIYXMessageTarget2* GetNotifyTarget() override { return mNotifyTarget; }
    bool SetNotifyTarget(cIYXMessageTarget2* target) override;
    bool SelectStreamEvents() override;
    bool SelectAcceptEvents() override;
    bool AsyncSelect(uint32_t events) override;
    bool CancelAsyncSelect() override;
    uint32_t GetUserValue() override { return mUserValue; }
    void SetUserValue(uint32_t value) override { mUserValue = value; }
    int32_t GetLastError() override { return mError.GetCategory(); }
    bool GetBytesAvailable(uint32_t& count, uint32_t timeoutMs) override;
    // Both answer true at once: the receive or send that follows blocks
    // until it can go on or fails.
    bool WaitReadable(uint32_t timeoutMs) override;
    bool WaitWritable(uint32_t timeoutMs) override;
    int Wait(uint32_t flags, uint32_t timeoutMs) override;
    bool GetBroadcast(bool& on) override;
    bool SetBroadcast(bool on) override;
    bool GetDebug(bool& on) override;
    bool SetDebug(bool on) override;
    bool GetLinger(bool& on, int& seconds) override;
    bool SetLinger(bool on, uint16_t seconds) override;
    bool GetRoute(bool& on) override;
    bool SetRoute(bool on) override;
    bool GetKeepAlive(bool& on) override;
    bool SetKeepAlive(bool on) override;
    bool GetOutOfBandInline(bool& on) override;
    bool SetOutOfBandInline(bool on) override;
    bool GetReceiveBufferSize(uint32_t& size) override;
    bool SetReceiveBufferSize(uint32_t size) override;
    bool GetSendBufferSize(uint32_t& size) override;
    bool SetSendBufferSize(uint32_t size) override;
    bool GetReuseAddress(bool& on) override;
    bool SetReuseAddress(bool on) override;
    bool GetDebug2(bool& on) override;
    bool SetDebug2(bool on) override;
    bool GetSendTimeout(uint32_t& milliseconds) override;
    bool SetSendTimeout(uint32_t milliseconds) override;
    bool GetReceiveTimeout(uint32_t& milliseconds) override;
    bool SetReceiveTimeout(uint32_t milliseconds) override;
    bool HandleAsyncEvent(int descriptor, uint32_t event, uint32_t error) override;
    bool OnSocketMessage(cIYXMessage2Standard* message) override;

    // Shutdown, then deletes the socket.
    virtual void Destroy();
    virtual bool CreateNotifyWindow();
    virtual bool DestroyNotifyWindow();

    // The error record: the last code and its text.
    const cJBSocketError& GetError() const { return mError; }
    uint32_t GetEventMask() const { return mEventMask; }
    bool HasNotifyWindow() const { return mNotifyWindow != nullptr; }

protected:
    ~cJBNetSocket() override;
    void FinalRelease() override { Destroy(); }

    // Records the calling thread's last socket error; answers false.
    bool RecordError();
    bool GetBoolOption(int option, bool& on);
    bool SetBoolOption(int option, bool on);
    bool GetIntOption(int option, int& value);
    bool SetIntOption(int option, int value);
    bool GetTimeOption(int option, uint32_t& milliseconds);
    bool SetTimeOption(int option, uint32_t milliseconds);

    bool mbInitialized = false;
    uint32_t mUserValue = 0;
    int mDescriptor = -1;
    uintptr_t mUserData = 0;
    bool mbBound = false;
    cJBNetAddress mLocalAddress;
    cJBNetAddress mRemoteAddress;
    int32_t mFamily = 2;
    int32_t mType = 1;
    uint32_t mProtocol = 0;
    cJBSocketError mError;
    bool mbDetached = false;
    cIYXMessageTarget2* mNotifyTarget = nullptr;
    uint32_t mEventMask = 0;
    void* mNotifyWindow = nullptr;
};

class cJBNetStreamSocket : public cJBUnknownT<cJBCountOf<cJBNetSocket>, cIYXNetStreamSocket> {
public:
    cJBNetStreamSocket() = default;

    cIYXNetSocket* GetSocket() override { return this; }
    bool IsConnectionAlive() override;
    // Both forms set the state first.
    bool Close() override;
    bool ShutdownConnection(int how) override;
    bool Listen(int backlog) override;
    bool CloseHandle() override;
    bool Connect(bool& connected, uint32_t timeoutMs) override;
    bool ConnectTo(const cJBNetAddress& address, bool& connected, uint32_t timeoutMs) override;
    int GetState() override { return mState; }
    bool SetState(int state) override;
    bool AcceptConnection(cIYXNetStreamSocket* newSocket, bool& accepted) override;
    bool Accept(int& descriptor, cJBNetAddress& address, bool& accepted) override;
    bool Attach(int descriptor, const cJBNetAddress& remote, int state, int32_t family, int32_t type,
                uint32_t protocol) override;
    bool Receive(void* buffer, int& size) override;
    bool Peek(void* buffer, int& size) override;
    bool Send(const void* buffer, int& size, int flags) override;
    bool ReceiveOutOfBand(void* buffer, int& size) override;
    bool SendOutOfBand(const void* buffer, int& size, int flags) override;
    bool OnSocketMessage(cIYXMessage2Standard* message) override;

protected:
    bool ReceiveWith(void* buffer, int& size, int flag, bool negativeAnswer);
    bool SendWith(const void* buffer, int& size, int flags);

    int mState = kStateClosed;
};

class cJBNetDatagramSocket : public cJBUnknownT<cJBCountOf<cJBNetSocket>, cIYXNetDatagramSocket> {
public:
    cJBNetDatagramSocket();

    cIYXNetSocket* GetSocket() override { return this; }
    uint32_t GetMaxDatagramSize() override;
    bool SetMaxDatagramSize(uint32_t size) override;
    bool ReceiveFrom(void* buffer, int& size, cJBNetAddress& from) override;
    bool PeekFrom(void* buffer, int& size, cJBNetAddress& from) override;
    bool SendTo(const void* buffer, int& size, const cJBNetAddress& to) override;
    bool Send(const void* buffer, int& size) override;
    bool OnSocketMessage(cIYXMessage2Standard* message) override;

private:
    bool ReceiveFromWith(void* buffer, int& size, cJBNetAddress& from, int flag);
};
