#pragma once

// The DirectSound device, its sound buffers and their 3-D interfaces on the
// platform's sampled-sound channels.
//
// A playing buffer owns a channel and plays its memory in place as a ring of
// fixed-size chunks: each chunk is a buffer command followed by a callback
// command, and the callback (on the audio thread) moves the play and next
// positions on and queues the chunk after. The state the callback shares
// with the game's thread is written under the platform's mixer lock; the two
// positions are atomic words, so a reader may see them from two chunks.

#include "mac/include/DirectSound.h"
#include "platform/PlatformSound.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class IDirectSoundBuffer_Mac;
class IDirectSound3DBuffer_Mac;
class IDirectSound3DListener_Mac;

constexpr uint32_t kDirectSoundSlotCount = 256;

// A block of buffer memory, kept by the data pool for its slot and by the
// buffer that plays from it; freed when neither holds it any more.
struct DirectSoundDataBlock {
    explicit DirectSoundDataBlock(uint32_t byteCount);
    ~DirectSoundDataBlock();
    DirectSoundDataBlock(const DirectSoundDataBlock&) = delete;
    DirectSoundDataBlock& operator=(const DirectSoundDataBlock&) = delete;

    uint8_t* bytes = nullptr;
    uint32_t size = 0;
};

class IDirectSound_Mac : public IDirectSound, public IUnknown_Mac {
public:
    IDirectSound_Mac();
    ~IDirectSound_Mac() override;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return IUnknown_Mac::AddRef(); }
    ULONG Release() override { return IUnknown_Mac::Release(); }

    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, IUnknown* outer) override;
    HRESULT GetCaps(DSCAPS* caps) override;
    HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* source, IDirectSoundBuffer** out) override;
    HRESULT SetCooperativeLevel(HANDLE window, DWORD level) override;
    HRESULT Compact() override;
    HRESULT GetSpeakerConfig(DWORD* config) override;
    HRESULT SetSpeakerConfig(DWORD config) override;
    HRESULT Initialize(const GUID* device) override;

    // The listener, made on first request; the device holds its one
    // reference.
    IDirectSound3DListener_Mac* Listener();
    // An idle channel of the pool, or a new one; null when none can be made.
    nPlatform::SoundChannel* AllocateChannel();

    IDirectSound3DListener_Mac* listener = nullptr;
    // The channels this device made. They are disposed of with the device,
    // which lives as long as any of its buffers (each holds a reference).
    std::vector<nPlatform::SoundChannel*> channelPool;
};

class IDirectSoundBuffer_Mac : public IDirectSoundBuffer8, public IUnknown_Mac {
public:
    IDirectSoundBuffer_Mac() = default;
    ~IDirectSoundBuffer_Mac() override;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return IUnknown_Mac::AddRef(); }
    ULONG Release() override { return IUnknown_Mac::Release(); }

    HRESULT GetCaps(DSBCAPS* caps) override;
    HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override;
    HRESULT GetFormat(WAVEFORMATEX* format, DWORD allocated, DWORD* written) override;
    HRESULT GetVolume(LONG* volume) override;
    HRESULT GetPan(LONG* pan) override;
    HRESULT GetFrequency(DWORD* frequency) override;
    HRESULT GetStatus(DWORD* status) override;
    HRESULT Initialize(IDirectSound* device, const DSBUFFERDESC* desc) override;
    HRESULT Lock(DWORD offset, DWORD bytes, void** ptr1, DWORD* bytes1, void** ptr2, DWORD* bytes2,
                 DWORD flags) override;
    HRESULT Play(DWORD reserved1, DWORD priority, DWORD flags) override;
    HRESULT SetCurrentPosition(DWORD position) override;
    HRESULT SetFormat(const WAVEFORMATEX* format) override;
    HRESULT SetVolume(LONG volume) override;
    HRESULT SetPan(LONG pan) override;
    HRESULT SetFrequency(DWORD frequency) override;
    HRESULT Stop() override;
    HRESULT Unlock(void* ptr1, DWORD bytes1, void* ptr2, DWORD bytes2) override;
    HRESULT Restore() override;
    HRESULT SetFX(DWORD effectCount, void* descriptions, DWORD* results) override;
    HRESULT AcquireResources(DWORD flags, DWORD effectCount, DWORD* results) override;
    HRESULT GetObjectInPath(REFGUID object, DWORD index, REFGUID iid, void** out) override;

    // Sets up a secondary or primary buffer from a description for the given
    // table slot; E_INVALIDARG for a description that cannot be played.
    HRESULT InitFromDescription(const DSBUFFERDESC& desc, uint32_t slotIndex);
    // Becomes a stopped copy of source in the given slot.
    void InitAsCopy(const IDirectSoundBuffer_Mac& source, uint32_t slotIndex);
    // Stores the device and takes a reference; false when one is set.
    bool AttachDevice(IDirectSound_Mac* owner);
    // Sends the channel volume from the volume and the three gains.
    void ApplyChannelVolume();
    bool IsPlaying() const;
    // Runs on the audio thread when the channel reaches a chunk's callback.
    void ChunkCallBack();

    nPlatform::SoundChannel* channel = nullptr;
    uint32_t kind = 0;
    int32_t volume = 0;
    uint32_t frequency = 0;
    uint32_t frequencyCopy = 0;
    int32_t pan = 0;
    float leftGain = 1.0f;
    float rightGain = 1.0f;
    float distanceGain = 1.0f;
    uint8_t looping = 0;
    uint8_t duplicateByte = 0;
    std::shared_ptr<DirectSoundDataBlock> block;
    uint8_t* data = nullptr;
    uint32_t size = 0;
    nPlatform::SoundHeader header;
    WAVEFORMATEX format{};
    std::atomic<uint32_t> playPosition{0};
    std::atomic<uint32_t> nextPosition{0};
    uint32_t chunkSize = 0;
    uint32_t pendingChunkSize = 0;
    uint8_t wrapped = 0;
    uint8_t stopped = 1;
    IDirectSound_Mac* device = nullptr;
    IDirectSound3DBuffer_Mac* buffer3D = nullptr;
    uint32_t slot = 0;

private:
    // Starts the chunk at the play position; the caller holds the mixer lock.
    void StartPlayback(bool loop);
    // The memory block of this buffer's slot in the data pool, at least
    // byteCount bytes.
    void TakePoolMemory(uint32_t byteCount);
};

class IDirectSound3DBuffer_Mac : public IDirectSound3DBuffer {
public:
    explicit IDirectSound3DBuffer_Mac(IDirectSoundBuffer_Mac* owner);
    virtual ~IDirectSound3DBuffer_Mac();

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetAllParameters(DS3DBUFFER* parameters) override;
    HRESULT GetConeAngles(DWORD* inside, DWORD* outside) override;
    HRESULT GetConeOrientation(D3DVECTOR* orientation) override;
    HRESULT GetConeOutsideVolume(LONG* volume) override;
    HRESULT GetMaxDistance(float* distance) override;
    HRESULT GetMinDistance(float* distance) override;
    HRESULT GetMode(DWORD* mode) override;
    HRESULT GetPosition(D3DVECTOR* position) override;
    HRESULT GetVelocity(D3DVECTOR* velocity) override;
    HRESULT SetAllParameters(const DS3DBUFFER* parameters, DWORD apply) override;
    HRESULT SetConeAngles(DWORD inside, DWORD outside, DWORD apply) override;
    HRESULT SetConeOrientation(float x, float y, float z, DWORD apply) override;
    HRESULT SetConeOutsideVolume(LONG volume, DWORD apply) override;
    HRESULT SetMaxDistance(float distance, DWORD apply) override;
    HRESULT SetMinDistance(float distance, DWORD apply) override;
    HRESULT SetMode(DWORD mode, DWORD apply) override;
    HRESULT SetPosition(float x, float y, float z, DWORD apply) override;
    HRESULT SetVelocity(float x, float y, float z, DWORD apply) override;

    // Turns the position into the owning buffer's gains and applies them.
    void ComputeGains(const D3DMATRIX& listenerMatrix);

    int32_t refCount = 1;
    DS3DBUFFER parameters{};
    // Not counted; cleared when the buffer goes first.
    IDirectSoundBuffer_Mac* owner = nullptr;
    uint8_t positionChanged = 0;
    uint8_t velocityChanged = 0;
    uint8_t coneAnglesChanged = 0;
    uint8_t coneOrientationChanged = 0;
    uint8_t coneOutsideVolumeChanged = 0;
    uint8_t modeChanged = 0;

private:
    // Commits through the device's listener for immediate calls.
    HRESULT Applied(DWORD apply);
};

class IDirectSound3DListener_Mac : public IDirectSound3DListener {
public:
    explicit IDirectSound3DListener_Mac(IDirectSound_Mac* owner);
    virtual ~IDirectSound3DListener_Mac() = default;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetAllParameters(DS3DLISTENER* parameters) override;
    HRESULT GetDistanceFactor(float* factor) override;
    HRESULT GetDopplerFactor(float* factor) override;
    HRESULT GetOrientation(D3DVECTOR* front, D3DVECTOR* top) override;
    HRESULT GetPosition(D3DVECTOR* position) override;
    HRESULT GetRolloffFactor(float* factor) override;
    HRESULT GetVelocity(D3DVECTOR* velocity) override;
    HRESULT SetAllParameters(const DS3DLISTENER* parameters, DWORD apply) override;
    HRESULT SetDistanceFactor(float factor, DWORD apply) override;
    HRESULT SetDopplerFactor(float factor, DWORD apply) override;
    HRESULT SetOrientation(float frontX, float frontY, float frontZ, float topX, float topY, float topZ,
                           DWORD apply) override;
    HRESULT SetPosition(float x, float y, float z, DWORD apply) override;
    HRESULT SetRolloffFactor(float factor, DWORD apply) override;
    HRESULT SetVelocity(float x, float y, float z, DWORD apply) override;
    HRESULT CommitDeferredSettings() override;

    void RebuildMatrix();
    void Commit();

    int32_t refCount = 1;
    DS3DLISTENER parameters{};
    IDirectSound_Mac* owner = nullptr;
    // Identity until a listener setter rebuilds it: nothing else sets it,
    // and a commit caused by a 3-D buffer uses it.
    D3DMATRIX matrix{};
    uint8_t distanceFactorChanged = 0;
    uint8_t dopplerFactorChanged = 0;
    uint8_t orientationChanged = 0;
    uint8_t rolloffFactorChanged = 0;
    uint8_t velocityChanged = 0;
};

// The module's state: one device at a time and the buffer table.
struct DirectSoundModule {
    IDirectSound_Mac* currentDevice = nullptr;
    IDirectSoundBuffer_Mac* table[kDirectSoundSlotCount] = {};
    std::shared_ptr<DirectSoundDataBlock> dataPool[kDirectSoundSlotCount];
};
DirectSoundModule& TheDirectSoundModule();

// The level 0-256 of a volume in hundredths of a decibel.
uint32_t DirectSoundVolumeLevel(int32_t volume);
// Bytes of one chunk of the ring at a rate for a format.
uint32_t DirectSoundChunkBytes(uint32_t rate, uint32_t bitsPerSample, uint32_t channels);
