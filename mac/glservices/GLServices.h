#pragma once

// The shell's OpenGL services: the multi-threaded engine switch, the GL
// capabilities the port asks about, a saved-state bracket for drawing 2-D
// overlays over the game's context, full-screen movie playback through a
// rectangle texture, picture capture for the screenshot key, the default
// state records of the Direct3D layer and a rotation-matrix builder.

#include "mac/include/Direct3D9Types.h"

#include <cstdint>
#include <vector>

// ---- Rotation ------------------------------------------------------------------------

// A rotation about the axis 'X', 'Y' or 'Z' (either case) by angle radians,
// for row vectors. Any other axis gives the identity.
D3DMATRIX RotationMatrix(char axis, float angle);
