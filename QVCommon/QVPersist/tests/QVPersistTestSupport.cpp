#include "QVCommon/QVPersist/tests/QVPersistTestSupport.h"

#include "YXFrame/Dranny/Framework/YXDirector.h"
#include "testsupport/QmTestSupport.h"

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

} // namespace nQVPersistTest
