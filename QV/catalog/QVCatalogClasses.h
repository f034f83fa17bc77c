#pragma once

// Binds the product classes that are made by class id into the game
// metadata module's director.
bool BindCatalogClasses();
