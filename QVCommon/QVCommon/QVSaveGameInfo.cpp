#include "QVCommon/QVCommon/QVSaveGameInfo.h"

#include "QVCommon/QVCommon/QVAppFWInternal.h"
#include "QVCommon/QVCommon/QVGameStateLinks.h"
#include "YXFrame/Dranny/Base/JBLanguageManager.h"
#include "YXFrame/Dranny/Base/JBVersion.h"
#include "YXFrame/Dranny/Framework/YXApplication.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

ibasic_string SaveGameKeyText(uint32_t key)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u", key);
    return ibasic_string(text);
}

const char* SaveGameLabel(uint32_t key)
{
    switch (key) {
    case kQVSaveGameAppName: return "Application Name";
    case kQVSaveGameAppVersion: return "Application Version";
    case kQVSaveGameLanguage: return "Language";
    default: return nullptr;
    }
}

} // namespace

cQVSaveGameInfo::cQVSaveGameInfo() = default;
cQVSaveGameInfo::~cQVSaveGameInfo() = default;

bool cQVSaveGameInfo::MakeSet()
{
    if (mSet) {
        return true;
    }
    cYXPropertySetResourceString* const made = new cYXPropertySetResourceString();
    const cJBAutoRefCount<cIYXPersistResource> resource(made);
    void* answer = nullptr;
    if (!made->QueryInterface(kIID_cIYXPropertySetString, &answer) || !answer) {
        return false;
    }
    mSet = static_cast<cIYXPropertySetString*>(answer);
    static_cast<cIYXPropertySetString*>(answer)->Release();
    resource->SetType(kQVSaveGameInfoType);
    mResource = resource;
    return true;
}

void cQVSaveGameInfo::Collect()
{
    cIYXFrameWork* const frameWork = YXFrameWork();
    cIYXApp* const application = frameWork ? frameWork->Application() : nullptr;
    if (!application || !MakeSet()) {
        return;
    }
    cIYXString* const name = application->GetAppName();
    SetString(kQVSaveGameAppName, name ? name->ToChar() : "");
    cJBVersion version;
    cJBString fileVersion;
    version.GetFileVersion(fileVersion);
    SetString(kQVSaveGameAppVersion, fileVersion.ToChar());
    const cJBAutoRefCount<cIYXLanguageManager> languages =
        QVFindService<cIYXLanguageManager>(kServiceID_cJBLanguageManager, kIID_cIYXLanguageManager);
    if (languages) {
        SetUint32(kQVSaveGameLanguage, languages->GetCurrentLanguage());
    }
}

void cQVSaveGameInfo::SetString(uint32_t key, const char* text)
{
    if (MakeSet()) {
        mSet->SetProperty(SaveGameKeyText(key), AnyString(text ? text : ""));
    }
}

void cQVSaveGameInfo::SetUint32(uint32_t key, uint32_t value)
{
    if (MakeSet()) {
        mSet->SetProperty(SaveGameKeyText(key), AnyUint32(value));
    }
}

bool cQVSaveGameInfo::GetString(uint32_t key, cIYXString& out)
{
    AnyString value;
    if (!mSet || !mSet->GetProperty(SaveGameKeyText(key), value)) {
        return false;
    }
    out.FromChar(value.Text());
    return true;
}

bool cQVSaveGameInfo::GetUint32(uint32_t key, uint32_t& out)
{
    AnyUint32 value;
    if (!mSet || !mSet->GetProperty(SaveGameKeyText(key), value)) {
        return false;
    }
    out = value.mValue;
    return true;
}

void cQVSaveGameInfo::GetKeys(std::vector<uint32_t>& out)
{
    if (!mSet) {
        return;
    }
    ibasic_string key;
    cIYXAny* value = nullptr;
    for (bool more = mSet->GetFirstProperty(&key, &value); more; more = mSet->GetNextProperty(&key, &value)) {
        out.push_back(static_cast<uint32_t>(std::strtoul(key.c_str(), nullptr, 10)));
    }
}

void cQVSaveGameInfo::WriteReport(cIYXOStream& stream)
{
    if (!mSet || mSet->GetPropertyCount() == 0) {
        return;
    }
    std::string text = "===== Save Game Info =====\n";
    ibasic_string key;
    cIYXAny* value = nullptr;
    for (bool more = mSet->GetFirstProperty(&key, &value); more; more = mSet->GetNextProperty(&key, &value)) {
        const char* const label = SaveGameLabel(static_cast<uint32_t>(std::strtoul(key.c_str(), nullptr, 10)));
        text += label ? label : key.c_str();
        text += " = ";
        if (value && value->GetTypeID() == AnyString::kTypeID) {
            text += static_cast<const AnyString*>(value)->Text();
        } else if (value && value->GetTypeID() == AnyUint32::kTypeID) {
            text += std::to_string(static_cast<const AnyUint32*>(value)->mValue);
        } else {
            text += "<unsupported value>";
        }
        text += "\n";
    }
    stream.SetString(text.c_str());
}

bool cQVSaveGameInfo::Save(uint32_t group, uint32_t instance)
{
    if (!MakeSet()) {
        return false;
    }
    const cYXPersistResourceKey previous = mResource->GetKey();
    mResource->SetKey(cYXPersistResourceKey(kQVSaveGameInfoType, group, instance, 0));
    const sQVGameStateLinks& links = QVGameStateLinks();
    const bool saved = links.saveResource && links.saveResource(mResource, nullptr);
    if (previous.mGroup != 0) {
        mResource->SetKey(previous);
    }
    return saved;
}

bool cQVSaveGameInfo::Load(uint32_t group, uint32_t instance)
{
    mSet = nullptr;
    mResource = nullptr;
    const sQVGameStateLinks& links = QVGameStateLinks();
    void* answer = nullptr;
    if (!links.getResource ||
        !links.getResource(cYXPersistResourceKey(kQVSaveGameInfoType, group, instance, 0), kIID_cIYXPropertySetString,
                           &answer) ||
        !answer) {
        return false;
    }
    mSet = static_cast<cIYXPropertySetString*>(answer);
    static_cast<cIYXPropertySetString*>(answer)->Release();
    void* resource = nullptr;
    if (mSet->QueryInterface(kIID_cIYXPersistResource, &resource) && resource) {
        mResource = static_cast<cIYXPersistResource*>(resource);
        static_cast<cIYXPersistResource*>(resource)->Release();
    }
    return true;
}

void QVInstallSaveGameInfo()
{
    QVCommonCOMDirector()->BindCls(kCLSID_cQVSaveGameInfo, []() -> cIYXUnknown* {
        return static_cast<cIQVSaveGameInfo*>(new cQVSaveGameInfo());
    });
}
