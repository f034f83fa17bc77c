// The Windows entry point of the game.

#include "QVCommon/QVCommon/QVAppFW.h"

#include "YXFrame/Dranny/Base/JBCodePage.h"
#include "YXFrame/Dranny/Diagnostics/YXMemoryReport.h"
#include "YXFrame/Dranny/Messaging/YXQuorlFramework.h"
#include "mac/include/Win32System.h"

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    JBInstallTerminateHandler();

    // The shell's command line comes back as wide text, one 32-bit unit per
    // character.
    const WCHAR* const wide = GetCommandLineW();
    uint32_t length = 0;
    while (wide && wide[length] != 0) {
        ++length;
    }
    cJBString text;
    if (length != 0) {
        JBConvertFromBuffer(wide, length, 32, text);
    }
    const cJBAutoRefCount<cJBCmdLine> commandLine(new cJBCmdLine(text.ToChar()));

    if (!commandLine->IsSwitchPresent(cJBString("memoryReport"))) {
        if (cJBMemoryReport* const report = JBGetMemoryReport()) {
            report->Disable();
        }
    }

    // Both live until the process ends, which runs no static destructors.
    static cQuorlFramework frameWork;
    static cQVAppFW application(kServiceID_cQVAppFW, QVAppText(eQVAppText::kApplicationTitle), *commandLine);

    if (!application.GetExceptionHandler().IsEnabled()) {
        return YXFrameWorkMain(&frameWork, application.GetAppObject(), *commandLine);
    }
    // With crash reports on, an exception that leaves the run ends it
    // quietly: the report has been written on the way.
    try {
        YXFrameWorkMain(&frameWork, application.GetAppObject(), *commandLine);
    } catch (...) {
    }
    return YXExitCode();
}
