#include "YXFrame/Sound/System/YXSndMgr.h"

#include "YXFrame/Dranny/Base/JBHash.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Framework/YXServicePtr.h"

#include <string>

namespace {

template <class T>
cJBAutoRefCount<T> SndMgrQuery(cIYXUnknown* object, uint32_t iid)
{
    cJBAutoRefCount<T> held;
    void* answer = nullptr;
    if (object && object->QueryInterface(iid, &answer) && answer) {
        held = static_cast<T*>(answer);
        static_cast<T*>(answer)->Release();
    }
    return held;
}

} // namespace

void YXSndIdFromName(const char* name, uint32_t* firstWord, uint32_t* secondWord)
{
    const char* const text = name ? name : "";
    *firstWord = JBHashStringCRC24(text, false) | 0xff000000u;
    *secondWord = JBHashStringCRC32(text, true);
}

cYXSndMgr::cYXSndMgr()
    : cJBUnknownT(kServiceID_cYXSndMgr, kServicePriority_cYXSndMgr), mLock(new cJBCriticalSection())
{
}

cYXSndMgr::~cYXSndMgr() = default;

void cYXSndMgr::FinalRelease()
{
    Shutdown();
    cJBUnknownT::FinalRelease();
}

bool cYXSndMgr::GetResource(const cYXPersistResourceKey& key, uint32_t iid, void** out)
{
    cJBAutoRefCount<cIYXPersistResourceManager> manager;
    {
        cJBLock hold(mLock.get());
        manager = mResourceManager;
    }
    return manager && manager->GetResource(key, iid, out, 0, 0);
}

void cYXSndMgr::SetDefaultLevel(int32_t level)
{
    mDefaultLevel = level;
}

int32_t cYXSndMgr::GetDefaultLevel()
{
    return mDefaultLevel;
}

uint32_t cYXSndMgr::GetSoundAlias(int32_t alias)
{
    cJBLock hold(mLock.get());
    const auto found = mAliases.find(alias);
    return found == mAliases.end() ? 0 : static_cast<uint32_t>(found->second);
}

void cYXSndMgr::SetSoundAlias(int32_t alias, uint32_t firstWord, uint32_t secondWord)
{
    cJBLock hold(mLock.get());
    mAliases[alias] = SoundId(firstWord, secondWord);
}

bool cYXSndMgr::SetSettingA(uint32_t value)
{
    mDefault2DPlayerClass = value;
    return true;
}

bool cYXSndMgr::GetSettingA(uint32_t* out)
{
    *out = mDefault2DPlayerClass;
    return true;
}

bool cYXSndMgr::SetSettingB(uint32_t value)
{
    mDefault3DPlayerClass = value;
    return true;
}

bool cYXSndMgr::GetSettingB(uint32_t* out)
{
    *out = mDefault3DPlayerClass;
    return true;
}

void cYXSndMgr::RegisterSound(cIYXSnd* sound, uint32_t firstWord, uint32_t secondWord)
{
    cJBLock hold(mLock.get());
    mSounds.emplace(SoundId(firstWord, secondWord), sound);
}

void cYXSndMgr::UnregisterSound(cIYXSnd* sound)
{
    cJBLock hold(mLock.get());
    for (auto entry = mSounds.begin(); entry != mSounds.end(); ++entry) {
        if (static_cast<cIYXSnd*>(entry->second) == sound) {
            mSounds.erase(entry);
            return;
        }
    }
}

void cYXSndMgr::UnregisterSound(uint32_t firstWord, uint32_t secondWord)
{
    cJBLock hold(mLock.get());
    mSounds.erase(SoundId(firstWord, secondWord));
}

bool cYXSndMgr::AddSoundCreator(cIYXUnknown* object)
{
    const cJBAutoRefCount<cIYXSoundCreator> creator = SndMgrQuery<cIYXSoundCreator>(object, kIID_cIYXSoundCreator);
    if (!creator) {
        return false;
    }
    RemoveSoundCreator(object);
    cJBLock hold(mLock.get());
    mSoundCreators.push_front(creator);
    return true;
}

bool cYXSndMgr::RemoveSoundCreator(cIYXUnknown* object)
{
    const cJBAutoRefCount<cIYXSoundCreator> creator = SndMgrQuery<cIYXSoundCreator>(object, kIID_cIYXSoundCreator);
    cJBLock hold(mLock.get());
    for (auto entry = mSoundCreators.begin(); entry != mSoundCreators.end(); ++entry) {
        if (static_cast<cIYXSoundCreator*>(*entry) == static_cast<cIYXSoundCreator*>(creator)) {
            mSoundCreators.erase(entry);
            return true;
        }
    }
    return false;
}

bool cYXSndMgr::CreateSound(uint32_t firstWord, uint32_t secondWord, uint32_t param3, uint32_t param4,
                            uint32_t iid, void** out)
{
    cJBAutoRefCount<cIYXSndSys> soundSystem;
    {
        cJBLock hold(mLock.get());
        soundSystem = mSoundSystem;
    }
    if (!soundSystem || soundSystem->GetRendererCount() == 0) {
        return false;
    }
    {
        cJBLock hold(mLock.get());
        const auto found = mSounds.find(SoundId(firstWord, secondWord));
        if (found != mSounds.end()) {
            return found->second->QueryInterface(iid, out);
        }
    }
    cJBLock hold(mLock.get());
    // A creator may add or remove creators: walk a copy.
    const std::list<cJBAutoRefCount<cIYXSoundCreator>> creators = mSoundCreators;
    for (const auto& creator : creators) {
        if (creator->CreateSound(firstWord, secondWord, param3, param4, iid, out)) {
            return true;
        }
    }
    return false;
}

bool cYXSndMgr::CreateSoundByName(cIYXString* name, uint32_t param3, uint32_t param4, uint32_t iid, void** out)
{
    uint32_t firstWord = 0;
    uint32_t secondWord = 0;
    YXSndIdFromName(name ? name->ToChar() : "", &firstWord, &secondWord);
    return CreateSound(firstWord, secondWord, param3, param4, iid, out);
}

bool cYXSndMgr::PlaySound(uint32_t firstWord, uint32_t secondWord, int32_t level)
{
    cJBAutoRefCount<cIYXSnd> sound;
    {
        cJBLock hold(mLock.get());
        const auto found = mSounds.find(SoundId(firstWord, secondWord));
        if (found != mSounds.end()) {
            sound = found->second;
        } else {
            void* made = nullptr;
            if (!CreateSound(firstWord, secondWord, 0, 0, kIID_cIYXSnd, &made) || !made) {
                return false;
            }
            sound = static_cast<cIYXSnd*>(made);
            static_cast<cIYXSnd*>(made)->Release();
        }
        KeepUntilDone(sound);
    }
    return sound->Play(level, false, 1);
}

bool cYXSndMgr::PlaySound(uint32_t firstWord, uint32_t secondWord)
{
    return PlaySound(firstWord, secondWord, mDefaultLevel);
}

bool cYXSndMgr::PlaySoundAlias(int32_t alias, uint32_t, int32_t level)
{
    uint64_t soundId = 0;
    {
        cJBLock hold(mLock.get());
        const auto found = mAliases.find(alias);
        if (found != mAliases.end()) {
            soundId = found->second;
        }
    }
    return PlaySound(static_cast<uint32_t>(soundId), static_cast<uint32_t>(soundId >> 32), level);
}

bool cYXSndMgr::PlaySoundAlias(int32_t alias, uint32_t ignored)
{
    return PlaySoundAlias(alias, ignored, mDefaultLevel);
}

bool cYXSndMgr::KeepUntilDone(cIYXSnd* sound)
{
    cJBLock hold(mLock.get());
    mKeptSounds.push_back(sound);
    return true;
}

size_t cYXSndMgr::KeptSoundCount()
{
    cJBLock hold(mLock.get());
    return mKeptSounds.size();
}

bool cYXSndMgr::CreateDataSource(uint32_t firstWord, uint32_t secondWord, uint32_t param3, uint32_t param4,
                                 uint32_t iid, void** out)
{
    {
        cJBLock hold(mLock.get());
        const auto found = mDataSources.find(SoundId(firstWord, secondWord));
        if (found != mDataSources.end()) {
            return found->second->QueryInterface(iid, out);
        }
    }
    cJBLock hold(mLock.get());
    const std::map<uint32_t, cJBAutoRefCount<cIYXSndDataSourceCreator>> creators = mDataSourceCreators;
    for (const auto& creator : creators) {
        if (creator.second->CreateDataSource(firstWord, secondWord, param3, param4, iid, out)) {
            return true;
        }
    }
    return false;
}

bool cYXSndMgr::RegisterDataSourceCreator(cIYXUnknown* object, uint32_t creatorId)
{
    const cJBAutoRefCount<cIYXSndDataSourceCreator> creator =
        SndMgrQuery<cIYXSndDataSourceCreator>(object, kIID_cIYXSndDataSourceCreator);
    if (!creator) {
        return false;
    }
    cJBLock hold(mLock.get());
    UnregisterDataSourceCreator(creatorId);
    mDataSourceCreators[creatorId] = creator;
    return true;
}

bool cYXSndMgr::UnregisterDataSourceCreator(cIYXUnknown* object)
{
    const cJBAutoRefCount<cIYXSndDataSourceCreator> creator =
        SndMgrQuery<cIYXSndDataSourceCreator>(object, kIID_cIYXSndDataSourceCreator);
    cJBLock hold(mLock.get());
    for (auto entry = mDataSourceCreators.begin(); entry != mDataSourceCreators.end(); ++entry) {
        if (static_cast<cIYXSndDataSourceCreator*>(entry->second) ==
            static_cast<cIYXSndDataSourceCreator*>(creator)) {
            mDataSourceCreators.erase(entry);
            return true;
        }
    }
    return false;
}

bool cYXSndMgr::UnregisterDataSourceCreator(uint32_t creatorId)
{
    cJBLock hold(mLock.get());
    return mDataSourceCreators.erase(creatorId) != 0;
}

bool cYXSndMgr::GetDataSourceCreator(uint32_t creatorId, uint32_t iid, void** out)
{
    cJBLock hold(mLock.get());
    const auto found = mDataSourceCreators.find(creatorId);
    return found != mDataSourceCreators.end() && found->second->QueryInterface(iid, out);
}

void cYXSndMgr::RegisterDataSource(cIYXSndDataSource* source, uint32_t firstWord, uint32_t secondWord)
{
    cJBLock hold(mLock.get());
    mDataSources.emplace(SoundId(firstWord, secondWord), source);
}

void cYXSndMgr::UnregisterDataSource(cIYXSndDataSource* source)
{
    cJBLock hold(mLock.get());
    for (auto entry = mDataSources.begin(); entry != mDataSources.end(); ++entry) {
        if (static_cast<cIYXSndDataSource*>(entry->second) == source) {
            mDataSources.erase(entry);
            return;
        }
    }
}

void cYXSndMgr::UnregisterDataSource(uint32_t firstWord, uint32_t secondWord)
{
    cJBLock hold(mLock.get());
    mDataSources.erase(SoundId(firstWord, secondWord));
}

bool cYXSndMgr::Update(uint32_t)
{
    cJBLock hold(mLock.get());
    if (!mKeptSounds.empty() && !mKeptSounds.front()->IsPlaying()) {
        mKeptSounds.pop_front();
    }
    return true;
}

bool cYXSndMgr::Init()
{
    cJBAutoRefCount<cIYXSndSys> soundSystem;
    {
        cJBLock hold(mLock.get());
        if (mInitialized) {
            return true;
        }
        // Stays set when the rest fails, so a repeated Init answers true.
        mInitialized = true;
        const cYXServicePtr<cIYXSndSys, kServiceID_cYXSndSys, kIID_cIYXSndSys> fetched;
        if (!fetched) {
            return false;
        }
        mSoundSystem = fetched;
        soundSystem = fetched;
        const cYXServicePtr<cIYXPersistResourceManager, kServiceID_cYXPersistResourceManager,
                            kIID_cIYXPersistResourceManager>
            manager;
        mResourceManager = manager;
    }
    // Registered outside the manager lock: the sound thread calls Update
    // holding the update-target lock, so taking that lock while holding the
    // manager lock would order the two both ways.
    soundSystem->AddUpdateTarget(static_cast<cIYXSndUpdateTarget*>(this), 250);
    return true;
}

bool cYXSndMgr::Shutdown()
{
    std::list<cJBAutoRefCount<cIYXSnd>> keptSounds;
    std::unordered_map<uint64_t, cJBAutoRefCount<cIYXSnd>> sounds;
    std::list<cJBAutoRefCount<cIYXSoundCreator>> creators;
    std::map<uint32_t, cJBAutoRefCount<cIYXSndDataSourceCreator>> dataSourceCreators;
    {
        cJBLock hold(mLock.get());
        // The entries go after the lock is given back: a sound or creator
        // released here may call back into the manager.
        keptSounds.swap(mKeptSounds);
        mAliases.clear();
        sounds.swap(mSounds);
        creators.swap(mSoundCreators);
        dataSourceCreators.swap(mDataSourceCreators);
        mInitialized = false;
    }
    return true;
}
