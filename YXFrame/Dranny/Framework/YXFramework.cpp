#include "YXFrame/Dranny/Framework/YXFramework.h"

#include "YXFrame/Dranny/Base/JBTextUtil.h"
#include "YXFrame/Dranny/Framework/YXApplication.h"
#include "mac/include/Win32System.h"
#include "mac/include/Win32UIMisc.h"
#include "mac/include/Win32User.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

bool YXShutdownStarted = false;

namespace {

cYXFramework* gFrameWork = nullptr;
cIYXApp* gApplication = nullptr;
cIYXUnknown* gApplicationObject = nullptr;
int32_t gExitCode = 0;

constexpr size_t kServiceIndexBuckets = 100;

constexpr int32_t kStdOut = 0;
constexpr int32_t kStdErr = 1;
constexpr int32_t kStdIn = 2;

// Message box styles: the exclamation icon, alone or with Yes and No.
constexpr UINT kIconExclamation = 0x30;
constexpr UINT kYesNoExclamation = 0x34;

bool IsApplication(cIYXSystemService* service)
{
    void* application = nullptr;
    if (!service->QueryInterface(kIID_cIYXApp, &application)) {
        return false;
    }
    static_cast<cIYXApp*>(application)->Release();
    return true;
}

} // namespace

// ---- cJBExceptionNotification ----------------------------------------------------------

cJBExceptionNotification::cJBExceptionNotification() = default;

cJBExceptionNotification::~cJBExceptionNotification() = default;

bool cJBExceptionNotification::AcceptThrow(const char* moduleName, int32_t line)
{
    try {
        char text[200];
        std::snprintf(text, sizeof text, "Module: %s\nLine: %d", moduleName ? moduleName : "not specified",
                      static_cast<int>(line));
        return MessageBoxA(nullptr, text, "Exception about to be thrown, accept?", kYesNoExclamation) == IDYES;
    } catch (...) {
        return true;
    }
}

// ---- cYXFramework: construction and identity ---------------------------------------------

cYXFramework::cYXFramework()
    : mCmdLine(new cJBCmdLine("X")), mExceptionNotification(new cJBExceptionNotification),
      mInstance(GetModuleHandleA(nullptr))
{
    mServiceIndex.reserve(kServiceIndexBuckets);
}

cYXFramework::~cYXFramework()
{
    // The process-wide pointer must not outlive the object it names.
    if (gFrameWork == this) {
        gFrameWork = nullptr;
    }
}

// ---- Services -------------------------------------------------------------------------------

bool cYXFramework::AddSystemService(cIYXSystemService* service)
{
    if (!service) {
        return false;
    }
    cJBLock lock(&mLock);
    if (mServiceTableCopying || mServiceIndexInUse) {
        return false;
    }
    const int32_t priority = service->GetServicePriority();
    const uint32_t serviceId = service->GetServiceID();
    if (mServiceIndex.count(serviceId) != 0) {
        return false;
    }
    mServices.emplace(cServiceInfo{priority, serviceId}, tServiceRef(service));
    mServiceIndex.emplace(serviceId, tServiceRef(service));
    return true;
}

bool cYXFramework::RemoveSystemService(cIYXSystemService* service)
{
    cJBLock lock(&mLock);
    if (mServiceTableCopying || mServiceIndexInUse) {
        return false;
    }
    RemoveFromList(mIdleList, mIdlePending, false, mIdleNesting, service);
    RemoveFromList(mTickList, mTickPending, false, mTickNesting, service);
    // The table and index entries go last; the references they held may be
    // the service's last, so keep it alive until the lock is let go.
    tServiceRef keepAlive(service);
    for (auto entry = mServices.begin(); entry != mServices.end(); ++entry) {
        if (entry->second == service) {
            mServices.erase(entry);
            break;
        }
    }
    for (auto entry = mServiceIndex.begin(); entry != mServiceIndex.end(); ++entry) {
        if (entry->second == service) {
            mServiceIndex.erase(entry);
            break;
        }
    }
    return true;
}

bool cYXFramework::GetSystemService(uint32_t serviceId, uint32_t iid, void** out)
{
    cJBLock lock(&mLock);
    const auto found = mServiceIndex.find(serviceId);
    if (found == mServiceIndex.end()) {
        if (out) {
            *out = nullptr;
        }
        return false;
    }
    mServiceIndexInUse = true;
    const bool answered = found->second->QueryInterface(iid, out);
    mServiceIndexInUse = false;
    return answered;
}

std::vector<cYXFramework::tRankedService> cYXFramework::CopyServiceTable(bool reverse)
{
    std::vector<tRankedService> copy;
    cJBLock lock(&mLock);
    mServiceTableCopying = true;
    copy.reserve(mServices.size());
    if (reverse) {
        // A multimap keeps equal keys in the order added, so walking it
        // backwards gives equal priorities in reverse order of adding.
        for (auto entry = mServices.rbegin(); entry != mServices.rend(); ++entry) {
            copy.emplace_back(entry->first.priority, entry->second);
        }
    } else {
        for (const auto& entry : mServices) {
            copy.emplace_back(entry.first.priority, entry.second);
        }
    }
    mServiceTableCopying = false;
    return copy;
}

bool cYXFramework::EnumSystemServices(cIYXUnknownEnumerator* callback, uint32_t context1, uint32_t context2)
{
    for (const tRankedService& entry : CopyServiceTable(true)) {
        void* unknown = nullptr;
        if (entry.second->QueryInterface(kIID_cIYXUnknown, &unknown)) {
            if (callback) {
                callback->Visit(static_cast<cIYXUnknown*>(unknown), context1, context2);
            }
            static_cast<cIYXUnknown*>(unknown)->Release();
        }
    }
    return true;
}

// ---- Hooks ------------------------------------------------------------------------------------

bool cYXFramework::AddHook(cIYXFrameWorkHooks* hooks)
{
    if (!hooks) {
        return false;
    }
    cJBLock lock(&mLock);
    if (mHookListCopying) {
        return false;
    }
    for (const auto& held : mHooks) {
        if (held == hooks) {
            return false;
        }
    }
    mHooks.emplace_back(hooks);
    return true;
}

bool cYXFramework::RemoveHook(cIYXFrameWorkHooks* hooks)
{
    cJBAutoRefCount<cIYXFrameWorkHooks> removed;
    cJBLock lock(&mLock);
    if (mHookListCopying) {
        return false;
    }
    for (auto held = mHooks.begin(); held != mHooks.end(); ++held) {
        if (*held == hooks) {
            removed = *held;
            mHooks.erase(held);
            return true;
        }
    }
    return false;
}

bool cYXFramework::CallHooks(bool (cIYXFrameWorkHooks::*operation)())
{
    std::vector<cJBAutoRefCount<cIYXFrameWorkHooks>> copy;
    {
        cJBLock lock(&mLock);
        if (mHookListCopying) {
            return false;
        }
        mHookListCopying = true;
        copy = mHooks;
        mHookListCopying = false;
    }
    for (const auto& hooks : copy) {
        (hooks->*operation)();
    }
    return true;
}

// ---- Tick and idle lists ------------------------------------------------------------------------

bool cYXFramework::AddToTick(cIYXSystemService* service)
{
    if (!service) {
        return false;
    }
    cJBLock lock(&mLock);
    if (mTickListCopying) {
        return false;
    }
    const int32_t tickPriority = service->GetServiceTickPriority();
    const uint32_t serviceId = service->GetServiceID();
    auto place = mTickList.begin();
    for (; place != mTickList.end(); ++place) {
        if ((*place)->GetServiceID() == serviceId) {
            return true;
        }
        if ((*place)->GetServiceTickPriority() < tickPriority) {
            break;
        }
    }
    mTickList.emplace(place, service);
    return true;
}

bool cYXFramework::RemoveFromList(tServiceList& list, tServiceList& pending, bool copying, int32_t nesting,
                                  cIYXSystemService* service)
{
    if (copying) {
        return false;
    }
    const auto found = std::find_if(list.begin(), list.end(),
                                     [service](const tServiceRef& held) { return held == service; });
    if (found == list.end()) {
        return false;
    }
    // A pass running now holds plain pointers to the list's services.
    if (nesting > 0) {
        pending.push_back(*found);
    }
    list.erase(found);
    return true;
}

bool cYXFramework::RemoveFromTick(cIYXSystemService* service)
{
    cJBLock lock(&mLock);
    return RemoveFromList(mTickList, mTickPending, mTickListCopying, mTickNesting, service);
}

bool cYXFramework::AddToOnIdle(cIYXSystemService* service)
{
    if (!service) {
        return false;
    }
    cJBLock lock(&mLock);
    if (mIdleListCopying) {
        return false;
    }
    for (const auto& held : mIdleList) {
        if (held == service) {
            return false;
        }
    }
    mIdleList.emplace_back(service);
    return true;
}

bool cYXFramework::RemoveFromOnIdle(cIYXSystemService* service)
{
    cJBLock lock(&mLock);
    return RemoveFromList(mIdleList, mIdlePending, mIdleListCopying, mIdleNesting, service);
}

uint32_t cYXFramework::GetOnIdleInterval()
{
    return mIdleInterval;
}

void cYXFramework::SetOnIdleInterval(int32_t interval)
{
    mIdleInterval = interval > 0 ? static_cast<uint32_t>(interval) : 1;
}

bool cYXFramework::TickPass(uint32_t tickCount, bool runningOnly)
{
    std::vector<cIYXSystemService*> services;
    {
        cJBLock lock(&mLock);
        ++mTickNesting;
        mTickListCopying = true;
        services.reserve(mTickList.size());
        for (const auto& held : mTickList) {
            services.push_back(held);
        }
        mTickListCopying = false;
    }
    for (cIYXSystemService* const service : services) {
        if (!runningOnly || service->IsServiceRunning()) {
            service->OnTick(tickCount);
        }
    }
    tServiceList released;
    {
        cJBLock lock(&mLock);
        if (mTickNesting == 1) {
            released.swap(mTickPending);
        }
        --mTickNesting;
    }
    return true;
}

bool cYXFramework::OnTick(uint32_t tickCount)
{
    return TickPass(tickCount, false);
}

bool cYXFramework::OnIdle()
{
    OnTick(mTickCount);
    std::vector<cIYXSystemService*> services;
    int32_t idleCount = 0;
    bool idlePass = false;
    {
        cJBLock lock(&mLock);
        ++mTickCount;
        ++mIdleNesting;
        if (mTickCount % mIdleInterval == 0) {
            idlePass = true;
            idleCount = ++mIdleCount;
            mIdleListCopying = true;
            services.reserve(mIdleList.size());
            for (const auto& held : mIdleList) {
                services.push_back(held);
            }
            mIdleListCopying = false;
        }
    }
    if (idlePass) {
        for (cIYXSystemService* const service : services) {
            service->OnIdle(idleCount);
        }
    }
    tServiceList released;
    {
        cJBLock lock(&mLock);
        if (mIdleNesting == 1) {
            released.swap(mIdlePending);
        }
        --mIdleNesting;
    }
    return true;
}

bool cYXFramework::IsTickEnabled()
{
    return mTickEnabled;
}

void cYXFramework::EnableTick(bool enable)
{
    mTickEnabled = enable;
}

// ---- Bands ------------------------------------------------------------------------------------------

bool cYXFramework::InitFrameWorkServices()
{
    if (gApplication) {
        void* service = nullptr;
        if (gApplication->QueryInterface(kIID_cIYXSystemService, &service)) {
            AddSystemService(static_cast<cIYXSystemService*>(service));
            static_cast<cIYXSystemService*>(service)->Release();
        }
    }
    for (const tRankedService& entry : CopyServiceTable(true)) {
        if (entry.first < kYXFrameWorkBandLowest) {
            break;
        }
        if (entry.second->Init()) {
            entry.second->SetServiceRunning(true);
        }
    }
    return true;
}

bool cYXFramework::InitAppServices()
{
    for (const tRankedService& entry : CopyServiceTable(true)) {
        if (entry.first > kYXAppBandHighest) {
            continue;
        }
        if (entry.first < kYXAppBandLowest) {
            break;
        }
        if (entry.second->Init()) {
            entry.second->SetServiceRunning(true);
        } else if (IsApplication(entry.second)) {
            return false;
        }
    }
    return true;
}

bool cYXFramework::InitLateServices()
{
    for (const tRankedService& entry : CopyServiceTable(true)) {
        if (entry.first >= kYXAppBandLowest) {
            continue;
        }
        if (entry.second->Init()) {
            entry.second->SetServiceRunning(true);
        }
    }
    return true;
}

bool cYXFramework::ShutdownBand(int32_t highest, int32_t lowest)
{
    bool allStopped = true;
    for (const tRankedService& entry : CopyServiceTable(false)) {
        if (entry.first < lowest) {
            continue;
        }
        if (entry.first > highest) {
            break;
        }
        if (entry.second->Shutdown()) {
            entry.second->SetServiceRunning(false);
        } else {
            allStopped = false;
        }
    }
    return allStopped;
}

bool cYXFramework::ShutdownLateServices()
{
    return ShutdownBand(kYXAppBandLowest - 1, INT32_MIN);
}

bool cYXFramework::ShutdownAppServices()
{
    return ShutdownBand(kYXAppBandHighest, kYXAppBandLowest);
}

bool cYXFramework::ShutdownFrameWorkServices()
{
    return ShutdownBand(INT32_MAX, kYXFrameWorkBandLowest);
}

void cYXFramework::EmptyOperation() {}

// ---- The main loop and quitting ---------------------------------------------------------------------

int32_t cYXFramework::RunMessageLoop()
{
    for (;;) {
        if (!mTickEnabled) {
            WaitMessage();
        }
        MSG message;
        while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                gExitCode = static_cast<int32_t>(message.wParam);
                return gExitCode;
            }
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
        if (mTickEnabled) {
            OnIdle();
        }
        cJBLock lock(&mLock);
        if (mQuitByFlag && mQuitRequested) {
            gExitCode = mRequestedExitCode;
            return gExitCode;
        }
    }
}

void cYXFramework::Quit(int32_t exitCode)
{
    cJBLock lock(&mLock);
    if (mQuitByFlag) {
        mQuitRequested = true;
        mRequestedExitCode = exitCode;
    } else {
        PostQuitMessage(exitCode);
    }
}

void cYXFramework::AbortiveQuit(int32_t exitCode)
{
    OutputDebugStringA("cYXFrameWork::AbortiveQuit()\n");
    CallHooks(&cIYXFrameWorkHooks::AbortiveQuit);
    OutputDebugStringA("cYXFrameWork::AbortiveQuit(): Calling exit().\n");
    _exit(exitCode);
}

void cYXFramework::ReportException(const char* text)
{
    EnableTick(false);
    MessageBoxA(nullptr, text ? text : "??? Unknown exception ???", "Exception encountered", kIconExclamation);
    EnableTick(true);
}

// ---- Plain accessors -----------------------------------------------------------------------------------

cIYXCmdLine* cYXFramework::CommandLine()
{
    return mCmdLine;
}

bool cYXFramework::GetStateFlag()
{
    return mStateFlag;
}

cIYXCOM* cYXFramework::GetCOM()
{
    return &mCOM;
}

int32_t cYXFramework::GetState()
{
    return mState;
}

uint32_t cYXFramework::GetClientValue()
{
    return mClientValue;
}

uint32_t cYXFramework::GetClientValue2()
{
    return GetClientValue();
}

uint32_t cYXFramework::GetClientValue3()
{
    return GetClientValue();
}

void cYXFramework::SetClientValue(uint32_t value)
{
    mClientValue = value;
}

void cYXFramework::SetDebugLevel(int32_t level)
{
    mDebugLevel = level;
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(level));
    JBSetEnvironmentVariable("YXFRAMEWORK_DEBUG_LEVEL", text);
}

int32_t cYXFramework::GetDebugLevel()
{
    return mDebugLevel;
}

cIYXOStream* cYXFramework::GetStdOutStream()
{
    cJBLock lock(&mLock);
    if (!mStdOut) {
        mStdOut = new cJBNullOStream;
    }
    return mStdOut;
}

cIYXOStream* cYXFramework::GetStdErrStream()
{
    cJBLock lock(&mLock);
    if (!mStdErr) {
        mStdErr = new cJBNullOStream;
    }
    return mStdErr;
}

cIYXIStream* cYXFramework::GetStdInStream()
{
    cJBLock lock(&mLock);
    if (!mStdIn) {
        mStdIn = new cJBNullIStream;
    }
    return mStdIn;
}

bool cYXFramework::GetStdStream(int32_t kind, uint32_t iid, void** out)
{
    if (!out) {
        return false;
    }
    switch (kind) {
    case kStdOut:
        return GetStdOutStream()->QueryInterface(iid, out);
    case kStdErr:
        return GetStdErrStream()->QueryInterface(iid, out);
    case kStdIn:
        return GetStdInStream()->QueryInterface(iid, out);
    default:
        return false;
    }
}

bool cYXFramework::SetStdStream(int32_t kind, cIYXUnknown* object)
{
    cJBLock lock(&mLock);
    if (kind == kStdOut || kind == kStdErr) {
        cJBAutoRefCount<cIYXOStream>& slot = kind == kStdOut ? mStdOut : mStdErr;
        slot = nullptr;
        if (!object) {
            return true;
        }
        void* stream = nullptr;
        const bool answered = object->QueryInterface(kIID_cIYXOStream, &stream);
        if (answered) {
            slot = static_cast<cIYXOStream*>(stream);
            static_cast<cIYXOStream*>(stream)->Release();
        }
        return answered;
    }
    if (kind == kStdIn) {
        mStdIn = nullptr;
        if (!object) {
            return true;
        }
        void* stream = nullptr;
        const bool answered = object->QueryInterface(kIID_cIYXIStream, &stream);
        if (answered) {
            mStdIn = static_cast<cIYXIStream*>(stream);
            static_cast<cIYXIStream*>(stream)->Release();
        }
        return answered;
    }
    return false;
}

void cYXFramework::SetApplication(cIYXApp* application)
{
    cJBLock lock(&mLock);
    gApplication = application;
}

cIYXApp* cYXFramework::Application()
{
    return gApplication;
}

cIYXExceptionNotification* cYXFramework::ExceptionNotification()
{
    return mExceptionNotification;
}

void cYXFramework::SetApplicationActive(bool active)
{
    mApplicationActive.store(active);
}

bool cYXFramework::IsApplicationActive()
{
    return mApplicationActive.load();
}

cIYXFrameWork* cYXFramework::GetFrameWork()
{
    return this;
}

HINSTANCE cYXFramework::GetInstance()
{
    return mInstance;
}

HWND cYXFramework::GetMainWindow()
{
    return mMainWindow;
}

void cYXFramework::SetMainWindow(HWND window)
{
    mMainWindow = window;
}

// ---- The process-wide values and the phases ------------------------------------------------------------

cIYXFrameWork* YXFrameWork()
{
    return gFrameWork;
}

void YXSetFrameWork(cYXFramework* frameWork)
{
    gFrameWork = frameWork;
    if (frameWork) {
        frameWork->AddRef();
    }
}

void YXSetApplication(cIYXApp* application)
{
    gApplication = application;
    if (application) {
        application->AddRef();
    }
}

cIYXUnknown* YXApplicationObject()
{
    return gApplicationObject;
}

int32_t YXExitCode()
{
    return gExitCode;
}

bool YXFrameWorkInit(const cIYXCmdLine& commandLine, bool quitByFlag)
{
    cYXFramework* const frameWork = gFrameWork;
    if (!frameWork) {
        return false;
    }
    {
        cJBLock lock(&frameWork->mLock);
        frameWork->mState = kYXStateInitStarted;
        frameWork->mCmdLine = new cJBCmdLine(commandLine);
    }
    JBCmdLineSetProgramPath(*frameWork->mCmdLine, nullptr);
    frameWork->mQuitByFlag = quitByFlag;

    cIYXCOM* const registry = frameWork->GetCOM();
    if (registry->Init()) {
        registry->SetServiceRunning(true);
    }
    void* registryService = nullptr;
    if (registry->QueryInterface(kIID_cIYXSystemService, &registryService)) {
        frameWork->AddSystemService(static_cast<cIYXSystemService*>(registryService));
        static_cast<cIYXSystemService*>(registryService)->Release();
    }

    cIYXApp* const application = gApplication;
    if (application && !application->CreateServices()) {
        gExitCode = -1;
        return false;
    }
    if (application) {
        application->CreateDirectors();
        application->PreAppStart();
    }
    frameWork->mState = kYXStateAppCreated;
    if (application && !application->AppStart()) {
        registry->Shutdown();
        gExitCode = -1;
        return false;
    }

    frameWork->CallHooks(&cIYXFrameWorkHooks::PreFrameWorkInit);
    frameWork->mState = kYXStateBeforeFrameWorkBand;
    frameWork->mState = kYXStateFrameWorkBand;
    frameWork->InitFrameWorkServices();

    frameWork->CallHooks(&cIYXFrameWorkHooks::PreAppInit);
    frameWork->mState = kYXStateAfterPreAppInit;
    if (!frameWork->InitAppServices()) {
        gExitCode = -1;
        return false;
    }

    frameWork->EnableTick(true);
    frameWork->mState = kYXStateAppBandStarted;
    frameWork->InitLateServices();
    frameWork->mState = kYXStateLateBandStarted;

    if (application) {
        application->PostAppStart();
    }
    frameWork->CallHooks(&cIYXFrameWorkHooks::PostAppInit);
    return gExitCode == 0;
}

bool YXFrameWorkRun()
{
    cYXFramework* const frameWork = gFrameWork;
    if (!frameWork) {
        return false;
    }
    frameWork->mState = kYXStateRunning;
    if (!gApplication || !gApplication->RunsOwnLoop()) {
        frameWork->RunMessageLoop();
    }
    return gExitCode == 0;
}

bool YXFrameWorkShutdown()
{
    cYXFramework* const frameWork = gFrameWork;
    if (!frameWork) {
        return false;
    }
    frameWork->mState = kYXStateShutdownStarted;
    frameWork->mState = kYXStateShutdownHooks;
    frameWork->mState = kYXStateShutdownBands;
    frameWork->CallHooks(&cIYXFrameWorkHooks::PreAppShutdown);
    if (gApplication) {
        gApplication->AppStop();
    }
    frameWork->ShutdownLateServices();
    frameWork->mState = kYXStateLateBandStopped;
    frameWork->ShutdownAppServices();
    frameWork->CallHooks(&cIYXFrameWorkHooks::PostAppShutdown);
    frameWork->mState = kYXStateAppBandStopped;
    YXShutdownStarted = true;
    frameWork->ShutdownFrameWorkServices();
    frameWork->EnableTick(false);
    frameWork->CallHooks(&cIYXFrameWorkHooks::PostSystemServiceShutdown);
    // The reference taken at the run entry is not given back: the framework
    // is a static of the program's entry point.
    gFrameWork = nullptr;
    return gExitCode == 0;
}

int32_t YXFrameWorkMain(cYXFramework* frameWork, cIYXUnknown* applicationObject, const cIYXCmdLine& commandLine)
{
    YXSetFrameWork(frameWork);
    if (applicationObject) {
        void* application = nullptr;
        if (applicationObject->QueryInterface(kIID_cIYXApp, &application)) {
            YXSetApplication(static_cast<cIYXApp*>(application));
            static_cast<cIYXApp*>(application)->Release();
        }
    }
    gApplicationObject = applicationObject;
    if (YXFrameWorkInit(commandLine, false)) {
        YXFrameWorkRun();
    }
    YXFrameWorkShutdown();
    return gExitCode;
}
