// The class registry: the framework's class id, the root director behind it,
// plug-in libraries loaded from shared libraries, and the unique ids.

#include "YXFrame/Dranny/Framework/tests/YXTestPlugIn.h"

#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "mac/include/Win32System.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <ctime>
#include <string>

namespace {

// A framework that is the process's framework for the length of one test.
class ClassRegistry : public ::testing::Test {
protected:
    void SetUp() override { YXSetFrameWork(&frameWork); }
    void TearDown() override { YXSetFrameWork(nullptr); }

    cIYXCOM& Registry() { return *frameWork.GetCOM(); }

    cYXFramework frameWork;
};

uint32_t PlugInCounter(cIYXCOMLibrary& library, const char* name)
{
    const auto counter = reinterpret_cast<tTestPlugInCounter>(dlsym(library.GetHandle(), name));
    return counter ? counter() : 0xFFFFFFFF;
}

cIYXCOMLibrary* OnlyLibrary(cIYXCOM& registry)
{
    cIYXCOMLibrary* library = nullptr;
    uint32_t count = 1;
    registry.GetLibraries(&library, &count);
    if (library) {
        library->Release();
    }
    return count == 1 ? library : nullptr;
}

uint32_t AskGreeter(cIYXCOM& registry)
{
    void* out = nullptr;
    if (!registry.GetClassObject(kCLSID_TestPlugInGreeter, kIID_cITestGreeter, &out)) {
        return 0;
    }
    auto* const greeter = static_cast<cITestGreeter*>(out);
    const uint32_t answer = greeter->Answer();
    greeter->Release();
    return answer;
}

} // namespace

TEST_F(ClassRegistry, ClassIdThousandIsTheFrameworkOnceInitialised)
{
    void* out = nullptr;
    EXPECT_FALSE(Registry().GetClassObject(kCLSID_cYXFramework, kIID_cIYXUnknown, &out));
    ASSERT_TRUE(Registry().Init());
    EXPECT_TRUE(Registry().Init());
    EXPECT_EQ(static_cast<cIYXFrameWork*>(&frameWork), Registry().GetFrameWork());
    ASSERT_TRUE(Registry().GetClassObject(kCLSID_cYXFramework, kIID_cIYXUnknown, &out));
    EXPECT_EQ(static_cast<cIYXFrameWork*>(&frameWork), out);
    static_cast<cIYXUnknown*>(out)->Release();
    // The root director now knows this registry.
    EXPECT_EQ(&Registry(), YXCOM());
    EXPECT_EQ(&Registry(), YXRootCOMDirector()->GetCOM());
    cJBString rootPath;
    YXRootCOMDirector()->GetLibraryPath(rootPath);
    char programPath[260] = {};
    GetModuleFileNameA(nullptr, programPath, sizeof programPath);
    EXPECT_STREQ(programPath, rootPath.ToChar());

    Registry().Shutdown();
    EXPECT_EQ(nullptr, Registry().GetFrameWork());
    // A registry that has shut down is no longer handed out.
    EXPECT_EQ(nullptr, YXCOM());
    EXPECT_EQ(nullptr, YXRootCOMDirector()->GetCOM());
}

TEST(ClassRegistryLifetime, RegistryDestroyedWhileStartedIsNoLongerHandedOut)
{
    {
        cYXFramework frameWork;
        YXSetFrameWork(&frameWork);
        ASSERT_TRUE(frameWork.GetCOM()->Init());
        EXPECT_EQ(frameWork.GetCOM(), YXCOM());
        YXSetFrameWork(nullptr);
    }
    EXPECT_EQ(nullptr, YXCOM());

    cYXFramework next;
    YXSetFrameWork(&next);
    ASSERT_TRUE(next.GetCOM()->Init());
    EXPECT_EQ(next.GetCOM(), YXCOM());
    next.GetCOM()->Shutdown();
    YXSetFrameWork(nullptr);
}

TEST_F(ClassRegistry, UnknownClassIdEndsInTheRootAndLeavesOutAlone)
{
    ASSERT_TRUE(Registry().Init());
    void* out = reinterpret_cast<void*>(0x77);
    EXPECT_FALSE(Registry().GetClassObject(0x0DEAD001, kIID_cIYXUnknown, &out));
    EXPECT_EQ(reinterpret_cast<void*>(0x77), out);
}

TEST_F(ClassRegistry, AnswersItsTwoViewsAndItsCountNeverDeletes)
{
    void* out = nullptr;
    ASSERT_TRUE(Registry().QueryInterface(kIID_cIYXCOM, &out));
    EXPECT_EQ(&Registry(), out);
    ASSERT_TRUE(Registry().QueryInterface(kIID_cIYXSystemService, &out));
    auto* const service = static_cast<cIYXSystemService*>(out);
    EXPECT_EQ(0xA3CD8DB3u, service->GetServiceID());
    EXPECT_EQ(10000000, service->GetServicePriority());
    // The service part's start and stop only succeed; the registry's own are
    // its interface's.
    EXPECT_TRUE(service->Init());
    EXPECT_EQ(nullptr, Registry().GetFrameWork());
    Registry().SetServiceRunning(true);
    EXPECT_TRUE(service->IsServiceRunning());
    EXPECT_EQ(1u, service->Release());
    EXPECT_EQ(0u, service->Release());
    EXPECT_EQ(0u, service->Release());
    EXPECT_TRUE(service->Shutdown());
}

// ---- Plug-in libraries -------------------------------------------------------------------------

TEST_F(ClassRegistry, PlugInLibraryMakesItsClassCreatableById)
{
    ASSERT_TRUE(Registry().Init());
    EXPECT_EQ(0u, AskGreeter(Registry()));
    ASSERT_TRUE(Registry().AddLibrary(cJBString(QM_TEST_PLUGIN_PATH)));
    cIYXCOMLibrary* const library = OnlyLibrary(Registry());
    ASSERT_NE(nullptr, library);
    EXPECT_TRUE(library->IsLoaded());
    EXPECT_EQ(kTestGreeterAnswer, AskGreeter(Registry()));
    EXPECT_EQ(1u, PlugInCounter(*library, kTestPlugInInitCountName));
    EXPECT_EQ(1u, PlugInCounter(*library, kTestPlugInStartCountName));
    ASSERT_NE(nullptr, library->GetDirector());
    EXPECT_EQ(kTestPlugInDirectorID, library->GetDirector()->GetDirectorID());
    EXPECT_EQ(&Registry(), library->GetDirector()->GetCOM());
    cJBString path;
    EXPECT_TRUE(library->GetPath(path));
    EXPECT_STREQ(QM_TEST_PLUGIN_PATH, path.ToChar());

    // The same path again is already known: nothing is loaded or started.
    EXPECT_TRUE(Registry().AddLibrary(cJBString(QM_TEST_PLUGIN_PATH)));
    EXPECT_EQ(1u, PlugInCounter(*library, kTestPlugInInitCountName));
    EXPECT_EQ(1u, PlugInCounter(*library, kTestPlugInStartCountName));
}

TEST_F(ClassRegistry, LibraryThatGivesNoDirectorStaysListedButUnloaded)
{
    ASSERT_TRUE(Registry().Init());
    EXPECT_FALSE(Registry().AddLibrary(cJBString(QM_TEST_NULL_PLUGIN_PATH)));
    cIYXCOMLibrary* const library = OnlyLibrary(Registry());
    ASSERT_NE(nullptr, library);
    EXPECT_FALSE(library->IsLoaded());
    EXPECT_EQ(nullptr, library->GetHandle());
    EXPECT_EQ(nullptr, library->GetDirector());
    // Asking again tries again and reports the failure again.
    EXPECT_FALSE(Registry().AddLibrary(cJBString(QM_TEST_NULL_PLUGIN_PATH)));

    const std::string missing = nQmTest::MakeTempFolder() + "/missing.so";
    EXPECT_FALSE(Registry().AddLibrary(cJBString(missing.c_str())));
    uint32_t count = 0;
    EXPECT_EQ(2u, Registry().GetLibraries(nullptr, &count));
    EXPECT_EQ(2u, count);
}

TEST_F(ClassRegistry, UnusedLibraryIsUnloadedAndComesBackOnTheNextRequest)
{
    ASSERT_TRUE(Registry().Init());
    ASSERT_TRUE(Registry().AddLibrary(cJBString(QM_TEST_PLUGIN_PATH)));
    cIYXCOMLibrary* const library = OnlyLibrary(Registry());
    ASSERT_NE(nullptr, library);

    // A referenced director keeps its library loaded.
    cIYXCOMDirector* const director = library->GetDirector();
    director->AddRef();
    Registry().FreeUnusedLibraries();
    EXPECT_TRUE(library->IsLoaded());
    director->Release();

    Registry().FreeUnusedLibraries();
    EXPECT_FALSE(library->IsLoaded());
    EXPECT_EQ(nullptr, library->GetDirector());

    EXPECT_EQ(kTestGreeterAnswer, AskGreeter(Registry()));
    EXPECT_TRUE(library->IsLoaded());
}

TEST_F(ClassRegistry, ShutdownUnloadsEveryLibrary)
{
    ASSERT_TRUE(Registry().Init());
    ASSERT_TRUE(Registry().AddLibrary(cJBString(QM_TEST_PLUGIN_PATH)));
    Registry().Shutdown();
    cIYXCOMLibrary* const library = OnlyLibrary(Registry());
    ASSERT_NE(nullptr, library);
    EXPECT_FALSE(library->IsLoaded());
}

TEST_F(ClassRegistry, LibrariesAreListedInPathOrderAndCountsAreCapped)
{
    ASSERT_TRUE(Registry().Init());
    Registry().AddLibrary(cJBString(QM_TEST_PLUGIN_PATH));
    Registry().AddLibrary(cJBString(QM_TEST_NULL_PLUGIN_PATH));
    const bool plugInFirst = std::string(QM_TEST_PLUGIN_PATH) < std::string(QM_TEST_NULL_PLUGIN_PATH);

    cIYXCOMLibrary* libraries[3] = {nullptr, nullptr, nullptr};
    uint32_t count = 1;
    EXPECT_EQ(1u, Registry().GetLibraries(libraries, &count));
    ASSERT_NE(nullptr, libraries[0]);
    EXPECT_EQ(nullptr, libraries[1]);
    EXPECT_EQ(plugInFirst, libraries[0]->IsLoaded());
    libraries[0]->Release();

    count = 3;
    EXPECT_EQ(2u, Registry().GetLibraries(libraries, &count));
    EXPECT_EQ(2u, count);
    libraries[0]->Release();
    libraries[1]->Release();

    int visited = 0;
    Registry().EnumLibraries(
        [](cIYXCOMLibrary*, void* context) {
            ++*static_cast<int*>(context);
            return false;
        },
        &visited);
    EXPECT_EQ(1, visited);
    Registry().EnumLibraries(nullptr, &visited);
}

// ---- Unique ids ------------------------------------------------------------------------------------

namespace {

// A calendar clock in milliseconds that only sleeping moves on.
int64_t gFakeMilliseconds = 0;
uint32_t gSleptMilliseconds = 0;

time_t FakeNow()
{
    return static_cast<time_t>(gFakeMilliseconds / 1000);
}

void FakeSleep(uint32_t milliseconds)
{
    gFakeMilliseconds += milliseconds;
    gSleptMilliseconds += milliseconds;
}

time_t LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    struct tm local = {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return mktime(&local);
}

class UniqueIds : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFakeMilliseconds = static_cast<int64_t>(LocalTime(2024, 5, 6, 7, 8, 9)) * 1000 + 100;
        gSleptMilliseconds = 0;
        registry.SetClock(cYXCOMClock{FakeNow, FakeSleep});
    }

    static uint32_t Seconds(uint32_t id) { return id & 0x1FFFFFFF; }
    static uint32_t TopBits(uint32_t id) { return id >> 29; }

    cYXCOM registry;
};

} // namespace

TEST(UniqueIdEpoch, SecondsCountFromTheSecondOfFebruary1997)
{
    struct {
        time_t when;
        uint32_t seconds;
    } const cases[] = {
        {LocalTime(1997, 2, 2, 0, 0, 0), 0},
        {LocalTime(1997, 2, 3, 1, 0, 5), 86400 + 3605},
        {LocalTime(2000, 3, 1, 0, 0, 0), 1123u * 86400},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(entry.seconds, cYXCOM::EpochSeconds(entry.when));
    }
}

TEST_F(UniqueIds, SecondIdWaitsForTheNextSecond)
{
    uint32_t first = 0;
    uint32_t second = 0;
    ASSERT_TRUE(registry.NewUniqueID(&first));
    EXPECT_EQ(0u, gSleptMilliseconds);
    EXPECT_EQ(Seconds(cYXCOM::EpochSeconds(FakeNow())), Seconds(first));
    ASSERT_TRUE(registry.NewUniqueID(&second));
    EXPECT_GE(gSleptMilliseconds, 250u);
    EXPECT_GE(Seconds(second), Seconds(first) + 1);
}

TEST_F(UniqueIds, BatchTakesEightIdsASecond)
{
    uint32_t ids[10] = {};
    ASSERT_TRUE(registry.NewUniqueIDs(ids, 10));
    // Only the low 29 bits of the seconds are kept.
    const uint32_t start = Seconds(cYXCOM::EpochSeconds(FakeNow()));
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(start, Seconds(ids[i])) << i;
        EXPECT_EQ(i, TopBits(ids[i])) << i;
    }
    EXPECT_EQ(start + 1, Seconds(ids[8]));
    EXPECT_EQ(0u, TopBits(ids[8]));
    EXPECT_EQ(start + 1, Seconds(ids[9]));
    EXPECT_EQ(1u, TopBits(ids[9]));

    // Two seconds of ids were used: the next one waits until they are past.
    const time_t issued = FakeNow();
    uint32_t next = 0;
    ASSERT_TRUE(registry.NewUniqueID(&next));
    EXPECT_GE(FakeNow(), issued + 2);
    EXPECT_GE(Seconds(next), start + 2);
}

TEST_F(UniqueIds, EmptyBatchAnswersAtOnce)
{
    uint32_t first = 0;
    ASSERT_TRUE(registry.NewUniqueID(&first));
    uint32_t untouched = 0xABCDEF01;
    EXPECT_TRUE(registry.NewUniqueIDs(&untouched, 0));
    EXPECT_EQ(0xABCDEF01u, untouched);
    EXPECT_EQ(0u, gSleptMilliseconds);
}
