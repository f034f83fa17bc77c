#pragma once

// What the sound system tests share: one framework with a resource manager
// over a memory segment (the property-set factory registered), the sound
// module's director with its classes bound, and test doubles of renderers,
// sounds, handlers, update targets and sound creators.

#include "YXFrame/Persist/tests/PersistTestSupport.h"
#include "YXFrame/Sound/System/YXSndMgr.h"
#include "YXFrame/Sound/System/YXSndSys.h"
#include "platform/PlatformClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace nSoundTest {

// Starts the framework once; each later call only makes it current again.
cYXFramework& SoundFrameWork();
cIYXPersistResourceManager* SoundResourceManager();
cIYXMessageServer2* SoundMessageServer();
// The segment the resource manager searches; tests put records in it.
nPersistTest::cMemorySegment& SoundSegment();

// Binds a class of the tests' own into the sound director.
void BindSoundTestClass(uint32_t classId, tYXClassFactory factory);

// Writes a uint32-keyed property set with the (key, value) pairs into the
// segment under the sound property set key of setId.
void PutSoundPropertySet(uint32_t setId, const std::vector<std::pair<uint32_t, uint32_t>>& values);

class cSoundTestClock : public nPlatform::Clock {
public:
    uint64_t Microseconds() override { return mMicroseconds; }
    void SleepMicroseconds(uint64_t microseconds) override { mMicroseconds += microseconds; }
    void AdvanceMs(uint64_t milliseconds) { mMicroseconds += milliseconds * 1000; }

private:
    uint64_t mMicroseconds = 1000000;
};

// A renderer with both listener faces that notes every call it gets.
class cFakeRenderer
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIYXSndRenderer, kIID_cIYXUnknown, kIID_cIYXSndRenderer>,
                         cIYXSnd3DListener, cIYXSnd3DListenerEx> {
public:
    explicit cFakeRenderer(bool listener = true) : mListener(listener) {}

    bool SetMasterLevel(int32_t level) override;
    int32_t GetMasterLevel() override { return mLevel; }
    void SetRendererFlag() override {}
    void ClearRendererFlag() override {}
    bool GetRendererFlag() override { return false; }

    bool Init() override { return true; }
    bool Shutdown() override { return true; }
    void CommitListener() override { mCalls.push_back("commit"); }
    void GetListenerPosition(float*, float*, float*) override {}
    void SetListenerPosition(float x, float y, float z) override;
    void GetListenerOrientation(float*) override {}
    void SetListenerOrientation(float frontX, float, float, float, float, float) override;
    cIYXSnd3DListenerEx* GetListenerEx() override { return this; }
    void GetListenerVelocity(float*, float*, float*) override {}
    void SetListenerVelocity(float x, float, float) override;
    void GetListenerAll(float*) override {}
    void ApplyListenerAll(const float*) override {}
    void GetListenerParameterA(float*) override {}
    void SetListenerParameterA(float) override {}
    void GetRolloffFactor(float*) override {}
    void SetRolloffFactor(float value) override;
    void GetListenerParameterC(float*) override {}
    void SetListenerParameterC(float) override {}

    std::vector<std::string> mCalls;
    int32_t mLevel = 0;

protected:
    void* FindInterface(uint32_t iid) override;

private:
    bool mListener;
};

// A sound that notes Play and Stop and plays until told otherwise.
class cFakeSound : public cJBUnknownT<cJBCountMT, cJBFace<cIYXSnd, kIID_cIYXUnknown, kIID_cIYXSnd>,
                                      cJBFace<cIYXSndUpdateTarget, kIID_cIYXSndUpdateTarget>> {
public:
    explicit cFakeSound(uint32_t id = 0) : mId(id) {}

    bool Initialize() override { return true; }
    bool Shutdown() override { return true; }
    bool Play(int32_t volume, bool loop, int32_t style) override;
    bool PlayFrom(int32_t, bool, int32_t, uint32_t) override { return false; }
    bool IsPlaying() override { return mPlaying; }
    bool ReleaseSound() override;
    bool Stop() override;
    bool Abort() override { return ReleaseSound(); }
    bool IsAborted() override { return false; }
    uint32_t GetId() override { return mId; }
    void SetId(uint32_t id) override { mId = id; }
    bool Load() override { return true; }
    bool Unload() override { return true; }
    bool IsLoaded() override { return true; }
    bool Pause() override { return true; }
    bool Resume() override { return true; }
    bool IsPaused() override { return false; }
    int32_t GetVolume() override { return mVolume; }
    bool SetVolume(int32_t volume) override;
    bool FadeTo(int32_t, int32_t, uint32_t) override { return true; }
    bool IsFading() override { return false; }
    int32_t GetPan() override { return 512; }
    bool SetPan(int32_t) override { return true; }
    int32_t GetFrequency() override { return 0; }
    bool SetFrequency(int32_t) override { return true; }
    int32_t GetSampleRate() override { return 0; }
    bool QueryCapabilityA() override { return true; }
    bool QueryCapabilityB() override { return true; }
    int32_t GetPriority() override { return 0; }
    void SetPriority(int32_t) override {}
    void SetName(const cIYXString&) override {}
    void GetName(cIYXString&) override {}
    bool SetDataSourceFile(const cIYXString&, int32_t) override { return false; }
    bool SetDataSourceFileName(const char*, uint32_t, int32_t) override { return false; }
    bool Update(uint32_t) override { return true; }

    uint32_t mId;
    bool mPlaying = false;
    // A sound that ends at once: Play leaves it not playing.
    bool mEndsAtOnce = false;
    int32_t mVolume = 0;
    int mPlays = 0;
    int mStops = 0;
    int mReleases = 0;
};

// Every handler and target writes what it was given into one log.
typedef std::vector<std::string> tSoundLog;

class cRecordingHandler : public cJBUnknownT<cJBCountPlain, cIYXSndEventHandler> {
public:
    cRecordingHandler(tSoundLog& log, std::string name, bool claims = false)
        : mLog(log), mName(std::move(name)), mClaims(claims)
    {
    }
    bool HandleEvent(cIYXSndEventStd* event) override;

    // Runs inside HandleEvent, before the handler answers.
    std::function<void()> mAction;

private:
    tSoundLog& mLog;
    std::string mName;
    bool mClaims;
};

class cRecordingTarget : public cJBUnknownT<cJBCountPlain, cIYXSndUpdateTarget> {
public:
    cRecordingTarget(tSoundLog& log, std::string name) : mLog(log), mName(std::move(name)) {}
    bool Update(uint32_t elapsedMs) override;

    std::function<void()> mAction;

private:
    tSoundLog& mLog;
    std::string mName;
};

// A sound creator that answers with its sound and notes each request as
// "first second" in hexadecimal.
class cRecordingCreator : public cJBUnknownT<cJBCountPlain, cIYXSoundCreator> {
public:
    explicit cRecordingCreator(cFakeSound* sound) : mSound(sound) {}
    bool CreateSound(uint32_t firstWord, uint32_t secondWord, uint32_t param3, uint32_t param4, uint32_t iid,
                     void** out) override;

    cJBAutoRefCount<cFakeSound> mSound;
    std::vector<std::pair<uint32_t, uint32_t>> mRequests;
};

// A sound system made for one test: driven by its test, on a test clock,
// added to the framework and initialised; shut down and removed at the end.
class SoundSystemFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    cSoundTestClock mClock;
    cJBAutoRefCount<cYXSndSys> mSystem;
    tSoundLog mLog;
};

} // namespace nSoundTest
