#pragma once

// The factories of the shape classes, in the order the geometry module
// registers them under their class ids. Each makes a new object with count
// 0 and hands it out without a reference.

#include "YXFrame/Dranny/Base/JBRefCount.h"

#include <cstddef>
#include <cstdint>

namespace nYXCompGeom {

struct cShapeFactory
{
    uint32_t classId;
    cIYXUnknown* (*create)();
};

constexpr std::size_t kShapeFactoryCount = 10;
extern const cShapeFactory kShapeFactories[kShapeFactoryCount];

} // namespace nYXCompGeom
