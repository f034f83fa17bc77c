#pragma once

// Values that glide towards a target: each update moves the current value a
// share of the remaining distance in proportion to the elapsed time, so that
// cameras, sound parameters and animations ease instead of jumping. Owners
// embed them by value, read `current` and may write rate, threshold, step
// and target directly.
//
// With rate r and elapsed time t an update covers t / (50 r) of the remaining
// distance, landing on the target once that step would pass it. Near the
// target, where the step's square falls below `threshold` (a squared
// distance), the value moves by the fixed `step` instead and snaps once
// within the threshold. Rate 0 snaps to the target at once.

#include "YXFrame/Math/Numerics/VectorMatrix.h"

#include <cstdint>

namespace nYXNumerics {

// A float.
class cSmoothedValue {
public:
    cSmoothedValue() = default;

    // The first target is taken over at once; later ones only move the
    // target.
    void SetTarget(float value);
    void Update(uint32_t elapsed);

    uint32_t rate = 10;
    float threshold = 0.0f;
    float step = 0.0f;
    float current = 0.0f;
    float target = 0.0f;
    bool hasValue = false;
};

// An angle in radians. The current value is kept in [0, 2 pi) and the
// distance is taken the shorter way round, in [-pi, pi); a snap lands on the
// target as it was given.
class cSmoothedAngle {
public:
    cSmoothedAngle() = default;

    void SetTarget(float value);
    void Update(uint32_t elapsed);

    uint32_t rate = 10;
    float threshold = 0.0f;
    float step = 0.0f;
    float current = 0.0f;
    float target = 0.0f;
    bool hasValue = false;
};

// 3 and 4 components: squared lengths stand in for squares, and the fixed
// step is taken along the direction to the target.
class cSmoothedVector3 {
public:
    typedef cVector<3, cTypeTraits<float>> tValue;

    cSmoothedVector3() = default;

    void SetTarget(float x, float y, float z);
    void Update(uint32_t elapsed);

    uint32_t rate = 10;
    float threshold = 0.0f;
    float step = 0.0f;
    tValue current = tValue(kZero);
    tValue target = tValue(kZero);
    bool hasValue = false;
};

class cSmoothedVector4 {
public:
    typedef cVector<4, cTypeTraits<float>> tValue;

    cSmoothedVector4() = default;

    void SetTarget(float x, float y, float z, float w);
    void Update(uint32_t elapsed);

    uint32_t rate = 10;
    float threshold = 0.0f;
    float step = 0.0f;
    tValue current = tValue(kZero);
    tValue target = tValue(kZero);
    bool hasValue = false;
};

} // namespace nYXNumerics
