#include "QVCommon/QVCommon/QVContentRegistry.h"

#include "QVCommon/QVCommon/QVAppFW.h"
#include "QVCommon/QVCommon/tests/QVCommonTestSupport.h"
#include "YXFrame/Dranny/Framework/YXDirector.h"
#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"
#include "YXFrame/Persist/YXPersistDBPFSegment.h"
#include "YXFrame/Persist/YXResManCOMDirector.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

using namespace nQVCommonTest;
using nFrameworkTest::cChildResult;
using nFrameworkTest::RunInChild;
using nFrameworkTest::Trace;

namespace {

typedef std::vector<std::pair<cYXPersistResourceKey, std::string>> tContentRecords;

// A package file holding the records in the order given; the package's
// index lists them in that order.
cJBAutoRefCount<cYXDBSegmentPackedFile> ContentPackage(const std::string& path, const tContentRecords& records)
{
    cJBAutoRefCount<cYXDBSegmentPackedFile> package(new cYXDBSegmentPackedFile());
    package->Init();
    package->SetPath(cJBString(path.c_str()));
    package->Open(true, true);
    for (const auto& record : records) {
        package->WriteRecord(record.first, record.second.data(), static_cast<uint32_t>(record.second.size()));
    }
    return package;
}

std::string IdText(const cQVCrc128& id)
{
    return ContentIdToName(id, false);
}

std::string ContentFolder()
{
    return nQmTest::MakeTempFolder("content" + std::to_string(getpid()) + "-") + "/";
}

const tContentRecords kTwoRecords = {
    {cYXPersistResourceKey(0x10, 2, 3), "first record"},
    {cYXPersistResourceKey(0x10, 1, 9), "second"},
    {cYXPersistResourceKey(0x08, 7, 1), "third and last"},
};

} // namespace

TEST(ContentRegistry, Crc128OfKnownBytes)
{
    uint8_t reg[16];
    cQVContentRegistry::UpdateCrc128(reg, "abc", 3, false);
    const cQVCrc128 id = cQVContentRegistry::Crc128FromRegister(reg);
    EXPECT_EQ(0x27C0D34Fu, id.mWords[0]);
    EXPECT_EQ(0xFFFFFFFFu, id.mWords[1]);
    EXPECT_EQ(0xFFFFFFFFu, id.mWords[2]);
    EXPECT_EQ(0xFFFE612Eu, id.mWords[3]);

    // Feeding in two pieces continues the same register.
    cQVContentRegistry::UpdateCrc128(reg, "a", 1, false);
    cQVContentRegistry::UpdateCrc128(reg, "bc", 2, true);
    EXPECT_TRUE(cQVContentRegistry::Crc128FromRegister(reg) == id);
    EXPECT_EQ("27c0d34ffffffffffffffffffffe612e.mirls", ContentIdToName(id, true));
}

TEST(ContentRegistry, IdsComeFromTheRecordsOrAFullStatedIdentity)
{
    const std::string folder = ContentFolder();
    const cJBAutoRefCount<cQVContentRegistry> registry(new cQVContentRegistry());
    const auto first = ContentPackage(folder + "first.package", kTwoRecords);
    const auto second = ContentPackage(folder + "second.package", {kTwoRecords[2], kTwoRecords[0], kTwoRecords[1]});
    cQVCrc128 firstId;
    cQVCrc128 secondId;
    ASSERT_TRUE(registry->ComputeContentId(first->AsDBSegment(), firstId));
    ASSERT_TRUE(registry->ComputeContentId(second->AsDBSegment(), secondId));
    EXPECT_TRUE(firstId == secondId);
    EXPECT_FALSE(registry->ComputeContentId(nullptr, firstId));

    cJBString version;
    ASSERT_TRUE(registry->GetContentVersion(first->AsDBSegment(), version));
    EXPECT_STREQ("0", version.ToChar());

    // The empty package: the register is never started.
    const auto empty = ContentPackage(folder + "empty.package", {});
    cQVCrc128 emptyId;
    ASSERT_TRUE(registry->ComputeContentId(empty->AsDBSegment(), emptyId));
    EXPECT_EQ("ffffffffffffffffffffffffffffffff", IdText(emptyId));

    const struct {
        const char* stated;
        bool taken;
    } cases[] = {
        {"0123456789abcdef0123456789ABCDEF", true},
        {"0123456789abcdef", false},
        {"0123456789abcdef0123456789ABCDEFAA", false},
        {"0123456789abcdef0123456789ABCDEG", false},
    };
    for (const auto& item : cases) {
        const auto stated = ContentPackage(folder + "stated.package", kTwoRecords);
        ASSERT_TRUE(registry->WriteContentProperties(stated->AsDBSegment(),
                                                     {{"version", "3"}, {"empty", ""}, {"CRC", item.stated}}));
        cJBString value;
        ASSERT_TRUE(registry->GetContentProperty(stated->AsDBSegment(), "crc", value));
        EXPECT_STREQ(item.stated, value.ToChar());
        cQVCrc128 id;
        ASSERT_TRUE(registry->ComputeContentId(stated->AsDBSegment(), id));
        if (item.taken) {
            EXPECT_EQ("0123456789abcdef0123456789abcdef", IdText(id));
        } else {
            // The checksum now covers the properties record too.
            EXPECT_NE("0123456789abcdef0123456789abcdef", IdText(id)) << item.stated;
            EXPECT_FALSE(id == firstId) << item.stated;
        }
        cIQVContentRegistry::tPropertyStrings properties;
        ASSERT_TRUE(registry->ReadContentProperties(stated->AsDBSegment(), properties));
        ASSERT_EQ(2u, properties.size());
        EXPECT_STREQ("version", properties[0].first.ToChar());
        EXPECT_STREQ("3", properties[0].second.ToChar());
        stated->Close();
        std::remove((folder + "stated.package").c_str());
    }
}

namespace {

struct sRegistryWorld {
    std::string user;
    std::string downloads;
};

// A framework whose directory table has a user data folder and whose class
// registry makes package segments; runs body in a child and answers the
// trace.
std::vector<std::string> WithRegistryWorld(const std::function<void(sRegistryWorld&)>& body)
{
    const std::string base = MakeInstall("base", {"Res"});
    const std::string user = ContentFolder() + "Data/";
    const cChildResult result = RunInChild([&] {
        cFrameworkScope scope({"-ep0dir:" + base, "-activeUserDataDir:" + user});
        YXRootCOMDirector()->AddDirector(YXResManCOMDirector());
        const cJBAutoRefCount<cQVAppFW> application(NewApp());
        scope.FrameWork().SetApplication(application);
        if (!application->RegisterDirectoryTable()) {
            Trace("no directory table");
            return 1;
        }
        sRegistryWorld world;
        world.user = Folder(*application, kQVDirUserData);
        world.downloads = world.user + "Downloads/";
        if (std::system(("mkdir -p '" + world.downloads + "'").c_str()) != 0) {
            return 1;
        }
        body(world);
        return 0;
    });
    EXPECT_TRUE(result.exited);
    return result.trace;
}

std::string Yes(bool value)
{
    return value ? "true" : "false";
}

} // namespace

TEST(ContentRegistry, PortablePathsReplaceTheUserDataFolder)
{
    const std::vector<std::string> trace = WithRegistryWorld([](sRegistryWorld& world) {
        const cJBAutoRefCount<cQVContentRegistry> registry(new cQVContentRegistry());
        registry->Init();
        const std::string portable = registry->MakePortablePath((world.user + "Downloads/A.package").c_str());
        Trace("portable " + portable);
        Trace(std::string("expanded ") +
              (registry->ExpandPortablePath(portable) == [&] {
                  std::string lower = world.user + "downloads/a.package";
                  for (char& character : lower) {
                      character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
                  }
                  return lower;
              }()
                   ? "lower-case path"
                   : registry->ExpandPortablePath(portable)));
        Trace("outside " + registry->MakePortablePath("/Elsewhere\\B.package"));
        uint16_t index = 7;
        const bool userPath = registry->FindRecordForPath((world.downloads + "x.package").c_str(), index);
        Trace("user path " + Yes(userPath) + " " + std::to_string(index));
        Trace("other path " + Yes(registry->FindRecordForPath("/elsewhere/x.package", index)));
        Trace("is user " + Yes(registry->IsUserContentPath((world.user + "x").c_str())));
        Trace("records " + std::to_string(registry->GetRecordCount()));
        sQVContentName name;
        const bool named = registry->GetRecordName(1, name);
        Trace("record 1 named " + Yes(named) + " " + std::to_string(name.instance));
        Trace("save 1 " + Yes(registry->SaveRecord(1)));
    });
    EXPECT_EQ((std::vector<std::string>{
                  "portable %UserDataDir%/downloads/a.package",
                  "expanded lower-case path",
                  "outside /elsewhere/b.package",
                  "user path true 0",
                  "other path false",
                  "is user true",
                  "records 2",
                  "record 1 named true 153",
                  "save 1 false",
              }),
              trace);
}

TEST(ContentRegistry, AClaimedIdentityNeitherTakesOverNorRemovesTheFirstPackage)
{
    const std::vector<std::string> trace = WithRegistryWorld([](sRegistryWorld& world) {
        const std::string pathA = world.downloads + "A.package";
        const std::string pathB = world.downloads + "B.package";
        cJBAutoRefCount<cQVContentRegistry> registry(new cQVContentRegistry());
        registry->Init();
        const auto first = ContentPackage(pathA, kTwoRecords);
        const auto copy = ContentPackage(pathB, {{cYXPersistResourceKey(1, 1, 1), "other"}});
        cQVCrc128 id;
        registry->ComputeContentId(first->AsDBSegment(), id);
        const std::string stated = IdText(id);
        registry->WriteContentProperties(copy->AsDBSegment(), {{"crc", stated.c_str()}});

        Trace("register A " + Yes(registry->RegisterSegment(first->AsDBSegment())));
        Trace("register B " + Yes(registry->RegisterSegment(copy->AsDBSegment())));
        Trace("path B " + Yes(registry->RegisterPath(pathB.c_str(), id)));
        cJBString path;
        bool plain = true;
        registry->GetContentPath(id, path, plain);
        Trace("bound to " + std::string(path.ToChar()).substr(world.downloads.size()) + " " + Yes(plain));
        Trace("unregister B " + Yes(registry->UnregisterSegment(copy->AsDBSegment())));
        Trace("still known " + Yes(registry->IsContentRegistered(id)));

        // The registry survives a restart.
        registry->Shutdown();
        registry = new cQVContentRegistry();
        registry->Init();
        Trace("known after restart " + Yes(registry->IsContentRegistered(id)));
        registry->GetContentPath(id, path, plain);
        Trace("path after restart " + std::string(path.ToChar()).substr(world.downloads.size()));

        // Once A's file is gone, its identity may move.
        registry->UnregisterSegment(first->AsDBSegment());
        Trace("gone " + Yes(!registry->IsContentRegistered(id)));
        registry->RegisterPath(pathA.c_str(), id);
        first->Close();
        std::remove(pathA.c_str());
        Trace("moves " + Yes(registry->RegisterSegment(copy->AsDBSegment()) && registry->GetContentPath(id, path, plain) &&
                             std::string(path.ToChar()).substr(world.downloads.size()) == "b.package"));
        const bool removed = registry->UnregisterContent(id);
        const bool removedAgain = registry->UnregisterContent(id);
        Trace("removed " + Yes(removed) + " " + Yes(removedAgain));
        registry->Shutdown();
    });
    EXPECT_EQ((std::vector<std::string>{
                  "register A true",
                  "register B true",
                  "path B false",
                  "bound to a.package false",
                  "unregister B true",
                  "still known true",
                  "known after restart true",
                  "path after restart a.package",
                  "gone true",
                  "moves true",
                  "removed true false",
              }),
              trace);
}
