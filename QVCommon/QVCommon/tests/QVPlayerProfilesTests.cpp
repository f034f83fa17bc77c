// The player profiles: the list read from and written to "Profiles.ini",
// the current profile, and the clean-up of the folders of profiles that are
// gone. Each test runs in a child with a fresh user data folder.

#include "QVCommon/QVCommon/QVPlayerProfiles.h"

#include "QVCommon/QVCommon/QVAppFW.h"
#include "QVCommon/QVCommon/tests/QVCommonTestSupport.h"
#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

using namespace nQVCommonTest;
using nFrameworkTest::cChildResult;
using nFrameworkTest::RunInChild;
using nFrameworkTest::Trace;

namespace {

// Runs the command; a failure shows in the trace.
void ProfilesShell(const std::string& command)
{
    if (std::system(command.c_str()) != 0) {
        Trace("failed: " + command);
    }
}

// Runs body with the directory table of a fresh user data folder laid out;
// profiles is that folder's "Neighborhoods/". Answers the trace.
std::vector<std::string> WithProfilesFolder(const std::string& profiles, const std::string& user,
                                            const std::function<void()>& body)
{
    const cChildResult result = RunInChild([&] {
        cFrameworkScope scope({"-activeUserDataDir:" + user});
        const cJBAutoRefCount<cQVAppFW> application(NewApp());
        scope.FrameWork().SetApplication(application);
        application->RegisterDirectoryTable();
        if (std::system(("mkdir -p " + profiles).c_str()) != 0) {
            return 1;
        }
        body();
        return 0;
    });
    EXPECT_TRUE(result.exited);
    return result.trace;
}

std::string ProfileFolderText(uint32_t id)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", id);
    return text;
}

void TraceFolders(const std::string& profiles, std::initializer_list<std::string> names)
{
    for (const std::string& name : names) {
        Trace(name + (FolderExists(profiles + name) ? " stays" : " gone"));
    }
}

} // namespace

TEST(PlayerProfiles, WithoutTheListNoFolderIsTouchedAndNothingIsLoaded)
{
    const std::string user = nQmTest::MakeTempFolder("user");
    const std::string profiles = user + "/Neighborhoods/";
    const std::vector<std::string> trace = WithProfilesFolder(profiles, user, [&] {
        ProfilesShell("mkdir -p " + profiles + "0000ABCD " + profiles + "N001");
        const cJBAutoRefCount<cQVPlayerProfileManager> manager(new cQVPlayerProfileManager());
        Trace(manager->Init() ? "init" : "init failed");
        Trace(manager->IsLoaded() ? "loaded" : "not loaded");
        TraceFolders(profiles, {"0000ABCD", "N001"});
    });
    EXPECT_EQ((std::vector<std::string>{"init", "not loaded", "0000ABCD stays", "N001 stays"}), trace);
}

TEST(PlayerProfiles, SaveCreatesTheListAndADeletedProfilesFolderGoesAtTheNextStart)
{
    const std::string user = nQmTest::MakeTempFolder("user");
    const std::string profiles = user + "/Neighborhoods/";
    std::string annFolder;
    const std::vector<std::string> trace = WithProfilesFolder(profiles, user, [&] {
        ProfilesShell("mkdir -p " + profiles + "0000ABCD " + profiles + "N001");
        const cJBAutoRefCount<cQVPlayerProfileManager> manager(new cQVPlayerProfileManager());
        manager->Init();
        Trace("add " + std::to_string(manager->AddProfile(cJBString("Ann"))));
        Trace("add again " + std::to_string(manager->AddProfile(cJBString("ANN"))));
        Trace("count " + std::to_string(manager->GetProfileCount()));
        const uint32_t id = manager->SelectProfileByName(cJBString("ann")) == kQVProfileOK
                                ? manager->GetCurrentProfileId()
                                : 0;
        const std::string folder = ProfileFolderText(id);
        ProfilesShell("mkdir -p " + profiles + folder);
        Trace(manager->Save() ? "saved" : "not saved");
        Trace(ReadFile(profiles + "Profiles.ini") ==
                      "[Profiles]\r\nAnn = 0x" + folder + "\r\n[State]\r\nLastSaved = 0x" + folder + "\r\n"
                  ? "file as expected"
                  : "file: " + ReadFile(profiles + "Profiles.ini"));

        // A fresh start keeps the folder of the known profile.
        const cJBAutoRefCount<cQVPlayerProfileManager> second(new cQVPlayerProfileManager());
        second->Init();
        Trace("current " + std::string(second->GetCurrentProfileName().ToChar()));
        Trace(FolderExists(profiles + folder) ? "ann's folder stays" : "ann's folder gone");

        Trace("delete " + std::to_string(second->DeleteProfile(cJBString("ANN"))));
        Trace("delete again " + std::to_string(second->DeleteProfile(cJBString("Ann"))));
        Trace(FolderExists(profiles + folder) ? "folder kept until the next start" : "folder gone at once");
        second->SetCurrentProfile(0);
        second->Save();

        const cJBAutoRefCount<cQVPlayerProfileManager> third(new cQVPlayerProfileManager());
        third->Init();
        Trace(FolderExists(profiles + folder) ? "ann's folder stays" : "ann's folder gone");
        TraceFolders(profiles, {"0000ABCD", "N001"});
    });
    EXPECT_EQ((std::vector<std::string>{"add 0", "add again 1", "count 1", "saved", "file as expected",
                                        "current Ann", "ann's folder stays", "delete 0", "delete again 3",
                                        "folder kept until the next start", "ann's folder gone", "0000ABCD gone",
                                        "N001 stays"}),
              trace);
}

TEST(PlayerProfiles, LoadReadsHexValuesLocalizesTheDefaultNameAndKeepsLowerCaseFolders)
{
    const std::string user = nQmTest::MakeTempFolder("user");
    const std::string profiles = user + "/Neighborhoods/";
    const std::vector<std::string> trace = WithProfilesFolder(profiles, user, [&] {
        WriteFile(profiles + "Profiles.ini",
                  "[Profiles]\nBob = 0x00AB12CD\ndefault player = 0x00000042\n[State]\nLastSaved = 00ab12cd\n");
        ProfilesShell("mkdir -p " + profiles + "00ab12cd " + profiles + "12345678");
        QVAppFWLinks().loadLocalizedText = [](uint32_t table, uint32_t index, uint32_t group, cJBString& text) {
            if (table != 220 || index != 10 || group != 0x7f3a262a) {
                return false;
            }
            text = cJBString("Joueur");
            return true;
        };
        const cJBAutoRefCount<cQVPlayerProfileManager> manager(new cQVPlayerProfileManager());
        manager->Init();
        for (const cJBString& name : manager->GetProfileNames()) {
            Trace("name " + std::string(name.ToChar()));
        }
        Trace("current " + ProfileFolderText(manager->GetCurrentProfileId()) + " " +
              manager->GetCurrentProfileName().ToChar());
        manager->SetCurrentProfile(0x77);
        Trace("unknown " + std::string(manager->GetCurrentProfileName().ToChar()) + ", previous " +
              ProfileFolderText(manager->GetPreviousProfileId()));
        Trace("select missing " + std::to_string(manager->SelectProfileByName(cJBString("Nobody"))));
        TraceFolders(profiles, {"00ab12cd", "12345678"});
    });
    EXPECT_EQ((std::vector<std::string>{"name Bob", "name Joueur", "current 00AB12CD Bob",
                                        "unknown No Name, previous 00AB12CD", "select missing 3",
                                        "00ab12cd stays", "12345678 gone"}),
              trace);
}

TEST(PlayerProfiles, SaveReportsAFailedWriteAndKeepsTheOldFile)
{
    const std::string user = nQmTest::MakeTempFolder("user");
    const std::string profiles = user + "/Neighborhoods/";
    const std::vector<std::string> trace = WithProfilesFolder(profiles, user, [&] {
        WriteFile(profiles + "Profiles.ini", "[Profiles]\nBob = 0x00000001\n");
        const cJBAutoRefCount<cQVPlayerProfileManager> manager(new cQVPlayerProfileManager());
        manager->Init();
        manager->AppendProfileName(cJBString("Cy"));
        manager->AppendProfileId(2);
        // A folder that can't take new files makes the write fail.
        ProfilesShell("chmod a-w " + profiles);
        Trace(manager->Save() ? "saved" : "not saved");
        ProfilesShell("chmod u+w " + profiles);
        Trace(ReadFile(profiles + "Profiles.ini") == "[Profiles]\nBob = 0x00000001\n" ? "old file" : "changed");
    });
    // Under a user that ignores permissions the write goes through.
    if (getuid() == 0) {
        return;
    }
    EXPECT_EQ((std::vector<std::string>{"not saved", "old file"}), trace);
}

TEST(PlayerProfiles, SelectingAProfilePostsTheReturnToStartWithWhetherItsFolderExists)
{
    // Traces data 1 of each return-to-start message it gets.
    class cReturnToStartRecorder : public cJBUnknownT<cJBCountMT, cIYXMessageTarget2> {
    public:
        bool DoMessage(cIYXMessage2* message) override
        {
            void* answer = nullptr;
            if (!message->QueryInterface(kIID_cIYXMessage2Standard, &answer)) {
                return false;
            }
            const cJBAutoRefCount<cIYXMessage2Standard> standard(static_cast<cIYXMessage2Standard*>(answer));
            standard->Release();
            Trace("return to start " + Hex(standard->GetData1()));
            return true;
        }
    };

    const std::string user = nQmTest::MakeTempFolder("user");
    const std::string profiles = user + "/Neighborhoods/";
    const std::vector<std::string> trace = WithProfilesFolder(profiles, user, [&] {
        cYXMessageServer2* const server = new cYXMessageServer2();
        server->AddRef();
        YXFrameWork()->AddSystemService(server);
        const cJBAutoRefCount<cReturnToStartRecorder> recorder(new cReturnToStartRecorder());
        server->AddNotification(recorder, kQVMsgReturnToStart);

        const cJBAutoRefCount<cQVPlayerProfileManager> manager(new cQVPlayerProfileManager());
        manager->Init();
        manager->AddProfile(cJBString("Ann"));
        manager->SelectProfileByName(cJBString("Ann"));
        const uint32_t ann = manager->GetCurrentProfileId();
        ProfilesShell("mkdir -p " + profiles + ProfileFolderText(ann));
        Trace("before delivery");
        server->ProcessPostedMessages();
        manager->SelectProfile(ann);
        manager->SelectProfile(ann + 1);
        server->ProcessPostedMessages();
        server->RemoveNotification(recorder, kQVMsgReturnToStart);
        server->Release();
    });
    EXPECT_EQ((std::vector<std::string>{"before delivery", "return to start " + Hex(kQVProfileFolderMissing),
                                        "return to start " + Hex(kQVProfileFolderExists),
                                        "return to start " + Hex(kQVProfileFolderMissing)}),
              trace);
}
