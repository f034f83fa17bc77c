#include "YXFrame/Graphic/Font/YXFontClasses.h"

#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Graphic/Font/YXBufferFontRenderer.h"
#include "YXFrame/Graphic/Font/YXDrawFontRenderer.h"
#include "YXFrame/Graphic/Font/YXFont.h"
#include "YXFrame/Graphic/Font/YXFontSys.h"

namespace {

cIYXUnknown* NewFontSystem()
{
    return static_cast<cIYXFontSys*>(new cYXFontSys());
}

cIYXUnknown* NewFontObject()
{
    return static_cast<cIYXFont*>(new cYXFont());
}

cIYXUnknown* NewBufferFontRenderer()
{
    return static_cast<cIYXFontRenderer*>(new cYXBufferFontRenderer());
}

cIYXUnknown* NewDrawFontRenderer()
{
    return static_cast<cIYXFontRenderer*>(new cYXDrawFontRenderer());
}

} // namespace

bool YXBindFontClasses()
{
    cFontCOMDirector* const fonts = FontCOMDirector();
    const bool systemBound = fonts->BindCls(kCLSID_cYXFontSys, NewFontSystem);
    const bool fontBound = fonts->BindCls(kCLSID_cYXFont, NewFontObject);
    const bool rendererBound = fonts->BindCls(kCLSID_cYXBufferFontRenderer, NewBufferFontRenderer);
    const bool drawRendererBound = YXDrawCOMDirector()->BindCls(kCLSID_cYXDrawFontRenderer, NewDrawFontRenderer);
    return systemBound && fontBound && rendererBound && drawRendererBound;
}
