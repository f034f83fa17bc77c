#include "YXFrame/Net/JBNetwork/JBNetSocket.h"

#include "YXFrame/Dranny/Messaging/YXMessage.h"

#include "mac/include/Win32Cursor.h"
#include "mac/include/Win32Gdi.h"
#include "mac/include/Win32System.h"
#include "mac/include/Win32UIMisc.h"
#include "mac/include/Win32User.h"
#include "mac/include/Win32Winsock.h"

#include "platform/PlatformClock.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr UINT kSocketNotifyMessage = 1325;
const char kSocketWindowClass[] = "SocketWindowClass";

struct sSocketErrorRow {
    int32_t code;
    const char* text;
};

// In category order from 2; any other code is category 1.
const sSocketErrorRow kSocketErrorRows[] = {
    {10004, "(WSAEINTR): Interrupted system call"},
    {10009, "(WSAEBADF): Bad file number"},
    {10013, "(WSAEACCES): Permission denied"},
    {10014, "(WSAEFAULT): Invalid parameter passed, or address is bad."},
    {10022, "(WSAEINVAL): Invalid parameter passed"},
    {10024, "(WSAEMFILE): Too many open files"},
    {10035, "(WSAEWOULDBLOCK): Operation would block"},
    {10036, "(WSAEINPROGRESS): Operation is now in progress"},
    {10037, "(WSAEALREADY): Operation is already in progress"},
    {10038, "(WSAENOTSOCK): Socket operation on non-socket"},
    {10039, "(WSAEDESTADDRREQ): Destination address required"},
    {10040, "(WSAEMSGSIZE): Message is too long"},
    {10041, "(WSAEPROTOTYPE): The protocol is of the wrong type for the socket"},
    {10042, "(WSAENOPROTOOPT): The requested protocol is not available"},
    {10043, "(WSAEPROTONOSUPPORT): The requested protocol is not supported"},
    {10044, "(WSAESOCKTNOSUPPORT): The specified socket type is not supported"},
    {10045, "(WSAEOPNOTSUPP): The specified operation is not supported"},
    {10046, "(WSAEPFNOSUPPORT): The specified protocol family is not supported"},
    {10047, "(WSAEAFNOSUPPORT): The specified address family is not supported"},
    {10048, "(WSAEADDRINUSE): The specified address is already in use"},
    {10049, "(WSAEADDRNOTAVAIL): The requested address is unassignable"},
    {10050, "(WSAENETDOWN): The network appears to be down"},
    {10051, "(WSAENETUNREACH): The network is unreachable"},
    {10052, "(WSAENETRESET): The network dropped the connection on reset"},
    {10053, "(WSAECONNABORTED): Software caused a connection abort"},
    {10054, "(WSAECONNRESET): Connection was reset by peer"},
    {10055, "(WSAENOBUFS): Out of buffer space"},
    {10056, "(WSAEISCONN): Socket is already connected"},
    {10057, "(WSAENOTCONN): Socket is not presently connected"},
    {10058, "(WSAESHUTDOWN): Can't send data because socket is shut down"},
    {10059, "(WSAETOOMANYREFS): Too many references, unable to splice"},
    {10060, "(WSAETIMEDOUT): The connection timed out"},
    {10061, "(WSAECONNREFUSED): The connection was refused"},
    {10062, "(WSAELOOP): Too many symbolic link levels"},
    {10063, "(WSAENAMETOOLONG): File name is too long"},
    {10064, "(WSAEHOSTDOWN): The host appears to be down"},
    {10065, "(WSAEHOSTUNREACH): The host is unreachable"},
    {10066, "(WSAENOTEMPTY): The directory is not empty"},
    {10067, "(WSAEPROCLIM): There are too many processes"},
    {10068, "(WSAEUSERS): There are too many users"},
    {10069, "(WSAEDQUOT): The disk quota is exceeded"},
    {10070, "(WSAESTALE): Bad NFS file handle"},
    {10071, "(WSAEREMOTE): There are too many levels of remote in the path"},
    {10101, "(WSAEDISCO): Disconnect"},
    {10091, "(WSASYSNOTREADY): Network sub-system is not ready or unusable"},
    {10092, "(WSAVERNOTSUPPORTED): The requested version is not supported"},
    {10093, "(WSANOTINITIALISED): Socket system is not initialized"},
    {11001, "(WSAHOST_NOT_FOUND): The host was not found"},
    {11002, "(WSATRY_AGAIN): Non-authoritative host not found"},
    {11003, "(WSANO_RECOVERY): Non-recoverable error"},
    {11004, "(WSANO_DATA): No information of the requested type was available"},
};
static_assert(sizeof(kSocketErrorRows) / sizeof(kSocketErrorRows[0]) == 51, "categories 2 to 52");

const char kSocketUnknownErrorText[] = "(\?\?\?): Unknown error or no error";

// The system's IPv4 address, filled field by field from the record.
sockaddr_in SocketAddressOf(const cJBNetAddress& address)
{
    sockaddr_in system{};
    system.sin_family = address.GetFamily();
    system.sin_port = address.GetPort();
    system.sin_addr.s_addr = address.GetAddress();
    return system;
}

void SocketAddressInto(const sockaddr_in& system, cJBNetAddress& address)
{
    address.SetFamily(uint16_t(system.sin_family));
    address.Set(system.sin_port, system.sin_addr.s_addr);
}

LRESULT SocketWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kSocketNotifyMessage) {
        auto* const socket = reinterpret_cast<cJBNetSocket*>(GetWindowLongA(window, GWL_USERDATA));
        if (socket) {
            socket->HandleAsyncEvent(int(wParam), uint32_t(lParam & 0xFFFF), uint32_t((lParam >> 16) & 0xFFFF));
            return 0;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

// ---- cJBNetAddress ------------------------------------------------------------------

cJBNetAddress::cJBNetAddress(uint16_t port, uint32_t address) : mFamily(AF_INET)
{
    Set(port, address);
}

void cJBNetAddress::Set(uint16_t port, uint32_t address)
{
    mPort = port;
    mAddress = address;
    std::memset(mZero, 0, sizeof(mZero));
}

uint8_t cJBNetAddress::GetPortByte(uint32_t n) const
{
    uint8_t bytes[2];
    std::memcpy(bytes, &mPort, sizeof(bytes));
    return n < 2 ? bytes[n] : 0;
}

uint8_t cJBNetAddress::GetAddressByte(uint32_t n) const
{
    uint8_t bytes[4];
    std::memcpy(bytes, &mAddress, sizeof(bytes));
    return n < 4 ? bytes[n] : 0;
}

bool cJBNetAddress::IsDottedAddress(const cJBString& text)
{
    return inet_addr(text.ToChar()) != 0xFFFFFFFFu;
}

uint32_t cJBNetAddress::ParseAddress(const cJBString& text)
{
    const char* const characters = text.ToChar();
    uint64_t number = 0;
    for (const char* cursor = characters; *cursor; ++cursor) {
        if (*cursor == '.') {
            return inet_addr(characters);
        }
        if (*cursor < '0' || *cursor > '9') {
            return 0xFFFFFFFFu;
        }
        // A decimal number past 32 bits keeps its low 32 bits.
        number = (number * 10 + uint64_t(*cursor - '0')) & 0xFFFFFFFFu;
    }
    return htonl(uint32_t(number));
}

void cJBNetAddress::SetAddressText(const cJBString& text)
{
    SetAddress(ParseAddress(text));
}

void cJBNetAddress::CopyAddressFrom(const cJBNetAddress& other)
{
    mFamily = other.mFamily;
    mPort = other.mPort;
    mAddress = other.mAddress;
    std::memcpy(mZero, other.mZero, sizeof(mZero));
}

// ---- cJBSocketError ------------------------------------------------------------------

int32_t cJBSocketError::CategoryOf(int32_t code)
{
    for (size_t index = 0; index < sizeof(kSocketErrorRows) / sizeof(kSocketErrorRows[0]); ++index) {
        if (kSocketErrorRows[index].code == code) {
            return int32_t(index) + 2;
        }
    }
    return kCategoryUnknown;
}

int32_t cJBSocketError::SetError(int32_t code)
{
    mCode = code;
    mCategory = CategoryOf(code);
    return code;
}

void cJBSocketError::GetErrorText(cIYXString& out) const
{
    const int32_t category = CategoryOf(mCode);
    const char* const text = category == kCategoryUnknown ? kSocketUnknownErrorText : kSocketErrorRows[category - 2].text;
    out.Sprintf("Winsock error %d %s", mCode, text);
}

// ---- cJBNetSocket ---------------------------------------------------------------------

cJBNetSocket::cJBNetSocket() = default;

cJBNetSocket::~cJBNetSocket() = default;

void cJBNetSocket::Destroy()
{
    Shutdown();
    delete this;
}

bool cJBNetSocket::RecordError()
{
    mError.SetError(WSAGetLastError());
    return false;
}

bool cJBNetSocket::Init()
{
    mbInitialized = true;
    return true;
}

bool cJBNetSocket::Shutdown()
{
    if (!mbInitialized) {
        return true;
    }
    mbInitialized = false;
    if (IsOpen() && !mbDetached) {
        Close();
    }
    DestroyNotifyWindow();
    if (mNotifyTarget) {
        mNotifyTarget->Release();
        mNotifyTarget = nullptr;
    }
    return true;
}

bool cJBNetSocket::SetHandle(int descriptor)
{
    mDescriptor = descriptor;
    return true;
}

bool cJBNetSocket::Close()
{
    if (IsOpen()) {
        const int descriptor = mDescriptor;
        mDescriptor = -1;
        if (closesocket(descriptor) != 0) {
            mbBound = false;
            return RecordError();
        }
    }
    mbBound = false;
    return true;
}

bool cJBNetSocket::ShutdownConnection(int how)
{
    if (!IsOpen()) {
        return true;
    }
    if (shutdown(mDescriptor, how) != 0) {
        return RecordError();
    }
    return true;
}

bool cJBNetSocket::Open()
{
    if (IsOpen()) {
        return false;
    }
    mDescriptor = socket(mFamily, mType, int(mProtocol));
    if (mDescriptor == -1) {
        return RecordError();
    }
    return true;
}

bool cJBNetSocket::Bind(const cJBNetAddress& address)
{
    mLocalAddress.CopyAddressFrom(address);
    const sockaddr_in system = SocketAddressOf(mLocalAddress);
    if (bind(mDescriptor, reinterpret_cast<const sockaddr*>(&system), sizeof(system)) != 0) {
        mbBound = false;
        return RecordError();
    }
    mbBound = true;
    return true;
}

bool cJBNetSocket::BindLocal()
{
    const cJBNetAddress local = mLocalAddress;
    return Bind(local);
}

bool cJBNetSocket::SetSocketType(int32_t family, int32_t type, uint32_t protocol)
{
    mFamily = family;
    mType = type;
    mProtocol = protocol;
    return true;
}

bool cJBNetSocket::SetDetached(bool detached)
{
    mbDetached = detached;
    return detached;
}

bool cJBNetSocket::GetSocketName(cJBNetAddress& out, const int& descriptor)
{
    sockaddr_in system{};
    socklen_t length = sizeof(system);
    if (getsockname(descriptor, reinterpret_cast<sockaddr*>(&system), &length) != 0) {
        return RecordError();
    }
    SocketAddressInto(system, out);
    return true;
}

bool cJBNetSocket::GetLocalAddress(cJBNetAddress& out)
{
    return GetSocketName(out, mDescriptor);
}

bool cJBNetSocket::SetLocalAddress(const cJBNetAddress& address)
{
    mLocalAddress.CopyAddressFrom(address);
    return true;
}

bool cJBNetSocket::GetPeerName(cJBNetAddress& out, const int& descriptor)
{
    sockaddr_in system{};
    socklen_t length = sizeof(system);
    if (getpeername(descriptor, reinterpret_cast<sockaddr*>(&system), &length) != 0) {
        return RecordError();
    }
    SocketAddressInto(system, out);
    return true;
}

bool cJBNetSocket::GetRemoteAddress(cJBNetAddress& out)
{
    return GetPeerName(out, mDescriptor);
}

bool cJBNetSocket::SetRemoteAddress(const cJBNetAddress& address)
{
    mRemoteAddress.CopyAddressFrom(address);
    return true;
}

bool cJBNetSocket::SetNotifyTarget(cIYXMessageTarget2* target)
{
    if (target == mNotifyTarget) {
        return true;
    }
    if (target) {
        target->AddRef();
    }
    if (mNotifyTarget) {
        mNotifyTarget->Release();
    }
    mNotifyTarget = target;
    return true;
}

bool cJBNetSocket::SelectStreamEvents()
{
    return AsyncSelect(kEventRead | kEventWrite | kEventOutOfBand | kEventConnect | kEventClose);
}

bool cJBNetSocket::SelectAcceptEvents()
{
    return AsyncSelect(kEventAccept);
}

bool cJBNetSocket::AsyncSelect(uint32_t events)
{
    if (!CreateNotifyWindow()) {
        return false;
    }
    // The mask is kept even when the request fails: a non-zero one stops
    // Connect from bounding its wait.
    mEventMask = events;
    const int answer = WSAAsyncSelect(mDescriptor, mNotifyWindow, kSocketNotifyMessage, LONG(events));
    if (answer == 0) {
        if (events == 0) {
            DestroyNotifyWindow();
        }
        return true;
    }
    // The platform answers with the Winsock code itself.
    mError.SetError(answer == SOCKET_ERROR ? WSAGetLastError() : answer);
    return false;
}

bool cJBNetSocket::CancelAsyncSelect()
{
    return AsyncSelect(0);
}

bool cJBNetSocket::WaitReadable(uint32_t)
{
    return true;
}

bool cJBNetSocket::WaitWritable(uint32_t)
{
    return true;
}

int cJBNetSocket::Wait(uint32_t flags, uint32_t timeoutMs)
{
    // poll, not select: a descriptor above 1023 does not fit a select set.
    pollfd entry{};
    entry.fd = mDescriptor;
    entry.events = short(((flags & 1) ? POLLIN : 0) | ((flags & 2) ? POLLOUT : 0));
    const int timeout = timeoutMs == 0xFFFFFFFFu ? -1 : int(std::min<uint32_t>(timeoutMs, 0x7FFFFFFF));
    const int ready = poll(&entry, 1, timeout);
    if (ready < 0 || (entry.revents & POLLNVAL)) {
        return -4;
    }
    int result = 0;
    // An error or hang-up wakes the wait as select would: the next call
    // reports it.
    const short readable = POLLIN | POLLHUP | POLLERR;
    const short writable = POLLOUT | POLLERR;
    if ((flags & 1) && (entry.revents & readable)) {
        result |= 1;
    }
    if ((flags & 2) && (entry.revents & writable)) {
        result |= 2;
    }
    return result;
}

bool cJBNetSocket::GetBytesAvailable(uint32_t& count, uint32_t timeoutMs)
{
    if (timeoutMs != 0) {
        const int ready = Wait(1, timeoutMs);
        if (ready < 0) {
            return RecordError();
        }
        if (ready == 0) {
            count = 0;
            return true;
        }
    }
    ULONG available = 0;
    if (ioctlsocket(mDescriptor, LONG(FIONREAD), &available) != 0) {
        count = 0;
        return RecordError();
    }
    count = available;
    return true;
}

bool cJBNetSocket::GetIntOption(int option, int& value)
{
    int stored = 0;
    socklen_t length = sizeof(stored);
    if (getsockopt(mDescriptor, SOL_SOCKET, option, &stored, &length) != 0) {
        return RecordError();
    }
    value = stored;
    return true;
}

bool cJBNetSocket::SetIntOption(int option, int value)
{
    if (setsockopt(mDescriptor, SOL_SOCKET, option, &value, sizeof(value)) != 0) {
        return RecordError();
    }
    return true;
}

bool cJBNetSocket::GetBoolOption(int option, bool& on)
{
    int value = 0;
    if (!GetIntOption(option, value)) {
        return false;
    }
    on = value != 0;
    return true;
}

bool cJBNetSocket::SetBoolOption(int option, bool on)
{
    return SetIntOption(option, on ? 1 : 0);
}

bool cJBNetSocket::GetTimeOption(int option, uint32_t& milliseconds)
{
    timeval value{};
    socklen_t length = sizeof(value);
    if (getsockopt(mDescriptor, SOL_SOCKET, option, &value, &length) != 0) {
        return RecordError();
    }
    milliseconds = uint32_t(value.tv_sec * 1000 + value.tv_usec / 1000);
    return true;
}

bool cJBNetSocket::SetTimeOption(int option, uint32_t milliseconds)
{
    timeval value{};
    value.tv_sec = time_t(milliseconds / 1000);
    value.tv_usec = suseconds_t((milliseconds % 1000) * 1000);
    if (setsockopt(mDescriptor, SOL_SOCKET, option, &value, sizeof(value)) != 0) {
        return RecordError();
    }
    return true;
}

bool cJBNetSocket::GetBroadcast(bool& on) { return GetBoolOption(SO_BROADCAST, on); }
bool cJBNetSocket::SetBroadcast(bool on) { return SetBoolOption(SO_BROADCAST, on); }
bool cJBNetSocket::GetDebug(bool& on) { return GetBoolOption(SO_DEBUG, on); }
bool cJBNetSocket::SetDebug(bool on) { return SetBoolOption(SO_DEBUG, on); }
bool cJBNetSocket::GetKeepAlive(bool& on) { return GetBoolOption(SO_KEEPALIVE, on); }
bool cJBNetSocket::SetKeepAlive(bool on) { return SetBoolOption(SO_KEEPALIVE, on); }
bool cJBNetSocket::GetOutOfBandInline(bool& on) { return GetBoolOption(SO_OOBINLINE, on); }
bool cJBNetSocket::SetOutOfBandInline(bool on) { return SetBoolOption(SO_OOBINLINE, on); }
bool cJBNetSocket::GetReuseAddress(bool& on) { return GetBoolOption(SO_REUSEADDR, on); }
bool cJBNetSocket::SetReuseAddress(bool on) { return SetBoolOption(SO_REUSEADDR, on); }
bool cJBNetSocket::GetDebug2(bool& on) { return GetBoolOption(SO_DEBUG, on); }
bool cJBNetSocket::SetDebug2(bool on) { return SetBoolOption(SO_DEBUG, on); }
bool cJBNetSocket::GetSendTimeout(uint32_t& milliseconds) { return GetTimeOption(SO_SNDTIMEO, milliseconds); }
bool cJBNetSocket::SetSendTimeout(uint32_t milliseconds) { return SetTimeOption(SO_SNDTIMEO, milliseconds); }
bool cJBNetSocket::GetReceiveTimeout(uint32_t& milliseconds) { return GetTimeOption(SO_RCVTIMEO, milliseconds); }
bool cJBNetSocket::SetReceiveTimeout(uint32_t milliseconds) { return SetTimeOption(SO_RCVTIMEO, milliseconds); }

bool cJBNetSocket::GetRoute(bool& on)
{
    int value = 0;
    if (!GetIntOption(SO_DONTROUTE, value)) {
        return false;
    }
    on = value == 0;
    return true;
}

bool cJBNetSocket::SetRoute(bool on)
{
    return SetIntOption(SO_DONTROUTE, on ? 0 : 1);
}

bool cJBNetSocket::GetLinger(bool& on, int& seconds)
{
    linger value{};
    socklen_t length = sizeof(value);
    if (getsockopt(mDescriptor, SOL_SOCKET, SO_LINGER, &value, &length) != 0) {
        return RecordError();
    }
    on = value.l_onoff != 0;
    seconds = value.l_linger;
    return true;
}

bool cJBNetSocket::SetLinger(bool on, uint16_t seconds)
{
    linger value{};
    value.l_onoff = on ? 1 : 0;
    value.l_linger = seconds;
    static_assert(sizeof(value) == 8, "two 32-bit words");
    if (setsockopt(mDescriptor, SOL_SOCKET, SO_LINGER, &value, sizeof(value)) != 0) {
        return RecordError();
    }
    return true;
}

bool cJBNetSocket::GetReceiveBufferSize(uint32_t& size)
{
    int value = 0;
    if (!GetIntOption(SO_RCVBUF, value)) {
        return false;
    }
    size = uint32_t(value);
    return true;
}

bool cJBNetSocket::SetReceiveBufferSize(uint32_t size)
{
    return SetIntOption(SO_RCVBUF, int(size));
}

bool cJBNetSocket::GetSendBufferSize(uint32_t& size)
{
    int value = 0;
    if (!GetIntOption(SO_SNDBUF, value)) {
        return false;
    }
    size = uint32_t(value);
    return true;
}

bool cJBNetSocket::SetSendBufferSize(uint32_t size)
{
    return SetIntOption(SO_SNDBUF, int(size));
}

bool cJBNetSocket::HandleAsyncEvent(int descriptor, uint32_t event, uint32_t error)
{
    if (error != 0) {
        mError.SetError(int32_t(error));
    }
    cJBMessage2Standard* const message = new cJBMessage2Standard();
    message->AddRef();
    message->SetVoid1(static_cast<cIYXNetSocket*>(this));
    message->SetData2(error != 0 ? 1 : 0);
    if (descriptor != mDescriptor) {
        message->Release();
        return false;
    }
    switch (event) {
    case kEventRead:
        message->SetType(kMsgSocketRead);
        break;
    case kEventWrite:
        message->SetType(kMsgSocketWrite);
        break;
    case kEventOutOfBand:
        message->SetType(kMsgSocketOutOfBand);
        break;
    case kEventAccept:
        message->SetType(kMsgSocketAccept);
        break;
    case kEventConnect:
        message->SetType(kMsgSocketConnect);
        break;
    case kEventClose:
        message->SetType(kMsgSocketClose);
        break;
    default:
        break;
    }
    OnSocketMessage(message);
    if (mNotifyTarget) {
        mNotifyTarget->DoMessage(message);
    }
    message->Release();
    return true;
}

bool cJBNetSocket::OnSocketMessage(cIYXMessage2Standard*)
{
    return true;
}

bool cJBNetSocket::CreateNotifyWindow()
{
    if (mNotifyWindow) {
        return true;
    }
    // The answer tells nothing here: a class already registered answers
    // 0 as a failure does, and creating the window then tells.
    HINSTANCE const module = reinterpret_cast<HINSTANCE>(GetModuleHandleA(nullptr));
    WNDCLASSA windowClass{};
    if (!GetClassInfoA(module, kSocketWindowClass, &windowClass)) {
        windowClass.style = 0;
        windowClass.lpfnWndProc = &SocketWindowProc;
        windowClass.cbClsExtra = 0;
        windowClass.cbWndExtra = 4;
        windowClass.hInstance = module;
        windowClass.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(uintptr_t(0x7F03)));
        windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(uintptr_t(0x7F00)));
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(0));
        windowClass.lpszMenuName = nullptr;
        windowClass.lpszClassName = kSocketWindowClass;
        RegisterClassA(&windowClass);
    }
    HWND const window = CreateWindowExA(0, kSocketWindowClass, "SocketWindow", 0, 0, 0, 16, 16, nullptr, nullptr,
                                        module, nullptr);
    if (!window) {
        return false;
    }
    // The user data slot is pointer-sized.
    SetWindowLongA(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
    mNotifyWindow = window;
    return true;
}

bool cJBNetSocket::DestroyNotifyWindow()
{
    if (mNotifyWindow) {
        HWND const window = static_cast<HWND>(mNotifyWindow);
        SetWindowLongA(window, GWL_USERDATA, 0);
        DestroyWindow(window);
        mNotifyWindow = nullptr;
    }
    return true;
}

// ---- cJBNetStreamSocket -----------------------------------------------------------------

bool cJBNetStreamSocket::IsConnectionAlive()
{
    if (!IsOpen()) {
        return false;
    }
    pollfd entry{};
    entry.fd = mDescriptor;
    entry.events = POLLIN;
    if (poll(&entry, 1, 0) < 0 || (entry.revents & POLLNVAL)) {
        if (entry.revents & POLLNVAL) {
            errno = EBADF;
        }
        RecordError();
        // The descriptor is not this socket's any more: forget it without
        // closing it.
        mDescriptor = -1;
        mState = kStateClosed;
        return false;
    }
    return true;
}

bool cJBNetStreamSocket::Close()
{
    mState = kStateClosed;
    return cJBNetSocket::Close();
}

bool cJBNetStreamSocket::ShutdownConnection(int how)
{
    mState = kStateShutDown;
    return cJBNetSocket::ShutdownConnection(how);
}

bool cJBNetStreamSocket::Listen(int backlog)
{
    if (listen(mDescriptor, backlog) != 0) {
        return RecordError();
    }
    mState = kStateListening;
    return true;
}

bool cJBNetStreamSocket::CloseHandle()
{
    if (!IsOpen()) {
        return true;
    }
    const int descriptor = mDescriptor;
    mDescriptor = -1;
    if (closesocket(descriptor) != 0) {
        return RecordError();
    }
    mState = kStateClosed;
    return true;
}

bool cJBNetStreamSocket::Connect(bool& connected, uint32_t timeoutMs)
{
    connected = false;
    const sockaddr_in remote = SocketAddressOf(mRemoteAddress);
    const sockaddr* const address = reinterpret_cast<const sockaddr*>(&remote);

    if (timeoutMs == 0 || mEventMask != 0) {
        // No bound of ours: the system's own limit.
        if (connect(mDescriptor, address, sizeof(remote)) != 0) {
            RecordError();
            return mError.GetCode() == WSAEWOULDBLOCK;
        }
        connected = true;
        mState = kStateConnected;
        return true;
    }

    // A bounded connect, on this thread: the descriptor goes non-blocking
    // for the connect alone, the wait is polled to the deadline, and the
    // descriptor stays this socket's, to be closed once by Close. (A close
    // from a timer thread would not wake a blocked connect here, and the
    // socket's later Close would close the number a second time.)
    const int modes = fcntl(mDescriptor, F_GETFL);
    if (modes < 0 || fcntl(mDescriptor, F_SETFL, modes | O_NONBLOCK) != 0) {
        return RecordError();
    }
    int result = connect(mDescriptor, address, sizeof(remote));
    int connectError = result == 0 ? 0 : errno;
    if (result != 0 && connectError == EINPROGRESS) {
        const uint64_t deadline = nPlatform::MillisecondsSinceStart() + timeoutMs;
        for (;;) {
            const uint64_t now = nPlatform::MillisecondsSinceStart();
            if (now >= deadline) {
                connectError = ETIMEDOUT;
                break;
            }
            pollfd entry{};
            entry.fd = mDescriptor;
            entry.events = POLLOUT;
            const int ready = poll(&entry, 1, int(deadline - now));
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            if (ready < 0) {
                connectError = errno;
                break;
            }
            if (ready == 0) {
                connectError = ETIMEDOUT;
                break;
            }
            int socketError = 0;
            socklen_t length = sizeof(socketError);
            if (getsockopt(mDescriptor, SOL_SOCKET, SO_ERROR, &socketError, &length) != 0) {
                socketError = errno;
            }
            connectError = socketError;
            break;
        }
    }
    fcntl(mDescriptor, F_SETFL, modes);
    if (connectError != 0) {
        errno = connectError;
        RecordError();
        return false;
    }
    connected = true;
    mState = kStateConnected;
    return true;
}

bool cJBNetStreamSocket::ConnectTo(const cJBNetAddress& address, bool& connected, uint32_t timeoutMs)
{
    SetRemoteAddress(address);
    return Connect(connected, timeoutMs);
}

bool cJBNetStreamSocket::SetState(int state)
{
    mState = state;
    return true;
}

bool cJBNetStreamSocket::Accept(int& descriptor, cJBNetAddress& address, bool& accepted)
{
    sockaddr_in system{};
    socklen_t length = sizeof(system);
    descriptor = accept(mDescriptor, reinterpret_cast<sockaddr*>(&system), &length);
    if (descriptor == -1) {
        accepted = false;
        RecordError();
        return mError.GetCode() == WSAEWOULDBLOCK;
    }
    SocketAddressInto(system, address);
    accepted = true;
    return true;
}

bool cJBNetStreamSocket::AcceptConnection(cIYXNetStreamSocket* newSocket, bool& accepted)
{
    int descriptor = -1;
    cJBNetAddress address;
    if (!Accept(descriptor, address, accepted)) {
        return false;
    }
    if (!accepted) {
        return true;
    }
    newSocket->Attach(descriptor, address, kStateConnected, mFamily, mType, mProtocol);
    return true;
}

bool cJBNetStreamSocket::Attach(int descriptor, const cJBNetAddress& remote, int state, int32_t family, int32_t type,
                                uint32_t protocol)
{
    mDescriptor = descriptor;
    mRemoteAddress.CopyAddressFrom(remote);
    mState = state;
    mFamily = family;
    mType = type;
    mProtocol = protocol;
    return true;
}

bool cJBNetStreamSocket::ReceiveWith(void* buffer, int& size, int flag, bool negativeAnswer)
{
    if (size == 0) {
        return true;
    }
    if (size < 0) {
        return negativeAnswer;
    }
    const ssize_t received = recv(mDescriptor, buffer, size_t(size), flag);
    if (received < 0) {
        size = 0;
        RecordError();
        return mError.GetCode() == WSAEWOULDBLOCK || mError.GetCode() == WSAEINPROGRESS;
    }
    // The peer closed the connection.
    if (received == 0) {
        size = 0;
        mError.SetError(WSAENOTCONN);
        Close();
        return false;
    }
    size = int(received);
    return true;
}

bool cJBNetStreamSocket::Receive(void* buffer, int& size)
{
    return ReceiveWith(buffer, size, 0, false);
}

bool cJBNetStreamSocket::Peek(void* buffer, int& size)
{
    return ReceiveWith(buffer, size, MSG_PEEK, false);
}

bool cJBNetStreamSocket::ReceiveOutOfBand(void* buffer, int& size)
{
    return ReceiveWith(buffer, size, MSG_OOB, true);
}

bool cJBNetStreamSocket::SendWith(const void* buffer, int& size, int flags)
{
    if (size <= 0) {
        return size == 0;
    }
    // A peer that reset the connection gives an error, not the signal that
    // would end the process.
    const ssize_t sent = send(mDescriptor, buffer, size_t(size), flags | MSG_NOSIGNAL);
    if (sent < 0) {
        size = 0;
        RecordError();
        return mError.GetCode() == WSAEWOULDBLOCK || mError.GetCode() == WSAEINPROGRESS;
    }
    size = int(sent);
    return true;
}

bool cJBNetStreamSocket::Send(const void* buffer, int& size, int flags)
{
    return SendWith(buffer, size, flags);
}

bool cJBNetStreamSocket::SendOutOfBand(const void* buffer, int& size, int flags)
{
    return SendWith(buffer, size, flags | MSG_OOB);
}

bool cJBNetStreamSocket::OnSocketMessage(cIYXMessage2Standard* message)
{
    // The state follows the connect and close events.
    const uint32_t type = message->GetType();
    if (type == kMsgSocketConnect) {
        const uint32_t failed = message->GetData2();
        mState = failed ? kStateClosed : kStateConnected;
    } else if (type == kMsgSocketClose) {
        mState = kStateClosed;
    }
    return true;
}

// ---- cJBNetDatagramSocket ---------------------------------------------------------------

namespace {
uint32_t gMaxDatagramSize = 512;
} // namespace

cJBNetDatagramSocket::cJBNetDatagramSocket()
{
    mType = SOCK_DGRAM;
}

uint32_t cJBNetDatagramSocket::GetMaxDatagramSize()
{
    return gMaxDatagramSize;
}

bool cJBNetDatagramSocket::SetMaxDatagramSize(uint32_t size)
{
    gMaxDatagramSize = size;
    return true;
}

bool cJBNetDatagramSocket::ReceiveFromWith(void* buffer, int& size, cJBNetAddress& from, int flag)
{
    if (size == 0) {
        return true;
    }
    if (size < 0) {
        return false;
    }
    sockaddr_in system{};
    socklen_t length = sizeof(system);
    const ssize_t received = recvfrom(mDescriptor, buffer, size_t(size), flag, reinterpret_cast<sockaddr*>(&system),
                                      &length);
    if (received < 0) {
        size = 0;
        RecordError();
        const int32_t code = mError.GetCode();
        return code == WSAEWOULDBLOCK || code == WSAEINPROGRESS || code == WSAEMSGSIZE;
    }
    SocketAddressInto(system, from);
    size = int(received);
    return true;
}

bool cJBNetDatagramSocket::ReceiveFrom(void* buffer, int& size, cJBNetAddress& from)
{
    return ReceiveFromWith(buffer, size, from, 0);
}

bool cJBNetDatagramSocket::PeekFrom(void* buffer, int& size, cJBNetAddress& from)
{
    return ReceiveFromWith(buffer, size, from, MSG_PEEK);
}

bool cJBNetDatagramSocket::SendTo(const void* buffer, int& size, const cJBNetAddress& to)
{
    if (size <= 0) {
        return size == 0;
    }
    const sockaddr_in system = SocketAddressOf(to);
    const ssize_t sent = sendto(mDescriptor, buffer, size_t(size), MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&system), sizeof(system));
    if (sent < 0) {
        size = 0;
        RecordError();
        return mError.GetCode() == WSAEWOULDBLOCK || mError.GetCode() == WSAEINPROGRESS;
    }
    size = int(sent);
    return true;
}

bool cJBNetDatagramSocket::Send(const void* buffer, int& size)
{
    return SendTo(buffer, size, mRemoteAddress);
}

bool cJBNetDatagramSocket::OnSocketMessage(cIYXMessage2Standard*)
{
    return true;
}
