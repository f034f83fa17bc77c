// The application object while the game runs: its Init and Shutdown as a
// system service, its tick, the framework messages it answers and the
// platform messages it pre-translates.

#include "QVCommon/QVCommon/QVAppFW.h"

#include "QVCommon/QVCommon/QVAppFWInternal.h"
#include "QVCommon/QVCommon/QVAppFWLinks.h"
#include "QVCommon/QVCommon/QVGameServices.h"
#include "QVCommon/QVCommon/QVGlobals.h"
#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Base/JBProcessMemoryInfo.h"
#include "YXFrame/Dranny/Base/JBVersion.h"
#include "YXFrame/Dranny/PropertySets/YXPropertyManager.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"
#include "mac/include/Win32Kernel.h"
#include "mac/include/Win32Threads.h"
#include "mac/include/Win32UIMisc.h"
#include "platform/PlatformClock.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Optional services no class of this program provides.
constexpr uint32_t kServiceID_PreTranslate = 0x9b3798f7;
constexpr uint32_t kIID_PreTranslate = 0xfb3798e8;

constexpr uint32_t kRequestInstallUserData = 0x8000;
constexpr uint32_t kLauncherShutdownFlags = 0x40000;
// Suspends that leave the user's options unsaved.
constexpr uint32_t kResumeWithoutSaving = 0x180000;
constexpr uint32_t kUserFolderSegmentFlags = 0xF000;
constexpr DWORD kEventModifyState = 0x0002;
// The player counts as idle from this many whole minutes on.
constexpr uint32_t kIdleMinutesBeforePause = 14;

// The localized texts: string tables, their indexes and groups.
constexpr uint32_t kTextGroupApplication = 0x7fa7dc7c;
constexpr uint32_t kTextGroupGraphics = 0x7f2128d7;

struct sAppText {
    cJBString text;
    uint32_t table;
    uint32_t index;
    uint32_t group;
};

// Read and replaced on the main thread only.
sAppText gAppTexts[] = {
    {cJBString("Quillmoor"), 1, 9, kTextGroupApplication},
    {cJBString("Direct3D returned an error: %s!\n\nThe application will now terminate..."), 153, 9,
     kTextGroupGraphics},
    {cJBString("Failed to initialize Direct3D!\n\nPlease make sure DirectX 9 has been installed on this system.\n\n"
               "The application will now terminate..."),
     153, 10, kTextGroupGraphics},
    {cJBString("Failed to enumerate any DirectX 9 compatible graphics adapters in this system!\n\nPlease make sure "
               "you have a DirectX 9 compatible graphics adapter and have installed the latest manufacturer "
               "provided driver.\n\nThe application will now terminate..."),
     153, 11, kTextGroupGraphics},
    {cJBString("The graphics adapter in this system experienced an internal error!\n\nPlease contact your graphics "
               "adapter manufacturer for technical support.\n\nThe application will now terminate..."),
     153, 13, kTextGroupGraphics},
    {cJBString("The application experienced a rendering error!\n\nThe application will now terminate..."), 153, 14,
     kTextGroupGraphics},
};

void ShowErrorBox(const char* text, const char* caption)
{
    MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONERROR);
}

cJBAutoRefCount<cIQVGlobals> Globals()
{
    return QVFindService<cIQVGlobals>(kServiceID_cQVGlobals, kIID_cIQVGlobals);
}

cJBAutoRefCount<cIYXPropertySetString> AppProperties()
{
    return QVFindService<cIYXPropertySetString>(kServiceID_cYXPropertyManager, kIID_cIYXPropertySetString);
}

cJBAutoRefCount<cIYXMessageServer2> MessageServer()
{
    return QVFindService<cIYXMessageServer2>(kServiceID_cYXMessageServer2, kIID_cIYXMessageServer2);
}

// A new standard message of the type; null without a message server.
cJBAutoRefCount<cIYXMessage2Standard> NewMessage(cIYXMessageServer2* server, uint32_t type)
{
    cJBAutoRefCount<cIYXMessage2Standard> message;
    void* made = nullptr;
    if (server && server->CreateMessage(kCLSID_cJBMessage2Standard, kIID_cIYXMessage2Standard, &made)) {
        message = static_cast<cIYXMessage2Standard*>(made);
        message->Release();
        message->SetType(type);
    }
    return message;
}

void SetMessageString(cIYXMessage2Standard& message, const cJBString& text)
{
    cJBAutoRefCount<cJBString> string(new cJBString(text));
    message.SetString(string);
}

} // namespace

const char* QVAppText(eQVAppText text)
{
    return gAppTexts[static_cast<size_t>(text)].text.ToChar();
}

// ---- System service ---------------------------------------------------------------------------------

bool cQVAppFW::Init()
{
    cJBString errorText;
    const sQVAppFWLinks& links = QVAppFWLinks();
    if (links.runStartupChecks && !links.runStartupChecks(errorText)) {
        ShowErrorBox(errorText.ToChar(), QVAppText(eQVAppText::kApplicationTitle));
        return false;
    }

    mFirstTick = true;
    if (cIYXFrameWork* const frameWork = YXFrameWork()) {
        frameWork->AddToTick(this);
    }
    mPreTranslateService = QVFindService<cIYXUnknown>(kServiceID_PreTranslate, kIID_PreTranslate);

    PostInitialRequest();

    cJBString memory;
    if (QVGetSwitchValue("sysMem", memory)) {
        const long megabytes = std::strtol(memory.ToChar(), nullptr, 10);
        if (megabytes > 0 && megabytes <= static_cast<long>(UINT32_MAX)) {
            JBSetMemorySizeOverride(static_cast<uint32_t>(megabytes), static_cast<uint32_t>(megabytes));
        }
    }
    return true;
}

void cQVAppFW::PostInitialRequest()
{
    const cJBAutoRefCount<cIYXMessageServer2> server = MessageServer();
    if (!server) {
        return;
    }
    // The request waits for the first tick: the game's services must all be
    // running before the game state controller acts on it.
    server->SetProcessNewlyPosted(false);
    cJBAutoRefCount<cIYXMessage2Standard> message;
    cJBString place;
    if (QVIsSwitchPresent("installUserData")) {
        message = NewMessage(server, kMsgGoToMainMenu);
        message->SetData1(kRequestInstallUserData);
    } else if (QVGetSwitchValue("load", place)) {
        const bool neighborhoodAndLot = place.Find(";", 0, true) != cIYXString::kNotFound;
        message = NewMessage(server, neighborhoodAndLot ? kMsgLoadLot : kMsgGoTo);
        message->SetData1(0);
        if (neighborhoodAndLot) {
            message->SetData2(0xFFFFFFFF);
        }
        SetMessageString(*message, place);
    } else {
        message = NewMessage(server, kMsgGoToMainMenu);
        message->SetData1(0);
    }
    server->MessagePost(message, false);
}

bool cQVAppFW::Shutdown()
{
    if (const cJBAutoRefCount<cIYXMessageServer2> server = MessageServer()) {
        if (const cJBAutoRefCount<cIYXMessage2Standard> message = NewMessage(server, kMsgApplicationShuttingDown)) {
            server->MessageSend(message);
        }
    }
    mPreTranslateService = nullptr;
    if (cIYXFrameWork* const frameWork = YXFrameWork()) {
        frameWork->RemoveFromTick(this);
    }
    mMessageTypes.RemoveNotifications(this, nullptr);

    SaveProperties();
    if (mProperties && QVAppFWLinks().destroyProperties) {
        QVAppFWLinks().destroyProperties(mProperties);
    }
    mProperties = nullptr;
    // The session report the switch "TamskSession" asks for goes to a
    // diagnostic service that no class of this program provides.
    return true;
}

void cQVAppFW::SaveProperties()
{
    if (mProperties && QVAppFWLinks().saveProperties) {
        QVAppFWLinks().saveProperties(*mProperties);
    }
}

// ---- Tick ----------------------------------------------------------------------------------------------

bool cQVAppFW::OnTick(uint32_t)
{
    if (mFirstTick) {
        // The game's services have just started: this pass only draws.
        mFirstTick = false;
        Repaint();
        return true;
    }

    if (const cJBAutoRefCount<cIYXPropertySetString> properties = AppProperties()) {
        AnyUint32 sleepTime;
        if (properties->GetProperty(ibasic_string("onTickSleepTime"), sleepTime)) {
            nPlatform::Clock& clock = mClock ? *mClock : nPlatform::ProcessClock();
            clock.SleepMicroseconds(static_cast<uint64_t>(sleepTime.mValue) * 1000u);
        }
    }

    const cJBAutoRefCount<cIQVGlobals> globals = Globals();
    cIQVGameStateController* const controller = globals ? globals->GetGameStateController() : nullptr;
    cIQVSimulator* const simulator = globals ? globals->GetSimulator() : nullptr;
    if (controller && simulator && controller->GetState() == kGameStateLot) {
        simulator->FrameUpdate();
    }

    RunIdlePause();

    if (const cJBAutoRefCount<nQVSG::cIQVSGSystem> scene =
            QVFindService<nQVSG::cIQVSGSystem>(nQVSG::kServiceID_cQVSGSystem, nQVSG::kIID_cIQVSGSystem)) {
        scene->Update();
    }
    Repaint();
    return true;
}

void cQVAppFW::RunIdlePause()
{
    const cJBAutoRefCount<cIQVMainToolbar> toolbar =
        QVFindService<cIQVMainToolbar>(kServiceID_cQVMainToolbar, kIID_cIQVMainToolbar);
    cIQVUserToolHandler* const toolHandler = toolbar ? toolbar->GetUserToolHandler() : nullptr;
    if (!toolHandler) {
        return;
    }
    if (!mIdleStopwatch.IsRunning()) {
        mIdleStopwatch.Start();
    }
    if (toolHandler->Update()) {
        mIdleStopwatch.Restart();
    }
    if (mIdleStopwatch.GetElapsed() > kIdleMinutesBeforePause) {
        const cJBAutoRefCount<cIQVGlobals> globals = Globals();
        cIQVSimulator* const simulator = globals ? globals->GetSimulator() : nullptr;
        if (simulator && !simulator->IsPaused()) {
            simulator->Pause(true);
        }
    }

    bool held = false;
    if (const cJBAutoRefCount<nQVSG::cIQVSGSystem> scene =
            QVFindService<nQVSG::cIQVSGSystem>(nQVSG::kServiceID_cQVSGSystem, nQVSG::kIID_cIQVSGSystem)) {
        held = scene->IsHeld();
    }
    if (!held) {
        if (const cJBAutoRefCount<cIQVUIServiceManager> uiServices =
                QVFindService<cIQVUIServiceManager>(kServiceID_cQVUIServiceManager, kIID_cIQVUIServiceManager)) {
            cIQVUIActionQueue* const actionQueue = uiServices->GetActionQueue();
            held = actionQueue && actionQueue->IsBlocked();
        }
    }
    if (held) {
        toolbar->SetPaused(false, false);
        mIdleStopwatch.Restart();
    }
}

void cQVAppFW::Repaint()
{
    const cJBAutoRefCount<nYXGraphic4::cICanvas> canvas =
        QVFindService<nYXGraphic4::cICanvas>(nYXGraphic4::kServiceID_cCanvasW32, nYXGraphic4::kIID_cICanvas);
    if (canvas && (canvas->GetOptions() & nYXGraphic4::kCanvasOptionPaintingSuspended) == 0) {
        canvas->Invalidate();
    }
}

// ---- Messages --------------------------------------------------------------------------------------------

bool cQVAppFW::DoMessage(cIYXMessage2* message)
{
    if (!message) {
        return false;
    }
    void* answer = nullptr;
    if (!message->QueryInterface(kIID_cIYXMessage2Standard, &answer)) {
        return false;
    }
    const cJBAutoRefCount<cIYXMessage2Standard> standard(static_cast<cIYXMessage2Standard*>(answer));
    standard->Release();

    switch (standard->GetType()) {
    case kMsgReleaseNeighborhoodFiles:
        if (standard->HasString()) {
            ReleaseNeighborhoodFiles(*standard);
        }
        return true;
    case kMsgExceptionReportStarting:
    case kMsgExceptionReportExtraDataEnd:
    case kMsgAppIgnored:
        return true;
    case kMessageResumePausableServices:
        if ((standard->GetData1() & kResumeWithoutSaving) == 0) {
            SaveProperties();
        }
        return true;
    case kMsgSaveProperties:
        SaveProperties();
        return true;
    case kMessageSuspendPausableServices:
        mFlags |= kFlagSuspended;
        return true;
    case kMsgExceptionReportFinished:
        if ((mFlags & kFlagQuietCrash) == 0) {
            ShowErrorBox(mFatalErrorText.ToChar(), QVAppText(eQVAppText::kApplicationTitle));
        }
        return true;
    case kMsgExceptionReportExtraData:
        AddCrashDetails();
        return true;
    case kMsgPlayerActive:
        mIdleStopwatch.Restart();
        return true;
    case kMessageResourceSystemReady:
        TakeLocalizedTexts();
        return true;
    default:
        return false;
    }
}

void cQVAppFW::ReleaseNeighborhoodFiles(cIYXMessage2Standard& message)
{
    const sQVAppFWLinks& links = QVAppFWLinks();
    if (!links.releaseResourceFile) {
        return;
    }
    if (const cJBAutoRefCount<cIYXPropertySetString> properties = AppProperties()) {
        AnyBoolean keepLocked;
        if (properties->GetProperty(ibasic_string("noStupidIFFUnlocking"), keepLocked) && keepLocked.mValue) {
            return;
        }
    }
    const cJBAutoRefCount<cIQVGlobals> globals = Globals();
    cIQVPlayerProfileManager* const profiles = globals ? globals->GetPlayerProfileManager() : nullptr;
    cJBString neighborhoods;
    if (!profiles || !QV::DirNeighborhoods(neighborhoods, true)) {
        return;
    }
    void* answer = nullptr;
    if (!message.GetString(kIID_cIYXString, &answer)) {
        return;
    }
    const cJBAutoRefCount<cIYXString> name(static_cast<cIYXString*>(answer));
    name->Release();

    char profileFolder[16];
    std::snprintf(profileFolder, sizeof profileFolder, "%08X/", profiles->GetCurrentProfileId());
    cJBString folder = neighborhoods;
    folder.Append(profileFolder);
    folder.Append(*name);
    cJBDirectory entries(folder);
    for (uint32_t index = 0; index < entries.GetCount(); ++index) {
        if (const cJBDirectoryEntry* const entry = entries.GetEntry(index)) {
            cJBString path;
            entry->GetPath(path);
            links.releaseResourceFile(path.ToChar());
        }
    }
    cJBString manager = neighborhoods;
    manager.Append(profileFolder);
    manager.Append("NeighborhoodManager.package");
    links.releaseResourceFile(manager.ToChar());
}

void cQVAppFW::TakeLocalizedTexts()
{
    const sQVAppFWLinks& links = QVAppFWLinks();
    if (links.openUserFolderSegments) {
        links.openUserFolderSegments(kUserFolderSegmentFlags, false);
    }
    cJBString text;
    mFatalErrorText = "";
    if (links.loadLocalizedText && links.loadLocalizedText(153, 8, kTextGroupGraphics, text)) {
        mFatalErrorText = text;
    }
    for (sAppText& appText : gAppTexts) {
        if (links.loadLocalizedText && links.loadLocalizedText(appText.table, appText.index, appText.group, text)) {
            appText.text = text;
        }
    }
}

void cQVAppFW::AddCrashDetails()
{
    mExceptionHandler.AddExtraData("Shutdown", (mFlags & kFlagSuspended) != 0 ? "1" : "0");

    cJBString host;
    const cJBString fallback("localhost");
    cJBVersion().GetComputerName(host, &fallback);
    mExceptionHandler.AddExtraData("HostName", host.IsEmpty() ? fallback.ToChar() : host.ToChar());

    cJBProcessMemoryInfo memory;
    const uint32_t bytes = memory.GetWorkingSet();
    if (bytes != 0) {
        char usage[32];
        std::snprintf(usage, sizeof usage, "%uK", bytes / 1024u);
        mExceptionHandler.AddExtraData("MemoryUsage", usage);
    }

    const cJBAutoRefCount<cIQVGlobals> globals = Globals();
    if (globals && globals->GetGameStateController() && QVAppFWLinks().addPlaceCrashDetails) {
        QVAppFWLinks().addPlaceCrashDetails(mExceptionHandler);
    }
}

bool cQVAppFW::PreTranslateMessage(const MSG* message)
{
    if (!message) {
        return false;
    }
    if (mLauncherMessageId != 0 && message->message == mLauncherMessageId) {
        const cJBAutoRefCount<cIYXMessageServer2> server = MessageServer();
        if (const cJBAutoRefCount<cIYXMessage2Standard> request = NewMessage(server, kMsgLauncherShutdown)) {
            request->SetData1(kLauncherShutdownFlags);
            server->MessagePost(request, false);
        }
        if (const HANDLE event = OpenEventA(kEventModifyState, FALSE, kQVLauncherShutdownName)) {
            SetEvent(event);
            CloseHandle(event);
        }
        return true;
    }
    // The optional pre-translate service has no class in this program, so
    // nothing else takes the message.
    return false;
}
