#pragma once

// The file system service: where the application lives (the executable's
// drive, directory, file name and extension) and where its data and plug-ins
// are, with a second set of those directories on a distribution medium
// found by scanning the drives. Every value is worked out on first request
// and kept; the setters override the data, plug-in and application
// directories. The settings file next to the executable, named after it with
// the extension ".ini", may name the data and plug-in directories in its
// section "Directories" (keys "Data" and "PlugIn").
//
// Getters answer the characters of the kept string; they stay valid until
// that value changes. The service takes no lock: it is used on the main
// thread.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"

#include <cstdint>
#include <string>

constexpr uint32_t kIID_cIYXFileSystem = 0xe0203660;
constexpr uint32_t kServiceID_cYXFileSystem = 0x2073215d;
constexpr int32_t kServicePriority_cYXFileSystem = 2000000;

class cIYXFileSystem : public cIYXUnknown {
public:
    virtual const char* GetAppDrive() = 0;
    virtual const char* GetAppDirectory() = 0;
    virtual const char* GetAppFileName() = 0;
    virtual const char* GetAppExtension() = 0;
    virtual const char* GetDataDirectory() = 0;
    virtual const char* GetPlugInDirectory() = 0;
    // The medium's values; asking any of them first makes sure the
    // installed directories are known and then looks for the medium, until
    // it is resolved.
    virtual const char* GetMediumRoot() = 0;
    virtual const char* GetMediumAppDirectory() = 0;
    virtual const char* GetMediumDataDirectory() = 0;
    virtual const char* GetMediumPlugInDirectory() = 0;
    // Scans the drives; true when one was accepted as the medium. Otherwise
    // the medium's values become the installed ones.
    virtual bool LocateMedium() = 0;
    // A drive is the medium when it has the file "Kelvo.ini" at its root.
    virtual void SetMediumUseIniFile(bool use) = 0;
    // A drive is the medium when it has the volume label or the marker file,
    // or, with neither set, a copy of the executable somewhere on it.
    virtual void SetMediumSearch(bool search) = 0;
    virtual void SetMediumVolumeLabel(const cIYXString& label) = 0;
    virtual void SetMediumMarkerPath(const cIYXString& path) = 0;
    // Each stores the path and answers whether the directory exists; only
    // an existing one is kept as known.
    virtual bool SetAppDirectory(const cIYXString& path) = 0;
    virtual bool SetDataDirectory(const cIYXString& path) = 0;
    virtual bool SetPlugInDirectory(const cIYXString& path) = 0;
    virtual void GetPlugInFolderName(cIYXString& out) = 0;
    // A plug-in directory already worked out does not change.
    virtual void SetPlugInFolderName(const cIYXString& name) = 0;

protected:
    ~cIYXFileSystem() = default;
};

JB_INTERFACE_ID(cIYXFileSystem);

class cYXFileSystem : public cJBUnknownT<cJBCountOf<cJBSystemService>, cIYXFileSystem> {
public:
    static constexpr uint32_t kModulePathSize = 260;
    // Drive types that make a drive worth testing as the medium.
    static constexpr uint32_t kDriveRemovable = 2;
    static constexpr uint32_t kDriveCDROM = 5;

    cYXFileSystem();
    ~cYXFileSystem() override;

    const char* GetAppDrive() override;
    const char* GetAppDirectory() override;
    const char* GetAppFileName() override;
    const char* GetAppExtension() override;
    const char* GetDataDirectory() override;
    const char* GetPlugInDirectory() override;
    const char* GetMediumRoot() override;
    const char* GetMediumAppDirectory() override;
    const char* GetMediumDataDirectory() override;
    const char* GetMediumPlugInDirectory() override;
    bool LocateMedium() override;
    void SetMediumUseIniFile(bool use) override;
    void SetMediumSearch(bool search) override;
    void SetMediumVolumeLabel(const cIYXString& label) override;
    void SetMediumMarkerPath(const cIYXString& path) override;
    bool SetAppDirectory(const cIYXString& path) override;
    bool SetDataDirectory(const cIYXString& path) override;
    bool SetPlugInDirectory(const cIYXString& path) override;
    void GetPlugInFolderName(cIYXString& out) override;
    void SetPlugInFolderName(const cIYXString& name) override;

protected:
    // Splits the executable's path into drive, directory, name and
    // extension.
    virtual void ReadAppPath();
    // Whether the drive at the medium root is the medium (by the two
    // recognition options); on success the medium's directories are set.
    virtual bool TryMediumRoot();

    // The platform's answers, one function each so that a test can stand in
    // for drives this host does not have.
    // The executable's full path; false when it can't be had.
    virtual bool QueryModulePath(std::string& out);
    // The drive roots, each NUL-terminated, one after the other.
    virtual bool QueryLogicalDrives(std::string& out);
    virtual uint32_t QueryDriveType(const char* root);
    virtual bool QueryVolumeLabel(const char* root, std::string& out);

private:
    void EnsureAppPath();
    // The ".ini" file next to the executable; empty when its key is missing.
    void ReadDirectoryValue(const char* key, cJBString& out);
    void ResolveMedium();

    cJBString mAppDrive;
    cJBString mAppDirectory;
    cJBString mAppFileName;
    cJBString mAppExtension;
    cJBString mDataDirectory;
    cJBString mPlugInDirectory;
    cJBString mPlugInFolderName;
    cJBString mMediumRoot;
    cJBString mMediumAppDirectory;
    cJBString mMediumDataDirectory;
    cJBString mMediumPlugInDirectory;
    cJBString mMediumVolumeLabel;
    cJBString mMediumMarkerPath;
    bool mAppPathRead = false;
    bool mDataDirectoryKnown = false;
    bool mPlugInDirectoryKnown = false;
    bool mMediumResolved = false;
    bool mUseDirectoryFile = false;
    bool mSearchMedium = false;
};
