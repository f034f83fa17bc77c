#include "YXFrame/Windows/YXWinClasses.h"

#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Windows/YXWin.h"
#include "YXFrame/Windows/YXWinBMP.h"
#include "YXFrame/Windows/YXWinBtn.h"
#include "YXFrame/Windows/YXWinDebugDisplay.h"
#include "YXFrame/Windows/YXWinFlatRect.h"
#include "YXFrame/Windows/YXWinText.h"
#include "YXFrame/Windows/YXWinDragAndDrop.h"
#include "YXFrame/Windows/YXWinCtrlMgr.h"
#include "YXFrame/Windows/YXWinKeyAccelerator.h"
#include "YXFrame/Windows/YXWinMgrW32.h"
#include "YXFrame/Windows/YXWinProcMgr.h"

namespace {

cIYXUnknown* CreatePlainWin()
{
    return static_cast<cIYXWin*>(new cYXWin());
}

cIYXUnknown* CreateBitmapWin()
{
    return static_cast<cIYXWin*>(new cYXWinBMP());
}

cIYXUnknown* CreateButtonWin()
{
    return static_cast<cIYXWin*>(new cYXWinBtn());
}

cIYXUnknown* CreateTextWin()
{
    return static_cast<cIYXWin*>(new cYXWinText());
}

cIYXUnknown* CreateFlatRectWin()
{
    return static_cast<cIYXWin*>(new cYXWinFlatRect());
}

cIYXUnknown* CreateDebugDisplayWin()
{
    return static_cast<cIYXWin*>(new cYXWinDebugDisplay());
}

cIYXUnknown* CreateDragAndDropManager()
{
    return static_cast<cIYXWinDragAndDropManager*>(new cYXWinDragAndDropManager());
}

cIYXUnknown* CreateWinMgrW32()
{
    return static_cast<cIYXWinMgr*>(new cYXWinMgrW32());
}

cIYXUnknown* CreateWinCtrlMgr()
{
    return static_cast<cIYXWinCtrlMgr*>(new cYXWinCtrlMgr());
}

cIYXUnknown* CreateWinKeyAccelerator()
{
    return static_cast<cIYXWinKeyAccelerator*>(new cJBWinKeyAccelerator());
}

cIYXUnknown* CreateWinProcMgr()
{
    return static_cast<cIYXWinProcMgr*>(new cYXWinProcMgr());
}

} // namespace

bool YXBindWinClasses()
{
    cYXWinCOMDirector* const director = YXWinCOMDirector();
    const bool plainBound = director->BindCls(kCLSID_cYXWin, CreatePlainWin);
    const bool managerBound = YXWin32COMDirector()->BindCls(kCLSID_cYXWinMgrW32, CreateWinMgrW32);
    const bool controlsBound = director->BindCls(kCLSID_cYXWinCtrlMgr, CreateWinCtrlMgr);
    const bool acceleratorBound = director->BindCls(kCLSID_cJBWinKeyAccelerator, CreateWinKeyAccelerator);
    const bool proceduresBound = QVCommonCOMDirector()->BindCls(kCLSID_cYXWinProcMgr, CreateWinProcMgr);
    const bool bitmapBound = director->BindCls(kCLSID_cYXWinBMP, CreateBitmapWin);
    const bool dragBound = director->BindCls(kCLSID_cYXWinDragAndDropManager, CreateDragAndDropManager);
    const bool buttonBound = director->BindCls(kCLSID_cYXWinBtn, CreateButtonWin);
    const bool textBound = director->BindCls(kCLSID_cYXWinText, CreateTextWin);
    const bool flatBound = director->BindCls(kCLSID_cYXWinFlatRect, CreateFlatRectWin);
    const bool debugBound = director->BindCls(kCLSID_cYXWinDebugDisplay, CreateDebugDisplayWin);
    return plainBound && bitmapBound && dragBound && buttonBound && textBound && flatBound && debugBound && managerBound && controlsBound && acceleratorBound && proceduresBound;
}
