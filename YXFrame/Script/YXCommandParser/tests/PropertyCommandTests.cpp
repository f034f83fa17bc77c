#include "BuiltInTestSupport.h"

#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/PropertySets/YXPropertyManager.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserPropertyCommands.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace nParserTest;

namespace {

class PropertyCommands : public BuiltInTest {
protected:
    void SetUp() override
    {
        BuiltInTest::SetUp();
        mSet = new cYXPropertySetString();
        RegisterPropertyCommands(mParser, mSet);
    }

    // The error of evaluating the expression, or "(no error)".
    std::string EvaluationError(const char* expression)
    {
        try {
            mParser->EvaluateFloat(expression);
        } catch (const cError& error) {
            return error.GetText();
        }
        return "(no error)";
    }

    cJBAutoRefCount<cYXPropertySetString> mSet;
};

} // namespace

TEST_F(PropertyCommands, FloatPropertyReadsBackAndRefusesOtherTypes)
{
    Run("floatProp speed 2.5");
    EXPECT_EQ(mParser->EvaluateFloat("floatProp(speed)"), 2.5f);
    EXPECT_EQ(EvaluationError("boolProp(speed)"), "not a bool property 'speed'");
    EXPECT_EQ(EvaluationError("intProp(speed)"), "not an int property 'speed'");
    EXPECT_EQ(EvaluationError("intProp(never)"), "no such property 'never'");
    EXPECT_EQ(EvaluationError("floatProp speed"), "expected '('");
    AnyFloat32 stored;
    ASSERT_TRUE(mSet->GetProperty("SPEED", stored));
    EXPECT_EQ(stored.mValue, 2.5f);
}

TEST_F(PropertyCommands, IntegerPropertiesKeepTheirFirstType)
{
    Run("sintProp m -2.7\n"
        "uintProp n -1\n");
    EXPECT_EQ(mParser->EvaluateFloat("sintProp(m)"), -2.0f);
    EXPECT_EQ(mParser->EvaluateFloat("uintProp(n)"), 0.0f);
    Run("intProp n 3.9");
    EXPECT_EQ(mParser->EvaluateFloat("intProp(n)"), 3.0f);
    EXPECT_EQ(EvaluationError("sintProp(n)"), "not an int property 'n'");
    // A value of another type is refused without a word.
    Run("sintProp n 5\nfloatProp m 1.5");
    EXPECT_EQ(mParser->EvaluateFloat("uintProp(n)"), 3.0f);
    EXPECT_EQ(mParser->EvaluateFloat("sintProp(m)"), -2.0f);
}

TEST_F(PropertyCommands, OutOfRangeIntegersSaturate)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct {
        float value;
        int32_t sint;
        uint32_t uint;
    } const cases[] = {
        {-2.7f, -2, 0},
        {3.9f, 3, 3},
        {-0.5f, 0, 0},
        {3e9f, INT32_MAX, 3000000000u},
        {-3e9f, INT32_MIN, 0},
        {4294967296.0f, INT32_MAX, UINT32_MAX},
        {1e20f, INT32_MAX, UINT32_MAX},
        {infinity, INT32_MAX, UINT32_MAX},
        {-infinity, INT32_MIN, 0},
        {nan, 0, 0},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(PropertyFloatToSint32(test.value), test.sint) << test.value;
        EXPECT_EQ(PropertyFloatToUint32(test.value), test.uint) << test.value;
    }
    Run("sintProp big 3000000000\nsintProp small -3000000000\nuintProp huge 5000000000");
    AnySint32 big;
    AnySint32 small;
    AnyUint32 huge;
    ASSERT_TRUE(mSet->GetProperty("big", big));
    ASSERT_TRUE(mSet->GetProperty("small", small));
    ASSERT_TRUE(mSet->GetProperty("huge", huge));
    EXPECT_EQ(big.mValue, INT32_MAX);
    EXPECT_EQ(small.mValue, INT32_MIN);
    EXPECT_EQ(huge.mValue, UINT32_MAX);
}

TEST_F(PropertyCommands, BoolAndStringPropertiesAndExistence)
{
    EXPECT_EQ(mParser->EvaluateFloat("propExists(flag)"), 0.0f);
    Run("boolProp flag (2 > 1)\nstringProp s 1+1");
    EXPECT_EQ(mParser->EvaluateFloat("boolProp(flag)"), 1.0f);
    EXPECT_EQ(mParser->EvaluateFloat("propExists(FLAG)"), 1.0f);
    AnyString text;
    ASSERT_TRUE(mSet->GetProperty("s", text));
    EXPECT_STREQ(text.Text(), "1+1");
    EXPECT_EQ(MessageOf("boolProp flag"), "Expecting at least 2 arguments");
    EXPECT_EQ(ErrorOf("floatProp x 1 -ignored"), "(no error)");
}

TEST_F(PropertyCommands, ListingsWalkAndWriteNothing)
{
    Run("floatProp alpha 1\nfloatProp beta 2");
    EXPECT_EQ(ErrorOf("listProps\nlistProps al* -floats\nlistPropNames any words"), "(no error)");
    EXPECT_EQ(Output(), "");
    EXPECT_EQ(MessageOf("listProps a b"), "Expecting at most 1 arguments");
}

TEST_F(PropertyCommands, WithoutASetCommandsDoNothingAndFunctionsRefuse)
{
    cBaseParser* const parser = new cBaseParser();
    cJBAutoRefCount<cIBaseParser> holder(parser);
    ASSERT_TRUE(parser->Init(false));
    const int32_t builtIns = parser->GetCommandCount();
    RegisterPropertyCommands(parser, nullptr);
    RegisterPropertyCommands(nullptr, mSet);
    EXPECT_EQ(parser->GetCommandCount(), builtIns);

    parser->RegisterCommand(new cFloatPropCommand(nullptr));
    parser->RegisterCommand(new cListPropsCommand(nullptr));
    parser->RegisterCommand(new cListPropNamesCommand(nullptr));
    parser->RegisterFunction(new cFloatPropFunction(nullptr));
    parser->RegisterFunction(new cPropExistsFunction(nullptr));
    parser->ExecuteLine("floatProp x 1");
    parser->ExecuteLine("listProps a b c");
    parser->ExecuteLine("listPropNames");
    for (const char* expression : {"floatProp(x)", "propExists(x)", "floatProp"}) {
        try {
            parser->EvaluateFloat(expression);
            ADD_FAILURE() << expression;
        } catch (const cError& error) {
            EXPECT_STREQ(error.GetText(), "no property set") << expression;
        }
    }
    try {
        parser->ExecuteLine("floatProp x");
        ADD_FAILURE() << "the arguments are counted";
    } catch (const cError& error) {
        EXPECT_EQ(std::string(error.GetText()).find("Expecting at least 2 arguments"), 0u);
    }
}

TEST_F(PropertyCommands, HelpTexts)
{
    struct {
        const char* name;
        const char* usage;
    } const commands[] = {
        {"boolProp", "*<name:string> <value:bool>"},
        {"intProp", "*<name:string> <value:uint>"},
        {"uintProp", "*<name:string> <value:uint>"},
        {"sintProp", "*<name:string> <value:sint>"},
        {"floatProp", "*<name:string> <value:float>"},
        {"stringProp", "*<name:string> <value:string>"},
        {"listPropNames", "*List all the property string keys."},
    };
    for (const auto& test : commands) {
        cICommand* const command = mParser->FindCommand(test.name, static_cast<int32_t>(std::strlen(test.name)));
        ASSERT_NE(command, nullptr) << test.name;
        for (int32_t style = 0; style < 3; ++style) {
            EXPECT_STREQ(command->GetUsage(style), test.usage) << test.name;
        }
    }
    cFloatPropFunction value(nullptr);
    cPropExistsFunction exists(nullptr);
    EXPECT_STREQ(value.GetDescription(), "*<name:string>  returns value of named property");
    EXPECT_STREQ(exists.GetDescription(), "<name:string>  returns true if named property exists");
}

TEST(DefaultPropertyCommands, UseThePropertyManagerOfTheFramework)
{
    cBaseParser* const parser = new cBaseParser();
    cJBAutoRefCount<cIBaseParser> holder(parser);
    ASSERT_TRUE(parser->Init(false));
    const int32_t builtIns = parser->GetCommandCount();
    ASSERT_EQ(YXFrameWork(), nullptr);
    RegisterDefaultPropertyCommands(parser);
    EXPECT_EQ(parser->GetCommandCount(), builtIns);

    // The process's framework for the length of the test.
    struct cInstalledFramework {
        cInstalledFramework() { YXSetFrameWork(&frameWork); }
        ~cInstalledFramework() { YXSetFrameWork(nullptr); }
        cYXFramework frameWork;
    } installed;
    RegisterDefaultPropertyCommands(parser);
    EXPECT_EQ(parser->GetCommandCount(), builtIns);

    auto* const manager = new cYXPropertyManager;
    installed.frameWork.AddSystemService(manager);
    RegisterDefaultPropertyCommands(parser);
    EXPECT_EQ(parser->GetCommandCount(), builtIns + 8);
    parser->ExecuteLine("boolProp testingCheatsEnabled 1");
    AnyBoolean enabled;
    EXPECT_TRUE(manager->GetProperty("testingCheatsEnabled", enabled));
    EXPECT_TRUE(enabled.mValue);
    EXPECT_EQ(parser->EvaluateFloat("boolProp(testingCheatsEnabled)"), 1.0f);

    ASSERT_TRUE(parser->Shutdown());
}
