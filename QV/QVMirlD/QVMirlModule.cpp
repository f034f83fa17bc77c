#include "QV/QVMirlD/QVMirlModule.h"

#include "QV/QVMirlD/QVDataExchangeContexts.h"
#include "QV/QVMirlD/QVFamily.h"
#include "QV/QVMirlD/QVFamilyHistory.h"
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

cIYXUnknown* NewFamily()
{
    return static_cast<cIQVFamily*>(new cQVFamily());
}

cIYXUnknown* NewFamilyHistory()
{
    return static_cast<cIQVFamilyHistory*>(new cQVFamilyHistory());
}

cIYXUnknown* NewFamilyExchangeContext()
{
    return static_cast<cIQVFamilyDataImportExportContext*>(new cQVFamilyDataImportExportContext());
}

cIYXUnknown* NewNeighborExchangeContext()
{
    return static_cast<cIQVNeighborDataImportExportContext*>(new cQVNeighborDataImportExportContext());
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
    director->BindCls(kCLSID_cQVFamily, NewFamily);
    director->BindCls(kCLSID_cQVFamilyHistory, NewFamilyHistory);
    director->BindCls(kCLSID_cQVFamilyDataImportExportContext, NewFamilyExchangeContext);
    director->BindCls(kCLSID_cQVNeighborDataImportExportContext, NewNeighborExchangeContext);
}
