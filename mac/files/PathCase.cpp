#include "mac/include/Win32Files.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace {

// Entries kept before the cache starts over; it only saves directory scans.
const size_t kCacheLimit = 4096;

std::recursive_mutex gLock;
// (folder, lower-cased name) -> the name as it is on the disk.
std::map<std::pair<std::string, std::string>, std::string> gCache;

std::string Lowered(const std::string& text)
{
    std::string lowered = text;
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

bool Exists(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// The name in folder that equals name without regard to case, or empty.
// Of several such names the smallest wins, so the choice never depends on
// the order of the directory.
std::string FindIgnoringCase(const std::string& folder, const std::string& name)
{
    const std::string wanted = Lowered(name);
    const std::pair<std::string, std::string> key(folder, wanted);
    {
        const std::lock_guard<std::recursive_mutex> hold(gLock);
        const auto cached = gCache.find(key);
        if (cached != gCache.end() && Exists(Join(folder, cached->second)))
            return cached->second;
    }
    DIR* directory = opendir(folder.empty() ? "." : folder.c_str());
    if (!directory)
        return std::string();
    std::string found;
    while (const dirent* entry = readdir(directory)) {
        const std::string candidate = entry->d_name;
        if (Lowered(candidate) == wanted && (found.empty() || candidate < found))
            found = candidate;
    }
    closedir(directory);
    if (!found.empty()) {
        const std::lock_guard<std::recursive_mutex> hold(gLock);
        if (gCache.size() >= kCacheLimit)
            gCache.clear();
        gCache[key] = found;
    }
    return found;
}

} // namespace

std::string MatchPathCase(const std::string& posixPath)
{
    if (posixPath.empty() || Exists(posixPath))
        return posixPath;
    std::vector<std::string> components;
    size_t start = 0;
    while (start <= posixPath.size()) {
        const size_t slash = posixPath.find('/', start);
        const size_t end = slash == std::string::npos ? posixPath.size() : slash;
        if (end > start)
            components.push_back(posixPath.substr(start, end - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    std::string resolved = posixPath[0] == '/' ? "/" : "";
    bool lookingUp = true;
    for (const std::string& component : components) {
        const std::string spelled = Join(resolved, component);
        if (!lookingUp || component == "." || component == ".." || Exists(spelled)) {
            resolved = spelled;
            continue;
        }
        const std::string found = IsFolder(resolved.empty() ? "." : resolved) ? FindIgnoringCase(resolved, component)
                                                                              : std::string();
        if (found.empty()) {
            // Nothing below a missing component can exist.
            lookingUp = false;
            resolved = spelled;
        } else {
            resolved = Join(resolved, found);
        }
    }
    if (posixPath.size() > 1 && posixPath.back() == '/')
        resolved += '/';
    return resolved;
}

bool MakeDirectories(const char* posixPath)
{
    if (!posixPath)
        return false;
    std::string path = posixPath;
    if (path.empty() || path == "/")
        return true;
    path = MatchPathCase(path);
    if (::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST)
        return true;
    if (errno != ENOENT)
        return false;
    if (path.back() == '/')
        path.pop_back();
    if (path.find('/', 1) == std::string::npos)
        return false;
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = slash == std::string::npos ? path : path.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}
