#pragma once

// Binds the simulation module's classes to the module's director: the person
// record, the inventory and its tokens, the household record, its history
// and the two exchange contexts, the behaviour trees and their nodes,
// behaviour constants and their label sets, and tree properties, made by
// class id. Called before the framework starts.
void QVMirlInstallModule();
