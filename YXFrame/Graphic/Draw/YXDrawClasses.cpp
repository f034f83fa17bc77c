#include "YXFrame/Graphic/Draw/YXDrawClasses.h"

#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Graphic/Draw/YXBuffer.h"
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

} // namespace

bool YXBindDrawClasses()
{
    cYXDrawCOMDirector* const director = YXDrawCOMDirector();
    const bool bufferBound = director->BindCls(kCLSID_cYXBuffer, CreateBuffer);
    const bool transientBound = director->BindCls(kCLSID_cYXTransientBuffer, CreateTransientBuffer);
    return bufferBound && transientBound;
}
