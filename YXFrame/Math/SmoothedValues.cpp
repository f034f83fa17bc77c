#include "YXFrame/Math/SmoothedValues.h"

namespace nYXNumerics {

namespace {

constexpr float kSmoothingTwoPi = 6.2831855f;
constexpr float kSmoothingPi = 3.1415927f;

float SignOf(float value)
{
    return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}

// The rule shared by the float and angle kinds, given the distance to the
// target and the proportional move for this update.
float SmoothedStep(float current, float target, float difference, float move, float threshold, float step)
{
    const float distanceSquared = difference * difference;
    const float moveSquared = move * move;
    if (threshold > moveSquared)
        return threshold >= distanceSquared ? target : current + step * SignOf(difference);
    return moveSquared > distanceSquared ? target : current + move;
}

template <class Value>
void UpdateSmoothedVector(Value& current, const Value& target, uint32_t rate, float threshold, float step,
                          uint32_t elapsed)
{
    // The proportional move would be a division by zero, and once it met a
    // zero difference the value would turn into NaN for good.
    if (rate == 0) {
        current = target;
        return;
    }
    const Value difference = target - current;
    Value move;
    for (unsigned index = 0; index < Value::kSize; ++index)
        move[index] = difference[index] * float(elapsed) / 50.0f / float(rate);
    const float distanceSquared = Dot(difference, difference);
    const float moveSquared = Dot(move, move);
    if (threshold > moveSquared) {
        if (threshold >= distanceSquared)
            current = target;
        else
            current = current + Product(Normalize(difference), step);
        return;
    }
    current = moveSquared > distanceSquared ? target : current + move;
}

} // namespace

void cSmoothedValue::SetTarget(float value)
{
    target = value;
    if (!hasValue) {
        current = value;
        hasValue = true;
    }
}

void cSmoothedValue::Update(uint32_t elapsed)
{
    // See UpdateSmoothedVector: rate 0 snaps rather than divide by zero.
    if (rate == 0) {
        current = target;
        return;
    }
    const float difference = target - current;
    const float move = difference * float(elapsed) / 50.0f / float(rate);
    current = SmoothedStep(current, target, difference, move, threshold, step);
}

void cSmoothedAngle::SetTarget(float value)
{
    target = value;
    if (!hasValue) {
        current = value;
        hasValue = true;
    }
}

void cSmoothedAngle::Update(uint32_t elapsed)
{
    while (current < 0.0f)
        current += kSmoothingTwoPi;
    while (current >= kSmoothingTwoPi)
        current -= kSmoothingTwoPi;
    if (rate == 0) {
        current = target;
        return;
    }
    float difference = target - current;
    while (difference < -kSmoothingPi)
        difference += kSmoothingTwoPi;
    while (difference >= kSmoothingPi)
        difference -= kSmoothingTwoPi;
    const float move = float(elapsed) * difference / 50.0f / float(rate);
    current = SmoothedStep(current, target, difference, move, threshold, step);
}

void cSmoothedVector3::SetTarget(float x, float y, float z)
{
    target = tValue(x, y, z);
    if (!hasValue) {
        current = target;
        hasValue = true;
    }
}

void cSmoothedVector3::Update(uint32_t elapsed)
{
    UpdateSmoothedVector(current, target, rate, threshold, step, elapsed);
}

void cSmoothedVector4::SetTarget(float x, float y, float z, float w)
{
    target = tValue(x, y, z, w);
    if (!hasValue) {
        current = target;
        hasValue = true;
    }
}

void cSmoothedVector4::Update(uint32_t elapsed)
{
    UpdateSmoothedVector(current, target, rate, threshold, step, elapsed);
}

} // namespace nYXNumerics
