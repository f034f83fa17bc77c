#pragma once

// The application: the program's own part of start-up and shutdown. It
// creates the system services, attaches the module directors, and is itself
// a system service at the top of the application band. cYXApp does nothing
// in every step; the program's application class fills them in.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Dranny/Framework/YXIFrameWork.h"

#include <cstdint>

constexpr uint32_t kIID_cIYXApp = 102;
// The application's place in the service table: the first of the
// application band.
constexpr int32_t kServicePriority_cYXApp = -2000000;

class cIYXApp : public cIYXUnknown {
public:
    virtual cIYXUnknown* GetAppObject() = 0;
    virtual bool AddSystemService(cIYXSystemService* service) = 0;
    virtual cIYXString* GetAppName() = 0;
    // Init, after PreAppStart; false ends start-up.
    virtual bool AppStart() = 0;
    // Init, after the late band.
    virtual bool PostAppStart() = 0;
    // Run: true keeps the framework's own loop from running.
    virtual bool RunsOwnLoop() = 0;
    // Shutdown, before any band.
    virtual bool AppStop() = 0;
    virtual cIYXFrameWork* GetFrameWork() = 0;
    // Init, after CreateDirectors.
    virtual void PreAppStart() = 0;
    // Init, after CreateServices: attaches the module directors.
    virtual void CreateDirectors() = 0;
    // Init, first of all; false ends start-up.
    virtual bool CreateServices() = 0;
    virtual bool ConfigureResources() = 0;

protected:
    ~cIYXApp() = default;
};

JB_INTERFACE_ID(cIYXApp);

class cYXApp : public cJBUnknownT<cJBCountOf<cJBSystemService>, cIYXApp> {
public:
    cYXApp(uint32_t serviceId, const char* name);
    ~cYXApp() override;

    // The service as its root interface.
    cIYXUnknown* GetAppObject() override;
    // The framework's AddSystemService.
    bool AddSystemService(cIYXSystemService* service) override;
    cIYXString* GetAppName() override;
    bool AppStart() override;
    bool PostAppStart() override;
    bool RunsOwnLoop() override;
    bool AppStop() override;
    cIYXFrameWork* GetFrameWork() override;
    void PreAppStart() override;
    void CreateDirectors() override;
    bool CreateServices() override;
    bool ConfigureResources() override;

private:
    cJBString mName;
};
