#pragma once

// What the game application's tests share: a framework that is the
// process's framework while a test runs, scratch installs of the game's
// data folders, the links put back to their plain answers, and doubles of
// the game services the application ticks, which trace their calls.

#include "QVCommon/QVCommon/QVAppFW.h"
#include "QVCommon/QVCommon/QVAppFWLinks.h"
#include "QVCommon/QVCommon/QVGameServices.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "platform/PlatformClock.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace nQVCommonTest {

// Classes of the game the tests bind doubles to.
constexpr uint32_t kCLSID_cQVGameStateController = 0x0bea1c24;
constexpr uint32_t kCLSID_cQVPlayerProfileManager = 0x136962d6;

// Lower-case hexadecimal, without a prefix.
std::string Hex(uint32_t value);

// A framework that is the process's framework, with its class registry
// started, the command line given and the file system service added (its
// application folder a fresh one). Leaves the framework and the links as
// they were.
class cFrameworkScope {
public:
    explicit cFrameworkScope(std::initializer_list<std::string> switches = {});
    ~cFrameworkScope();

    void AddSwitch(const std::string& argument);
    // Adds the service; the framework holds it.
    void Add(cIYXSystemService* service);
    const std::string& AppFolder() const { return mAppFolder; }
    cYXFramework& FrameWork() { return mFrameWork; }

private:
    cYXFramework mFrameWork;
    std::string mAppFolder;
};

// A product's install folder with its "QVData/" folder and the given
// folders below that; answers the install folder.
std::string MakeInstall(const std::string& hint, std::initializer_list<std::string> dataFolders = {});
void WriteFile(const std::string& path, const std::string& text);
std::string ReadFile(const std::string& path);
bool FolderExists(const std::string& path);

// The application with the standard service id and name.
cQVAppFW* NewApp(std::initializer_list<std::string> switches = {}, nPlatform::Clock* clock = nullptr);

// The directory's folder, or "-" when it does not resolve.
std::string Folder(cIQVAppCommon& registry, uint32_t id, uint32_t mask = kQVAllProducts, bool primaryOnly = false);
std::vector<std::string> Folders(cIQVAppCommon& registry, uint32_t id, uint32_t mask = kQVAllProducts);

// A clock that moves only when told, and counts the sleeps on it.
class cStepClock : public nPlatform::Clock {
public:
    uint64_t Microseconds() override { return mNow; }
    void SleepMicroseconds(uint64_t microseconds) override
    {
        mSleeps.push_back(microseconds);
        mNow += microseconds;
    }
    void AdvanceSeconds(uint64_t seconds) { mNow += seconds * 1000000u; }

    uint64_t mNow = 0;
    std::vector<uint64_t> mSleeps;
};

// ---- Doubles of the game's services; each traces "<name>.<operation>" --------------------------

// A profile manager that holds nothing; doubles override what they trace.
class cNullProfileManager : public cJBUnknownT<cJBCountMT, cIQVPlayerProfileManager> {
public:
    bool Init() override { return true; }
    bool Shutdown() override { return true; }
    uint32_t SelectProfileByName(const cJBString&) override { return kQVProfileNotFound; }
    uint32_t SelectProfile(uint32_t) override { return kQVProfileOK; }
    uint32_t AddProfile(const cJBString&) override { return kQVProfileOK; }
    uint32_t DeleteProfile(const cJBString&) override { return kQVProfileNotFound; }
    uint32_t GetProfileCount() override { return 0; }
    void Load() override {}
    bool Save() override { return true; }
    const std::vector<cJBString>& GetProfileNames() override { return mNames; }
    uint32_t GetCurrentProfileId() override { return 0; }
    void SetCurrentProfile(uint32_t) override {}
    uint32_t GetPreviousProfileId() override { return 0; }
    const cJBString& GetCurrentProfileName() override { return mName; }
    void AppendProfileId(uint32_t) override {}
    void AppendProfileName(const cJBString&) override {}
    bool HasProfileName(const cJBString&) override { return false; }

private:
    std::vector<cJBString> mNames;
    cJBString mName;
};

class cTestSimulator : public cJBUnknownT<cJBCountMT, cIQVSimulator> {
public:
    int32_t FrameUpdate() override;
    void Pause(bool notify) override;
    bool IsPaused() override { return mPaused; }
    int16_t GetGlobal(int16_t) override { return 0; }
    void SetGlobal(int16_t, int16_t) override {}
    bool IsRunningBehavior() override { return false; }
    void SetRunningBehavior(bool) override {}
    uint16_t NextLinkID() override { return 1; }

    bool mPaused = false;
};

class cTestGameStateController : public cJBUnknownT<cJBCountMT, cIQVGameStateController> {
public:
    bool Init() override;
    bool Shutdown() override;
    uint32_t GetState() override { return mState; }

    uint32_t mState = kGameStateInitial;
};

class cTestToolHandler : public cJBUnknownT<cJBCountMT, cIQVUserToolHandler> {
public:
    bool Update() override { return mHadInput; }

    bool mHadInput = false;
};

class cTestToolbar : public cJBUnknownT<cJBCountOf<cJBSystemService>, cIQVMainToolbar> {
public:
    cTestToolbar();

    void SetPaused(bool paused, bool playSound) override;
    cIQVUserToolHandler* GetUserToolHandler() override { return mToolHandler; }

    cJBAutoRefCount<cTestToolHandler> mToolHandler;
};

class cTestSceneSystem : public cJBUnknownT<cJBCountOf<cJBSystemService>, nQVSG::cIQVSGSystem> {
public:
    cTestSceneSystem();

    void Update() override;
    bool IsHeld() override { return mHeld; }

    bool mHeld = false;
};

// Answers its options and records repaints; every other call does nothing.
class cTestCanvas : public cJBUnknownT<cJBCountOf<cJBSystemService>, nYXGraphic4::cICanvas> {
public:
    cTestCanvas();

    uint32_t GetOptions() override { return mOptions; }
    void Invalidate() override;

    void HandleNotification(uint32_t, uint32_t, const nYXEvent::cIEventHeader&,
                            nYXEvent::cIAbstractBehaviorType*) override
    {
    }
    bool HandleRequest(uint32_t, uint32_t, const nYXEvent::cIEventHeader&) override { return false; }
    void SendNotification(uint32_t, uint32_t, const nYXEvent::cIEventHeader&) override {}
    bool ForwardRequest(uint32_t, uint32_t, const nYXEvent::cIEventHeader&) override { return false; }
    void WriteAttribute(uint32_t, uint32_t, const nYXEvent::cIEventHeader&) override {}
    void ConnectTarget(uint32_t, nYXEvent::cIAbstractBehaviorType*, uint32_t) override {}
    void DisconnectTarget(uint32_t, nYXEvent::cIAbstractBehaviorType*, uint32_t) override {}
    void ReadAttribute(nYXEvent::cIEventHeader*, uint32_t, uint32_t) const override {}
    bool HasOutputConnections() const override { return false; }
    uint32_t NumAttributes() const override { return 0; }
    nYXEvent::tAttributeIDSequence AttributeIDs() const override { return nYXEvent::MakeAttributeIDSequence({}); }
    nYXEvent::cAttributeInfo AttributeInfo(uint32_t) const override { return nYXEvent::cAttributeInfo(); }

    void SetStyle(uint32_t) override {}
    void SetTitle(const char*) override {}
    void SetClientSize(uint32_t, uint32_t) override {}
    void SetMinimumClientSize(uint32_t, uint32_t) override {}
    void CenterOnMonitor(nYXGraphic4::cIDisplayMonitor*) override {}
    void SetOptions(uint32_t bits) override { mOptions = bits; }
    HWND Activate(bool) override { return nullptr; }
    uint32_t BeginPaintSuspend() override { return 0; }
    uint32_t EndPaintSuspend() override { return 0; }
    void FillBackground() override {}
    uint32_t GetStyle() override { return 0; }
    void GetTitle(cIYXString&) override {}
    RECT GetClientScreenRect() override { return RECT{}; }
    void GetMinimumClientSize(uint32_t& width, uint32_t& height) override { width = height = 0; }
    bool IsForeground() override { return true; }
    bool IsMinimized() override { return false; }
    bool IsMaximized() override { return false; }
    bool IsPaintEnabled() override { return true; }

    uint32_t mOptions = 0;
};

} // namespace nQVCommonTest
