#include "YXFrame/Net/JBNetwork/JBNetManager.h"

#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Net/JBNetwork/JBNetSocket.h"

#include "mac/include/Win32Errors.h"
#include "mac/include/Win32Registry.h"
#include "mac/include/Win32System.h"
#include "mac/include/Win32Winsock.h"

#include "platform/PlatformClock.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const char kNetInternetSettingsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
const char kNetAutodialValue[] = "EnableAutodial";
constexpr REGSAM kNetKeyAccess = 0xF003F;

// The Remote Access records, as that interface lays them out: only the
// fields read or written here.
constexpr uint32_t kRasConnectionSize = 704;
constexpr uint32_t kRasConnectionsOffered = 20;
constexpr uint32_t kRasProjectionSize = 48;
constexpr uint32_t kRasProjectionIP = 0x8021;
constexpr uint32_t kRasDialParamsSize = 1060;
constexpr uint32_t kRasStatusSize = 288;
constexpr uint32_t kRasEntryNameSize = 532;
constexpr uint32_t kRasBufferTooSmall = 603;
constexpr uint32_t kRasStateDeviceConnected = 3;
constexpr uint32_t kRasStateConnected = 0x2000;
constexpr uint32_t kRasStateDisconnected = 0x2001;
constexpr uint32_t kRasDialEvent = 0xCCCD;
constexpr size_t kRasNameOffset = 4;
constexpr size_t kRasUserOffset = 519;
constexpr size_t kRasPasswordOffset = 776;
constexpr size_t kRasTextRoom = 256;

typedef uint32_t (*tRasEnumConnections)(void* connections, uint32_t* size, uint32_t* count);
typedef uint32_t (*tRasEnumEntries)(const char* reserved, const char* phoneBook, void* entries, uint32_t* size,
                                    uint32_t* count);
typedef uint32_t (*tRasGetProjectionInfo)(uintptr_t connection, uint32_t projection, void* info, uint32_t* size);
typedef uint32_t (*tRasGetEntryDialParams)(const char* phoneBook, void* params, int32_t* hasPassword);
typedef uint32_t (*tRasDial)(void* extensions, const char* phoneBook, void* params, uint32_t notifierType,
                             void* notifier, uintptr_t* connection);
typedef uint32_t (*tRasGetConnectStatus)(uintptr_t connection, void* status);
typedef uint32_t (*tRasHangUp)(uintptr_t connection);

// An entry point of the library as its own type, through the function type
// that stands for any.
template <class Function>
Function NetEntryPoint(HMODULE library, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

// The manager that started the last dial, for the dial callback.
cJBNetManager* gNetDialingManager = nullptr;

void NetPutWord(uint8_t* record, size_t offset, uint32_t value)
{
    std::memcpy(record + offset, &value, sizeof(value));
}

uint32_t NetGetWord(const uint8_t* record, size_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, record + offset, sizeof(value));
    return value;
}

// Copies at most room bytes of the text and always ends it.
void NetCopyText(char* to, const char* from, size_t room)
{
    std::strncpy(to, from, room);
    to[room] = '\0';
}

void NetRasDialCallback(uint32_t message, uint32_t state, uint32_t)
{
    cJBNetManager* const manager = gNetDialingManager;
    if (message != kRasDialEvent || !manager) {
        return;
    }
    if (state == kRasStateDeviceConnected) {
        if (cIYXMessageTarget2* const target = manager->GetDialTarget()) {
            cJBMessage2Standard* const progress = new cJBMessage2Standard();
            progress->AddRef();
            progress->SetType(kMsgDialProgress);
            progress->SetData1(1);
            target->DoMessage(progress);
            progress->Release();
        }
    } else if (state == kRasStateConnected || state == kRasStateDisconnected) {
        manager->OnDialResult(state == kRasStateConnected);
    }
}

// Waits three seconds for a hang-up to settle.
void NetWaitAfterHangUp()
{
    nPlatform::SleepMilliseconds(3000);
}

} // namespace

struct cJBNetManager::DialTable {
    HMODULE library = nullptr;
    uintptr_t connection = 0;
    tRasEnumConnections enumConnections = nullptr;
    tRasEnumEntries enumEntries = nullptr;
    tRasGetProjectionInfo getProjectionInfo = nullptr;
    tRasGetEntryDialParams getEntryDialParams = nullptr;
    tRasDial dial = nullptr;
    tRasGetConnectStatus getConnectStatus = nullptr;
    tRasHangUp hangUp = nullptr;

    // The IP address text of the first active connection with an IP
    // projection, and that connection.
    bool FirstProjectedConnection(char* address, uintptr_t* connection) const
    {
        if (!enumConnections || !getProjectionInfo) {
            return false;
        }
        std::vector<uint8_t> records(kRasConnectionSize * kRasConnectionsOffered);
        NetPutWord(records.data(), 0, kRasConnectionSize);
        uint32_t size = uint32_t(records.size());
        uint32_t count = 0;
        if (enumConnections(records.data(), &size, &count) != 0) {
            return false;
        }
        for (uint32_t index = 0; index < count && index < kRasConnectionsOffered; ++index) {
            const uintptr_t handle = NetGetWord(records.data() + index * kRasConnectionSize, 4);
            uint8_t projection[kRasProjectionSize] = {};
            NetPutWord(projection, 0, kRasProjectionSize);
            uint32_t projectionSize = kRasProjectionSize;
            if (getProjectionInfo(handle, kRasProjectionIP, projection, &projectionSize) == 0 &&
                NetGetWord(projection, 4) == 0) {
                if (address) {
                    NetCopyText(address, reinterpret_cast<const char*>(projection + 8), 15);
                }
                if (connection) {
                    *connection = handle;
                }
                return true;
            }
        }
        return false;
    }
};

cJBNetManager::cJBNetManager()
    : cJBUnknownT(kNetManagerServiceID, 0, 0), mSocketLibrary(new WSADATA()), mDialTable(new DialTable())
{
    std::memset(mSocketLibrary.get(), 0, sizeof(WSADATA));
    // Absent on this platform: the library may load, but none of the entry
    // points is found, and every dial-up operation then fails.
    DialTable& table = *mDialTable;
    table.library = LoadLibraryA("rasapi32.dll");
    if (table.library) {
        table.enumConnections = NetEntryPoint<tRasEnumConnections>(table.library, "RasEnumConnectionsA");
        table.enumEntries = NetEntryPoint<tRasEnumEntries>(table.library, "RasEnumEntriesA");
        table.getProjectionInfo =
            NetEntryPoint<tRasGetProjectionInfo>(table.library, "RasGetProjectionInfoA");
        table.getEntryDialParams =
            NetEntryPoint<tRasGetEntryDialParams>(table.library, "RasGetEntryDialParamsA");
        table.dial = NetEntryPoint<tRasDial>(table.library, "RasDialA");
        table.getConnectStatus =
            NetEntryPoint<tRasGetConnectStatus>(table.library, "RasGetConnectStatusA");
        table.hangUp = NetEntryPoint<tRasHangUp>(table.library, "RasHangUpA");
    }
}

cJBNetManager::~cJBNetManager()
{
    Shutdown();
    if (mDialTable->library) {
        FreeLibrary(mDialTable->library);
    }
    if (gNetDialingManager == this) {
        gNetDialingManager = nullptr;
    }
    SetDialTarget(nullptr);
}

bool cJBNetManager::Init()
{
    if (mbInitialized) {
        return true;
    }
    mLastError = 0;
    mVersionMajor = 2;
    mVersionMinor = 0;
    mbInitialized = true;

    // 2.0, then 1.1 once.
    int result = WSAStartup(WORD(mVersionMajor | (mVersionMinor << 8)), mSocketLibrary.get());
    mLastError = uint32_t(result);
    if (result != 0 && mVersionMajor > 1) {
        mVersionMajor = 1;
        mVersionMinor = 1;
        result = WSAStartup(0x0101, mSocketLibrary.get());
        mLastError = uint32_t(result);
        if (result != 0) {
            return false;
        }
    }

    mVersionMajor = uint16_t(mSocketLibrary->wVersion & 0xFF);
    mVersionMinor = uint16_t(mSocketLibrary->wVersion >> 8);

    // The largest datagram would come from a Winsock-only option that
    // this system lacks: it is not read, and the datagram sockets keep 512,
    // so that the service starts and hands out sockets.
    return true;
}

bool cJBNetManager::Shutdown()
{
    if (mbInitialized) {
        mbInitialized = false;
        if (WSACleanup() != 0) {
            mLastError = uint32_t(WSAGetLastError());
            return false;
        }
    }
    return true;
}

uint32_t cJBNetManager::GetMaxSockets()
{
    return mSocketLibrary->iMaxSockets;
}

bool cJBNetManager::GetLocalIPAddress(char* out)
{
    out[0] = '\0';
    // An active dial-up connection's address.
    if (mDialTable->FirstProjectedConnection(out, nullptr)) {
        return true;
    }
    char hostName[512] = {};
    if (mbSkipHostLookup || gethostname(hostName, sizeof(hostName) - 1) != 0) {
        return false;
    }
    // The host name's first IPv4 address.
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* answer = nullptr;
    if (getaddrinfo(hostName, nullptr, &hints, &answer) != 0 || !answer) {
        return false;
    }
    const in_addr address = reinterpret_cast<const sockaddr_in*>(answer->ai_addr)->sin_addr;
    const bool printed = inet_ntop(AF_INET, &address, out, 16) != nullptr;
    freeaddrinfo(answer);
    if (!printed) {
        out[0] = '\0';
    }
    return printed;
}

bool cJBNetManager::IsNetworkAvailable()
{
    // No dial-up may start while the address is looked up.
    const bool autodial = GetAutodial();
    SetAutodial(false);
    char address[16] = {};
    bool available = false;
    if (GetLocalIPAddress(address) && std::strncmp(address, "127.", 4) != 0 && std::strncmp(address, "0.", 2) != 0) {
        const int probe = socket(AF_INET, SOCK_STREAM, 0);
        if (probe != -1) {
            closesocket(probe);
            available = true;
        }
    }
    SetAutodial(autodial);
    return available;
}

bool cJBNetManager::GetLocalIPString(cIYXString& out)
{
    char address[16] = {};
    if (!GetLocalIPAddress(address)) {
        return false;
    }
    out.FromChar(address);
    return true;
}

bool cJBNetManager::GetLocalHostName(cIYXString& out)
{
    char name[256] = {};
    if (gethostname(name, 255) != 0) {
        return false;
    }
    out.FromChar(name);
    return true;
}

cIYXNetSocket* cJBNetManager::CreateSocket(int kind)
{
    cIYXNetSocket* created = nullptr;
    if (kind == kSocketDatagram) {
        created = new cJBNetDatagramSocket();
    } else if (kind == kSocketStream) {
        created = new cJBNetStreamSocket();
    } else {
        return nullptr;
    }
    created->AddRef();
    return created;
}

bool cJBNetManager::GetAutodial()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kNetInternetSettingsKey, 0, kNetKeyAccess, &key) != ERROR_SUCCESS) {
        return false;
    }
    DWORD value = 0;
    DWORD size = sizeof(value);
    const bool read = RegQueryValueExA(key, kNetAutodialValue, nullptr, nullptr, reinterpret_cast<LPBYTE>(&value),
                                       &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return read && value != 0;
}

bool cJBNetManager::SetAutodial(bool on)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kNetInternetSettingsKey, 0, kNetKeyAccess, &key) != ERROR_SUCCESS) {
        return false;
    }
    DWORD value = 0;
    DWORD size = sizeof(value);
    const bool read = RegQueryValueExA(key, kNetAutodialValue, nullptr, nullptr, reinterpret_cast<LPBYTE>(&value),
                                       &size) == ERROR_SUCCESS;
    const DWORD wanted = on ? 1 : 0;
    bool result = true;
    if (!read || value != wanted) {
        result = RegSetValueExA(key, kNetAutodialValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&wanted),
                                sizeof(wanted)) == ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return result;
}

bool cJBNetManager::GetDialParams(const char* entry, char* user, char* password)
{
    user[0] = '\0';
    password[0] = '\0';
    if (!mDialTable->getEntryDialParams) {
        return false;
    }
    std::vector<uint8_t> params(kRasDialParamsSize);
    NetPutWord(params.data(), 0, kRasDialParamsSize);
    NetCopyText(reinterpret_cast<char*>(params.data() + kRasNameOffset), entry ? entry : "", kRasTextRoom);
    int32_t hasPassword = 0;
    if (mDialTable->getEntryDialParams(nullptr, params.data(), &hasPassword) != 0) {
        return false;
    }
    NetCopyText(user, reinterpret_cast<const char*>(params.data() + kRasUserOffset), kRasTextRoom);
    NetCopyText(password, reinterpret_cast<const char*>(params.data() + kRasPasswordOffset), kRasTextRoom);
    return true;
}

void cJBNetManager::SetDialTarget(cIYXMessageTarget2* target)
{
    if (target) {
        target->AddRef();
    }
    if (mDialTarget) {
        mDialTarget->Release();
    }
    mDialTarget = target;
}

bool cJBNetManager::Dial(cIYXMessageTarget2* target, const char* entry, const char* user, const char* password)
{
    DialTable& table = *mDialTable;
    if (mbDialing || IsNetworkAvailable() || !table.dial || !table.getConnectStatus) {
        return false;
    }
    mbDialing = true;
    gNetDialingManager = this;
    SetDialTarget(target);
    std::vector<uint8_t> params(kRasDialParamsSize);
    NetPutWord(params.data(), 0, kRasDialParamsSize);
    if (entry && entry[0]) {
        NetCopyText(reinterpret_cast<char*>(params.data() + kRasNameOffset), entry, kRasTextRoom);
    }
    if (table.getEntryDialParams) {
        int32_t hasPassword = 0;
        table.getEntryDialParams(nullptr, params.data(), &hasPassword);
    }
    if (user && user[0]) {
        NetCopyText(reinterpret_cast<char*>(params.data() + kRasUserOffset), user, kRasTextRoom);
    }
    if (password && password[0]) {
        NetCopyText(reinterpret_cast<char*>(params.data() + kRasPasswordOffset), password, kRasTextRoom);
    }
    // With a target the dial runs on and reports through the callback.
    table.connection = 0;
    if (target) {
        if (table.dial(nullptr, nullptr, params.data(), 0, reinterpret_cast<void*>(&NetRasDialCallback),
                       &table.connection) == 0) {
            return true;
        }
        if (table.connection && table.hangUp) {
            table.hangUp(table.connection);
        }
        table.connection = 0;
        return false;
    }
    // Without one it runs to its end here.
    if (table.dial(nullptr, nullptr, params.data(), 0, nullptr, &table.connection) != 0) {
        if (table.connection && table.hangUp) {
            table.hangUp(table.connection);
        }
        table.connection = 0;
        return false;
    }
    if (!table.connection) {
        return false;
    }
    uint8_t status[kRasStatusSize] = {};
    NetPutWord(status, 0, kRasStatusSize);
    return table.getConnectStatus(table.connection, status) == 0 && NetGetWord(status, 4) == kRasStateConnected;
}

bool cJBNetManager::HangUp()
{
    DialTable& table = *mDialTable;
    const bool wasDialing = mbDialing;
    if (mbDialing && table.connection && table.hangUp) {
        table.hangUp(table.connection);
        NetWaitAfterHangUp();
    }
    table.connection = 0;
    mbDialing = false;
    SetDialTarget(nullptr);
    return wasDialing;
}

bool cJBNetManager::OnDialResult(bool connected)
{
    if (!mbDialing) {
        return false;
    }
    if (mDialTarget) {
        cJBMessage2Standard* const result = new cJBMessage2Standard();
        result->AddRef();
        result->SetType(kMsgDialResult);
        result->SetData1(connected ? 1 : 0);
        mDialTarget->DoMessage(result);
        result->Release();
        SetDialTarget(nullptr);
    }
    mbDialing = false;
    return true;
}

bool cJBNetManager::HangUpAll()
{
    DialTable& table = *mDialTable;
    if (!table.enumConnections || !table.getProjectionInfo || !table.hangUp) {
        return false;
    }
    uintptr_t connection = 0;
    if (!table.FirstProjectedConnection(nullptr, &connection) || !connection) {
        return false;
    }
    if (table.hangUp(connection) != 0) {
        return false;
    }
    NetWaitAfterHangUp();
    if (table.connection == connection) {
        table.connection = 0;
    }
    return true;
}

bool cJBNetManager::EnumDialEntries(char names[][32], uint32_t& count)
{
    for (uint32_t index = 0; index < count; ++index) {
        names[index][0] = '\0';
    }
    if (!mDialTable->enumEntries) {
        count = 0;
        return false;
    }
    std::vector<uint8_t> entries(kRasEntryNameSize);
    NetPutWord(entries.data(), 0, kRasEntryNameSize);
    uint32_t size = kRasEntryNameSize;
    uint32_t found = 0;
    if (mDialTable->enumEntries(nullptr, nullptr, entries.data(), &size, &found) == kRasBufferTooSmall) {
        entries.assign(size, 0);
        NetPutWord(entries.data(), 0, kRasEntryNameSize);
    }
    if (mDialTable->enumEntries(nullptr, nullptr, entries.data(), &size, &found) != 0) {
        count = 0;
        return false;
    }
    const uint32_t copied = std::min(found, count);
    for (uint32_t index = 0; index < copied && (index + 1) * kRasEntryNameSize <= entries.size(); ++index) {
        NetCopyText(names[index], reinterpret_cast<const char*>(entries.data() + index * kRasEntryNameSize + 4), 31);
    }
    count = copied;
    return true;
}
