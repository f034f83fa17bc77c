#include "mac/d3d9/ShaderTokens.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

size_t FindShaderEnd(const DWORD* tokens, size_t count)
{
    if (!tokens)
        return count;
    size_t index = 0;
    while (index < count) {
        const DWORD token = tokens[index];
        if (token == kShaderEndToken)
            return index;
        if ((token & 0xFFFF) == kShaderCommentToken && index > 0) {
            const size_t length = ShaderCommentLength(token);
            if (length >= count - index)
                return count;
            index += 1 + length;
            continue;
        }
        ++index;
    }
    return count;
}

namespace {

constexpr uint32_t kRegisterTypes = 20;
constexpr uint32_t kRegisterNumbers = 2048;
// Register-use bytes.
constexpr uint8_t kRegisterUsed = 16;
constexpr uint8_t kRegisterDefined = 128;

// Register types of the token layout.
constexpr uint32_t kTypeTemp = 0;
constexpr uint32_t kTypeInput = 1;
constexpr uint32_t kTypeConst = 2;
constexpr uint32_t kTypeAddress = 3;
constexpr uint32_t kTypeRasterOut = 4;
constexpr uint32_t kTypeColourOut = 5;
constexpr uint32_t kTypeTexCoordOut = 6;

struct RegisterName {
    uint32_t type;
    const char* name;
    // -1 for a numbered register, else the register number the name stands
    // for.
    int32_t fixedIndex;
};

// The first row of a type is its name; types 11, 12, 13 and 16 have none.
const RegisterName kRegisterNames[] = {
    {0, "r", -1},     {1, "v", -1},      {2, "c", -1},     {3, "a", -1},     {4, "oPos", 0},   {4, "oFog", 1},
    {4, "oPts", 2},   {5, "oD", -1},     {6, "oT", -1},    {7, "i", -1},     {8, "oC", -1},    {9, "oDepth", 0},
    {10, "s", -1},    {14, "b", -1},     {15, "aL", 0},    {17, "vFace", 1}, {17, "vPos", 0},  {18, "l", -1},
    {19, "p", -1},
};

// The instructions with an ARB form, by opcode.
struct ARBInstruction {
    uint32_t opcode;
    const char* arbName;
    // Operands, the destination included.
    uint32_t operands;
    bool scalar;
};

const ARBInstruction kARBInstructions[] = {
    {2, "ADD", 3, false},  {3, "SUB", 3, false},  {4, "MAD", 4, false}, {5, "MUL", 3, false},
    {6, "RCP", 2, true},   {7, "RSQ", 2, true},   {8, "DP3", 3, false}, {9, "DP4", 3, false},
    {10, "MIN", 3, false}, {11, "MAX", 3, false}, {12, "SLT", 3, false}, {13, "SGE", 3, false},
    {14, "EX2", 2, true},  {15, "LG2", 2, true},  {16, "LIT", 2, false}, {17, "DST", 3, false},
    {19, "FRC", 2, false}, {78, "EXP", 2, true},  {79, "LOG", 2, true},
};

const char* const kUsageNames[] = {"position", "blendweight", "blendindices", "normal",    "psize",
                                   "texcoord", "tangent",     "binormal",     "tessfactor", "positiont",
                                   "color",    "fog",         "depth",        "sample"};

constexpr uint32_t kOpMov = 1;

// The matrix macros: opcode, mnemonic, lines.
struct MatrixMacro {
    uint32_t opcode;
    const char* arbName;
    uint32_t lines;
};
const MatrixMacro kMatrixMacros[] = {
    {20, "DP4", 4}, {21, "DP4", 3}, {22, "DP3", 4}, {23, "DP3", 3}, {24, "DP3", 2},
};

const char kComponents[] = "xyzw";

uint32_t RegisterType(DWORD token)
{
    return ((token & 0x1800) >> 8) | ((token >> 28) & 7);
}

uint32_t RegisterNumber(DWORD token)
{
    return token & 0x7FF;
}

bool IsOutputType(uint32_t type)
{
    return type == 4 || type == 5 || type == 6 || type == 8 || type == 9;
}

void AppendNumber(std::string& text, uint32_t value)
{
    char digits[16];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof(digits), value);
    text.append(digits, written.ptr);
}

// "%f" without the locale: fixed notation with six decimals.
void AppendFixed(std::string& text, float value)
{
    char digits[64];
    const std::to_chars_result written =
        std::to_chars(digits, digits + sizeof(digits), static_cast<double>(value), std::chars_format::fixed, 6);
    if (written.ec == std::errc())
        text.append(digits, written.ptr);
    else
        text.append("0.000000");
}

float WordToFloat(DWORD word)
{
    float value = 0.0f;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

// One translation: the header and body texts and the register-use table,
// which belong to this translation alone.
class ShaderTranslation {
public:
    ShaderTranslation(const DWORD* tokens, size_t count)
        : mTokens(tokens), mCount(count), mUse(kRegisterTypes * kRegisterNumbers, 0)
    {
    }

    // The text, or false for a stream that cannot be translated.
    bool Run(std::string* text);

private:
    enum class OperandRole { Destination, Source, ScalarSource, DefinedConstant };

    uint8_t& Use(uint32_t type, uint32_t number) { return mUse[type * kRegisterNumbers + number]; }
    // Whether count more words follow position inside the stream.
    bool Fits(size_t position, size_t words) const { return words <= mCount - position; }

    bool Instruction(uint32_t opcode, size_t* position);
    bool FormatOperand(DWORD token, OperandRole role, std::string* out);
    void Finish();

    const DWORD* mTokens;
    size_t mCount;
    std::vector<uint8_t> mUse;
    std::string mHeader;
    std::string mBody;
};

bool ShaderTranslation::Run(std::string* text)
{
    if (!mTokens || mCount == 0 || !IsShaderVersionToken(mTokens[0]))
        return false;
    const DWORD version = mTokens[0];
    if ((version & 0xF00) > 0x100)
        return false;
    mHeader = (version & 0x10000) ? "!!ARBfp1.0\n" : "!!ARBvp1.0\n";
    size_t position = 1;
    while (position < mCount) {
        const DWORD token = mTokens[position];
        if (token == kShaderEndToken) {
            Finish();
            *text = mHeader;
            return true;
        }
        if ((token & 0xFFFF) == kShaderCommentToken) {
            const size_t length = ShaderCommentLength(token);
            if (!Fits(position + 1, length))
                return false;
            position += 1 + length;
            continue;
        }
        ++position;
        if (!Instruction(token & 0xFFFF, &position))
            return false;
    }
    // The end token lies beyond the stream.
    return false;
}

bool ShaderTranslation::Instruction(uint32_t opcode, size_t* position)
{
    if (opcode == 0)
        return true;
    const DWORD* operands = mTokens + *position;
    if (opcode == kShaderOpDcl) {
        if (!Fits(*position, 2))
            return false;
        const uint32_t usage = operands[0] & 0xF;
        if (usage >= sizeof(kUsageNames) / sizeof(kUsageNames[0]))
            return false;
        mBody += "#pragma dcl_";
        mBody += kUsageNames[usage];
        AppendNumber(mBody, (operands[0] >> 16) & 0xF);
        mBody += " ";
        AppendNumber(mBody, RegisterNumber(operands[1]));
        mBody += "\n";
        *position += 2;
        return true;
    }
    if (opcode == kShaderOpDef) {
        if (!Fits(*position, 5))
            return false;
        std::string name;
        if (!FormatOperand(operands[0], OperandRole::DefinedConstant, &name))
            return false;
        mHeader += "PARAM ";
        mHeader += name;
        mHeader += " = { ";
        for (int component = 0; component < 4; ++component) {
            if (component > 0)
                mHeader += ", ";
            AppendFixed(mHeader, WordToFloat(operands[1 + component]));
        }
        mHeader += " };\n";
        *position += 5;
        return true;
    }
    if (opcode == kOpMov) {
        if (!Fits(*position, 2))
            return false;
        std::string destination;
        if (!FormatOperand(operands[0], OperandRole::Destination, &destination))
            return false;
        const bool address = destination.find("a0") != std::string::npos;
        std::string source;
        if (!FormatOperand(operands[1], address ? OperandRole::ScalarSource : OperandRole::Source, &source))
            return false;
        mBody += address ? "ARL" : "MOV";
        mBody += destination + "," + source + ";\n";
        *position += 2;
        return true;
    }
    for (const MatrixMacro& macro : kMatrixMacros) {
        if (macro.opcode != opcode)
            continue;
        if (!Fits(*position, 3))
            return false;
        for (uint32_t line = 0; line < macro.lines; ++line) {
            const DWORD destinationToken = (operands[0] & ~0xF0000u) | (0x10000u << line);
            const uint32_t rowNumber = RegisterNumber(operands[2]) + line;
            if (rowNumber >= kRegisterNumbers)
                return false;
            const DWORD rowToken = (operands[2] & ~0x7FFu) | rowNumber;
            std::string destination;
            std::string vector;
            std::string row;
            if (!FormatOperand(destinationToken, OperandRole::Destination, &destination) ||
                !FormatOperand(operands[1], OperandRole::Source, &vector) ||
                !FormatOperand(rowToken, OperandRole::Source, &row))
                return false;
            mBody += macro.arbName;
            mBody += destination + "," + vector + "," + row + ";\n";
        }
        *position += 3;
        return true;
    }
    for (const ARBInstruction& instruction : kARBInstructions) {
        if (instruction.opcode != opcode)
            continue;
        if (!Fits(*position, instruction.operands))
            return false;
        std::string line = instruction.arbName;
        for (uint32_t operand = 0; operand < instruction.operands; ++operand) {
            const OperandRole role = operand == 0 ? OperandRole::Destination
                                     : instruction.scalar ? OperandRole::ScalarSource
                                                          : OperandRole::Source;
            std::string formatted;
            if (!FormatOperand(operands[operand], role, &formatted))
                return false;
            if (operand > 0)
                line += ",";
            line += formatted;
        }
        mBody += line + ";\n";
        *position += instruction.operands;
        return true;
    }
    // lrp, flow control, texture instructions and everything else.
    return false;
}

bool ShaderTranslation::FormatOperand(DWORD token, OperandRole role, std::string* out)
{
    const uint32_t type = RegisterType(token);
    const uint32_t number = RegisterNumber(token);
    // Types without a row (11, 12, 13, 16 and 20 to 31) have no ARB form
    // and no place in the register-use table.
    const RegisterName* row = nullptr;
    for (const RegisterName& candidate : kRegisterNames) {
        if (candidate.type != type)
            continue;
        if (candidate.fixedIndex < 0 || static_cast<uint32_t>(candidate.fixedIndex) == number) {
            row = &candidate;
            break;
        }
    }
    if (!row)
        return false;

    const bool source = role == OperandRole::Source || role == OperandRole::ScalarSource;
    std::string text;
    if (source && (token & 0x1000000))
        text += "-";
    uint8_t& use = Use(type, number);
    if (role == OperandRole::DefinedConstant)
        use = kRegisterDefined;
    else if (IsOutputType(type))
        use = static_cast<uint8_t>(use | ((token >> 16) & 0xF));
    else if (use == 0)
        use = kRegisterUsed;

    text += " ";
    text += row->name;
    if (row->fixedIndex < 0) {
        if (token & 0x2000) {
            text += "[a0.x + ";
            AppendNumber(text, number);
            text += "]";
        } else if (type == kTypeConst && use == kRegisterUsed) {
            text += "[";
            AppendNumber(text, number);
            text += "]";
        } else {
            AppendNumber(text, number);
        }
    }

    if (role == OperandRole::Destination) {
        const uint32_t mask = (token >> 16) & 0xF;
        if (mask != 0xF) {
            text += ".";
            for (uint32_t component = 0; component < 4; ++component) {
                if (mask & (1u << component))
                    text += kComponents[component];
            }
        }
    } else if (source) {
        const uint32_t swizzle = (token >> 16) & 0xFF;
        if (role == OperandRole::ScalarSource) {
            text += ".";
            text += kComponents[swizzle & 3];
        } else if (swizzle != 0xE4) {
            text += ".";
            for (uint32_t component = 0; component < 4; ++component)
                text += kComponents[(swizzle >> (2 * component)) & 3];
        }
    }
    *out = text;
    return true;
}

void ShaderTranslation::Finish()
{
    for (uint32_t number = 0; number < kRegisterNumbers; ++number) {
        if (Use(kTypeInput, number)) {
            mHeader += "ATTRIB v";
            AppendNumber(mHeader, number);
            mHeader += " = vertex.attrib[";
            AppendNumber(mHeader, number);
            mHeader += "];\n";
        }
        if (Use(kTypeTemp, number)) {
            mHeader += "TEMP r";
            AppendNumber(mHeader, number);
            mHeader += ";\n";
        }
        if (Use(kTypeAddress, number)) {
            mHeader += "ADDRESS a";
            AppendNumber(mHeader, number);
            mHeader += ";\n";
        }
        const uint8_t written = Use(kTypeTexCoordOut, number);
        if (written) {
            mHeader += "OUTPUT oT";
            AppendNumber(mHeader, number);
            mHeader += " = result.texcoord[";
            AppendNumber(mHeader, number);
            mHeader += "];\n";
            // Direct3D's unwritten components default to (z 0, w 1).
            if (!(written & 8)) {
                mBody += "MOV oT";
                AppendNumber(mBody, number);
                mBody += ".w, 1.0;\n";
            }
            if (!(written & 4)) {
                mBody += "MOV oT";
                AppendNumber(mBody, number);
                mBody += ".z, 0.0;\n";
            }
        }
    }
    if (Use(kTypeColourOut, 0))
        mHeader += "OUTPUT oD0 = result.color.primary;\n";
    if (Use(kTypeColourOut, 1))
        mHeader += "OUTPUT oD1 = result.color.secondary;\n";
    if (Use(kTypeRasterOut, 0))
        mHeader += "OUTPUT oPos = result.position;\n";
    if (Use(kTypeRasterOut, 1))
        mHeader += "OUTPUT oFog = result.fogcoord;\n";
    if (Use(kTypeRasterOut, 2))
        mHeader += "OUTPUT oPts = result.pointsize;\n";
    int32_t highestConstant = -1;
    for (uint32_t number = 0; number < kRegisterNumbers; ++number) {
        if (Use(kTypeConst, number) == kRegisterUsed)
            highestConstant = static_cast<int32_t>(number);
    }
    if (highestConstant >= 0) {
        mHeader += "PARAM c[";
        AppendNumber(mHeader, static_cast<uint32_t>(highestConstant) + 1);
        mHeader += "] = { program.env[0..";
        AppendNumber(mHeader, static_cast<uint32_t>(highestConstant));
        mHeader += "] };\n";
    }
    mBody += "END\n";
    mHeader += mBody;
}

} // namespace

char* TranslateShaderToARB(const DWORD* tokens, size_t count)
{
    // A stream in the opposite byte order never starts with a version token
    // of this one: nothing to translate.
    if (!tokens || count == 0 || !IsShaderVersionToken(tokens[0]))
        return nullptr;
    std::string text;
    ShaderTranslation translation(tokens, count);
    if (!translation.Run(&text))
        return nullptr;
    char* result = static_cast<char*>(std::malloc(text.size() + 1));
    if (!result)
        return nullptr;
    std::memcpy(result, text.c_str(), text.size() + 1);
    return result;
}

namespace {

const ShaderInstructionName kInstructionNames[] = {
    {"def", 5, 81},         {"dcl", 2, 31},          {"add", 3, 2},           {"dp3", 3, 8},
    {"dp4", 3, 9},          {"dst", 3, 17},          {"frc", 2, 19},          {"lit", 2, 16},
    {"mad", 4, 4},          {"max", 3, 11},          {"min", 3, 10},          {"mov", 2, 1},
    {"mul", 3, 5},          {"nop", 0, 0},           {"rcp", 2, 6},           {"rsq", 2, 7},
    {"sge", 3, 13},         {"slt", 3, 12},          {"sub", 3, 3},           {"exp", 2, 14},
    {"expp", 2, 78},        {"log", 2, 15},          {"logp", 2, 79},         {"m3x2", 3, 24},
    {"m3x3", 3, 23},        {"m3x4", 3, 22},         {"m4x3", 3, 21},         {"m4x4", 3, 20},
    {"abs", 2, 35},         {"break", 0, 44},        {"breakp", 1, 96},       {"crs", 3, 33},
    {"lrp", 4, 18},         {"mova", 2, 46},         {"nrm", 2, 36},          {"pow", 3, 32},
    {"sgn", 4, 34},         {"call", 1, 25},         {"callnz", 2, 26},       {"else", 0, 42},
    {"endif", 0, 43},       {"endloop", 0, 29},      {"endrep", 0, 39},       {"if", 1, 40},
    {"label", 1, 30},       {"loop", 2, 27},         {"rep", 1, 38},          {"ret", 0, 28},
    {"setp", 1, 94},        {"texldl", 3, 95},       {"bem", 3, 89},          {"cmp", 4, 88},
    {"cnd", 4, 80},         {"phase", 0, 65533},     {"tex", 1, 66},          {"texbem", 2, 67},
    {"texbeml", 2, 68},     {"texcoord", 1, 64},     {"texcrd", 2, 64},       {"texdepth", 1, 87},
    {"texdp3", 2, 85},      {"texdp3tex", 2, 83},    {"texkill", 1, 65},      {"texld", 2, 66},
    {"texm3x2depth", 2, 84}, {"texm3x2pad", 2, 71},  {"texm3x2tex", 2, 72},   {"texm3x3", 2, 86},
    {"texm3x3pad", 2, 73},  {"texm3x3spec", 3, 76},  {"texm3x3tex", 2, 74},   {"texm3x3vspec", 2, 77},
    {"texreg2ar", 2, 69},   {"texreg2gb", 2, 70},    {"texreg2rgb", 2, 82},
};

// Names the assembler also accepts for a register type.
const RegisterName kRegisterAliases[] = {{3, "t", -1}, {6, "o", -1}};

} // namespace

const ShaderInstructionName* FindShaderInstruction(const char* name)
{
    for (const ShaderInstructionName& row : kInstructionNames) {
        if (std::strcmp(row.name, name) == 0)
            return &row;
    }
    return nullptr;
}

bool FindShaderRegisterName(const char* name, uint32_t* type, int32_t* fixedIndex)
{
    for (const RegisterName& row : kRegisterNames) {
        if (std::strcmp(row.name, name) == 0) {
            *type = row.type;
            *fixedIndex = row.fixedIndex;
            return true;
        }
    }
    for (const RegisterName& row : kRegisterAliases) {
        if (std::strcmp(row.name, name) == 0) {
            *type = row.type;
            *fixedIndex = row.fixedIndex;
            return true;
        }
    }
    return false;
}

int32_t FindShaderUsageName(const char* name)
{
    for (size_t usage = 0; usage < sizeof(kUsageNames) / sizeof(kUsageNames[0]); ++usage) {
        if (std::strcmp(kUsageNames[usage], name) == 0)
            return static_cast<int32_t>(usage);
    }
    return -1;
}
