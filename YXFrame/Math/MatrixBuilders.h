#pragma once

// Builders of the standard matrices and the step from a rotation matrix back
// to Euler angles. Euler angles are radians (ax, ay, az): rotate about X by
// ax, then about Y by ay, then about Z by az, each right-handed. Storage and
// the row-vector convention are those of the vectors and matrices: v * M
// applies M to v.

#include "YXFrame/Math/Quaternion.h"
#include "YXFrame/Math/Numerics/VectorMatrix.h"

namespace nYXNumerics {

typedef cSqMatrix<2, cTypeTraits<float>> tBuilderMatrix2;
typedef cSqMatrix<3, cTypeTraits<float>> tBuilderMatrix3;
typedef cSqMatrix<4, cTypeTraits<float>> tBuilderMatrix4;
typedef cVector<3, cTypeTraits<float>> tBuilderVector3;

tBuilderMatrix3 MakeScale3(float sx, float sy, float sz);
tBuilderMatrix2 MakeScale2(float sx, float sy);
// A counter-clockwise turn: (x, y) * M = (x cos - y sin, x sin + y cos).
tBuilderMatrix2 MakeRotation2(float angle);

// The product of the three single-axis rotations in the order X, Y, Z.
tBuilderMatrix3 EulerToMatrix(float ax, float ay, float az);
// ay lies in [-pi/2, pi/2], ax and az in [-pi, pi]. At ay = +-pi/2 the whole
// turn about the other two axes goes into ax and az is 0.
tBuilderVector3 MatrixToEuler(const tBuilderMatrix3& m);
// MatrixToEuler(q.ToMatrix()).
tBuilderVector3 ToEuler(const cQuaternion<cTypeTraits<float>>& q);

// Rows: right, forward, up. Local X maps to the right, local Y to forward and
// local Z to up. An up direction nearly parallel to forward is replaced by one
// perpendicular to it.
tBuilderMatrix3 OrientationFromForwardUp(const tBuilderVector3& forward, const tBuilderVector3& up);

// v * M scales first, then rotates, then translates.
tBuilderMatrix4 ComposeMatrix4(const tBuilderMatrix3& rotation, const tBuilderVector3& scale,
                               const tBuilderVector3& translation);
// The identity with (t, 1) in row 3.
tBuilderMatrix4 MakeTranslation4(const tBuilderVector3& t);

} // namespace nYXNumerics
