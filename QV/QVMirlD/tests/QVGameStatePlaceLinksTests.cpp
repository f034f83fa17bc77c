// The game state controller over the real lot and neighbourhood records:
// its placeholders and the lot queries it makes through the links.

#include "QV/QVMirlD/QVLotInfo.h"
#include "QV/QVMirlD/QVNeighborhoodInfo.h"
#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "QVCommon/QVCommon/QVGameStateController.h"

#include <gtest/gtest.h>

TEST(GameStatePlaceLinks, ThePlaceholdersAreRealRecordsWithIdMinusOne)
{
    TestPersistSystem();
    const cJBAutoRefCount<cQVGameStateController> controller(new cQVGameStateController());
    controller->Init();
    EXPECT_EQ(-1, controller->GetLotID());

    void* answer = nullptr;
    ASSERT_NE(nullptr, controller->GetLot());
    ASSERT_TRUE(controller->GetLot()->QueryInterface(kIID_cIQVLotInfo, &answer));
    const cJBAutoRefCount<cIQVLotInfo> lot(static_cast<cIQVLotInfo*>(answer));
    lot->Release();
    EXPECT_EQ(-1, lot->GetLotID());
    ASSERT_NE(nullptr, controller->GetNeighborhood());
    ASSERT_TRUE(controller->GetNeighborhood()->QueryInterface(kIID_cIQVNeighborhoodInfo, &answer));
    const cJBAutoRefCount<cIQVNeighborhoodInfo> neighborhood(static_cast<cIQVNeighborhoodInfo*>(answer));
    neighborhood->Release();
    EXPECT_EQ(-1, neighborhood->GetID());

    // The controller reads the record it holds: its name and its type.
    EXPECT_FALSE(controller->IsLumoLot());
    EXPECT_FALSE(controller->IsCommunityLot());
    const cJBAutoRefCount<cQVBaseLotInfo> base(new cQVBaseLotInfo());
    base->SetName("YALumo!");
    base->SetLotType(1);
    lot->SetBaseLotInfo(base);
    lot->SetLotID(12);
    EXPECT_TRUE(controller->IsLumoLot());
    EXPECT_TRUE(controller->IsCommunityLot());
    EXPECT_EQ(12, controller->GetLotID());
    controller->Shutdown();
    EXPECT_EQ(nullptr, controller->GetLot());
}
