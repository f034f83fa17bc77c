#pragma once

// A shared channel with one value per frame at 30 frames per second: frame i
// sits at tick i x 1000 / 30, and a tick between two frames blends them.

#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/SharedChannel.h"

#include <vector>

namespace nYXSceneDBAnim {

constexpr uint32_t kCLSID_cSharedChannelUniformFrames = 0x5b1aa574;
constexpr uint32_t kIID_cISharedChannelUniformFrames = 0x5b1aa57c;

class cISharedChannelUniformFrames : public cISharedChannel {
public:
    virtual cIChannelData* GetFrame(int32_t index) = 0;
    // Counted.
    virtual void AddFrame(cIChannelData* frame) = 0;
    virtual void RemoveFrame(int32_t index) = 0;
    virtual const cIChannelData* GetFrame(int32_t index) const = 0;
    // Index of that frame object at or after start; -1 when absent.
    virtual int32_t FindFrame(const cIChannelData* frame, int32_t start) const = 0;
    virtual int32_t NumFrames() const = 0;
    // Frames per tick.
    virtual float FrameRate() const = 0;
    virtual float TicksPerFrame() const = 0;

protected:
    ~cISharedChannelUniformFrames() = default;
};

class cSharedChannelUniformFrames : public cSharedChannel<cISharedChannelUniformFrames, kIID_cISharedChannelUniformFrames> {
public:
    // A record with frames but without a channel type, or with more frame
    // bytes than the record holds, leaves the channel without frames: a
    // failed read.
    void ReadFrom(cIYXPersistReader& reader) override;
    cYXPersistTypeInfo TypeInfo() override;
    void WriteTo(cIYXPersistWriter& writer) override;
    bool TestConstant() override;
    void CollapseConstant() override;
    void ClearRange(float fromTick, float toTick, float endTick, bool skipEmpty) override;
    bool Sample(float tick, int32_t* hints, cIChannelData* out) override;
    bool SampleCoherent(float, int32_t*, tCoherenceRecord*, tQuaternionF*) override { return false; }
    float EndTick() const override;
    bool SampleFlag() const override;

    cIChannelData* GetFrame(int32_t index) override { return mFrames[static_cast<size_t>(index)]; }
    void AddFrame(cIChannelData* frame) override { mFrames.emplace_back(frame); }
    void RemoveFrame(int32_t index) override { mFrames.erase(mFrames.begin() + index); }
    const cIChannelData* GetFrame(int32_t index) const override { return mFrames[static_cast<size_t>(index)]; }
    int32_t FindFrame(const cIChannelData* frame, int32_t start) const override;
    int32_t NumFrames() const override { return static_cast<int32_t>(mFrames.size()); }
    float FrameRate() const override { return 0.03f; }
    float TicksPerFrame() const override { return 33.333332f; }

private:
    std::vector<cJBAutoRefCount<cIChannelData>> mFrames;
};

} // namespace nYXSceneDBAnim
