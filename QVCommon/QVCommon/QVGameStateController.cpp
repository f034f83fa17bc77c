#include "QVCommon/QVCommon/QVGameStateController.h"

#include "QVCommon/QVCommon/QVAppFW.h"
#include "QVCommon/QVCommon/QVAppFWInternal.h"
#include "QVCommon/QVCommon/QVGameStateLinks.h"
#include "QVCommon/QVCommon/QVGlobals.h"
#include "QVCommon/QVCommon/QVStartupController.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Dranny/PropertySets/YXPropertyManager.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"

#include <cstring>

#include <strings.h>

namespace {

// Messages hold their string by a reference: the text goes in a string of
// its own.
void GameStateSetText(cIYXMessage2Standard& message, const cJBString& text)
{
    const cJBAutoRefCount<cJBString> held(new cJBString(text));
    message.SetString(held);
}

// The property the controller mirrors, and the neighbourhood setting that
// makes a neighbourhood one where the player always plays a lot.
const char* const kCreatingLotTemplateProperty = "creatingLotTemplate";
constexpr uint32_t kGameStateLotSetting = 4;
// Table and string of the "leave the trip?" question.
constexpr uint32_t kGameStateQuestionTable = 153;
constexpr uint32_t kGameStateLeaveTripString = 18;
const char* const kGameStateTutorialName = "Tutorial";
const char* const kGameStateLumoName = "Lumo!";

// Every type the controller registers for, with the parts each must carry.
// The property watch and the reflected canvas event reach the controller
// through their own registrations and are not in this list.
struct sGameStateMessageRow {
    uint32_t type;
    uint32_t mask;
};

constexpr sGameStateMessageRow kGameStateRows[] = {
    {kMsgLoadLot, kQVHasD1 | kQVHasD2 | kQVHasString},
    {kMsgLoadLotKeepPause, kQVHasD1 | kQVHasD2 | kQVHasString},
    {kMsgGoTo, kQVHasD1},
    {kMsgGoToMainMenuRequest, kQVHasD1},
    {kMsgReturnToStart, kQVHasD1},
    {kMsgQuit, kQVHasD1},
    {kMsgQuitIfIdle, 0},
    {kMsgInstallNeighborhood, kQVHasObject},
    {kMsgProcessAllLots, 0},
    {kMsgLotOperationByName, kQVHasD1 | kQVHasString},
    {kMsgLotOperation, kQVHasD1 | kQVHasObject},
    {kMsgResetTutorial, 0},
    {kMsgRefreshScreen, 0},
    {kMsgEnableRequests, 0},
    {kMsgEnableSaving, 0},
    {kMsgSubNeighborhoodDeleting, kQVHasD1},
    {kMsgRecordTransition, 0},
    {kMsgTransitionArrived, 0},
    {kMsgTransitionReturn, 0},
    {kMsgSwitchHousehold, 0},
    {kMsgViewFirstFrame, 0},
    {kMsgViewFourthFrame, 0},
    {kMsgLotLoadOrEnter, kQVHasD1 | kQVHasD2},
    {kMsgLotLoadOrRevert, kQVHasD1 | kQVHasD2},
    {kMsgLotSavedToNeighborhood, kQVHasD1 | kQVHasD2},
    {kMsgLotSavedToOtherNeighborhood, kQVHasD1 | kQVHasD2 | kQVHasObject},
    {kMsgLoadLotAfterSave, kQVHasD1 | kQVHasD2 | kQVHasD3 | kQVHasString},
    {kMsgNeighborhoodLoaded, kQVHasD1 | kQVHasD2},
    {kMsgPreviousNeighborhoodReloaded, kQVHasD1 | kQVHasD2},
    {kMsgNeighborhoodSavedForMainMenu, kQVHasD1 | kQVHasD2},
    {kMsgLotSavedForMainMenu, kQVHasD1 | kQVHasD2},
    {kMsgLotSavedForMenu, kQVHasD1 | kQVHasD2},
    {kMsgNeighborhoodSavedForLot, kQVHasD1 | kQVHasD2 | kQVHasD3 | kQVHasD4 | kQVHasString | kQVHasObject},
    {kMsgLotSavedForOtherNeighborhood, kQVHasD1 | kQVHasD2 | kQVHasD3 | kQVHasD4 | kQVHasString | kQVHasObject},
    {kMsgSwitchNeighborhoodThenLot, kQVHasD1 | kQVHasD2 | kQVHasString | kQVHasObject},
    {kMsgLoadNeighborhood, kQVHasD1 | kQVHasD4 | kQVHasObject},
    {kMsgNeighborhoodSwitchedForLot, kQVHasD1 | kQVHasD2 | kQVHasD3 | kQVHasString},
    {kMsgLotSavedForReload, kQVHasD1 | kQVHasD2 | kQVHasD3 | kQVHasString},
    {kMsgNeighborhoodLoadedForLot, kQVHasD1 | kQVHasD2 | kQVHasD3 | kQVHasString},
    {kMsgLotLoadedFromMenu, kQVHasD1 | kQVHasD2},
    {kMsgNeighborhoodLoadedFromMenu, kQVHasD1 | kQVHasD2},
    {kMsgStartupDoneForNeighborhood, kQVHasD1 | kQVHasD2 | kQVHasString},
    {kMsgStartupDoneForLot, kQVHasD1 | kQVHasD2 | kQVHasString},
    {kMsgStartupDoneForMainMenu, kQVHasD1 | kQVHasD2},
    {kMsgStartupDoneQuit, 0},
    {kMsgLoadStartNeighborhood, kQVHasD1 | kQVHasObject},
    {kMsgStartNeighborhoodLoaded, kQVHasD1 | kQVHasD2},
    {kMsgNeighborhoodSavedForSwitch, kQVHasD1 | kQVHasD2 | kQVHasObject},
    {kMsgNeighborhoodSavedForQuit, kQVHasD1 | kQVHasD2},
    {kMsgLotSavedForQuit, kQVHasD1 | kQVHasD2},
    {kMsgProcessLot, kQVHasD1 | kQVHasObject},
    {kMsgProcessLotLoaded, kQVHasD1 | kQVHasD2},
    {kMsgProcessLotSaved, kQVHasD1 | kQVHasD2},
    {kMsgLotOperationApplied, kQVHasD1 | kQVHasObject},
    {kMsgLotOperationSaved, kQVHasD1 | kQVHasD2 | kQVHasObject},
    {kMsgLotSaving, kQVHasD1 | kQVHasD2 | kQVHasD3},
    {kMsgLotSavingContinue, kQVHasD1 | kQVHasD2 | kQVHasObject},
    {kMsgNewNeighborhoodSaved, kQVHasD1},
    {kMsgTemplateInstalled, kQVHasD1 | kQVHasD2},
    {kMsgCreateNeighborhood, kQVHasObject},
    {kMsgNeighborhoodCreated, kQVHasD1 | kQVHasD2},
    {kMsgLotLoadDone, kQVHasD1 | kQVHasD2 | kQVHasD3 | kQVHasObject},
    {kMsgLotSaveDone, kQVHasD1 | kQVHasD2 | kQVHasObject},
};

const sGameStateMessageRow* FindGameStateRow(uint32_t type)
{
    for (const sGameStateMessageRow& row : kGameStateRows) {
        if (row.type == type) {
            return &row;
        }
    }
    return nullptr;
}

// The message's string as text; empty without one.
cJBString GameStateMessageText(cIYXMessage2Standard& message)
{
    void* answer = nullptr;
    if (!message.HasString() || !message.GetString(kIID_cIYXString, &answer) || !answer) {
        return cJBString();
    }
    cIYXString* const text = static_cast<cIYXString*>(answer);
    cJBString copy(text->ToChar());
    text->Release();
    return copy;
}


cIYXMessageServer2* GameStateServer()
{
    return YXMessageServer2();
}

bool SameNameNoCase(const cJBString& a, const char* b)
{
    return strcasecmp(a.ToChar(), b) == 0;
}

} // namespace

bool QVMessageHasFields(cIYXMessage2Standard* message, uint32_t mask)
{
    if (!message) {
        return false;
    }
    return (!(mask & kQVHasD1) || message->HasData1()) && (!(mask & kQVHasD2) || message->HasData2()) &&
           (!(mask & kQVHasD3) || message->HasData3()) && (!(mask & kQVHasD4) || message->HasData4()) &&
           (!(mask & kQVHasString) || message->HasString()) && (!(mask & kQVHasObject) || message->HasIYXUnknown()) &&
           (!(mask & kQVHasExtra) || message->HasExtra());
}

bool IsLumoLotName(const char* name)
{
    return name && (strcasecmp(name, "Lumo!") == 0 || strcasecmp(name, "YALumo!") == 0);
}

// ---- Construction and lifecycle -------------------------------------------------------------------

cQVGameStateController::cQVGameStateController()
{
    for (const sGameStateMessageRow& row : kGameStateRows) {
        mMessageTypes.Add(row.type);
    }
}

cQVGameStateController::~cQVGameStateController() = default;

uint32_t cQVGameStateController::RegisteredTypeCount()
{
    return static_cast<uint32_t>(sizeof kGameStateRows / sizeof kGameStateRows[0]);
}

bool cQVGameStateController::Init()
{
    mMessageTypes.AddNotifications(this, nullptr);
    const sQVGameStateLinks& links = QVGameStateLinks();

    mNullLot = QVCreateObject<cIYXUnknown>(kCLSID_cQVLotInfoPlaceholder, kIID_cIQVLotInfoFace);
    if (mNullLot && links.setLotID) {
        links.setLotID(mNullLot, -1);
    }
    mLot = mNullLot;
    mLoadingLot = mNullLot;
    mRequestedFamilyID = -1;

    mNullNeighborhood =
        QVCreateObject<cIYXUnknown>(kCLSID_cQVNeighborhoodInfoPlaceholder, kIID_cIQVNeighborhoodInfoFace);
    if (mNullNeighborhood && links.setNeighborhoodID) {
        links.setNeighborhoodID(mNullNeighborhood, -1);
    }
    mNeighborhood = mNullNeighborhood;
    mPreviousNeighborhood = mNullNeighborhood;
    mPendingNeighborhood = mNullNeighborhood;
    mCreatingLotTemplate = false;

    const cJBAutoRefCount<cIYXPropertyManagerString> properties =
        QVFindService<cIYXPropertyManagerString>(kServiceID_cYXPropertyManager, kIID_cIYXPropertyManagerString);
    if (properties) {
        AnyBoolean notSet(false);
        properties->AddNotification(this, kMsgCreatingLotTemplateChanged, ibasic_string(kCreatingLotTemplateProperty),
                                    &notSet);
    }

    if (!mStartupController) {
        mStartupController = new cQVStartupController();
        mStartupController->Init();
    }

    if (!mEventReflector) {
        // The reflector turns the canvas's idle event into a message to the
        // controller; it is made only where its class is registered.
        mEventReflector = QVCreateObject<cIYXUnknown>(kCLSID_cYXEventReflector, kIID_cIYXEventReflector);
    }
    if (mEventReflector && GameStateServer()) {
        GameStateServer()->AddNotification(this, kMsgReflectedCanvasEvent);
    }

    RegisterPersistContexts();
    return true;
}

void cQVGameStateController::RegisterPersistContexts()
{
    for (const uint32_t id : {kQVGameStateLotContext, kQVGameStateBusinessContext}) {
        const cJBAutoRefCount<cIYXUnknown> context =
            QVCreateObject<cIYXUnknown>(kCLSID_cQVPersistContextObject, kIID_cIQVPersistContextObject);
        if (context) {
            SetPersistContext(id, context);
        }
    }
}

bool cQVGameStateController::Shutdown()
{
    if (mEventReflector) {
        if (GameStateServer()) {
            GameStateServer()->RemoveNotification(this, kMsgReflectedCanvasEvent);
        }
        mEventReflector = nullptr;
    }
    if (mStartupController) {
        mStartupController->Shutdown();
        mStartupController = nullptr;
    }
    const cJBAutoRefCount<cIYXPropertyManagerString> properties =
        QVFindService<cIYXPropertyManagerString>(kServiceID_cYXPropertyManager, kIID_cIYXPropertyManagerString);
    if (properties) {
        properties->RemoveNotification(this, kMsgCreatingLotTemplateChanged,
                                       ibasic_string(kCreatingLotTemplateProperty));
    }
    mNullLot = nullptr;
    mLot = nullptr;
    mLoadingLot = nullptr;
    mLastLot = nullptr;
    mNeighborhood = nullptr;
    mPreviousNeighborhood = nullptr;
    mPendingNeighborhood = nullptr;
    mNullNeighborhood = nullptr;
    mImportContext = nullptr;
    mImportPackages.clear();
    mImportMap.clear();
    mTemplatesToInstall.clear();
    mMessageTypes.RemoveNotifications(this, nullptr);
    return true;
}

// ---- Queries ----------------------------------------------------------------------------------------

int32_t cQVGameStateController::GetLotID()
{
    const sQVGameStateLinks& links = QVGameStateLinks();
    return mLot && links.lotID ? links.lotID(mLot) : -1;
}

uint32_t cQVGameStateController::GetLotGroupID()
{
    const sQVGameStateLinks& links = QVGameStateLinks();
    cJBString name;
    if (!mLot || !links.lotPackageName || !links.groupIDFromName || !links.lotPackageName(mLot, name)) {
        return 0;
    }
    return links.groupIDFromName(name.ToChar());
}

cIYXUnknown* cQVGameStateController::GetLotFamily()
{
    const sQVGameStateLinks& links = QVGameStateLinks();
    if (!mLot || !links.familyOfLot) {
        return nullptr;
    }
    const int32_t lotID = mTransition.active ? static_cast<int32_t>(mTransition.lotID) : GetLotID();
    return links.familyOfLot(lotID);
}

bool cQVGameStateController::IsCommunityLot()
{
    const sQVGameStateLinks& links = QVGameStateLinks();
    return mLot && links.lotType && links.lotType(mLot) == 1;
}

bool cQVGameStateController::IsLumoLot()
{
    const sQVGameStateLinks& links = QVGameStateLinks();
    cJBString name;
    return mLot && links.lotName && links.lotName(mLot, name) && IsLumoLotName(name.ToChar());
}

void cQVGameStateController::SetLoadingScreenUp(bool up)
{
    if (up == mLoadingScreenUp) {
        return;
    }
    mLoadingScreenUp = up;
    if (!up) {
        mIdleCountdown = 10;
    }
}

bool cQVGameStateController::IsTutorialNeighborhood()
{
    const sQVGameStateLinks& links = QVGameStateLinks();
    cJBString name;
    cJBString folder;
    if (!mNeighborhood || !links.neighborhoodNames || !links.neighborhoodNames(mNeighborhood, name, folder)) {
        return false;
    }
    return SameNameNoCase(name, kGameStateTutorialName) || SameNameNoCase(folder, kGameStateTutorialName);
}

bool cQVGameStateController::CanSaveLot()
{
    const sQVGameStateLinks& links = QVGameStateLinks();
    const bool basic = mSavingEnabled > 0 && !IsTutorialNeighborhood() && !IsLumoLot();
    if (links.neighborhoodSetting && links.neighborhoodSetting(kGameStateLotSetting) != 0) {
        return basic;
    }
    return basic && (!IsCommunityLot() || !mTransition.active || mTransition.familyStays);
}

void cQVGameStateController::RefreshLotFamilyName()
{
    // The name is looked up and discarded: asking only makes sure the family
    // is known.
    GetLotFamily();
}

void cQVGameStateController::SetNeighborhood(cIYXUnknown* neighborhood)
{
    mPreviousNeighborhood = mNeighborhood;
    mNeighborhood = neighborhood ? neighborhood : static_cast<cIYXUnknown*>(mNullNeighborhood);
    mPendingNeighborhood = mNeighborhood;
}

void cQVGameStateController::SetPersistContext(uint32_t id, cIYXUnknown* context)
{
    if (QVGameStateLinks().setPersistContext) {
        QVGameStateLinks().setPersistContext(id, context);
    }
}

cIYXUnknown* cQVGameStateController::GetPersistContext(uint32_t id)
{
    return QVGameStateLinks().getPersistContext ? QVGameStateLinks().getPersistContext(id) : nullptr;
}

bool cQVGameStateController::MoveFamilyOut(cIYXUnknown* /*familyManager*/, cIYXUnknown* /*neighborhood*/,
                                           cIYXUnknown* /*lot*/)
{
    // The move-out belongs to the trips and lot operations.
    return false;
}

void cQVGameStateController::ClearTransition()
{
    mTransitionArrived = false;
    mTransition = sQVTransitionRecord();
}

int32_t cQVGameStateController::TickIdleCountdown()
{
    if (mIdleCountdown > 0) {
        --mIdleCountdown;
    }
    return mIdleCountdown;
}

bool cQVGameStateController::HasPendingMoveOut(uint32_t& lotID, int32_t& funds) const
{
    lotID = mPendingMoveOutLot;
    funds = mPendingMoveOutFunds;
    return mPendingMoveOut;
}

// ---- Messages the controller makes ------------------------------------------------------------------

cJBAutoRefCount<cIYXMessage2Standard> cQVGameStateController::NewMessage(uint32_t type)
{
    cJBAutoRefCount<cIYXMessage2Standard> message;
    cIYXMessageServer2* const server = GameStateServer();
    void* made = nullptr;
    if (server && server->CreateMessage(kCLSID_cJBMessage2Standard, kIID_cIYXMessage2Standard, &made) && made) {
        message = static_cast<cIYXMessage2Standard*>(made);
        static_cast<cIYXMessage2Standard*>(made)->Release();
        message->SetType(type);
    }
    return message;
}

cIYXMessage2Standard* cQVGameStateController::NewReply(uint32_t type, uint32_t d1)
{
    cJBAutoRefCount<cIYXMessage2Standard> reply = NewMessage(type);
    if (!reply) {
        return nullptr;
    }
    reply->SetData1(d1);
    reply->AddRef();
    return reply;
}

void cQVGameStateController::Post(cIYXMessage2Standard* message)
{
    if (message && GameStateServer()) {
        GameStateServer()->MessagePost(message, false);
    }
}

void cQVGameStateController::Send(cIYXMessage2Standard* message)
{
    if (message && GameStateServer()) {
        GameStateServer()->MessageSend(message);
    }
}

void cQVGameStateController::SendNotice(uint32_t type)
{
    const cJBAutoRefCount<cIYXMessage2Standard> message = NewMessage(type);
    Send(message);
}

void cQVGameStateController::SendNotice(uint32_t type, uint32_t d1)
{
    const cJBAutoRefCount<cIYXMessage2Standard> message = NewMessage(type);
    if (message) {
        message->SetData1(d1);
    }
    Send(message);
}

void cQVGameStateController::PostNeighborhoodLoad(uint32_t d1, uint32_t parts, cIYXUnknown* neighborhood,
                                                  cIYXMessage2Standard* reply)
{
    const cJBAutoRefCount<cIYXMessage2Standard> request = NewMessage(kMsgNeighborhoodLoadRequest);
    if (!request) {
        // Nobody will answer: the reply's reference goes here.
        if (reply) {
            reply->Release();
        }
        return;
    }
    request->SetData1(d1);
    request->SetData2(parts);
    request->SetIYXUnknown(neighborhood);
    request->SetVoid4(reply);
    Post(request);
}

cJBAutoRefCount<cIYXUnknown> cQVGameStateController::AsNeighborhood(cIYXUnknown* object)
{
    cJBAutoRefCount<cIYXUnknown> result;
    void* answer = nullptr;
    if (object && object->QueryInterface(kIID_cIQVNeighborhoodInfoFace, &answer) && answer) {
        result = static_cast<cIYXUnknown*>(answer);
        static_cast<cIYXUnknown*>(answer)->Release();
    }
    return result;
}

cJBAutoRefCount<cIYXUnknown> cQVGameStateController::AsLot(cIYXUnknown* object)
{
    cJBAutoRefCount<cIYXUnknown> result;
    void* answer = nullptr;
    if (object && object->QueryInterface(kIID_cIQVLotInfoFace, &answer) && answer) {
        result = static_cast<cIYXUnknown*>(answer);
        static_cast<cIYXUnknown*>(answer)->Release();
    }
    return result;
}

// ---- The message handler ----------------------------------------------------------------------------

bool cQVGameStateController::DoMessage(cIYXMessage2* message)
{
    void* answer = nullptr;
    if (!message || !message->QueryInterface(kIID_cIYXMessage2Standard, &answer) || !answer) {
        return false;
    }
    const cJBAutoRefCount<cIYXMessage2Standard> standard(static_cast<cIYXMessage2Standard*>(answer));
    standard->Release();
    return HandleMessage(*standard);
}

void cQVGameStateController::ResetCountersWhenAsked(uint32_t flags)
{
    if (flags & kQVFlowResetCounters) {
        mRequestsEnabled = 1;
        mSavingEnabled = 1;
    }
}

bool cQVGameStateController::HandleMessage(cIYXMessage2Standard& message)
{
    const uint32_t type = message.GetType();

    // The two types that arrive through their own registrations.
    if (type == kMsgCreatingLotTemplateChanged) {
        if (message.HasData2()) {
            const cIYXAny* const value = static_cast<const cIYXAny*>(message.GetVoid2());
            if (value && value->GetTypeID() == AnyBoolean::kTypeID) {
                mCreatingLotTemplate = static_cast<const AnyBoolean*>(value)->mValue;
            }
        }
        return true;
    }
    if (type == kMsgReflectedCanvasEvent) {
        if (!message.HasData1() || message.GetData1() != kQVCanvasEventIdle) {
            return false;
        }
        QuitIfIdle();
        return true;
    }

    const sGameStateMessageRow* const row = FindGameStateRow(type);
    if (!row || !QVMessageHasFields(&message, row->mask)) {
        return false;
    }
    bool handled = true;
    if (HandlePublicRequest(type, message, handled) || HandleChainStep(type, message, handled) ||
        HandleSaveChainStep(type, message, handled)) {
        return handled;
    }
    return false;
}

bool cQVGameStateController::HandlePublicRequest(uint32_t type, cIYXMessage2Standard& message, bool& handled)
{
    const sQVGameStateLinks& links = QVGameStateLinks();
    switch (type) {
    case kMsgLoadLotKeepPause:
    case kMsgLoadLot: {
        if (type == kMsgLoadLotKeepPause) {
            SendNotice(kMsgPauseForLoad, 1);
            const cJBAutoRefCount<cIQVGlobals> globals =
                QVFindService<cIQVGlobals>(kServiceID_cQVGlobals, kIID_cIQVGlobals);
            cIQVSimulator* const simulator = globals ? globals->GetSimulator() : nullptr;
            if (simulator) {
                mPauseRestore = simulator->IsPaused() ? 1 : 2;
            }
        }
        const uint32_t flags = message.GetData1();
        ResetCountersWhenAsked(flags);
        if (mRequestsEnabled < 1) {
            return true;
        }
        const cJBAutoRefCount<cIYXUnknown> neighborhood = AsNeighborhood(message.GetIYXUnknown());
        HandleLoadLotRequest(flags, GameStateMessageText(message), static_cast<int32_t>(message.GetData2()),
                             neighborhood);
        return true;
    }
    case kMsgGoTo: {
        // Outside lot play the target neighbourhood must come with the
        // request; at the start a name may stand in for it.
        if (mState != kGameStateLot && !message.HasIYXUnknown() &&
            !(mState == kGameStateInitial && message.HasString())) {
            handled = false;
            return true;
        }
        uint32_t flags = message.GetData1();
        ResetCountersWhenAsked(flags);
        if (mRequestsEnabled < 1) {
            return true;
        }
        if ((flags & kQVFlowAsk) && mTransition.active &&
            !(links.neighborhoodSetting && links.neighborhoodSetting(kGameStateLotSetting) != 0) &&
            AskTwoAnswerQuestion(kGameStateQuestionTable, kGameStateLeaveTripString) == kQVAnswerDeclined) {
            return true;
        }
        if ((flags & kQVFlowMoveOut) && message.HasData2() && message.HasData3()) {
            mPendingMoveOut = true;
            mPendingMoveOutLot = message.GetData2();
            mPendingMoveOutFunds = static_cast<int32_t>(message.GetData3());
            flags &= ~kQVFlowMoveOut;
        }
        if (!mReturningToStart) {
            mUserData = 0;
        }
        const cJBAutoRefCount<cIYXUnknown> neighborhood = AsNeighborhood(message.GetIYXUnknown());
        HandleGoToRequest(flags, neighborhood, GameStateMessageText(message));
        return true;
    }
    case kMsgGoToMainMenuRequest:
        ResetCountersWhenAsked(message.GetData1());
        if (mRequestsEnabled > 0) {
            HandleMainMenuRequest(message.GetData1());
        }
        return true;
    case kMsgReturnToStart:
        HandleReturnToStart(message.GetData1());
        return true;
    case kMsgQuit:
        if (mRequestsEnabled > 0) {
            HandleQuit(message.GetData1());
        }
        return true;
    case kMsgQuitIfIdle:
        QuitIfIdle();
        return true;
    case kMsgInstallNeighborhood:
        HandleInstallNeighborhood(message.GetIYXUnknown());
        return true;
    case kMsgProcessAllLots: {
        if (mState != kGameStateNeighborhood) {
            handled = false;
            return true;
        }
        BeginUnload();
        cIYXUnknown* first = nullptr;
        if (links.nextLot && links.nextLot(mNeighborhood, nullptr, &first) && first) {
            const cJBAutoRefCount<cIYXUnknown> lot(first);
            first->Release();
            const cJBAutoRefCount<cIYXMessage2Standard> next = NewMessage(kMsgProcessLot);
            if (next) {
                next->SetData1(0);
                next->SetIYXUnknown(lot);
                Post(next);
            }
        } else {
            EnterNeighborhood(false, true, false);
        }
        return true;
    }
    case kMsgLotOperationByName: {
        cIYXUnknown* found = nullptr;
        if (links.findLotByName && links.findLotByName(mNeighborhood, GameStateMessageText(message), &found) &&
            found) {
            const cJBAutoRefCount<cIYXUnknown> lot(found);
            found->Release();
            const cJBAutoRefCount<cIYXMessage2Standard> operation = NewMessage(kMsgLotOperation);
            if (operation) {
                operation->SetData1(message.GetData1());
                operation->SetIYXUnknown(lot);
                Post(operation);
            }
        }
        return true;
    }
    case kMsgLotOperation:
        HandleLotOperation(message.GetData1(), AsLot(message.GetIYXUnknown()));
        return true;
    case kMsgResetTutorial:
        if (mState != kGameStateNeighborhood || IsTutorialNeighborhood()) {
            handled = false;
            return true;
        }
        ResetTutorialNeighborhood();
        return true;
    case kMsgRefreshScreen:
        if (mState == kGameStateLot || mState == kGameStateLoadingLot) {
            if (mCreatingLotTemplate) {
                SendNotice(kMsgRefreshLotTemplate);
            }
        } else if (mState == kGameStateMoveIn || mState == kGameStateNeighborhood ||
                   mState == kGameStateEnteringNeighborhood) {
            SendNotice(message.HasData1() && message.GetData1() != 0 ? kMsgRefreshNeighborhoodFull
                                                                       : kMsgRefreshNeighborhood);
        }
        return true;
    case kMsgEnableRequests:
    case kMsgEnableSaving:
        if (message.HasData1()) {
            int32_t& counter = type == kMsgEnableRequests ? mRequestsEnabled : mSavingEnabled;
            counter += message.GetData1() != 0 ? 1 : -1;
        }
        return true;
    case kMsgSubNeighborhoodDeleting:
        HandleSubNeighborhoodDeleting(static_cast<int32_t>(message.GetData1()));
        return true;
    case kMsgRecordTransition:
        if (mState != kGameStateLot) {
            handled = false;
            return true;
        }
        HandleRecordTransition();
        return true;
    case kMsgTransitionArrived:
        HandleTransitionArrived();
        return true;
    case kMsgTransitionReturn:
        HandleTransitionReturn();
        return true;
    case kMsgSwitchHousehold:
        HandleSwitchHousehold(&message);
        return true;
    case kMsgViewFirstFrame:
    case kMsgViewFourthFrame:
        if (mState == kGameStateLot && links.runMoveInBehavior) {
            links.runMoveInBehavior(type == kMsgViewFirstFrame ? "CT - Move In Cinematic - Prep"
                                                               : "CT - Move In Cinematic");
        }
        return true;
    default:
        return false;
    }
}

void cQVGameStateController::EnterLoadedNeighborhood(uint32_t enterFlags)
{
    const sQVGameStateLinks& links = QVGameStateLinks();
    cJBString name;
    if (links.neighborhoodSetting && links.neighborhoodSetting(kGameStateLotSetting) != 0) {
        if (!links.currentLotName || !links.currentLotName(mNeighborhood, name)) {
            name = cJBString(kGameStateLumoName);
        }
    }
    if (name.ToChar()[0] != '\0') {
        const cJBAutoRefCount<cIYXMessage2Standard> request = NewMessage(kMsgLoadLot);
        if (request) {
            request->SetData1(0);
            request->SetData2(0xFFFFFFFFu);
            GameStateSetText(*request, name);
            Post(request);
        }
        mState = kGameStateNeighborhood;
        return;
    }
    EnterNeighborhood((enterFlags & kQVFlowMoveIn) != 0, true, (enterFlags & kQVFlowSkipTemplates) != 0);
}

bool cQVGameStateController::HandleChainStep(uint32_t type, cIYXMessage2Standard& message, bool& /*handled*/)
{
    const sQVGameStateLinks& links = QVGameStateLinks();
    const uint32_t d1 = message.GetData1();
    const bool ok = message.HasData2() && message.GetData2() == 1;
    switch (type) {
    case kMsgLotLoadOrEnter:
        if (ok) {
            mState = kGameStateLot;
        } else {
            RevertToLastLot();
            EnterNeighborhood(false, true, false);
        }
        return true;
    case kMsgLotLoadOrRevert:
        // A previous lot that cannot load either would be asked for without
        // end: it is asked for once more, then the neighbourhood is entered.
        if (ok) {
            mRevertRetried = false;
            mState = kGameStateLot;
        } else if (!mRevertRetried) {
            mRevertRetried = true;
            RevertToLastLot();
            LoadLot(d1, false, mLot, -1, 0, &message);
        } else {
            mRevertRetried = false;
            RevertToLastLot();
            EnterNeighborhood(false, true, false);
        }
        return true;
    case kMsgLotSavedToNeighborhood:
        if (ok) {
            EnterNeighborhood((d1 & kQVFlowMoveIn) != 0, true, (d1 & kQVFlowSkipTemplates) != 0);
        } else {
            Restore();
        }
        return true;
    case kMsgLotSavedToOtherNeighborhood: {
        const cJBAutoRefCount<cIYXUnknown> target = ok ? AsNeighborhood(message.GetIYXUnknown()) : nullptr;
        if (!target) {
            Restore();
            return true;
        }
        mPendingNeighborhood = target;
        SendNotice(kMsgShowLoadingScreen);
        mPreviousNeighborhood = mNeighborhood;
        ReleaseGameData(3);
        PostNeighborhoodLoad(d1, 3, mPendingNeighborhood, NewReply(kMsgNeighborhoodLoaded, d1));
        return true;
    }
    case kMsgLoadLotAfterSave: {
        bool loading = false;
        if (ok) {
            cJBAutoRefCount<cIYXMessage2Standard> reply = NewMessage(kMsgLotLoadOrRevert);
            if (reply) {
                reply->SetData1(d1);
            }
            loading = LoadLotByName(d1, false, GameStateMessageText(message),
                                    static_cast<int32_t>(message.GetData3()), 0, reply);
        }
        if (!loading) {
            Restore();
        }
        return true;
    }
    case kMsgNeighborhoodLoaded:
        if (ok) {
            EnterLoadedNeighborhood(d1);
        } else {
            PostNeighborhoodLoad(d1, 3, mPreviousNeighborhood, NewReply(kMsgPreviousNeighborhoodReloaded, d1));
        }
        return true;
    case kMsgPreviousNeighborhoodReloaded:
        if (ok) {
            EnterNeighborhood((d1 & kQVFlowMoveIn) != 0, true, (d1 & kQVFlowSkipTemplates) != 0);
        } else {
            ShowLoadError();
            PostQuit(0);
        }
        return true;
    case kMsgSwitchNeighborhoodThenLot: {
        const cJBAutoRefCount<cIYXMessage2Standard> load = NewMessage(kMsgLoadNeighborhood);
        if (load) {
            cJBString name = GameStateMessageText(message);
            load->SetData1(d1);
            load->SetIYXUnknown(message.GetIYXUnknown());
            load->SetVoid4(NewReply(kMsgNeighborhoodSwitchedForLot, d1));
            load->SetData3(message.GetData2());
            GameStateSetText(*load, name);
            Post(load);
        }
        return true;
    }
    case kMsgLoadNeighborhood: {
        cIYXMessage2Standard* const reply = static_cast<cIYXMessage2Standard*>(message.GetVoid4());
        if (reply) {
            reply->SetData2(0);
        }
        // The reply's reference travels on with the request.
        PostNeighborhoodLoad(d1, 3, message.GetIYXUnknown(), reply);
        return true;
    }
    case kMsgNeighborhoodSwitchedForLot:
        if (!ok) {
            ShowLoadError();
            PostQuit(0);
        } else if (d1 & kQVFlowNoLotName) {
            EnterNeighborhood(false, true, false);
        } else {
            cJBAutoRefCount<cIYXMessage2Standard> reply = NewMessage(kMsgLotLoadOrEnter);
            if (reply) {
                reply->SetData1(d1);
            }
            LoadLotByName(d1, true, GameStateMessageText(message), static_cast<int32_t>(message.GetData3()), 0,
                          reply);
        }
        return true;
    case kMsgNeighborhoodLoadedForLot:
        if (ok) {
            cJBAutoRefCount<cIYXMessage2Standard> reply = NewMessage(kMsgLotLoadedFromMenu);
            if (reply) {
                reply->SetData1(d1);
            }
            LoadLotByName(d1, true, GameStateMessageText(message), static_cast<int32_t>(message.GetData3()), 0,
                          reply);
        } else {
            RevertToLastLot();
            SendNotice(kMsgEnterMainMenuNotice, 0);
        }
        return true;
    case kMsgLotLoadedFromMenu:
        if (ok) {
            mState = kGameStateLot;
        } else {
            RevertToLastLot();
            SendNotice(kMsgEnterMainMenuNotice, 0);
        }
        return true;
    case kMsgNeighborhoodLoadedFromMenu:
        if (ok) {
            EnterLoadedNeighborhood(0);
        } else {
            const cJBAutoRefCount<cIYXMessage2Standard> request = NewMessage(kMsgGoToMainMenuRequest);
            if (request) {
                request->SetData1(0);
                Post(request);
            }
        }
        return true;
    case kMsgStartupDoneForNeighborhood:
    case kMsgStartupDoneForLot: {
        if (!ok) {
            const cJBAutoRefCount<cIYXMessage2Standard> quit = NewMessage(kMsgQuit);
            if (quit) {
                quit->SetData1(0);
                Post(quit);
            }
            return true;
        }
        cJBString text = GameStateMessageText(message);
        cJBString lotName;
        const char* const whole = text.ToChar();
        const char* const separator = type == kMsgStartupDoneForLot ? std::strchr(whole, ';') : nullptr;
        const cJBString first = separator ? cJBString(whole, static_cast<uint32_t>(separator - whole)) : text;
        if (separator) {
            lotName = cJBString(separator + 1);
        }
        cIYXUnknown* found = nullptr;
        uint32_t flags = d1;
        if (!links.findNeighborhood || !links.findNeighborhood(first, &found)) {
            found = nullptr;
        }
        if (!found && type == kMsgStartupDoneForNeighborhood && links.defaultNeighborhood &&
            links.defaultNeighborhood(&found) && found) {
            flags |= kQVFlowNoLotName;
        }
        if (!found) {
            if (type == kMsgStartupDoneForNeighborhood) {
                ShowLoadError();
                PostQuit(0);
            } else {
                const cJBAutoRefCount<cIYXMessage2Standard> request = NewMessage(kMsgGoToMainMenuRequest);
                if (request) {
                    request->SetData1(0);
                    Post(request);
                }
            }
            return true;
        }
        const cJBAutoRefCount<cIYXUnknown> neighborhood(found);
        found->Release();
        const cJBAutoRefCount<cIYXMessage2Standard> next =
            NewMessage(type == kMsgStartupDoneForLot ? kMsgSwitchNeighborhoodThenLot : kMsgLoadStartNeighborhood);
        if (next) {
            next->SetData1(flags);
            next->SetIYXUnknown(neighborhood);
            if (type == kMsgStartupDoneForLot) {
                next->SetData2(static_cast<uint32_t>(mRequestedFamilyID));
                GameStateSetText(*next, lotName);
            }
            Post(next);
        }
        SendNotice(kMsgShowLoadingScreen);
        return true;
    }
    case kMsgStartupDoneForMainMenu:
        if (ok) {
            if (links.startGameAudio) {
                links.startGameAudio();
            }
            EnterMainMenu(false, false);
        }
        return true;
    case kMsgStartupDoneQuit: {
        const cJBAutoRefCount<cIYXMessage2Standard> quit = NewMessage(kMsgQuit);
        if (quit) {
            quit->SetData1(0);
            Post(quit);
        }
        return true;
    }
    case kMsgLoadStartNeighborhood:
        PostNeighborhoodLoad(d1, 3, message.GetIYXUnknown(), NewReply(kMsgStartNeighborhoodLoaded, d1));
        return true;
    case kMsgStartNeighborhoodLoaded:
        if (ok) {
            EnterNeighborhood(false, true, false);
        } else if (d1 & kQVFlowNoLotName) {
            ShowLoadError();
            PostQuit(0);
        } else {
            cIYXUnknown* fallback = nullptr;
            if (!links.defaultNeighborhood || !links.defaultNeighborhood(&fallback)) {
                fallback = nullptr;
            }
            const cJBAutoRefCount<cIYXUnknown> neighborhood(fallback);
            if (fallback) {
                fallback->Release();
            }
            const cJBAutoRefCount<cIYXMessage2Standard> retry = NewMessage(kMsgLoadStartNeighborhood);
            if (retry) {
                retry->SetData1(d1 | kQVFlowNoLotName);
                retry->SetIYXUnknown(neighborhood);
                Post(retry);
            }
        }
        return true;
    case kMsgProcessLot: {
        cJBAutoRefCount<cIYXMessage2Standard> reply = NewMessage(kMsgProcessLotLoaded);
        if (reply) {
            reply->SetData1(d1);
        }
        LoadLot(d1, false, AsLot(message.GetIYXUnknown()), -1, 0, reply);
        return true;
    }
    case kMsgProcessLotLoaded:
        if (ok) {
            mState = kGameStateLot;
            cJBAutoRefCount<cIYXMessage2Standard> reply = NewMessage(kMsgProcessLotSaved);
            if (reply) {
                cJBString empty;
                reply->SetData1(0x1800);
                reply->SetData3(0);
                reply->SetIYXUnknown(mLot);
                GameStateSetText(*reply, empty);
            }
            SaveLot(0x1800, 0, reply);
        } else {
            RevertToLastLot();
            EnterNeighborhood(false, true, false);
        }
        return true;
    case kMsgProcessLotSaved:
        if (ok) {
            cIYXUnknown* next = nullptr;
            if (links.nextLot && links.nextLot(mNeighborhood, mLot, &next) && next) {
                const cJBAutoRefCount<cIYXUnknown> lot(next);
                next->Release();
                const cJBAutoRefCount<cIYXMessage2Standard> request = NewMessage(kMsgProcessLot);
                if (request) {
                    request->SetData1(d1);
                    request->SetIYXUnknown(lot);
                    Post(request);
                }
            } else {
                EnterNeighborhood(false, true, false);
            }
        }
        return true;
    case kMsgLotOperationApplied:
        HandleLotOperationApplied(d1, AsLot(message.GetIYXUnknown()));
        return true;
    case kMsgLotOperationSaved: {
        const cJBAutoRefCount<cIYXMessage2Standard> done = NewMessage(kMsgLotOperationDone);
        if (done) {
            done->SetData1(d1);
            done->SetIYXUnknown(message.GetIYXUnknown());
            Post(done);
        }
        return true;
    }
    case kMsgNewNeighborhoodSaved:
        HandleNewNeighborhoodSaved(&message);
        return true;
    case kMsgTemplateInstalled:
        HandleTemplateInstalled(&message);
        return true;
    case kMsgCreateNeighborhood:
        HandleCreateNeighborhood(&message);
        return true;
    case kMsgNeighborhoodCreated:
        HandleNeighborhoodCreated(&message);
        return true;
    case kMsgLotLoadDone:
        OnLotLoadDone(d1, ok, message.GetData3() == 1, message.GetIYXUnknown());
        return true;
    case kMsgLotSaveDone:
        OnLotSaveDone(d1, ok, message.GetIYXUnknown());
        return true;
    default:
        return false;
    }
}

bool cQVGameStateController::HandleSaveChainStep(uint32_t type, cIYXMessage2Standard& message, bool& /*handled*/)
{
    const uint32_t d1 = message.GetData1();
    const bool ok = message.HasData2() && message.GetData2() == 1;
    switch (type) {
    case kMsgNeighborhoodSavedForMainMenu:
        if (ok) {
            BeginUnload();
            ReleaseGameData(3);
            SetNeighborhood(mNullNeighborhood);
            EnterMainMenu(false, false);
        } else {
            Restore();
        }
        return true;
    case kMsgLotSavedForMainMenu:
        if (ok) {
            ReleaseGameData(3);
            SetNeighborhood(mNullNeighborhood);
            EnterMainMenu((d1 & kQVFlowSkipTemplates) != 0, (d1 & kQVFlowMainMenuSecond) != 0);
        } else {
            Restore();
        }
        return true;
    case kMsgLotSavedForMenu:
        if (ok) {
            cJBAutoRefCount<cIYXMessage2Standard> next = NewMessage(kMsgLotSavedForMainMenu);
            if (next) {
                next->SetData1(d1);
            }
            SaveNeighborhood(3, next, 0);
            if (mTransition.active) {
                ClearTransition();
            }
        } else {
            Restore();
        }
        return true;
    case kMsgNeighborhoodSavedForLot: {
        // The lot change goes on whatever the neighbourhood save answered,
        // as the request asked; whether a failed save should stop it is the
        // flows' decision.
        BeginUnload();
        const cJBAutoRefCount<cIYXUnknown> target = AsNeighborhood(message.GetIYXUnknown());
        if (target && static_cast<cIYXUnknown*>(target) == static_cast<cIYXUnknown*>(mNeighborhood)) {
            cJBAutoRefCount<cIYXMessage2Standard> reply = NewMessage(kMsgLotLoadOrEnter);
            if (reply) {
                reply->SetData1(d1);
            }
            LoadLotByName(d1, false, GameStateMessageText(message), static_cast<int32_t>(message.GetData3()),
                          message.GetData4(), reply);
        } else {
            ReleaseGameData(3);
            cJBString name = GameStateMessageText(message);
            const cJBAutoRefCount<cIYXMessage2Standard> next = NewMessage(kMsgSwitchNeighborhoodThenLot);
            if (next) {
                next->SetData1(d1);
                next->SetData2(message.GetData3());
                GameStateSetText(*next, name);
                next->SetIYXUnknown(target ? static_cast<cIYXUnknown*>(target) : message.GetIYXUnknown());
                Post(next);
            }
        }
        return true;
    }
    case kMsgLotSavedForOtherNeighborhood:
        if (ok) {
            SendNotice(kMsgShowLoadingScreen);
            BeginUnload();
            ReleaseGameData(3);
            cJBString name = GameStateMessageText(message);
            const cJBAutoRefCount<cIYXMessage2Standard> next = NewMessage(kMsgSwitchNeighborhoodThenLot);
            if (next) {
                next->SetData1(d1);
                next->SetData2(message.GetData3());
                GameStateSetText(*next, name);
                next->SetIYXUnknown(message.GetIYXUnknown());
                Post(next);
            }
        }
        return true;
    case kMsgLotSavedForReload:
        if (ok) {
            ReleaseGameData(2);
            cIYXMessage2Standard* const reply = NewReply(kMsgLoadLotAfterSave, d1);
            if (reply) {
                cJBString name = GameStateMessageText(message);
                reply->SetData3(message.GetData3());
                GameStateSetText(*reply, name);
            }
            PostNeighborhoodLoad(0, 2, mNeighborhood, reply);
        } else {
            Restore();
        }
        return true;
    case kMsgNeighborhoodSavedForSwitch:
        if (ok) {
            BeginUnload();
            ReleaseGameData(3);
            PostNeighborhoodLoad(d1, 3, message.GetIYXUnknown(), NewReply(kMsgNeighborhoodLoaded, d1));
        }
        return true;
    case kMsgNeighborhoodSavedForQuit:
        if (ok) {
            BeginUnload();
            ReleaseGameData(3);
            ShutdownGame();
        } else {
            Restore();
        }
        return true;
    case kMsgLotSavedForQuit:
        if (ok) {
            ReleaseGameData(3);
            ShutdownGame();
        } else {
            Restore();
        }
        return true;
    case kMsgLotSaving:
        HandleLotSaving(&message);
        return true;
    case kMsgLotSavingContinue:
        HandleLotSavingContinue(&message);
        return true;
    default:
        return false;
    }
}

void QVInstallGameStateController()
{
    QVAppFWCOMDirector()->BindCls(kCLSID_cQVGameStateController, []() -> cIYXUnknown* {
        return static_cast<cIQVGameStateController*>(new cQVGameStateController());
    });
}
