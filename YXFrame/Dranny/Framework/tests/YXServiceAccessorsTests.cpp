// Cached service accessors, the interface query into a smart pointer and the
// directory functions. Accessors keep their answers for the life of the
// process, so each test that fills them runs in a child process of its own.

#include "YXFrame/Dranny/Base/JBLanguageManager.h"
#include "YXFrame/Dranny/Framework/YXFileSystem.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"
#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using nFrameworkTest::RunInChild;
using nFrameworkTest::Trace;

namespace {

// Notes a failed check for the parent; answers whether it held.
bool Check(bool holds, const std::string& what, bool& allHeld)
{
    if (!holds) {
        Trace("failed: " + what);
        allHeld = false;
    }
    return holds;
}

void ExpectChildPassed(const nFrameworkTest::cChildResult& result)
{
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(0, result.exitCode);
    for (const std::string& line : result.trace) {
        ADD_FAILURE() << line;
    }
}

} // namespace

TEST(ServiceAccessors, AccessorTriesAgainUntilTheServiceIsThereAndThenKeepsIt)
{
    ExpectChildPassed(RunInChild([] {
        bool allHeld = true;
        Check(YXFileSystem() == nullptr, "no framework gives null", allHeld);

        auto* const frameWork = new cYXFramework;
        YXSetFrameWork(frameWork);
        Check(YXFileSystem() == nullptr, "no service gives null", allHeld);

        auto* const fileSystem = new cYXFileSystem;
        frameWork->AddSystemService(fileSystem);
        const uint32_t frameworkReferences = fileSystem->RefCount();
        Check(YXFileSystem() == static_cast<cIYXFileSystem*>(fileSystem), "the service once added", allHeld);
        // The accessor holds no reference of its own.
        Check(fileSystem->RefCount() == frameworkReferences, "no reference kept", allHeld);

        // Kept: a second framework without the service does not change it.
        YXSetFrameWork(new cYXFramework);
        Check(YXFileSystem() == static_cast<cIYXFileSystem*>(fileSystem), "the kept pointer", allHeld);
        return allHeld ? 0 : 1;
    }));
}

TEST(ServiceAccessors, AbsentServiceIsAlwaysNull)
{
    ExpectChildPassed(RunInChild([] {
        bool allHeld = true;
        YXSetFrameWork(new cYXFramework);
        for (int call = 0; call < 3; ++call) {
            Check(QVAbsentService() == nullptr, "absent service", allHeld);
        }
        return allHeld ? 0 : 1;
    }));
}

TEST(ServiceAccessors, LanguageManagerHasTwoNames)
{
    ExpectChildPassed(RunInChild([] {
        bool allHeld = true;
        auto* const frameWork = new cYXFramework;
        YXSetFrameWork(frameWork);
        auto* const languageManager = new cJBLanguageManager;
        frameWork->AddSystemService(languageManager);
        Check(JBLanguageManager() != nullptr, "language manager", allHeld);
        Check(JBLanguageManager() == YXLanguageManager(), "both names", allHeld);
        return allHeld ? 0 : 1;
    }));
}

TEST(ServiceAccessors, DirectoriesComeFromTheFileSystemService)
{
    ExpectChildPassed(RunInChild([] {
        bool allHeld = true;
        cJBString directory("untouched");
        Check(!QVGetDataDirectory(directory), "no service", allHeld);
        Check(directory.IsEqual("untouched", true), "output untouched", allHeld);

        auto* const frameWork = new cYXFramework;
        YXSetFrameWork(frameWork);
        auto* const fileSystem = new cYXFileSystem;
        frameWork->AddSystemService(fileSystem);
        const std::string appDirectory = fileSystem->GetAppDirectory();
        Check(QVGetAppDirectory(directory) && appDirectory == directory.ToChar(), "app directory", allHeld);
        Check(QVGetDataDirectory(directory) && appDirectory == directory.ToChar(), "data directory", allHeld);
        Check(QVGetPlugInDirectory(directory) && appDirectory + "Plugins\\" == directory.ToChar(),
              "plug-in directory", allHeld);
        return allHeld ? 0 : 1;
    }));
}

namespace {

struct cSource {
    int* Object() { return object; }
    int* object = nullptr;
};

cSource* gSource = nullptr;

cSource* SourceAccessor()
{
    return gSource;
}

} // namespace

TEST(ServiceAccessors, SubObjectIsFetchedThroughItsSourceOnceItIsThere)
{
    ExpectChildPassed(RunInChild([] {
        bool allHeld = true;
        const auto accessor = &YXCachedSubObject<cSource, &SourceAccessor, int, &cSource::Object>;
        Check(accessor() == nullptr, "no source", allHeld);
        cSource holder;
        gSource = &holder;
        Check(accessor() == nullptr, "no object", allHeld);
        int value = 5;
        holder.object = &value;
        Check(accessor() == &value, "the object", allHeld);
        holder.object = nullptr;
        Check(accessor() == &value, "the kept object", allHeld);
        return allHeld ? 0 : 1;
    }));
}

TEST(ServiceAccessors, InterfaceQueryHoldsOneReferenceOrNothing)
{
    auto* const fileSystem = new cYXFileSystem;
    fileSystem->AddRef();
    {
        cJBAutoRefCount<cIYXFileSystem> asFileSystem =
            YXCOM_Interface<cIYXSystemService, cIYXFileSystem>(fileSystem, kIID_cIYXFileSystem);
        EXPECT_EQ(static_cast<cIYXFileSystem*>(fileSystem), asFileSystem);
        EXPECT_EQ(2u, fileSystem->RefCount());
        cJBAutoRefCount<cIYXString> refused =
            YXCOM_Interface<cIYXSystemService, cIYXString>(fileSystem, kIID_cIYXString);
        EXPECT_EQ(nullptr, static_cast<cIYXString*>(refused));
        cJBAutoRefCount<cIYXString> ofNothing =
            YXCOM_Interface<cIYXSystemService, cIYXString>(static_cast<cIYXSystemService*>(nullptr), 1);
        EXPECT_EQ(nullptr, static_cast<cIYXString*>(ofNothing));
    }
    EXPECT_EQ(1u, fileSystem->RefCount());
    fileSystem->Release();
}

TEST(DirectoryNames, FolderNamesAreAppendedBetweenSeparators)
{
    const struct {
        void (*append)(cIYXString&);
        const char* expected;
    } cases[] = {
        {&QV::AppendLotsDirName, "Hoods/Alpha/Lots/"},
        {&QV::AppendCharactersDirName, "Hoods/Alpha/Characters/"},
        {&QV::AppendThumbnailsDirName, "Hoods/Alpha/Thumbnails/"},
        {&QV::AppendStorytellingDirName, "Hoods/Alpha/Storytelling/"},
    };
    for (const auto& testCase : cases) {
        cJBString path("Hoods/Alpha");
        testCase.append(path);
        EXPECT_STREQ(testCase.expected, path.ToChar());
    }
}
