#pragma once

// The folder segment: a database segment whose records are the files of one
// folder. The extension of a file tells the resource type (through the
// segment's type-to-extension map), its name the instance and possibly the
// group. The folder is listed once per open, in name order, so which of two
// files that give one key wins never depends on the file system's order;
// the list of keys can be kept in a record of an index-cache segment and
// reused while the folder's modification time stays the same. A watch timer
// can poll the folder for files that come and go.

#include "YXFrame/Dranny/Base/JBCallbackTimer.h"
#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Base/JBRandom.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Persist/YXDBSDFRecord.h"
#include "YXFrame/Persist/YXPersistDBSegment.h"
#include "YXFrame/Persist/YXPersistRESIDtoExtensionMap.h"

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <utility>

constexpr uint32_t kIID_cIYXPersistDBSegmentDirectoryFiles = 0x856c8cf7;
constexpr uint32_t kCLSID_cYXDBSegmentDirectoryFiles = 0xa079ce1b;
constexpr uint32_t kIID_cIYXFileNameToResKeyConverter = 0x489b753d;

class cIYXPersistDBSegmentDirectoryFiles;

// Takes over the naming rules of a folder segment when one is set.
class cIYXFileNameToResKeyConverter : public cIYXUnknown {
public:
    virtual bool AcceptsFileName(const cIYXString& fileName, cIYXPersistDBSegmentDirectoryFiles* segment) = 0;
    // The name with its extension.
    virtual bool FileNameToResKey(const cIYXString& fileName, cYXPersistResourceKey& out,
                                  cIYXPersistDBSegmentDirectoryFiles* segment) = 0;
    virtual bool ResKeyToFileName(const cYXPersistResourceKey& key, cIYXString& name, cIYXString& extension,
                                  cIYXPersistDBSegmentDirectoryFiles* segment) = 0;

protected:
    ~cIYXFileNameToResKeyConverter() = default;
};

JB_INTERFACE_ID(cIYXFileNameToResKeyConverter);

class cIYXPersistDBSegmentDirectoryFiles : public cIYXUnknown {
public:
    virtual cIYXPersistDBSegment* AsIYXPersistDBSegment() = 0;
    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;
    virtual bool Open(bool read, bool write) = 0;
    virtual const cJBString& GetDirectoryPath() = 0;
    virtual bool GetPath(cIYXString& out) = 0;
    // False while open; a separator is appended when the path has none at
    // its end.
    virtual bool SetPath(const cIYXString& path) = 0;
    virtual void SetDefaultGroup(uint32_t group) = 0;
    virtual uint32_t GetDefaultGroup() = 0;
    // No reference added.
    virtual cIYXPersistRESIDtoExtensionMap* GetExtensionMap() = 0;
    // A new map with a copy of the mappings, one reference for the caller.
    virtual bool CopyExtensionMap(cIYXPersistRESIDtoExtensionMap** out) = 0;
    virtual bool AddExtensionMapping(uint32_t type, const cIYXString& extension) = 0;
    virtual void SetHexNameForms(bool leading, bool trailing) = 0;
    virtual void SetFileNameAsInstanceID(bool on) = 0;
    virtual bool GetRecordFileName(const cYXPersistResourceKey& key, cIYXString& out) = 0;
    virtual bool GetRecordPath(const cYXPersistResourceKey& key, cIYXString& out) = 0;
    // The extension without its dot.
    virtual bool GetKeyFromFileName(const cIYXString& name, const cIYXString& extension,
                                    cYXPersistResourceKey& out) = 0;
    virtual bool IsRecognizedFileName(const cIYXString& fileName) = 0;
    // The first free instance of the type in the default group.
    virtual bool GetNewKey(uint32_t type, cYXPersistResourceKey& out) = 0;
    // With a null array the number of keys; else fills the strings, up to
    // count or the first null element, and answers how many were filled.
    virtual uint32_t GetFileNames(cIYXString** array, uint32_t count) = 0;
    virtual void SetFileNameProvider(cIYXFileNameToResKeyConverter* provider) = 0;
    virtual cIYXFileNameToResKeyConverter* GetFileNameProvider() = 0;
    virtual bool IsWatching() = 0;
    virtual bool SetWatching(bool on, uint32_t seconds) = 0;
    virtual bool Refresh() = 0;
    virtual void SetMatchAnyInstanceHigh(bool on) = 0;
    virtual void SetFallBackToInstanceHighZero(bool on) = 0;

protected:
    ~cIYXPersistDBSegmentDirectoryFiles() = default;
};

JB_INTERFACE_ID(cIYXPersistDBSegmentDirectoryFiles);

// The loader of the folder configuration's entries: applies one entry of
// the configuration section to a map when the entry's group (its name, in
// hex) is the default group. fileNameAsInstanceID is set when an item asks
// for name-hash instances.
void YXLoadExtensionMapEntry(const cIYXString& name, const cIYXString& value, uint32_t defaultGroup,
                             cIYXPersistRESIDtoExtensionMap& map, bool& fileNameAsInstanceID);

class cYXDBSegmentDirectoryFiles
    : public cJBUnknownT<cJBCountOf<cYXPersistDBSegment>, cIYXPersistDBSegmentDirectoryFiles> {
public:
    static constexpr uint32_t kDefaultWatchSeconds = 120;
    static constexpr uint32_t kMinWatchSeconds = 15;

    cYXDBSegmentDirectoryFiles();
    ~cYXDBSegmentDirectoryFiles() override;

    cIYXPersistDBSegment* AsIYXPersistDBSegment() override;
    bool Init() override;
    bool Shutdown() override;
    bool Open(bool read, bool write) override;
    const cJBString& GetDirectoryPath() override;
    bool GetPath(cIYXString& out) override;
    bool SetPath(const cIYXString& path) override;
    void SetDefaultGroup(uint32_t group) override;
    uint32_t GetDefaultGroup() override;
    cIYXPersistRESIDtoExtensionMap* GetExtensionMap() override;
    bool CopyExtensionMap(cIYXPersistRESIDtoExtensionMap** out) override;
    bool AddExtensionMapping(uint32_t type, const cIYXString& extension) override;
    void SetHexNameForms(bool leading, bool trailing) override;
    void SetFileNameAsInstanceID(bool on) override;
    bool GetRecordFileName(const cYXPersistResourceKey& key, cIYXString& out) override;
    bool GetRecordPath(const cYXPersistResourceKey& key, cIYXString& out) override;
    bool GetKeyFromFileName(const cIYXString& name, const cIYXString& extension,
                            cYXPersistResourceKey& out) override;
    bool IsRecognizedFileName(const cIYXString& fileName) override;
    bool GetNewKey(uint32_t type, cYXPersistResourceKey& out) override;
    uint32_t GetFileNames(cIYXString** array, uint32_t count) override;
    void SetFileNameProvider(cIYXFileNameToResKeyConverter* provider) override;
    cIYXFileNameToResKeyConverter* GetFileNameProvider() override;
    bool IsWatching() override;
    bool SetWatching(bool on, uint32_t seconds) override;
    bool Refresh() override;
    void SetMatchAnyInstanceHigh(bool on) override;
    void SetFallBackToInstanceHighZero(bool on) override;

    // ---- The segment face ------------------------------------------------------------
    bool SetOpenOnDemand(bool read, bool write) override;
    bool IsOpen() override;
    bool IsOpenForWrite() override;
    // Closes (commits) every open record and forgets the keys and the
    // extension mappings; true.
    bool Close() override;
    // True: files are written as their records close.
    bool Flush() override;
    // Receives every diagnostic of the segment; nothing here.
    virtual void ReportError(const char* message);
    uint32_t GetSegmentID() override;
    // Also the default group while that is still 0.
    bool SetSegmentID(const uint32_t& id) override;
    void Destroy() override;

    uint32_t GetWatchSeconds() const { return mWatchSeconds; }

protected:
    bool DoHasRecord(const cYXPersistResourceKey& key) override;
    uint32_t DoGetRecordSize(const cYXPersistResourceKey& key) override;
    bool DoOpenRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out, uint32_t mode) override;
    bool DoCreateNewRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out) override;
    bool DoCloseRecord(cIYXPersistDBRecord* record) override;
    bool DoAbortRecord(cIYXPersistDBRecord* record) override;
    bool DoDeleteRecord(const cYXPersistResourceKey& key) override;
    uint32_t DoReadRecord(const cYXPersistResourceKey& key, void* buffer, uint32_t& size) override;
    // False: whole-buffer writes are not supported.
    bool DoWriteRecord(const cYXPersistResourceKey& key, const void* buffer, uint32_t size) override;
    uint32_t DoGetRecordCount(cIYXPersistResourceKeyFilter* filter) override;
    uint32_t DoGetResourceKeyList(tYXPersistResourceKeyList* keys, cIYXPersistResourceKeyFilter* filter) override;
    bool DoGetRecordStamp(const cYXPersistResourceKey& key, uint32_t& out) override;

    virtual bool DoOpenRecordForWrite(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out);
    // kind 1 read, 2 rewrite, 3 create.
    virtual bool OpenRecordInternal(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out, uint32_t kind);
    virtual bool BuildKeyList();
    // Adds (present) or forgets the key of a file name.
    virtual bool UpdateFile(const cJBString& fileName, bool present);
    // The name (without the dot) and extension of the key's file.
    virtual bool GetFileNameFromKey(const cYXPersistResourceKey& key, cIYXString& name, cIYXString& extension);

private:
    struct KeyHash {
        size_t operator()(const cYXPersistResourceKey& key) const { return key.mInstance; }
    };
    struct KeyEntry {
        cJBString mFileName;
        // Newest first.
        std::list<cJBAutoRefCount<cYXDBSDFRecord>> mOpenRecords;
    };
    typedef std::unordered_map<cYXPersistResourceKey, KeyEntry, KeyHash> tKeyList;
    typedef std::unordered_map<uint32_t, std::pair<uint32_t, uint32_t>> tInstanceCache;

    bool OpenOnDemand();
    tKeyList::iterator FindKey(const cYXPersistResourceKey& key);
    uint32_t FileSizeOnDisk(const cJBString& fileName) const;
    void StartWatchTimer();
    static void WatchCallback(uintptr_t data);
    bool ReadKeyListCache(const cYXPersistResourceKey& cacheKey, uint32_t stamp);
    void WriteKeyListCache(const cYXPersistResourceKey& cacheKey, uint32_t stamp);

    tInstanceCache mInstanceCache;
    bool mInitialised = false;
    uint32_t mNextInstance = 1;
    uint32_t mOpenMode = 0;
    bool mOpenOnDemandRead = false;
    bool mOpenOnDemandWrite = false;
    cJBString mPath;
    std::unique_ptr<cJBDirectory> mListing;
    uint32_t mDefaultGroup = 0;
    uint32_t mSegmentID = 0;
    bool mLeadingHexName = true;
    bool mTrailingHexName = false;
    bool mFileNameAsInstanceID = false;
    cYXRESIDtoExtensionMap mExtensionMap;
    tKeyList mKeyList;
    cJBAutoRefCount<cIYXFileNameToResKeyConverter> mFileNameProvider;
    bool mMatchAnyInstanceHigh = false;
    bool mFallBackToInstanceHighZero = false;
    bool mWatching = false;
    uint32_t mWatchSeconds = kDefaultWatchSeconds;
    cJBCallbackTimer mWatchTimer;
    cJBRandom mRandom;
};
