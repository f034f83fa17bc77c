#pragma once

// The framework object: the one object of the process that owns the class
// registry, the tables of system services, the hooks told of its phases, the
// application, a copy of the command line, the standard streams and the
// debug level. It drives the program through three phases: Init, Run and
// Shutdown.
//
// Init runs the services in three bands by priority: the framework band
// (-1999999 and above), the application band (-2999999 to -2000000) and the
// late band (below -2999999); within a band the highest priority goes first
// and equal priorities in reverse order of adding. Shutdown runs the bands
// the other way round.

#include "YXFrame/Dranny/Base/JBCommandLine.h"
#include "YXFrame/Dranny/Base/JBCriticalSection.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXIFrameWork.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

class cYXFramework;

// The first priority of the application band and the first of the late band.
constexpr int32_t kYXFrameWorkBandLowest = -1999999;
constexpr int32_t kYXAppBandHighest = -2000000;
constexpr int32_t kYXAppBandLowest = -2999999;

// Phase numbers that GetState answers.
enum : int32_t {
    kYXStateInitStarted = 0,
    kYXStateAppCreated = 1,
    kYXStateBeforeFrameWorkBand = 2,
    kYXStateFrameWorkBand = 3,
    kYXStateAfterPreAppInit = 4,
    kYXStateAppBandStarted = 5,
    kYXStateLateBandStarted = 6,
    kYXStateRunning = 7,
    kYXStateShutdownStarted = 8,
    kYXStateShutdownHooks = 9,
    kYXStateShutdownBands = 10,
    kYXStateLateBandStopped = 11,
    kYXStateAppBandStopped = 12,
};

// Asked before an exception is thrown. Plain count; Release at a count of 1
// or less deletes it.
class cJBExceptionNotification : public cJBUnknownT<cJBCountPlain, cIYXExceptionNotification> {
public:
    cJBExceptionNotification();
    virtual ~cJBExceptionNotification();

    // Shows the module and line and asks Yes or No; true for Yes, and true
    // when showing the question failed with an exception.
    bool AcceptThrow(const char* moduleName, int32_t line) override;
};

// kIID_cIYXUnknown and kIID_cIYXFrameWork yield the framework,
// kIID_cIYXFrameWorkW32 its window view. The framework lives as long as the
// process: its count stops at 0 and never deletes.
class cYXFramework : public cJBUnknownT<cJBCountKept, cIYXFrameWork, cIYXFrameWorkW32> {
public:
    // A service table key: the table is ordered by priority alone.
    struct cServiceInfo {
        int32_t priority;
        uint32_t serviceId;
    };

    cYXFramework();
    cYXFramework(const cYXFramework&) = delete;
    cYXFramework& operator=(const cYXFramework&) = delete;
    virtual ~cYXFramework();

    bool AddSystemService(cIYXSystemService* service) override;
    bool RemoveSystemService(cIYXSystemService* service) override;
    bool GetSystemService(uint32_t serviceId, uint32_t iid, void** out) override;
    bool EnumSystemServices(cIYXUnknownEnumerator* callback, uint32_t context1, uint32_t context2) override;
    bool AddHook(cIYXFrameWorkHooks* hooks) override;
    bool RemoveHook(cIYXFrameWorkHooks* hooks) override;
    bool AddToTick(cIYXSystemService* service) override;
    bool RemoveFromTick(cIYXSystemService* service) override;
    bool AddToOnIdle(cIYXSystemService* service) override;
    bool RemoveFromOnIdle(cIYXSystemService* service) override;
    uint32_t GetOnIdleInterval() override;
    void SetOnIdleInterval(int32_t interval) override;
    bool OnTick(uint32_t tickCount) override;
    bool OnIdle() override;
    bool IsTickEnabled() override;
    void EnableTick(bool enable) override;
    void Quit(int32_t exitCode) override;
    [[noreturn]] void AbortiveQuit(int32_t exitCode) override;
    cIYXCmdLine* CommandLine() override;
    bool GetStateFlag() override;
    cIYXCOM* GetCOM() override;
    int32_t GetState() override;
    uint32_t GetClientValue() override;
    uint32_t GetClientValue2() override;
    uint32_t GetClientValue3() override;
    void SetClientValue(uint32_t value) override;
    // Also publishes the level in the environment variable
    // "YXFRAMEWORK_DEBUG_LEVEL", for code that runs without a framework.
    void SetDebugLevel(int32_t level) override;
    int32_t GetDebugLevel() override;
    cIYXOStream* GetStdOutStream() override;
    cIYXOStream* GetStdErrStream() override;
    cIYXIStream* GetStdInStream() override;
    bool GetStdStream(int32_t kind, uint32_t iid, void** out) override;
    bool SetStdStream(int32_t kind, cIYXUnknown* object) override;
    void SetApplication(cIYXApp* application) override;
    cIYXApp* Application() override;
    // Shows the text in a message box, with ticking held off meanwhile.
    void ReportException(const char* text) override;
    cIYXExceptionNotification* ExceptionNotification() override;
    void SetApplicationActive(bool active) override;
    bool IsApplicationActive() override;

    // The bands, called by Init and Shutdown.
    virtual bool InitFrameWorkServices();
    virtual bool InitAppServices();
    virtual bool InitLateServices();
    virtual bool ShutdownLateServices();
    virtual bool ShutdownAppServices();
    virtual bool ShutdownFrameWorkServices();
    virtual void EmptyOperation();
    cIYXFrameWork* GetFrameWork() override;
    // Pumps platform messages and runs framework passes until the quit
    // message; answers the exit code.
    virtual int32_t RunMessageLoop();
    HINSTANCE GetInstance() override;
    HWND GetMainWindow() override;
    void SetMainWindow(HWND window) override;

protected:
    typedef cJBAutoRefCount<cIYXSystemService> tServiceRef;
    // A service with the priority it was registered under.
    typedef std::pair<int32_t, tServiceRef> tRankedService;

    // The service table under the lock: table order is priority ascending,
    // equal priorities in the order added; reverse order is the opposite.
    std::vector<tRankedService> CopyServiceTable(bool reverse);
    // Calls the hook operation on every hook, on a copy of the list taken
    // under the lock. False, calling nothing, while the list is being copied.
    bool CallHooks(bool (cIYXFrameWorkHooks::*operation)());
    // One tick pass; with runningOnly, services not running are passed by.
    bool TickPass(uint32_t tickCount, bool runningOnly);
    // Shuts down the services of one band in table order; false when any
    // Shutdown failed.
    bool ShutdownBand(int32_t highest, int32_t lowest);

    friend bool YXFrameWorkInit(const cIYXCmdLine& commandLine, bool quitByFlag);
    friend bool YXFrameWorkRun();
    friend bool YXFrameWorkShutdown();

    struct cServiceOrder {
        bool operator()(const cServiceInfo& a, const cServiceInfo& b) const { return a.priority < b.priority; }
    };
    typedef std::vector<tServiceRef> tServiceList;

    // Removes the first entry holding the service from the list; during a
    // pass the entry is kept alive in the pending list until the pass ends.
    bool RemoveFromList(tServiceList& list, tServiceList& pending, bool copying, int32_t nesting,
                        cIYXSystemService* service);

    cYXCOM mCOM;
    std::vector<cJBAutoRefCount<cIYXFrameWorkHooks>> mHooks;
    std::multimap<cServiceInfo, tServiceRef, cServiceOrder> mServices;
    std::unordered_map<uint32_t, tServiceRef> mServiceIndex;
    tServiceList mIdleList;
    tServiceList mIdlePending;
    tServiceList mTickList;
    tServiceList mTickPending;
    bool mTickEnabled = false;
    uint32_t mIdleInterval = 4;
    uint32_t mTickCount = 0;
    int32_t mIdleCount = 0;
    bool mStateFlag = false;
    int32_t mState = kYXStateInitStarted;
    bool mServiceTableCopying = false;
    bool mServiceIndexInUse = false;
    bool mIdleListCopying = false;
    bool mTickListCopying = false;
    bool mHookListCopying = false;
    int32_t mIdleNesting = 0;
    int32_t mTickNesting = 0;
    cJBCriticalSection mLock;
    cJBAutoRefCount<cJBCmdLine> mCmdLine;
    bool mQuitByFlag = false;
    uint32_t mClientValue = 0;
    cJBAutoRefCount<cIYXOStream> mStdOut;
    cJBAutoRefCount<cIYXOStream> mStdErr;
    cJBAutoRefCount<cIYXIStream> mStdIn;
    int32_t mDebugLevel = 2;
    cJBAutoRefCount<cJBExceptionNotification> mExceptionNotification;
    bool mQuitRequested = false;
    // Active until the canvas finds otherwise.
    std::atomic<bool> mApplicationActive{true};
    int32_t mRequestedExitCode = 0;
    HINSTANCE mInstance = nullptr;
    HWND mMainWindow = nullptr;
};

// Set just before the framework band shuts down; the graphics emulation reads
// it to know the program is ending.
extern bool YXShutdownStarted;

// The framework of the process; null before the run entry and after
// Shutdown.
cIYXFrameWork* YXFrameWork();
// Stores the framework and adds a reference to it (null clears it).
void YXSetFrameWork(cYXFramework* frameWork);
// Stores the application and adds a reference to it.
void YXSetApplication(cIYXApp* application);
// The application object the run entry was given; no reference is held.
cIYXUnknown* YXApplicationObject();
// The exit code of the program: -1 after a failed Init, otherwise the quit
// message's code.
int32_t YXExitCode();

// The three phases; Init and Shutdown answer true when the exit code is 0.
bool YXFrameWorkInit(const cIYXCmdLine& commandLine, bool quitByFlag);
bool YXFrameWorkRun();
bool YXFrameWorkShutdown();
// The run entry: Init, Run when Init succeeded, and Shutdown whatever
// happened. Answers the exit code.
int32_t YXFrameWorkMain(cYXFramework* frameWork, cIYXUnknown* applicationObject, const cIYXCmdLine& commandLine);
