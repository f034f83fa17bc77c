#pragma once

// The binding of the sound system's classes into the sound module's
// director, whose table (kClassTable_cYXSoundCOMDirector) lists them.

#include "YXFrame/Dranny/Framework/YXDirector.h"

// Binds the nine factories into a director that registered the sound
// module's table; false when any row was missing or bound already.
bool YXBindSoundSystemClasses(cJBCOMDllDirector& director);
