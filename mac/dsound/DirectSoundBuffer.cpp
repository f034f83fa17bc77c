#include "mac/dsound/DirectSound_Mac.h"

#include <cmath>
#include <cstring>

namespace {

// The kinds of buffer.
constexpr uint32_t kPrimaryBufferKind = 1;
constexpr uint32_t kStaticBufferKind = 2;
constexpr uint32_t kStreamingBufferKind = 3;

// The format tag's top bit marks big-endian 16-bit samples.
constexpr WORD kBigEndianTagBit = 0x8000;

void SendSoundCommand(nPlatform::SoundChannel* channel, uint16_t cmd, intptr_t param2, bool immediately) {
    nPlatform::SoundCommand command;
    command.cmd = cmd;
    command.param2 = param2;
    if (immediately) {
        nPlatform::SoundDoImmediate(channel, command);
    } else {
        nPlatform::SoundDoCommand(channel, command);
    }
}

// The sample rate as an 80-bit extended float, big-endian: sign and 15-bit
// exponent, then a 64-bit mantissa with its integer bit explicit.
void WriteExtendedRate(uint32_t rate, uint8_t out[10]) {
    std::memset(out, 0, 10);
    if (rate == 0) {
        return;
    }
    int shift = 0;
    uint64_t mantissa = rate;
    while ((mantissa & 0x8000000000000000ull) == 0) {
        mantissa <<= 1;
        ++shift;
    }
    const uint32_t exponent = 16383 + 63 - static_cast<uint32_t>(shift);
    out[0] = static_cast<uint8_t>(exponent >> 8);
    out[1] = static_cast<uint8_t>(exponent);
    for (int index = 0; index < 8; ++index) {
        out[2 + index] = static_cast<uint8_t>(mantissa >> (56 - 8 * index));
    }
}

// Playable PCM: a format the chunk arithmetic can divide by and whose chunk
// is at least one frame.
bool IsPlayableWaveFormat(const WAVEFORMATEX& format) {
    if ((format.wFormatTag & ~kBigEndianTagBit) != WAVE_FORMAT_PCM) {
        return false;
    }
    if ((format.wBitsPerSample != 8 && format.wBitsPerSample != 16) || format.nChannels == 0) {
        return false;
    }
    return DirectSoundChunkBytes(format.nSamplesPerSec, format.wBitsPerSample, format.nChannels) != 0;
}

void CopyWaveFormat(const WAVEFORMATEX& from, WAVEFORMATEX* to) {
    to->wFormatTag = from.wFormatTag;
    to->nChannels = from.nChannels;
    to->nSamplesPerSec = from.nSamplesPerSec;
    to->nAvgBytesPerSec = from.nAvgBytesPerSec;
    to->nBlockAlign = from.nBlockAlign;
    to->wBitsPerSample = from.wBitsPerSample;
    to->cbSize = from.cbSize;
}

} // namespace

uint32_t DirectSoundChunkBytes(uint32_t rate, uint32_t bitsPerSample, uint32_t channels) {
    const uint32_t bytesPerSample = bitsPerSample / 8;
    if (bytesPerSample == 0) {
        return 0;
    }
    const uint64_t perChannel = rate / bytesPerSample;
    return static_cast<uint32_t>(perChannel * channels / 1000 * 100);
}

uint32_t DirectSoundVolumeLevel(int32_t volume) {
    if (volume == DSBVOLUME_MIN) {
        return 0;
    }
    if (volume > 0) {
        return 256;
    }
    const int32_t steps = -(volume / 100);
    float gain = 1.0f;
    for (int32_t step = 0; step < steps && gain > 0.0f; ++step) {
        gain = static_cast<float>(static_cast<double>(gain) * 0.8912509383736036);
    }
    return static_cast<uint32_t>(std::floor(static_cast<double>(gain) * 256.0));
}

IDirectSoundBuffer_Mac::~IDirectSoundBuffer_Mac() {
    if (kind == kStaticBufferKind || kind == kStreamingBufferKind) {
        Stop();
    }
    if (buffer3D != nullptr) {
        // Whoever still holds the 3-D buffer must not reach this buffer.
        IDirectSound3DBuffer_Mac* held = buffer3D;
        buffer3D = nullptr;
        held->owner = nullptr;
        held->Release();
    }
    DirectSoundModule& module = TheDirectSoundModule();
    // A device made since has emptied the table; the slot may hold a buffer
    // of that device now.
    if (slot < kDirectSoundSlotCount && module.table[slot] == this) {
        module.table[slot] = nullptr;
    }
    if (device != nullptr) {
        device->Release();
    }
}

void IDirectSoundBuffer_Mac::TakePoolMemory(uint32_t byteCount) {
    const uint32_t evenSize = byteCount + (byteCount & 1);
    auto& pooled = TheDirectSoundModule().dataPool[slot];
    if (!pooled || pooled->size < evenSize) {
        pooled = std::make_shared<DirectSoundDataBlock>(evenSize);
    }
    block = pooled;
    data = block->bytes;
}

HRESULT IDirectSoundBuffer_Mac::InitFromDescription(const DSBUFFERDESC& desc, uint32_t slotIndex) {
    slot = slotIndex;
    if (desc.dwFlags & DSBCAPS_PRIMARYBUFFER) {
        kind = kPrimaryBufferKind;
        return DS_OK;
    }
    if (desc.dwBufferBytes == 0 || desc.lpwfxFormat == nullptr || !IsPlayableWaveFormat(*desc.lpwfxFormat)) {
        return DSERR_INVALIDPARAM;
    }
    TakePoolMemory(desc.dwBufferBytes);
    if (data == nullptr) {
        return DSERR_OUTOFMEMORY;
    }
    size = desc.dwBufferBytes;
    CopyWaveFormat(*desc.lpwfxFormat, &format);

    // The header of the chunks, from the format.
    header = nPlatform::SoundHeader{};
    header.samplePtr = data;
    header.numChannels = format.nChannels;
    header.sampleRate = format.nSamplesPerSec << 16;
    header.encode = 0xFE;
    header.baseFrequency = 60;
    header.sampleSize = format.wBitsPerSample;
    if (format.wBitsPerSample == 16 && (format.wFormatTag & kBigEndianTagBit) != 0) {
        header.format = nPlatform::kSoundFormatTwos;
        header.compressionID = -1;
    } else {
        header.format = nPlatform::kSoundFormatNone;
        header.compressionID = 0;
    }
    WriteExtendedRate(format.nSamplesPerSec, header.extendedSampleRate);
    frequency = format.nSamplesPerSec;
    frequencyCopy = format.nSamplesPerSec;
    chunkSize = DirectSoundChunkBytes(format.nSamplesPerSec, format.wBitsPerSample, format.nChannels);
    header.numFrames = chunkSize / (format.wBitsPerSample / 8) / format.nChannels;

    playPosition = 0;
    // The next position stays inside the buffer: a buffer smaller than one
    // chunk has no chunk after the first.
    nextPosition = chunkSize < size ? chunkSize : 0;
    kind = (desc.dwFlags & DSBCAPS_STATIC) ? kStaticBufferKind : kStreamingBufferKind;
    return DS_OK;
}

void IDirectSoundBuffer_Mac::InitAsCopy(const IDirectSoundBuffer_Mac& source, uint32_t slotIndex) {
    slot = slotIndex;
    TakePoolMemory(source.size);
    if (data != nullptr && source.data != nullptr) {
        std::memcpy(data, source.data, source.size);
    }
    size = source.size;
    kind = source.kind;
    volume = source.volume;
    frequency = source.frequency;
    frequencyCopy = source.frequencyCopy;
    pan = source.pan;
    leftGain = source.leftGain;
    rightGain = source.rightGain;
    distanceGain = source.distanceGain;
    looping = source.looping;
    duplicateByte = source.duplicateByte;
    playPosition = source.playPosition.load();
    nextPosition = source.nextPosition.load();
    chunkSize = source.chunkSize;
    pendingChunkSize = source.pendingChunkSize;
    wrapped = source.wrapped;
    header = source.header;
    header.samplePtr = data;
    CopyWaveFormat(source.format, &format);
    stopped = 1;
    AttachDevice(source.device);
}

bool IDirectSoundBuffer_Mac::AttachDevice(IDirectSound_Mac* owner) {
    if (device != nullptr || owner == nullptr) {
        return false;
    }
    device = owner;
    device->AddRef();
    return true;
}

HRESULT IDirectSoundBuffer_Mac::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    if (IsEqualGUID(iid, IID_IDirectSound3DBuffer) && device != nullptr) {
        if (buffer3D == nullptr) {
            device->Listener();
            buffer3D = new IDirectSound3DBuffer_Mac(this);
        }
        buffer3D->AddRef();
        *out = static_cast<IDirectSound3DBuffer*>(buffer3D);
        return DS_OK;
    }
    if (IsEqualGUID(iid, IID_IDirectSound3DListener) && device != nullptr) {
        *out = static_cast<IDirectSound3DListener*>(device->Listener());
        return DS_OK;
    }
    if (IsEqualGUID(iid, IID_IDirectSoundBuffer8)) {
        AddRef();
        *out = static_cast<IDirectSoundBuffer8*>(this);
        return DS_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT IDirectSoundBuffer_Mac::GetCaps(DSBCAPS* caps) {
    if (caps == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    caps->dwSize = sizeof(DSBCAPS);
    caps->dwFlags = 0;
    caps->dwBufferBytes = size;
    caps->dwUnlockTransferRate = 0;
    caps->dwPlayCpuOverhead = 0;
    return DS_OK;
}

HRESULT IDirectSoundBuffer_Mac::GetCurrentPosition(DWORD* play, DWORD* write) {
    if (play != nullptr) {
        *play = playPosition;
    }
    if (write != nullptr) {
        *write = nextPosition;
    }
    return DS_OK;
}

HRESULT IDirectSoundBuffer_Mac::GetFormat(WAVEFORMATEX* out, DWORD allocated, DWORD*) {
    if (out == nullptr || allocated != kWaveFormatExSize) {
        return DSERR_INVALIDPARAM;
    }
    CopyWaveFormat(format, out);
    return DS_OK;
}

HRESULT IDirectSoundBuffer_Mac::SetFormat(const WAVEFORMATEX* newFormat) {
    if (newFormat == nullptr || newFormat->wFormatTag != WAVE_FORMAT_PCM) {
        return DSERR_INVALIDPARAM;
    }
    // Only what GetFormat answers changes: the chunks keep the format the
    // buffer was made with.
    CopyWaveFormat(*newFormat, &format);
    return DS_OK;
}

HRESULT IDirectSoundBuffer_Mac::GetVolume(LONG* out) {
    if (out == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    *out = volume;
    return DS_OK;
}

HRESULT IDirectSoundBuffer_Mac::GetPan(LONG* out) {
    if (out == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    *out = pan;
    return DS_OK;
}

HRESULT IDirectSoundBuffer_Mac::GetFrequency(DWORD* out) {
    if (out == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    *out = frequency;
    return DS_OK;
}

HRESULT IDirectSoundBuffer_Mac::SetVolume(LONG newVolume) {
    if (newVolume != volume) {
        volume = newVolume;
        ApplyChannelVolume();
    }
    return DS_OK;
}

HRESULT IDirectSoundBuffer_Mac::SetPan(LONG newPan) {
    if (newPan == pan) {
        return DS_OK;
    }
    pan = newPan;
    if (newPan == 0) {
        leftGain = 1.0f;
        rightGain = 1.0f;
    } else if (newPan < 0) {
        leftGain = 1.0f;
        rightGain = static_cast<float>((static_cast<double>(newPan) + 10000.0) / 10000.0);
    } else {
        rightGain = 1.0f;
        leftGain = static_cast<float>((10000.0 - static_cast<double>(newPan)) / 10000.0);
    }
    ApplyChannelVolume();
    return DS_OK;
}

HRESULT IDirectSoundBuffer_Mac::SetFrequency(DWORD newFrequency) {
    if (kind == kPrimaryBufferKind) {
        return DS_OK;
    }
    if (newFrequency == frequency || newFrequency == frequencyCopy) {
        return DS_OK;
    }
    if (newFrequency == DSBFREQUENCY_ORIGINAL) {
        newFrequency = format.nSamplesPerSec;
    }
    nPlatform::SoundMixerLock hold;
    frequency = newFrequency;
    frequencyCopy = newFrequency;
    // Takes effect at the next chunk; 0 (a rate too low for a chunk) leaves
    // the chunk size as it is.
    pendingChunkSize = DirectSoundChunkBytes(newFrequency, format.wBitsPerSample, format.nChannels);
    if (channel != nullptr && format.nSamplesPerSec != 0) {
        const uint64_t ratio = (static_cast<uint64_t>(newFrequency) << 16) / format.nSamplesPerSec;
        SendSoundCommand(channel, nPlatform::kSoundRateMultiplierCmd, static_cast<intptr_t>(ratio), true);
    }
    return DS_OK;
}

bool IDirectSoundBuffer_Mac::IsPlaying() const {
    if (stopped || channel == nullptr) {
        return false;
    }
    return nPlatform::SoundChannelBusy(channel);
}

HRESULT IDirectSoundBuffer_Mac::GetStatus(DWORD* status) {
    if (status == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    nPlatform::SoundMixerLock hold;
    DWORD answer = 0;
    if (IsPlaying()) {
        answer = looping ? (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING) : DSBSTATUS_PLAYING;
    }
    if (data == nullptr) {
        answer |= DSBSTATUS_BUFFERLOST;
    }
    *status = answer;
    return DS_OK;
}

HRESULT IDirectSoundBuffer_Mac::Initialize(IDirectSound*, const DSBUFFERDESC*) { return DS_OK; }

HRESULT IDirectSoundBuffer_Mac::Lock(DWORD offset, DWORD bytes, void** ptr1, DWORD* bytes1, void** ptr2,
                                     DWORD* bytes2, DWORD flags) {
    if (size < bytes || offset >= size || ptr1 == nullptr || bytes1 == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    if (ptr2 != nullptr) {
        *ptr2 = nullptr;
    }
    if (bytes2 != nullptr) {
        *bytes2 = 0;
    }
    if (flags & DSBLOCK_ENTIREBUFFER) {
        *ptr1 = data;
        *bytes1 = size;
        return DS_OK;
    }
    if (flags & DSBLOCK_FROMWRITECURSOR) {
        offset = nextPosition;
    }
    *ptr1 = data + offset;
    if (size - offset < bytes) {
        *bytes1 = size - offset;
        if (ptr2 != nullptr) {
            *ptr2 = data;
        }
        if (bytes2 != nullptr) {
            *bytes2 = offset + bytes - size;
        }
    } else {
        *bytes1 = bytes;
    }
    return DS_OK;
}

HRESULT IDirectSoundBuffer_Mac::Unlock(void*, DWORD, void*, DWORD) { return DS_OK; }

HRESULT IDirectSoundBuffer_Mac::SetCurrentPosition(DWORD position) {
    if (kind == kPrimaryBufferKind) {
        return DS_OK;
    }
    // A position outside the memory would play bytes that are not there.
    if (position >= size) {
        return DSERR_INVALIDPARAM;
    }
    nPlatform::SoundMixerLock hold;
    const uint32_t next = position + chunkSize < size ? position + chunkSize : 0;
    if (IsPlaying()) {
        SendSoundCommand(channel, nPlatform::kSoundFlushCmd, 0, true);
        SendSoundCommand(channel, nPlatform::kSoundQuietCmd, 0, true);
        playPosition = position;
        nextPosition = next;
        StartPlayback(looping != 0);
    } else {
        playPosition = position;
        nextPosition = next;
    }
    return DS_OK;
}

HRESULT IDirectSoundBuffer_Mac::Play(DWORD, DWORD, DWORD flags) {
    if (kind == kPrimaryBufferKind) {
        stopped = 0;
        return DS_OK;
    }
    // Taken before the mixer lock: a new channel may open the sound device,
    // whose thread takes the mixer lock under SDL's own.
    if (channel == nullptr) {
        channel = device != nullptr ? device->AllocateChannel() : nullptr;
        if (channel == nullptr) {
            return DSERR_OUTOFMEMORY;
        }
    }
    nPlatform::SoundMixerLock hold;
    stopped = 0;
    if (!IsPlaying()) {
        StartPlayback((flags & DSBPLAY_LOOPING) != 0);
    }
    return DS_OK;
}

void IDirectSoundBuffer_Mac::StartPlayback(bool loop) {
    const uint32_t bytesPerFrame = format.wBitsPerSample / 8 * format.nChannels;
    const uint32_t start = playPosition;
    header.samplePtr = data + start;
    chunkSize = DirectSoundChunkBytes(frequency, format.wBitsPerSample, format.nChannels);
    // A chunk never reaches past the end of the memory.
    const uint32_t chunkBytes = chunkSize < size - start ? chunkSize : size - start;
    header.numFrames = chunkBytes / bytesPerFrame;
    looping = loop ? 1 : 0;
    if (frequency != format.nSamplesPerSec && format.nSamplesPerSec != 0) {
        const uint64_t ratio = (static_cast<uint64_t>(frequency) << 16) / format.nSamplesPerSec;
        SendSoundCommand(channel, nPlatform::kSoundRateMultiplierCmd, static_cast<intptr_t>(ratio), true);
    }
    ApplyChannelVolume();
    SendSoundCommand(channel, nPlatform::kSoundBufferCmd, reinterpret_cast<intptr_t>(&header), true);
    SendSoundCommand(channel, nPlatform::kSoundCallBackCmd, reinterpret_cast<intptr_t>(this), false);
}

void IDirectSoundBuffer_Mac::ChunkCallBack() {
    // Runs under the mixer lock, on the audio thread.
    if (nextPosition == 0 && !looping) {
        return;
    }
    if (pendingChunkSize != 0) {
        chunkSize = pendingChunkSize;
        pendingChunkSize = 0;
    }
    const uint32_t bytesPerFrame = format.wBitsPerSample / 8 * format.nChannels;
    const uint32_t next = nextPosition;
    uint32_t chunkBytes = chunkSize;
    if (static_cast<uint64_t>(next) + chunkSize >= size) {
        playPosition = next;
        nextPosition = 0;
        chunkBytes = size - next;
        wrapped = looping;
    } else if (wrapped) {
        wrapped = 0;
        playPosition = 0;
        nextPosition = chunkSize;
    } else {
        playPosition = next;
        nextPosition = next + chunkSize;
    }
    header.numFrames = chunkBytes / bytesPerFrame;
    header.samplePtr = data + playPosition;
    if (!stopped) {
        SendSoundCommand(channel, nPlatform::kSoundBufferCmd, reinterpret_cast<intptr_t>(&header), false);
        SendSoundCommand(channel, nPlatform::kSoundCallBackCmd, reinterpret_cast<intptr_t>(this), false);
    }
}

void IDirectSoundBuffer_Mac::ApplyChannelVolume() {
    if (channel == nullptr) {
        return;
    }
    const uint32_t level = DirectSoundVolumeLevel(volume);
    const auto left = static_cast<uint32_t>(std::floor(static_cast<float>(level) * distanceGain * leftGain));
    const auto right = static_cast<uint32_t>(std::floor(static_cast<float>(level) * distanceGain * rightGain));
    SendSoundCommand(channel, nPlatform::kSoundVolumeCmd, static_cast<intptr_t>((right << 16) | left), true);
}

HRESULT IDirectSoundBuffer_Mac::Stop() {
    nPlatform::SoundMixerLock hold;
    if (IsPlaying()) {
        SendSoundCommand(channel, nPlatform::kSoundFlushCmd, 0, true);
        SendSoundCommand(channel, nPlatform::kSoundQuietCmd, 0, true);
        looping = 0;
    }
    stopped = 1;
    channel = nullptr;
    return DS_OK;
}

HRESULT IDirectSoundBuffer_Mac::Restore() { return DS_OK; }
HRESULT IDirectSoundBuffer_Mac::SetFX(DWORD, void*, DWORD*) { return DS_OK; }
HRESULT IDirectSoundBuffer_Mac::AcquireResources(DWORD, DWORD, DWORD*) { return DS_OK; }
HRESULT IDirectSoundBuffer_Mac::GetObjectInPath(REFGUID, DWORD, REFGUID, void**) { return DS_OK; }
