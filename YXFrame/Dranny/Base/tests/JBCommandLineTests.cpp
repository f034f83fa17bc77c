#include "YXFrame/Dranny/Base/JBCommandLine.h"

#include "YXFrame/Dranny/Base/tests/BaseTestSupport.h"
#include "platform/PlatformBundle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nBaseTest;

namespace {

std::vector<std::string> Args(const cIYXCmdLine& cmdLine)
{
    std::vector<std::string> args;
    for (uint32_t index = 0; index < cmdLine.GetArgCount(); ++index) {
        args.emplace_back(cmdLine.GetArg(static_cast<int32_t>(index)));
    }
    return args;
}

std::string FullText(const cIYXCmdLine& cmdLine)
{
    cJBString text;
    EXPECT_TRUE(cmdLine.GetCommandLine(text));
    return Text(text);
}

const char* const kGameLine = " prog -w \"C:\\My Games\" /lang:\"fr\" ";

} // namespace

// ---- Parsing --------------------------------------------------------------------

TEST(JBCmdLine, ParsesQuotedArgumentsAndKeepsInnerQuotes)
{
    const cJBCmdLine cmdLine(kGameLine);
    EXPECT_EQ(Args(cmdLine), (std::vector<std::string>{"prog", "-w", "C:\\My Games", "/lang:\"fr\""}));
    // The text stays as it was given until the list is edited.
    EXPECT_EQ(FullText(cmdLine), kGameLine);
}

TEST(JBCmdLine, ParsingTable)
{
    const struct {
        const char* text;
        std::vector<std::string> args;
    } cases[] = {
        {nullptr, {}},
        {"", {}},
        {" \t\n ", {}},
        {"a\t\tb\n c", {"a", "b", "c"}},
        // Carriage returns are not white space here.
        {"a\rb c\r", {"a\rb", "c\r"}},
        // Blanks inside an odd number of quotes do not split.
        {"x=\"a b\" y", {"x=\"a b\"", "y"}},
        {"\"\"", {""}},
        {"\"", {"\""}},
        {"\"a\" \"b c\"d", {"a", "\"b c\"d"}},
    };
    for (const auto& entry : cases) {
        const cJBCmdLine cmdLine(entry.text);
        EXPECT_EQ(Args(cmdLine), entry.args) << (entry.text ? entry.text : "(null)");
    }
}

TEST(JBCmdLine, ReadsOutOfRangeAsEmpty)
{
    const cJBCmdLine cmdLine("a b c");
    EXPECT_STREQ(cmdLine.GetArg(5), "");
    EXPECT_STREQ(cmdLine.GetArg(-1), "");
    EXPECT_TRUE(cmdLine.GetArgString(3).IsEmpty());
    EXPECT_EQ(Text(cmdLine.GetArgString(1)), "b");
}

TEST(JBCmdLine, CopyTakesTextAndArgumentsWithoutParsing)
{
    cJBCmdLine original("one two");
    original.InsertArg(cJBString("with blank"), 1);
    const cJBCmdLine copy(static_cast<const cIYXCmdLine&>(original));
    EXPECT_EQ(Args(copy), Args(original));
    EXPECT_EQ(FullText(copy), "one \"with blank\" two");
}

TEST(JBCmdLine, CountsReferencesAndAnswersItsInterface)
{
    cJBCmdLine* const cmdLine = new cJBCmdLine("a");
    void* out = nullptr;
    EXPECT_TRUE(cmdLine->QueryInterface(kIID_cIYXCmdLine, &out));
    EXPECT_EQ(out, static_cast<cIYXCmdLine*>(cmdLine));
    EXPECT_FALSE(cmdLine->QueryInterface(kIID_cIYXString, &out));
    EXPECT_EQ(cmdLine->AddRef(), 2u);
    EXPECT_EQ(cmdLine->Release(), 1u);
    EXPECT_EQ(cmdLine->Release(), 0u);
}

// ---- Finding arguments ------------------------------------------------------------

TEST(JBCmdLine, FindsArgumentsWithAndWithoutCase)
{
    const cJBCmdLine cmdLine("Game.exe -Window data\\Saves");
    EXPECT_EQ(cmdLine.FindArg(cJBString("-window"), false), 1);
    EXPECT_EQ(cmdLine.FindArg(cJBString("-window"), true), -1);
    EXPECT_EQ(cmdLine.FindArg(cJBString("-Win"), true), -1);
    EXPECT_EQ(cmdLine.FindArgContaining(cJBString("SAVES"), false), 2);
    EXPECT_EQ(cmdLine.FindArgContaining(cJBString("SAVES"), true), -1);
    EXPECT_EQ(cmdLine.FindArgContaining(cJBString("e"), true), 0);
}

// ---- Named switches ---------------------------------------------------------------

TEST(JBCmdLine, NamedSwitchValueStripsQuotesOnRequest)
{
    const cJBCmdLine cmdLine(kGameLine);
    cJBString value;
    EXPECT_TRUE(cmdLine.GetSwitchValue(cJBString("LANG"), value, true));
    EXPECT_EQ(Text(value), "fr");
    EXPECT_TRUE(cmdLine.GetSwitchValue(cJBString("lang"), value, false));
    EXPECT_EQ(Text(value), "\"fr\"");

    value = cJBString("untouched");
    EXPECT_FALSE(cmdLine.GetSwitchValue(cJBString("lan"), value, true));
    EXPECT_FALSE(cmdLine.GetSwitchValue(cJBString(""), value, true));
    EXPECT_EQ(Text(value), "untouched");
}

TEST(JBCmdLine, NamedSwitchValueQuoteTable)
{
    const struct {
        const char* argument;
        const char* stripped;
    } cases[] = {
        {"-v:'x'", "x"},
        {"-v:\"x'", "x"},
        {"-v:\"", ""},
        {"-v:'", ""},
        {"-v:\"x", "\"x"},
        {"-v:x\"", "x\""},
        {"-v:a:b", "a:b"},
    };
    for (const auto& entry : cases) {
        const cJBCmdLine cmdLine(entry.argument);
        cJBString value;
        EXPECT_TRUE(cmdLine.GetSwitchValue(cJBString("V"), value, true)) << entry.argument;
        EXPECT_EQ(Text(value), entry.stripped) << entry.argument;
    }
}

TEST(JBCmdLine, SwitchCharactersAndPresence)
{
    const cJBCmdLine cmdLine("prog \\nosound -nosoundx /memory:20 -name: -NoSound");
    EXPECT_EQ(cmdLine.FindSwitch(cJBString("NOSOUND"), 0), 1);
    EXPECT_EQ(cmdLine.FindSwitch(cJBString("nosound"), 2), 5);
    EXPECT_EQ(cmdLine.FindSwitch(cJBString("nosound"), -4), 1);
    EXPECT_TRUE(cmdLine.IsSwitchPresent(cJBString("memory")));
    EXPECT_TRUE(cmdLine.IsSwitchPresent(cJBString("nosoundx")));
    EXPECT_FALSE(cmdLine.IsSwitchPresent(cJBString("nosou")));
    // A switch that ends right after its colon is neither bare nor valued.
    EXPECT_FALSE(cmdLine.IsSwitchPresent(cJBString("name")));
    EXPECT_EQ(cmdLine.FindSwitch(cJBString("name:"), 0), 4);

    for (const char* line : {"-nosound", "/nosound", "\\nosound"}) {
        EXPECT_TRUE(cJBCmdLine(line).IsSwitchPresent(cJBString("nosound"))) << line;
    }
    EXPECT_FALSE(cJBCmdLine("+nosound").IsSwitchPresent(cJBString("nosound")));
}

TEST(JBCmdLine, SwitchGivenTwiceAnswersFirstAndFindsSecondFromLaterStart)
{
    const cJBCmdLine cmdLine("-q -mode:a -q -mode:b");
    cJBString value;
    EXPECT_TRUE(cmdLine.GetSwitchValue(cJBString("mode"), value, true));
    EXPECT_EQ(Text(value), "a");
    EXPECT_EQ(cmdLine.FindSwitch(cJBString("q"), 0), 0);
    EXPECT_EQ(cmdLine.FindSwitch(cJBString("q"), 1), 2);
    EXPECT_EQ(cmdLine.FindSwitch(cJBString("q"), 3), -1);
}

// ---- One-letter switches ------------------------------------------------------------

TEST(JBCmdLine, OneLetterSwitches)
{
    const cJBCmdLine cmdLine("prog -x12 /W -l\"fr\" -1 -q\"");
    EXPECT_EQ(cmdLine.FindSwitch('w', 0), 2);
    EXPECT_EQ(cmdLine.FindSwitch('W', 3), -1);
    EXPECT_EQ(cmdLine.FindSwitch('x', 0), -1);
    EXPECT_EQ(cmdLine.FindSwitch('1', 0), 4);

    cJBString value;
    EXPECT_TRUE(cmdLine.GetSwitchValue('X', value, true));
    EXPECT_EQ(Text(value), "12");
    EXPECT_TRUE(cmdLine.GetSwitchValue('w', value, true));
    EXPECT_EQ(Text(value), "");
    EXPECT_TRUE(cmdLine.GetSwitchValue('l', value, true));
    EXPECT_EQ(Text(value), "fr");
    EXPECT_TRUE(cmdLine.GetSwitchValue('l', value, false));
    EXPECT_EQ(Text(value), "\"fr\"");
    // A lone quote is too short to lose anything.
    EXPECT_TRUE(cmdLine.GetSwitchValue('q', value, true));
    EXPECT_EQ(Text(value), "\"");

    value = cJBString("untouched");
    EXPECT_FALSE(cmdLine.GetSwitchValue('z', value, true));
    EXPECT_EQ(Text(value), "untouched");
}

// ---- Editing ----------------------------------------------------------------------

TEST(JBCmdLine, InsertingRebuildsTextWithQuotes)
{
    cJBCmdLine cmdLine("a b");
    EXPECT_TRUE(cmdLine.InsertArg(cJBString("My Games"), 1));
    EXPECT_TRUE(cmdLine.InsertArg(cJBString("end"), 99));
    EXPECT_TRUE(cmdLine.InsertArg(cJBString("tab\there"), -3));
    EXPECT_EQ(Args(cmdLine), (std::vector<std::string>{"tab\there", "a", "My Games", "b", "end"}));
    EXPECT_EQ(FullText(cmdLine), "\"tab\there\" a \"My Games\" b end");

    cJBCmdLine empty("");
    EXPECT_TRUE(empty.InsertArg(cJBString("only"), 5));
    EXPECT_EQ(Args(empty), (std::vector<std::string>{"only"}));
}

TEST(JBCmdLine, RemovingClampsToTheLastArgument)
{
    cJBCmdLine cmdLine("a  b c");
    EXPECT_TRUE(cmdLine.RemoveArg(7));
    EXPECT_EQ(Args(cmdLine), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(cmdLine.RemoveArg(0));
    EXPECT_EQ(FullText(cmdLine), "b");
    EXPECT_FALSE(cmdLine.RemoveArg(-1));
    EXPECT_EQ(Args(cmdLine), (std::vector<std::string>{"b"}));

    cJBCmdLine empty("");
    EXPECT_TRUE(empty.RemoveArg(0));
    EXPECT_EQ(empty.GetArgCount(), 0u);
}

// ---- Program path ------------------------------------------------------------------

TEST(JBCmdLine, ProgramPathReplacesTheSameProgramOrGoesInFront)
{
    const cJBString path("C:\\Games\\Quillmoor\\Quillmoor.exe");

    cJBCmdLine sameProgram("QUILLMOOR -w");
    JBCmdLineSetProgramPath(sameProgram, &path);
    EXPECT_EQ(Args(sameProgram), (std::vector<std::string>{Text(path), "-w"}));

    cJBCmdLine otherFirst("-w");
    JBCmdLineSetProgramPath(otherFirst, &path);
    EXPECT_EQ(Args(otherFirst), (std::vector<std::string>{Text(path), "-w"}));

    cJBCmdLine noArgs("");
    JBCmdLineSetProgramPath(noArgs, &path);
    EXPECT_EQ(Args(noArgs), (std::vector<std::string>{Text(path)}));

    cJBCmdLine emptyPath("-w");
    const cJBString nothing;
    JBCmdLineSetProgramPath(emptyPath, &nothing);
    EXPECT_EQ(Args(emptyPath), (std::vector<std::string>{"-w"}));
}

TEST(JBCmdLine, ProgramPathDefaultsToTheRunningProgram)
{
    cJBCmdLine cmdLine("-w");
    JBCmdLineSetProgramPath(cmdLine, nullptr);
    ASSERT_EQ(cmdLine.GetArgCount(), 2u);
    EXPECT_EQ(std::string(cmdLine.GetArg(0)), nPlatform::ExecutablePath().substr(0, 511));

    const cJBString longPath(std::string(600, 'p'));
    cJBCmdLine longOne("");
    JBCmdLineSetProgramPath(longOne, &longPath);
    EXPECT_EQ(std::string(longOne.GetArg(0)).size(), 511u);
}
