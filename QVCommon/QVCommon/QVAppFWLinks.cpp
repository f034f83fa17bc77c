#include "QVCommon/QVCommon/QVAppFWLinks.h"

#include "QVCommon/QVCommon/QVAppFWInternal.h"
#include "YXFrame/Dranny/Base/JBCommandLine.h"

sQVAppFWLinks& QVAppFWLinks()
{
    static sQVAppFWLinks links;
    return links;
}

bool QVIsSwitchPresent(const char* name)
{
    cIYXFrameWork* const frameWork = YXFrameWork();
    const cIYXCmdLine* const commandLine = frameWork ? frameWork->CommandLine() : nullptr;
    return commandLine && commandLine->IsSwitchPresent(cJBString(name));
}

bool QVGetSwitchValue(const char* name, cJBString& out)
{
    cIYXFrameWork* const frameWork = YXFrameWork();
    const cIYXCmdLine* const commandLine = frameWork ? frameWork->CommandLine() : nullptr;
    return commandLine && commandLine->GetSwitchValue(cJBString(name), out, true);
}
