// The application properties: the global defaults, the user's saved options
// and the localized overrides merged into the property manager, and the
// user's options written back.

#include "QVCommon/QVCommon/QVAppProperties.h"

#include "QVCommon/QVCommon/QVAppFW.h"
#include "QVCommon/QVCommon/tests/QVCommonTestSupport.h"
#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Dranny/PropertySets/YXPropertyManager.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"
#include "YXFrame/Dranny/PropertySets/YXXmlParser.h"
#include "YXFrame/Dranny/PropertySets/YXXmlWriter.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

using namespace nQVCommonTest;
using nFrameworkTest::cChildResult;
using nFrameworkTest::RunInChild;
using nFrameworkTest::Trace;

namespace {

// Runs the command; a failure shows in the trace.
void PropertiesShell(const std::string& command)
{
    if (std::system(command.c_str()) != 0) {
        Trace("failed: " + command);
    }
}

constexpr uint32_t kDirDataConfig = 0xcc9f7591;
constexpr uint32_t kDirUserConfig = 0xade2e3ba;

// A property file of unsigned values in the serializer's XML form.
std::string PropertyFile(std::initializer_list<std::pair<const char*, uint32_t>> values)
{
    std::string text = "<?xml version=\"1.0\"?><cYXPropertySetString>";
    for (const auto& value : values) {
        text += std::string("<AnyUint32 key=\"") + value.first + "\" type=\"0xeb61e4f7\">" +
                std::to_string(value.second) + "</AnyUint32>";
    }
    return text + "</cYXPropertySetString>";
}

struct sPropertiesWorld {
    std::string dataConfig;
    std::string userConfig;
    cYXPropertyManager* manager = nullptr;
};

// Lays out an install with its data Config folder and a user folder, adds a
// property manager and runs body in a child. Answers the trace.
std::vector<std::string> WithProperties(std::initializer_list<std::string> switches,
                                        const std::function<void(sPropertiesWorld&)>& body)
{
    const std::string base = MakeInstall("base", {"Res", "Res/Config"});
    const std::string user = nQmTest::MakeTempFolder("user");
    std::vector<std::string> arguments = {"-ep0dir:" + base, "-activeUserDataDir:" + user};
    arguments.insert(arguments.end(), switches.begin(), switches.end());
    const cChildResult result = RunInChild([&] {
        cFrameworkScope scope;
        YXRootCOMDirector()->AddDirector(YXExpatCOMDirector());
        YXRootCOMDirector()->AddDirector(YXXmlUtilsCOMDirector());
        for (const std::string& argument : arguments) {
            scope.AddSwitch(argument);
        }
        const cJBAutoRefCount<cQVAppFW> application(NewApp());
        scope.FrameWork().SetApplication(application);
        application->RegisterDirectoryTable();
        sPropertiesWorld world;
        world.manager = new cYXPropertyManager();
        scope.Add(world.manager);
        world.dataConfig = Folder(*application, kDirDataConfig);
        world.userConfig = Folder(*application, kDirUserConfig);
        if (std::system(("mkdir -p " + world.userConfig).c_str()) != 0) {
            return 1;
        }
        WriteFile(world.dataConfig + "savedProps.txt", "# user options\n  a  \n\n");
        WriteFile(world.dataConfig + "userSavedProps.txt", "c\n");
        body(world);
        return 0;
    });
    EXPECT_TRUE(result.exited);
    return result.trace;
}

void TraceValues(cIYXPropertySetString& set, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        AnyUint32 value;
        Trace(std::string(name) + (set.GetProperty(ibasic_string(name), value)
                                       ? " " + std::to_string(value.mValue)
                                       : " absent"));
    }
}

} // namespace

TEST(AppProperties, SavedOptionsOfTheSameRevisionOverrideTheDefaultsAndFilteredNamesStayOut)
{
    const struct {
        uint32_t userRevision;
        const char* cardConfig;
        std::vector<std::string> expected;
    } cases[] = {
        {3, nullptr, {"a 5", "b 2", "c 9", "nhoodWaterReflection absent", "reflectionWithExtraViewer absent"}},
        {4, nullptr, {"a 1", "b 2", "c absent", "nhoodWaterReflection absent", "reflectionWithExtraViewer absent"}},
        {3, "-cardConfig", {"a 1", "b 2", "c absent", "nhoodWaterReflection absent",
                            "reflectionWithExtraViewer absent"}},
    };
    for (const auto& entry : cases) {
        const std::vector<std::string> trace = WithProperties(
            entry.cardConfig ? std::initializer_list<std::string>{entry.cardConfig}
                             : std::initializer_list<std::string>{},
            [&](sPropertiesWorld& world) {
                WriteFile(world.dataConfig + "globalProps.xml",
                          PropertyFile({{"propertyRevision", 3}, {"a", 1}, {"b", 2}, {"nhoodWaterReflection", 1},
                                        {"reflectionWithExtraViewer", 1}}));
                WriteFile(world.userConfig + "userProps.xml",
                          PropertyFile({{"propertyRevision", entry.userRevision}, {"a", 5}, {"b", 6}, {"c", 9},
                                        {"reflectionWithExtraViewer", 1}}));
                cQVAppProperties properties(true);
                properties.SetPaths();
                properties.Load(true);
                TraceValues(*world.manager,
                            {"a", "b", "c", "nhoodWaterReflection", "reflectionWithExtraViewer"});
            });
        EXPECT_EQ(entry.expected, trace) << entry.userRevision << (entry.cardConfig ? " card" : "");
    }
}

TEST(AppProperties, SaveWritesOnlyTheUserOptionsSafelyAndNotWithCardConfig)
{
    const std::vector<std::string> trace = WithProperties({}, [](sPropertiesWorld& world) {
        world.manager->SetProperty(ibasic_string("a"), AnyUint32(7));
        world.manager->SetProperty(ibasic_string("b"), AnyUint32(8));
        cQVAppProperties properties(true);
        properties.SetPaths();
        Trace(properties.Save() ? "saved" : "not saved");
        cYXPropertySetString written;
        written.AddRef();
        Trace(cQVAppProperties::ReadPropertyFile(cJBString((world.userConfig + "userProps.xml").c_str()), written)
                  ? "read back"
                  : "unreadable");
        TraceValues(written, {"a", "b"});

        // A folder that takes no new file: the write fails and the old file stays.
        const std::string before = ReadFile(world.userConfig + "userProps.xml");
        world.manager->SetProperty(ibasic_string("a"), AnyUint32(70));
        PropertiesShell("chmod a-w " + world.userConfig);
        const bool saved = properties.Save();
        PropertiesShell("chmod u+w " + world.userConfig);
        if (getuid() != 0) {
            Trace(saved ? "saved" : "not saved");
            Trace(ReadFile(world.userConfig + "userProps.xml") == before ? "old file" : "changed");
        }
    });
    std::vector<std::string> expected = {"saved", "read back", "a 7", "b absent"};
    if (getuid() != 0) {
        expected.insert(expected.end(), {"not saved", "old file"});
    }
    EXPECT_EQ(expected, trace);

    const std::vector<std::string> card = WithProperties({"-cardConfig"}, [](sPropertiesWorld& world) {
        world.manager->SetProperty(ibasic_string("a"), AnyUint32(7));
        cQVAppProperties properties(true);
        properties.SetPaths();
        properties.Load(true);
        properties.Save();
        Trace(ReadFile(world.userConfig + "userProps.xml").empty() ? "nothing written" : "written");
    });
    EXPECT_EQ(std::vector<std::string>{"nothing written"}, card);
}

TEST(AppProperties, LocalizedGlobalsMergeUnfilteredWithoutTheirRevisionAndPropertyListsReadBareNamesFromConfig)
{
    const std::string elsewhere = nQmTest::MakeTempFolder("props") + "/extra.xml";
    WriteFile(elsewhere, PropertyFile({{"e", 4}}));
    const std::vector<std::string> trace =
        WithProperties({"-propertyList:listed.xml;;" + elsewhere}, [](sPropertiesWorld& world) {
            WriteFile(world.dataConfig + "listed.xml", PropertyFile({{"d", 3}, {"nhoodWaterReflection", 1}}));
            WriteFile(world.dataConfig + "globalProps.xml", PropertyFile({{"a", 1}}));
            cQVAppProperties properties(true);
            properties.SetPaths();
            properties.Load(true);
            TraceValues(*world.manager, {"a", "d", "e", "nhoodWaterReflection"});

            world.manager->SetProperty(ibasic_string("propertyRevision"), AnyUint32(3));
            const std::string locale = nQmTest::MakeTempFolder("locale") + "/";
            PropertiesShell("mkdir -p " + locale + "Config");
            WriteFile(locale + "Config/globalProps.xml",
                      PropertyFile({{"propertyRevision", 9}, {"nhoodWaterReflection", 1}}));
            QVRegisterDirectory(0x6cd89f8d, 0, locale.c_str(), false, kQVAllProducts);
            properties.SetPaths();
            properties.LoadLocalizedGlobals();
            TraceValues(*world.manager, {"propertyRevision", "nhoodWaterReflection"});
        });
    EXPECT_EQ((std::vector<std::string>{"a absent", "d 3", "e 4", "nhoodWaterReflection absent",
                                        "propertyRevision 3", "nhoodWaterReflection 1"}),
              trace);
}
