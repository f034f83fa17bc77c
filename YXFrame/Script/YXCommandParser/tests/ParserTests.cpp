#include "ParserTestSupport.h"

#include "testsupport/QmTestSupport.h"

#include <cmath>
#include <limits>

using namespace nParserTest;

namespace {

typedef std::vector<std::string> tLog;

// An exception of the framework that is not the parser's own.
class cOtherFailure : public cIYXExceptionBase {
public:
    const char* GetText() const override { return "device lost"; }
};

class cFailCommand : public cCommandT<cNullState> {
public:
    void Execute(cIArguments&) override { throw cOtherFailure(); }
    const char* GetName() override { return "fail"; }
};

class cStrictCommand : public cCommandT<cNullState> {
public:
    void Execute(cIArguments& arguments) override { arguments.HasSwitch("known"); }
    const char* GetName() override { return "strict"; }
    bool RejectsUnhandledSwitches() override { return true; }
};

// Notes its own destruction.
class cTrackedCommand : public cCommandT<cNullState> {
public:
    cTrackedCommand(const char* name, bool* destroyed) : mName(name), mDestroyed(destroyed) {}
    ~cTrackedCommand() override { *mDestroyed = true; }
    void Execute(cIArguments&) override {}
    const char* GetName() override { return mName; }

private:
    const char* mName;
    bool* mDestroyed;
};

// "twice(x)": twice the value, through the parser's own evaluator.
class cTwiceFunction : public cFunctionT<cBaseParser> {
public:
    cExpressionValue Evaluate(const char*& cursor, const tFunctionTable& table) override
    {
        cExpressionValue value = ParseParenthesized(table, cursor);
        value.v[0] *= 2.0f;
        seenState = mState;
        return value;
    }
    const char* GetName() override { return "twice"; }

    cBaseParser* seenState = nullptr;
};

cJBAutoRefCount<cMacroDefinition> MakeDefinition(const char* name, const char* parameters, const void* tag = nullptr)
{
    cJBAutoRefCount<cMacroDefinition> definition = new cMacroDefinition();
    definition->name = name;
    definition->parameters.Parse(parameters, false, true);
    definition->tag = tag;
    return definition;
}

} // namespace

TEST_F(ParserTest, UnknownCommandInAFileNamesTheFileAndLine)
{
    const std::string path = nQmTest::MakeTempFolder() + "/script.txt";
    WriteFile(path, "echo 1\necho 2\nbogus 1 2\necho never\n");
    try {
        mParser->ParseFile(path.c_str(), 0);
        FAIL() << "no error";
    } catch (const cError& error) {
        const std::string expected =
            path + "(3): error: Unknown command\n      in command 'bogus 1 2'. OnErrorClearParserTempState called.";
        EXPECT_EQ(error.GetText(), expected);
        EXPECT_EQ(mParser->GetErrorText(), expected);
    }
    EXPECT_EQ(mLog, (tLog{"1", "2"}));
    // The failing line's location stays set.
    EXPECT_STREQ(mParser->GetSourceName(), path.c_str());
    EXPECT_EQ(mParser->GetLineNumber(), 3);
}

TEST_F(ParserTest, CommentsAndBlankLinesExecuteNothing)
{
    Run("\n   \t\n# just a comment\n  echo a # trailing\n#< a block\ncomment #> echo b\n"
        "echo c #< hidden #< nested #> still #> d\necho e #< open\n# inside #> not closed here\n#>\n"
        "#< x #< y #> #>\necho f#g\n");
    EXPECT_EQ(mLog, (tLog{"a", "b", "c|d", "e", "f"}));
}

TEST_F(ParserTest, BlockCommentCloserWithoutOpener)
{
    EXPECT_EQ(ErrorOf("echo a #> b"),
              "test(1): error: '#>' without matching '#<'\n      in command 'echo a #> b'. "
              "OnErrorClearParserTempState called.");
}

TEST_F(ParserTest, LineEndsCountLines)
{
    Run("echo 1\r\necho 2\r\recho 4\n\necho 6\n\recho 7");
    EXPECT_EQ(mLog, (tLog{"1", "2", "4", "6", "7"}));
    EXPECT_EQ(mEcho->lineNumbers, (std::vector<int32_t>{1, 2, 4, 6, 7}));
}

TEST_F(ParserTest, VariableReferencesExpand)
{
    mParser->SetVariable("x", "a b");
    mParser->SetVariable("n", "5");
    Run("echo $x\necho ${x}\necho pre$x\necho pre${x}post\necho $$n\necho $n.5\necho ${n}$n");
    EXPECT_EQ(mLog, (tLog{"a b", "a|b", "pre|a b", "prea|bpost", "$n", "5|.5", "5|5"}));
}

TEST_F(ParserTest, VariableReferenceErrors)
{
    struct {
        const char* line;
        const char* message;
    } const cases[] = {
        {"echo $", "missing variable name"},
        {"echo ${", "missing variable name"},
        {"echo ${x", "missing '}'"},
        {"echo ${x y}", "missing '}'"},
        {"echo $1x", "bad variable name"},
        {"echo ${-x}", "bad variable name"},
        {"echo $nothing", "Unknown variable: 'nothing'"},
    };
    mParser->SetVariable("x", "1");
    for (const auto& test : cases) {
        const std::string expected = std::string("test(1): error: ") + test.message + "\n      in command '" +
                                     test.line + "'. OnErrorClearParserTempState called.";
        mParser->Reset();
        mParser->SetVariable("x", "1");
        EXPECT_EQ(ErrorOf(test.line), expected) << test.line;
    }
}

TEST_F(ParserTest, LongLinesExpandOnlyWithoutReferences)
{
    const std::string longWord(2048, 'w');
    Run("echo " + longWord);
    ASSERT_EQ(mLog.size(), 1u);
    mParser->SetVariable("v", "1");
    const std::string line = "echo $v " + longWord;
    EXPECT_EQ(ErrorOf(line), "test(1): error: INTERNAL BUFFER OVERFLOW\n      in command '" + line +
                                 "'. OnErrorClearParserTempState called.");
}

TEST_F(ParserTest, CommandNamesIgnoreCaseUnlessAsked)
{
    Run("ECHO up\nEcHo mixed");
    EXPECT_EQ(mLog, (tLog{"up", "mixed"}));
    const std::string longName(128, 'e');
    EXPECT_EQ(mParser->FindCommand(longName.c_str(), 128), nullptr);

    cJBAutoRefCount<cIBaseParser> strict = new cBaseParser();
    strict->Init(true);
    tLog strictLog;
    strict->RegisterCommand(new cEchoCommand(&strictLog));
    char upper[] = "ECHO x";
    EXPECT_THROW(strict->ParseBuffer(upper, 6, "strict"), cError);
    char lower[] = "echo x";
    strict->ParseBuffer(lower, 6, "strict");
    EXPECT_EQ(strictLog, (tLog{"x"}));
    EXPECT_TRUE(strict->CommandExists("ECHO"));
}

TEST_F(ParserTest, LaterRegistrationAnswersAndBothAreCounted)
{
    tLog second;
    const int32_t before = mParser->GetCommandCount();
    mParser->RegisterCommand(new cEchoCommand(&second));
    EXPECT_EQ(mParser->GetCommandCount(), before + 1);
    Run("echo x");
    EXPECT_TRUE(mLog.empty());
    EXPECT_EQ(second, (tLog{"x"}));

    EXPECT_TRUE(mParser->UnregisterCommandByName("ECHO"));
    EXPECT_EQ(mParser->GetCommandCount(), before);
    EXPECT_FALSE(mParser->UnregisterCommandByName("echo"));
    EXPECT_EQ(ErrorOf("echo y").find("test(1): error: Unknown command"), 0u);
}

TEST_F(ParserTest, UnregisteringReleasesTheCommand)
{
    bool destroyed = false;
    cTrackedCommand* const tracked = new cTrackedCommand("tracked", &destroyed);
    mParser->RegisterCommand(tracked);
    EXPECT_TRUE(mParser->UnregisterCommand(tracked));
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(mParser->CommandExists("tracked"));
}

TEST_F(ParserTest, UnhandledSwitchesFailCommandsThatRejectThem)
{
    mParser->RegisterCommand(new cStrictCommand());
    Run("strict -known");
    EXPECT_EQ(ErrorOf("strict -known -other"),
              "test(1): error: Unhandled switches:  other\n      in command 'strict -known -other'. "
              "OnErrorClearParserTempState called.");
    // Commands that do not reject them ignore them.
    Run("echo a -whatever");
    EXPECT_EQ(mLog, (tLog{"a"}));
}

TEST_F(ParserTest, OtherFrameworkExceptionsAreReported)
{
    mParser->RegisterCommand(new cFailCommand());
    EXPECT_EQ(ErrorOf("fail now"), "test(1): error: device lost (unknown exception type)\n      in command 'fail now'");
}

TEST_F(ParserTest, IgnoredErrorsAreLocatedAndParsingGoesOn)
{
    mParser->SetIgnoreErrors(true);
    Run("echo 1\nbogus\necho 3");
    EXPECT_EQ(mLog, (tLog{"1", "3"}));
    EXPECT_STREQ(mParser->GetErrorText(),
                 "test(2): error: Unknown command\n      in command 'bogus'. OnErrorClearParserTempState called.");
}

TEST_F(ParserTest, LocationIsAddedOnceUntilReset)
{
    ErrorOf("bogus");
    EXPECT_EQ(ErrorOf("echo\nbogus"), "Unknown command\n      in command 'bogus'. OnErrorClearParserTempState called.");
    mParser->Reset();
    EXPECT_EQ(ErrorOf("echo\nbogus").find("test(2): error: "), 0u);
}

TEST_F(ParserTest, ErrorsInIncludedFilesCarryTheirChain)
{
    const std::string folder = nQmTest::MakeTempFolder();
    WriteFile(folder + "/outer.txt", "echo outer\ninclude inner.txt\n");
    WriteFile(folder + "/inner.txt", "echo inner\n\nbogus here\n");
    const std::string outer = folder + "/outer.txt";
    try {
        mParser->ParseFile(outer.c_str(), 0);
        FAIL() << "no error";
    } catch (const cError& error) {
        const std::string inner = folder + "/inner.txt";
        EXPECT_EQ(error.GetText(), inner +
                                       "(3): error: Unknown command\n      in command 'bogus here'. "
                                       "OnErrorClearParserTempState called.\n      in command 'include inner.txt'. "
                                       "OnErrorClearParserTempState called.");
    }
    EXPECT_EQ(mLog, (tLog{"outer", "inner"}));
}

TEST_F(ParserTest, SelfIncludingFileStopsAtTheNestingLimit)
{
    const std::string folder = nQmTest::MakeTempFolder();
    const std::string path = folder + "/loop.txt";
    WriteFile(path, "include loop.txt\n");
    try {
        mParser->ParseFile(path.c_str(), 0);
        FAIL() << "no error";
    } catch (const cError& error) {
        EXPECT_EQ(std::string(error.GetText()).find(path + "(1): error: Script nesting deeper than 100 levels\n"), 0u);
    }
}

TEST_F(ParserTest, UnbalancedBlocksAreReportedAtTheEndOfTheirBuffer)
{
    EXPECT_EQ(ErrorOf("group a\necho x"), "Unbalanced block command in 'test': too many or two few 'end's.\n");
    mParser->Reset();
    mParser->SetIgnoreErrors(true);
    EXPECT_EQ(ErrorOf("skip\nanything"),
              "Unbalanced meta command in 'test': look for missing close tag (e.g. endif/enddef)\n");
    mParser->Reset();
    Run("group a\nend\nskip\nx\nendskip");
    EXPECT_EQ(mSkipped, (tLog{"anything", "x"}));
}

TEST_F(ParserTest, BlockSubCommandsAreFoundWhileTheBlockIsOpen)
{
    tLog inner;
    cGroupCommand* const group = new cGroupCommand();
    mParser->RegisterCommand(group);
    group->RegisterSubCommand(new cEchoCommand(&inner, "inner"));
    group->RegisterSubCommand(new cEchoCommand(&inner, "echo"));
    Run("group g\nINNER 1\necho 2\nend\necho 3");
    EXPECT_EQ(inner, (tLog{"1", "2"}));
    EXPECT_EQ(mLog, (tLog{"3"}));
    EXPECT_EQ(ErrorOf("inner 4").find("test(1): error: Unknown command"), 0u);
}

TEST_F(ParserTest, MetaCommandsFilterTheFollowingLines)
{
    Run("skip\necho hidden\n\n  # comment\nendskip\necho shown");
    EXPECT_EQ(mSkipped, (tLog{"echo hidden"}));
    EXPECT_EQ(mLog, (tLog{"shown"}));
    try {
        mParser->PopMetaCommand();
        FAIL();
    } catch (const cError& error) {
        EXPECT_STREQ(error.GetText(), "Not in a meta command parse block");
    }
}

TEST_F(ParserTest, ErrorsClearNestingButKeepVariables)
{
    mParser->SetIgnoreErrors(true);
    Run("set x 1\ngroup g\nset y 2\nbogus");
    EXPECT_STREQ(mParser->GetNamespacePath(), "");
    EXPECT_TRUE(mParser->GetBlockCommandStack().empty());
    EXPECT_STREQ(mParser->FindVariable("x"), "1");
    EXPECT_STREQ(mParser->FindVariable("g:y"), "2");
}

TEST_F(ParserTest, TypedEvaluation)
{
    struct {
        const char* text;
        int32_t asInt;
        uint32_t asUint;
    } const integers[] = {
        {"2.5", 2, 2},
        {"3.5", 4, 4},
        {"-2.5", -2, 0},
        {"0.49", 0, 0},
        {"5000000", 5000000, 5000000},
        {"5000000.5", 5000000, 5000000},
        {"16777217", 16777216, 16777216},
        {"-7", -7, 0},
        {"3e9", 2147483647, 3000000000u},
        {"-3e9", -2147483647 - 1, 0},
        {"5e9", 2147483647, 4294967295u},
        {"sqrt(-1)", 0, 0},
    };
    for (const auto& test : integers) {
        EXPECT_EQ(mParser->EvaluateInt(test.text), test.asInt) << test.text;
        EXPECT_EQ(mParser->EvaluateUint(test.text), test.asUint) << test.text;
    }

    EXPECT_TRUE(mParser->EvaluateBool("sqrt(-1)"));
    EXPECT_FALSE(mParser->EvaluateBool("0"));
    EXPECT_FLOAT_EQ(mParser->EvaluateFloat("1 / 4"), 0.25f);

    const tVector4 argb = mParser->EvaluateColorARGB("1, 0.5, 0");
    EXPECT_EQ((std::vector<float>{argb[0], argb[1], argb[2], argb[3]}), (std::vector<float>{1, 1, 0.5f, 0}));
    const tVector4 rgba = mParser->EvaluateColorRGBA("(0.1, 0.2, 0.3, 0.4)");
    EXPECT_FLOAT_EQ(rgba[3], 0.4f);
    const tVector3 rgb = mParser->EvaluateColorRGB("1, 2, 3, 4");
    EXPECT_FLOAT_EQ(rgb[2], 3.0f);
    const tVector2 pair = mParser->EvaluateVector2("7", 1);
    EXPECT_FLOAT_EQ(pair[0], 7.0f);
    EXPECT_FLOAT_EQ(pair[1], 0.0f);

    struct {
        void (*evaluate)(cBaseParser*);
        const char* message;
    } const failures[] = {
        {[](cBaseParser* p) { p->EvaluateBool("1, 2"); }, "not a scalar expression"},
        {[](cBaseParser* p) { p->EvaluateInt("1, 2"); }, "not a scalar expression"},
        {[](cBaseParser* p) { p->EvaluateVector3("1, 2, 3, 4", 1); }, "too many elements in expression"},
        {[](cBaseParser* p) { p->EvaluateVector4("1, 2", 3); }, "too few elements in expression"},
        {[](cBaseParser* p) { p->EvaluateColorRGBA("1, 2"); }, "not a 3 or 4 element float expression"},
        {[](cBaseParser* p) { p->EvaluateColorRGB("1"); }, "not a 3 or 4 element float expression"},
    };
    for (const auto& test : failures) {
        try {
            test.evaluate(mParser);
            ADD_FAILURE() << "no error for " << test.message;
        } catch (const cError& error) {
            EXPECT_STREQ(error.GetText(), test.message);
        }
    }
}

TEST_F(ParserTest, RegisteredFunctionsJoinTheExpressions)
{
    cTwiceFunction* const twice = new cTwiceFunction();
    mParser->RegisterFunction(twice);
    EXPECT_EQ(mParser->EvaluateInt("twice(21)"), 42);
    EXPECT_EQ(twice->seenState, mParser);
    // Shutdown restores the built-in table, without the released function.
    mParser->Shutdown();
    try {
        mParser->EvaluateInt("twice(1)");
        FAIL();
    } catch (const cError& error) {
        EXPECT_STREQ(error.GetText(), "Unknown operand: twice");
    }
}

TEST_F(ParserTest, StateOverrideGoesToLaterRegistrations)
{
    cBaseParser other;
    mParser->SetState(&other);
    cTwiceFunction* const twice = new cTwiceFunction();
    mParser->RegisterFunction(twice);
    mParser->EvaluateFloat("twice(1)");
    EXPECT_EQ(twice->seenState, &other);
}

TEST_F(ParserTest, LifecycleAndInterfaces)
{
    EXPECT_FALSE(mParser->Init(false));
    EXPECT_TRUE(mParser->IsInitialized());
    void* out = nullptr;
    EXPECT_FALSE(mParser->QueryInterface(kIID_cIBaseParser, nullptr));
    EXPECT_FALSE(mParser->QueryInterface(0x12345678, &out));
    EXPECT_EQ(out, nullptr);
    ASSERT_TRUE(mParser->QueryInterface(kIID_cIBaseParser, &out));
    EXPECT_EQ(out, static_cast<cIBaseParser*>(mParser));
    static_cast<cIBaseParser*>(out)->Release();

    bool destroyed = false;
    mParser->RegisterCommand(new cTrackedCommand("tracked", &destroyed));
    mParser->SetVariable("kept", "no");
    EXPECT_TRUE(mParser->Shutdown());
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(mParser->Shutdown());
    EXPECT_EQ(mParser->GetCommandCount(), 0);
    EXPECT_EQ(mParser->FindVariable("kept"), nullptr);
    EXPECT_TRUE(mParser->Init(true));
    EXPECT_TRUE(mParser->IsCaseSensitive());
    EXPECT_NE(mParser->GetOutputStream(), nullptr);
    EXPECT_NE(mParser->GetParserSource(), nullptr);
}

TEST_F(ParserTest, ResetForgetsScriptStateOnly)
{
    Run("set a 1\ngroup g\nend");
    mParser->SetVersionRange(2, 5);
    mParser->GetMacroDefinitions().push_back(MakeDefinition("m", ""));
    mParser->GetTraceSwitches().scope = true;
    mParser->Reset();
    EXPECT_EQ(mParser->FindVariable("a"), nullptr);
    EXPECT_FALSE(mParser->DefinitionExists("m"));
    EXPECT_FALSE(mParser->GetTraceSwitches().scope);
    EXPECT_EQ(mParser->GetSourceName(), nullptr);
    EXPECT_EQ(mParser->GetScriptVersion(), -1);
    EXPECT_TRUE(mParser->IsVersionRangeSet());
    EXPECT_EQ(mParser->GetMaximumVersion(), 5);
    Run("echo still");
    EXPECT_EQ(mLog, (tLog{"still"}));
}

TEST_F(ParserTest, MacroDefinitionsAreOrderedAndSearched)
{
    std::vector<cJBAutoRefCount<cMacroDefinition>>& definitions = mParser->GetMacroDefinitions();
    int tagA = 0;
    int tagB = 0;
    for (const char* name : {"ba", "ab", "c", "zzz", "aa"}) {
        cJBAutoRefCount<cMacroDefinition> definition = MakeDefinition(name, "", name[0] == 'a' ? &tagA : &tagB);
        definitions.insert(std::upper_bound(definitions.begin(), definitions.end(), definition,
                                            cBaseParser::cLessMacroDef()),
                           definition);
    }
    std::vector<std::string> order;
    for (const auto& definition : definitions) {
        order.push_back(definition->name.ToChar());
    }
    // Length first, then from the last character backwards.
    EXPECT_EQ(order, (std::vector<std::string>{"c", "aa", "ba", "ab", "zzz"}));
    EXPECT_TRUE(mParser->DefinitionExists("ab"));
    EXPECT_FALSE(mParser->DefinitionExists("AB"));
    EXPECT_FALSE(mParser->DefinitionExists("b"));
    mParser->RemoveDefinitionsWithTag(&tagA);
    order.clear();
    for (const auto& definition : definitions) {
        order.push_back(definition->name.ToChar());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"c", "ba", "zzz"}));
}

TEST_F(ParserTest, MacroParametersAreSubstituted)
{
    cJBString untouched("trace &a");
    mParser->SubstituteMacroParameters(untouched);
    EXPECT_STREQ(untouched.ToChar(), "trace &a");

    cArguments values;
    values.Parse("5 x_y", false, true);
    mParser->GetMacroCallStack().emplace_back(MakeDefinition("m", "a b_2"), values);
    cJBString text("trace &a &{b_2}z &&a (&a)");
    mParser->SubstituteMacroParameters(text);
    EXPECT_STREQ(text.ToChar(), "trace (5) x_yz &a ((5))");

    struct {
        const char* text;
        const char* message;
    } const failures[] = {
        {"x &", "missing parameter name"},
        {"x &{", "missing parameter name"},
        {"x &1", "bad parameter name"},
        {"x &{a", "missing '}'"},
        {"x &A", "Unknown parameter: A"},
    };
    for (const auto& test : failures) {
        cJBString failing(test.text);
        try {
            mParser->SubstituteMacroParameters(failing);
            ADD_FAILURE() << test.text;
        } catch (const cError& error) {
            EXPECT_STREQ(error.GetText(), test.message);
        }
    }
}

TEST_F(ParserTest, MacroLinesRunUnstripped)
{
    cArguments values;
    mParser->GetMacroCallStack().emplace_back(MakeDefinition("m", ""), values);
    mParser->ExecuteLine("echo a#b");
    mParser->GetMacroCallStack().clear();
    mParser->ExecuteLine("echo a#b");
    EXPECT_EQ(mLog, (tLog{"a#b", "a"}));
}

TEST_F(ParserTest, LineIndentFollowsTheConditionalDepth)
{
    mParser->GetConditionalStack().push_back(cConditionalBlockState{1, true, false});
    mParser->ExecuteLine("echo x");
    EXPECT_EQ(mParser->GetLineIndent(), 2);
    mParser->ExecuteLine("   ");
    EXPECT_EQ(mParser->GetLineIndent(), -1);
}
