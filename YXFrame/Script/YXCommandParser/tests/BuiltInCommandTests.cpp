#include "BuiltInTestSupport.h"

#include "YXFrame/Script/YXCommandParser/YXCommandParserBuiltIns.h"
#include "testsupport/QmTestSupport.h"

#include <sys/stat.h>

using namespace nParserTest;

namespace {

class BuiltInCommands : public BuiltInTest {};

} // namespace

// ---- Registration and help ------------------------------------------------------------------------

TEST_F(BuiltInCommands, RegisteredInTheirFixedOrderWithHiddenHelp)
{
    const char* const expected[] = {
        "include", "sinclude", "wildInclude", "end",    "ignoreErrors", "list",     "eval",      "assert",
        "set",     "sete",     "setb",        "seti",   "setf",         "setc",     "setv2",     "setv3",
        "setv4",   "namespace", "purge",      "if",     "elseif",       "else",     "endif",     "define",
        "enddef",  "undefine", "create",      "arrayCreate", "dump",    "debug",    "showArguments",
        "debuggerBreak", "version", "trace",  "log",    "alias",
    };
    ASSERT_EQ(mParser->GetCommandCount(), 36);
    for (int32_t index = 0; index < 36; ++index) {
        cICommand* const command = mParser->GetCommand(index);
        EXPECT_STREQ(command->GetName(), expected[index]);
        EXPECT_EQ(command->GetUsage(0)[0], '*') << expected[index];
        EXPECT_FALSE(command->RejectsUnhandledSwitches()) << expected[index];
    }
}

TEST_F(BuiltInCommands, AcceptanceScriptPrintsItsFourLines)
{
    Run("seti n (1 + 2 * 3)\n"
        "trace $n\n"
        "setf t (1/3)\n"
        "trace ${t}\n"
        "define greet (who)\n"
        "trace &{who}\n"
        "enddef\n"
        "create greet (world)\n"
        "if ($n = 7)\n"
        "trace yes\n"
        "endif\n");
    EXPECT_EQ(Output(), "7\n0.333333\nworld\nyes\n");
}

// ---- Variables ----------------------------------------------------------------------------------------

TEST_F(BuiltInCommands, SetFamilyStoresFormattedValues)
{
    struct {
        const char* line;
        const char* expected;
    } const cases[] = {
        {"set v \"a b\"", "a b"},
        {"set v 1+1", "1+1"},
        {"setb v 2", "1"},
        {"setb v (1 > 2)", "0"},
        {"seti v 2.5", "2"},
        {"seti v 3.5", "4"},
        {"seti v -7", "-7"},
        {"setf v (1/3)", "0.333333"},
        {"setf v 2.5", "2.5"},
        {"setf v 1234567", "1.23456e+6"},
        {"setv2 v 5", "(5,0)"},
        {"setv3 v (1,2.5,-3)", "(1,2.5,-3)"},
        {"setv4 v (1,2)", "(1,2,0,0)"},
        {"setc v (1,0,0)", "(1,0,0,1)"},
        {"setc v (0.5,0.25,0,0.125)", "(0.5,0.25,0,0.125)"},
        {"sete v b \"a b c\"", "b"},
    };
    for (const auto& test : cases) {
        Run(test.line);
        EXPECT_EQ(Var("v"), test.expected) << test.line;
    }
}

TEST_F(BuiltInCommands, SetFamilyRefusesBadArguments)
{
    struct {
        const char* line;
        const char* message;
    } const cases[] = {
        {"sete v B \"a b c\"", "Unknown enum"},
        {"sete v a \"\"", "Expecting at least 1 arguments"},
        {"set v", "Expecting at least 2 arguments"},
        {"seti v 1 2", "Expecting at most 2 arguments"},
        {"set v 1 -flag", "Unhandled switches:  flag"},
        {"setv2 v (1,2,3)", "too many elements in expression"},
        {"setc v 1", "not a 3 or 4 element float expression"},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(MessageOf(test.line), test.message) << test.line;
    }
}

// ---- Conditionals -------------------------------------------------------------------------------------

TEST_F(BuiltInCommands, OnlyTheFirstTrueBranchRuns)
{
    struct {
        const char* ifCondition;
        const char* elseIfCondition;
        const char* expected;
    } const cases[] = {
        {"1", "1", "a\n"},
        // The elseif condition is never evaluated once an earlier branch ran.
        {"1", "(1/0)", "a\n"},
        {"0", "1", "b\n"},
        {"0", "0", "c\n"},
    };
    for (const auto& test : cases) {
        mOutput->captured.clear();
        Run(std::string("if ") + test.ifCondition + "\ntrace a\nelseif " + test.elseIfCondition +
            "\ntrace b\nelse\ntrace c\nendif\ntrace done");
        EXPECT_EQ(Output(), std::string(test.expected) + "done\n") << test.ifCondition << " " << test.elseIfCondition;
        EXPECT_EQ(mParser->GetConditionalStack().size(), 1u);
        EXPECT_TRUE(mParser->GetMetaCommandStack().empty());
    }
}

TEST_F(BuiltInCommands, ChainsInsideABranchThatDoesNotRunAreNotEvaluated)
{
    Run("if 0\n"
        "  if (1/0)\n"
        "    trace x\n"
        "  elseif (1/0)\n"
        "  else\n"
        "    trace y\n"
        "  endif\n"
        "  define m (p)\n"
        "    trace z\n"
        "  enddef\n"
        "else\n"
        "  if 1\n"
        "    trace inner\n"
        "  endif\n"
        "endif\n");
    EXPECT_EQ(Output(), "inner\n");
    EXPECT_FALSE(mParser->DefinitionExists("m"));
    EXPECT_TRUE(mParser->GetMetaCommandStack().empty());
}

TEST_F(BuiltInCommands, MalformedChainsAreRefused)
{
    struct {
        const char* script;
        const char* message;
    } const cases[] = {
        {"if 1\nelse\nelse\nendif", "else following else"},
        {"if 1\nelse\nelseif 1\nendif", "elseif following else"},
        {"endif", "endif without matching if/elseif"},
        {"else", "else without matching if/elseif"},
        {"elseif 1", "elseif without matching if/elseif"},
        {"if 1\nendif 1", "Wrong number of arguments"},
        {"if 1\nelse 1", "Wrong number of arguments"},
        {"if", "Expecting at least 1 arguments"},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(MessageOf(test.script), test.message) << test.script;
    }
}

TEST_F(BuiltInCommands, ConditionalTraceShowsEachBranchIndented)
{
    Run("debug -conditionals 1\n"
        "if 0\n"
        "elseif 1\n"
        "if 1\n"
        "endif\n"
        "else\n"
        "endif\n");
    EXPECT_EQ(Output(), "if {false}\n"
                        "else {true}\n"
                        "   if {true}\n"
                        "      if {true}\n"
                        "      endif\n"
                        "   else {false}\n"
                        "endif\n");
}

TEST_F(BuiltInCommands, EndIfIndentIsMinusTheFramesOfTheChain)
{
    cICommand* const endIf = mParser->FindCommand("endif", 5);
    // Line by line: a buffer would refuse the open chain at its end.
    mParser->ExecuteLine("if 0");
    mParser->ExecuteLine("elseif 0");
    EXPECT_EQ(endIf->GetIndentDelta(), -2);
    mParser->ExecuteLine("endif");
    EXPECT_EQ(endIf->GetIndentDelta(), 0);
    EXPECT_EQ(mParser->FindCommand("else", 4)->GetIndentDelta(), -1);
    EXPECT_EQ(mParser->FindCommand("elseif", 6)->GetIndentDelta(), -1);
}

// ---- Macros --------------------------------------------------------------------------------------------

TEST_F(BuiltInCommands, MacroParametersAreSubstitutedAndCounted)
{
    Run("define m a\ntrace &a\nenddef\ncreate m(5)");
    EXPECT_EQ(Output(), "5\n");
    EXPECT_EQ(MessageOf("create m(1 2)"), "Wrong number of arguments");
    EXPECT_EQ(MessageOf("create zz(1)"), "Unknown definition: 'zz'");
}

TEST_F(BuiltInCommands, MacroBranchesFollowEachInstantiationsArguments)
{
    // The recorded lines remember how deep they ran; later instantiations
    // must still take the other branches.
    Run("define m (a)\n"
        "if &a\n"
        "trace yes\n"
        "else\n"
        "trace no\n"
        "endif\n"
        "enddef\n"
        "create m(1)\n"
        "create m(0)\n"
        "create m(1)\n"
        "create m(0)\n");
    EXPECT_EQ(Output(), "yes\nno\nyes\nno\n");
}

TEST_F(BuiltInCommands, MacroDefinitionErrors)
{
    // The inner define is recorded, not run: the first enddef ends m.
    Run("define m (x)\ndefine n (y)\nenddef");
    EXPECT_TRUE(mParser->DefinitionExists("m"));
    EXPECT_NE(MessageOf("create m(1)").find("Nested definition"), std::string::npos);
    EXPECT_EQ(MessageOf("define m (z)"), "Redefinition");
    EXPECT_EQ(MessageOf("enddef"), "enddef without matching define");
    EXPECT_EQ(MessageOf("undefine zz"), "Unknown definition zz");
    EXPECT_EQ(MessageOf("undefine -silent zz"), "Not expecting any arguments for switch 'silent'");
    EXPECT_EQ(ErrorOf("undefine zz -silent"), "(no error)");
    Run("undefine m");
    EXPECT_FALSE(mParser->DefinitionExists("m"));
    EXPECT_NE(MessageOf("define u (x)\nundefine u\nenddef\ncreate u(1)").find("Inside definition"), std::string::npos);
}

TEST_F(BuiltInCommands, FailureInAMacroNamesTheDefinitionAndLine)
{
    const std::string error = ErrorOf("define m (x)\n"
                                      "trace ok\n"
                                      "assert &x boom\n"
                                      "enddef\n"
                                      "create m(0)\n");
    EXPECT_EQ(Output(), "ok\n");
    EXPECT_EQ(error, "script(5): error: \n"
                     "script(3): Assertion failure: 'boom'\n"
                     "      in command 'assert (0) boom'. OnErrorClearParserTempState called.\n"
                     "      in definition 'm', line 2\n"
                     "      in command 'create m(0)'. OnErrorClearParserTempState called.");
    EXPECT_TRUE(mParser->GetMacroCallStack().empty());
}

TEST_F(BuiltInCommands, MacroThatLeavesAChainOpenIsRefused)
{
    Run("define m (x)\nif 1\nenddef");
    EXPECT_EQ(MessageOf("create m(1)"),
              "\nscript(2): Meta command mismatch.  Possible missing endif or enddef tag.\n"
              "      in definition 'm', line 1");
}

TEST_F(BuiltInCommands, ArrayCreateRunsTheMacroOncePerIndex)
{
    Run("define m (i n)\ntrace &{i}/&{n}\nenddef\narrayCreate m 3\narrayCreate m 0");
    EXPECT_EQ(Output(), "0/3\n1/3\n2/3\n");
    EXPECT_EQ(MessageOf("arrayCreate m -1"), "Negative instance count -1");
}

TEST_F(BuiltInCommands, DefinitionAndInstantiationTraces)
{
    Run("debug -definitions 1 -instantiations 1\n"
        "define m (a)\n"
        "trace &a\n"
        "enddef\n"
        "create m(7)\n"
        "undefine m\n");
    EXPECT_EQ(Output(), "define m(a)\n"
                        "   trace &a\n"
                        "enddef\n"
                        "create m(7)\n"
                        "   1:trace (7)\n"
                        "7\n"
                        "undefine m\n");
}

// ---- Blocks and namespaces ------------------------------------------------------------------------------

TEST_F(BuiltInCommands, NamespacesScopeVariablesAndPurgeEmptiesThem)
{
    Run("namespace a\nset x 1\nnamespace b\nset y 2\nend\nend\nset z 3");
    EXPECT_EQ(Var("a:x"), "1");
    EXPECT_EQ(Var("a:b:y"), "2");
    EXPECT_EQ(Var("z"), "3");
    EXPECT_STREQ(mParser->GetNamespacePath(), "");
    EXPECT_EQ(MessageOf("purge a"), "Bad scope 'a' specified");
    EXPECT_EQ(MessageOf("purge :"), "Bad scope ':' specified");
    Run("purge a:");
    EXPECT_EQ(Var("a:x"), "(unset)");
    EXPECT_EQ(Var("z"), "3");
    EXPECT_EQ(MessageOf("end"), "Not inside a block");
    EXPECT_EQ(MessageOf("namespace a\nend 1"), "Wrong number of arguments");
}

// ---- Errors, evaluation and output -------------------------------------------------------------------------

TEST_F(BuiltInCommands, EvalAssertAndIgnoreErrors)
{
    Run("eval \"trace hi\"\nassert (1 < 2) fine");
    EXPECT_EQ(Output(), "hi\n");
    EXPECT_EQ(MessageOf("assert 0 \"it broke\""), "Assertion failure: 'it broke'");
    Run("ignoreErrors 1\nbogus\ntrace after");
    EXPECT_EQ(Output(), "hi\nafter\n");
    EXPECT_TRUE(mParser->GetIgnoreErrors());
}

TEST_F(BuiltInCommands, CommandsWithoutArgumentsTakeNoneAtAll)
{
    EXPECT_EQ(ErrorOf("list\ndebuggerBreak"), "(no error)");
    EXPECT_EQ(Output(), "");
    for (const char* line : {"list 1", "debuggerBreak -x", "end -x"}) {
        EXPECT_EQ(MessageOf(line), "Wrong number of arguments") << line;
    }
}

TEST_F(BuiltInCommands, ShowArgumentsWritesEveryToken)
{
    Run("showArguments a -b");
    EXPECT_EQ(Output(), "arguments:\n0: showArguments\n1: a\n2: -b\n");
}

TEST_F(BuiltInCommands, DumpWritesTheRequestedSections)
{
    Run("set x 1\nnamespace a\nset y 2\nend\ndefine m (p q)\nenddef");
    mParser->ExecuteLine("namespace n");
    mOutput->captured.clear();
    mParser->ExecuteLine("dump ignored -variables -definitions -scope");
    EXPECT_EQ(Output(), "':x' = '1'\n':a:y' = '2'\nm( p q)\n'n:'\n");
    EXPECT_EQ(MessageOf("dump -bogus"), "Unhandled switches:  bogus");
}

TEST_F(BuiltInCommands, DebugSetsTheNamedTraceSwitches)
{
    Run("debug -varAssignment 1 -scope (2 > 1)");
    EXPECT_TRUE(mParser->GetTraceSwitches().varAssignment);
    EXPECT_TRUE(mParser->GetTraceSwitches().scope);
    EXPECT_FALSE(mParser->GetTraceSwitches().varLookup);
    mOutput->captured.clear();
    Run("set x 1");
    EXPECT_EQ(Output(), "'x' = '1'\n");
    Run("debug -varAssignment 0");
    EXPECT_FALSE(mParser->GetTraceSwitches().varAssignment);
    EXPECT_TRUE(mParser->GetTraceSwitches().scope);
    EXPECT_EQ(MessageOf("debug -scope"), "Expecting at least 1 arguments for switch 'scope'");
    EXPECT_EQ(MessageOf("debug -loud 1"), "Unhandled switches:  loud");
}

TEST_F(BuiltInCommands, VersionIsCheckedAgainstTheRangeAndKept)
{
    Run("version 9");
    EXPECT_EQ(mParser->GetScriptVersion(), 9);
    mParser->SetVersionRange(1, 2);
    EXPECT_EQ(MessageOf("version 3"), "Script version more recent than code: have 3, can only handle up to 2");
    EXPECT_EQ(mParser->GetScriptVersion(), 3);
    EXPECT_EQ(MessageOf("version 0"), "Script version no longer supported: have 0, need at least 1");
    EXPECT_EQ(ErrorOf("version (1 + 1)"), "(no error)");
    EXPECT_EQ(mParser->GetScriptVersion(), 2);
}

TEST_F(BuiltInCommands, LogChecksItsLevelAndWritesNothing)
{
    EXPECT_EQ(ErrorOf("log warning hello\nlog group debug hello\nlog hello"), "(no error)");
    EXPECT_EQ(Output(), "");
    EXPECT_EQ(MessageOf("log loud hello"), "Unknown enum 'loud'");
    EXPECT_EQ(MessageOf("log group Error hello"), "Unknown enum 'Error'");
    EXPECT_EQ(MessageOf("log a b c d"), "Expecting at most 3 arguments");
}

TEST_F(BuiltInCommands, AliasRunsTheInsertedTextWithTheLinesWords)
{
    Run("alias tp trace\ntp hello\nalias say \"trace said\"");
    EXPECT_EQ(Output(), "hello\n");
    cICommand* const stub = mParser->FindCommand("tp", 2);
    ASSERT_NE(stub, nullptr);
    EXPECT_STREQ(stub->GetUsage(0), "aliased to trace");
    EXPECT_STREQ(stub->GetUsage(1), "tp <arguments>\n    Aliased to 'trace <arguments>'\n");
    EXPECT_EQ(stub->GetUsage(2), nullptr);
    Run("say");
    EXPECT_EQ(Output(), "hello\nsaid\n");

    Run("alias tp eval \"brief text\" \"full text\"");
    EXPECT_STREQ(mParser->FindCommand("tp", 2)->GetUsage(0), "brief text");
    EXPECT_STREQ(mParser->FindCommand("tp", 2)->GetUsage(1), "full text");
    EXPECT_EQ(MessageOf("alias x"), "Expecting at least 2 arguments");

    cICommand* const alias = mParser->FindCommand("alias", 5);
    EXPECT_EQ(std::string(alias->GetUsage(1)).find("alias <aliasName:string>"), 0u);
    EXPECT_EQ(alias->GetUsage(2), nullptr);
}

// ---- Files ---------------------------------------------------------------------------------------------------

TEST_F(BuiltInCommands, IncludeFamilyReadsFilesBesideTheScript)
{
    const std::string folder = nQmTest::MakeTempFolder();
    mkdir((folder + "/sub").c_str(), 0755);
    WriteFile(folder + "/one.cfg", "trace one");
    WriteFile(folder + "/two.cfg", "trace two");
    WriteFile(folder + "/sub/three.cfg", "trace three");
    WriteFile(folder + "/main.txt", "include one.cfg\n"
                                    "sinclude missing.cfg\n"
                                    "set count 0\n");
    mParser->ParseFile((folder + "/main.txt").c_str(), 0);
    EXPECT_EQ(Output(), "one\n");
    EXPECT_EQ(Var("count"), "0");

    mOutput->captured.clear();
    WriteFile(folder + "/wild.txt", "wildInclude *.cfg");
    mParser->ParseFile((folder + "/wild.txt").c_str(), 0);
    EXPECT_NE(Output().find("one\n"), std::string::npos);
    EXPECT_NE(Output().find("two\n"), std::string::npos);
    EXPECT_EQ(Output().find("three"), std::string::npos);

    mOutput->captured.clear();
    WriteFile(folder + "/deep.txt", "wildInclude *.cfg SUBFOLDERS");
    mParser->ParseFile((folder + "/deep.txt").c_str(), 0);
    EXPECT_NE(Output().find("three\n"), std::string::npos);

    WriteFile(folder + "/bad.txt", "include missing.cfg");
    try {
        mParser->ParseFile((folder + "/bad.txt").c_str(), 0);
        ADD_FAILURE() << "a missing include must fail";
    } catch (const cError& error) {
        EXPECT_NE(std::string(error.GetText()).find("File not found"), std::string::npos);
    }
}

// ---- Functions ------------------------------------------------------------------------------------------------

TEST_F(BuiltInCommands, FunctionsLookIntoTheParser)
{
    EXPECT_EQ(mParser->EvaluateFloat("varExists(x)"), 0.0f);
    Run("set x 1");
    EXPECT_EQ(mParser->EvaluateFloat("varExists( x )"), 1.0f);
    EXPECT_EQ(mParser->EvaluateFloat("commandExists(TRACE)"), 1.0f);
    EXPECT_EQ(mParser->EvaluateFloat("commandExists(nothing)"), 0.0f);
    EXPECT_EQ(mParser->EvaluateFloat("definitionExists(m)"), 0.0f);
    Run("define m ()\nenddef");
    EXPECT_EQ(mParser->EvaluateFloat("definitionExists(m)"), 1.0f);
    Run("undefine m");
    EXPECT_EQ(mParser->EvaluateFloat("definitionExists(m)"), 0.0f);
    EXPECT_EQ(mParser->EvaluateFloat("minVersion()"), -1.0f);
    EXPECT_EQ(mParser->EvaluateFloat("maxVersion()"), -1.0f);
    mParser->SetVersionRange(3, 7);
    EXPECT_EQ(mParser->EvaluateFloat("minVersion()"), 3.0f);
    EXPECT_EQ(mParser->EvaluateFloat("maxVersion ( )"), 7.0f);
}

TEST_F(BuiltInCommands, MatchIsAWildcardMatchWithoutCase)
{
    struct {
        const char* expression;
        float expected;
    } const cases[] = {
        {"match(\"abc.txt\", \"*.TXT\")", 1.0f},
        {"match(\"abc\", \"a?c\")", 1.0f},
        {"match(\"abc\", \"ab\")", 0.0f},
        {"match(\"\", \"*\")", 1.0f},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(mParser->EvaluateFloat(test.expression), test.expected) << test.expression;
    }
}

TEST_F(BuiltInCommands, FunctionsRefuseMalformedArgumentText)
{
    struct {
        const char* expression;
        const char* message;
    } const cases[] = {
        {"varExists(my_x)", "expected ')'"},
        {"minVersion", "expected '('"},
        {"match(\"abc\" \"a\")", "expected ','"},
        {"match(\"abc, \"a\")", "expected ','"},
        {"match(abc, \"a\")", "expected '\"'"},
    };
    for (const auto& test : cases) {
        try {
            mParser->EvaluateFloat(test.expression);
            ADD_FAILURE() << test.expression;
        } catch (const cError& error) {
            EXPECT_STREQ(error.GetText(), test.message) << test.expression;
        }
    }
}
