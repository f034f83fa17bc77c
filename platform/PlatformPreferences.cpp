#include "platform/PlatformPreferences.h"

#include "platform/PlatformBundle.h"
#include "platform/PlatformFolders.h"

#include <map>
#include <mutex>

namespace nPlatform {

namespace {

const char kBuiltInApplicationId[] = "Quillmoor";
const char kPreferencesSubfolder[] = "/Quillmoor/";

struct Domain {
    PropertyValue::Dictionary values;
    bool changed = false;
};

std::recursive_mutex gPreferencesLock;
std::map<std::string, Domain> gDomains;

// The domain of an id, read from its file on first use. A missing or
// unreadable file gives an empty domain.
Domain& LoadedDomain(const std::string& applicationId)
{
    const auto found = gDomains.find(applicationId);
    if (found != gDomains.end())
        return found->second;
    Domain& domain = gDomains[applicationId];
    const std::string path = PreferencesFilePath(applicationId);
    const PropertyPtr stored = path.empty() ? nullptr : ReadPropertyListFile(path);
    if (stored && stored->Is(PropertyValue::Kind::kDictionary))
        domain.values = stored->Entries();
    return domain;
}

} // namespace

std::string CurrentApplicationId()
{
    const std::string identifier = BundleInfoString("CFBundleIdentifier");
    return IsValidApplicationId(identifier) ? identifier : std::string(kBuiltInApplicationId);
}

bool IsValidApplicationId(const std::string& applicationId)
{
    return !applicationId.empty() && applicationId[0] != '.' &&
           applicationId.find('/') == std::string::npos && applicationId.find('\0') == std::string::npos;
}

std::string PreferencesFilePath(const std::string& applicationId)
{
    std::string folder;
    if (!IsValidApplicationId(applicationId) || !FindUserFolder(UserFolder::kPreferences, true, folder))
        return std::string();
    return folder + kPreferencesSubfolder + applicationId + ".plist";
}

PropertyPtr PreferencesCopyValue(const std::string& applicationId, const std::string& key)
{
    if (!IsValidApplicationId(applicationId))
        return nullptr;
    const std::lock_guard<std::recursive_mutex> hold(gPreferencesLock);
    const Domain& domain = LoadedDomain(applicationId);
    const auto found = domain.values.find(key);
    return found == domain.values.end() ? nullptr : found->second;
}

bool PreferencesSetValue(const std::string& applicationId, const std::string& key, PropertyPtr value)
{
    if (!IsValidApplicationId(applicationId))
        return false;
    const std::lock_guard<std::recursive_mutex> hold(gPreferencesLock);
    Domain& domain = LoadedDomain(applicationId);
    if (value)
        domain.values[key] = std::move(value);
    else
        domain.values.erase(key);
    domain.changed = true;
    return true;
}

bool PreferencesSynchronize(const std::string& applicationId)
{
    if (!IsValidApplicationId(applicationId))
        return false;
    const std::lock_guard<std::recursive_mutex> hold(gPreferencesLock);
    Domain& domain = LoadedDomain(applicationId);
    if (!domain.changed)
        return true;
    const std::string path = PreferencesFilePath(applicationId);
    std::string xml;
    if (path.empty() || !WritePropertyList(*PropertyValue::MakeDictionary(domain.values), xml) ||
        !WriteFileSafely(path, xml))
        return false;
    domain.changed = false;
    return true;
}

} // namespace nPlatform
