#include "mac/dsound/DirectSound_Mac.h"

#include <cstdlib>
#include <cstring>

// Interface ids, byte for byte as the published ones.
const IID IID_IDirectSound3DBuffer = {0x279AFA86, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const IID IID_IDirectSound3DListener = {0x279AFA84, 0x4981, 0x11CE,
                                        {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const IID IID_IDirectSoundBuffer8 = {0x6825A449, 0x7524, 0x4D82, {0x92, 0x0F, 0x50, 0xE3, 0x6A, 0xB3, 0xAB, 0x1E}};

DirectSoundModule& TheDirectSoundModule() {
    static DirectSoundModule module;
    return module;
}

DirectSoundDataBlock::DirectSoundDataBlock(uint32_t byteCount) {
    // Aligned to 16 bytes and zero-filled; aligned_alloc wants a multiple of
    // the alignment.
    const size_t allocated = (static_cast<size_t>(byteCount) + 15) & ~static_cast<size_t>(15);
    bytes = static_cast<uint8_t*>(std::aligned_alloc(16, allocated == 0 ? 16 : allocated));
    if (bytes != nullptr) {
        std::memset(bytes, 0, allocated == 0 ? 16 : allocated);
        size = byteCount;
    }
}

DirectSoundDataBlock::~DirectSoundDataBlock() { std::free(bytes); }

HRESULT DirectSoundCreate(const GUID* /*device*/, IDirectSound** out, IUnknown* /*outer*/) {
    auto* device = new IDirectSound_Mac;
    device->AddRef();
    if (out != nullptr) {
        *out = device;
    }
    return DS_OK;
}

IDirectSound_Mac::IDirectSound_Mac() {
    DirectSoundModule& module = TheDirectSoundModule();
    if (module.currentDevice != nullptr) {
        // The device made before gives up its creator's reference; its
        // buffers keep it alive as long as they live.
        IDirectSound_Mac* previous = module.currentDevice;
        module.currentDevice = nullptr;
        previous->Release();
    }
    for (auto& entry : module.table) {
        entry = nullptr;
    }
    // The pool lets go of its blocks; a block that a buffer of the earlier
    // device still plays from stays alive with that buffer.
    for (auto& block : module.dataPool) {
        block.reset();
    }
    module.currentDevice = this;
}

IDirectSound_Mac::~IDirectSound_Mac() {
    for (nPlatform::SoundChannel* channel : channelPool) {
        nPlatform::DisposeSoundChannel(channel);
    }
    channelPool.clear();
    if (listener != nullptr) {
        // The device held the listener's first reference; handing it out
        // added none.
        listener->owner = nullptr;
        listener->Release();
        listener = nullptr;
    }
    DirectSoundModule& module = TheDirectSoundModule();
    if (module.currentDevice == this) {
        module.currentDevice = nullptr;
    }
}

HRESULT IDirectSound_Mac::QueryInterface(REFIID /*iid*/, void** out) {
    if (out != nullptr) {
        *out = nullptr;
    }
    return E_NOINTERFACE;
}

HRESULT IDirectSound_Mac::CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, IUnknown*) {
    if (out != nullptr) {
        *out = nullptr;
    }
    // A missing description cannot be played: refused like a bad one.
    if (desc == nullptr || out == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    DirectSoundModule& module = TheDirectSoundModule();
    uint32_t slotIndex = 0;
    while (slotIndex < kDirectSoundSlotCount && module.table[slotIndex] != nullptr) {
        ++slotIndex;
    }
    if (slotIndex == kDirectSoundSlotCount) {
        return DSERR_OUTOFMEMORY;
    }
    auto* buffer = new IDirectSoundBuffer_Mac;
    const HRESULT made = buffer->InitFromDescription(*desc, slotIndex);
    if (made != DS_OK) {
        // A bad sound is refused and the game goes on; the slot stays free.
        delete buffer;
        return made;
    }
    buffer->AddRef();
    buffer->AttachDevice(this);
    module.table[slotIndex] = buffer;
    *out = buffer;
    return DS_OK;
}

HRESULT IDirectSound_Mac::GetCaps(DSCAPS* caps) {
    if (caps == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    const DWORD callerSize = caps->dwSize;
    *caps = DSCAPS{};
    caps->dwSize = callerSize;
    // Primary mono, stereo, 8- and 16-bit; continuous rate; emulated;
    // certified; secondary mono, stereo, 8- and 16-bit.
    caps->dwFlags = 0xF7F;
    caps->dwMinSecondarySampleRate = 8000;
    caps->dwMaxSecondarySampleRate = 48000;
    caps->dwPrimaryBuffers = 1;
    caps->dwMaxHwMixingAllBuffers = 64;
    caps->dwMaxHwMixingStaticBuffers = 64;
    caps->dwMaxHwMixingStreamingBuffers = 64;
    caps->dwFreeHwMixingAllBuffers = 64;
    caps->dwFreeHwMixingStaticBuffers = 64;
    caps->dwFreeHwMixingStreamingBuffers = 64;
    return DS_OK;
}

HRESULT IDirectSound_Mac::DuplicateSoundBuffer(IDirectSoundBuffer* source, IDirectSoundBuffer** out) {
    if (source == nullptr || out == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    // Every buffer handed out is one of ours.
    auto* original = static_cast<IDirectSoundBuffer_Mac*>(source);
    if (original->kind != 2) {
        return DSERR_INVALIDPARAM;
    }
    *out = nullptr;
    DirectSoundModule& module = TheDirectSoundModule();
    uint32_t slotIndex = 0;
    while (slotIndex < kDirectSoundSlotCount && module.table[slotIndex] != nullptr) {
        ++slotIndex;
    }
    if (slotIndex == kDirectSoundSlotCount) {
        return DSERR_OUTOFMEMORY;
    }
    auto* copy = new IDirectSoundBuffer_Mac;
    copy->InitAsCopy(*original, slotIndex);
    copy->AddRef();
    module.table[slotIndex] = copy;
    *out = copy;
    return DS_OK;
}

HRESULT IDirectSound_Mac::SetCooperativeLevel(HANDLE, DWORD) { return DS_OK; }
HRESULT IDirectSound_Mac::Compact() { return DS_OK; }
HRESULT IDirectSound_Mac::GetSpeakerConfig(DWORD*) { return DS_OK; }
HRESULT IDirectSound_Mac::SetSpeakerConfig(DWORD) { return DS_OK; }
HRESULT IDirectSound_Mac::Initialize(const GUID*) { return DS_OK; }

IDirectSound3DListener_Mac* IDirectSound_Mac::Listener() {
    if (listener == nullptr) {
        listener = new IDirectSound3DListener_Mac(this);
    }
    return listener;
}

namespace {

void DirectSoundChannelCallBack(nPlatform::SoundChannel* /*channel*/, const nPlatform::SoundCommand& command) {
    reinterpret_cast<IDirectSoundBuffer_Mac*>(command.param2)->ChunkCallBack();
}

} // namespace

nPlatform::SoundChannel* IDirectSound_Mac::AllocateChannel() {
    for (nPlatform::SoundChannel* channel : channelPool) {
        if (nPlatform::SoundChannelBusy(channel)) {
            continue;
        }
        nPlatform::SoundCommand rate;
        rate.cmd = nPlatform::kSoundRateMultiplierCmd;
        rate.param2 = 0x10000;
        nPlatform::SoundDoImmediate(channel, rate);
        nPlatform::SoundCommand fullVolume;
        fullVolume.cmd = nPlatform::kSoundVolumeCmd;
        fullVolume.param2 = 0x01000100;
        nPlatform::SoundDoImmediate(channel, fullVolume);
        for (IDirectSoundBuffer_Mac* buffer : TheDirectSoundModule().table) {
            if (buffer != nullptr && buffer->channel == channel) {
                buffer->channel = nullptr;
            }
        }
        return channel;
    }
    nPlatform::SoundChannel* channel = nPlatform::NewSoundChannel(DirectSoundChannelCallBack);
    if (channel != nullptr) {
        channelPool.push_back(channel);
    }
    return channel;
}
