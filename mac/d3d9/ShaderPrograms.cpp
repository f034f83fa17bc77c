// What vertex shader creation reads from a token stream or program text:
// the stream's hash, whether the processor can run it, its dcl bindings,
// the bindings of a program's pragmas, and the two replacement programs.

#include "mac/d3d9/ShaderObjects_Mac.h"
#include "mac/d3d9/ShaderTokens.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kTableCode = 0x43544142;
constexpr size_t kConstantHeaderBytes = 20;
constexpr size_t kConstantRecordBytes = 20;
constexpr size_t kTypeInfoBytes = 12;

uint32_t ReadWordAt(const uint8_t* bytes, size_t offset)
{
    uint32_t word = 0;
    std::memcpy(&word, bytes + offset, sizeof(word));
    return word;
}

void WriteWordAt(uint8_t* bytes, size_t offset, uint32_t word)
{
    std::memcpy(bytes + offset, &word, sizeof(word));
}

void ExchangeHalvesAt(uint8_t* bytes, size_t offset)
{
    const uint32_t word = ReadWordAt(bytes, offset);
    WriteWordAt(bytes, offset, (word << 16) | (word >> 16));
}

void ReverseBytesAt(uint8_t* bytes, size_t offset)
{
    std::swap(bytes[offset], bytes[offset + 3]);
    std::swap(bytes[offset + 1], bytes[offset + 2]);
}

// Exchanges the byte-order-dependent fields of the constant table whose
// header starts at table and whose comment leaves size bytes from there.
// Offsets from the records are checked against size: a field outside the
// comment is left alone.
void SwapConstantTable(uint8_t* table, size_t size)
{
    if (size < kConstantHeaderBytes)
        return;
    const uint32_t constantCount = ReadWordAt(table, 12);
    for (uint32_t index = 0; index < constantCount; ++index) {
        const size_t record = kConstantHeaderBytes + static_cast<size_t>(index) * kConstantRecordBytes;
        if (record + kConstantRecordBytes > size)
            return;
        const size_t nameOffset = ReadWordAt(table, record);
        if (nameOffset < size) {
            const void* terminator = std::memchr(table + nameOffset, 0, size - nameOffset);
            if (terminator) {
                const size_t length = static_cast<const uint8_t*>(terminator) - (table + nameOffset);
                const size_t words = (length + 1 + 3) / 4;
                for (size_t word = 0; word < words && nameOffset + 4 * word + 4 <= size; ++word)
                    ReverseBytesAt(table, nameOffset + 4 * word);
            }
        }
        ExchangeHalvesAt(table, record + 4);
        ExchangeHalvesAt(table, record + 8);
        const size_t typeOffset = ReadWordAt(table, record + 12);
        if (typeOffset <= size && kTypeInfoBytes <= size - typeOffset) {
            for (size_t word = 0; word < 3; ++word)
                ExchangeHalvesAt(table, typeOffset + 4 * word);
        }
    }
}

// The opcodes the processor's interpreter handles: nop, mov, add, mad, mul,
// dp3, dp4, max, slt, the matrix macros and mova.
bool HasSoftwareHandler(uint32_t opcode)
{
    switch (opcode) {
    case 0: case 1: case 2: case 4: case 5: case 8: case 9: case 11: case 12:
    case 20: case 21: case 22: case 23: case 24: case 46:
        return true;
    default:
        return false;
    }
}

constexpr uint32_t kHighestSoftwareOpcode = 48;

// Walks a version 3 stream by the instructions' length fields. Answers the
// index of the end token, or count when an instruction the processor cannot
// run comes first or a step leaves the stream. Adds dcl bindings to the
// sets given.
size_t WalkSoftwareStream(const DWORD* tokens, size_t count, ShaderAttribBindingSet* inputs,
                          ShaderAttribBindingSet* outputs)
{
    size_t position = 1;
    while (position < count) {
        const DWORD token = tokens[position];
        if (token == kShaderEndToken)
            return position;
        size_t step = 0;
        const uint32_t opcode = token & 0xFFFF;
        if (opcode == kShaderCommentToken) {
            step = 1 + static_cast<size_t>(ShaderCommentLength(token));
        } else if (opcode == kShaderOpDcl) {
            step = 3;
            if (step <= count - position) {
                const DWORD usage = tokens[position + 1];
                const DWORD reg = tokens[position + 2];
                const ShaderAttribBinding binding{usage & 0xF, (usage >> 16) & 0xF, reg & 0x7FF};
                const uint32_t type = (reg >> 28) & 7;
                if (type == 1 && inputs)
                    inputs->insert(binding);
                else if (type == 6 && outputs)
                    outputs->insert(binding);
            }
        } else if (opcode == kShaderOpDef) {
            step = 6;
        } else {
            if (opcode > kHighestSoftwareOpcode || !HasSoftwareHandler(opcode))
                return count;
            step = 1 + ((token >> 24) & 0xF);
        }
        if (step > count - position)
            return count;
        position += step;
    }
    return count;
}

struct UsageName {
    const char* name;
    uint32_t usage;
};
const UsageName kPragmaUsages[] = {
    {"position", 0}, {"blendweight", 1}, {"blendindices", 2}, {"normal", 3}, {"psize", 4},
    {"texcoord", 5}, {"tangent", 6},     {"binormal", 7},     {"tessfactor", 8}, {"positiont", 9},
    {"color", 10},   {"fog", 11},        {"depth", 12},       {"sample", 13},
};

// Reads at most maxDigits decimal digits; false without any.
bool ReadDigits(const char*& cursor, int maxDigits, uint32_t* value)
{
    uint32_t result = 0;
    int digits = 0;
    while (digits < maxDigits && std::isdigit(static_cast<unsigned char>(*cursor))) {
        result = result * 10 + static_cast<uint32_t>(*cursor - '0');
        ++cursor;
        ++digits;
    }
    *value = result;
    return digits > 0;
}

// oPos from the position rows c[4]..c[7]; the colour passes through.
const char kTransformProgram[] = "!!ARBvp1.0\n"
                                 "#pragma dcl_normal0 0\n"
                                 "#pragma dcl_position0 1\n"
                                 "#pragma dcl_color0 2\n"
                                 "PARAM c[8] = { program.env[0..7] };\n"
                                 "ATTRIB inPosition = vertex.attrib[1];\n"
                                 "ATTRIB inColour = vertex.attrib[2];\n"
                                 "DP4 result.position.x, inPosition, c[4];\n"
                                 "DP4 result.position.y, inPosition, c[5];\n"
                                 "DP4 result.position.z, inPosition, c[6];\n"
                                 "DP4 result.position.w, inPosition, c[7];\n"
                                 "MOV result.color.primary, inColour;\n"
                                 "END\n";

// Four-bone matrix-palette skinning. Bone i keeps its first two rows in
// c[56 + 3i] and c[57 + 3i] and its translation in c[58 + 3i].xyz; its third
// row is the cross product of the first two. The weights are blendweight's
// x, y, z and one minus their sum.
const char kSkinningProgram[] = "!!ARBvp1.0\n"
                                "#pragma dcl_normal0 0\n"
                                "#pragma dcl_position0 1\n"
                                "#pragma dcl_blendindices0 2\n"
                                "#pragma dcl_blendweight0 3\n"
                                "#pragma dcl_color0 4\n"
                                "PARAM c[96] = { program.env[0..95] };\n"
                                "PARAM three = { 3.0, 3.0, 3.0, 3.0 };\n"
                                "PARAM weightSum = { -1.0, -1.0, -1.0, 1.0 };\n"
                                "ATTRIB inPosition = vertex.attrib[1];\n"
                                "ATTRIB inIndices = vertex.attrib[2];\n"
                                "ATTRIB inWeights = vertex.attrib[3];\n"
                                "ATTRIB inColour = vertex.attrib[4];\n"
                                "ADDRESS a0;\n"
                                "TEMP position, bones, weights, row0, row1, row2, blend0, blend1, blend2, world;\n"
                                "MOV position, inPosition;\n"
                                "MOV position.w, 1.0;\n"
                                "MUL bones, inIndices, three;\n"
                                "MOV weights, inWeights;\n"
                                "MOV weights.w, 1.0;\n"
                                "DP4 weights.w, weights, weightSum;\n"
                                "ARL a0.x, bones.x;\n"
                                "MOV row0, c[a0.x + 56];\n"
                                "MOV row1, c[a0.x + 57];\n"
                                "XPD row2, row0, row1;\n"
                                "MOV row0.w, c[a0.x + 58].x;\n"
                                "MOV row1.w, c[a0.x + 58].y;\n"
                                "MOV row2.w, c[a0.x + 58].z;\n"
                                "MUL blend0, row0, weights.x;\n"
                                "MUL blend1, row1, weights.x;\n"
                                "MUL blend2, row2, weights.x;\n"
                                "ARL a0.x, bones.y;\n"
                                "MOV row0, c[a0.x + 56];\n"
                                "MOV row1, c[a0.x + 57];\n"
                                "XPD row2, row0, row1;\n"
                                "MOV row0.w, c[a0.x + 58].x;\n"
                                "MOV row1.w, c[a0.x + 58].y;\n"
                                "MOV row2.w, c[a0.x + 58].z;\n"
                                "MAD blend0, row0, weights.y, blend0;\n"
                                "MAD blend1, row1, weights.y, blend1;\n"
                                "MAD blend2, row2, weights.y, blend2;\n"
                                "ARL a0.x, bones.z;\n"
                                "MOV row0, c[a0.x + 56];\n"
                                "MOV row1, c[a0.x + 57];\n"
                                "XPD row2, row0, row1;\n"
                                "MOV row0.w, c[a0.x + 58].x;\n"
                                "MOV row1.w, c[a0.x + 58].y;\n"
                                "MOV row2.w, c[a0.x + 58].z;\n"
                                "MAD blend0, row0, weights.z, blend0;\n"
                                "MAD blend1, row1, weights.z, blend1;\n"
                                "MAD blend2, row2, weights.z, blend2;\n"
                                "ARL a0.x, bones.w;\n"
                                "MOV row0, c[a0.x + 56];\n"
                                "MOV row1, c[a0.x + 57];\n"
                                "XPD row2, row0, row1;\n"
                                "MOV row0.w, c[a0.x + 58].x;\n"
                                "MOV row1.w, c[a0.x + 58].y;\n"
                                "MOV row2.w, c[a0.x + 58].z;\n"
                                "MAD blend0, row0, weights.w, blend0;\n"
                                "MAD blend1, row1, weights.w, blend1;\n"
                                "MAD blend2, row2, weights.w, blend2;\n"
                                "DP4 world.x, blend0, position;\n"
                                "DP4 world.y, blend1, position;\n"
                                "DP4 world.z, blend2, position;\n"
                                "MOV world.w, 1.0;\n"
                                "DP4 result.position.x, world, c[0];\n"
                                "DP4 result.position.y, world, c[1];\n"
                                "DP4 result.position.z, world, c[2];\n"
                                "DP4 result.position.w, world, c[3];\n"
                                "MOV result.color.primary, inColour;\n"
                                "END\n";

} // namespace

uint32_t ComputeShaderHash(const DWORD* tokens, size_t count)
{
    if (!tokens)
        return 0;
    const size_t end = FindShaderEnd(tokens, count);
    std::vector<uint32_t> copy(tokens, tokens + end);
    // The constant table: a comment right after the version token, its code
    // in word 2 and its header from word 3.
    if (copy.size() > 2 && (copy[1] & 0xFFFF) == kShaderCommentToken && ShaderCommentLength(copy[1]) >= 1) {
        copy[2] = kTableCode;
        const size_t commentEnd = std::min<size_t>(2 + ShaderCommentLength(copy[1]), copy.size());
        if (commentEnd > 3)
            SwapConstantTable(reinterpret_cast<uint8_t*>(copy.data() + 3), (commentEnd - 3) * 4);
    }
    uint32_t hash = 0x4E67C6A7u;
    for (const uint32_t word : copy)
        hash ^= (hash << 5) + word + (hash >> 2);
    return hash;
}

bool CanRunInSoftware(const DWORD* tokens, size_t count)
{
    if (!tokens || count == 0 || ((tokens[0] >> 8) & 0xFF) != 3)
        return false;
    return WalkSoftwareStream(tokens, count, nullptr, nullptr) < count;
}

uint32_t CollectDclBindings(const DWORD* tokens, size_t count, ShaderAttribBindingSet* inputs,
                            ShaderAttribBindingSet* outputs)
{
    if (!tokens || count == 0 || (tokens[0] >> 16) != 0xFFFE)
        return 4;
    const size_t end = WalkSoftwareStream(tokens, count, inputs, outputs);
    if (end >= count)
        return 0;
    return static_cast<uint32_t>((end + 1) * 4);
}

void ParseDclPragmas(const char* text, ShaderAttribBindingSet* bindings)
{
    static const char kPrefix[] = "#pragma dcl_";
    const char* line = text;
    while (line && *line) {
        if (std::strncmp(line, kPrefix, sizeof(kPrefix) - 1) == 0) {
            const char* cursor = line + sizeof(kPrefix) - 1;
            char name[32] = {};
            size_t nameLength = 0;
            while (nameLength < sizeof(name) - 1 && std::isalpha(static_cast<unsigned char>(*cursor)))
                name[nameLength++] = *cursor++;
            uint32_t usageIndex = 0;
            uint32_t attribute = 0;
            bool readable = nameLength > 0 && ReadDigits(cursor, 3, &usageIndex);
            while (readable && *cursor == ' ')
                ++cursor;
            readable = readable && ReadDigits(cursor, 3, &attribute);
            if (readable) {
                for (const UsageName& entry : kPragmaUsages) {
                    if (std::strcmp(entry.name, name) == 0) {
                        bindings->insert(ShaderAttribBinding{entry.usage, usageIndex, attribute});
                        break;
                    }
                }
            }
        }
        line = std::strchr(line, '\n');
        if (line)
            ++line;
    }
}

const char* GetReplacementProgram(uint32_t hash)
{
    switch (hash) {
    case 0x0EFC024Eu:
        return kTransformProgram;
    case 0x88D497D4u:
        return kSkinningProgram;
    default:
        return nullptr;
    }
}
