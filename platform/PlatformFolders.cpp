#include "platform/PlatformFolders.h"

#include "platform/PlatformPropertyList.h"

#include <cstdlib>
#include <vector>

#include <mntent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nPlatform {

namespace {

std::string AbsoluteVariable(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || value[0] != '/')
        return std::string();
    std::string path = value;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The folder of an XDG variable, or home + fallback when it is unset.
std::string FromVariable(const char* variable, const char* fallbackBelowHome)
{
    std::string path = AbsoluteVariable(variable);
    if (!path.empty())
        return path;
    const std::string home = HomeFolder();
    if (home.empty())
        return std::string();
    return (home == "/" ? std::string() : home) + fallbackBelowHome;
}

std::string FolderPath(UserFolder folder)
{
    switch (folder) {
    case UserFolder::kDocuments: return FromVariable("XDG_DATA_HOME", "/.local/share");
    case UserFolder::kApplicationSupport: return FromVariable("XDG_STATE_HOME", "/.local/state");
    case UserFolder::kPreferences: return FromVariable("XDG_CONFIG_HOME", "/.config");
    case UserFolder::kTemporary: {
        const std::string path = AbsoluteVariable("TMPDIR");
        return path.empty() ? std::string("/tmp") : path;
    }
    case UserFolder::kSharedUserData: return FromVariable("XDG_CACHE_HOME", "/.cache");
    case UserFolder::kDesktop: return FromVariable("", "/Desktop");
    case UserFolder::kMusic: return FromVariable("", "/Music");
    case UserFolder::kMovies: return FromVariable("", "/Videos");
    case UserFolder::kPictures: return FromVariable("", "/Pictures");
    case UserFolder::kApplications: {
        const std::string data = FromVariable("XDG_DATA_HOME", "/.local/share");
        return data.empty() ? data : data + "/applications";
    }
    }
    return std::string();
}

} // namespace

std::string HomeFolder()
{
    std::string home = AbsoluteVariable("HOME");
    if (!home.empty())
        return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return std::string();
}

bool FindUserFolder(UserFolder folder, bool create, std::string& path)
{
    path.clear();
    const std::string found = FolderPath(folder);
    if (found.empty())
        return false;
    struct stat info {};
    if (stat(found.c_str(), &info) != 0) {
        if (!create || !MakeFolderPath(found, 0700))
            return false;
    } else if (!S_ISDIR(info.st_mode)) {
        return false;
    }
    path = found;
    return true;
}

bool FindVolumeMountPoint(const std::string& name, std::string& path)
{
    path.clear();
    if (name.empty() || name.find('/') != std::string::npos)
        return false;
    FILE* mounts = setmntent("/proc/self/mounts", "r");
    if (!mounts)
        return false;
    mntent entry{};
    char buffer[4096];
    while (getmntent_r(mounts, &entry, buffer, sizeof(buffer))) {
        const std::string mountPoint = entry.mnt_dir ? entry.mnt_dir : "";
        const size_t slash = mountPoint.rfind('/');
        if (slash != std::string::npos && mountPoint.compare(slash + 1, std::string::npos, name) == 0) {
            path = mountPoint;
            break;
        }
    }
    endmntent(mounts);
    return !path.empty();
}

} // namespace nPlatform
