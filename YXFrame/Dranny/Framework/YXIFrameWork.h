#pragma once

// The interfaces of the framework object: the framework itself, its window
// view, the phase hooks that modules register, and the object asked before an
// exception is thrown.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "mac/include/Win32UserTypes.h"

#include <cstdint>

class cIYXApp;
class cIYXCmdLine;
class cIYXCOM;
class cIYXIStream;
class cIYXOStream;

constexpr uint32_t kIID_cIYXFrameWork = 101;
constexpr uint32_t kIID_cIYXFrameWorkW32 = 0x23EA70A1;
constexpr uint32_t kIID_cIYXFrameWorkHooks = 0x03FA40BF;
constexpr uint32_t kIID_cIYXExceptionNotification = 0xA4B30150;

// Told of the framework's phases. The framework ignores the answers and never
// calls ReservedHook.
class cIYXFrameWorkHooks : public cIYXUnknown {
public:
    virtual bool PreFrameWorkInit() = 0;
    virtual bool PreAppInit() = 0;
    virtual bool PostAppInit() = 0;
    virtual bool PreAppShutdown() = 0;
    virtual bool PostAppShutdown() = 0;
    virtual bool PostSystemServiceShutdown() = 0;
    virtual bool AbortiveQuit() = 0;
    virtual bool ReservedHook() = 0;

protected:
    ~cIYXFrameWorkHooks() = default;
};

JB_INTERFACE_ID(cIYXFrameWorkHooks);

class cIYXExceptionNotification : public cIYXUnknown {
public:
    // Asks the user whether an exception about to be thrown at that place may
    // go ahead; true lets it.
    virtual bool AcceptThrow(const char* moduleName, int32_t line) = 0;

protected:
    ~cIYXExceptionNotification() = default;
};

JB_INTERFACE_ID(cIYXExceptionNotification);

// The one framework object of the process.
class cIYXFrameWork : public cIYXUnknown {
public:
    virtual bool AddSystemService(cIYXSystemService* service) = 0;
    virtual bool RemoveSystemService(cIYXSystemService* service) = 0;
    // The only way to reach a service: the service's own answer to iid, with
    // a reference. False and a null out when no service has the id.
    virtual bool GetSystemService(uint32_t serviceId, uint32_t iid, void** out) = 0;
    // Visits every service, highest priority first.
    virtual bool EnumSystemServices(cIYXUnknownEnumerator* callback, uint32_t context1, uint32_t context2) = 0;
    virtual bool AddHook(cIYXFrameWorkHooks* hooks) = 0;
    virtual bool RemoveHook(cIYXFrameWorkHooks* hooks) = 0;
    virtual bool AddToTick(cIYXSystemService* service) = 0;
    virtual bool RemoveFromTick(cIYXSystemService* service) = 0;
    virtual bool AddToOnIdle(cIYXSystemService* service) = 0;
    virtual bool RemoveFromOnIdle(cIYXSystemService* service) = 0;
    virtual uint32_t GetOnIdleInterval() = 0;
    // 0 and negative intervals store 1.
    virtual void SetOnIdleInterval(int32_t interval) = 0;
    // One tick pass.
    virtual bool OnTick(uint32_t tickCount) = 0;
    // One framework pass: a tick, and every idle-interval passes the idle list.
    virtual bool OnIdle() = 0;
    virtual bool IsTickEnabled() = 0;
    virtual void EnableTick(bool enable) = 0;
    virtual void Quit(int32_t exitCode) = 0;
    // Ends the process at once with the exit code, after telling the hooks;
    // no service is shut down.
    [[noreturn]] virtual void AbortiveQuit(int32_t exitCode) = 0;
    // The framework's own command line; no reference is added.
    virtual cIYXCmdLine* CommandLine() = 0;
    virtual bool GetStateFlag() = 0;
    // The class registry; no reference is added.
    virtual cIYXCOM* GetCOM() = 0;
    // The phase number.
    virtual int32_t GetState() = 0;
    virtual uint32_t GetClientValue() = 0;
    virtual uint32_t GetClientValue2() = 0;
    virtual uint32_t GetClientValue3() = 0;
    virtual void SetClientValue(uint32_t value) = 0;
    virtual void SetDebugLevel(int32_t level) = 0;
    virtual int32_t GetDebugLevel() = 0;
    // The standard streams; a discarding stream is made for an empty slot.
    // No reference is added.
    virtual cIYXOStream* GetStdOutStream() = 0;
    virtual cIYXOStream* GetStdErrStream() = 0;
    virtual cIYXIStream* GetStdInStream() = 0;
    // kind 0 output, 1 error, 2 input: that stream's answer to iid.
    virtual bool GetStdStream(int32_t kind, uint32_t iid, void** out) = 0;
    // Replaces the stream of that kind; a null object leaves the slot empty.
    virtual bool SetStdStream(int32_t kind, cIYXUnknown* object) = 0;
    virtual void SetApplication(cIYXApp* application) = 0;
    virtual cIYXApp* Application() = 0;
    virtual void ReportException(const char* text) = 0;
    virtual cIYXExceptionNotification* ExceptionNotification() = 0;
    // Whether the application is active (in front, shown, usable), as the
    // game window's canvas last found; the framework paints only then.
    virtual void SetApplicationActive(bool active) = 0;
    virtual bool IsApplicationActive() = 0;

protected:
    ~cIYXFrameWork() = default;
};

JB_INTERFACE_ID(cIYXFrameWork);

// The framework as the window layer sees it: the program's instance and the
// main window, which the graphics canvas stores when it makes it.
class cIYXFrameWorkW32 : public cIYXUnknown {
public:
    virtual cIYXFrameWork* GetFrameWork() = 0;
    virtual HINSTANCE GetInstance() = 0;
    virtual HWND GetMainWindow() = 0;
    virtual void SetMainWindow(HWND window) = 0;

protected:
    ~cIYXFrameWorkW32() = default;
};

JB_INTERFACE_ID(cIYXFrameWorkW32);
