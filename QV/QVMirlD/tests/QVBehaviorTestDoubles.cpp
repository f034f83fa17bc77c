#include "QV/QVMirlD/tests/QVBehaviorTestDoubles.h"

#include "YXFrame/Dranny/Framework/YXFramework.h"

namespace nQVBehaviorTest {

cTestMirlSystem& TestMirlSystem()
{
    cTestMirlSystem& system = nQVMirlTest::TestSimulationSystem();
    system.mResources.clear();
    return system;
}

} // namespace nQVBehaviorTest
