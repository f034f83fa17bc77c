// ProcessVertices: the current software vertex shader run on the processor
// over vertices of the bound streams, the results written into a
// destination vertex buffer by a destination declaration. Thirteen known
// skinning and morphing shaders run as dedicated routines; every other
// software shader is interpreted token by token.
//
// Register numbers and element layouts come from the shader and the
// declarations, so one pass checks them all against the register files and
// the streams before any vertex is touched; indices computed from vertex
// data at run time are checked where they are used.

#include "mac/d3d9/Buffers_Mac.h"
#include "mac/d3d9/Device_Mac.h"
#include "mac/d3d9/ShaderObjects_Mac.h"
#include "mac/d3d9/ShaderTokens.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr uint32_t kSvpTemporaries = 32;
constexpr uint32_t kSvpInputs = 16;
constexpr uint32_t kSvpOutputs = 16;
constexpr uint32_t kSvpHighestOpcode = 48;

constexpr uint32_t kSvpTypeTemp = 0;
constexpr uint32_t kSvpTypeInput = 1;
constexpr uint32_t kSvpTypeConst = 2;
constexpr uint32_t kSvpTypeAddress = 3;
constexpr uint32_t kSvpTypeOutput = 6;

struct SvpVector {
    float v[4];
};

const SvpVector kSvpZero = {{0.0f, 0.0f, 0.0f, 0.0f}};

uint32_t SvpRegisterType(DWORD token)
{
    return ((token & 0x1800) >> 8) | ((token >> 28) & 7);
}

// Rows a matrix instruction reads from its second source (the register
// itself included), 1 for every other instruction.
uint32_t SvpMatrixRows(uint32_t opcode)
{
    switch (opcode) {
    case 20:
    case 22:
        return 4;
    case 21:
    case 23:
        return 3;
    case 24:
        return 2;
    default:
        return 1;
    }
}

// ---- Element decoding and encoding ----------------------------------------------------

// Bytes an element of a type reads or writes; 0 for the types neither
// decoding nor encoding handles.
uint32_t SvpElementBytes(BYTE type)
{
    static constexpr uint32_t kBytes[] = {4, 8, 12, 16, 4, 4, 4, 8, 4, 4, 8, 4, 8};
    return type < sizeof(kBytes) / sizeof(kBytes[0]) ? kBytes[type] : 0;
}

float SvpFloatAt(const uint8_t* bytes, int index)
{
    float value = 0.0f;
    std::memcpy(&value, bytes + index * 4, 4);
    return value;
}

int16_t SvpShortAt(const uint8_t* bytes, int index)
{
    int16_t value = 0;
    std::memcpy(&value, bytes + index * 2, 2);
    return value;
}

uint16_t SvpUShortAt(const uint8_t* bytes, int index)
{
    uint16_t value = 0;
    std::memcpy(&value, bytes + index * 2, 2);
    return value;
}

// A missing element gives (0, 0, 0, 0); a type outside the table leaves the
// register as it was.
void SvpDecode(const uint8_t* data, BYTE type, SvpVector* out)
{
    float* v = out->v;
    switch (type) {
    case D3DDECLTYPE_FLOAT1:
        *out = {{SvpFloatAt(data, 0), 0.0f, 0.0f, 1.0f}};
        break;
    case D3DDECLTYPE_FLOAT2:
        *out = {{SvpFloatAt(data, 0), SvpFloatAt(data, 1), 0.0f, 1.0f}};
        break;
    case D3DDECLTYPE_FLOAT3:
        *out = {{SvpFloatAt(data, 0), SvpFloatAt(data, 1), SvpFloatAt(data, 2), 1.0f}};
        break;
    case D3DDECLTYPE_FLOAT4:
        *out = {{SvpFloatAt(data, 0), SvpFloatAt(data, 1), SvpFloatAt(data, 2), SvpFloatAt(data, 3)}};
        break;
    case D3DDECLTYPE_D3DCOLOR:
    case D3DDECLTYPE_UBYTE4N:
        for (int c = 0; c < 4; ++c)
            v[c] = data[c] / 255.0f;
        break;
    case D3DDECLTYPE_UBYTE4:
        for (int c = 0; c < 4; ++c)
            v[c] = data[c];
        break;
    case D3DDECLTYPE_SHORT2:
        *out = {{static_cast<float>(SvpShortAt(data, 0)), static_cast<float>(SvpShortAt(data, 1)), 0.0f, 1.0f}};
        break;
    case D3DDECLTYPE_SHORT4:
        for (int c = 0; c < 4; ++c)
            v[c] = SvpShortAt(data, c);
        break;
    case D3DDECLTYPE_SHORT2N:
        *out = {{SvpShortAt(data, 0) / 32767.0f, SvpShortAt(data, 1) / 32767.0f, 0.0f, 1.0f}};
        break;
    case D3DDECLTYPE_SHORT4N:
        for (int c = 0; c < 4; ++c)
            v[c] = SvpShortAt(data, c) / 32767.0f;
        break;
    case D3DDECLTYPE_USHORT2N:
        *out = {{SvpUShortAt(data, 0) / 65535.0f, SvpUShortAt(data, 1) / 65535.0f, 0.0f, 1.0f}};
        break;
    case D3DDECLTYPE_USHORT4N:
        for (int c = 0; c < 4; ++c)
            v[c] = SvpUShortAt(data, c) / 65535.0f;
        break;
    default:
        break;
    }
}

// Float to integer without undefined behaviour: truncated, saturated to
// the target's range, NaN giving 0.
template <typename Integer>
Integer SvpToInteger(double value)
{
    if (std::isnan(value))
        return 0;
    const double low = static_cast<double>(std::numeric_limits<Integer>::min());
    const double high = static_cast<double>(std::numeric_limits<Integer>::max());
    if (value <= low)
        return std::numeric_limits<Integer>::min();
    if (value >= high)
        return std::numeric_limits<Integer>::max();
    return static_cast<Integer>(value);
}

void SvpEncode(const SvpVector& value, BYTE type, uint8_t* data)
{
    const float* v = value.v;
    switch (type) {
    case D3DDECLTYPE_FLOAT1:
    case D3DDECLTYPE_FLOAT2:
    case D3DDECLTYPE_FLOAT3:
    case D3DDECLTYPE_FLOAT4:
        std::memcpy(data, v, 4u * (type + 1u));
        break;
    case D3DDECLTYPE_UBYTE4:
        for (int c = 0; c < 4; ++c)
            data[c] = SvpToInteger<uint8_t>(v[c]);
        break;
    case D3DDECLTYPE_SHORT2:
    case D3DDECLTYPE_SHORT4:
        for (int c = 0; c < (type == D3DDECLTYPE_SHORT2 ? 2 : 4); ++c) {
            const int16_t converted = SvpToInteger<int16_t>(v[c]);
            std::memcpy(data + c * 2, &converted, 2);
        }
        break;
    case D3DDECLTYPE_SHORT2N:
    case D3DDECLTYPE_SHORT4N:
        for (int c = 0; c < (type == D3DDECLTYPE_SHORT2N ? 2 : 4); ++c) {
            const int16_t converted = SvpToInteger<int16_t>(static_cast<double>(v[c]) * 32767.0);
            std::memcpy(data + c * 2, &converted, 2);
        }
        break;
    case D3DDECLTYPE_USHORT2N:
    case D3DDECLTYPE_USHORT4N:
        for (int c = 0; c < (type == D3DDECLTYPE_USHORT2N ? 2 : 4); ++c) {
            const uint16_t converted = SvpToInteger<uint16_t>(static_cast<double>(v[c]) * 65535.0);
            std::memcpy(data + c * 2, &converted, 2);
        }
        break;
    case D3DDECLTYPE_D3DCOLOR:
    case D3DDECLTYPE_UBYTE4N:
        for (int c = 0; c < 4; ++c)
            data[c] = SvpToInteger<uint8_t>(static_cast<double>(v[c]) * 255.0);
        break;
    default:
        break;
    }
}

// ---- The call's state ----------------------------------------------------------------------

struct SvpRegisters {
    SvpVector temporaries[kSvpTemporaries];
    SvpVector inputs[kSvpInputs];
    SvpVector outputs[kSvpOutputs];
    SvpVector address;
};

struct SvpRoute {
    const D3DVERTEXELEMENT9* element = nullptr;
};

struct SvpCall {
    IDirect3DDevice_Mac* device = nullptr;
    const IDirect3DVertexShader_Mac* shader = nullptr;
    const DWORD* tokens = nullptr;
    size_t tokenCount = 0;
    SvpRoute inputRoute[kSvpInputs];
    SvpRoute outputRoute[kSvpOutputs];
    uint32_t inputCount = 0;
    uint32_t outputCount = 0;
    // The current vertex of streams 0 and 1, null when not locked.
    const uint8_t* stream[2] = {};
    uint8_t* destination = nullptr;
    SvpRegisters registers{};
};

// The constant register at a computed index, (0, 0, 0, 0) outside the
// device's constants (NaN included).
SvpVector SvpConstantAt(const IDirect3DDevice_Mac* device, double index)
{
    if (!(index >= 0.0 && index < kShaderConstants))
        return kSvpZero;
    const float* c = device->vsConstants[static_cast<uint32_t>(index)];
    return {{c[0], c[1], c[2], c[3]}};
}

// Decodes the routed input registers of the current vertex. streamOf
// overrides the stream an input is read from (-1: its own).
void SvpLoadInputs(SvpCall& call, const int32_t* streamOf = nullptr)
{
    for (uint32_t reg = 0; reg < call.inputCount; ++reg) {
        const D3DVERTEXELEMENT9* element = call.inputRoute[reg].element;
        if (!element) {
            call.registers.inputs[reg] = kSvpZero;
            continue;
        }
        const uint32_t stream = streamOf && streamOf[reg] >= 0 ? static_cast<uint32_t>(streamOf[reg]) : element->Stream;
        const uint8_t* base = stream < 2 ? call.stream[stream] : nullptr;
        if (!base) {
            call.registers.inputs[reg] = kSvpZero;
            continue;
        }
        SvpDecode(base + element->Offset, element->Type, &call.registers.inputs[reg]);
    }
}

void SvpStoreOutputs(SvpCall& call, uint8_t* vertex)
{
    for (uint32_t reg = 0; reg < call.outputCount; ++reg) {
        const D3DVERTEXELEMENT9* element = call.outputRoute[reg].element;
        if (element)
            SvpEncode(call.registers.outputs[reg], element->Type, vertex + element->Offset);
    }
}

// ---- The interpreter -----------------------------------------------------------------------

// The register a parameter token names, null for the types the interpreter
// does not read. The checking pass has put every number inside its file.
SvpVector* SvpRegister(SvpCall& call, DWORD token, DWORD relative, bool hasRelative, SvpVector* constant,
                       uint32_t row)
{
    const uint32_t number = (token & 0x7FF) + row;
    switch (SvpRegisterType(token)) {
    case kSvpTypeTemp:
        return &call.registers.temporaries[number];
    case kSvpTypeInput:
        return &call.registers.inputs[number];
    case kSvpTypeOutput:
        return &call.registers.outputs[number];
    case kSvpTypeAddress:
        return &call.registers.address;
    case kSvpTypeConst: {
        double index = token & 0x7FF;
        if (hasRelative && (token & 0x2000)) {
            const float offset = call.registers.address.v[(relative >> 16) & 3];
            const double moved = index + std::trunc(static_cast<double>(offset));
            // Outside the constants (or NaN) the register keeps its own number.
            if (moved >= 0.0 && moved < kShaderConstants)
                index = moved;
        }
        *constant = SvpConstantAt(call.device, index + row);
        return constant;
    }
    default:
        return nullptr;
    }
}

struct SvpOperand {
    DWORD token = 0;
    DWORD relative = 0;
    bool hasRelative = false;
};

SvpVector SvpReadSource(SvpCall& call, const SvpOperand& operand, uint32_t row, bool swizzled)
{
    SvpVector constant{};
    const SvpVector* reg = SvpRegister(call, operand.token, operand.relative, operand.hasRelative, &constant, row);
    const SvpVector value = reg ? *reg : kSvpZero;
    if (!swizzled)
        return value;
    SvpVector out{};
    const uint32_t swizzle = (operand.token >> 16) & 0xFF;
    const bool negate = ((operand.token >> 24) & 0xF) == 1;
    for (int c = 0; c < 4; ++c) {
        out.v[c] = value.v[(swizzle >> (2 * c)) & 3];
        if (negate)
            out.v[c] = -out.v[c];
    }
    return out;
}

float SvpDot3(const SvpVector& a, const SvpVector& b)
{
    return a.v[0] * b.v[0] + a.v[1] * b.v[1] + a.v[2] * b.v[2];
}

float SvpDot4(const SvpVector& a, const SvpVector& b)
{
    return SvpDot3(a, b) + a.v[3] * b.v[3];
}

// One instruction: its handler writes the masked components (the matrix
// instructions their fixed components).
void SvpExecute(SvpCall& call, uint32_t opcode, const std::vector<SvpOperand>& operands)
{
    if (operands.empty())
        return;
    SvpVector scratch{};
    SvpVector* destination = SvpRegister(call, operands[0].token, 0, false, &scratch, 0);
    if (!destination || SvpRegisterType(operands[0].token) == kSvpTypeConst)
        return;
    const uint32_t mask = (operands[0].token >> 16) & 0xF;
    SvpVector s[3] = {};
    for (size_t index = 1; index < operands.size() && index <= 3; ++index)
        s[index - 1] = SvpReadSource(call, operands[index], 0, true);
    SvpVector result = *destination;
    uint32_t writes = mask;
    switch (opcode) {
    case 1:
    case 46:
        result = s[0];
        break;
    case 2:
        for (int c = 0; c < 4; ++c)
            result.v[c] = s[0].v[c] + s[1].v[c];
        break;
    case 4:
        for (int c = 0; c < 4; ++c)
            result.v[c] = s[0].v[c] * s[1].v[c] + s[2].v[c];
        break;
    case 5:
        for (int c = 0; c < 4; ++c)
            result.v[c] = s[0].v[c] * s[1].v[c];
        break;
    case 8:
    case 9: {
        const float dot = opcode == 8 ? SvpDot3(s[0], s[1]) : SvpDot4(s[0], s[1]);
        for (float& component : result.v)
            component = dot;
        break;
    }
    case 11:
        for (int c = 0; c < 4; ++c)
            result.v[c] = s[0].v[c] >= s[1].v[c] ? s[0].v[c] : s[1].v[c];
        break;
    case 12:
        for (int c = 0; c < 4; ++c)
            result.v[c] = s[0].v[c] < s[1].v[c] ? 1.0f : 0.0f;
        break;
    case 20:
    case 21:
    case 22:
    case 23:
    case 24: {
        const uint32_t rows = SvpMatrixRows(opcode);
        const bool four = opcode == 20 || opcode == 21;
        for (uint32_t row = 0; row < rows; ++row) {
            // The second source is the first row; the rows after it are read
            // without its swizzle.
            const SvpVector line =
                row == 0 ? s[1] : (operands.size() > 2 ? SvpReadSource(call, operands[2], row, false) : kSvpZero);
            result.v[row] = four ? SvpDot4(s[0], line) : SvpDot3(s[0], line);
        }
        writes = (1u << rows) - 1;
        break;
    }
    default:
        return;
    }
    for (int c = 0; c < 4; ++c) {
        if (writes & (1u << c))
            destination->v[c] = result.v[c];
    }
}

// Splits an instruction's operand tokens into operands, each relative
// source taking the token after it as its relative token.
std::vector<SvpOperand> SvpOperands(const DWORD* tokens, size_t count)
{
    std::vector<SvpOperand> operands;
    for (size_t index = 0; index < count; ++index) {
        SvpOperand operand;
        operand.token = tokens[index];
        if (!operands.empty() && (operand.token & 0x2000) && index + 1 < count) {
            operand.relative = tokens[index + 1];
            operand.hasRelative = true;
            ++index;
        }
        operands.push_back(operand);
    }
    return operands;
}

void SvpWriteDefinition(SvpCall& call, const DWORD* tokens)
{
    const DWORD target = tokens[1];
    const uint32_t number = target & 0x7FF;
    float values[4];
    std::memcpy(values, tokens + 2, sizeof(values));
    if (SvpRegisterType(target) == kSvpTypeConst) {
        std::memcpy(call.device->vsConstants[number], values, sizeof(values));
        call.device->MarkVSConstantsDirty(number, number + 1);
    } else {
        std::memcpy(call.registers.temporaries[number].v, values, sizeof(values));
    }
}

// Walks the shader once for a vertex.
void SvpInterpret(SvpCall& call)
{
    size_t position = 1;
    while (position < call.tokenCount) {
        const DWORD token = call.tokens[position];
        if (token == kShaderEndToken)
            return;
        const uint32_t opcode = token & 0xFFFF;
        size_t step = 0;
        if (opcode == kShaderCommentToken) {
            step = 1 + ShaderCommentLength(token);
        } else if (opcode == kShaderOpDcl) {
            step = 3;
        } else if (opcode == kShaderOpDef) {
            step = 6;
            if (step <= call.tokenCount - position)
                SvpWriteDefinition(call, call.tokens + position);
        } else {
            step = 1 + ((token >> 24) & 0xF);
            if (step <= call.tokenCount - position && opcode <= kSvpHighestOpcode)
                SvpExecute(call, opcode, SvpOperands(call.tokens + position + 1, step - 1));
        }
        if (step > call.tokenCount - position)
            return;
        position += step;
    }
}

// Whether a register named by an operand (and the rows a matrix reads
// after it) lies inside its file.
bool SvpRegisterFits(DWORD token, uint32_t rows)
{
    const uint32_t last = (token & 0x7FF) + rows - 1;
    switch (SvpRegisterType(token)) {
    case kSvpTypeTemp:
        return last < kSvpTemporaries;
    case kSvpTypeInput:
        return last < kSvpInputs;
    case kSvpTypeOutput:
        return last < kSvpOutputs;
    case kSvpTypeConst:
        return last < kShaderConstants;
    default:
        return true;
    }
}

// The checking pass: every register an instruction or definition names lies
// inside its file.
bool SvpRegistersFit(const DWORD* tokens, size_t count)
{
    size_t position = 1;
    while (position < count) {
        const DWORD token = tokens[position];
        if (token == kShaderEndToken)
            return true;
        const uint32_t opcode = token & 0xFFFF;
        size_t step = 0;
        if (opcode == kShaderCommentToken) {
            step = 1 + ShaderCommentLength(token);
        } else if (opcode == kShaderOpDcl) {
            step = 3;
        } else if (opcode == kShaderOpDef) {
            step = 6;
            if (step > count - position)
                return false;
            const DWORD target = tokens[position + 1];
            const uint32_t limit = SvpRegisterType(target) == kSvpTypeConst ? kShaderConstants : kSvpTemporaries;
            if ((target & 0x7FF) >= limit)
                return false;
        } else {
            step = 1 + ((token >> 24) & 0xF);
            if (step > count - position)
                return false;
            const std::vector<SvpOperand> operands = SvpOperands(tokens + position + 1, step - 1);
            for (size_t index = 0; index < operands.size(); ++index) {
                const uint32_t rows = index == 2 ? SvpMatrixRows(opcode) : 1;
                if (!SvpRegisterFits(operands[index].token, rows))
                    return false;
            }
        }
        if (step > count - position)
            return false;
        position += step;
    }
    return false;
}

// ---- The hand-written routines ---------------------------------------------------------------

enum class SvpWeights { kNone, kOne, kTwo, kFour };
enum class SvpThird { kCopy, kTextureAnimation };

struct SvpRoutine {
    uint32_t hash;
    uint32_t inputs;
    int32_t position;
    uint32_t positionDeltas;
    // -1: no normal; the second output is then input normalOrOutput1.
    int32_t normal;
    uint32_t normalDeltas;
    int32_t normalOrOutput1;
    // -1: no skinning.
    int32_t bones;
    uint32_t boneCount;
    int32_t weights;
    SvpWeights weightKind;
    bool positionWOne;
    SvpThird third;
    int32_t thirdBase;
    int32_t thirdAnimation;
};

const SvpRoutine kSvpRoutines[] = {
    {0xBA2B0A4F, 5, 1, 0, 0, 0, -1, 2, 2, 3, SvpWeights::kTwo, false, SvpThird::kCopy, 4, -1},
    {0x486DC555, 5, 1, 0, 0, 0, -1, 2, 4, 3, SvpWeights::kFour, false, SvpThird::kCopy, 4, -1},
    {0xD19B780A, 6, 1, 0, 0, 0, -1, 2, 2, 3, SvpWeights::kTwo, false, SvpThird::kTextureAnimation, 4, 5},
    {0xEA6877C0, 8, 1, 2, 4, 2, -1, -1, 0, -1, SvpWeights::kNone, true, SvpThird::kCopy, 7, -1},
    {0x017EF494, 8, 1, 1, 3, 1, -1, 5, 4, 6, SvpWeights::kFour, false, SvpThird::kCopy, 7, -1},
    {0xA6105340, 11, 1, 4, 6, 0, -1, 7, 2, 8, SvpWeights::kTwo, false, SvpThird::kTextureAnimation, 9, 10},
    {0xB4B463FB, 12, 1, 4, 6, 4, -1, -1, 0, -1, SvpWeights::kNone, false, SvpThird::kCopy, 11, -1},
    {0xE9BE1623, 12, 1, 3, 5, 3, -1, 9, 4, 10, SvpWeights::kFour, false, SvpThird::kCopy, 11, -1},
    {0x44CB41A2, 7, 1, 1, 3, 1, -1, 5, 1, -1, SvpWeights::kOne, false, SvpThird::kCopy, 6, -1},
    {0x18B05E45, 9, 1, 4, 6, 0, -1, 7, 1, -1, SvpWeights::kOne, false, SvpThird::kCopy, 8, -1},
    {0x2DC2358E, 4, 1, 0, 0, 0, -1, 2, 1, -1, SvpWeights::kOne, false, SvpThird::kCopy, 3, -1},
    {0x715F0D0F, 11, 1, 3, 5, 3, -1, 9, 1, -1, SvpWeights::kOne, false, SvpThird::kCopy, 10, -1},
    {0xAC956365, 6, 1, 2, -1, 0, 4, -1, 0, -1, SvpWeights::kNone, true, SvpThird::kCopy, 5, -1},
};

const SvpRoutine* SvpFindRoutine(uint32_t hash)
{
    for (const SvpRoutine& routine : kSvpRoutines) {
        if (routine.hash == hash)
            return &routine;
    }
    return nullptr;
}

// The morph weight of component c: the w of constant 56 + (v0.c truncated).
float SvpMorphWeight(const SvpCall& call, int component)
{
    const double index = 56.0 + std::trunc(static_cast<double>(call.registers.inputs[0].v[component]));
    return SvpConstantAt(call.device, index).v[3];
}

// base + sum of w(c) x delta c over the deltas that follow base, in x, y,
// z, w order of the weights.
SvpVector SvpMorph(const SvpCall& call, int32_t base, uint32_t deltas)
{
    SvpVector result = call.registers.inputs[base];
    for (uint32_t delta = 0; delta < deltas; ++delta) {
        const float weight = SvpMorphWeight(call, static_cast<int>(delta));
        const SvpVector& offset = call.registers.inputs[base + 1 + delta];
        for (int c = 0; c < 3; ++c)
            result.v[c] += weight * offset.v[c];
    }
    return result;
}

// The blended bone matrix: three rows of four, constants 90 + 3b to
// 92 + 3b for each bone b, scaled by its weight.
void SvpBlendBones(const SvpCall& call, const SvpRoutine& routine, float matrix[3][4])
{
    std::memset(matrix, 0, sizeof(float) * 12);
    const SvpVector& indices = call.registers.inputs[routine.bones];
    float weights[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    if (routine.weightKind != SvpWeights::kOne) {
        const SvpVector& given = call.registers.inputs[routine.weights];
        weights[0] = given.v[0];
        weights[1] = given.v[1];
        if (routine.weightKind == SvpWeights::kFour) {
            weights[2] = given.v[2];
            weights[3] = given.v[3] - (given.v[0] + given.v[1] + given.v[2]);
        }
    }
    for (uint32_t bone = 0; bone < routine.boneCount; ++bone) {
        const double first = 90.0 + 3.0 * std::trunc(static_cast<double>(indices.v[bone]));
        for (int row = 0; row < 3; ++row) {
            const SvpVector line = SvpConstantAt(call.device, first + row);
            for (int column = 0; column < 4; ++column)
                matrix[row][column] += weights[bone] * line.v[column];
        }
    }
}

void SvpRunRoutine(SvpCall& call, const SvpRoutine& routine)
{
    SvpVector position = SvpMorph(call, routine.position, routine.positionDeltas);
    SvpVector normal = routine.normal >= 0 ? SvpMorph(call, routine.normal, routine.normalDeltas)
                                           : call.registers.inputs[routine.normalOrOutput1];
    if (routine.positionWOne)
        position.v[3] = 1.0f;
    if (routine.bones >= 0) {
        float matrix[3][4];
        SvpBlendBones(call, routine, matrix);
        SvpVector skinnedPosition{{0.0f, 0.0f, 0.0f, 1.0f}};
        SvpVector skinnedNormal{{0.0f, 0.0f, 0.0f, 0.0f}};
        for (int row = 0; row < 3; ++row) {
            skinnedPosition.v[row] = matrix[row][0] * position.v[0] + matrix[row][1] * position.v[1] +
                                     matrix[row][2] * position.v[2] + matrix[row][3];
            skinnedNormal.v[row] =
                matrix[row][0] * normal.v[0] + matrix[row][1] * normal.v[1] + matrix[row][2] * normal.v[2];
        }
        position = skinnedPosition;
        normal = skinnedNormal;
    }
    SvpVector third = call.registers.inputs[routine.thirdBase];
    if (routine.third == SvpThird::kTextureAnimation) {
        const SvpVector& animation = call.registers.inputs[routine.thirdAnimation];
        const SvpVector c11 = SvpConstantAt(call.device, 11);
        const float k = animation.v[1] - 1.0f;
        const float s = (k >= 0.0f || std::isnan(k)) ? c11.v[2] : c11.v[3];
        third.v[0] = third.v[0] + animation.v[0] * (c11.v[0] + std::fabs(k) * s);
        third.v[1] = third.v[1] - animation.v[0] * c11.v[1];
    }
    call.registers.outputs[0] = position;
    call.registers.outputs[1] = normal;
    call.registers.outputs[2] = third;
}

// ---- Routing and locking --------------------------------------------------------------------

// Routes registers of bindings to the elements with the same usage and
// usage index. False when a binding's register lies outside the file.
bool SvpRouteBindings(const ShaderAttribBindingSet& bindings, const std::vector<D3DVERTEXELEMENT9>& elements,
                      SvpRoute* routes, uint32_t fileSize)
{
    for (const ShaderAttribBinding& binding : bindings) {
        if (binding.reg >= fileSize)
            return false;
    }
    for (const D3DVERTEXELEMENT9& element : elements) {
        if (element.Stream == 0xFF)
            break;
        for (const ShaderAttribBinding& binding : bindings) {
            if (binding.usage == element.Usage && binding.usageIndex == element.UsageIndex)
                routes[binding.reg].element = &element;
        }
    }
    return true;
}

} // namespace

HRESULT IDirect3DDevice_Mac::ProcessVertices(UINT sourceStartIndex, UINT destIndex, UINT vertexCount,
                                             IDirect3DVertexBuffer9* destBuffer,
                                             IDirect3DVertexDeclaration9* vertexDecl, DWORD flags)
{
    IDirect3DVertexShader_Mac* const shader =
        vertexShader ? dynamic_cast<IDirect3DVertexShader_Mac*>(vertexShader) : nullptr;
    if (!shader || !shader->isSoftware)
        return D3D_OK;
    IDirect3DVertexBuffer_Mac* const destination =
        destBuffer ? dynamic_cast<IDirect3DVertexBuffer_Mac*>(destBuffer) : nullptr;
    IDirect3DVertexDeclaration_Mac* const destinationDecl =
        vertexDecl ? dynamic_cast<IDirect3DVertexDeclaration_Mac*>(vertexDecl) : nullptr;
    if (!destination || !destinationDecl)
        return D3DERR_INVALIDCALL;

    SvpCall call;
    call.device = this;
    call.shader = shader;
    call.tokens = static_cast<const DWORD*>(shader->tokens.GetBufferPointer());
    call.tokenCount = shader->tokens.GetBufferSize() / 4;
    const SvpRoutine* routine = SvpFindRoutine(shader->hash);

    // The destination stride and the routing of outputs and
    // inputs, every register and element checked before anything is locked.
    const UINT stride = destinationDecl->GetVertexSize();
    static const std::vector<D3DVERTEXELEMENT9> kNoElements;
    IDirect3DVertexDeclaration_Mac* const inputDecl =
        vertexDeclaration ? dynamic_cast<IDirect3DVertexDeclaration_Mac*>(vertexDeclaration) : nullptr;
    const std::vector<D3DVERTEXELEMENT9>& inputElements = inputDecl ? inputDecl->elements : kNoElements;
    if (!SvpRouteBindings(shader->outputBindings, destinationDecl->elements, call.outputRoute, kSvpOutputs) ||
        !SvpRouteBindings(shader->inputBindings, inputElements, call.inputRoute, kSvpInputs))
        return D3DERR_INVALIDCALL;
    call.outputCount = static_cast<uint32_t>(std::min<size_t>(shader->outputBindings.size(), kSvpOutputs));
    call.inputCount = static_cast<uint32_t>(std::min<size_t>(shader->inputBindings.size(), kSvpInputs));
    if (routine) {
        call.inputCount = std::max(call.inputCount, routine->inputs);
        call.outputCount = std::max<uint32_t>(call.outputCount, 3);
    }
    if (!routine && !SvpRegistersFit(call.tokens, call.tokenCount))
        return D3DERR_INVALIDCALL;
    // Only streams 0 and 1 advance, and every element read must lie inside
    // its stream's vertex.
    bool streamUsed[2] = {};
    for (uint32_t reg = 0; reg < call.inputCount; ++reg) {
        const D3DVERTEXELEMENT9* element = call.inputRoute[reg].element;
        if (!element)
            continue;
        if (element->Stream > 1)
            return D3DERR_INVALIDCALL;
        const uint32_t bytes = SvpElementBytes(element->Type);
        if (bytes > 0 && static_cast<uint32_t>(element->Offset) + bytes > streamStride[element->Stream])
            return D3DERR_INVALIDCALL;
        streamUsed[element->Stream] = true;
    }
    // The routine that reads two inputs from the stream of another reads
    // them at their own offsets there.
    int32_t streamOf[kSvpInputs];
    for (int32_t& entry : streamOf)
        entry = -1;
    if (routine && routine->hash == 0x715F0D0F && call.inputRoute[8].element) {
        const uint32_t shared = call.inputRoute[8].element->Stream;
        for (const uint32_t reg : {9u, 10u}) {
            const D3DVERTEXELEMENT9* element = call.inputRoute[reg].element;
            if (element && static_cast<uint32_t>(element->Offset) + SvpElementBytes(element->Type) >
                               streamStride[shared])
                return D3DERR_INVALIDCALL;
            streamOf[reg] = static_cast<int32_t>(shared);
        }
    }
    if (static_cast<uint64_t>(vertexCount) * stride > UINT32_MAX ||
        static_cast<uint64_t>(destIndex) * stride > UINT32_MAX)
        return D3DERR_INVALIDCALL;

    if (vertexCount == 0)
        return D3D_OK;

    // The locks. A refused lock ends the call, after what was
    // locked is unlocked.
    void* destinationBits = nullptr;
    HRESULT result = destination->Lock(destIndex * stride, vertexCount * stride, &destinationBits, flags & ~1u);
    if (FAILED(result))
        return result;
    call.destination = static_cast<uint8_t*>(destinationBits);
    IDirect3DVertexBuffer_Mac* locked[2] = {};
    for (uint32_t stream = 0; stream < 2 && SUCCEEDED(result); ++stream) {
        IDirect3DVertexBuffer_Mac* const buffer =
            streamBuffer[stream] ? dynamic_cast<IDirect3DVertexBuffer_Mac*>(streamBuffer[stream]) : nullptr;
        if (!streamUsed[stream] || !buffer)
            continue;
        const uint64_t offset = static_cast<uint64_t>(sourceStartIndex) * streamStride[stream];
        const uint64_t size = static_cast<uint64_t>(vertexCount) * streamStride[stream];
        void* bits = nullptr;
        result = offset + size > UINT32_MAX || size == 0
                     ? D3DERR_INVALIDCALL
                     : buffer->Lock(static_cast<UINT>(offset), static_cast<UINT>(size), &bits, D3DLOCK_READONLY);
        if (SUCCEEDED(result)) {
            locked[stream] = buffer;
            call.stream[stream] = static_cast<const uint8_t*>(bits);
        }
    }

    // The vertices.
    if (SUCCEEDED(result)) {
        for (UINT vertex = 0; vertex < vertexCount; ++vertex) {
            SvpLoadInputs(call, routine ? streamOf : nullptr);
            if (routine)
                SvpRunRoutine(call, *routine);
            else
                SvpInterpret(call);
            SvpStoreOutputs(call, call.destination + static_cast<size_t>(vertex) * stride);
            for (int stream = 0; stream < 2; ++stream) {
                if (call.stream[stream])
                    call.stream[stream] += streamStride[stream];
            }
        }
    }

    for (IDirect3DVertexBuffer_Mac* buffer : locked) {
        if (buffer)
            buffer->Unlock();
    }
    destination->Unlock();
    return SUCCEEDED(result) ? D3D_OK : result;
}
