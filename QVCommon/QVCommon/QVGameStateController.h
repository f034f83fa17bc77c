#pragma once

// The game state controller: the one object that knows where the player is
// (start, main menu, a neighbourhood, move-in, a lot) and the only one that
// moves the game from place to place. Other parts post requests; the
// controller checks each against the current state and its presence mask,
// and drives the long work (saving, releasing, loading) as chains of posted
// messages so that the frame keeps drawing between steps.
//
// Every message type it takes, what the message must carry and in which
// states it acts is in DoMessage. The flows those messages start (going to
// a lot, a neighbourhood or the main menu, saving, quitting, trips, lot
// operations and neighbourhood housekeeping) are the protected operations
// below; here they do nothing, and the flows fill them in.

#include "QVCommon/QVCommon/QVGameServices.h"
#include "QVCommon/QVCommon/QVStartupController.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"

#include <cstdint>
#include <map>
#include <vector>

constexpr uint32_t kCLSID_cQVGameStateController = 0x0bea1c24;
constexpr uint32_t kCLSID_cQVLotInfoPlaceholder = 0x0bf999e7;
constexpr uint32_t kIID_cIQVLotInfoFace = 0x6bf97e03;
constexpr uint32_t kCLSID_cQVNeighborhoodInfoPlaceholder = 0xac8a7a2e;
constexpr uint32_t kIID_cIQVNeighborhoodInfoFace = 0xac8a7a29;
constexpr uint32_t kCLSID_cYXEventReflector = 0xad6c43e8;
constexpr uint32_t kIID_cIYXEventReflector = 0xad6c43f1;
constexpr uint32_t kCLSID_cQVPersistContextObject = 0x105231d4;
constexpr uint32_t kIID_cIQVPersistContextObject = 0x105231cf;
// The two persist contexts the controller registers: a lot's, and the one
// the lot load keeps a lot's business data in.
constexpr uint32_t kQVGameStateLotContext = 0x5058ffb2;
constexpr uint32_t kQVGameStateBusinessContext = 0xd0590041;

// Public requests.
constexpr uint32_t kMsgLoadLotKeepPause = 0x2f90ce2e;
constexpr uint32_t kMsgGoToMainMenuRequest = 0xebf16aac;
constexpr uint32_t kMsgReturnToStart = 0xebf16aad;
constexpr uint32_t kMsgQuit = 0x4beb45bb;
constexpr uint32_t kMsgQuitIfIdle = 0x140cdfae;
constexpr uint32_t kMsgReflectedCanvasEvent = 0xed6c1159;
constexpr uint32_t kQVCanvasEventIdle = 0xed016522;
constexpr uint32_t kMsgInstallNeighborhood = 0x6c968570;
constexpr uint32_t kMsgProcessAllLots = 0xcca60b55;
constexpr uint32_t kMsgLotOperationByName = 0xec1aac03;
constexpr uint32_t kMsgLotOperation = 0x4cce5a9a;
constexpr uint32_t kMsgResetTutorial = 0xace5bfbe;
constexpr uint32_t kMsgRefreshScreen = 0xcca3d89f;
constexpr uint32_t kMsgEnableRequests = 0xcd91ece9;
constexpr uint32_t kMsgEnableSaving = 0xed9217de;
constexpr uint32_t kMsgCreatingLotTemplateChanged = 0x0c61e46c;
constexpr uint32_t kMsgSubNeighborhoodDeleting = 0xc6;
constexpr uint32_t kMsgRecordTransition = 0x6d338af6;
constexpr uint32_t kMsgTransitionArrived = 0x8d338b1c;
constexpr uint32_t kMsgTransitionReturn = 0xad750caa;
constexpr uint32_t kMsgSwitchHousehold = 0xbeefbfbe;
constexpr uint32_t kMsgViewFirstFrame = 0x4c8e7905;
constexpr uint32_t kMsgViewFourthFrame = 0x2ef0d374;

// Steps of the controller's own chains.
constexpr uint32_t kMsgLotLoadOrEnter = 0x0ca62789;
constexpr uint32_t kMsgLotLoadOrRevert = 0x0ca62e86;
constexpr uint32_t kMsgLotSavedToNeighborhood = 0x0d03d4d5;
constexpr uint32_t kMsgLotSavedToOtherNeighborhood = 0x0d03d4da;
constexpr uint32_t kMsgLoadLotAfterSave = 0x0d03d6e0;
constexpr uint32_t kMsgNeighborhoodLoaded = 0x0d0d7136;
constexpr uint32_t kMsgPreviousNeighborhoodReloaded = 0x6d0d7287;
constexpr uint32_t kMsgNeighborhoodSavedForMainMenu = 0x0d51af08;
constexpr uint32_t kMsgLotSavedForMainMenu = 0x6d517f83;
constexpr uint32_t kMsgLotSavedForMenu = 0xcd03d191;
constexpr uint32_t kMsgNeighborhoodSavedForLot = 0x0d51ecc5;
constexpr uint32_t kMsgLotSavedForOtherNeighborhood = 0x2f31d85a;
constexpr uint32_t kMsgSwitchNeighborhoodThenLot = 0x4cdeb4e5;
constexpr uint32_t kMsgLoadNeighborhood = 0x8d0d69ca;
constexpr uint32_t kMsgNeighborhoodSwitchedForLot = 0x4d0d7373;
constexpr uint32_t kMsgLotSavedForReload = 0x4da3d8d9;
constexpr uint32_t kMsgNeighborhoodLoadedForLot = 0x8d0441f9;
constexpr uint32_t kMsgLotLoadedFromMenu = 0xadadd4e2;
constexpr uint32_t kMsgNeighborhoodLoadedFromMenu = 0x8da27b63;
constexpr uint32_t kMsgStartupDoneForNeighborhood = 0x6cb0b925;
constexpr uint32_t kMsgStartupDoneForLot = 0x8cb0bd47;
constexpr uint32_t kMsgStartupDoneForMainMenu = 0x2cb0b7ed;
constexpr uint32_t kMsgStartupDoneQuit = 0x8eb07eb9;
constexpr uint32_t kMsgLoadStartNeighborhood = 0xed0d4f32;
constexpr uint32_t kMsgStartNeighborhoodLoaded = 0xed0d4f39;
constexpr uint32_t kMsgNeighborhoodSavedForSwitch = 0xed51b0e4;
constexpr uint32_t kMsgNeighborhoodSavedForQuit = 0x8d51c35b;
constexpr uint32_t kMsgLotSavedForQuit = 0x6d03d837;
constexpr uint32_t kMsgProcessLot = 0x4ca60fd7;
constexpr uint32_t kMsgProcessLotLoaded = 0x4d03c425;
constexpr uint32_t kMsgProcessLotSaved = 0x4d0444af;
constexpr uint32_t kMsgLotOperationApplied = 0xad054f0e;
constexpr uint32_t kMsgLotOperationSaved = 0xad5181c1;
constexpr uint32_t kMsgLotSaving = 0x2d0d20ad;
constexpr uint32_t kMsgLotSavingContinue = 0xed51d9b3;
constexpr uint32_t kMsgNewNeighborhoodSaved = 0x6dc9a87c;
constexpr uint32_t kMsgTemplateInstalled = 0x4eb8713a;
constexpr uint32_t kMsgCreateNeighborhood = 0xadc99ddf;
constexpr uint32_t kMsgNeighborhoodCreated = 0xeeb870e1;

// Replies of the sub-controllers.
constexpr uint32_t kMsgLotLoadDone = 0xad0bad87;
constexpr uint32_t kMsgLotSaveDone = 0x8d03c06d;

// Messages the controller sends or posts to others.
constexpr uint32_t kMsgNeighborhoodLoadRequest = 0x8d0d022a;
constexpr uint32_t kMsgShowLoadingScreen = 0x0ce5f8d7;
constexpr uint32_t kMsgEnterMainMenuNotice = 0xcbf18176;
constexpr uint32_t kMsgPauseForLoad = 0xcbccdece;
constexpr uint32_t kMsgRefreshLotTemplate = 0x296153bb;
constexpr uint32_t kMsgRefreshNeighborhoodFull = 0x4cb33ca7;
constexpr uint32_t kMsgRefreshNeighborhood = 0xc96153b4;
constexpr uint32_t kMsgLotOperationDone = 0x6cce5438;
constexpr uint32_t kQVAnswerDeclined = 0x53018149;

// Bits of the flags word that the place-changing requests share.
constexpr uint32_t kQVFlowAsk = 0x1;
constexpr uint32_t kQVFlowSkipTemplates = 0x4;
constexpr uint32_t kQVFlowMoveOut = 0x8;
constexpr uint32_t kQVFlowNoLotName = 0x40;
constexpr uint32_t kQVFlowMoveIn = 0x100;
constexpr uint32_t kQVFlowResetCounters = 0x40000;
constexpr uint32_t kQVFlowMainMenuSecond = 0x200000;

// Presence bits of QVMessageHasFields.
constexpr uint32_t kQVHasD1 = 0x01;
constexpr uint32_t kQVHasD2 = 0x02;
constexpr uint32_t kQVHasD3 = 0x04;
constexpr uint32_t kQVHasD4 = 0x08;
constexpr uint32_t kQVHasString = 0x10;
constexpr uint32_t kQVHasObject = 0x20;
constexpr uint32_t kQVHasExtra = 0x40;

// True when the message carries every part of the mask (bits 0-3 data
// words 1-4, bit 4 the string, bit 5 the object, bit 6 the extra).
bool QVMessageHasFields(cIYXMessage2Standard* message, uint32_t mask);

// "Lumo!" or "YALumo!", case ignored.
bool IsLumoLotName(const char* name);

class cQVGameStateController : public cJBUnknownT<cJBCountPlain, cIQVGameStateController, cIYXMessageTarget2> {
public:
    cQVGameStateController();
    ~cQVGameStateController() override;

    bool Init() override;
    bool Shutdown() override;
    uint32_t GetState() override { return mState; }
    cIYXUnknown* GetNeighborhood() override { return mNeighborhood; }
    cIYXUnknown* GetNeighborhoodInfo() override { return mNeighborhood; }
    cIYXUnknown* GetPendingNeighborhood() override { return mPendingNeighborhood; }
    cIYXUnknown* GetLot() override { return mLot; }
    cIYXUnknown* GetLotInfo() override { return mLot; }
    uint32_t GetLotGroupID() override;
    int32_t GetLotID() override;
    cIYXUnknown* GetLoadingLot() override { return mLoadingLot; }
    cIYXUnknown* GetLotFamily() override;
    int32_t GetRequestedFamilyID() override { return mRequestedFamilyID; }
    cIYXUnknown* GetActiveFamily() override { return GetLotFamily(); }
    cIYXUnknown* GetPreviousNeighborhood() override { return mPreviousNeighborhood; }
    bool IsCommunityLot() override;
    bool IsLumoLot() override;
    bool IsLoadingScreenUp() override { return mLoadingScreenUp; }
    void SetLoadingScreenUp(bool up) override;
    bool AreRequestsEnabled() override { return mRequestsEnabled > 0; }
    bool CanSaveLot() override;
    bool IsTransitionActive() override { return mTransition.active; }
    uint32_t GetTransitionLotID() override { return mTransition.lotID; }
    void GetTransitionRecord(sQVTransitionRecord& out) override { out = mTransition; }
    void SetTransitionRecord(const sQVTransitionRecord& record) override { mTransition = record; }
    void RefreshLotFamilyName() override;
    void SetNeighborhood(cIYXUnknown* neighborhood) override;
    void SetPersistContext(uint32_t id, cIYXUnknown* context) override;
    cIYXUnknown* GetPersistContext(uint32_t id) override;
    bool MoveFamilyOut(cIYXUnknown* familyManager, cIYXUnknown* neighborhood, cIYXUnknown* lot) override;
    void ClearTransition() override;
    bool GetSpecialLoadFlag() override { return mSpecialLoad; }
    bool IsFirstLotLoad() override { return mLotRequestCount < 2; }
    int32_t TickIdleCountdown() override;
    uint32_t GetUserData() override { return mUserData; }
    void SetUserData(uint32_t value) override { mUserData = value; }

    bool DoMessage(cIYXMessage2* message) override;

    // Read access for the flows and for inspection.
    int32_t GetRequestsEnabled() const { return mRequestsEnabled; }
    int32_t GetSavingEnabled() const { return mSavingEnabled; }
    int32_t GetIdleCountdown() const { return mIdleCountdown; }
    uint32_t GetPreviousState() const { return mPreviousState; }
    cIYXUnknown* GetLastLot() const { return mLastLot; }
    cIYXUnknown* GetNullLot() const { return mNullLot; }
    cIYXUnknown* GetNullNeighborhood() const { return mNullNeighborhood; }
    bool IsCreatingLotTemplate() const { return mCreatingLotTemplate; }
    uint32_t GetPauseRestore() const { return mPauseRestore; }
    bool HasPendingMoveOut(uint32_t& lotID, int32_t& funds) const;
    // The sub-controller that brings the game up; null before Init.
    cQVStartupController* GetStartupController() const { return mStartupController; }
    // The number of message types the controller registers for.
    static uint32_t RegisteredTypeCount();

protected:
    // ---- The flows. Here each does nothing; the flows fill them in. ----
    virtual void HandleLoadLotRequest(uint32_t /*flags*/, const cJBString& /*name*/, int32_t /*familyID*/,
                                      cIYXUnknown* /*neighborhood*/)
    {
    }
    virtual void HandleGoToRequest(uint32_t /*flags*/, cIYXUnknown* /*neighborhood*/, const cJBString& /*name*/) {}
    virtual void HandleMainMenuRequest(uint32_t /*flags*/) {}
    virtual void HandleReturnToStart(uint32_t /*flags*/) {}
    virtual void HandleQuit(uint32_t /*flags*/) {}
    virtual bool QuitIfIdle() { return false; }
    virtual void BeginUnload() {}
    virtual void ReleaseGameData(uint32_t /*parts*/) {}
    virtual void EnterNeighborhood(bool /*moveIn*/, bool /*showScreen*/, bool /*skipTemplates*/) {}
    virtual void EnterMainMenu(bool /*a*/, bool /*b*/) {}
    virtual bool LoadLot(uint32_t /*flags*/, bool /*showScreen*/, cIYXUnknown* /*lot*/, int32_t /*familyID*/,
                         uint32_t /*unpause*/, cIYXMessage2Standard* /*reply*/)
    {
        return false;
    }
    virtual bool LoadLotByName(uint32_t /*flags*/, bool /*showScreen*/, const cJBString& /*name*/,
                               int32_t /*familyID*/, uint32_t /*unpause*/, cIYXMessage2Standard* /*reply*/)
    {
        return false;
    }
    virtual void SaveLot(uint32_t /*flags*/, uint32_t /*screen*/, cIYXMessage2Standard* /*reply*/) {}
    virtual void SaveNeighborhood(uint32_t /*flags*/, cIYXMessage2Standard* /*continuation*/, uint32_t /*screen*/) {}
    virtual void ShowLoadError() {}
    virtual void PostQuit(uint32_t /*flags*/) {}
    virtual void ShutdownGame() {}
    virtual void OnLotLoadDone(uint32_t /*flags*/, bool /*ok*/, bool /*saveAfter*/, cIYXUnknown* /*reply*/) {}
    virtual void OnLotSaveDone(uint32_t /*flags*/, bool /*ok*/, cIYXUnknown* /*reply*/) {}
    // The two-answer question box with string index of the table; answers
    // the answer id. Without a box nothing is declined.
    virtual uint32_t AskTwoAnswerQuestion(uint32_t /*table*/, uint32_t /*index*/) { return 0; }
    // Neighbourhood templates and housekeeping.
    virtual void HandleInstallNeighborhood(cIYXUnknown* /*templateRecord*/) {}
    virtual void ResetTutorialNeighborhood() {}
    virtual void HandleSubNeighborhoodDeleting(int32_t /*neighborhoodID*/) {}
    virtual void HandleNewNeighborhoodSaved(cIYXMessage2Standard* /*message*/) {}
    virtual void HandleTemplateInstalled(cIYXMessage2Standard* /*message*/) {}
    virtual void HandleCreateNeighborhood(cIYXMessage2Standard* /*message*/) {}
    virtual void HandleNeighborhoodCreated(cIYXMessage2Standard* /*message*/) {}
    // Trips and lot operations.
    virtual void HandleLotOperation(uint32_t /*operation*/, cIYXUnknown* /*lot*/) {}
    virtual void HandleLotOperationApplied(uint32_t /*operation*/, cIYXUnknown* /*lot*/) {}
    virtual void HandleRecordTransition() {}
    virtual void HandleTransitionArrived() {}
    virtual void HandleTransitionReturn() {}
    virtual void HandleSwitchHousehold(cIYXMessage2Standard* /*message*/) {}
    // Saving a lot.
    virtual void HandleLotSaving(cIYXMessage2Standard* /*message*/) {}
    virtual void HandleLotSavingContinue(cIYXMessage2Standard* /*message*/) {}

    // ---- Helpers the flows share ----
    // A new standard message of the type; null without a message server.
    cJBAutoRefCount<cIYXMessage2Standard> NewMessage(uint32_t type);
    // A reply to carry in data word 4: the caller's reference goes with it.
    cIYXMessage2Standard* NewReply(uint32_t type, uint32_t d1);
    void Post(cIYXMessage2Standard* message);
    void Send(cIYXMessage2Standard* message);
    void SendNotice(uint32_t type);
    void SendNotice(uint32_t type, uint32_t d1);
    void Restore() { mState = mPreviousState; }
    // Posts the neighbourhood load request for the neighbourhood with the
    // reply in data word 4 (its reference goes with the request).
    void PostNeighborhoodLoad(uint32_t d1, uint32_t parts, cIYXUnknown* neighborhood, cIYXMessage2Standard* reply);
    // The neighbourhood face of an object; null for none.
    cJBAutoRefCount<cIYXUnknown> AsNeighborhood(cIYXUnknown* object);
    cJBAutoRefCount<cIYXUnknown> AsLot(cIYXUnknown* object);
    bool IsTutorialNeighborhood();
    void SetLot(cIYXUnknown* lot) { mLot = lot ? lot : static_cast<cIYXUnknown*>(mNullLot); }
    void RevertToLastLot() { SetLot(mLastLot); }

    uint32_t mState = kGameStateInitial;
    uint32_t mPreviousState = kGameStateInitial;
    cJBAutoRefCount<cIYXUnknown> mLot;
    cJBAutoRefCount<cIYXUnknown> mLoadingLot;
    cJBAutoRefCount<cIYXUnknown> mLastLot;
    cJBAutoRefCount<cIYXUnknown> mNeighborhood;
    cJBAutoRefCount<cIYXUnknown> mPreviousNeighborhood;
    cJBAutoRefCount<cIYXUnknown> mPendingNeighborhood;
    cJBAutoRefCount<cIYXUnknown> mNullLot;
    cJBAutoRefCount<cIYXUnknown> mNullNeighborhood;
    bool mCreatingLotTemplate = false;
    cJBAutoRefCount<cQVStartupController> mStartupController;
    cJBAutoRefCount<cIYXUnknown> mEventReflector;
    int32_t mRequestedFamilyID = 0;
    uint32_t mSavedToolbarMode = 0;
    sQVTransitionRecord mTransition;
    bool mLoadingScreenUp = false;
    bool mQuitting = false;
    bool mTransitionArrived = false;
    int32_t mRequestsEnabled = 1;
    int32_t mSavingEnabled = 1;
    cJBAutoRefCount<cIYXUnknown> mImportContext;
    std::vector<cJBAutoRefCount<cIYXUnknown>> mImportPackages;
    std::map<uint32_t, uint32_t> mImportMap;
    std::vector<cJBAutoRefCount<cIYXUnknown>> mTemplatesToInstall;
    bool mPendingMoveOut = false;
    uint32_t mPendingMoveOutLot = 0;
    int32_t mPendingMoveOutFunds = 0;
    bool mSpecialLoad = false;
    int32_t mLotRequestCount = 0;
    uint32_t mPauseRestore = 0;
    int32_t mIdleCountdown = 0;
    uint32_t mUserData = 0;
    bool mReturningToStart = false;
    // Set when a failed return to the previous lot asked for that lot
    // again; a second failure then goes back to the neighbourhood.
    bool mRevertRetried = false;

private:
    bool HandleMessage(cIYXMessage2Standard& message);
    bool HandlePublicRequest(uint32_t type, cIYXMessage2Standard& message, bool& handled);
    bool HandleChainStep(uint32_t type, cIYXMessage2Standard& message, bool& handled);
    bool HandleSaveChainStep(uint32_t type, cIYXMessage2Standard& message, bool& handled);
    void ResetCountersWhenAsked(uint32_t flags);
    // The ok branch shared by the neighbourhood-loaded replies.
    void EnterLoadedNeighborhood(uint32_t enterFlags);
    void RegisterPersistContexts();

    cJBMessageTypeSet mMessageTypes;
};

// Makes the factory of the controller known to the application director.
void QVInstallGameStateController();
