#pragma once

// What the framework tests share: a trace that the test objects write
// their calls into, services, hooks and an application that trace what the
// framework does to them, and a way to run a whole framework lifecycle in a
// child process (the framework is process-wide state, and some of its roads
// end the process).

#include "YXFrame/Dranny/Framework/YXApplication.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"

#include <functional>
#include <string>
#include <vector>

namespace nFrameworkTest {

// Appends a line to the trace (to the parent's pipe inside RunInChild).
void Trace(const std::string& line);
// The lines traced in this process since the last ClearTrace.
const std::vector<std::string>& TraceLines();
void ClearTrace();

struct cChildResult {
    // True when the child ended through _exit or exit; exitCode is then its
    // status.
    bool exited = false;
    int exitCode = -1;
    std::vector<std::string> trace;
};

// Forks; the child runs body with its trace going to the parent and ends
// with _exit(body's answer). The parent collects the trace and the status.
cChildResult RunInChild(const std::function<int()>& body);

// The lines of the trace that begin with prefix, in order.
std::vector<std::string> LinesStartingWith(const std::vector<std::string>& trace, const std::string& prefix);

// A service that traces "<name>.Init", "<name>.Shutdown", ticks as
// "<name>.OnTick <tickCount>" and idles as "<name>.OnIdle <idleCount>".
// Init and Shutdown answer what the test set.
class cTraceService : public cJBSystemService {
public:
    cTraceService(const char* name, uint32_t serviceId, int32_t priority);
    cTraceService(const char* name, uint32_t serviceId, int32_t priority, int32_t tickPriority);
    ~cTraceService() override;

    bool Init() override;
    bool Shutdown() override;
    bool OnTick(uint32_t tickCount) override;
    bool OnIdle(int32_t idleCount) override;

    bool mInitResult = true;
    bool mShutdownResult = true;
    bool mTraceTicks = true;
    // Called at the end of Init, OnTick and OnIdle when set.
    std::function<void(cTraceService&)> mOnInit;
    std::function<void(cTraceService&, uint32_t)> mOnTick;
    std::function<void(cTraceService&, int32_t)> mOnIdle;
    // Set to true by the destructor when the test points it somewhere.
    bool* mDestroyed = nullptr;

private:
    std::string mName;
};

// Traces "hook.<operation>" for every phase hook.
class cTraceHooks : public cJBUnknown, public cIYXFrameWorkHooks {
public:
    explicit cTraceHooks(const char* name = "hook");

    bool QueryInterface(uint32_t iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    bool PreFrameWorkInit() override;
    bool PreAppInit() override;
    bool PostAppInit() override;
    bool PreAppShutdown() override;
    bool PostAppShutdown() override;
    bool PostSystemServiceShutdown() override;
    bool AbortiveQuit() override;
    bool ReservedHook() override;

private:
    void Note(const char* operation);
    std::string mName;
};

// An application that traces its steps as "app.<operation>" and whose
// CreateServices adds the services the test gave it.
class cTraceApp : public cYXApp {
public:
    cTraceApp();

    bool Init() override;
    bool Shutdown() override;
    bool AppStart() override;
    bool PostAppStart() override;
    bool RunsOwnLoop() override;
    bool AppStop() override;
    void PreAppStart() override;
    void CreateDirectors() override;
    bool CreateServices() override;

    std::vector<cIYXSystemService*> mServices;
    std::vector<cIYXFrameWorkHooks*> mHooks;
    bool mCreateServicesResult = true;
    bool mAppStartResult = true;
    bool mInitResult = true;
    bool mRunsOwnLoop = false;
    std::function<void()> mOnCreateDirectors;
};

} // namespace nFrameworkTest
