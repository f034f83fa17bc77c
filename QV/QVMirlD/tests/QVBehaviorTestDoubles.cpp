#include "QV/QVMirlD/tests/QVBehaviorTestDoubles.h"

#include "YXFrame/Dranny/Framework/YXFramework.h"

namespace nQVBehaviorTest {

cTestMirlSystem& TestMirlSystem()
{
    static cTestMirlSystem* const system = [] {
        nQVMirlTest::TestPersistSystem();
        auto* const made = new cTestMirlSystem();
        made->AddRef();
        YXFrameWork()->AddSystemService(made);
        return made;
    }();
    system->mResources.clear();
    return *system;
}

} // namespace nQVBehaviorTest
