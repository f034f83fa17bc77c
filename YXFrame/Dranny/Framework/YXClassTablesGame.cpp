// The class tables of the game's own modules: the application, simulation,
// catalog metadata, persistence, web service, event system, path planner,
// person creation, common services, common UI, script language and video
// codec.
//
// The behaviour-language resources use their four-character resource type
// codes as class ids.

#include "YXFrame/Dranny/Framework/YXClassTables.h"

namespace {

const sYXClassTableEntry kcQVAppFWCOMDirectorEntries[] = {
    { 0xa3024279, "cJBLanguageManager", eYXFactoryKind::kPlain },
    { 0x04063236, "cYXMessageServer", eYXFactoryKind::kPlain },
    { 0xeb0abb55, "cJBFile", eYXFactoryKind::kPlain },
    { 0x0bea1c24, "cQVGameStateController", eYXFactoryKind::kPlain },
    { 0x136962d6, "cQVPlayerProfileManager", eYXFactoryKind::kPlain },
    { 0x51814215, "cQVGameTipService", eYXFactoryKind::kPlain },
    { 0x7181c501, "cQVTradeableRewardsService", eYXFactoryKind::kPlain },
    { 0xebfeec33, "cYXPropertySetFactory", eYXFactoryKind::kPlain },
};

const sYXClassTableEntry kcQVMirlCOMDirectorEntries[] = {
    { 0x1cb36828, "cQVTreeProperties", eYXFactoryKind::kPlain },
    { 0x4f626a4d, "cMarloObjectModule", eYXFactoryKind::kPlain },
    { 0x1b5a2044, "cQVTreeTableEntry", eYXFactoryKind::kPlain },
    { 0x5a69d325, "cMarloObjectTypeAttribute", eYXFactoryKind::kPlain },
    { 0xfb71a71a, "cQVMotives", eYXFactoryKind::kPlain },
    { 0x4f424a66, "cMarloObjectFunctionTable", eYXFactoryKind::kPlain },
    { 0xdb241995, "cMarloLanguage", eYXFactoryKind::kPlain },
    { 0x5452434e, "cQVTreeConstants", eYXFactoryKind::kPlain },
    { 0xdc130261, "cMarloObjectTestMirl", eYXFactoryKind::kPlain },
    { 0xfc5ecc3d, "cQVInteraction", eYXFactoryKind::kPlain },
    { 0xdacfb8d6, "cQVInteractionContainer", eYXFactoryKind::kPlain },
    { 0xcc6db270, "cQVRouteManager", eYXFactoryKind::kPlain },
    { 0x6fa08aab, "cQVAttractionManager", eYXFactoryKind::kPlain },
    { 0xed8fddab, "cQVEnvironmentScoreManager", eYXFactoryKind::kPlain },
    { 0xbc66baec, "cQVRoutingObjectAggregate", eYXFactoryKind::kPlain },
    { 0x1b269450, "cQVBehavior", eYXFactoryKind::kPlain },
    { 0x42484156, "cQVBehaviorTree", eYXFactoryKind::kPlain },
    { 0xeb54985f, "cQVBehaviorNode", eYXFactoryKind::kPlain },
    { 0x42434f4e, "cQVBehaviorConstants", eYXFactoryKind::kPlain },
    { 0x2db5c0f4, "cQVNeighborDataImportExportContext", eYXFactoryKind::kPlain },
    { 0x6db6f410, "cQVFamilyDataImportExportContext", eYXFactoryKind::kPlain },
    { 0x6e9c59cf, "cQVNeighborhoodDataImportExportContext", eYXFactoryKind::kPlain },
    { 0x104f6a6e, "cQVBusinessInfo", eYXFactoryKind::kPlain },
    { 0xf0985fc6, "cQVBusinessObject", eYXFactoryKind::kPlain },
    { 0x713e662c, "cQVMotiveCurveSet", eYXFactoryKind::kPlain },
    { 0xf1ccc548, "cQVShoppingCart", eYXFactoryKind::kPlain },
    { 0x31d1ad09, "cQVOCLShoppingCart", eYXFactoryKind::kPlain },
    { 0x4f424a44, "cQVPersistResourceT<cMarloObjectDefinition, 1329744452ul>", eYXFactoryKind::kWithInterface },
    { 0x54544142, "cQVTreeTable", eYXFactoryKind::kPlain },
    { 0xaba91de9, "cQVPersistResourceFactoryTreeTable", eYXFactoryKind::kPlain },
    { 0x53494d49, "cQVSimulator", eYXFactoryKind::kPlain },
    { 0x2d7ee26b, "cQVWantSimulator", eYXFactoryKind::kPlain },
    { 0x2ce4569d, "cQVMemorySimulator", eYXFactoryKind::kPlain },
    { 0x7a3ce443, "cQVExpenseReport", eYXFactoryKind::kPlain },
    { 0x484f5553, "cQVLot", eYXFactoryKind::kPlain },
    { 0x46414d49, "cQVFamily", eYXFactoryKind::kPlain },
    { 0x46414d68, "cQVFamilyHistory", eYXFactoryKind::kPlain },
    { 0x4e474248, "cQVNeighborhood", eYXFactoryKind::kPlain },
    { 0xf05f6b60, "cQVNeighborhoodGroupData", eYXFactoryKind::kPlain },
    { 0xcd9e27e2, "cQVNewNeighborhoodSpecification", eYXFactoryKind::kPlain },
    { 0xcc8a6a69, "cQVNeighborhoodManager", eYXFactoryKind::kPlain },
    { 0xac8a7a2e, "cQVNeighborhoodInfo", eYXFactoryKind::kPlain },
    { 0xabd0dc63, "cQVNHoodOccupantManager", eYXFactoryKind::kPlain },
    { 0xabcb5da4, "cQVNHoodTerrain", eYXFactoryKind::kPlain },
    { 0x2c1e46ae, "cQVFamilyManager", eYXFactoryKind::kPlain },
    { 0xaace2efb, "cQVNeighbor", eYXFactoryKind::kPlain },
    { 0xcc2a6a34, "cQVNeighborManager", eYXFactoryKind::kPlain },
    { 0x0c06b721, "cQVLotCatalog", eYXFactoryKind::kPlain },
    { 0x6c589723, "cQVBaseLotInfo", eYXFactoryKind::kPlain },
    { 0x0bf999e7, "cQVLotInfo", eYXFactoryKind::kPlain },
    { 0x5b7ebdb1, "cQVMissingObject", eYXFactoryKind::kPlain },
    { 0x9b7ef292, "cQVObjectTypeList", eYXFactoryKind::kPlain },
    { 0x9b14358f, "cQVObjectFolder", eYXFactoryKind::kPlain },
    { 0x54415454, "cQVObjectTypeAttributeManager", eYXFactoryKind::kPlain },
    { 0x5b12bf90, "cQVObjectSelector", eYXFactoryKind::kPlain },
    { 0xfba4da53, "cQVObjectSlot", eYXFactoryKind::kPlain },
    { 0xfba4da54, "cQVRoutingSlot", eYXFactoryKind::kPlain },
    { 0xfba4da56, "cQVSlotDescriptor", eYXFactoryKind::kPlain },
    { 0xfba4da58, "cQVTargetSlot", eYXFactoryKind::kPlain },
    { 0xfba4da52, "cQVSlotLoader", eYXFactoryKind::kPlain },
    { 0xfba4da59, "cQVParticleEffectDescriptor", eYXFactoryKind::kPlain },
    { 0x01043951, "cQVObjectProbe", eYXFactoryKind::kPlain },
    { 0x01043952, "cQVMirlLoopProbe", eYXFactoryKind::kPlain },
    { 0x7b6faf7f, "cQVFloatConstants", eYXFactoryKind::kPlain },
    { 0x9bfae65d, "cQVRoute", eYXFactoryKind::kPlain },
    { 0x0aba73af, "cQVInventory", eYXFactoryKind::kPlain },
    { 0x4aba86f3, "cQVInventoryToken", eYXFactoryKind::kPlain },
    { 0x2f7f3357, "cQVSimulatorLuaScriptParser", eYXFactoryKind::kPlain },
    { 0xb1a28c47, "cQVArchiver", eYXFactoryKind::kPlain },
    { 0x71a37d3c, "cQVArchiveDesc", eYXFactoryKind::kPlain },
    { 0x2c310f46, "cQVNeighborGeneticDataTable", eYXFactoryKind::kPlain },
    { 0xcc3113e4, "cQVPersistResourceFactoryNeighborGeneticDataTable", eYXFactoryKind::kPlain },
    { 0x8c870743, "cQVFamilyRelationshipArray", eYXFactoryKind::kPlain },
    { 0x8c870733, "cQVFamilyRelationship", eYXFactoryKind::kPlain },
    { 0xac870757, "cQVPersistResourceFactoryFamilyRelationshipArray", eYXFactoryKind::kPlain },
    { 0xb21be28b, "cQVWeatherInfo", eYXFactoryKind::kPlain },
    { 0xac4761c4, "nQVGenetics::cQVGeneticsManager", eYXFactoryKind::kPlain },
    { 0x2c7aad3f, "nQVGenetics::cQVMirlDNA", eYXFactoryKind::kPlain },
    { 0x2cf22aa2, "nQVLumoCore::cQVLumoSystem", eYXFactoryKind::kPlain },
    { 0x50aa5f56, "nQVBusiness::cExpenseReport", eYXFactoryKind::kPlain },
};

const sYXClassTableEntry knQVMetaData_cCOMDirectorEntries[] = {
    { 0xaa565060, "cQVCatalog", eYXFactoryKind::kPlain },
    { 0x2ac90e94, "cQVProductPattern", eYXFactoryKind::kPlain },
};

const sYXClassTableEntry kcQVPersistCOMDirectorEntries[] = {
    { 0xdb4cb0f9, "cQVStringSet", eYXFactoryKind::kPlain },
    { 0xdb4cb1e8, "cQVResourceFactoryStringSet", eYXFactoryKind::kPlain },
    { 0xdb5cb1ab, "cQVResourceFactoryString", eYXFactoryKind::kPlain },
    { 0xed45f777, "cQVResourceFactoryStringDescription", eYXFactoryKind::kPlain },
    { 0x5b561442, "cQVAnimTable", eYXFactoryKind::kPlain },
    { 0xfb7e1e6c, "cQVCatalogResource", eYXFactoryKind::kPlain },
    { 0x2b70a71b, "cQVPersistDBRecord", eYXFactoryKind::kPlain },
    { 0x0b54e37d, "cQVObjectFileRef", eYXFactoryKind::kPlain },
    { 0xac506764, "cQVPersistResKeyList", eYXFactoryKind::kPlain },
    { 0xaba91d51, "cQVResourceFactoryForIYXSerializable", eYXFactoryKind::kPlain },
    { 0x8ccf489d, "cQVPersistSpeculativeLoader", eYXFactoryKind::kPlain },
    { 0xedbf32a7, "cQVPersistGroupIDTranslation", eYXFactoryKind::kPlain },
    { 0x105231d4, "cQVPersistContext", eYXFactoryKind::kPlain },
    { 0x51509ded, "cQVPersistDBSegmentInfo", eYXFactoryKind::kPlain },
    { 0x9af5e881, "cQVPersistDBSegmentDirectoryFilesT<cQVPersistDBSegmentWithRollbackT<cYXDBSegmentDirectoryFiles> >", eYXFactoryKind::kWithInterface },
    { 0x9af5e892, "cQVPersistDBSegmentT<cQVPersistDBSegmentWithRollbackT<cYXDBSegmentPackedFile> >", eYXFactoryKind::kWithInterface },
};

const sYXClassTableEntry kcQVWebCOMDirectorEntries[] = {
    { 0x8bfc2f5c, "cQVWebService", eYXFactoryKind::kPlain },
};

const sYXClassTableEntry knYXEvent_cEventCOMDirectorEntries[] = {
    { 0x3b1e8967, "nYXEvent::cEventSystemService", eYXFactoryKind::kPlain },
    { 0xbc168268, "nYXEvent::cInputDeviceMap", eYXFactoryKind::kPlain },
    { 0xad6c43e8, "cYXEventReflector", eYXFactoryKind::kPlain },
};

const sYXClassTableEntry knPathPlanner_cPathPlanCOMDirectorEntries[] = {
    { 0xbcb354af, "nPathPlanner::cPathPlanner", eYXFactoryKind::kPlain },
    { 0xeb300672, "nPathPlanner::cPath", eYXFactoryKind::kPlain },
    { 0x4dacec74, "nPathPlanner::cPathObstacleInfo", eYXFactoryKind::kPlain },
};

const sYXClassTableEntry kcQVLumoCOMDirectorEntries[] = {
    { 0xeb7d6500, "nQVLumoCore::cQVLumoBodyPartSystem", eYXFactoryKind::kPlain },
    { 0x0bcf1b60, "nQVLumoCore::cQVSkinCatalog", eYXFactoryKind::kPlain },
    { 0x2c4f295b, "nQVLumoCore::cQVBinCatalog", eYXFactoryKind::kPlain },
    { 0x6c4f359d, "nQVLumoCore::cQVBinInfo", eYXFactoryKind::kPlain },
    { 0x0c560f39, "nQVLumoCore::cQVMirlFragment", eYXFactoryKind::kPlain },
    { 0xac598eac, "nQVLumoCore::cQVMirlOutfitData", eYXFactoryKind::kPlain },
    { 0xcccef852, "nQVLumoCore::cQVBodyPartData", eYXFactoryKind::kPlain },
    { 0x11db585b, "nQVLumoCore::cQVLumoLockedObjectData", eYXFactoryKind::kPlain },
    { 0x8c6965a7, "cQVMaterialCatalog", eYXFactoryKind::kPlain },
};

const sYXClassTableEntry kcQVCommonCOMDirectorEntries[] = {
    { 0x4af76d96, "cQVCommonSystem", eYXFactoryKind::kPlain },
    { 0x4c181525, "cQVCommonPoolWater", eYXFactoryKind::kPlain },
    { 0xe777f79d, "cQVWinCheatConsole", eYXFactoryKind::kPlain },
    { 0x2a490dda, "cQVCheatSystem", eYXFactoryKind::kPlain },
    { 0xed0e4590, "cQVRenderTargetTextureManager", eYXFactoryKind::kPlain },
    { 0x8af06940, "cQVCameraMouseController", eYXFactoryKind::kPlain },
    { 0xaafc73d2, "cQVCameraMayaController", eYXFactoryKind::kPlain },
    { 0x0af75334, "cQVCameraSmoothMirls1Controller", eYXFactoryKind::kPlain },
    { 0xcd374e0f, "cQVCameraAnimatedController", eYXFactoryKind::kPlain },
    { 0x6afa13be, "cQVCameraControllerManager", eYXFactoryKind::kPlain },
    { 0xcb12bac8, "cQVCameraParserState", eYXFactoryKind::kPlain },
    { 0x6aede879, "cQVTextureRecipeImageData", eYXFactoryKind::kPlain },
    { 0x2ba6a6fc, "nQVCommon::cCustomStatisticsTraversal", eYXFactoryKind::kPlain },
    { 0xabb263da, "cQVEffectsExtension", eYXFactoryKind::kPlain },
    { 0x77aa34e6, "cYXWinProcMgr", eYXFactoryKind::kPlain },
    { 0x4c8cc5b8, "cQVPatternCatalog", eYXFactoryKind::kPlain },
    { 0xcdb467b8, "cQVContentRegistry", eYXFactoryKind::kPlain },
    { 0xad50ac22, "cQVArchiveWriter", eYXFactoryKind::kPlain },
    { 0x2d524d58, "cQVArchiveReader", eYXFactoryKind::kPlain },
    { 0x0a1d8285, "cQVConfigurationManager", eYXFactoryKind::kPlain },
    { 0x2d1a2550, "cQVConfigurationChangeManager", eYXFactoryKind::kPlain },
    { 0x4db5c310, "cQVDataImporterExporter", eYXFactoryKind::kPlain },
    { 0xcdcbe0e3, "cQVSaveGameInfo", eYXFactoryKind::kPlain },
    { 0x3053cf74, "cQVDataTables", eYXFactoryKind::kPlain },
    { 0xf074e038, "cQVStringPool", eYXFactoryKind::kPlain },
};

const sYXClassTableEntry kcQVUICommonCOMDirectorEntries[] = {
    { 0x4cbc9fc0, "cQVAssetTeleporterBox", eYXFactoryKind::kPlain },
};

const sYXClassTableEntry kcYXLua5COMDirectorEntries[] = {
    { 0x4b2811aa, "cYXLua5", eYXFactoryKind::kWithInterface },
    { 0x2b2810f7, "cYXLua5Thread", eYXFactoryKind::kWithInterface },
    { 0x2bd13fb4, "cYXLua5CommandGenerator", eYXFactoryKind::kWithInterface },
};

const sYXClassTableEntry kcYXWexelCOMDirectorEntries[] = {
    { 0x8c361fd8, "cYXWexelPlayer", eYXFactoryKind::kPlain },
    { 0x8c466cf9, "cYXWexelPlayerWin", eYXFactoryKind::kPlain },
    { 0x4c574d00, "cYXVideoDecoderDshow", eYXFactoryKind::kPlain },
    { 0x6c574f25, "cYXVideoDecoderDshowWin", eYXFactoryKind::kPlain },
};

} // namespace

const sYXClassTable kClassTable_cQVAppFWCOMDirector = { "cQVAppFWCOMDirector", 0x64ef0af8, kcQVAppFWCOMDirectorEntries, sizeof(kcQVAppFWCOMDirectorEntries) / sizeof(kcQVAppFWCOMDirectorEntries[0]) };
const sYXClassTable kClassTable_cQVMirlCOMDirector = { "cQVMirlCOMDirector", 0xeb4d03f0, kcQVMirlCOMDirectorEntries, sizeof(kcQVMirlCOMDirectorEntries) / sizeof(kcQVMirlCOMDirectorEntries[0]) };
const sYXClassTable kClassTable_nQVMetaData_cCOMDirector = { "nQVMetaData::cCOMDirector", 0x0a5a5504, knQVMetaData_cCOMDirectorEntries, sizeof(knQVMetaData_cCOMDirectorEntries) / sizeof(knQVMetaData_cCOMDirectorEntries[0]) };
const sYXClassTable kClassTable_cQVPersistCOMDirector = { "cQVPersistCOMDirector", 0xa4fbe888, kcQVPersistCOMDirectorEntries, sizeof(kcQVPersistCOMDirectorEntries) / sizeof(kcQVPersistCOMDirectorEntries[0]) };
const sYXClassTable kClassTable_cQVWebCOMDirector = { "cQVWebCOMDirector", 0x0c59fa79, kcQVWebCOMDirectorEntries, sizeof(kcQVWebCOMDirectorEntries) / sizeof(kcQVWebCOMDirectorEntries[0]) };
const sYXClassTable kClassTable_nYXEvent_cEventCOMDirector = { "nYXEvent::cEventCOMDirector", 0x3b1e8612, knYXEvent_cEventCOMDirectorEntries, sizeof(knYXEvent_cEventCOMDirectorEntries) / sizeof(knYXEvent_cEventCOMDirectorEntries[0]) };
const sYXClassTable kClassTable_nPathPlanner_cPathPlanCOMDirector = { "nPathPlanner::cPathPlanCOMDirector", 0xc93ef224, knPathPlanner_cPathPlanCOMDirectorEntries, sizeof(knPathPlanner_cPathPlanCOMDirectorEntries) / sizeof(knPathPlanner_cPathPlanCOMDirectorEntries[0]) };
const sYXClassTable kClassTable_cQVLumoCOMDirector = { "cQVLumoCOMDirector", 0xabe2fc1d, kcQVLumoCOMDirectorEntries, sizeof(kcQVLumoCOMDirectorEntries) / sizeof(kcQVLumoCOMDirectorEntries[0]) };
const sYXClassTable kClassTable_cQVCommonCOMDirector = { "cQVCommonCOMDirector", 0xc93ef224, kcQVCommonCOMDirectorEntries, sizeof(kcQVCommonCOMDirectorEntries) / sizeof(kcQVCommonCOMDirectorEntries[0]) };
const sYXClassTable kClassTable_cQVUICommonCOMDirector = { "cQVUICommonCOMDirector", 0xcde2eefc, kcQVUICommonCOMDirectorEntries, sizeof(kcQVUICommonCOMDirectorEntries) / sizeof(kcQVUICommonCOMDirectorEntries[0]) };
const sYXClassTable kClassTable_cYXLua5COMDirector = { "cYXLua5COMDirector", 0xab27e940, kcYXLua5COMDirectorEntries, sizeof(kcYXLua5COMDirectorEntries) / sizeof(kcYXLua5COMDirectorEntries[0]) };
const sYXClassTable kClassTable_cYXWexelCOMDirector = { "cYXWexelCOMDirector", 0xcc361e28, kcYXWexelCOMDirectorEntries, sizeof(kcYXWexelCOMDirectorEntries) / sizeof(kcYXWexelCOMDirectorEntries[0]) };
