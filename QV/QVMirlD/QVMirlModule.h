#pragma once

// Binds the simulation module's people classes to the module's director:
// the person record, the inventory token, the inventory, the household
// record, its history and the two exchange contexts, made by class id.
// Called before the framework starts.
void QVMirlInstallModule();
