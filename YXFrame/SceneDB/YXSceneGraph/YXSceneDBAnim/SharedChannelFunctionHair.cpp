#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/SharedChannelFunctionHair.h"

#include <cfloat>

namespace nYXSceneDBAnim {

namespace {

constexpr uint32_t kFunctionHairVersion = 2;
// Version 1 records end after the first flag.
constexpr uint32_t kFirstVersionWithSecondFlag = 2;

void WriteThree(cIYXPersistWriter& writer, const float* values)
{
    writer.SetFloat32s(values, 3);
}

void ReadThree(cIYXPersistReader& reader, float* values)
{
    reader.GetFloat32s(values, 3);
}

} // namespace

cSharedChannelFunctionHair::cSharedChannelFunctionHair()
{
    for (int index = 0; index < 3; ++index) {
        mLowerLimit[index] = -FLT_MAX;
        mUpperLimit[index] = FLT_MAX;
    }
}

void cSharedChannelFunctionHair::CopyThree(float* to, const float* from)
{
    for (int index = 0; index < 3; ++index) {
        to[index] = from[index];
    }
}

void cSharedChannelFunctionHair::SetHairTransform(const float* sevenValues)
{
    for (unsigned index = 0; index < 3; ++index) {
        mTransform.translation[index] = sevenValues[index];
    }
    // Taken as given, not normalised.
    mTransform.rotation.x = sevenValues[3];
    mTransform.rotation.y = sevenValues[4];
    mTransform.rotation.z = sevenValues[5];
    mTransform.rotation.w = sevenValues[6];
}

bool cSharedChannelFunctionHair::TestConstant()
{
    SetConstant(false);
    return false;
}

cYXPersistTypeInfo cSharedChannelFunctionHair::TypeInfo()
{
    return cYXPersistTypeInfo("cSharedChannelFunctionHair", kCLSID_cSharedChannelFunctionHair, kFunctionHairVersion);
}

void cSharedChannelFunctionHair::WriteTo(cIYXPersistWriter& writer)
{
    writer.SetTypeRecord(TypeInfo());
    WriteBaseRecord(writer);
    writer.SetSint32(mMode);
    writer.SetFloat32(mFactor);
    for (unsigned index = 0; index < 3; ++index) {
        writer.SetFloat32(mTransform.translation[index]);
    }
    writer.SetFloat32(mTransform.rotation.x);
    writer.SetFloat32(mTransform.rotation.y);
    writer.SetFloat32(mTransform.rotation.z);
    writer.SetFloat32(mTransform.rotation.w);
    WriteThree(writer, mLowerLimit);
    WriteThree(writer, mUpperLimit);
    WriteThree(writer, mVector1);
    WriteThree(writer, mVector2);
    WriteThree(writer, mVector3);
    writer.SetUint8(mFlag1 ? 1 : 0);
    writer.SetUint8(mFlag2 ? 1 : 0);
}

void cSharedChannelFunctionHair::ReadFrom(cIYXPersistReader& reader)
{
    const cYXPersistTypeInfo info = reader.GetTypeRecord();
    ReadBaseRecord(reader);
    mMode = reader.GetSint32();
    mFactor = reader.GetFloat32();
    float transform[7];
    reader.GetFloat32s(transform, 7);
    SetHairTransform(transform);
    ReadThree(reader, mLowerLimit);
    ReadThree(reader, mUpperLimit);
    ReadThree(reader, mVector1);
    ReadThree(reader, mVector2);
    ReadThree(reader, mVector3);
    mFlag1 = reader.GetUint8() != 0;
    mFlag2 = info.mVersion >= kFirstVersionWithSecondFlag ? reader.GetUint8() != 0 : false;
}

} // namespace nYXSceneDBAnim
