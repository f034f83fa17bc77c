#pragma once

// Binds the factories of the module's classes in the animation module's
// director, before the framework starts.

namespace nYXSceneDBAnim {

// True when every class's id was in the module's table.
bool BindSceneDBAnimClasses();

} // namespace nYXSceneDBAnim
