#include "YXFrame/Net/JBNetwork/NetworkFileCache.h"

#include "YXFrame/Net/JBNetwork/tests/JBNetworkTestSupport.h"

#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

using nJBNetTest::GamePath;
using nJBNetTest::HostFileExists;
using nJBNetTest::HostPath;
using nJBNetTest::ReadHostFile;
using nJBNetTest::Text;
using nJBNetTest::WriteHostFile;

namespace {

constexpr uint32_t kCacheStart = 1700000000;

class NetworkFileCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mParent = nQmTest::MakeTempFolder("cache");
        mFolder = mParent + "/files";
        mCache = MakeCache();
    }

    std::unique_ptr<NetworkFileCache> MakeCache()
    {
        std::unique_ptr<NetworkFileCache> cache(new NetworkFileCache());
        cache->SetClock(&mClock);
        EXPECT_TRUE(cache->SetDirectory(GamePath(mFolder)));
        return cache;
    }

    bool AddText(const char* key, const std::string& text, int32_t lifetime)
    {
        return mCache->AddData(cJBString(key), reinterpret_cast<const uint8_t*>(text.data()),
                               uint32_t(text.size()), true, true, lifetime);
    }

    NetworkFileCacheInfo Info(const char* key)
    {
        NetworkFileCacheInfo info;
        info.mnExpires = -1;
        mCache->GetInfo(cJBString(key), info);
        return info;
    }

    std::string DataOf(const char* key)
    {
        NetworkFileCacheBuffer* buffer = nullptr;
        if (!mCache->GetData(cJBString(key), &buffer)) {
            return "<none>";
        }
        const std::string text(reinterpret_cast<const char*>(buffer->mpData), buffer->mnSize);
        buffer->Release();
        return text;
    }

    std::string HostPathOf(const char* key)
    {
        return mFolder + "/" + Text(Info(key).mFileName);
    }

    std::string mParent;
    std::string mFolder;
    nJBNetTest::cTestClock mClock{kCacheStart};
    std::unique_ptr<NetworkFileCache> mCache;
};

TEST_F(NetworkFileCacheTest, LifetimesGiveTheirExpiries)
{
    ASSERT_TRUE(AddText("http://h/default", "x", -1));
    ASSERT_TRUE(AddText("http://h/never", "x", -5));
    ASSERT_TRUE(AddText("http://h/hour", "x", 3600));
    ASSERT_TRUE(AddText("http://h/huge", "x", 0x7FFFFFF0));
    EXPECT_EQ(Info("http://h/default").mnExpires, int32_t(kCacheStart + 432000));
    EXPECT_EQ(Info("http://h/default").mnLifetime, 432000);
    EXPECT_EQ(Info("http://h/never").mnExpires, 0x7FFFFFFF);
    EXPECT_EQ(Info("http://h/hour").mnExpires, int32_t(kCacheStart + 3600));
    // The sum is held to the never-expires mark rather than wrapping.
    EXPECT_EQ(Info("http://h/huge").mnExpires, 0x7FFFFFFF);

    mClock.mNow = kCacheStart + 3600;
    EXPECT_FALSE(mCache->IsCached(cJBString("http://h/hour")));
    EXPECT_FALSE(mCache->FindInfo(cJBString("http://h/hour"), nullptr));
    EXPECT_TRUE(mCache->IsInMemory(cJBString("http://h/never")));
}

TEST_F(NetworkFileCacheTest, AnEntryOfLifetimeZeroGoesWithItsFile)
{
    ASSERT_TRUE(AddText("http://h/now", "data", 0));
    cJBString path;
    // Not valid even for the call that would write its file.
    EXPECT_FALSE(mCache->GetFilePath(cJBString("http://h/now"), &path));
    EXPECT_FALSE(mCache->FindInfo(cJBString("http://h/now"), nullptr));
}

TEST_F(NetworkFileCacheTest, TheFortyFirstCountedOperationSweeps)
{
    ASSERT_TRUE(AddText("http://h/short", "x", 10));
    mClock.mNow = kCacheStart + 20;
    for (int operation = 2; operation <= 40; ++operation) {
        mCache->Remove(cJBString("http://h/other"));
    }
    EXPECT_TRUE(mCache->FindInfo(cJBString("http://h/short"), nullptr));
    mCache->Remove(cJBString("http://h/other"));
    EXPECT_FALSE(mCache->FindInfo(cJBString("http://h/short"), nullptr));
}

TEST_F(NetworkFileCacheTest, MemoryEntriesGetFilesAndOutliveTheRun)
{
    ASSERT_TRUE(mCache->Init());
    ASSERT_TRUE(AddText("http://h/a,b/page.html", "page text", 3600));
    EXPECT_FALSE(mCache->HasFileName(cJBString("http://h/a,b/page.html")));
    cJBString path;
    ASSERT_TRUE(mCache->GetFilePath(cJBString("http://h/a,b/page.html"), &path));
    EXPECT_EQ(Text(Info("http://h/a,b/page.html").mFileName), std::to_string(kCacheStart) + ".html.cache");
    EXPECT_EQ(ReadHostFile(HostPathOf("http://h/a,b/page.html")), "page text");

    // A memory-only entry reaches the disk at shutdown.
    ASSERT_TRUE(AddText("http://h/b.png", "picture", -1));
    ASSERT_TRUE(mCache->Shutdown());

    mClock.mNow = kCacheStart + 10;
    std::unique_ptr<NetworkFileCache> later = MakeCache();
    ASSERT_TRUE(later->Init());
    mCache = std::move(later);
    EXPECT_EQ(DataOf("http://h/a,b/page.html"), "page text");
    EXPECT_EQ(DataOf("http://h/b.png"), "picture");
    EXPECT_EQ(Info("http://h/b.png").mnExpires, int32_t(kCacheStart + 432000));
}

TEST_F(NetworkFileCacheTest, FilesAreReadOnDemandAndDroppedWhenGone)
{
    ASSERT_TRUE(mCache->Init());
    const std::string outside = mParent + "/download.bin";
    WriteHostFile(outside, "downloaded");
    ASSERT_TRUE(mCache->AddFile(cJBString("http://h/f.bin"), GamePath(outside), false, true, -1));
    EXPECT_TRUE(HostFileExists(outside));
    EXPECT_EQ(Info("http://h/f.bin").mnSize, 10u);
    EXPECT_FALSE(mCache->IsInMemory(cJBString("http://h/f.bin")));
    EXPECT_EQ(DataOf("http://h/f.bin"), "downloaded");
    EXPECT_TRUE(mCache->IsInMemory(cJBString("http://h/f.bin")));

    // Storing the key again deletes the old entry's file.
    const std::string firstFile = HostPathOf("http://h/f.bin");
    ASSERT_TRUE(AddText("http://h/f.bin", "new", -1));
    EXPECT_FALSE(HostFileExists(firstFile));

    // A file of the cache folder stays where it lies.
    cJBString made;
    ASSERT_TRUE(mCache->MakeNewFilePath(cJBString("http://h/g.gif"), made, nullptr));
    const std::string madeHost = HostPath(Text(made));
    WriteHostFile(madeHost, "gif");
    ASSERT_TRUE(mCache->AddFile(cJBString("http://h/g.gif"), made, false, true, -1));
    EXPECT_EQ(HostPathOf("http://h/g.gif"), madeHost);

    // GetFilePath does not look at the disk; GetData does.
    std::remove(madeHost.c_str());
    cJBString path;
    EXPECT_TRUE(mCache->GetFilePath(cJBString("http://h/g.gif"), &path));
    EXPECT_EQ(DataOf("http://h/g.gif"), "<none>");
    EXPECT_FALSE(mCache->FindInfo(cJBString("http://h/g.gif"), nullptr));

    // An empty file is no entry.
    WriteHostFile(outside, "");
    EXPECT_FALSE(mCache->AddFile(cJBString("http://h/e"), GamePath(outside), true, true, -1));
}

TEST_F(NetworkFileCacheTest, BuffersOutliveTheirEntries)
{
    ASSERT_TRUE(AddText("http://h/x", "kept", -1));
    NetworkFileCacheBuffer* buffer = nullptr;
    ASSERT_TRUE(mCache->GetData(cJBString("http://h/x"), &buffer));
    mCache->Remove(cJBString("http://h/x"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer->mpData), buffer->mnSize), "kept");
    buffer->Release();
}

TEST_F(NetworkFileCacheTest, FileNamesCarryAShortExtension)
{
    const struct {
        const char* key;
        std::string suffix;
    } cases[] = {
        {"http://h/x.abcdefgh", ".cache"},
        {"http://h/x.a-b_cde", ".abcde.cache"},
        {"http://h/path", ".cache"},
        {"http://h/x.png", ".png.cache"},
    };
    for (const auto& step : cases) {
        cJBString path;
        ASSERT_TRUE(mCache->MakeNewFilePath(cJBString(step.key), path, nullptr));
        const std::string name = Text(path).substr(mFolder.size() + 1);
        EXPECT_EQ(name.substr(name.find_first_not_of("0123456789")), step.suffix) << step.key;
    }
}

TEST_F(NetworkFileCacheTest, IndexLinesAreCheckedAndStrayFilesSwept)
{
    const std::string later = std::to_string(kCacheStart + 1000);
    WriteHostFile(mFolder + "/1.cache", "one");
    WriteHostFile(mFolder + "/2.cache", "two");
    WriteHostFile(mFolder + "/3.cache", "three");
    WriteHostFile(mParent + "/outside.txt", "not the cache's");
    WriteHostFile(mFolder + "/x.cache", "stray");
    WriteHostFile(mFolder + "/x.tmp", "other");
    WriteHostFile(mFolder + "/FileCache.ini",
                  "[Cache Entries]\r\n"
                  "CacheEntry00000 = http://h/q?a=1,2,3,1.cache,3,1,100,5,5," + later + "\r\n"
                  "CacheEntry00001 = http://h/big,2.cache,4000000,1,100,5,5," + later + "\r\n"
                  "CacheEntry00002 = http://h/too-big,3.cache,4000001,1,100,5,5," + later + "\r\n"
                  "CacheEntry00003 = http://h/planted,..\\outside.txt,4000001,1,100,5,5," + later + "\r\n"
                  "CacheEntry00004 = http://h/short,4.cache\r\n"
                  "CacheEntry00005 = http://h/future,2.cache,3,1,100,1900000000,1900000000," + later + "\r\n");
    ASSERT_TRUE(mCache->Init());

    EXPECT_TRUE(mCache->IsCached(cJBString("http://h/q?a=1,2,3")));
    EXPECT_TRUE(mCache->IsCached(cJBString("http://h/big")));
    EXPECT_FALSE(mCache->IsCached(cJBString("http://h/too-big")));
    EXPECT_FALSE(mCache->IsCached(cJBString("http://h/planted")));
    EXPECT_TRUE(HostFileExists(mFolder + "/2.cache"));
    EXPECT_FALSE(HostFileExists(mFolder + "/3.cache"));
    EXPECT_TRUE(HostFileExists(mParent + "/outside.txt"));
    EXPECT_EQ(Info("http://h/q?a=1,2,3").mnCreated, 5);

    // Times from the future are held to now.
    EXPECT_TRUE(mCache->IsCached(cJBString("http://h/future")));
    EXPECT_EQ(Info("http://h/future").mnCreated, int32_t(kCacheStart));

    EXPECT_FALSE(HostFileExists(mFolder + "/x.cache"));
    EXPECT_TRUE(HostFileExists(mFolder + "/x.tmp"));
}

TEST_F(NetworkFileCacheTest, ExpiredIndexLinesLoseTheirFiles)
{
    WriteHostFile(mFolder + "/1.cache", "one");
    WriteHostFile(mFolder + "/FileCache.ini",
                  "[Cache Entries]\r\nCacheEntry00000 = http://h/old,1.cache,3,1,100,5,5," +
                      std::to_string(kCacheStart) + "\r\n");
    ASSERT_TRUE(mCache->Init());
    EXPECT_FALSE(mCache->IsCached(cJBString("http://h/old")));
    EXPECT_FALSE(HostFileExists(mFolder + "/1.cache"));
}

} // namespace
