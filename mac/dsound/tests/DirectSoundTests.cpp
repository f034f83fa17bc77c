#include "mac/dsound/tests/DirectSoundTestFixture.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>

namespace {

std::pair<DWORD, DWORD> Positions(IDirectSoundBuffer_Mac* buffer) {
    DWORD play = 0xFFFFFFFF;
    DWORD write = 0xFFFFFFFF;
    buffer->GetCurrentPosition(&play, &write);
    return {play, write};
}

DWORD Status(IDirectSoundBuffer* buffer) {
    DWORD status = 0xFFFFFFFF;
    EXPECT_EQ(buffer->GetStatus(&status), DS_OK);
    return status;
}

constexpr uint32_t kFramesPerChunk = 550; // 2200 bytes of 16-bit stereo

} // namespace

TEST_F(DirectSoundTest, ChunkSizeFollowsTheFormat) {
    struct {
        uint32_t rate;
        uint32_t bits;
        uint32_t channels;
        uint32_t bytes;
    } const cases[] = {
        {22050, 16, 2, 2200},
        {22050, 8, 1, 2200},
        {44100, 16, 2, 4400},
        {11025, 16, 1, 500},
        {100, 8, 1, 0},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(DirectSoundChunkBytes(entry.rate, entry.bits, entry.channels), entry.bytes) << entry.rate;
    }
}

TEST_F(DirectSoundTest, LoopingRingReportsPositionsChunkByChunk) {
    IDirectSoundBuffer_Mac* buffer = CreateRingBuffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(Positions(buffer), std::make_pair(0u, 2200u));
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(Positions(buffer), std::make_pair(0u, 2200u));
    EXPECT_EQ(Status(buffer), static_cast<DWORD>(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));

    const std::pair<DWORD, DWORD> expected[] = {{2200, 4400}, {4400, 6600}, {6600, 0}, {0, 2200}, {2200, 4400}};
    for (const auto& positions : expected) {
        Pull(kFramesPerChunk);
        EXPECT_EQ(Positions(buffer), positions);
    }
    EXPECT_EQ(Status(buffer), static_cast<DWORD>(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
}

TEST_F(DirectSoundTest, NonLoopingBufferStopsAfterTheChunkThatReachesTheEnd) {
    IDirectSoundBuffer_Mac* buffer = CreateRingBuffer();
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    for (int chunk = 0; chunk < 3; ++chunk) {
        Pull(kFramesPerChunk);
        EXPECT_EQ(Status(buffer), static_cast<DWORD>(DSBSTATUS_PLAYING));
    }
    Pull(kFramesPerChunk);
    EXPECT_EQ(Status(buffer), 0u);
    EXPECT_EQ(Positions(buffer), std::make_pair(6600u, 0u));
}

TEST_F(DirectSoundTest, StopKeepsThePositionsAndPlayResumes) {
    IDirectSoundBuffer_Mac* buffer = CreateRingBuffer();
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    Pull(kFramesPerChunk);
    ASSERT_EQ(buffer->Stop(), DS_OK);
    EXPECT_EQ(Status(buffer), 0u);
    Pull(kFramesPerChunk * 2);
    EXPECT_EQ(Positions(buffer), std::make_pair(2200u, 4400u));
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    Pull(kFramesPerChunk);
    EXPECT_EQ(Positions(buffer), std::make_pair(4400u, 6600u));
}

TEST_F(DirectSoundTest, VolumeGivesTheChannelLevel) {
    struct {
        int32_t volume;
        uint32_t level;
    } const cases[] = {{0, 256}, {300, 256}, {-99, 256}, {-600, 128}, {-10000, 0}};
    for (const auto& entry : cases) {
        EXPECT_EQ(DirectSoundVolumeLevel(entry.volume), entry.level) << entry.volume;
    }

    IDirectSoundBuffer_Mac* buffer = CreateRingBuffer();
    FillSamples(buffer, 0x4000);
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    ASSERT_EQ(buffer->SetVolume(-600), DS_OK);
    auto out = Pull(1);
    EXPECT_EQ(out[0], 0x2000);
    EXPECT_EQ(out[1], 0x2000);

    // Pan fully left silences the right side and keeps the left whole.
    ASSERT_EQ(buffer->SetPan(DSBPAN_LEFT), DS_OK);
    EXPECT_FLOAT_EQ(buffer->leftGain, 1.0f);
    EXPECT_FLOAT_EQ(buffer->rightGain, 0.0f);
    out = Pull(1);
    EXPECT_EQ(out[0], 0x2000);
    EXPECT_EQ(out[1], 0);

    ASSERT_EQ(buffer->SetVolume(DSBVOLUME_MIN), DS_OK);
    out = Pull(1);
    EXPECT_EQ(out[0], 0);
}

TEST_F(DirectSoundTest, TopBitOfTheTagPlaysBigEndianSamples) {
    WAVEFORMATEX format = Format(22050, 16, 2, 0x8001);
    IDirectSoundBuffer_Mac* buffer = nullptr;
    ASSERT_EQ(Create(8800, &format, 0, &buffer), DS_OK);
    EXPECT_EQ(buffer->header.format, nPlatform::kSoundFormatTwos);
    EXPECT_EQ(buffer->header.compressionID, -1);
    buffer->data[0] = 0x12;
    buffer->data[1] = 0x34;
    buffer->Play(0, 0, 0);
    EXPECT_EQ(Pull(1)[0], 0x1234);
}

TEST_F(DirectSoundTest, UnplayableDescriptionsAreRefusedAndTheSlotStaysFree) {
    WAVEFORMATEX pcm = Format(22050, 16, 2);
    WAVEFORMATEX compressed = Format(22050, 16, 2, 2);
    WAVEFORMATEX oddBits = Format(22050, 12, 2);
    WAVEFORMATEX noChannels = Format(22050, 16, 0);
    struct {
        DWORD bytes;
        WAVEFORMATEX* format;
    } const cases[] = {
        {0, &pcm},
        {8800, nullptr},
        {8800, &compressed},
        {8800, &oddBits},
        {8800, &noChannels},
    };
    for (const auto& entry : cases) {
        IDirectSoundBuffer_Mac* buffer = reinterpret_cast<IDirectSoundBuffer_Mac*>(1);
        EXPECT_EQ(Create(entry.bytes, entry.format, 0, &buffer), DSERR_INVALIDPARAM);
        EXPECT_EQ(buffer, nullptr);
        EXPECT_EQ(TheDirectSoundModule().table[0], nullptr);
    }
    IDirectSoundBuffer_Mac* buffer = nullptr;
    ASSERT_EQ(Create(8800, &pcm, 0, &buffer), DS_OK);
    EXPECT_EQ(buffer->slot, 0u);
}

TEST_F(DirectSoundTest, TheTableHoldsTwoHundredFiftySixBuffers) {
    WAVEFORMATEX format = Format(22050, 16, 2);
    IDirectSoundBuffer_Mac* buffer = nullptr;
    for (uint32_t index = 0; index < kDirectSoundSlotCount; ++index) {
        ASSERT_EQ(Create(64, &format, 0, &buffer), DS_OK) << index;
    }
    EXPECT_EQ(Create(64, &format, 0, &buffer), DSERR_OUTOFMEMORY);
    EXPECT_EQ(buffer, nullptr);
    // Releasing one frees its slot for the next.
    buffers.back()->Release();
    buffers.pop_back();
    ASSERT_EQ(Create(64, &format, 0, &buffer), DS_OK);
    EXPECT_EQ(buffer->slot, kDirectSoundSlotCount - 1);
}

TEST_F(DirectSoundTest, PrimaryBufferIsLostAndIgnoresPlay) {
    IDirectSoundBuffer_Mac* primary = nullptr;
    ASSERT_EQ(Create(0, nullptr, DSBCAPS_PRIMARYBUFFER, &primary), DS_OK);
    EXPECT_EQ(primary->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(primary->channel, nullptr);
    EXPECT_EQ(Status(primary), static_cast<DWORD>(DSBSTATUS_BUFFERLOST));
    WAVEFORMATEX format = Format(44100, 16, 2);
    EXPECT_EQ(primary->SetFormat(&format), DS_OK);
    WAVEFORMATEX readBack{};
    EXPECT_EQ(primary->GetFormat(&readBack, kWaveFormatExSize, nullptr), DS_OK);
    EXPECT_EQ(readBack.nSamplesPerSec, 44100u);
    EXPECT_EQ(primary->GetFormat(&readBack, 20, nullptr), DSERR_INVALIDPARAM);
    format.wFormatTag = 2;
    EXPECT_EQ(primary->SetFormat(&format), DSERR_INVALIDPARAM);
}

TEST_F(DirectSoundTest, LockAnswersOneOrTwoParts) {
    IDirectSoundBuffer_Mac* buffer = CreateRingBuffer();
    uint8_t* const data = buffer->data;
    struct {
        DWORD offset;
        DWORD bytes;
        DWORD flags;
        HRESULT result;
        uint8_t* ptr1;
        DWORD bytes1;
        uint8_t* ptr2;
        DWORD bytes2;
    } const cases[] = {
        {100, 200, 0, DS_OK, data + 100, 200, nullptr, 0},
        {8000, 2000, 0, DS_OK, data + 8000, 800, data, 1200},
        // The whole buffer, after the same checks of offset and size.
        {100, 200, DSBLOCK_ENTIREBUFFER, DS_OK, data, 8800, nullptr, 0},
        {8800, 1, DSBLOCK_ENTIREBUFFER, DSERR_INVALIDPARAM, nullptr, 0, nullptr, 0},
        // The write cursor replaces the offset.
        {0, 100, DSBLOCK_FROMWRITECURSOR, DS_OK, data + 2200, 100, nullptr, 0},
        {8800, 10, 0, DSERR_INVALIDPARAM, nullptr, 0, nullptr, 0},
        {0, 8801, 0, DSERR_INVALIDPARAM, nullptr, 0, nullptr, 0},
    };
    for (const auto& entry : cases) {
        void* ptr1 = nullptr;
        void* ptr2 = reinterpret_cast<void*>(1);
        DWORD bytes1 = 0;
        DWORD bytes2 = 99;
        EXPECT_EQ(buffer->Lock(entry.offset, entry.bytes, &ptr1, &bytes1, &ptr2, &bytes2, entry.flags), entry.result);
        if (entry.result == DS_OK) {
            EXPECT_EQ(ptr1, entry.ptr1);
            EXPECT_EQ(bytes1, entry.bytes1);
            EXPECT_EQ(ptr2, entry.ptr2);
            EXPECT_EQ(bytes2, entry.bytes2);
        }
    }
    void* ptr1 = nullptr;
    EXPECT_EQ(buffer->Lock(0, 10, &ptr1, nullptr, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
}

TEST_F(DirectSoundTest, DuplicatesCopyStaticBuffersOnly) {
    WAVEFORMATEX format = Format(22050, 16, 2);
    IDirectSoundBuffer_Mac* streaming = nullptr;
    IDirectSoundBuffer_Mac* fixed = nullptr;
    ASSERT_EQ(Create(8800, &format, 0, &streaming), DS_OK);
    ASSERT_EQ(Create(8800, &format, DSBCAPS_STATIC, &fixed), DS_OK);
    IDirectSoundBuffer* copy = nullptr;
    EXPECT_EQ(device->DuplicateSoundBuffer(streaming, &copy), DSERR_INVALIDPARAM);
    EXPECT_EQ(device->DuplicateSoundBuffer(nullptr, &copy), DSERR_INVALIDPARAM);

    FillSamples(fixed, 0x0101);
    fixed->SetVolume(-600);
    ASSERT_EQ(device->DuplicateSoundBuffer(fixed, &copy), DS_OK);
    buffers.push_back(copy);
    auto* duplicate = static_cast<IDirectSoundBuffer_Mac*>(copy);
    EXPECT_NE(duplicate->data, fixed->data);
    EXPECT_EQ(duplicate->data[8799], 0x01);
    EXPECT_EQ(duplicate->volume, -600);
    EXPECT_EQ(duplicate->device, fixed->device);
    EXPECT_EQ(Status(duplicate), 0u);
}

TEST_F(DirectSoundTest, FrequencyZeroRestoresTheFormatRate) {
    IDirectSoundBuffer_Mac* buffer = CreateRingBuffer();
    DWORD frequency = 0;
    ASSERT_EQ(buffer->SetFrequency(44100), DS_OK);
    buffer->GetFrequency(&frequency);
    EXPECT_EQ(frequency, 44100u);
    EXPECT_EQ(buffer->pendingChunkSize, 4400u);
    ASSERT_EQ(buffer->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
    buffer->GetFrequency(&frequency);
    EXPECT_EQ(frequency, 22050u);
}

TEST_F(DirectSoundTest, PositionsStayInsideTheMemory) {
    // A buffer smaller than a chunk, and a position near the end, play only
    // the bytes the buffer has.
    WAVEFORMATEX format = Format(22050, 16, 2);
    IDirectSoundBuffer_Mac* small = nullptr;
    ASSERT_EQ(Create(400, &format, 0, &small), DS_OK);
    EXPECT_EQ(Positions(small), std::make_pair(0u, 0u));
    small->Play(0, 0, DSBPLAY_LOOPING);
    EXPECT_EQ(small->header.numFrames, 100u);
    Pull(250);

    IDirectSoundBuffer_Mac* ring = CreateRingBuffer();
    EXPECT_EQ(ring->SetCurrentPosition(8800), DSERR_INVALIDPARAM);
    ASSERT_EQ(ring->SetCurrentPosition(8000), DS_OK);
    EXPECT_EQ(Positions(ring), std::make_pair(8000u, 0u));
    ring->Play(0, 0, 0);
    EXPECT_EQ(ring->header.numFrames, 200u);
    Pull(200);
    EXPECT_EQ(Status(ring), 0u);
}

TEST_F(DirectSoundTest, ANewDeviceReleasesTheFirstWhileItsBuffersPlayOn) {
    IDirectSoundBuffer_Mac* buffer = CreateRingBuffer();
    FillSamples(buffer, 0x1000);
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    auto* first = static_cast<IDirectSound_Mac*>(device);
    first->AddRef();
    EXPECT_EQ(first->RefCount(), 3); // creator, buffer, this test

    IDirectSound* second = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &second, nullptr), DS_OK);
    EXPECT_EQ(first->RefCount(), 2);
    EXPECT_EQ(TheDirectSoundModule().currentDevice, second);
    EXPECT_EQ(TheDirectSoundModule().table[0], nullptr);

    // The old buffer's memory outlives the pool that let it go.
    Pull(kFramesPerChunk * 5);
    EXPECT_EQ(Pull(1)[0], 0x1000);
    first->Release();
    device = second;
}

TEST(DirectSoundDevicePath, PositionsAdvanceOnTheAudioThread) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    nPlatform::UseSoundDevice();
    IDirectSound* device = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = 22050;
    format.wBitsPerSample = 16;
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwBufferBytes = 8800;
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* buffer = nullptr;
    ASSERT_EQ(device->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);

    // The game's thread reads and locks while the audio thread moves on.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    DWORD play = 0;
    DWORD write = 0;
    int changes = 0;
    DWORD lastPlay = 0;
    while (changes < 3 && std::chrono::steady_clock::now() < deadline) {
        buffer->GetCurrentPosition(&play, &write);
        EXPECT_LT(play, 8800u);
        EXPECT_LT(write, 8800u);
        if (play != lastPlay) {
            ++changes;
            lastPlay = play;
        }
        DWORD status = 0;
        buffer->GetStatus(&status);
        std::this_thread::yield();
    }
    EXPECT_EQ(changes, 3);
    buffer->SetVolume(-600);
    buffer->Stop();
    buffer->Release();
    device->Release();
}
