#include "YXFrame/Net/JBNetwork/JBNetSocket.h"

#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Net/JBNetwork/tests/JBNetworkTestSupport.h"

#include "platform/PlatformClock.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>
#include <vector>

using nJBNetTest::Text;

namespace {

const uint32_t kLoopback = htonl(INADDR_LOOPBACK);

// A socket held by one reference, as its creator holds it.
template <class Socket>
struct cHeldSocket {
    cHeldSocket() : socket(new Socket())
    {
        socket->AddRef();
        socket->Init();
    }
    ~cHeldSocket() { socket->Release(); }
    Socket* operator->() const { return socket; }
    Socket* socket;
};

typedef cHeldSocket<cJBNetStreamSocket> cHeldStream;

std::string ErrorText(const cJBNetSocket& socket)
{
    cJBString text;
    socket.GetError().GetErrorText(text);
    return Text(text);
}

// A loopback listener with a connected client and the accepted server side.
struct cLoopbackPair {
    explicit cLoopbackPair(int backlog = 4)
    {
        EXPECT_TRUE(listener->Init());
        EXPECT_TRUE(listener->Open());
        EXPECT_TRUE(listener->Bind(cJBNetAddress(0, kLoopback)));
        EXPECT_TRUE(listener->Listen(backlog));
        EXPECT_TRUE(listener->GetLocalAddress(address));
    }

    void Connect()
    {
        ASSERT_TRUE(client->Init());
        ASSERT_TRUE(client->Open());
        bool connected = false;
        ASSERT_TRUE(client->ConnectTo(address, connected, 2000));
        ASSERT_TRUE(connected);
        bool accepted = false;
        ASSERT_TRUE(listener->AcceptConnection(server.socket, accepted));
        ASSERT_TRUE(accepted);
        server->Init();
    }

    cHeldStream listener;
    cHeldStream client;
    cHeldStream server;
    cJBNetAddress address;
};

class cRecordingTarget : public cJBUnknownT<cJBCountPlain, cIYXMessageTarget2> {
public:
    bool DoMessage(cIYXMessage2* message) override
    {
        auto* const standard = static_cast<cIYXMessage2Standard*>(message);
        types.push_back(standard->GetType());
        flags.push_back(standard->GetData2());
        return true;
    }

    std::vector<uint32_t> types;
    std::vector<uint32_t> flags;
};

TEST(JBNetSocket, NewSocketHasNoErrorYet)
{
    cHeldStream socket;
    EXPECT_FALSE(socket->IsOpen());
    EXPECT_EQ(socket->GetLastError(), 1);
    EXPECT_EQ(ErrorText(*socket.socket), "Winsock error 0 (\?\?\?): Unknown error or no error");
    EXPECT_TRUE(socket->Close());
    EXPECT_TRUE(socket->Open());
    const int descriptor = socket->GetHandle();
    EXPECT_FALSE(socket->Open());
    EXPECT_EQ(socket->GetHandle(), descriptor);
}

TEST(JBNetSocket, InterfacesOfEachKind)
{
    cHeldStream stream;
    cHeldSocket<cJBNetDatagramSocket> datagram;
    void* out = nullptr;
    EXPECT_TRUE(stream->QueryInterface(kIID_cIYXNetStreamSocket, &out));
    static_cast<cIYXNetStreamSocket*>(out)->Release();
    EXPECT_TRUE(stream->QueryInterface(kIID_cIYXNetSocket, &out));
    EXPECT_EQ(out, static_cast<cIYXNetSocket*>(stream.socket));
    static_cast<cIYXNetSocket*>(out)->Release();
    EXPECT_FALSE(stream->QueryInterface(kIID_cIYXNetDatagramSocket, &out));
    EXPECT_TRUE(datagram->QueryInterface(kIID_cIYXNetDatagramSocket, &out));
    static_cast<cIYXNetDatagramSocket*>(out)->Release();
    EXPECT_FALSE(datagram->QueryInterface(kIID_cIYXNetStreamSocket, &out));
}

TEST(JBNetSocket, ErrorCategoriesAndTexts)
{
    cJBSocketError error;
    const struct {
        int32_t code;
        int32_t category;
        const char* text;
    } cases[] = {
        {10054, 27, "Winsock error 10054 (WSAECONNRESET): Connection was reset by peer"},
        {10061, 34, "Winsock error 10061 (WSAECONNREFUSED): The connection was refused"},
        {10101, 45, "Winsock error 10101 (WSAEDISCO): Disconnect"},
        {11004, 52, "Winsock error 11004 (WSANO_DATA): No information of the requested type was available"},
        {230, 1, "Winsock error 230 (\?\?\?): Unknown error or no error"},
    };
    for (const auto& step : cases) {
        EXPECT_EQ(error.SetError(step.code), step.code);
        EXPECT_EQ(error.GetCategory(), step.category);
        cJBString text;
        error.GetErrorText(text);
        EXPECT_EQ(Text(text), step.text);
    }
}

TEST(JBNetSocket, AddressesParseAsTheSystemDoes)
{
    EXPECT_EQ(cJBNetAddress::ParseAddress(cJBString("10.0.0.1")), inet_addr("10.0.0.1"));
    cJBNetAddress address(0, cJBNetAddress::ParseAddress(cJBString("16909060")));
    EXPECT_EQ(address.GetAddressByte(0), 1);
    EXPECT_EQ(address.GetAddressByte(3), 4);
    EXPECT_EQ(cJBNetAddress::ParseAddress(cJBString("")), 0u);
    EXPECT_EQ(cJBNetAddress::ParseAddress(cJBString("host.example")), 0xFFFFFFFFu);
    EXPECT_TRUE(cJBNetAddress::IsDottedAddress(cJBString("127.0.0.1")));
    EXPECT_FALSE(cJBNetAddress::IsDottedAddress(cJBString("255.255.255.255")));
    EXPECT_EQ(cJBNetAddress().GetFamily(), 0);
    EXPECT_EQ(cJBNetAddress(htons(80), 0).GetPortByte(1), 80);
}

TEST(JBNetSocket, TrafficAndThePeerClosing)
{
    cLoopbackPair pair;
    pair.Connect();
    EXPECT_EQ(pair.client->GetState(), cIYXNetStreamSocket::kStateConnected);
    EXPECT_EQ(pair.client->Wait(3, 0), 2);

    int size = 0;
    char buffer[16] = {};
    EXPECT_TRUE(pair.client->Receive(buffer, size));
    size = 5;
    ASSERT_TRUE(pair.client->Send("hello", size, 0));
    EXPECT_EQ(size, 5);
    EXPECT_EQ(pair.server->Wait(1, 0xFFFFFFFF), 1);
    uint32_t available = 0;
    EXPECT_TRUE(pair.server->GetBytesAvailable(available, 1000));
    EXPECT_EQ(available, 5u);
    size = sizeof(buffer);
    ASSERT_TRUE(pair.server->Peek(buffer, size));
    size = sizeof(buffer);
    ASSERT_TRUE(pair.server->Receive(buffer, size));
    EXPECT_EQ(std::string(buffer, size), "hello");

    pair.client->Close();
    size = sizeof(buffer);
    EXPECT_FALSE(pair.server->Receive(buffer, size));
    EXPECT_EQ(size, 0);
    EXPECT_EQ(pair.server->GetLastError(), 30);
    EXPECT_EQ(pair.server->GetError().GetCode(), 10057);
    EXPECT_EQ(pair.server->GetState(), cIYXNetStreamSocket::kStateClosed);
    EXPECT_FALSE(pair.server->IsOpen());
}

TEST(JBNetSocket, APeerResetIsAnErrorNotASignal)
{
    cLoopbackPair pair;
    pair.Connect();
    ASSERT_TRUE(pair.server->SetLinger(true, 0));
    bool on = false;
    int seconds = -1;
    ASSERT_TRUE(pair.server->GetLinger(on, seconds));
    EXPECT_TRUE(on);
    EXPECT_EQ(seconds, 0);
    pair.server->Close();

    ASSERT_EQ(pair.client->Wait(1, 5000), 1);
    char buffer[8];
    int size = sizeof(buffer);
    EXPECT_FALSE(pair.client->Receive(buffer, size));
    EXPECT_EQ(pair.client->GetError().GetCode(), 10054);
    EXPECT_EQ(ErrorText(*pair.client.socket), "Winsock error 10054 (WSAECONNRESET): Connection was reset by peer");
    size = 4;
    EXPECT_FALSE(pair.client->Send("more", size, 0));
    EXPECT_EQ(size, 0);
}

TEST(JBNetSocket, ABoundedConnectEndsAtItsTimeOutAndClosesOnce)
{
    // A listener whose accept queue is full drops further connection
    // requests, so a connect to it waits.
    cLoopbackPair pair(0);
    std::vector<int> fillers;
    for (int index = 0; index < 3; ++index) {
        const int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = pair.address.GetPort();
        target.sin_addr.s_addr = kLoopback;
        connect(filler, reinterpret_cast<sockaddr*>(&target), sizeof(target));
        fillers.push_back(filler);
    }

    ASSERT_TRUE(pair.client->Open());
    bool connected = true;
    const uint64_t start = nPlatform::MillisecondsSinceStart();
    EXPECT_FALSE(pair.client->ConnectTo(pair.address, connected, 200));
    const uint64_t elapsed = nPlatform::MillisecondsSinceStart() - start;
    EXPECT_FALSE(connected);
    EXPECT_EQ(pair.client->GetError().GetCode(), 10060);
    EXPECT_GE(elapsed, 190u);
    EXPECT_LT(elapsed, 10000u);
    EXPECT_TRUE(pair.client->IsOpen());

    // A file opened meanwhile on another thread keeps its descriptor.
    int other = -1;
    std::thread([&other] { other = open("/dev/null", O_RDONLY); }).join();
    ASSERT_NE(other, -1);
    EXPECT_TRUE(pair.client->Close());
    EXPECT_NE(fcntl(other, F_GETFD), -1);
    close(other);
    for (const int filler : fillers) {
        close(filler);
    }
}

TEST(JBNetSocket, ARefusedConnectRecordsItsCode)
{
    cJBNetAddress closedPort;
    {
        cLoopbackPair pair;
        closedPort = pair.address;
    }
    cHeldStream client;
    ASSERT_TRUE(client->Open());
    bool connected = true;
    EXPECT_FALSE(client->ConnectTo(closedPort, connected, 1000));
    EXPECT_EQ(client->GetError().GetCode(), 10061);
    EXPECT_EQ(client->GetLastError(), 34);
}

TEST(JBNetSocket, Options)
{
    cHeldStream socket;
    ASSERT_TRUE(socket->Open());
    ASSERT_TRUE(socket->SetSendTimeout(1500));
    timeval value{};
    socklen_t length = sizeof(value);
    ASSERT_EQ(getsockopt(socket->GetHandle(), SOL_SOCKET, SO_SNDTIMEO, &value, &length), 0);
    EXPECT_EQ(value.tv_sec, 1);
    EXPECT_EQ(value.tv_usec, 500000);
    uint32_t milliseconds = 0;
    ASSERT_TRUE(socket->GetSendTimeout(milliseconds));
    EXPECT_EQ(milliseconds, 1500u);

    ASSERT_TRUE(socket->SetRoute(false));
    int dontRoute = 0;
    length = sizeof(dontRoute);
    ASSERT_EQ(getsockopt(socket->GetHandle(), SOL_SOCKET, SO_DONTROUTE, &dontRoute, &length), 0);
    EXPECT_EQ(dontRoute, 1);
    bool route = true;
    ASSERT_TRUE(socket->GetRoute(route));
    EXPECT_FALSE(route);

    bool reuse = false;
    ASSERT_TRUE(socket->SetReuseAddress(true));
    ASSERT_TRUE(socket->GetReuseAddress(reuse));
    EXPECT_TRUE(reuse);

    cHeldStream closed;
    EXPECT_FALSE(closed->SetKeepAlive(true));
    EXPECT_EQ(closed->GetError().GetCode(), 10009);
}

TEST(JBNetSocket, DatagramsOnLoopback)
{
    cHeldSocket<cJBNetDatagramSocket> receiver;
    cHeldSocket<cJBNetDatagramSocket> sender;
    ASSERT_TRUE(receiver->Open());
    ASSERT_TRUE(receiver->Bind(cJBNetAddress(0, kLoopback)));
    cJBNetAddress address;
    ASSERT_TRUE(receiver->GetLocalAddress(address));
    ASSERT_TRUE(sender->Open());
    ASSERT_TRUE(sender->SetRemoteAddress(address));
    int size = 4;
    ASSERT_TRUE(sender->Send("ping", size));
    EXPECT_EQ(size, 4);

    char buffer[16];
    cJBNetAddress from;
    size = sizeof(buffer);
    ASSERT_TRUE(receiver->ReceiveFrom(buffer, size, from));
    EXPECT_EQ(std::string(buffer, size), "ping");
    EXPECT_EQ(from.GetAddress(), kLoopback);
    EXPECT_EQ(receiver->GetMaxDatagramSize(), 512u);
}

TEST(JBNetSocket, EventsReachTheTargetForTheirOwnDescriptorOnly)
{
    cHeldStream socket;
    ASSERT_TRUE(socket->Open());
    cRecordingTarget* const target = new cRecordingTarget();
    socket->SetNotifyTarget(target);
    EXPECT_FALSE(socket->HandleAsyncEvent(socket->GetHandle() + 1, 1, 0));
    EXPECT_TRUE(target->types.empty());

    EXPECT_TRUE(socket->HandleAsyncEvent(socket->GetHandle(), 16, 10061));
    EXPECT_EQ(socket->GetLastError(), 34);
    ASSERT_EQ(target->types.size(), 1u);
    EXPECT_EQ(target->types[0], kMsgSocketConnect);
    EXPECT_EQ(target->flags[0], 1u);
    EXPECT_EQ(socket->GetState(), cIYXNetStreamSocket::kStateClosed);
    socket->Init();
}

} // namespace

namespace {

TEST(JBNetSocket, AsyncSelectIsRefusedButKeepsItsMaskAndWindow)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    cHeldStream socket;
    ASSERT_TRUE(socket->Open());
    EXPECT_FALSE(socket->SelectAcceptEvents());
    EXPECT_EQ(socket->GetEventMask(), 8u);
    EXPECT_TRUE(socket->HasNotifyWindow());
    EXPECT_EQ(socket->GetError().GetCode(), 10050);
    EXPECT_TRUE(socket->DestroyNotifyWindow());
    EXPECT_FALSE(socket->HasNotifyWindow());
}

} // namespace
