#pragma once

// Binds the simulation module's people classes to the module's director:
// the person record and the inventory token, made by class id. Called before
// the framework starts.
void QVMirlInstallModule();
