#include "QV/QVMirlD/QVObjectDefinition.h"

#include <algorithm>
#include <cstring>

namespace {

// The record's name field, and the layouts of the versions read: 136 holds
// fields 2 to 79, 137 to 140 hold fields 2 to 107.
constexpr uint32_t kDefinitionNameSize = 64;
constexpr int32_t kDefinitionShortVersion = 136;
constexpr int32_t kDefinitionLastShortField = 79;
constexpr int32_t kDefinitionFirstFullVersion = 137;
// Before version 140 there was no product mask: every kind was made for
// every product, so the mask (field 210) reads as 1.
constexpr int32_t kDefinitionLastUnmaskedVersion = 139;
constexpr int32_t kDefinitionProductMaskField = 210;
constexpr int32_t kDefinitionGroupField = 10;
constexpr int32_t kDefinitionTileField = 11;
constexpr int32_t kDefinitionFlagsField = 91;

// The lower field of each 32-bit field 201 to 210, in number order.
constexpr int32_t kDefinitionWideLowFields[] = {0, 14, 70, 72, 92, 21, 23, 29, 52, 64};

bool IsDefinitionWideNumber(int32_t number)
{
    return number >= kQVFirstWideField && number <= kQVLastWideField;
}

int32_t DefinitionWideLowField(int32_t number)
{
    return kDefinitionWideLowFields[number - kQVFirstWideField];
}

// The lower half of the 32-bit field whose upper half is the field, or -1.
int32_t DefinitionLowHalfOf(int32_t field)
{
    for (const int32_t low : kDefinitionWideLowFields) {
        if (field == low + 1) {
            return low;
        }
    }
    return -1;
}

} // namespace

cMarloObjectDefinition::cMarloObjectDefinition()
{
    std::memset(mFields, 0, sizeof(mFields));
}

cMarloObjectDefinition::~cMarloObjectDefinition() = default;

bool cMarloObjectDefinition::GetField(int32_t number, int32_t& out)
{
    if (number >= 0 && number < kQVDefinitionFieldCount) {
        out = mFields[number];
        return true;
    }
    if (IsDefinitionWideNumber(number)) {
        const int32_t low = DefinitionWideLowField(number);
        const uint32_t value =
            static_cast<uint16_t>(mFields[low]) | (static_cast<uint32_t>(static_cast<uint16_t>(mFields[low + 1])) << 16);
        out = static_cast<int32_t>(value);
        return true;
    }
    out = -1;
    return false;
}

int32_t cMarloObjectDefinition::GetFieldValue(int32_t number)
{
    int32_t value = -1;
    GetField(number, value);
    return value;
}

int16_t cMarloObjectDefinition::GetField16(int32_t number)
{
    if (IsDefinitionWideNumber(number)) {
        return -1;
    }
    return static_cast<int16_t>(GetFieldValue(number));
}

bool cMarloObjectDefinition::SetField(int32_t number, int32_t value)
{
    if (number >= 0 && number < kQVDefinitionFieldCount) {
        mFields[number] = static_cast<int16_t>(value);
        return true;
    }
    if (IsDefinitionWideNumber(number)) {
        const int32_t low = DefinitionWideLowField(number);
        const uint32_t bits = static_cast<uint32_t>(value);
        mFields[low] = static_cast<int16_t>(bits & 0xFFFF);
        mFields[low + 1] = static_cast<int16_t>(bits >> 16);
        return true;
    }
    return false;
}

int16_t* cMarloObjectDefinition::GetFieldAddress(int32_t number)
{
    if (number >= 0 && number < kQVDefinitionFieldCount) {
        const int32_t low = DefinitionLowHalfOf(number);
        return &mFields[low >= 0 ? low : number];
    }
    if (IsDefinitionWideNumber(number)) {
        return &mFields[DefinitionWideLowField(number)];
    }
    return nullptr;
}

bool cMarloObjectDefinition::IsSingleTile()
{
    return mFields[kDefinitionGroupField] == 0;
}

bool cMarloObjectDefinition::IsMultiTileLead()
{
    return mFields[kDefinitionGroupField] != 0 && mFields[kDefinitionTileField] == -1;
}

void cMarloObjectDefinition::GetTilePosition(int32_t& x, int32_t& y)
{
    const int16_t position = mFields[kDefinitionTileField];
    x = static_cast<int8_t>(static_cast<uint16_t>(position) >> 8);
    y = static_cast<uint16_t>(position) & 0xFF;
}

int16_t cMarloObjectDefinition::MakeTilePosition(int32_t x, int32_t y)
{
    return static_cast<int16_t>((static_cast<uint32_t>(x) << 8) | (static_cast<uint32_t>(y) & 0xFF));
}

bool cMarloObjectDefinition::GetDefinitionFlag0()
{
    return (mFields[kDefinitionFlagsField] & 0x1) != 0;
}

bool cMarloObjectDefinition::GetDefinitionFlag1()
{
    return (mFields[kDefinitionFlagsField] & 0x2) != 0;
}

bool cMarloObjectDefinition::Write(cIYXOStream& stream)
{
    char nameField[kDefinitionNameSize] = {};
    std::memcpy(nameField, mName.data(), std::min<size_t>(mName.size(), kDefinitionNameSize));
    stream.SetVoid(nameField, kDefinitionNameSize);
    stream.SetSint32(kQVObjectDefinitionVersion);
    for (int32_t field = 2; field < kQVDefinitionFieldCount; ++field) {
        stream.SetSint16(mFields[field]);
    }
    stream.SetString(mName.c_str());
    return !stream.HasError();
}

bool cMarloObjectDefinition::Read(cIYXIStream& stream)
{
    char nameField[kDefinitionNameSize] = {};
    stream.GetVoid(nameField, kDefinitionNameSize);
    nameField[kDefinitionNameSize - 1] = 0;
    mName = nameField;
    int32_t version = 0;
    stream.GetSint32(version);
    SetField(kQVFirstWideField, version);
    int32_t lastField = -1;
    if (version == kDefinitionShortVersion) {
        std::memset(&mFields[2], 0, sizeof(int16_t) * (kQVDefinitionFieldCount - 2));
        lastField = kDefinitionLastShortField;
    } else if (version >= kDefinitionFirstFullVersion && version <= kQVObjectDefinitionVersion) {
        lastField = kQVDefinitionFieldCount - 1;
    }
    for (int32_t field = 2; field <= lastField && !stream.HasError(); ++field) {
        stream.GetSint16(mFields[field]);
    }
    if (version <= kDefinitionLastUnmaskedVersion) {
        SetField(kDefinitionProductMaskField, 1);
    }
    // A definition cut short is damage: callers must not register a kind
    // from whatever part of it was read.
    return !stream.HasError();
}
