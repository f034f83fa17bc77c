#include "QVCommon/QVCommon/tests/QVCommonTestSupport.h"

#include "YXFrame/Dranny/Framework/YXFileSystem.h"
#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"
#include "testsupport/QmTestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace nQVCommonTest {

using nFrameworkTest::Trace;

std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

cFrameworkScope::cFrameworkScope(std::initializer_list<std::string> switches)
{
    QVAppFWLinks() = sQVAppFWLinks();
    YXSetFrameWork(&mFrameWork);
    mFrameWork.GetCOM()->Init();
    for (const std::string& argument : switches) {
        AddSwitch(argument);
    }
    // Scopes are made in child processes too, whose folder counters the
    // parent never sees: the process id keeps their names apart.
    mAppFolder = nQmTest::MakeTempFolder("app" + std::to_string(getpid()) + "-") + "/";
    auto* const fileSystem = new cYXFileSystem();
    fileSystem->SetAppDirectory(cJBString(mAppFolder.c_str()));
    Add(fileSystem);
}

cFrameworkScope::~cFrameworkScope()
{
    mFrameWork.GetCOM()->Shutdown();
    YXSetFrameWork(nullptr);
    QVAppFWLinks() = sQVAppFWLinks();
}

void cFrameworkScope::AddSwitch(const std::string& argument)
{
    cIYXCmdLine* const commandLine = mFrameWork.CommandLine();
    commandLine->InsertArg(cJBString(argument.c_str()), static_cast<int32_t>(commandLine->GetArgCount()));
}

void cFrameworkScope::Add(cIYXSystemService* service)
{
    service->AddRef();
    mFrameWork.AddSystemService(service);
    service->Release();
}

std::string MakeInstall(const std::string& hint, std::initializer_list<std::string> dataFolders)
{
    const std::string install = nQmTest::MakeTempFolder(hint);
    mkdir((install + "/QVData").c_str(), 0700);
    for (const std::string& folder : dataFolders) {
        mkdir((install + "/QVData/" + folder).c_str(), 0700);
    }
    return install;
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool FolderExists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

cQVAppFW* NewApp(std::initializer_list<std::string> switches, nPlatform::Clock* clock)
{
    std::string text = "quillmoor";
    for (const std::string& argument : switches) {
        text += " " + argument;
    }
    const cJBAutoRefCount<cJBCmdLine> commandLine(new cJBCmdLine(text.c_str()));
    return new cQVAppFW(kServiceID_cQVAppFW, "Quillmoor", *commandLine, clock);
}

std::string Folder(cIQVAppCommon& registry, uint32_t id, uint32_t mask, bool primaryOnly)
{
    cJBString folder;
    return registry.GetDirectory(id, folder, true, primaryOnly, mask) ? folder.ToChar() : "-";
}

std::vector<std::string> Folders(cIQVAppCommon& registry, uint32_t id, uint32_t mask)
{
    std::vector<cJBString> found;
    registry.GetDirectoryList(id, found, true, false, mask);
    std::vector<std::string> folders;
    for (const cJBString& folder : found) {
        folders.push_back(folder.ToChar());
    }
    return folders;
}

// ---- Doubles -------------------------------------------------------------------------------------------

int32_t cTestSimulator::FrameUpdate()
{
    Trace("simulator.FrameUpdate");
    return 1;
}

void cTestSimulator::Pause(bool notify)
{
    Trace(std::string("simulator.Pause ") + (notify ? "1" : "0"));
    mPaused = true;
}

bool cTestGameStateController::Init()
{
    Trace("controller.Init");
    return true;
}

bool cTestGameStateController::Shutdown()
{
    Trace("controller.Shutdown");
    return true;
}

cTestToolbar::cTestToolbar() : cJBUnknownT(kServiceID_cQVMainToolbar, 0), mToolHandler(new cTestToolHandler) {}

void cTestToolbar::SetPaused(bool paused, bool playSound)
{
    Trace(std::string("toolbar.SetPaused ") + (paused ? "1" : "0") + (playSound ? " 1" : " 0"));
}

cTestSceneSystem::cTestSceneSystem() : cJBUnknownT(nQVSG::kServiceID_cQVSGSystem, -1000000) {}

void cTestSceneSystem::Update()
{
    Trace("scene.Update");
}

cTestCanvas::cTestCanvas() : cJBUnknownT(nYXGraphic4::kServiceID_cCanvasW32, 1500002) {}

void cTestCanvas::Invalidate()
{
    Trace("canvas.Invalidate");
}

} // namespace nQVCommonTest
