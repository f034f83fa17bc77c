#pragma once

// The game's application object: the one object through which the
// framework starts, ticks and stops the game. The framework calls its hooks
// in a fixed order: the core services (which lay out the directories), the
// directors, an empty hook, the pre-init hook; then the service bands, in
// which the game globals start before this object's own Init; then the
// post-init hook and the ticks; Shutdown runs in reverse band order. It also
// receives a few framework messages, pre-translates platform messages and
// adds details to crash reports.
//
// It is its own directory registry: the product folders, the fixed table
// and the user data roots are laid out by its overrides of the registry's
// hooks.

#include "QVCommon/QVCommon/QVAppCommon.h"
#include "YXFrame/Dranny/Base/JBCommandLine.h"
#include "YXFrame/Dranny/Base/JBStopwatch.h"
#include "YXFrame/Dranny/Diagnostics/YXExceptionReport.h"
#include "YXFrame/Dranny/Framework/YXApplication.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"
#include "YXFrame/Dranny/Messaging/YXQuorlFramework.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "mac/include/Win32User.h"

#include <cstdint>
#include <vector>

namespace nPlatform {
class Clock;
}

class cJBFile;
class cQVAppProperties;

constexpr uint32_t kIID_cIQVAppFW = 0x9af89af3;
constexpr uint32_t kServiceID_cQVAppFW = 0x5afdaae5;

// The requests the application posts to the game state controller at
// start, and what the controller answers to.
constexpr uint32_t kMsgGoToMainMenu = 0xebf16aac;
constexpr uint32_t kMsgLoadLot = 0x2bea2063;
constexpr uint32_t kMsgGoTo = 0xcbea26d7;

// Framework messages the application takes part in.
constexpr uint32_t kMsgReleaseNeighborhoodFiles = 195;
constexpr uint32_t kMsgSaveProperties = 0xbeef786e;
constexpr uint32_t kMsgPlayerActive = 0xbeef787e;
constexpr uint32_t kMsgAppIgnored = 0xbeef784e;
constexpr uint32_t kMsgApplicationShuttingDown = 0x0b466ab3;
constexpr uint32_t kMsgLauncherShutdown = 0x4beb45bb;

class cIQVAppFW : public cIYXUnknown {
public:
    // Called for every platform message before it is translated; true
    // consumes it.
    virtual bool PreTranslateMessage(const MSG* message) = 0;
    virtual uint32_t GetUserDataFlag() = 0;

protected:
    ~cIQVAppFW() = default;
};

JB_INTERFACE_ID(cIQVAppFW);

// Answers the message target, the game's application interface, then what
// the application base answers, then the directory registry; counts with
// the system service's count.
class cQVAppFW : public cJBUnknownT<cJBCountOf<cYXApp>, cIYXMessageTarget2, cIQVAppFW, cJBFace<cQVAppCommonImpl>> {
public:
    // The stopwatch of the idle pause runs on the clock; null is the
    // process clock. A test's clock must outlive the object.
    cQVAppFW(uint32_t serviceId, const char* name, const cIYXCmdLine& commandLine, nPlatform::Clock* clock = nullptr);
    ~cQVAppFW() override;

    // ---- System service ----------------------------------------------------------------------
    // The start-up checks, the tick, the initial request to the game state
    // controller.
    bool Init() override;
    bool Shutdown() override;
    bool OnTick(uint32_t tickCount) override;

    // ---- Hooks -------------------------------------------------------------------------------
    // The core services and the directory layout; false when the layout
    // fails.
    bool CreateServices() override;
    // Attaches and starts the application director, sets the language, and
    // attaches the audio director.
    void CreateDirectors() override;
    // The text packages, the crash report folder, the configuration, the
    // locale folder, the input methods, the properties and the message
    // registrations.
    bool AppStart() override;
    bool PostAppStart() override;
    bool AppStop() override;
    bool ConfigureResources() override;

    // ---- Own operations ----------------------------------------------------------------------
    bool PreTranslateMessage(const MSG* message) override;
    uint32_t GetUserDataFlag() override;
    void SetAppName(const char* name) override;
    bool DoMessage(cIYXMessage2* message) override;

    // ---- Directory registry ------------------------------------------------------------------
    // Registers "Mirls2.ini" under the application folder, then the product
    // folders.
    bool RegisterProductFolders() override;
    // The base table, then the user data roots.
    bool RegisterDirectoryTable() override;
    bool ApplyConfigurationGroups() override;

    // ---- What the tests and crash handling read ----------------------------------------------
    cJBExceptionHandler& GetExceptionHandler() { return mExceptionHandler; }
    bool IsCompanionRunning() const { return mCompanionRunning; }
    uint32_t GetProfileState() const { return mProfileState; }
    uint32_t GetLauncherMessageId() const { return mLauncherMessageId; }
    uint8_t GetAppFlags() const { return mFlags; }
    const cJBString& GetFatalErrorText() const { return mFatalErrorText; }
    size_t GetTextPackageCount() const { return mTextPackages.size(); }

    // The flag bits.
    enum : uint8_t {
        kFlagQuietCrash = 0x01,
        kFlagNoExceptionUpload = 0x02,
        kFlagSuspended = 0x04,
    };

protected:
    void* FindInterface(uint32_t iid) override;

private:
    // The user data roots, the template user data and the profile state.
    void RegisterUserRoots();
    // Core-services steps.
    void AddService(cIYXSystemService* service);
    void AddBuiltService(tYXServiceBuilder builder);
    void SetUpLog();
    // Pre-init steps.
    void OpenTextPackages();
    void RegisterLocaleFolder();
    void CreateInputMethodServices();
    // Posts the initial request to the game state controller.
    void PostInitialRequest();
    // Per-tick steps.
    void RunIdlePause();
    void Repaint();
    // Message cases.
    void ReleaseNeighborhoodFiles(cIYXMessage2Standard& message);
    void TakeLocalizedTexts();
    void AddCrashDetails();
    void SaveProperties();

    cQVAppProperties* mProperties = nullptr;
    cJBMessageTypeSet mMessageTypes;
    bool mFirstTick = false;
    bool mCompanionRunning = false;
    uint32_t mUserDataFlag = 0;
    uint32_t mProfileState = 0;
    std::vector<cJBAutoRefCount<cJBFile>> mTextPackages;
    cJBAutoRefCount<cIYXUnknown> mPreTranslateService;
    uint32_t mLauncherMessageId = 0;
    cJBExceptionHandler mExceptionHandler;
    cJBString mFatalErrorText;
    uint8_t mFlags = 0;
    cJBStopwatch mIdleStopwatch;
    nPlatform::Clock* mClock;
};

// The process-wide texts the application and the graphics layer show: the
// built-in English ones until the resource system is ready, then the
// localized ones that were found.
enum class eQVAppText {
    kApplicationTitle,
    kGraphicsErrorFormat,
    kGraphicsInitFailure,
    kNoGraphicsAdapter,
    kAdapterInternalError,
    kRenderingError,
};
const char* QVAppText(eQVAppText text);

// The Windows entry point: creates the framework and the application and
// runs the game. Answers the framework's exit code.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showMode);
