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
        bool result = true;
        EXPECT_FALSE(QVEvaluateUIConditionText(text, result)) << text;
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
