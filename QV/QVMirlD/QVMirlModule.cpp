#include "QV/QVMirlD/QVMirlModule.h"

#include "QV/QVMirlD/QVInventory.h"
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

cIYXUnknown* NewInventory()
{
    return static_cast<cIQVInventory*>(new cQVInventory());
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
    director->BindCls(kCLSID_cQVInventory, NewInventory);
}
