#pragma once

// Downloaded resources kept on disk (and in memory) under their URL text,
// so that a request can be answered without the network. Entries expire,
// and outlive the program in an index file in the cache folder.
//
// The cache has no lock: its user serialises the calls. Buffers handed out
// by GetData carry their own count and stay valid after their entry goes.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"

#include <cstdint>
#include <unordered_map>

class cJBNetClock;

// Data shared between an entry and the callers of GetData.
class NetworkFileCacheBuffer {
public:
    // Takes the array (allocated with new[]), with one reference.
    NetworkFileCacheBuffer(uint8_t* data, uint32_t size);
    NetworkFileCacheBuffer(const NetworkFileCacheBuffer&) = delete;
    NetworkFileCacheBuffer& operator=(const NetworkFileCacheBuffer&) = delete;

    uint32_t AddRef();
    // A count below 2 frees the data and the buffer.
    uint32_t Release();

    uint8_t* mpData;
    uint32_t mnSize;

private:
    ~NetworkFileCacheBuffer();

    cJBCountPlainT<uint16_t> mnRefCount;
};

// One entry.
struct NetworkFileCacheInfo {
    // The entry's file in the cache folder; empty while it lives only in
    // memory.
    cJBString mFileName;
    NetworkFileCacheBuffer* mpBuffer = nullptr;
    uint32_t mnSize = 0;
    // Stored and written to the index; not otherwise used.
    uint32_t mnFlags = 0;
    int32_t mnLifetime = 0;
    int32_t mnCreated = 0;
    int32_t mnLastUsed = 0;
    // Valid while the time is below this; kNeverExpires for an entry that
    // does not expire.
    int32_t mnExpires = 0;

    static constexpr int32_t kNeverExpires = 0x7FFFFFFF;
};

// Any hash of the URL text's bytes.
struct NetworkFileCacheStringHash {
    size_t operator()(const cJBString& text) const;
};

class NetworkFileCache {
public:
    typedef std::unordered_map<cJBString, NetworkFileCacheInfo, NetworkFileCacheStringHash> tEntries;

    static constexpr uint32_t kMaxIndexedEntrySize = 4000000;
    static constexpr uint32_t kSweepInterval = 40;

    NetworkFileCache();
    NetworkFileCache(const NetworkFileCache&) = delete;
    NetworkFileCache& operator=(const NetworkFileCache&) = delete;
    // Shutdown, then every buffer still held is released.
    virtual ~NetworkFileCache();

    // Sets up the folder (the system's temporary folder followed by
    // "Kelvo Network Cache\" when none was set), reads the index and deletes
    // the ".cache" files it does not name.
    virtual bool Init();
    // Writes the index, memory-only entries first getting their files.
    virtual bool Shutdown();
    // The shared counting rule: a count of 1 or less destroys.
    virtual uint32_t AddRef();
    virtual uint32_t Release();

    virtual bool GetDirectory(cIYXString& out);
    // Ends the folder with '\' unless it ends in a separator, and creates it
    // when missing. False for an empty folder or one that can't be made.
    virtual bool SetDirectory(const cIYXString& folder);
    virtual bool GetIndexFileName(cIYXString& out);
    // Deletes the index under its old name.
    virtual bool SetIndexFileName(const cIYXString& name);
    virtual bool SetMaxEntrySize(uint32_t size);
    virtual bool SetMaxTotalSize(uint32_t size);
    virtual bool SetDefaultLifetime(int32_t lifetime);

    // Each of these drops an expired entry and answers false for it.
    virtual bool IsCached(const cIYXString& key);
    virtual bool IsInMemory(const cIYXString& key);
    virtual bool HasFileName(const cIYXString& key);
    // The data, read from the entry's file when it is not in memory; out
    // gets a reference of its own.
    virtual bool GetData(const cIYXString& key, NetworkFileCacheBuffer** out);
    // The entry's file, written from memory first when it has none.
    virtual bool GetFilePath(const cIYXString& key, cIYXString* out);
    // These two do not test expiry; the buffer pointer is copied without a
    // reference.
    virtual bool GetInfo(const cIYXString& key, NetworkFileCacheInfo& out);
    virtual bool FindInfo(const cIYXString& key, NetworkFileCacheInfo** out);
    virtual bool MakeFile(const cIYXString& key);
    virtual uint32_t GetSize(const cIYXString& key);
    virtual int32_t GetCreationTime(const cIYXString& key);
    virtual int32_t GetCurrentTime();
    // A lifetime of -1 is the default lifetime; any other negative one never
    // expires. Storing a key again drops its old entry.
    virtual bool AddFile(const cIYXString& key, const cIYXString& path, bool copy, bool flags,
                         int32_t lifetime);
    // Without copy, the cache takes the array (allocated with new[]).
    virtual bool AddData(const cIYXString& key, const uint8_t* data, uint32_t size, bool copy, bool flags,
                         int32_t lifetime);
    virtual bool Remove(const cIYXString& key);
    // A new empty file in the cache folder for the key; its name goes to the
    // entry.
    virtual bool MakeFileName(const cIYXString& key, NetworkFileCacheInfo& entry);
    // A new empty file for the key in the folder (null: the cache folder);
    // out is its path.
    virtual bool MakeNewFilePath(const cIYXString& key, cIYXString& out, const cIYXString* folder);

    // The clock entries are timed by; null is the system's. A test's clock
    // must outlive the cache.
    void SetClock(cJBNetClock* clock);

private:
    // Releases the entry's buffer, deletes its file and forgets it.
    void DropEntry(tEntries::iterator entry);
    // Counts one operation; every 41st since the last sweep drops the
    // expired entries.
    void CountOperation();
    // The entry when it exists and has not expired; an expired one is
    // dropped.
    NetworkFileCacheInfo* FindValid(const cIYXString& key);
    // Gives a memory-only entry a file holding its data.
    void WriteEntryFile(const cJBString& key, NetworkFileCacheInfo& entry);
    int32_t ExpiryFor(int32_t lifetime, int32_t now) const;
    int32_t ResolvedLifetime(int32_t lifetime) const;
    bool CreateUniqueFile(const cIYXString& key, const cJBString& folder, cJBString& name);
    cJBString IndexPath() const;
    void ReadIndex();
    void WriteIndex();
    void SweepUnreferencedFiles();

    bool mbInitialized = false;
    cJBCountPlain mnRefCount;
    cJBString mDirectory;
    cJBString mIndexFileName;
    tEntries mEntries;
    uint32_t mnMaxTotalSize = 3000000;
    uint32_t mnMaxEntrySize = 500000;
    int32_t mnDefaultLifetime = 432000;
    uint32_t mnOperationCount = 0;
    uint32_t mnOperationsSinceSweep = 0;
    cJBNetClock* mClock = nullptr;
};
