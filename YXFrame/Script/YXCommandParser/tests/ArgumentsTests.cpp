#include "YXFrame/Script/YXCommandParser/YXCommandParserArguments.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nYXCommandParser;

namespace {

std::vector<std::string> Tokens(cArguments& arguments)
{
    std::vector<std::string> tokens;
    for (int32_t index = 0; index < arguments.GetArgCount(); ++index) {
        tokens.push_back(arguments.GetArg(index));
    }
    return tokens;
}

std::string ErrorOf(const char* text)
{
    cArguments arguments;
    try {
        arguments.Parse(text, true, false);
    } catch (const cError& error) {
        return error.GetText();
    }
    return "";
}

} // namespace

TEST(Arguments, BlankTextHasNoTokens)
{
    cArguments arguments;
    EXPECT_EQ(arguments.Parse("", true, false), 0);
    EXPECT_EQ(arguments.GetArgCount(), 0);
    EXPECT_EQ(arguments.Parse(" \t \r\n ", true, false), 0);
    EXPECT_EQ(arguments.GetArgCount(), 0);
    EXPECT_EQ(arguments.GetArgs(nullptr, 0, 5), nullptr);
}

TEST(Arguments, QuotesAndParenthesesEncloseOneToken)
{
    struct {
        const char* line;
        std::vector<std::string> tokens;
    } const cases[] = {
        {"cmd a b", {"cmd", "a", "b"}},
        {"cmd \"two words (x)\" tail", {"cmd", "two words (x)", "tail"}},
        {"cmd (a \"b c\" (d e)) f", {"cmd", "a \"b c\" (d e)", "f"}},
        {"cmd \"q\"word", {"cmd", "q", "word"}},
        {"cmd word\"q\"", {"cmd", "word", "q"}},
        {"cmd a(b)", {"cmd", "a", "b"}},
        {"cmd (a)(b)", {"cmd", "a", "b"}},
        {"cmd \"\"", {"cmd", ""}},
    };
    for (const auto& test : cases) {
        cArguments arguments;
        arguments.Parse(test.line, true, false);
        EXPECT_EQ(Tokens(arguments), test.tokens) << test.line;
        EXPECT_EQ(arguments.GetArgLength(1), static_cast<int32_t>(test.tokens[1].size())) << test.line;
    }
}

TEST(Arguments, SplittingErrors)
{
    EXPECT_EQ(ErrorOf("cmd (a b"), "missing ')'");
    EXPECT_EQ(ErrorOf("cmd \"a b"), "missing end quote");
    EXPECT_EQ(ErrorOf("cmd a) b"), "unexpected ')'");
    EXPECT_EQ(ErrorOf("cmd - b"), "illegal switch string");
    EXPECT_EQ(ErrorOf("cmd -5 \"-x\" (-y)"), "");
}

TEST(Arguments, DigitsAndEnclosedDashesAreNotSwitches)
{
    cArguments arguments;
    EXPECT_EQ(arguments.Parse("cmd -5 \"-x\" (-y)", true, false), 3);
    EXPECT_EQ(arguments.GetSwitchCount(), 0);
    uint32_t count = 0;
    const char* const* args = arguments.GetArgs(&count, 3, 3);
    ASSERT_NE(args, nullptr);
    EXPECT_STREQ(args[0], "-5");
    EXPECT_STREQ(args[1], "-x");
    EXPECT_STREQ(args[2], "-y");
}

TEST(Arguments, RepeatedSwitchesAreTakenInLineOrder)
{
    cArguments arguments;
    EXPECT_EQ(arguments.Parse("cmd pos -opt 1 -OPT 2", true, false), 1);
    EXPECT_EQ(arguments.GetSwitchCount(), 2);
    EXPECT_TRUE(arguments.IsSwitchPending("opt"));
    const char* const* first = arguments.GetSwitchArgs("Opt", nullptr, 1, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first[0], "1");
    uint32_t count = 0;
    const char* const* second = arguments.GetSwitchArgs("opt", &count, 1, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(count, 1u);
    EXPECT_STREQ(second[0], "2");
    EXPECT_EQ(arguments.GetSwitchArgs("opt", nullptr, 1, 1), nullptr);
    EXPECT_FALSE(arguments.IsSwitchPending("opt"));
    EXPECT_NO_THROW(arguments.CheckSwitchesHandled());
}

TEST(Arguments, CaseSensitiveSwitchesCompareExactly)
{
    cArguments arguments;
    arguments.Parse("cmd -Opt", true, true);
    EXPECT_FALSE(arguments.HasSwitch("opt"));
    EXPECT_TRUE(arguments.HasSwitch("Opt"));
}

TEST(Arguments, SwitchArgumentBoundsAndFlags)
{
    cArguments arguments;
    arguments.Parse("cmd -flag -list a b c", true, false);
    try {
        arguments.GetSwitchArgs("list", nullptr, 4, 9);
        FAIL();
    } catch (const cError& error) {
        EXPECT_STREQ(error.GetText(), "Expecting at least 4 arguments for switch 'list'");
    }
    try {
        arguments.GetSwitchArgsExact("list", 2);
        FAIL();
    } catch (const cError& error) {
        EXPECT_STREQ(error.GetText(), "Expecting at most 2 arguments for switch 'list'");
    }
    // A failed request leaves the switch pending.
    EXPECT_EQ(arguments.GetUnhandledSwitchCount(), 2);
    EXPECT_TRUE(arguments.HasSwitch("flag"));
    EXPECT_FALSE(arguments.HasSwitch("flag"));

    cArguments withArgument;
    withArgument.Parse("cmd -silent name", true, false);
    try {
        withArgument.HasSwitch("silent");
        FAIL();
    } catch (const cError& error) {
        EXPECT_STREQ(error.GetText(), "Not expecting any arguments for switch 'silent'");
    }
}

TEST(Arguments, UnhandledSwitchesAreListedInRecordOrder)
{
    cArguments arguments;
    arguments.Parse("cmd -zeta -alpha 1 -mid", true, false);
    arguments.GetSwitchArgsExact("alpha", 1);
    std::vector<const char*> names{"stale"};
    arguments.GetUnhandledSwitches(names);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_STREQ(names[0], "mid");
    EXPECT_STREQ(names[1], "zeta");
    try {
        arguments.CheckSwitchesHandled();
        FAIL();
    } catch (const cError& error) {
        EXPECT_STREQ(error.GetText(), "Unhandled switches:  mid zeta");
    }
}

TEST(Arguments, PositionalBoundsAndCommandName)
{
    cArguments arguments;
    EXPECT_EQ(arguments.Parse("cmd a b -s x", true, false), 2);
    EXPECT_EQ(arguments.GetArgCount(), 5);
    EXPECT_EQ(arguments.GetPositionalCount(), 2);
    EXPECT_STREQ(arguments.GetArgsExact(2)[1], "b");
    try {
        arguments.GetArgs(nullptr, 3, 4);
        FAIL();
    } catch (const cError& error) {
        EXPECT_STREQ(error.GetText(), "Expecting at least 3 arguments");
    }
    try {
        arguments.GetArgsExact(1);
        FAIL();
    } catch (const cError& error) {
        EXPECT_STREQ(error.GetText(), "Expecting at most 1 arguments");
    }

    // Without a command name every plain token before a switch counts.
    cArguments parameters;
    EXPECT_EQ(parameters.Parse("a b", false, true), 2);
    EXPECT_STREQ(parameters.GetArgs(nullptr, 0, 2)[0], "a");
}

TEST(Arguments, CopiesOwnTheirText)
{
    cArguments* original = new cArguments();
    original->Parse("cmd first -s value", true, false);
    cArguments copy(*original);
    original->Parse("other words entirely different", true, false);
    delete original;
    EXPECT_STREQ(copy.GetArg(0), "cmd");
    EXPECT_STREQ(copy.GetArg(1), "first");
    EXPECT_EQ(copy.GetArgLength(3), 5);

    cArguments assigned;
    assigned = copy;
    EXPECT_STREQ(copy.GetSwitchArgsExact("s", 1)[0], "value");
    copy.Parse("x", true, false);
    EXPECT_STREQ(assigned.GetArg(2), "-s");
    EXPECT_STREQ(assigned.GetSwitchArgsExact("s", 1)[0], "value");
}
