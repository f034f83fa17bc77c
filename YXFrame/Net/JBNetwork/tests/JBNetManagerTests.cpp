#include "YXFrame/Net/JBNetwork/JBNetManager.h"

#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Net/JBNetwork/JBNetSocket.h"
#include "YXFrame/Net/JBNetwork/tests/JBNetworkTestSupport.h"

#include "mac/include/Win32Registry.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

const char kSettingsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

class cIdleTarget : public cJBUnknownT<cJBCountPlain, cIYXMessageTarget2> {
public:
    bool DoMessage(cIYXMessage2*) override { return true; }
};

class JBNetManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegShutdown();
        ASSERT_EQ(RegInitialize("net.manager"), 0);
        // The registry outlives a test: each starts without the key.
        RegDeleteKeyA(HKEY_CURRENT_USER, kSettingsKey);
        mManager->AddRef();
    }

    void TearDown() override
    {
        mManager->Release();
        RegShutdown();
    }

    DWORD StoredAutodial()
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_ALL_ACCESS, &key), 0);
        DWORD value = 99;
        DWORD size = sizeof(value);
        RegQueryValueExA(key, "EnableAutodial", nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &size);
        RegCloseKey(key);
        return value;
    }

    cJBNetManager* mManager = new cJBNetManager();
};

TEST_F(JBNetManagerTest, StartsAndMakesSockets)
{
    ASSERT_TRUE(mManager->Init());
    EXPECT_EQ(mManager->GetLastError(), 0u);
    EXPECT_GT(mManager->GetMaxSockets(), 0u);

    cIYXNetSocket* const datagram = mManager->CreateSocket(cIYXNetManager::kSocketDatagram);
    ASSERT_NE(datagram, nullptr);
    EXPECT_EQ(datagram->GetHandle(), -1);
    EXPECT_EQ(datagram->GetLastError(), 1);
    void* face = nullptr;
    EXPECT_TRUE(datagram->QueryInterface(kIID_cIYXNetDatagramSocket, &face));
    static_cast<cIYXNetDatagramSocket*>(face)->Release();
    datagram->Release();

    cIYXNetSocket* const stream = mManager->CreateSocket(cIYXNetManager::kSocketStream);
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->QueryInterface(kIID_cIYXNetStreamSocket, &face));
    static_cast<cIYXNetStreamSocket*>(face)->Release();
    stream->Release();
    EXPECT_EQ(mManager->CreateSocket(3), nullptr);

    void* service = nullptr;
    ASSERT_TRUE(mManager->QueryInterface(kIID_cIYXSystemService, &service));
    EXPECT_EQ(static_cast<cIYXSystemService*>(service)->GetServiceID(), kNetManagerServiceID);
    static_cast<cIYXSystemService*>(service)->Release();
    EXPECT_TRUE(mManager->Shutdown());
}

TEST_F(JBNetManagerTest, AddressesWithoutDialUpOrHostLookup)
{
    EXPECT_TRUE(mManager->GetSkipHostLookup());
    char address[16] = "unchanged";
    EXPECT_FALSE(mManager->GetLocalIPAddress(address));
    EXPECT_FALSE(mManager->IsNetworkAvailable());
    cJBString text("unchanged");
    EXPECT_FALSE(mManager->GetLocalIPString(text));
    EXPECT_EQ(nJBNetTest::Text(text), "unchanged");

    char expected[256] = {};
    ASSERT_EQ(gethostname(expected, 255), 0);
    cJBString name;
    EXPECT_TRUE(mManager->GetLocalHostName(name));
    EXPECT_EQ(nJBNetTest::Text(name), expected);
}

TEST_F(JBNetManagerTest, AutodialIsHeldOffAndRestored)
{
    EXPECT_FALSE(mManager->GetAutodial());
    EXPECT_FALSE(mManager->SetAutodial(true));
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              0);
    RegCloseKey(key);
    EXPECT_TRUE(mManager->SetAutodial(true));
    EXPECT_TRUE(mManager->GetAutodial());
    EXPECT_FALSE(mManager->IsNetworkAvailable());
    EXPECT_EQ(StoredAutodial(), 1u);
    EXPECT_TRUE(mManager->SetAutodial(false));
    EXPECT_FALSE(mManager->IsNetworkAvailable());
    EXPECT_EQ(StoredAutodial(), 0u);
}

TEST_F(JBNetManagerTest, DialUpFailsWithoutTheRemoteAccessEntryPoints)
{
    cIdleTarget* const target = new cIdleTarget();
    target->AddRef();
    EXPECT_FALSE(mManager->Dial(target, "entry", "user", "password"));
    EXPECT_FALSE(mManager->IsDialing());
    EXPECT_EQ(mManager->GetDialTarget(), nullptr);
    char user[257] = "x";
    char password[257] = "x";
    EXPECT_FALSE(mManager->GetDialParams("entry", user, password));
    EXPECT_STREQ(user, "");
    char names[2][32] = {"a", "b"};
    uint32_t count = 2;
    EXPECT_FALSE(mManager->EnumDialEntries(names, count));
    EXPECT_EQ(count, 0u);
    EXPECT_STREQ(names[1], "");
    EXPECT_FALSE(mManager->HangUpAll());
    EXPECT_FALSE(mManager->HangUp());
    EXPECT_FALSE(mManager->OnDialResult(true));
    EXPECT_EQ(target->Release(), 0u);
}

} // namespace
