#include "platform/PlatformBundle.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace nPlatform {

namespace {

const char kDataVariable[] = "QUILLMOOR_DATA_DIR";

std::recursive_mutex gBundleLock;

bool IsFile(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string FindDataFolderNearExecutable()
{
    std::string folder = ExecutablePath();
    for (;;) {
        const size_t slash = folder.rfind('/');
        if (slash == std::string::npos)
            return std::string();
        folder.resize(slash);
        const std::string candidate = folder + "/data";
        if (IsFile(candidate + "/Info.plist"))
            return candidate;
        if (folder.empty())
            return std::string();
    }
}

// Files read once per path; a data folder set for a test is read afresh.
PropertyPtr CachedPropertyList(const std::string& path)
{
    static std::map<std::string, PropertyPtr> cache;
    const std::lock_guard<std::recursive_mutex> hold(gBundleLock);
    const auto found = cache.find(path);
    if (found != cache.end())
        return found->second;
    PropertyPtr read = ReadPropertyListFile(path);
    if (read && !read->Is(PropertyValue::Kind::kDictionary))
        read = nullptr;
    cache.emplace(path, read);
    return read;
}

} // namespace

std::string BundleResourcePath(const std::string& fileName)
{
    // Resource names come from game data: only a plain name of the folder's
    // own files may reach the file system.
    if (fileName.empty() || fileName[0] == '.' || fileName.find_first_of(std::string("/\\:\0", 4)) != std::string::npos ||
        fileName.find("..") != std::string::npos)
        return std::string();
    const std::string folder = DataFolder();
    if (folder.empty())
        return std::string();
    const std::string path = folder + "/" + fileName;
    return IsFile(path) ? path : std::string();
}

const std::string& ExecutablePath()
{
    static const std::string path = [] {
        char buffer[PATH_MAX + 1];
        const ssize_t length = readlink("/proc/self/exe", buffer, PATH_MAX);
        return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
    }();
    return path;
}

std::string DataFolder()
{
    const char* variable = std::getenv(kDataVariable);
    if (variable && variable[0] != '\0') {
        std::string folder = variable;
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        return folder;
    }
    static const std::string nearExecutable = FindDataFolderNearExecutable();
    return nearExecutable;
}

PropertyPtr BundleInfoValue(const std::string& key)
{
    const std::string folder = DataFolder();
    if (folder.empty())
        return nullptr;
    const PropertyPtr info = CachedPropertyList(folder + "/Info.plist");
    return info ? info->Find(key) : nullptr;
}

std::string BundleInfoString(const std::string& key)
{
    const PropertyPtr value = BundleInfoValue(key);
    return value && value->Is(PropertyValue::Kind::kString) ? value->Text() : std::string();
}

bool LookupLocalizedString(const std::string& table, const std::string& key, std::string& text)
{
    text.clear();
    const std::string folder = DataFolder();
    // A table name is a plain file name.
    if (folder.empty() || table.empty() || table.find('/') != std::string::npos || table[0] == '.')
        return false;
    const PropertyPtr strings = CachedPropertyList(folder + "/Strings/" + table + ".plist");
    const PropertyPtr value = strings ? strings->Find(key) : nullptr;
    if (!value || !value->Is(PropertyValue::Kind::kString))
        return false;
    text = value->Text();
    return true;
}

const char* BuiltInBundleValue(const std::string& key)
{
    static const std::pair<const char*, const char*> kValues[] = {
        {"CFBundleName", "Quillmoor"},
        {"CFBundleVersion", "1.0.0"},
        {"CFBundleExecutable", "quillmoor"},
        {"LegalCopyright", "Copyright the Quillmoor developers"},
    };
    for (const auto& entry : kValues) {
        if (key == entry.first)
            return entry.second;
    }
    return nullptr;
}

} // namespace nPlatform
