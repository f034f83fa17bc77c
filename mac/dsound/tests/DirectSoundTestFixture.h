#pragma once

// A device whose buffers play on a manual sink at 22050 frames a second, so
// that a test pulls exactly the frames of one chunk at a time.

#include "mac/dsound/DirectSound_Mac.h"
#include "platform/PlatformSound.h"

#include <gtest/gtest.h>

#include <vector>

class DirectSoundTest : public ::testing::Test {
protected:
    static constexpr uint32_t kSinkRate = 22050;

    void SetUp() override {
        nPlatform::UseManualSoundSink(kSinkRate);
        ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
        ASSERT_NE(device, nullptr);
    }

    void TearDown() override {
        for (IDirectSoundBuffer* buffer : buffers) {
            buffer->Release();
        }
        buffers.clear();
        if (device != nullptr) {
            device->Release();
        }
        nPlatform::UseSoundDevice();
    }

    static WAVEFORMATEX Format(uint32_t rate, uint16_t bits, uint16_t channels, uint16_t tag = WAVE_FORMAT_PCM) {
        WAVEFORMATEX format{};
        format.wFormatTag = tag;
        format.nChannels = channels;
        format.nSamplesPerSec = rate;
        format.wBitsPerSample = bits;
        format.nBlockAlign = static_cast<WORD>(bits / 8 * channels);
        format.nAvgBytesPerSec = rate * format.nBlockAlign;
        return format;
    }

    HRESULT Create(DWORD bytes, WAVEFORMATEX* format, DWORD flags, IDirectSoundBuffer_Mac** out) {
        DSBUFFERDESC desc{};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = flags;
        desc.dwBufferBytes = bytes;
        desc.lpwfxFormat = format;
        IDirectSoundBuffer* buffer = nullptr;
        const HRESULT result = device->CreateSoundBuffer(&desc, &buffer, nullptr);
        if (buffer != nullptr) {
            buffers.push_back(buffer);
        }
        *out = static_cast<IDirectSoundBuffer_Mac*>(buffer);
        return result;
    }

    // 22050 Hz 16-bit stereo, 8800 bytes: four chunks of 2200 bytes.
    IDirectSoundBuffer_Mac* CreateRingBuffer(DWORD flags = 0) {
        WAVEFORMATEX format = Format(22050, 16, 2);
        IDirectSoundBuffer_Mac* buffer = nullptr;
        EXPECT_EQ(Create(8800, &format, flags, &buffer), DS_OK);
        return buffer;
    }

    static std::vector<int16_t> Pull(uint32_t frames) {
        std::vector<int16_t> out(frames * 2);
        nPlatform::PullSoundFrames(out.data(), frames);
        return out;
    }

    static void FillSamples(IDirectSoundBuffer_Mac* buffer, int16_t value) {
        void* memory = nullptr;
        DWORD bytes = 0;
        ASSERT_EQ(buffer->Lock(0, 0, &memory, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
        auto* samples = static_cast<int16_t*>(memory);
        for (DWORD index = 0; index < bytes / 2; ++index) {
            samples[index] = value;
        }
    }

    IDirectSound* device = nullptr;
    std::vector<IDirectSoundBuffer*> buffers;
};
