// The application object's construction, its start-up hooks and its
// directory layout.

#include "QVCommon/QVCommon/QVAppFW.h"

#include "QVCommon/QVCommon/QVAppFWInternal.h"
#include "QVCommon/QVCommon/QVAppFWLinks.h"
#include "QVCommon/QVCommon/QVGlobals.h"
#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/JBIniFile.h"
#include "YXFrame/Dranny/Base/JBLanguageManager.h"
#include "YXFrame/Dranny/Base/JBNumber.h"
#include "YXFrame/Dranny/Diagnostics/YXLogOutputs.h"
#include "YXFrame/Dranny/Diagnostics/YXLogService.h"
#include "YXFrame/Dranny/Framework/YXCoreServices.h"
#include "YXFrame/Dranny/Framework/YXFileSystem.h"
#include "YXFrame/Dranny/Framework/YXRegistry.h"
#include "YXFrame/Dranny/Messaging/YXClipboard.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Dranny/PropertySets/YXPropertyManager.h"
#include "mac/include/Win32System.h"
#include "mac/include/Win32User.h"

#include <cstdio>

namespace {

const char kExceptionReportName[] = "Mirls2Exception";
const char kDefaultEditionName[] = "Quillmoor";
// The folder of the product family below the documents folders.
const char kFamilyFolder[] = "Korvane/";

constexpr uint32_t kCLSID_cQVWinCheatConsole = 0xe777f79d;
constexpr uint32_t kCLSID_cYXWinIMEServerW32 = 0x2ac4516b;
constexpr uint32_t kCLSID_cYXWinIMEProxy = 0x2ac4516d;

// The log back ends and presets the application sets up.
const char kNoGroup[] = "NoGroup";
const char kDebuggerBackEnd[] = "AppDebugger";
const char kTitleBarBackEnd[] = "AppTitleBar";
const char kConsoleBackEnd[] = "AppConsole";
const char kTimestampOffPreset[] = "OldTimestampOff";
const char kNoPreset[] = "NoPreset";
constexpr int32_t kLevelAlways = 4;
constexpr int32_t kLevelInfo = 5;
constexpr int32_t kTimestampField = 7;

// The text packages of each data "Text/" folder.
const char* const kTextPackageNames[] = {"eLumo", "uitext"};

// The folder a special-folder id names, with "/" separators and a trailing
// "/"; false when the platform has none. A fresh account may not have its
// documents folder yet: it is made, rather than the player's data landing
// in the other folder.
bool SpecialFolder(int folderId, cJBString& out)
{
    char path[MAX_PATH];
    if (SHGetFolderPathA(nullptr, folderId | CSIDL_FLAG_CREATE, nullptr, 0, path) != S_OK || !path[0]) {
        return false;
    }
    out = path;
    QVNormalizeFolderPath(out);
    return true;
}

// A switch's folder made absolute, with "/" separators and a trailing "/".
// A rooted folder is taken as it stands, dotted components included.
bool SwitchFolder(const char* name, cJBString& out)
{
    cJBString value;
    if (!QVGetSwitchValue(name, value) || value.IsEmpty()) {
        return false;
    }
    const char first = value.ToChar()[0];
    if (first == '/' || first == '\\' || !cJBFile::MakeFullPath(out, value)) {
        out = value;
    }
    QVNormalizeFolderPath(out);
    return true;
}

void ReadStateValue(const cJBString&, const cJBString& value, void* user)
{
    *static_cast<uint32_t*>(user) = JBParseHex(value.ToChar());
}

} // namespace

// ---- Construction ---------------------------------------------------------------------------------

cQVAppFW::cQVAppFW(uint32_t serviceId, const char* name, const cIYXCmdLine& commandLine, nPlatform::Clock* clock)
    : cJBUnknownT(serviceId, name), mExceptionHandler(clock), mIdleStopwatch(cJBStopwatch::kMinutes, clock),
      mClock(clock)
{
    cJBString exceptionHandling;
    const bool reportsWanted = commandLine.GetSwitchValue(cJBString("ExceptionHandling"), exceptionHandling, true) &&
                               (exceptionHandling.IsEqual("on", false) || exceptionHandling.IsEqual("enabled", false));
    mExceptionHandler.Enable(reportsWanted);

    mLauncherMessageId = RegisterWindowMessageA(kQVLauncherShutdownName);

    mExceptionHandler.SetBaseNames(kExceptionReportName, kExceptionReportName);
    mExceptionHandler.SetReturnHandled(true);

    if (commandLine.IsSwitchPresent(cJBString("quietCrash"))) {
        mFlags |= kFlagQuietCrash;
    }
    if (commandLine.IsSwitchPresent(cJBString("noExceptionUpload"))) {
        mFlags |= kFlagNoExceptionUpload;
    }

    for (const uint32_t type : {kMsgReleaseNeighborhoodFiles, kMessageResourceSystemReady,
                                kMessageSuspendPausableServices, kMessageResumePausableServices, kMsgAppIgnored,
                                kMsgSaveProperties, kMsgPlayerActive}) {
        mMessageTypes.Add(type);
    }

    const sQVAppFWLinks& links = QVAppFWLinks();
    mCompanionRunning = links.isCompanionRunning && links.isCompanionRunning();
}

cQVAppFW::~cQVAppFW()
{
    mPreTranslateService = nullptr;
    mTextPackages.clear();
    if (mProperties && QVAppFWLinks().destroyProperties) {
        QVAppFWLinks().destroyProperties(mProperties);
    }
}

void* cQVAppFW::FindInterface(uint32_t iid)
{
    if (void* const face = cJBUnknownT::FindInterface(iid)) {
        return face;
    }
    if (iid == kIID_cIQVAppCommon) {
        return static_cast<cIQVAppCommon*>(this);
    }
    return nullptr;
}

uint32_t cQVAppFW::GetUserDataFlag()
{
    return mUserDataFlag;
}

void cQVAppFW::SetAppName(const char* name)
{
    GetAppName()->FromChar(name);
}

// ---- Core services ---------------------------------------------------------------------------------

void cQVAppFW::AddService(cIYXSystemService* service)
{
    if (!service) {
        return;
    }
    // The framework holds the service from here on; a refused one goes with
    // this reference.
    service->AddRef();
    cYXApp::AddSystemService(service);
    service->Release();
}

void cQVAppFW::AddBuiltService(tYXServiceBuilder builder)
{
    if (!builder) {
        return;
    }
    if (cIYXSystemService* const service = builder()) {
        cYXApp::AddSystemService(service);
        service->Release();
    }
}

bool cQVAppFW::CreateServices()
{
    const sQVAppFWLinks& links = QVAppFWLinks();
    AddService(new cYXAllocatorService());
    auto* const log = new nYXLog::cService();
    log->SetBackEndGroupLevel(kDebuggerBackEnd, kNoGroup, kLevelAlways);
    AddService(log);
    AddService(new cYXPropertyManager());
    AddBuiltService(links.buildNetManager);
    AddBuiltService(links.buildSSLManager);
    AddService(new cYXFileSystem());

    if (!RegisterDirectoryTable()) {
        return false;
    }
    cIYXFrameWork* const frameWork = YXFrameWork();
    if (links.appendCommandLineFromIni && frameWork && frameWork->CommandLine()) {
        links.appendCommandLineFromIni(*frameWork->CommandLine());
    }
    SetUpLog();

    AddService(new cYXTimerService());
    AddService(new cYXRegistry());
    AddService(new cYXClipboardManager());
    AddService(new cJBCallbackSystemService());
    AddService(new cQVGlobals());
    AddBuiltService(links.buildWorldDatabase);
    return true;
}

void cQVAppFW::SetUpLog()
{
    cIYXFrameWork* const frameWork = YXFrameWork();
    cJBString text;
    int level = 0;
    if (frameWork && QVGetSwitchValue("yxdebuglevel", text) && std::sscanf(text.ToChar(), "%d", &level) == 1 &&
        level >= 0 && level <= 2) {
        frameWork->SetDebugLevel(level);
    }

    if (frameWork) {
        const struct {
            int32_t kind;
            const char* name;
        } adapters[] = {{0, "StdOut"}, {1, "StdErr"}};
        for (const auto& adapter : adapters) {
            cJBAutoRefCount<nYXLog::cJBStdAdapter> stream(new nYXLog::cJBStdAdapter(adapter.kind, adapter.name));
            frameWork->SetStdStream(adapter.kind, static_cast<cIYXOStream*>(stream));
        }
    }

    const cJBAutoRefCount<nYXLog::cIService> log =
        QVFindService<nYXLog::cIService>(nYXLog::kServiceID_cService, nYXLog::kIID_cIService);
    if (log) {
        log->SetBackEndGroupLevel(kDebuggerBackEnd, kNoGroup, kLevelInfo);
        log->SetFormatterPreset(kDebuggerBackEnd, kTimestampField, kTimestampOffPreset);
        log->AddBackEnd(kTitleBarBackEnd, new nYXLog::cW32CaptionOutputBackEnd(kTitleBarBackEnd));
        log->SetBackEndEnabled(kTitleBarBackEnd, false);

        const cJBAutoRefCount<cIYXSystemService> console =
            QVCreateObject<cIYXSystemService>(kCLSID_cQVWinCheatConsole, kIID_cIYXSystemService);
        if (console) {
            void* answer = nullptr;
            if (console->QueryInterface(kIID_cIYXOStream, &answer)) {
                auto* const stream = static_cast<cIYXOStream*>(answer);
                log->AddStreamBackEnd(kConsoleBackEnd, stream);
                stream->Release();
                log->SetBackEndGroupLevel(kConsoleBackEnd, kNoGroup, kLevelAlways);
                log->SetFormatterPreset(kConsoleBackEnd, kTimestampField, kTimestampOffPreset);
                log->SetFormatterPreset(kConsoleBackEnd, 2, kNoPreset);
                log->SetFormatterPreset(kConsoleBackEnd, 3, kNoPreset);
            }
            AddService(console);
        }
    }

    if (QVAppFWLinks().loadLogSettings) {
        QVAppFWLinks().loadLogSettings();
    }

    if (log) {
        if (QVGetSwitchValue("logServiceLevel", text)) {
            const int32_t serviceLevel = log->GetLevelFromName(text.ToChar());
            if (serviceLevel != -1) {
                log->SetServiceLevel(serviceLevel);
            }
        }
        if (QVIsSwitchPresent("loadLog")) {
            log->SetBackEndEnabled("AppLoadLog", true);
        }
        if (QVIsSwitchPresent("sessionLog")) {
            for (const char* const name : {"AppSessionLoadLog", "AppSessionSaveLog", "AppSessionAllLog"}) {
                log->SetBackEndEnabled(name, true);
            }
        }
    }
}

// ---- Directors ---------------------------------------------------------------------------------------

void cQVAppFW::CreateDirectors()
{
    cIYXFrameWork* const frameWork = YXFrameWork();
    cIYXCOM* const registry = frameWork ? frameWork->GetCOM() : nullptr;
    YXRootCOMDirector()->AddDirector(QVAppFWCOMDirector());
    QVAppFWCOMDirector()->OnStart(registry);

    const cJBAutoRefCount<cIYXLanguageManager> languages =
        QVFindService<cIYXLanguageManager>(kServiceID_cJBLanguageManager, kIID_cIYXLanguageManager);
    if (languages) {
        uint32_t language = 1;
        cJBString name;
        if (QVGetSwitchValue("l", name)) {
            languages->GetLanguageFromName(name, language);
        }
        languages->SetCurrentLanguage(language);
    }

    if (!QVIsSwitchPresent("nosound") && QVAppFWLinks().audioDirector) {
        if (cJBCOMDllDirector* const audio = QVAppFWLinks().audioDirector()) {
            YXRootCOMDirector()->AddDirector(audio);
            audio->OnStart(registry);
        }
    }
}

// ---- Pre-init ------------------------------------------------------------------------------------------

bool cQVAppFW::AppStart()
{
    OpenTextPackages();

    cJBString logs;
    if (GetDirectory(kQVDirLogs, logs, true, false, kQVAllProducts)) {
        mExceptionHandler.SetFolder(logs.ToChar());
    }
    mExceptionHandler.AddListener(this);

    cQVAppCommonImpl::LoadConfigurationFile();
    RegisterLocaleFolder();
    ApplyConfigurationGroups();
    CreateInputMethodServices();

    const sQVAppFWLinks& links = QVAppFWLinks();
    if (links.createProperties) {
        mProperties = links.createProperties();
        if (mProperties && links.loadProperties) {
            links.loadProperties(*mProperties);
        }
    }

    mMessageTypes.AddNotifications(this, nullptr);
    return true;
}

void cQVAppFW::OpenTextPackages()
{
    std::vector<cJBString> folders;
    GetDirectoryList(kQVDirText, folders, true, false, kQVAllProducts);
    for (const cJBString& folder : folders) {
        for (const char* const name : kTextPackageNames) {
            cJBString path = folder;
            path.Append(name);
            path.Append(".package");
            if (!cJBFile::Exists(path)) {
                continue;
            }
            cJBAutoRefCount<cJBFile> file(new cJBFile(path));
            if (file->Open(cJBFile::kAccessRead, cJBFile::kOpenExisting, cJBFile::kShareRead)) {
                mTextPackages.push_back(file);
            }
        }
    }
}

void cQVAppFW::RegisterLocaleFolder()
{
    const cJBAutoRefCount<cIYXLanguageManager> languages =
        QVFindService<cIYXLanguageManager>(kServiceID_cJBLanguageManager, kIID_cIYXLanguageManager);
    cJBString language;
    if (!languages || !languages->GetLanguageName(language, 0) || language.IsEmpty()) {
        return;
    }
    cJBString locale("Locale/");
    locale.Append(language);
    locale.Append("/");
    RegisterDirectory(kQVDirLocale, kQVDirRes, locale.ToChar(), false, kQVAllProducts);
}

void cQVAppFW::CreateInputMethodServices()
{
    cJBString setting;
    if (QVGetSwitchValue("IME", setting)) {
        setting.MakeLower();
        if (setting.IsEqual("off", true) || setting.IsEqual("disabled", true)) {
            return;
        }
    }
    for (const uint32_t classId : {kCLSID_cYXWinIMEServerW32, kCLSID_cYXWinIMEProxy}) {
        AddService(QVCreateObject<cIYXSystemService>(classId, kIID_cIYXSystemService));
    }
}

bool cQVAppFW::PostAppStart()
{
    return true;
}

bool cQVAppFW::AppStop()
{
    return true;
}

bool cQVAppFW::ConfigureResources()
{
    return LoadConfigurationFile();
}

bool cQVAppFW::ApplyConfigurationGroups()
{
    if (QVAppFWLinks().applyConfigurationGroups) {
        QVAppFWLinks().applyConfigurationGroups(false);
    }
    return true;
}

// ---- Directory layout ------------------------------------------------------------------------------------

bool cQVAppFW::RegisterProductFolders()
{
    RegisterDirectory(kQVDirGameIni, kQVDirApplication, "Mirls2.ini", false, kQVAllProducts);
    return RegisterProductDirectories();
}

bool cQVAppFW::RegisterDirectoryTable()
{
    if (!cQVAppCommonImpl::RegisterDirectoryTable()) {
        return false;
    }
    RegisterUserRoots();
    return true;
}

void cQVAppFW::RegisterUserRoots()
{
    const sQVAppFWLinks& links = QVAppFWLinks();
    cJBString edition(kDefaultEditionName);
    if (links.getEditionDisplayName) {
        links.getEditionDisplayName(edition);
    }

    // The platform's documents folder carries no trailing separator: one is
    // put between it and the family folder, so the user's folder is a folder
    // of the documents folder rather than a name glued to it.
    cJBString documents;
    cJBString sharedDocuments;
    const bool hasDocuments = SpecialFolder(CSIDL_PERSONAL, documents);
    const bool hasSharedDocuments = SpecialFolder(CSIDL_COMMON_DOCUMENTS, sharedDocuments);
    cJBString userFolder = hasDocuments ? documents : sharedDocuments;
    cJBString sharedFolder = hasSharedDocuments ? sharedDocuments : documents;
    for (cJBString* const folder : {&userFolder, &sharedFolder}) {
        folder->Append(kFamilyFolder);
        folder->Append(edition);
        folder->Append("/");
    }

    RegisterDirectory(kQVDirTemplateUserData, kQVDirRes, "UserData/", false, kQVAllProducts);
    const struct {
        uint32_t id;
        const char* path;
    } templateFolders[] = {
        {kQVDirTemplateNeighborhoods, "Neighborhoods/"}, {0x2d4852ce, "Collections/"},
        {0x518033cd, "PetBreeds/"},                      {0x31883954, "PetCoats/"},
        {0xad62b375, "Storytelling/"},                   {0x6d93abe7, "Thumbnails/"},
        {0x4dbdda90, "GrellTerrains/"},                  {0x8dd48787, "Cameras/"},
        {0xcde2e39b, "Config/"},                         {kQVDirTemplateLotCatalog, "LotCatalog/"},
        {0x31a54f14, "LockedBins/"},                     {0x71d33748, "Paintings/"},
    };
    for (const auto& folder : templateFolders) {
        RegisterDirectory(folder.id, kQVDirTemplateUserData, folder.path, false, kQVAllProducts);
    }

    cJBString userData;
    cJBString templateUserData;
    if (!SwitchFolder("activeUserDataDir", userData) ||
        (GetDirectory(kQVDirTemplateUserData, templateUserData, true, false, kQVAllProducts) &&
         userData.IsEqual(templateUserData, false))) {
        // The shipped template must never become the player's own data.
        userData = userFolder;
    }
    RegisterDirectory(kQVDirUserData, 0, userData.ToChar(), false, kQVAllProducts);
    cJBDirectory::EnsureExists(userData);
    mUserDataFlag = 0;

    cJBString profiles = userData;
    profiles.Append("Neighborhoods/Profiles.ini");
    mProfileState = 0;
    if (cJBFile::Exists(profiles)) {
        cJBIniFile ini(profiles);
        ini.EnumSection(cJBString("State"), ReadStateValue, &mProfileState);
    }

    const bool templateDevelopment = QVIsSwitchPresent("templatedev");
    if (templateDevelopment || QVIsSwitchPresent("nhdev")) {
        for (const uint32_t id : {kQVDirNeighborhoodTemplates, kQVDirTemplateNeighborhoods, kQVDirNeighborhoods}) {
            RegisterDirectory(id, 0, nullptr, false, kQVAllProducts);
        }
        if (templateDevelopment) {
            RegisterDirectory(kQVDirNeighborhoods, kQVDirRes, "NeighborhoodTemplate/", true, 0x80);
        } else {
            RegisterDirectory(kQVDirNeighborhoods, kQVDirTemplateUserData, "Neighborhoods/", true, 0x80);
        }
        for (const uint32_t id : {kQVDirTemplateLotCatalog, kQVDirLotCatalog}) {
            RegisterDirectory(id, 0, nullptr, false, kQVAllProducts);
        }
        RegisterDirectory(kQVDirLotCatalog, kQVDirTemplateUserData, "LotCatalog/", false, kQVAllProducts);
    }

    cJBString sharedData;
    if (!SwitchFolder("activeAllUsersDataDir", sharedData)) {
        sharedData = sharedFolder;
    }
    RegisterDirectory(kQVDirSharedData, 0, sharedData.ToChar(), false, kQVAllProducts);
    cJBDirectory::EnsureExists(sharedData);

    cJBString logs;
    if (GetDirectory(kQVDirLogs, logs, true, false, kQVAllProducts)) {
        cJBDirectory::EnsureExists(logs);
    }
}
