#pragma once

// The framework's sound manager: turns sound ids into sounds and data
// sources. Ready-made sounds and data sources registered under an id are
// answered first; otherwise the registered creators are asked, the sound
// creators newest first, the data source creators in ascending creator id.
// Sounds started by PlaySound stay on the fire-and-forget list until the
// manager's update finds them stopped.
//
// All tables are guarded by the one manager lock; creators are called with
// it held, the play call of PlaySound after it is released.

#include "YXFrame/Dranny/Base/JBCriticalSection.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"
#include "YXFrame/Sound/System/YXSndInterfaces.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>

constexpr int32_t kServicePriority_cYXSndMgr = 499998;

class cYXSndMgr : public cJBUnknownT<cJBCountOf<cJBSystemService>, cJBFace<cIYXSndMgr, kIID_cIYXSndMgr>,
                                     cJBFace<cIYXSndUpdateTarget>> {
public:
    cYXSndMgr();
    ~cYXSndMgr() override;

    // ---- cIYXSndMgr
    bool GetResource(const cYXPersistResourceKey& key, uint32_t iid, void** out) override;
    void SetDefaultLevel(int32_t level) override;
    int32_t GetDefaultLevel() override;
    uint32_t GetSoundAlias(int32_t alias) override;
    void SetSoundAlias(int32_t alias, uint32_t firstWord, uint32_t secondWord) override;
    bool SetSettingA(uint32_t value) override;
    bool GetSettingA(uint32_t* out) override;
    bool SetSettingB(uint32_t value) override;
    bool GetSettingB(uint32_t* out) override;
    void RegisterSound(cIYXSnd* sound, uint32_t firstWord, uint32_t secondWord) override;
    void UnregisterSound(cIYXSnd* sound) override;
    void UnregisterSound(uint32_t firstWord, uint32_t secondWord) override;
    bool AddSoundCreator(cIYXUnknown* creator) override;
    bool RemoveSoundCreator(cIYXUnknown* creator) override;
    bool CreateSound(uint32_t firstWord, uint32_t secondWord, uint32_t param3, uint32_t param4, uint32_t iid,
                     void** out) override;
    bool CreateSoundByName(cIYXString* name, uint32_t param3, uint32_t param4, uint32_t iid, void** out) override;
    bool PlaySound(uint32_t firstWord, uint32_t secondWord, int32_t level) override;
    bool PlaySound(uint32_t firstWord, uint32_t secondWord) override;
    bool PlaySoundAlias(int32_t alias, uint32_t ignored, int32_t level) override;
    bool PlaySoundAlias(int32_t alias, uint32_t ignored) override;
    bool KeepUntilDone(cIYXSnd* sound) override;
    bool CreateDataSource(uint32_t firstWord, uint32_t secondWord, uint32_t param3, uint32_t param4, uint32_t iid,
                          void** out) override;
    bool RegisterDataSourceCreator(cIYXUnknown* creator, uint32_t creatorId) override;
    bool UnregisterDataSourceCreator(cIYXUnknown* creator) override;
    bool UnregisterDataSourceCreator(uint32_t creatorId) override;
    bool GetDataSourceCreator(uint32_t creatorId, uint32_t iid, void** out) override;
    void RegisterDataSource(cIYXSndDataSource* source, uint32_t firstWord, uint32_t secondWord) override;
    void UnregisterDataSource(cIYXSndDataSource* source) override;
    void UnregisterDataSource(uint32_t firstWord, uint32_t secondWord) override;

    // ---- cIYXSndUpdateTarget: lets at most one stopped sound go from the
    // front of the fire-and-forget list.
    bool Update(uint32_t elapsedMs) override;

    // ---- cIYXSystemService
    bool Init() override;
    bool Shutdown() override;

    // How many sounds the fire-and-forget list holds.
    size_t KeptSoundCount();

protected:
    void FinalRelease() override;

private:
    static uint64_t SoundId(uint32_t firstWord, uint32_t secondWord)
    {
        return (static_cast<uint64_t>(secondWord) << 32) | firstWord;
    }

    bool mInitialized = false;
    cJBAutoRefCount<cIYXSndSys> mSoundSystem;
    cJBAutoRefCount<cIYXPersistResourceManager> mResourceManager;
    int32_t mDefaultLevel = 1024;
    std::unordered_map<uint64_t, cJBAutoRefCount<cIYXSnd>> mSounds;
    std::unordered_map<int32_t, uint64_t> mAliases;
    std::unique_ptr<cJBCriticalSection> mLock;
    std::list<cJBAutoRefCount<cIYXSoundCreator>> mSoundCreators;
    std::list<cJBAutoRefCount<cIYXSnd>> mKeptSounds;
    std::map<uint32_t, cJBAutoRefCount<cIYXSndDataSourceCreator>> mDataSourceCreators;
    std::map<uint64_t, cJBAutoRefCount<cIYXSndDataSource>> mDataSources;
    uint32_t mDefault2DPlayerClass = 0;
    uint32_t mDefault3DPlayerClass = 0;
};
