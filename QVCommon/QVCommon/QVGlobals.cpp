#include "QVCommon/QVCommon/QVGlobals.h"

#include "QVCommon/QVCommon/QVAppFWInternal.h"
#include "YXFrame/Dranny/PropertySets/YXPropertyManager.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"

namespace {

constexpr uint32_t kCLSID_cQVUIBridge = 0x1ab66100;
constexpr uint32_t kCLSID_cQVCatalog = 0xaa565060;
constexpr uint32_t kIID_cIQVCatalog = 0xdadba5f9;
constexpr uint32_t kCLSID_cQVGeneticsManager = 0xac4761c4;
constexpr uint32_t kIID_cIQVGeneticsManager = 0xac4761be;
constexpr uint32_t kCLSID_cQVConfigurationChangeManager = 0x2d1a2550;
constexpr uint32_t kCLSID_cQVGameStateController = 0x0bea1c24;
constexpr uint32_t kCLSID_cQVPlayerProfileManager = 0x136962d6;

const char kLastLoadedLot[] = "lastLoadedLot";
const char kTestingCheatsEnabled[] = "testingCheatsEnabled";

cJBAutoRefCount<cIYXPropertySetString> PropertyManager()
{
    return QVFindService<cIYXPropertySetString>(kServiceID_cYXPropertyManager, kIID_cIYXPropertySetString);
}

} // namespace

cQVGlobals::cQVGlobals() : cJBUnknownT(kServiceID_cQVGlobals, kServicePriority_cQVGlobals) {}

cQVGlobals::~cQVGlobals() = default;

// ---- Getters ------------------------------------------------------------------------------------

cIQVSimulator* cQVGlobals::GetSimulator()
{
    return mSimulator;
}

cIYXUnknown* cQVGlobals::GetWantSimulator()
{
    return mWantSimulator;
}

cIYXUnknown* cQVGlobals::GetMemorySimulator()
{
    return mMemorySimulator;
}

cIYXUnknown* cQVGlobals::GetNeighborhood()
{
    return mNeighborhood;
}

cIYXUnknown* cQVGlobals::GetNeighborhoodGroupData()
{
    return mNeighborhoodGroupData;
}

cIYXUnknown* cQVGlobals::GetNeighborhoodManager()
{
    return mNeighborhoodManager;
}

cIYXUnknown* cQVGlobals::GetFamilyManager()
{
    return mFamilyManager;
}

cIYXUnknown* cQVGlobals::GetNeighborManager()
{
    return mNeighborManager;
}

cIYXUnknown* cQVGlobals::GetNeighborhoodTerrain()
{
    return mNeighborhoodTerrain;
}

cIYXUnknown* cQVGlobals::GetOccupantManager()
{
    return mOccupantManager;
}

cIYXUnknown* cQVGlobals::GetLot()
{
    return mLot;
}

cIYXUnknown* cQVGlobals::GetLotCatalog()
{
    return mLotCatalog;
}

cIQVUIBridge* cQVGlobals::GetUIBridge()
{
    return mUIBridge;
}

cIYXUnknown* cQVGlobals::GetCatalog()
{
    return mCatalog;
}

cIYXUnknown* cQVGlobals::GetInventory()
{
    return mInventory;
}

cIYXUnknown* cQVGlobals::GetRouteManager()
{
    return mRouteManager;
}

cIYXUnknown* cQVGlobals::GetAttractionManager()
{
    return mAttractionManager;
}

cIYXUnknown* cQVGlobals::GetEnvironmentScoreManager()
{
    return mEnvironmentScoreManager;
}

cIYXUnknown* cQVGlobals::GetCameraPropertyTarget()
{
    return mCameraPropertyTarget;
}

cIQVConfigurationChangeManager* cQVGlobals::GetCameraControllerManager()
{
    return mCameraControllerManager;
}

cIQVGameStateController* cQVGlobals::GetGameStateController()
{
    return mGameStateController;
}

cIYXUnknown* cQVGlobals::GetObjectFolder()
{
    return mObjectFolder;
}

cIYXUnknown* cQVGlobals::GetAttributeTableRegistry()
{
    return mAttributeTableRegistry;
}

cIYXUnknown* cQVGlobals::GetObjectModule()
{
    return mObjectModule;
}

cIYXUnknown* cQVGlobals::GetGeneticsManager()
{
    return mGeneticsManager;
}

cIYXUnknown* cQVGlobals::GetGeneticDataTable()
{
    return mGeneticDataTable;
}

cIYXUnknown* cQVGlobals::GetFamilyRelationshipArray()
{
    return mFamilyRelationshipArray;
}

cIYXUnknown* cQVGlobals::GetCameraEffectsSupport()
{
    return mCameraEffectsSupport;
}

cIYXUnknown* cQVGlobals::GetCurrentWeather()
{
    return mCurrentWeather;
}

cIQVPlayerProfileManager* cQVGlobals::GetPlayerProfileManager()
{
    return mPlayerProfileManager;
}

bool cQVGlobals::IsPropertyFlagSet()
{
    if (!mPropertyManagerFetched) {
        mPropertyManager = PropertyManager();
        mPropertyManagerFetched = true;
    }
    return false;
}

int32_t cQVGlobals::GetIntegerValue()
{
    return mIntegerValue;
}

void cQVGlobals::SetLastLoadedLot(const char* name)
{
    if (const cJBAutoRefCount<cIYXPropertySetString> properties = PropertyManager()) {
        properties->SetProperty(ibasic_string(kLastLoadedLot), AnyString(name ? name : ""));
    }
}

const char* cQVGlobals::GetLastLoadedLot()
{
    const cJBAutoRefCount<cIYXPropertySetString> properties = PropertyManager();
    AnyString value;
    if (!properties || !properties->GetProperty(ibasic_string(kLastLoadedLot), value)) {
        return nullptr;
    }
    mLastLoadedLot = value.Text();
    return mLastLoadedLot.ToChar();
}

// ---- Setters ------------------------------------------------------------------------------------

void cQVGlobals::SetSimulator(cIQVSimulator* object)
{
    mSimulator = object;
}

void cQVGlobals::SetWantSimulator(cIYXUnknown* object)
{
    mWantSimulator = object;
}

void cQVGlobals::SetMemorySimulator(cIYXUnknown* object)
{
    mMemorySimulator = object;
}

void cQVGlobals::SetNeighborhood(cIYXUnknown* object)
{
    mNeighborhood = object;
}

void cQVGlobals::SetNeighborhoodGroupData(cIYXUnknown* object)
{
    mNeighborhoodGroupData = object;
}

void cQVGlobals::SetNeighborhoodManager(cIYXUnknown* object)
{
    mNeighborhoodManager = object;
}

void cQVGlobals::SetNeighborhoodTerrain(cIYXUnknown* object)
{
    mNeighborhoodTerrain = object;
}

void cQVGlobals::SetOccupantManager(cIYXUnknown* object)
{
    mOccupantManager = object;
}

void cQVGlobals::SetFamilyManager(cIYXUnknown* object)
{
    mFamilyManager = object;
}

void cQVGlobals::SetNeighborManager(cIYXUnknown* object)
{
    mNeighborManager = object;
}

void cQVGlobals::SetLotCatalog(cIYXUnknown* object)
{
    mLotCatalog = object;
}

void cQVGlobals::SetLot(cIYXUnknown* object)
{
    mLot = object;
}

void cQVGlobals::SetInventory(cIYXUnknown* object)
{
    mInventory = object;
}

void cQVGlobals::SetRouteManager(cIYXUnknown* object)
{
    mRouteManager = object;
}

void cQVGlobals::SetAttractionManager(cIYXUnknown* object)
{
    mAttractionManager = object;
}

void cQVGlobals::SetEnvironmentScoreManager(cIYXUnknown* object)
{
    mEnvironmentScoreManager = object;
}

void cQVGlobals::SetObjectFolder(cIYXUnknown* object)
{
    mObjectFolder = object;
}

void cQVGlobals::SetAttributeTableRegistry(cIYXUnknown* object)
{
    mAttributeTableRegistry = object;
}

void cQVGlobals::SetObjectModule(cIYXUnknown* object)
{
    mObjectModule = object;
}

void cQVGlobals::SetGeneticDataTable(cIYXUnknown* object)
{
    mGeneticDataTable = object;
}

void cQVGlobals::SetFamilyRelationshipArray(cIYXUnknown* object)
{
    mFamilyRelationshipArray = object;
}

void cQVGlobals::SetCameraEffectsSupport(cIYXUnknown* object)
{
    mCameraEffectsSupport = object;
}

void cQVGlobals::SetCurrentWeather(cIYXUnknown* object)
{
    mCurrentWeather = object;
}

void cQVGlobals::SetTestingCheatsEnabled(bool enabled)
{
    if (const cJBAutoRefCount<cIYXPropertySetString> properties = PropertyManager()) {
        properties->SetProperty(ibasic_string(kTestingCheatsEnabled), AnyBoolean(enabled));
    }
}

void cQVGlobals::SetIntegerValue(int32_t value)
{
    mIntegerValue = value;
}

// ---- Start and teardown -------------------------------------------------------------------------

bool cQVGlobals::Init()
{
    mUIBridge = QVCreateObject<cIQVUIBridge>(kCLSID_cQVUIBridge, kIID_cIQVUIBridge);
    if (mUIBridge) {
        mUIBridge->Init();
    }
    mCatalog = QVCreateObject<cIYXUnknown>(kCLSID_cQVCatalog, kIID_cIQVCatalog);
    mGeneticsManager = QVCreateObject<cIYXUnknown>(kCLSID_cQVGeneticsManager, kIID_cIQVGeneticsManager);
    mCameraControllerManager = QVCreateObject<cIQVConfigurationChangeManager>(
        kCLSID_cQVConfigurationChangeManager, kIID_cIQVConfigurationChangeManager);
    if (mCameraControllerManager) {
        mCameraControllerManager->Init();
        mCameraPropertyTarget = mCameraControllerManager->GetConfigurationManager();
    }
    mGameStateController =
        QVCreateObject<cIQVGameStateController>(kCLSID_cQVGameStateController, kIID_cIQVGameStateController);
    if (mGameStateController) {
        mGameStateController->Init();
    }
    mPlayerProfileManager =
        QVCreateObject<cIQVPlayerProfileManager>(kCLSID_cQVPlayerProfileManager, kIID_cIQVPlayerProfileManager);
    if (mPlayerProfileManager) {
        mPlayerProfileManager->Init();
    }
    return true;
}

bool cQVGlobals::Shutdown()
{
    mSimulator = nullptr;
    mWantSimulator = nullptr;
    mMemorySimulator = nullptr;
    mLot = nullptr;
    mNeighborhood = nullptr;
    mNeighborhoodGroupData = nullptr;
    mRouteManager = nullptr;
    mAttractionManager = nullptr;
    mEnvironmentScoreManager = nullptr;
    mCurrentWeather = nullptr;
    if (mPlayerProfileManager) {
        mPlayerProfileManager->Shutdown();
        mPlayerProfileManager = nullptr;
    }
    if (mGameStateController) {
        mGameStateController->Shutdown();
        mGameStateController = nullptr;
    }
    mCameraPropertyTarget = nullptr;
    if (mCameraControllerManager) {
        mCameraControllerManager->Shutdown();
        mCameraControllerManager = nullptr;
    }
    mLotCatalog = nullptr;
    mCatalog = nullptr;
    if (mUIBridge) {
        mUIBridge->Shutdown();
        mUIBridge = nullptr;
    }
    mGeneticsManager = nullptr;
    mInventory = nullptr;
    return true;
}
