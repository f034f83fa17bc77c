// The resource configuration: the configuration file's sections copied into
// the registry, then the factories registered with the resource manager and
// the segments opened, "%DataDirectory%" paths once per product data folder
// that has them. Each test runs in a child, since the registry callbacks
// keep the services they find.

#include "QVCommon/QVCommon/QVConfiguration.h"

#include "QVCommon/QVCommon/QVAppCommon.h"
#include "QVCommon/QVCommon/tests/QVCommonTestSupport.h"
#include "YXFrame/Dranny/Framework/YXDirector.h"
#include "YXFrame/Dranny/Framework/YXRegistry.h"
#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"
#include "YXFrame/Persist/YXDBSegmentDirectoryFiles.h"
#include "YXFrame/Persist/YXPersistResourceManager.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

using namespace nQVCommonTest;
using nFrameworkTest::cChildResult;
using nFrameworkTest::RunInChild;
using nFrameworkTest::Trace;

namespace {

constexpr uint32_t kDirDefaultConfigurationFile = 0x4be75253;
constexpr uint32_t kTracedSegmentClass = 0x0c0ffee1;
constexpr uint32_t kConfigEditionBit = 0x80;

// The scratch root every traced path is shown relative to.
std::string gConfigRoot;

std::string RelativeToConfigRoot(const std::string& path)
{
    return path.compare(0, gConfigRoot.size(), gConfigRoot) == 0 ? path.substr(gConfigRoot.size()) : path;
}

// A folder segment that traces the path it is opened at.
class cTracedFolderSegment : public cYXDBSegmentDirectoryFiles {
public:
    bool Open(bool, bool) override
    {
        cJBString path;
        GetPath(path);
        Trace("open " + RelativeToConfigRoot(path.ToChar()));
        return true;
    }
};

bool NewTracedFolderSegment(uint32_t iid, void** out)
{
    const cJBAutoRefCount<cTracedFolderSegment> segment(new cTracedFolderSegment());
    return segment->QueryInterface(iid, out);
}

// Traces factory registrations and added segments instead of keeping them.
class cTracedResources : public cYXPersistResourceManager {
public:
    bool RegisterFactory(uint32_t classId, uint32_t type, cIYXPersistResourceFactory*) override
    {
        Trace("factory " + Hex(classId) + " for " + Hex(type));
        return true;
    }
    bool AddDBSegment(cIYXPersistDBSegment* segment) override
    {
        Trace("added " + Hex(segment->GetSegmentID()));
        return true;
    }
};

void MakeConfigFolder(const std::string& path)
{
    if (std::system(("mkdir -p " + path).c_str()) != 0) {
        Trace("failed to make " + path);
    }
}

} // namespace

TEST(ResourceConfiguration, FactoriesAreRegisteredAndDataDirectorySegmentsOpenInEachProductThatHasThem)
{
    gConfigRoot = nQmTest::MakeTempFolder("config");
    const cChildResult result = RunInChild([] {
        cFrameworkScope scope;
        const cJBAutoRefCount<cQVAppFW> application(NewApp());
        scope.FrameWork().SetApplication(application);
        scope.Add(new cYXRegistry());
        scope.Add(new cTracedResources());
        YXRootCOMDirector()->AddClsWithInterface(kTracedSegmentClass, NewTracedFolderSegment);

        // The edition's data folder is registered before two of the other
        // products' folders, yet comes last; the second product has no
        // "Res/Shared/".
        const struct {
            const char* name;
            uint32_t mask;
            bool hasShared;
        } products[] = {{"base", 0x1, true}, {"edition", kConfigEditionBit, true}, {"second", 0x2, false},
                        {"third", 0x4, true}};
        for (const auto& product : products) {
            const std::string data = gConfigRoot + "/" + product.name + "/QVData/";
            MakeConfigFolder(data + (product.hasShared ? "Res/Shared" : "Res"));
            application->RegisterDirectory(kQVDirProductData, 0, data.c_str(), false, product.mask);
        }
        MakeConfigFolder(gConfigRoot + "/Extra");
        const std::string file = gConfigRoot + "/Default.ini";
        WriteFile(file, "[ResourceFactories]\n"
                        "0x2026960b=0x12345678\n"
                        "[DBSegments]\n"
                        "BEGIN_GROUP=0x0c0ffee1;" + gConfigRoot + "/Extra/\n"
                        "0x00000001=0x0c0ffee1;%DataDirectory%Res/Shared/\n"
                        "0x00000002=0x0c0ffee1;" + gConfigRoot + "/Extra/\n"
                        "0x00000003=0x0c0ffee1;%DataDirectory%Res/Missing/\n"
                        "END_GROUP=0x0c0ffee1;" + gConfigRoot + "/Extra/\n");
        application->RegisterDirectory(kDirDefaultConfigurationFile, 0, file.c_str(), false, kQVAllProducts);

        QVLoadConfigurationFile();
        QVApplyConfigurationGroups(true);
        return 0;
    });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ((std::vector<std::string>{"factory 12345678 for 2026960b",
                                        "open /base/QVData/Res/Shared/", "added 1",
                                        "open /third/QVData/Res/Shared/", "added 1",
                                        "open /edition/QVData/Res/Shared/", "added 1",
                                        "open /Extra/", "added 2"}),
              result.trace);
}

TEST(ResourceConfiguration, WithoutAConfigurationFileNothingIsRegistered)
{
    const cChildResult result = RunInChild([] {
        cFrameworkScope scope;
        const cJBAutoRefCount<cQVAppFW> application(NewApp());
        scope.FrameWork().SetApplication(application);
        scope.Add(new cYXRegistry());
        scope.Add(new cTracedResources());
        application->RegisterDirectory(kDirDefaultConfigurationFile, 0, "/nonexistent/Default.ini", false,
                                       kQVAllProducts);
        QVLoadConfigurationFile();
        QVApplyConfigurationGroups(true);
        Trace("done");
        return 0;
    });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ((std::vector<std::string>{"done"}), result.trace);
}
