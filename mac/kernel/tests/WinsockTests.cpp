#include "mac/include/Win32Winsock.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

static_assert(sizeof(WSADATA::szDescription) == 257, "description field width");
static_assert(sizeof(WSADATA::szSystemStatus) == 129, "status field width");
static_assert(sizeof(WSADATA::wVersion) == 2 && sizeof(WSADATA::iMaxSockets) == 2 &&
                  sizeof(WSADATA::iMaxUdpDg) == 2,
              "16-bit fields");

TEST(Winsock, StartUpFillsTheRecordWithTheRequestedVersion)
{
    WSADATA data;
    std::memset(&data, 0xAB, sizeof(data));
    EXPECT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    EXPECT_EQ(data.wVersion, 0x0202);
    EXPECT_EQ(data.wHighVersion, 0x0202);
    EXPECT_STREQ(data.szDescription, "MacOS X Sockets");
    EXPECT_STREQ(data.szSystemStatus, "");
    EXPECT_EQ(data.iMaxSockets, 255);
    EXPECT_EQ(data.iMaxUdpDg, 255);
    EXPECT_EQ(data.lpVendorInfo, nullptr);
    EXPECT_EQ(WSACleanup(), 0);

    EXPECT_EQ(WSAStartup(0x0101, nullptr), WSAEFAULT);
}

TEST(Winsock, SystemErrorsMapToWinsockCodesByMeaning)
{
    const struct {
        int systemError;
        int expected;
    } cases[] = {
        {EBADF, 10009},       {EACCES, 10013},       {EFAULT, 10014},      {EINVAL, 10022},
        {EPIPE, 230},         {EINPROGRESS, 10036},  {ENOTSOCK, 10038},    {EMSGSIZE, 10040},
        {EOPNOTSUPP, 10045},  {EADDRINUSE, 10048},   {ENETUNREACH, 10051}, {ECONNRESET, 10054},
        {ENOTCONN, 10057},    {ETIMEDOUT, 10060},    {ECONNREFUSED, 10061}, {ELOOP, 10062},
        {ENAMETOOLONG, 10063}, {EHOSTUNREACH, 10065}, {ENOTEMPTY, 10066},  {EREMOTE, 10071},
        // Errors without a code of their own read as "would block".
        {EWOULDBLOCK, 10035}, {EAGAIN, 10035},       {EINTR, 10035},       {EMFILE, 10035},
        {EDEADLK, 10035},     {0, 10035},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.systemError);
        errno = entry.systemError;
        EXPECT_EQ(WSAGetLastError(), entry.expected);
    }
}

TEST(Winsock, RefusedConnectionReadsAsConnectionRefused)
{
    // A loopback port that was just free: nothing listens there.
    const SOCKET probe = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_NE(probe, INVALID_SOCKET);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    socklen_t length = sizeof(address);
    ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ASSERT_EQ(closesocket(probe), 0);

    const SOCKET client = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_NE(client, INVALID_SOCKET);
    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
    EXPECT_EQ(closesocket(client), 0);
}

TEST(Winsock, ClosingAClosedSocketReadsAsBadDescriptor)
{
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    EXPECT_EQ(closesocket(ends[0]), 0);
    EXPECT_EQ(closesocket(ends[0]), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEBADF);
    EXPECT_EQ(closesocket(ends[1]), 0);
}

TEST(Winsock, ControlsReportPendingBytesAndSwitchBlocking)
{
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    ASSERT_EQ(send(ends[0], "hello", 5, 0), 5);

    // Winsock's command numbers and the host's reach the same control.
    for (const LONG command : {static_cast<LONG>(0x4004667F), static_cast<LONG>(FIONREAD)}) {
        ULONG pending = 0;
        EXPECT_EQ(ioctlsocket(ends[1], command, &pending), 0);
        EXPECT_EQ(pending, 5u);
    }

    char received[8];
    ASSERT_EQ(recv(ends[1], received, sizeof(received), 0), 5);
    ULONG nonBlocking = 1;
    EXPECT_EQ(ioctlsocket(ends[1], static_cast<LONG>(0x8004667E), &nonBlocking), 0);
    EXPECT_EQ(recv(ends[1], received, sizeof(received), 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);

    EXPECT_EQ(closesocket(ends[0]), 0);
    EXPECT_EQ(closesocket(ends[1]), 0);
}

TEST(Winsock, OtherControlsAreRefusedWithoutReachingTheSystem)
{
    ULONG argument = 0;
    // A known control on a bad descriptor reaches the system and fails there.
    errno = 0;
    EXPECT_EQ(ioctlsocket(INVALID_SOCKET, static_cast<LONG>(0x4004667F), &argument), -1);
    EXPECT_EQ(errno, EBADF);
    // Any other control answers -1 and leaves the error number alone.
    errno = 0;
    EXPECT_EQ(ioctlsocket(INVALID_SOCKET, 0x12345678, &argument), -1);
    EXPECT_EQ(errno, 0);
}

TEST(Winsock, AsynchronousSelectIsAlwaysRefused)
{
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    EXPECT_EQ(WSAAsyncSelect(ends[0], nullptr, 1325, 0x3F), 10050);
    EXPECT_EQ(closesocket(ends[0]), 0);
    EXPECT_EQ(closesocket(ends[1]), 0);
}
