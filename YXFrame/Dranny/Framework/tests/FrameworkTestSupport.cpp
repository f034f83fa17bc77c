#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace nFrameworkTest {

namespace {

std::vector<std::string> gTrace;
// The write end of the pipe to the parent while running in a child.
int gTraceFd = -1;

std::string StateSuffix()
{
    cIYXFrameWork* const frameWork = YXFrameWork();
    return frameWork ? " state " + std::to_string(frameWork->GetState()) : std::string(" no framework");
}

} // namespace

void Trace(const std::string& line)
{
    if (gTraceFd < 0) {
        gTrace.push_back(line);
        return;
    }
    const std::string record = line + "\n";
    size_t written = 0;
    while (written < record.size()) {
        const ssize_t now = write(gTraceFd, record.data() + written, record.size() - written);
        if (now <= 0) {
            return;
        }
        written += static_cast<size_t>(now);
    }
}

const std::vector<std::string>& TraceLines()
{
    return gTrace;
}

void ClearTrace()
{
    gTrace.clear();
}

cChildResult RunInChild(const std::function<int()>& body)
{
    cChildResult result;
    int fds[2];
    if (pipe(fds) != 0) {
        return result;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        gTraceFd = fds[1];
        const int code = body();
        _exit(code);
    }
    close(fds[1]);
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    close(fds[0]);
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        result.exited = true;
        result.exitCode = WEXITSTATUS(status);
    }
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        result.trace.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

std::vector<std::string> LinesStartingWith(const std::vector<std::string>& trace, const std::string& prefix)
{
    std::vector<std::string> lines;
    for (const std::string& line : trace) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

// ---- cTraceService ----------------------------------------------------------------------

cTraceService::cTraceService(const char* name, uint32_t serviceId, int32_t priority)
    : cJBSystemService(serviceId, priority), mName(name)
{
}

cTraceService::cTraceService(const char* name, uint32_t serviceId, int32_t priority, int32_t tickPriority)
    : cJBSystemService(serviceId, priority, tickPriority), mName(name)
{
}

cTraceService::~cTraceService()
{
    if (mDestroyed) {
        *mDestroyed = true;
    }
}

bool cTraceService::Init()
{
    Trace(mName + ".Init");
    if (mOnInit) {
        mOnInit(*this);
    }
    return mInitResult;
}

bool cTraceService::Shutdown()
{
    Trace(mName + ".Shutdown" + (YXShutdownStarted ? " late" : ""));
    return mShutdownResult;
}

bool cTraceService::OnTick(uint32_t tickCount)
{
    if (mTraceTicks) {
        Trace(mName + ".OnTick " + std::to_string(tickCount));
    }
    if (mOnTick) {
        mOnTick(*this, tickCount);
    }
    return true;
}

bool cTraceService::OnIdle(int32_t idleCount)
{
    Trace(mName + ".OnIdle " + std::to_string(idleCount));
    if (mOnIdle) {
        mOnIdle(*this, idleCount);
    }
    return true;
}

// ---- cTraceHooks --------------------------------------------------------------------------

cTraceHooks::cTraceHooks(const char* name) : mName(name) {}

bool cTraceHooks::QueryInterface(uint32_t iid, void** out)
{
    if (iid != kIID_cIYXFrameWorkHooks) {
        return cJBUnknown::QueryInterface(iid, out);
    }
    *out = static_cast<cIYXFrameWorkHooks*>(this);
    AddRef();
    return true;
}

uint32_t cTraceHooks::AddRef()
{
    return cJBUnknown::AddRef();
}

uint32_t cTraceHooks::Release()
{
    return cJBUnknown::Release();
}

void cTraceHooks::Note(const char* operation)
{
    Trace(mName + "." + operation + StateSuffix());
}

bool cTraceHooks::PreFrameWorkInit()
{
    Note("PreFrameWorkInit");
    return true;
}

bool cTraceHooks::PreAppInit()
{
    Note("PreAppInit");
    return true;
}

bool cTraceHooks::PostAppInit()
{
    Note("PostAppInit");
    return true;
}

bool cTraceHooks::PreAppShutdown()
{
    Note("PreAppShutdown");
    return true;
}

bool cTraceHooks::PostAppShutdown()
{
    Note("PostAppShutdown");
    return true;
}

bool cTraceHooks::PostSystemServiceShutdown()
{
    Note("PostSystemServiceShutdown");
    return true;
}

bool cTraceHooks::AbortiveQuit()
{
    Note("AbortiveQuit");
    return true;
}

bool cTraceHooks::ReservedHook()
{
    Note("ReservedHook");
    return true;
}

// ---- cTraceApp ----------------------------------------------------------------------------

cTraceApp::cTraceApp() : cYXApp(0x5AFDAAE5, "Trace application") {}

bool cTraceApp::Init()
{
    Trace("app.Init");
    return mInitResult;
}

bool cTraceApp::Shutdown()
{
    Trace(std::string("app.Shutdown") + (YXShutdownStarted ? " late" : ""));
    return true;
}

bool cTraceApp::AppStart()
{
    Trace("app.AppStart" + StateSuffix());
    return mAppStartResult;
}

bool cTraceApp::PostAppStart()
{
    Trace("app.PostAppStart" + StateSuffix());
    return true;
}

bool cTraceApp::RunsOwnLoop()
{
    Trace("app.RunsOwnLoop" + StateSuffix());
    return mRunsOwnLoop;
}

bool cTraceApp::AppStop()
{
    Trace("app.AppStop" + StateSuffix());
    return true;
}

void cTraceApp::PreAppStart()
{
    Trace("app.PreAppStart" + StateSuffix());
}

void cTraceApp::CreateDirectors()
{
    Trace("app.CreateDirectors" + StateSuffix());
    if (mOnCreateDirectors) {
        mOnCreateDirectors();
    }
}

bool cTraceApp::CreateServices()
{
    Trace("app.CreateServices" + StateSuffix());
    if (!mCreateServicesResult) {
        return false;
    }
    for (cIYXSystemService* const service : mServices) {
        AddSystemService(service);
    }
    for (cIYXFrameWorkHooks* const hooks : mHooks) {
        YXFrameWork()->AddHook(hooks);
    }
    return true;
}

} // namespace nFrameworkTest
