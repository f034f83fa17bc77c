#pragma once

// The user's standard folders, answered from the XDG base directories:
//
//   documents            $XDG_DATA_HOME    (default ~/.local/share)
//   application support  $XDG_STATE_HOME   (default ~/.local/state)
//   preferences          $XDG_CONFIG_HOME  (default ~/.config)
//   temporary            $TMPDIR           (default /tmp)
//   shared user data     $XDG_CACHE_HOME   (default ~/.cache)
//   desktop, music, movies, pictures       ~/Desktop, ~/Music, ~/Videos, ~/Pictures
//   applications         $XDG_DATA_HOME/applications
//
// A variable that is unset, empty or not an absolute path counts as unset.

#include <string>

namespace nPlatform {

enum class UserFolder {
    kDocuments,
    kApplicationSupport,
    kPreferences,
    kTemporary,
    kSharedUserData,
    kDesktop,
    kMusic,
    kMovies,
    kPictures,
    kApplications,
};

// The folder's path without a trailing "/". With create, a missing folder
// (and every missing folder above it) is made. False when there is no home
// folder to start from, or when the folder is missing and was not (or could
// not be) made.
bool FindUserFolder(UserFolder folder, bool create, std::string& path);

// The home folder: $HOME, else the user's entry in the password database.
std::string HomeFolder();

// The mount point of the mounted volume whose folder is named `name` (the
// last component of its mount point), e.g. "/media/user/Backup" for
// "Backup". False when no such volume is mounted.
bool FindVolumeMountPoint(const std::string& name, std::string& path);

} // namespace nPlatform
