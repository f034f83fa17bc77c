#include "YXFrame/Graphic/Draw/YXDrawClasses.h"

#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Graphic/Draw/YXBuffer.h"
#include "YXFrame/Graphic/Draw/YXDrawContext.h"
#include "YXFrame/Graphic/Draw/YXDrawContextAsBuffer.h"
#include "YXFrame/Graphic/Draw/YXDrawSystem.h"
#include "YXFrame/Graphic/Draw/YXTransientBuffer.h"

namespace {

cIYXUnknown* CreateBuffer()
{
    return static_cast<cIYXBuffer*>(new cYXBuffer());
}

cIYXUnknown* CreateTransientBuffer()
{
    return static_cast<cIYXTransientBuffer*>(new cYXTransientBuffer());
}

cIYXUnknown* CreateDrawContext()
{
    return static_cast<cIYXDrawContext*>(new cYXDrawContext());
}

cIYXUnknown* CreateDrawSystem()
{
    return static_cast<cIYXDrawSystem*>(new cYXDrawSystem());
}

cIYXUnknown* CreateDrawContextAsBuffer()
{
    return static_cast<cIYXDrawContextAsBuffer*>(new cYXDrawContextAsBuffer());
}

} // namespace

bool YXBindDrawClasses()
{
    cYXDrawCOMDirector* const director = YXDrawCOMDirector();
    const bool bufferBound = director->BindCls(kCLSID_cYXBuffer, CreateBuffer);
    const bool transientBound = director->BindCls(kCLSID_cYXTransientBuffer, CreateTransientBuffer);
    const bool contextBound = director->BindCls(kCLSID_cYXDrawContext, CreateDrawContext);
    const bool systemBound = director->BindCls(kCLSID_cYXDrawSystem, CreateDrawSystem);
    const bool asBufferBound = director->BindCls(kCLSID_cYXDrawContextAsBuffer, CreateDrawContextAsBuffer);
    return bufferBound && transientBound && contextBound && systemBound && asBufferBound;
}
