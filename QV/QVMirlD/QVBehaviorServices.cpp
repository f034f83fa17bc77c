#include "QV/QVMirlD/QVBehaviorServices.h"

#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"

cIQVMirlSystem* QVSimulationSystem()
{
    return YXCachedService<cIQVMirlSystem, kServiceID_cIQVMirlSystem, kIID_cIQVMirlSystem>();
}
