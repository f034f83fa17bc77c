#pragma once

// What the two halves of the interpreter share: the error they throw, the
// checked stack and point access, and the handlers each half installs.

#include "YXFrame/FontEngine/TrueTypeInterpreter.h"

namespace nYXFontEngine {

// Thrown by handlers; only RunProgram catches it.
struct InterpreterError {
    int32_t code;
};

[[noreturn]] inline void RaiseInterpreterError(int32_t code = kInterpreterError)
{
    throw InterpreterError{code};
}

inline int32_t WrapSum(int32_t a, int32_t b)
{
    return int32_t(uint32_t(a) + uint32_t(b));
}

inline int32_t WrapDifference(int32_t a, int32_t b)
{
    return int32_t(uint32_t(a) - uint32_t(b));
}

inline int32_t WrapNegate(int32_t a)
{
    return int32_t(0u - uint32_t(a));
}

// Counts work against the run's instruction budget: instructions that
// visit many points or bytes cost one unit per point or byte, so that a
// short loop of them cannot run for hours.
inline void ChargeBudget(ExecutionContext* context, int32_t units)
{
    if (units > 0) {
        context->budget -= units;
        if (context->budget < 0) {
            RaiseInterpreterError();
        }
    }
}

int32_t Pop(ExecutionContext* context);
void Push(ExecutionContext* context, int32_t value);
// The zone of a popped zone number; anything but 0 and 1 raises 4353.
Zone* ZoneByNumber(ExecutionContext* context, int32_t number);
// Raises 4353 for a point outside the zone.
void CheckPoint(const Zone* zone, int32_t point);
// The projection ratio at unequal sizes (Part of the vector rules).
Fixed ProjectionRatio(const ExecutionContext* context);
// The current ppem as the projection sees it.
int32_t ProjectedPpem(const ExecutionContext* context);

// Vectors and projectors.
int32_t ProjectX(const ExecutionContext* context, int32_t dx, int32_t dy);
int32_t ProjectGeneral(const ExecutionContext* context, int32_t dx, int32_t dy);
void MoveX(ExecutionContext* context, Zone* zone, int32_t point, int32_t distance);
void ComputeProjDotFree(ExecutionContext* context);
int32_t ReadCvtChecked(const ExecutionContext* context, int32_t index);
int32_t ReadCvtRatio(const ExecutionContext* context, int32_t index);
int32_t SingleWidthPlain(const ExecutionContext* context);
int32_t SingleWidthRatio(const ExecutionContext* context);
int32_t RoundToGrid(const ExecutionContext* context, int32_t distance, int32_t compensation);

// Installs the handlers of the vector, rounding and point instructions.
void FillPointHandlers(DispatchBlock* dispatch);
void FillDirectionTable(DispatchBlock* dispatch);

}  // namespace nYXFontEngine
