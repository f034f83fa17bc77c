#include "YXFrame/Dranny/Framework/YXFileSystem.h"

#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/JBIniFile.h"
#include "YXFrame/Dranny/Framework/YXApplication.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"

#include "mac/include/Win32FileIO.h"
#include "mac/include/Win32System.h"

#include <list>
#include <vector>

namespace {

const char* const kDirectoriesSection = "Directories";
const char* const kMediumDirectoryFile = "Kelvo.ini";

bool EndsInSeparator(const cJBString& path)
{
    const uint32_t length = path.Strlen();
    if (length == 0) {
        return false;
    }
    const char last = path.Data()[length - 1];
    return last == '\\' || last == '/';
}

// The application's name, empty without a framework or application.
cJBString AppName()
{
    cIYXFrameWork* const frameWork = YXFrameWork();
    cIYXApp* const application = frameWork ? frameWork->Application() : nullptr;
    cIYXString* const name = application ? application->GetAppName() : nullptr;
    return name ? cJBString(*name) : cJBString();
}

} // namespace

cYXFileSystem::cYXFileSystem()
    : cJBUnknownT(kServiceID_cYXFileSystem, kServicePriority_cYXFileSystem), mPlugInFolderName("Plugins")
{
}

cYXFileSystem::~cYXFileSystem() = default;

// ---- The application's path --------------------------------------------------------------------

void cYXFileSystem::EnsureAppPath()
{
    if (!mAppPathRead) {
        ReadAppPath();
    }
}

void cYXFileSystem::ReadAppPath()
{
    std::string modulePath;
    QueryModulePath(modulePath);
    cJBString drive;
    cJBString directory;
    cJBFile::SplitPath(cJBString(modulePath), &drive, &directory, &mAppFileName, &mAppExtension);
    mAppDrive = drive;
    if (!EndsInSeparator(mAppDrive)) {
        mAppDrive.Append("\\");
    }
    mAppDirectory = drive;
    mAppDirectory.Append(directory);
    mAppPathRead = true;
}

const char* cYXFileSystem::GetAppDrive()
{
    EnsureAppPath();
    return mAppDrive.ToChar();
}

const char* cYXFileSystem::GetAppDirectory()
{
    EnsureAppPath();
    return mAppDirectory.ToChar();
}

const char* cYXFileSystem::GetAppFileName()
{
    EnsureAppPath();
    return mAppFileName.ToChar();
}

const char* cYXFileSystem::GetAppExtension()
{
    EnsureAppPath();
    return mAppExtension.ToChar();
}

// ---- Data and plug-in directories ------------------------------------------------------------------

void cYXFileSystem::ReadDirectoryValue(const char* key, cJBString& out)
{
    EnsureAppPath();
    cJBString settingsPath(mAppDirectory);
    settingsPath.Append(mAppFileName);
    settingsPath.Append(".ini");
    out = "";
    if (!cJBFile::Exists(settingsPath)) {
        return;
    }
    cJBIniFile settings(settingsPath);
    settings.GetValue(cJBString(kDirectoriesSection), cJBString(key), out);
}

const char* cYXFileSystem::GetDataDirectory()
{
    if (!mDataDirectoryKnown) {
        cJBString value;
        ReadDirectoryValue("Data", value);
        if (value.IsEmpty() || !cJBFile::MakeFullPath(mDataDirectory, value, &mAppDirectory)) {
            mDataDirectory = value.IsEmpty() ? mAppDirectory : value;
        }
        // Known whether or not the folder exists.
        mDataDirectoryKnown = true;
    }
    return mDataDirectory.ToChar();
}

const char* cYXFileSystem::GetPlugInDirectory()
{
    if (!mPlugInDirectoryKnown) {
        cJBString value;
        ReadDirectoryValue("PlugIn", value);
        if (value.IsEmpty()) {
            mPlugInDirectory = mAppDirectory;
            mPlugInDirectory.Append(mPlugInFolderName);
            mPlugInDirectory.Append("\\");
        } else if (!cJBFile::MakeFullPath(mPlugInDirectory, value, &mAppDirectory)) {
            mPlugInDirectory = value;
        }
        mPlugInDirectoryKnown = true;
    }
    return mPlugInDirectory.ToChar();
}

bool cYXFileSystem::SetAppDirectory(const cIYXString& path)
{
    mAppDirectory = cJBString(path);
    if (!cJBDirectory::Exists(mAppDirectory)) {
        return false;
    }
    // The whole application path counts as read: the drive, name and
    // extension keep whatever they held.
    mAppPathRead = true;
    return true;
}

bool cYXFileSystem::SetDataDirectory(const cIYXString& path)
{
    mDataDirectory = cJBString(path);
    mDataDirectoryKnown = cJBDirectory::Exists(mDataDirectory);
    return mDataDirectoryKnown;
}

bool cYXFileSystem::SetPlugInDirectory(const cIYXString& path)
{
    mPlugInDirectory = cJBString(path);
    mPlugInDirectoryKnown = cJBDirectory::Exists(mPlugInDirectory);
    return mPlugInDirectoryKnown;
}

void cYXFileSystem::GetPlugInFolderName(cIYXString& out)
{
    out.Copy(mPlugInFolderName);
}

void cYXFileSystem::SetPlugInFolderName(const cIYXString& name)
{
    mPlugInFolderName = cJBString(name);
}

// ---- The distribution medium ---------------------------------------------------------------------

void cYXFileSystem::ResolveMedium()
{
    if (mMediumResolved) {
        return;
    }
    EnsureAppPath();
    GetDataDirectory();
    GetPlugInDirectory();
    LocateMedium();
}

const char* cYXFileSystem::GetMediumRoot()
{
    ResolveMedium();
    return mMediumRoot.ToChar();
}

const char* cYXFileSystem::GetMediumAppDirectory()
{
    ResolveMedium();
    return mMediumAppDirectory.ToChar();
}

const char* cYXFileSystem::GetMediumDataDirectory()
{
    ResolveMedium();
    return mMediumDataDirectory.ToChar();
}

const char* cYXFileSystem::GetMediumPlugInDirectory()
{
    ResolveMedium();
    return mMediumPlugInDirectory.ToChar();
}

bool cYXFileSystem::LocateMedium()
{
    std::string roots;
    if (QueryLogicalDrives(roots) && !roots.empty()) {
        size_t start = 0;
        while (start < roots.size() && roots[start] != '\0') {
            size_t end = roots.find('\0', start);
            if (end == std::string::npos) {
                end = roots.size();
            }
            std::string root = roots.substr(start, end - start);
            start = end + 1;

            auto first = static_cast<unsigned char>(root[0]);
            if (first <= '`') {
                first = static_cast<unsigned char>(first + 32);
                root[0] = static_cast<char>(first);
            }
            const uint32_t type = QueryDriveType(root.c_str());
            // Floppy drives "a:" and "b:" are never touched; they would spin
            // up or ask for a disk.
            const bool worthTesting = type == kDriveCDROM || (first > 'b' && type == kDriveRemovable);
            if (!worthTesting) {
                continue;
            }
            mMediumRoot = root.c_str();
            if (TryMediumRoot()) {
                mMediumResolved = true;
                return true;
            }
        }
    }

    // No medium: the installed directories stand in for it.
    mMediumRoot = mAppDrive;
    mMediumAppDirectory = mAppDirectory;
    mMediumDataDirectory = mDataDirectory;
    mMediumPlugInDirectory = mPlugInDirectory;
    mMediumResolved = true;
    return false;
}

bool cYXFileSystem::TryMediumRoot()
{
    if (mMediumRoot.IsEmpty()) {
        return false;
    }

    if (mUseDirectoryFile) {
        cJBString settingsPath(mMediumRoot);
        settingsPath.Append(kMediumDirectoryFile);
        const cJBString appName = AppName();
        if (!cJBFile::Exists(settingsPath) || appName.IsEmpty()) {
            return false;
        }
        cJBIniFile settings(settingsPath);
        struct {
            const char* key;
            cJBString* directory;
        } const entries[] = {
            {"App", &mMediumAppDirectory},
            {"Data", &mMediumDataDirectory},
            {"PlugIn", &mMediumPlugInDirectory},
        };
        for (const auto& entry : entries) {
            cJBString value;
            if (settings.GetValue(appName, cJBString(entry.key), value)) {
                *entry.directory = mMediumRoot;
                entry.directory->Append(value);
            }
        }
        return true;
    }

    if (!mSearchMedium) {
        return false;
    }

    if (!mMediumVolumeLabel.IsEmpty() || !mMediumMarkerPath.IsEmpty()) {
        if (!mMediumVolumeLabel.IsEmpty()) {
            std::string label;
            if (!QueryVolumeLabel(mMediumRoot.ToChar(), label) ||
                !mMediumVolumeLabel.IsEqual(label.c_str(), false)) {
                return false;
            }
        }
        if (!mMediumMarkerPath.IsEmpty()) {
            cJBString markerPath(mMediumRoot);
            markerPath.Append(mMediumMarkerPath);
            if (!cJBFile::Exists(markerPath)) {
                return false;
            }
            cJBString markerDirectory;
            cJBFile::GetDirectory(markerPath, markerDirectory);
            mMediumAppDirectory = markerDirectory;
            mMediumDataDirectory = markerDirectory;
            mMediumPlugInDirectory = markerDirectory;
        }
        return true;
    }

    // Neither a label nor a marker: the medium is the drive that holds a
    // copy of the executable.
    cJBString pattern(mAppFileName);
    pattern.Append(mAppExtension);
    cJBDirectory directory(mMediumRoot, false);
    directory.SetPattern(pattern, false);
    std::list<cJBString> found;
    if (!directory.GetFilePathsRecursive(mMediumRoot, found, true) || found.empty()) {
        return false;
    }
    cJBFile::GetDirectory(found.front(), mMediumAppDirectory);
    mMediumDataDirectory = GetDataDirectory();
    mMediumPlugInDirectory = GetPlugInDirectory();
    return true;
}

void cYXFileSystem::SetMediumUseIniFile(bool use)
{
    mUseDirectoryFile = use;
}

void cYXFileSystem::SetMediumSearch(bool search)
{
    mSearchMedium = search;
}

void cYXFileSystem::SetMediumVolumeLabel(const cIYXString& label)
{
    mMediumVolumeLabel = cJBString(label);
}

void cYXFileSystem::SetMediumMarkerPath(const cIYXString& path)
{
    mMediumMarkerPath = cJBString(path);
}

// ---- The platform's answers ----------------------------------------------------------------------

bool cYXFileSystem::QueryModulePath(std::string& out)
{
    // One byte more than the path may take, so a path cut to fit shows as
    // too long: a cut path is no path.
    char buffer[kModulePathSize + 1];
    const DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    if (length == 0 || length >= kModulePathSize) {
        out.clear();
        return false;
    }
    out.assign(buffer, length);
    return true;
}

bool cYXFileSystem::QueryLogicalDrives(std::string& out)
{
    out.clear();
    const DWORD length = GetLogicalDriveStringsA(0, nullptr);
    if (length == 0) {
        return false;
    }
    std::vector<char> buffer(static_cast<size_t>(length) + 2, '\0');
    const DWORD written = GetLogicalDriveStringsA(static_cast<DWORD>(buffer.size()), buffer.data());
    if (written == 0 || written > buffer.size()) {
        return false;
    }
    out.assign(buffer.data(), written);
    return true;
}

uint32_t cYXFileSystem::QueryDriveType(const char* root)
{
    return GetDriveTypeA(root);
}

bool cYXFileSystem::QueryVolumeLabel(const char* root, std::string& out)
{
    char label[kModulePathSize] = {};
    if (!GetVolumeInformationA(root, label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0)) {
        return false;
    }
    out = label;
    return true;
}
