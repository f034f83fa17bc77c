// Conditions of the UI layouts over the framework's properties, the layout
// size and the layout script's key, the user data variable and vectors read
// from expressions.

#include "QVCommon/QVCommon/QVUILayout.h"

#include "QVCommon/QVCommon/QVAppCommon.h"
#include "QVCommon/QVCommon/tests/QVCommonTestSupport.h"
#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"
#include "YXFrame/Dranny/PropertySets/YXPropertyManager.h"
#include "YXFrame/Persist/YXPersistResourceManager.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParser.h"
#include "YXFrame/Windows/YXWin.h"
#include "YXFrame/Windows/YXWinMgr.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace nQVCommonTest;
using nFrameworkTest::cChildResult;
using nFrameworkTest::RunInChild;
using nFrameworkTest::Trace;

namespace {

// Answers the condition test: true for the one name and value it was given,
// and remembers what the last message carried in its string and object
// slots.
class cConditionAnswer : public cJBUnknownT<cJBCountMT, cIYXMessageTarget2> {
public:
    bool DoMessage(cIYXMessage2* message) override
    {
        void* answer = nullptr;
        if (!message->QueryInterface(kIID_cIYXMessage2Standard, &answer)) {
            return false;
        }
        const cJBAutoRefCount<cIYXMessage2Standard> standard(static_cast<cIYXMessage2Standard*>(answer));
        standard->Release();
        mName = "-";
        mValue = "-";
        void* text = nullptr;
        if (standard->GetString(kIID_cIYXString, &text)) {
            mName = static_cast<cIYXString*>(text)->ToChar();
            static_cast<cIYXString*>(text)->Release();
        }
        void* value = nullptr;
        cIYXUnknown* const object = standard->GetIYXUnknown();
        if (object && object->QueryInterface(kIID_cIYXString, &value)) {
            mValue = static_cast<cIYXString*>(value)->ToChar();
            static_cast<cIYXString*>(value)->Release();
        }
        if (mName == "mode" && mValue == "LiveM") {
            standard->SetData1(1);
        }
        return true;
    }

    std::string mName;
    std::string mValue;
};

// The properties a (signed 1), b (unsigned 5), c (string "X"), f (float
// 0.5), on (boolean true) and set (a string set, which conditions cannot
// compare), and a message server.
struct sConditionWorld {
    explicit sConditionWorld(cFrameworkScope& scope)
    {
        auto* const manager = new cYXPropertyManager();
        scope.Add(manager);
        manager->SetProperty(ibasic_string("a"), AnySint32(1));
        manager->SetProperty(ibasic_string("b"), AnyUint32(5));
        manager->SetProperty(ibasic_string("c"), AnyString("X"));
        manager->SetProperty(ibasic_string("f"), AnyFloat32(0.5f));
        manager->SetProperty(ibasic_string("on"), AnyBoolean(true));
        manager->SetProperty(ibasic_string("set"), AnyStringSet());
        server = new cYXMessageServer2();
        scope.Add(server);
    }

    cYXMessageServer2* server = nullptr;
};

// Serves the resource keys it holds as present in the database.
class cLayoutResources : public cYXPersistResourceManager {
public:
    bool IsResourceInDatabase(const cYXPersistResourceKey& key) override
    {
        return mKeys.count(std::make_tuple(key.mType, key.mGroup, key.mInstance)) != 0;
    }

    std::set<std::tuple<uint32_t, uint32_t, uint32_t>> mKeys;
};

// A window manager whose platform half only traces the input events it is
// handed.
class cLayoutWinMgr : public cYXWinMgrBase {
public:
    bool SetMainWin(cIYXWin* window) override
    {
        StoreMainWin(window);
        return true;
    }
    bool SendInputEvent(uint32_t type, uintptr_t a, uintptr_t b) override
    {
        Trace("input " + std::to_string(type) + (a == reinterpret_cast<uintptr_t>(mDialog) ? " dialog " : " ? ") +
              std::to_string(b));
        return true;
    }
    uint32_t QueryCanvas() override { return 0; }
    cIYXUnknown* GetCanvas() override { return nullptr; }
    uint32_t RunModalLoop(cIYXWin*, cIYXFrameWork*, uint32_t failResult, uint32_t) override { return failResult; }

    cIYXWin* mDialog = nullptr;
};

// Traces the announcements it gets: the text and whether the window came
// with it.
class cAnnouncementRecorder : public cJBUnknownT<cJBCountMT, cIYXMessageTarget2> {
public:
    bool DoMessage(cIYXMessage2* message) override
    {
        void* answer = nullptr;
        if (!message->QueryInterface(kIID_cIYXMessage2Standard, &answer)) {
            return false;
        }
        const cJBAutoRefCount<cIYXMessage2Standard> standard(static_cast<cIYXMessage2Standard*>(answer));
        standard->Release();
        void* text = nullptr;
        std::string line = "announced";
        if (standard->GetString(kIID_cIYXString, &text)) {
            line += std::string(" ") + static_cast<cIYXString*>(text)->ToChar();
            static_cast<cIYXString*>(text)->Release();
        }
        line += standard->GetIYXUnknown() == static_cast<cIYXUnknown*>(mWindow) ? " with the window" : " without it";
        mLines.push_back(line);
        return true;
    }

    cIYXWin* mWindow = nullptr;
    std::vector<std::string> mLines;
};

void AttachText(cIYXWin& window, uint32_t key, const char* text)
{
    const cJBAutoRefCount<cJBString> attached(new cJBString(text));
    window.SetAttachment(key, static_cast<cIYXString*>(attached));
}

std::string WindowFlags(cIYXWin& window)
{
    return std::string(window.IsFlagSet(winflag_visible) ? "visible" : "hidden") +
           (window.IsFlagSet(winflag_enabled) ? " enabled" : " disabled");
}

} // namespace

TEST(UICondition, ComparisonsJoinStrictlyLeftToRight)
{
    cFrameworkScope scope;
    sConditionWorld world(scope);
    const struct {
        const char* text;
        bool expected;
    } cases[] = {
        {"a=1 or b=2 and c=x", true},   // (true or false) and true
        {"a=2 or b=2 and c=x", false},  // (false or false) and true
        {"a=1 and b=5 or c=y", true},
        {"a!=1 or b!=5", false},
        {"  a=1   and\tb=5 ", true},
        {"c=X", true},
        {"c=XY", false},
        {"f=0.5 and on=1", true},
        {"on=0", false},
        {"b=2+3", true},               // values are expressions of the interpreter
        {"zz=1", false},               // absent, and no target answers
        {"zz!=1", true},
        {"mode=LiveM", false},
    };
    for (const auto& entry : cases) {
        bool result = !entry.expected;
        EXPECT_TRUE(QVEvaluateUIConditionText(entry.text, result)) << entry.text;
        EXPECT_EQ(entry.expected, result) << entry.text;
    }
}

TEST(UICondition, WordsOtherThanAndOrAndUncomparableValuesFailAndKeepTheResult)
{
    cFrameworkScope scope;
    sConditionWorld world(scope);
    const char* const failing[] = {"a=1 xor b=5", "set=x", "a=1 and b=nonsense(", "a=1 AND b=5"};
    for (const char* const text : failing) {
        // "a=1" is true: a result left behind by the failed text would show.
        bool result = false;
        EXPECT_FALSE(QVEvaluateUIConditionText(text, result)) << text;
        EXPECT_FALSE(result) << text;
    }
    // A text without comparisons evaluates and leaves the result as it was.
    bool result = true;
    EXPECT_TRUE(QVEvaluateUIConditionText("   ", result));
    EXPECT_TRUE(result);
}

TEST(UICondition, AbsentPropertyIsAskedOfTheMessageTargets)
{
    cFrameworkScope scope;
    sConditionWorld world(scope);
    const cJBAutoRefCount<cConditionAnswer> answer(new cConditionAnswer());
    world.server->AddNotification(answer, kQVMsgUIConditionTest);

    bool result = false;
    EXPECT_TRUE(QVEvaluateUIConditionText("mode=LiveM", result));
    EXPECT_TRUE(result);
    EXPECT_EQ("mode", answer->mName);
    EXPECT_EQ("LiveM", answer->mValue);

    EXPECT_TRUE(QVEvaluateUIConditionText("mode!=LiveM or a=1", result));
    EXPECT_TRUE(result);
    EXPECT_TRUE(QVEvaluateUIConditionText("mode=Build", result));
    EXPECT_FALSE(result);
    world.server->RemoveNotification(answer, kQVMsgUIConditionTest);
}

TEST(UILayout, SmallSizesCountAsTheSmallLayoutAndVariantGroupsReadTheDigitsAsHex)
{
    const struct {
        uint32_t width, height;
        uint32_t normalWidth, normalHeight;
        uint32_t group;
    } cases[] = {
        {1280, 1024, 1280, 1024, 0x12801024},
        {1024, 768, 1024, 768, 0x10240768},
        {1000, 800, 800, 600, 0x08000600},
        {1600, 700, 800, 600, 0x08000600},
    };
    for (const auto& entry : cases) {
        uint32_t width = entry.width;
        uint32_t height = entry.height;
        QVNormalizeUILayoutSize(width, height);
        EXPECT_EQ(entry.normalWidth, width);
        EXPECT_EQ(entry.normalHeight, height);
        EXPECT_EQ(entry.group, QVUILayoutVariantGroup(width, height));
    }
}

TEST(UILayout, ScriptKeyTakesTheSizeVariantOnlyWhenItsResourceExists)
{
    cFrameworkScope scope;
    cLayoutResources* const resources = new cLayoutResources();
    resources->mKeys.insert(std::make_tuple(0u, 0x12801024u, 0x49u));
    scope.Add(resources);

    EXPECT_EQ(0x12801024u, QVUIScriptKey(0x49, true, 1280, 1024).mGroup);
    EXPECT_EQ(kQVUIScriptGroup, QVUIScriptKey(0x4a, true, 1280, 1024).mGroup);
    EXPECT_EQ(kQVUIScriptGroup, QVUIScriptKey(0x49, false, 1280, 1024).mGroup);
    const cYXPersistResourceKey key = QVUIScriptKey(0x49, true, 1280, 1024);
    EXPECT_EQ(0u, key.mType);
    EXPECT_EQ(0x49u, key.mInstance);
}

TEST(ScriptHelpers, UserDataVariableIsSetOnlyWhenTheFolderResolves)
{
    const cChildResult result = RunInChild([] {
        const cJBAutoRefCount<nYXCommandParser::cBaseParser> parser(new nYXCommandParser::cBaseParser());
        parser->Init(false);
        cFrameworkScope scope;
        QVSetUserDataVariable(*parser);
        Trace(parser->FindVariable("USER_DATA") ? "set without an application" : "unset");

        const cJBAutoRefCount<cQVAppFW> application(NewApp());
        scope.FrameWork().SetApplication(application);
        application->RegisterDirectory(kQVDirUserData, 0, "/home/player/Quillmoor/", false, kQVAllProducts);
        QVSetUserDataVariable(*parser);
        const char* const value = parser->FindVariable("USER_DATA");
        Trace(value ? value : "unset");
        return 0;
    });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ((std::vector<std::string>{"unset", "/home/player/Quillmoor/"}), result.trace);
}

TEST(ScriptHelpers, Vector3IsReadOnlyFromThreeComponentExpressions)
{
    float values[3] = {9, 9, 9};
    EXPECT_TRUE(QVParseVector3("(1, 2.5, -3)", values));
    EXPECT_FLOAT_EQ(1.0f, values[0]);
    EXPECT_FLOAT_EQ(2.5f, values[1]);
    EXPECT_FLOAT_EQ(-3.0f, values[2]);
    const char* const refused[] = {"(1, 2)", "4", "(1, 2, 3, 4)", "(1, 2, 3) junk", "(1, $x, 3)", ""};
    for (const char* const text : refused) {
        float kept[3] = {7, 7, 7};
        EXPECT_FALSE(QVParseVector3(text, kept)) << text;
        EXPECT_EQ(7.0f, kept[0]) << text;
    }
}

TEST(UICondition, WindowConditionsSetTheFlagsAndFailuresLeaveTheWindowAsItWas)
{
    cFrameworkScope scope;
    sConditionWorld world(scope);
    cLayoutWinMgr* const manager = new cLayoutWinMgr();
    scope.Add(manager);
    const cJBAutoRefCount<cAnnouncementRecorder> recorder(new cAnnouncementRecorder());
    world.server->AddNotification(recorder, kQVMsgRunWindowScript);
    const cJBAutoRefCount<cYXWin> window(new cYXWin(manager, manager->GetKeyboard()));
    recorder->mWindow = window;

    bool result = true;
    EXPECT_FALSE(QVEvaluateUICondition(kQVUIConditionExists, window, result));
    EXPECT_TRUE(result);
    EXPECT_FALSE(QVApplyUIConditions(window));
    EXPECT_EQ("visible enabled", WindowFlags(*window));

    AttachText(*window, kQVUIConditionExists, "a=2 or b=2 and c=x");
    EXPECT_TRUE(QVEvaluateUICondition(kQVUIConditionExists, window, result));
    EXPECT_FALSE(result);

    AttachText(*window, kQVUIConditionVisible, "a=1 or b=2 and c=x");
    AttachText(*window, kQVUIConditionEnabled, "zz=1");
    AttachText(*window, kQVUIAnnouncement, "refresh panel");
    EXPECT_TRUE(QVApplyUIConditions(window));
    EXPECT_EQ("visible disabled", WindowFlags(*window));
    EXPECT_EQ((std::vector<std::string>{"announced refresh panel with the window"}), recorder->mLines);

    // A condition that cannot be evaluated changes nothing, not even through
    // the result its first comparison gave, which an enabled condition
    // without comparisons would take over.
    AttachText(*window, kQVUIConditionVisible, "a=1 xor b=5");
    AttachText(*window, kQVUIConditionEnabled, " ");
    window->SetAttachment(kQVUIAnnouncement, nullptr);
    EXPECT_TRUE(QVApplyUIConditions(window));
    EXPECT_EQ("visible disabled", WindowFlags(*window));
    AttachText(*window, kQVUIConditionVisible, "zz!=1");
    EXPECT_TRUE(QVApplyUIConditions(window));
    EXPECT_EQ("visible enabled", WindowFlags(*window));

    // An attachment that is no text is no condition.
    window->SetAttachment(kQVUIConditionVisible, static_cast<cIYXMessageServer2*>(world.server));
    EXPECT_FALSE(QVEvaluateUICondition(kQVUIConditionVisible, window, result));
    world.server->RemoveNotification(recorder, kQVMsgRunWindowScript);
}

TEST(UILayout, LayoutSizeIsTheMainWindowsAndIsKeptOnceMeasured)
{
    const struct {
        int32_t width, height;
        std::vector<std::string> expected;
    } cases[] = {
        {1280, 1024, {"without a manager 800 600", "measured 1280 1024", "kept 1280 1024", "input 15 dialog 1"}},
        {1000, 800, {"without a manager 800 600", "measured 800 600", "kept 800 600", "input 15 dialog 1"}},
    };
    for (const auto& entry : cases) {
        const cChildResult result = RunInChild([&] {
            cFrameworkScope scope;
            uint32_t width = 1;
            uint32_t height = 1;
            QVGetUILayoutSize(width, height);
            Trace("without a manager " + std::to_string(width) + " " + std::to_string(height));

            cLayoutWinMgr* const manager = new cLayoutWinMgr();
            scope.Add(manager);
            const cJBAutoRefCount<cYXWin> mainWin(new cYXWin(manager, manager->GetKeyboard()));
            mainWin->SetSize(entry.width, entry.height);
            manager->SetMainWin(mainWin);
            QVGetUILayoutSize(width, height);
            Trace("measured " + std::to_string(width) + " " + std::to_string(height));
            mainWin->SetSize(1600, 1200);
            QVGetUILayoutSize(width, height);
            Trace("kept " + std::to_string(width) + " " + std::to_string(height));

            const cJBAutoRefCount<cYXWin> dialog(new cYXWin(manager, manager->GetKeyboard()));
            manager->mDialog = dialog;
            QVEndModalDialog(dialog, 1);
            manager->SetMainWin(nullptr);
            return 0;
        });
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(entry.expected, result.trace);
    }
}
