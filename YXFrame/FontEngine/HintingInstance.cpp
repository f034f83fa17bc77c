#include "YXFrame/FontEngine/TrueTypeInterpreterInternal.h"

#include <algorithm>
#include <cstring>

namespace nYXFontEngine {

namespace {

constexpr int32_t kTwilightPointBytes = 22;

void* AllocZeroed(FontMemory* memory, uint64_t size)
{
    if (size > 0x7FFFFFFF) {
        RaiseFontError(memory, kFontErrorBadFont);
    }
    const uint32_t bytes = std::max<uint32_t>(uint32_t(size), 1);
    void* block = FontAlloc(memory, bytes);
    std::memset(block, 0, bytes);
    return block;
}

// A table's bytes, or null when the face has no such table. The length is
// checked against the stream before anything is allocated.
uint8_t* LoadTableBytes(FontFace* face, FontStream* stream, uint32_t tag, int32_t* lengthOut)
{
    *lengthOut = 0;
    const TableEntry* entry = FindTable(face, tag);
    if (entry == nullptr) {
        return nullptr;
    }
    if (uint64_t(entry->offset) + entry->length > StreamLength(stream) || entry->length > 0x7FFFFFFF) {
        RaiseFontError(face->memory, kFontErrorBadFont);
    }
    auto* bytes = static_cast<uint8_t*>(AllocZeroed(face->memory, entry->length));
    SeekStream(stream, entry->offset);
    ReadBytes(stream, bytes, int32_t(entry->length));
    *lengthOut = int32_t(entry->length);
    return bytes;
}

void SetUpTwilightZone(HintingInstance* instance)
{
    const int32_t count = instance->twilightCount;
    uint8_t* block = static_cast<uint8_t*>(AllocZeroed(instance->memory, uint64_t(count) * kTwilightPointBytes));
    instance->twilightBlock = block;
    Zone& zone = instance->zones[0];
    zone.currentX = reinterpret_cast<int32_t*>(block);
    zone.currentY = zone.currentX + count;
    zone.originalX = zone.currentY + count;
    zone.originalY = zone.originalX + count;
    zone.unscaledX = reinterpret_cast<int16_t*>(zone.originalY + count);
    zone.unscaledY = zone.unscaledX + count;
    zone.onCurve = reinterpret_cast<uint8_t*>(zone.unscaledY + count);
    zone.touched = zone.onCurve + count;
    zone.pointCount = count;
    zone.contourCount = 1;
    instance->twilightContourStart = 0;
    instance->twilightContourEnd = 0;
    zone.contourStart = &instance->twilightContourStart;
    zone.contourEnd = &instance->twilightContourEnd;
}

int32_t RoundToWholePixel(int32_t value)
{
    return int32_t((uint32_t(value) + 32u) & ~63u);
}

// Phantom 1 and 3 go to the nearest pixel; phantom 2 and 4 keep their
// rounded distance from them.
void RoundPhantoms(int32_t* coordinates, int32_t first)
{
    const int32_t start = coordinates[first];
    const int32_t end = coordinates[first + 1];
    coordinates[first] = RoundToWholePixel(start);
    coordinates[first + 1] = WrapSum(coordinates[first], RoundToWholePixel(WrapDifference(end, start)));
}

}  // namespace

GraphicsState DefaultGraphicsState()
{
    GraphicsState state{};
    state.controlValueCutIn = 68;
    state.singleWidthCutIn = 0;
    state.scanControl = 0x07C0;
    state.scanType = 3;
    state.instructControl = 0;
    state.minimumDistance = 64;
    state.roundFn = RoundToGrid;
    state.deltaBase = 9;
    state.deltaShift = 3;
    state.angleWeight = 128;
    state.singleWidthFUnits = 0;
    state.autoFlip = 1;
    return state;
}

int32_t ScaleHintingValue(const HintingInstance* instance, int32_t value)
{
    const FUnitScale& scale = instance->scale;
    const int64_t product = int64_t(value) * scale.numerator;
    switch (scale.kind) {
    case kScaleByShift:
        return int32_t(uint32_t((scale.half + product) >> scale.shift));
    case kScaleByDivision:
        if (scale.denominator == 0) {
            return 0;
        }
        return product >= 0 ? int32_t(uint32_t((scale.half + product) / scale.denominator))
                            : int32_t(uint32_t(-((scale.half - product) / scale.denominator)));
    default:
        return FixedMul(scale.ratio, value);
    }
}

HintingInstance* CreateHintingInstance(FontMemory* memory, FontStream* stream, FontFace* face)
{
    auto* instance = static_cast<HintingInstance*>(AllocZeroed(memory, sizeof(HintingInstance)));
    instance->memory = memory;
    instance->maxp = *face->maxp;
    instance->unitsPerEm = GetUnitsPerEm(face);
    instance->cachedPpemX = -1;
    instance->cachedPpemY = 0x7FFFA55A;
    const MaxpTable& maxp = instance->maxp;

    instance->dispatch = static_cast<DispatchBlock*>(AllocZeroed(memory, sizeof(DispatchBlock)));
    FillDispatchTable(instance);

    // The point buffer holds the glyph zone's original coordinates and
    // touched bytes, phantoms included.
    instance->stack = static_cast<int32_t*>(AllocZeroed(memory, uint64_t(maxp.maxStackElements) * 4));
    instance->storage = static_cast<int32_t*>(AllocZeroed(memory, uint64_t(maxp.maxStorage) * 4));
    const int32_t points = std::max<int32_t>(maxp.maxPoints, maxp.maxCompositePoints) + kPhantomPointCount;
    instance->pointBufferCapacity = points;
    instance->pointOriginalX = static_cast<int32_t*>(AllocZeroed(memory, uint64_t(points) * 9));
    instance->pointOriginalY = instance->pointOriginalX + points;
    instance->pointTouched = reinterpret_cast<uint8_t*>(instance->pointOriginalY + points);

    int32_t cvtLength = 0;
    auto* cvtBytes = LoadTableBytes(face, stream, MakeTag('c', 'v', 't', ' '), &cvtLength);
    if (cvtBytes != nullptr) {
        instance->cvtCount = cvtLength / 2;
        instance->cvtFUnitCount = instance->cvtCount;
        instance->cvtFUnits = static_cast<int16_t*>(AllocZeroed(memory, uint64_t(instance->cvtCount) * 2));
        for (int32_t index = 0; index < instance->cvtCount; ++index) {
            instance->cvtFUnits[index] = int16_t(uint16_t((cvtBytes[2 * index] << 8) | cvtBytes[2 * index + 1]));
        }
        FontFree(memory, cvtBytes);
        instance->cvt = static_cast<int32_t*>(AllocZeroed(memory, uint64_t(instance->cvtCount) * 4));
    }

    instance->functionDefs =
        static_cast<FunctionDef*>(AllocZeroed(memory, uint64_t(maxp.maxFunctionDefs) * sizeof(FunctionDef)));
    instance->instructionDefs =
        static_cast<FunctionDef*>(AllocZeroed(memory, uint64_t(maxp.maxInstructionDefs) * sizeof(FunctionDef)));

    instance->programBase[kProgramControlValue] =
        LoadTableBytes(face, stream, MakeTag('p', 'r', 'e', 'p'), &instance->programLength[kProgramControlValue]);
    instance->programBase[kProgramFont] =
        LoadTableBytes(face, stream, MakeTag('f', 'p', 'g', 'm'), &instance->programLength[kProgramFont]);

    instance->defaultState = DefaultGraphicsState();
    instance->twilightCount = int16_t(std::min<int32_t>(maxp.maxTwilightPoints, 0x7FFF));
    SetUpTwilightZone(instance);

    // The font program's result and graphics state are not kept.
    instance->currentState = instance->defaultState;
    if (instance->programBase[kProgramFont] != nullptr) {
        instance->inPreProgram = 1;
        instance->programIndex = kProgramFont;
        const uint8_t* program = instance->programBase[kProgramFont];
        RunProgram(instance->zones, program, program + instance->programLength[kProgramFont], instance);
        instance->programIndex = kProgramControlValue;
    }
    return instance;
}

void SetHintingSize(HintingInstance* instance, int32_t ppemX, int32_t ppemY)
{
    if (instance == nullptr || (ppemX == instance->cachedPpemX && ppemY == instance->cachedPpemY)) {
        return;
    }
    instance->cachedPpemX = ppemX;
    instance->cachedPpemY = ppemY;
    instance->ratioX = 0x10000;
    instance->ratioY = 0x10000;
    int32_t ppem = ppemX;
    if (ppemX == ppemY) {
        instance->square = 1;
    } else {
        instance->square = 0;
        ppem = std::max(ppemX, ppemY);
        if (ppemX < ppemY) {
            instance->ratioX = FixedDiv(ppemX, ppemY);
        } else {
            instance->ratioY = FixedDiv(ppemY, ppemX);
        }
    }
    ppem = std::clamp<int32_t>(ppem, 0, 0xFFFF);
    instance->ppem = uint16_t(ppem);
    instance->ppem16 = Fixed(uint32_t(ppem) << 16);
    instance->pointSize = uint16_t(ppem);
    instance->scale = MakeFUnitScale(ppem, instance->unitsPerEm);
    for (int32_t index = 0; index < instance->cvtCount; ++index) {
        instance->cvt[index] = ScaleHintingValue(instance, instance->cvtFUnits[index]);
    }
    std::memset(instance->twilightBlock, 0, size_t(instance->twilightCount) * kTwilightPointBytes);
    // What the control value program sets becomes every glyph
    // program's starting state.
    if (instance->programBase[kProgramControlValue] != nullptr) {
        instance->programIndex = kProgramControlValue;
        instance->currentState = instance->defaultState;
        instance->inPreProgram = 1;
        instance->instructionDefCount = 0;
        const uint8_t* program = instance->programBase[kProgramControlValue];
        RunProgram(instance->zones, program, program + instance->programLength[kProgramControlValue], instance);
        instance->defaultState = instance->currentState;
    }
}

int32_t HintGlyph(HintingInstance* instance, GlyphOutline* outline)
{
    if (instance == nullptr || outline->instructions == nullptr || outline->instructionLength <= 0) {
        return kHintingNotRun;
    }
    const int32_t pointCount = outline->pointCount + kPhantomPointCount;
    // A glyph with more points than maxp claims would not fit the buffer.
    if (outline->pointCount < 0 || pointCount > instance->pointBufferCapacity) {
        return kHintingNotRun;
    }
    Zone& zone = instance->zones[1];
    zone.currentX = outline->scaledX;
    zone.currentY = outline->scaledY;
    zone.unscaledX = outline->x;
    zone.unscaledY = outline->y;
    zone.onCurve = outline->onCurve;
    zone.contourCount = outline->contourCount;
    zone.contourStart = outline->contourStart;
    zone.contourEnd = outline->contourEnd;
    zone.originalX = instance->pointOriginalX;
    zone.originalY = instance->pointOriginalY;
    zone.touched = instance->pointTouched;
    zone.pointCount = pointCount;
    std::memcpy(zone.originalX, zone.currentX, size_t(pointCount) * sizeof(int32_t));
    std::memcpy(zone.originalY, zone.currentY, size_t(pointCount) * sizeof(int32_t));
    std::memset(zone.touched, 0, size_t(pointCount));

    // One scaleFn then serves both directions.
    if (instance->square == 0) {
        for (int32_t point = 0; point < pointCount; ++point) {
            if (instance->ratioY != 0x10000) {
                zone.unscaledY[point] = int16_t(FixedMul(zone.unscaledY[point], instance->ratioY));
            }
            if (instance->ratioX != 0x10000) {
                zone.unscaledX[point] = int16_t(FixedMul(zone.unscaledX[point], instance->ratioX));
            }
        }
    }

    const int32_t phantom1 = outline->pointCount;
    RoundPhantoms(zone.currentX, phantom1);
    RoundPhantoms(zone.currentY, phantom1 + 2);

    // After an error the points keep what the program did.
    instance->programIndex = kProgramControlValue;
    instance->currentState = instance->defaultState;
    instance->inPreProgram = 0;
    const int32_t result =
        RunProgram(instance->zones, outline->instructions, outline->instructions + outline->instructionLength, instance);
    // The outline's arrays are not the instance's: forget them.
    zone = Zone{};
    return result;
}

void DestroyHintingInstance(HintingInstance* instance)
{
    if (instance == nullptr) {
        return;
    }
    FontMemory* memory = instance->memory;
    FontFree(memory, instance->dispatch);
    FontFree(memory, instance->stack);
    FontFree(memory, instance->storage);
    FontFree(memory, instance->cvt);
    FontFree(memory, instance->cvtFUnits);
    FontFree(memory, instance->functionDefs);
    FontFree(memory, instance->instructionDefs);
    FontFree(memory, instance->programBase[0]);
    FontFree(memory, instance->programBase[1]);
    FontFree(memory, instance->pointOriginalX);
    FontFree(memory, instance->twilightBlock);
    FontFree(memory, instance);
}

}  // namespace nYXFontEngine
