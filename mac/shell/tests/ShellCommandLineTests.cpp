#include "mac/shell/ShellCommandLine.h"

#include "YXFrame/Dranny/Base/JBCommandLine.h"
#include "YXFrame/Dranny/Base/JBString.h"

#include <gtest/gtest.h>

namespace {

GameDisplay::Settings FullScreenSettings(int16_t width, int16_t height, int32_t refresh)
{
    GameDisplay::Settings settings = GameDisplay::WindowedDefaults();
    settings.mode = GameDisplay::kModeFullScreen;
    settings.width = width;
    settings.height = height;
    settings.refresh = refresh;
    return settings;
}

TEST(ShellCommandLine, SwitchesCarryModeSizeWholeHertzAndLanguage)
{
    const struct {
        GameDisplay::Settings settings;
        int language;
        const char* expected;
    } cases[] = {
        {GameDisplay::WindowedDefaults(), kInterfaceLanguageEnglish,
         " -w -r800x600 -maxHz:0 -noExceptionUpload -noShaders -l:English"},
        {FullScreenSettings(1024, 768, 0x003C0000), kInterfaceLanguageFrench,
         " -f -r1024x768 -maxHz:60 -noExceptionUpload -noShaders -l:French"},
        // The fraction of a 16.16 rate is dropped.
        {FullScreenSettings(1280, 800, 0x004B8000), kInterfaceLanguageJapanese,
         " -f -r1280x800 -maxHz:75 -noExceptionUpload -noShaders -l:Japanese"},
        {GameDisplay::WindowedDefaults(), 99, " -w -r800x600 -maxHz:0 -noExceptionUpload -noShaders -l:English"},
        {GameDisplay::WindowedDefaults(), kInterfaceLanguageSpanish,
         " -w -r800x600 -maxHz:0 -noExceptionUpload -noShaders -l:Spanish"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildShellSwitches(c.settings, c.language), c.expected);
}

TEST(ShellCommandLine, GameGetsTheTailAndTheWholeLineStartsWithTheQuotedBundle)
{
    const std::string switches = BuildShellSwitches(GameDisplay::WindowedDefaults(), kInterfaceLanguageEnglish);
    const struct {
        std::vector<const char*> argv;
        const char* pointer;
        const char* buffer;
    } cases[] = {
        // The desktop's process number never reaches the game.
        {{"quillmoor", "a", "-psn_0_12345", "b"},
         " a b  -w -r800x600 -maxHz:0 -noExceptionUpload -noShaders -l:English",
         "\"/opt/G/data\"  a b  -w -r800x600 -maxHz:0 -noExceptionUpload -noShaders -l:English"},
        {{"quillmoor"},
         "  -w -r800x600 -maxHz:0 -noExceptionUpload -noShaders -l:English",
         "\"/opt/G/data\"   -w -r800x600 -maxHz:0 -noExceptionUpload -noShaders -l:English"},
        // An argument with a blank stays one argument.
        {{"quillmoor", "x y", "-load:/a b/c"},
         " \"x y\" \"-load:/a b/c\"  -w -r800x600 -maxHz:0 -noExceptionUpload -noShaders -l:English",
         "\"/opt/G/data\"  \"x y\" \"-load:/a b/c\"  -w -r800x600 -maxHz:0 -noExceptionUpload -noShaders -l:English"},
    };
    for (const auto& c : cases) {
        const sShellCommandLine line =
            BuildShellCommandLine("/opt/G/data", static_cast<int>(c.argv.size()), c.argv.data(), switches);
        EXPECT_STREQ(line.Pointer(), c.pointer);
        EXPECT_EQ(line.buffer, c.buffer);
    }
}

TEST(ShellCommandLine, ArgumentsWithBlanksReachTheGameWhole)
{
    const std::vector<const char*> argv = {"quillmoor", "x y", "-load:/a b/c"};
    const sShellCommandLine line = BuildShellCommandLine(
        "/opt/My Games/data", static_cast<int>(argv.size()), argv.data(),
        BuildShellSwitches(GameDisplay::WindowedDefaults(), kInterfaceLanguageEnglish));
    const cJBAutoRefCount<cJBCmdLine> parsed(new cJBCmdLine(line.buffer.c_str()));
    ASSERT_GE(parsed->GetArgCount(), 3u);
    EXPECT_STREQ(parsed->GetArg(0), "/opt/My Games/data");
    EXPECT_STREQ(parsed->GetArg(1), "x y");
    cJBString value;
    ASSERT_TRUE(parsed->GetSwitchValue(cJBString("load"), value, true));
    EXPECT_STREQ(value.ToChar(), "/a b/c");
    EXPECT_TRUE(parsed->IsSwitchPresent(cJBString("noShaders")));
}

} // namespace
