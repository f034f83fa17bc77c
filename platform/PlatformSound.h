#pragma once

// Sampled-sound channels: each channel plays chunks of sample memory in
// place, from its own queue of commands, and calls its owner back when the
// queue reaches a callback command. A mixer adds the playing channels into
// one stereo stream of signed 16-bit frames, which goes to an SDL audio
// device or, in tests, to a manual sink that the caller pulls frame by frame.
//
// The mixer runs on the audio thread and holds the mixer lock while it mixes
// and while it runs callbacks; every call here takes the same lock, so a
// command never meets a half-mixed channel. The lock is recursive, and a
// callback may send commands to any channel. Owners that share state with
// their callbacks take it too (SoundMixerLock).

#include <cstdint>

namespace nPlatform {

// Sample formats of a chunk.
constexpr uint32_t kSoundFormatNone = 0x4E4F4E45; // 'NONE': 8-bit unsigned or 16-bit native
constexpr uint32_t kSoundFormatTwos = 0x74776F73; // 'twos': 16-bit big-endian signed

// What a chunk of samples is. Laid out as the compressed sound header the
// emulation builds; the mixer reads the sample pointer, channel count,
// sample rate, frame count, format and sample size.
struct SoundHeader {
    const uint8_t* samplePtr = nullptr;
    uint32_t numChannels = 0;
    // Frames a second, 16.16 fixed point.
    uint32_t sampleRate = 0;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
    uint8_t encode = 0;
    uint8_t baseFrequency = 0;
    uint32_t numFrames = 0;
    // The sample rate as an 80-bit extended float, big-endian.
    uint8_t extendedSampleRate[10] = {};
    const void* markerChunk = nullptr;
    uint32_t format = 0;
    uint32_t futureUse2 = 0;
    const void* stateVars = nullptr;
    const void* leftOverSamples = nullptr;
    int16_t compressionID = 0;
    uint16_t packetSize = 0;
    uint16_t synthID = 0;
    uint16_t sampleSize = 0;
};

// Channel commands, numbered as the channel protocol numbered them.
constexpr uint16_t kSoundQuietCmd = 3;      // stop the chunk now playing
constexpr uint16_t kSoundFlushCmd = 4;      // drop the queued commands
constexpr uint16_t kSoundCallBackCmd = 13;  // call the channel's callback
constexpr uint16_t kSoundVolumeCmd = 46;    // param2: right << 16 | left, 0-256 each
constexpr uint16_t kSoundBufferCmd = 81;    // param2: a SoundHeader*, read in place
constexpr uint16_t kSoundRateMultiplierCmd = 86; // param2: 16.16 multiplier

struct SoundCommand {
    uint16_t cmd = 0;
    int16_t param1 = 0;
    // Pointer-sized: a buffer command carries the header's address.
    intptr_t param2 = 0;
};

struct SoundChannel;

// Runs on the audio thread, under the mixer lock, when a channel's queue
// reaches a callback command.
typedef void (*SoundCallBackProc)(SoundChannel* channel, const SoundCommand& command);

// Makes a channel; null when the sound output cannot be opened. Channels
// start with rate 1.0 and full volume on both sides. The first channel may
// open the SDL device: never call this while holding the mixer lock, which
// the device's thread takes while SDL holds its own lock.
SoundChannel* NewSoundChannel(SoundCallBackProc callBack);
// Disposes of a channel; nothing of it runs afterwards.
void DisposeSoundChannel(SoundChannel* channel);

// Carries out a command at once: a buffer command starts its chunk in place
// of the one playing; quiet stops the chunk playing; flush drops the queue;
// volume and rate take effect. A callback command runs the callback now.
void SoundDoImmediate(SoundChannel* channel, const SoundCommand& command);
// Appends a command to the channel's queue; it runs once the commands before
// it are done (a buffer command is done when its last frame has played).
// The queue has no limit, so this never waits.
void SoundDoCommand(SoundChannel* channel, const SoundCommand& command);
// True while the channel plays a chunk or has commands queued.
bool SoundChannelBusy(SoundChannel* channel);

// Holds the mixer lock for its lifetime.
class SoundMixerLock {
public:
    SoundMixerLock();
    ~SoundMixerLock();
    SoundMixerLock(const SoundMixerLock&) = delete;
    SoundMixerLock& operator=(const SoundMixerLock&) = delete;
};

// ---- Output -------------------------------------------------------------------------

// The mixer's output: the SDL audio device (opened by the first channel) or a
// manual sink. A manual sink mixes only when pulled; no device is opened.
// Switching closes the device when one is open.
void UseManualSoundSink(uint32_t framesPerSecond);
void UseSoundDevice();
// Mixes frameCount stereo frames into out (2 × frameCount samples) from the
// channels. Any output may be pulled; the device's callback pulls this way.
void PullSoundFrames(int16_t* out, uint32_t frameCount);
// Frames a second of the current output (0 while the device is not open).
uint32_t SoundOutputRate();

} // namespace nPlatform
