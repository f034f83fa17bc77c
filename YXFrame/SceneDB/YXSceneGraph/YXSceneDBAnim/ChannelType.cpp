#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/ChannelType.h"

#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimCommon.h"

#include <cstring>

namespace nYXSceneDBAnim {

namespace {

constexpr uint32_t kChannelTypeVersion = 1;
constexpr uint32_t kChannelDataVersion = 3;

const tChannelTypeDesc kDescF1 = { 1, 1, "cChannelTypeF1", kCLSID_cChannelTypeF1, nullptr, 0, kCLSID_cChannelStrategy };
const tChannelTypeDesc kDescF2 = { 2, 2, "cChannelTypeF2", kCLSID_cChannelTypeF2, nullptr, 0, kCLSID_cChannelStrategy };
const tChannelTypeDesc kDescF3 = { 3, 3, "cChannelTypeF3", kCLSID_cChannelTypeF3, nullptr, 0, kCLSID_cChannelStrategy };
const tChannelTypeDesc kDescF4 = { 4, 4, "cChannelTypeF4", kCLSID_cChannelTypeF4, nullptr, 0, kCLSID_cChannelStrategy };
const tChannelTypeDesc kDescXYZ = { 3, 3, "cChannelTypeXYZ", kCLSID_cChannelTypeXYZ,
                                    "cChannelTypeF3", kCLSID_cChannelTypeF3, kCLSID_cChannelStrategyXYZ };
const tChannelTypeDesc kDescQ = { 4, 3, "cChannelTypeQ", kCLSID_cChannelTypeQ,
                                  "cChannelTypeF4", kCLSID_cChannelTypeF4, kCLSID_cChannelStrategyQ };

cJBAutoRefCount<cIChannelStrategy> MakeStrategy(uint32_t classId)
{
    cIYXCOM* const registry = YXCOM();
    void* answer = nullptr;
    if (!registry || !registry->GetClassObject(classId, kIID_cIChannelStrategy, &answer)) {
        return cJBAutoRefCount<cIChannelStrategy>();
    }
    return AdoptReference<cIChannelStrategy>(answer);
}

} // namespace

template <class Interface, uint32_t... OwnIds>
cChannelTypeT<Interface, OwnIds...>::cChannelTypeT(const tChannelTypeDesc& desc) : mDesc(desc)
{
    // The extended F3 or F4 part is built first with the plain strategy,
    // which the position and rotation types then replace with their own.
    mStrategy = MakeStrategy(kCLSID_cChannelStrategy);
    if (desc.strategyClassId != kCLSID_cChannelStrategy) {
        SetStrategy(MakeStrategy(desc.strategyClassId));
    }
}

template <class Interface, uint32_t... OwnIds>
void cChannelTypeT<Interface, OwnIds...>::ReadFrom(cIYXPersistReader& reader)
{
    reader.GetTypeRecord();
    if (mDesc.baseName) {
        reader.GetTypeRecord();
    }
}

template <class Interface, uint32_t... OwnIds>
cYXPersistTypeInfo cChannelTypeT<Interface, OwnIds...>::TypeInfo()
{
    return cYXPersistTypeInfo(mDesc.name, mDesc.classId, kChannelTypeVersion);
}

template <class Interface, uint32_t... OwnIds>
void cChannelTypeT<Interface, OwnIds...>::WriteTo(cIYXPersistWriter& writer)
{
    writer.SetTypeRecord(TypeInfo());
    if (mDesc.baseName) {
        writer.SetTypeRecord(cYXPersistTypeInfo(mDesc.baseName, mDesc.baseClassId, kChannelTypeVersion));
    }
}

template class cChannelTypeT<cIChannelTypeF1, kIID_cIChannelTypeF1>;
template class cChannelTypeT<cIChannelTypeF2, kIID_cIChannelTypeF2>;
template class cChannelTypeT<cIChannelTypeF3, kIID_cIChannelTypeF3>;
template class cChannelTypeT<cIChannelTypeF4, kIID_cIChannelTypeF4>;
template class cChannelTypeT<cIChannelTypeXYZ, kIID_cIChannelTypeXYZ, kIID_cIChannelTypeF3>;
template class cChannelTypeT<cIChannelTypeQ, kIID_cIChannelTypeQ, kIID_cIChannelTypeF4>;

cIChannelType* ChannelTypeF1()
{
    static cChannelTypeF1 instance(kDescF1);
    return &instance;
}

cIChannelType* ChannelTypeF2()
{
    static cChannelTypeF2 instance(kDescF2);
    return &instance;
}

cIChannelType* ChannelTypeF3()
{
    static cChannelTypeF3 instance(kDescF3);
    return &instance;
}

cIChannelType* ChannelTypeF4()
{
    static cChannelTypeF4 instance(kDescF4);
    return &instance;
}

cIChannelType* ChannelTypeXYZ()
{
    static cChannelTypeXYZ instance(kDescXYZ);
    return &instance;
}

cIChannelType* ChannelTypeQ()
{
    static cChannelTypeQ instance(kDescQ);
    return &instance;
}

bool operator==(const cIChannelType& a, const cIChannelType& b)
{
    if (&a == &b) {
        return true;
    }
    return a.Dimension() == b.Dimension() && a.GetStrategy() == b.GetStrategy();
}

// ---- cChannelData ------------------------------------------------------------------------

void cChannelData::ReadFrom(cIYXPersistReader& reader)
{
    reader.GetTypeRecord();
    void* answer = nullptr;
    reader.GetObject(kIID_cIChannelType, &answer);
    const cJBAutoRefCount<cIChannelType> type = AdoptReference<cIChannelType>(answer);
    const uint32_t count = reader.GetUint32();
    // The writer always stores a type and exactly its float count; anything
    // else would overflow the values or leave them without a size.
    if (!type || count != static_cast<uint32_t>(type->NumValueFloats())) {
        mType = nullptr;
        mValues.clear();
        return;
    }
    SetType(type);
    reader.GetFloat32s(mValues.data(), count);
    mFlag = reader.GetUint32() != 0;
}

cYXPersistTypeInfo cChannelData::TypeInfo()
{
    return cYXPersistTypeInfo("cChannelData", kCLSID_cChannelData, kChannelDataVersion);
}

void cChannelData::WriteTo(cIYXPersistWriter& writer)
{
    writer.SetTypeRecord(TypeInfo());
    writer.SetObject(mType);
    const uint32_t count = mType ? static_cast<uint32_t>(mType->NumValueFloats()) : 0;
    writer.SetUint32(count);
    writer.SetFloat32s(mValues.data(), count);
    writer.SetUint32(mFlag ? 1 : 0);
}

void cChannelData::SetType(cIChannelType* type)
{
    mType = type;
    mValues.assign(type ? static_cast<size_t>(type->NumValueFloats()) : 0, 0.0f);
}

void cChannelData::SetValues(const float* values)
{
    if (!mValues.empty()) {
        std::memcpy(mValues.data(), values, mValues.size() * sizeof(float));
    }
}

} // namespace nYXSceneDBAnim
