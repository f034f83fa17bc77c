#include "QVCommon/QVCommon/QVStartupController.h"

#include "QVCommon/QVCommon/QVAppCommon.h"
#include "QVCommon/QVCommon/QVAppFW.h"
#include "QVCommon/QVCommon/QVAppFWInternal.h"
#include "QVCommon/QVCommon/QVCheatSystem.h"
#include "QVCommon/QVCommon/QVGameStateLinks.h"
#include "QVCommon/QVCommon/QVGlobals.h"
#include "QVCommon/QVCommon/QVProducts.h"
#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"
#include "YXFrame/Dranny/PropertySets/YXPropertyManager.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"
#include "YXFrame/Graphic/YXGraphic4/YXCanvas.h"
#include "YXFrame/Graphic/YXGraphic4/YXDevice.h"
#include "mac/include/Win32System.h"

#include <cstdio>
#include <list>
#include <string>
#include <vector>

#include <strings.h>

namespace {

// Messages hold their string by a reference: the text goes in a string of
// its own.
void StartupSetText(cIYXMessage2Standard& message, const cJBString& text)
{
    const cJBAutoRefCount<cJBString> held(new cJBString(text));
    message.SetString(held);
}

constexpr uint32_t kStartupCanvasDisplayFlags = 7;
constexpr uint32_t kStartupCanvasStyle = 10;
constexpr uint32_t kStartupMinimumWidth = 800;
constexpr uint32_t kStartupMinimumHeight = 600;

// Notices the steps send, in the order of the steps.
constexpr uint32_t kStartupNoticeGroupMapBuilt = 0xcde2cc2d;
constexpr uint32_t kStartupNoticeLotRecordReady = 0x72b20b2c;
constexpr uint32_t kStartupNoticeResumeServices = 205;
constexpr uint32_t kStartupNoticeLateDone = 0x73ab4a7e;

// Directories of the first-run copy.
constexpr uint32_t kStartupDirProfiles = 0x136aa4a7;
constexpr uint32_t kStartupDirGroupsCache = 0xcd93cb0d;
constexpr uint32_t kStartupDirThumbnails = 0x0be3ca74;
constexpr uint32_t kStartupDirShippedThumbnails = 0x6d93abe7;
constexpr uint32_t kStartupDirStorytelling = 0x8ce431ee;
constexpr uint32_t kStartupDirShippedStorytelling = 0xad62b375;
constexpr uint32_t kStartupDirAccessoryCache = 0x71dd9f92;

const char* const kStartupCopiedProperty = "copiedShippedDataToUserDataFolder";

// The classes and interfaces of the long-lived objects, by step.
struct sStartupObject {
    uint32_t step;
    uint32_t classId;
    uint32_t iid;
};

constexpr uint32_t kStartupClassAttributeTables = 0x54415454; // "TATT"
constexpr uint32_t kStartupClassSimulator = 0x53494d49;       // "SIMI"
constexpr uint32_t kStartupClassLotRecord = 0x484f5553;       // "HOUS"
constexpr uint32_t kStartupClassNeighborhoodManager = 0xcc8a6a69;
constexpr uint32_t kStartupIIDNeighborhoodManager = 0xcc8a6a62;

constexpr sStartupObject kStartupObjects[] = {
    {11, 0x0c06b721, 0x0c06b726},                    // lot catalog
    {12, kStartupClassAttributeTables, 0x2c97cc10},  // attribute-table registry
    {13, 0x9b14358f, 0x9b14358e},                    // object folder
    {16, 0x4f626a4d, 0x9b3648f8},                    // object module
    {17, 0xed8fddab, 0xed8fddb3},                    // environment-score manager
    {17, 0x6fa08aab, 0x8fa08ab0},                    // attraction manager
    {18, kStartupClassSimulator, 0x7a3e555d},        // simulator
    {19, 0x8c7575dc, 0xac7ef1a3},                    // camera-effects support
    {20, 0x3a5896f3, 0xfa5896fa},                    // scene object module
    {23, 0xcc6db270, 0xcc6db27c},                    // route manager
    {24, kStartupClassLotRecord, 0x1aa137f4},        // lot record
    {25, 0x0aba73af, 0x0aba72b8},                    // inventory
    {28, 0x2d7ee26b, 0x0d7ee268},                    // want simulator
    {29, 0x2ce4569d, 0x2ce456a1},                    // memory simulator
};

// Notices sent by steps that only inform.
struct sStartupNotice {
    uint32_t step;
    uint32_t type;
    uint32_t next;
};

constexpr sStartupNotice kStartupNotices[] = {
    {3, 211, 9}, {9, 207, 10}, {10, 202, 11}, {21, 212, 22}, {22, 209, 23},
};

cIYXMessageServer2* StartupServer()
{
    return YXMessageServer2();
}

cJBAutoRefCount<cIYXPropertySetString> StartupProperties()
{
    return QVFindService<cIYXPropertySetString>(kServiceID_cYXPropertyManager, kIID_cIYXPropertySetString);
}

uint32_t StartupPropertyUint(const char* name, uint32_t fallback, bool& present)
{
    present = false;
    AnyUint32 value;
    const cJBAutoRefCount<cIYXPropertySetString> properties = StartupProperties();
    if (properties && properties->GetProperty(ibasic_string(name), value)) {
        present = true;
        return value.mValue;
    }
    return fallback;
}

bool StartupPropertyBool(const char* name, bool& out)
{
    AnyBoolean value;
    const cJBAutoRefCount<cIYXPropertySetString> properties = StartupProperties();
    if (properties && properties->GetProperty(ibasic_string(name), value)) {
        out = value.mValue;
        return true;
    }
    return false;
}

void StartupSetProperty(const char* name, const cIYXAny& value)
{
    if (const cJBAutoRefCount<cIYXPropertySetString> properties = StartupProperties()) {
        properties->SetProperty(ibasic_string(name), value);
    }
}

cJBString StartupFolder(uint32_t id, uint32_t mask = kQVAllProducts)
{
    cJBString path;
    if (!QVGetDirectory(id, path, true, false, mask)) {
        return cJBString();
    }
    return path;
}

bool StartupIsDirectory(const cJBString& path)
{
    return path.ToChar()[0] != '\0' && cJBDirectory::Exists(path);
}

void StartupMakeWritable(const cJBString& path)
{
    cJBDirectory::SetAttributesTree(path, 1, false);
}

// One folder of the first-run copy: the user's folder, the shipped folder
// of each product, the products to copy, the switch that forces a fresh
// copy.
void StartupInstallFolder(uint32_t userId, uint32_t sourceId, uint32_t mask, const char* forceSwitch)
{
    const cJBString user = StartupFolder(userId);
    if (user.ToChar()[0] == '\0') {
        return;
    }
    if (forceSwitch && QVIsSwitchPresent(forceSwitch)) {
        StartupMakeWritable(user);
        cJBDirectory::Remove(user, true);
    }
    if (StartupIsDirectory(user)) {
        for (int32_t product = 0; product < 32; ++product) {
            const uint32_t bit = 1u << product;
            if (!(mask & bit)) {
                continue;
            }
            const cJBString source = StartupFolder(sourceId, bit);
            if (StartupIsDirectory(source)) {
                cJBDirectory::CopyTree(source, user, false);
            }
        }
    } else {
        std::vector<cJBString> sources;
        QVGetDirectoryList(sourceId, sources);
        for (const cJBString& source : sources) {
            if (StartupIsDirectory(source)) {
                cJBDirectory::Create(user);
                cJBDirectory::CopyTree(source, user, false);
            }
        }
    }
    if (StartupIsDirectory(user)) {
        StartupMakeWritable(user);
    }
}

// A cache file: taken from the first template folder that has it, unless
// the user has one and no switch forces a fresh copy.
void StartupInstallCacheFile(uint32_t userId, const char* name, const char* forceSwitch)
{
    const cJBString target = StartupFolder(userId);
    if (target.ToChar()[0] == '\0') {
        return;
    }
    if (cJBFile::Exists(target)) {
        if (!QVIsSwitchPresent(forceSwitch)) {
            return;
        }
        cJBFile::Remove(target);
    }
    std::vector<cJBString> folders;
    QVGetDirectoryList(kQVDirTemplateUserData, folders);
    for (const cJBString& folder : folders) {
        cJBString source(folder);
        source += name;
        if (cJBFile::Exists(source)) {
            cJBFile::Copy(source, target, false);
            return;
        }
    }
}

} // namespace

// ---- Device configuration -------------------------------------------------------------------------

bool cQVConfigDevice::Configure(uint32_t adapter, nYXGraphic4::cIDevice* device, bool windowed)
{
    sQVDisplaySettings settings;
    settings.windowed = windowed;
    ReadDisplaySettings(settings);
    const cJBAutoRefCount<nYXGraphic4::cICanvas> canvas =
        QVFindService<nYXGraphic4::cICanvas>(nYXGraphic4::kServiceID_cCanvasW32, nYXGraphic4::kIID_cICanvas);
    if (canvas) {
        canvas->SetOptions(kStartupCanvasDisplayFlags);
        canvas->SetMinimumClientSize(kStartupMinimumWidth, kStartupMinimumHeight);
        canvas->SetClientSize(settings.width, settings.height);
        canvas->CenterOnMonitor(device ? device->GetDisplayMonitor() : nullptr);
    }
    return SetUpDevice(adapter, device, settings.windowed);
}

// ---- The controller ---------------------------------------------------------------------------------

cQVStartupController::cQVStartupController() : mDevice(new cQVConfigDevice())
{
    mMessageTypes.Add(kMsgStartupStart);
    mMessageTypes.Add(kMsgStartupScriptsReady);
    mMessageTypes.Add(kMsgStartupContinue);
}

cQVStartupController::~cQVStartupController() = default;

bool cQVStartupController::Init()
{
    if (!mScriptsStandIn) {
        mScriptsStandIn = new cQVStartupScriptsStandIn();
        mScriptsStandIn->Init();
    }
    return mMessageTypes.AddNotifications(this, nullptr);
}

bool cQVStartupController::Shutdown()
{
    if (mScriptsStandIn) {
        mScriptsStandIn->Shutdown();
        mScriptsStandIn = nullptr;
    }
    mGlobals = nullptr;
    mObjectModule = nullptr;
    return mMessageTypes.RemoveNotifications(this, nullptr);
}

cJBAutoRefCount<cIYXMessage2Standard> cQVStartupController::NewStartupMessage(uint32_t type)
{
    cJBAutoRefCount<cIYXMessage2Standard> message;
    cIYXMessageServer2* const server = StartupServer();
    void* made = nullptr;
    if (server && server->CreateMessage(kCLSID_cJBMessage2Standard, kIID_cIYXMessage2Standard, &made) && made) {
        message = static_cast<cIYXMessage2Standard*>(made);
        static_cast<cIYXMessage2Standard*>(made)->Release();
        message->SetType(type);
    }
    return message;
}

void cQVStartupController::SendStartupNotice(uint32_t type, bool withData1, uint32_t d1)
{
    const cJBAutoRefCount<cIYXMessage2Standard> message = NewStartupMessage(type);
    if (!message) {
        return;
    }
    if (withData1) {
        message->SetData1(d1);
    }
    StartupServer()->MessageSend(message);
}

bool cQVStartupController::DoMessage(cIYXMessage2* message)
{
    void* answer = nullptr;
    if (!message || !message->QueryInterface(kIID_cIYXMessage2Standard, &answer) || !answer) {
        return false;
    }
    const cJBAutoRefCount<cIYXMessage2Standard> standard(static_cast<cIYXMessage2Standard*>(answer));
    standard->Release();
    const uint32_t type = standard->GetType();
    if (type == kMsgStartupScriptsReady) {
        mScriptsReady = true;
        return true;
    }
    if (type != kMsgStartupStart && type != kMsgStartupContinue) {
        return false;
    }
    if (!standard->HasData1() || !standard->HasData2() || !standard->HasString()) {
        return true;
    }
    cJBString text;
    void* held = nullptr;
    if (standard->GetString(kIID_cIYXString, &held) && held) {
        text = cJBString(static_cast<cIYXString*>(held)->ToChar());
        static_cast<cIYXString*>(held)->Release();
    }
    if (type == kMsgStartupStart) {
        mStep = 0;
        mGlobals = QVFindService<cIQVGlobals>(kServiceID_cQVGlobals, kIID_cIQVGlobals);
        const cJBAutoRefCount<cIYXMessage2Standard> next = NewStartupMessage(kMsgStartupContinue);
        if (next) {
            next->SetData1(standard->GetData1());
            next->SetData2(standard->GetData2());
            StartupSetText(*next, text);
            StartupServer()->MessagePost(next, false);
        }
        return true;
    }
    RunContinuation(standard->GetData1(), standard->GetData2(), text);
    return true;
}

void cQVStartupController::RunContinuation(uint32_t flags, uint32_t replyType, const cJBString& text)
{
    const bool finished = RunStep(flags);
    const cJBAutoRefCount<cIYXMessage2Standard> built = NewStartupMessage(finished ? replyType : kMsgStartupContinue);
    if (built) {
        cJBString copy(text);
        built->SetData1(flags);
        built->SetData2(finished ? (mStep == kQVStartupFinished ? 1u : 0u) : replyType);
        StartupSetText(*built, copy);
    }
    bool loadingScreen = false;
    if (mGlobals && mGlobals->GetGameStateController()) {
        loadingScreen = mGlobals->GetGameStateController()->IsLoadingScreenUp();
    }
    if (finished) {
        mObjectModule = nullptr;
        mGlobals = nullptr;
    }
    if (!built) {
        return;
    }
    if (loadingScreen) {
        const cJBAutoRefCount<cIYXMessage2Standard> relay = NewStartupMessage(kMsgLoadingScreenRelay);
        if (relay) {
            relay->SetIYXUnknown(built);
            relay->SetData1(finished ? 1u : 0u);
            StartupServer()->MessageSend(relay);
        }
        return;
    }
    StartupServer()->MessagePost(built, false);
}

bool cQVStartupController::RunStep(uint32_t flags)
{
    for (const sStartupNotice& notice : kStartupNotices) {
        if (notice.step == mStep) {
            SendStartupNotice(notice.type);
            mStep = notice.next;
            return false;
        }
    }
    switch (mStep) {
    case 0:
        mStep = (flags & (kQVStartupCopyOnly | kQVStartupSkipDevice)) ? 7 : (flags & kQVStartupFromGroupMap) ? 8 : 2;
        return false;
    case 2:
        if (!RunDeviceStep()) {
            RaiseGraphicsError(2);
            return true;
        }
        mStep = 5;
        return false;
    case 5:
        SendStartupNotice(kMsgStartupCreateUIServices);
        mStep = 4;
        return false;
    case 4:
        mScriptsReady = false;
        SendStartupNotice(kMsgStartupScriptsBegin, true, 0);
        if (QVGameStateLinks().startBackgroundWork) {
            QVGameStateLinks().startBackgroundWork();
        }
        mStep = 6;
        return false;
    case 6:
        if (!mScriptsReady) {
            return false;
        }
        RunScriptsStep();
        mStep = 7;
        return false;
    case 7:
        CopyShippedUserData();
        mStep = 8;
        // The neighbourhoods folder goes back to the one shared by every
        // profile until the group map picks the profile's.
        QVRegisterDirectory(kQVDirNeighborhoods, kQVDirUserData, nullptr);
        QVRegisterDirectory(kQVDirNeighborhoods, kQVDirUserData, "Neighborhoods/");
        return false;
    case 8:
        RunGroupMapStep(flags);
        if (flags & kQVStartupCopyOnly) {
            mStep = kQVStartupFinished;
            return true;
        }
        mStep = (flags & kQVStartupLate) ? 24 : 3;
        return false;
    case 26:
        if (QVGameStateLinks().startupStepDone) {
            QVGameStateLinks().startupStepDone(26);
        }
        mStep = 27;
        return false;
    case 27:
        SendStartupNotice(216);
        mStep = (flags & kQVStartupLate) ? 29 : 28;
        return false;
    case 29:
        RunObjectStep(29, flags);
        if (QVGameStateLinks().startupLoadingDone) {
            QVGameStateLinks().startupLoadingDone();
        }
        if (!(flags & kQVStartupLate)) {
            mStep = kQVStartupFinished;
            return true;
        }
        mStep = 30;
        return false;
    case 30:
        mStep = kQVStartupFinished;
        if (const cJBAutoRefCount<cIYXMessage2Standard> done = NewStartupMessage(kStartupNoticeLateDone)) {
            StartupServer()->MessagePost(done, false);
        }
        return true;
    default:
        if (mStep >= 11 && mStep <= 28) {
            RunObjectStep(mStep, flags);
            ++mStep;
            return false;
        }
        // A step no table knows ends the start-up as failed.
        return true;
    }
}

bool cQVStartupController::RunDeviceStep()
{
    const cJBAutoRefCount<nYXGraphic4::cIGraphicSystem> graphics =
        QVFindService<nYXGraphic4::cIGraphicSystem>(nYXGraphic4::kServiceID_cGraphicSystemDX,
                                                    nYXGraphic4::kIID_cIGraphicSystem);
    const int32_t index = graphics ? graphics->GetCurrentDeviceIndex() : -1;
    nYXGraphic4::cIDevice* const device =
        index >= 0 && static_cast<uint32_t>(index) < graphics->GetDeviceCount() ? graphics->GetDevice(index) : nullptr;
    if (!mDevice || !mDevice->ChooseAndApplyAdapter(device)) {
        return false;
    }
    mDevice->MarkConfigured(device);
    const cJBAutoRefCount<nYXGraphic4::cICanvas> canvas =
        QVFindService<nYXGraphic4::cICanvas>(nYXGraphic4::kServiceID_cCanvasW32, nYXGraphic4::kIID_cICanvas);
    if (canvas) {
        canvas->SetTitle(QVAppText(eQVAppText::kApplicationTitle));
        canvas->SetStyle(kStartupCanvasStyle);
    }
    return true;
}

void cQVStartupController::RaiseGraphicsError(uint32_t code)
{
    // Without a display adapter the game cannot run: the start-up ends as
    // failed and a quit is asked for.
    char text[96];
    std::snprintf(text, sizeof text, "Startup: no usable display adapter (graphics error %u)\n", code);
    OutputDebugStringA(text);
    if (const cJBAutoRefCount<cIYXMessage2Standard> quit = NewStartupMessage(0x4beb45bb)) {
        quit->SetData1(0);
        StartupServer()->MessagePost(quit, false);
    }
}

void cQVStartupController::RunScriptsStep()
{
    if (const cJBAutoRefCount<cIQVCheatSystem> cheats = GetCheatSystem()) {
        QVRegisterCommonCheats(cheats->AsParser());
    }
    QVRunStartupCheats();
}

void cQVStartupController::RunGroupMapStep(uint32_t flags)
{
    const sQVGameStateLinks& links = QVGameStateLinks();
    OutputDebugStringA("Startup: Build Group Map - Start\n");
    if (links.buildGroupMap) {
        links.buildGroupMap();
    }
    cIQVPlayerProfileManager* const profiles = mGlobals ? mGlobals->GetPlayerProfileManager() : nullptr;
    char profile[16];
    std::snprintf(profile, sizeof profile, "%08X", profiles ? profiles->GetCurrentProfileId() : 0u);
    char line[64];
    std::snprintf(line, sizeof line, "\t\tSwitching to profile %s\n", profile);
    OutputDebugStringA(line);
    const cJBString neighborhoods = StartupFolder(kStartupDirProfiles);
    if (StartupIsDirectory(neighborhoods)) {
        cJBDirectory folder(neighborhoods);
        std::list<cJBString> names;
        folder.GetDirectoryNames(names, 0);
        for (const cJBString& name : names) {
            if (strcasecmp(name.ToChar(), profile) != 0 && links.excludePath) {
                cJBString path(neighborhoods);
                path += name.ToChar();
                links.excludePath(path);
            }
        }
    }
    if (links.applyGroupMask) {
        links.applyGroupMask(0xf00, (flags & kQVStartupLate) != 0);
    }
    if (cIQVAppCommon* const application = QV::retrieveAppPtr()) {
        application->SetAppName(QVAppText(eQVAppText::kApplicationTitle));
    }
    SendStartupNotice(kStartupNoticeGroupMapBuilt);
}

void cQVStartupController::RunObjectStep(uint32_t step, uint32_t flags)
{
    const sQVGameStateLinks& links = QVGameStateLinks();
    for (const sStartupObject& entry : kStartupObjects) {
        if (entry.step != step) {
            continue;
        }
        const cJBAutoRefCount<cIYXUnknown> object = QVCreateObject<cIYXUnknown>(entry.classId, entry.iid);
        if (!object) {
            // A class that cannot be made leaves its place empty; the
            // start-up goes on without it.
            continue;
        }
        if (links.initStartupObject) {
            links.initStartupObject(entry.classId, object);
        }
        if (!mGlobals) {
            continue;
        }
        switch (entry.classId) {
        case 0x0c06b721: mGlobals->SetLotCatalog(object); break;
        case kStartupClassAttributeTables: mGlobals->SetAttributeTableRegistry(object); break;
        case 0x9b14358f: mGlobals->SetObjectFolder(object); break;
        case 0x4f626a4d:
            mObjectModule = object;
            mGlobals->SetObjectModule(object);
            break;
        case 0xed8fddab: mGlobals->SetEnvironmentScoreManager(object); break;
        case 0x6fa08aab: mGlobals->SetAttractionManager(object); break;
        case kStartupClassSimulator: {
            void* answer = nullptr;
            if (object->QueryInterface(kIID_cIQVSimulator, &answer) && answer) {
                const cJBAutoRefCount<cIQVSimulator> simulator(static_cast<cIQVSimulator*>(answer));
                simulator->Release();
                mGlobals->SetSimulator(simulator);
            }
            break;
        }
        case 0x8c7575dc: mGlobals->SetCameraEffectsSupport(object); break;
        case 0xcc6db270: mGlobals->SetRouteManager(object); break;
        case 0x0aba73af: mGlobals->SetInventory(object); break;
        case 0x2d7ee26b: mGlobals->SetWantSimulator(object); break;
        case 0x2ce4569d: mGlobals->SetMemorySimulator(object); break;
        default: break;
        }
    }
    if (step == 25) {
        RunNeighborhoodManagerStep();
    }
    // The rest of these steps belongs to the services they touch: 13 the
    // game tips hear of the object folder's definitions, 14 the resource
    // groups start, 15 the effects load, 20 the scene object module reaches
    // the game scene system and the object module, 25 the inventory reads
    // its record.
    if (step == 13 || step == 14 || step == 15 || step == 20 || step == 25) {
        if (links.startupStepDone) {
            links.startupStepDone(step);
        }
    }
    if (step == 25) {
        SendStartupNotice(kStartupNoticeLotRecordReady);
        if (const cJBAutoRefCount<cIYXMessage2Standard> resume = NewStartupMessage(kStartupNoticeResumeServices)) {
            resume->SetData1(flags);
            StartupServer()->MessagePost(resume, false);
        }
    }
}

void cQVStartupController::RunNeighborhoodManagerStep()
{
    const sQVGameStateLinks& links = QVGameStateLinks();
    const uint32_t group = links.groupIDFromName ? links.groupIDFromName("NeighborhoodManager") : 0;
    const cYXPersistResourceKey key(kStartupClassNeighborhoodManager, group, 1, 0);
    cJBAutoRefCount<cIYXUnknown> manager;
    void* answer = nullptr;
    if (links.getResource && links.getResource(key, kStartupIIDNeighborhoodManager, &answer) && answer) {
        manager = static_cast<cIYXUnknown*>(answer);
        static_cast<cIYXUnknown*>(answer)->Release();
    } else {
        manager = QVCreateObject<cIYXUnknown>(kStartupClassNeighborhoodManager, kStartupIIDNeighborhoodManager);
        void* resource = nullptr;
        if (manager && manager->QueryInterface(kIID_cIYXPersistResource, &resource) && resource) {
            static_cast<cIYXPersistResource*>(resource)->SetKey(key);
            static_cast<cIYXPersistResource*>(resource)->Release();
        }
        // The manager's own set-up gives it its name.
        if (manager && links.initStartupObject) {
            links.initStartupObject(kStartupClassNeighborhoodManager, manager);
        }
    }
    if (manager && mGlobals) {
        mGlobals->SetNeighborhoodManager(manager);
    }
}

void cQVStartupController::RegisterProfileNeighborhoods()
{
    cIQVPlayerProfileManager* const profiles = mGlobals ? mGlobals->GetPlayerProfileManager() : nullptr;
    char folder[32];
    std::snprintf(folder, sizeof folder, "Neighborhoods/%08X/", profiles ? profiles->GetCurrentProfileId() : 0u);
    QVRegisterDirectory(kQVDirNeighborhoods, kQVDirUserData, nullptr);
    QVRegisterDirectory(kQVDirNeighborhoods, kQVDirUserData, folder);
}

void cQVStartupController::CopyShippedUserData()
{
    RegisterProfileNeighborhoods();
    const cJBAutoRefCount<cIQVAppFW> application =
        QVFindService<cIQVAppFW>(kServiceID_cQVAppFW, kIID_cIQVAppFW);
    if (application && application->GetUserDataFlag() != 0) {
        return;
    }
    bool present = false;
    const uint32_t copied = StartupPropertyUint(kStartupCopiedProperty, 0, present);
    const uint32_t installed = QVGetInstalledProductMask();
    const uint32_t newMask = installed & ~copied & ~1u;
    const bool nothingNew = newMask == 0;
    const bool dev = QVIsSwitchPresent("templatedev") || QVIsSwitchPresent("nhdev");

    StartupInstallFolder(kQVDirNeighborhoods, kQVDirTemplateNeighborhoods, newMask,
                         dev ? nullptr : "forceNeighborhoodReInstall");
    StartupInstallCacheFile(kStartupDirGroupsCache, "Groups.cache", "forceGroupsCacheReInstall");

    // Thumbnails are packages merged into the user's packages of the same
    // name by the resource system.
    const cJBString thumbnails = StartupFolder(kStartupDirThumbnails);
    if (QVIsSwitchPresent("forceGlobalThumbnailReInstall") && StartupIsDirectory(thumbnails)) {
        StartupMakeWritable(thumbnails);
        cJBDirectory::Remove(thumbnails, true);
    }
    const bool thumbnailsExist = StartupIsDirectory(thumbnails);
    if (!(thumbnailsExist && nothingNew) && thumbnails.ToChar()[0] != '\0') {
        if (!thumbnailsExist) {
            cJBDirectory::Create(thumbnails);
        }
        const uint32_t skip = thumbnailsExist ? copied : 0;
        for (int32_t product = 0; product <= QVLatestProductIndex(); ++product) {
            const uint32_t bit = 1u << product;
            const cJBString shipped = StartupFolder(kStartupDirShippedThumbnails, bit);
            if (!(skip & bit) && (installed & bit) && StartupIsDirectory(shipped) && QVGameStateLinks().mergePackages) {
                QVGameStateLinks().mergePackages(thumbnails, shipped);
            }
        }
        StartupMakeWritable(thumbnails);
    }

    const cJBString storytelling = StartupFolder(kStartupDirStorytelling);
    if (!StartupIsDirectory(storytelling) || QVIsSwitchPresent("forceStorytellingReInstall")) {
        StartupInstallFolder(kStartupDirStorytelling, kStartupDirShippedStorytelling, QVProductBit(1),
                             "forceStorytellingReInstall");
    }

    if (!dev) {
        // Every shipped neighbourhood the user does not have yet.
        const cJBString userNeighborhoods = StartupFolder(kQVDirNeighborhoods);
        std::vector<cJBString> shippedFolders;
        QVGetDirectoryList(kQVDirTemplateNeighborhoods, shippedFolders);
        for (const cJBString& shipped : shippedFolders) {
            cJBDirectory listing(shipped);
            std::list<cJBString> names;
            listing.GetDirectoryNames(names, 0);
            for (const cJBString& name : names) {
                cJBString target(userNeighborhoods);
                target += name.ToChar();
                if (!StartupIsDirectory(target)) {
                    cJBString source(shipped);
                    source += name.ToChar();
                    cJBDirectory::Create(target);
                    cJBDirectory::CopyTree(source, target, false);
                }
            }
        }
    }

    const cJBString profiles = StartupFolder(kStartupDirProfiles);
    cJBString profileList(profiles);
    profileList += "Profiles.ini";
    if (profiles.ToChar()[0] != '\0' && !cJBFile::Exists(profileList)) {
        std::vector<cJBString> folders;
        QVGetDirectoryList(kQVDirTemplateUserData, folders);
        for (const cJBString& folder : folders) {
            cJBString source(folder);
            source += "Profiles.ini";
            if (cJBFile::Exists(source)) {
                cJBDirectory::EnsureExists(profiles);
                cJBFile::Copy(source, profileList, false);
                break;
            }
        }
    }

    StartupInstallFolder(0x8d470e6b, 0x2d4852ce, newMask, "forceCollectionsReInstall");
    StartupInstallFolder(0x6d9b87bc, 0x4dbdda90, newMask, "forceGrellTerrainsReInstall");
    StartupInstallFolder(0x4dd17c4c, 0x8dd48787, newMask ? installed & ~1u : 0u, "forceCamerasInstall");

    if (!dev) {
        const cJBString catalog = StartupFolder(kQVDirLotCatalog);
        if (QVIsSwitchPresent("forceLotCatalogReInstall") && StartupIsDirectory(catalog)) {
            StartupMakeWritable(catalog);
            cJBDirectory::Remove(catalog, true);
        }
        const bool catalogExists = StartupIsDirectory(catalog);
        if (!(catalogExists && nothingNew) && catalog.ToChar()[0] != '\0') {
            if (!catalogExists) {
                cJBDirectory::Create(catalog);
            }
            const int32_t first = catalogExists ? 1 : 0;
            for (int32_t product = first; product <= QVLatestProductIndex(); ++product) {
                const uint32_t bit = 1u << product;
                if ((catalogExists && ((copied & bit) || !(installed & bit))) || !QVGameStateLinks().importLotCatalog) {
                    continue;
                }
                const cJBString shipped = StartupFolder(kQVDirTemplateLotCatalog, bit);
                if (StartupIsDirectory(shipped)) {
                    QVGameStateLinks().importLotCatalog(catalog, shipped);
                }
            }
        }
    }

    StartupInstallFolder(0xf1803568, 0x518033cd, newMask, "forcePetBreedsReInstall");
    StartupInstallFolder(0x3188384d, 0x31883954, newMask, "forcePetCoatsReInstall");
    if (!QVIsSwitchPresent("noAccessoryCacheInstall")) {
        StartupInstallCacheFile(kStartupDirAccessoryCache, "Accessory.cache", "forceAccessoryCacheReInstall");
    }
    StartupInstallFolder(0xf1a54fd7, 0x31a54f14, newMask, "forceLockedBinsReInstall");
    StartupInstallFolder(0x10ede041, 0x71d33748, newMask, "forceUserPaintingsReInstall");
    StartupInstallFolder(0xade2e3ba, 0xcde2e39b, kQVAllProducts, "forceConfigInstall");

    StartupSetProperty(kStartupCopiedProperty, AnyUint32(installed | copied));
    if (!nothingNew) {
        StartupSetProperty("displayCustomObjectInfo", AnyBoolean(true));
        StartupSetProperty("disableCustomObjects", AnyBoolean(true));
    }
    bool disabled = false;
    if (!StartupPropertyBool("disableCustomObjects", disabled)) {
        disabled = !nothingNew;
    }
    StartupSetProperty("customObjectsDisabled", AnyBoolean(disabled));
}

// ---- The stand-in for the game-load screen ------------------------------------------------------------

bool cQVStartupScriptsStandIn::Init()
{
    return StartupServer() && StartupServer()->AddNotification(this, kMsgStartupScriptsBegin);
}

bool cQVStartupScriptsStandIn::Shutdown()
{
    return StartupServer() && StartupServer()->RemoveNotification(this, kMsgStartupScriptsBegin);
}

bool cQVStartupScriptsStandIn::DoMessage(cIYXMessage2* message)
{
    if (!message || message->GetType() != kMsgStartupScriptsBegin || !StartupServer()) {
        return false;
    }
    void* made = nullptr;
    if (!StartupServer()->CreateMessage(kCLSID_cJBMessage2Standard, kIID_cIYXMessage2Standard, &made) || !made) {
        return false;
    }
    const cJBAutoRefCount<cIYXMessage2Standard> ready(static_cast<cIYXMessage2Standard*>(made));
    ready->Release();
    ready->SetType(kMsgStartupScriptsReady);
    StartupServer()->MessagePost(ready, false);
    return true;
}
