#pragma once

// The player profiles: a name and an id each, the current and previous
// profile, and the file "Profiles.ini" in the profiles folder that stores
// them. Each profile owns the sub-folder named after its id ("%08X").

#include "QVCommon/QVCommon/QVGameServices.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"

#include <cstdint>
#include <set>
#include <vector>

constexpr uint32_t kCLSID_cQVPlayerProfileManager = 0x136962d6;
// The profiles folder: the user's "Neighborhoods/".
constexpr uint32_t kQVDirProfiles = 0x136aa4a7;
// Posted when a profile is selected; data 1 tells a profile that already has
// its folder from a new one.
constexpr uint32_t kQVMsgReturnToStart = 0xebf16aad;
constexpr uint32_t kQVProfileFolderExists = 0x100000;
constexpr uint32_t kQVProfileFolderMissing = 0x80000;

class cQVPlayerProfileManager
    : public cJBUnknownT<cJBCountMT, cIQVPlayerProfileManager, cIYXMessageTarget2> {
public:
    cQVPlayerProfileManager() = default;

    bool Init() override;
    bool Shutdown() override;
    uint32_t SelectProfileByName(const cJBString& name) override;
    uint32_t SelectProfile(uint32_t id) override;
    uint32_t AddProfile(const cJBString& name) override;
    uint32_t DeleteProfile(const cJBString& name) override;
    uint32_t GetProfileCount() override;
    void Load() override;
    bool Save() override;
    const std::vector<cJBString>& GetProfileNames() override;
    uint32_t GetCurrentProfileId() override;
    void SetCurrentProfile(uint32_t id) override;
    uint32_t GetPreviousProfileId() override;
    const cJBString& GetCurrentProfileName() override;
    void AppendProfileId(uint32_t id) override;
    void AppendProfileName(const cJBString& name) override;
    bool HasProfileName(const cJBString& name) override;

    // Messages are accepted and none is handled.
    bool DoMessage(cIYXMessage2* message) override;

    // Whether Load read "Profiles.ini".
    bool IsLoaded() const { return mLoaded; }

    ~cQVPlayerProfileManager() override = default;

private:
    // The position of the first profile named so, ignoring case; -1 when none.
    int32_t FindProfileName(const cJBString& name) const;
    // Removes the sub-folders of the profiles folder that have a profile
    // folder's name (eight hexadecimal digits) and belong to no known id.
    void RemoveUnknownProfileFolders(const cJBString& profilesFolder);

    std::vector<cJBString> mNames;
    std::vector<uint32_t> mIds;
    std::set<uint32_t> mMessageTypes;
    uint32_t mCurrentId = 0;
    uint32_t mPreviousId = 0;
    cJBString mCurrentName;
    bool mLoaded = false;
};

// Binds the profile manager's class id in the game application's director.
void QVInstallPlayerProfiles();
