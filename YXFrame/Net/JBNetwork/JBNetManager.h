#pragma once

// The net manager: the system service that starts and stops the socket
// library, makes sockets for other modules, tells whether the machine has a
// usable network address, reads and writes the autodial setting, and drives
// dial-up connections through the Remote Access Service, whose entry points
// this platform does not have (every dial-up operation then fails).

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"

#include <cstdint>
#include <memory>

class cIYXMessageTarget2;
class cIYXNetSocket;
struct WSAData;

constexpr uint32_t kIID_cIYXNetManager = 0x223B8812;
constexpr uint32_t kIID_cIYXNetManagerAlias = 0x94AF390C;
constexpr uint32_t kNetManagerServiceID = 0x654383C9;

// Dial progress: data 1 is 1 once the device is connected.
constexpr uint32_t kMsgDialProgress = 0x65783920;
// Dial result: data 1 is 1 when connected.
constexpr uint32_t kMsgDialResult = 0x65783921;

class cIYXNetManager : public cIYXUnknown {
public:
    enum : int {
        kSocketDatagram = 1,
        kSocketStream = 2,
    };

    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;
    virtual uint32_t GetMaxSockets() = 0;
    virtual uint32_t GetLastError() = 0;
    virtual bool IsNetworkAvailable() = 0;
    virtual bool GetLocalIPString(cIYXString& out) = 0;
    virtual bool GetLocalHostName(cIYXString& out) = 0;
    // A new socket of the kind with one reference; null for another kind.
    virtual cIYXNetSocket* CreateSocket(int kind) = 0;
    virtual bool GetAutodial() = 0;
    virtual bool SetAutodial(bool on) = 0;
    virtual bool GetSkipHostLookup() = 0;
    virtual void SetSkipHostLookup(bool skip) = 0;
    virtual bool GetDialParams(const char* entry, char* user, char* password) = 0;
    virtual bool Dial(cIYXMessageTarget2* target, const char* entry, const char* user, const char* password) = 0;
    virtual bool HangUp() = 0;
    virtual bool IsDialing() = 0;
    virtual bool OnDialResult(bool connected) = 0;
    virtual bool HangUpAll() = 0;
    virtual bool EnumDialEntries(char names[][32], uint32_t& count) = 0;
    virtual cIYXMessageTarget2* GetDialTarget() = 0;

protected:
    ~cIYXNetManager() = default;
};

JB_INTERFACE_ID(cIYXNetManager);

class cJBNetManager
    : public cJBUnknownT<cJBCountOf<cJBSystemService>,
                         cJBFace<cIYXNetManager, kIID_cIYXNetManager, kIID_cIYXNetManagerAlias>> {
public:
    cJBNetManager();
    cJBNetManager(const cJBNetManager&) = delete;
    cJBNetManager& operator=(const cJBNetManager&) = delete;
    // Shutdown; the dial-up library is given back.
    ~cJBNetManager() override;

    // Starts the socket library, asking for 2.0 and then 1.1.
    bool Init() override;
    bool Shutdown() override;
    uint32_t GetMaxSockets() override;
    uint32_t GetLastError() override { return mLastError; }
    // A local address that is neither a loopback nor a zero address, with
    // autodial held off while it is looked up.
    bool IsNetworkAvailable() override;
    bool GetLocalIPString(cIYXString& out) override;
    bool GetLocalHostName(cIYXString& out) override;
    cIYXNetSocket* CreateSocket(int kind) override;
    // The "EnableAutodial" value of the emulated registry.
    bool GetAutodial() override;
    bool SetAutodial(bool on) override;
    bool GetSkipHostLookup() override { return mbSkipHostLookup; }
    void SetSkipHostLookup(bool skip) override { mbSkipHostLookup = skip; }
    bool GetDialParams(const char* entry, char* user, char* password) override;
    bool Dial(cIYXMessageTarget2* target, const char* entry, const char* user, const char* password) override;
    bool HangUp() override;
    bool IsDialing() override { return mbDialing; }
    bool OnDialResult(bool connected) override;
    bool HangUpAll() override;
    bool EnumDialEntries(char names[][32], uint32_t& count) override;
    cIYXMessageTarget2* GetDialTarget() override { return mDialTarget; }

    // The text of the local IPv4 address, at most 16 bytes with its NUL.
    virtual bool GetLocalIPAddress(char* out);

    // The dial-up entry points, looked up in the Remote Access library.
    struct DialTable;

private:
    void SetDialTarget(cIYXMessageTarget2* target);

    bool mbInitialized = false;
    uint32_t mLastError = 0;
    // The socket library's start-up record.
    std::unique_ptr<WSAData> mSocketLibrary;
    uint16_t mVersionMajor = 0;
    uint16_t mVersionMinor = 0;
    bool mbSkipHostLookup = true;
    bool mbDialing = false;
    cIYXMessageTarget2* mDialTarget = nullptr;
    std::unique_ptr<DialTable> mDialTable;
};
