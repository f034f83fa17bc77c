#pragma once

// The game globals: the system service that holds one counted reference to
// each game-wide object (the simulator, the game state controller, the
// neighbourhood and lot records and their managers, the catalog and so on),
// so that any part of the game reaches them through one service. It makes
// six of them itself when it starts; their owners set the others as they
// come into being and clear them when they go.
//
// Getters hand out the object without a reference, null while it is unset.
// Every setter holds a reference to the new object and gives back the old
// one; setting the object already held changes nothing. Objects whose own
// interfaces are not declared here are held as cIYXUnknown, as their
// owners hand them in.

#include "QVCommon/QVCommon/QVGameServices.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySet.h"

#include <cstdint>

constexpr uint32_t kServiceID_cQVGlobals = 0x7a3e667d;
constexpr uint32_t kIID_cIQVGlobals = 0x7a3e566d;
constexpr int32_t kServicePriority_cQVGlobals = -1000000;

class cIQVGlobals : public cIYXUnknown {
public:
    virtual cIQVSimulator* GetSimulator() = 0;
    virtual cIYXUnknown* GetWantSimulator() = 0;
    virtual cIYXUnknown* GetMemorySimulator() = 0;
    virtual cIYXUnknown* GetNeighborhood() = 0;
    virtual cIYXUnknown* GetNeighborhoodGroupData() = 0;
    virtual cIYXUnknown* GetNeighborhoodManager() = 0;
    virtual cIYXUnknown* GetFamilyManager() = 0;
    virtual cIYXUnknown* GetNeighborManager() = 0;
    virtual cIYXUnknown* GetNeighborhoodTerrain() = 0;
    virtual cIYXUnknown* GetOccupantManager() = 0;
    virtual cIYXUnknown* GetLot() = 0;
    virtual cIYXUnknown* GetLotCatalog() = 0;
    virtual cIQVUIBridge* GetUIBridge() = 0;
    virtual cIYXUnknown* GetCatalog() = 0;
    virtual cIYXUnknown* GetInventory() = 0;
    virtual cIYXUnknown* GetRouteManager() = 0;
    virtual cIYXUnknown* GetAttractionManager() = 0;
    virtual cIYXUnknown* GetEnvironmentScoreManager() = 0;
    virtual cIYXUnknown* GetCameraPropertyTarget() = 0;
    virtual cIQVConfigurationChangeManager* GetCameraControllerManager() = 0;
    virtual cIQVGameStateController* GetGameStateController() = 0;
    virtual cIYXUnknown* GetObjectFolder() = 0;
    virtual cIYXUnknown* GetAttributeTableRegistry() = 0;
    virtual cIYXUnknown* GetObjectModule() = 0;
    virtual cIYXUnknown* GetGeneticsManager() = 0;
    virtual cIYXUnknown* GetGeneticDataTable() = 0;
    virtual cIYXUnknown* GetFamilyRelationshipArray() = 0;
    virtual cIYXUnknown* GetCameraEffectsSupport() = 0;
    // Always false; it only fetches the property manager, once.
    virtual bool IsPropertyFlagSet() = 0;
    virtual int32_t GetIntegerValue() = 0;
    virtual cIYXUnknown* GetCurrentWeather() = 0;
    // The property "lastLoadedLot" of the property manager.
    virtual void SetLastLoadedLot(const char* name) = 0;
    // The text of "lastLoadedLot", valid until the next call; null when the
    // property is absent.
    virtual const char* GetLastLoadedLot() = 0;
    virtual cIQVPlayerProfileManager* GetPlayerProfileManager() = 0;

    virtual void SetSimulator(cIQVSimulator* simulator) = 0;
    virtual void SetWantSimulator(cIYXUnknown* simulator) = 0;
    virtual void SetMemorySimulator(cIYXUnknown* simulator) = 0;
    virtual void SetNeighborhood(cIYXUnknown* neighborhood) = 0;
    virtual void SetNeighborhoodGroupData(cIYXUnknown* groupData) = 0;
    virtual void SetNeighborhoodManager(cIYXUnknown* manager) = 0;
    virtual void SetNeighborhoodTerrain(cIYXUnknown* terrain) = 0;
    virtual void SetOccupantManager(cIYXUnknown* manager) = 0;
    virtual void SetFamilyManager(cIYXUnknown* manager) = 0;
    virtual void SetNeighborManager(cIYXUnknown* manager) = 0;
    virtual void SetLotCatalog(cIYXUnknown* catalog) = 0;
    virtual void SetLot(cIYXUnknown* lot) = 0;
    virtual void SetInventory(cIYXUnknown* inventory) = 0;
    virtual void SetRouteManager(cIYXUnknown* manager) = 0;
    virtual void SetAttractionManager(cIYXUnknown* manager) = 0;
    virtual void SetEnvironmentScoreManager(cIYXUnknown* manager) = 0;
    virtual void SetObjectFolder(cIYXUnknown* folder) = 0;
    virtual void SetAttributeTableRegistry(cIYXUnknown* registry) = 0;
    virtual void SetObjectModule(cIYXUnknown* module) = 0;
    virtual void SetGeneticDataTable(cIYXUnknown* table) = 0;
    virtual void SetFamilyRelationshipArray(cIYXUnknown* relationships) = 0;
    virtual void SetCameraEffectsSupport(cIYXUnknown* support) = 0;
    // The boolean property "testingCheatsEnabled" of the property manager.
    virtual void SetTestingCheatsEnabled(bool enabled) = 0;
    virtual void SetIntegerValue(int32_t value) = 0;
    virtual void SetCurrentWeather(cIYXUnknown* weather) = 0;

protected:
    ~cIQVGlobals() = default;
};

JB_INTERFACE_ID(cIQVGlobals);

class cQVGlobals : public cJBUnknownT<cJBCountOf<cJBSystemService>, cIQVGlobals> {
public:
    cQVGlobals();
    ~cQVGlobals() override;

    cIQVSimulator* GetSimulator() override;
    cIYXUnknown* GetWantSimulator() override;
    cIYXUnknown* GetMemorySimulator() override;
    cIYXUnknown* GetNeighborhood() override;
    cIYXUnknown* GetNeighborhoodGroupData() override;
    cIYXUnknown* GetNeighborhoodManager() override;
    cIYXUnknown* GetFamilyManager() override;
    cIYXUnknown* GetNeighborManager() override;
    cIYXUnknown* GetNeighborhoodTerrain() override;
    cIYXUnknown* GetOccupantManager() override;
    cIYXUnknown* GetLot() override;
    cIYXUnknown* GetLotCatalog() override;
    cIQVUIBridge* GetUIBridge() override;
    cIYXUnknown* GetCatalog() override;
    cIYXUnknown* GetInventory() override;
    cIYXUnknown* GetRouteManager() override;
    cIYXUnknown* GetAttractionManager() override;
    cIYXUnknown* GetEnvironmentScoreManager() override;
    cIYXUnknown* GetCameraPropertyTarget() override;
    cIQVConfigurationChangeManager* GetCameraControllerManager() override;
    cIQVGameStateController* GetGameStateController() override;
    cIYXUnknown* GetObjectFolder() override;
    cIYXUnknown* GetAttributeTableRegistry() override;
    cIYXUnknown* GetObjectModule() override;
    cIYXUnknown* GetGeneticsManager() override;
    cIYXUnknown* GetGeneticDataTable() override;
    cIYXUnknown* GetFamilyRelationshipArray() override;
    cIYXUnknown* GetCameraEffectsSupport() override;
    bool IsPropertyFlagSet() override;
    int32_t GetIntegerValue() override;
    cIYXUnknown* GetCurrentWeather() override;
    void SetLastLoadedLot(const char* name) override;
    const char* GetLastLoadedLot() override;
    cIQVPlayerProfileManager* GetPlayerProfileManager() override;

    void SetSimulator(cIQVSimulator* simulator) override;
    void SetWantSimulator(cIYXUnknown* simulator) override;
    void SetMemorySimulator(cIYXUnknown* simulator) override;
    void SetNeighborhood(cIYXUnknown* neighborhood) override;
    void SetNeighborhoodGroupData(cIYXUnknown* groupData) override;
    void SetNeighborhoodManager(cIYXUnknown* manager) override;
    void SetNeighborhoodTerrain(cIYXUnknown* terrain) override;
    void SetOccupantManager(cIYXUnknown* manager) override;
    void SetFamilyManager(cIYXUnknown* manager) override;
    void SetNeighborManager(cIYXUnknown* manager) override;
    void SetLotCatalog(cIYXUnknown* catalog) override;
    void SetLot(cIYXUnknown* lot) override;
    void SetInventory(cIYXUnknown* inventory) override;
    void SetRouteManager(cIYXUnknown* manager) override;
    void SetAttractionManager(cIYXUnknown* manager) override;
    void SetEnvironmentScoreManager(cIYXUnknown* manager) override;
    void SetObjectFolder(cIYXUnknown* folder) override;
    void SetAttributeTableRegistry(cIYXUnknown* registry) override;
    void SetObjectModule(cIYXUnknown* module) override;
    void SetGeneticDataTable(cIYXUnknown* table) override;
    void SetFamilyRelationshipArray(cIYXUnknown* relationships) override;
    void SetCameraEffectsSupport(cIYXUnknown* support) override;
    void SetTestingCheatsEnabled(bool enabled) override;
    void SetIntegerValue(int32_t value) override;
    void SetCurrentWeather(cIYXUnknown* weather) override;

    // Makes the UI bridge, the catalog, the genetics manager, the
    // configuration change manager, the game state controller and the
    // player profile manager through the class registry. A class that
    // cannot be made leaves its member null; true.
    bool Init() override;
    // Clears the members in the order the game tears down; the owners'
    // members not named there go with the object.
    bool Shutdown() override;

private:
    typedef cJBAutoRefCount<cIYXUnknown> tHeld;

    cJBAutoRefCount<cIQVSimulator> mSimulator;
    tHeld mWantSimulator;
    tHeld mMemorySimulator;
    tHeld mNeighborhood;
    tHeld mNeighborhoodGroupData;
    tHeld mNeighborhoodManager;
    tHeld mFamilyManager;
    tHeld mNeighborManager;
    tHeld mNeighborhoodTerrain;
    tHeld mOccupantManager;
    tHeld mLot;
    tHeld mLotCatalog;
    cJBAutoRefCount<cIQVUIBridge> mUIBridge;
    tHeld mCatalog;
    tHeld mInventory;
    tHeld mRouteManager;
    tHeld mAttractionManager;
    tHeld mEnvironmentScoreManager;
    tHeld mCameraPropertyTarget;
    cJBAutoRefCount<cIQVConfigurationChangeManager> mCameraControllerManager;
    cJBAutoRefCount<cIQVGameStateController> mGameStateController;
    tHeld mObjectFolder;
    tHeld mAttributeTableRegistry;
    tHeld mObjectModule;
    tHeld mGeneticsManager;
    tHeld mGeneticDataTable;
    tHeld mFamilyRelationshipArray;
    tHeld mCameraEffectsSupport;
    tHeld mCurrentWeather;
    cJBAutoRefCount<cIQVPlayerProfileManager> mPlayerProfileManager;
    cJBAutoRefCount<cIYXPropertySetString> mPropertyManager;
    int32_t mIntegerValue = 0;
    bool mPropertyManagerFetched = false;
    cJBString mLastLoadedLot;
};
