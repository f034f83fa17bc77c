#include "mac/include/Win32System.h"

#include "mac/include/Win32Files.h"
#include "mac/include/Win32Locale.h"
#include "platform/PlatformFolders.h"

#include <cstring>

namespace {

using nPlatform::UserFolder;

// This host has one user and one set of folders: the folders of all users
// are the user's own.
bool FolderOfId(int id, UserFolder& folder)
{
    switch (id) {
    case CSIDL_PROGRAMS:
    case CSIDL_COMMON_PROGRAMS: folder = UserFolder::kApplications; return true;
    case CSIDL_PERSONAL:
    case CSIDL_MYDOCUMENTS: folder = UserFolder::kDocuments; return true;
    case CSIDL_MYMUSIC:
    case CSIDL_COMMON_MUSIC: folder = UserFolder::kMusic; return true;
    case CSIDL_MYVIDEO: folder = UserFolder::kMovies; return true;
    case CSIDL_DESKTOPDIRECTORY:
    case CSIDL_COMMON_DESKTOPDIRECTORY: folder = UserFolder::kDesktop; return true;
    case CSIDL_APPDATA:
    case CSIDL_COMMON_APPDATA: folder = UserFolder::kApplicationSupport; return true;
    case CSIDL_MYPICTURES: folder = UserFolder::kPictures; return true;
    case CSIDL_COMMON_DOCUMENTS: folder = UserFolder::kSharedUserData; return true;
    default: return false;
    }
}

// The folder's Windows path in a MAX_PATH buffer.
bool WindowsPathOf(UserFolder folder, bool create, LPSTR path)
{
    std::string found;
    char windows[kPathBufferSize];
    if (!nPlatform::FindUserFolder(folder, create, found) ||
        !ToWindowsPath(found.c_str(), windows, CP_UTF8, CP_UTF8) || std::strlen(windows) + 1 > MAX_PATH)
        return false;
    std::memcpy(path, windows, std::strlen(windows) + 1);
    return true;
}

} // namespace

HRESULT SHGetFolderPathA(HWND /*window*/, int folder, HANDLE /*token*/, DWORD /*flags*/, LPSTR path)
{
    UserFolder userFolder;
    if (!path || !FolderOfId(folder & ~CSIDL_FLAG_CREATE, userFolder))
        return E_INVALIDARG;
    return WindowsPathOf(userFolder, (folder & CSIDL_FLAG_CREATE) != 0, path) ? S_OK : S_FALSE;
}

HRESULT SHGetFolderPathW(HWND window, int folder, HANDLE token, DWORD flags, LPWSTR path)
{
    char narrow[MAX_PATH];
    if (!path || SHGetFolderPathA(window, folder, token, flags, narrow) != S_OK ||
        !PlatformTextToWide(narrow, path, MAX_PATH))
        return E_FAIL;
    return S_OK;
}

BOOL SHGetSpecialFolderPathA(HWND /*window*/, LPSTR path, int folder, BOOL create)
{
    UserFolder userFolder;
    if (!path)
        return FALSE;
    if (!FolderOfId(folder, userFolder))
        userFolder = UserFolder::kDocuments;
    return WindowsPathOf(userFolder, create == 1, path) ? TRUE : FALSE;
}
