#pragma once

// The Winsock start-up, error and socket-control calls. Sockets are the
// system's own descriptors: the network code makes them with the BSD socket
// calls and hands them to these calls unchanged.

#include "mac/include/Win32Types.h"

// The socket controls FIONREAD and FIONBIO keep the host's own names and
// numbers, so code that also uses the BSD socket calls sees one definition.
#include <sys/ioctl.h>

typedef int SOCKET;

#define INVALID_SOCKET ((SOCKET)-1)
#define SOCKET_ERROR (-1)

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128

// Winsock error codes: the four for bad arguments, "would block" for every
// error without a code of its own, and the socket errors proper.
#define WSAEBADF 10009
#define WSAEACCES 10013
#define WSAEFAULT 10014
#define WSAEINVAL 10022
#define WSAEWOULDBLOCK 10035
#define WSAEINPROGRESS 10036
#define WSAEALREADY 10037
#define WSAENOTSOCK 10038
#define WSAEDESTADDRREQ 10039
#define WSAEMSGSIZE 10040
#define WSAEPROTOTYPE 10041
#define WSAENOPROTOOPT 10042
#define WSAEPROTONOSUPPORT 10043
#define WSAESOCKTNOSUPPORT 10044
#define WSAEOPNOTSUPP 10045
#define WSAEPFNOSUPPORT 10046
#define WSAEAFNOSUPPORT 10047
#define WSAEADDRINUSE 10048
#define WSAEADDRNOTAVAIL 10049
#define WSAENETDOWN 10050
#define WSAENETUNREACH 10051
#define WSAENETRESET 10052
#define WSAECONNABORTED 10053
#define WSAECONNRESET 10054
#define WSAENOBUFS 10055
#define WSAEISCONN 10056
#define WSAENOTCONN 10057
#define WSAESHUTDOWN 10058
#define WSAETOOMANYREFS 10059
#define WSAETIMEDOUT 10060
#define WSAECONNREFUSED 10061
#define WSAELOOP 10062
#define WSAENAMETOOLONG 10063
#define WSAEHOSTDOWN 10064
#define WSAEHOSTUNREACH 10065
#define WSAENOTEMPTY 10066
#define WSAEPROCLIM 10067
#define WSAEUSERS 10068
#define WSAEDQUOT 10069
#define WSAESTALE 10070
#define WSAEREMOTE 10071
// A broken pipe is reported with the system's "bad pipe" error.
#define ERROR_BAD_PIPE 230

// The start-up record, in its fields' order and widths.
typedef struct WSAData {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[WSADESCRIPTION_LEN + 1];
    char szSystemStatus[WSASYS_STATUS_LEN + 1];
    uint16_t iMaxSockets;
    uint16_t iMaxUdpDg;
    char* lpVendorInfo;
} WSADATA, *LPWSADATA;

int WSAStartup(WORD version, LPWSADATA data);
int WSACleanup();
// The calling thread's last socket error as a Winsock code.
int WSAGetLastError();
int closesocket(SOCKET socket);
// Passes FIONREAD and FIONBIO on, under either the host's numbers or
// Winsock's (0x4004667F, 0x8004667E); any other command answers -1.
int ioctlsocket(SOCKET socket, LONG command, ULONG* argument);
// The window is any window handle; asynchronous notification is never set up.
int WSAAsyncSelect(SOCKET socket, HANDLE window, UINT message, LONG events);
