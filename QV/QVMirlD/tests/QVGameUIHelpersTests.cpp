#include <gtest/gtest.h>
#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "QVCommon/QVCommon/QVGlobals.h"
TEST(Debug, Globals)
{
    nQVMirlTest::sTestGame& game = nQVMirlTest::TestGame();
    cIQVGlobals* g = QVFamilyGlobals();
    printf("globals %p %p ctrl %p state %p nb %p\n", (void*)g, (void*)game.globals, g ? (void*)g->GetGameStateController() : nullptr, (void*)static_cast<cIQVGameStateController*>(game.state), g ? (void*)g->GetNeighborhood() : nullptr);
}
