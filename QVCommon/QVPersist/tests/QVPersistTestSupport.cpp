#include "QVCommon/QVPersist/tests/QVPersistTestSupport.h"

#include "QVCommon/QVPersist/QVObjectFileRef.h"
#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Framework/YXDirector.h"
#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

namespace nQVPersistTest {

std::string FreshPath(const std::string& name)
{
    // Child processes count folders from where their parent stood: the
    // process id keeps their names apart.
    return nQmTest::MakeTempFolder("persist" + std::to_string(getpid()) + "-") + "/" + name;
}

void WritePackage(const std::string& path, const std::vector<tRecord>& records)
{
    const cJBAutoRefCount<cYXDBSegmentPackedFile> package(new cYXDBSegmentPackedFile());
    package->Init();
    package->SetPath(cJBString(path.c_str()));
    package->Open(true, true);
    for (const tRecord& record : records) {
        Put(*package->AsDBSegment(), record.first, record.second);
    }
    package->Close();
    package->Shutdown();
}

std::vector<cYXPersistResourceKey> StoredKeys(const std::string& path)
{
    const cJBAutoRefCount<cYXDBSegmentPackedFile> package(new cYXDBSegmentPackedFile());
    package->Init();
    package->SetPath(cJBString(path.c_str()));
    tYXPersistResourceKeyList keys;
    if (package->Open(true, false)) {
        package->GetResourceKeyList(&keys, nullptr);
        package->Close();
    }
    package->Shutdown();
    std::sort(keys.begin(), keys.end());
    return keys;
}

cJBAutoRefCount<tQVPersistPackageSegment> NewPackageSegment(const std::string& path)
{
    const cJBAutoRefCount<tQVPersistPackageSegment> segment(new tQVPersistPackageSegment());
    segment->Init();
    segment->SetPath(cJBString(path.c_str()));
    return segment;
}

bool Put(cIYXPersistDBSegment& segment, const cYXPersistResourceKey& key, const std::string& text)
{
    return segment.WriteRecord(key, text.data(), static_cast<uint32_t>(text.size()));
}

std::string Get(cIYXPersistDBSegment& segment, const cYXPersistResourceKey& key)
{
    const uint32_t size = segment.GetRecordSize(key);
    if (size == kYXPersistDBNoRecordSize) {
        return "-";
    }
    std::string text(size, '\0');
    uint32_t read = size;
    if (segment.ReadRecord(key, text.data(), read) == kYXPersistDBNoRecordSize) {
        return "-";
    }
    text.resize(read);
    return text;
}

} // namespace nQVPersistTest

std::ostream& operator<<(std::ostream& stream, const cYXPersistResourceKey& key)
{
    return stream << std::hex << "(" << key.mType << ", " << key.mGroup << ", " << key.mInstance << ", "
                  << key.mInstanceHigh << ")" << std::dec;
}

namespace nQVPersistTest {

int cTestNumber::sDestroyed = 0;

cTestNumber::~cTestNumber()
{
    ++sDestroyed;
}

bool cTestNumber::Write(cIYXOStream& stream)
{
    return stream.SetUint32(mNumber) && !stream.HasError();
}

bool cTestNumber::Read(cIYXIStream& stream)
{
    return stream.GetUint32(mNumber);
}

namespace {

class cTestClasses : public cJBCOMDllDirector {
public:
    cTestClasses()
    {
        AddCls(kCLSID_TestNumber,
               []() -> cIYXUnknown* { return static_cast<cIYXPersistResource*>(new cTestNumber()); });
        AddCls(kCLSID_TestPlain, []() -> cIYXUnknown* { return static_cast<cIYXPersistResource*>(new cTestPlain()); });
    }
    uint32_t GetDirectorID() override { return 0x7e57d1e0; }
};

} // namespace

void AttachTestClasses()
{
    static cTestClasses director;
    static const bool attached = (YXRootCOMDirector()->AddDirector(&director), true);
    (void)attached;
}

std::string NamedRecord(const std::string& name, const std::string& body)
{
    std::string field = name.substr(0, kStringSetNameSize);
    field.resize(kStringSetNameSize, '\0');
    return field + body;
}

std::vector<std::string> InSavingChild(const std::function<void(nQVCommonTest::cFrameworkScope&)>& body)
{
    const nFrameworkTest::cChildResult result = nFrameworkTest::RunInChild([&] {
        nQVCommonTest::cFrameworkScope scope;
        body(scope);
        return 0;
    });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(0, result.exitCode);
    return result.trace;
}

cSavingScope::cSavingScope(nQVCommonTest::cFrameworkScope& scope) : mScope(scope), mApplication(nQVCommonTest::NewApp())
{
    scope.FrameWork().SetApplication(mApplication);
    YXRootCOMDirector()->AddDirector(QVPersistCOMDirector());
    QVPersistInstallModule();
    mFolder = FreshPath("Saving") + "/";
    cJBDirectory::Create(cJBString(mFolder.c_str()));
    mApplication->RegisterDirectory(kQVDirUserData, 0, mFolder.c_str(), false, kQVAllProducts);
    mSystem = new cQVPersistSystem();
    mSystem->Init();
}

cSavingScope::~cSavingScope()
{
    mSystem->Shutdown();
    mScope.FrameWork().SetApplication(nullptr);
}

cJBAutoRefCount<tQVPersistPackageSegment> cSavingScope::Package(const std::string& name,
                                                                const std::vector<tRecord>& records)
{
    const std::string path = mFolder + name;
    WritePackage(path, records);
    const cJBAutoRefCount<tQVPersistPackageSegment> segment = NewPackageSegment(path);
    segment->Open(true, true);
    mSystem->RegisterDBSegment(segment);
    return segment;
}

} // namespace nQVPersistTest
