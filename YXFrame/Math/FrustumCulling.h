#pragma once

// Culling a placed cuboid against a frustum. Each plane is tested by the
// cuboid's projected radius on the plane's normal against the signed
// distance of its centre: a box touching a plane from inside is not held
// wholly inside it. Planes already in the mask are skipped, so a child of a
// box that lies wholly inside some planes tests only the others, and a
// subtree wholly inside tests nothing once the mask is full.

#include "YXFrame/Math/Frustum.h"

namespace nYXCompGeom {

// 1: culled by a plane (the mask keeps the value it came with); -1: after
// this call every plane holds the box (mask 0x3F); 0: otherwise, with the
// planes found wholly passed added to the mask.
template <class Traits, class Box, class X>
int FrustumCullImpl(typename cFrustum<Traits>::tPlanesMask* mask, const cFrustum<Traits>& frustum, const Box& box,
                    const X& placement);

} // namespace nYXCompGeom
