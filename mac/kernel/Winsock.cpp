#include "mac/include/Win32Winsock.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// The Winsock numbers of the two socket controls that are passed on.
constexpr LONG kWinsockFionread = static_cast<LONG>(0x4004667Fu);
constexpr LONG kWinsockFionbio = static_cast<LONG>(0x8004667Eu);

struct ErrnoToWinsock {
    int systemError;
    int winsockError;
};

// Winsock codes by the meaning of the system error. Winsock numbered its
// socket errors after the BSD error numbers (10000 + the number), which
// differ from this system's, so the table goes by name, not by arithmetic.
constexpr ErrnoToWinsock kSocketErrors[] = {
    {EBADF, WSAEBADF},
    {EACCES, WSAEACCES},
    {EFAULT, WSAEFAULT},
    {EINVAL, WSAEINVAL},
    {EPIPE, ERROR_BAD_PIPE},
    {EINPROGRESS, WSAEINPROGRESS},
    {EALREADY, WSAEALREADY},
    {ENOTSOCK, WSAENOTSOCK},
    {EDESTADDRREQ, WSAEDESTADDRREQ},
    {EMSGSIZE, WSAEMSGSIZE},
    {EPROTOTYPE, WSAEPROTOTYPE},
    {ENOPROTOOPT, WSAENOPROTOOPT},
    {EPROTONOSUPPORT, WSAEPROTONOSUPPORT},
    {ESOCKTNOSUPPORT, WSAESOCKTNOSUPPORT},
    // One number here stands for both "not supported" errors.
    {EOPNOTSUPP, WSAEOPNOTSUPP},
    {EPFNOSUPPORT, WSAEPFNOSUPPORT},
    {EAFNOSUPPORT, WSAEAFNOSUPPORT},
    {EADDRINUSE, WSAEADDRINUSE},
    {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
    {ENETDOWN, WSAENETDOWN},
    {ENETUNREACH, WSAENETUNREACH},
    {ENETRESET, WSAENETRESET},
    {ECONNABORTED, WSAECONNABORTED},
    {ECONNRESET, WSAECONNRESET},
    {ENOBUFS, WSAENOBUFS},
    {EISCONN, WSAEISCONN},
    {ENOTCONN, WSAENOTCONN},
    {ESHUTDOWN, WSAESHUTDOWN},
    {ETOOMANYREFS, WSAETOOMANYREFS},
    {ETIMEDOUT, WSAETIMEDOUT},
    {ECONNREFUSED, WSAECONNREFUSED},
    {ELOOP, WSAELOOP},
    {ENAMETOOLONG, WSAENAMETOOLONG},
    {EHOSTDOWN, WSAEHOSTDOWN},
    {EHOSTUNREACH, WSAEHOSTUNREACH},
    {ENOTEMPTY, WSAENOTEMPTY},
    // This system has no "too many processes" error for WSAEPROCLIM.
    {EUSERS, WSAEUSERS},
    {EDQUOT, WSAEDQUOT},
    {ESTALE, WSAESTALE},
    {EREMOTE, WSAEREMOTE},
};

} // namespace

int WSAStartup(WORD version, LPWSADATA data)
{
    if (data == nullptr)
        return WSAEFAULT;
    std::memset(data, 0, sizeof(*data));
    data->wVersion = version;
    data->wHighVersion = version;
    std::strcpy(data->szDescription, "MacOS X Sockets");
    data->iMaxSockets = 255;
    data->iMaxUdpDg = 255;
    data->lpVendorInfo = nullptr;
    return 0;
}

int WSACleanup()
{
    return 0;
}

int WSAGetLastError()
{
    const int systemError = errno;
    for (const ErrnoToWinsock& entry : kSocketErrors) {
        if (entry.systemError == systemError)
            return entry.winsockError;
    }
    // Everything else, interrupted calls and "try again" included, reads as
    // "would block", which callers treat as "nothing happened yet".
    return WSAEWOULDBLOCK;
}

int closesocket(SOCKET socket)
{
    return close(socket);
}

int ioctlsocket(SOCKET socket, LONG command, ULONG* argument)
{
    // The argument is a 32-bit word, as wide as the int both controls take.
    static_assert(sizeof(ULONG) == sizeof(int), "the control argument is an int");
    if (command == kWinsockFionread || command == static_cast<LONG>(FIONREAD))
        return ioctl(socket, FIONREAD, argument);
    if (command == kWinsockFionbio || command == static_cast<LONG>(FIONBIO))
        return ioctl(socket, FIONBIO, argument);
    return -1;
}

int WSAAsyncSelect(SOCKET /*socket*/, HANDLE /*window*/, UINT /*message*/, LONG /*events*/)
{
    // No notification is ever set up: every request is refused as "network
    // down", so callers see it fail.
    return WSAENETDOWN;
}
