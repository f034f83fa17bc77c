#include "YXFrame/Graphic/YXGraphic4/YXDisplayMonitorW32.h"

#include "mac/include/Win32UIMisc.h"

#include <cstring>

namespace nYXGraphic4 {

cIYXUnknown* cDisplayMonitorW32::Create()
{
    return static_cast<cIDisplayMonitorW32*>(new cDisplayMonitorW32());
}

void cDisplayMonitorW32::Init(HMONITOR monitor)
{
    mMonitor = monitor;
    mName = "UNKNOWN";
    mRect = RECT{0, 0, 800, 600};
    mPixelAspect = 0.0f;
    if (!monitor) {
        return;
    }
    MONITORINFOEXA info{};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoA(monitor, reinterpret_cast<LPMONITORINFO>(&info))) {
        mName.assign(info.szDevice, strnlen(info.szDevice, sizeof(info.szDevice)));
        mRect = info.rcMonitor;
    }
}

} // namespace nYXGraphic4
