#pragma once

// A shared channel that holds no samples: the saved parameters of the hair
// function, which computes the channel's value every frame.

#include "YXFrame/Math/Transforms.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/SharedChannel.h"

namespace nYXSceneDBAnim {

constexpr uint32_t kCLSID_cSharedChannelFunctionHair = 0x8c1eb8dc;
constexpr uint32_t kIID_cISharedChannelFunction = 0xac1eb603;
constexpr uint32_t kIID_cISharedChannelFunctionHair = 0x8c1eb8e1;
constexpr uint32_t kCLSID_cChannelFunctionHair = 0xcc1e854c;

typedef nYXCompGeom::cOrthogonalTransform<nYXNumerics::cTypeTraits<float>> tHairTransform;

// A channel whose value a channel function computes.
class cISharedChannelFunction : public cISharedChannel {
public:
    // The class of the channel function to create for the channel.
    virtual uint32_t GetFunctionClassId() const = 0;

protected:
    ~cISharedChannelFunction() = default;
};

class cISharedChannelFunctionHair : public cISharedChannelFunction {
public:
    virtual void SetHairMode(int32_t mode) = 0;
    virtual void SetHairFactor(float factor) = 0;
    // Translation x, y, z, then rotation x, y, z, w.
    virtual void SetHairTransform(const float* sevenValues) = 0;
    virtual void SetLowerLimit(const float* threeValues) = 0;
    virtual void SetUpperLimit(const float* threeValues) = 0;
    virtual void SetHairVector1(const float* threeValues) = 0;
    virtual void SetHairVector2(const float* threeValues) = 0;
    virtual void SetHairVector3(const float* threeValues) = 0;
    virtual void SetHairFlag1(bool flag) = 0;
    virtual void SetHairFlag2(bool flag) = 0;
    virtual int32_t GetHairMode() const = 0;
    virtual float GetHairFactor() const = 0;
    virtual const tHairTransform* GetHairTransform() const = 0;
    virtual const float* GetLowerLimit() const = 0;
    virtual const float* GetUpperLimit() const = 0;
    virtual const float* GetHairVector1() const = 0;
    virtual const float* GetHairVector2() const = 0;
    virtual const float* GetHairVector3() const = 0;
    virtual bool GetHairFlag1() const = 0;
    virtual bool GetHairFlag2() const = 0;

protected:
    ~cISharedChannelFunctionHair() = default;
};

class cSharedChannelFunctionHair
    : public cSharedChannel<cISharedChannelFunctionHair, kIID_cISharedChannelFunctionHair, kIID_cISharedChannelFunction> {
public:
    cSharedChannelFunctionHair();

    void ReadFrom(cIYXPersistReader& reader) override;
    cYXPersistTypeInfo TypeInfo() override;
    void WriteTo(cIYXPersistWriter& writer) override;
    bool TestConstant() override;
    void CollapseConstant() override {}
    void ClearRange(float, float, float, bool) override {}
    bool Sample(float, int32_t*, cIChannelData*) override { return false; }
    bool SampleCoherent(float, int32_t*, tCoherenceRecord*, tQuaternionF*) override { return false; }
    // The function never ends.
    float EndTick() const override { return kEndlessTicks; }
    bool SampleFlag() const override { return true; }
    uint32_t GetFunctionClassId() const override { return kCLSID_cChannelFunctionHair; }

    void SetHairMode(int32_t mode) override { mMode = mode; }
    void SetHairFactor(float factor) override { mFactor = factor; }
    void SetHairTransform(const float* sevenValues) override;
    void SetLowerLimit(const float* threeValues) override { CopyThree(mLowerLimit, threeValues); }
    void SetUpperLimit(const float* threeValues) override { CopyThree(mUpperLimit, threeValues); }
    void SetHairVector1(const float* threeValues) override { CopyThree(mVector1, threeValues); }
    void SetHairVector2(const float* threeValues) override { CopyThree(mVector2, threeValues); }
    void SetHairVector3(const float* threeValues) override { CopyThree(mVector3, threeValues); }
    void SetHairFlag1(bool flag) override { mFlag1 = flag; }
    void SetHairFlag2(bool flag) override { mFlag2 = flag; }
    int32_t GetHairMode() const override { return mMode; }
    float GetHairFactor() const override { return mFactor; }
    const tHairTransform* GetHairTransform() const override { return &mTransform; }
    const float* GetLowerLimit() const override { return mLowerLimit; }
    const float* GetUpperLimit() const override { return mUpperLimit; }
    const float* GetHairVector1() const override { return mVector1; }
    const float* GetHairVector2() const override { return mVector2; }
    const float* GetHairVector3() const override { return mVector3; }
    bool GetHairFlag1() const override { return mFlag1; }
    bool GetHairFlag2() const override { return mFlag2; }

private:
    static void CopyThree(float* to, const float* from);

    int32_t mMode = 1;
    float mFactor = 1.0f;
    tHairTransform mTransform;
    float mLowerLimit[3];
    float mUpperLimit[3];
    float mVector1[3] = { 0.0f, 0.0f, 0.0f };
    float mVector2[3] = { 35.0f, 35.0f, 35.0f };
    float mVector3[3] = { 10.0f, 10.0f, 10.0f };
    bool mFlag1 = false;
    bool mFlag2 = false;
};

} // namespace nYXSceneDBAnim
