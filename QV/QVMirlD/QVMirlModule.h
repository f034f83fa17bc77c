#pragma once

// Binds the simulation module's classes to the module's director: the person
// record, the inventory and its tokens, the behaviour trees and their nodes,
// and behaviour constants and their label sets, made by class id. Called before the framework starts.
void QVMirlInstallModule();
