// The directory layout the application registers: the product data folders
// found from switches, the game ini file and the install records, the
// installed products, the fixed table, and the user data roots. Each test
// lays the folders out in a child process: the installed-product mask is
// kept for the life of the process once worked out.

#include "QVCommon/QVCommon/QVAppFW.h"
#include "QVCommon/QVCommon/QVProducts.h"

#include "QVCommon/QVCommon/tests/QVCommonTestSupport.h"
#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace nQVCommonTest;
using nFrameworkTest::cChildResult;
using nFrameworkTest::RunInChild;
using nFrameworkTest::Trace;

namespace {

constexpr uint32_t kDirFaceInfo = 0x8ded6280;
constexpr uint32_t kDirUserFonts = 0xec4f2a83;
constexpr uint32_t kDirProfiles = 0x136aa4a7;

// Lays the folders out with the switches in a child; check traces what the
// test compares. Answers the trace.
std::vector<std::string> LayOut(std::initializer_list<std::string> switches,
                                const std::function<void(cQVAppFW&, cFrameworkScope&)>& prepare,
                                const std::function<void(cQVAppFW&)>& check)
{
    const std::vector<std::string> arguments(switches);
    const cChildResult result = RunInChild([&] {
        cFrameworkScope scope;
        for (const std::string& argument : arguments) {
            scope.AddSwitch(argument);
        }
        const cJBAutoRefCount<cQVAppFW> application(NewApp());
        scope.FrameWork().SetApplication(application);
        if (prepare) {
            prepare(*application, scope);
        }
        Trace(application->RegisterDirectoryTable() ? "laid out" : "failed");
        check(*application);
        return 0;
    });
    EXPECT_TRUE(result.exited);
    return result.trace;
}

std::string Line(const std::string& name, const std::string& value)
{
    return name + " " + value;
}


} // namespace

TEST(DirectoryLayout, ScratchInstallOfTwoProductsResolvesPerProduct)
{
    // This edition is installed inside the base product's data folder, so
    // both data folders hold its files.
    const std::string base = MakeInstall("base", {"Res", "Packs"});
    const std::string edition = base + "/QVData/Packs/Edition";
    ASSERT_EQ(0, std::system(("mkdir -p " + edition + "/QVData").c_str()));
    const std::vector<std::string> trace = LayOut({"-ep0dir:" + base, "-ep7dir:" + edition}, nullptr,
                                                  [&](cQVAppFW& application) {
        for (const std::string& folder : Folders(application, kQVDirText)) {
            Trace(Line("text", folder));
        }
        Trace(Line("mask", Hex(QVGetInstalledProductMask())));
        Trace(Line("latest", std::to_string(QVLatestProductIndex())));
        Trace(Line("sys 80", Folder(application, kQVDirSys, 0x80)));
        Trace(Line("sys all", Folder(application, kQVDirSys)));
        const std::string inEdition = edition + "/QVData/Res/x.package";
        Trace(Line("product of path", std::to_string(QVProductIndexOfPath(inEdition.c_str()))));
        Trace(Line("product of outside path", std::to_string(QVProductIndexOfPath("/elsewhere/x"))));
        Trace(Line("installed 0 and 7", QVAreProductsInstalled(0x81) ? "yes" : "no"));
        Trace(Line("installed 3", QVIsProductInstalled(3) ? "yes" : "no"));
        Trace(Line("installed nothing asked", QVAreProductsInstalled(0) ? "yes" : "no"));
    });
    const std::vector<std::string> expected = {
        "laid out",
        Line("text", base + "/QVData/Res/Text/"),
        Line("text", edition + "/QVData/Res/Text/"),
        Line("mask", "81"),
        Line("latest", "7"),
        Line("sys 80", edition + "/QVData/Sys/"),
        Line("sys all", base + "/QVData/Sys/"),
        Line("product of path", "7"),
        Line("product of outside path", "-1"),
        Line("installed 0 and 7", "yes"),
        Line("installed 3", "no"),
        Line("installed nothing asked", "yes"),
    };
    EXPECT_EQ(expected, trace);
}

TEST(DirectoryLayout, ProductListSwitchEnablesOnlyListedNumbersInRange)
{
    const std::string base = MakeInstall("base");
    const std::string edition = MakeInstall("edition");
    // 3 has no folder, 40 is out of range and 7 is not listed.
    const std::vector<std::string> trace =
        LayOut({"-ep0dir:" + base, "-ep7dir:" + edition, "-ep:3,40"}, nullptr, [](cQVAppFW&) {
            Trace(Line("mask", Hex(QVGetInstalledProductMask())));
            Trace(Line("latest", std::to_string(QVLatestProductIndex())));
        });
    EXPECT_EQ((std::vector<std::string>{"laid out", "mask 1", "latest 0"}), trace);
}

TEST(DirectoryLayout, ProductWithoutDataFolderStaysUnregistered)
{
    const std::string base = MakeInstall("base");
    const std::string empty = nQmTest::MakeTempFolder("nodata");
    const std::vector<std::string> trace =
        LayOut({"-ep0dir:" + base, "-ep2dir:" + empty}, nullptr, [](cQVAppFW& application) {
            Trace(Line("mask", Hex(QVGetInstalledProductMask())));
            Trace(Line("data 2", Folder(application, kQVDirProductData, 0x4)));
        });
    EXPECT_EQ((std::vector<std::string>{"laid out", "mask 1", "data 2 -"}), trace);
}

TEST(DirectoryLayout, ThisEditionsNonShipFolderIsFoundFirst)
{
    const std::string edition = MakeInstall("edition");
    const std::string nonShip = edition + "/QVDataNonShip";
    ASSERT_EQ(0, std::system(("mkdir " + nonShip).c_str()));
    const std::vector<std::string> trace = LayOut({"-ep7dir:" + edition}, nullptr, [](cQVAppFW& application) {
        for (const std::string& folder : Folders(application, kQVDirProductData, 0x80)) {
            Trace(Line("data", folder));
        }
        Trace(Line("first", Folder(application, kQVDirProductData, 0x80)));
    });
    EXPECT_EQ((std::vector<std::string>{"laid out", Line("data", nonShip + "/"),
                                        Line("data", edition + "/QVData/"), Line("first", nonShip + "/")}),
              trace);
}

// Where each product's install folder comes from, first match winning: the
// switch, the game ini file's "Directories" section, product 0's install
// record, then the installed-pack list (never for this edition).
TEST(DirectoryLayout, InstallFoldersComeFromSwitchIniRecordAndPackList)
{
    static std::string sBase;
    static std::string sPack2;
    static std::string sPack7;
    sBase = MakeInstall("recorded");
    sPack2 = MakeInstall("pack");
    sPack7 = MakeInstall("pack7");
    const std::string iniPack = MakeInstall("ini");
    const std::string switchPack = MakeInstall("switch");
    const std::string ignoredIniPack = MakeInstall("ignored");

    const std::vector<std::string> trace = LayOut(
        {"-ep4dir:" + switchPack},
        [&](cQVAppFW&, cFrameworkScope& scope) {
            WriteFile(scope.AppFolder() + "Mirls2.ini",
                      "[Directories]\nep3dir = " + iniPack + "\nep4dir = " + ignoredIniPack + "\n");
            sQVAppFWLinks& links = QVAppFWLinks();
            links.readAppPaths = [](const char* executable, cJBString& gameRegistry, cJBString& path) {
                if (std::string(executable) != "Strann.exe") {
                    return false;
                }
                gameRegistry = "Software\\Family\\Edition";
                path = sBase.c_str();
                return true;
            };
            links.readInstalledPackPaths = [](const char* key, std::vector<cJBString>& paths) {
                if (std::string(key) != "Software\\Family\\Edition") {
                    return false;
                }
                // Positions 1 to 7 hold products 2 to 8.
                paths = {cJBString(), cJBString(sPack2.c_str()), cJBString(), cJBString(),
                         cJBString(),  cJBString(),             cJBString(sPack7.c_str())};
                return true;
            };
        },
        [](cQVAppFW& application) {
            for (const uint32_t product : {0u, 2u, 3u, 4u, 7u}) {
                Trace(Line(std::to_string(product), Folder(application, kQVDirProductData, 1u << product)));
            }
        });
    const std::vector<std::string> expected = {
        "laid out",
        Line("0", sBase + "/QVData/"),
        Line("2", sPack2 + "/QVData/"),
        Line("3", iniPack + "/QVData/"),
        Line("4", switchPack + "/QVData/"),
        Line("7", "-"),
    };
    EXPECT_EQ(expected, trace);
}

TEST(DirectoryLayout, TableFoldersHangBelowTheDataAndUserRoots)
{
    const std::string base = MakeInstall("base");
    const std::vector<std::string> trace = LayOut({"-ep0dir:" + base}, nullptr, [](cQVAppFW& application) {
        // Both have localized variants in the override map, whose locale
        // folder the pre-init hook registers later.
        Trace(Line("face info", Folder(application, kDirFaceInfo, kQVAllProducts, true)));
        Trace(Line("fonts", Folder(application, kDirUserFonts, kQVAllProducts, true)));
        Trace(Line("fonts before the locale", Folder(application, kDirUserFonts)));
        Trace(Line("downloads", Folder(application, kQVDirDownloads)));
        Trace(Line("ini in the application folder",
                   Folder(application, kQVDirGameIni) == Folder(application, kQVDirApplication) + "Mirls2.ini"
                       ? "yes"
                       : "no"));
        Trace(Line("profiles below user data",
                   Folder(application, kDirProfiles) == Folder(application, kQVDirUserData) + "Neighborhoods/"
                       ? "yes"
                       : "no"));
        Trace(Line("logs below user data",
                   Folder(application, kQVDirLogs) == Folder(application, kQVDirUserData) + "Logs/" ? "yes" : "no"));
    });
    const std::vector<std::string> expected = {
        "laid out",
        Line("face info", base + "/QVData/Res/Catalog/Skins/FaceInfo.package"),
        Line("fonts", base + "/QVData/Res/UI/Fonts/"),
        Line("fonts before the locale", "-"),
        Line("downloads", base + "/QV2Downloads/"),
        Line("ini in the application folder", "yes"),
        Line("profiles below user data", "yes"),
        Line("logs below user data", "yes"),
    };
    EXPECT_EQ(expected, trace);
}

TEST(DirectoryLayout, DownloadsAndLogsFoldersFollowTheirSwitches)
{
    const std::string base = MakeInstall("base");
    const std::string downloads = nQmTest::MakeTempFolder("downloads");
    const std::string logs = nQmTest::MakeTempFolder("logs");
    const std::vector<std::string> trace = LayOut(
        {"-ep0dir:" + base, "-QV2DownloadsDir:" + downloads, "-logDir:" + logs}, nullptr, [](cQVAppFW& application) {
            Trace(Line("downloads", Folder(application, kQVDirDownloads)));
            Trace(Line("logs", Folder(application, kQVDirLogs)));
        });
    EXPECT_EQ((std::vector<std::string>{"laid out", Line("downloads", downloads + "/"), Line("logs", logs + "/")}),
              trace);
}

TEST(DirectoryLayout, UserRootsAreMadeBelowTheDocumentsFolders)
{
    const std::string base = MakeInstall("base");
    const std::vector<std::string> trace = LayOut(
        {"-ep0dir:" + base},
        [](cQVAppFW&, cFrameworkScope&) {
            QVAppFWLinks().getEditionDisplayName = [](cJBString& name) { name = "Edition Two"; };
        },
        [](cQVAppFW& application) {
            const std::string user = Folder(application, kQVDirUserData);
            const std::string shared = Folder(application, kQVDirSharedData);
            Trace(Line("user", user));
            Trace(Line("shared", shared));
            Trace(Line("user made", FolderExists(user) ? "yes" : "no"));
            Trace(Line("shared made", FolderExists(shared) ? "yes" : "no"));
            Trace(Line("logs made", FolderExists(Folder(application, kQVDirLogs)) ? "yes" : "no"));
            Trace(Line("user data path", QVIsUserDataPath((user + "Neighborhoods/N001").c_str()) ? "yes" : "no"));
            Trace(Line("data path", QVIsUserDataPath((Folder(application, kQVDirRes) + "x").c_str()) ? "yes" : "no"));
        });
    const std::string sandbox = nQmTest::SandboxFolder();
    const std::vector<std::string> expected = {
        "laid out",
        Line("user", sandbox + "/home/.local/share/Korvane/Edition Two/"),
        Line("shared", sandbox + "/home/.cache/Korvane/Edition Two/"),
        "user made yes",
        "shared made yes",
        "logs made yes",
        "user data path yes",
        "data path no",
    };
    EXPECT_EQ(expected, trace);
}

TEST(DirectoryLayout, UserDataSwitchNamingTheShippedTemplateIsRefused)
{
    const std::string base = MakeInstall("base", {"Res", "Res/UserData"});
    const std::string ownData = nQmTest::MakeTempFolder("own");
    const struct {
        std::string folder;
        std::string expected;
    } cases[] = {
        {ownData, ownData + "/"},
        {base + "/QVData/Res/UserData", nQmTest::SandboxFolder() + "/home/.local/share/Korvane/Quillmoor/"},
    };
    for (const auto& entry : cases) {
        const std::vector<std::string> trace =
            LayOut({"-ep0dir:" + base, "-activeUserDataDir:" + entry.folder, "-activeAllUsersDataDir:" + ownData},
                   nullptr, [](cQVAppFW& application) {
                       Trace(Line("user", Folder(application, kQVDirUserData)));
                       Trace(Line("shared", Folder(application, kQVDirSharedData)));
                   });
        EXPECT_EQ((std::vector<std::string>{"laid out", Line("user", entry.expected), Line("shared", ownData + "/")}),
                  trace)
            << entry.folder;
    }
}

TEST(DirectoryLayout, ProfileStateIsTheLastStateValueReadAsHex)
{
    const std::string base = MakeInstall("base");
    const std::string user = nQmTest::MakeTempFolder("user");
    ASSERT_EQ(0, std::system(("mkdir " + user + "/Neighborhoods").c_str()));
    WriteFile(user + "/Neighborhoods/Profiles.ini", "[Profiles]\nPlayer = 0x1\n[State]\nFirst = 0x10\nLastSaved = 2A\n");
    const std::vector<std::string> trace =
        LayOut({"-ep0dir:" + base, "-activeUserDataDir:" + user}, nullptr, [](cQVAppFW& application) {
            Trace(Line("state", Hex(application.GetProfileState())));
            Trace(Line("user data flag", std::to_string(application.GetUserDataFlag())));
        });
    EXPECT_EQ((std::vector<std::string>{"laid out", "state 2a", "user data flag 0"}), trace);
}

TEST(DirectoryLayout, TemplateDevelopmentSwitchesMoveNeighborhoodsToTheOverrideMap)
{
    // The neighbourhoods of the override map belong to this edition alone.
    const std::string edition = MakeInstall("edition");
    const std::string user = nQmTest::MakeTempFolder("user");
    const std::string resources = edition + "/QVData/Res/";
    const struct {
        const char* flag;
        std::string neighborhoods;
    } cases[] = {
        {"-templatedev", resources + "NeighborhoodTemplate/"},
        {"-nhdev", resources + "UserData/Neighborhoods/"},
    };
    for (const auto& entry : cases) {
        const std::vector<std::string> trace =
            LayOut({"-ep7dir:" + edition, "-activeUserDataDir:" + user, entry.flag}, nullptr, [](cQVAppFW& application) {
                Trace(Line("this edition", Folder(application, kQVDirNeighborhoods, 0x80)));
                Trace(Line("base product", Folder(application, kQVDirNeighborhoods, 0x1)));
                Trace(Line("primary", application.HasDirectory(kQVDirNeighborhoods) ? "yes" : "no"));
                Trace(Line("templates", Folder(application, kQVDirNeighborhoodTemplates)));
                Trace(Line("template lot catalog", Folder(application, kQVDirTemplateLotCatalog)));
                Trace(Line("lot catalog", Folder(application, kQVDirLotCatalog)));
            });
        const std::vector<std::string> expected = {
            "laid out",
            Line("this edition", entry.neighborhoods),
            "base product -",
            "primary no",
            "templates -",
            "template lot catalog -",
            Line("lot catalog", resources + "UserData/LotCatalog/"),
        };
        EXPECT_EQ(expected, trace) << entry.flag;
    }
}

TEST(DirectoryLayout, FailingProductFolderHookEndsTheLayout)
{
    class cRefusingApp : public cQVAppFW {
    public:
        using cQVAppFW::cQVAppFW;
        bool RegisterProductFolders() override { return false; }
    };
    const cChildResult result = RunInChild([] {
        cFrameworkScope scope;
        const cJBAutoRefCount<cJBCmdLine> commandLine(new cJBCmdLine("quillmoor"));
        cRefusingApp application(kServiceID_cQVAppFW, "Quillmoor", *commandLine);
        Trace(application.RegisterDirectoryTable() ? "laid out" : "failed");
        Trace(Line("user data", Folder(application, kQVDirUserData)));
        return 0;
    });
    EXPECT_EQ((std::vector<std::string>{"failed", "user data -"}), result.trace);
}

// A fresh account may have no documents folder yet: it is made, so that the
// player's data does not land in the shared folder.
TEST(DirectoryLayout, MissingDocumentsFolderIsMadeForTheUsersData)
{
    const std::string base = MakeInstall("base");
    const std::string freshData = nQmTest::MakeTempFolder("account") + "/share";
    const std::vector<std::string> trace = LayOut(
        {"-ep0dir:" + base},
        [&](cQVAppFW&, cFrameworkScope&) { setenv("XDG_DATA_HOME", freshData.c_str(), 1); },
        [](cQVAppFW& application) {
            const std::string user = Folder(application, kQVDirUserData);
            Trace(Line("user", user));
            Trace(Line("user made", FolderExists(user) ? "yes" : "no"));
        });
    EXPECT_EQ((std::vector<std::string>{"laid out", Line("user", freshData + "/Korvane/Quillmoor/"), "user made yes"}),
              trace);
}
