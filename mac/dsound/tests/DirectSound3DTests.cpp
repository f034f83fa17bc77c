#include "mac/dsound/tests/DirectSoundTestFixture.h"

namespace {

class DirectSound3DTest : public DirectSoundTest {
protected:
    void SetUp() override {
        DirectSoundTest::SetUp();
        buffer = CreateRingBuffer();
        ASSERT_NE(buffer, nullptr);
        void* out = nullptr;
        ASSERT_EQ(buffer->QueryInterface(IID_IDirectSound3DBuffer, &out), DS_OK);
        buffer3D = static_cast<IDirectSound3DBuffer*>(out);
        ASSERT_EQ(buffer->QueryInterface(IID_IDirectSound3DListener, &out), DS_OK);
        listener = static_cast<IDirectSound3DListener*>(out);
    }

    void TearDown() override {
        if (buffer3D != nullptr) {
            buffer3D->Release();
        }
        DirectSoundTest::TearDown();
    }

    IDirectSoundBuffer_Mac* buffer = nullptr;
    IDirectSound3DBuffer* buffer3D = nullptr;
    IDirectSound3DListener* listener = nullptr;
};

} // namespace

TEST_F(DirectSound3DTest, PositionsPickPointsOfThePanCurveAndTheDistanceGain) {
    struct {
        float x, y, z;
        float left, right, distance;
    } const cases[] = {
        {5, 0, 0, 0.4f, 1.0f, 0.2f},
        {-5, 0, 0, 1.0f, 0.4f, 0.2f},
        {0, 0, 5, 1.0f, 1.0f, 0.2f},
        {0, 0, -5, 0.3f, 0.3f, 0.2f},
        {0, 0, 0, 1.0f, 1.0f, 1.0f},
        {0, 4, 0, 1.0f, 1.0f, 0.25f},
        {0, 0.5f, 0, 1.0f, 1.0f, 1.0f},
    };
    for (const auto& entry : cases) {
        ASSERT_EQ(buffer3D->SetPosition(entry.x, entry.y, entry.z, DS3D_IMMEDIATE), DS_OK);
        EXPECT_NEAR(buffer->leftGain, entry.left, 1e-6) << entry.x << "," << entry.z;
        EXPECT_NEAR(buffer->rightGain, entry.right, 1e-6) << entry.x << "," << entry.z;
        EXPECT_NEAR(buffer->distanceGain, entry.distance, 1e-6) << entry.x << "," << entry.y << "," << entry.z;
    }
}

TEST_F(DirectSound3DTest, GainsReachTheChannelLevels) {
    FillSamples(buffer, 0x4000);
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    ASSERT_EQ(buffer3D->SetPosition(5, 0, 0, DS3D_IMMEDIATE), DS_OK);
    // Levels 20 and 51 of 256.
    const auto out = Pull(1);
    EXPECT_EQ(out[0], 0x4000 * 20 / 256);
    EXPECT_EQ(out[1], 0x4000 * 51 / 256);
}

TEST_F(DirectSound3DTest, DeferredSettingsWaitForTheCommit) {
    ASSERT_EQ(buffer3D->SetPosition(5, 0, 0, DS3D_DEFERRED), DS_OK);
    EXPECT_FLOAT_EQ(buffer->leftGain, 1.0f);
    EXPECT_FLOAT_EQ(buffer->distanceGain, 1.0f);
    ASSERT_EQ(listener->CommitDeferredSettings(), DS_OK);
    EXPECT_FLOAT_EQ(buffer->leftGain, 0.4f);
    EXPECT_NEAR(buffer->distanceGain, 0.2f, 1e-6);

    // A distance setter marks the position as changed too.
    ASSERT_EQ(buffer3D->SetMinDistance(2.5f, DS3D_DEFERRED), DS_OK);
    ASSERT_EQ(listener->CommitDeferredSettings(), DS_OK);
    EXPECT_NEAR(buffer->distanceGain, 0.5f, 1e-6);
}

TEST_F(DirectSound3DTest, ListenerFacingTurnsTheDirection) {
    ASSERT_EQ(buffer3D->SetPosition(1, 0, 1, DS3D_DEFERRED), DS_OK);
    // The matrix is rebuilt at once, but gains wait for a commit.
    ASSERT_EQ(listener->SetOrientation(0, 0, 1, 0, 1, 0, DS3D_IMMEDIATE), DS_OK);
    EXPECT_FLOAT_EQ(buffer->leftGain, 1.0f);
    ASSERT_EQ(listener->CommitDeferredSettings(), DS_OK);
    // Half way from the right to the front.
    EXPECT_NEAR(buffer->leftGain, 0.7f, 1e-5);
    EXPECT_NEAR(buffer->rightGain, 1.0f, 1e-5);
}

TEST_F(DirectSound3DTest, ArgumentErrorsStoreNothing) {
    EXPECT_EQ(buffer3D->SetMode(1, 2), DSERR_INVALIDPARAM);
    DWORD mode = 99;
    ASSERT_EQ(buffer3D->GetMode(&mode), DS_OK);
    EXPECT_EQ(mode, 0u);
    EXPECT_EQ(buffer3D->SetPosition(5, 0, 0, 2), DSERR_INVALIDPARAM);
    EXPECT_FLOAT_EQ(buffer->leftGain, 1.0f);

    DS3DBUFFER parameters{};
    parameters.dwSize = 60;
    EXPECT_EQ(buffer3D->GetAllParameters(&parameters), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer3D->SetAllParameters(&parameters, DS3D_IMMEDIATE), DSERR_INVALIDPARAM);
    parameters.dwSize = sizeof(DS3DBUFFER);
    ASSERT_EQ(buffer3D->GetAllParameters(&parameters), DS_OK);
    EXPECT_FLOAT_EQ(parameters.flMinDistance, 1.0f);
    EXPECT_FLOAT_EQ(parameters.flMaxDistance, 1.0e9f);
    EXPECT_EQ(buffer3D->GetPosition(nullptr), DSERR_INVALIDPARAM);

    DS3DLISTENER listenerParameters{};
    listenerParameters.dwSize = 60;
    EXPECT_EQ(listener->GetAllParameters(&listenerParameters), DSERR_INVALIDPARAM);
    listenerParameters.dwSize = sizeof(DS3DLISTENER);
    ASSERT_EQ(listener->GetAllParameters(&listenerParameters), DS_OK);
    EXPECT_FLOAT_EQ(listenerParameters.flDistanceFactor, 1.0f);
    EXPECT_EQ(listener->SetRolloffFactor(2, 5), DSERR_INVALIDPARAM);
}

TEST_F(DirectSound3DTest, ThreeDBufferOutlivingItsSoundBufferIsHarmless) {
    // The sound buffer goes first; the 3-D buffer its caller holds stays
    // usable and no longer reaches it.
    buffers.back()->Release();
    buffers.pop_back();
    EXPECT_EQ(buffer3D->SetPosition(5, 0, 0, DS3D_IMMEDIATE), DS_OK);
    D3DVECTOR position{};
    ASSERT_EQ(buffer3D->GetPosition(&position), DS_OK);
    EXPECT_FLOAT_EQ(position.x, 5.0f);
}
