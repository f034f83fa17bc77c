#pragma once

// The interfaces of the framework's sound system: the sound system service
// and its listener faces, sound events and their handlers, update targets,
// renderers, sounds, data sources and their creators, the sound manager and
// the two caches. Operations are declared in the order of the interfaces'
// slots; callers that count slots rely on it.
//
// A sound id is two 32-bit words, the first being the low half. A sound
// named by text has first word = CRC-24 of the name as written OR
// 0xff000000 and second word = CRC-32 of the lower-cased name.

#include "YXFrame/Dranny/Base/JBRefCount.h"

#include <cstdint>
#include <list>

class cIYXString;
class cIYXAny;
class cIYXMessage2;
class cIYXMessage2Standard;
class cIYXPersistDBSerialRecord;
class cJBCriticalSection;

// ---- Ids ------------------------------------------------------------------------------------------

constexpr uint32_t kIID_cIYXSndSys = 0x106077d2;
constexpr uint32_t kIID_cIYXSnd = 0x206077d2;
constexpr uint32_t kIID_cIYXSnd3D = 0x306077d2;
constexpr uint32_t kIID_cIYXSnd3DListener = 0x406077d2;
constexpr uint32_t kIID_cIYXSnd3DListenerEx = 0x5b30e7b3;
constexpr uint32_t kIID_cIYXSndUpdateTarget = 0x5b34f0af;
constexpr uint32_t kIID_cIYXSndEventHandler = 0xbb523bb2;
constexpr uint32_t kIID_cIYXSndEventStd = 0x5b523ba4;
constexpr uint32_t kIID_cIYXSndRenderer = 0xc9d25f29;
constexpr uint32_t kIID_cIYXSndDataSource = 0x3afd825f;
constexpr uint32_t kIID_cIYXSndDataSourceCreator = 0x9b75709e;
constexpr uint32_t kIID_cIYXSoundCreator = 0x3af9866f;
constexpr uint32_t kIID_cIYXSndMgr = 0x3af85bb7;
constexpr uint32_t kIID_cIYXSndPropertyCache = 0x5d4c6b90;
constexpr uint32_t kIID_cIYXSndInstanceCache = 0x3df613a1;

constexpr uint32_t kServiceID_cYXSndSys = 0x23cecba0;
constexpr uint32_t kServiceID_cYXSndMgr = 0x1af85bfb;
constexpr uint32_t kServiceID_cYXSndRenderer = 0xe99b3207;

constexpr uint32_t kCLSID_cYXSndSys = 0xe41ce9fd;
constexpr uint32_t kCLSID_cYXSndMgr = 0x7af85b98;
constexpr uint32_t kCLSID_cYXSndSegmentDataSourceCreator = 0xdc1f73d6;
constexpr uint32_t kCLSID_cWaveOrvo = 0x1d07eb4b;
constexpr uint32_t kCLSID_cYXWave = 0xbb7051f5;
constexpr uint32_t kCLSID_cYXSndPropertyCache = 0x9d4c6b95;
constexpr uint32_t kCLSID_cYXSndDefaultEventHandler = 0x7dc495cc;
constexpr uint32_t kCLSID_cYXSndInstanceCache = 0xbdf613b4;
constexpr uint32_t kCLSID_cYXSndEventStd = 0xdb523be0;

// The sound module's director.
constexpr uint32_t kDirectorID_cYXSoundCOMDirector = 0xe9d3a40b;

// The message type of every sound event.
constexpr uint32_t kMessageType_SoundEvent = 0xdb53383b;

// The default sound property set, loaded when the sound module starts.
constexpr uint32_t kSoundDefaultPropertySet = 0xcc3014ee;

// The PCM format of a data source, as its 18 stored bytes give it.
struct sYXSndPCMFormat {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint32_t averageBytesPerSecond = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
};

// ---- Events ----------------------------------------------------------------------------------------

// A sound event: a standard message of type kMessageType_SoundEvent that
// also carries a 32-bit event id.
class cIYXSndEventStd : public cIYXUnknown {
public:
    virtual bool HasEventID() = 0;
    virtual uint32_t GetEventID() = 0;
    // Sets the id, marks it set and answers it.
    virtual uint32_t SetEventID(uint32_t eventId) = 0;
    // The event's own standard message, without a reference.
    virtual cIYXMessage2Standard* GetMessage() = 0;

protected:
    ~cIYXSndEventStd() = default;
};
JB_INTERFACE_ID(cIYXSndEventStd);

class cIYXSndEventHandler : public cIYXUnknown {
public:
    // True when the handler dealt with the event: no later handler sees it.
    virtual bool HandleEvent(cIYXSndEventStd* event) = 0;

protected:
    ~cIYXSndEventHandler() = default;
};
JB_INTERFACE_ID(cIYXSndEventHandler);

class cIYXSndUpdateTarget : public cIYXUnknown {
public:
    virtual bool Update(uint32_t elapsedMs) = 0;

protected:
    ~cIYXSndUpdateTarget() = default;
};
JB_INTERFACE_ID(cIYXSndUpdateTarget);

// ---- Listener faces -------------------------------------------------------------------------------

class cIYXSnd3DListenerEx;

class cIYXSnd3DListener : public cIYXUnknown {
public:
    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;
    virtual void CommitListener() = 0;
    virtual void GetListenerPosition(float* x, float* y, float* z) = 0;
    virtual void SetListenerPosition(float x, float y, float z) = 0;
    // Six values: front x, y, z, then top x, y, z.
    virtual void GetListenerOrientation(float* values) = 0;
    virtual void SetListenerOrientation(float frontX, float frontY, float frontZ, float topX, float topY,
                                        float topZ) = 0;
    // The extended face, without a reference.
    virtual cIYXSnd3DListenerEx* GetListenerEx() = 0;

protected:
    ~cIYXSnd3DListener() = default;
};
JB_INTERFACE_ID(cIYXSnd3DListener);

class cIYXSnd3DListenerEx : public cIYXUnknown {
public:
    virtual void GetListenerVelocity(float* x, float* y, float* z) = 0;
    virtual void SetListenerVelocity(float x, float y, float z) = 0;
    // Twelve values: position (3), velocity (3), orientation (6).
    virtual void GetListenerAll(float* values) = 0;
    // Twelve values in the same order.
    virtual void ApplyListenerAll(const float* values) = 0;
    virtual void GetListenerParameterA(float* out) = 0;
    virtual void SetListenerParameterA(float value) = 0;
    virtual void GetRolloffFactor(float* out) = 0;
    virtual void SetRolloffFactor(float value) = 0;
    virtual void GetListenerParameterC(float* out) = 0;
    virtual void SetListenerParameterC(float value) = 0;

protected:
    ~cIYXSnd3DListenerEx() = default;
};
JB_INTERFACE_ID(cIYXSnd3DListenerEx);

// ---- Renderers and sounds ----------------------------------------------------------------------------

class cIYXSndRenderer : public cIYXUnknown {
public:
    virtual bool SetMasterLevel(int32_t level) = 0;
    virtual int32_t GetMasterLevel() = 0;
    virtual void SetRendererFlag() = 0;
    virtual void ClearRendererFlag() = 0;
    virtual bool GetRendererFlag() = 0;

protected:
    ~cIYXSndRenderer() = default;
};
JB_INTERFACE_ID(cIYXSndRenderer);

class cIYXSndDataSource;

// A playing sound. Volumes and pans are 0..1024 (1024 unity, pan 512
// centre), frequencies in Hz.
class cIYXSnd : public cIYXUnknown {
public:
    virtual bool Initialize() = 0;
    virtual bool Shutdown() = 0;
    virtual bool Play(int32_t volume, bool loop, int32_t style) = 0;
    virtual bool PlayFrom(int32_t volume, bool loop, int32_t style, uint32_t position) = 0;
    virtual bool IsPlaying() = 0;
    virtual bool ReleaseSound() = 0;
    virtual bool Stop() = 0;
    virtual bool Abort() = 0;
    virtual bool IsAborted() = 0;
    virtual uint32_t GetId() = 0;
    virtual void SetId(uint32_t id) = 0;
    virtual bool Load() = 0;
    virtual bool Unload() = 0;
    virtual bool IsLoaded() = 0;
    virtual bool Pause() = 0;
    virtual bool Resume() = 0;
    virtual bool IsPaused() = 0;
    virtual int32_t GetVolume() = 0;
    virtual bool SetVolume(int32_t volume) = 0;
    virtual bool FadeTo(int32_t start, int32_t target, uint32_t milliseconds) = 0;
    virtual bool IsFading() = 0;
    virtual int32_t GetPan() = 0;
    virtual bool SetPan(int32_t pan) = 0;
    virtual int32_t GetFrequency() = 0;
    virtual bool SetFrequency(int32_t hz) = 0;
    virtual int32_t GetSampleRate() = 0;
    virtual bool QueryCapabilityA() = 0;
    virtual bool QueryCapabilityB() = 0;
    virtual int32_t GetPriority() = 0;
    virtual void SetPriority(int32_t priority) = 0;
    virtual void SetName(const cIYXString& name) = 0;
    virtual void GetName(cIYXString& name) = 0;
    virtual bool SetDataSourceFile(const cIYXString& name, int32_t mode) = 0;
    virtual bool SetDataSourceFileName(const char* name, uint32_t ignored, int32_t mode) = 0;

protected:
    ~cIYXSnd() = default;
};
JB_INTERFACE_ID(cIYXSnd);

// ---- Data sources ---------------------------------------------------------------------------------

// A source of 16-bit PCM, channels interleaved.
class cIYXSndDataSource : public cIYXUnknown {
public:
    // Segment sources read the record's data; file sources ignore it.
    virtual void SetSegment(cIYXPersistDBSerialRecord* record) = 0;
    virtual bool SetFileName(const char* path) = 0;
    virtual bool GetFileName(cIYXString* out) = 0;
    virtual bool Open() = 0;
    // False when nothing was open.
    virtual bool Close() = 0;
    virtual bool IsOpen() = 0;
    virtual uint32_t GetDataLength() = 0;
    // The bytes delivered.
    virtual uint32_t Read(void* destination, uint32_t byteCount) = 0;
    virtual bool Rewind() = 0;
    virtual const sYXSndPCMFormat* GetFormat() = 0;
    virtual bool GetValidity() = 0;
    virtual bool SetValidity(bool valid) = 0;
    virtual void* GetUserPointer() = 0;
    virtual bool SetUserPointer(void* pointer) = 0;

protected:
    ~cIYXSndDataSource() = default;
};
JB_INTERFACE_ID(cIYXSndDataSource);

class cIYXSndDataSourceCreator : public cIYXUnknown {
public:
    virtual bool CreateDataSource(uint32_t firstWord, uint32_t secondWord, uint32_t param3, uint32_t param4,
                                  uint32_t iid, void** out) = 0;
    // Appends the group id read from the text ("0x" hexadecimal, else
    // decimal), after taking out the entry equal to number.
    virtual bool AddSegmentGroup(uint32_t number, cIYXString* text) = 0;
    virtual void RemoveSegmentGroup(uint32_t groupId) = 0;

protected:
    ~cIYXSndDataSourceCreator() = default;
};
JB_INTERFACE_ID(cIYXSndDataSourceCreator);

class cIYXSoundCreator : public cIYXUnknown {
public:
    virtual bool CreateSound(uint32_t firstWord, uint32_t secondWord, uint32_t param3, uint32_t param4,
                             uint32_t iid, void** out) = 0;

protected:
    ~cIYXSoundCreator() = default;
};
JB_INTERFACE_ID(cIYXSoundCreator);

// ---- Caches -----------------------------------------------------------------------------------------

class cIYXSndPropertyCache : public cIYXUnknown {
public:
    virtual bool LoadPropertySet(uint32_t setId) = 0;
    virtual bool UnloadPropertySet(uint32_t setId) = 0;
    virtual bool IsPropertySetLoaded(uint32_t setId) = 0;
    virtual bool SetProperty(uint32_t setId, uint32_t key, const cIYXAny& value) = 0;
    virtual bool GetProperty(uint32_t setId, uint32_t key, cIYXAny& value) = 0;
    virtual bool HasProperty(uint32_t setId, uint32_t key) = 0;
    // Takes the key out of the set; posts event 0xca232cf2 with (key, set).
    virtual bool ClearProperty(uint32_t setId, uint32_t key) = 0;
    virtual bool SetDefaultProperty(uint32_t key, const cIYXAny& value) = 0;
    virtual bool GetDefaultProperty(uint32_t key, cIYXAny& value) = 0;
    virtual bool HasDefaultProperty(uint32_t key) = 0;
    virtual bool ClearDefaultProperty(uint32_t key) = 0;
    virtual bool SetPropertyUint32(uint32_t setId, uint32_t key, uint32_t value) = 0;
    virtual bool SetDefaultPropertyUint32(uint32_t key, uint32_t value) = 0;
    virtual void PostCacheEvent(uint32_t eventId, uint32_t data1, uint32_t data2, uint32_t data3,
                                uint32_t data4) = 0;

protected:
    ~cIYXSndPropertyCache() = default;
};
JB_INTERFACE_ID(cIYXSndPropertyCache);

class cIYXSndInstanceCache : public cIYXUnknown {
public:
    typedef std::list<uint32_t> tInstanceList;

    virtual bool AddGroup(uint32_t groupId) = 0;
    virtual bool RemoveGroup(uint32_t groupId) = 0;
    virtual bool HasGroup(uint32_t groupId) = 0;
    virtual bool AddInstance(uint32_t groupId, uint32_t instanceId) = 0;
    virtual bool PopInstance(uint32_t groupId) = 0;
    virtual bool GroupHasInstances(uint32_t groupId) = 0;
    // The group's own list; null when there is no such group.
    virtual tInstanceList* GetGroupInstances(uint32_t groupId) = 0;
    virtual bool RemoveInstance(uint32_t instanceId) = 0;
    virtual bool FindInstanceGroup(uint32_t instanceId, uint32_t* groupId) = 0;

protected:
    ~cIYXSndInstanceCache() = default;
};
JB_INTERFACE_ID(cIYXSndInstanceCache);

// ---- The sound system --------------------------------------------------------------------------------

// Called for each update target by ForEachUpdateTarget; false stops the
// walk of the list being walked.
typedef bool (*tYXSndTargetFunction)(cIYXSndUpdateTarget* target, uint32_t value, void* context);

class cIYXSndSys : public cIYXUnknown {
public:
    virtual cIYXSnd3DListener* GetListener() = 0;
    virtual cIYXSnd3DListenerEx* GetListenerEx() = 0;
    virtual bool SendEvent(cIYXSndEventStd* event) = 0;
    virtual bool SendEvent(uint32_t eventId, uint32_t data1, uint32_t data2, uint32_t data3, uint32_t data4) = 0;
    virtual bool SendEvent(uint32_t eventId, cIYXUnknown* object, uint32_t data1, uint32_t data2, uint32_t data3,
                           uint32_t data4) = 0;
    virtual bool SendEvent(uint32_t eventId, cIYXString* text) = 0;
    virtual bool PostEvent(cIYXSndEventStd* event) = 0;
    virtual bool PostEvent(uint32_t eventId, uint32_t data1, uint32_t data2, uint32_t data3, uint32_t data4) = 0;
    virtual bool PostEvent(uint32_t eventId, cIYXUnknown* object, uint32_t data1, uint32_t data2, uint32_t data3,
                           uint32_t data4) = 0;
    virtual bool PostEvent(uint32_t eventId, cIYXString* text) = 0;
    virtual bool CreateEvent(uint32_t iid, void** out) = 0;
    virtual bool CreateEvent(uint32_t eventId, uint32_t iid, void** out, uint32_t data1, uint32_t data2,
                             uint32_t data3, uint32_t data4) = 0;
    virtual bool AddEventHandler(cIYXSndEventHandler* handler) = 0;
    virtual bool RemoveEventHandler(cIYXSndEventHandler* handler) = 0;
    virtual bool Update(uint32_t elapsedMs) = 0;
    virtual bool IsInitialized() = 0;
    virtual void SetDataDirectory(cIYXString* directory) = 0;
    virtual cIYXString* GetDataDirectory() = 0;
    virtual bool IsEnabled() = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool SetExtensionClassID(const cIYXString& extension, uint32_t classId) = 0;
    virtual bool GetExtensionClassID(const cIYXString& extension, uint32_t* classId) = 0;
    virtual uint32_t GetExtensionCount() = 0;
    virtual bool GetExtensionClassIDAt(uint32_t index, uint32_t* classId) = 0;
    virtual bool GetExtensionAt(uint32_t index, cIYXString* out) = 0;
    virtual int32_t GetMasterLevel() = 0;
    virtual bool ApplyMasterLevel() = 0;
    virtual bool AddUpdateTarget(cIYXSndUpdateTarget* target, uint32_t periodMs) = 0;
    virtual bool RemoveUpdateTarget(cIYXSndUpdateTarget* target) = 0;
    virtual bool ForEachUpdateTarget(tYXSndTargetFunction function, uint32_t value, void* context) = 0;
    virtual bool ResumeUpdates() = 0;
    virtual bool SuspendUpdates() = 0;
    virtual bool AddRenderer(cIYXSndRenderer* renderer) = 0;
    virtual bool RemoveRenderer(cIYXSndRenderer* renderer) = 0;
    virtual bool HasRenderer(cIYXSndRenderer* renderer) = 0;
    virtual uint32_t GetRendererCount() = 0;
    virtual bool FindSound(uint32_t soundId, uint32_t iid, void** out) = 0;
    virtual bool HasSound(uint32_t soundId) = 0;
    virtual cJBCriticalSection* GetLock() = 0;
    virtual uint32_t GetTime() = 0;
    virtual bool GetPropertyCache(cIYXSndPropertyCache** out) = 0;
    virtual cIYXSndPropertyCache* GetPropertyCache() = 0;
    virtual bool GetInstanceCache(cIYXSndInstanceCache** out) = 0;
    virtual cIYXSndInstanceCache* GetInstanceCache() = 0;
    virtual bool HoldUntilDispatchEnd(cIYXUnknown* object) = 0;
    virtual void StopAllSounds() = 0;
    virtual void SetClientFlag(bool flag) = 0;
    virtual bool GetClientFlag() = 0;
    virtual uint32_t GetThreadID() = 0;
    virtual void SetUpdatePeriod(uint32_t milliseconds) = 0;
    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;
    virtual void SetInitialized(bool initialized) = 0;
    virtual bool DoMessage(cIYXMessage2* message) = 0;
    virtual void CommitListener() = 0;
    virtual void GetListenerPosition(float* x, float* y, float* z) = 0;
    virtual void SetListenerPosition(float x, float y, float z) = 0;
    virtual void GetListenerOrientation(float* values) = 0;
    virtual void SetListenerOrientation(float frontX, float frontY, float frontZ, float topX, float topY,
                                        float topZ) = 0;
    virtual void GetListenerVelocity(float* x, float* y, float* z) = 0;
    virtual void SetListenerVelocity(float x, float y, float z) = 0;
    virtual void GetListenerAll(float* values) = 0;
    virtual void ApplyListenerAll(const float* values) = 0;
    virtual void GetListenerParameterA(float* out) = 0;
    virtual void SetListenerParameterA(float value) = 0;
    virtual void GetRolloffFactor(float* out) = 0;
    virtual void SetRolloffFactor(float value) = 0;
    virtual void GetListenerParameterC(float* out) = 0;
    virtual void SetListenerParameterC(float value) = 0;

protected:
    ~cIYXSndSys() = default;
};
JB_INTERFACE_ID(cIYXSndSys);

// ---- The sound manager --------------------------------------------------------------------------------

struct cYXPersistResourceKey;

class cIYXSndMgr : public cIYXUnknown {
public:
    virtual bool GetResource(const cYXPersistResourceKey& key, uint32_t iid, void** out) = 0;
    virtual void SetDefaultLevel(int32_t level) = 0;
    virtual int32_t GetDefaultLevel() = 0;
    virtual uint32_t GetSoundAlias(int32_t alias) = 0;
    virtual void SetSoundAlias(int32_t alias, uint32_t firstWord, uint32_t secondWord) = 0;
    virtual bool SetSettingA(uint32_t value) = 0;
    virtual bool GetSettingA(uint32_t* out) = 0;
    virtual bool SetSettingB(uint32_t value) = 0;
    virtual bool GetSettingB(uint32_t* out) = 0;
    virtual void RegisterSound(cIYXSnd* sound, uint32_t firstWord, uint32_t secondWord) = 0;
    virtual void UnregisterSound(cIYXSnd* sound) = 0;
    virtual void UnregisterSound(uint32_t firstWord, uint32_t secondWord) = 0;
    virtual bool AddSoundCreator(cIYXUnknown* creator) = 0;
    virtual bool RemoveSoundCreator(cIYXUnknown* creator) = 0;
    virtual bool CreateSound(uint32_t firstWord, uint32_t secondWord, uint32_t param3, uint32_t param4,
                             uint32_t iid, void** out) = 0;
    virtual bool CreateSoundByName(cIYXString* name, uint32_t param3, uint32_t param4, uint32_t iid,
                                   void** out) = 0;
    virtual bool PlaySound(uint32_t firstWord, uint32_t secondWord, int32_t level) = 0;
    virtual bool PlaySound(uint32_t firstWord, uint32_t secondWord) = 0;
    virtual bool PlaySoundAlias(int32_t alias, uint32_t ignored, int32_t level) = 0;
    virtual bool PlaySoundAlias(int32_t alias, uint32_t ignored) = 0;
    virtual bool KeepUntilDone(cIYXSnd* sound) = 0;
    virtual bool CreateDataSource(uint32_t firstWord, uint32_t secondWord, uint32_t param3, uint32_t param4,
                                  uint32_t iid, void** out) = 0;
    virtual bool RegisterDataSourceCreator(cIYXUnknown* creator, uint32_t creatorId) = 0;
    virtual bool UnregisterDataSourceCreator(cIYXUnknown* creator) = 0;
    virtual bool UnregisterDataSourceCreator(uint32_t creatorId) = 0;
    virtual bool GetDataSourceCreator(uint32_t creatorId, uint32_t iid, void** out) = 0;
    virtual void RegisterDataSource(cIYXSndDataSource* source, uint32_t firstWord, uint32_t secondWord) = 0;
    virtual void UnregisterDataSource(cIYXSndDataSource* source) = 0;
    virtual void UnregisterDataSource(uint32_t firstWord, uint32_t secondWord) = 0;

protected:
    ~cIYXSndMgr() = default;
};
JB_INTERFACE_ID(cIYXSndMgr);

// The two words of the sound id of a name.
void YXSndIdFromName(const char* name, uint32_t* firstWord, uint32_t* secondWord);
