// The game state controller: its placeholders and counters, and the
// message handler's presence masks, state tests and chain steps, with the
// flows recorded by a subclass. Each test runs in a child with its own
// framework.

#include "QVCommon/QVCommon/QVGameStateController.h"

#include "QVCommon/QVCommon/QVAppFW.h"
#include "QVCommon/QVCommon/tests/QVGameStateTestSupport.h"
#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Dranny/PropertySets/YXPropertyManager.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace nQVGameStateTest;
using nFrameworkTest::cChildResult;
using nFrameworkTest::RunInChild;
using nFrameworkTest::Trace;

namespace {

std::string HexWord(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

class cTestPersistContext
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIYXUnknown, kIID_cIYXUnknown, kIID_cIQVPersistContextObject>> {};

// Records every flow the handler starts, and counts a lot request as one
// that found its lot when its name is not "missing".
class cRecordingController : public cQVGameStateController {
public:
    void SetState(uint32_t state) { mState = state; }
    void SetLastLot(cIYXUnknown* lot) { mLastLot = lot; }
    void SetTripActive(bool active) { mTransition.active = active; }

protected:
    void HandleLoadLotRequest(uint32_t flags, const cJBString& name, int32_t familyID, cIYXUnknown*) override
    {
        if (std::string(name.ToChar()) != "missing") {
            ++mLotRequestCount;
        }
        Trace("HandleLoadLotRequest " + HexWord(flags) + " " + name.ToChar() + " " + std::to_string(familyID));
    }
    void HandleGoToRequest(uint32_t flags, cIYXUnknown*, const cJBString& name) override
    {
        Trace("HandleGoToRequest " + HexWord(flags) + " " + name.ToChar());
    }
    void HandleQuit(uint32_t flags) override { Trace("HandleQuit " + HexWord(flags)); }
    void EnterNeighborhood(bool moveIn, bool showScreen, bool skipTemplates) override
    {
        Trace(std::string("EnterNeighborhood ") + (moveIn ? "1" : "0") + (showScreen ? "1" : "0") +
              (skipTemplates ? "1" : "0"));
    }
    bool LoadLot(uint32_t flags, bool, cIYXUnknown* lot, int32_t familyID, uint32_t, cIYXMessage2Standard* reply) override
    {
        cTestPlace* const place = AsTestPlace(lot);
        Trace("LoadLot " + HexWord(flags) + " lot " + std::to_string(place ? place->mID : -99) + " family " +
              std::to_string(familyID) + " reply " + (reply ? HexWord(reply->GetType()) : "none"));
        return true;
    }
    uint32_t AskTwoAnswerQuestion(uint32_t table, uint32_t index) override
    {
        Trace("ask " + std::to_string(table) + "/" + std::to_string(index));
        return 0x53018149;
    }
};

// Runs body in a child with a framework, a message server and an
// initialised recording controller; answers the trace.
std::vector<std::string> WithController(const std::function<void(cRecordingController&, cGameStateScope&)>& body)
{
    const cChildResult result = RunInChild([&] {
        cGameStateScope scope;
        const cJBAutoRefCount<cRecordingController> controller(new cRecordingController());
        controller->Init();
        body(*controller, scope);
        controller->Shutdown();
        return 0;
    });
    EXPECT_TRUE(result.exited);
    return result.trace;
}

} // namespace

TEST(GameStateController, InitHandsOutPlaceholdersAndRegistersItsTypesAndContexts)
{
    const std::vector<std::string> trace = WithController([](cRecordingController& controller, cGameStateScope&) {
        // Init again, now with the persist contexts' class known.
        QVPersistCOMDirector()->BindCls(kCLSID_cQVPersistContextObject, []() -> cIYXUnknown* {
            return static_cast<cIYXUnknown*>(new cTestPersistContext());
        });
        QVGameStateLinks().setPersistContext = [](uint32_t id, cIYXUnknown* context) {
            Trace("context " + HexWord(id) + (context ? " set" : " null"));
        };
        controller.Init();
        Trace("state " + HexWord(controller.GetState()));
        Trace("lot " + std::to_string(controller.GetLotID()));
        cTestPlace* const lot = AsTestPlace(controller.GetLot());
        cTestPlace* const neighborhood = AsTestPlace(controller.GetNeighborhood());
        Trace(lot && neighborhood && lot->mID == -1 && neighborhood->mID == -1 ? "placeholders" : "no placeholders");
        Trace(controller.GetLoadingLot() == controller.GetLot() &&
                      controller.GetPendingNeighborhood() == controller.GetNeighborhood() &&
                      controller.GetPreviousNeighborhood() == controller.GetNeighborhood()
                  ? "same placeholders"
                  : "other objects");
        Trace("family " + std::to_string(controller.GetRequestedFamilyID()));
        Trace(controller.GetStartupController() ? "start-up" : "no start-up");
        Trace("types " + std::to_string(cQVGameStateController::RegisteredTypeCount()));
        // A registered type reaches the controller through the server.
        const cJBAutoRefCount<cIYXMessage2Standard> enable = Message(kMsgEnableSaving, {{1, 0}});
        YXMessageServer2()->MessageSend(enable);
        Trace("saving " + std::to_string(controller.GetSavingEnabled()));
    });
    const std::vector<std::string> expected = {
        "context 5058ffb2 set", "context d0590041 set", "state cbea28f9", "lot -1", "placeholders",
        "same placeholders",    "family -1",            "start-up",       "types 63", "saving 0",
    };
    EXPECT_EQ(expected, trace);
}

TEST(GameStateController, LoadingScreenIdleCountdownLumoNamesAndFirstLotLoads)
{
    const std::vector<std::string> trace = WithController([](cRecordingController& controller, cGameStateScope&) {
        controller.SetLoadingScreenUp(true);
        controller.SetLoadingScreenUp(false);
        Trace("countdown " + std::to_string(controller.GetIdleCountdown()));
        Trace("tick " + std::to_string(controller.TickIdleCountdown()));
        controller.SetLoadingScreenUp(false);
        Trace("after second hide " + std::to_string(controller.GetIdleCountdown()));

        Trace(controller.IsFirstLotLoad() ? "first" : "not first");
        controller.DoMessage(Message(kMsgLoadLot, {{1, 0}, {2, 0xFFFFFFFF}}, "missing"));
        Trace(controller.IsFirstLotLoad() ? "first" : "not first");
        controller.DoMessage(Message(kMsgLoadLot, {{1, 0}, {2, 0xFFFFFFFF}}, "Elm Street"));
        Trace(controller.IsFirstLotLoad() ? "first" : "not first");
        controller.DoMessage(Message(kMsgLoadLot, {{1, 0}, {2, 0xFFFFFFFF}}, "Oak Lane"));
        Trace(controller.IsFirstLotLoad() ? "first" : "not first");
    });
    const std::vector<std::string> expected = {
        "countdown 10", "tick 9", "after second hide 9", "first",
        "HandleLoadLotRequest 0 missing -1", "first",
        "HandleLoadLotRequest 0 Elm Street -1", "first",
        "HandleLoadLotRequest 0 Oak Lane -1", "not first",
    };
    EXPECT_EQ(expected, trace);

    for (const char* name : {"Lumo!", "lumo!", "YALUMO!", "yalumo!"}) {
        EXPECT_TRUE(IsLumoLotName(name)) << name;
    }
    for (const char* name : {"Lumo", "YALumo", "Lumo!!", ""}) {
        EXPECT_FALSE(IsLumoLotName(name)) << name;
    }
}

TEST(GameStateController, RequestsFollowTheirMasksStateTestsAndCounters)
{
    struct sCase {
        const char* label;
        std::function<void(cRecordingController&)> run;
        std::vector<std::string> expected;
    };
    const std::vector<sCase> cases = {
        {"load lot while requests are disabled",
         [](cRecordingController& c) {
             c.DoMessage(Message(kMsgEnableRequests, {{1, 0}}));
             Trace(c.DoMessage(Message(kMsgLoadLot, {{1, 0}, {2, 0xFFFFFFFF}}, "x")) ? "true" : "false");
             Trace("requests " + std::to_string(c.GetRequestsEnabled()));
         },
         {"true", "requests 0"}},
        {"load lot with the reset flag",
         [](cRecordingController& c) {
             c.DoMessage(Message(kMsgEnableRequests, {{1, 0}}));
             c.DoMessage(Message(kMsgEnableSaving, {{1, 0}}));
             c.DoMessage(Message(kMsgEnableSaving, {{1, 0}}));
             Trace(c.DoMessage(Message(kMsgLoadLot, {{1, 0x40000}, {2, 0xFFFFFFFF}}, "x")) ? "true" : "false");
             Trace("counters " + std::to_string(c.GetRequestsEnabled()) + " " + std::to_string(c.GetSavingEnabled()));
         },
         {"HandleLoadLotRequest 40000 x -1", "true", "counters 1 1"}},
        {"go to without a neighbourhood in the neighbourhood view",
         [](cRecordingController& c) {
             c.SetState(kGameStateNeighborhood);
             Trace(c.DoMessage(Message(kMsgGoTo, {{1, 0}}, "Pine Hollow")) ? "true" : "false");
         },
         {"false"}},
        {"go to by name at the start",
         [](cRecordingController& c) {
             Trace(c.DoMessage(Message(kMsgGoTo, {{1, 0}}, "Pine Hollow")) ? "true" : "false");
         },
         {"HandleGoToRequest 0 Pine Hollow", "true"}},
        {"go to with a move-out and the question declined on a trip",
         [](cRecordingController& c) {
             c.SetState(kGameStateLot);
             c.DoMessage(Message(kMsgGoTo, {{1, 0x8}, {2, 12}, {3, 500}}));
             uint32_t lot = 0;
             int32_t funds = 0;
             Trace(c.HasPendingMoveOut(lot, funds) ? "move-out " + std::to_string(lot) + " " + std::to_string(funds)
                                                   : "no move-out");
             c.SetTripActive(true);
             Trace(c.DoMessage(Message(kMsgGoTo, {{1, 0x1}})) ? "true" : "false");
         },
         {"HandleGoToRequest 0 ", "move-out 12 500", "ask 153/18", "true"}},
        {"recording a trip outside lot play",
         [](cRecordingController& c) {
             c.SetState(kGameStateNeighborhood);
             Trace(c.DoMessage(Message(kMsgRecordTransition, {})) ? "true" : "false");
         },
         {"false"}},
        {"a reflected canvas event other than the idle one",
         [](cRecordingController& c) {
             Trace(c.DoMessage(Message(kMsgReflectedCanvasEvent, {{1, 5}})) ? "true" : "false");
         },
         {"false"}},
        {"an enable with any non-zero word adds one",
         [](cRecordingController& c) {
             Trace(c.DoMessage(Message(kMsgEnableRequests, {{1, 5}})) ? "true" : "false");
             Trace(c.DoMessage(Message(kMsgEnableRequests, {})) ? "true" : "false");
             Trace("requests " + std::to_string(c.GetRequestsEnabled()));
         },
         {"true", "true", "requests 2"}},
        {"two disables need two enables before a quit",
         [](cRecordingController& c) {
             c.DoMessage(Message(kMsgEnableRequests, {{1, 0}}));
             c.DoMessage(Message(kMsgEnableRequests, {{1, 0}}));
             c.DoMessage(Message(kMsgEnableRequests, {{1, 1}}));
             c.DoMessage(Message(kMsgQuit, {{1, 0}}));
             Trace("one enable");
             c.DoMessage(Message(kMsgEnableRequests, {{1, 1}}));
             c.DoMessage(Message(kMsgQuit, {{1, 0}}));
         },
         {"one enable", "HandleQuit 0"}},
        {"a step lacking a part of its mask",
         [](cRecordingController& c) {
             Trace(c.DoMessage(Message(kMsgLotSavedToOtherNeighborhood, {{1, 0}, {2, 1}})) ? "true" : "false");
             Trace(c.DoMessage(Message(0x12345678, {{1, 0}})) ? "true" : "false");
             Trace(c.DoMessage(nullptr) ? "true" : "false");
         },
         {"false", "false", "false"}},
    };
    for (const sCase& entry : cases) {
        EXPECT_EQ(entry.expected, WithController([&](cRecordingController& c, cGameStateScope&) { entry.run(c); }))
            << entry.label;
    }
}

TEST(GameStateController, RefreshSendsTheNeighbourhoodNoticeOrTheTemplateOne)
{
    const std::vector<std::string> trace = WithController([](cRecordingController& controller, cGameStateScope&) {
        const cJBAutoRefCount<cMessageRecorder> recorder(
            new cMessageRecorder({kMsgRefreshNeighborhoodFull, kMsgRefreshNeighborhood, kMsgRefreshLotTemplate}));
        controller.SetState(kGameStateNeighborhood);
        controller.DoMessage(Message(kMsgRefreshScreen, {{1, 1}}));
        controller.DoMessage(Message(kMsgRefreshScreen, {{1, 0}}));
        controller.SetState(kGameStateLot);
        controller.DoMessage(Message(kMsgRefreshScreen, {}));
        Trace("template off");
        // The property watch carries the new value's holder in data word 2.
        void* answer = nullptr;
        YXFrameWork()->GetSystemService(kServiceID_cYXPropertyManager, kIID_cIYXPropertySetString, &answer);
        const cJBAutoRefCount<cIYXPropertySetString> manager(static_cast<cIYXPropertySetString*>(answer));
        manager->Release();
        manager->SetProperty(ibasic_string("creatingLotTemplate"), AnyBoolean(true));
        Trace(controller.IsCreatingLotTemplate() ? "template on" : "template still off");
        controller.DoMessage(Message(kMsgRefreshScreen, {}));
        controller.SetState(kGameStateMainMenu);
        controller.DoMessage(Message(kMsgRefreshScreen, {{1, 1}}));
    });
    const std::vector<std::string> expected = {"4cb33ca7", "c96153b4", "template off", "template on", "296153bb"};
    EXPECT_EQ(expected, trace);
}

TEST(GameStateController, AFailedReturnToThePreviousLotIsRetriedOnceThenTheNeighbourhoodIsEntered)
{
    const std::vector<std::string> trace = WithController([](cRecordingController& controller, cGameStateScope&) {
        const cJBAutoRefCount<cTestPlace> previous(new cTestPlace());
        previous->mID = 7;
        controller.SetLastLot(previous);
        controller.SetState(kGameStateLoadingLot);
        const cJBAutoRefCount<cIYXMessage2Standard> reply = Message(kMsgLotLoadOrRevert, {{1, 0x800}, {2, 0}});
        controller.DoMessage(reply);
        Trace("lot " + std::to_string(controller.GetLotID()));
        // The same reply comes back failed: the previous lot cannot load.
        controller.DoMessage(reply);
        Trace("lot " + std::to_string(controller.GetLotID()));
        // A later return that succeeds starts with a fresh retry.
        controller.DoMessage(Message(kMsgLotLoadOrRevert, {{1, 0}, {2, 1}}));
        Trace("state " + HexWord(controller.GetState()));
        controller.DoMessage(Message(kMsgLotLoadOrRevert, {{1, 0}, {2, 0}}));
    });
    const std::vector<std::string> expected = {
        "LoadLot 800 lot 7 family -1 reply ca62e86", "lot 7", "EnterNeighborhood 010", "lot 7", "state bea28c2",
        "LoadLot 0 lot 7 family -1 reply ca62e86",
    };
    EXPECT_EQ(expected, trace);
}

TEST(GameStateController, ChainStepsPostTheNeighbourhoodLoadWithTheirReplies)
{
    const std::vector<std::string> trace = WithController([](cRecordingController& controller,
                                                             cGameStateScope& scope) {
        const cJBAutoRefCount<cMessageRecorder> recorder(
            new cMessageRecorder({kMsgNeighborhoodLoadRequest, kMsgShowLoadingScreen}, true));
        const cJBAutoRefCount<cTestPlace> target(new cTestPlace());
        // A load request hands its own reply on, marked failed until the
        // load answers.
        const cJBAutoRefCount<cIYXMessage2Standard> reply = Message(kMsgNeighborhoodSwitchedForLot, {{1, 4}, {2, 1}});
        cIYXMessage2Standard* const carried = reply;
        carried->AddRef();
        const cJBAutoRefCount<cIYXMessage2Standard> load =
            Message(kMsgLoadNeighborhood, {{1, 4}}, nullptr, static_cast<cIYXUnknown*>(target));
        load->SetVoid4(carried);
        Trace(controller.DoMessage(load) ? "handled" : "refused");
        scope.Deliver();
        // A neighbourhood that failed to load brings the previous one back.
        controller.DoMessage(Message(kMsgNeighborhoodLoaded, {{1, 0x100}, {2, 0}}));
        scope.Deliver();
        // A lot saved for another neighbourhood: that neighbourhood loads.
        controller.DoMessage(Message(kMsgLotSavedToOtherNeighborhood, {{1, 2}, {2, 1}}, nullptr,
                                     static_cast<cIYXUnknown*>(target)));
        Trace(controller.GetPendingNeighborhood() == static_cast<cIYXUnknown*>(target) ? "pending target"
                                                                                         : "pending other");
        scope.Deliver();
        // Without a neighbourhood object the step puts the state back.
        controller.SetState(kGameStateSavingLot);
        const cJBAutoRefCount<cIYXMessage2Standard> notAPlace = Message(1, {});
        controller.DoMessage(Message(kMsgLotSavedToOtherNeighborhood, {{1, 2}, {2, 1}}, nullptr,
                                     static_cast<cIYXMessage2Standard*>(notAPlace)));
        Trace("state " + HexWord(controller.GetState()));
    });
    const std::vector<std::string> expected = {
        "handled",
        "8d0d022a d1=4 d2=3 o reply=4d0d7373 d1=4 d2=0",
        "8d0d022a d1=100 d2=3 o reply=6d0d7287 d1=100",
        "0ce5f8d7",
        "pending target",
        "8d0d022a d1=2 d2=3 o reply=0d0d7136 d1=2",
        "state cbea28f9",
    };
    EXPECT_EQ(expected, trace);
}
