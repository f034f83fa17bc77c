#pragma once

// Binary stream forms of the numeric values: every element as a float32
// through the stream's own float32 operations (little-endian on the wire).
// No failure is reported here; the stream keeps its error state.

#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Math/Quaternion.h"
#include "YXFrame/Math/Numerics/VectorMatrix.h"

namespace nYXNumerics {

// The four elements in memory order: x, y, z, w.
cIYXOStream& operator<<(cIYXOStream& stream, const cQuaternion<cTypeTraits<float>>& q);
// A failed read leaves 0 in the elements it did not get.
cIYXIStream& operator>>(cIYXIStream& stream, cQuaternion<cTypeTraits<float>>& q);

// Nine elements row by row: (0, 0), (0, 1), (0, 2), (1, 0), ... (2, 2).
cIYXOStream& operator<<(cIYXOStream& stream, const cSqMatrix<3, cTypeTraits<float>>& m);
cIYXIStream& operator>>(cIYXIStream& stream, cSqMatrix<3, cTypeTraits<float>>& m);

} // namespace nYXNumerics
