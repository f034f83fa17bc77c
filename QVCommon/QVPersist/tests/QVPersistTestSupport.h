#pragma once

// What the game resource system's tests share: package files made with the
// framework's package writer, read back as stored, the game's package
// segment over a file, and resource classes the class registry makes.

#include "QVCommon/QVCommon/tests/QVCommonTestSupport.h"
#include "QVCommon/QVPersist/QVPersistDBSegment.h"
#include "QVCommon/QVPersist/QVPersistSystem.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace nQVPersistTest {

typedef std::pair<cYXPersistResourceKey, std::string> tRecord;

// A path in a fresh folder of the test's sandbox.
std::string FreshPath(const std::string& name);

// Writes a package holding the records, with the framework's own package.
void WritePackage(const std::string& path, const std::vector<tRecord>& records);
// The keys of the package as stored in the file, read without any key
// translation; sorted.
std::vector<cYXPersistResourceKey> StoredKeys(const std::string& path);

// The game's package segment over the file, initialised and not open.
cJBAutoRefCount<tQVPersistPackageSegment> NewPackageSegment(const std::string& path);
// A stored record of an object file: the name cut or padded with zeros to
// the name field's size, then the body.
std::string NamedRecord(const std::string& name, const std::string& body);
// Writes the text as the key's record through the segment; false when the
// segment refused.
bool Put(cIYXPersistDBSegment& segment, const cYXPersistResourceKey& key, const std::string& text);
// The key's record as text; "-" when the segment has none.
std::string Get(cIYXPersistDBSegment& segment, const cYXPersistResourceKey& key);

} // namespace nQVPersistTest

std::ostream& operator<<(std::ostream& stream, const cYXPersistResourceKey& key);

namespace nQVPersistTest {

// Classes the tests make through the class registry; their class ids are
// resource types of the serialisable factory too.
constexpr uint32_t kCLSID_TestNumber = 0x7e570101;
constexpr uint32_t kCLSID_TestPlain = 0x7e570102;

// A resource that writes and reads one 32-bit number. Counts its
// destructions.
class cTestNumber : public cJBUnknownT<cJBCountOf<cYXPersistResource>, cIYXSerializable> {
public:
    ~cTestNumber() override;
    bool Write(cIYXOStream& stream) override;
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override { return kCLSID_TestNumber; }

    uint32_t mNumber = 0;
    static int sDestroyed;
};

// A resource that cannot be serialised.
class cTestPlain : public cYXPersistResource {};

// Attaches, once per process, a director that makes the test classes to the
// root director. The class registry reaches them while a framework is the
// process's framework.
void AttachTestClasses();

// Runs the body in a child process with a framework; answers the child's
// trace. The service accessors keep the first service they find, so every
// test that makes a system the process's resource manager runs in a child.
std::vector<std::string> InSavingChild(const std::function<void(nQVCommonTest::cFrameworkScope&)>& body);

// Inside such a child: the application with a user data folder, the
// module's classes, and a started system.
class cSavingScope {
public:
    explicit cSavingScope(nQVCommonTest::cFrameworkScope& scope);
    ~cSavingScope();

    // A package written with the records, opened for reading and writing and
    // registered.
    cJBAutoRefCount<tQVPersistPackageSegment> Package(const std::string& name, const std::vector<tRecord>& records);

    nQVCommonTest::cFrameworkScope& mScope;
    cJBAutoRefCount<cQVAppFW> mApplication;
    std::string mFolder;
    cJBAutoRefCount<cQVPersistSystem> mSystem;
};

} // namespace nQVPersistTest
