// The game resource system's group look-ups handed to the game application:
// a resource key of a package's run-time group is stored under the group of
// the package's name and read back, for that package, as its run-time group.

#include "QVCommon/QVPersist/QVPersistGroupLinks.h"

#include "QVCommon/QVCommon/QVAppCommon.h"
#include "QVCommon/QVCommon/QVKeyProperties.h"
#include "QVCommon/QVCommon/tests/QVCommonTestSupport.h"
#include "QVCommon/QVPersist/QVPersistKeyTranslation.h"
#include "QVCommon/QVPersist/QVPersistSystem.h"
#include "QVCommon/QVPersist/tests/QVPersistTestSupport.h"
#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nQVPersistTest;
using nFrameworkTest::Trace;

namespace {

constexpr uint32_t kGroupLinksUserMask = 0xf00;

std::string GroupLinksHex(uint32_t value)
{
    return nQVCommonTest::Hex(value);
}

} // namespace

TEST(PersistGroupLinks, KeysOfAUserPackagesRunTimeGroupRoundTripThroughItsNameGroup)
{
    const nFrameworkTest::cChildResult result = nFrameworkTest::RunInChild([] {
        nQVCommonTest::cFrameworkScope scope;
        const cJBAutoRefCount<cQVAppFW> application(nQVCommonTest::NewApp());
        scope.FrameWork().SetApplication(application);
        YXRootCOMDirector()->AddDirector(QVPersistCOMDirector());
        QVPersistInstallModule();
        const std::string user = FreshPath("User") + "/";
        cJBDirectory::Create(cJBString(user.c_str()));
        application->RegisterDirectory(kQVDirUserData, 0, user.c_str(), false, kQVAllProducts);

        cQVPersistSystem* const system = new cQVPersistSystem();
        scope.Add(system);
        system->Init();
        // Two names met first make the package's name the third run-time
        // group.
        system->GetGroupIDFromName("first");
        system->GetGroupIDFromName("second");
        const uint32_t runTimeGroup = system->GetGroupIDFromName("Foo");
        const uint32_t nameGroup = system->HashGroupName("Foo");
        Trace("run-time group " + GroupLinksHex(runTimeGroup));
        WritePackage(user + "Foo.package", {{{1, kQVPersistOwnGroup, 1, 0}, "own"}});
        system->OpenDataSegments(kGroupLinksUserMask, false);

        const cJBAutoRefCount<cYXPropertySetString> properties(new cYXPropertySetString());
        QVWriteKeyProperties(cYXPersistResourceKey(0x11, runTimeGroup, 0x22), "", *properties);
        AnyUint32 stored;
        properties->GetProperty(ibasic_string("groupid"), stored);
        Trace(std::string("stored under the name group ") + (stored.mValue == nameGroup ? "yes" : "no"));
        QVWriteKeyProperties(cYXPersistResourceKey(0x11, 0x6f0000ff, 0x22), "other", *properties);
        properties->GetProperty(ibasic_string("othergroupid"), stored);
        Trace("a group no package owns stays " + GroupLinksHex(stored.mValue));

        tQVPersistSegmentList segments;
        system->AppendGroupSegments(runTimeGroup, segments);
        cIYXUnknown* const package = segments.empty() ? nullptr : segments.front();
        const cJBAutoRefCount<cJBString> notAPackage(new cJBString("x"));
        const struct {
            const char* name;
            uint32_t stored;
            cIYXUnknown* owner;
        } reads[] = {
            {"name group", nameGroup, package},
            {"own-group marker", kQVPersistOwnGroup, package},
            {"another package's group", system->HashGroupName("Bar"), package},
            {"not a package", nameGroup, static_cast<cIYXString*>(notAPackage)},
        };
        for (const auto& entry : reads) {
            properties->SetProperty(ibasic_string("groupid"), AnyUint32(entry.stored));
            cYXPersistResourceKey key;
            QVReadKeyProperties(key, "", *properties, entry.owner);
            Trace(std::string(entry.name) + " reads " +
                  (key.mGroup == runTimeGroup ? "the run-time group"
                   : key.mGroup == entry.stored ? "the stored group"
                                                : GroupLinksHex(key.mGroup)));
        }
        system->Shutdown();
        return 0;
    });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ((std::vector<std::string>{"run-time group 6f000003", "stored under the name group yes",
                                        "a group no package owns stays 6f0000ff", "name group reads the run-time group",
                                        "own-group marker reads the run-time group",
                                        "another package's group reads the stored group",
                                        "not a package reads the stored group"}),
              result.trace);
}
