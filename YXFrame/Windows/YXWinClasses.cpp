#include "YXFrame/Windows/YXWinClasses.h"

#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Windows/YXWin.h"

namespace {

cIYXUnknown* CreatePlainWin()
{
    return static_cast<cIYXWin*>(new cYXWin());
}

} // namespace

bool YXBindWinClasses()
{
    return YXWinCOMDirector()->BindCls(kCLSID_cYXWin, CreatePlainWin);
}
