#include "YXFrame/FontEngine/TrueTypeInterpreterInternal.h"

#include <cstring>

namespace nYXFontEngine {

namespace {

constexpr int32_t kDispatchCheckY = 0x2D413CCD;

enum : uint8_t {
    kOpElse = 0x1B,
    kOpFdef = 0x2C,
    kOpEndf = 0x2D,
    kOpNpushb = 0x40,
    kOpNpushw = 0x41,
    kOpIf = 0x58,
    kOpEif = 0x59,
    kOpIdef = 0x89,
    kOpPushbFirst = 0xB0,
    kOpPushwFirst = 0xB8,
    kOpPushwLast = 0xBF,
};

// The byte at position, which must lie inside the running program.
uint8_t ByteAt(const ExecutionContext* context, const uint8_t* position)
{
    if (position >= context->runEnd) {
        RaiseInterpreterError();
    }
    return *position;
}

// Steps over one opcode and its inline data, checking that both end inside
// the running program.
const uint8_t* SkipInstruction(ExecutionContext* context, const uint8_t* position)
{
    ChargeBudget(context, 1);
    const uint8_t opcode = ByteAt(context, position);
    ptrdiff_t length = 1;
    if (opcode == kOpNpushb) {
        length = 2 + ByteAt(context, position + 1);
    } else if (opcode == kOpNpushw) {
        length = 2 + 2 * ByteAt(context, position + 1);
    } else if (opcode >= kOpPushbFirst && opcode < kOpPushwFirst) {
        length = 1 + (opcode - kOpPushbFirst + 1);
    } else if (opcode >= kOpPushwFirst && opcode <= kOpPushwLast) {
        length = 1 + 2 * (opcode - kOpPushwFirst + 1);
    }
    if (length > context->runEnd - position) {
        RaiseInterpreterError();
    }
    return position + length;
}

void RunLoop(ExecutionContext* context, const uint8_t* start, const uint8_t* end)
{
    if (context->depth >= kMaxNestedRuns) {
        RaiseInterpreterError();
    }
    ++context->depth;
    const uint8_t* savedIp = context->ip;
    const uint8_t* savedStart = context->runStart;
    const uint8_t* savedEnd = context->runEnd;
    context->ip = start;
    context->runStart = start;
    context->runEnd = end;
    const Handler* handlers = context->instance->dispatch->handlers;
    while (context->ip < context->runEnd) {
        if (--context->budget < 0) {
            RaiseInterpreterError();
        }
        context->opcode = *context->ip;
        ++context->ip;
        handlers[context->opcode](context);
    }
    context->ip = savedIp;
    context->runStart = savedStart;
    context->runEnd = savedEnd;
    --context->depth;
}

// Runs a definition's body inside the bytes of the program that holds it.
void RunDefinition(ExecutionContext* context, const FunctionDef& definition)
{
    const uint8_t* bytes = context->programBytes[definition.programIndex];
    const int32_t length = context->programLengths[definition.programIndex];
    if (bytes == nullptr || definition.offset < 0 || definition.offset > length ||
        int32_t(definition.length) > length - definition.offset) {
        RaiseInterpreterError();
    }
    context->runFn(context, bytes + definition.offset, bytes + definition.offset + definition.length);
}

// Records the body that starts at ip and steps past its ENDF.
FunctionDef RecordBody(ExecutionContext* context)
{
    const uint8_t* body = context->ip;
    const uint8_t* position = body;
    while (ByteAt(context, position) != kOpEndf) {
        position = SkipInstruction(context, position);
    }
    const ptrdiff_t length = position - body;
    if (length > 0xFFFF) {
        RaiseInterpreterError();
    }
    FunctionDef definition{};
    definition.offset = int32_t(body - context->programBytes[context->currentProgram]);
    definition.length = uint16_t(length);
    definition.programIndex = context->currentProgram;
    definition.defined = true;
    context->ip = position + 1;
    return definition;
}

int32_t StackBase(const ExecutionContext*)
{
    return 0;
}

// --- Stack ---

void OpPushInline(ExecutionContext* context, int32_t count, bool words)
{
    const ptrdiff_t bytes = words ? 2 * count : count;
    if (bytes > context->runEnd - context->ip) {
        RaiseInterpreterError();
    }
    for (int32_t index = 0; index < count; ++index) {
        if (words) {
            Push(context, int16_t(uint16_t((context->ip[0] << 8) | context->ip[1])));
            context->ip += 2;
        } else {
            Push(context, *context->ip);
            ++context->ip;
        }
    }
}

void OpNpushb(ExecutionContext* context)
{
    OpPushInline(context, ByteAt(context, context->ip++), false);
}

void OpNpushw(ExecutionContext* context)
{
    OpPushInline(context, ByteAt(context, context->ip++), true);
}

void OpPushb(ExecutionContext* context)
{
    OpPushInline(context, context->opcode - kOpPushbFirst + 1, false);
}

void OpPushw(ExecutionContext* context)
{
    OpPushInline(context, context->opcode - kOpPushwFirst + 1, true);
}

// The entry k places below the top (1 = the top itself).
int32_t& StackEntry(ExecutionContext* context, int32_t k)
{
    if (k < 1 || k > context->sp - StackBase(context)) {
        RaiseInterpreterError();
    }
    return context->instance->stack[context->sp - k];
}

void OpDup(ExecutionContext* context)
{
    Push(context, StackEntry(context, 1));
}

void OpPop(ExecutionContext* context)
{
    Pop(context);
}

void OpClear(ExecutionContext* context)
{
    context->sp = StackBase(context);
}

void OpSwap(ExecutionContext* context)
{
    const int32_t top = Pop(context);
    const int32_t below = Pop(context);
    Push(context, top);
    Push(context, below);
}

void OpDepth(ExecutionContext* context)
{
    Push(context, context->sp - StackBase(context));
}

void OpCindex(ExecutionContext* context)
{
    const int32_t k = Pop(context);
    Push(context, StackEntry(context, k));
}

void OpMindex(ExecutionContext* context)
{
    const int32_t k = Pop(context);
    const int32_t value = StackEntry(context, k);
    ChargeBudget(context, k);
    int32_t* stack = context->instance->stack;
    std::memmove(stack + context->sp - k, stack + context->sp - k + 1, size_t(k - 1) * sizeof(int32_t));
    stack[context->sp - 1] = value;
}

void OpRoll(ExecutionContext* context)
{
    const int32_t a = Pop(context);
    const int32_t b = Pop(context);
    const int32_t c = Pop(context);
    Push(context, b);
    Push(context, a);
    Push(context, c);
}

// --- Arithmetic and logic ---

void OpBinary(ExecutionContext* context)
{
    const int32_t e2 = Pop(context);
    const int32_t e1 = Pop(context);
    int32_t result = 0;
    switch (context->opcode) {
    case 0x50: result = e1 < e2; break;
    case 0x51: result = e1 <= e2; break;
    case 0x52: result = e1 > e2; break;
    case 0x53: result = e1 >= e2; break;
    case 0x54: result = e1 == e2; break;
    case 0x55: result = e1 != e2; break;
    case 0x5A: result = e1 != 0 && e2 != 0; break;
    case 0x5B: result = e1 != 0 || e2 != 0; break;
    case 0x60: result = WrapSum(e1, e2); break;
    case 0x61: result = WrapDifference(e1, e2); break;
    case 0x62:
        if (e2 == 0) {
            RaiseInterpreterError();
        }
        // In 64 bits so that -2^31 / -1 wraps instead of trapping.
        result = int32_t(uint32_t(int64_t(int32_t(uint32_t(e1) << 6)) / e2));
        break;
    case 0x63: result = Mul26Dot6(e1, e2); break;
    case 0x8B: result = e1 > e2 ? e1 : e2; break;
    default: result = e1 < e2 ? e1 : e2; break;
    }
    Push(context, result);
}

// Symmetric rounding to the grid, whatever the round state.
int32_t RoundSymmetric(int32_t value)
{
    if (value >= 0) {
        const int32_t rounded = int32_t((uint32_t(value) + 32u) & ~63u);
        return rounded < 0 ? 0 : rounded;
    }
    const int32_t rounded = WrapNegate(int32_t((uint32_t(WrapNegate(value)) + 32u) & ~63u));
    return rounded > 0 ? 0 : rounded;
}

void OpUnary(ExecutionContext* context)
{
    const int32_t value = Pop(context);
    int32_t result = 0;
    switch (context->opcode) {
    case 0x56: result = ((RoundSymmetric(value) >> 6) & 1) == 1; break;
    case 0x57: result = ((RoundSymmetric(value) >> 6) & 1) == 0; break;
    case 0x5C: result = value == 0; break;
    case 0x64: result = value < 0 ? WrapNegate(value) : value; break;
    case 0x65: result = WrapNegate(value); break;
    case 0x66: result = int32_t(uint32_t(value) & ~63u); break;
    default: result = int32_t((uint32_t(value) + 63u) & ~63u); break;
    }
    Push(context, result);
}

void OpRound(ExecutionContext* context)
{
    Push(context, context->instance->currentState.roundFn(context, Pop(context), 0));
}

void OpNround(ExecutionContext*) {}

// --- Control flow ---

void OpIf(ExecutionContext* context)
{
    if (Pop(context) != 0) {
        return;
    }
    const uint8_t* position = context->ip;
    int32_t nesting = 1;
    while (true) {
        const uint8_t opcode = ByteAt(context, position);
        position = SkipInstruction(context, position);
        if (opcode == kOpIf) {
            ++nesting;
        } else if (opcode == kOpEif) {
            if (--nesting == 0) {
                break;
            }
        } else if (opcode == kOpElse && nesting == 1) {
            break;
        }
    }
    context->ip = position;
}

void OpElse(ExecutionContext* context)
{
    const uint8_t* position = context->ip;
    int32_t nesting = 1;
    while (nesting > 0) {
        const uint8_t opcode = ByteAt(context, position);
        position = SkipInstruction(context, position);
        if (opcode == kOpIf) {
            ++nesting;
        } else if (opcode == kOpEif) {
            --nesting;
        }
    }
    context->ip = position;
}

void OpEif(ExecutionContext*) {}

void JumpBy(ExecutionContext* context, int32_t offset)
{
    const ptrdiff_t target = (context->ip - 1 - context->runStart) + ptrdiff_t(offset);
    if (target < 0 || target > context->runEnd - context->runStart) {
        RaiseInterpreterError();
    }
    context->ip = context->runStart + target;
}

void OpJmpr(ExecutionContext* context)
{
    JumpBy(context, Pop(context));
}

void OpJumpIf(ExecutionContext* context)
{
    const int32_t condition = Pop(context);
    const int32_t offset = Pop(context);
    if ((condition != 0) == (context->opcode == 0x78)) {
        JumpBy(context, offset);
    }
}

const FunctionDef& DefinedFunction(ExecutionContext* context, int32_t number)
{
    const HintingInstance* instance = context->instance;
    if (number < 0 || number >= instance->maxp.maxFunctionDefs || !instance->functionDefs[number].defined) {
        RaiseInterpreterError();
    }
    return instance->functionDefs[number];
}

void OpFdef(ExecutionContext* context)
{
    const int32_t number = Pop(context);
    HintingInstance* instance = context->instance;
    // A glyph program's bytes are gone after its run, while a function
    // lasts the instance's life.
    if (context->currentProgram == kProgramGlyph || number < 0 || number >= instance->maxp.maxFunctionDefs) {
        RaiseInterpreterError();
    }
    instance->functionDefs[number] = RecordBody(context);
}

void OpIdef(ExecutionContext* context)
{
    const uint8_t opcode = uint8_t(Pop(context));
    HintingInstance* instance = context->instance;
    int32_t slot = 0;
    while (slot < instance->instructionDefCount && instance->instructionDefs[slot].opcode != opcode) {
        ++slot;
    }
    if (slot >= instance->maxp.maxInstructionDefs) {
        RaiseInterpreterError();
    }
    FunctionDef definition = RecordBody(context);
    definition.opcode = opcode;
    instance->instructionDefs[slot] = definition;
    if (slot == instance->instructionDefCount) {
        ++instance->instructionDefCount;
    }
}

void OpEndf(ExecutionContext*)
{
    RaiseInterpreterError();
}

void OpCall(ExecutionContext* context)
{
    const FunctionDef definition = DefinedFunction(context, Pop(context));
    RunDefinition(context, definition);
}

void OpLoopcall(ExecutionContext* context)
{
    const FunctionDef definition = DefinedFunction(context, Pop(context));
    const int16_t count = int16_t(uint16_t(Pop(context)));
    for (int32_t repetition = 0; repetition < count; ++repetition) {
        ChargeBudget(context, 1);
        RunDefinition(context, definition);
    }
}

void OpUndefined(ExecutionContext* context)
{
    const HintingInstance* instance = context->instance;
    for (int32_t slot = 0; slot < instance->instructionDefCount; ++slot) {
        if (instance->instructionDefs[slot].opcode == context->opcode) {
            const FunctionDef definition = instance->instructionDefs[slot];
            RunDefinition(context, definition);
            return;
        }
    }
    RaiseInterpreterError();
}

void OpRefused(ExecutionContext*)
{
    RaiseInterpreterError();
}

// --- Storage and control values ---

int32_t StorageIndex(const ExecutionContext* context, int32_t index)
{
    const int32_t size = context->instance->maxp.maxStorage;
    if (size == 0) {
        RaiseInterpreterError();
    }
    return index < 0 || index > size - 1 ? size - 1 : index;
}

void OpWs(ExecutionContext* context)
{
    const int32_t value = Pop(context);
    const int32_t index = StorageIndex(context, Pop(context));
    context->instance->storage[index] = value;
}

void OpRs(ExecutionContext* context)
{
    const int32_t index = StorageIndex(context, Pop(context));
    Push(context, context->instance->storage[index]);
}

int32_t& CvtEntryForWrite(ExecutionContext* context, int32_t index)
{
    if (index < 0 || index >= context->instance->cvtCount) {
        RaiseInterpreterError();
    }
    return context->instance->cvt[index];
}

void OpWcvtp(ExecutionContext* context)
{
    int32_t value = Pop(context);
    const int32_t index = Pop(context);
    if (context->instance->square == 0) {
        const Fixed ratio = ProjectionRatio(context);
        if (ratio != 0x10000 && ratio != 0) {
            value = FixedDiv(value, ratio);
        }
    }
    CvtEntryForWrite(context, index) = value;
}

void OpWcvtf(ExecutionContext* context)
{
    const int32_t value = Pop(context);
    const int32_t index = Pop(context);
    CvtEntryForWrite(context, index) = ScaleHintingValue(context->instance, value);
}

void OpRcvt(ExecutionContext* context)
{
    Push(context, context->readCvtFn(context, Pop(context)));
}

// --- Graphics state ---

void OpSetReference(ExecutionContext* context)
{
    const int32_t point = Pop(context);
    int32_t* references[] = {&context->rp0, &context->rp1, &context->rp2};
    *references[context->opcode - 0x10] = point;
}

void OpSetZone(ExecutionContext* context)
{
    Zone* zone = ZoneByNumber(context, Pop(context));
    switch (context->opcode) {
    case 0x13: context->zp0 = zone; break;
    case 0x14: context->zp1 = zone; break;
    case 0x15: context->zp2 = zone; break;
    default: context->zp0 = context->zp1 = context->zp2 = zone; break;
    }
}

void OpSloop(ExecutionContext* context)
{
    context->loop = int16_t(WrapDifference(Pop(context), 1));
}

void OpSetStateWord(ExecutionContext* context)
{
    const int32_t value = Pop(context);
    GraphicsState& state = context->instance->currentState;
    switch (context->opcode) {
    case 0x1A: state.minimumDistance = value; break;
    case 0x1D: state.controlValueCutIn = value; break;
    case 0x1E: state.singleWidthCutIn = value; break;
    case 0x1F:
        state.singleWidthFUnits = int16_t(uint16_t(value));
        state.singleWidthValue = ScaleHintingValue(context->instance, state.singleWidthFUnits);
        break;
    case 0x5E: state.deltaBase = int16_t(uint16_t(value)); break;
    case 0x5F: state.deltaShift = int16_t(uint16_t(value)); break;
    case 0x7E: state.angleWeight = int16_t(uint16_t(value)); break;
    default: state.scanControl = uint16_t(value); break;
    }
}

void OpFlip(ExecutionContext* context)
{
    context->instance->currentState.autoFlip = context->opcode == 0x4D ? 1 : 0;
}

void OpScantype(ExecutionContext* context)
{
    static const uint16_t kCodes[8] = {5, 1, 0, 0, 7, 3, 0, 0};
    const int32_t value = Pop(context);
    if (value >= 0 && value <= 7) {
        context->instance->currentState.scanType = kCodes[value];
    }
}

void OpInstctrl(ExecutionContext* context)
{
    const int32_t selector = Pop(context);
    const int32_t value = Pop(context);
    if (context->instance->inPreProgram == 0) {
        return;
    }
    int32_t& control = context->instance->currentState.instructControl;
    if (selector == 1) {
        control = (control & ~1) | (value & 1);
    } else if (selector == 2) {
        control = (control & ~2) | (value & 2);
    }
}

void OpGetinfo(ExecutionContext* context)
{
    const int32_t selector = Pop(context);
    const uint8_t flags = context->instance->rotatedStretched;
    int32_t result = 0;
    if ((selector & 1) != 0) {
        result += 1;
    }
    if ((selector & 2) != 0 && (flags & 1) != 0) {
        result += 0x100;
    }
    if ((selector & 4) != 0 && (flags & 2) != 0) {
        result += 0x200;
    }
    Push(context, result);
}

void OpMppem(ExecutionContext* context)
{
    Push(context, ProjectedPpem(context));
}

void OpMps(ExecutionContext* context)
{
    Push(context, context->instance->pointSize);
}

void OpDebug(ExecutionContext* context)
{
    Pop(context);
}

void OpAdvanceWidth(ExecutionContext* context)
{
    const Zone& glyph = context->zones[1];
    const int32_t phantom1 = glyph.pointCount - 4;
    CheckPoint(&glyph, phantom1);
    Push(context, WrapDifference(glyph.originalX[phantom1 + 1], glyph.originalX[phantom1]));
}

void SetRange(Handler* handlers, int32_t first, int32_t last, Handler handler)
{
    for (int32_t opcode = first; opcode <= last; ++opcode) {
        handlers[opcode] = handler;
    }
}

}  // namespace

int32_t Pop(ExecutionContext* context)
{
    if (context->sp <= StackBase(context)) {
        RaiseInterpreterError();
    }
    return context->instance->stack[--context->sp];
}

void Push(ExecutionContext* context, int32_t value)
{
    if (context->sp >= context->instance->maxp.maxStackElements) {
        RaiseInterpreterError();
    }
    context->instance->stack[context->sp++] = value;
}

Zone* ZoneByNumber(ExecutionContext* context, int32_t number)
{
    if (number != 0 && number != 1) {
        RaiseInterpreterError();
    }
    return &context->zones[number];
}

void CheckPoint(const Zone* zone, int32_t point)
{
    if (point < 0 || point >= zone->pointCount) {
        RaiseInterpreterError();
    }
}

void FillDispatchTable(HintingInstance* instance)
{
    DispatchBlock* dispatch = instance->dispatch;
    Handler* handlers = dispatch->handlers;
    SetRange(handlers, 0, 255, OpUndefined);
    FillPointHandlers(dispatch);
    FillDirectionTable(dispatch);
    SetRange(handlers, 0x10, 0x12, OpSetReference);
    SetRange(handlers, 0x13, 0x16, OpSetZone);
    handlers[0x17] = OpSloop;
    handlers[0x1A] = OpSetStateWord;
    handlers[0x1B] = OpElse;
    handlers[0x1C] = OpJmpr;
    SetRange(handlers, 0x1D, 0x1F, OpSetStateWord);
    handlers[0x20] = OpDup;
    handlers[0x21] = OpPop;
    handlers[0x22] = OpClear;
    handlers[0x23] = OpSwap;
    handlers[0x24] = OpDepth;
    handlers[0x25] = OpCindex;
    handlers[0x26] = OpMindex;
    handlers[0x28] = OpAdvanceWidth;
    handlers[0x2A] = OpLoopcall;
    handlers[0x2B] = OpCall;
    handlers[0x2C] = OpFdef;
    handlers[0x2D] = OpEndf;
    handlers[0x40] = OpNpushb;
    handlers[0x41] = OpNpushw;
    handlers[0x42] = OpWs;
    handlers[0x43] = OpRs;
    handlers[0x44] = OpWcvtp;
    handlers[0x45] = OpRcvt;
    handlers[0x70] = OpWcvtf;
    handlers[0x4B] = OpMppem;
    handlers[0x4C] = OpMps;
    handlers[0x4D] = OpFlip;
    handlers[0x4E] = OpFlip;
    handlers[0x4F] = OpDebug;
    SetRange(handlers, 0x50, 0x55, OpBinary);
    handlers[0x5A] = OpBinary;
    handlers[0x5B] = OpBinary;
    SetRange(handlers, 0x60, 0x63, OpBinary);
    handlers[0x8B] = OpBinary;
    handlers[0x8C] = OpBinary;
    handlers[0x56] = OpUnary;
    handlers[0x57] = OpUnary;
    handlers[0x5C] = OpUnary;
    SetRange(handlers, 0x64, 0x67, OpUnary);
    handlers[0x58] = OpIf;
    handlers[0x59] = OpEif;
    handlers[0x5E] = OpSetStateWord;
    handlers[0x5F] = OpSetStateWord;
    SetRange(handlers, 0x68, 0x6B, OpRound);
    SetRange(handlers, 0x6C, 0x6F, OpNround);
    handlers[0x78] = OpJumpIf;
    handlers[0x79] = OpJumpIf;
    handlers[0x7B] = OpRefused;
    handlers[0x7E] = OpSetStateWord;
    handlers[0x85] = OpSetStateWord;
    handlers[0x88] = OpGetinfo;
    handlers[0x89] = OpIdef;
    handlers[0x8A] = OpRoll;
    handlers[0x8D] = OpScantype;
    handlers[0x8E] = OpInstctrl;
    SetRange(handlers, 0xB0, 0xB7, OpPushb);
    SetRange(handlers, 0xB8, 0xBF, OpPushw);
}

int32_t RunProgram(Zone* zones, const uint8_t* start, const uint8_t* end, HintingInstance* instance)
{
    // The context.
    ExecutionContext context{};
    Zone* initialZone = instance->inPreProgram != 0 ? &zones[0] : &zones[1];
    context.zp0 = context.zp1 = context.zp2 = initialZone;
    context.projection[0] = context.freedom[0] = context.dualProjection[0] = 0x4000;
    context.projDotFree = 0x4000;
    context.moveFn = MoveX;
    context.projectFn = ProjectX;
    context.dualProjectFn = ProjectX;
    context.zones = zones;
    context.instance = instance;
    context.runFn = RunLoop;
    context.readCvtFn = ReadCvtChecked;
    context.singleWidthFn = SingleWidthPlain;
    context.budget = kInstructionBudget;
    context.currentProgram = instance->inPreProgram == 0 ? uint8_t(kProgramGlyph) : instance->programIndex;
    for (int32_t slot = 0; slot < 2; ++slot) {
        context.programBytes[slot] = instance->programBase[slot];
        context.programLengths[slot] = instance->programLength[slot];
    }
    context.programBytes[context.currentProgram] = start;
    context.programLengths[context.currentProgram] = int32_t(end - start);

    // Sizes too small to hint.
    if (instance->programIndex != kProgramFont) {
        if (instance->ppem < 2) {
            return 0;
        }
        if (instance->square == 0) {
            context.readCvtFn = ReadCvtRatio;
            context.singleWidthFn = SingleWidthRatio;
            if (FixedMul(instance->ppem16, instance->ratioX) <= 0x10000 ||
                FixedMul(instance->ppem16, instance->ratioY) <= 0x10000) {
                return 0;
            }
        }
        GraphicsState& state = instance->currentState;
        if (instance->inPreProgram == 0 && state.singleWidthFUnits != 0) {
            state.singleWidthValue = ScaleHintingValue(instance, state.singleWidthFUnits);
        }
    }

    context.sp = 0;
    try {
        instance->instructionDefCount = 0;
        if (instance->dispatch->directions[1][1] != kDispatchCheckY) {
            RaiseInterpreterError(kInterpreterDispatchDamaged);
        }
        RunLoop(&context, start, end);
    } catch (const InterpreterError& error) {
        return error.code;
    }
    return 0;
}

}  // namespace nYXFontEngine
