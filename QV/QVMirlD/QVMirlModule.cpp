#include "QV/QVMirlD/QVMirlModule.h"

#include "QV/QVMirlD/QVInventoryToken.h"
#include "QV/QVMirlD/QVNeighbor.h"
#include "QV/QVMirlD/QVPersonServices.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"

namespace {

cIYXUnknown* NewNeighbor()
{
    return static_cast<cIQVNeighbor*>(new cQVNeighbor());
}

cIYXUnknown* NewInventoryToken()
{
    return static_cast<cIQVInventoryToken*>(new cQVInventoryToken());
}

} // namespace

sQVPersonLinks& QVPersonLinks()
{
    static sQVPersonLinks links;
    return links;
}

void QVMirlInstallModule()
{
    cQVMirlCOMDirector* const director = QVMirlCOMDirector();
    director->BindCls(kCLSID_cQVNeighbor, NewNeighbor);
    director->BindCls(kCLSID_cQVInventoryToken, NewInventoryToken);
}
