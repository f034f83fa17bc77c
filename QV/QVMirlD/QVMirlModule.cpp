#include "QV/QVMirlD/QVGameStatePlaceLinks.h"
#include "QV/QVMirlD/QVMirlModule.h"

#include "QV/QVMirlD/QVDataExchangeContexts.h"
#include "QV/QVMirlD/QVExpenseReport.h"
#include "QV/QVMirlD/QVFamily.h"
#include "QV/QVMirlD/QVFamilyHistory.h"
#include "QV/QVMirlD/QVFamilyManager.h"

#include "QV/QVMirlD/QVBehavior.h"
#include "QV/QVMirlD/QVBehaviorConstants.h"
#include "QV/QVMirlD/QVBehaviorTree.h"
#include "QV/QVMirlD/QVInteraction.h"
#include "QV/QVMirlD/QVInventory.h"
#include "QV/QVMirlD/QVInventoryToken.h"
#include "QV/QVMirlD/QVMarloLanguage.h"
#include "QV/QVMirlD/QVNeighbor.h"
#include "QV/QVMirlD/QVNeighborManager.h"
#include "QV/QVMirlD/QVLotInfo.h"
#include "QV/QVMirlD/QVNeighborhood.h"
#include "QV/QVMirlD/QVNeighborhoodInfo.h"
#include "QV/QVMirlD/QVWeatherInfo.h"
#include "QV/QVMirlD/QVTreeProperties.h"
#include "QV/QVMirlD/QVMissingObject.h"
#include "QV/QVMirlD/QVObjectDefinition.h"
#include "QV/QVMirlD/QVObjectFunctionTable.h"
#include "QV/QVMirlD/QVObjectSelector.h"
#include "QV/QVMirlD/QVObjectTypeList.h"
#include "QV/QVMirlD/QVObjectFolder.h"
#include "QV/QVMirlD/QVObjectModule.h"
#include "QV/QVMirlD/QVObjectTypeAttributes.h"
#include "QV/QVMirlD/QVTreeTable.h"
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

cIYXUnknown* NewBehaviorTree()
{
    return static_cast<cIQVBehaviorTree*>(new cQVBehaviorTree());
}

cIYXUnknown* NewBehaviorNode()
{
    return static_cast<cIQVBehaviorNode*>(new cQVBehaviorNode());
}

cIYXUnknown* NewBehaviorConstants()
{
    return static_cast<cIQVBehaviorConstants*>(new cQVBehaviorConstants());
}

cIYXUnknown* NewTreeConstants()
{
    return static_cast<cIQVTreeConstants*>(new cQVTreeConstants());
}

// Made unbound: Init with no file and id 0.
cIYXUnknown* NewTreeProperties()
{
    cQVTreeProperties* const properties = new cQVTreeProperties();
    properties->Init(nullptr, 0);
    return static_cast<cIQVTreeProperties*>(properties);
}

cIYXUnknown* NewNeighborManager()
{
    return static_cast<cIQVNeighborManager*>(new cQVNeighborManager());
}

cIYXUnknown* NewFamilyManager()
{
    return static_cast<cIQVFamilyManager*>(new cQVFamilyManager());
}

bool NewObjectDefinitionResource(uint32_t iid, void** out)
{
    const cJBAutoRefCount<tQVObjectDefinitionResource> definition(new tQVObjectDefinitionResource());
    return definition->QueryInterface(iid, out);
}

cIYXUnknown* NewObjectFunctionTable()
{
    return static_cast<cIMarloObjectFunctionTable*>(new cMarloObjectFunctionTable());
}

cIYXUnknown* NewObjectTypeAttribute()
{
    return static_cast<cIMarloObjectTypeAttribute*>(new cMarloObjectTypeAttribute());
}

cIYXUnknown* NewObjectTypeAttributeManager()
{
    return static_cast<cIQVObjectTypeAttributeManager*>(new cQVObjectTypeAttributeManager());
}

cIYXUnknown* NewTreeTableEntry()
{
    return static_cast<cIQVTreeTableEntry*>(new cQVTreeTableEntry());
}

cIYXUnknown* NewTreeTable()
{
    return static_cast<cIQVTreeTable*>(new cQVTreeTable());
}

cIYXUnknown* NewTreeTableFactory()
{
    return static_cast<cIYXPersistResourceFactory*>(new cQVPersistResourceFactoryTreeTable());
}

cIYXUnknown* NewBehaviorFinder()
{
    return static_cast<cIQVBehavior*>(new cQVBehavior());
}

cIYXUnknown* NewDescriber()
{
    return static_cast<cIMarloLanguage*>(new cMarloLanguage());
}

cIYXUnknown* NewInteraction()
{
    return static_cast<cIQVInteraction*>(new cQVInteraction());
}

cIYXUnknown* NewObjectSelector()
{
    return static_cast<cIQVObjectSelector*>(new cQVObjectSelector());
}

cIYXUnknown* NewObjectFolder()
{
    return static_cast<cIQVObjectFolder*>(new cQVObjectFolder());
}

cIYXUnknown* NewObjectModule()
{
    return static_cast<cIMarloObjectModule*>(new cMarloObjectModule());
}

cIYXUnknown* NewObjectTypeList()
{
    return static_cast<cIQVObjectTypeList*>(new cQVObjectTypeList());
}

cIYXUnknown* NewInteractionContainer()
{
    return static_cast<cIQVInteractionContainer*>(new cQVInteractionContainer());
}

cIYXUnknown* NewMissingObject()
{
    return static_cast<cIQVMissingObject*>(new cQVMissingObject());
}

cIYXUnknown* NewWeatherInfo()
{
    return static_cast<cIQVWeatherInfo*>(new cQVWeatherInfo());
}

cIYXUnknown* NewNeighborhoodInfo()
{
    return static_cast<cIQVNeighborhoodInfo*>(new cQVNeighborhoodInfo());
}

cIYXUnknown* NewBaseLotInfo()
{
    return static_cast<cIQVBaseLotInfo*>(new cQVBaseLotInfo());
}

cIYXUnknown* NewLotInfo()
{
    return static_cast<cIQVLotInfo*>(new cQVLotInfo());
}

cIYXUnknown* NewExpenseReport()
{
    return static_cast<cIQVExpenseReport*>(new cQVExpenseReport());
}

cIYXUnknown* NewNeighborhood()
{
    return static_cast<cIQVNeighborhood*>(new cQVNeighborhood());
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
    director->BindCls(kCLSID_cQVBehaviorTree, NewBehaviorTree);
    director->BindCls(kCLSID_cQVBehaviorNode, NewBehaviorNode);
    director->BindCls(kCLSID_cQVBehaviorConstants, NewBehaviorConstants);
    director->BindCls(kCLSID_cQVTreeConstants, NewTreeConstants);
    director->BindCls(kCLSID_cQVTreeProperties, NewTreeProperties);
    director->BindCls(kCLSID_cQVNeighborManager, NewNeighborManager);
    director->BindCls(kCLSID_cQVFamilyManager, NewFamilyManager);
    director->BindCls(kCLSID_cQVExpenseReport, NewExpenseReport);
    director->BindClsWithInterface(kCLSID_cQVObjectDefinitionResource, NewObjectDefinitionResource);
    director->BindCls(kCLSID_cMarloObjectFunctionTable, NewObjectFunctionTable);
    director->BindCls(kCLSID_cMarloObjectTypeAttribute, NewObjectTypeAttribute);
    director->BindCls(kCLSID_cQVObjectTypeAttributeManager, NewObjectTypeAttributeManager);
    director->BindCls(kCLSID_cQVMissingObject, NewMissingObject);
    director->BindCls(kCLSID_cQVTreeTableEntry, NewTreeTableEntry);
    director->BindCls(kCLSID_cQVTreeTable, NewTreeTable);
    director->BindCls(kCLSID_cQVPersistResourceFactoryTreeTable, NewTreeTableFactory);
    director->BindCls(kCLSID_cQVBehavior, NewBehaviorFinder);
    director->BindCls(kCLSID_cMarloLanguage, NewDescriber);
    director->BindCls(kCLSID_cQVInteraction, NewInteraction);
    director->BindCls(kCLSID_cQVInteractionContainer, NewInteractionContainer);
    director->BindCls(kCLSID_cQVWeatherInfo, NewWeatherInfo);
    director->BindCls(kCLSID_cQVNeighborhoodInfo, NewNeighborhoodInfo);
    director->BindCls(kCLSID_cQVBaseLotInfo, NewBaseLotInfo);
    director->BindCls(kCLSID_cQVLotInfo, NewLotInfo);
    director->BindCls(kCLSID_cQVNeighborhood, NewNeighborhood);
    director->BindCls(kCLSID_cQVObjectSelector, NewObjectSelector);
    director->BindCls(kCLSID_cQVObjectTypeList, NewObjectTypeList);
    director->BindCls(kCLSID_cQVObjectFolder, NewObjectFolder);
    director->BindCls(kCLSID_cMarloObjectModule, NewObjectModule);
    QVMirlInstallGameStatePlaceLinks();
}
