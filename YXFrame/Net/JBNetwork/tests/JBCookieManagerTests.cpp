#include "YXFrame/Net/JBNetwork/JBCookieManager.h"

#include "YXFrame/Net/JBNetwork/JBURL.h"
#include "YXFrame/Net/JBNetwork/tests/JBNetworkTestSupport.h"

#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using nJBNetTest::GamePath;
using nJBNetTest::HostFileExists;
using nJBNetTest::ReadHostFile;

namespace {

constexpr uint32_t kCookieStart = 1700000000;
const char kLoginURL[] = "http://www.example.com/app/login";

class JBCookieManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mFolder = nQmTest::MakeTempFolder("cookies");
        mManager = MakeManager();
    }

    std::unique_ptr<cJBCookieManager> MakeManager()
    {
        std::unique_ptr<cJBCookieManager> manager(new cJBCookieManager());
        manager->SetClock(&mClock);
        manager->SetFilePath(GamePath(FilePath()));
        return manager;
    }

    std::string FilePath() const { return mFolder + "/CookieData.ini"; }

    bool Set(const std::string& text, const char* url)
    {
        const cJBString urlText(url);
        return mManager->SetCookie(text, &urlText);
    }

    std::string Header(const char* url, cJBCookieManager* manager = nullptr)
    {
        std::string header;
        (manager ? manager : mManager.get())->GetCookieHeader(cJBString(url), header);
        return header;
    }

    std::vector<CookieData> Held()
    {
        std::vector<CookieData> cookies(64);
        uint32_t count = uint32_t(cookies.size());
        mManager->GetCookies(cookies.data(), count);
        cookies.resize(count);
        return cookies;
    }

    std::string mFolder;
    nJBNetTest::cTestClock mClock{kCookieStart};
    std::unique_ptr<cJBCookieManager> mManager;
};

TEST_F(JBCookieManagerTest, DefaultDomainAndPathAreAppendedAndMatched)
{
    ASSERT_TRUE(Set("id=7; Max-Age=3600", kLoginURL));
    const std::vector<CookieData> held = Held();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].mText, "id=7; Max-Age=3600;  domain=.example.com; path=/app/login");
    EXPECT_EQ(held[0].mnExpires, kCookieStart + 3600);

    // The defaults are no pairs of the cookie in this run, so they are not
    // sent.
    EXPECT_EQ(Header("http://www.example.com/app/login?x=1"), "id=7");
    EXPECT_EQ(Header("http://www.example.com/app/login.html"), "id=7");
    EXPECT_EQ(Header("http://www.example.com/app/"), "");
    EXPECT_EQ(Header("http://www.example.org/app/login"), "");

    EXPECT_FALSE(Set("id=7; Max-Age=3600", "http://example.com/"));
}

TEST_F(JBCookieManagerTest, ACookieMustSuitTheURLThatSentIt)
{
    const struct {
        const char* text;
        const char* url;
        bool accepted;
    } cases[] = {
        {"a=1; Domain=example.com", "http://www.example.com/", true},
        {"a=1; Domain=.example.com", "http://a.b.example.com/", false},
        {"a=1; Domain=.com", "http://www.example.com/", false},
        {"a=1; Domain=example.com.", "http://www.example.com/", false},
        {"a=1", "http://localhost/", false},
        {"a=1; Path=/other", "http://www.example.com/app", false},
        {"a=1; Port=\"81,82\"", "http://www.example.com:82/", true},
        {"a=1; Port=\"81,82\"", "http://www.example.com/", false},
        {"a=1; Port", "http://www.example.com:8080/", true},
    };
    for (const auto& step : cases) {
        SCOPED_TRACE(std::string(step.text) + " from " + step.url);
        mManager->RemoveAllCookies();
        EXPECT_EQ(Set(step.text, step.url), step.accepted);
    }
    ASSERT_EQ(Held().size(), 1u);
    EXPECT_EQ(Held()[0].mnPorts[0], 8080u);
    EXPECT_EQ(Held()[0].mnPorts[1], 0u);
}

TEST_F(JBCookieManagerTest, SameNameDomainAndPathReplacesOrDeletes)
{
    ASSERT_TRUE(Set("a=1", kLoginURL));
    ASSERT_TRUE(Set("b=1", kLoginURL));
    ASSERT_TRUE(Set("a=2", kLoginURL));
    EXPECT_EQ(Header(kLoginURL), "b=1; a=2");

    EXPECT_FALSE(Set("a=3; Max-Age=0", kLoginURL));
    EXPECT_EQ(Header(kLoginURL), "b=1");
    EXPECT_FALSE(Set("b=3; Discard", kLoginURL));
    EXPECT_EQ(Header(kLoginURL), "");
}

TEST_F(JBCookieManagerTest, ExpiryAttributes)
{
    ASSERT_TRUE(Set("t=1", kLoginURL));
    ASSERT_TRUE(Set("e=1; Expires=someday", kLoginURL));
    ASSERT_TRUE(Set("m=1; Max-Age=99999999999", kLoginURL));
    EXPECT_FALSE(Set("p=1; Expires=Thu, 01 Jan 1970 00:00:00 GMT", kLoginURL));
    const std::vector<CookieData> held = Held();
    ASSERT_EQ(held.size(), 3u);
    EXPECT_EQ(held[0].mnExpires, CookieData::kExpiresTransient);
    EXPECT_EQ(held[1].mnExpires, kCookieStart + 86400);
    // The server's age is held to the latest 32-bit time.
    EXPECT_EQ(held[2].mnExpires, 0x7FFFFFFFu);

    mClock.mNow = kCookieStart + 86400;
    EXPECT_EQ(Header(kLoginURL), "t=1; m=1");
}

TEST_F(JBCookieManagerTest, SecureCookiesGoOnlyToHttps)
{
    ASSERT_TRUE(Set("s=1; Secure; Path=/", "https://www.example.com/"));
    EXPECT_EQ(Header("http://www.example.com/x"), "");
    EXPECT_EQ(Header("https://www.example.com/x"), "s=1; $Path=/");
}

TEST_F(JBCookieManagerTest, OneVersionPairAtTheFront)
{
    ASSERT_TRUE(Set("a=1; Version=1; Path=/", "http://www.example.com/"));
    ASSERT_TRUE(Set("b=2; Version=1; Path=/", "http://www.example.com/"));
    EXPECT_EQ(Header("http://www.example.com/"), "$Version=1; a=1; $Path=/; b=2; $Path=/");
}

TEST_F(JBCookieManagerTest, ReloadedMaxAgeCookieExpiresWhenItWould)
{
    ASSERT_TRUE(Set("id=7; Max-Age=3600", kLoginURL));
    ASSERT_TRUE(Set("session=1", kLoginURL));
    ASSERT_TRUE(mManager->Save());
    // The file keeps the expiry, not an age that would count again.
    const std::string file = ReadHostFile(FilePath());
    EXPECT_EQ(file.find("Max-Age"), std::string::npos);
    EXPECT_NE(file.find("Expires=Tue, 14 Nov 2023 23:13:20 GMT"), std::string::npos);
    EXPECT_EQ(file.find("session"), std::string::npos);

    mClock.mNow = kCookieStart + 3000;
    std::unique_ptr<cJBCookieManager> later = MakeManager();
    EXPECT_EQ(Header("http://www.example.com/app/login?x=1", later.get()),
              "id=7; $domain=.example.com; $path=/app/login");

    mClock.mNow = kCookieStart + 3601;
    std::unique_ptr<cJBCookieManager> tooLate = MakeManager();
    EXPECT_EQ(Header(kLoginURL, tooLate.get()), "");
}

TEST_F(JBCookieManagerTest, BinaryFileRoundTrip)
{
    mManager->SetBinary(true);
    ASSERT_TRUE(Set("id=\"a;b\"; Max-Age=60", kLoginURL));
    ASSERT_TRUE(mManager->Save());
    EXPECT_NE(ReadHostFile(FilePath()).find("Binary"), std::string::npos);
    std::unique_ptr<cJBCookieManager> later = MakeManager();
    EXPECT_EQ(Header(kLoginURL, later.get()), "id=a;b; $domain=.example.com; $path=/app/login");
}

TEST_F(JBCookieManagerTest, ShutdownSavesAndInitLoads)
{
    ASSERT_TRUE(mManager->Init());
    ASSERT_TRUE(Set("id=7; Max-Age=60", kLoginURL));
    ASSERT_TRUE(mManager->Shutdown());
    EXPECT_TRUE(Held().empty());
    ASSERT_TRUE(mManager->Init());
    EXPECT_EQ(Held().size(), 1u);

    // Nothing left to keep: the file goes.
    mManager->RemoveAllCookies();
    ASSERT_TRUE(mManager->Save());
    EXPECT_FALSE(HostFileExists(FilePath()));
}

TEST_F(JBCookieManagerTest, TextWithoutPartsIsRefused)
{
    CookieData cookie;
    cookie.mText = "\"\"";
    EXPECT_FALSE(mManager->AddCookie(cookie, nullptr));
    cookie.mText = "";
    EXPECT_FALSE(mManager->AddCookie(cookie, nullptr));
    EXPECT_FALSE(mManager->SetCookie("", nullptr));
}

TEST_F(JBCookieManagerTest, MakeRoomDropsExpiredThenSoonest)
{
    ASSERT_TRUE(Set("old1=1; Max-Age=10", kLoginURL));
    ASSERT_TRUE(Set("old2=1; Max-Age=20", kLoginURL));
    ASSERT_TRUE(Set("late=1; Max-Age=9000", kLoginURL));
    ASSERT_TRUE(Set("soon=1; Max-Age=100", kLoginURL));
    ASSERT_TRUE(Set("transient=1", kLoginURL));
    ASSERT_TRUE(Set("later=1; Max-Age=5000", kLoginURL));
    mClock.mNow = kCookieStart + 50;
    mManager->MakeRoom(4);
    // Two expired, then the transient cookie (expiring now) and the soonest.
    EXPECT_EQ(Header(kLoginURL), "late=1; later=1");
}

TEST_F(JBCookieManagerTest, CountedUnderTheSharedRule)
{
    cJBCookieManager* const manager = new cJBCookieManager();
    EXPECT_EQ(manager->AddRef(), 1u);
    EXPECT_EQ(manager->AddRef(), 2u);
    EXPECT_EQ(manager->Release(), 1u);
    EXPECT_EQ(manager->Release(), 0u);
}

} // namespace
