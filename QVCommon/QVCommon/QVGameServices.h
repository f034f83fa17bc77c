#pragma once

// The operations of the game's objects and services that the game
// application and the game globals call: the simulator, the game state
// controller, the main toolbar and its user tool handler, the UI service
// manager's action queue, the game scene system, the canvas, the UI bridge,
// the configuration change manager and the player profile manager. The
// modules that own these objects implement the interfaces; each interface
// here holds the operations called from this module, and its owner declares
// the rest beside them.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Graphic/YXGraphic4/YXCanvas.h"

#include <cstdint>
#include <vector>

// ---- Simulator ----------------------------------------------------------------------------------

constexpr uint32_t kIID_cIQVSimulator = 0x7a3e555d;

class cIQVSimulator : public cIYXUnknown {
public:
    // Runs the simulator ticks that real time owes; answers how many ran.
    virtual int32_t FrameUpdate() = 0;
    // With notify, the pause is announced.
    virtual void Pause(bool notify) = 0;
    virtual bool IsPaused() = 0;
    // The behaviour language's simulator globals, 0 to 59.
    virtual int16_t GetGlobal(int16_t index) = 0;
    virtual void SetGlobal(int16_t index, int16_t value) = 0;
    // Where global i is kept, for writers; null when it has no address.
    virtual int16_t* GetGlobalAddress(int16_t /*index*/) { return nullptr; }
    // Set while a behaviour thread runs.
    virtual bool IsRunningBehavior() = 0;
    virtual void SetRunningBehavior(bool running) = 0;

    // The next link id that ties interactions of two persons together:
    // never 0, counted up on every call.
    virtual uint16_t NextLinkID() = 0;

protected:
    ~cIQVSimulator() = default;
};

JB_INTERFACE_ID(cIQVSimulator);

// ---- Game state controller ------------------------------------------------------------------------

constexpr uint32_t kIID_cIQVGameStateController = 0xabea1c19;

// The state words of the game state controller.
constexpr uint32_t kGameStateInitial = 0xcbea28f9;
constexpr uint32_t kGameStateEnteringMainMenu = 0x2c1805be;
constexpr uint32_t kGameStateMainMenu = 0xebf16ba7;
constexpr uint32_t kGameStateInstallingTemplate = 0xf1492586;
constexpr uint32_t kGameStateEnteringNeighborhood = 0x0c18059a;
constexpr uint32_t kGameStateNeighborhood = 0xabea28c7;
constexpr uint32_t kGameStateMoveIn = 0x0cb20b77;
constexpr uint32_t kGameStateLoadingLot = 0x2c1805b0;
constexpr uint32_t kGameStateLot = 0x0bea28c2;
constexpr uint32_t kGameStateSavingLot = 0xcc181346;
constexpr uint32_t kGameStateUnloading = 0xcc18134a;
constexpr uint32_t kGameStateAskingToSave = 0x6d0a6f70;
constexpr uint32_t kGameStateShuttingDown = 0x0c18069d;
constexpr uint32_t kGameStateShutDown = 0x0bec20c2;

// Where the player was before a trip to another lot.
struct sQVTransitionRecord {
    bool active = false;
    // The family belongs on the visited lot.
    bool familyStays = false;
    uint32_t neighborhoodNumber = 0;
    uint32_t lotID = 0;
    // The simulator's global 4 when the trip started.
    uint32_t viewState = 0;
    bool simulationPaused = false;
};

// The controller alone moves the game between the main menu, a
// neighbourhood and a lot. The lot and neighbourhood records it hands out
// are their cIQVLotInfo (0x6bf97e03) and cIQVNeighborhoodInfo (0xac8a7a29)
// faces, typed here as cIYXUnknown because those interfaces live above this
// module; never null once the controller is initialised. Operations past
// GetState answer plainly in objects that only report a state.
class cIQVGameStateController : public cIYXUnknown {
public:
    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;
    virtual uint32_t GetState() = 0;
    virtual cIYXUnknown* GetNeighborhood() { return nullptr; }
    virtual cIYXUnknown* GetNeighborhoodInfo() { return nullptr; }
    virtual cIYXUnknown* GetPendingNeighborhood() { return nullptr; }
    virtual cIYXUnknown* GetLot() { return nullptr; }
    virtual cIYXUnknown* GetLotInfo() { return nullptr; }
    virtual uint32_t GetLotGroupID() { return 0; }
    virtual int32_t GetLotID() { return -1; }
    virtual cIYXUnknown* GetLoadingLot() { return nullptr; }
    virtual cIYXUnknown* GetLotFamily() { return nullptr; }
    virtual int32_t GetRequestedFamilyID() { return -1; }
    virtual cIYXUnknown* GetActiveFamily() { return nullptr; }
    virtual cIYXUnknown* GetPreviousNeighborhood() { return nullptr; }
    virtual bool IsCommunityLot() { return false; }
    virtual bool IsLumoLot() { return false; }
    virtual bool IsLoadingScreenUp() { return false; }
    virtual void SetLoadingScreenUp(bool /*up*/) {}
    virtual bool AreRequestsEnabled() { return false; }
    virtual bool CanSaveLot() { return false; }
    virtual bool IsTransitionActive() { return false; }
    virtual uint32_t GetTransitionLotID() { return 0; }
    virtual void GetTransitionRecord(sQVTransitionRecord& out) { out = sQVTransitionRecord(); }
    virtual void SetTransitionRecord(const sQVTransitionRecord& /*record*/) {}
    virtual void RefreshLotFamilyName() {}
    virtual void SetNeighborhood(cIYXUnknown* /*neighborhood*/) {}
    virtual void SetPersistContext(uint32_t /*id*/, cIYXUnknown* /*context*/) {}
    // Without a reference.
    virtual cIYXUnknown* GetPersistContext(uint32_t /*id*/) { return nullptr; }
    virtual bool MoveFamilyOut(cIYXUnknown* /*familyManager*/, cIYXUnknown* /*neighborhood*/, cIYXUnknown* /*lot*/)
    {
        return false;
    }
    virtual void ClearTransition() {}
    virtual bool GetSpecialLoadFlag() { return false; }
    virtual bool IsFirstLotLoad() { return true; }
    virtual int32_t TickIdleCountdown() { return 0; }
    virtual uint32_t GetUserData() { return 0; }
    virtual void SetUserData(uint32_t /*value*/) {}

protected:
    ~cIQVGameStateController() = default;
};

JB_INTERFACE_ID(cIQVGameStateController);

// ---- Main toolbar and user tool handler -----------------------------------------------------------

constexpr uint32_t kIID_cIQVUserToolHandler = 0x092dcf93;

class cIQVUserToolHandler : public cIYXUnknown {
public:
    // Delivers the queued mouse and key events to the active tool; true
    // when there were any.
    virtual bool Update() = 0;

protected:
    ~cIQVUserToolHandler() = default;
};

JB_INTERFACE_ID(cIQVUserToolHandler);

constexpr uint32_t kServiceID_cQVMainToolbar = 0xe92db716;
constexpr uint32_t kIID_cIQVMainToolbar = 0x292db38c;

class cIQVMainToolbar : public cIYXUnknown {
public:
    // Stores the pause state and announces it.
    virtual void SetPaused(bool paused, bool playSound) = 0;
    // No reference added; null until the UI services exist.
    virtual cIQVUserToolHandler* GetUserToolHandler() = 0;

protected:
    ~cIQVMainToolbar() = default;
};

JB_INTERFACE_ID(cIQVMainToolbar);

// ---- UI service manager and action queue ------------------------------------------------------------

constexpr uint32_t kIID_cIQVUIActionQueue = 0x6d3c7223;

class cIQVUIActionQueue : public cIYXUnknown {
public:
    virtual bool IsBlocked() = 0;

protected:
    ~cIQVUIActionQueue() = default;
};

JB_INTERFACE_ID(cIQVUIActionQueue);

constexpr uint32_t kServiceID_cQVUIServiceManager = 0x0bd09b0b;
constexpr uint32_t kIID_cIQVUIServiceManager = 0xebd09b07;

class cIQVUIServiceManager : public cIYXUnknown {
public:
    // No reference added; null while the UI services do not exist.
    virtual cIQVUIActionQueue* GetActionQueue() = 0;

protected:
    ~cIQVUIServiceManager() = default;
};

JB_INTERFACE_ID(cIQVUIServiceManager);

// ---- Game scene system ----------------------------------------------------------------------------

namespace nQVSG {

constexpr uint32_t kServiceID_cQVSGSystem = 0x9a353ce8;
constexpr uint32_t kIID_cIQVSGSystem = 0xfa353cdb;

class cIQVSGSystem : public cIYXUnknown {
public:
    // The per-frame update.
    virtual void Update() = 0;
    // True when the system is set up and its current view holds the game
    // running: the player is then not idle.
    virtual bool IsHeld() = 0;

protected:
    ~cIQVSGSystem() = default;
};

JB_INTERFACE_ID(cIQVSGSystem);

} // namespace nQVSG

// ---- Canvas ---------------------------------------------------------------------------------------

namespace nYXGraphic4 {

// The canvas option that holds painting back.
constexpr uint32_t kCanvasOptionPaintingSuspended = 8;

} // namespace nYXGraphic4

// ---- Objects the game globals create ----------------------------------------------------------------

constexpr uint32_t kIID_cIQVUIBridge = 0x1ab66099;

class cIQVUIBridge : public cIYXUnknown {
public:
    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;

protected:
    ~cIQVUIBridge() = default;
};

JB_INTERFACE_ID(cIQVUIBridge);

constexpr uint32_t kIID_cIQVConfigurationChangeManager = 0xed1a2513;

class cIQVConfigurationChangeManager : public cIYXUnknown {
public:
    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;
    // The object the camera properties go to; no reference added.
    virtual cIYXUnknown* GetConfigurationManager() = 0;

protected:
    ~cIQVConfigurationChangeManager() = default;
};

JB_INTERFACE_ID(cIQVConfigurationChangeManager);

constexpr uint32_t kIID_cIQVPlayerProfileManager = 0x136962d5;

// Codes of the profile operations.
constexpr uint32_t kQVProfileOK = 0;
constexpr uint32_t kQVProfileDuplicate = 1;
constexpr uint32_t kQVProfileNotFound = 3;

class cIQVPlayerProfileManager : public cIYXUnknown {
public:
    // Loads "Profiles.ini" and removes the folders of profiles no longer known.
    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;
    virtual uint32_t SelectProfileByName(const cJBString& name) = 0;
    virtual uint32_t SelectProfile(uint32_t id) = 0;
    virtual uint32_t AddProfile(const cJBString& name) = 0;
    virtual uint32_t DeleteProfile(const cJBString& name) = 0;
    virtual uint32_t GetProfileCount() = 0;
    virtual void Load() = 0;
    // Whether "Profiles.ini" was written.
    virtual bool Save() = 0;
    virtual const std::vector<cJBString>& GetProfileNames() = 0;
    virtual uint32_t GetCurrentProfileId() = 0;
    virtual void SetCurrentProfile(uint32_t id) = 0;
    virtual uint32_t GetPreviousProfileId() = 0;
    virtual const cJBString& GetCurrentProfileName() = 0;
    virtual void AppendProfileId(uint32_t id) = 0;
    virtual void AppendProfileName(const cJBString& name) = 0;
    virtual bool HasProfileName(const cJBString& name) = 0;

protected:
    ~cIQVPlayerProfileManager() = default;
};

JB_INTERFACE_ID(cIQVPlayerProfileManager);
