#pragma once

// The start-up controller brings the game from a running framework to the
// point where a neighbourhood can be loaded, one numbered step per
// continuation message so that the frame keeps drawing: it configures the
// graphics device, has the UI services made, runs the start-up scripts,
// copies the shipped user data into the player's folders when something
// new was installed, builds the resource group map for the current profile
// and makes the game's long-lived objects for the game globals. The game
// state controller starts it with a request carrying a flags word, the type
// of the reply to post when done, and a string handed back in the reply.
//
// The graphics device configuration object supplies the operation that the
// display settings behaviour calls for each candidate adapter.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"

#include <cstdint>
#include <memory>

namespace nYXGraphic4 {
class cIDevice;
} // namespace nYXGraphic4

class cIQVGlobals;

constexpr uint32_t kMsgStartupStart = 0x0cb097e6;
constexpr uint32_t kMsgStartupScriptsReady = 0x4ce93d2d;
constexpr uint32_t kMsgStartupContinue = 0xccb098ac;
// Carries a built continuation or reply past the loading screen's drawing.
constexpr uint32_t kMsgLoadingScreenRelay = 0x6da2a629;
constexpr uint32_t kMsgStartupCreateUIServices = 200;
constexpr uint32_t kMsgStartupScriptsBegin = 0x6ca3d06e;

// Start flags.
constexpr uint32_t kQVStartupCopyOnly = 0x8000;
constexpr uint32_t kQVStartupSkipDevice = 0x80000;
constexpr uint32_t kQVStartupFromGroupMap = 0x100000;
constexpr uint32_t kQVStartupLate = kQVStartupSkipDevice | kQVStartupFromGroupMap;
constexpr uint32_t kQVStartupFinished = 31;

// What the display settings chose.
struct sQVDisplaySettings {
    bool windowed = true;
    uint32_t width = 800;
    uint32_t height = 600;
    uint32_t refreshLimit = 0;
};

// The display settings behaviour of the game's graphics device: reading the
// chosen window mode, resolution and refresh limit, choosing an adapter by
// calling Configure for each candidate, and setting the device up. Until
// the scene system's own behaviour is in place every operation but
// Configure answers that there are no settings.
class cQVConfigDeviceSettings {
public:
    virtual ~cQVConfigDeviceSettings() = default;

    virtual bool ReadDisplaySettings(sQVDisplaySettings& /*out*/) { return false; }
    // Calls Configure for the stored adapter first, then for every other;
    // true once one succeeds.
    virtual bool ChooseAndApplyAdapter(nYXGraphic4::cIDevice* /*device*/) { return false; }
    virtual bool SetUpDevice(uint32_t /*adapter*/, nYXGraphic4::cIDevice* /*device*/, bool /*windowed*/)
    {
        return false;
    }
    // Tells the device that it is configured.
    virtual void MarkConfigured(nYXGraphic4::cIDevice* /*device*/) {}
    virtual bool Configure(uint32_t adapter, nYXGraphic4::cIDevice* device, bool windowed) = 0;
};

// The game's device configuration: the canvas gets display flags 7, a
// minimum client size of 800 x 600 and the chosen client size, fitted into
// the device's display area; then the device is set up windowed or full
// screen as the settings decided.
class cQVConfigDevice : public cQVConfigDeviceSettings {
public:
    bool Configure(uint32_t adapter, nYXGraphic4::cIDevice* device, bool windowed) override;
};

// Stands in for the game-load screen until that screen exists (the screen
// replaces it): answers the notice
// that the start-up scripts may begin by posting that they are ready.
class cQVStartupScriptsStandIn : public cJBUnknownT<cJBCountPlain, cIYXMessageTarget2> {
public:
    bool Init();
    bool Shutdown();
    bool DoMessage(cIYXMessage2* message) override;
};


class cQVStartupController : public cJBUnknownT<cJBCountPlain, cIYXMessageTarget2> {
public:
    cQVStartupController();
    ~cQVStartupController() override;

    bool Init();
    bool Shutdown();
    bool DoMessage(cIYXMessage2* message) override;

    uint32_t GetStep() const { return mStep; }
    bool AreScriptsReady() const { return mScriptsReady; }
    // Replaces the device configuration (the controller owns it).
    void SetConfigDevice(std::unique_ptr<cQVConfigDevice> device) { mDevice = std::move(device); }
    cQVStartupScriptsStandIn* GetScriptsStandIn() const { return mScriptsStandIn; }

    // The first-run data copy; public so that it can run on its own.
    void CopyShippedUserData();

protected:
    // Runs the current step; true when the start-up is finished.
    virtual bool RunStep(uint32_t flags);
    // A fatal graphics error: no usable display adapter.
    virtual void RaiseGraphicsError(uint32_t code);

private:
    void RunContinuation(uint32_t flags, uint32_t replyType, const cJBString& text);
    bool RunDeviceStep();
    void RunScriptsStep();
    void RunGroupMapStep(uint32_t flags);
    // The steps that make the long-lived objects (11 to 29).
    void RunObjectStep(uint32_t step, uint32_t flags);
    void RegisterProfileNeighborhoods();
    // Finds the neighbourhood manager's record or makes a new one under its
    // key, for the globals.
    void RunNeighborhoodManagerStep();
    cJBAutoRefCount<cIYXMessage2Standard> NewStartupMessage(uint32_t type);
    void SendStartupNotice(uint32_t type, bool withData1 = false, uint32_t d1 = 0);

    cJBMessageTypeSet mMessageTypes;
    uint32_t mStep = 0;
    cJBAutoRefCount<cIQVGlobals> mGlobals;
    cJBAutoRefCount<cIYXUnknown> mObjectModule;
    bool mScriptsReady = false;
    std::unique_ptr<cQVConfigDevice> mDevice;
    cJBAutoRefCount<cQVStartupScriptsStandIn> mScriptsStandIn;
};

