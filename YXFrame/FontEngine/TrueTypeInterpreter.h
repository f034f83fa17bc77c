#pragma once

// The TrueType bytecode interpreter and the hinting instance that owns its
// lasting data. The instance is made with a face, resized at every ppem
// change (the control value program runs then) and hints each glyph by
// running its instructions on the scaled outline.
//
// Interpreter errors (4353, 4354) never leave RunProgram: a failed program
// stops, and what it did to points, storage and control values until then
// stays. Hostile programs are held by bounds on every stack, storage,
// control value, point, zone and function access, a budget of executed
// instructions per run and a cap on nested runs.

#include "YXFrame/FontEngine/FontFace.h"
#include "YXFrame/FontEngine/FontFixed.h"
#include "YXFrame/FontEngine/FontScaler.h"
#include "YXFrame/FontEngine/FontStream.h"
#include "YXFrame/FontEngine/GlyphOutline.h"

#include <cstdint>

namespace nYXFontEngine {

enum : int32_t {
    kInterpreterError = 4353,
    kInterpreterDispatchDamaged = 4354,
};

// Instructions one RunProgram may execute, nested runs and LOOPCALL
// repetitions included, and how deep CALL, LOOPCALL and instruction
// definitions may nest.
constexpr int32_t kInstructionBudget = 1000000;
constexpr int32_t kMaxNestedRuns = 64;

// The programs a definition's body can live in.
enum : uint8_t {
    kProgramControlValue = 0,
    kProgramFont = 1,
    kProgramGlyph = 2,
    kProgramSlots = 3,
};

struct ExecutionContext;
struct Zone;

using RoundFn = int32_t (*)(const ExecutionContext* context, int32_t distance, int32_t compensation);
using ProjectFn = int32_t (*)(const ExecutionContext* context, int32_t dx, int32_t dy);
using MoveFn = void (*)(ExecutionContext* context, Zone* zone, int32_t point, int32_t distance);
using ReadCvtFn = int32_t (*)(const ExecutionContext* context, int32_t index);
using SingleWidthFn = int32_t (*)(const ExecutionContext* context);
using Handler = void (*)(ExecutionContext* context);
using RunFn = void (*)(ExecutionContext* context, const uint8_t* start, const uint8_t* end);

struct GraphicsState {
    int32_t controlValueCutIn;
    int32_t singleWidthCutIn;
    int32_t singleWidthValue;
    uint16_t scanControl;
    uint16_t scanType;
    int32_t instructControl;
    int32_t minimumDistance;
    RoundFn roundFn;
    int32_t superPeriodMask;
    int32_t superPeriod45;
    int16_t period;
    int16_t phase;
    int16_t threshold;
    int16_t deltaBase;
    int16_t deltaShift;
    int16_t angleWeight;
    int16_t singleWidthFUnits;
    uint8_t autoFlip;
};

struct Zone {
    int32_t* currentX;
    int32_t* currentY;
    int32_t* originalX;
    int32_t* originalY;
    int16_t* unscaledX;
    int16_t* unscaledY;
    uint8_t* onCurve;
    int16_t contourCount;
    int16_t* contourStart;
    int16_t* contourEnd;
    uint8_t* touched;  // bit 0 touched in x, bit 1 in y
    int32_t pointCount;  // every point number is checked against it
};

enum : uint8_t {
    kTouchedX = 1,
    kTouchedY = 2,
};

struct FunctionDef {
    int32_t offset;  // of the body in its program
    uint16_t length;  // up to, not including, the ENDF
    uint8_t programIndex;  // kProgramControlValue, kProgramFont or kProgramGlyph
    uint8_t opcode;  // of an instruction definition
    bool defined;
};

constexpr int32_t kDirectionCount = 20;

// The handlers, then the directions AA chooses from: unit vectors in 2.30
// and their lengths in 26.6.
struct DispatchBlock {
    Handler handlers[256];
    int32_t directions[kDirectionCount][2];
    int16_t directionLengths[kDirectionCount];
};

struct HintingInstance {
    FontMemory* memory;
    int32_t cachedPpemX;
    int32_t cachedPpemY;
    int16_t* cvtFUnits;
    int32_t cvtFUnitCount;
    // The glyph zone's original coordinates and touched bytes, sized once.
    int32_t* pointOriginalX;
    int32_t* pointOriginalY;
    uint8_t* pointTouched;
    int32_t pointBufferCapacity;  // points, phantoms included
    int32_t* stack;
    int32_t* storage;
    int32_t* cvt;
    uint16_t ppem;
    uint16_t pointSize;
    Fixed ppem16;
    GraphicsState defaultState;
    GraphicsState currentState;
    DispatchBlock* dispatch;
    FunctionDef* functionDefs;
    FunctionDef* instructionDefs;
    uint8_t* programBase[2];
    FUnitScale scale;
    uint8_t square;
    uint8_t rotatedStretched;
    Fixed ratioX;
    Fixed ratioY;
    uint8_t inPreProgram;
    uint8_t programIndex;
    uint16_t instructionDefCount;
    int32_t cvtCount;
    MaxpTable maxp;  // a copy: the face's may be freed first
    uint16_t unitsPerEm;
    int16_t twilightCount;
    int32_t programLength[2];
    int16_t twilightContourStart;
    int16_t twilightContourEnd;
    uint8_t* twilightBlock;
    Zone zones[2];
};

struct ExecutionContext {
    const uint8_t* ip;
    const uint8_t* runStart;  // bounds of the run loop in progress
    const uint8_t* runEnd;
    uint8_t opcode;
    Zone* zp0;
    Zone* zp1;
    Zone* zp2;
    int32_t projection[2];  // 2.14
    int32_t freedom[2];
    int32_t dualProjection[2];
    int32_t sp;  // next free stack entry
    Zone* zones;
    HintingInstance* instance;
    int32_t rp0;
    int32_t rp1;
    int32_t rp2;
    int16_t loop;
    int16_t projDotFree;
    MoveFn moveFn;
    ProjectFn projectFn;
    ProjectFn dualProjectFn;
    RunFn runFn;
    ReadCvtFn readCvtFn;
    SingleWidthFn singleWidthFn;
    int32_t budget;  // instructions left
    int32_t depth;   // nested runs in progress
    uint8_t currentProgram;
    const uint8_t* programBytes[kProgramSlots];
    int32_t programLengths[kProgramSlots];
};

// Interpreter.
void FillDispatchTable(HintingInstance* instance);
// Runs [start, end) and answers 0, 4353 or 4354.
int32_t RunProgram(Zone* zones, const uint8_t* start, const uint8_t* end, HintingInstance* instance);

// Hinting instance. CreateHintingInstance runs the font program; errors of
// the memory and the stream travel to the entry point.
HintingInstance* CreateHintingInstance(FontMemory* memory, FontStream* stream, FontFace* face);
void SetHintingSize(HintingInstance* instance, int32_t ppemX, int32_t ppemY);
// Runs the outline's instructions on its scaledX and scaledY and answers the
// program's result, or kHintingNotRun when nothing ran: no instance, no
// instructions, or more points than the instance was sized for.
constexpr int32_t kHintingNotRun = -1;
int32_t HintGlyph(HintingInstance* instance, GlyphOutline* outline);
void DestroyHintingInstance(HintingInstance* instance);
// One FUnit value in 26.6 at the instance's size.
int32_t ScaleHintingValue(const HintingInstance* instance, int32_t value);

// The creation values of the graphics state.
GraphicsState DefaultGraphicsState();

}  // namespace nYXFontEngine
