// The game's ini file with context sections, and the command-line
// additions it names.

#include "QVCommon/QVCommon/QVIniFile.h"

#include "QVCommon/QVCommon/QVAppFW.h"
#include "QVCommon/QVCommon/tests/QVCommonTestSupport.h"
#include "YXFrame/Dranny/Base/JBCommandLine.h"
#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nQVCommonTest;
using nFrameworkTest::cChildResult;
using nFrameworkTest::RunInChild;
using nFrameworkTest::Trace;

namespace {

constexpr uint32_t kDirProductData = 0x4bcfce5e;

void TraceEntry(const cJBString& key, const cJBString& value, void*)
{
    Trace(std::string("entry ") + key.ToChar() + "=" + value.ToChar());
}

} // namespace

TEST(ContextIniFile, ContextSectionsComeFirstInOrderAndOnlyTheyFillInTheDataFolder)
{
    const std::string base = MakeInstall("base");
    const std::string ini = nQmTest::MakeTempFolder("ini") + "/Mirls2.ini";
    WriteFile(ini,
              "[Directories]\nx = plain\ny = plain\nz = plain z\nw = plain %GameDataDir%\n"
              "[B-Directories]\nx = b\ny = b %GameDataDir%Res\n"
              "[A-Directories]\nx = a\n");
    const cChildResult result = RunInChild([&] {
        cFrameworkScope scope({"-ep0dir:" + base, "-iniContext:A;B"});
        const cJBAutoRefCount<cQVAppFW> application(NewApp());
        scope.FrameWork().SetApplication(application);
        application->RegisterDirectoryTable();
        const std::string data = Folder(*application, kDirProductData, 1);

        cQVIniFile file{cJBString(ini.c_str())};
        for (const char* key : {"x", "y", "z", "w", "missing"}) {
            cJBString value;
            const bool found = file.GetValue(cJBString("Directories"), cJBString(key), value);
            std::string text = value.ToChar();
            if (!data.empty() && text.find(data) != std::string::npos) {
                text.replace(text.find(data), data.size(), "<data>/");
            }
            Trace(std::string(key) + (found ? " " + text : " not found"));
        }
        Trace(file.HasSection(cJBString("Directories")) ? "has directories" : "no directories");
        file.EnumSection(cJBString("Directories"), TraceEntry, nullptr);

        cQVIniFile first(cJBString(ini.c_str()), "B");
        Trace(std::string("contexts ") + std::to_string(first.GetContexts().size()) + " first " +
              first.GetContexts()[0].ToChar());
        return 0;
    });
    EXPECT_EQ((std::vector<std::string>{"x a", "y b <data>/Res", "z plain z", "w plain %GameDataDir%",
                                        "missing not found", "has directories", "entry x=a",
                                        "contexts 3 first B"}),
              result.trace);
}

TEST(ContextIniFile, AppendAddsOnlyTheNonEmptyTokensAtTheEndOfTheCommandLine)
{
    const cChildResult result = RunInChild([&] {
        cFrameworkScope scope({"-first"});
        const cJBAutoRefCount<cQVAppFW> application(NewApp());
        scope.FrameWork().SetApplication(application);
        application->RegisterDirectoryTable();
        cJBString path;
        if (!QVGetDirectory(kQVDirGameIni, path)) {
            return 1;
        }
        cIYXCmdLine& commandLine = *scope.FrameWork().CommandLine();
        const uint32_t before = commandLine.GetArgCount();
        QVAppendCommandLineFromIni(commandLine);
        Trace("without the file " + std::to_string(commandLine.GetArgCount() - before));
        WriteFile(path.ToChar(), "[CommandLine]\nAppend =   -w   -nosound  -l:3 \n");
        QVAppendCommandLineFromIni(commandLine);
        for (uint32_t i = before; i < commandLine.GetArgCount(); ++i) {
            Trace(std::string("arg ") + commandLine.GetArg(static_cast<int32_t>(i)));
        }
        return 0;
    });
    EXPECT_EQ((std::vector<std::string>{"without the file 0", "arg -w", "arg -nosound", "arg -l:3"}), result.trace);
}
