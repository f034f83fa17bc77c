#include "QVCommon/QVCommon/QVAppProperties.h"

#include "QVCommon/QVCommon/QVAppCommon.h"
#include "QVCommon/QVCommon/QVAppFWInternal.h"
#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/JBIniFile.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBTextStream.h"
#include "YXFrame/Dranny/PropertySets/YXPropertyManager.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySetXml.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"
#include "mac/include/Win32System.h"

#include <fstream>
#include <vector>

namespace {

constexpr uint32_t kDirDataConfig = 0xcc9f7591;
constexpr uint32_t kDirUserConfig = 0xade2e3ba;
constexpr uint32_t kDirLocale = 0x6cd89f8d;
constexpr const char kNeverCopied[] = "reflectionWithExtraViewer";
constexpr const char kFilteredOut[] = "nhoodWaterReflection";
constexpr const char kRevisionName[] = "propertyRevision";

typedef cYXPropertySetSerializerXmlT<cKeyStringTraitsT> tPropertyXml;

// Collects the written bytes.
class cPropertyBytesOStream : public cJBOStream {
public:
    bool Flush() override { return true; }
    bool SetVoid(const void* buffer, uint32_t size) override
    {
        mBytes.append(static_cast<const char*>(buffer), size);
        return true;
    }
    bool HasError() const override { return false; }

    std::string mBytes;
};

bool FirstExistingFolder(uint32_t id, cJBString& out)
{
    std::vector<cJBString> folders;
    QVGetDirectoryList(id, folders);
    for (const cJBString& folder : folders) {
        if (cJBDirectory::Exists(folder)) {
            out = folder;
            return true;
        }
    }
    return false;
}

cJBString Joined(const cJBString& folder, const char* name)
{
    cJBString path = folder;
    path.Append(name);
    return path;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return std::string();
    }
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

void ReportPropertySaveFailure(const cJBString& path)
{
    std::string text = "Quillmoor: could not write the user's options to ";
    text += path.ToChar();
    text += "\n";
    OutputDebugStringA(text.c_str());
}

} // namespace

cQVAppProperties::cQVAppProperties(bool enabled)
    : mSaveEnabled(enabled),
      mLoadEnabled(enabled),
      mTarget(QVFindService<cIYXPropertySetString>(kServiceID_cYXPropertyManager, kIID_cIYXPropertySetString))
{
}

void cQVAppProperties::SetPaths()
{
    if (!mOverrideRoot.IsEmpty()) {
        mDataConfigFolder = mOverrideRoot;
        mLocalizedPropertiesPath = Joined(mOverrideRoot, "Config/globalProps.xml");
        mUserPropertiesPath = Joined(mOverrideRoot, "userProps.xml");
    } else {
        FirstExistingFolder(kDirDataConfig, mDataConfigFolder);
        cJBString locale;
        if (FirstExistingFolder(kDirLocale, locale)) {
            mLocalizedPropertiesPath = Joined(locale, "Config/globalProps.xml");
        }
        cJBString userConfig;
        if (QVGetDirectory(kDirUserConfig, userConfig)) {
            mUserPropertiesPath = Joined(userConfig, "userProps.xml");
        }
    }
    mSavedNamesPath = Joined(mDataConfigFolder, "savedProps.txt");
    mUserSavedNamesPath = Joined(mDataConfigFolder, "userSavedProps.txt");
    mGlobalPropertiesPath = Joined(mDataConfigFolder, "globalProps.xml");
}

void cQVAppProperties::CopyProperties(cIYXPropertySetString& source, cIYXPropertySetString& destination,
                                      bool filter)
{
    ibasic_string key;
    cIYXAny* value = nullptr;
    for (bool more = source.GetFirstProperty(&key, &value); more; more = source.GetNextProperty(&key, &value)) {
        const cJBString name(key.c_str());
        if (name.CompareTo(kNeverCopied, false) == 0 || (filter && name.CompareTo(kFilteredOut, false) == 0)) {
            continue;
        }
        destination.SetProperty(key, *value);
    }
}

bool cQVAppProperties::ReadPropertyFile(const cJBString& path, cIYXPropertySetString& destination)
{
    if (path.IsEmpty() || !cJBFile::Exists(path)) {
        return false;
    }
    cJBIFStream stream(path, true);
    // Held by a reference of this frame: the serializer may count it.
    stream.AddRef();
    if (stream.HasError()) {
        return false;
    }
    const cJBAutoRefCount<tPropertyXml> serializer(new tPropertyXml());
    cYXPropertySetString fresh;
    fresh.AddRef();
    const bool read = serializer->Read(stream, fresh);
    if (read) {
        CopyProperties(fresh, destination, false);
    }
    return read;
}

void cQVAppProperties::ReadNameList(const cJBString& path, std::set<std::string>& names)
{
    std::ifstream file(path.ToChar());
    std::string line;
    while (std::getline(file, line)) {
        const std::string name = Trimmed(line);
        if (!name.empty() && name[0] != '#') {
            names.insert(name);
        }
    }
}

void cQVAppProperties::LoadSavedNames()
{
    if (!mSavedNames.empty()) {
        return;
    }
    ReadNameList(mSavedNamesPath, mSavedNames);
    ReadNameList(mUserSavedNamesPath, mSavedNames);
}

void cQVAppProperties::MergeUserFile(cIYXPropertySetString& working)
{
    cYXPropertySetString user;
    user.AddRef();
    ReadPropertyFile(mUserPropertiesPath, user);
    const ibasic_string revision(kRevisionName);
    if (working.HasProperty(revision)) {
        AnyUint32 expected;
        AnyUint32 found;
        if (!working.GetProperty(revision, expected) || !user.GetProperty(revision, found) ||
            expected.mValue != found.mValue) {
            return;
        }
    }
    LoadSavedNames();
    ibasic_string key;
    cIYXAny* value = nullptr;
    for (bool more = user.GetFirstProperty(&key, &value); more; more = user.GetNextProperty(&key, &value)) {
        if (mSavedNames.count(key.c_str()) != 0) {
            working.SetProperty(key, *value);
        }
    }
}

void cQVAppProperties::Load(bool filter)
{
    if (QVIsSwitchPresent("propsNoSave") || QVIsSwitchPresent("cardConfig")) {
        mSaveEnabled = false;
    }
    if (QVIsSwitchPresent("propsNoLoad") || QVIsSwitchPresent("cardConfig")) {
        mLoadEnabled = false;
    }
    cYXPropertySetString working;
    working.AddRef();
    cJBString list;
    if (QVGetSwitchValue("propertyList", list) && !list.IsEmpty()) {
        const std::string text = list.ToChar();
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find(';', start);
            if (end == std::string::npos) {
                end = text.size();
            }
            const std::string name = text.substr(start, end - start);
            start = end + 1;
            if (name.empty()) {
                continue;
            }
            const bool bare = name[0] != '/' && name[0] != '\\' && name.find("/.") == std::string::npos &&
                              name.find("\\.") == std::string::npos;
            ReadPropertyFile(bare ? Joined(mDataConfigFolder, name.c_str()) : cJBString(name.c_str()), working);
        }
    } else {
        ReadPropertyFile(mGlobalPropertiesPath, working);
        if (mLoadEnabled) {
            MergeUserFile(working);
        }
    }
    if (mTarget) {
        CopyProperties(working, *mTarget, filter);
    }
}

void cQVAppProperties::LoadLocalizedGlobals()
{
    cYXPropertySetString localized;
    localized.AddRef();
    ReadPropertyFile(mLocalizedPropertiesPath, localized);
    localized.RemoveProperty(ibasic_string(kRevisionName));
    if (mTarget) {
        CopyProperties(localized, *mTarget, false);
    }
}

bool cQVAppProperties::ReadGlobals(cIYXPropertySetString& destination)
{
    return ReadPropertyFile(mGlobalPropertiesPath, destination);
}

bool cQVAppProperties::Save()
{
    if (!mSaveEnabled || !mTarget) {
        return true;
    }
    LoadSavedNames();
    if (mSavedNames.empty()) {
        return true;
    }
    cYXPropertySetString saved;
    saved.AddRef();
    ibasic_string key;
    cIYXAny* value = nullptr;
    for (bool more = mTarget->GetFirstProperty(&key, &value); more; more = mTarget->GetNextProperty(&key, &value)) {
        if (mSavedNames.count(key.c_str()) != 0) {
            saved.SetProperty(key, *value);
        }
    }
    const cJBAutoRefCount<tPropertyXml> serializer(new tPropertyXml());
    cPropertyBytesOStream stream;
    stream.AddRef();
    if (mUserPropertiesPath.IsEmpty() || !serializer->Write(stream, saved, false) ||
        !JBReplaceFileContents(mUserPropertiesPath, stream.mBytes)) {
        ReportPropertySaveFailure(mUserPropertiesPath);
        return false;
    }
    return true;
}
