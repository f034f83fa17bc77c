#include "QVCommon/QVCommon/QVPlayerProfiles.h"

#include "QVCommon/QVCommon/QVAppCommon.h"
#include "QVCommon/QVCommon/QVAppFWInternal.h"
#include "QVCommon/QVCommon/QVAppFWLinks.h"
#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/JBIniFile.h"
#include "YXFrame/Dranny/Base/JBNumber.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "mac/include/Win32System.h"

#include <cctype>
#include <cstdio>
#include <list>
#include <string>

namespace {

constexpr const char kProfilesFileName[] = "Profiles.ini";
constexpr const char kProfilesSection[] = "Profiles";
constexpr const char kStateSection[] = "State";
constexpr const char kLastSavedKey[] = "LastSaved";
constexpr const char kDefaultPlayerName[] = "Default Player";
constexpr uint32_t kDefaultPlayerTable = 220;
constexpr uint32_t kDefaultPlayerIndex = 10;
constexpr uint32_t kDefaultPlayerGroup = 0x7f3a262a;

bool ProfilesFolder(cJBString& out)
{
    return QVGetDirectory(kQVDirProfiles, out);
}

cJBString ProfileFolderName(uint32_t id)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", id);
    return cJBString(text);
}

// A profile folder's name: exactly eight hexadecimal digits.
bool LooksLikeProfileFolderName(const cJBString& name)
{
    const char* const text = name.ToChar();
    size_t length = 0;
    for (; text[length] != '\0'; ++length) {
        if (length >= 8 || !std::isxdigit(static_cast<unsigned char>(text[length]))) {
            return false;
        }
    }
    return length == 8;
}

void AddLoadedProfile(const cJBString& key, const cJBString& value, void* user)
{
    auto* const manager = static_cast<cQVPlayerProfileManager*>(user);
    cJBString name = key;
    if (name.CompareTo(kDefaultPlayerName, false) == 0 && QVAppFWLinks().loadLocalizedText) {
        cJBString localized;
        if (QVAppFWLinks().loadLocalizedText(kDefaultPlayerTable, kDefaultPlayerIndex, kDefaultPlayerGroup,
                                             localized) &&
            !localized.IsEmpty()) {
            name = localized;
        }
    }
    manager->AppendProfileName(name);
    manager->AppendProfileId(JBParseHex(value.ToChar()));
}

void ApplyLoadedState(const cJBString&, const cJBString& value, void* user)
{
    static_cast<cQVPlayerProfileManager*>(user)->SetCurrentProfile(JBParseHex(value.ToChar()));
}

void ReportProfileSaveFailure(const cJBString& path)
{
    std::string text = "Quillmoor: could not write the player profiles to ";
    text += path.ToChar();
    text += "\n";
    OutputDebugStringA(text.c_str());
}

void PostProfileSelected(bool folderExists)
{
    const cJBAutoRefCount<cIYXMessageServer2> server =
        QVFindService<cIYXMessageServer2>(kServiceID_cYXMessageServer2, kIID_cIYXMessageServer2);
    void* made = nullptr;
    if (!server || !server->CreateMessage(kCLSID_cJBMessage2Standard, kIID_cIYXMessage2Standard, &made) || !made) {
        return;
    }
    const cJBAutoRefCount<cIYXMessage2Standard> message(static_cast<cIYXMessage2Standard*>(made));
    message->Release();
    message->SetType(kQVMsgReturnToStart);
    message->SetData1(folderExists ? kQVProfileFolderExists : kQVProfileFolderMissing);
    server->MessagePost(message, false);
}

} // namespace

bool cQVPlayerProfileManager::Init()
{
    Load();
    // Folders are judged only against a list that was read: without it every
    // profile's folder would look unknown.
    cJBString folder;
    if (mLoaded && ProfilesFolder(folder)) {
        RemoveUnknownProfileFolders(folder);
    }
    return true;
}

bool cQVPlayerProfileManager::Shutdown()
{
    return true;
}

uint32_t cQVPlayerProfileManager::SelectProfileByName(const cJBString& name)
{
    const int32_t position = FindProfileName(name);
    if (position < 0) {
        return kQVProfileNotFound;
    }
    return SelectProfile(mIds[static_cast<size_t>(position)]);
}

uint32_t cQVPlayerProfileManager::SelectProfile(uint32_t id)
{
    SetCurrentProfile(id);
    cJBString folder;
    bool exists = false;
    if (ProfilesFolder(folder)) {
        folder.Append(ProfileFolderName(id));
        folder.Append("/");
        exists = cJBDirectory::Exists(folder);
    }
    PostProfileSelected(exists);
    return kQVProfileOK;
}

uint32_t cQVPlayerProfileManager::AddProfile(const cJBString& name)
{
    if (HasProfileName(name)) {
        return kQVProfileDuplicate;
    }
    uint32_t id = 0;
    cIYXFrameWork* const frameWork = YXFrameWork();
    cIYXCOM* const registry = frameWork ? frameWork->GetCOM() : nullptr;
    if (registry) {
        registry->NewUniqueID(&id);
    }
    mNames.push_back(name);
    mIds.push_back(id);
    return kQVProfileOK;
}

uint32_t cQVPlayerProfileManager::DeleteProfile(const cJBString& name)
{
    const int32_t position = FindProfileName(name);
    if (position < 0) {
        return kQVProfileNotFound;
    }
    mNames.erase(mNames.begin() + position);
    if (static_cast<size_t>(position) < mIds.size()) {
        mIds.erase(mIds.begin() + position);
    }
    return kQVProfileOK;
}

uint32_t cQVPlayerProfileManager::GetProfileCount()
{
    return static_cast<uint32_t>(mNames.size());
}

void cQVPlayerProfileManager::Load()
{
    if (mLoaded) {
        return;
    }
    cJBString path;
    if (!ProfilesFolder(path)) {
        return;
    }
    path.Append(kProfilesFileName);
    if (!cJBFile::Exists(path)) {
        return;
    }
    cJBIniFile file(path);
    file.EnumSection(cJBString(kProfilesSection), AddLoadedProfile, this);
    file.EnumSection(cJBString(kStateSection), ApplyLoadedState, this);
    file.Close();
    mLoaded = true;
}

bool cQVPlayerProfileManager::Save()
{
    cJBString path;
    if (!ProfilesFolder(path)) {
        ReportProfileSaveFailure(cJBString(kProfilesFileName));
        return false;
    }
    cJBDirectory::EnsureExists(path);
    path.Append(kProfilesFileName);

    std::string text = "[Profiles]\r\n";
    char value[16];
    for (size_t i = 0; i < mNames.size(); ++i) {
        std::snprintf(value, sizeof value, "0x%08X", i < mIds.size() ? mIds[i] : 0u);
        text += mNames[i].ToChar();
        text += " = ";
        text += value;
        text += "\r\n";
    }
    std::snprintf(value, sizeof value, "0x%08X", mCurrentId);
    text += "[State]\r\n";
    text += kLastSavedKey;
    text += " = ";
    text += value;
    text += "\r\n";
    if (!JBReplaceFileContents(path, text)) {
        ReportProfileSaveFailure(path);
        return false;
    }
    return true;
}

const std::vector<cJBString>& cQVPlayerProfileManager::GetProfileNames()
{
    return mNames;
}

uint32_t cQVPlayerProfileManager::GetCurrentProfileId()
{
    return mCurrentId;
}

void cQVPlayerProfileManager::SetCurrentProfile(uint32_t id)
{
    mPreviousId = mCurrentId;
    mCurrentId = id;
    for (size_t i = 0; i < mIds.size() && i < mNames.size(); ++i) {
        if (mIds[i] == id) {
            mCurrentName = mNames[i];
            return;
        }
    }
    mCurrentName = cJBString("No Name");
}

uint32_t cQVPlayerProfileManager::GetPreviousProfileId()
{
    return mPreviousId;
}

const cJBString& cQVPlayerProfileManager::GetCurrentProfileName()
{
    return mCurrentName;
}

void cQVPlayerProfileManager::AppendProfileId(uint32_t id)
{
    mIds.push_back(id);
}

void cQVPlayerProfileManager::AppendProfileName(const cJBString& name)
{
    mNames.push_back(name);
}

bool cQVPlayerProfileManager::HasProfileName(const cJBString& name)
{
    return FindProfileName(name) >= 0;
}

bool cQVPlayerProfileManager::DoMessage(cIYXMessage2*)
{
    return false;
}

int32_t cQVPlayerProfileManager::FindProfileName(const cJBString& name) const
{
    for (size_t i = 0; i < mNames.size(); ++i) {
        if (mNames[i].CompareTo(name, false) == 0) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

void cQVPlayerProfileManager::RemoveUnknownProfileFolders(const cJBString& profilesFolder)
{
    cJBDirectory directory(profilesFolder, false);
    std::list<cJBString> names;
    directory.GetDirectoryNames(names, 0);
    for (const cJBString& name : names) {
        if (!LooksLikeProfileFolderName(name)) {
            continue;
        }
        bool known = false;
        for (const uint32_t id : mIds) {
            if (ProfileFolderName(id).CompareTo(name, false) == 0) {
                known = true;
                break;
            }
        }
        if (!known) {
            cJBString path = profilesFolder;
            path.Append(name);
            cJBDirectory::Remove(path, true);
        }
    }
}

void QVInstallPlayerProfiles()
{
    QVAppFWCOMDirector()->BindCls(kCLSID_cQVPlayerProfileManager, []() -> cIYXUnknown* {
        return static_cast<cIQVPlayerProfileManager*>(new cQVPlayerProfileManager());
    });
}
