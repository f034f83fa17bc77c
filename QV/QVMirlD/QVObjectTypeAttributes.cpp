#include "QV/QVMirlD/QVObjectTypeAttributes.h"

#include "QVCommon/QVPersist/QVIPersistSystem.h"
#include "YXFrame/Dranny/Base/JBVariant.h"
#include "YXFrame/Persist/YXPersistDBSegment.h"

#include <algorithm>

namespace {

constexpr uint32_t kAttributesNameSize = 64;
// The room a record of an id that is not registered is read into and
// dropped from.
constexpr uint32_t kAttributesScratchValues = 128;

} // namespace

bool cMarloObjectTypeAttribute::Init(uint32_t id, int32_t count)
{
    mId = id;
    mValues.assign(static_cast<size_t>(std::max(count, 0)), 0);
    return true;
}

int16_t cMarloObjectTypeAttribute::GetValue(int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < mValues.size() ? mValues[index] : 0;
}

void cMarloObjectTypeAttribute::SetValue(int32_t index, int16_t value)
{
    if (index >= 0 && static_cast<size_t>(index) < mValues.size()) {
        mValues[index] = value;
    }
}

void cMarloObjectTypeAttribute::ClearValues()
{
    std::fill(mValues.begin(), mValues.end(), 0);
}

cQVObjectTypeAttributeManager::cQVObjectTypeAttributeManager() = default;
cQVObjectTypeAttributeManager::~cQVObjectTypeAttributeManager() = default;

bool cQVObjectTypeAttributeManager::Write(cIYXOStream& stream)
{
    const uint8_t nameArea[kAttributesNameSize] = {};
    stream.SetVoid(nameArea, kAttributesNameSize);
    stream.SetUint32(kQVTypeAttributesType);
    stream.SetUint32(kQVTypeAttributesVersion);
    stream.SetUint32(0);
    stream.SetUint32(static_cast<uint32_t>(mAttributes.size()));
    for (const auto& held : mAttributes) {
        cIMarloObjectTypeAttribute* const attribute = held.second;
        const int32_t count = attribute->GetCount();
        stream.SetUint32(held.first);
        stream.SetUint32(static_cast<uint32_t>(count));
        for (int32_t index = 0; index < count; ++index) {
            stream.SetSint16(attribute->GetValue(index));
        }
    }
    return !stream.HasError();
}

bool cQVObjectTypeAttributeManager::ReadListRecord(cIYXIStream& stream)
{
    uint32_t id = 0;
    uint32_t valueCount = 0;
    stream.GetUint32(id);
    cIMarloObjectTypeAttribute* const attribute = Find(id);
    int16_t scratch[kAttributesScratchValues];
    int16_t* room = scratch;
    uint32_t roomCount = kAttributesScratchValues;
    if (attribute) {
        room = attribute->GetValues();
        roomCount = static_cast<uint32_t>(attribute->GetCount());
    }
    stream.GetUint32(valueCount);
    if (stream.HasError() || valueCount > roomCount) {
        return false;
    }
    for (uint32_t index = 0; index < valueCount; ++index) {
        if (!stream.GetSint16(room[index])) {
            return false;
        }
    }
    std::fill(room + valueCount, room + roomCount, 0);
    return !stream.HasError();
}

bool cQVObjectTypeAttributeManager::Read(cIYXIStream& stream)
{
    stream.Skip(kAttributesNameSize);
    uint32_t type = 0;
    uint32_t version = 0;
    uint32_t reserved = 0;
    uint32_t listCount = 0;
    stream.GetUint32(type);
    stream.GetUint32(version);
    stream.GetUint32(reserved);
    const cJBAutoRefCount<cIYXUnknown> callerData(stream.GetUserData());
    stream.SetUserData(new cJBVariant(version));
    stream.GetUint32(listCount);
    // Nothing is allocated from the count; the loop ends at the first
    // record that fails.
    bool read = true;
    for (uint32_t list = 0; list < listCount && read && !stream.HasError(); ++list) {
        read = ReadListRecord(stream);
    }
    stream.SetUserData(callerData);
    return read && !stream.HasError();
}

cIMarloObjectTypeAttribute* cQVObjectTypeAttributeManager::Find(uint32_t id)
{
    const auto found = mAttributes.find(id);
    return found == mAttributes.end() ? nullptr : static_cast<cIMarloObjectTypeAttribute*>(found->second);
}

bool cQVObjectTypeAttributeManager::Add(cIMarloObjectTypeAttribute* attribute)
{
    if (attribute) {
        mAttributes[attribute->GetId()] = attribute;
    }
    return true;
}

void cQVObjectTypeAttributeManager::CopyFrom(cIYXUnknown* other)
{
    cIQVObjectTypeAttributeManager* face = nullptr;
    if (!other ||
        !other->QueryInterface(kIID_cIQVObjectTypeAttributeManager, reinterpret_cast<void**>(&face))) {
        return;
    }
    const cJBAutoRefCount<cIQVObjectTypeAttributeManager> source(face);
    face->Release();
    cQVObjectTypeAttributeManager* const manager = dynamic_cast<cQVObjectTypeAttributeManager*>(face);
    if (!manager || manager == this) {
        return;
    }
    const auto lists = manager->mAttributes;
    for (const auto& held : lists) {
        Add(held.second);
    }
}

bool cQVObjectTypeAttributeManager::Save()
{
    cIQVPersistSystem* const system = QVPersistSystem();
    cIYXPersistDBSegment* found = nullptr;
    if (!system ||
        !system->GetBestGroupSegmentForKey(mKey, kIID_cIYXPersistDBSegment, reinterpret_cast<void**>(&found)) ||
        !found) {
        return false;
    }
    const cJBAutoRefCount<cIYXPersistDBSegment> segment(found);
    found->Release();
    return system->SaveResourceToSegment(this, segment);
}

bool cQVObjectTypeAttributeManager::SetKey(const cYXPersistResourceKey& key)
{
    mKey = key;
    return true;
}

bool cQVObjectTypeAttributeManager::SetType(uint32_t type)
{
    mKey.mType = type;
    return true;
}

bool cQVObjectTypeAttributeManager::SetGroup(uint32_t group)
{
    mKey.mGroup = group;
    return true;
}

bool cQVObjectTypeAttributeManager::SetInstance(uint32_t instance)
{
    mKey.mInstance = instance;
    return true;
}
