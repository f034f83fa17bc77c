#include "QV/catalog/QVCatalogClasses.h"

#include "QV/catalog/QVProductPattern.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"

namespace {

cIYXUnknown* NewProductPattern()
{
    return static_cast<cIYXUnknown*>(static_cast<cIQVProduct*>(new cQVProductPattern()));
}

} // namespace

bool BindCatalogClasses()
{
    return nQVMetaData::GetCOMDirector()->BindCls(kCLSID_cQVProductPattern, NewProductPattern);
}
