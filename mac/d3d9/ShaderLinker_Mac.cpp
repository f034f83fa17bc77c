#include "mac/d3d9/ShaderLinker_Mac.h"

#include "mac/d3d9/Device_Mac.h"
#include "mac/d3d9/ShaderTokens.h"
#include "mac/kernel/D3DXBaseObjects.h"
#include "platform/PlatformBundle.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <map>

namespace {

constexpr size_t kLinkerTableHeaderBytes = 20;
constexpr size_t kLinkerRecordBytes = 20;
constexpr size_t kLinkerTypeInfoBytes = 16;
// In a fragment's constant table the records start this far into the table.
constexpr size_t kLinkerFragmentRecordStart = 28;

uint32_t LinkerReadWord(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

uint16_t LinkerReadHalf(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

void LinkerPutWord(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    for (int shift = 0; shift < 4; ++shift)
        bytes[offset + shift] = static_cast<uint8_t>(value >> (8 * shift));
}

void LinkerPutHalf(std::vector<uint8_t>& bytes, size_t offset, uint16_t value)
{
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// Whether [offset, offset + length) lies inside size bytes.
bool LinkerSpanInside(size_t offset, size_t length, size_t size)
{
    return offset <= size && length <= size - offset;
}

// The register letter a parameter token names for the linker, or 0.
char RegisterLetterOf(uint32_t token, uint32_t target)
{
    const uint32_t type = ((token & 0x1800) >> 8) | ((token >> 28) & 7);
    switch (type) {
    case 0:
        return 'r';
    case 1:
        return 'v';
    case 2:
        return 'c';
    case 7:
        return 'i';
    case 6:
        return ((target >> 8) & 0xFF) > 2 ? 'o' : 0;
    default:
        return 0;
    }
}

// Reads fragment records out of one file, each checked against the bytes
// of the file before anything is taken from it.
class FragmentFileReader {
public:
    FragmentFileReader(const uint8_t* bytes, size_t size) : mBytes(bytes), mSize(size) {}

    bool Word(size_t offset, uint32_t* value) const
    {
        if (!LinkerSpanInside(offset, 4, mSize))
            return false;
        *value = LinkerReadWord(mBytes + offset);
        return true;
    }

    bool Text(size_t offset, size_t limit, std::string* text) const
    {
        if (offset >= limit || limit > mSize)
            return false;
        const void* end = std::memchr(mBytes + offset, 0, limit - offset);
        if (!end)
            return false;
        text->assign(reinterpret_cast<const char*>(mBytes + offset),
                     static_cast<const uint8_t*>(end) - (mBytes + offset));
        return true;
    }

    // Reads the record at *offset; on success *offset is where the next one
    // starts.
    bool ReadRecord(size_t* offset, ShaderFragment* fragment) const
    {
        const size_t start = *offset;
        uint32_t headerToken = 0;
        if (!Word(start, &headerToken) || (headerToken & 0xFFFF) != kShaderCommentToken)
            return false;
        const size_t headerWords = ShaderCommentLength(headerToken);
        const size_t dataStart = start + 8;
        if (headerWords < 3 || !LinkerSpanInside(start + 4, headerWords * 4, mSize))
            return false;
        uint32_t nameOffset = 0;
        uint32_t versionOffset = 0;
        Word(dataStart, &nameOffset);
        Word(dataStart + 4, &versionOffset);
        if (!Text(dataStart + nameOffset, mSize, &fragment->name))
            return false;
        const size_t versionAt = dataStart + versionOffset;
        uint32_t version = 0;
        if (!Word(versionAt, &version))
            return false;
        fragment->target = version | 0x80000000u;

        uint32_t tableToken = 0;
        if (!Word(versionAt + 4, &tableToken) || (tableToken & 0xFFFF) != kShaderCommentToken)
            return false;
        const size_t tableWords = ShaderCommentLength(tableToken);
        if (tableWords < 1 || !LinkerSpanInside(versionAt + 8, tableWords * 4, mSize))
            return false;
        const size_t tableStart = versionAt + 12;
        const size_t tableEnd = versionAt + 8 + tableWords * 4;
        if (!ReadRegisters(tableStart, tableEnd, fragment))
            return false;

        size_t position = tableEnd;
        for (;;) {
            uint32_t token = 0;
            if (!Word(position, &token))
                return false;
            if (token == kShaderEndToken)
                break;
            if ((token & 0xFFFF) == kShaderCommentToken) {
                const size_t words = ShaderCommentLength(token);
                if (!LinkerSpanInside(position, (words + 1) * 4, mSize))
                    return false;
                for (size_t index = 0; index <= words; ++index)
                    fragment->code.push_back(LinkerReadWord(mBytes + position + index * 4));
                position += (words + 1) * 4;
                continue;
            }
            if (token & 0x80000000u)
                NotePatch(token, static_cast<uint32_t>(fragment->code.size() * 4), fragment);
            fragment->code.push_back(token);
            position += 4;
        }
        *offset = position + 4;
        return true;
    }

private:
    bool ReadRegisters(size_t tableStart, size_t tableEnd, ShaderFragment* fragment) const
    {
        const size_t tableBytes = tableEnd - tableStart;
        uint32_t records = 0;
        if (!Word(tableStart + 12, &records) || tableStart + 16 > tableEnd)
            return false;
        if (records > (tableBytes > kLinkerFragmentRecordStart ? tableBytes - kLinkerFragmentRecordStart : 0) /
                          kLinkerRecordBytes)
            return false;
        for (uint32_t index = 0; index < records; ++index) {
            const uint8_t* record = mBytes + tableStart + kLinkerFragmentRecordStart + index * kLinkerRecordBytes;
            FragmentRegisterInfo info;
            const uint32_t nameOffset = LinkerReadWord(record);
            if (!Text(tableStart + nameOffset, tableEnd, &info.name))
                return false;
            info.registerSet = LinkerReadHalf(record + 4);
            info.registerIndex = LinkerReadHalf(record + 6);
            info.registerCount = LinkerReadHalf(record + 8);
            const uint16_t reserved = LinkerReadHalf(record + 10);
            info.linkedNumber = static_cast<uint16_t>(reserved >> 2);
            info.reservedLow = static_cast<uint16_t>(reserved & 3);
            const uint32_t typeOffset = LinkerReadWord(record + 12);
            const uint32_t defaultOffset = LinkerReadWord(record + 16);
            if (!LinkerSpanInside(typeOffset, kLinkerTypeInfoBytes, tableBytes))
                return false;
            const uint8_t* typeInfo = mBytes + tableStart + typeOffset;
            info.typeClass = LinkerReadHalf(typeInfo);
            info.type = LinkerReadHalf(typeInfo + 2);
            info.rows = LinkerReadHalf(typeInfo + 4);
            info.columns = LinkerReadHalf(typeInfo + 6);
            info.elements = LinkerReadHalf(typeInfo + 8);
            info.structMembers = LinkerReadHalf(typeInfo + 10);
            info.structMemberInfo = LinkerReadWord(typeInfo + 12);
            if (defaultOffset != 0) {
                const size_t words = static_cast<size_t>(info.rows) * info.columns * info.elements;
                if (!LinkerSpanInside(defaultOffset, words * 4, tableBytes))
                    return false;
                info.hasDefaults = true;
                for (size_t word = 0; word < words; ++word)
                    info.defaults.push_back(LinkerReadWord(mBytes + tableStart + defaultOffset + word * 4));
            }
            fragment->registers.push_back(std::move(info));
        }
        return true;
    }

    static void NotePatch(uint32_t token, uint32_t codeOffset, ShaderFragment* fragment)
    {
        const char letter = RegisterLetterOf(token, fragment->target);
        if (!letter)
            return;
        for (FragmentRegisterInfo& info : fragment->registers) {
            if (info.registerIndex == (token & 0x7FF) && !info.name.empty() && info.name[0] == letter) {
                info.patchPositions.push_back(codeOffset);
                return;
            }
        }
    }

    const uint8_t* mBytes;
    size_t mSize;
};

// The usage of a declaration name such as "TEXCOORD", 15 when unknown.
uint32_t LinkUsageOf(const std::string& letters)
{
    static const char* const kNames[] = {"POSITION", "BLENDWEIGHT", "BLENDINDICES", "NORMAL",  "PSIZE",
                                         "TEXCOORD", "TANGENT",     "BINORMAL",     "TESSFACTOR", "POSITIONT",
                                         "COLOR",    "FOG",         "DEPTH",        "SAMPLE"};
    for (uint32_t usage = 0; usage < sizeof(kNames) / sizeof(kNames[0]); ++usage) {
        if (letters == kNames[usage])
            return usage;
    }
    return 15;
}

struct LinkRegister {
    uint32_t number;
    const FragmentRegisterInfo* info;
};

// The constant-table words of a linked shader for the "c" and "i" entries.
std::vector<uint32_t> BuildLinkedTable(const std::map<std::string, LinkRegister>& registers, uint32_t version)
{
    std::vector<const std::pair<const std::string, LinkRegister>*> constants;
    for (const auto& entry : registers) {
        if (entry.first[0] == 'c' || entry.first[0] == 'i')
            constants.push_back(&entry);
    }
    const size_t recordsAt = kLinkerTableHeaderBytes;
    const size_t typesAt = recordsAt + constants.size() * kLinkerRecordBytes;
    size_t size = typesAt + constants.size() * kLinkerTypeInfoBytes;
    std::vector<size_t> defaultsAt(constants.size(), 0);
    for (size_t index = 0; index < constants.size(); ++index) {
        const FragmentRegisterInfo& info = *constants[index]->second.info;
        if (info.hasDefaults) {
            defaultsAt[index] = size;
            size += info.defaults.size() * 4;
        }
    }
    std::vector<size_t> namesAt(constants.size(), 0);
    for (size_t index = 0; index < constants.size(); ++index) {
        namesAt[index] = size;
        size += (constants[index]->first.size() + 1 + 3) / 4 * 4;
    }
    // The creator slot (an empty name) is the word after the names.
    const size_t creatorAt = size;
    std::vector<uint8_t> bytes((size / 4 + 1) * 4, 0);
    LinkerPutWord(bytes, 0, kLinkerTableHeaderBytes);
    LinkerPutWord(bytes, 4, static_cast<uint32_t>(creatorAt));
    LinkerPutWord(bytes, 8, version);
    LinkerPutWord(bytes, 12, static_cast<uint32_t>(constants.size()));
    LinkerPutWord(bytes, 16, static_cast<uint32_t>(recordsAt));
    for (size_t index = 0; index < constants.size(); ++index) {
        const FragmentRegisterInfo& info = *constants[index]->second.info;
        const size_t record = recordsAt + index * kLinkerRecordBytes;
        const size_t typeInfo = typesAt + index * kLinkerTypeInfoBytes;
        LinkerPutWord(bytes, record, static_cast<uint32_t>(namesAt[index]));
        LinkerPutHalf(bytes, record + 4, info.registerSet);
        LinkerPutHalf(bytes, record + 6, static_cast<uint16_t>(constants[index]->second.number));
        LinkerPutHalf(bytes, record + 8, info.registerCount);
        LinkerPutWord(bytes, record + 12, static_cast<uint32_t>(typeInfo));
        LinkerPutWord(bytes, record + 16, static_cast<uint32_t>(defaultsAt[index]));
        LinkerPutHalf(bytes, typeInfo, info.typeClass);
        LinkerPutHalf(bytes, typeInfo + 2, info.type);
        LinkerPutHalf(bytes, typeInfo + 4, info.rows);
        LinkerPutHalf(bytes, typeInfo + 6, info.columns);
        LinkerPutHalf(bytes, typeInfo + 8, info.elements);
        LinkerPutHalf(bytes, typeInfo + 10, info.structMembers);
        LinkerPutWord(bytes, typeInfo + 12, info.structMemberInfo);
        for (size_t word = 0; word < info.defaults.size(); ++word)
            LinkerPutWord(bytes, defaultsAt[index] + word * 4, info.defaults[word]);
        std::memcpy(bytes.data() + namesAt[index], constants[index]->first.c_str(), constants[index]->first.size());
    }
    std::vector<uint32_t> words(bytes.size() / 4);
    for (size_t index = 0; index < words.size(); ++index)
        words[index] = LinkerReadWord(bytes.data() + index * 4);
    return words;
}

// The declaration of an input or output entry: its usage token from the
// text after the name's first two characters.
void AppendLinkedDeclaration(const std::string& name, uint32_t number, std::vector<uint32_t>& out)
{
    const std::string tail = name.size() > 2 ? name.substr(2) : std::string();
    const size_t digit = tail.find_first_of("0123456789");
    uint32_t usageIndex = 0;
    if (digit != std::string::npos) {
        for (size_t index = digit; index < tail.size() && tail[index] >= '0' && tail[index] <= '9'; ++index)
            usageIndex = (usageIndex * 10 + static_cast<uint32_t>(tail[index] - '0')) & 0xFFFF;
    }
    const uint32_t usage = LinkUsageOf(tail.substr(0, digit));
    out.push_back(0x0200001F);
    out.push_back(0x80000000u | usage | ((usageIndex << 16) & 0xF0000));
    out.push_back((name[0] == 'v' ? 0x90000000u : 0xE0000000u) | (number & 0x7FF));
}

// One definition per register, four words each: a default run of any
// other length would not match the fixed five-word form that readers of
// definitions step over.
void AppendLinkedDefinitions(const std::string& name, uint32_t number, const std::vector<uint32_t>& defaults,
                             std::vector<uint32_t>& out)
{
    const uint32_t opcode = name[0] == 'c' ? 0x05000051u : 0x05000030u;
    for (size_t first = 0; first < defaults.size(); first += 4) {
        out.push_back(opcode);
        out.push_back(0xA0000000u | ((number + static_cast<uint32_t>(first / 4)) & 0x7FF));
        for (size_t word = first; word < first + 4; ++word)
            out.push_back(word < defaults.size() ? defaults[word] : 0);
    }
}

template <typename Interface>
void LinkerStoreOut(Interface** out, Interface* value)
{
    if (out)
        *out = value;
}

} // namespace

// ---- ID3DXConstantTable_Mac ----------------------------------------------------------

HRESULT ID3DXConstantTable_Mac::Load(const DWORD* tokens, size_t count)
{
    if (!tokens || count == 0 || tokens[0] < 0xFFFE0000u)
        return D3DERR_NOTFOUND;
    for (size_t index = 1; index < count; ++index) {
        const DWORD word = tokens[index];
        if ((word & 0xFFFF) == kShaderCommentToken && index + 1 < count && tokens[index + 1] == kConstantTableCode) {
            // The copy stops where the stream does, whatever length the
            // comment claims.
            const size_t claimed = ShaderCommentLength(word) > 0 ? ShaderCommentLength(word) - 1 : 0;
            const size_t available = count - (index + 2);
            const size_t words = claimed < available ? claimed : available;
            mTable.resize(words * 4);
            for (size_t copied = 0; copied < words; ++copied)
                LinkerPutWord(mTable, copied * 4, tokens[index + 2 + copied]);
            mLoaded = true;
            return D3D_OK;
        }
        if ((word & 0xFFFF) == 0xFFFF)
            return D3DERR_NOTFOUND;
    }
    return D3DERR_NOTFOUND;
}

bool ID3DXConstantTable_Mac::WordAt(size_t offset, uint32_t* value) const
{
    if (!LinkerSpanInside(offset, 4, mTable.size()))
        return false;
    *value = LinkerReadWord(mTable.data() + offset);
    return true;
}

uint16_t ID3DXConstantTable_Mac::HalfAt(size_t offset) const
{
    return LinkerSpanInside(offset, 2, mTable.size()) ? LinkerReadHalf(mTable.data() + offset) : 0;
}

const char* ID3DXConstantTable_Mac::TextAt(size_t offset) const
{
    if (offset >= mTable.size() || !std::memchr(mTable.data() + offset, 0, mTable.size() - offset))
        return nullptr;
    return reinterpret_cast<const char*>(mTable.data() + offset);
}

bool ID3DXConstantTable_Mac::RecordOffset(D3DXHANDLE constant, size_t* offset) const
{
    uint32_t count = 0;
    uint32_t first = 0;
    if (!mLoaded || !constant || !WordAt(12, &count) || !WordAt(16, &first))
        return false;
    const uint8_t* base = mTable.data();
    const uint8_t* handle = reinterpret_cast<const uint8_t*>(constant);
    if (handle < base + first || handle >= base + mTable.size())
        return false;
    const size_t at = static_cast<size_t>(handle - base);
    const size_t index = (at - first) / kLinkerRecordBytes;
    if ((at - first) % kLinkerRecordBytes != 0 || index >= count ||
        !LinkerSpanInside(at, kLinkerRecordBytes, mTable.size()))
        return false;
    *offset = at;
    return true;
}

HRESULT ID3DXConstantTable_Mac::QueryInterface(REFIID /*iid*/, void** /*out*/)
{
    return D3D_OK;
}

LPVOID ID3DXConstantTable_Mac::GetBufferPointer()
{
    return nullptr;
}

DWORD ID3DXConstantTable_Mac::GetBufferSize()
{
    return 0;
}

HRESULT ID3DXConstantTable_Mac::GetDesc(D3DXCONSTANTTABLE_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    uint32_t creator = 0;
    uint32_t version = 0;
    uint32_t constants = 0;
    if (!mLoaded || !WordAt(4, &creator) || !WordAt(8, &version) || !WordAt(12, &constants)) {
        *desc = D3DXCONSTANTTABLE_DESC{};
        return D3DERR_INVALIDCALL;
    }
    const char* text = TextAt(creator);
    desc->Creator = text ? text : "";
    desc->Version = version;
    desc->Constants = constants;
    return D3D_OK;
}

HRESULT ID3DXConstantTable_Mac::GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc, UINT* count)
{
    size_t record = 0;
    if (!desc || !count || *count == 0 || !RecordOffset(constant, &record))
        return D3DERR_INVALIDCALL;
    uint32_t nameOffset = 0;
    uint32_t typeOffset = 0;
    uint32_t defaultOffset = 0;
    WordAt(record, &nameOffset);
    WordAt(record + 12, &typeOffset);
    WordAt(record + 16, &defaultOffset);
    const char* name = TextAt(nameOffset);
    if (!name || !LinkerSpanInside(typeOffset, kLinkerTypeInfoBytes, mTable.size()))
        return D3DERR_INVALIDCALL;
    D3DXCONSTANT_DESC filled{};
    filled.Name = name;
    filled.RegisterSet = HalfAt(record + 4);
    filled.RegisterIndex = HalfAt(record + 6);
    filled.RegisterCount = HalfAt(record + 8);
    filled.Class = HalfAt(typeOffset);
    filled.Type = HalfAt(typeOffset + 2);
    filled.Rows = HalfAt(typeOffset + 4);
    filled.Columns = HalfAt(typeOffset + 6);
    filled.Elements = HalfAt(typeOffset + 8);
    filled.StructMembers = HalfAt(typeOffset + 10);
    if (defaultOffset != 0) {
        const size_t bytes = static_cast<size_t>(filled.Rows) * filled.Columns * filled.Elements * 4;
        if (!LinkerSpanInside(defaultOffset, bytes, mTable.size()))
            return D3DERR_INVALIDCALL;
        filled.Bytes = static_cast<UINT>(bytes);
        filled.DefaultValue = mTable.data() + defaultOffset;
    }
    *desc = filled;
    *count = 1;
    return D3D_OK;
}

D3DXHANDLE ID3DXConstantTable_Mac::GetConstant(D3DXHANDLE parent, UINT index)
{
    uint32_t count = 0;
    uint32_t first = 0;
    if (parent || !mLoaded || !WordAt(12, &count) || !WordAt(16, &first) || index >= count)
        return nullptr;
    const size_t at = first + static_cast<size_t>(index) * kLinkerRecordBytes;
    if (!LinkerSpanInside(at, kLinkerRecordBytes, mTable.size()))
        return nullptr;
    return reinterpret_cast<D3DXHANDLE>(mTable.data() + at);
}

D3DXHANDLE ID3DXConstantTable_Mac::GetConstantByName(D3DXHANDLE /*parent*/, LPCSTR /*name*/)
{
    return nullptr;
}

D3DXHANDLE ID3DXConstantTable_Mac::GetConstantElement(D3DXHANDLE /*constant*/, UINT /*index*/)
{
    return nullptr;
}

HRESULT ID3DXConstantTable_Mac::SetDefaults(IDirect3DDevice9* /*device*/)
{
    return D3D_OK;
}

HRESULT ID3DXConstantTable_Mac::SetValue(IDirect3DDevice9*, D3DXHANDLE, LPCVOID, UINT)
{
    return D3D_OK;
}

HRESULT ID3DXConstantTable_Mac::SetBool(IDirect3DDevice9*, D3DXHANDLE, BOOL)
{
    return D3D_OK;
}

HRESULT ID3DXConstantTable_Mac::SetBoolArray(IDirect3DDevice9*, D3DXHANDLE, const BOOL*, UINT)
{
    return D3D_OK;
}

HRESULT ID3DXConstantTable_Mac::SetInt(IDirect3DDevice9*, D3DXHANDLE, INT)
{
    return D3D_OK;
}

HRESULT ID3DXConstantTable_Mac::SetIntArray(IDirect3DDevice9*, D3DXHANDLE, const INT*, UINT)
{
    return D3D_OK;
}

HRESULT ID3DXConstantTable_Mac::SetFloat(IDirect3DDevice9*, D3DXHANDLE, FLOAT)
{
    return D3D_OK;
}

HRESULT ID3DXConstantTable_Mac::SetFloatArray(IDirect3DDevice9*, D3DXHANDLE, const FLOAT*, UINT)
{
    return D3D_OK;
}

HRESULT ID3DXConstantTable_Mac::SetVector(IDirect3DDevice9*, D3DXHANDLE, const D3DXVECTOR4*)
{
    return D3D_OK;
}

HRESULT ID3DXConstantTable_Mac::SetVectorArray(IDirect3DDevice9*, D3DXHANDLE, const D3DXVECTOR4*, UINT)
{
    return D3D_OK;
}

HRESULT ID3DXConstantTable_Mac::SetMatrix(IDirect3DDevice9*, D3DXHANDLE, const D3DMATRIX*)
{
    return D3D_OK;
}

HRESULT ID3DXConstantTable_Mac::SetMatrixArray(IDirect3DDevice9*, D3DXHANDLE, const D3DMATRIX*, UINT)
{
    return D3D_OK;
}

HRESULT ID3DXConstantTable_Mac::SetMatrixPointerArray(IDirect3DDevice9*, D3DXHANDLE, const D3DMATRIX**, UINT)
{
    return D3D_OK;
}

HRESULT ID3DXConstantTable_Mac::SetMatrixTranspose(IDirect3DDevice9*, D3DXHANDLE, const D3DMATRIX*)
{
    return D3D_OK;
}

HRESULT ID3DXConstantTable_Mac::SetMatrixTransposeArray(IDirect3DDevice9*, D3DXHANDLE, const D3DMATRIX*, UINT)
{
    return D3D_OK;
}

HRESULT ID3DXConstantTable_Mac::SetMatrixTransposePointerArray(IDirect3DDevice9*, D3DXHANDLE, const D3DMATRIX**,
                                                               UINT)
{
    return D3D_OK;
}

HRESULT D3DXGetShaderConstantTableSized(const DWORD* function, UINT sizeInBytes, LPD3DXCONSTANTTABLE* constantTable)
{
    if (!constantTable)
        return D3DERR_INVALIDCALL;
    ID3DXConstantTable_Mac* table = new ID3DXConstantTable_Mac;
    table->AddRef();
    const HRESULT loaded = table->Load(function, function ? sizeInBytes / 4 : 0);
    if (FAILED(loaded)) {
        table->Release();
        return loaded;
    }
    *constantTable = table;
    return D3D_OK;
}

HRESULT D3DXGetShaderConstantTable(const DWORD* function, LPD3DXCONSTANTTABLE* constantTable)
{
    // The stream reaches up to its end token, which its owner placed inside
    // the buffer.
    const size_t words = function ? FindShaderEnd(function, SIZE_MAX) + 1 : 0;
    const size_t bytes = words * 4;
    return D3DXGetShaderConstantTableSized(function, static_cast<UINT>(bytes > UINT32_MAX ? UINT32_MAX : bytes),
                                           constantTable);
}

// ---- IDirect3DFragmentLinker_Mac --------------------------------------------------------

HRESULT IDirect3DFragmentLinker_Mac::QueryInterface(REFIID /*iid*/, void** /*out*/)
{
    return D3D_OK;
}

HRESULT IDirect3DFragmentLinker_Mac::GetDevice(IDirect3DDevice9** out)
{
    if (!out || !device)
        return D3DERR_INVALIDCALL;
    IDirect3DDevice9* face = device;
    face->AddRef();
    *out = face;
    return D3D_OK;
}

UINT IDirect3DFragmentLinker_Mac::GetNumberOfFragments()
{
    return static_cast<UINT>(fragmentList.size());
}

D3DXHANDLE IDirect3DFragmentLinker_Mac::GetFragmentHandleByIndex(UINT index)
{
    if (index >= fragmentList.size())
        return nullptr;
    return reinterpret_cast<D3DXHANDLE>(static_cast<uintptr_t>(index) + 1);
}

D3DXHANDLE IDirect3DFragmentLinker_Mac::GetFragmentHandleByName(LPCSTR name)
{
    if (!name)
        return nullptr;
    for (size_t index = 0; index < fragmentList.size(); ++index) {
        if (fragmentList[index].name == name)
            return reinterpret_cast<D3DXHANDLE>(static_cast<uintptr_t>(index) + 1);
    }
    return nullptr;
}

HRESULT IDirect3DFragmentLinker_Mac::GetFragmentDesc(D3DXHANDLE fragment, D3DXFRAGMENT_DESC* desc)
{
    const uintptr_t index = reinterpret_cast<uintptr_t>(fragment) - 1;
    if (!desc || index >= fragmentList.size())
        return D3DERR_INVALIDCALL;
    desc->Name = fragmentList[index].name.c_str();
    desc->Target = fragmentList[index].target;
    return D3D_OK;
}

HRESULT IDirect3DFragmentLinker_Mac::AddFragments(const DWORD* fragments, DWORD sizeInBytes)
{
    if (!fragments)
        return D3D_OK;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(fragments);
    const FragmentFileReader reader(bytes, sizeInBytes);
    uint32_t first = 0;
    if (!reader.Word(0, &first) || first == kShaderEndToken)
        return D3D_OK;
    size_t offset = 4;
    for (;;) {
        uint32_t token = 0;
        if (!reader.Word(offset, &token) || token == kShaderEndToken)
            break;
        ShaderFragment fragment;
        if (!reader.ReadRecord(&offset, &fragment))
            break;
        fragmentList.push_back(std::move(fragment));
    }
    return D3D_OK;
}

HRESULT IDirect3DFragmentLinker_Mac::GetAllFragments(LPD3DXBUFFER* /*buffer*/)
{
    return D3D_OK;
}

HRESULT IDirect3DFragmentLinker_Mac::GetFragment(D3DXHANDLE /*fragment*/, LPD3DXBUFFER* /*buffer*/)
{
    return D3D_OK;
}

HRESULT IDirect3DFragmentLinker_Mac::LinkShader(LPCSTR /*profile*/, DWORD /*flags*/,
                                                const D3DXHANDLE* fragmentHandles, UINT fragments,
                                                LPD3DXBUFFER* buffer, LPD3DXBUFFER* errors)
{
    if (!fragmentHandles || fragments == 0)
        return D3DERR_INVALIDCALL;
    std::vector<const ShaderFragment*> listed;
    for (UINT index = 0; index < fragments; ++index) {
        const uintptr_t position = reinterpret_cast<uintptr_t>(fragmentHandles[index]) - 1;
        if (position >= fragmentList.size())
            return D3DERR_INVALIDCALL;
        listed.push_back(&fragmentList[position]);
    }

    // Register assignment: the first fragment to name a register decides its
    // number.
    std::map<std::string, LinkRegister> registers;
    std::map<char, uint32_t> nextNumber;
    for (const ShaderFragment* fragment : listed) {
        for (const FragmentRegisterInfo& info : fragment->registers) {
            if (info.name.empty() || registers.count(info.name))
                continue;
            const char letter = info.name[0];
            uint32_t number = 0;
            if (letter == 'c' || letter == 'i')
                number = info.linkedNumber;
            else if (letter == 'o' || letter == 'r' || letter == 'v')
                number = nextNumber[letter]++;
            registers.emplace(info.name, LinkRegister{number, &info});
        }
    }

    const uint32_t version = listed.front()->target;
    const std::vector<uint32_t> table = BuildLinkedTable(registers, version);
    std::vector<uint32_t> out;
    out.push_back(version);
    out.push_back(((static_cast<uint32_t>(table.size()) + 1) << 16 | kShaderCommentToken) & 0x7FFFFFFFu);
    out.push_back(kConstantTableCode);
    out.insert(out.end(), table.begin(), table.end());
    for (const auto& entry : registers) {
        if (entry.first[0] == 'v' || entry.first[0] == 'o')
            AppendLinkedDeclaration(entry.first, entry.second.number, out);
    }
    for (const auto& entry : registers) {
        if (entry.second.info->hasDefaults)
            AppendLinkedDefinitions(entry.first, entry.second.number, entry.second.info->defaults, out);
    }
    for (const ShaderFragment* fragment : listed) {
        const size_t codeStart = out.size();
        out.insert(out.end(), fragment->code.begin(), fragment->code.end());
        for (const FragmentRegisterInfo& info : fragment->registers) {
            const auto found = registers.find(info.name);
            if (found == registers.end())
                continue;
            for (const uint32_t position : info.patchPositions) {
                uint32_t& token = out[codeStart + position / 4];
                token = (token & ~0x7FFu) | (found->second.number & 0x7FF);
            }
        }
    }
    out.push_back(kShaderEndToken);

    BYTE* bytes = new BYTE[out.size() * 4];
    for (size_t index = 0; index < out.size(); ++index) {
        for (int shift = 0; shift < 4; ++shift)
            bytes[index * 4 + shift] = static_cast<BYTE>(out[index] >> (8 * shift));
    }
    ID3DXBuffer_Mac* result = new ID3DXBuffer_Mac(bytes, static_cast<DWORD>(out.size() * 4));
    result->AddRef();
    if (buffer)
        *buffer = result;
    else
        result->Release();
    LinkerStoreOut<ID3DXBuffer>(errors, nullptr);
    return D3D_OK;
}

HRESULT IDirect3DFragmentLinker_Mac::LinkVertexShader(LPCSTR, DWORD, const D3DXHANDLE*, UINT,
                                                      IDirect3DVertexShader9**, LPD3DXBUFFER*)
{
    return D3D_OK;
}

HRESULT IDirect3DFragmentLinker_Mac::ClearCache()
{
    return D3D_OK;
}

HRESULT D3DXCreateFragmentLinker(IDirect3DDevice9* device, UINT /*shaderCacheSize*/, LPD3DXFRAGMENTLINKER* linker)
{
    if (!linker)
        return D3DERR_INVALIDCALL;
    IDirect3DFragmentLinker_Mac* made = new IDirect3DFragmentLinker_Mac;
    made->AddRef();
    made->device = device ? dynamic_cast<IDirect3DDevice_Mac*>(device) : nullptr;
    *linker = made;
    return D3D_OK;
}

bool ReadDataFolderFileIntoBuffer(const std::string& fileName, ID3DXBuffer_Mac** out)
{
    const std::string path = nPlatform::BundleResourcePath(fileName);
    struct stat status {};
    if (path.empty() || stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<uint64_t>(status.st_size) > UINT32_MAX)
        return false;
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return false;
    const size_t size = static_cast<size_t>(status.st_size);
    BYTE* bytes = new BYTE[size > 0 ? size : 1];
    const size_t read = size > 0 ? std::fread(bytes, 1, size, file) : 0;
    std::fclose(file);
    if (read != size) {
        delete[] bytes;
        return false;
    }
    ID3DXBuffer_Mac* buffer = new ID3DXBuffer_Mac(bytes, static_cast<DWORD>(size));
    buffer->AddRef();
    *out = buffer;
    return true;
}

HRESULT D3DXGatherFragments(LPCSTR /*sourceData*/, UINT /*sourceDataLength*/, const void* /*defines*/,
                            void* /*include*/, DWORD /*flags*/, LPD3DXBUFFER* shader, LPD3DXBUFFER* errors)
{
    ID3DXBuffer_Mac* buffer = nullptr;
    if (!ReadDataFolderFileIntoBuffer("gatherfragments.bin", &buffer))
        return D3DXERR_INVALIDDATA;
    if (shader)
        *shader = buffer;
    else
        buffer->Release();
    LinkerStoreOut<ID3DXBuffer>(errors, nullptr);
    return D3D_OK;
}
