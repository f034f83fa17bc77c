#include "platform/PlatformSound.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace nPlatform;

namespace {

struct ChunkCounter {
    std::atomic<int> calls{0};
};

ChunkCounter gSoundTestCounter;

void CountingCallBack(SoundChannel*, const SoundCommand&) { ++gSoundTestCounter.calls; }

SoundHeader MakeHeader(const uint8_t* samples, uint32_t frames, uint32_t channels, uint16_t bits,
                       uint32_t format, uint32_t rate) {
    SoundHeader header;
    header.samplePtr = samples;
    header.numFrames = frames;
    header.numChannels = channels;
    header.sampleSize = bits;
    header.format = format;
    header.sampleRate = rate << 16;
    return header;
}

SoundCommand Command(uint16_t cmd, intptr_t param2 = 0) {
    SoundCommand command;
    command.cmd = cmd;
    command.param2 = param2;
    return command;
}

std::vector<int16_t> Pull(uint32_t frames) {
    std::vector<int16_t> out(frames * 2);
    PullSoundFrames(out.data(), frames);
    return out;
}

class PlatformSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseManualSoundSink(1000);
        gSoundTestCounter.calls = 0;
        channel = NewSoundChannel(CountingCallBack);
        ASSERT_NE(channel, nullptr);
    }
    void TearDown() override {
        DisposeSoundChannel(channel);
        UseSoundDevice();
    }
    SoundChannel* channel = nullptr;
};

} // namespace

TEST_F(PlatformSoundTest, SampleFormatsAreConvertedWhileMixing) {
    // One stereo frame of each kind, holding +0x1234 left and -0x1234 right.
    const uint8_t little[] = {0x34, 0x12, 0xCC, 0xED};
    const uint8_t big[] = {0x12, 0x34, 0xED, 0xCC};
    const uint8_t eightBit[] = {128 + 0x12, 128 - 0x12};
    const uint8_t mono[] = {0x34, 0x12};
    struct {
        const uint8_t* samples;
        uint32_t channels;
        uint16_t bits;
        uint32_t format;
        int16_t left;
        int16_t right;
    } const cases[] = {
        {little, 2, 16, kSoundFormatNone, 0x1234, -0x1234},
        {big, 2, 16, kSoundFormatTwos, 0x1234, -0x1234},
        {eightBit, 2, 8, kSoundFormatNone, 0x1200, -0x1200},
        {mono, 1, 16, kSoundFormatNone, 0x1234, 0x1234},
    };
    for (const auto& entry : cases) {
        const SoundHeader header = MakeHeader(entry.samples, 1, entry.channels, entry.bits, entry.format, 1000);
        SoundDoImmediate(channel, Command(kSoundBufferCmd, reinterpret_cast<intptr_t>(&header)));
        EXPECT_TRUE(SoundChannelBusy(channel));
        const auto out = Pull(2);
        EXPECT_EQ(out[0], entry.left);
        EXPECT_EQ(out[1], entry.right);
        // The chunk held one frame; the channel is silent afterwards.
        EXPECT_EQ(out[2], 0);
        EXPECT_FALSE(SoundChannelBusy(channel));
    }
}

TEST_F(PlatformSoundTest, LevelsAndRateApply) {
    const uint8_t samples[] = {0x00, 0x40, 0x00, 0x40, 0x00, 0x20, 0x00, 0x20,
                               0x00, 0x10, 0x00, 0x10, 0x00, 0x08, 0x00, 0x08};
    const SoundHeader header = MakeHeader(samples, 4, 2, 16, kSoundFormatNone, 1000);
    // Left at 64/256, right at 128/256; twice the rate skips every other frame.
    SoundDoImmediate(channel, Command(kSoundVolumeCmd, (128 << 16) | 64));
    SoundDoImmediate(channel, Command(kSoundRateMultiplierCmd, 0x20000));
    SoundDoImmediate(channel, Command(kSoundBufferCmd, reinterpret_cast<intptr_t>(&header)));
    const auto out = Pull(3);
    EXPECT_EQ(out[0], 0x1000);
    EXPECT_EQ(out[1], 0x2000);
    EXPECT_EQ(out[2], 0x0400);
    EXPECT_EQ(out[3], 0x0800);
    EXPECT_EQ(out[4], 0);
}

TEST_F(PlatformSoundTest, QueuedChunksFollowAndCallBacksRunAtTheirTurn) {
    std::vector<uint8_t> samples(8, 0x01);
    const SoundHeader first = MakeHeader(samples.data(), 2, 2, 16, kSoundFormatNone, 1000);
    const SoundHeader second = MakeHeader(samples.data(), 1, 2, 16, kSoundFormatNone, 1000);
    SoundDoImmediate(channel, Command(kSoundBufferCmd, reinterpret_cast<intptr_t>(&first)));
    SoundDoCommand(channel, Command(kSoundCallBackCmd));
    SoundDoCommand(channel, Command(kSoundBufferCmd, reinterpret_cast<intptr_t>(&second)));
    SoundDoCommand(channel, Command(kSoundCallBackCmd));

    Pull(1);
    EXPECT_EQ(gSoundTestCounter.calls, 0);
    // The callback runs as soon as the chunk before it has played out.
    Pull(1);
    EXPECT_EQ(gSoundTestCounter.calls, 1);
    EXPECT_TRUE(SoundChannelBusy(channel));
    Pull(1);
    EXPECT_EQ(gSoundTestCounter.calls, 2);
    EXPECT_FALSE(SoundChannelBusy(channel));
}

TEST_F(PlatformSoundTest, FlushAndQuietStopTheChannel) {
    std::vector<uint8_t> samples(40, 0x01);
    const SoundHeader header = MakeHeader(samples.data(), 10, 2, 16, kSoundFormatNone, 1000);
    SoundDoImmediate(channel, Command(kSoundBufferCmd, reinterpret_cast<intptr_t>(&header)));
    SoundDoCommand(channel, Command(kSoundCallBackCmd));
    SoundDoImmediate(channel, Command(kSoundFlushCmd));
    SoundDoImmediate(channel, Command(kSoundQuietCmd));
    EXPECT_FALSE(SoundChannelBusy(channel));
    Pull(20);
    EXPECT_EQ(gSoundTestCounter.calls, 0);
}

TEST(PlatformSoundDevice, TheDeviceCallbackPlaysChunksWithoutAManualPull) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    UseSoundDevice();
    gSoundTestCounter.calls = 0;
    SoundChannel* channel = NewSoundChannel(CountingCallBack);
    ASSERT_NE(channel, nullptr);
    EXPECT_GT(SoundOutputRate(), 0u);
    std::vector<uint8_t> samples(400, 0);
    const SoundHeader header = MakeHeader(samples.data(), 100, 2, 16, kSoundFormatNone, 22050);
    SoundDoImmediate(channel, Command(kSoundBufferCmd, reinterpret_cast<intptr_t>(&header)));
    SoundDoCommand(channel, Command(kSoundCallBackCmd));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (gSoundTestCounter.calls == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    EXPECT_EQ(gSoundTestCounter.calls, 1);
    DisposeSoundChannel(channel);
    UseManualSoundSink(1000);
    UseSoundDevice();
}
