#include "QV/QVMirlD/QVObjectFunctionTable.h"

#include "YXFrame/Dranny/PropertySets/YXPropertySetBinary.h"

#include <algorithm>

namespace {

constexpr uint32_t kFunctionTableNameSize = 64;
constexpr size_t kFunctionTableRoom = 32;
// Tree A and tree B.
constexpr uint32_t kFunctionEntrySize = 4;

} // namespace

bool cMarloObjectFunction::Write(cIYXOStream& stream)
{
    stream.SetSint16(mTreeA);
    stream.SetSint16(mTreeB);
    return !stream.HasError();
}

bool cMarloObjectFunction::Read(cIYXIStream& stream)
{
    stream.GetSint16(mTreeA);
    stream.GetSint16(mTreeB);
    return !stream.HasError();
}

void cMarloObjectFunction::CopyFrom(cIMarloObjectFunction* other)
{
    if (other) {
        mTreeA = other->GetTreeA();
        mTreeB = other->GetTreeB();
    }
}

cMarloObjectFunctionTable::cMarloObjectFunctionTable()
{
    mKey.mType = kQVObjectFunctionTableType;
    mEntries.reserve(kFunctionTableRoom);
}

cMarloObjectFunctionTable::~cMarloObjectFunctionTable() = default;

bool cMarloObjectFunctionTable::Write(cIYXOStream& stream)
{
    const uint8_t nameArea[kFunctionTableNameSize] = {};
    stream.SetVoid(nameArea, kFunctionTableNameSize);
    stream.SetSint32(0);
    stream.SetSint32(0);
    stream.SetUint32(kQVObjectFunctionTableType);
    stream.SetSint32(static_cast<int32_t>(mEntries.size()));
    for (const cJBAutoRefCount<cMarloObjectFunction>& entry : mEntries) {
        entry->Write(stream);
    }
    return !stream.HasError();
}

bool cMarloObjectFunctionTable::Read(cIYXIStream& stream)
{
    stream.Skip(kFunctionTableNameSize);
    int32_t reserved = 0;
    uint32_t type = 0;
    int32_t count = 0;
    stream.GetSint32(reserved);
    stream.GetSint32(reserved);
    stream.GetUint32(type);
    stream.GetSint32(count);
    if (stream.HasError() || count < 0) {
        return false;
    }
    // The held entries are read again before the new ones.
    const uint64_t entriesRead = mEntries.size() + static_cast<uint64_t>(count);
    uint32_t bytesLeft = 0;
    if (YXStreamBytesLeft(stream, bytesLeft) && entriesRead > bytesLeft / kFunctionEntrySize) {
        return false;
    }
    for (const cJBAutoRefCount<cMarloObjectFunction>& entry : mEntries) {
        if (!entry->Read(stream)) {
            return false;
        }
    }
    // Grown one entry at a time: a stream that cannot tell its size stops
    // the table at its own end.
    for (int32_t index = 0; index < count; ++index) {
        cJBAutoRefCount<cMarloObjectFunction> entry(new cMarloObjectFunction());
        if (!entry->Read(stream)) {
            return false;
        }
        mEntries.push_back(entry);
    }
    return !stream.HasError();
}

int16_t cMarloObjectFunctionTable::GetTreeB(int32_t number)
{
    return number >= 0 && static_cast<size_t>(number) < mEntries.size() ? mEntries[number]->GetTreeB() : 0;
}

int16_t cMarloObjectFunctionTable::GetTreeA(int32_t number)
{
    return number >= 0 && static_cast<size_t>(number) < mEntries.size() ? mEntries[number]->GetTreeA() : 0;
}

void cMarloObjectFunctionTable::CopyFrom(cIMarloObjectFunctionTable* other)
{
    if (!other || other == this) {
        return;
    }
    const int32_t count = std::max(other->GetCount(), 0);
    mEntries.resize(static_cast<size_t>(std::min<int32_t>(count, GetCount())));
    while (GetCount() < count) {
        mEntries.push_back(new cMarloObjectFunction());
    }
    for (int32_t number = 0; number < count; ++number) {
        mEntries[number]->SetTreeA(other->GetTreeA(number));
        mEntries[number]->SetTreeB(other->GetTreeB(number));
    }
}

cIMarloObjectFunction* cMarloObjectFunctionTable::GetEntry(int32_t number)
{
    if (number < 0) {
        return nullptr;
    }
    while (mEntries.size() <= static_cast<size_t>(number)) {
        mEntries.push_back(new cMarloObjectFunction());
    }
    return mEntries[number];
}

bool cMarloObjectFunctionTable::SetKey(const cYXPersistResourceKey& key)
{
    mKey = key;
    return true;
}

bool cMarloObjectFunctionTable::SetType(uint32_t type)
{
    mKey.mType = type;
    return true;
}

bool cMarloObjectFunctionTable::SetGroup(uint32_t group)
{
    mKey.mGroup = group;
    return true;
}

bool cMarloObjectFunctionTable::SetInstance(uint32_t instance)
{
    mKey.mInstance = instance;
    return true;
}
