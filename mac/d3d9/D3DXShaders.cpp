// The shader entry points of D3DX: the assembler of vertex shader text, the
// loader of precompiled shaders named after the current material, the error
// text of a result and the entry points this system does not provide.

#include "mac/d3d9/ShaderLinker_Mac.h"
#include "mac/d3d9/ShaderTokens.h"
#include "mac/include/D3DX9Shader.h"
#include "mac/include/MacShellServices.h"
#include "mac/kernel/D3DXBaseObjects.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kParameterBit = 0x80000000u;
constexpr uint32_t kNegateBit = 0x1000000u;
constexpr uint32_t kRelativeBit = 0x2000u;
constexpr uint32_t kFullMask = 0xF0000u;
constexpr uint32_t kIdentitySwizzle = 0xE40000u;

bool IsAsmSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool IsAsmDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsAsmLetter(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

// The value of the leading decimal digits of text (0 without any); large
// values keep their low bits, as only the low bits of a register number or
// a usage index are stored.
uint32_t LeadingDecimal(const std::string& text)
{
    uint32_t value = 0;
    for (const char c : text) {
        if (!IsAsmDigit(c))
            break;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    return value;
}

// The decimal value of the run of text from its first to its last digit: a
// number is read from the first digit on, and stops where the digits do.
uint32_t DigitRunValue(const std::string& text)
{
    const size_t first = text.find_first_of("0123456789");
    if (first == std::string::npos)
        return 0;
    const size_t last = text.find_last_of("0123456789");
    return LeadingDecimal(text.substr(first, last - first + 1));
}

// The parts of a statement token separated by "_" or ".".
std::vector<std::string> StatementParts(const std::string& token)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t separator = token.find_first_of("_.", start);
        parts.push_back(token.substr(start, separator - start));
        if (separator == std::string::npos)
            return parts;
        start = separator + 1;
    }
}

uint32_t AsmComponentIndex(char letter)
{
    switch (letter) {
    case 'y':
    case 'g':
        return 1;
    case 'z':
    case 'b':
        return 2;
    case 'w':
    case 'a':
        return 3;
    default:
        return 0;
    }
}

uint32_t ComparisonOf(const std::string& name)
{
    static const char* const kComparisons[] = {"gt", "eq", "ge", "lt", "ne", "le"};
    for (uint32_t index = 0; index < 6; ++index) {
        if (name == kComparisons[index])
            return index + 1;
    }
    return 0;
}

uint32_t SamplerTypeOf(const std::string& name)
{
    if (name == "2d")
        return 0x10000000u;
    if (name == "cube")
        return 0x18000000u;
    if (name == "volume")
        return 0x20000000u;
    return 0;
}

// "%f" without the locale: a decimal or exponent form, "inf" or "nan".
uint32_t ParseFloatBits(const std::string& text)
{
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    bool negative = false;
    if (begin != end && (*begin == '+' || *begin == '-')) {
        negative = *begin == '-';
        ++begin;
    }
    float value = 0.0f;
    const std::from_chars_result parsed = std::from_chars(begin, end, value);
    if (parsed.ec != std::errc())
        value = 0.0f;
    if (negative)
        value = -value;
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

class ShaderTextAssembler {
public:
    explicit ShaderTextAssembler(std::string text) : mText(std::move(text)) {}

    // False for pixel shader text, which is not assembled.
    bool Assemble(std::vector<uint32_t>* tokens)
    {
        for (;;) {
            const std::string statement = NextToken();
            if (statement.empty())
                break;
            const std::vector<std::string> parts = StatementParts(statement);
            if (parts[0] == "vs" || parts[0] == "ps")
                Version(parts);
            else if (parts[0] == "dcl")
                Declaration(statement);
            else if (parts[0] == "def")
                Definition();
            else
                Instruction(parts);
        }
        if (mSawVersion)
            mOut.push_back(kShaderEndToken);
        if (mPixelShader)
            return false;
        *tokens = std::move(mOut);
        return true;
    }

private:
    char At(size_t position) const { return position < mText.size() ? mText[position] : '\0'; }

    std::string NextToken()
    {
        for (;;) {
            while (mPosition < mText.size() && (IsAsmSpace(mText[mPosition]) || mText[mPosition] == ','))
                ++mPosition;
            const char c = At(mPosition);
            if (c != '#' && c != '/' && c != ';')
                break;
            while (mPosition < mText.size() && mText[mPosition] != '\n' && mText[mPosition] != '\r')
                ++mPosition;
            while (mPosition < mText.size() && (mText[mPosition] == '\n' || mText[mPosition] == '\r'))
                ++mPosition;
        }
        const size_t start = mPosition;
        while (mPosition < mText.size()) {
            const char c = mText[mPosition];
            if (IsAsmSpace(c) || c == '\0' || c == '#' || c == ',' || c == '/' || c == ';')
                break;
            ++mPosition;
        }
        return mText.substr(start, mPosition - start);
    }

    void Version(const std::vector<std::string>& parts)
    {
        mPixelShader = parts[0] == "ps";
        const std::string majorText = parts.size() > 1 ? parts[1] : std::string();
        const std::string minorText = parts.size() > 2 ? parts[2] : std::string();
        mMajor = LeadingDecimal(majorText) & 0xFF;
        if (minorText == "x" || minorText == "sw") {
            if (!mPixelShader && mMajor == 1)
                mMinor = 2;
            else if (!mPixelShader && mMajor == 2)
                mMinor = 1;
            else if (mPixelShader && mMajor == 1)
                mMinor = 5;
            else if (mPixelShader && mMajor == 2)
                mMinor = 1;
        } else {
            mMinor = LeadingDecimal(minorText) & 0xFF;
        }
        mOut.push_back((mPixelShader ? 0xFFFF0000u : 0xFFFE0000u) | (mMajor << 8) | mMinor);
        mSawVersion = true;
    }

    void Declaration(const std::string& statement)
    {
        mOut.push_back(kShaderOpDcl);
        const size_t underscore = statement.rfind('_');
        const std::string tail = underscore == std::string::npos ? std::string() : statement.substr(underscore + 1);
        const size_t digit = tail.find_first_of("0123456789");
        const int32_t usage = FindShaderUsageName(tail.substr(0, digit).c_str());
        uint32_t usageToken = kParameterBit;
        if (usage >= 0) {
            const uint32_t usageIndex = DigitRunValue(statement);
            usageToken |= static_cast<uint32_t>(usage) | ((usageIndex << 16) & 0xF0000u);
        } else {
            // A sampler declaration names its texture type ("2d", "cube",
            // "volume") where a usage would stand.
            usageToken |= SamplerTypeOf(tail);
        }
        mOut.push_back(usageToken);
        Operand(true);
    }

    void Definition()
    {
        mOut.push_back(kShaderOpDef);
        Operand(true);
        for (int value = 0; value < 4; ++value)
            mOut.push_back(ParseFloatBits(NextToken()));
    }

    void Instruction(const std::vector<std::string>& parts)
    {
        const ShaderInstructionName* row = FindShaderInstruction(parts[0].c_str());
        if (!row)
            return;
        const uint32_t comparison = parts.size() > 1 ? ComparisonOf(parts[1]) : 0;
        mOut.push_back(row->opcode | ((comparison << 16) & 0x70000u));
        if (row->operands == 0)
            return;
        Operand(true);
        for (uint32_t source = 1; source < row->operands; ++source)
            Operand(false);
    }

    void Operand(bool destination)
    {
        std::string token = NextToken();
        uint32_t negate = 0;
        if (token == "-" || token == "+") {
            negate = token == "-" ? kNegateBit : 0;
            token = NextToken();
        }
        if (!token.empty() && token[0] == '-') {
            negate = kNegateBit;
            token.erase(0, 1);
        } else if (!token.empty() && token[0] == '+') {
            token.erase(0, 1);
        }

        uint32_t relative = 0;
        bool numbered = false;
        uint32_t number = 0;
        const size_t open = token.find('[');
        if (open != std::string::npos) {
            const size_t close = token.rfind(']');
            const std::string inside = close != std::string::npos && close > open
                                           ? token.substr(open + 1, close - open - 1)
                                           : token.substr(open + 1);
            if (!inside.empty()) {
                token.erase(open, 1 + inside.size());
                if (inside.find('.') != std::string::npos)
                    relative = kRelativeBit;
                // The number is read from the first digit on, so an address
                // register written first leaves its own digit as the number.
                number = DigitRunValue(inside);
                numbered = true;
            }
        }

        const size_t lastDot = token.rfind('.');
        const std::string suffix = lastDot == std::string::npos ? std::string() : token.substr(lastDot + 1);
        token = token.substr(0, token.find('.'));
        uint32_t selector = 0;
        if (destination) {
            if (suffix.empty())
                selector = kFullMask;
            for (const char letter : suffix) {
                if (letter == 'x' || letter == 'r')
                    selector |= 0x10000u;
                else if (letter == 'y' || letter == 'g')
                    selector |= 0x20000u;
                else if (letter == 'z' || letter == 'b')
                    selector |= 0x40000u;
                else if (letter == 'w' || letter == 'a')
                    selector |= 0x80000u;
            }
        } else if (suffix.empty()) {
            selector = kIdentitySwizzle;
        } else {
            const size_t letters = suffix.size() < 4 ? suffix.size() : 4;
            for (size_t position = 0; position < 4; ++position) {
                const char letter = suffix[position < letters ? position : letters - 1];
                selector |= AsmComponentIndex(letter) << (16 + 2 * position);
            }
        }

        size_t firstLetter = 0;
        while (firstLetter < token.size() && !IsAsmLetter(token[firstLetter]))
            ++firstLetter;
        size_t lastLetter = token.size();
        while (lastLetter > firstLetter && !IsAsmLetter(token[lastLetter - 1]))
            --lastLetter;
        const std::string name = token.substr(firstLetter, lastLetter - firstLetter);
        uint32_t typeBits = 0x70000000u | 0x1800u;
        uint32_t type = 0;
        int32_t fixedIndex = -1;
        if (FindShaderRegisterName(name.c_str(), &type, &fixedIndex)) {
            typeBits = ((type & 7) << 28) | ((type << 8) & 0x1800u);
            if (!numbered)
                number = fixedIndex >= 0 ? static_cast<uint32_t>(fixedIndex) : DigitRunValue(token);
        }
        mOut.push_back(kParameterBit | negate | relative | typeBits | (number & 0x7FF) | selector);
        if (relative && mMajor > 1)
            mOut.push_back(kParameterBit);
    }

    std::string mText;
    size_t mPosition = 0;
    bool mPixelShader = false;
    bool mSawVersion = false;
    uint32_t mMajor = 0;
    uint32_t mMinor = 0;
    std::vector<uint32_t> mOut;
};

ID3DXBuffer_Mac* AsmBufferOfWords(const std::vector<uint32_t>& words)
{
    BYTE* bytes = new BYTE[words.empty() ? 1 : words.size() * 4];
    for (size_t index = 0; index < words.size(); ++index) {
        for (int shift = 0; shift < 4; ++shift)
            bytes[index * 4 + shift] = static_cast<BYTE>(words[index] >> (8 * shift));
    }
    ID3DXBuffer_Mac* buffer = new ID3DXBuffer_Mac(bytes, static_cast<DWORD>(words.size() * 4));
    buffer->AddRef();
    return buffer;
}

} // namespace

HRESULT D3DXAssembleShader(LPCSTR sourceData, UINT sourceDataLength, const void* /*defines*/, void* /*include*/,
                           DWORD /*flags*/, LPD3DXBUFFER* shader, LPD3DXBUFFER* /*errors*/)
{
    if (!sourceData || sourceDataLength == 0)
        return D3DERR_INVALIDCALL;
    ID3DXBuffer_Mac* buffer = nullptr;
    if (sourceData[0] == '!') {
        BYTE* bytes = new BYTE[static_cast<size_t>(sourceDataLength) + 1];
        std::memcpy(bytes, sourceData, sourceDataLength);
        bytes[sourceDataLength] = 0;
        buffer = new ID3DXBuffer_Mac(bytes, sourceDataLength + 1);
        buffer->AddRef();
    } else {
        // The text ends at its length or at a zero byte, whichever comes
        // first.
        const size_t textLength = strnlen(sourceData, sourceDataLength);
        ShaderTextAssembler assembler(std::string(sourceData, textLength));
        std::vector<uint32_t> tokens;
        if (!assembler.Assemble(&tokens))
            return D3DERR_NOTAVAILABLE;
        buffer = AsmBufferOfWords(tokens);
    }
    if (shader)
        *shader = buffer;
    else
        buffer->Release();
    return D3D_OK;
}

HRESULT D3DXCompileShader(LPCSTR /*sourceData*/, UINT /*sourceDataLength*/, const void* /*defines*/,
                          void* /*include*/, LPCSTR /*functionName*/, LPCSTR /*profile*/, DWORD /*flags*/,
                          LPD3DXBUFFER* shader, LPD3DXBUFFER* errors, LPD3DXCONSTANTTABLE* constantTable)
{
    ID3DXBuffer_Mac* buffer = nullptr;
    if (!ReadDataFolderFileIntoBuffer(GetCurrentMaterialName() + ".bin", &buffer))
        return D3DXERR_INVALIDDATA;
    if (errors)
        *errors = nullptr;
    HRESULT result = D3D_OK;
    if (constantTable)
        result = D3DXGetShaderConstantTableSized(static_cast<const DWORD*>(buffer->GetBufferPointer()),
                                                 buffer->GetBufferSize(), constantTable);
    if (shader)
        *shader = buffer;
    else
        buffer->Release();
    return result;
}

const char* GetD3DErrorText(HRESULT code)
{
    static char text[64];
    std::snprintf(text, sizeof(text), "DirectX9 error: %d\n", static_cast<int>(code));
    return text;
}

HRESULT D3DXLoadSurfaceFromFileInMemory(IDirect3DSurface9* /*destSurface*/, const PALETTEENTRY* /*destPalette*/,
                                        const RECT* /*destRect*/, LPCVOID /*srcData*/, UINT /*srcDataSize*/,
                                        const RECT* /*srcRect*/, DWORD /*filter*/, D3DCOLOR /*colorKey*/,
                                        void* /*srcInfo*/)
{
    return D3DERR_INVALIDCALL;
}

HRESULT D3DXComputeNormalMap(IDirect3DTexture9* /*texture*/, IDirect3DTexture9* /*srcTexture*/,
                             const PALETTEENTRY* /*srcPalette*/, DWORD /*flags*/, DWORD /*channel*/,
                             FLOAT /*amplitude*/)
{
    return D3DERR_INVALIDCALL;
}
