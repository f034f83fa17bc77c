#pragma once

// Binds the simulation module's classes to the module's director: the person
// record, the inventory and its tokens, the household record, its history
// and the two exchange contexts, the behaviour trees and their nodes,
// behaviour constants and their label sets, tree properties, object
// definitions, function tables, type attributes and their manager,
// missing-object records, tree tables, their entries and their resource
// factory, the behaviour finder, the describer, interactions and their
// container, made by class id. Called before the framework starts.
void QVMirlInstallModule();
