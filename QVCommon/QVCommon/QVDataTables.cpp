#include "QVCommon/QVCommon/QVDataTables.h"

#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"

#include <cstring>
#include <string>

// ---- Variant ------------------------------------------------------------------------

namespace {

template <class T>
uintptr_t DataVariantBits(T value)
{
    static_assert(sizeof(T) == 4, "payloads other than pointers are 32-bit");
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

template <class T>
T DataVariantValue(uintptr_t payload)
{
    const uint32_t bits = static_cast<uint32_t>(payload);
    T value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

int32_t QVRoundFloatToInt(float value)
{
    if (value != value) {
        return 0;
    }
    // Below 2^22 in magnitude the sum with 1.5 x 2^23 lands where one unit is
    // one step of the mantissa, so the hardware's rounding (nearest, ties to
    // even) leaves the integer in the low mantissa bits.
    if (value > -4194304.0f && value < 4194304.0f) {
        const float shifted = value + 12582912.0f;
        uint32_t bits = 0;
        std::memcpy(&bits, &shifted, sizeof bits);
        return static_cast<int32_t>(bits & 0x007fffff) - 0x00400000;
    }
    if (value >= 2147483647.0f) {
        return INT32_MAX;
    }
    if (value <= -2147483648.0f) {
        return INT32_MIN;
    }
    // Floats of this size hold no fraction: the conversion is exact.
    return static_cast<int32_t>(value);
}

size_t sQVDataVariantHash::operator()(const cQVDataVariant& variant) const
{
    return variant.Hash();
}

cQVDataVariant::cQVDataVariant(const cQVDataVariant& other)
{
    Assign(other);
}

cQVDataVariant& cQVDataVariant::operator=(const cQVDataVariant& other)
{
    if (this != &other) {
        Assign(other);
    }
    return *this;
}

cQVDataVariant::~cQVDataVariant()
{
    Reset();
}

cQVDataVariant cQVDataVariant::FromText(const char* text)
{
    cQVDataVariant variant;
    variant.SetString(text);
    return variant;
}

void cQVDataVariant::Reset()
{
    if (mKind == kString) {
        if (const char* const text = reinterpret_cast<const char*>(mPayload)) {
            QVCommonStringPool()->ReleaseText(text);
        }
    } else if (mKind == kMap) {
        delete reinterpret_cast<tQVDataCellMap*>(mPayload);
    }
    mKind = kUnsigned;
    mPayload = 0;
}

void cQVDataVariant::SetString(const char* text)
{
    // Interned before the reset, so setting a variant to its own text never
    // lets the count reach 0 on the way.
    const char* const pooled = QVCommonStringPool()->Intern(text ? text : "");
    Reset();
    mKind = kString;
    mPayload = reinterpret_cast<uintptr_t>(pooled);
}

void cQVDataVariant::SetBool(bool value)
{
    Reset();
    mKind = kBool;
    mPayload = value ? 1 : 0;
}

void cQVDataVariant::SetFloat(float value)
{
    Reset();
    mKind = kFloat;
    mPayload = DataVariantBits(value);
}

void cQVDataVariant::SetSigned(int32_t value)
{
    Reset();
    mKind = kSigned;
    mPayload = DataVariantBits(value);
}

void cQVDataVariant::SetUnsigned(uint32_t value)
{
    Reset();
    mKind = kUnsigned;
    mPayload = value;
}

void cQVDataVariant::SetMap(const tQVDataCellMap& map)
{
    // The copy is made first: the given map may be this variant's own.
    tQVDataCellMap* const copy = new tQVDataCellMap(kQVDataMapBuckets);
    for (const auto& pair : map) {
        copy->emplace(pair.first, pair.second);
    }
    Reset();
    mKind = kMap;
    mPayload = reinterpret_cast<uintptr_t>(copy);
}

void cQVDataVariant::Assign(const cQVDataVariant& other)
{
    switch (other.mKind) {
    case kFloat:
    case kSigned:
    case kUnsigned:
        Reset();
        mKind = other.mKind;
        mPayload = other.mPayload;
        break;
    case kBool:
        SetBool(other.AsBool());
        break;
    case kString:
        SetString(other.AsText());
        break;
    case kMap:
        SetMap(*other.AsMap());
        break;
    default:
        break;
    }
}

bool cQVDataVariant::operator==(const cQVDataVariant& other) const
{
    if (mKind != other.mKind) {
        return false;
    }
    if (mKind == kString) {
        const char* const mine = AsText();
        const char* const theirs = other.AsText();
        if (mine && theirs) {
            return std::strcmp(mine, theirs) == 0;
        }
        return mine == theirs;
    }
    if (mKind == kMap) {
        const tQVDataCellMap* const mine = AsMap();
        const tQVDataCellMap* const theirs = other.AsMap();
        if (mine == theirs) {
            return true;
        }
        return mine && theirs && *mine == *theirs;
    }
    return static_cast<uint32_t>(mPayload) == static_cast<uint32_t>(other.mPayload);
}

uint32_t cQVDataVariant::Hash() const
{
    if (mKind == kMap) {
        const tQVDataCellMap* const map = AsMap();
        return 5u * static_cast<uint32_t>(map ? map->size() : 0) + 5u;
    }
    const uint64_t bits = mPayload;
    return static_cast<uint32_t>(bits ^ (bits >> 32));
}

float cQVDataVariant::AsFloat() const
{
    switch (mKind) {
    case kFloat:
        return DataVariantValue<float>(mPayload);
    case kSigned:
        return static_cast<float>(DataVariantValue<int32_t>(mPayload));
    case kUnsigned:
        return static_cast<float>(static_cast<uint32_t>(mPayload));
    default:
        return 0.0f;
    }
}

int32_t cQVDataVariant::AsInt() const
{
    switch (mKind) {
    case kFloat:
        return QVRoundFloatToInt(DataVariantValue<float>(mPayload));
    case kSigned:
    case kUnsigned:
        return static_cast<int32_t>(static_cast<uint32_t>(mPayload));
    default:
        return 0;
    }
}

bool cQVDataVariant::AsBool() const
{
    return (mPayload & 0xff) != 0;
}

const char* cQVDataVariant::AsText() const
{
    return mKind == kString ? reinterpret_cast<const char*>(mPayload) : nullptr;
}

const tQVDataCellMap* cQVDataVariant::AsMap() const
{
    return mKind == kMap ? reinterpret_cast<const tQVDataCellMap*>(mPayload) : nullptr;
}

tQVDataCellMap* cQVDataVariant::AsMap()
{
    return mKind == kMap ? reinterpret_cast<tQVDataCellMap*>(mPayload) : nullptr;
}

bool cQVDataVariant::ToText(cJBString& out) const
{
    switch (mKind) {
    case kFloat:
        out.Sprintf("%f", static_cast<double>(AsFloat()));
        return true;
    case kSigned:
    case kUnsigned:
        out.Sprintf("%d", AsInt());
        return true;
    case kBool:
        out.Sprintf("%s", AsBool() ? "true" : "false");
        return true;
    case kString:
        out.Sprintf("%s", AsText() ? AsText() : "");
        return true;
    default:
        return false;
    }
}

// ---- Binary form ----------------------------------------------------------------------

namespace {

bool WriteDataCellMap(cIYXOStream& stream, const tQVDataCellMap& map);

bool WriteDataVariant(cIYXOStream& stream, const cQVDataVariant& variant)
{
    stream.SetUint8(variant.GetKind());
    switch (variant.GetKind()) {
    case cQVDataVariant::kFloat:
        return stream.SetFloat32(variant.AsFloat());
    case cQVDataVariant::kSigned:
        return stream.SetSint32(variant.AsInt());
    case cQVDataVariant::kUnsigned:
        return stream.SetUint32(variant.Payload32());
    case cQVDataVariant::kBool:
        return stream.SetUint32(variant.AsBool() ? 1 : 0);
    case cQVDataVariant::kString:
        return stream.SetString(variant.AsText() ? variant.AsText() : "");
    case cQVDataVariant::kMap:
        return WriteDataCellMap(stream, *variant.AsMap());
    default:
        return false;
    }
}

bool WriteDataCellMap(cIYXOStream& stream, const tQVDataCellMap& map)
{
    stream.SetSint32(static_cast<int32_t>(map.size()));
    for (const auto& pair : map) {
        WriteDataVariant(stream, pair.first);
        WriteDataVariant(stream, pair.second);
    }
    return !stream.HasError();
}

bool ReadDataCellMap(cIYXIStream& stream, tQVDataCellMap& map, int depth);

// Reads a counted string without trusting its count for an allocation: the
// bytes are taken in pieces and the read stops where the stream runs out.
bool ReadDataText(cIYXIStream& stream, std::string& text)
{
    cJBString read;
    if (!stream.GetYXString(read)) {
        return false;
    }
    text.assign(read.Data(), read.Strlen());
    return !stream.HasError();
}

bool ReadDataVariant(cIYXIStream& stream, cQVDataVariant& variant, int depth)
{
    uint8_t kind = 0;
    if (!stream.GetUint8(kind)) {
        return false;
    }
    switch (kind) {
    case cQVDataVariant::kFloat: {
        float value = 0;
        if (!stream.GetFloat32(value)) {
            return false;
        }
        variant.SetFloat(value);
        return true;
    }
    case cQVDataVariant::kSigned: {
        int32_t value = 0;
        if (!stream.GetSint32(value)) {
            return false;
        }
        variant.SetSigned(value);
        return true;
    }
    case cQVDataVariant::kUnsigned: {
        uint32_t value = 0;
        if (!stream.GetUint32(value)) {
            return false;
        }
        variant.SetUnsigned(value);
        return true;
    }
    case cQVDataVariant::kBool: {
        uint32_t value = 0;
        if (!stream.GetUint32(value)) {
            return false;
        }
        variant.SetBool(value != 0);
        return true;
    }
    case cQVDataVariant::kString: {
        std::string text;
        if (!ReadDataText(stream, text)) {
            return false;
        }
        variant.SetString(text.c_str());
        return true;
    }
    case cQVDataVariant::kMap: {
        if (depth >= cQVDataTables::kMaxMapDepth) {
            return false;
        }
        tQVDataCellMap map(kQVDataMapBuckets);
        const bool complete = ReadDataCellMap(stream, map, depth + 1);
        variant.SetMap(map);
        return complete;
    }
    default:
        // A kind no writer makes: the bytes that follow cannot be placed, so
        // reading on would go out of step.
        return false;
    }
}

bool ReadDataCellMap(cIYXIStream& stream, tQVDataCellMap& map, int depth)
{
    int32_t pairCount = 0;
    if (!stream.GetSint32(pairCount) || pairCount < 0) {
        return false;
    }
    // The count only bounds the loop; every pair must be in the record.
    for (int32_t pair = 0; pair < pairCount; ++pair) {
        cQVDataVariant key;
        if (!ReadDataVariant(stream, key, depth)) {
            return false;
        }
        cQVDataVariant& value = map[key];
        if (!ReadDataVariant(stream, value, depth)) {
            return false;
        }
    }
    return true;
}

} // namespace

// ---- Tables -----------------------------------------------------------------------------

cQVDataTables::cQVDataTables() = default;

cQVDataTables::~cQVDataTables() = default;

bool cQVDataTables::SetKey(const cYXPersistResourceKey& key)
{
    mKey = key;
    return true;
}

bool cQVDataTables::SetType(uint32_t type)
{
    mKey.mType = type;
    return true;
}

bool cQVDataTables::SetGroup(uint32_t group)
{
    mKey.mGroup = group;
    return true;
}

bool cQVDataTables::SetInstance(uint32_t instance)
{
    mKey.mInstance = instance;
    return true;
}

bool cQVDataTables::GetClassName(cIYXString& out)
{
    out.FromChar("cQVDataTables");
    return true;
}

void cQVDataTables::Clear()
{
    mTables.clear();
    mDirty = true;
}

cQVDataTables::sTable* cQVDataTables::FindTable(uint32_t id)
{
    const auto found = mTables.find(id);
    return found == mTables.end() ? nullptr : &found->second;
}

bool cQVDataTables::AddTable(uint32_t id, const char* name)
{
    if (FindTable(id)) {
        return false;
    }
    mTables[id].name = cJBString(name ? name : "");
    mDirty = true;
    return true;
}

bool cQVDataTables::RemoveTable(uint32_t id)
{
    if (mTables.erase(id) == 0) {
        return false;
    }
    mDirty = true;
    return true;
}

bool cQVDataTables::ClearTable(uint32_t id)
{
    sTable* const table = FindTable(id);
    if (!table) {
        return false;
    }
    table->cells.clear();
    mDirty = true;
    return true;
}

bool cQVDataTables::HasTable(uint32_t id)
{
    return FindTable(id) != nullptr;
}

void cQVDataTables::GetTableIds(std::vector<uint32_t>& out)
{
    out.reserve(out.size() + mTables.size());
    for (const auto& table : mTables) {
        out.push_back(table.first);
    }
}

bool cQVDataTables::GetTableCells(uint32_t id, tQVDataCellMap& out)
{
    sTable* const table = FindTable(id);
    if (!table) {
        return false;
    }
    for (const auto& pair : table->cells) {
        out[pair.first] = pair.second;
    }
    return true;
}

bool cQVDataTables::SetTableCells(uint32_t id, const tQVDataCellMap& cells)
{
    sTable* const table = FindTable(id);
    if (!table) {
        return false;
    }
    if (&cells != &table->cells) {
        for (const auto& pair : cells) {
            table->cells[pair.first] = pair.second;
        }
    }
    mDirty = true;
    return true;
}

tQVDataCellMap* cQVDataTables::GetTableCellMap(uint32_t id)
{
    sTable* const table = FindTable(id);
    return table ? &table->cells : nullptr;
}

bool cQVDataTables::GetCell(uint32_t id, const cQVDataVariant& key, cQVDataVariant& out)
{
    sTable* const table = FindTable(id);
    if (!table) {
        return false;
    }
    const auto cell = table->cells.find(key);
    if (cell == table->cells.end()) {
        return false;
    }
    out = cell->second;
    return true;
}

bool cQVDataTables::SetCell(uint32_t id, const cQVDataVariant& key, const cQVDataVariant& value)
{
    sTable* const table = FindTable(id);
    if (!table) {
        return false;
    }
    const auto cell = table->cells.find(key);
    if (cell != table->cells.end() && cell->second == value) {
        return true;
    }
    table->cells[key] = value;
    mDirty = true;
    return true;
}

bool cQVDataTables::RemoveCell(uint32_t id, const cQVDataVariant& key)
{
    sTable* const table = FindTable(id);
    if (!table) {
        return false;
    }
    table->cells.erase(key);
    mDirty = true;
    return true;
}

bool cQVDataTables::HasCell(uint32_t id, const cQVDataVariant& key)
{
    sTable* const table = FindTable(id);
    return table && table->cells.count(key) != 0;
}

bool cQVDataTables::GetTableName(uint32_t id, cIYXString& out)
{
    sTable* const table = FindTable(id);
    if (!table) {
        return false;
    }
    out.FromChar(table->name.ToChar());
    return true;
}

bool cQVDataTables::SetTableName(uint32_t id, const char* name)
{
    sTable* const table = FindTable(id);
    if (!table) {
        return false;
    }
    table->name = cJBString(name ? name : "");
    mDirty = true;
    return true;
}

const cQVDataVariant* cQVDataTables::TypedCell(uint32_t id, const char* key)
{
    sTable* const table = FindTable(id);
    if (!table) {
        return nullptr;
    }
    // Asking creates the cell with the default value, without marking the
    // tables changed.
    return &table->cells[cQVDataVariant::FromText(key)];
}

float cQVDataTables::GetFloat(uint32_t id, const char* key)
{
    const cQVDataVariant* const cell = TypedCell(id, key);
    return cell ? cell->AsFloat() : 0.0f;
}

int32_t cQVDataTables::GetInt(uint32_t id, const char* key)
{
    const cQVDataVariant* const cell = TypedCell(id, key);
    return cell ? cell->AsInt() : 0;
}

uint32_t cQVDataTables::GetUint(uint32_t id, const char* key)
{
    const cQVDataVariant* const cell = TypedCell(id, key);
    return cell ? cell->AsUint() : 0;
}

bool cQVDataTables::GetBool(uint32_t id, const char* key)
{
    const cQVDataVariant* const cell = TypedCell(id, key);
    return cell && cell->AsBool();
}

bool cQVDataTables::Write(cIYXOStream& stream)
{
    stream.SetSint32(1);
    stream.SetSint32(static_cast<int32_t>(mTables.size()));
    for (const auto& table : mTables) {
        stream.SetSint32(static_cast<int32_t>(table.first));
        stream.SetString(table.second.name.ToChar());
        WriteDataCellMap(stream, table.second.cells);
    }
    return !stream.HasError();
}

bool cQVDataTables::Read(cIYXIStream& stream)
{
    int32_t version = 0;
    stream.GetSint32(version);
    mTables.clear();
    int32_t tableCount = 0;
    bool complete = stream.GetSint32(tableCount) && tableCount >= 0;
    // The declared count bounds the loop only: each table must be in the
    // record, so a damaged count ends at the record's end.
    for (int32_t index = 0; complete && index < tableCount; ++index) {
        int32_t id = 0;
        std::string name;
        if (!stream.GetSint32(id) || !ReadDataText(stream, name)) {
            complete = false;
            break;
        }
        sTable& table = mTables[static_cast<uint32_t>(id)];
        table.name = cJBString(name.c_str());
        complete = ReadDataCellMap(stream, table.cells, 0);
    }
    mDirty = false;
    return complete && !stream.HasError();
}

// ---- Creation ---------------------------------------------------------------------------

void QVInstallDataTables()
{
    QVCommonCOMDirector()->BindCls(kCLSID_cQVDataTables, []() -> cIYXUnknown* {
        return static_cast<cIQVDataTables*>(new cQVDataTables());
    });
}
