// The half of the interpreter that measures and moves points: vectors and
// their projectors and movers, rounding, the control value readers, and the
// point instructions.

#include "YXFrame/FontEngine/TrueTypeInterpreterInternal.h"

namespace nYXFontEngine {

namespace {

constexpr int32_t kUnitVector = 0x4000;
constexpr int32_t kDirectionTolerance = 0x0C9107B7;
constexpr int32_t kNoWinnerCost = 640;

// The directions AA snaps to: (-k, m) / sqrt(k² + m²) in 2.30 and
// round(64 × sqrt(k² + m²)), shortest first.
constexpr struct {
    int32_t x;
    int32_t y;
    int16_t length;
} kDirections[kDirectionCount] = {
    {0, 0x40000000, 64},           {-759250125, 0x2D413CCD, 91},  {-480191942, 0x393E4B8B, 143},
    {-339546978, 0x3CB73A27, 202}, {-595604800, 0x35404FE1, 231}, {-260420644, 0x3E16D092, 264},
    {-644245094, 0x33333333, 320}, {-210578097, 0x3EC1D573, 326}, {-398777702, 0x3B6C2980, 345},
    {-552435611, 0x36E12A02, 373}, {-176522068, 0x3F2113FB, 389}, {-670761200, 0x31F9C12C, 410},
    {-151850025, 0x3F5B551F, 453}, {-294979565, 0x3D899BBD, 466}, {-422967626, 0x3AD345AD, 487},
    {-687392765, 0x312A8996, 500}, {-532725129, 0x37914BAF, 516}, {-133181282, 0x3F817B11, 516},
    {-377015925, 0x3BECD137, 547}, {-624099758, 0x3414358E, 551},
};

int32_t Magnitude32(int32_t value)
{
    return value < 0 ? WrapNegate(value) : value;
}

// --- Vectors ---

void NormalizeVector(int32_t dx, int32_t dy, int32_t* out)
{
    const int32_t x = int32_t(uint32_t(dx) << 10);
    const int32_t y = int32_t(uint32_t(dy) << 10);
    const Fixed length = VectorLength(x, y);
    if (length == 0) {
        out[0] = 0;
        out[1] = 0;
        return;
    }
    out[0] = (FixedDiv(x, length) + 1) >> 2;
    out[1] = (FixedDiv(y, length) + 1) >> 2;
}

int32_t ProjectY(const ExecutionContext*, int32_t, int32_t dy)
{
    return dy;
}

int32_t DualProjectGeneral(const ExecutionContext* context, int32_t dx, int32_t dy)
{
    return WrapSum(MulF2Dot14(dx, context->dualProjection[0]), MulF2Dot14(dy, context->dualProjection[1]));
}

void MoveY(ExecutionContext*, Zone* zone, int32_t point, int32_t distance)
{
    CheckPoint(zone, point);
    zone->currentY[point] = WrapSum(zone->currentY[point], distance);
    zone->touched[point] |= kTouchedY;
}

// The offset along the freedom vector that changes a projection by
// distance, per axis.
void FreedomOffset(const ExecutionContext* context, int32_t distance, int32_t* offset)
{
    for (int32_t axis = 0; axis < 2; ++axis) {
        const int32_t component = context->freedom[axis];
        if (context->projDotFree == kUnitVector) {
            offset[axis] = MulF2Dot14(distance, component);
        } else {
            offset[axis] =
                int32_t((int64_t(FixedMul(distance, FixedDiv(component * 16, context->projDotFree))) + 4) >> 4);
        }
    }
}

// Adds an offset to a point, touching each axis the freedom vector moves.
void ShiftPoint(const ExecutionContext* context, Zone* zone, int32_t point, const int32_t* offset)
{
    CheckPoint(zone, point);
    if (context->freedom[0] != 0) {
        zone->currentX[point] = WrapSum(zone->currentX[point], offset[0]);
        zone->touched[point] |= kTouchedX;
    }
    if (context->freedom[1] != 0) {
        zone->currentY[point] = WrapSum(zone->currentY[point], offset[1]);
        zone->touched[point] |= kTouchedY;
    }
}

void MoveGeneral(ExecutionContext* context, Zone* zone, int32_t point, int32_t distance)
{
    int32_t offset[2];
    FreedomOffset(context, distance, offset);
    ShiftPoint(context, zone, point, offset);
}

void SetProjectionAxis(ExecutionContext* context, int32_t axis)
{
    context->projection[0] = axis == 0 ? kUnitVector : 0;
    context->projection[1] = axis == 1 ? kUnitVector : 0;
    context->projectFn = axis == 0 ? ProjectX : ProjectY;
    context->dualProjectFn = context->projectFn;
}

void SetFreedomAxis(ExecutionContext* context, int32_t axis)
{
    context->freedom[0] = axis == 0 ? kUnitVector : 0;
    context->freedom[1] = axis == 1 ? kUnitVector : 0;
}

void OpSvtca(ExecutionContext* context)
{
    const int32_t axis = context->opcode & 1 ? 0 : 1;
    SetProjectionAxis(context, axis);
    SetFreedomAxis(context, axis);
    context->moveFn = axis == 0 ? MoveX : MoveY;
    context->projDotFree = kUnitVector;
}

void OpSpvtca(ExecutionContext* context)
{
    SetProjectionAxis(context, context->opcode & 1 ? 0 : 1);
    context->moveFn = MoveGeneral;
    ComputeProjDotFree(context);
}

void OpSfvtca(ExecutionContext* context)
{
    SetFreedomAxis(context, context->opcode & 1 ? 0 : 1);
    context->moveFn = MoveGeneral;
    ComputeProjDotFree(context);
}

// The normalised vector from zp2[p2] to zp1[p1], current or original
// coordinates, rotated a quarter turn for the perpendicular forms.
void LineVector(ExecutionContext* context, int32_t p1, int32_t p2, bool original, int32_t* out)
{
    CheckPoint(context->zp1, p1);
    CheckPoint(context->zp2, p2);
    const int32_t* x1 = original ? context->zp1->originalX : context->zp1->currentX;
    const int32_t* y1 = original ? context->zp1->originalY : context->zp1->currentY;
    const int32_t* x2 = original ? context->zp2->originalX : context->zp2->currentX;
    const int32_t* y2 = original ? context->zp2->originalY : context->zp2->currentY;
    NormalizeVector(WrapDifference(x1[p1], x2[p2]), WrapDifference(y1[p1], y2[p2]), out);
    if ((context->opcode & 1) != 0) {
        const int32_t x = out[0];
        out[0] = -out[1];
        out[1] = x;
    }
}

void OpSpvtl(ExecutionContext* context)
{
    const int32_t p2 = Pop(context);
    const int32_t p1 = Pop(context);
    LineVector(context, p1, p2, false, context->projection);
    context->projectFn = ProjectGeneral;
    context->dualProjectFn = ProjectGeneral;
    context->moveFn = MoveGeneral;
    ComputeProjDotFree(context);
}

void OpSfvtl(ExecutionContext* context)
{
    const int32_t p2 = Pop(context);
    const int32_t p1 = Pop(context);
    LineVector(context, p1, p2, false, context->freedom);
    context->moveFn = MoveGeneral;
    ComputeProjDotFree(context);
}

void OpSdpvtl(ExecutionContext* context)
{
    const int32_t p2 = Pop(context);
    const int32_t p1 = Pop(context);
    LineVector(context, p1, p2, false, context->projection);
    LineVector(context, p1, p2, true, context->dualProjection);
    context->projectFn = ProjectGeneral;
    context->dualProjectFn = DualProjectGeneral;
    context->moveFn = MoveGeneral;
    ComputeProjDotFree(context);
}

void OpSetVectorFromStack(ExecutionContext* context)
{
    const int32_t y = int16_t(uint16_t(Pop(context)));
    const int32_t x = int16_t(uint16_t(Pop(context)));
    if (context->opcode == 0x0A) {
        context->projection[0] = x;
        context->projection[1] = y;
        context->projectFn = ProjectGeneral;
        context->dualProjectFn = ProjectGeneral;
    } else {
        context->freedom[0] = x;
        context->freedom[1] = y;
    }
    context->moveFn = MoveGeneral;
    ComputeProjDotFree(context);
}

void OpGetVector(ExecutionContext* context)
{
    const int32_t* vector = context->opcode == 0x0C ? context->projection : context->freedom;
    Push(context, vector[0]);
    Push(context, vector[1]);
}

void OpSfvtpv(ExecutionContext* context)
{
    context->freedom[0] = context->projection[0];
    context->freedom[1] = context->projection[1];
    context->moveFn = MoveGeneral;
    context->projDotFree = kUnitVector;
}

// --- Rounding ---

bool SignFlipped(int32_t distance, int32_t result)
{
    return distance != 0 && ((distance > 0 && result < 0) || (distance < 0 && result > 0));
}

int32_t RoundWith(int32_t distance, int32_t compensation, uint32_t add, uint32_t mask, uint32_t orBits,
                  int32_t onFlip)
{
    int32_t result = 0;
    if (distance >= 0) {
        result = int32_t(((uint32_t(distance) + uint32_t(compensation) + add) & mask) | orBits);
    } else {
        result = WrapNegate(int32_t(((uint32_t(compensation) - uint32_t(distance) + add) & mask) | orBits));
    }
    if (SignFlipped(distance, result)) {
        return distance < 0 ? -onFlip : onFlip;
    }
    return result;
}

int32_t RoundToHalfGrid(const ExecutionContext*, int32_t distance, int32_t compensation)
{
    return RoundWith(distance, compensation, 0, ~63u, 32, 32);
}

int32_t RoundToDoubleGrid(const ExecutionContext*, int32_t distance, int32_t compensation)
{
    return RoundWith(distance, compensation, 16, ~31u, 0, 0);
}

int32_t RoundDownToGrid(const ExecutionContext*, int32_t distance, int32_t compensation)
{
    return RoundWith(distance, compensation, 0, ~63u, 0, 0);
}

int32_t RoundUpToGrid(const ExecutionContext*, int32_t distance, int32_t compensation)
{
    int32_t result = 0;
    if (distance >= 0) {
        result = int32_t((uint32_t(distance) + uint32_t(compensation) + 63u) & ~63u);
    } else {
        result = int32_t((uint32_t(distance) - uint32_t(compensation)) & ~63u);
    }
    return SignFlipped(distance, result) ? 0 : result;
}

int32_t RoundOff(const ExecutionContext*, int32_t distance, int32_t)
{
    return distance;
}

int32_t SuperRound(const ExecutionContext* context, int32_t distance, int32_t compensation)
{
    const GraphicsState& state = context->instance->currentState;
    const uint32_t bias = uint32_t(state.threshold) - uint32_t(state.phase);
    int32_t result = 0;
    if (distance >= 0) {
        result = int32_t(((uint32_t(distance) + uint32_t(compensation) + bias) & uint32_t(state.superPeriodMask)) +
                         uint32_t(state.phase));
    } else {
        result = WrapNegate(int32_t(
            ((uint32_t(compensation) - uint32_t(distance) + bias) & uint32_t(state.superPeriodMask)) +
            uint32_t(state.phase)));
    }
    if (SignFlipped(distance, result)) {
        return distance < 0 ? -state.phase : state.phase;
    }
    return result;
}

int32_t SuperRound45(const ExecutionContext* context, int32_t distance, int32_t compensation)
{
    const GraphicsState& state = context->instance->currentState;
    const Fixed period = state.superPeriod45 >> 14;
    // The reserved period selector leaves no period to divide by: the
    // distance stays as it is, as with rounding off.
    if (period == 0) {
        return distance;
    }
    const uint32_t bias = uint32_t(state.threshold) - uint32_t(state.phase);
    auto roundMagnitude = [&](int32_t magnitude) {
        const int32_t shifted = int32_t(uint32_t(magnitude) + uint32_t(compensation) + bias);
        return WrapSum(FixedMul(int32_t(uint32_t(FixedDiv(shifted, period)) & ~63u), period), state.phase);
    };
    int32_t result = 0;
    if (distance >= 0) {
        result = roundMagnitude(distance);
    } else {
        result = WrapNegate(roundMagnitude(WrapNegate(distance)));
    }
    if (SignFlipped(distance, result)) {
        return distance < 0 ? -state.phase : state.phase;
    }
    return result;
}

void OpSetRound(ExecutionContext* context)
{
    RoundFn& roundFn = context->instance->currentState.roundFn;
    switch (context->opcode) {
    case 0x18: roundFn = RoundToGrid; break;
    case 0x19: roundFn = RoundToHalfGrid; break;
    case 0x3D: roundFn = RoundToDoubleGrid; break;
    case 0x7A: roundFn = RoundOff; break;
    case 0x7C: roundFn = RoundUpToGrid; break;
    default: roundFn = RoundDownToGrid; break;
    }
}

void OpSuperRound(ExecutionContext* context)
{
    const int32_t selector = Pop(context);
    GraphicsState& state = context->instance->currentState;
    const bool diagonal = context->opcode == 0x77;
    static const int32_t kPeriods[4] = {32, 64, 128, 999};
    static const int32_t kPeriods45[4] = {0x16A09E66, 0x2D413CCD, 0x5A82799A, 999};
    const int32_t periodSelector = (selector >> 6) & 3;
    int32_t period = kPeriods[periodSelector];
    if (diagonal) {
        state.superPeriod45 = kPeriods45[periodSelector];
        period = (state.superPeriod45 + 0x800000) >> 24;
    }
    state.superPeriodMask = -period;
    switch ((selector >> 4) & 3) {
    case 0: state.phase = 0; break;
    case 1: state.phase = int16_t((period + 2) >> 2); break;
    case 2: state.phase = int16_t((period + 1) >> 1); break;
    default: state.phase = int16_t((3 * period + 2) >> 2); break;
    }
    const int32_t thresholdSelector = selector & 15;
    state.threshold =
        int16_t(thresholdSelector == 0 ? period - 1 : ((thresholdSelector - 4) * period + 4) >> 3);
    state.period = int16_t(period);
    state.roundFn = diagonal ? SuperRound45 : SuperRound;
}

// --- Point instructions ---

int32_t Round(const ExecutionContext* context, int32_t distance)
{
    return context->instance->currentState.roundFn(context, distance, 0);
}

int32_t ProjectCurrent(const ExecutionContext* context, const Zone* a, int32_t pa, const Zone* b, int32_t pb)
{
    CheckPoint(a, pa);
    CheckPoint(b, pb);
    return context->projectFn(context, WrapDifference(a->currentX[pa], b->currentX[pb]),
                              WrapDifference(a->currentY[pa], b->currentY[pb]));
}

int32_t DualProjectOriginal(const ExecutionContext* context, const Zone* a, int32_t pa, const Zone* b, int32_t pb)
{
    CheckPoint(a, pa);
    CheckPoint(b, pb);
    return context->dualProjectFn(context, WrapDifference(a->originalX[pa], b->originalX[pb]),
                                  WrapDifference(a->originalY[pa], b->originalY[pb]));
}

int32_t DualProjectUnscaled(const ExecutionContext* context, const Zone* a, int32_t pa, const Zone* b, int32_t pb)
{
    CheckPoint(a, pa);
    CheckPoint(b, pb);
    return ScaleHintingValue(context->instance,
                             context->dualProjectFn(context, int32_t(a->unscaledX[pa]) - b->unscaledX[pb],
                                                    int32_t(a->unscaledY[pa]) - b->unscaledY[pb]));
}

bool IsTwilight(const ExecutionContext* context, const Zone* zone)
{
    return zone == &context->zones[0];
}

// Places a point of the twilight zone at a distance along the projection
// from an original position, in both its original and current coordinates.
void PlaceInTwilight(const ExecutionContext* context, Zone* zone, int32_t point, int32_t baseX, int32_t baseY,
                     int32_t distance)
{
    CheckPoint(zone, point);
    zone->originalX[point] = WrapSum(baseX, MulF2Dot14(distance, context->projection[0]));
    zone->originalY[point] = WrapSum(baseY, MulF2Dot14(distance, context->projection[1]));
    zone->currentX[point] = zone->originalX[point];
    zone->currentY[point] = zone->originalY[point];
}

int32_t KeepMinimumDistance(const ExecutionContext* context, int32_t distance, int32_t sign)
{
    const int32_t minimum = context->instance->currentState.minimumDistance;
    if (sign >= 0) {
        return distance < minimum ? minimum : distance;
    }
    return distance > -minimum ? -minimum : distance;
}

int32_t ApplySingleWidth(const ExecutionContext* context, int32_t distance)
{
    const GraphicsState& state = context->instance->currentState;
    if (state.singleWidthCutIn == 0) {
        return distance;
    }
    const int32_t width = context->singleWidthFn(context);
    if (Magnitude32(WrapDifference(Magnitude32(distance), width)) < state.singleWidthCutIn) {
        return distance < 0 ? WrapNegate(width) : width;
    }
    return distance;
}

void OpMdap(ExecutionContext* context)
{
    const int32_t point = Pop(context);
    CheckPoint(context->zp0, point);
    context->rp0 = context->rp1 = point;
    int32_t move = 0;
    if ((context->opcode & 1) != 0) {
        const int32_t position =
            context->projectFn(context, context->zp0->currentX[point], context->zp0->currentY[point]);
        move = WrapDifference(Round(context, position), position);
    }
    context->moveFn(context, context->zp0, point, move);
}

void OpMiap(ExecutionContext* context)
{
    int32_t distance = context->readCvtFn(context, Pop(context));
    const int32_t point = Pop(context);
    Zone* zone = context->zp0;
    CheckPoint(zone, point);
    context->rp0 = context->rp1 = point;
    if (IsTwilight(context, zone)) {
        PlaceInTwilight(context, zone, point, 0, 0, distance);
    }
    const int32_t current = context->projectFn(context, zone->currentX[point], zone->currentY[point]);
    if ((context->opcode & 1) != 0) {
        if (Magnitude32(WrapDifference(distance, current)) > context->instance->currentState.controlValueCutIn) {
            distance = current;
        }
        distance = Round(context, distance);
    }
    context->moveFn(context, zone, point, WrapDifference(distance, current));
}

void OpMdrp(ExecutionContext* context)
{
    const int32_t point = Pop(context);
    Zone* zone = context->zp1;
    const int32_t reference = context->rp0;
    int32_t distance = IsTwilight(context, context->zp0) || IsTwilight(context, zone)
                           ? DualProjectOriginal(context, zone, point, context->zp0, reference)
                           : DualProjectUnscaled(context, zone, point, context->zp0, reference);
    distance = ApplySingleWidth(context, distance);
    const int32_t sign = distance;
    if ((context->opcode & 4) != 0) {
        distance = Round(context, distance);
    }
    if ((context->opcode & 8) != 0) {
        distance = KeepMinimumDistance(context, distance, sign);
    }
    const int32_t current = ProjectCurrent(context, zone, point, context->zp0, reference);
    context->moveFn(context, zone, point, WrapDifference(distance, current));
    context->rp1 = context->rp0;
    context->rp2 = point;
    if ((context->opcode & 16) != 0) {
        context->rp0 = point;
    }
}

void OpMirp(ExecutionContext* context)
{
    int32_t distance = ApplySingleWidth(context, context->readCvtFn(context, Pop(context)));
    const int32_t point = Pop(context);
    Zone* zone = context->zp1;
    const int32_t reference = context->rp0;
    CheckPoint(zone, point);
    CheckPoint(context->zp0, reference);
    context->rp1 = context->rp0;
    context->rp2 = point;
    if ((context->opcode & 16) != 0) {
        context->rp0 = point;
    }
    if (IsTwilight(context, zone)) {
        PlaceInTwilight(context, zone, point, context->zp0->originalX[reference],
                        context->zp0->originalY[reference], distance);
    }
    const int32_t original = DualProjectOriginal(context, zone, point, context->zp0, reference);
    if (context->instance->currentState.autoFlip != 0 && ((distance < 0) != (original < 0)) && distance != 0 &&
        original != 0) {
        distance = WrapNegate(distance);
    }
    if ((context->opcode & 4) != 0) {
        if (Magnitude32(WrapDifference(distance, original)) > context->instance->currentState.controlValueCutIn) {
            distance = original;
        }
        distance = Round(context, distance);
    }
    if ((context->opcode & 8) != 0) {
        distance = KeepMinimumDistance(context, distance, original);
    }
    const int32_t current = ProjectCurrent(context, zone, point, context->zp0, reference);
    context->moveFn(context, zone, point, WrapDifference(distance, current));
}

void OpMsirp(ExecutionContext* context)
{
    const int32_t distance = Pop(context);
    const int32_t point = Pop(context);
    Zone* zone = context->zp1;
    const int32_t reference = context->rp0;
    CheckPoint(zone, point);
    CheckPoint(context->zp0, reference);
    if (IsTwilight(context, zone)) {
        PlaceInTwilight(context, zone, point, context->zp0->originalX[reference],
                        context->zp0->originalY[reference], distance);
    }
    const int32_t current = ProjectCurrent(context, zone, point, context->zp0, reference);
    context->moveFn(context, zone, point, WrapDifference(distance, current));
    context->rp1 = context->rp0;
    context->rp2 = point;
    if ((context->opcode & 1) != 0) {
        context->rp0 = point;
    }
}

// The shift of SHP, SHC and SHZ: the reference point's projected
// displacement, as an x and y offset along the freedom vector.
void ReferenceShift(ExecutionContext* context, Zone** zoneOut, int32_t* pointOut, int32_t* offset)
{
    Zone* zone = (context->opcode & 1) != 0 ? context->zp0 : context->zp1;
    const int32_t point = (context->opcode & 1) != 0 ? context->rp1 : context->rp2;
    CheckPoint(zone, point);
    const int32_t displacement =
        context->projectFn(context, WrapDifference(zone->currentX[point], zone->originalX[point]),
                           WrapDifference(zone->currentY[point], zone->originalY[point]));
    FreedomOffset(context, displacement, offset);
    *zoneOut = zone;
    *pointOut = point;
}

int32_t LoopCount(ExecutionContext* context)
{
    const int32_t count = context->loop + 1;
    context->loop = 0;
    ChargeBudget(context, count);
    return count;
}

void OpShp(ExecutionContext* context)
{
    Zone* referenceZone = nullptr;
    int32_t referencePoint = 0;
    int32_t offset[2];
    ReferenceShift(context, &referenceZone, &referencePoint, offset);
    for (int32_t count = LoopCount(context); count > 0; --count) {
        ShiftPoint(context, context->zp2, Pop(context), offset);
    }
}

void ShiftRange(ExecutionContext* context, Zone* zone, int32_t first, int32_t last, const Zone* referenceZone,
                int32_t referencePoint, const int32_t* offset)
{
    ChargeBudget(context, last - first + 1);
    for (int32_t point = first; point <= last; ++point) {
        if (zone != referenceZone || point != referencePoint) {
            ShiftPoint(context, zone, point, offset);
        }
    }
}

void OpShc(ExecutionContext* context)
{
    Zone* referenceZone = nullptr;
    int32_t referencePoint = 0;
    int32_t offset[2];
    ReferenceShift(context, &referenceZone, &referencePoint, offset);
    const int32_t contour = Pop(context);
    Zone* zone = context->zp2;
    if (contour < 0 || contour >= zone->contourCount) {
        return;
    }
    ShiftRange(context, zone, zone->contourStart[contour], zone->contourEnd[contour], referenceZone,
               referencePoint, offset);
}

void OpShz(ExecutionContext* context)
{
    Zone* referenceZone = nullptr;
    int32_t referencePoint = 0;
    int32_t offset[2];
    ReferenceShift(context, &referenceZone, &referencePoint, offset);
    Zone* zone = ZoneByNumber(context, Pop(context));
    if (zone->contourCount <= 0) {
        return;
    }
    ShiftRange(context, zone, zone->contourStart[0], zone->contourEnd[zone->contourCount - 1], referenceZone,
               referencePoint, offset);
}

void OpShpix(ExecutionContext* context)
{
    const int32_t distance = Pop(context);
    const int32_t offset[2] = {MulF2Dot14(distance, context->freedom[0]), MulF2Dot14(distance, context->freedom[1])};
    for (int32_t count = LoopCount(context); count > 0; --count) {
        ShiftPoint(context, context->zp2, Pop(context), offset);
    }
}

void OpIp(ExecutionContext* context)
{
    const int32_t rp1 = context->rp1;
    const int32_t rp2 = context->rp2;
    const int32_t currentSpan = ProjectCurrent(context, context->zp1, rp2, context->zp0, rp1);
    const int32_t originalSpan = DualProjectOriginal(context, context->zp1, rp2, context->zp0, rp1);
    const Fixed ratio = originalSpan == 0 ? 0x10000 : FixedDiv(currentSpan, originalSpan);
    for (int32_t count = LoopCount(context); count > 0; --count) {
        const int32_t point = Pop(context);
        const int32_t original = DualProjectOriginal(context, context->zp2, point, context->zp0, rp1);
        const int32_t current = ProjectCurrent(context, context->zp2, point, context->zp0, rp1);
        context->moveFn(context, context->zp2, point, WrapDifference(FixedMul(original, ratio), current));
    }
}

void OpAlignrp(ExecutionContext* context)
{
    for (int32_t count = LoopCount(context); count > 0; --count) {
        const int32_t point = Pop(context);
        const int32_t current = ProjectCurrent(context, context->zp1, point, context->zp0, context->rp0);
        context->moveFn(context, context->zp1, point, WrapNegate(current));
    }
}

void OpAlignpts(ExecutionContext* context)
{
    const int32_t p2 = Pop(context);
    const int32_t p1 = Pop(context);
    const int32_t distance = ProjectCurrent(context, context->zp0, p2, context->zp1, p1);
    context->moveFn(context, context->zp1, p1, distance >> 1);
    context->moveFn(context, context->zp0, p2, WrapDifference(distance >> 1, distance));
}

void OpIsect(ExecutionContext* context)
{
    const int32_t b1 = Pop(context);
    const int32_t b0 = Pop(context);
    const int32_t a1 = Pop(context);
    const int32_t a0 = Pop(context);
    const int32_t point = Pop(context);
    Zone* zb = context->zp0;
    Zone* za = context->zp1;
    Zone* zp = context->zp2;
    CheckPoint(zb, b0);
    CheckPoint(zb, b1);
    CheckPoint(za, a0);
    CheckPoint(za, a1);
    CheckPoint(zp, point);
    const int32_t ax = za->currentX[a0];
    const int32_t ay = za->currentY[a0];
    const int32_t bx = zb->currentX[b0];
    const int32_t by = zb->currentY[b0];
    const int32_t dax = WrapDifference(za->currentX[a1], ax);
    const int32_t day = WrapDifference(za->currentY[a1], ay);
    const int32_t dbx = WrapDifference(zb->currentX[b1], bx);
    const int32_t dby = WrapDifference(zb->currentY[b1], by);
    zp->touched[point] |= kTouchedX | kTouchedY;
    if (dby == 0 && dax == 0) {
        zp->currentX[point] = ax;
        zp->currentY[point] = by;
        return;
    }
    if (dbx == 0 && day == 0) {
        zp->currentX[point] = bx;
        zp->currentY[point] = ay;
        return;
    }
    // Cross products scaled by the larger component of dB.
    int32_t l = 0;
    int32_t h = 0;
    const int32_t ex = WrapDifference(bx, ax);
    const int32_t ey = WrapDifference(by, ay);
    if (Magnitude32(dbx) >= Magnitude32(dby)) {
        const Fixed slope = FixedDiv(dby, dbx);
        l = WrapDifference(FixedMul(dax, slope), day);
        h = WrapDifference(FixedMul(ex, slope), ey);
    } else {
        const Fixed slope = FixedDiv(dbx, dby);
        l = WrapDifference(dax, FixedMul(day, slope));
        h = WrapDifference(ex, FixedMul(ey, slope));
    }
    if (l == 0) {
        zp->currentX[point] = WrapSum(WrapSum(ax, dax >> 1), WrapSum(bx, dbx >> 1)) >> 1;
        zp->currentY[point] = WrapSum(WrapSum(ay, day >> 1), WrapSum(by, dby >> 1)) >> 1;
        return;
    }
    if (h == 0) {
        zp->currentX[point] = ax;
        zp->currentY[point] = ay;
        return;
    }
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    if (Magnitude32(h) < Magnitude32(l)) {
        const Fixed t = FixedDiv(h, l);
        offsetX = FixedMul(dax, t);
        offsetY = FixedMul(day, t);
    } else {
        const Fixed inverse = FixedDiv(l, h);
        offsetX = FixedDiv(dax, inverse);
        offsetY = FixedDiv(day, inverse);
    }
    zp->currentX[point] = WrapSum(ax, offsetX);
    zp->currentY[point] = WrapSum(ay, offsetY);
}

void OpUtp(ExecutionContext* context)
{
    const int32_t point = Pop(context);
    CheckPoint(context->zp0, point);
    if (context->freedom[0] != 0) {
        context->zp0->touched[point] &= uint8_t(~kTouchedX);
    }
    if (context->freedom[1] != 0) {
        context->zp0->touched[point] &= uint8_t(~kTouchedY);
    }
}

// One run of untouched points between two touched ones (exclusive), along
// one axis.
void InterpolateRun(Zone* zone, bool xAxis, int32_t first, int32_t last, int32_t contourStart,
                    int32_t contourEnd, int32_t before, int32_t after)
{
    int32_t* current = xAxis ? zone->currentX : zone->currentY;
    const int32_t* original = xAxis ? zone->originalX : zone->originalY;
    const int16_t* unscaled = xAxis ? zone->unscaledX : zone->unscaledY;
    int32_t lower = before;
    int32_t upper = after;
    if (unscaled[lower] > unscaled[upper]) {
        lower = after;
        upper = before;
    }
    const int32_t lowerShift = WrapDifference(current[lower], original[lower]);
    const int32_t upperShift = WrapDifference(current[upper], original[upper]);
    const int32_t unscaledSpan = int32_t(unscaled[upper]) - unscaled[lower];
    const int32_t currentSpan = WrapDifference(current[upper], current[lower]);
    const int32_t length = contourEnd - contourStart + 1;
    for (int32_t step = 0, point = first;; ++step) {
        if (unscaledSpan == 0) {
            const int32_t shift = WrapDifference(current[after], original[after]);
            current[point] = WrapSum(current[point], shift);
        } else if (original[point] <= original[lower]) {
            current[point] = WrapSum(current[point], lowerShift);
        } else if (original[point] >= original[upper]) {
            current[point] = WrapSum(current[point], upperShift);
        } else {
            const int32_t offset = int32_t(unscaled[point]) - unscaled[lower];
            int32_t moved = 0;
            if (unscaledSpan <= 0x7FFF && Magnitude32(currentSpan) <= 0x7FFF) {
                const int32_t product = offset * currentSpan;
                const int32_t half = unscaledSpan / 2;
                moved = product >= 0 ? (product + half) / unscaledSpan : -((-product + half) / unscaledSpan);
            } else {
                moved = FixedMul(offset, FixedDiv(currentSpan, unscaledSpan));
            }
            current[point] = WrapSum(current[lower], moved);
        }
        if (point == last || step > length) {
            break;
        }
        point = point == contourEnd ? contourStart : point + 1;
    }
}

void OpIup(ExecutionContext* context)
{
    Zone* zone = context->zp2;
    const bool xAxis = (context->opcode & 1) != 0;
    const uint8_t bit = xAxis ? kTouchedX : kTouchedY;
    ChargeBudget(context, zone->pointCount);
    for (int32_t contour = 0; contour < zone->contourCount; ++contour) {
        const int32_t start = zone->contourStart[contour];
        const int32_t end = zone->contourEnd[contour];
        if (start < 0 || end < start || end >= zone->pointCount) {
            RaiseInterpreterError();
        }
        int32_t firstTouched = -1;
        for (int32_t point = start; point <= end; ++point) {
            if ((zone->touched[point] & bit) != 0) {
                firstTouched = point;
                break;
            }
        }
        if (firstTouched < 0) {
            continue;
        }
        int32_t touched = firstTouched;
        do {
            int32_t next = touched == end ? start : touched + 1;
            while ((zone->touched[next] & bit) == 0) {
                next = next == end ? start : next + 1;
            }
            const int32_t runFirst = touched == end ? start : touched + 1;
            if (runFirst != next) {
                const int32_t runLast = next == start ? end : next - 1;
                InterpolateRun(zone, xAxis, runFirst, runLast, start, end, touched, next);
            }
            touched = next;
        } while (touched != firstTouched);
    }
}

void OpFlippt(ExecutionContext* context)
{
    for (int32_t count = LoopCount(context); count > 0; --count) {
        const int32_t point = Pop(context);
        CheckPoint(context->zp0, point);
        context->zp0->onCurve[point] ^= 1;
    }
}

void OpFlipRange(ExecutionContext* context)
{
    const int32_t high = Pop(context);
    const int32_t low = Pop(context);
    if (low > high) {
        return;
    }
    CheckPoint(context->zp0, low);
    CheckPoint(context->zp0, high);
    ChargeBudget(context, high - low + 1);
    for (int32_t point = low; point <= high; ++point) {
        if (context->opcode == 0x81) {
            context->zp0->onCurve[point] |= 1;
        } else {
            context->zp0->onCurve[point] &= uint8_t(~1);
        }
    }
}

void OpGc(ExecutionContext* context)
{
    const int32_t point = Pop(context);
    const Zone* zone = context->zp2;
    CheckPoint(zone, point);
    if ((context->opcode & 1) == 0) {
        Push(context, context->projectFn(context, zone->currentX[point], zone->currentY[point]));
    } else {
        Push(context, context->dualProjectFn(context, zone->originalX[point], zone->originalY[point]));
    }
}

void OpScfs(ExecutionContext* context)
{
    const int32_t distance = Pop(context);
    const int32_t point = Pop(context);
    Zone* zone = context->zp2;
    CheckPoint(zone, point);
    const int32_t current = context->projectFn(context, zone->currentX[point], zone->currentY[point]);
    context->moveFn(context, zone, point, WrapDifference(distance, current));
    if (IsTwilight(context, zone)) {
        zone->originalX[point] = zone->currentX[point];
        zone->originalY[point] = zone->currentY[point];
    }
}

void OpMd(ExecutionContext* context)
{
    const int32_t p2 = Pop(context);
    const int32_t p1 = Pop(context);
    if ((context->opcode & 1) != 0) {
        Push(context, ProjectCurrent(context, context->zp0, p1, context->zp1, p2));
    } else {
        Push(context, DualProjectUnscaled(context, context->zp0, p1, context->zp1, p2));
    }
}

// The ppem range the delta instruction serves: 0, 16 or 32 above deltaBase.
int32_t DeltaRangeOffset(uint8_t opcode)
{
    switch (opcode) {
    case 0x71:
    case 0x74: return 16;
    case 0x72:
    case 0x75: return 32;
    default: return 0;
    }
}

void OpDelta(ExecutionContext* context)
{
    const int32_t count = Pop(context);
    if (count < 0 || count > context->sp / 2) {
        RaiseInterpreterError();
    }
    ChargeBudget(context, count);
    const int32_t base = context->sp - 2 * count;
    const int32_t* pairs = context->instance->stack + base;
    const GraphicsState& state = context->instance->currentState;
    const int32_t nibble = ProjectedPpem(context) - state.deltaBase - DeltaRangeOffset(context->opcode);
    const bool isCvt = context->opcode >= 0x73;
    if (nibble >= 0 && nibble <= 15 && count > 0) {
        // From the base up each pair is its argument, then its target
        // above it; the deepest pair should hold the lowest nibble.
        auto argumentOf = [&](int32_t pair) { return pairs[2 * pair]; };
        auto targetOf = [&](int32_t pair) { return pairs[2 * pair + 1]; };
        auto nibbleOf = [&](int32_t pair) { return (argumentOf(pair) >> 4) & 15; };
        // Binary search for the first pair whose nibble is not below ours.
        int32_t first = 0;
        int32_t span = count;
        while (span > 0) {
            const int32_t half = span / 2;
            if (nibbleOf(first + half) < nibble) {
                first += half + 1;
                span -= half + 1;
            } else {
                span = half;
            }
        }
        for (int32_t pair = first; pair < count && nibbleOf(pair) == nibble; ++pair) {
            const int32_t selector = argumentOf(pair) & 15;
            const int32_t step = selector <= 7 ? selector - 8 : selector - 7;
            const int32_t amount = int32_t(uint32_t(step) << 6) >> state.deltaShift;
            const int32_t target = targetOf(pair);
            if (isCvt) {
                int32_t adjusted = amount;
                if (context->instance->square == 0) {
                    const Fixed ratio = ProjectionRatio(context);
                    if (ratio != 0x10000 && ratio != 0) {
                        adjusted = (FixedDiv(2 * amount, ratio) + 1) >> 1;
                    }
                }
                if (target < 0 || target >= context->instance->cvtCount) {
                    RaiseInterpreterError();
                }
                int32_t& entry = context->instance->cvt[target];
                entry = WrapSum(entry, adjusted);
            } else {
                context->moveFn(context, context->zp0, target, amount);
            }
        }
    }
    context->sp = base;
}

// Projection of (dx, dy) on a direction taken as a 2.14 vector.
int32_t ProjectOnDirection(int32_t dx, int32_t dy, int32_t directionX, int32_t directionY)
{
    return WrapSum(MulF2Dot14(dx, directionX >> 16), MulF2Dot14(dy, directionY >> 16));
}

void OpAa(ExecutionContext* context)
{
    const int32_t point = Pop(context);
    Zone* zone = context->zp1;
    CheckPoint(zone, point);
    CheckPoint(context->zp0, context->rp0);
    const int32_t vx = WrapDifference(zone->currentX[point], context->zp0->currentX[context->rp0]);
    const int32_t vy = WrapDifference(zone->currentY[point], context->zp0->currentY[context->rp0]);
    int32_t larger = Magnitude32(vx);
    int32_t smaller = Magnitude32(vy);
    const bool swapped = larger < smaller;
    if (swapped) {
        const int32_t kept = larger;
        larger = smaller;
        smaller = kept;
    }
    int32_t unit[2];
    NormalizeVector(-smaller, larger, unit);
    const int32_t unitX = int32_t(uint32_t(unit[0]) << 16);
    const int32_t unitY = int32_t(uint32_t(unit[1]) << 16);
    const DispatchBlock* dispatch = context->instance->dispatch;
    const int32_t weight = context->instance->currentState.angleWeight;
    int32_t best = kNoWinnerCost;
    int32_t winner = -1;
    for (int32_t entry = 0; entry < kDirectionCount && dispatch->directionLengths[entry] < best; ++entry) {
        const int32_t dx = Magnitude32(WrapDifference(dispatch->directions[entry][0], unitX));
        const int32_t dy = Magnitude32(WrapDifference(dispatch->directions[entry][1], unitY));
        const int32_t larger2 = dx > dy ? dx : dy;
        const int32_t smaller2 = dx > dy ? dy : dx;
        if (int64_t(larger2) + (smaller2 / 2) > kDirectionTolerance) {
            continue;
        }
        const int32_t projected = Magnitude32(
            ProjectOnDirection(larger, smaller, dispatch->directions[entry][0], dispatch->directions[entry][1]));
        const int32_t cost = int32_t((int64_t(dispatch->directionLengths[entry]) +
                                      ((int64_t(projected) * weight) >> 6)));
        if (cost < best) {
            best = cost;
            winner = entry;
        }
    }
    if (winner < 0) {
        context->moveFn(context, zone, point, 0);
        return;
    }
    const int32_t savedProjection[2] = {context->projection[0], context->projection[1]};
    const int16_t savedProjDotFree = context->projDotFree;
    int32_t px = dispatch->directions[winner][0] >> 16;
    int32_t py = dispatch->directions[winner][1] >> 16;
    if (swapped) {
        const int32_t kept = px;
        px = py;
        py = kept;
    }
    context->projection[0] = vx < 0 ? -px : px;
    context->projection[1] = vy < 0 ? -py : py;
    ComputeProjDotFree(context);
    const int32_t distance = ProjectGeneral(context, WrapDifference(context->zp0->currentX[context->rp0], zone->currentX[point]),
                                            WrapDifference(context->zp0->currentY[context->rp0], zone->currentY[point]));
    MoveGeneral(context, zone, point, distance);
    context->projection[0] = savedProjection[0];
    context->projection[1] = savedProjection[1];
    context->projDotFree = savedProjDotFree;
}

void SetHandlers(Handler* handlers, int32_t first, int32_t last, Handler handler)
{
    for (int32_t opcode = first; opcode <= last; ++opcode) {
        handlers[opcode] = handler;
    }
}

}  // namespace

int32_t ProjectX(const ExecutionContext*, int32_t dx, int32_t)
{
    return dx;
}

int32_t ProjectGeneral(const ExecutionContext* context, int32_t dx, int32_t dy)
{
    return WrapSum(MulF2Dot14(dx, context->projection[0]), MulF2Dot14(dy, context->projection[1]));
}

void MoveX(ExecutionContext*, Zone* zone, int32_t point, int32_t distance)
{
    CheckPoint(zone, point);
    zone->currentX[point] = WrapSum(zone->currentX[point], distance);
    zone->touched[point] |= kTouchedX;
}

void ComputeProjDotFree(ExecutionContext* context)
{
    const int32_t dot = ((context->projection[0] * context->freedom[0] + 0x2000) >> 14) +
                        ((context->projection[1] * context->freedom[1] + 0x2000) >> 14);
    if (dot >= -1023 && dot <= 1023) {
        context->projDotFree = int16_t(dot < 0 ? -kUnitVector : kUnitVector);
    } else {
        context->projDotFree = int16_t(dot);
    }
}

Fixed ProjectionRatio(const ExecutionContext* context)
{
    const HintingInstance* instance = context->instance;
    const int32_t px = context->projection[0];
    const int32_t py = context->projection[1];
    if (py == 0) {
        return instance->ratioX;
    }
    if (px == 0) {
        return instance->ratioY;
    }
    return WrapSum(MulF2Dot14(instance->ratioY, (py * py + 0x2000) >> 14),
                   MulF2Dot14(instance->ratioX, (px * px + 0x2000) >> 14));
}

int32_t ProjectedPpem(const ExecutionContext* context)
{
    const HintingInstance* instance = context->instance;
    if (instance->square != 0) {
        return instance->ppem;
    }
    return (FixedMul(2 * instance->ppem, ProjectionRatio(context)) + 1) >> 1;
}

int32_t ReadCvtChecked(const ExecutionContext* context, int32_t index)
{
    const HintingInstance* instance = context->instance;
    if (instance->cvtCount <= 0) {
        return 0;
    }
    return instance->cvt[index < 0 || index >= instance->cvtCount ? 0 : index];
}

int32_t ReadCvtRatio(const ExecutionContext* context, int32_t index)
{
    return (FixedMul(int32_t(uint32_t(ReadCvtChecked(context, index)) * 2u), ProjectionRatio(context)) + 1) >> 1;
}

int32_t SingleWidthPlain(const ExecutionContext* context)
{
    return context->instance->currentState.singleWidthValue;
}

int32_t SingleWidthRatio(const ExecutionContext* context)
{
    return FixedMul(context->instance->currentState.singleWidthValue, ProjectionRatio(context));
}

int32_t RoundToGrid(const ExecutionContext*, int32_t distance, int32_t compensation)
{
    return RoundWith(distance, compensation, 32, ~63u, 0, 0);
}

void FillDirectionTable(DispatchBlock* dispatch)
{
    for (int32_t entry = 0; entry < kDirectionCount; ++entry) {
        dispatch->directions[entry][0] = kDirections[entry].x;
        dispatch->directions[entry][1] = kDirections[entry].y;
        dispatch->directionLengths[entry] = kDirections[entry].length;
    }
}

void FillPointHandlers(DispatchBlock* dispatch)
{
    Handler* handlers = dispatch->handlers;
    SetHandlers(handlers, 0x00, 0x01, OpSvtca);
    SetHandlers(handlers, 0x02, 0x03, OpSpvtca);
    SetHandlers(handlers, 0x04, 0x05, OpSfvtca);
    SetHandlers(handlers, 0x06, 0x07, OpSpvtl);
    SetHandlers(handlers, 0x08, 0x09, OpSfvtl);
    SetHandlers(handlers, 0x0A, 0x0B, OpSetVectorFromStack);
    SetHandlers(handlers, 0x0C, 0x0D, OpGetVector);
    handlers[0x0E] = OpSfvtpv;
    handlers[0x0F] = OpIsect;
    for (const int32_t opcode : {0x18, 0x19, 0x3D, 0x7A, 0x7C, 0x7D}) {
        handlers[opcode] = OpSetRound;
    }
    handlers[0x27] = OpAlignpts;
    handlers[0x29] = OpUtp;
    SetHandlers(handlers, 0x2E, 0x2F, OpMdap);
    SetHandlers(handlers, 0x30, 0x31, OpIup);
    SetHandlers(handlers, 0x32, 0x33, OpShp);
    SetHandlers(handlers, 0x34, 0x35, OpShc);
    SetHandlers(handlers, 0x36, 0x37, OpShz);
    handlers[0x38] = OpShpix;
    handlers[0x39] = OpIp;
    SetHandlers(handlers, 0x3A, 0x3B, OpMsirp);
    handlers[0x3C] = OpAlignrp;
    SetHandlers(handlers, 0x3E, 0x3F, OpMiap);
    SetHandlers(handlers, 0x46, 0x47, OpGc);
    handlers[0x48] = OpScfs;
    SetHandlers(handlers, 0x49, 0x4A, OpMd);
    handlers[0x5D] = OpDelta;
    SetHandlers(handlers, 0x71, 0x75, OpDelta);
    SetHandlers(handlers, 0x76, 0x77, OpSuperRound);
    handlers[0x7F] = OpAa;
    handlers[0x80] = OpFlippt;
    SetHandlers(handlers, 0x81, 0x82, OpFlipRange);
    SetHandlers(handlers, 0x86, 0x87, OpSdpvtl);
    SetHandlers(handlers, 0xC0, 0xDF, OpMdrp);
    SetHandlers(handlers, 0xE0, 0xFF, OpMirp);
}

}  // namespace nYXFontEngine
