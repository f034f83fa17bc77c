#pragma once

// The multi-package segment: one read-only segment over every package file
// whose name matches a pattern ("*.dat" by default) in a folder and all its
// subfolders. Each file is opened as a package segment; a map from key to
// package forwards every record operation. Folders are listed in name order
// (each folder's files, then its subfolders), so when several packages hold
// one key the package that comes last in that order serves it, whatever
// order the file system lists names in.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Persist/YXPersistDBSegment.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

constexpr uint32_t kIID_cIYXDBSegmentMultiPackedFiles = 0xe90f85f3;
constexpr uint32_t kCLSID_cYXPersistDBSegmentMultiPackedFiles = 0x090f8619;

class cIYXDBSegmentMultiPackedFiles : public cIYXUnknown {
public:
    // Used by the next Open.
    virtual void SetFilePattern(const cIYXString& pattern) = 0;
    // Copies every package's records that the filter passes into the
    // segment; the number copied.
    virtual uint32_t CopyRecordsTo(cIYXPersistDBSegment* segment, cIYXPersistResourceKeyFilter* filter) = 0;
    // The same into the package file at the path; 0xFFFFFFFF when it cannot
    // be opened.
    virtual uint32_t CopyRecordsToPackageFile(const cIYXString& path, cIYXPersistResourceKeyFilter* filter) = 0;
    // The package that serves the key, with a reference for the caller.
    virtual bool FindPackageForKey(const cYXPersistResourceKey& key, cIYXPersistDBSegment** out) = 0;
    virtual uint32_t GetPackageCount() = 0;
    // No reference added; null outside the range.
    virtual cIYXPersistDBSegment* GetPackage(uint32_t index) = 0;
    // A null package changes nothing; no reference is taken.
    virtual void SetPackageForKey(const cYXPersistResourceKey& key, cIYXPersistDBSegment* package) = 0;
    virtual void RemoveKey(const cYXPersistResourceKey& key) = 0;

protected:
    ~cIYXDBSegmentMultiPackedFiles() = default;
};

JB_INTERFACE_ID(cIYXDBSegmentMultiPackedFiles);

class cYXPersistDBSegmentMultiPackedFiles
    : public cJBUnknownT<cJBCountOf<cYXPersistDBSegment>, cIYXDBSegmentMultiPackedFiles> {
public:
    cYXPersistDBSegmentMultiPackedFiles();
    ~cYXPersistDBSegmentMultiPackedFiles() override;

    bool Init() override;
    bool Shutdown() override;
    // Read-only: refused with write, and without a folder path. True when at
    // least one package opened.
    bool Open(bool read, bool write) override;
    bool SetOpenOnDemand(bool read, bool write) override;
    bool IsOpen() override;
    bool IsOpenForWrite() override;
    bool Close() override;
    bool Flush() override;
    bool GetPath(cIYXString& out) override;
    bool SetPath(const cIYXString& path) override;
    uint32_t GetSegmentID() override;
    bool SetSegmentID(const uint32_t& id) override;
    void Destroy() override;

    void SetFilePattern(const cIYXString& pattern) override;
    uint32_t CopyRecordsTo(cIYXPersistDBSegment* segment, cIYXPersistResourceKeyFilter* filter) override;
    uint32_t CopyRecordsToPackageFile(const cIYXString& path, cIYXPersistResourceKeyFilter* filter) override;
    bool FindPackageForKey(const cYXPersistResourceKey& key, cIYXPersistDBSegment** out) override;
    uint32_t GetPackageCount() override;
    cIYXPersistDBSegment* GetPackage(uint32_t index) override;
    void SetPackageForKey(const cYXPersistResourceKey& key, cIYXPersistDBSegment* package) override;
    void RemoveKey(const cYXPersistResourceKey& key) override;

protected:
    bool DoHasRecord(const cYXPersistResourceKey& key) override;
    uint32_t DoGetRecordSize(const cYXPersistResourceKey& key) override;
    bool DoOpenRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out, uint32_t mode) override;
    bool DoCreateNewRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out) override;
    bool DoCloseRecord(cIYXPersistDBRecord* record) override;
    bool DoAbortRecord(cIYXPersistDBRecord* record) override;
    bool DoDeleteRecord(const cYXPersistResourceKey& key) override;
    uint32_t DoReadRecord(const cYXPersistResourceKey& key, void* buffer, uint32_t& size) override;
    bool DoWriteRecord(const cYXPersistResourceKey& key, const void* buffer, uint32_t size) override;
    uint32_t DoGetRecordCount(cIYXPersistResourceKeyFilter* filter) override;
    uint32_t DoGetResourceKeyList(tYXPersistResourceKeyList* keys, cIYXPersistResourceKeyFilter* filter) override;

private:
    struct ResourceKeyHash {
        size_t operator()(const cYXPersistResourceKey& key) const { return key.mInstance; }
    };
    typedef std::unordered_map<cYXPersistResourceKey, cIYXPersistDBSegment*, ResourceKeyHash> tKeyMap;

    // The package serving the key while open; null otherwise.
    cIYXPersistDBSegment* PackageFor(const cYXPersistResourceKey& key);
    // The matching files below the folder, in name order.
    void ListPackageFiles(const cJBString& folder, std::vector<cJBString>& paths);

    bool mInitialized = false;
    uint32_t mSegmentID = 0;
    cJBString mPath;
    cJBString mFilePattern;
    bool mOpen = false;
    std::vector<cIYXPersistDBSegment*> mPackages;
    tKeyMap mKeyMap;
};
