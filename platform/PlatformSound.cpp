#include "platform/PlatformSound.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

namespace nPlatform {

// The chunk a channel plays, taken from its buffer command's header when the
// command starts (the owner may rewrite the header for its next chunk
// meanwhile); the samples themselves are read in place.
struct SoundChunkPlaying {
    const uint8_t* samples = nullptr;
    uint32_t frames = 0;
    uint32_t channels = 0;
    uint32_t rate = 0; // 16.16
    uint32_t format = 0;
    uint16_t bits = 0;
};

struct SoundChannel {
    SoundCallBackProc callBack = nullptr;
    std::deque<SoundCommand> queue;
    bool playing = false;
    SoundChunkPlaying chunk;
    // Position in the chunk, in frames, 16.16 fixed point.
    uint64_t position = 0;
    uint32_t rateMultiplier = 0x10000;
    uint32_t leftLevel = 256;
    uint32_t rightLevel = 256;
};

namespace {

constexpr uint32_t kSoundDeviceRate = 44100;

// The mixer lock. The device callback takes it while it mixes; nothing holds
// it while calling into SDL, so SDL's own device lock (held around the
// callback) is never taken after it.
std::recursive_mutex& SoundMixerMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

// Guarded by the mixer lock.
std::vector<SoundChannel*>& SoundChannelList() {
    static std::vector<SoundChannel*> channels;
    return channels;
}

// The output. Changed only by the game's thread, under the output lock.
std::mutex gSoundOutputMutex;
bool gSoundManualSink = false;
SDL_AudioDeviceID gSoundDevice = 0;
std::atomic<uint32_t> gSoundOutputRate{0};

void SoundDeviceCallback(void* /*userData*/, Uint8* stream, int length) {
    PullSoundFrames(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(length) / 4);
}

// Caller holds the output lock.
void CloseSoundDeviceLocked() {
    if (gSoundDevice != 0) {
        SDL_CloseAudioDevice(gSoundDevice);
        gSoundDevice = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    gSoundOutputRate = 0;
}

bool EnsureSoundOutput() {
    std::lock_guard<std::mutex> guard(gSoundOutputMutex);
    if (gSoundManualSink || gSoundDevice != 0) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(kSoundDeviceRate);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = SoundDeviceCallback;
    SDL_AudioSpec obtained{};
    // The mixer makes exactly this format; only the rate may differ.
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    gSoundDevice = device;
    gSoundOutputRate = static_cast<uint32_t>(obtained.freq);
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void StartSoundChunk(SoundChannel* channel, const SoundHeader* header, uint64_t startPosition) {
    channel->chunk = SoundChunkPlaying{};
    channel->playing = false;
    if (header == nullptr || header->samplePtr == nullptr || header->numChannels == 0 ||
        (header->sampleSize != 8 && header->sampleSize != 16)) {
        return;
    }
    channel->chunk.samples = header->samplePtr;
    channel->chunk.frames = header->numFrames;
    channel->chunk.channels = header->numChannels;
    channel->chunk.rate = header->sampleRate;
    channel->chunk.format = header->format;
    channel->chunk.bits = header->sampleSize;
    channel->position = startPosition;
    channel->playing = header->numFrames > 0;
}

// Runs one command on a channel; the caller holds the mixer lock.
void RunSoundCommand(SoundChannel* channel, const SoundCommand& command, uint64_t startPosition) {
    switch (command.cmd) {
    case kSoundQuietCmd:
        channel->playing = false;
        break;
    case kSoundFlushCmd:
        channel->queue.clear();
        break;
    case kSoundCallBackCmd:
        if (channel->callBack != nullptr) {
            channel->callBack(channel, command);
        }
        break;
    case kSoundVolumeCmd: {
        const uint32_t packed = static_cast<uint32_t>(command.param2);
        channel->leftLevel = std::min<uint32_t>(packed & 0xFFFF, 256);
        channel->rightLevel = std::min<uint32_t>(packed >> 16, 256);
        break;
    }
    case kSoundBufferCmd:
        StartSoundChunk(channel, reinterpret_cast<const SoundHeader*>(command.param2), startPosition);
        break;
    case kSoundRateMultiplierCmd:
        channel->rateMultiplier = static_cast<uint32_t>(command.param2);
        break;
    default:
        break;
    }
}

// Works through the queue of an idle channel until a chunk plays or the
// queue is empty. The fraction of a frame by which the last chunk overran
// goes to the next chunk, so chunks follow each other without a gap.
void AdvanceSoundQueue(SoundChannel* channel, uint64_t carry) {
    while (!channel->playing && !channel->queue.empty()) {
        const SoundCommand command = channel->queue.front();
        channel->queue.pop_front();
        RunSoundCommand(channel, command, carry);
        if (command.cmd == kSoundBufferCmd) {
            carry = 0;
        }
    }
}

int32_t ReadSoundSample(const SoundChunkPlaying& chunk, uint32_t frame, uint32_t side) {
    const uint32_t channelIndex = chunk.channels == 1 ? 0 : side;
    if (chunk.bits == 8) {
        // 8-bit samples are unsigned around 128.
        const uint8_t value = chunk.samples[frame * chunk.channels + channelIndex];
        return (static_cast<int32_t>(value) - 128) * 256;
    }
    const uint8_t* bytes = chunk.samples + (static_cast<size_t>(frame) * chunk.channels + channelIndex) * 2;
    const uint16_t word = chunk.format == kSoundFormatTwos
                              ? static_cast<uint16_t>(bytes[0] << 8 | bytes[1])
                              : static_cast<uint16_t>(bytes[1] << 8 | bytes[0]);
    return static_cast<int16_t>(word);
}

// Frames of the chunk a frame of output moves on, 16.16 fixed point.
uint64_t SoundChunkStep(const SoundChannel& channel, uint32_t outputRate) {
    const uint64_t rate = static_cast<uint64_t>(channel.chunk.rate) * channel.rateMultiplier;
    return rate / (static_cast<uint64_t>(outputRate) * 65536);
}

} // namespace

SoundChannel* NewSoundChannel(SoundCallBackProc callBack) {
    if (!EnsureSoundOutput()) {
        return nullptr;
    }
    auto* channel = new SoundChannel;
    channel->callBack = callBack;
    std::lock_guard<std::recursive_mutex> guard(SoundMixerMutex());
    SoundChannelList().push_back(channel);
    return channel;
}

void DisposeSoundChannel(SoundChannel* channel) {
    if (channel == nullptr) {
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(SoundMixerMutex());
    auto& channels = SoundChannelList();
    channels.erase(std::remove(channels.begin(), channels.end(), channel), channels.end());
    delete channel;
}

void SoundDoImmediate(SoundChannel* channel, const SoundCommand& command) {
    if (channel == nullptr) {
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(SoundMixerMutex());
    RunSoundCommand(channel, command, 0);
}

void SoundDoCommand(SoundChannel* channel, const SoundCommand& command) {
    if (channel == nullptr) {
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(SoundMixerMutex());
    channel->queue.push_back(command);
}

bool SoundChannelBusy(SoundChannel* channel) {
    if (channel == nullptr) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> guard(SoundMixerMutex());
    return channel->playing || !channel->queue.empty();
}

SoundMixerLock::SoundMixerLock() { SoundMixerMutex().lock(); }

SoundMixerLock::~SoundMixerLock() { SoundMixerMutex().unlock(); }

void UseManualSoundSink(uint32_t framesPerSecond) {
    std::lock_guard<std::mutex> guard(gSoundOutputMutex);
    CloseSoundDeviceLocked();
    gSoundManualSink = true;
    gSoundOutputRate = framesPerSecond;
}

void UseSoundDevice() {
    std::lock_guard<std::mutex> guard(gSoundOutputMutex);
    gSoundManualSink = false;
    CloseSoundDeviceLocked();
}

uint32_t SoundOutputRate() { return gSoundOutputRate; }

void PullSoundFrames(int16_t* out, uint32_t frameCount) {
    std::lock_guard<std::recursive_mutex> guard(SoundMixerMutex());
    const uint32_t outputRate = gSoundOutputRate;
    auto& channels = SoundChannelList();
    for (uint32_t frame = 0; frame < frameCount; ++frame) {
        int32_t left = 0;
        int32_t right = 0;
        // By index: a callback may make channels.
        for (size_t index = 0; index < channels.size() && outputRate != 0; ++index) {
            SoundChannel* channel = channels[index];
            AdvanceSoundQueue(channel, 0);
            if (!channel->playing) {
                continue;
            }
            const uint32_t chunkFrame = static_cast<uint32_t>(channel->position >> 16);
            left += ReadSoundSample(channel->chunk, chunkFrame, 0) * static_cast<int32_t>(channel->leftLevel) / 256;
            right += ReadSoundSample(channel->chunk, chunkFrame, 1) * static_cast<int32_t>(channel->rightLevel) / 256;
            channel->position += SoundChunkStep(*channel, outputRate);
            const uint64_t chunkEnd = static_cast<uint64_t>(channel->chunk.frames) << 16;
            if (channel->position >= chunkEnd) {
                channel->playing = false;
                // Only the fraction of a frame carries over.
                AdvanceSoundQueue(channel, (channel->position - chunkEnd) & 0xFFFF);
            }
        }
        out[frame * 2] = static_cast<int16_t>(std::clamp(left, -32768, 32767));
        out[frame * 2 + 1] = static_cast<int16_t>(std::clamp(right, -32768, 32767));
    }
}

} // namespace nPlatform
